#pragma once
// The stock module: stock-movement numbers, the lots and inputs of an
// article, its units and unit equivalences, quantity conversions, stock
// balances and the quantity reserved by open requisitions.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class Grilla;

// One element of the lot and input lists: a 25-character code (the lot, or
// the input article), a 4-character unit and a quantity.
struct RenglonStock {
    QString Codigo = QString(25, QLatin1Char(' '));
    QString Unidad = QString(4, QLatin1Char(' '));
    double Cantidad = 0;

    // Fixed widths: filled with blanks, longer values cut.
    void AsignaCodigo(const QString& codigo) { Codigo = codigo.leftJustified(25, QLatin1Char(' '), true); }
    void AsignaUnidad(const QString& unidad) { Unidad = unidad.leftJustified(4, QLatin1Char(' '), true); }
};

// The 13-character identifier (branch, 8-digit number, letter) of a new
// stock movement of the type, free in V_MV_STOCK at the time of the call.
QString AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra);

// The lots of the article with stock in the deposit, lowest lot number
// first, with the quantity to take spread over them (the lotless remainder
// last when they fall short). True when the deposit has lots of it.
bool ArticuloTieneLotes(QString IdArticulo, const QString& IdDeposito, QVector<RenglonStock>& Lotes, double Cantidad);

// The inputs (bill of materials) of the article, each with its unit and
// quantity, followed by one empty element; with `SoloPrueba` only whether
// it has any.
bool IdArticuloTieneInsumos(QString IdArticulo, QVector<RenglonStock>& Insumos, bool SoloPrueba);

// The article's base unit, trimmed (empty when it has none); none when the
// article does not exist. The one reading of an article's base unit.
std::optional<QString> UnidadBaseArticulo(const QString& IdArticulo);

// The article's base unit, trimmed. An article that does not exist raises.
QString UnidadArticulo(const QString& IdArticulo);

// The one conversion of a quantity of an article from one of its units to
// another. A blank unit is the article's base unit; the same unit (letter
// case and blanks aside) gives the quantity as it is; otherwise the
// article's equivalence between the two, looked up both ways (a row from
// the origin to the destination divides by its coefficient, the opposite
// row multiplies), gives it in the other unit, brought to four decimals
// (halves to even), the precision quantities are stored with. None when the
// units differ and the article has no equivalence between them: a quantity
// in a unit the article does not know cannot be told in another one; each
// caller says what none means to it. An equivalence of coefficient 0 raises
// (error 11, naming the article and the two units), in either direction.
// Nothing of one unit is nothing of any other. Every path that converts a
// quantity of one article takes this one.
std::optional<double> CantidadEnUnidad(const QString& IdArticulo, const QString& UnidadOrigen, double Cantidad,
                                       const QString& UnidadDestino);

// An equivalence row of an article between two units, as the conversion
// uses it: divided by its coefficient when the row goes from the origin to
// the destination, multiplied when only the opposite row exists.
struct EquivalenciaUnidades {
    bool divide = false;
    double coeficiente = 0;
};

// CantidadEnUnidad for one article between two given units, in either
// direction, with the equivalence rows of the two units read once, in one
// statement, at the first conversion that needs them: a voucher line that
// converts each of its items and the line itself reads them once. Each
// quantity is converted exactly as CantidadEnUnidad converts it (the same
// row, the same division or product, the same four decimals); a pair of
// units other than the two given is looked up as CantidadEnUnidad looks it up.
class ConversionUnidades {
public:
    ConversionUnidades(const QString& IdArticulo, const QString& Unidad, const QString& OtraUnidad);
    std::optional<double> CantidadEnUnidad(const QString& UnidadOrigen, double Cantidad, const QString& UnidadDestino) const;

private:
    // The rows of the two units, read on first use.
    void Lee() const;
    QString articulo_, unidad_, otra_;
    mutable bool leidas_ = false;
    mutable std::optional<EquivalenciaUnidades> ida_;     // from unidad_ to otra_
    mutable std::optional<EquivalenciaUnidades> vuelta_;  // from otra_ to unidad_
};

// Whether the unit is one of the article's: its base unit, or one that an
// equivalence of the article ties to it (a blank unit is the base unit).
bool EsUnidadDelArticulo(const QString& IdArticulo, const QString& Unidad);

// The status bars' "Equiv" text of a line: its quantity, which is in the
// line's unit, expressed in the article's base unit, then that unit
// ("Equiv 100 UN" for 1 CJ of 100 UN); for a unit the article has no
// equivalence for, that there is none ("Sin equivalencia de KG a UN"). Both
// windows that show a line say it the same way.
QString TextoEquivalencia(const QString& IdArticulo, const QString& UnidadLinea, double Cantidad,
                          const QString& UnidadBase);

// The quantity of the article held by accepted lines of unfinished
// requisitions, in its base unit, as a whole number (see ReservaBrsm).
qint32 ControStockBrsmReseva(const QString& IdArticulo);

// What accepted lines of unfinished requisitions hold of an article. Lines
// come in the units they were asked in (a work order's input, a box): each
// is converted to the article's base unit through its equivalences before
// it is added. A unit the article has no equivalence for cannot be added to
// the base figure: its quantity is kept apart, per unit.
struct ReservaArticulo {
    qint32 EnBase = 0;                // whole, halves to even
    QStringList SinEquivalencia;      // "24 KG", one per unit
    // What the line's "Reserva Stock" cell shows: the base figure, and what
    // could not be converted after it ("224 + 24 KG").
    QString Texto() const;
};
// `UnidadBase` is the article's base unit when the caller has it; empty, it
// is read.
ReservaArticulo ReservaBrsm(const QString& IdArticulo, const QString& UnidadBase = {});

// While one lives, ReservaBrsm takes what accepted lines of open
// requisitions hold from one statement over every open requisition, read
// at its first call, in place of one statement per article: a load of many
// lines then reads what is still open once, instead of every accepted line
// of each of its articles however long finalized (each checked against its
// requisition). The figures are those of the statement per article, as
// the open requisitions stood at that first call. A load of 1,000 inputs
// over 200,000 stored requisition lines (10 % of them open) goes from
// 57.7 ms to 29.4 ms, and costs the same on an empty history (16.0 and
// 14.7 ms): medians of 7 runs of `build/bin/bench-carga-ot 1000 5
// --historia 200000` (and `--historia 0`), alternated with a build without
// it.
class ReservasDeCarga {
public:
    ReservasDeCarga();
    // For the articles `articulos` (codes as the lines give them): the read
    // is whichever is smaller, their accepted lines or every open
    // requisition's lines (see kReservasDe in the source). When only theirs
    // were read, an article not among them is looked up alone.
    explicit ReservasDeCarga(const QStringList& articulos);
    ~ReservasDeCarga();
    ReservasDeCarga(const ReservasDeCarga&) = delete;
    ReservasDeCarga& operator=(const ReservasDeCarga&) = delete;
    struct Datos;

private:
    std::unique_ptr<Datos> datos_;
    Datos* anterior_;
};

// The stock of the article in the unit, in the deposit (a blank deposit:
// all deposits). A blank article leaves `Stock` as it was.
void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& IdUnidad, double& Stock);

// ControlStock's rule for many articles at once, each in its own base unit,
// for a statement that reads them from V_MA_ARTICULOS under the alias `a`:
// Union() joins (as `s`) the rows each one's stock may be read from, and
// Columnas() names their deposit and their stock, in that order (null for
// an article without any). Of an article's rows, those Cuenta() keeps for
// the deposit `IdDeposito` add up to what ControlStock(IdDeposito, the
// article, its base unit) gives: the same table, the same deposits.
namespace StockDeArticulos {
QString Union();
QString Columnas();
bool Cuenta(const QString& IdDeposito, const QString& deposito);
}  // namespace StockDeArticulos

// Fills the package, cubic-metre and kilogram quantities (columns 63, 62
// and 64) of the current row of a voucher article grid.
void ConvierteUnidadesFila(Grilla& Grid);

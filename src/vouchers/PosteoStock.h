#pragma once
// The state of one stock posting, shared by the movement rows and the input
// consumption. Internal to the stock posting: callers use StockCpte.
#include "StockCpte.h"
#include "numbering/ModStock.h"
#include "startup/Globales.h"
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

class ClsCmnCptes;

// One item of a posted line (a lot, a series, a size, what is taken without
// a lot, or the whole line): what its movement stores, before the pass's
// sign.
struct ItemLinea {
    QString lote, serie;      // as stored; blank: none
    double cantidad = 0;      // in the line's unit (the movement's Cantidad)
    double cantidadBase = 0;  // in the base unit (its CantidadUD)
};

// The cells the posting leaves normalised in the caller's grid, as a line
// read is left with them: column 9 widened to 4, column 76 "0" and column
// 8 "1" when empty, and column 61 "0" when blank on a line cut by the
// outgoing rules (its sizes flag then reads false). The reader reads these
// cells as they will be left.
struct CeldasLinea {
    QString udEquiv;      // column 9
    QString pesable;      // column 76
    QString coeficiente;  // column 8
    QString talle;        // column 61
};
CeldasLinea CeldasDeLinea(const Grilla& g, int fila, int signo);

// A grid line as the posting works it out, once, before any of its rows is
// written: every row of the line (each item, each pass) and its input
// consumption are written from it, and no cell of the line is read again for
// its quantities or rewritten between its items.
struct LineaStock {
    int fila = 0;
    QString articulo;           // Trim(column 0)
    QString unidad;             // the line's unit, trimmed; blank: the base unit
    double cantidad = 0;        // column 7, in the line's unit
    // Whether the line is in a unit other than its base unit, decided once
    // from the two units (never from the coefficient cell).
    bool otraUnidad = false;
    // The unit its base quantities are stored in; no pair when `conBase` is false.
    bool conBase = true;
    QString unidadBase;
    QVector<ItemLinea> items;   // in writing order; none: the line writes no row
    // A production order with requisitions passed over the rest of the line
    // at a negative item, whose sequence number stays used.
    bool saltaSecuencia = false;
    QString coeficiente;        // column 8 as the row stores it (EQUIV_UDBASE)
    // What the input consumption needs of the line.
    double cantidadInsumos = 0;  // the quantity its inputs are per unit of
    bool porcentaje = false;     // inputs given as percentages of the line
    QString deposito;            // the line's deposit (pass 1)
    QString descripcion;         // Trim(column 1)
    double costo = 0;            // column 38
    QString tipoOrigen;          // Trim(the first 4 characters of column 34)
    qint32 cantidadItems = 0;    // the item count of the rules (the next line's, under a sign other than +1 and -1)
    CeldasLinea celdas;          // the cells the posting leaves normalised
    // The sums of the items: what the line's rows move in all.
    double CantidadFilas() const;
    double BaseFilas() const;
};

struct Posteo {
    Posteo(ClsCmnCptes& c, AsientoStock& a, Grilla& g, ParametrosStock& pp) : cls(c), asiento(a), grid(g), p(pp) {}

    ClsCmnCptes& cls;
    AsientoStock& asiento;
    Grilla& grid;
    ParametrosStock& p;

    // Configuration, read once.
    bool cargaInsumos = false;
    bool loteAutoIng = false;
    bool loteAutoIngOP = false;
    bool confirmaUDEquiv = false;

    // The voucher.
    bool esOP = false;
    bool tieneBRSM = false;
    bool esCompras = false;

    // Prepared parameters, as bare codes (turned into literals where written).
    QString deposito;          // the voucher's deposit; "ELDELGRID" = each line's
    bool depositoDelGrid = false;
    QString depositoDefault;   // configured deposit for a line without one under "ELDELGRID"
    QString depositoDestino;   // empty: none
    QString motivo;            // empty: NULL
    bool motivoDelGrid = false;
    QString tcOrigen;          // empty: NULL
    bool tcOrigenDelGrid = false;
    // Under "ELDELGRID" a consumption row hands the caller its line's origin
    // type as a quoted literal; a later movement row hands back the bare code.
    QString tcOrigenLiteral;
    bool tcOrigenCitado = false;
    QString cpteOrigen;        // empty: NULL
    bool cpteOrigenDelGrid = false;
    LoteFijoPosteo loteFijo;

    // Loop state.
    int signo = -1;
    int pasada = 1;
    bool espejo = false;          // a transfer's second pass: it repeats the first one's items
    int limitePasadas = 1;
    int fila = 0;
    qint32 cantidadItems = 0;     // the last line's (a sign other than +1 and -1 keeps it)
    double secuencia = 0;
    QString cuentaTexto;
    bool comodato = false;
    QString depositoOrigenTexto;  // the deposit of the last pass-1 row
    int secuenciaAsiento = 1;     // next line of the posting's entry
    QSet<int> filasValoradas;     // rows already in the entry

    // The lines the posting took in its first pass, for the input consumption.
    QVector<LineaStock> lineas;

    // Writes one statement: appended to SqlTemp (text mode) or run now, a
    // failure raising with the database's first error.
    void Escribe(const QString& sentencia);
    // The deposit of a line: column 6, else the voucher's, else the default.
    QString DepositoDeLinea(int fila) const;
    // The voucher's own deposit (the default one under "ELDELGRID"), where a
    // remote sign of 1 moves every line whatever its column 6 says.
    QString DepositoDelComprobante() const;
    // The consumption voucher's identifier of the current run.
    QString idConsumo;
    double coeficienteConsumo = 1;
    double ultimoConsumo = 0;  // number of the last consumption voucher of this posting
    // The inputs each article consumes (none: no value), by article.
    QHash<QString, std::optional<QVector<RenglonStock>>> insumos;
};

// What reading a line takes from the posting besides the grid row.
struct EntradaLinea {
    int signo = 1;                 // the sign whose rules cut the line (a transfer's entry: its exit's)
    bool transferencia = false;
    LoteFijoPosteo loteFijo;       // the lot of incoming items without one
    bool confirmaUDEquiv = false;  // "ConfirmaUDEquiv"
    bool cortaEnNegativo = false;  // a production order with requisitions: a negative item ends the line
    QString deposito;              // the line's deposit (pass 1)
    QString depositoSalida;        // the deposit an outgoing item leaves (its lot is looked up there)
    qint32 itemsAnterior = 0;      // the previous line's item count, which a sign other than +1 and -1 keeps
};

// Reads grid row `fila` as the posting stores it: its units, its quantity
// in the line's unit and in the base unit, its items (each with what its
// movement stores) and what its inputs are per unit of, with the cells
// it leaves normalised. It writes no cell and changes nothing of the
// posting. A line that cannot be read raises, naming what is wrong with it.
LineaStock LeeLineaStock(const Grilla& g, int fila, const EntradaLinea& e);

// The posting's step that leaves a line's normalised cells in the grid,
// once for each line read (or refused).
void NormalizaCeldasDeLinea(Grilla& g, int fila, const CeldasLinea& c);

// A bare code as a quoted literal, or NULL when empty.
QString LiteralONull(const QString& codigo);
// The session's business unit as every row of a posting stores it.
QString LiteralUNegocio();

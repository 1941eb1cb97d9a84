#pragma once
// Reading one line of a voucher's article grid for the stock posting: how
// the line is cut into items (lots, series, sizes) and what each item's
// movement stores, in the line's unit and in the base unit. The line's
// cells are read from the grid; nothing is written to it or to the
// database. From the database the reader reads:
// - the lots with stock (STK_SERIES_Y_LOTES, and V_MV_STOCK when the lot
//   table has neither form), to tell an outgoing pick of digits alone as
//   the typed or the automatic lot;
// - the equivalences of the line's unit and its base unit (S_TA_EQUIV),
//   once per line, when a quantity has to be converted;
// - the article's base unit (V_MA_ARTICULOS), for a confirmed equivalent
//   quantity whose unit neither column 9 nor column 41 names.
// A line that cannot be read raises, naming what is wrong with it.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class Grilla;

// ---- The item rules (how one line is cut into lots, series and sizes) ----------------

// The flags of a line, read once when the posting takes it. On an outgoing
// line a blank column 61 reads as "0" (the posting writes it so).
struct BanderasLinea {
    bool Talle = false;  // column 61
    bool Serie = false;  // column 19
    bool Lote = false;   // column 20
};
BanderasLinea LeeBanderasLinea(const Grilla& g, int fila, int signo);

// Columns 21, 22 and 46 of a line, read once: the line's list of items.
// Row j of the list is item j of column 21 (a lot, a size, or an outgoing
// pick) beside item j of column 22 (a serial or a quantity), each named or
// blank. A "-" (a dialog's blank row) is blank, and a column whose rows are
// all blank names nothing: it reads as an empty column, whatever the other
// one holds. Every rule and every step of the reader takes the line's items
// from here; none reads the two cells again.
struct ListasLinea {
    QStringList lotes;    // column 21's items as they stand; blank ones empty
    QStringList datos;    // column 22's items, likewise
    // Column 21 whole, for the rules' one lot of the line (column 46); empty
    // when the column names nothing. The reader takes that lot from `lotes`.
    QString celda21;
    bool unLote = false;  // column 46: one lot for the line (a blank cell reads "0")
    // Item j (from 1) of column 21 or 22; empty when there is none.
    QString Lote(qint32 j) const;
    QString Dato(qint32 j) const;
    // The number of rows: the longer of the two columns.
    qint32 Filas() const;
    // Whether some row names a lot (size, pick) or a datum.
    bool NombraLotes() const { return !lotes.isEmpty(); }
    bool NombraDatos() const { return !datos.isEmpty(); }
};
ListasLinea LeeListasLinea(const Grilla& g, int fila);

// ---- What a serial holds ---------------------------------------------------------------

// A serial names one piece of its article. What a piece is depends on the
// article's base unit: one base unit when the base unit counts pieces (UN:
// a serial kept in UN is one UN, on a line of boxes too), one of the line's
// units when the base unit measures (KG, LT, M3: a serial of an article
// kept in KG received in boxes is a box). The units that measure are the
// configuration's "UnidadesQueMiden" (unit codes separated by commas or
// blanks); when the key is absent or blank, those of kUnidadesQueMiden.
inline constexpr const char* kUnidadesQueMiden = "KG, GR, TN, LT, ML, M, M2, M3";
// Whether `unidad` measures, by the key's text `unidadesQueMiden`.
bool UnidadQueMide(const QString& unidad, const QString& unidadesQueMiden);

// The posting's default lot for incoming items: the caller's LoteFijo, or
// an automatic lot (stored right-aligned).
struct LoteFijoPosteo {
    QString Texto;
    bool Automatico = false;
    // The lot as it is stored: AnchoFijo(Trim, 25), right-aligned when automatic.
    QString Ancho25() const;
};

// The number of items of the line.
qint32 CuentaItemsLinea(const ListasLinea& li, int signo, bool transferencia, const BanderasLinea& b, qint32 anterior);

// Item j (from 1) of the line: lot, series and quantity, in and out (the
// previous item's values come in, the quantity as column 7's). False drops
// the item.
bool ItemDeLinea(const ListasLinea& li, int signo, bool transferencia, const LoteFijoPosteo& loteFijo, qint32 j,
                 const BanderasLinea& b, QString& lote, QString& serie, double& cantidad);

// Whether item j + 1 follows.
bool HayOtroItem(int signo, const BanderasLinea& b, qint32 j, qint32 cantidadItems, double cantidadLinea);

// ---- The line as the posting stores it --------------------------------------------------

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

// What reading a line takes from the posting besides the grid row.
struct EntradaLinea {
    int signo = 1;                 // the sign whose rules cut the line (a transfer's entry: its exit's)
    bool transferencia = false;
    LoteFijoPosteo loteFijo;       // the lot of incoming items without one
    bool confirmaUDEquiv = false;  // "ConfirmaUDEquiv"
    bool cortaEnNegativo = false;  // a production order with requisitions: a negative item ends the line
    QString deposito;              // the line's deposit (pass 1)
    QString depositoSalida;        // the deposit an outgoing item leaves (its lot is looked up there)
    QString depositoMovimiento;    // the deposit the line's movements go to (its serials are judged there)
    bool ajuste = false;           // an adjustment (AJP, AJN): it may correct what a serial holds
    // The serials the voucher's earlier lines named (SerieDelComprobante); none: no voucher around.
    const QSet<QString>* seriesDelComprobante = nullptr;
    qint32 itemsAnterior = 0;      // the previous line's item count, which a sign other than +1 and -1 keeps
    QString unidadesQueMiden;      // "UnidadesQueMiden" as configured (blank: kUnidadesQueMiden)
};

// Reads grid row `fila` as the posting stores it: its units, its quantity
// in the line's unit and in the base unit, its items (each with what its
// movement stores) and what its inputs are per unit of, with the cells
// it leaves normalised. It writes no cell and changes nothing of the
// posting. A line that cannot be read raises, naming what is wrong with it.
LineaStock LeeLineaStock(const Grilla& g, int fila, const EntradaLinea& e);

// The key by which a voucher names serial `serie` of `articulo` once, as
// the database compares codes.
QString SerieDelComprobante(const QString& articulo, const QString& serie);

// The posting's step that leaves a line's normalised cells in the grid,
// once for each line read (or refused).
void NormalizaCeldasDeLinea(Grilla& g, int fila, const CeldasLinea& c);

// The stock posting checked against a model of one voucher line that shares
// nothing with it: the model below takes the line as this test builds it
// (its unit and the factor the test declares for it, its quantity with its
// sign, its items, the settings) and says, from the posting rules alone,
// which rows must be stored or that the line must be refused. Cases are
// generated over every input the posting reads, each posted on a real
// database and compared row by row, and with the balances, against the
// model. A second test posts what the program's own lot dialogs hand back.
#include "EntornoStock.h"
#include "platform/Respondedor.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "vouchers/FrmCargaLotesySeries.h"
#include "vouchers/FrmLoteyPosicion.h"
#include "vouchers/LotesCpte.h"
#include <QSet>
#include <cmath>
#include <iostream>
#include <optional>

using namespace ColCpte;

namespace {

const QChar Y(0xFF);  // splits a pick into lot and serial

// ---- The fixture's articles, as the test declares them --------------------------------
// MOD is kept in KG by lots: 1 CJ = 5 KG ("*"), 1 BD = 2 KG ("/" 0.5), BL
// has no equivalence, 1 C0 is a "*" equivalence whose coefficient is 0.
// SER is kept in UN by serials, 1 CJ = 10 UN. KIT is kept in UN, a CJ is a
// "/" box of 10 kits and a CX a "*" box of 10 kits; each kit takes 1.5 KG of
// MIN, which is kept in KG without lots.
struct UnidadDeclarada {
    QString ud;                  // column 5 ("" blank)
    std::optional<double> base;  // base units in one of it; none: no equivalence
};
constexpr double kPorKit = 1.5;

// Four decimals, halves to even, as a currency number rounds.
double Redondea4(double x) { return std::nearbyint(x * 10000.0) / 10000.0; }

// ---- The line as the test builds it ---------------------------------------------------
enum class Dir { RM, IR, TR, OPEntra, OPSale };
const char* NombreDir(Dir d) {
    switch (d) {
    case Dir::RM: return "RM";
    case Dir::IR: return "IR";
    case Dir::TR: return "TR";
    case Dir::OPEntra: return "OP-entra";
    case Dir::OPSale: return "OP-sale";
    }
    return "";
}
bool Entrante(Dir d) { return d == Dir::IR || d == Dir::OPEntra; }

// One item as the clerk's dialog gives it: an outgoing pick (lot, serial,
// quantity in the base unit) or an incoming lot or serial (quantity, when
// given, in the line's unit).
struct Item {
    QString lote;    // as given: trimmed, or in its stored form
    QString serie;
    QString cantidad;  // column 22 text of the item ("" none)
    // Written as it stands, `lote` into column 21 and `cantidad` into
    // column 22, with no separator added: a blank item ("", " ").
    bool crudo = false;
};

enum ItemsTipo { Ninguno, UnLote, VariosLotes, MismoLoteDosVeces, LotesYResto, Series, Talles, FormaGuardadaAuto };
enum Cubre { Exacto, Menos, Mas };
enum Cantidades { Normal, Decimales, Grande };

struct Caso {
    QString nombre;
    int tipoItems = Ninguno, cubre = Exacto, tipoCantidad = Normal;  // how the generator built it
    bool picksSinRedondear = false;  // picks of the unrounded quantity converted
    Dir dir = Dir::RM;
    QString articulo = "MOD";
    QString baseArticulo = "KG";
    UnidadDeclarada unidad{"KG", 1.0};
    bool coeficienteCero = false;
    double cantidad = 2;  // column 7, with its sign
    QVector<Item> items;  // none: a line without items
    bool listaSeries = false;  // incoming serials: column 22 lists them, column 21 empty
    QString col8 = "", col9 = "", col10 = "", col41 = "KG", col61 = "0", col74 = "", col76 = "0";
    QString col19 = "0", col20 = "-1";
    bool confirma = false;  // ConfirmaUDEquiv
    bool kit = false;  // the article's inputs are consumed (KIT, KITG, KITH, KITL, KK, KT, PCT)
    // ---- The inputs the families below vary (the item groups leave them as here).
    QString familia;          // the family that generated the case
    QString col46 = "0";      // one lot for the line
    QString col21Texto;       // column 21 as it stands, not a list built from the items
    QString col6;             // the line's deposit ("" the voucher's)
    QString col63;            // packages
    QString col68;            // inputs given as percentages
    QString loteFijo;         // the posting's LoteFijo
    int loteAuto = 0;         // 1 AsignacionAutomaticaDeLoteING, 2 AsignacionAutomaticaDeLoteINGOP
    bool brsm = false;        // the production order has requisitions
    int signoRemota = 0;      // SignoRemota
    bool lotesConSeries = false;  // incoming serials with their lots in column 21
    bool serieEnLote = false;     // incoming items written as an outgoing pick: column 21 "lot ÿ serial", column 22 the quantity
    bool sin21 = false;           // column 21 left empty: the items give column 22 alone
};

// A row as the model says it must be stored (and as it is read back).
struct Fila {
    QString tc, articulo, lote;  // lot in its stored form, "" none
    QString serie;               // trimmed
    QString deposito;
    double cantidad = 0;
    std::optional<double> cantidadUD;
    QString udBase;  // trimmed, "" none
    double equiv = 1;
    double cantBl = 0;  // CANT_BL (a movement row's; a consumption row writes none)
};

struct Esperado {
    bool rechazo = false;
    QString porQue;  // the rule that refuses
    // What the refusal's message names: the line's article (none given),
    // or what is refused of the whole posting.
    QStringList nombra;
    QVector<Fila> filas;
    // What the invariant checks: the line's base quantity (with its sign)
    // per pass when the rows are in the base unit.
    std::optional<double> baseLinea;
};

// A lot as it is stored: a lot given in its stored form keeps it; a trimmed
// outgoing pick of digits is the form with stock of MOD in the deposit it
// leaves, else the automatic lot of that number (the forms with stock: in
// 0001 the automatic "1" and "2", in 0003 a typed "2"); any other lot is
// typed, left-aligned.
QString FormaGuardada(const QString& lote, bool saliente, const QString& deposito = "0001") {
    const QString t = lote.trimmed();
    if (t.isEmpty()) return {};
    if (lote.size() == 25) return lote;
    if (saliente && t == "2" && deposito == "0003") return t.leftJustified(25, QLatin1Char(' '));
    if (saliente && (t == "1" || t == "2")) return t.rightJustified(25, QLatin1Char(' '));
    return t.leftJustified(25, QLatin1Char(' '));
}

// The inputs of the fixture's kits, as the test declares them: per base
// unit of the kit (per hundred of it on a percentage line), in the unit the
// bill names, with what one of that unit is in the input's base unit. MIG
// has a "*" equivalence to its grams, MIH a "/" one; MIL, MOL (in grams,
// as MIG) and MNL are kept by lots (their lots in kLotes); KK's input is a
// kit; KT's a text.
struct Insumo {
    QString codigo, udBill;
    double cantidad;
    QString udBase;  // the input's base unit ("" a text: the bill's unit stands for it)
    double factor;   // one bill unit in the base unit
    bool lotes;
};
QVector<Insumo> InsumosDe(const QString& articulo) {
    if (articulo == "KIT") return {{"MIN", "KG", kPorKit, "KG", 1, false}};
    if (articulo == "KITG") return {{"MIG", "GR", 1500, "KG", 0.001, false}};
    if (articulo == "KITH") return {{"MIH", "GR", 1500, "KG", 0.001, false}};
    if (articulo == "KITL") return {{"MIL", "KG", 1.5, "KG", 1, true}};
    if (articulo == "KITO") return {{"MOL", "GR", 1500, "KG", 0.001, true}};
    if (articulo == "KITN") return {{"MNL", "KG", 2, "KG", 1, true}};
    if (articulo == "KK") return {{"KIT", "UN", 2, "UN", 1, false}};
    if (articulo == "KT") return {{"*", "LT", 0.5, "", 1, false}};
    if (articulo == "PCT") return {{"MIN", "KG", 25, "KG", 1, false}, {"MIP", "KG", 75, "KG", 1, false}};
    return {};
}
// The lots with stock of the inputs kept by lots, by deposit, in the order
// of their numbers: MIL has lots in 0001 and in 0002 (a transfer's
// destination), MOL only in 0003 (its lot LZ in 0001 holds nothing), MNL
// none anywhere.
const QMap<QString, QMap<QString, QVector<QPair<QString, double>>>> kLotes = {
    {"MIL", {{"0001", {{"LA", 2}, {"LB", 10}}}, {"0002", {{"LC", 4}}}}},
    {"MOL", {{"0003", {{"LO", 5}}}}},
};

// A flag cell as the rules read it: true unless it says no (empty is true).
bool Bandera(const QString& t) {
    const QString x = t.trimmed().toUpper();
    return !(x == "FALSE" || x == "FALSO" || x == "0" || x == "NO" || x == "N");
}

Esperado ModeloDeLinea(const Caso& c);

// The model. A remote sign of +1 or -1 is the posting's sign: the line is
// read by that sign's rules and stored under its own voucher type. Any
// other sign says no direction: the line is refused, nothing stored. A
// transfer's and a production order's passes keep their own signs.
Esperado Modelo(const Caso& dado) {
    if (dado.signoRemota != 0 && dado.signoRemota != 1 && dado.signoRemota != -1 && (dado.dir == Dir::RM || dado.dir == Dir::IR)) {
        Esperado e;
        e.rechazo = true;
        e.porQue = "un signo que no es +1 ni -1";
        e.nombra = QStringList{"signo remoto", QString::number(dado.signoRemota)};
        return e;
    }
    Caso c = dado;
    if (dado.signoRemota == 1 && dado.dir == Dir::RM) c.dir = Dir::IR;
    if (dado.signoRemota == -1 && dado.dir == Dir::IR) c.dir = Dir::RM;
    Esperado e = ModeloDeLinea(c);
    const QString tc = dado.dir == Dir::OPEntra || dado.dir == Dir::OPSale ? "OP" : NombreDir(dado.dir);
    for (Fila& f : e.filas)
        if (f.tc != "PE") f.tc = tc;
    return e;
}

// ---- The model, in the reader's four steps ----------------------------------------------
// DatosDeLinea (the line's quantity, its units and its passes), ItemsDeLinea
// (the items its lists give), CantidadesDeLinea (each item in both units)
// and InsumosDeLinea (its kit's inputs), each beside the product's step of
// the same name. A step that refuses the line names the rule that does.
using Regla = std::optional<QString>;

const auto kLleno = [](const QString& t) { return !t.trimmed().isEmpty() && t.trimmed().replace(',', '.').toDouble() != 0; };
const auto kNum = [](const QString& t) { return t.trimmed().replace(',', '.').toDouble(); };

struct Pase {
    int signo;
    QString deposito;
    bool entra;
};

// What the model reads of a line.
struct DatosModelo {
    double q = 0;  // column 7 as a currency number
    QString ud;    // the line's unit, trimmed
    bool enBase = true;
    // One conversion for the whole line: a blank unit is the base unit; a
    // unit without an equivalence, or one whose coefficient is 0, cannot be
    // converted.
    double factor = 1;
    bool convertible = true;
    bool sale = false;
    bool hayItems = false;       // a list whose items are all blank ("| |") lists nothing
    QString col74;               // column 74 as the base quantity is read from it
    std::optional<double> base;  // the line's base quantity, with the line's sign
    QString udBase;
    bool sinPar = false;           // no base-unit pair at all
    bool enUnidadDeLinea = false;  // the line's own unit stands for the base unit
    double equiv = 1;              // column 8
    QString tc, depLinea;
    QVector<Pase> pases;
    double bultos = 0;
    // A production order with requisitions ends a first-pass line at its
    // first negative item, wherever it stands: the items before it keep
    // what they took, and what they leave is not posted.
    bool cortaEnNegativo = false;
    double ABase(double x) const { return Redondea4(x * factor); }
    double ALinea(double x) const { return Redondea4(x / factor); }
};

// A serial names one piece: one base unit when the base unit (column 41)
// counts, one of the line's units when it measures (the units that measure
// by default: KG, GR, TN, LT, ML, M, M2, M3). In the base unit and in the
// line's unit, positive.
bool Mide(const QString& ud) {
    static const QStringList miden = {"KG", "GR", "TN", "LT", "ML", "M", "M2", "M3"};
    return miden.contains(ud.trimmed().toUpper());
}
double PiezaBase(const Caso& c, double factor) { return Mide(c.col41) ? factor : 1; }
double PiezaLinea(const Caso& c, double factor) { return Mide(c.col41) || factor == 0 ? 1 : Redondea4(1 / factor); }
// A weighed line: column 76, a base unit and a weight in column 74.
bool Pesada(const Caso& c, const QString& col74) { return c.col76.trimmed() == "-1" && !c.col41.trimmed().isEmpty() && kLleno(col74); }

// ---- DatosDeLinea: the line's base quantity and base unit, and its passes ----
Regla DatosDeLinea(const Caso& c, DatosModelo& d) {
    d.q = Redondea4(c.cantidad);
    d.ud = c.unidad.ud.trimmed();
    d.enBase = d.ud.isEmpty() || d.ud.compare(c.baseArticulo, Qt::CaseInsensitive) == 0;
    d.factor = d.enBase ? 1.0 : c.unidad.base.value_or(0);
    d.convertible = d.enBase || (c.unidad.base && !c.coeficienteCero);
    const double q = d.q;
    d.udBase = c.col41.trimmed();
    // An outgoing line in its base unit with a positive quantity and no
    // items writes column 7 into column 74 before its base quantity is read
    // (the item's quantity, which the rules then read as a currency number,
    // four decimals): a weight or another figure there is not read.
    d.sale = c.dir == Dir::RM || c.dir == Dir::TR || c.dir == Dir::OPSale;
    // (a dialog's blank row, "-", names nothing either: a list of blank rows
    // alone, of any kind, is the line without lists)
    const auto nombra = [](const QString& t) { return !t.trimmed().isEmpty() && t.trimmed() != "-"; };
    d.hayItems = std::any_of(c.items.cbegin(), c.items.cend(),
                             [&](const Item& it) { return nombra(it.lote) || nombra(it.serie) || nombra(it.cantidad); });
    d.col74 = d.sale && q > 0 && d.enBase && !d.hayItems ? QString::number(q, 'f', 4) : c.col74;
    bool requiereConversion = false;
    if (c.col76.trimmed() == "-1") {
        // The weighable flag is read first, the confirmation after it, as the
        // rules stand. A weighable line stores its weight (column 74) in column 41's unit,
        // and nothing when column 41 is empty. Amended: a weighable line not
        // weighed (column 74 empty) stores its own quantity converted; an
        // entered weight is kept.
        // (its items, without a base unit, are still checked against the line)
        if (d.udBase.isEmpty()) d.sinPar = true, d.base = q;
        else if (kLleno(d.col74)) d.base = kNum(d.col74);
        else requiereConversion = true;
    } else if (c.confirma && kLleno(c.col10)) {
        // Column 10 confirms the base quantity. Amended: column 10 empty or 0
        // is no confirmation and the ordinary rule applies; column 9 empty
        // names the article's base unit.
        d.base = kNum(c.col10);
        d.udBase = c.col9.trimmed().isEmpty() ? c.baseArticulo : c.col9.trimmed();
    } else if (d.udBase.isEmpty()) {
        // No base unit in column 41: the line's own unit and quantity stand
        // for them.
        d.udBase = d.ud;
        d.base = q;
        d.enUnidadDeLinea = true;
    } else if (kLleno(d.col74)) {
        // Column 74 when filled and not 0.
        d.base = kNum(d.col74);
    } else {
        // Amended: the base quantity is the line converted with its sign,
        // whatever the unit.
        requiereConversion = true;
    }
    if (requiereConversion) {
        // (nothing is nothing in every unit; a line that cannot be converted
        // is refused, nothing stored, in every direction)
        if (!d.convertible && q != 0) return "sin conversion";
        d.base = q == 0 ? 0 : d.ABase(q);
    }
    d.equiv = c.col8.trimmed().isEmpty() ? 1.0 : kNum(c.col8);
    d.tc = c.dir == Dir::OPEntra || c.dir == Dir::OPSale ? "OP" : NombreDir(c.dir);
    // The first pass moves the line in its own deposit (column 6), or in the
    // voucher's when the remote sign is 1; a transfer's entry goes to the
    // destination, a production order's second pass to the voucher's deposit.
    d.depLinea = c.signoRemota == 1 || c.col6.trimmed().isEmpty() ? QString("0001") : c.col6.trimmed();
    switch (c.dir) {
    case Dir::RM: d.pases = {{-1, d.depLinea, false}}; break;
    case Dir::IR: d.pases = {{1, d.depLinea, true}}; break;
    case Dir::TR: d.pases = {{-1, d.depLinea, false}, {1, "0002", true}}; break;
    case Dir::OPEntra: d.pases = {{1, d.depLinea, true}}; break;
    case Dir::OPSale: d.pases = {{-1, "0001", false}}; break;
    }
    // Packages: every movement row carries them, whole, with the pass's sign.
    d.bultos = std::nearbyint(kNum(c.col63));
    d.cortaEnNegativo = c.brsm && c.dir == Dir::OPEntra;
    return {};
}

// An item of the first pass: lot, serial, base quantity, line-unit quantity.
struct Parte {
    QString lote, serie;
    double base, linea;
};

// The items a line's lists give, before their quantities are worked out.
struct ItemsModelo {
    enum Forma {
        DeLaLinea,        // one item, the whole line: column 46's lot, or no items
        Picks,            // outgoing picks, in the base unit (`base`)
        SeriesComoPicks,  // incoming serials carried as picks, one piece each (`base`)
        UnLoteNombrado,   // a list of lots naming one lot: the line whole, by it
        PorItems,         // incoming items in the line's unit (`linea`), serials one piece (`base`)
    };
    Forma forma = DeLaLinea;
    QVector<Parte> partes;
    QVector<bool> pieza;      // PorItems: the item is a serial, one piece
    double suma = 0;          // Picks, SeriesComoPicks: what they take
    bool porPeso = false;     // SeriesComoPicks: the pieces are weighed, each its own weight
    bool nombraLote = false;  // DeLaLinea: column 46 names a lot
    bool cortada = false;     // the line stopped at a negative item
    // A weighed line of lots (column 76, column 74 filled and a base unit).
    bool pesada = false;
};

// ---- ItemsDeLinea: the items of the first pass, as the lists give them ----
Regla ItemsDeLinea(const Caso& c, const DatosModelo& d, ItemsModelo& r) {
    const double q = d.q;
    const Pase p1 = d.pases[0];
    // Column 46 (read as "0" when empty): an incoming line takes one lot for
    // all of it, the lot column 21 names, whole. A list that names one lot
    // (its serial part, after the character 255, is none of the lot) names
    // it; a list of several lots names no one lot for the line: the model
    // cannot say which, and the line is refused.
    const bool unLote = p1.entra && !c.col46.trimmed().isEmpty() && Bandera(c.col46);
    if (unLote) {
        const QString texto = c.col21Texto;
        QSet<QString> lotes;
        QString elLote;
        for (const QString& item : texto.contains('|') ? texto.split('|') : QStringList{texto}) {
            const QString l = item.section(Y, 0, 0).trimmed();
            if (l.isEmpty() || lotes.contains(l.toUpper())) continue;
            lotes.insert(l.toUpper());
            elLote = l;
        }
        if (lotes.size() > 1) return "varios lotes en una linea de un lote";
        r.forma = ItemsModelo::DeLaLinea;
        r.nombraLote = !elLote.isEmpty();
        r.partes.push_back({FormaGuardada(elLote, false), {}, 0, 0});
        return {};
    }
    if (!d.hayItems) {
        r.forma = ItemsModelo::DeLaLinea;
        r.partes.push_back({{}, {}, 0, 0});
        return {};
    }
    // A line of sizes (an outgoing line reads a blank column 61 as "0")
    // whose column 22 gives something while column 21 names no size: the
    // quantities belong to no size, and the line is refused, nothing
    // written. On an incoming line of an article with series, what stands
    // beside an empty size is a serial (see the sizes below).
    {
        const bool tallesP1 = p1.entra ? Bandera(c.col61) : !c.col61.trimmed().isEmpty() && Bandera(c.col61);
        const auto nombrado = [](const QString& t) { return !t.trimmed().isEmpty() && t.trimmed() != "-"; };
        bool talleNombrado = false, datoNombrado = false;
        for (const Item& it : c.items) {
            const QString en21 = c.listaSeries ? (c.lotesConSeries ? it.lote : QString())
                                 : !p1.entra && !it.crudo ? it.lote + it.serie : it.lote;
            talleNombrado = talleNombrado || nombrado(en21);
            datoNombrado = datoNombrado || nombrado(c.listaSeries ? it.serie : it.cantidad);
        }
        // (amended: on an incoming line that asks for neither lots nor
        // series, column 22 alone holds the sizes the incoming dialog hands
        // back; see the sizes below)
        if (tallesP1 && !talleNombrado && datoNombrado && !(p1.entra && (Bandera(c.col19) || !Bandera(c.col20))))
            return "cantidades sin talle";
    }
    // the generator keeps column 41 filled for lines with items in a unit other than the base unit
    if ((d.sinPar || d.enUnidadDeLinea) && !d.enBase) return "caso no generado";
    if (!p1.entra) {
        // Outgoing picks, in the base unit. An item is lot, the character 255
        // and serial; with column 61 true (sizes) the item's last character
        // is cut instead. Every item of column 21 counts, the same lot named
        // twice included (amended: a lot picked at two positions is two
        // picks).
        // A row whose pick is blank ("-", a dialog's blank row) picks
        // nothing, whatever stands beside it; a list without a pick named
        // is the line without lists.
        const auto sinPick = [](const Item& it) { return it.crudo && (it.lote.trimmed().isEmpty() || it.lote.trimmed() == "-"); };
        // Amended: a list that picks nothing beside quantities (numbers,
        // "-" a blank row) says of what they are taken no more than a lot
        // line given quantities without lots: refused.
        bool soloNumeros = true, conNumero = false;
        for (const Item& it : c.items) {
            const QString x = it.cantidad.trimmed();
            if (x.isEmpty() || x == "-") continue;
            bool ok = false;
            QString(x).replace(',', '.').toDouble(&ok);
            soloNumeros = soloNumeros && ok, conNumero = true;
        }
        if ((c.sin21 || std::all_of(c.items.cbegin(), c.items.cend(), sinPick)) && conNumero && soloNumeros)
            return "cantidades sin pick";
        if (std::all_of(c.items.cbegin(), c.items.cend(), sinPick)) {
            r.forma = ItemsModelo::DeLaLinea;
            r.partes.push_back({{}, {}, 0, 0});
            return {};
        }
        r.forma = ItemsModelo::Picks;
        for (const Item& it : c.items) {
            if (sinPick(it)) continue;
            const double b = Redondea4(kNum(it.cantidad));
            if (b == 0) continue;  // a quantity of 0 drops the item
            r.partes.push_back({FormaGuardada(it.lote, true, p1.deposito), it.serie, b, 0});
            r.suma += b;
        }
        return {};
    }
    // Incoming items, cut as the rules read columns 21 (L) and 22 (S).
    QStringList L, S;
    // The incoming dialog writes "-" for a row left blank: a blank item.
    const auto celda = [](const QString& t) { return t.trimmed() == "-" ? QString() : t; };
    for (const Item& it : c.items) {
        if (c.listaSeries) {
            S << celda(it.serie);
            if (c.lotesConSeries) L << celda(it.lote);
        } else {
            L << celda(it.lote), S << celda(it.cantidad);
        }
    }
    bool conS = false;
    for (const QString& x : S) conS = conS || !x.trimmed().isEmpty();
    if (!conS) S.clear();
    const auto en = [](const QStringList& l, int j) { return j <= l.size() ? l[j - 1] : QString(); };
    const bool talles = Bandera(c.col61);  // empty reads true on an incoming line
    const bool series = Bandera(c.col19), lotes = Bandera(c.col20);
    // Amended: sizes as the incoming dialog hands them back, one per unit
    // row and no quantities: in column 21 while column 22 names nothing, or
    // in column 22 while column 21 names nothing and the line asks for
    // neither lots nor series. Each size is as many units of the line as
    // the rows that name it (letter case aside), in the order it first
    // appears; one size alone is the whole line by it, as one lot named
    // alone. Beside quantities, a size with nothing beside it is refused.
    if (talles) {
        const auto nombra = [](const QString& x) { return !x.trimmed().isEmpty(); };
        const bool en21 = std::any_of(L.cbegin(), L.cend(), nombra), en22 = std::any_of(S.cbegin(), S.cend(), nombra);
        const QStringList* filas = en21 && !en22 ? &L : !en21 && en22 && !series && !lotes ? &S : nullptr;
        if (filas) {
            QStringList nombres;
            QVector<int> unidades;
            for (const QString& x : *filas) {
                if (!nombra(x)) continue;
                const QString t = FormaGuardada(x.section(Y, 0, 0), false);
                int i = 0;
                while (i < nombres.size() && nombres[i].trimmed().toUpper() != t.trimmed().toUpper()) ++i;
                if (i == nombres.size()) nombres << t, unidades << 0;
                ++unidades[i];
            }
            r.pesada = c.col76.trimmed() == "-1" && !c.col41.trimmed().isEmpty() && kLleno(d.col74);
            if (d.cortaEnNegativo && q < 0) {
                r.forma = ItemsModelo::PorItems, r.cortada = true;
                return {};
            }
            if (nombres.size() == 1) {
                r.forma = ItemsModelo::UnLoteNombrado;
                r.partes.push_back({nombres[0], {}, *d.base, q});
                r.pieza << false;
                return {};
            }
            r.forma = ItemsModelo::PorItems;
            for (int i = 0; i < nombres.size(); ++i) r.partes.push_back({nombres[i], {}, 0, (q < 0 ? -1 : 1) * unidades[i]}), r.pieza << false;
            return {};
        }
        for (int j = 1; en22 && j <= int(L.size()); ++j)
            if (nombra(en(L, j)) && !nombra(en(S, j))) return "un talle sin cantidad";
    }
    // The item count reads one list: column 22 when it holds anything
    // (as series: the rule is kept where column 22 holds more than
    // numbers, see the lots below), else column 21; every item with the
    // series flag, its distinct non-blank items otherwise; sizes count
    // column 21's distinct lots.
    int cuenta = 0;
    {
        const QStringList& lista = talles || S.isEmpty() ? L : S;
        QSet<QString> vistos;
        for (const QString& x : lista)
            if (!x.trimmed().isEmpty()) vistos.insert(x.trimmed().toUpper());
        cuenta = series && !talles ? int(lista.size()) : int(vistos.size());
    }
    // A line of serials whose column 21 carries each serial after the
    // character 255 and whose column 22 carries quantities (a return
    // loaded from a delivery: the delivery's picks, in the base unit):
    // each item is its lot and serial, one piece. Read as a pick is: every
    // item names a serial, every quantity is one piece (with the line's
    // sign). A number in column 22 is never a serial there.
    if (c.serieEnLote && series && !talles) {
        r.forma = ItemsModelo::SeriesComoPicks;
        const double signoPieza = q < 0 ? -1 : 1;
        QSet<QString> vistas;
        for (const Item& it : c.items) {
            if (d.cortaEnNegativo && kNum(it.cantidad) < 0) {
                r.cortada = true;
                break;
            }
            // one serial is one piece: named twice, it is not two
            if (vistas.contains(it.serie.trimmed().toUpper()) && !it.serie.trimmed().isEmpty()) return "una serie dos veces";
            vistas.insert(it.serie.trimmed().toUpper());
            bool ok = false;
            const double x = Redondea4(QString(it.cantidad).trimmed().replace(',', '.').toDouble(&ok));
            if (it.serie.trimmed().isEmpty() || !ok || x * signoPieza <= 0) return "series y cantidades que no se leen juntas";
            r.suma += x;
            r.partes.push_back({FormaGuardada(it.lote, false), it.serie.trimmed(), x, 0});
        }
        // Every pick one piece; on a weighed line, the picks may instead be
        // the pieces' own weights, adding up to the line's.
        r.porPeso = Pesada(c, d.col74) && std::abs(r.suma - kNum(d.col74)) < 0.00005 * d.factor - 1e-12;
        for (const Parte& x : std::as_const(r.partes))
            if (!r.porPeso && std::abs(x.base - signoPieza * PiezaBase(c, d.factor)) > 0.00005) return "series y cantidades que no se leen juntas";
        return {};
    }
    const double signoLinea = q < 0 ? -1 : 1;
    // Amended: "an incoming item's quantity is in the line's unit (the
    // incoming dialog gives one row per unit of the line)". On a line of
    // lots (no sizes, no series) every lot of column 21 is an item: its
    // quantity is the number column 22 gives beside it (a return that
    // copied its delivery's picks), else one unit of the line, or the
    // whole line when it names one lot; a lot without a quantity is
    // not dropped. A column 22 that holds anything but numbers is read
    // as the rules read it, as series.
    int lotesEnLista = 0;
    bool soloNumeros = true;
    for (const QString& x : L) lotesEnLista += !x.trimmed().isEmpty();
    for (const QString& x : S) {
        bool ok = x.trimmed().isEmpty();
        if (!ok) QString(x).trimmed().replace(',', '.').toDouble(&ok);
        soloNumeros = soloNumeros && ok;
    }
    const bool porLotes = !talles && !series && lotesEnLista > 0 && soloNumeros;
    // A line without series whose column 21 names no lot at all, with a
    // number in column 22: a number there is a lot's quantity, and there
    // is no lot for it (nor a serial: the line asks for none). Whether it
    // is the default lot's, or nothing's, cannot be said; on a line that
    // asks for no lots it is nothing at all: refused.
    if (!talles && !series && lotesEnLista == 0 && soloNumeros &&
        std::any_of(S.cbegin(), S.cend(), [](const QString& x) { return !x.trimmed().isEmpty(); }))
        return "una cantidad sin lote";
    // One lot named, however many times (the incoming dialog fills every
    // unit's row with the lot typed on the first), without a quantity
    // beside it: the line comes in whole by that lot, with its own
    // quantities (a weight, a base quantity typed or confirmed), as a
    // line of the default lot alone does. Read as a lot per unit of the
    // line, it kept the line's quantity converted and left a weight's
    // difference as a row of 0 without the lot: naming the lot cannot
    // change what came in.
    QSet<QString> nombrados;
    bool conDatos = false;
    for (int j = 1; porLotes && j <= L.size(); ++j) {
        if (en(L, j).trimmed().isEmpty()) continue;
        nombrados.insert(FormaGuardada(en(L, j), false).toUpper());
        conDatos = conDatos || !en(S, j).trimmed().isEmpty();
    }
    const bool entera = porLotes && nombrados.size() == 1 && !conDatos;
    r.forma = entera ? ItemsModelo::UnLoteNombrado : ItemsModelo::PorItems;
    for (int j = 1; porLotes && j <= L.size(); ++j) {
        if (en(L, j).trimmed().isEmpty()) continue;
        const QString dato = en(S, j).trimmed();
        const double cant = !dato.isEmpty() ? Redondea4(kNum(dato)) : entera ? q : (q < 0 ? -1 : 1);
        if (d.cortaEnNegativo && cant < 0) {
            r.cortada = true;
            break;
        }
        if (cant == 0) continue;  // a quantity of 0 drops the item
        r.partes.push_back({FormaGuardada(en(L, j), false), {}, entera ? *d.base : 0, cant});
        r.pieza << false;
        if (entera) break;
    }
    // Sizes: every size column 21 names is an item, in order (amended:
    // counted by position, a size named twice or a blank row passed over a
    // size after it); a blank row takes nothing.
    // A serial beside an empty size (an article with series) is one of the
    // line's units, taken in its place among the sizes.
    const auto serialSinTalle = [&](int j) { return talles && series && en(L, j).trimmed().isEmpty() && !en(S, j).trimmed().isEmpty(); };
    bool conSerialSinTalle = false;
    for (int j = 1; j <= int(S.size()); ++j) conSerialSinTalle = conSerialSinTalle || serialSinTalle(j);
    const bool todosLosTalles = talles && (lotesEnLista > 0 || conSerialSinTalle);
    const int filas = int(std::max(L.size(), S.size()));
    for (int j = 1; !porLotes && (j == 1 || j <= (todosLosTalles ? filas : cuenta)); ++j) {
        if (todosLosTalles && en(L, j).trimmed().isEmpty() && !serialSinTalle(j)) continue;
        // A blank item of a list of serials names nothing, wherever it stands.
        if (series && !talles && en(S, j).trimmed().isEmpty() && en(L, j).trimmed().isEmpty()) continue;
        // Lot and series from the two lists; the quantity column 7's.
        QString lote = FormaGuardada(en(L, j), false), serie = en(S, j).trimmed();
        double cant = q;
        bool cae = false;
        if (talles) {
            // Sizes: a non-empty item of column 21 is a lot with its
            // quantity in column 22 and no series; an empty one changes
            // nothing. A quantity of 0 drops the item. Amended: a lot
            // given in its stored form keeps it.
            if (!en(L, j).trimmed().isEmpty()) {
                // (a size written as a pick, "size ÿ", is the size)
                lote = FormaGuardada(en(L, j).section(Y, 0, 0), false);
                serie.clear();
                cant = Redondea4(kNum(en(S, j)));
                cae = cant == 0;
                // (a production order with requisitions stops at a negative size)
                if (d.cortaEnNegativo && cant < 0) {
                    r.cortada = true;
                    break;
                }
            }
        } else if (series) {
            // Series: column 22's item is the series, one piece.
            if (!en(S, j).trimmed().isEmpty()) cant = 1;
        } else if (j > 1) {
            // Later items take column 22's quantity; 0 drops the item
            // when the line asks for sizes, series or lots.
            cant = Redondea4(kNum(en(S, j)));
            cae = cant == 0 && (talles || series || lotes);
        }
        if (cae) continue;
        // The quantity stored: sizes, the item's; a series without a lot,
        // the item's; a lot or series of a line of several items, one;
        // otherwise the line's.
        double enL = q;
        if (talles) enL = cant;
        else if (!serie.isEmpty() && lote.isEmpty()) enL = cant;
        else if ((!lote.isEmpty() || !serie.isEmpty()) && cuenta > 1) enL = signoLinea;
        // Amended: a serial is one of the line's units (one box on a line
        // of boxes), that unit converted to the base unit.
        // (a negative line's pieces, and its items of one, are negative)
        const bool esPieza = series && !serie.isEmpty();
        r.partes.push_back({lote, serie, esPieza ? signoLinea : 0.0, esPieza ? 0.0 : enL});
        r.pieza << esPieza;
    }
    // One serial is one piece: named twice in the list (letter case and
    // trailing blanks aside), it is not two.
    if (series && c.dir != Dir::TR) {
        QSet<QString> vistas;
        for (const Parte& x : std::as_const(r.partes)) {
            if (x.serie.trimmed().isEmpty()) continue;
            if (vistas.contains(x.serie.trimmed().toUpper())) return "una serie dos veces";
            vistas.insert(x.serie.trimmed().toUpper());
        }
    }
    // A lone item without lot or serial is the line, not an item of it.
    if (!porLotes && r.partes.size() == 1 && r.partes[0].lote.isEmpty() && r.partes[0].serie.isEmpty()) r.partes.clear(), r.pieza.clear();
    // A weighed line (column 76, a weight in column 74 and a base unit) of
    // lots, of sizes or of serials.
    // (on a line of serials a serial, or a lot beside no serial, is a unit)
    r.pesada = (porLotes || talles || series) && c.col76.trimmed() == "-1" && !c.col41.trimmed().isEmpty() && kLleno(d.col74);
    return {};
}

// ---- CantidadesDeLinea: each item of the first pass in both units, and
// the posting's default lot ----
Regla CantidadesDeLinea(const Caso& c, const DatosModelo& d, const ItemsModelo& r, QVector<Parte>& partes) {
    const double q = d.q, factor = d.factor;
    partes = r.partes;
    switch (r.forma) {
    case ItemsModelo::DeLaLinea:
        if (r.nombraLote && !d.convertible) return "sin conversion";
        partes[0].base = d.base.value_or(0), partes[0].linea = q;
        break;
    case ItemsModelo::Picks: {
        // A serial is one thing, named once: picked on two rows it is refused.
        QSet<QString> vistas;
        for (const Parte& x : std::as_const(partes)) {
            if (x.serie.trimmed().isEmpty()) continue;
            if (vistas.contains(x.serie.trimmed().toUpper())) return "una serie dos veces";
            vistas.insert(x.serie.trimmed().toUpper());
        }
        // Picks cover the line when they differ from its base quantity by
        // less than the rounding of column 7, half a unit of its fourth
        // decimal converted (amended); otherwise the line is refused,
        // whether they fall short or go over.
        if (std::abs(r.suma - *d.base) >= 0.00005 * factor - 1e-12) return "los picks no cubren la linea";
        // Each pick is converted once into the line's unit; the last takes
        // the remainder so that the line-unit quantities add up to the line.
        if (!d.convertible && !d.enBase) return "sin conversion";
        // A weighed line's picks are the weight: each is its share of the
        // line. Elsewhere a serial picked is one piece.
        const bool pesada = Pesada(c, d.col74);
        for (const Parte& x : std::as_const(partes))
            if (!pesada && !x.serie.isEmpty() && std::abs(x.base - (q < 0 ? -1 : 1) * PiezaBase(c, factor)) > 0.00005)
                return "una serie que no es una pieza";
        double resto = q;
        for (int i = 0; i < partes.size(); ++i) {
            const double propia = pesada ? Redondea4(q * partes[i].base / kNum(d.col74)) : d.ALinea(partes[i].base);
            partes[i].linea = i + 1 == partes.size() ? Redondea4(resto) : propia;
            resto -= partes[i].linea;
        }
        break;
    }
    case ItemsModelo::SeriesComoPicks: {
        // The pieces cover the line to its rounding; otherwise the two lists
        // cannot be read together and the line is refused. A line cut short
        // is checked against the pieces it took: it posts them, never more
        // than the line.
        // Weighed pieces are checked against the weight; whole pieces against
        // the line in the base unit, and then share its weight.
        const double signoPieza = q < 0 ? -1 : 1;
        const double nominal = d.enBase ? q : Redondea4(q * factor);
        const double cubre = r.porPeso ? kNum(d.col74) : nominal;
        if (!r.cortada && std::abs(r.suma - cubre) >= 0.00005 * factor - 1e-12) return "las series no cubren la linea";
        if (r.cortada && signoPieza * (r.suma - cubre) >= 0.00005 * factor - 1e-12) return "las series pasan la linea";
        if (!d.convertible) return "sin conversion";
        double resto = q;
        for (int i = 0; i < partes.size(); ++i) {
            const double propia = r.porPeso ? Redondea4(q * partes[i].base / cubre) : d.ALinea(partes[i].base);
            partes[i].linea = i + 1 == partes.size() && !r.cortada ? Redondea4(resto) : propia;
            resto -= partes[i].linea;
        }
        if (!r.porPeso && Pesada(c, d.col74) && q != 0) {
            const double peso = kNum(d.col74);
            double rb = peso;
            for (int i = 0; i < partes.size(); ++i) {
                partes[i].base = i + 1 == partes.size() && !r.cortada ? Redondea4(rb) : Redondea4(peso * partes[i].linea / q);
                rb -= partes[i].base;
            }
        }
        break;
    }
    case ItemsModelo::UnLoteNombrado:
        if (!d.convertible) return "sin conversion";
        break;
    case ItemsModelo::PorItems: {
        // Amended: each item's quantity is in the line's unit (the
        // incoming dialog gives one row per unit of the line); items adding up to more
        // than the line are refused, nothing stored; what the items do not
        // cover comes in without a lot (or serial), and when they cover it
        // the last takes the remainder.
        const double signoLinea = q < 0 ? -1 : 1;
        if (!partes.isEmpty() && !d.convertible) return "sin conversion";
        double sumaBase = 0, sumaLinea = 0;
        for (int i = 0; i < partes.size(); ++i) {
            Parte& x = partes[i];
            if (r.pieza[i]) x.linea = signoLinea * PiezaLinea(c, factor), x.base = signoLinea * PiezaBase(c, factor);
            else x.base = d.ABase(x.linea);
            sumaBase += x.base, sumaLinea += x.linea;
        }
        const double total = *d.base;
        if (std::abs(sumaBase) > std::abs(total) + 1e-9 || std::abs(sumaLinea) > std::abs(q) + 1e-9) return "los items pasan la linea";
        const double restoBase = Redondea4(total - sumaBase), restoLinea = Redondea4(q - sumaLinea);
        if (r.pesada && q != 0 && !partes.isEmpty()) {
            // A weighed line of lots or sizes: the weight is shared among
            // them and what they leave, in proportion to their units, four
            // decimals each, the last taking what is left (amended: the Part
            // gives no rule for several lots). The units that name one lot
            // are summed first: the weight is shared by lot, each lot's share
            // rounded once. A line stopped at a negative item posts the units
            // before it, each its share of the weight, as every row of a
            // weighed line stores the weight's (the Parts stop the line, not
            // the weight rule); the last takes what is left only when they
            // are the whole line.
            if (!r.cortada && std::abs(restoLinea) > 1e-9) partes.push_back({{}, {}, 0, restoLinea});
            QVector<Parte> porLote;
            for (const Parte& x : std::as_const(partes)) {
                int i = 0;
                while (i < porLote.size() && (porLote[i].lote.toUpper() != x.lote.toUpper() || porLote[i].serie.toUpper() != x.serie.toUpper())) ++i;
                if (i == porLote.size()) porLote << x;
                else porLote[i].linea = Redondea4(porLote[i].linea + x.linea);
            }
            partes = porLote;
            double rb = total, rl = q;
            for (const Parte& x : std::as_const(partes)) rl -= x.linea;
            const bool toda = std::abs(rl) < 1e-9;
            for (int i = 0; i < partes.size(); ++i) {
                partes[i].base = i + 1 == partes.size() && toda ? Redondea4(rb) : Redondea4(total * partes[i].linea / q);
                rb -= partes[i].base;
            }
        } else if (r.cortada) {
            // nothing of what the items before the negative one leave
        } else if (std::abs(restoBase) > 1e-9 || std::abs(restoLinea) > 1e-9) {
            partes.push_back({{}, {}, restoBase, restoLinea});
        } else if (!partes.isEmpty()) {
            // The last takes the remainder.
            double rb = total, rl = q;
            for (int i = 0; i + 1 < partes.size(); ++i) rb -= partes[i].base, rl -= partes[i].linea;
            partes.last().base = Redondea4(rb), partes.last().linea = Redondea4(rl);
        }
        break;
    }
    }
    // The posting's default lot (LoteFijo, or the automatic lot the posting
    // takes when it moves stock in and the setting asks for one) is the lot
    // of whatever comes in without one: a line without lots, an item without
    // its lot, what the lots leave. A transfer's entry repeats its exit.
    const bool entraPorSigno = c.signoRemota == 1 || (c.signoRemota == 0 && (c.dir == Dir::IR || c.dir == Dir::OPEntra || c.dir == Dir::OPSale));
    const bool esOP = c.dir == Dir::OPEntra || c.dir == Dir::OPSale;
    QString loteDefecto;
    if ((c.loteAuto == 1 || (c.loteAuto == 2 && esOP)) && entraPorSigno) loteDefecto = QString("3").rightJustified(25, ' ');
    else if (!c.loteFijo.trimmed().isEmpty()) loteDefecto = FormaGuardada(c.loteFijo, false);
    if (d.pases[0].entra && !loteDefecto.isEmpty())
        for (Parte& x : partes)
            if (x.lote.isEmpty()) x.lote = loteDefecto;
    // A production order with requisitions passes over a first-pass line
    // from its first negative item: a negative line moves nothing.
    if (c.brsm && c.dir == Dir::OPEntra && q < 0) partes.clear();
    return {};
}

// ---- InsumosDeLinea: a kit's inputs, per base unit of the kit, from the
// same base quantity the kit's own row stores (amended); in the input's own
// base unit ----
// The inputs are consumed where the kit moves (a transfer in its
// destination, first with the entry's sign and then with the opposite).
// A kit among the inputs is consumed as an article: its own inputs are
// not. A text input is consumed in the bill's unit. An input in a unit
// of its own stores its quantity in that unit and, converted, in its
// base unit. An input kept by lots leaves from its lots in the order of
// their numbers, whole lots until the quantity is covered, and what they
// do not cover leaves without a lot; what comes in goes into the same
// lots in the same shares (the lots with stock in the deposit where it
// comes in, each up to its balance), and what they do not cover comes
// in without a lot. An input whose lots hold nothing there moves without
// a lot. A line of percentages also brings its own article in as its
// rows took it out (it is made of its inputs on the spot), and its
// inputs are per hundred of its base quantity.
QVector<Fila> InsumosDeLinea(const Caso& c, const DatosModelo& d) {
    QVector<Fila> filas;
    QVector<QPair<int, QString>> corridas;
    if (c.dir == Dir::TR) corridas = {{1, "0002"}, {-1, "0002"}};
    else if (c.dir == Dir::RM) corridas = {{-1, d.depLinea}};
    else if (c.dir == Dir::IR) corridas = {{1, d.depLinea}};
    const bool porcentaje = !c.col68.isEmpty() && Bandera(c.col68);
    const double kits = d.base.value_or(0);
    for (const auto& [signo, dep] : corridas) {
        if (porcentaje) filas << Fila{"PE", c.articulo, {}, {}, dep, -signo * d.q, -signo * kits, d.udBase, 1};
        for (const Insumo& in : InsumosDe(c.articulo)) {
            const double consumo = porcentaje ? kits * in.cantidad / 100 : kits * in.cantidad;
            if (in.codigo == "*") {
                filas << Fila{"PE", "*", {}, {}, dep, signo * consumo, signo * consumo, in.udBill, 1};
            } else if (in.lotes && kLotes.value(in.codigo).contains(dep)) {
                const double mueve = signo * consumo * in.factor;  // in the base unit; what comes in is positive
                const double sentido = mueve < 0 ? -1 : 1;
                double resto = std::abs(mueve);
                // (the const map's operator[] hands back a copy: a loop over
                // a list inside it would read that copy once it is gone)
                const QVector<QPair<QString, double>> lotes = kLotes.value(in.codigo).value(dep);
                for (const auto& [lote, saldo] : lotes) {
                    const double toma = std::min(saldo, resto);
                    if (toma <= 0) break;
                    filas << Fila{"PE", in.codigo, FormaGuardada(lote, false), {}, dep, sentido * toma, sentido * toma, in.udBase, 1};
                    resto -= toma;
                }
                if (resto > 1e-9) filas << Fila{"PE", in.codigo, {}, {}, dep, sentido * resto, sentido * resto, in.udBase, 1};
            } else {
                filas << Fila{"PE", in.codigo, {}, {}, dep, signo * consumo, signo * consumo * in.factor, in.udBase, in.factor};
            }
        }
    }
    return filas;
}

Esperado ModeloDeLinea(const Caso& c) {
    Esperado e;
    const auto rechaza = [&](const QString& regla) {
        e.rechazo = true;
        e.porQue = regla;
        e.filas.clear();
        return e;
    };
    // A production order with requisitions posts its first pass alone: its
    // other lines are never read.
    if (c.brsm && c.dir == Dir::OPSale) return e;
    DatosModelo d;
    if (const Regla regla = DatosDeLinea(c, d)) return rechaza(*regla);
    ItemsModelo items;
    if (const Regla regla = ItemsDeLinea(c, d, items)) return rechaza(*regla);
    QVector<Parte> partes;
    if (const Regla regla = CantidadesDeLinea(c, d, items, partes)) return rechaza(*regla);

    // ---- The rows, pass by pass; a transfer's entry mirrors its exit ----
    for (const Pase& p : d.pases)
        for (const Parte& x : partes) {
            Fila f{d.tc, c.articulo, x.lote, x.serie, p.deposito, p.signo * x.linea, {}, d.sinPar ? QString() : d.udBase, d.equiv,
                   p.signo * d.bultos};
            if (!d.sinPar) f.cantidadUD = p.signo * x.base;
            e.filas.push_back(f);
        }
    // (a line cut short at a negative item is not the line)
    if (!d.enUnidadDeLinea && !d.sinPar && !items.cortada) e.baseLinea = *d.base;
    if (c.kit && d.q != 0 && !partes.isEmpty()) e.filas << InsumosDeLinea(c, d);
    return e;
}

bool Igual(double a, double b) { return std::abs(a - b) <= 1e-6 + 1e-12 * std::abs(a); }

// ---- Rendering a case into a grid line ----------------------------------------------
QString N(double x) {
    QString t = QString::number(x, 'f', 10);
    while (t.contains('.') && (t.endsWith('0'))) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t.replace('.', ',');
}

LineaGrilla Renglon(const Caso& c) {
    LineaGrilla l = Linea(c.articulo, N(c.cantidad), c.unidad.ud);
    l[UD_BASE] = c.col41;
    l[AUX_COEFICIENTE] = c.col8;
    l[UD_EQUIV] = c.col9;
    l[CANT_EQUIV] = c.col10;
    l[AUX_PIDE_TALLE] = c.col61;
    l[CANTIDAD_UD_BASE] = c.col74;
    l[PESABLE] = c.col76;
    l[AUX_PIDE_SERIE] = c.col19;
    l[AUX_PIDE_LOTE] = c.col20;
    l[AUX_ES_PERECEDERO] = c.col46;
    if (!c.col6.isEmpty()) l[DEPOSITO] = c.col6;
    if (!c.col63.isEmpty()) l[CANT_BLPQ] = c.col63;
    if (!c.col68.isEmpty()) l[AUX_INSUMOS_POR_PORCENTAJE] = c.col68;
    if (c.dir == Dir::OPEntra) l[AUX_CANTIDAD_INSUMO] = "-1";
    if (!c.col21Texto.isEmpty()) l[AUX_NRO_LOTE] = c.col21Texto;
    if (c.items.isEmpty()) return l;
    QString c21 = "|", c22 = "|";
    const bool sale = !Entrante(c.dir);
    bool con22 = false;
    for (const Item& it : c.items) {
        if (it.crudo) c21 += it.lote + "|";
        else if (sale || c.serieEnLote) c21 += it.lote + (it.serie.isEmpty() && c.serieEnLote ? QString() : Y + it.serie) + "|";
        else if (c.listaSeries) {
            c22 += it.serie + "|", con22 = true;
            if (c.lotesConSeries) c21 += it.lote + "|";
        } else c21 += it.lote + "|";
        if (!c.listaSeries) c22 += it.cantidad + "|";
        if (!it.cantidad.isEmpty()) con22 = true;
    }
    l[AUX_NRO_LOTE] = c21 == "|" || c.sin21 ? QString() : c21;
    l[AUX_NRO_SERIE] = con22 ? c22 : QString();
    return l;
}

class ModeloLineaStock : public EntornoStock {
protected:
    qint64 ultimoFixture = 0;
    int posteados = 0;
    QStringList PosteaYCompara(const QVector<Caso>& casos);

    void SetUp() override {
        EntornoStock::SetUp();
        if (HasFatalFailure()) return;
        base.Sql("INSERT OR REPLACE INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA, LETRAS, ES, MODIFICANUMERACION, "
                 "X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES "
                 "('OP', 1, 'Orden de producción', 'STOCK', 'X', NULL, 0, 1, 1, 99999999, 10)");
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, USASERIE, USALOTE) VALUES "
                 "('MOD', 'Modelo por lotes', 'KG', 1, 0, 1), ('SER', 'Modelo por series', 'UN', 1, 1, 0), "
                 "('KIT', 'Kit modelo', 'UN', 1, 0, 0), ('MIN', 'Insumo modelo', 'KG', 1, 0, 0)");
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                 "('MOD', 'KG', 'CJ', 5), ('MOD', 'BD', 'KG', 0.5), ('MOD', 'KG', 'C0', 0), ('SER', 'UN', 'CJ', 10), "
                 "('KIT', 'CJ', 'UN', 0.1), ('KIT', 'UN', 'CX', 10)");
        base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KIT', 'MIN', 'KG', 1.5)");
        // The families' kits and percentage article (see InsumosDe).
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, USASERIE, USALOTE) VALUES "
                 "('KITG', 'Kit de gramos', 'UN', 1, 0, 0), ('KITH', 'Kit de gramos divididos', 'UN', 1, 0, 0), "
                 "('KITL', 'Kit de lotes', 'UN', 1, 0, 0), ('KK', 'Kit de kits', 'UN', 1, 0, 0), ('KT', 'Kit con texto', 'UN', 1, 0, 0), "
                 "('PCT', 'Mezcla por porcentaje', 'KG', 1, 0, 0), ('MIG', 'Insumo en gramos', 'KG', 1, 0, 0), "
                 "('MIH', 'Insumo en gramos divididos', 'KG', 1, 0, 0), ('MIL', 'Insumo por lotes', 'KG', 1, 0, 1), "
                 "('MIP', 'Insumo de mezcla', 'KG', 1, 0, 0), ('KITO', 'Kit de lotes en gramos', 'UN', 1, 0, 0), "
                 "('KITN', 'Kit de lotes sin stock', 'UN', 1, 0, 0), ('MOL', 'Insumo por lotes en gramos', 'KG', 1, 0, 1), "
                 "('MNL', 'Insumo por lotes sin stock', 'KG', 1, 0, 1)");
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                 "('MIG', 'KG', 'GR', 0.001), ('MIH', 'GR', 'KG', 1000), ('PCT', 'KG', 'CJ', 5), ('MOL', 'KG', 'GR', 0.001)");
        base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
                 "('KITG', 'MIG', 'GR', 1500), ('KITH', 'MIH', 'GR', 1500), ('KITL', 'MIL', 'KG', 1.5), ('KK', 'KIT', 'UN', 2), "
                 "('KT', '*Pintura', 'LT', 0.5), ('PCT', 'MIN', 'KG', 25), ('PCT', 'MIP', 'KG', 75), ('KITO', 'MOL', 'GR', 1500), "
                 "('KITN', 'MNL', 'KG', 2)");
        base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
                 "('MIL', '0001', 'LA', 2), ('MIL', '0001', 'LB', 10), ('MIL', '0002', 'LC', 4), ('MOL', '0003', 'LO', 5), "
                 "('MOL', '0001', 'LZ', 0)");
        // A typed lot "2" of MOD in 0003, beside the automatic one in 0001.
        base.Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES ('MOD', '0003', '%1', 5)")
                     .arg(QString("2").leftJustified(25, ' ')));
        // Automatic lots 1 (10 KG) and 2 (5 KG) and typed lot L3 (20 KG) of MOD in 0001.
        const QString a1 = QString("1").rightJustified(25, ' '), a2 = QString("2").rightJustified(25, ' '),
                      l3 = QString("L3").leftJustified(25, ' ');
        base.Sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, IDARTICULO, NROLOTE, IDUNIDAD, "
                                "CANTIDAD, CANTIDADUD, IDUNIDADBASE, EQUIV_UDBASE) VALUES "
                                "('IR', '000100000001X', 1, '0001', 'MOD', '%1', 'KG', 10, 10, 'KG', 1), "
                                "('IR', '000100000001X', 2, '0001', 'MOD', '%2', 'KG', 5, 5, 'KG', 1), "
                                "('IR', '000100000001X', 3, '0001', 'MOD', '%3', 'KG', 20, 20, 'KG', 1)")
                     .arg(a1, a2, l3));
        base.Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
                                "('MOD', '0001', '%1', 10), ('MOD', '0001', '%2', 5), ('MOD', '0001', '%3', 20)")
                     .arg(a1, a2, l3));
        ultimoFixture = Consulta("SELECT MAX(ID) FROM V_MV_STOCK").ComoEntero();
    }

    QVector<Fila> Guardadas() {
        Recordset rs;
        gDatos().AbreRecordset(QStringLiteral("SELECT TC, IDARTICULO, NROLOTE, NROSERIE, IDDEPOSITO, CANTIDAD, CANTIDADUD, "
                                              "IDUNIDADBASE, EQUIV_UDBASE, CANT_BL FROM V_MV_STOCK WHERE ID > %1 AND TC <> 'BRSM' AND TC <> 'SLD' "
                                              "ORDER BY ID")
                                   .arg(ultimoFixture),
                               rs);
        QVector<Fila> out;
        for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
            Fila f;
            f.tc = rs.Fields(0).Texto().trimmed();
            f.articulo = rs.Fields(1).Texto().trimmed();
            f.lote = rs.Fields(2).EsNulo() ? QString() : rs.Fields(2).Texto();
            f.serie = rs.Fields(3).Texto().trimmed();
            f.deposito = rs.Fields(4).Texto().trimmed();
            f.cantidad = rs.Fields(5).ComoDoble();
            if (!rs.Fields(6).EsNulo()) f.cantidadUD = rs.Fields(6).ComoDoble();
            f.udBase = rs.Fields(7).Texto().trimmed();
            f.equiv = rs.Fields(8).ComoDoble();
            f.cantBl = rs.Fields(9).EsNulo() ? 0 : rs.Fields(9).ComoDoble();
            out << f;
        }
        return out;
    }
    // Each case runs inside a transaction of the test's own, undone after
    // its rows are read: the posting's own transaction nests in it, and no
    // case waits for the disk.
    void Abre() { gDatos().EjecutaSQL("BEGIN TRANSACTION"); }
    void Deshace() {
        if (gDatos().Conexion().NivelTransaccion() > 0) gDatos().EjecutaSQL("ROLLBACK TRANSACTION");
        ASSERT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
        ASSERT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE ID > %1").arg(ultimoFixture)).ComoEntero(), 0);
    }
};

// Consecutive rows of the same lot, serial, deposit and units are one move
// (a lot picked at two positions may be stored as one row or two).
QVector<Fila> Junta(const QVector<Fila>& filas) {
    QVector<Fila> out;
    for (const Fila& f : filas) {
        if (!out.isEmpty()) {
            Fila& u = out.last();
            if (u.tc == f.tc && u.articulo == f.articulo && u.lote == f.lote && u.serie == f.serie && u.deposito == f.deposito &&
                u.udBase == f.udBase && Igual(u.equiv, f.equiv) && u.cantidadUD.has_value() == f.cantidadUD.has_value()) {
                u.cantidad += f.cantidad;
                u.cantBl += f.cantBl;
                if (u.cantidadUD) *u.cantidadUD += *f.cantidadUD;
                continue;
            }
        }
        out << f;
    }
    return out;
}

QString Texto(const Fila& f) {
    return QStringLiteral("%1 %2 lote[%3] serie[%4] dep %5 cant %6 ud %7 %8 equiv %9")
               .arg(f.tc, f.articulo, QString(f.lote).replace(' ', '.'), f.serie, f.deposito, N(f.cantidad),
                    f.cantidadUD ? N(*f.cantidadUD) : QString("NULL"), f.udBase, N(f.equiv)) +
           (f.cantBl != 0 ? QStringLiteral(" bl %1").arg(N(f.cantBl)) : QString());
}
QString Texto(const QVector<Fila>& filas) {
    QStringList t;
    for (const Fila& f : filas) t << Texto(f);
    return t.join("\n      ");
}

// What a case disagrees on, or empty.
QString Compara(const Caso& c, const Esperado& e, const QVector<Fila>& guardadas, bool hayError, const QStringList& mensajes) {
    if (e.rechazo) {
        // Refused with the voucher line's message, which names its article
        // (a refusal of the whole posting names what it refuses), and
        // nothing stored.
        const QStringList nombra = e.nombra.isEmpty() ? QStringList{c.articulo} : e.nombra;
        const bool nombrado = std::all_of(nombra.cbegin(), nombra.cend(), [&](const QString& w) { return mensajes.join(' ').contains(w); });
        if (!hayError || !nombrado || !guardadas.isEmpty())
            return QStringLiteral("el modelo rechaza (%1); el posteo %2 y guarda:\n      %3")
                .arg(e.porQue, hayError ? "da error (" + mensajes.join(" / ") + ")" : "acepta", Texto(guardadas));
        return {};
    }
    if (hayError)
        return QStringLiteral("el modelo guarda:\n      %1\n    el posteo rechaza: %2").arg(Texto(e.filas), mensajes.join(" / "));
    const QVector<Fila> a = Junta(e.filas), b = Junta(guardadas);
    bool igual = a.size() == b.size();
    for (int i = 0; igual && i < a.size(); ++i) {
        const Fila &x = a[i], &y = b[i];
        igual = x.tc == y.tc && x.articulo == y.articulo && x.lote == y.lote && x.serie == y.serie && x.deposito == y.deposito &&
                Igual(x.cantidad, y.cantidad) && x.cantidadUD.has_value() == y.cantidadUD.has_value() &&
                (!x.cantidadUD || Igual(*x.cantidadUD, *y.cantidadUD)) && x.udBase.compare(y.udBase, Qt::CaseInsensitive) == 0 &&
                Igual(x.equiv, y.equiv) && (x.tc == "PE" || Igual(x.cantBl, y.cantBl));
    }
    if (igual) return {};
    return QStringLiteral("el modelo guarda:\n      %1\n    el posteo guarda:\n      %2").arg(Texto(a), Texto(b));
}

// ---- The generated cases -----------------------------------------------------------------
// Three groups. The items: direction (RM, IR, TR, a production order's
// incoming and outgoing pass) x sign x the line's unit (base, "*" box, "/"
// box, blank, no equivalence, coefficient 0) x items (none, one lot, several
// lots, the same lot twice, lots and a lotless rest, serials, sizes, a lot
// in its stored form) x cover (exact, less, more) x quantity (plain, more
// than four decimals, very large) x column 61 x column 20. The settings:
// ConfirmaUDEquiv with columns 9 and 10 x column 74 x column 8 x column 76
// x column 41, on a line without items and on one of several lots. Kits: in
// the base unit, a "/" and a "*" box, with column 74 and the confirmation.
// Where the product is cut, the loops say why. Left at one value throughout,
// as no rule here reads them otherwise: column 46 (one lot for the line)
// "0", no automatic or fixed lot for incoming lines, a production order
// without requisitions, no percentage article, column 9 naming the base
// unit or nothing (a confirmation in a third unit has no rule to convert it).
QVector<Caso> Casos() {
    QVector<Caso> casos;
    const QVector<UnidadDeclarada> unidades = {{"KG", 1.0}, {"CJ", 5.0}, {"BD", 2.0}, {"", 1.0}, {"BL", {}}, {"C0", 0.0}};
    const char* nombresItems[] = {"sin items", "un lote", "varios lotes", "el mismo lote dos veces", "lotes y resto",
                                  "series", "talles", "lote en su forma guardada"};
    const char* nombresCubre[] = {"exacto", "menos", "mas"};
    const char* nombresCant[] = {"", " 4+ decimales", " grande"};

    // The base quantity of a line in the model's terms, for building picks.
    const auto baseDe = [](const Caso& c) -> double {
        Caso sin = c;
        sin.dir = Dir::RM, sin.items.clear(), sin.kit = false, sin.col61 = "0";
        return Modelo(sin).baseLinea.value_or(0);
    };

    for (Dir dir : {Dir::RM, Dir::IR, Dir::TR, Dir::OPEntra, Dir::OPSale}) {
        const bool entra = Entrante(dir);
        for (int signo : {1, -1}) {
            for (const UnidadDeclarada& u : unidades) {
                for (int items = Ninguno; items <= FormaGuardadaAuto; ++items) {
                    // Lot dimensions cannot matter for a unit that cannot be
                    // converted: it is refused before any item; one plain
                    // line and one line by lots are enough.
                    if (!u.base || *u.base == 0) {
                        if (items != Ninguno && items != VariosLotes) continue;
                    }
                    // Serials belong to SER, which knows only UN and CJ.
                    if (items == Series && u.ud != "KG" && u.ud != "CJ") continue;
                    // A stored-form lot is a return coming in; sizes are the
                    // incoming sizes path or an outgoing line with column 61 true.
                    if (items == FormaGuardadaAuto && !entra) continue;
                    if (items == LotesYResto && entra) continue;  // an incoming line's rest is its "less" cover
                    // Negative lines: without items, one lot, several lots.
                    if (signo < 0 && items != Ninguno && items != UnLote && items != VariosLotes) continue;
                    if (signo < 0 && entra && items == VariosLotes) continue;
                    for (int cubre = Exacto; cubre <= Mas; ++cubre) {
                        if ((items == Ninguno || items == FormaGuardadaAuto || (entra && items == UnLote)) && cubre != Exacto) continue;
                        if (signo < 0 && cubre != Exacto) continue;
                        for (int cant = Normal; cant <= Grande; ++cant) {
                            // Decimals and large quantities: on plain lines and
                            // on exact picks of one or several lots.
                            if (cant != Normal && (cubre != Exacto || (items != Ninguno && items != UnLote && items != VariosLotes)))
                                continue;
                            if (cant != Normal && entra && items == VariosLotes) continue;  // one lot per unit
                            // Column 61: on an incoming line it chooses the path
                            // (empty reads true: sizes); on an outgoing line empty
                            // is written "0" and "-1" cuts the item's last
                            // character, which for a pick "lot ÿ" is the same.
                            QStringList col61s = {"0"};
                            if (entra && items != Ninguno) col61s = {"", "0", "-1"};
                            if (!entra && items == Talles) col61s = {"-1", ""};
                            if (!entra && items == Ninguno) col61s = {"", "0"};
                            // Column 20 (the line asks for lots) decides whether an
                            // incoming item without a quantity is dropped.
                            QStringList col20s = {"-1"};
                            if (entra && items != Ninguno && items != Series) col20s = {"-1", "0"};
                            for (const QString& col61 : col61s)
                            for (const QString& col20 : col20s) {
                                Caso c;
                                c.tipoItems = items, c.cubre = cubre, c.tipoCantidad = cant;
                                c.col20 = col20;
                                c.dir = dir;
                                c.unidad = u;
                                c.coeficienteCero = u.base && *u.base == 0;
                                c.col61 = col61;
                                if (items == Series) {
                                    c.articulo = "SER", c.baseArticulo = "UN", c.col41 = "UN", c.col19 = "-1", c.col20 = "0";
                                    c.unidad = u.ud == "KG" ? UnidadDeclarada{"UN", 1.0} : UnidadDeclarada{"CJ", 10.0};
                                }
                                const double f = c.unidad.base.value_or(1) == 0 ? 1 : c.unidad.base.value_or(1);
                                double q = items == Series ? (c.unidad.ud == "CJ" ? 1 : 3) : entra && items != Ninguno ? 3 : 2;
                                if (cant == Decimales) q = 1.23456;
                                if (cant == Grande) q = 98765432.1234;
                                c.cantidad = signo * q;
                                c.col8 = c.unidad.ud == "KG" || c.unidad.ud == "UN" || c.unidad.ud.isEmpty() ? "1" : N(f);
                                c.col74 = u.base && *u.base != 0 ? N(Redondea4(Redondea4(c.cantidad) * f)) : "";
                                // Picks of a line with more than four decimals are its
                                // unrounded quantity converted, as a dialog works them out.
                                double b = baseDe(c);
                                if (cant == Decimales && !entra && std::abs(Redondea4(c.cantidad * f) - b) < 0.00005 * f - 1e-9)
                                    b = Redondea4(c.cantidad * f), c.picksSinRedondear = b != baseDe(c);
                                const double ajuste = cubre == Menos ? -1 : cubre == Mas ? 1 : 0;
                                if (!entra) {
                                    // (a share that does not fall on a rounding tie)
                                    const double primero = Redondea4(b * (cant == Grande ? 0.613 : 0.6)), segundo = Redondea4(b - primero);
                                    switch (items) {
                                    case UnLote: c.items = {{"1", "", N(Redondea4(b + ajuste))}}; break;
                                    case VariosLotes: c.items = {{"1", "", N(primero)}, {"2", "", N(segundo + ajuste)}}; break;
                                    case MismoLoteDosVeces: c.items = {{"1", "", N(primero)}, {"1", "", N(segundo + ajuste)}}; break;
                                    case LotesYResto: c.items = {{"1", "", N(primero)}, {"", "", N(segundo + ajuste)}}; break;
                                    case Talles: c.items = {{"2", "", N(primero)}, {"L3", "", N(segundo + ajuste)}}; break;
                                    case Series: {
                                        const int n = int(std::lround(b)) + int(ajuste);
                                        for (int i = 1; i <= n; ++i) c.items.push_back({"", QString("S%1").arg(i, 2, 10, QChar('0')), "1"});
                                        break;
                                    }
                                    default: break;
                                    }
                                } else {
                                    const int n = int(q) + int(ajuste);
                                    switch (items) {
                                    case UnLote: c.items = {{"L1", "", ""}}; break;
                                    case VariosLotes:
                                        for (int i = 1; i <= n; ++i) c.items.push_back({QString("L%1").arg(i), "", ""});
                                        break;
                                    case MismoLoteDosVeces: c.items = {{"L1", "", ""}, {"L1", "", ""}}; c.cantidad = signo * 2; break;
                                    case Talles: {
                                        const double cada = cubre == Exacto ? q / 2 : cubre == Menos ? 1 : 2;
                                        c.items = {{"L1", "", N(cada)}, {"L2", "", N(cada)}};
                                        break;
                                    }
                                    case FormaGuardadaAuto:
                                        c.items = {{QString("2").rightJustified(25, ' '), "", N(q)}};
                                        break;
                                    case Series: {
                                        c.listaSeries = true;
                                        const int piezas = int(std::lround(q * f)) + int(ajuste);
                                        for (int i = 1; i <= piezas; ++i) c.items.push_back({"", QString("S%1").arg(i, 2, 10, QChar('0')), ""});
                                        break;
                                    }
                                    default: break;
                                    }
                                    if (items == MismoLoteDosVeces)
                                        c.col74 = u.base && *u.base != 0 ? N(Redondea4(c.cantidad * f)) : "";
                                }
                                c.nombre = QStringLiteral("%1 %2%3 %4 %5%6 col61[%7]")
                                               .arg(NombreDir(dir), signo < 0 ? "-" : "", c.unidad.ud.isEmpty() ? "(blanco)" : c.unidad.ud,
                                                    nombresItems[items], items == Ninguno ? "" : nombresCubre[cubre], nombresCant[cant], col61) +
                                           (col20 == "0" ? " col20[0]" : "");
                                casos << c;
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- The settings, on a line without items and on one of several lots:
    // ConfirmaUDEquiv with columns 9 and 10, column 74, column 8, column 76
    // and column 41. Units that cannot be converted and the item paths are
    // covered above; these settings change only the base quantity, its unit
    // and EQUIV_UDBASE, which do not depend on the direction's item rules,
    // so the lot line runs outgoing and in a transfer.
    struct Ajuste {
        bool confirma;
        QString col9, col10;  // col10: "=" the line, "≠" a confirmed weight
        QString col74;        // "=" the line, "≠" a weight, "" or "0"
        QString col8;         // "f" the factor
        QString col76, col41;
    };
    QVector<Ajuste> ajustes;
    for (bool confirma : {false, true})
        for (const QString& col9 : confirma ? QStringList{"KG", ""} : QStringList{"KG"})
            for (const QString& col10 : confirma ? QStringList{"=", "", "0", "≠"} : QStringList{"="})
                for (const QString& col74 : QStringList{"=", "", "0", "≠"})
                    for (const QString& col8 : QStringList{"", "1", "f"})
                        for (const QString& col76 : QStringList{"0", "-1"})
                            for (const QString& col41 : QStringList{"KG", ""}) {
                                // Column 8 is only stored: cross it with the plain settings.
                                if (col8 != "f" && (confirma || col74 != "=" || col76 != "0" || col41 != "KG")) continue;
                                // An empty column 41 and a weighable line: with the base quantity as the line states it.
                                if (col41.isEmpty() && (col74 == "≠" || col10 == "≠")) continue;
                                ajustes.push_back({confirma, col9, col10, col74, col8, col76, col41});
                            }
    for (const Ajuste& a : ajustes) {
        for (Dir dir : {Dir::RM, Dir::IR, Dir::TR, Dir::OPEntra, Dir::OPSale}) {
            for (const UnidadDeclarada& u : {unidades[0], unidades[1], unidades[2], unidades[3]}) {
                for (int conLotes : {0, 1})
                for (int signo : {1, -1}) {
                    // With items each item stores its own pick; a confirmed
                    // weight or a weight that differs from the line, column
                    // 41 empty and the weighable flag are read only without
                    // items.
                    if (conLotes && (a.col10 == "≠" || a.col74 == "≠" || a.col41.isEmpty() || a.col76 == "-1")) continue;
                    if (conLotes && (dir == Dir::IR || dir == Dir::OPEntra)) continue;
                    Caso c;
                    c.tipoItems = conLotes ? VariosLotes : Ninguno;
                    c.dir = dir;
                    c.unidad = u;
                    c.cantidad = signo * 2;
                    c.confirma = a.confirma;
                    const double f = *u.base;
                    const double b = Redondea4(c.cantidad * f);
                    c.col9 = a.col9;
                    c.col10 = a.col10 == "=" ? N(b) : a.col10 == "≠" ? N(b + signo * 0.75) : a.col10;
                    c.col74 = a.col74 == "=" ? N(b) : a.col74 == "≠" ? N(b + signo * 0.35) : a.col74;
                    c.col8 = a.col8 == "f" ? N(f) : a.col8;
                    c.col76 = a.col76;
                    c.col41 = a.col41;
                    if (conLotes) {
                        const double lb = baseDe(c);
                        c.items = {{"1", "", N(Redondea4(lb * 0.6))}, {"2", "", N(Redondea4(lb - Redondea4(lb * 0.6)))}};
                    }
                    c.nombre = QStringLiteral("%1 %2 %3 confirma=%4 col9[%5] col10[%6] col74[%7] col8[%8] col76[%9] col41[%10]")
                                   .arg(NombreDir(dir) + QString(signo < 0 ? " -" : ""), u.ud.isEmpty() ? "(blanco)" : u.ud,
                                        conLotes ? "varios lotes" : "sin items",
                                        a.confirma ? "SI" : "NO", a.col9, a.col10, a.col74, a.col8, a.col76)
                                   .arg(a.col41);
                    casos << c;
                }
            }
        }
    }

    // ---- Kits: in the base unit, in a "/" box and in a "*" box, moving out,
    // in and across, with column 74 and the confirmation; a kit has no lots,
    // and a production order consumes nothing.
    for (Dir dir : {Dir::RM, Dir::IR, Dir::TR}) {
        for (int signo : {1, -1}) {
            for (const UnidadDeclarada& u : {UnidadDeclarada{"UN", 1.0}, UnidadDeclarada{"CJ", 10.0}, UnidadDeclarada{"CX", 10.0}}) {
                for (const QString& col74 : QStringList{"=", "", "0"}) {
                    for (int conf = 0; conf < 3; ++conf) {  // NO; SI with column 10 the line; SI with column 10 empty
                        for (int cant = Normal; cant <= Grande; ++cant) {
                            if (cant != Normal && (col74 != "" || conf != 0)) continue;
                            Caso c;
                            c.tipoCantidad = cant;
                            c.dir = dir, c.articulo = "KIT", c.baseArticulo = "UN", c.unidad = u, c.kit = true;
                            c.col41 = "UN", c.col20 = "0";
                            const double q = cant == Decimales ? 1.23456 : cant == Grande ? 98765432.1234 : 0.5;
                            c.cantidad = signo * q;
                            const double b = Redondea4(Redondea4(c.cantidad) * *u.base);
                            c.col74 = col74 == "=" ? N(b) : col74;
                            c.col8 = u.ud == "UN" ? "1" : "10";
                            c.confirma = conf > 0;
                            c.col9 = "UN";
                            c.col10 = conf == 1 ? N(b) : "";
                            c.nombre = QStringLiteral("%1 kit %2%3 col74[%4] confirma=%5%6")
                                           .arg(NombreDir(dir), signo < 0 ? "-" : "", u.ud, col74 == "=" ? "linea" : col74,
                                                conf == 0 ? "NO" : conf == 1 ? "SI col10 linea" : "SI col10 vacia", nombresCant[cant]);
                            casos << c;
                        }
                    }
                }
            }
        }
    }
    return casos;
}

// Posts every case on its own (inside a transaction undone after its rows
// are read) and gives what each disagrees on with the model.
QStringList ModeloLineaStock::PosteaYCompara(const QVector<Caso>& casos) {
    RespondeTodo todo;
    EstableceRespondedor(&todo);
    QStringList desacuerdos;
    std::optional<bool> confirmaAhora;
    std::optional<int> autoAhora;
    for (const Caso& c : casos) {
        if (confirmaAhora != c.confirma) Configura("ConfirmaUDEquiv", c.confirma ? "SI" : "NO"), confirmaAhora = c.confirma;
        if (autoAhora != c.loteAuto) {
            Configura("AsignacionAutomaticaDeLoteING", c.loteAuto == 1 ? "SI" : "NO");
            Configura("AsignacionAutomaticaDeLoteINGOP", c.loteAuto == 2 ? "SI" : "NO");
            autoAhora = c.loteAuto;
        }
        const Esperado e = Modelo(c);
        auto g = GrillaArticulos({Renglon(c)});
        ParametrosStock p = c.dir == Dir::TR ? Transferencia()
                                             : Parametros(c.dir == Dir::OPEntra || c.dir == Dir::OPSale ? "OP" : NombreDir(c.dir),
                                                          "000100000009X");
        p.LoteFijo = c.loteFijo;
        p.SignoRemota = qint16(c.signoRemota);
        todo.textos.clear();
        Abre();
        if (c.brsm)
            gDatos().EjecutaSQL("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, IDARTICULO, CANTIDAD, TC_ORIGEN, "
                                "IDCOMPROBANTE_ORIGEN) VALUES ('BRSM', '000100000001X', 1, '0001', 'MOD', 1, 'OP', '000100000009X')");
        // A serial leaves as what it holds: each serial the model takes out
        // holds, before, what the model takes (a movement of its own, which
        // the comparison leaves out).
        for (const Fila& f : e.filas) {
            const double ud = f.cantidadUD.value_or(f.cantidad);
            if (f.serie.isEmpty() || f.tc == "PE" || ud >= 0) continue;
            gDatos().EjecutaSQL(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, IDARTICULO, NROLOTE, "
                                               "NROSERIE, IDUNIDAD, CANTIDAD, CANTIDADUD) VALUES ('SLD', '000900000001X', 1, '%1', "
                                               "'%2', %3, '%4', '%5', %6, %7)")
                                    .arg(f.deposito, f.articulo, f.lote.isEmpty() ? "NULL" : "'" + f.lote + "'", f.serie,
                                         c.unidad.ud, N(-f.cantidad).replace(',', '.'), N(-ud).replace(',', '.')));
        }
        Postea(*g, p);
        ++posteados;
        const QVector<Fila> guardadas = Guardadas();
        QString d = Compara(c, e, guardadas, p.HayError, todo.textos);
        // The invariant, from what was stored alone: the rows of each pass add
        // up to the line's base quantity, a kit's inputs to what its kits
        // need, a transfer nets to zero per lot and its inputs per deposit.
        if (d.isEmpty() && !e.rechazo && e.baseLinea) {
            QMap<QString, double> porPase, porLote, insumosPorDeposito;
            double insumos = 0;
            for (const Fila& f : guardadas) {
                if (f.tc == "PE") {
                    insumos += f.cantidadUD.value_or(0);
                    insumosPorDeposito[f.articulo + " en " + f.deposito] += f.cantidadUD.value_or(0);
                    continue;
                }
                porPase[f.deposito] += f.cantidadUD.value_or(0);
                porLote[f.lote] += f.cantidadUD.value_or(0);
            }
            for (auto it = porPase.cbegin(); it != porPase.cend(); ++it)
                if (std::abs(std::abs(it.value()) - std::abs(*e.baseLinea)) >= 0.00005 * 10 + 1e-6)
                    d = QStringLiteral("las filas de %1 suman %2 y la linea %3").arg(it.key(), N(it.value()), N(*e.baseLinea));
            if (c.dir == Dir::TR) {
                for (auto it = porLote.cbegin(); it != porLote.cend(); ++it)
                    if (!Igual(it.value(), 0)) d = QStringLiteral("la transferencia no da cero en el lote [%1]").arg(it.key());
                for (auto it = insumosPorDeposito.cbegin(); it != insumosPorDeposito.cend(); ++it)
                    if (!Igual(it.value(), 0)) d = QStringLiteral("los insumos de la transferencia no dan cero: %1").arg(it.key());
            }
            if (c.kit && c.articulo == "KIT" && (c.dir == Dir::RM || c.dir == Dir::IR) &&
                !Igual(std::abs(insumos), std::abs(Redondea4(*e.baseLinea * kPorKit))))
                d = QStringLiteral("los insumos suman %1 para %2 kits").arg(N(insumos), N(*e.baseLinea));
        }
        if (!d.isEmpty()) desacuerdos << QStringLiteral("%1\n    %2").arg(c.nombre, d);
        Deshace();
    }
    EstableceRespondedor(&respuestas);
    return desacuerdos;
}

TEST_F(ModeloLineaStock, CadaLineaGeneradaGuardaLoQueDiceElModelo) {
    const QVector<Caso> casos = Casos();
    QSet<QString> vistos;
    for (const Caso& c : casos) vistos.insert(c.nombre);
    const QStringList desacuerdos = PosteaYCompara(casos);
    EXPECT_EQ(vistos.size(), casos.size()) << "dos casos con el mismo nombre";
    std::cout << "casos posteados: " << posteados << ", desacuerdos: " << desacuerdos.size() << std::endl;
    int kits = 0, ajustes = 0;
    for (const Caso& c : casos) kits += c.kit, ajustes += !c.kit && c.nombre.contains("confirma=");
    std::cout << "  lineas con items: " << casos.size() - kits - ajustes << ", ajustes: " << ajustes << ", kits: " << kits << std::endl;
    EXPECT_TRUE(desacuerdos.isEmpty()) << desacuerdos.size() << " desacuerdos:\n" << desacuerdos.join("\n").toStdString();
}

// ---- The families: the inputs the groups above leave at one value --------------------
// Each family varies one input the posting reads (or a few that act
// together), in both directions and with the settings that change it; each
// counts the lines it generated, and a family that generates none fails.

// The base quantity of a line in the model's terms, for building picks.
double BaseDe(const Caso& c) {
    Caso sin = c;
    sin.dir = Dir::RM, sin.items.clear(), sin.kit = false, sin.col61 = "0", sin.col21Texto.clear(), sin.signoRemota = 0;
    sin.col46 = "0", sin.brsm = false, sin.serieEnLote = sin.listaSeries = sin.lotesConSeries = false;
    return Modelo(sin).baseLinea.value_or(0);
}

const QVector<Dir> kDirecciones = {Dir::RM, Dir::IR, Dir::TR, Dir::OPEntra, Dir::OPSale};

// A line of MOD (or of another article) in a unit, column 74 the line converted.
Caso Nueva(const QString& familia, Dir dir, double cantidad, const UnidadDeclarada& u = {"KG", 1.0}) {
    Caso c;
    c.familia = familia;
    c.dir = dir;
    c.unidad = u;
    c.cantidad = cantidad;
    const double f = u.base.value_or(1);
    c.col8 = u.ud == "KG" || u.ud == "UN" || u.ud.isEmpty() ? "1" : N(f);
    c.col74 = N(Redondea4(Redondea4(cantidad) * f));
    return c;
}
Caso Serie(const QString& familia, Dir dir, double cantidad, bool enCajas) {
    Caso c = Nueva(familia, dir, cantidad, enCajas ? UnidadDeclarada{"CJ", 10.0} : UnidadDeclarada{"UN", 1.0});
    c.articulo = "SER", c.baseArticulo = "UN", c.col41 = "UN", c.col19 = "-1", c.col20 = "0";
    return c;
}

// Items as the dialogs give them: outgoing picks of the lots in stock (in
// the base unit), incoming lots and serials one per unit of the line, sizes with their quantities. `cubre` -1 one short, 0 exact, +1 one
// over.
void PonItems(Caso& c, int tipo, int cubre) {
    const double b = BaseDe(c);
    const double signo = c.cantidad < 0 ? -1 : 1;
    if (!Entrante(c.dir)) {
        const double primero = Redondea4(b * 0.6), segundo = Redondea4(b - primero);
        switch (tipo) {
        case UnLote: c.items = {{"1", "", N(Redondea4(b + signo * cubre))}}; break;
        case VariosLotes: c.items = {{"1", "", N(primero)}, {"2", "", N(Redondea4(segundo + signo * cubre))}}; break;
        case Talles: c.col61 = "-1", c.items = {{"2", "", N(primero)}, {"L3", "", N(Redondea4(segundo + signo * cubre))}}; break;
        case Series:
            for (int i = 1; i <= int(std::lround(std::abs(b))) + cubre; ++i)
                c.items.push_back({"", QString("S%1").arg(i, 2, 10, QChar('0')), N(signo)});
            break;
        default: break;
        }
        return;
    }
    const int n = int(std::lround(std::abs(c.cantidad))) + cubre;
    switch (tipo) {
    case UnLote: c.items = {{"L1", "", ""}}; break;
    case VariosLotes:
        for (int i = 1; i <= n; ++i) c.items.push_back({QString("L%1").arg(i), "", ""});
        break;
    case Talles: {
        const double cada = Redondea4(c.cantidad / 2 + signo * cubre * 0.5);
        c.col61 = "-1";
        c.items = {{"T1", "", N(cada)}, {"T2", "", N(cada)}};
        break;
    }
    case Series:
        c.listaSeries = true;
        for (int i = 1; i <= int(std::lround(std::abs(c.cantidad))) + cubre; ++i)
            c.items.push_back({QString("LS%1").arg(i), QString("S%1").arg(i, 2, 10, QChar('0')), ""});
        break;
    default: break;
    }
}

QString Nombre(const Caso& c, const QString& resto) {
    return QStringLiteral("%1: %2 %3%4 %5 %6")
        .arg(c.familia, NombreDir(c.dir), c.cantidad < 0 ? "-" : "", N(std::abs(c.cantidad)), c.unidad.ud.isEmpty() ? "(blanco)" : c.unidad.ud,
             resto);
}

QVector<Caso> Familias() {
    QVector<Caso> casos;
    const UnidadDeclarada kg{"KG", 1.0}, cj{"CJ", 5.0};
    const char* nombresItems[] = {"sin items", "un lote", "varios lotes", "", "", "series", "talles", ""};
    const char* nombresCubre[] = {"menos", "exacto", "mas"};

    // Column 46: on, off and empty; on an incoming line with what column
    // 21 may hold (nothing, a lot, a list of one lot, a pick copied by a
    // return, several lots) and with or without LoteFijo; on an outgoing
    // line, which does not read it, with picks.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const QString& col46 : {QString("-1"), QString("0"), QString()}) {
                    if (!Entrante(dir)) {
                        Caso c = Nueva("col46", dir, signo * 2, u);
                        c.col46 = col46;
                        PonItems(c, VariosLotes, 0);
                        c.nombre = Nombre(c, "col46[" + col46 + "] varios lotes");
                        casos << c;
                        continue;
                    }
                    const QStringList textos = col46 == "-1" ? QStringList{"", "L1", "|L1|", "|L1" + QString(Y) + "|", "|L1|L2|"}
                                                             : QStringList{"", "|L1|", "|L1|L2|"};
                    for (const QString& t : textos)
                        for (const QString& lf : {QString(), QString("LF")}) {
                            Caso c = Nueva("col46", dir, signo * 2, u);
                            c.col46 = col46;
                            if (col46 == "-1") c.col21Texto = t;
                            else if (t == "|L1|") c.items = {{"L1", "", ""}};
                            else if (!t.isEmpty()) c.items = {{"L1", "", ""}, {"L2", "", ""}};
                            c.loteFijo = lf;
                            c.nombre = Nombre(c, "col46[" + col46 + "] col21[" + QString(t).replace(Y, "ÿ") + "] LoteFijo[" + lf + "]");
                            casos << c;
                        }
                }

    // LoteFijo and the automatic lots (for incoming vouchers, for production
    // orders): on lines without items, with a lot, with lots that leave a
    // rest, with serials, and with a weight in column 74; a transfer's entry
    // repeats its exit.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (int fijo : {0, 1, 2})
                for (int tipo : {int(Ninguno), int(UnLote), int(VariosLotes), int(Series)})
                    for (const UnidadDeclarada& u : {kg, cj})
                        for (bool peso : {false, true}) {
                            // (a weighed line of one lot: the lot incoming only, a pick being its own weight)
                            if (peso && tipo != Ninguno && !(tipo == UnLote && Entrante(dir))) continue;
                            if (tipo == Series && signo < 0) continue;
                            Caso c = tipo == Series ? Serie("lote fijo", dir, signo * (u.ud == "CJ" && !Entrante(dir) ? 0.3 : 3), u.ud == "CJ")
                                                    : Nueva("lote fijo", dir, signo * 3, u);
                            if (fijo == 0) c.loteFijo = "LF";
                            else c.loteAuto = fijo;
                            if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                            PonItems(c, tipo, tipo == VariosLotes && Entrante(dir) ? -1 : 0);
                            c.nombre = Nombre(c, QString(nombresItems[tipo]) + (fijo == 0 ? " LoteFijo" : fijo == 1 ? " automatico ING" : " automatico INGOP") +
                                                     (peso ? " pesado" : ""));
                            casos << c;
                            if (tipo == Series && Entrante(dir)) {
                                // serials carried as picks (a return of a delivery)
                                Caso p = c;
                                p.listaSeries = false, p.serieEnLote = true;
                                for (Item& it : p.items) it.lote.clear(), it.cantidad = "1";
                                p.nombre = c.nombre + " como picks";
                                casos << p;
                            }
                        }

    // A production order with requisitions: only its first pass is posted,
    // and a first-pass line stops at its first negative item.
    for (Dir dir : {Dir::OPEntra, Dir::OPSale})
        for (double signo : {1.0, -1.0})
            for (int tipo : {int(Ninguno), int(UnLote), int(VariosLotes), int(Talles), int(Series)})
                for (const UnidadDeclarada& u : {kg, cj}) {
                    Caso c = tipo == Series ? Serie("OP con requisiciones", dir, signo * (u.ud == "CJ" && !Entrante(dir) ? 0.2 : 2), u.ud == "CJ")
                                            : Nueva("OP con requisiciones", dir, signo * 2, u);
                    c.brsm = true;
                    PonItems(c, tipo, 0);
                    c.nombre = Nombre(c, nombresItems[tipo]);
                    casos << c;
                }

    // ... and a negative item at every position of a positive line's lots
    // (with their quantities) and of its serials carried as picks.
    for (Dir dir : {Dir::OPEntra, Dir::OPSale})
        for (const UnidadDeclarada& u : {kg, cj})
            for (int negativo = 1; negativo <= 3; ++negativo)
                for (bool series : {false, true}) {
                    Caso c = series ? Serie("OP con requisiciones", dir, u.ud == "CJ" ? 0.3 : 3, u.ud == "CJ")
                                    : Nueva("OP con requisiciones", dir, 3, u);
                    c.brsm = true;
                    for (int i = 1; i <= 3; ++i) {
                        const QString cant = i == negativo ? "-1" : "1";
                        if (series) c.items.push_back({QString("LS%1").arg(i), QString("S%1").arg(i, 2, 10, QChar('0')), cant});
                        else c.items.push_back({QString("P%1").arg(i), "", cant});
                    }
                    c.serieEnLote = series;
                    c.nombre = Nombre(c, QStringLiteral("%1 con el item %2 negativo").arg(series ? "series como picks" : "lotes con cantidades").arg(negativo));
                    casos << c;
                }
    // ... and items before the negative one that take more than the line
    // (|2|2|-1| on a line of 3; four serials on a line of three pieces), or
    // all of it: a stopped line posts what they take, never more than it.
    for (const UnidadDeclarada& u : {kg, cj})
        for (bool series : {false, true})
            for (bool pasa : {false, true}) {
                Caso c = series ? Serie("OP con requisiciones", Dir::OPEntra, u.ud == "CJ" ? 0.3 : 3, u.ud == "CJ")
                                : Nueva("OP con requisiciones", Dir::OPEntra, 3, u);
                c.brsm = true;
                const QStringList cantidades = series ? (pasa ? QStringList{"1", "1", "1", "1", "-1"} : QStringList{"1", "1", "1", "-1"})
                                                      : (pasa ? QStringList{"2", "2", "-1"} : QStringList{"2", "1", "-1"});
                for (int i = 1; i <= cantidades.size(); ++i) {
                    if (series) c.items.push_back({QString("LS%1").arg(i), QString("S%1").arg(i, 2, 10, QChar('0')), cantidades[i - 1]});
                    else c.items.push_back({QString("P%1").arg(i), "", cantidades[i - 1]});
                }
                c.serieEnLote = series;
                c.nombre = Nombre(c, QStringLiteral("%1 |%2| antes del negativo").arg(series ? "series como picks" : "lotes con cantidades",
                                                                                      cantidades.join('|')));
                casos << c;
            }

    // Percentage articles: in the base unit (column 74 the line, or empty)
    // and in a box with column 74 empty.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const QString& col74 : {QString("="), QString()}) {
                    if (u.ud == "CJ" && col74 == "=") continue;
                    Caso c = Nueva("porcentaje", dir, signo * 8, u);
                    c.articulo = "PCT", c.kit = true, c.col68 = "-1", c.col20 = "0";
                    if (col74.isEmpty()) c.col74.clear();
                    c.nombre = Nombre(c, "col74[" + col74 + "]");
                    casos << c;
                }

    // Kits: inputs in a unit of their own (either equivalence), kept by
    // lots (covered or not), a kit of kits, a text input; a kit confirmed
    // at another weight; every direction, a production order consuming
    // nothing and a transfer netting to nothing.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0}) {
            for (const QString& kit : {QString("KITG"), QString("KITH"), QString("KITL"), QString("KK"), QString("KT")})
                for (double q : {2.0, 7.0, 10.0}) {
                    if (q != 2 && kit != "KITL") continue;
                    Caso c = Nueva("insumos", dir, signo * q, {"UN", 1.0});
                    c.articulo = kit, c.baseArticulo = "UN", c.col41 = "UN", c.col20 = "0", c.kit = true;
                    c.nombre = Nombre(c, kit);
                    casos << c;
                }
            for (const UnidadDeclarada& u : {UnidadDeclarada{"UN", 1.0}, UnidadDeclarada{"CJ", 10.0}}) {
                Caso c = Nueva("insumos", dir, signo * 0.5, u);
                c.articulo = "KIT", c.baseArticulo = "UN", c.col41 = "UN", c.col20 = "0", c.kit = true;
                c.confirma = true, c.col9 = "UN", c.col10 = N(Redondea4(BaseDe(c) + signo * 2));
                c.nombre = Nombre(c, "KIT confirmado a otro peso");
                casos << c;
            }
            // A kit line of no quantity that moves packages only (column 63):
            // no kit moves, and no input is consumed.
            for (const QString& kit : {QString("KIT"), QString("KITL")}) {
                Caso c = Nueva("insumos", dir, 0, {"UN", 1.0});
                c.articulo = kit, c.baseArticulo = "UN", c.col41 = "UN", c.col20 = "0", c.kit = true;
                c.col63 = signo < 0 ? "-3" : "3", c.col74.clear();
                c.nombre = Nombre(c, kit + " col63[" + c.col63 + "]");
                casos << c;
            }
        }

    // Kits whose input is kept by lots, in every direction and sign, in the
    // voucher's deposit and in the one column 6 names, under every remote
    // sign that gives a direction: an input with lots in that deposit (MIL:
    // a part of a lot, whole lots, exactly their stock, more than it), with
    // lots only in another deposit (MOL, and a lot of its that holds
    // nothing), with none anywhere (MNL).
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (int remota : {0, 1, -1})
                for (const QString& col6 : {QString(), QString("0002"), QString("0003")})
                    for (const QString& kit : {QString("KITL"), QString("KITO"), QString("KITN")})
                        for (double q : {1.0, 2.0, 4.0, 8.0, 10.0}) {
                            // (a production order consumes nothing: one sign is enough)
                            if (remota != 0 && (dir == Dir::OPEntra || dir == Dir::OPSale)) continue;
                            // (a transfer out of its own destination moves nothing)
                            if (dir == Dir::TR && col6 == "0002") continue;
                            if (kit == "KITO" && q != 2 && q != 4) continue;
                            if (kit == "KITN" && q != 2) continue;
                            if (kit == "KITL" && q == 4) continue;
                            Caso c = Nueva("insumos por lotes", dir, signo * q, {"UN", 1.0});
                            c.articulo = kit, c.baseArticulo = "UN", c.col41 = "UN", c.col20 = "0", c.kit = true;
                            c.col6 = col6, c.signoRemota = remota;
                            c.nombre = Nombre(c, QStringLiteral("%1 col6[%2] signo %3").arg(kit, col6).arg(remota));
                            casos << c;
                        }

    // Negative incoming lines: several lots, serials, sizes, each covering
    // less, exactly and more.
    for (Dir dir : {Dir::IR, Dir::OPEntra})
        for (int tipo : {int(VariosLotes), int(Series), int(Talles)})
            for (int cubre : {-1, 0, 1})
                for (const UnidadDeclarada& u : {kg, cj}) {
                    Caso c = tipo == Series ? Serie("entrantes negativos", dir, u.ud == "CJ" ? -0.3 : -3, u.ud == "CJ")
                                            : Nueva("entrantes negativos", dir, -3, u);
                    PonItems(c, tipo, cubre);
                    c.nombre = Nombre(c, QString(nombresItems[tipo]) + " " + nombresCubre[cubre + 1]);
                    casos << c;
                }

    // Serials with lots: incoming series lines that list lots in column 21
    // beside their serials, and the outgoing picks of lot and serial.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (int cubre : {-1, 0, 1})
                for (bool enCajas : {false, true}) {
                    Caso c = Serie("series con lotes", dir, signo * (enCajas ? 0.3 : 3), enCajas);
                    if (Entrante(dir)) {
                        PonItems(c, Series, cubre);
                        c.lotesConSeries = true;
                    } else {
                        PonItems(c, Series, cubre);
                        for (int i = 0; i < c.items.size(); ++i) c.items[i].lote = QString("LS%1").arg(i + 1);
                    }
                    c.nombre = Nombre(c, nombresCubre[cubre + 1]);
                    casos << c;
                }

    // Sizes of an article that also asks for serials: sizes with their
    // quantities, and a serial beside an empty size.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (int cubre : {-1, 0, 1})
                for (const UnidadDeclarada& u : {kg, cj}) {
                    Caso c = Nueva("talles con series", dir, signo * 2, u);
                    c.col19 = "-1";
                    PonItems(c, Talles, cubre);
                    c.nombre = Nombre(c, nombresCubre[cubre + 1]);
                    casos << c;
                    if (cubre == 0 && Entrante(dir)) {
                        Caso s = Nueva("talles con series", dir, signo * 2, u);
                        s.col19 = "-1", s.col61 = "-1";
                        s.items = {{"T1", "", N(signo)}, {"", "", "S07", true}};
                        s.nombre = Nombre(s, "un talle y una serie");
                        casos << s;
                        // (weighed: the size and what it leaves share the weight)
                        Caso w = s;
                        w.col74 = N(Redondea4(BaseDe(w) + signo * 0.35)), w.col76 = "-1";
                        w.nombre = Nombre(w, "un talle y una serie pesado");
                        casos << w;
                        // a size named again after another passes over none
                        Caso t = s;
                        t.items = {{"T1", "", N(signo * 0.5)}, {"T2", "", N(signo * 0.5)}, {"t1", "", N(signo)}};
                        t.nombre = Nombre(t, "un talle otra vez tras otro");
                        casos << t;
                        Caso p = s;
                        p.items = {{"T1" + QString(Y), "", N(signo)}, {"T2" + QString(Y), "", N(signo)}};
                        p.nombre = Nombre(p, "talles escritos como picks");
                        casos << p;
                    }
                }

    // Column 22 holding quantities on a series line (a return of a delivery
    // of serials): read as the serials column 21 names, one piece each,
    // refused where the lists do not agree; digits in column 22 with column
    // 21 empty or of plain lots stay serials.
    {
        struct Lista {
            const char* nombre;
            double cantidad;  // in units
            QVector<Item> items;
            bool serieEnLote, lotesConSeries;
        };
        const QVector<Lista> listas = {
            {"una serie ÿS03 cantidad 1", 1, {{"", "S03", "1"}}, true, false},
            {"dos series cantidades 1", 2, {{"", "S01", "1"}, {"", "S02", "1"}}, true, false},
            {"lote y serie LAÿS03", 1, {{"LA", "S03", "1"}}, true, false},
            {"una cantidad de menos", 2, {{"", "S01", "1"}, {"", "S02", ""}}, true, false},
            {"una serie con cantidad 2", 2, {{"", "S01", "2"}}, true, false},
            {"una serie con cantidad 2 y otra", 2, {{"", "S01", "2"}, {"", "S02", "1"}}, true, false},
            {"una serie dos veces", 2, {{"", "S01", "1"}, {"", "S01", "1"}}, true, false},
            {"una cantidad sin serie", 1, {{"", "S01", "1"}, {"", "", "1", true}}, true, false},
            {"series que no cubren", 2, {{"", "S01", "1"}}, true, false},
            {"una sin serie", 2, {{"LA", "", "1"}, {"", "S02", "1"}}, true, false},
            {"series de digitos sin lotes", 2, {{"", "123", ""}, {"", "456", ""}}, false, false},
            {"series de digitos con lotes", 2, {{"LA", "123", ""}, {"LB", "456", ""}}, false, true},
        };
        for (Dir dir : kDirecciones)
            for (double signo : {1.0, -1.0})
                for (bool enCajas : {false, true})
                    for (const Lista& l : listas) {
                        // (a blank item is no pick of an outgoing line, its quantity aside: the incoming read alone)
                        if (!Entrante(dir) && l.items.size() > 1 && l.items[1].crudo) continue;
                        Caso c = Serie("cantidades en series", dir, signo * l.cantidad / (enCajas ? 10 : 1), enCajas);
                        c.items = l.items;
                        for (Item& it : c.items)
                            if (!it.cantidad.isEmpty() && signo < 0) it.cantidad = "-" + it.cantidad;
                        if (Entrante(dir)) {
                            c.serieEnLote = l.serieEnLote;
                            c.listaSeries = !l.serieEnLote;
                            c.lotesConSeries = l.lotesConSeries;
                        } else {
                            // the same lists leaving: the picks of a delivery
                            for (Item& it : c.items)
                                if (it.cantidad.isEmpty()) it.cantidad = N(signo);
                        }
                        c.nombre = Nombre(c, l.nombre);
                        casos << c;
                    }
    }

    // Serial texts on a line of lots (no series asked).
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (double q : {2.0, 3.0}) {
                Caso c = Nueva("series en linea de lotes", dir, signo * q);
                if (Entrante(dir)) {
                    c.items = {{"L1", "", "S01"}, {"L2", "", "S02"}};
                } else {
                    const double b = BaseDe(c);
                    c.items = {{"1", "S01", N(Redondea4(b / 2))}, {"2", "S02", N(Redondea4(b - Redondea4(b / 2)))}};
                }
                c.nombre = Nombre(c, "S01 S02");
                casos << c;
            }

    // Lists of lots on a weighed line and on one not weighed, of any length:
    // one lot named however many times (what the incoming dialog hands back
    // when one lot is typed), several lots, lots with their quantities, lots
    // that leave part of the line; with and without the default lot.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (bool peso : {false, true})
                    for (const QString& lf : {QString(), QString("LF")}) {
                        const QVector<QPair<QString, QVector<Item>>> listas = {
                            {"|L1|", {{"L1", "", ""}}},
                            {"|L1|L1|L1|", {{"L1", "", ""}, {"L1", "", ""}, {"L1", "", ""}}},
                            {"|L1|l1|", {{"L1", "", ""}, {"l1", "", ""}}},
                            {"|L1|L1|L2|", {{"L1", "", ""}, {"L1", "", ""}, {"L2", "", ""}}},
                            {"|L1|L2|", {{"L1", "", ""}, {"L2", "", ""}}},
                            {"|L1|L2|L3|L4|", {{"L1", "", ""}, {"L2", "", ""}, {"L3", "", ""}, {"L4", "", ""}}},
                            {"|L1|L2| con cantidades", {{"L1", "", "2"}, {"L2", "", "1"}}},
                            {"|L1| con cantidad", {{"L1", "", "1"}}},
                            {"|L1|L1| con cantidades", {{"L1", "", "1"}, {"L1", "", "1"}}},
                        };
                        for (const auto& [nombre, items] : listas) {
                            Caso c = Nueva("lotes pesados", dir, signo * 3, u);
                            c.loteFijo = lf;
                            if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                            if (Entrante(dir)) {
                                c.items = items;
                                for (Item& it : c.items)
                                    if (signo < 0 && !it.cantidad.isEmpty()) it.cantidad = "-" + it.cantidad;
                            } else {
                                if (peso || nombre != "|L1|L2|") continue;  // (a pick is its own weight)
                                PonItems(c, VariosLotes, 0);
                            }
                            c.nombre = Nombre(c, nombre + QStringLiteral(" LoteFijo[%1]%2").arg(lf, peso ? " pesado" : ""));
                            casos << c;
                        }
                    }
    // Many rows of one lot followed by another on a weighed line (one row
    // per unit, as the incoming dialog hands a lot typed on the first row
    // and another on the last back): the weight is shared by lot, each
    // lot's share rounded once; a share rounded per row would give the
    // first lot each row's rounding. Lines of 40, 7 and 3 units, weights
    // whose share of one unit has a fifth decimal, a lot named again after
    // the other.
    for (Dir dir : {Dir::IR, Dir::OPEntra})
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const auto& [unidades, ultimas] : QVector<QPair<int, int>>{{40, 1}, {7, 3}, {3, 1}})
                    for (bool vuelve : {false, true}) {
                        if (vuelve && ultimas == 1) continue;  // (L1 alone: one lot named)
                        Caso c = Nueva("lotes pesados", dir, signo * unidades, u);
                        c.col74 = N(Redondea4(BaseDe(c) + signo * 1.003)), c.col76 = "-1";
                        for (int i = 0; i < unidades; ++i) c.items << Item{i < unidades - ultimas ? "L1" : "L2", "", ""};
                        if (vuelve) c.items.last().lote = "l1";  // (one lot, however it is spelt)
                        c.nombre = Nombre(c, QStringLiteral("%1 filas, L1 x%2, L2 x%3%4 pesado")
                                                 .arg(unidades)
                                                 .arg(unidades - ultimas)
                                                 .arg(vuelve ? ultimas - 1 : ultimas)
                                                 .arg(vuelve ? ", l1 al final" : ""));
                        casos << c;
                    }

    // A line of lots marked weighed with no weight typed (column 74 at 0 or
    // empty): the lots store their nominal quantities, in the base unit.
    for (Dir dir : {Dir::IR, Dir::OPEntra})
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const QString& col74 : {QString("0"), QString()})
                    for (const QString& lista : {QString("|L1|L1|L2|"), QString("|L1|L2|"), QString("|L1|L2|2|1|")}) {
                        Caso c = Nueva("lotes pesados", dir, signo * 3, u);
                        c.col74 = col74, c.col76 = "-1";
                        const QStringList partes = lista.mid(1, lista.size() - 2).split('|');
                        const bool conCantidades = partes.size() == 4;
                        for (int i = 0; i < (conCantidades ? 2 : partes.size()); ++i)
                            c.items << Item{partes[i], "", conCantidades ? N(signo * kNum(partes[i + 2])) : QString()};
                        c.nombre = Nombre(c, QStringLiteral("%1 sin peso col74[%2]").arg(lista, col74));
                        casos << c;
                    }
    // A weighed line of a production order with requisitions stopped at a
    // negative lot: the lots before it store their shares of the weight,
    // the last taking what is left only when they are the whole line.
    for (const UnidadDeclarada& u : {kg, cj})
        for (const QStringList& cantidades : {QStringList{"2", "1", "-1"}, QStringList{"1", "1", "-1"}, QStringList{"-1", "2", "1"},
                                              QStringList{"1", "1", "1", "-1"}})
            for (bool mismoLote : {false, true}) {
                Caso c = Nueva("lotes pesados", Dir::OPEntra, 3, u);
                c.brsm = true;
                c.col74 = N(Redondea4(BaseDe(c) + 0.35)), c.col76 = "-1";
                for (int i = 0; i < cantidades.size(); ++i)
                    c.items << Item{mismoLote && i > 0 ? "P1" : QString("P%1").arg(i + 1), "", cantidades[i]};
                c.nombre = Nombre(c, QStringLiteral("|%1|%2 cortado pesado").arg(cantidades.join('|'), mismoLote ? " un lote" : ""));
                casos << c;
            }

    // A weighed line of sizes shares its weight by their units as a line of
    // lots does: each size's share rounded once, the last taking what is
    // left (what the sizes leave included, by the default lot when there is
    // one); a size named on two rows, in either letter case, is one size, and
    // a blank row takes nothing; a size of 0 takes nothing, and sizes that
    // all take nothing leave the whole line. Not weighed (column 74 at 0), the sizes store their nominal
    // quantities. A production order with requisitions stops at a negative
    // size.
    for (Dir dir : {Dir::IR, Dir::OPEntra})
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const QString& peso : {QString("pesado"), QString("col74[0]"), QString("col74 tipeado")})
                  for (const QString& lf : {QString(), QString("LF")})
                    for (const auto& [talles, cantidades] : QVector<QPair<QStringList, QStringList>>{
                             {{"S", "M"}, {"2", "1"}},
                             {{"S", "S", "M"}, {"1", "1", "1"}},
                             {{"S", "M"}, {"1", "1"}},
                             {{"S", "M", "L"}, {"2", "0", "1"}},
                             {{"S", "s", "M"}, {"1", "1", "1"}},
                             {{"S", "M", "S"}, {"1", "1", "1"}},
                             {{"S", "-", "M"}, {"1", "-", "1"}},
                             {{"S", "M", "L"}, {"1", "1", "1"}},
                             {{"S"}, {"3"}},
                             {{"S", "M"}, {"0", "0"}},
                         }) {
                        // (a base quantity typed, not weighed, is kept by a line that moves whole)
                        if (peso == "col74 tipeado" && cantidades != QStringList{"0", "0"}) continue;
                        Caso c = Nueva("talles pesados", dir, signo * 3, u);
                        c.loteFijo = lf;
                        c.col61 = "-1", c.col76 = peso == "col74 tipeado" ? "0" : "-1";
                        c.col74 = peso == "col74[0]" ? "0" : N(Redondea4(BaseDe(c) + signo * 0.35));
                        for (int i = 0; i < talles.size(); ++i) c.items << Item{talles[i], "", N(signo * kNum(cantidades[i]))};
                        c.nombre = Nombre(c, QStringLiteral("|%1| |%2| %3 LoteFijo[%4]").arg(talles.join('|'), cantidades.join('|'), peso, lf));
                        casos << c;
                    }
    for (const UnidadDeclarada& u : {kg, cj})
        for (const QStringList& cantidades : {QStringList{"2", "1", "-1"}, QStringList{"1", "1", "-1"}, QStringList{"-1", "2", "1"}}) {
            Caso c = Nueva("talles pesados", Dir::OPEntra, 3, u);
            c.brsm = true;
            c.col61 = "-1", c.col76 = "-1";
            c.col74 = N(Redondea4(BaseDe(c) + 0.35));
            const QStringList talles = {"S", "M", "L"};
            for (int i = 0; i < talles.size(); ++i) c.items << Item{talles[i], "", cantidades[i]};
            c.nombre = Nombre(c, QStringLiteral("|S|M|L| |%1| cortado pesado").arg(cantidades.join('|')));
            casos << c;
        }
    // The incoming dialog's sizes, one per unit row and no quantities, in
    // the column the opener places them in: column 21 (an article with
    // lots), or column 22 alone (one with neither lots nor series; on a line
    // that asks for lots, column 22 alone is quantities without sizes): a
    // size on two rows, a blank row, one size on every row; weighed and
    // not, a production order with requisitions.
    for (Dir dir : {Dir::IR, Dir::OPEntra})
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (bool peso : {false, true})
                    for (const QString& col20 : {QString("-1"), QString("0")})
                        for (bool en22 : {false, true})
                            for (const QStringList& filas : {QStringList{"S", "s", "M"}, QStringList{"-", "M", "S"}, QStringList{"S", "S", "S"}}) {
                                Caso c = Nueva("talles pesados", dir, signo * 3, u);
                                c.brsm = dir == Dir::OPEntra;
                                c.loteFijo = signo < 0 ? "LF" : "";
                                c.col61 = "-1", c.col20 = col20, c.sin21 = en22;
                                if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                                for (const QString& t : filas) c.items << (en22 ? Item{"", "", t} : Item{t, "", ""});
                                c.nombre = Nombre(c, QStringLiteral("talles del dialogo |%1| en col%2 col20[%3]%4")
                                                         .arg(filas.join('|'), en22 ? "22" : "21", col20, peso ? " pesado" : ""));
                                casos << c;
                            }

    // Lists with blank items.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj}) {
                Caso c = Nueva("items en blanco", dir, signo * 2, u);
                Caso v = c;
                if (Entrante(dir)) {
                    c.items = {{"L1", "", "1"}, {"", "", "", true}, {"L2", "", "1"}};
                    if (signo < 0) c.items[0].cantidad = c.items[2].cantidad = "-1";
                    c.nombre = Nombre(c, "|L1||L2|");
                } else {
                    const double b = BaseDe(c);
                    c.items = {{"1", "", N(Redondea4(b * 0.6))}, {"", "", "", true}, {"2", "", N(Redondea4(b - Redondea4(b * 0.6)))}};
                    c.nombre = Nombre(c, "|1ÿ||2ÿ|");
                }
                casos << c;
                v.items = {{" ", "", "", true}};
                v.nombre = Nombre(v, "| |");
                casos << v;
                // serials with a blank item between them
                Caso s = Serie("items en blanco", dir, signo * (u.ud == "CJ" && !Entrante(dir) ? 0.2 : 2), u.ud == "CJ");
                if (Entrante(dir)) {
                    s.listaSeries = true;
                    s.items = {{"", "S01", ""}, {"", "", ""}, {"", "S02", ""}};
                } else {
                    s.items = {{"", "S01", N(signo)}, {"", "", "", true}, {"", "S02", N(signo)}};
                }
                s.nombre = Nombre(s, "|S01||S02|");
                casos << s;
            }
    // A blank item beside the lots of a line of 3 takes nothing: the lots
    // take the line as if it were not there, with or without the default
    // lot, on a weighed line too.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const QString& lf : {QString(), QString("LF")})
                    for (bool peso : {false, true}) {
                        Caso c = Nueva("items en blanco", dir, signo * 3, u);
                        c.loteFijo = lf;
                        if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                        const QString resto = QString(" LoteFijo[%1]%2").arg(lf, peso ? " pesado" : "");
                        if (!Entrante(dir)) {
                            if (peso) continue;  // (a pick is its own weight)
                            c.items = {{" ", "", "", true}, {"1", "", N(BaseDe(c))}};
                            c.nombre = Nombre(c, "| |1ÿ|" + resto);
                            casos << c;
                            continue;
                        }
                        const QVector<QPair<QString, QVector<Item>>> listas = {
                            {"| |L1|", {{" ", "", "", true}, {"L1", "", ""}}},
                            {"|L1| |", {{"L1", "", ""}, {" ", "", "", true}}},
                            {"| |L1|L2|", {{" ", "", "", true}, {"L1", "", ""}, {"L2", "", ""}}},
                        };
                        for (const auto& [nombre, items] : listas) {
                            Caso b = c;
                            b.items = items;
                            b.nombre = Nombre(b, nombre + resto);
                            casos << b;
                        }
                    }

    // Lists of blank rows alone, of every kind (lots; serials; serials with
    // their lots; sizes with their quantities), as a dialog accepted with
    // no row typed hands them back ("|-|-|") or as blanks ("|||", "| | |"):
    // the line posts once, with its own quantity, as a line without lists;
    // weighed and not, with and without the default lot.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (const QString& tipo : {QString("lotes"), QString("series"), QString("series y lotes"), QString("talles")})
                    for (const QString& fila : {QString("-"), QString(), QString(" ")})
                        for (bool peso : {false, true})
                            for (const QString& lf : {QString(), QString("LF")}) {
                                if (!lf.isEmpty() && fila != "-") continue;
                                const bool series = tipo.startsWith("series");
                                Caso c = series ? Serie("filas en blanco", dir, signo * 2, u.ud == "CJ")
                                                : Nueva("filas en blanco", dir, signo * 2, u);
                                c.loteFijo = lf;
                                if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                                if (tipo == "talles") c.col61 = "-1";
                                const bool enSerie = series && Entrante(dir);  // incoming serials: column 22 lists them
                                c.listaSeries = enSerie;
                                c.lotesConSeries = enSerie && tipo == "series y lotes";
                                for (int i = 0; i < 2; ++i) {
                                    if (enSerie) c.items << Item{fila, fila, ""};
                                    else c.items << Item{fila, "", tipo == "lotes" || tipo == "series" ? QString() : fila, true};
                                }
                                const QString lista = "|" + fila + "|" + fila + "|";
                                c.nombre = Nombre(c, QStringLiteral("%1 %2 LoteFijo[%3]%4").arg(tipo, lista, lf, peso ? " pesado" : ""));
                                casos << c;
                            }

    // Numbers in column 22 of a line of lots, or of a line that asks for
    // neither lots nor series, with no lot in column 21 (empty, or blank
    // items): the model cannot say whose quantities they are, and the
    // line is refused, incoming or outgoing.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const QString& lf : {QString(), QString("LF")})
                for (bool sin21 : {true, false})
                    for (const QStringList& numeros : {QStringList{"1", "2"}, QStringList{"3"}})
                      for (const QString& col20 : {QString("-1"), QString("0")}) {
                        Caso c = Nueva("cantidades sin lote", dir, signo * 3);
                        c.loteFijo = lf, c.sin21 = sin21, c.col20 = col20;
                        for (const QString& x : numeros) c.items.push_back({"", "", signo < 0 ? "-" + x : x});
                        c.nombre = Nombre(c, QString("col21[%1] col22[|%2|] LoteFijo[%3] col20[%4]").arg(sin21 ? "" : "blancos", numeros.join('|'), lf, col20));
                        casos << c;
                    }

    // Quantities off the line by less than its rounding, by more, and by
    // most of a unit (in column 7's unit, converted): picks and incoming
    // quantities; incoming quantities with five decimals.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj})
                for (double fuera : {0.00004, -0.00004, 0.0003, -0.0003, 0.0006, -0.0006, 0.0}) {
                    Caso c = Nueva("redondeo", dir, signo * 3, u);
                    const double f = *u.base;
                    if (Entrante(dir)) {
                        if (fuera == 0) {
                            c.items = {{"L1", "", N(signo * 1.23456)}, {"L2", "", N(signo * 1.76544)}};
                        } else {
                            c.items = {{"L1", "", N(signo * 1.5)}, {"L2", "", N(signo * 1.5 + fuera)}};
                        }
                    } else {
                        const double b = BaseDe(c), primero = Redondea4(b * 0.6);
                        if (fuera == 0) {
                            c.items = {{"1", "", N(signo * 1.23456)}, {"2", "", N(b - signo * 1.23456)}};
                        } else {
                            c.items = {{"1", "", N(primero)}, {"2", "", N(b - primero + fuera * f)}};
                        }
                    }
                    c.nombre = Nombre(c, fuera == 0 ? QString("cinco decimales") : "fuera " + N(fuera));
                    casos << c;
                }

    // Column 9 in a third unit (the confirmation), column 6 (the line's
    // deposit), the remote sign, column 63 with column 7 at 0.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const UnidadDeclarada& u : {kg, cj}) {
                Caso c = Nueva("col9 otra unidad", dir, signo * 2, u);
                c.confirma = true, c.col9 = "BD", c.col10 = N(signo * 7);
                c.nombre = Nombre(c, "col9[BD] col10[7]");
                casos << c;
                for (int tipo : {int(Ninguno), int(VariosLotes)}) {
                    Caso d = Nueva("col6", dir, signo * 3, u);
                    d.col6 = "0003";
                    PonItems(d, tipo, 0);
                    d.nombre = Nombre(d, QString("col6[0003] ") + nombresItems[tipo]);
                    casos << d;
                }
                for (const QString& col63 : {QString("3"), QString("2,5")}) {
                    for (const UnidadDeclarada& sin : {UnidadDeclarada{"BL", {}}, UnidadDeclarada{"C0", 0.0}}) {
                        // nothing moved in a unit that cannot be converted
                        if (u.ud != "KG") continue;
                        Caso n = Nueva("col63", dir, 0, kg);
                        n.unidad = sin, n.coeficienteCero = sin.base.has_value(), n.col8 = "1";
                        n.col63 = signo < 0 ? "-" + col63 : col63, n.col74.clear();
                        n.nombre = Nombre(n, "col63[" + n.col63 + "]");
                        casos << n;
                    }
                    Caso b = Nueva("col63", dir, 0, u);
                    b.col63 = signo < 0 ? "-" + col63 : col63;
                    b.col74.clear();
                    b.nombre = Nombre(b, "col63[" + b.col63 + "]");
                    casos << b;
                    Caso b2 = Nueva("col63", dir, signo * 2, u);
                    b2.col63 = col63;
                    b2.nombre = Nombre(b2, "col63[" + b2.col63 + "]");
                    casos << b2;
                }
            }
    for (Dir dir : {Dir::RM, Dir::IR, Dir::TR})
        for (double signo : {1.0, -1.0})
            for (int remota : {1, -1, 2})
                for (const QString& col6 : {QString(), QString("0003")})
                    for (int tipo : {int(Ninguno), int(VariosLotes)})
                        for (bool kit : {false, true}) {
                            if (kit && tipo != Ninguno) continue;
                            Caso c = Nueva("signo remoto", dir, signo * 3);
                            c.signoRemota = remota, c.col6 = col6;
                            if (kit) c.articulo = "KIT", c.baseArticulo = "UN", c.col41 = "UN", c.col20 = "0", c.kit = true,
                                     c.unidad = {"UN", 1.0};
                            const Dir reglas = remota == 1 && dir == Dir::RM ? Dir::IR : remota == -1 && dir == Dir::IR ? Dir::RM : dir;
                            Caso para = c;
                            para.dir = reglas;
                            PonItems(para, tipo, 0);
                            c.items = para.items, c.col61 = para.col61;
                            c.nombre = Nombre(c, QStringLiteral("signo %1 col6[%2] %3%4").arg(remota).arg(col6, nombresItems[tipo], kit ? " KIT" : ""));
                            casos << c;
                        }
    // Column 41 empty on a line by lots in the base unit: the line's unit
    // stands for it.
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const QString& ud : {QString("KG"), QString()})
            for (const QString& col76 : {QString("0"), QString("-1")}) {
                Caso c = Nueva("col41 vacia", dir, signo * 3, {ud, 1.0});
                c.col41.clear(), c.col74.clear(), c.col76 = col76;
                if (Entrante(dir)) PonItems(c, VariosLotes, 0);
                else c.items = {{"1", "", N(signo * 1.8)}, {"2", "", N(signo * 1.2)}};
                c.nombre = Nombre(c, "varios lotes col76[" + col76 + "]");
                casos << c;
            }
    for (Dir dir : {Dir::RM, Dir::IR, Dir::TR})
        for (double signo : {1.0, -1.0}) {
            Caso c = Nueva("col6", dir, signo * 2, {"UN", 1.0});
            c.articulo = "KITL", c.baseArticulo = "UN", c.col41 = "UN", c.col20 = "0", c.kit = true, c.col6 = "0003";
            c.nombre = Nombre(c, "KITL col6[0003]");
            casos << c;
        }

    // Blank rows ("-", a dialog's blank row) where they may stand, for every
    // kind of list: column 21's rows all blank beside named data, column
    // 22's all blank beside named lots, sizes or picks, a row blank in both
    // among named rows, and blanks in either column beside named rows;
    // weighed and not, in the article's base unit (KG, UN) and in boxes,
    // both signs.
    const QString B = "-";
    for (Dir dir : kDirecciones)
        for (double signo : {1.0, -1.0})
            for (const QString& tipo : {QString("lotes"), QString("series"), QString("series y lotes"), QString("talles"), QString("series y talles")})
                for (bool cajas : {false, true})
                    for (bool peso : {false, true})
                        for (const QString& donde : {QString("col21"), QString("col22"), QString("ambas"), QString("mezcla"), QString("primera")})
                            for (const QString& lf : {QString(), QString("LF")}) {
                                const bool entra = Entrante(dir);
                                if ((peso || !lf.isEmpty()) && !entra) continue;  // (a pick is its own weight, and names its lot)
                                const bool series = tipo.startsWith("series"), talles = tipo.endsWith("talles");
                                Caso c = series ? Serie("blancos junto a nombres", dir, signo * 3, cajas)
                                                : Nueva("blancos junto a nombres", dir, signo * 3, cajas ? cj : kg);
                                if (talles) c.col61 = "-1";
                                if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                                c.loteFijo = lf;
                                const QString s1 = N(signo), s2 = N(signo * 2);
                                if (!entra) {
                                    // picks in the base unit, of lots, serials or sizes
                                    const double b = BaseDe(c), p1 = Redondea4(b * 0.6), p2 = Redondea4(b - p1);
                                    const QString l1 = talles ? "T1" : tipo == "series" ? "" : "P1", l2 = talles ? "T2" : tipo == "series" ? "" : "P2";
                                    const QString e1 = series && !talles ? "S01" : "", e2 = series && !talles ? "S02" : "";
                                    const Item blanco{B, "", B, true};
                                    if (donde == "col21") c.items = {{B, "", N(p1), true}, {B, "", N(p2), true}};
                                    else if (donde == "col22") c.items = {{l1, e1, B}, {l2, e2, B}};
                                    else if (donde == "ambas") c.items = {{l1, e1, N(p1)}, blanco, {l2, e2, N(p2)}};
                                    else if (donde == "primera") c.items = {blanco, {l1, e1, N(p1)}, {l2, e2, N(p2)}};
                                    else c.items = {{l1, e1, N(b)}, {B, "", s1, true}, {l2, e2, B}};
                                } else if (tipo == "lotes") {
                                    if (donde == "col21") c.items = {{B, "", s1}, {B, "", s2}};
                                    else if (donde == "col22") c.items = {{"L1", "", B}, {"L2", "", B}, {"L3", "", B}};
                                    else if (donde == "ambas") c.items = {{"L1", "", B}, {B, "", B}, {"L2", "", B}};
                                    else if (donde == "primera") c.items = {{B, "", B}, {"L1", "", B}, {"L2", "", B}};
                                    else c.items = {{"L1", "", s2}, {B, "", s1}, {"L2", "", B}};
                                } else if (tipo == "talles") {
                                    if (donde == "col21") c.items = {{B, "", s2}, {B, "", s1}};
                                    else if (donde == "col22") c.items = {{"T1", "", B}, {"T2", "", B}};
                                    else if (donde == "ambas") c.items = {{"T1", "", s2}, {B, "", B}, {"T2", "", s1}};
                                    else if (donde == "primera") c.items = {{B, "", B}, {"T1", "", s2}, {"T2", "", s1}};
                                    else c.items = {{"T1", "", s2}, {B, "", s1}, {"T2", "", B}};
                                } else if (tipo == "series y talles") {
                                    // column 22: a size's quantity, or the serial beside an empty size
                                    c.col61 = "-1";
                                    if (donde == "col21") c.items = {{B, "", "S01"}, {B, "", "S02"}, {B, "", "S03"}};
                                    else if (donde == "col22") c.items = {{"T1", "", B}, {"T2", "", B}};
                                    else if (donde == "ambas") c.items = {{"T1", "", s1}, {B, "", B}, {B, "", "S01"}, {"T2", "", s1}};
                                    else if (donde == "primera") c.items = {{B, "", B}, {"T1", "", s1}, {B, "", "S01"}};
                                    else c.items = {{B, "", "S07"}, {"T1", "", s1}, {B, "", "S08"}};
                                } else {
                                    // incoming serials in column 22, their lots (or blanks) in column 21
                                    c.listaSeries = true;
                                    c.lotesConSeries = tipo == "series y lotes" || donde == "col21" || donde == "mezcla";
                                    if (donde == "col21") c.items = {{B, "S01", ""}, {B, "S02", ""}, {B, "S03", ""}};
                                    else if (donde == "col22") c.items = {{"L1", B, ""}, {"L2", B, ""}, {"L3", B, ""}};
                                    else if (donde == "ambas") c.items = {{"L1", "S01", ""}, {B, B, ""}, {"L2", "S02", ""}};
                                    else if (donde == "primera") c.items = {{B, B, ""}, {"L1", "S01", ""}, {"L2", "S02", ""}};
                                    else c.items = {{"L1", "S01", ""}, {B, "S02", ""}, {"L2", B, ""}};
                                }
                                c.nombre = Nombre(c, QStringLiteral("%1 blancos en %2 LoteFijo[%3]%4").arg(tipo, donde, lf, peso ? " pesado" : ""));
                                casos << c;
                            }
    return casos;
}

// Lines on which the posting is known to store something else than the
// rule, reported and not fixed yet, each with every word its case names
// carry: their disagreements are shown and do not fail the test, and an
// entry that no longer matches any disagreement fails it, so that the list
// empties as they are fixed.
struct Pendiente {
    QStringList palabras;
    const char* porQue;
};
const QVector<Pendiente> kPendientes = {};

TEST_F(ModeloLineaStock, CadaFamiliaGuardaLoQueDiceElModelo) {
    const QVector<Caso> casos = Familias();
    const QStringList familias = {"col46", "lote fijo", "OP con requisiciones", "porcentaje", "insumos", "entrantes negativos",
                                  "series con lotes", "talles con series", "cantidades en series", "series en linea de lotes",
                                  "items en blanco", "cantidades sin lote", "redondeo", "col9 otra unidad", "col6", "col63", "signo remoto", "col41 vacia",
                                  "insumos por lotes", "lotes pesados", "filas en blanco", "talles pesados", "blancos junto a nombres"};
    QMap<QString, int> porFamilia, rechazadas;
    QSet<QString> vistos;
    for (const Caso& c : casos) {
        ++porFamilia[c.familia];
        rechazadas[c.familia] += Modelo(c).rechazo;
        vistos.insert(c.nombre);
    }
    EXPECT_EQ(vistos.size(), casos.size()) << "dos casos con el mismo nombre";
    // A family that generates no line is an input no case covers.
    for (const QString& f : familias) EXPECT_GT(porFamilia.value(f), 0) << "la familia \"" << f.toStdString() << "\" no genera lineas";
    EXPECT_EQ(porFamilia.size(), familias.size()) << "una familia sin nombre en la lista";
    QStringList desacuerdos, pendientes;
    QVector<int> usadas(kPendientes.size());
    for (const QString& d : PosteaYCompara(casos)) {
        const QString nombre = d.section('\n', 0, 0);
        int i = 0;
        while (i < kPendientes.size() &&
               !std::all_of(kPendientes[i].palabras.cbegin(), kPendientes[i].palabras.cend(), [&](const QString& w) { return nombre.contains(w); }))
            ++i;
        if (i == kPendientes.size()) {
            desacuerdos << d;
        } else {
            ++usadas[i];
            pendientes << d;
        }
    }
    std::cout << "casos posteados: " << posteados << ", desacuerdos: " << desacuerdos.size() << ", pendientes: " << pendientes.size()
              << std::endl;
    for (int i = 0; i < kPendientes.size(); ++i) {
        std::cout << "  pendiente (" << usadas[i] << " lineas): " << kPendientes[i].porQue << std::endl;
        EXPECT_GT(usadas[i], 0) << "ya no hay lineas que difieran en \"" << kPendientes[i].palabras.join(" ").toStdString()
                                << "\": quite la entrada de la lista";
    }
    if (std::getenv("KV_MODELO_PENDIENTES")) std::cout << pendientes.join("\n").toStdString() << std::endl;
    for (auto it = porFamilia.cbegin(); it != porFamilia.cend(); ++it)
        std::cout << "  " << it.key().toStdString() << ": " << it.value() << " lineas, " << rechazadas.value(it.key())
                  << " rechazadas por el modelo" << std::endl;
    EXPECT_TRUE(desacuerdos.isEmpty()) << desacuerdos.size() << " desacuerdos:\n" << desacuerdos.join("\n").toStdString();
}

// ---- What the incoming lot dialog hands back posts as the model says ---------------------
// The lot-and-series dialog is driven in its incoming mode through the
// voucher's opener, one row per unit of the line: one lot typed on the first
// row (the accept fills every blank row with it), a lot changed on the last
// row, a row left blank (the first: nothing fills the others, and the
// dialog writes "-" for them), and no row typed at all. What it hands back
// goes into column 21 of a line in KG and in CJ, weighed and not, of either
// sign, received and produced, and the line is posted and compared with the
// model. The series dialog accepted with no row typed does the same for a
// line of serial pieces.
TEST_F(ModeloLineaStock, LoQueDevuelveElDialogoDeEntradaSePostea) {
    struct Tipeo {
        const char* nombre;
        QMap<int, QString> filas;  // row -> the lot typed on it
    };
    const QVector<Tipeo> tipeos = {
        {"un lote tipeado", {{1, "L1"}}},
        {"otro lote en la ultima fila", {{1, "L1"}, {3, "L2"}}},
        {"una fila en blanco", {{2, "L2"}}},
        {"ninguna fila tipeada", {}},
    };
    QVector<Caso> casos;
    QSet<QString> devueltas;
    for (const Tipeo& t : tipeos) {
        AnfitrionGuionado host;
        host.Espera("FrmCargaLotesySeries", [&t](DialogoModal& dlg) {
            auto& f = static_cast<FrmCargaLotesySeries&>(dlg);
            for (auto it = t.filas.cbegin(); it != t.filas.cend(); ++it)
                f.MSFlexGrid1.SetTextMatrix(it.key(), FrmCargaLotesySeries::COL_ENTRADA, it.value());
            f.CmdAceptar_Click();
        });
        QString series, lotes;
        PideSerieLote("MOD", 3, "", "", series, lotes, false, true, false);
        ASSERT_TRUE(series.isEmpty()) << t.nombre;
        devueltas << lotes;
        for (Dir dir : {Dir::IR, Dir::OPEntra})
            for (double signo : {1.0, -1.0})
                for (const UnidadDeclarada& u : {UnidadDeclarada{"KG", 1.0}, UnidadDeclarada{"CJ", 5.0}})
                    for (bool peso : {false, true})
                        for (const QString& lf : {QString(), QString("LF")}) {
                            Caso c = Nueva("dialogo de entrada", dir, signo * 3, u);
                            c.loteFijo = lf;
                            if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                            for (const QString& lote : lotes.split('|', Qt::SkipEmptyParts)) c.items.push_back({lote, "", ""});
                            c.nombre = Nombre(c, QStringLiteral("%1 %2 LoteFijo[%3]%4").arg(t.nombre, lotes, lf, peso ? " pesado" : ""));
                            EXPECT_EQ(Renglon(c).value(AUX_NRO_LOTE), lotes) << c.nombre.toStdString();
                            casos << c;
                        }
    }
    // the hand-backs the dialog is known to give
    EXPECT_EQ(devueltas, QSet<QString>({"|L1|L1|L1|", "|L1|L1|L2|", "|-|L2|-|", "|-|-|-|"}));
    // The series dialog (serials alone, and serials with their lots)
    // accepted with no row typed, on a line of serial pieces: its blank
    // rows go into columns 22 and 21 as it hands them back.
    for (bool conLotes : {false, true}) {
        AnfitrionGuionado host;
        host.Espera("FrmCargaLotesySeries", [](DialogoModal& dlg) { static_cast<FrmCargaLotesySeries&>(dlg).CmdAceptar_Click(); });
        QString series, lotes;
        PideSerieLote("SER", 2, "", "", series, lotes, true, conLotes, false);
        EXPECT_EQ(series, QString("|-|-|"));
        EXPECT_EQ(lotes, conLotes ? QString("|-|-|") : QString());
        const QStringList s = series.split('|', Qt::SkipEmptyParts), l = lotes.split('|', Qt::SkipEmptyParts);
        for (Dir dir : {Dir::IR, Dir::OPEntra})
            for (double signo : {1.0, -1.0})
                for (bool peso : {false, true}) {
                    Caso c = Serie("dialogo de entrada", dir, signo * 2, false);
                    if (peso) c.col74 = N(Redondea4(BaseDe(c) + signo * 0.35)), c.col76 = "-1";
                    c.listaSeries = true, c.lotesConSeries = conLotes;
                    for (qsizetype i = 0; i < s.size(); ++i) c.items.push_back({conLotes ? l.value(i) : s[i], s[i], ""});
                    c.nombre = Nombre(c, QStringLiteral("series %1 lotes %2%3").arg(series, lotes, peso ? " pesado" : ""));
                    casos << c;
                }
    }
    const QStringList desacuerdos = PosteaYCompara(casos);
    std::cout << "devoluciones del dialogo de entrada posteadas: " << casos.size() << std::endl;
    EXPECT_TRUE(desacuerdos.isEmpty()) << desacuerdos.size() << " desacuerdos:\n" << desacuerdos.join("\n").toStdString();
}

// ---- Every hand-back of the program's own dialogs posts --------------------------------
// Stock layouts are generated (several lots, a typed lot beside an automatic
// one of the same digits, one lot at several positions, lots kept in KG on a
// line in boxes, serials); the lot-and-series dialog's silent accept and
// the lot-and-position dialog's accept are driven through the voucher's
// openers for every quantity the layout can give, what they hand back is
// put into columns 21 and 22, and the line is posted: it must be accepted
// and move exactly what was picked.

// A lot's key as a balance tells them apart: automatic lots are stored
// right-aligned, typed ones left-aligned.
QString ClaveLote(const QString& lote) {
    if (lote.trimmed().isEmpty()) return {};
    return (lote.startsWith(' ') ? "auto " : "") + lote.trimmed();
}

TEST_F(ModeloLineaStock, LoQueDevuelvenLosDialogosSePostea) {
    base.Sql("DELETE FROM STK_SERIES_Y_LOTES");
    base.Sql("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES ('0001', 'A-01', 1), ('0001', 'A-02', 2), "
             "('0001', 'A-03', 3)");
    const QString a1 = QString("1").rightJustified(25, ' '), a2 = QString("2").rightJustified(25, ' ');
    struct Existencia {
        QString articulo, lote, serie, posicion;
        double saldo;
    };
    struct Disposicion {
        const char* nombre;
        QVector<Existencia> stock;
        bool posiciones;  // the lot-and-position dialog; else the lot-and-series one
        bool series;
    };
    const QVector<Disposicion> disposiciones = {
        {"varios lotes", {{"MOD", a1, {}, {}, 10}, {"MOD", a2, {}, {}, 5}, {"MOD", "L3", {}, {}, 20}}, false, false},
        {"lote tipeado y automatico de iguales digitos", {{"MOD", "2", {}, {}, 4}, {"MOD", a2, {}, {}, 5}}, false, false},
        {"series", {{"SER", {}, "S01", {}, 1}, {"SER", {}, "S02", {}, 1}, {"SER", {}, "S03", {}, 1}, {"SER", {}, "S04", {}, 1},
                    {"SER", {}, "S05", {}, 1}}, false, true},
        {"un lote en dos posiciones", {{"MOD", a1, {}, "A-01", 6}, {"MOD", a1, {}, "A-02", 4}}, true, false},
        {"varios lotes en varias posiciones",
         {{"MOD", a1, {}, "A-01", 6}, {"MOD", a2, {}, "A-02", 5}, {"MOD", "L3", {}, "A-03", 20}, {"MOD", a1, {}, "A-03", 4}}, true,
         false},
    };
    int posteados = 0;
    QStringList fallas;
    for (const Disposicion& d : disposiciones) {
        base.Sql("DELETE FROM STK_SERIES_Y_LOTES");
        base.Sql("DELETE FROM AC_SALDOSLAYOUT");
        double total = 0;
        for (const Existencia& x : d.stock) {
            if (d.posiciones)
                base.Sql(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, NROLOTE, IDUNIDADBASE, SALDO) "
                                        "VALUES ('0001', '%1', '%2', '%3', 'KG', %4)")
                             .arg(x.posicion, x.articulo, x.lote, QString::number(x.saldo)));
            else
                base.Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                                        "VALUES ('%1', '0001', %2, %3, %4)")
                             .arg(x.articulo, x.lote.isNull() ? "NULL" : "'" + x.lote + "'",
                                  x.serie.isNull() ? "NULL" : "'" + x.serie + "'", QString::number(x.saldo)));
            total += x.saldo;
        }
        const QString articulo = d.stock[0].articulo;
        const double porCaja = articulo == "SER" ? 10 : 5;
        // Every whole quantity up to the layout's stock, in the base unit and
        // in boxes.
        for (int kilos = 1; kilos <= int(total); ++kilos) {
            for (bool enCajas : {false, true}) {
                for (bool transferencia : {false, true}) {
                    const double cantidadLinea = enCajas ? kilos / porCaja : kilos;
                    QString lotes, cantidades;
                    double pedida = kilos;
                    if (d.posiciones) {
                        AnfitrionGuionado host;
                        host.Espera("FrmLoteyPosicion", [](DialogoModal& dlg) { static_cast<FrmLoteyPosicion&>(dlg).CmdAceptar_Click(); });
                        QString posiciones;
                        PidePosicionLote(articulo, enCajas ? "CJ" : "KG", cantidadLinea, "0001", "", "", posiciones, lotes, true, true);
                        // The positions carry the quantities picked, parallel to the lots.
                        QStringList partes = posiciones.split('|', Qt::SkipEmptyParts);
                        cantidades = "|";
                        for (const QString& p : partes) cantidades += p.section('*', 1) + "|";
                    } else if (d.series) {
                        // The series kind lists no stock to share out, so its silent
                        // accept always falls short: the clerk types 1 on the first
                        // serials and accepts.
                        AnfitrionGuionado host;
                        host.Espera("FrmCargaLotesySeries", [kilos](DialogoModal& dlg) {
                            auto& f = static_cast<FrmCargaLotesySeries&>(dlg);
                            int marcadas = 0;
                            for (int r = 1; r < f.MSFlexGrid1.Rows(); ++r) {
                                const bool toma = !f.MSFlexGrid1.TextMatrix(r, FrmCargaLotesySeries::COL_SERIE).isEmpty() &&
                                                  marcadas < kilos;
                                f.MSFlexGrid1.SetTextMatrix(r, FrmCargaLotesySeries::COL_CANT, toma ? "1" : "0");
                                marcadas += toma;
                            }
                            f.CmdAceptar_Click();
                        });
                        auto g = GrillaArticulos({Linea(articulo, N(cantidadLinea), enCajas ? "CJ" : "UN")});
                        QString dep;
                        PideSerieLote_Salidas(*g, articulo, "", pedida, "", "", lotes, cantidades, false, true, false, dep, true);
                    } else {
                        auto g = GrillaArticulos({Linea(articulo, N(cantidadLinea), enCajas ? "CJ" : "KG")});
                        QString dep;
                        PideSerieLote_Salidas(*g, articulo, "", pedida, "", "", lotes, cantidades, true, false, false, dep, false);
                    }
                    const QString nombre = QStringLiteral("%1: %2 %3%4").arg(d.nombre).arg(kilos).arg(enCajas ? "en cajas" : "en la unidad base",
                                                                                      transferencia ? ", transferencia" : "");
                    if (lotes.isEmpty() || lotes == "|") {
                        fallas << nombre + ": el dialogo no devolvio nada";
                        continue;
                    }
                    // What was picked, per lot or serial, in the base unit.
                    QMap<QString, double> pedido;
                    const QStringList ls = lotes.split('|', Qt::SkipEmptyParts), cs = cantidades.split('|', Qt::SkipEmptyParts);
                    for (int i = 0; i < ls.size(); ++i) {
                        const double q = i < cs.size() ? QString(cs[i]).replace(',', '.').toDouble() : 0;
                        if (q == 0) continue;
                        const QString lote = ls[i].section(Y, 0, 0), serie = ls[i].section(Y, 1);
                        pedido[ClaveLote(lote) + "/" + serie.trimmed()] += q;
                    }
                    LineaGrilla l = Linea(articulo, N(cantidadLinea), enCajas ? "CJ" : (articulo == "SER" ? "UN" : "KG"));
                    l[UD_BASE] = articulo == "SER" ? "UN" : "KG";
                    l[AUX_COEFICIENTE] = enCajas ? N(porCaja) : "1";
                    l[CANTIDAD_UD_BASE] = N(kilos);
                    l[AUX_PIDE_LOTE] = d.series ? "0" : "-1";
                    l[AUX_PIDE_SERIE] = d.series ? "-1" : "0";
                    l[AUX_NRO_LOTE] = lotes;
                    l[AUX_NRO_SERIE] = cantidades;
                    auto g = GrillaArticulos({l});
                    ParametrosStock p = transferencia ? Transferencia() : Parametros("RM", "000100000009X");
                    RespondeTodo todo;
                    EstableceRespondedor(&todo);
                    Abre();
                    // a serial's stored movements hold what the balance table
                    // says (a movement the comparison leaves out)
                    for (const Existencia& x : d.stock)
                        if (!x.serie.isNull())
                            gDatos().EjecutaSQL(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, IDARTICULO, "
                                                               "NROLOTE, NROSERIE, IDUNIDAD, CANTIDAD, CANTIDADUD) VALUES ('SLD', "
                                                               "'000900000001X', 1, '0001', '%1', %2, '%3', 'UN', %4, %4)")
                                                    .arg(x.articulo, x.lote.isNull() ? "NULL" : "'" + x.lote + "'", x.serie,
                                                         QString::number(x.saldo)));
                    Postea(*g, p);
                    EstableceRespondedor(&respuestas);
                    ++posteados;
                    QMap<QString, double> movido;
                    double enLinea = 0;
                    for (const Fila& f : Guardadas()) {
                        if (f.deposito != "0001") continue;
                        movido[ClaveLote(f.lote) + "/" + f.serie] -= f.cantidadUD.value_or(0);
                        enLinea -= f.cantidad;
                    }
                    Deshace();
                    QString falla;
                    if (p.HayError) falla = "rechazada: " + todo.textos.join(" / ");
                    else {
                        for (auto it = movido.begin(); it != movido.end();)
                            it = Igual(it.value(), 0) ? movido.erase(it) : std::next(it);
                        bool igual = movido.keys() == pedido.keys();
                        for (auto it = pedido.cbegin(); igual && it != pedido.cend(); ++it) igual = Igual(movido[it.key()], it.value());
                        if (!igual || !Igual(enLinea, cantidadLinea)) {
                            QStringList a, b;
                            for (auto it = pedido.cbegin(); it != pedido.cend(); ++it) a << it.key() + " " + N(it.value());
                            for (auto it = movido.cbegin(); it != movido.cend(); ++it) b << it.key() + " " + N(it.value());
                            falla = QStringLiteral("tomado [%1], movido [%2], en la unidad de la linea %3").arg(a.join(", "), b.join(", "), N(enLinea));
                        }
                    }
                    if (!falla.isEmpty())
                        fallas << QStringLiteral("%1 (lotes %2, cantidades %3): %4")
                                      .arg(nombre, QString(lotes).replace(Y, "ÿ").replace(' ', '.'), cantidades, falla);
                }
            }
        }
    }
    std::cout << "devoluciones posteadas: " << posteados << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " devoluciones no se postean como se tomaron:\n"
                                  << fallas.join("\n").toStdString();
}

}  // namespace

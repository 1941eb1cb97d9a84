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
    bool kit = false;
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
};

struct Esperado {
    bool rechazo = false;
    QString porQue;  // the rule that refuses
    QVector<Fila> filas;
    // What the invariant checks: the line's base quantity (with its sign)
    // per pass when the rows are in the base unit.
    std::optional<double> baseLinea;
};

// A lot as it is stored: a lot given in its stored form keeps it; a trimmed
// outgoing pick of digits is the automatic lot of that number (the only
// form with stock of MOD in 0001: "1" and "2"); any other lot is typed,
// left-aligned.
QString FormaGuardada(const QString& lote, bool saliente) {
    const QString t = lote.trimmed();
    if (t.isEmpty()) return {};
    if (lote.size() == 25) return lote;
    if (saliente && (t == "1" || t == "2")) return t.rightJustified(25, QLatin1Char(' '));
    return t.leftJustified(25, QLatin1Char(' '));
}

// The model.
Esperado Modelo(const Caso& c) {
    Esperado e;
    const auto rechaza = [&](const QString& regla) {
        e.rechazo = true;
        e.porQue = regla;
        e.filas.clear();
        return e;
    };
    const double q = Redondea4(c.cantidad);  // column 7 as a currency number
    const QString ud = c.unidad.ud.trimmed();
    const bool enBase = ud.isEmpty() || ud.compare(c.baseArticulo, Qt::CaseInsensitive) == 0;
    // One conversion for the whole line: a blank unit is the base unit; a unit
    // without an equivalence, or one whose coefficient is 0, cannot be
    // converted and the line is refused, nothing stored, in every direction.
    const double factor = enBase ? 1.0 : c.unidad.base.value_or(0);
    const bool convertible = enBase || (c.unidad.base && !c.coeficienteCero);
    const auto aBase = [&](double x) { return Redondea4(x * factor); };
    const auto aLinea = [&](double x) { return Redondea4(x / factor); };

    // ---- The line's base quantity and base unit ----
    const auto lleno = [](const QString& t) { return !t.trimmed().isEmpty() && t.trimmed().replace(',', '.').toDouble() != 0; };
    const auto num = [](const QString& t) { return t.trimmed().replace(',', '.').toDouble(); };
    std::optional<double> base;  // with the line's sign
    QString udBase = c.col41.trimmed();
    // An outgoing line in its base unit with a positive quantity and no
    // items writes column 7 into column 74 before its base quantity is read
    // (the item's quantity, which the rules then read as a currency number,
    // four decimals): a weight or another figure there is not read.
    const bool sale = c.dir == Dir::RM || c.dir == Dir::TR || c.dir == Dir::OPSale;
    const QString col74 = sale && q > 0 && enBase && c.items.isEmpty() ? QString::number(q, 'f', 4) : c.col74;
    bool requiereConversion = false;
    bool sinPar = false;  // no base-unit pair at all
    bool enUnidadDeLinea = false;
    if (c.col76.trimmed() == "-1") {
        // The weighable flag is read first, the confirmation after it, as the
        // rules stand. A weighable line stores its weight (column 74) in column 41's unit,
        // and nothing when column 41 is empty. Amended: a weighable line not
        // weighed (column 74 empty) stores its own quantity converted; an
        // entered weight is kept.
        if (udBase.isEmpty()) sinPar = true;
        else if (lleno(col74)) base = num(col74);
        else requiereConversion = true;
    } else if (c.confirma && lleno(c.col10)) {
        // Column 10 confirms the base quantity. Amended: column 10 empty or 0
        // is no confirmation and the ordinary rule applies; column 9 empty
        // names the article's base unit.
        base = num(c.col10);
        udBase = c.col9.trimmed().isEmpty() ? c.baseArticulo : c.col9.trimmed();
    } else if (udBase.isEmpty()) {
        // No base unit in column 41: the line's own unit and quantity stand
        // for them.
        udBase = ud;
        base = q;
        enUnidadDeLinea = true;
    } else if (lleno(col74)) {
        // Column 74 when filled and not 0.
        base = num(col74);
    } else {
        // Amended: the base quantity is the line converted with its sign,
        // whatever the unit.
        requiereConversion = true;
    }
    if (requiereConversion) {
        if (!convertible) return rechaza("sin conversion");
        base = aBase(q);
    }
    const double equiv = c.col8.trimmed().isEmpty() ? 1.0 : num(c.col8);

    struct Pase {
        int signo;
        QString deposito;
        bool entra;
    };
    QVector<Pase> pases;
    const QString tc = c.dir == Dir::OPEntra || c.dir == Dir::OPSale ? "OP" : NombreDir(c.dir);
    switch (c.dir) {
    case Dir::RM: pases = {{-1, "0001", false}}; break;
    case Dir::IR: pases = {{1, "0001", true}}; break;
    case Dir::TR: pases = {{-1, "0001", false}, {1, "0002", true}}; break;
    case Dir::OPEntra: pases = {{1, "0001", true}}; break;
    case Dir::OPSale: pases = {{-1, "0001", false}}; break;
    }
    const auto fila = [&](int signo, const QString& dep, const QString& lote, const QString& serie, double enLinea,
                          std::optional<double> enBaseUD) {
        Fila f{tc, c.articulo, lote, serie, dep, signo * enLinea, {}, sinPar ? QString() : udBase, equiv};
        if (!sinPar && enBaseUD) f.cantidadUD = signo * *enBaseUD;
        return f;
    };

    // ---- The items of the first pass: (lot, serial, base qty, line-unit qty) ----
    struct Parte {
        QString lote, serie;
        double base, linea;
    };
    QVector<Parte> partes;
    const Pase p1 = pases[0];
    const bool hayItems = !c.items.isEmpty();
    if (!hayItems) {
        partes.push_back({{}, {}, base.value_or(0), q});
    } else if (enUnidadDeLinea || sinPar) {
        return rechaza("caso no generado");  // the generator keeps column 41 filled for lines with items
    } else if (!p1.entra) {
        // Outgoing picks, in the base unit. An item is lot, the character 255
        // and serial; with column 61 true (sizes) the item's last character
        // is cut instead. Every item of column 21 counts, the same lot named
        // twice included (amended: a lot picked at two positions is two
        // picks). Picks cover the line when they differ from its base
        // quantity by less than the rounding of column 7, half a unit of
        // its fourth decimal converted (amended); otherwise the line is
        // refused, whether they fall short or go over.
        double suma = 0;
        for (const Item& it : c.items) {
            const double b = Redondea4(num(it.cantidad));
            if (b == 0) continue;  // a quantity of 0 drops the item
            partes.push_back({FormaGuardada(it.lote, true), it.serie, b, 0});
            suma += b;
        }
        if (std::abs(suma - *base) >= 0.00005 * factor - 1e-12) return rechaza("los picks no cubren la linea");
        // Each pick is converted once into the line's unit; the last takes
        // the remainder so that the line-unit quantities add up to the line.
        if (!convertible && !enBase) return rechaza("sin conversion");
        double resto = q;
        for (int i = 0; i < partes.size(); ++i) {
            partes[i].linea = i + 1 == partes.size() ? Redondea4(resto) : aLinea(partes[i].base);
            resto -= partes[i].linea;
        }
    } else {
        // Incoming items, cut as the rules read columns 21 (L) and 22 (S).
        QStringList L, S;
        for (const Item& it : c.items) {
            if (c.listaSeries) S << it.serie;
            else L << it.lote, S << it.cantidad;
        }
        bool conS = false;
        for (const QString& x : S) conS = conS || !x.trimmed().isEmpty();
        if (!conS) S.clear();
        const auto en = [](const QStringList& l, int j) { return j <= l.size() ? l[j - 1] : QString(); };
        const auto bandera = [](const QString& t) {
            const QString x = t.trimmed().toUpper();
            return !(x == "FALSE" || x == "FALSO" || x == "0" || x == "NO" || x == "N");
        };
        const bool talles = bandera(c.col61);  // empty reads true on an incoming line
        const bool series = bandera(c.col19), lotes = bandera(c.col20);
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
        QVector<Parte> dadas;
        QVector<bool> pieza;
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
        for (int j = 1; porLotes && j <= L.size(); ++j) {
            if (en(L, j).trimmed().isEmpty()) continue;
            const QString dato = en(S, j).trimmed();
            const double cant = !dato.isEmpty() ? Redondea4(num(dato)) : lotesEnLista > 1 ? (q < 0 ? -1 : 1) : q;
            if (cant == 0) continue;  // a quantity of 0 drops the item
            dadas.push_back({FormaGuardada(en(L, j), false), {}, 0, cant});
            pieza << false;
        }
        for (int j = 1; !porLotes && (j == 1 || j <= cuenta); ++j) {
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
                    serie.clear();
                    cant = Redondea4(num(en(S, j)));
                    cae = cant == 0;
                }
            } else if (series) {
                // Series: column 22's item is the series, one piece.
                if (!en(S, j).trimmed().isEmpty()) cant = 1;
            } else if (j > 1) {
                // Later items take column 22's quantity; 0 drops the item
                // when the line asks for sizes, series or lots.
                cant = Redondea4(num(en(S, j)));
                cae = cant == 0 && (talles || series || lotes);
            }
            if (cae) continue;
            // The quantity stored: sizes, the item's; a series without a lot,
            // the item's; a lot or series of a line of several items, one;
            // otherwise the line's.
            double enL = q;
            if (talles) enL = cant;
            else if (!serie.isEmpty() && lote.isEmpty()) enL = cant;
            else if ((!lote.isEmpty() || !serie.isEmpty()) && cuenta > 1) enL = 1;
            // Amended: a serial is one piece, 1 in the base unit and that
            // piece converted to the line's unit.
            const bool esPieza = series && !serie.isEmpty();
            dadas.push_back({lote, serie, esPieza ? 1.0 : 0.0, esPieza ? 0.0 : enL});
            pieza << esPieza;
        }
        // Amended: each item's quantity is in the line's unit (the incoming
        // dialog gives one row per unit of the line); items adding up to more
        // than the line are refused, nothing stored; what the items do not
        // cover comes in without a lot (or serial), and when they cover it
        // the last takes the remainder.
        if (dadas.size() == 1 && dadas[0].lote.isEmpty() && dadas[0].serie.isEmpty()) dadas.clear();
        if (!dadas.isEmpty() && !convertible) return rechaza("sin conversion");
        double sumaBase = 0, sumaLinea = 0;
        for (int i = 0; i < dadas.size(); ++i) {
            Parte& d = dadas[i];
            if (pieza[i]) d.linea = aLinea(1);
            else d.base = aBase(d.linea);
            sumaBase += d.base, sumaLinea += d.linea;
        }
        const double total = *base;
        if (std::abs(sumaBase) > std::abs(total) + 1e-9 || std::abs(sumaLinea) > std::abs(q) + 1e-9)
            return rechaza("los items pasan la linea");
        partes = dadas;
        const double restoBase = Redondea4(total - sumaBase), restoLinea = Redondea4(q - sumaLinea);
        if (std::abs(restoBase) > 1e-9 || std::abs(restoLinea) > 1e-9) {
            partes.push_back({{}, {}, restoBase, restoLinea});
        } else if (!partes.isEmpty()) {
            // The last takes the remainder.
            double rb = total, rl = q;
            for (int i = 0; i + 1 < partes.size(); ++i) rb -= partes[i].base, rl -= partes[i].linea;
            partes.last().base = Redondea4(rb), partes.last().linea = Redondea4(rl);
        }
    }

    // ---- The rows, pass by pass; a transfer's entry mirrors its exit ----
    for (const Pase& p : pases)
        for (const Parte& x : partes)
            e.filas.push_back(fila(p.signo, p.deposito, x.lote, x.serie, x.linea, x.base));
    if (!enUnidadDeLinea && !sinPar) e.baseLinea = *base;

    // ---- A kit's inputs: per base unit of the kit, from the same base
    // quantity the kit's own row stores (amended); in the input's own base
    // unit. A transfer consumes and gives back in its destination. ----
    if (c.kit) {
        const double consumo = Redondea4(base.value_or(0) * kPorKit);
        const auto pe = [&](int signo, const QString& dep) {
            return Fila{"PE", "MIN", {}, {}, dep, signo * consumo, signo * consumo, "KG", 1};
        };
        if (c.dir == Dir::TR) e.filas << pe(1, "0002") << pe(-1, "0002");
        else if (c.dir == Dir::RM) e.filas << pe(-1, "0001");
        else if (c.dir == Dir::IR) e.filas << pe(1, "0001");
    }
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
    if (c.dir == Dir::OPEntra) l[AUX_CANTIDAD_INSUMO] = "-1";
    if (c.items.isEmpty()) return l;
    QString c21 = "|", c22 = "|";
    const bool sale = !Entrante(c.dir);
    bool con22 = false;
    for (const Item& it : c.items) {
        if (sale) c21 += it.lote + Y + it.serie + "|";
        else if (c.listaSeries) c22 += it.serie + "|", con22 = true;
        else c21 += it.lote + "|";
        if (!c.listaSeries) c22 += it.cantidad + "|";
        if (!it.cantidad.isEmpty()) con22 = true;
    }
    l[AUX_NRO_LOTE] = c21 == "|" ? QString() : c21;
    l[AUX_NRO_SERIE] = con22 ? c22 : QString();
    return l;
}

// An answerer that accepts every box and keeps its texts.
class RespondeTodo : public Respondedor {
public:
    int Responde(const QString& texto, int, const QString&) override {
        textos << texto;
        return Respuesta::Aceptar;
    }
    QStringList textos;
};

class ModeloLineaStock : public EntornoStock {
protected:
    qint64 ultimoFixture = 0;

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
                                              "IDUNIDADBASE, EQUIV_UDBASE FROM V_MV_STOCK WHERE ID > %1 ORDER BY ID")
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
             f.cantidadUD ? N(*f.cantidadUD) : QString("NULL"), f.udBase, N(f.equiv));
}
QString Texto(const QVector<Fila>& filas) {
    QStringList t;
    for (const Fila& f : filas) t << Texto(f);
    return t.join("\n      ");
}

// What a case disagrees on, or empty.
QString Compara(const Caso& c, const Esperado& e, const QVector<Fila>& guardadas, bool hayError, const QStringList& mensajes) {
    if (e.rechazo) {
        // Refused with the voucher line's message, which names its article,
        // and nothing stored.
        if (!hayError || !mensajes.join(' ').contains(c.articulo) || !guardadas.isEmpty())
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
                Igual(x.equiv, y.equiv);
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

TEST_F(ModeloLineaStock, CadaLineaGeneradaGuardaLoQueDiceElModelo) {
    const QVector<Caso> casos = Casos();
    RespondeTodo todo;
    EstableceRespondedor(&todo);
    QStringList desacuerdos;
    QSet<QString> vistos;
    int posteados = 0;
    std::optional<bool> confirmaAhora;
    for (const Caso& c : casos) {
        if (confirmaAhora != c.confirma) Configura("ConfirmaUDEquiv", c.confirma ? "SI" : "NO"), confirmaAhora = c.confirma;
        const Esperado e = Modelo(c);
        auto g = GrillaArticulos({Renglon(c)});
        ParametrosStock p = c.dir == Dir::TR ? Transferencia()
                                             : Parametros(c.dir == Dir::OPEntra || c.dir == Dir::OPSale ? "OP" : NombreDir(c.dir),
                                                          "000100000009X");
        todo.textos.clear();
        Abre();
        Postea(*g, p);
        ++posteados;
        const QVector<Fila> guardadas = Guardadas();
        QString d = Compara(c, e, guardadas, p.HayError, todo.textos);
        // The invariant, from what was stored alone: the rows of each pass add
        // up to the line's base quantity, a kit's inputs to what its kits
        // need, a transfer nets to zero per lot.
        if (d.isEmpty() && !e.rechazo && e.baseLinea) {
            QMap<QString, double> porPase, porLote;
            double insumos = 0;
            for (const Fila& f : guardadas) {
                if (f.tc == "PE") {
                    insumos += f.cantidadUD.value_or(0);
                    continue;
                }
                porPase[f.deposito] += f.cantidadUD.value_or(0);
                porLote[f.lote] += f.cantidadUD.value_or(0);
            }
            for (auto it = porPase.cbegin(); it != porPase.cend(); ++it)
                if (std::abs(std::abs(it.value()) - std::abs(*e.baseLinea)) >= 0.00005 * 10 + 1e-6)
                    d = QStringLiteral("las filas de %1 suman %2 y la linea %3").arg(it.key(), N(it.value()), N(*e.baseLinea));
            if (c.dir == Dir::TR)
                for (auto it = porLote.cbegin(); it != porLote.cend(); ++it)
                    if (!Igual(it.value(), 0)) d = QStringLiteral("la transferencia no da cero en el lote [%1]").arg(it.key());
            if (c.kit && (c.dir == Dir::RM || c.dir == Dir::IR) &&
                !Igual(std::abs(insumos), std::abs(Redondea4(*e.baseLinea * kPorKit))))
                d = QStringLiteral("los insumos suman %1 para %2 kits").arg(N(insumos), N(*e.baseLinea));
        }
        if (!d.isEmpty()) desacuerdos << QStringLiteral("%1\n    %2").arg(c.nombre, d);
        vistos.insert(c.nombre);
        Deshace();
    }
    EstableceRespondedor(&respuestas);
    EXPECT_EQ(vistos.size(), casos.size()) << "dos casos con el mismo nombre";
    std::cout << "casos posteados: " << posteados << ", desacuerdos: " << desacuerdos.size() << std::endl;
    int kits = 0, ajustes = 0;
    for (const Caso& c : casos) kits += c.kit, ajustes += !c.kit && c.nombre.contains("confirma=");
    std::cout << "  lineas con items: " << casos.size() - kits - ajustes << ", ajustes: " << ajustes << ", kits: " << kits << std::endl;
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

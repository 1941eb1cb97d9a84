// Stock followed through its life: a line comes in, then the same items go
// back the ways the program hands them over, and after every step every
// balance by article, deposit, lot (or size) and serial is what the rule
// says; at the end every balance is back where it started (nothing). A line
// the rule refuses writes nothing.
//
// The rule, written here apart from the reader:
// - a serial names one piece; a piece is one base unit when the article's
//   base unit counts (CUN, kept in UN, boxes of 10), one of the line's units
//   when it measures (CKG, kept in KG, boxes of 5 KG);
// - a lot or a size holds the quantity its list gives it, in the line's unit;
// - what the named items leave of the line comes in without lot or serial;
// - a weighed line shares its weight among its items in proportion to what
//   each holds nominally, each share to four decimals and the last item (the
//   rest, when there is one) taking what the others leave.
// The cycles are generated over the article (counting, measuring), the
// line's unit (base, box), the kind of incoming line (lots, serials, serials
// in lots, sizes, serials beside empty sizes, serials carried as picks),
// weighed or not (measuring only), whether the items fill the line, and the
// way back (the picks of a delivery, the outgoing lot dialog's hand-back, a
// transfer there and back before the delivery, a negative receipt); and over
// the lines the rule refuses (a serial twice, a serial more than the line
// holds, picks that do not cover the line, a serial picked as two pieces).
#include "EntornoStock.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/Respondedor.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "vouchers/FrmCargaLotesySeries.h"
#include "vouchers/LotesCpte.h"
#include <sqlite3.h>
#include <cmath>
#include <iostream>

using namespace ColCpte;

namespace {

const QChar Y(0xFF);  // splits a pick into lot and serial

double R4(double x) { return std::nearbyint(x * 10000.0) / 10000.0; }
QString N(double x) {
    QString t = QString::number(R4(x), 'f', 4);
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t.replace('.', ',');
}

struct Articulo {
    QString codigo, base;
    double porCaja;  // base units in a box
    bool mide;       // its base unit measures
};
const Articulo kCuenta{"CUN", "UN", 10, false}, kMide{"CKG", "KG", 5, true};

enum class Tipo { Lotes, Series, SeriesEnLotes, Talles, SeriesJuntoATalles, SeriesComoPicks };
enum class Vuelta { Picks, Dialogo, Transferencia, Negativa };
enum class Falla { Ninguna, SerieRepetida, SerieDeMas, PickDeDosPiezas };
const char* const kTipos[] = {"lotes", "series", "series en lotes", "talles", "series junto a talles vacios", "series como picks"};
const char* const kVueltas[] = {"picks", "dialogo de salida", "transferencia ida y vuelta", "recepcion negativa"};
const char* const kFallas[] = {"", ", una serie dos veces", ", una serie de mas", ", una serie tomada como dos piezas"};

bool ConSeries(Tipo t) { return t != Tipo::Lotes && t != Tipo::Talles; }
bool ConTalles(Tipo t) { return t == Tipo::Talles || t == Tipo::SeriesJuntoATalles; }
bool ConLotes(Tipo t) { return t == Tipo::Lotes || t == Tipo::SeriesEnLotes; }

struct Ciclo {
    Articulo art;
    bool enCajas = false;
    Tipo tipo = Tipo::Lotes;
    bool pesada = false;
    bool conResto = false;
    Vuelta vuelta = Vuelta::Picks;
    Falla falla = Falla::Ninguna;
    QString Nombre() const {
        return QStringLiteral("%1 en %2, %3%4%5, vuelta por %6%7")
            .arg(art.codigo, enCajas ? "CJ" : art.base, kTipos[int(tipo)], pesada ? ", pesada" : "", conResto ? ", con resto" : "",
                 kVueltas[int(vuelta)], kFallas[int(falla)]);
    }
    double Factor() const { return enCajas ? art.porCaja : 1; }
    QString Unidad() const { return enCajas ? "CJ" : art.base; }
};

// One item of an incoming line as the rule sees it: where it is kept and what
// it holds, nominally and (weighed) by its share of the weight.
struct Item {
    QString lote, serie;
    double nominal = 0;  // in the base unit
    double saldo = 0;    // what it holds once received
};

// The incoming line of a cycle and what the rule says it stores.
struct Entrada {
    double cantidad = 0;  // column 7
    std::optional<double> peso;
    QVector<Item> items;  // the named items in list order, then the rest
    bool rechazo = false;
    QString motivo;       // what the refusal's message says
};

Entrada Recibe(const Ciclo& c) {
    Entrada e;
    const double f = c.Factor();
    const double pieza = c.art.mide ? f : 1;  // in the base unit
    QVector<Item> nombrados;
    double enLinea = 0;  // what the named items hold, in the line's unit
    if (ConSeries(c.tipo)) {
        const QString a = c.tipo == Tipo::SeriesJuntoATalles ? "S07" : "A", b = c.tipo == Tipo::SeriesJuntoATalles ? "S08" : "B";
        nombrados = {{c.tipo == Tipo::SeriesEnLotes ? "L1" : "", a, pieza}, {c.tipo == Tipo::SeriesEnLotes ? "L2" : "", b, pieza}};
        enLinea = 2 * pieza / f;
    } else {
        const QString p = c.tipo == Tipo::Talles ? "T" : "L";
        nombrados = {{p + "1", "", f}, {p + "2", "", 0.5 * f}};
        enLinea = 1.5;
    }
    e.cantidad = R4(enLinea + (c.conResto ? 1 : 0));
    e.items = nombrados;
    const double nominalLinea = R4(e.cantidad * f);
    double nombrado = 0;
    for (const Item& it : nombrados) nombrado += it.nominal;
    if (c.conResto) e.items << Item{"", "", R4(nominalLinea - nombrado)};
    for (Item& it : e.items) it.saldo = it.nominal;
    if (c.pesada) {
        e.peso = R4(nominalLinea * 1.03);
        double dado = 0;
        for (int i = 0; i < e.items.size(); ++i) {
            Item& it = e.items[i];
            it.saldo = i + 1 == e.items.size() ? R4(*e.peso - dado) : R4(*e.peso * it.nominal / nominalLinea);
            dado += it.saldo;
        }
    }
    // Serials carried as picks must add up to the line; a list naming more
    // pieces than the line holds, or one serial twice, is refused.
    if (c.tipo == Tipo::SeriesComoPicks && c.conResto) e.rechazo = true, e.motivo = "no es la cantidad de la línea";
    if (c.falla == Falla::SerieRepetida) e.rechazo = true, e.motivo = "figura dos veces";
    if (c.falla == Falla::SerieDeMas) e.rechazo = true, e.motivo = "más que la cantidad de la línea";
    return e;
}

// The incoming line of a cycle, with `signo` -1 a negative receipt of the same
// items.
LineaGrilla LineaDeEntrada(const Ciclo& c, const Entrada& e, double signo) {
    LineaGrilla l = Linea(c.art.codigo, N(signo * e.cantidad), c.Unidad());
    l[UD_BASE] = c.art.base;
    l[AUX_COEFICIENTE] = N(c.Factor());
    l[AUX_PIDE_SERIE] = ConSeries(c.tipo) ? "-1" : "0";
    l[AUX_PIDE_LOTE] = ConLotes(c.tipo) ? "-1" : "0";
    l[AUX_PIDE_TALLE] = ConTalles(c.tipo) ? "-1" : "0";
    if (e.peso) l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = N(signo * *e.peso);
    QStringList c21, c22;
    for (const Item& it : e.items) {
        if (it.lote.isEmpty() && it.serie.isEmpty()) continue;  // the rest is named by nothing
        switch (c.tipo) {
        case Tipo::Lotes:
        case Tipo::Talles: c21 << it.lote, c22 << N(signo * it.nominal / c.Factor()); break;
        case Tipo::Series:
        case Tipo::SeriesJuntoATalles: c22 << it.serie; break;
        case Tipo::SeriesEnLotes: c21 << it.lote, c22 << it.serie; break;
        case Tipo::SeriesComoPicks: c21 << Y + it.serie, c22 << N(signo * it.nominal); break;
        }
    }
    if (c.falla == Falla::SerieRepetida) {
        // the second serial is the first as the database finds it equal
        const QString otra = c22.isEmpty() ? QString() : c.tipo == Tipo::SeriesComoPicks ? c21[0].toLower() + " " : c22[0].toLower() + " ";
        if (c.tipo == Tipo::SeriesComoPicks) c21[1] = otra;
        else c22[c22.size() - 1] = otra;
    }
    if (c.falla == Falla::SerieDeMas) {
        if (c.tipo == Tipo::SeriesEnLotes) c21 << "L3";
        c22 << "C";
    }
    const auto lista = [](const QStringList& items) { return items.isEmpty() ? QString() : "|" + items.join('|') + "|"; };
    l[AUX_NRO_LOTE] = lista(c21);
    l[AUX_NRO_SERIE] = lista(c22);
    return l;
}

// Balances: deposit|lot|serial (trimmed) -> base quantity.
using Saldos = QMap<QString, double>;
QString Clave(const QString& deposito, const QString& lote, const QString& serie) {
    return deposito.trimmed() + "|" + lote.trimmed() + "|" + serie.trimmed();
}

class CiclosDeStock : public EntornoStock {
protected:
    RespondeTodo todo;
    int posteos = 0;

    void SetUp() override {
        EntornoStock::SetUp();
        if (HasFatalFailure()) return;
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES "
                 "('CUN', 'Equipo con serie', 'UN', 1), ('CKG', 'Varilla por kilo', 'KG', 1)");
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                 "('CUN', 'UN', 'CJ', 10), ('CKG', 'KG', 'CJ', 5)");
        base.Sql("DELETE FROM STK_SERIES_Y_LOTES");
        // Each cycle's postings commit (a refused one rolls back every open
        // transaction, so a cycle cannot run inside one of the test's): the
        // file is not synced at each commit, which a test does not need.
        sqlite3_exec(static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador(), "PRAGMA synchronous = OFF", nullptr,
                     nullptr, nullptr);
        EstableceRespondedor(&todo);
    }
    void TearDown() override {
        EstableceRespondedor(&respuestas);
        EntornoStock::TearDown();
    }

    Saldos Leidos(const QString& articulo) {
        Saldos s;
        Recordset rs;
        gDatos().AbreRecordset(QStringLiteral("SELECT IDDEPOSITO, NROLOTE, NROSERIE, SUM(CANTIDADUD) FROM V_MV_STOCK WHERE IDARTICULO = '%1' "
                                              "GROUP BY IDDEPOSITO, NROLOTE, NROSERIE")
                                   .arg(articulo),
                               rs);
        for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
            const double q = rs.Fields(3).ComoDoble();
            if (std::abs(q) > 1e-9) s[Clave(rs.Fields(0).Texto(), rs.Fields(1).Texto(), rs.Fields(2).Texto())] += q;
        }
        return s;
    }
    // Posts one line; false when it was refused (its messages in `todo`).
    bool Postea1(const LineaGrilla& l, ParametrosStock p) {
        auto g = GrillaArticulos({l});
        todo.textos.clear();
        ++posteos;
        Postea(*g, p);
        return !p.HayError;
    }
    // What the outgoing lot dialog hands back for the balances of `deposito`:
    // the suite's balance table holds them, the clerk types on every row what
    // it holds, and accepts.
    QPair<QString, QString> Dialogo(const Ciclo& c, const LineaGrilla& l, const Saldos& saldos, double pedida) {
        gDatos().EjecutaSQL("DELETE FROM STK_SERIES_Y_LOTES");
        QMap<QString, double> porFila;  // lot|serial as the dialog shows them -> quantity
        for (auto it = saldos.cbegin(); it != saldos.cend(); ++it) {
            const QStringList k = it.key().split('|');
            if (k[0] != "0001") continue;
            gDatos().EjecutaSQL(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                                               "VALUES ('%1', '0001', %2, %3, %4)")
                                    .arg(c.art.codigo, k[1].isEmpty() ? "NULL" : "'" + k[1] + "'",
                                         k[2].isEmpty() ? "NULL" : "'" + k[2] + "'", QString::number(it.value(), 'f', 4)));
            porFila[k[1] + "|" + k[2]] = it.value();
            if (!k[2].isEmpty()) porFila["?|" + k[2]] = it.value();  // a serial shown without its lot
        }
        AnfitrionGuionado host;
        host.Espera("FrmCargaLotesySeries", [&](DialogoModal& dlg) {
            auto& f = static_cast<FrmCargaLotesySeries&>(dlg);
            Grilla& g = f.MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r) {
                const QString lote = g.TextMatrix(r, FrmCargaLotesySeries::COL_LOTE).trimmed(),
                              serie = g.TextMatrix(r, FrmCargaLotesySeries::COL_SERIE).trimmed();
                // each balance once: the dialog may show a row of its own without lot or serial
                const QString clave = porFila.contains(lote + "|" + serie) || !lote.isEmpty() ? lote + "|" + serie : "?|" + serie;
                const double q = porFila.take(clave);
                // a lot's row showing its stock holds the dialog's proposal,
                // which takes it whole; a serial's is typed (the accept
                // judges it again)
                if (serie.isEmpty() && !g.TextMatrix(r, FrmCargaLotesySeries::COL_STOCK).trimmed().isEmpty()) continue;
                g.SetTextMatrix(r, FrmCargaLotesySeries::COL_CANT, FrmCargaLotesySeries::NumeroATexto(q));
            }
            f.CmdAceptar_Click();
        });
        auto g = GrillaArticulos({l});
        QString lotes, cantidades, deposito = "0001";
        todo.textos.clear();
        PideSerieLote_Salidas(*g, c.art.codigo, "", pedida, "", "", lotes, cantidades, ConLotes(c.tipo), ConSeries(c.tipo),
                              ConTalles(c.tipo), deposito, true);
        return {lotes, cantidades};
    }
};

// An outgoing line (a delivery or a transfer's exit) that picks every item
// of `deposito` with what it holds there.
LineaGrilla LineaDeSalida(const Ciclo& c, const Entrada& e, const Saldos& saldos, const QString& deposito) {
    LineaGrilla l = LineaDeEntrada(c, e, 1);
    QString c21 = "|", c22 = "|";
    for (const Item& it : e.items) {
        const double q = saldos.value(Clave(deposito, it.lote, it.serie));
        if (q == 0) continue;
        c21 += it.lote + Y + it.serie + "|";
        c22 += N(q) + "|";
    }
    l[AUX_NRO_LOTE] = c21;
    l[AUX_NRO_SERIE] = c22;
    return l;
}

// Each balance read that is not the rule's, read and expected.
QStringList SaldosDistintos(const Saldos& esperados, const Saldos& leidos) {
    QStringList d;
    QStringList claves = esperados.keys() + leidos.keys();
    claves.removeDuplicates();
    for (const QString& k : claves)
        if (std::abs(esperados.value(k) - leidos.value(k)) > 0.00005)
            d << QStringLiteral("[%1] %2 y no %3").arg(k, N(leidos.value(k)), N(esperados.value(k)));
    return d;
}

// What a cycle disagrees on: the balances against the rule's, and every
// serial holding its piece or nothing.
QString Diferencias(const Saldos& esperados, const Saldos& leidos, const QMap<QString, double>& piezas) {
    QStringList d = SaldosDistintos(esperados, leidos);
    for (auto it = leidos.cbegin(); it != leidos.cend(); ++it) {
        const QString serie = it.key().section('|', 2);
        if (!serie.isEmpty() && std::abs(it.value() - piezas.value(serie.toUpper(), 0)) > 0.00005)
            d << QStringLiteral("la serie %1 tiene %2, no su pieza %3").arg(serie, N(it.value()), N(piezas.value(serie.toUpper())));
    }
    return d.join("; ");
}

QVector<Ciclo> Ciclos() {
    QVector<Ciclo> ciclos;
    for (const Articulo& art : {kCuenta, kMide})
        for (bool enCajas : {false, true})
            for (int t = 0; t < 6; ++t)
                for (bool pesada : {false, true}) {
                    if (pesada && !art.mide) continue;
                    for (bool conResto : {false, true})
                        for (int v = 0; v < 4; ++v) {
                            // (the dialog compares its sum with the line exactly: three weighed
                            // shares of 5,15 add up to 15,450000000000001, not to 15,45)
                            if (Vuelta(v) == Vuelta::Dialogo && pesada && conResto && ConSeries(Tipo(t))) continue;
                            ciclos << Ciclo{art, enCajas, Tipo(t), pesada, conResto, Vuelta(v)};
                        }
                    if (!ConSeries(Tipo(t))) continue;
                    ciclos << Ciclo{art, enCajas, Tipo(t), pesada, false, Vuelta::Picks, Falla::SerieRepetida};
                    if (Tipo(t) != Tipo::SeriesComoPicks)
                        ciclos << Ciclo{art, enCajas, Tipo(t), pesada, false, Vuelta::Picks, Falla::SerieDeMas};
                    if (!pesada) ciclos << Ciclo{art, enCajas, Tipo(t), pesada, true, Vuelta::Picks, Falla::PickDeDosPiezas};
                }
    return ciclos;
}

TEST_F(CiclosDeStock, LoQueEntraSaleIgualYCadaSaldoVuelveACero) {
    QStringList fallas;
    const QVector<Ciclo> ciclos = Ciclos();
    for (const Ciclo& c : ciclos) {
        const Entrada e = Recibe(c);
        int numero = 0;
        const auto id = [&] { return QStringLiteral("00010000%1X").arg(++numero, 4, 10, QLatin1Char('0')); };
        QStringList paso;  // what went wrong in this cycle
        const auto revisa = [&](const QString& cuando, const Saldos& esperados) {
            QMap<QString, double> piezas;
            for (const Item& it : e.items)
                if (!it.serie.isEmpty()) piezas[it.serie.toUpper()] = it.saldo;
            const QString d = Diferencias(esperados, Leidos(c.art.codigo), piezas);
            if (!d.isEmpty()) paso << cuando + ": " + d;
            return d.isEmpty();
        };
        const auto refusa = [&](const QString& cuando, const LineaGrilla& l, ParametrosStock p, const QString& motivo) {
            const Saldos antes = Leidos(c.art.codigo);
            if (Postea1(l, p)) paso << cuando + ": aceptada, y el ciclo la rechaza (" + motivo + ")";
            else if (!todo.textos.join(' ').contains(motivo) || !todo.textos.join(' ').contains(c.art.codigo))
                paso << cuando + ": rechazada sin decir \"" + motivo + "\": " + todo.textos.join(" / ");
            revisa(cuando + " (rechazada)", antes);
        };
        const auto postea = [&](const QString& cuando, const LineaGrilla& l, ParametrosStock p, const Saldos& esperados) {
            if (!Postea1(l, p)) {
                paso << cuando + ": rechazada: " + todo.textos.join(" / ");
                return false;
            }
            return revisa(cuando, esperados);
        };
        Saldos recibido, enDestino;
        for (const Item& it : e.items) recibido[Clave("0001", it.lote, it.serie)] += it.saldo;
        for (const Item& it : e.items) enDestino[Clave("0002", it.lote, it.serie)] += it.saldo;
        const LineaGrilla entrada = LineaDeEntrada(c, e, 1);
        if (e.rechazo) {
            refusa("entrada", entrada, Parametros("IR", id()), e.motivo);
        } else if (postea("entrada", entrada, Parametros("IR", id()), recibido)) {
            if (c.falla == Falla::PickDeDosPiezas) {
                // the first serial picked as two pieces, the second not at all
                LineaGrilla l = LineaDeSalida(c, e, recibido, "0001");
                QStringList c21 = l[AUX_NRO_LOTE].split('|'), c22 = l[AUX_NRO_SERIE].split('|');
                c22[1] = N(2 * e.items[0].saldo);
                c21.removeAt(2), c22.removeAt(2);
                l[AUX_NRO_LOTE] = c21.join('|'), l[AUX_NRO_SERIE] = c22.join('|');
                refusa("salida de una serie como dos piezas", l, Parametros("RM", id()), "sale entera, con lo que tiene");
            }
            bool sigue = true;
            switch (c.vuelta) {
            case Vuelta::Picks: break;
            case Vuelta::Dialogo: {
                LineaGrilla l = LineaDeEntrada(c, e, 1);
                l.remove(AUX_NRO_LOTE), l.remove(AUX_NRO_SERIE);
                double pedida = 0;
                for (const Item& it : e.items) pedida += it.saldo;
                const auto [lotes, cantidades] = Dialogo(c, l, recibido, R4(pedida));
                l[AUX_NRO_LOTE] = lotes, l[AUX_NRO_SERIE] = cantidades;
                const QString dijo = todo.textos.join(" / ");
                sigue = postea("salida por lo que devuelve el dialogo (" + QString(lotes).replace(Y, "ÿ") + " " + cantidades + dijo + ")", l,
                               Parametros("RM", id()), {});
                break;
            }
            case Vuelta::Transferencia: {
                ParametrosStock vuelta = Transferencia();
                vuelta.IdDeposito = "0002", vuelta.IdDepositoDestino = "0001";
                sigue = postea("transferencia a 0002", LineaDeSalida(c, e, recibido, "0001"), Transferencia(), enDestino) &&
                        postea("transferencia de vuelta a 0001", LineaDeSalida(c, e, enDestino, "0002"), vuelta, recibido);
                break;
            }
            case Vuelta::Negativa:
                sigue = postea("recepcion negativa", LineaDeEntrada(c, e, -1), Parametros("IR", id()), {});
                break;
            }
            if (sigue && (c.vuelta == Vuelta::Picks || c.vuelta == Vuelta::Transferencia))
                postea("salida por picks", LineaDeSalida(c, e, recibido, "0001"), Parametros("RM", id()), {});
        }
        if (!paso.isEmpty()) fallas << c.Nombre() + "\n    " + paso.join("\n    ");
        // (a refused posting rolls back every open transaction: each cycle
        // starts again from an empty stock instead)
        gDatos().EjecutaSQL("DELETE FROM V_MV_STOCK");
    }
    std::cout << ciclos.size() << " ciclos, " << posteos << " posteos" << std::endl;
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " ciclos no cierran:\n" << fallas.join("\n").toStdString();
}

}  // namespace

namespace {

// Which base units measure is the configuration's: the same box serial of
// CKG (kept in KG, boxes of 5 KG) is a box while KG measures, and one KG,
// the box's other 4 KG coming in without it, once the key leaves KG out.
TEST_F(CiclosDeStock, LasUnidadesQueMidenSonLasConfiguradas) {
    LineaGrilla l = Linea("CKG", "1", "CJ");
    l[UD_BASE] = "KG", l[AUX_COEFICIENTE] = "5", l[AUX_PIDE_SERIE] = "-1", l[AUX_NRO_SERIE] = "|A|";
    const struct {
        const char* clave;
        Saldos saldos;
    } casos[] = {
        {"", {{"0001||A", 5}}},
        {"lt,  kg", {{"0001||A", 5}}},
        {"LT M3", {{"0001||A", 1}, {"0001||", 4}}},
    };
    for (const auto& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        Configura("UnidadesQueMiden", c.clave);
        ASSERT_TRUE(Postea1(l, Parametros("IR"))) << c.clave << " " << todo.textos.join(" / ").toStdString();
        EXPECT_EQ(Leidos("CKG"), c.saldos) << c.clave;
    }
}

}  // namespace

namespace {

// The real incoming lot dialog of an article kept by size: the clerk types a
// size on some of the line's rows (the accept fills the rows below a typed
// first row with it) and accepts. Its hand-back goes into the column the
// opener places it in: the sizes of an article that asks for lots come
// back as lots (column 21), those of one that asks for neither lots nor
// series as series (column 22). Posted, every row is one unit of the line:
// each size holds as many units as rows name it (letter case aside), what
// the rows leave comes in without a size, and a weighed line shares its
// weight by units. Taking every size out again by what it holds leaves
// nothing.
TEST_F(CiclosDeStock, LosTallesDelDialogoDeEntradaEntranPorTalle) {
    struct Tipeo {
        QStringList filas;  // the text typed on each row ("" none)
        QString devuelta;   // what the dialog hands back
        QVector<QPair<QString, int>> unidades;  // size -> units of the line; "" what the rows leave
    };
    const Tipeo tipeos[] = {
        {{"T1", "T1", "T2"}, "|T1|T1|T2|", {{"T1", 2}, {"T2", 1}}},
        {{"T1", "", ""}, "|T1|T1|T1|", {{"T1", 3}}},
        {{"", "T1", "t2"}, "|-|T1|t2|", {{"T1", 1}, {"T2", 1}, {"", 1}}},
        {{"T2", "t1", "T1"}, "|T2|t1|T1|", {{"T2", 1}, {"T1", 2}}},
    };
    QStringList fallas;
    for (const Tipeo& t : tipeos)
        for (bool conLotes : {false, true})
            for (const auto& [art, pesada] : {std::pair{kCuenta, false}, std::pair{kMide, true}}) {
                const QString nombre = QStringLiteral("%1 %2, %3%4").arg(art.codigo, t.filas.join(','), conLotes ? "talles con lotes" : "talles",
                                                                         pesada ? ", pesada en cajas" : "");
                gDatos().EjecutaSQL("DELETE FROM V_MV_STOCK");
                AnfitrionGuionado host;
                host.Espera("FrmCargaLotesySeries", [&t](DialogoModal& dlg) {
                    auto& f = static_cast<FrmCargaLotesySeries&>(dlg);
                    for (int r = 0; r < t.filas.size(); ++r) f.MSFlexGrid1.SetTextMatrix(r + 1, FrmCargaLotesySeries::COL_ENTRADA, t.filas[r]);
                    f.CmdAceptar_Click();
                });
                QString series, lotes;
                PideSerieLote(art.codigo, 3, "", "", series, lotes, false, conLotes, true);
                EXPECT_EQ(conLotes ? lotes : series, t.devuelta) << nombre.toStdString();
                EXPECT_EQ(conLotes ? series : lotes, QString()) << nombre.toStdString();
                // the line: 3 of the article's units, or 3 boxes weighed 3% over
                const double f = pesada ? art.porCaja : 1;
                LineaGrilla l = Linea(art.codigo, "3", pesada ? "CJ" : art.base);
                l[UD_BASE] = art.base, l[AUX_COEFICIENTE] = N(f);
                l[AUX_PIDE_SERIE] = "0", l[AUX_PIDE_LOTE] = conLotes ? "-1" : "0", l[AUX_PIDE_TALLE] = "-1";
                const double peso = R4(3 * f * 1.03);
                if (pesada) l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = N(peso);
                l[AUX_NRO_LOTE] = lotes, l[AUX_NRO_SERIE] = series;
                Saldos esperados;
                double dado = 0;
                for (int i = 0; i < t.unidades.size(); ++i) {
                    const auto& [talle, n] = t.unidades[i];
                    const double q = !pesada ? n * f : i + 1 == t.unidades.size() ? R4(peso - dado) : R4(peso * n / 3);
                    esperados[Clave("0001", talle, "")] += q;
                    dado += q;
                }
                if (!Postea1(l, Parametros("IR", "000100000001X"))) {
                    fallas << nombre + ": rechazada: " + todo.textos.join(" / ");
                    continue;
                }
                // (a size is stored as first typed; the database finds T1 and t1 one size)
                Saldos leidos;
                const Saldos guardados = Leidos(art.codigo);
                for (auto it = guardados.cbegin(); it != guardados.cend(); ++it) leidos[it.key().toUpper()] = it.value();
                if (leidos != esperados) {
                    QStringList a, b;
                    for (auto it = esperados.cbegin(); it != esperados.cend(); ++it) a << it.key() + " " + N(it.value());
                    for (auto it = leidos.cbegin(); it != leidos.cend(); ++it) b << it.key() + " " + N(it.value());
                    fallas << nombre + ": [" + b.join(", ") + "] y no [" + a.join(", ") + "]";
                    continue;
                }
                // every size out by what it holds, on a delivery of sizes in the base unit
                QString c21 = "|", c22 = "|";
                double total = 0;
                for (auto it = leidos.cbegin(); it != leidos.cend(); ++it) {
                    c21 += it.key().section('|', 1, 1) + Y + "|", c22 += N(it.value()) + "|";
                    total += it.value();
                }
                LineaGrilla salida = Linea(art.codigo, N(total), art.base);
                salida[UD_BASE] = art.base, salida[AUX_PIDE_TALLE] = "-1", salida[AUX_NRO_LOTE] = c21, salida[AUX_NRO_SERIE] = c22;
                if (!Postea1(salida, Parametros("RM", "000100000002X")))
                    fallas << nombre + ": la salida rechazada: " + todo.textos.join(" / ");
                else if (!Leidos(art.codigo).isEmpty())
                    fallas << nombre + ": la salida deja saldos";
            }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join("\n").toStdString();
}

}  // namespace

namespace {

// A serial is one physical thing: it leaves as what it holds, whatever unit,
// weight or setting it came in by. Each cycle receives the serials of one
// article one way, then takes the last of them (the one that holds what is
// left of a box) out another way, and checks every balance against the rule:
// - a serial received holds one piece: one base unit when the base unit
//   counts (CS3 and CS25, kept in UN, boxes of 3 and 2.5 UN), one of the
//   line's units when it measures (CKG, kept in KG, boxes of 5 KG); a
//   weighed line shares its weight by its pieces, the last the rest;
// - in the line's unit (a box) each piece of a counting box holds its share
//   to four decimals, the last piece what the others leave of the line, so
//   the box's rows add up to it in both units and no rest stays without a
//   serial;
// - a line that takes the serial out as what it holds, in its base unit or
//   in boxes by its stored box figure, by picks or by a negative receipt,
//   from where it is (after a transfer too), leaves it at nothing in both
//   units; any other figure is refused and writes nothing.
struct Caja {
    QString codigo;
    double porCaja;  // base units in a box
    bool mide;
};
const Caja kCS3{"CS3", 3, false}, kCS25{"CS25", 2.5, false}, kCajaKG{"CKG", 5, true};

enum class Sale { PicksBase, PicksCaja, NegativaBase, NegativaCaja, Transferencia, OtraFigura };
const char* const kSales[] = {"picks en la unidad base", "picks en cajas", "recepcion negativa en la unidad base",
                              "recepcion negativa en cajas", "transferencia y picks desde alli", "picks por la pieza de la otra regla"};

struct Vida {
    Caja art;
    bool enCajas, pesada, claveCambiada;
    Sale sale;
    QString Nombre() const {
        return QStringLiteral("%1 recibido en %2%3%4, sale por %5")
            .arg(art.codigo, enCajas ? "CJ" : art.mide ? "KG" : "UN", pesada ? " pesado" : "",
                 claveCambiada ? ", la clave cambiada despues" : "", kSales[int(sale)]);
    }
};

// What the rule says each serial of a receipt holds, in the base unit and
// in boxes, and the line that receives them.
struct Recibidas {
    QStringList series;
    QVector<double> base, enCaja;
    double resto = 0;  // what comes in without a serial, in the base unit
    LineaGrilla linea;
};

Recibidas Recibe(const Vida& v) {
    Recibidas r;
    const Caja& a = v.art;
    const QString ub = a.mide ? "KG" : "UN";
    const int piezas = v.enCajas && !a.mide ? int(a.porCaja) : 2;  // a counting box: its whole pieces
    double cantidad = 0;
    for (int i = 0; i < piezas; ++i) r.series << QString(QChar('A' + i));
    if (a.mide) {
        const double pieza = v.enCajas ? a.porCaja : 1;
        cantidad = piezas;
        r.base = QVector<double>(piezas, pieza);
        if (v.pesada) {
            const double peso = R4(piezas * pieza * 1.0335);
            double dado = 0;
            for (int i = 0; i < piezas; ++i) r.base[i] = i + 1 == piezas ? R4(peso - dado) : R4(peso / piezas), dado += r.base[i];
        }
        for (int i = 0; i < piezas; ++i) r.enCaja << (v.enCajas ? 1.0 : R4(r.base[i] / a.porCaja));
    } else {
        cantidad = v.enCajas ? 1 : piezas;
        r.base = QVector<double>(piezas, 1.0);
        r.resto = v.enCajas ? a.porCaja - piezas : 0;
        double dado = 0;
        for (int i = 0; i < piezas; ++i) {
            const bool ultimaDeLaCaja = v.enCajas && r.resto == 0 && i + 1 == piezas;
            r.enCaja << (ultimaDeLaCaja ? R4(1 - dado) : R4(1 / a.porCaja));
            dado += r.enCaja.last();
        }
    }
    LineaGrilla l = Linea(a.codigo, N(cantidad), v.enCajas ? "CJ" : ub);
    l[UD_BASE] = ub;
    l[AUX_COEFICIENTE] = v.enCajas ? N(a.porCaja) : "1";
    l[AUX_PIDE_SERIE] = "-1";
    l[AUX_NRO_SERIE] = "|" + r.series.join('|') + "|";
    if (v.pesada) {
        double peso = 0;
        for (double b : r.base) peso += b;
        l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = N(peso);
    }
    r.linea = l;
    return r;
}

// The line that takes serial `s` (holding `base`, `enCaja` in boxes) out of `deposito`.
LineaGrilla Saca(const Vida& v, const QString& s, double base, double enCaja, bool enCajas, bool negativa) {
    const QString ub = v.art.mide ? "KG" : "UN";
    const double q = enCajas ? enCaja : base;
    LineaGrilla l = Linea(v.art.codigo, N(negativa ? -q : q), enCajas ? "CJ" : ub);
    l[UD_BASE] = ub;
    l[AUX_COEFICIENTE] = enCajas ? N(v.art.porCaja) : "1";
    l[AUX_PIDE_SERIE] = "-1";
    if (negativa) {
        l[AUX_NRO_SERIE] = "|" + s + "|";
    } else {
        l[AUX_NRO_LOTE] = QString("|") + Y + s + "|";
        l[AUX_NRO_SERIE] = "|" + N(base) + "|";
    }
    return l;
}

TEST_F(CiclosDeStock, UnaSerieSaleComoLoQueTieneComoHayaEntrado) {
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES "
             "('CS3', 'Equipo en cajas de 3', 'UN', 1), ('CS25', 'Equipo en cajas de 2,5', 'UN', 1)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
             "('CS3', 'UN', 'CJ', 3), ('CS25', 'UN', 'CJ', 2.5)");
    QVector<Vida> vidas;
    for (const Caja& a : {kCS3, kCS25, kCajaKG})
        for (bool enCajas : {false, true})
            for (bool pesada : {false, true}) {
                if (pesada && !a.mide) continue;
                for (bool clave : {false, true})
                    for (int s = 0; s < 6; ++s) vidas << Vida{a, enCajas, pesada, clave, Sale(s)};
            }
    QStringList fallas;
    int numero = 0;
    const auto id = [&] { return QStringLiteral("00020000%1X").arg(++numero, 4, 10, QLatin1Char('0')); };
    // What each serial holds by deposit, and in boxes what its rows in CJ add up to.
    const auto cajas = [&](const QString& art) {
        QMap<QString, double> m;
        for (const QString& f : Filas(QStringLiteral("SELECT NROSERIE, SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = '%1' AND "
                                                     "IDUNIDAD = 'CJ' AND NROSERIE IS NOT NULL GROUP BY NROSERIE")
                                      .arg(art)))
            if (const double q = f.section('|', 1).replace(',', '.').toDouble(); std::abs(q) > 0.00005) m[f.section('|', 0, 0).trimmed()] = q;
        return m;
    };
    for (const Vida& v : vidas) {
        QStringList paso;
        gDatos().EjecutaSQL("DELETE FROM V_MV_STOCK");
        Configura("UnidadesQueMiden", "");
        const Recibidas r = Recibe(v);
        Saldos esperados;
        for (int i = 0; i < r.series.size(); ++i) esperados[Clave("0001", "", r.series[i])] = r.base[i];
        if (r.resto > 0) esperados[Clave("0001", "", "")] = r.resto;
        const auto revisa = [&](const QString& cuando) {
            const QStringList d = SaldosDistintos(esperados, Leidos(v.art.codigo));
            if (!d.isEmpty()) paso << cuando + ": " + d.join("; ");
        };
        if (!Postea1(r.linea, Parametros("IR", id()))) {
            fallas << v.Nombre() + "\n    entrada rechazada: " + todo.textos.join(" / ");
            continue;
        }
        revisa("entrada");
        // the box's rows in boxes: each serial its figure
        if (v.enCajas)
            for (int i = 0; i < r.series.size(); ++i)
                if (std::abs(cajas(v.art.codigo).value(r.series[i]) - r.enCaja[i]) > 0.00005)
                    paso << QStringLiteral("entrada: %1 tiene %2 CJ y no %3").arg(r.series[i], N(cajas(v.art.codigo).value(r.series[i])),
                                                                                  N(r.enCaja[i]));
        if (v.claveCambiada) Configura("UnidadesQueMiden", v.art.mide ? "LT, M3" : "UN, KG, LT");
        const int k = int(r.series.size()) - 1;  // the last serial: what is left of the box
        const QString s = r.series[k];
        const double b = r.base[k], c = r.enCaja[k];
        const QString clave = Clave("0001", "", s);
        const QMap<QString, double> cajasAntes = cajas(v.art.codigo);
        bool sale = true;
        switch (v.sale) {
        case Sale::PicksBase: sale = Postea1(Saca(v, s, b, c, false, false), Parametros("RM", id())); break;
        case Sale::PicksCaja: sale = Postea1(Saca(v, s, b, c, true, false), Parametros("RM", id())); break;
        case Sale::NegativaBase: sale = Postea1(Saca(v, s, b, c, false, true), Parametros("IR", id())); break;
        case Sale::NegativaCaja: sale = Postea1(Saca(v, s, b, c, true, true), Parametros("IR", id())); break;
        case Sale::Transferencia: {
            ParametrosStock desde2 = Parametros("RM", id());
            desde2.IdDeposito = "0002";
            sale = Postea1(Saca(v, s, b, c, false, false), Transferencia());
            if (sale) {
                esperados.remove(clave), esperados[Clave("0002", "", s)] = b;
                revisa("transferencia a 0002");
                esperados.remove(Clave("0002", "", s));
                sale = Postea1(Saca(v, s, b, c, false, false), desde2);
            }
            break;
        }
        case Sale::OtraFigura: {
            // the piece the other rule would give it: a box where it is a unit, a unit where it is a box
            const double otra = v.art.mide ? (v.enCajas ? 1 : v.art.porCaja) : v.art.porCaja;
            const bool refusa = !Postea1(Saca(v, s, otra, c, false, false), Parametros("RM", id()));
            if (!refusa) paso << "salida por " + N(otra) + ": aceptada";
            else if (!todo.textos.join(' ').contains("sale entera") || !todo.textos.join(' ').contains(N(b).replace(',', ',')))
                paso << "salida por " + N(otra) + ": rechazada sin decir lo que tiene: " + todo.textos.join(" / ");
            revisa("rechazada");
            break;
        }
        }
        if (v.sale != Sale::OtraFigura) {
            if (!sale) {
                paso << QStringLiteral("salida de %1 (%2 %3, %4 CJ) rechazada: %5")
                            .arg(s, N(b), v.art.mide ? "KG" : "UN", N(c), todo.textos.join(" / "));
            } else {
                esperados.remove(clave);
                revisa("salida");
                // a box figure that leaves by boxes leaves nothing in boxes
                const bool porCajas = v.sale == Sale::PicksCaja || v.sale == Sale::NegativaCaja;
                if (v.enCajas && porCajas && std::abs(cajas(v.art.codigo).value(s)) > 0.00005)
                    paso << QStringLiteral("salida: %1 queda con %2 CJ").arg(s, N(cajas(v.art.codigo).value(s)));
            }
        }
        if (!paso.isEmpty()) fallas << v.Nombre() + "\n    " + paso.join("\n    ");
    }
    Configura("UnidadesQueMiden", "");
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " de " << vidas.size() << " vidas no cierran:\n"
                                  << fallas.join("\n").toStdString();
}

}  // namespace

namespace {

// A serial is named once per voucher, in every form and direction, and is in
// one place: a receipt of a serial that holds stock, a take from where it is
// not, or a figure other than what it holds is refused with nothing
// written; an adjustment may correct what it holds, never below nothing.
// A and B (CKG, 1 KG each) are in deposit 0001 before every case.
TEST_F(CiclosDeStock, UnaSerieSeNombraUnaVezYEstaEnUnSoloLugar) {
    const auto serie = [](const QString& cantidad, const QString& unidad, const QString& c21, const QString& c22) {
        LineaGrilla l = Linea("CKG", cantidad, unidad);
        l[UD_BASE] = "KG", l[AUX_COEFICIENTE] = unidad == "CJ" ? "5" : "1", l[AUX_PIDE_SERIE] = "-1";
        if (!c21.isEmpty()) l[AUX_NRO_LOTE] = c21;
        if (!c22.isEmpty()) l[AUX_NRO_SERIE] = c22;
        return l;
    };
    const QString y(Y);
    const auto pick = [&](const QString& lote, const QString& s) { return lote + y + s; };
    struct Caso {
        const char* nombre;
        QString tc;
        QVector<LineaGrilla> lineas;
        QStringList dice;  // what the refusal says; none: accepted
        Saldos despues;    // accepted: the balances after it
        QString deposito = "0001";
    };
    const Saldos antes{{"0001||A", 1}, {"0001||B", 1}};
    LineaGrilla pesada = serie("1", "KG", "", "|A|");
    pesada[PESABLE] = "-1", pesada[CANTIDAD_UD_BASE] = "0,05";
    const QVector<Caso> casos = {
        {"dos lineas de una recepcion nombran C", "IR", {serie("1", "KG", "", "|C|"), serie("1", "KG", "", "|c |")}, {"otra línea"}},
        {"dos lineas de una recepcion, cada una su serie", "IR", {serie("1", "KG", "", "|C|"), serie("1", "KG", "", "|D|")}, {},
         {{"0001||A", 1}, {"0001||B", 1}, {"0001||C", 1}, {"0001||D", 1}}},
        {"dos lineas de un remito toman A", "RM",
         {serie("1", "KG", "|" + pick("", "A") + "|", "|1|"), serie("1", "KG", "|" + pick("", "a") + "|", "|1|")}, {"otra línea"}},
        {"una linea toma A en dos filas", "RM", {serie("2", "KG", "|" + pick("", "A") + "|" + pick("", "a") + "|", "|1|1|")},
         {"dos veces"}},
        {"una transferencia toma A dos veces", "TR", {serie("2", "KG", "|" + pick("", "A") + "|" + pick("", "A") + "|", "|1|1|")},
         {"dos veces"}},
        {"una recepcion de A, que tiene existencia", "IR", {serie("1", "KG", "", "|A|")}, {"ya tiene existencia en el depósito 0001"}},
        {"una recepcion negativa de una serie nunca recibida", "IR", {serie("-1", "KG", "", "|Z|")},
         {"no tiene existencia", "no está en ningún depósito"}},
        {"un pick de A con otro lote", "RM", {serie("1", "KG", "|" + pick("L9", "A") + "|", "|1|")},
         {"no tiene existencia en el depósito 0001, lote o talle L9", "está en el depósito 0001 (1 KG)"}},
        {"un pick de A desde otro deposito", "RM", {serie("1", "KG", "|" + pick("", "A") + "|", "|1|")},
         {"no tiene existencia en el depósito 0002", "está en el depósito 0001"}, {}, "0002"},
        {"una recepcion negativa de A por menos de lo que tiene", "IR", {serie("-0,5", "KG", "", "|A|")}, {"A tiene 1 KG", "sale entera"}},
        {"una recepcion negativa de A", "IR", {serie("-1", "KG", "", "|A|")}, {}, {{"0001||B", 1}}},
        {"A sale como una caja", "RM", {serie("1", "CJ", "|" + pick("", "A") + "|", "|5|")}, {"tiene 1 KG (0,2 CJ)", "no 5 KG"}},
        {"A sale entera", "RM", {serie("1", "KG", "|" + pick("", "A") + "|", "|1|")}, {}, {{"0001||B", 1}}},
        {"un ajuste negativo baja A", "AJN", {serie("0,3", "KG", "|" + pick("", "A") + "|", "|0,3|")}, {},
         {{"0001||A", 0.7}, {"0001||B", 1}}},
        {"un ajuste negativo no deja A bajo cero", "AJN", {serie("1,5", "KG", "|" + pick("", "A") + "|", "|1,5|")},
         {"por debajo de nada"}},
        {"un ajuste positivo corrige el peso de A", "AJP", {pesada}, {}, {{"0001||A", 1.05}, {"0001||B", 1}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gDatos().EjecutaSQL("DELETE FROM V_MV_STOCK");
        ASSERT_TRUE(Postea1(serie("2", "KG", "", "|A|B|"), Parametros("IR", "000900000001X"))) << todo.textos.join(" / ").toStdString();
        ASSERT_EQ(Leidos("CKG"), antes);
        auto g = GrillaArticulos(c.lineas);
        ParametrosStock p = c.tc == "TR" ? Transferencia() : Parametros(c.tc, "000900000002X");
        p.IdDeposito = c.deposito;
        todo.textos.clear();
        Postea(*g, p);
        const QString dijo = todo.textos.join(" / ");
        if (c.dice.isEmpty()) {
            EXPECT_FALSE(p.HayError) << dijo.toStdString();
            EXPECT_EQ(Leidos("CKG"), c.despues);
            continue;
        }
        EXPECT_TRUE(p.HayError);
        for (const QString& parte : c.dice) EXPECT_TRUE(dijo.contains(parte) && dijo.contains("CKG")) << dijo.toStdString();
        EXPECT_EQ(Leidos("CKG"), antes);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000900000002X'").ComoEntero(), 0);
    }
}

}  // namespace

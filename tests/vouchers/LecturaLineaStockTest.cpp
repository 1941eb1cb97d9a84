// Reading a voucher line for the stock posting: the series that an incoming
// line carries as picks (lot and serial in column 21, quantities in column
// 22, as a voucher loaded from a delivery holds them), the reader that
// writes nothing, the equivalence a line reads once, and the lots of an
// incoming line (column 46's one lot, the default lot).
#include "EntornoStock.h"
#include "platform/Falla.h"
#include "platform/db/ConexionSQLite.h"
#include "vouchers/LineaStock.h"
#include <QRegularExpression>
#include <sqlite3.h>

using namespace ColCpte;

namespace {

const QString Y = QString(QChar(0xFF));  // joins a pick's lot and serial

class LecturaLinea : public EntornoStock {
protected:
    void SetUp() override {
        EntornoStock::SetUp();
        // SRX is kept in UN by serials; a CJ holds 10.
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, USASERIE, USALOTE) VALUES "
                 "('SRX', 'Sensor', 'UN', 10, 1, 0)");
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('SRX', 'UN', 'CJ', 10)");
    }
    // LTK is kept in KG by lots; a CJ holds 5 KG.
    void DeclaraLTK() {
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, USASERIE, USALOTE) VALUES "
                 "('LTK', 'Harina', 'KG', 10, 0, 1)");
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('LTK', 'KG', 'CJ', 5)");
    }
    // An incoming line of LTK by lots.
    static LineaGrilla Lotes(const QString& cantidad, const QString& lotes, const QString& paralela = {}) {
        LineaGrilla l = Linea("LTK", cantidad, "KG");
        l[AUX_PIDE_LOTE] = "-1";
        l[AUX_NRO_LOTE] = lotes;
        l[AUX_NRO_SERIE] = paralela;
        return l;
    }
    // Posts `linea` alone in an IR with `loteFijo`: its rows as
    // lot|serial|Cantidad|CantidadUD, in order.
    QStringList Ingresa(const LineaGrilla& linea, const QString& loteFijo) {
        static int n = 0;
        const QString id = QStringLiteral("0002%1F").arg(++n, 8, 10, QLatin1Char('0'));
        auto g = GrillaArticulos({linea});
        ParametrosStock p = Parametros("IR", id);
        p.LoteFijo = loteFijo;
        Postea(*g, p);
        EXPECT_FALSE(p.HayError) << (respuestas.Cajas().isEmpty() ? "" : respuestas.Cajas().last().texto.toStdString());
        return Filas(QStringLiteral("SELECT TRIM(COALESCE(NROLOTE, '')), TRIM(COALESCE(NROSERIE, '')), CANTIDAD, CANTIDADUD "
                                    "FROM V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE = '%1' ORDER BY SECUENCIA")
                         .arg(id));
    }
    // An incoming line of SRX with series.
    static LineaGrilla Series(const QString& cantidad, const QString& unidad, const QString& lotes, const QString& paralela) {
        LineaGrilla l = Linea("SRX", cantidad, unidad);
        l[UD_BASE] = "UN";
        l[AUX_PIDE_SERIE] = "-1";
        l[AUX_NRO_LOTE] = lotes;
        l[AUX_NRO_SERIE] = paralela;
        return l;
    }
};

// An incoming line of a serial article whose column 21 joins lots and
// serials with the character 255 carries its series as an outgoing pick
// does: column 22 holds quantities in the base unit, never serials. Each
// item names its serial and is one piece, a quantity of 0 takes nothing,
// and the pieces must be the line.
// Lists that cannot be read so refuse the line and store nothing. Series
// typed in column 22 beside an empty column 21 or plain lots (the incoming
// dialog's hand-back) stay series, digits or not.
TEST_F(LecturaLinea, SeriesQueLleganComoPicks) {
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        QStringList filas;  // lot|serial|Cantidad|CantidadUD, in order; none: refused
        const char* dice = "SRX";  // what a refusal says
        QStringList tienen = {};   // the serials that hold 1 UN in deposit 0001 before
    };
    const Caso casos[] = {
        {"una serie sin lote", Series("1", "UN", "|" + Y + "S03|", "|1|"), {"|S03|1|1"}},
        {"dos series de un lote", Series("2", "UN", "|L1" + Y + "S03|L1" + Y + "S04|", "|1|1|"), {"L1|S03|1|1", "L1|S04|1|1"}},
        {"series de una línea en cajas", Series("0,2", "CJ", "|" + Y + "S1|" + Y + "S2|", "|1|1|"), {"|S1|0,1|1", "|S2|0,1|1"}},
        {"un lote sin serie", Series("3", "UN", "|L1" + Y + "|" + Y + "S03|", "|2|1|"), {}},
        {"una serie de una línea negativa", Series("-1", "UN", "|" + Y + "S03|", "|-1|"), {"|S03|-1|-1"}, "SRX", {"S03"}},
        {"una cantidad 0 no toma la serie", Series("1", "UN", "|" + Y + "S03|" + Y + "S04|", "|1|0|"), {"|S03|1|1"}},
        {"una serie no es dos piezas", Series("2", "UN", "|" + Y + "S03|", "|2|"), {}},
        {"una pieza de -1 en una línea positiva", Series("1", "UN", "|" + Y + "S03|", "|-1|"), {}, "la serie S03 es una pieza, no -1"},
        {"la cantidad no es un número", Series("1", "UN", "|" + Y + "S03|", "|S03|"), {}},
        {"una serie dos veces", Series("2", "UN", "|" + Y + "S03|" + Y + "S03|", "|1|1|"), {}},
        {"las series no son la línea", Series("2", "UN", "|" + Y + "S03|", "|1|"), {}},
        {"las series son más que la línea", Series("1", "UN", "|" + Y + "S03|" + Y + "S04|", "|1|1|"), {}},
        {"una cantidad sin lote ni serie", Series("1", "UN", "|" + Y + "S03|", "|1|1|"), {}},
        {"sin cantidades", Series("1", "UN", "|" + Y + "S03|", ""), {}},
        {"un lote para toda la línea", [] {
             LineaGrilla l = Series("1", "UN", "|L1" + Y + "S03|", "|1|");
             l[AUX_ES_PERECEDERO] = "-1";
             return l;
         }(), {}, "un lote para toda la línea"},
        {"series digitadas sin lotes", Series("2", "UN", "", "|123|456|"), {"|123|1|1", "|456|1|1"}},
        {"series digitadas con lotes", Series("2", "UN", "|L1|L2|", "|77|78|"), {"L1|77|1|1", "L2|78|1|1"}},
        // The incoming series dialog writes "-" for a row left blank, in
        // column 22 as in column 21: it names no serial (nor lot), and the
        // piece it leaves comes in without one.
        {"una fila sin serie del diálogo", Series("3", "UN", "", "|S1|-|S3|"), {"|S1|1|1", "|S3|1|1", "||1|1"}},
        {"una fila sin serie ni lote del diálogo", Series("3", "UN", "|-|-|-|", "|S1|-|S3|"), {"|S1|1|1", "|S3|1|1", "||1|1"}},
        {"filas sin serie con su lote", Series("3", "UN", "|L1|L1|L1|", "|-|S2|-|"), {"L1||1|1", "L1|S2|1|1", "L1||1|1"}},
        // (a serial of an article kept in UN is one UN, on a line of boxes too)
        {"una fila sin serie en una línea negativa en cajas", Series("-3", "CJ", "", "|-|S2|S3|"),
         {"|S2|-0,1|-1", "|S3|-0,1|-1", "||-2,8|-28"}, "SRX", {"S2", "S3"}},
        // The dialog accepted with no row typed: a list of blank rows alone
        // names nothing, and the line posts once, whole, as one without lists.
        {"solo filas sin serie del diálogo", Series("2", "UN", "", "|-|-|"), {"||2|2"}},
        {"solo filas sin serie de una línea negativa", Series("-2", "UN", "", "|-|-|"), {"||-2|-2"}},
        {"solo filas sin serie ni lote", Series("3", "UN", "|-|-|-|", "|-|-|-|"), {"||3|3"}},
        {"solo filas vacías", Series("2", "UN", "|||", "|||"), {"||2|2"}},
        {"solo filas de blancos en cajas", Series("-0,2", "CJ", "", "| | |"), {"||-0,2|-2"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString id = QStringLiteral("0001%1X").arg(++n, 8, 10, QLatin1Char('0'));
        // each case on its own stock (a serial held does not come in again)
        base.Sql("DELETE FROM V_MV_STOCK");
        for (const QString& serie : c.tienen)
            base.Sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, IDARTICULO, NROSERIE, IDUNIDAD, "
                                    "CANTIDAD, CANTIDADUD) VALUES ('IR', '000900000001X', 1, '0001', 'SRX', '%1', 'UN', 1, 1)")
                         .arg(serie));
        // A plain line first: a refused line leaves nothing of the voucher.
        auto g = GrillaArticulos({Linea("TUE8", "1"), c.linea});
        ParametrosStock p = Parametros("IR", id);
        if (c.filas.isEmpty()) respuestas.Espera(1);
        Postea(*g, p);
        const QStringList guardadas =
            Filas(QStringLiteral("SELECT TRIM(COALESCE(NROLOTE, '')), TRIM(COALESCE(NROSERIE, '')), CANTIDAD, CANTIDADUD FROM V_MV_STOCK "
                                 "WHERE TC = 'IR' AND IDCOMPROBANTE = '%1' AND IDARTICULO = 'SRX' ORDER BY SECUENCIA")
                      .arg(id));
        if (c.filas.isEmpty()) {
            EXPECT_TRUE(p.HayError);
            EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id)).ComoEntero(), 0);
            ASSERT_FALSE(respuestas.Cajas().isEmpty());
            EXPECT_TRUE(respuestas.Cajas().last().texto.contains("SRX") && respuestas.Cajas().last().texto.contains(c.dice))
                << respuestas.Cajas().last().texto.toStdString();
        } else {
            EXPECT_FALSE(p.HayError) << (respuestas.Cajas().isEmpty() ? "" : respuestas.Cajas().last().texto.toStdString());
            EXPECT_EQ(guardadas, c.filas);
        }
    }
}

// Reading a line writes no cell; the posting's own step leaves the
// normalised cells in the caller's grid, once for each line.
TEST_F(LecturaLinea, LeerUnaLineaNoEscribeLaGrilla) {
    LineaGrilla salida = Linea("ARA10", "2", "CJ");
    salida[UD_BASE] = "UN";
    salida[UD_EQUIV] = " un";
    salida[AUX_PIDE_TALLE] = " ";
    salida[PESABLE] = "";
    salida[AUX_COEFICIENTE] = "";
    LineaGrilla entrada = salida;
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ARA10', 'UN', 'CJ', 12)");
    auto g = GrillaArticulos({salida, entrada});
    const auto celdas = [&] {
        QStringList t;
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) t << g->TextMatrix(r, c);
        return t;
    };
    const QStringList antes = celdas();
    for (int signo : {-1, 1}) {
        EntradaLinea e;
        e.signo = signo;
        e.deposito = e.depositoSalida = "0001";
        const LineaStock l = LeeLineaStock(*g, signo == -1 ? 1 : 2, e);
        EXPECT_EQ(l.coeficiente, "1");
        EXPECT_EQ(l.cantidadInsumos, 24);
    }
    EXPECT_EQ(celdas(), antes);

    // The posting: an outgoing line (RM) leaves all four cells normalised.
    ParametrosStock p = Parametros("RM");
    auto una = GrillaArticulos({salida});
    Postea(*una, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(una->TextMatrix(1, UD_EQUIV), "un  ");
    EXPECT_EQ(una->TextMatrix(1, PESABLE), "0");
    EXPECT_EQ(una->TextMatrix(1, AUX_COEFICIENTE), "1");
    EXPECT_EQ(una->TextMatrix(1, AUX_PIDE_TALLE), "0");
    // An incoming line keeps its blank column 61 (a blank size flag reads as sizes there).
    NormalizaCeldasDeLinea(*g, 2, CeldasDeLinea(*g, 2, 1));
    EXPECT_EQ(g->TextMatrix(2, AUX_PIDE_TALLE), " ");
    EXPECT_EQ(g->TextMatrix(2, UD_EQUIV), "un  ");
}

// The equivalence between a line's unit and its base unit is read once for
// the line, however many picks the line converts.
TEST_F(LecturaLinea, LaEquivalenciaSeLeeUnaVezPorLinea) {
    int lecturas = 0;
    sqlite3* db = static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador();
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned, void* n, void* st, void*) {
        const QByteArray sql = QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(st))).toUpper();
        if (sql.startsWith("SELECT") && sql.contains("S_TA_EQUIV")) ++*static_cast<int*>(n);
        return 0;
    }, &lecturas);
    // 0.3 CJ taken as three picks of 1 UN: each pick and the line converted.
    LineaGrilla l = Linea("SRX", "0,3", "CJ");
    l[UD_BASE] = "UN";
    l[AUX_NRO_LOTE] = "|L1" + Y + "|L2" + Y + "|L3" + Y + "|";
    l[AUX_NRO_SERIE] = "|1|1|1|";
    auto g = GrillaArticulos({l});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    ASSERT_FALSE(p.HayError) << (respuestas.Cajas().isEmpty() ? "" : respuestas.Cajas().last().texto.toStdString());
    EXPECT_EQ(Movimientos("RM", "TRIM(NROLOTE), CANTIDAD, CANTIDADUD"), QStringList({"L1|-0,1|-1", "L2|-0,1|-1", "L3|-0,1|-1"}));
    EXPECT_EQ(lecturas, 1);
}

// The lots of an incoming line of LTK (kept in KG by lots; a CJ holds 5 KG):
// - column 46 gives the line one lot, the one its column 21 names, as a
//   list of one lot (an item's serial part names none) or as a plain text;
//   it names no one lot when it lists several, and the line is refused;
// - a line whose only lot is that one, or the default lot (`LoteFijo`),
//   is not cut by its lists: it keeps its quantities, its weight included;
// - what a line's lots leave comes in by the default lot, as every item
//   without a lot does.
TEST_F(LecturaLinea, LotesDeUnaLineaEntrante) {
    DeclaraLTK();
    struct Caso {
        const char* nombre;
        QString cantidad, unidad;
        QString col46, col21, col22, col74;  // col74 given: the line is weighed
        QString loteFijo;
        QStringList filas;  // lot|Cantidad|CantidadUD, in order; none: refused
        bool series = false;  // SRX, by serials (column 22), in place of LTK
        const char* nombra = "L1, L2";  // what a refusal names
        QString col76 = "-1";  // with column 74 given: "0", a base quantity typed, not weighed
        bool talles = false;   // column 61: sizes, their quantities in column 22
    };
    const QString auto2 = QString("2").rightJustified(25, ' ');
    const QString filas40 = "|" + QStringList(39, "L1").join('|') + "|L2|";  // the incoming dialog's 40 rows
    const Caso casos[] = {
        {"col46, una lista de un lote", "2", "KG", "-1", "|L1|", "", "", "", {"L1|2|2"}},
        {"col46, una lista de un lote con el LoteFijo", "2", "KG", "-1", "|L1|", "", "", "LF", {"L1|2|2"}},
        {"col46, un lote y una serie vacía", "-2", "CJ", "-1", "|L1" + Y + "|", "", "", "", {"L1|-2|-10"}},
        {"col46, un texto sin lista", "2", "CJ", "-1", "L1", "", "", "", {"L1|2|10"}},
        {"col46, el mismo lote dos veces", "2", "KG", "-1", "|L1|l1|", "|1|1|", "", "", {"L1|2|2"}},
        {"col46, una lista en blanco toma el LoteFijo", "2", "KG", "-1", "| |", "", "", "LF", {"LF|2|2"}},
        {"col46, un lote de una línea pesada", "3", "KG", "-1", "|L1|", "", "3,35", "", {"L1|3|3,35"}},
        {"col46, las series de un lote", "2", "UN", "-1", "|L1|", "|S1|S2|", "", "", {"L1|1|1", "L1|1|1"}, true},
        // with no serial typed the line comes in whole by its lot, its weight too
        {"col46, una línea pesada de series sin series", "3", "UN", "-1", "|L1|", "", "3,35", "", {"L1|3|3,35"}, true},
        // a blank column 46 reads as "0": the lots are cut as on any line
        {"col46 en blanco, varios lotes", "3", "KG", "", "|L1|L2|", "", "", "", {"L1|1|1", "L2|1|1", "|1|1"}},
        {"col46 en blanco, varios lotes en cajas con el LoteFijo", "-3", "CJ", " ", "|L1|L2|", "", "", "LF", {"L1|-1|-5", "L2|-1|-5", "LF|-1|-5"}},
        {"col46, varios lotes", "2", "KG", "-1", "|L1|L2|", "", "", "", {}},
        {"col46, varios lotes de una línea negativa", "-2", "KG", "-1", "|L1" + Y + "|L2|", "", "", "LF", {}},
        // An automatic lot is another lot than a typed one of the same digits.
        {"col46, un lote tipeado y uno automático", "2", "KG", "-1", "|2|" + auto2 + "|", "|1|1|", "", "", {}, false, "2, 2 (automático)"},
        {"col46, un lote automático dos veces", "2", "KG", "-1", "|" + auto2 + "|" + auto2 + "|", "|1|1|", "", "", {"2|2|2"}},
        {"LoteFijo en una línea pesada", "3", "KG", "0", "", "", "3,35", "LF", {"LF|3|3,35"}},
        {"LoteFijo en una línea pesada en cajas", "3", "CJ", "0", "", "", "15,35", "LF", {"LF|3|15,35"}},
        {"LoteFijo en una línea pesada negativa", "-3", "KG", "0", "", "", "-3,35", "LF", {"LF|-3|-3,35"}},
        {"LoteFijo en una línea sin pesar", "3", "CJ", "0", "", "", "", "LF", {"LF|3|15"}},
        {"lo que dejan los lotes de una línea negativa", "-3", "KG", "0", "|L1|L2|", "", "", "LF", {"L1|-1|-1", "L2|-1|-1", "LF|-1|-1"}},
        {"lo que dejan en cajas", "-3", "CJ", "0", "|L1|L2|", "", "", "LF", {"L1|-1|-5", "L2|-1|-5", "LF|-1|-5"}},
        {"lo que deja un lote con su cantidad", "3", "KG", "0", "|L1|", "|1|", "", "LF", {"L1|1|1", "LF|2|2"}},
        {"lo que dejan sin LoteFijo", "-3", "KG", "0", "|L1|L2|", "", "", "", {"L1|-1|-1", "L2|-1|-1", "|-1|-1"}},
        // One lot named, nothing beside it: the line comes in whole by it, its weight too.
        {"un lote en una línea pesada", "3", "KG", "0", "|L1|", "", "3,35", "", {"L1|3|3,35"}},
        {"un lote en una línea pesada con el LoteFijo", "3", "CJ", "0", "|L1|", "", "15,35", "LF", {"L1|3|15,35"}},
        {"un lote en una línea pesada negativa", "-3", "KG", "0", "|L1|", "", "-3,35", "LF", {"L1|-3|-3,35"}},
        // One lot named several times (the incoming dialog fills every unit's
        // row with the lot typed on the first) is one lot named: the line
        // comes in whole by it, its weight too.
        {"un lote tres veces en una línea pesada", "3", "KG", "0", "|L1|L1|L1|", "", "3,35", "", {"L1|3|3,35"}},
        {"un lote tres veces en una línea pesada en cajas", "3", "CJ", "0", "|L1|L1|L1|", "", "15,35", "LF", {"L1|3|15,35"}},
        {"un lote tres veces en una línea pesada negativa", "-3", "KG", "0", "|L1|l1|L1|", "", "-3,35", "", {"L1|-3|-3,35"}},
        {"un lote dos veces en una línea sin pesar", "3", "CJ", "0", "|L1|L1|", "", "", "", {"L1|3|15"}},
        {"un lote tres veces con su cantidad base tipeada", "3", "CJ", "0", "|L1|L1|L1|", "", "15,5", "", {"L1|3|15,5"}, false, "", "0"},
        // a text beside the one lot of a line of lots is a serial: the line comes in whole
        {"un lote con una serie escrita", "3", "KG", "0", "|L1|", "|S01|", "", "", {"L1|3|3"}},
        // Several lots of a weighed line share its weight by their units: the
        // rows that name one lot are summed first, each lot's share is
        // rounded once to four decimals, the last lot taking what is left.
        {"varios lotes en una línea pesada", "3", "KG", "0", "|L1|L1|L2|", "", "3,35", "", {"L1|2|2,2333", "L2|1|1,1167"}},
        {"varios lotes en una línea pesada en cajas", "3", "CJ", "0", "|L1|L1|L2|", "", "15,35", "", {"L1|2|10,2333", "L2|1|5,1167"}},
        {"un lote nombrado otra vez tras otro en una línea pesada", "3", "KG", "0", "|L1|L2|l1|", "", "3,35", "", {"L1|2|2,2333", "L2|1|1,1167"}},
        // 39 rows of L1 and one of L2: 41.003 x 39 / 40 is 39.977925 (per
        // row, 39 x 1.0251 would give L1 39.9789)
        {"39 filas de un lote y una de otro en una línea pesada", "40", "KG", "0", filas40, "", "41,003", "", {"L1|39|39,9779", "L2|1|1,0251"}},
        {"39 filas de un lote y una de otro en una línea pesada negativa en cajas", "-40", "CJ", "0", filas40, "", "-201,003", "LF",
         {"L1|-39|-195,9779", "L2|-1|-5,0251"}},
        {"varios lotes y lo que dejan en una línea pesada negativa", "-3", "KG", "0", "|L1|L2|", "", "-3,35", "LF",
         {"L1|-1|-1,1167", "L2|-1|-1,1167", "LF|-1|-1,1166"}},
        {"lotes con sus cantidades en una línea pesada", "3", "KG", "0", "|L1|L2|", "|2|1|", "3,35", "", {"L1|2|2,2333", "L2|1|1,1167"}},
        {"un lote con su cantidad en una línea pesada en cajas", "-3", "CJ", "0", "|L1|", "|-1|", "-15,35", "LF", {"L1|-1|-5,1167", "LF|-2|-10,2333"}},
        // A blank item takes nothing: the lots take the line as if it were not there.
        {"un blanco antes del lote", "3", "KG", "0", "| |L1|", "", "", "", {"L1|3|3"}},
        {"un blanco antes del lote con el LoteFijo", "3", "CJ", "0", "| |L1|", "", "", "LF", {"L1|3|15"}},
        {"un blanco antes del lote de una línea pesada", "-3", "KG", "0", "| |L1|", "", "-3,35", "LF", {"L1|-3|-3,35"}},
        {"un blanco entre dos lotes con el LoteFijo", "2", "KG", "0", "|L1| |L2|", "", "", "LF", {"L1|1|1", "L2|1|1"}},
        // the incoming dialog writes "-" for a row left blank: a blank item
        {"filas en blanco del diálogo", "3", "KG", "0", "|-|L2|-|", "", "3,35", "", {"L2|3|3,35"}},
        {"filas en blanco del diálogo entre dos lotes", "-3", "CJ", "0", "|L1|-|L2|", "", "", "LF", {"L1|-1|-5", "L2|-1|-5", "LF|-1|-5"}},
        // Blank rows alone name nothing: the line comes in once, whole, by the
        // default lot or none, its weight too, as a line without lists.
        {"solo filas en blanco del diálogo en una línea pesada", "3", "KG", "0", "|-|-|-|", "", "3,35", "", {"|3|3,35"}},
        {"solo filas vacías con el LoteFijo", "-2", "CJ", "0", "|||", "", "", "LF", {"LF|-2|-10"}},
        {"solo filas sin serie en una línea pesada de series", "2", "UN", "0", "", "|-|-|", "2,35", "LF", {"LF|2|2,35"}, true},
        {"solo filas sin talle", "2", "CJ", "0", "|-|-|", "|-|-|", "10,35", "", {"|2|10,35"}, false, "", "-1", true},
        {"solo filas de blancos sin talle con el LoteFijo", "-2", "KG", "0", "| | |", "| | |", "", "LF", {"LF|-2|-2"}, false, "", "-1", true},
        // A line of lots marked weighed with no weight typed (column 74 at
        // 0): each lot stores its nominal quantity.
        {"varios lotes en una línea pesada sin peso", "3", "KG", "0", "|L1|L1|L2|", "", "0", "", {"L1|1|1", "L1|1|1", "L2|1|1"}},
        {"varios lotes en una línea pesada en cajas sin peso", "-3", "CJ", "0", "|L1|L2|", "|-2|-1|", "0", "", {"L1|-2|-10", "L2|-1|-5"}},
        // A weighed line of sizes shares its weight by units as one of lots.
        {"talles de una línea pesada", "3", "KG", "0", "|S|M|", "|2|1|", "3,35", "", {"S|2|2,2333", "M|1|1,1167"}, false, "", "-1", true},
        {"talles de una línea pesada en cajas", "3", "CJ", "0", "|S|M|", "|2|1|", "15,35", "", {"S|2|10,2333", "M|1|5,1167"}, false, "", "-1", true},
        {"talles de una línea pesada negativa y lo que dejan", "-3", "KG", "0", "|S|M|", "|-1|-1|", "-3,35", "LF",
         {"S|-1|-1,1167", "M|-1|-1,1167", "LF|-1|-1,1166"}, false, "", "-1", true},
        {"talles de una línea pesada sin peso", "3", "CJ", "0", "|S|M|", "|2|1|", "0", "", {"S|2|10", "M|1|5"}, false, "", "-1", true},
        // Every size listed is taken, in order: one named on two rows, or a
        // blank row, passes over none after it.
        {"un talle en dos filas y otro", "3", "KG", "0", "|S|S|M|", "|1|1|1|", "", "", {"S|1|1", "S|1|1", "M|1|1"}, false, "", "-1", true},
        {"un talle en dos filas y otro en una línea pesada", "-3", "CJ", "0", "|S|M|s|", "|-1|-1|-1|", "-15,35", "",
         {"S|-2|-10,2333", "M|-1|-5,1167"}, false, "", "-1", true},
        {"una fila en blanco entre talles", "2", "KG", "0", "|S|-|M|", "|1|-|1|", "", "LF", {"S|1|1", "M|1|1"}, false, "", "-1", true},
        // Sizes without quantities, as the incoming dialog hands them back:
        // each row is one unit of the line, the rows of one size together;
        // one size alone takes the whole line, its weight too; what the rows
        // leave comes in by the default lot.
        {"talles del diálogo", "3", "KG", "0", "|S|M|s|", "", "", "", {"S|2|2", "M|1|1"}, false, "", "-1", true},
        {"talles del diálogo en cajas pesada", "3", "CJ", "0", "|M|S|M|", "", "15,35", "", {"M|2|10,2333", "S|1|5,1167"}, false, "", "-1", true},
        {"talles del diálogo con una fila en blanco negativa", "-3", "CJ", "0", "|-|S|M|", "", "", "LF", {"S|-1|-5", "M|-1|-5", "LF|-1|-5"},
         false, "", "-1", true},
        {"un talle en todas las filas del diálogo pesada", "3", "KG", "0", "|S|S|S|", "", "3,35", "LF", {"S|3|3,35"}, false, "", "-1", true},
        {"un talle en una fila de tres", "3", "CJ", "0", "|-|S|-|", "", "", "", {"S|3|15"}, false, "", "-1", true},
        // Beside quantities, a size without its own is refused, naming it.
        {"un talle sin cantidad junto a uno con ella", "3", "KG", "0", "|S|M|", "|2|", "", "", {}, false, "M", "-1", true},
        {"talles sin cantidad entre talles con ella", "3", "CJ", "0", "|S|M|L|XL|", "|1|-||1|", "", "LF", {}, false, "M, L", "-1", true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString id = QStringLiteral("0001%1L").arg(++n, 8, 10, QLatin1Char('0'));
        const QString articulo = c.series ? "SRX" : "LTK";
        LineaGrilla l = c.series ? Series(c.cantidad, c.unidad, c.col21, c.col22) : Linea(articulo, c.cantidad, c.unidad);
        if (!c.series) l[UD_BASE] = "KG", l[AUX_PIDE_LOTE] = "-1", l[AUX_NRO_LOTE] = c.col21, l[AUX_NRO_SERIE] = c.col22;
        if (c.talles) l[AUX_PIDE_TALLE] = "-1";
        l[AUX_ES_PERECEDERO] = c.col46;
        if (!c.col74.isEmpty()) l[PESABLE] = c.col76, l[CANTIDAD_UD_BASE] = c.col74;
        // A plain line first: a refused line leaves nothing of the voucher.
        auto g = GrillaArticulos({Linea("TUE8", "1"), l});
        ParametrosStock p = Parametros("IR", id);
        p.LoteFijo = c.loteFijo;
        if (c.filas.isEmpty()) respuestas.Espera(1);
        Postea(*g, p);
        if (c.filas.isEmpty()) {
            EXPECT_TRUE(p.HayError);
            EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id)).ComoEntero(), 0);
            const QString texto = respuestas.Cajas().isEmpty() ? QString() : respuestas.Cajas().last().texto;
            EXPECT_TRUE(texto.contains("LTK") && texto.contains("línea 2") && texto.contains(c.nombra)) << texto.toStdString();
        } else {
            EXPECT_FALSE(p.HayError) << (respuestas.Cajas().isEmpty() ? "" : respuestas.Cajas().last().texto.toStdString());
            EXPECT_EQ(Filas(QStringLiteral("SELECT TRIM(COALESCE(NROLOTE, '')), CANTIDAD, CANTIDADUD FROM V_MV_STOCK WHERE TC = 'IR' "
                                           "AND IDCOMPROBANTE = '%1' AND IDARTICULO = '%2' ORDER BY SECUENCIA")
                              .arg(id, articulo)),
                      c.filas);
        }
    }
}

// A line of lots whose column 21 names no lot (empty, or blank items) and
// whose column 22 holds numbers: a line of lots has no serials, and a
// number there is the quantity of the lot beside it; with no lot, whose it
// is (the default lot's or nothing's) cannot be said. The line is refused,
// nothing of the voucher stored, and the message names the line and the
// article. Column 22 beside a lot stays that lot's quantity.
TEST_F(LecturaLinea, UnaCantidadSinLoteRechazaLaLinea) {
    DeclaraLTK();
    struct Caso {
        QString cantidad, col21, col22, loteFijo;
        QString col20 = "-1";  // "0": the line asks for no lots either
    };
    const Caso casos[] = {
        {"3", "", "|1|2|", "LF"}, {"3", "", "|1|2|", ""}, {"-3", "", "|-3|", "LF"}, {"3", "| | |", "|1|2|", "LF"}, {"3", "", "|3|", ""},
        {"3", "", "|1|2|", "LF", "0"}, {"-3", "", "|1|2|", "", "0"}, {"3", "| |", "|3|", "", "0"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.col21 + " " + c.col22 + " " + c.loteFijo + " col20 " + c.col20).toStdString());
        const QString id = QStringLiteral("0001%1Q").arg(++n, 8, 10, QLatin1Char('0'));
        LineaGrilla l = Lotes(c.cantidad, c.col21, c.col22);
        l[AUX_PIDE_LOTE] = c.col20;
        auto g = GrillaArticulos({Linea("TUE8", "1"), l});
        ParametrosStock p = Parametros("IR", id);
        p.LoteFijo = c.loteFijo;
        respuestas.Espera(1);
        Postea(*g, p);
        EXPECT_TRUE(p.HayError);
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id)).ComoEntero(), 0);
        const QString texto = respuestas.Cajas().isEmpty() ? QString() : respuestas.Cajas().last().texto;
        EXPECT_TRUE(texto.contains("LTK") && texto.contains("línea 2") && texto.contains("lote")) << texto.toStdString();
    }
    EXPECT_EQ(Ingresa(Lotes("3", "|L1|", "|1|"), "LF"), QStringList({"L1||1|1", "LF||2|2"}));
}

// Whether a line is cut by its items is decided by what its lists hold,
// never by the default lot:
// - a lot the lists name is cut as any other lot is, even when it is the
//   default lot (the rows are those of the same line naming LX, with LX
//   read as LF);
// - a serial beside the default lot keeps its serial;
// - a list whose first item is blank is still cut by its lots, the blank
//   item taking nothing and what the lots leave the default lot, and the
//   rows add up to the line;
// - column 46's line on a production order with requisitions: a negative
//   line moves nothing.
TEST_F(LecturaLinea, LasListasDecidenSiLaLineaSeCortaPorItems) {
    DeclaraLTK();
    const auto comoLF = [](QStringList filas) { return filas.replaceInStrings(QRegularExpression("^LX\\|"), "LF|"); };
    {
        SCOPED_TRACE("un lote nombrado en una línea pesada");
        const auto linea = [](const QString& lote) {
            LineaGrilla l = Lotes("3", "|" + lote + "|");
            l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = "3,35";
            return l;
        };
        EXPECT_EQ(Ingresa(linea("LF"), "LF"), comoLF(Ingresa(linea("LX"), "LF")));
    }
    {
        SCOPED_TRACE("un lote nombrado junto a una serie vacía");
        const auto linea = [](const QString& lote) { return Series("2", "UN", "", "|" + lote + Y + "|"); };
        EXPECT_EQ(Ingresa(linea("LF"), "LF"), comoLF(Ingresa(linea("LX"), "LF")));
    }
    EXPECT_EQ(Ingresa(Series("1", "UN", "", "|S1|"), "LF"), QStringList({"LF|S1|1|1"}));
    {
        // its first item, blank, takes nothing: what L1 and L2 leave takes the default lot
        QStringList filas = Ingresa(Lotes("3", "| |L1|L2|"), "LF");
        filas.sort();
        EXPECT_EQ(filas, QStringList({"L1||1|1", "L2||1|1", "LF||1|1"}));
    }
    LineaGrilla unLote = Lotes("-2", "|L1|");
    unLote[AUX_ES_PERECEDERO] = "-1";
    auto g = GrillaArticulos({unLote});
    for (bool corta : {true, false}) {
        EntradaLinea e;
        e.signo = 1;
        e.deposito = "0001";
        e.cortaEnNegativo = corta;
        const LineaStock l = LeeLineaStock(*g, 1, e);
        EXPECT_EQ(l.saltaSecuencia, corta);
        ASSERT_EQ(l.items.size(), corta ? 0 : 1);
        if (!corta) {
            EXPECT_EQ(l.items[0].lote.trimmed() + " " + QString::number(l.items[0].cantidad), "L1 -2");
        }
    }
}

// A production order with requisitions stops a line at its first negative
// item: the line posts what the items before it take, which may fall short
// of the line or be all of it, never more (the same refusal as a line whose
// items go over it, the sum told as the rows would store it). On a weighed
// line each lot posted stores its share of the weight, as every row of a
// weighed line does; the last takes what is left only when the lots are
// the whole line.
TEST_F(LecturaLinea, UnaLineaCortadaNoPasaLaLinea) {
    DeclaraLTK();
    const auto pesada = [](LineaGrilla l, const QString& peso) {
        l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = peso;
        return l;
    };
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        QStringList items;  // lot|Cantidad|CantidadUD; none: refused, saying `dice`
        QString dice = "(4 KG) es más que la cantidad de la línea (3 KG)";
    };
    const Caso casos[] = {
        {"lotes que pasan la línea", Lotes("3", "|P1|P2|P3|", "|2|2|-1|"), {}},
        {"lotes que pasan la línea por un decimal", Lotes("3", "|P1|P2|P3|", "|2|1,0001|-1|"), {},
         "(3,0001 KG) es más que la cantidad de la línea (3 KG)"},
        {"lotes que son la línea", Lotes("3", "|P1|P2|P3|", "|2|1|-1|"), {"P1|2|2", "P2|1|1"}},
        {"lotes que no llegan a la línea", Lotes("3", "|P1|P2|P3|", "|1|1|-1|"), {"P1|1|1", "P2|1|1"}},
        {"lotes que son la línea pesada", pesada(Lotes("3", "|P1|P2|P3|", "|2|1|-1|"), "3,35"), {"P1|2|2,2333", "P2|1|1,1167"}},
        {"lotes que no llegan a la línea pesada", pesada(Lotes("3", "|P1|P2|P3|", "|1|1|-1|"), "3,35"), {"P1|1|1,1167", "P2|1|1,1167"}},
        {"lotes de una línea pesada en cajas", [&] {
             LineaGrilla l = pesada(Lotes("3", "|P1|P2|P1|P3|", "|1|1|1|-1|"), "15,35");
             l[UD] = "CJ";
             return l;
         }(), {"P1|2|10,2333", "P2|1|5,1167"}},
        {"un lote negativo primero en una línea pesada", pesada(Lotes("3", "|P1|P2|", "|-1|3|"), "3,35"), {}, ""},
        {"series que pasan la línea", Series("3", "UN", "|A" + Y + "S1|A" + Y + "S2|A" + Y + "S3|A" + Y + "S4|A" + Y + "S5|",
                                             "|1|1|1|1|-1|"),
         {}, "(4 UN) es más que la cantidad de la línea (3 UN)"},
        {"series que son la línea", Series("3", "UN", "|A" + Y + "S1|A" + Y + "S2|A" + Y + "S3|A" + Y + "S4|", "|1|1|1|-1|"),
         {"A|1|1", "A|1|1", "A|1|1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = GrillaArticulos({c.linea});
        EntradaLinea e;
        e.signo = 1;
        e.deposito = "0001";
        e.cortaEnNegativo = true;
        if (c.items.isEmpty() && !c.dice.isEmpty()) {
            try {
                LeeLineaStock(*g, 1, e);
                ADD_FAILURE() << "la línea se leyó";
            } catch (const Falla& f) {
                EXPECT_TRUE(f.Descripcion.contains(c.dice)) << f.Descripcion.toStdString();
            }
            continue;
        }
        const LineaStock l = LeeLineaStock(*g, 1, e);
        EXPECT_TRUE(l.saltaSecuencia);
        QStringList items;
        for (const ItemLinea& it : l.items)
            items << it.lote.trimmed() + "|" + Valor(it.cantidad).Texto() + "|" + Valor(it.cantidadBase).Texto();
        EXPECT_EQ(items, c.items);
    }
}

// Every step of a line reads the line's one list of items, in which a
// blank row ("-", with blanks around it or not) names nothing and a column
// of blank rows alone is an empty column:
// - blank rows in column 22 beside named lots: each lot one unit, what they
//   leave without a lot, a weight shared by units;
// - a serial is one of the line's units (one box on a line of boxes), and a
//   weighed line of serials shares its weight by them, with lots or not;
// - a serial beside an empty size is one unit without a size, in its place;
// - an outgoing weighed line of sizes stores each pick as it is picked.
// Rows: lot|serial|Cantidad|CantidadUD.
TEST_F(LecturaLinea, CadaPasoLeeLaListaDeItemsDeLaLinea) {
    DeclaraLTK();
    // SKG is kept in KG by serials; a CJ holds 5 KG.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, USASERIE, USALOTE) VALUES ('SKG', 'Queso', 'KG', 10, 1, 0)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('SKG', 'KG', 'CJ', 5)");
    const auto pesada = [](LineaGrilla l, const QString& peso) {
        l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = peso;
        return l;
    };
    const auto skg = [](const QString& cantidad, const QString& unidad, const QString& col21, const QString& col22) {
        LineaGrilla l = Linea("SKG", cantidad, unidad);
        l[UD_BASE] = "KG", l[AUX_PIDE_SERIE] = "-1", l[AUX_PIDE_LOTE] = "0";
        l[AUX_NRO_LOTE] = col21, l[AUX_NRO_SERIE] = col22;
        return l;
    };
    const auto talles = [](LineaGrilla l) {
        l[AUX_PIDE_TALLE] = "-1";
        return l;
    };
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        QStringList filas;
        int signo = 1;
    };
    const Caso casos[] = {
        {"lotes junto a filas en blanco", Lotes("3", "|L1|L2|", "|-|-|"), {"L1||1|1", "L2||1|1", "||1|1"}},
        {"lotes junto a filas vacías", Lotes("3", "|L1|L2|", "||"), {"L1||1|1", "L2||1|1", "||1|1"}},
        {"lotes junto a guiones entre blancos", Lotes("3", "|L1|L2|", "| - | - |"), {"L1||1|1", "L2||1|1", "||1|1"}},
        {"lotes pesados junto a filas en blanco", pesada(Lotes("3", "|L1|L2|L3|", "|-|-|-|"), "3,35"),
         {"L1||1|1,1167", "L2||1|1,1167", "L3||1|1,1166"}},
        {"series pesadas", pesada(skg("3", "KG", "", "|A|B|C|"), "3,35"), {"|A|1|1,1167", "|B|1|1,1167", "|C|1|1,1166"}},
        {"series pesadas en cajas", pesada(skg("2", "CJ", "", "|A|B|"), "10,3"), {"|A|1|5,15", "|B|1|5,15"}},
        {"series en cajas", skg("2", "CJ", "", "|A|B|"), {"|A|1|5", "|B|1|5"}},
        {"una serie de una línea en cajas", skg("2", "CJ", "", "|A|"), {"|A|1|5", "||1|5"}},
        {"series con lotes pesadas", pesada(skg("3", "KG", "|L1|L2|L3|", "|A|B|C|"), "3,35"),
         {"L1|A|1|1,1167", "L2|B|1|1,1167", "L3|C|1|1,1166"}},
        {"una serie junto a un talle vacío", talles(Series("2", "UN", "||T1|", "|S07|1|")), {"|S07|1|1", "T1||1|1"}},
        {"dos series junto a talles vacíos", talles(Series("3", "UN", "||T1||", "|S07|1|S08|")), {"|S07|1|1", "T1||1|1", "|S08|1|1"}},
        {"series sin talles", talles(Series("2", "UN", "|-|-|", "|S07|S08|")), {"|S07|1|1", "|S08|1|1"}},
        // (an outgoing weighed line's picks add up to its weight)
        {"talles pesados que salen", pesada(talles(Lotes("3", "|T1" + Y + "|T2" + Y + "|", "|2,2333|1,1167|")), "3,35"),
         {"T1||2|2,2333", "T2||1|1,1167"}, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = GrillaArticulos({c.linea});
        EntradaLinea e;
        e.signo = c.signo;
        e.deposito = e.depositoSalida = "0001";
        QStringList filas;
        try {
            for (const ItemLinea& it : LeeLineaStock(*g, 1, e).items)
                filas << it.lote.trimmed() + "|" + it.serie.trimmed() + "|" + Valor(it.cantidad).Texto() + "|" + Valor(it.cantidadBase).Texto();
        } catch (const Falla& f) {
            ADD_FAILURE() << f.Descripcion.toStdString();
        }
        EXPECT_EQ(filas, c.filas);
    }
}

// A line of sizes whose column 22 gives quantities while its column 21
// names no size is refused, naming the line, before anything of the
// voucher is written: in either direction, whatever the blanks look like.
// A quantity is never read as a serial, and no part of the line is moved.
TEST_F(LecturaLinea, CantidadesSinTalleRechazanLaLinea) {
    DeclaraLTK();
    struct Caso {
        const char* tc;
        QString col21, col22;
    };
    const Caso casos[] = {{"IR", "|-|-|", "|2|1|"}, {"RM", "|-|-|", "|2|1|"}, {"IR", "", "|3|"}, {"RM", "| - |  |", "|2|1|"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((QString(c.tc) + " " + c.col21 + " " + c.col22).toStdString());
        const QString id = QStringLiteral("0001%1T").arg(++n, 8, 10, QLatin1Char('0'));
        LineaGrilla l = Lotes("3", c.col21, c.col22);
        l[AUX_PIDE_TALLE] = "-1";
        auto g = GrillaArticulos({Linea("TUE8", "1"), l});
        ParametrosStock p = Parametros(c.tc, id);
        respuestas.Espera(1);
        Postea(*g, p);
        EXPECT_TRUE(p.HayError);
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id)).ComoEntero(), 0);
        const QString texto = respuestas.Cajas().isEmpty() ? QString() : respuestas.Cajas().last().texto;
        EXPECT_TRUE(texto.contains("línea 2 (LTK)") && texto.contains("talles")) << texto.toStdString();
    }
}

// The figures a refusal gives are told to four decimals, as the rows would
// store them: a sum of decimals carries the double's error in its last
// digits.
TEST_F(LecturaLinea, LasCifrasDeUnRechazoSeDicenConCuatroDecimales) {
    DeclaraLTK();
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        int signo;
        QString dice;
    };
    const Caso casos[] = {
        {"lotes que pasan la línea", Lotes("0,2", "|P1|P2|", "|0,1|0,2|"), 1, "(0,3 KG) es más que la cantidad de la línea (0,2 KG)"},
        {"lotes de otro signo", Lotes("0,25", "|P1|P2|", "|0,1|-0,1|"), 1, "otro signo que la cantidad de la línea (0,25)"},
        {"picks que no son la línea", Lotes("0,2", "|P1" + Y + "|P2" + Y + "|", "|0,1|0,2|"), -1,
         "(0,3 KG) no es la cantidad de la línea (0,2 KG)"},
        {"series que no son la línea", Series("0,25", "CJ", "|" + Y + "S1|" + Y + "S2|", "|1|1|"), 1,
         "(2 UN) no es la cantidad de la línea (2,5 UN)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = GrillaArticulos({c.linea});
        EntradaLinea e;
        e.signo = c.signo;
        e.deposito = e.depositoSalida = "0001";
        try {
            LeeLineaStock(*g, 1, e);
            ADD_FAILURE() << "la línea se leyó";
        } catch (const Falla& f) {
            EXPECT_TRUE(f.Descripcion.contains(c.dice)) << f.Descripcion.toStdString();
        }
    }
}

}  // namespace

// The short cuts of the embedded back end's hot path: names looked up without
// building strings, upper-case forms kept outside the text, the last date of a
// result and the reading of each declared type remembered. Each must give
// what the plain way gives.
#include "platform/db/AdaptadorTSQL.h"
#include "support/BaseDePrueba.h"
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Flattens an adaptation into one text that can be compared. A native error on the whole batch
// gives "ERROR n" alone. Otherwise each sentence's SQL goes on its own line, followed by " [n]"
// when that sentence carries a native error.
std::string Sql(const AdaptacionTSQL& a) {
    if (a.errorNativo) return "ERROR " + std::to_string(a.errorNativo);
    std::string r;
    for (const auto& s : a.sentencias) {
        if (!r.empty()) r += "\n";
        r += s.sql.toStdString();
        if (s.errorNativo) r += " [" + std::to_string(s.errorNativo) + "]";
    }
    return r;
}

// Each case runs AdaptaTSQL with this schema and the long prefix. @ADMIN_ names become the prefix
// plus the rest of the name. A dd/mm/yyyy literal against a DATETIME column becomes 'yyyy-mm-dd
// 00:00:00', and an empty string for an INTEGER column becomes 0. Literals in comparisons get
// COLLATE TSQLCI, while SET assignments do not.
TEST(AtajosDelAdaptador, NombresYPalabrasFueraDelTextoRecibido) {
    EsquemaBD e;
    e.AgregaColumna("USUARIOS", "NOMBRE", "VARCHAR(30)");
    e.AgregaColumna("USUARIOS", "ALTA", "DATETIME");
    // "A]B" is a column name whose closing bracket must be doubled inside [ ], as the third and
    // fourth cases write it.
    e.AgregaColumna("T", "A]B", "DATETIME");
    e.AgregaColumna("T", "N", "INTEGER");
    // Names outside ASCII, which the cases later write in other cases ("años", "ímporte",
    // "Ñ.FECHA").
    e.AgregaColumna("AÑOS", "Ímporte", "INTEGER");
    e.AgregaColumna("AÑOS", "FECHA", "DATETIME");
    // a long administration prefix brings more lower-case words than the
    // received text holds: the keywords after it must still be read as such
    const QString prefijo = QStringLiteral("administracion_central_de_los_datos_de_la_empresa.");
    // tsql is UTF-8 input and sqlite the text Sql() must produce. In the last case, 30 February is
    // not converted: the literal stays as written and the sentence carries native error 242.
    struct Caso {
        const char* tsql;
        const char* sqlite;
    } casos[] = {
        {"select nombre from @ADMIN_usuarios where alta = '15/03/2024' and nombre = 'x'",
         "select nombre from administracion_central_de_los_datos_de_la_empresa.usuarios where alta = '2024-03-15 00:00:00' "
         "COLLATE TSQLCI and nombre = 'x' COLLATE TSQLCI"},
        {"select u.nombre from @admin_usuarios u where u.alta between '1/3/2024' and '31/3/2024'",
         "select u.nombre from administracion_central_de_los_datos_de_la_empresa.usuarios u where u.alta between "
         "'2024-03-01 00:00:00' COLLATE TSQLCI and '2024-03-31 00:00:00' COLLATE TSQLCI"},
        // bracketed names with a doubled ]
        {"UPDATE T SET [A]]B] = '15/03/2024', [N] = '' WHERE [a]]b] < '01/01/2025'",
         "UPDATE T SET [A]]B] = '2024-03-15 00:00:00', [N] = 0 WHERE [a]]b] < '2025-01-01 00:00:00' COLLATE TSQLCI"},
        {"SELECT * FROM [T] t WHERE t.[A]]B] = '15/03/2024'",
         "SELECT * FROM [T] t WHERE t.[A]]B] = '2024-03-15 00:00:00' COLLATE TSQLCI"},
        // names outside ASCII match as their lower-case forms do
        {"UPDATE años SET ímporte = '' WHERE fecha = '15/03/2024'",
         "UPDATE años SET ímporte = 0 WHERE fecha = '2024-03-15 00:00:00' COLLATE TSQLCI"},
        {"SELECT * FROM AÑOS ñ WHERE Ñ.FECHA = '15/03/2024'",
         "SELECT * FROM AÑOS ñ WHERE Ñ.FECHA = '2024-03-15 00:00:00' COLLATE TSQLCI"},
        {"SELECT * FROM AÑOS ñ WHERE Ñ.FECHA = '30/02/2024'", "SELECT * FROM AÑOS ñ WHERE Ñ.FECHA = '30/02/2024' COLLATE TSQLCI [242]"},
    };
    // The T-SQL text is streamed with each mismatch so the failing case can be identified.
    for (const auto& c : casos)
        EXPECT_EQ(Sql(AdaptaTSQL(QString::fromUtf8(c.tsql), e, prefijo)), c.sqlite) << c.tsql;
}

// Schema lookups ignore letter case, also outside ASCII ("años" finds "AÑOS"), but do not ignore
// accents. Names longer than the short-name buffer must match the same way through both the
// QString and QStringView overloads.
TEST(AtajosDelEsquema, BusquedasSinImportarMayusculasYTiposClasificados) {
    EsquemaBD e;
    e.AgregaColumna("AÑOS", "Ímporte", "MONEY");
    const QString largo(70, QLatin1Char('x'));  // past the buffer for short names
    e.AgregaColumna(largo, "C", "INT");
    EXPECT_TRUE(e.ExisteTabla(QStringLiteral("años")));
    EXPECT_TRUE(e.ExisteTabla(QStringView(u"Años")));
    // "ANOS" lacks the Ñ, so it is a different name.
    EXPECT_FALSE(e.ExisteTabla(QStringView(u"ANOS")));
    EXPECT_TRUE(e.ExisteTabla(largo.toUpper()));
    EXPECT_EQ(e.TipoColumna("años", "ÍMPORTE").value_or("-"), "MONEY");
    EXPECT_NE(e.BuscaColumna(QStringView(largo.toUpper()), u"c"), nullptr);
    // "importe" lacks the accent of "Ímporte" and finds no column.
    EXPECT_EQ(e.BuscaColumna(u"AÑOS", u"importe"), nullptr);

    // The expected classification of each declared type. It is given as flags for text, date,
    // integer and bit plus one category letter. Per the table, a bit also counts as integer, a
    // leading blank and lower case are accepted, and NUMERIC and DECIMAL both fall to 'o'.
    struct Caso {
        const char* tipo;
        bool texto, fecha, entero, bit;
        char categoria;
    } casos[] = {
        {"VARCHAR(25)", true, false, false, false, 't'}, {"text", true, false, false, false, 't'},
        {"DATETIME", false, true, false, false, 'f'},    {"smalldatetime", false, true, false, false, 'f'},
        {"INTEGER", false, false, true, false, 'e'},     {" bit", false, false, true, true, 'e'},
        {"NUMERIC(4)", false, false, false, false, 'o'}, {"DECIMAL(18,4)", false, false, false, false, 'o'},
    };
    for (const auto& c : casos) {
        e.AgregaColumna("TIPOS", "C", c.tipo);  // the same column again: its type is replaced
        // Looked up again after each re-declaration, so the flags checked come from the latest
        // type.
        const EsquemaBD::Columna* col = e.BuscaColumna(u"tipos", u"c");
        ASSERT_NE(col, nullptr) << c.tipo;
        EXPECT_EQ(col->tipo, c.tipo);
        EXPECT_EQ((std::tuple{col->texto, col->fecha, col->entero, col->bit, col->categoria}),
                  (std::tuple{c.texto, c.fecha, c.entero, c.bit, c.categoria}))
            << c.tipo;
    }
    // After eight declarations of the same column the table still lists only C, so a repeated
    // column replaces and does not duplicate.
    EXPECT_EQ(e.Columnas("tipos"), QStringList{"C"});
}

// Each test gets its own BaseDePrueba; d() reaches its data layer.
struct AtajosDeLectura : ::testing::Test {
    BaseDePrueba base;
    KelvaraDatos& d() { return base.Datos(); }
};

// The nine rows, read in ID order, mix a repeated timestamp, an impossible date, a date without a
// time, a NULL and a malformed time. Whatever date is remembered from one row must never carry
// over to the next.
TEST_F(AtajosDeLectura, FechasRepetidasDistintasEInvalidasEnUnResultado) {
    base.Sql("CREATE TABLE FECHAS (ID INTEGER, FECHA DATETIME);"
             "INSERT INTO FECHAS VALUES (1, '2024-03-15 10:22:05'), (2, '2024-03-15 10:22:05'), (3, '2024-02-30 00:00:00'),"
             " (4, '2024-03-15 10:22:05'), (5, '2024-03-15'), (6, '2024-03-16 10:22:05'), (7, NULL), (8, '2024-03-16 10:22:05'),"
             " (9, '2024-03-15 10:22:0x');");
    const QDateTime dia15(QDate(2024, 3, 15), QTime(10, 22, 5)), dia16(QDate(2024, 3, 16), QTime(10, 22, 5));
    // Valid dates come back as date-times, and a date alone comes back as midnight. '2024-02-30
    // 00:00:00' and the '0x' text stay plain text, and NULL comes back as Valor::Nulo().
    const Valor esperado[] = {Valor(dia15), Valor(dia15), Valor("2024-02-30 00:00:00"), Valor(dia15),
                              Valor(QDateTime(QDate(2024, 3, 15), QTime(0, 0))), Valor(dia16), Valor::Nulo(), Valor(dia16),
                              Valor("2024-03-15 10:22:0x")};
    Recordset rs;
    d().AbreRecordset("SELECT FECHA FROM FECHAS ORDER BY ID", rs);
    for (const Valor& v : esperado) {
        ASSERT_FALSE(rs.Eof());
        // The type is asserted separately from the value; AbsolutePosition tags each failure with
        // its row.
        EXPECT_EQ(rs.Fields(0).tipo(), v.tipo()) << rs.AbsolutePosition();
        EXPECT_EQ(rs.Fields(0), v) << rs.AbsolutePosition();
        rs.MoveNext();
    }
    // Exactly nine rows: none dropped or repeated.
    EXPECT_TRUE(rs.Eof());
}

// NUMERIC(n) without a scale reads as text padded with zeros to n digits: 7 gives "0007" for n = 4
// and "000007" for n = 6. NUMERIC(18,4) reads as Moneda. The second query swaps the columns, so a
// remembered reading must follow the column and not its position.
TEST_F(AtajosDeLectura, CadaTipoDeclaradoSeLeeConSuAncho) {
    base.Sql("CREATE TABLE CODIGOS (A NUMERIC(4), B NUMERIC(6), M NUMERIC(18,4));"
             "INSERT INTO CODIGOS VALUES (7, 7, 7.5);");
    Recordset rs;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {  // the second time from what the first learnt
        d().AbreRecordset("SELECT A, B, M FROM CODIGOS", rs);
        EXPECT_EQ(rs.Fields(0).Texto(), "0007");
        EXPECT_EQ(rs.Fields(1).Texto(), "000007");
        EXPECT_EQ(rs.Fields(2).tipo(), Valor::Tipo::Moneda);
        d().AbreRecordset("SELECT B, A FROM CODIGOS", rs);
        EXPECT_EQ(rs.Fields(0).Texto(), "000007");
        EXPECT_EQ(rs.Fields(1).Texto(), "0007");
    }
}

// Tables created through EjecutaSQL must be known in the next batch, even when the DDL uses
// lower-case keywords or leading blanks. The dd/mm/yyyy insert is stored as a date only if the
// DATETIME column was learnt.
TEST_F(AtajosDeLectura, TablaCreadaEnMinusculasSeConoceEnElLoteSiguiente) {
    // the first word may end at a tab or a line break too
    for (const char* ddl : {"  create table NUEVA (F DATETIME)", "CREATE\tTABLE OTRA (F DATETIME)",
                            "create\r\ntable TERCERA (F DATETIME)"}) {
        d().EjecutaSQL(ddl);
        // Each DDL must succeed before the inserts rely on its table.
        ASSERT_EQ(d().Conexion().Errors().Count(), 0) << ddl;
    }
    for (const char* tabla : {"NUEVA", "OTRA", "TERCERA"}) {
        d().EjecutaSQL(QStringLiteral("INSERT INTO %1 (F) VALUES ('15/03/2024')").arg(tabla));
        Recordset rs;
        d().AbreRecordset(QStringLiteral("SELECT F FROM %1").arg(tabla), rs);
        // Midnight of 15 March shows that the literal was converted on insert and not stored as
        // written.
        EXPECT_EQ(rs.Fields(0), Valor(QDateTime(QDate(2024, 3, 15), QTime(0, 0)))) << tabla;
    }
}

}  // namespace

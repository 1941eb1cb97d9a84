/*
 * Tests of the SQL text builders. AgregaCampoSql fills the global pair list gCamposSql, and
 * ArmaSentenciaSql turns that list into an INSERT or UPDATE. ArmaInsert does the same over a
 * caller's vector of pairs, ArmaCondicionLista writes a condition over a list of values,
 * AdaptaSqlOracle rewrites only when the connection text names Oracle, and ArmaFiltroWhere turns
 * ranges into a WHERE clause or an error message. The tests read and set process-wide state,
 * gCamposSql and gDatos().TextoConexion, and each one expects that state empty and not Oracle when
 * it starts.
 */
#include "EntornoInicio.h"
#include "startup/ArmaSql.h"
#include <gtest/gtest.h>

namespace {
// The fixture only holds an EntornoInicio for the length of each test, around the global state the
// tests touch.
class ArmaSqlTest : public ::testing::Test {
protected:
    EntornoInicio entorno;
};

// Builds one range from UTF-8 literals. In the cases below, tipo 7 is read as a date, 0 and 129 as
// text, 1000 as text compared through Convert(int,...), and 2, 4, 5, 6 and 20 as numbers.
FiltroRango Rango(const char* desde, const char* hasta, const char* campo, qint16 tipo) {
    FiltroRango r;
    r.Desde = QString::fromUtf8(desde);
    r.Hasta = QString::fromUtf8(hasta);
    r.Campo = QString::fromUtf8(campo);
    r.Tipo = tipo;
    return r;
}
}

TEST_F(ArmaSqlTest, InsertYUpdateDesdeLaListaDePares) {
    AgregaCampoSql(QStringLiteral("Maquina"), QStringLiteral("PC1"), QStringLiteral("'"), true);
    AgregaCampoSql(QStringLiteral("Usuario"), QStringLiteral("ana"), QStringLiteral("'"), false);
    QStringList sentencias{QString()};
    QString condicion;
    // sentencias starts with one empty entry, and each call appends the statement and then an
    // empty entry, so the list grows from 1 to 3 entries. The fourth argument false picks INSERT,
    // and the last argument true keeps the pairs for the next call.
    ArmaSentenciaSql(gCamposSql, sentencias, QStringLiteral("Control_Acceso"), false, condicion, true);
    EXPECT_EQ(sentencias, (QStringList{QString(),
                                       QStringLiteral("INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ana')"),
                                       QString()}));
    ASSERT_EQ(gCamposSql.size(), 2);  // kept

    // A condition without WHERE gets " WHERE " put before it, and the new text is written back to
    // the caller.
    condicion = QStringLiteral("ID = 5");
    ArmaSentenciaSql(gCamposSql, sentencias, QStringLiteral("Control_Acceso"), true, condicion, false);
    // The two spaces before WHERE come from the separator plus the space that was put before the
    // condition. The UPDATE lands at index 3 because the list held 3 entries before the call.
    EXPECT_EQ(sentencias.at(3), QStringLiteral("UPDATE Control_Acceso SET Maquina = 'PC1',Usuario = 'ana'  WHERE ID = 5"));
    EXPECT_EQ(condicion, QStringLiteral(" WHERE ID = 5"));
    EXPECT_EQ(sentencias.size(), 5);
    ASSERT_EQ(gCamposSql.size(), 1);  // one empty pair
    EXPECT_TRUE(gCamposSql.first().Campo.isEmpty());

    // a condition that already says WHERE is left as it is
    condicion = QStringLiteral("where ID = 6");
    // After the reset the list holds one empty pair and then Tarea. The UPDATE below names only
    // Tarea, so the pair with no field is left out.
    AgregaCampoSql(QStringLiteral("Tarea"), QStringLiteral("x"), QStringLiteral("'"), true);
    ArmaSentenciaSql(gCamposSql, sentencias, QStringLiteral("T"), true, condicion, false);
    // A lowercase "where" is kept as it was typed and joined with a single space.
    EXPECT_EQ(sentencias.at(5), QStringLiteral("UPDATE T SET Tarea = 'x' where ID = 6"));
}

TEST_F(ArmaSqlTest, AgregaCampoSqlDoblaApostrofosYNoTocaAlLlamador) {
    const QString usuario = QStringLiteral("O'Brien");
    AgregaCampoSql(QStringLiteral("Usuario"), usuario, QStringLiteral("'"), true);
    EXPECT_EQ(usuario, QStringLiteral("O'Brien"));
    EXPECT_EQ(gCamposSql.last().Valor, QStringLiteral("'O''Brien'"));
    // "null" in any case is written as Null whatever the quote. With the "@" quote, "12,5" becomes
    // 12.5 and an empty value becomes NULL.
    AgregaCampoSql(QStringLiteral("a"), QStringLiteral("null"), QStringLiteral("'"), false);
    AgregaCampoSql(QStringLiteral("b"), QStringLiteral("Null"), QStringLiteral("@"), false);
    AgregaCampoSql(QStringLiteral("c"), QStringLiteral("12,5"), QStringLiteral("@"), false);
    AgregaCampoSql(QStringLiteral("d"), QStringLiteral(""), QStringLiteral("@"), false);
    ASSERT_EQ(gCamposSql.size(), 5);
    EXPECT_EQ(gCamposSql[1].Valor, QStringLiteral("Null"));
    EXPECT_EQ(gCamposSql[2].Valor, QStringLiteral("Null"));
    EXPECT_EQ(gCamposSql[3].Valor, QStringLiteral("12.5"));
    EXPECT_EQ(gCamposSql[4].Valor, QStringLiteral("NULL"));
}

TEST_F(ArmaSqlTest, ArmaInsertAgregaColumnasYValores) {
    QVector<CampoValor> campos{{QStringLiteral("TC"), QStringLiteral("'BRSM'")}, {QStringLiteral("N"), QStringLiteral("3")}};
    QString sql = QStringLiteral("INSERT INTO V_MV_STOCK ");
    // Appends "(columns) VALUES (values)" to what sql already holds, with the values as they are.
    // false leaves the vector as it was.
    ArmaInsert(sql, campos, false);
    EXPECT_EQ(sql, QStringLiteral("INSERT INTO V_MV_STOCK (TC,N) VALUES ('BRSM',3)"));
    EXPECT_EQ(campos.size(), 2);
    // written after what the statement holds; a copy taken before keeps it
    const QString antes = sql;
    ArmaInsert(sql, campos, true);
    EXPECT_TRUE(campos.isEmpty());
    EXPECT_EQ(sql, antes + QStringLiteral("(TC,N) VALUES ('BRSM',3)"));
    EXPECT_EQ(antes, QStringLiteral("INSERT INTO V_MV_STOCK (TC,N) VALUES ('BRSM',3)"));
    // campos is empty after the clearing call, so both lists come out as empty parentheses.
    QString vacia = QStringLiteral("INSERT INTO T ");
    ArmaInsert(vacia, campos, false);
    EXPECT_EQ(vacia, QStringLiteral("INSERT INTO T () VALUES ()"));
}

TEST_F(ArmaSqlTest, CondicionSobreUnaLista) {
    // The field text is used as given, so its spaces are kept: " or " joined to " idarticulo "
    // gives two spaces. The operator follows with no space of its own.
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral(" idarticulo "), QStringLiteral("="), {QStringLiteral("A"), QStringLiteral("B")},
                                 QStringLiteral(" or "), QStringLiteral("'")),
              QStringLiteral(" idarticulo ='A' or  idarticulo ='B'"));
    // With no quote, numbers are written bare. With both flags set, the blank " " is skipped and
    // "e is null " closes the list.
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("e"), QStringLiteral("="), {QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("2")},
                                 QStringLiteral(" OR "), QString(), true, true),
              QStringLiteral("e=1 OR e=2 OR e is null "));
    // element 0 is always used, even empty
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("e"), QStringLiteral("="), {QString()}, QStringLiteral(" OR "),
                                 QStringLiteral("'"), false, true),
              QStringLiteral("e=''"));
    // An empty list gives 1=1, which leaves a surrounding WHERE true.
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("e"), QStringLiteral("="), {}, QStringLiteral(" OR "), QStringLiteral("'")),
              QStringLiteral("1=1"));
    // no value can leave its literal
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("c"), QStringLiteral("="), {QStringLiteral("x' OR '1'='1")},
                                 QStringLiteral(" OR "), QStringLiteral("'")),
              QStringLiteral("c='x'' OR ''1''=''1'"));
    // Without a quote, a value that isn't a number is still put in single quotes, with its own
    // apostrophes doubled.
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("c"), QStringLiteral("="), {QStringLiteral("1 OR 1=1")},
                                 QStringLiteral(" OR "), QString()),
              QStringLiteral("c='1 OR 1=1'"));
}

// Values that must stay inside their literal, under each quote a caller
// passes, with the blank and null clauses.
TEST_F(ArmaSqlTest, CondicionSobreUnaListaValoresDificiles) {
    // A NUL in the middle of a value is dropped, so "a\0b" comes out as 'ab'.
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    const struct {
        QStringList valores;
        const char* comilla;
        bool nulos, vacios;
        QString esperado;
    } casos[] = {
        {{"O'Brien", "", "  "}, "'", false, false, "c='O''Brien' OR c='' OR c='  '"},
        {{"O'Brien", "", "  ", "x"}, "'", true, true, "c='O''Brien' OR c='x' OR c is null "},
        {{nul, "''"}, "'", false, false, "c='ab' OR c=''''''"},
        {{"it's"}, "''", false, false, "c=''it''''s''"},
        {{"it's", "z"}, "\"", false, false, "c=\"it''s\" OR c=\"z\""},
        {{" 12 ", "+1.5", ".5", "1e3", "-"}, "", false, false, "c= 12  OR c=+1.5 OR c=.5 OR c='1e3' OR c='-'"},
        {{"1", "it's"}, "", true, false, "c=1 OR c='it''s' OR c is null "},
    };
    // Examples: with a double-quote quote, apostrophes are still doubled. With no quote, " 12 ",
    // "+1.5" and ".5" stay bare with their spaces, while "1e3" and "-" get quotes. Each failure
    // prints the values joined by '|' and the quote used.
    for (const auto& c : casos)
        EXPECT_EQ(ArmaCondicionLista(QStringLiteral("c"), QStringLiteral("="), c.valores, QStringLiteral(" OR "),
                                     QString::fromLatin1(c.comilla), c.nulos, c.vacios),
                  c.esperado)
            << c.valores.join('|').toStdString() << " / " << c.comilla;
}

TEST_F(ArmaSqlTest, AdaptaSqlOracleSoloEnOracle) {
    const QString sql = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    EXPECT_EQ(AdaptaSqlOracle(sql), sql);
    EXPECT_EQ(AdaptaSqlOracle(QStringLiteral("len")), QStringLiteral("len"));
    // Setting the connection text to the Oracle provider switches on the rewrite for the rest of
    // the test.
    gDatos().TextoConexion = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ACME;");
    // TOP 1 is cut out of the select list, and " WHERE ROWNUM <=  1 " is appended after the rest,
    // with the nolock hint left in place.
    EXPECT_EQ(AdaptaSqlOracle(sql),
              QStringLiteral("Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 "));
    EXPECT_EQ(AdaptaSqlOracle(QStringLiteral("len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(AdaptaSqlOracle(QStringLiteral("select a from t")), QStringLiteral("select a from t"));
    // A TOP 5 statement throws Falla instead of being rewritten.
    EXPECT_THROW(AdaptaSqlOracle(QStringLiteral("select top 5 a from t")), Falla);
}

TEST_F(ArmaSqlTest, FiltroWhere) {
    const struct {
        const char* caso;
        QVector<FiltroRango> rangos;
        bool recorta, dobles;
        const char* condicion;
        const char* mensaje;
    } casos[] = {
        {"texto igual", {Rango("P01", "P01", "ProveedorSug", 0)}, false, false,
         " Where ProveedorSug >= 'P01' AND ProveedorSug <= 'P01' ", ""},
        {"dos desde", {Rango("A", "", "c1", 129), Rango("B", "", "c2", 129)}, false, false,
         " Where c1 >= 'A'  AND c2 >= 'B' ", ""},
        {"texto que compara como texto",
         {Rango("15/01/2024 00:00:01", "02/03/2024 23:59:59", "BRISOMAR.FECHACARGA", 0)}, false, false, "",
         "Desde Mayor que Hasta, Campo : BRISOMAR.FECHACARGA"},
        {"fechas", {Rango("01/03/2024 00:00:01", "31/03/2024 23:59:59", "F", 7)}, false, false,
         " Where F >= '20240301 00:00:01' AND F <= '20240331 23:59:59' ", ""},
        {"fecha hasta sola", {Rango("", "31/03/2024", "F", 7)}, false, false, " Where F <= '20240331 00:00:00' ", ""},
        {"fechas vacias", {Rango(" ", "", "F", 7)}, false, false, "", ""},
        {"fecha desde mala", {Rango("x", "01/01/2024", "F", 7)}, false, false, "", "Fecha Desde Incorrecta , Campo : F"},
        {"fecha hasta mala", {Rango("", "32/01/2024", "F", 7)}, false, false, "", "Fecha Hasta Incorrecta , Campo : F"},
        {"fechas al reves", {Rango("02/01/2024", "01/01/2024", "F", 7)}, false, false, "",
         "Fecha Desde Mayor que Hasta , Campo : F"},
        {"numeros", {Rango("2", "10", "N", 20)}, false, false, " Where N >= 2 AND N <= 10 ", ""},
        {"numeros al reves", {Rango("10", "2", "N", 5)}, false, false, "", "Desde Mayor que Hasta, Campo : N"},
        {"entero como texto", {Rango("3", "", "C", 1000)}, false, false, " Where Convert(int,C) >= 3 ", ""},
        {"recorte y comilla doble", {Rango("a", "", "C", 0)}, true, true, " Where lTrim(RTrim(C)) >= ''a'' ", ""},
        {"el malo conserva los anteriores", {Rango("A", "", "c1", 0), Rango("9", "1", "c2", 0)}, false, false,
         "c1 >= 'A' ", "Desde Mayor que Hasta, Campo : c2"},
        {"apostrofo", {Rango("O'Brien", "", "P", 0)}, false, false, " Where P >= 'O''Brien' ", ""},
    };
    // Examples: several ranges are joined with AND, with two spaces after a range that has only a
    // lower bound. Dates become yyyyMMdd hh:mm:ss, and a date with no time gets 00:00:00. Text
    // ranges compare as text, so "15/..." counts as greater than "02/...". A bad range leaves an
    // empty condition, or the clauses before it without " Where ".
    for (const auto& c : casos) {
        // Starting at "?" shows that every call overwrites the condition, even when it ends empty.
        QString condicion = QStringLiteral("?"), mensaje;
        ArmaFiltroWhere(c.rangos, condicion, mensaje, c.recorta, c.dobles);
        EXPECT_EQ(condicion, QString::fromUtf8(c.condicion)) << c.caso;
        EXPECT_EQ(mensaje, QString::fromUtf8(c.mensaje)) << c.caso;
    }
}

// A numeric bound is written as it was typed once it reads as a number,
// whatever the column's type makes of it for the check (a 16-bit column
// rounds "2.5" for the check only); a number typed in another form than
// SQL's is written as SQL reads numbers, with the value typed. Each bound
// under every numeric type, alone and as both bounds.
TEST_F(ArmaSqlTest, FiltroNumericoComoSeTipeo) {
    const struct {
        const char* tipeado;
        const char* escrito;
    } cotas[] = {
        {"2.5", "2.5"}, {"0.1", "0.1"}, {"-7", "-7"}, {"+3", "+3"},      {".5", ".5"},   {" 12 ", "12"},
        {"2,5", "2.5"}, {"1.234,5", "1234.5"}, {"$ 3", "3"}, {"1e3", "1000"}, {"0,1", "0.1"},
    };
    for (qint16 tipo : {qint16(2), qint16(4), qint16(5), qint16(6), qint16(20)})
        for (const auto& c : cotas) {
            SCOPED_TRACE(std::string(c.tipeado) + " tipo " + std::to_string(tipo));
            const QString escrito = QString::fromUtf8(c.escrito);
            QString condicion, mensaje;
            // The first call puts each bound on its own field. The second call puts both bounds on
            // one field, which changes the spacing before AND.
            ArmaFiltroWhere({Rango(c.tipeado, "", "N", tipo), Rango("", c.tipeado, "M", tipo)}, condicion, mensaje, false, false);
            EXPECT_EQ(condicion, " Where N >= " + escrito + "  AND M <= " + escrito + " ");
            ArmaFiltroWhere({Rango(c.tipeado, c.tipeado, "N", tipo)}, condicion, mensaje, false, false);
            EXPECT_EQ(condicion, " Where N >= " + escrito + " AND N <= " + escrito + " ");
            EXPECT_TRUE(mensaje.isEmpty()) << mensaje.toStdString();
        }
    // The check still compares the bounds as the column's type holds them.
    QString condicion, mensaje;
    // 2.6 against 2.4 under type 2 still reads as the lower bound above the upper one.
    ArmaFiltroWhere({Rango("2.6", "2.4", "N", 2)}, condicion, mensaje, false, false);
    EXPECT_EQ(mensaje, "Desde Mayor que Hasta, Campo : N");
}

TEST_F(ArmaSqlTest, FiltroNumericoQueNoEsNumeroLlegaAlLlamador) {
    QString condicion, mensaje;
    try {
        // A numeric bound that doesn't read as a number throws Falla with Numero 13 instead of
        // setting the message.
        ArmaFiltroWhere({Rango("1; DROP TABLE BRISOMAR", "", "N", 20)}, condicion, mensaje, false, false);
        FAIL() << "sin falla";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 13);
    }
    // 70000 under type 2 also throws instead of setting the message.
    EXPECT_THROW(ArmaFiltroWhere({Rango("1", "70000", "N", 2)}, condicion, mensaje, false, false), Falla);
}

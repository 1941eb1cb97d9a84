// Single-row and account lookups on a real database.
#include "EntornoConsulta.h"
#include "lookup/BuscaRegistro.h"

namespace {

// Fixture data: one user with an apostrophe in the name and two with different LETOT; accounts
// where 21101002's optional code is '21101001X', so searching by optional code first and then by
// code can be told apart, plus an account code holding an apostrophe.
class BuscaRegistroPrueba : public EntornoConsulta {
protected:
    void SetUp() override {
        EntornoConsulta::SetUp();
        Sql("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, SUCOT, LETOT) VALUES ('JUAN', 'KV000RT', '0003', 'B');"
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, SUCOT) VALUES ('O''NEIL', 'KV000RT', '0007');"
            "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('21101001', 'FERRO', 'Ferreteria');"
            "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('21101002', '21101001X', 'Otro');"
            "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('O''K', NULL, 'Apostrofo');");
    }
    RespondedorDePrueba cajas_;
};

// Lower-case "juan" still finds JUAN, and the row stays open in the caller's recordset for reading
// its fields.
TEST_F(BuscaRegistroPrueba, TextoDejaLaFilaAbiertaParaQuienLlama) {
    Recordset rs;
    EXPECT_TRUE(BuscaRegistro(QStringLiteral("TA_Usuarios"), QStringLiteral("juan"), QStringLiteral("Nombre"), &rs,
                              TipoValor::Texto, {}, true));
    ASSERT_TRUE(rs.Abierto());
    // Field names are taken regardless of case here ("sucot").
    EXPECT_EQ(rs.Fields(QStringLiteral("sucot")).Texto(), QStringLiteral("0003"));

    // An apostrophe is part of the name looked for.
    EXPECT_TRUE(BuscaRegistro(QStringLiteral("TA_Usuarios"), QStringLiteral("O'NEIL"), QStringLiteral("Nombre"), &rs));
    EXPECT_EQ(rs.Fields(QStringLiteral("SUCOT")).Texto(), QStringLiteral("0007"));

    // No row: false, the recordset open and empty.
    EXPECT_FALSE(BuscaRegistro(QStringLiteral("TA_Usuarios"), QStringLiteral("X' OR '1'='1"), QStringLiteral("Nombre"), &rs));
    EXPECT_TRUE(rs.Abierto());
    EXPECT_TRUE(rs.Bof());
    // Without a recordset of the caller's.
    EXPECT_TRUE(BuscaRegistro(QStringLiteral("TA_USUARIOS"), QStringLiteral("JUAN"), QStringLiteral("NOMBRE")));
}

// SqlBuscaRegistro's text per type code: 8 trims the column and doubles quotes; 7 reads "
// 12/03/2024 " day first as '20240312 00:00:00' and text that is not a date as NULL; 5 keeps the
// leading number, 12.5; 3 turns text into 0; 2 quotes the value untrimmed.
TEST_F(BuscaRegistroPrueba, TextosDeLaConsulta) {
    struct Caso { const char* valor; int tipo; const char* condicion; const char* sql; };
    const Caso casos[] = {
        {"JUAN", 8, "", "SELECT * FROM T  with(nolock)  WHERE LTRIM(RTRIM(C)) ='JUAN'"},
        {"D'A", 8, "", "SELECT * FROM T  with(nolock)  WHERE LTRIM(RTRIM(C)) ='D''A'"},
        {" 12/03/2024 ", 7, "", "SELECT * FROM T  with(nolock)  WHERE C = '20240312 00:00:00' "},
        {"1'; DROP", 7, "", "SELECT * FROM T  with(nolock)  WHERE C = NULL "},
        {"12.50abc", 5, "", "SELECT * FROM T  with(nolock)  WHERE C = 12.5"},
        {"x", 3, "", "SELECT * FROM T  with(nolock)  WHERE C = 0"},
        {"A'B", 2, "", "SELECT * FROM T  with(nolock)  WHERE C = 'A''B' "},
        {"", 8, "WHERE NOMBRE = 'JUAN'", "SELECT * FROM T with(nolock)   WHERE WHERE NOMBRE = 'JUAN'"},
        {"", 8, "x where NOMBRE = 'JUAN'", "SELECT * FROM T with(nolock)   x where NOMBRE = 'JUAN'"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SqlBuscaRegistro(QStringLiteral("T"), QString::fromUtf8(c.valor), QStringLiteral("C"), c.tipo,
                                   QString::fromUtf8(c.condicion)),
                  QString::fromUtf8(c.sql))
            << c.valor << " / " << c.condicion;

    Recordset rs;
    // A condition alone, with no value or field, picks the row: LETOT = 'B' matches only JUAN.
    EXPECT_TRUE(BuscaRegistro(QStringLiteral("TA_USUARIOS"), {}, {}, &rs, 8, QStringLiteral("LETOT = 'B'")));
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).Texto(), QStringLiteral("JUAN"));
}

TEST_F(BuscaRegistroPrueba, UnErrorPreguntaYAbortarSaleSinEncontrar) {
    cajas_.Espera(Respuesta::Abortar);
    Recordset rs;
    // A missing table makes the query fail; with "Abortar" the lookup returns false.
    EXPECT_FALSE(BuscaRegistro(QStringLiteral("NO_EXISTE"), QStringLiteral("A"), QStringLiteral("C"), &rs));
    // Exactly one box, titled "Aviso al Operador", whose text names the table.
    ASSERT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_EQ(cajas_.Cajas()[0].estilo, 18);
    EXPECT_EQ(cajas_.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_TRUE(cajas_.Cajas()[0].texto.contains(QStringLiteral("NO_EXISTE")));
}

// BuscaCuenta rewrites the code to the account's own code when it matches an optional code, and
// then sets the optional flag; otherwise the flag keeps what it came in with, as both NADA rows
// show.
TEST_F(BuscaRegistroPrueba, CuentaPorCodigoYPorCodigoOpcional) {
    struct Caso {
        const char* codigo;
        bool opcional;
        bool encontrada;
        const char* codigoFinal;
        bool opcionalFinal;
    };
    const Caso casos[] = {
        {"21101001", false, true, "21101001", false},   // its own code
        {"FERRO", false, true, "21101001", true},       // found by the optional code, replaced
        {"ferro", true, true, "21101001", true},        // optional code asked first
        {"21101002", true, true, "21101002", true},     // optional first, then by code
        {"NADA", false, false, "NADA", false},
        {"NADA", true, false, "NADA", true},
        {"O'K", false, true, "O'K", false},
        {"' OR ''='", false, false, "' OR ''='", false},
    };
    for (const Caso& c : casos) {
        QString codigo = QString::fromLatin1(c.codigo);
        bool opcional = c.opcional;
        Recordset rs;
        EXPECT_EQ(BuscaCuenta(codigo, &rs, true, opcional), c.encontrada) << c.codigo;
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigoFinal)) << c.codigo;
        EXPECT_EQ(opcional, c.opcionalFinal) << c.codigo;
        if (c.encontrada) {
            EXPECT_EQ(rs.Fields(QStringLiteral("Codigo")).Texto(), QString::fromLatin1(c.codigoFinal));
        }
    }
    // Without a recordset the code is still rewritten from FERRO to 21101001.
    QString codigo = QStringLiteral("FERRO");
    bool opcional = false;
    EXPECT_TRUE(BuscaCuenta(codigo, nullptr, true, opcional));
    EXPECT_EQ(codigo, QStringLiteral("21101001"));
}

}  // namespace

/*
 * Checks how CalculaNivelesLayout turns TA_CONFIGURACION rows into gLayoutNivel: digit counts per
 * level, cumulative level ends, code length and capitalised level names. The fixture resets the
 * globals around each test and connects gDatos to a fresh sqlite base. Clave inserts one key/value
 * row before the calculation runs.
 */
#include "platform/Falla.h"
#include "startup/Globales.h"
#include "startup/Layout.h"
#include "support/BaseDePrueba.h"
#include "support/QtGtest.h"
#include <gtest/gtest.h>

namespace {
struct Layout : ::testing::Test {
    BaseDePrueba db;
    void SetUp() override {
        // Resetting before and after keeps layout values and the connection from leaking between
        // tests.
        ReiniciaGlobales();
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = db.Archivo();
        ASSERT_TRUE(gDatos().Conectar());
    }
    void TearDown() override { ReiniciaGlobales(); }
    void Clave(const QString& clave, const QString& valor) {
        db.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor));
    }
};
}

TEST_F(Layout, LosFinesDeNivelSonLasSumasAcumuladasDeLosDigitos) {
    Clave("LAYOUT_NIVEL1", "2");
    Clave("LAYOUT_NIVEL2", "3");
    Clave("LAYOUT_NIVEL3", "2");
    Clave("LAYOUT_NIVEL4", "4");
    Clave("LAYOUT_NIVEL_1", "9");   // the digit keys carry no underscore before the number
    CalculaNivelesLayout();
    const LayoutUbicaciones& l = gLayoutNivel;
    EXPECT_EQ(QVector<int>({l.Digitos[0], l.Digitos[1], l.Digitos[2], l.Digitos[3]}), QVector<int>({2, 3, 2, 4}));
    // Each end is the running sum: 2, 2+3 = 5, 5+2 = 7, 7+4 = 11, and the code length equals the
    // last one.
    EXPECT_EQ(QVector<int>({l.FinNivel[0], l.FinNivel[1], l.FinNivel[2], l.FinNivel[3]}), QVector<int>({2, 5, 7, 11}));
    EXPECT_EQ(l.TotalDigitos, 11);
    EXPECT_EQ(l.LargoCodigo, 11);
}

TEST_F(Layout, LasClavesQueFaltanDanCeroDigitosYNombresEnBlanco) {
    CalculaNivelesLayout();
    const LayoutUbicaciones& l = gLayoutNivel;
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(l.Digitos[n], 0);
        EXPECT_EQ(l.FinNivel[n], 0);
        EXPECT_EQ(l.Titulo[n], QStringLiteral(" "));
        EXPECT_EQ(l.Plural[n], QStringLiteral(" "));
        // Missing names come back as blanks rather than empty strings, and the combined
        // article-and-title form is three blanks.
        EXPECT_EQ(l.ArticuloTitulo[n], QStringLiteral("   "));
    }
    EXPECT_EQ(l.LargoCodigo, 0);
}

TEST_F(Layout, LosNombresVanConMayusculaInicialYLasCuentasRedondeanLaMitadAlPar) {
    Clave("TIT_LAYOUT_NIVEL_1", "PASILLO");
    Clave("ARTICULO_LAYOUT_NIVEL_1", "el");
    Clave("PLURAL_LAYOUT_NIVEL_1", "pASILLOS");
    Clave("TIT_LAYOUT_NIVEL_2", "nivel de estante");
    Clave("LAYOUT_NIVEL1", "2.5");
    Clave("LAYOUT_NIVEL2", "3.5");
    Clave("LAYOUT_NIVEL3", "x");
    CalculaNivelesLayout();
    const LayoutUbicaciones& l = gLayoutNivel;
    EXPECT_EQ(l.Titulo[0], QStringLiteral("Pasillo"));
    // Article and title are joined with a space, and each word gets an initial capital.
    EXPECT_EQ(l.ArticuloTitulo[0], QStringLiteral("El Pasillo"));
    EXPECT_EQ(l.Plural[0], QStringLiteral("Pasillos"));
    EXPECT_EQ(l.Titulo[1], QStringLiteral("Nivel De Estante"));
    EXPECT_EQ(l.Digitos[0], 2);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while the non-numeric x
    // gives 0. FinNivel[1] is then 2 + 4 = 6.
    EXPECT_EQ(l.Digitos[1], 4);
    EXPECT_EQ(l.Digitos[2], 0);
    EXPECT_EQ(l.FinNivel[1], 6);
}

TEST_F(Layout, LasCuentasQueSumanMasDeDieciseisBitsDesbordan) {
    Clave("LAYOUT_NIVEL1", "20000");
    Clave("LAYOUT_NIVEL2", "20000");
    try {
        // 20000 + 20000 = 40000 exceeds 32767, the largest signed 16-bit value, so the calculation
        // must throw Falla.
        CalculaNivelesLayout();
        FAIL() << "no error";
    } catch (const Falla& e) {
        EXPECT_EQ(e.Numero, 6);
    }
}

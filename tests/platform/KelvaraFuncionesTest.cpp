/*
 * Tests the free parsing and rounding helpers and the KelvaraFunciones methods that turn texts
 * into numbers, dates and SQL literals, format texts, spell amounts in Spanish words and report
 * errors through message boxes. FuncionesTest sets the decimal separator to a comma for each test
 * and restores the regional setting afterwards, so its expectations use ','. The ReglasNumericas
 * tests run without that setting. Error reporting is checked through RespondedorDePrueba, which
 * hands out the answers queued with Espera and keeps each box it was shown.
 */
#include "platform/AvisosBase.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Regional.h"
#include "platform/Respondedor.h"
#include "support/RespondedorDePrueba.h"
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace {
class FuncionesTest : public ::testing::Test {
protected:
    // Setting the separator per test and restoring it in TearDown keeps the comma from leaking
    // into other tests.
    void SetUp() override { Regional::EstableceSeparadorDecimal(QLatin1Char(',')); }
    void TearDown() override { Regional::Restablece(); }
    KelvaraFunciones f;
};
}

TEST(ReglasNumericas, NumeroInicialTomaElNumeroDelPrincipio) {
    // NumeroInicial takes only a point as the decimal mark, so "1,5" stops at 1; a dangling
    // exponent or sign is ignored, "2e" giving 2 and "+" giving 0.
    const struct { const char* texto; double esperado; } casos[] = {
        {"7", 7}, {"7h", 7}, {"x", 0}, {"", 0}, {"1.5", 1.5}, {"1,5", 1},
        {"  12 0", 120},     // blanks are skipped anywhere
        {"-3.25abc", -3.25}, {"2e3", 2000}, {"2e", 2}, {".5", 0.5}, {"+", 0},
    };
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(NumeroInicial(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(ReglasNumericas, RedondeoParYDesbordes) {
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2.
    EXPECT_EQ(RedondeoPar(2.5), 2);
    EXPECT_EQ(RedondeoPar(3.5), 4);
    EXPECT_EQ(RedondeoPar(-2.5), -2);
    // EnteroPar16 rounds the same way and then checks the 16-bit range -32768 to 32767; 32767.4
    // rounds down and fits.
    EXPECT_EQ(EnteroPar16(32767.4), 32767);
    EXPECT_EQ(EnteroPar16(-32768), -32768);
    try {
        EnteroPar16(32767.5);  // rounds to 32768
        FAIL() << "sin desborde";
    } catch (const Falla& e) {
        // Overflow is reported as a Falla numbered 6.
        EXPECT_EQ(e.Numero, 6);
    }
    // 3e9 exceeds 2147483647, the largest 32-bit value, which itself still fits.
    EXPECT_THROW(EnteroPar32(3e9), Falla);
    EXPECT_EQ(EnteroPar32(2147483647.0), 2147483647);
}

TEST(ReglasNumericas, RecortaSoloBlancos) {
    EXPECT_EQ(RecortaBlancos(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Only spaces count as blanks: tab and newline are kept.
    EXPECT_EQ(RecortaBlancos(QStringLiteral("\tx\n")), QStringLiteral("\tx\n"));
    EXPECT_EQ(RecortaBlancos(QStringLiteral("   ")), QString());
}

// A text with no blank at either end comes back whole, and a null or empty
// one keeps being what it was; a blank at one end only is still trimmed.
TEST(ReglasNumericas, RecortaBlancosEnLosBordes) {
    const struct { QString texto; QString esperado; } casos[] = {
        {QStringLiteral("a"), QStringLiteral("a")},
        {QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral(" a"), QStringLiteral("a")},
        {QStringLiteral("a "), QStringLiteral("a")},
        {QStringLiteral(" "), QString()},
        {QStringLiteral("\ta "), QStringLiteral("\ta")},
    };
    for (const auto& c : casos) EXPECT_EQ(RecortaBlancos(c.texto), c.esperado) << c.texto.toStdString();
    // A null text stays null, while an empty non-null text stays non-null and empty.
    EXPECT_TRUE(RecortaBlancos(QString()).isNull());
    const QString vacio = QLatin1String("");
    EXPECT_FALSE(RecortaBlancos(vacio).isNull());
    EXPECT_TRUE(RecortaBlancos(vacio).isEmpty());
}

TEST(ReglasNumericas, LeeFechaEnOrdenDiaMesAnio) {
    // Dates are read day first: two-digit years 24 and 99 become 2024 and 1999, a time alone is
    // placed on 30/12/1899, and compact and ISO forms are read too; 30/02/2024, 25:00, letters, an
    // empty text and a bare 7 are refused.
    const struct { const char* texto; bool valida; QDateTime esperada; } casos[] = {
        {"15/01/2024", true, QDateTime(QDate(2024, 1, 15), QTime(0, 0))},
        {"1/2/24 7:05", true, QDateTime(QDate(2024, 2, 1), QTime(7, 5))},
        {"15/01/2024 00:00:01", true, QDateTime(QDate(2024, 1, 15), QTime(0, 0, 1))},
        {"31/12/99", true, QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"20240301 23:59:59", true, QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59))},
        {"2024-03-01T10:00:00", true, QDateTime(QDate(2024, 3, 1), QTime(10, 0))},
        {"14:05", true, QDateTime(QDate(1899, 12, 30), QTime(14, 5))},
        {"30/02/2024", false, {}}, {"25:00", false, {}}, {"abc", false, {}}, {"", false, {}}, {"7", false, {}},
    };
    for (const auto& c : casos) {
        QDateTime f;
        // The output is compared only when the text is valid.
        EXPECT_EQ(LeeFecha(QString::fromUtf8(c.texto), &f), c.valida) << c.texto;
        if (c.valida) {
            EXPECT_EQ(f, c.esperada) << c.texto;
        }
    }
}

TEST_F(FuncionesTest, ImportesYNumerosEnTexto) {
    // TextoADoble reads each text, TextoAMoneda reads it and rounds to four decimals, and
    // EsNumerico says whether it is a number at all. Either mark reads as decimal; with both, as
    // in "1.234,56", the point groups thousands. "0,123456" becomes 0.1235 as money, and a
    // non-numeric text such as "12abc" reads as 0 both ways.
    const struct { const char* texto; double doble; double moneda; bool numerico; } casos[] = {
        {"1234,5", 1234.5, 1234.5, true},
        {"1234.5", 1234.5, 1234.5, true},
        {"1.234,56", 1234.56, 1234.56, true},
        {" 12 ", 12, 12, true},
        {"0,123456", 0.123456, 0.1235, true},
        {"0,00005", 0.00005, 0, true},   // halves to even at four decimals
        {"-3", -3, -3, true},
        {"", 0, 0, false},
        {"abc", 0, 0, false},
        {"12abc", 0, 0, false},
        // the number's shape, read as ^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$ reads it
        {"1.", 1, 1, true},
        {"+.5", 0.5, 0.5, true},
        {"1,5e-2", 0.015, 0.015, true},
        {"2E+3", 2000, 2000, true},
        {"1e", 0, 0, false},
        {"1e+", 0, 0, false},
        {".", 0, 0, false},
        {"-", 0, 0, false},
        {"+-1", 0, 0, false},
        {"\u0663", 0, 0, false},
        {"5\n,,", 5, 5, true},
        {"5\n1", 0, 0, false},
        {"+1,5", 1.5, 1.5, true},
        {" -0.25", -0.25, -0.25, true},
        {"12,345", 12.345, 12.345, true},
        {"0,1", 0.1, 0.1, true},
        {"1,5x", 0, 0, false},
        {"1,", 1, 1, true},
        {",5", 0.5, 0.5, true},
    };
    for (const auto& c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_DOUBLE_EQ(f.TextoADoble(t), c.doble) << c.texto;
        EXPECT_DOUBLE_EQ(f.TextoAMoneda(t), c.moneda) << c.texto;
        EXPECT_EQ(f.EsNumerico(t), c.numerico) << c.texto;
    }
    // A Valor already holding a number is taken as is, and a null Valor is not numeric.
    EXPECT_DOUBLE_EQ(f.TextoAMoneda(Valor(2.5)), 2.5);
    EXPECT_FALSE(f.EsNumerico(Valor::Nulo()));
}

// Plain amounts are read and written by a shorter road than other numbers;
// at its edges both must give exactly what the general one gives.
TEST_F(FuncionesTest, ImportesSencillosYSusBordes) {
    // NumeroCorto and Valor::Texto must both write the shortest text that reads back as the same
    // double, with a comma and no exponent, as for 0.1 + 0.2 and 1e15.
    const struct { double numero; const char* texto; } escritos[] = {
        {1234.5678, "1234,5678"}, {-0.0001, "-0,0001"}, {0.00005, "0,00005"}, {100, "100"},
        {2.675, "2,675"}, {999999999.9999, "999999999,9999"}, {1000000000.5, "1000000000,5"},
        {123456789.12345, "123456789,12345"}, {0.1 + 0.2, "0,30000000000000004"},
        {std::nextafter(2.5, 3.0), "2,5000000000000004"}, {1e15, "1000000000000000"},
    };
    for (const auto& c : escritos) {
        EXPECT_EQ(NumeroCorto(c.numero, QLatin1Char(',')), QString::fromLatin1(c.texto)) << c.texto;
        EXPECT_EQ(Valor(c.numero).Texto(), QString::fromLatin1(c.texto)) << c.texto;
    }
    // Each text must read through TextoADoble to numero and through Valor::ComoDoble to comoDoble,
    // and count as numeric. 9007199254740993 is 2^53 + 1, which no double holds, so both give
    // 2^53. In "1,5,3" the two differ: TextoADoble drops the commas as grouping and gives 153,
    // while Valor reads 0.
    const struct { const char* texto; double numero; double comoDoble; } leidos[] = {
        {"123456789012345", 123456789012345.0, 123456789012345.0},      // 15 digits
        {"1234567890123456", 1234567890123456.0, 1234567890123456.0},   // 16
        {"9007199254740993", 9007199254740992.0, 9007199254740992.0},   // beyond a double's integers
        {"12345678,9012345", 12345678.9012345, 12345678.9012345},
        {"0,000000000000001", 1e-15, 1e-15},
        {"0,0000000000000001", 1e-16, 1e-16},
        {"-0,0001", -0.0001, -0.0001},
        {"007", 7, 7},
        {"5,", 5, 5},
        {",5", 0.5, 0.5},
        {"-0", 0, 0},
        {"1.5", 1.5, 1.5},
        {"1,5,3", 153, 0},
        {"+2,5", 2.5, 2.5},
    };
    for (const auto& c : leidos) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(f.TextoADoble(t), c.numero) << c.texto;
        EXPECT_TRUE(f.EsNumerico(t)) << c.texto;
        EXPECT_EQ(Valor(t).ComoDoble(), c.comoDoble) << c.texto;
    }
}

// A plain decimal is read without QString's general reading: bit for bit the
// double that reading gives, on either separator, near the halfway points of
// long decimals too; anything else still goes through it.
TEST_F(FuncionesTest, UnDecimalLlanoSeLeeComoLoLeeQt) {
    QStringList textos = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("10,25"), QStringLiteral("10.25"),
                          QStringLiteral("0,1"), QStringLiteral("007,50"), QStringLiteral("9007199254740993"),
                          QStringLiteral("2,2250738585072011"), QStringLiteral("0,30000000000000004441"),
                          QStringLiteral("1,00000000000000011102230246251565404"),  // past 32 characters
                          QStringLiteral("123456789012345678901234567890,5"), QStringLiteral(" 3,5 "),
                          QStringLiteral("5,"), QStringLiteral(",5"), QStringLiteral("+2,5"), QStringLiteral("1,5,3"),
                          QStringLiteral("1.5,3"), QStringLiteral("--1"), QStringLiteral("1e3"), QStringLiteral("١٢")};
    // decimals of 15 to 20 significant digits, many of them between two doubles
    quint64 x = 88172645463325252ull;
    for (int k = 0; k < 2000; ++k) {
        // Shift-and-xor steps from a fixed seed produce the same 2000 texts on every run.
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // x % 10^17 + 10^14 is at least 10^14, so every number has 15 digits or more.
        const QString cifras = QString::number(x % 100000000000000000ull + 100000000000000ull);
        // The top five bits give 0 to 31, taken modulo the digit count to place the comma;
        // left(punto + 1) keeps at least one digit before it, and odd k get a minus sign.
        const int punto = int(x >> 59) % cifras.size();
        textos << (k % 2 ? QStringLiteral("-") : QString()) + cifras.left(punto + 1) + QLatin1Char(',') + cifras.mid(punto + 1);
    }
    for (const QString& t : std::as_const(textos)) {
        QString conPunto = t.trimmed();
        // A text that already has a point keeps its commas, so Qt refuses "1.5,3" and the expected
        // value is 0.
        if (!conPunto.contains(QLatin1Char('.'))) conPunto.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double qt = conPunto.toDouble(&ok);
        const double leido = Valor(t).ComoDoble();
        // Bits are compared instead of values so that "-0" must read as -0.0, as Qt gives, and not
        // as +0.0, which == would accept.
        EXPECT_EQ(std::bit_cast<quint64>(leido), std::bit_cast<quint64>(ok ? qt : 0.0)) << t.toStdString();
        double llano = 0;
        // When LeeDecimalLlano accepts a text, Qt must accept it too and give the same bits.
        if (LeeDecimalLlano(t, QLatin1Char(','), &llano)) {
            EXPECT_TRUE(ok) << t.toStdString();
            EXPECT_EQ(std::bit_cast<quint64>(llano), std::bit_cast<quint64>(qt)) << t.toStdString();
        }
        // the leading number reads a point only
        QString sinBlancos = t;
        // For NumeroInicial, commas become points and spaces are removed, and only texts that Qt
        // reads whole are compared.
        sinBlancos.replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char(' '));
        const double inicial = sinBlancos.toDouble(&ok);
        if (ok) {
            EXPECT_EQ(std::bit_cast<quint64>(NumeroInicial(sinBlancos)), std::bit_cast<quint64>(inicial)) << t.toStdString();
        }
    }
    double d = 7;
    // With '.' as separator, a comma, an exponent or a null text are refused, and the output keeps
    // its 7.
    EXPECT_FALSE(LeeDecimalLlano(QStringLiteral("1,5"), QLatin1Char('.'), &d));
    EXPECT_FALSE(LeeDecimalLlano(QStringLiteral("1e3"), QLatin1Char('.'), &d));
    EXPECT_FALSE(LeeDecimalLlano(QString(), QLatin1Char('.'), &d));
    EXPECT_EQ(d, 7);
}

TEST_F(FuncionesTest, AnchosYTextos) {
    // AnchoFijo pads on the right to a width of 4 by default and never cuts a longer text; a null
    // text becomes four spaces.
    EXPECT_EQ(f.AnchoFijo(QStringLiteral("FC")), QStringLiteral("FC  "));
    EXPECT_EQ(f.AnchoFijo(QStringLiteral("ELE25"), 25), QStringLiteral("ELE25").leftJustified(25));
    EXPECT_EQ(f.AnchoFijo(QStringLiteral("'0001'"), 4), QStringLiteral("'0001'"));
    EXPECT_EQ(f.AnchoFijo(QString(), 4), QStringLiteral("    "));
    // AlineaDerecha pads on the left and also leaves a longer text whole.
    EXPECT_EQ(f.AlineaDerecha(QStringLiteral("12,50"), 8), QStringLiteral("   12,50"));
    EXPECT_EQ(f.AlineaDerecha(QStringLiteral("123456"), 3), QStringLiteral("123456"));
    EXPECT_EQ(f.CortaTexto(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    // Every character listed after the text is removed, here 0xFF and the null character.
    EXPECT_EQ(f.QuitaCaracteres(QStringLiteral("a\u00ffb") + QChar(0) + QStringLiteral("c"), QChar(0xFF), QChar(0)),
              QStringLiteral("abc"));
    EXPECT_EQ(f.Reemplaza(QStringLiteral("1,50"), QStringLiteral(","), QStringLiteral(".")), QStringLiteral("1.50"));
    // Runs of spaces and blanks at either end do not create empty words.
    EXPECT_EQ(f.CuentaPalabras(QStringLiteral("  Select  TOP 1 ")), 3);
    EXPECT_EQ(f.CuentaPalabras(QStringLiteral("len")), 1);
    EXPECT_EQ(f.TextoLimpio(Valor(QStringLiteral("AB   "))), QStringLiteral("AB"));
    EXPECT_EQ(f.TextoLimpio(Valor::Nulo()), QString());
    // Comparison ignores trailing blanks and letter case, so "ir  " matches IR.
    EXPECT_TRUE(f.EstaEnLista(Valor(QStringLiteral("ir  ")), {QStringLiteral("AJP"), QStringLiteral("IR")}));
    EXPECT_FALSE(f.EstaEnLista(Valor(QStringLiteral("OC")), {QStringLiteral("AJP"), QStringLiteral("IR")}));
    EXPECT_TRUE(f.ValorNoNulo(Valor::Nulo()).EsVacio());
    // The type is trimmed and uppercased; types already in that form come back as they are.
    EXPECT_EQ(f.TipoBaseComprobante(QStringLiteral("oc  ")), QStringLiteral("OC"));
    EXPECT_EQ(f.TipoBaseComprobante(QStringLiteral("RM")), QStringLiteral("RM"));
    EXPECT_EQ(f.TipoBaseComprobante(QStringLiteral("FC")), QStringLiteral("FC"));
}

TEST_F(FuncionesTest, CarpetaConUnaBarra) {
    // Trailing slashes collapse to one, "/" stays as it is and an empty path stays empty.
    EXPECT_EQ(f.CarpetaConBarra(QStringLiteral("/opt/kv")), QStringLiteral("/opt/kv/"));
    EXPECT_EQ(f.CarpetaConBarra(QStringLiteral("/opt/kv//")), QStringLiteral("/opt/kv/"));
    EXPECT_EQ(f.CarpetaConBarra(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(f.CarpetaConBarra(QString()), QString());
}

TEST_F(FuncionesTest, FechaSQLEsUnLiteralCompletoYEstable) {
    // The text is read day first and written quoted as 'yyyymmdd hh:mm:ss', seconds always
    // included.
    const QString una = f.FechaSQL(QStringLiteral("01/03/2024 23:59:59"));
    EXPECT_EQ(una, QStringLiteral("'20240301 23:59:59'"));
    // given back its own literal, the same literal
    EXPECT_EQ(f.FechaSQL(una), una);
    EXPECT_EQ(f.FechaSQL(QStringLiteral("15/03/2024")), QStringLiteral("'20240315 00:00:00'"));
    // A text that is not a date gives the bare word NULL, so none of it reaches the SQL.
    EXPECT_EQ(f.FechaSQL(QStringLiteral("no es fecha'; DROP TABLE X --")), QStringLiteral("NULL"));
}

TEST_F(FuncionesTest, NumeroEnLetras) {
    // Cents are always two digits over 100; 21000 uses the short form VEINTIÚN, a million is UN
    // MILLÓN, and a negative amount starts with MENOS.
    const struct { const char* importe; const char* letras; } casos[] = {
        {"0", "CERO CON 00/100"},
        {"1", "UNO CON 00/100"},
        {"21,5", "VEINTIUNO CON 50/100"},
        {"100", "CIEN CON 00/100"},
        {"101", "CIENTO UNO CON 00/100"},
        {"1000", "MIL CON 00/100"},
        {"1234,56", "MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100"},
        {"21000", "VEINTIÚN MIL CON 00/100"},
        {"1000000", "UN MILLÓN CON 00/100"},
        {"2501001", "DOS MILLONES QUINIENTOS UN MIL UNO CON 00/100"},
        {"-5", "MENOS CINCO CON 00/100"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(f.NumeroEnLetras(Valor(QString::fromUtf8(c.importe))), QString::fromUtf8(c.letras)) << c.importe;
}

TEST_F(FuncionesTest, CifradoIdaYVuelta) {
    // Only the round trip is checked: the ciphered text differs from the input and decrypts back
    // to it.
    const QString cifrado = f.Encripta(QStringLiteral("quembar"));
    EXPECT_NE(cifrado, QStringLiteral("quembar"));
    EXPECT_EQ(f.Desencripta(cifrado), QStringLiteral("quembar"));
}

// A database refusal no retry can cure (a file replaced under the program,
// told without a number; a read-only file) is told in the program's words
// with Aceptar alone: no "Error 0", no routine's name, and no answer that
// would repeat or go on.
TEST_F(FuncionesTest, MensajeErrorDeUnRechazoSinRemedioSoloAcepta) {
    // Two answers are queued, one for each box the test expects.
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    r.Espera(Respuesta::Aceptar);
    const QString reemplazado = QStringLiteral("El archivo de la base de datos '/srv/a.db' fue borrado o reemplazado por "
                                               "otro mientras el programa lo tenía abierto: no se grabó nada.");
    // A Falla numbered 0 carrying its own text is shown with that text.
    EXPECT_EQ(f.MensajeError(Falla(0, reemplazado), QStringLiteral("cmdCargarTomaPedido_Click")), Respuesta::Aceptar);
    // kBaseSoloLectura replaces the engine's English text with the program's own read-only
    // wording.
    EXPECT_EQ(f.MensajeError(Falla(kBaseSoloLectura, QStringLiteral("Failed to update database \"a\" because the "
                                                                     "database is read-only.")),
                             QStringLiteral("CargaEstados")),
              Respuesta::Aceptar);
    ASSERT_EQ(r.Cajas().size(), 2);
    // Both boxes are exclamation boxes with Aceptar only, titled "Aviso al operador", and show
    // neither an error number nor the routine passed in.
    for (const auto& c : r.Cajas()) {
        EXPECT_EQ(c.estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
        EXPECT_FALSE(c.texto.contains(QStringLiteral("Error "))) << c.texto.toStdString();
        EXPECT_FALSE(c.texto.contains(QStringLiteral("_Click")) || c.texto.contains(QStringLiteral("CargaEstados")));
        EXPECT_EQ(c.titulo, QStringLiteral("Aviso al operador"));
    }
    EXPECT_TRUE(r.Cajas()[0].texto.contains(reemplazado));
    EXPECT_TRUE(r.Cajas()[1].texto.contains(QStringLiteral("es de solo lectura para este usuario")));
}

TEST_F(FuncionesTest, MensajeErrorPreguntaAbortarReintentarIgnorar) {
    RespondedorDePrueba r;
    r.Espera(Respuesta::Reintentar);
    // A Falla with a number gets the critical Abortar, Reintentar, Ignorar box naming the number
    // and the routine, and MensajeError returns the answer given.
    EXPECT_EQ(f.MensajeError(Falla(3021, QStringLiteral("Sin registro actual")), QStringLiteral("CargaGrilla")),
              Respuesta::Reintentar);
    r.Espera(Respuesta::Ignorar);
    // An exception that is not a Falla, such as std::out_of_range, is reported as error 5.
    EXPECT_EQ(f.MensajeError(std::out_of_range("x"), QStringLiteral("Otra")), Respuesta::Ignorar);
    ASSERT_EQ(r.Cajas().size(), 2);
    EXPECT_EQ(r.Cajas()[0].estilo, Estilo::AbortarReintentarIgnorar | Estilo::Critico);
    EXPECT_TRUE(r.Cajas()[0].texto.contains(QStringLiteral("3021")));
    EXPECT_TRUE(r.Cajas()[0].texto.contains(QStringLiteral("CargaGrilla")));
    EXPECT_TRUE(r.Cajas()[1].texto.contains(QStringLiteral("Error 5 ")));
}

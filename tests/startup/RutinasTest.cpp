/*
 * Tests the startup helper routines: text to boolean, dates in format patterns, money formatting,
 * conversions between hours and minutes, clearing grid cells, looking up control keys and
 * searching lists. Most are pure functions checked over case tables. FmtMoneda given an impossible
 * count reports through the same box and log as ReportaError, which the fixture's EntornoInicio
 * captures. MinutosAHora reads its separator from TA_CONFIGURACION once gDatos is connected.
 */
#include "EntornoInicio.h"
#include "platform/Respondedor.h"
#include "platform/ui/Grilla.h"
#include "startup/Rutinas.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <gtest/gtest.h>

namespace {
class RutinasTest : public ::testing::Test {
protected:
    EntornoInicio entorno;
};
}

// With the default, only the listed words (any case) are false. Spaces are not trimmed, so " NO"
// and "no " count as true. With false as the default, only the listed yes-words are true.
TEST_F(RutinasTest, TextoABooleano) {
    for (const char* t : {"no", "N", "0", "Falso", "false"}) EXPECT_FALSE(TextoABooleano(QString::fromLatin1(t))) << t;
    for (const char* t : {"", "X", "SI", " NO", "no "}) EXPECT_TRUE(TextoABooleano(QString::fromLatin1(t))) << t;
    for (const char* t : {"s", "verdadero", "1", "True", "si"}) EXPECT_TRUE(TextoABooleano(QString::fromLatin1(t), false)) << t;
    for (const char* t : {"", "X", "NO", " SI"}) EXPECT_FALSE(TextoABooleano(QString::fromLatin1(t), false)) << t;
}

// "mm" reads as month in the date part and as minutes after "hh". The default patterns give a
// two-digit year.
TEST_F(RutinasTest, PatronesDeFecha) {
    const QDateTime f(QDate(2024, 3, 5), QTime(8, 7, 9));
    EXPECT_EQ(FormateaFechaVB(f, FormatoFechaHora()), QStringLiteral("05/03/24 08:07"));
    EXPECT_EQ(FormateaFechaVB(f, FormatoFecha()), QStringLiteral("05/03/24"));
    EXPECT_EQ(FormateaFechaVB(f, FormatoHora()), QStringLiteral("08:07"));
    EXPECT_EQ(FormateaFechaVB(f, QStringLiteral("dd/mm/yyyy hh:mm:ss")), QStringLiteral("05/03/2024 08:07:09"));
}

// The configured decimals "3" apply when decimales is -1. 0 uses the locale's money decimals, -2
// rounds to whole units half to even, and -3 returns the text as given. miles 0 leaves out the
// thousands separators.
TEST_F(RutinasTest, FmtMoneda) {
    gCantidadDecimales = QStringLiteral("3");
    const struct { const char* numero; int decimales; int miles; const char* esperado; } casos[] = {
        {"1234.5", 2, -1, "1.234,50"},
        {"1234.5", -2, -1, "1.234"},    // 1234.5 goes to the even 1234; the comma left is cut
        {"1235.5", -2, 0, "1236"},
        {"1234.5", -2, 0, "1234"},
        {"1234.5", -3, 0, "1234.5"},    // unchanged
        {"abc", -3, 0, "abc"},
        {"1234.5", 0, 0, "1234,50"},    // the locale's two money decimals
        {"1234.5", -1, 0, "1234,500"},  // the configured three
        {"-0.4", -2, 0, "0"},
        {"1234567.891", 6, 1, "1.234.567,891000"},
        {"", 2, 0, "0,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FmtMoneda(QString::fromLatin1(c.numero), c.decimales, c.miles), QString::fromLatin1(c.esperado))
            << c.numero << " " << c.decimales;

    // a locale without money decimals: the separator left at the end goes
    KelvaraSistema::Valores v;
    // A locale with no money decimals: formatting "12" leaves no decimal separator at the end.
    v.decimalesMoneda = 0;
    v.separadorMiles = QLatin1Char('.');
    KelvaraSistema::Establece(v);
    EXPECT_EQ(FmtMoneda(QStringLiteral("12"), 0, 0), QStringLiteral("12"));
}

// -4 is outside the accepted counts: the result is empty, and the box and log name FmtMoneda as
// the routine.
TEST_F(RutinasTest, FmtMonedaConUnaCantidadImposibleReporta) {
    RespondedorDePrueba r;
    r.Espera(Respuesta::Abortar);
    EXPECT_EQ(FmtMoneda(QStringLiteral("12"), -4, 0), QString());
    ASSERT_EQ(r.Cajas().size(), 1);
    EXPECT_TRUE(r.Cajas()[0].titulo.contains(QStringLiteral(" - FmtMoneda Aviso al operador!!! - 2 ")));
    EXPECT_TRUE(entorno.Dnerr().contains(QStringLiteral("Rutina: - FmtMoneda Mensaje ")));
}

// forma 1 reads "h:mm", whole hours or decimal hours with a point, so "1,5" gives only the 1 hour
// (60) and unreadable text gives 0. forma 0 takes the time of a date-time, falls back to the hour
// and minute fields when the text is blank, and floors negative totals at 0.
TEST_F(RutinasTest, HoraAMinutos) {
    const struct { const char* hora; const char* horas; const char* minutos; int forma; double esperado; } casos[] = {
        {"2:30", "", "", 1, 150}, {"2", "", "", 1, 120}, {":15", "", "", 1, 15}, {"1.5", "", "", 1, 90},
        {"1,5", "", "", 1, 60}, {"x", "", "", 1, 0},
        {"14:05", "", "", 0, 845}, {"12/03/2024 10:30", "", "", 0, 630}, {"", "1", "", 0, 60},
        {"", "0", "0", 0, 0}, {"  ", "1", "30", 0, 90}, {"", "-1", "0", 0, 0}, {"7h", "", "", 0, 420},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(HoraAMinutos(QString::fromLatin1(c.hora), QString::fromLatin1(c.horas),
                                      QString::fromLatin1(c.minutos), c.forma),
                         c.esperado)
            << c.hora << "|" << c.horas << "|" << c.minutos << "|" << c.forma;
}

// Without a connection the separator is ':', hours are not wrapped at 24, and h and m receive the
// split parts.
TEST_F(RutinasTest, MinutosAHoraSinConexionUsaDosPuntos) {
    qint32 h = -1, m = -1;
    EXPECT_EQ(MinutosAHora(75, h, m, 0), QStringLiteral("01:15"));
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 15);
    EXPECT_EQ(MinutosAHora(6000, h, m, 0), QStringLiteral("100:00"));
    EXPECT_EQ(MinutosAHora(59, h, m, 1), QStringLiteral("00:59"));
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 59);
}

// With SeparadorHora '.', forma 0 gives decimal hours with no leading zero (30 becomes ".50", 90
// becomes "1.50") and leaves h and m unset. forma 1 keeps the "hh:mm" form.
TEST_F(RutinasTest, MinutosAHoraConElSeparadorConfigurado) {
    BaseDePrueba base;
    base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SeparadorHora', '.')"));
    ConectaGDatos(base.Archivo());
    qint32 h = 7, m = 7;
    EXPECT_EQ(MinutosAHora(30, h, m, 0), QStringLiteral(".50"));
    EXPECT_EQ(MinutosAHora(90, h, m, 0), QStringLiteral("1.50"));
    EXPECT_EQ(h, 7);  // left as they were
    EXPECT_EQ(m, 7);
    EXPECT_EQ(MinutosAHora(90, h, m, 1), QStringLiteral("01:30"));
}

// Clears the given row from the given column through the last, leaving the earlier columns.
TEST_F(RutinasTest, LimpiaFilaGrilla) {
    Grilla g;
    g.SetCols(4);
    g.SetRows(2);
    for (int c = 0; c < 4; ++c) g.SetTextMatrix(1, c, QStringLiteral("x"));
    LimpiaFilaGrilla(g, 1, 2);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    EXPECT_EQ(g.TextMatrix(1, 3), QString());
    LimpiaFilaGrilla(g, 1, 9);  // beyond the last column: nothing
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("x"));
}

// Keys and the searched text are compared after dropping separator characters and spaces, ignoring
// case. The empty key matches the empty entry 0, and no match gives -1.
TEST_F(RutinasTest, BuscaIndiceClaveYSeparadores) {
    gTotalesControl = {{QString(), QString()},
                       {QStringLiteral("TORN") + QChar(0xFF), QStringLiteral("3")},
                       {QStringLiteral(" pint ") + QChar(0), QStringLiteral("1")}};
    EXPECT_EQ(BuscaIndiceClave(QStringLiteral("TORN")), 1);
    EXPECT_EQ(BuscaIndiceClave(QStringLiteral("PINT ")), 2);
    EXPECT_EQ(BuscaIndiceClave(QString()), 0);
    EXPECT_EQ(BuscaIndiceClave(QStringLiteral("OTRA")), -1);

    EXPECT_EQ(LimpiaSeparadores(Valor(QStringLiteral(" AB") + QChar(0xFF) + QStringLiteral("\nC") + QChar(0) + QStringLiteral("  "))),
              QStringLiteral("ABC"));
    EXPECT_EQ(LimpiaSeparadores(Valor(12)), QStringLiteral("12"));
}

// Case-insensitive search from the start index inclusive. Returns the first match at or after it,
// -1 past the end, and throws Falla for a negative start.
TEST_F(RutinasTest, BuscaEnArreglo) {
    const QStringList l{QStringLiteral("a"), QStringLiteral("ABC"), QStringLiteral("x"), QStringLiteral("abc")};
    EXPECT_EQ(BuscaEnArreglo(l, QStringLiteral("abc"), 0), 1);
    EXPECT_EQ(BuscaEnArreglo(l, QStringLiteral("abc"), 2), 3);
    EXPECT_EQ(BuscaEnArreglo(l, QStringLiteral("a"), 3), -1);  // only the last entry compared
    EXPECT_EQ(BuscaEnArreglo(l, QStringLiteral("a"), 4), -1);
    EXPECT_THROW(BuscaEnArreglo(l, QStringLiteral("a"), -1), Falla);
}

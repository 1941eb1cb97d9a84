// Currency amounts: whole ten-thousandths, half-to-even conversions, the
// regional text form and scaling by doubles.
#include "platform/Falla.h"
#include "platform/Regional.h"
#include "support/QtGtest.h"
#include "vouchers/Moneda.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

// Each test starts with a comma as the regional decimal separator, and TearDown restores the
// regional settings, so a test that switches separators leaves no trace on the next one.
class MonedaTest : public ::testing::Test {
protected:
    void SetUp() override { Regional::EstableceSeparadorDecimal(QLatin1Char(',')); }
    void TearDown() override { Regional::Restablece(); }
    // Builds an amount straight from whole ten-thousandths: D(125000) is 12.5 and D(1) is 0.0001.
    static Moneda D(std::int64_t d) { return Moneda::DesdeDiezmilesimos(d); }
};

TEST_F(MonedaTest, DesdeDobleRedondeaAlPar) {
    struct Caso { double valor; std::int64_t diezmilesimos; };
    const Caso casos[] = {
        {2.5, 25000}, {0.00005, 0}, {0.00015, 2}, {0.00025, 2}, {-0.00005, 0}, {-0.00015, -2}, {1.23456, 12346}, {0, 0},
        {123456789012.3456, 1234567890123456}, {922337203685477.0, 9223372036854770000}, {0.1 + 0.2, 3000},
        {1e-20, 0}, {2.00005, 20000}, {2.00015, 20002},
    };
    for (const Caso& c : casos) EXPECT_EQ(Moneda::DesdeDoble(c.valor).Diezmilesimos(), c.diezmilesimos) << c.valor;
    // 1e16 times 10000 does not fit in 64 bits. NaN is reported with the same overflow_error.
    EXPECT_THROW(Moneda::DesdeDoble(1e16), std::overflow_error);
    EXPECT_THROW(Moneda::DesdeDoble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
}

// Both separators are accepted, and in "1.234,56" the point is read as grouping. Empty or
// unreadable text, including "7h", gives 0, while "1e3" is read as 1000.
TEST_F(MonedaTest, DesdeTextoEnFormaRegionalOConPunto) {
    struct Caso { const char* texto; std::int64_t diezmilesimos; };
    const Caso casos[] = {
        {"12,5", 125000}, {"12.5", 125000},   {"  3 ", 30000}, {"", 0},        {"abc", 0},      {"1.234,56", 12345600},
        {"-0,0001", -1},  {"0,00005", 0},     {"0,00025", 2},  {"7h", 0},      {"1e3", 10000000},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Moneda::DesdeTexto(QString::fromUtf8(c.texto)).Diezmilesimos(), c.diezmilesimos) << c.texto;
}

// Trailing zeros are dropped, so 30000 gives "3". Both ends of the 64-bit range print in full,
// including the minimum, whose negation would not fit.
TEST_F(MonedaTest, TextoExactoConElSeparadorRegional) {
    struct Caso { std::int64_t diezmilesimos; const char* texto; };
    const Caso casos[] = {
        {125000, "12,5"}, {30000, "3"}, {-1, "-0,0001"}, {0, "0"}, {-123456789, "-12345,6789"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477,5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477,5808"},
    };
    for (const Caso& c : casos) EXPECT_EQ(D(c.diezmilesimos).Texto(), QString::fromUtf8(c.texto)) << c.diezmilesimos;
    // Only this test switches to a point; TearDown puts the regional setting back.
    Regional::EstableceSeparadorDecimal(QLatin1Char('.'));
    EXPECT_EQ(D(125000).Texto(), QStringLiteral("12.5"));
    // what it writes, it reads back
    EXPECT_EQ(Moneda::DesdeTexto(D(-123456789).Texto()), D(-123456789));
}

TEST_F(MonedaTest, SumasYEscaladoPorDobles) {
    EXPECT_EQ(D(15000) + D(2500), D(17500));
    EXPECT_EQ(D(15000) - D(20000), D(-5000));
    EXPECT_EQ(-D(3), D(-3));
    Moneda m = D(10000);
    m *= 2.5;
    EXPECT_EQ(m, D(25000));
    m /= 4;
    EXPECT_EQ(m, D(6250));
    EXPECT_EQ(D(1) * 2.5, D(2));   // 0.00025 rounds to the even 0.0002
    EXPECT_EQ(D(3) * 0.5, D(2));   // 0.00015 rounds to the even 0.0002
    // 3333.33... ten-thousandths gives 3333 for either sign.
    EXPECT_EQ(D(10000) / 3, D(3333));
    EXPECT_EQ(D(-10000) / 3, D(-3333));
    EXPECT_LT(D(-1), Moneda());

    // Division by zero is a Falla with number 11, not an overflow_error.
    try {
        (void)(D(10000) / 0.0);
        FAIL() << "dividing by zero must fail";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 11);
    }
    // Each of these results falls outside the 64-bit range: max + 1; -max - 2, which is min - 1;
    // the negation of min; and 1 scaled by 1e16.
    const Moneda maximo = D(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW((void)(maximo + D(1)), std::overflow_error);
    EXPECT_THROW((void)(-maximo - D(2)), std::overflow_error);
    EXPECT_THROW((void)(-D(std::numeric_limits<std::int64_t>::min())), std::overflow_error);
    EXPECT_THROW((void)(D(10000) * 1e16), std::overflow_error);
}

}  // namespace

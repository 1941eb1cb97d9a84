#include "platform/db/ColacionTSQL.h"
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

namespace {
int Signo(int x) { return (x > 0) - (x < 0); }
int PorBytes(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return ColacionTSQL::ComparaUtf8(x.constData(), x.size(), y.constData(), y.size());
}
}  // namespace

TEST(ColacionTSQL, IgualdadComoElServidor) {
    struct Caso { const char* a; const char* b; int esperado; } casos[] = {
        {"tor840", "TOR840   ", 0},
        {"   1", "1", -1},       // leading blanks count
        {"", "    ", 0},
        {"ÑANDÚ", "ñandú", 0},
        {"a", "á", -1},          // accent-sensitive
        {"L1\u00ff", "L1", 1},   // character 255 is not a blank
        {"a001 ", "A001", 0},
        {"abc", "abd", -1},
        // long texts: a common start, then a difference or a letter
        // outside ASCII, within and beyond the first eight bytes
        {"ORDEN-0001-OT245", "orden-0001-ot246", -1},
        {"ORDENDETRABAJO01", "ordendetrabajo01  ", 0},
        {"0001000002ÑANDÚ", "0001000002ñandú", 0},
        {"ORDEN-0001-ÁREA", "orden-0001-area", 1},
        {"Pañol central 0001", "PAÑOL CENTRAL 0001", 0},
        {"Pañol central 0001", "Pañol central 0001", 0},
        {"Pañol central 0001", "Pañol central 0002", -1},
    };
    for (const auto& c : casos) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(Signo(ColacionTSQL::Compara(a, b)), c.esperado) << c.a << " / " << c.b;
        EXPECT_EQ(Signo(PorBytes(a, b)), c.esperado) << c.a << " / " << c.b;
        EXPECT_EQ(Signo(PorBytes(b, a)), -c.esperado) << c.b << " / " << c.a;
    }
}

// The byte comparison gives the sign the collation's own rules give, on
// texts made to differ anywhere: in case, by a letter, a digit or a sign on
// either side of the letters, by length or trailing blanks, by a character
// outside ASCII; before, within and after each group of eight bytes.
TEST(ColacionTSQL, LosBytesOrdenanComoLasReglas) {
    const QString letras = QString::fromUtf8("aAzZmM09@[`{_- .ñÑé");
    std::uint32_t semilla = 12345;
    const auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 16) % unsigned(n));
    };
    int vistos = 0;
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        QString a;
        const int largo = azar(26);
        for (int i = 0; i < largo; ++i) a += letras.at(azar(letras.size() - 4));  // mostly ASCII
        QString b = a;
        switch (azar(5)) {
        case 0: if (!b.isEmpty()) b[azar(b.size())] = letras.at(azar(letras.size())); break;
        case 1: b = b.toUpper(); break;
        case 2: b += QString(azar(3), QLatin1Char(' ')); break;
        case 3: b.truncate(azar(b.size() + 1)); break;
        default: if (!b.isEmpty()) b[azar(b.size())] = letras.at(azar(letras.size())); b = b.toLower(); break;
        }
        const int esperado = Signo(ColacionTSQL::Compara(a, b));
        ASSERT_EQ(Signo(PorBytes(a, b)), esperado) << a.toStdString() << " / " << b.toStdString();
        ASSERT_EQ(Signo(PorBytes(b, a)), -esperado) << b.toStdString() << " / " << a.toStdString();
        vistos += esperado != 0;
    }
    EXPECT_GT(vistos, 5000);
}

// The equality key is the text without its trailing blanks, in NFC and
// case-folded: over every ASCII character, with and without characters
// beyond it (a composed and a decomposed accent, a German sharp s).
TEST(ColacionTSQL, LaClaveEsElTextoSinBlancosFinalesPlegado) {
    QString caracteres;
    for (char16_t c = 0; c < 0x80; ++c) caracteres += QChar(c);
    caracteres += QString::fromUtf8("\u00d1\u00e9\u00dfe\u0301");
    std::uint32_t semilla = 777;
    const auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 16) % unsigned(n));
    };
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        QString t;
        const int largo = azar(12);
        // one text in four reaches beyond ASCII
        const int hasta = vuelta % 4 ? 0x80 : caracteres.size();
        for (int i = 0; i < largo; ++i) t += caracteres.at(azar(hasta));
        t += QString(azar(3), QLatin1Char(' '));
        QString sinBlancos = t;
        while (sinBlancos.endsWith(QLatin1Char(' '))) sinBlancos.chop(1);
        ASSERT_EQ(ColacionTSQL::Clave(t), sinBlancos.normalized(QString::NormalizationForm_C).toCaseFolded())
            << t.toStdString();
    }
}

TEST(ColacionTSQL, OrdenEspanol) {
    QStringList l{QString::fromUtf8("Oscar"), QString::fromUtf8("Ñandú"), QString::fromUtf8("Nacho"),
                  QString::fromUtf8("nube"), QString::fromUtf8("Ángel"), QString::fromUtf8("Zapata")};
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return PorBytes(a, b) < 0; });
    EXPECT_EQ(l.join(","), QString::fromUtf8("Ángel,Nacho,nube,Ñandú,Oscar,Zapata"));
}

TEST(ColacionTSQL, LikeConLasReglasDelServidor) {
    struct Caso { const char* valor; const char* patron; bool esperado; } casos[] = {
        {"Guantes de nitrilo", "%NITRILO%", true},
        {"CAÑO GALV", "%caño%", true},
        {"CANO", "%caño%", false},
        {"A001   ", "A001", true},
        {"A001", "A001 ", false},
        {"b1", "[a-c]1", true},
        {"d1", "[a-c]1", false},
        {"d1", "[^a-c]1", true},
        {"Tornillo de acero", "%tornillo%acero%", true},
        {"x", "_", true},
        {"", "%", true},
        {"50%", "50[%]", true},
        {"500", "50[%]", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColacionTSQL::Like(QString::fromUtf8(c.valor), QString::fromUtf8(c.patron)), c.esperado)
            << c.valor << " LIKE " << c.patron;
    EXPECT_TRUE(ColacionTSQL::Like("10%", "10!%", QChar('!')));
    EXPECT_FALSE(ColacionTSQL::Like("100", "10!%", QChar('!')));
    EXPECT_TRUE(ColacionTSQL::Like("a_b", "%!_%", QChar('!')));
    EXPECT_FALSE(ColacionTSQL::Like("ab", "%!_%", QChar('!')));
    EXPECT_TRUE(ColacionTSQL::Like(QString::fromUtf8("Caño Ñ"), QString::fromUtf8("%_%ñ"), QChar()));
    EXPECT_TRUE(ColacionTSQL::Like("abcabd", "%ab_", QChar()));
    EXPECT_FALSE(ColacionTSQL::Like("Tornillo de acero", "%_%_%_%_%_%_%_%_%_%_%#", QChar()));
}

// Wildcards never make the matcher backtrack exponentially: a pattern twice
// as long takes about twice the work on the same text.
TEST(ColacionTSQL, LikeCreceLinealmenteConElPatron) {
    const QString valor = QString::fromUtf8("Guantes de nitrilo talle nueve, caja por cien unidades");
    auto pasos = [&](int comodines) {
        QString patron;
        for (int i = 0; i < comodines; ++i) patron += "%_";
        patron += "%#";
        long n = 0;
        EXPECT_FALSE(ColacionTSQL::Like(valor, patron, QChar(), &n));
        return n;
    };
    const long corto = pasos(10), largo = pasos(20);
    EXPECT_GT(corto, 0);
    EXPECT_LE(largo, 3 * corto) << corto << " " << largo;
}

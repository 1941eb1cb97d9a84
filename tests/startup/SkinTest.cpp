/*
 * Tests skin loading: CargaSkin reads the user's Styles number from the ini section named after
 * the user in capitals, stores it in gEstilo and applies the matching sheet from the program's
 * Styles folder. HojaDeEstilo falls back to built-in sheets when that folder is missing.
 * DecoraFormulario restyles a form's toolbars. The fixture resets the globals on both ends and
 * points the program folder at the project, so the shipped sheets are the ones compared.
 */
#include "platform/AppDePrueba.h"
#include "platform/Falla.h"
#include "platform/ui/Kelvara1.h"
#include "platform/ui/VistaKelvara1.h"
#include "startup/Globales.h"
#include "startup/Skin.h"
#include "support/QtGtest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The project's own folder stands for the program folder: its Styles
// folder is the one the program ships.
QString CarpetaProyecto() { return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath("../.."); }

// Sets user "operador" and the program folder before each test, and restores both afterwards, so
// the section read is OPERADORStyles.
struct Skin : ::testing::Test {
    QTemporaryDir ini;
    void SetUp() override {
        ReiniciaGlobales();
        KelvaraSistema::Valores v;
        v.usuario = QStringLiteral("operador");
        v.programa = CarpetaProyecto();
        KelvaraSistema::Establece(v);
    }
    void TearDown() override {
        KelvaraSistema::Restablece();
        ReiniciaGlobales();
    }
    // Writes kv000rt.ini into the temporary folder and reads it from there.
    void Ini(const QString& contenido) {
        QFile f(ini.filePath(QStringLiteral("kv000rt.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido.toUtf8());
        f.close();
        // Replacing gIni makes the next CargaSkin read the file just written.
        gIni() = KelvaraIni(ini.path());
    }
    // Reads a shipped sheet so the applied stylesheet can be compared byte for byte.
    static QString Hoja(const QString& relativa) {
        QFile f(CarpetaProyecto() + QStringLiteral("/") + relativa);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relativa.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};
}

TEST_F(Skin, ElNumeroDeSkinDelUsuarioEligeLaHojaDeEstilo) {
    AppDePrueba();
    struct Caso {
        QString valor;
        int numero;
        QString hoja;
    };
    // The other user's section is ignored. 0 and 7 keep their number but get the Office2007 sheet,
    // "x" reads as 0, and "2.5" is cut to 2.
    const Caso casos[] = {
        {"2", 2, "Styles/WinXP.Luna.qss"},      {"3", 3, "Styles/WinXP.Royale.qss"},
        {"4", 4, "Styles/iTunes/Normalitunes.qss"}, {"0", 0, "Styles/Office2007.qss"},
        {"7", 7, "Styles/Office2007.qss"},      {"x", 0, "Styles/Office2007.qss"},
        {"2.5", 2, "Styles/WinXP.Luna.qss"},    {"1", 1, "Styles/Vista.qss"},
    };
    for (const Caso& c : casos) {
        Ini(QStringLiteral("[OPERADORStyles]\nStyles=") + c.valor + QStringLiteral("\n[OTROStyles]\nStyles=3\n"));
        QWidget w;
        CargaSkin(&w);
        EXPECT_EQ(gEstilo, c.numero) << c.valor.toStdString();
        EXPECT_EQ(w.styleSheet(), Hoja(c.hoja)) << c.valor.toStdString();
    }
}

// With no ini file or no key, skin 1 is used along with its Vista sheet.
TEST_F(Skin, SinArchivoIniOSinClaveTomaElSkinUno) {
    AppDePrueba();
    gIni() = KelvaraIni(ini.path());   // an empty folder
    QWidget w;
    CargaSkin(&w);
    EXPECT_EQ(gEstilo, 1);
    EXPECT_EQ(w.styleSheet(), Hoja("Styles/Vista.qss"));
}

// With no Styles folder, every number from 1 to 5 still yields a sheet.
TEST_F(Skin, UnaCarpetaDelProgramaSinEstilosUsaLasHojasIncorporadas) {
    KelvaraSistema::Valores v;
    v.usuario = QStringLiteral("operador");
    v.programa = ini.path();   // a program folder without Styles
    KelvaraSistema::Establece(v);
    Ini(QStringLiteral("[OPERADORStyles]\nStyles=3\n"));
    for (int numero : {1, 2, 3, 4, 5}) EXPECT_FALSE(HojaDeEstilo(numero).isEmpty()) << numero;
}

// gFlatToolbars 0 sets style 0 on the toolbar with the default name only. "OtraBarra" keeps its
// style, and the form keeps its own icon when none is found.
TEST_F(Skin, LaDecoracionDaEstiloALasBarrasYOmiteLoQueFalta) {
    AppDePrueba();
    gFlatToolbars = 0;
    QWidget w;
    Kelvara1 barra;
    barra.SetStyleBar(1);
    new VistaKelvara1(barra, &w);
    Kelvara1 otra;
    new VistaKelvara1(otra, &w, QStringLiteral("OtraBarra"));
    const QIcon icono = w.windowIcon();
    DecoraFormulario(&w);
    EXPECT_EQ(barra.StyleBar(), 0);
    EXPECT_EQ(otra.StyleBar(), 1);   // not one of the styled names
    EXPECT_EQ(w.windowIcon().cacheKey(), icono.cacheKey());   // no icon found: its own stays

    // A form with no toolbar and a null form both return without error.
    QWidget vacia;
    DecoraFormulario(&vacia);   // no toolbar, no icon: no error
    DecoraFormulario(nullptr);
}

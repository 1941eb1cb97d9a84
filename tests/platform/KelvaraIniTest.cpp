/*
 * Checks how KelvaraIni reads one key from an INI file in the program folder. SetUp points
 * KelvaraSistema's program folder at a fresh temporary directory, Escribe writes the file there,
 * and LeeIni takes the file name, section, key and a default. TearDown restores the system values.
 */
#include "platform/KelvaraIni.h"
#include "platform/KelvaraSistema.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KelvaraSistema::Valores v;
        v.programa = dir.path();
        KelvaraSistema::Establece(v);
    }
    void TearDown() override { KelvaraSistema::Restablece(); }
    void Escribe(const QString& nombre, const QByteArray& texto) {
        QFile f(QDir(dir.path()).filePath(nombre));
        // An ASSERT that fails in this helper returns from Escribe only; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QTemporaryDir dir;
    KelvaraIni ini;
};
}

TEST_F(IniTest, LeeDelArchivoDeLaCarpetaDelPrograma) {
    Escribe(QStringLiteral("kv000rt.ini"),
            "; comentario\r\n"
            "[PC-PANOL|OPERADOR]\r\n"
            "FlatToolbars = 0\r\n"
            "[OPERADORStyles]\r\n"
            "Styles=4\r\n"
            "Vacio=\r\n"
            "Comillas=\" con blancos \"\r\n"
            "styles=9\r\n"
            "[Conexion]\r\n"
            "Administradores=ANA, PEDRO\r\n");
    // the file name, the section and the key in any letter case
    EXPECT_EQ(ini.LeeIni(QStringLiteral("KV000RT.INI"), QStringLiteral("pc-panol|operador"),
                         QStringLiteral("flattoolbars"), QStringLiteral("1")), QStringLiteral("0"));
    // Styles appears twice, as Styles=4 and styles=9; matching ignores case and the first one
    // wins.
    EXPECT_EQ(ini.LeeIni(QStringLiteral("kv000rt.ini"), QStringLiteral("OPERADORStyles"), QStringLiteral("STYLES"),
                         QStringLiteral("1")), QStringLiteral("4"));  // the first occurrence
    // A key with nothing after '=' still exists, so the result is an empty string, not the default
    // x.
    EXPECT_EQ(ini.LeeIni(QStringLiteral("kv000rt.ini"), QStringLiteral("OPERADORStyles"), QStringLiteral("Vacio"),
                         QStringLiteral("x")), QString());
    // The quotes are stripped but the blanks inside them are kept.
    EXPECT_EQ(ini.LeeIni(QStringLiteral("kv000rt.ini"), QStringLiteral("OPERADORStyles"), QStringLiteral("Comillas")),
              QStringLiteral(" con blancos "));
    EXPECT_EQ(ini.LeeIni(QStringLiteral("kv000rt.ini"), QStringLiteral("Conexion"), QStringLiteral("Administradores")),
              QStringLiteral("ANA, PEDRO"));
}

TEST_F(IniTest, SinArchivoSeccionOClaveDaElValorPorDefecto) {
    EXPECT_EQ(ini.LeeIni(QStringLiteral("KV000RT.INI"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")),
              QStringLiteral("1"));
    // Section S now exists without K, and K sits only under T; neither counts, so the default
    // comes back.
    Escribe(QStringLiteral("KV000RT.INI"), "[S]\nOtra=2\n[T]\nK=3\n");
    EXPECT_EQ(ini.LeeIni(QStringLiteral("KV000RT.INI"), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")),
              QStringLiteral("1"));
    EXPECT_EQ(ini.LeeIni(QStringLiteral("KV000RT.INI"), QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniTest, TextoDeCodigo8BitsOUtf8) {
    // The same name once as a single 8-bit code-page byte and once as its two UTF-8 bytes; both
    // must read as the same text.
    Escribe(QStringLiteral("a.ini"), "[S]\nNombre=Pa\xf1ol\n");
    Escribe(QStringLiteral("b.ini"), "[S]\nNombre=Pa\xc3\xb1ol\n");
    EXPECT_EQ(ini.LeeIni(QStringLiteral("a.ini"), QStringLiteral("S"), QStringLiteral("Nombre")), QStringLiteral("Pañol"));
    EXPECT_EQ(ini.LeeIni(QStringLiteral("b.ini"), QStringLiteral("S"), QStringLiteral("Nombre")), QStringLiteral("Pañol"));
}

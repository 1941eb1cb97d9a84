/*
 * Tests how the semicolon-separated @key=value startup texts are read and built.
 * LeeParametrosInicio and ValorParametro read keys out of a text, and ExtraeServidor trims a
 * server address. ArmaParametrosIni, ArmaParametrosLanzamiento and TextoConexionOracle build
 * texts. Two tests feed built texts back through the reader to check that they read back intact
 * and that a value cannot plant extra keys.
 */
#include "startup/ParametrosInicio.h"
#include <gtest/gtest.h>

TEST(ParametrosInicio, LeeLasOchoClaves) {
    // Blanks after = and on both sides of the = of @UsuarioLogeado are dropped, and the menu
    // field, with no key in the text, reads as empty.
    const ParametrosInicio p = LeeParametrosInicio(QStringLiteral(
        "@server=SRV; @dbname= ACME; @usuario= ana; @Password= x1; @ParametroAdicional=1; @UsuarioLogeado = ANA; @Caja=3;"));
    EXPECT_EQ(p.servidor, QStringLiteral("SRV"));
    EXPECT_EQ(p.base, QStringLiteral("ACME"));
    EXPECT_EQ(p.usuario, QStringLiteral("ana"));
    EXPECT_EQ(p.password, QStringLiteral("x1"));
    EXPECT_EQ(p.adicional, QStringLiteral("1"));
    EXPECT_EQ(p.usuarioLogeado, QStringLiteral("ANA"));
    EXPECT_EQ(p.caja, QStringLiteral("3"));
    EXPECT_EQ(p.menu, QString());
}

TEST(ParametrosInicio, ReglasDeUnaClave) {
    // Keys match regardless of case and only as whole keys, and the first occurrence wins. An =
    // inside a value is removed and a ; ends it. A value with no closing ; is empty, except
    // @ParametroAdicional, which runs to the end of the text and is cut to 18 characters.
    const struct { const char* caso; const char* texto; const char* clave; const char* esperado; } casos[] = {
        {"otra letra", "@SERVER=SRV;", "@Server", "SRV"},
        {"sin la clave", "@server=SRV;", "@Caja", "1"},
        {"al final sin ;", "@server=SRV; @Caja=7", "@Caja", ""},
        {"adicional al final", "@Caja=1; @ParametroAdicional=SOLO_MOVIMIENTOS", "@ParametroAdicional", "SOLO_MOVIMIENTOS"},
        {"adicional largo se corta", "@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "@ParametroAdicional",
         "ABCDEFGHIJKLMNOPQR"},
        {"= dentro del valor", "@Password=a=b==c;", "@Password", "abc"},
        {"; dentro del valor", "@Password=ab;cd;", "@Password", "ab"},
        {"la primera vez", "@Caja=2; @Caja=5;", "@Caja", "2"},
        {"clave que empieza otra", "@UsuarioLogeado=JUAN; @Usuario=sa;", "@Usuario", "sa"},
        {"solo la clave más larga", "@server=SRV; @UsuarioLogeado=JUAN;", "@Usuario", ""},
        {"clave más larga primero", "@CajaChica=5; @Caja=2;", "@Caja", "2"},
        {"texto vacio", "", "@Caja", "1"},
        {"valor vacio", "@Caja=;", "@Caja", ""},
        {"blancos libres", "@Caja   =   9  ;", "@Caja", "9"},
    };
    for (const auto& c : casos) {
        // The absent value is 1 for @Caja and empty for any other key, so the cases can tell a
        // missing key from an empty value.
        const QString ausente = QString::fromLatin1(c.clave) == QLatin1String("@Caja") ? QStringLiteral("1") : QString();
        EXPECT_EQ(ValorParametro(QString::fromUtf8(c.texto), QString::fromLatin1(c.clave), ausente),
                  QString::fromUtf8(c.esperado)) << c.caso;
    }
}

TEST(ParametrosInicio, ExtraeServidor) {
    // Text up to a slash and from a colon onward is dropped, so tcp/SRV01:1433 gives SRV01, while
    // a backslash instance name is kept.
    EXPECT_EQ(ExtraeServidor(QStringLiteral("tcp/SRV01:1433")), QStringLiteral("SRV01"));
    EXPECT_EQ(ExtraeServidor(QStringLiteral("SRV01")), QStringLiteral("SRV01"));
    EXPECT_EQ(ExtraeServidor(QStringLiteral("SRV01:1433")), QStringLiteral("SRV01"));
    EXPECT_EQ(ExtraeServidor(QStringLiteral("np/SRV\\INST")), QStringLiteral("SRV\\INST"));
    EXPECT_EQ(ExtraeServidor(QString()), QString());
}

TEST(ParametrosInicio, TextosDeIniYDeOracle) {
    EXPECT_EQ(ArmaParametrosIni(QStringLiteral("SRV"), QStringLiteral("ACME"), QStringLiteral("u"), QStringLiteral("p")),
              QStringLiteral("@server=SRV; @dbname= ACME; @usuario= u; @Password= p; @ParametroAdicional=; @Caja=1;") +
                  kMarcaParametros);
    // Only the marker's length and final @ are checked, not its content.
    EXPECT_EQ(kMarcaParametros.size(), 5);
    EXPECT_TRUE(kMarcaParametros.endsWith(QLatin1Char('@')));
    EXPECT_EQ(TextoConexionOracle(QStringLiteral("ACME"), QStringLiteral("u"), QStringLiteral("p")),
              QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ACME;User Id=u;Password=p;"));
    // the ini text reads back as it was written
    const ParametrosInicio p = LeeParametrosInicio(
        ArmaParametrosIni(QStringLiteral("SRV"), QStringLiteral("ACME"), QStringLiteral("u"), QStringLiteral("p")));
    EXPECT_EQ(p.servidor, QStringLiteral("SRV"));
    EXPECT_EQ(p.password, QStringLiteral("p"));
    EXPECT_EQ(p.caja, QStringLiteral("1"));
}

TEST(ParametrosInicio, CadenaDeLanzamiento) {
    DatosLanzamiento d{QStringLiteral("sqlite"), QStringLiteral("demo.db"), QStringLiteral("JUAN"),
                       QStringLiteral("x1"), QStringLiteral("@IDARTICULO=12"), QStringLiteral("JUAN"), QString()};
    // The launch text begins with a blank separator and keeps the additional value's own @ and =.
    // The marker comes before the logged user and Caja, and an empty Caja is written as @Caja=;.
    EXPECT_EQ(ArmaParametrosLanzamiento(d),
              QStringLiteral(" ; @server=sqlite; @dbname=demo.db; @usuario=JUAN; @Password=x1; "
                             "@ParametroAdicional=@IDARTICULO=12; ") +
                  kMarcaParametros + QStringLiteral(" ; @UsuarioLogeado = JUAN; @Caja=;"));
}

TEST(ParametrosInicio, UnValorNoPuedeFalsificarOtraClave) {
    DatosLanzamiento d{QStringLiteral("SRV"), QStringLiteral("ACME"), QStringLiteral("ana"),
                       QStringLiteral("p@Caja=9;x"), QStringLiteral("@IDARTICULO=A;@Caja=8"),
                       QStringLiteral("ANA; @Caja=7"), QStringLiteral("3")};
    const QString s = ArmaParametrosLanzamiento(d);
    // what the sibling reads back
    const ParametrosInicio p = LeeParametrosInicio(s);
    // Because the first @Caja wins, this holds only if the @Caja planted earlier in the password
    // loses its @, = and ; when the text is built.
    EXPECT_EQ(p.caja, QStringLiteral("3"));
    // Every @, = and ; is removed from password and logged user, so p@Caja=9;x becomes pCaja9x and
    // ANA; @Caja=7 becomes ANA Caja7, keeping the blank.
    EXPECT_EQ(p.password, QStringLiteral("pCaja9x"));
    EXPECT_EQ(p.usuarioLogeado, QStringLiteral("ANA Caja7"));
    // The additional value keeps its leading @IDARTICULO= but loses the later ;, @ and =.
    EXPECT_TRUE(s.contains(QStringLiteral("@ParametroAdicional=@IDARTICULO=ACaja8;")));
    EXPECT_EQ(s.count(QLatin1Char('@')), 9);  // eight keys and the marker
}

/*
 * Checks the configuration readers and the start-up loader against a test database. Each test gets
 * a fresh EntornoInicio (globals reset, pinned clock, its own TEMP) and a BaseDePrueba file that
 * SetUp connects gDatos to. Rows are then seeded into TA_CONFIGURACION through Clave, and the
 * tests assert what Cfg, Cfg2, CargaConfiguracion, FechaOperativa and GrabaCfgDN make of them.
 * Expected text is pinned blank for blank, because the readers differ in what they trim.
 */
#include "EntornoInicio.h"
#include "platform/Respondedor.h"
#include "platform/db/BaseEmbebida.h"
#include "startup/Configuracion.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <gtest/gtest.h>

namespace {
class ConfiguracionTest : public ::testing::Test {
protected:
    // Runs after both members are built, so gDatos is pointed at this test's own database file;
    // ConectaGDatos fails the test if the connection cannot be made.
    void SetUp() override { ConectaGDatos(base.Archivo()); }
    // Deletes any row for the key before inserting, so seeding one key twice leaves a single row;
    // VALORAUX is always 'aux', which CfgLeeUnaClave reads back through the auxiliary output.
    void Clave(const QString& clave, const QString& valor) {
        base.Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('%1', '%2', 'aux')").arg(clave, valor));
    }
    // Declared before base, so the globals and TEMP folder are set up before the database exists
    // and torn down after it is gone.
    EntornoInicio entorno;
    BaseDePrueba base;
};
}

TEST_F(ConfiguracionTest, CfgLeeUnaClave) {
    Clave(QStringLiteral("NOMBRE"), QStringLiteral(" Talleres Demo S.A. "));
    QString aux = QStringLiteral("?");
    // The key is matched ignoring case and surrounding blanks, while the stored value comes back
    // with its blanks intact.
    EXPECT_EQ(Cfg(QStringLiteral("  nombre "), &aux), QStringLiteral(" Talleres Demo S.A. "));  // untrimmed
    EXPECT_EQ(aux, QStringLiteral("aux"));
    // Reading leaves the table name as the reset globals have it; only CargaConfiguracion changes
    // it, to lower case.
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
    // A missing key yields a single blank rather than an empty string, and resets the auxiliary
    // output to a null QString.
    EXPECT_EQ(Cfg(QStringLiteral("NO_EXISTE"), &aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
    // an apostrophe in a key is a key like any other
    EXPECT_EQ(Cfg(QStringLiteral("O'Brien")), QStringLiteral(" "));
    // Connected, Cfg2 returns what Cfg does; the two part ways only when there is no connection.
    EXPECT_EQ(Cfg2(QStringLiteral("NOMBRE")), QStringLiteral(" Talleres Demo S.A. "));
}

TEST_F(ConfiguracionTest, ThemeEnBlancoEsUno) {
    // THEME falls back to "1" both when it has no row and when its value is only blanks; any other
    // value comes back as stored.
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), QStringLiteral("1"));
    EXPECT_EQ(Cfg(QStringLiteral("theme")), QStringLiteral("1"));
    Clave(QStringLiteral("THEME"), QStringLiteral("   "));
    EXPECT_EQ(Cfg(QStringLiteral("Theme")), QStringLiteral("1"));
    Clave(QStringLiteral("THEME"), QStringLiteral("3"));
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), QStringLiteral("3"));
    // Keys with brackets and spaces are matched ignoring case as well.
    Clave(QStringLiteral("[FECHA DESDE]"), QStringLiteral("x"));
    EXPECT_EQ(Cfg(QStringLiteral("[fecha desde]")), QStringLiteral("x"));
}

// With gDatos disconnected, Cfg returns a null string without any box, while Cfg2 shows operator
// boxes through the test responder and logs each failure to DNERR.LOG.
TEST_F(ConfiguracionTest, SinConexion) {
    gDatos().Desconectar();
    RespondedorDePrueba r;
    EXPECT_EQ(Cfg(QStringLiteral("NOMBRE")), QString());  // no box
    EXPECT_TRUE(r.Cajas().isEmpty());
    r.Espera(Respuesta::Reintentar);  // for the readers Retry leaves too
    EXPECT_EQ(Cfg2(QStringLiteral("NOMBRE")), QString());
    // With Retry queued, Cfg2 shows one box and still returns null; the retry does not loop on the
    // closed connection.
    ASSERT_EQ(r.Cajas().size(), 1);
    EXPECT_TRUE(r.Cajas()[0].titulo.contains(QStringLiteral(" - Cfg2 Aviso al operador!!! - 2 ")));
    // Ignore goes on with the next step, which fails again on the closed recordset
    r.Espera(Respuesta::Ignorar);
    r.Espera(Respuesta::Ignorar);
    EXPECT_EQ(Cfg2(QStringLiteral("NOMBRE")), QString());
    // The two Ignore answers produce two boxes for one call, three in total, and each box leaves
    // one entry naming Cfg2 in the log.
    EXPECT_EQ(r.Cajas().size(), 3);
    EXPECT_EQ(entorno.Dnerr().count(QStringLiteral("Rutina: - Cfg2 ")), 3);
}

// CargaConfiguracion turns each key into a typed global: flags, trimmed titles, whole numbers,
// colours and the user's business unit.
TEST_F(ConfiguracionTest, CargaConfiguracionConvierteCadaClave) {
    Clave(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("si"));
    Clave(QStringLiteral("TituloClientes"), QStringLiteral("  CLIENTES  "));
    Clave(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS"), QStringLiteral(" SI"));
    Clave(QStringLiteral("UNIDADDEMEDIDA_KG"), QStringLiteral(" KG "));
    Clave(QStringLiteral("PERIODO"), QStringLiteral("2024.5 años"));
    Clave(QStringLiteral("RazonSocialPorUneg"), QStringLiteral(" si "));
    Clave(QStringLiteral("CFondo"), QStringLiteral("0"));
    Clave(QStringLiteral("CLetra"), QStringLiteral("255"));
    Clave(QStringLiteral("UTILIZARFECHADIA"), QStringLiteral("SI"));
    // UNEGOCIO is NULL for this user, so gUNegocio takes the default checked below.
    base.Sql(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO) VALUES ('JUAN', 'KV000RT', NULL)"));
    gUsuario = QStringLiteral("JUAN");
    CargaConfiguracion();
    // Loading switches the configuration table name to lower case.
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    EXPECT_TRUE(gMostrarStockenConsultas);
    EXPECT_EQ(gTituloClientes, QStringLiteral("CLIENTES"));
    EXPECT_EQ(gTituloProveedores, QStringLiteral(""));  // one blank, trimmed
    EXPECT_FALSE(gExigeClaveConsultaLikeArticulos);     // blanks count
    EXPECT_EQ(gCantidadDecimales, QStringLiteral(" "));  // as read: a missing key is one blank
    EXPECT_EQ(gUnidadMedidaKG, QStringLiteral("KG"));
    // "2024.5 años" gives 2024, the whole part of its leading number.
    EXPECT_EQ(gPeriodo, 2024);
    EXPECT_TRUE(gRazonSocialPorUneg);
    // A stored 0 for CFondo is not kept: the loader puts 16776960 in its place, while CLetra's 255
    // is kept as is.
    EXPECT_EQ(gCFondo, 16776960);
    EXPECT_EQ(gCLetra, 255);
    EXPECT_TRUE(gUtilizarFechaDia);
    EXPECT_EQ(gUNegocio, QStringLiteral("   1"));
    // MADERERA has no row here, so it reads as one blank, which counts as unset.
    EXPECT_FALSE(gMaderera);

    // a number beyond 16 bits leaves the entry as it was
    Clave(QStringLiteral("PERIODO"), QStringLiteral("99999"));
    CargaConfiguracion();
    EXPECT_EQ(gPeriodo, 2024);
}

TEST_F(ConfiguracionTest, MadereraEsUnaBanderaDePuesto) {
    // The comparison is sensitive to both case and blanks: only lower-case "no", empty or
    // all-blank values clear the flag, so "NO " sets it.
    const struct { const char* valor; bool esperado; } casos[] = {
        {"no", false}, {"NO ", true}, {"", false}, {"  ", false}, {"X", true}, {"SI", true},
    };
    for (const auto& c : casos) {
        Clave(QStringLiteral("MADERERA"), QString::fromLatin1(c.valor));
        CargaConfiguracion();
        // The value is printed in brackets so that blanks show in a failure message.
        EXPECT_EQ(gMaderera, c.esperado) << "[" << c.valor << "]";
    }
}

// gUNegocio comes from the current user's TA_USUARIOS row and is not trimmed; a user without a row
// gets the default only if no earlier load set a value.
TEST_F(ConfiguracionTest, UnidadDeNegocioDelUsuario) {
    base.Sql(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO) VALUES ('ANA', 'KV000RT', '  2 ')"));
    // The doubled apostrophe stores O'NEIL, which is later looked up with the apostrophe as
    // written.
    base.Sql(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNEGOCIO) VALUES ('O''NEIL', 'KV000RT', '   ')"));
    gUsuario = QStringLiteral("NADIE");
    CargaConfiguracion();
    EXPECT_EQ(gUNegocio, QStringLiteral("   1"));
    gUsuario = QStringLiteral("ANA");
    CargaConfiguracion();
    EXPECT_EQ(gUNegocio, QStringLiteral("  2 "));
    gUsuario = QStringLiteral("NADIE");  // no row keeps the previous load's value
    CargaConfiguracion();
    EXPECT_EQ(gUNegocio, QStringLiteral("  2 "));
    gUsuario = QStringLiteral("O'NEIL");  // blanks stay blanks
    CargaConfiguracion();
    EXPECT_EQ(gUNegocio, QStringLiteral("   "));
}

TEST_F(ConfiguracionTest, FechaOperativa) {
    // Connected, the result equals the time EntornoInicio pins.
    EXPECT_EQ(FechaOperativa(), QDateTime(QDate(2024, 3, 12), QTime(10, 22, 5)));
    // without a server date: the local clock
    gDatos().Desconectar();
    // The clock is pinned again to a different time, which shows that the disconnected result
    // comes from Reloj.
    Reloj::Establece([] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)); });
    EXPECT_EQ(FechaOperativa(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
}

// GrabaCfgDN writes to the statistics database: it upper-cases the key, trims value and aux, and
// overwrites the existing key, so two calls leave one row.
TEST_F(ConfiguracionTest, GrabaCfgDNDejaUnaSolaFila) {
    const QString archivo = QDir(entorno.Temporal()).filePath(QStringLiteral("RB_MOLVENTIPRAC.db"));
    QString error;
    // A new statistics file in this test's TEMP folder, emptied below, so the row count starts at
    // zero.
    ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(archivo, &error)) << error.toStdString();
    KelvaraDatos& est = gDatosEstadisticas();
    est.ServidorSesion = QStringLiteral("sqlite");
    est.BaseDatosSesion = archivo;
    ASSERT_TRUE(est.Conectar());
    est.EjecutaSQL(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");

    // The first call stores the integer 0 with no aux text; the second, with the same key,
    // replaces it with trimmed text and a true fourth argument.
    GrabaCfgDN(QStringLiteral("TimeOut"), Valor(0), QString(), false, QStringLiteral("BaseDeDatos"), true);
    GrabaCfgDN(QStringLiteral("TimeOut"), Valor(QStringLiteral(" 0 ")), QStringLiteral(" x "), true,
               QStringLiteral("BaseDeDatos"), true);
    Recordset rs;
    est.AbreRecordset(QStringLiteral("SELECT CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO FROM TA_CONFIGURACION"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Texto(), QStringLiteral("TIMEOUT"));
    EXPECT_EQ(rs.Fields(1).Texto(), QStringLiteral("0"));
    EXPECT_EQ(rs.Fields(2).Texto(), QStringLiteral("x"));
    EXPECT_EQ(rs.Fields(3).Texto(), QStringLiteral("BaseDeDatos"));
    EXPECT_TRUE(rs.Fields(4).ComoBooleano());
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // CfgDN reads the value back through the same statistics table.
    EXPECT_EQ(CfgDN(QStringLiteral("TimeOut")), QStringLiteral("0"));
}

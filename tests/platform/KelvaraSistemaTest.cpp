/*
 * Checks KelvaraSistema's answers about the running system, and that Establece overrides them
 * until TearDown calls Restablece. Also checks that IniciaProceso passes its arguments as they
 * are.
 */
#include "platform/KelvaraSistema.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
class SistemaTest : public ::testing::Test {
protected:
    void TearDown() override { KelvaraSistema::Restablece(); }
    KelvaraSistema s;
};
}

TEST_F(SistemaTest, RespuestasFijasYDelSistema) {
    EXPECT_FALSE(s.CarpetaTemporal().isEmpty());
    EXPECT_FALSE(s.CarpetaPrograma().isEmpty());
    EXPECT_FALSE(s.NombreEjecutable().isEmpty());
    // NombreEjecutable gives the bare file name, with no directory part.
    EXPECT_FALSE(s.NombreEjecutable().contains(QLatin1Char('/')));

    KelvaraSistema::Valores v;
    v.maquina = QStringLiteral("pc-panol");
    v.usuario = QStringLiteral("operador");
    v.lineaDeComandos = QStringLiteral("@server=sqlite;");
    v.decimalesMoneda = 0;
    KelvaraSistema::Establece(v);
    EXPECT_EQ(s.NombreMaquina(), QStringLiteral("pc-panol"));
    EXPECT_EQ(s.UsuarioWindows(), QStringLiteral("operador"));
    EXPECT_EQ(s.LineaDeComandos(), QStringLiteral("@server=sqlite;"));
    EXPECT_EQ(s.DecimalesMoneda(), 0);
}

TEST_F(SistemaTest, IniciaProcesoSinShell) {
    QTemporaryDir dir;
    const QString marca = QDir(dir.path()).filePath(QStringLiteral("marca"));
    // A shell would run the second command; without one it is just text.
    const qint64 pid = s.IniciaProceso(QStringLiteral("/bin/echo"), {QStringLiteral("x; touch ") + marca});
    EXPECT_GT(pid, 0);
    // Gives echo time to finish, so a missing marker shows that touch never ran, not that it had
    // not run yet.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(marca));
    // A path that does not exist starts nothing and yields 0 instead of a process id.
    EXPECT_EQ(s.IniciaProceso(QDir(dir.path()).filePath(QStringLiteral("no_existe")), {}), 0);
}

// The viewer's browser engine started the way the program starts it, with
// no sandbox setting of the user's: as root the engine would end the whole
// process, so the viewer turns the sandbox off itself and says so once; as
// another user nothing changes.
#include "EntornoVisor.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/VistaConsCpteVtasDetalle.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QWebEngineView>
#include <unistd.h>

namespace {

TEST(MotorWeb, SoloRootSinAjusteDelUsuarioApagaElSandbox) {
    struct Caso { unsigned uid; bool variable; const char* banderas; bool apaga; };
    const Caso casos[] = {
        {0, false, "", true},
        {0, true, "", false},
        {0, false, "--disable-gpu --no-sandbox", false},
        {1000, false, "", false},
        {1000, true, "", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ApagaSandboxComoRoot(c.uid, c.variable, QByteArray(c.banderas)), c.apaga) << c.uid << c.banderas;
}

// Run by the test below in a process of its own: opens the origin voucher in
// the shared viewer and waits for the page.
class Hijo : public EntornoVisor {};
TEST_F(Hijo, AbreElVisor) {
    if (qEnvironmentVariableIsEmpty("KV_MOTOR_HIJO")) GTEST_SKIP() << "only as the child process";
    static int argc = 1;
    static char nombre[] = "brisomar";
    static char* argv[] = {nombre, nullptr};
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    RegistraVistasPaginas();  // as the program does
    auto& visor = FrmConsCpteVtasDetalle::Compartida();
    auto* v = dynamic_cast<VistaConsCpteVtasDetalle*>(visor.Navegador()->Ventana());
    ASSERT_NE(v, nullptr);
    bool cargada = false;
    QObject::connect(v->Explorador(), &QWebEngineView::loadFinished, [&](bool ok) { cargada = cargada || ok; });
    QString t = QStringLiteral("FC"), s = QStringLiteral("0001"), n = QStringLiteral("00001234"), l = QStringLiteral("A");
    bool venta = true;
    visor.Mostrar(t, s, n, l, venta);
    visor.Show();
    QElapsedTimer reloj;
    reloj.start();
    while (!cargada && reloj.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(cargada);
    visor.Form_Unload();
    QApplication::processEvents();
}

TEST(MotorWeb, ElVisorNoTerminaElProgramaSinAjusteDeSandbox) {
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    entorno.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    entorno.insert(QStringLiteral("KV_MOTOR_HIJO"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(entorno);
    p.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), {QStringLiteral("--gtest_filter=Hijo.AbreElVisor")});
    ASSERT_TRUE(p.waitForFinished(90000));
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput());
    const int avisos = int(error.count(QStringLiteral("sin el sandbox")));
    if (::geteuid() == 0) {
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << error.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << salida.toStdString() << error.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
        EXPECT_EQ(avisos, 1) << error.toStdString();
    } else {
        // Another user keeps the engine's sandbox: nothing is said.
        EXPECT_EQ(avisos, 0) << error.toStdString();
    }
}

}  // namespace

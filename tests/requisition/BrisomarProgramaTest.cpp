// The real program on a fresh demo database: it opens its window, closes
// with the CERRAR key (F8) and leaves the exit time in the access log.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/KelvaraDatos.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts from the caller's environment with Qt's offscreen platform. TEMP points at the test's
// directory, which is where the tests then read DNERR.LOG.
QProcessEnvironment Entorno(const QTemporaryDir& dir) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("TEMP"), dir.path());
    return e;
}

// Runs the built program as a separate process against a demo base it creates, then reads the
// access log it left.
TEST(BrisomarProgramaTest, AbreEnLaDemoYCierraConCerrarEscribiendoLaHoraDeSalida) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archivo = QDir(dir.path()).filePath(QStringLiteral("demo.db"));
    QString error;
    // Creates the demo database file before the program starts, so the program opens an existing
    // base.
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, &error)) << error.toStdString();

    QProcess p;
    QProcessEnvironment e = Entorno(dir);
    // The program reads this variable for keys to press. F8 is the CERRAR key, so the window
    // closes by itself.
    e.insert(QStringLiteral("KV_TECLAS_PRUEBA"), QStringLiteral("F8"));
    p.setProcessEnvironment(e);
    // The single argument is a list of "@name=value;" pairs naming the server, the base file, the
    // user and the cash register.
    p.start(QStringLiteral(KV_BRISOMAR),
            {QStringLiteral("@server=sqlite; @dbname=%1; @usuario=JUAN; @Password=; @ParametroAdicional=; "
                            "@UsuarioLogeado=JUAN; @Caja=1;").arg(archivo)});
    // The program gets up to 60 seconds; on a timeout its standard error is shown.
    ASSERT_TRUE(p.waitForFinished(60000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    // The base is opened again after the program exits, so the log row read here is the one it
    // committed.
    KelvaraDatos d;
    d.ServidorSesion = QStringLiteral("sqlite");
    d.BaseDatosSesion = archivo;
    ASSERT_TRUE(d.Conectar());
    Recordset rs;
    d.AbreRecordset(QStringLiteral("SELECT USUARIO, INGRESO, EGRESO FROM Control_Acceso"), rs);
    // There must be exactly one access row: JUAN's, with an exit time set no earlier than the
    // entry time.
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("USUARIO")).Texto(), QStringLiteral("JUAN"));
    EXPECT_FALSE(rs.Fields(QStringLiteral("EGRESO")).EsNulo());
    EXPECT_GE(rs.Fields(QStringLiteral("EGRESO")).ComoFecha(), rs.Fields(QStringLiteral("INGRESO")).ComoFecha());
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

// Every way of reaching a display is removed, so the program must report that there is no display
// and end with status 3.
TEST(BrisomarProgramaTest, SinPantallaLoDiceYFalla) {
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment e = Entorno(dir);
    e.remove(QStringLiteral("QT_QPA_PLATFORM"));
    e.remove(QStringLiteral("DISPLAY"));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(KV_BRISOMAR), {QStringLiteral("@server=sqlite; @dbname=x.db; @usuario=JUAN;")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("no hay pantalla")));
    // The same sentence also goes into DNERR.LOG in the TEMP directory, under the routine name
    // main.
    QFile log(QDir(dir.path()).filePath(QStringLiteral("DNERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QStringLiteral(" Rutina: - main Mensaje brisomar: no hay pantalla (DISPLAY vacío)")));
}

// A display that is set but where no server answers (an X server that has
// gone, or is resetting as the window connects): the same sentence and
// status as no display at all, not an abort, and the sentence in the log.
TEST(BrisomarProgramaTest, UnaPantallaQueRechazaLaConexionLoDiceYTerminaCon3) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Display numbers are searched from 90 to below 400, skipping any with a socket or a lock
    // file, so the one used has no server behind it.
    int n = 90;
    while (n < 400 && (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                       QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))))
        ++n;
    QProcess p;
    QProcessEnvironment e = Entorno(dir);
    // Forcing xcb makes the program actually try to connect to DISPLAY instead of drawing
    // offscreen.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(n));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(KV_BRISOMAR), {QStringLiteral("@server=sqlite; @dbname=x.db; @usuario=JUAN;")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString error = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << error.toStdString();
    EXPECT_EQ(p.exitCode(), 3) << error.toStdString();
    const QString frase = QStringLiteral("brisomar: no hay pantalla (no se pudo conectar con DISPLAY=:%1): la ventana "
                                         "no se puede mostrar. Use una sesión gráfica o xvfb-run.").arg(n);
    // the sentence alone: Qt's English lines are for the log
    EXPECT_EQ(error, frase + QLatin1Char('\n'));
    QFile log(QDir(dir.path()).filePath(QStringLiteral("DNERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds both the program's own sentence and Qt's fatal line, which is kept out of
    // standard error.
    const QString lineas = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(lineas.contains(QStringLiteral(" Rutina: - main Mensaje ") + frase)) << lineas.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral(" Rutina: - qFatal Mensaje This application failed to start")))
        << lineas.toStdString();
}

}  // namespace

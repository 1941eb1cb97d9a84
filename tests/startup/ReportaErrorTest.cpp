/*
 * Tests error reporting, which shows a box through the test responder and appends a line to
 * DNERR.LOG in the temporary folder, and the script runner GActualizarDatoScript, which runs
 * statements in one transaction and reports failures. RespondedorDePrueba queues the answers given
 * with Espera and records every box it is shown in Cajas. Without a queued answer, a box fails the
 * test. EntornoInicio supplies the log's path, its contents, the temporary folder and the exact
 * timestamp each expected log line carries. ScriptTest also connects the global gDatos to a
 * BaseDePrueba file and reads the results back through the base's own second connection.
 */
#include "EntornoInicio.h"
#include "platform/Respondedor.h"
#include "platform/db/GuardiaArchivo.h"
#include "startup/ReportaError.h"
#include "support/BaseDePrueba.h"
#include "support/EnHijo.h"
#include "support/RespondedorDePrueba.h"
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// A fresh EntornoInicio for each test, so the log file and folder one test leaves never reach the
// next.
class ReportaErrorTest : public ::testing::Test {
protected:
    EntornoInicio entorno;
};

// The separator the script runner puts between statements in the SQL text it hands back.
const QString kCr = QStringLiteral("\r");
}

// Trace: the description is trimmed to "Objeto cerrado.", and the source and routine form the
// title "ADODB.Recordset - Cfg …". The answer comes back unchanged, and the log line joins
// timestamp, "Rutina: - " plus routine, the box text and the answer's word, ending in CRLF.
TEST_F(ReportaErrorTest, MuestraYAnotaUnaLinea) {
    RespondedorDePrueba r;
    r.Espera(Respuesta::Reintentar);
    const int respuesta = ReportaError(Falla(3704, QStringLiteral("  Objeto cerrado.  "), QStringLiteral("ADODB.Recordset")),
                                       {}, QStringLiteral("Cfg"));
    EXPECT_EQ(respuesta, Respuesta::Reintentar);
    ASSERT_EQ(r.Cajas().size(), 1);
    EXPECT_EQ(r.Cajas()[0].texto, QStringLiteral("Ha ocurrido el Siguiente Error (3704) Objeto cerrado."));
    EXPECT_EQ(r.Cajas()[0].estilo, 18);
    EXPECT_EQ(r.Cajas()[0].titulo, QStringLiteral("ADODB.Recordset - Cfg Aviso al operador!!! - 2 "));
    EXPECT_EQ(entorno.Dnerr(), QStringLiteral("03-12-2024 10:22:05 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error "
                                              "(3704) Objeto cerrado. Respondió : Reintentar\r\n"));
    // a second report appends, in the 8-bit code page
    r.Espera(Respuesta::Ignorar);
    // The routine's trailing spaces are trimmed before it is logged, so "MenuExes  " is written as
    // "MenuExes".
    ReportaError(Falla(5, QStringLiteral("x")), {}, QStringLiteral("MenuExes  "));
    QFile f(entorno.RutaDnerr());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting only on '\n' yields the two lines plus an empty tail after the last newline, and
    // leaves each line's '\r' in place.
    const QList<QByteArray> lineas = f.readAll().split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[1].endsWith("Rutina: - MenuExes Mensaje Ha ocurrido el Siguiente Error (5) x Respondi\xf3 : Ignorar\r"));
}

// With no routine the title is the source alone and the log shows "Rutina:  " with no dash.
// Aceptar returns 1 and is logged with an empty word, as PalabraRespuesta(1) gives.
TEST_F(ReportaErrorTest, SinRutinaYConEstiloPropio) {
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    EXPECT_EQ(ReportaError(Falla(13, QStringLiteral("Tipos"), QStringLiteral("brisomar")), Estilo::SoloAceptar), 1);
    EXPECT_EQ(r.Cajas()[0].titulo, QStringLiteral("brisomar Aviso al operador!!! - 2 "));
    EXPECT_EQ(r.Cajas()[0].estilo, 0);
    EXPECT_TRUE(entorno.Dnerr().endsWith(
        QStringLiteral(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (13) Tipos Respondió : \r\n")));
}

// An error number of 0 with ordinary text shows no box and returns 0, yet the log file is still
// created, left empty.
TEST_F(ReportaErrorTest, ErrorCeroNoMuestraNadaPeroDejaElArchivo) {
    RespondedorDePrueba r;  // fails the test on any box
    EXPECT_EQ(ReportaError(Falla(0, QStringLiteral("nada")), {}, QStringLiteral("Cfg")), 0);
    EXPECT_TRUE(entorno.HayDnerr());
    EXPECT_TRUE(entorno.Dnerr().isEmpty());
}

// A database file moved or deleted under the program, found by an action
// that only reads: the box every refusal no retry can cure shows, with
// Aceptar alone, and its line in the log.
TEST_F(ReportaErrorTest, UnArchivoReemplazadoSeDiceConAceptarSolo) {
    // An error number of 0 does not silence this text: the file guard's message still gets a box,
    // while "nada" in the test above did not.
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    const QString motivo = GuardiaArchivo::Mensaje(QStringLiteral("/srv/panol/empresa.db"));
    EXPECT_EQ(ReportaError(Falla(0, motivo), {}, QStringLiteral("Pendientes")), Respuesta::Aceptar);
    ASSERT_EQ(r.Cajas().size(), 1);
    // The box text puts a fixed line and two carriage returns before the guard's message.
    EXPECT_EQ(r.Cajas()[0].texto, QStringLiteral("No se pudo completar la operación.\r\r") + motivo);
    EXPECT_EQ(r.Cajas()[0].estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
    EXPECT_TRUE(entorno.Dnerr().contains(QStringLiteral("fue borrado o reemplazado por otro"))) << entorno.Dnerr().toStdString();
}

TEST_F(ReportaErrorTest, PalabrasDeLasRespuestas) {
    // Indexes 0, 1 and 8 map to an empty word, so answers outside 2..7 leave the log's answer
    // field blank.
    const char* palabras[] = {"", "", "Cancelar", "Abortar", "Reintentar", "Ignorar", "Sí", "No", ""};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(PalabraRespuesta(i), QString::fromUtf8(palabras[i])) << i;
}

// The log path is made a symbolic link to another file. The report still shows its box and returns
// the answer, and the target keeps its contents.
TEST_F(ReportaErrorTest, NoSigueUnEnlaceSimbolico) {
    const QString victima = QDir(entorno.Temporal()).filePath(QStringLiteral("otro.txt"));
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    ASSERT_TRUE(QFile::link(victima, entorno.RutaDnerr()));
    RespondedorDePrueba r;
    r.Espera(Respuesta::Abortar);
    // the box is still shown and answered; only the line is lost
    EXPECT_EQ(ReportaError(Falla(5, QStringLiteral("x")), {}, QStringLiteral("Cfg")), Respuesta::Abortar);
    QFile f(victima);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("intacto"));
    // Writing the line directly also refuses the link and says so by returning false.
    EXPECT_FALSE(AgregaLineaDnerr(QStringLiteral("IniciaSistema"), QStringLiteral("x"), 0));
}

// A FIFO, a directory or a file with a second name where the log should be:
// nothing blocks, nothing is written there, the box is shown all the same and
// the line goes to standard error once.
TEST_F(ReportaErrorTest, SoloAgregaAUnArchivoComunDeUnSoloNombre) {
    // Each preparation puts something other than a plain file with one name at the log path. The
    // loop then checks that the box is still answered and that the line reaches standard error
    // exactly once.
    const QByteArray ruta = QFile::encodeName(entorno.RutaDnerr());
    const QString otro = QDir(entorno.Temporal()).filePath(QStringLiteral("otro.txt"));
    const std::function<void()> preparaciones[] = {
        [&] { ASSERT_EQ(::mkfifo(ruta.constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QDir().mkdir(entorno.RutaDnerr())); },
        [&] {
            QFile f(otro);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(::link(QFile::encodeName(otro).constData(), ruta.constData()), 0);
        },
    };
    // Every pass ends by trying both QFile::remove and rmdir, so whichever kind of object this
    // pass made is gone before the next one.
    for (const auto& prepara : preparaciones) {
        prepara();
        RespondedorDePrueba r;
        r.Espera(Respuesta::Ignorar);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReportaError(Falla(5, QStringLiteral("x")), {}, QStringLiteral("Cfg")), Respuesta::Ignorar);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.Cajas().size(), 1u);
        EXPECT_NE(err.find("Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (5) x"), std::string::npos) << err;
        // The first and last "Rutina:" being at the same offset proves the line was printed only
        // once.
        EXPECT_EQ(err.find("Rutina:"), err.rfind("Rutina:")) << err;  // once
        testing::internal::CaptureStderr();
        EXPECT_FALSE(AgregaLineaDnerr(QStringLiteral("IniciaSistema"), QStringLiteral("y"), 0));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("IniciaSistema"), std::string::npos);
        QFile::remove(entorno.RutaDnerr());
        QDir().rmdir(entorno.RutaDnerr());
    }
    // The hard link's other name stays empty, so nothing was written through the second name.
    EXPECT_EQ(QFileInfo(otro).size(), 0);
}

// A TEMP of only spaces counts as unset, and the log falls back to the system temporary folder set
// in the values. The message is trimmed, and answer 0 leaves an empty word.
TEST_F(ReportaErrorTest, SinTempUsaLaCarpetaTemporalDelSistema) {
    QTemporaryDir otra;
    KelvaraSistema::Valores v;
    v.temporal = otra.path();
    KelvaraSistema::Establece(v);
    qputenv("TEMP", "   ");
    EXPECT_EQ(RutaDnerr(), QDir(otra.path()).filePath(QStringLiteral("DNERR.LOG")));
    EXPECT_TRUE(AgregaLineaDnerr(QStringLiteral("IniciaSistema"), QStringLiteral("  sin conexion "), 0));
    QFile f(RutaDnerr());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("03-12-2024 10:22:05 Rutina: - IniciaSistema Mensaje sin conexion Respondi\xf3 : \r\n"));
}

namespace {
// SetUp points gDatos at the test file and sets the session user that AUX_ERR's USUARIO column
// later shows. The members start at values the runner would never leave, so each test can see
// which outputs it wrote.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConectaGDatos(base.Archivo());
        gDatos().UsuarioSesion = QStringLiteral("JUAN");
    }
    // Counts through the base's own connection, apart from gDatos, so it only sees what the runner
    // committed.
    long Cuenta(const QString& sql) {
        Recordset rs;
        base.Datos().AbreRecordset(sql, rs);
        return long(rs.Fields(0).ComoEntero());
    }
    EntornoInicio entorno;
    BaseDePrueba base;
    bool huboError = true;
    long nativo = -1;
    QString sql = QStringLiteral("antes"), mensaje = QStringLiteral("sin cambio");
};

// Two inserts with distinct keys, T1 and T2, whose presence after a run shows whether it was
// committed.
const QString kIns1 = QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T1', 'p', 'uno')");
const QString kIns2 = QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T2', 'p', 'dos')");
}

// Only blank statements: huboError is cleared, but nativo, sql and mensaje keep their sentinels,
// showing no transaction was begun.
TEST_F(ScriptTest, SentenciasEnBlancoNoEnvianNada) {
    GActualizarDatoScript({QString(), QStringLiteral("   ")}, huboError, nativo, false, false, sql, mensaje, true);
    EXPECT_FALSE(huboError);
    EXPECT_EQ(nativo, -1);
    EXPECT_EQ(sql, QStringLiteral("antes"));
    EXPECT_EQ(mensaje, QStringLiteral("sin cambio"));
}

// On success nativo becomes 0, mensaje is untouched and no transaction is left open. The returned
// text starts with "BEGIN TRANSACTION " and keeps the blank entries as bare separators.
TEST_F(ScriptTest, UnScriptBuenoSeConfirma) {
    GActualizarDatoScript({QString(), kIns1, QString(), kIns2, QString()}, huboError, nativo, false, false, sql, mensaje, true);
    EXPECT_FALSE(huboError);
    EXPECT_EQ(nativo, 0);
    EXPECT_EQ(sql, QStringLiteral("BEGIN TRANSACTION ") + kCr + kCr + kCr + kIns1 + kCr + kIns2 + kCr);
    EXPECT_EQ(mensaje, QStringLiteral("sin cambio"));
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_MENU WHERE CLAVE IN ('T1','T2')")), 2);
}

// A failing second statement rolls back the first, so T1 is absent. The connection's error list is
// emptied, and mensaje is "number : text" ending in a single CRLF.
TEST_F(ScriptTest, UnErrorDeshaceDejaFilaEnAuxErrYAvisa) {
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    const QString malo = QStringLiteral("INSERT INTO NO_EXISTE (A) VALUES (1)");
    GActualizarDatoScript({kIns1, malo}, huboError, nativo, false, false, sql, mensaje, true);
    EXPECT_TRUE(huboError);
    EXPECT_NE(nativo, 0);
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    EXPECT_EQ(gDatos().Conexion().Errors().Count(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_MENU WHERE CLAVE = 'T1'")), 0);
    EXPECT_TRUE(mensaje.startsWith(QString::number(nativo) + QStringLiteral(" : ")));
    EXPECT_TRUE(mensaje.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(mensaje.count(QStringLiteral("\r\n")), 1);
    ASSERT_EQ(r.Cajas().size(), 1);
    EXPECT_EQ(r.Cajas()[0].texto, mensaje);
    // The box shows mensaje itself with the critical style and a fixed title, unlike
    // ReportaError's title.
    EXPECT_EQ(r.Cajas()[0].estilo, Estilo::Critico);
    EXPECT_EQ(r.Cajas()[0].titulo, QStringLiteral("Aviso al Operador!"));

    // Exactly one AUX_ERR row records the failure. A blank process becomes "brisomar", FECHA keeps
    // only hours and minutes, and PC and USUARIO come from the environment and the session.
    Recordset rs;
    base.Datos().AbreRecordset(QStringLiteral("SELECT * FROM AUX_ERR"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("PROCESO")).Texto(), QStringLiteral("brisomar"));
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHA")).ComoFecha(), QDateTime(QDate(2024, 3, 12), QTime(10, 22)));
    EXPECT_EQ(rs.Fields(QStringLiteral("ERROR")).ComoEntero(), nativo);
    EXPECT_EQ(rs.Fields(QStringLiteral("DESCRIPCION")).Texto(), mensaje);
    EXPECT_EQ(rs.Fields(QStringLiteral("SQL")).Texto(), sql);
    EXPECT_EQ(rs.Fields(QStringLiteral("PC")).Texto(), QStringLiteral("pc-panol"));
    EXPECT_EQ(rs.Fields(QStringLiteral("USUARIO")).Texto(), QStringLiteral("JUAN"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

// With the fifth argument true, the runner shows no box and mensaje drops the "2627 : " prefix. It
// still rolls back and writes an AUX_ERR row, whose DESCRIPCION is left empty.
TEST_F(ScriptTest, DuplicadoQueTrataElLlamador) {
    base.Sql(QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T2', 'p', 'ya')"));
    RespondedorDePrueba r;  // no box
    GActualizarDatoScript({kIns1, kIns2}, huboError, nativo, true, false, sql, mensaje, true);
    EXPECT_TRUE(huboError);
    EXPECT_EQ(nativo, 2627);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("PK_TA_MENU")));
    EXPECT_FALSE(mensaje.contains(QStringLiteral("2627 : ")));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_MENU WHERE CLAVE = 'T1'")), 0);
    Recordset rs;
    base.Datos().AbreRecordset(QStringLiteral("SELECT DESCRIPCION FROM AUX_ERR"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Texto(), QString());
}

// nativo keeps the first error's number while mensaje lists all errors but the last.
TEST_F(ScriptTest, ElUltimoErrorQuedaFueraDelMensaje) {
    // Each duplicate key reports 2627 and then 3621 ("the statement has been
    // terminated"): two duplicates are four errors and three lines.
    base.Sql(QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T1', 'p', 'ya');"
                            "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T2', 'p', 'ya')"));
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    r.Espera(Respuesta::Aceptar);
    GActualizarDatoScript({kIns1, kIns2}, huboError, nativo, false, false, sql, mensaje, true);
    EXPECT_TRUE(huboError);
    EXPECT_EQ(nativo, 2627);
    QStringList lineas = mensaje.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.takeLast(), QString());
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("2627 : ")));
    EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("3621 : ")));
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("2627 : ")));

    // one duplicate: one line, its 3621 left out
    base.Sql(QStringLiteral("DELETE FROM TA_MENU WHERE CLAVE = 'T2'"));
    GActualizarDatoScript({kIns1, kIns2}, huboError, nativo, false, false, sql, mensaje, true);
    EXPECT_EQ(mensaje.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("2627 : ")));
}

// An empty proceso is filled with "brisomar" and handed back through the reference, and a
// 300-character description is cut to 250. A proceso the caller gives is stored as given.
TEST_F(ScriptTest, GrabaAuxErrCortaLaDescripcion) {
    QString proceso;
    GrabaAuxErr(QStringLiteral("SELECT 1"), proceso, 547, QString(300, QLatin1Char('d')));
    EXPECT_EQ(proceso, QStringLiteral("brisomar"));
    Recordset rs;
    base.Datos().AbreRecordset(QStringLiteral("SELECT PROCESO, DESCRIPCION, ERROR FROM AUX_ERR"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(1).Texto().size(), 250);
    EXPECT_EQ(rs.Fields(2).ComoEntero(), 547);
    proceso = QStringLiteral("OTRO");
    GrabaAuxErr(QStringLiteral("x"), proceso, 1, QStringLiteral("d"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE PROCESO = 'OTRO'")), 1);
}

// With the disk full the COMMIT fails: the runner reports it as the database
// error it is (message box, error number) and nothing is stored. The limit is
// set in a child process; neither connection of the test is open at the fork.
TEST_F(ScriptTest, CommitQueFallaPorDiscoLlenoEsUnError) {
    // Both connections are closed so the forked child opens its own SQLite handle instead of
    // sharing one from the parent.
    gDatos().Desconectar();
    base.Datos().Desconectar();
    const QString hijo = EnHijo([&] {
        QString r = QStringLiteral("sin conexión");
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        if (gDatos().Conectar()) {
            // Ignoring SIGXFSZ makes a write past the file size limit fail with an error instead
            // of ending the child.
            std::signal(SIGXFSZ, SIG_IGN);
            // A 128 KiB file limit against a roughly 1 MiB row, so the write cannot fit.
            const rlimit limite{128 * 1024, 128 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limite);
            RespondedorDePrueba cajas;
            cajas.Espera(Respuesta::Aceptar);
            const QString grande = QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T1', 'p', '") +
                                   QString(1024 * 1024, QLatin1Char('x')) + QStringLiteral("')");
            bool hubo = false;
            long n = 0;
            QString s, m;
            GActualizarDatoScript({grande}, hubo, n, false, false, s, m, true);
            // Packs error flag, number, box count and transaction level into one string, since
            // only a value crosses back from the child.
            r = QStringLiteral("%1|%2|%3|%4").arg(hubo).arg(n).arg(cajas.Cajas().size()).arg(gDatos().Conexion().NivelTransaccion());
        }
        return r;
    });
    // Expected: an error occurred, number 1105, one box, and no transaction left open.
    EXPECT_EQ(hijo, QStringLiteral("1|1105|1|0"));
    ASSERT_TRUE(base.Datos().Conectar());
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_MENU WHERE CLAVE = 'T1'")), 0);
}

// The developer tools run as processes on a fresh demo database: each exits
// 0 when its work was done and non-zero when it failed.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "support/EnHijo.h"
#include "support/EstadoArchivo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

class Herramientas : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString archivo;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        archivo = QDir(dir.path()).filePath(QStringLiteral("demo.db"));
        QString error;
        ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, &error)) << error.toStdString();
    }
    // The statistics database beside the file, with a time-out of one
    // second: a command that waits for a save gives up soon.
    void EstadisticasDeUnSegundo() {
        const QString estadisticas = QDir(dir.path()).filePath(QStringLiteral("RB_MOLVENTIPRAC.db"));
        ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(estadisticas, nullptr));
        KelvaraDatos est;
        est.ServidorSesion = QStringLiteral("sqlite");
        est.BaseDatosSesion = estadisticas;
        ASSERT_TRUE(est.Conectar());
        est.EjecutaSQL("UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE CLAVE = 'TIMEOUT'");
    }
    // Runs `sql` on the file through a plain SQLite connection of its own, as
    // another tool would (with the collation the tables use).
    void Crudo(const QByteArray& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
        RegistraFuncionesTSQL(db);
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Connects a data object to the file, as a window does.
    void Conecta(KelvaraDatos& d) {
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        ASSERT_TRUE(d.Conectar());
    }
    // Runs plain SQL on the file through its own data object.
    void Sql(const QString& sql) {
        KelvaraDatos d;
        ASSERT_NO_FATAL_FAILURE(Conecta(d));
        d.EjecutaSQL(sql);
        ASSERT_EQ(d.Conexion().Errors().Count(), 0) << sql.toStdString();
    }
    // The exit code of the tool; its standard error in `error`.
    int Corre(const char* programa, const QStringList& argumentos, QString* error = nullptr,
              const QByteArray& entrada = {}) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(e);
        p.start(QString::fromUtf8(programa), argumentos);
        EXPECT_TRUE(p.waitForStarted(30000));
        p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        if (error) *error = err;
        return p.exitCode();
    }
};

TEST_F(Herramientas, VoucherLoadFallaCuandoLaCargaNoTermina) {
    QString error;
    EXPECT_EQ(Corre(KV_VOUCHER_LOAD, {archivo, "OT", "000100000245X", "FC"}, &error), 0) << error.toStdString();
    // The article lines cannot be read: the error dialog ends the load.
    Sql("DROP TABLE V_MV_CPTEINSUMOS");
    EXPECT_EQ(Corre(KV_VOUCHER_LOAD, {archivo, "OT", "000100000245X", "FC"}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("AsignarDatosPresupuesto"))) << error.toStdString();
}

TEST_F(Herramientas, StockPostFallaConUnaFechaInvalida) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    QFile f(grilla);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0;1;5;7\nTOR840;Tornillo;UN;2\n");
    f.close();
    QString error;
    EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", "000100000001X"}, &error), 0)
        << error.toStdString();
    EXPECT_NE(Corre(KV_STOCK_POST, {"--fecha", "31/02/2024", archivo, grilla, "RM", "000100000002X"}, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("fecha"))) << error.toStdString();
}

// A price that no money column holds is refused by the database and the
// posting is rolled back whole; a quantity or price that is no finite number
// is refused before anything is posted. A valid first line shows that
// nothing is left half posted.
TEST_F(Herramientas, StockPostRechazaCantidadesYPreciosQueLasColumnasNoAdmiten) {
    const QString grilla = QDir(dir.path()).filePath(QStringLiteral("grilla.csv"));
    struct Caso {
        const char* renglon;  // columns 0, 1, 5, 7 (quantity) and 14 (price)
        int salida;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"TOR840;Tornillo;UN;2;1e20", 1, "Arithmetic overflow error converting expression to data type money."},
        {"TOR840;Tornillo;UN;NaN;1", 2, "\"NaN\" no es un número finito"},
        {"TOR840;Tornillo;UN;inf;1", 2, "\"inf\" no es un número finito"},
        {"TOR840;Tornillo;UN;1e-400;1", 2, "\"1e-400\" no es un número finito"},
        {"TOR840;Tornillo;UN;0x10;1", 2, "\"0x10\" no es un número finito"},
        {"TOR840;Tornillo;UN;2;-nan", 2, "\"-nan\" no es un número finito"},
    };
    int numero = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.renglon);
        QFile f(grilla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("0;1;5;7;14\nBUL1050;Bulón;UN;1;0,9\n") + c.renglon + "\n");
        f.close();
        const QString id = QStringLiteral("00010000000%1X").arg(numero++);
        QString error;
        EXPECT_EQ(Corre(KV_STOCK_POST, {"--fecha", "12/03/2024", archivo, grilla, "RM", id}, &error), c.salida);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << error.toStdString();
        KelvaraDatos d;
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        ASSERT_TRUE(d.Conectar());
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT count(*) FROM V_MV_STOCK WHERE IDCOMPROBANTE = '%1'").arg(id), rs);
        EXPECT_EQ(rs.Fields(0).ComoEntero(), 0);
    }
}

TEST_F(Herramientas, SqlrunFallaCuandoUnTextoDejaUnError) {
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, nullptr, "SELECT COUNT(*) FROM V_MA_ARTICULOS\nGO\n"), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, nullptr, "SELECT * FROM NO_EXISTE\nGO\nSELECT 1\n"), 1);
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, nullptr, "UPDATE NO_EXISTE SET A = 1\n"), 1);
}

// What the file holds: PRAGMA integrity_check and the requisitions from
// number 10 on, read by a connection of its own.
QString Estado(const QString& archivo) {
    return EstadoArchivo(archivo, "SELECT group_concat(NROSOLICITUD, ' ') FROM (SELECT NROSOLICITUD FROM BRISOMAR WHERE "
                                  "NROSOLICITUD >= '000100000010X' ORDER BY 1)");
}

QString Solicitud(int n) {
    return QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, USUARIO, UNEGOCIO) VALUES ('0001%1X', "
                          "'01/03/2024 08:00', 'JUAN', '   1')")
        .arg(n, 8, 10, QLatin1Char('0'));
}

// An administrator backs up and restores with sqlrun while a window has the
// database open and saves on it: the backup holds what was committed; the
// restore waits for a save in progress up to the configured time-out, then
// replaces the content whole; the window reads the backup's content at its
// next read and goes on saving onto it.
TEST_F(Herramientas, SqlrunRespaldaYRestauraConUnaVentanaAbiertaQueGraba) {
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    ASSERT_NO_FATAL_FAILURE(EstadisticasDeUnSegundo());
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.EjecutaSQL(Solicitud(10));
    // a save in progress is not in the backup
    ventana.EjecutaSQL("BEGIN TRANSACTION\r" + Solicitud(11));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    QString error;
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    // the backup stands alone: no partial copy or journal of it is left
    // beside it (a journal there would be played back into it)
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("respaldo*")}, QDir::Files | QDir::Hidden).join(' ').toStdString(),
              "respaldo.db");
    EXPECT_EQ(Estado(respaldo), "ok | 000100000010X");
    // the restore waits for the save's lock one time-out, then gives up, changing nothing
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", respaldo, archivo}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("ocupada por otro usuario"))) << error.toStdString();
    ventana.EjecutaSQL("COMMIT TRANSACTION");
    ventana.EjecutaSQL(Solicitud(12));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000011X 000100000012X");
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", respaldo, archivo}, &error), 0) << error.toStdString();
    Recordset rs;
    ventana.AbreRecordset("SELECT count(*) AS n FROM BRISOMAR WHERE NROSOLICITUD >= '000100000010X'", rs);
    EXPECT_EQ(rs.Fields("n").ComoEntero(), 1);
    ventana.EjecutaSQL(Solicitud(13));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000013X");
    ventana.Desconectar();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000013X");
    // what is not a sound database of this system is never restored
    QFile basura(QDir(dir.path()).filePath(QStringLiteral("basura.db")));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(8192, 'x'));
    basura.close();
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", basura.fileName(), archivo}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("el respaldo es un archivo que no es una base de datos"))) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000013X");
}


// The window's connection (the session's), raw.
sqlite3* Manejador(KelvaraDatos& d) { return static_cast<ConexionSQLite*>(d.ConexionActual())->Manejador(); }

// Whether another process sees a lock on the database file that keeps a
// writer out (SQLite's shared range, as a writer asks for it).
bool OtroProcesoVeElBloqueo(const QString& archivo) {
    int tubo[2];
    if (::pipe(tubo) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // the child asks the system only: no SQLite, no descriptor of the parent's
        const int fd = ::open(QFile::encodeName(archivo).constData(), O_RDONLY);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000002;  // SQLite's shared bytes, past its pending and reserved ones
        l.l_len = 510;
        const char r = fd >= 0 && ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK ? 'S' : 'N';
        if (::write(tubo[1], &r, 1) != 1) ::_exit(2);
        ::_exit(0);
    }
    ::close(tubo[1]);
    char r = 0;
    const bool leido = ::read(tubo[0], &r, 1) == 1;
    ::close(tubo[0]);
    ::waitpid(pid, nullptr, 0);
    return leido && r == 'S';
}

// Several programs on one file, as clerks and an administrator use it. A
// window that reads holds SQLite's lock where other processes see it (our
// code never opens or closes a descriptor of the file, which would drop
// the process's locks); other programs that open and close the file, or
// start all at once, leave the window saving and every save in the file.
TEST_F(Herramientas, VariosProgramasComparteElArchivoYTodaGrabacionQueda) {
    // another program was there first
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT count(*) FROM BRISOMAR\n"), 0) << error.toStdString();
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.EjecutaSQL(Solicitud(10));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    {
        // a read in progress on the window's connection
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(Manejador(ventana), "SELECT NROSOLICITUD FROM BRISOMAR", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_TRUE(OtroProcesoVeElBloqueo(archivo));
        sqlite3_finalize(st);
    }
    // another program opens the file and closes it, reading and writing
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT count(*) FROM BRISOMAR\n"), 0) << error.toStdString();
    ventana.EjecutaSQL(Solicitud(11));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, Solicitud(12).toUtf8() + "\n"), 0) << error.toStdString();
    ventana.EjecutaSQL("BEGIN TRANSACTION\r" + Solicitud(13) + "\rCOMMIT TRANSACTION");
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    // six programs started at once, each saving
    std::vector<std::unique_ptr<QProcess>> programas;
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QString::fromUtf8(KV_SQLRUN), {archivo});
        programas.push_back(std::move(p));
    }
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(programas[i]->waitForStarted(30000));
        programas[i]->write(Solicitud(20 + i).toUtf8() + "\n");
        programas[i]->closeWriteChannel();
    }
    for (auto& p : programas) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString() << p->readAllStandardOutput().toStdString();
    }
    ventana.EjecutaSQL(Solicitud(14));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    ventana.Desconectar();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000011X 000100000012X 000100000013X 000100000014X "
                               "000100000020X 000100000021X 000100000022X 000100000023X 000100000024X 000100000025X");
}

// Another program holds a read: a save waits for it before its commit, never
// after; a read that outlasts the time-out ends the save in the busy error,
// with nothing saved (never a save done that returns only later).
TEST_F(Herramientas, UnaGrabacionEsperaLaLecturaDeOtroAntesDeConfirmar) {
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.Conexion().SetCommandTimeout(1);
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
    sqlite3_stmt* lectura = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(otro, "SELECT NROSOLICITUD FROM BRISOMAR", -1, &lectura, nullptr), SQLITE_OK);
    for (const int ms : {400, 2500}) {
        SCOPED_TRACE(ms);
        ASSERT_EQ(sqlite3_step(lectura), SQLITE_ROW);
        std::thread suelta([&] {
            QThread::msleep(ms);
            sqlite3_reset(lectura);
        });
        QElapsedTimer t;
        t.start();
        ventana.EjecutaSQL(Solicitud(ms));
        const qint64 tardo = t.elapsed();
        suelta.join();
        if (ms < 1000) {
            EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
            EXPECT_GE(tardo, ms - 50);
        } else {
            ASSERT_EQ(ventana.Conexion().Errors().Count(), 1);
            EXPECT_EQ(ventana.Conexion().Errors().Item(0).NativeError, 1222);
            EXPECT_LT(tardo, 2000);
        }
    }
    sqlite3_finalize(lectura);
    sqlite3_close(otro);
    ventana.Desconectar();
    EXPECT_EQ(Estado(archivo), "ok | 000100000400X");
}

// sqlrun prints a PRAGMA's rows as a SELECT's: how an administrator checks a
// file. A check that finds something wrong ends with status 1, so that a
// backup script can rely on it.
TEST_F(Herramientas, SqlrunMuestraLasFilasDeUnPragma) {
    const auto revisa = [&](const QByteArray& texto, QString* salida) {
        QProcess p;
        p.start(QString::fromUtf8(KV_SQLRUN), {archivo});
        EXPECT_TRUE(p.waitForStarted(30000));
        p.write(texto);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        *salida = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    QString salida;
    EXPECT_EQ(revisa("PRAGMA integrity_check\n", &salida), 0);
    EXPECT_EQ(salida, "integrity_check\nok\n");
    // an index whose entries no longer match its table
    ASSERT_NO_FATAL_FAILURE(Crudo("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'CREATE INDEX "
                                  "IX_BRISOMAR_FINALIZADA ON BRISOMAR (COMENTARIO, FINALIZADA)' WHERE name = "
                                  "'IX_BRISOMAR_FINALIZADA'"));
    for (const char* texto : {"PRAGMA integrity_check\n", "pragma main.integrity_check\n",
                              "SELECT 1\nGO\nPRAGMA integrity_check(5)\nGO\nSELECT 2\n"}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(revisa(texto, &salida), 1) << salida.toStdString();
        EXPECT_TRUE(salida.contains("IX_BRISOMAR_FINALIZADA")) << salida.toStdString();
    }
    // another PRAGMA's rows are no check
    EXPECT_EQ(revisa("PRAGMA table_info(BRISOMAR)\n", &salida), 0) << salida.toStdString();
}

// The two names of --respaldar swapped would write an older backup over the
// live database: a destination that holds saves the source lacks (a higher
// change counter, or written later) is refused, in a sentence that gives
// the order, and left as it was. Writing a backup again onto its own name
// works, with saves since or none.
TEST_F(Herramientas, SqlrunRespaldarNoEscribeSobreUnArchivoMasReciente) {
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    Sql(Solicitud(10));
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    Sql(Solicitud(11));
    // swapped: the live database is more recent than the backup
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", archivo, respaldo}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("'%1' es más reciente que '%2'").arg(archivo, respaldo))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("primero el respaldo y después la base de datos"))) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000011X");
    // the backup taken again onto its name, with a save since and with none
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
        EXPECT_EQ(Estado(respaldo), "ok | 000100000010X 000100000011X");
    }
    // A live database laid down by a raw copy of the backup has a counter
    // as low as the backup's own: its saves since are told by its time.
    // The backup was opened by a program that saved into it many times,
    // a day ago.
    ASSERT_TRUE(QFile::remove(archivo) && QFile::copy(respaldo, archivo));
    Sql(Solicitud(12));
    QByteArray muchas;
    for (int n = 0; n < 20; ++n) muchas += "UPDATE BRISOMAR SET COMENTARIO = 'x' WHERE NROSOLICITUD = '000100000010X'\nGO\n";
    ASSERT_EQ(Corre(KV_SQLRUN, {respaldo}, &error, muchas), 0) << error.toStdString();
    ASSERT_EQ(QProcess::execute("touch", {"-d", "1 day ago", respaldo}), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", archivo, respaldo}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("es más reciente"))) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000011X 000100000012X");
    // the other way round is the right order
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    EXPECT_EQ(Estado(respaldo), "ok | 000100000010X 000100000011X 000100000012X");
}

// A program killed in the middle of its commit leaves its journal beside the
// file, which the next program to open the file plays back over it. A raw
// copy laid down over the file with that journal beside it stops being the
// backup: the first opening puts back, over the copy, the pages the killed
// save had changed. The procedure the README gives is whole: open the file
// once with sqlrun (the journal played back and gone), then copy over it with
// every program closed; or --restaurar, which needs neither.
TEST_F(Herramientas, UnaCopiaCrudaTrasUnaCaidaSeHaceTrasAbrirLaBaseUnaVez) {
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    const auto agrega = [&](int desde, int hasta) {
        Crudo(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                             "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || "
                             "printf('%08d', i) || 'X', 'JUAN', printf('%0100d', i) FROM n")
                  .arg(desde).arg(hasta).toUtf8());
    };
    const auto cuenta = [](const QString& f) { return EstadoArchivo(f, "SELECT count(*) FROM BRISOMAR"); };
    QString error;
    for (int caso = 0; caso < 3; ++caso) {
        SCOPED_TRACE(caso);
        QFile::remove(archivo);
        ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, nullptr));
        agrega(10, 2009);
        ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
        const QString delRespaldo = cuenta(respaldo);
        ASSERT_TRUE(delRespaldo.startsWith("ok | ")) << delRespaldo.toStdString();
        agrega(3000, 3999);
        // a program killed while its save rewrites the file's pages
        EnHijo([&] {
            sqlite3* db = nullptr;
            sqlite3_open(archivo.toUtf8().constData(), &db);
            RegistraFuncionesTSQL(db);
            sqlite3_exec(db, "PRAGMA cache_size = 5; BEGIN; UPDATE BRISOMAR SET COMENTARIO = 'muerta'", nullptr, nullptr,
                         nullptr);
            ::kill(::getpid(), SIGKILL);
            return QString();
        });
        ASSERT_TRUE(QFile::exists(archivo + "-journal"));
        if (caso == 0) {
            // the copy laid down at once: the next program to open the file
            // plays the journal over it
            ASSERT_EQ(QProcess::execute("cp", {respaldo, archivo}), 0);
            Corre(KV_SQLRUN, {archivo}, &error, "SELECT 1\n");
            EXPECT_FALSE(QFile::exists(archivo + "-journal"));
            EXPECT_NE(cuenta(archivo), delRespaldo);
        } else if (caso == 1) {
            // the README's procedure: the file opened once, then the copy
            EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "PRAGMA integrity_check\n"), 0) << error.toStdString();
            EXPECT_FALSE(QFile::exists(archivo + "-journal"));
            ASSERT_EQ(QProcess::execute("cp", {respaldo, archivo}), 0);
            EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "PRAGMA integrity_check\n"), 0) << error.toStdString();
            EXPECT_EQ(cuenta(archivo), delRespaldo);
        } else {
            EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", respaldo, archivo}, &error), 0) << error.toStdString();
            EXPECT_EQ(cuenta(archivo), delRespaldo);
            EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "PRAGMA integrity_check\n"), 0) << error.toStdString();
        }
    }
}

// Another tool (the plain sqlite3 shell) switches the file to WAL and keeps
// it open: a window open before goes on saving, and every program started
// afterwards opens the file as it is instead of waiting to switch it back.
// Two of our programs save in turn on it, and checkpoints between them write
// the log's pages, a new page count among them, into the file: none takes
// another's commit for a copy. Once the shell has closed, the next program, alone on
// the file, switches it back, and nothing stays beside it.
TEST_F(Herramientas, UnArchivoQueOtraHerramientaPasoAWalSeAbreComoEstaYLuegoVuelve) {
    ASSERT_NO_FATAL_FAILURE(EstadisticasDeUnSegundo());
    const auto abre = [&](KelvaraDatos& d) {
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        d.ajustes.esperaAlConectar = 2;
        return d.Conectar();
    };
    const auto graba = [&](KelvaraDatos& d, int n) {
        d.EjecutaSQL(Solicitud(n));
        QStringList e;
        for (const ErrorBD& x : d.Conexion().Errors()) e << x.Description;
        return e.join(' ');
    };
    KelvaraDatos antes;
    ASSERT_TRUE(abre(antes));
    ASSERT_EQ(graba(antes, 10), "");
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sqlite3"), {archivo});
    ASSERT_TRUE(shell.waitForStarted(30000));
    const auto enShell = [&](const QByteArray& sql) {
        shell.write(sql + "\nSELECT 'hecho';\n");
        QByteArray leido;
        while (!leido.contains("hecho") && shell.waitForReadyRead(30000)) leido += shell.readAll();
        return leido;
    };
    // the shell reads once in WAL: from then on it has the log open
    EXPECT_TRUE(enShell("PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_schema;").contains("wal"));
    const auto cabecera = [&] {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18) : QByteArray();
    };
    ASSERT_EQ(cabecera(), QByteArray("\x02\x02", 2));
    // a program started now opens the file as it is, and saves
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, Solicitud(11).toUtf8()), 0) << error.toStdString();
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_EQ(cabecera(), QByteArray("\x02\x02", 2));
    KelvaraDatos despues;
    ASSERT_TRUE(abre(despues)) << despues.UltimoErrorConexion().toStdString();
    // saves in turn, checkpoints between them
    int n = 12;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        EXPECT_EQ(graba(antes, n++), "");
        EXPECT_EQ(graba(despues, n++), "");
        // the save grows the file: the checkpoint writes a new page count
        QString texto = Solicitud(n++) + "\n";
        for (int r = 0; r < 40; ++r)
            texto += QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) VALUES ('0000%1%2X', "
                                    "'JUAN', '%3')\n")
                         .arg(vuelta)
                         .arg(r, 7, 10, QLatin1Char('0'))
                         .arg(QString(240, QLatin1Char('x')));
        EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, texto.toUtf8()), 0) << error.toStdString();
        enShell("PRAGMA wal_checkpoint(TRUNCATE);");
        EXPECT_EQ(graba(antes, n++), "");
        EXPECT_EQ(graba(despues, n++), "");
    }
    // a backup of the file in WAL is one file of its own
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    {
        QFile r(respaldo);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        EXPECT_EQ(r.read(20).mid(18), QByteArray("\x01\x01", 2));  // the rollback journal's versions
    }
    antes.Desconectar();
    despues.Desconectar();
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(30000));
    // alone on the file: switched back
    EXPECT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT 1\n"), 0) << error.toStdString();
    for (const char* anexo : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFile::exists(archivo + anexo)) << anexo;
    EXPECT_EQ(cabecera(), QByteArray("\x01\x01", 2));
    QStringList todas;
    for (int i = 10; i < n; ++i) todas << QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Estado(archivo), "ok | " + todas.join(' '));
    EXPECT_EQ(Estado(respaldo), "ok | " + todas.join(' '));
}

// A program killed in its commit (the sqlite3 shell, its pages already
// written into the file), its journal played back by the next program to
// open the file: the file was written (its time moved) while its header,
// and what SQLite tells a window, stayed as that window last saw them. The
// window still saves: what it read is what the file holds. This is why the
// guard does not take a moved time or size of the file, with SQLite's data
// version unmoved, for a copy written over it.
TEST_F(Herramientas, UnaGrabacionDeshechaPorOtroProgramaNoImpideGrabarALaVentana) {
    ASSERT_NO_FATAL_FAILURE(Crudo("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2099) "
                                  "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO) SELECT '0001' || printf('%08d', i) || "
                                  "'X', 'JUAN' FROM n"));
    KelvaraDatos ventana;
    ASSERT_NO_FATAL_FAILURE(Conecta(ventana));
    ventana.EjecutaSQL(Solicitud(10));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    struct stat antes {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &antes), 0);
    QThread::msleep(20);
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sqlite3"), {archivo});
    ASSERT_TRUE(shell.waitForStarted(30000));
    shell.write("PRAGMA cache_size = 2;\nBEGIN;\nUPDATE BRISOMAR SET COMENTARIO = printf('%0200d', 1);\nSELECT 'hecho';\n");
    QByteArray leido;
    while (!leido.contains("hecho") && shell.waitForReadyRead(30000)) leido += shell.readAll();
    ASSERT_TRUE(leido.contains("hecho")) << leido.toStdString();
    shell.kill();
    shell.waitForFinished(30000);
    ASSERT_TRUE(QFile::exists(archivo + "-journal"));
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {archivo}, &error, "SELECT 1\n"), 0) << error.toStdString();
    ASSERT_FALSE(QFile::exists(archivo + "-journal"));
    struct stat despues {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &despues), 0);
    EXPECT_TRUE(despues.st_mtim.tv_sec != antes.st_mtim.tv_sec || despues.st_mtim.tv_nsec != antes.st_mtim.tv_nsec);
    ventana.EjecutaSQL(Solicitud(11));
    EXPECT_EQ(ventana.Conexion().Errors().Count(), 0);
    ventana.Desconectar();
    EXPECT_EQ(EstadoArchivo(archivo, "SELECT count(*) FROM BRISOMAR WHERE COMENTARIO LIKE '000%'"), "ok | 0");
    EXPECT_EQ(Estado(archivo).left(32), "ok | 000100000010X 000100000011X");
}

// Each refusal and failure of the commands leaves both files as they were
// and says, in Spanish, what the file is or what to do.
TEST_F(Herramientas, SqlrunRespaldaYRestauraSoloLoQueCorresponde) {
    const QString carpeta = dir.path();
    const QString estadisticas = carpeta + "/RB_MOLVENTIPRAC.db";
    ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(estadisticas, nullptr));
    Sql(Solicitud(10));
    const QString respaldo = carpeta + "/respaldo.db";
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    // another kind of database over the main one, or the other way round
    const QString otraBase = carpeta + "/otra.db";
    {
        sqlite3* db = nullptr;
        sqlite3_open(otraBase.toUtf8().constData(), &db);
        RegistraFuncionesTSQL(db);
        sqlite3_exec(db, "CREATE TABLE T (A VARCHAR(5) COLLATE TSQLCI)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    struct Caso {
        QStringList argumentos;
        const char* dice;
    } casos[] = {
        {{"--restaurar", estadisticas, archivo}, "el respaldo es la base de estadísticas"},
        {{"--restaurar", otraBase, archivo}, "el respaldo es una base de datos que no es de este sistema"},
        {{"--restaurar", respaldo, estadisticas}, "el archivo a restaurar es la base de estadísticas"},
        {{"--respaldar", archivo, archivo}, "sería la misma base de datos"},
        {{"--respaldar", carpeta + "/no/hay/carpeta.db", archivo}, "la carpeta"},
        {{"--restaurar", carpeta + "/no-existe.db", archivo}, "el respaldo no existe"},
        {{"--restaurar", carpeta + "/vacio.db", archivo}, "el respaldo está vacío"},
        {{"--restaurar", carpeta + "/mitad.db", archivo}, "el respaldo está dañado o incompleto"},
        {{"--restaurar", carpeta + "/cabecera.db", archivo}, "el respaldo está dañado o incompleto"},
    };
    // an empty file, and a backup cut short: half of it, or part of its header
    QFile(carpeta + "/vacio.db").open(QIODevice::WriteOnly);
    for (const auto& [nombre, largo] : {std::pair{"/mitad.db", QFileInfo(respaldo).size() / 2}, std::pair{"/cabecera.db", qint64(50)}}) {
        QFile entero(respaldo), corto(carpeta + nombre);
        ASSERT_TRUE(entero.open(QIODevice::ReadOnly) && corto.open(QIODevice::WriteOnly));
        corto.write(entero.read(largo));
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        EXPECT_EQ(Corre(KV_SQLRUN, c.argumentos, &error), 1);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.dice))) << error.toStdString();
        EXPECT_FALSE(error.contains("database")) << error.toStdString();
        EXPECT_EQ(Estado(archivo), "ok | 000100000010X");
    }
    // a read-only backup file is not replaced
    const QString protegido = carpeta + "/protegido.db";
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", protegido, archivo}, &error), 0) << error.toStdString();
    Sql(Solicitud(11));
    QFile::setPermissions(protegido, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", protegido, archivo}, &error), 1);
    EXPECT_TRUE(error.contains("solo lectura")) << error.toStdString();
    EXPECT_EQ(Estado(protegido), "ok | 000100000010X");
    // a log beside an older file of the backup's name is not read as the backup's
    const QString viejo = carpeta + "/viejo.db";
    {
        sqlite3* db = nullptr;
        sqlite3_open(viejo.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE X (A); INSERT INTO X VALUES (1)", nullptr, nullptr, nullptr);
        ASSERT_EQ(QProcess::execute("cp", {viejo + "-wal", carpeta + "/guardado-wal"}), 0);
        sqlite3_close(db);
        ASSERT_EQ(QProcess::execute("cp", {carpeta + "/guardado-wal", viejo + "-wal"}), 0);
    }
    ASSERT_GT(QFileInfo(viejo + "-wal").size(), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", viejo, archivo}, &error), 0) << error.toStdString();
    EXPECT_FALSE(QFile::exists(viejo + "-wal"));
    EXPECT_EQ(Estado(viejo), "ok | 000100000010X 000100000011X");
    // the main database restored from its backup: whole
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", respaldo, archivo}, &error), 0) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X");
}

}  // namespace

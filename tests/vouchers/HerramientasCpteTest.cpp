// The developer tools run as processes on a fresh demo database: each exits
// 0 when its work was done and non-zero when it failed.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "support/EstadoArchivo.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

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
    // Runs plain SQL on the file through its own data object.
    void Sql(const QString& sql) {
        KelvaraDatos d;
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = archivo;
        ASSERT_TRUE(d.Conectar());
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
    const QString estadisticas = QDir(dir.path()).filePath(QStringLiteral("RB_MOLVENTIPRAC.db"));
    ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(estadisticas, nullptr));
    {
        KelvaraDatos est;
        est.ServidorSesion = QStringLiteral("sqlite");
        est.BaseDatosSesion = estadisticas;
        ASSERT_TRUE(est.Conectar());
        est.EjecutaSQL("UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE CLAVE = 'TIMEOUT'");
    }
    KelvaraDatos ventana;
    ventana.ServidorSesion = QStringLiteral("sqlite");
    ventana.BaseDatosSesion = archivo;
    ASSERT_TRUE(ventana.Conectar());
    ventana.EjecutaSQL(Solicitud(10));
    // a save in progress is not in the backup
    ventana.EjecutaSQL("BEGIN TRANSACTION\r" + Solicitud(11));
    ASSERT_EQ(ventana.Conexion().Errors().Count(), 0);
    QString error;
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    EXPECT_EQ(Estado(respaldo), "ok | 000100000010X");
    EXPECT_FALSE(QFile::exists(respaldo + "-wal"));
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
    ventana.ServidorSesion = QStringLiteral("sqlite");
    ventana.BaseDatosSesion = archivo;
    ASSERT_TRUE(ventana.Conectar());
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
    ventana.ServidorSesion = QStringLiteral("sqlite");
    ventana.BaseDatosSesion = archivo;
    ASSERT_TRUE(ventana.Conectar());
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

// sqlrun prints a PRAGMA's rows as a SELECT's: how an administrator checks a file.
TEST_F(Herramientas, SqlrunMuestraLasFilasDeUnPragma) {
    QProcess p;
    p.start(QString::fromUtf8(KV_SQLRUN), {archivo});
    ASSERT_TRUE(p.waitForStarted(30000));
    p.write("PRAGMA integrity_check\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "integrity_check\nok\n");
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
    };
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

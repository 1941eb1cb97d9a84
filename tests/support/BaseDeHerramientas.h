#pragma once
// A demo database of its own in a scratch folder, and the ways a test of the
// command-line tools reaches it: the tools run as processes, SQL through a
// data object or a plain SQLite connection, as another program would.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "support/EstadoArchivo.h"
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

class BaseDeHerramientas : public ::testing::Test {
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
    // The exit code of the tool; its standard error in `error`, its
    // standard output in `salida`. With `limite`, the tool runs under that
    // file-size limit (bytes), started as an ordinary shell starts it:
    // SIGXFSZ at its default, which kills.
    int Corre(const char* programa, const QStringList& argumentos, QString* error = nullptr,
              const QByteArray& entrada = {}, qint64 limite = 0, QString* salida = nullptr) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(e);
        if (limite > 0)
            p.setChildProcessModifier([limite] {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit r{rlim_t(limite), rlim_t(limite)};
                ::setrlimit(RLIMIT_FSIZE, &r);
            });
        p.start(QString::fromUtf8(programa), argumentos);
        EXPECT_TRUE(p.waitForStarted(30000));
        p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        if (error) *error = err;
        if (salida) *salida = QString::fromLocal8Bit(p.readAllStandardOutput());
        return p.exitCode();
    }
};

// What the file holds: PRAGMA integrity_check and the requisitions from
// number 10 on, read by a connection of its own.
inline QString Estado(const QString& archivo) {
    return EstadoArchivo(archivo, "SELECT group_concat(NROSOLICITUD, ' ') FROM (SELECT NROSOLICITUD FROM BRISOMAR WHERE "
                                  "NROSOLICITUD >= '000100000010X' ORDER BY 1)");
}

// A requisition header numbered n, as a window inserts it.
inline QString Solicitud(int n) {
    return QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, USUARIO, UNEGOCIO) VALUES ('0001%1X', "
                          "'01/03/2024 08:00', 'JUAN', '   1')")
        .arg(n, 8, 10, QLatin1Char('0'));
}

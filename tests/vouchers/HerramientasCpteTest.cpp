// The developer tools run as processes on a fresh demo database: each exits
// 0 when its work was done and non-zero when it failed.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "support/EstadoArchivo.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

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
    EXPECT_TRUE(error.contains(QStringLiteral("no es una base de datos de este sistema"))) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000013X");
}

}  // namespace

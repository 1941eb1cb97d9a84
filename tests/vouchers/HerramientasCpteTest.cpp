// The developer tools run as processes on a fresh demo database: each exits
// 0 when its work was done and non-zero when it failed.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/KelvaraDatos.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace

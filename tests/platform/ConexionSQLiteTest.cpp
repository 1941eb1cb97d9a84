// The embedded back end as the program sees it through the data object:
// batches, transactions, native error numbers, recordsets and typed values.
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/db/LiteralSQL.h"
#include "support/BaseDePrueba.h"
#include "support/DiscoConFallas.h"
#include "support/EstadoArchivo.h"
#include "support/EnHijo.h"
#include "support/RespondedorDePrueba.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLiteInterno.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* kFixture =
    "CREATE TABLE CAB (NRO VARCHAR(13) COLLATE TSQLCI NOT NULL, FECHA DATETIME, COMENTARIO VARCHAR(250) COLLATE TSQLCI,"
    " FINALIZADA BIT NOT NULL DEFAULT 0, APROBADO BIT, IMPORTE MONEY, PESO REAL, CANT INTEGER,"
    " CONSTRAINT PK_CAB PRIMARY KEY (NRO));"
    "CREATE TABLE DET (ID INTEGER PRIMARY KEY AUTOINCREMENT, NRO VARCHAR(13) COLLATE TSQLCI NOT NULL,"
    " IDARTICULO VARCHAR(25) COLLATE TSQLCI, CANTIDAD DECIMAL(18,4),"
    " CONSTRAINT w_DET_IDARTICULO CHECK (length(IDARTICULO) <= 25));"
    "CREATE TABLE CLAVES (CLAVE VARCHAR(10) COLLATE TSQLCI NOT NULL, CONSTRAINT PK_CLAVES PRIMARY KEY (CLAVE));";

struct Fixture : ::testing::Test {
    BaseDePrueba base;
    void SetUp() override { base.Sql(kFixture); }
    KelvaraDatos& d() { return base.Datos(); }
    QVector<long> Nativos() {
        QVector<long> n;
        for (const ErrorBD& e : d().Conexion().Errors()) n << e.NativeError;
        return n;
    }
    long long Cuenta(const QString& tabla) {
        Recordset rs;
        d().AbreRecordset("SELECT count(*) AS n FROM " + tabla, rs);
        return rs.Fields("n").ComoEntero();
    }
};

using V = QVector<long>;

QString NativosDe(ConexionBD& cn) {
    QStringList n;
    for (const ErrorBD& e : cn.Errors()) n << QString::number(e.NativeError);
    return n.join(',');
}

TEST_F(Fixture, ClaveDuplicadaDa2627Y3621YLaSiguienteLlamadaLimpia) {
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A001')");
    EXPECT_EQ(Nativos(), V{});
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('a001 ')");  // one key under the collation
    EXPECT_EQ(Nativos(), (V{2627, 3621}));
    EXPECT_EQ(d().Conexion().Errors().Item(0).Description,
              "Violation of PRIMARY KEY constraint 'PK_CLAVES'. Cannot insert duplicate key in object 'dbo.CLAVES'. "
              "The duplicate key value is (a001 ).");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('B001')");
    EXPECT_EQ(Nativos(), V{});
    // Execute raises the first error and fills the collection too
    try {
        d().Conexion().Execute("INSERT INTO CLAVES (CLAVE) VALUES ('B001')");
        FAIL() << "no fault";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 2627);
    }
    EXPECT_EQ(Nativos(), (V{2627, 3621}));
}

TEST_F(Fixture, ErroresConNumeroNativo) {
    struct Caso { const char* sql; V nativos; } casos[] = {
        {"INSERT INTO DET (NRO, IDARTICULO) VALUES ('1', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')", {8152, 3621}},
        {"INSERT INTO DET (NRO, IDARTICULO) VALUES ('1', 'ABCDEFGHIJKLMNOPQRSTUVWXY     ')", {}},  // blanks beyond the width go
        {"INSERT INTO DET (NRO, IDARTICULO) VALUES ('2', 'ABCDEFGHIJKLMNOPQRSTUVWXY' + '  ')", {}},
        {"UPDATE DET SET IDARTICULO = IDARTICULO + 'Z' WHERE NRO = '2'", {8152, 3621}},
        {"INSERT INTO CAB (NRO) VALUES (NULL)", {515, 3621}},
        {"SELECT * FROM NOEXISTE", {208}},
        {"SELECT NOEXISTE FROM CAB", {207}},
        {"SELECT NRO FROM CAB, DET", {209}},
        {"SELEC * FROM CAB", {102}},
        {"SELECT tsql_int('A1')", {245}},
        {"ROLLBACK TRANSACTION", {3903}},
        {"COMMIT TRANSACTION", {3902}},
        {"SAVE TRANSACTION p1", {628}},
        {"SELECT \"x\"", {207}},                   // a name, not a string
        {"SELECT 'abc", {105}},                     // unclosed quote
        {"SELECT 1 /* sin cierre", {113}},
        {"SELECT 1 FROM CAB WHERE NRO IN (SELECT NRO, FECHA FROM CAB)", {116}},
        {"SELECT NRO FROM CAB UNION SELECT NRO, FECHA FROM CAB", {205}},
        {"SELECT count(*) FROM CAB WHERE count(*) > 1", {147}},
        {"SELECT 1e309", {168}},
    };
    for (const auto& c : casos) {
        d().EjecutaSQL(c.sql);
        EXPECT_EQ(Nativos(), c.nativos) << c.sql;
    }
    EXPECT_EQ(Cuenta("DET"), 2);
    d().EjecutaSQL("INSERT INTO CAB (NRO) VALUES (NULL)");
    EXPECT_EQ(d().Conexion().Errors().Item(0).Description.toStdString(),
              "Cannot insert the value NULL into column 'NRO', table 'prueba.dbo.CAB'; column does not allow nulls. "
              "INSERT fails.");
}

// The error dialog's title is the error's source: it names the back end in use.
TEST_F(Fixture, ElOrigenDeUnErrorNombraLaBaseEmbebida) {
    d().EjecutaSQL("SELECT * FROM NOEXISTE");
    ASSERT_EQ(d().Conexion().Errors().Count(), 1);
    EXPECT_EQ(d().Conexion().Errors().Item(0).Source, QStringLiteral("SQLite (base embebida)"));
    try {
        d().Conexion().Execute(QStringLiteral("SELECT * FROM NOEXISTE"));
        ADD_FAILURE() << "no error";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Fuente, QStringLiteral("SQLite (base embebida)"));
    }
}

TEST_F(Fixture, LoteSigueTrasErrorDeSentenciaYNoCorreConErrorDeCompilacion) {
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')\r\nINSERT INTO CLAVES (CLAVE) VALUES ('B')\r\n");
    EXPECT_EQ(Nativos(), (V{2627, 3621}));
    EXPECT_EQ(Cuenta("CLAVES"), 2);
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('C')\rINSERT INTO CLAVES (CLAVE) VALUE ('D')");
    EXPECT_EQ(Nativos(), V{102});
    EXPECT_EQ(Cuenta("CLAVES"), 2);
}

TEST_F(Fixture, TransaccionesAnidadasComoElServidor) {
    ConexionBD& cn = d().Conexion();
    d().EjecutaSQL("BEGIN TRANSACTION");
    d().EjecutaSQL("BEGIN TRANSACTION");
    EXPECT_EQ(cn.NivelTransaccion(), 2);
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    d().EjecutaSQL("COMMIT TRANSACTION");
    EXPECT_EQ(cn.NivelTransaccion(), 1);
    d().EjecutaSQL("ROLLBACK TRANSACTION");
    EXPECT_EQ(cn.NivelTransaccion(), 0);
    EXPECT_EQ(Cuenta("CLAVES"), 0);

    // a failed statement undoes only itself
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    d().EjecutaSQL("BEGIN TRANSACTION");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    EXPECT_EQ(Nativos(), (V{2627, 3621}));
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('B')");
    d().EjecutaSQL("COMMIT TRANSACTION");
    EXPECT_EQ(Nativos(), V{});
    EXPECT_EQ(Cuenta("CLAVES"), 2);

    // to a savepoint: only what came after it goes, and the count stays
    d().EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('C')\rSAVE TRANSACTION p1\r"
                   "INSERT INTO CLAVES (CLAVE) VALUES ('D')\rROLLBACK TRANSACTION p1");
    EXPECT_EQ(Nativos(), V{});
    EXPECT_EQ(cn.NivelTransaccion(), 1);
    d().EjecutaSQL("ROLLBACK TRANSACTION nada");
    EXPECT_EQ(Nativos(), V{6401});
    d().EjecutaSQL("COMMIT TRANSACTION");
    EXPECT_EQ(Nativos(), V{});
    EXPECT_EQ(cn.NivelTransaccion(), 0);
    EXPECT_EQ(Cuenta("CLAVES"), 3);
    EXPECT_EQ(Cuenta("CLAVES WHERE CLAVE = 'D'"), 0);
}

// A COMMIT that cannot write (a full disk, here a file size limit) stores
// nothing, says so with the server's out-of-space number and leaves no
// transaction open.
TEST_F(Fixture, CommitQueFallaPorDiscoLlenoNoSeDaPorBueno) {
    const QString archivo = base.Archivo();
    d().Desconectar();
    const QString r = EnHijo([&] {
        KelvaraDatos datos;
        datos.ServidorSesion = "sqlite";
        datos.BaseDatosSesion = archivo;
        if (!datos.Conectar()) return QStringLiteral("sin conexión");
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{128 * 1024, 128 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        datos.EjecutaSQL("BEGIN TRANSACTION");
        datos.EjecutaSQL("INSERT INTO CAB (NRO, COMENTARIO) VALUES ('1', " +
                         LiteralSQL::Texto(QString(1024 * 1024, QChar('x'))) + ")");
        const QString insercion = NativosDe(datos.Conexion());
        datos.EjecutaSQL("COMMIT TRANSACTION");
        return insercion + "|" + NativosDe(datos.Conexion()) + "|" + QString::number(datos.Conexion().NivelTransaccion());
    });
    EXPECT_EQ(r, "|1105|0");
    ASSERT_TRUE(d().Conectar());
    EXPECT_EQ(Cuenta("CAB"), 0);
}

TEST_F(Fixture, ValoresConCaracteresPeligrososVuelvenIguales) {
    const QStringList valores{"", "O'Higgins", "a;b", "x -- y", "línea1\r\nlínea2", "'; DROP TABLE CAB; --", "L1\u00ffS1"};
    int i = 0;
    for (const QString& v : valores) {
        d().EjecutaSQL(QString("INSERT INTO CAB (NRO, COMENTARIO) VALUES ('%1', %2)").arg(++i).arg(LiteralSQL::Texto(v)));
        ASSERT_EQ(Nativos(), V{}) << v.toStdString();
        Recordset rs;
        d().AbreRecordset(QString("SELECT COMENTARIO FROM CAB WHERE COMENTARIO = %1").arg(LiteralSQL::Texto(v)), rs);
        ASSERT_FALSE(rs.Eof()) << v.toStdString();
        EXPECT_EQ(rs.Fields("comentario").Texto(), v);
    }
    EXPECT_EQ(Cuenta("CAB"), valores.size());

    // stored as the value's UTF-8 bytes, whatever it holds: characters of
    // two, three and four bytes, and a surrogate left alone ('?')
    const QString solos[] = {QStringLiteral("a") + QChar(0xD83D), QString(QChar(0xDE00)) + QStringLiteral("b"),
                             QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y'z")};
    const QStringList bytes = QStringList{"ñandú", "日本語", "\U0001F600 y \U0001F600", "O'Higgins ñ"} +
                              QStringList(std::begin(solos), std::end(solos));
    for (const QString& v : bytes) {
        const QString nro = QStringLiteral("b%1").arg(++i);
        d().EjecutaSQL(QString("INSERT INTO CAB (NRO, COMENTARIO) VALUES ('%1', %2)").arg(nro, LiteralSQL::Texto(v)));
        ASSERT_EQ(Nativos(), V{}) << nro.toStdString();
        Recordset rs;
        d().AbreRecordset(QString("SELECT hex(COMENTARIO), count(*) FROM CAB WHERE COMENTARIO = %1").arg(LiteralSQL::Texto(v)), rs);
        EXPECT_EQ(rs.Fields(0).Texto(), QString::fromLatin1(v.toUtf8().toHex().toUpper())) << nro.toStdString();
        EXPECT_EQ(rs.Fields(1).Texto(), "1") << nro.toStdString();
    }

    // a NUL never ends the statement early: the formatter drops it
    d().EjecutaSQL("INSERT INTO CAB (NRO, COMENTARIO) VALUES ('n', " + LiteralSQL::Texto(QString("a") + QChar(0) + "b'; --") + ")");
    ASSERT_EQ(Nativos(), V{});
    Recordset rs;
    d().AbreRecordset("SELECT COMENTARIO FROM CAB WHERE NRO = 'n'", rs);
    EXPECT_EQ(rs.Fields(0).Texto(), "ab'; --");

    // a NUL written by hand inside a literal is a character of the value,
    // as on the server: nothing after it is lost
    const std::pair<QString, const char*> conNul[] = {{QString("a") + QChar(0) + "b", "610062"},
                                                      {QString("a") + QChar(0) + "b''c", "6100622763"}};
    for (const auto& [literal, hex] : conNul) {
        const QString nro = QStringLiteral("z%1").arg(++i);
        d().EjecutaSQL(QString("INSERT INTO CAB (NRO, COMENTARIO) VALUES ('%1', '%2')").arg(nro, literal));
        ASSERT_EQ(Nativos(), V{}) << nro.toStdString();
        d().AbreRecordset(QString("SELECT hex(COMENTARIO) FROM CAB WHERE NRO = '%1'").arg(nro), rs);
        EXPECT_EQ(rs.Fields(0).Texto(), hex) << nro.toStdString();
    }
}

// Texts of one form (the same statement with other values) share one
// adaptation: each text's own values are converted, checked and reported.
TEST_F(Fixture, TextosDeUnaMismaFormaConOtrosValores) {
    struct Caso { const char* sql; V nativos; } casos[] = {
        {"INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('1', '12/03/2024', '1', '', ' 2.5 ')", {}},
        {"INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('2', '13/03/24 10:00', '0', '7', '3')", {}},
        {"INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('3', '31/02/2024', '0', '7', '3')", {242}},
        {"INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('3', '13/03/2024', 'x', '7', '3')", {245}},
        {"INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('3', '13/03/2024', '0', '7', 'x')", {8114}},
        {"INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('2', '13/03/2024', '0', '7', '3')", {2627, 3621}},
        {"UPDATE CAB SET COMENTARIO = 'uno' WHERE NRO = '1'", {}},
        {"UPDATE CAB SET COMENTARIO = 'it''s' WHERE NRO = '2'", {}},
    };
    for (const auto& c : casos) {
        d().EjecutaSQL(c.sql);
        EXPECT_EQ(Nativos(), c.nativos) << c.sql;
    }
    EXPECT_TRUE(d().Conexion().Errors().Count() == 0);
    d().EjecutaSQL("INSERT INTO CAB (NRO, FECHA, FINALIZADA, CANT, IMPORTE) VALUES ('2', '13/03/2024', '0', '7', '3')");
    EXPECT_TRUE(d().Conexion().Errors().Item(0).Description.endsWith("The duplicate key value is (2)."));
    Recordset rs;
    d().AbreRecordset("SELECT NRO, FECHA, FINALIZADA, CANT, IMPORTE, COMENTARIO FROM CAB ORDER BY NRO", rs);
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (int i = 0; i < rs.FieldCount(); ++i) f << rs.Fields(i).Texto();
        filas << f.join('|');
    }
    EXPECT_EQ(filas.join(';'), "1|12/03/2024|True|0|2.5|uno;2|13/03/2024 10:00:00|False|7|3|it's");
}


// The statements prepared on the connection whose text contains `parte`, and
// how many times the first of them has run.
int Preparadas(KelvaraDatos& d, const char* parte, int* corridas = nullptr) {
    sqlite3* db = static_cast<ConexionSQLite*>(d.ConexionActual())->Manejador();
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (std::strstr(sqlite3_sql(st), parte)) {
            if (corridas && n == 0) *corridas = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
            ++n;
        }
    return n;
}

// Reads of one form share one prepared statement, and each text still
// finds, converts, refuses and reports its own values.
TEST_F(Fixture, LecturasDeUnaMismaFormaConOtrosValores) {
    base.Sql("INSERT INTO CAB (NRO, FECHA, COMENTARIO, FINALIZADA, CANT) VALUES "
             "('1', '2024-03-12 00:00:00', 'Uno', 0, 7), ('2', '2024-03-13 10:00:00', 'ÑANDÚ', 1, NULL)");
    struct Caso { const char* sql; const char* filas; long nativo; const char* mensaje; } casos[] = {
        {"SELECT NRO FROM CAB WHERE COMENTARIO = 'uno'", "1", 0, ""},
        {"SELECT NRO FROM CAB WHERE COMENTARIO = 'ñandú   '", "2", 0, ""},
        {"SELECT NRO FROM CAB WHERE COMENTARIO LIKE '%ñan%'", "2", 0, ""},
        {"SELECT NRO FROM CAB WHERE FECHA >= '13/03/2024' ORDER BY NRO", "2", 0, ""},
        {"SELECT NRO FROM CAB WHERE FECHA >= '01/03/24' ORDER BY NRO", "1,2", 0, ""},
        {"SELECT NRO FROM CAB WHERE FECHA >= '31/02/2024' ORDER BY NRO", "", 242, ""},
        {"SELECT NRO FROM CAB WHERE FECHA >= 'mañana' ORDER BY NRO", "", 241, ""},
        {"SELECT NRO FROM CAB WHERE FINALIZADA = '1' AND NRO IN ('1', '2')", "2", 0, ""},
        {"SELECT NRO FROM CAB WHERE FINALIZADA = '' AND NRO IN ('1', 'x')", "1", 0, ""},
        {"SELECT NRO FROM CAB WHERE FINALIZADA = 'x' AND NRO IN ('1', 'x')", "", 245, "'x' to data type bit"},
        {"SELECT NRO FROM CAB WHERE CANT = ' 7 '", "1", 0, ""},
        {"SELECT NRO FROM CAB WHERE CANT = '7a'", "", 245, "'7a' to data type int"},
        {"SELECT NRO FROM CAB WHERE NRO = '1' 'uno'", "", 102, "'uno'"},
        {"SELECT NRO FROM CAB WHERE NRO = '2' 'dos'", "", 102, "'dos'"},
        {"SELECT 'a' FROM CAB WHERE NRO = '1'", "'a'", 0, ""},
        {"SELECT 'b' FROM CAB WHERE NRO = '2'", "'b'", 0, ""},
    };
    for (const Caso& c : casos) {
        QStringList filas;
        try {
            Recordset rs;
            d().AbreRecordset(QString::fromUtf8(c.sql), rs);
            if (c.filas[0] == '\'') filas << rs.FieldName(0);  // the column named by its literal
            else
                for (; !rs.Eof(); rs.MoveNext()) filas << rs.Fields("nro").Texto();
            EXPECT_EQ(c.nativo, 0) << c.sql;
        } catch (const Falla& f) {
            EXPECT_EQ(f.Numero, c.nativo) << c.sql;
            EXPECT_TRUE(f.Descripcion.contains(QString::fromUtf8(c.mensaje))) << c.sql << ": " << f.Descripcion.toStdString();
        }
        EXPECT_EQ(filas.join(','), QString::fromUtf8(c.filas)) << c.sql;
    }
    for (int i = 0; i < 30; ++i) {
        Recordset rs;
        d().AbreRecordset(QString("SELECT NRO FROM CAB WHERE COMENTARIO = %1").arg(LiteralSQL::Texto(QString::number(i))), rs);
    }
    EXPECT_EQ(Preparadas(d(), "WHERE COMENTARIO ="), 1);
}

// Bare numbers written into rows are values of one form too: stored as the
// number written, a bit taking any number but zero as 1.
TEST_F(Fixture, NumerosDeEscriturasDeUnaMismaForma) {
    const char* textos[] = {
        "INSERT INTO CAB (NRO, FINALIZADA, CANT, IMPORTE, PESO) VALUES ('a', 5, 7, 2.5, 0.1)",
        "INSERT INTO CAB (NRO, FINALIZADA, CANT, IMPORTE, PESO) VALUES ('b', 0, 8, 3, 0.30000000000000004)",
        "INSERT INTO CAB (NRO, FINALIZADA, CANT, IMPORTE, PESO) VALUES ('c', 0.0, 9, 1.25, 12.5)",
        "UPDATE CAB SET CANT = ISNULL(CANT,0)  + 5 WHERE NRO = 'a'",
        "UPDATE CAB SET CANT = ISNULL(CANT,0)  + 2 WHERE NRO = 'b'",
    };
    for (const char* t : textos) {
        d().EjecutaSQL(t);
        ASSERT_EQ(Nativos(), V{}) << t;
    }
    d().EjecutaSQL("INSERT INTO CAB (NRO, FINALIZADA, CANT, IMPORTE, PESO) VALUES ('c', 1, 2, 3, 4)");
    ASSERT_EQ(Nativos(), (V{2627, 3621}));
    EXPECT_TRUE(d().Conexion().Errors().Item(0).Description.endsWith("The duplicate key value is (c)."));
    Recordset rs;
    d().AbreRecordset("SELECT NRO, FINALIZADA, CANT, IMPORTE, PESO FROM CAB ORDER BY NRO", rs);
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas << QString("%1|%2|%3|%4").arg(rs.Fields(0).Texto(), rs.Fields(1).Texto(), rs.Fields(2).Texto(), rs.Fields(3).Texto());
    EXPECT_EQ(filas.join(';'), "a|True|12|2.5;b|False|10|3;c|False|9|1.25");
    const double pesos[] = {0.1, 0.30000000000000004, 12.5};
    rs.MoveFirst();
    for (const double p : pesos) {
        EXPECT_EQ(rs.Fields("PESO").ComoDoble(), p);
        rs.MoveNext();
    }
    EXPECT_EQ(Preparadas(d(), "INSERT INTO CAB"), 1);
    EXPECT_EQ(Preparadas(d(), "UPDATE CAB"), 1);
}

// One text of hundreds of statements, as a script or a saved requisition
// sends it: every value lands in its own line and column (texts, numbers,
// dates, boxes and units), and statements of one form, wherever they stand
// in the text, share one prepared statement: their parameters are numbered
// within each statement.
TEST_F(Fixture, UnTextoDeMuchasSentenciasGuardaCadaValorEnSuLugar) {
    const int lineas = 400;
    QString texto;
    QStringList esperadas;
    for (int i = 0; i < lineas; ++i) {
        const QString nro = QStringLiteral("SC%1").arg(i / 20, 4, 10, QLatin1Char('0'));
        const int secuencia = i % 20 + 1;
        const bool enCajas = i % 3 == 0;
        const QString articulo = QStringLiteral("%1-%2").arg(enCajas ? "CJ-TORN" : "GUANTE").arg(i);
        const QString descripcion = QStringLiteral("Caja x 12 d'Anunzio nº %1").arg(i);
        const double cantidad = 0.25 + i % 7;
        const QString dia = QStringLiteral("%1/03/2024").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        texto += QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, "
                                "SECUENCIA, FHHSAUTORIZACION) VALUES (%1, %2, %3, %4, %5, %6, %7)\r\n")
                     .arg(LiteralSQL::Texto(nro), LiteralSQL::Texto(articulo), LiteralSQL::Texto(descripcion),
                          LiteralSQL::Texto(enCajas ? "CJ" : "UN"), LiteralSQL::Numero(cantidad))
                     .arg(secuencia)
                     .arg(LiteralSQL::Texto(dia));
        QString precio = "", estado = "1";
        if (i % 4 == 3) {
            // the line accepted at a price, by a statement between the inserts
            precio = QString::number(10 + i);
            estado = "0";
            texto += QStringLiteral("UPDATE BRISOMARDET SET ESTADO = 0, PRECIO = %1 WHERE NROSOLICITUD = %2 AND SECUENCIA = %3\r\n")
                         .arg(precio, LiteralSQL::Texto(nro))
                         .arg(secuencia);
        }
        esperadas << QStringList{nro, QString::number(secuencia), articulo, descripcion, enCajas ? "CJ" : "UN",
                                 QString::number(cantidad), dia, estado, precio}
                         .join('|');
    }
    d().EjecutaSQL(texto);
    ASSERT_EQ(Nativos(), V{});
    Recordset rs;
    d().AbreRecordset("SELECT NROSOLICITUD, SECUENCIA, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, FHHSAUTORIZACION, "
                      "ESTADO, PRECIO FROM BRISOMARDET ORDER BY NROSOLICITUD, SECUENCIA",
                      rs);
    QStringList guardadas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (int c = 0; c < rs.FieldCount(); ++c) f << rs.Fields(c).Texto();
        guardadas << f.join('|');
    }
    ASSERT_EQ(guardadas.size(), lineas);
    for (int i = 0; i < lineas; ++i) EXPECT_EQ(guardadas[i], esperadas[i]) << i;
    EXPECT_EQ(Preparadas(d(), "INSERT INTO BRISOMARDET"), 1);
    EXPECT_EQ(Preparadas(d(), "UPDATE BRISOMARDET"), 1);
}

// Each value of a text is bound as SQLite reads it written in the statement:
// texts with quotes or beyond ASCII (one text whose values take more bytes
// than it has characters), and numbers of every shape, whole or not, up to
// and past the largest whole number.
TEST_F(Fixture, CadaValorSeLigaComoSQLiteLoLeeEscrito) {
    base.Sql("CREATE TABLE VALS (K INTEGER, T VARCHAR(250) COLLATE TSQLCI, V)");
    const QString ancho = QString(40, QChar(0x0800));  // three UTF-8 bytes each
    const QString textos[] = {"", "'", "it's", "''x''", "ñandú", "año's ñ", ancho, ancho + "'" + ancho, "a  b  ",
                              "nº 5", QString::fromUtf8("\xF0\x9F\x93\xA6 caja")};
    const char* numeros[] = {"0", "7", "007", "-5", "123456789012345678", "999999999999999999",
                             "1234567890123456789", "9223372036854775807", "9223372036854775808",
                             "99999999999999999999", "000000000000000000000012", "1.5", "0.1", "2.", ".5",
                             "12.50", "0.30000000000000004", "123456789012345678.5"};
    QString texto;
    int k = 0;
    for (const QString& t : textos)
        texto += QStringLiteral("INSERT INTO VALS (K, T) VALUES (%1, %2)\r\n").arg(++k).arg(LiteralSQL::Texto(t));
    for (const char* n : numeros) texto += QStringLiteral("INSERT INTO VALS (K, V) VALUES (%1, %2)\r\n").arg(++k).arg(n);
    d().EjecutaSQL(texto);
    ASSERT_EQ(Nativos(), V{});

    Recordset rs;
    d().AbreRecordset("SELECT K, T FROM VALS WHERE T IS NOT NULL ORDER BY K", rs);
    for (const QString& t : textos) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields("T").Texto(), t) << t.toStdString();
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());

    // what was stored against what plain SQLite reads from the same number written
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(base.Archivo().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    k = int(std::size(textos));
    for (const char* n : numeros) {
        const QByteArray sql = QStringLiteral("SELECT typeof(V), V, typeof(%1), %1 FROM VALS WHERE K = %2").arg(n).arg(++k).toUtf8();
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << n;
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) << n;
        if (sqlite3_column_type(st, 2) == SQLITE_INTEGER) EXPECT_EQ(sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 3)) << n;
        else EXPECT_EQ(sqlite3_column_double(st, 1), sqlite3_column_double(st, 3)) << n;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// A decimal bound as a parameter holds the very bits SQLite reads from its
// text, whether a double holds it exactly (then no statement reads it) or not.
TEST(LecturaDeDecimales, CadaBitComoSQLiteLoLee) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* cast = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT CAST(?1 AS REAL)", -1, &cast, nullptr), SQLITE_OK);
    const auto deSQLite = [&](const QString& t) {
        const QByteArray u = t.toUtf8();
        sqlite3_bind_text(cast, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(cast), SQLITE_ROW);
        const double d = sqlite3_column_double(cast, 0);
        sqlite3_reset(cast);
        return d;
    };
    QStringList textos{"0",     "0.0",      "-0.0",    "+.5",     ".5",          "5.",       "10.25", "-7.125",
                       "3.000", "00012.50", "0.1",     "10.99",   "2.675",       "1e5",      "1.2.3", "-",
                       ".",     "4503599627370495.5",  "9007199254740991.5",     "12345678901234567",
                       "123456789012345678.5",         "0.00000000000000025",    "0.0000000000000000025"};
    // decimals a double holds (m / 2^k written out), near and past 53 bits,
    // and decimals of random digits, most of which no double holds
    std::mt19937_64 azar(66);
    for (int i = 0; i < 20000; ++i) {
        const int k = int(azar() % 10);
        const int bits = std::min(55, 62 - 3 * k);
        unsigned long long n = (azar() >> (64 - bits)) >> (azar() % 3 == 0 ? 0 : azar() % bits);
        for (int j = 0; j < k; ++j) n *= 5;
        QString t = QString::number(n).rightJustified(k + 1, QLatin1Char('0'));
        if (k) t.insert(t.size() - k, QLatin1Char('.'));
        textos << (azar() % 4 == 0 ? QLatin1Char('-') + t : t);
        QString r = QString::number(azar() % 1000000000000000000ull);
        r.insert(int(azar() % (r.size() + 1)), QLatin1Char('.'));
        textos << r;
    }
    sqlite3_stmt* propio = nullptr;
    int exactos = 0;
    for (const QString& t : textos) {
        const double esperado = deSQLite(t), leido = SQLiteInterno::LeeReal(db, propio, t);
        EXPECT_EQ(std::bit_cast<quint64>(leido), std::bit_cast<quint64>(esperado)) << t.toStdString();
        exactos += esperado == std::trunc(esperado * 1024) / 1024;
    }
    EXPECT_GT(exactos, textos.size() / 3);
    sqlite3_finalize(propio);
    sqlite3_finalize(cast);
    sqlite3_close(db);
}

// Whether a statement run changes the schema (the connection then reads it
// again): its first word, past any blank, is CREATE, DROP or ALTER in any case.
TEST(EsquemaSQLite, PrimeraPalabraDeUnCambioDeEsquema) {
    const std::pair<const char*, bool> casos[] = {
        {"", false},
        {" \r\n\t", false},
        {"SELECT 1", false},
        {"DELETE FROM CAB", false},
        {"CREATE TABLE X (A INTEGER)", true},
        {"  \r\n\tcreate table X (A INTEGER)", true},
        {"drop\tTABLE X", true},
        {"AlTeR TABLE X ADD B INTEGER", true},
        {"ALTER", true},
        {"ALTERX TABLE", false},
        {"created", false},
        {"\xC2\xA0" "DROP TABLE X", true},  // a no-break space is blank too
        {"\xC3\x87REATE TABLE X", false},
        {"DROP\xC2\xA0TABLE X", true},
    };
    for (const auto& [sql, cambia] : casos) EXPECT_EQ(SQLiteInterno::CambiaEsquema(QString::fromUtf8(sql)), cambia) << sql;
}

// The statement cache lets go of the statements used least recently, never
// of one the program keeps sending.
TEST_F(Fixture, LaCacheDeSentenciasConservaLasQueSeUsan) {
    const QString frecuente = "SELECT NRO FROM CAB WHERE NRO = 'x'";
    Recordset rs;
    int veces = 0;
    for (int i = 0; i < 1200; ++i) {
        if (i % 50 == 0) {
            d().AbreRecordset(frecuente, rs);
            ++veces;
        }
        d().AbreRecordset(QString("SELECT NRO AS c%1 FROM CAB").arg(i), rs);
    }
    int corridas = 0;
    EXPECT_EQ(Preparadas(d(), "FROM CAB WHERE NRO =", &corridas), 1);
    EXPECT_EQ(corridas, veces);  // never finalized and prepared again
    EXPECT_LE(Preparadas(d(), "SELECT NRO AS c"), 501);
}
// A batch sent again reaches the statements it prepared (the statement and
// its condition) where it left them; once the cache let them go (crowded
// out, emptied, the schema changed) it prepares them again, and reads and
// writes as ever.
TEST_F(Fixture, UnLoteRepetidoHallaSusSentenciasOLasPreparaDeNuevo) {
    base.Sql("INSERT INTO CAB (NRO, CANT) VALUES ('1', 10), ('2', 20)");
    // adds 3 to a row's CANT: a batch adapted by its text (with a condition),
    // one of a form (values as parameters), and a read of a form
    const auto suma = [&](int nro) {
        const QString n = LiteralSQL::Texto(QString::number(nro));
        d().EjecutaSQL(QString("IF EXISTS (SELECT NRO FROM CAB WHERE NRO = %1) UPDATE CAB SET CANT = CANT + 1 WHERE NRO = %1").arg(n));
        EXPECT_EQ(d().Conexion().Errors().Count(), 0);
        d().EjecutaSQL(QString("UPDATE CAB SET CANT = CANT + 2 WHERE NRO = %1").arg(n));
        EXPECT_EQ(d().Conexion().Errors().Count(), 0);
        Recordset rs;
        d().AbreRecordset(QString("SELECT CANT FROM CAB WHERE NRO = %1").arg(n), rs);
        return rs.Fields("CANT").ComoEntero();
    };
    auto* cn = static_cast<ConexionSQLite*>(d().ConexionActual());
    struct Caso { const char* entre; std::function<void()> f; } casos[] = {
        {"nada", [] {}},
        {"otras 600 sentencias",
         [&] {
             Recordset rs;
             for (int i = 0; i < 600; ++i) d().AbreRecordset(QString("SELECT NRO AS c%1 FROM CAB").arg(i), rs);
         }},
        {"la caché vaciada", [&] { cn->RecargaEsquema(); }},
        {"el esquema cambiado",
         [&] {
             // the same names over other columns: a statement kept from before would read the wrong one
             d().EjecutaSQL("DROP TABLE CAB");
             d().EjecutaSQL("CREATE TABLE CAB (EXTRA INTEGER, CANT INTEGER, NRO VARCHAR(13) COLLATE TSQLCI NOT NULL)");
             d().EjecutaSQL("INSERT INTO CAB (EXTRA, CANT, NRO) VALUES (-1, 40, '1'), (-2, 50, '2')");
         }},
        {"nada otra vez", [] {}},
    };
    long long uno = 10, dos = 20;
    for (const Caso& c : casos) {
        c.f();
        if (QString(c.entre) == "el esquema cambiado") uno = 40, dos = 50;
        EXPECT_EQ(suma(1), uno += 3) << c.entre;
        EXPECT_EQ(suma(2), dos += 3) << c.entre;
        EXPECT_EQ(suma(1), uno += 3) << c.entre;
        // each statement prepared once, the last time it was let go
        for (const char* sentencia : {"NRO = '1' COLLATE TSQLCI)", "CANT + 1 WHERE NRO = '1'", "CANT + ?", "SELECT CANT FROM CAB WHERE NRO = ?"})
            EXPECT_EQ(Preparadas(d(), sentencia), 1) << c.entre << ": " << sentencia;
    }
}

// A statement kept from before that SQLite prepares anew, because another
// program changed the schema, gives the columns the table has now, from
// the first read on: the same names and types, or others.
TEST_F(Fixture, UnaSentenciaPreparadaDeNuevoLeeLasColumnasDeAhora) {
    base.Sql("CREATE TABLE T (A INTEGER, B VARCHAR(10)); INSERT INTO T VALUES (1, '2024-03-12')");
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(base.Archivo().toUtf8().constData(), &otro), SQLITE_OK);
    struct Caso {
        const char* cambio;
        QStringList nombres;
        Valor::Tipo tipo;
    } casos[] = {
        {"", {"A", "B"}, Valor::Tipo::Texto},
        {"CREATE TABLE OTRA (X INTEGER)", {"A", "B"}, Valor::Tipo::Texto},
        {"DROP TABLE T; CREATE TABLE T (A INTEGER, B DATETIME); INSERT INTO T VALUES (1, '2024-03-12')",
         {"A", "B"}, Valor::Tipo::Fecha},
        {"DROP TABLE T; CREATE TABLE T (A INTEGER, C DATETIME); INSERT INTO T VALUES (1, '2024-03-12')",
         {"A", "C"}, Valor::Tipo::Fecha},
        {"ALTER TABLE T ADD COLUMN D VARCHAR(5) DEFAULT 'd'", {"A", "C", "D"}, Valor::Tipo::Fecha},
    };
    for (const Caso& c : casos) {
        // the other program's change comes between two of the clerk's actions
        SueltaLecturaDePrueba();
        ASSERT_EQ(sqlite3_exec(otro, c.cambio, nullptr, nullptr, nullptr), SQLITE_OK) << c.cambio;
        for (int vez = 0; vez < 2; ++vez) {
            Recordset rs;
            d().AbreRecordset("SELECT * FROM T WHERE A = 1", rs);
            QStringList nombres;
            for (int i = 0; i < rs.FieldCount(); ++i) nombres << rs.FieldName(i);
            EXPECT_EQ(nombres, c.nombres) << c.cambio << " " << vez;
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.Fields(1).tipo(), c.tipo) << c.cambio << " " << vez;
            EXPECT_EQ(rs.Fields(int(c.nombres.size()) - 1).Texto(), c.nombres.size() > 2 ? "d" : rs.Fields(1).Texto());
        }
    }
    sqlite3_close(otro);
}

// Every finite double written into SQL reads back as the same double;
// infinity and NaN are refused.
TEST_F(Fixture, NumerosEscritosVuelvenIguales) {
    const double valores[] = {1e63, 2.5e-20, 0.1, 1e15, 1e-15, 123456789012345678.0, -1.7976931348623157e308,
                              5e-324, 0.30000000000000004, 9.999999999999999e14, -42, 12.5};
    int i = 0;
    for (const double v : valores) {
        const QString lit = LiteralSQL::Numero(v);
        d().EjecutaSQL(QString("INSERT INTO CAB (NRO, PESO) VALUES ('%1', %2)").arg(++i).arg(lit));
        ASSERT_EQ(Nativos(), V{}) << lit.toStdString();
        Recordset rs;
        d().AbreRecordset(QString("SELECT PESO FROM CAB WHERE NRO = '%1'").arg(i), rs);
        EXPECT_EQ(rs.Fields(0).ComoDoble(), v) << lit.toStdString();
    }
    EXPECT_EQ(LiteralSQL::Numero(12.5), "12.5");
    EXPECT_EQ(LiteralSQL::Numero(1e63), "1E+63");
    // whole numbers are their digits, whatever their trailing zeros
    const std::pair<double, const char*> enteros[] = {{7, "7"},       {-3, "-3"},     {120, "120"},
                                                      {1000, "1000"}, {-1e5, "-100000"}, {1e14, "100000000000000"},
                                                      {999999999999999, "999999999999999"}, {1e15, "1E+15"}};
    for (const auto& [v, texto] : enteros) EXPECT_EQ(LiteralSQL::Numero(v), texto) << texto;
    // and the others the shortest text that reads back, never an exponent
    const std::pair<double, const char*> otros[] = {
        {1.5, "1.5"},
        {-0.75, "-0.75"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e-15, "0.000000000000001"},
        {9.999999999999999e14, "999999999999999.9"},
        {1.0 / 3, "0.3333333333333333"},
        {2.0 / 3 * 1e5, "66666.66666666666"},
        {5e-5, "0.00005"},
        {1234567.125, "1234567.125"},
        {0.001, "0.001"}};
    for (const auto& [v, texto] : otros) EXPECT_EQ(LiteralSQL::Numero(v), texto) << texto;
    for (const double malo : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(LiteralSQL::Numero(malo), Falla);

    // written into a statement's room, each is the same literal, or it is
    // left to Numero (which refuses what is not finite)
    std::vector<double> todos(std::begin(valores), std::end(valores));
    for (const auto& [v, texto] : enteros) todos.push_back(v);
    for (const auto& [v, texto] : otros) todos.push_back(v);
    for (const double v : {0.0, -0.0, 1e-4, -1e-4, 999999999.9999, 1e9 + 0.5, 2.675, 1e15 - 1, -1e15 + 1})
        todos.push_back(v);
    int escritos = 0;
    for (const double v : todos) {
        char16_t sitio[kLargoNumeroSencillo];
        const char16_t* fin = LiteralSQL::EscribeNumero(sitio, v);
        if (!fin) continue;
        ++escritos;
        EXPECT_EQ(QStringView(sitio, fin), LiteralSQL::Numero(v)) << v;
    }
    EXPECT_GT(escritos, int(todos.size()) / 2);
    for (const double malo : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        char16_t sitio[kLargoNumeroSencillo];
        EXPECT_EQ(LiteralSQL::EscribeNumero(sitio, malo), nullptr);
    }
}

// A text literal written at the end of a statement is the literal of the
// text widened to its width, whatever the text holds.
TEST_F(Fixture, TextosEscritosAlFinalSonElMismoLiteral) {
    const QChar nul(0);
    const QString textos[] = {"", "FC", "ELE25", "O'Higgins", "''", QString("a") + nul + "b",
                              QString("'") + nul,  // as many quotes as NULs: both must still be handled
                              QString(nul) + nul + nul + nul + nul, "L1\u00ffS1 ñ", "  con blancos  ",
                              QString(30, QChar('x')), "'; DROP TABLE CAB; --"};
    const KelvaraFunciones f;
    int i = 0;
    for (const QString& t : textos)
        for (const int ancho : {0, 1, 4, 25}) {
            const QString esperado = LiteralSQL::Texto(ancho ? f.AnchoFijo(t, ancho) : t);
            QString sentencia = "INSERT INTO CAB (NRO, COMENTARIO) VALUES ('" + QString::number(++i) + "', ";
            // written into room of the most it may take, as a statement's writer makes it
            QString sitio(LiteralSQL::LargoMaximoTexto(t, ancho), QChar(u'#'));
            char16_t* const desde = reinterpret_cast<char16_t*>(sitio.data());
            const char16_t* fin = LiteralSQL::EscribeTexto(desde, t, ancho);
            ASSERT_LE(fin - desde, sitio.size());
            EXPECT_EQ(QStringView(desde, fin), esperado) << t.toStdString() << " " << ancho;
            sentencia += QStringView(desde, fin);
            sentencia += ")";
            d().EjecutaSQL(sentencia);
            ASSERT_EQ(Nativos(), V{}) << t.toStdString();
        }
}

TEST_F(Fixture, RecordsetVacioYMovimientos) {
    Recordset rs;
    d().AbreRecordset("SELECT * FROM CAB", rs);
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.FieldCount(), 8);  // names known without rows
    try {
        rs.Fields("NRO");
        FAIL();
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 3021);
    }
    d().EjecutaSQL("INSERT INTO CAB (NRO) VALUES ('1')");
    d().EjecutaSQL("INSERT INTO CAB (NRO) VALUES ('2')");
    d().EjecutaSQL("INSERT INTO CAB (NRO) VALUES ('3')");
    d().AbreRecordset("SELECT NRO, NRO AS nro, FINALIZADA AS Nro2 FROM CAB ORDER BY NRO DESC", rs);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields("nro").Texto(), "3");
    EXPECT_THROW(rs.Fields("nada"), Falla);
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).Texto(), "1");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("NRO").Texto(), "3");
}

TEST_F(Fixture, ValoresTipadosPorElTipoDeclarado) {
    Regional::EstableceSeparadorDecimal(',');
    base.Sql("INSERT INTO CAB (NRO, FECHA, FINALIZADA, APROBADO, IMPORTE, PESO, CANT) VALUES "
             "('1', '2024-03-15 00:00:00', 0, NULL, 12.34567, 5.0, 7),"
             "('2', '2024-03-15 10:22:05', 1, 1, 5, 0.1, NULL)");
    Recordset rs;
    d().AbreRecordset("SELECT * FROM CAB ORDER BY NRO", rs);
    EXPECT_EQ(rs.Fields("FECHA").Texto(), "15/03/2024");
    EXPECT_EQ(rs.Fields("FECHA").tipo(), Valor::Tipo::Fecha);
    EXPECT_EQ(rs.Fields("FINALIZADA").Texto(), "False");
    EXPECT_TRUE(rs.Fields("APROBADO").EsNulo());
    EXPECT_EQ(rs.Fields("IMPORTE").Texto(), "12,3457");  // four decimals, half to even
    EXPECT_EQ(rs.Fields("PESO").Texto(), "5");
    EXPECT_EQ(rs.Fields("CANT").tipo(), Valor::Tipo::Entero);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("FECHA").Texto(), "15/03/2024 10:22:05");
    EXPECT_EQ(rs.Fields("FINALIZADA").Texto(), "True");
    EXPECT_EQ(rs.Fields("IMPORTE").Texto(), "5");
    EXPECT_EQ(rs.Fields("PESO").Texto(), "0,1");
    EXPECT_TRUE(rs.Fields("CANT").EsNulo());
    Regional::Restablece();

    Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(9, 15, 0)); });
    d().AbreRecordset("select  getDate() as fecha, MAX(FECHA) AS ultima FROM CAB", rs);
    EXPECT_EQ(rs.Fields("fecha").tipo(), Valor::Tipo::Fecha);
    EXPECT_EQ(rs.Fields("fecha").ComoFecha(), QDateTime(QDate(2024, 3, 12), QTime(9, 15, 0)));
    EXPECT_EQ(rs.Fields("ultima").tipo(), Valor::Tipo::Fecha);
    Reloj::Establece({});
}

TEST_F(Fixture, RecordsetActualizableAgregaYCambiaFilas) {
    Recordset rs;
    d().AbreRecordset("select  top 1 * from DET  with(nolock) ", rs, nullptr, 2, 3);
    rs.AddNew();
    rs.SetField("nro", Valor("000100000001X"));
    rs.SetField("IdArticulo", Valor("TOR840"));
    rs.SetField("CANTIDAD", Valor("2.5"));
    rs.Update();
    const long long id = d().UltimaIdentidad();
    EXPECT_EQ(rs.Fields("ID").ComoEntero(), id);  // the identity is read back
    EXPECT_EQ(rs.Fields("CANTIDAD").ComoDoble(), 2.5);

    d().EjecutaSQL("INSERT INTO CAB (NRO, FINALIZADA) VALUES ('1', 0)");
    d().EjecutaSQL("INSERT INTO CAB (NRO, FINALIZADA) VALUES ('2', 0)");
    d().AbreRecordset("SELECT * FROM CAB  with(nolock)  WHERE NRO = '2'", rs, nullptr, 2, 3);
    rs.SetField("FECHA", Valor("12/03/24 18:05"));
    rs.SetField("FINALIZADA", Valor(true));
    rs.Update();
    d().AbreRecordset("SELECT NRO, FECHA, FINALIZADA FROM CAB ORDER BY NRO", rs);
    EXPECT_EQ(rs.Fields("FINALIZADA").ComoBooleano(), false);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("FECHA").ComoFecha(), QDateTime(QDate(2024, 3, 12), QTime(18, 5)));
    EXPECT_EQ(rs.Fields("FINALIZADA").ComoBooleano(), true);

    // a join is read-only
    d().AbreRecordset("SELECT * FROM CAB INNER JOIN DET ON CAB.NRO = DET.NRO", rs, nullptr, 2, 3);
    EXPECT_THROW(rs.AddNew(), Falla);
}

// A result keeps its rows as they were read until a field is asked for: a
// row changed or added through it reads as saved, the others as read, and a
// field read twice gives the same value.
TEST_F(Fixture, FilasLeidasYFilasGuardadasDeUnMismoResultado) {
    base.Sql("INSERT INTO CAB (NRO, FECHA, COMENTARIO, FINALIZADA, IMPORTE, CANT) VALUES "
             "('1', '2024-03-15 10:22:05', 'uno', 0, 1.5, 1), ('2', NULL, 'dos', 0, 2.5, 2), "
             "('3', NULL, 'tres', 1, 3.5, 3)");
    Recordset rs;
    d().AbreRecordset("SELECT * FROM CAB ORDER BY NRO", rs, nullptr, 2, 3);
    rs.MoveNext();
    rs.SetField("COMENTARIO", Valor("cambiado"));
    rs.Update();
    rs.AddNew();
    rs.SetField("NRO", Valor("4"));
    rs.SetField("CANT", Valor(4));
    rs.Update();
    const char* comentarios[] = {"uno", "cambiado", "tres", ""};
    rs.MoveFirst();
    for (int i = 0; i < 4; ++i, rs.MoveNext()) {
        EXPECT_EQ(rs.Fields("NRO").Texto(), QString::number(i + 1));
        EXPECT_EQ(rs.Fields("COMENTARIO").Texto(), comentarios[i]) << i;
        EXPECT_EQ(rs.Fields("CANT").tipo(), Valor::Tipo::Entero) << i;
        EXPECT_EQ(rs.Fields("CANT").ComoEntero(), i + 1);
        EXPECT_EQ(rs.Fields("FINALIZADA").ComoBooleano(), i == 2);
    }
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 4);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("FECHA").ComoFecha(), QDateTime(QDate(2024, 3, 15), QTime(10, 22, 5)));
    EXPECT_EQ(rs.Fields("FECHA"), rs.Fields(1));
    EXPECT_EQ(rs.Fields("IMPORTE").tipo(), Valor::Tipo::Moneda);
    EXPECT_TRUE(rs.Fields("PESO").EsNulo());
}

// A big result (its first fields kept in the result itself, the rest in
// several blocks, a row across each boundary) reads every field of every
// row as stored.
TEST_F(Fixture, ResultadoGrandeLeeCadaCampoComoSeGuardo) {
    base.Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
             "INSERT INTO CAB (NRO, FECHA, COMENTARIO, FINALIZADA, IMPORTE, PESO, CANT) SELECT printf('%05d', i), "
             "CASE WHEN i % 3 = 0 THEN NULL ELSE '2024-03-15 10:22:05' END, 'fila ' || i, i % 2, i + 0.25, "
             "CASE WHEN i % 5 = 0 THEN NULL ELSE i * 0.5 END, i FROM n");
    Recordset rs;
    d().AbreRecordset("SELECT NRO, FECHA, COMENTARIO, FINALIZADA, IMPORTE, PESO, CANT FROM CAB ORDER BY NRO", rs);
    ASSERT_EQ(rs.RecordCount(), 1500);
    int i = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++i;
        EXPECT_EQ(rs.Fields("NRO").Texto(), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(rs.Fields("FECHA").EsNulo(), i % 3 == 0) << i;
        if (i % 3) {
            EXPECT_EQ(rs.Fields("FECHA").ComoFecha(), QDateTime(QDate(2024, 3, 15), QTime(10, 22, 5))) << i;
        }
        EXPECT_EQ(rs.Fields("COMENTARIO").Texto(), QStringLiteral("fila %1").arg(i));
        EXPECT_EQ(rs.Fields("FINALIZADA").ComoBooleano(), i % 2 == 1) << i;
        EXPECT_EQ(rs.Fields("IMPORTE").ComoDoble(), i + 0.25) << i;
        EXPECT_EQ(rs.Fields("PESO").EsNulo(), i % 5 == 0) << i;
        if (i % 5) {
            EXPECT_EQ(rs.Fields("PESO").ComoDoble(), i * 0.5) << i;
        }
        EXPECT_EQ(rs.Fields("CANT").ComoEntero(), i);
    }
    EXPECT_EQ(i, 1500);
}

// A row wider than the room the result keeps in itself, with every kind of
// field (null, integer, real, text beyond ASCII and longer than the first
// piece of bytes, a date's text, a blob), reads the same in any order, by
// ordinal or by name, the first time and again.
TEST_F(Fixture, UnaFilaAnchaSeLeeIgualEnCualquierOrden) {
    const QString largo = QString::fromUtf8("ñandú ").repeated(60);
    // columns of no declared type: each field read by what it holds
    QStringList columnas;
    for (int k = 0; k < 60; ++k) columnas << QStringLiteral("C%1").arg(k);
    base.Sql(QStringLiteral("CREATE TABLE ANCHA (N INTEGER, %1)").arg(columnas.join(", ")));
    for (int n = 1; n <= 3; ++n) {
        QStringList valores;
        for (int k = 0; k < 60; ++k) {
            switch (k % 6) {
            case 0: valores << QStringLiteral("NULL"); break;
            case 1: valores << QString::number(k * n); break;
            case 2: valores << QString::number((k + 0.5) * n, 'f', 1); break;
            case 3: valores << QStringLiteral("'%1%2'").arg(k == 3 ? largo : QString::fromUtf8("año ")).arg(n); break;
            case 4: valores << QStringLiteral("'2024-03-1%1 10:22:05'").arg(n); break;
            case 5: valores << QStringLiteral("X'00FF'"); break;
            }
        }
        base.Sql(QStringLiteral("INSERT INTO ANCHA VALUES (%1, %2)").arg(n).arg(valores.join(", ")));
    }
    Recordset rs;
    d().AbreRecordset(QStringLiteral("SELECT %1 FROM ANCHA ORDER BY N").arg(columnas.join(", ")), rs);
    ASSERT_EQ(rs.RecordCount(), 3);
    ASSERT_EQ(rs.FieldCount(), 60);
    const auto esperado = [&](int k, int n) -> Valor {
        switch (k % 6) {
        case 0: return Valor::Nulo();
        case 1: return Valor(k * n);
        case 2: return Valor((k + 0.5) * n);
        case 3: return Valor((k == 3 ? largo : QString::fromUtf8("año ")) + QString::number(n));
        case 4: return Valor(QDateTime(QDate(2024, 3, 10 + n), QTime(10, 22, 5)));
        default: return Valor(QString::fromUtf8(QByteArray("\0\xff", 2)));
        }
    };
    for (int n = 3; n >= 1; --n) {
        rs.MoveFirst();
        for (int i = 1; i < n; ++i) rs.MoveNext();
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (int j = 0; j < 60; ++j) {
                const int k = (j * 37 + n) % 60;
                const Valor v = vuelta ? rs.Fields(QStringLiteral("c%1").arg(k)) : rs.Fields(k);
                EXPECT_EQ(v.tipo(), esperado(k, n).tipo()) << n << " " << k;
                EXPECT_EQ(v, esperado(k, n)) << n << " " << k;
            }
    }
}

// Results of one, a few and many rows, narrow and wide (up to rows wider
// than the room a small result keeps with itself), read back whole forward
// and backward: each field as stored, wherever its row and its bytes were
// kept. A long text and the texts beyond ASCII fill the pieces of bytes.
TEST_F(Fixture, ResultadosDeCadaFormaSeLeenEnteros) {
    const QString largo = QString::fromUtf8("xé").repeated(20000);
    // field k of row i: null, integer, real, text (ñ repeated, then ASCII) or a date's text
    const auto esperado = [&](int i, int k) -> Valor {
        if ((i + k) % 7 == 0) return Valor::Nulo();
        switch (k % 4) {
        case 0: return Valor(qlonglong(i) * 100 + k);
        case 1: return Valor(i + k + 0.5);
        case 2:
            if (i == 2 && k == 2) return Valor(largo);
            return Valor(QString::fromUtf8("ñ").repeated((i + k) % 5) + QStringLiteral("r%1c%2").arg(i).arg(k));
        default: return Valor(QDateTime(QDate(2024, 3, 1 + i % 28), QTime(10, 22, k % 60)));
        }
    };
    for (const int ancho : {1, 3, 12, 45, 70}) {
        QStringList columnas, expresiones;
        for (int k = 0; k < ancho; ++k) {
            columnas << QStringLiteral("C%1").arg(k);
            QString e;
            switch (k % 4) {
            case 0: e = QStringLiteral("i * 100 + %1").arg(k); break;
            case 1: e = QStringLiteral("i + %1 + 0.5").arg(k); break;
            case 2: e = QStringLiteral("replace(hex(zeroblob((i + %1) %% 5)), '00', 'ñ') || 'r' || i || 'c' || %1").arg(k); break;
            default: e = QStringLiteral("printf('2024-03-%02d 10:22:%02d', 1 + i %% 28, %1 %% 60)").arg(k);
            }
            e.replace(QLatin1String("%%"), QLatin1String("%"));
            expresiones << QStringLiteral("CASE WHEN (i + %1) % 7 = 0 THEN NULL ELSE %2 END").arg(k).arg(e);
        }
        const QString tabla = QStringLiteral("FORMA%1").arg(ancho);
        base.Sql(QStringLiteral("CREATE TABLE %1 (N INTEGER, %2)").arg(tabla, columnas.join(", ")));
        base.Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                "INSERT INTO %1 SELECT i, %2 FROM n")
                     .arg(tabla, expresiones.join(", ")));
        if (ancho > 2) base.Sql(QStringLiteral("UPDATE %1 SET C2 = '%2' WHERE N = 2").arg(tabla, largo));
        for (const int filas : {1, 2, 7, 60, 700, 5000}) {
            if (ancho > 12 && filas > 700) continue;
            Recordset rs;
            d().AbreRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE N <= %3 ORDER BY N")
                                  .arg(columnas.join(", "), tabla)
                                  .arg(filas),
                              rs);
            ASSERT_EQ(rs.RecordCount(), filas);
            ASSERT_EQ(rs.FieldCount(), ancho);
            int leidas = 0, fallos = 0;
            QString primero;
            const auto mira = [&](int i) {
                ++leidas;
                for (int k = 0; k < ancho; ++k) {
                    const Valor v = rs.Fields(k), e = esperado(i, k);
                    if (v.tipo() == e.tipo() && v == e) continue;
                    if (fallos++ == 0) primero = QStringLiteral("fila %1 columna %2: %3").arg(i).arg(k).arg(v.Texto().left(40));
                }
            };
            for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) mira(i);
            rs.MoveLast();
            for (int i = filas; !rs.Bof(); rs.MovePrevious(), --i) mira(i);
            EXPECT_EQ(leidas, 2 * filas) << ancho << " x " << filas;
            EXPECT_EQ(fallos, 0) << ancho << " x " << filas << ": " << primero.toStdString();
        }
    }
}

TEST_F(Fixture, ConexionCerradaNoLanzaEnEjecutaSQL) {
    d().Desconectar();
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    ASSERT_EQ(d().Conexion().Errors().Count(), 1);
    EXPECT_EQ(d().Conexion().Errors().Item(0).NativeError, 0);
    Recordset rs;
    EXPECT_THROW(d().AbreRecordset("SELECT 1", rs), Falla);
}

TEST(KelvaraDatos, ConexionQueNoAbreDejaTodoCerrado) {
    QTemporaryDir dir;
    const QString vacio = dir.filePath("vacio.db"), ajena = dir.filePath("ajena.db"), texto = dir.filePath("texto.db");
    QFile(vacio).open(QIODevice::WriteOnly);
    {
        QFile f(texto);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(ajena.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE T (A TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    struct Caso { QString archivo; const char* motivo; } casos[] = {
        {"/no/existe/base.db", "no existe"},
        {vacio, "vacío"},
        {ajena, "no tiene las tablas de este sistema"},
        {texto, "no es una base de datos"},
    };
    for (const Caso& c : casos) {
        KelvaraDatos d;
        d.ServidorSesion = "SQLite";
        d.BaseDatosSesion = c.archivo;
        EXPECT_FALSE(d.Conectar()) << c.archivo.toStdString();
        EXPECT_FALSE(d.Conectado());
        EXPECT_TRUE(d.UltimoErrorConexion().contains(c.archivo)) << d.UltimoErrorConexion().toStdString();
        EXPECT_TRUE(d.UltimoErrorConexion().contains(QString::fromUtf8(c.motivo))) << d.UltimoErrorConexion().toStdString();
        d.EjecutaSQL("SELECT 1");
        EXPECT_EQ(d.Conexion().Errors().Count(), 1);
    }
    EXPECT_EQ(QFileInfo(vacio).size(), 0);  // left as it was
}

// A file the user may only read opens for reading; a write gives 3906. Run
// in a child process as an ordinary user (root writes every file).
TEST(KelvaraDatos, BaseDeSoloLecturaSeAbreParaLeer) {
    const QString r = EnHijo(
        [] {
            QTemporaryDir dir;
            const QString archivo = dir.filePath("lectura.db");
            if (!BaseEmbebida::Crea(archivo, false, nullptr)) return QStringLiteral("sin base");
            {
                KelvaraDatos d;  // opened once for writing, as a program leaves it
                d.ServidorSesion = "sqlite";
                d.BaseDatosSesion = archivo;
                if (!d.Conectar()) return QStringLiteral("no conectó para escribir");
            }
            QFile::setPermissions(archivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            KelvaraDatos d;
            d.ServidorSesion = "sqlite";
            d.BaseDatosSesion = archivo;
            if (!d.Conectar()) return d.UltimoErrorConexion();
            Recordset rs;
            d.AbreRecordset("SELECT count(*) FROM TA_MENU", rs);
            const QString lectura = rs.Fields(0).Texto() + "|" + NativosDe(d.Conexion());
            d.EjecutaSQL("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T1', 'p', 'uno')");
            return lectura + "|" + NativosDe(d.Conexion());
        },
        Privilegios::DeUsuarioComun);
    EXPECT_EQ(r, "0||3906");
}

// A folder the user may not write in: the database cannot keep its journal
// (-journal) beside it at each save and is not opened; the refusal names the
// folder in the program's own words, never SQLite's "attempt to write a
// readonly database". Run in a child process as an ordinary user (root
// writes everywhere).
TEST(KelvaraDatos, UnaCarpetaDeSoloLecturaSeExplica) {
    QTemporaryDir dir;
    const QString carpeta = dir.filePath("lectura");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = carpeta + "/empresa.db";
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, false, nullptr));
    {
        KelvaraDatos d;  // opened once for writing, as a program leaves it
        d.ServidorSesion = "sqlite";
        d.BaseDatosSesion = archivo;
        ASSERT_TRUE(d.Conectar());
    }
    const auto todos = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner | QFile::ExeGroup |
                       QFile::ExeOther;
    QFile::setPermissions(dir.path(), todos | QFile::WriteOwner);
    QFile::setPermissions(archivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner |
                                       QFile::WriteGroup | QFile::WriteOther);
    QFile::setPermissions(carpeta, todos);
    const QString motivo = EnHijo([&] {
        KelvaraDatos d;
        d.ServidorSesion = "sqlite";
        d.BaseDatosSesion = archivo;
        return d.Conectar() ? QStringLiteral("conectó") : d.UltimoErrorConexion();
    }, Privilegios::DeUsuarioComun);
    QFile::setPermissions(carpeta, todos | QFile::WriteOwner);
    EXPECT_TRUE(motivo.contains("la carpeta '" + carpeta + "' es de solo lectura para este usuario (de " +
                                QFileInfo(carpeta).owner() + ":" + QFileInfo(carpeta).group() + ", modo 0555)"))
        << motivo.toStdString();
    EXPECT_FALSE(motivo.contains("readonly")) << motivo.toStdString();
}

// Many programs starting at once on one file (each setting its journal mode,
// one writing): every connection waits for the locks as a
// statement does, none fails with "database is locked".
TEST(KelvaraDatos, ConexionesSimultaneasEsperanElBloqueo) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("tormenta.db");
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, false, nullptr));  // still in rollback-journal mode
    std::vector<pid_t> hijos;
    for (int h = 0; h < 8; ++h) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int fallas = 0;
            for (int v = 0; v < 15; ++v) {
                QString error;
                auto c = ConexionSQLite::Abre(archivo, &error);
                if (!c) {
                    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
                    ++fallas;
                    continue;
                }
                if (h == 0) {
                    c->EjecutaLote("BEGIN TRANSACTION\rINSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T" +
                                   QString::number(v) + "', 'p', 'x')\rCOMMIT TRANSACTION");
                    for (const ErrorBD& e : c->Errors()) std::fprintf(stderr, "%ld %s\n", e.NativeError, e.Description.toUtf8().constData());
                    fallas += c->Errors().Count() > 0;
                }
            }
            ::_exit(fallas);
        }
        hijos.push_back(pid);
    }
    for (pid_t pid : hijos) {
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0);
    }

    // past the time-out: the server's 1222, in a message that says what happened
    const QString bloqueada = dir.filePath("bloqueada.db");
    ASSERT_TRUE(BaseEmbebida::Crea(bloqueada, false, nullptr));
    sqlite3* otro = nullptr;
    sqlite3_open(bloqueada.toUtf8().constData(), &otro);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString error;
    EXPECT_EQ(ConexionSQLite::Abre(bloqueada, &error, false, 1), nullptr);
    EXPECT_TRUE(error.contains("1222")) << error.toStdString();
    EXPECT_TRUE(error.contains("otro programa")) << error.toStdString();
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    EXPECT_NE(ConexionSQLite::Abre(bloqueada, &error, false, 1), nullptr);
}

TEST(KelvaraDatos, FormatoValorSQLYAdministradores) {
    KelvaraDatos d;
    EXPECT_EQ(d.FormatoValorSQL(Valor("O'Brien"), "'"), "'O''Brien'");
    Regional::EstableceSeparadorDecimal(',');
    EXPECT_EQ(d.FormatoValorSQL(Valor("12,5"), "@"), "12.5");
    Regional::Restablece();
    EXPECT_EQ(d.FormatoValorSQL(Valor(""), "@"), "NULL");
    EXPECT_EQ(d.FormatoValorSQL(Valor(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 5))), "'"), "'20240315 10:22:05'");
    d.ajustes.administradores = QStringList{"ANA"};
    d.UsuarioAplicacion = "ana ";
    EXPECT_TRUE(d.EsAdministrador());
    d.UsuarioAplicacion = "JUAN";
    EXPECT_FALSE(d.EsAdministrador());
}

// A wrapper, which may answer reads itself, tells the back end it wraps.
TEST_F(Fixture, UnaEnvueltaDiceElMotorQueEnvuelve) {
    EXPECT_TRUE(d().Embebida());
    ConexionEnvuelta envuelta(base.OtraConexion());
    EXPECT_TRUE(envuelta.Embebida());
}

TEST_F(Fixture, ExisteCodigoYDescripcionCodigo) {
    d().EjecutaSQL("INSERT INTO CAB (NRO, COMENTARIO) VALUES ('O''1', 'con apóstrofo')");
    Recordset rs;
    EXPECT_TRUE(d().ExisteCodigo("CAB", "o'1", "NRO", &rs));
    EXPECT_EQ(rs.Fields("COMENTARIO").Texto(), QString::fromUtf8("con apóstrofo"));
    EXPECT_FALSE(d().ExisteCodigo("CAB", "x' OR '1'='1", "NRO"));
    EXPECT_EQ(d().DescripcionCodigo("CAB", "O'1", "COMENTARIO", "NRO").Texto(), QString::fromUtf8("con apóstrofo"));
    EXPECT_TRUE(d().DescripcionCodigo("CAB", "nada", "COMENTARIO", "NRO").EsVacio());

    // the texts sent: the value a literal (apostrophes doubled, a NUL
    // dropped), a blank condition left out
    auto* envuelta = new ConexionEnvuelta(d().CambiaConexion(nullptr));
    d().CambiaConexion(std::unique_ptr<ConexionBD>(envuelta));
    EXPECT_TRUE(d().ExisteCodigo("CAB", QStringLiteral("o'1"), "NRO", nullptr, 8, "  "));
    EXPECT_FALSE(d().DescripcionCodigo("CAB", QStringLiteral("o'1"), "COMENTARIO", "NRO", 8, "NRO <> ''").EsVacio());
    EXPECT_FALSE(d().ExisteCodigo("CAB", QString::fromUtf8("ñ\0'", 4), "NRO"));
    EXPECT_EQ(envuelta->Textos,
              QStringList({QStringLiteral("SELECT * FROM CAB with(nolock) WHERE NRO = 'o''1'"),
                           QStringLiteral("SELECT * FROM CAB with(nolock) WHERE NRO = 'o''1' AND NRO <> ''"),
                           QString::fromUtf8("SELECT * FROM CAB with(nolock) WHERE NRO = 'ñ'''")}));
    d().CambiaConexion(envuelta->Suelta());
}

TEST_F(Fixture, EsperaDeBloqueoIgualAlTimeOut) {
    auto* cn = dynamic_cast<ConexionSQLite*>(d().ConexionActual());
    ASSERT_NE(cn, nullptr);
    cn->SetCommandTimeout(360);
    EXPECT_EQ(cn->TiempoEsperaMs(), 360000);
}

// Two sessions saving the same key: the second waits for the first and then
// sees a duplicate key, never "database is locked".
TEST_F(Fixture, DosConexionesGuardandoLaMismaClave) {
    auto otra = base.OtraConexion();
    otra->SetCommandTimeout(20);
    d().Conexion().SetCommandTimeout(20);
    d().EjecutaSQL("BEGIN TRANSACTION");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('000100000004X')");
    ASSERT_EQ(Nativos(), V{});
    std::thread t([&] {
        QThread::msleep(300);
        d().EjecutaSQL("COMMIT TRANSACTION");
    });
    otra->EjecutaLote("BEGIN TRANSACTION");
    EXPECT_EQ(otra->Errors().Count(), 0);
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('000100000004X')");
    t.join();
    QVector<long> n;
    for (const ErrorBD& e : otra->Errors()) n << e.NativeError;
    EXPECT_EQ(n, (V{2627, 3621}));
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('000100000005X')");
    otra->EjecutaLote("COMMIT TRANSACTION");
    EXPECT_EQ(otra->Errors().Count(), 0);
    EXPECT_EQ(Cuenta("CLAVES"), 2);
}

TEST_F(Fixture, EsperaVencidaDa1222) {
    auto otra = base.OtraConexion();
    otra->SetCommandTimeout(1);
    d().EjecutaSQL("BEGIN TRANSACTION");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('B')");
    ASSERT_EQ(otra->Errors().Count(), 1);
    EXPECT_EQ(otra->Errors().Item(0).NativeError, 1222);
    EXPECT_EQ(otra->Errors().Item(0).Description, "Lock request time out period exceeded.");

    // BEGIN never fails for a lock; the transaction's first statement waits
    // for it and fails, and nothing of the transaction runs outside it
    otra->EjecutaLote("BEGIN TRANSACTION");
    EXPECT_EQ(NativosDe(*otra), "");
    EXPECT_EQ(otra->NivelTransaccion(), 1);
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('B')\rINSERT INTO CLAVES (CLAVE) VALUES ('C')");
    EXPECT_EQ(NativosDe(*otra), "1222");
    EXPECT_EQ(otra->NivelTransaccion(), 1);
    d().EjecutaSQL("ROLLBACK TRANSACTION");
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('C')");  // the lock is free now: it runs inside
    EXPECT_EQ(NativosDe(*otra), "");
    otra->EjecutaLote("ROLLBACK TRANSACTION");
    EXPECT_EQ(otra->NivelTransaccion(), 0);
    EXPECT_EQ(Cuenta("CLAVES"), 0);
}


// Another program holds the write lock: a transaction waits for it once; its
// later statements try the lock without waiting again. Inside a user's
// action (EsperaUnica) that holds for every statement, in a transaction or
// not; outside one, each command outside a transaction has its own wait.
TEST_F(Fixture, UnaAccionEsperaElBloqueoUnaSolaVez) {
    auto otra = base.OtraConexion();
    otra->EjecutaLote("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('OTRA')");
    ASSERT_EQ(NativosDe(*otra), "");
    auto* cn = dynamic_cast<ConexionSQLite*>(d().ConexionActual());
    ASSERT_NE(cn, nullptr);
    cn->SetCommandTimeout(1);

    d().EjecutaSQL("BEGIN TRANSACTION");
    for (int i = 0; i < 3; ++i) {
        d().EjecutaSQL(QString("INSERT INTO CLAVES (CLAVE) VALUES ('T%1')").arg(i));
        EXPECT_EQ(Nativos(), V{1222});
    }
    EXPECT_EQ(cn->EsperasVencidas(), 1);
    d().EjecutaSQL("ROLLBACK TRANSACTION");

    {
        KelvaraDatos::EsperaUnica accion(d());
        d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A1')");
        d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A2')");
        d().EjecutaSQL("BEGIN TRANSACTION");
        EXPECT_THROW(d().Conexion().ReservaEscritura(), Falla);
        EXPECT_EQ(Nativos(), V{1222});
        d().EjecutaSQL("ROLLBACK TRANSACTION");
        EXPECT_EQ(cn->EsperasVencidas(), 2);
        // once the other program lets go, the action goes on without waiting
        otra->EjecutaLote("ROLLBACK TRANSACTION");
        d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A3')");
        EXPECT_EQ(Nativos(), V{});
    }
    otra->EjecutaLote("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('OTRA')");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('B1')");
    d().EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('B2')");
    EXPECT_EQ(Nativos(), V{1222});
    EXPECT_EQ(cn->EsperasVencidas(), 4);
    otra->EjecutaLote("ROLLBACK TRANSACTION");
    EXPECT_EQ(Cuenta("CLAVES"), 1);
}

// The database file deleted, or another file moved over its name, while the
// connection is open: the work of a transaction is not committed into a file
// nobody will open again, and a new transaction does not start.
TEST_F(Fixture, ArchivoBorradoOReemplazadoNoTomaEscrituras) {
    for (const bool reemplaza : {false, true}) {
        SCOPED_TRACE(reemplaza ? "reemplazado" : "borrado");
        BaseDePrueba propia;
        propia.Sql(kFixture);
        KelvaraDatos& datos = propia.Datos();
        datos.EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('A')");
        ASSERT_EQ(NativosDe(datos.Conexion()), "");
        const QString otro = propia.Carpeta() + "/otro.db";
        ASSERT_TRUE(BaseEmbebida::Crea(otro, false, nullptr));
        ASSERT_TRUE(QFile::remove(propia.Archivo()));
        if (reemplaza) {
            ASSERT_TRUE(QFile::rename(otro, propia.Archivo()));
        }
        EXPECT_THROW(datos.Conexion().Execute("COMMIT TRANSACTION"), Falla);
        ASSERT_EQ(datos.Conexion().Errors().Count(), 1);
        EXPECT_EQ(datos.Conexion().Errors().Item(0).NativeError, 0);
        EXPECT_TRUE(datos.Conexion().Errors().Item(0).Description.contains("fue borrado o reemplazado"));
        EXPECT_EQ(datos.Conexion().NivelTransaccion(), 0);
        datos.EjecutaSQL("BEGIN TRANSACTION");
        EXPECT_EQ(NativosDe(datos.Conexion()), "0");
        EXPECT_EQ(datos.Conexion().NivelTransaccion(), 0);
        datos.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('B')");
        EXPECT_EQ(NativosDe(datos.Conexion()), "0");
    }
}

// The result of PRAGMA integrity_check and the keys of CLAVES in a file,
// read by a connection of its own.
QString EstadoDelArchivo(const QString& archivo) {
    return EstadoArchivo(archivo, "SELECT group_concat(CLAVE, ' ') FROM (SELECT CLAVE FROM CLAVES ORDER BY 1)");
}

// An administrator restores a backup over the open file in place (same
// device, inode and links, as "cp" does) after a save. The window that saved
// last, whose pages are those of the file it wrote, refuses its next write
// as for a replaced file, and for good; so does the other window, which read
// the file before the copy too. A program that opens the file afterwards
// writes onto the backup soundly. The file stays the backup, whole.
TEST_F(Fixture, UnRespaldoCopiadoSobreElArchivoAbiertoNoSeSobrescribe) {
    BaseDePrueba propia;
    propia.Sql(kFixture);
    KelvaraDatos& una = propia.Datos();
    const auto otra = propia.OtraConexion();
    una.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')\rINSERT INTO CLAVES (CLAVE) VALUES ('B')");
    const QString respaldo = propia.Carpeta() + "/respaldo.db";
    {
        sqlite3* desde = nullptr;
        sqlite3* hacia = nullptr;
        ASSERT_EQ(sqlite3_open(propia.Archivo().toUtf8().constData(), &desde), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(respaldo.toUtf8().constData(), &hacia), SQLITE_OK);
        sqlite3_backup* b = sqlite3_backup_init(hacia, "main", desde, "main");
        ASSERT_TRUE(b);
        EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
        sqlite3_backup_finish(b);
        sqlite3_close(desde);
        sqlite3_close(hacia);
    }
    // The two windows save in turn, with transactions and without: neither
    // takes the other's writes for a copy.
    for (int i = 0; i < 20; ++i) {
        otra->EjecutaLote(QStringLiteral("INSERT INTO CLAVES (CLAVE) VALUES ('O%1')").arg(i));
        ASSERT_EQ(NativosDe(*otra), "");
        una.EjecutaSQL(QStringLiteral("BEGIN TRANSACTION\rDELETE CLAVES WHERE CLAVE = 'B'\rINSERT INTO CLAVES (CLAVE) "
                                      "VALUES ('U%1')\rCOMMIT TRANSACTION").arg(i));
        ASSERT_EQ(NativosDe(una.Conexion()), "");
    }
    EXPECT_EQ(EstadoDelArchivo(propia.Archivo()).section(" | ", 0, 0), "ok");
    // file times have the system clock's tick as their grain; a restore comes later than that
    QThread::msleep(30);
    ASSERT_EQ(QProcess::execute("cp", {respaldo, propia.Archivo()}), 0);
    // what another program reads now is the backup
    EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A B");
    una.EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('X')\rCOMMIT TRANSACTION");
    ASSERT_EQ(NativosDe(una.Conexion()), "0");
    EXPECT_TRUE(una.Conexion().Errors().Item(0).Description.contains("fue borrado o reemplazado"));
    EXPECT_EQ(una.Conexion().NivelTransaccion(), 0);
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('Y')");
    EXPECT_EQ(NativosDe(*otra), "0");
    const auto nueva = propia.OtraConexion();
    nueva->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('Y')");
    EXPECT_EQ(NativosDe(*nueva), "");
    // and for good, whatever another connection wrote since
    una.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('X')");
    EXPECT_EQ(NativosDe(una.Conexion()), "0");
    EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A B Y");
    // the programs close: the file is still the backup, with the sound write
    nueva->Close();
    otra->Close();
    una.Conexion().Close();
    EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A B Y");
}

// The file runs with the rollback journal: a file left in WAL mode by an
// older program is switched when opened, and no log or journal stays beside
// it at rest, whatever a user's action saved.
TEST(KelvaraDatos, ElArchivoUsaElDiarioYUnoEnWalSeConvierte) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("base.db");
    {
        auto cn = ConexionSQLite::Abre(archivo, nullptr, true);
        ASSERT_TRUE(cn);
        ASSERT_EQ(sqlite3_exec(cn->Manejador(), kFixture, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(cn->Manejador(), "PRAGMA journal_mode=WAL; INSERT INTO CLAVES (CLAVE) VALUES ('W')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3* viejo = nullptr;  // an older program keeps the file in WAL mode, then ends
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &viejo), SQLITE_OK);
    RegistraFuncionesTSQL(viejo);
    ASSERT_EQ(sqlite3_exec(viejo, "INSERT INTO CLAVES (CLAVE) VALUES ('V')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(viejo);
    KelvaraDatos d;
    d.ServidorSesion = "sqlite";
    d.BaseDatosSesion = archivo;
    ASSERT_TRUE(d.Conectar());
    {
        KelvaraDatos::EsperaUnica accion(d);
        d.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
        d.EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('B')\rCOMMIT TRANSACTION");
    }
    Recordset rs;
    d.AbreRecordset("PRAGMA journal_mode", rs);
    EXPECT_EQ(rs.Fields(0).Texto(), "delete");
    for (const char* anexo : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFile::exists(archivo + anexo)) << anexo;
    EXPECT_EQ(EstadoDelArchivo(archivo), "ok | A B V W");
}

// A backup of `origen` taken through SQLite into `destino`; `cambio`, when
// given, is then run on the backup (to make it larger, say).
void Respalda(const QString& origen, const QString& destino, const char* cambio = nullptr) {
    sqlite3* desde = nullptr;
    sqlite3* hacia = nullptr;
    ASSERT_EQ(sqlite3_open(origen.toUtf8().constData(), &desde), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(destino.toUtf8().constData(), &hacia), SQLITE_OK);
    sqlite3_backup* b = sqlite3_backup_init(hacia, "main", desde, "main");
    ASSERT_TRUE(b);
    EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
    sqlite3_backup_finish(b);
    RegistraFuncionesTSQL(hacia);
    if (cambio) {
        EXPECT_EQ(sqlite3_exec(hacia, cambio, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(hacia);
    }
    sqlite3_close(desde);
    sqlite3_close(hacia);
}

// Copies `respaldo` over `archivo` in place, as an administrator's "cp" does.
void CopiaEncima(const QString& respaldo, const QString& archivo) {
    // file times have the system clock's tick as their grain; a restore comes later than that
    QThread::msleep(30);
    ASSERT_EQ(QProcess::execute("cp", {respaldo, archivo}), 0);
}

// Some pages more than the file the backup was taken from.
const char* kAgrandaRespaldo = "INSERT INTO CAB (NRO, COMENTARIO) VALUES ('GRANDE', printf('%.20000c', 'g'))";

// Two windows on one file: one saves, the other reads (a clerk types a
// line), then a backup is copied over the file. Neither window writes onto
// the backup, whichever presses GRABAR first: the one that only read holds
// pages of the file as it was before. A program that opens the file
// afterwards writes onto the backup soundly.
TEST(KelvaraDatos, UnaVentanaQueSoloLeyoNoEscribeSobreUnRespaldoCopiadoEncima) {
    for (const bool primeroLaQueGrabo : {false, true}) {
        SCOPED_TRACE(primeroLaQueGrabo ? "graba primero la que grabó" : "graba solo la que leyó");
        BaseDePrueba propia;
        propia.Sql(kFixture);
        KelvaraDatos& graba = propia.Datos();
        const auto lee = propia.OtraConexion();
        graba.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
        const QString respaldo = propia.Carpeta() + "/respaldo.db";
        Respalda(propia.Archivo(), respaldo);
        graba.EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('B')\rINSERT INTO DET (NRO, IDARTICULO) "
                         "VALUES ('1', 'TOR840')\rCOMMIT TRANSACTION");
        ASSERT_EQ(NativosDe(graba.Conexion()), "");
        ASSERT_TRUE(lee->Abre("SELECT CLAVE FROM CLAVES", false));
        CopiaEncima(respaldo, propia.Archivo());
        if (primeroLaQueGrabo) {
            graba.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('X')");
            EXPECT_EQ(NativosDe(graba.Conexion()), "0");
        }
        lee->EjecutaLote("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('Y')\rINSERT INTO DET (NRO, IDARTICULO) "
                         "VALUES ('2', 'TUE8')\rCOMMIT TRANSACTION");
        ASSERT_EQ(NativosDe(*lee), "0");
        EXPECT_TRUE(lee->Errors().Item(0).Description.contains("fue borrado o reemplazado"));
        EXPECT_EQ(lee->NivelTransaccion(), 0);
        // what the window reads now is the backup
        const auto claves = lee->Abre("SELECT count(*) FROM CLAVES", false);
        EXPECT_EQ(claves->Campo(0, 0).ComoEntero(), 1);
        EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A");
        const auto nueva = propia.OtraConexion();
        nueva->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('N')");
        EXPECT_EQ(NativosDe(*nueva), "");
        lee->Close();
        nueva->Close();
        graba.Conexion().Close();
        EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A N");
    }
}

// A backup larger or smaller than the file is copied over it while two
// windows have it open: every program reads it whole (the windows, one
// that opens the file then, and one not of this system), a program that
// opens the file afterwards writes onto it soundly, and the windows, which
// read the file before the copy, refuse to write.
TEST(KelvaraDatos, UnRespaldoDeOtroTamanoSeLeeEnteroConDosVentanasAbiertas) {
    for (const bool mayor : {true, false}) {
        SCOPED_TRACE(mayor ? "mayor" : "menor");
        BaseDePrueba propia;
        propia.Sql(kFixture);
        KelvaraDatos& ventana = propia.Datos();
        const auto segunda = propia.OtraConexion();
        ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
        const QString respaldo = propia.Carpeta() + "/respaldo.db";
        Respalda(propia.Archivo(), respaldo, mayor ? kAgrandaRespaldo : nullptr);
        if (!mayor) propia.Sql(kAgrandaRespaldo);
        ventana.EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('B')\rCOMMIT TRANSACTION");
        ASSERT_EQ(NativosDe(ventana.Conexion()), "");
        ASSERT_TRUE(segunda->Abre("SELECT count(*) FROM CLAVES", false));
        ASSERT_NE(QFileInfo(respaldo).size(), QFileInfo(propia.Archivo()).size());
        CopiaEncima(respaldo, propia.Archivo());
        EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A");
        for (ConexionBD* c : {&ventana.Conexion(), static_cast<ConexionBD*>(segunda.get())}) {
            const auto r = c->Abre("SELECT count(*) FROM CAB WHERE NRO = 'GRANDE'", false);
            EXPECT_EQ(r->Campo(0, 0).ComoEntero(), mayor ? 1 : 0);
            EXPECT_EQ(NativosDe(*c), "");
        }
        const auto otra = propia.OtraConexion();
        ASSERT_TRUE(otra);
        otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('C')");
        EXPECT_EQ(NativosDe(*otra), "");
        ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('X')");
        EXPECT_EQ(NativosDe(ventana.Conexion()), "0");
        segunda->EjecutaLote("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('Y')\rCOMMIT TRANSACTION");
        EXPECT_EQ(NativosDe(*segunda), "0");
        EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A C");
    }
}

// A smaller backup copied over the file while a window's save has its
// preview open (one user's action: the save committed, the action not over):
// the file stays the backup, whole, once the preview closes, and the window
// writes nothing more onto it.
TEST(KelvaraDatos, UnaCopiaDuranteLaVistaPreviaDeUnaGrabacionQueda) {
    {
        BaseDePrueba propia;
        propia.Sql(kFixture);
        KelvaraDatos& ventana = propia.Datos();
        ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
        const QString respaldo = propia.Carpeta() + "/respaldo.db";
        Respalda(propia.Archivo(), respaldo);
        {
            KelvaraDatos::EsperaUnica accion(ventana);
            QString lote = "BEGIN TRANSACTION";
            for (int i = 0; i < 3000; ++i)
                lote += QStringLiteral("\rINSERT INTO DET (NRO, IDARTICULO) VALUES ('%1', 'TOR840')").arg(i);
            ventana.EjecutaSQL(lote + "\rCOMMIT TRANSACTION");
            ASSERT_EQ(NativosDe(ventana.Conexion()), "");
            CopiaEncima(respaldo, propia.Archivo());
            // the preview reads
            ASSERT_TRUE(ventana.Conexion().Abre("SELECT count(*) FROM DET", false));
        }
        const char* contenido = "SELECT (SELECT group_concat(CLAVE, ' ') FROM CLAVES) || ' ' || (SELECT count(*) FROM DET)";
        EXPECT_EQ(EstadoArchivo(propia.Archivo(), contenido), "ok | A 0");
        ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('X')");
        EXPECT_EQ(NativosDe(ventana.Conexion()), "0");
        ventana.Conexion().Close();
        EXPECT_EQ(EstadoArchivo(propia.Archivo(), contenido), "ok | A 0");
    }
}

// A copy of the same size over the file, then a program that opens the file
// afterwards and saves onto it, and only then a window that read before the
// copy: every commit raises the file's change counter, and the copy's is
// below what the window last saw, so the window refuses to write.
TEST(KelvaraDatos, UnaCopiaSeguidaDeLaGrabacionDeOtroProgramaSeAdvierte) {
    BaseDePrueba propia;
    propia.Sql(kFixture);
    KelvaraDatos& ventana = propia.Datos();
    ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
    const QString respaldo = propia.Carpeta() + "/respaldo.db";
    Respalda(propia.Archivo(), respaldo);
    ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('B')");
    ASSERT_EQ(QFileInfo(respaldo).size(), QFileInfo(propia.Archivo()).size());
    CopiaEncima(respaldo, propia.Archivo());
    const auto otra = propia.OtraConexion();
    otra->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('C')");
    ASSERT_EQ(NativosDe(*otra), "");
    ventana.EjecutaSQL("INSERT INTO CLAVES (CLAVE) VALUES ('X')");
    EXPECT_EQ(NativosDe(ventana.Conexion()), "0");
    EXPECT_EQ(EstadoDelArchivo(propia.Archivo()), "ok | A C");
}

// A window saves, a backup (of the same size, or larger) is copied over the
// file, and the window's process ends without closing (killed, or stopped
// by the system): nothing of the window's save comes back when the file is
// opened again, and the file is the backup, whole.
TEST(KelvaraDatos, UnRespaldoCopiadoSobreviveAUnaVentanaQueNoCierra) {
    struct Caso { int senal; bool mayor; } casos[] = {{SIGKILL, false}, {SIGKILL, true}, {SIGTERM, false}, {SIGTERM, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << strsignal(c.senal) << (c.mayor ? ", mayor" : ""));
        QTemporaryDir dir;
        const QString archivo = dir.filePath("base.db"), respaldo = dir.filePath("respaldo.db");
        {
            auto cn = ConexionSQLite::Abre(archivo, nullptr, true);
            ASSERT_TRUE(cn);
            ASSERT_EQ(sqlite3_exec(cn->Manejador(), kFixture, nullptr, nullptr, nullptr), SQLITE_OK);
            cn->EjecutaLote("INSERT INTO CLAVES (CLAVE) VALUES ('A')");
        }
        Respalda(archivo, respaldo, c.mayor ? kAgrandaRespaldo : nullptr);
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // the window: saves, says so, and waits for its end
            ::close(tubo[0]);
            auto cn = ConexionSQLite::Abre(archivo, nullptr);
            if (!cn) ::_exit(3);
            for (int i = 0; i < 5; ++i)
                cn->EjecutaLote(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO CLAVES (CLAVE) VALUES ('V%1')\rINSERT INTO "
                                               "DET (NRO, IDARTICULO) VALUES ('%1', 'TOR840')\rCOMMIT TRANSACTION").arg(i));
            const char listo = cn->Errors().Count() == 0 ? 'L' : 'E';
            if (::write(tubo[1], &listo, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(tubo[1]);
        char listo = 0;
        ASSERT_EQ(::read(tubo[0], &listo, 1), 1);
        ::close(tubo[0]);
        EXPECT_EQ(listo, 'L');
        CopiaEncima(respaldo, archivo);
        ::kill(pid, c.senal);
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        ASSERT_TRUE(WIFSIGNALED(estado));
        EXPECT_EQ(EstadoDelArchivo(archivo), "ok | A");
        // and through the program's own opening
        auto cn = ConexionSQLite::Abre(archivo, nullptr);
        ASSERT_TRUE(cn);
        const auto r = cn->Abre("SELECT count(*) FROM DET", false);
        EXPECT_EQ(r->Campo(0, 0).ComoEntero(), 0);
    }
}

// A write the system refuses says why: only a full disk (or a file size
// limit) is the server's out-of-space error, the limit told as that.
TEST(KelvaraDatos, UnaEscrituraRechazadaDiceSuCausa) {
    struct Caso { int error; long nativo; const char* texto; } casos[] = {
        {EACCES, 823, "error 13(Permission denied)"},
        {EPERM, 823, "error 1(Operation not permitted)"},
        {EROFS, 823, "error 30(Read-only file system)"},
        {ENOSPC, 1105, "filegroup is full"},
        {EFBIG, 1105, "su límite de tamaño de archivo, ulimit -f"},
    };
    QTemporaryDir dir;
    const QString archivo = dir.filePath("disco.db");
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, false, nullptr));
    DiscoConFallas disco;
    KelvaraDatos d;
    d.ServidorSesion = "sqlite";
    d.BaseDatosSesion = archivo;
    ASSERT_TRUE(d.Conectar()) << d.UltimoErrorConexion().toStdString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.error);
        d.EjecutaSQL("BEGIN TRANSACTION\rINSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T1', 'p', 'uno')");
        ASSERT_EQ(NativosDe(d.Conexion()), "");
        DiscoConFallas::Error = c.error;
        d.EjecutaSQL("COMMIT TRANSACTION");
        DiscoConFallas::Error = 0;
        ASSERT_EQ(d.Conexion().Errors().Count(), 1);
        EXPECT_EQ(d.Conexion().Errors().Item(0).NativeError, c.nativo);
        EXPECT_TRUE(d.Conexion().Errors().Item(0).Description.contains(c.texto))
            << d.Conexion().Errors().Item(0).Description.toStdString();
        EXPECT_EQ(d.Conexion().NivelTransaccion(), 0);
    }
    Recordset rs;
    d.AbreRecordset("SELECT count(*) AS n FROM TA_MENU WHERE CLAVE = 'T1'", rs);
    EXPECT_EQ(rs.Fields("n").ComoEntero(), 0);
}

}  // namespace

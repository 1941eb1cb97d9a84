// The backup and the restore of a database (sqlrun --respaldar and
// --restaurar), run as the administrator runs them, on a fresh demo
// database: each exits 0 when its work was done, and otherwise says why,
// with nothing written.
#include "platform/db/BaseEmbebida.h"
#include "platform/db/RespaldoBase.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/MarcaRespaldo.h"
#include "support/BaseDeHerramientas.h"
#include "support/DiscoConFallas.h"
#include "support/EnHijo.h"
#include "support/EstadoArchivo.h"
#include "support/RestauraConFallas.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

class Respaldos : public BaseDeHerramientas {};

// An administrator backs up and restores with sqlrun while a window has the
// database open and saves on it: the backup holds what was committed; the
// restore waits for a save in progress up to the configured time-out, then
// replaces the content whole; the window reads the backup's content at its
// next read and goes on saving onto it.
TEST_F(Respaldos, SqlrunRespaldaYRestauraConUnaVentanaAbiertaQueGraba) {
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


// Runs `sql` on the file `f` through a plain SQLite connection of its own, as
// another tool would (the sqlite3 shell, an older build: nothing clears a
// backup's mark), with the collation the tables use.
void CrudoEn(const QString& f, const QByteArray& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.toUtf8().constData(), &db), SQLITE_OK);
    RegistraFuncionesTSQL(db);
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The rows a file holds, read by a read-only connection of its own: the
// requisitions of a main database; 1000 and the configuration rows of a
// statistics database; 0 for an empty file; -1 when there is no file; -2
// when SQLite cannot read it.
int Filas(const QString& f) {
    if (!QFileInfo::exists(f)) return -1;
    if (QFileInfo(f).size() == 0) return 0;
    sqlite3* db = nullptr;
    int n = -2;
    if (sqlite3_open_v2(f.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        RegistraFuncionesTSQL(db);
        for (const char* sql : {"SELECT count(*) FROM BRISOMAR", "SELECT 1000 + count(*) FROM TA_CONFIGURACION"}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            if (n != -2) break;
        }
    }
    sqlite3_close(db);
    return n;
}

// Both commands judge a file by the mark it carries (a backup of which
// database, at which change counter of its own), never by two files'
// counters or times. Each case is built afresh in a folder of its own, from
// files made once: the live main database (V requisitions), an older backup
// of it (B), a raw copy of that older state (an older build's backup, no
// mark), the live statistics database and its backup, and a copy of the
// live one with 2,000 more requisitions whose save was killed, its journal
// beside it. Each case gives the exit status, a part of the sentence, and
// the rows of both files afterwards: no refusal loses a row, and what is
// written is the source whole. The read-only cases hold for root too (the
// rule is the file's mode, for both commands).
TEST_F(Respaldos, SqlrunRespaldarYRestaurarJuzganPorLaMarcaDelArchivo) {
    const QString plantillas = QDir(dir.path()).filePath(QStringLiteral("plantillas"));
    ASSERT_TRUE(QDir().mkpath(plantillas));
    const auto en = [&](const char* n) { return plantillas + '/' + QLatin1String(n); };
    QString error;
    Sql(Solicitud(10));
    // saves that change no row: the live file's change counter is well above
    // a new file's (a backup's, or a file that began as one)
    for (int i = 0; i < 6; ++i) Sql("UPDATE BRISOMAR SET COMENTARIO = 'x' WHERE NROSOLICITUD = '000100000010X'");
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, en("respaldo.db"), 5, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::copy(archivo, en("viejo.db")));
    Sql(Solicitud(11));
    Sql(Solicitud(12));
    ASSERT_TRUE(QFile::copy(archivo, en("vivo.db")));
    ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(en("est.db"), nullptr));
    ASSERT_TRUE(BaseEmbebida::Respalda(en("est.db"), en("estrespaldo.db"), 5, &error)) << error.toStdString();
    CrudoEn(en("est.db"), "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTRA', '1')");
    ASSERT_TRUE(QFile::copy(archivo, en("caido.db")));
    CrudoEn(en("caido.db"), "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2099) "
                            "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || printf('%08d', i) "
                            "|| 'X', 'JUAN', printf('%0100d', i) FROM n");
    EnHijo([&] {
        sqlite3* db = nullptr;
        sqlite3_open(en("caido.db").toUtf8().constData(), &db);
        RegistraFuncionesTSQL(db);
        sqlite3_exec(db, "PRAGMA cache_size = 5; BEGIN; UPDATE BRISOMAR SET COMENTARIO = 'muerta'", nullptr, nullptr,
                     nullptr);
        ::kill(::getpid(), SIGKILL);
        return QString();
    });
    ASSERT_TRUE(QFile::exists(en("caido.db-journal")));
    const int V = Filas(en("vivo.db")), B = Filas(en("respaldo.db")), E = Filas(en("est.db")), G = V + 2000;
    ASSERT_EQ(V, B + 2);
    ASSERT_EQ(Filas(en("viejo.db")), B);
    ASSERT_EQ(Filas(en("estrespaldo.db")), E - 1);
    ASSERT_GT(E, 1000);
    // each case's folder has a statistics database whose time-out is one second
    ASSERT_NO_FATAL_FAILURE(EstadisticasDeUnSegundo());
    const QString rb = QDir(dir.path()).filePath(QStringLiteral("RB_MOLVENTIPRAC.db"));

    std::unique_ptr<QProcess> shell;
    // The file kept in WAL by the sqlite3 shell, which stays open.
    const auto enWal = [&](const QString& f) {
        shell = std::make_unique<QProcess>();
        shell->setProcessChannelMode(QProcess::MergedChannels);
        shell->start(QStringLiteral("sqlite3"), {f});
        ASSERT_TRUE(shell->waitForStarted(30000));
        shell->write("PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_schema; SELECT 'hecho';\n");
        QByteArray leido;
        while (!leido.contains("hecho") && shell->waitForReadyRead(30000)) leido += shell->readAll();
        ASSERT_TRUE(leido.contains("wal")) << leido.toStdString();
    };
    const auto copia = [&](const char* plantilla, const QString& f) {
        ASSERT_TRUE(QFile::copy(en(plantilla), f));
        if (QFile::exists(en(plantilla) + "-journal")) {
            ASSERT_TRUE(QFile::copy(en(plantilla) + "-journal", f + "-journal"));
        }
    };
    const auto soloLectura = [](const QString& f) {
        ASSERT_TRUE(QFile::setPermissions(f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    };
    const auto rompeIndice = [](const QString& f) {
        CrudoEn(f, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = 'CREATE INDEX IX_BRISOMAR_FINALIZADA ON "
                   "BRISOMAR (COMENTARIO, FINALIZADA)' WHERE name = 'IX_BRISOMAR_FINALIZADA'");
    };
    using Hace = std::function<void(const QString&)>;
    const auto de = [&](const char* plantilla) -> Hace { return [&, plantilla](const QString& f) { copia(plantilla, f); }; };
    const Hace nada = [](const QString&) {};
    const Hace vacio = [](const QString& f) { QFile(f).open(QIODevice::WriteOnly); };
    struct Caso {
        const char* que;
        bool respaldar;  // --respaldar DESTINO FUENTE, or --restaurar RESPALDO BASE
        Hace fuente, destino;
        int salida;
        const char* dice;  // a part of the sentence (nothing printed when done)
        int filasFuente, filasDestino;
        bool diarioQueda = false;  // the destination's journal is still beside it, its bytes as they were
        bool fuenteAlFinal = false;  // the source made last: written later than the destination
    };
    const std::vector<Caso> casos = {
        // --respaldar: the source
        {"fuente vacía sobre un respaldo", true, vacio, de("respaldo.db"), 1, "el archivo está vacío", 0, B},
        {"fuente vacía, sin destino", true, vacio, nada, 1, "el archivo está vacío", 0, -1},
        {"fuente con un índice roto", true, [&](const QString& f) { copia("vivo.db", f); rompeIndice(f); },
         de("respaldo.db"), 1, "la copia no pasó la revisión", V, B},
        {"fuente cortada", true, [&](const QString& f) {
             QFile x(f);
             ASSERT_TRUE(x.open(QIODevice::WriteOnly));
             x.write(Contenido(en("vivo.db")).left(int(QFileInfo(en("vivo.db")).size() / 2)));
         }, de("respaldo.db"), 1, "dañada o incompleta", -2, B},
        {"fuente de estadísticas sobre un respaldo de la principal", true, de("est.db"), de("respaldo.db"), 1,
         "no se escribe un respaldo de una base sobre el de la otra", E, B},
        {"fuente viva, sin destino", true, de("vivo.db"), nada, 0, "", V, V},
        {"fuente viva, destino vacío", true, de("vivo.db"), vacio, 0, "", V, V},
        {"fuente viva sobre un respaldo", true, de("vivo.db"), de("respaldo.db"), 0, "", V, V},
        {"fuente que es un respaldo", true, de("respaldo.db"), nada, 0, "", B, B},
        {"fuente que es una copia (cp) de un respaldo", true, de("respaldo.db"), de("respaldo.db"), 0, "", B, B},
        {"fuente en WAL que otra herramienta tiene abierta", true, [&](const QString& f) { copia("vivo.db", f); enWal(f); },
         de("respaldo.db"), 0, "", V, V},
        {"fuente con un diario pendiente", true, de("caido.db"), de("respaldo.db"), 0, "", G, G},
        // --respaldar: the destination
        {"nombres cambiados: destino vivo", true, de("respaldo.db"), de("vivo.db"), 1,
         "primero el respaldo y después la base de datos", B, V},
        {"destino: la base de estadísticas viva", true, de("vivo.db"), de("est.db"), 1, "no es un respaldo", V, E, false, true},
        {"destino: un respaldo de estadísticas", true, de("vivo.db"), de("estrespaldo.db"), 1,
         "no se escribe un respaldo de una base sobre el de la otra", V, E - 1},
        {"destino vivo en WAL que otra herramienta tiene abierto", true, de("viejo.db"),
         [&](const QString& f) { copia("vivo.db", f); enWal(f); }, 1, "primero el respaldo y después la base de datos", B, V,
         false, true},
        {"destino vivo que empezó como copia de un respaldo", true, de("viejo.db"), [&](const QString& f) {
             copia("respaldo.db", f);
             KelvaraDatos d;
             d.ServidorSesion = QStringLiteral("sqlite");
             d.BaseDatosSesion = f;
             ASSERT_TRUE(d.Conectar());
             d.EjecutaSQL(Solicitud(40));
             ASSERT_EQ(d.Conexion().Errors().Count(), 0);
         }, 1, "primero el respaldo y después la base de datos", B, B + 1, false, true},
        {"destino: un respaldo tocado (touch)", true, de("vivo.db"), [&](const QString& f) {
             copia("respaldo.db", f);
             ASSERT_EQ(QProcess::execute("touch", {f}), 0);
         }, 0, "", V, V},
        {"destino: un respaldo copiado con cp", true, de("vivo.db"),
         [&](const QString& f) { ASSERT_EQ(QProcess::execute("cp", {en("respaldo.db"), f}), 0); }, 0, "", V, V},
        {"destino: un respaldo copiado con cp -p", true, de("vivo.db"),
         [&](const QString& f) { ASSERT_EQ(QProcess::execute("cp", {"-p", en("respaldo.db"), f}), 0); }, 0, "", V, V},
        {"el reloj atrasado tras una grabación", true, [&](const QString& f) {
             copia("vivo.db", f);
             ASSERT_EQ(QProcess::execute("touch", {"-d", "1 day ago", f}), 0);
         }, de("respaldo.db"), 0, "", V, V},
        {"destino: un respaldo de solo lectura", true, de("vivo.db"), [&](const QString& f) {
             copia("respaldo.db", f);
             soloLectura(f);
         }, 1, "es de solo lectura", V, B},
        {"destino: un respaldo de una versión anterior (sin marca)", true, de("vivo.db"), de("viejo.db"), 1,
         "bórrelo o indique otro archivo", V, B},
        {"destino: un respaldo que otra herramienta cambió", true, de("vivo.db"), [&](const QString& f) {
             copia("respaldo.db", f);
             CrudoEn(f, "UPDATE BRISOMAR SET COMENTARIO = 'cambiado'");
         }, 1, "no es un respaldo", V, B},
        {"destino: un archivo que no es una base", true, de("vivo.db"), [&](const QString& f) {
             QFile x(f);
             ASSERT_TRUE(x.open(QIODevice::WriteOnly));
             x.write(QByteArray(8192, 'x'));
         }, 1, "no un respaldo de este sistema", V, -2},
        {"destino: una base de datos de otro programa", true, de("vivo.db"), [&](const QString& f) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(f.toUtf8().constData(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE AGENDA (NOMBRE TEXT); INSERT INTO AGENDA VALUES ('Ana')", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, 1, "es una base de datos de otro programa, no un respaldo de este sistema: no se escribe encima", V, -2},
        {"destino con un diario pendiente", true, de("vivo.db"), de("caido.db"), 1, "diario (-journal)", V, -2, true},
        // --restaurar: the backup
        {"respaldo vacío", false, vacio, de("vivo.db"), 1, "el respaldo está vacío", 0, V},
        {"respaldo con un índice roto", false, [&](const QString& f) { copia("respaldo.db", f); rompeIndice(f); },
         de("vivo.db"), 1, "PRAGMA integrity_check", B, V},
        {"respaldo de la otra base", false, de("estrespaldo.db"), de("vivo.db"), 1, "el respaldo es la base de estadísticas",
         E - 1, V},
        {"respaldo de una versión anterior (sin marca)", false, de("viejo.db"), de("vivo.db"), 0, "", B, B},
        {"respaldo sobre la base viva", false, de("respaldo.db"), de("vivo.db"), 0, "", B, B},
        {"nombres cambiados: la base viva sobre un respaldo", false, de("vivo.db"), de("respaldo.db"), 1,
         "no se escribe una base sobre un respaldo", V, B},
        {"un respaldo sobre otro", false, de("respaldo.db"), de("respaldo.db"), 0, "", B, B},
        {"respaldo con su propio diario", false, de("caido.db"), de("vivo.db"), 1, "junto al respaldo hay un diario", -2, V},
        {"respaldo en WAL que otra herramienta tiene abierto", false,
         [&](const QString& f) { copia("viejo.db", f); enWal(f); }, de("vivo.db"), 0, "", B, B},
        {"base en WAL que otra herramienta tiene abierta", false, de("respaldo.db"),
         [&](const QString& f) { copia("vivo.db", f); enWal(f); }, 0, "", B, B},
        // --restaurar: the database
        {"base de solo lectura", false, de("respaldo.db"), [&](const QString& f) {
             copia("vivo.db", f);
             soloLectura(f);
         }, 1, "es de solo lectura", B, V},
        {"base de solo lectura con un diario pendiente", false, de("respaldo.db"), [&](const QString& f) {
             copia("caido.db", f);
             soloLectura(f);
         }, 1, "es de solo lectura", B, -2, true},
        {"rechazo con un diario ajeno junto a la base", false,
         [&](const QString& f) { copia("respaldo.db", f); rompeIndice(f); }, [&](const QString& f) {
             copia("vivo.db", f);
             ASSERT_TRUE(QFile::copy(en("caido.db-journal"), f + "-journal"));
         }, 1, "PRAGMA integrity_check", B, -2, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("caso%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_TRUE(QFile::copy(rb, carpeta + "/RB_MOLVENTIPRAC.db"));
        const QString fuente = carpeta + "/base.db", destino = carpeta + "/respaldo.db";
        // --respaldar DESTINO FUENTE; --restaurar FUENTE DESTINO (the backup first, in both)
        if (!c.fuenteAlFinal) {
            ASSERT_NO_FATAL_FAILURE(c.fuente(c.respaldar ? fuente : destino));
        }
        ASSERT_NO_FATAL_FAILURE(c.destino(c.respaldar ? destino : fuente));
        if (c.fuenteAlFinal) {
            QThread::msleep(20);  // a later time than the destination's, whatever the clock's grain
            ASSERT_NO_FATAL_FAILURE(c.fuente(c.respaldar ? fuente : destino));
        }
        const QString origen = c.respaldar ? fuente : destino, a = c.respaldar ? destino : fuente;
        const QByteArray diario = Contenido(a + "-journal");
        const int salida = Corre(KV_SQLRUN, {c.respaldar ? "--respaldar" : "--restaurar", c.respaldar ? a : origen,
                                             c.respaldar ? origen : a}, &error);
        if (shell) {
            shell->closeWriteChannel();
            shell->waitForFinished(30000);
            shell.reset();
        }
        EXPECT_EQ(salida, c.salida) << error.toStdString();
        if (c.salida == 0) EXPECT_EQ(error, QString());
        else EXPECT_TRUE(error.contains(QString::fromUtf8(c.dice))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("database"))) << error.toStdString();
        EXPECT_EQ(Filas(origen), c.filasFuente);
        EXPECT_EQ(Filas(a), c.filasDestino);
        if (c.diarioQueda) {
            EXPECT_FALSE(diario.isEmpty());
            EXPECT_EQ(Contenido(a + "-journal"), diario);
        }
    }
}

// What a file written by a command is, as both commands judge it: a backup
// made by --respaldar, and the database it was restored into, count as
// backups until the first change of the data; a name that is not UTF-8 is
// refused, never written under another name.
TEST_F(Respaldos, UnRespaldoRestauradoSigueSiendoRespaldoHastaQueSeGraba) {
    const QString carpeta = dir.path();
    const QString respaldo = carpeta + "/respaldo.db", otro = carpeta + "/otro.db", base = carpeta + "/base.db";
    Sql(Solicitud(10));
    QString error;
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", respaldo, archivo}, &error), 0) << error.toStdString();
    ASSERT_TRUE(QFile::copy(archivo, base));
    ASSERT_TRUE(QFile::copy(archivo, otro));
    Sql(Solicitud(11));
    // restored: a backup, which only a backup is written over; the refusal
    // names both things an unmarked file may be, and the way out
    ASSERT_EQ(Corre(KV_SQLRUN, {"--restaurar", respaldo, base}, &error), 0) << error.toStdString();
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", otro, base}, &error), 1);
    for (const char* parte : {"no se escribe una base sobre un respaldo", "es una base en uso, o un respaldo que hizo "
                              "una versión anterior del programa o que ya se usó", "abra el programa una vez sobre",
                              "o haga en ella cualquier cambio, y vuelva a restaurar"})
        EXPECT_TRUE(error.contains(QString::fromUtf8(parte))) << parte << "\n" << error.toStdString();
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", base, archivo}, &error), 0) << error.toStdString();
    EXPECT_EQ(Filas(base), Filas(archivo));
    // a save of this system makes it a database in use again
    ASSERT_EQ(Corre(KV_SQLRUN, {base}, &error, Solicitud(12).toUtf8() + "\n"), 0) << error.toStdString();
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", base, archivo}, &error), 1);
    EXPECT_TRUE(error.contains("no es un respaldo")) << error.toStdString();
    EXPECT_EQ(Filas(base), Filas(archivo) + 1);
    // the way out the refusal gave: once changed, the file takes the restore
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", otro, base}, &error), 0) << error.toStdString();
    EXPECT_EQ(Filas(base), Filas(otro));
    // The index upkeep at open is no change of the data: a backup of a file
    // made before an index was added gets the index when a program opens it,
    // and stays a backup.
    Crudo("DROP INDEX IX_BRISOMAR_FINALIZADA");
    const QString sinIndice = carpeta + "/sin-indice.db";
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", sinIndice, archivo}, &error), 0) << error.toStdString();
    const char* indice = "SELECT count(*) FROM sqlite_schema WHERE name = 'IX_BRISOMAR_FINALIZADA'";
    ASSERT_EQ(EstadoArchivo(sinIndice, indice), "ok | 0");
    ASSERT_EQ(Corre(KV_SQLRUN, {sinIndice}, &error, "SELECT count(*) FROM BRISOMAR\n"), 0) << error.toStdString();
    EXPECT_EQ(EstadoArchivo(sinIndice, indice), "ok | 1");
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", sinIndice, archivo}, &error), 0) << error.toStdString();
    // a name that is not UTF-8: refused with a sentence, nothing written
    const QByteArray malo = QFile::encodeName(carpeta) + "/resp\xe1ldo.db";
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::dup2(tubo[1], 2);
        ::close(tubo[0]);
        ::execl(KV_SQLRUN, "sqlrun", "--respaldar", malo.constData(), QFile::encodeName(archivo).constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    QByteArray dicho;
    char b[512];
    for (ssize_t k; (k = ::read(tubo[0], b, sizeof b)) > 0;) dicho.append(b, k);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 1) << estado;
    EXPECT_TRUE(dicho.contains("no es un texto UTF-8")) << dicho.toStdString();
    EXPECT_EQ(QDir(carpeta).entryList({"resp*"}, QDir::Files), QStringList{"respaldo.db"});
}

// A program killed in the middle of its commit leaves its journal beside the
// file, which the next program to open the file plays back over it. A raw
// copy laid down over the file with that journal beside it stops being the
// backup: the first opening puts back, over the copy, the pages the killed
// save had changed. The procedure the administrator's guide gives is whole: open the file
// once with sqlrun (the journal played back and gone), then copy over it with
// every program closed; or --restaurar, which needs neither.
TEST_F(Respaldos, UnaCopiaCrudaTrasUnaCaidaSeHaceTrasAbrirLaBaseUnaVez) {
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
            // the administrator's guide's procedure: the file opened once, then the copy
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

// Each refusal and failure of the commands leaves both files as they were
// and says, in Spanish, what the file is or what to do.
TEST_F(Respaldos, SqlrunRespaldaYRestauraSoloLoQueCorresponde) {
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
        // a database of another program is said to be that, once
        {{"--restaurar", respaldo, otraBase}, "el archivo a restaurar es una base de datos que no es de este sistema. Indique"},
        {{"--respaldar", carpeta + "/bk-otra.db", otraBase},
         "el archivo es una base de datos que no es de este sistema. Nada se copió"},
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
    // A log of another file left beside an older backup of the backup's
    // name is read by SQLite as that file's own (SQLite cannot tell whose it
    // is): the file is then no backup of this system, and nothing is written.
    const QString viejo = carpeta + "/viejo.db";
    ASSERT_EQ(Corre(KV_SQLRUN, {"--respaldar", viejo, archivo}, &error), 0) << error.toStdString();
    {
        const QString otro = carpeta + "/otro-wal.db";
        sqlite3* db = nullptr;
        sqlite3_open(otro.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE X (A); INSERT INTO X VALUES (1)", nullptr, nullptr, nullptr);
        ASSERT_EQ(QProcess::execute("cp", {otro + "-wal", viejo + "-wal"}), 0);
        sqlite3_close(db);
    }
    ASSERT_GT(QFileInfo(viejo + "-wal").size(), 0);
    EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", viejo, archivo}, &error), 1);
    EXPECT_TRUE(error.contains("no un respaldo de este sistema")) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X 000100000011X");
    // the main database restored from its backup: whole
    EXPECT_EQ(Corre(KV_SQLRUN, {"--restaurar", respaldo, archivo}, &error), 0) << error.toStdString();
    EXPECT_EQ(Estado(archivo), "ok | 000100000010X");
}

// Every file of the folder and its bytes.
QMap<QString, QByteArray> Carpeta(const QString& carpeta) {
    QMap<QString, QByteArray> r;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System)) r[n] = Contenido(carpeta + "/" + n);
    return r;
}

// English that SQLite's own texts carry: none of it reaches a sentence of
// the backup commands.
bool DiceAlgoEnIngles(const QString& t) {
    for (const char* ingles : {"not an error", "database", "unable", "malformed", "disk I/O", "locked", "no such",
                               "out of memory", "SQL logic"})
        if (t.contains(QLatin1String(ingles), Qt::CaseInsensitive)) return true;
    return false;
}

// What clears a backup's mark, as the administrator's guide says: the first
// statement of a write transaction of a program of this system, once that
// transaction commits, whether it changes a row or not. A statement inside
// BEGIN TRANSACTION (a SELECT too) takes the write lock; an INSERT, UPDATE or
// DELETE outside one is a transaction of its own; ANALYZE, VACUUM and a
// change of the file's schema clear it as writes do. Reads outside a
// transaction, an empty BEGIN ... COMMIT, a transaction rolled back and a #
// temporary table (outside the file) leave the mark.
TEST_F(Respaldos, LoQueQuitaLaMarcaDeUnRespaldo) {
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    const struct {
        const char* texto;
        bool sigue;  // still a backup afterwards
    } casos[] = {
        {"SELECT count(*) FROM BRISOMAR\n", true},
        {"PRAGMA integrity_check\n", true},
        {"BEGIN TRAN\nCOMMIT TRAN\n", true},
        {"BEGIN TRAN\nSELECT count(*) FROM BRISOMAR\nROLLBACK TRAN\n", true},
        {"BEGIN TRAN\nUPDATE BRISOMAR SET USUARIO = 'PEDRO'\nROLLBACK TRAN\n", true},
        {"BEGIN TRAN\nSELECT count(*) FROM BRISOMAR\nCOMMIT TRAN\n", false},
        {"BEGIN TRAN\nGO\nSELECT count(*) FROM BRISOMAR\nGO\nCOMMIT TRAN\n", false},
        {"UPDATE BRISOMAR SET USUARIO = 'PEDRO' WHERE 1 = 0\n", false},
        {"DELETE FROM BRISOMAR WHERE 1 = 0\n", false},
        {"ANALYZE\n", false},
        {"VACUUM\n", false},
        {"CREATE TABLE NUEVA (A INT)\n", false},
        {"CREATE INDEX IX_NUEVO ON BRISOMAR (COMENTARIO)\n", false},
        {"CREATE TABLE #TEMPORAL (A INT)\nINSERT INTO #TEMPORAL (A) VALUES (1)\nSELECT A FROM #TEMPORAL\n", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QFile::remove(respaldo);
        QString error;
        ASSERT_TRUE(BaseEmbebida::Respalda(archivo, respaldo, 5, &error)) << error.toStdString();
        ASSERT_TRUE(EsRespaldoPrincipal(respaldo));
        Corre(KV_SQLRUN, {respaldo}, &error, c.texto);
        EXPECT_EQ(EsRespaldoPrincipal(respaldo), c.sigue) << error.toStdString();
    }
}

// The names an administrator's slip or a tab completion gives, against the
// backup: it writes its copy into a file of its own, under a name no file
// has, so that whatever lies in the folder (the source named as the copy's
// file once was, a bystander of that name and its work files, a long name's
// copy) is left as it was; it refuses a name that SQLite gives a work file
// of an existing file (the next program to open that file would delete the
// backup); a valid long name is written, one past the folder's limit is
// refused as too long. Afterwards the folder holds every file it held, with
// its bytes, and at most the backup, new or rewritten: nothing else appears
// or disappears. The copy gets the mode SQLite gives a new database.
TEST_F(Respaldos, UnRespaldoSoloBorraLoQueElMismoCreo) {
    Sql(Solicitud(10));
    const auto nombre = [](int bytes, const QString& relleno = QStringLiteral("a")) {
        // `bytes` bytes in UTF-8, ending in ".db"
        QString n;
        while (n.toUtf8().size() + relleno.toUtf8().size() <= bytes - 3) n += relleno;
        while (n.toUtf8().size() < bytes - 3) n += QLatin1Char('a');
        return n + QStringLiteral(".db");
    };
    struct Caso {
        const char* que;
        QString fuente, destino;
        QStringList ajenos;  // files there before, none of them a database
        const char* dice;    // nullptr: done; otherwise a part of the refusal
    };
    const QString enie = QString::fromUtf8("\xc3\xb1");
    const std::vector<Caso> casos = {
        {"la fuente con el nombre que tenía la copia", "bk.db.parcial", "bk.db", {}, nullptr},
        {"la fuente con el nombre que tenía la copia, sobre un respaldo", "empresa.db.parcial", "empresa.db",
         {}, nullptr},
        {"un archivo ajeno con el nombre que tenía la copia, y sus anexos", "base.db", "bk.db",
         {"bk.db.parcial", "bk.db.parcial-journal", "bk.db.parcial-wal", "bk.db.parcial-shm"}, nullptr},
        {"el diario de la base", "base.db", "base.db-journal", {}, "archivo de trabajo (-journal) de"},
        {"el registro de la base", "base.db", "base.db-wal", {}, "archivo de trabajo (-wal) de"},
        {"la memoria compartida de la base", "base.db", "base.db-shm", {}, "archivo de trabajo (-shm) de"},
        {"el registro de otro archivo que existe", "base.db", "otra.db-wal", {"otra.db"}, "archivo de trabajo (-wal) de"},
        {"un nombre de diario de un archivo que no existe", "base.db", "nada.db-journal", {}, nullptr},
        {"un nombre de 240 bytes", "base.db", nombre(240), {}, nullptr},
        {"un nombre de 255 bytes", "base.db", nombre(255), {}, nullptr},
        {"un nombre de 255 bytes con letras de dos bytes", "base.db", nombre(255, enie), {}, nullptr},
        {"un nombre de 256 bytes", "base.db", nombre(256), {}, "tiene 256 bytes"},
    };
    const mode_t antes = ::umask(022);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("nombres%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString fuente = carpeta + "/" + c.fuente, destino = carpeta + "/" + c.destino;
        ASSERT_TRUE(QFile::copy(archivo, fuente));
        for (const QString& a : c.ajenos) {
            QFile f(carpeta + "/" + a);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ajeno: " + a.toUtf8());
        }
        // the second source case: an earlier backup in place
        if (c.destino == QLatin1String("empresa.db")) {
            QString e;
            ASSERT_TRUE(BaseEmbebida::Respalda(archivo, destino, 5, &e)) << e.toStdString();
        }
        const QMap<QString, QByteArray> previo = Carpeta(carpeta);
        QString error;
        const bool hecho = BaseEmbebida::Respalda(fuente, destino, 5, &error);
        const QMap<QString, QByteArray> despues = Carpeta(carpeta);
        for (auto i = previo.begin(); i != previo.end(); ++i) {
            if (hecho && i.key() == c.destino) continue;
            EXPECT_TRUE(despues.contains(i.key())) << i.key().toStdString();
            EXPECT_TRUE(despues.value(i.key()) == i.value()) << i.key().toStdString();
        }
        QStringList nuevos;
        for (const QString& k : despues.keys())
            if (!previo.contains(k) || (hecho && k == c.destino)) nuevos << k;
        if (c.dice) {
            EXPECT_FALSE(hecho);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.dice))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("Revise que la carpeta exista"))) << error.toStdString();
            EXPECT_FALSE(DiceAlgoEnIngles(error)) << error.toStdString();
            EXPECT_EQ(nuevos.join(' ').toStdString(), "");
        } else {
            EXPECT_TRUE(hecho) << error.toStdString();
            EXPECT_EQ(nuevos.join(' ').toStdString(), c.destino.toStdString());
            EXPECT_EQ(Estado(destino), "ok | 000100000010X");
            EXPECT_TRUE(EsRespaldoPrincipal(destino));
            struct stat st {};
            EXPECT_EQ(::stat(QFile::encodeName(destino).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
        }
    }
    ::umask(antes);
    // A restore is written into the database named: a name SQLite gives a
    // work file of an existing file is refused there too, nothing written.
    const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("restaura"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, carpeta + "/respaldo.db", 5, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::copy(archivo, carpeta + "/base.db"));
    Sql(Solicitud(11));
    ASSERT_TRUE(QFile::copy(archivo, carpeta + "/base.db-wal"));
    const QMap<QString, QByteArray> previo = Carpeta(carpeta);
    EXPECT_FALSE(BaseEmbebida::Restaura(carpeta + "/respaldo.db", carpeta + "/base.db-wal", 5, &error));
    EXPECT_TRUE(error.contains("archivo de trabajo (-wal) de")) << error.toStdString();
    EXPECT_TRUE(Carpeta(carpeta) == previo);
    // a database whose name leaves no room for the journal SQLite writes
    // beside it: said so, not the folder's permission
    const QString largo = carpeta + "/" + nombre(250);
    ASSERT_TRUE(QFile::copy(carpeta + "/base.db", largo));
    const QByteArray antesLargo = Contenido(largo);
    EXPECT_FALSE(BaseEmbebida::Restaura(carpeta + "/respaldo.db", largo, 5, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("es más largo de lo que admite el sistema"))) << error.toStdString();
    EXPECT_EQ(Contenido(largo), antesLargo);
}

// A scheduled backup and a manual one onto the same file at the same
// moment, as two processes, several times: each writes a copy of its own
// and both are done, the later rename winning; the backup is whole and
// marked, nothing is said (no sentence, so none that is false), and no
// file is left beside it.
TEST_F(Respaldos, DosRespaldosALaVezSobreElMismoArchivoTerminanAmbos) {
    Crudo("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 20009) INSERT INTO BRISOMAR "
          "(NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || printf('%08d', i) || 'X', 'JUAN', printf('%0200d', i) "
          "FROM n");
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("respaldo.db"));
    const QStringList antes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Sql(Solicitud(30000 + vuelta));
        QProcess a, b;
        a.start(QString::fromUtf8(KV_SQLRUN), {"--respaldar", respaldo, archivo});
        b.start(QString::fromUtf8(KV_SQLRUN), {"--respaldar", respaldo, archivo});
        for (QProcess* p : {&a, &b}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString dicho = QString::fromLocal8Bit(p->readAllStandardError());
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << dicho.toStdString();
            EXPECT_EQ(dicho.toStdString(), "");
        }
        EXPECT_EQ(Filas(respaldo), Filas(archivo));
        EXPECT_EQ(EstadoArchivo(respaldo, "SELECT max(NROSOLICITUD) FROM BRISOMAR"),
                  QStringLiteral("ok | 0001%1X").arg(30000 + vuelta, 8, 10, QLatin1Char('0')));
        EXPECT_TRUE(EsRespaldoPrincipal(respaldo));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(),
                  (QStringList(antes) << "respaldo.db").join(' ').toStdString());
    }
}


// A folder's whole tree: each entry, by its path under the folder, told by
// what it is: a file by its size, the hash of its bytes, its mode, owner and
// group; a link by where it points; a folder, a FIFO or a device by its type
// and mode.
QMap<QString, QString> Arbol(const QString& raiz) {
    QMap<QString, QString> r;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(f).constData(), &st) != 0) continue;
        QString d;
        if (S_ISLNK(st.st_mode)) {
            char destino[4096];
            const ssize_t n = ::readlink(QFile::encodeName(f).constData(), destino, sizeof destino);
            d = QStringLiteral("enlace a ") + QFile::decodeName(QByteArray(destino, int(qMax<ssize_t>(n, 0))));
        } else if (S_ISDIR(st.st_mode)) {
            d = QStringLiteral("carpeta %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        } else if (!S_ISREG(st.st_mode)) {
            // never opened: a FIFO would keep the test waiting
            d = QStringLiteral("tipo %1 modo %2").arg(st.st_mode & S_IFMT, 0, 8).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        } else {
            d = QStringLiteral("%1 bytes %2 modo %3 de %4:%5")
                    .arg(st.st_size)
                    .arg(QString::fromLatin1(QCryptographicHash::hash(Contenido(f), QCryptographicHash::Sha1).toHex()))
                    .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                    .arg(st.st_uid)
                    .arg(st.st_gid);
        }
        r[f.mid(raiz.size() + 1)] = d;
    }
    return r;
}

// What differs between two trees, one line an entry; empty when nothing.
std::string Diferencias(const QMap<QString, QString>& antes, const QMap<QString, QString>& despues) {
    QStringList d;
    for (auto i = antes.begin(); i != antes.end(); ++i)
        if (despues.value(i.key()) != i.value())
            d << QStringLiteral("%1: %2 -> %3").arg(i.key(), i.value(), despues.value(i.key(), QStringLiteral("(no está)")));
    for (const QString& k : despues.keys())
        if (!antes.contains(k)) d << QStringLiteral("%1: apareció %2").arg(k, despues.value(k));
    return d.join(QLatin1Char('\n')).toStdString();
}

QString Modo(const QString& f) {
    struct stat st {};
    ::stat(QFile::encodeName(f).constData(), &st);
    return QStringLiteral("%1 %2:%3").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(st.st_uid).arg(st.st_gid);
}

// The names a slip, a tab completion or a link gives, against the three
// commands, each row in a folder of its own: the command runs from a folder
// of the row with the row's names, and afterwards the whole folder is
// compared with what it was (every name, size, hash of the bytes, mode,
// owner and group, every link's target). Only the entries a row names may
// appear or change, each holding then what the row says; a refusal changes
// nothing and says, in Spanish, which two files clash. The rule behind the
// rows: every file a command reads, writes, creates or removes (the two
// named, each one's -journal, -wal and -shm) is the file the system names,
// links followed and ".." taken after them, and no two of them may be one
// file; a link named as the backup is written through, and stays; a new
// backup over an old one keeps its mode, owner and group; --init and --demo
// only create.
TEST_F(Respaldos, CadaOrdenTocaSoloLosArchivosQueElSistemaNombra) {
    const bool root = ::geteuid() == 0;
    const QString usuario = QString::number(::geteuid()), grupo = QString::number(::getegid());
    // a backup without requisition 10, then the live content with it
    const QString molde = QDir(dir.path()).filePath(QStringLiteral("molde-respaldo.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, molde, 5, &error)) << error.toStdString();
    Sql(Solicitud(10));
    const QString conDiez = "ok | 000100000010X", sinDiez = "ok | ";
    struct Queda {
        QString nombre;
        const char* que;    // "respaldo" (a marked backup of the live content), "restaurada", "creada"
        QString modo = {};  // "0600 65534:65534", when it must be that
    };
    struct Fila {
        const char* que;
        QStringList arma;  // "x=base", "x=respaldo [modo [dueño:grupo]]", "x=vacio", "x=texto", "x/", "x->destino"
                           // (a symbolic link), "x=>y" (a hard link to y, made before it), "x=fifo", "x=borrado"
                           // (a copy of the base, open in this process and deleted: "@x" in the command is
                           // its descriptor's link, /proc/self/fd/N, which sqlrun inherits)
        QString desde;     // the folder the command runs in
        QStringList orden;
        int salida;
        const char* dice;  // a part of what it says on standard error; "" when done
        std::vector<Queda> cambian = {};
        bool entradaTuberia = false;  // standard input a pipe from the test (else /dev/null)
    };
    const QStringList plantas{"plantA/", "plantB/sub/", "plantA/b->../plantB/sub"};
    const std::vector<Fila> filas = {
        {"la base con el nombre del diario del respaldo", {"bk.db-journal=base"}, ".",
         {"--respaldar", "bk.db", "bk.db-journal"}, 1, "la base de datos y el diario (-journal) del respaldo son el mismo archivo"},
        {"la base con el nombre del registro del respaldo", {"bk.db-wal=base"}, ".",
         {"--respaldar", "bk.db", "bk.db-wal"}, 1, "la base de datos y el registro (-wal) del respaldo"},
        {"la base con el nombre de la memoria compartida del respaldo", {"bk.db-shm=base"}, ".",
         {"--respaldar", "bk.db", "bk.db-shm"}, 1, "la base de datos y la memoria compartida (-shm) del respaldo"},
        {"la base con el nombre del registro de un respaldo que existe", {"bk.db=respaldo", "bk.db-wal=base"}, ".",
         {"--respaldar", "bk.db", "bk.db-wal"}, 1, "la base de datos y el registro (-wal) del respaldo"},
        {"un respaldo con el nombre del diario de la base de estadísticas, que se lee para esperar",
         {"RB_MOLVENTIPRAC.db=base", "RB_MOLVENTIPRAC.db-journal=respaldo"}, ".",
         {"--respaldar", "RB_MOLVENTIPRAC.db-journal", "RB_MOLVENTIPRAC.db"}, 1, "archivo de trabajo (-journal) de"},
        {"el respaldo con el nombre del diario de la base", {"live.db=base", "live.db-journal=respaldo"}, ".",
         {"--restaurar", "live.db-journal", "live.db"}, 1, "el respaldo y el diario (-journal) de la base de datos"},
        {"el respaldo con el nombre del registro de la base", {"live.db=base", "live.db-wal=respaldo"}, ".",
         {"--restaurar", "live.db-wal", "live.db"}, 1, "el respaldo y el registro (-wal) de la base de datos"},
        {"la base restaurada nombrada con .. tras un enlace",
         plantas + QStringList{"plantA/live.db=base", "plantB/live.db=base", "bkB.db=respaldo"}, "plantA",
         {"--restaurar", "../bkB.db", "./b/../live.db"}, 0, "", {{"plantB/live.db", "restaurada"}}},
        {"el respaldo nombrado con .. tras un enlace", plantas + QStringList{"plantA/live.db=base"}, "plantA",
         {"--respaldar", "./b/../bk.db", "live.db"}, 0, "", {{"plantB/bk.db", "respaldo"}}},
        {"la base respaldada nombrada con .. tras un enlace",
         plantas + QStringList{"plantA/live.db=vacio", "plantB/live.db=base"}, "plantA",
         {"--respaldar", "bk.db", "./b/../live.db"}, 0, "", {{"plantA/bk.db", "respaldo"}}},
        {"un respaldo que es un enlace a un respaldo", {"lunes.db=respaldo 0600", "ultimo.db->lunes.db", "live.db=base"},
         ".", {"--respaldar", "ultimo.db", "live.db"}, 0, "", {{"lunes.db", "respaldo", "0600 " + usuario + ":" + grupo}}},
        {"un respaldo que es un enlace a una carpeta que existe, sin archivo", {"nas/", "nuevo.db->nas/martes.db", "live.db=base"},
         ".", {"--respaldar", "nuevo.db", "live.db"}, 0, "", {{"nas/martes.db", "respaldo", "0644 " + usuario + ":" + grupo}}},
        {"un respaldo que es un enlace a una carpeta que no existe", {"nuevo.db->nada/martes.db", "live.db=base"}, ".",
         {"--respaldar", "nuevo.db", "live.db"}, 1, "nuevo.db' es un enlace simbólico a 'nada/martes.db', en una carpeta que no existe"},
        {"un respaldo que es otro nombre de la base (un enlace duro)", {"live.db=base", "duro.db=>live.db"}, ".",
         {"--respaldar", "duro.db", "live.db"}, 1, "el respaldo sería la misma base de datos"},
        {"el diario del respaldo, otro nombre de la base", {"live.db=base", "bk.db=respaldo", "bk.db-journal=>live.db"},
         ".", {"--respaldar", "bk.db", "live.db"}, 1, "la base de datos y el diario (-journal) del respaldo"},
        {"un respaldo que es un enlace a la base", {"ultimo.db->live.db", "live.db=base"}, ".",
         {"--respaldar", "ultimo.db", "live.db"}, 1, "el respaldo sería la misma base de datos"},
        {"una base que es un enlace, restaurada", {"enlace.db->live.db", "live.db=base", "bk.db=respaldo"}, ".",
         {"--restaurar", "bk.db", "enlace.db"}, 0, "", {{"live.db", "restaurada"}}},
        {"un respaldo de 0600 de otro dueño, reemplazado", {"lunes.db=respaldo 0600 65534:65534", "live.db=base"}, ".",
         {"--respaldar", "lunes.db", "live.db"}, 0, "", {{"lunes.db", "respaldo", "0600 65534:65534"}}},
        {"un respaldo de 0640 de otro grupo, reemplazado", {"lunes.db=respaldo 0640 0:65534", "live.db=base"}, ".",
         {"--respaldar", "lunes.db", "live.db"}, 0, "", {{"lunes.db", "respaldo", "0640 0:65534"}}},
        {"--init sobre una base", {"live.db=base"}, ".", {"--init", "live.db"}, 2,
         "ya existe un archivo con ese nombre: no se reemplaza; indique un nombre nuevo."},
        {"--demo sobre un respaldo", {"bk.db=respaldo"}, ".", {"--demo", "bk.db"}, 2,
         "ya existe un archivo con ese nombre: no se reemplaza; indique un nombre nuevo."},
        {"--init sobre un archivo vacío", {"nuevo.db=vacio"}, ".", {"--init", "nuevo.db"}, 2, "ya existe un archivo vacío"},
        {"--init junto a un diario", {"nuevo.db-journal=texto"}, ".", {"--init", "nuevo.db"}, 2, "nuevo.db-journal"},
        {"--demo junto a un registro", {"nuevo.db-wal=texto"}, ".", {"--demo", "nuevo.db"}, 2, "nuevo.db-wal"},
        {"--init sobre un enlace a una base", {"enlace.db->live.db", "live.db=base"}, ".", {"--init", "enlace.db"}, 2,
         "ya existe un enlace simbólico a 'live.db' con ese nombre: no se reemplaza"},
        {"--init sobre una carpeta", {"d.db/"}, ".", {"--init", "d.db"}, 2,
         "ya existe una carpeta con ese nombre: no se reemplaza"},
        {"--init en una carpeta que no existe", {}, ".", {"--init", "nada/nuevo.db"}, 2, "la carpeta"},
        {"--init de un archivo nuevo", {}, ".", {"--init", "nuevo.db"}, 0, "", {{"nuevo.db", "creada"}}},
        // a work file's name that holds no regular file, beside either file
        {"un enlace colgante en el lugar del diario de la base restaurada",
         {"base.db=base", "r.db=respaldo", "base.db-journal->r.db-journal"}, ".", {"--restaurar", "r.db", "base.db"}, 1,
         "base.db-journal', es un enlace simbólico a 'r.db-journal', que no lleva a ningún archivo, y con ese nombre "
         "SQLite solo puede usar un archivo común"},
        {"una carpeta en el lugar del diario de la base restaurada",
         {"base.db=base", "r.db=respaldo", "base.db-journal/"}, ".", {"--restaurar", "r.db", "base.db"}, 1,
         "el diario (-journal) de la base de datos, '"},
        {"un enlace en el lugar del registro de un respaldo que existe",
         {"live.db=base", "bk.db=respaldo", "otro.db=texto", "bk.db-wal->otro.db"}, ".", {"--respaldar", "bk.db", "live.db"},
         1, "el registro (-wal) del respaldo, '"},
        {"una tubería en el lugar de la memoria compartida de la base respaldada", {"live.db=base", "live.db-shm=fifo"},
         ".", {"--respaldar", "bk.db", "live.db"}, 1, "live.db-shm', es una tubería con nombre (FIFO)"},
        // each refusal by its cause
        {"un ciclo de enlaces como respaldo", {"a.db->b.db", "b.db->a.db", "live.db=base"}, ".",
         {"--respaldar", "a.db", "live.db"}, 1, "pasa por enlaces simbólicos que forman un ciclo"},
        {"un respaldo que existe nombrado con una barra final", {"bk.db=respaldo", "live.db=base"}, ".",
         {"--respaldar", "bk.db/", "live.db"}, 1, "bk.db/' termina en una barra"},
        {"un archivo como carpeta en el nombre del respaldo", {"bk.db=respaldo", "live.db=base"}, ".",
         {"--respaldar", "bk.db/x.db", "live.db"}, 1, "hay un archivo donde debería haber una carpeta"},
        {"--init de un nombre con una barra final", {}, ".", {"--init", "nuevo.db/"}, 2, "nuevo.db/' termina en una barra"},
        {"una tubería como base a respaldar", {"f.db=fifo"}, ".", {"--respaldar", "bk.db", "f.db"}, 1,
         "la base de datos, '"},
        {"una tubería como respaldo a restaurar", {"f.db=fifo", "live.db=base"}, ".", {"--restaurar", "f.db", "live.db"}, 1,
         "el respaldo, '"},
        {"un dispositivo como base a respaldar", {}, ".", {"--respaldar", "bk.db", "/dev/null"}, 1,
         "'/dev/null', existe y no es un archivo común: es un dispositivo"},
        {"una carpeta como respaldo a restaurar", {"d.db/", "live.db=base"}, ".", {"--restaurar", "d.db", "live.db"}, 1,
         "d.db', existe y no es un archivo común: es una carpeta"},
        {"la entrada estándar, una tubería sin nombre, como base a respaldar", {}, ".", {"--respaldar", "bk.db", "/dev/stdin"},
         1, "'/dev/stdin', existe y no es un archivo común: es una tubería (pipe) entre dos programas", {}, true},
        // a descriptor's link to a deleted file
        {"el enlace de un descriptor a un archivo borrado como respaldo", {"d5.db=borrado", "live.db=base"}, ".",
         {"--respaldar", "@d5.db", "live.db"}, 1, "lleva a un archivo que se borró"},
        {"el enlace de un descriptor a un archivo borrado como respaldo a restaurar", {"d5.db=borrado", "live.db=base"},
         ".", {"--restaurar", "@d5.db", "live.db"}, 1, "lleva a un archivo que se borró"},
    };
    const mode_t umaskAntes = ::umask(022);
    int n = 0;
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.que);
        const QString raiz = QDir(dir.path()).filePath(QStringLiteral("fila%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(raiz));
        bool ajeno = false;  // an owner only root may give
        QMap<QString, int> abiertos;  // "@x": the descriptor of x, deleted
        const auto cierra = qScopeGuard([&] {
            for (const int fd : abiertos) ::close(fd);
        });
        for (const QString& a : f.arma) {
            if (a.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(QDir().mkpath(raiz + "/" + a));
                continue;
            }
            if (a.contains(QLatin1String("=>"))) {
                const QStringList l = a.split(QStringLiteral("=>"));
                ASSERT_EQ(::link(QFile::encodeName(raiz + "/" + l[1]).constData(), QFile::encodeName(raiz + "/" + l[0]).constData()), 0);
                continue;
            }
            if (a.contains(QLatin1String("->"))) {
                const QStringList l = a.split(QStringLiteral("->"));
                ASSERT_EQ(::symlink(QFile::encodeName(l[1]).constData(), QFile::encodeName(raiz + "/" + l[0]).constData()), 0);
                continue;
            }
            const QStringList partes = a.split(QLatin1Char(' '));
            const QString nombre = raiz + "/" + partes[0].section(QLatin1Char('='), 0, 0);
            const QString clase = partes[0].section(QLatin1Char('='), 1);
            if (clase == QLatin1String("fifo")) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(nombre).constData(), 0644), 0);
                continue;
            }
            if (clase == QLatin1String("borrado")) {
                ASSERT_TRUE(QFile::copy(archivo, nombre));
                // no O_CLOEXEC: sqlrun inherits it
                const int fd = ::open(QFile::encodeName(nombre).constData(), O_RDONLY);
                ASSERT_GE(fd, 0);
                abiertos[QLatin1Char('@') + partes[0].section(QLatin1Char('='), 0, 0)] = fd;
                ASSERT_TRUE(QFile::remove(nombre));
                continue;
            }
            if (clase == QLatin1String("base")) ASSERT_TRUE(QFile::copy(archivo, nombre));
            else if (clase == QLatin1String("respaldo")) ASSERT_TRUE(QFile::copy(molde, nombre));
            else {
                QFile x(nombre);
                ASSERT_TRUE(x.open(QIODevice::WriteOnly));
                if (clase == QLatin1String("texto")) x.write("un archivo de otro");
            }
            ::chmod(QFile::encodeName(nombre).constData(), partes.size() > 1 ? partes[1].toUInt(nullptr, 8) : 0644);
            if (partes.size() > 2) {
                ajeno = !root;
                if (root) {
                    ::chown(QFile::encodeName(nombre).constData(), partes[2].section(':', 0, 0).toUInt(),
                            partes[2].section(':', 1).toUInt());
                    ::chmod(QFile::encodeName(nombre).constData(), partes[1].toUInt(nullptr, 8));
                }
            }
        }
        if (ajeno) continue;  // the owner of another account: only root sets it
        const QMap<QString, QString> antes = Arbol(raiz);
        QProcess p;
        p.setWorkingDirectory(raiz + "/" + f.desde);
        if (!f.entradaTuberia) p.setStandardInputFile(QProcess::nullDevice());
        QStringList orden = f.orden;
        for (QString& a : orden)
            if (abiertos.contains(a)) a = QStringLiteral("/proc/self/fd/%1").arg(abiertos.value(a));
        p.start(QString::fromUtf8(KV_SQLRUN), orden);
        if (f.entradaTuberia) {
            ASSERT_TRUE(p.waitForStarted(60000));
            p.closeWriteChannel();
        }
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString dicho = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), f.salida) << dicho.toStdString();
        if (*f.dice) {
            EXPECT_TRUE(dicho.contains(QString::fromUtf8(f.dice))) << dicho.toStdString();
            EXPECT_FALSE(DiceAlgoEnIngles(dicho)) << dicho.toStdString();
        } else {
            EXPECT_EQ(dicho.toStdString(), "");
        }
        // every entry but the named ones as it was; those hold what they must
        QMap<QString, QString> despues = Arbol(raiz), previo = antes;
        for (const Queda& q : f.cambian) {
            SCOPED_TRACE(q.nombre.toStdString());
            const QString ruta = raiz + "/" + q.nombre;
            EXPECT_TRUE(despues.contains(q.nombre));
            despues.remove(q.nombre);
            previo.remove(q.nombre);
            if (qstrcmp(q.que, "respaldo") == 0) {
                EXPECT_EQ(Estado(ruta), conDiez);
                EXPECT_TRUE(EsRespaldoPrincipal(ruta));
            } else if (qstrcmp(q.que, "restaurada") == 0) {
                EXPECT_EQ(Estado(ruta), sinDiez);
            } else {
                EXPECT_EQ(EstadoArchivo(ruta, "SELECT count(*) FROM BRISOMAR"), "ok | 0");
            }
            if (!q.modo.isEmpty()) {
                EXPECT_EQ(Modo(ruta), q.modo);
            }
        }
        EXPECT_EQ(Diferencias(previo, despues), "");
    }
    ::umask(umaskAntes);
}

// A restore that fails in its write (the disk full; here a file-size limit,
// said as that and not as the disk's fault) is told by what the live file
// then is, read from the file: a limit above the live file's size and below
// the backup's fails the write of the copy, which is undone before the
// command ends, and the file is byte for byte as it was, alone (no journal
// left beside it for anyone to delete); a limit below the journal's first
// write fails before any page of the file is written, and nothing was
// written. With the journal removed by another program while the copy
// writes, the copy's last step (removing the journal) fails: the file holds
// the backup whole, still marked as one, and the command says the restore is
// in place, with the true error, status 1; with the journal removed and the
// write failing half way, the file is neither, and the sentence says so and
// how to get back (restoring again, which then puts the backup in place).
TEST_F(Respaldos, UnaRestauracionQueFallaAMitadDejaLaBaseComoEstaba) {
    const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("falla"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString vivo = carpeta + "/live.db", respaldo = carpeta + "/bk.db";
    ASSERT_TRUE(BaseEmbebida::Crea(vivo, true, nullptr));
    Crudo("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 20009) INSERT INTO BRISOMAR "
          "(NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || printf('%08d', i) || 'X', 'JUAN', printf('%0200d', i) "
          "FROM n");
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, respaldo, 5, &error)) << error.toStdString();
    const qint64 aMitad = QFileInfo(vivo).size() * 2 + 256 * 1024;
    ASSERT_LT(aMitad * 2, QFileInfo(respaldo).size());
    const QString delRespaldo = EstadoArchivo(respaldo, "SELECT count(*) FROM BRISOMAR");
    enum Queda { ComoEstaba, ElRespaldo, Ninguno };
    struct Caso {
        qint64 limite;       // the process's file-size limit, bytes; 0: none
        bool quitaDiario;    // another program removes the journal
        Queda queda;
        std::vector<const char*> dice;
        const char* noDice;
    };
    const std::vector<Caso> casos = {
        // the limit said as such (the system's EFBIG), not as the disk's fault
        {aMitad, false, ComoEstaba, {"La base de datos quedó como estaba antes de restaurar: lo escrito se deshizo",
          "el archivo llegó al tamaño máximo que este proceso puede escribir (su límite de tamaño de archivo, ulimit -f"},
         "Revise el disco"},
        {10, false, ComoEstaba, {"No se escribió nada en la base de datos: quedó como estaba.", "ulimit -f: 10 bytes"},
         "se deshizo"},
        {0, true, ElRespaldo, {"Se restauró '", "aunque la orden termina con un error: la base de datos tiene el "
          "contenido del respaldo, entero", "el diario (-journal) de la base de datos ya no estaba para borrarlo: otro "
          "programa lo borró o lo movió"}, "quedó como estaba"},
        // two causes: the limit stopped the copy, not the journal's removal
        {aMitad, true, Ninguno, {"La base de datos no quedó ni como estaba ni con el contenido del respaldo",
          "El respaldo no se tocó: en cuanto se resuelva la causa, vuelva a restaurarlo", "ulimit -f"}, "Se restauró"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.limite << (c.quitaDiario ? " sin diario" : ""));
        // each case from the same live file, whose change counter is well
        // above the backup's (a restored file's mark must be recorded anew)
        ASSERT_TRUE(QFile::remove(vivo));
        ASSERT_TRUE(BaseEmbebida::Crea(vivo, true, nullptr));
        for (int i = 0; i < 5; ++i) CrudoEn(vivo, "CREATE TABLE T (A); DROP TABLE T");
        const QMap<QString, QString> antes = Arbol(carpeta);
        const QString filas = EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR");
        const QString dicho =
            EnHijo([&] { return RestauraConFallas(respaldo, vivo, c.limite, false, c.quitaDiario); });
        for (const char* parte : c.dice) EXPECT_TRUE(dicho.contains(QString::fromUtf8(parte))) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains(QString::fromUtf8(c.noDice))) << dicho.toStdString();
        if (c.limite) {
            EXPECT_FALSE(dicho.contains(QStringLiteral("error del sistema"))) << dicho.toStdString();
        }
        EXPECT_FALSE(DiceAlgoEnIngles(dicho)) << dicho.toStdString();
        EXPECT_FALSE(QFileInfo::exists(vivo + "-journal"));
        switch (c.queda) {
        case ComoEstaba:
            EXPECT_EQ(Diferencias(antes, Arbol(carpeta)), "");
            EXPECT_EQ(EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR"), filas);
            break;
        case ElRespaldo:
            EXPECT_EQ(EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR"), delRespaldo);
            EXPECT_TRUE(EsRespaldoPrincipal(vivo));
            break;
        case Ninguno:
            EXPECT_NE(EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR"), filas);
            EXPECT_NE(EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR"), delRespaldo);
            // the way back the sentence gives
            EXPECT_TRUE(BaseEmbebida::Restaura(respaldo, vivo, 5, &error)) << error.toStdString();
            EXPECT_EQ(EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR"), delRespaldo);
            break;
        }
    }
}

// The verdict of a failed restore read from the file's content: the restore
// fails before it writes (a file-size limit under the journal's first
// write), and another program, the sqlite3 shell, which waits on the
// restore's lock, commits one change as soon as the restore lets go: the
// file then holds neither the backup nor what it held before, with the same
// page count and header fields as the backup. The sentence says neither,
// never "Se restauró", and no mark is renewed: afterwards the live file is
// no backup, and a backup with the names swapped (--respaldar LIVE OTHER)
// is refused with the live data kept. Two backups: a raw copy of the live
// file edited in place (no mark); a live file that is an old --respaldar
// backup laid down by hand and used once by the shell (the mark's fields
// kept), restored from another hand copy of that backup, which still counts.
TEST_F(Respaldos, UnaRestauracionFallidaSeJuzgaPorElContenidoDelArchivo) {
    const QString sqlite3 = QStringLiteral("/usr/bin/sqlite3");
    if (!QFileInfo(sqlite3).isExecutable()) GTEST_SKIP() << "sin sqlite3";
    const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("veredicto"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString vivo = carpeta + "/live.db", respaldo = carpeta + "/bk.db", otra = carpeta + "/other.db";
    const QString viejo = QDir(dir.path()).filePath(QStringLiteral("viejo.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, viejo, 5, &error)) << error.toStdString();
    const QByteArray cambio = "UPDATE BRISOMAR SET COMENTARIO = 'del otro programa' WHERE rowid = (SELECT min(rowid) "
                              "FROM BRISOMAR);";
    struct Caso {
        const char* que;
        QString vivo, respaldo;   // what each is copied from
        bool editaRespaldo;       // the backup edited in place by the shell
        bool usaVivo;             // the live file used once by the shell
    };
    const Caso casos[] = {
        {"copia cruda editada", archivo, archivo, true, false},
        {"respaldo viejo usado como base", viejo, viejo, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const QString& f : {vivo, respaldo, otra, vivo + "-journal"}) QFile::remove(f);
        ASSERT_TRUE(QFile::copy(c.vivo, vivo));
        ASSERT_TRUE(QFile::copy(c.respaldo, respaldo));
        ASSERT_TRUE(QFile::copy(archivo, otra));
        const QByteArray otroComentario = "UPDATE BRISOMAR SET COMENTARIO = 'x' WHERE rowid = (SELECT max(rowid) FROM "
                                          "BRISOMAR)";
        if (c.editaRespaldo) CrudoEn(respaldo, otroComentario);
        if (c.usaVivo) CrudoEn(vivo, otroComentario);
        const QString paginas = EstadoArchivo(vivo, "PRAGMA page_count");
        ASSERT_EQ(EstadoArchivo(respaldo, "PRAGMA page_count"), paginas);
        const QString dicho = EnHijo([&] {
            const rlimit r{10, RLIM_INFINITY};
            if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return QStringLiteral("sin límite");
            std::signal(SIGXFSZ, SIG_IGN);
            DiscoConFallas disco;
            std::unique_ptr<QProcess> otro;
            // the other program starts once the restore holds the write lock,
            // and waits on it; the restore goes on once that program ended
            DiscoConFallas::AlBloquear = [&](const char* nombre, int nivel) {
                if (otro || nivel != SQLITE_LOCK_RESERVED || QFile::encodeName(vivo) != nombre) return;
                otro = std::make_unique<QProcess>();
                otro->setChildProcessModifier([] {
                    const rlimit sin{RLIM_INFINITY, RLIM_INFINITY};
                    ::setrlimit(RLIMIT_FSIZE, &sin);
                });
                otro->start(sqlite3, {"-cmd", ".timeout 30000", vivo, QString::fromUtf8(cambio)});
                otro->waitForStarted(30000);
                QThread::msleep(300);
            };
            DiscoConFallas::AlSoltar = [&](const char* nombre, int nivel) {
                if (!otro || nivel != SQLITE_LOCK_NONE || QFile::encodeName(vivo) != nombre || otro->state() == QProcess::NotRunning)
                    return;
                otro->waitForFinished(30000);
            };
            QString e;
            const bool hecha = BaseEmbebida::Restaura(respaldo, vivo, 5, &e);
            if (!otro || otro->exitCode() != 0) return QStringLiteral("el otro programa no grabó");
            return hecha ? QStringLiteral("restaurada") : e;
        });
        EXPECT_TRUE(dicho.contains(QStringLiteral("ulimit -f: 10 bytes"))) << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("La base de datos no quedó ni como estaba ni con el contenido del "
                                                  "respaldo")))
            << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("otro programa la cambió"))) << dicho.toStdString();
        for (const char* no : {"Se restauró", "entero", "No se escribió nada en la base de datos: quedó como estaba"})
            EXPECT_FALSE(dicho.contains(QString::fromUtf8(no))) << dicho.toStdString();
        EXPECT_FALSE(DiceAlgoEnIngles(dicho)) << dicho.toStdString();
        // the old content and the other program's change, and no backup
        EXPECT_EQ(EstadoArchivo(vivo, "SELECT count(*) FROM BRISOMAR WHERE COMENTARIO = 'del otro programa'"), "ok | 1");
        EXPECT_FALSE(EsRespaldoPrincipal(vivo));
        EXPECT_EQ(EstadoArchivo(vivo, "PRAGMA page_count"), paginas);
        const QString conElCambio = Estado(vivo) + EstadoArchivo(vivo, "SELECT group_concat(COMENTARIO) FROM BRISOMAR");
        EXPECT_EQ(Corre(KV_SQLRUN, {"--respaldar", vivo, otra}, &error), 1);
        EXPECT_TRUE(error.contains(QStringLiteral("es una base de datos que no es un respaldo"))) << error.toStdString();
        EXPECT_EQ(Estado(vivo) + EstadoArchivo(vivo, "SELECT group_concat(COMENTARIO) FROM BRISOMAR"), conElCambio);
    }
}

// Each backup's mark is its own: two backups of one database, unchanged
// between them, both count as backups and carry different marks (and so
// different first pages), so that neither passes for the other.
TEST_F(Respaldos, DosRespaldosDeUnaBaseSeDistinguen) {
    const QString uno = QDir(dir.path()).filePath(QStringLiteral("uno.db")),
                  dos = QDir(dir.path()).filePath(QStringLiteral("dos.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, uno, 5, &error)) << error.toStdString();
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, dos, 5, &error)) << error.toStdString();
    EXPECT_TRUE(EsRespaldoPrincipal(uno));
    EXPECT_TRUE(EsRespaldoPrincipal(dos));
    EXPECT_EQ(QFileInfo(uno).size(), QFileInfo(dos).size());
    EXPECT_NE(EstadoArchivo(uno, "PRAGMA application_id"), EstadoArchivo(dos, "PRAGMA application_id"));
    EXPECT_NE(Contenido(uno).left(4096), Contenido(dos).left(4096));
}

// What a mount does to a name is told as that, with nothing written. A disk
// mounted read-only, before any permission: an existing backup there (its
// mode lets it be written), a new backup's name there, a database there to
// restore into, and a database there with a journal of a save that did not
// end, which cannot be played back (not a lack of permission). A name with
// another file mounted over it, which the system will not replace or remove
// (EBUSY): the backup's name, and the journal's name beside the database to
// restore into. Mounting needs root: skipped where the system does not
// allow it.
TEST_F(Respaldos, LoQueHaceUnMontajeSeDiceComoTal) {
    const QString ro = QDir(dir.path()).filePath(QStringLiteral("ro")), m = QDir(dir.path()).filePath(QStringLiteral("m"));
    ASSERT_TRUE(QDir().mkpath(ro));
    ASSERT_TRUE(QDir().mkpath(m));
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("bk.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, respaldo, 5, &error)) << error.toStdString();
    for (const QString& f : {ro + "/bk.db", m + "/bk.db"}) ASSERT_TRUE(QFile::copy(respaldo, f));
    for (const QString& f : {ro + "/live.db", ro + "/caido.db", m + "/live.db", m + "/otro.db"})
        ASSERT_TRUE(QFile::copy(archivo, f));
    for (const QString& f : {ro + "/bk.db", ro + "/live.db", m + "/bk.db"}) ::chmod(QFile::encodeName(f).constData(), 0644);
    // a program killed in its save on ro/caido.db, which had written pages
    // of the file: its journal beside it, hot
    CrudoEn(ro + "/caido.db", "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2099) "
                              "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || "
                              "printf('%08d', i) || 'X', 'JUAN', printf('%0100d', i) FROM n");
    EnHijo([&] {
        sqlite3* db = nullptr;
        sqlite3_open((ro + "/caido.db").toUtf8().constData(), &db);
        RegistraFuncionesTSQL(db);
        sqlite3_exec(db, "PRAGMA cache_size = 5; BEGIN; UPDATE BRISOMAR SET COMENTARIO = 'muerta'", nullptr, nullptr,
                     nullptr);
        ::kill(::getpid(), SIGKILL);
        return QString();
    });
    ASSERT_TRUE(QFile::exists(ro + "/caido.db-journal"));
    QFile(m + "/live.db-journal").open(QIODevice::WriteOnly);
    QFile(m + "/vacio").open(QIODevice::WriteOnly);
    QStringList montados;
    const auto desmonta = qScopeGuard([&] {
        for (auto i = montados.rbegin(); i != montados.rend(); ++i) QProcess::execute(QStringLiteral("umount"), {*i});
    });
    const auto monta = [&](const QStringList& a) {
        const bool hecho = QProcess::execute(QStringLiteral("mount"), a) == 0;
        if (hecho && !montados.contains(a.last())) montados << a.last();
        return hecho;
    };
    if (!monta({"--bind", ro, ro})) GTEST_SKIP() << "mount --bind no está permitido";
    if (!monta({"-o", "remount,bind,ro", ro})) GTEST_SKIP() << "no se pudo montar de solo lectura";
    if (!monta({"--bind", m + "/otro.db", m + "/bk.db"}) || !monta({"--bind", m + "/vacio", m + "/live.db-journal"}))
        GTEST_SKIP() << "no se pudo montar un archivo sobre otro";
    const QMap<QString, QString> antes = Arbol(dir.path());
    const struct {
        QStringList orden;
        QString dice;
    } casos[] = {
        {{"--respaldar", ro + "/bk.db", archivo}, "está en un disco montado como de solo lectura"},
        {{"--respaldar", ro + "/nuevo.db", archivo}, "está en un disco montado como de solo lectura"},
        {{"--restaurar", respaldo, ro + "/live.db"}, "la base de datos está en un disco montado como de solo lectura"},
        {{"--respaldar", QDir(dir.path()).filePath(QStringLiteral("otro-bk.db")), ro + "/caido.db"},
         "no se puede aplicar: la base está en un disco montado como de solo lectura"},
        {{"--respaldar", m + "/bk.db", archivo}, "bk.db' es un punto de montaje (hay otro archivo o disco montado sobre "
         "ese nombre): no se puede reemplazar ni quitar"},
        {{"--restaurar", respaldo, m + "/live.db"},
         "el diario (-journal) de la base de datos, '" + m + "/live.db-journal', es un punto de montaje"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.orden.join(' ').toStdString());
        EXPECT_EQ(Corre(KV_SQLRUN, c.orden, &error), 1);
        EXPECT_TRUE(error.contains(c.dice)) << error.toStdString();
        for (const char* no : {"Dé permiso", "error del sistema"})
            EXPECT_FALSE(error.contains(QString::fromUtf8(no))) << error.toStdString();
        EXPECT_EQ(Diferencias(antes, Arbol(dir.path())), "");
    }
}

// A file the user may not read, named as the source of a backup or as the
// backup to restore, is told as what it is: no permission to read it,
// naming it with its owner and mode (not "a file that cannot be opened",
// which sends one looking for a damaged file); so is a database he may only
// read, to restore into. Run as an ordinary user: root reads every file.
TEST_F(Respaldos, UnArchivoQueNoSePuedeLeerSeDiceComoFaltaDePermiso) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("permiso"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0777), 0);
    const QString cerrado = carpeta + "/cerrado.db", vivo = carpeta + "/live.db";
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, cerrado, 5, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::copy(archivo, vivo));
    ASSERT_EQ(::chmod(QFile::encodeName(cerrado).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(vivo).constData(), 0666), 0);
    // and a database this user may only read, to restore into, a backup he
    // may only read and a folder he may not write, to back up into
    const QString soloLectura = carpeta + "/solo.db", legible = carpeta + "/legible.db",
                  respaldoSolo = carpeta + "/bk-solo.db", cerrada = carpeta + "/cerrada";
    ASSERT_TRUE(QFile::copy(archivo, soloLectura));
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, legible, 5, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::copy(legible, respaldoSolo));
    for (const QString& f : {soloLectura, respaldoSolo}) ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0444), 0);
    ASSERT_TRUE(QDir().mkpath(cerrada));
    ASSERT_EQ(::chmod(QFile::encodeName(cerrada).constData(), 0555), 0);
    const QMap<QString, QString> antes = Arbol(carpeta);
    const QString dicho = EnHijo(
        [&] {
            QString a, b, c, d, e;
            BaseEmbebida::Respalda(cerrado, carpeta + "/bk.db", 5, &a);
            BaseEmbebida::Restaura(cerrado, vivo, 5, &b);
            BaseEmbebida::Restaura(legible, soloLectura, 5, &c);
            BaseEmbebida::Respalda(vivo, respaldoSolo, 5, &d);
            BaseEmbebida::Respalda(vivo, cerrada + "/bk.db", 5, &e);
            return QStringList{a, b, c, d, e}.join('\n');
        },
        Privilegios::DeUsuarioComun);
    // each named with its owner and mode
    const auto deQuien = [](const QString& f, const char* modo) {
        return QStringLiteral("(de %1:%2, modo %3)").arg(QFileInfo(f).owner(), QFileInfo(f).group(), QLatin1String(modo));
    };
    for (const QString& parte :
         {QStringLiteral("no hay permiso para leer la base de datos '%1' %2").arg(cerrado, deQuien(cerrado, "0000")),
          QStringLiteral("no hay permiso para leer el respaldo '%1' %2").arg(cerrado, deQuien(cerrado, "0000")),
          QStringLiteral("la base de datos es de solo lectura %1: no hay permiso").arg(deQuien(soloLectura, "0444")),
          QStringLiteral("el archivo del respaldo existe y es de solo lectura %1").arg(deQuien(respaldoSolo, "0444")),
          QStringLiteral("no hay permiso para escribir en la carpeta '%1' %2").arg(cerrada, deQuien(cerrada, "0555"))})
        EXPECT_TRUE(dicho.contains(parte)) << dicho.toStdString();
    EXPECT_EQ(Diferencias(antes, Arbol(carpeta)), "");
}

}  // namespace

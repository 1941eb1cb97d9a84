// A restore's verdict for files in WAL mode (the live file, and the backup),
// made by a second connection that leaves its last rows in the -wal, and a
// backup's mark against the commits of other tools.
#include "platform/db/MarcaRespaldo.h"
#include "platform/db/RespaldoBase.h"
#include "support/BaseDeHerramientas.h"
#include "support/EnHijo.h"
#include "support/EstadoArchivo.h"
#include "support/RestauraConFallas.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>

namespace {

class RespaldoWal : public BaseDeHerramientas {};

// Runs `sql` on `f` through a plain SQLite connection of its own (another
// tool: nothing clears a backup's mark). With `wal`, the connection puts
// the file in WAL mode first and leaves what it commits in the -wal: no
// checkpoint, not even at its close.
void OtroPrograma(const QString& f, const QByteArray& sql, bool wal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.toUtf8().constData(), &db), SQLITE_OK);
    RegistraFuncionesTSQL(db);
    if (wal) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// `n` requisitions from number `desde` on, 200 characters of comment each.
QByteArray Solicitudes(int desde, int n) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) INSERT INTO "
                          "BRISOMAR (NROSOLICITUD, USUARIO, COMENTARIO) SELECT '0001' || printf('%08d', i) || 'X', "
                          "'JUAN', printf('%0200d', i) FROM n")
        .arg(desde)
        .arg(desde + n - 1)
        .toUtf8();
}

QString Cuenta(const QString& f) { return EstadoArchivo(f, "SELECT count(*) || ' ' || max(NROSOLICITUD) FROM BRISOMAR"); }

// The header's file format bytes (18 and 19: 1 1 in the rollback journal,
// 2 2 in WAL), read with no connection open.
QString Formato(const QString& f) {
    QFile x(f);
    if (!x.open(QIODevice::ReadOnly)) return QStringLiteral("no abre");
    const QByteArray h = x.read(20);
    return h.size() < 20 ? QStringLiteral("corto") : QStringLiteral("%1 %2").arg(int(h[18])).arg(int(h[19]));
}

// A restore onto or from a file in WAL mode whose last rows lie only in its
// -wal, each case from fresh files: the live file (the demo, with 1,000 rows
// more in its -wal) and a backup of the demo with 30,000 rows more (a
// marked --respaldar copy, or a raw copy with those rows in its -wal). The restore brings the live
// file to the rollback journal before it writes, and refuses, its content
// as it was, when it cannot (a size limit stops the checkpoint); when
// another program keeps the file open in WAL, it restores it as it is. Its
// verdict reads each file as SQLite does, the -wal with it; a restored file
// is left in the rollback journal.
TEST_F(RespaldoWal, UnaRestauracionJuzgaLosArchivosEnWalComoLosLeeSQLite) {
    const QString vivo = QDir(dir.path()).filePath(QStringLiteral("live.db")),
                  respaldo = QDir(dir.path()).filePath(QStringLiteral("bk.db"));
    enum Queda { ComoEstaba, ElRespaldo };
    // BajoElVivo: the live main file's size, which the checkpoint passes;
    // AMitad: room for the checkpoint and the journal, not for the backup
    enum Limite { Ninguno, BajoElVivo, AMitad };
    const struct Caso {
        const char* que;
        bool vivoEnWal, respaldoEnWal;
        Limite limite;
        bool quitaDiario;     // another program removes the journal at the copy's first write
        bool abierta;         // another program keeps the live file open in WAL
        int salida;           // 1: refused or failed; 0: done
        Queda queda;
        std::vector<const char*> dice;
        bool lleno = false;   // the disk refuses every write (ENOSPC)
    } casos[] = {
        {"vivo en WAL, el límite detiene el paso al diario", true, false, BajoElVivo, false, false, 1, ComoEstaba,
         {"la base de datos está en modo WAL", "no se pudo pasar al diario", "ulimit -f",
          "No se restauró nada: su contenido quedó como estaba.", "Su registro (-wal) es parte de ella"}},
        {"vivo en WAL, la copia falla a mitad", true, false, AMitad, false, false, 1, ComoEstaba,
         {"La base de datos quedó como estaba antes de restaurar: lo escrito se deshizo", "ulimit -f"}},
        {"vivo en WAL", true, false, Ninguno, false, false, 0, ElRespaldo, {}},
        {"vivo en WAL que otro programa tiene abierto", true, false, Ninguno, false, true, 0, ElRespaldo, {}},
        {"vivo en WAL que otro programa tiene abierto, el disco lleno", true, false, Ninguno, false, true, 1, ComoEstaba,
         {"el disco está lleno", "quedó como estaba"}, true},
        {"respaldo en WAL", false, true, Ninguno, false, false, 0, ElRespaldo, {}},
        {"respaldo en WAL, falla el último paso", false, true, Ninguno, true, false, 1, ElRespaldo,
         {"Se restauró '", "la base de datos tiene el contenido del respaldo, entero",
          "otro programa lo borró o lo movió"}},
        {"respaldo en WAL, la copia falla a mitad", false, true, AMitad, false, false, 1, ComoEstaba,
         {"La base de datos quedó como estaba antes de restaurar: lo escrito se deshizo", "ulimit -f"}},
    };
    QString error;
    const QString grande = QDir(dir.path()).filePath(QStringLiteral("grande.db"));
    ASSERT_TRUE(QFile::copy(archivo, grande));
    OtroPrograma(grande, Solicitudes(5000, 30000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const QString& f : {vivo, respaldo})
            for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) QFile::remove(f + sufijo);
        ASSERT_TRUE(QFile::copy(archivo, vivo));
        const qint64 tamano = QFileInfo(vivo).size();
        if (c.vivoEnWal) OtroPrograma(vivo, Solicitudes(10, 1000), true);
        if (c.respaldoEnWal) {
            ASSERT_TRUE(QFile::copy(archivo, respaldo));
            OtroPrograma(respaldo, Solicitudes(5000, 30000), true);
        } else {
            ASSERT_TRUE(BaseEmbebida::Respalda(grande, respaldo, 5, &error)) << error.toStdString();
        }
        for (const QString& f : {vivo, respaldo}) {
            if (f == vivo ? c.vivoEnWal : c.respaldoEnWal) {
                ASSERT_EQ(Formato(f), "2 2");
                ASSERT_GT(QFileInfo(f + "-wal").size(), 100 * 1024);
            }
        }
        const QString antes = Cuenta(vivo), delRespaldo = Cuenta(respaldo);
        ASSERT_NE(antes, delRespaldo);
        std::unique_ptr<QProcess> otro;
        if (c.abierta) {
            otro = std::make_unique<QProcess>();
            otro->start(QStringLiteral("sqlite3"), {vivo});
            if (!otro->waitForStarted(30000)) GTEST_SKIP() << "sin sqlite3";
            otro->write("SELECT 'leída', count(*) FROM BRISOMAR;\n");
            QByteArray leido;
            while (!leido.contains("leída") && otro->waitForReadyRead(30000)) leido += otro->readAll();
            ASSERT_TRUE(leido.contains("leída"));
        }
        const qint64 limite = c.limite == BajoElVivo ? tamano
                              : c.limite == AMitad ? 2 * (tamano + QFileInfo(vivo + "-wal").size()) + 256 * 1024
                                                   : 0;
        ASSERT_LT(2 * limite, QFileInfo(grande).size());
        const QString dicho = EnHijo([&] { return RestauraConFallas(respaldo, vivo, limite, c.lleno, c.quitaDiario); });
        if (otro) {
            otro->closeWriteChannel();
            otro->waitForFinished(30000);
        }
        if (c.salida == 0) {
            EXPECT_EQ(dicho, "restaurada");
        } else {
            for (const char* parte : c.dice) EXPECT_TRUE(dicho.contains(QString::fromUtf8(parte))) << dicho.toStdString();
        }
        for (const char* no : {"ni como estaba ni con el contenido del respaldo", "disk I/O"})
            EXPECT_FALSE(dicho.contains(QString::fromUtf8(no))) << dicho.toStdString();
        if (limite) {
            EXPECT_FALSE(dicho.contains(QStringLiteral("error del sistema"))) << dicho.toStdString();
        }
        EXPECT_EQ(Cuenta(vivo), c.queda == ComoEstaba ? antes : delRespaldo);
        EXPECT_EQ(Cuenta(respaldo), delRespaldo);
        if (c.queda == ElRespaldo && !c.abierta) {
            // in the rollback journal, standing alone
            EXPECT_EQ(Formato(vivo), "1 1");
            EXPECT_FALSE(QFileInfo::exists(vivo + "-wal"));
            EXPECT_EQ(EsRespaldoPrincipal(vivo), !c.respaldoEnWal);
        }
        // kept open in WAL by another program, it stays so: the first
        // program to open it alone switches it
        if (c.abierta) {
            EXPECT_EQ(Formato(vivo), "2 2");
        }
    }
}

// A backup's mark, against other tools' commits (which do not clear it):
// every one moves the file's change counter, and no number of them brings
// the mark back. Backups marked by this build and by the two before it (the
// counter whole, or an id in the high half and the counter modulo 65,536 in
// the low half) count until the first commit, and never again, even 65,536
// commits later; then a backup with the names swapped is refused.
TEST_F(RespaldoWal, UnaMarcaNoVuelveConNingunNumeroDeCambios) {
    const QString respaldo = QDir(dir.path()).filePath(QStringLiteral("bk.db")),
                  otro = QDir(dir.path()).filePath(QStringLiteral("otro.db"));
    enum Forma { Actual, IdYContador, ContadorEntero };
    // the change counter the next commit gives the file (its header's bytes
    // 24 to 27, read with no connection open)
    const auto siguiente = [](const QString& f) {
        QFile x(f);
        EXPECT_TRUE(x.open(QIODevice::ReadOnly));
        const QByteArray h = x.read(28);
        return ((unsigned(uchar(h[24])) << 24) | (unsigned(uchar(h[25])) << 16) | (unsigned(uchar(h[26])) << 8) |
                unsigned(uchar(h[27]))) + 1;
    };
    QString error;
    for (const Forma forma : {Actual, IdYContador, ContadorEntero}) {
        for (const int cambios : {0, 1, 65536}) {
            SCOPED_TRACE(testing::Message() << "forma " << forma << ", " << cambios << " cambios");
            for (const QString& f : {respaldo, otro}) QFile::remove(f);
            ASSERT_TRUE(BaseEmbebida::Respalda(archivo, respaldo, 5, &error)) << error.toStdString();
            // a mark as the builds before wrote it, in one commit
            const unsigned contador = siguiente(respaldo);
            if (forma == IdYContador)
                OtroPrograma(respaldo, QStringLiteral("BEGIN; PRAGMA application_id = %1; PRAGMA user_version = %2; COMMIT")
                                           .arg(MarcaRespaldo::kPrincipal)
                                           .arg((0x1234u << 16) | (contador & 0xFFFF))
                                           .toUtf8());
            if (forma == ContadorEntero)
                OtroPrograma(respaldo, QStringLiteral("BEGIN; PRAGMA application_id = %1; PRAGMA user_version = %2; COMMIT")
                                           .arg(MarcaRespaldo::kPrincipal)
                                           .arg(contador)
                                           .toUtf8());
            ASSERT_TRUE(EsRespaldoPrincipal(respaldo));
            if (cambios) {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(respaldo.toUtf8().constData(), &db), SQLITE_OK);
                RegistraFuncionesTSQL(db);
                sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
                sqlite3_stmt* st = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE BRISOMAR SET COMENTARIO = ? WHERE rowid = (SELECT min(rowid) FROM BRISOMAR)", -1,
                                             &st, nullptr),
                          SQLITE_OK);
                for (int i = 0; i < cambios; ++i) {
                    sqlite3_bind_int(st, 1, 100 + i);
                    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
                    sqlite3_reset(st);
                }
                sqlite3_finalize(st);
                sqlite3_close(db);
            }
            EXPECT_EQ(EsRespaldoPrincipal(respaldo), cambios == 0);
            if (cambios == 0) continue;
            // the names swapped: the file is a database in use now
            const QString filas = EstadoArchivo(respaldo, "SELECT count(*) FROM TA_CONFIGURACION");
            ASSERT_TRUE(QFile::copy(archivo, otro));
            EXPECT_FALSE(BaseEmbebida::Respalda(otro, respaldo, 5, &error));
            EXPECT_TRUE(error.contains(QStringLiteral("es una base de datos que no es un respaldo"))) << error.toStdString();
            EXPECT_EQ(EstadoArchivo(respaldo, "SELECT count(*) FROM TA_CONFIGURACION"), filas);
        }
    }
}

}  // namespace

// A restore's verdict for files in WAL mode (the live file, and the backup),
// made by a second connection that leaves its last rows in the -wal, a
// backup's mark against the commits of other tools, and a work file of
// another user's beside a database (its -wal, -shm or -journal), as every
// tool tells it.
#include "platform/db/MarcaRespaldo.h"
#include "platform/db/RespaldoBase.h"
#include "support/BaseDeHerramientas.h"
#include "support/EnHijo.h"
#include "support/EstadoArchivo.h"
#include "support/RestauraConFallas.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <grp.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// `programa` run with `argumentos` as an ordinary user (when the test runs
// as root; otherwise as the test's own user): its exit code, what it wrote
// (standard output and error) in `dicho`.
int ComoUsuarioComun(const char* programa, const QStringList& argumentos, QString* dicho, const QByteArray& entrada = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(e);
    p.setChildProcessModifier([] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kGrupoComun) != 0 || ::setuid(kUsuarioComun) != 0))
            ::_exit(99);
    });
    p.start(QString::fromUtf8(programa), argumentos);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    *dicho = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitCode();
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
        bool quitaDiario;     // another program removes the journal at each write into the file
        bool abierta;         // another program keeps the live file open in WAL
        int salida;           // 1: refused or failed; 0: done
        Queda queda;
        std::vector<const char*> dice;
        bool lleno = false;   // the disk refuses every write (ENOSPC)
        int paginas = 0;      // the backup's page size, when not SQLite's 4,096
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
        // SQLite's copy cannot change the page size of a file in WAL mode
        {"respaldo de páginas de 1024 sobre un vivo en WAL que otro programa tiene abierto", true, false, Ninguno, false,
         true, 1, ComoEstaba,
         {"el respaldo tiene páginas de 1024 bytes y la base de datos de 4096, y otro programa la tiene abierta en modo "
          "WAL", "No se restauró nada: su contenido quedó como estaba. Cierre el programa que la tiene abierta"},
         false, 1024},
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
        } else if (c.paginas) {
            const QString otras = QDir(dir.path()).filePath(QStringLiteral("paginas.db"));
            QFile::remove(otras);
            ASSERT_TRUE(QFile::copy(grande, otras));
            OtroPrograma(otras, QStringLiteral("PRAGMA page_size = %1; VACUUM").arg(c.paginas).toUtf8());
            ASSERT_EQ(EstadoArchivo(otras, "PRAGMA page_size"), QStringLiteral("ok | %1").arg(c.paginas));
            ASSERT_TRUE(BaseEmbebida::Respalda(otras, respaldo, 5, &error)) << error.toStdString();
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
        // a journal removed by another program is that, never the disk's
        // fault, and a switch to the journal is told by the file's header
        for (const char* no : {"ni como estaba ni con el contenido del respaldo", "disk I/O", "Revise el disco",
                               "error del sistema 0", "quedó en modo WAL", "Dé permiso"})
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


// A work file this user may not write, beside a database he may write in a
// folder he may write: the log (-wal) or the shared memory (-shm) of a file
// in WAL mode, and the journal (-journal) a program left empty beside a file
// in the rollback journal, in a folder where each user removes only his own
// files (/tmp's mode). Run as an ordinary user, the work file root's (or,
// run as that user, his own without the write bit), mode 0644. sqlrun and
// stock-post, opening the file, and a restore onto it name that file, its
// owner and its mode, in Spanish, never SQLite's English nor a disk's
// fault; the file holds what it held. And a database the user may only
// read, with the journal of a save that did not end beside it, which
// opening it (sqlrun) and backing it up must play back: the database is
// named, and its journal stays.
TEST_F(RespaldoWal, UnArchivoDeTrabajoQueNoSePuedeEscribirSeNombra) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 01777), 0);
    const QString vivo = carpeta + "/live.db", respaldo = QDir(dir.path()).filePath(QStringLiteral("bk.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Respalda(archivo, respaldo, 5, &error)) << error.toStdString();
    enum Forma { EnWal, DiarioVacio, DiarioPendiente };
    const struct Caso {
        const char* sufijo;  // of the file this user may not write
        const char* rol;     // how it is named, before its path
        Forma forma;
    } casos[] = {{"-wal", "el registro (-wal) de la base de datos,", EnWal},
                 {"-shm", "la memoria compartida (-shm) de la base de datos,", EnWal},
                 {"-journal", "el diario (-journal) de la base de datos,", DiarioVacio},
                 {"", "la base de datos", DiarioPendiente}};
    const QByteArray alta = "INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('T1', 'p', 'uno')\n";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sufijo);
        for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) QFile::remove(vivo + sufijo);
        ASSERT_TRUE(QFile::copy(archivo, vivo));
        if (c.forma == EnWal) OtroPrograma(vivo, Solicitudes(10, 100), true);
        if (c.forma == DiarioVacio) QFile(vivo + "-journal").open(QIODevice::WriteOnly);
        if (c.forma == DiarioPendiente) {
            // a program killed in its save, which had written pages of the file
            OtroPrograma(vivo, Solicitudes(10, 2000));
            EnHijo([&] {
                sqlite3* db = nullptr;
                sqlite3_open(vivo.toUtf8().constData(), &db);
                RegistraFuncionesTSQL(db);
                sqlite3_exec(db, "PRAGMA cache_size = 5; BEGIN; UPDATE BRISOMAR SET COMENTARIO = 'muerta'", nullptr,
                             nullptr, nullptr);
                ::kill(::getpid(), SIGKILL);
                return QString();
            });
            ASSERT_GT(QFileInfo(vivo + "-journal").size(), 0);
        }
        for (const char* sufijo : {"", "-journal", "-wal", "-shm"})
            ::chmod(QFile::encodeName(vivo + sufijo).constData(), 0666);
        const QString cerrado = vivo + c.sufijo;
        ASSERT_EQ(::chmod(QFile::encodeName(cerrado).constData(), ::geteuid() == 0 ? 0644 : 0444), 0);
        const QFileInfo info(cerrado);
        const QString nombrado = QStringLiteral("%1 '%2' (de %3:%4, modo %5)")
                                     .arg(QString::fromUtf8(c.rol), cerrado, info.owner(), info.group(),
                                          ::geteuid() == 0 ? QStringLiteral("0644") : QStringLiteral("0444"));
        const QString antes = Cuenta(vivo);
        const QByteArray diario = Contenido(vivo + "-journal");
        QString dicho;
        QStringList dichos;
        EXPECT_EQ(ComoUsuarioComun(KV_SQLRUN, {vivo}, &dicho, alta), c.forma == DiarioVacio ? 1 : 2);
        dichos << dicho;
        // stock-post opens the file before it reads its grid
        if (c.forma == EnWal) {
            EXPECT_EQ(ComoUsuarioComun(KV_STOCK_POST, {vivo, carpeta + "/no.csv", "RM", "000100000001X"}, &dicho), 2);
            dichos << dicho;
        }
        if (c.forma == DiarioPendiente)
            EXPECT_EQ(ComoUsuarioComun(KV_SQLRUN, {"--respaldar", carpeta + "/otro.db", vivo}, &dicho), 1);
        else
            EXPECT_EQ(ComoUsuarioComun(KV_SQLRUN, {"--restaurar", respaldo, vivo}, &dicho), 1);
        dichos << dicho;
        for (const QString& d : dichos) {
            EXPECT_TRUE(d.contains(QStringLiteral("no hay permiso para escribir ") + nombrado)) << d.toStdString();
            EXPECT_TRUE(d.contains(QStringLiteral("Dé a este usuario permiso de escritura sobre "))) << d.toStdString();
            for (const char* no : {"readonly", "attempt to write", "disk I/O", "Revise el disco", "o su carpeta"})
                EXPECT_FALSE(d.contains(QString::fromUtf8(no))) << d.toStdString();
        }
        if (c.forma != DiarioPendiente)
            EXPECT_TRUE(dichos.last().contains(QStringLiteral("quedó como estaba"))) << dichos.last().toStdString();
        EXPECT_EQ(Cuenta(vivo), antes);
        EXPECT_EQ(Contenido(vivo + "-journal"), diario);
        EXPECT_TRUE(QFileInfo::exists(cerrado));
    }
}

// A file in WAL mode whose last rows lie only in its -wal, opened under a
// file-size limit (ulimit -f) below what the switch to the journal writes
// into it: the refusal names the limit and says that the -wal holds the
// latest saves and must be kept, as a restore's does; opened without the
// limit, the file holds every row.
TEST_F(RespaldoWal, UnArchivoEnWalAbiertoBajoElLimiteDiceQueSuRegistroSeGuarda) {
    OtroPrograma(archivo, Solicitudes(10, 2000), true);
    const QString registro = archivo + "-wal";
    ASSERT_GT(QFileInfo(registro).size(), 200 * 1024);
    const QString antes = Cuenta(archivo);
    const qint64 limite = QFileInfo(archivo).size();
    const QString dicho = EnHijo([&] {
        BaseEmbebida::IniciaProceso();
        const rlimit r{rlim_t(limite), rlim_t(limite)};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return QStringLiteral("sin límite");
        QString error;
        return ConexionSQLite::Abre(archivo, &error) ? QStringLiteral("abierta") : error;
    });
    for (const QString& parte : {QStringLiteral("ulimit -f: %1 bytes").arg(limite),
                                 QStringLiteral("La base de datos está en modo WAL: lo último que se grabó en ella está "
                                                "en su registro, '%1', que es parte de ella: no lo borre ni lo mueva")
                                     .arg(registro)})
        EXPECT_TRUE(dicho.contains(parte)) << dicho.toStdString();
    EXPECT_EQ(Cuenta(archivo), antes);
    ASSERT_TRUE(ConexionSQLite::Abre(archivo, nullptr));
    EXPECT_FALSE(QFileInfo::exists(registro));
    EXPECT_EQ(Cuenta(archivo), antes);
}

}  // namespace

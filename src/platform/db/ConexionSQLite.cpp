#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include "BaseEmbebida.h"
#include "MarcaRespaldo.h"
#include "NombresDeArchivo.h"
#include "AdaptadorTSQL.h"
#include "ColacionTSQL.h"
#include "../Falla.h"
#include "../Regional.h"
#include "../Recientes.h"
#include "../Respondedor.h"
#include "../Reloj.h"
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SQLiteInterno;

// The embedded file's journal mode (see Abre). Of the rollback journal's
// variants, DELETE makes the fewest system calls: per small commit 4
// fdatasync against TRUNCATE's 5 (its truncated journal is synced once
// more), and per read the same as TRUNCATE, where PERSIST doubles them (its
// journal, always there, is opened and read to tell it is not hot). Counted
// with strace -c over 500 commits and 10,000 reads of a one-row table.
const char* const ConexionSQLite::kModoDiario = "PRAGMA journal_mode=DELETE";

// ---- connection ------------------------------------------------------------

namespace {
// Why a file the process's size limit keeps from being opened cannot be
// opened, and what beside it must be kept: the first read plays back what a
// save left unfinished, which writes into the file.
QString AbiertaBajoElLimite(const QString& archivo) {
    const QString diario = archivo + QStringLiteral("-journal"), registro = archivo + QStringLiteral("-wal");
    // a file in WAL mode, whose switch to the journal writes its log into
    // it: the log holds the latest saves
    if (!QFileInfo(diario).isFile() && QFileInfo(registro).isFile() && QFileInfo(registro).size() > 0)
        return BaseEmbebida::Archivo::PorLimiteDeTamano() +
               QStringLiteral(" La base de datos está en modo WAL: lo último que se grabó en ella está en su "
                              "registro, '%1', que es parte de ella: no lo borre ni lo mueva. El primer programa que "
                              "la abra sin ese límite lo pasará a la base.")
                   .arg(registro);
    if (!QFileInfo(diario).isFile()) return BaseEmbebida::Archivo::PorLimiteDeTamano();
    return QStringLiteral("junto a ella está su diario, '%1', de una grabación que no terminó, y devolverla a como "
                          "estaba antes de esa grabación es escribir en ella: %2 El diario es el camino de vuelta y "
                          "parte de la base: no lo borre ni lo mueva. El primer programa que la abra sin ese límite la "
                          "devolverá a como estaba.")
        .arg(diario, BaseEmbebida::Archivo::PorLimiteDeTamano());
}
}  // namespace

std::unique_ptr<ConexionSQLite> ConexionSQLite::Abre(const QString& archivo, QString* error, bool crear, int esperaSegundos) {
    auto falla = [&](const QString& por) {
        if (error) *error = QStringLiteral("No se pudo abrir la base de datos '%1': %2").arg(archivo, por);
        return nullptr;
    };
    if (archivo.isEmpty()) {
        if (error) *error = QStringLiteral("No se indicó el archivo de la base de datos.");
        return nullptr;
    }
    const bool memoria = archivo == QLatin1String(":memory:");
    const QFileInfo info(archivo);
    if (!crear && !memoria) {
        if (!info.exists()) return falla(QStringLiteral("el archivo no existe."));
        if (!info.isFile()) return falla(QStringLiteral("no es un archivo."));
        // SQLite would take an empty file for an empty database
        if (info.size() == 0) return falla(QStringLiteral("el archivo está vacío: no es una base de datos."));
    }
    // A file the user may only read opens for reading; writes then fail with
    // 3906. A file still in WAL mode (an older build left it so, or another
    // tool keeps it so) needs its shared-memory file: SQLite reads it
    // read-only only when the "-shm" file exists or can be created beside it.
    const bool soloLectura = !crear && !memoria && !info.isWritable();
    // Each save writes its journal beside the file: a folder the user may
    // not write in lets every save fail, so the file is not opened at all.
    if (!memoria && !soloLectura && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
        return falla(QStringLiteral("la carpeta '%1' es de solo lectura para este usuario (%2), y la base de datos "
                                    "necesita crear en ella su diario (-journal) en cada grabación. Dé permiso de "
                                    "escritura en la carpeta, o copie la base a una carpeta con ese permiso.")
                         .arg(QDir::toNativeSeparators(info.absolutePath()),
                              BaseEmbebida::Archivo::DuenoYModoDe(info.absolutePath())));
    // A connection is used only by the thread that opened it: SQLite need
    // not lock it at every call, thousands of times for a long list's
    // fields. That buys bench-stock's
    // post 27.2 M of its 489 M instructions (5.6 %; `valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build that opens without it), and
    // bench-requisicion's save and reload 10.7 M of 112 M (9.6 %).
    const int flags = (soloLectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (crear ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(archivo.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString por = Utf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return falla(por);
    }
    sqlite3_extended_result_codes(db, 1);
    // Connecting waits for locks like every statement (other programs may be
    // starting on the same file or changing its journal mode).
    std::unique_ptr<ConexionSQLite> c(new ConexionSQLite);
    c->errores_.EstableceFuente(QStringLiteral("SQLite (base embebida)"));
    c->db_ = db;
    c->SetCommandTimeout(esperaSegundos);
    RegistraFuncionesTSQL(db);
    // "x" is a name, as on the server, never a string
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    QElapsedTimer reloj;
    reloj.start();
    auto fallaSqlite = [&](const QString& paso) {
        const int codigo = sqlite3_extended_errcode(db);
        const int primario = codigo & 0xFF;
        // the time it really waited, which the time-out only bounds
        if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
            return falla(QStringLiteral("otro programa la tiene bloqueada y no se liberó en %1 segundos (1222: Lock "
                                        "request time out period exceeded.).")
                             .arg((reloj.elapsed() + 500) / 1000));
        if (primario == SQLITE_NOTADB) return falla(QStringLiteral("el archivo no es una base de datos."));
        // a file cut short (a copy that stopped half way) or written over
        if (primario == SQLITE_CORRUPT)
            return falla(QStringLiteral("el archivo está dañado o incompleto (una copia que no terminó, o un archivo "
                                        "escrito encima). Restáurelo de un respaldo con sqlrun --restaurar."));
        // A file still in WAL mode (see above) keeps its work files (-wal,
        // -shm) beside it: a folder the user may not write in keeps it from
        // being opened at all. This and the next message stay for such a
        // file, opened read-only; a file in the rollback journal never
        // meets them.
        if (primario == SQLITE_READONLY && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
            return falla(QStringLiteral("la carpeta '%1' es de solo lectura para este usuario (%2), y la base de "
                                        "datos necesita crear en ella sus archivos de trabajo (-wal y -shm). Dé "
                                        "permiso de escritura en la carpeta, o copie la base a una carpeta con ese "
                                        "permiso.")
                             .arg(QDir::toNativeSeparators(info.absolutePath()),
                                  BaseEmbebida::Archivo::DuenoYModoDe(info.absolutePath())));
        // A journal left by a save that did not end (a size limit stopped
        // it) is played back at the first read, which writes into the file:
        // the same limit stops that write too.
        const int sistema = c->ErrorSistema();
        if ((primario == SQLITE_FULL || (codigo == SQLITE_IOERR_WRITE && sistema == 0) ||
             (primario == SQLITE_IOERR && sistema == EFBIG)) &&
            BaseEmbebida::Archivo::PorElLimite(sistema, archivo)) {
            return falla(AbiertaBajoElLimite(archivo));
        }
        if (primario == SQLITE_CANTOPEN && soloLectura)
            return falla(QStringLiteral("es de solo lectura y está en modo WAL, pero su archivo de memoria compartida "
                                        "(-shm) no existe ni se puede crear en la carpeta."));
        // the cause, in the sentences the backup commands give it (a
        // read-only answer told by what refused: the file, a work file, its
        // folder, a recovery), never SQLite's English
        return falla(paso + BaseEmbebida::Archivo::MotivoSqlite(codigo, db, int(reloj.elapsed() / 1000),
                                                                QStringLiteral("abrir la base de datos"), sistema));
    };
    // SQLite answers "busy" at once, without waiting, where waiting could
    // deadlock (two connections switching the journal mode together): those
    // steps are tried again until the time-out, so connecting always waits.
    const auto reintenta = [&](const auto& paso) {
        for (;;) {
            const int rc = paso();
            const int primario = rc & 0xFF;
            if ((primario != SQLITE_BUSY && primario != SQLITE_LOCKED) || reloj.elapsed() >= qint64(c->esperaMs_)) return rc;
            QThread::msleep(10);
        }
    };
    // a file that is not a database is found out at the first read; one
    // without this system's schema is refused here, not at every statement
    long long objetos = 0, nuestras = 0;
    const auto leeTablas = [&] { return reintenta([&] {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*), sum(type = 'table' AND instr(sql, 'TSQLCI') > 0) FROM sqlite_schema",
                                    -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                objetos = sqlite3_column_int64(st, 0);
                nuestras = sqlite3_column_int64(st, 1);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
    }); };
    const int leido = leeTablas();
    if (leido != SQLITE_OK) return fallaSqlite({});
    // Room for up to 64 MB of pages, taken as they are used (SQLite's own
    // is 2 MB). A work order's load reads the lines of every open
    // requisition, which lie all over the lines' index: in 2 MB a round of
    // the bench below (a load and its floor's replay) read 2,700 pages from
    // the file, every round; with the room, 6 at each round after the
    // first. A 1,000-input load over 200,000 stored lines
    // (10 % of them open) goes from 21.8 to 20.2 ms in RAM and from 22.0 to
    // 19.5 ms on disk; on an empty history it stays at 13.6-13.8 ms (medians
    // of 7 alternated runs of `build/bin/bench-carga-ot 1000 25 --historia
    // 200000 [--disco]`, and `--historia 0`). The floors run on connections
    // opened here and get the same room. Set once the schema is read: the
    // pragma reads it, and would wait a second time for a file another
    // program holds.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    if (!crear && !memoria && (objetos == 0 || nuestras == 0))
        return falla(QStringLiteral("el archivo no tiene las tablas de este sistema."));
    if (!memoria && !soloLectura) {
        // The rollback journal: SQLite then checks the file's header at the
        // start of every transaction and reads anew a file that another
        // program, or a copy, changed; no log can be replayed over a file
        // copied in place. A file left in WAL mode is switched here. One
        // that another program keeps open in WAL (a tool switched it) cannot
        // be switched while it does, however long one waits: it is opened
        // as it is, which SQLite runs soundly, and the first program to open
        // it alone switches it.
        const auto enWal = [&] {
            sqlite3_stmt* st = nullptr;
            const bool wal = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
                             sqlite3_step(st) == SQLITE_ROW &&
                             qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
            sqlite3_finalize(st);
            return wal;
        };
        const int modo = reintenta([&] {
            if (sqlite3_exec(db, kModoDiario, nullptr, nullptr, nullptr) == SQLITE_OK) return SQLITE_OK;
            const int rc = sqlite3_extended_errcode(db);
            return (rc & 0xFF) == SQLITE_BUSY && enWal() ? SQLITE_OK : rc;
        });
        if (modo != SQLITE_OK) return fallaSqlite({});
        // a file made before an index was added gets it now
        if (nuestras > 0) BaseEmbebida::AseguraIndices(db);
    }
    c->nombreBase_ = info.completeBaseName();
    if (!memoria && !soloLectura) c->guardia_.AlAbrir(db, QFile::encodeName(archivo), &ConexionSQLite::Ocupado, c.get());
    return c;
}

bool ConexionSQLite::AdjuntaAdministracion(const QString& archivo, QString* error) {
    TerminaLectura();  // SQLite attaches outside a transaction only
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "ATTACH DATABASE ? AS admin", -1, &st, nullptr);
    const QByteArray a = archivo.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = Utf8(sqlite3_errmsg(db_));
        return false;
    }
    prefijoAdmin_ = QStringLiteral("admin.");
    esquemaLeido_ = false;
    return true;
}

void ConexionSQLite::LimpiaCache() {
    cache_.Vacia([](Preparado& p) { sqlite3_finalize(p.st); });
    adaptaciones_.Vacia([](AdaptacionTSQL&) {});
    formas_.Vacia([](Forma&) {});
    for (sqlite3_stmt** st : {&real_, &beginLectura_, &commitLectura_, &marca_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

bool ConexionSQLite::TomaBloqueo(const QString& sql) {
    if (nivelTran_ == 0 || !bloqueoPendiente_) return true;
    TerminaLecturas();
    if (!ArchivoIntacto()) return false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // the transaction's first step: nothing is counted as begun when it fails
        if (!QuitaMarca(sql)) return false;
        bloqueoPendiente_ = false;
        return true;
    }
    // the statement fails (batch-aborting); the transaction stays counted,
    // so nothing runs outside it, and the caller's ROLLBACK ends it
    const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_,
                                 ErrorSistema(), db_);
    errores_.Agrega(e.nativo, e.descripcion);
    return false;
}

bool ConexionSQLite::QuitaMarca(const QString& sql) {
    int rc = marca_ ? SQLITE_OK
                    : sqlite3_prepare_v3(db_, "PRAGMA main.application_id", -1, SQLITE_PREPARE_PERSISTENT, &marca_,
                                         nullptr);
    int id = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(marca_);
        if (rc == SQLITE_ROW) id = sqlite3_column_int(marca_, 0);
        sqlite3_reset(marca_);
        rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    }
    if (rc == SQLITE_OK && MarcaRespaldo::EsMarca(id))
        rc = sqlite3_exec(db_, "PRAGMA main.application_id = 0; PRAGMA main.user_version = 0", nullptr, nullptr,
                          nullptr);
    if (rc == SQLITE_OK) return true;
    const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_,
                                 ErrorSistema(), db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    errores_.Agrega(e.nativo, e.descripcion);
    return false;
}

bool ConexionSQLite::Sola(sqlite3_stmt* st) {
    if (sqlite3_stmt_readonly(st)) return false;
    // the first word of the statement as SQLite holds it
    const char* sql = sqlite3_sql(st);
    if (!sql) return false;
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n') ++sql;
    for (const char* fuera : {"VACUUM", "ATTACH", "DETACH", "PRAGMA", "BEGIN", "COMMIT", "END", "ROLLBACK",
                              "SAVEPOINT", "RELEASE"}) {
        const size_t n = std::strlen(fuera);
        if (sqlite3_strnicmp(sql, fuera, int(n)) == 0 && !(std::isalnum(static_cast<unsigned char>(sql[n])) || sql[n] == '_'))
            return false;
    }
    return true;
}

bool ConexionSQLite::EmpiezaEscrituraSola(const QString& sql) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) return QuitaMarca(sql);
    const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_,
                                 ErrorSistema(), db_);
    errores_.Agrega(e.nativo, e.descripcion);
    return false;
}

bool ConexionSQLite::TerminaEscrituraSola(bool bien, const QString& sql, bool* sigue) {
    if (bien && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (!bien) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return true;
    }
    // a commit that fails (busy past the time-out, a full disk, the guard's
    // refusal) stores nothing: the transaction ends rolled back
    const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_,
                                 ErrorSistema(), db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    errores_.Agrega(e.nativo, e.descripcion);
    if (e.terminaSentencia) errores_.Agrega(3621, QStringLiteral("The statement has been terminated."));
    if (sigue) *sigue = e.terminaSentencia;
    return false;
}

void ConexionSQLite::FinTransaccion() {
    nivelTran_ = 0;
    bloqueoPendiente_ = false;
    puntos_.clear();
    nombreTran_.clear();
}

void ConexionSQLite::Close() {
    if (!db_) return;
    TerminaLectura();
    LimpiaCache();
    if (nivelTran_ > 0 && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    FinTransaccion();
    guardia_.Suelta();
    sqlite3_close(db_);
    db_ = nullptr;
}

void ConexionSQLite::SetCommandTimeout(int segundos) {
    timeout_ = segundos;
    // 0 means no limit, as for the server's command time-out
    esperaMs_ = segundos <= 0 ? INT_MAX : (segundos > INT_MAX / 1000 ? INT_MAX : segundos * 1000);
    if (db_) sqlite3_busy_handler(db_, &ConexionSQLite::Ocupado, this);
}

int ConexionSQLite::Ocupado(void* conexion, int veces) {
    auto* c = static_cast<ConexionSQLite*>(conexion);
    const qint64 resta = qint64(c->esperaMs_) - c->esperadoMs_;
    if (resta <= 0) {
        // a wait that began with nothing left does not count: it never waited
        if (veces > 0) ++c->esperasVencidas_;
        return 0;
    }
    // SQLite's own steps: short first, for locks held a moment
    static const int pasos[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int paso = int(qMin<qint64>(veces < 12 ? pasos[veces] : 100, resta));
    QElapsedTimer reloj;
    reloj.start();
    QThread::msleep(paso);
    c->esperadoMs_ += qMax<qint64>(reloj.elapsed(), 1);
    return 1;
}

void ConexionSQLite::NuevaEspera() {
    if (!acotadas_ && nivelTran_ == 0) esperadoMs_ = 0;
}

void ConexionSQLite::AcotaEsperas(bool acotadas) {
    if (acotadas && !acotadas_) esperadoMs_ = 0;
    acotadas_ = acotadas;
}

int ConexionSQLite::ErrorSistema() const {
    int e = sqlite3_system_errno(db_);
    if (e != 0) return e;
    // A failed write leaves its system error on the file written (the
    // journal, or the database itself), not always on the connection.
    sqlite3_file* diario = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &diario) == SQLITE_OK && diario &&
        diario->pMethods && diario->pMethods->xFileControl(diario, SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && e != 0)
        return e;
    e = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &e) != SQLITE_OK) e = 0;
    return e;
}

bool ConexionSQLite::ArchivoIntacto() {
    if (guardia_.Intacto()) return true;
    errores_.Agrega(0, GuardiaArchivo::Mensaje(QFile::decodeName(guardia_.Ruta())));
    return false;
}

void ConexionSQLite::TrasAccion() {
    if (nivelTran_ == 0 && sqlite3_get_autocommit(db_)) guardia_.TrasAccion();
}

void ConexionSQLite::ReservaEscritura() {
    errores_.Clear();
    if (!db_) {
        errores_.Agrega(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    if (TomaBloqueo(QString())) return;
    const ErrorBD e = errores_.Item(0);
    throw Falla(e.NativeError, e.Description);
}

const EsquemaBD& ConexionSQLite::Esquema() {
    if (!esquemaLeido_) RecargaEsquema();
    return esquema_;
}

void ConexionSQLite::RecargaEsquema() {
    esquema_ = EsquemaBD();
    esquemaLeido_ = true;
    if (!db_) return;
    LimpiaCache();
    for (const char* esq : {"main", "admin"}) {
        if (std::string(esq) == "admin" && prefijoAdmin_.isEmpty()) continue;
        const QString listar = QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type IN ('table','view')").arg(QLatin1String(esq));
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, listar.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) continue;
        QStringList tablas;
        while (sqlite3_step(st) == SQLITE_ROW) tablas << Utf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& t : tablas) {
            const QString q = QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?, '%1')").arg(QLatin1String(esq));
            sqlite3_stmt* c = nullptr;
            if (sqlite3_prepare_v2(db_, q.toUtf8().constData(), -1, &c, nullptr) != SQLITE_OK) continue;
            const QByteArray n = t.toUtf8();
            sqlite3_bind_text(c, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
            const QString nombre = std::string(esq) == "admin" ? QStringLiteral("admin.") + t : t;
            while (sqlite3_step(c) == SQLITE_ROW)
                esquema_.AgregaColumna(nombre, Utf8(reinterpret_cast<const char*>(sqlite3_column_text(c, 0))),
                                       Utf8(reinterpret_cast<const char*>(sqlite3_column_text(c, 1))));
            sqlite3_finalize(c);
        }
    }
}

ConexionSQLite::Preparado* ConexionSQLite::Prepara(const QString& sql, QString* error, int* codigo) {
    const CachePreparados::Lugar l = PreparaLugar(sql, error, codigo);
    return l == cache_.Fin() ? nullptr : &l->second;
}

ConexionSQLite::CachePreparados::Lugar ConexionSQLite::PreparaLugar(const QString& sql, QString* error, int* codigo) {
    if (const CachePreparados::Lugar guardada = cache_.BuscaLugar(sql); guardada != cache_.Fin()) return guardada;
    sqlite3_stmt* st = nullptr;
    const QByteArray b = sql.toUtf8();
    const char* resto = nullptr;
    const int rc = sqlite3_prepare_v3(db_, b.constData(), b.size(), SQLITE_PREPARE_PERSISTENT, &st, &resto);
    if (rc != SQLITE_OK) {
        *error = Utf8(sqlite3_errmsg(db_));
        *codigo = sqlite3_extended_errcode(db_);
        sqlite3_finalize(st);
        return cache_.Fin();
    }
    if (resto && QByteArray(resto).trimmed().size() > 0 && QByteArray(resto).trimmed() != ";") {
        // one statement per text: anything after it would be silently dropped
        sqlite3_finalize(st);
        *error = QStringLiteral("near \"%1\": syntax error").arg(QString::fromUtf8(resto).trimmed().section(QLatin1Char(' '), 0, 0));
        *codigo = SQLITE_ERROR;
        return cache_.Fin();
    }
    if (!st) return cache_.Fin();  // only blanks or a comment
    return cache_.PonLugar(sql, Preparado{st, nullptr});
}


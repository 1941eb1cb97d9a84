#include "BaseEmbebida.h"
#include "ConexionSQLite.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

extern const unsigned char kvEsquemaSQL[];
extern const unsigned char kvDatosDemoSQL[];
extern const unsigned char kvEstadisticasSQL[];

namespace {
const char* Texto(const unsigned char* b) { return reinterpret_cast<const char*>(b); }
}

void BaseEmbebida::IniciaProceso() {
    // SQLite keeps no statistics of its memory: nothing reads them, and
    // keeping them takes a lock of the whole process at each of its
    // allocations. That buys bench-stock's post 47.9 M of its 489 M
    // instructions (9.8 %; `valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build that keeps them), and bench-carga-ot's
    // load 17.1 M of 541 M (3.2 %).
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

namespace {
bool CreaDesde(const QString& archivo, const QList<const char*>& textos, QString* error) {
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) QFile::remove(archivo + QLatin1String(sufijo));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (error) *error = QStringLiteral("No se pudo crear '%1': %2").arg(archivo, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return false;
    }
    RegistraFuncionesTSQL(db);
    bool ok = true;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const char* t : textos) {
        char* msg = nullptr;
        if (sqlite3_exec(db, t, nullptr, nullptr, &msg) != SQLITE_OK) {
            if (error) *error = QStringLiteral("Error al crear '%1': %2").arg(archivo, QString::fromUtf8(msg ? msg : "?"));
            sqlite3_free(msg);
            ok = false;
            break;
        }
    }
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!ok) QFile::remove(archivo);
    return ok;
}
}  // namespace

namespace BaseEmbebida {
const char* EsquemaSQL() { return Texto(kvEsquemaSQL); }
const char* DatosDemoSQL() { return Texto(kvDatosDemoSQL); }
const char* EstadisticasSQL() { return Texto(kvEstadisticasSQL); }

bool Crea(const QString& archivo, bool demo, QString* error) {
    QList<const char*> textos{EsquemaSQL()};
    if (demo) textos << DatosDemoSQL();
    return CreaDesde(archivo, textos, error);
}
void AseguraIndices(sqlite3* db) {
    struct Indice {
        QString nombre, tabla;
        QByteArray sql;
    };
    // The schema's CREATE INDEX statements, read once.
    static const QVector<Indice> indices = [] {
        QVector<Indice> l;
        static const QRegularExpression re(
            QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)[^;]*;"),
            QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        const QString esquema = QString::fromUtf8(EsquemaSQL());
        for (auto m = re.globalMatch(esquema); m.hasNext();) {
            const QRegularExpressionMatch x = m.next();
            QString sql = x.captured(0);
            sql.replace(QRegularExpression(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX"), QRegularExpression::CaseInsensitiveOption),
                        x.captured(1).isEmpty() ? QStringLiteral("CREATE INDEX IF NOT EXISTS")
                                                : QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS"));
            l.push_back({x.captured(2).toUpper(), x.captured(3).toUpper(), sql.toUtf8()});
        }
        return l;
    }();
    QSet<QString> tablas, existentes;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, upper(name) FROM sqlite_schema WHERE type IN ('table', 'index')", -1, &st,
                           nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "table") == 0 ? tablas : existentes) << nombre;
    }
    sqlite3_finalize(st);
    for (const Indice& i : indices)
        if (!existentes.contains(i.nombre) && tablas.contains(i.tabla))
            sqlite3_exec(db, i.sql.constData(), nullptr, nullptr, nullptr);
    // Indexes of ours that a wider or better ordered one replaced: each goes
    // once its replacement is there, so that saves do not keep both up to date.
    static const struct {
        const char *viejo, *nuevo;
    } reemplazados[] = {{"IX_BRISOMAR_ABIERTAS", "IX_BRISOMAR_PENDIENTES"},
                        {"IX_BRISOMARDET_ESTADO", "IX_BRISOMARDET_PENDIENTES"},
                        {"IX_BRISOMARDET_ARTICULO", "IX_BRISOMARDET_RESERVA"},
                        {"IX_BRISOMARDET_ESTADO_ARTICULO", "IX_BRISOMARDET_RESERVA"},
                        {"IX_BRISOMARDET", "IX_BRISOMARDET_SOLICITUD"}};
    for (const auto& r : reemplazados) {
        if (!existentes.contains(QLatin1String(r.viejo))) continue;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND upper(name) = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, r.nuevo, -1, SQLITE_STATIC);
        const bool hayNuevo = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (hayNuevo) sqlite3_exec(db, (QByteArray("DROP INDEX IF EXISTS ") + r.viejo).constData(), nullptr, nullptr, nullptr);
    }
}

bool CreaEstadisticas(const QString& archivo, QString* error) {
    return CreaDesde(archivo, {EstadisticasSQL()}, error);
}

Tablas CuentaTablas(const QString& archivo, const QStringList& nombres) {
    Tablas t;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        t.lectura = Tablas::NoSeAbre;
        return t;
    }
    // No wait for another program's lock: a read it blocks tells nothing
    // about the file, and the data object, which opens it next, waits the
    // configured time-out once and says so.
    QByteArray sql = "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND upper(name) IN (";
    for (int i = 0; i < nombres.size(); ++i) sql += i ? ", ?" : "?";
    sql += ')';
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        for (int i = 0; i < nombres.size(); ++i) {
            const QByteArray n = nombres[i].toUtf8();
            sqlite3_bind_text(st, i + 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) == SQLITE_ROW) {
            t.lectura = Tablas::Leidas;
            t.encontradas = sqlite3_column_int(st, 0);
        }
    }
    if (t.lectura != Tablas::Leidas) {
        t.codigo = sqlite3_extended_errcode(db) & 0xFF;
        if (t.codigo == SQLITE_NOTADB) t.lectura = Tablas::NoEsBase;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return t;
}

namespace {
// The reason of a failure of SQLite on `db`, for the administrator: what
// happened and what to do, in a sentence.
QString MotivoSqlite(sqlite3* db, int esperaSegundos = 0) {
    switch (sqlite3_extended_errcode(db) & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está ocupada por otro usuario y no se liberó en %1 segundos. Vuelva a "
                              "intentarlo cuando termine de grabar.")
            .arg(esperaSegundos);
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno. Libere espacio y vuelva a intentarlo.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para escribir el archivo o su carpeta. Dé permiso de escritura y vuelva "
                              "a intentarlo.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se pudo abrir el archivo. Revise que la carpeta exista y que haya permiso para "
                              "leerla y escribir en ella.");
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo no es una base de datos.");
    case SQLITE_CORRUPT:
        return QStringLiteral("el archivo está dañado. Use otro respaldo.");
    case SQLITE_IOERR:
        return QStringLiteral("el disco no pudo leer o escribir el archivo (error del sistema %1). Revise el disco y "
                              "vuelva a intentarlo.")
            .arg(sqlite3_system_errno(db));
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente. Cierre otros programas y vuelva a intentarlo.");
    default:
        return QStringLiteral("SQLite no pudo completar la copia (%1). Vuelva a intentarlo.")
            .arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

// Copies every page of `desde` into `hacia` in one step (one read
// transaction on the first, one write transaction on the second).
int CopiaPaginas(sqlite3* hacia, sqlite3* desde) {
    sqlite3_backup* b = sqlite3_backup_init(hacia, "main", desde, "main");
    if (!b) return sqlite3_errcode(hacia);
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The same, a stretch of pages at a time: between two stretches the read
// lock on `desde` is let go, and a program waiting to commit (its pending
// lock keeps the next stretch waiting) commits. A commit by another program
// starts the copy again; after a few such starts the rest goes in one step,
// writers waiting for it, so that the copy always ends.
int CopiaPorTramos(sqlite3* hacia, sqlite3* desde) {
    constexpr int kTramo = 1024;  // pages: 4 MB of 4 KB pages
    sqlite3_backup* b = sqlite3_backup_init(hacia, "main", desde, "main");
    if (!b) return sqlite3_errcode(hacia);
    int rc = SQLITE_OK, reinicios = 0, antes = INT_MAX;
    while ((rc = sqlite3_backup_step(b, kTramo)) == SQLITE_OK) {
        const int resta = sqlite3_backup_remaining(b);
        if (resta > antes && ++reinicios >= 3) {
            rc = sqlite3_backup_step(b, -1);
            break;
        }
        antes = resta;
    }
    sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The two kinds of database of this system, told by their tables; and what
// else a file named as one may be.
enum class Clase { Principal, Estadisticas, Otra, NoEsBase, NoSeAbre, Vacia, Danada };

// Whether the file begins as every SQLite database does. Read only where no
// connection of this process has the file open.
bool EmpiezaComoBase(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

const QStringList& TablasPrincipal() {
    // the tables the start-up asks the main database for
    static const QStringList t{QStringLiteral("BRISOMAR"), QStringLiteral("BRISOMARDET"), QStringLiteral("TA_USUARIOS"),
                               QStringLiteral("CONTROL_ACCESO"), QStringLiteral("TA_CONFIGURACION")};
    return t;
}

Clase ClaseDe(const QString& archivo) {
    // SQLite takes an empty file for an empty database
    if (QFileInfo(archivo).size() == 0) return Clase::Vacia;
    const Tablas principal = CuentaTablas(archivo, TablasPrincipal());
    if (principal.lectura == Tablas::NoSeAbre) return Clase::NoSeAbre;
    // a database cut short (a copy that stopped half way) or written over
    if (principal.lectura == Tablas::NoLeidas && principal.codigo == SQLITE_CORRUPT) return Clase::Danada;
    if (principal.lectura == Tablas::NoEsBase) return EmpiezaComoBase(archivo) ? Clase::Danada : Clase::NoEsBase;
    if (principal.lectura != Tablas::Leidas) return Clase::Otra;
    if (principal.encontradas == TablasPrincipal().size()) return Clase::Principal;
    // the statistics database holds its configuration table and no other
    // table of the main one: of those five, that one alone
    if (principal.encontradas != 1) return Clase::Otra;
    const Tablas propia = CuentaTablas(archivo, {QStringLiteral("TA_CONFIGURACION")});
    return propia.encontradas == 1 ? Clase::Estadisticas : Clase::Otra;
}

QString NombreDe(Clase c) {
    switch (c) {
    case Clase::Principal: return QStringLiteral("la base de datos principal");
    case Clase::Estadisticas: return QStringLiteral("la base de estadísticas (RB_MOLVENTIPRAC.db)");
    case Clase::NoEsBase: return QStringLiteral("un archivo que no es una base de datos");
    case Clase::NoSeAbre: return QStringLiteral("un archivo que no se puede abrir");
    case Clase::Vacia: return QStringLiteral("un archivo vacío");
    case Clase::Danada: return QStringLiteral("una base de datos dañada o incompleta");
    case Clase::Otra: break;
    }
    return QStringLiteral("una base de datos que no es de este sistema");
}

// The work files SQLite keeps beside a database.
const char* const kAnexos[] = {"-wal", "-shm", "-journal"};

// How recent a database file is: its change counter, which every save
// raises in the rollback journal (in WAL mode the file's own header need
// not show it: then it is not read), and the last time the file or its log
// was written.
struct Antiguedad {
    bool conContador = false;
    unsigned contador = 0;
    timespec modificado{};
};

bool Posterior(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

Antiguedad AntiguedadDe(const QString& archivo, int esperaSegundos) {
    Antiguedad a;
    for (const char* sufijo : {"", "-wal"}) {
        struct stat st {};
        if (::stat(QFile::encodeName(archivo + QLatin1String(sufijo)).constData(), &st) == 0 &&
            Posterior(st.st_mtim, a.modificado))
            a.modificado = st.st_mtim;
    }
    // The header is read through SQLite's own file, holding its read lock
    // (never halfway through another program's commit).
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, qBound(1, esperaSegundos, 60) * 1000);
        sqlite3_file* f = nullptr;
        unsigned char c[10] = {};  // bytes 18 to 27: the versions (2 in WAL mode), ..., the counter
        if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods &&
            f->pMethods->xRead(f, c, sizeof c, 18) == SQLITE_OK && c[0] == 1 && c[1] == 1) {
            a.conContador = true;
            a.contador = (unsigned(c[6]) << 24) | (unsigned(c[7]) << 16) | (unsigned(c[8]) << 8) | unsigned(c[9]);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return a;
}

// Sets the modification time of the closed file `archivo`.
void PoneModificado(const QString& archivo, const timespec& cuando) {
    const timespec tiempos[2] = {{0, UTIME_OMIT}, cuando};
    ::utimensat(AT_FDCWD, QFile::encodeName(archivo).constData(), tiempos, 0);
}

bool MismoArchivo(const QString& a, const QString& b) {
    struct stat x {}, y {};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
}  // namespace

bool Respalda(const QString& archivo, const QString& destino, int esperaSegundos, QString* error) {
    const auto falla = [&](const QString& por) {
        if (error) *error = QStringLiteral("No se pudo respaldar '%1' en '%2': %3").arg(archivo, destino, por);
        return false;
    };
    if (!QFileInfo(archivo).isFile()) return falla(QStringLiteral("el archivo no existe. Revise la ruta de la base de datos."));
    if (QFileInfo(destino).exists()) {
        if (MismoArchivo(archivo, destino))
            return falla(QStringLiteral("el respaldo sería la misma base de datos. Indique primero el archivo del "
                                        "respaldo y después la base de datos, y un respaldo en otro archivo."));
        if (!QFileInfo(destino).isFile())
            return falla(QStringLiteral("el destino no es un archivo. Indique la ruta de un archivo."));
        // read-only by its mode, for root too (whom the system lets write it)
        const QFileDevice::Permissions escritura = QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                                   QFileDevice::WriteOther;
        if (!QFileInfo(destino).isWritable() || !(QFileInfo(destino).permissions() & escritura))
            return falla(QStringLiteral("el archivo del respaldo existe y es de solo lectura. Quite esa protección o "
                                        "indique otro archivo."));
    }
    // The source as it is before the copy: the backup takes its time of
    // modification, the time of the last save it holds at the latest (a
    // later save, meanwhile, makes the backup newer than that time says).
    const Antiguedad fuente = AntiguedadDe(archivo, esperaSegundos);
    // A destination that holds saves the source lacks is never written
    // over: the two names swapped, the live database would be lost under an
    // older backup. One more recent is a database of this system with a
    // higher change counter, or written later than the source. A backup
    // made here has the counter of a new file (about 1) and the source's
    // time, so that writing a backup again onto its name is never refused.
    if (QFileInfo(destino).isFile()) {
        const Clase clase = ClaseDe(destino);
        if (clase == Clase::Principal || clase == Clase::Estadisticas) {
            const Antiguedad previo = AntiguedadDe(destino, esperaSegundos);
            if ((previo.conContador && fuente.conContador && previo.contador > fuente.contador) ||
                Posterior(previo.modificado, fuente.modificado))
                return falla(QStringLiteral("'%1' es más reciente que '%2': tiene grabaciones que '%2' no tiene, y se "
                                            "perderían. El orden es primero el respaldo y después la base de datos "
                                            "(sqlrun --respaldar RESPALDO BASE); para volver a un respaldo, use "
                                            "sqlrun --restaurar RESPALDO BASE.")
                                 .arg(destino, archivo));
        }
    }
    const QString carpeta = QFileInfo(destino).absolutePath();
    if (!QFileInfo(carpeta).isDir())
        return falla(QStringLiteral("la carpeta '%1' no existe. Créela o indique otra.").arg(carpeta));
    if (::access(QFile::encodeName(carpeta).constData(), W_OK) != 0)
        return falla(QStringLiteral("no hay permiso para escribir en la carpeta '%1'. Dé permiso de escritura o "
                                    "indique otra carpeta.").arg(carpeta));
    const QString parcial = destino + QStringLiteral(".parcial");
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) QFile::remove(parcial + QLatin1String(sufijo));
    sqlite3* desde = nullptr;
    sqlite3* hacia = nullptr;
    const auto cierra = [&] {
        sqlite3_close(desde);
        sqlite3_close(hacia);
    };
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &desde, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString por = MotivoSqlite(desde);
        cierra();
        return falla(por);
    }
    // the copy reads once a save in progress has committed
    sqlite3_busy_timeout(desde, esperaSegundos <= 0 ? INT_MAX : qMin(esperaSegundos, INT_MAX / 1000) * 1000);
    if (sqlite3_open_v2(parcial.toUtf8().constData(), &hacia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const QString por = MotivoSqlite(hacia);
        cierra();
        return falla(por);
    }
    int rc = CopiaPorTramos(hacia, desde);
    QString por = rc == SQLITE_OK ? QString()
                                  : rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? MotivoSqlite(desde, esperaSegundos)
                                                                             : MotivoSqlite(hacia);
    // the copy is one file: its header no longer says it keeps a log beside it
    if (rc == SQLITE_OK && sqlite3_exec(hacia, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        rc = SQLITE_ERROR;
        por = MotivoSqlite(hacia);
    }
    cierra();
    if (rc != SQLITE_OK) {
        QFile::remove(parcial);
        return falla(por);
    }
    // Work files left beside the destination by an older database of that
    // name would be read as this file's: they go before the copy takes the name.
    for (const char* sufijo : kAnexos) {
        const QString anexo = destino + QLatin1String(sufijo);
        if (QFileInfo::exists(anexo) && !QFile::remove(anexo)) {
            QFile::remove(parcial);
            return falla(QStringLiteral("junto al destino está '%1', que no se pudo borrar. Bórrelo o indique otro "
                                        "archivo.").arg(anexo));
        }
    }
    if (fuente.modificado.tv_sec != 0) PoneModificado(parcial, fuente.modificado);
    if (std::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(destino).constData()) != 0) {
        QFile::remove(parcial);
        return falla(QStringLiteral("no se pudo escribir el archivo del respaldo. Revise el permiso de la carpeta."));
    }
    return true;
}

bool Restaura(const QString& respaldo, const QString& archivo, int esperaSegundos, QString* error) {
    const auto falla = [&](const QString& por) {
        if (error) *error = QStringLiteral("No se restauró '%1' en '%2': %3").arg(respaldo, archivo, por);
        return false;
    };
    if (!QFileInfo(archivo).isFile())
        return falla(QStringLiteral("la base de datos no existe. Indique primero el respaldo y después la base de datos."));
    if (!QFileInfo(respaldo).isFile())
        return falla(QStringLiteral("el respaldo no existe. Indique primero el respaldo y después la base de datos."));
    if (MismoArchivo(respaldo, archivo))
        return falla(QStringLiteral("el respaldo es la misma base de datos. Indique otro archivo de respaldo."));
    // A journal that a program killed in its save left beside the file is
    // played back first, as the next program to open the file does (the
    // look at its tables, read-only, cannot): the file is then told for
    // what it is.
    if (QFileInfo::exists(archivo + QStringLiteral("-journal"))) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, esperaSegundos <= 0 ? INT_MAX : qMin(esperaSegundos, INT_MAX / 1000) * 1000);
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    // A backup goes only over a database of its own kind: the main one, or
    // the statistics database.
    const Clase destino = ClaseDe(archivo), origen = ClaseDe(respaldo);
    if (destino != Clase::Principal && destino != Clase::Estadisticas)
        return falla(QStringLiteral("el archivo a restaurar es %1, no una base de este sistema. Indique primero el "
                                    "respaldo y después la base de datos.").arg(NombreDe(destino)));
    if (origen == Clase::Vacia)
        return falla(QStringLiteral("el respaldo está vacío: no tiene ningún dato. Use otro respaldo."));
    if (origen == Clase::Danada)
        return falla(QStringLiteral("el respaldo está dañado o incompleto (una copia que no terminó, o un archivo "
                                    "escrito encima). Use otro respaldo."));
    if (origen != destino)
        return falla(QStringLiteral("el respaldo es %1 y el archivo a restaurar es %2: solo se restaura un respaldo "
                                    "de la misma base. Indique el respaldo que corresponde.")
                         .arg(NombreDe(origen), NombreDe(destino)));
    sqlite3* desde = nullptr;
    sqlite3* hacia = nullptr;
    const auto cierra = [&] {
        sqlite3_close(desde);
        sqlite3_close(hacia);
    };
    // the backup is read only, and must be sound
    QString sano;
    if (sqlite3_open_v2(respaldo.toUtf8().constData(), &desde, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        RegistraFuncionesTSQL(desde);  // the indexes' collation, for the check
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(desde, "SELECT group_concat(quick_check) FROM pragma_quick_check", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            sano = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    if (sano != QLatin1String("ok")) {
        cierra();
        return falla(QStringLiteral("el respaldo está dañado. Use otro respaldo."));
    }
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &hacia, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString por = MotivoSqlite(hacia);
        cierra();
        return falla(por);
    }
    sqlite3_busy_timeout(hacia, esperaSegundos <= 0 ? INT_MAX : qMin(esperaSegundos, INT_MAX / 1000) * 1000);
    // in the journal mode every program runs the file in (a file left in WAL
    // mode is switched, as a program's connection switches it)
    sqlite3_exec(hacia, ConexionSQLite::kModoDiario, nullptr, nullptr, nullptr);
    if (CopiaPaginas(hacia, desde) != SQLITE_OK) {
        const QString por = MotivoSqlite(hacia, esperaSegundos);
        cierra();
        return falla(por);
    }
    cierra();
    return true;
}
}  // namespace BaseEmbebida

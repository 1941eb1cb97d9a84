#include "BaseEmbebida.h"
#include "ConexionSQLite.h"
#include "MarcaRespaldo.h"
#include "NombresDeArchivo.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <cerrno>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sqlite3.h>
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
    // A write past the process's file-size limit (ulimit -f) would kill the
    // program by SIGXFSZ, with nothing said; ignored, the write fails with
    // its own error (EFBIG), the transaction is rolled back as for a full
    // disk, and the program names the limit as the cause.
    std::signal(SIGXFSZ, SIG_IGN);
}


namespace BaseEmbebida {
const char* EsquemaSQL() { return Texto(kvEsquemaSQL); }
const char* DatosDemoSQL() { return Texto(kvDatosDemoSQL); }
const char* EstadisticasSQL() { return Texto(kvEstadisticasSQL); }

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
    static const struct {
        const char *viejo, *nuevo;
    } reemplazados[] = {{"IX_BRISOMAR_ABIERTAS", "IX_BRISOMAR_PENDIENTES"},
                        {"IX_BRISOMARDET_ESTADO", "IX_BRISOMARDET_PENDIENTES"},
                        {"IX_BRISOMARDET_ARTICULO", "IX_BRISOMARDET_RESERVA"},
                        {"IX_BRISOMARDET_ESTADO_ARTICULO", "IX_BRISOMARDET_RESERVA"},
                        {"IX_BRISOMARDET", "IX_BRISOMARDET_SOLICITUD"}};
    bool falta = false;
    for (const Indice& i : indices) falta = falta || (!existentes.contains(i.nombre) && tablas.contains(i.tabla));
    for (const auto& r : reemplazados) falta = falta || existentes.contains(QLatin1String(r.viejo));
    if (!falta) return;
    // One transaction: the upkeep is no change of the data, so a backup's
    // mark keeps counting through it (its counter recorded anew).
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    const std::optional<unsigned> marca = MarcaRespaldo::Vigente(db);
    for (const Indice& i : indices)
        if (!existentes.contains(i.nombre) && tablas.contains(i.tabla))
            sqlite3_exec(db, i.sql.constData(), nullptr, nullptr, nullptr);
    // Indexes of ours that a wider or better ordered one replaced: each goes
    // once its replacement is there, so that saves do not keep both up to date.
    for (const auto& r : reemplazados) {
        if (!existentes.contains(QLatin1String(r.viejo))) continue;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND upper(name) = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, r.nuevo, -1, SQLITE_STATIC);
        const bool hayNuevo = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (hayNuevo) sqlite3_exec(db, (QByteArray("DROP INDEX IF EXISTS ") + r.viejo).constData(), nullptr, nullptr, nullptr);
    }
    if ((marca && MarcaRespaldo::Registra(db, *marca) != SQLITE_OK) ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

const QStringList& TablasPrincipal() {
    static const QStringList t{QStringLiteral("BRISOMAR"), QStringLiteral("BRISOMARDET"), QStringLiteral("TA_USUARIOS"),
                               QStringLiteral("CONTROL_ACCESO"), QStringLiteral("TA_CONFIGURACION")};
    return t;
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
// Creates the database `archivo` from the texts, and only creates it: the
// name must be free, with no work file of SQLite's beside it, and the file
// is made by this run, exclusively (O_CREAT | O_EXCL), so two runs never
// both create it and nothing that exists is ever replaced or removed. On a
// failure the file this run made, and the journal SQLite kept beside it,
// are removed; nothing else.
bool CreaDesde(const QString& archivo, const QList<const char*>& textos, QString* error) {
    const auto falla = [&](const QString& por) {
        if (error) *error = QStringLiteral("No se creó la base de datos '%1': %2").arg(archivo, por);
        return false;
    };
    const QString carpeta = QFileInfo(archivo).path();
    if (const QString ocupado = Archivo::NombreOcupado(archivo); !ocupado.isEmpty()) return falla(ocupado);
    const int fd = ::open(QFile::encodeName(archivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return falla(QStringLiteral("ya existe un archivo con ese nombre: no se reemplaza; indique un nombre nuevo."));
        return falla(Archivo::MotivoSistema(errno, carpeta, QStringLiteral("crear el archivo")));
    }
    // closed before SQLite opens the file: no lock of SQLite's to drop
    ::close(fd);
    const auto quita = [&] {
        for (const char* sufijo : {"", "-journal"}) QFile::remove(archivo + QLatin1String(sufijo));
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString por = Archivo::MotivoSqlite(rc, db, 0, QStringLiteral("crear la base de datos"));
        sqlite3_close(db);
        quita();
        return falla(por);
    }
    RegistraFuncionesTSQL(db);
    rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const char* t : textos) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_exec(db, t, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    QString por;
    if (rc != SQLITE_OK) {
        // SQLite's own text stays out: the built-in texts are sound, so a
        // failure is the disk's or the system's
        por = Archivo::MotivoSqlite(rc, db, 0, QStringLiteral("crear la base de datos"));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        quita();
        return falla(por);
    }
    return true;
}
}  // namespace

bool Crea(const QString& archivo, bool demo, QString* error) {
    QList<const char*> textos{EsquemaSQL()};
    if (demo) textos << DatosDemoSQL();
    return CreaDesde(archivo, textos, error);
}

bool CreaEstadisticas(const QString& archivo, QString* error) {
    return CreaDesde(archivo, {EstadisticasSQL()}, error);
}

}  // namespace BaseEmbebida

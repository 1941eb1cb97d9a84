#include "PaginasBase.h"
#include "ConexionSQLite.h"
#include "NombresDeArchivo.h"
#include <QCryptographicHash>
#include <memory>
#include <optional>
#include <utility>

namespace BaseEmbebida {

namespace {
// The pages of a connection's main database as SQLite reads them, inside a
// read transaction the caller holds (SQLite's lock held, a journal left by a
// save that did not end already played back). In the rollback journal, the
// main file holds them: read through SQLite's own file object (its xRead, on
// the descriptor SQLite holds). In WAL mode, a page's last committed frame
// in the -wal stands for it: all of them are had through SQLite's own pager
// (sqlite3_serialize, a copy in memory).
struct Paginas {
    sqlite3_file* f = nullptr;
    std::shared_ptr<unsigned char> copia;  // WAL mode: every page, in order
    int tamano = 0;
    long long cuantas = 0;
    bool Lee(long long i, QByteArray& pagina) const {
        if (copia) {
            pagina = QByteArray(reinterpret_cast<const char*>(copia.get()) + i * tamano, tamano);
            return true;
        }
        pagina.resize(tamano);
        return f->pMethods->xRead(f, pagina.data(), tamano, i * tamano) == SQLITE_OK;
    }
};

std::optional<Paginas> PaginasDe(sqlite3* db) {
    Paginas p;
    sqlite3_stmt* st = nullptr;
    const bool leidas = sqlite3_prepare_v2(db, "SELECT s.page_size, c.page_count FROM pragma_page_size AS s, "
                                               "pragma_page_count AS c", -1, &st, nullptr) == SQLITE_OK &&
                        sqlite3_step(st) == SQLITE_ROW;
    if (leidas) {
        p.tamano = sqlite3_column_int(st, 0);
        p.cuantas = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    if (!leidas || p.tamano <= 0) return std::nullopt;
    if (EnWal(db)) {
        sqlite3_int64 bytes = 0;
        unsigned char* copia = sqlite3_serialize(db, "main", &bytes, 0);
        if (!copia) return std::nullopt;
        p.copia.reset(copia, sqlite3_free);
        p.cuantas = bytes / p.tamano;
        return p;
    }
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &p.f) != SQLITE_OK || !p.f || !p.f->pMethods)
        return std::nullopt;
    return p;
}

// The bytes of the first page that SQLite itself sets when a copy is
// written into a file, whatever the copy holds: the file's change counter
// (24 to 27), the schema cookie the online backup raises (40 to 43), and the
// counter and SQLite's version the counter is valid for (92 to 99).
void SinContadores(QByteArray& primera) {
    for (const auto& [desde, hasta] : {std::pair{24, 28}, std::pair{40, 44}, std::pair{92, 100}})
        for (int i = desde; i < hasta && i < primera.size(); ++i) primera[i] = 0;
}

}  // namespace

bool EnWal(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    const bool wal = sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &st, nullptr) == SQLITE_OK &&
                     sqlite3_step(st) == SQLITE_ROW &&
                     qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    return wal;
}

Modo AlDiario(sqlite3* db, int esperaSegundos) {
    Modo m;
    // a first read: a header that says WAL puts the connection in WAL mode
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m.por = Archivo::MotivoSqlite(sqlite3_extended_errcode(db), db, esperaSegundos,
                                      QStringLiteral("leer la base de datos"));
        return m;
    }
    m.wal = EnWal(db);
    // the connection's mode and the header on disk both say the journal
    const auto enElDiario = [db] {
        return !EnWal(db) && EnLectura(db, [&] {
            sqlite3_file* f = nullptr;
            unsigned char v[2] = {};
            return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods &&
                   f->pMethods->xRead(f, v, 2, 18) == SQLITE_OK && v[0] == 1 && v[1] == 1;
        });
    };
    if (sqlite3_exec(db, ConexionSQLite::kModoDiario, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int rc = sqlite3_extended_errcode(db);
        // another program has the file open in WAL mode: it cannot be
        // switched while it does, however long one waits, and SQLite runs it
        // soundly as it is (as every program of this system opens it)
        m.ajena = ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) && EnWal(db);
        if (m.ajena) return m;
        // The switch may fail after it took place: its last step, the
        // removal of the journal of the header's change, finds none when
        // another program removed it, and the change is in the file all the
        // same. Read again, the file says which.
        const QString por =
            Archivo::MotivoSqlite(rc, db, esperaSegundos, QStringLiteral("pasar la base de datos al diario (-journal)"));
        if (!(sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK &&
              enElDiario()))
            m.por = por;
        return m;
    }
    if (!enElDiario())
        m.por = QStringLiteral("SQLite no la dejó en el diario (-journal) aunque no dio ningún error. Vuelva a "
                               "intentarlo.");
    return m;
}

QString PaginasQueNoCaben(sqlite3* db, sqlite3* respaldo) {
    const auto tamano = [](sqlite3* c) {
        sqlite3_stmt* st = nullptr;
        const int n = sqlite3_prepare_v2(c, "PRAGMA main.page_size", -1, &st, nullptr) == SQLITE_OK &&
                              sqlite3_step(st) == SQLITE_ROW
                          ? sqlite3_column_int(st, 0)
                          : 0;
        sqlite3_finalize(st);
        return n;
    };
    const int suyo = tamano(db), delRespaldo = tamano(respaldo);
    if (suyo == delRespaldo || suyo == 0 || delRespaldo == 0) return {};
    return QStringLiteral("el respaldo tiene páginas de %1 bytes y la base de datos de %2, y otro programa la tiene "
                          "abierta en modo WAL: SQLite no cambia el tamaño de página de una base en modo WAL. No se "
                          "restauró nada: su contenido quedó como estaba. Cierre el programa que la tiene abierta (todo "
                          "programa que use la base) y vuelva a restaurar: con la base sola, la restauración la pasa al "
                          "diario (-journal), donde la copia le da el tamaño de página del respaldo. Su registro (-wal) "
                          "es parte de ella: no lo borre ni lo mueva.")
        .arg(delRespaldo)
        .arg(suyo);
}

QByteArray ResumenDe(sqlite3* db) {
    return EnLectura(db, [&] {
        const auto p = PaginasDe(db);
        if (!p) return QByteArray();
        QCryptographicHash h(QCryptographicHash::Sha256);
        QByteArray pagina;
        for (long long i = 0; i < p->cuantas; ++i) {
            if (!p->Lee(i, pagina)) return QByteArray();
            h.addData(pagina);
        }
        return h.result();
    });
}

bool TieneElContenidoDe(sqlite3* db, sqlite3* respaldo) {
    const auto p = PaginasDe(db);
    if (!p) return false;
    return EnLectura(respaldo, [&] {
        const auto r = PaginasDe(respaldo);
        if (!r || r->tamano != p->tamano || r->cuantas != p->cuantas) return false;
        QByteArray a, b;
        for (long long i = 0; i < p->cuantas; ++i) {
            if (!p->Lee(i, a) || !r->Lee(i, b)) return false;
            if (i == 0) {
                SinContadores(a);
                SinContadores(b);
            }
            if (a != b) return false;
        }
        return true;
    });
}

}  // namespace BaseEmbebida

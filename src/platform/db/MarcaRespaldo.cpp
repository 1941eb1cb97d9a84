#include "MarcaRespaldo.h"
#include <QByteArray>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace MarcaRespaldo {

namespace {

// The header's bytes 18 to 27, read through SQLite's own file (inside a
// transaction, SQLite's lock held): the file format's write and read
// versions (1 in the rollback journal, 2 in WAL) and the change counter.
struct Cabecera {
    bool leida = false;
    bool diario = false;  // the rollback journal
    unsigned contador = 0;
};

Cabecera LeeCabecera(sqlite3* db) {
    Cabecera c;
    sqlite3_file* f = nullptr;
    unsigned char b[10] = {};
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->xRead(f, b, sizeof b, 18) != SQLITE_OK)
        return c;
    c.leida = true;
    c.diario = b[0] == 1 && b[1] == 1;
    c.contador = (unsigned(b[6]) << 24) | (unsigned(b[7]) << 16) | (unsigned(b[8]) << 8) | unsigned(b[9]);
    return c;
}

// application_id and user_version of the main database; false when SQLite
// could not read them.
bool LeeCampos(sqlite3* db, int* id, int* version) {
    sqlite3_stmt* st = nullptr;
    const bool leidos =
        sqlite3_prepare_v2(db, "SELECT a.application_id, v.user_version FROM pragma_application_id AS a, "
                               "pragma_user_version AS v", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW;
    if (leidos) {
        *id = sqlite3_column_int(st, 0);
        *version = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    return leidos;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Ends the transaction begun here: COMMIT when rc is SQLITE_OK (its own
// failure then answered, the transaction rolled back), ROLLBACK otherwise.
int Termina(sqlite3* db, int rc) {
    if (rc == SQLITE_OK) {
        rc = Exec(db, "COMMIT");
        if (rc == SQLITE_OK) return rc;
        rc = sqlite3_extended_errcode(db);
    }
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return rc;
}

// The file's change counter when it is still the one the mark (`id`,
// `version`) recorded, in a file in the rollback journal: the mark holds.
std::optional<unsigned> ContadorDeMarca(sqlite3* db, int id, int version) {
    const Cabecera c = LeeCabecera(db);
    if (!c.leida || !c.diario) return std::nullopt;
    const bool anterior = id == kPrincipal || id == kEstadisticas;
    // the whole counter against what the mark recorded: of a mark of the
    // builds before, its low half (the counter they recorded, below 2^16)
    const bool vale = c.contador == (anterior ? unsigned(version) & 0xFFFF : unsigned(version));
    return vale ? std::optional<unsigned>(c.contador) : std::nullopt;
}

// A backup's own id, drawn afresh for every backup (never 0).
unsigned IdNuevo() { return QRandomGenerator::system()->bounded(1u, 0x10000u); }

// Writes the mark of a backup of `clase` with its `id` at the counter the
// commit to come gives the file (raised by one, once per transaction).
int Graba(sqlite3* db, Clase clase, unsigned id, unsigned contador) {
    const unsigned etiqueta = clase == Clase::Principal ? kEtiquetaPrincipal : kEtiquetaEstadisticas;
    const QByteArray sql = "PRAGMA main.application_id = " + QByteArray::number(int((etiqueta << 16) | id)) +
                           "; PRAGMA main.user_version = " + QByteArray::number(int(contador + 1));
    return Exec(db, sql.constData()) == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db);
}

}  // namespace

Estado Lee(sqlite3* db) {
    Estado e;
    const bool propia = sqlite3_get_autocommit(db) != 0;
    if (propia && Exec(db, "BEGIN") != SQLITE_OK) {
        e.codigo = sqlite3_extended_errcode(db);
        return e;
    }
    int id = 0, version = 0;
    if (LeeCampos(db, &id, &version)) {
        e.leida = true;
        e.clase = ClaseDe(id);
        if (e.clase != Clase::Ninguna) e.vigente = ContadorDeMarca(db, id, version).has_value();
    } else {
        e.codigo = sqlite3_extended_errcode(db);
    }
    if (propia && !sqlite3_get_autocommit(db)) Exec(db, "COMMIT");
    return e;
}

std::optional<unsigned> Vigente(sqlite3* db) {
    int id = 0, version = 0;
    if (!LeeCampos(db, &id, &version) || !EsMarca(id)) return std::nullopt;
    return ContadorDeMarca(db, id, version);
}

int Registra(sqlite3* db, unsigned contador) {
    // the backup's own id stays: the file is still that backup (a mark of
    // the build before carried it in user_version's high half; one of the
    // build before that, none: it gets one now)
    int id = 0, version = 0;
    if (!LeeCampos(db, &id, &version)) return sqlite3_extended_errcode(db);
    const bool anterior = id == kPrincipal || id == kEstadisticas;
    unsigned propio = anterior ? unsigned(version) >> 16 : unsigned(id) & 0xFFFF;
    if (propio == 0) propio = IdNuevo();
    return Graba(db, ClaseDe(id), propio, contador);
}

int Pon(sqlite3* db, Clase clase) {
    if (clase == Clase::Ninguna) return SQLITE_MISUSE;
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    const Cabecera c = LeeCabecera(db);
    if (!c.leida || !c.diario) return Termina(db, SQLITE_ERROR);
    rc = Termina(db, Graba(db, clase, IdNuevo(), c.contador));
    if (rc != SQLITE_OK) return rc;
    const Estado e = Lee(db);
    return e.leida && e.vigente && e.clase == clase ? SQLITE_OK : SQLITE_ERROR;
}

int Renueva(sqlite3* db, unsigned versionTrasCopia) {
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    // BEGIN IMMEDIATE has read the file's header: another program's commit
    // since the restore has moved the data version
    if (VersionDeDatos(db) != versionTrasCopia) return Termina(db, SQLITE_OK);
    int id = 0, version = 0;
    if (!LeeCampos(db, &id, &version)) return Termina(db, sqlite3_extended_errcode(db));
    if (!EsMarca(id)) return Termina(db, SQLITE_OK);
    const Cabecera c = LeeCabecera(db);
    if (!c.leida || !c.diario) return Termina(db, SQLITE_OK);
    return Termina(db, Registra(db, c.contador));
}

unsigned VersionDeDatos(sqlite3* db) {
    unsigned v = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

}  // namespace MarcaRespaldo

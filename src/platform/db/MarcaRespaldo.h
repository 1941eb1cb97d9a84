#pragma once
// The mark a backup carries in its own file, so that the file itself says
// whether it is a backup (and of which database) and not a database in use.
//
// It lives in two fields of the SQLite header that this system uses for
// nothing else, both written and read only through SQLite (PRAGMA
// application_id / user_version: transactional, carried by a plain copy and
// by SQLite's online backup):
//   - application_id: kPrincipal or kEstadisticas, the kind of database the
//     backup is of; 0 (or any other value) when the file is no backup;
//   - user_version: the backup's own id in its high 16 bits, drawn at
//     random when the backup is made (two backups of one database, made one
//     after the other, carry different ids, and so different first pages),
//     and in its low 16 bits the file's own change counter (the header's
//     bytes 24 to 27, which every commit raises under the rollback journal)
//     as the marking transaction left it, modulo 2^16.
// A file counts as a backup while both hold: its mark is one of the two
// values, and its change counter is still the one the mark recorded, in the
// rollback journal. Every program of this system clears the mark in the
// same transaction as its first change of the data (ConexionSQLite); a tool
// that writes without clearing it (the sqlite3 shell, an older build) moves
// the counter away from the recorded one, and a tool that switched the file
// to WAL moved it when it switched: either way the file no longer counts as
// a backup. This compares a file with itself, never two files.
//
// The counter is read through SQLite's own file object (its xRead), holding
// SQLite's lock, where the header on disk is what SQLite itself reads: a
// file in WAL (whose header on disk lags) is never taken for a backup.
#include <optional>

struct sqlite3;

namespace MarcaRespaldo {

enum class Clase { Ninguna, Principal, Estadisticas };

// "KVRP" and "KVRE"
inline constexpr int kPrincipal = 0x4B565250;
inline constexpr int kEstadisticas = 0x4B565245;

inline bool EsMarca(int applicationId) { return applicationId == kPrincipal || applicationId == kEstadisticas; }

// The two halves of a mark's user_version.
inline constexpr unsigned kContador = 0xFFFF;
inline unsigned IdDe(int userVersion) { return unsigned(userVersion) >> 16; }

struct Estado {
    bool leida = false;            // false: SQLite could not read the file
    int codigo = 0;                // then SQLite's extended result code
    Clase clase = Clase::Ninguna;  // what the mark says, valid or not
    bool vigente = false;          // the counter is the one recorded, in the rollback journal
};

// Reads the mark of db's main database. Inside a transaction the caller
// holds, or in a read transaction of its own.
Estado Lee(sqlite3* db);
// Marks db's main database (no transaction open on db, the rollback
// journal) as a backup of `clase`, in one write transaction, and checks the
// mark then counts. SQLite's result code (SQLITE_OK when done; SQLITE_ERROR
// when the mark does not count afterwards).
int Pon(sqlite3* db, Clase clase);
// After a restore by SQLite's online backup into db (committed, no
// transaction open) from a backup that counted as one: the restored file's
// counter is the target's, not the one the backup recorded. The caller
// knows the file holds the backup's content when its data version was
// `versionTrasCopia` (the restore ended then, or a failed restore's file
// was compared then, page by page, with the backup). When that version is
// unmoved once the write lock is held (no program wrote since) and the file
// carries a mark, the mark records the counter anew. SQLite's result code.
int Renueva(sqlite3* db, unsigned versionTrasCopia);
// Inside a write transaction holding the write lock, before its first
// change: the counter the file has now, when it counts as a backup (its
// mark valid). A change that is no change of the data (the index upkeep at
// open) keeps the mark counting by Registra(db, that counter) before its
// commit.
std::optional<unsigned> Vigente(sqlite3* db);
int Registra(sqlite3* db, unsigned contador);
// SQLite's data version of db's main database (no system call).
unsigned VersionDeDatos(sqlite3* db);

}  // namespace MarcaRespaldo

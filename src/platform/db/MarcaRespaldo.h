#pragma once
// The mark a backup carries in its own file, so that the file itself says
// whether it is a backup (and of which database) and not a database in use.
//
// It lives in two fields of the SQLite header that this system uses for
// nothing else, both written and read only through SQLite (PRAGMA
// application_id / user_version: transactional, carried by a plain copy and
// by SQLite's online backup, and changed by no commit but one that sets
// them):
//   - application_id: in its high 16 bits the kind of database the backup is
//     of (kEtiquetaPrincipal or kEtiquetaEstadisticas), in its low 16 bits
//     the backup's own id, drawn at random when the backup is made (never
//     0): two backups of one database, made one after the other, carry
//     different ids, and so different first pages. Any other value: no
//     backup;
//   - user_version: the file's whole change counter (the header's bytes 24
//     to 27, which every commit raises by one under the rollback journal) as
//     the marking transaction left it.
// A file counts as a backup while its counter is still the one recorded, in
// the rollback journal: a commit of any program moves it, and only 2^32
// commits (the counter's wrap) could bring it back. Every program of this
// system clears the mark in the same transaction as its first change of
// the data (ConexionSQLite); a tool that writes without clearing it (the
// sqlite3 shell, an older build) moves the counter away from the recorded
// one, and a tool that switched the file to WAL moved it when it switched:
// either way the file no longer counts as a backup. This compares a file
// with itself, never two files.
//
// The marks of the two builds before this one (application_id kPrincipal or
// kEstadisticas; user_version the whole counter, or a random id in its high
// 16 bits and the counter modulo 2^16 in its low 16 bits) still count while
// the whole counter equals user_version's low 16 bits (and so is below
// 2^16): every backup those builds wrote was a new file, marked at a counter
// of a few commits, and a counter that passed 2^16 never comes back below it
// short of the wrap. (A restored file those builds marked anew at a counter above
// 2^16 no longer counts: it is a database in use for every command.) A
// change that is no change of the data (Registra) writes such a mark anew
// in this build's form, keeping its id.
//
// The counter is read through SQLite's own file object (its xRead), holding
// SQLite's lock, where the header on disk is what SQLite itself reads: a
// file in WAL (whose header on disk lags) is never taken for a backup.
#include <optional>

struct sqlite3;

namespace MarcaRespaldo {

enum class Clase { Ninguna, Principal, Estadisticas };

// This build's marks: "KP" or "KE" in application_id's high half.
inline constexpr unsigned kEtiquetaPrincipal = 0x4B50;
inline constexpr unsigned kEtiquetaEstadisticas = 0x4B45;
// The two builds before: "KVRP" and "KVRE", the whole application_id.
inline constexpr int kPrincipal = 0x4B565250;
inline constexpr int kEstadisticas = 0x4B565245;

// The kind a mark's application_id says, of this build or of the two before.
inline Clase ClaseDe(int applicationId) {
    const unsigned v = unsigned(applicationId), etiqueta = v >> 16, id = v & 0xFFFF;
    if (applicationId == kPrincipal || (etiqueta == kEtiquetaPrincipal && id != 0)) return Clase::Principal;
    if (applicationId == kEstadisticas || (etiqueta == kEtiquetaEstadisticas && id != 0)) return Clase::Estadisticas;
    return Clase::Ninguna;
}
inline bool EsMarca(int applicationId) { return ClaseDe(applicationId) != Clase::Ninguna; }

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

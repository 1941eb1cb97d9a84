#pragma once
// A database's content as SQLite reads it, page by page, for the restore's
// verdict (RespaldoBase.cpp): a digest of every page, the comparison with a
// backup's, and the switch to the rollback journal every program of this
// system runs a file in, checked.
#include <QByteArray>
#include <QString>
#include <climits>
#include <QtGlobal>
#include <sqlite3.h>

namespace BaseEmbebida {

// A wait of esperaSegundos in milliseconds, as SQLite takes it (0 or less:
// no limit).
inline int Milisegundos(int esperaSegundos) {
    return esperaSegundos <= 0 ? INT_MAX : qMin(esperaSegundos, INT_MAX / 1000) * 1000;
}

// Runs `f` inside a read transaction of db's (its own, ended here, when the
// caller holds none), its lock taken.
template <class F> auto EnLectura(sqlite3* db, F&& f) {
    const bool propia = sqlite3_get_autocommit(db) != 0;
    if (propia) sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    auto r = f();
    if (propia && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return r;
}

// Whether db's main database runs in WAL mode, its content then the main
// file with its -wal (after a read of db's, which has read the header).
bool EnWal(sqlite3* db);
// A digest of every page of db's main database as SQLite reads it, the
// first one whole: two equal digests are one content, header included.
// Empty when SQLite could not read the file.
QByteArray ResumenDe(sqlite3* db);
// Whether db's main database holds the backup's content, page by page, the
// first page apart from the counters SQLite itself sets when it copies into
// a file. Inside a read transaction of db's; one of the backup's is taken
// here.
bool TieneElContenidoDe(sqlite3* db, sqlite3* respaldo);
// Brings db's main database to the rollback journal every program of this
// system runs it in, as a program's connection does when it opens the file,
// and checks it did: the connection's mode and the header on disk then both
// say so. A file in WAL mode (left so by an older build or another tool, or
// a restored backup whose header says so) has its -wal written into the
// main file by SQLite's checkpoint, which changes no content: until it ends
// whole, the -wal still holds every page it copies, and SQLite reads them
// from there. A file in WAL mode that another program has open cannot be
// switched while it does, however long one waits: it stays as it is, which
// SQLite runs soundly (the first program to open it alone switches it).
struct Modo {
    bool wal = false;    // the connection found the file in WAL mode
    bool ajena = false;  // it stays so: another program has it open
    QString por;         // why it could not be switched, in a sentence; empty when done or ajena
};
Modo AlDiario(sqlite3* db, int esperaSegundos);
// When db's main database stays in WAL mode (another program keeps it open
// so, see AlDiario) and its pages are of another size than the backup's
// (`respaldo`): why the copy cannot go into it, which SQLite refuses as it
// begins to write (a file in WAL mode keeps its page size), with what to
// do, nothing written. Empty when the sizes are one.
QString PaginasQueNoCaben(sqlite3* db, sqlite3* respaldo);

}  // namespace BaseEmbebida

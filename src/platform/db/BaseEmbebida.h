#pragma once
// The schema and demo data compiled into the binaries, and the builder of a
// fresh database file from them.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace BaseEmbebida {
// Sets SQLite up for this process: call first thing in main(), once, before
// SQLite's first use (later calls change nothing).
void IniciaProceso();
const char* EsquemaSQL();   // db/schema.sql
const char* DatosDemoSQL(); // db/demo.sql
const char* EstadisticasSQL(); // db/statistics.sql
// Creates `archivo` afresh (an existing file is replaced) from the schema,
// plus the demo data when demo. False with a message on failure.
bool Crea(const QString& archivo, bool demo, QString* error);
// Creates on an open database of this system the schema's indexes it lacks
// (a file made before they were added), each where its table exists; one
// read of the catalogue when none is missing. A failure (a read-only or
// locked file) leaves the file as it was; the next connection tries again.
void AseguraIndices(sqlite3* db);
// Creates the statistics database `archivo` afresh, with its demo row.
bool CreaEstadisticas(const QString& archivo, QString* error);

// What a look at the tables of an existing file found.
struct Tablas {
    enum Lectura { Leidas, NoSeAbre, NoEsBase, NoLeidas } lectura = NoLeidas;
    int encontradas = 0;  // with Leidas: how many of the names asked are tables of the file
    int codigo = 0;       // otherwise: SQLite's primary result code of the failed look
};
// Counts which of `nombres` (upper case) the file `archivo` holds as tables.
// The file is opened read-only and never changed, and the look does not wait
// for another program's lock: a file held locked at that moment (a program
// starting on it) gives NoLeidas.
Tablas CuentaTablas(const QString& archivo, const QStringList& nombres);

// Copies the database `archivo` into the file `destino` through SQLite's
// online backup, while programs may be writing on it: the copy holds what
// their transactions committed, each whole or not at all; it waits for a save
// in progress up to esperaSegundos. The copy is written into a file this
// run creates, exclusively, beside `destino` ("<name>.parcial-XXXXXX", left
// behind only by a run killed mid-copy), marked as a backup of its kind
// (MarcaRespaldo), checked with PRAGMA integrity_check, and renamed over
// `destino` once sound, as one file: work files (-wal, -shm, -journal) of an
// older file of that name are removed first. No other file is removed or
// written; two runs onto one `destino` each write a copy of their own, and
// the later rename wins. The source must be a database of this system (a
// backup too); `destino` must be absent, empty, or a backup of the same
// kind: a database without the mark (one in use, or an older build's
// backup), a backup of the other kind, a read-only file, a name SQLite gives
// a work file of an existing file (X-journal, X-wal, X-shm), a name longer
// than the folder takes, or anything else is refused, with nothing written.
// False with a message (a Spanish sentence that says what to do) on
// failure.
bool Respalda(const QString& archivo, const QString& destino, int esperaSegundos, QString* error);
// Replaces the content of the database `archivo` with that of the backup
// `respaldo` (it passes PRAGMA integrity_check, and is of the same kind: both
// the main database, or both the statistics database) as one write: it
// waits for the write lock up to esperaSegundos, and every program that has
// the file open reads the backup's content at its next read. Refused: a
// read-only `archivo`, an `archivo` named as SQLite names a work file of an
// existing file, a backup with a journal of its own beside it, and a
// marked `archivo` when `respaldo` is no backup (the names swapped). A
// journal left beside `archivo` is played back only once the backup passed
// every check. The restored file keeps a backup's mark until its first
// change of the data. False with a message when nothing was replaced.
bool Restaura(const QString& respaldo, const QString& archivo, int esperaSegundos, QString* error);
}

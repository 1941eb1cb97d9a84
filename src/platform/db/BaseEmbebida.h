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
// Creates the database `archivo` from the schema, plus the demo data when
// demo; it only creates: a name some file already has (an empty file too,
// which may be another run's file being created), or beside which a
// -journal, -wal or -shm lies, is refused with nothing changed, and the
// file is created exclusively, so two runs cannot both create it. A caller
// that means to replace a file removes it first. False with a message (a
// Spanish sentence with its cause) on failure.
bool Crea(const QString& archivo, bool demo, QString* error);
// Creates on an open database of this system the schema's indexes it lacks
// (a file made before they were added), each where its table exists; one
// read of the catalogue when none is missing. A failure (a read-only or
// locked file) leaves the file as it was; the next connection tries again.
void AseguraIndices(sqlite3* db);
// Creates the statistics database `archivo`, with its demo row; only
// creates, as Crea.
bool CreaEstadisticas(const QString& archivo, QString* error);
// The name as the kernel resolves it: symbolic links followed (a ".." after
// a link goes up from where the link points), a name not there yet through
// its resolved folder, its last component kept, and a link to a file not
// there yet to where it points. Empty when a folder on the way is missing.
QString RutaResuelta(const QString& nombre);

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

// Both commands below resolve each name as the kernel does (RutaResuelta)
// and know every file they read, write, create or remove by what it is:
// the two files named, the copy, and each one's work files (-journal, -wal,
// -shm). When any two of them are one file, by name or by device and inode
// (a backup named as the other file's work file, a link to the other one),
// the command refuses, naming both roles, before anything is read or
// written.
//
// Copies the database `archivo` into the file `destino` through SQLite's
// online backup, while programs may be writing on it: the copy holds what
// their transactions committed, each whole or not at all; it waits for a save
// in progress up to esperaSegundos. The copy is written into a file this
// run creates, exclusively, beside `destino` ("<name>.parcial-XXXXXX", left
// behind only by a run killed mid-copy), marked as a backup of its kind
// (MarcaRespaldo), checked with PRAGMA integrity_check, and renamed over
// `destino` once sound, as one file: work files (-wal, -shm, -journal) of an
// older file of that name, each shown to be none of the other files, are
// removed first. A `destino` that is a symbolic link is written where it
// points (the copy beside that file), and the link stays; the copy takes
// the mode of the backup it replaces, and its owner and group where the
// process may set them. No other file is removed or written; two runs onto
// one `destino` each write a copy of their own, and the later rename wins.
// The source must be a database of this system (a backup too); `destino` must be absent, empty, or a backup of the same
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
// change of the data. A copy that fails after it began to write (a full
// disk) is undone before the call returns (the file's journal played back,
// the file checked with PRAGMA integrity_check), and the message says
// whether the file is as it was. False with a message when nothing was
// replaced.
bool Restaura(const QString& respaldo, const QString& archivo, int esperaSegundos, QString* error);
}

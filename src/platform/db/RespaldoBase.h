#pragma once
// The backup and the restore of a database file (sqlrun --respaldar and
// --restaurar), and the rule by which a command knows each file it touches.
#include <QString>

namespace BaseEmbebida {
// Both commands below resolve each name as the kernel does (RutaResuelta,
// NombresDeArchivo.h) and know every file they read, write, create or remove by what it is:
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
// The source must be a database of this system (a backup too); `destino`
// must be absent, empty, or a backup of the same kind: a database without
// the mark (one in use, or an older build's backup), a backup of the other
// kind, a read-only file, a name SQLite gives a work file of an existing
// file (X-journal, X-wal, X-shm), a name longer than the folder takes, or
// anything else is refused, with nothing written. False with a message (a
// Spanish sentence that says what to do) on failure.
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
// every check. An `archivo` in WAL mode is brought to the rollback journal
// before anything is written, and refused, its content as it was, when it
// cannot be (one that another program keeps open in WAL mode is restored as
// it is); a restored file is left in the rollback journal (unless another
// program keeps it open in WAL mode). The restored file keeps a backup's
// mark until its first change of the data. A copy that fails after it
// began to write (a full disk) is undone before the call returns (the
// file's journal played back). After any failed copy the message names the
// failure that stopped the copy, and says what the file then is, read from
// the file itself as SQLite reads it (a file in WAL mode with its -wal):
// its pages compared with a digest of what it held before the copy and,
// page by page, with the backup's (the first page apart from the counters
// SQLite itself sets), and PRAGMA integrity_check: as it was (nothing written, or
// what was written undone, told by whether the copy wrote any page of it),
// the backup whole (its last step failed: the restore is in place, the
// message says so, and the mark is renewed as after a restore that ended
// well), or neither, and how to get back. False with a message on every
// failure.
bool Restaura(const QString& respaldo, const QString& archivo, int esperaSegundos, QString* error);
}  // namespace BaseEmbebida

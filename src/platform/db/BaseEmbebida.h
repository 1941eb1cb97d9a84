#pragma once
// The schema and demo data compiled into the binaries, and the builder of a
// fresh database file from them. The backup and the restore of a database
// are in RespaldoBase.h.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace BaseEmbebida {
// Sets SQLite up for this process: call first thing in main(), once, before
// SQLite's first use (later calls change nothing). Every program of this
// system calls it: it also ignores SIGXFSZ, so that a write past the
// process's file-size limit fails with an error the program tells as that
// limit, rather than killing it.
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
// The tables a database of this system has (upper case): a file with all
// five is the main database; the statistics database holds, of them,
// TA_CONFIGURACION alone.
const QStringList& TablasPrincipal();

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

}

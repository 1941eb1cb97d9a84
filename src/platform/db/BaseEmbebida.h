#pragma once
// The schema and demo data compiled into the binaries, and the builder of a
// fresh database file from them.
#include <QString>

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
}

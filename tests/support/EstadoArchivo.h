#pragma once
// What a database file holds, read by a connection of its own (not the one a
// test examines): the result of PRAGMA integrity_check, " | ", and the rows of
// `consulta` (one column) joined by "/". "no abre" when the file cannot be
// opened; an error's text in place of the part that failed.
#include "platform/db/ConexionSQLite.h"
#include "platform/db/MarcaRespaldo.h"
#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

inline QString EstadoArchivo(const QString& archivo, const char* consulta) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("no abre");
    }
    RegistraFuncionesTSQL(db);
    QStringList r;
    for (const char* sql : {"PRAGMA integrity_check", consulta}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            r << QString::fromUtf8(sqlite3_errmsg(db));
            continue;
        }
        QStringList filas;
        while (sqlite3_step(st) == SQLITE_ROW) filas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        r << filas.join(QLatin1Char('/'));
    }
    sqlite3_close(db);
    return r.join(QStringLiteral(" | "));
}

// Whether the file counts as a backup of the main database, read through
// SQLite on a read-only connection of its own.
inline bool EsRespaldoPrincipal(const QString& f) {
    sqlite3* db = nullptr;
    bool es = false;
    if (sqlite3_open_v2(f.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const MarcaRespaldo::Estado e = MarcaRespaldo::Lee(db);
        es = e.leida && e.vigente && e.clase == MarcaRespaldo::Clase::Principal;
    }
    sqlite3_close(db);
    return es;
}

// The bytes of a file, read with no connection of this process open on it
// (closing a descriptor would drop SQLite's locks); empty when there is none.
inline QByteArray Contenido(const QString& f) {
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

#pragma once
// What the benchmarks that drive the requisition window share: the window
// started on a database file as the program would start it, and the replay
// of the statements it sent on plain SQLite.
#include "platform/KelvaraSistema.h"
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/ConexionSQLite.h"
#include "requisition/FrmBrisomar.h"
#include "startup/Globales.h"
#include <cstdio>
#include <sqlite3.h>

// Loads the window on the file `base` with the demo user, its temporary and
// program folders in `carpeta`; false (with a message) when it did not connect.
inline bool AbreVentanaDeBanco(FrmBrisomar& w, const QString& base, const QString& carpeta, const char* programa) {
    KelvaraSistema::Valores v;
    v.temporal = carpeta;
    v.programa = carpeta;
    v.ejecutable = QString::fromLatin1(programa);
    v.lineaDeComandos = QStringLiteral("@server=sqlite; @dbname=%1; @usuario=JUAN; @Password=; @ParametroAdicional=; "
                                       "@UsuarioLogeado=JUAN; @Caja=1;")
                            .arg(base);
    KelvaraSistema::Establece(v);
    qputenv("TEMP", carpeta.toLocal8Bit());
    w.Form_Load();
    if (gDatos().Conectado()) return true;
    std::fprintf(stderr, "%s: la ventana no se conectó\n", programa);
    return false;
}

// The T-SQL texts as plain SQLite statements, transactions included.
inline QStringList AdaptaParaSqlite(const QStringList& textos, ConexionSQLite& cn) {
    QStringList l;
    for (const QString& t : textos) {
        const AdaptacionTSQL a = AdaptaTSQL(t, cn.Esquema());
        for (const SentenciaTSQL& s : a.sentencias) {
            switch (s.clase) {
            case SentenciaTSQL::Clase::BeginTran: l << QStringLiteral("BEGIN IMMEDIATE"); break;
            case SentenciaTSQL::Clase::CommitTran: l << QStringLiteral("COMMIT"); break;
            case SentenciaTSQL::Clase::RollbackTran: l << QStringLiteral("ROLLBACK"); break;
            default: l << s.sql;
            }
        }
    }
    return l;
}

// Prepares, steps and finalizes each statement, reading every column of
// every row (counted in `filas`); false (with a message) on the first failure.
inline bool CorreEnSqlite(sqlite3* db, const QStringList& sentencias, long& filas, const char* programa) {
    for (const QString& s : sentencias) {
        const QByteArray b = s.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, b.constData(), b.size(), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n%s\n", programa, sqlite3_errmsg(db), b.constData());
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) filas += sqlite3_column_bytes(st, c) > 0;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s: %s\n%s\n", programa, sqlite3_errmsg(db), b.constData());
            return false;
        }
    }
    return true;
}

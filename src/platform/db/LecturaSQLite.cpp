// The shared read of a user's action on the embedded file.
//
// Under the rollback journal every statement outside a transaction is a
// read transaction of its own, and SQLite pays for each one eight system
// calls (the file's locks taken and let go, a stat of the file, of its
// -journal and -wal, a read of its header): some 11 µs, against well under
// one for a lookup by key. A work-order load sends thousands of them. So the
// reads of one action share one read transaction:
//
//   - it begins at the action's first read outside a transaction, after
//     the guard's look that the path still names the open file (one stat:
//     a file another one was moved over is not read);
//   - it ends before any write or BEGIN TRAN of a connection of the
//     thread (another connection of the same thread to the same file
//     could not write past it), before a
//     box or a dialog waits for the user, and when the action ends; the
//     guard's look after an action runs there;
//   - at a statement, or at a point of long work that yields, that finds
//     it older than a slice (kRebanadaMs) it is let go (and taken again by
//     the next read): another program's save waits for it one slice, plus
//     the longest stretch of the action that neither runs a statement nor
//     yields, and reads from the next slice on what that save, a restore or
//     a copy left in the file.
//
// What an action is and where it ends is AccionDelUsuario's to say: this
// file subscribes to it. The read is shared only inside an action, whose
// end is sure; anywhere else (a tool reading its input outside its scope)
// each statement reads alone. Every wait of the action (a box, a dialog, a
// loop about to block at any level) and its end let the read go; so does
// its long work without statements, at the points that yield
// (AccionDelUsuario::Cede), once the read is older than a slice. A
// stretch of work that neither runs a statement nor yields keeps the read
// until its next statement, its next wait or its end.
#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include "../AccionDelUsuario.h"
#include <QFile>
#include <algorithm>
#include <vector>

using namespace SQLiteInterno;

const char* const ConexionSQLite::kEmpiezaLectura = "BEGIN DEFERRED";
const char* const ConexionSQLite::kTerminaLectura = "END";

namespace {

// The connections of this thread whose shared read is open.
thread_local std::vector<ConexionSQLite*> tAbiertas;

// The owner of the user's action tells the reads when to go, in every
// program, tool and test that links this file.
[[maybe_unused]] const bool kSuscrito = [] {
    AccionDelUsuario::Suscribe([](const AccionDelUsuario::Aviso& a) {
        if (a.momento == AccionDelUsuario::Momento::Cede) ConexionSQLite::CedeLecturas();
        else ConexionSQLite::TerminaLecturas();
    });
    return true;
}();

}  // namespace

void ConexionSQLite::TerminaLecturas() {
    const std::vector<ConexionSQLite*> abiertas = tAbiertas;
    for (ConexionSQLite* c : abiertas) c->TerminaLectura();
}

void ConexionSQLite::CedeLecturas() {
    if (tAbiertas.empty()) return;
    const std::vector<ConexionSQLite*> abiertas = tAbiertas;
    for (ConexionSQLite* c : abiertas)
        if (c->nivelTran_ == 0 && c->desdeLectura_.elapsed() >= kRebanadaMs) c->TerminaLectura();
}

bool ConexionSQLite::AntesDeSentencia(sqlite3_stmt* st) {
    if (nivelTran_ > 0) return true;
    if (sqlite3_stmt_readonly(st)) return AntesDeLeer();
    // every read of this thread, not only this connection's: a write would
    // otherwise wait its whole time-out for a read its own thread holds on
    // another connection to the same file
    TerminaLecturas();
    return true;
}

bool ConexionSQLite::AntesDeLeer() {
    if (lectura_) {
        // SQLite may have ended it itself (an I/O error rolls back)
        if (desdeLectura_.elapsed() < kRebanadaMs && !sqlite3_get_autocommit(db_)) return true;
        TerminaLectura();
    }
    if (!AccionDelUsuario::ComparteLecturas()) return true;
    if (!guardia_.AntesDeLeer()) {
        errores_.Agrega(0, GuardiaArchivo::Mensaje(QFile::decodeName(guardia_.Ruta())));
        return false;
    }
    // deferred: the read lock is taken by the statement about to run
    if (Corre(beginLectura_, kEmpiezaLectura) != SQLITE_OK) return true;
    lectura_ = true;
    desdeLectura_.start();
    tAbiertas.push_back(this);
    return true;
}

void ConexionSQLite::TerminaLectura() {
    if (!lectura_) return;
    lectura_ = false;
    tAbiertas.erase(std::remove(tAbiertas.begin(), tAbiertas.end(), this), tAbiertas.end());
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    // the look after an action, still holding the read lock it may need
    if (nivelTran_ == 0) guardia_.TrasAccion();
    Corre(commitLectura_, kTerminaLectura);
}

int ConexionSQLite::Corre(sqlite3_stmt*& st, const char* texto) {
    if (!st) {
        const int rc = sqlite3_prepare_v3(db_, texto, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

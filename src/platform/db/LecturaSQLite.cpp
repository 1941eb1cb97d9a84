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
//   - it ends before any write or BEGIN TRAN of the connection, before a
//     box or a dialog waits for the user (MsgBox and the dialog host call
//     TerminaLecturas), and when the action ends; the guard's look after an
//     action runs there;
//   - at a statement that finds it older than a slice (kRebanadaMs) it is
//     let go and taken again: another program's save waits one slice at
//     most, and reads from the next slice on what that save, a restore or
//     a copy left in the file.
//
// What an action is: the work of one event the event loop dispatches (a
// click, a key, a timer). The read is shared only when its end is sure: on
// the thread of a running event loop it ends when the loop is about to wait
// for the next event (the dispatcher's aboutToBlock, which a nested loop —
// a modal dialog, a box — also reaches, while a load's processEvents calls
// for its progress banner do not end it); elsewhere only inside
// KelvaraDatos::Accion (the start-up before the window's loop runs, a
// tool's piece of work), whose end ends it. Anywhere else — a tool reading
// its input, a test calling a window's routine directly — each statement
// reads alone, as before. A zero-timer would end it
// at every processEvents call of a load instead; a timer of the slice's
// length could not fire while an action runs.
//
// A stretch of one action that runs no statement (drawing a long grid,
// writing a spreadsheet) keeps the read until its next statement or its
// end: the slice is checked where the connection is called.
#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include "../Respondedor.h"
#include <QAbstractEventDispatcher>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <vector>

using namespace SQLiteInterno;

namespace {

// The connections of this thread whose shared read is open.
thread_local std::vector<ConexionSQLite*> tAbiertas;

// Whether this thread's event loop runs and will reach its next wait.
bool EnBucleDeEventos() {
    QThread* hilo = QThread::currentThread();
    return hilo && hilo->loopLevel() > 0 && QAbstractEventDispatcher::instance(hilo);
}

// The end of the action: the loop is about to wait for the next event.
void EngancheAlBucle() {
    thread_local QAbstractEventDispatcher* enganchado = nullptr;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d || d == enganchado) return;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] { ConexionSQLite::TerminaLecturas(); },
                     Qt::DirectConnection);
    enganchado = d;
}

}  // namespace

void ConexionSQLite::TerminaLecturas() {
    const std::vector<ConexionSQLite*> abiertas = tAbiertas;
    for (ConexionSQLite* c : abiertas) c->TerminaLectura();
}

void ConexionSQLite::AgrupaLecturas(bool agrupadas) {
    accion_ = agrupadas;
    if (!agrupadas) TerminaLectura();
}

bool ConexionSQLite::AntesDeSentencia(sqlite3_stmt* st) {
    if (nivelTran_ > 0) return true;
    if (sqlite3_stmt_readonly(st)) return AntesDeLeer();
    TerminaLectura();
    return true;
}

bool ConexionSQLite::AntesDeLeer() {
    if (lectura_) {
        // SQLite may have ended it itself (an I/O error rolls back)
        if (desdeLectura_.elapsed() < kRebanadaMs && !sqlite3_get_autocommit(db_)) return true;
        TerminaLectura();
    }
    const bool enBucle = !accion_ && EnBucleDeEventos();
    if (!accion_ && !enBucle) return true;
    if (!guardia_.AntesDeLeer()) {
        errores_.Agrega(0, GuardiaArchivo::Mensaje(QFile::decodeName(guardia_.Ruta())));
        return false;
    }
    // deferred: the read lock is taken by the statement about to run
    if (Corre(beginLectura_, "BEGIN") != SQLITE_OK) return true;
    lectura_ = true;
    desdeLectura_.start();
    tAbiertas.push_back(this);
    if (enBucle) EngancheAlBucle();
    return true;
}

void ConexionSQLite::TerminaLectura() {
    if (!lectura_) return;
    lectura_ = false;
    tAbiertas.erase(std::remove(tAbiertas.begin(), tAbiertas.end(), this), tAbiertas.end());
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    // the look after an action, still holding the read lock it may need
    if (nivelTran_ == 0) guardia_.TrasAccion();
    Corre(commitLectura_, "COMMIT");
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

#pragma once
// The reserved quantities of a bulk load's articles, read ahead.
//
// A load from a work or production order validates line after line, and
// every line asks the database for its article's reserved quantity: on a
// store room with years of requisitions that statement is most of the
// load's database time. While the load feeds its lines, a thread of its own,
// on a connection of its own to the same embedded file, runs the very
// statements the coming lines will run, in their order. A line takes the
// value read ahead only while nothing was written to the database since the
// reading began (no other connection committed, this one changed nothing
// and has no transaction open): the value is then what its own statement
// would give. Otherwise, and for a statement not read (yet), the line runs
// its statement itself, as without this.
//
// Only the embedded database reads ahead; on a server every line runs its
// own statement. One load at a time (the window's thread).
#include "platform/Valor.h"
#include <QString>
#include <QStringList>
#include <memory>

class ReservasAnticipadas {
public:
    // Starts reading the statements ahead; `sentencias` in the order the
    // lines will ask for them (repeats are read once). Of each result the
    // first row's `campo` is kept.
    ReservasAnticipadas(const QStringList& sentencias, const QString& campo);
    // Stops the reading and waits for its thread.
    ~ReservasAnticipadas();
    ReservasAnticipadas(const ReservasAnticipadas&) = delete;
    ReservasAnticipadas& operator=(const ReservasAnticipadas&) = delete;

    // What `sentencia` would give now, when it was read ahead and the
    // database is as it was when the reading began: true, with *hayFila and
    // (when there is a row) the first row's field in *valor. False: the
    // caller runs the statement itself.
    static bool Toma(const QString& sentencia, bool* hayFila, Valor* valor);

    // Whether a reading ahead runs (false: it did not start, or was given up).
    bool Activa() const;
    // Waits up to `ms` until the thread ended its reading (every statement
    // read, or the reading stopped); true when it did.
    bool Espera(int ms) const;

    struct Estado;

private:
    std::shared_ptr<Estado> e_;
};

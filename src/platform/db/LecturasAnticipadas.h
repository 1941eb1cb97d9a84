#pragma once
// Reads read ahead on a connection of their own.
//
// A bulk load knows statements it is about to open: on a store room with
// years of requisitions they are most of its database time. While the load
// goes on, a thread of its own, on a connection of its own to the
// same embedded file, runs them in their order. The data object's read-only
// open of one of those texts takes the result read ahead only while nothing
// was written to the database since the reading began (no other connection
// committed, up to the main connection's last statement; this one changed
// nothing and has no transaction open): the result is then what its own
// statement would give. Otherwise, and for a text not read (yet), the open
// runs its statement itself, as without this. Each result is taken once.
//
// Only the embedded database reads ahead; on a server every open runs its
// own statement. The main connection's thread starts, takes and ends them.
#include "ConexionBD.h"
#include <QString>
#include <QStringList>
#include <memory>

class LecturasAnticipadas {
public:
    // Starts reading `sentencias` ahead (repeats once), in that order, when
    // `principal` is the embedded database's connection.
    LecturasAnticipadas(ConexionBD* principal, const QStringList& sentencias);
    // Stops the reading and waits for its thread.
    ~LecturasAnticipadas();
    LecturasAnticipadas(const LecturasAnticipadas&) = delete;
    LecturasAnticipadas& operator=(const LecturasAnticipadas&) = delete;

    // The result of `sentencia` as `principal` would read it now, when it
    // was read ahead and is still valid; null otherwise (the caller runs the
    // statement itself). Waits while the thread is reading that very text.
    static std::shared_ptr<ResultadoBD> Toma(const QString& sentencia, ConexionBD* principal);

    // Whether a reading ahead runs (false: it did not start, or was given up).
    bool Activa() const;
    // Waits up to `ms` until the thread ended its reading (every statement
    // read, or the reading stopped); true when it did.
    bool Espera(int ms) const;

    struct Estado;

private:
    std::shared_ptr<Estado> e_;
};

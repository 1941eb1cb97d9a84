#pragma once
// A disk that refuses writes on demand, for the failures a test cannot
// cause otherwise (running as root, a permission is never refused): a
// SQLite file layer over the system's own, made the default while this
// object lives, so that connections opened meanwhile write through it.
// Every write fails with the system error in `Error` while it is not 0
// (ENOSPC as a full disk, EACCES as a refused permission); reads and
// locks always go through. `AlEscribir`, when set, runs before each write
// into a database file (not its journal), with the file's name: a test
// stands in there for another program that acts on the folder at that
// moment. `AlBloquear` and `AlSoltar` run once a lock on a database file
// was taken, or let go down to the level given (SQLITE_LOCK_*): there the
// test stands in for another program that waits on that lock.
#include <functional>

class DiscoConFallas {
public:
    DiscoConFallas();
    ~DiscoConFallas();
    DiscoConFallas(const DiscoConFallas&) = delete;
    DiscoConFallas& operator=(const DiscoConFallas&) = delete;

    static inline int Error = 0;
    static inline std::function<void(const char* archivo)> AlEscribir;
    static inline std::function<void(const char* archivo, int nivel)> AlBloquear, AlSoltar;
};

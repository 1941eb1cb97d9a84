#pragma once
// A disk that refuses writes on demand, for the failures a test cannot
// cause otherwise (running as root, a permission is never refused): a
// SQLite file layer over the system's own, made the default while this
// object lives, so that connections opened meanwhile write through it.
// Every write fails with the system error in `Error` while it is not 0
// (ENOSPC as a full disk, EACCES as a refused permission); reads and
// locks always go through.
class DiscoConFallas {
public:
    DiscoConFallas();
    ~DiscoConFallas();
    DiscoConFallas(const DiscoConFallas&) = delete;
    DiscoConFallas& operator=(const DiscoConFallas&) = delete;

    static inline int Error = 0;
};

#pragma once
// The watch a connection keeps on its database file, so that it never lays
// its page cache or its log over a file that was written from outside SQLite
// while it had it open (a backup copied over it in place with "cp"), and so
// that such a copy is what every connection reads.
//
// What it looks at costs a stat() and, only when the file changed, a read of
// the log's shared index: its salts and the frames copied into the file,
// which every checkpoint moves and a copy from outside never does, and a
// count of the copies any connection found, kept in that index.
//   - Before each batch run outside a transaction (a read, a transaction's
//     start) the connection says it is about to read (Mira); inside one, the
//     look before its commit (Intacto) sees a copy made meanwhile, and the
//     commit is refused. A change of the file that no checkpoint
//     explains, since the connection last read, is a copy from outside. The
//     connection then writes nothing, for good (Intacto is false), and the
//     log's index is rebuilt from the file so that no connection keeps
//     pages, or the page count, of the file as it was.
//   - After each action that wrote (Sella) the log is emptied into the file
//     and truncated: at rest it holds nothing to replay, so a process killed
//     after a copy leaves the copy as it is.
//   - A connection that opens the file checks that the index agrees with the
//     file's size (AlAbrir): a larger or smaller copy is read whole.
// The index is only mapped once SQLite has opened it itself, holding the
// database's shared lock: mapped before, it could be one that the last
// connection closing deletes at that moment.
#include <QByteArray>

struct sqlite3;
struct stat;

class GuardiaArchivo {
public:
    // After the first read of `db`, just opened on `ruta` for writing: when
    // the log's index that other connections keep does not agree with the
    // file's size (a larger or smaller copy from outside), it is rebuilt from
    // the file. True when it was: what was read must be read again.
    static bool AlAbrir(sqlite3* db, const QByteArray& ruta);
    // Starts watching the file (`wal`: in WAL mode and open for writing;
    // only the file's identity is watched otherwise). After a first read.
    void Vigila(sqlite3* db, const QByteArray& ruta, bool wal);
    // Before each batch run while the connection holds no transaction open.
    void Mira();
    // Before a write: whether the path still names the file that was opened
    // (not deleted, not replaced by another file) and no one wrote it from
    // outside since this connection last read it.
    bool Intacto();
    void Escribio() { escribio_ = true; }
    bool PorSellar() const { return escribio_; }
    const QByteArray& Ruta() const { return ruta_; }
    // At rest after an action that wrote: what the log holds goes into the
    // file and the log is truncated; the file's mark is taken anew.
    void Sella();

private:
    bool EscritoDeAfuera(const struct stat& ahora);
    void TomaMarca();

    sqlite3* db_ = nullptr;
    QByteArray ruta_;
    bool vigila_ = false;
    unsigned long long dispositivo_ = 0, inodo_ = 0;
    bool wal_ = false;
    // the file's size and modification time, the log's checkpoint state and
    // the copies from outside found, as this connection last saw them
    struct Huella {
        long long tamano = -1, segundos = 0, nanos = 0;
        unsigned puntoControl[4] = {};
    } marca_;
    bool escritoDeAfuera_ = false;
    bool indiceRehecho_ = false;
    bool escribio_ = false;  // a write committed since the log was last emptied
};

#pragma once
// The watch a connection keeps on its database file, so that it writes
// nothing onto a file that was replaced under it (deleted, another file
// renamed over its name, or a backup copied over it in place with "cp")
// from what it read before.
//
// The file runs with the rollback journal: at the start of every
// transaction SQLite itself compares the file's header (its change counter,
// size in pages and free list: bytes 24 to 39, a documented part of the file
// format) with what it read last, and reads the file anew when they differ.
// So every connection reads a copy of any size whole. Every commit, by any
// program, raises the change counter. What the guard adds is the one thing
// SQLite does not: a change of the header that did not raise the counter
// above what this connection last saw is a copy of an older state, and this
// connection then writes nothing more (Intacto is false, for good).
//
// It looks at the file on three events, each called from one place:
//   - AlAbrir, once the connection is open: the header it starts from.
//   - AntesDeGrabar, from SQLite's commit hook, holding the write lock, at
//     every commit: the path still names the file (one stat) and, only when
//     SQLite found the file changed since the guard last looked, its header
//     read through SQLite's own file. False refuses the commit.
//   - TrasAccion, after each batch or row save outside a transaction, and
//     where the shared read of an action ends: only when SQLite found the
//     file changed meanwhile, and not by this connection's own commit, the
//     header is read holding a read lock.
//   - AntesDeLeer, where the shared read of an action begins: the path
//     still names the file (one stat), so that an action reads nothing from
//     a file another one was moved over.
// Knowing whether SQLite found the file changed costs no system call (the
// pager's data version). Nothing here opens a descriptor of the file, nor
// writes into SQLite's files or memory.
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

class GuardiaArchivo {
public:
    GuardiaArchivo() = default;
    GuardiaArchivo(const GuardiaArchivo&) = delete;
    GuardiaArchivo& operator=(const GuardiaArchivo&) = delete;
    ~GuardiaArchivo() { Suelta(); }

    // Starts watching `db`, just opened on `ruta` for writing; its commits
    // go through AntesDeGrabar from then on. `ocupado` and `dato`: the
    // connection's busy handler, put back after each look that must not wait.
    void AlAbrir(sqlite3* db, const QByteArray& ruta, int (*ocupado)(void*, int), void* dato);
    // SQLite's commit hook, holding the write lock: whether the commit may go on.
    bool AntesDeGrabar();
    // After each batch or row save run while no transaction is open, and
    // where the shared read of an action ends.
    void TrasAccion();
    // Before the shared read of an action begins (and again at each of its
    // slices): the path still names the file this connection has open (one
    // stat, the commit's own look). False when it names another file or
    // none (a copy moved over it, the file deleted): what this connection
    // would read is no longer the database, and it writes nothing more.
    bool AntesDeLeer();
    // Whether no replacement of the file was found (no system call).
    bool Intacto() const { return !reemplazado_; }
    const QByteArray& Ruta() const { return ruta_; }
    // Before the connection closes.
    void Suelta();

    // The refusal of a write onto a replaced file, or of a read from it.
    static QString Mensaje(const QString& ruta);
    // Whether a description is that refusal (of any path).
    static bool EsMensaje(const QString& descripcion);
    // The statement of the look with a read lock (a trace of the program's
    // statements leaves it out).
    static const char kLectura[];

private:
    // Whether the path still names the file this connection has open (one
    // stat); false, for good (Intacto), when it names another file or none.
    bool NombraElArchivo();
    // The header's bytes 24 to 39, read through SQLite's own file.
    bool LeeArchivo(unsigned char cabecera[16]) const;
    // The same, holding SQLite's read lock for the moment of the read; false
    // (nothing read) when another program holds the file against readers.
    bool LeeConCerrojo(unsigned char cabecera[16]);
    unsigned Version() const;
    // A header read now, against what this connection last saw.
    void Juzga(const unsigned char cabecera[16]);

    sqlite3* db_ = nullptr;
    sqlite3_file* archivo_ = nullptr;
    sqlite3_stmt* lectura_ = nullptr;  // holds the read lock while its row is out
    int (*ocupado_)(void*, int) = nullptr;
    void* datoOcupado_ = nullptr;
    QByteArray ruta_;
    bool vigila_ = false;
    unsigned long long dispositivo_ = 0, inodo_ = 0;
    // What this connection last saw: the header, at the pager's data version
    // `version_`. After a commit of its own the header holds what was there
    // before it (`exacta_` false): the counter is then that one or one more.
    unsigned char cabecera_[16] = {};
    bool exacta_ = false;
    unsigned version_ = 0;
    // the data version a commit of its own, let through, leaves
    bool propia_ = false;
    unsigned trasPropia_ = 0;
    bool reemplazado_ = false;
};

#pragma once
// The look at the database file that the program takes against a backup
// copied over it (one stat() of the path: its size and time), for the floor
// to take the same looks where the program does: before each text it runs
// outside a transaction, when a transaction takes the write lock, before its
// commit, and before a write that is a transaction of its own. Equal
// guarantees: plain SQLite with the same protection pays these calls too.
#include <QByteArray>
#include <sqlite3.h>
#include <sys/stat.h>

class MiradaArchivo {
public:
    explicit MiradaArchivo(sqlite3* db) : ruta_(db ? sqlite3_db_filename(db, "main") : "") {}
    void Mira() {
        struct stat st {};
        if (::stat(ruta_.constData(), &st) == 0) tamano_ = st.st_size;
    }
    long long Tamano() const { return tamano_; }

private:
    QByteArray ruta_;
    long long tamano_ = 0;
};

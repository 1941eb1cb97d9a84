#pragma once
// The look at the database file that the program's guard takes at each
// commit (one stat() of the path: the file it names), for a floor on a
// connection of its own to take the same look where the program does.
// Equal guarantees: plain SQLite with the same protection pays it too.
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

#pragma once
// What the embedded back end's source files share, and nothing outside it
// uses: the native numbers our SQL functions fail with, the mapping of
// SQLite's failures to the server's numbers, what the results of one
// statement share, and the values a batch binds to its statements.
#include "AdaptadorTSQL.h"
#include "FilasSQLite.h"
#include <QByteArray>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <sqlite3.h>

namespace SQLiteInterno {

// Runtime conversion failures raised by our SQL functions carry the native
// number in front of the message, so that the batch runner can report them
// with SQL Server's number.
inline constexpr char kPrefijo245[] = "KV245:";
inline constexpr char kPrefijoNativo[] = "KV#";

inline QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// ---- error mapping (ErroresSQLite.cpp) -------------------------------------

struct ErrorMapeado {
    long nativo = 0;
    QString descripcion;
    bool terminaSentencia = false;  // SQL Server adds 3621 and the batch goes on
};

// A failure of SQLite as the server's native number and description.
// `db`, when given, is asked for the table's primary key.
ErrorMapeado Mapea(int codigo, const QString& msg, const QString& sql, const QString& base, int errnoSistema = 0,
                   sqlite3* db = nullptr);

// A statement that changes the schema: its first word is CREATE, DROP or
// ALTER, in any case (EjecucionSQLite.cpp).
bool CambiaEsquema(const QString& sql);

}  // namespace SQLiteInterno

// What every result of one prepared statement shares: its column names, how
// each column is read, and the names' index.
struct ColumnasSentencia {
    int desde = 0;       // the first column handed out (1: a hidden rowid before it)
    int preparaciones = 0;  // SQLite's re-preparations of the statement when worked out
    QStringList nombres;
    QVector<SQLiteInterno::Lectura> clases;
    std::shared_ptr<const IndiceColumnas> indice;
};

namespace SQLiteInterno {

// ---- the values a batch binds (VinculosSQLite.cpp) --------------------------

// A value bound to its parameter. A text is kept in the batch's one buffer
// of texts (see TextosLote), by its place there.
struct Vinculo {
    int indice = 0;
    enum { Texto, Entero, Doble } clase = Texto;
    qsizetype desde = 0, largo = 0;  // Texto: its UTF-8 bytes in the batch's buffer
    long long entero = 0;
    double doble = 0;
};

// The UTF-8 texts bound by one batch, one after another in one buffer, part
// of the batch's working room (what keeping that room buys is said in
// ConexionSQLite.h). Read only once every value of the batch is in (the
// buffer may move while it grows).
class TextosLote {
public:
    // b: the room to use (what it holds is kept until it is read). Its size
    // is the room at hand; usado_ is what the values take.
    TextosLote(QByteArray& b, qsizetype capacidad) : b_(b) {
        b_.resize(capacidad);
        base_ = b_.data();
    }
    // Adds the UTF-8 form of t; where it stands in the buffer.
    QPair<qsizetype, qsizetype> Agrega(QStringView t) {
        QPair<qsizetype, qsizetype> donde;
        if (AgregaAscii(t, 0x80, donde)) return donde;
        const QByteArray u = t.toUtf8();
        const qsizetype desde = usado_;
        std::memcpy(Sitio(u.size()), u.constData(), size_t(u.size()));
        usado_ += u.size();
        return {desde, u.size()};
    }
    QPair<qsizetype, qsizetype> Agrega(const QString& t) { return Agrega(QStringView(t)); }
    // Adds t, in one pass, when it is plain ASCII and holds no `aparte` (a
    // character the caller handles otherwise): true, and where it stands.
    // False, with nothing added, otherwise. It buys bench-stock's post 13.7 M
    // of its 259 M instructions (5.3 %; `valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build where it always answers false).
    bool AgregaAscii(QStringView t, char16_t aparte, QPair<qsizetype, qsizetype>& donde) {
        const qsizetype n = t.size();
        const char16_t* p = t.utf16();
        char* d = Sitio(n);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = p[i];
            if (u >= 0x80 || u == aparte) return false;
            d[i] = char(u);
        }
        donde = {usado_, n};
        usado_ += n;
        return true;
    }
    const char* Datos() const { return base_; }

private:
    // Room for n more bytes after those in use.
    char* Sitio(qsizetype n) {
        if (b_.size() - usado_ < n) {
            b_.resize(std::max(usado_ + n, 2 * b_.size()));
            base_ = b_.data();
        }
        return base_ + usado_;
    }
    QByteArray& b_;
    char* base_ = nullptr;
    qsizetype usado_ = 0;
};

// The values of one statement of a batch: `vinculos` of the batch's values
// from `primerVinculo` on
struct ValoresSentencia {
    // (one array for the batch, part of its working room kept from batch to
    // batch)
    qsizetype primerVinculo = 0;
    qsizetype vinculos = 0;
    long error = 0;  // a value the server would not convert: the statement fails when it runs
    QString descripcion;
};

// The columns of statement st for its results, kept in `columnas`.
const ColumnasSentencia& Columnas(sqlite3_stmt* st, std::shared_ptr<ColumnasSentencia>& columnas, int desde);
bool Vincula(const SentenciaTSQL& s, const QVector<QStringView>& literales, ValoresSentencia* p, std::vector<Vinculo>& vinculos,
             sqlite3* db, sqlite3_stmt*& real, TextosLote& textos);
void Enlaza(sqlite3_stmt* st, const Vinculo* vinculos, qsizetype n, const TextosLote& textos);
// The number a decimal text stands for, as SQLite reads it written in a
// statement (`st` keeps a statement of its own that reads it).
double LeeReal(sqlite3* db, sqlite3_stmt*& st, QStringView numero);
// "SELECT <list> FROM <table> [alias] [WHERE ...|ORDER BY ...|LIMIT ...]"
const QRegularExpression& FormaActualizable();

}  // namespace SQLiteInterno

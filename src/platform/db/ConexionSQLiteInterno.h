#pragma once
// What the embedded back end's source files share, and nothing outside it
// uses: the native numbers our SQL functions fail with, the mapping of
// SQLite's failures to the server's numbers, how a result's columns are read
// and kept, and the values a batch binds to its statements.
#include "ConexionSQLite.h"
#include "AdaptadorTSQL.h"
#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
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

// ---- values (FilasSQLite.cpp) ----------------------------------------------

// How a column is read, from its declared type (worked out once per result).
struct Lectura {
    enum Clase { SinTipo, Fecha, Bit, Entero, Codigo, Moneda, Real, Texto, Otro } clase = SinTipo;
    int ancho = 0;  // Codigo: the width digit codes are given back at
};

QVector<Lectura> ClasesDe(sqlite3_stmt* st);
// A statement that changes the schema: its first word is CREATE, DROP or ALTER.
bool CambiaEsquema(const QString& sql);
// The date of a stored date text.
std::optional<QDateTime> FechaAlmacenada(const unsigned char* p, int n);

// The rows of a result as SQLite gave them: per field its storage class and
// its number or its bytes (in one buffer for the whole result). A field
// becomes a value, as its column's reading says, when it is asked for.
class FilasSQLite : public FilasCrudas {
public:
    FilasSQLite(QVector<Lectura> clases, int desde) : clases_(std::move(clases)), desde_(desde) {}
    // its fields point into the object itself
    FilasSQLite(const FilasSQLite&) = delete;
    FilasSQLite& operator=(const FilasSQLite&) = delete;

    // Keeps the current row of st (its columns from desde_ on). Each field
    // is read through its value, found once: the connection is used by its
    // own thread alone, where SQLite allows reading the value so.
    void Agrega(sqlite3_stmt* st, int n) {
        ancho_ = n - desde_;
        for (int i = desde_; i < n; ++i) {
            Celda& c = Nueva();
            sqlite3_value* v = sqlite3_column_value(st, i);
            c.tipo = sqlite3_value_type(v);
            switch (c.tipo) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                // a number in a text column is read as SQLite writes it
                // read only: a write access would copy the classes the statement's results share
                if (EnBytes(c.tipo, std::as_const(clases_)[i])) Bytes(v, c);
                else if (c.tipo == SQLITE_INTEGER) c.entero = sqlite3_value_int64(v);
                else c.doble = sqlite3_value_double(v);
                break;
            default: Bytes(v, c);
            }
        }
    }

    Valor Lee(int fila, int columna) const override {
        const size_t n = size_t(fila) * size_t(ancho_) + size_t(columna);
        if (n < kPrimeras) return Convierte(primeras_[n], clases_[columna + desde_]);
        const size_t m = n - kPrimeras;
        return Convierte(bloques_[m / kPorBloque][m % kPorBloque], clases_[columna + desde_]);
    }

private:
    // A field in 16 bytes: its number, or where its bytes are.
    struct Celda {
        int tipo;
        int largo;  // bytes
        union {
            long long entero;
            double doble;
            const char* bytes;  // its bytes, kept in trozos_ (null: none)
        };
    };
    static_assert(sizeof(Celda) == 16);

    // Whether a field of storage class `tipo` read as `l` was kept as bytes.
    static bool EnBytes(int tipo, const Lectura& l) {
        return (tipo != SQLITE_INTEGER && tipo != SQLITE_FLOAT) || l.clase == Lectura::Texto;
    }

    // The fields are kept in blocks of a fixed size, so that a big result
    // is never moved to a larger buffer while it is read (each move touched
    // the whole result again, in fresh pages). The first fields are kept in
    // the object itself: most results are a row or a few, and a block of
    // their own for each cost more than reading them. As many as a row of
    // the widest tables a posting reads whole, and no more: a larger object
    // misses the allocator's quickest path, at every result.
    static constexpr size_t kPrimeras = 48;
    static constexpr size_t kPorBloque = 4096;
    Celda& Nueva() {
        if (usadas_ < kPrimeras && bloques_.empty()) {
            Celda& c = primeras_[usadas_++];
            c.tipo = SQLITE_NULL;
            c.largo = 0;
            c.entero = 0;
            return c;
        }
        if (usadas_ == kPorBloque || bloques_.empty()) {
            // left unwritten: a small result touches only the cells it uses
            bloques_.push_back(std::make_unique_for_overwrite<Celda[]>(kPorBloque));
            usadas_ = 0;
        }
        Celda& c = bloques_.back()[usadas_++];
        c.tipo = SQLITE_NULL;
        c.largo = 0;
        c.entero = 0;
        return c;
    }

    void Bytes(sqlite3_value* v, Celda& c) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.largo = sqlite3_value_bytes(v);
        c.bytes = p ? Guarda(p, size_t(c.largo)) : nullptr;
    }

    // The value of a kept field, read as its column's `l` says.
    Valor Convierte(const Celda& c, const Lectura& l) const {
        const int tipo = c.tipo;
        if (tipo == SQLITE_NULL) return Valor::Nulo();
        const unsigned char* p = EnBytes(tipo, l) ? reinterpret_cast<const unsigned char*>(c.bytes) : nullptr;
        auto texto = [&] { return QString::fromUtf8(reinterpret_cast<const char*>(p), c.largo); };
        // what sqlite3_column_double gives for the number kept (a number kept
        // as bytes is only read as its text)
        const double doble = EnBytes(tipo, l) ? 0 : tipo == SQLITE_INTEGER ? double(c.entero) : c.doble;
        const bool esNumero = tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT;
        switch (l.clase) {
        case Lectura::Fecha:
            if (tipo == SQLITE_TEXT) {
                if (const auto f = FechaAlmacenada(p, c.largo)) return Valor(*f);
                return Valor(texto());
            }
            break;
        case Lectura::Bit:
            if (esNumero) return Valor(doble != 0);
            break;
        case Lectura::Entero:
            if (tipo == SQLITE_INTEGER) return Valor(c.entero);
            if (tipo == SQLITE_FLOAT) return Valor(c.doble);
            break;
        case Lectura::Codigo:
            if (tipo == SQLITE_INTEGER) return Valor(QString::number(c.entero).rightJustified(l.ancho, QLatin1Char('0')));
            if (tipo == SQLITE_FLOAT) return Valor::Moneda(c.doble);
            break;
        case Lectura::Moneda:
            if (esNumero) return Valor::Moneda(doble);
            break;
        case Lectura::Real:
            if (esNumero) return Valor(doble);
            break;
        case Lectura::Texto: return Valor(texto());
        default: break;
        }
        switch (tipo) {
        case SQLITE_INTEGER: return Valor(c.entero);
        case SQLITE_FLOAT: return Valor(c.doble);
        default: {
            // expressions such as getdate() or MAX(FECHA) have no declared type
            if (l.clase == Lectura::SinTipo && c.largo == 19)
                if (const auto f = FechaAlmacenada(p, 19)) return Valor(*f);
            return Valor(texto());
        }
        }
    }

    QVector<Lectura> clases_;
    int desde_ = 0;
    int ancho_ = 0;
    Celda primeras_[kPrimeras];  // left unwritten until used
    std::vector<std::unique_ptr<Celda[]>> bloques_;
    size_t usadas_ = 0;  // in the last block (in primeras_ while there is none)
    // The fields' bytes, in pieces that never move either: each piece twice
    // the one before up to a limit, so a small result takes a few hundred
    // bytes and a big one is not copied again and again as it grows. The
    // first bytes are kept in the object itself, as the first fields are:
    // most results are a row with a few short texts, and a piece of their
    // own cost two allocations more (the piece and its list). As many as
    // keep the object within the allocator's quickest path (1,032 bytes with
    // its shared count). bench-stock's post: 301.7 M instructions before,
    // 300.6 M after (callgrind).
    static constexpr size_t kTrozoMinimo = 256, kTrozoMaximo = 64 * 1024, kEnElObjeto = 128;
    char enElObjeto_[kEnElObjeto];  // left unwritten until used
    const char* Guarda(const char* p, size_t n) {
        static const char vacio = 0;
        if (n == 0) return &vacio;
        if (n > libre_) {
            const size_t tam = std::max(n, proximo_);
            proximo_ = std::min(kTrozoMaximo, proximo_ * 2);
            trozos_.push_back(std::make_unique_for_overwrite<char[]>(tam));
            cursor_ = trozos_.back().get();
            libre_ = tam;
        }
        char* d = cursor_;
        std::memcpy(d, p, n);
        cursor_ += n;
        libre_ -= n;
        return d;
    }
    std::vector<std::unique_ptr<char[]>> trozos_;
    char* cursor_ = enElObjeto_;
    size_t libre_ = kEnElObjeto;
    size_t proximo_ = kTrozoMinimo;
};
// with make_shared's count (16 bytes), within the allocator's quickest path
static_assert(sizeof(FilasSQLite) + 16 <= 1032);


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

// The UTF-8 texts bound by one batch, one after another: one allocation for
// the batch instead of one per value. Read only once every value of the
// batch is in (the buffer may move while it grows).
class TextosLote {
public:
    // b: the room to use (what it holds is kept until it is read). Its size
    // is the room at hand, so that a value is written without resizing it
    // (a call into Qt for each one); usado_ is what the values take.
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
    // False, with nothing added, otherwise.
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

struct Preparada {
    const SentenciaTSQL* s = nullptr;
    sqlite3_stmt* st = nullptr;
    ConexionSQLite::Preparado* preparado = nullptr;  // st's entry in the cache
    sqlite3_stmt* cond = nullptr;
    // its values: `vinculos` of the batch's values from `primerVinculo` on
    // (one array for the batch, kept from batch to batch: no allocation per
    // statement, nor room set aside in each for values it may not have)
    qsizetype primerVinculo = 0;
    qsizetype vinculos = 0;
    long error = 0;  // a value the server would not convert: the statement fails when it runs
    QString descripcion;
};

// The columns of statement st for its results (ColumnasSentencia).
const ColumnasSentencia& Columnas(ConexionSQLite::Preparado& p, int desde);
bool Vincula(const SentenciaTSQL& s, const QVector<QStringView>& literales, Preparada* p, QVector<Vinculo>& vinculos,
             sqlite3* db, sqlite3_stmt*& real, TextosLote& textos);
void Enlaza(sqlite3_stmt* st, const Vinculo* vinculos, qsizetype n, const TextosLote& textos);
// "SELECT <list> FROM <table> [alias] [WHERE ...|ORDER BY ...|LIMIT ...]"
const QRegularExpression& FormaActualizable();

}  // namespace SQLiteInterno

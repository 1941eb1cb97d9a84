#pragma once
// The rows of a result of the embedded back end, kept as SQLite gave them,
// and how their columns are read. Internal to the embedded back end.
#include "ConexionBD.h"
#include <QDateTime>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>
#include <sqlite3.h>

namespace SQLiteInterno {

// How a column is read, from its declared type (worked out once per result).
struct Lectura {
    enum Clase { SinTipo, Fecha, Bit, Entero, Codigo, Moneda, Real, Texto, Otro } clase = SinTipo;
    int ancho = 0;  // Codigo: the width digit codes are given back at
};

QVector<Lectura> ClasesDe(sqlite3_stmt* st);
// The date of a stored date text.
std::optional<QDateTime> FechaAlmacenada(const unsigned char* p, int n);

// The rows of a result as SQLite gave them: per field its storage class and
// its number or its bytes (in pieces kept for the whole result). A field
// becomes a value, as its column's reading says, when it is asked for.
class FilasSQLite : public FilasCrudas {
    struct Hueco;

public:
    // The rows of a result whose rows have n columns (the first desde of
    // them left out), made at its first row: one allocation holds the
    // object, its count and room for its first rows and their bytes.
    static std::shared_ptr<FilasSQLite> Nueva(const QVector<Lectura>& clases, int desde, int n);
    // Rows kept apart from any result (a row read back): no room of their own
    FilasSQLite(QVector<Lectura> clases, int desde) : FilasSQLite(std::move(clases), desde, nullptr, 0, 0) {}
    // Used by Nueva: room of `filas` rows of `ancho` fields at hueco->p, then
    // bytes up to hueco->n.
    FilasSQLite(QVector<Lectura> clases, int desde, const Hueco* hueco, size_t ancho, size_t filas);
    // its fields point into the pieces it keeps
    FilasSQLite(const FilasSQLite&) = delete;
    FilasSQLite& operator=(const FilasSQLite&) = delete;

    // Keeps the current row of st (its columns from desde_ on; every row of
    // a result has n columns). Each field is read through its value, found
    // once: the connection is used by its own thread alone, where SQLite
    // allows reading the value so.
    void Agrega(sqlite3_stmt* st, int n) {
        if (filas_++ == 0 && ancho_ == 0) ancho_ = size_t(std::max(n - desde_, 0));
        Celda* c = Fila();
        for (int i = desde_; i < n; ++i, ++c) {
            sqlite3_value* v = sqlite3_column_value(st, i);
            // a null keeps its class alone: nothing else of it is read
            const int tipo = sqlite3_value_type(v);
            c->tipo = tipo;
            switch (tipo) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                // a number in a text column is read as SQLite writes it
                // read only: a write access would copy the classes the statement's results share
                if (EnBytes(tipo, std::as_const(clases_)[i])) Bytes(v, *c);
                else if (tipo == SQLITE_INTEGER) c->entero = sqlite3_value_int64(v);
                else c->doble = sqlite3_value_double(v);
                break;
            default: Bytes(v, *c);
            }
        }
    }
    Valor Lee(int fila, int columna) const override;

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
    // Where the room after the object starts, and its size.
    struct Hueco {
        char* p = nullptr;
        size_t n = 0;
    };
    template <class T>
    struct ConHueco;
    // The rows after the first ones, whole in a block.
    struct Bloque {
        std::unique_ptr<Celda[]> celdas;
        size_t primera;  // its first row
        size_t filas;
    };

    // Whether a field of storage class `tipo` read as `l` was kept as bytes.
    static bool EnBytes(int tipo, const Lectura& l) {
        return (tipo != SQLITE_INTEGER && tipo != SQLITE_FLOAT) || l.clase == Lectura::Texto;
    }
    // Room for the next row's fields, side by side.
    Celda* Fila() {
        if (filasLibres_ == 0) NuevoBloque();
        --filasLibres_;
        Celda* c = siguiente_;
        siguiente_ += ancho_;
        return c;
    }
    void NuevoBloque();
    const Celda* CeldasDe(size_t fila) const;
    void Bytes(sqlite3_value* v, Celda& c) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.largo = sqlite3_value_bytes(v);
        c.bytes = p ? Guarda(p, size_t(c.largo)) : nullptr;
    }
    const char* Guarda(const char* p, size_t n) {
        static const char vacio = 0;
        if (n == 0) return &vacio;
        if (n > libre_) NuevoTrozo(n);
        char* d = cursor_;
        std::memcpy(d, p, n);
        cursor_ += n;
        libre_ -= n;
        return d;
    }
    void NuevoTrozo(size_t n);
    Valor Convierte(const Celda& c, const Lectura& l) const;

    // The room a result asks for grows with it, from what its first rows
    // need: glibc serves a request of 1,008 bytes or more from its large
    // bins, first merging every small block freed since (as it does on
    // freeing 64 KB), so a small result stays below that in one allocation
    // (Nueva), each next block of rows holds as many rows as all before it
    // and each piece of bytes doubles the one before, up to a size below
    // 64 KB. Blocks and pieces never move: a big result is never copied to a
    // larger buffer while it is read. Against an object of 1,200 bytes
    // holding 48 fields and 256 bytes, with blocks of 4,096 fields, this
    // takes bench-carga-ot's 1,000-input load from 121.1 M to 119.8 M
    // instructions (1.1 %) per load, with no more merges of the heap
    // (malloc_consolidate) started by a result: the total of `valgrind
    // --tool=callgrind --toggle-collect='CargaLineasBrisomar::CargaOrdenTrabajo(QString
    // const&)' build/bin/bench-carga-ot 1000 6` less that of `... 1000 2`, over 4.
    static constexpr size_t kMedidaPequena = 992;  // bytes of Nueva's allocation, when one row fits
    static constexpr size_t kTrozoInicial = 128;   // bytes of that allocation kept for bytes, at least
    static constexpr size_t kCeldasPorBloque = 2048, kTrozoMinimo = 256, kTrozoMaximo = 32 * 1024;

    QVector<Lectura> clases_;
    int desde_ = 0;
    size_t ancho_ = 0;  // fields per row
    size_t filas_ = 0;
    Celda* primeras_ = nullptr;  // the first rows, in the object's allocation
    size_t filasPrimeras_ = 0;
    std::vector<Bloque> bloques_;
    // from row filaFija_ on, block bloqueFijo_ and every one after it holds filasFijas_ rows
    size_t filaFija_ = SIZE_MAX, bloqueFijo_ = 0, filasFijas_ = 1;
    Celda* siguiente_ = nullptr;  // where the next row goes
    size_t filasLibres_ = 0;      // rows that still fit where it goes
    std::vector<std::unique_ptr<char[]>> trozos_;
    char* cursor_ = nullptr;
    size_t libre_ = 0;
    size_t proximo_ = kTrozoMinimo;
};

}  // namespace SQLiteInterno

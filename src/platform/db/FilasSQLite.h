#pragma once
// The rows of a result of the embedded back end, kept as SQLite gave them,
// and how their columns are read. Internal to the embedded back end.
#include "ConexionBD.h"
#include <QDateTime>
#include <QVector>
#include <algorithm>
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
public:
    FilasSQLite(QVector<Lectura> clases, int desde) : clases_(std::move(clases)), desde_(desde) {}
    // its fields point into the pieces it keeps
    FilasSQLite(const FilasSQLite&) = delete;
    FilasSQLite& operator=(const FilasSQLite&) = delete;

    // Keeps the current row of st (its columns from desde_ on; every row of
    // a result has n columns). Each field is read through its value, found
    // once: the connection is used by its own thread alone, where SQLite
    // allows reading the value so.
    void Agrega(sqlite3_stmt* st, int n) {
        if (filas_++ == 0) Mide(n - desde_);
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

    // Whether a field of storage class `tipo` read as `l` was kept as bytes.
    static bool EnBytes(int tipo, const Lectura& l) {
        return (tipo != SQLITE_INTEGER && tipo != SQLITE_FLOAT) || l.clase == Lectura::Texto;
    }
    // The room of a result's rows: the first ones in primeras_, the rest in
    // blocks, each row whole in one of them.
    void Mide(size_t ancho) {
        ancho_ = ancho;
        const size_t a = std::max<size_t>(ancho, 1);
        filasPrimeras_ = kPrimeras / a;
        filasPorBloque_ = std::max<size_t>(kPorBloque / a, 1);
        siguiente_ = primeras_;
        filasLibres_ = filasPrimeras_;
    }
    // Room for the next row's fields, side by side.
    Celda* Fila() {
        if (filasLibres_ == 0) {
            // left unwritten: a small result touches only the cells it uses
            bloques_.push_back(std::make_unique_for_overwrite<Celda[]>(filasPorBloque_ * ancho_));
            siguiente_ = bloques_.back().get();
            filasLibres_ = filasPorBloque_;
        }
        --filasLibres_;
        Celda* c = siguiente_;
        siguiente_ += ancho_;
        return c;
    }
    void Bytes(sqlite3_value* v, Celda& c) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.largo = sqlite3_value_bytes(v);
        c.bytes = p ? Guarda(p, size_t(c.largo)) : nullptr;
    }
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
    Valor Convierte(const Celda& c, const Lectura& l) const;

    // The fields are kept in blocks of a fixed size, so that a big result
    // is never moved to a larger buffer while it is read (each move touched
    // the whole result again, in fresh pages). The first fields are kept in
    // the object itself: most results are a row or a few, and a block of
    // their own for each cost more than reading them. That buys
    // bench-carga-ot's load of 1,000 lines 9.0 M of 551 M instructions (1.6 %;
    // `valgrind --tool=callgrind --toggle-collect='*CargaOrdenTrabajo*'
    // build/bin/bench-carga-ot 1000 1`, against a scratch build with
    // kPrimeras 0).
    static constexpr size_t kPrimeras = 48;
    static constexpr size_t kPorBloque = 4096;
    // The fields' bytes, in pieces that never move either: each piece twice
    // the one before up to a limit, so a small result takes a few hundred
    // bytes and a big one is not copied again and again as it grows. The
    // first piece is in the object itself, as the first fields are: that
    // takes bench-carga-ot's 1,000-input load from 123.2 M to 121.5 M
    // instructions (1.4 %), bench-voucher-load's from 149.4 M to 148.0 M
    // (0.9 %) and bench-requisicion's save and reload from 161.7 M to
    // 161.4 M (0.2 %), per load: the total of `valgrind --tool=callgrind
    // --toggle-collect='CargaLineasBrisomar::CargaOrdenTrabajo(QString
    // const&)' build/bin/bench-carga-ot 1000 6` less that of `... 1000 2`,
    // over 4 (the voucher load's toggle 'AsignarDatosComprobante*', the save
    // and reload's 'FrmBrisomar::Kelvara1_Click(QString const&)' and
    // 'FrmBrisomar::MSFlexGrid1_DblClick()'), against a scratch build whose
    // first piece starts full.
    static constexpr size_t kTrozoMinimo = 256, kTrozoMaximo = 64 * 1024;
    static constexpr size_t kPrimerTrozo = kTrozoMinimo;

    QVector<Lectura> clases_;
    int desde_ = 0;
    size_t ancho_ = 0;   // fields per row
    size_t filas_ = 0;
    size_t filasPrimeras_ = 0, filasPorBloque_ = 1;
    Celda primeras_[kPrimeras];  // left unwritten until used
    std::vector<std::unique_ptr<Celda[]>> bloques_;
    Celda* siguiente_ = nullptr;  // where the next row goes
    size_t filasLibres_ = 0;      // rows that still fit where it goes
    char primerTrozo_[kPrimerTrozo];  // left unwritten until used
    std::vector<std::unique_ptr<char[]>> trozos_;
    char* cursor_ = primerTrozo_;
    size_t libre_ = kPrimerTrozo;
    size_t proximo_ = 2 * kTrozoMinimo;
};

}  // namespace SQLiteInterno

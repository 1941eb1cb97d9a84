// The rows of a result as SQLite gave them, and how their columns are read,
// by their declared types.
#include "FilasSQLite.h"
#include "../Recientes.h"
#include <QRegularExpression>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace SQLiteInterno {

namespace {
// ---- values ----------------------------------------------------------------

// "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD"): the storage form of dates. Parsed
// by hand: it is read for every date cell of every result the memo below
// has not seen. Against QDateTime::fromString with the same formats (a
// scratch build) bench-db's program took 142 against 151 ms on a RAM folder
// and 358 against 392 ms on a disk (medians of 7 runs in turn).
bool LeeFechaAlmacenada(const unsigned char* p, int n, QDateTime* f) {
    auto dig = [&](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j) {
            if (p[j] < '0' || p[j] > '9') return -1;
            v = v * 10 + (p[j] - '0');
        }
        return v;
    };
    if (n != 19 && n != 10) return false;
    if (p[4] != '-' || p[7] != '-') return false;
    const int y = dig(0, 4), mo = dig(5, 2), d = dig(8, 2);
    int h = 0, mi = 0, se = 0;
    if (n == 19) {
        if (p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
        h = dig(11, 2), mi = dig(14, 2), se = dig(17, 2);
    }
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0) return false;
    const QDate fecha(y, mo, d);
    const QTime hora(h, mi, se);
    if (!fecha.isValid() || !hora.isValid()) return false;
    *f = QDateTime(fecha, hora);
    return true;
}

Lectura ClaseCalculada(const char* dt) {
    Lectura l;
    const QString decl = QString::fromLatin1(dt).toUpper();
    if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME"))) l.clase = Lectura::Fecha;
    else if (decl.startsWith(QLatin1String("BIT"))) l.clase = Lectura::Bit;
    else if (decl.contains(QLatin1String("INT"))) l.clase = Lectura::Entero;
    else if (decl.startsWith(QLatin1String("NUMERIC")) && !decl.contains(QLatin1Char(','))) {
        // a code column whose digit codes are stored as numbers: the code is
        // given back at its width, as the server's text column would hold it
        static const QRegularExpression ancho(QStringLiteral("\\((\\d+)\\)"));
        const auto m = ancho.match(decl);
        l.clase = m.hasMatch() ? Lectura::Codigo : Lectura::Moneda;
        l.ancho = m.hasMatch() ? m.captured(1).toInt() : 0;
    } else if (decl.contains(QLatin1String("MONEY")) || decl.contains(QLatin1String("DEC")) ||
               decl.contains(QLatin1String("NUMERIC")))
        l.clase = Lectura::Moneda;
    else if (decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("REAL")) ||
             decl.contains(QLatin1String("DOUB")))
        l.clase = Lectura::Real;
    else if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("TEXT")))
        l.clase = Lectura::Texto;
    else
        l.clase = Lectura::Otro;
    return l;
}

Lectura ClaseDe(const char* dt) { return dt ? ClaseCalculada(dt) : Lectura{}; }

}  // namespace

QVector<Lectura> ClasesDe(sqlite3_stmt* st) {
    const int n = sqlite3_column_count(st);
    QVector<Lectura> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << ClaseDe(sqlite3_column_decltype(st, i));
    return v;
}

// The date of a stored date text. Dates repeat down a result (the lines of
// one document) and from one result to the next (the document's date, read
// back by every lookup of a post), and building a local QDateTime asks the
// C library for the time zone, a system call each time. The last ones are
// kept: bench-db's ratio 1.57 with them, 2.15 without (medians of 9 runs in
// turn with a scratch build without the memo, see Recientes.h; paired
// difference 0.28 to 1.78); bench-stock's is the same with or without.
std::optional<QDateTime> FechaAlmacenada(const unsigned char* p, int n) {
    QDateTime f;
    if (!p || (n != 19 && n != 10)) return LeeFechaAlmacenada(p, n, &f) ? std::optional(f) : std::nullopt;
    thread_local Recientes<std::string, std::optional<QDateTime>, 8> leidas;
    return leidas.Lee(std::string_view(reinterpret_cast<const char*>(p), size_t(n)), [&](std::string_view) {
        return LeeFechaAlmacenada(p, n, &f) ? std::optional(f) : std::nullopt;
    });
}

// An allocator that adds the room asked in its Hueco after what it
// allocates, and writes there where that room starts: allocate_shared
// then makes the object, its count and its room in one allocation.
template <class T>
struct FilasSQLite::ConHueco {
    using value_type = T;
    Hueco* hueco;
    explicit ConHueco(Hueco* h) noexcept : hueco(h) {}
    template <class U>
    ConHueco(const ConHueco<U>& o) noexcept : hueco(o.hueco) {}
    T* allocate(size_t k) {
        const size_t base = (k * sizeof(T) + alignof(Celda) - 1) / alignof(Celda) * alignof(Celda);
        char* p = static_cast<char*>(::operator new(base + hueco->n));
        hueco->p = p + base;
        return reinterpret_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p); }
    template <class U>
    bool operator==(const ConHueco<U>&) const noexcept { return true; }
};

std::shared_ptr<FilasSQLite> FilasSQLite::Nueva(const QVector<Lectura>& clases, int desde, int n) {
    const size_t ancho = size_t(std::max(n - desde, 0));
    const size_t fila = std::max<size_t>(ancho, 1) * sizeof(Celda);
    // the object, its count and the allocator the count keeps
    const size_t propio = sizeof(FilasSQLite) + 4 * sizeof(void*);
    const size_t libre = kMedidaPequena > propio ? kMedidaPequena - propio : 0;
    // as many rows as fit with the first bytes, one at least
    const size_t filas = libre > kTrozoInicial + fila ? (libre - kTrozoInicial) / fila : 1;
    Hueco hueco;
    hueco.n = filas * fila + (libre > filas * fila ? (libre - filas * fila) / 8 * 8 : 0);
    return std::allocate_shared<FilasSQLite>(ConHueco<FilasSQLite>(&hueco), clases, desde, &hueco, ancho, filas);
}

FilasSQLite::FilasSQLite(QVector<Lectura> clases, int desde, const Hueco* hueco, size_t ancho, size_t filas)
    : clases_(std::move(clases)), desde_(desde), ancho_(ancho) {
    if (!hueco) return;
    // the rows first, then the bytes (Celda's alignment or less)
    primeras_ = reinterpret_cast<Celda*>(hueco->p);
    filasPrimeras_ = filas;
    siguiente_ = primeras_;
    filasLibres_ = filas;
    const size_t celdas = filas * std::max<size_t>(ancho, 1) * sizeof(Celda);
    cursor_ = hueco->p + celdas;
    libre_ = hueco->n - celdas;
}

void FilasSQLite::NuevoBloque() {
    const size_t a = std::max<size_t>(ancho_, 1);
    const size_t maximas = std::max<size_t>(kCeldasPorBloque / a, 1);
    // as many rows as all before it, up to a block's most
    const size_t hechas = filas_ - 1;  // Agrega counted the row this block is for
    const size_t filas = std::clamp<size_t>(hechas, 1, maximas);
    if (filas == maximas && filaFija_ == SIZE_MAX) {
        filaFija_ = hechas;
        bloqueFijo_ = bloques_.size();
        filasFijas_ = maximas;
    }
    // left unwritten: a small result touches only the cells it uses
    bloques_.push_back({std::make_unique_for_overwrite<Celda[]>(filas * a), hechas, filas});
    siguiente_ = bloques_.back().celdas.get();
    filasLibres_ = filas;
}

void FilasSQLite::NuevoTrozo(size_t n) {
    const size_t tam = std::max(n, proximo_);
    proximo_ = std::min(kTrozoMaximo, proximo_ * 2);
    trozos_.push_back(std::make_unique_for_overwrite<char[]>(tam));
    cursor_ = trozos_.back().get();
    libre_ = tam;
}

const FilasSQLite::Celda* FilasSQLite::CeldasDe(size_t f) const {
    if (f < filasPrimeras_) return primeras_ + f * ancho_;
    size_t b;
    if (f >= filaFija_) {
        // the blocks of the most rows, one after the other
        b = bloqueFijo_ + (f - filaFija_) / filasFijas_;
    } else if (filasPrimeras_ > 0) {
        // before them block b starts at row filasPrimeras_ * 2^b
        b = size_t(std::bit_width(f / filasPrimeras_)) - 1;
    } else {
        // rows kept apart from a result: the last block that starts at or before f
        b = size_t(std::upper_bound(bloques_.begin(), bloques_.end(), f,
                                    [](size_t fila, const Bloque& x) { return fila < x.primera; }) -
                   bloques_.begin()) - 1;
    }
    const Bloque& x = bloques_[b];
    return x.celdas.get() + (f - x.primera) * ancho_;
}

Valor FilasSQLite::Lee(int fila, int columna) const {
    return Convierte(CeldasDe(size_t(fila))[columna], clases_[columna + desde_]);
}

// The value of a kept field, read as its column's `l` says.
Valor FilasSQLite::Convierte(const Celda& c, const Lectura& l) const {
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

}  // namespace SQLiteInterno

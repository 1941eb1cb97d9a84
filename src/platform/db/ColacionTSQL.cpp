#include "ColacionTSQL.h"
#include <QVector>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Case-folded NFC text without trailing U+0020 blanks: the equality key.
QString Plegado(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    // ASCII is its own NFC form and folds by lowering A-Z: codes and units
    // are written so (measured in ReservaBrsm, whose load looks every line's
    // article up by it).
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    bool mayuscula = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80) return s.left(n).normalized(QString::NormalizationForm_C).toCaseFolded();
        mayuscula = mayuscula || (p[i] >= u'A' && p[i] <= u'Z');
    }
    if (!mayuscula) return n == s.size() ? s : s.left(n);
    QString r(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype i = 0; i < n; ++i) d[i] = p[i] >= u'A' && p[i] <= u'Z' ? char16_t(p[i] + (u'a' - u'A')) : p[i];
    return r;
}

// Primary sort weights of a folded text: accents removed, with ñ a letter of
// its own right after n.
QVector<uint> Pesos(const QString& plegado) {
    QVector<uint> w;
    w.reserve(plegado.size());
    const QString d = plegado.normalized(QString::NormalizationForm_D);
    for (int i = 0; i < d.size(); ++i) {
        const QChar c = d.at(i);
        if (c.category() == QChar::Mark_NonSpacing) {
            // n + combining tilde is ñ: a letter after n
            if (c.unicode() == 0x0303 && !w.isEmpty() && w.last() == uint('n') * 2) w.last() = uint('n') * 2 + 1;
            continue;
        }
        w.push_back(uint(c.unicode()) * 2);
    }
    return w;
}

int ComparaLento(const QString& a, const QString& b) {
    const QString fa = Plegado(a), fb = Plegado(b);
    if (fa == fb) return 0;
    const QVector<uint> wa = Pesos(fa), wb = Pesos(fb);
    const int n = std::min(wa.size(), wb.size());
    for (int i = 0; i < n; ++i)
        if (wa[i] != wb[i]) return wa[i] < wb[i] ? -1 : 1;
    if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
    return fa < fb ? -1 : 1;
}

int ComparaUtf8Lento(const char* a, int na, const char* b, int nb) {
    return ComparaLento(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

inline unsigned char Minuscula(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

namespace ColacionTSQL {

// The same text is equal without folding it: the voucher load compares
// each line's unit with its base unit, mostly the same text. That takes
// bench-voucher-load's load from 143.79 M to 142.07 M instructions (1.2 %;
// the total of `valgrind --tool=callgrind
// --toggle-collect='AsignarDatosComprobante*' build/bin/bench-voucher-load
// 1000 6` less that of `... 1000 2`, over 4).
int Compara(const QString& a, const QString& b) { return a == b ? 0 : ComparaLento(a, b); }

QString Clave(const QString& s) { return Plegado(s); }

int ComparaUtf8(const char* a, int na, const char* b, int nb) {
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    while (na > 0 && pa[na - 1] == ' ') --na;
    while (nb > 0 && pb[nb - 1] == ' ') --nb;
    const int n = std::min(na, nb);
    // The common start is found eight bytes at a time: an index seek
    // compares codes that share most of their bytes, and a grouping
    // compares mostly equal ones. Its bytes outside ASCII are remembered.
    // Eight at a time against one at a time buys bench-script's texts 16.6 M
    // of their 1,153 M instructions (1.4 %; `valgrind --tool=callgrind
    // --toggle-collect='*(anonymous namespace)::Corre(*'
    // build/bin/bench-script 1000 1`), bench-stock's post 4.0 M of 489 M
    // (0.8 %).
    int comun = 0;
    std::uint64_t altos = 0;
    bool hallado = false;
    if constexpr (std::endian::native == std::endian::little) {
        // the first of eight bytes that differs, and what comes before it
        const auto difiere = [&](int desde, std::uint64_t x, std::uint64_t distintos) {
            const int iguales = std::countr_zero(distintos) / 8;
            if (iguales > 0) altos |= x & (~std::uint64_t(0) >> (64 - 8 * iguales));
            comun = desde + iguales;
            hallado = true;
        };
        for (; comun + 8 <= n; comun += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, pa + comun, 8);
            std::memcpy(&y, pb + comun, 8);
            if (x != y) {
                difiere(comun, x, x ^ y);
                break;
            }
            altos |= x;
        }
        // the rest, as the last eight bytes (those before it are equal)
        if (!hallado && comun < n && n >= 8) {
            std::uint64_t x, y;
            std::memcpy(&x, pa + n - 8, 8);
            std::memcpy(&y, pb + n - 8, 8);
            if (x != y) difiere(n - 8, x, x ^ y);
            else {
                altos |= x;
                comun = n;
            }
        }
    }
    if (!hallado)
        for (; comun < n && pa[comun] == pb[comun]; ++comun) altos |= pa[comun];
    // the same bytes are the same text, whatever they hold
    if (comun == n && na == nb) return 0;
    if (altos & 0x8080808080808080ULL) return ComparaUtf8Lento(a, na, b, nb);
    // From the first byte that differs, ASCII letters are compared folded.
    // This path for ASCII text buys bench-stock's post 437 M of its 489 M
    // instructions (89 %; `valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build where every comparison takes the
    // general one), and bench-carga-ot's load 523 M of its 541 M.
    for (int i = comun; i < n; ++i) {
        const unsigned char ca = pa[i], cb = pb[i];
        if ((ca | cb) & 0x80) return ComparaUtf8Lento(a, na, b, nb);
        const unsigned char la = Minuscula(ca), lb = Minuscula(cb);
        if (la != lb) return la < lb ? -1 : 1;
    }
    // the shorter one is a prefix; the rest may still hold non-ASCII text
    for (int i = n; i < na; ++i) if (pa[i] & 0x80) return ComparaUtf8Lento(a, na, b, nb);
    for (int i = n; i < nb; ++i) if (pb[i] & 0x80) return ComparaUtf8Lento(a, na, b, nb);
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
}

namespace {
// One element of a compiled pattern: every element but % takes exactly one
// character of the value.
struct Elemento {
    enum Clase : char { Literal, Uno, Conjunto, Resto } clase;
    bool negado = false;
    QChar c;
    QString conjunto;  // Conjunto: single characters, and ranges as a-b triples marked by a '\0' prefix
};

QVector<Elemento> Compila(const QString& p, QChar esc) {
    QVector<Elemento> r;
    r.reserve(p.size());
    for (int j = 0; j < p.size();) {
        const QChar c = p.at(j);
        if (!esc.isNull() && c == esc && j + 1 < p.size()) {
            r.push_back({Elemento::Literal, false, p.at(j + 1), {}});
            j += 2;
            continue;
        }
        if (c == QLatin1Char('%')) {
            if (r.isEmpty() || r.last().clase != Elemento::Resto) r.push_back({Elemento::Resto, false, {}, {}});
            ++j;
            continue;
        }
        if (c == QLatin1Char('_')) {
            r.push_back({Elemento::Uno, false, {}, {}});
            ++j;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int cierre = p.indexOf(QLatin1Char(']'), j + 2);
            if (cierre > 0) {
                Elemento e{Elemento::Conjunto, false, {}, {}};
                int k = j + 1;
                if (p.at(k) == QLatin1Char('^')) {
                    e.negado = true;
                    ++k;
                }
                while (k < cierre) {
                    if (k + 2 < cierre && p.at(k + 1) == QLatin1Char('-')) {
                        e.conjunto += QChar(u'\0');
                        e.conjunto += p.at(k);
                        e.conjunto += p.at(k + 2);
                        k += 3;
                    } else {
                        e.conjunto += p.at(k);
                        ++k;
                    }
                }
                r.push_back(std::move(e));
                j = cierre + 1;
                continue;
            }
        }
        r.push_back({Elemento::Literal, false, c, {}});
        ++j;
    }
    return r;
}

bool Toma(const Elemento& e, QChar x) {
    switch (e.clase) {
    case Elemento::Literal: return x == e.c;
    case Elemento::Uno: return true;
    case Elemento::Conjunto: {
        bool dentro = false;
        const QString& s = e.conjunto;
        for (int k = 0; k < s.size() && !dentro;) {
            if (s.at(k) == QChar(u'\0')) {
                dentro = x >= s.at(k + 1) && x <= s.at(k + 2);
                k += 3;
            } else {
                dentro = x == s.at(k);
                ++k;
            }
        }
        return dentro != e.negado;
    }
    case Elemento::Resto: return false;
    }
    return false;
}

// Matches the folded value v against the compiled pattern. Each element but %
// takes one character, so on a mismatch only the last % needs to take one
// character more: time proportional to value × pattern at worst, never
// exponential in the number of wildcards.
bool Coincide(const QString& v, const QVector<Elemento>& p, long* pasos) {
    const int nv = int(v.size()), np = int(p.size());
    int i = 0, j = 0, resto = -1, desde = 0;
    long cuenta = 0;
    bool r = false;
    for (;;) {
        ++cuenta;
        if (i >= nv) {
            while (j < np && p[j].clase == Elemento::Resto) ++j;
            r = j == np;
            break;
        }
        if (j < np && p[j].clase == Elemento::Resto) {
            resto = j++;
            desde = i;
            continue;
        }
        if (j < np && Toma(p[j], v.at(i))) {
            ++i;
            ++j;
            continue;
        }
        if (resto < 0) break;
        j = resto + 1;
        i = ++desde;
    }
    if (pasos) *pasos = cuenta;
    return r;
}
}  // namespace

bool Like(const QString& valor, const QString& patron, QChar escape) { return Like(valor, patron, escape, nullptr); }

bool Like(const QString& valor, const QString& patron, QChar escape, long* pasos) {
    // trailing blanks of the value do not count; those of the pattern do
    int n = valor.size();
    while (n > 0 && valor.at(n - 1) == QLatin1Char(' ')) --n;
    const QString v = valor.left(n).normalized(QString::NormalizationForm_C).toCaseFolded();
    const QString p = patron.normalized(QString::NormalizationForm_C).toCaseFolded();
    const QChar e = escape.isNull() ? QChar() : QString(escape).toCaseFolded().at(0);
    return Coincide(v, Compila(p, e), pasos);
}

}  // namespace ColacionTSQL

#include "ColacionTSQL.h"
#include <QVector>
#include <cstring>

namespace {

// Case-folded NFC text without trailing U+0020 blanks: the equality key.
QString Plegado(const QString& s) {
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n).normalized(QString::NormalizationForm_C).toCaseFolded();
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

inline unsigned char Minuscula(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

namespace ColacionTSQL {

int Compara(const QString& a, const QString& b) { return ComparaLento(a, b); }

int ComparaUtf8(const char* a, int na, const char* b, int nb) {
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    while (na > 0 && pa[na - 1] == ' ') --na;
    while (nb > 0 && pb[nb - 1] == ' ') --nb;
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const unsigned char ca = pa[i], cb = pb[i];
        if ((ca | cb) & 0x80)
            return ComparaLento(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
        const unsigned char la = Minuscula(ca), lb = Minuscula(cb);
        if (la != lb) return la < lb ? -1 : 1;
    }
    // the shorter one is a prefix; the rest may still hold non-ASCII text
    for (int i = n; i < na; ++i) if (pa[i] & 0x80) return ComparaLento(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
    for (int i = n; i < nb; ++i) if (pb[i] & 0x80) return ComparaLento(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
}

namespace {
// Matches the folded value v from i against the folded pattern p from j.
bool Coincide(const QString& v, int i, const QString& p, int j, QChar esc) {
    while (j < p.size()) {
        const QChar c = p.at(j);
        if (!esc.isNull() && c == esc && j + 1 < p.size()) {
            if (i >= v.size() || v.at(i) != p.at(j + 1)) return false;
            ++i;
            j += 2;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (j < p.size() && p.at(j) == QLatin1Char('%')) ++j;
            if (j == p.size()) return true;
            for (int k = i; k <= v.size(); ++k)
                if (Coincide(v, k, p, j, esc)) return true;
            return false;
        }
        if (i >= v.size()) return false;
        if (c == QLatin1Char('_')) {
            ++i;
            ++j;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int cierre = p.indexOf(QLatin1Char(']'), j + 2);
            if (cierre > 0) {
                int k = j + 1;
                bool negado = false;
                if (p.at(k) == QLatin1Char('^')) {
                    negado = true;
                    ++k;
                }
                bool dentro = false;
                const QChar x = v.at(i);
                while (k < cierre) {
                    if (k + 2 < cierre && p.at(k + 1) == QLatin1Char('-')) {
                        if (x >= p.at(k) && x <= p.at(k + 2)) dentro = true;
                        k += 3;
                    } else {
                        if (x == p.at(k)) dentro = true;
                        ++k;
                    }
                }
                if (dentro == negado) return false;
                ++i;
                j = cierre + 1;
                continue;
            }
        }
        if (v.at(i) != c) return false;
        ++i;
        ++j;
    }
    return i == v.size();
}
}  // namespace

bool Like(const QString& valor, const QString& patron, QChar escape) {
    // trailing blanks of the value do not count; those of the pattern do
    int n = valor.size();
    while (n > 0 && valor.at(n - 1) == QLatin1Char(' ')) --n;
    const QString v = valor.left(n).normalized(QString::NormalizationForm_C).toCaseFolded();
    const QString p = patron.normalized(QString::NormalizationForm_C).toCaseFolded();
    const QChar e = escape.isNull() ? QChar() : QString(escape).toCaseFolded().at(0);
    return Coincide(v, 0, p, 0, e);
}

}  // namespace ColacionTSQL

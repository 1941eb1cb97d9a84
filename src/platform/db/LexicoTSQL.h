#pragma once
// The T-SQL lexer, shared by the adapter's rewrites and the reading of a
// text's form, and the marking of the values a text of one form may take as
// parameters. Internal to the embedded back end.
#include "AdaptadorTSQL.h"
#include <QStringView>

namespace LexicoTSQL {

using Clase = TokenTSQL::Clase;


inline bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
inline bool EsBlanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}
inline bool EsLetraAscii(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
// Whether w is the word p (written in upper case), in any case of its ASCII
// letters: no other character stands for one of them.
template <qsizetype N>
inline bool EsPalabra(QStringView w, const char (&p)[N]) {
    if (w.size() != N - 1) return false;
    for (qsizetype i = 0; i < N - 1; ++i) {
        const char16_t u = w[i].unicode();
        if ((u >= u'a' && u <= u'z' ? char16_t(u - 32) : u) != char16_t(uchar(p[i]))) return false;
    }
    return true;
}
// ASCII characters by what they may be in a word (1 start, 2 inside): the
// lexer asks about every character of every text.
struct TablaPalabra {
    unsigned char c[128] = {};
    constexpr TablaPalabra() {
        for (int u = 0; u < 128; ++u) {
            const bool letra = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
            if (letra || u == '_' || u == '#') c[u] |= 1;
            if (letra || (u >= '0' && u <= '9') || u == '_' || u == '#' || u == '$' || u == '@') c[u] |= 2;
            if (letra || (u >= '0' && u <= '9') || u == '_') c[u] |= 4;  // inside a plain name
        }
    }
};
inline constexpr TablaPalabra kPalabra;
inline bool EsInicioPalabra(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return kPalabra.c[u] & 1;
    return c.isLetter();
}
inline bool EsCaracterPalabra(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return kPalabra.c[u] & 2;
    return c.isLetterOrNumber();
}
inline bool EsHex(QChar c) {
    return EsDigito(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// End (exclusive) of a run delimited by `cierre`, where a doubled `cierre`
// stands for itself; `i` is at the opening character. Unterminated: the end,
// and *cerrado (when given) false.
inline int FinDelimitado(QStringView s, int i, QChar cierre, bool* cerrado = nullptr) {
    const int n = int(s.size());
    if (cerrado) *cerrado = true;
    for (int j = i + 1; j < n; ++j) {
        if (s[j] != cierre) continue;
        if (j + 1 < n && s[j + 1] == cierre) {
            ++j;
            continue;
        }
        return j + 1;
    }
    if (cerrado) *cerrado = false;
    return n;
}

inline constexpr const char* kOperadoresDobles[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||", "+=",
                                          "-=", "*=", "/=", "%=", "&=", "|=", "^="};

// The lexer proper: calls agrega(clase, start, end) for every token of s.
template <typename F>
void Lexea(QStringView s, F&& agrega) {
    const int n = int(s.size());
    int i = 0;
    // the previous token, for the rule on numbers that start with '.'
    bool hayPrevio = false;
    Clase clasePrevia = Clase::Blanco;
    int finPrevio = -1;
    bool previoCierra = false;
    auto emite = [&](Clase c, int ini) {
        agrega(c, ini, i);
        hayPrevio = true;
        clasePrevia = c;
        finPrevio = i;
        previoCierra = i - ini == 1 && s[ini] == QLatin1Char(')');
    };
    while (i < n) {
        const int ini = i;
        const QChar c = s[i];
        const QChar c1 = i + 1 < n ? s[i + 1] : QChar();
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            i += (c == QLatin1Char('\r') && c1 == QLatin1Char('\n')) ? 2 : 1;
            emite(Clase::FinLinea, ini);
        } else if (EsBlanco(c)) {
            while (i < n && EsBlanco(s[i])) ++i;
            emite(Clase::Blanco, ini);
        } else if (c == QLatin1Char('\'')) {
            i = FinDelimitado(s, i, QLatin1Char('\''));
            emite(Clase::Literal, ini);
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && c1 == QLatin1Char('\'')) {
            i = FinDelimitado(s, i + 1, QLatin1Char('\''));
            emite(Clase::LiteralN, ini);
        } else if (c == QLatin1Char('[')) {
            i = FinDelimitado(s, i, QLatin1Char(']'));
            emite(Clase::Nombre, ini);
        } else if (c == QLatin1Char('"')) {
            i = FinDelimitado(s, i, QLatin1Char('"'));
            emite(Clase::Nombre, ini);
        } else if (c == QLatin1Char('-') && c1 == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n')) ++i;
            emite(Clase::Comentario, ini);
        } else if (c == QLatin1Char('/') && c1 == QLatin1Char('*')) {
            // T-SQL block comments nest
            int nivel = 0;
            while (i < n) {
                if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
                    ++nivel;
                    i += 2;
                } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
                    i += 2;
                    if (--nivel == 0) break;
                } else {
                    ++i;
                }
            }
            emite(Clase::Comentario, ini);
        } else if (c == QLatin1Char('@')) {
            ++i;
            while (i < n && EsCaracterPalabra(s[i])) ++i;
            emite(Clase::Variable, ini);
        } else if (EsDigito(c) ||
                   (c == QLatin1Char('.') && EsDigito(c1) &&
                    !(hayPrevio && finPrevio == i &&
                      (clasePrevia == Clase::Palabra || clasePrevia == Clase::Nombre || previoCierra)))) {
            if (c == QLatin1Char('0') && (c1 == QLatin1Char('x') || c1 == QLatin1Char('X'))) {
                i += 2;
                while (i < n && EsHex(s[i])) ++i;
            } else {
                while (i < n && EsDigito(s[i])) ++i;
                if (i < n && s[i] == QLatin1Char('.')) {
                    ++i;
                    while (i < n && EsDigito(s[i])) ++i;
                }
                if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
                    int j = i + 1;
                    if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) ++j;
                    if (j < n && EsDigito(s[j])) {
                        i = j;
                        while (i < n && EsDigito(s[i])) ++i;
                    }
                }
            }
            emite(Clase::Numero, ini);
        } else if (EsInicioPalabra(c)) {
            while (i < n && EsCaracterPalabra(s[i])) ++i;
            emite(Clase::Palabra, ini);
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
                   c == QLatin1Char(';') || c == QLatin1Char('.')) {
            ++i;
            emite(Clase::Puntuacion, ini);
        } else {
            i += 1;
            if (i < n)
                for (const char* op : kOperadoresDobles)
                    if (c == QLatin1Char(op[0]) && s[i] == QLatin1Char(op[1])) {
                        ++i;
                        break;
                    }
            emite(Clase::Operador, ini);
        }
    }
}

// Which tokens of a text hold values that a statement of the same form may
// take as parameters: every '...' literal, and the plain numbers of INSERT and
// UPDATE statements. Fed every token in order; the answer depends only on
// the words, brackets and classes before the token, never on the values, so
// that texts of one form mark the same places.
// A character a number may not touch: before it (1) a word's or a point,
// after it (2) those or a quote or an opening of a name. With the form
// reader's own tables (FormaTSQL.cpp) it buys the reading of bench-stock's
// post 3.0 M of its 246 M instructions (1.2 %; `valgrind --tool=callgrind
// --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock 1000
// 1`, against a scratch build asking the lexer's predicates and a switch).
struct TablaPegado {
    unsigned char c[128] = {};
    constexpr TablaPegado() {
        for (int u = 0; u < 128; ++u)
            if (kPalabra.c[u] & 2) c[u] = 3;
        c[int('.')] = 3;
        c[int('\'')] = c[int('"')] = c[int('[')] = 2;
    }
};
inline constexpr TablaPegado kPegado;

class MarcaValores {
public:
    explicit MarcaValores(QStringView s) : s_(s) {}

    bool EsValor(Clase c, int ini, int fin) {
        switch (c) {
        case Clase::Literal:
        case Clase::LiteralN: return true;
        case Clase::Puntuacion: Parentesis(s_.utf16()[ini]); return false;
        case Clase::Palabra: Palabra(s_.utf16() + ini, fin - ini); return false;
        case Clase::Numero: return Numero(ini, fin);
        default: return false;
        }
    }

    // The same, token by token, for a reader that knows the token's class.
    void Parentesis(char16_t c) {
        if (c == u'(') ++prof_;
        else if (c == u')' && prof_ > 0) --prof_;
    }
    void Palabra(const char16_t* w, qsizetype n) {
        if (prof_ == 0) Cabeza(w, n);
    }
    bool Numero(int ini, int fin) const { return escribe_ && NumeroSimple(ini, fin); }

private:
    // The word that starts a statement says what the numbers after it are.
    void Cabeza(const char16_t* w, qsizetype n) {
        const QStringView p(w, n);
        switch (n) {
        case 2:
            if (EsPalabra(p, "IF")) escribe_ = false;
            break;
        case 4:
            if (EsPalabra(p, "SAVE") || EsPalabra(p, "EXEC") || EsPalabra(p, "WITH") || EsPalabra(p, "DROP")) escribe_ = false;
            break;
        case 5:
            if (EsPalabra(p, "BEGIN") || EsPalabra(p, "ALTER")) escribe_ = false;
            break;
        case 6:
            if (EsPalabra(p, "INSERT") || EsPalabra(p, "UPDATE")) escribe_ = true;
            else if (EsPalabra(p, "SELECT") || EsPalabra(p, "DELETE") || EsPalabra(p, "COMMIT") || EsPalabra(p, "CREATE"))
                escribe_ = false;
            break;
        case 7:
            if (EsPalabra(p, "DECLARE") || EsPalabra(p, "EXECUTE")) escribe_ = false;
            break;
        case 8:
            if (EsPalabra(p, "ROLLBACK")) escribe_ = false;
            break;
        default: break;
        }
    }
    // Digits with at most one point, not glued to a name, a point or a quote
    // (SQLite reads those otherwise), short enough to read exactly.
    bool NumeroSimple(int ini, int fin) const {
        const char16_t* const p = s_.utf16();
        bool punto = false;
        for (int i = ini; i < fin; ++i)
            if (p[i] == u'.') punto = true;
            else if (char16_t(p[i] - u'0') > 9) return false;
        // whole numbers always within a 64-bit integer (SQLite reads a longer
        // one as a real, or as the least integer after a minus)
        if (fin - ini > (punto ? 20 : 18)) return false;
        if (ini > 0 && Pegado(p[ini - 1], 1)) return false;
        return fin >= s_.size() || !Pegado(p[fin], 2);
    }

    static bool Pegado(char16_t d, unsigned char lado) {
        return d < 0x80 ? (kPegado.c[d] & lado) != 0 : EsCaracterPalabra(QChar(d));
    }

    QStringView s_;
    int prof_ = 0;
    bool escribe_ = false;
};

// @ADMIN_<name>: a name of the administration database.
inline const QLatin1String kPrefijoAdmin("@ADMIN_");
inline bool EsAdmin(Clase clase, QStringView texto) {
    return clase == Clase::Variable && texto.size() > kPrefijoAdmin.size() &&
           texto.startsWith(kPrefijoAdmin, Qt::CaseInsensitive);
}

// The value of a '...' literal (quotes off, '' as ').
QString ValorLiteral(QStringView fuente);

// FormaTSQL as the lexer proper reads it, without the reading for the texts
// the program sends most; *huecos (when given) gets where each emptied value
// (its 0 or its '') stands in the form.
void FormaPorLexico(const QString& texto, QVector<QStringView>* literales, QString* forma, QVector<int>* huecos);

// Reads `texto` as a text of `forma`, whose values stand at `huecos`: true
// when it is that form with, at each place, a value of that place's kind
// (a '...' literal, closed; a number of digits and at most one point), and
// then FormaTSQL reads of it that form and these values, which go to
// *literales. False when it is not (nothing is then said of its form).
bool LeeConForma(QStringView texto, QStringView forma, const QVector<int>& huecos, QVector<QStringView>* literales);

}  // namespace LexicoTSQL

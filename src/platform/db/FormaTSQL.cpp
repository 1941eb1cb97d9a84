// The form of a T-SQL text: the text with its values emptied, which the
// connection keys its adaptations and prepared statements by, so that a
// text new only in its values binds them to what the form's first text made.
#include "AdaptadorTSQL.h"
#include "LexicoTSQL.h"
#include <cstring>

using namespace LexicoTSQL;

namespace {
// What an ASCII character starts, for the fast reading below. This table,
// the one of name characters below and the lexer's kPegado buy
// bench-stock's post 1.2 % of its instructions (see kPegado).
enum Inicio : unsigned char {
    kNinguno,  // something the fast reading leaves to the lexer proper
    kSepara,   // blank, line end, comma, semicolon: a token of its own, never a value
    kComilla,
    kDigito,
    kLetra,
    kCorchete,
    kArroba,
    kParentesis,
    kPunto,
    kGuion,
    kBarra,
    kOperador,
};
struct TablaInicio {
    unsigned char c[128] = {};
    constexpr TablaInicio() {
        for (char u : {' ', '\t', '\r', '\n', ',', ';'}) c[int(u)] = kSepara;
        for (char u : {'=', '<', '>', '+', '*', '%', '!', '|', '&', '^', '~'}) c[int(u)] = kOperador;
        for (int u = '0'; u <= '9'; ++u) c[u] = kDigito;
        for (int u = 'a'; u <= 'z'; ++u) c[u] = c[u - 32] = kLetra;
        c[int('_')] = kLetra;
        c[int('\'')] = kComilla;
        c[int('[')] = kCorchete;
        c[int('@')] = kArroba;
        c[int('(')] = c[int(')')] = kParentesis;
        c[int('.')] = kPunto;
        c[int('-')] = kGuion;
        c[int('/')] = kBarra;
    }
};
constexpr TablaInicio kInicio;

bool Digito(char16_t u) { return char16_t(u - u'0') <= 9; }
// Plain name characters (ASCII letters, digits, _): a table of this file's
// own, read without going through the table the lexer shares.
struct TablaNombre {
    bool c[128] = {};
    constexpr TablaNombre() {
        for (int u = 0; u < 128; ++u) c[u] = kPalabra.c[u] & 4;
    }
};
constexpr TablaNombre kNombre;
bool CaracterDeNombre(char16_t u) { return u < 0x80 && kNombre.c[u]; }


// The first `c` in [q, e), or e.
const char16_t* Busca(const char16_t* q, const char16_t* e, char16_t c) {
    while (q < e && *q != c) ++q;
    return q;
}

// Past the `fin` that closes the literal or bracketed name opened at p[i]
// (a doubled `fin` stands for itself); -1 when it is not closed.
int Cierre(const char16_t* p, int i, int n, char16_t fin) {
    const char16_t* const e = p + n;
    for (const char16_t* q = p + i + 1;; q += 2) {
        q = Busca(q, e, fin);
        if (q == e) return -1;
        if (e - q < 2 || q[1] != fin) return int(q - p) + 1;
    }
}

// Past the run of plain name characters (ASCII letters, digits, _) from i;
// the text is '\0'-terminated, so that the run stops at its end.
int FinDeNombre(const char16_t* p, int i) {
    const char16_t* q = p + i;
    while (CaracterDeNombre(*q)) ++q;
    return int(q - p);
}

// FormaTSQL for the texts the program sends most: ASCII words, numbers,
// literals, names in [], @variables, blanks, brackets and plain operators.
// Anything else (N'', names in "", comments, '.5', hex or exponents,
// characters beyond ASCII outside literals and names) answers false, and the
// lexer proper decides: on the rest the two read the same tokens.
class LecturaRapida {
public:
    LecturaRapida(const QString& texto, QString* forma, QVector<QStringView>* literales, QVector<int>* huecos)
        : o_(reinterpret_cast<const char16_t*>(texto.utf16())), n_(int(texto.size())), marca_(texto), forma_(forma),
          literales_(literales), huecos_(huecos) {
        // the form is written in place: it is never longer than the text, as
        // a value gives way to a 0 or a '' no longer than itself
        forma->resize(n_);
        destino_ = reinterpret_cast<char16_t*>(forma->data());
    }

    bool Lee() {
        const char16_t* const o = o_;
        const int n = n_;
        int i = 0;
        while (i < n) {
            const char16_t c = o[i];
            if (c >= 0x80) return false;
            const int ini = i;
            switch (kInicio.c[c]) {
            case kSepara: ++i; break;
            case kComilla:
                if ((i = Cierre(o, i, n, u'\'')) < 0) return false;
                Valor(ini, i, false);
                if (o[i] == u',') ++i;  // a token of its own
                break;
            case kDigito:
                if (c == u'0' && (o[i + 1] == u'x' || o[i + 1] == u'X')) return false;
                for (++i; Digito(o[i]);) ++i;
                if (o[i] == u'.')
                    for (++i; Digito(o[i]);) ++i;
                if (o[i] == u'e' || o[i] == u'E') return false;
                if (marca_.Numero(ini, i)) Valor(ini, i, true);
                if (o[i] == u',') ++i;  // a token of its own
                break;
            case kLetra:
                i = FinDeNombre(o, i + 1);
                if (const char16_t d = o[i]; d >= 0x80 || kInicio.c[d] != kSepara) {
                    // a word going on with #, $, @ or a letter beyond ASCII; N''
                    if (d >= 0x80 || d == u'#' || d == u'$' || d == u'@') return false;
                    if (d == u'\'' && i == ini + 1 && (c == u'N' || c == u'n')) return false;
                    marca_.Palabra(o + ini, i - ini);
                } else {
                    marca_.Palabra(o + ini, i - ini);
                    ++i;  // the blank or comma after it, a token of its own
                }
                break;
            case kCorchete:
                // a name ([NUMERO ASIENTO], with ]] for ]): nothing in it is a value
                if ((i = Cierre(o, i, n, u']')) < 0) return false;
                break;
            case kArroba:
                // a variable or an @ADMIN_ name, read as the lexer reads it
                for (++i; i < n && EsCaracterPalabra(QChar(o[i]));) ++i;
                break;
            case kParentesis:
                marca_.Parentesis(c);
                ++i;
                break;
            case kPunto:
                if (Digito(o[i + 1])) return false;
                ++i;
                break;
            case kGuion:
                if (o[i + 1] == u'-') return false;
                ++i;
                break;
            case kBarra:
                if (o[i + 1] == u'*') return false;
                ++i;
                break;
            case kOperador: ++i; break;
            default: return false;
            }
        }
        Copia(n);
        forma_->resize(escrito_);
        Vuelca();
        return true;
    }

private:
    void Copia(int hasta) {
        const int m = hasta - copiado_;
        std::memcpy(destino_ + escrito_, o_ + copiado_, size_t(m) * sizeof(char16_t));
        escrito_ += m;
        copiado_ = hasta;
    }
    void Valor(int ini, int fin, bool numero) {
        Copia(ini);
        if (huecos_) huecos_->push_back(escrito_);
        // a number empties to 0, a literal to '': the form still tells them apart
        if (numero) {
            destino_[escrito_++] = u'0';
        } else {
            destino_[escrito_++] = u'\'';
            destino_[escrito_++] = u'\'';
        }
        copiado_ = fin;
        tanda_[enTanda_++] = {ini, fin};
        if (enTanda_ == kTanda) Vuelca();
    }
    // The values go to the list in runs, not one append each: that buys
    // bench-stock's post 3.7 M of its 249 M instructions (1.5 %;
    // `valgrind --tool=callgrind --toggle-collect='*StockCpte::ActualizaStock*'
    // build/bin/bench-stock 1000 1`, against a scratch build with runs of one).
    void Vuelca() {
        const qsizetype k = literales_->size();
        literales_->resize(k + enTanda_);
        QStringView* d = literales_->data() + k;
        for (int j = 0; j < enTanda_; ++j) d[j] = QStringView(o_ + tanda_[j].ini, tanda_[j].fin - tanda_[j].ini);
        enTanda_ = 0;
    }

    // '\0'-terminated: a run of digits or name characters stops at the end
    // without a test of its own
    const char16_t* const o_;
    const int n_;
    MarcaValores marca_;
    QString* const forma_;
    QVector<QStringView>* const literales_;
    QVector<int>* const huecos_;
    char16_t* destino_ = nullptr;
    int escrito_ = 0, copiado_ = 0;
    static constexpr int kTanda = 64;
    struct Trozo {
        int ini, fin;
    };
    Trozo tanda_[kTanda];  // left unset: only the first enTanda_ are read
    int enTanda_ = 0;
};

// The fast reading buys bench-stock's post 115 M of 609 M instructions (19 %;
// `valgrind --tool=callgrind --toggle-collect='*StockCpte::ActualizaStock*'
// build/bin/bench-stock 1000 1`, against a scratch build where it always
// leaves the text to the lexer).
bool FormaRapida(const QString& texto, QString* r, QVector<QStringView>* literales, QVector<int>* huecos) {
    return LecturaRapida(texto, r, literales, huecos).Lee();
}
}  // namespace

QString FormaTSQL(const QString& texto, QVector<QStringView>* literales) {
    QString r;
    FormaTSQL(texto, literales, &r);
    return r;
}

void FormaTSQL(const QString& texto, QVector<QStringView>* literales, QString* forma) {
    FormaTSQL(texto, literales, forma, nullptr);
}

void FormaTSQL(const QString& texto, QVector<QStringView>* literales, QString* forma, QVector<int>* huecos) {
    literales->clear();
    if (huecos) huecos->clear();
    if (FormaRapida(texto, forma, literales, huecos)) return;
    LexicoTSQL::FormaPorLexico(texto, literales, forma, huecos);
}

void LexicoTSQL::FormaPorLexico(const QString& texto, QVector<QStringView>* literales, QString* forma, QVector<int>* huecos) {
    QString& r = *forma;
    const QStringView v(texto);
    r.clear();
    literales->clear();
    if (huecos) huecos->clear();
    int copiado = 0;
    MarcaValores marca(v);
    Lexea(v, [&](Clase c, int ini, int fin) {
        if (!marca.EsValor(c, ini, fin)) return;
        r += v.mid(copiado, ini - copiado);
        if (huecos) huecos->push_back(int(r.size()));
        // a number empties to 0, a literal to '': the form still tells them apart
        r += c == Clase::Numero ? QLatin1String("0") : QLatin1String("''");
        copiado = fin;
        literales->push_back(v.mid(c == Clase::LiteralN ? ini + 1 : ini, c == Clase::LiteralN ? fin - ini - 1 : fin - ini));
    });
    r += v.mid(copiado);
}

bool LexicoTSQL::LeeConForma(QStringView texto, QStringView forma, const QVector<int>& huecos,
                             QVector<QStringView>* literales) {
    const char16_t* const t = texto.utf16();
    const qsizetype n = texto.size();
    const char16_t* const f = forma.utf16();
    qsizetype i = 0, j = 0;  // read up to, in the text and in the form
    // the same stretch of both, from i and j
    const auto igual = [&](qsizetype largo) {
        return n - i >= largo && std::memcmp(t + i, f + j, size_t(largo) * sizeof(char16_t)) == 0;
    };
    literales->resize(huecos.size());
    QStringView* valor = literales->data();
    for (const int h : huecos) {
        if (!igual(h - j)) return false;
        i += h - j;
        const qsizetype ini = i;
        if (f[h] == u'0') {
            // a number as the lexer reads it: digits, then a point and digits
            // (the form's next character, the same as in the text it was
            // read from, is none of those nor a word's)
            while (i < n && Digito(t[i])) ++i;
            if (i == ini) return false;
            const bool punto = i < n && t[i] == u'.';
            if (punto)
                for (++i; i < n && Digito(t[i]);) ++i;
            if (i - ini > (punto ? 20 : 18)) return false;  // MarcaValores's bound
            j = h + 1;
        } else {
            if (i >= n || t[i] != u'\'') return false;
            const int fin = Cierre(t, int(i), int(n), u'\'');
            if (fin < 0) return false;
            i = fin;
            j = h + 2;
        }
        *valor++ = QStringView(t + ini, i - ini);
    }
    return n - i == forma.size() - j && igual(n - i);
}

QString ReponeLiteralesTSQL(const SentenciaTSQL& s, const QVector<QStringView>& literales) {
    QString r;
    const QStringView v(s.original);
    int copiado = 0, k = s.primerLiteral;
    for (const auto& [ini, fin] : s.huecos) {
        if (k >= literales.size()) break;
        r += v.mid(copiado, ini - copiado);
        r += literales[k++];
        copiado = fin;
    }
    r += v.mid(copiado);
    return r;
}

// The form of a T-SQL text: the text with its values emptied, which the
// connection keys its adaptations and prepared statements by, so that a
// text new only in its values binds them to what the form's first text made.
#include "AdaptadorTSQL.h"
#include "LexicoTSQL.h"
#include <cstring>

using namespace LexicoTSQL;

namespace {
// Past the run of plain name characters (ASCII letters, digits, _) that
// starts at i.
int FinDeNombre(const char16_t* p, int i, int n) {
    for (; i < n; ++i) {
        const char16_t d = p[i];
        if (d >= 0x80 || !(kPalabra.c[d] & 4)) break;
    }
    return i;
}

// FormaTSQL for the texts the program sends most: ASCII words, numbers,
// literals, names in [], @variables, blanks, brackets and plain operators.
// Anything else (N'', names in "", comments, '.5', hex or exponents,
// characters beyond ASCII outside literals and names) answers false, and the
// lexer proper decides: on the rest the two read the same tokens.
bool FormaRapida(QStringView v, QString* r, QVector<QStringView>* literales) {
    MarcaValores marca(v);
    const int n = int(v.size());
    int i = 0, copiado = 0;
    // the form is written in place: it is never longer than the text, as a
    // value gives way to a 0 or a '' no longer than itself
    r->resize(n);
    char16_t* const destino = reinterpret_cast<char16_t*>(r->data());
    const char16_t* const origen = v.utf16();
    int escrito = 0;
    const auto copia = [&](int hasta) {
        std::memcpy(destino + escrito, origen + copiado, size_t(hasta - copiado) * sizeof(char16_t));
        escrito += hasta - copiado;
    };
    const auto digito = [&](int k) { return k < n && v[k].unicode() >= u'0' && v[k].unicode() <= u'9'; };
    const auto valor = [&](Clase c, int ini, int fin) {
        if (!marca.EsValor(c, ini, fin)) return;
        copia(ini);
        destino[escrito++] = c == Clase::Numero ? u'0' : u'\'';
        if (c != Clase::Numero) destino[escrito++] = u'\'';
        copiado = fin;
        literales->push_back(v.mid(ini, fin - ini));
    };
    // Past the closing `fin` of a literal or a bracketed name opened at
    // `desde`; -1 when it is not closed.
    const auto Cierra = [&](int desde, char16_t fin) {
        bool cerrado = false;
        const int hasta = FinDelimitado(v, desde, QChar(fin), &cerrado);
        return cerrado ? hasta : -1;
    };
    while (i < n) {
        const char16_t c = v[i].unicode();
        const int ini = i;
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',' || c == u';') {
            ++i;
        } else if (c == u'\'') {
            if ((i = Cierra(i, u'\'')) < 0) return false;
            valor(Clase::Literal, ini, i);
        } else if (c >= u'0' && c <= u'9') {
            if (c == u'0' && i + 1 < n && (v[i + 1] == QLatin1Char('x') || v[i + 1] == QLatin1Char('X'))) return false;
            while (digito(i)) ++i;
            if (i < n && v[i] == QLatin1Char('.')) {
                ++i;
                while (digito(i)) ++i;
            }
            if (i < n && (v[i] == QLatin1Char('e') || v[i] == QLatin1Char('E'))) return false;
            valor(Clase::Numero, ini, i);
        } else if (c < 0x80 && (EsLetraAscii(c) || c == u'_')) {
            if ((c == u'N' || c == u'n') && i + 1 < n && v[i + 1] == QLatin1Char('\'')) return false;
            i = FinDeNombre(origen, i + 1, n);
            if (i < n && (v[i].unicode() >= 0x80 || EsCaracterPalabra(v[i]))) return false;
            marca.EsValor(Clase::Palabra, ini, i);
        } else if (c == u'[') {
            // a name ([NUMERO ASIENTO], with ]] for ]): nothing in it is a value
            if ((i = Cierra(i, u']')) < 0) return false;
        } else if (c == u'@') {
            // a variable or an @ADMIN_ name, read as the lexer reads it
            for (++i; i < n && EsCaracterPalabra(v[i]);) ++i;
        } else if (c == u'(' || c == u')') {
            ++i;
            marca.EsValor(Clase::Puntuacion, ini, i);
        } else if (c == u'.') {
            if (digito(i + 1)) return false;
            ++i;
        } else if (c == u'-' || c == u'/') {
            if (i + 1 < n && v[i + 1] == QLatin1Char(c == u'-' ? '-' : '*')) return false;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'+' || c == u'*' || c == u'%' || c == u'!' ||
                   c == u'|' || c == u'&' || c == u'^' || c == u'~') {
            ++i;
        } else {
            return false;
        }
    }
    copia(n);
    r->resize(escrito);
    return true;
}
}  // namespace

QString FormaTSQL(const QString& texto, QVector<QStringView>* literales) {
    QString r;
    FormaTSQL(texto, literales, &r);
    return r;
}

void FormaTSQL(const QString& texto, QVector<QStringView>* literales, QString* forma) {
    QString& r = *forma;
    const QStringView v(texto);
    literales->clear();
    if (FormaRapida(v, &r, literales)) return;
    r.clear();
    literales->clear();
    int copiado = 0;
    MarcaValores marca(v);
    Lexea(v, [&](Clase c, int ini, int fin) {
        if (!marca.EsValor(c, ini, fin)) return;
        r += v.mid(copiado, ini - copiado);
        // a number empties to 0, a literal to '': the form still tells them apart
        r += c == Clase::Numero ? QLatin1String("0") : QLatin1String("''");
        copiado = fin;
        literales->push_back(v.mid(c == Clase::LiteralN ? ini + 1 : ini, c == Clase::LiteralN ? fin - ini - 1 : fin - ini));
    });
    r += v.mid(copiado);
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

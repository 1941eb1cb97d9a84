// Rewrites T-SQL texts into SQLite statements that behave as SQL Server does.
//
// Everything works on tokens, so that the inside of a literal, a bracketed
// name or a comment is never touched. The whole text is rewritten first
// (administration names, N'' literals, dbo., table hints), then split into
// statements; each statement goes through the per-statement rewrites of the
// class Parte below, in a fixed order, and is written out again.
#include "AdaptadorTSQL.h"
#include "LiteralSQL.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

using Clase = TokenTSQL::Clase;

// ---------------------------------------------------------------------------
// Lexing

namespace {

bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool EsBlanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}
bool EsInicioPalabra(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#'); }
bool EsCaracterPalabra(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$') ||
           c == QLatin1Char('@');
}
bool EsHex(QChar c) {
    return EsDigito(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// End (exclusive) of a run delimited by `cierre`, where a doubled `cierre`
// stands for itself; `i` is at the opening character. Unterminated: the end.
int FinDelimitado(const QString& s, int i, QChar cierre) {
    const int n = s.size();
    for (int j = i + 1; j < n; ++j) {
        if (s.at(j) != cierre) continue;
        if (j + 1 < n && s.at(j + 1) == cierre) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return n;
}

const char* const kOperadoresDobles[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||", "+=",
                                          "-=", "*=", "/=", "%=", "&=", "|=", "^="};

}  // namespace

QVector<TokenTSQL> TokenizaTSQL(const QString& s) {
    QVector<TokenTSQL> r;
    r.reserve(s.size() / 3 + 4);
    const int n = s.size();
    int i = 0;
    auto agrega = [&](Clase c, int ini) { r.push_back(TokenTSQL{c, s.mid(ini, i - ini), ini}); };
    while (i < n) {
        const int ini = i;
        const QChar c = s.at(i);
        const QChar c1 = i + 1 < n ? s.at(i + 1) : QChar();
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            i += (c == QLatin1Char('\r') && c1 == QLatin1Char('\n')) ? 2 : 1;
            agrega(Clase::FinLinea, ini);
        } else if (EsBlanco(c)) {
            while (i < n && EsBlanco(s.at(i))) ++i;
            agrega(Clase::Blanco, ini);
        } else if (c == QLatin1Char('\'')) {
            i = FinDelimitado(s, i, QLatin1Char('\''));
            agrega(Clase::Literal, ini);
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && c1 == QLatin1Char('\'')) {
            i = FinDelimitado(s, i + 1, QLatin1Char('\''));
            agrega(Clase::LiteralN, ini);
        } else if (c == QLatin1Char('[')) {
            i = FinDelimitado(s, i, QLatin1Char(']'));
            agrega(Clase::Nombre, ini);
        } else if (c == QLatin1Char('"')) {
            i = FinDelimitado(s, i, QLatin1Char('"'));
            agrega(Clase::Nombre, ini);
        } else if (c == QLatin1Char('-') && c1 == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\r') && s.at(i) != QLatin1Char('\n')) ++i;
            agrega(Clase::Comentario, ini);
        } else if (c == QLatin1Char('/') && c1 == QLatin1Char('*')) {
            // T-SQL block comments nest
            int nivel = 0;
            while (i < n) {
                if (s.at(i) == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
                    ++nivel;
                    i += 2;
                } else if (s.at(i) == QLatin1Char('*') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
                    i += 2;
                    if (--nivel == 0) break;
                } else {
                    ++i;
                }
            }
            agrega(Clase::Comentario, ini);
        } else if (c == QLatin1Char('@')) {
            ++i;
            while (i < n && EsCaracterPalabra(s.at(i))) ++i;
            agrega(Clase::Variable, ini);
        } else if (EsDigito(c) ||
                   (c == QLatin1Char('.') && EsDigito(c1) &&
                    !(!r.isEmpty() && r.last().inicio + r.last().texto.size() == i &&
                      (r.last().clase == Clase::Palabra || r.last().clase == Clase::Nombre ||
                       r.last().texto == QLatin1String(")"))))) {
            if (c == QLatin1Char('0') && (c1 == QLatin1Char('x') || c1 == QLatin1Char('X'))) {
                i += 2;
                while (i < n && EsHex(s.at(i))) ++i;
            } else {
                while (i < n && EsDigito(s.at(i))) ++i;
                if (i < n && s.at(i) == QLatin1Char('.')) {
                    ++i;
                    while (i < n && EsDigito(s.at(i))) ++i;
                }
                if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
                    int j = i + 1;
                    if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-'))) ++j;
                    if (j < n && EsDigito(s.at(j))) {
                        i = j;
                        while (i < n && EsDigito(s.at(i))) ++i;
                    }
                }
            }
            agrega(Clase::Numero, ini);
        } else if (EsInicioPalabra(c)) {
            while (i < n && EsCaracterPalabra(s.at(i))) ++i;
            agrega(Clase::Palabra, ini);
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
                   c == QLatin1Char(';') || c == QLatin1Char('.')) {
            ++i;
            agrega(Clase::Puntuacion, ini);
        } else {
            i += 1;
            if (i < n)
                for (const char* op : kOperadoresDobles)
                    if (c == QLatin1Char(op[0]) && s.at(i) == QLatin1Char(op[1])) {
                        ++i;
                        break;
                    }
            agrega(Clase::Operador, ini);
        }
    }
    return r;
}

namespace {
const QLatin1String kPrefijoAdmin("@ADMIN_");
bool EsAdmin(const TokenTSQL& k) {
    return k.clase == Clase::Variable && k.texto.size() > kPrefijoAdmin.size() &&
           k.texto.startsWith(kPrefijoAdmin, Qt::CaseInsensitive);
}
}  // namespace

QString ExpandeAdmin(const QString& texto, const std::function<QString(const QString&)>& reemplazo) {
    if (!texto.contains(QLatin1Char('@'))) return texto;
    QString r;
    r.reserve(texto.size() + 16);
    for (const TokenTSQL& k : TokenizaTSQL(texto))
        r += EsAdmin(k) ? reemplazo(k.texto.mid(kPrefijoAdmin.size())) : k.texto;
    return r;
}

// ---------------------------------------------------------------------------
// Dates

namespace {

// Reads from `i` between `min` and `max` ASCII digits into *v.
bool Digitos(const QString& s, int& i, int min, int max, int* v) {
    int k = 0, x = 0;
    while (i < s.size() && k < max && EsDigito(s.at(i))) {
        x = x * 10 + (s.at(i).unicode() - '0');
        ++i;
        ++k;
    }
    *v = x;
    return k >= min;
}

bool Caracter(const QString& s, int& i, char c) {
    if (i < s.size() && s.at(i) == QLatin1Char(c)) {
        ++i;
        return true;
    }
    return false;
}

// h:m[:s[.fff]], up to the end of the text.
bool Hora(const QString& s, int& i, int* h, int* m, int* seg) {
    if (!Digitos(s, i, 1, 2, h) || !Caracter(s, i, ':') || !Digitos(s, i, 1, 2, m)) return false;
    *seg = 0;
    if (Caracter(s, i, ':')) {
        if (!Digitos(s, i, 1, 2, seg)) return false;
        int fraccion = 0;
        if (Caracter(s, i, '.') && !Digitos(s, i, 1, 3, &fraccion)) return false;
    }
    return i == s.size();
}

// One or more blanks and a time, or nothing.
bool HoraOpcional(const QString& s, int& i, int* h, int* m, int* seg) {
    *h = *m = *seg = 0;
    if (i == s.size()) return true;
    if (s.at(i) != QLatin1Char(' ')) return false;
    while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
    return Hora(s, i, h, m, seg);
}

}  // namespace

QString ConvierteFechaTSQL(const QString& texto) {
    int a = 0, b = texto.size();
    while (a < b && texto.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && texto.at(b - 1) == QLatin1Char(' ')) --b;
    const QString s = texto.mid(a, b - a);
    if (s.isEmpty()) return QStringLiteral("1900-01-01 00:00:00");

    int cabeza = 0;
    while (cabeza < s.size() && EsDigito(s.at(cabeza))) ++cabeza;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, i = 0;
    if (cabeza == 4 && cabeza < s.size() && s.at(cabeza) == QLatin1Char('-')) {
        // yyyy-mm-ddThh:mm:ss[.fff]; without the T a dmy session reads it
        // year-day-month, so that form is refused
        if (!Digitos(s, i, 4, 4, &y) || !Caracter(s, i, '-') || !Digitos(s, i, 2, 2, &mo) || !Caracter(s, i, '-') ||
            !Digitos(s, i, 2, 2, &d) || !Caracter(s, i, 'T'))
            return {};
        if (!Digitos(s, i, 2, 2, &h) || !Caracter(s, i, ':') || !Digitos(s, i, 2, 2, &mi) || !Caracter(s, i, ':') ||
            !Digitos(s, i, 2, 2, &se))
            return {};
        int fraccion = 0;
        if (Caracter(s, i, '.') && !Digitos(s, i, 1, 3, &fraccion)) return {};
        if (i != s.size()) return {};
    } else if (cabeza == 8) {
        Digitos(s, i, 4, 4, &y);
        Digitos(s, i, 2, 2, &mo);
        Digitos(s, i, 2, 2, &d);
        if (!HoraOpcional(s, i, &h, &mi, &se)) return {};
    } else if ((cabeza == 1 || cabeza == 2) && cabeza < s.size() && s.at(cabeza) == QLatin1Char('/')) {
        Digitos(s, i, 1, 2, &d);
        Caracter(s, i, '/');
        if (!Digitos(s, i, 1, 2, &mo) || !Caracter(s, i, '/')) return {};
        const int inicioAnio = i;
        Digitos(s, i, 1, 4, &y);
        const int cifras = i - inicioAnio;
        if (cifras == 2)
            y += y < 50 ? 2000 : 1900;
        else if (cifras != 4)
            return {};
        if (!HoraOpcional(s, i, &h, &mi, &se)) return {};
    } else {
        return {};
    }
    if (y < 1753 || !QDate::isValid(y, mo, d) || h > 23 || mi > 59 || se > 59) return {};
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
}

// ---------------------------------------------------------------------------
// Statements

namespace {

struct Tk {
    Clase clase = Clase::Blanco;
    QString fuente;  // the text after the whole-text rewrites
    QString clave;   // words: upper case
    QString salida;  // what is written out
    int ini = 0, fin = 0;  // span in the received text
    bool quitado = false;
    bool colacion = false;    // write COLLATE TSQLCI after it
    bool asignacion = false;  // the '=' of a SET item
    char conversion = 0;      // head of a conversion: 'i' to an integer, 't' to text
    QString antes, despues;
};

Tk NuevoTk(Clase c, const QString& texto, int ini, int fin) {
    Tk k;
    k.clase = c;
    k.fuente = texto;
    k.salida = texto;
    k.ini = ini;
    k.fin = fin;
    if (c == Clase::Palabra) k.clave = texto.toUpper();
    return k;
}

bool EsEspacio(const Tk& k) { return k.clase == Clase::Blanco || k.clase == Clase::FinLinea; }
bool EsSignificativo(const Tk& k) { return !k.quitado && !EsEspacio(k) && k.clase != Clase::Comentario; }
bool EsPalabra(const Tk& k, const char* w) { return k.clase == Clase::Palabra && k.clave == QLatin1String(w); }

// A name without its brackets or quotes.
QString Desnudo(const Tk& k) {
    if (k.clase != Clase::Nombre || k.fuente.size() < 2) return k.fuente;
    const QChar c = k.fuente.at(0);
    QString r = k.fuente.mid(1, k.fuente.size() - 2);
    if (c == QLatin1Char('[')) return r.replace(QLatin1String("]]"), QLatin1String("]"));
    return r.replace(QLatin1String("\"\""), QLatin1String("\""));
}

// The value of a '...' literal.
QString ValorLiteral(const QString& fuente) {
    QString r = fuente.mid(1, fuente.size() >= 2 && fuente.endsWith(QLatin1Char('\'')) ? fuente.size() - 2 : -1);
    return r.replace(QLatin1String("''"), QLatin1String("'"));
}

QString Error102(const QString& cerca) { return QStringLiteral("Incorrect syntax near '%1'.").arg(cerca); }

// Words that end an expression or a table reference: never a column, an
// alias or an operand.
bool EsReservada(const QString& k) {
    static const QSet<QString> r = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),     QStringLiteral("WHERE"),     QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),      QStringLiteral("THEN"),      QStringLiteral("ELSE"),
        QStringLiteral("WHEN"),   QStringLiteral("END"),      QStringLiteral("ON"),        QStringLiteral("SET"),
        QStringLiteral("BY"),     QStringLiteral("AS"),       QStringLiteral("IN"),        QStringLiteral("IS"),
        QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"),  QStringLiteral("EXISTS"),    QStringLiteral("VALUES"),
        QStringLiteral("INTO"),   QStringLiteral("GROUP"),    QStringLiteral("ORDER"),     QStringLiteral("HAVING"),
        QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),   QStringLiteral("INTERSECT"), QStringLiteral("ALL"),
        QStringLiteral("DISTINCT"), QStringLiteral("TOP"),    QStringLiteral("JOIN"),      QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),    QStringLiteral("OUTER"),     QStringLiteral("FULL"),
        QStringLiteral("CROSS"),  QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),    QStringLiteral("DELETE"),
        QStringLiteral("IF"),     QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),    QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVE"),   QStringLiteral("DECLARE"),  QStringLiteral("ESCAPE"),    QStringLiteral("COLLATE"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),     QStringLiteral("WITH"),      QStringLiteral("OPTION"),
        QStringLiteral("FOR"),    QStringLiteral("DEFAULT"),  QStringLiteral("OUTPUT"),    QStringLiteral("CASE"),
        QStringLiteral("NULL"),   QStringLiteral("EXEC"),     QStringLiteral("EXECUTE")};
    return r.contains(k);
}

bool EsComparacion(const Tk& k) {
    if (k.clase != Clase::Operador) return false;
    const QString& f = k.fuente;
    return f == QLatin1String("=") || f == QLatin1String("<>") || f == QLatin1String("!=") ||
           f == QLatin1String("<") || f == QLatin1String("<=") || f == QLatin1String(">") ||
           f == QLatin1String(">=") || f == QLatin1String("!<") || f == QLatin1String("!>");
}

// Other operators bind tighter than a comparison: a literal or a column next
// to one of them is not a whole operand.
bool EsAritmetico(const Tk& k) { return k.clase == Clase::Operador && !EsComparacion(k); }

char Categoria(const QString& tipo) {
    if (EsquemaBD::EsTipoTexto(tipo)) return 't';
    if (EsquemaBD::EsTipoFecha(tipo)) return 'f';
    if (EsquemaBD::EsTipoEntero(tipo)) return 'e';
    return 'o';
}

// SQL Server's text-to-int rule: blanks, an optional sign, digits.
bool EsEnteroTSQL(const QString& v) {
    int a = 0, b = v.size();
    while (a < b && v.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && v.at(b - 1) == QLatin1Char(' ')) --b;
    if (a < b && (v.at(a) == QLatin1Char('+') || v.at(a) == QLatin1Char('-'))) ++a;
    if (a == b) return false;
    for (int i = a; i < b; ++i)
        if (!EsDigito(v.at(i))) return false;
    return true;
}

enum class Tipo { Desconocido, Texto, Otro };

struct Operando {
    Tipo tipo = Tipo::Desconocido;
    int ult = -1;             // last token of the operand
    bool productoTexto = false;  // a * / % term with a character operand
    int opProducto = -1;
};

// One statement (or one part of an IF) on its way to SQLite.
class Parte {
public:
    Parte(QVector<Tk> toks, const EsquemaBD& esquema) : t(std::move(toks)), n(int(t.size())), esq(esquema) {
        par.fill(-1, n);
        prof.fill(0, n);
        QVector<int> pila;
        for (int j = 0; j < n; ++j) {
            prof[j] = int(pila.size());
            if (t[j].clase != Clase::Puntuacion) continue;
            if (t[j].fuente == QLatin1String("(")) {
                pila.push_back(j);
            } else if (t[j].fuente == QLatin1String(")") && !pila.isEmpty()) {
                const int o = pila.takeLast();
                par[o] = j;
                par[j] = o;
                prof[j] = int(pila.size());
            }
        }
    }

    bool Adapta() {
        if (!Variables()) return false;
        FueraDeCase();
        Borrado();
        Top();
        IsNull();
        Conversiones();
        Alias();
        if (error) return false;
        Tablas();
        Concatenacion();
        if (error) return false;
        Literales();
        Colacion();
        return error == 0;
    }

    QString Emite() const {
        const int ultimo = ant(n);
        QString s;
        s.reserve(n * 8 + sufijo.size());
        auto pega = [&s](const QString& x) {
            if (x.isEmpty()) return;
            // generated words never run into the next token
            if (!s.isEmpty() && EsCaracterPalabra(s.back()) && EsCaracterPalabra(x.front())) s += QLatin1Char(' ');
            s += x;
        };
        for (int j = 0; j < n; ++j) {
            const Tk& k = t[j];
            if (k.quitado) continue;
            if (k.clase == Clase::Comentario && k.fuente.indexOf(QLatin1String("/*"), 2) >= 0) {
                // SQLite ends a block comment at the first */: a nested one goes
                pega(QStringLiteral(" "));
                continue;
            }
            pega(k.antes);
            pega(k.salida);
            if (k.colacion) pega(QStringLiteral(" COLLATE TSQLCI"));
            pega(k.despues);
            if (j == ultimo) pega(sufijo);
        }
        return s;
    }

    long error = 0;
    QString descripcion;
    long diferido = 0;
    QString descDiferido;

private:
    QVector<Tk> t;
    int n;
    const EsquemaBD& esq;
    QVector<int> par, prof;
    QString sufijo;
    QHash<QString, QString> alias_;  // lower-case alias or table -> table ("" when unknown)
    QStringList tablas_;

    // --- navigation
    int sig(int i) const {
        for (int j = i + 1; j < n; ++j)
            if (EsSignificativo(t[j])) return j;
        return n;
    }
    int ant(int i) const {
        for (int j = i - 1; j >= 0; --j)
            if (EsSignificativo(t[j])) return j;
        return -1;
    }
    bool Dentro(int i) const { return i >= 0 && i < n; }
    bool Pal(int i, const char* w) const { return Dentro(i) && EsPalabra(t[i], w); }
    bool Punt(int i, char c) const {
        return Dentro(i) && t[i].clase == Clase::Puntuacion && t[i].fuente.at(0) == QLatin1Char(c);
    }
    bool Op(int i, const char* o) const {
        return Dentro(i) && t[i].clase == Clase::Operador && t[i].fuente == QLatin1String(o);
    }
    bool Aritmetico(int i) const { return Dentro(i) && EsAritmetico(t[i]); }
    bool Lit(int i) const { return Dentro(i) && t[i].clase == Clase::Literal; }
    bool EsNombre(int i) const {
        return Dentro(i) && ((t[i].clase == Clase::Palabra && !EsReservada(t[i].clave)) || t[i].clase == Clase::Nombre);
    }
    void Quita(int a, int b) {
        for (int j = a; j <= b && j < n; ++j) t[j].quitado = true;
    }

    void Rechaza(int i) {
        if (error) return;
        QString cerca;
        if (Dentro(i))
            cerca = t[i].fuente;
        else if (ant(n) >= 0)
            cerca = t[ant(n)].fuente;
        error = 102;
        descripcion = Error102(cerca);
    }
    void Difiere(long numero, const QString& texto) {
        if (diferido) return;
        diferido = numero;
        descDiferido = texto;
    }

    // --- variables: only the administration placeholders exist
    bool Variables() {
        for (int j = 0; j < n; ++j)
            if (t[j].clase == Clase::Variable) {
                error = 137;
                descripcion = QStringLiteral("Must declare the scalar variable \"%1\".").arg(t[j].fuente);
                return false;
            }
        return true;
    }

    // --- ELSE belongs to CASE only (IF ... ELSE is not supported)
    void FueraDeCase() {
        int nivel = 0;
        for (int j = sig(-1); j < n && !error; j = sig(j)) {
            if (Pal(j, "CASE"))
                ++nivel;
            else if (Pal(j, "END") && nivel > 0)
                --nivel;
            else if (Pal(j, "ELSE") && nivel == 0)
                Rechaza(j);
        }
    }

    // --- DELETE without FROM; the join forms of DELETE and UPDATE
    void Borrado() {
        if (error) return;
        const int p = sig(-1);
        const bool borra = Pal(p, "DELETE");
        if (!borra && !Pal(p, "UPDATE")) return;
        int q = sig(p);
        if (Pal(q, "TOP")) return Rechaza(q);
        if (borra) {
            if (Pal(q, "FROM"))
                q = sig(q);
            else if (q < n)
                t[p].salida += QStringLiteral(" FROM");
        }
        for (int j = sig(q); j < n; j = sig(j))
            if (prof[j] == 0 && Pal(j, "FROM")) return Rechaza(j);
    }

    // --- TOP n becomes LIMIT n at the end
    void Top() {
        if (error) return;
        int selects = 0, top = -1;
        for (int j = sig(-1); j < n; j = sig(j)) {
            if (!Pal(j, "SELECT")) continue;
            if (prof[j] == 0) ++selects;
            int k = sig(j);
            if (Pal(k, "ALL") || Pal(k, "DISTINCT")) k = sig(k);
            if (!Pal(k, "TOP")) continue;
            if (prof[j] > 0 || top >= 0) return Rechaza(k);
            const int num = sig(k);
            if (!Dentro(num) || t[num].clase != Clase::Numero) return Rechaza(num);
            for (QChar c : t[num].fuente)
                if (!EsDigito(c)) return Rechaza(num);
            const int m = sig(num);
            if (Pal(m, "PERCENT")) return Rechaza(m);
            if (Pal(m, "WITH") && Pal(sig(m), "TIES")) return Rechaza(m);
            int fin = num;
            while (fin + 1 < n && t[fin + 1].clase == Clase::Blanco) ++fin;
            Quita(k, fin);
            top = k;
            sufijo = QStringLiteral(" LIMIT ") + t[num].fuente;
        }
        // a LIMIT would cut the whole UNION, not its first branch
        if (top >= 0 && selects > 1) {
            sufijo.clear();
            Rechaza(top);
        }
    }

    // --- ISNULL(a, b): ISNULL is a postfix operator in SQLite
    void IsNull() {
        if (error) return;
        for (int j = 0; j < n; ++j)
            if (Pal(j, "ISNULL") && Punt(sig(j), '(')) t[j].salida = QStringLiteral("IFNULL");
    }

    // --- CONVERT(type, x) and CAST(x AS type)
    // Reads a target type at i; returns the token after it, or -1 on refusal.
    int LeeTipo(int i, char* conv, int* largo) {
        if (!Dentro(i) || t[i].clase != Clase::Palabra) {
            Rechaza(i);
            return -1;
        }
        const QString& k = t[i].clave;
        const int j = sig(i);
        if (k == QLatin1String("INT") || k == QLatin1String("SMALLINT") || k == QLatin1String("BIGINT") ||
            k == QLatin1String("BIT")) {
            *conv = 'i';
            return j;
        }
        if (k == QLatin1String("VARCHAR") || k == QLatin1String("NVARCHAR") || k == QLatin1String("CHAR") ||
            k == QLatin1String("NCHAR")) {
            *conv = 't';
            *largo = 30;
            if (!Punt(j, '(')) return j;
            const int num = sig(j);
            bool ok = Dentro(num) && t[num].clase == Clase::Numero;
            if (ok)
                for (QChar c : t[num].fuente) ok = ok && EsDigito(c);
            if (!ok) {
                Rechaza(num);
                return -1;
            }
            *largo = t[num].fuente.toInt();
            const int cierre = sig(num);
            if (!Punt(cierre, ')')) {
                Rechaza(cierre);
                return -1;
            }
            return sig(cierre);
        }
        Rechaza(i);
        return -1;
    }

    void Conversiones() {
        if (error) return;
        for (int j = 0; j < n && !error; ++j) {
            const bool convert = Pal(j, "CONVERT"), cast = Pal(j, "CAST");
            if (!convert && !cast) continue;
            const int a = sig(j);
            if (!Punt(a, '(') || par[a] < 0) continue;
            const int cierre = par[a];
            char conv = 0;
            int largo = 0;
            if (convert) {
                const int coma = LeeTipo(sig(a), &conv, &largo);
                if (coma < 0) return;
                if (!Punt(coma, ',')) return Rechaza(coma);
                for (int k = sig(coma); k < cierre; k = sig(k))
                    if (prof[k] == prof[a] + 1 && Punt(k, ',')) return Rechaza(k);  // style argument
                int fin = coma;
                while (fin + 1 < cierre && EsEspacio(t[fin + 1])) ++fin;
                Quita(a + 1, fin);
            } else {
                int as = -1;
                for (int k = sig(a); k < cierre; k = sig(k))
                    if (prof[k] == prof[a] + 1 && Pal(k, "AS")) {
                        as = k;
                        break;
                    }
                if (as < 0) continue;
                const int tras = LeeTipo(sig(as), &conv, &largo);
                if (tras < 0) return;
                if (tras != cierre) return Rechaza(tras);
                Quita(ant(as) + 1, cierre - 1);
            }
            t[j].conversion = conv;
            t[j].salida = conv == 'i' ? QStringLiteral("tsql_int") : QStringLiteral("tsql_varchar");
            if (conv == 't') t[cierre].antes = QStringLiteral(", ") + QString::number(largo);
        }
    }

    // --- name = expression in a select list
    bool FinDeLista(int j, int d) const {
        if (!Dentro(j) || prof[j] < d || Punt(j, ';')) return true;
        if (prof[j] > d || t[j].clase != Clase::Palabra) return false;
        static const QSet<QString> fin = {QStringLiteral("FROM"),   QStringLiteral("INTO"),  QStringLiteral("WHERE"),
                                          QStringLiteral("GROUP"),  QStringLiteral("HAVING"), QStringLiteral("ORDER"),
                                          QStringLiteral("UNION"),  QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
                                          QStringLiteral("OPTION"), QStringLiteral("FOR")};
        return fin.contains(t[j].clave);
    }

    void Alias() {
        if (error) return;
        for (int s = 0; s < n; ++s) {
            if (!Pal(s, "SELECT") || t[s].quitado) continue;
            const int d = prof[s];
            int item = sig(s);
            if (Pal(item, "ALL") || Pal(item, "DISTINCT")) item = sig(item);
            while (!FinDeLista(item, d)) {
                int fin = item;
                while (!FinDeLista(fin, d) && !(prof[fin] == d && Punt(fin, ','))) fin = sig(fin);
                const int igual = sig(item);
                const Tk& nombre = t[item];
                if ((nombre.clase == Clase::Palabra || nombre.clase == Clase::Nombre || nombre.clase == Clase::Literal) &&
                    igual < fin && Op(igual, "=")) {
                    const int expr = sig(igual), ultimo = ant(fin);
                    if (expr <= ultimo) {
                        t[ultimo].despues += QStringLiteral(" AS ") + nombre.fuente;
                        Quita(item, expr - 1);
                    }
                }
                if (!Punt(fin, ',')) break;
                item = sig(fin);
            }
        }
    }

    // --- the tables of the statement and their aliases
    // A qualified name a.b.c from i; returns its last token, or -1.
    int Calificado(int i, QStringList* partes) const {
        if (!EsNombre(i)) return -1;
        partes->append(Desnudo(t[i]));
        int ult = i;
        for (;;) {
            const int p = sig(ult);
            const int q = sig(p);
            if (!Punt(p, '.') || !Dentro(q) || (t[q].clase != Clase::Palabra && t[q].clase != Clase::Nombre)) break;
            partes->append(Desnudo(t[q]));
            ult = q;
        }
        return ult;
    }
    int InicioCalificado(int ult) const {
        int j = ult;
        for (;;) {
            const int p = ant(j), q = ant(p);
            if (!Punt(p, '.') || !Dentro(q) || (t[q].clase != Clase::Palabra && t[q].clase != Clase::Nombre)) break;
            j = q;
        }
        return j;
    }

    void RefTabla(int i) {
        if (!Dentro(i)) return;
        QString tabla;
        int ult;
        if (Punt(i, '(')) {
            ult = par[i];
            if (ult < 0) return;
        } else {
            QStringList partes;
            ult = Calificado(i, &partes);
            if (ult < 0) return;
            if (esq.ExisteTabla(partes.last())) {
                tabla = partes.last();
                bool visto = false;
                for (const QString& x : std::as_const(tablas_)) visto = visto || x.compare(tabla, Qt::CaseInsensitive) == 0;
                if (!visto) tablas_ << tabla;
                alias_.insert(tabla.toLower(), tabla);
            }
        }
        int a = sig(ult);
        if (Pal(a, "AS")) a = sig(a);
        if (EsNombre(a)) alias_.insert(Desnudo(t[a]).toLower(), tabla);
    }

    void Tablas() {
        int maxProf = 0;
        for (int d : std::as_const(prof)) maxProf = std::max(maxProf, d);
        QVector<char> enFrom(maxProf + 2, 0);
        const int primero = sig(-1);
        static const QSet<QString> cierran = {QStringLiteral("WHERE"),  QStringLiteral("GROUP"),  QStringLiteral("ORDER"),
                                              QStringLiteral("HAVING"), QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                              QStringLiteral("INTERSECT"), QStringLiteral("SET"), QStringLiteral("VALUES"),
                                              QStringLiteral("OPTION")};
        for (int i = primero; i < n; i = sig(i)) {
            const int d = prof[i];
            if (Punt(i, '(') || Punt(i, ')')) {
                enFrom[d + 1] = 0;
            } else if (Punt(i, ',')) {
                if (enFrom[d]) RefTabla(sig(i));
            } else if (t[i].clase == Clase::Palabra) {
                const QString& k = t[i].clave;
                if (k == QLatin1String("FROM")) {
                    enFrom[d] = 1;
                    RefTabla(sig(i));
                } else if (k == QLatin1String("JOIN") || k == QLatin1String("INTO") ||
                           (i == primero && k == QLatin1String("UPDATE"))) {
                    RefTabla(sig(i));
                } else if (i == primero && (k == QLatin1String("DELETE") || k == QLatin1String("INSERT"))) {
                    const int q = sig(i);
                    if (!Pal(q, "FROM") && !Pal(q, "INTO")) RefTabla(q);
                } else if (cierran.contains(k)) {
                    enFrom[d] = 0;
                }
            }
        }
    }

    std::optional<QString> TipoColumna(const QStringList& p) const {
        if (p.isEmpty()) return std::nullopt;
        const QString& col = p.last();
        if (p.size() >= 2) {
            const QString& q = p.at(p.size() - 2);
            auto it = alias_.find(q.toLower());
            if (it != alias_.end()) {
                if (it->isEmpty()) return std::nullopt;
                return esq.TipoColumna(*it, col);
            }
            return esq.TipoColumna(q, col);
        }
        std::optional<QString> r;
        for (const QString& tabla : tablas_) {
            const auto tipo = esq.TipoColumna(tabla, col);
            if (!tipo) continue;
            if (!r)
                r = tipo;
            else if (Categoria(*r) != Categoria(*tipo))
                return std::nullopt;  // the same name with different types: no guess
        }
        return r;
    }

    // --- + between character operands becomes ||
    Tipo TipoDeRango(int a, int ultimo) {
        if (!Dentro(a) || a > ultimo) return Tipo::Desconocido;
        const Operando o = Cadena(a);
        return o.ult == ultimo ? o.tipo : Tipo::Desconocido;
    }

    // The argument ranges (first, last token) of the call whose '(' is at a.
    QVector<QPair<int, int>> Argumentos(int a) const {
        QVector<QPair<int, int>> r;
        const int cierre = par[a];
        int ini = sig(a);
        for (int k = ini; k <= cierre && k < n; k = sig(k)) {
            if (k == cierre || (prof[k] == prof[a] + 1 && Punt(k, ','))) {
                r.push_back({ini, ant(k)});
                ini = sig(k);
            }
        }
        return r;
    }

    Tipo TipoFuncion(int nombre, int a) {
        if (t[nombre].conversion == 't') return Tipo::Texto;
        if (t[nombre].conversion == 'i') return Tipo::Otro;
        static const QSet<QString> texto = {
            QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),     QStringLiteral("SUBSTRING"), QStringLiteral("SUBSTR"),
            QStringLiteral("UPPER"),   QStringLiteral("LOWER"),     QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
            QStringLiteral("REPLACE"), QStringLiteral("REPLICATE"), QStringLiteral("SPACE"),     QStringLiteral("CHAR"),
            QStringLiteral("NCHAR"),   QStringLiteral("STR"),       QStringLiteral("REVERSE"),   QStringLiteral("STUFF")};
        static const QSet<QString> numero = {
            QStringLiteral("LEN"),      QStringLiteral("COUNT"),   QStringLiteral("SUM"),     QStringLiteral("AVG"),
            QStringLiteral("ABS"),      QStringLiteral("ROUND"),   QStringLiteral("CHARINDEX"), QStringLiteral("DATEDIFF"),
            QStringLiteral("DATEPART"), QStringLiteral("YEAR"),    QStringLiteral("MONTH"),   QStringLiteral("DAY"),
            QStringLiteral("FLOOR"),    QStringLiteral("CEILING"), QStringLiteral("SIGN"),    QStringLiteral("POWER"),
            QStringLiteral("PATINDEX"), QStringLiteral("ASCII"),   QStringLiteral("UNICODE")};
        const QString& k = t[nombre].clave;
        if (texto.contains(k)) return Tipo::Texto;
        if (numero.contains(k)) return Tipo::Otro;
        const auto args = Argumentos(a);
        if (args.isEmpty()) return Tipo::Desconocido;
        if (k == QLatin1String("ISNULL") || k == QLatin1String("IFNULL") || k == QLatin1String("MAX") ||
            k == QLatin1String("MIN"))
            return TipoDeRango(args[0].first, args[0].second);
        if (k == QLatin1String("COALESCE")) {
            bool todosTexto = true;
            for (const auto& x : args) {
                const Tipo ti = TipoDeRango(x.first, x.second);
                if (ti == Tipo::Otro) return Tipo::Otro;
                todosTexto = todosTexto && ti == Tipo::Texto;
            }
            return todosTexto ? Tipo::Texto : Tipo::Desconocido;
        }
        return Tipo::Desconocido;
    }

    // CASE ... END from the CASE at i: the type of its results.
    Operando TipoCase(int i) {
        Operando o;
        int nivel = 0, fin = -1;
        QVector<QPair<int, int>> resultados;
        int inicioResultado = -1;
        for (int j = sig(i); j < n; j = sig(j)) {
            if (prof[j] < prof[i]) break;
            if (Pal(j, "CASE")) {
                ++nivel;
                continue;
            }
            const bool fin_ = Pal(j, "END");
            if (fin_ && nivel > 0) {
                --nivel;
                continue;
            }
            if (nivel > 0 || prof[j] != prof[i]) continue;
            if (fin_ || Pal(j, "WHEN") || Pal(j, "ELSE")) {
                if (inicioResultado >= 0) resultados.push_back({inicioResultado, ant(j)});
                inicioResultado = Pal(j, "ELSE") ? sig(j) : -1;
            } else if (Pal(j, "THEN")) {
                inicioResultado = sig(j);
            }
            if (fin_) {
                fin = j;
                break;
            }
        }
        if (fin < 0) {
            o.ult = n - 1;
            return o;
        }
        o.ult = fin;
        bool todosTexto = true, alguno = false;
        for (const auto& r : resultados) {
            if (r.first == r.second && Pal(r.first, "NULL")) continue;
            const Tipo ti = TipoDeRango(r.first, r.second);
            if (ti == Tipo::Otro) {
                o.tipo = Tipo::Otro;
                return o;
            }
            todosTexto = todosTexto && ti == Tipo::Texto;
            alguno = true;
        }
        o.tipo = (alguno && todosTexto) ? Tipo::Texto : Tipo::Desconocido;
        return o;
    }

    Operando Primario(int i) {
        Operando o;
        o.ult = i;
        if (!Dentro(i)) {
            o.ult = n - 1;
            return o;
        }
        const Tk& k = t[i];
        switch (k.clase) {
        case Clase::Literal: o.tipo = Tipo::Texto; return o;
        case Clase::Numero: o.tipo = Tipo::Otro; return o;
        case Clase::Operador:
            if (k.fuente == QLatin1String("-") || k.fuente == QLatin1String("+") || k.fuente == QLatin1String("~")) {
                o = Primario(sig(i));
                o.tipo = Tipo::Otro;  // a sign makes a number
            }
            return o;
        case Clase::Puntuacion:
            if (k.fuente == QLatin1String("(") && par[i] >= 0) {
                o.ult = par[i];
                const int dentro = sig(i);
                if (!Pal(dentro, "SELECT")) o.tipo = TipoDeRango(dentro, ant(par[i]));
            }
            return o;
        case Clase::Palabra: {
            if (k.clave == QLatin1String("CASE")) return TipoCase(i);
            const int a = sig(i);
            if (Punt(a, '(') && par[a] >= 0 && (!EsReservada(k.clave) || k.clave == QLatin1String("LEFT") ||
                                                 k.clave == QLatin1String("RIGHT"))) {
                o.ult = par[a];
                o.tipo = TipoFuncion(i, a);
                return o;
            }
            if (EsReservada(k.clave)) return o;
            return Columna(i);
        }
        case Clase::Nombre: return Columna(i);
        default: return o;
        }
    }

    Operando Columna(int i) const {
        Operando o;
        o.ult = i;
        QStringList partes;
        const int ult = Calificado(i, &partes);
        if (ult < 0) return o;
        o.ult = ult;
        const auto tipo = TipoColumna(partes);
        if (tipo) o.tipo = EsquemaBD::EsTipoTexto(*tipo) ? Tipo::Texto : Tipo::Otro;
        return o;
    }

    Operando Termino(int i) {
        Operando o = Primario(i);
        bool producto = false, texto = o.tipo == Tipo::Texto;
        int opProducto = -1;
        for (;;) {
            const int j = sig(o.ult);
            if (!(Op(j, "*") || Op(j, "/") || Op(j, "%"))) break;
            if (opProducto < 0) opProducto = j;
            producto = true;
            const Operando b = Primario(sig(j));
            texto = texto || b.tipo == Tipo::Texto;
            o.ult = b.ult;
        }
        if (producto) {
            o.tipo = Tipo::Otro;
            o.productoTexto = texto;
            o.opProducto = opProducto;
        }
        return o;
    }

    // An additive chain from i, evaluated left to right as T-SQL does.
    Operando Cadena(int i) {
        Operando acc = Termino(i);
        for (;;) {
            const int j = sig(acc.ult);
            const bool mas = Op(j, "+");
            if (!mas && !Op(j, "-")) break;
            const Operando der = Termino(sig(j));
            if (mas) {
                const bool izqTexto = acc.tipo == Tipo::Texto || acc.productoTexto;
                const bool derTexto = der.tipo == Tipo::Texto || der.productoTexto;
                // || binds tighter than * in SQLite: such a mix cannot be kept
                if (izqTexto && derTexto && (acc.productoTexto || der.productoTexto)) {
                    Rechaza(acc.productoTexto ? acc.opProducto : der.opProducto);
                    return acc;
                }
                if (acc.tipo == Tipo::Texto && der.tipo == Tipo::Texto) {
                    t[j].salida = QStringLiteral("||");
                } else if (acc.tipo == Tipo::Otro || der.tipo == Tipo::Otro) {
                    acc.tipo = Tipo::Otro;
                } else {
                    acc.tipo = Tipo::Desconocido;
                }
            } else {
                acc.tipo = Tipo::Otro;
            }
            acc.productoTexto = false;
            acc.ult = der.ult;
        }
        return acc;
    }

    void Concatenacion() {
        bool hayMas = false;
        for (int j = 0; j < n && !hayMas; ++j) hayMas = t[j].clase == Clase::Operador && t[j].fuente == QLatin1String("+");
        if (!hayMas) return;
        for (int i = sig(-1); i < n && !error; i = sig(i)) {
            const Tk& k = t[i];
            const int p = ant(i);
            if (Aritmetico(p) || Punt(p, '.')) continue;  // inside a chain started earlier
            const bool inicio = k.clase == Clase::Literal || k.clase == Clase::Numero || k.clase == Clase::Nombre ||
                                Punt(i, '(') || (k.clase == Clase::Operador && (k.fuente == QLatin1String("-") || k.fuente == QLatin1String("+"))) ||
                                (k.clase == Clase::Palabra && (!EsReservada(k.clave) || k.clave == QLatin1String("CASE") ||
                                                              k.clave == QLatin1String("LEFT") || k.clave == QLatin1String("RIGHT")));
            if (inicio) Cadena(i);
        }
    }

    // --- literals next to typed columns
    void Convierte(int lit, const std::optional<QString>& tipo) {
        if (!tipo || !Lit(lit)) return;
        const QString valor = ValorLiteral(t[lit].fuente);
        if (EsquemaBD::EsTipoFecha(*tipo)) {
            const QString f = ConvierteFechaTSQL(valor);
            if (f.isEmpty())
                Difiere(241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
            else
                t[lit].salida = LiteralSQL::Texto(f);
        } else if (EsquemaBD::EsTipoEntero(*tipo)) {
            const QString limpio = valor.trimmed();
            QString numero;
            if (limpio.isEmpty())
                numero = QStringLiteral("0");
            else if (EsquemaBD::EsTipoBit(*tipo) && limpio.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                numero = QStringLiteral("1");
            else if (EsquemaBD::EsTipoBit(*tipo) && limpio.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                numero = QStringLiteral("0");
            else if (!EsEnteroTSQL(valor))
                Difiere(245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(valor));
            if (!numero.isEmpty()) {
                t[lit].salida = numero;
                t[lit].clase = Clase::Numero;
            }
        }
    }

    // A literal is a whole operand when no tighter operator takes it.
    bool LiteralCompletoDer(int r) const {
        const int x = sig(r);
        return Lit(r) && !Aritmetico(x) && !Punt(x, '.') && !Pal(x, "COLLATE");
    }
    bool LiteralCompletoIzq(int l) const {
        const int x = ant(l);
        return Lit(l) && !Aritmetico(x) && !Punt(x, '.');
    }
    // The column that ends at `ult` and is a whole left operand.
    bool ColumnaIzq(int ult, QStringList* partes) const {
        if (!EsNombre(ult)) return false;
        const int ini = InicioCalificado(ult);
        if (Aritmetico(ant(ini))) return false;
        return Calificado(ini, partes) == ult;
    }
    bool ColumnaDer(int ini, QStringList* partes) const {
        if (Dentro(ini) && Punt(ini, '.')) return false;
        const int ult = Calificado(ini, partes);
        if (ult < 0) return false;
        const int x = sig(ult);
        return !Punt(x, '(') && !Aritmetico(x) && !Pal(x, "COLLATE");
    }
    // The AND of the BETWEEN at i, or -1.
    int AndDeBetween(int i) const {
        for (int j = sig(i); j < n; j = sig(j)) {
            if (prof[j] < prof[i]) break;
            if (prof[j] == prof[i] && Pal(j, "AND")) return j;
        }
        return -1;
    }
    // The column left of an IN or BETWEEN at i (past a NOT).
    std::optional<QString> TipoIzquierdo(int i) const {
        int c = ant(i);
        if (Pal(c, "NOT")) c = ant(c);
        QStringList partes;
        if (!ColumnaIzq(c, &partes)) return std::nullopt;
        return TipoColumna(partes);
    }

    void ValoresInsert() {
        const int p = sig(-1);
        if (!Pal(p, "INSERT")) return;
        int q = sig(p);
        if (Pal(q, "INTO")) q = sig(q);
        QStringList partes;
        const int ult = Calificado(q, &partes);
        if (ult < 0 || !esq.ExisteTabla(partes.last())) return;
        const QString tabla = partes.last();
        QStringList columnas;
        int k = sig(ult);
        if (Punt(k, '(') && par[k] >= 0) {
            for (const auto& a : Argumentos(k)) columnas << (a.first == a.second ? Desnudo(t[a.first]) : QString());
            k = sig(par[k]);
        } else {
            columnas = esq.Columnas(tabla);
        }
        if (Pal(k, "SELECT")) {
            // INSERT ... SELECT: the select items take the columns' places
            int item = sig(k), v = 0;
            if (Pal(item, "ALL") || Pal(item, "DISTINCT")) item = sig(item);
            while (!FinDeLista(item, 0)) {
                int fin = item;
                while (!FinDeLista(fin, 0) && !(prof[fin] == 0 && Punt(fin, ','))) fin = sig(fin);
                if (sig(item) == fin && v < columnas.size() && !columnas[v].isEmpty())
                    Convierte(item, esq.TipoColumna(tabla, columnas[v]));
                if (!Punt(fin, ',')) break;
                item = sig(fin);
                ++v;
            }
            return;
        }
        if (!Pal(k, "VALUES")) return;
        for (int fila = sig(k); Punt(fila, '(') && par[fila] >= 0;) {
            const auto valores = Argumentos(fila);
            for (int v = 0; v < valores.size() && v < columnas.size(); ++v)
                if (valores[v].first == valores[v].second && !columnas[v].isEmpty())
                    Convierte(valores[v].first, esq.TipoColumna(tabla, columnas[v]));
            const int tras = sig(par[fila]);
            if (!Punt(tras, ',')) break;
            fila = sig(tras);
        }
    }

    void AsignacionesUpdate() {
        const int p = sig(-1);
        if (!Pal(p, "UPDATE")) return;
        int set = sig(p);
        while (set < n && !(prof[set] == 0 && Pal(set, "SET"))) set = sig(set);
        for (int item = sig(set); item < n;) {
            QStringList partes;
            const int ult = Calificado(item, &partes);
            const int igual = sig(ult);
            if (ult < 0 || !Op(igual, "=")) return;
            t[igual].asignacion = true;
            const int valor = sig(igual);
            int fin = valor;
            while (fin < n && !(prof[fin] == 0 && (Punt(fin, ',') || Pal(fin, "WHERE") || Pal(fin, "FROM") ||
                                                   Pal(fin, "OPTION"))))
                fin = sig(fin);
            if (Lit(valor) && sig(valor) == fin) Convierte(valor, TipoColumna(partes));
            if (!Punt(fin, ',')) return;
            item = sig(fin);
        }
    }

    void Literales() {
        ValoresInsert();
        AsignacionesUpdate();
        for (int i = sig(-1); i < n; i = sig(i)) {
            if (EsComparacion(t[i]) && !t[i].asignacion) {
                const int l = ant(i), r = sig(i);
                QStringList partes;
                if (LiteralCompletoIzq(l) && ColumnaDer(r, &partes))
                    Convierte(l, TipoColumna(partes));
                else if (LiteralCompletoDer(r) && ColumnaIzq(l, &partes))
                    Convierte(r, TipoColumna(partes));
            } else if (Pal(i, "BETWEEN")) {
                const auto tipo = TipoIzquierdo(i);
                const int y = AndDeBetween(i);
                if (!tipo || y < 0) continue;
                const int b1 = sig(i), b2 = sig(y);
                if (Lit(b1) && sig(b1) == y) Convierte(b1, tipo);
                if (LiteralCompletoDer(b2)) Convierte(b2, tipo);
            } else if (Pal(i, "IN")) {
                const int a = sig(i);
                if (!Punt(a, '(') || par[a] < 0 || Pal(sig(a), "SELECT")) continue;
                const auto tipo = TipoIzquierdo(i);
                if (!tipo) continue;
                for (const auto& x : Argumentos(a))
                    if (x.first == x.second) Convierte(x.first, tipo);
            }
        }
    }

    // --- COLLATE TSQLCI on literal operands and on the left side of IN
    void Colacion() {
        for (int i = sig(-1); i < n; i = sig(i)) {
            if (EsComparacion(t[i]) && !t[i].asignacion) {
                const int l = ant(i), r = sig(i);
                if (LiteralCompletoIzq(l)) t[l].colacion = true;
                if (LiteralCompletoDer(r)) t[r].colacion = true;
            } else if (Pal(i, "BETWEEN")) {
                const int y = AndDeBetween(i);
                if (y < 0) continue;
                const int b1 = sig(i), b2 = sig(y);
                if (Lit(b1) && sig(b1) == y) t[b1].colacion = true;
                if (LiteralCompletoDer(b2)) t[b2].colacion = true;
            } else if (Pal(i, "IN") && Punt(sig(i), '(')) {
                int c = ant(i);
                if (Pal(c, "NOT")) c = ant(c);
                if (c >= 0) t[c].colacion = true;
            }
        }
    }
};

// ---------------------------------------------------------------------------
// The batch

int PrimeroSignificativo(const QVector<Tk>& t, int desde = 0) {
    for (int j = desde; j < t.size(); ++j)
        if (EsSignificativo(t[j])) return j;
    return int(t.size());
}

QVector<Tk> Recorta(const QVector<Tk>& t, int a, int b) {
    while (a < b && EsEspacio(t[a])) ++a;
    while (b > a && EsEspacio(t[b - 1])) --b;
    return t.mid(a, b - a);
}

// Whole-text rewrites: administration names, N'' literals, dbo., table hints.
// Returns false (with the error) on a hint other than NOLOCK.
bool ReescrituraGlobal(const QString& texto, const QString& prefijoAdmin, QVector<Tk>* salida, long* error,
                       QString* descripcion) {
    QVector<Tk>& t = *salida;
    const QVector<TokenTSQL> lex = TokenizaTSQL(texto);
    t.reserve(lex.size());
    for (const TokenTSQL& k : lex) {
        const int fin = k.inicio + int(k.texto.size());
        if (EsAdmin(k)) {
            for (const TokenTSQL& x : TokenizaTSQL(prefijoAdmin + k.texto.mid(kPrefijoAdmin.size())))
                t.push_back(NuevoTk(x.clase, x.texto, k.inicio, fin));
        } else if (k.clase == Clase::LiteralN) {
            t.push_back(NuevoTk(Clase::Literal, k.texto.mid(1), k.inicio, fin));
        } else {
            t.push_back(NuevoTk(k.clase, k.texto, k.inicio, fin));
        }
    }
    const int n = int(t.size());
    auto siguiente = [&](int i) {  // next token that is not a blank or a line break
        for (int j = i + 1; j < n; ++j)
            if (!EsEspacio(t[j])) return j;
        return n;
    };
    static const QSet<QString> sugerencias = {
        QStringLiteral("NOLOCK"),       QStringLiteral("READUNCOMMITTED"), QStringLiteral("UPDLOCK"),
        QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE"),  QStringLiteral("READCOMMITTED"),
        QStringLiteral("TABLOCK"),      QStringLiteral("TABLOCKX"),        QStringLiteral("PAGLOCK"),
        QStringLiteral("ROWLOCK"),      QStringLiteral("NOWAIT"),          QStringLiteral("READPAST"),
        QStringLiteral("XLOCK"),        QStringLiteral("SNAPSHOT"),        QStringLiteral("NOEXPAND"),
        QStringLiteral("INDEX"),        QStringLiteral("FORCESEEK"),       QStringLiteral("FORCESCAN"),
        QStringLiteral("HOLDLOCK"),     QStringLiteral("READCOMMITTEDLOCK")};
    for (int i = 0; i < n; ++i) {
        Tk& k = t[i];
        if (k.quitado) continue;
        // dbo. before a name
        const bool dbo = (k.clase == Clase::Palabra && k.clave == QLatin1String("DBO")) ||
                         (k.clase == Clase::Nombre && Desnudo(k).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0);
        if (dbo && i + 2 < n && t[i + 1].clase == Clase::Puntuacion && t[i + 1].fuente == QLatin1String(".") &&
            (t[i + 2].clase == Clase::Palabra || t[i + 2].clase == Clase::Nombre)) {
            k.quitado = t[i + 1].quitado = true;
            continue;
        }
        // WITH ( hint )
        if (!EsPalabra(k, "WITH")) continue;
        const int a = siguiente(i);
        if (a >= n || t[a].fuente != QLatin1String("(") || t[a].clase != Clase::Puntuacion) continue;
        const int h = siguiente(a);
        if (h >= n || t[h].clase != Clase::Palabra || !sugerencias.contains(t[h].clave)) continue;
        const int c = siguiente(h);
        if (t[h].clave != QLatin1String("NOLOCK") || c >= n || t[c].fuente != QLatin1String(")") ||
            t[c].clase != Clase::Puntuacion) {
            *error = 102;
            *descripcion = Error102(t[h].clave == QLatin1String("NOLOCK") && c < n ? t[c].fuente : t[h].fuente);
            return false;
        }
        for (int j = i; j <= c; ++j) t[j].quitado = true;
        const bool blancoAntes = i > 0 && EsEspacio(t[i - 1]);
        const bool blancoDespues = c + 1 < n && EsEspacio(t[c + 1]);
        if (blancoAntes && c + 1 < n && t[c + 1].clase == Clase::Blanco) {
            t[c + 1].quitado = true;  // "T  WITH(NOLOCK)  WHERE" keeps one run of blanks
        } else if (!blancoAntes && !blancoDespues && i > 0 && c + 1 < n) {
            k.quitado = false;
            k.clase = Clase::Blanco;
            k.salida = QStringLiteral(" ");
        }
        i = c;
    }
    return true;
}

// [start, end) token ranges of the statements of a batch.
QVector<QPair<int, int>> Divide(const QVector<Tk>& t) {
    QVector<QPair<int, int>> r;
    const int n = int(t.size());
    int inicio = 0, prof = 0, estadoIf = 0, previo = -1, anterior = -1;
    bool vacio = true, insertConFuente = false;
    QString tipo, tipoDep;
    auto cierra = [&](int fin) {
        if (!vacio) r.push_back({inicio, fin});
        vacio = true;
        estadoIf = 0;
        insertConFuente = false;
        previo = anterior = -1;
        tipo.clear();
        tipoDep.clear();
    };
    static const QSet<QString> comienzos = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                            QStringLiteral("BEGIN"),  QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
                                            QStringLiteral("SAVE"),   QStringLiteral("IF"),     QStringLiteral("DECLARE")};
    for (int i = 0; i < n; ++i) {
        const Tk& k = t[i];
        if (!EsSignificativo(k)) continue;
        if (k.clase == Clase::Puntuacion) {
            if (k.fuente == QLatin1String("(")) {
                ++prof;
            } else if (k.fuente == QLatin1String(")")) {
                if (prof > 0) --prof;
            } else if (k.fuente == QLatin1String(";") && prof == 0) {
                cierra(i);
                inicio = i + 1;
                continue;
            }
        }
        if (k.clase == Clase::Palabra && prof == 0) {
            const QString& kw = k.clave;
            const QString& efectivo = estadoIf == 2 ? tipoDep : tipo;
            bool comienza = comienzos.contains(kw);
            if (kw == QLatin1String("SELECT")) {
                const bool incompleta =
                    vacio || (previo >= 0 && (EsPalabra(t[previo], "EXISTS") || EsPalabra(t[previo], "UNION") ||
                                              EsPalabra(t[previo], "EXCEPT") || EsPalabra(t[previo], "INTERSECT") ||
                                              (EsPalabra(t[previo], "ALL") && anterior >= 0 && EsPalabra(t[anterior], "UNION")))) ||
                    (efectivo == QLatin1String("INSERT") && !insertConFuente && estadoIf != 1);
                comienza = !incompleta;
                if (!comienza && efectivo == QLatin1String("INSERT")) insertConFuente = true;
            }
            if (comienza) {
                if (vacio) {
                    tipo = kw;
                    estadoIf = kw == QLatin1String("IF") ? 1 : 0;
                } else if (estadoIf == 1) {
                    // the statement an IF governs stays with it
                    estadoIf = 2;
                    tipoDep = kw;
                    insertConFuente = false;
                } else {
                    cierra(i);
                    inicio = i;
                    tipo = kw;
                    estadoIf = kw == QLatin1String("IF") ? 1 : 0;
                }
            } else if ((estadoIf == 2 ? tipoDep : tipo) == QLatin1String("INSERT") &&
                       (kw == QLatin1String("VALUES") || kw == QLatin1String("DEFAULT") || kw == QLatin1String("EXEC") ||
                        kw == QLatin1String("EXECUTE"))) {
                insertConFuente = true;
            }
        }
        vacio = false;
        anterior = previo;
        previo = i;
    }
    cierra(n);
    return r;
}

// BEGIN/COMMIT/ROLLBACK/SAVE TRAN[SACTION], run by the connection itself.
// False with a 102 refusal when the form is not one of them.
bool Transaccion(const QVector<Tk>& t, SentenciaTSQL& s, QString* descripcion) {
    QVector<int> v;
    for (int j = 0; j < t.size(); ++j)
        if (EsSignificativo(t[j])) v << j;
    auto pal = [&](int k, const char* w) { return k < v.size() && EsPalabra(t[v[k]], w); };
    auto rechaza = [&](int k) {
        *descripcion = Error102(t[v[std::min<int>(k, int(v.size()) - 1)]].fuente);
        return false;
    };
    int k = 1;
    bool admiteNombre = false, pideNombre = false;
    const bool tran = pal(1, "TRAN") || pal(1, "TRANSACTION");
    if (pal(0, "BEGIN")) {
        if (!tran) return rechaza(0);
        s.clase = SentenciaTSQL::Clase::BeginTran;
        ++k;
        admiteNombre = true;
    } else if (pal(0, "SAVE")) {
        if (!tran) return rechaza(1);
        s.clase = SentenciaTSQL::Clase::SaveTran;
        ++k;
        admiteNombre = pideNombre = true;
    } else {
        s.clase = pal(0, "COMMIT") ? SentenciaTSQL::Clase::CommitTran : SentenciaTSQL::Clase::RollbackTran;
        if (tran) {
            ++k;
            admiteNombre = true;
        } else if (pal(1, "WORK")) {
            ++k;
        }
    }
    if (admiteNombre && k < v.size() &&
        (t[v[k]].clase == Clase::Nombre || (t[v[k]].clase == Clase::Palabra && !EsReservada(t[v[k]].clave)))) {
        s.nombre = Desnudo(t[v[k]]);
        ++k;
    }
    if (pideNombre && s.nombre.isEmpty()) return rechaza(k);
    if (k < v.size()) return rechaza(k);
    return true;
}

}  // namespace

AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD& esquema, const QString& prefijoAdmin) {
    AdaptacionTSQL res;
    auto rechaza = [&res](long numero, const QString& descripcion) {
        res.sentencias.clear();  // a compile error: nothing of the batch runs
        res.errorNativo = numero;
        res.errorDescripcion = descripcion;
        return res;
    };
    QVector<Tk> t;
    long error = 0;
    QString descripcion;
    if (!ReescrituraGlobal(texto, prefijoAdmin, &t, &error, &descripcion)) return rechaza(error, descripcion);

    for (const auto& rango : Divide(t)) {
        // the received text of the statement, hints and all
        int a = rango.first, b = rango.second;
        while (a < b && EsEspacio(t[a])) ++a;
        while (b > a && EsEspacio(t[b - 1])) --b;
        if (a >= b) continue;
        SentenciaTSQL s;
        s.original = texto.mid(t[a].ini, t[b - 1].fin - t[a].ini);

        QVector<Tk> toks;
        toks.reserve(b - a);
        for (int j = a; j < b; ++j)
            if (!t[j].quitado) toks.push_back(t[j]);
        toks = Recorta(toks, 0, int(toks.size()));
        const int p = PrimeroSignificativo(toks);
        if (p >= toks.size()) continue;
        const QString kw = toks[p].clase == Clase::Palabra ? toks[p].clave : QString();

        for (const Tk& k : std::as_const(toks))
            if (k.clase == Clase::Variable)
                return rechaza(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(k.fuente));

        if (kw == QLatin1String("BEGIN") || kw == QLatin1String("COMMIT") || kw == QLatin1String("ROLLBACK") ||
            kw == QLatin1String("SAVE")) {
            if (!Transaccion(toks, s, &descripcion)) return rechaza(102, descripcion);
            res.sentencias.push_back(s);
            continue;
        }
        // SQLite would take these as transaction control of its own
        if (kw == QLatin1String("END") || kw == QLatin1String("SAVEPOINT") || kw == QLatin1String("RELEASE") ||
            kw == QLatin1String("DECLARE"))
            return rechaza(102, Error102(toks[p].fuente));

        if (kw == QLatin1String("IF")) {
            // IF [NOT] EXISTS ( select ) statement
            int j = PrimeroSignificativo(toks, p + 1);
            if (j < toks.size() && EsPalabra(toks[j], "NOT")) {
                s.condicionNegada = true;
                j = PrimeroSignificativo(toks, j + 1);
            }
            if (j >= toks.size() || !EsPalabra(toks[j], "EXISTS"))
                return rechaza(102, Error102(toks[std::min<int>(j, int(toks.size()) - 1)].fuente));
            const int abre = PrimeroSignificativo(toks, j + 1);
            if (abre >= toks.size() || toks[abre].clase != Clase::Puntuacion || toks[abre].fuente != QLatin1String("("))
                return rechaza(102, Error102(toks[std::min<int>(abre, int(toks.size()) - 1)].fuente));
            int cierre = -1, nivel = 0;
            for (int k = abre; k < toks.size() && cierre < 0; ++k) {
                if (toks[k].clase != Clase::Puntuacion) continue;
                if (toks[k].fuente == QLatin1String("(")) ++nivel;
                if (toks[k].fuente == QLatin1String(")") && --nivel == 0) cierre = k;
            }
            if (cierre < 0) return rechaza(102, Error102(toks.last().fuente));
            const QVector<Tk> depToks = Recorta(toks, cierre + 1, int(toks.size()));
            const int d = PrimeroSignificativo(depToks);
            if (d >= depToks.size()) return rechaza(102, Error102(toks[cierre].fuente));
            const QString depKw = depToks[d].clase == Clase::Palabra ? depToks[d].clave : QString();
            static const QSet<QString> noDependientes = {
                QStringLiteral("BEGIN"), QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"),
                QStringLiteral("SAVE"),  QStringLiteral("IF"),       QStringLiteral("DECLARE"),
                QStringLiteral("END"),   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
            if (noDependientes.contains(depKw)) return rechaza(102, Error102(depToks[d].fuente));

            Parte condicion(Recorta(toks, abre + 1, cierre), esquema);
            if (!condicion.Adapta()) return rechaza(condicion.error, condicion.descripcion);
            Parte dependiente(depToks, esquema);
            if (!dependiente.Adapta()) return rechaza(dependiente.error, dependiente.descripcion);
            s.condicion = QStringLiteral("SELECT EXISTS (") + condicion.Emite() + QLatin1Char(')');
            s.sql = dependiente.Emite();
            s.devuelveFilas = depKw == QLatin1String("SELECT");
            const Parte& conError = condicion.diferido ? condicion : dependiente;
            s.errorNativo = conError.diferido;
            s.errorDescripcion = conError.descDiferido;
            res.sentencias.push_back(s);
            continue;
        }

        Parte parte(toks, esquema);
        if (!parte.Adapta()) return rechaza(parte.error, parte.descripcion);
        s.sql = parte.Emite();
        s.devuelveFilas = kw == QLatin1String("SELECT");
        s.errorNativo = parte.diferido;
        s.errorDescripcion = parte.descDiferido;
        res.sentencias.push_back(s);
    }
    return res;
}

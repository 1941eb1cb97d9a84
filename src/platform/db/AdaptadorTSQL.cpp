// Rewrites T-SQL texts into SQLite statements that behave as SQL Server does.
//
// Everything works on tokens, so that the inside of a literal, a bracketed
// name or a comment is never touched. The whole text is rewritten first
// (administration names, N'' literals, dbo., table hints), then split into
// statements; each statement goes through the per-statement rewrites of the
// class Parte below, in a fixed order, and is written out again.
//
// Every text the program sends to the embedded database passes through here.
// Texts that only write (INSERT, UPDATE, DELETE) can be adapted with their
// literals as parameters, so that the connection adapts and prepares each
// form once and binds the values of every later text of that form; the
// literal conversions then run when the values are bound. Tokens are views
// into the received text, keywords are compared without building strings,
// and the schema is asked by views too.
//
// The lexer is LexicoTSQL's, the reading of a text's form is in
// FormaTSQL.cpp and the reading of dates in FechaTSQL.cpp.
#include "AdaptadorTSQL.h"
#include "LexicoTSQL.h"
#include "LiteralSQL.h"
#include <QDate>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace LexicoTSQL;

// ---------------------------------------------------------------------------
// Statements

namespace {

// Strings the tokens of one adaptation point into besides the received text:
// upper-case forms of words, expanded administration names, unescaped names.
// Views into it stay valid while it lives. The upper-case forms of ASCII
// words share one block instead of a string each: that buys bench-script's
// texts 13.8 M of their 1,153 M instructions (1.2 %; `valgrind
// --tool=callgrind --toggle-collect='*(anonymous namespace)::Corre(*'
// build/bin/bench-script 1000 1`, against a scratch build that keeps every
// one as a string of its own); the other benchmarks adapt too few texts to
// tell.
class Almacen {
public:
    explicit Almacen(qsizetype capacidad) : capacidad_(capacidad) {}

    // The upper-case form of a word, as QString::toUpper gives it.
    QStringView Mayusculas(QStringView w) {
        bool minuscula = false;
        for (const QChar c : w) {
            const char16_t u = c.unicode();
            if (u >= 0x80) return Guarda(w.toString().toUpper());
            minuscula = minuscula || (u >= u'a' && u <= u'z');
        }
        if (!minuscula) return w;
        if (usado_ + w.size() > capacidad_) return Guarda(w.toString().toUpper());
        if (!mayusculas_) mayusculas_.reset(new char16_t[size_t(capacidad_)]);
        char16_t* d = mayusculas_.get() + usado_;
        for (qsizetype i = 0; i < w.size(); ++i) {
            const char16_t u = w[i].unicode();
            d[i] = u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
        }
        usado_ += w.size();
        return QStringView(d, w.size());
    }

    QStringView Guarda(QString s) {
        otros_.push_back(std::move(s));
        return otros_.back();
    }

private:
    qsizetype capacidad_;
    qsizetype usado_ = 0;
    std::unique_ptr<char16_t[]> mayusculas_;  // never reallocated: views point into it
    QList<QString> otros_;                    // their characters stay put when the list grows
};

// A token on its way out. Every view points into the received text, the
// Almacen or a literal, so tokens are copied as plain data.
struct Tk {
    Clase clase = Clase::Blanco;
    QStringView fuente;  // the text after the whole-text rewrites
    QStringView clave;   // words: upper case
    QStringView salida;  // what is written out; null: the source as it stands
    int ini = 0, fin = 0;  // span in the received text
    bool quitado = false;
    bool colacion = false;    // write COLLATE TSQLCI after it
    bool asignacion = false;  // the '=' of a SET item
    char conversion = 0;      // head of a conversion: 'i' to an integer, 'b' to a bit, 't' to text
    bool division = false;    // a / or % already written as a call
    int literal = -1;         // literals: their place among the literals of the text
    const EsquemaBD::Columna* contexto = nullptr;  // parameters: the type the literal meets
    bool contextoAsigna = false;
    QStringView antes, despues;  // written before and after it

    QStringView Salida() const { return salida.isNull() ? fuente : salida; }
};

// A view equal to an ASCII literal, without building a string for either.
template <qsizetype N>
bool Igual(QStringView v, const char (&w)[N]) {
    if (v.size() != N - 1) return false;
    for (qsizetype i = 0; i < N - 1; ++i)
        if (v[i].unicode() != char16_t(uchar(w[i]))) return false;
    return true;
}

// A fixed set of upper-case ASCII words, looked up by length first: most
// words asked about are names, which a length or a first letter rules out.
class Lista {
public:
    Lista(std::initializer_list<const char*> palabras) {
        for (const char* p : palabras) {
            const QLatin1String w(p);
            Q_ASSERT(w.size() < kLargo);
            porLargo_[w.size()].push_back(w);
        }
    }
    bool Contiene(QStringView k) const {
        if (k.size() >= kLargo) return false;
        for (const QLatin1String w : porLargo_[k.size()]) {
            qsizetype i = 0;
            while (i < w.size() && k[i].unicode() == char16_t(uchar(w.data()[i]))) ++i;
            if (i == w.size()) return true;
        }
        return false;
    }

private:
    static constexpr qsizetype kLargo = 20;
    std::vector<QLatin1String> porLargo_[kLargo];
};

char16_t Minuscula(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Two names are the same when their lower-case forms are (the schema's rule).
bool MismoNombre(QStringView a, QStringView b) {
    const qsizetype m = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < m; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80) return a.toString().toLower() == b.toString().toLower();
        if (Minuscula(x) != Minuscula(y)) return false;
    }
    for (qsizetype i = m; i < a.size(); ++i)
        if (a[i].unicode() >= 0x80) return a.toString().toLower() == b.toString().toLower();
    for (qsizetype i = m; i < b.size(); ++i)
        if (b[i].unicode() >= 0x80) return a.toString().toLower() == b.toString().toLower();
    return a.size() == b.size();
}

bool EsEspacio(const Tk& k) { return k.clase == Clase::Blanco || k.clase == Clase::FinLinea; }
bool EsSignificativo(const Tk& k) { return !k.quitado && !EsEspacio(k) && k.clase != Clase::Comentario; }
template <qsizetype N>
bool EsPalabra(const Tk& k, const char (&w)[N]) {
    return k.clase == Clase::Palabra && Igual(k.clave, w);
}
bool EsPuntuacion(const Tk& k, char c) { return k.clase == Clase::Puntuacion && k.fuente[0] == QLatin1Char(c); }

// A name without its brackets or quotes.
QStringView Desnudo(const Tk& k, Almacen& almacen) {
    if (k.clase != Clase::Nombre || k.fuente.size() < 2) return k.fuente;
    const bool corchete = k.fuente[0] == QLatin1Char('[');
    const QStringView r = k.fuente.mid(1, k.fuente.size() - 2);
    const QLatin1String doble = corchete ? QLatin1String("]]") : QLatin1String("\"\"");
    if (!r.contains(doble)) return r;
    return almacen.Guarda(r.toString().replace(doble, corchete ? QLatin1String("]") : QLatin1String("\"")));
}

QString Error102(QStringView cerca) { return QStringLiteral("Incorrect syntax near '%1'.").arg(cerca); }

// Words that end an expression or a table reference: never a column, an
// alias or an operand.
bool EsReservada(QStringView k) {
    static const Lista r = {
        "SELECT", "FROM",   "WHERE",  "AND",      "OR",     "NOT",     "THEN",   "ELSE",      "WHEN",   "END",
        "ON",     "SET",    "BY",     "AS",       "IN",     "IS",      "LIKE",   "BETWEEN",   "EXISTS", "VALUES",
        "INTO",   "GROUP",  "ORDER",  "HAVING",   "UNION",  "EXCEPT",  "INTERSECT", "ALL",    "DISTINCT", "TOP",
        "JOIN",   "INNER",  "LEFT",   "RIGHT",    "OUTER",  "FULL",    "CROSS",  "INSERT",    "UPDATE", "DELETE",
        "IF",     "BEGIN",  "COMMIT", "ROLLBACK", "SAVE",   "DECLARE", "ESCAPE", "COLLATE",   "ASC",    "DESC",
        "WITH",   "OPTION", "FOR",    "DEFAULT",  "OUTPUT", "CASE",    "NULL",   "EXEC",      "EXECUTE"};
    return r.Contiene(k);
}

bool EsComparacion(const Tk& k) {
    if (k.clase != Clase::Operador) return false;
    const QStringView f = k.fuente;
    if (f.size() == 1) return f[0] == QLatin1Char('=') || f[0] == QLatin1Char('<') || f[0] == QLatin1Char('>');
    return Igual(f, "<>") || Igual(f, "!=") || Igual(f, "<=") || Igual(f, ">=") || Igual(f, "!<") || Igual(f, "!>");
}

// Other operators bind tighter than a comparison: a literal or a column next
// to one of them is not a whole operand.
bool EsAritmetico(const Tk& k) { return k.clase == Clase::Operador && !EsComparacion(k); }

// SQL Server's text-to-int rule: blanks, an optional sign, digits.
bool EsEnteroTSQL(QStringView v) {
    int a = 0, b = int(v.size());
    while (a < b && v[a] == QLatin1Char(' ')) ++a;
    while (b > a && v[b - 1] == QLatin1Char(' ')) --b;
    if (a < b && (v[a] == QLatin1Char('+') || v[a] == QLatin1Char('-'))) ++a;
    if (a == b) return false;
    for (int i = a; i < b; ++i)
        if (!EsDigito(v[i])) return false;
    return true;
}

enum class Tipo { Desconocido, Texto, Otro /* a number */, Fecha };

// The type an expression gives to a literal it meets: a date.
const EsquemaBD::Columna& ColumnaFecha() {
    static const EsquemaBD::Columna c = [] {
        EsquemaBD::Columna x;
        x.fecha = true;
        x.categoria = 'f';
        return x;
    }();
    return c;
}

struct Operando {
    Tipo tipo = Tipo::Desconocido;
    int ult = -1;             // last token of the operand
    bool productoTexto = false;  // a * / % term with a character operand
    int opProducto = -1;
};

static_assert(std::is_trivially_copyable_v<Tk>);
using Tokens = std::vector<Tk>;
using Partes = QVarLengthArray<QStringView, 4>;  // the parts of a qualified name
using Rangos = QVarLengthArray<QPair<int, int>, 16>;

// One statement (or one part of an IF) on its way to SQLite.
class Parte {
public:
    Parte(Tokens&& toks, const EsquemaBD& esquema, Almacen& almacen)
        : t(std::move(toks)), n(int(t.size())), esq(esquema), alm(almacen) {
        par.assign(size_t(n), -1);
        prof.assign(size_t(n), 0);
        QVarLengthArray<int, 16> pila;
        for (int j = 0; j < n; ++j) {
            prof[j] = int(pila.size());
            if (t[j].clase != Clase::Puntuacion) continue;
            if (t[j].fuente[0] == QLatin1Char('(')) {
                pila.push_back(j);
            } else if (t[j].fuente[0] == QLatin1Char(')') && !pila.isEmpty()) {
                const int o = pila.back();
                pila.pop_back();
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
        // room for every piece, a blank before each and a collation (an
        // estimate: appending stays safe when it falls short)
        qsizetype largo = sufijo.size() + 1;
        for (const Tk& k : t)
            if (!k.quitado) largo += k.antes.size() + k.Salida().size() + k.despues.size() + 15 + 4;
        QString s;
        s.reserve(largo);
        auto pega = [&](QStringView x) {
            if (x.isEmpty()) return;
            // generated words never run into the next token
            if (!s.isEmpty() && EsCaracterPalabra(s.back()) && EsCaracterPalabra(x.front())) s += QLatin1Char(' ');
            s += x;
        };
        int mayor = 0;  // the highest parameter written
        for (int j = 0; j < n; ++j) {
            const Tk& k = t[j];
            if (k.quitado) continue;
            if (k.clase == Clase::Comentario && k.fuente.indexOf(QLatin1String("/*"), 2) >= 0) {
                // SQLite ends a block comment at the first */: a nested one goes
                pega(u" ");
                continue;
            }
            pega(k.antes);
            if (parametriza && k.literal >= 0 && (k.clase == Clase::Literal || k.clase == Clase::Numero)) {
                // Numbered within the statement, not the text: SQLite sets up
                // and clears every slot up to the highest number at each run,
                // which made a text of many statements quadratic. A bare ? is
                // the parameter after the highest one so far: SQLite looks each
                // numbered one up among those before it, which a statement of
                // many thousand values made quadratic.
                const int numero = k.literal - primerValor + 1;
                pega(u"?");
                if (numero != mayor + 1) s += QString::number(numero);
                mayor = std::max(mayor, numero);
            } else {
                pega(k.Salida());
            }
            if (k.colacion) pega(u" COLLATE TSQLCI");
            pega(k.despues);
            if (j == ultimo) pega(sufijo);
        }
        return s;
    }

    long error = 0;
    QString descripcion;
    long diferido = 0;
    QString descDiferido;
    // literals become ?N parameters (the statement serves every text of its form)
    bool parametriza = false;
    // the place among the text's values of the one ?1 stands for
    int primerValor = 0;

    // The parameters of the emitted statement; false when a value stands
    // where a parameter would not behave as the value written in the text: an
    // alias, a name, a number the rewrites used or an ORDER BY ordinal, and in
    // a SELECT anything outside its conditions (a value in the select list
    // names its column).
    bool Parametros(QVector<SentenciaTSQL::Parametro>* r) const {
        const bool lectura = Pal(sig(-1), "SELECT");
        // what each clause at depth 0 of a SELECT is: 0 a select list, 1 a
        // condition or the FROM, 2 an ORDER BY or GROUP BY
        int clausula = 0;
        for (int j = 0; j < n; ++j) {
            if (lectura && prof[j] == 0 && t[j].clase == Clase::Palabra && !t[j].quitado) {
                const QStringView k = t[j].clave;
                if (Igual(k, "SELECT")) clausula = 0;
                else if (Igual(k, "FROM") || Igual(k, "WHERE") || Igual(k, "HAVING")) clausula = 1;
                else if (Igual(k, "ORDER") || Igual(k, "GROUP")) clausula = 2;
            }
            if (t[j].literal < 0) continue;
            if (t[j].quitado || Pal(ant(j), "AS")) return false;
            if (lectura && clausula != 1) return false;
            if (t[j].clase == Clase::Numero) {
                if (!t[j].salida.isNull() || EnOrden(j)) return false;
            } else if (t[j].clase != Clase::Literal) {
                return false;
            }
            SentenciaTSQL::Parametro p;
            p.literal = t[j].literal;
            p.numero = t[j].clase == Clase::Numero;
            if (t[j].contexto) {
                p.tipado = true;
                p.tipo = *t[j].contexto;
                p.asigna = t[j].contextoAsigna;
            }
            r->push_back(std::move(p));
        }
        return true;
    }

private:
    Tokens t;
    int n;
    const EsquemaBD& esq;
    Almacen& alm;
    std::vector<int> par, prof;
    QString sufijo;
    // alias or table -> table (empty when unknown); names match as the schema's do
    QVarLengthArray<QPair<QStringView, QStringView>, 8> alias_;
    QVarLengthArray<QStringView, 8> tablas_;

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
    template <qsizetype N>
    bool Pal(int i, const char (&w)[N]) const {
        return Dentro(i) && EsPalabra(t[i], w);
    }
    bool Punt(int i, char c) const { return Dentro(i) && EsPuntuacion(t[i], c); }
    template <qsizetype N>
    bool Op(int i, const char (&o)[N]) const {
        return Dentro(i) && t[i].clase == Clase::Operador && Igual(t[i].fuente, o);
    }
    bool Aritmetico(int i) const { return Dentro(i) && EsAritmetico(t[i]); }
    // Whether the token at j stands in an ORDER BY or GROUP BY list, where a
    // number is an ordinal: the nearest keyword before it at its depth is BY.
    bool EnOrden(int j) const {
        for (int k = ant(j); k >= 0; k = ant(k)) {
            if (prof[k] < prof[j]) return false;
            if (prof[k] == prof[j] && t[k].clase == Clase::Palabra && EsReservada(t[k].clave)) return Igual(t[k].clave, "BY");
        }
        return false;
    }
    bool Lit(int i) const { return Dentro(i) && t[i].clase == Clase::Literal; }
    bool EsNombre(int i) const {
        return Dentro(i) && ((t[i].clase == Clase::Palabra && !EsReservada(t[i].clave)) || t[i].clase == Clase::Nombre);
    }
    void Quita(int a, int b) {
        for (int j = a; j <= b && j < n; ++j) t[j].quitado = true;
    }

    void Rechaza(int i) {
        if (error) return;
        QStringView cerca;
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
            } else if (t[j].clase == Clase::Numero && t[j].fuente.size() > 3 &&
                       (t[j].fuente.contains(QLatin1Char('e')) || t[j].fuente.contains(QLatin1Char('E')))) {
                // a float literal beyond the range of a double
                if (std::isinf(t[j].fuente.toString().toDouble())) {
                    error = 168;
                    descripcion = QStringLiteral("The floating point value '%1' is out of the range of computer "
                                                 "representation (8 bytes).")
                                      .arg(t[j].fuente);
                    return false;
                }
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
                t[p].salida = alm.Guarda(t[p].Salida().toString() + QStringLiteral(" FROM"));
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
            sufijo = QStringLiteral(" LIMIT ") + t[num].fuente.toString();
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
            if (Pal(j, "ISNULL") && Punt(sig(j), '(')) t[j].salida = u"IFNULL";
    }

    // --- CONVERT(type, x) and CAST(x AS type)
    // Reads a target type at i; returns the token after it, or -1 on refusal.
    int LeeTipo(int i, char* conv, int* largo) {
        if (!Dentro(i) || t[i].clase != Clase::Palabra) {
            Rechaza(i);
            return -1;
        }
        const QStringView k = t[i].clave;
        const int j = sig(i);
        if (Igual(k, "BIT")) {
            *conv = 'b';
            return j;
        }
        // the width of the integer type, for SQL Server's overflow errors
        if (Igual(k, "INT") || Igual(k, "SMALLINT") || Igual(k, "BIGINT") || Igual(k, "TINYINT")) {
            *conv = 'i';
            *largo = Igual(k, "INT") ? 32 : Igual(k, "SMALLINT") ? 16 : Igual(k, "TINYINT") ? 8 : 64;
            return j;
        }
        if (Igual(k, "VARCHAR") || Igual(k, "NVARCHAR") || Igual(k, "CHAR") || Igual(k, "NCHAR")) {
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
            t[j].salida = conv == 'i' ? QStringView(u"tsql_int") : conv == 'b' ? QStringView(u"tsql_bit") : QStringView(u"tsql_varchar");
            if (conv != 'b') t[cierre].antes = alm.Guarda(QStringLiteral(", ") + QString::number(largo));
        }
    }

    // --- name = expression in a select list
    bool FinDeLista(int j, int d) const {
        if (!Dentro(j) || prof[j] < d || Punt(j, ';')) return true;
        if (prof[j] > d || t[j].clase != Clase::Palabra) return false;
        static const Lista fin = {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "ORDER",
                                  "UNION", "EXCEPT", "INTERSECT", "OPTION", "FOR"};
        return fin.Contiene(t[j].clave);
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
                        QString despues = t[ultimo].despues.toString();
                        despues += QStringLiteral(" AS ");
                        despues += nombre.fuente;
                        t[ultimo].despues = alm.Guarda(std::move(despues));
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
    int Calificado(int i, Partes* partes) const {
        if (!EsNombre(i)) return -1;
        partes->append(Desnudo(t[i], alm));
        int ult = i;
        for (;;) {
            const int p = sig(ult);
            const int q = sig(p);
            if (!Punt(p, '.') || !Dentro(q) || (t[q].clase != Clase::Palabra && t[q].clase != Clase::Nombre)) break;
            partes->append(Desnudo(t[q], alm));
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

    void PonAlias(QStringView nombre, QStringView tabla) {
        for (auto& a : alias_)
            if (MismoNombre(a.first, nombre)) {
                a.second = tabla;
                return;
            }
        alias_.append({nombre, tabla});
    }
    const QStringView* BuscaAlias(QStringView nombre) const {
        for (const auto& a : alias_)
            if (MismoNombre(a.first, nombre)) return &a.second;
        return nullptr;
    }

    void RefTabla(int i) {
        if (!Dentro(i)) return;
        QStringView tabla;
        int ult;
        if (Punt(i, '(')) {
            ult = par[i];
            if (ult < 0) return;
        } else {
            Partes partes;
            ult = Calificado(i, &partes);
            if (ult < 0) return;
            if (esq.ExisteTabla(partes.last())) {
                tabla = partes.last();
                bool visto = false;
                for (const QStringView x : std::as_const(tablas_)) visto = visto || x.compare(tabla, Qt::CaseInsensitive) == 0;
                if (!visto) tablas_.append(tabla);
                PonAlias(tabla, tabla);
            }
        }
        int a = sig(ult);
        if (Pal(a, "AS")) a = sig(a);
        if (EsNombre(a)) PonAlias(Desnudo(t[a], alm), tabla);
    }

    void Tablas() {
        int maxProf = 0;
        for (int d : std::as_const(prof)) maxProf = std::max(maxProf, d);
        QVarLengthArray<char, 16> enFrom(maxProf + 2);
        std::fill(enFrom.begin(), enFrom.end(), 0);
        const int primero = sig(-1);
        static const Lista cierran = {"WHERE", "GROUP",     "ORDER", "HAVING", "UNION",
                                      "EXCEPT", "INTERSECT", "SET",   "VALUES", "OPTION"};
        for (int i = primero; i < n; i = sig(i)) {
            const int d = prof[i];
            if (Punt(i, '(') || Punt(i, ')')) {
                enFrom[d + 1] = 0;
            } else if (Punt(i, ',')) {
                if (enFrom[d]) RefTabla(sig(i));
            } else if (t[i].clase == Clase::Palabra) {
                const QStringView k = t[i].clave;
                if (Igual(k, "FROM")) {
                    enFrom[d] = 1;
                    RefTabla(sig(i));
                } else if (Igual(k, "JOIN") || Igual(k, "INTO") || (i == primero && Igual(k, "UPDATE"))) {
                    RefTabla(sig(i));
                } else if (i == primero && (Igual(k, "DELETE") || Igual(k, "INSERT"))) {
                    const int q = sig(i);
                    if (!Pal(q, "FROM") && !Pal(q, "INTO")) RefTabla(q);
                } else if (cierran.Contiene(k)) {
                    enFrom[d] = 0;
                }
            }
        }
    }

    const EsquemaBD::Columna* TipoColumna(const Partes& p) const {
        if (p.isEmpty()) return nullptr;
        const QStringView col = p.last();
        if (p.size() >= 2) {
            const QStringView q = p.at(p.size() - 2);
            if (const QStringView* tabla = BuscaAlias(q)) {
                if (tabla->isEmpty()) return nullptr;
                return esq.BuscaColumna(*tabla, col);
            }
            return esq.BuscaColumna(q, col);
        }
        const EsquemaBD::Columna* r = nullptr;
        for (const QStringView tabla : tablas_) {
            const EsquemaBD::Columna* c = esq.BuscaColumna(tabla, col);
            if (!c) continue;
            if (!r)
                r = c;
            else if (r->categoria != c->categoria)
                return nullptr;  // the same name with different types: no guess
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
    Rangos Argumentos(int a) const {
        Rangos r;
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
        if (t[nombre].conversion == 'i' || t[nombre].conversion == 'b') return Tipo::Otro;
        static const Lista texto = {"LTRIM", "RTRIM",     "SUBSTRING", "SUBSTR", "UPPER", "LOWER",
                                    "LEFT",  "RIGHT",     "REPLACE",   "REPLICATE", "SPACE", "CHAR",
                                    "NCHAR", "STR",       "REVERSE",   "STUFF"};
        static const Lista numero = {"LEN",   "COUNT",   "SUM",  "AVG",   "ABS",      "ROUND", "CHARINDEX",
                                     "DATEDIFF", "DATEPART", "YEAR", "MONTH", "DAY", "FLOOR", "CEILING",
                                     "SIGN",  "POWER",   "PATINDEX", "ASCII", "UNICODE"};
        const QStringView k = t[nombre].clave;
        if (texto.Contiene(k)) return Tipo::Texto;
        if (numero.Contiene(k)) return Tipo::Otro;
        if (Igual(k, "GETDATE") || Igual(k, "DATEADD")) return Tipo::Fecha;
        const Rangos args = Argumentos(a);
        if (args.isEmpty()) return Tipo::Desconocido;
        if (Igual(k, "ISNULL") || Igual(k, "IFNULL") || Igual(k, "MAX") || Igual(k, "MIN"))
            return TipoDeRango(args[0].first, args[0].second);
        if (Igual(k, "COALESCE")) {
            bool todosTexto = true;
            for (const auto& x : args) {
                const Tipo ti = TipoDeRango(x.first, x.second);
                if (ti == Tipo::Otro || ti == Tipo::Fecha) return ti;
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
        Rangos resultados;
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
        bool todosTexto = true, todosFecha = true, alguno = false;
        for (const auto& r : resultados) {
            if (r.first == r.second && Pal(r.first, "NULL")) continue;
            const Tipo ti = TipoDeRango(r.first, r.second);
            if (ti == Tipo::Otro) {
                o.tipo = Tipo::Otro;
                return o;
            }
            todosTexto = todosTexto && ti == Tipo::Texto;
            todosFecha = todosFecha && ti == Tipo::Fecha;
            alguno = true;
        }
        o.tipo = !alguno ? Tipo::Desconocido : todosTexto ? Tipo::Texto : todosFecha ? Tipo::Fecha : Tipo::Desconocido;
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
            if (Igual(k.fuente, "-") || Igual(k.fuente, "+") || Igual(k.fuente, "~")) {
                o = Primario(sig(i));
                o.tipo = Tipo::Otro;  // a sign makes a number
            }
            return o;
        case Clase::Puntuacion:
            if (Igual(k.fuente, "(") && par[i] >= 0) {
                o.ult = par[i];
                const int dentro = sig(i);
                o.tipo = Pal(dentro, "SELECT") ? TipoSubconsulta(dentro) : TipoDeRango(dentro, ant(par[i]));
            }
            return o;
        case Clase::Palabra: {
            if (Igual(k.clave, "CASE")) return TipoCase(i);
            const int a = sig(i);
            if (Punt(a, '(') && par[a] >= 0 &&
                (!EsReservada(k.clave) || Igual(k.clave, "LEFT") || Igual(k.clave, "RIGHT"))) {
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
        Partes partes;
        const int ult = Calificado(i, &partes);
        if (ult < 0) return o;
        o.ult = ult;
        if (const EsquemaBD::Columna* c = TipoColumna(partes))
            o.tipo = c->texto ? Tipo::Texto : c->fecha ? Tipo::Fecha : Tipo::Otro;
        return o;
    }

    // The type of a subquery (SELECT at s) with one select item: that item's.
    Tipo TipoSubconsulta(int s) {
        const int d = prof[s];
        int item = sig(s);
        if (Pal(item, "ALL") || Pal(item, "DISTINCT")) item = sig(item);
        int fin = item;
        while (!FinDeLista(fin, d) && !(prof[fin] == d && (Punt(fin, ',') || Pal(fin, "AS")))) fin = sig(fin);
        if (Punt(fin, ',') || !Dentro(item) || fin <= item) return Tipo::Desconocido;
        return TipoDeRango(item, ant(fin));
    }

    Operando Termino(int i) {
        Operando o = Primario(i);
        bool producto = false, texto = o.tipo == Tipo::Texto;
        int opProducto = -1;
        for (;;) {
            const int j = sig(o.ult);
            const bool divide = Op(j, "/") || Op(j, "%");
            if (!(Op(j, "*") || divide)) break;
            if (opProducto < 0) opProducto = j;
            producto = true;
            const Operando b = Primario(sig(j));
            texto = texto || b.tipo == Tipo::Texto;
            if (divide && !t[j].division && Dentro(b.ult) && b.ult < n) {
                // SQLite gives NULL for a division by zero; the server fails (8134)
                t[j].division = true;
                t[i].antes = alm.Guarda((Igual(t[j].fuente, "/") ? QStringLiteral("tsql_div(") : QStringLiteral("tsql_mod(")) +
                                        t[i].antes.toString());
                t[j].salida = u",";
                t[b.ult].despues = alm.Guarda(t[b.ult].despues.toString() + QLatin1Char(')'));
            }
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
                const bool izqNumero = acc.tipo == Tipo::Otro || acc.tipo == Tipo::Fecha;
                const bool derNumero = der.tipo == Tipo::Otro || der.tipo == Tipo::Fecha;
                // a text beside anything but a number concatenates (a number
                // and a text add, as the server converts the text)
                if ((acc.tipo == Tipo::Texto && !derNumero) || (der.tipo == Tipo::Texto && !izqNumero)) {
                    t[j].salida = u"||";
                    acc.tipo = Tipo::Texto;
                } else if (izqNumero || derNumero) {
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
        for (int j = 0; j < n && !hayMas; ++j)
            hayMas = t[j].clase == Clase::Operador &&
                     (Igual(t[j].fuente, "+") || Igual(t[j].fuente, "/") || Igual(t[j].fuente, "%"));
        if (!hayMas) return;
        for (int i = sig(-1); i < n && !error; i = sig(i)) {
            const Tk& k = t[i];
            const int p = ant(i);
            if (Aritmetico(p) || Punt(p, '.')) continue;  // inside a chain started earlier
            const bool inicio = k.clase == Clase::Literal || k.clase == Clase::Numero || k.clase == Clase::Nombre ||
                                Punt(i, '(') ||
                                (k.clase == Clase::Operador && (Igual(k.fuente, "-") || Igual(k.fuente, "+"))) ||
                                (k.clase == Clase::Palabra && (!EsReservada(k.clave) || Igual(k.clave, "CASE") ||
                                                              Igual(k.clave, "LEFT") || Igual(k.clave, "RIGHT")));
            if (inicio) Cadena(i);
        }
    }

    // --- literals next to typed columns
public:
    static QString ErrorNumerico(const EsquemaBD::Columna& c) {
        const QString tipo = c.tipo.toUpper();
        const char* destino = tipo.contains(QLatin1String("MONEY"))                                  ? "money"
                              : tipo.contains(QLatin1String("FLOA")) || tipo.contains(QLatin1String("REAL")) ||
                                        tipo.contains(QLatin1String("DOUB"))
                                  ? "float"
                                  : "numeric";
        return QStringLiteral("Error converting data type varchar to %1.").arg(QLatin1String(destino));
    }

    // A number as the server reads a text for a numeric column: blanks, a
    // sign, digits with one point, and for float an exponent.
    static bool EsNumeroTSQL(QStringView v) {
        int a = 0, b = int(v.size());
        while (a < b && v[a] == QLatin1Char(' ')) ++a;
        while (b > a && v[b - 1] == QLatin1Char(' ')) --b;
        if (a < b && (v[a] == QLatin1Char('+') || v[a] == QLatin1Char('-'))) ++a;
        int cifras = 0;
        bool punto = false;
        for (; a < b; ++a) {
            if (EsDigito(v[a])) ++cifras;
            else if (v[a] == QLatin1Char('.') && !punto) punto = true;
            else break;
        }
        if (cifras == 0) return false;
        if (a < b && (v[a] == QLatin1Char('e') || v[a] == QLatin1Char('E'))) {
            ++a;
            if (a < b && (v[a] == QLatin1Char('+') || v[a] == QLatin1Char('-'))) ++a;
            const int inicio = a;
            while (a < b && EsDigito(v[a])) ++a;
            if (a == inicio) return false;
        }
        return a == b;
    }

private:

    // The literal at lit meets a value of type `tipo`; `asigna`: it is stored
    // into a column of that type (INSERT, SET), not compared with one.
    void Convierte(int lit, const EsquemaBD::Columna* tipo, bool asigna = false) {
        if (!tipo || !Dentro(lit)) return;
        if (t[lit].clase == Clase::Numero) {
            if (parametriza && t[lit].literal >= 0) {
                // a parameter: converted when the value is bound
                t[lit].contexto = tipo;
                t[lit].contextoAsigna = asigna;
                return;
            }
            // any number other than zero stored into a bit is 1
            if (asigna && tipo->bit && t[lit].fuente.toString().toDouble() != 0) t[lit].salida = u"1";
            return;
        }
        if (!Lit(lit)) return;
        if (parametriza) {
            // converted when the value is bound
            t[lit].contexto = tipo;
            t[lit].contextoAsigna = asigna;
            return;
        }
        const ConversionLiteral c = ConvierteLiteralTSQL(ValorLiteral(t[lit].fuente), *tipo, asigna);
        if (c.error) {
            Difiere(c.error, c.descripcion);
        } else if (c.clase == ConversionLiteral::Texto) {
            t[lit].salida = alm.Guarda(LiteralSQL::Texto(c.texto));
        } else if (c.clase == ConversionLiteral::Numero) {
            t[lit].salida = alm.Guarda(c.texto);
            t[lit].clase = Clase::Numero;
        }
    }

    // The value in [a, b] is stored into a column of type `tipo`: a single
    // literal converts now; an expression is wrapped in the conversion the
    // server would apply (bit: non-zero is 1; numbers: a text must convert).
    void Asigna(int a, int b, const EsquemaBD::Columna* tipo) {
        if (!tipo || !Dentro(a) || b < a) return;
        if (a == b && (Lit(a) || t[a].clase == Clase::Numero || Pal(a, "NULL"))) return Convierte(a, tipo, true);
        const char* funcion = nullptr;
        QString cierre = QStringLiteral(")");
        if (tipo->bit) {
            funcion = "tsql_bit(";
        } else if (tipo->decimal) {
            const Tipo ti = TipoDeRango(a, b);
            if (ti != Tipo::Otro) funcion = "tsql_num(";
        } else if (tipo->texto && tipo->ancho > 0) {
            // a computed text loses the trailing blanks beyond the width, as on the server
            const Tipo ti = TipoDeRango(a, b);
            if (ti != Tipo::Otro && ti != Tipo::Fecha) {
                funcion = "tsql_ancho(";
                cierre = QStringLiteral(", %1)").arg(tipo->ancho);
            }
        }
        if (!funcion) return;
        t[a].antes = alm.Guarda(QLatin1String(funcion) + t[a].antes.toString());
        t[b].despues = alm.Guarda(t[b].despues.toString() + cierre);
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
    bool ColumnaIzq(int ult, Partes* partes) const {
        if (!EsNombre(ult)) return false;
        const int ini = InicioCalificado(ult);
        if (Aritmetico(ant(ini))) return false;
        return Calificado(ini, partes) == ult;
    }
    bool ColumnaDer(int ini, Partes* partes) const {
        if (Dentro(ini) && Punt(ini, '.')) return false;
        const int ult = Calificado(ini, partes);
        if (ult < 0) return false;
        const int x = sig(ult);
        return !Punt(x, '(') && !Aritmetico(x) && !Pal(x, "COLLATE");
    }
    // The type of the whole operand that ends at ult: a column's, or a date
    // for an expression of date type (ISNULL(FECHA, ...), a subquery, ...).
    const EsquemaBD::Columna* TipoOperandoIzq(int ult) {
        Partes partes;
        if (ColumnaIzq(ult, &partes)) return TipoColumna(partes);
        if (!Punt(ult, ')') || par[ult] < 0) return nullptr;
        int ini = par[ult];
        if (Dentro(ant(ini)) && t[ant(ini)].clase == Clase::Palabra && !EsReservada(t[ant(ini)].clave)) ini = ant(ini);
        const int previo = ant(ini);
        if (Aritmetico(previo) || Punt(previo, '.')) return nullptr;
        const Operando o = Cadena(ini);
        return o.ult == ult && o.tipo == Tipo::Fecha ? &ColumnaFecha() : nullptr;
    }
    const EsquemaBD::Columna* TipoOperandoDer(int ini) {
        Partes partes;
        if (ColumnaDer(ini, &partes)) return TipoColumna(partes);
        if (!Dentro(ini) || !(Punt(ini, '(') || (t[ini].clase == Clase::Palabra && Punt(sig(ini), '(')))) return nullptr;
        const Operando o = Cadena(ini);
        if (Aritmetico(sig(o.ult)) || Pal(sig(o.ult), "COLLATE")) return nullptr;
        return o.tipo == Tipo::Fecha ? &ColumnaFecha() : nullptr;
    }
    // The AND of the BETWEEN at i, or -1.
    int AndDeBetween(int i) const {
        for (int j = sig(i); j < n; j = sig(j)) {
            if (prof[j] < prof[i]) break;
            if (prof[j] == prof[i] && Pal(j, "AND")) return j;
        }
        return -1;
    }
    // The operand left of an IN or BETWEEN at i (past a NOT).
    const EsquemaBD::Columna* TipoIzquierdo(int i) {
        int c = ant(i);
        if (Pal(c, "NOT")) c = ant(c);
        return TipoOperandoIzq(c);
    }

    void ValoresInsert() {
        const int p = sig(-1);
        if (!Pal(p, "INSERT")) return;
        int q = sig(p);
        if (Pal(q, "INTO")) q = sig(q);
        Partes partes;
        const int ult = Calificado(q, &partes);
        const EsquemaBD::Tabla* tabla = ult < 0 ? nullptr : esq.BuscaTabla(partes.last());
        if (!tabla) return;
        QVarLengthArray<QStringView, 16> columnas;
        int k = sig(ult);
        if (Punt(k, '(') && par[k] >= 0) {
            for (const auto& a : Argumentos(k)) columnas.append(a.first == a.second ? Desnudo(t[a.first], alm) : QStringView());
            k = sig(par[k]);
        } else {
            for (const QString& c : tabla->columnas) columnas.append(c);
        }
        if (Pal(k, "SELECT")) {
            // INSERT ... SELECT: the select items take the columns' places
            int item = sig(k), v = 0;
            if (Pal(item, "ALL") || Pal(item, "DISTINCT")) item = sig(item);
            while (!FinDeLista(item, 0)) {
                int fin = item;
                while (!FinDeLista(fin, 0) && !(prof[fin] == 0 && Punt(fin, ','))) fin = sig(fin);
                if (sig(item) == fin && v < columnas.size() && !columnas[v].isEmpty())
                    Convierte(item, EsquemaBD::BuscaColumna(*tabla, columnas[v]), true);
                if (!Punt(fin, ',')) break;
                item = sig(fin);
                ++v;
            }
            return;
        }
        if (!Pal(k, "VALUES")) return;
        for (int fila = sig(k); Punt(fila, '(') && par[fila] >= 0;) {
            const Rangos valores = Argumentos(fila);
            for (int v = 0; v < valores.size() && v < columnas.size(); ++v)
                if (!columnas[v].isEmpty())
                    Asigna(valores[v].first, valores[v].second, EsquemaBD::BuscaColumna(*tabla, columnas[v]));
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
            Partes partes;
            const int ult = Calificado(item, &partes);
            const int igual = sig(ult);
            if (ult < 0 || !Op(igual, "=")) return;
            t[igual].asignacion = true;
            const int valor = sig(igual);
            int fin = valor;
            while (fin < n && !(prof[fin] == 0 && (Punt(fin, ',') || Pal(fin, "WHERE") || Pal(fin, "FROM") ||
                                                   Pal(fin, "OPTION"))))
                fin = sig(fin);
            if (valor < fin) Asigna(valor, ant(fin), TipoColumna(partes));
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
                if (LiteralCompletoIzq(l))
                    Convierte(l, TipoOperandoDer(r));
                else if (LiteralCompletoDer(r))
                    Convierte(r, TipoOperandoIzq(l));
            } else if (Pal(i, "BETWEEN")) {
                const int y = AndDeBetween(i);
                if (y < 0) continue;
                const int b1 = sig(i), b2 = sig(y);
                int izq = ant(i);
                if (Pal(izq, "NOT")) izq = ant(izq);
                if (LiteralCompletoIzq(izq)) {
                    // 'date' BETWEEN col1 AND col2: the bounds' type converts the literal
                    const EsquemaBD::Columna* tipo = TipoOperandoDer(b1);
                    if (!tipo || !tipo->fecha) tipo = TipoOperandoDer(b2);
                    if (tipo && tipo->fecha) Convierte(izq, tipo);
                    continue;
                }
                const EsquemaBD::Columna* tipo = TipoIzquierdo(i);
                if (!tipo) continue;
                if (Lit(b1) && sig(b1) == y) Convierte(b1, tipo);
                if (LiteralCompletoDer(b2)) Convierte(b2, tipo);
            } else if (Pal(i, "IN")) {
                const int a = sig(i);
                if (!Punt(a, '(') || par[a] < 0 || Pal(sig(a), "SELECT")) continue;
                const EsquemaBD::Columna* tipo = TipoIzquierdo(i);
                if (!tipo) continue;
                for (const auto& x : Argumentos(a))
                    if (x.first == x.second) Convierte(x.first, tipo);
            } else if ((Pal(i, "ISNULL") || Pal(i, "IFNULL") || Pal(i, "COALESCE")) && Punt(sig(i), '(') &&
                       par[sig(i)] >= 0) {
                // ISNULL(FECHA, '01/01/2000'): the literal takes the first argument's type
                const Rangos args = Argumentos(sig(i));
                if (args.size() < 2 || TipoDeRango(args[0].first, args[0].second) != Tipo::Fecha) continue;
                for (int k = 1; k < args.size(); ++k)
                    if (args[k].first == args[k].second) Convierte(args[k].first, &ColumnaFecha());
            } else if (Pal(i, "AVG") && Punt(sig(i), '(') && par[sig(i)] >= 0) {
                // the average of integers is an integer on the server (truncated)
                const Rangos args = Argumentos(sig(i));
                Partes partes;
                if (args.size() != 1 || Calificado(args[0].first, &partes) != args[0].second) continue;
                const EsquemaBD::Columna* c = TipoColumna(partes);
                if (!c || !c->entero || c->bit) continue;
                t[i].antes = alm.Guarda(QStringLiteral("CAST(") + t[i].antes.toString());
                const int cierre = par[sig(i)];
                t[cierre].despues = alm.Guarda(QStringLiteral(" AS INTEGER)") + t[cierre].despues.toString());
            }
        }
    }

    // --- COLLATE TSQLCI wherever texts are compared: literal operands, the
    // left side of IN, expressions compared or used as a CASE operand, and
    // the expressions that ORDER BY, GROUP BY, DISTINCT and UNION compare
    // (a plain column carries the collation already)
    bool ColumnaSola(int a, int b) const {
        Partes partes;
        return Calificado(a, &partes) == b;
    }
    // The end of the expression of a select item [a, b] without its alias;
    // *alias gets the alias when there is one.
    int FinSinAlias(int a, int b, QStringView* alias) const {
        for (int k = a; k <= b; k = sig(k))
            if (prof[k] == prof[a] && Pal(k, "AS")) {
                if (alias && Dentro(sig(k))) *alias = Desnudo(t[sig(k)], alm);
                return ant(k);
            }
        if (b > a && EsNombre(b) && !Punt(ant(b), '.') && !Aritmetico(ant(b))) {
            const int p = ant(b);
            if (Punt(p, ')') || Lit(p) || t[p].clase == Clase::Numero || t[p].clase == Clase::Nombre || Pal(p, "END") ||
                EsNombre(p)) {
                if (alias) *alias = Desnudo(t[b], alm);
                return p;  // an alias without AS
            }
        }
        return b;
    }
    // Marks the expression [a, b] (an item of a list) unless it is a plain
    // column, a number or a star; an alias at its end is left out.
    void ColacionDeItem(int a, int b, bool lista) {
        if (!Dentro(a) || b < a) return;
        if (lista) b = FinSinAlias(a, b, nullptr);
        if (b < a || Pal(b, "ASC") || Pal(b, "DESC") || Pal(b, "COLLATE") || Pal(b, "TSQLCI")) {
            if (Pal(b, "ASC") || Pal(b, "DESC")) b = ant(b);
            if (b < a || Pal(b, "TSQLCI")) return;
        }
        if (a == b && (t[a].clase == Clase::Numero || Punt(a, '*') || Pal(a, "NULL"))) return;
        if (Op(b, "*") || ColumnaSola(a, b)) return;
        if (Lit(b) && t[b].colacion) return;
        t[b].colacion = true;
    }
    // Calls f(first, last) for each item of the comma list that starts at a
    // and runs at depth d up to a word that ends it.
    template <typename F>
    void Items(int a, int d, F&& f) {
        int item = a;
        while (!FinDeLista(item, d) && !Pal(item, "LIMIT")) {
            int fin = item;
            while (!FinDeLista(fin, d) && !(prof[fin] == d && Punt(fin, ','))) fin = sig(fin);
            f(item, ant(fin));
            if (!Punt(fin, ',')) break;
            item = sig(fin);
        }
    }

    void Colacion() {
        // names that ORDER BY and GROUP BY give, and whether SELECTs are combined:
        // then the select items they stand for are compared too
        QVarLengthArray<QStringView, 8> ordenados;
        bool compuesta = false;
        for (int i = sig(-1); i < n; i = sig(i)) {
            if (Pal(i, "UNION") || Pal(i, "EXCEPT") || Pal(i, "INTERSECT")) compuesta = true;
            if ((Pal(i, "ORDER") || Pal(i, "GROUP")) && Pal(sig(i), "BY"))
                Items(sig(sig(i)), prof[i], [&](int x, int y) {
                    if (Pal(y, "ASC") || Pal(y, "DESC")) y = ant(y);
                    if (x == y && EsNombre(x)) ordenados.append(Desnudo(t[x], alm));
                });
        }
        for (int i = sig(-1); i < n; i = sig(i)) {
            if (EsComparacion(t[i]) && !t[i].asignacion) {
                const int l = ant(i), r = sig(i);
                const bool litIzq = LiteralCompletoIzq(l), litDer = LiteralCompletoDer(r);
                if (litIzq) t[l].colacion = true;
                if (litDer) t[r].colacion = true;
                if (!litIzq && !litDer && Dentro(r) &&
                    (Punt(r, '(') || Pal(r, "CASE") || (t[r].clase == Clase::Palabra && Punt(sig(r), '(')))) {
                    // function = function: neither side has a collation of its own
                    const Operando o = Cadena(r);
                    if (Dentro(o.ult) && !Aritmetico(sig(o.ult)) && !Pal(sig(o.ult), "COLLATE")) t[o.ult].colacion = true;
                }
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
            } else if (Pal(i, "CASE")) {
                // simple CASE: the operand's collation compares it with each WHEN
                const int a = sig(i);
                if (Pal(a, "WHEN")) continue;
                int w = a;
                while (w < n && !(prof[w] == prof[i] && Pal(w, "WHEN"))) w = sig(w);
                if (w < n) ColacionDeItem(a, ant(w), false);
            } else if (Pal(i, "SELECT")) {
                int a = sig(i);
                const bool distintos = Pal(a, "DISTINCT");
                if (Pal(a, "ALL") || distintos) a = sig(a);
                Items(a, prof[i], [&](int x, int y) {
                    QStringView alias;
                    FinSinAlias(x, y, &alias);
                    bool ordenado = false;
                    for (const QStringView o : std::as_const(ordenados)) ordenado = ordenado || (!alias.isEmpty() && MismoNombre(o, alias));
                    if (distintos || compuesta || ordenado) ColacionDeItem(x, y, true);
                });
            } else if ((Pal(i, "ORDER") || Pal(i, "GROUP")) && Pal(sig(i), "BY")) {
                const int d = prof[i];
                Items(sig(sig(i)), d, [this](int x, int y) { ColacionDeItem(x, y, false); });
            }
        }
    }
};

// ---------------------------------------------------------------------------
// The batch

int Cuenta(const Tokens& t) { return int(t.size()); }

int PrimeroSignificativo(const Tokens& t, int desde = 0) {
    for (int j = desde; j < Cuenta(t); ++j)
        if (EsSignificativo(t[j])) return j;
    return Cuenta(t);
}

Tokens Recorta(const Tokens& t, int a, int b) {
    while (a < b && EsEspacio(t[a])) ++a;
    while (b > a && EsEspacio(t[b - 1])) --b;
    return Tokens(t.begin() + a, t.begin() + b);
}

// Whether a literal, name or comment that runs to the end of the text is closed.
bool Terminado(Clase c, QStringView k) {
    if (c == Clase::Comentario) {
        int nivel = 0;
        for (int i = 0; i + 1 < k.size(); ++i) {
            if (k[i] == QLatin1Char('/') && k[i + 1] == QLatin1Char('*')) {
                ++nivel;
                ++i;
            } else if (k[i] == QLatin1Char('*') && k[i + 1] == QLatin1Char('/')) {
                --nivel;
                ++i;
            }
        }
        return nivel <= 0;
    }
    int i = c == Clase::LiteralN ? 1 : 0;
    const QChar cierre = k[i] == QLatin1Char('[') ? QLatin1Char(']') : k[i];
    for (++i; i < k.size(); ++i) {
        if (k[i] != cierre) continue;
        if (i + 1 < k.size() && k[i + 1] == cierre) {
            ++i;
            continue;
        }
        return i == k.size() - 1;
    }
    return false;
}

// Whole-text rewrites: administration names, N'' literals, dbo., table hints.
// Returns false (with the error) on a hint other than NOLOCK.
bool ReescrituraGlobal(const QString& texto, const QString& prefijoAdmin, Almacen& alm, Tokens* salida,
                       long* error, QString* descripcion) {
    Tokens& t = *salida;
    t.reserve(texto.size() / 3 + 4);
    int literales = 0;
    auto nuevo = [&](Clase c, QStringView fuente, int ini, int fin, bool valor = false) {
        Tk& k = t.emplace_back();
        k.clase = c;
        k.fuente = fuente;
        k.ini = ini;
        k.fin = fin;
        if (c == Clase::Palabra) k.clave = alm.Mayusculas(fuente);
        if (valor) k.literal = literales++;
    };
    const QStringView v(texto);
    bool abierto = false;  // an unterminated literal, name or comment
    QStringView tokenAbierto;
    MarcaValores marca(v);
    Lexea(v, [&](Clase c, int ini, int fin) {
        const QStringView k = v.mid(ini, fin - ini);
        const bool valor = marca.EsValor(c, ini, fin);
        if (fin == v.size() && !abierto && (c == Clase::Literal || c == Clase::LiteralN || c == Clase::Nombre ||
                                            (c == Clase::Comentario && k.startsWith(QLatin1String("/*"))))) {
            abierto = !Terminado(c, k);
            tokenAbierto = k;
        }
        if (EsAdmin(c, k)) {
            const QStringView x = alm.Guarda(prefijoAdmin + k.mid(kPrefijoAdmin.size()).toString());
            Lexea(x, [&](Clase cx, int a, int b) { nuevo(cx, x.mid(a, b - a), ini, fin); });
        } else if (c == Clase::LiteralN) {
            nuevo(Clase::Literal, k.mid(1), ini, fin, valor);
        } else {
            nuevo(c, k, ini, fin, valor);
        }
    });
    if (abierto) {
        if (tokenAbierto.startsWith(QLatin1String("/*"))) {
            *error = 113;
            *descripcion = QStringLiteral("Missing end comment mark '*/'.");
        } else {
            const int q = tokenAbierto.indexOf(QLatin1Char('\''));
            *error = 105;
            *descripcion = QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                               .arg(tokenAbierto.mid(q >= 0 && tokenAbierto[0] != QLatin1Char('[') &&
                                                             tokenAbierto[0] != QLatin1Char('"') ? q + 1 : 1));
        }
        return false;
    }
    const int n = Cuenta(t);
    auto siguiente = [&](int i) {  // next token that is not a blank or a line break
        for (int j = i + 1; j < n; ++j)
            if (!EsEspacio(t[j])) return j;
        return n;
    };
    static const Lista sugerencias = {"NOLOCK",   "READUNCOMMITTED", "UPDLOCK",   "REPEATABLEREAD", "SERIALIZABLE",
                                      "READCOMMITTED", "TABLOCK",    "TABLOCKX",  "PAGLOCK",        "ROWLOCK",
                                      "NOWAIT",   "READPAST",        "XLOCK",     "SNAPSHOT",       "NOEXPAND",
                                      "INDEX",    "FORCESEEK",       "FORCESCAN", "HOLDLOCK",       "READCOMMITTEDLOCK"};
    for (int i = 0; i < n; ++i) {
        Tk& k = t[i];
        if (k.quitado) continue;
        // dbo. before a name
        const bool dbo = (k.clase == Clase::Palabra && Igual(k.clave, "DBO")) ||
                         (k.clase == Clase::Nombre && Desnudo(k, alm).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0);
        if (dbo && i + 2 < n && EsPuntuacion(t[i + 1], '.') &&
            (t[i + 2].clase == Clase::Palabra || t[i + 2].clase == Clase::Nombre)) {
            k.quitado = t[i + 1].quitado = true;
            continue;
        }
        // WITH ( hint )
        if (!EsPalabra(k, "WITH")) continue;
        const int a = siguiente(i);
        if (a >= n || !Igual(t[a].fuente, "(") || t[a].clase != Clase::Puntuacion) continue;
        const int h = siguiente(a);
        if (h >= n || t[h].clase != Clase::Palabra || !sugerencias.Contiene(t[h].clave)) continue;
        const int c = siguiente(h);
        if (!Igual(t[h].clave, "NOLOCK") || c >= n || !Igual(t[c].fuente, ")") || t[c].clase != Clase::Puntuacion) {
            *error = 102;
            *descripcion = Error102(Igual(t[h].clave, "NOLOCK") && c < n ? t[c].fuente : t[h].fuente);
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
            k.salida = u" ";
        }
        i = c;
    }
    return true;
}

// [start, end) token ranges of the statements of a batch.
QVarLengthArray<QPair<int, int>, 8> Divide(const Tokens& t) {
    QVarLengthArray<QPair<int, int>, 8> r;
    const int n = Cuenta(t);
    int inicio = 0, prof = 0, estadoIf = 0, previo = -1, anterior = -1;
    bool vacio = true, insertConFuente = false;
    QStringView tipo, tipoDep;
    auto cierra = [&](int fin) {
        if (!vacio) r.push_back({inicio, fin});
        vacio = true;
        estadoIf = 0;
        insertConFuente = false;
        previo = anterior = -1;
        tipo = QStringView();
        tipoDep = QStringView();
    };
    static const Lista comienzos = {"INSERT", "UPDATE",   "DELETE", "BEGIN", "COMMIT",
                                    "ROLLBACK", "SAVE",   "IF",     "DECLARE"};
    for (int i = 0; i < n; ++i) {
        const Tk& k = t[i];
        if (!EsSignificativo(k)) continue;
        if (k.clase == Clase::Puntuacion) {
            if (Igual(k.fuente, "(")) {
                ++prof;
            } else if (Igual(k.fuente, ")")) {
                if (prof > 0) --prof;
            } else if (Igual(k.fuente, ";") && prof == 0) {
                cierra(i);
                inicio = i + 1;
                continue;
            }
        }
        if (k.clase == Clase::Palabra && prof == 0) {
            const QStringView kw = k.clave;
            const QStringView efectivo = estadoIf == 2 ? tipoDep : tipo;
            bool comienza = comienzos.Contiene(kw);
            if (Igual(kw, "SELECT")) {
                const bool incompleta =
                    vacio || (previo >= 0 && (EsPalabra(t[previo], "EXISTS") || EsPalabra(t[previo], "UNION") ||
                                              EsPalabra(t[previo], "EXCEPT") || EsPalabra(t[previo], "INTERSECT") ||
                                              (EsPalabra(t[previo], "ALL") && anterior >= 0 && EsPalabra(t[anterior], "UNION")))) ||
                    (Igual(efectivo, "INSERT") && !insertConFuente && estadoIf != 1);
                comienza = !incompleta;
                if (!comienza && Igual(efectivo, "INSERT")) insertConFuente = true;
            }
            if (comienza) {
                if (vacio) {
                    tipo = kw;
                    estadoIf = Igual(kw, "IF") ? 1 : 0;
                } else if (estadoIf == 1) {
                    // the statement an IF governs stays with it
                    estadoIf = 2;
                    tipoDep = kw;
                    insertConFuente = false;
                } else {
                    cierra(i);
                    inicio = i;
                    tipo = kw;
                    estadoIf = Igual(kw, "IF") ? 1 : 0;
                }
            } else if (Igual(estadoIf == 2 ? tipoDep : tipo, "INSERT") &&
                       (Igual(kw, "VALUES") || Igual(kw, "DEFAULT") || Igual(kw, "EXEC") || Igual(kw, "EXECUTE"))) {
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
bool Transaccion(const Tokens& t, Almacen& alm, SentenciaTSQL& s, QString* descripcion) {
    QVarLengthArray<int, 16> v;
    for (int j = 0; j < Cuenta(t); ++j)
        if (EsSignificativo(t[j])) v.append(j);
    auto pal = [&](int k, const auto& w) { return k < v.size() && EsPalabra(t[v[k]], w); };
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
        s.nombre = Desnudo(t[v[k]], alm).toString();
        ++k;
    }
    if (pideNombre && s.nombre.isEmpty()) return rechaza(k);
    if (k < v.size()) return rechaza(k);
    return true;
}

}  // namespace

AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD& esquema, const QString& prefijoAdmin) {
    return AdaptaTSQL(texto, esquema, prefijoAdmin, false);
}

AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD& esquema, const QString& prefijoAdmin, bool parametriza) {
    AdaptacionTSQL res;
    auto rechaza = [&res](long numero, const QString& descripcion) {
        res.sentencias.clear();  // a compile error: nothing of the batch runs
        res.errorNativo = numero;
        res.errorDescripcion = descripcion;
        return res;
    };
    Almacen alm(texto.size());
    Tokens t;
    long error = 0;
    QString descripcion;
    if (!ReescrituraGlobal(texto, prefijoAdmin, alm, &t, &error, &descripcion)) return rechaza(error, descripcion);

    const auto rangos = Divide(t);
    res.sentencias.reserve(rangos.size());
    if (parametriza) {
        // only when every value stands in an INSERT, UPDATE, DELETE or SELECT
        bool alguno = false;
        for (const auto& rango : rangos) {
            const int p = PrimeroSignificativo(t, rango.first);
            const bool admite = p < rango.second && t[p].clase == Clase::Palabra &&
                                (Igual(t[p].clave, "INSERT") || Igual(t[p].clave, "UPDATE") ||
                                 Igual(t[p].clave, "DELETE") || Igual(t[p].clave, "SELECT"));
            for (int j = rango.first; j < rango.second && parametriza; ++j)
                if (t[j].literal >= 0) {
                    alguno = true;
                    parametriza = admite;
                }
        }
        parametriza = parametriza && alguno;
    }
    for (const auto& rango : rangos) {
        // the received text of the statement, hints and all
        int a = rango.first, b = rango.second;
        while (a < b && EsEspacio(t[a])) ++a;
        while (b > a && EsEspacio(t[b - 1])) --b;
        if (a >= b) continue;
        SentenciaTSQL s;
        s.original = texto.mid(t[a].ini, t[b - 1].fin - t[a].ini);
        s.primerLiteral = -1;
        for (int j = a; j < b; ++j)
            if (t[j].literal >= 0) {
                if (s.primerLiteral < 0) s.primerLiteral = t[j].literal;
                // a literal's span leaves out the N before it
                const int fin = t[j].fin, ini = t[j].clase == Clase::Literal ? fin - int(t[j].fuente.size()) : t[j].ini;
                s.huecos.push_back({ini - t[a].ini, fin - t[a].ini});
            }
        if (s.primerLiteral < 0) s.primerLiteral = 0;

        // what is left once the hints are gone, without blanks at either end
        int primero = -1, ultimo = -1;
        for (int j = a; j < b; ++j)
            if (!t[j].quitado && !EsEspacio(t[j])) {
                if (primero < 0) primero = j;
                ultimo = j;
            }
        Tokens toks;
        if (primero >= 0) {
            toks.reserve(ultimo - primero + 1);
            for (int j = primero; j <= ultimo; ++j)
                if (!t[j].quitado) toks.push_back(t[j]);
        }
        const int p = PrimeroSignificativo(toks);
        if (p >= Cuenta(toks)) continue;
        const QStringView kw = toks[p].clase == Clase::Palabra ? toks[p].clave : QStringView();

        for (const Tk& k : std::as_const(toks))
            if (k.clase == Clase::Variable)
                return rechaza(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(k.fuente));

        if (Igual(kw, "BEGIN") || Igual(kw, "COMMIT") || Igual(kw, "ROLLBACK") || Igual(kw, "SAVE")) {
            if (!Transaccion(toks, alm, s, &descripcion)) return rechaza(102, descripcion);
            res.sentencias.push_back(std::move(s));
            continue;
        }
        // SQLite would take these as transaction control of its own
        if (Igual(kw, "END") || Igual(kw, "SAVEPOINT") || Igual(kw, "RELEASE") || Igual(kw, "DECLARE"))
            return rechaza(102, Error102(toks[p].fuente));

        if (Igual(kw, "IF")) {
            // IF [NOT] EXISTS ( select ) statement
            int j = PrimeroSignificativo(toks, p + 1);
            if (j < Cuenta(toks) && EsPalabra(toks[j], "NOT")) {
                s.condicionNegada = true;
                j = PrimeroSignificativo(toks, j + 1);
            }
            if (j >= Cuenta(toks) || !EsPalabra(toks[j], "EXISTS"))
                return rechaza(102, Error102(toks[std::min<int>(j, Cuenta(toks) - 1)].fuente));
            const int abre = PrimeroSignificativo(toks, j + 1);
            if (abre >= Cuenta(toks) || !EsPuntuacion(toks[abre], '('))
                return rechaza(102, Error102(toks[std::min<int>(abre, Cuenta(toks) - 1)].fuente));
            int cierre = -1, nivel = 0;
            for (int k = abre; k < Cuenta(toks) && cierre < 0; ++k) {
                if (toks[k].clase != Clase::Puntuacion) continue;
                if (Igual(toks[k].fuente, "(")) ++nivel;
                if (Igual(toks[k].fuente, ")") && --nivel == 0) cierre = k;
            }
            if (cierre < 0) return rechaza(102, Error102(toks.back().fuente));
            Tokens depToks = Recorta(toks, cierre + 1, Cuenta(toks));
            const int d = PrimeroSignificativo(depToks);
            if (d >= Cuenta(depToks)) return rechaza(102, Error102(toks[cierre].fuente));
            const QStringView depKw = depToks[d].clase == Clase::Palabra ? depToks[d].clave : QStringView();
            static const Lista noDependientes = {"BEGIN", "COMMIT", "ROLLBACK",  "SAVE",   "IF",
                                                 "DECLARE", "END",  "SAVEPOINT", "RELEASE"};
            if (noDependientes.Contiene(depKw)) return rechaza(102, Error102(depToks[d].fuente));

            Parte condicion(Recorta(toks, abre + 1, cierre), esquema, alm);
            if (!condicion.Adapta()) return rechaza(condicion.error, condicion.descripcion);
            Parte dependiente(std::move(depToks), esquema, alm);
            if (!dependiente.Adapta()) return rechaza(dependiente.error, dependiente.descripcion);
            s.condicion = QStringLiteral("SELECT EXISTS (") + condicion.Emite() + QLatin1Char(')');
            s.sql = dependiente.Emite();
            s.devuelveFilas = Igual(depKw, "SELECT");
            const Parte& conError = condicion.diferido ? condicion : dependiente;
            s.errorNativo = conError.diferido;
            s.errorDescripcion = conError.descDiferido;
            s.errorSoloSiSeCumple = !condicion.diferido && dependiente.diferido;
            res.sentencias.push_back(std::move(s));
            continue;
        }

        Parte parte(std::move(toks), esquema, alm);
        parte.parametriza = parametriza;
        parte.primerValor = s.primerLiteral;
        if (!parte.Adapta()) return rechaza(parte.error, parte.descripcion);
        if (parametriza && !parte.Parametros(&s.parametros)) return AdaptaTSQL(texto, esquema, prefijoAdmin, false);
        s.sql = parte.Emite();
        s.devuelveFilas = Igual(kw, "SELECT");
        s.errorNativo = parte.diferido;
        s.errorDescripcion = parte.descDiferido;
        res.sentencias.push_back(std::move(s));
    }
    res.parametrizada = parametriza;
    return res;
}

ConversionLiteral ConvierteLiteralTSQL(const QString& valor, const EsquemaBD::Columna& tipo, bool asigna) {
    ConversionLiteral c;
    if (tipo.fecha) {
        bool fueraDeRango = false;
        c.texto = ConvierteFechaTSQL(valor, &fueraDeRango);
        c.clase = ConversionLiteral::Texto;
        if (c.texto.isEmpty()) {
            c.error = fueraDeRango ? 242 : 241;
            c.descripcion = fueraDeRango ? QStringLiteral("The conversion of a varchar data type to a datetime data type "
                                                          "resulted in an out-of-range value.")
                                         : QStringLiteral("Conversion failed when converting date and/or time from character string.");
        }
    } else if (tipo.entero) {
        const QString limpio = valor.trimmed();
        c.clase = ConversionLiteral::Numero;
        if (limpio.isEmpty()) {
            c.texto = QStringLiteral("0");
        } else if (tipo.bit && limpio.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            c.texto = QStringLiteral("1");
        } else if (tipo.bit && limpio.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            c.texto = QStringLiteral("0");
        } else if (!EsEnteroTSQL(valor)) {
            c.error = 245;
            c.descripcion = QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                                .arg(valor, tipo.bit ? QStringLiteral("bit") : QStringLiteral("int"));
        } else if (tipo.bit) {
            c.texto = limpio.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            c.clase = ConversionLiteral::Igual;  // the column's affinity reads it
        }
    } else if (tipo.decimal && asigna) {
        // a text stored into a number column converts, or fails as on the server
        const QString limpio = valor.trimmed();
        const bool esFloat = !tipo.tipo.contains(QLatin1String("DEC"), Qt::CaseInsensitive) &&
                             !tipo.tipo.contains(QLatin1String("NUMERIC"), Qt::CaseInsensitive);
        c.clase = ConversionLiteral::Numero;
        if (limpio.isEmpty() && esFloat) {
            c.texto = QStringLiteral("0");
        } else if (Parte::EsNumeroTSQL(limpio) && (esFloat || !limpio.contains(QLatin1Char('e'), Qt::CaseInsensitive))) {
            c.texto = limpio;
        } else {
            c.error = 8114;
            c.descripcion = Parte::ErrorNumerico(tipo);
        }
    } else if (tipo.texto && tipo.ancho > 0 && asigna && valor.size() > tipo.ancho) {
        // the server drops the trailing blanks that do not fit, silently
        bool blancos = true;
        for (int k = tipo.ancho; k < valor.size() && blancos; ++k) blancos = valor.at(k) == QLatin1Char(' ');
        if (blancos) {
            c.clase = ConversionLiteral::Texto;
            c.texto = valor.left(tipo.ancho);
        }
    }
    return c;
}

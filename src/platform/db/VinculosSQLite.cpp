// The values of a batch bound to its statements' parameters, and the
// columns its results share.
#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace SQLiteInterno {
// The value of `v` when it is 1 to 18 decimal digits and nothing else (no
// sign, blank or point): what toLongLong reads from it, without its copy
// into Latin-1 and its call into the C library. False for anything else,
// left to toLongLong. It buys bench-stock's post 4.1 M of its 250 M
// instructions (1.7 %; `valgrind --tool=callgrind
// --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock 1000
// 1`, against a scratch build reading every number with toLongLong).
inline bool Digitos(QStringView v, long long& valor) {
    const qsizetype n = v.size();
    if (n == 0 || n > 18) return false;
    const char16_t* p = v.utf16();
    long long r = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned d = unsigned(p[i]) - u'0';
        if (d > 9) return false;
        r = r * 10 + d;
    }
    valor = r;
    return true;
}

// The UTF-8 value of a '...' literal as written, into the batch's texts.
QPair<qsizetype, qsizetype> Utf8DeLiteral(QStringView literal, TextosLote& textos) {
    // what stands between the quotes (an unclosed literal: all after the first)
    const qsizetype n = literal.size();
    const bool cerrado = n >= 2 && literal.utf16()[n - 1] == u'\'';
    const QStringView dentro(literal.utf16() + (n > 0 ? 1 : 0), n > 0 ? n - (cerrado ? 2 : 1) : 0);
    // most values are plain ASCII with no quote inside: copied as they stand
    QPair<qsizetype, qsizetype> donde;
    if (textos.AgregaAscii(dentro, u'\'', donde)) return donde;
    if (!dentro.contains(QLatin1Char('\''))) return textos.Agrega(dentro);
    return textos.Agrega(ValorLiteralTSQL(literal));
}

// The columns of statement st for its results: worked out at its first
// result and again only when SQLite prepared it anew (the schema changed).
const ColumnasSentencia& Columnas(sqlite3_stmt* st, std::shared_ptr<ColumnasSentencia>& columnas, int desde) {
    const int preparaciones = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (columnas && columnas->desde == desde && columnas->preparaciones == preparaciones) return *columnas;
    auto c = std::make_shared<ColumnasSentencia>();
    c->desde = desde;
    c->preparaciones = preparaciones;
    const int n = sqlite3_column_count(st);
    for (int i = desde; i < n; ++i) c->nombres << Utf8(sqlite3_column_name(st, i));
    c->clases = ClasesDe(st);
    c->indice = std::make_shared<const IndiceColumnas>(c->nombres);
    columnas = std::move(c);
    return *columnas;
}

// The number of a plain decimal ([sign] digits [. digits], at most 17
// digits) when a double holds it exactly, as 10.25, 7.5 or 3.0 are: that
// double, which every reading that rounds to the nearest double gives,
// SQLite's among them (its quotient of the digits by a power of ten is then
// exact). False, with *d untouched, for any other text.
bool DecimalExacto(QStringView t, double* d) {
    const char16_t* p = t.utf16();
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool negativo = false;
    if (i < n && (p[i] == u'-' || p[i] == u'+')) negativo = p[i++] == u'-';
    unsigned long long s = 0;
    int digitos = 0, decimales = 0;
    bool punto = false;
    for (; i < n; ++i) {
        const unsigned c = unsigned(p[i]) - u'0';
        if (c <= 9) {
            if (++digitos > 17) return false;
            s = s * 10 + c;
            decimales += punto;
        } else if (p[i] == u'.' && !punto) {
            punto = true;
        } else {
            return false;
        }
    }
    if (digitos == 0) return false;
    // s / 10^k = (s / 5^k) / 2^k: exact when 5^k divides s and the quotient
    // has at most 53 bits
    unsigned long long cinco = 1;
    for (int k = 0; k < decimales; ++k) cinco *= 5;
    if (s % cinco != 0) return false;
    const unsigned long long m = s / cinco;
    if (m >> 53) return false;
    const double v = std::ldexp(double(m), -decimales);
    *d = negativo ? -v : v;
    return true;
}

// The number a decimal text stands for, read by SQLite itself, so that a
// parameter holds exactly what the number written in a statement would.
// `st` keeps the statement that reads it. A decimal a double holds exactly
// needs no statement: that takes bench-requisicion's save and reload from
// 153.5 M to 150.4 M instructions per load (2.0 %; the total of `valgrind
// --tool=callgrind --toggle-collect='FrmBrisomar::Kelvara1_Click(QString
// const&)' --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
// build/bin/bench-requisicion 1000 6` less that of `... 1000 2`, over 4).
double LeeReal(sqlite3* db, sqlite3_stmt*& st, QStringView numero) {
    if (double d; DecimalExacto(numero, &d)) return d;
    if (!st) sqlite3_prepare_v3(db, "SELECT CAST(?1 AS REAL)", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (!st) return numero.toDouble();
    QVarLengthArray<char, 64> b(numero.size());
    for (qsizetype i = 0; i < numero.size(); ++i) b[i] = char(numero[i].unicode());
    sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_STATIC);
    const double d = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : numero.toDouble();
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return d;
}

// The values of a parameterized statement, converted as their places say;
// false when one is missing. A value the server would not convert leaves its
// error in p, raised when the statement runs.
bool Vincula(const SentenciaTSQL& s, const QVector<QStringView>& literales, ValoresSentencia* p, std::vector<Vinculo>& vinculos,
             sqlite3* db, sqlite3_stmt*& real, TextosLote& textos) {
    // (the batch reserved room for all of its values)
    p->primerVinculo = qsizetype(vinculos.size());
    for (const SentenciaTSQL::Parametro& par : s.parametros) {
        if (par.literal >= literales.size()) return false;
        Vinculo v;
        v.indice = par.literal - s.primerLiteral + 1;  // numbered within the statement
        const QStringView escrito = literales[par.literal];
        if (par.numero) {
            // a number reads as SQLite reads it written in the statement
            bool entero = Digitos(escrito, v.entero);
            if (!entero) v.entero = escrito.contains(QLatin1Char('.')) ? 0 : escrito.toLongLong(&entero);
            v.clase = entero ? Vinculo::Entero : Vinculo::Doble;
            if (!entero) v.doble = LeeReal(db, real, escrito);
            // any number other than zero stored into a bit is 1
            if (par.tipado && par.asigna && par.tipo.bit && escrito.toString().toDouble() != 0) {
                v.clase = Vinculo::Entero;
                v.entero = 1;
            }
        } else if (!par.tipado ||
                   // where ConvierteLiteralTSQL keeps the text as it is
                   (!par.tipo.fecha && !par.tipo.entero && !(par.tipo.decimal && par.asigna) &&
                    !(par.tipo.texto && par.tipo.ancho > 0 && par.asigna && escrito.size() - 2 > par.tipo.ancho))) {
            std::tie(v.desde, v.largo) = Utf8DeLiteral(escrito, textos);
        } else {
            const QString valor = ValorLiteralTSQL(escrito);
            const ConversionLiteral c = ConvierteLiteralTSQL(valor, par.tipo, par.asigna);
            if (c.error) {
                if (!p->error) {
                    p->error = c.error;
                    p->descripcion = c.descripcion;
                }
                continue;
            }
            if (c.clase == ConversionLiteral::Numero) {
                bool ok = false;
                v.entero = c.texto.toLongLong(&ok);
                v.clase = ok ? Vinculo::Entero : Vinculo::Doble;
                if (!ok) v.doble = LeeReal(db, real, c.texto);
            } else {
                std::tie(v.desde, v.largo) = textos.Agrega(c.clase == ConversionLiteral::Texto ? c.texto : valor);
            }
        }
        vinculos.push_back(v);
    }
    p->vinculos = qsizetype(vinculos.size()) - p->primerVinculo;
    return true;
}

void Enlaza(sqlite3_stmt* st, const Vinculo* vinculos, qsizetype n, const TextosLote& textos) {
    for (const Vinculo& v : std::span(vinculos, size_t(n))) {
        switch (v.clase) {
        case Vinculo::Entero: sqlite3_bind_int64(st, v.indice, v.entero); break;
        case Vinculo::Doble: sqlite3_bind_double(st, v.indice, v.doble); break;
        default: sqlite3_bind_text(st, v.indice, textos.Datos() + v.desde, int(v.largo), SQLITE_STATIC);
        }
    }
}

// "SELECT <list> FROM <table> [alias] [WHERE ...|ORDER BY ...|LIMIT ...]"
const QRegularExpression& FormaActualizable() {
    static const QRegularExpression re(
        QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b)(.*?)\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*|\\[[^\\]]+\\])"
                       "(?:\\s+(?:AS\\s+)?(?!WHERE\\b|ORDER\\b|LIMIT\\b)([A-Za-z_][A-Za-z0-9_]*))?"
                       "\\s*((?:WHERE|ORDER\\s+BY|LIMIT)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}
}  // namespace SQLiteInterno

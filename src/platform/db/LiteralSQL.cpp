#include "LiteralSQL.h"
#include "../Falla.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace LiteralSQL {
QString Dobla(const QString& t) {
    QString r = t;
    // a NUL would end the statement early in SQLite: it is dropped
    r.remove(QChar(u'\0'));
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}
QString Texto(const QString& t) {
    // most values hold neither a quote nor a NUL: they go in as they are,
    // written straight into the literal. That buys bench-stock's post 7.5 M
    // of its 253 M instructions (3.0 %; `valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build that always goes through Dobla).
    const char16_t* p = reinterpret_cast<const char16_t*>(t.constData());
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == u'\'' || p[i] == u'\0') return QLatin1Char('\'') + Dobla(t) + QLatin1Char('\'');
    QString r(n + 2, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    d[0] = u'\'';
    if (n) std::memcpy(d + 1, p, size_t(n) * sizeof(char16_t));
    d[n + 1] = u'\'';
    return r;
}
QString Numero(double d) {
    if (!std::isfinite(d))
        throw Falla(8115, QStringLiteral("Arithmetic overflow error: the value is not a finite number (infinite or NaN) "
                                         "and cannot be written into a SQL statement."));
    if (d == 0) return QStringLiteral("0");
    const double a = std::fabs(d);
    if (a >= 1e-15 && a < 1e15) return NumeroCorto(d, QLatin1Char('.'));
    // beyond that, the shortest exponent form that reads back as the same double
    char buf[40];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*E", prec - 1, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return QString::fromLatin1(buf);
}
char16_t* EscribeTexto(char16_t* d, QStringView t, qsizetype ancho) {
    const char16_t* p = t.utf16();
    const qsizetype n = t.size();
    *d++ = u'\'';
    qsizetype i = 0;
    // most values hold neither a quote nor a NUL: up to the first one they
    // go in as they are
    while (i < n && p[i] != u'\'' && p[i] != u'\0') ++i;
    if (i) std::memcpy(d, p, size_t(i) * sizeof(char16_t));
    d += i;
    for (; i < n; ++i) {
        // a NUL would end the statement early in SQLite: it is dropped
        if (p[i] == u'\0') continue;
        *d++ = p[i];
        if (p[i] == u'\'') *d++ = u'\'';
    }
    // the widening counts the text as it came, NULs included
    for (qsizetype k = n; k < ancho; ++k) *d++ = u' ';
    *d++ = u'\'';
    return d;
}
char16_t* EscribeNumero(char16_t* destino, double d) {
    char buf[kLargoNumeroSencillo];
    const int n = std::isfinite(d) ? NumeroSencillo(d, buf) : 0;
    if (!n) return nullptr;
    for (int i = 0; i < n; ++i) destino[i] = char16_t(buf[i]);
    return destino + n;
}
QString Numero(const Valor& v) {
    switch (v.tipo()) {
    case Valor::Tipo::Vacio:
    case Valor::Tipo::Nulo: return QStringLiteral("NULL");
    case Valor::Tipo::Entero:
    case Valor::Tipo::Booleano: return QString::number(v.ComoEntero());
    case Valor::Tipo::Fecha: return Fecha(v.ComoFecha());
    case Valor::Tipo::Texto:
        if (v.Texto().trimmed().isEmpty()) return QStringLiteral("NULL");
        return Numero(v.ComoDoble());
    default: return Numero(v.ComoDoble());
    }
}
QString Fecha(const QDateTime& f) {
    return QLatin1Char('\'') + f.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QLatin1Char('\'');
}
}

// How the columns of a result are read, by their declared types.
#include "ConexionSQLiteInterno.h"
#include "../Recientes.h"
#include <string>
#include <string_view>

namespace SQLiteInterno {

namespace {
// ---- values ----------------------------------------------------------------

// "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD"): the storage form of dates. Parsed
// by hand: it is read for every date cell of every result.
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

// A statement that changes the schema: its first word is CREATE, DROP or
// ALTER. Asked of every statement run.
bool CambiaEsquema(const QString& sql) {
    // most statements start with a letter that starts no CREATE, DROP or
    // ALTER, even in upper case: they are passed over at once, at their
    // first character that is not blank (as trimmed() finds it)
    const QChar* p = sql.constData();
    const QChar* const fin = p + sql.size();
    while (p != fin && p->isSpace()) ++p;
    if (p != fin && p->unicode() < 0x80) {
        const char16_t primera = p->unicode() | 0x20;
        if (primera != u'c' && primera != u'd' && primera != u'a') return false;
    }
    QStringView cabeza = QStringView(sql).trimmed();
    for (qsizetype i = 0; i < cabeza.size(); ++i)
        if (cabeza[i].isSpace()) {
            cabeza = cabeza.left(i);
            break;
        }
    auto esDDL = [](QStringView w) {
        return w == QLatin1String("CREATE") || w == QLatin1String("DROP") || w == QLatin1String("ALTER");
    };
    for (const QChar c : cabeza)
        if (c.unicode() >= 0x80) return esDDL(cabeza.toString().toUpper());  // Qt's upper case, as ever
    if (cabeza.size() > 6) return false;
    char16_t b[6];
    for (qsizetype i = 0; i < cabeza.size(); ++i) {
        const char16_t c = cabeza[i].unicode();
        b[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    return esDDL(QStringView(b, cabeza.size()));
}

// The date of a stored date text. Dates repeat down a result (the lines of
// one document) and from one result to the next (the document's date, read
// back by every lookup of a post), and building a local QDateTime asks the
// C library for the time zone, a system call each time. The last ones are
// kept: bench-db's ratio 1.57 with them, 2.15 without (`--sin-memo
// fecha-guardada`; medians of 9 runs in turn with and without, paired
// difference 0.28 to 1.78); bench-stock's is the same with or without.
std::optional<QDateTime> FechaAlmacenada(const unsigned char* p, int n) {
    QDateTime f;
    if (!p || (n != 19 && n != 10)) return LeeFechaAlmacenada(p, n, &f) ? std::optional(f) : std::nullopt;
    thread_local Recientes<std::string, std::optional<QDateTime>, 8> leidas(Memo::FechaGuardada);
    return leidas.Lee(std::string_view(reinterpret_cast<const char*>(p), size_t(n)), [&](std::string_view) {
        return LeeFechaAlmacenada(p, n, &f) ? std::optional(f) : std::nullopt;
    });
}

}  // namespace SQLiteInterno

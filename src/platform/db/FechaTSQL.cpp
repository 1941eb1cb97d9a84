// SQL Server's reading of a date text in a dmy session.
#include "AdaptadorTSQL.h"
#include "LexicoTSQL.h"
#include "../Recientes.h"
#include <QDate>
#include <QString>

using namespace LexicoTSQL;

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

QString ConvierteFechaTSQL(const QString& texto) { return ConvierteFechaTSQL(texto, nullptr); }

namespace {
QString FechaCalculada(const QString& texto, bool* fueraDeRango) {
    *fueraDeRango = false;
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
    if (y < 1753 || !QDate::isValid(y, mo, d) || h > 23 || mi > 59 || se > 59) {
        // the form is right, the date does not exist: the server's 242
        *fueraDeRango = true;
        return {};
    }
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
}
}  // namespace

QString ConvierteFechaTSQL(const QString& texto, bool* fueraDeRango) {
    // A posting stores the same document date in every line it writes: the
    // last ones are kept. bench-stock's ratio 1.92-2.00 with them, 1.99-2.10
    // without (medians of three series of 9 to 15 runs in turn with a
    // scratch build without the memo, see Recientes.h; paired differences
    // +0.08 to +0.16); bench-db's is the same with or without.
    struct Conversion {
        QString fecha;
        bool fuera = false;
    };
    thread_local Recientes<QString, Conversion, 4> hechas;
    const Conversion c = hechas.Lee(texto, [](const QString& t) {
        Conversion x;
        x.fecha = FechaCalculada(t, &x.fuera);
        return x;
    });
    if (fueraDeRango) *fueraDeRango = c.fuera;
    return c.fecha;
}

#include "Moneda.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Regional.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

Moneda Moneda::DesdeTexto(const QString& texto) {
    double d = 0;
    if (!LeeNumeroTexto(texto, &d)) return {};
    return DesdeDoble(d);
}

QString Moneda::Texto() const {
    // From the whole number itself: a double would lose the last digits of
    // large amounts.
    const bool negativo = d_ < 0;
    const std::uint64_t absoluto = negativo ? std::uint64_t(0) - std::uint64_t(d_) : std::uint64_t(d_);
    QString t = QString::number(absoluto / 10000u);
    const std::uint64_t fraccion = absoluto % 10000u;
    if (fraccion) {
        QString decimales = QStringLiteral("%1").arg(fraccion, 4, 10, QLatin1Char('0'));
        while (decimales.endsWith(QLatin1Char('0'))) decimales.chop(1);
        t += Regional::SeparadorDecimal() + decimales;
    }
    return negativo ? QLatin1Char('-') + t : t;
}

Moneda Moneda::operator+(Moneda o) const {
    std::int64_t r = 0;
    if (__builtin_add_overflow(d_, o.d_, &r)) throw std::overflow_error("Desbordamiento");
    return DesdeDiezmilesimos(r);
}

Moneda Moneda::operator-(Moneda o) const {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(d_, o.d_, &r)) throw std::overflow_error("Desbordamiento");
    return DesdeDiezmilesimos(r);
}

Moneda Moneda::operator-() const { return Moneda() - *this; }

Moneda Moneda::operator*(double f) const { return DesdeDoble(ADoble() * f); }

Moneda Moneda::operator/(double f) const {
    if (f == 0) throw Falla(11, QStringLiteral("División por cero"));
    return DesdeDoble(ADoble() / f);
}

Moneda Moneda::DesdeDoble(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 922337203685477.0) throw std::overflow_error("Desbordamiento");
    if (v == 0) return {};
    // The shortest decimal text that reads back as the same double, as a
    // whole number N of 17 digits and a power of ten:
    // v = N * 10^(exponente - 16), so v * 10^4 = N * 10^(exponente - 12).
    char buf[40];
    for (int decimales = 0; decimales <= 16; ++decimales) {
        std::snprintf(buf, sizeof buf, "%.*e", decimales, std::fabs(v));
        if (std::strtod(buf, nullptr) == std::fabs(v)) break;
    }
    // Re-read the shortest text's digits: pad them to 17 without going
    // through the binary value again.
    const char* e = std::strchr(buf, 'e');
    const int exponente = std::atoi(e + 1);
    __int128 n = 0;
    int cuantos = 0;
    for (const char* c = buf; c < e; ++c)
        if (*c >= '0' && *c <= '9') { n = n * 10 + (*c - '0'); ++cuantos; }
    for (; cuantos < 17; ++cuantos) n *= 10;
    const int escala = exponente - 12;
    __int128 r = 0;
    if (escala >= 0) {
        r = n;
        for (int i = 0; i < escala; ++i) r *= 10;
    } else if (escala > -20) {
        __int128 divisor = 1;
        for (int i = 0; i < -escala; ++i) divisor *= 10;
        r = n / divisor;
        const __int128 resto = n % divisor;
        if (resto * 2 > divisor || (resto * 2 == divisor && (r % 2) != 0)) ++r;
    }
    if (r > std::numeric_limits<std::int64_t>::max()) throw std::overflow_error("Desbordamiento");
    return DesdeDiezmilesimos(v < 0 ? -std::int64_t(r) : std::int64_t(r));
}

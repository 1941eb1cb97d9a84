#pragma once
// Currency amounts of the voucher modules: a signed whole number of
// ten-thousandths, so that sums of amounts never drift. Conversions from a
// double round half to even, as the suite's currency type does.

#include <cmath>
#include <compare>
#include <cstdint>
#include <stdexcept>

class Moneda {
public:
    constexpr Moneda() = default;

    static Moneda DesdeDiezmilesimos(std::int64_t d) { Moneda m; m.d_ = d; return m; }

    static Moneda DesdeDoble(double v) {
        if (!std::isfinite(v) || std::fabs(v) > 922337203685477.0)
            throw std::overflow_error("Desbordamiento");
        double escalado = v * 10000.0;
        double r = std::nearbyint(escalado);  // round half to even (default FE_TONEAREST)
        // Keep the half-to-even decision on the decimal value, not on the scaled binary noise.
        if (std::fabs(escalado - std::trunc(escalado)) != 0.5 && std::fabs(r - escalado) > 0.5)
            r = std::round(escalado);
        Moneda m; m.d_ = static_cast<std::int64_t>(r); return m;
    }

    std::int64_t Diezmilesimos() const { return d_; }
    double ADoble() const { return static_cast<double>(d_) / 10000.0; }

    Moneda operator+(Moneda o) const { return DesdeDiezmilesimos(d_ + o.d_); }
    Moneda operator-(Moneda o) const { return DesdeDiezmilesimos(d_ - o.d_); }
    Moneda operator-() const { return DesdeDiezmilesimos(-d_); }
    Moneda& operator+=(Moneda o) { d_ += o.d_; return *this; }
    Moneda& operator-=(Moneda o) { d_ -= o.d_; return *this; }
    auto operator<=>(const Moneda&) const = default;
    bool operator==(const Moneda&) const = default;

private:
    std::int64_t d_ = 0;
};

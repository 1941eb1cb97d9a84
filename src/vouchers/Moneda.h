#pragma once
// Currency amounts of the voucher modules: a signed whole number of
// ten-thousandths, so that sums of amounts never drift. Conversions from a
// double round half to even, as the suite's currency type does.

#include <QString>
#include <compare>
#include <cstdint>
#include <stdexcept>

class Moneda {
public:
    constexpr Moneda() = default;

    static Moneda DesdeDiezmilesimos(std::int64_t d) { Moneda m; m.d_ = d; return m; }

    // The double's decimal value (the shortest text that reads back as the
    // same double) rounded half to even to four decimals: 0.00015 gives
    // 0.0002 although its binary value lies just below the half. A value
    // that is not finite or lies beyond the range raises std::overflow_error.
    static Moneda DesdeDoble(double v);

    // The amount a text shows, in the regional number form or with "." as
    // the decimal point (blanks around allowed), rounded half to even to
    // four decimals; an empty text, or one that is no number, gives 0.
    static Moneda DesdeTexto(const QString& texto);

    std::int64_t Diezmilesimos() const { return d_; }
    double ADoble() const { return static_cast<double>(d_) / 10000.0; }

    // The amount as the program writes a number: the regional decimal
    // separator, no grouping, no trailing zeros, a leading minus ("12,5",
    // "-0,0001", "3"). Exact for every amount, however large.
    QString Texto() const;

    // Sums out of the 64-bit range raise std::overflow_error.
    Moneda operator+(Moneda o) const;
    Moneda operator-(Moneda o) const;
    Moneda operator-() const;
    Moneda& operator+=(Moneda o) { return *this = *this + o; }
    Moneda& operator-=(Moneda o) { return *this = *this - o; }
    // Scaled by a double: the product or quotient is taken as a double and
    // brought back to four decimals, halves to even. Dividing by 0 raises
    // fault 11; a result out of range raises std::overflow_error.
    Moneda operator*(double f) const;
    Moneda operator/(double f) const;
    Moneda& operator*=(double f) { return *this = *this * f; }
    Moneda& operator/=(double f) { return *this = *this / f; }
    auto operator<=>(const Moneda&) const = default;
    bool operator==(const Moneda&) const = default;

private:
    std::int64_t d_ = 0;
};

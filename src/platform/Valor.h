#pragma once
// A field value as the recordsets hand it out: empty, null, text, integer,
// double, currency (four decimals), date or Boolean.
#include <QDateTime>
#include <QString>

class Valor {
public:
    enum class Tipo { Vacio, Nulo, Texto, Entero, Doble, Moneda, Fecha, Booleano };

    Valor() = default;
    Valor(const QString& t) : tipo_(Tipo::Texto), texto_(t) {}
    Valor(const char* t) : tipo_(Tipo::Texto), texto_(QString::fromUtf8(t)) {}
    Valor(int n) : tipo_(Tipo::Entero), entero_(n) {}
    Valor(long n) : tipo_(Tipo::Entero), entero_(n) {}
    Valor(long long n) : tipo_(Tipo::Entero), entero_(n) {}
    Valor(double d) : tipo_(Tipo::Doble), doble_(d) {}
    Valor(bool b) : tipo_(Tipo::Booleano), entero_(b ? 1 : 0) {}
    Valor(const QDateTime& f) : tipo_(Tipo::Fecha), fecha_(f) {}

    static Valor Nulo() { Valor v; v.tipo_ = Tipo::Nulo; return v; }
    // Currency: rounded half to even to four decimals.
    static Valor Moneda(double d);
    static Valor FechaDe(const QDate& d) { return Valor(QDateTime(d, QTime(0, 0))); }

    Tipo tipo() const { return tipo_; }
    bool EsNulo() const { return tipo_ == Tipo::Nulo; }
    bool EsVacio() const { return tipo_ == Tipo::Vacio; }
    bool EsNumero() const { return tipo_ == Tipo::Entero || tipo_ == Tipo::Doble || tipo_ == Tipo::Moneda; }

    // Text form: null and empty give ""; numbers in their shortest form with
    // the regional decimal separator and no grouping; dates as the short
    // date, plus " hh:mm:ss" when the time is not midnight; Booleans
    // "True"/"False".
    QString Texto() const;
    // Numeric value; text is read with "." or the regional separator,
    // non-numbers give 0.
    double ComoDoble() const;
    long long ComoEntero() const;
    bool ComoBooleano() const;
    QDateTime ComoFecha() const;

    bool operator==(const Valor& o) const;
    bool operator!=(const Valor& o) const { return !(*this == o); }

private:
    Tipo tipo_ = Tipo::Vacio;
    QString texto_;
    long long entero_ = 0;
    double doble_ = 0;
    QDateTime fecha_;
};

// Shortest round-trip text of a number with the given decimal separator and
// no grouping ("5" for 5.0, "0.1" for 0.1).
QString NumeroCorto(double d, QChar separador);
// NumeroCorto's text with "." of the numbers that need no search (zero, a
// whole number below 1e15, at most four decimals below 1e9), written into
// `buf` (room for kLargoNumeroSencillo characters) without a QString: its
// length, or 0 when the number is none of those.
inline constexpr int kLargoNumeroSencillo = 32;
int NumeroSencillo(double d, char* buf);
// A plain decimal text read without QString's general reading: an optional
// "-", ASCII digits, and optionally a point ("." or `separador`) followed by
// ASCII digits, at most 32 characters. The value is the double nearest the
// decimal, as QString::toDouble gives it for the same text with a "."; false,
// with *d untouched, for any other text.
bool LeeDecimalLlano(QStringView t, QChar separador, double* d);


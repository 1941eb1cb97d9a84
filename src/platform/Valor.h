#pragma once
// A field value as the recordsets hand it out: empty, null, text, integer,
// double, currency (four decimals), date or Boolean.
#include <QDateTime>
#include <QString>
#include <new>
#include <utility>

class Valor {
public:
    enum class Tipo { Vacio, Nulo, Texto, Entero, Doble, Moneda, Fecha, Booleano };

    Valor() noexcept {}
    Valor(const QString& t) : tipo_(Tipo::Texto) { new (&texto_) QString(t); }
    Valor(QString&& t) noexcept : tipo_(Tipo::Texto) { new (&texto_) QString(std::move(t)); }
    Valor(const char* t) : Valor(QString::fromUtf8(t)) {}
    Valor(int n) noexcept : tipo_(Tipo::Entero), entero_(n) {}
    Valor(long n) noexcept : tipo_(Tipo::Entero), entero_(n) {}
    Valor(long long n) noexcept : tipo_(Tipo::Entero), entero_(n) {}
    Valor(double d) noexcept : tipo_(Tipo::Doble), doble_(d) {}
    Valor(bool b) noexcept : tipo_(Tipo::Booleano), entero_(b ? 1 : 0) {}
    Valor(const QDateTime& f) : tipo_(Tipo::Fecha) { new (&fecha_) QDateTime(f); }

    Valor(const Valor& o) noexcept : tipo_(o.tipo_) { Copia(o); }
    Valor(Valor&& o) noexcept : tipo_(o.tipo_) { Mueve(o); }
    Valor& operator=(const Valor& o) noexcept {
        if (this != &o) {
            Suelta();
            tipo_ = o.tipo_;
            Copia(o);
        }
        return *this;
    }
    Valor& operator=(Valor&& o) noexcept {
        if (this != &o) {
            Suelta();
            tipo_ = o.tipo_;
            Mueve(o);
        }
        return *this;
    }
    ~Valor() { Suelta(); }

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
    // Only the member of its kind lives: a text or a date is built for a
    // text or a date alone, and a number copies as a number.
    void Copia(const Valor& o) noexcept {
        switch (tipo_) {
        case Tipo::Texto: new (&texto_) QString(o.texto_); break;
        case Tipo::Fecha: new (&fecha_) QDateTime(o.fecha_); break;
        case Tipo::Doble:
        case Tipo::Moneda: doble_ = o.doble_; break;
        default: entero_ = o.entero_;
        }
    }
    void Mueve(Valor& o) noexcept {
        switch (tipo_) {
        case Tipo::Texto: new (&texto_) QString(std::move(o.texto_)); break;
        case Tipo::Fecha: new (&fecha_) QDateTime(std::move(o.fecha_)); break;
        case Tipo::Doble:
        case Tipo::Moneda: doble_ = o.doble_; break;
        default: entero_ = o.entero_;
        }
    }
    void Suelta() noexcept {
        if (tipo_ == Tipo::Texto) texto_.~QString();
        else if (tipo_ == Tipo::Fecha) fecha_.~QDateTime();
    }

    Tipo tipo_ = Tipo::Vacio;
    union {
        long long entero_ = 0;  // Entero, Booleano (and 0 when empty or null)
        double doble_;          // Doble, Moneda
        QString texto_;         // Texto
        QDateTime fecha_;       // Fecha
    };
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


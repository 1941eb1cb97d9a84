#include "Valor.h"
#include "Regional.h"
#include <algorithm>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Valor Valor::Moneda(double d) {
    Valor v;
    v.tipo_ = Tipo::Moneda;
    double escala = d * 10000.0;
    // nearbyint rounds half to even under the default rounding mode
    std::fesetround(FE_TONEAREST);
    v.doble_ = std::nearbyint(escala) / 10000.0;
    return v;
}

namespace {
// The text of an amount of at most four decimals below 1e9 (what currency
// and typed quantities are): then the decimal itself is the only shortest
// text that reads back as the number, and that is what the search of
// NumeroCorto would find; 0 for any other number.
int NumeroDeCuatroDecimales(double d, char* buf) {
    const double a = std::fabs(d);
    if (!(a >= 1e-4 && a < 1e9)) return 0;
    const double escalado = std::round(a * 10000.0);
    if (escalado / 10000.0 != a) return 0;
    const qint64 n = qint64(escalado);
    char* p = buf;
    if (d < 0) *p++ = '-';
    const auto r = std::to_chars(p, buf + kLargoNumeroSencillo, n / 10000);
    p = r.ptr;
    int fraccion = int(n % 10000);
    if (fraccion) {
        *p++ = '.';
        int cifras = 4;
        while (fraccion % 10 == 0) {
            fraccion /= 10;
            --cifras;
        }
        for (int k = cifras - 1; k >= 0; --k) {
            p[k] = char('0' + fraccion % 10);
            fraccion /= 10;
        }
        p += cifras;
    }
    return int(p - buf);
}
}  // namespace

int NumeroSencillo(double d, char* buf) {
    if (d == 0) {
        buf[0] = '0';
        return 1;
    }
    // a whole number (quantities, sequences) is its digits: below 1e15 every
    // one is exact, and the search of NumeroCorto would end with those same digits
    if (std::fabs(d) < 1e15 && d == std::trunc(d))
        return int(std::to_chars(buf, buf + kLargoNumeroSencillo, qint64(d)).ptr - buf);
    return NumeroDeCuatroDecimales(d, buf);
}

QString NumeroCorto(double d, QChar separador) {
    if (std::isnan(d) || std::isinf(d)) return QStringLiteral("0");
    if (d == 0) return QStringLiteral("0");
    char buf[64];
    if (const int n = NumeroSencillo(d, buf)) {
        QString texto = QString::fromLatin1(buf, n);
        if (separador != QChar('.')) texto.replace(QLatin1Char('.'), separador);
        return texto;
    }
    // No precision below the number of digits of the shortest text that reads
    // back as d can read back either: the search starts there.
    int desde = 1;
    if (const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific); r.ec == std::errc()) {
        int digitos = 0;
        for (const char* c = buf; c != r.ptr && *c != 'e'; ++c) digitos += *c >= '0' && *c <= '9';
        desde = std::max(1, std::min(17, digitos));
    }
    // each try written as printf's "%.*g" writes it in the C locale and read
    // back as exactly (the standard conversions: no locale, no allocation)
    char* fin = buf;
    for (int prec = desde; prec <= 17; ++prec) {
        fin = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, prec).ptr;
        double leido = 0;
        std::from_chars(buf, fin, leido);
        if (leido == d) break;
    }
    QString s = QString::fromLatin1(buf, fin - buf);
    if (s.contains('e') || s.contains('E')) {
        // expand the exponent: the program never shows scientific notation
        std::snprintf(buf, sizeof buf, "%.17f", d);
        s = QString::fromLatin1(buf);
        // trim to the shortest text that still reads back
        while (s.contains('.') && (s.endsWith('0'))) {
            QString t = s.left(s.size() - 1);
            if (std::strtod(t.toLatin1().constData(), nullptr) != d) break;
            s = t;
        }
        if (s.endsWith('.')) s.chop(1);
    }
    if (separador != QChar('.')) s.replace('.', separador);
    return s;
}

QString Valor::Texto() const {
    switch (tipo_) {
    case Tipo::Vacio:
    case Tipo::Nulo: return {};
    case Tipo::Texto: return texto_;
    case Tipo::Entero: return QString::number(entero_);
    case Tipo::Doble:
    case Tipo::Moneda: return NumeroCorto(doble_, Regional::SeparadorDecimal());
    case Tipo::Booleano: return entero_ ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Fecha: {
        QString s = fecha_.date().toString(Regional::FormatoFechaCorta());
        if (fecha_.time() != QTime(0, 0)) s += fecha_.time().toString(QStringLiteral(" HH:mm:ss"));
        return s;
    }
    }
    return {};
}

bool LeeDecimalLlano(QStringView t, QChar separador, double* d) {
    const qsizetype n = t.size();
    char b[32];
    if (n == 0 || n > qsizetype(sizeof b)) return false;
    const char16_t* p = t.utf16();
    qsizetype i = 0;
    if (p[0] == u'-') b[i++] = '-';
    const auto digitos = [&] {
        const qsizetype desde = i;
        for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i) b[i] = char(p[i]);
        return i > desde;
    };
    if (!digitos()) return false;
    if (i < n) {
        if (p[i] != u'.' && p[i] != separador.unicode()) return false;
        b[i++] = '.';
        if (!digitos() || i != n) return false;
    }
    // both readings give the nearest double to the decimal
    double leido = 0;
    if (std::from_chars(b, b + n, leido).ptr != b + n) return false;
    *d = leido;
    return true;
}

static bool LeeNumero(QString t, double& d) {
    QChar sep = Regional::SeparadorDecimal();
    // the usual number, written plain, is read at once: with NumeroInicial's
    // own use of it, that takes bench-requisicion's save and reload from
    // 170.8 M to 162.4 M instructions (4.9 %) and bench-voucher-load's from
    // 152.0 M to 148.1 M (2.6 %), per load: the total of `valgrind
    // --tool=callgrind --toggle-collect='FrmBrisomar::Kelvara1_Click(QString
    // const&)' --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
    // build/bin/bench-requisicion 1000 6` less that of `... 1000 2`, over 4
    // (the voucher load's toggle 'AsignarDatosComprobante*'), against a
    // scratch build that reads every number the general way
    if (LeeDecimalLlano(QStringView(t).trimmed(), sep, &d)) return true;
    t = t.trimmed();
    if (t.isEmpty()) return false;
    if (sep != QChar('.') && !t.contains('.')) t.replace(sep, '.');
    bool ok = false;
    d = t.toDouble(&ok);
    return ok;
}

double Valor::ComoDoble() const {
    switch (tipo_) {
    case Tipo::Entero:
    case Tipo::Booleano: return double(entero_);
    case Tipo::Doble:
    case Tipo::Moneda: return doble_;
    case Tipo::Texto: { double d = 0; return LeeNumero(texto_, d) ? d : 0; }
    case Tipo::Fecha: return 0;
    default: return 0;
    }
}

long long Valor::ComoEntero() const {
    if (tipo_ == Tipo::Entero || tipo_ == Tipo::Booleano) return entero_;
    return (long long)std::llround(ComoDoble());
}

bool Valor::ComoBooleano() const {
    switch (tipo_) {
    case Tipo::Booleano:
    case Tipo::Entero: return entero_ != 0;
    case Tipo::Doble:
    case Tipo::Moneda: return doble_ != 0;
    case Tipo::Texto: {
        QString t = texto_.trimmed().toUpper();
        return t == "TRUE" || t == "VERDADERO" || t == "SI" || t == "-1" || t == "1";
    }
    default: return false;
    }
}

QDateTime Valor::ComoFecha() const {
    if (tipo_ == Tipo::Fecha) return fecha_;
    if (tipo_ == Tipo::Texto) {
        QString t = texto_.trimmed();
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "d/M/yyyy H:mm:ss",
                              "d/M/yyyy H:mm", "d/M/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
            if (d.isValid()) return d;
        }
    }
    return {};
}

bool Valor::operator==(const Valor& o) const {
    if (tipo_ != o.tipo_) {
        if (EsNumero() && o.EsNumero()) return ComoDoble() == o.ComoDoble();
        return false;
    }
    switch (tipo_) {
    case Tipo::Vacio:
    case Tipo::Nulo: return true;
    case Tipo::Texto: return texto_ == o.texto_;
    case Tipo::Entero:
    case Tipo::Booleano: return entero_ == o.entero_;
    case Tipo::Doble:
    case Tipo::Moneda: return doble_ == o.doble_;
    case Tipo::Fecha: return fecha_ == o.fecha_;
    }
    return false;
}

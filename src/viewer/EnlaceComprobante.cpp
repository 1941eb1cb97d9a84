/*
 * Checks the shape of a voucher key, turns values into page text or link-address text, and builds
 * the token strings of voucher and entry links that ValorToken and DecodificaValorEnlace later
 * take apart. Every key part of a link goes through CodificaValorEnlace, so only the fixed tokens
 * carry underscores or other separators. None of the functions keeps state.
 */
#include "EnlaceComprobante.h"
#include <QByteArray>

namespace {
bool EsLetraAscii(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
bool EsDigitoAscii(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Example: with maximo 4, "0001" passes, "00001" fails on length, "" fails as empty and "12a"
// fails on its last character.
bool SoloDigitos(const QString& s, int maximo) {
    if (s.isEmpty() || s.size() > maximo) return false;
    for (QChar c : s)
        if (!EsDigitoAscii(c)) return false;
    return true;
}
}  // namespace

bool ClaveValida(const ClaveComprobante& clave) {
    QString tipo = clave.tc;
    while (tipo.endsWith(QLatin1Char(' '))) tipo.chop(1);
    // Trailing blanks are chopped first, so a type stored padded, such as "FC  ", counts as two
    // letters.
    if (tipo.isEmpty() || tipo.size() > 4) return false;
    for (QChar c : tipo)
        if (!EsLetraAscii(c)) return false;
    // Only length and digits are checked, not padding: "1" is as valid a branch as "0001".
    if (!SoloDigitos(clave.sucursal, 4) || !SoloDigitos(clave.numero, 8)) return false;
    // The suite stores vouchers without a letter as well: an empty or blank
    // letter is a key of its own.
    if (clave.letra.isEmpty() || clave.letra == QLatin1String(" ")) return true;
    return clave.letra.size() == 1 && (EsLetraAscii(clave.letra[0]) || EsDigitoAscii(clave.letra[0]));
}

QString EscapaHtml(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (auto it = texto.cbegin(); it != texto.cend(); ++it) {
        const QChar c = *it;
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); continue;
        case '<': r += QLatin1String("&lt;"); continue;
        case '>': r += QLatin1String("&gt;"); continue;
        case '"': r += QLatin1String("&quot;"); continue;
        case '\'': r += QLatin1String("&#39;"); continue;
        default: break;
        }
        // Control characters other than tab and line feed are written the
        // way the spreadsheet export writes them, as _xHHHH_.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) {
            // Example: U+0001 gives "1", padded to "0001" and written as _x0001_.
            r += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                 QLatin1Char('_');
            continue;
        }
        // U+0080 to U+009F fall through to a numeric reference below.
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)) {
            r += c;
            continue;
        }
        // C1 controls, everything beyond Latin-1 and surrogate pairs: by code point.
        char32_t punto = c.unicode();
        // A high surrogate followed by a low one is joined into one code point and the iterator
        // skips the pair; a lone surrogate is written by its own value. Example: U+1F600 arrives
        // as D83D DE00 and becomes &#128512;.
        if (c.isHighSurrogate() && it + 1 != texto.cend() && (it + 1)->isLowSurrogate()) {
            punto = QChar::surrogateToUcs4(c, *(it + 1));
            ++it;
        }
        r += QStringLiteral("&#%1;").arg(uint(punto));
    }
    return r;
}

// Works on UTF-8 bytes: "ñ" (C3 B1) gives "%C3%B1", a blank gives "%20" and an underscore gives
// "%5F".
QString CodificaValorEnlace(const QString& valor) {
    const QByteArray utf8 = valor.toUtf8();
    QString r;
    r.reserve(utf8.size());
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char b : utf8) {
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            r += QLatin1Char(char(b));
        } else {
            r += QLatin1Char('%');
            r += QLatin1Char(hex[b >> 4]);
            r += QLatin1Char(hex[b & 15]);
        }
    }
    return r;
}

QString DecodificaValorEnlace(const QString& valor) {
    // Text without a percent sign is returned as it is, which skips the byte round trip.
    if (!valor.contains(QLatin1Char('%'))) return valor;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(valor.toUtf8()));
}

QString EnlaceComprobante(const QString& tc, const QString& sucursal, const QString& numero,
                          const QString& letra) {
    return QStringLiteral("_TC_") + CodificaValorEnlace(tc) + QStringLiteral("_SUCURSAL_") +
           CodificaValorEnlace(sucursal) + QStringLiteral("_NUMERO_") + CodificaValorEnlace(numero) +
           QStringLiteral("_LETRA_") + CodificaValorEnlace(letra);
}

QString EnlaceAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                      const QString& letra) {
    return QStringLiteral("_VER_ASIENTOTC_") + CodificaValorEnlace(tc) + QStringLiteral("_SUCURSAL_") +
           CodificaValorEnlace(sucursal) + QStringLiteral("_NUMERO_") + CodificaValorEnlace(numero) +
           QStringLiteral("_LETRA_") + CodificaValorEnlace(letra);
}

QString EnlaceComprobanteCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                                const QString& letra, const QString& cuenta) {
    // The account token comes last, so reading it with ValorToken and no following token gives the
    // rest of the address.
    return EnlaceComprobante(tc, sucursal, numero, letra) + QStringLiteral("_CUENTA_") + CodificaValorEnlace(cuenta);
}

QString EnlaceAsientoCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                            const QString& letra, const QString& cuenta) {
    return EnlaceAsiento(tc, sucursal, numero, letra) + QStringLiteral("_CABCUENTA_") + CodificaValorEnlace(cuenta);
}

QString ValorToken(const QString& direccion, const QString& token, const QString& siguiente) {
    const int i = direccion.indexOf(token, 0, Qt::CaseInsensitive);
    if (i < 0) return {};
    const int desde = i + int(token.size());
    if (siguiente.isEmpty()) return direccion.mid(desde);
    // Both searches ignore letter case, and only the first occurrence of `token` counts. Example:
    // "_TC_FC_SUCURSAL_0001" with "_TC_" and "_SUCURSAL_" gives "FC".
    const int j = direccion.indexOf(siguiente, desde, Qt::CaseInsensitive);
    return j < 0 ? direccion.mid(desde) : direccion.mid(desde, j - desde);
}

QString UltimoSegmento(const QString& direccion) {
    // The later of the two separators wins. With neither, both positions are -1 and mid(0) returns
    // the whole address.
    const int i = std::max(direccion.lastIndexOf(QLatin1Char('/')), direccion.lastIndexOf(QLatin1Char('\\')));
    return direccion.mid(i + 1);
}

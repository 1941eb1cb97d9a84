#pragma once
// The links of the detail pages: a voucher key packed into token strings
// ("_TC_", "_SUCURSAL_", "_NUMERO_", "_LETRA_" ...) that the window's router
// reads back, and the escaping every value gets on its way into a page.
#include <QString>

// A voucher key as the pages pass it around: type, branch, number, letter.
struct ClaveComprobante {
    QString tc, sucursal, numero, letra;
    bool operator==(const ClaveComprobante& o) const {
        return tc == o.tc && sucursal == o.sucursal && numero == o.numero && letra == o.letra;
    }
};

// The shape a key must have before any of its parts reaches SQL text: a type
// of 1 to 4 letters (trailing blanks allowed), a branch of 1 to 4 digits, a
// number of 1 to 8 digits and a letter of one letter or digit, or none (empty
// or one blank).
bool ClaveValida(const ClaveComprobante& clave);

// Page text of a value: &, <, >, " and ' as entities, characters outside
// the page's 8-bit code page as numeric references, control characters but
// tab and line feed as _xHHHH_ (as the spreadsheet export writes them).
// Plain letters, digits, blanks and the usual punctuation come through
// unchanged.
QString EscapaHtml(const QString& texto);

// A value inside an unquoted link address: every character other than an
// ASCII letter or digit percent-encoded (UTF-8), so that a blank, a quote or
// a token separator in the data can neither end the attribute nor forge a
// token. Ordinary alphanumeric keys come through unchanged.
QString CodificaValorEnlace(const QString& valor);
// Back from the percent-encoding (an invalid sequence is kept as it is).
QString DecodificaValorEnlace(const QString& valor);

// "_TC_" type "_SUCURSAL_" branch "_NUMERO_" number "_LETRA_" letter.
QString EnlaceComprobante(const QString& tc, const QString& sucursal, const QString& numero,
                          const QString& letra);
// "_VER_ASIENTOTC_" type "_SUCURSAL_" ... : the accounting entry of a voucher.
QString EnlaceAsiento(const QString& tc, const QString& sucursal, const QString& numero,
                      const QString& letra);

// The voucher link followed by "_CUENTA_" and an account (commercial page).
QString EnlaceComprobanteCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                                const QString& letra, const QString& cuenta);
// The entry link followed by "_CABCUENTA_" and an account (commercial page).
QString EnlaceAsientoCuenta(const QString& tc, const QString& sucursal, const QString& numero,
                            const QString& letra, const QString& cuenta);

// The value of `token` in `direccion`: the text after the token's first
// occurrence (letter case ignored) up to the next occurrence of `siguiente`
// after it, or to the end when `siguiente` is empty or missing. A missing
// token gives the empty text. Nothing is decoded here.
QString ValorToken(const QString& direccion, const QString& token, const QString& siguiente = {});

// The last segment of an address (after the last "/" or "\"), where a
// page's relative link ends up once the engine resolved it.
QString UltimoSegmento(const QString& direccion);

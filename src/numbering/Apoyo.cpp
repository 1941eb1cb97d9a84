/*
 * Holds shared numbering rules: numbers from fields and texts, zero-padded and eight-digit voucher
 * numbers, letter-column names, row-checked field reads, guarded division and unsigned number
 * literals. Each of them refuses bad input with a numbered Falla.
 */
#include "Apoyo.h"
#include "platform/KelvaraFunciones.h"
#include <QRegularExpression>
#include <cmath>

namespace apoyo {

double ValorNumerico(const Valor& v) {
    switch (v.tipo()) {
    case Valor::Tipo::Entero:
    case Valor::Tipo::Doble:
    case Valor::Tipo::Moneda:
    case Valor::Tipo::Booleano: return v.ComoDoble();
    // Text, null and any other kind of value go through the text's leading number.
    default: return NumeroInicial(v.Texto());
    }
}

QString FormatoCeros(double numero, int ancho) {
    // The sign is kept outside the padding: -3 with width 4 gives "-0003".
    const long long n = std::llround(numero);
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(ancho, QLatin1Char('0'));
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

QString NumeroComprobante(double numero) {
    // The comparison uses rounded values: 99999999.4 passes as 99999999, while 99999999.5 rounds
    // to 100000000 and raises fault 6.
    if (std::llround(numero) > std::llround(kUltimoNumeroPosible))
        throw Falla(6, QStringLiteral("El número de comprobante %1 supera el último número posible (99999999): "
                                      "debe dar de alta un nuevo talonario.")
                           .arg(std::llround(numero)));
    return FormatoCeros(numero, 8);
}

QString MensajeLetraInvalida() {
    return QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + kLetrasValidas;
}

bool EsLetraDeRango(const QString& letra) {
    const QString l = RecortaBlancos(letra);
    // Empty or longer texts are refused before the list lookup.
    if (l.size() != 1) return false;
    return kLetrasValidas.split(QLatin1Char(',')).contains(l, Qt::CaseInsensitive);
}

QString ColumnaDeLetra(const QString& letra, const QString& sufijo, const QString& prefijo) {
    if (!EsLetraDeRango(letra)) throw Falla(5, MensajeLetraInvalida());
    // The letter goes in trimmed but in its given case: " b " with "_ULTIMO_NRO" gives
    // "b_ULTIMO_NRO".
    return prefijo + RecortaBlancos(letra) + sufijo;
}

Valor CampoDeFila(const Recordset& rs, const QString& campo, const QString& queFalta) {
    // Fault 3021 carries the caller's text that says what was missing.
    if (rs.Bof() || rs.Eof()) throw Falla(3021, queFalta);
    return rs.Fields(campo);
}

double Divide(double dividendo, double divisor, const QString& detalle) {
    if (divisor == 0) throw Falla(11, QStringLiteral("División por cero: ") + detalle);
    return dividendo / divisor;
}

QString LiteralEnteroSinSigno(const QString& numero) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    const QString t = RecortaBlancos(numero);
    // Signs, blanks inside the text, decimals and empty texts raise fault 13; the trimmed digits
    // are returned with their leading zeros.
    if (!digitos.match(t).hasMatch())
        throw Falla(13, QStringLiteral("El número de comprobante '%1' no es un número válido.").arg(numero));
    return t;
}

}  // namespace apoyo

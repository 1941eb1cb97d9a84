#pragma once
// Small rules shared by the numbering and stock routines: numbers read from
// texts and fields, the "0000"-style number patterns, the letter columns of
// the number ranges and the reading of a field that must have a row.
#include "platform/Falla.h"
#include "platform/Valor.h"
#include "platform/db/Recordset.h"
#include <QString>

namespace apoyo {

// The numeric value of a field or text: a number as it is, a text by its
// leading number (0 when there is none), null and empty 0.
double ValorNumerico(const Valor& v);

// A whole number with at least `ancho` digits, zero-filled ("0003" for 3 and
// 4); fractions go to the nearest whole number, halves away from zero.
QString FormatoCeros(double numero, int ancho);

// The highest voucher number that fits the eight digits of an identifier.
constexpr double kUltimoNumeroPosible = 99999999;

// A voucher number as its eight digits. A number beyond 99999999 would make
// a nine-digit identifier: it is refused with a clear fault instead.
QString NumeroComprobante(double numero);

// The letters a number range has columns for.
inline const QString kLetrasValidas = QStringLiteral("A,B,C,E,R,X,M");
// The message that refuses any other letter.
QString MensajeLetraInvalida();
// Whether the letter (blanks at both ends do not count) is exactly one of
// the range letters, in any case.
bool EsLetraDeRango(const QString& letra);
// The column of a range letter: `prefijo` + letter + `sufijo`
// ("A" + "_ULTIMO_NRO", "Vence" + "A"). Only a range letter ever becomes part
// of a column name; any other text raises a fault with the letter message.
QString ColumnaDeLetra(const QString& letra, const QString& sufijo, const QString& prefijo = {});

// The field of the current row; a result without rows raises a fault that
// says what was missing, instead of the bare "no current record" one.
Valor CampoDeFila(const Recordset& rs, const QString& campo, const QString& queFalta);

// Division that refuses a zero divisor with a clear fault (number 11).
double Divide(double dividendo, double divisor, const QString& detalle);

// An unsigned whole number written into SQL text as it is given ("00000126"
// stays so); anything else is refused, so that no text reaches the SQL raw.
QString LiteralEnteroSinSigno(const QString& numero);

}  // namespace apoyo

#pragma once
// Small stateless routines: yes/no texts, the date and time patterns of the
// system, money formatting, hours and minutes, grid rows and list searches.
#include <QDateTime>
#include <QString>
#include <QStringList>

class Grilla;
class Valor;

// False words: FALSE FALSO 0 NO N. True words: TRUE VERDADERO 1 SI S (any
// case, not trimmed). With the default true only a false word gives false;
// with the default false only a true word gives true.
bool TextoABooleano(const QString& texto, bool defecto = true);

// The patterns the system formats dates with ("mm" after an hour is minutes).
QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"
// Formats a date-time with one of those patterns (d dd m mm yy yyyy h hh
// n nn s ss; "mm" right after an hour is minutes; anything else literal).
QString FormateaFechaVB(const QDateTime& fecha, const QString& patron);

// The text of an amount with `decimales` decimals: -3 returns the text
// unchanged, -2 means none, -1 the configured count (CantidadDecimales),
// 0 the locale's money decimals. Rounded halves to even; thousands
// separators when `miles` is not 0. A count below -3 is reported
// ("FmtMoneda") and gives the empty text unless the answer goes on.
QString FmtMoneda(const QString& numero, int decimales = -1, int miles = 0);

// An hour as minutes. With `formaHora` set: "h:m" or decimal hours ("1.5"
// is 90). Without it: a valid time or date-time gives its hour and minute;
// a blank text takes `horas` and `minutos`.
double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, int formaHora);
// Minutes as an hour text: "hh:mm" with the configured separator
// (SeparadorHora; ":" when blank or when `fuerzaDosPuntos` is set), also
// handing back the hours and the remaining minutes; decimal hours ".50" when
// the separator is ".".
QString MinutosAHora(double minutos, qint32& horas, qint32& resto, int fuerzaDosPuntos);

// Empties the cells of a row from the given column to the last.
void LimpiaFilaGrilla(Grilla& grilla, long fila, long primeraColumna);

// Index of the control-total entry whose key (without characters 255 and 0,
// trimmed) equals the key (trimmed, any case); -1 when none does.
long BuscaIndiceClave(const QString& clave);

// The value's text without characters 0, 255 and line feeds, trimmed.
QString LimpiaSeparadores(const Valor& valor);

// Index of the first entry from `inicio` on that equals the text (any case);
// -1 when none does or when `inicio` lies beyond the last index. A start
// below 0 raises fault 9.
qint16 BuscaEnArreglo(const QStringList& lista, const QString& texto, qint16 inicio);

#pragma once
// The functions object: conversions between texts, numbers and dates, fixed
// widths for key literals, folders, the password cipher and the error
// dialog. Plus the few number and text rules every routine shares (the
// leading number of a text, rounding halves to even, blanks at both ends).
#include "Falla.h"
#include "Valor.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// ---- Shared rules ------------------------------------------------------------

// The numeric value of a text's leading number: blanks, tabs and line feeds
// are skipped anywhere, "." is the decimal point whatever the locale, an
// exponent is allowed; 0 when the text does not begin with a number.
// "7h" gives 7, "1,5" gives 1, "x" gives 0.
double NumeroInicial(const QString& texto);
// Rounds to a whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RedondeoPar(double d);
// The same, into a 16- or 32-bit integer; a result out of range raises
// fault 6 (overflow).
qint16 EnteroPar16(double d);
qint32 EnteroPar32(double d);
// Blanks (and only blanks) removed at both ends, as the program trims.
QString RecortaBlancos(const QString& texto);
// The same, seen in place: no text is made.
QStringView SinBlancosExtremos(QStringView texto);
// Reads a date text: d/m/y with one- or two-digit day and month and a two-
// or four-digit year ("/", "-" or "." between), optionally followed by a
// time h:m[:s]; yyyymmdd[ hh:mm[:ss]]; yyyy-mm-dd[Thh:mm:ss]; or a time
// alone (on 30/12/1899). Two-digit years 00-29 are 20xx, 30-99 19xx.
bool LeeFecha(const QString& texto, QDateTime* fecha = nullptr);
// A text in the number form of the locale or with "." as decimal point:
// blanks around, a sign, thousands separators when both separators occur.
bool LeeNumeroTexto(const QString& texto, double* numero = nullptr);

// ---- The object ------------------------------------------------------------

class KelvaraFunciones {
public:
    // A database null reads as empty.
    Valor ValorNoNulo(const Valor& v) const;
    // The amount a text (or value) shows, rounded to four decimals (halves to
    // even); an empty text or one that is no number gives 0.
    double TextoAMoneda(const Valor& v) const;
    // The number a text (or value) shows; an empty text or one that is no
    // number gives 0.
    double TextoADoble(const Valor& v) const;
    bool EsNumerico(const Valor& v) const;
    // The text filled with blanks on its right up to the width; a text as
    // long as the width or longer comes back unchanged.
    QString AnchoFijo(const QString& texto, int ancho = 4) const;
    // The text filled with blanks on its left up to the width; a longer text
    // comes back unchanged (an amount never loses digits).
    QString AlineaDerecha(const QString& texto, int ancho) const;
    QString CortaTexto(const QString& texto, int largo) const;
    QString QuitaCaracteres(const QString& texto, QChar c1, std::optional<QChar> c2 = {},
                            std::optional<QChar> c3 = {}) const;
    QString Reemplaza(const QString& texto, const QString& busca, const QString& nuevo) const;
    // Words separated by blanks.
    int CuentaPalabras(const QString& texto) const;
    // The text of a fixed-width value without its blank fill.
    QString TextoLimpio(const Valor& v) const;
    // Whether the value is one of the list's entries (blanks at both ends and
    // letter case do not count).
    bool EstaEnLista(const Valor& v, const QStringList& lista) const;
    // A date text as a complete SQL literal 'yyyymmdd hh:mm:ss', read the same
    // by SQL Server in any language. Quotes around the text are ignored, so
    // that a literal given back comes out unchanged. NULL for a text that is
    // no date.
    QString FechaSQL(const QString& textoFecha) const;
    // An amount written out in Spanish words, upper case, with the cents as
    // "CON nn/100".
    QString NumeroEnLetras(const Valor& importe) const;
    // The code of a voucher type's base kind: "OC" for purchase orders, "RM"
    // for delivery notes, the trimmed upper-case type itself otherwise.
    QString TipoBaseComprobante(const QString& tipo) const;
    // The folder with exactly one trailing separator ("/"); empty stays empty.
    QString CarpetaConBarra(const QString& carpeta) const;
    QString Encripta(const QString& texto) const;
    QString Desencripta(const QString& texto) const;

    // The error dialog: Abort / Retry / Ignore with the stop icon. The answer
    // follows the error-answer rule (4 retry, 5 go on, anything else leave).
    int MensajeError(const std::exception& error, const QString& rutina = {}) const;
};

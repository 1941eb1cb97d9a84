/*
 * Fills gLayoutNivel from the layout settings: per-level digit counts and their running ends, and
 * the level names cased as proper nouns. CalculaNivelesLayout runs the load itself before summing,
 * so it alone fills every field.
 */
#include "Layout.h"
#include "Configuracion.h"
#include "platform/KelvaraFunciones.h"

// Lower-cases everything, then raises the first letter or digit after a blank or NUL. Other marks
// do not start a word, so "o'BRIEN" becomes "O'brien".
QString CasoPropio(const QString& texto) {
    QString t = texto.toLower();
    bool inicio = true;
    for (QChar& c : t) {
        if (c.isLetterOrNumber()) {
            if (inicio) c = c.toUpper();
            inicio = false;
        } else if (c.isSpace() || c == QLatin1Char('\0')) {
            inicio = true;
        }
    }
    return t;
}

void CargaLayoutUbicaciones() {
    LayoutUbicaciones& l = gLayoutNivel;
    qint32 total = 0;
    for (int n = 0; n < 4; ++n) {
        l.Digitos[n] = EnteroPar16(NumeroInicial(Cfg(QStringLiteral("LAYOUT_NIVEL%1").arg(n + 1))));
        total += l.Digitos[n];
    }
    l.TotalDigitos = EnteroPar16(total);
    for (int n = 0; n < 4; ++n)
        l.Titulo[n] = CasoPropio(Cfg(QStringLiteral("TIT_LAYOUT_NIVEL_%1").arg(n + 1)));
    for (int n = 0; n < 4; ++n)
        l.ArticuloTitulo[n] =
            CasoPropio(Cfg(QStringLiteral("ARTICULO_LAYOUT_NIVEL_%1").arg(n + 1)) + QLatin1Char(' ') + l.Titulo[n]);
    for (int n = 0; n < 4; ++n)
        l.Plural[n] = CasoPropio(Cfg(QStringLiteral("PLURAL_LAYOUT_NIVEL_%1").arg(n + 1)));
}

void CalculaNivelesLayout() {
    CargaLayoutUbicaciones();
    LayoutUbicaciones& l = gLayoutNivel;
    qint32 fin = 0;
    for (int n = 0; n < 4; ++n) {
        // Running sum: digits 2, 3, 2, 0 give ends 2, 5, 7, 7 and a code length of 7.
        fin += l.Digitos[n];
        l.FinNivel[n] = EnteroPar16(fin);
    }
    l.LargoCodigo = l.FinNivel[3];
}

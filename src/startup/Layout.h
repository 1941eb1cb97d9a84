#pragma once
// The storage-position layout: a position code is up to four levels, each a
// fixed number of digits; the digit counts and the names of the levels are
// company settings (LAYOUT_NIVEL1…4, TIT_LAYOUT_NIVEL_1…4,
// ARTICULO_LAYOUT_NIVEL_1…4, PLURAL_LAYOUT_NIVEL_1…4). Loaded once when the
// start-up window loads.
#include <QString>
#include <QtGlobal>

struct LayoutUbicaciones {
    qint16 Digitos[4] = {0, 0, 0, 0};   // digits of each level
    qint16 TotalDigitos = 0;
    qint16 FinNivel[4] = {0, 0, 0, 0};  // digits up to and including each level
    qint16 LargoCodigo = 0;
    QString Titulo[4];                  // the level's name
    QString ArticuloTitulo[4];          // its article, a blank and its name
    QString Plural[4];
};

inline LayoutUbicaciones gLayoutNivel;

// Digit counts, total and texts.
void CargaLayoutUbicaciones();
// CargaLayoutUbicaciones and the level ends. Digit counts summing past a
// 16-bit integer raise an overflow (6).
void CalculaNivelesLayout();
// Every word with its first letter in upper case and the rest in lower case.
QString CasoPropio(const QString& texto);

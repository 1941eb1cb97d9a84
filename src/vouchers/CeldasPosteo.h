#pragma once
// How the stock posting and its line reader read a grid line's cells and
// texts. Internal to the stock posting. The readers live in a namespace of
// their own: other files of the posting keep helpers of the same short
// names (ConsumoInsumos.cpp its own T).
#include "platform/KelvaraFunciones.h"
#include "platform/Valor.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include <QString>
#include <QStringView>

namespace CeldasPosteo {

inline QString T(const QString& s) { return RecortaBlancos(s); }
// Whether a text is empty once trimmed.
inline bool Blanco(QStringView s) { return SinBlancosExtremos(s).isEmpty(); }
inline QString Celda(const Grilla& g, int fila, int col) { return g.TextMatrix(fila, col); }
inline QString Ancho(const QString& s, int n) { return gFunciones().AnchoFijo(s, n); }
// A cell's number as TextoADoble / TextoAMoneda read it.
inline double Doble(const QString& s) { return gFunciones().TextoADoble(Valor(s)); }
inline double Moneda(const QString& s) { return gFunciones().TextoAMoneda(Valor(s)); }

}  // namespace CeldasPosteo

#pragma once
// The parts of an item of a line's lot list that the stock posting's line
// reader and its item rules both take: the text before and after the
// lot/serial separator, and a picked lot as the stock stores it. Internal
// to the line reader.
#include "CeldasPosteo.h"
#include "ListasPipe.h"

namespace PartesDePick {

// A lot of an outgoing pick: an automatic lot picked as it is stored keeps
// its leading blanks, which are part of its code; any other lot is trimmed.
inline QString LoteDePick(const QString& lote) {
    return EsLoteAutomaticoGuardado(lote) ? lote.left(25) : CeldasPosteo::Ancho(CeldasPosteo::T(lote), 25);
}

// The part of an item before its first character 255 (the whole item without one).
inline QString AntesDe255(const QString& s) {
    const int i = s.indexOf(kSeparadorLoteSerie);
    return i < 0 ? s : s.left(i);
}
inline QString DespuesDe255(const QString& s) {
    const int i = s.indexOf(kSeparadorLoteSerie);
    return i < 0 ? QString() : s.mid(i + 1);
}

}  // namespace PartesDePick

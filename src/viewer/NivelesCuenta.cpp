/*
 * Classifies an account code by its length against gFinNivel, which the two read calls refresh on
 * every lookup; each exported function runs the whole classification and returns one field of it.
 */
#include "NivelesCuenta.h"
#include "numbering/ModContable.h"

namespace {
struct Nivel {
    const char* color;
    qint16 proxima;
    qint16 anterior;
};

Nivel Clasifica(const QString& cuenta) {
    LeeDigitosNiveles();
    LeeLongitudesNiveles();
    const auto& f = gFinNivel;
    const qsizetype largo = cuenta.size();
    if (largo == 0) return {"#f9aba9", f[1], 0};
    // With ascending levels, a non-empty code shorter than F1 misses this row and falls to the F2
    // row.
    if (largo == f[1]) return {"#f9aba9", f[2], 0};
    if (largo <= f[2]) return {"#f0aaa8", f[3], f[1]};
    if (largo <= f[3]) return {"#f0bab7", f[4], f[2]};
    if (largo <= f[4]) return {"#f0cac6", f[5], f[3]};
    if (largo <= f[5]) return {"#ffcac4", f[6], f[4]};
    if (largo <= f[6]) return {"#ffcac3", f[6], f[5]};
    return {"#f0cac0", f[6], f[6]};
}
}  // namespace

QString ColorNivelCuenta(const QString& cuenta) { return QString::fromLatin1(Clasifica(cuenta).color); }
qint16 ProximaLongitudCuenta(const QString& cuenta) { return Clasifica(cuenta).proxima; }
qint16 AnteriorLongitudCuenta(const QString& cuenta) { return Clasifica(cuenta).anterior; }

#pragma once
// Storage positions for stock: proposes the position of a deposit where a
// quantity of an article can be put, looking first at the positions kept
// for the article itself, then for its family (rubro), then for its type,
// and taking the first with free room (its capacity less the stock already
// stored there). Shared by the windows that offer the position locator.
#include <QString>
#include <QtGlobal>

class ClsCmnCptes;

namespace UbicacionesLctr {

// Leading characters of a position code that name its deposit. The
// program never sets it, so by default no characters do: then only a blank
// deposit matches positions (every position with capacity).
inline qint16 gLargoPrefijoUbicacion = 0;

// The position for `CantidadPedida` of the article in the deposit.
// `UbicacionAsignada` is the first position with free room (empty when
// none) and `CantidadAsignada` what goes there: the request, or the free
// room when that is smaller; 0 when no position has room. `IdLote` narrows
// the stock stored in a position; `IdUnidad` is not read. The stock comes
// from `cmn`. Faults go to the error dialog ("Abrir Recordser"): 4 repeats
// the failing step, 5 goes on, anything else leaves with the outputs as
// they stand.
void DarUbicacion(ClsCmnCptes& cmn, const QString& IdArticulo, const QString& IdDeposito, const QString& IdUnidad,
                  const QString& IdLote, float CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada);

// Giving a position back: nothing to do; the outputs are left untouched.
inline void DevuelveUbicacion(const QString&, const QString&, const QString&, const QString&, float, float&,
                              QString&) {}

}  // namespace UbicacionesLctr

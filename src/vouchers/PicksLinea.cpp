/*
 * Checks an outgoing line's quantity items against its picks, raising a fault that lists the
 * numbers when they stand without lots.
 */
#include "PicksLinea.h"
#include "CeldasPosteo.h"
#include "platform/Falla.h"

using namespace CeldasPosteo;

void RechazaCantidadesSinPicks(const ListasLinea& li, int fila, const QString& articulo) {
    if (li.NombraLotes()) return;
    QStringList numeros;
    for (const QString& item : li.datos) {
        const QString dato = T(item);
        if (dato.isEmpty()) continue;
        // An item that is no number means column 22 is no quantity list, so the check gives up.
        if (!LeeNumeroTexto(dato)) return;
        numeros << dato;
    }
    // A column holding only blanks passes.
    if (numeros.isEmpty()) return;
    throw Falla(0, QStringLiteral("La línea %1 (%2) da las cantidades %3 sin nombrar sus lotes o series: no se puede decir de "
                                  "qué lote o serie son. Elija sus lotes y series.")
                       .arg(fila)
                       .arg(articulo, numeros.join(QStringLiteral(", "))));
}

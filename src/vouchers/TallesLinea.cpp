/*
 * Both routines only read the line's lists. TallesPorFila folds the rows of one list into counted
 * sizes; RechazaTallesSinCantidad compares column 21 with column 22 row by row and raises a Falla
 * when a named size has a blank beside it.
 */
#include "TallesLinea.h"
#include "CeldasPosteo.h"
#include "PartesDePick.h"
#include "platform/Falla.h"
#include "platform/db/ColacionTSQL.h"
#include <QHash>

using namespace CeldasPosteo;
using namespace PartesDePick;

std::optional<QVector<TalleDeFilas>> TallesPorFila(const ListasLinea& li, const BanderasLinea& b) {
    const QStringList* filas = nullptr;
    // Only one list is read. The data list is used only when neither the lot nor the series flag
    // is set, so serials are never read as sizes.
    if (li.NombraLotes() && !li.NombraDatos()) filas = &li.lotes;
    else if (!li.NombraLotes() && li.NombraDatos() && !b.Lote && !b.Serie) filas = &li.datos;
    if (!filas) return std::nullopt;
    QVector<TalleDeFilas> talles;
    QHash<QString, qsizetype> donde;
    for (const QString& item : *filas) {
        if (Blanco(item)) continue;
        // a size written as a pick ("size ÿ") is the size; an automatic
        // lot in its stored form keeps it, as a lot does
        const QString talle = LoteDePick(AntesDe255(item));
        // `donde` maps each key to its entry's index, and the entry keeps the first spelling seen.
        // For example, "M", "m " and "L" give {M, 2} and {L, 1}.
        const QString clave = ColacionTSQL::Clave(talle);
        const auto i = donde.constFind(clave);
        if (i != donde.cend()) {
            ++talles[*i].filas;
            continue;
        }
        donde.insert(clave, talles.size());
        talles.push_back({talle, 1});
    }
    // A list whose rows are all blank also gives none.
    if (talles.isEmpty()) return std::nullopt;
    return talles;
}

void RechazaTallesSinCantidad(const ListasLinea& li, int fila, const QString& articulo) {
    if (!li.NombraDatos()) return;
    QStringList sinCantidad;
    // Lote and Dato count from 1. The walk follows column 21's length.
    for (qint32 j = 1, n = qint32(li.lotes.size()); j <= n; ++j)
        if (!Blanco(li.Lote(j)) && Blanco(li.Dato(j))) sinCantidad << T(AntesDe255(li.Lote(j)));
    if (sinCantidad.isEmpty()) return;
    // The fault carries code 0. The text names the row, the article and the offending sizes,
    // joined by ", ".
    throw Falla(0, QStringLiteral("La línea %1 (%2) nombra los talles %3 sin sus cantidades: no se puede decir cuánto entra de "
                                  "ellos. Indique sus cantidades.")
                       .arg(fila)
                       .arg(articulo, sinCantidad.join(QStringLiteral(", "))));
}

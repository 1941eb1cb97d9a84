#pragma once
// What an outgoing line's picks (column 21) must name for the quantities
// beside them (column 22) to be read. Internal to the stock posting's line
// reader.
#include "LineaStock.h"

// Refuses an outgoing line (a transfer's too, and a negative one) of no
// sizes whose column 21 picks nothing while column 22 gives numbers: the
// quantities would be taken from no lot or serial, the line moving whole
// without one beside the lots that hold its stock. A line with neither
// picks nor quantities moves whole. (A column 22 holding more than
// numbers is no list of quantities, and is left to the rules.)
void RechazaCantidadesSinPicks(const ListasLinea& li, int fila, const QString& articulo);

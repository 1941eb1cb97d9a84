#pragma once
// The sizes of an incoming line as the incoming lot dialog hands them back:
// one size per unit row of the line, no quantities, in the list the line's
// flags place them in (column 21 when the article asks for lots, column 22
// when it asks for neither lots nor series). Internal to the stock
// posting's line reader.
#include "LineaStock.h"
#include <QVector>
#include <optional>

// One size the rows name: in its stored form, and the number of rows (units
// of the line) that name it.
struct TalleDeFilas {
    QString talle;
    qint32 filas = 0;
};

// The sizes of a receipt's sizes line (not a transfer's, not one lot for the
// line) whose lists give no quantities: column 21's when it names any and
// column 22 names nothing, else column 22's when column 21 names nothing and
// the line asks for neither lots nor series (beside the series of an
// article that asks for them, column 22 holds serials). Rows that name one
// size, letter case and trailing blanks aside, are counted together, in the
// order the sizes first appear; blank rows name nothing. None when the
// line's lists are not such a hand-back.
std::optional<QVector<TalleDeFilas>> TallesPorFila(const ListasLinea& li, const BanderasLinea& b);

// Refuses a receipt's sizes line whose column 22 gives something while a
// size of column 21 has nothing beside it: how much of that size comes in
// cannot be said (the rules would read 0 and drop it without a word).
void RechazaTallesSinCantidad(const ListasLinea& li, int fila, const QString& articulo);

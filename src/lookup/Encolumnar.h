#pragma once
// The column layouts of the voucher picker's list, by type code. A column's
// width is given as a number of capital letters "X": the window measures
// that many in its own font, so the widths follow the font.
#include <QString>
#include <QVector>

namespace Encolumnar {

enum class Disposicion { Transporte, Complemento, Proveedor, Presupuesto, T3, OrdenCompra, General };

struct Columna {
    QString titulo;
    int muestra;   // how many "X" the column is as wide as
};

// The layout of a type code ("RM-T" is the transport list); case ignored.
Disposicion DisposicionDe(const QString& tc);
const QVector<Columna>& Columnas(Disposicion d);

// The sample whose width is the column's width.
inline QString Muestra(int largo) { return QString(largo, QLatin1Char('X')); }

}  // namespace Encolumnar

#pragma once
// What one record of the voucher picker's listing becomes in its list: the
// row group of the type code, the image the row carries and the texts of its
// columns. The picker window adds the row and writes the texts one by one.
//
// A field the listing's statement does not select raises (it reaches the
// error dialog), except the two some families leave out on purpose:
// FechaHora_Grabacion (the stamp falls back to the date) and, in family 4,
// OBSERVACIONES (an empty cell).
#include "platform/Valor.h"
#include "platform/db/Recordset.h"
#include <QString>
#include <QVector>
#include <functional>

class KelvaraDatos;

namespace AgregaFila {

enum class Grupo { Transporte, T3, ComprobanteProveedor, Asiento, Presupuesto, OrdenCompra, General };

// The row group of the window's type code and transport flag (case ignored).
Grupo GrupoDe(const QString& tc, bool transporte);

// The record's field as text (null reads as empty; a missing field raises).
QString Campo(const Recordset& rs, const QString& nombre);
// A Boolean field; null counts as false (a missing field raises).
bool Verdadero(const Recordset& rs, const QString& nombre);
// Whether the field is null (a missing field raises).
bool EsNulo(const Recordset& rs, const QString& nombre);
// A date value in a pattern of the system ("dd/mm/yy"); empty for no date.
QString FormateaFecha(const Valor& v, const QString& patron);
// The record's `fecha` as "dd/mm/yy".
QString Fecha(const Recordset& rs);
// The record's FechaHora_Grabacion with seconds, or its date when that is blank.
QString Estampa(const Recordset& rs);

// The image key of the row, empty for a row without an image (transport and
// T3). `omitir` comes back set when the record gets no row at all (an order
// without a preparation date in the pending order list).
QString ClaveImagen(Grupo g, const QString& tc, bool pendientes, const Recordset& rs, bool& omitir);

// The row's text and its sub-items 1 to 5 (as many as the group fills), each
// worked out when it is called, so that one failing value fails alone.
using Valorizador = std::function<QString()>;
// `familia`: the listing's statement family (4 selects no OBSERVACIONES).
QVector<Valorizador> Celdas(Grupo g, const QString& tc, const Recordset& rs, KelvaraDatos& datos, int familia = 0);

}  // namespace AgregaFila

#pragma once
// What one record of the voucher picker's listing becomes in its list: the
// row group of the type code, the image the row carries and the texts of its
// columns. The picker window adds the row and writes the texts one by one.
//
// A field the listing's statement does not select reads as empty (a Boolean
// as false, a date as no date), so that such a row still shows what it has.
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

// The record's field as text (null and missing fields read as empty).
QString Campo(const Recordset& rs, const QString& nombre);
// A Boolean field; null and missing fields count as false.
bool Verdadero(const Recordset& rs, const QString& nombre);
// Whether the field is null (or missing).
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
QVector<Valorizador> Celdas(Grupo g, const QString& tc, const Recordset& rs, KelvaraDatos& datos);

}  // namespace AgregaFila

#pragma once
// The detail page of one stored requisition (BRISOMAR with its BRISOMARDET
// lines), as lines of HTML in the frame of the voucher page: head line,
// company and date table, title table, then the requisition's supplier,
// dates, comment and user, and a table of its lines. It writes no links.
// The requisition number is branch, number and letter of the key joined.
// A key of the wrong shape runs no query and gives the frame alone. A step
// that fails goes to `reporta` (4 runs it again, 5 goes on, anything else
// leaves with the lines written so far). `esVenta` is accepted and not read.
#include "ClsConsCptesVtas.h"
#include "EnlaceComprobante.h"
#include "platform/PasosConRespuesta.h"
#include <QStringList>

QStringList GenerarDetalleBrisomar(ClsConsCptesVtas& kit, const ClaveComprobante& clave, bool esVenta,
                                   const Reporte& reporta);

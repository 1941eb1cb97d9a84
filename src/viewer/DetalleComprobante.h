#pragma once
// The detail page of one sales or purchase voucher, as lines of HTML: the
// voucher's header, customer, lines, tasks, notes, payment means, totals,
// applications, work order, receiving reports, history and business unit,
// read through the main data object. Nothing here shows anything: a step
// that fails goes to `reporta`, whose answer follows the error-answer rule
// (4 runs the step again, 5 goes on with the next, anything else leaves
// with the lines written so far).
#include "ClsConsCptesVtas.h"
#include "EnlaceComprobante.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Valor.h"
#include <QStringList>

// The two frame lines after the head line that every detail page of the
// viewer opens with: the company and date table (company from the
// configuration, the clock's day), and the title table of a voucher key
// (the type's description from `tablaTipos` when the key has a valid shape
// and the type is known; otherwise the key itself, and the table closed
// unless `tablaAbierta`).
QString LineaEmpresaPagina();
QString LineaTituloComprobante(const ClaveComprobante& clave, const QString& tablaTipos = QStringLiteral("TA_COMPROBANTES"),
                               bool tablaAbierta = false);

QStringList GenerarDetalleComprobante(ClsConsCptesVtas& kit, const ClaveComprobante& clave, bool esVenta,
                                      const Reporte& reporta);

// The linked pages, written the same way.
// A sales or purchase voucher reached by a link; a purchase voucher is the
// one of `cuenta` (no account: found by its key alone).
QStringList GenerarDetalleCBTE(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, bool esVenta, const QString& cuenta,
                               const Reporte& reporta);
// A stock movement voucher (a receiving report).
QStringList GenerarDetalleStock(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, bool esVenta, const Reporte& reporta);
// A receipt or payment: payment means, settled vouchers, total in words.
QStringList GenerarDetalleRecibo(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, bool esVenta, const Reporte& reporta);
// The accounting entry of a voucher; with an account, only the entry that
// holds the account's first line.
QStringList GenerarDetalleAsiento(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, const QString& cuenta,
                                  const Reporte& reporta);

// The hours of a task as the page shows them: the stored minutes read as a
// leading number ("." as decimal point), divided by 60, two decimals with
// the regional separator. Null stays empty.
QString HorasTarea(const Valor& horas);
// The net amount of a sales line: unit price times quantity in currency
// arithmetic. Empty when either is Null.
QString NetoLinea(const Valor& importeSinIva, const Valor& cantidad);

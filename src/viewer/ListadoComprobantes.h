#pragma once
// The list report of sales vouchers: a title, a header row and one row per
// voucher (with detail, per voucher and article line), filtered by dates,
// customer accounts, name, type, branch, number, letter, user and seller.
// Payments (PG, OPG, PGFP) never appear. Cancelled vouchers stand out in
// the grey row class; the others carry their currency.
//
// Every filter value reaches SQL through the literal formatter. A filter
// holding only blanks is not empty: it yields its condition. A name or
// user with "*" or "%" is a like pattern ("*" read as "%"), otherwise an
// exact match. A numeric branch or number is zero-filled to 4 or 8 digits.
#include "ClsConsCptesVtas.h"
#include "platform/PasosConRespuesta.h"
#include <QString>
#include <QStringList>

struct FiltroListadoComprobantes {
    QString fechaDesde, fechaHasta;    // SQL date texts
    QString cuentaDesde, cuentaHasta;  // customer account codes
    QString nombre;                    // customer name
    QString tc;                        // voucher type
    QString sucursal, numero, letra;   // parts of the voucher identifier
    QString usuario;
    QString vendedor;                  // seller code
    bool conDetalle = false;           // one row per article line
};

// " WHERE " and the conditions of the filters that are set, joined by " AND ".
QString CondicionListadoComprobantes(const FiltroListadoComprobantes& filtro);
// The whole query of the report.
QString ConsultaListadoComprobantes(const FiltroListadoComprobantes& filtro);
// The page lines. A failed step goes to `reporta` (4 runs it again, 5 goes
// on, anything else leaves with the lines so far).
QStringList LineasListadoComprobantes(const ClsConsCptesVtas& kit, const QString& titulo,
                                      const FiltroListadoComprobantes& filtro, const Reporte& reporta);

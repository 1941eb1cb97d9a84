#pragma once
// The list page of the accounting entries of type NCPE that are not yet
// reconciled: one row per entry (its first line) with the voucher it comes
// from, its header account and name, its amount, its own voucher and its
// state, and two links per row to change the state or modify the entry.
// Rows come newest date first.
//
// Every filter value reaches SQL through the literal formatter; states as
// number literals. A name with "*" or "%" is a like pattern ("*" read as
// "%"), otherwise an exact match. The account range matches the entry's
// header account or its line account; without a lower bound there is no
// account condition, without an upper bound it is "999999999999999".
// Branch and number of the origin voucher are compared as given.
#include "platform/PasosConRespuesta.h"
#include <QString>
#include <QStringList>

struct FiltroAsientosSinConciliar {
    QString fechaDesde, fechaHasta;    // SQL date texts
    QString cuentaDesde, cuentaHasta;  // account codes
    QString nombre;                    // header account name
    QString tcOrigen, sucursalOrigen, numeroOrigen, letraOrigen;
    // States to list (any one of them); none = any. A state that is not a
    // whole number matches no entry.
    QStringList estados;
};

// The WHERE clause: type NCPE, first line, not reconciled, and the filters.
QString CondicionAsientosSinConciliar(const FiltroAsientosSinConciliar& filtro);
QString ConsultaAsientosSinConciliar(const FiltroAsientosSinConciliar& filtro);
// The page lines after `cabecera`, the page head of the caller's kit. A
// failed step goes to `reporta` (4 runs it again, 5 goes on, anything else
// leaves with the lines so far).
QStringList LineasAsientosSinConciliar(const QString& cabecera, const QString& titulo,
                                       const FiltroAsientosSinConciliar& filtro, const Reporte& reporta);

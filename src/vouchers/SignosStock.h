#pragma once
// Small questions the stock posting and the voucher loading ask about
// voucher types and stock: the sign a voucher type gives to stock quantities
// or to the VAT book, the next automatic lot number, whether requisition
// movements already name a voucher as their origin, and the quantity of an
// article of a voucher still to be delivered.
#include <QString>

// +1 or -1; 0 (after telling the user) for a type V_TA_CPTE does not hold.
// `LibroIVA` false: the stock sign; true: the VAT-book sign, where "ND"
// follows `DebitoProveedor`. Errors go to the error dialog (4 retry, 5 next,
// anything else leaves with the sign reached).
qint16 ObtieneSignoComprobante(const QString& TC, bool LibroIVA, bool DebitoProveedor = false);

// The next automatic lot: one more than the highest lot stored with a
// leading blank, "1" when there is none; the number without blanks.
// Automatic lots are stored right-aligned at width 25 (AnchoLoteAutomatico)
// so that the highest text is the highest number. Reserves nothing: call it
// inside the transaction that writes the lot. A failing read raises.
QString ObtieneLoteAutomatico();
// An automatic lot number as it is stored: right-aligned at width 25.
QString AnchoLoteAutomatico(const QString& numero);

// Whether some stock movement of type BRSM names the voucher as its origin.
// A failing read raises.
bool TieneBRSM(const QString& Tcp, const QString& IdCptep);

// The quantity of the article still pending on the voucher: ordered minus
// applied, never below 0; `Aplicado` receives the applied quantity. A
// failing read raises.
double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado);

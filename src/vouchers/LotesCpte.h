#pragma once
// The voucher's openers of the lot dialogs: they ask for the lots, series or
// storage positions of one voucher line and hand the lists back (pipe lists)
// through their out-arguments. They never write into the voucher grid:
// keeping the lists in the line's columns is the caller's step.
//
// Every call works on a dialog of its own, released when the call ends on
// any path, so no call sees the fields of an earlier one. A failure goes to
// the data object's error dialog under the opener's name (4 retries the
// step, 5 goes on, anything else leaves).
#include <QString>

class Grilla;

// An incoming line: new lots, series or sizes, one per unit. A zero
// quantity returns two empty lists without a dialog.
void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                   QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle);

// An outgoing line: picks among the stock lots and series of the deposit.
// An empty Deposito becomes the configured DepositoDefault (also when the
// call does nothing else). A zero quantity leaves the out-arguments alone.
// Without MostrarForm the dialog's prepared picks are accepted unseen; when
// that accept refuses, the earlier lists come back. Cantidad comes back as
// the accept left it (the operator may adjust it to the picked total).
void PideSerieLote_Salidas(const Grilla& Grilla, const QString& Articulo, const QString& Descripcion,
                           double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                           QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                           QString& Deposito, bool MostrarForm);

// The lot lists (column AuxNroLote) and the quantity lists (AuxNroSerie) of
// every line of the article grid whose code equals Articulo in any case,
// each joined into one list.
void CuentaLotesEnGrilla(const Grilla& Grilla, const QString& Articulo, QString& LotesEnGrid,
                         QString& CantidadesEnGrid);

// Positions (and lots) of a line's quantity. A zero quantity returns two
// empty lists without a dialog. The position list holds the quantities
// picked; when the operator adjusted the requested quantity to the picked
// total, CantidadAjustada (when given) receives it, else the line's quantity.
void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                      const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                      bool Posicion, bool Lote, double* CantidadAjustada = nullptr);

// Every word with its first letter capital and the rest small.
QString NombrePropio(const QString& texto);

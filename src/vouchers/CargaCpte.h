#pragma once
// Starting a new voucher from a stored one: the stored sales or purchase
// voucher's task, article and other-concept lines are read and written into
// the voucher grids, which the caller has laid out for the destination
// voucher type (InicializaGrids). The destination type and letter decide
// how many article lines fit on one printed sheet and some quantity rules;
// the source type and the header decide which part of each article line is
// still to be carried over.
//
// Errors go to the error dialog with the label "AsignarDatosPresupuesto".
// Each query and each grid cell is one step: answer 4 runs the step again,
// 5 goes on with the next one, anything else ends the load with the grids
// as far as they were written and every recordset closed.
#include "numbering/ClsCmnCptes.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Grilla.h"
#include <QString>

// The stored voucher is (TC, SucNroLetra) with the complement IdComplemento
// (sales; empty counts as 0) or the supplier Proveedor (Compras).
//
// - MSFlexGrid1, 2, 3: task, article and other-concept grids.
// - LrcsCpte: when given, receives the header recordset, open on its row.
// - IdRepartoRM: -98 on entry loads every article quantity with the opposite
//   sign; on exit the header's IdReparto for a source of a sales system.
// - ConvertirMoneda: amounts multiplied by the header's exchange rate.
// - WhrTareas: an SQL condition of the caller's own, appended unchanged to
//   the task selection (never user input).
// - CpteDestino, LetraDestino: the voucher being created; an empty letter
//   becomes "A" for an "FC" (or an "FP" from an "NP").
//
// The instance's NPP_Cliente and NPP_IDCpte are set (or emptied) by the
// lines-per-sheet check of an order note being invoiced. Only the order-
// note adjustment of an "NP" numbered "9999…" writes to the database.
void AsignarDatosComprobante(ClsCmnCptes& Cpte, const QString& TC, const QString& SucNroLetra,
                             const QString& IdComplemento, Grilla& MSFlexGrid1, Grilla& MSFlexGrid2,
                             Grilla& MSFlexGrid3, bool Inicializar = false, Recordset* LrcsCpte = nullptr,
                             bool Compras = false, const QString& Proveedor = {}, int* IdRepartoRM = nullptr,
                             bool ConvertirMoneda = false, const QString& WhrTareas = {},
                             const QString& CpteDestino = {}, QString* LetraDestino = nullptr);

// The complement of a sales voucher as the number literal the selection and
// the action log compare it with: blank gives 0; anything but a whole
// number raises fault 13, so that no text reaches the SQL raw.
QString LiteralComplemento(const QString& IdComplemento);

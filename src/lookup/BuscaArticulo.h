#pragma once
// The article lookup: what a user typed or scanned for an article (its code,
// one of its barcodes, or a supplier's code for it, optionally with a
// quantity or lot prefix) turned into the article's row of V_MA_ARTICULOS.
#include "platform/db/Recordset.h"
#include <QString>
#include <memory>

// Scale labels: the layout of the label ("0CCCCCQQQQQ" and the like) and the
// count of decimals of its quantity or amount. Empty: labels are searched as
// they are read.
inline QString gPatronEtiquetaBalanza;
inline QString gDecimalesBalanza;

// Looks the article up. Found: true, `codigo` becomes the article's own code,
// the row is left open in `rs` (every column of the article plus UDBASE, its
// own unit) and `descripcion` holds its description. Not found: false, `rs`
// holds an empty result, `codigo` comes back without its prefixes.
//
// `codigoBarraPrimero` searches the main barcode before the code (cleared
// for codes of three characters or fewer). `udBase` receives the article's
// unit; `cantidad`, `precio` and `lote` what a quantity prefix ("3*code"),
// a lot prefix ("12A345", with automatic lots) or a scale label carried.
// With a supplier account the supplier's codes are searched last, first in
// the purchase price list `idLista` when given. `tipoComprobante` and `modo`
// are not read.
bool BuscaArticulo(QString& codigo, Recordset& rs, bool soloLectura, bool& codigoBarraPrimero,
                   QString& descripcion, const QString& cuentaProveedor, QString& udBase, const QString& idLista,
                   double& cantidad, double& precio, QString& lote, const QString& tipoComprobante, qint16& modo);

// The form the windows use: read-only, code first, no supplier.
bool BuscaArticulo(QString& codigo, Recordset& rs, bool soloLectura = true);


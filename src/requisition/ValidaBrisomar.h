#pragma once
// Field validation of the requisition window: one routine for the header
// boxes and for the lines grid's cell editor, keyed by the box's data field.
// Its verdict is the window's ConError (True = refused); a refusal shows
// its message unless OmitirMensaje is set, which it then clears.
//
// Besides checking, an accepted article code fills the rest of its line
// (description, units, default quantity, barcode, type, presentation, cost,
// stock in the default deposit and the reserve of open requisitions), and
// the branch and number boxes are padded with zeros.
//
// A fault raised inside (the database, a null where a value is needed) is a
// refusal too: it is reported under "CAMPO_VALIDA", and the answer 4 runs
// the check again.
#include <QDate>
#include <QString>

class CampoTexto;
class FrmBrisomar;

// The fields that may not be left empty; a field name found anywhere in
// this text is mandatory.
inline const QString kCamposObligatorios = QStringLiteral(
    "FECHA,FECHAESTINICIO,FECHAESTFIN,SUCURSAL,NUMERO,LETRA,NOMBRE,DOMICILIO,LOCALIDAD,CODIGOPOSTAL,MATRICULA,"
    "MODELO,SERIE,CUENTA,IDDEPOSITO");

void CampoValidaBrisomar(FrmBrisomar& ventana, CampoTexto& caja);

// A date as the boxes take it: day first, whatever the machine's locale.
bool EsFechaBrisomar(const QString& texto, QDate* fecha = nullptr);
// A number with the regional decimal separator (or a point).
bool EsNumeroBrisomar(const QString& texto, double* numero = nullptr);

// The amounts of a line as their columns store them: the quantity in a
// DECIMAL(18,4) (14 integer digits), the price in a MONEY. A text that is
// no number, or whose value rounded to four decimals is beyond its column,
// does not fit; `valor` then stays as it was.
enum class ImporteLinea { Cantidad, Precio };
bool ImporteCabe(const QString& texto, ImporteLinea tipo, double* valor = nullptr);
// The same for a number already read.
bool ImporteCabe(double numero, ImporteLinea tipo, double* valor = nullptr);
// The first value beyond the column (every accepted value is below it),
// written with the regional separator.
QString TopeImporte(ImporteLinea tipo);

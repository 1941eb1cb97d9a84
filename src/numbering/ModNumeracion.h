#pragma once
// Voucher numbering: the invoice letter, the number ranges of V_TA_CPTE (the
// choice of a range and its proposal, the validation of a number against the
// ranges and the consumption that advances a range's counter) and the next
// free number of a voucher type checked against the tables that hold it.
#include <QString>

// The range the last choice or validation settled on, for the whole process:
// the validation and the consumption address the range row by it.
inline qint16 TalonarioActual = 0;

// "A", "B" or "C" from the company's and the customer's VAT condition codes.
QString LetraComprobante(const QString& CondIvaEmpresa, const QString& CondIvaCliente);

// The type whose ranges `TC` uses: the configuration "NUM_<type>" when it
// names one, else `TC` itself.
QString ObtieneTcNumeracion(const QString& TC);

// The choice: picks the range for a new voucher of type `TC` and proposes its
// branch (4 digits), number (8 digits) and letter. `Sucursal` and `Letra`
// are read ("*" in front narrows the search to that branch or letter); a type
// without ranges answers "1", "1", "X". `NroHasta`, `ModificaNumeracion` and
// TalonarioActual change only when a range is taken. When every range of the
// type is used up the user is told so.
void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& ModificaNumeracion, const QString& FechaComprobante,
                                      const QString& UNegocio, QString& NroHasta);

// The number for a new voucher: the choice's proposal, and with
// `ControlaExistencia` the table that holds vouchers of the type is checked
// so that a number already taken is moved past the highest one found.
// `NoLeido` is accepted for the callers' sake and not read.
void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& ModificaNumeracion, bool ControlaExistencia, const QString& NoLeido = {},
                             const QString& UNegocio = {});

// Whether letter and number fit the ranges of the type; TalonarioActual is
// left on the range that holds the number. An empty letter becomes "X". The
// reason of a refusal is left in `Mensaje`, which is emptied on success.
bool ValidaNumeracion(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                      QString& Mensaje, const QString& Fecha = {});

// Records that a number was used: `Numero` is what the range's counter of
// the letter is to hold next (the number used plus 1). With `ArmaSentencia`
// nothing is changed here: `SentenciaNumeracion` receives the statements for
// the caller's own transaction (the counter's UPDATE, and a control row for
// accounting ranges, purchase orders or `ForzarControl`). Without it the
// range row is changed at once. The counter only moves forward.
void GrabaNumeroComprobante(const QString& TC, const QString& Sistema, const QString& Sucursal,
                            const QString& Numero, QString& Letra, bool ArmaSentencia,
                            QString& SentenciaNumeracion, bool ForzarControl = false, bool SinActualizar = false);

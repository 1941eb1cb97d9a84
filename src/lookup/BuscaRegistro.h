#pragma once
// Single-row lookups: the rows of a table whose column equals a value, and an
// account of the chart of accounts by its code or its optional code.
#include "platform/db/Recordset.h"
#include <QString>

// Value type codes of BuscaRegistro.
namespace TipoValor {
enum : int { Entero = 3, Simple = 4, Doble = 5, Fecha = 7, Texto = 8 };
}

// The SELECT that BuscaRegistro runs. With a condition, the condition is the
// whole filter (joined with WHERE unless it holds one); otherwise the column
// is compared with the value, written as a literal of its type.
QString SqlBuscaRegistro(const QString& tabla, const QString& valor, const QString& columna, int tipo,
                         const QString& condicion);

// Whether the table has a row for the value (or the condition). With a
// recordset, the rows are left open in it, on the first row (read-only, or
// updatable when `soloLectura` is clear). An error shows a message box:
// Retry runs the failing step again, Ignore goes on, Abort leaves.
bool BuscaRegistro(const QString& tabla, const QString& valor, const QString& columna, Recordset* rs = nullptr,
                   int tipo = TipoValor::Texto, const QString& condicion = {}, bool soloLectura = true);

// Finds an account of MA_CUENTAS by its code, then by its optional code (the
// other way round when `codigoOpcional` is set). Found: `codigo` becomes the
// account's code and the row is left open in `rs` (when given). When the
// account was found by its optional code on the second query,
// `codigoOpcional` comes back set.
bool BuscaCuenta(QString& codigo, Recordset* rs, bool soloLectura, bool& codigoOpcional);

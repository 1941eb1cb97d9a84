#pragma once
// The accounting side of vouchers: the entry a voucher already has, the
// registration type (sub-journal) of a voucher type, the next entry number
// of the administration's books, and the levels of the chart of accounts.
#include "platform/Valor.h"
#include <QString>
#include <array>

// Whether MV_ASIENTOS holds an entry of the voucher (of that account when one
// is given); the entry then comes back as "mm - nnnnnn". Purchase orders
// never have one. With `SinBloqueo` the read does not wait for locks.
bool ObtenerNroAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                       QString& NroAsiento, const QString& Cuenta = {}, bool SinBloqueo = false);

// The sub-journal a voucher type is entered under; four blanks when it has
// none (or the sub-journal does not exist).
QString ObtieneTipoRegCont(const QString& TC);

// The next entry number of a month, registration type and period in the
// administration's entry tables (the cost-centre entries included).
qint32 ValidaTCRegistraciones(const Valor& MesOperativo, const Valor& Periodo, const Valor& TipoRegistro);

// Chart-of-accounts levels, 1 (chapter) to 6 (sub-account); element 0 is not
// used. gFinNivel[n] is the length of an account code that ends at level n,
// gFinNivel[7] repeats gFinNivel[6]. gDigitosNivel[n] is the digit count of
// level n and gDigitosNivel[7] their sum.
inline std::array<qint16, 8> gFinNivel{};
inline std::array<qint16, 8> gDigitosNivel{};

// Fill gFinNivel and gDigitosNivel from the configuration; a count beyond
// the 16-bit range raises to the caller.
void LeeLongitudesNiveles();
void LeeDigitosNiveles();

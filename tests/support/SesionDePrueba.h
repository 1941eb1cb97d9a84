#pragma once
// The program's session on a test database as the numbering and posting
// tests pin it: globals reset, a decimal comma and day/month/year dates, the
// clock stopped at 12/03/2024 18:05, the main connection on the database,
// user JUAN in business unit 1 and no voucher book chosen.
#include "numbering/ModNumeracion.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include <gtest/gtest.h>

// A failure to connect is fatal: call it under ASSERT_NO_FATAL_FAILURE.
inline void AbreSesionDePrueba(const BaseDePrueba& base) {
    ReiniciaGlobales();
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(18, 5)); });
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = base.Archivo();
    ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
    gUsuario = QStringLiteral("JUAN");
    gUNegocio = QStringLiteral("   1");
    TalonarioActual = 0;
}

inline void CierraSesionDePrueba() {
    ReiniciaGlobales();
    Reloj::Establece({});
    Regional::Restablece();
    TalonarioActual = 0;
}

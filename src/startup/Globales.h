#pragma once
// The program-wide values and the one instance of each utility object. Objects
// are created on first use and released together at shut-down; tests reset
// everything between cases.
#include "platform/db/KelvaraDatos.h"
#include <QString>

// Main connection and the statistics connection.
KelvaraDatos& gDatos();
KelvaraDatos& gDatosEstadisticas();
// Whether the object exists now (without creating it).
bool gDatosCreado();

// Current user, cash box, business unit and the additional parameter.
inline QString gUsuario;
inline QString gCaja;
inline QString gUNegocio;
inline QString gParametroAdicional;

// Releases the objects released at shut-down (gDatos among them).
void LiberaObjetosGlobales();
// Tests: every value back to its start and every object released.
void ReiniciaGlobales();

#pragma once
// The one lookup list of the process. It lives as long as the process does:
// the shut-down leaves it alone, and what one search sets on it (the code
// column, the return columns) stays until the next search sets it again.
#include "platform/ui/KelvaraConsulta.h"

KelvaraConsulta& gConsulta();

// What the start-up hands to the lookup list: the connection text and the
// definitions file. The list reads from the main connection.
void PreparaConsulta(const QString& cadenaConexion, const QString& archivoConsultas);

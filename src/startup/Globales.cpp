#include "Globales.h"
#include <memory>

namespace {
std::unique_ptr<KelvaraDatos> datos;
std::unique_ptr<KelvaraDatos> datosEstadisticas;
}

KelvaraDatos& gDatos() {
    if (!datos) datos = std::make_unique<KelvaraDatos>();
    return *datos;
}
KelvaraDatos& gDatosEstadisticas() {
    if (!datosEstadisticas) datosEstadisticas = std::make_unique<KelvaraDatos>();
    return *datosEstadisticas;
}
bool gDatosCreado() { return bool(datos); }

void LiberaObjetosGlobales() { datos.reset(); }

void ReiniciaGlobales() {
    datos.reset();
    datosEstadisticas.reset();
    gUsuario.clear();
    gCaja.clear();
    gUNegocio.clear();
    gParametroAdicional.clear();
}

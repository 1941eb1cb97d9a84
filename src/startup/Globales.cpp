/*
 * Holds one lazily created instance of each utility object, plus a registry of release functions
 * for objects owned by other libraries. Each accessor creates its object on first call, so after a
 * release the next call builds a fresh one. LiberaObjetosGlobales interleaves the local resets
 * with the registered releasers in a fixed order. ReiniciaGlobales also drops the statistics
 * connection and clears every global value.
 */
#include "Globales.h"
#include <QHash>
#include <memory>

namespace {
std::unique_ptr<KelvaraDatos> datos;
std::unique_ptr<KelvaraDatos> datosEstadisticas;
std::unique_ptr<KelvaraFunciones> funciones;
std::unique_ptr<KelvaraSistema> sistema;
std::unique_ptr<KelvaraIni> ini;

QHash<int, std::function<void()>>& liberadores() {
    // A function-local static is built on its first call, so a registration that arrives before
    // main still finds the table ready.
    static QHash<int, std::function<void()>> h;
    return h;
}

void Libera(ObjetoGlobal o) {
    auto it = liberadores().constFind(int(o));
    // A missing or empty releaser is skipped. A releaser stays registered after it runs, so a
    // second shut-down calls it again.
    if (it != liberadores().constEnd() && *it) (*it)();
}
}

KelvaraDatos& gDatos() {
    if (!datos) datos = std::make_unique<KelvaraDatos>();
    return *datos;
}
KelvaraDatos& gDatosEstadisticas() {
    if (!datosEstadisticas) datosEstadisticas = std::make_unique<KelvaraDatos>();
    return *datosEstadisticas;
}
// Lets code ask whether the main connection exists without creating one as a side effect.
bool gDatosCreado() { return bool(datos); }

KelvaraFunciones& gFunciones() {
    if (!funciones) funciones = std::make_unique<KelvaraFunciones>();
    return *funciones;
}
KelvaraSistema& gSistema() {
    if (!sistema) sistema = std::make_unique<KelvaraSistema>();
    return *sistema;
}
KelvaraIni& gIni() {
    if (!ini) ini = std::make_unique<KelvaraIni>();
    return *ini;
}

void RegistraLiberacion(ObjetoGlobal objeto, std::function<void()> libera) {
    // Registering the same object again replaces its earlier releaser.
    liberadores().insert(int(objeto), std::move(libera));
}

void LiberaObjetosGlobales() {
    ini.reset();
    funciones.reset();
    Libera(ObjetoGlobal::Cartel);
    Libera(ObjetoGlobal::Campos);
    datos.reset();
    sistema.reset();
    Libera(ObjetoGlobal::Listado);
    Libera(ObjetoGlobal::Impresor);
}

void ReiniciaGlobales() {
    LiberaObjetosGlobales();
    // The statistics connection is released only here, not in LiberaObjetosGlobales.
    datosEstadisticas.reset();

    gUsuario.clear();
    gCaja.clear();
    gUNegocio.clear();
    gParametroAdicional.clear();
    gMenu.clear();
    gSeccionIni.clear();
    gFlatToolbars = 0;
    gCFondo = 0;
    gCLetra = 0;
    gTimeOut = 0;
    gConexionReporte.clear();
    gArchivoAyuda.clear();

    gIdControlAcceso = 0;
    gSentenciasSql.clear();
    gCamposSql.clear();
    gTotalesControl.clear();

    gTablaConfiguracion.clear();
    gMostrarStockenConsultas = false;
    gTituloClientes.clear();
    gTituloProveedores.clear();
    gExigeClaveConsultaLikeArticulos = false;
    gCantidadDecimales.clear();
    gUsaStkStockUdKg = false;
    gUnidadMedidaM3.clear();
    gUnidadMedidaBL.clear();
    gUnidadMedidaKG.clear();
    gPeriodo = 0;
    gRazonSocialPorUneg = false;
    gMaderera = false;
    gMadTiras.clear();
    gUtilizarFechaDia = false;
    gAsignacionAutomaticaDeLoteING = false;
    gAsignacionAutomaticaDeLoteINGOP = false;
}

/*
 * Registers the start-up's hooks: preparaConsulta passes straight to PreparaConsulta, while
 * defineConsultas catches a Falla and records its description under DefineConsultas instead of
 * letting it end the start-up.
 */
#include "ProgramaBrisomar.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/ListaConsulta.h"
#include "platform/Falla.h"
#include "startup/Inicio.h"
#include "startup/ReportaError.h"

void EnlazaInicioPrograma() {
    EnlacesInicio enlaces;
    enlaces.preparaConsulta = [](const QString& cadena, const QString& archivo) { PreparaConsulta(cadena, archivo); };
    enlaces.defineConsultas = [](const QString& archivo) {
        try {
            DefineConsultas(archivo);
        } catch (const Falla& f) {
            AgregaLineaDnerr(QStringLiteral("DefineConsultas"), f.Descripcion, 0);
        }
    };
    EstableceEnlacesInicio(enlaces);
}

/*
 * Keeps the process's single lookup list in a function-local static, and at start-up fills in its
 * connection text, definitions file and data source.
 */
#include "ListaConsulta.h"
#include "startup/Globales.h"

KelvaraConsulta& gConsulta() {
    static KelvaraConsulta consulta;
    return consulta;
}

void PreparaConsulta(const QString& cadenaConexion, const QString& archivoConsultas) {
    KelvaraConsulta& c = gConsulta();
    c.CadenaConexion = cadenaConexion;
    c.ArchivoConsultas = archivoConsultas;
    c.Datos = &gDatos();
    c.Inicializada = true;
}

#pragma once
// Free-text searches over the master tables: the SQL of the search for the
// table asked for, shown in the lookup list, and the code the user chose.
//
// What the user typed only ever enters SQL inside a quoted pattern, with its
// apostrophes doubled; "%", "_" and "[" keep their pattern meaning. Table
// and column names come from fixed texts or from the definitions file.
#include "DefinicionesConsulta.h"
#include <QString>

// Columns of the table's lookup definition as an SQL select list, and its
// first column. "*" and an empty first column when the table has none. The
// stock view takes the article definition plus its stock columns.
void ObtieneCamposConsulta(const QString& tabla, QString& campos, QString& primerCampo, int modo = 4);

// The row limit of a search from the configured text: its leading number
// rounded (halves to even); 0 gives 1000.
int LimiteFilasConsulta(const QString& topConsArt);

// The caller's filter merged with the definition's: "fd and F".
QString FiltroConDefinicion(const QString& filtro, const QString& filtroDefinicion);

// One search, ready to build: the table asked for, the typed text (as typed:
// a text of blanks counts as typed), the filter after the merge and the
// settings read at its start.
struct PedidoBusqueda {
    QString tabla;
    QString texto;
    bool porCodigo = false;
    QString filtro;
    int limite = 1000;
    bool conImagen = false;       // ConsultaArticuloConImagen
    bool usaLike = false;         // UsaConsultaLIKE
    bool exigeClave = false;      // an empty article search is refused
};

// What the search does with it.
struct PlanBusqueda {
    enum class Fin {
        Elige,        // show the list and read the choice
        SoloMuestra,  // show the list, read no choice
        Termina,      // show nothing
    };
    Fin fin = Fin::Termina;
    QString mensaje;              // shown first when not empty
    int estiloMensaje = 0;
    bool fijaCodigo = false;      // the list's code column is set (to campoCodigo)
    QString campoCodigo;
    QString sql;
    bool conCamposRetorno = false;
    bool destinatarios = false;   // the choice is split into customer, code and branch
    DefinicionConsulta definicion;  // the record the columns came from (Tabla empty: none)
};

PlanBusqueda ArmaBusqueda(const PedidoBusqueda& pedido);

// What the search says when the table it reads lacks a column that its
// definition names: which definition, in which file, names which column.
QString DefinicionDanada(const DefinicionConsulta& definicion, const QString& tabla, const QString& columna);

// The search: builds it for the table, shows the lookup list and puts the
// chosen code, trimmed, into `resultado` (empty when nothing was chosen; left
// as it was when the list is not shown). Delivery recipients also give the
// chosen branch and customer. `modo` is not read.
void SubConsultaLike(const QString& tabla, const QString& texto, QString& resultado, int modo, bool porCodigo,
                     const QString& filtro, QString& sucursalElegida, QString& datoAuxiliar,
                     QString& clienteElegido);

// The form the windows use.
void SubConsultaLike(const QString& tabla, const QString& texto, QString& resultado, bool porCodigo = false,
                     const QString& filtro = {});

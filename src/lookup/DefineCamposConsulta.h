#pragma once
// The lookup dispatcher over the suite's code tables: which column of a
// table holds the code, which the description and which an extra value, and
// the lookup list over it.
#include <QString>

struct CamposConsulta {
    QString Tabla;        // may be replaced (the voucher-type tables are shown through their view)
    QString Descripcion;
    QString Codigo;
    QString Extra;
};

// The field names for `tabla` (letter case ignored). A name that no rule
// knows keeps the values given in `actuales`.
CamposConsulta MapeaCamposConsulta(const QString& tabla, const CamposConsulta& actuales = {});

// The list's SQL: "select " description "," code " from " table " " filter.
QString SqlCamposConsulta(const QString& tabla, const QString& campoDescripcion, const QString& campoCodigo,
                          const QString& filtro);

// Sets the three field names for the table and, when the definitions file is
// there (or `mostrar` is set), shows the lookup list over it; `campoCodigo`
// then holds the chosen code, empty when nothing was chosen. Errors of the
// lookup list reach the caller.
void DefineCamposConsulta(QString& tabla, QString& campoDescripcion, QString& campoCodigo, QString& campoExtra,
                          bool mostrar, const QString& filtro);

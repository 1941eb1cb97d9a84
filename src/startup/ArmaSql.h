#pragma once
// Builders of SQL text: the column/value list and the INSERT and UPDATE it
// becomes, a condition over a list of values, the Oracle form of a limited
// select, and the WHERE clause of a list of from/to ranges. Every value is
// written as a literal through the data object's formatter (apostrophes
// doubled), so that no value can end its literal.
#include "Globales.h"
#include <QString>
#include <QStringList>
#include <QVector>

// Adds one column to gCamposSql (a new list when `reinicia`). The value
// "NULL" (any case) is stored as Null; any other goes through the data
// object's FormatoValorSQL with `tipo` ("'" quoted text, "@" number, ""
// unchanged). The caller's value is not touched.
void AgregaCampoSql(const QString& campo, const QString& valor, const QString& tipo, bool reinicia);

// Appends "INSERT INTO t (c1,c2) VALUES (v1,v2)" or "UPDATE t SET c1 = v1,c2 = v2 <condition>"
// to `sentencias`, followed by one empty element. An UPDATE condition
// without "WHERE" gets " WHERE " in front (in the caller's variable).
// `campos` is emptied to one empty pair unless `conservaCampos`.
void ArmaSentenciaSql(QVector<CampoValor>& campos, QStringList& sentencias, const QString& tabla, bool esUpdate,
                      QString& condicion, bool conservaCampos);

// Appends "(c1,c2) VALUES (v1,v2)" to an INSERT head; `limpiar` leaves
// `campos` without any element.
void ArmaInsert(QString& sentencia, QVector<CampoValor>& campos, bool limpiar);

// campo op q v0 q [conector campo op q vi q]... [conector campo " is null "].
// Quoted values have their apostrophes doubled; with no quote a value that
// is not a plain number is written as a quoted text. "1=1" when there is no
// first value.
QString ArmaCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                           const QString& conector, const QString& comilla, bool incluyeNulos = false,
                           bool saltarVacios = false);

// On an Oracle connection: "select top n * ..." becomes "select * ... WHERE
// ROWNUM <= n" and "LEN" becomes "LENGTH"; on any other the text unchanged.
QString AdaptaSqlOracle(const QString& sql);

// One range of the filter builder. Tipo: 7 date; 2, 4, 5, 6, 20 numbers;
// 1000 an integer held as text; anything else text.
struct FiltroRango {
    QString Desde;
    QString Hasta;
    QString Campo;
    qint16 Tipo = 0;
    bool Activo = false;   // the caller's; the builder does not read it
    QString Extra;         // neither reads it
};
// " Where c1 AND c2 ..." of the ranges that have a bound; on the first bad
// range `mensajeRango` names it and `condicion` keeps the earlier ranges'
// conditions without " Where ".
void ArmaFiltroWhere(const QVector<FiltroRango>& filtros, QString& condicion, QString& mensajeRango,
                     bool recortaCampo, bool comillaDoble);

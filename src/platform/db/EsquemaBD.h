#pragma once
// Declared types of the columns of every table and view of a database, read
// once per connection. Names are matched without regard to case.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class EsquemaBD {
public:
    void AgregaColumna(const QString& tabla, const QString& columna, const QString& tipoDeclarado);
    bool ExisteTabla(const QString& tabla) const;
    // The declared type as written in the DDL ("VARCHAR(25)", "DATETIME", ...);
    // nothing when the table or the column is unknown.
    std::optional<QString> TipoColumna(const QString& tabla, const QString& columna) const;
    // Column names of a table in declaration order.
    QStringList Columnas(const QString& tabla) const;
    QStringList Tablas() const;

    // Classification of declared types, shared by the adapter and the recordsets.
    static bool EsTipoTexto(const QString& tipo);      // CHAR, TEXT, CLOB (and NUMERIC ... COLLATE is not text)
    static bool EsTipoFecha(const QString& tipo);      // contains DATE or TIME
    static bool EsTipoEntero(const QString& tipo);     // contains INT, or BIT
    static bool EsTipoBit(const QString& tipo);

private:
    struct Tabla {
        QString nombre;
        QStringList columnas;
        QHash<QString, QString> tipos;  // lower-case column -> declared type
    };
    QHash<QString, Tabla> tablas_;  // lower-case table -> table
};

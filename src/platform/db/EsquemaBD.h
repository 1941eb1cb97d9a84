#pragma once
// Declared types of the columns of every table and view of a database, read
// once per connection. Names are matched without regard to case.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class EsquemaBD {
public:
    // A column as the adapter sees it: its declared type and that type's
    // classification, worked out once when the column is added.
    struct Columna {
        QString tipo;  // as written in the DDL
        bool texto = false, fecha = false, entero = false, bit = false;
        bool decimal = false;  // MONEY, DECIMAL, NUMERIC(p,s), FLOAT, REAL: numbers that are not integers
        int ancho = 0;         // texts: the declared width (n of VARCHAR(n)); 0 when none
        char categoria = 'o';  // 't' text, 'f' date, 'e' integer, 'o' other
    };

    void AgregaColumna(const QString& tabla, const QString& columna, const QString& tipoDeclarado);
    bool ExisteTabla(const QString& tabla) const;
    // The declared type as written in the DDL ("VARCHAR(25)", "DATETIME", ...);
    // nothing when the table or the column is unknown.
    std::optional<QString> TipoColumna(const QString& tabla, const QString& columna) const;
    // Column names of a table in declaration order.
    QStringList Columnas(const QString& tabla) const;
    QStringList Tablas() const;

    struct Tabla {
        QString nombre;
        QStringList columnas;           // in declaration order
        QHash<QString, Columna> tipos;  // lower-case column -> column
    };

    // The same lookups for the adapter, which asks for every name of every
    // statement: no string is built for a name in ASCII.
    bool ExisteTabla(QStringView tabla) const;
    const Tabla* BuscaTabla(QStringView tabla) const;
    const Columna* BuscaColumna(QStringView tabla, QStringView columna) const;
    static const Columna* BuscaColumna(const Tabla& tabla, QStringView columna);
    QStringList Columnas(QStringView tabla) const;

    // Classification of declared types, shared by the adapter and the recordsets.
    static bool EsTipoTexto(const QString& tipo);      // CHAR, TEXT, CLOB (and NUMERIC ... COLLATE is not text)
    static bool EsTipoFecha(const QString& tipo);      // contains DATE or TIME
    static bool EsTipoEntero(const QString& tipo);     // contains INT, or BIT
    static bool EsTipoBit(const QString& tipo);
    // Numbers that are not integers. NUMERIC(n) without a scale is a code
    // column (digit codes stored as numbers, other codes as text): not one.
    static bool EsTipoDecimal(const QString& tipo);
    // The n of CHAR(n), VARCHAR(n), NCHAR(n), NVARCHAR(n); 0 otherwise.
    static int AnchoTexto(const QString& tipo);

private:
    QHash<QString, Tabla> tablas_;  // lower-case table -> table
};

#pragma once
// The table-list report: every row of a table, one line per row under a
// heading row of its column names, with the title, the date and page
// numbers, through the report printer (the same destinations: preview or
// PDF). Only the tables the program lists can be listed: a table name is
// never pasted into SQL from outside that list.
#include <QString>
#include <QStringList>

class KelvaraListado {
public:
    // Lists `tabla` (letter case ignored) under `titulo`. The connection text
    // is not needed (the data object's open connection is used). True when
    // the report was delivered; otherwise the user has been told why (title
    // "Aviso al operador").
    bool ListaTabla(const QString& tabla, const QString& conexion, const QString& titulo, const QString& = {});

    // The HTML body of the list. Database faults raise.
    static QString ArmaListado(const QString& tabla, const QString& titulo);
    // The tables that can be listed.
    static const QStringList& TablasListables();
};

// The process's table-list report, created on first use and released at
// shut-down with the other utility objects.
KelvaraListado& gListado();

#pragma once
// A fresh SQLite database built from the project's schema in a temporary
// folder, with or without the demo data, and a data object connected to it.
#include "QtGtest.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include <QTemporaryDir>
#include <memory>

class BaseDePrueba {
public:
    explicit BaseDePrueba(bool demo = false);
    QString Archivo() const { return archivo_; }
    QString Carpeta() const { return dir_.path(); }
    // A data object connected to the file (server "sqlite").
    KelvaraDatos& Datos() { return *datos_; }
    // A second, independent connection to the same file.
    std::unique_ptr<ConexionSQLite> OtraConexion() const;
    // Runs plain SQLite (fixtures), failing the test on error.
    void Sql(const QString& sqlite);

private:
    QTemporaryDir dir_;
    QString archivo_;
    std::unique_ptr<KelvaraDatos> datos_;
};

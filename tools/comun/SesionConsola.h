#pragma once
// The developer programs open the SQLite file named on their command line
// the same way.
#include "startup/Globales.h"
#include <QFileInfo>
#include <QString>
#include <cstdio>

// Connects the session to the SQLite file `archivo` (an absolute path). When
// the file is missing or does not open, says why on standard error after the
// program's name and returns false.
inline bool ConectaArchivo(const char* programa, const QString& archivo) {
    if (!QFileInfo::exists(archivo)) {
        std::fprintf(stderr, "%s: no existe %s\n", programa, archivo.toLocal8Bit().constData());
        return false;
    }
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = archivo;
    if (!gDatos().Conectar()) {
        std::fprintf(stderr, "%s: %s\n", programa, gDatos().UltimoErrorConexion().toLocal8Bit().constData());
        return false;
    }
    return true;
}

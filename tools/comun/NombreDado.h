#pragma once
// A file name from the command line, made absolute from the working folder
// and otherwise left as typed: the system resolves it. A "x/.." is not
// dropped as text (QFileInfo::absoluteFilePath does), which would name
// another file when x is a symbolic link.
#include <QDir>
#include <QString>

inline QString NombreDado(const QString& nombre) {
    return nombre.startsWith(QLatin1Char('/')) ? nombre : QDir::currentPath() + QLatin1Char('/') + nombre;
}

#pragma once
// A fault raised by a routine: number, description and source, as the error
// dialogs show them. Database faults carry the first native error number.
#include <QString>
#include <stdexcept>

class Falla : public std::runtime_error {
public:
    Falla(long numero, const QString& descripcion, const QString& fuente = {})
        : std::runtime_error(descripcion.toStdString()),
          Numero(numero), Descripcion(descripcion), Fuente(fuente) {}
    long Numero;
    QString Descripcion;
    QString Fuente;
};

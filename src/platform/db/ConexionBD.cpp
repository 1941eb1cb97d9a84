#include "ConexionBD.h"
#include "../Falla.h"

void ConexionBD::Execute(const QString& sql) {
    EjecutaLote(sql);
    if (errores_.Count() > 0) {
        const ErrorBD& e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description, e.Source);
    }
}

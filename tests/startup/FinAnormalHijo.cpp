// A program that ends badly on purpose, for FinAnormalTest: it installs the
// program's handlers for abnormal ends, as brisomar's main() does, then
// ends the way its argument names. The session's password is set, and
// each cause's text carries it, so that the log is seen to hide it.
#include "startup/FinAnormal.h"
#include "startup/Globales.h"
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {
const char* const kClave = "clave-del-hijo";

[[noreturn]] void Lanza() {
    throw std::runtime_error(std::string("la conexión con PWD=") + kClave + " se cayó");
}
}

int main(int argc, char* argv[]) {
    FinAnormal::Instala();
    gDatos().PasswordSesion = QString::fromLatin1(kClave);
    const char* modo = argc > 1 ? argv[1] : "";
    if (std::strcmp(modo, "qfatal") == 0) qFatal("fatal de prueba con %s", kClave);
    if (std::strcmp(modo, "excepcion") == 0) Lanza();
    if (std::strcmp(modo, "segv") == 0) {
        volatile int* volatile nulo = nullptr;
        *nulo = 1;
    }
    std::fprintf(stderr, "modo desconocido: %s\n", modo);
    return 2;
}

// A program that ends badly on purpose, for FinAnormalTest: it installs the
// program's handlers for abnormal ends, as brisomar's main() does, then
// ends the way its argument names. The session's password is set, and
// each cause's text carries it, so that the log is seen to hide it.
#include "startup/FinAnormal.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"
#include <QApplication>
#include <QFile>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
const char* const kClave = "clave-del-hijo";

[[noreturn]] void Lanza() {
    throw std::runtime_error(std::string("la conexión con PWD=") + kClave + " se cayó");
}

// Several threads fault at the same moment, by two signals: an illegal
// instruction and an abort.
std::atomic<int> gListos{0};
constexpr int kHilos = 4;

[[gnu::noinline]] void FallaEnHilo(int numero) {
    gListos.fetch_add(1);
    while (gListos.load() < kHilos) {
    }
    if (numero % 2) std::abort();
    __builtin_trap();
}

QByteArray EnTemp(const char* nombre) {
    return QFile::encodeName(RutaDnerr()).replace("DNERR.LOG", nombre);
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
    if (std::strcmp(modo, "estandar") == 0) {
        // started with standard descriptors closed: files opened now, text
        // for the standard outputs, then an abort
        for (int i = 0; i < 3; ++i) ::open(EnTemp("otro.txt").constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        std::printf("texto de la salida estándar\n");
        std::fflush(stdout);
        std::fprintf(stderr, "texto del error estándar\n");
        qWarning("aviso de Qt");
        std::abort();
    }
    if (std::strcmp(modo, "hilos") == 0) {
        std::vector<std::thread> hilos;
        for (int i = 0; i < kHilos; ++i) hilos.emplace_back(FallaEnHilo, i);
        for (std::thread& h : hilos) h.join();
    }
    if (std::strcmp(modo, "renombrado") == 0) {
        // a clean-up of the temporary folder sets the log aside
        if (::rename(EnTemp("DNERR.LOG").constData(), EnTemp("DNERR.LOG.1").constData()) != 0) return 3;
        std::abort();
    }
    if (std::strcmp(modo, "enlazado") == 0) {
        // the log set aside and its name made a link to another file
        if (::rename(EnTemp("DNERR.LOG").constData(), EnTemp("DNERR.LOG.1").constData()) != 0) return 3;
        ::close(::open(EnTemp("ajeno.txt").constData(), O_WRONLY | O_CREAT, 0600));
        if (::symlink(EnTemp("ajeno.txt").constData(), EnTemp("DNERR.LOG").constData()) != 0) return 3;
        std::abort();
    }
    if (std::strcmp(modo, "ventana") == 0) {
        // the application object built as brisomar builds it, on the
        // platform and display the environment names
        {
            FinAnormal::SalidaAnteFatal sinPantalla(3, QStringLiteral("fin-anormal-hijo: no hay pantalla"));
            qWarning("aviso mientras se abre la pantalla");
            QApplication app(argc, argv);
        }
        std::fprintf(stderr, "la ventana se abrió\n");
        return 0;
    }
    std::fprintf(stderr, "modo desconocido: %s\n", modo);
    return 2;
}

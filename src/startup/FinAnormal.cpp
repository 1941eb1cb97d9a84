#include "FinAnormal.h"
#include "Globales.h"
#include "ReportaError.h"
#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

// Everything the signal handler reads is prepared here at installation:
// inside the handler only async-signal-safe calls run (open, fstat, write,
// close, clock_gettime, nanosleep, backtrace once its library is loaded,
// backtrace_symbols_fd, sigaction, raise, lock-free atomics), on memory that
// already exists.
int gFdLog = -1;               // the log as opened at installation, 3 or above
char gRutaLog[PATH_MAX] = {};  // its absolute path, encoded; empty when too long
long gDesfase = 0;  // seconds east of UTC at installation (a change of summer time later is not followed)

struct Senal {
    int numero;
    const char* nombre;
    // the line after its date and time: in the log's code page, and in the
    // terminal's for standard error
    std::array<char, 256> log{}, terminal{};
    size_t largoLog = 0, largoTerminal = 0;
};
std::array<Senal, 5> gSenales{{{SIGABRT, "SIGABRT"}, {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},
                               {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}}};
// The signal whose record is being written (0 while none is), and whether
// that record is whole.
std::atomic<int> gSenalEnCurso{0};
std::atomic<bool> gRegistroEntero{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler relies on lock-free atomics");
// How long a thread that faults while another writes its record waits for
// it: 500 steps of 10 ms. Bounded, so that a record stuck on a standard
// error nobody reads does not keep the process from ending.
constexpr int kEsperas = 500;

// The alternate stack: a stack overflow still finds room to report.
alignas(16) char gPilaAlterna[64 * 1024];

QtMessageHandler gPrevioQt = nullptr;

std::atomic<bool> gSalidaActiva{false};
int gSalidaEstado = 0;
QString gSalidaAviso;

// A message of Qt held back while a SalidaAnteFatal lives, with a copy of
// where it came from.
struct Retenido {
    QtMsgType tipo;
    QString mensaje;
    QByteArray archivo, funcion, categoria;
    int linea;
};
std::mutex gRetenidosMutex;
std::vector<Retenido> gRetenidos;

void EscribeTodo(int fd, const char* datos, size_t largo) {
    while (fd >= 0 && largo > 0) {
        const ssize_t n = ::write(fd, datos, largo);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        datos += n;
        largo -= size_t(n);
    }
}

// Two digits, or four, into `p`.
char* Digitos(char* p, long valor, int cifras) {
    for (int i = cifras - 1; i >= 0; --i) {
        p[i] = char('0' + valor % 10);
        valor /= 10;
    }
    return p + cifras;
}

// "mm-dd-yyyy hh:mm:ss" of the local time, from clock_gettime and the offset
// taken at installation: localtime is not safe inside a signal handler.
size_t FechaHora(char* p) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const long long s = ts.tv_sec + gDesfase;
    long long dias = s / 86400;
    long long resto = s % 86400;
    if (resto < 0) {
        resto += 86400;
        --dias;
    }
    // days since 1970-01-01 to a civil date (Howard Hinnant's algorithm)
    const long long z = dias + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long dia = long(doy - (153 * mp + 2) / 5 + 1);
    const long mes = long(mp < 10 ? mp + 3 : mp - 9);
    const long anio = long(yoe + era * 400 + (mes <= 2 ? 1 : 0));
    char* q = p;
    q = Digitos(q, mes, 2);
    *q++ = '-';
    q = Digitos(q, dia, 2);
    *q++ = '-';
    q = Digitos(q, anio, 4);
    *q++ = ' ';
    q = Digitos(q, long(resto / 3600), 2);
    *q++ = ':';
    q = Digitos(q, long(resto / 60 % 60), 2);
    *q++ = ':';
    q = Digitos(q, long(resto % 60), 2);
    return size_t(q - p);
}

// The log for one record: its name opened again, so that a log renamed or
// deleted since the start (a clean-up of the temporary folder) gets a new
// file of its name, with the checks of every open of the log; the
// descriptor held since the start only when that fails.
class LogDelRegistro {
public:
    LogDelRegistro() : fd_(gRutaLog[0] ? AbreDnerrEn(gRutaLog) : -1), propio_(fd_ >= 0) {
        if (!propio_) fd_ = gFdLog;
    }
    ~LogDelRegistro() {
        if (propio_) ::close(fd_);
    }
    LogDelRegistro(const LogDelRegistro&) = delete;
    LogDelRegistro& operator=(const LogDelRegistro&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
    bool propio_;
};

// The signal's record: its line and the stack, whole into the log first,
// then the same on standard error.
void RegistraSenal(const Senal& s) {
    char fecha[32];
    const size_t n = FechaHora(fecha);
    void* marcos[64];
    const int cuantos = ::backtrace(marcos, 64);
    {
        const LogDelRegistro log;
        EscribeTodo(log.fd(), fecha, n);
        EscribeTodo(log.fd(), s.log.data(), s.largoLog);
        if (log.fd() >= 0) ::backtrace_symbols_fd(marcos, cuantos, log.fd());
    }
    EscribeTodo(STDERR_FILENO, fecha, n);
    EscribeTodo(STDERR_FILENO, s.terminal.data(), s.largoTerminal);
    ::backtrace_symbols_fd(marcos, cuantos, STDERR_FILENO);
}

void AlSenal(int numero, siginfo_t*, void*) {
    // One record: the first signal's. A thread that faults while it is
    // being written (several threads can fault at once) waits until it is
    // whole, then ends the process as the first signal does; ending it at
    // once would cut that record short.
    int primera = 0;
    if (gSenalEnCurso.compare_exchange_strong(primera, numero)) {
        for (const Senal& s : gSenales)
            if (s.numero == numero) RegistraSenal(s);
        gRegistroEntero.store(true);
        primera = numero;
    } else {
        const timespec paso{0, 10 * 1000 * 1000};
        for (int i = 0; i < kEsperas && !gRegistroEntero.load(); ++i) ::nanosleep(&paso, nullptr);
    }
    // End as the first signal would: its default action, raised again
    // (delivered when this handler returns, the signals being blocked while
    // it runs).
    struct sigaction defecto {};
    defecto.sa_handler = SIG_DFL;
    sigemptyset(&defecto.sa_mask);
    ::sigaction(primera, &defecto, nullptr);
    ::raise(primera);
}

// One line of the log's form into the log, as a signal's record goes
// there; with `terminal`, the same line to standard error. A text of
// several lines becomes one: the log has a line per report.
void Anota(const QString& rutina, QString mensaje, bool terminal) {
    static const QRegularExpression saltos(QStringLiteral("[\\r\\n]+"));
    mensaje.replace(saltos, QStringLiteral(" "));
    const QByteArray linea = LineaDnerr(rutina, mensaje, 0);
    if (terminal) {
        const QByteArray t = QString::fromLatin1(linea).toLocal8Bit();
        EscribeTodo(STDERR_FILENO, t.constData(), size_t(t.size()));
    }
    const LogDelRegistro log;
    EscribeTodo(log.fd(), linea.constData(), size_t(linea.size()));
}

// The session's password never reaches the log or the screen.
QString Oculta(QString texto) {
    if (!gDatosCreado()) return texto;
    for (KelvaraDatos* d : {&gDatos(), &gDatosEstadisticas()})
        if (!d->PasswordSesion.isEmpty()) texto.replace(d->PasswordSesion, QStringLiteral("****"));
    return texto;
}

// A message as the handler before this one gets it: standard error, unless
// someone installed another.
void PasaAlPrevio(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (gPrevioQt) {
        gPrevioQt(tipo, contexto, texto);
    } else {
        const QByteArray t = qFormatLogMessage(tipo, contexto, texto).toLocal8Bit() + '\n';
        EscribeTodo(STDERR_FILENO, t.constData(), size_t(t.size()));
    }
}

QString RutinaDe(QtMsgType tipo) {
    switch (tipo) {
    case QtDebugMsg: return QStringLiteral("qDebug");
    case QtInfoMsg: return QStringLiteral("qInfo");
    case QtWarningMsg: return QStringLiteral("qWarning");
    case QtCriticalMsg: return QStringLiteral("qCritical");
    case QtFatalMsg: break;
    }
    return QStringLiteral("qFatal");
}

const char* ONulo(const QByteArray& texto) {
    return texto.isNull() ? nullptr : texto.constData();
}

void AlMensajeQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& recibido) {
    if (gSalidaActiva.load()) {
        // The step's messages wait: if it ends by its fatal, they are for
        // the administrator's log, and standard error shows the sentence
        // alone; if not, they go on as they would have.
        if (tipo != QtFatalMsg) {
            const std::lock_guard<std::mutex> cerrojo(gRetenidosMutex);
            gRetenidos.push_back({tipo, recibido, QByteArray(contexto.file), QByteArray(contexto.function),
                                  QByteArray(contexto.category), contexto.line});
            return;
        }
        std::vector<Retenido> retenidos;
        {
            const std::lock_guard<std::mutex> cerrojo(gRetenidosMutex);
            retenidos.swap(gRetenidos);
        }
        for (const Retenido& r : retenidos) {
            const QMessageLogContext suyo(ONulo(r.archivo), r.linea, ONulo(r.funcion), ONulo(r.categoria));
            Anota(RutinaDe(r.tipo), Oculta(qFormatLogMessage(r.tipo, suyo, r.mensaje)), false);
        }
        Anota(RutinaDe(tipo), Oculta(qFormatLogMessage(tipo, contexto, recibido)), false);
        const QByteArray aviso = gSalidaAviso.toLocal8Bit() + '\n';
        EscribeTodo(STDERR_FILENO, aviso.constData(), size_t(aviso.size()));
        Anota(QStringLiteral("main"), gSalidaAviso, false);
        std::fflush(nullptr);
        // Nothing of the process is worth tearing down half built: no
        // destructor, no atexit handler.
        ::_exit(gSalidaEstado);
    }
    // a fatal text goes on as the log has it, without the password
    const QString texto = tipo == QtFatalMsg ? Oculta(recibido) : recibido;
    if (tipo == QtFatalMsg) Anota(QStringLiteral("qFatal"), texto, true);
    PasaAlPrevio(tipo, contexto, texto);
}

[[noreturn]] void AlTerminar() {
    QString texto = QStringLiteral("Excepción no capturada");
    if (std::exception_ptr e = std::current_exception()) {
        const std::type_info* tipo = abi::__cxa_current_exception_type();
        QString nombre = QStringLiteral("?");
        if (tipo) {
            int estado = 0;
            char* legible = abi::__cxa_demangle(tipo->name(), nullptr, nullptr, &estado);
            nombre = QString::fromLocal8Bit(estado == 0 && legible ? legible : tipo->name());
            std::free(legible);
        }
        texto += QStringLiteral(" (") + nombre + QLatin1Char(')');
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            texto += QStringLiteral(": ") + QString::fromUtf8(x.what());
        } catch (...) {
        }
    } else {
        texto = QStringLiteral("std::terminate sin excepción en curso");
    }
    // The runtime's own handler would say the same on standard error, the
    // password included: the line above stands in for it.
    Anota(QStringLiteral("terminate"), Oculta(texto), true);
    std::abort();
}

}  // namespace

namespace FinAnormal {

void AseguraDescriptoresEstandar() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // the lowest free number: this one, the lower ones being open
        const int nulo = ::open("/dev/null", O_RDWR);
        if (nulo < 0) return;
        if (nulo != fd) {
            ::dup2(nulo, fd);
            ::close(nulo);
        }
    }
}

void Instala() {
    AseguraDescriptoresEstandar();
    if (gFdLog < 0) {
        try {
            const QByteArray ruta = QFile::encodeName(QFileInfo(RutaDnerr()).absoluteFilePath());
            if (size_t(ruta.size()) < sizeof gRutaLog) std::memcpy(gRutaLog, ruta.constData(), size_t(ruta.size()) + 1);
            gFdLog = AbreDnerrEn(ruta.constData());
        } catch (...) {
            gFdLog = -1;
        }
        // Never a standard descriptor's number: what is written to standard
        // output or error must not reach the log.
        if (gFdLog >= 0 && gFdLog <= STDERR_FILENO) {
            const int alto = ::fcntl(gFdLog, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ::close(gFdLog);
            gFdLog = alto;
        }
    }
    {
        const time_t ahora = ::time(nullptr);
        tm local{};
        if (::localtime_r(&ahora, &local)) gDesfase = local.tm_gmtoff;
    }
    // The first backtrace loads the unwinder (libgcc): the one in the
    // handler must not have to load a library.
    void* marco[1];
    ::backtrace(marco, 1);

    gPrevioQt = qInstallMessageHandler(AlMensajeQt);
    std::set_terminate(AlTerminar);

    // An alternate stack of its own unless one is in place (a sanitizer's).
    stack_t actual{};
    if (::sigaltstack(nullptr, &actual) == 0 && (actual.ss_flags & SS_DISABLE)) {
        stack_t pila{};
        pila.ss_sp = gPilaAlterna;
        pila.ss_size = sizeof gPilaAlterna;
        ::sigaltstack(&pila, nullptr);
    }
    struct sigaction accion {};
    accion.sa_sigaction = AlSenal;
    accion.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&accion.sa_mask);
    for (const Senal& s : gSenales) sigaddset(&accion.sa_mask, s.numero);
    for (Senal& s : gSenales) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reports these itself, with the faulting access.
        if (s.numero == SIGSEGV || s.numero == SIGBUS || s.numero == SIGFPE) continue;
#endif
        const QString mensaje = QStringLiteral("El programa terminó por la señal %1 (%2). Pila:")
                                    .arg(s.numero)
                                    .arg(QLatin1String(s.nombre));
        // the line as the log writes it, less its date and time
        QByteArray linea = LineaDnerr(QLatin1String(s.nombre), mensaje, 0);
        linea = linea.mid(linea.indexOf(" Rutina: "));
        const QByteArray terminal = QString::fromLatin1(linea).toLocal8Bit();
        s.largoLog = std::min(size_t(linea.size()), s.log.size());
        std::memcpy(s.log.data(), linea.constData(), s.largoLog);
        s.largoTerminal = std::min(size_t(terminal.size()), s.terminal.size());
        std::memcpy(s.terminal.data(), terminal.constData(), s.largoTerminal);
        ::sigaction(s.numero, &accion, nullptr);
    }
}

SalidaAnteFatal::SalidaAnteFatal(int estado, const QString& aviso) {
    gSalidaEstado = estado;
    gSalidaAviso = aviso;
    gSalidaActiva.store(true);
}

SalidaAnteFatal::~SalidaAnteFatal() {
    gSalidaActiva.store(false);
    std::vector<Retenido> retenidos;
    {
        const std::lock_guard<std::mutex> cerrojo(gRetenidosMutex);
        retenidos.swap(gRetenidos);
    }
    for (const Retenido& r : retenidos)
        PasaAlPrevio(r.tipo, QMessageLogContext(ONulo(r.archivo), r.linea, ONulo(r.funcion), ONulo(r.categoria)),
                     r.mensaje);
}

}  // namespace FinAnormal

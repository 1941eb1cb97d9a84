// An abnormal end leaves its cause in DNERR.LOG and on standard error: a
// child program (FinAnormalHijo) installs the program's handlers and ends
// by a qFatal, an uncaught exception or a SIGSEGV.
#include "support/QtGtest.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

extern char** environ;

namespace {

struct Fin {
    int estado = 0;    // waitpid's status
    QString log;       // DNERR.LOG, read in its 8-bit code page
    QString terminal;  // standard error
    QMap<QString, QString> archivos;  // every file of the TEMP folder, by name
};

// How the child is started, beyond its mode.
struct Arranque {
    std::vector<int> cerrados;              // descriptors the child starts without
    std::vector<QByteArray> entorno;        // NAME=value that replace the environment's
};

// Runs the child with TEMP in a folder of its own and no core file.
Fin Corre(const char* modo, const Arranque& arranque = {}) {
    QTemporaryDir dir;
    Fin fin;
    if (!dir.isValid()) return fin;
    const QByteArray temp = "TEMP=" + QFile::encodeName(dir.path());
    const QByteArray salida = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("stderr.txt")));
    std::vector<QByteArray> propias = arranque.entorno;
    propias.push_back(temp);
    std::vector<char*> entorno;
    for (char** e = environ; *e; ++e) {
        bool reemplazada = false;
        for (const QByteArray& p : propias)
            reemplazada = reemplazada || std::strncmp(*e, p.constData(), size_t(p.indexOf('=') + 1)) == 0;
        if (!reemplazada) entorno.push_back(*e);
    }
    for (QByteArray& p : propias) entorno.push_back(p.data());
    entorno.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(salida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(120);
        ::close(fd);
        for (int cerrado : arranque.cerrados) ::close(cerrado);
        rlimit sinCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &sinCore);
        ::execle(KV_FIN_ANORMAL_HIJO, "fin-anormal-hijo", modo, static_cast<char*>(nullptr), entorno.data());
        ::_exit(121);
    }
    ::waitpid(pid, &fin.estado, 0);
    for (const QFileInfo& i : QDir(dir.path()).entryInfoList(QDir::Files | QDir::System)) {
        QFile f(i.filePath());
        if (i.isFile() && f.open(QIODevice::ReadOnly)) fin.archivos[i.fileName()] = QString::fromLatin1(f.readAll());
    }
    fin.log = fin.archivos.value(QStringLiteral("DNERR.LOG"));
    QFile terminal(QString::fromLocal8Bit(salida));
    if (terminal.open(QIODevice::ReadOnly)) fin.terminal = QString::fromUtf8(terminal.readAll());
    return fin;
}

struct Caso {
    const char* modo;
    int senal;                     // the signal the child ends by
    std::vector<QString> lineas;   // what the log and standard error say, in order
};

const std::vector<Caso> kCasos = {
    {"qfatal", SIGABRT,
     {QStringLiteral(" Rutina: - qFatal Mensaje fatal de prueba con **** Respondió : \r\n"),
      QStringLiteral(" Rutina: - SIGABRT Mensaje El programa terminó por la señal 6 (SIGABRT). Pila: Respondió : \r\n")}},
    {"excepcion", SIGABRT,
     {QStringLiteral(" Rutina: - terminate Mensaje Excepción no capturada (std::runtime_error): la conexión con "
                     "PWD=**** se cayó Respondió : \r\n"),
      QStringLiteral(" Rutina: - SIGABRT Mensaje El programa terminó por la señal 6 (SIGABRT). Pila: Respondió : \r\n")}},
    {"segv", SIGSEGV,
     {QStringLiteral(" Rutina: - SIGSEGV Mensaje El programa terminó por la señal 11 (SIGSEGV). Pila: Respondió : \r\n")}},
};

class FinAnormalTest : public ::testing::TestWithParam<Caso> {};

TEST_P(FinAnormalTest, DejaSuCausaEnElLogYTerminaComoTerminaba) {
    const Caso& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (c.senal == SIGSEGV) GTEST_SKIP() << "AddressSanitizer keeps SIGSEGV and reports it itself";
#endif
    const Fin fin = Corre(c.modo);
    ASSERT_TRUE(WIFSIGNALED(fin.estado)) << "status " << fin.estado << "\n" << fin.terminal.toStdString();
    EXPECT_EQ(WTERMSIG(fin.estado), c.senal);

    for (const QString* texto : {&fin.log, &fin.terminal}) {
        qsizetype desde = 0;
        for (const QString& linea : c.lineas) {
            const qsizetype en = texto->indexOf(linea, desde);
            ASSERT_GE(en, 0) << linea.toStdString() << "\nnot after " << desde << " in:\n" << texto->toStdString();
            // each line begins with the local date and time, as the log's lines do
            const QString fecha = texto->mid(en - 19, 19);
            const QDateTime cuando = QDateTime::fromString(fecha, QStringLiteral("MM-dd-yyyy HH:mm:ss"));
            EXPECT_TRUE(cuando.isValid()) << fecha.toStdString();
            EXPECT_LE(std::abs(cuando.secsTo(QDateTime::currentDateTime())), 120) << fecha.toStdString();
            desde = en + linea.size();
        }
        // after the signal's line, the stack: frames of this child among them
        EXPECT_TRUE(texto->mid(desde).contains(QStringLiteral("fin-anormal-hijo("))) << texto->toStdString();
        EXPECT_FALSE(texto->contains(QStringLiteral("clave-del-hijo"))) << texto->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Causas, FinAnormalTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.modo); });

// The line a signal leaves, after its date and time.
QString LineaSenal(int numero, const char* nombre) {
    return QStringLiteral(" Rutina: - %2 Mensaje El programa terminó por la señal %1 (%2). Pila: Respondió : \r\n")
        .arg(numero)
        .arg(QLatin1String(nombre));
}

// Started with standard descriptors closed (as by a launcher's "2>&-"), the
// program writes into its log only the record, once: what it writes to
// standard output or error, Qt's warnings among it, goes nowhere, and no
// file it opens later receives it either.
TEST(FinAnormalTest, SinDescriptoresEstandarElLogRecibeSoloElRegistro) {
    for (const std::vector<int>& cerrados : std::vector<std::vector<int>>{{2}, {1, 2}, {0, 1, 2}}) {
        QString nombres;
        for (int c : cerrados) nombres += QString::number(c) + QLatin1Char(' ');
        SCOPED_TRACE("closed: " + nombres.toStdString());
        const Fin fin = Corre("estandar", {cerrados, {}});
        ASSERT_TRUE(WIFSIGNALED(fin.estado)) << "status " << fin.estado << "\n" << fin.log.toStdString();
        EXPECT_EQ(WTERMSIG(fin.estado), SIGABRT);
        const QString linea = LineaSenal(SIGABRT, "SIGABRT");
        EXPECT_EQ(fin.log.count(linea), 1) << fin.log.toStdString();
        EXPECT_TRUE(fin.log.mid(fin.log.indexOf(linea)).contains(QStringLiteral("fin-anormal-hijo("))) << fin.log.toStdString();
        for (auto a = fin.archivos.cbegin(); a != fin.archivos.cend(); ++a)
            for (const QString& texto : {QStringLiteral("texto de la salida"), QStringLiteral("texto del error"),
                                         QStringLiteral("aviso de Qt")})
                EXPECT_FALSE(a.value().contains(texto)) << a.key().toStdString() << ":\n" << a.value().toStdString();
    }
}

// Several threads faulting at once, by SIGILL and SIGABRT: the first one's
// record is written whole, its stack to the last frame, once, and the
// process ends by that first signal.
TEST(FinAnormalTest, VariosHilosQueFallanALaVezDejanElPrimerRegistroEntero) {
    for (int vez = 0; vez < 5; ++vez) {
        SCOPED_TRACE("run " + std::to_string(vez));
        const Fin fin = Corre("hilos");
        ASSERT_TRUE(WIFSIGNALED(fin.estado)) << "status " << fin.estado << "\n" << fin.log.toStdString();
        const int senal = WTERMSIG(fin.estado);
        ASSERT_TRUE(senal == SIGILL || senal == SIGABRT) << senal;
        const QString linea = senal == SIGILL ? LineaSenal(SIGILL, "SIGILL") : LineaSenal(SIGABRT, "SIGABRT");
        for (const QString* texto : {&fin.log, &fin.terminal}) {
            EXPECT_EQ(texto->count(QStringLiteral("El programa terminó por la señal")), 1) << texto->toStdString();
            ASSERT_EQ(texto->count(linea), 1) << texto->toStdString();
            // the stack: the thread's frames down to where the C library
            // started the thread (through the C++ library's std::thread),
            // every line whole
            const QStringList marcos = texto->mid(texto->indexOf(linea) + linea.size()).split(QLatin1Char('\n'));
            ASSERT_GE(marcos.size(), 2) << texto->toStdString();
            EXPECT_TRUE(marcos.last().isEmpty()) << texto->toStdString();
            EXPECT_TRUE(marcos.filter(QStringLiteral("libstdc++")).size() >= 1) << texto->toStdString();
            EXPECT_TRUE(marcos[marcos.size() - 2].contains(QStringLiteral("/libc.so"))) << texto->toStdString();
            for (int i = 0; i + 1 < marcos.size(); ++i)
                EXPECT_TRUE(marcos[i].endsWith(QLatin1Char(']'))) << marcos[i].toStdString();
        }
    }
}

// The log renamed or deleted while the program runs (a clean-up of the
// temporary folder): the record goes into a new file of the log's name. A
// name that has become a symbolic link is not followed: the record goes
// where the log was opened at start.
TEST(FinAnormalTest, UnLogApartadoRecibeElRegistroEnUnoNuevoDeSuNombre) {
    const QString linea = LineaSenal(SIGABRT, "SIGABRT");
    {
        const Fin fin = Corre("renombrado");
        ASSERT_TRUE(WIFSIGNALED(fin.estado)) << "status " << fin.estado << "\n" << fin.terminal.toStdString();
        EXPECT_EQ(WTERMSIG(fin.estado), SIGABRT);
        EXPECT_EQ(fin.log.count(linea), 1) << fin.log.toStdString();
        EXPECT_TRUE(fin.log.mid(fin.log.indexOf(linea)).contains(QStringLiteral("fin-anormal-hijo("))) << fin.log.toStdString();
        EXPECT_FALSE(fin.archivos.value(QStringLiteral("DNERR.LOG.1")).contains(QStringLiteral("SIGABRT")));
    }
    {
        const Fin fin = Corre("enlazado");
        ASSERT_TRUE(WIFSIGNALED(fin.estado)) << "status " << fin.estado << "\n" << fin.terminal.toStdString();
        EXPECT_EQ(WTERMSIG(fin.estado), SIGABRT);
        EXPECT_TRUE(fin.archivos.contains(QStringLiteral("ajeno.txt")));
        EXPECT_EQ(fin.archivos.value(QStringLiteral("ajeno.txt")), QString());
        const QString apartado = fin.archivos.value(QStringLiteral("DNERR.LOG.1"));
        EXPECT_EQ(apartado.count(linea), 1) << apartado.toStdString();
    }
}

// A display that cannot be reached, with a fatal message of Qt turned into
// an exit: standard error holds the program's sentence alone, and every
// message of Qt on the way, the warnings before the fatal one included, is
// in the log. When the display opens, those messages reach standard error
// as before and the log gets nothing.
TEST(FinAnormalTest, SinPantallaLaTerminalSoloMuestraLaFrase) {
    int n = 90;
    while (n < 400 && (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                       QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))))
        ++n;
    {
        const Fin fin = Corre("ventana", {{}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + QByteArray::number(n), "WAYLAND_DISPLAY="}});
        ASSERT_TRUE(WIFEXITED(fin.estado)) << "status " << fin.estado << "\n" << fin.terminal.toStdString();
        EXPECT_EQ(WEXITSTATUS(fin.estado), 3);
        EXPECT_EQ(fin.terminal, QStringLiteral("fin-anormal-hijo: no hay pantalla\n"));
        for (const QString& linea :
             {QStringLiteral(" Rutina: - qWarning Mensaje aviso mientras se abre la pantalla Respondió : \r\n"),
              QStringLiteral(" Rutina: - qWarning Mensaje qt.qpa.xcb: could not connect to display :%1").arg(n),
              QStringLiteral(" Rutina: - qFatal Mensaje This application failed to start"),
              QStringLiteral(" Rutina: - main Mensaje fin-anormal-hijo: no hay pantalla Respondió : \r\n")})
            EXPECT_TRUE(fin.log.contains(linea)) << linea.toStdString() << "\nnot in:\n" << fin.log.toStdString();
    }
    {
        const Fin fin = Corre("ventana", {{}, {"QT_QPA_PLATFORM=offscreen"}});
        ASSERT_TRUE(WIFEXITED(fin.estado)) << "status " << fin.estado << "\n" << fin.terminal.toStdString();
        EXPECT_EQ(WEXITSTATUS(fin.estado), 0);
        EXPECT_TRUE(fin.terminal.startsWith(QStringLiteral("aviso mientras se abre la pantalla\n"))) << fin.terminal.toStdString();
        EXPECT_TRUE(fin.terminal.endsWith(QStringLiteral("la ventana se abrió\n"))) << fin.terminal.toStdString();
        EXPECT_EQ(fin.log, QString());
    }
}

}  // namespace

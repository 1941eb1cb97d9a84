// An abnormal end leaves its cause in DNERR.LOG and on standard error: a
// child program (FinAnormalHijo) installs the program's handlers and ends
// by a qFatal, an uncaught exception or a SIGSEGV.
#include <QDateTime>
#include <QDir>
#include <QFile>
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
};

// Runs the child with TEMP in a folder of its own and no core file.
Fin Corre(const char* modo) {
    QTemporaryDir dir;
    Fin fin;
    if (!dir.isValid()) return fin;
    const QByteArray temp = "TEMP=" + QFile::encodeName(dir.path());
    const QByteArray salida = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("stderr.txt")));
    std::vector<char*> entorno;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TEMP=", 5) != 0) entorno.push_back(*e);
    entorno.push_back(const_cast<char*>(temp.constData()));
    entorno.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(salida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(120);
        rlimit sinCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &sinCore);
        ::execle(KV_FIN_ANORMAL_HIJO, "fin-anormal-hijo", modo, static_cast<char*>(nullptr), entorno.data());
        ::_exit(121);
    }
    ::waitpid(pid, &fin.estado, 0);
    QFile log(QDir(dir.path()).filePath(QStringLiteral("DNERR.LOG")));
    if (log.open(QIODevice::ReadOnly)) fin.log = QString::fromLatin1(log.readAll());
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

}  // namespace

/*
 * Answers questions about the machine, user, folders, command line, money format and process
 * start. Each query first looks at the process-wide Valores held by fijos() and asks Qt, the
 * environment or the kernel only when that field is unset. Establece replaces the whole set, so
 * any field it leaves unset asks the system again; Restablece clears every field. Since the
 * objects hold no state of their own, all instances see the same fixed answers.
 */
#include "KelvaraSistema.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>

namespace {
// The function-local static is built on first use and shared by every KelvaraSistema object.
// Nothing locks it.
KelvaraSistema::Valores& fijos() {
    static KelvaraSistema::Valores v;
    return v;
}

QString RutaEjecutable() {
    // applicationFilePath needs an application object, hence the check.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    // Without an application object (tools, tests) the kernel still knows.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
}

void KelvaraSistema::Establece(const Valores& v) { fijos() = v; }
void KelvaraSistema::Restablece() { fijos() = Valores{}; }

QString KelvaraSistema::NombreMaquina() const {
    if (fijos().maquina) return *fijos().maquina;
    return QSysInfo::machineHostName();
}

QString KelvaraSistema::UsuarioWindows() const {
    if (fijos().usuario) return *fijos().usuario;
    // The first non-empty variable wins, in this order. If none is set, the result is empty.
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString u = qEnvironmentVariable(var);
        if (!u.isEmpty()) return u;
    }
    return {};
}

QString KelvaraSistema::CarpetaTemporal() const {
    if (fijos().temporal) return *fijos().temporal;
    return QDir::tempPath();
}

QString KelvaraSistema::CarpetaPrograma() const {
    if (fijos().programa) return *fijos().programa;
    return QFileInfo(RutaEjecutable()).absolutePath();
}

QString KelvaraSistema::NombreEjecutable() const {
    if (fijos().ejecutable) return *fijos().ejecutable;
    return QFileInfo(RutaEjecutable()).completeBaseName();
}

QString KelvaraSistema::LineaDeComandos() const {
    if (fijos().lineaDeComandos) return *fijos().lineaDeComandos;
    if (!QCoreApplication::instance()) return {};
    QStringList a = QCoreApplication::arguments();
    // The first argument is the program itself. The rest are joined without quoting, so an
    // argument that contains a blank cannot be told apart afterwards.
    if (!a.isEmpty()) a.removeFirst();
    return a.join(QLatin1Char(' '));
}

QChar KelvaraSistema::SeparadorMiles() const {
    if (fijos().separadorMiles) return *fijos().separadorMiles;
    const QString g = QLocale::system().groupSeparator();
    // Only the first character of the group separator is kept. A locale with no separator gives
    // ','.
    return g.isEmpty() ? QChar(',') : g.at(0);
}

int KelvaraSistema::DecimalesMoneda() const {
    if (fijos().decimalesMoneda) return *fijos().decimalesMoneda;
    // The locale's own money text of 0 shows how many decimals it carries.
    const QLocale l = QLocale::system();
    // If the locale writes 0 as "$0.00" with "." as its point, p is 2 and the two digits after it
    // give 2. A money text without the point gives 0. lastIndexOf finds the last point in the
    // text.
    const QString t = l.toCurrencyString(0.0);
    const QString sep = l.decimalPoint();
    const int p = sep.isEmpty() ? -1 : int(t.lastIndexOf(sep));
    if (p < 0) return 0;
    int n = 0;
    for (int i = p + int(sep.size()); i < t.size() && t.at(i).isDigit(); ++i) ++n;
    return n;
}

qint64 KelvaraSistema::IniciaProceso(const QString& programa, const QStringList& argumentos) const {
    // With a lanzador set, nothing is started: its result is returned as the pid.
    if (fijos().lanzador) return fijos().lanzador(programa, argumentos);
    qint64 pid = 0;
    // The new process starts in the program's own folder. A relative name resolves that folder
    // against the current directory.
    if (!QProcess::startDetached(programa, argumentos, QFileInfo(programa).absolutePath(), &pid)) return 0;
    return pid;
}

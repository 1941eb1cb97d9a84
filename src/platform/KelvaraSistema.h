#pragma once
// The system-information object: machine and user names, folders, the
// command line, the locale's money format and the start of other programs.
// Every answer can be fixed for the whole process (tests, and the places
// where a machine gives nothing useful), so that nothing depends on the
// computer a test runs on.
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class KelvaraSistema {
public:
    QString NombreMaquina() const;
    // The login name of the person at the machine.
    QString UsuarioWindows() const;
    QString CarpetaTemporal() const;
    // The folder of the running program, without a trailing separator.
    QString CarpetaPrograma() const;
    // The program's file name without folder and extension ("brisomar").
    QString NombreEjecutable() const;
    // The arguments the process was started with (without the program),
    // joined by one blank: the parameter string of the suite's launcher.
    QString LineaDeComandos() const;

    // Locale: thousands separator and the count of decimals of money.
    QChar SeparadorMiles() const;
    int DecimalesMoneda() const;

    // Starts `programa` with `argumentos` (no shell in between), without
    // waiting for it. Returns the process id, 0 when it could not start.
    qint64 IniciaProceso(const QString& programa, const QStringList& argumentos) const;

    // Fixed answers for the process; an unset field asks the system.
    struct Valores {
        std::optional<QString> maquina, usuario, temporal, programa, ejecutable, lineaDeComandos;
        std::optional<QChar> separadorMiles;
        std::optional<int> decimalesMoneda;
        // Replaces the start of processes (tests record what would start).
        std::function<qint64(const QString&, const QStringList&)> lanzador;
    };
    static void Establece(const Valores& v);
    static void Restablece();
};

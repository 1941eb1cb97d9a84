#pragma once
// Start-up and shut-down of the process: the parameter string, the main and
// statistics connections, the access log, and the launch of sibling
// programs of the suite.
#include <QString>
#include <functional>

// The ini file of the program (in the program folder).
inline const QString kArchivoIni = QStringLiteral("KV000RT.INI");

// Settings of section [Conexion] of KV000RT.INI, read at every start-up:
//   ControladorOdbc       ODBC driver name (FreeTDS)
//   PuertoOdbc            server port (empty: the driver's default)
//   BaseAdministracion    database of the @ADMIN_ tables (empty: the same)
//   Administradores       logins that see every user's rows, comma separated (ANA)
//   UsuarioEstadisticas   login of the statistics database, enciphered
//   PasswordEstadisticas  its password, enciphered
//   UsuarioPorDefecto     login of ini mode when the machine section has none, enciphered
//   PasswordPorDefecto    its password, enciphered
// Enciphered values are written with the program's Encripta; a value that is
// not such a text is taken as it stands.
inline const QString kSeccionConexion = QStringLiteral("Conexion");

// Where the start-up hands over to the objects of other libraries (lookup
// list, lookup definitions file). Unset hooks are skipped.
struct EnlacesInicio {
    // The lookup list: the connection text and the definitions file; it is
    // then ready for use.
    std::function<void(const QString& cadenaConexion, const QString& archivoConsultas)> preparaConsulta;
    // Writes the default lookup definitions into a missing file.
    std::function<void(const QString& archivoConsultas)> defineConsultas;
};
void EstableceEnlacesInicio(const EnlacesInicio& enlaces);

// The user's data folder of the program: "brisomar" in $XDG_DATA_HOME when
// that is an absolute path (a relative one is ignored, as the XDG rules
// say), else in ~/.local/share, the home being $HOME when it is an absolute
// path, else the one the system's user database gives the user. Empty, with
// the reason in *motivo, when there is no home to be had.
QString CarpetaDatosUsuario(QString* motivo = nullptr);
// The user's own lookup definitions file, "consultas.dnl" of that folder;
// empty (the reason in *motivo) when there is no such folder.
QString ArchivoConsultasUsuario(QString* motivo = nullptr);
// The lookup definitions file the program reads: "consultas.dnl" of the
// program folder when a file is installed there, else the user's own, which
// the start-up writes with the default definitions when it is missing (empty
// when the user has no data folder). The program folder is never written: a
// clerk may not be allowed to.
QString ArchivoConsultasVigente();

// How the process ends when the main connection fails (default: exit with
// the code). Tests replace it to watch the exit without leaving.
void EstableceFinProceso(std::function<void(int codigo)> fin);

// The start-up. `parametros` empty: the command line; `usarIni` lets an
// empty one be built from the ini file. `cadena` is the connection text
// (filled for an Oracle server when empty). A run while connected only
// refreshes the shared set-up, reloads the configuration and writes one
// more access-log row, unless `registraIngreso` is false.
void IniciaSistema(bool usarIni, const QString& parametros, QString& cadena, long modoConexion,
                   bool registraIngreso = true);
// The call of every window's load: no ini mode, the command line, no
// connection text, connect mode 3.
inline void IniciaSistema() {
    QString cadena;
    IniciaSistema(false, QString(), cadena, 3);
}
// The load of a window opened inside the running program (the voucher
// viewers): the shared set-up of an open connection, without an access-log
// row of its own, so that the program's exit time lands on the program's row.
inline void IniciaSistemaEnPrograma() {
    QString cadena;
    IniciaSistema(false, QString(), cadena, 3, false);
}
// Opens the statistics connection and sets gTimeOut (360 by default).
void ConectaEstadisticas();

// The access-log row of this run, and its exit time.
void RegistraIngreso(const QString& nombreFormulario = {});
void RegistraEgreso();
// Exit time, then release of the global objects.
void FinalizaSistema();

// Starts a sibling program of the program folder ("SHELL:NAME", "NAME" or
// "SHELL:/full/path", optionally followed by arguments of its own) with the
// connection's parameter string; `parametro` becomes its additional
// parameter (what stands after a first blank only, handed back). `pid`
// receives the process id; 0 shows "Opcion no Implementada!".
void MenuExes(const QString& programa, QString& parametro, qint32& pid);
// The file a program name stands for in a folder: as given, then ignoring
// letter case, then without the ".exe" ending (both ways). Empty when none
// exists.
QString BuscaPrograma(const QString& ruta);

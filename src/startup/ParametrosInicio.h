#pragma once
// The parameter string of the suite's launcher: "@Key=value;" items that
// name the database connection, the logged user and the cash box. This
// program reads it at start-up and writes one when it starts a sibling
// program. Pure text routines: nothing here touches a database.
#include <QString>

// The fixed five-character token that closes the strings this program
// builds; nothing reads it back.
inline const QString kMarcaParametros = QStringLiteral("KVRT@");

// The value of one key: the first occurrence of the whole key (any letter
// case; a key that only begins a longer one, as "@Usuario" does
// "@UsuarioLogeado", is not it),
// then the text up to the next ";", every "=" removed, blanks trimmed. A key
// missing gives `ausente`; a key with no ";" after it gives the empty text,
// except "@ParametroAdicional", which then takes the next 19 characters.
QString ValorParametro(const QString& texto, const QString& clave, const QString& ausente = {});

struct ParametrosInicio {
    QString adicional;       // @ParametroAdicional
    QString menu;            // @Menu
    QString servidor;        // @Server
    QString base;            // @DbName
    QString usuario;         // @Usuario (database login)
    QString password;        // @Password
    QString usuarioLogeado;  // @UsuarioLogeado
    QString caja;            // @Caja, "1" when absent
};
ParametrosInicio LeeParametrosInicio(const QString& texto);

// The server name the data object keeps: after the first "/", before the
// first ":" ("tcp/SRV01:1433" gives "SRV01").
QString ExtraeServidor(const QString& textoServidor);

// The connection text of an Oracle server ("#NAME" in the parameter string).
QString TextoConexionOracle(const QString& base, const QString& usuario, const QString& password);

// The parameter string built from the ini file's connection values.
QString ArmaParametrosIni(const QString& servidor, const QString& base, const QString& usuario,
                          const QString& password);

// What a sibling program receives.
struct DatosLanzamiento {
    QString servidor, base, usuario, password, adicional, usuarioLogeado, caja;
};
// " ; @server=...; @dbname=...; @usuario=...; @Password=...;
// @ParametroAdicional=...; <token> ; @UsuarioLogeado = ...; @Caja=...;"
// Values lose every ";", "=" and "@", so that none can end its item early
// or plant a key of its own; the additional parameter keeps one leading
// "@Name=" that the caller writes for the sibling.
QString ArmaParametrosLanzamiento(const DatosLanzamiento& d);
QString LimpiaValorLanzamiento(const QString& valor);

#pragma once
// The configuration readers: one key of the configuration table at a time
// (main or statistics database), the writer of a statistics key, the loader
// of the configuration cache and the operative date.
#include "platform/Valor.h"
#include <QDateTime>
#include <QString>

// VALOR of the key's row, untrimmed; one blank when the key has no row;
// the empty text when the main connection is closed or a read fails.
// `valorAux` receives the row's ValorAux.
QString Cfg(const QString& clave, QString* valorAux = nullptr);
// The same without asking first whether the main connection is open.
QString Cfg2(const QString& clave, QString* valorAux = nullptr);
// The same on the statistics connection.
QString CfgDN(const QString& clave, QString* valorAux = nullptr);
// Adds or changes one key of the statistics database's table.
void GrabaCfgDN(const QString& clave, const Valor& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortaValor);

// Reads the fixed list of keys and the user's business unit into the cache.
void CargaConfiguracion();

// The database server's current date and time to the second; when that
// cannot be read, the configured FECHAOPERHASTA (with UTILIZARFECHADIA) or
// the local clock.
QDateTime FechaOperativa();

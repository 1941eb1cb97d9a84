#pragma once
// The check of the parameter string before the start-up: the keys the
// connection needs, the additional parameter's mode, and, for the embedded
// database, that the file exists and holds this system's tables. Nothing
// here writes anything: a string that fails is refused before the start-up
// opens a connection or writes the access log.
#include <QString>

// The additional parameter's values the window knows (any case); empty and
// "0" mean none.
bool EsModoConocido(const QString& adicional);

// True when the start-up may go on; otherwise `mensaje` says why, in the
// words the operator reads. `carpetaPrograma` is where a relative database
// file name is taken from.
bool RevisaParametrosInicio(const QString& texto, const QString& carpetaPrograma, QString& mensaje);

// Whether an embedded database file is one of this system (opened read-only;
// the file is never changed). `motivo` says why not. A file that cannot be
// read for another reason than not being a database passes: the data
// object's connection then tells the reason.
bool EsBaseDelSistema(const QString& archivo, QString& motivo);

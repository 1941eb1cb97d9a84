#pragma once
// The module's error reporter with its log file, the SQL script runner and
// the error rows it leaves behind.
#include "platform/Falla.h"
#include <QString>
#include <QStringList>
#include <optional>

// Shows the error (Abort / Retry / Ignore with the stop icon unless
// `botones` says otherwise), appends one line to "DNERR.LOG" in the
// temporary folder and returns the answer. An error numbered 0 shows
// nothing, writes nothing and gives 0.
int ReportaError(const Falla& error, std::optional<int> botones = {}, const QString& rutina = {});

// The path of "DNERR.LOG": the TEMP folder, or the system's temporary folder.
QString RutaDnerr();
// Appends one line: date, time, routine, message and the answer in words.
// The file is opened for append only, never through a symbolic link. False
// when the line could not be written.
bool AgregaLineaDnerr(const QString& rutina, const QString& mensaje, int respuesta);
// The log opened for appending with the same checks: a descriptor, or -1.
int AbreDnerr();
// The same open of a path already in the file system's encoding, with
// nothing but open, fstat and close: safe inside a signal handler.
int AbreDnerrEn(const char* ruta);
// One line of the log in its 8-bit code page, ended by CR LF.
QByteArray LineaDnerr(const QString& rutina, const QString& mensaje, int respuesta);
// The word a log line gives an answer ("" for OK, "Reintentar" for 4 ...).
QString PalabraRespuesta(int respuesta);

// One row of AUX_ERR for a failed script. `proceso` empty: the program's
// executable name, handed back. Silent: a row that cannot be written is lost.
void GrabaAuxErr(const QString& sql, QString& proceso, long nroError, const QString& descripcion);

// Runs the statements as one transaction: "BEGIN TRANSACTION ", the
// statements that are not blank, each after a carriage return; then
// "COMMIT TRANSACTION", or on a database error "ROLLBACK TRANSACTION", an
// AUX_ERR row and a message box (unless the caller handles 2627 / 547
// itself). A fault raised on the way counts as a database error. When the
// routine leaves on an error answer after the script was sent, the
// transaction is rolled back: it never stays open.
void GActualizarDatoScript(const QStringList& sentencias, bool& huboError, long& errorNativo,
                           bool trataDuplicado, bool trataRestriccion, QString& sqlEjecutado,
                           QString& mensaje, bool muestraMensaje);

#pragma once
// Where the page windows put their files and how a file gets there: a
// private folder of the user inside the temporary folder, and page lines
// written as 8-bit text with CR LF, whole, then moved into place.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes of a page file: each line in the 8-bit code page the page head
// declares (Latin-1), ended by CR LF. A character the code page lacks
// becomes a numeric character reference, never "?".
QByteArray BytesPagina(const QStringList& lineas);

// Writes the lines into a file next to `ruta` and moves it over `ruta`, so
// that a reader never sees half a page. Raises a Falla when it cannot.
void EscribeLineasPagina(const QString& ruta, const QStringList& lineas);

// The work folder of the page windows: "brisomar-" and the user's id inside
// `temporal`, created with access for the user alone, ending in one "/".
// A folder that exists must be a real folder of this user that nobody else
// may enter. Empty when there is none; `motivo` then says why.
QString CarpetaTrabajoPrivada(const QString& temporal, QString* motivo = nullptr);

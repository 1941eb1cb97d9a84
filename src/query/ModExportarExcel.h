#pragma once
// Export of a grid: to a spreadsheet (.xlsx) laid out with a heading, a
// coloured header row and one formatted cell per grid cell, or to an HTML
// table with the extension ".ods" that an office suite opens. Either file
// goes into the user's export folder under a name of its own and is then
// opened with the desktop's handler for its kind.
//
// Files are written whole and then moved into place: an export that fails
// leaves nothing half written. Only one export runs at a time.
#include <QString>
#include <functional>

class Grilla;

// Chooses the target ("USAEXCEL", the force flag and the question) and
// exports. `vistaPrevia` asks for the spreadsheet to be shown: the file is
// opened in every case, so it changes nothing. The sixth value is not read.
// An export asked for while another one runs is ignored.
void ExportarGrilla(Grilla& grilla, bool vistaPrevia, const QString& titulo, const QString& subtitulo,
                    bool forzarPlanilla, int = 0);

// Non-breaking spaces for the HTML header cells: "&nbsp" for 1, otherwise
// "&nbsp" followed by ";" repeated `cantidad` times.
QString EspaciosHTML(int cantidad);

// The HTML table file, in Windows-1252 with CR LF line ends. Every text of
// the grid, the title and the company name is HTML-escaped. False with
// `error` when the file could not be written (nothing is left behind).
bool GeneraHTML(const QString& ruta, Grilla& grilla, const QString& titulo, QString& error);

// The spreadsheet file. Columns 50 twips wide or narrower are left out.
// `avance` is called for every cell with its trimmed text. False with
// `error` when nothing could be exported or written (nothing is left
// behind).
bool GeneraPlanilla(const QString& ruta, Grilla& grilla, const QString& titulo, const QString& subtitulo,
                    QString& error, const std::function<void(const QString&)>& avance = {});

// A name "PL" + hour, minutes and seconds (no leading zeros) + extension in
// the folder, with "-2", "-3"... added when that file exists already.
QString NombreUnico(const QString& carpeta, const QString& extension);

// Seams. The folder the exports go to (by default the user's documents
// folder, created when missing) and the opening of a finished file (by
// default the desktop's handler; nothing is opened without a display).
void EstableceCarpetaExportacion(std::function<QString()> carpeta);
void EstableceAbreArchivo(std::function<bool(const QString&)> abre);
// Text into Windows-1252 bytes; a character that code page lacks becomes an
// HTML character reference.
QByteArray AWindows1252(const QString& texto);

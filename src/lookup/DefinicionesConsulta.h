#pragma once
// The two files that configure the lookup lists. The definitions file is
// the one installed in the program folder, else the user's own
// (ArchivoConsultasVigente); the column widths live in the program folder.
//
// "consultas.dnl" holds one fixed-length record per table, without header,
// in the 8-bit code page: title (100), table (100), the columns to show
// ("|COL1|COL2|", 500), an extra SQL condition (500) and CR LF, each text
// left-aligned and filled with blanks. Readers take the first record whose
// table matches; writers append after the last whole record.
//
// "CONSULTASLEN.DNL" holds one CR LF line per table: "table","w1|w2|...|".
//
// Both files are always written whole under another name and then moved over
// the old one, so a failure half-way leaves the old file as it was.
#include <QByteArray>
#include <QString>
#include <QVector>

struct DefinicionConsulta {
    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Filtro;
};

namespace ArchivoDefiniciones {
constexpr int LargoTitulo = 100;
constexpr int LargoTabla = 100;
constexpr int LargoCampos = 500;
constexpr int LargoFiltro = 500;
constexpr int LargoRegistro = 1202;
// Record numbers are 16-bit: no file holds more.
constexpr int MaximoRegistros = 32767;

// One record as stored: each text cut or blank-filled to its field, CR LF last.
QByteArray Registro(const DefinicionConsulta& d);
// The fields of a stored record, blank fill included.
DefinicionConsulta LeeRegistro(const QByteArray& registro);
// Every whole record of the file, in file order (a trailing partial record is
// not a record). Empty when the file cannot be read; *existe tells whether
// the file is there.
QVector<DefinicionConsulta> Lee(const QString& archivo, bool* existe = nullptr);
// The table name of a record as readers compare it: characters 0 and 255
// removed, blanks trimmed.
QString TablaComparable(const QString& tabla);
// The first record whose table matches `tabla` (trimmed, any case).
const DefinicionConsulta* Busca(const QVector<DefinicionConsulta>& registros, const QString& tabla);
// Appends records after the last whole record of the file (created when
// missing). False, with the file untouched, when it cannot be written or
// would pass the record limit.
bool Agrega(const QString& archivo, const QVector<DefinicionConsulta>& nuevos, QString* error = nullptr);
// Writes `contenido` to `archivo` through a temporary file moved into place.
bool EscribeEntero(const QString& archivo, const QByteArray& contenido, QString* error = nullptr);

// The default definitions, in the order they are written.
QVector<DefinicionConsulta> Predeterminadas();
}

// The folder of the running program, with one trailing separator.
QString CarpetaProgramaConBarra();
// The definitions file of the program folder.
QString ArchivoConsultasPrograma();
// The column-width file of the program folder.
QString ArchivoAnchosConsulta();

// Writes the default definitions into `archivo` (start-up, when it is
// missing), making its folder when needed. Raises a Falla when the file
// cannot be written.
void DefineConsultas(const QString& archivo);
// For the two livestock-lot tables, appends the table's default definition
// (named as the caller spelled it) and stores its column widths; any other
// table is left alone. A failure writes nothing and says nothing.
void DefineConsultasTropa(const QString& tabla);
// Makes (tabla, anchos) the table's one line of the column-width file, now
// the last line; the other tables' lines keep their order. A failing step is
// skipped.
void GrabaAnchosConsulta(const QString& tabla, const QString& anchos);

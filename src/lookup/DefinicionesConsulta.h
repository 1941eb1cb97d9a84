#pragma once
// The two files that configure the lookup lists. The definitions file is
// the one installed in the program folder, else the user's own
// (ArchivoConsultasVigente). The program writes only into the user's data
// folder (CarpetaDatosUsuario): its own definitions file, the definitions it
// adds (which the searches read after an installed file's) and the column
// widths. An installed file is only read.
//
// "consultas.dnl" holds one fixed-length record per table, without header,
// in the 8-bit code page: title (100), table (100), the columns to show
// ("|COL1|COL2|", 500), an extra SQL condition (500) and CR LF, each text
// left-aligned and filled with blanks. Readers take the first record whose
// table matches; writers append after the last whole record.
//
// "CONSULTASLEN.DNL" holds one CR LF line per table: "table","w1|w2|...|".
//
// Both files are always written whole under a temporary name of the
// writer's own and then moved over the old one, so a failure half-way
// leaves the old file as it was, and two programs writing at once never
// touch each other's temporary file.
#include <QByteArray>
#include <QString>
#include <QVector>

struct DefinicionConsulta {
    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Filtro;
    QString Archivo;  // the file the record was read from; not stored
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
// What the searches read from `archivo` (the lookup list's file): its
// records, then, when it is not the user's own file, the definitions the
// program added to the user's own (EsAgregada), as they would have followed
// in `archivo` had the program written there.
QVector<DefinicionConsulta> LeeConAgregadas(const QString& archivo, bool* existe = nullptr);
// Whether the program adds the table's definition itself when a search
// finds none (the two livestock-lot tables).
bool EsAgregada(const QString& tabla);
// The table name of a record as readers compare it: characters 0 and 255
// removed, blanks trimmed.
QString TablaComparable(const QString& tabla);
// The first record whose table matches `tabla` (trimmed, any case).
const DefinicionConsulta* Busca(const QVector<DefinicionConsulta>& registros, const QString& tabla);
// Appends records after the last whole record of the file; a file created
// here begins with `alComenzar`. False, with the file untouched and the
// cause in *error, when it cannot be written, something that is not a file
// has its name, or it would pass the record limit.
bool Agrega(const QString& archivo, const QVector<DefinicionConsulta>& nuevos, QString* error = nullptr,
            const QVector<DefinicionConsulta>& alComenzar = {});
// Writes `contenido` to `archivo` through a temporary file of its own moved
// into place. With `reemplaza` false an existing file is left as it is
// (*yaEstaba then true): a file another program made first stays.
bool EscribeEntero(const QString& archivo, const QByteArray& contenido, QString* error = nullptr, bool reemplaza = true,
                   bool* yaEstaba = nullptr);

// The default definitions, in the order they are written.
QVector<DefinicionConsulta> Predeterminadas();
}

// The folder of the running program, with one trailing separator.
QString CarpetaProgramaConBarra();
// The definitions file of the program folder.
QString ArchivoConsultasPrograma();
// The column-width file, in the user's data folder; empty when there is none.
QString ArchivoAnchosConsulta();
// Why the searches have no definitions from `archivo` (the lookup list's
// file), in a sentence that says what to do: no place for it, nothing
// there, something that is not a file, a file it may not read. Empty when
// the file is there to be read.
QString PorQueNoHayDefiniciones(const QString& archivo);

// Writes the default definitions into `archivo` (start-up, when it is
// missing), making its folder when needed. A file that another program made
// in the meantime is left as it is. Raises a Falla with the true cause when
// the file cannot be written (empty `archivo`: the user has no data folder).
void DefineConsultas(const QString& archivo);
// For the two livestock-lot tables, appends the table's default definition
// (named as the caller spelled it) to the user's own definitions file and
// stores its column widths; any other table is left alone. A failure writes
// nothing and says nothing.
void DefineConsultasTropa(const QString& tabla);
// Makes (tabla, anchos) the table's one line of the column-width file, now
// the last line; the other tables' lines keep their order. A failing step is
// skipped.
void GrabaAnchosConsulta(const QString& tabla, const QString& anchos);

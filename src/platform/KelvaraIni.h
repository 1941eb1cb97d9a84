#pragma once
// The ini-file reader. Files are the classic "[section]" / "key=value" text;
// section and key names match without regard to case, the first occurrence
// wins, blanks around names and values are dropped and one pair of quotes
// around a value is removed. A file name without folder is looked for in the
// program folder, also without regard to the case of its name.
#include <QString>

class KelvaraIni {
public:
    KelvaraIni() = default;
    // A folder of its own for names without folder (empty: the program folder).
    explicit KelvaraIni(const QString& carpeta) : carpeta_(carpeta) {}

    // The value of `clave` in `seccion`, or `defecto` when the file, the
    // section or the key is missing.
    QString LeeIni(const QString& archivo, const QString& seccion, const QString& clave,
                   const QString& defecto = {}) const;

    // The path the reader opens for `archivo` (an existing file of another
    // letter case is taken when the exact name is missing).
    QString RutaArchivo(const QString& archivo) const;

private:
    QString carpeta_;
};

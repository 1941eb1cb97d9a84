#pragma once
// SQL Server's comparison rules for text, as the embedded back end applies
// them: case-insensitive, accent-sensitive, trailing blanks ignored, Spanish
// order (ñ after n); and LIKE with SQL Server's patterns.
#include <QString>

namespace ColacionTSQL {
// <0, 0, >0 like strcmp; the collation TSQLCI.
int Compara(const QString& a, const QString& b);
// The text's equality key: two texts the collation finds equal, and only
// those, have the same key.
QString Clave(const QString& s);
// UTF-8 entry point used by SQLite (a path of its own for ASCII text: what
// it buys is said where it is written).
int ComparaUtf8(const char* a, int na, const char* b, int nb);
// value LIKE pattern with % _ [abc] [a-f] [^abc] and an optional escape
// character; case folded as in Compara; trailing blanks of the value ignored.
bool Like(const QString& valor, const QString& patron, QChar escape = QChar());
// The same, counting in *pasos the matcher's steps (a measure of its work).
bool Like(const QString& valor, const QString& patron, QChar escape, long* pasos);
}

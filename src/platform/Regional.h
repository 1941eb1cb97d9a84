#pragma once
// Regional settings the program formats with: the decimal separator and the
// short date pattern. Taken from the system locale; tests pin them.
#include <QChar>
#include <QString>

namespace Regional {
QChar SeparadorDecimal();
void EstableceSeparadorDecimal(QChar c);
// Short date pattern in Qt notation ("dd/MM/yyyy" for es_AR).
QString FormatoFechaCorta();
void EstableceFormatoFechaCorta(const QString& formato);
// Back to the system's values.
void Restablece();
}

#pragma once
// The reversible cipher of stored passwords (TA_USUARIOS.PASSWORD). The key
// is a setting; its default is the suite's program code.
#include <QString>

namespace Cifrado {
QString ClavePorDefecto();
void EstableceClave(const QString& clave);
// UTF-8 bytes XOR key byte i%n XOR ((i*7+13) & 0xFF), as upper-case hex.
QString Encripta(const QString& texto);
// The inverse; a text that is not such hex comes back unchanged.
QString Desencripta(const QString& texto);
}

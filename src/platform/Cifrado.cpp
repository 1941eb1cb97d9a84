/*
 * Keeps one key for the process and runs Aplica both ways: XOR is its own inverse, so applying the
 * same key and position bytes to the hex-decoded text gives back the original UTF-8 bytes. Setting
 * an empty key puts the default back.
 */
#include "Cifrado.h"
#include <QByteArray>

namespace {
QString& clave() {
    static QString c = Cifrado::ClavePorDefecto();
    return c;
}
QByteArray Aplica(const QByteArray& in) {
    const QByteArray k = clave().toUtf8();
    QByteArray out(in.size(), '\0');
    for (int i = 0; i < in.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        if (!k.isEmpty()) b ^= static_cast<unsigned char>(k[i % k.size()]);
        b ^= static_cast<unsigned char>((i * 7 + 13) & 0xFF);
        out[i] = static_cast<char>(b);
    }
    return out;
}
}

namespace Cifrado {
QString ClavePorDefecto() { return QStringLiteral("KV000RT"); }
void EstableceClave(const QString& c) { clave() = c.isEmpty() ? ClavePorDefecto() : c; }
QString Encripta(const QString& texto) { return QString::fromLatin1(Aplica(texto.toUtf8()).toHex().toUpper()); }
QString Desencripta(const QString& texto) {
    const QString t = texto.trimmed();
    // An odd length or a character that is not hex means the text was never enciphered, so it
    // comes back exactly as given, untrimmed.
    if (t.size() % 2 != 0) return texto;
    for (QChar c : t)
        if (!c.isDigit() && !(c.toUpper() >= 'A' && c.toUpper() <= 'F')) return texto;
    return QString::fromUtf8(Aplica(QByteArray::fromHex(t.toLatin1())));
}
}

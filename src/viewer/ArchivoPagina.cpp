/*
 * Writes page text files and finds a private per-user working folder. EscribeLineasPagina encodes
 * the lines with BytesPagina and saves them through QSaveFile, so the target is replaced only when
 * the whole write and the commit succeed; failures raise 75 or 61. CarpetaTrabajoPrivada returns a
 * folder path ending in a slash, or the empty text with a reason.
 */
#include "ArchivoPagina.h"
#include "platform/Falla.h"
#include <QDir>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QByteArray BytesPagina(const QStringList& lineas) {
    QByteArray b;
    qsizetype total = 0;
    for (const QString& l : lineas) total += l.size() + 2;
    b.reserve(total);
    for (const QString& l : lineas) {
        for (auto it = l.cbegin(); it != l.cend(); ++it) {
            const char16_t u = it->unicode();
            // Characters up to U+00FF go out as single Latin-1 bytes. Any other becomes a decimal
            // reference, so "€" (U+20AC) is written "&#8364;". A surrogate pair is joined first so
            // that it yields one reference; a lone surrogate is written as its own code.
            if (u <= 0xFF) {
                b.append(char(u));
                continue;
            }
            char32_t punto = u;
            if (it->isHighSurrogate() && it + 1 != l.cend() && (it + 1)->isLowSurrogate()) {
                punto = QChar::surrogateToUcs4(*it, *(it + 1));
                ++it;
            }
            b.append("&#").append(QByteArray::number(uint(punto))).append(';');
        }
        b.append("\r\n");
    }
    return b;
}

void EscribeLineasPagina(const QString& ruta, const QStringList& lineas) {
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        throw Falla(75, QStringLiteral("No se pudo crear el archivo ") + ruta + QStringLiteral(": ") + f.errorString());
    const QByteArray bytes = BytesPagina(lineas);
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw Falla(61, QStringLiteral("No se pudo escribir el archivo ") + ruta + QStringLiteral(": ") + f.errorString());
}

QString CarpetaTrabajoPrivada(const QString& temporal, QString* motivo) {
    auto falla = [&](const QString& m) {
        if (motivo) *motivo = m;
        return QString();
    };
    if (temporal.trimmed().isEmpty()) return falla(QStringLiteral("No hay carpeta temporal."));
    QString carpeta = QDir::cleanPath(temporal) + QStringLiteral("/brisomar-") + QString::number(getuid());
    const QByteArray ruta = QFile::encodeName(carpeta);
    // An existing entry is accepted here and checked below. lstat does not follow links, so a
    // symbolic link under this name is not a folder, and a folder owned by another user or open to
    // group or others is refused.
    if (::mkdir(ruta.constData(), 0700) != 0 && errno != EEXIST)
        return falla(QStringLiteral("No se pudo crear la carpeta ") + carpeta + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::lstat(ruta.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return falla(QStringLiteral("La carpeta de trabajo ") + carpeta + QStringLiteral(" no es una carpeta."));
    if (st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return falla(QStringLiteral("La carpeta de trabajo ") + carpeta +
                     QStringLiteral(" no es privada del usuario."));
    if (motivo) motivo->clear();
    return carpeta + QLatin1Char('/');
}

/*
 * Reads one value from an ini file per call, with nothing cached between calls. RutaArchivo turns
 * the name into a path: a relative name is placed under carpeta_, or under the program folder from
 * KelvaraSistema, and a name that does not exist is matched by letter case against the files of
 * its folder. Decodifica turns the file's bytes into text. LeeIni then walks the lines, tracking
 * whether the current section is the wanted one, and returns the first matching key's value.
 */
#include "KelvaraIni.h"
#include "KelvaraSistema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
// An ini file may come from any editor: UTF-8 when it decodes cleanly,
// otherwise the 8-bit code page.
QString Decodifica(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8(bytes);
    // One invalid UTF-8 sequence anywhere sends the whole file to Latin-1; lines are never decoded
    // in a mixture of the two.
    if (!utf8.hasError()) return t;
    return QString::fromLatin1(bytes);
}
}

QString KelvaraIni::RutaArchivo(const QString& archivo) const {
    QFileInfo fi(archivo);
    QString ruta = archivo;
    if (fi.isRelative()) {
        const QString base = carpeta_.isEmpty() ? KelvaraSistema().CarpetaPrograma() : carpeta_;
        ruta = QDir(base).filePath(archivo);
    }
    // The folder is listed only when the exact path is missing. If no name matches, the unresolved
    // path is returned, so the open in LeeIni fails and the default comes back.
    if (QFileInfo::exists(ruta)) return ruta;
    QFileInfo buscado(ruta);
    const QDir dir = buscado.absoluteDir();
    const QStringList nombres = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : nombres)
        if (n.compare(buscado.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return ruta;
}

QString KelvaraIni::LeeIni(const QString& archivo, const QString& seccion, const QString& clave,
                           const QString& defecto) const {
    QFile f(RutaArchivo(archivo));
    if (!f.open(QIODevice::ReadOnly)) return defecto;
    const QString texto = Decodifica(f.readAll());
    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    // The text is split on '\n' only; trimmed() then drops the '\r' of CRLF lines. Lines starting
    // with ';' are comments.
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';'))) continue;
        if (linea.startsWith(QLatin1Char('['))) {
            const int fin = int(linea.indexOf(QLatin1Char(']')));
            // "[ Datos ]x" gives fin 8, so mid(1, 7) yields " Datos ", which trims to "Datos". A
            // header without ']' takes the rest of the line as its name.
            const QString nombre = linea.mid(1, fin < 0 ? -1 : fin - 1).trimmed();
            // Every header recomputes the flag, so a later section turns it off and a repeated
            // header of the same name turns it on again.
            enSeccion = nombre.compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion) continue;
        const int igual = int(linea.indexOf(QLatin1Char('=')));
        if (igual < 0) continue;
        if (linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) != 0) continue;
        QString valor = linea.mid(igual + 1).trimmed();
        // "'a b'" gives a b. A lone quote, or quotes that do not match, stay as they are.
        if (valor.size() >= 2 && ((valor.startsWith('"') && valor.endsWith('"')) ||
                                  (valor.startsWith('\'') && valor.endsWith('\''))))
            valor = valor.mid(1, valor.size() - 2);
        return valor;
    }
    return defecto;
}

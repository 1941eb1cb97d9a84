/*
 * Checks a start-up parameter string in a fixed order, stopping at the first failure. First the
 * three connection keys must be present and non-blank. Then the additional parameter must name a
 * known mode. Last, for an embedded server, the database file must exist and hold all of this
 * system's main tables. The failing step fills the message the operator reads.
 */
#include "ParametrosBrisomar.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/KelvaraDatos.h"
#include "startup/ParametrosInicio.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>

// Trimmed and compared without case, so " solo_ajustes " passes, and a blank or absent value
// matches the empty entry.
bool EsModoConocido(const QString& adicional) {
    const QString a = adicional.trimmed();
    for (const char* m : {"", "0", "1", "SOLO_MOVIMIENTOS", "SOLO_AJUSTES", "ANULA_PARTE"})
        if (a.compare(QLatin1String(m), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool EsBaseDelSistema(const QString& archivo, QString& motivo) {
    if (!QFileInfo(archivo).isFile()) {
        motivo = QStringLiteral("No existe el archivo de la base de datos '%1'.").arg(archivo);
        return false;
    }
    const BaseEmbebida::Tablas t = BaseEmbebida::CuentaTablas(archivo, BaseEmbebida::TablasPrincipal());
    if (t.lectura == BaseEmbebida::Tablas::NoSeAbre) {
        motivo = QStringLiteral("No se pudo abrir la base de datos '%1'.").arg(archivo);
        return false;
    }
    // Only a file that is no database is called so here; any other reason
    // (a read-only folder, a lock) is the data object's to tell, in its own
    // words, when the start-up opens the file.
    if (t.lectura == BaseEmbebida::Tablas::NoLeidas) return true;
    if (t.lectura == BaseEmbebida::Tablas::NoEsBase) {
        motivo = QStringLiteral("El archivo '%1' no es una base de datos.").arg(archivo);
        return false;
    }
    // Fewer of the main tables than listed means a database of some other program.
    if (t.encontradas < BaseEmbebida::TablasPrincipal().size()) {
        motivo = QStringLiteral("El archivo '%1' no es una base de datos de este sistema.").arg(archivo);
        return false;
    }
    return true;
}

bool RevisaParametrosInicio(const QString& texto, const QString& carpetaPrograma, QString& mensaje) {
    mensaje.clear();
    // Passed as the default, so a key not given comes back as this marker; absent and blank keys
    // are listed alike, and every missing key is named in one message.
    const QString ausente = QStringLiteral("\x01");
    QStringList faltan;
    for (const char* clave : {"@server", "@dbname", "@usuario"}) {
        const QString v = ValorParametro(texto, QString::fromLatin1(clave), ausente);
        if (v == ausente || v.trimmed().isEmpty()) faltan << QString::fromLatin1(clave);
    }
    if (!faltan.isEmpty()) {
        mensaje = QStringLiteral("Faltan datos en la cadena de parámetros: ") + faltan.join(QStringLiteral(", ")) +
                  QStringLiteral(".\rEjemplo: @server=sqlite; @dbname=demo.db; @usuario=JUAN; @Password=; "
                                 "@ParametroAdicional=; @UsuarioLogeado=JUAN; @Caja=1;");
        return false;
    }
    const QString adicional = ValorParametro(texto, QStringLiteral("@ParametroAdicional"));
    if (!EsModoConocido(adicional)) {
        mensaje = QStringLiteral("El parámetro adicional \"") + adicional.trimmed() +
                  QStringLiteral("\" no es válido. Use 1, SOLO_MOVIMIENTOS, SOLO_AJUSTES, ANULA_PARTE o ninguno (/? muestra la ayuda).");
        return false;
    }
    const ParametrosInicio p = LeeParametrosInicio(texto);
    if (KelvaraDatos::ServidorEmbebido(ExtraeServidor(p.servidor))) {
        QString archivo = p.base.trimmed();
        // A relative name is taken from the program folder (demo.db becomes that folder's
        // demo.db); ":memory:" is kept as given.
        if (QFileInfo(archivo).isRelative() && archivo != QLatin1String(":memory:"))
            archivo = QDir(carpetaPrograma).filePath(archivo);
        QString motivo;
        if (!EsBaseDelSistema(archivo, motivo)) {
            mensaje = motivo;
            return false;
        }
    }
    return true;
}

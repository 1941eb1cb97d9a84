#include "ParametrosBrisomar.h"
#include "startup/ParametrosInicio.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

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
    sqlite3* db = nullptr;
    const QByteArray ruta = archivo.toUtf8();
    if (sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        motivo = QStringLiteral("No se pudo abrir la base de datos '%1'.").arg(archivo);
        sqlite3_close(db);
        return false;
    }
    // No wait for another program's lock: a read it blocks tells nothing
    // about the file, and the data object, which opens it next, waits the
    // configured time-out once and says so.
    int encontradas = 0;
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND upper(name) IN "
        "('BRISOMAR', 'BRISOMARDET', 'TA_USUARIOS', 'CONTROL_ACCESO', 'TA_CONFIGURACION')";
    bool leida = false;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        encontradas = sqlite3_column_int(st, 0);
        leida = true;
    }
    const int error = sqlite3_extended_errcode(db) & 0xFF;
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Only a file that is no database is called so here; any other reason
    // (a read-only folder, a lock) is the data object's to tell, in its own
    // words, when the start-up opens the file.
    if (!leida && error != SQLITE_NOTADB) return true;
    if (!leida) {
        motivo = QStringLiteral("El archivo '%1' no es una base de datos.").arg(archivo);
        return false;
    }
    if (encontradas < 5) {
        motivo = QStringLiteral("El archivo '%1' no es una base de datos de este sistema.").arg(archivo);
        return false;
    }
    return true;
}

bool RevisaParametrosInicio(const QString& texto, const QString& carpetaPrograma, QString& mensaje) {
    mensaje.clear();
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
    if (ExtraeServidor(p.servidor).trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        QString archivo = p.base.trimmed();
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

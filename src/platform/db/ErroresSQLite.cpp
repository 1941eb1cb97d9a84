// SQLite's failures as SQL Server's native numbers and descriptions.
#include "ConexionSQLiteInterno.h"
#include "GuardiaArchivo.h"
#include "LexicoTSQL.h"
#include "NombresDeArchivo.h"
#include <cerrno>

namespace SQLiteInterno {

namespace {
// ---- error mapping ----------------------------------------------------------

QString Verbo(const QString& sql) {
    const QString p = sql.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
    if (p == QLatin1String("UPDATE") || p == QLatin1String("DELETE")) return p;
    return QStringLiteral("INSERT");
}

// Values of `columnas` in an INSERT ... (cols) VALUES (vals) text, for the
// duplicate-key message; empty when the text is of another shape.
QString ValoresClave(const QString& sql, const QStringList& columnas) {
    const QVector<TokenTSQL> toks = TokenizaTSQL(sql);
    QVector<TokenTSQL> t;
    for (const auto& k : toks)
        if (k.clase != TokenTSQL::Clase::Blanco && k.clase != TokenTSQL::Clase::FinLinea &&
            k.clase != TokenTSQL::Clase::Comentario)
            t << k;
    int i = 0;
    auto es = [&](int k, const char* w) { return k < t.size() && t[k].texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (!es(i, "INSERT")) return {};
    ++i;
    if (es(i, "INTO")) ++i;
    ++i;  // table
    if (!es(i, "(")) return {};
    QStringList cols;
    for (++i; i < t.size() && !es(i, ")"); ++i)
        if (!es(i, ",")) cols << t[i].texto.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    ++i;
    if (!es(i, "VALUES")) return {};
    ++i;
    if (!es(i, "(")) return {};
    QStringList vals;
    QString actual;
    int prof = 0;
    for (++i; i < t.size(); ++i) {
        if (es(i, "(")) ++prof;
        if (es(i, ")")) {
            if (prof == 0) { vals << actual; break; }
            --prof;
        }
        if (prof == 0 && es(i, ",")) { vals << actual; actual.clear(); continue; }
        QString x = t[i].texto;
        if (t[i].clase == TokenTSQL::Clase::Literal || t[i].clase == TokenTSQL::Clase::LiteralN) {
            x = x.mid(x.indexOf(QLatin1Char('\'')) + 1);
            x.chop(1);
            x.replace(QLatin1String("''"), QLatin1String("'"));
        }
        actual += x;
    }
    QStringList r;
    for (const QString& c : columnas) {
        const int k = cols.indexOf(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(c)),
                                                      QRegularExpression::CaseInsensitiveOption));
        r << (k >= 0 && k < vals.size() ? vals[k] : QString());
    }
    return r.join(QStringLiteral(", "));
}

// The columns of a table's primary key, in key order; none when the table
// has none or is unknown.
QStringList ClavePrimaria(sqlite3* db, const QString& tabla) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (!db || sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk", -1, &st, nullptr) != SQLITE_OK)
        return r;
    const QByteArray t = tabla.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) r << Utf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

}  // namespace

// `db`, when given, is asked for the table's primary key: a unique index
// that holds every column of it can only be broken by a duplicate key, and
// SQLite may test such an index before the key itself.
ErrorMapeado Mapea(int codigo, const QString& msg, const QString& sql, const QString& base, int errnoSistema,
                   sqlite3* db) {
    ErrorMapeado e;
    const int primario = codigo & 0xFF;
    if (msg.startsWith(QLatin1String(kPrefijoNativo))) {
        // "KV#<native>#<description>": a failure of one of our functions
        const int fin = msg.indexOf(QLatin1Char('#'), int(sizeof kPrefijoNativo) - 1);
        e.nativo = msg.mid(int(sizeof kPrefijoNativo) - 1, fin - int(sizeof kPrefijoNativo) + 1).toLong();
        e.descripcion = msg.mid(fin + 1);
        return e;
    }
    if (msg.startsWith(QLatin1String(kPrefijo245))) {
        e.nativo = 245;
        e.descripcion = QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.")
                            .arg(msg.mid(int(sizeof kPrefijo245) - 1));
        return e;
    }
    if (codigo == SQLITE_CONSTRAINT_COMMITHOOK || codigo == SQLITE_READONLY_DBMOVED) {
        // the file's guard refused the commit (see GuardiaArchivo), or SQLite
        // itself found, as it began to write, that the path names another
        // file now: the same replaced file either way, which no retry and no
        // permission can cure
        const char* ruta = db ? sqlite3_db_filename(db, "main") : nullptr;
        e.descripcion = GuardiaArchivo::Mensaje(QString::fromUtf8(ruta ? ruta : ""));
        return e;
    }
    if (primario == SQLITE_CONSTRAINT) {
        e.terminaSentencia = true;
        const QString detalle = msg.section(QLatin1String(": "), 1);
        const QString tabla = detalle.section(QLatin1Char('.'), 0, 0).trimmed();
        if (codigo == SQLITE_CONSTRAINT_PRIMARYKEY || codigo == SQLITE_CONSTRAINT_UNIQUE) {
            QStringList cols;
            for (const QString& c : detalle.split(QLatin1Char(','))) cols << c.section(QLatin1Char('.'), 1).trimmed();
            bool pk = codigo == SQLITE_CONSTRAINT_PRIMARYKEY;
            if (!pk) {
                const QStringList clave = ClavePrimaria(db, tabla);
                pk = !clave.isEmpty() && std::all_of(clave.cbegin(), clave.cend(), [&](const QString& c) {
                    return cols.contains(c, Qt::CaseInsensitive);
                });
                if (pk) cols = clave;
            }
            e.nativo = 2627;
            e.descripcion = QStringLiteral("Violation of %1 constraint '%2_%3'. Cannot insert duplicate key in object "
                                           "'dbo.%3'. The duplicate key value is (%4).")
                                .arg(pk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"),
                                     pk ? QStringLiteral("PK") : QStringLiteral("UQ"), tabla, ValoresClave(sql, cols));
        } else if (codigo == SQLITE_CONSTRAINT_NOTNULL) {
            e.nativo = 515;
            e.descripcion = QStringLiteral("Cannot insert the value NULL into column '%1', table '%2.dbo.%3'; column "
                                           "does not allow nulls. %4 fails.")
                                .arg(detalle.section(QLatin1Char('.'), 1), base, tabla, Verbo(sql));
        } else if (codigo == SQLITE_CONSTRAINT_CHECK && detalle.trimmed().startsWith(QLatin1String("w_"))) {
            e.nativo = 8152;
            e.descripcion = QStringLiteral("String or binary data would be truncated.");
        } else if (codigo == SQLITE_CONSTRAINT_CHECK &&
                   (detalle.trimmed().startsWith(QLatin1String("n_")) || detalle.trimmed().startsWith(QLatin1String("m_")))) {
            // the range of a DECIMAL(18,4) (n_) or MONEY (m_) column, computed values included
            e.nativo = 8115;
            e.descripcion = detalle.trimmed().startsWith(QLatin1String("m_"))
                                ? QStringLiteral("Arithmetic overflow error converting expression to data type money.")
                                : QStringLiteral("Arithmetic overflow error converting numeric to data type numeric.");
        } else if (codigo == SQLITE_CONSTRAINT_CHECK || codigo == SQLITE_CONSTRAINT_FOREIGNKEY) {
            e.nativo = 547;
            e.descripcion = QStringLiteral("The %1 statement conflicted with the %2 constraint \"%3\". The conflict "
                                           "occurred in database \"%4\".")
                                .arg(Verbo(sql),
                                     codigo == SQLITE_CONSTRAINT_CHECK ? QStringLiteral("CHECK") : QStringLiteral("FOREIGN KEY"),
                                     detalle.trimmed(), base);
        } else {
            // triggers and the other constraint kinds of SQLite: a conflict all the same
            e.nativo = 547;
            e.descripcion = QStringLiteral("The %1 statement conflicted with a constraint. The conflict occurred in "
                                           "database \"%2\". (%3)")
                                .arg(Verbo(sql), base, msg);
        }
        return e;
    }
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) {
        e.nativo = 1222;
        e.descripcion = QStringLiteral("Lock request time out period exceeded.");
        return e;
    }
    // Out of space: a full disk, or a file size limit of the process. A
    // write that fails without a system error is a short write, which is how
    // SQLite sees a full disk; any other system error (a permission refused,
    // a read-only file system) is that error, never a full disk.
    const bool sinEspacio = errnoSistema == ENOSPC || errnoSistema == EFBIG || errnoSistema == EDQUOT;
    if (primario == SQLITE_FULL || (codigo == SQLITE_IOERR_WRITE && errnoSistema == 0) ||
        (primario == SQLITE_IOERR && sinEspacio)) {
        e.nativo = 1105;
        // the process's file-size limit: no room is missing on the disk
        const char* ruta = db ? sqlite3_db_filename(db, "main") : nullptr;
        if (errnoSistema != ENOSPC && errnoSistema != EDQUOT &&
            BaseEmbebida::Archivo::PorElLimite(errnoSistema, QString::fromUtf8(ruta ? ruta : ""))) {
            e.descripcion = BaseEmbebida::Archivo::PorLimiteDeTamano();
            // SQLite ended the transaction (a failed write rolls it back):
            // nothing of it is stored, though pages it wrote into the file
            // may wait there for their journal to be played back
            if (db && sqlite3_get_autocommit(db))
                e.descripcion = QStringLiteral("No se guardó nada: ") + e.descripcion +
                                BaseEmbebida::Archivo::DiarioQueQueda(QString::fromUtf8(ruta ? ruta : ""));
            e.descripcion[0] = e.descripcion[0].toUpper();
            return e;
        }
        e.descripcion = QStringLiteral("Could not allocate space for object in database '%1' because the 'PRIMARY' "
                                       "filegroup is full. Create disk space by deleting unneeded files.")
                            .arg(base);
        return e;
    }
    const char* ruta = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString archivo = QString::fromUtf8(ruta ? ruta : "");
    // A write refused for a permission on a connection opened for writing:
    // a work file (-journal, -wal, -shm) or the folder this user may not
    // write, or what else made SQLite answer read-only, told by its cause
    // in Spanish. The server's 3906 stays for a file this user may only
    // read (the connection opened it so), which no retry cures; this one
    // is cured once the administrator gives the permission.
    if ((primario == SQLITE_READONLY && db && sqlite3_db_readonly(db, "main") == 0) ||
        (primario == SQLITE_IOERR && (errnoSistema == EACCES || errnoSistema == EPERM || errnoSistema == EBADF))) {
        const QString por = primario == SQLITE_READONLY ? BaseEmbebida::Archivo::PorSoloLectura(codigo, archivo)
                                                        : BaseEmbebida::Archivo::SinPermisoDeEscritura(archivo);
        if (!por.isEmpty()) {
            e.nativo = 823;
            // SQLite ended the transaction, as for a full disk
            e.descripcion = sqlite3_get_autocommit(db) ? QStringLiteral("No se guardó nada: ") + por : por;
            e.descripcion[0] = e.descripcion[0].toUpper();
            return e;
        }
    }
    if (primario == SQLITE_IOERR) {
        e.nativo = 823;
        // the system's own words, as the server gives "5(Access is denied.)"
        e.descripcion = QStringLiteral("The operating system returned error %1(%2) to SQL Server during a read or "
                                       "write in database '%3'. (%4)")
                            .arg(errnoSistema)
                            .arg(QString::fromLocal8Bit(std::strerror(errnoSistema)), base, msg);
        return e;
    }
    if (primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB) {
        e.nativo = 824;
        e.descripcion = QStringLiteral("SQL Server detected a logical consistency-based I/O error in database '%1'. (%2)")
                            .arg(base, msg);
        return e;
    }
    if (primario == SQLITE_READONLY) {
        e.nativo = 3906;
        e.descripcion = QStringLiteral("Failed to update database \"%1\" because the database is read-only.").arg(base);
        return e;
    }
    if (primario == SQLITE_NOMEM) {
        e.nativo = 701;
        e.descripcion = QStringLiteral("There is insufficient system memory in resource pool 'default' to run this query.");
        return e;
    }
    if (primario == SQLITE_CANTOPEN) {
        e.nativo = 5120;
        e.descripcion = QStringLiteral("Unable to open the physical file of database \"%1\". Operating system error %2.")
                            .arg(base)
                            .arg(errnoSistema);
        return e;
    }
    if (primario == SQLITE_TOOBIG) {
        e.nativo = 1701;
        e.descripcion = QStringLiteral("Creating or altering a row failed because its size would exceed the maximum "
                                       "allowed.");
        return e;
    }
    if (primario == SQLITE_ERROR) {
        static const QRegularExpression cerca(QStringLiteral("^near \"(.*)\": syntax error$"));
        if (auto m = cerca.match(msg); m.hasMatch()) {
            e.nativo = 102;
            e.descripcion = QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1));
            return e;
        }
        if (msg == QLatin1String("incomplete input")) {
            e.nativo = 102;
            e.descripcion = QStringLiteral("Incorrect syntax near '%1'.").arg(sql.trimmed().section(QLatin1Char(' '), -1));
            return e;
        }
        struct { const char* prefijo; long nativo; const char* texto; } casos[] = {
            {"no such table: ", 208, "Invalid object name '%1'."},
            {"no such column: ", 207, "Invalid column name '%1'."},
            {"ambiguous column name: ", 209, "Ambiguous column name '%1'."},
            {"no such function: ", 195, "'%1' is not a recognized built-in function name."},
        };
        for (const auto& c : casos)
            if (msg.startsWith(QLatin1String(c.prefijo))) {
                QString nombre = msg.mid(int(strlen(c.prefijo)));
                if (c.nativo == 208 && nombre.startsWith(QLatin1String("main."))) nombre = nombre.mid(5);
                e.nativo = c.nativo;
                e.descripcion = QString::fromLatin1(c.texto).arg(nombre);
                return e;
            }
        struct { const char* parte; long nativo; const char* texto; } otros[] = {
            {"unrecognized token", 102, "Incorrect syntax near '%1'."},
            {"sub-select returns", 116, "Only one expression can be specified in the select list when the subquery is "
                                        "not introduced with EXISTS."},
            {"do not have the same number of result columns", 205,
             "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of "
             "expressions in their target lists."},
            {"values were supplied", 213, "Column name or number of supplied values does not match table definition."},
            {"values for", 109, "There are more columns in the INSERT statement than values specified in the VALUES "
                                "clause."},
            {"wrong number of arguments to function", 174, "The function %1 requires a different number of arguments."},
            {"misuse of aggregate", 147, "An aggregate may not appear in the WHERE clause unless it is in a subquery "
                                         "contained in a HAVING clause or a select list."},
            {"is not a function", 195, "'%1' is not a recognized built-in function name."},
        };
        for (const auto& c : otros)
            if (msg.contains(QLatin1String(c.parte))) {
                static const QRegularExpression citado(QStringLiteral("[\"']([^\"']*)[\"']|: (\\S+)"));
                const auto m = citado.match(msg);
                const QString nombre = m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)) : QString();
                e.nativo = c.nativo;
                e.descripcion = QString::fromLatin1(c.texto);
                if (e.descripcion.contains(QLatin1String("%1"))) e.descripcion = e.descripcion.arg(nombre);
                return e;
            }
        // a statement the engine could not compile for a reason of its own
        e.nativo = 8180;
        e.descripcion = QStringLiteral("Statement(s) could not be prepared. (%1)").arg(msg);
        return e;
    }
    // SQLite's own numbers never reach the user: a failure of the engine itself
    e.nativo = 50000;
    e.descripcion = msg;
    return e;
}

}  // namespace SQLiteInterno

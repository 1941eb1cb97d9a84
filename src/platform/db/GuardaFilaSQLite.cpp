// A row of an updatable result written back to its table.
#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include "../Falla.h"
#include "../Regional.h"

using namespace SQLiteInterno;

// A negative fila inserts a new row; otherwise the row at that index is updated through the rowid
// kept for it in r.idFilas. Every failure is thrown as a Falla, most after being added to errores_
// as well. On success the row in r is replaced by a fresh read from the table.
void ConexionSQLite::GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) {
    // Errors left from an earlier call must not show with this one.
    errores_.Clear();
    auto falla = [&](long n, const QString& d) {
        errores_.Agrega(n, d);
        throw Falla(n, d);
    };
    // falla throws, so nothing below runs on a closed connection.
    if (!db_) falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    NuevaEspera();
    TerminaLecturas();  // a write (see AntesDeSentencia)
    // The file check runs only outside a transaction; when it fails, the first error it recorded
    // is thrown.
    if (nivelTran_ == 0 && !ArchivoIntacto()) {
        const ErrorBD e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description);
    }
    if (!r.actualizable)
        falla(3251, QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                                   "provider, or of the selected locktype."));
    // resolve each assigned field to a column of the table and convert it by
    // the column's declared type
    QStringList columnas;
    QVector<Valor> valores;
    // Each name is matched to a column without regard to case, and the schema's spelling is used
    // in the SQL. An unknown name fails with 3265 before anything is written.
    for (const auto& [nombre, v] : asignaciones) {
        QString col;
        for (const QString& c : Esquema().Columnas(r.tabla))
            if (c.compare(nombre, Qt::CaseInsensitive) == 0) col = c;
        if (col.isEmpty())
            falla(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
        const QString tipo = Esquema().TipoColumna(r.tabla, col).value_or(QString());
        Valor x = v;
        // NULL stays NULL and an empty value becomes NULL; any other value is converted by the
        // column's declared type.
        if (!v.EsNulo() && !v.EsVacio()) {
            if (EsquemaBD::EsTipoFecha(tipo)) {
                if (v.tipo() == Valor::Tipo::Fecha) {
                    x = Valor(v.ComoFecha().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                } else {
                    bool fueraDeRango = false;
                    // An empty result means the text did not convert; fueraDeRango separates an
                    // out-of-range date (242) from an unreadable one (241).
                    const QString f = ConvierteFechaTSQL(v.Texto(), &fueraDeRango);
                    if (f.isEmpty() && fueraDeRango)
                        falla(242, QStringLiteral("The conversion of a varchar data type to a datetime data type resulted "
                                                  "in an out-of-range value."));
                    if (f.isEmpty())
                        falla(241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
                    x = Valor(f);
                }
            } else if (EsquemaBD::EsTipoBit(tipo)) {
                // In a bit column a text counts as 1 when it reads as true or as a non-zero
                // number; any other value counts as 1 when it is non-zero.
                x = Valor((long long)((v.tipo() == Valor::Tipo::Texto) ? v.ComoBooleano() || v.ComoDoble() != 0 : v.ComoDoble() != 0));
            } else if (!EsquemaBD::EsTipoTexto(tipo) && v.tipo() == Valor::Tipo::Booleano) {
                x = Valor((long long)(v.ComoBooleano() ? 1 : 0));
            } else if (EsquemaBD::EsTipoTexto(tipo) && v.tipo() != Valor::Tipo::Texto) {
                x = Valor(v.tipo() == Valor::Tipo::Fecha ? v.ComoFecha().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                          : (v.EsNumero() ? NumeroCorto(v.ComoDoble(), QLatin1Char('.')) : v.Texto()));
            } else if (EsquemaBD::EsTipoDecimal(tipo) && !EsquemaBD::EsTipoTexto(tipo) && v.tipo() == Valor::Tipo::Texto) {
                // a text into a number column must be a number (the locale's separator too)
                static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
                QString t = v.Texto().trimmed();
                // The locale's decimal separator is turned into '.', so with a comma separator
                // '3,5' passes the check.
                t.replace(Regional::SeparadorDecimal(), QLatin1Char('.'));
                if (!numero.match(t).hasMatch())
                    falla(8114, QStringLiteral("Error converting data type varchar to numeric."));
                x = Valor(v.ComoDoble());
            }
            // This also applies to values turned into text just above.
            if (EsquemaBD::EsTipoTexto(tipo) && x.tipo() == Valor::Tipo::Texto) {
                // trailing blanks beyond the width go silently, as on the server
                const int ancho = EsquemaBD::AnchoTexto(tipo);
                const QString t = x.Texto();
                // With width 5, 'hello   ' is cut to 'hello', while 'hello!' is left whole for the
                // database to judge.
                if (ancho > 0 && t.size() > ancho) {
                    bool blancos = true;
                    for (int k = ancho; k < t.size() && blancos; ++k) blancos = t.at(k) == QLatin1Char(' ');
                    if (blancos) x = Valor(t.left(ancho));
                }
            }
        } else if (v.EsVacio()) {
            x = Valor::Nulo();
        }
        columnas << col;
        valores << x;
    }
    QString sql;
    if (fila < 0) {
        if (columnas.isEmpty()) {
            // An insert with no assignments still adds a row of default values.
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(r.tabla);
        } else {
            QStringList marcas(columnas.size(), QStringLiteral("?"));
            QStringList comillas;
            for (const QString& c : columnas) comillas << QLatin1Char('"') + c + QLatin1Char('"');
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(r.tabla, comillas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
        }
    } else {
        // An index past the last row fails with 3021; an update with no assignments then returns
        // without taking a lock or touching the file.
        if (fila >= r.Filas()) falla(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
        if (columnas.isEmpty()) return;
        QStringList sets;
        for (const QString& c : columnas) sets << QLatin1Char('"') + c + QStringLiteral("\" = ?");
        // The values bind in the order of columnas, and the rowid takes the last placeholder.
        sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(r.tabla, sets.join(QStringLiteral(", ")));
    }
    // TomaBloqueo records its own error, and the first one recorded is thrown.
    if (!TomaBloqueo(sql)) {
        const ErrorBD e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        // Mapea turns SQLite's extended code and message into the native number and description
        // reported.
        const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_, ErrorSistema(), db_);
        falla(e.nativo, e.descripcion);
    }
    // SQLite numbers its parameters from 1.
    int k = 1;
    for (const Valor& v : valores) {
        switch (v.tipo()) {
        case Valor::Tipo::Nulo:
        case Valor::Tipo::Vacio: sqlite3_bind_null(st, k); break;
        case Valor::Tipo::Entero:
        case Valor::Tipo::Booleano: sqlite3_bind_int64(st, k, v.ComoEntero()); break;
        case Valor::Tipo::Doble:
        case Valor::Tipo::Moneda: sqlite3_bind_double(st, k, v.ComoDoble()); break;
        default: {
            const QByteArray b = v.Texto().toUtf8();
            sqlite3_bind_text(st, k, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
        }
        ++k;
    }
    // Here k is one past the last value, the placeholder of the rowid in the WHERE clause.
    if (fila >= 0) sqlite3_bind_int64(st, k, r.idFilas.value(fila).toLongLong());
    // outside a transaction the row is saved in a transaction of its own,
    // which clears a backup's mark first
    const bool envuelta = nivelTran_ == 0 && sqlite3_get_autocommit(db_);
    // If starting the write fails, the prepared statement is finalized before the error is thrown.
    if (envuelta && !EmpiezaEscrituraSola(sql)) {
        sqlite3_finalize(st);
        const ErrorBD e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description);
    }
    int rc = sqlite3_step(st);
    // The code, message and system error are read before finalize and COMMIT, so those later calls
    // cannot overwrite the step's own.
    int codigo = sqlite3_extended_errcode(db_);
    QString msg = Utf8(sqlite3_errmsg(db_));
    int errorSistema = rc == SQLITE_DONE ? 0 : ErrorSistema();
    sqlite3_finalize(st);
    // When the commit fails, its own error details replace the captured ones and the save counts
    // as failed.
    if (envuelta && rc == SQLITE_DONE && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // a commit that fails stores nothing
        rc = SQLITE_ERROR;
        codigo = sqlite3_extended_errcode(db_);
        msg = Utf8(sqlite3_errmsg(db_));
        errorSistema = ErrorSistema();
    }
    // When the step failed, the transaction opened for this save is still open and is rolled back
    // here.
    if (envuelta && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // When a transaction is still counted and no lock is pending but SQLite is back in autocommit,
    // FinTransaccion ends that count.
    if (nivelTran_ > 0 && !bloqueoPendiente_ && sqlite3_get_autocommit(db_)) FinTransaccion();
    TrasAccion();
    // The error is thrown only after the cleanup above; 3621 follows when Mapea marks the error as
    // ending the statement.
    if (rc != SQLITE_DONE) {
        const ErrorMapeado e = Mapea(codigo, msg, sql, nombreBase_, errorSistema, db_);
        errores_.Agrega(e.nativo, e.descripcion);
        if (e.terminaSentencia) errores_.Agrega(3621, QStringLiteral("The statement has been terminated."));
        throw Falla(e.nativo, e.descripcion);
    }
    // A new row takes the rowid just inserted; an updated row keeps its own.
    const qint64 id = fila < 0 ? sqlite3_last_insert_rowid(db_) : r.idFilas.value(fila).toLongLong();
    // read the row back: defaults and the identity become visible
    sqlite3_stmt* lee = nullptr;
    // lecturaFila takes the rowid as its only parameter. If preparing or reading fails, the save
    // still stands and r keeps its earlier values.
    if (sqlite3_prepare_v2(db_, r.lecturaFila.toUtf8().constData(), -1, &lee, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(lee, 1, id);
        if (sqlite3_step(lee) == SQLITE_ROW) {
            // converted as every row of a result is (the rowid left out)
            FilasSQLite leida(ClasesDe(lee), 1);
            leida.Agrega(lee, sqlite3_column_count(lee));
            QVector<Valor> v;
            for (int i = 1; i < sqlite3_column_count(lee); ++i) v << leida.Lee(0, i - 1);
            r.PonFila(fila, v);
            // The new rowid is appended so that a later save of this row updates it.
            if (fila < 0) r.idFilas << QVariant((qlonglong)id);
        }
    }
    // sqlite3_finalize accepts a null statement, so this also runs when prepare failed.
    sqlite3_finalize(lee);
}

// Gives the rowid of the last insert on this connection, or 0 when it is closed.
long long ConexionSQLite::UltimaIdentidad() { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// The production back end over unixODBC.
//
// Text travels as UTF-8 through the narrow API, consistently: FreeTDS is told
// ClientCharset=UTF-8 and converts to and from the server's code page, so ñ,
// á, ° and ÿ arrive as typed; the SQLite driver takes UTF-8 as it is.
//
// Every call walks all the results of its batch (SQLMoreResults): SQL Server
// runs a batch only as fast as the client reads it, and the errors of later
// statements arrive on those later results.
#include "ConexionOdbc.h"
#include "AdaptadorTSQL.h"
#include "../Falla.h"
#include <QHash>
#include <QMap>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace {

// ADO's own errors, with ADO's texts: the program and its error dialogs know them.
const long kCerrado = 3704;
// Raised by Abre, GuardaFila and UltimaIdentidad when the connection is closed.
const char* const kTextoCerrado = "Operation is not allowed when the object is closed.";
// Raised when a result was not opened for change, when its table's key is no longer known, or when
// a row's stored key does not fit the key columns.
const long kNoActualizable = 3251;
const char* const kTextoNoActualizable =
    "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
    "selected locktype.";
// Raised when GuardaFila is given a row number outside the result.
const long kSinFilaActual = 3021;
const char* const kTextoSinFilaActual =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.";
// Raised when an assignment names a column the result does not have, before anything reaches the
// server.
const long kCampoDesconocido = 3265;
const char* const kTextoCampoDesconocido =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";
// Raised when a saved or inserted row cannot be read back by its key, or when a new row's key
// cannot be worked out.
const long kFilaPerdida = -2147217864;
const char* const kTextoFilaPerdida =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";

// SQL_SUCCESS_WITH_INFO counts as success: a warning leaves the call's outcome usable.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// One diagnostic record as SQLGetDiagRec reports it: the five-character SQLSTATE, the native error
// number and the message with its driver prefixes removed.
struct Diagnostico {
    QString estado;
    long nativo = 0;
    QString mensaje;
};

// "[unixODBC][FreeTDS][SQL Server]Invalid object name 'X'." -> the server's own
// words, as SQL Server's OLE DB provider would give them.
QString SinPrefijos(QString m) {
    // Leading bracketed tags go one at a time; a '[' with no ']' after it stops the loop and
    // stays, so the message itself is never lost.
    while (m.startsWith(QLatin1Char('['))) {
        int fin = m.indexOf(QLatin1Char(']'));
        if (fin < 0) break;
        m.remove(0, fin + 1);
    }
    return m.trimmed();
}

// Reads a handle's diagnostic records in order, starting at record 1, until SQLGetDiagRec stops
// returning success after the last one; a null handle gives an empty list.
QVector<Diagnostico> Diagnosticos(SQLSMALLINT tipo, SQLHANDLE h) {
    QVector<Diagnostico> lista;
    if (h == SQL_NULL_HANDLE) return lista;
    // Record numbers start at 1, as ODBC counts them; the loop normally ends at the break when no
    // record is left.
    for (SQLSMALLINT i = 1; i > 0; ++i) {
        // Five SQLSTATE characters plus the terminating NUL.
        SQLCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT largo = 0;
        QByteArray msg(1024, '\0');
        SQLRETURN rc = SQLGetDiagRec(tipo, h, i, estado, &nativo, reinterpret_cast<SQLCHAR*>(msg.data()),
                                     SQLSMALLINT(msg.size()), &largo);
        if (!Ok(rc)) break;
        if (largo >= msg.size()) {  // the message did not fit: ask again with room for all of it
            // The retry buffer is capped at 32767 because its size travels as an SQLSMALLINT; a
            // longer message arrives cut to that size.
            msg = QByteArray(qMin(int(largo) + 1, 32767), '\0');
            rc = SQLGetDiagRec(tipo, h, i, estado, &nativo, reinterpret_cast<SQLCHAR*>(msg.data()),
                               SQLSMALLINT(msg.size()), &largo);
            if (!Ok(rc)) break;
        }
        // The driver writes a NUL-terminated text, so cutting at the first NUL drops the unused
        // zero bytes of the buffer.
        msg.truncate(int(qstrnlen(msg.constData(), size_t(msg.size()))));
        // The state is plain ASCII; the message is decoded as UTF-8, the encoding this back end
        // uses for all text.
        lista.push_back({QString::fromLatin1(reinterpret_cast<const char*>(estado)), long(nativo),
                         SinPrefijos(QString::fromUtf8(msg))});
    }
    return lista;
}

// States after which the statement cannot go on (link lost, time-out,
// cancelled, out of sequence): asking for more results would only repeat them.
bool EsTerminal(const QString& estado) {
    // Class 08 states are connection failures and IM ones driver-manager failures; HYT00 and HYT01
    // are time-outs, HY008 a cancellation, HY010 a function sequence error, HY001 and HY013 memory
    // errors.
    return estado.startsWith(QLatin1String("08")) || estado.startsWith(QLatin1String("IM")) ||
           estado == QLatin1String("HYT00") || estado == QLatin1String("HYT01") ||
           estado == QLatin1String("HY008") || estado == QLatin1String("HY010") ||
           estado == QLatin1String("HY001") || estado == QLatin1String("HY013");
}

// Appends every record of a failing call to the collection. Returns false
// when the statement cannot go on.
bool AgregaDiagnosticos(Errores& errores, SQLSMALLINT tipo, SQLHANDLE h) {
    const QVector<Diagnostico> lista = Diagnosticos(tipo, h);
    // A failing call with no record at all also stops the walk: nothing then says the statement
    // can go on.
    bool sigue = !lista.isEmpty();
    for (const Diagnostico& d : lista) {
        // Every record reaches the collection, including those after a terminal state.
        errores.Agrega(d.nativo, d.mensaje, d.estado);
        if (EsTerminal(d.estado)) sigue = false;
    }
    return sigue;
}

// The driver does not have the attribute, or not that value of it.
bool NoSoportado(const QString& estado) {
    // The list is built once, on the first call; the S1 states are the ODBC 2 spellings a driver
    // may still report.
    static const QStringList estados = {QStringLiteral("HYC00"), QStringLiteral("HY092"), QStringLiteral("HY024"),
                                        QStringLiteral("IM001"), QStringLiteral("S1C00"), QStringLiteral("S1092"),
                                        QStringLiteral("S1009")};
    return estados.contains(estado);
}

// One statement handle, freed on every way out.
class Sentencia {
public:
    // A failed allocation leaves h_ null; callers test h() and read the diagnostics from the
    // connection handle instead, as Ejecuta does. A negative time-out is sent as 0, which ODBC
    // takes as no time-out.
    Sentencia(SQLHDBC dbc, int segundos) {
        if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_))) {
            h_ = SQL_NULL_HSTMT;
            return;
        }
        // a driver without time-outs still runs the statement
        SQLSetStmtAttr(h_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(segundos, 0))), 0);
    }
    ~Sentencia() {
        if (h_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h_);
    }
    // Not copyable: two copies would free the same handle twice.
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    SQLHSTMT h() const { return h_; }

private:
    SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// A value bound as an input parameter; it owns the memory the driver reads
// when the statement runs.
struct Parametro {
    // The defaults describe a text parameter; De changes them for every other type.
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLSMALLINT tipoSql = SQL_VARCHAR;
    SQLULEN tamano = 1;
    SQLSMALLINT decimales = 0;
    QByteArray texto;
    SQLBIGINT entero = 0;
    SQLDOUBLE doble = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT fecha{};
    // SQL_NULL_DATA for a null, the byte count for a text; it stays 0 for the fixed-size types,
    // whose length the C type gives.
    SQLLEN indicador = 0;

    // Maps a Valor to its C and SQL types and keeps the value in the matching field; Ejecuta binds
    // pointers into these fields, so the object must stay where it is until the statement has run.
    static Parametro De(const Valor& v) {
        Parametro p;
        switch (v.tipo()) {
        // Vacio and Nulo both bind as NULL, keeping the text types as declared types.
        case Valor::Tipo::Vacio:
        case Valor::Tipo::Nulo:
            p.indicador = SQL_NULL_DATA;
            break;
        case Valor::Tipo::Texto:
            p.texto = v.Texto().toUtf8();
            // An empty text still declares a column size of 1, while its indicator of 0 sends no
            // bytes.
            p.tamano = SQLULEN(qMax<qsizetype>(p.texto.size(), 1));
            // The indicator is the UTF-8 byte count; no terminating NUL is sent or counted.
            p.indicador = SQLLEN(p.texto.size());
            break;
        case Valor::Tipo::Entero:
            p.tipoC = SQL_C_SBIGINT;
            p.tipoSql = SQL_BIGINT;
            // 19 is the digit count of the largest BIGINT, 9223372036854775807.
            p.tamano = 19;
            p.entero = v.ComoEntero();
            break;
        case Valor::Tipo::Booleano:
            p.tipoC = SQL_C_BIT;
            p.tipoSql = SQL_BIT;
            p.bit = v.ComoBooleano() ? 1 : 0;
            break;
        case Valor::Tipo::Doble:
        case Valor::Tipo::Moneda:
            p.tipoC = SQL_C_DOUBLE;
            p.tipoSql = SQL_DOUBLE;
            p.tamano = 15;
            p.doble = v.ComoDoble();
            break;
        case Valor::Tipo::Fecha: {
            const QDateTime f = v.ComoFecha();
            // An invalid date binds as NULL, and the parameter then keeps the text types.
            if (!f.isValid()) {
                p.indicador = SQL_NULL_DATA;
                break;
            }
            p.tipoC = SQL_C_TYPE_TIMESTAMP;
            p.tipoSql = SQL_TYPE_TIMESTAMP;
            // 23 characters with 3 decimals describe a timestamp written to the millisecond, in
            // the form yyyy-mm-dd hh:mm:ss.fff.
            p.tamano = 23;
            p.decimales = 3;
            p.fecha.year = SQLSMALLINT(f.date().year());
            p.fecha.month = SQLUSMALLINT(f.date().month());
            p.fecha.day = SQLUSMALLINT(f.date().day());
            p.fecha.hour = SQLUSMALLINT(f.time().hour());
            p.fecha.minute = SQLUSMALLINT(f.time().minute());
            p.fecha.second = SQLUSMALLINT(f.time().second());
            // ODBC's fraction counts nanoseconds: 250 ms becomes 250000000.
            p.fecha.fraction = SQLUINTEGER(f.time().msec()) * 1000000u;
            break;
        }
        }
        return p;
    }

    // The buffer the driver reads for tipoC: the field holding the value for each fixed-size type,
    // the text's own bytes for everything else.
    SQLPOINTER Dato() {
        switch (tipoC) {
        case SQL_C_SBIGINT: return &entero;
        case SQL_C_BIT: return &bit;
        case SQL_C_DOUBLE: return &doble;
        case SQL_C_TYPE_TIMESTAMP: return &fecha;
        default: return texto.data();
        }
    }
    // The buffer size in bytes; for a text this is the UTF-8 size, with no NUL counted.
    SQLLEN LargoBuffer() const {
        switch (tipoC) {
        case SQL_C_SBIGINT: return sizeof entero;
        case SQL_C_BIT: return sizeof bit;
        case SQL_C_DOUBLE: return sizeof doble;
        case SQL_C_TYPE_TIMESTAMP: return sizeof fecha;
        default: return SQLLEN(texto.size());
        }
    }
};

// Converts a Valor into the QVariant kept in idFilas; Vacio and Nulo both become an invalid
// QVariant, which DeVariant turns back into Nulo.
QVariant AVariant(const Valor& v) {
    switch (v.tipo()) {
    case Valor::Tipo::Vacio:
    case Valor::Tipo::Nulo: return {};
    case Valor::Tipo::Texto: return v.Texto();
    // Entero is kept as qlonglong so that DeVariant's LongLong case reads it back as Entero.
    case Valor::Tipo::Entero: return QVariant::fromValue<qlonglong>(v.ComoEntero());
    case Valor::Tipo::Booleano: return v.ComoBooleano();
    case Valor::Tipo::Doble:
    // Moneda is kept as a plain double, so it comes back from DeVariant as Doble.
    case Valor::Tipo::Moneda: return v.ComoDoble();
    case Valor::Tipo::Fecha: return v.ComoFecha();
    }
    return {};
}

// The inverse of AVariant, used when stored key values are bound again; a type not listed here, a
// string among them, comes back as text.
Valor DeVariant(const QVariant& q) {
    if (!q.isValid() || q.isNull()) return Valor::Nulo();
    switch (q.typeId()) {
    case QMetaType::Bool: return Valor(q.toBool());
    // Int covers variants built from plain ints as well as the qlonglong AVariant stores.
    case QMetaType::Int:
    case QMetaType::LongLong: return Valor(q.toLongLong());
    case QMetaType::Double: return Valor(q.toDouble());
    case QMetaType::QDateTime: return Valor(q.toDateTime());
    default: return Valor(q.toString());
    }
}

// Text data of any length, in chunks; nullopt on SQL NULL.
bool LeeTexto(SQLHSTMT h, SQLUSMALLINT col, std::optional<QByteArray>& salida) {
    QByteArray datos;
    char buf[4096];
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(h, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) return false;
        if (ind == SQL_NULL_DATA) {
            salida.reset();
            return true;
        }
        // A piece is partial when the driver warns and the total is unknown or larger than the
        // buffer. Example: 5000 bytes first give ind 5000 and 4095 bytes before the NUL, then ind
        // 905 and the last 905 bytes.
        const bool truncado = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf));
        if (truncado) {
            // a chunk ends with a NUL, and may stop short of a split character
            datos.append(buf, int(qstrnlen(buf, sizeof buf)));
            continue;
        }
        // The final piece's length is the indicator: the bytes still left at this call.
        datos.append(buf, int(ind));
        break;
    }
    salida = datos;
    return true;
}

// Reads a fixed-size value straight into valor; false only when SQLGetData fails, otherwise nulo
// is set from the indicator.
template <typename T>
bool LeeFijo(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT tipoC, T& valor, bool& nulo) {
    SQLLEN ind = 0;
    if (!Ok(SQLGetData(h, col, tipoC, &valor, sizeof valor, &ind))) return false;
    nulo = ind == SQL_NULL_DATA;
    return true;
}

// What DescribeColumnas learns of one result column: its name, SQL type, decimal scale, and
// whether the driver reports it as auto-unique.
struct Columna {
    QString nombre;
    SQLSMALLINT tipo = SQL_VARCHAR;
    // The column's decimal digits; LeeValor uses it to tell currency from finer decimals.
    SQLSMALLINT escala = 0;
    bool identidad = false;
};

// One field, typed by its SQL type. False when the driver refuses the read.
bool LeeValor(SQLHSTMT h, SQLUSMALLINT col, const Columna& c, Valor& v) {
    bool nulo = false;
    switch (c.tipo) {
    case SQL_BIT: {
        unsigned char b = 0;
        if (!LeeFijo(h, col, SQL_C_BIT, b, nulo)) return false;
        v = nulo ? Valor::Nulo() : Valor(b != 0);
        return true;
    }
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    // Every integer width widens to a 64-bit Entero.
    case SQL_BIGINT: {
        SQLBIGINT n = 0;
        if (!LeeFijo(h, col, SQL_C_SBIGINT, n, nulo)) return false;
        v = nulo ? Valor::Nulo() : Valor(static_cast<long long>(n));
        return true;
    }
    case SQL_REAL: {
        SQLREAL f = 0;
        if (!LeeFijo(h, col, SQL_C_FLOAT, f, nulo)) return false;
        if (nulo) {
            v = Valor::Nulo();
            return true;
        }
        // widen through the shortest text of the single, so that 0.1 stays 0.1
        char buf[64];
        // to_chars with no format writes the shortest text that reads back as the same float: 0.1f
        // gives 0.1, where widening the float directly would give 0.10000000149011612. One byte is
        // left for the NUL.
        auto fin = std::to_chars(buf, buf + sizeof buf - 1, f).ptr;
        *fin = '\0';
        v = Valor(std::strtod(buf, nullptr));
        return true;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        SQLDOUBLE d = 0;
        if (!LeeFijo(h, col, SQL_C_DOUBLE, d, nulo)) return false;
        v = nulo ? Valor::Nulo() : Valor(double(d));
        return true;
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        // read as text: the driver's exact digits, not a binary approximation
        std::optional<QByteArray> t;
        if (!LeeTexto(h, col, t)) return false;
        if (!t) {
            v = Valor::Nulo();
            return true;
        }
        const double d = t->trimmed().toDouble();
        // money and scales up to four decimals are currency; a finer scale
        // would lose digits in the four-decimal form
        v = c.escala <= 4 ? Valor::Moneda(d) : Valor(d);
        return true;
    }
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    // A date column converts to a timestamp whose time part is zero.
    case SQL_DATE: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!LeeFijo(h, col, SQL_C_TYPE_TIMESTAMP, ts, nulo)) return false;
        if (nulo) {
            v = Valor::Nulo();
            return true;
        }
        // Nanoseconds become milliseconds; anything finer than a millisecond is dropped.
        v = Valor(QDateTime(QDate(ts.year, ts.month, ts.day),
                            QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000u))));
        return true;
    }
    // Any other SQL type is read through SQL_C_CHAR and decoded as UTF-8.
    default: {
        std::optional<QByteArray> t;
        if (!LeeTexto(h, col, t)) return false;
        v = t ? Valor(QString::fromUtf8(*t)) : Valor::Nulo();
        return true;
    }
    }
}

// Describes columns 1 to n in order. A column whose description fails keeps an empty name and the
// VARCHAR default, so the list always has n entries and ordinals stay aligned with the fetched
// values.
QVector<Columna> DescribeColumnas(SQLHSTMT h, SQLSMALLINT n) {
    QVector<Columna> cols;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(n); ++i) {
        // 256 bytes fit most names; when SQLDescribeCol reports a longer one the name is asked
        // again with room for it, capped at 32767 for the SQLSMALLINT length.
        QByteArray nombre(256, '\0');
        SQLSMALLINT largo = 0, tipo = 0, escala = 0, nulable = 0;
        SQLULEN tamano = 0;
        SQLRETURN rc = SQLDescribeCol(h, i, reinterpret_cast<SQLCHAR*>(nombre.data()), SQLSMALLINT(nombre.size()),
                                      &largo, &tipo, &tamano, &escala, &nulable);
        if (Ok(rc) && largo >= nombre.size()) {
            nombre = QByteArray(qMin(int(largo) + 1, 32767), '\0');
            rc = SQLDescribeCol(h, i, reinterpret_cast<SQLCHAR*>(nombre.data()), SQLSMALLINT(nombre.size()), &largo,
                                &tipo, &tamano, &escala, &nulable);
        }
        Columna c;
        if (Ok(rc)) {
            nombre.truncate(int(qstrnlen(nombre.constData(), size_t(nombre.size()))));
            c.nombre = QString::fromUtf8(nombre);
            c.tipo = tipo;
            c.escala = escala;
        }
        // Identity is asked separately; a driver that refuses SQL_DESC_AUTO_UNIQUE_VALUE leaves
        // the column marked as not an identity.
        SQLLEN autoUnico = SQL_FALSE;
        if (Ok(SQLColAttribute(h, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnico)))
            c.identidad = autoUnico == SQL_TRUE;
        cols.push_back(c);
    }
    return cols;
}

// Reads the rows of the current result. False when a read failed (the error
// is in the collection).
bool LeeResultado(SQLHSTMT h, SQLSMALLINT n, ResultadoBD& r, QString* identidad, Errores& errores) {
    // The names replace r.columnas while rows are appended to r.filas; identidad receives the
    // first auto-unique column, and only when it was still empty.
    const QVector<Columna> cols = DescribeColumnas(h, n);
    r.columnas.clear();
    for (const Columna& c : cols) {
        r.columnas << c.nombre;
        if (identidad && c.identidad && identidad->isEmpty()) *identidad = c.nombre;
    }
    for (;;) {
        SQLRETURN rc = SQLFetch(h);
        // SQL_NO_DATA after the last row is the normal end; rows read before a failure stay in r.
        if (rc == SQL_NO_DATA) return true;
        if (!Ok(rc)) {
            AgregaDiagnosticos(errores, SQL_HANDLE_STMT, h);
            return false;
        }
        // Each row is read whole, columns in ascending order, the order in which ODBC lets any
        // driver answer SQLGetData on unbound columns.
        QVector<Valor> fila(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            if (!LeeValor(h, SQLUSMALLINT(i + 1), cols[i], fila[i])) {
                AgregaDiagnosticos(errores, SQL_HANDLE_STMT, h);
                return false;
            }
        }
        r.filas.push_back(fila);
    }
}

// Reads past the rows of a result nobody wants, so that errors raised while
// they stream (a conversion on row 5) still reach the collection.
void Descarta(SQLHSTMT h, Errores& errores) {
    for (;;) {
        SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA) return;
        // A failing fetch ends only this result; Ejecuta then asks for the next one.
        if (!Ok(rc)) {
            AgregaDiagnosticos(errores, SQL_HANDLE_STMT, h);
            return;
        }
    }
}

// Runs a text with its parameters and walks every result. The first result
// with columns goes to *destino when given. True when the call added no error.
bool Ejecuta(SQLHDBC dbc, int segundos, const QString& sql, std::vector<Parametro>* parametros,
             ResultadoBD* destino, QString* identidad, Errores& errores) {
    // Success is measured against the count on entry: errors already in the collection do not fail
    // this call, and an error on any later result does.
    const int antes = errores.Count();
    // The handle lives to the end of this function; its destructor frees it on every return.
    Sentencia st(dbc, segundos);
    if (st.h() == SQL_NULL_HSTMT) {
        AgregaDiagnosticos(errores, SQL_HANDLE_DBC, dbc);
        // A failed allocation may leave no record on the connection; the generic error then keeps
        // the call from reporting success.
        if (errores.Count() == antes) errores.Agrega(0, QStringLiteral("No se pudo preparar la sentencia ODBC."));
        return false;
    }
    if (parametros) {
        for (size_t i = 0; i < parametros->size(); ++i) {
            Parametro& p = (*parametros)[i];
            // The driver keeps pointers into each Parametro, to its value and its indicator, until
            // SQLExecDirect runs, so the vector is left untouched between binding and running.
            SQLRETURN rc = SQLBindParameter(st.h(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.tipoC, p.tipoSql,
                                            p.tamano, p.decimales, p.Dato(), p.LargoBuffer(), &p.indicador);
            if (!Ok(rc)) {
                AgregaDiagnosticos(errores, SQL_HANDLE_STMT, st.h());
                return false;
            }
        }
    }
    // The UTF-8 bytes go with their length, so the text needs no terminating NUL.
    QByteArray texto = sql.toUtf8();
    SQLRETURN rc = SQLExecDirect(st.h(), reinterpret_cast<SQLCHAR*>(texto.data()), SQLINTEGER(texto.size()));
    bool leido = false;
    // Each turn handles the outcome of the previous call, the execution first and SQLMoreResults
    // after it: errors are collected, the first result with columns is read into destino, and
    // every other result is read to its end and dropped.
    for (;;) {
        if (rc == SQL_ERROR) {
            // Only a terminal state, or an error with no record, ends the walk; after any other
            // error later results are still read, as when the second statement of a batch fails
            // and the third still runs.
            if (!AgregaDiagnosticos(errores, SQL_HANDLE_STMT, st.h())) break;
        } else if (Ok(rc)) {
            SQLSMALLINT n = 0;
            // A result without columns, such as an INSERT's row count, has nothing to read.
            if (Ok(SQLNumResultCols(st.h(), &n)) && n > 0) {
                // Only the first result with columns fills destino; a later SELECT in the same
                // text is drained like the rest.
                if (destino && !leido) {
                    leido = true;
                    LeeResultado(st.h(), n, *destino, identidad, errores);
                } else {
                    Descarta(st.h(), errores);
                }
            }
        } else if (rc != SQL_NO_DATA) {
            break;  // invalid handle, need data, still executing: nothing more to walk
        }
        rc = SQLMoreResults(st.h());
        // Any other outcome goes back to the top, where an error is collected or a new result is
        // read.
        if (rc == SQL_NO_DATA) break;
    }
    return errores.Count() == antes;
}

// The value of the first column of the first row, without touching the
// connection's collection; nullopt on failure.
std::optional<Valor> Escalar(SQLHDBC dbc, int segundos, const QString& sql, Errores& errores) {
    ResultadoBD r;
    if (!Ejecuta(dbc, segundos, sql, nullptr, &r, nullptr, errores)) return std::nullopt;
    // No row, or a row with no columns, gives Nulo: a scalar read that finds nothing is a NULL,
    // not a failure.
    if (r.filas.isEmpty() || r.filas.first().isEmpty()) return Valor::Nulo();
    return r.filas.first().first();
}

// The values of the attributes `clave` of a connection text ("PWD={a}}b}"
// gives "a}b"), to keep them out of messages.
QStringList ValoresDeAtributo(const QString& texto, const QStringList& claves) {
    QStringList valores;
    int i = 0;
    const int n = int(texto.size());
    // Walks key=value pairs separated by ';'; a ';' before the next '=' ends a part without a
    // value. A braced value runs to its single closing brace, with '}}' read as one '}'. Example:
    // UID=u;PWD={a;b}}c};X=1 gives PWD the value a;b}c.
    while (i < n) {
        int igual = int(texto.indexOf(QLatin1Char('='), i));
        int pc = int(texto.indexOf(QLatin1Char(';'), i));
        // With no '=' left, the rest holds no more attributes.
        if (igual < 0) break;
        if (pc >= 0 && pc < igual) {
            i = pc + 1;
            continue;
        }
        const QString clave = texto.mid(i, igual - i).trimmed();
        QString valor;
        int j = igual + 1;
        if (j < n && texto.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < n) {
                if (texto.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && texto.at(j + 1) == QLatin1Char('}')) {
                        valor += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                valor += texto.at(j++);
            }
            int sig = int(texto.indexOf(QLatin1Char(';'), j));
            i = sig < 0 ? n : sig + 1;
        } else {
            int sig = int(texto.indexOf(QLatin1Char(';'), j));
            valor = texto.mid(j, sig < 0 ? -1 : sig - j);
            i = sig < 0 ? n : sig + 1;
        }
        // Keys match without regard to case, and each occurrence of a key adds its value.
        for (const QString& c : claves)
            if (clave.compare(c, Qt::CaseInsensitive) == 0) valores << valor;
    }
    return valores;
}

// ---- the single-table form that can be changed ----------------------------

struct Pieza {
    // Variables are kept as Palabra; TablaDe tells them apart by their leading '@'.
    enum class Clase { Palabra, Nombre, Literal, Numero, Signo };
    Clase clase;
    QString texto;  // as written
    QString valor;  // names without their brackets or quotes
};

// The text's tokens as the updatable form is recognised: blanks and comments
// left out, names without their brackets or quotes. Nothing when a literal,
// name or comment is left open.
std::optional<QVector<Pieza>> Piezas(const QString& s) {
    QVector<Pieza> lista;
    for (const TokenTSQL& t : TokenizaTSQL(s)) {
        using C = TokenTSQL::Clase;
        switch (t.clase) {
        case C::Blanco:
        case C::FinLinea:
            break;
        case C::Comentario:
            // A '--' comment ends with its line and has no closing mark to check.
            if (t.texto.startsWith(QLatin1String("/*")) && !t.texto.endsWith(QLatin1String("*/"))) return std::nullopt;
            break;
        case C::Literal:
        case C::LiteralN:
            // A literal needs at least its two quotes and must end with one; LiteralN is treated
            // like any other literal.
            if (t.texto.size() < 2 || !t.texto.endsWith(QLatin1Char('\''))) return std::nullopt;
            lista.push_back({Pieza::Clase::Literal, t.texto, t.texto});
            break;
        case C::Nombre: {
            const QChar fin = t.texto.startsWith(QLatin1Char('[')) ? QLatin1Char(']') : QLatin1Char('"');
            if (t.texto.size() < 2 || !t.texto.endsWith(fin)) return std::nullopt;
            // The brackets or quotes come off, and a doubled closing mark inside stands for one:
            // [a]]b] gives a]b.
            QString valor = t.texto.mid(1, t.texto.size() - 2);
            valor.replace(QString(2, fin), QString(fin));
            lista.push_back({Pieza::Clase::Nombre, t.texto, valor});
            break;
        }
        case C::Palabra:
        case C::Variable:
            lista.push_back({Pieza::Clase::Palabra, t.texto, t.texto});
            break;
        case C::Numero:
            lista.push_back({Pieza::Clase::Numero, t.texto, t.texto});
            break;
        default:
            lista.push_back({Pieza::Clase::Signo, t.texto, t.texto});
        }
    }
    return lista;
}

// The one table an updatable SELECT reads: as written, and split into up to three name parts
// without their brackets.
struct TablaActualizable {
    QString texto;   // as the SELECT names it: the INSERT and UPDATE name it the same way
    QString catalogo, esquema, nombre;
};

// SELECT [TOP n] *|columns FROM <one table> [WITH(NOLOCK)] [WHERE ...] [ORDER BY ...]
std::optional<TablaActualizable> TablaDe(const QString& sql) {
    const auto piezas = Piezas(sql);
    if (!piezas) return std::nullopt;
    const QVector<Pieza>& p = *piezas;
    int i = 0;
    // A keyword test without regard to case; an index past the end never matches, so lookahead
    // needs no bounds check.
    auto palabra = [&](int k, const char* w) {
        return k < p.size() && p[k].clase == Pieza::Clase::Palabra &&
               p[k].texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto signo = [&](int k, char c) { return k < p.size() && p[k].clase == Pieza::Clase::Signo && p[k].texto == QLatin1Char(c); };
    // An unbracketed word from this list is never a name, so a column list stops at FROM and a
    // table name cannot be a keyword.
    static const QStringList reservadas = {"SELECT", "TOP", "FROM", "WHERE", "ORDER", "GROUP", "HAVING", "UNION",
                                           "DISTINCT", "ALL", "AS", "WITH", "INTO", "JOIN", "INNER", "LEFT",
                                           "RIGHT", "FULL", "CROSS", "OUTER", "ON", "EXCEPT", "INTERSECT"};
    auto esNombre = [&](int k) {
        if (k >= p.size()) return false;
        if (p[k].clase == Pieza::Clase::Nombre) return true;
        return p[k].clase == Pieza::Clase::Palabra && !p[k].texto.startsWith(QLatin1Char('@')) &&
               !reservadas.contains(p[k].texto.toUpper());
    };
    // name(.name)* ; returns the parts
    auto nombreCompuesto = [&](QStringList& partes, QString& texto) {
        // Moves the shared index i past the name; texto keeps the parts as written, brackets
        // included, joined by dots.
        if (!esNombre(i)) return false;
        partes << p[i].valor;
        texto = p[i].texto;
        ++i;
        // A dot with no name after it is left in place, and the checks that follow then refuse the
        // text.
        while (signo(i, '.') && esNombre(i + 1)) {
            partes << p[i + 1].valor;
            texto += QLatin1Char('.') + p[i + 1].texto;
            i += 2;
        }
        return true;
    };

    if (!palabra(i, "SELECT")) return std::nullopt;
    ++i;
    // TOP takes a whole number only: TOP (n) or a decimal count makes the text not updatable.
    if (palabra(i, "TOP")) {
        if (i + 1 >= p.size() || p[i + 1].clase != Pieza::Clase::Numero || p[i + 1].texto.contains(QLatin1Char('.')))
            return std::nullopt;
        i += 2;
    }
    if (signo(i, '*')) {
        ++i;
    } else {
        // Each column must be a plain name, qualified or not; an expression, an alias or a
        // function call ends the recognition.
        for (;;) {
            QStringList partes;
            QString texto;
            if (!nombreCompuesto(partes, texto)) return std::nullopt;
            if (!signo(i, ',')) break;
            ++i;
        }
    }
    if (!palabra(i, "FROM")) return std::nullopt;
    ++i;
    TablaActualizable t;
    QStringList partes;
    // More than catalog.schema.table is refused; the parts are taken from the end, so a.b gives
    // schema a and table b.
    if (!nombreCompuesto(partes, t.texto) || partes.size() > 3) return std::nullopt;
    t.nombre = partes.takeLast();
    if (!partes.isEmpty()) t.esquema = partes.takeLast();
    if (!partes.isEmpty()) t.catalogo = partes.takeLast();
    // WITH (NOLOCK) is the only table hint accepted, and only written in exactly that form.
    if (palabra(i, "WITH") && signo(i + 1, '(') && palabra(i + 2, "NOLOCK") && signo(i + 3, ')')) i += 4;
    // After the table only WHERE, ORDER BY or a ';' may follow, so an alias or a comma-separated
    // second table stops the recognition here.
    if (i < p.size() && !palabra(i, "WHERE") && !(palabra(i, "ORDER") && palabra(i + 1, "BY")) && !signo(i, ';'))
        return std::nullopt;
    // nothing that would join, group or add a second statement
    static const QStringList prohibidas = {"UNION", "EXCEPT", "INTERSECT", "GROUP", "HAVING", "INTO",
                                           "COMPUTE", "FOR", "JOIN"};
    // Words inside parentheses are allowed, so a subquery in the WHERE may join or group; at the
    // outer level they are refused, and so is a ';' with anything after it.
    int nivel = 0;
    for (int k = i; k < p.size(); ++k) {
        if (signo(k, '(')) ++nivel;
        else if (signo(k, ')')) --nivel;
        else if (nivel == 0 && p[k].clase == Pieza::Clase::Palabra && prohibidas.contains(p[k].texto.toUpper()))
            return std::nullopt;
        else if (signo(k, ';') && k + 1 < p.size()) return std::nullopt;
    }
    return t;
}

// Quotes a name for T-SQL: a]b becomes [a]]b].
QString Corchetes(const QString& nombre) {
    QString n = nombre;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// A linear search without regard to case; the first of equal names wins, and -1 means absent.
int IndiceColumna(const QStringList& columnas, const QString& nombre) {
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------

struct ConexionOdbc::Impl {
    // The ODBC environment and connection handles; Libera nulls both, and a null dbc is what
    // Abierta reads as closed.
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // Which server the driver reported, set once by Abre when the connection is made.
    bool sqlServer = false;
    bool sqlite = false;
    // What identifies a row of each table opened for change: the key columns
    // (upper-case table text -> names), and the identity column seen in it.
    struct Clave {
        QStringList columnas;
        QString identidad;
    };
    // Filled by PreparaActualizable and read by GuardaFila, which refuses a result whose table has
    // no entry; cleared with the handles, so a new connection asks for the keys again.
    QHash<QString, Clave> claves;

    // Disconnects before freeing the connection handle, and frees that before its environment, the
    // order ODBC requires; a second call does nothing, since each handle is nulled once freed.
    void Libera() {
        if (dbc != SQL_NULL_HDBC) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            dbc = SQL_NULL_HDBC;
        }
        if (env != SQL_NULL_HENV) {
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            env = SQL_NULL_HENV;
        }
        claves.clear();
    }
};

// Destruction closes the connection as Close does.
ConexionOdbc::~ConexionOdbc() {
    if (impl_) impl_->Libera();
}

QString ConexionOdbc::ArmaTextoConexion(const QString& controlador, const QString& servidor, const QString& base,
                                        const QString& usuario, const QString& password, const QString& puerto) {
    // inside braces only "}" is special, and it is written twice
    auto entre = [](QString v) { return QLatin1Char('{') + v.replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}'); };
    // Each value is wrapped whole, so a ';' or '=' inside a password stays part of it: p;w} is
    // written {p;w}}}.
    QString t = QStringLiteral("DRIVER=") + entre(controlador) + QStringLiteral(";SERVER=") + entre(servidor) +
                QStringLiteral(";DATABASE=") + entre(base) + QStringLiteral(";UID=") + entre(usuario) +
                QStringLiteral(";PWD=") + entre(password);
    if (!puerto.isEmpty()) t += QStringLiteral(";PORT=") + entre(puerto);
    // When the driver is named any other way, no charset attribute is added.
    if (controlador.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) == 0 ||
        controlador.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive))
        t += QStringLiteral(";ClientCharset=UTF-8");
    return t;
}

// Builds a connection in stages (environment, connection handle, driver connection, then session
// setup for SQL Server), freeing what was allocated on each failure and returning null with the
// reason in *error.
std::unique_ptr<ConexionOdbc> ConexionOdbc::Abre(const QString& textoConexion, QString* error) {
    // Password values are gathered first so that every message built below, driver diagnostics
    // included, shows **** in their place.
    const QStringList secretos = ValoresDeAtributo(textoConexion, {QStringLiteral("PWD"), QStringLiteral("Password")});
    // Joins the distinct diagnostic lines behind a heading; a record repeated with the same text,
    // state and number appears once.
    auto explica = [&](const QString& encabezado, const QVector<Diagnostico>& lista) {
        QStringList lineas;
        for (const Diagnostico& d : lista) {
            QString l = d.mensaje + QStringLiteral(" (SQLSTATE %1, %2)").arg(d.estado).arg(d.nativo);
            if (!lineas.contains(l)) lineas << l;
        }
        QString m = encabezado;
        if (!lineas.isEmpty()) m += QStringLiteral(": ") + lineas.join(QStringLiteral("; "));
        // Empty values are skipped, since an empty search text would match at every position.
        for (const QString& s : secretos)
            if (!s.isEmpty()) m.replace(s, QStringLiteral("****"));
        if (error) *error = m;
    };

    auto impl = std::make_unique<Impl>();
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &impl->env))) {
        impl->env = SQL_NULL_HENV;
        explica(QStringLiteral("No se pudo iniciar ODBC"), {});
        return nullptr;
    }
    // ODBC 3 behaviour has to be set before a connection handle can be allocated from the
    // environment.
    SQLSetEnvAttr(impl->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, impl->env, &impl->dbc))) {
        impl->dbc = SQL_NULL_HDBC;
        explica(QStringLiteral("No se pudo iniciar ODBC"), Diagnosticos(SQL_HANDLE_ENV, impl->env));
        impl->Libera();
        return nullptr;
    }
    QByteArray texto = textoConexion.toUtf8();
    // The length is passed as an SQLSMALLINT, so a longer text could not be given whole.
    if (texto.size() > 32767) {
        explica(QStringLiteral("No se pudo conectar con la base de datos: el texto de conexión es demasiado largo"), {});
        impl->Libera();
        return nullptr;
    }
    SQLRETURN rc = SQLDriverConnect(impl->dbc, nullptr, reinterpret_cast<SQLCHAR*>(texto.data()),
                                    SQLSMALLINT(texto.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The UTF-8 copy holds the password; it is zeroed as soon as the driver has read it.
    texto.fill('\0');
    if (!Ok(rc)) {
        explica(QStringLiteral("No se pudo conectar con la base de datos"), Diagnosticos(SQL_HANDLE_DBC, impl->dbc));
        SQLFreeHandle(SQL_HANDLE_DBC, impl->dbc);  // never connected: nothing to disconnect
        impl->dbc = SQL_NULL_HDBC;
        impl->Libera();
        return nullptr;
    }

    // Driver and server names tell the dialects apart: SQL Server by its DBMS name or the FreeTDS
    // library, SQLite only by an exact DBMS name.
    char buf[256] = {};
    SQLSMALLINT largo = 0;
    QString driver, dbms;
    if (Ok(SQLGetInfo(impl->dbc, SQL_DRIVER_NAME, buf, sizeof buf, &largo))) driver = QString::fromUtf8(buf);
    buf[0] = '\0';
    if (Ok(SQLGetInfo(impl->dbc, SQL_DBMS_NAME, buf, sizeof buf, &largo))) dbms = QString::fromUtf8(buf);
    impl->sqlServer = dbms.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive) ||
                      driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
    impl->sqlite = dbms.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;

    if (impl->sqlServer) {
        // the program writes dates day first; a session that read them month
        // first would store wrong dates without a word, so no dmy, no connection
        Errores errores;
        // Runs on a collection of its own with a 30-second time-out, since the connection object
        // and its time-out do not exist yet.
        if (!Ejecuta(impl->dbc, 30, QStringLiteral("SET DATEFORMAT dmy"), nullptr, nullptr, nullptr, errores)) {
            QVector<Diagnostico> lista;
            // The collected errors go back into diagnostic records so that explica formats them
            // like the driver's.
            for (const ErrorBD& e : errores) lista.push_back({e.SQLState, e.NativeError, e.Description});
            explica(QStringLiteral("No se pudo preparar la sesión (SET DATEFORMAT dmy)"), lista);
            impl->Libera();
            return nullptr;
        }
    }

    std::unique_ptr<ConexionOdbc> cn(new ConexionOdbc());
    // Every error of this connection names ODBC as its source.
    cn->errores_.EstableceFuente(QStringLiteral("ODBC"));
    cn->impl_ = std::move(impl);
    return cn;
}

// Close leaves impl_ in place with null handles, so a closed connection reads as not open.
bool ConexionOdbc::Abierta() const { return impl_ && impl_->dbc != SQL_NULL_HDBC; }

void ConexionOdbc::Close() {
    if (impl_) impl_->Libera();
}

QString ConexionOdbc::Expande(const QString& sql) const {
    // The function handed to ExpandeAdmin qualifies a name with baseAdmin_: with baseAdmin_ Adm, a
    // name N becomes [Adm].dbo.N; with none set, N stays as it is.
    return ExpandeAdmin(sql, [this](const QString& nombre) {
        if (baseAdmin_.isEmpty()) return nombre;
        return Corchetes(baseAdmin_) + QStringLiteral(".dbo.") + nombre;
    });
}

void ConexionOdbc::EjecutaLote(const QString& sql) {
    // The collection is emptied first, so afterwards it holds this call's errors only.
    errores_.Clear();
    if (!Abierta()) {
        errores_.Agrega(0, QStringLiteral("La conexión está cerrada."));
        return;
    }
    // Any standard exception thrown while expanding or running becomes an error in the collection,
    // since this method must not raise.
    try {
        Ejecuta(impl_->dbc, timeout_, Expande(sql), nullptr, nullptr, nullptr, errores_);
    } catch (const std::exception& e) {
        errores_.Agrega(0, QString::fromUtf8(e.what()));
    }
}

// Raises the first error as the Falla that callers of Abre and GuardaFila receive; does nothing
// when the collection is empty.
void ConexionOdbc::LanzaPrimerError() {
    if (errores_.Count() == 0) return;
    const ErrorBD& e = errores_.Item(0);
    throw Falla(e.NativeError, e.Description, e.Source);
}

std::shared_ptr<ResultadoBD> ConexionOdbc::Abre(const QString& sql, bool actualizable) {
    errores_.Clear();
    if (!Abierta()) throw Falla(kCerrado, QString::fromLatin1(kTextoCerrado));
    const QString texto = Expande(sql);
    auto r = std::make_shared<ResultadoBD>();
    QString identidad;
    // Only the first result with columns is kept, and an error in any statement of the text makes
    // the open raise, even after rows were read.
    Ejecuta(impl_->dbc, timeout_, texto, nullptr, r.get(), &identidad, errores_);
    LanzaPrimerError();
    // The expanded text is the one parsed, so the table recorded is the one the later INSERT and
    // UPDATE name.
    if (actualizable) PreparaActualizable(texto, *r, identidad);
    return r;
}

// Marks the result as changeable when the text reads one table whose rows
// can be found again, and keeps each row's key values.
void ConexionOdbc::PreparaActualizable(const QString& sql, ResultadoBD& r, const QString& identidad) {
    // A text outside the one-table form leaves the result read-only, without an error.
    const auto tabla = TablaDe(sql);
    if (!tabla) return;
    // The cache key is the table as written, upper-cased: T and t share an entry, while t and [t]
    // do not.
    const QString clave = tabla->texto.toUpper();
    auto it = impl_->claves.find(clave);
    if (it == impl_->claves.end()) {
        Impl::Clave k;
        if (tabla->nombre.compare(QLatin1String("V_TA_CPTE"), Qt::CaseInsensitive) == 0) {
            // a view has no primary key of its own: the voucher ranges are one per code and book
            k.columnas = {QStringLiteral("CODIGO"), QStringLiteral("TALONARIO")};
        } else {
            // SQLPrimaryKeys runs on a statement of its own; an empty catalog or schema part is
            // passed as null rather than as an empty name.
            Sentencia st(impl_->dbc, timeout_);
            QByteArray cat = tabla->catalogo.toUtf8(), esq = tabla->esquema.toUtf8(), nom = tabla->nombre.toUtf8();
            auto arg = [](QByteArray& b) { return b.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(b.data()); };
            if (st.h() != SQL_NULL_HSTMT &&
                Ok(SQLPrimaryKeys(st.h(), arg(cat), SQLSMALLINT(cat.size()), arg(esq), SQLSMALLINT(esq.size()),
                                  arg(nom), SQLSMALLINT(nom.size())))) {
                QMap<int, QString> porOrden;
                // The result's fourth column is COLUMN_NAME and its fifth KEY_SEQ; a QMap keyed by
                // KEY_SEQ returns the columns in key order, so a key declared as (B, A) binds B
                // first.
                while (Ok(SQLFetch(st.h()))) {
                    std::optional<QByteArray> columna;
                    SQLSMALLINT orden = 0;
                    SQLLEN ind = 0;
                    if (!LeeTexto(st.h(), 4, columna) || !columna) continue;
                    // When the driver will not give KEY_SEQ, the column goes after those read so
                    // far.
                    if (!Ok(SQLGetData(st.h(), 5, SQL_C_SSHORT, &orden, 0, &ind))) orden = SQLSMALLINT(porOrden.size() + 1);
                    porOrden.insert(orden, QString::fromUtf8(*columna));
                }
                k.columnas = porOrden.values();
            }
        }
        // The entry is stored even when empty, so a table without a key is not asked again on each
        // open.
        it = impl_->claves.insert(clave, k);
    }
    // An identity seen in any result of this table is remembered for later opens and for
    // GuardaFila's inserts.
    if (!identidad.isEmpty()) it->identidad = identidad;
    // without a primary key, an identity column still tells the rows apart
    const QStringList columnasClave = it->columnas.isEmpty() && !it->identidad.isEmpty()
                                          ? QStringList{it->identidad} : it->columnas;
    // With neither key nor identity, the result stays read-only.
    if (columnasClave.isEmpty()) return;
    QVector<int> indices;
    for (const QString& c : columnasClave) {
        // Every key column must be among the selected ones, matched without regard to case.
        int i = IndiceColumna(r.columnas, c);
        if (i < 0) return;  // the key was not selected: rows cannot be found again
        indices << i;
    }
    r.actualizable = true;
    r.tabla = tabla->texto;
    r.idFilas.clear();
    // One key per row, a QVariantList in the order of the key columns; GuardaFila binds these
    // values to find the row again.
    for (const QVector<Valor>& fila : r.filas) {
        QVariantList id;
        for (int i : indices) id << AVariant(fila[i]);
        r.idFilas << QVariant(id);
    }
}

void ConexionOdbc::GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) {
    errores_.Clear();
    if (!Abierta()) throw Falla(kCerrado, QString::fromLatin1(kTextoCerrado));
    if (!r.actualizable || r.tabla.isEmpty()) throw Falla(kNoActualizable, QString::fromLatin1(kTextoNoActualizable));
    // -1 adds a row; any other number must name a row present both in filas and in idFilas, whose
    // keys were taken when the result was opened or saved.
    if (fila < -1 || fila >= r.filas.size() || (fila >= 0 && fila >= r.idFilas.size()))
        throw Falla(kSinFilaActual, QString::fromLatin1(kTextoSinFilaActual));
    const auto it = impl_->claves.constFind(r.tabla.toUpper());
    if (it == impl_->claves.constEnd()) throw Falla(kNoActualizable, QString::fromLatin1(kTextoNoActualizable));
    // Without a primary key the identity column alone is the key; PreparaActualizable marked the
    // result only when one of the two was there.
    const QStringList columnasClave = it->columnas.isEmpty() ? QStringList{it->identidad} : it->columnas;
    const QString identidad = it->identidad;

    // one value per column, the last assignment wins
    QVector<int> columnas;
    QVector<Valor> valores;
    for (const auto& a : asignaciones) {
        const int i = IndiceColumna(r.columnas, a.first);
        if (i < 0) throw Falla(kCampoDesconocido, QString::fromLatin1(kTextoCampoDesconocido));
        // Example: assignments A=1, B=2, A=3 give the columns A and B with the values 3 and 2.
        const int ya = int(columnas.indexOf(i));
        if (ya >= 0) {
            valores[ya] = a.second;
        } else {
            columnas << i;
            valores << a.second;
        }
    }
    // The value assigned to a column by name, or null; used to learn a key column's new value.
    auto asignado = [&](const QString& columna) -> const Valor* {
        for (int k = 0; k < columnas.size(); ++k)
            if (r.columnas[columnas[k]].compare(columna, Qt::CaseInsensitive) == 0) return &valores[k];
        return nullptr;
    };

    // Parameters follow the order of their markers: the assigned values first, then, for an
    // UPDATE, the old key values.
    std::vector<Parametro> params;
    params.reserve(size_t(columnas.size() + columnasClave.size()));
    QVariantList id;
    if (fila < 0) {
        QStringList nombres, marcas;
        for (int k = 0; k < columnas.size(); ++k) {
            nombres << Corchetes(r.columnas[columnas[k]]);
            marcas << QStringLiteral("?");
            params.push_back(Parametro::De(valores[k]));
        }
        // With nothing assigned, the new row takes every column's default.
        const QString sql = nombres.isEmpty()
                                ? QStringLiteral("INSERT INTO ") + r.tabla + QStringLiteral(" DEFAULT VALUES")
                                : QStringLiteral("INSERT INTO ") + r.tabla + QStringLiteral(" (") +
                                      nombres.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                      marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
        // LanzaPrimerError raises here, so the key is worked out only after a successful insert.
        if (!Ejecuta(impl_->dbc, timeout_, sql, &params, nullptr, nullptr, errores_)) LanzaPrimerError();
        // the new row's key: what was assigned, or the identity the server gave it
        for (const QString& c : columnasClave) {
            if (const Valor* v = asignado(c)) {
                id << AVariant(*v);
            } else if (!identidad.isEmpty() && c.compare(identidad, Qt::CaseInsensitive) == 0) {
                // UltimaIdentidad reads it in a batch of its own, after the insert's.
                id << QVariant::fromValue<qlonglong>(UltimaIdentidad());
            } else {
                // A key the server fills in any other way, a default for example, cannot be
                // learned here, so the new row could not be read back.
                throw Falla(kFilaPerdida, QString::fromLatin1(kTextoFilaPerdida));
            }
        }
    } else {
        // The key values the row was last read or saved with; their count must match the key
        // columns, or the row is refused as not updatable.
        const QVariantList anterior = r.idFilas[fila].toList();
        if (anterior.size() != columnasClave.size()) throw Falla(kNoActualizable, QString::fromLatin1(kTextoNoActualizable));
        if (columnas.isEmpty()) return;  // nothing assigned, nothing to write
        QStringList sets, conds;
        for (int k = 0; k < columnas.size(); ++k) {
            sets << Corchetes(r.columnas[columnas[k]]) + QStringLiteral(" = ?");
            params.push_back(Parametro::De(valores[k]));
        }
        for (int k = 0; k < columnasClave.size(); ++k) {
            conds << Corchetes(columnasClave[k]) + QStringLiteral(" = ?");
            // Old key values go back through DeVariant, so an Entero key binds as BIGINT and a
            // Moneda key as a double.
            params.push_back(Parametro::De(DeVariant(anterior[k])));
        }
        const QString sql = QStringLiteral("UPDATE ") + r.tabla + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                            conds.join(QStringLiteral(" AND "));
        // An UPDATE that touches no row is no error here; the read-back below is what finds a row
        // that no longer matches its key.
        if (!Ejecuta(impl_->dbc, timeout_, sql, &params, nullptr, nullptr, errores_)) LanzaPrimerError();
        // an assignment to a key column moves the row
        for (int k = 0; k < columnasClave.size(); ++k) {
            const Valor* v = asignado(columnasClave[k]);
            // Example: a key ID with old value 5 and 7 assigned; the UPDATE finds the row by 5,
            // and the read-back and the stored key use 7.
            id << (v ? AVariant(*v) : anterior[k]);
        }
    }

    // read the row back as the server stored it (defaults, triggers, conversions)
    QStringList lista, conds;
    // The row is read back with the result's own columns, in their order, so it fits beside the
    // other rows.
    for (const QString& c : r.columnas) lista << Corchetes(c);
    std::vector<Parametro> claveParams;
    claveParams.reserve(size_t(columnasClave.size()));
    for (int k = 0; k < columnasClave.size(); ++k) {
        conds << Corchetes(columnasClave[k]) + QStringLiteral(" = ?");
        // The key values go through DeVariant again, bound as they would be in an UPDATE.
        claveParams.push_back(Parametro::De(DeVariant(id[k])));
    }
    const QString sql = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                        r.tabla + QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    ResultadoBD leida;
    if (!Ejecuta(impl_->dbc, timeout_, sql, &claveParams, &leida, nullptr, errores_)) LanzaPrimerError();
    // No row found by the key, as when another session changed or deleted it, raises the lost-row
    // error.
    if (leida.filas.isEmpty()) throw Falla(kFilaPerdida, QString::fromLatin1(kTextoFilaPerdida));
    if (fila < 0) {
        // A new row goes to the end of filas, with its key at the same index of idFilas.
        r.filas.push_back(leida.filas.first());
        r.idFilas.push_back(QVariant(id));
    } else {
        r.filas[fila] = leida.filas.first();
        r.idFilas[fila] = QVariant(id);
    }
}

long long ConexionOdbc::UltimaIdentidad() {
    if (!Abierta()) throw Falla(kCerrado, QString::fromLatin1(kTextoCerrado));
    // @@IDENTITY, not SCOPE_IDENTITY(): the insert ran in an earlier batch.
    // The SQLite driver (the tests' database) knows only its own function.
    const QString sql = impl_->sqlite ? QStringLiteral("SELECT last_insert_rowid()") : QStringLiteral("SELECT @@IDENTITY");
    // A collection of its own keeps this read from clearing the caller's errors; on failure it
    // replaces errores_, so the raised error is also in Errors().
    Errores errores;
    const auto v = Escalar(impl_->dbc, timeout_, sql, errores);
    if (!v) {
        errores_ = errores;
        LanzaPrimerError();
    }
    // A NULL, as when no identity value was generated, gives 0.
    return v->EsNulo() ? 0 : v->ComoEntero();
}

// Asks the server each time; a closed connection or a failed read reports 0, and no error ever
// reaches Errors().
int ConexionOdbc::NivelTransaccion() const {
    if (!Abierta()) return 0;
    Errores errores;
    const auto v = Escalar(impl_->dbc, timeout_, QStringLiteral("SELECT @@TRANCOUNT"), errores);
    return v ? int(v->ComoEntero()) : 0;
}

void ConexionOdbc::SetCommandTimeout(int segundos) {
    // applied to every statement as it is created
    timeout_ = segundos;
}

// Sets a connection attribute, ignored when closed. A refusal carrying an unsupported state is
// ignored without error; any other refusal raises its first diagnostic, or a generic error when
// the driver gave none.
void ConexionOdbc::AplicaAtributo(int atributo, void* valor, int largo) {
    if (!Abierta()) return;
    errores_.Clear();
    // Integer attributes travel in the pointer itself and largo is ignored; string ones pass a
    // buffer and its byte length, as SetDefaultDatabase does.
    if (Ok(SQLSetConnectAttr(impl_->dbc, atributo, valor, largo))) return;
    const QVector<Diagnostico> lista = Diagnosticos(SQL_HANDLE_DBC, impl_->dbc);
    // A single unsupported state among the records is enough to ignore the whole refusal.
    for (const Diagnostico& d : lista)
        if (NoSoportado(d.estado)) return;
    for (const Diagnostico& d : lista) errores_.Agrega(d.nativo, d.mensaje, d.estado);
    if (errores_.Count() == 0) errores_.Agrega(0, QStringLiteral("El controlador ODBC rechazó el ajuste de la conexión."));
    LanzaPrimerError();
}

void ConexionOdbc::SetIsolationLevel(long nivel) {
    // aislamiento_ keeps ADO's number even when it has no ODBC equivalent, so IsolationLevel()
    // returns whatever was set.
    aislamiento_ = nivel;
    // ADO's isolation numbers
    SQLULEN odbc = 0;
    switch (nivel) {
    case 256: odbc = SQL_TXN_READ_UNCOMMITTED; break;
    case 4096: odbc = SQL_TXN_READ_COMMITTED; break;
    case 65536: odbc = SQL_TXN_REPEATABLE_READ; break;
    case 1048576: odbc = SQL_TXN_SERIALIZABLE; break;
    default: return;  // no ODBC level of its own (chaos, unspecified)
    }
    AplicaAtributo(SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(odbc), 0);
}

void ConexionOdbc::SetDefaultDatabase(const QString& base) {
    baseDefecto_ = base;
    // An empty name is stored but not applied, so the connection keeps its current catalog.
    if (base.isEmpty()) return;
    QByteArray b = base.toUtf8();
    // The name goes as UTF-8 with its byte length, the way every other text is sent.
    AplicaAtributo(SQL_ATTR_CURRENT_CATALOG, b.data(), SQLINTEGER(b.size()));
}

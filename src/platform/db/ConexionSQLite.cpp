#include "ConexionSQLite.h"
#include "BaseEmbebida.h"
#include "AdaptadorTSQL.h"
#include "ColacionTSQL.h"
#include "../Falla.h"
#include "../Regional.h"
#include "../Recientes.h"
#include "../Reloj.h"
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// Runtime conversion failures raised by our SQL functions carry the native
// number in front of the message, so that the batch runner can report them
// with SQL Server's number.
static const char kPrefijo245[] = "KV245:";
static const char kPrefijoNativo[] = "KV#";

namespace {

QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// ---- functions registered on every connection ------------------------------

int Colacion(void*, int na, const void* a, int nb, const void* b) {
    return ColacionTSQL::ComparaUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

void FuncGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray t = Reloj::Ahora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

QString TextoDe(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void FuncLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString t = TextoDe(argv[0]);
    int n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' ')) --n;
    sqlite3_result_int(ctx, n);
}

void FuncLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar esc;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        QString e = TextoDe(argv[2]);
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        esc = e.at(0);
    }
    // like(pattern, value): SQLite passes the pattern first
    sqlite3_result_int(ctx, ColacionTSQL::Like(TextoDe(argv[1]), TextoDe(argv[0]), esc) ? 1 : 0);
}

// Fails the call with a native number of the server and its description.
void FallaNativa(sqlite3_context* ctx, long nativo, const QString& descripcion) {
    const QByteArray m = QByteArray(kPrefijoNativo) + QByteArray::number(qlonglong(nativo)) + '#' + descripcion.toUtf8();
    sqlite3_result_error(ctx, m.constData(), m.size());
}

const char* NombreEntero(int bits) {
    switch (bits) {
    case 8: return "tinyint";
    case 16: return "smallint";
    case 32: return "int";
    default: return "bigint";
    }
}

// CONVERT(int|smallint|tinyint|bigint, x): tsql_int(x[, bits]).
void FuncInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int bits = argc > 1 ? sqlite3_value_int(argv[1]) : 64;
    const long long maximo = bits == 8 ? 255 : bits >= 64 ? LLONG_MAX : (1LL << (bits - 1)) - 1;
    const long long minimo = bits == 8 ? 0 : bits >= 64 ? LLONG_MIN : -(1LL << (bits - 1));
    const QString tipo = QLatin1String(NombreEntero(bits));
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: {
        const long long n = sqlite3_value_int64(v);
        if (n < minimo || n > maximo)
            return FallaNativa(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
        return sqlite3_result_int64(ctx, n);
    }
    case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(v));
        if (!(d >= double(minimo) && d <= double(maximo)) || d >= 9.2233720368547758e18)
            return FallaNativa(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
        return sqlite3_result_int64(ctx, (sqlite3_int64)d);
    }
    default: {
        const QString t = TextoDe(v);
        static const QRegularExpression entero(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        if (!entero.match(t).hasMatch()) {
            const QByteArray m = QByteArray(kPrefijo245) + t.toUtf8();
            return sqlite3_result_error(ctx, m.constData(), m.size());
        }
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        if (!ok || n < minimo || n > maximo)
            return FallaNativa(ctx, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column.")
                                             .arg(t, tipo));
        return sqlite3_result_int64(ctx, n);
    }
    }
}

// CONVERT(bit, x), and any value stored into a BIT column: non-zero is 1.
void FuncBit(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: return sqlite3_result_int(ctx, sqlite3_value_int64(v) != 0);
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, sqlite3_value_double(v) != 0);
    default: {
        const QString t = TextoDe(v).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 1);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 0);
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || std::isnan(d) || std::isinf(d))
            return FallaNativa(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.")
                                             .arg(TextoDe(v)));
        return sqlite3_result_int(ctx, d != 0);
    }
    }
}

// A value stored into a MONEY, DECIMAL or FLOAT column: a text must be a number.
void FuncNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_value(ctx, v);
    default: {
        const QString t = TextoDe(v).trimmed();
        static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (!numero.match(t).hasMatch())
            return FallaNativa(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric."));
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return sqlite3_result_int64(ctx, n);
        return sqlite3_result_double(ctx, t.toDouble());
    }
    }
}

// a / b and a % b with the server's failure on a zero divisor (SQLite gives NULL).
bool Operandos(sqlite3_context* ctx, sqlite3_value** argv, sqlite3_value* x[2]) {
    for (int k = 0; k < 2; ++k) {
        x[k] = argv[k];
        if (sqlite3_value_type(x[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return false;
        }
        // a text that reads as a number divides as that number, as SQLite's own operator does
        sqlite3_value_numeric_type(x[k]);
        if (sqlite3_value_type(x[k]) == SQLITE_TEXT || sqlite3_value_type(x[k]) == SQLITE_BLOB) {
            FallaNativa(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.")
                                      .arg(TextoDe(x[k])));
            return false;
        }
    }
    const bool cero = sqlite3_value_type(x[1]) == SQLITE_INTEGER ? sqlite3_value_int64(x[1]) == 0 : sqlite3_value_double(x[1]) == 0;
    if (cero) {
        FallaNativa(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
        return false;
    }
    return true;
}

void FuncDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* x[2];
    if (!Operandos(ctx, argv, x)) return;
    if (sqlite3_value_type(x[0]) == SQLITE_INTEGER && sqlite3_value_type(x[1]) == SQLITE_INTEGER) {
        const long long a = sqlite3_value_int64(x[0]), b = sqlite3_value_int64(x[1]);
        if (a == LLONG_MIN && b == -1)
            return FallaNativa(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
        return sqlite3_result_int64(ctx, a / b);  // truncated toward zero, as on the server
    }
    sqlite3_result_double(ctx, sqlite3_value_double(x[0]) / sqlite3_value_double(x[1]));
}

void FuncMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* x[2];
    if (!Operandos(ctx, argv, x)) return;
    if (sqlite3_value_type(x[0]) == SQLITE_INTEGER && sqlite3_value_type(x[1]) == SQLITE_INTEGER) {
        const long long a = sqlite3_value_int64(x[0]), b = sqlite3_value_int64(x[1]);
        return sqlite3_result_int64(ctx, b == -1 ? 0 : a % b);
    }
    sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(x[0]), sqlite3_value_double(x[1])));
}

// A text stored into a column of width n: trailing blanks beyond n go; any
// other text is left for the width check (8152).
void FuncAncho(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const int ancho = sqlite3_value_int(argv[1]);
    const QString t = TextoDe(argv[0]);
    if (ancho <= 0 || t.size() <= ancho) return sqlite3_result_value(ctx, argv[0]);
    for (int k = ancho; k < t.size(); ++k)
        if (t.at(k) != QLatin1Char(' ')) return sqlite3_result_value(ctx, argv[0]);
    const QByteArray b = t.left(ancho).toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// UPPER and LOWER for every letter (SQLite's own change ASCII only).
template <bool Mayusculas>
void FuncCaso(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
    if (ascii) {
        char* r = static_cast<char*>(sqlite3_malloc(n + 1));
        if (!r) return sqlite3_result_error_nomem(ctx);
        for (int i = 0; i < n; ++i) {
            const unsigned char c = p[i];
            r[i] = char(Mayusculas ? (c >= 'a' && c <= 'z' ? c - 32 : c) : (c >= 'A' && c <= 'Z' ? c + 32 : c));
        }
        return sqlite3_result_text(ctx, r, n, sqlite3_free);
    }
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
    const QByteArray b = (Mayusculas ? t.toUpper() : t.toLower()).toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// REPLACE finds the text to replace as the collation compares: without
// regard to case, with regard to accents.
void FuncReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    for (int k = 0; k < 3; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString t = TextoDe(argv[0]);
    const QString buscado = TextoDe(argv[1]);
    if (!buscado.isEmpty()) t.replace(buscado, TextoDe(argv[2]), Qt::CaseInsensitive);
    const QByteArray b = t.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void FuncVarchar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    int n = argc > 1 ? sqlite3_value_int(argv[1]) : 30;
    if (n <= 0) n = 30;
    QString t;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: t = QString::number(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: t = NumeroCorto(sqlite3_value_double(v), QLatin1Char('.')); break;
    default: t = TextoDe(v);
    }
    const QByteArray b = t.left(n).toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// ---- error mapping ----------------------------------------------------------

struct ErrorMapeado {
    long nativo = 0;
    QString descripcion;
    bool terminaSentencia = false;  // SQL Server adds 3621 and the batch goes on
};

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

// `db`, when given, is asked for the table's primary key: a unique index
// that holds every column of it can only be broken by a duplicate key, and
// SQLite may test such an index before the key itself.
ErrorMapeado Mapea(int codigo, const QString& msg, const QString& sql, const QString& base, int errnoSistema = 0,
                   sqlite3* db = nullptr) {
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
        e.descripcion = QStringLiteral("Could not allocate space for object in database '%1' because the 'PRIMARY' "
                                       "filegroup is full. Create disk space by deleting unneeded files.")
                            .arg(base);
        return e;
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

// ---- values ----------------------------------------------------------------

// "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD"): the storage form of dates. Parsed
// by hand: it is read for every date cell of every result.
bool LeeFechaAlmacenada(const unsigned char* p, int n, QDateTime* f) {
    auto dig = [&](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j) {
            if (p[j] < '0' || p[j] > '9') return -1;
            v = v * 10 + (p[j] - '0');
        }
        return v;
    };
    if (n != 19 && n != 10) return false;
    if (p[4] != '-' || p[7] != '-') return false;
    const int y = dig(0, 4), mo = dig(5, 2), d = dig(8, 2);
    int h = 0, mi = 0, se = 0;
    if (n == 19) {
        if (p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
        h = dig(11, 2), mi = dig(14, 2), se = dig(17, 2);
    }
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0) return false;
    const QDate fecha(y, mo, d);
    const QTime hora(h, mi, se);
    if (!fecha.isValid() || !hora.isValid()) return false;
    *f = QDateTime(fecha, hora);
    return true;
}

// How a column is read, from its declared type (worked out once per result).
struct Lectura {
    enum Clase { SinTipo, Fecha, Bit, Entero, Codigo, Moneda, Real, Texto, Otro } clase = SinTipo;
    int ancho = 0;  // Codigo: the width digit codes are given back at
};

Lectura ClaseCalculada(const char* dt) {
    Lectura l;
    const QString decl = QString::fromLatin1(dt).toUpper();
    if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME"))) l.clase = Lectura::Fecha;
    else if (decl.startsWith(QLatin1String("BIT"))) l.clase = Lectura::Bit;
    else if (decl.contains(QLatin1String("INT"))) l.clase = Lectura::Entero;
    else if (decl.startsWith(QLatin1String("NUMERIC")) && !decl.contains(QLatin1Char(','))) {
        // a code column whose digit codes are stored as numbers: the code is
        // given back at its width, as the server's text column would hold it
        static const QRegularExpression ancho(QStringLiteral("\\((\\d+)\\)"));
        const auto m = ancho.match(decl);
        l.clase = m.hasMatch() ? Lectura::Codigo : Lectura::Moneda;
        l.ancho = m.hasMatch() ? m.captured(1).toInt() : 0;
    } else if (decl.contains(QLatin1String("MONEY")) || decl.contains(QLatin1String("DEC")) ||
               decl.contains(QLatin1String("NUMERIC")))
        l.clase = Lectura::Moneda;
    else if (decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("REAL")) ||
             decl.contains(QLatin1String("DOUB")))
        l.clase = Lectura::Real;
    else if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("TEXT")))
        l.clase = Lectura::Texto;
    else
        l.clase = Lectura::Otro;
    return l;
}

Lectura ClaseDe(const char* dt) { return dt ? ClaseCalculada(dt) : Lectura{}; }

QVector<Lectura> ClasesDe(sqlite3_stmt* st) {
    const int n = sqlite3_column_count(st);
    QVector<Lectura> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << ClaseDe(sqlite3_column_decltype(st, i));
    return v;
}

// A statement that changes the schema: its first word is CREATE, DROP or
// ALTER. Asked of every statement run.
bool CambiaEsquema(const QString& sql) {
    QStringView cabeza = QStringView(sql).trimmed();
    // most statements start with a letter that starts no CREATE, DROP or
    // ALTER, even in upper case: they are passed over at once
    if (!cabeza.isEmpty() && cabeza[0].unicode() < 0x80) {
        const char16_t primera = cabeza[0].unicode() | 0x20;
        if (primera != u'c' && primera != u'd' && primera != u'a') return false;
    }
    for (qsizetype i = 0; i < cabeza.size(); ++i)
        if (cabeza[i].isSpace()) {
            cabeza = cabeza.left(i);
            break;
        }
    auto esDDL = [](QStringView w) {
        return w == QLatin1String("CREATE") || w == QLatin1String("DROP") || w == QLatin1String("ALTER");
    };
    for (const QChar c : cabeza)
        if (c.unicode() >= 0x80) return esDDL(cabeza.toString().toUpper());  // Qt's upper case, as ever
    if (cabeza.size() > 6) return false;
    char16_t b[6];
    for (qsizetype i = 0; i < cabeza.size(); ++i) {
        const char16_t c = cabeza[i].unicode();
        b[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    return esDDL(QStringView(b, cabeza.size()));
}

// The date of a stored date text. Dates repeat down a result (the lines of
// one document) and from one result to the next (the document's date, read
// back by every lookup of a post), and building a local QDateTime asks the
// C library for the time zone, a system call each time. The last ones are
// kept: bench-db's ratio 1.57 with them, 2.15 without (`--sin-memo
// fecha-guardada`; medians of 9 runs in turn with and without, paired
// difference 0.28 to 1.78); bench-stock's is the same with or without.
std::optional<QDateTime> FechaAlmacenada(const unsigned char* p, int n) {
    QDateTime f;
    if (!p || (n != 19 && n != 10)) return LeeFechaAlmacenada(p, n, &f) ? std::optional(f) : std::nullopt;
    thread_local Recientes<std::string, std::optional<QDateTime>, 8> leidas(Memo::FechaGuardada);
    return leidas.Lee(std::string_view(reinterpret_cast<const char*>(p), size_t(n)), [&](std::string_view) {
        return LeeFechaAlmacenada(p, n, &f) ? std::optional(f) : std::nullopt;
    });
}

// The rows of a result as SQLite gave them: per field its storage class and
// its number or its bytes (in one buffer for the whole result). A field
// becomes a value, as its column's reading says, when it is asked for.
class FilasSQLite : public FilasCrudas {
public:
    FilasSQLite(QVector<Lectura> clases, int desde) : clases_(std::move(clases)), desde_(desde) {}

    // Keeps the current row of st (its columns from desde_ on). Each field
    // is read through its value, found once: the connection is used by its
    // own thread alone, where SQLite allows reading the value so.
    void Agrega(sqlite3_stmt* st, int n) {
        ancho_ = n - desde_;
        for (int i = desde_; i < n; ++i) {
            Celda& c = Nueva();
            sqlite3_value* v = sqlite3_column_value(st, i);
            c.tipo = sqlite3_value_type(v);
            switch (c.tipo) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                // a number in a text column is read as SQLite writes it
                // read only: a write access would copy the classes the statement's results share
                if (EnBytes(c.tipo, std::as_const(clases_)[i])) Bytes(v, c);
                else if (c.tipo == SQLITE_INTEGER) c.entero = sqlite3_value_int64(v);
                else c.doble = sqlite3_value_double(v);
                break;
            default: Bytes(v, c);
            }
        }
    }

    Valor Lee(int fila, int columna) const override {
        const size_t n = size_t(fila) * size_t(ancho_) + size_t(columna);
        if (n < kPrimeras) return Convierte(primeras_[n], clases_[columna + desde_]);
        const size_t m = n - kPrimeras;
        return Convierte(bloques_[m / kPorBloque][m % kPorBloque], clases_[columna + desde_]);
    }

private:
    // A field in 16 bytes: its number, or where its bytes are.
    struct Celda {
        int tipo;
        int largo;  // bytes
        union {
            long long entero;
            double doble;
            const char* bytes;  // its bytes, kept in trozos_ (null: none)
        };
    };
    static_assert(sizeof(Celda) == 16);

    // Whether a field of storage class `tipo` read as `l` was kept as bytes.
    static bool EnBytes(int tipo, const Lectura& l) {
        return (tipo != SQLITE_INTEGER && tipo != SQLITE_FLOAT) || l.clase == Lectura::Texto;
    }

    // The fields are kept in blocks of a fixed size, so that a big result
    // is never moved to a larger buffer while it is read (each move touched
    // the whole result again, in fresh pages). The first fields are kept in
    // the object itself: most results are a row or a few, and a block of
    // their own for each cost more than reading them. As many as a row of
    // the widest tables a posting reads whole, and no more: a larger object
    // misses the allocator's quickest path, at every result.
    static constexpr size_t kPrimeras = 48;
    static constexpr size_t kPorBloque = 4096;
    Celda& Nueva() {
        if (usadas_ < kPrimeras && bloques_.empty()) {
            Celda& c = primeras_[usadas_++];
            c.tipo = SQLITE_NULL;
            c.largo = 0;
            c.entero = 0;
            return c;
        }
        if (usadas_ == kPorBloque || bloques_.empty()) {
            // left unwritten: a small result touches only the cells it uses
            bloques_.push_back(std::make_unique_for_overwrite<Celda[]>(kPorBloque));
            usadas_ = 0;
        }
        Celda& c = bloques_.back()[usadas_++];
        c.tipo = SQLITE_NULL;
        c.largo = 0;
        c.entero = 0;
        return c;
    }

    void Bytes(sqlite3_value* v, Celda& c) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.largo = sqlite3_value_bytes(v);
        c.bytes = p ? Guarda(p, size_t(c.largo)) : nullptr;
    }

    // The value of a kept field, read as its column's `l` says.
    Valor Convierte(const Celda& c, const Lectura& l) const {
        const int tipo = c.tipo;
        if (tipo == SQLITE_NULL) return Valor::Nulo();
        const unsigned char* p = EnBytes(tipo, l) ? reinterpret_cast<const unsigned char*>(c.bytes) : nullptr;
        auto texto = [&] { return QString::fromUtf8(reinterpret_cast<const char*>(p), c.largo); };
        // what sqlite3_column_double gives for the number kept (a number kept
        // as bytes is only read as its text)
        const double doble = EnBytes(tipo, l) ? 0 : tipo == SQLITE_INTEGER ? double(c.entero) : c.doble;
        const bool esNumero = tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT;
        switch (l.clase) {
        case Lectura::Fecha:
            if (tipo == SQLITE_TEXT) {
                if (const auto f = FechaAlmacenada(p, c.largo)) return Valor(*f);
                return Valor(texto());
            }
            break;
        case Lectura::Bit:
            if (esNumero) return Valor(doble != 0);
            break;
        case Lectura::Entero:
            if (tipo == SQLITE_INTEGER) return Valor(c.entero);
            if (tipo == SQLITE_FLOAT) return Valor(c.doble);
            break;
        case Lectura::Codigo:
            if (tipo == SQLITE_INTEGER) return Valor(QString::number(c.entero).rightJustified(l.ancho, QLatin1Char('0')));
            if (tipo == SQLITE_FLOAT) return Valor::Moneda(c.doble);
            break;
        case Lectura::Moneda:
            if (esNumero) return Valor::Moneda(doble);
            break;
        case Lectura::Real:
            if (esNumero) return Valor(doble);
            break;
        case Lectura::Texto: return Valor(texto());
        default: break;
        }
        switch (tipo) {
        case SQLITE_INTEGER: return Valor(c.entero);
        case SQLITE_FLOAT: return Valor(c.doble);
        default: {
            // expressions such as getdate() or MAX(FECHA) have no declared type
            if (l.clase == Lectura::SinTipo && c.largo == 19)
                if (const auto f = FechaAlmacenada(p, 19)) return Valor(*f);
            return Valor(texto());
        }
        }
    }

    QVector<Lectura> clases_;
    int desde_ = 0;
    int ancho_ = 0;
    Celda primeras_[kPrimeras];  // left unwritten until used
    std::vector<std::unique_ptr<Celda[]>> bloques_;
    size_t usadas_ = 0;  // in the last block (in primeras_ while there is none)
    // The fields' bytes, in pieces that never move either: each piece twice
    // the one before up to a limit, so a small result takes a few hundred
    // bytes and a big one is not copied again and again as it grows.
    static constexpr size_t kTrozoMinimo = 256, kTrozoMaximo = 64 * 1024;
    const char* Guarda(const char* p, size_t n) {
        static const char vacio = 0;
        if (n == 0) return &vacio;
        if (n > libre_) {
            const size_t tam = std::max(n, proximo_);
            proximo_ = std::min(kTrozoMaximo, proximo_ * 2);
            trozos_.push_back(std::make_unique_for_overwrite<char[]>(tam));
            cursor_ = trozos_.back().get();
            libre_ = tam;
        }
        char* d = cursor_;
        std::memcpy(d, p, n);
        cursor_ += n;
        libre_ -= n;
        return d;
    }
    std::vector<std::unique_ptr<char[]>> trozos_;
    char* cursor_ = nullptr;
    size_t libre_ = 0;
    size_t proximo_ = kTrozoMinimo;
};

}  // namespace

void RegistraFuncionesTSQL(sqlite3* db) {
    sqlite3_create_collation_v2(db, "TSQLCI", SQLITE_UTF8, nullptr, Colacion, nullptr);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8, nullptr, FuncGetdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "len", 1, det, nullptr, FuncLen, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, det, nullptr, FuncLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, det, nullptr, FuncLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_int", 1, det, nullptr, FuncInt, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_int", 2, det, nullptr, FuncInt, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_bit", 1, det, nullptr, FuncBit, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_num", 1, det, nullptr, FuncNum, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_ancho", 2, det, nullptr, FuncAncho, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_div", 2, det, nullptr, FuncDiv, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_mod", 2, det, nullptr, FuncMod, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, det, nullptr, FuncCaso<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, det, nullptr, FuncCaso<false>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "replace", 3, det, nullptr, FuncReplace, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_varchar", 1, det, nullptr, FuncVarchar, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_varchar", 2, det, nullptr, FuncVarchar, nullptr, nullptr, nullptr);
}

// ---- connection ------------------------------------------------------------

std::unique_ptr<ConexionSQLite> ConexionSQLite::Abre(const QString& archivo, QString* error, bool crear, int esperaSegundos) {
    auto falla = [&](const QString& por) {
        if (error) *error = QStringLiteral("No se pudo abrir la base de datos '%1': %2").arg(archivo, por);
        return nullptr;
    };
    if (archivo.isEmpty()) {
        if (error) *error = QStringLiteral("No se indicó el archivo de la base de datos.");
        return nullptr;
    }
    const bool memoria = archivo == QLatin1String(":memory:");
    const QFileInfo info(archivo);
    if (!crear && !memoria) {
        if (!info.exists()) return falla(QStringLiteral("el archivo no existe."));
        if (!info.isFile()) return falla(QStringLiteral("no es un archivo."));
        // SQLite would take an empty file for an empty database
        if (info.size() == 0) return falla(QStringLiteral("el archivo está vacío: no es una base de datos."));
    }
    // A file the user may only read opens for reading; writes then fail with
    // 3906. WAL needs its shared-memory file: SQLite reads a WAL database
    // read-only when the "-shm" file exists or can be created beside it.
    const bool soloLectura = !crear && !memoria && !info.isWritable();
    // A connection is used only by the thread that opened it (the reading
    // ahead opens one of its own): SQLite need not lock it at every call,
    // thousands of times for a long list's fields.
    const int flags = (soloLectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (crear ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(archivo.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString por = Utf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return falla(por);
    }
    sqlite3_extended_result_codes(db, 1);
    // Connecting waits for locks like every statement (other programs may be
    // starting on the same file or changing its journal mode).
    std::unique_ptr<ConexionSQLite> c(new ConexionSQLite);
    c->errores_.EstableceFuente(QStringLiteral("SQLite (base embebida)"));
    c->db_ = db;
    c->SetCommandTimeout(esperaSegundos);
    RegistraFuncionesTSQL(db);
    // "x" is a name, as on the server, never a string
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    QElapsedTimer reloj;
    reloj.start();
    auto fallaSqlite = [&](const QString& paso) {
        const int codigo = sqlite3_extended_errcode(db);
        const int primario = codigo & 0xFF;
        // the time it really waited, which the time-out only bounds
        if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
            return falla(QStringLiteral("otro programa la tiene bloqueada y no se liberó en %1 segundos (1222: Lock "
                                        "request time out period exceeded.).")
                             .arg((reloj.elapsed() + 500) / 1000));
        if (primario == SQLITE_NOTADB) return falla(QStringLiteral("el archivo no es una base de datos."));
        // The database keeps its work files (-wal, -shm) beside it: a folder
        // the user may not write in keeps it from being opened at all.
        if (primario == SQLITE_READONLY && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
            return falla(QStringLiteral("la carpeta '%1' es de solo lectura para este usuario, y la base de datos "
                                        "necesita crear en ella sus archivos de trabajo (-wal y -shm). Dé permiso de "
                                        "escritura en la carpeta, o copie la base a una carpeta con ese permiso.")
                             .arg(QDir::toNativeSeparators(info.absolutePath())));
        if (primario == SQLITE_CANTOPEN && soloLectura)
            return falla(QStringLiteral("es de solo lectura y está en modo WAL, pero su archivo de memoria compartida "
                                        "(-shm) no existe ni se puede crear en la carpeta."));
        return falla(paso + Utf8(sqlite3_errmsg(db)));
    };
    // SQLite answers "busy" at once, without waiting, where waiting could
    // deadlock (two connections switching the journal mode together): those
    // steps are tried again until the time-out, so connecting always waits.
    const auto reintenta = [&](const auto& paso) {
        for (;;) {
            const int rc = paso();
            const int primario = rc & 0xFF;
            if ((primario != SQLITE_BUSY && primario != SQLITE_LOCKED) || reloj.elapsed() >= qint64(c->esperaMs_)) return rc;
            QThread::msleep(10);
        }
    };
    // a file that is not a database is found out at the first read; one
    // without this system's schema is refused here, not at every statement
    long long objetos = 0, nuestras = 0;
    const int leido = reintenta([&] {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*), sum(type = 'table' AND instr(sql, 'TSQLCI') > 0) FROM sqlite_schema",
                                    -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                objetos = sqlite3_column_int64(st, 0);
                nuestras = sqlite3_column_int64(st, 1);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
    });
    if (leido != SQLITE_OK) return fallaSqlite({});
    if (!crear && !memoria && (objetos == 0 || nuestras == 0))
        return falla(QStringLiteral("el archivo no tiene las tablas de este sistema."));
    if (!memoria && !soloLectura) {
        const int wal = reintenta([&] {
            return sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_OK
                                                                                                    : sqlite3_extended_errcode(db);
        });
        if (wal != SQLITE_OK) return fallaSqlite({});
        // a file made before an index was added gets it now
        if (nuestras > 0) BaseEmbebida::AseguraIndices(db);
    }
    c->nombreBase_ = info.completeBaseName();
    if (!memoria) {
        struct stat st {};
        c->ruta_ = QFile::encodeName(archivo);
        if (::stat(c->ruta_.constData(), &st) == 0) {
            c->vigilaArchivo_ = true;
            c->dispositivo_ = st.st_dev;
            c->inodo_ = st.st_ino;
            // the mark reads the log's shared index, which only a WAL file has
            sqlite3_stmt* modo = nullptr;
            if (!soloLectura && sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &modo, nullptr) == SQLITE_OK &&
                sqlite3_step(modo) == SQLITE_ROW)
                c->marcaVigilada_ = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(modo, 0)), "wal") == 0;
            sqlite3_finalize(modo);
            // a read opens the log's index (the schema's was read before WAL began)
            if (c->marcaVigilada_ && sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
                c->TomaMarca();
        }
    }
    return c;
}

bool ConexionSQLite::AdjuntaAdministracion(const QString& archivo, QString* error) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "ATTACH DATABASE ? AS admin", -1, &st, nullptr);
    const QByteArray a = archivo.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = Utf8(sqlite3_errmsg(db_));
        return false;
    }
    prefijoAdmin_ = QStringLiteral("admin.");
    esquemaLeido_ = false;
    return true;
}

void ConexionSQLite::LimpiaCache() {
    cache_.Vacia([](Preparado& p) { sqlite3_finalize(p.st); });
    adaptaciones_.Vacia([](AdaptacionTSQL&) {});
    formas_.Vacia([](AdaptacionTSQL&) {});
    sqlite3_finalize(real_);
    real_ = nullptr;
}

bool ConexionSQLite::TomaBloqueo(const QString& sql) {
    if (nivelTran_ == 0 || !bloqueoPendiente_) return true;
    if (!ArchivoIntacto()) return false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        bloqueoPendiente_ = false;
        return true;
    }
    // the statement fails (batch-aborting); the transaction stays counted,
    // so nothing runs outside it, and the caller's ROLLBACK ends it
    const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_,
                                 ErrorSistema(), db_);
    errores_.Agrega(e.nativo, e.descripcion);
    return false;
}

void ConexionSQLite::FinTransaccion() {
    nivelTran_ = 0;
    bloqueoPendiente_ = false;
    puntos_.clear();
    nombreTran_.clear();
}

void ConexionSQLite::Close() {
    if (!db_) return;
    LimpiaCache();
    if (nivelTran_ > 0 && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    FinTransaccion();
    sqlite3_close(db_);
    db_ = nullptr;
}

void ConexionSQLite::SetCommandTimeout(int segundos) {
    timeout_ = segundos;
    // 0 means no limit, as for the server's command time-out
    esperaMs_ = segundos <= 0 ? INT_MAX : (segundos > INT_MAX / 1000 ? INT_MAX : segundos * 1000);
    if (db_) sqlite3_busy_handler(db_, &ConexionSQLite::Ocupado, this);
}

int ConexionSQLite::Ocupado(void* conexion, int veces) {
    auto* c = static_cast<ConexionSQLite*>(conexion);
    const qint64 resta = qint64(c->esperaMs_) - c->esperadoMs_;
    if (resta <= 0) {
        // a wait that began with nothing left does not count: it never waited
        if (veces > 0) ++c->esperasVencidas_;
        return 0;
    }
    // SQLite's own steps: short first, for locks held a moment
    static const int pasos[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int paso = int(qMin<qint64>(veces < 12 ? pasos[veces] : 100, resta));
    QElapsedTimer reloj;
    reloj.start();
    QThread::msleep(paso);
    c->esperadoMs_ += qMax<qint64>(reloj.elapsed(), 1);
    return 1;
}

void ConexionSQLite::NuevaEspera() {
    if (!acotadas_ && nivelTran_ == 0) esperadoMs_ = 0;
}

void ConexionSQLite::AcotaEsperas(bool acotadas) {
    if (acotadas && !acotadas_) esperadoMs_ = 0;
    acotadas_ = acotadas;
}

int ConexionSQLite::ErrorSistema() const {
    int e = sqlite3_system_errno(db_);
    if (e != 0) return e;
    // A failed write leaves its system error on the file written (the WAL,
    // or the database itself), not always on the connection.
    sqlite3_file* diario = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &diario) == SQLITE_OK && diario &&
        diario->pMethods && diario->pMethods->xFileControl(diario, SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && e != 0)
        return e;
    e = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &e) != SQLITE_OK) e = 0;
    return e;
}

bool ConexionSQLite::ArchivoIntacto() {
    if (!vigilaArchivo_) return true;
    struct stat st {};
    // one look at the path answers both questions: it runs before every write
    // transaction, and the second look cost bench-db some 0.02 of its ratio
    // (three of the seven looks of a saved requisition)
    if (::stat(ruta_.constData(), &st) == 0 && st.st_dev == dispositivo_ && st.st_ino == inodo_ && st.st_nlink > 0 &&
        !EscritoDeAfuera(st))
        return true;
    errores_.Agrega(0, QStringLiteral("El archivo de la base de datos '%1' fue borrado o reemplazado por otro mientras "
                                      "el programa lo tenía abierto: no se grabó nada. Cierre el programa y vuelva a "
                                      "abrirlo.")
                           .arg(QFile::decodeName(ruta_)));
    return false;
}

namespace {
bool MismaMarca(const struct stat& st, long long tamano, long long segundos, long long nanos) {
    return st.st_size == tamano && st.st_mtim.tv_sec == segundos && st.st_mtim.tv_nsec == nanos;
}
// SQLite's own file of the main database, when its system has the shared
// memory of the write-ahead log.
sqlite3_file* ArchivoPrincipal(sqlite3* db) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->iVersion < 2 || !f->pMethods->xShmMap || !f->pMethods->xShmLock)
        return nullptr;
    return f;
}
// The log's checkpoint state in its shared index (the documented WAL-index
// layout): the two salts of the log's header, new at each restart of the log,
// and the count of frames copied into the database file. A connection that
// writes the file, a checkpoint, moves it; a copy from outside does not.
bool PuntoDeControl(sqlite3_file* f, unsigned c[3]) {
    volatile void* p = nullptr;
    if (f->pMethods->xShmMap(f, 0, 32768, 0, &p) != SQLITE_OK || !p) return false;
    const volatile unsigned* w = static_cast<const volatile unsigned*>(p);
    c[0] = w[8];   // aSalt[0], at byte 32 of the index header
    c[1] = w[9];   // aSalt[1]
    c[2] = w[24];  // nBackfill, at byte 96 (after the header's two copies)
    return true;
}
constexpr int kCerrojoPuntoControl = 1;  // WAL_CKPT_LOCK
}  // namespace

void ConexionSQLite::TomaMarca() {
    struct stat st {};
    marca_ = HuellaArchivo();
    if (::stat(ruta_.constData(), &st) != 0) return;
    if (sqlite3_file* f = ArchivoPrincipal(db_)) PuntoDeControl(f, marca_.puntoControl);
    marca_.tamano = st.st_size;
    marca_.segundos = st.st_mtim.tv_sec;
    marca_.nanos = st.st_mtim.tv_nsec;
}

void ConexionSQLite::Sella() {
    escribio_ = false;
    if (!marcaVigilada_ || escritoDeAfuera_) return;
    // What was committed goes into the file now, while nothing else runs:
    // a backup copied over the file later is then what every connection
    // reads, instead of lying under pages of the log.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    TomaMarca();
}

bool ConexionSQLite::EscritoDeAfuera(const struct stat& ahora) {
    if (escritoDeAfuera_) return true;
    if (marca_.tamano < 0) return false;
    if (MismaMarca(ahora, marca_.tamano, marca_.segundos, marca_.nanos)) return false;
    sqlite3_file* f = ArchivoPrincipal(db_);
    if (!f) return false;
    // The file changed. Another connection's checkpoint writes it too, and
    // moves the log's state; it is read with checkpoints held off, so that
    // one half done is not taken for a copy. One running now explains the
    // change.
    if (f->pMethods->xShmLock(f, kCerrojoPuntoControl, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) != SQLITE_OK) return false;
    unsigned c[3] = {};
    struct stat st {};
    const bool leido = PuntoDeControl(f, c) && ::stat(ruta_.constData(), &st) == 0;
    f->pMethods->xShmLock(f, kCerrojoPuntoControl, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
    if (!leido || std::memcmp(c, marca_.puntoControl, sizeof c) != 0) {
        TomaMarca();
        return false;
    }
    escritoDeAfuera_ = true;
    return true;
}

void ConexionSQLite::ReservaEscritura() {
    errores_.Clear();
    if (!db_) {
        errores_.Agrega(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    if (TomaBloqueo(QString())) return;
    const ErrorBD e = errores_.Item(0);
    throw Falla(e.NativeError, e.Description);
}

const EsquemaBD& ConexionSQLite::Esquema() {
    if (!esquemaLeido_) RecargaEsquema();
    return esquema_;
}

void ConexionSQLite::RecargaEsquema() {
    esquema_ = EsquemaBD();
    esquemaLeido_ = true;
    if (!db_) return;
    LimpiaCache();
    for (const char* esq : {"main", "admin"}) {
        if (std::string(esq) == "admin" && prefijoAdmin_.isEmpty()) continue;
        const QString listar = QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type IN ('table','view')").arg(QLatin1String(esq));
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, listar.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) continue;
        QStringList tablas;
        while (sqlite3_step(st) == SQLITE_ROW) tablas << Utf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString& t : tablas) {
            const QString q = QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?, '%1')").arg(QLatin1String(esq));
            sqlite3_stmt* c = nullptr;
            if (sqlite3_prepare_v2(db_, q.toUtf8().constData(), -1, &c, nullptr) != SQLITE_OK) continue;
            const QByteArray n = t.toUtf8();
            sqlite3_bind_text(c, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
            const QString nombre = std::string(esq) == "admin" ? QStringLiteral("admin.") + t : t;
            while (sqlite3_step(c) == SQLITE_ROW)
                esquema_.AgregaColumna(nombre, Utf8(reinterpret_cast<const char*>(sqlite3_column_text(c, 0))),
                                       Utf8(reinterpret_cast<const char*>(sqlite3_column_text(c, 1))));
            sqlite3_finalize(c);
        }
    }
}

std::optional<MarcaCambios> ConexionSQLite::Marca(bool alDia) {
    if (!db_) return std::nullopt;
    if (alDia) {
        // a read: the pager sees the commits of others since its last one
        sqlite3_stmt* st = nullptr;
        const bool leida = sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
                           sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (!leida) return std::nullopt;
    }
    // moved by every commit the pager saw, this connection's own included
    unsigned version = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
    return MarcaCambios{serie_, version, sqlite3_total_changes64(db_)};
}

ConexionSQLite::Preparado* ConexionSQLite::Prepara(const QString& sql, QString* error, int* codigo) {
    if (Preparado* guardada = cache_.Busca(sql)) return guardada;
    sqlite3_stmt* st = nullptr;
    const QByteArray b = sql.toUtf8();
    const char* resto = nullptr;
    const int rc = sqlite3_prepare_v3(db_, b.constData(), b.size(), SQLITE_PREPARE_PERSISTENT, &st, &resto);
    if (rc != SQLITE_OK) {
        *error = Utf8(sqlite3_errmsg(db_));
        *codigo = sqlite3_extended_errcode(db_);
        sqlite3_finalize(st);
        return nullptr;
    }
    if (resto && QByteArray(resto).trimmed().size() > 0 && QByteArray(resto).trimmed() != ";") {
        // one statement per text: anything after it would be silently dropped
        sqlite3_finalize(st);
        *error = QStringLiteral("near \"%1\": syntax error").arg(QString::fromUtf8(resto).trimmed().section(QLatin1Char(' '), 0, 0));
        *codigo = SQLITE_ERROR;
        return nullptr;
    }
    if (!st) return nullptr;  // only blanks or a comment
    return &cache_.Pon(sql, Preparado{st, nullptr});
}

// What every result of one prepared statement shares: its column names, how
// each column is read, and the names' index.
struct ColumnasSentencia {
    int desde = 0;       // the first column handed out (1: a hidden rowid before it)
    int preparaciones = 0;  // SQLite's re-preparations of the statement when worked out
    QStringList nombres;
    QVector<Lectura> clases;
    std::shared_ptr<const IndiceColumnas> indice;
};

namespace {
// A value bound to its parameter. A text is kept in the batch's one buffer
// of texts (see TextosLote), by its place there.
struct Vinculo {
    int indice = 0;
    enum { Texto, Entero, Doble } clase = Texto;
    qsizetype desde = 0, largo = 0;  // Texto: its UTF-8 bytes in the batch's buffer
    long long entero = 0;
    double doble = 0;
};

// The UTF-8 texts bound by one batch, one after another: one allocation for
// the batch instead of one per value. Read only once every value of the
// batch is in (the buffer may move while it grows).
class TextosLote {
public:
    // b: the room to use, emptied (what it holds is kept until it is read)
    TextosLote(QByteArray& b, qsizetype capacidad) : b_(b) {
        b_.resize(0);
        b_.reserve(capacidad);
    }
    // Adds the UTF-8 form of t; where it stands in the buffer.
    QPair<qsizetype, qsizetype> Agrega(QStringView t) {
        const qsizetype desde = b_.size();
        b_.resize(desde + t.size());
        char* d = b_.data() + desde;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t u = t[i].unicode();
            if (u >= 0x80) {
                b_.truncate(desde);
                b_.append(t.toUtf8());
                break;
            }
            d[i] = char(u);
        }
        return {desde, b_.size() - desde};
    }
    QPair<qsizetype, qsizetype> Agrega(const QString& t) { return Agrega(QStringView(t)); }
    const char* Datos() const { return b_.constData(); }

private:
    QByteArray& b_;
};

struct Preparada {
    const SentenciaTSQL* s = nullptr;
    sqlite3_stmt* st = nullptr;
    ConexionSQLite::Preparado* preparado = nullptr;  // st's entry in the cache
    sqlite3_stmt* cond = nullptr;
    // its values: `vinculos` of the batch's values from `primerVinculo` on
    // (one array for the batch, kept from batch to batch: no allocation per
    // statement, nor room set aside in each for values it may not have)
    qsizetype primerVinculo = 0;
    qsizetype vinculos = 0;
    long error = 0;  // a value the server would not convert: the statement fails when it runs
    QString descripcion;
};

// Whether `v` holds `c`: values are short, and Qt's search of one character
// goes through its search of a text.
inline bool Tiene(QStringView v, char16_t c) {
    const char16_t* p = v.utf16();
    return std::find(p, p + v.size(), c) != p + v.size();
}

// The UTF-8 value of a '...' literal as written, into the batch's texts.
QPair<qsizetype, qsizetype> Utf8DeLiteral(QStringView literal, TextosLote& textos) {
    const QStringView dentro = literal.mid(1, literal.size() >= 2 && literal.endsWith(QLatin1Char('\'')) ? literal.size() - 2 : -1);
    if (!Tiene(dentro, u'\'')) return textos.Agrega(dentro);
    return textos.Agrega(ValorLiteralTSQL(literal));
}

// The columns of statement st for its results: worked out at its first
// result and again only when SQLite prepared it anew (the schema changed).
const ColumnasSentencia& Columnas(ConexionSQLite::Preparado& p, int desde) {
    sqlite3_stmt* st = p.st;
    const int preparaciones = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (p.columnas && p.columnas->desde == desde && p.columnas->preparaciones == preparaciones) return *p.columnas;
    auto c = std::make_shared<ColumnasSentencia>();
    c->desde = desde;
    c->preparaciones = preparaciones;
    const int n = sqlite3_column_count(st);
    for (int i = desde; i < n; ++i) c->nombres << Utf8(sqlite3_column_name(st, i));
    c->clases = ClasesDe(st);
    c->indice = std::make_shared<const IndiceColumnas>(c->nombres);
    p.columnas = std::move(c);
    return *p.columnas;
}

// The number a decimal text stands for, read by SQLite itself, so that a
// parameter holds exactly what the number written in a statement would.
// `st` keeps the statement that reads it.
double LeeReal(sqlite3* db, sqlite3_stmt*& st, QStringView numero) {
    if (!st) sqlite3_prepare_v3(db, "SELECT CAST(?1 AS REAL)", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (!st) return numero.toDouble();
    QVarLengthArray<char, 64> b(numero.size());
    for (qsizetype i = 0; i < numero.size(); ++i) b[i] = char(numero[i].unicode());
    sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_STATIC);
    const double d = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : numero.toDouble();
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return d;
}

// The values of a parameterized statement, converted as their places say;
// false when one is missing. A value the server would not convert leaves its
// error in p, raised when the statement runs.
bool Vincula(const SentenciaTSQL& s, const QVector<QStringView>& literales, Preparada* p, QVector<Vinculo>& vinculos,
             sqlite3* db, sqlite3_stmt*& real, TextosLote& textos) {
    p->primerVinculo = vinculos.size();
    for (const SentenciaTSQL::Parametro& par : s.parametros) {
        if (par.literal >= literales.size()) return false;
        Vinculo v;
        v.indice = par.literal - s.primerLiteral + 1;  // numbered within the statement
        const QStringView escrito = literales[par.literal];
        if (par.numero) {
            // a number reads as SQLite reads it written in the statement
            bool entero = false;
            v.entero = Tiene(escrito, u'.') ? 0 : escrito.toLongLong(&entero);
            v.clase = entero ? Vinculo::Entero : Vinculo::Doble;
            if (!entero) v.doble = LeeReal(db, real, escrito);
            // any number other than zero stored into a bit is 1
            if (par.tipado && par.asigna && par.tipo.bit && escrito.toString().toDouble() != 0) {
                v.clase = Vinculo::Entero;
                v.entero = 1;
            }
        } else if (!par.tipado ||
                   // where ConvierteLiteralTSQL keeps the text as it is
                   (!par.tipo.fecha && !par.tipo.entero && !(par.tipo.decimal && par.asigna) &&
                    !(par.tipo.texto && par.tipo.ancho > 0 && par.asigna && escrito.size() - 2 > par.tipo.ancho))) {
            std::tie(v.desde, v.largo) = Utf8DeLiteral(escrito, textos);
        } else {
            const QString valor = ValorLiteralTSQL(escrito);
            const ConversionLiteral c = ConvierteLiteralTSQL(valor, par.tipo, par.asigna);
            if (c.error) {
                if (!p->error) {
                    p->error = c.error;
                    p->descripcion = c.descripcion;
                }
                continue;
            }
            if (c.clase == ConversionLiteral::Numero) {
                bool ok = false;
                v.entero = c.texto.toLongLong(&ok);
                v.clase = ok ? Vinculo::Entero : Vinculo::Doble;
                if (!ok) v.doble = LeeReal(db, real, c.texto);
            } else {
                std::tie(v.desde, v.largo) = textos.Agrega(c.clase == ConversionLiteral::Texto ? c.texto : valor);
            }
        }
        vinculos.push_back(std::move(v));
    }
    p->vinculos = vinculos.size() - p->primerVinculo;
    return true;
}

void Enlaza(sqlite3_stmt* st, const Vinculo* vinculos, qsizetype n, const TextosLote& textos) {
    for (const Vinculo& v : std::span(vinculos, size_t(n))) {
        switch (v.clase) {
        case Vinculo::Entero: sqlite3_bind_int64(st, v.indice, v.entero); break;
        case Vinculo::Doble: sqlite3_bind_double(st, v.indice, v.doble); break;
        default: sqlite3_bind_text(st, v.indice, textos.Datos() + v.desde, int(v.largo), SQLITE_STATIC);
        }
    }
}

// "SELECT <list> FROM <table> [alias] [WHERE ...|ORDER BY ...|LIMIT ...]"
const QRegularExpression& FormaActualizable() {
    static const QRegularExpression re(
        QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b)(.*?)\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*|\\[[^\\]]+\\])"
                       "(?:\\s+(?:AS\\s+)?(?!WHERE\\b|ORDER\\b|LIMIT\\b)([A-Za-z_][A-Za-z0-9_]*))?"
                       "\\s*((?:WHERE|ORDER\\s+BY|LIMIT)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}
}  // namespace

struct ConexionSQLite::Borrador {
    QString forma;
    QVector<QStringView> literales;
    QByteArray textos;
    QVector<Preparada> lote;
    QVector<Vinculo> vinculos;  // the values of the lote's statements
};

namespace {
std::atomic<qint64> gConexionesAbiertas{0};
}

ConexionSQLite::ConexionSQLite() : serie_(++gConexionesAbiertas), borrador_(std::make_unique<Borrador>()) {}

ConexionSQLite::~ConexionSQLite() { Close(); }

void ConexionSQLite::EjecutaLote(const QString& sql) { CorreLote(sql, nullptr, false); }

std::shared_ptr<ResultadoBD> ConexionSQLite::Abre(const QString& sql, bool actualizable) {
    if (!db_) {
        errores_.Clear();
        errores_.Agrega(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    auto r = std::make_shared<ResultadoBD>();
    CorreLote(sql, r.get(), actualizable);
    if (errores_.Count() > 0) {
        const ErrorBD& e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description, e.Source);
    }
    return r;
}

// The running of one batch, in its steps: its adaptation found or made, every
// statement compiled, then each run by its kind (BEGIN, COMMIT, ROLLBACK and
// SAVE are the connection's own emulation). Nested in the connection, it
// works on the connection's caches and transaction state.
struct ConexionSQLite::Ejecucion {
    Ejecucion(ConexionSQLite& conexion, const QString& texto, ResultadoBD* r, bool paraActualizar, Borrador& b)
        : c(conexion), sql(texto), resultado(r), actualizable(paraActualizar), borrador(b) {}

    ConexionSQLite& c;
    const QString& sql;
    ResultadoBD* resultado;  // where the rows of the first statement that returns rows go; null: none wanted
    bool actualizable;
    Borrador& borrador;
    AdaptacionTSQL a;  // a copy: the cache may be cleared at the end of the batch
    std::optional<TextosLote> textos;
    // an updatable read: the statement that reads the rowid too, and its table
    QString sqlLectura, tablaActualizable;
    bool capturado = false;  // the result has its rows
    bool huboDDL = false;

    void Corre();

private:
    enum class Compilacion { Lista, OtraRonda, Fallida };
    AdaptacionTSQL Adaptacion();
    void LecturaActualizable();
    Compilacion Compila(bool primera);
    bool CorreBegin(const SentenciaTSQL& s);
    bool CorreCommit(const SentenciaTSQL& s);
    bool CorreRollback(const SentenciaTSQL& s);
    bool CorreSave(const SentenciaTSQL& s);
    bool CorreComun(const Preparada& p);
    bool Simple(const SentenciaTSQL& s, const char* texto);
    void Falla(const ErrorMapeado& e) { c.errores_.Agrega(e.nativo, e.descripcion); }

    // read only: the copy shares its statements with the cache, and a write
    // access would copy every one of them
    const QVector<SentenciaTSQL>& Sentencias() const { return a.sentencias; }
    // The statement as received, for messages: an adaptation of a form holds
    // the values of the text it was made from.
    QString Original(const SentenciaTSQL& s) const {
        return a.parametrizada ? ReponeLiteralesTSQL(s, borrador.literales) : s.original;
    }
};

void ConexionSQLite::CorreLote(const QString& sql, ResultadoBD* resultado, bool actualizable) {
    errores_.Clear();
    if (!db_) {
        errores_.Agrega(0, QStringLiteral("La conexión con la base de datos está cerrada."));
        return;
    }
    NuevaEspera();
    // bounded caches, trimmed only between batches (a batch holds on to the
    // statements it prepared): the least recently used entries go
    cache_.Recorta([](Preparado& p) { sqlite3_finalize(p.st); });
    adaptaciones_.Recorta([](AdaptacionTSQL&) {});
    formas_.Recorta([](AdaptacionTSQL&) {});
    // The batch's working room is the connection's, kept from the batch
    // before; a batch run inside another (never expected) has its own.
    Borrador propio;
    Borrador& borrador = borradorEnUso_ ? propio : *borrador_;
    const bool otroEnCurso = borradorEnUso_;
    borradorEnUso_ = true;
    const auto suelta = qScopeGuard([&] {
        borradorEnUso_ = otroEnCurso;
        // the room of an uncommonly big batch is not kept
        constexpr qsizetype kGuardado = 1 << 16;
        if (borrador.forma.capacity() > kGuardado) borrador.forma = QString();
        if (borrador.literales.capacity() > kGuardado / 8) borrador.literales = QVector<QStringView>();
        if (borrador.textos.capacity() > kGuardado) borrador.textos = QByteArray();
        if (borrador.lote.capacity() > kGuardado / 64) borrador.lote = QVector<Preparada>();
        else borrador.lote.clear();
        if (borrador.vinculos.capacity() > kGuardado / 8) borrador.vinculos = QVector<Vinculo>();
        else borrador.vinculos.clear();  // the statements' values are not kept
    });
    Ejecucion(*this, sql, resultado, actualizable, borrador).Corre();
}

void ConexionSQLite::Ejecucion::Corre() {
    a = Adaptacion();
    if (a.errorNativo) {
        c.errores_.Agrega(a.errorNativo, a.errorDescripcion);
        return;
    }
    textos.emplace(borrador.textos, a.parametrizada ? sql.size() : 0);
    // A statement of a form that SQLite cannot prepare is adapted again from
    // this text, values written in, so that the failure reads as it always
    // has: at most a second round.
    Compilacion compilacion = Compila(true);
    if (compilacion == Compilacion::OtraRonda) {
        c.formas_.Pon(borrador.forma, AdaptacionTSQL{});
        a = AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_);
        c.adaptaciones_.Pon(sql, a);
        if (a.errorNativo) {
            c.errores_.Agrega(a.errorNativo, a.errorDescripcion);
            return;
        }
        compilacion = Compila(false);
    }
    if (compilacion != Compilacion::Lista) return;
    for (const Preparada& p : std::as_const(borrador.lote)) {
        const SentenciaTSQL& s = *p.s;
        bool seguir = true;
        switch (s.clase) {
        case SentenciaTSQL::Clase::BeginTran: seguir = CorreBegin(s); break;
        case SentenciaTSQL::Clase::CommitTran: seguir = CorreCommit(s); break;
        case SentenciaTSQL::Clase::RollbackTran: seguir = CorreRollback(s); break;
        case SentenciaTSQL::Clase::SaveTran: seguir = CorreSave(s); break;
        case SentenciaTSQL::Clase::Comun: seguir = CorreComun(p); break;
        }
        // SQLite may end a transaction by itself (I/O errors, full disk)
        if (c.nivelTran_ > 0 && !c.bloqueoPendiente_ && sqlite3_get_autocommit(c.db_)) c.FinTransaccion();
        if (!seguir) break;
    }
    if (huboDDL) {
        c.esquemaLeido_ = false;
        c.LimpiaCache();
    }
    if (c.escribio_ && c.nivelTran_ == 0) c.Sella();
}

AdaptacionTSQL ConexionSQLite::Ejecucion::Adaptacion() {
    // A text is adapted and prepared once per form, its values (literals, and
    // the bare numbers of INSERT and UPDATE) bound as parameters: the program
    // sends the same statements again and again with other values. A form
    // whose values cannot all be parameters is adapted text by text.
    QVector<QStringView>& literales = borrador.literales;
    literales.clear();
    // a posted line's batch holds scores of values, each taking three characters
    // at least: room by its length, not grown by doublings
    literales.reserve(std::max<qsizetype>(32, sql.size() / 8));
    FormaTSQL(sql, &literales, &borrador.forma);
    const QString& forma = borrador.forma;
    const auto porTexto = [&] {
        if (const AdaptacionTSQL* x = c.adaptaciones_.Busca(sql)) return *x;
        const AdaptacionTSQL hecha = AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_);
        c.adaptaciones_.Pon(sql, hecha);
        return hecha;
    };
    if (literales.isEmpty()) return porTexto();
    if (const AdaptacionTSQL* f = c.formas_.Busca(forma)) return f->parametrizada ? *f : porTexto();
    const AdaptacionTSQL hecha = AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_, true);
    if (hecha.parametrizada) {
        c.formas_.Pon(forma, hecha);
    } else {
        c.formas_.Pon(forma, AdaptacionTSQL{});
        c.adaptaciones_.Pon(sql, hecha);
    }
    return hecha;
}

void ConexionSQLite::Ejecucion::LecturaActualizable() {
    // The result of an updatable open: one statement reading one table gets
    // the rowid as a hidden first column.
    sqlLectura.clear();
    tablaActualizable.clear();
    if (!resultado) return;
    resultado->lecturaFila.clear();
    const QVector<SentenciaTSQL>& sentencias = Sentencias();
    if (!actualizable || sentencias.size() != 1 || !sentencias[0].devuelveFilas || !sentencias[0].condicion.isEmpty())
        return;
    const auto m = FormaActualizable().match(sentencias[0].sql);
    static const QRegularExpression from(QStringLiteral("\\bFROM\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!m.hasMatch() || m.captured(1).contains(from)) return;
    QString tabla = m.captured(2);
    if (tabla.startsWith(QLatin1Char('['))) tabla = tabla.mid(1, tabla.size() - 2);
    const QString ref = m.captured(3).isEmpty() ? m.captured(2) : m.captured(3);
    if (!c.Esquema().ExisteTabla(tabla)) return;
    tablaActualizable = tabla;
    sqlLectura = QStringLiteral("SELECT %1.rowid, %2 FROM %3 %4").arg(ref, m.captured(1), m.captured(2), m.captured(3));
    resultado->lecturaFila = sqlLectura + QStringLiteral(" WHERE %1.rowid = ?").arg(ref);
    sqlLectura += QLatin1Char(' ') + m.captured(4);
}

// Compiles the whole batch first: a statement that cannot be prepared stops
// everything before anything runs. OtraRonda: a form SQLite cannot prepare,
// to adapt again with its values written in.
ConexionSQLite::Ejecucion::Compilacion ConexionSQLite::Ejecucion::Compila(bool primera) {
    LecturaActualizable();
    QVector<Preparada>& lote = borrador.lote;
    const QVector<SentenciaTSQL>& sentencias = Sentencias();
    lote.clear();
    lote.reserve(sentencias.size());
    borrador.vinculos.clear();
    // one allocation for the values of the whole text, not one per doubling
    if (a.parametrizada) borrador.vinculos.reserve(borrador.literales.size());
    const auto falla = [&](int codigo, const QString& error, const SentenciaTSQL& s) {
        Falla(Mapea(codigo, error, Original(s), c.nombreBase_));
        return Compilacion::Fallida;
    };
    for (const SentenciaTSQL& s : sentencias) {
        Preparada& p = lote.emplace_back();
        p.s = &s;
        if (s.clase != SentenciaTSQL::Clase::Comun || (s.errorNativo != 0 && !s.errorSoloSiSeCumple)) continue;
        QString error;
        int codigo = 0;
        // a statement that will raise its own deferred error is never run
        const bool preparaEsta = s.errorNativo == 0;
        if (preparaEsta && !sqlLectura.isEmpty()) {
            p.preparado = c.Prepara(sqlLectura, &error, &codigo);
            if (!p.preparado) {
                // a view has no rowid: the result is then read-only
                sqlLectura.clear();
                tablaActualizable.clear();
                resultado->lecturaFila.clear();
            }
        }
        if (a.parametrizada && !s.parametros.isEmpty() && !Vincula(s, borrador.literales, &p, borrador.vinculos, c.db_, c.real_, *textos)) {
            c.errores_.Agrega(0, QStringLiteral("Parámetros incompletos."));
            return Compilacion::Fallida;
        }
        if (preparaEsta && !p.preparado && !QStringView(s.sql).trimmed().isEmpty())
            p.preparado = c.Prepara(s.sql, &error, &codigo);
        if (p.preparado) p.st = p.preparado->st;
        if (!error.isEmpty() && !p.st && a.parametrizada && primera) return Compilacion::OtraRonda;
        if (!p.st && !error.isEmpty()) return falla(codigo, error, s);
        if (!s.condicion.isEmpty()) {
            Preparado* cond = c.Prepara(s.condicion, &error, &codigo);
            p.cond = cond ? cond->st : nullptr;
            if (!p.cond) return falla(codigo, error, s);
        }
    }
    return Compilacion::Lista;
}

// Runs a statement of SQLite's own for statement s (its errors are s's).
bool ConexionSQLite::Ejecucion::Simple(const SentenciaTSQL& s, const char* texto) {
    if (sqlite3_exec(c.db_, texto, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Falla(Mapea(sqlite3_extended_errcode(c.db_), Utf8(sqlite3_errmsg(c.db_)), Original(s), c.nombreBase_,
                c.ErrorSistema(), c.db_));
    return false;
}

// Each statement kind run in its turn: false when the batch stops there.

bool ConexionSQLite::Ejecucion::CorreBegin(const SentenciaTSQL& s) {
    // SQL Server's BEGIN never waits for a lock: the write lock is taken
    // before the transaction's first statement runs
    if (c.nivelTran_ == 0) {
        if (!c.ArchivoIntacto()) return false;
        c.bloqueoPendiente_ = true;
        c.puntos_.clear();
        c.nombreTran_ = s.nombre;
    }
    ++c.nivelTran_;
    return true;
}

bool ConexionSQLite::Ejecucion::CorreCommit(const SentenciaTSQL& s) {
    if (c.nivelTran_ == 0) {
        c.errores_.Agrega(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        return true;
    }
    if (c.nivelTran_ > 1) {
        --c.nivelTran_;
        return true;
    }
    if (!c.bloqueoPendiente_ && !c.ArchivoIntacto()) {
        // the work went into a file nobody will open again: undone
        sqlite3_exec(c.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        c.FinTransaccion();
        return false;
    }
    if (c.bloqueoPendiente_ || Simple(s, "COMMIT")) {
        c.FinTransaccion();
        return true;
    }
    // a COMMIT that fails (a full disk) stores nothing: the transaction
    // ends rolled back, never left open
    if (!sqlite3_get_autocommit(c.db_)) sqlite3_exec(c.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    c.FinTransaccion();
    return false;
}

namespace {
// SQLite's statement on the savepoint of that name, the name quoted
QByteArray SobrePunto(const char* orden, QString nombre) {
    nombre.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QByteArray(orden) + '"' + nombre.toUtf8() + '"';
}
}  // namespace

bool ConexionSQLite::Ejecucion::CorreRollback(const SentenciaTSQL& s) {
    if (c.nivelTran_ == 0) {
        c.errores_.Agrega(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        return true;
    }
    if (!s.nombre.isEmpty() && c.puntos_.contains(s.nombre) && s.nombre != c.nombreTran_) {
        // to a savepoint: the transaction and its count stay
        const bool hecho = Simple(s, SobrePunto("ROLLBACK TO ", s.nombre).constData());
        c.puntos_.resize(c.puntos_.lastIndexOf(s.nombre) + 1);
        return hecho;
    }
    if (!s.nombre.isEmpty() && s.nombre != c.nombreTran_) {
        c.errores_.Agrega(6401,
                          QStringLiteral("Cannot roll back %1. No transaction or savepoint of that name was found.").arg(s.nombre));
        return false;
    }
    if (!c.bloqueoPendiente_) sqlite3_exec(c.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    c.FinTransaccion();
    return true;
}

bool ConexionSQLite::Ejecucion::CorreSave(const SentenciaTSQL& s) {
    if (c.nivelTran_ == 0) {
        c.errores_.Agrega(628, QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction."));
        return false;
    }
    if (c.bloqueoPendiente_ && !c.TomaBloqueo(Original(s))) return false;
    if (!Simple(s, SobrePunto("SAVEPOINT ", s.nombre).constData())) return false;
    c.puntos_ << s.nombre;
    return true;
}

bool ConexionSQLite::Ejecucion::CorreComun(const Preparada& p) {
    const SentenciaTSQL& s = *p.s;
    if (s.errorNativo && !s.errorSoloSiSeCumple) {
        c.errores_.Agrega(s.errorNativo, s.errorDescripcion);
        return false;
    }
    // A failure of the statement: the batch goes on only past a statement
    // that SQL Server terminates alone (3621).
    const auto falla = [&](sqlite3_stmt* st) {
        const ErrorMapeado e = Mapea(sqlite3_extended_errcode(c.db_), Utf8(sqlite3_errmsg(c.db_)), Original(s),
                                     c.nombreBase_, c.ErrorSistema(), c.db_);
        sqlite3_reset(st);
        if (st == p.st && p.vinculos) sqlite3_clear_bindings(st);
        Falla(e);
        if (e.terminaSentencia) c.errores_.Agrega(3621, QStringLiteral("The statement has been terminated."));
        return e.terminaSentencia;
    };
    if (p.cond) {
        if (c.bloqueoPendiente_ && !c.TomaBloqueo(Original(s))) return false;
        const int rc = sqlite3_step(p.cond);
        const bool existe = rc == SQLITE_ROW && sqlite3_column_int(p.cond, 0) != 0;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return falla(p.cond);
        sqlite3_reset(p.cond);
        if (existe == s.condicionNegada) return true;
    }
    if (s.errorNativo) {
        c.errores_.Agrega(s.errorNativo, s.errorDescripcion);
        return false;
    }
    if (!p.st) return true;
    if (p.error) {
        c.errores_.Agrega(p.error, p.descripcion);
        return false;
    }
    if (c.bloqueoPendiente_ && !c.TomaBloqueo(Original(s))) return false;
    // a write outside a transaction is a transaction of its own
    if (c.nivelTran_ == 0 && !sqlite3_stmt_readonly(p.st) && !c.ArchivoIntacto()) return false;
    if (p.vinculos) Enlaza(p.st, borrador.vinculos.constData() + p.primerVinculo, p.vinculos, *textos);
    if (!sqlite3_stmt_readonly(p.st)) c.escribio_ = true;
    const bool recoge = resultado && !capturado && sqlite3_column_count(p.st) > 0;
    const int desde = sqlLectura.isEmpty() ? 0 : 1;
    std::shared_ptr<FilasSQLite> crudas;
    if (recoge) {
        capturado = true;
        const ColumnasSentencia& columnas = Columnas(*p.preparado, desde);
        resultado->columnas = columnas.nombres;
        resultado->indice = columnas.indice;
        if (!tablaActualizable.isEmpty()) {
            resultado->actualizable = true;
            resultado->tabla = tablaActualizable;
        }
        crudas = std::make_shared<FilasSQLite>(columnas.clases, desde);
    }
    int rc;
    while ((rc = sqlite3_step(p.st)) == SQLITE_ROW) {
        if (!recoge) continue;
        crudas->Agrega(p.st, sqlite3_column_count(p.st));
        resultado->filas.emplace_back();  // read from crudas
        if (desde) resultado->idFilas << QVariant((qlonglong)sqlite3_column_int64(p.st, 0));
    }
    if (recoge && !resultado->filas.isEmpty()) resultado->crudas = std::move(crudas);
    if (CambiaEsquema(s.sql)) huboDDL = true;
    if (rc != SQLITE_DONE) {
        if (recoge) {
            resultado->filas.clear();
            resultado->idFilas.clear();
            resultado->crudas.reset();
        }
        return falla(p.st);
    }
    sqlite3_reset(p.st);
    if (p.vinculos) sqlite3_clear_bindings(p.st);
    return true;
}

void ConexionSQLite::GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) {
    errores_.Clear();
    auto falla = [&](long n, const QString& d) {
        errores_.Agrega(n, d);
        throw Falla(n, d);
    };
    if (!db_) falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    NuevaEspera();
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
    for (const auto& [nombre, v] : asignaciones) {
        QString col;
        for (const QString& c : Esquema().Columnas(r.tabla))
            if (c.compare(nombre, Qt::CaseInsensitive) == 0) col = c;
        if (col.isEmpty())
            falla(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
        const QString tipo = Esquema().TipoColumna(r.tabla, col).value_or(QString());
        Valor x = v;
        if (!v.EsNulo() && !v.EsVacio()) {
            if (EsquemaBD::EsTipoFecha(tipo)) {
                if (v.tipo() == Valor::Tipo::Fecha) {
                    x = Valor(v.ComoFecha().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                } else {
                    bool fueraDeRango = false;
                    const QString f = ConvierteFechaTSQL(v.Texto(), &fueraDeRango);
                    if (f.isEmpty() && fueraDeRango)
                        falla(242, QStringLiteral("The conversion of a varchar data type to a datetime data type resulted "
                                                  "in an out-of-range value."));
                    if (f.isEmpty())
                        falla(241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
                    x = Valor(f);
                }
            } else if (EsquemaBD::EsTipoBit(tipo)) {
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
                t.replace(Regional::SeparadorDecimal(), QLatin1Char('.'));
                if (!numero.match(t).hasMatch())
                    falla(8114, QStringLiteral("Error converting data type varchar to numeric."));
                x = Valor(v.ComoDoble());
            }
            if (EsquemaBD::EsTipoTexto(tipo) && x.tipo() == Valor::Tipo::Texto) {
                // trailing blanks beyond the width go silently, as on the server
                const int ancho = EsquemaBD::AnchoTexto(tipo);
                const QString t = x.Texto();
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
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(r.tabla);
        } else {
            QStringList marcas(columnas.size(), QStringLiteral("?"));
            QStringList comillas;
            for (const QString& c : columnas) comillas << QLatin1Char('"') + c + QLatin1Char('"');
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(r.tabla, comillas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
        }
    } else {
        if (fila >= r.filas.size()) falla(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
        if (columnas.isEmpty()) return;
        QStringList sets;
        for (const QString& c : columnas) sets << QLatin1Char('"') + c + QStringLiteral("\" = ?");
        sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(r.tabla, sets.join(QStringLiteral(", ")));
    }
    if (!TomaBloqueo(sql)) {
        const ErrorBD e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        const ErrorMapeado e = Mapea(sqlite3_extended_errcode(db_), Utf8(sqlite3_errmsg(db_)), sql, nombreBase_, ErrorSistema(), db_);
        falla(e.nativo, e.descripcion);
    }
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
    if (fila >= 0) sqlite3_bind_int64(st, k, r.idFilas.value(fila).toLongLong());
    const int rc = sqlite3_step(st);
    const int codigo = sqlite3_extended_errcode(db_);
    const QString msg = Utf8(sqlite3_errmsg(db_));
    const int errorSistema = rc == SQLITE_DONE ? 0 : ErrorSistema();
    sqlite3_finalize(st);
    if (nivelTran_ > 0 && !bloqueoPendiente_ && sqlite3_get_autocommit(db_)) FinTransaccion();
    escribio_ = true;
    if (nivelTran_ == 0) Sella();
    if (rc != SQLITE_DONE) {
        const ErrorMapeado e = Mapea(codigo, msg, sql, nombreBase_, errorSistema, db_);
        errores_.Agrega(e.nativo, e.descripcion);
        if (e.terminaSentencia) errores_.Agrega(3621, QStringLiteral("The statement has been terminated."));
        throw Falla(e.nativo, e.descripcion);
    }
    const qint64 id = fila < 0 ? sqlite3_last_insert_rowid(db_) : r.idFilas.value(fila).toLongLong();
    // read the row back: defaults and the identity become visible
    sqlite3_stmt* lee = nullptr;
    if (sqlite3_prepare_v2(db_, r.lecturaFila.toUtf8().constData(), -1, &lee, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(lee, 1, id);
        if (sqlite3_step(lee) == SQLITE_ROW) {
            // converted as every row of a result is (the rowid left out)
            FilasSQLite leida(ClasesDe(lee), 1);
            leida.Agrega(lee, sqlite3_column_count(lee));
            QVector<Valor> v;
            for (int i = 1; i < sqlite3_column_count(lee); ++i) v << leida.Lee(0, i - 1);
            if (fila < 0) {
                r.filas << v;
                r.idFilas << QVariant((qlonglong)id);
            } else {
                r.filas[fila] = v;
            }
        }
    }
    sqlite3_finalize(lee);
}

long long ConexionSQLite::UltimaIdentidad() { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// The functions, the collation and the LIKE that every connection of ours
// registers, so that the adapted texts behave as on the server.
#include "ConexionSQLiteInterno.h"
#include "ColacionTSQL.h"
#include "../Regional.h"
#include "../Reloj.h"
#include <QRegularExpression>
#include <climits>
#include <cmath>

using namespace SQLiteInterno;

namespace {

// ---- functions registered on every connection ------------------------------

int Colacion(void*, int na, const void* a, int nb, const void* b) {
    return ColacionTSQL::ComparaUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// Registered below without SQLITE_DETERMINISTIC, since each call reads the clock; SQLITE_TRANSIENT
// makes SQLite copy the text, because t is gone once the function returns.
void FuncGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray t = Reloj::Ahora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

// sqlite3_value_text is called before sqlite3_value_bytes so that the byte count is that of the
// UTF-8 form just produced, not of some other encoding.
QString TextoDe(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Counts characters, not bytes, and leaves out trailing blanks only: 'ab  ' gives 2, '  ab' gives
// 4, and a text of blanks alone gives 0.
void FuncLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString t = TextoDe(argv[0]);
    int n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' ')) --n;
    sqlite3_result_int(ctx, n);
}

// Serves both LIKE and LIKE ... ESCAPE in place of SQLite's own like; a NULL value or NULL pattern
// makes the whole result NULL.
void FuncLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // With no ESCAPE clause, or a NULL one, esc stays a default-constructed QChar.
    QChar esc;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        QString e = TextoDe(argv[2]);
        // An escape of no characters or of several, such as 'ab', fails the statement instead of
        // matching.
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        esc = e.at(0);
    }
    // like(pattern, value): SQLite passes the pattern first
    sqlite3_result_int(ctx, ColacionTSQL::Like(TextoDe(argv[1]), TextoDe(argv[0]), esc) ? 1 : 0);
}

// Fails the call with a native number of the server and its description.
void FallaNativa(sqlite3_context* ctx, long nativo, const QString& descripcion) {
    // The message is the prefix, the native number, a '#' and the description, e.g. kPrefijoNativo
    // followed by 8134#Divide by zero error encountered.; the exact byte length is passed rather
    // than -1.
    const QByteArray m = QByteArray(kPrefijoNativo) + QByteArray::number(qlonglong(nativo)) + '#' + descripcion.toUtf8();
    sqlite3_result_error(ctx, m.constData(), m.size());
}

// Any width other than 8, 16 or 32, including the default 64, is named bigint.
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
    // Without a second argument the width is 64 bits.
    const int bits = argc > 1 ? sqlite3_value_int(argv[1]) : 64;
    // Ranges by width: 8 gives 0..255, 16 gives -32768..32767, 32 gives -2147483648..2147483647,
    // and 64 or more the full long long range.
    const long long maximo = bits == 8 ? 255 : bits >= 64 ? LLONG_MAX : (1LL << (bits - 1)) - 1;
    const long long minimo = bits == 8 ? 0 : bits >= 64 ? LLONG_MIN : -(1LL << (bits - 1));
    const QString tipo = QLatin1String(NombreEntero(bits));
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: {
        const long long n = sqlite3_value_int64(v);
        // An integer outside the range fails with 8115, e.g. 300 with bits 8 names tinyint.
        if (n < minimo || n > maximo)
            return FallaNativa(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
        return sqlite3_result_int64(ctx, n);
    }
    case SQLITE_FLOAT: {
        // Truncation toward zero comes before the range check, so 2.9 becomes 2 and -2.9 becomes
        // -2; a NaN fails both comparisons and reports overflow.
        const double d = std::trunc(sqlite3_value_double(v));
        // The last test rejects values at or above 9.2233720368547758e18, which double(LLONG_MAX)
        // rounds up to, so the cast below never gets a value long long cannot hold.
        if (!(d >= double(minimo) && d <= double(maximo)) || d >= 9.2233720368547758e18)
            return FallaNativa(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(tipo));
        return sqlite3_result_int64(ctx, (sqlite3_int64)d);
    }
    default: {
        const QString t = TextoDe(v);
        // Only optionally signed decimal digits with surrounding whitespace count: '1.5' or 'abc'
        // fail with the text after kPrefijo245, while ' -12 ' goes on.
        static const QRegularExpression entero(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        if (!entero.match(t).hasMatch()) {
            const QByteArray m = QByteArray(kPrefijo245) + t.toUtf8();
            return sqlite3_result_error(ctx, m.constData(), m.size());
        }
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        // toLongLong also fails when the digits exceed long long, so '99999999999999999999'
        // reports 248 just as '300' does with bits 8.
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
    // Numbers give 1 unless they are zero, so 0.5 gives 1.
    case SQLITE_INTEGER: return sqlite3_result_int(ctx, sqlite3_value_int64(v) != 0);
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, sqlite3_value_double(v) != 0);
    default: {
        // The text is trimmed, then 'true' and 'false' match in any case; other text must read as
        // a finite number, so ' 2 ' gives 1 and '0.0' gives 0.
        const QString t = TextoDe(v).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 1);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 0);
        bool ok = false;
        const double d = t.toDouble(&ok);
        // NaN and infinite readings fail like unreadable text; the message quotes the untrimmed
        // original.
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
    // NULL, integers and reals pass through unchanged.
    case SQLITE_FLOAT: return sqlite3_result_value(ctx, v);
    default: {
        const QString t = TextoDe(v).trimmed();
        // Accepts trimmed forms such as '12', '12.', '.5' and '1e3'; a comma or a thousands
        // separator fails with 8114.
        static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (!numero.match(t).hasMatch())
            return FallaNativa(ctx, 8114, QStringLiteral("Error converting data type varchar to numeric."));
        bool ok = false;
        // A text that reads as a long long becomes an integer ('12' gives 12); anything else
        // becomes a double ('1e3' gives 1000.0).
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return sqlite3_result_int64(ctx, n);
        return sqlite3_result_double(ctx, t.toDouble());
    }
    }
}

// a / b and a % b with the server's failure on a zero divisor (SQLite gives NULL).
bool Operandos(sqlite3_context* ctx, sqlite3_value** argv, sqlite3_value* x[2]) {
    // Returns true only when both operands are numeric and the divisor is non-zero; on false the
    // result is already set. The first operand is checked before the second, so a NULL or bad
    // first operand decides the outcome even when the divisor is zero.
    for (int k = 0; k < 2; ++k) {
        x[k] = argv[k];
        if (sqlite3_value_type(x[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return false;
        }
        // a text that reads as a number divides as that number, as SQLite's own operator does
        sqlite3_value_numeric_type(x[k]);
        // sqlite3_value_numeric_type converts the value in place when its text reads as a number,
        // so '10' becomes integer 10; a type still TEXT or BLOB afterwards means it did not
        // convert, and the call fails with 245.
        if (sqlite3_value_type(x[k]) == SQLITE_TEXT || sqlite3_value_type(x[k]) == SQLITE_BLOB) {
            FallaNativa(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.")
                                      .arg(TextoDe(x[k])));
            return false;
        }
    }
    // The zero test follows the divisor's storage class, so both integer 0 and real 0.0 fail with
    // 8134.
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
    // Two integers divide as integers: 7 / 2 gives 3 and -7 / 2 gives -3. A real on either side
    // gives a real quotient, so 7.0 / 2 is 3.5.
    if (sqlite3_value_type(x[0]) == SQLITE_INTEGER && sqlite3_value_type(x[1]) == SQLITE_INTEGER) {
        const long long a = sqlite3_value_int64(x[0]), b = sqlite3_value_int64(x[1]);
        // LLONG_MIN / -1 has no long long result, so it reports 8115 instead of dividing.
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
        // A divisor of -1 gives remainder 0 without evaluating a % b, which keeps LLONG_MIN % -1
        // from running; otherwise the sign follows the dividend, so -7 % 2 gives -1.
        return sqlite3_result_int64(ctx, b == -1 ? 0 : a % b);
    }
    // fmod also keeps the dividend's sign: fmod(7.5, 2) is 1.5 and fmod(-7.5, 2) is -1.5.
    sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(x[0]), sqlite3_value_double(x[1])));
}

// A text stored into a column of width n: trailing blanks beyond n go; any
// other text is left for the width check (8152).
void FuncAncho(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Anything but TEXT, NULL included, passes through unchanged.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const int ancho = sqlite3_value_int(argv[1]);
    const QString t = TextoDe(argv[0]);
    // A width of zero or less sets no limit. With width 3, 'abc  ' becomes 'abc', while 'abcd' and
    // 'ab c' come back whole for the later width check.
    if (ancho <= 0 || t.size() <= ancho) return sqlite3_result_value(ctx, argv[0]);
    for (int k = ancho; k < t.size(); ++k)
        if (t.at(k) != QLatin1Char(' ')) return sqlite3_result_value(ctx, argv[0]);
    const QByteArray b = t.left(ancho).toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// UPPER and LOWER for every letter (SQLite's own change ASCII only).
template <bool Mayusculas>
void FuncCaso(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    // Any byte of 0x80 or above belongs to a multi-byte UTF-8 sequence and sends the whole text
    // down the QString path.
    for (int i = 0; i < n && ascii; ++i) ascii = p[i] < 0x80;
    if (ascii) {
        // The ASCII path hands its sqlite3_malloc buffer to SQLite with sqlite3_free as
        // destructor, so it is not copied again; a failed allocation reports out of memory.
        char* r = static_cast<char*>(sqlite3_malloc(n + 1));
        if (!r) return sqlite3_result_error_nomem(ctx);
        for (int i = 0; i < n; ++i) {
            const unsigned char c = p[i];
            // Only a-z or A-Z move by 32, so 'a' (97) becomes 'A' (65); digits and punctuation are
            // copied unchanged.
            r[i] = char(Mayusculas ? (c >= 'a' && c <= 'z' ? c - 32 : c) : (c >= 'A' && c <= 'Z' ? c + 32 : c));
        }
        return sqlite3_result_text(ctx, r, n, sqlite3_free);
    }
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
    // Qt's case mapping can change the byte count, so the length is taken from b, not n.
    const QByteArray b = (Mayusculas ? t.toUpper() : t.toLower()).toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// REPLACE finds the text to replace as the collation compares: without
// regard to case, with regard to accents.
void FuncReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL in any of the three arguments gives NULL.
    for (int k = 0; k < 3; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString t = TextoDe(argv[0]);
    const QString buscado = TextoDe(argv[1]);
    // An empty search text leaves the text unchanged. Otherwise matches are found with
    // Qt::CaseInsensitive, so replacing 'ab' in 'xAby' with '-' gives 'x-y'.
    if (!buscado.isEmpty()) t.replace(buscado, TextoDe(argv[2]), Qt::CaseInsensitive);
    const QByteArray b = t.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void FuncVarchar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    // The length defaults to 30, and a zero or negative length also means 30.
    int n = argc > 1 ? sqlite3_value_int(argv[1]) : 30;
    if (n <= 0) n = 30;
    QString t;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: t = QString::number(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: t = NumeroCorto(sqlite3_value_double(v), QLatin1Char('.')); break;
    default: t = TextoDe(v);
    }
    // Only the first n characters are kept, so tsql_varchar(123456, 3) gives '123'; reals are
    // written through NumeroCorto with '.' as the separator.
    const QByteArray b = t.left(n).toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

}  // namespace

void RegistraFuncionesTSQL(sqlite3* db) {
    // The collation and functions are registered on the connection passed in. upper, lower,
    // replace and like take the place of SQLite's built-ins on that connection, while the tsql_
    // names are added.
    sqlite3_create_collation_v2(db, "TSQLCI", SQLITE_UTF8, nullptr, Colacion, nullptr);
    // Every function but getdate is flagged deterministic; getdate's result changes from call to
    // call.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8, nullptr, FuncGetdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "len", 1, det, nullptr, FuncLen, nullptr, nullptr, nullptr);
    // like is registered for two arguments and for three, the second form serving LIKE ... ESCAPE.
    sqlite3_create_function_v2(db, "like", 2, det, nullptr, FuncLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, det, nullptr, FuncLike, nullptr, nullptr, nullptr);
    // With one argument tsql_int converts to the bigint range; with two, the second gives the
    // width in bits.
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


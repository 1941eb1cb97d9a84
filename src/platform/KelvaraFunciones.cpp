/*
 * Holds the reading and formatting rules the program shares, and the KelvaraFunciones object built
 * on them. Numbers are read from text with either decimal separator. Halves round to even, with a
 * fault when the result does not fit 16 or 32 bits. Dates are read in several layouts behind a
 * small per-thread memo. Amounts are written in Spanish words. The object's methods lean on the
 * free rules: TextoADoble and EsNumerico on LeeNumeroTexto, FechaSQL on LeeFecha, NumeroEnLetras
 * on TextoAMoneda and RedondeoPar, and MensajeError on the refusal rules of AvisosBase.h.
 */
#include "KelvaraFunciones.h"
#include "AvisosBase.h"
#include "Cifrado.h"
#include "PasosConRespuesta.h"
#include "Recientes.h"
#include "Regional.h"
#include "Respondedor.h"
#include "db/LiteralSQL.h"
#include <QRegularExpression>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>

// ---- Shared rules ------------------------------------------------------------

double NumeroInicial(const QString& texto) {
    // a plain decimal with no blanks is its own leading number (the figure
    // of this shortcut is at LeeNumero's, in Valor.cpp)
    if (double d = 0; LeeDecimalLlano(texto, QLatin1Char('.'), &d)) return d;
    // Blanks anywhere are dropped first, so "1 2.5" reads 12.5; then an optional sign, digits and
    // at most one point are taken up to the first other character.
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s.append(c);
    int i = 0;
    const int n = int(s.size());
    QString num;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) num.append(s[i++]);
    bool digitos = false, punto = false;
    while (i < n) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digitos = true;
            num.append(c);
        } else if (c == QLatin1Char('.') && !punto) {
            punto = true;
            num.append(c);
        } else {
            break;
        }
        ++i;
    }
    // With no digit before the stop the result is 0: "-.", "abc" and "" all read 0.
    if (!digitos) return 0;
    // A following e, E, d or D joins only when ASCII digits follow it, after an optional sign, and
    // is written as 'e': "1d3" reads 1000, while "1e" reads 1.
    if (i < n && QStringLiteral("eEdD").contains(s[i])) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) exp.append(s[j++]);
        const int inicio = j;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) exp.append(s[j++]);
        if (j > inicio) num.append(exp);
    }
    bool ok = false;
    const double d = num.toDouble(&ok);
    // A conversion that fails or overflows gives 0 rather than a fault.
    return ok && std::isfinite(d) ? d : 0;
}

// Rounds half to even whatever rounding mode the caller had set, and puts that mode back
// afterwards: 2.5 gives 2, 3.5 gives 4.
double RedondeoPar(double d) {
    const int previo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    std::fesetround(previo);
    return r;
}

qint16 EnteroPar16(double d) {
    const double r = RedondeoPar(d);
    // The negated test also rejects NaN, which fails both bounds. 32767.4 rounds to 32767 and
    // passes; 32767.5 rounds to the even 32768 and raises fault 6.
    if (!(r >= -32768.0 && r <= 32767.0)) throw Falla(6, QStringLiteral("Desbordamiento"));
    return qint16(r);
}

qint32 EnteroPar32(double d) {
    const double r = RedondeoPar(d);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Falla(6, QStringLiteral("Desbordamiento"));
    return qint32(r);
}

// Only the space character counts as a blank here: tabs and line feeds at the ends stay.
QStringView SinBlancosExtremos(QStringView t) {
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == QLatin1Char(' ')) ++a;
    while (b > a && t[b - 1] == QLatin1Char(' ')) --b;
    return t.sliced(a, b - a);
}

QString RecortaBlancos(const QString& texto) {
    // most texts have no blank at either end: they are handed back as they are
    const QStringView t = SinBlancosExtremos(texto);
    return t.size() == texto.size() ? texto : t.toString();
}

namespace {
// A year of one or two digits is placed in a century, below 30 in the 2000s and otherwise in the
// 1900s: "29" is 2029, "30" is 1930. Four digits stand as written.
int AnioDe(const QString& y) {
    int anio = y.toInt();
    if (y.size() <= 2) anio += anio < 30 ? 2000 : 1900;
    return anio;
}

// Missing seconds count as zero. An impossible time such as 24:00 or 12:60 returns false and
// leaves *t as it was.
bool ArmaHora(const QString& h, const QString& m, const QString& s, QTime* t) {
    const QTime x(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt());
    if (!x.isValid()) return false;
    *t = x;
    return true;
}
}

namespace {
bool LeeFechaDeTexto(const QString& texto, QDateTime* fecha);
}  // namespace

bool LeeFecha(const QString& texto, QDateTime* fecha) {
    // A post reads the same document date once for every line, and building
    // a local QDateTime asks the C library for the time zone, a system call
    // each time. The last ones are kept: bench-stock's ratio 1.94 with them,
    // 2.61 without (medians of 9 runs in turn with a scratch build without
    // the memo, see Recientes.h; paired difference 0.35 to 1.22); bench-db's
    // is the same with or without.
    if (texto.size() > 40) return LeeFechaDeTexto(texto, fecha);
    // Each thread keeps its own four recent texts. An unreadable text gives an empty optional, so
    // false comes back and *fecha is not written.
    thread_local Recientes<QString, std::optional<QDateTime>, 4> leidas;
    const std::optional<QDateTime> f = leidas.Lee(texto, [](const QString& t) {
        QDateTime x;
        return LeeFechaDeTexto(t, &x) ? std::optional(x) : std::nullopt;
    });
    if (f && fecha) *fecha = *f;
    return f.has_value();
}

namespace {
bool LeeFechaDeTexto(const QString& texto, QDateTime* fecha) {
    // The layouts are tried in this order: day/month/year with '/', '.' or '-' and an optional
    // time, then yyyymmdd, then ISO yyyy-mm-dd with 'T' or a space before the time, and last a
    // time alone.
    const QString t = texto.trimmed();
    static const QRegularExpression dmy(QStringLiteral(
        "^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    static const QRegularExpression compacta(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression hora(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    QDate d;
    QTime h(0, 0);
    QRegularExpressionMatch m;
    if ((m = dmy.match(t)).hasMatch()) {
        // The day comes first: "05/03/24 8:15" is 5 March 2024 at 08:15.
        d = QDate(AnioDe(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
    } else if ((m = compacta.match(t)).hasMatch() || (m = iso.match(t)).hasMatch()) {
        // The compact and ISO patterns capture year, month, day and time in the same groups, so
        // one branch builds both.
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if ((m = hora.match(t)).hasMatch()) {
        if (!ArmaHora(m.captured(1), m.captured(2), m.captured(3), &h)) return false;
        // A time with no date is set on 30 December 1899.
        if (fecha) *fecha = QDateTime(QDate(1899, 12, 30), h);
        return true;
    } else {
        return false;
    }
    // A date the calendar lacks, such as 31/02/2024 or month 13, fails the whole reading even
    // though the pattern matched.
    if (!d.isValid()) return false;
    // The time is optional. When it is present but impossible the reading fails; when it is
    // absent, midnight stays.
    if (!m.captured(4).isEmpty() && !ArmaHora(m.captured(4), m.captured(5), m.captured(6), &h)) return false;
    if (fecha) *fecha = QDateTime(d, h);
    return true;
}
}  // namespace

namespace {
// Whether s is a number the general reading takes: a sign, ASCII digits, a
// point, an exponent (the end may stand before a last line feed).
bool FormaDeNumero(const QString& s) {
    // Accepts "5.", ".5" and "1e3"; rejects a bare point, a lone exponent and any separator left
    // behind by the cleaning.
    static const QRegularExpression kNumero(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return kNumero.match(s).hasMatch();
}
}  // namespace

bool LeeNumeroTexto(const QString& texto, double* numero) {
    // The usual cell, a whole number of a few digits with or without its
    // sign, read at once: the general reading below gives it the same value
    // (no separators, and fifteen digits are exact in a double).
    // So is a number with one decimal separator, either of them and digits on
    // both sides ("1,5"): the general reading takes that separator as the
    // decimal one, and both conversions round the same decimal text exactly.
    // Against scratch builds without each, the whole number buys
    // bench-stock's post 33.4 M of its 492 M instructions (6.8 %) and
    // bench-carga-ot's load 24.5 M of 541 M (4.5 %); the separator
    // bench-stock's post 11.4 M (2.3 %). Measured with `valgrind
    // --tool=callgrind --toggle-collect='*StockCpte::ActualizaStock*'
    // build/bin/bench-stock 1000 1` (and `--toggle-collect='*CargaOrdenTrabajo*'
    // build/bin/bench-carga-ot 1000 1`).
    if (const QStringView v = QStringView(texto).trimmed(); !v.isEmpty() && v.size() <= 15) {
        // At most 15 characters after trimming, so n holds at most 15 digits: it cannot overflow
        // and its double is exact.
        const bool signo = v[0] == QLatin1Char('-') || v[0] == QLatin1Char('+');
        qsizetype i = signo ? 1 : 0;
        long long n = 0;
        for (; i < v.size() && v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9'); ++i) n = n * 10 + (v[i].unicode() - u'0');
        // Everything after the optional sign was a digit, and there was at least one: "-42" gives
        // -42, while "+" or "-" alone falls through.
        if (i == v.size() && v.size() > (signo ? 1 : 0)) {
            if (numero) *numero = v[0] == QLatin1Char('-') ? -double(n) : double(n);
            return true;
        }
        // One separator, with a digit before it and at least one character after it: "1,5" and
        // "-12.25" qualify, ",5" and "1," do not.
        if (i > (signo ? 1 : 0) && i + 1 < v.size() && (v[i] == QLatin1Char(',') || v[i] == QLatin1Char('.'))) {
            char b[16];
            qsizetype k = 0;
            // The copy puts '.' in place of the separator, as from_chars needs; 15 characters
            // always fit the 16 bytes.
            for (qsizetype j = 0; j < v.size(); ++j) b[k++] = j == i ? '.' : char(v[j].unicode());
            qsizetype j = i + 1;
            while (j < v.size() && v[j] >= QLatin1Char('0') && v[j] <= QLatin1Char('9')) ++j;
            double d = 0;
            // from_chars takes no leading '+', so it is skipped. A non-digit after the separator,
            // as in "1.2.3", sends the text on to the general reading.
            const char* desde = b + (v[0] == QLatin1Char('+') ? 1 : 0);
            if (j == v.size() && std::from_chars(desde, b + k, d).ptr == b + k) {
                if (numero) *numero = d;
                return true;
            }
        }
    }
    QString t = texto.trimmed();
    // A leading dollar sign and the blanks after it are dropped.
    if (t.startsWith(QLatin1Char('$'))) t = t.mid(1).trimmed();
    if (t.isEmpty()) return false;
    const QChar regional = Regional::SeparadorDecimal();
    const int puntos = int(t.count(QLatin1Char('.')));
    const int comas = int(t.count(QLatin1Char(',')));
    // The decimal separator is judged from the text. With both kinds, the later one is decimal:
    // "1.234,56" and "1,234.56" both give 1234.56. A single point or comma is decimal. Several of
    // one kind are thousands: "1.234.567" gives 1234567. With neither, the regional setting
    // decides.
    QChar decimal = regional;
    if (puntos && comas) {
        decimal = t.lastIndexOf(QLatin1Char('.')) > t.lastIndexOf(QLatin1Char(',')) ? QChar('.') : QChar(',');
    } else if (puntos == 1 && !comas) {
        decimal = QLatin1Char('.');
    } else if (comas == 1 && !puntos) {
        decimal = QLatin1Char(',');
    } else if (puntos > 1 || comas > 1) {
        // one kind, many times: thousands separators only
        decimal = puntos > 1 ? QChar(',') : QChar('.');
    }
    // Every occurrence of the other separator is removed wherever it stands, so "1,2,3.4" reads
    // 123.4.
    const QChar miles = decimal == QLatin1Char('.') ? QChar(',') : QChar('.');
    QString limpio;
    limpio.reserve(t.size());
    for (QChar c : t) {
        if (c == miles) continue;
        limpio.append(c == decimal ? QChar('.') : c);
    }
    // Leftovers such as a second decimal separator, letters or an inner blank fail here rather
    // than being read in part: "1.2.3,4,5" becomes "123.4.5" and is refused.
    if (!FormaDeNumero(limpio)) return false;
    bool ok = false;
    const double d = limpio.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    if (numero) *numero = d;
    return true;
}

// ---- The object ------------------------------------------------------------

Valor KelvaraFunciones::ValorNoNulo(const Valor& v) const { return v.EsNulo() ? Valor() : v; }

double KelvaraFunciones::TextoADoble(const Valor& v) const {
    // Numbers and booleans convert directly. Anything else goes through its text, and an
    // unreadable text gives 0.
    if (v.EsNumero() || v.tipo() == Valor::Tipo::Booleano) return v.ComoDoble();
    double d = 0;
    return LeeNumeroTexto(v.Texto(), &d) ? d : 0;
}

double KelvaraFunciones::TextoAMoneda(const Valor& v) const {
    return Valor::Moneda(TextoADoble(v)).ComoDoble();
}

bool KelvaraFunciones::EsNumerico(const Valor& v) const {
    switch (v.tipo()) {
    case Valor::Tipo::Entero:
    case Valor::Tipo::Doble:
    case Valor::Tipo::Moneda:
    case Valor::Tipo::Booleano: return true;
    // A text counts when LeeNumeroTexto reads it, so "1.234,56" and "$ 10" are numeric; every type
    // not listed is not.
    case Valor::Tipo::Texto: return LeeNumeroTexto(v.Texto());
    default: return false;
    }
}

QString KelvaraFunciones::AnchoFijo(const QString& texto, int ancho) const {
    // A text already as long as ancho, or longer, comes back whole and is never cut; AlineaDerecha
    // keeps the same rule, padding on the left.
    return texto.size() >= ancho ? texto : texto.leftJustified(ancho, QLatin1Char(' '));
}

QString KelvaraFunciones::AlineaDerecha(const QString& texto, int ancho) const {
    return texto.size() >= ancho ? texto : texto.rightJustified(ancho, QLatin1Char(' '));
}

QString KelvaraFunciones::CortaTexto(const QString& texto, int largo) const {
    // A zero or negative length gives an empty text.
    return largo <= 0 ? QString() : texto.left(largo);
}

QString KelvaraFunciones::QuitaCaracteres(const QString& texto, QChar c1, std::optional<QChar> c2,
                                          std::optional<QChar> c3) const {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == c1 || (c2 && c == *c2) || (c3 && c == *c3)) continue;
        r.append(c);
    }
    return r;
}

QString KelvaraFunciones::Reemplaza(const QString& texto, const QString& busca, const QString& nuevo) const {
    // An empty search text leaves the text unchanged.
    if (busca.isEmpty()) return texto;
    QString r = texto;
    return r.replace(busca, nuevo);
}

int KelvaraFunciones::CuentaPalabras(const QString& texto) const {
    // Only spaces separate words, and a run of them counts once: "  a  b " gives 2. A tab does not
    // split.
    return int(texto.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

QString KelvaraFunciones::TextoLimpio(const Valor& v) const { return RecortaBlancos(ValorNoNulo(v).Texto()); }

bool KelvaraFunciones::EstaEnLista(const Valor& v, const QStringList& lista) const {
    const QString texto = ValorNoNulo(v).Texto();
    const QStringView t = SinBlancosExtremos(texto);
    // Both sides lose their end spaces and are compared ignoring case, so " abc " matches "ABC";
    // an empty list never matches.
    for (const QString& e : lista)
        if (SinBlancosExtremos(e).compare(t, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString KelvaraFunciones::FechaSQL(const QString& textoFecha) const {
    QString t = textoFecha.trimmed();
    // One pair of enclosing single quotes is taken off, so an already quoted '05/03/2024' is read
    // as the date inside. An unreadable text becomes the unquoted word NULL.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) t = t.mid(1, t.size() - 2);
    QDateTime f;
    if (!LeeFecha(t, &f)) return QStringLiteral("NULL");
    return LiteralSQL::Fecha(f);
}

namespace {
// Every number below 30 has a word of its own, so the tens start at TREINTA and the first three
// entries of kDecenas are never read.
const char* const kUnidades[] = {"CERO", "UNO", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO",
                                 "NUEVE", "DIEZ", "ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE", "DIECISÉIS",
                                 "DIECISIETE", "DIECIOCHO", "DIECINUEVE", "VEINTE", "VEINTIUNO", "VEINTIDÓS",
                                 "VEINTITRÉS", "VEINTICUATRO", "VEINTICINCO", "VEINTISÉIS", "VEINTISIETE",
                                 "VEINTIOCHO", "VEINTINUEVE"};
const char* const kDecenas[] = {"", "", "", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA", "SETENTA",
                                "OCHENTA", "NOVENTA"};
const char* const kCentenas[] = {"", "CIENTO", "DOSCIENTOS", "TRESCIENTOS", "CUATROCIENTOS", "QUINIENTOS",
                                 "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// 1..999; `apocope` writes UN / VEINTIUN before MIL and MILLON(ES).
QString Centenas(int n, bool apocope) {
    QStringList p;
    const int c = n / 100, r = n % 100;
    // Exactly 100 is CIEN, while 101 to 199 use CIENTO: 101 gives CIENTO UNO.
    if (c) p << (n == 100 ? QStringLiteral("CIEN") : QString::fromUtf8(kCentenas[c]));
    if (r) {
        QString t;
        if (r < 30) {
            t = QString::fromUtf8(kUnidades[r]);
            // With apocope, 1 becomes UN, 21 becomes VEINTIÚN, and a units digit 1 after thirty
            // becomes UN: 251 gives DOSCIENTOS CINCUENTA Y UN.
            if (apocope && r == 1) t = QStringLiteral("UN");
            if (apocope && r == 21) t = QStringLiteral("VEINTIÚN");
        } else {
            t = QString::fromUtf8(kDecenas[r / 10]);
            if (r % 10) t += QStringLiteral(" Y ") + (apocope && r % 10 == 1 ? QStringLiteral("UN")
                                                                                 : QString::fromUtf8(kUnidades[r % 10]));
        }
        p << t;
    }
    return p.join(QLatin1Char(' '));
}

QString Entero(qint64 n, bool apocope) {
    if (n == 0) return QStringLiteral("CERO");
    QStringList p;
    // Groups follow the long scale: billones are 10^12 and millones take six digits. So 1500000000
    // gives Entero(1500), MIL QUINIENTOS MILLONES. NumeroEnLetras passes only counts that are not
    // negative.
    const qint64 billones = n / 1000000000000LL;
    const qint64 millones = (n / 1000000) % 1000000;
    const int miles = int((n / 1000) % 1000), resto = int(n % 1000);
    if (billones) p << (billones == 1 ? QStringLiteral("UN BILLÓN") : Entero(billones, true) + QStringLiteral(" BILLONES"));
    if (millones) p << (millones == 1 ? QStringLiteral("UN MILLÓN") : Entero(millones, true) + QStringLiteral(" MILLONES"));
    // One thousand is MIL alone; other thousands take the apocope form, so 21000 gives VEINTIÚN
    // MIL. The last three digits keep the caller's apocope, which the recursive calls set, so
    // 21000000 ends VEINTIÚN MILLONES.
    if (miles) p << (miles == 1 ? QStringLiteral("MIL") : Centenas(miles, true) + QStringLiteral(" MIL"));
    if (resto) p << Centenas(resto, apocope);
    return p.join(QLatin1Char(' '));
}
}

QString KelvaraFunciones::NumeroEnLetras(const Valor& importe) const {
    const double monto = TextoAMoneda(importe);
    // The cents come from the absolute amount times 100, rounded half to even, so the sign is
    // dealt with once.
    const qint64 centavosTotal = qint64(RedondeoPar(std::fabs(monto) * 100.0));
    const qint64 entero = centavosTotal / 100;
    const int centavos = int(centavosTotal % 100);
    QString r = Entero(entero, false);
    // MENOS is written only when some cent survives the rounding: -0.001 gives CERO CON 00/100.
    // The units keep their full form: 21 gives VEINTIUNO CON 00/100, and 1.5 gives UNO CON 50/100.
    if (monto < 0 && centavosTotal) r = QStringLiteral("MENOS ") + r;
    return r + QStringLiteral(" CON ") + QStringLiteral("%1/100").arg(centavos, 2, 10, QLatin1Char('0'));
}

QString KelvaraFunciones::TipoBaseComprobante(const QString& tipo) const {
    // Trimmed and upper-cased; a type starting OC or RM then folds to those two letters, so
    // "oc-imp" gives OC. Other types come back trimmed and upper-cased.
    const QString t = RecortaBlancos(tipo).toUpper();
    if (t.startsWith(QLatin1String("OC"))) return QStringLiteral("OC");
    if (t.startsWith(QLatin1String("RM"))) return QStringLiteral("RM");
    return t;
}

QString KelvaraFunciones::CarpetaConBarra(const QString& carpeta) const {
    if (carpeta.isEmpty()) return {};
    QString c = carpeta;
    while (c.size() > 1 && (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\')))) c.chop(1);
    if (c == QLatin1String("/") || c == QLatin1String("\\")) return QStringLiteral("/");
    return c + QLatin1Char('/');
}

QString KelvaraFunciones::Encripta(const QString& texto) const { return Cifrado::Encripta(texto); }
QString KelvaraFunciones::Desencripta(const QString& texto) const { return Cifrado::Desencripta(texto); }

int KelvaraFunciones::MensajeError(const std::exception& error, const QString& rutina) const {
    // The same dialog as the data object's MuestraError.
    const Falla f = ComoFalla(error);
    // Retrying or going on cannot help a file that may not be written: the
    // user is told why, with Aceptar alone, and the routine leaves.
    if (RechazoSinRemedio(f)) return AvisaRechazoSinRemedio(f);
    // Otherwise the number, the routine and the description go in one critical box with Abortar,
    // Reintentar and Ignorar, and its answer is returned for the caller to act on.
    const QString texto = QStringLiteral("Error %1 en %2\n%3").arg(f.Numero).arg(rutina, f.Descripcion);
    return MsgBox(texto, Estilo::AbortarReintentarIgnorar | Estilo::Critico, QStringLiteral("Error"));
}

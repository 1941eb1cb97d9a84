/*
 * Stateless helpers for yes/no words, date patterns built from the letters d m n y h s, money
 * amounts, hour and minute texts, grid rows and case-insensitive lookups. FmtMoneda works out its
 * decimal count in a fixed chain of steps, then hands the amount to FormateaImporte, which rounds
 * in whole ten-thousandths; a fault in any step is reported as "FmtMoneda". BuscaIndiceClave reads
 * the shared gTotalesControl list, and MinutosAHora reads the SeparadorHora setting on every call.
 */
#include "Rutinas.h"
#include "Configuracion.h"
#include "Globales.h"
#include "ReportaError.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Regional.h"
#include "platform/ui/Grilla.h"
#include <cmath>

// The whole uppercased text is matched, so " si" with a space matches neither list and yields the
// default.
bool TextoABooleano(const QString& texto, bool defecto) {
    static const QStringList falsas = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                       QStringLiteral("NO"), QStringLiteral("N")};
    static const QStringList verdaderas = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("1"),
                                           QStringLiteral("SI"), QStringLiteral("S")};
    const QString t = texto.toUpper();
    if (defecto) return !falsas.contains(t);
    return verdaderas.contains(t);
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

QString FormateaFechaVB(const QDateTime& fecha, const QString& patron) {
    QString r;
    bool trasHora = false;
    int i = 0;
    const int n = int(patron.size());
    // Each pass takes a run of one letter in either case and formats it by the run's length. With
    // "dd/mm/yy hh:mm" the first "mm" is the month, since no hour has come yet; the second is the
    // minute, because "hh" set trasHora and the ":" between does not clear it.
    while (i < n) {
        const QChar c = patron.at(i).toLower();
        int j = i;
        while (j < n && patron.at(j).toLower() == c) ++j;
        const int largo = j - i;
        const auto dos = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        if (c == QLatin1Char('d')) {
            r += largo >= 2 ? dos(fecha.date().day()) : QString::number(fecha.date().day());
        } else if (c == QLatin1Char('m')) {
            const int v = trasHora ? fecha.time().minute() : fecha.date().month();
            r += largo >= 2 ? dos(v) : QString::number(v);
            trasHora = false;
        } else if (c == QLatin1Char('n')) {
            r += largo >= 2 ? dos(fecha.time().minute()) : QString::number(fecha.time().minute());
        } else if (c == QLatin1Char('y')) {
            // Four or more y's give the full year; any shorter run, even a single "y", gives the
            // last two digits.
            r += largo >= 4 ? QStringLiteral("%1").arg(fecha.date().year(), 4, 10, QLatin1Char('0'))
                            : dos(fecha.date().year() % 100);
        } else if (c == QLatin1Char('h')) {
            r += largo >= 2 ? dos(fecha.time().hour()) : QString::number(fecha.time().hour());
            trasHora = true;
        } else if (c == QLatin1Char('s')) {
            r += largo >= 2 ? dos(fecha.time().second()) : QString::number(fecha.time().second());
        } else {
            r += patron.mid(i, largo);
        }
        i = j;
    }
    return r;
}

namespace {
// Amount in ten-thousandths, rounded to `dec` decimals (halves to even) and
// written with the locale's separators.
QString FormateaImporte(double importe, int dec, bool conMiles) {
    // The amount becomes whole ten-thousandths first, so the later rounding works on integers. For
    // 2.355 with 2 decimals: 23550, div 100, q 235, remainder 50, a half on an odd quotient, so q
    // becomes 236 and the text is 2.36; 2.345 stays 2.34.
    const qint64 u = qint64(std::llround(importe * 10000.0));
    const bool negativo = u < 0;
    quint64 a = quint64(negativo ? -u : u);
    quint64 entero, frac;
    int digitos = dec;
    if (dec < 4) {
        quint64 div = 1;
        for (int k = 0; k < 4 - dec; ++k) div *= 10;
        quint64 q = a / div;
        const quint64 rem = a % div;
        if (rem * 2 > div || (rem * 2 == div && (q % 2) == 1)) ++q;
        quint64 escala = 1;
        for (int k = 0; k < dec; ++k) escala *= 10;
        entero = q / escala;
        frac = q % escala;
    } else {
        entero = a / 10000;
        frac = a % 10000;
        digitos = 4;
    }
    QString ent = QString::number(entero);
    if (conMiles) {
        const QChar miles = gSistema().SeparadorMiles();
        // Separators go in from the right every three digits, so 1234567 becomes 1.234.567 with a
        // "." separator.
        for (int p = int(ent.size()) - 3; p > 0; p -= 3) ent.insert(p, miles);
    }
    QString fr = digitos > 0 ? QStringLiteral("%1").arg(frac, digitos, 10, QLatin1Char('0')) : QString();
    if (dec > 4) fr += QString(dec - 4, QLatin1Char('0'));
    // A value that rounds to zero loses its minus sign, so -0.001 with 2 decimals gives 0.00. The
    // decimal separator is always appended, even with 0 decimals.
    const bool cero = entero == 0 && frac == 0;
    return (negativo && !cero ? QStringLiteral("-") : QString()) + ent + Regional::SeparadorDecimal() + fr;
}
}

QString FmtMoneda(const QString& numero, int decimales, int miles) {
    if (decimales == -3) return numero;
    int n = decimales;
    QString resultado;
    // The steps run in order, so the codes chain: -1 takes the configured count; if that count is
    // 0, the next step replaces it with the money decimals, and a configured -2 then becomes 0.
    // When CorrePasos reports that not every step completed, the empty text is returned.
    const bool completo = CorrePasos({
        [&] {
            if (n == -1) n = EnteroPar16(NumeroInicial(gCantidadDecimales));
        },
        [&] {
            if (n == 0) n = gSistema().DecimalesMoneda();
        },
        [&] {
            if (n == -2) n = 0;
        },
        [&] {
            // no run of zeros can be made for a negative count
            if (n < 0) throw Falla(5, QStringLiteral("Llamada a procedimiento o argumento no válido"));
            resultado = FormateaImporte(gFunciones().TextoAMoneda(numero), n, miles != 0);
        },
        [&] {
            // With no decimals FormateaImporte leaves a trailing separator, whichever one the
            // locale uses, so either "." or "," is cut.
            if (n == 0 && (resultado.endsWith(QLatin1Char('.')) || resultado.endsWith(QLatin1Char(','))))
                resultado.chop(1);
        },
    }, [](const Falla& f) { return ReportaError(f, {}, QStringLiteral("FmtMoneda")); });
    return completo ? resultado : QString();
}

double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, int formaHora) {
    const auto comoHorasMinutos = [](const QString& t) {
        const int p = int(t.indexOf(QLatin1Char(':')));
        // Without a colon the whole text is its leading number times 60; with one, the part before
        // is hours and the part after is minutes, so "1:30" gives 90.
        if (p < 0) return NumeroInicial(t) * 60.0;
        return NumeroInicial(t.left(p)) * 60.0 + NumeroInicial(t.mid(p + 1));
    };
    if (formaHora) return comoHorasMinutos(hora);
    QDateTime f;
    if (LeeFecha(hora, &f)) return f.time().hour() * 60.0 + f.time().minute();
    if (RecortaBlancos(hora).isEmpty()) {
        const double h = NumeroInicial(horas), m = NumeroInicial(minutos);
        // A negative hour with positive minutes still passes this test, so -1 and 30 give -30.
        if (!(h > 0) && !(m > 0)) return 0;
        return h * 60.0 + m;
    }
    return comoHorasMinutos(hora);
}

QString MinutosAHora(double minutos, qint32& horas, qint32& resto, int fuerzaDosPuntos) {
    QString sep = Cfg(QStringLiteral("SeparadorHora"));
    if (fuerzaDosPuntos || RecortaBlancos(sep).isEmpty()) sep = QStringLiteral(":");
    if (sep != QLatin1String(".")) {
        // integer division and remainder of whole minutes
        const qint64 m = qint64(RedondeoPar(minutos));
        horas = qint32(m / 60);
        resto = qint32(m % 60);
        const auto dos = [](qint32 v) {
            return v < 0 ? QStringLiteral("-%1").arg(-qint64(v), 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        };
        return dos(horas) + sep + dos(resto);
    }
    // This branch leaves horas and resto unwritten. Two decimals, with the leading zero dropped:
    // 30 minutes give "0.50" and then ".50".
    QString t = QString::number(minutos / 60.0, 'f', 2);
    if (t.startsWith(QLatin1String("0."))) t = t.mid(1);
    else if (t.startsWith(QLatin1String("-0."))) t = QStringLiteral("-") + t.mid(2);
    return t;
}

void LimpiaFilaGrilla(Grilla& grilla, long fila, long primeraColumna) {
    for (long c = primeraColumna; c <= grilla.Cols() - 1; ++c) grilla.SetTextMatrix(int(fila), int(c), QString());
}

long BuscaIndiceClave(const QString& clave) {
    const QString buscada = RecortaBlancos(clave);
    for (int i = 0; i < gTotalesControl.size(); ++i) {
        // The first entry in list order that matches wins.
        const QString e = RecortaBlancos(
            gFunciones().QuitaCaracteres(gTotalesControl.at(i).Campo, QChar(0xFF), QChar(0)));
        if (e.compare(buscada, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString LimpiaSeparadores(const Valor& valor) {
    return RecortaBlancos(
        gFunciones().QuitaCaracteres(valor.Texto(), QChar(0), QChar(0xFF), QChar(QLatin1Char('\n'))));
}

qint16 BuscaEnArreglo(const QStringList& lista, const QString& texto, qint16 inicio) {
    // A start past the end skips the loop and gives -1; only a negative start raises fault 9.
    if (inicio < 0) throw Falla(9, QStringLiteral("El subíndice está fuera del intervalo"));
    for (int i = inicio; i < lista.size(); ++i)
        if (lista.at(i).compare(texto, Qt::CaseInsensitive) == 0) return qint16(i);
    return -1;
}

/*
 * Reads and builds the bar-separated lists that carry a line's lots, serials, positions and
 * quantities. Every reader first normalises the list (trimmed, one leading bar dropped) and splits
 * it into raw items, the closing bar being optional. Lot and serial are joined into one key by
 * kSeparadorLoteSerie. A stored automatic lot is told from a typed one by its left padding to 25.
 * The Descompone functions return arrays that end with one extra empty element, which the counts
 * subtract.
 */
#include "ListasPipe.h"
#include "Moneda.h"
#include "platform/KelvaraFunciones.h"

namespace {

const QChar kBarra = QLatin1Char('|');

bool EsBlanco(const QString& t) { return RecortaBlancos(t).isEmpty(); }

// The list trimmed of its blanks and without one leading bar: what every
// reader walks.
QString Normaliza(const QString& lista) {
    // Only one leading bar goes: " |A|B| " gives "A|B|", while "||A|" keeps an empty first item.
    QString resto = RecortaBlancos(lista);
    if (resto.startsWith(kBarra)) resto.remove(0, 1);
    return resto;
}

// The raw items of a normalised list that holds at least one bar. A last
// item without its closing bar is still an item: a list cut short keeps its
// data, and every reader sees the same items.
QStringList ItemsCrudos(const QString& resto) {
    QStringList items = resto.split(kBarra);
    // Only one trailing empty item is dropped: "A|B|" and "A|B" both give A, B, while "A||" gives
    // A and an empty item.
    if (resto.endsWith(kBarra)) items.removeLast();
    return items;
}

}  // namespace

QString ClaveLoteSerie(const QString& lote, const QString& serie) {
    return RecortaBlancos(lote) + kSeparadorLoteSerie + RecortaBlancos(serie);
}

namespace {
QString SinBlancosDerecha(QString s) {
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}
}  // namespace

bool EsLoteAutomaticoGuardado(const QString& lote) {
    const QString t = SinBlancosDerecha(lote);
    // A lot that still spans 25 characters after its right spaces are dropped and begins with a
    // space was padded on the left: the automatic form.
    return t.size() == 25 && t.startsWith(QLatin1Char(' '));
}

QString ClaveLoteSerieGuardada(const QString& lote, const QString& serie) {
    if (!EsLoteAutomaticoGuardado(lote)) return ClaveLoteSerie(lote, serie);
    // The automatic lot keeps its left padding in the key, so it never matches a typed lot of the
    // same text.
    return SinBlancosDerecha(lote) + kSeparadorLoteSerie + RecortaBlancos(serie);
}

QString LoteEnLista(const QString& lote) {
    return EsLoteAutomaticoGuardado(lote) ? SinBlancosDerecha(lote) : RecortaBlancos(lote);
}

QStringList LotesALaVista(const QStringList& guardados) {
    QStringList tipeados;
    for (const QString& g : guardados)
        if (!EsLoteAutomaticoGuardado(g)) tipeados << RecortaBlancos(g);
    QStringList vista;
    for (const QString& g : guardados) {
        const QString t = RecortaBlancos(g);
        // A lot that exists both as automatic and as typed, letter case aside, gets a label on its
        // automatic entry so the two read apart; every other lot shows trimmed.
        const bool ambas = EsLoteAutomaticoGuardado(g) && tipeados.contains(t, Qt::CaseInsensitive);
        vista << (ambas ? t + QStringLiteral(" (automático)") : t);
    }
    return vista;
}

QStringList PicksDeLista(const QString& lista) {
    QStringList picks;
    for (qint32 i = 1, n = Cantidad_Series_Lotes(lista); i <= n; ++i) {
        const QString item = ExtraeSerieLote(lista, i);
        QString lote, serie;
        SeparaClaveLoteSerie(item, lote, serie);
        // Automatic lots keep their padding in the pick's key; any other item is only trimmed
        // whole.
        picks << (EsLoteAutomaticoGuardado(lote) ? ClaveLoteSerieGuardada(lote, serie) : RecortaBlancos(item));
    }
    return picks;
}

void SeparaClaveLoteSerie(const QString& clave, QString& lote, QString& serie) {
    // The split is at the first separator; with none, the whole key is the lot and the serial is
    // empty.
    const int p = int(clave.indexOf(kSeparadorLoteSerie));
    lote = p < 0 ? clave : clave.left(p);
    serie = p < 0 ? QString() : clave.mid(p + 1);
}

ListaPipe ArmaListaPipe(const QStringList& celdas, bool guionSiBlanco) {
    QString lista(kBarra);
    for (const QString& c : celdas) {
        QString celda = RecortaBlancos(c);
        if (guionSiBlanco && celda.isEmpty()) celda = QStringLiteral("-");
        lista += celda + kBarra;
    }
    // With guionSiBlanco, a blank cell becomes "-", so the bars-only check can only succeed when
    // there are no cells, which then yields an empty list instead of a lone bar.
    if (guionSiBlanco && EsBlanco(QString(lista).remove(kBarra))) return {};
    return lista;
}

void DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo) {
    // An empty list gives {""} (count 0), a text without bars gives {item, ""} (count 1), and
    // "|A|B|" gives {A, B, ""}.
    arreglo = QStringList{QString()};
    const QString resto = Normaliza(Serie_Lote);
    if (!resto.contains(kBarra)) {
        if (!resto.isEmpty()) arreglo = QStringList{RecortaBlancos(resto), QString()};
        return;
    }
    arreglo.clear();
    for (const QString& item : ItemsCrudos(resto)) arreglo << RecortaBlancos(item);
    arreglo << QString();
}

void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                    QStringList& ArrPosiciones, QStringList& ArrCantidades, QStringList& ArrLote) {
    ArrPosiciones = QStringList{QString()};
    ArrCantidades = QStringList{QString()};
    ArrLote = QStringList{QString()};
    const QString resto = Normaliza(Posicion_Lote);
    if (resto.contains(kBarra)) {
        ArrPosiciones.clear();
        for (const QString& item : ItemsCrudos(resto)) ArrPosiciones << RecortaBlancos(item);
        ArrPosiciones << QString();
        ArrCantidades.clear();
        for (int k = 0; k < ArrPosiciones.size() - 1; ++k) {
            const QString item = ArrPosiciones.at(k);
            // Each item is split at its first '*': "|P1*3|P2|" gives positions P1, P2, "" and
            // quantities 3, "", "", kept parallel.
            const int p = int(item.indexOf(QLatin1Char('*')));
            // an item without "*" is a position without a quantity
            ArrCantidades << (p < 0 ? QString() : item.mid(p + 1));
            if (p >= 0) ArrPosiciones[k] = item.left(p);
        }
        ArrCantidades << QString();
    }
    DescomponeSerieLote(PIPELotes, ArrLote);
}

qint32 Cantidad_Series_Lotes(const QString& Pipes) {
    if (Pipes.isEmpty()) return 0;
    QStringList arreglo;
    DescomponeSerieLote(Pipes, arreglo);
    // The extra trailing element is not an item, hence size - 1.
    return qint32(arreglo.size() - 1);
}

qint32 Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar) {
    QStringList series, lotes;
    DescomponeSerieLote(PipeSeries, series);
    DescomponeSerieLote(PIPELotes, lotes);
    // Only one list takes part: the other is replaced by empty elements.
    if (!PipeSeries.isEmpty())
        lotes = QStringList(series.size(), QString());
    else if (!PIPELotes.isEmpty())
        series = QStringList(lotes.size(), QString());
    if (SinConsolidar) return qint32(series.size() - 1);

    QStringList claves;
    for (int i = 0; i < series.size(); ++i) {
        const QString clave = RecortaBlancos(series.at(i)) + kBarra + RecortaBlancos(lotes.at(i));
        // Blank pairs are skipped, and pairs equal apart from letter case count once: series
        // "|A|a|" count 1.
        if (EsBlanco(QString(clave).remove(kBarra))) continue;
        if (claves.contains(clave, Qt::CaseInsensitive)) continue;
        claves << clave;
    }
    return qint32(claves.size());
}

QStringList ItemsDeLista(const QString& lista) {
    const QString resto = Normaliza(lista);
    if (resto.isEmpty()) return {};
    // A text without bars is one item.
    return resto.contains(kBarra) ? ItemsCrudos(resto) : QStringList{resto};
}

QString ExtraeSerieLote(const QString& Serie_Lote, qint32 QuePosicion) {
    const QStringList items = ItemsDeLista(Serie_Lote);
    // Positions count from 1; out of range yields empty.
    if (QuePosicion < 1 || QuePosicion > items.size()) return {};
    return items.at(QuePosicion - 1);
}

qint32 Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote) {
    const QString resto = Normaliza(PipeSeriesLotes);
    // A text without bars holds no searchable item and returns 0, even when it is one item; a list
    // whose items do not match returns one past its last position.
    if (!resto.contains(kBarra)) return 0;
    const QString buscado = RecortaBlancos(QueSerieLote);
    const QStringList items = ItemsCrudos(resto);
    for (int i = 0; i < items.size(); ++i)
        if (RecortaBlancos(items.at(i)).compare(buscado, Qt::CaseInsensitive) == 0) return qint32(i + 1);
    return qint32(items.size() + 1);
}

QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote) {
    // The separator is removed from the caller's strings themselves, since both are passed by
    // reference.
    Lote.remove(kSeparadorLoteSerie);
    Serie.remove(kSeparadorLoteSerie);
    QStringList cantidades, lotes;
    DescomponeSerieLote(Serie, cantidades);
    DescomponeSerieLote(Lote, lotes);
    for (int i = 0; i < cantidades.size(); ++i) {
        // The lot returned is the one beside the first quantity above zero; a quantity with no lot
        // beside it yields empty.
        if (Moneda::DesdeTexto(RecortaBlancos(cantidades.at(i))) > Moneda())
            return i < lotes.size() ? lotes.at(i) : QString();
    }
    return {};
}

QString StrSerieLote(const QString& Serie_Lote) {
    const QString resto = Normaliza(Serie_Lote);
    if (!resto.contains(kBarra)) return {};
    QString resultado;
    QStringList tomados;
    for (const QString& crudo : ItemsCrudos(resto)) {
        const QString item = RecortaBlancos(crudo);
        if (item.isEmpty() || tomados.contains(item, Qt::CaseInsensitive)) continue;
        tomados << item;
        // Each distinct item is prefixed by a space, so "|A|a|B|" gives " A B".
        resultado += QLatin1Char(' ') + item;
    }
    return resultado;
}

QString InsertaCHR255(const QString& iPipe) {
    // A list that does not begin with a bar keeps its first character.
    QString cuerpo = iPipe.startsWith(kBarra) ? iPipe.mid(1) : iPipe;
    // A separator goes before every bar of the body: "|A|B|" becomes "|A", separator, "|B",
    // separator, "|".
    cuerpo.replace(kBarra, QString(kSeparadorLoteSerie) + kBarra);
    return kBarra + cuerpo;
}

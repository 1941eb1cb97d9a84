#include "LineaStock.h"
#include "CeldasPosteo.h"
#include "ColumnasCpte.h"
#include "ListasPipe.h"
#include "PartesDePick.h"
#include "SignosStock.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Rutinas.h"
#include <QRegularExpression>
#include <algorithm>

// The item rules of a line (how its lists are cut into lots, series and
// sizes) and what one serial holds: the rules the line reader
// (LineaStock.cpp) takes each line's items by.

using namespace CeldasPosteo;
using namespace ColCpte;
using namespace PartesDePick;

namespace {

// The distinct items of a list that are not blank, letter case aside.
qint32 Distintos(const QStringList& items) {
    QStringList vistos;
    for (const QString& item : items) {
        const QString t = T(item);
        if (!t.isEmpty() && !vistos.contains(t, Qt::CaseInsensitive)) vistos << t;
    }
    return qint32(vistos.size());
}

// The picks of an outgoing line: its distinct items that are not blank, an
// automatic lot in its stored form apart from a typed lot of the same digits.
qint32 CuentaPicks(const QStringList& items) {
    QStringList claves;
    for (const QString& item : items) {
        if (Blanco(item)) continue;
        QString lote, serie;
        SeparaClaveLoteSerie(item, lote, serie);
        const QString clave = EsLoteAutomaticoGuardado(lote) ? ClaveLoteSerieGuardada(lote, serie) : T(item);
        if (!clave.isEmpty() && !claves.contains(clave, Qt::CaseInsensitive)) claves << clave;
    }
    return qint32(claves.size());
}

}  // namespace

// ---- What a serial holds -----------------------------------------------------------------

bool UnidadQueMide(const QString& unidad, const QString& unidadesQueMiden) {
    const QString lista = Blanco(unidadesQueMiden) ? QString::fromLatin1(kUnidadesQueMiden) : unidadesQueMiden;
    static const QRegularExpression separador(QStringLiteral("[,;\\s]+"));
    const QStringList unidades = lista.split(separador, Qt::SkipEmptyParts);
    return std::any_of(unidades.cbegin(), unidades.cend(),
                       [&](const QString& u) { return ColacionTSQL::Compara(u, T(unidad)) == 0; });
}

// ---- Item rules -----------------------------------------------------------------------

QString LoteFijoPosteo::Ancho25() const {
    return Automatico ? AnchoLoteAutomatico(Texto) : Ancho(T(Texto), 25);
}

QString ListasLinea::Lote(qint32 j) const { return j >= 1 && j <= lotes.size() ? lotes.at(j - 1) : QString(); }
QString ListasLinea::Dato(qint32 j) const { return j >= 1 && j <= datos.size() ? datos.at(j - 1) : QString(); }
qint32 ListasLinea::Filas() const { return qint32(std::max(lotes.size(), datos.size())); }

ListasLinea LeeListasLinea(const Grilla& g, int fila) {
    ListasLinea li;
    li.celda21 = Celda(g, fila, AUX_NRO_LOTE);
    // The lot dialogs write "-" for a row left blank: it names nothing. A
    // column of blank rows alone names nothing either: read by position, it
    // would give the other column's items no lot, or count as one item.
    const auto items = [](const QString& lista) {
        QStringList t = ItemsDeLista(lista);
        bool nombra = false;
        for (QString& item : t) {
            if (T(item) == QLatin1String("-")) item.clear();
            nombra = nombra || !Blanco(item);
        }
        if (!nombra) t.clear();
        return t;
    };
    li.lotes = items(li.celda21);
    li.datos = items(Celda(g, fila, AUX_NRO_SERIE));
    if (li.lotes.isEmpty()) li.celda21.clear();
    const QString perecedero = Celda(g, fila, AUX_ES_PERECEDERO);
    li.unLote = !Blanco(perecedero) && TextoABooleano(T(perecedero));
    return li;
}

BanderasLinea LeeBanderasLinea(const Grilla& g, int fila, int signo) {
    BanderasLinea b;
    const QString talle = Celda(g, fila, AUX_PIDE_TALLE);
    // a blank column 61 reads as "0" on an outgoing line (the posting writes it so)
    b.Talle = !(signo == -1 && Blanco(talle)) && TextoABooleano(T(talle));
    b.Serie = TextoABooleano(T(Celda(g, fila, AUX_PIDE_SERIE)));
    b.Lote = TextoABooleano(T(Celda(g, fila, AUX_PIDE_LOTE)));
    return b;
}

qint32 CuentaItemsLinea(const ListasLinea& li, int signo, bool transferencia, const BanderasLinea& b, qint32 anterior) {
    if (signo == 1) {
        if (b.Talle || (b.Serie && transferencia)) return Distintos(li.lotes);
        // Column 22 when it names anything, else column 21.
        const QStringList& lista = li.NombraDatos() ? li.datos : li.lotes;
        if (b.Serie) return qint32(lista.size());
        return Distintos(lista);
    }
    if (signo == -1) return CuentaPicks(li.lotes);
    return anterior;
}

bool ItemDeLinea(const ListasLinea& li, int signo, bool transferencia, const LoteFijoPosteo& loteFijo, qint32 j,
                 const BanderasLinea& b, QString& lote, QString& serie, double& cantidad) {
    auto cantidadDe = [&] { return Doble(li.Dato(j)); };
    if (signo == 1) {
        // A lot given in its stored form (an automatic lot, right-aligned) is
        // kept in that form, as an outgoing pick is: trimmed, it would book a
        // typed lot of the same digits. The separator that ends a lot item
        // is removed by name.
        lote = LoteDePick(AntesDe255(li.Lote(j)));
        serie = Ancho(T(li.Dato(j)), 25);
        if (li.unLote) {
            lote = Ancho(T(li.celda21), 25);
            if (Blanco(lote) && !Blanco(loteFijo.Texto)) lote = loteFijo.Ancho25();
            return true;
        }
        if (b.Talle) {
            const QString item = li.Lote(j);
            if (Blanco(item)) return true;
            // a size named by an automatic lot in its stored form keeps it, as a lot does
            lote = LoteDePick(AntesDe255(item));
            serie.clear();
            cantidad = cantidadDe();
            return cantidad != 0;
        }
        if (Blanco(lote) && !Blanco(loteFijo.Texto)) lote = loteFijo.Ancho25();
        if (b.Serie) {
            const QString item = transferencia ? li.Lote(j) : li.Dato(j);
            if (Blanco(item)) return true;
            // Only a lot named by the item is widened again: the default lot is
            // already in its stored form, and an automatic one is right-aligned
            // (re-widening it would store a second code for the same lot, one
            // the next automatic number would not see).
            if (item.contains(kSeparadorLoteSerie)) {
                lote = LoteDePick(AntesDe255(item));
                serie = DespuesDe255(item);
            }
            serie = Ancho(T(serie), 25);
            cantidad = transferencia ? cantidadDe() : 1;
            return cantidad != 0;
        }
        if (loteFijo.Texto.isEmpty()) {
            if (j > 1) cantidad = cantidadDe();
            if (cantidad == 0 && (b.Talle || b.Serie || b.Lote)) return false;
        }
        return true;
    }
    if (signo == -1) {
        if (b.Talle) {
            // A size picked as the outgoing dialog hands it back: the size
            // before the separator, a serial (received beside the size, or
            // beside none) after it.
            const QString t = T(li.Lote(j));
            lote = Ancho(T(AntesDe255(t)), 25);
            serie = Ancho(T(DespuesDe255(t)), 25);
            cantidad = cantidadDe();
            return cantidad != 0;
        }
        const QString item = li.Lote(j);
        if (Blanco(item)) return true;
        lote = LoteDePick(AntesDe255(item));
        serie = Ancho(T(DespuesDe255(item)), 25);
        cantidad = cantidadDe();
        return cantidad != 0;
    }
    // any other sign: no lot nor series, and column 7's quantity as it came in
    lote.clear();
    serie.clear();
    return true;
}

bool HayOtroItem(int signo, const BanderasLinea& b, qint32 j, qint32 cantidadItems, double cantidadLinea) {
    if (signo == 1) {
        if (b.Talle || b.Serie) return j < cantidadItems && cantidadItems > 1;
        return j < cantidadLinea && cantidadItems > 1;
    }
    if (signo == -1) return j < cantidadItems && cantidadItems > 1;
    return false;
}

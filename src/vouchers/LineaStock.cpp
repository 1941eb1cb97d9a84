#include "LineaStock.h"
#include "CeldasPosteo.h"
#include "ColumnasCpte.h"
#include "CortesLinea.h"
#include "ListasPipe.h"
#include "SaldosSeries.h"
#include "numbering/ModStock.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace CeldasPosteo;
using namespace ColCpte;
using namespace PasosLinea;

namespace PasosLinea {

// A quantity in a message as the posting stores it, to four decimals: a
// sum of stored quantities carries the double's error in its last digits.
QString TextoNumero(double d) { return Valor::Moneda(d).Texto(); }

// How far a line's items may be from its base quantity `enBase` and still
// be the line: half a unit of the fourth decimal column 7 is rounded to,
// in the base unit. A pick of 6.1728 KG is a line of 1.23456 CJ, which
// column 7 keeps as 1.2346 CJ (6.173 KG).
double Redondeo(const LineaStock& l, double enBase) {
    const double factor = l.otraUnidad && l.cantidad != 0 ? std::abs(enBase / l.cantidad) : 1;
    return 0.00005 * factor * (1 + 1e-9);
}

}  // namespace PasosLinea

namespace {

// The line's data.
Lectura DatosDeLinea(const Grilla& g, int r, const EntradaLinea& e) {
    Lectura x(e);
    LineaStock& l = x.l;
    const CeldasLinea& celdas = l.celdas = CeldasDeLinea(g, r, e.signo);
    l.fila = r;
    l.articulo = T(Celda(g, r, ARTICULO));
    l.unidad = T(Celda(g, r, UD));
    x.base = T(Celda(g, r, UD_BASE));
    l.otraUnidad = !l.unidad.isEmpty() && !x.base.isEmpty() && l.unidad.compare(x.base, Qt::CaseInsensitive) != 0;
    l.cantidad = Moneda(Celda(g, r, CANTIDAD));
    l.coeficiente = celdas.coeficiente;
    x.udEquiv = celdas.udEquiv;
    x.pesable = TextoABooleano(T(celdas.pesable));
    x.c74 = Moneda(Celda(g, r, CANTIDAD_UD_BASE));
    x.confirmada = e.confirmaUDEquiv ? Moneda(Celda(g, r, CANT_EQUIV)) : 0;
    const QString porcentaje = Celda(g, r, AUX_INSUMOS_POR_PORCENTAJE);
    l.porcentaje = !porcentaje.isEmpty() && TextoABooleano(T(porcentaje));
    l.deposito = e.deposito;
    l.descripcion = T(Celda(g, r, DESCRIPCION));
    l.costo = Moneda(Celda(g, r, COSTO));
    l.tipoOrigen = T(Celda(g, r, AUX_CPTE_ORIGEN).left(4));
    x.banderas = LeeBanderasLinea(g, r, e.signo);
    x.talle = x.banderas.Talle;
    x.conSeries = x.banderas.Serie;
    x.salida = e.signo == -1;
    x.entrada = e.signo == 1;
    x.listas = LeeListasLinea(g, r);
    // (Lists of blank rows only, as a dialog accepted with no row typed
    // hands them back, "|-|-|", name nothing: the line is read as one
    // without lists, once, with its own quantity.)
    x.cantidad7 = Doble(Celda(g, r, CANTIDAD));
    x.perecedero = x.listas.unLote;
    return x;
}

// What the quantities step gives a line: its items, each in both units, and
// the unit its base quantities are stored in (none when `conBase` is false).
struct Cantidades {
    QVector<ItemLinea> items;
    bool conBase = true;
    QString unidadBase;
    // The sums of the items so far.
    double CantidadFilas() const {
        double t = 0;
        for (const ItemLinea& i : items) t += i.cantidad;
        return t;
    }
    double BaseFilas() const {
        double t = 0;
        for (const ItemLinea& i : items) t += i.cantidadBase;
        return t;
    }
};

// The quantities of a line not cut into lots, series or sizes (or of the
// items of a line without lists), each in the unit of the line and, by
// the line's settings, in the base unit: the weighed quantity, the
// equivalent unit's, the base quantity of the line or the line's own
// quantity.
void CantidadesSinItems(const Lectura& x, const Cortes& c, Cantidades& k) {
    const LineaStock& l = x.l;
    for (const Corte& corte : c.cortes) {
        ItemLinea it;
        it.lote = corte.lote;  // blank, or a lot of the whole line
        double q = l.cantidad, enBase = x.c74;
        if (x.salida) {
            // column 7 with its four decimals, as it is read everywhere else
            if (corte.cantidad > 0 && !l.otraUnidad) q = enBase = Valor::Moneda(corte.cantidad).ComoDoble();
        } else if (x.talle) {
            q = corte.cantidad;
        }
        it.cantidad = q;
        // A base quantity left empty (or 0 on a line that moves
        // something) was neither weighed nor typed: the line's quantity
        // gives it, converted when the line is in another unit, so that
        // both quantities tell the same movement. An outgoing line in
        // its base unit already took its item's quantity above.
        // A negative line (a return loaded from a negative source) keeps
        // its sign, in its base unit as in its own.
        const auto enBaseDeLinea = [&] {
            if (enBase != 0 || q == 0) return enBase;
            if (l.otraUnidad) return x.EnUnidad(l.unidad, q, x.base);
            return q;
        };
        // A confirmed equivalent quantity is one typed: an empty or 0
        // column 10 confirms nothing, and an empty column 9 names the
        // base unit.
        const double confirmada = x.confirmada;
        if (x.pesable) {
            k.conBase = !x.base.isEmpty();
            k.unidadBase = x.base;
            it.cantidadBase = enBaseDeLinea();
        } else if (confirmada != 0) {
            k.unidadBase = T(x.udEquiv);
            if (k.unidadBase.isEmpty())
                k.unidadBase = x.base.isEmpty() ? UnidadBaseArticulo(l.articulo).value_or(l.unidad) : x.base;
            if (k.unidadBase.isEmpty()) k.unidadBase = l.unidad;
            it.cantidadBase = confirmada;
        } else if (!x.base.isEmpty()) {
            k.unidadBase = x.base;
            it.cantidadBase = enBaseDeLinea();
        } else {
            k.unidadBase = l.unidad;
            it.cantidadBase = l.cantidad;
        }
        k.items << it;
    }
}

// The quantities of an outgoing line's picks, or of incoming items read
// as picks: each stores its own pick, in the base unit, and in the line's
// unit its pick converted. Outgoing picks that do not add up to the line
// are refused: the dialogs hand back no such picks.
void CantidadesDePicks(const Lectura& x, const Cortes& c, Cantidades& k) {
    const LineaStock& l = x.l;
    double tomado = 0;
    for (const Corte& corte : c.cortes) tomado += corte.cantidad;
    // Picks of a weighed line's weight are each the line's share by weight.
    const bool porPeso = x.salida ? x.Pesada() : c.picksPorPeso;
    const double signoLinea = l.cantidad < 0 ? -1 : 1;
    // Serials taken whole, as a line in their own figures.
    const bool seriesEnteras = !porPeso && (x.salida || signoLinea < 0) && SeriesEnterasSonLaLinea(x, c.cortes, signoLinea);
    for (const Corte& corte : c.cortes) {
        ItemLinea it{corte.lote, corte.serie, corte.cantidad, corte.cantidad};
        if (porPeso) it.cantidad = Valor::Moneda(l.cantidad * corte.cantidad / x.c74).ComoDoble();
        else if (seriesEnteras) it.cantidad = signoLinea * x.EnLineaDe(*x.SaldoDe(c.cortes, corte.lote, corte.serie));
        else if (l.otraUnidad) it.cantidad = x.EnUnidad(x.base, corte.cantidad, l.unidad);
        k.items << it;
    }
    if (!x.salida) return;  // incoming picks were checked as they were cut
    // A weighed line takes its weight; any other, the line in the base unit.
    const double enBase = porPeso ? x.c74 : x.LineaEnBase();
    if (std::abs(tomado - enBase) > Redondeo(l, enBase) && !seriesEnteras)
        throw Falla(0, QStringLiteral("Lo que se toma de los lotes de %1 (%2 %3) no es %4 de la línea (%5 %3): "
                                      "elija de nuevo sus lotes.")
                           .arg(l.articulo, TextoNumero(tomado), k.unidadBase, porPeso ? QStringLiteral("el peso") : QStringLiteral("la cantidad"),
                                TextoNumero(enBase)));
    // A negative outgoing line brings its serials in: each as one piece, as
    // any serial that comes in.
    if (!porPeso && signoLinea < 0) RechazaPicksQueNoSonPiezas(x, c.cortes);
}

// The quantities of an incoming line's lots, series or sizes: each item in
// the line's unit and in the base unit; a serial is one piece. A negative
// line's items are negative. What
// its lots or serials do not cover comes in without one, and items beyond
// the line are refused: the line cannot be read (a quantity in another
// unit, a serial too many).
void CantidadesDeEntrada(const Lectura& x, const Cortes& c, Cantidades& k) {
    const LineaStock& l = x.l;
    const double signoLinea = l.cantidad < 0 ? -1 : 1;
    const qint32 varios = c.todaLaLista ? c.itemsLista : c.cantidadItems;
    bool conPiezas = false;
    for (const Corte& corte : c.cortes) {
        if (Blanco(corte.lote) && Blanco(corte.serie)) continue;  // what the lots leave comes in without one, below
        if (corte.pieza) {
            Lectura::Pieza pieza = x.PiezaDeSerie();
            // A serial that leaves by a negative line leaves as what it holds
            // (one that holds nothing there is refused with the line's items).
            if (signoLinea < 0)
                if (const SaldoSerie* saldo = x.SaldoDe(c.cortes, corte.lote, corte.serie); saldo && saldo->base > 0.00005)
                    pieza = {saldo->base, x.EnLineaDe(*saldo)};
            k.items << ItemLinea{corte.lote, corte.serie, signoLinea * pieza.enLinea, signoLinea * pieza.enBase};
            conPiezas = true;
            continue;
        }
        double q = l.cantidad;
        if (corte.conCantidad || x.talle || (!Blanco(corte.serie) && Blanco(corte.lote))) q = corte.cantidad;
        else if (varios > 1) q = signoLinea;
        k.items << ItemLinea{corte.lote, corte.serie, q, l.otraUnidad ? x.EnUnidad(l.unidad, q, x.base) : q};
    }
    // An item of the other sign than the line's is no part of it.
    if (std::any_of(k.items.cbegin(), k.items.cend(), [&](const ItemLinea& it) { return signoLinea * it.cantidad < 0; }))
        throw Falla(0, QStringLiteral("Los lotes, series o talles de %1 tienen otro signo que la cantidad de la línea (%2): "
                                      "revise sus cantidades.")
                           .arg(l.articulo, TextoNumero(l.cantidad)));
    const double cubierto = k.CantidadFilas();
    // A line stopped at a negative item is no exception: what its items
    // before that one take is all it posts, and that is not more than it.
    if (signoLinea * (cubierto - l.cantidad) > 0.00005) {
        // Serials a negative line takes out leave whole: say what they hold.
        QStringList tienen;
        for (const ItemLinea& it : std::as_const(k.items))
            if (signoLinea < 0 && !Blanco(it.serie))
                tienen << QStringLiteral("%1 tiene %2 %3").arg(T(it.serie), TextoNumero(-it.cantidad), l.unidad.isEmpty() ? x.base : l.unidad);
        if (!tienen.isEmpty())
            SeriesIlegibles(l, QStringLiteral("una serie sale entera, con lo que tiene, y %1: más que la línea (%2)")
                                   .arg(tienen.join(QStringLiteral(", ")), TextoNumero(l.cantidad)));
        MasQueLaLinea(l, cubierto, l.unidad.isEmpty() ? k.unidadBase : l.unidad, l.cantidad);
    }
    // What the items leave takes the default lot, as every incoming item
    // without a lot does; a line stopped at a negative item posts no more
    // than the items before it.
    // (Pieces of a base unit that counts are whole in it and rounded in the
    // line's unit: what they leave is told in the base unit.)
    if (!c.saltaSecuencia && signoLinea * (l.cantidad - cubierto) > 0.00005) {
        const double resto = l.cantidad - cubierto;
        double restoBase = l.otraUnidad ? x.EnUnidad(l.unidad, resto, x.base) : resto;
        if (conPiezas && l.otraUnidad) restoBase = Valor::Moneda(x.LineaEnBase() - k.BaseFilas()).ComoDoble();
        if (signoLinea * restoBase > 0.00005) k.items << ItemLinea{LoteDefectoDeEntrada(x), {}, resto, restoBase};
    }
}

// The line's quantities.
Cantidades CantidadesDeLinea(const Lectura& x, const Cortes& c) {
    const LineaStock& l = x.l;
    Cantidades k;
    // A line cut into lots, series or sizes, or not. A line whose one item
    // has only a lot of the whole line (the default lot, column 46's, the
    // one lot its list names) is cut by nothing its lists hold: it keeps its
    // quantities, a weight included.
    const bool deLaLinea = c.cortes.size() == 1 && c.cortes[0].deLaLinea && Blanco(c.cortes[0].serie);
    const bool porItems = x.salida ? c.itemsLista > 0
                          : c.comoPicks ? true
                                        : !deLaLinea && std::any_of(c.cortes.cbegin(), c.cortes.cend(), [](const Corte& corte) {
                                              return !Blanco(corte.lote) || !Blanco(corte.serie);
                                          });
    if (!porItems) {
        CantidadesSinItems(x, c, k);
        return k;
    }
    // By items: each stores its own quantity in the base unit, whatever
    // the equivalent-unit setting says of the line.
    k.conBase = !(x.pesable && x.base.isEmpty());
    k.unidadBase = x.base.isEmpty() ? l.unidad : x.base;
    const bool picks = x.salida || c.comoPicks;
    if (picks) CantidadesDePicks(x, c, k);
    else CantidadesDeEntrada(x, c, k);
    // The last item takes what the others leave of the line, in both units
    // (a pick's base quantity is its own). A negative line's last item
    // likewise, with the line's sign.
    if (k.items.size() > 1 && l.cantidad != 0 && !c.saltaSecuencia) {
        const double signoLinea = l.cantidad < 0 ? -1 : 1;
        ItemLinea& ultimo = k.items.last();
        const double restoU = l.cantidad - (k.CantidadFilas() - ultimo.cantidad);
        const double enBase = x.LineaEnBase();
        const double restoB = enBase - (k.BaseFilas() - ultimo.cantidadBase);
        if (signoLinea * restoU > 0) ultimo.cantidad = Valor::Moneda(restoU).ComoDoble();
        // (a serial a negative line takes out keeps what it holds)
        if (signoLinea * restoB > 0 && l.otraUnidad && !picks && !(signoLinea < 0 && !Blanco(ultimo.serie)))
            ultimo.cantidadBase = Valor::Moneda(restoB).ComoDoble();
    }
    // A weighed line of several lots, sizes or serials (or of them and what
    // they leave; a serial is one piece, picks of whole pieces included): the
    // weight is shared among them in proportion to their units, each share
    // to four decimals and the last taking what is left, so that
    // the base quantities add up to the weight as the line-unit ones to the
    // line. The rows that name one lot (the incoming dialog gives one per
    // unit) are one item first: a share rounded per row would put each row's
    // rounding on its lot, as many times as the lot has rows. A line that a
    // production order with requisitions stopped at a negative item posts
    // the units before it, each lot its share of the weight; the last takes
    // what is left only when they are the whole line.
    const bool porUnidades = c.lotesDeEntrada || (x.entrada && x.talle && !x.perecedero) ||
                             (x.entrada && x.conSeries && !x.perecedero && !x.e.transferencia && !c.picksPorPeso);
    if (porUnidades && x.pesable && !x.base.isEmpty() && x.c74 != 0 && l.cantidad != 0 && !k.items.isEmpty()) {
        // Each lot found by its name, letter case aside, in one pass: a line
        // of many units of many lots stays linear.
        QVector<ItemLinea> porLote;
        QHash<std::pair<QString, QString>, qsizetype> dondeEsta;
        for (const ItemLinea& it : std::as_const(k.items)) {
            const std::pair<QString, QString> clave{it.lote.toCaseFolded(), it.serie.toCaseFolded()};
            const auto donde = dondeEsta.constFind(clave);
            if (donde == dondeEsta.cend()) {
                dondeEsta.insert(clave, porLote.size());
                porLote << it;
            } else {
                ItemLinea& lote = porLote[*donde];
                lote.cantidad = Valor::Moneda(lote.cantidad + it.cantidad).ComoDoble();
            }
        }
        k.items = std::move(porLote);
        const bool todaLaLinea = std::abs(k.CantidadFilas() - l.cantidad) < 0.00005;
        double resto = x.c74;
        for (qsizetype i = 0; i < k.items.size(); ++i) {
            ItemLinea& it = k.items[i];
            it.cantidadBase = Valor::Moneda(i + 1 == k.items.size() && todaLaLinea ? resto : x.c74 * it.cantidad / l.cantidad).ComoDoble();
            resto -= it.cantidadBase;
        }
    }
    return k;
}

// The quantity the line's inputs are per unit of: the base quantity its
// own rows store (a box of 10 kits consumes for 10 kits), a percentage
// line's column 74 when it is filled.
double InsumosDeLinea(const Lectura& x) {
    const LineaStock& l = x.l;
    const bool enSuBase = l.conBase && (x.base.isEmpty() || l.unidadBase.compare(x.base, Qt::CaseInsensitive) == 0);
    double enBase = l.cantidad;
    if (enSuBase) enBase = l.BaseFilas();
    else if (x.c74 != 0) enBase = x.c74;
    else if (l.otraUnidad) enBase = x.EnUnidad(l.unidad, l.cantidad, x.base);
    if (l.porcentaje) return x.c74 > 0 ? x.c74 : l.otraUnidad ? enBase : l.cantidad;
    return enBase;
}

// Judges the serials of a line's items by what each holds (SaldosDeSeries::Juzga).
void JuzgaSeries(const Lectura& x, const QVector<ItemLinea>& items) {
    if (std::none_of(items.cbegin(), items.cend(), [](const ItemLinea& it) { return !Blanco(it.serie); })) return;
    const LineaStock& l = x.l;
    JuicioSeries j;
    j.deposito = x.e.depositoMovimiento;
    j.unidad = l.unidad;
    j.unidadBase = x.base.isEmpty() ? l.unidad : x.base;
    j.otraUnidad = l.otraUnidad;
    j.signo = x.e.signo;
    j.transferencia = x.e.transferencia;
    j.ajuste = x.e.ajuste;
    j.tolerancia = [&x](double saldo) { return TolerenciaSerie(x, saldo); };
    j.enLinea = [&x](const SaldoSerie& saldo) { return x.EnLineaDe(saldo); };
    const QString motivo = x.Saldos(items).Juzga(j, items);
    if (!motivo.isEmpty()) SeriesIlegibles(l, motivo);
}

}  // namespace

QString SerieDelComprobante(const QString& articulo, const QString& serie) {
    return ColacionTSQL::Clave(T(articulo)) + QChar(0x1f) + ColacionTSQL::Clave(T(serie));
}

// A line is read in four steps, each one beside the rule it follows: its
// data (its cells, and columns 21, 22 and 46 parsed once into its lists),
// its items (the cuts of the lists, the rules' item count, and whether a
// production order with requisitions stopped the line at a negative item),
// its quantities (each item in both units) and its inputs (what its input
// consumption is per unit of).
//
// An outgoing pick is told in the base unit, the unit the lots are kept in
// and the lot dialogs hand back; each item stores its own pick, and in the
// line's unit its pick converted, the last item taking what is left of the
// line so that the items add up to it. An incoming line's items are in the
// line's unit (a serial is one piece: Lectura::PiezaDeSerie), except series
// carried as picks (lot and serial in column 21), which are read as picks
// are. A weighed line's picks may add up to its weight, each piece then
// holding what it weighed (an outgoing weighed line's must).
LineaStock LeeLineaStock(const Grilla& g, int fila, const EntradaLinea& e) {
    Lectura x = DatosDeLinea(g, fila, e);
    const Cortes c = ItemsDeLinea(x);
    x.l.cantidadItems = c.cantidadItems;
    x.l.saltaSecuencia = c.saltaSecuencia;
    Cantidades k = CantidadesDeLinea(x, c);
    JuzgaSeries(x, k.items);
    x.l.items = std::move(k.items);
    x.l.conBase = k.conBase;
    x.l.unidadBase = std::move(k.unidadBase);
    x.l.cantidadInsumos = InsumosDeLinea(x);
    return std::move(x.l);
}

CeldasLinea CeldasDeLinea(const Grilla& g, int fila, int signo) {
    CeldasLinea c{Ancho(T(Celda(g, fila, UD_EQUIV)), 4), Celda(g, fila, PESABLE), Celda(g, fila, AUX_COEFICIENTE),
                  Celda(g, fila, AUX_PIDE_TALLE)};
    if (c.pesable.isEmpty()) c.pesable = QStringLiteral("0");
    if (c.coeficiente.isEmpty()) c.coeficiente = QStringLiteral("1");
    if (signo == -1 && Blanco(c.talle)) c.talle = QStringLiteral("0");
    return c;
}

void NormalizaCeldasDeLinea(Grilla& g, int fila, const CeldasLinea& c) {
    if (c.udEquiv != Celda(g, fila, UD_EQUIV)) g.SetTextMatrix(fila, UD_EQUIV, c.udEquiv);
    if (c.pesable != Celda(g, fila, PESABLE)) g.SetTextMatrix(fila, PESABLE, c.pesable);
    if (c.coeficiente != Celda(g, fila, AUX_COEFICIENTE)) g.SetTextMatrix(fila, AUX_COEFICIENTE, c.coeficiente);
    if (c.talle != Celda(g, fila, AUX_PIDE_TALLE)) g.SetTextMatrix(fila, AUX_PIDE_TALLE, c.talle);
}

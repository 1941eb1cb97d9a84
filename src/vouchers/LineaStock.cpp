#include "LineaStock.h"
#include "CeldasPosteo.h"
#include "ColumnasCpte.h"
#include "ListasPipe.h"
#include "PartesDePick.h"
#include "PicksLinea.h"
#include "SaldosSeries.h"
#include "SignosStock.h"
#include "TallesLinea.h"
#include "numbering/ModStock.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace CeldasPosteo;
using namespace ColCpte;
using LiteralSQL::Dobla;
using namespace PartesDePick;

namespace {

// A quantity in a message as the posting stores it, to four decimals: a
// sum of stored quantities carries the double's error in its last digits.
QString TextoNumero(double d) { return Valor::Moneda(d).Texto(); }

// An automatic lot is stored right-aligned ("                        1"),
// a lot typed by hand left-aligned ("1                        "): two lots
// that a balance by lot keeps apart (the database ignores trailing blanks,
// not leading ones). A pick that names a lot in its stored form keeps it. A
// pick that arrives trimmed ("2") may stand for either when the article has
// both: the form with stock of the article in the movement's deposit is the
// one meant, the typed form first. When the lot table has neither, a lot of
// digits alone that the article stores only in the automatic form takes that
// form again. Only the outgoing side is looked up: a receipt stores the lot
// as it was typed, and a transfer's entry the lot its exit took.
QString LoteConStock(const QString& articulo, const QString& deposito, const QString& lote) {
    const QString t = T(lote);
    if (t.isEmpty() || t.size() >= 25 || lote.startsWith(QLatin1Char(' '))) return lote;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return lote;
    const QString automatico = AnchoLoteAutomatico(t);
    const QString articulo25 = Dobla(Ancho(T(articulo), 25));
    const QString formas = QStringLiteral("('") + Dobla(t) + QStringLiteral("', '") + Dobla(automatico) + QStringLiteral("')");
    bool tipeado = false, conAutomatico = false;
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT NROLOTE FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = '") + articulo25 +
                               QStringLiteral("' AND IDDEPOSITO = ") + LiteralSQL::Texto(deposito) +
                               QStringLiteral(" AND CANTIDAD > 0 AND NROLOTE IN ") + formas,
                           rs, nullptr, 0, 1);
    for (; !rs.Bof() && !rs.Eof(); rs.MoveNext())
        (gFunciones().ValorNoNulo(rs.Fields(0)).Texto().startsWith(QLatin1Char(' ')) ? conAutomatico : tipeado) = true;
    gDatos().CierraRecordset(rs);
    if (tipeado) return lote;
    if (conAutomatico) return automatico;
    gDatos().AbreRecordset(QStringLiteral("SELECT NROLOTE FROM V_MV_STOCK  with(nolock)  WHERE IDARTICULO = '") + articulo25 +
                               QStringLiteral("' AND NROLOTE IN ") + formas,
                           rs, nullptr, 0, 1);
    for (; !rs.Bof() && !rs.Eof(); rs.MoveNext())
        (gFunciones().ValorNoNulo(rs.Fields(0)).Texto().startsWith(QLatin1Char(' ')) ? conAutomatico : tipeado) = true;
    gDatos().CierraRecordset(rs);
    return conAutomatico && !tipeado ? automatico : lote;
}

// The equivalence of a line's unit and its base unit, read once for the
// line; a unit the article has no equivalence for cannot be posted: what
// the line moves would be unknown.
class ConversionLinea {
public:
    ConversionLinea(const QString& articulo, const QString& unidad, const QString& base)
        : articulo_(articulo), conversion_(articulo, unidad, base) {}
    double operator()(const QString& de, double cantidad, const QString& a) const {
        const std::optional<double> q = conversion_.CantidadEnUnidad(de, cantidad, a);
        if (!q)
            throw Falla(0, QStringLiteral("El artículo %1 no tiene equivalencia de %2 a %3: no se puede decir en %3 lo que "
                                          "mueve la línea.")
                               .arg(articulo_, de, a));
        return *q;
    }

private:
    QString articulo_;
    ConversionUnidades conversion_;
};

// How far a line's items may be from its base quantity `enBase` and still
// be the line: half a unit of the fourth decimal column 7 is rounded to,
// in the base unit. A pick of 6.1728 KG is a line of 1.23456 CJ, which
// column 7 keeps as 1.2346 CJ (6.173 KG).
double Redondeo(const LineaStock& l, double enBase) {
    const double factor = l.otraUnidad && l.cantidad != 0 ? std::abs(enBase / l.cantidad) : 1;
    return 0.00005 * factor * (1 + 1e-9);
}

// ---- Reading a line, step by step ----------------------------------------------------------
// The line's data (its cells and settings), its items (the lists cut by the
// rules), its quantities (each item in the line's unit and in the base
// unit) and its inputs (what its input consumption is per unit of).

// What the steps read of a line, read once.
struct Lectura {
    explicit Lectura(const EntradaLinea& entrada) : e(entrada) {}
    const EntradaLinea& e;
    LineaStock l;
    QString base;           // Trim(column 41)
    bool pesable = false;   // column 76
    bool talle = false;     // column 61: sizes
    bool perecedero = false;  // column 46: one lot for the line
    bool conSeries = false;   // column 19
    double c74 = 0;         // column 74, the quantity in the base unit
    double confirmada = 0;  // column 10 when "ConfirmaUDEquiv" is set: an equivalent quantity typed
    QString udEquiv;        // column 9, widened to 4
    ListasLinea listas;     // columns 21, 22 and 46, read once
    bool salida = false, entrada = false;
    BanderasLinea banderas;
    double cantidad7 = 0;   // column 7 as an item's quantity starts (TextoADoble)
    // read when a quantity is first converted
    mutable std::optional<ConversionLinea> conversion;
    // The line's quantity `q` from one of its two units to the other.
    double EnUnidad(const QString& de, double q, const QString& a) const {
        if (!conversion) conversion.emplace(l.articulo, l.unidad, base);
        return (*conversion)(de, q, a);
    }
    // The line's quantity in the base unit.
    double LineaEnBase() const { return l.otraUnidad ? EnUnidad(l.unidad, l.cantidad, base) : l.cantidad; }
    // The piece one serial names (see UnidadQueMide), positive: in the base
    // unit and in the line's unit, converted once for the line.
    struct Pieza {
        double enBase = 1, enLinea = 1;
    };
    const Pieza& PiezaDeSerie() const {
        if (!pieza) {
            Pieza p;
            if (l.otraUnidad) {
                if (UnidadQueMide(base, e.unidadesQueMiden)) p.enBase = EnUnidad(l.unidad, 1, base);
                else p.enLinea = Valor::Moneda(EnUnidad(base, 1, l.unidad)).ComoDoble();
            }
            pieza = p;
        }
        return *pieza;
    }
    // A weighed line: its weight (column 74) is what it moves in the base unit.
    bool Pesada() const { return pesable && !base.isEmpty() && c74 != 0; }
    mutable std::optional<Pieza> pieza;
    // What the serials the line names hold, read once for the line (one
    // statement for all of them) when it is first asked for.
    mutable std::optional<SaldosDeSeries> saldos;
    template <class Items>
    const SaldosDeSeries& Saldos(const Items& items) const {
        if (!saldos) {
            QStringList series;
            for (const auto& it : items)
                if (!Blanco(it.serie)) series << T(it.serie);
            saldos = SaldosDeSeries::Lee(l.articulo, series);
        }
        return *saldos;
    }
    // What serial `serie` holds under `lote` where the line's movements go;
    // null when nothing is stored there.
    template <class Items>
    const SaldoSerie* SaldoDe(const Items& items, const QString& lote, const QString& serie) const {
        return Saldos(items).En(e.depositoMovimiento, lote, serie);
    }
    // What a serial that holds `saldo` holds in the line's unit: in the base
    // unit on a line in its base unit that is not weighed, else the figure
    // its movements stored in the line's unit.
    double EnLineaDe(const SaldoSerie& saldo) const {
        if (!l.otraUnidad && !Pesada()) return saldo.base;
        return Valor::Moneda(saldo.En(l.unidad.isEmpty() ? base : l.unidad,
                                      [this](double b) { return l.otraUnidad ? EnUnidad(base, b, l.unidad) : b; }))
            .ComoDoble();
    }
};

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

// The items as the rules cut them.
struct Corte {
    QString lote, serie;
    double cantidad;
    // A serial received in column 22: one piece (Lectura::PiezaDeSerie).
    bool pieza = false;
    // An incoming lot whose quantity the parallel list gives, in the line's unit.
    bool conCantidad = false;
    // A lot of the whole line, not one its lists cut it into: the default
    // lot of an item the lists name no lot for, or column 46's one lot.
    bool deLaLinea = false;
};
struct Cortes {
    QVector<Corte> cortes;
    // The non-blank items of column 21: an outgoing line's picks (one lot
    // picked at two positions is two picks) or an incoming line's lots.
    qint32 itemsLista = 0;
    bool todaLaLista = false;    // every item of column 21 was taken, in order
    bool lotesDeEntrada = false;  // an incoming line of lots (no sizes, series or one lot for the line)
    // Read as picks are: column 22 gives each item's quantity in the base unit.
    bool comoPicks = false;
    // Incoming picks of a weighed line that add up to its weight: each piece
    // holds its own (picks of whole pieces share the weight instead).
    bool picksPorPeso = false;
    // The item count of the rules (distinct pairs, or the parallel list
    // alone; the previous line's under a sign other than +1 and -1).
    qint32 cantidadItems = 0;
    // A production order with requisitions passed over the rest of the line
    // at a negative item, whose sequence number stays used.
    bool saltaSecuencia = false;
};

// Refuses a line whose items take more than it (`linea`, in `unidad`).
[[noreturn]] void MasQueLaLinea(const LineaStock& l, double cubierto, const QString& unidad, double linea) {
    throw Falla(0, QStringLiteral("Lo que entra por lotes, series o talles de %1 (%2 %3) es más que la cantidad de la línea "
                                  "(%4 %3): revise sus lotes y series.")
                       .arg(l.articulo, TextoNumero(cubierto), unidad, TextoNumero(linea)));
}

// Refuses a line whose series lists cannot be read.
[[noreturn]] void SeriesIlegibles(const LineaStock& l, const QString& motivo) {
    throw Falla(0, QStringLiteral("Los lotes y series de %1 no se pueden leer: %2. Revise sus lotes y series.").arg(l.articulo, motivo));
}

// The lot of what comes in without one: the default lot, or none.
QString LoteDefectoDeEntrada(const Lectura& x) { return Blanco(x.e.loteFijo.Texto) ? QString() : x.e.loteFijo.Ancho25(); }

// The one lot column 46 gives an incoming line: the lot its column 21
// names, as a list of one lot (an item's serial part, after the character
// 255, is none of it) or as a plain text; the default lot when it names
// none. A list naming several lots names no one lot for the line, and the
// line is refused: which of them it all came in by cannot be said. Lots
// are told apart in their stored form, as picks are: an automatic lot is
// another lot than a typed one of the same digits.
QString LoteDeLaLinea(const Lectura& x) {
    QStringList lotes, nombres;
    for (const QString& item : x.listas.lotes) {
        const QString lote = AntesDe255(item);
        if (Blanco(lote)) continue;
        const QString guardado = LoteDePick(lote);
        if (lotes.contains(guardado, Qt::CaseInsensitive)) continue;
        lotes << guardado;
        nombres << (EsLoteAutomaticoGuardado(lote) ? T(lote) + QStringLiteral(" (automático)") : T(lote));
    }
    if (lotes.size() > 1)
        throw Falla(0, QStringLiteral("La línea %1 (%2) lleva un solo lote para toda la línea, pero su lista de lotes nombra "
                                      "varios: %3. Deje uno solo.")
                           .arg(x.l.fila)
                           .arg(x.l.articulo, nombres.join(QStringLiteral(", "))));
    if (lotes.isEmpty()) return LoteDefectoDeEntrada(x);
    return lotes.first();
}

// Refuses a line that names one serial twice, or names one the voucher's
// earlier lines named: a serial is one thing, named once per voucher in
// every form (lists, picks, rows of a list). Serials are told apart as the
// database tells codes apart (letter case and trailing blanks aside).
void RechazaSeriesRepetidas(const Lectura& x, const QVector<Corte>& cortes) {
    QSet<QString> vistas;
    for (const Corte& corte : cortes) {
        if (Blanco(corte.serie)) continue;
        const QString clave = SerieDelComprobante(x.l.articulo, corte.serie);
        if (x.e.seriesDelComprobante && x.e.seriesDelComprobante->contains(clave))
            SeriesIlegibles(x.l, QStringLiteral("la serie %1 ya figura en otra línea del comprobante, y una serie se nombra una "
                                                "sola vez")
                                     .arg(T(corte.serie)));
        if (!vistas.contains(clave)) {
            vistas.insert(clave);
            continue;
        }
        SeriesIlegibles(x.l, QStringLiteral("la serie %1 figura dos veces").arg(T(corte.serie)));
    }
}

// Whether picks that take `tomado` in the base unit are a weighed line's
// weight.
bool PicksPorPeso(const Lectura& x, double tomado) { return x.Pesada() && std::abs(tomado - x.c74) <= Redondeo(x.l, x.c74); }

// Refuses a pick of a serial that takes other than one piece (in the base
// unit, with the line's sign).
void RechazaPicksQueNoSonPiezas(const Lectura& x, const QVector<Corte>& cortes) {
    const double pieza = (x.l.cantidad < 0 ? -1 : 1) * x.PiezaDeSerie().enBase;
    for (const Corte& corte : cortes)
        if (!Blanco(corte.serie) && std::abs(corte.cantidad - pieza) > 0.00005)
            SeriesIlegibles(x.l, QStringLiteral("la serie %1 es una pieza de %2 %3, no %4")
                                     .arg(T(corte.serie), TextoNumero(pieza), x.base.isEmpty() ? x.l.unidad : x.base,
                                          TextoNumero(corte.cantidad)));
}

// How far a serial's figure may be from what it holds, in the base unit.
double TolerenciaSerie(const Lectura& x, double saldo) { return std::max(0.00005 * (1 + 1e-9), Redondeo(x.l, saldo)); }

// Whether the picks `cortes` (with the sign `signo` of the line) each take
// a serial whole, as it is held where the line moves it, and together are
// the line in its own unit as those serials stored it: the pieces of a box
// that is no whole number of four-decimal pieces leave by their own
// figures, though these do not convert back to their base quantity to four
// decimals.
bool SeriesEnterasSonLaLinea(const Lectura& x, const QVector<Corte>& cortes, double signo) {
    if (cortes.isEmpty()) return false;
    double enLinea = 0;
    for (const Corte& corte : cortes) {
        if (Blanco(corte.serie)) return false;
        const SaldoSerie* saldo = x.SaldoDe(cortes, corte.lote, corte.serie);
        if (!saldo || std::abs(signo * corte.cantidad - saldo->base) > TolerenciaSerie(x, saldo->base)) return false;
        enLinea += x.EnLineaDe(*saldo);
    }
    return std::abs(signo * x.l.cantidad - enLinea) <= 0.00005 * (1 + 1e-9);
}

// Whether an incoming line of series carries them as an outgoing pick does:
// a lot and a serial joined by the character 255 in column 21, and column
// 22 the quantities (what a voucher load copies from a delivery). An
// incoming line's own series come in column 22, beside column 21's lots.
bool SeriesComoPicks(const Lectura& x) {
    if (!x.entrada || x.e.transferencia || !x.conSeries || x.talle) return false;
    return std::any_of(x.listas.lotes.cbegin(), x.listas.lotes.cend(),
                       [](const QString& item) { return item.contains(kSeparadorLoteSerie); });
}

// The items of an incoming line of series carried as picks: each item of
// column 21 with its quantity in column 22, in the base unit, as a pick is
// read; a quantity of 0 (or none) takes nothing. Each item taken names its
// serial and is one piece (-1 on a negative line), no serial twice, and
// the pieces add up to the line, as a pick's quantities must. Column 22
// never gives a serial here: a number there is a quantity.
void CortaSeriesComoPicks(const Lectura& x, Cortes& c) {
    const LineaStock& l = x.l;
    if (x.perecedero) SeriesIlegibles(l, QStringLiteral("un lote para toda la línea no lleva series por lote"));
    const double signoLinea = l.cantidad < 0 ? -1 : 1;
    const ListasLinea& li = x.listas;
    const qint32 n = qint32(li.lotes.size());
    for (qint32 j = n + 1, m = qint32(li.datos.size()); j <= m; ++j)
        if (!Blanco(li.Dato(j)))
            SeriesIlegibles(l, QStringLiteral("la cantidad \"%1\" no tiene lote ni serie").arg(T(li.Dato(j))));
    double tomado = 0;
    for (qint32 j = 1; j <= n; ++j) {
        const QString item = li.Lote(j);
        const QString dato = T(li.Dato(j));
        if (!dato.isEmpty() && !LeeNumeroTexto(dato)) {
            SeriesIlegibles(l, QStringLiteral("\"%1\" no es la cantidad de \"%2\"").arg(dato, T(item)));
        }
        const double cantidad = Doble(dato);
        if (Blanco(item)) {
            if (cantidad != 0) SeriesIlegibles(l, QStringLiteral("la cantidad \"%1\" no tiene lote ni serie").arg(dato));
            continue;
        }
        if (cantidad == 0) continue;
        // A production order with requisitions passes over the rest of a
        // line from its first negative item; the item keeps its number.
        if (cantidad < 0 && x.e.cortaEnNegativo) {
            c.saltaSecuencia = true;
            break;
        }
        Corte corte{LoteDePick(AntesDe255(item)), Ancho(T(DespuesDe255(item)), 25), Valor::Moneda(cantidad).ComoDoble()};
        if (Blanco(corte.lote) && !Blanco(x.e.loteFijo.Texto)) corte.lote = x.e.loteFijo.Ancho25();
        // A quantity without its serial would be pieces nobody can name.
        if (Blanco(corte.serie)) SeriesIlegibles(l, QStringLiteral("\"%1\" no nombra su serie").arg(T(item)));
        if (signoLinea * corte.cantidad < 0)
            SeriesIlegibles(l, QStringLiteral("la serie %1 es una pieza, no %2").arg(T(corte.serie), dato));
        tomado += corte.cantidad;
        c.cortes << corte;
    }
    RechazaSeriesRepetidas(x, c.cortes);
    const double enBase = x.LineaEnBase();
    // Each pick is one piece, but on a weighed line whose picks add up to
    // its weight: there each piece holds what it weighed.
    c.picksPorPeso = PicksPorPeso(x, tomado);
    // A negative line's picks take serials out: each as what it holds,
    // judged with the line's other items.
    if (!c.picksPorPeso && signoLinea > 0) RechazaPicksQueNoSonPiezas(x, c.cortes);
    // A line stopped at a negative item posts the pieces before it, which
    // may fall short of the line but never go over it.
    if (c.saltaSecuencia) {
        if (signoLinea * (tomado - enBase) > Redondeo(l, enBase))
            MasQueLaLinea(l, tomado, x.base.isEmpty() ? l.unidad : x.base, enBase);
    } else if (!c.picksPorPeso && std::abs(tomado - enBase) > Redondeo(l, enBase) &&
               !(signoLinea < 0 && SeriesEnterasSonLaLinea(x, c.cortes, signoLinea))) {
        throw Falla(0, QStringLiteral("Lo que entra por los lotes y series de %1 (%2 %3) no es la cantidad de la línea (%4 %3): "
                                      "revise sus lotes y series.")
                           .arg(l.articulo, TextoNumero(tomado), x.base.isEmpty() ? l.unidad : x.base, TextoNumero(enBase)));
    }
    c.comoPicks = !c.cortes.isEmpty();
    c.todaLaLista = true;
}

// Whether incoming item j's lot is the default lot because its lists name
// no lot for it (a serial's item that joins a lot to it with the character
// 255 names its lot).
bool LoteDefecto(const Lectura& x, qint32 j, const QString& lote) {
    if (Blanco(x.e.loteFijo.Texto) || lote != x.e.loteFijo.Ancho25()) return false;
    if (!Blanco(AntesDe255(x.listas.Lote(j)))) return false;
    return !x.conSeries || !(x.e.transferencia ? x.listas.Lote(j) : x.listas.Dato(j)).contains(kSeparadorLoteSerie);
}

// Refuses an incoming line without series whose column 21 names no lot and
// whose column 22 holds numbers: such a line has no serials, and a number
// there is the quantity of the lot beside it. With no lot named, whether
// it came in by the default lot or by none cannot be said; a line that
// asks for no lots either has no use for the numbers at all. (A column 22
// holding more than numbers is read as the rules read it, as serials.)
void RechazaCantidadesSinLote(const Lectura& x) {
    if (!x.entrada || x.e.transferencia || x.talle || x.conSeries || x.perecedero) return;
    for (const QString& item : x.listas.lotes)
        if (!Blanco(item)) return;
    QStringList numeros;
    for (const QString& item : x.listas.datos) {
        const QString dato = T(item);
        if (dato.isEmpty()) continue;
        if (!LeeNumeroTexto(dato)) return;
        numeros << dato;
    }
    if (numeros.isEmpty()) return;
    if (x.banderas.Lote)
        throw Falla(0, QStringLiteral("La línea %1 (%2) da las cantidades %3 sin nombrar sus lotes: un artículo por lotes no lleva "
                                      "series, y no se puede decir por qué lote entran. Indique sus lotes.")
                           .arg(x.l.fila)
                           .arg(x.l.articulo, numeros.join(QStringLiteral(", "))));
    // A line that asks for neither lots nor series has no list at all: a
    // number there is neither a serial nor a lot's quantity.
    throw Falla(0, QStringLiteral("La línea %1 (%2) da las cantidades %3 en su lista de series, pero la línea no pide lotes ni "
                                  "series: no se puede decir qué son. Quítelas de la línea.")
                       .arg(x.l.fila)
                       .arg(x.l.articulo, numeros.join(QStringLiteral(", "))));
}

// Whether a sizes line reads what column 22 gives beside an empty size as
// a serial received (one piece): an incoming line, not a
// transfer's, of an article that asks for series. Elsewhere column 22 of a
// sizes line holds the sizes' quantities.
bool SeriesJuntoATalles(const Lectura& x) { return x.entrada && x.talle && x.conSeries && !x.e.transferencia && !x.perecedero; }

// Refuses a sizes line whose column 22 gives quantities and whose column 21
// names no size: whose units they are cannot be said. Read by the rules, a
// quantity there would be taken as a serial, or move part of the line and
// leave the rest where it was. (A receipt's column 22 alone, on a line that
// asks for neither lots nor series, holds the incoming dialog's sizes:
// TallesPorFila.)
void RechazaCantidadesSinTalle(const Lectura& x) {
    const ListasLinea& li = x.listas;
    if (!x.talle || (x.entrada && x.perecedero) || li.NombraLotes() || SeriesJuntoATalles(x)) return;
    QStringList datos;
    for (const QString& item : li.datos)
        if (!Blanco(item)) datos << T(item);
    if (datos.isEmpty()) return;
    throw Falla(0, QStringLiteral("La línea %1 (%2) da las cantidades %3 sin nombrar sus talles: no se puede decir de qué talle "
                                  "son. Indique sus talles.")
                       .arg(x.l.fila)
                       .arg(x.l.articulo, datos.join(QStringLiteral(", "))));
}

// Whether column 21 has a blank item (a lot nobody typed) beside its lots.
bool ListaConBlancos(const ListasLinea& li) {
    return std::any_of(li.lotes.cbegin(), li.lotes.cend(), [](const QString& item) { return Blanco(item); });
}

// Whether an incoming line's lots name one lot (in its stored form: an
// automatic lot is another lot than a typed one of the same digits), every
// item without a quantity beside it.
bool UnLoteNombrado(const QVector<Corte>& cortes) {
    if (cortes.isEmpty()) return false;
    return std::all_of(cortes.cbegin(), cortes.cend(), [&](const Corte& k) {
        return !k.conCantidad && !Blanco(k.lote) && k.lote.compare(cortes.first().lote, Qt::CaseInsensitive) == 0;
    });
}

// The cuts of a receipt's sizes given one per unit row: each size as many
// units of the line as its rows, with the line's sign; one size alone, the
// whole line, with its own quantities (a weight included), as one lot named
// alone. What the rows leave comes in by the default lot, and rows beyond
// the line are refused (CantidadesDeEntrada). A production order with
// requisitions passes over a negative line.
void CortaTallesPorFila(const Lectura& x, const QVector<TalleDeFilas>& talles, Cortes& c) {
    const LineaStock& l = x.l;
    if (l.cantidad < 0 && x.e.cortaEnNegativo) {
        c.saltaSecuencia = true;
        return;
    }
    if (talles.size() == 1) {
        c.cortes << Corte{talles[0].talle, {}, l.cantidad, false, false, true};
        return;
    }
    const double signoLinea = l.cantidad < 0 ? -1 : 1;
    for (const TalleDeFilas& t : talles) c.cortes << Corte{t.talle, {}, signoLinea * t.filas};
}

// The line's items: the cuts, the item count of the rules and whether the
// line stopped at a negative item.
Cortes ItemsDeLinea(const Lectura& x) {
    const EntradaLinea& e = x.e;
    const LineaStock& l = x.l;
    const ListasLinea& li = x.listas;
    Cortes c;
    c.cantidadItems = CuentaItemsLinea(li, e.signo, e.transferencia, x.banderas, e.itemsAnterior);
    if (SeriesComoPicks(x)) {
        CortaSeriesComoPicks(x, c);
        if (c.cortes.isEmpty() && !c.saltaSecuencia) c.cortes << Corte{{}, {}, l.cantidad};
        return c;
    }
    // Column 46 on an incoming line: the line comes in whole by its one lot
    // (its serials, when it asks for them, are still cut by the rules). A
    // production order with requisitions passes over a negative line.
    QString loteDeLaLinea;
    if (x.entrada && x.perecedero) {
        loteDeLaLinea = LoteDeLaLinea(x);
        if (!x.conSeries) {
            if (l.cantidad < 0 && e.cortaEnNegativo) c.saltaSecuencia = true;
            else c.cortes << Corte{loteDeLaLinea, {}, l.cantidad, false, false, true};
            return c;
        }
    }
    // A receipt's sizes as the incoming dialog hands them back: each row is
    // one unit of the line, as a lot's row is; a list naming one size brings
    // the line in whole by it. Beside quantities, every size needs its own.
    if (x.entrada && x.talle && !x.perecedero && !e.transferencia) {
        if (const auto talles = TallesPorFila(li, x.banderas)) {
            CortaTallesPorFila(x, *talles, c);
            return c;
        }
        RechazaTallesSinCantidad(li, l.fila, l.articulo);
    }
    RechazaCantidadesSinLote(x);
    RechazaCantidadesSinTalle(x);
    if (x.salida && !x.talle) RechazaCantidadesSinPicks(li, l.fila, l.articulo);
    c.lotesDeEntrada = x.entrada && !x.talle && !x.conSeries && !x.perecedero && li.NombraLotes();
    // An incoming line of sizes (column 46's one lot has been taken above).
    const bool tallesDeEntrada = x.entrada && x.talle;
    if (x.salida || c.lotesDeEntrada || tallesDeEntrada)
        c.itemsLista = qint32(std::count_if(li.lotes.cbegin(), li.lotes.cend(), [](const QString& item) { return !Blanco(item); }));
    // A serial beside an empty size is one piece: its row is
    // taken as a size's is.
    const bool seriesJuntoATalles = SeriesJuntoATalles(x);
    const auto filaTomada = [&](qint32 j) { return !Blanco(li.Lote(j)) || (seriesJuntoATalles && !Blanco(li.Dato(j))); };
    const bool conFilas = c.itemsLista > 0 || (seriesJuntoATalles && li.NombraDatos());
    QString lote, serie;
    // Takes item j as the rules cut it; false when the line stops there.
    // A row of serials blank in both columns names nothing: it takes no
    // unit, by the default lot or otherwise (what the serials leave comes in
    // after them, once).
    const bool filasDeSeries = x.entrada && x.conSeries && !x.talle && !x.perecedero && !e.transferencia;
    const auto toma = [&](qint32 j) {
        if (filasDeSeries && li.Filas() > 0 && Blanco(li.Lote(j)) && Blanco(li.Dato(j))) return true;
        double cantidad = x.cantidad7;
        // A lot listed on an incoming line is a unit of it (the incoming
        // dialog gives one lot per unit) though the parallel list gives it
        // no quantity, which would drop it.
        if (!ItemDeLinea(li, e.signo, e.transferencia, e.loteFijo, j, x.banderas, lote, serie, cantidad) &&
            !(c.lotesDeEntrada && !Blanco(li.Lote(j)) && Blanco(li.Dato(j))))
            return true;
        // The parallel list of a line of lots holds no serial: a number
        // there is the lot's quantity, in the line's unit.
        double enLista = 0;
        const QString dato = c.lotesDeEntrada ? T(li.Dato(j)) : QString();
        const bool conCantidad = !dato.isEmpty() && LeeNumeroTexto(dato, &enLista);
        if (conCantidad) cantidad = Valor::Moneda(enLista).ComoDoble();
        // A serial received is one piece, on the sizes path
        // too, where it stands beside an empty size; it has the line's sign.
        const bool pieza = x.entrada && !e.transferencia && x.conSeries && !x.perecedero &&
                           (x.talle ? !Blanco(serie) : !Blanco(li.Dato(j)));
        // A production order with requisitions passes over the rest of a
        // line from its first negative item (a piece of a negative line is
        // one, and a lot's is the quantity beside it, the first lot's too);
        // the item keeps its number.
        if ((pieza ? l.cantidad : cantidad) < 0 && e.cortaEnNegativo) {
            c.saltaSecuencia = true;
            return false;
        }
        // A pick is kept to four decimals, as every stored quantity is:
        // with a fifth, the rows would not add up to the line.
        if (x.salida && c.itemsLista > 0) cantidad = Valor::Moneda(cantidad).ComoDoble();
        Corte corte{x.salida ? LoteConStock(l.articulo, e.depositoSalida, lote) : lote, serie, cantidad};
        // An incoming item of sizes that names none (a line without sizes)
        // takes the default lot, as an item of lots or series that names no
        // lot does.
        // A serial beside an empty size names no lot either.
        if (x.entrada && x.talle && Blanco(corte.lote)) corte.lote = LoteDefectoDeEntrada(x);
        if (x.entrada && x.perecedero) corte.lote = loteDeLaLinea, corte.deLaLinea = true;
        else if (x.entrada) corte.deLaLinea = LoteDefecto(x, j, corte.lote);
        corte.pieza = pieza;
        if (conCantidad) corte.serie.clear(), corte.conCantidad = true;
        c.cortes << corte;
        return true;
    };
    // Every item of the list that is not blank, in order.
    const auto tomaLista = [&] {
        for (qint32 j = 1, n = li.Filas(); j <= n; ++j)
            if (filaTomada(j) && !toma(j)) break;
    };
    // A blank item among an incoming line's lots takes nothing: the item
    // rules, which count items by position, would give it the default lot
    // (or the whole line) and pass over a lot after it; the lots listed are
    // taken as if it were not there. An incoming line's sizes are all taken
    // likewise: the rules count the distinct sizes and walk the list by
    // position, so a size named on two rows, or a blank row, would pass over
    // a size after it (its units then coming in without it).
    c.todaLaLista = (x.salida && c.itemsLista > 0) || (c.lotesDeEntrada && ListaConBlancos(li)) || (tallesDeEntrada && conFilas);
    if (c.todaLaLista) {
        tomaLista();
    } else {
        qint32 j = 0;
        do {
            ++j;
            if (!toma(j)) break;
        } while (HayOtroItem(e.signo, x.banderas, j, c.cantidadItems, l.cantidad));
        // The item count of the rules (distinct pairs, or the parallel list
        // alone) and the next-item rule (up to the line's quantity) pass
        // over lots that are listed: lots with their quantities, or more
        // lots than the line, are taken whole, every lot of the list.
        if (c.lotesDeEntrada && !c.saltaSecuencia) {
            const auto conLote = std::count_if(c.cortes.cbegin(), c.cortes.cend(), [](const Corte& k) { return !Blanco(k.lote); });
            const bool conCantidades = std::any_of(c.cortes.cbegin(), c.cortes.cend(), [](const Corte& k) { return k.conCantidad; });
            if (conCantidades || (c.cantidadItems > 1 && conLote < c.itemsLista)) {
                c.cortes.clear();
                lote.clear(), serie.clear();
                tomaLista();
                c.todaLaLista = true;
            }
        }
    }
    // A serial received twice in one list would be two pieces under one name.
    RechazaSeriesRepetidas(x, c.cortes);
    // A list that names one lot, however many times (the incoming dialog
    // fills every unit's row with the lot typed on the first), and gives it
    // no quantity: the line comes in whole by that lot, with its own
    // quantities (a weight included), as a line of the default lot does.
    if (c.lotesDeEntrada && !c.saltaSecuencia && UnLoteNombrado(c.cortes)) {
        Corte unico = c.cortes.first();
        unico.cantidad = l.cantidad;
        unico.deLaLinea = true;
        c.cortes = {unico};
    }
    // Sizes whose quantities are all 0 drop (a receipt's sizes without
    // quantities are its rows, taken above): the line then moves whole by the
    // default lot (on the way in) or without a lot, as what a line's items
    // do not cover does, rather than nothing. (Outgoing picks that all drop
    // are refused later: they do not cover it.)
    if (c.cortes.isEmpty() && !c.saltaSecuencia && !(x.salida && c.itemsLista > 0)) {
        Corte entera{x.entrada ? LoteDefectoDeEntrada(x) : QString(), {}, l.cantidad};
        entera.deLaLinea = !Blanco(entera.lote);
        c.cortes << entera;
    }
    return c;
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

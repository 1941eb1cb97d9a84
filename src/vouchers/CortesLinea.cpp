#include "CortesLinea.h"
#include "CeldasPosteo.h"
#include "ListasPipe.h"
#include "PartesDePick.h"
#include "PicksLinea.h"
#include "SaldosSeries.h"
#include "SignosStock.h"
#include "TallesLinea.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace CeldasPosteo;
using LiteralSQL::Dobla;
using namespace PartesDePick;

namespace PasosLinea {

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

// The cuts of a line that the item rules do not walk: series carried as
// picks, column 46's one lot of an incoming line, a receipt's sizes one per
// unit row. True when the line is cut so (its cuts in `c`); else its list is
// walked by the rules, and `loteDeLaLinea` holds column 46's lot of an
// incoming line, whose serials the rules still cut.
bool CortesSinReglas(const Lectura& x, Cortes& c, QString& loteDeLaLinea) {
    const EntradaLinea& e = x.e;
    const LineaStock& l = x.l;
    const ListasLinea& li = x.listas;
    if (SeriesComoPicks(x)) {
        CortaSeriesComoPicks(x, c);
        if (c.cortes.isEmpty() && !c.saltaSecuencia) c.cortes << Corte{{}, {}, l.cantidad};
        return true;
    }
    // Column 46 on an incoming line: the line comes in whole by its one lot
    // (its serials, when it asks for them, are still cut by the rules). A
    // production order with requisitions passes over a negative line.
    if (x.entrada && x.perecedero) {
        loteDeLaLinea = LoteDeLaLinea(x);
        if (!x.conSeries) {
            if (l.cantidad < 0 && e.cortaEnNegativo) c.saltaSecuencia = true;
            else c.cortes << Corte{loteDeLaLinea, {}, l.cantidad, false, false, true};
            return true;
        }
    }
    // A receipt's sizes as the incoming dialog hands them back: each row is
    // one unit of the line, as a lot's row is; a list naming one size brings
    // the line in whole by it. Beside quantities, every size needs its own.
    if (x.entrada && x.talle && !x.perecedero && !e.transferencia) {
        if (const auto talles = TallesPorFila(li, x.banderas)) {
            CortaTallesPorFila(x, *talles, c);
            return true;
        }
        RechazaTallesSinCantidad(li, l.fila, l.articulo);
    }
    return false;
}

// The line's items: the cuts, the item count of the rules and whether the
// line stopped at a negative item.
Cortes ItemsDeLinea(const Lectura& x) {
    const EntradaLinea& e = x.e;
    const LineaStock& l = x.l;
    const ListasLinea& li = x.listas;
    Cortes c;
    c.cantidadItems = CuentaItemsLinea(li, e.signo, e.transferencia, x.banderas, e.itemsAnterior);
    QString loteDeLaLinea;
    if (CortesSinReglas(x, c, loteDeLaLinea)) return c;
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

}  // namespace PasosLinea

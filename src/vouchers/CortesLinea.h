#pragma once
// A stock line as the steps of its reader hand it on: what is read of it
// once (Lectura), and its cuts (Corte, Cortes), which the quantities step
// turns into items. The cuts are made in CortesLinea.cpp; the line's data,
// quantities and inputs are read in LineaStock.cpp. Internal to the stock
// posting's line reader; its names live in a namespace of their own, as
// other files keep helpers of the same short names.
#include "CeldasPosteo.h"
#include "LineaStock.h"
#include "SaldosSeries.h"
#include "numbering/ModStock.h"
#include "platform/Falla.h"
#include "platform/Valor.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace PasosLinea {

// A quantity in a message as the posting stores it, to four decimals.
QString TextoNumero(double d);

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
// be the line (see LineaStock.cpp).
double Redondeo(const LineaStock& l, double enBase);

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
                if (!CeldasPosteo::Blanco(it.serie)) series << CeldasPosteo::T(it.serie);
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

// The refusals and judgements both the cuts and the quantities take; each
// is described where it is made (CortesLinea.cpp).
[[noreturn]] void MasQueLaLinea(const LineaStock& l, double cubierto, const QString& unidad, double linea);
[[noreturn]] void SeriesIlegibles(const LineaStock& l, const QString& motivo);
QString LoteDefectoDeEntrada(const Lectura& x);
void RechazaPicksQueNoSonPiezas(const Lectura& x, const QVector<Corte>& cortes);
double TolerenciaSerie(const Lectura& x, double saldo);
bool SeriesEnterasSonLaLinea(const Lectura& x, const QVector<Corte>& cortes, double signo);

// The line's items: the cuts, the item count of the rules and whether the
// line stopped at a negative item.
Cortes ItemsDeLinea(const Lectura& x);

}  // namespace PasosLinea

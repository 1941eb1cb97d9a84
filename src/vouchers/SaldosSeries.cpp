/*
 * Loads an article's serial balances in one grouped query and judges a line's serial items against
 * them. Lee folds the rows into one SaldoSerie per deposit, lot and serial, with per-unit sums. En
 * and Donde find those by collation key, and Juzga returns the first refusal as text, built with
 * Lugares. A serial that Lee did not read counts as holding nothing.
 */
#include "SaldosSeries.h"
#include "CeldasPosteo.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "platform/Valor.h"
#include <cmath>

using ColacionTSQL::Clave;

namespace {
// Below this a balance is nothing: quantities are stored to four decimals.
constexpr double kNada = 0.00005;
QString TextoNumero(double d) { return Valor::Moneda(d).Texto(); }
}  // namespace

// For example, with base 12, of which 10 comes from movements in unit X that hold 1 X, En(X) is 1
// + convierte(2). When the other units hold no more than kNada, convierte is not called.
double SaldoSerie::En(const QString& unidad, const std::function<double(double)>& convierte) const {
    const EnUnidad propia = porUnidad.value(Clave(unidad));
    const double otras = base - propia.base;
    return propia.cantidad + (std::abs(otras) > kNada ? convierte(otras) : 0.0);
}

SaldosDeSeries SaldosDeSeries::Lee(const QString& articulo, const QStringList& series) {
    SaldosDeSeries s;
    if (series.isEmpty()) return s;
    QStringList literales;
    // Serials are trimmed but not padded, while the article is fixed to width 25.
    for (const QString& serie : series) literales << LiteralSQL::Texto(serie.trimmed());
    KelvaraFunciones& f = gFunciones();
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT IDDEPOSITO, NROLOTE, NROSERIE, IDUNIDAD, SUM(CANTIDAD), SUM(CANTIDADUD) "
                                          "FROM V_MV_STOCK WHERE IDARTICULO = ") +
                               LiteralSQL::Texto(CeldasPosteo::Ancho(articulo.trimmed(), 25)) +
                               QStringLiteral(" AND NROSERIE IS NOT NULL AND NROSERIE IN (") + literales.join(QLatin1Char(',')) +
                               QStringLiteral(") GROUP BY IDDEPOSITO, NROLOTE, NROSERIE, IDUNIDAD"),
                           rs, nullptr, 0, 1);
    QHash<QString, qsizetype> donde;
    for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
        const QString deposito = f.ValorNoNulo(rs.Fields(0)).Texto().trimmed();
        const QString lote = f.ValorNoNulo(rs.Fields(1)).Texto();
        const QString serie = f.ValorNoNulo(rs.Fields(2)).Texto().trimmed();
        // The 0x1f character between the parts keeps different splits of the same text apart. The
        // lot is keyed untrimmed, so an automatic lot's leading blanks stay part of its key.
        const QString clave = Clave(deposito) + QChar(0x1f) + Clave(lote) + QChar(0x1f) + Clave(serie);
        auto it = donde.constFind(clave);
        if (it == donde.cend()) {
            it = donde.insert(clave, s.saldos_.size());
            s.saldos_ << SaldoSerie{deposito, lote, serie, 0, {}};
        }
        SaldoSerie& saldo = s.saldos_[*it];
        const double cantidad = rs.Fields(4).ComoDoble(), base = rs.Fields(5).ComoDoble();
        // Rows for the same place in different units fold into one SaldoSerie: each unit keeps its
        // own sums, while base collects them all.
        SaldoSerie::EnUnidad& enUnidad = saldo.porUnidad[Clave(f.ValorNoNulo(rs.Fields(3)).Texto())];
        enUnidad.cantidad += cantidad;
        enUnidad.base += base;
        saldo.base += base;
    }
    gDatos().CierraRecordset(rs);
    return s;
}

const SaldoSerie* SaldosDeSeries::En(const QString& deposito, const QString& lote, const QString& serie) const {
    for (const SaldoSerie& s : saldos_)
        if (Clave(s.deposito) == Clave(deposito.trimmed()) && Clave(s.lote) == Clave(lote) && Clave(s.serie) == Clave(serie.trimmed()))
            return &s;
    return nullptr;
}

QVector<const SaldoSerie*> SaldosDeSeries::Donde(const QString& serie) const {
    QVector<const SaldoSerie*> donde;
    for (const SaldoSerie& s : saldos_)
        if (s.base > kNada && Clave(s.serie) == Clave(serie.trimmed())) donde << &s;
    return donde;
}

QString SaldosDeSeries::Lugares(const QVector<const SaldoSerie*>& donde, const QString& unidadBase) {
    QStringList lugares;
    for (const SaldoSerie* s : donde)
        lugares << QStringLiteral("en el depósito %1%2 (%3 %4)")
                       .arg(s->deposito,
                            CeldasPosteo::Blanco(s->lote) ? QString() : QStringLiteral(", lote o talle ") + s->lote.trimmed(),
                            TextoNumero(s->base), unidadBase);
    return lugares.join(QStringLiteral("; "));
}

QString SaldosDeSeries::Juzga(const JuicioSeries& j, const QVector<ItemLinea>& items) const {
    for (const ItemLinea& it : items) {
        if (CeldasPosteo::Blanco(it.serie)) continue;
        // The base-unit quantity is used when the item has one, and the line's quantity otherwise.
        // Multiplied by the pass's sign, it gives the movement, which is positive for an entry.
        const double mueve = j.signo * (it.cantidadBase != 0 ? it.cantidadBase : it.cantidad);
        const QString serie = it.serie.trimmed();
        if (mueve > 0) {
            // Entries by transfer or adjustment are not checked. Any other entry is refused while
            // the serial holds more than kNada anywhere.
            if (j.transferencia || j.ajuste) continue;
            const QVector<const SaldoSerie*> donde = Donde(it.serie);
            if (!donde.isEmpty())
                return QStringLiteral("la serie %1 ya tiene existencia %2, y una serie es una sola pieza: no entra otra vez "
                                      "mientras la tenga")
                    .arg(serie, Lugares(donde, j.unidadBase));
            continue;
        }
        const SaldoSerie* saldo = En(j.deposito, it.lote, it.serie);
        const double tiene = saldo ? saldo->base : 0;
        const QString lugar = QStringLiteral("el depósito %1%2").arg(
            j.deposito.trimmed(), CeldasPosteo::Blanco(it.lote) ? QString() : QStringLiteral(", lote o talle ") + it.lote.trimmed());
        // When nothing is held in the line's deposit under the item's lot, the refusal names the
        // places where the serial is held, if any.
        if (tiene <= kNada) {
            const QVector<const SaldoSerie*> donde = Donde(it.serie);
            return QStringLiteral("la serie %1 no tiene existencia en %2: %3")
                .arg(serie, lugar,
                     donde.isEmpty() ? QStringLiteral("no está en ningún depósito")
                                     : QStringLiteral("está ") + Lugares(donde, j.unidadBase));
        }
        const double toma = -mueve;
        const double tolerancia = j.tolerancia(tiene);
        // With tolerance 0 and a holding of 1: taking 1 passes, taking 0.5 passes only on an
        // adjustment, and taking 2 fails either way. saldo is non-null past the check above, so
        // enLinea receives a real balance.
        if (j.ajuste ? toma <= tiene + tolerancia : std::abs(toma - tiene) <= tolerancia) continue;
        const QString enLinea =
            j.otraUnidad ? QStringLiteral(" (%1 %2)").arg(TextoNumero(j.enLinea(*saldo)), j.unidad) : QString();
        return QStringLiteral("la serie %1 tiene %2 %3%4 en %5, no %6 %3: %7")
            .arg(serie, TextoNumero(tiene), j.unidadBase, enLinea, lugar, TextoNumero(toma),
                 j.ajuste ? QStringLiteral("un ajuste no la deja por debajo de nada")
                          : QStringLiteral("una serie sale entera, con lo que tiene"));
    }
    // This is reached only when no item was refused, because the first refusal returns at once and
    // later items go unjudged.
    return {};
}

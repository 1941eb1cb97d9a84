/*
 * Implements the stock balances and the voucher picker of the common voucher class, and reads the
 * class's configuration when it is created. A lot or series balance is a SUM over
 * STK_SERIES_Y_LOTES, filtered by article, deposit, lot, series and position. When lot and series
 * are both set aside, the balance by unit comes from ControlStock instead. Each multi-step
 * operation runs through CorrePasos with a reporter that hands any Falla to the error dialog, and
 * a stock query returns 0 unless every step completed.
 */
#include "ClsCmnCptes.h"
#include "Apoyo.h"
#include "ModStock.h"
#include "lookup/FrmConsComprobantes.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"

using LiteralSQL::Dobla;

namespace {

const QString kIgnorar = QStringLiteral("Ignorar");
// The comparison ignores case but does not trim, so "IGNORAR" sets an argument aside while "
// Ignorar" with a leading blank does not.
bool Ignora(const QString& valor) { return valor.compare(kIgnorar, Qt::CaseInsensitive) == 0; }
// An argument filters the sum only when it has non-blank text and is not "Ignorar"; a blank value
// and "Ignorar" both drop that condition.
bool SeUsa(const QString& valor) { return !RecortaBlancos(valor).isEmpty() && !Ignora(valor); }

Reporte ReportaStock() {
    // ObtieneStockLOTE and ObtieneStock share this reporter, so failures from both appear under
    // the routine name ObtieneStock.
    return [](const Falla& f) { return gDatos().MuestraError(f, QStringLiteral("ObtieneStock")); };
}

// SUM without GROUP BY always yields one row, even when nothing matches; that row's value is then
// NULL.
const QString kSumaLotes = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ");

QString CondicionArticulo(const QString& articulo) {
    // The article is trimmed, brought to width 25 by AnchoFijo and passed through Dobla, in that
    // order, before it is quoted.
    return QStringLiteral(" WHERE IDARTICULO = '") + Dobla(gFunciones().AnchoFijo(RecortaBlancos(articulo), 25)) +
           QStringLiteral("'");
}

QString CondicionDeposito(const QString& deposito) {
    // Unlike the article, the deposit is not trimmed before it is fixed to width 4.
    return QStringLiteral(" AND IdDeposito = '") + Dobla(gFunciones().AnchoFijo(deposito, 4)) + QStringLiteral("' ");
}

double LeeSaldo(const QString& sql) {
    Recordset rs;
    gDatos().AbreRecordset(sql, rs, nullptr, 0, 1);
    // CampoDeFila receives the message to use when the recordset comes back without a row.
    const Valor saldo = apoyo::CampoDeFila(rs, QStringLiteral("SaldoStock"), QStringLiteral("La suma de stock no devolvió ninguna fila."));
    // The field is passed through ValorNoNulo before it is converted to double.
    return gFunciones().TextoADoble(gFunciones().ValorNoNulo(saldo));
}

}  // namespace

ClsCmnCptes::ClsCmnCptes() {
    KelvaraFunciones& f = gFunciones();
    // Both rates are parsed with TextoAMoneda, the routine used for currency amounts, rather than
    // as plain numbers.
    mPIVA = f.TextoAMoneda(Valor(Cfg(QStringLiteral("PIVA"))));
    mPIVARec = f.TextoAMoneda(Valor(Cfg(QStringLiteral("PIVARec"))));
    // Only the text "SI", in any case, turns entries on; "S", "Yes" or a blank value leave the
    // flag false.
    mAsientosXStock = Cfg(QStringLiteral("AsientosXStock")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    // NumeroInicial takes the leading number of the setting, and EnteroPar16 narrows it to 16
    // bits.
    const qint16 largo = EnteroPar16(NumeroInicial(Cfg(QStringLiteral("LenDescripcion"))));
    // A length that reads as 0 falls back to 100; "80" gives 80, and a negative value is kept as
    // it is.
    gLenDesc = largo == 0 ? qint16(100) : largo;
}

void ClsCmnCptes::ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, const QString& UdBase,
                                     const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv) {
    double stock = 0;
    // ControlStock fills stock with the balance in the base unit, and StockUdBase is assigned that
    // balance whatever the equivalence gives.
    ControlStock(IdDeposito, IdArticulo, UdBase, stock);
    StockUdBase = stock;
    // through the one conversion, as this figure has always been taken; a
    // unit without an equivalence has no stock to show: 0
    StockEquiv = udEquivBuscada.isEmpty() ? 0 : CantidadEnUnidad(IdArticulo, udEquivBuscada, StockUdBase, UdBase).value_or(0);
}

double ClsCmnCptes::ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote) {
    double saldo = 0;
    QString sql;
    // There are two steps: build the query, then read the sum. If the reporter abandons either
    // step, completo is false and 0 is returned instead of a partial figure.
    const bool completo = CorrePasos({
        [&] {
            // Here article and deposit are always filtered, and "Ignorar" gets no special
            // treatment as it does in ObtieneStock.
            sql = kSumaLotes + CondicionArticulo(IdArticulo) + CondicionDeposito(IdDeposito);
            // An empty lot asks for the stock held without one.
            if (NroLote.isEmpty())
                sql += QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)");
            else
                sql += QStringLiteral(" AND NroLote = '") + Dobla(gFunciones().AnchoFijo(RecortaBlancos(NroLote), 25)) +
                       QStringLiteral("' ");
        },
        [&] { saldo = LeeSaldo(sql); },
    }, ReportaStock());
    return completo ? saldo : 0;
}

double ClsCmnCptes::ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote,
                                 const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad) {
    KelvaraFunciones& f = gFunciones();
    double saldo = 0;
    bool completo = false;
    // The balance comes from ControlStock only when both lot and series are "Ignorar". Any other
    // combination goes to the lot/series sum below, and that includes a blank lot and series.
    if (Ignora(NroLote) && Ignora(NroSerie)) {
        // The balance by unit.
        completo = CorrePasos({
            [&] {
                // The default deposit is written back into the caller's IdDeposito, so the caller
                // sees the resolved value.
                if (Ignora(IdDeposito))
                    IdDeposito = f.AnchoFijo(RecortaBlancos(Cfg(QStringLiteral("DepositoDefault"))), 4);
            },
            [&] {
                // The article's IdUnidad is read from v_ma_articulos, trimmed, fixed to width 4
                // and written back to the caller in the same way.
                if (Ignora(IdUnidad))
                    IdUnidad = f.AnchoFijo(
                        RecortaBlancos(f.ValorNoNulo(gDatos().DescripcionCodigo(QStringLiteral("v_ma_articulos"), IdArticulo,
                                                                                QStringLiteral("IdUnidad"),
                                                                                QStringLiteral("IdArticulo")))
                                           .Texto()),
                        4);
            },
            [&] {
                double stock = 0;
                ControlStock(IdDeposito, IdArticulo, IdUnidad, stock);
                saldo = stock;
            },
        }, ReportaStock());
        return completo ? saldo : 0;
    }

    // The sum over lots and series.
    bool usaSerie = false;
    bool usaLote = false;
    QString sql;
    completo = CorrePasos({
        [&] {
            Recordset rs;
            // Reads the article's series and lot flags. The message passed to CampoDeFila names
            // the article for the case where it has no row.
            gDatos().AbreRecordset(QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = '") +
                                       Dobla(f.AnchoFijo(RecortaBlancos(IdArticulo), 25)) + QStringLiteral("' "),
                                   rs, nullptr, 0, 1);
            const QString falta =
                QStringLiteral("El artículo %1 no existe: no se sabe si usa lotes o series.").arg(RecortaBlancos(IdArticulo));
            usaSerie = apoyo::CampoDeFila(rs, QStringLiteral("USASERIE"), falta).ComoBooleano();
            usaLote = apoyo::CampoDeFila(rs, QStringLiteral("USALOTE"), falta).ComoBooleano();
        },
        [&] {
            sql = kSumaLotes + CondicionArticulo(IdArticulo);
            // Each condition is added only when SeUsa holds, so a blank or "Ignorar" argument
            // widens the sum. The deposit is fixed to width 4, lot and series to 25, and position
            // to 15.
            if (SeUsa(IdDeposito)) sql += CondicionDeposito(IdDeposito);
            if (SeUsa(NroLote))
                sql += QStringLiteral(" AND NroLote = '") + Dobla(f.AnchoFijo(RecortaBlancos(NroLote), 25)) + QStringLiteral("' ");
            if (SeUsa(NroSerie))
                sql += QStringLiteral(" AND NroSerie = '") + Dobla(f.AnchoFijo(RecortaBlancos(NroSerie), 25)) + QStringLiteral("' ");
            if (SeUsa(IdPosicion))
                sql += QStringLiteral(" AND IdPosicion = '") + Dobla(f.AnchoFijo(RecortaBlancos(IdPosicion), 15)) +
                       QStringLiteral("' ");
            // An article with series only counts rows without a lot, and one with lots only counts
            // rows without a series. An article with both, or with neither, gets no extra
            // condition.
            if (usaSerie && !usaLote) sql += QStringLiteral(" AND NroLote is NULL ");
            if (usaLote && !usaSerie) sql += QStringLiteral(" AND NroSerie is NULL ");
        },
        [&] { saldo = LeeSaldo(sql); },
    }, ReportaStock());
    return completo ? saldo : 0;
}

void ClsCmnCptes::ConsultaComprobante(const QString& TC, QString& Respuesta, const Valor& Filtro,
                                      QString& IdComplemento, QString& Proveedor) {
    // One window per call: nothing of a previous pick survives.
    std::unique_ptr<FrmConsComprobantes> frm;
    // The `if (frm)` guards keep the later steps away from a window whose creation step did not
    // complete.
    CorrePasos({
        [&] { frm = std::make_unique<FrmConsComprobantes>(); },
        [&] { if (frm) frm->TC = TC; },
        [&] { if (frm) frm->Filtro = Filtro.Texto(); },
        [&] { if (frm) frm->NroComprobante.clear(); },
        [&] { if (frm) MuestraModal(*frm, nullptr); },
        [&] {
            // Without a window, the three outputs keep the values the caller passed in.
            if (!frm) return;
            Respuesta = frm->NroComprobante;
            IdComplemento = frm->IdComplemento;
            Proveedor = frm->Proveedor;
        },
        [&] { frm.reset(); },
    }, [](const Falla& f) { return gDatos().MuestraError(f, QStringLiteral("ConsultaComprobante")); });
}

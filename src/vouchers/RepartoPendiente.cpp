/*
 * Computes an article's pending quantity on a voucher with two reads that share one recordset. The
 * first read gives the ordered quantity from the voucher's input lines, and the second the summed
 * quantity of the stock movements made against it.
 */
#include "RepartoPendiente.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado) {
    KelvaraFunciones& f = gFunciones();
    KelvaraDatos& datos = gDatos();
    // k closes the TC literal and its parenthesis. It then filters by the trimmed voucher id and
    // by the article id fixed to width 25.
    const QString k = QStringLiteral("') AND IDCOMPROBANTE = '") + LiteralSQL::Dobla(RecortaBlancos(SucNroLetra)) +
                      QStringLiteral("' AND IDARTICULO = '") +
                      LiteralSQL::Dobla(f.AnchoFijo(RecortaBlancos(IdArticulo), 25)) + QStringLiteral("'");
    const QString tc = LiteralSQL::Dobla(TC);
    Recordset rs;
    double pedido = 0, aplicado = 0;
    try {
        datos.AbreRecordset(QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE (TC = '") + tc + k, rs);
        if (!rs.Bof()) {
            const Valor v = rs.Fields(QStringLiteral("Cantidad"));
            if (!v.EsNulo()) pedido = f.TextoAMoneda(v);
        }
        datos.AbreRecordset(QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE (TC = '") + tc + k, rs);
        if (!rs.Bof()) {
            const Valor v = rs.Fields(QStringLiteral("CANTIDAD"));
            if (!v.EsNulo()) aplicado = f.TextoAMoneda(v);
        }
    } catch (...) {
        datos.CierraRecordset(rs);
        throw;
    }
    datos.CierraRecordset(rs);
    // For example, ordered 10 and applied 4 gives 6. Ordered 3 and applied 5 gives 0, with
    // Aplicado set to 5.
    if (pedido < aplicado) pedido = aplicado;
    Aplicado = aplicado;
    const double r = pedido - aplicado;
    return r < 0 ? 0 : r;
}

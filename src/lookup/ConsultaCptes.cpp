/*
 * Turns a voucher type code and the picker's search boxes into one SELECT and a family number.
 * ResuelvePseudoTipo first maps a pseudo type such as "RM/PENDIENTES" to a real code plus the
 * pendientes and transporte flags. CondicionBusqueda turns the box texts into an "AND ... LIKE"
 * fragment. Arma then picks the statement by testing code and flags in a fixed order and places
 * that fragment and the caller's filtro in it. Arma may strip "where" from filtro in place, and it
 * reads configuration through the callback only on the pending-remito path.
 */
#include "ConsultaCptes.h"
#include "CodigosTipo.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include <QStringList>

namespace ConsultaCptes {

namespace {
using CodigosTipo::Es;
using CodigosTipo::EsUno;
// A configuration flag counts as on only when it reads SI, in any letter case.
bool EsSi(const QString& valor) { return Es(valor, "SI"); }
}  // namespace

TipoResuelto ResuelvePseudoTipo(const QString& tc) {
    // Each test sees the code as the previous ones left it.
    TipoResuelto r{tc};
    // Example: "rm/pendientes" gives tc "RM" with pendientes set; "RM/TRANSPORTE" gives "RM-T"
    // with only transporte set; "FC/ANTICIPOS" and "FP/PENDIENTES" give "FC" and "FP" with no
    // flag; any other code comes back unchanged with both flags clear.
    if (Es(r.tc, "RM/PENDIENTES")) { r.tc = QStringLiteral("RM"); r.pendientes = true; }
    if (Es(r.tc, "NP/PENDIENTES")) { r.tc = QStringLiteral("NP"); r.pendientes = true; }
    if (Es(r.tc, "OT/PENDIENTES")) { r.tc = QStringLiteral("OT"); r.pendientes = true; }
    if (Es(r.tc, "RM/PENDIENTES_COMPRAS")) { r.tc = QStringLiteral("RMC"); r.pendientes = true; }
    if (Es(r.tc, "PR/PENDIENTES")) { r.tc = QStringLiteral("PR"); r.pendientes = true; }
    if (Es(r.tc, "FC/ANTICIPOS")) r.tc = QStringLiteral("FC");
    if (Es(r.tc, "RM/TRANSPORTE")) { r.tc = QStringLiteral("RM-T"); r.transporte = true; }
    if (Es(r.tc, "FP/PENDIENTES")) r.tc = QStringLiteral("FP");
    return r;
}

QString CondicionBusqueda(const QString& textoNombre, const QString& textoNumero) {
    const auto conValor = [](const QString& t, const QString& reposo) {
        return !t.isEmpty() && t.compare(reposo, Qt::CaseInsensitive) != 0;
    };
    QString s;
    // Each box's text is trimmed before it goes in. Example: name "juan" with the number box at
    // rest gives "AND NOMBRE LIKE '%juan%' ".
    if (conValor(textoNombre, ReposoNombre))
        s = QStringLiteral("AND NOMBRE LIKE '%") + LiteralSQL::Dobla(RecortaBlancos(textoNombre)) + QStringLiteral("%' ");
    if (conValor(textoNumero, ReposoNumero))
        s = QStringLiteral("AND IDCOMPROBANTE LIKE '%") + LiteralSQL::Dobla(RecortaBlancos(textoNumero)) +
            QStringLiteral("%' ");
    // Empty when neither box counts. The fragment starts with "AND", so Arma can append it
    // straight after the TC test.
    return s;
}

QString SentenciaTransporte(const QString& filtro) {
    // A filtro of only blanks is still appended, but without the AND before it.
    const bool enBlanco = RecortaBlancos(filtro).isEmpty();
    // The outer join can repeat a remito once per matching MV_APLICACION row; the GROUP BY on
    // every selected column folds those repeats into one row per voucher.
    return QStringLiteral(
               "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
               "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ") +
           QStringLiteral(" FROM         dbo.V_MV_Stock LEFT OUTER JOIN") +
           QStringLiteral(" dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND") +
           QStringLiteral(" dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen") +
           QStringLiteral(" WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
                          "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = "
                          "N'TKFC' OR dbo.MV_APLICACION.TC = N'TK') ") +
           (enBlanco ? QString() : QStringLiteral(" AND ")) + filtro +
           QStringLiteral(" GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,"
                          "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA "
                          "DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO");
}

// Every return pairs the statement with a family number from 1 to 24, one per return.
Sentencia Arma(const QString& tc, bool pendientes, bool transporte, QString& filtro, const QString& busqueda,
               const LectorConfiguracion& cfg) {
    // P is the code passed through AnchoFijo with width 4, with its apostrophes doubled, ready to
    // sit between the quotes of TC = '...'.
    const QString P = LiteralSQL::Dobla(gFunciones().AnchoFijo(RecortaBlancos(tc), 4));
    const QString& S = busqueda;
    // Blankness is checked at each use, so a filtro that sinWhere leaves empty counts as no
    // condition.
    const auto enBlanco = [&] { return RecortaBlancos(filtro).isEmpty(); };
    // " AND " and the condition when there is one; nothing otherwise.
    const auto yF = [&] { return enBlanco() ? QString() : QStringLiteral(" AND ") + filtro; };
    // " AND " when there is a condition; the condition follows it either way.
    const auto siY = [&] { return enBlanco() ? QString() : QStringLiteral(" AND "); };
    // Removes every "where", in any case, from anywhere in filtro: " where CUENTA = 1" becomes "
    // CUENTA = 1", which then follows the " AND " that siY gives.
    const auto sinWhere = [&] {
        if (filtro.trimmed().contains(QLatin1String("where"), Qt::CaseInsensitive))
            filtro.remove(QStringLiteral("where"), Qt::CaseInsensitive);
    };
    const QString abreOT = QStringLiteral(
        " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
        "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = '");

    // The checks run top to bottom and the first match returns, so the pending and transport
    // variants must stay ahead of the general lists; "RMC" without pendientes falls through to
    // family 9 or 10.
    if (Es(tc, "RMC") && pendientes)
        return {1, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                                  "C_RemitosPendientes with(nolock) WHERE TC = '") +
                       P + QStringLiteral("' ") + S + yF() + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};

    if (Es(tc, "RM") && pendientes) {
        // With a condition, UsaRemitoContado alone picks V_RemitosPendientes (family 2) or
        // V_MV_CPTE (family 3). EntregaParcialRemito is read only when filtro is blank and
        // UsaRemitoContado is SI.
        if (!enBlanco()) {
            if (EsSi(cfg(QStringLiteral("UsaRemitoContado"))))
                return {2, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                                          "Importe, '' AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = '") +
                               P + QStringLiteral("' ") + S + QStringLiteral(" AND ") + filtro +
                               QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};
            return {3, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                      "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE "
                                      "COMPLEMENTARIO = 0 AND TC = '") +
                           P + QStringLiteral("'") + S + QStringLiteral(" AND ") + filtro +
                           QStringLiteral("  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC")};
        }
        if (EsSi(cfg(QStringLiteral("UsaRemitoContado"))) && !EsSi(cfg(QStringLiteral("EntregaParcialRemito"))))
            return {4, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe "
                                      "FROM V_RemitosPendientes with(nolock) WHERE TC = '") +
                           P + QStringLiteral("'") + S + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};
        return {5, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                  "OBSERVACIONES,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) "
                                  "WHERE COMPLEMENTARIO = 0 AND TC = '") +
                       P + QStringLiteral("'") + S +
                       QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC")};
    }

    // The third-party list ignores P, the search and filtro.
    if (Es(tc, "T3"))
        return {6, QStringLiteral("SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO")};

    // These codes read MV_ASIENTOS and ignore the search; without a condition only rows with
    // SECUENCIA = 1 are listed.
    if (EsUno(tc, {"NCPE", "NDPR"})) {
        if (!enBlanco())
            return {7, QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + P +
                           QStringLiteral("' AND ") + filtro + QStringLiteral(" ORDER BY SUCURSAL, NUMERO, LETRA DESC ")};
        return {8, QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + P +
                       QStringLiteral("' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC")};
    }

    if (EsUno(tc, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"})) {
        if (!enBlanco())
            return {9, QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = '") + P + QStringLiteral("'") +
                           S + QStringLiteral(" AND ") + filtro + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC ")};
        return {10, QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = '") + P + QStringLiteral("'") + S +
                        QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};
    }

    // yF adds the condition only when there is one, so one statement serves both cases.
    if (Es(tc, "OT") && pendientes)
        return {11, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, "
                                   "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) "
                                   "WHERE TC = '") +
                        P + QStringLiteral("'") + S + yF() + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};

    // Without pendientes, OT reads the same view and columns as family 11.
    if (Es(tc, "OT")) {
        if (!enBlanco())
            return {12, abreOT + P + QStringLiteral("'") + S + QStringLiteral(" AND ") + filtro +
                            QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};
        return {13, abreOT + P + QStringLiteral("'") + S + QStringLiteral(" ") + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};
    }

    // Both pending statements leave out rows with FINALIZADA or anulada set.
    if (Es(tc, "NP") && pendientes) {
        if (!enBlanco())
            return {14, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                                       "Importe, FechaPreparacion, fechahora_grabacion,IdPalm,Observaciones,"
                                       "Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = '") +
                            P + QStringLiteral("'") + S + QStringLiteral(" AND ") + filtro +
                            QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC")};
        return {15, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                                   "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
                                   "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = '") +
                        P + QStringLiteral("'") + S +
                        QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC")};
    }

    // With a condition the rows come from V_MV_CPTE with APROBADO = 1 and FINALIZADA = 0; without
    // one they come from V_PR_PENDIENTES with only APROBADO = 1.
    if (Es(tc, "PR") && pendientes) {
        if (!enBlanco())
            return {16, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                       "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) "
                                       "WHERE TC = '") +
                            P + QStringLiteral("'") + S + QStringLiteral(" AND APROBADO = 1 AND ") + filtro +
                            QStringLiteral(" AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC")};
        return {17, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                   "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = '") +
                        P + QStringLiteral("'") + S + QStringLiteral(" AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC")};
    }

    // sinWhere runs before siY tests blankness, so a filtro of just "WHERE" adds nothing after the
    // fixed filter.
    if (Es(tc, "OC")) {
        sinWhere();
        return {18, QStringLiteral(" SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
                                   "comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = '") +
                        P + QStringLiteral("'") + S +
                        QStringLiteral(" AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)") + siY() + filtro +
                        QStringLiteral(" ORDER BY IDCOMPROBANTE DESC")};
    }

    // Unlike the other lists, filtro comes before the search S here, both after the closing quote
    // of P.
    if (Es(tc, "FP")) {
        sinWhere();
        return {19, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                                   "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = '") +
                        P + QStringLiteral("' ") + siY() + filtro + QStringLiteral(" ") + S +
                        QStringLiteral("  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC")};
    }

    // Reached only without pendientes, since the pending RM case returned earlier; filtro loses
    // its "where" before SentenciaTransporte appends it.
    if (Es(tc, "RM") && transporte) {
        sinWhere();
        return {20, SentenciaTransporte(filtro)};
    }

    // Every remaining code lists V_MV_CPTE. RM adds COMPLEMENTARIO = 0, and without a condition
    // also BLOQUEADA = 0. Example: "FC" with filtro "CUENTA = '10'" gives family 22.
    const bool remito = Es(tc, "RM");
    if (!enBlanco()) {
        if (remito)
            return {21, QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND TC = '") + P +
                            QStringLiteral("'") + S + QStringLiteral(" AND ") + filtro +
                            QStringLiteral(" ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ")};
        return {22, QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = '") + P + QStringLiteral("'") + S +
                        QStringLiteral(" AND ") + filtro + QStringLiteral(" ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ")};
    }
    if (remito)
        return {23, QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = '") +
                        P + QStringLiteral("'") + S + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC")};
    return {24, QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = '") + P + QStringLiteral("'") + S +
                    QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC")};
}

}  // namespace ConsultaCptes

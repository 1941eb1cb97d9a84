/*
 * Reads voucher-type data to give a voucher's stock or VAT-book sign. It also gives the next
 * automatic lot number and that lot's stored width, tells whether a voucher has brsm stock
 * movements, and gives an article's pending quantity on a voucher. Only the sign lookup runs as
 * error-trapped steps.
 */
#include "SignosStock.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

using LiteralSQL::Dobla;

namespace {

bool Es(const QString& a, const char* b) { return RecortaBlancos(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EnLista(const QString& tc, const QStringList& lista) { return gFunciones().EstaEnLista(Valor(tc), lista); }

const QStringList kEntradas = {"IR", "AJP", "FCC", "NDC", "LNDC", "FPC", "NC", "RMC"};
const QStringList kSalidas = {"VS", "AJN", "FC", "ND", "FP", "NCC", "LNCC", "RM", "TR"};
const QStringList kIvaPositivo = {"FCC", "NDC", "LNDC", "FC", "TK", "TKFC", "FP", "FPC"};
const QStringList kIvaNegativo = {"NC", "NCC", "LNCC", "NCP", "NCCP"};

// A field as text; a null matches nothing.
QString Campo(const Recordset& rs, const char* nombre) {
    const Valor v = rs.Fields(QLatin1String(nombre));
    // A null reads as a text that no compared code equals, so it falls through to the next rule.
    return v.EsNulo() ? QStringLiteral("\x01") : v.Texto();
}

}  // namespace

qint16 ObtieneSignoComprobante(const QString& TC, bool LibroIVA, bool DebitoProveedor) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    qint16 signo = 0;
    bool existe = false;
    Recordset rs;
    CorrePasos({
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO='") +
                                Dobla(f.AnchoFijo(RecortaBlancos(TC), 4)) + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            existe = !rs.Bof();
        },
        [&] {
            // For an unknown type only a warning is shown. The later steps are skipped, so 0 is
            // returned.
            if (existe) return;
            MsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"), Estilo::Critico,
                   QStringLiteral("Aviso al operador!!!"));
        },
        [&] {
            if (!existe) return;
            // For the stock sign, the table's ES column decides first. The fixed entry and exit
            // lists apply only when ES is neither E nor S.
            if (!LibroIVA) {
                const QString es = Campo(rs, "ES");
                if (Es(es, "E")) signo = 1;
                else if (Es(es, "S")) signo = -1;
                else if (EnLista(TC, kEntradas)) signo = 1;
                else if (EnLista(TC, kSalidas)) signo = -1;
                return;
            }
            // For the VAT-book sign, the first rule that holds decides, in this order: ND by
            // DebitoProveedor, the positive list, the table's Signo, the negative list, then
            // Ventas with H or Compras with D as -1, and 1 otherwise. So a non-null Signo beats
            // the negative list.
            const Valor signoTabla = rs.Fields(QStringLiteral("Signo"));
            if (Es(TC, "ND")) signo = DebitoProveedor ? -1 : 1;
            else if (EnLista(TC, kIvaPositivo)) signo = 1;
            else if (!signoTabla.EsNulo()) signo = EnteroPar16(f.TextoADoble(signoTabla));
            else if (EnLista(TC, kIvaNegativo)) signo = -1;
            else if (Es(Campo(rs, "Sistema"), "Ventas") && Es(Campo(rs, "DebeHaber"), "H")) signo = -1;
            else if (Es(Campo(rs, "Sistema"), "Compras") && Es(Campo(rs, "DebeHaber"), "D")) signo = -1;
            else signo = 1;
        },
        [&] {
            if (!existe) return;
            d.CierraRecordset(rs);
            // A found type that no stock rule matched, such as one with a blank ES and a TC in
            // neither list, gets 1.
            if (signo == 0) signo = 1;
        },
    }, [](const Falla& e) { return gDatos().MuestraError(e, QStringLiteral("ObtieneSignoComprobante%")); });
    return signo;
}

QString ObtieneLoteAutomatico() {
    Recordset rs;
    // Automatic lots are those whose first character is a blank. MAX compares text, which yields
    // the greatest number only when all such lots share one right-aligned width.
    gDatos().AbreRecordset(
        QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "), rs, nullptr, 0, 1);
    const Valor maximo = rs.Bof() ? Valor::Nulo() : rs.Fields(QStringLiteral("Maximo"));
    gDatos().CierraRecordset(rs);
    // With no automatic lot yet, numbering starts at 1. Otherwise the trimmed maximum is read as a
    // number and increased, so 41 gives 42.
    if (maximo.EsNulo()) return QStringLiteral("1");
    const double siguiente = gFunciones().TextoAMoneda(Valor(RecortaBlancos(maximo.Texto()))) + 1;
    return LiteralSQL::Numero(siguiente);
}

// This right-aligns the number to width 25, so any number shorter than 25 starts with the blank
// the maximum query looks for.
QString AnchoLoteAutomatico(const QString& numero) { return gFunciones().AlineaDerecha(RecortaBlancos(numero), 25); }

bool TieneBRSM(const QString& Tcp, const QString& IdCptep) {
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("Select * from v_mv_stock where tc = 'brsm' and tc_origen = '") + Dobla(Tcp) +
                               QStringLiteral("' and idcomprobante_origen = '") + Dobla(IdCptep) + QStringLiteral("'"),
                           rs, nullptr, 0, 1);
    const bool hay = !rs.Bof();
    gDatos().CierraRecordset(rs);
    return hay;
}

double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    const QString k = QStringLiteral("') AND IDCOMPROBANTE = '") + Dobla(RecortaBlancos(SucNroLetra)) +
                      QStringLiteral("' AND IDARTICULO = '") + Dobla(f.AnchoFijo(RecortaBlancos(IdArticulo), 25)) +
                      QStringLiteral("'");
    // Each read takes the named field of the first row, gives 0 when there is no row or the field
    // is null, and closes its own recordset.
    auto primero = [&](const QString& sql, const char* campo) {
        Recordset rs;
        d.AbreRecordset(sql, rs, nullptr, 0, 1);
        const Valor v = rs.Bof() ? Valor::Nulo() : rs.Fields(QLatin1String(campo));
        d.CierraRecordset(rs);
        return v.EsNulo() ? 0.0 : f.TextoADoble(v);
    };
    double pedido = primero(QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE (TC = '") + Dobla(TC) + k,
                            "Cantidad");
    const double aplicado =
        primero(QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE (TC = '") + Dobla(TC) + k, "CANTIDAD");
    // An ordered quantity below the applied one is raised to match it, so the result never drops
    // below zero.
    if (pedido < aplicado) pedido = aplicado;
    Aplicado = aplicado;
    const double pendiente = pedido - aplicado;
    return pendiente < 0 ? 0 : pendiente;
}

/*
 * Builds the requisition detail page with one GeneradorSolicitud per call. Genera runs fixed
 * steps: the frame lines, the lookup of the BRISOMAR head row, then that row's data and its
 * BRISOMARDET lines only if the row was found, and finally the closing tags. Each step writes into
 * a private list that joins lineas_ only when the step completes. Failed steps are handled by
 * CorrePasos with the caller's reporta.
 */
#include "PaginaSolicitud.h"
#include "DetalleComprobante.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

namespace {

// H escapes a field's text for HTML; HT first passes the text through RecortaBlancos and is used
// for the article code and description.
QString H(const Valor& v) { return EscapaHtml(v.Texto()); }
QString HT(const Valor& v) { return EscapaHtml(RecortaBlancos(v.Texto())); }

class GeneradorSolicitud {
public:
    // The key's validity and the requisition number are settled once here; Cabecera checks valida_
    // before any query.
    GeneradorSolicitud(ClsConsCptesVtas& kit, const ClaveComprobante& clave) : kit_(kit), c_(clave) {
        valida_ = ClaveValida(c_);
        nro_ = c_.sucursal + c_.numero + c_.letra;
    }

    QStringList Genera(const Reporte& reporta) {
        CorrePasos(
            {
                [&] { Paso([&](QStringList& l) { l << kit_.getCabeceraHTML(QStringLiteral("BSC001CBTEdetalle"), false); }); },
                [&] { Paso([&](QStringList& l) { l << LineaEmpresaPagina(); }); },
                [&] { Paso([&](QStringList& l) { l << LineaTituloComprobante(c_); }); },
                [&] { Cabecera(); },
                [&] {
                    // Datos and Insumos read the head row, so both are skipped when Cabecera found
                    // none.
                    if (hallado_) Paso([&](QStringList& l) { Datos(l); });
                },
                [&] {
                    if (hallado_) Paso([&](QStringList& l) { Insumos(l); });
                },
                [&] { Paso([&](QStringList& l) { l << QStringLiteral("</body></html>"); }); },
            },
            reporta);
        // GenerarDetalleBrisomar builds a fresh generator for each call and runs Genera once on
        // it.
        return std::move(lineas_);
    }

private:
    // A step joins the page only when it completes: running it again never
    // doubles a line.
    template <class F>
    void Paso(F escribe) {
        // Lines gather in a local list, so a step that throws midway adds nothing and a rerun
        // starts from scratch.
        QStringList propias;
        escribe(propias);
        lineas_ += propias;
    }
    static Valor Campo(const Recordset& rs, const char* nombre) { return rs.Fields(QString::fromLatin1(nombre)); }

    void Cabecera() {
        // Reset first, so that an invalid key or a query that throws leaves hallado_ false.
        hallado_ = false;
        if (!valida_) return;
        // nro_ goes inside quotes after LiteralSQL::Dobla; the same literal selects the detail
        // lines in Insumos.
        gDatos().AbreRecordset(
            QStringLiteral("SELECT NroSolicitud,FechaCarga,FechaComprometido,Usuario,Comentario,FechaOrdenCpra,"
                           "ProveedorSug,UNegocio,Transmision,Finalizada,Modo FROM BRISOMAR WHERE NROSOLICITUD='") +
                LiteralSQL::Dobla(nro_) + QStringLiteral("'"),
            cab_);
        // Bof on the freshly opened recordset means it holds no rows.
        hallado_ = !cab_.Bof();
        if (hallado_) cab_.MoveFirst();
    }

    // Writes the head table from cab_, which Cabecera left on its first row; the type is followed
    // by branch, number and letter joined.
    void Datos(QStringList& l) {
        const KelvaraFunciones f;
        // nn passes each field through ValorNoNulo; only FechaCarga is read raw with Campo.
        auto nn = [&](const char* nombre) { return f.ValorNoNulo(Campo(cab_, nombre)); };
        l << QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5>"
                            "<B>Sr/s.:</B></TD>"
                            "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>"
                            "</TD>"
                            "<TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                 H(nn("ProveedorSug")) +
                 QStringLiteral("</TD>"
                                "<TD> </TD><TD class=TableCabeceraValor COLSPAN=14>"
                                "<B>") +
                 EscapaHtml(c_.tc) + QLatin1Char(' ') + EscapaHtml(nro_) + QStringLiteral("</B></TD>");
        l << QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP></TD></TR>");
        // The FINALIZADO cell is added only when the field is non-empty and reads true as a
        // boolean.
        const Valor finalizada = nn("finalizada");
        if (!finalizada.EsVacio() && finalizada.ComoBooleano())
            l << QStringLiteral("<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante FINALIZADO</TD></TR>");
        l << QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8>"
                            "<B>Domicilio:</B></TD>"
                            "<TD  class=TableCabeceravalor COLSPAN=27 NOWRAP>"
                            "</TD>"
                            "</TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8>"
                            "<B>Localidad:</B></TD>"
                            "<TD class=TableCabeceravalor COLSPAN=27 NOWRAP>"
                            "</TD>"
                            "<TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5>"
                            "<B>Cp.</B></TD>"
                            "<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>"
                            "</TD>"
                            "<TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11>"
                            "<B>Fecha:</B></TD>"
                            "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                 H(Campo(cab_, "FechaCarga")) + QStringLiteral("</TD></TR>");
        l << QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15>"
                            "<B>Observaciones:</B></TD>"
                            "<TD class=TableCabeceraValor COLSPAN=1><B>") +
                 H(nn("Comentario")) +
                 QStringLiteral("</B></TD>"
                                "<TD class=TableCabeceraValor COLSPAN=1><B>"
                                "</B></TD>"
                                "</TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=4>"
                                "<B>Usuario:</B></TD><TD COLSPAN=3> </TD>"
                                "<TD class=TableCabeceraValor COLSPAN=19>") +
                 H(nn("Usuario")) +
                 QStringLiteral("</TD>"
                                "<TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4>"
                                "<B>Tel:</B></TD><TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>"
                                "</TD><TD COLSPAN=3> </TD>");
        l << QStringLiteral("<TD class=TableCabeceraCaption COLSPAN=7><B><I>Comprometido</I></B></TD>"
                            "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                 H(nn("FechaComprometido")) + QStringLiteral("</FONT></TD></TR>");
        l << QStringLiteral("</TABLE>");
    }

    // Uses its own recordset, separate from cab_; with no detail rows it returns before writing,
    // so the whole INSUMOS table is left out.
    void Insumos(QStringList& l) {
        Recordset rs;
        gDatos().AbreRecordset(QStringLiteral("SELECT IDARTICULO,DESCRIPCION,UNIMED,CANTIDAD,PRECIO from BRISOMARDET  with(nolock) "
                                              "WHERE NroSolicitud='") +
                                   LiteralSQL::Dobla(nro_) + QStringLiteral("'"),
                               rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>"
                            "<FONT SIZE=1 FACE=' Times New Roman '><B>INSUMOS</B>"
                            "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
                            "<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                            "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                            "<TD CLASS=TableCABDetalle >UNIDAD</TD>"
                            "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                            "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD></TR>");
        // Cell openings shared by every row; importe right-aligns the numeric columns.
        const QString celda = QStringLiteral("<TD CLASS=TableROWDetalle>");
        const QString importe = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");
        const QString fin = QStringLiteral("</TD>");
        // One table row per detail record: code and description through HT; unit, quantity and
        // price through H, with the price in the column headed IMPORTE.
        for (; !rs.Eof(); rs.MoveNext()) {
            l << QStringLiteral("<TR VALIGN=TOP>") + QStringLiteral("<TD CLASS=TableROWDetalle>   <font color=BLACK>") +
                     HT(Campo(rs, "IdArticulo")) + fin + QStringLiteral("<TD CLASS=TableROWDetalle> <font color=BLACK>") +
                     HT(Campo(rs, "Descripcion")) + QStringLiteral(" </TD>") + celda + H(Campo(rs, "UniMed")) + fin +
                     importe + H(Campo(rs, "Cantidad")) + fin + importe + H(Campo(rs, "Precio")) + fin +
                     QStringLiteral("</TR>");
        }
        l << QStringLiteral("</TABLE>");
    }

    ClsConsCptesVtas& kit_;
    ClaveComprobante c_;
    QString nro_;
    bool valida_ = false;
    bool hallado_ = false;
    Recordset cab_;
    QStringList lineas_;
};

}  // namespace

// esVenta is not read; kit and key go to a temporary generator whose lines are returned.
QStringList GenerarDetalleBrisomar(ClsConsCptesVtas& kit, const ClaveComprobante& clave, bool /*esVenta*/,
                                   const Reporte& reporta) {
    return GeneradorSolicitud(kit, clave).Genera(reporta);
}

/*
 * Builds the detail page of a voucher as a list of HTML lines, in five variants: the viewer's
 * voucher page and the commercial, stock, receipt and accounting-entry pages linked from it.
 * Generador holds one voucher key and a Pagina that names, for its variant, the readings that
 * query the header into cab_ and set hallado_, and the sections that turn cab_ and further queries
 * into lines. Genera runs the head, company and title lines, then the readings, then each section
 * only if hallado_ is set, then the end. Each of these runs as its own step through CorreEnOrden,
 * so a failed step can be rerun or skipped. Each public GenerarDetalle function builds one
 * Generador and returns its lines.
 */
#include "DetalleComprobante.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include <vector>

namespace {

// Pieces the body sections share.
const QString kAbreSeccion = QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>");
// Each section that lists rows opens its table with this after kAbreSeccion and kFuenteSeccion and
// closes it with kFinTabla.
const QString kTablaSeccion = QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>");
const QString kFila = QStringLiteral("<TR VALIGN=TOP>");
const QString kFinFila = QStringLiteral("</TR>");
const QString kCelda = QStringLiteral("<TD CLASS=TableROWDetalle>");
const QString kCeldaImporte = QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>");
const QString kFinCelda = QStringLiteral("</TD>");
const QString kFinCeldaEsp = QStringLiteral(" </TD>");
const QString kFinTabla = QStringLiteral("</TABLE>");
// Leaves the HREF open: callers append a link target and then ">", as Enlace and EnlaceFila do.
const QString kCeldaEnlace = QStringLiteral("<TD CLASS=TableRowdETALLE><A HREF=");
const QString kCeldaFecha = QStringLiteral("<TD CLASS=TableRowdETALLE>");
const QString kCeldaHistorial = QStringLiteral("<TD CLASS=TableRowDetalle>");
const QString kCabeceraAplicacion =
    QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TC</TD>"
                   "<TD CLASS=TableCABDetalle>COMPROBANTE</TD>"
                   "<TD CLASS=TableCABDetalle>RECIBO</TD>"
                   "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>");
const QString kFuenteSeccion = QStringLiteral("<FONT SIZE=1 FACE=' Times New Roman '><B>");

// A value as page text: as it comes, Null as nothing, escaped.
QString H(const Valor& v) { return EscapaHtml(v.Texto()); }
// The QString overload escapes text that was already put together, such as the padded month and
// number of an entry.
QString H(const QString& s) { return EscapaHtml(s); }
// A trimmed value (blanks at both ends).
QString HT(const Valor& v) { return EscapaHtml(RecortaBlancos(v.Texto())); }
// A value inside SQL quotes.
QString Q(const QString& s) { return LiteralSQL::Dobla(s); }

// The three parts of a 13-character voucher id, used to build links to vouchers whose id comes as
// one field.
struct Split13 {
    QString sucursal, numero, letra;
};
// Positions 0-3, 4-11 and 12: "000100001234A" splits into "0001", "00001234" and "A"; a shorter
// text gives shorter or empty parts, not an error.
Split13 Parte13(const QString& v) { return {v.mid(0, 4), v.mid(4, 8), v.mid(12, 1)}; }

// The page a writer makes: the viewer's voucher page, or one of the linked
// pages, which share its frame and sections with small differences.
enum class Variante { Visor, Comercial, Stock, Recibo, Asiento };

// Three columns for the linked pages' application lists, without the RECIBO column of
// kCabeceraAplicacion.
const QString kCabeceraAplicacionCorta =
    QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>TC</TD>"
                   "<TD CLASS=TableCABDetalle>COMPROBANTE</TD>"
                   "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>");

// The steps of a page in order, each under the answer rule on its own: 4 runs
// it again, 5 goes on with the next, anything else leaves the page as far as
// it was written.
void CorreEnOrden(const std::vector<Paso>& pasos, const Reporte& reporta) {
    // Each step gets its own CorrePasos call; once one returns false the loop ends, so the later
    // steps, the page end included, write nothing.
    for (const Paso& paso : pasos)
        if (!CorrePasos({paso}, reporta)) return;
}

class Generador {
public:
    // The constructor only stores the key and derives its forms; no query runs until Genera.
    Generador(ClsConsCptesVtas& kit, const ClaveComprobante& clave, bool esVenta, Variante variante = Variante::Visor,
              const QString& cuenta = {})
        : kit_(kit), c_(clave), venta_(esVenta), var_(variante), pag_(PaginaDe(variante)), cuenta_(cuenta) {
        const KelvaraFunciones f;
        // The type through AnchoFijo at width 4, used as the TC value in most statements; a few
        // statements and the type tests use c_.tc as given.
        claveTipo_ = f.AnchoFijo(c_.tc, 4);
        // The voucher id is branch, number and letter joined, and is compared against the
        // idcomprobante columns.
        id_ = c_.sucursal + c_.numero + c_.letra;
        // A key that fails ClaveValida makes every reading skip its query, so hallado_ stays false
        // and the page gets only its frame and its end.
        valida_ = ClaveValida(c_);
    }

    // The frame's head, company and title lines, the page's readings, its
    // sections when the readings found the document, and its end.
    QStringList Genera(const Reporte& reporta) {
        // Each step is a lambda that captures this; CorreEnOrden runs them all before Genera
        // returns, so the object outlives them.
        std::vector<Paso> pasos;
        for (Seccion s : {&Generador::Cabeza, &Generador::Empresa, &Generador::Titulo})
            pasos.push_back([this, s] { Escribe(s); });
        // Readings are member functions without a list argument: they fill cab_, hallado_ and the
        // entry state but write no lines.
        for (Lectura lee : pag_.lecturas) pasos.push_back([this, lee] { (this->*lee)(); });
        for (Seccion s : pag_.secciones)
            pasos.push_back([this, s] {
                // hallado_ is read when the step runs, not when it is queued, so it reflects the
                // readings that ran just before.
                if (hallado_) Escribe(s);
            });
        // The end runs whether or not the voucher was found, so even an empty page is closed.
        pasos.push_back([this] { Escribe(pag_.fin); });
        CorreEnOrden(pasos, reporta);
        // Moves the lines out; each GenerarDetalle function uses a fresh Generador for a single
        // call.
        return std::move(lineas_);
    }

private:
    using Lectura = void (Generador::*)();
    using Seccion = void (Generador::*)(QStringList&);

    // One page variant: what its frame says, the readings that find the
    // document (run always), the sections written when it was found, in page
    // order, and its end.
    struct Pagina {
        QString cabeza;       // the title of the head line
        QString tablaTipos;   // where the title's type description is read
        bool tituloAbierto;   // the title table stays open even without a description
        // Run in order before any section; on the entry page SondaCuenta has to come first,
        // because CabeceraAsiento reads the entry numbers it sets.
        std::vector<Lectura> lecturas;
        // Written in this order, each one only when the readings set hallado_.
        std::vector<Seccion> secciones;
        // The last step, written whether or not the voucher was found.
        Seccion fin;
    };

    // The five variants are function-local statics built on the first call; pag_ keeps a reference
    // to one of them for the object's whole life.
    static const Pagina& PaginaDe(Variante v) {
        using G = Generador;
        // These locals serve only the first initialization of the statics below.
        const QString detalle = QStringLiteral("BSC001CBTEdetalle"), tipos = QStringLiteral("TA_COMPROBANTES");
        static const Pagina visor{detalle, tipos, false, {&G::Cabecera},
                                  {&G::Cliente, &G::Insumos, &G::Tareas, &G::Observaciones, &G::MediosDePago, &G::Totales,
                                   &G::Aplicados, &G::QueAplican, &G::OrdenDeTrabajo, &G::Recepciones, &G::Historial,
                                   &G::UnidadNegocio},
                                  &G::FinComprobante};
        // The commercial page names its types from the number ranges.
        static const Pagina comercial{detalle, QStringLiteral("V_TA_CPTE"), false, {&G::Cabecera},
                                      {&G::Cliente, &G::Insumos, &G::Tareas, &G::Observaciones, &G::Totales,
                                       &G::AplicadosCortos, &G::QueAplicanCortos, &G::Recepciones, &G::Historial,
                                       &G::UnidadNegocio},
                                      &G::FinComprobante};
        static const Pagina stock{detalle, tipos, false, {&G::CabeceraStock},
                                  {&G::EncabezadoStock, &G::LineasStock, &G::AplicadosCortos, &G::QueAplicanCortos,
                                   &G::Recepciones, &G::Historial, &G::UnidadNegocio},
                                  &G::FinComprobante};
        // The receipt page writes its header rows into the title table.
        static const Pagina recibo{QStringLiteral("BSC001RECIBOdetalle"), tipos, true, {&G::CabeceraRecibo},
                                   {&G::EncabezadoRecibo, &G::DetallesDelPago, &G::Afectados, &G::TotalEnLetras,
                                    &G::Concepto, &G::Retenciones, &G::Historial, &G::UnidadNegocio},
                                   &G::FinRecibo};
        // The entry page has two readings: SondaCuenta picks the account's entry, then
        // CabeceraAsiento reads the header of that entry.
        static const Pagina asiento{QStringLiteral("ControlDiferenciasCBTEctable"), tipos, false,
                                    {&G::SondaCuenta, &G::CabeceraAsiento},
                                    {&G::EncabezadoAsiento, &G::LineasAsiento, &G::SumasAsiento, &G::Historial,
                                     &G::UnidadNegocio},
                                    &G::FinAsiento};
        // Visor, and any value outside the listed cases, falls through to the viewer page.
        switch (v) {
        case Variante::Visor: break;
        case Variante::Comercial: return comercial;
        case Variante::Stock: return stock;
        case Variante::Recibo: return recibo;
        case Variante::Asiento: return asiento;
        }
        return visor;
    }

    // The commercial page combines with venta_: a sales voucher on the commercial page still takes
    // the sales statements, which are tested first.
    bool Com() const { return var_ == Variante::Comercial; }

    // A section writes into its own list, which joins the page only when the
    // section completes: running it again never doubles a line.
    void Escribe(Seccion s) {
        // The section writes into propias; if it raises partway, none of its lines reach lineas_,
        // so a rerun with answer 4 starts the section afresh.
        QStringList propias;
        (this->*s)(propias);
        lineas_ += propias;
    }

    void Abre(const QString& sql, Recordset& rs) { gDatos().AbreRecordset(sql, rs); }
    static Valor Campo(const Recordset& rs, const char* nombre) { return rs.Fields(QString::fromLatin1(nombre)); }
    // Reads a field of the header row that a reading left in cab_; sections run only when hallado_
    // was set, so that row is current.
    Valor Cab(const char* nombre) const { return Campo(cab_, nombre); }

    // "tc branchnumberletter", e.g. "XX 000100001234A"; ClaveConBlanco puts a blank before the
    // letter instead.
    QString ClaveTexto() const { return H(c_.tc) + QLatin1Char(' ') + H(id_); }
    QString ClaveConBlanco() const {
        return H(c_.tc) + QLatin1Char(' ') + H(c_.sucursal + c_.numero) + QLatin1Char(' ') + H(c_.letra);
    }

    // The head's title is the variant's fixed name from Pagina, not the voucher; the head links to
    // the kit's style sheet.
    void Cabeza(QStringList& l) { l << kit_.getCabeceraHTML(pag_.cabeza, false); }
    void Empresa(QStringList& l) { l << LineaEmpresaPagina(); }
    // tituloAbierto decides whether the title table stays open when the type has no description.
    void Titulo(QStringList& l) { l << LineaTituloComprobante(c_, pag_.tablaTipos, pag_.tituloAbierto); }

    // Reset first, so a run that fails before the query leaves no result from an earlier run.
    void Cabecera() {
        hallado_ = false;
        if (!valida_) return;
        QString sql;
        // Three statements: sales vouchers from V_MV_Cpte; commercial purchase vouchers from
        // C_MV_Cpte, narrowed to the account when one was given; other purchase vouchers from
        // C_MV_Cpte with the annulment, notes and exchange rate columns that the commercial one
        // lacks.
        if (venta_)
            sql = QStringLiteral(
                      "SELECT NOMBRE, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, CODIGOPOSTAL, FECHA, "
                      "v_mv_cpte.observaciones,v_mv_cpte.comentarios, v_mv_cpte.TELEFONO, MATRICULA,MODELO,SERIE, "
                      "FECHAESTINICIO,FECHAESTFIN, ma_cuentasadic.contacto, unegocio, V_TA_UnidadNegocio.descripcion as "
                      "unegociodescripcion,ANULADA,v_mv_cpte.IdVendedor, v_mv_cpte.IDCOND_CPRA_VTA,"
                      " importe,v_mv_cpte.cotizacion, V_MV_Cpte.importe_s_iva, V_MV_Cpte.porcdescuento1, "
                      "V_MV_Cpte.impdescuento1 , V_MV_Cpte.porcdescuento2, V_MV_Cpte.impdescuento2 , "
                      "V_MV_Cpte.porcdescuento3, V_MV_Cpte.impdescuento3, V_MV_Cpte.porcdescuento4, "
                      "V_MV_Cpte.impdescuento4, V_MV_Cpte.ImporteImpuestosInternos,     "
                      "V_MV_Cpte.AlicIva,V_MV_Cpte.AlicIva2,V_MV_Cpte.AlicIva3,V_MV_Cpte.AlicIva4, "
                      "V_MV_Cpte.ImporteIva,v_mv_cpte.AlicIvaRec, V_MV_Cpte.ImporteIvaRec,V_MV_Cpte.ImporteIva2,"
                      "V_MV_Cpte.ImpIVA3,V_MV_Cpte.ImpIVA4,v_mv_cpte.MONEDA,RETIVA_IMPORTE,RETGAN_IMPORTE,RETIBR_IMPORTE"
                      " FROM V_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC ON V_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
                      "V_TA_UnidadNegocio ON V_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo "
                      "WHERE V_MV_Cpte.TC='") +
                  Q(claveTipo_) + QStringLiteral("' and V_MV_Cpte.idcomprobante='") + Q(id_) + QStringLiteral("'");
        else if (Com())
            sql = QStringLiteral(
                      "SELECT NOMBRE, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, "
                      "c_mv_cpte.comentarios, c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto, unegocio, "
                      "V_TA_UnidadNegocio.descripcion as unegociodescripcion,"
                      " importe, c_mv_Cpte.importe_s_iva, c_mv_Cpte.porcdescuento1, "
                      "c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, c_mv_Cpte.impdescuento2 , "
                      "c_mv_Cpte.porcdescuento3, c_mv_Cpte.impdescuento3, c_mv_Cpte.porcdescuento4, "
                      "c_mv_Cpte.impdescuento4, c_mv_Cpte.ImporteImpuestosInternos, C_MV_Cpte.AlicIva,C_MV_Cpte.AlicIva2,   "
                      "c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2"
                      " FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC ON C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
                      "V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo "
                      "WHERE  C_MV_Cpte.TC='") +
                  Q(claveTipo_) + QStringLiteral("' and C_MV_Cpte.idcomprobante='") + Q(id_) +
                  // Opened without an account, the voucher is found by its key alone.
                  (cuenta_.isEmpty() ? QString() : QStringLiteral("' AND Cuenta = '") + Q(cuenta_)) + QStringLiteral("'");
        else
            sql = QStringLiteral(
                      "SELECT NOMBRE, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, "
                      "c_mv_cpte.comentarios, c_mv_cpte.OBSERVACIONES,  c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto, "
                      "unegocio, V_TA_UnidadNegocio.descripcion as unegociodescripcion,ANULADA,"
                      " importe, c_mv_cpte.cotizacion,c_mv_Cpte.importe_s_iva, c_mv_Cpte.porcdescuento1, "
                      "c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, c_mv_Cpte.impdescuento2 , "
                      "c_mv_Cpte.porcdescuento3, c_mv_Cpte.impdescuento3, c_mv_Cpte.porcdescuento4, "
                      "c_mv_Cpte.impdescuento4, c_mv_Cpte.ImporteImpuestosInternos, C_MV_Cpte.AlicIva,C_MV_Cpte.AlicIva2,   "
                      "c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2"
                      " FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC ON C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
                      "V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo "
                      "WHERE  C_MV_Cpte.TC='") +
                  Q(claveTipo_) + QStringLiteral("' and C_MV_Cpte.idcomprobante='") + Q(id_) + QStringLiteral("'");
        // cab_ is a member, and every section reads the header through Cab.
        Abre(sql, cab_);
        // Only the readings set hallado_; the sections that depend on the header are skipped when
        // no row matched.
        hallado_ = !cab_.Bof();
        if (hallado_) cab_.MoveFirst();
    }

    // Header rows: name, account, key and complement; the annulment mark; address, place, postal
    // code and date; notes, contact and phone; then, for sales only, the estimated dates and the
    // registration, model and serial.
    void Cliente(QStringList& l) {
        l << QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5>"
                            "<B>Sr/s.:</B></TD>"
                            "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                 H(Cab("Nombre")) +
                 QStringLiteral("</TD>"
                                "<TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                 H(Cab("Cuenta")) +
                 QStringLiteral("</TD>"
                                "<TD> </TD><TD class=TableCabeceraValor COLSPAN=14>"
                                "<B>") +
                 ClaveTexto() + QStringLiteral("</B></TD>");
        // The complement exists only on the sales side, so purchases get an empty cell.
        l << QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>") +
                 (venta_ ? H(Cab("IdComplemento")) : QString()) + QStringLiteral("</TD></TR>");
        // The commercial page never reads Anulada, which its purchase statement does not select.
        if (!Com() && Cab("Anulada").ComoBooleano())
            l << QStringLiteral("<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante ANULADO</TD></TR>");
        l << QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8>"
                            "<B>Domicilio:</B></TD>"
                            "<TD  class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                 H(Cab("Domicilio")) +
                 QStringLiteral("</TD>"
                                "</TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8>"
                                "<B>Localidad:</B></TD>"
                                "<TD class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                 H(Cab("Localidad")) +
                 QStringLiteral("</TD>"
                                "<TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5>"
                                "<B>Cp.</B></TD>"
                                "<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>") +
                 H(Cab("CODIGOPOSTAL")) +
                 QStringLiteral("</TD>"
                                "<TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11>"
                                "<B>Fecha:</B></TD>"
                                "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                 H(Cab("fecha")) + QStringLiteral("</TD></TR>");
        // The observaciones cell is left out on the commercial page, whose purchase statement
        // selects no OBSERVACIONES column.
        l << QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15>"
                            "<B>Observaciones:</B></TD>"
                            "<TD class=TableCabeceraValor COLSPAN=1><B>") +
                 H(Cab("comentarios")) +
                 (Com() ? QString()
                        : QStringLiteral("</B></TD>"
                                         "<TD class=TableCabeceraValor COLSPAN=1><B>") +
                              H(Cab("observaciones"))) +
                 QStringLiteral("</B></TD>"
                                "</TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=4>"
                                "<B>Contacto:</B></TD><TD COLSPAN=3> </TD>"
                                "<TD class=TableCabeceraValor COLSPAN=19>") +
                 H(Cab("Contacto")) +
                 QStringLiteral("</TD>"
                                "<TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4>"
                                "<B>Tel:</B></TD><TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                 H(Cab("TELEFONO")) + QStringLiteral("</TD><TD COLSPAN=3> </TD>");
        // Only the sales statement selects the estimated dates and the equipment fields; purchases
        // just close the row.
        if (venta_) {
            l << QStringLiteral("<TD class=TableCabeceraCaption COLSPAN=7><B><I>Inicio</I></B></TD>"
                                "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") +
                     H(Cab("FechaEstInicio")) + QStringLiteral("</FONT></TD></TR>");
            l << QStringLiteral("<TR VALIGN=TOP>"
                                "<TD class=TableCabeceraCaption COLSPAN=7><B>Matrícula:</B></TD>"
                                "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>") +
                     H(Cab("Matricula")) +
                     QStringLiteral(" </TD>"
                                    "<TD class=TableCabeceraCaption COLSPAN=6><B>Modelo:</B></TD>"
                                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                     H(Cab("Modelo")) +
                     QStringLiteral("</TD>"
                                    "<TD class=TableCabeceraCaption COLSPAN=4><B>Serie:</B></TD>"
                                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10>") +
                     H(Cab("Serie")) +
                     QStringLiteral("</TD>"
                                    "<TD class=TableCabeceraCaption COLSPAN=7><B>Vence:</B></TD>"
                                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=9 NOWRAP>") +
                     H(Cab("FechaEstFin")) + QStringLiteral("</TD></TR> ");
        } else {
            l << QStringLiteral("</TR>");
        }
        l << QStringLiteral("</TABLE>");
        if (venta_) {
            // The codes go through ValorNoNulo before the lookups, which read the seller's name
            // and the sale condition's description from their tables.
            const QString vendedor = KelvaraFunciones().ValorNoNulo(Cab("IdVendedor")).Texto();
            const QString condicion = KelvaraFunciones().ValorNoNulo(Cab("IDCOND_CPRA_VTA")).Texto();
            const Valor nombreVendedor = gDatos().DescripcionCodigo(QStringLiteral("v_ta_vendedores"), vendedor,
                                                                    QStringLiteral("Nombre"), QStringLiteral("IdVendedor"));
            const Valor nombreCondicion = gDatos().DescripcionCodigo(
                QStringLiteral("v_ta_cpra_vta"), condicion, QStringLiteral("Descripcion"), QStringLiteral("IdCond_Cpra_Vta"));
            // Each cell shows the code and then its description, separated by a blank.
            l << QStringLiteral("<TABLE><TR VALIGN=TOP>"
                                "<TD class=TableCabeceraCaption COLSPAN=7><B>Vendedor:</B></TD>"
                                "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>") +
                     H(Cab("IdVendedor")) + QLatin1Char(' ') + H(nombreVendedor) +
                     QStringLiteral(" </TD>"
                                    "<TD class=TableCabeceraCaption COLSPAN=6><B>Cond. Venta:</B></TD>"
                                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                     H(Cab("IDCOND_CPRA_VTA")) + QLatin1Char(' ') + H(nombreCondicion) +
                     QStringLiteral("</TD>"
                                    "</TR> </TABLE>");
        }
    }

    // The sales-side filter on the complement. A Null complement gives a
    // complete statement that finds the rows without complement, instead of
    // a statement cut short after "=".
    QString FiltroComplemento() const {
        const Valor comp = Cab("IdComplemento");
        // An empty complement is treated like a Null one.
        if (comp.EsNulo() || comp.EsVacio()) return QStringLiteral(" is null");
        // A present complement goes in as a number literal, without quotes.
        return QStringLiteral("=") + LiteralSQL::Numero(comp);
    }

    // The select for one detail table of this voucher: sales rows match on type, id and
    // complement, purchase rows on type and id, plus the account on the commercial page. columnas
    // must name every field the caller reads.
    QString FiltroVoucher(const char* tablaVenta, const char* tablaCompra, const QString& columnas) const {
        if (venta_)
            return QStringLiteral("SELECT ") + columnas + QStringLiteral(" from ") + QString::fromLatin1(tablaVenta) +
                   QStringLiteral("  with(nolock) WHERE TC='") + Q(claveTipo_) + QStringLiteral("' and idcomprobante='") +
                   Q(id_) + QStringLiteral("' and idcomplemento") + FiltroComplemento();
        return QStringLiteral("SELECT ") + columnas + QStringLiteral(" from ") + QString::fromLatin1(tablaCompra) +
               QStringLiteral("  with(nolock) WHERE TC='") + Q(claveTipo_) + QStringLiteral("' and idcomprobante='") +
               Q(id_) + FiltroCuenta() + QStringLiteral("'");
    }

    // The commercial page's account condition, put before the closing quote
    // of the value it follows. Without an account there is none: a voucher
    // opened from a link that carries no account shows all its rows.
    QString FiltroCuenta() const {
        // Only the commercial page with an account adds the condition.
        if (!Com() || cuenta_.isEmpty()) return {};
        // With account "1101", "...idcomprobante='ID" becomes "...idcomprobante='ID' and cuenta =
        // '1101", and the caller's closing "'" then ends the account value.
        return QStringLiteral("' and cuenta = '") + Q(cuenta_);
    }

    void Insumos(QStringList& l) {
        Recordset rs;
        // The commercial sales variant has seven columns, the other sales variant nine and
        // purchases six; select, header and row must agree for each.
        const bool siete = venta_ && Com();  // no rate and net columns
        Abre(FiltroVoucher("V_MV_CPTEInsumos", "C_mv_CPTEInsumos",
                           siete    ? QStringLiteral("IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,IMPORTEDTO")
                           : venta_ ? QStringLiteral("IDARTICULO,DESCRIPCION,ALICIVA,IMPORTE_S_IVA,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,IMPORTEDTO")
                                    : QStringLiteral("IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL")),
             rs);
        // No lines means no section: not even the table is opened.
        if (rs.Bof()) return;
        rs.MoveFirst();
        if (siete)
            l << kAbreSeccion + kFuenteSeccion + QStringLiteral("INSUMOS</B>") + kTablaSeccion +
                     QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                    "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                                    "<TD CLASS=TableCABDetalle >UNIDAD</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>");
        else if (venta_)
            l << kAbreSeccion + kFuenteSeccion + QStringLiteral("INSUMOS</B>") + kTablaSeccion +
                     QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                    "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                                    "<TD CLASS=TableCABDetalle>ALICUOTA</TD>"
                                    "<TD CLASS=TableCABDetalle>NETO</TD>"
                                    "<TD CLASS=TableCABDetalle >UNIDAD</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>");
        else
            l << kAbreSeccion + kFuenteSeccion + QStringLiteral("INSUMOS</B>") + kTablaSeccion +
                     QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                    "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                                    "<TD CLASS=TableCABDetalle >UNIDAD</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>"
                                    "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>");
        // Each branch writes its cells in the order of its own header; a column added to one
        // branch needs the select, the header and the row changed together.
        for (; !rs.Eof(); rs.MoveNext()) {
            // In the nine-column sales row, the NETO cell is NetoLinea of the line's net without
            // tax and its quantity, and the ALICUOTA cell shows the rate as read.
            if (siete)
                l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>   <font color=BLACK>") + HT(Campo(rs, "IdArticulo")) +
                         kFinCelda + QStringLiteral("<TD CLASS=TableROWDetalle> <font color=BLACK>") +
                         HT(Campo(rs, "Descripcion")) + kFinCeldaEsp + kCelda + H(Campo(rs, "IdUnidad")) + kFinCelda +
                         kCeldaImporte + H(Campo(rs, "Cantidad")) + kFinCelda + kCeldaImporte + H(Campo(rs, "importe")) +
                         kFinCelda + kCeldaImporte + H(Campo(rs, "ImporteDTO")) + kFinCelda + kCeldaImporte +
                         H(Campo(rs, "Total")) + kFinCelda + kFinFila;
            else if (venta_)
                l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>   <font color=BLACK>") + HT(Campo(rs, "IdArticulo")) +
                         kFinCelda + QStringLiteral("<TD CLASS=TableROWDetalle> <font color=BLACK>") +
                         HT(Campo(rs, "Descripcion")) + kFinCeldaEsp + kCelda + H(Campo(rs, "AlicIVA")) + kFinCelda + kCelda +
                         H(NetoLinea(Campo(rs, "Importe_S_IVA"), Campo(rs, "Cantidad"))) + kFinCelda + kCelda +
                         H(Campo(rs, "IdUnidad")) + kFinCelda + kCeldaImporte + H(Campo(rs, "Cantidad")) + kFinCelda +
                         kCeldaImporte + H(Campo(rs, "importe")) + kFinCelda + kCeldaImporte + H(Campo(rs, "ImporteDTO")) +
                         kFinCelda + kCeldaImporte + H(Campo(rs, "Total")) + kFinCelda + kFinFila;
            else
                l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>  <font color=BLACK>") + HT(Campo(rs, "IdArticulo")) +
                         kFinCeldaEsp + QStringLiteral("<TD CLASS=TableROWDetalle> <font color=BLACK>") +
                         HT(Campo(rs, "Descripcion")) + kFinCeldaEsp + kCelda + H(Campo(rs, "IdUnidad")) + kFinCelda +
                         kCeldaImporte + H(Campo(rs, "Cantidad")) + kFinCelda + kCeldaImporte + H(Campo(rs, "importe")) +
                         kFinCelda + kCeldaImporte + H(Campo(rs, "Total")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    // Task hours go through HorasTarea, which shows the stored value divided by 60 with two
    // decimals.
    void Tareas(QStringList& l) {
        Recordset rs;
        Abre(FiltroVoucher("V_MV_CPTETareas", "C_mv_CPTETareas", QStringLiteral("IDTAREA,DESCRIPCION,HORAS,VALORHORA,TOTAL")),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("TAREAS</B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN=RIGHT >HORAS</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN=RIGHT >VALOR</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>");
        for (; !rs.Eof(); rs.MoveNext())
            l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>   ") + HT(Campo(rs, "IDTAREA")) + kFinCeldaEsp +
                     QStringLiteral("<TD CLASS=TableROWDetalle> ") + HT(Campo(rs, "Descripcion")) + kFinCeldaEsp +
                     kCeldaImporte + H(HorasTarea(Campo(rs, "Horas"))) + kFinCelda + kCeldaImporte +
                     H(Campo(rs, "ValorHora")) + kFinCelda + kCeldaImporte + H(Campo(rs, "Total")) + kFinCelda + kFinFila;
        l << kFinTabla;
    }

    void Observaciones(QStringList& l) {
        Recordset rs;
        // Purchase rows are matched without the complement, sales rows with it, as FiltroVoucher
        // decides.
        Abre(FiltroVoucher("V_MV_CPTE_Observ", "C_mv_CPTE_Observ", QStringLiteral("TIPO_OBS,OBSERVACION,IMPORTE")), rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("OBSERVACIONES</B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>TIPO</TD>"
                                "<TD CLASS=TableCABDetalle>OBSERVACIONES</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>");
        for (; !rs.Eof(); rs.MoveNext())
            l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>  ") + HT(Campo(rs, "tipo_obs")) + kFinCeldaEsp + kCelda +
                     H(Campo(rs, "Observacion")) + kFinCelda + kCeldaImporte + H(Campo(rs, "importe")) + kFinCelda + kFinFila;
        l << kFinTabla;
    }

    void MediosDePago(QStringList& l) {
        // Only voucher types CB and CBCT, in any case, get this section.
        if (c_.tc.compare(QLatin1String("CBCT"), Qt::CaseInsensitive) != 0 &&
            c_.tc.compare(QLatin1String("CB"), Qt::CaseInsensitive) != 0)
            return;
        // The caption is written before the query, so a voucher of these types without payment
        // lines still shows an empty table.
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("MEDIOS DE PAGOS</B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>TIPO</TD>"
                                "<TD CLASS=TableCABDetalle>DETALLE</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>");
        Recordset rs;
        // Entry lines after the first (secuencia > 1) of this voucher; a line with one or more
        // instalments shows "Cuotas: n", any other shows its bank document number.
        Abre(QStringLiteral("SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 "
                            "then 'Cuotas: ' + cast (  a.TJ_Cuotas  as varchar(20)) Else a.NroComprobanteBancario end As "
                            "observaciones \r\n"
                            "from mv_asientos a inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='") +
                 Q(claveTipo_) + QStringLiteral("' and sucursal='") + Q(c_.sucursal) + QStringLiteral("' and numero = '") +
                 Q(c_.numero) + QStringLiteral("' and letra = '") + Q(c_.letra) + QStringLiteral("' and secuencia > 1  "),
             rs);
        // There is no Bof or MoveFirst here: the loop starts from the record set's initial
        // position.
        for (; !rs.Eof(); rs.MoveNext()) {
            // Lines marked H, in any case, get a leading minus; any other mark is shown without a
            // sign.
            const bool haber = Campo(rs, "DH").Texto().compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
            l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>  ") + HT(Campo(rs, "Descripcion")) + kFinCeldaEsp + kCelda +
                     H(Campo(rs, "observaciones")) + kFinCelda + kCeldaImporte + (haber ? QStringLiteral("-") : QString()) +
                     H(Campo(rs, "importe")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    // Four rows under six captions: subtotal, discount 1, taxes, IVA, IVA surcharge and total in
    // the first; discounts 2 to 4 with IVA rates 2 to 4 in the others.
    void Totales(QStringList& l) {
        QString moneda = QStringLiteral("$");
        // Only a non-commercial sales voucher with a currency code gets its currency's
        // description; all others keep "$".
        if (venta_ && !Com() && !Cab("Moneda").EsNulo())
            moneda = gDatos()
                         .DescripcionCodigo(QStringLiteral("ta_monedas"), Cab("Moneda").Texto(), QStringLiteral("Descripcion"),
                                            QStringLiteral("Codigo"))
                         .Texto();
        QString impuestos;
        if (venta_ && !Com()) {
            const Valor a = Cab("ImporteImpuestosInternos"), b = Cab("RetIVA_importe"), c = Cab("RETIBR_Importe"),
                        d = Cab("RetGan_Importe");
            // The taxes cell adds internal taxes and the three withholdings only when all four are
            // present; with any Null it stays empty. Example: 10, 5, 2.5 and 0 give
            // Valor::Moneda(17.5).
            if (!a.EsNulo() && !b.EsNulo() && !c.EsNulo() && !d.EsNulo())
                impuestos = Valor::Moneda(a.ComoDoble() + b.ComoDoble() + c.ComoDoble() + d.ComoDoble()).Texto();
        } else {
            // Purchases and the commercial page show the internal taxes alone; only the sales
            // statement selects the withholdings.
            impuestos = Cab("ImporteImpuestosInternos").Texto();
        }
        const QString td = QStringLiteral("<td class=TableCABpIE ></td>");
        const QString tdv = QStringLiteral("<td class=TableCABpIE></td>");
        // descuento(2, …) writes "2 (rate) % amount $" into one cell.
        auto descuento = [&](int n, const char* porc, const char* imp) {
            return QStringLiteral("<td class=TableCABpIE >%1 (").arg(n) + H(Cab(porc)) + QStringLiteral(") % ") + H(Cab(imp)) +
                   QStringLiteral(" $</td>");
        };
        auto iva = [&](const char* alic, const char* imp) {
            return QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>") + H(Cab(alic)) + QStringLiteral("% ") + H(Cab(imp)) +
                   QStringLiteral("</td>");
        };
        const QString fila1 = QStringLiteral("<td class=TableCABpIE ALIGN=CENTER >") + H(Cab("Importe_S_IVA")) +
                              QStringLiteral("</td>") + descuento(1, "PORCDESCUENTO1", "ImpDescuento1") +
                              QStringLiteral("<td class=TableCABpIE ALIGN=CENTER >") + H(impuestos) + QStringLiteral("</td>") +
                              iva("AlicIVA", "ImporteIVA") + QStringLiteral("<td class=TableCABpIE ALIGN=CENTER>(") +
                              H(Cab("AlicIvaRec")) + QStringLiteral(") % ") + H(Cab("ImporteIVAREC")) +
                              QStringLiteral(" $</td>") + QStringLiteral("<td class=TableCABpIE ALIGN=right><B>") +
                              H(Cab("importe")) + QStringLiteral("</B></td>");
        const QString fila2 = td + descuento(2, "PORCDESCUENTO2", "IMPDESCUENTO2") + td + iva("alicIVA2", "ImporteIva2") + tdv + tdv;
        const QString vacioIva = QStringLiteral("<td class=TableCABpIE ALIGN=CENTER></td>");
        // Rates 3 and 4 are sales-only: the purchase statements do not select them, so purchases
        // get empty cells.
        const QString fila3 = td + descuento(3, "PORCDESCUENTO3", "IMPDESCUENTO3") + td +
                              (venta_ ? iva("alicIVA3", "impIva3") : vacioIva) + tdv + tdv;
        const QString fila4 = td + descuento(4, "PORCDESCUENTO4", "impdescuento4") + td +
                              (venta_ ? iva("alicIVA4", "impIva4") : vacioIva) + tdv + tdv;
        // Closes the two tables left open in the body before the totals table; the TOTAL caption
        // names the currency, except on the commercial page, which always shows "$".
        l << QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 "
                            "CELLPADDING=0><tr BGCOLOR=C0C0C0>"
                            "<td class=TableCABpIE > <B> SUBTOTAL:   </B></td>"
                            "<td class=TableCABpIE> <B> DESCUENTOS:   </B></td>"
                            "<td class=TableCABpIE> <B> IMPUESTOS:   </B></td>"
                            "<td class=TableCABpIE> <B> IVA:   </B></td>"
                            "<td class=TableCABpIE> <B> IVA RECARGO:   </B></td>"
                            ) +
                 (Com() ? QStringLiteral("<td class=TableCABpIE ALIGN=right> <B> TOTAL $:   </B></td>")
                        : QStringLiteral("<td class=TableCABpIE ALIGN=right> <B> TOTAL ") + H(moneda) + QStringLiteral(" </B></td>")) +
                 QStringLiteral("</tr><TR>") + fila1 + QStringLiteral("</tr><TR>") +
                 fila2 + QStringLiteral("</tr><TR>");
        l << fila3 + QStringLiteral("</tr><TR>");
        l << fila4 + QStringLiteral("</tr>") + QStringLiteral("</table> <hr HEIGHT=3 NOSHADE>");
    }

    // Opens a linked cell from kCeldaEnlace, the voucher link from EnlaceComprobante and ">"; the
    // caller adds the text and kFinCelda.
    QString Enlace(const QString& tc, const QString& suc, const QString& num, const QString& let) const {
        return kCeldaEnlace + EnlaceComprobante(tc, suc, num, let) + QLatin1Char('>');
    }

    // Vouchers this one applies to: MV_APLICACION rows keyed by this voucher's type and by its
    // branch, number and letter at widths 4, 8 and 4.
    void Aplicados(QStringList& l) {
        const KelvaraFunciones f;
        Recordset rs;
        Abre(QStringLiteral("SELECT TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, "
                            "IDCOMPROBANTE_PRINT  from MV_APLICACION  with(nolock) WHERE TC='") +
                 Q(claveTipo_) + QStringLiteral("' and SUCURSAL='") + Q(f.AnchoFijo(c_.sucursal, 4)) +
                 QStringLiteral("' and NUMERO='") + Q(f.AnchoFijo(c_.numero, 8)) + QStringLiteral("' and LETRA='") +
                 Q(f.AnchoFijo(c_.letra, 4)) + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("COMPROBANTES APLICADOS POR ") + ClaveConBlanco() +
                 QStringLiteral("</B>") + kTablaSeccion + kCabeceraAplicacion;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString tc = Campo(rs, "Tco_Origen").Texto();
            const QString a = Enlace(tc, Campo(rs, "SUCURSAL_ORIGEN").Texto(), Campo(rs, "Numero_Origen").Texto(),
                                     Campo(rs, "Letra_Origen").Texto());
            // Rows of type RM show "--" in place of an amount.
            const QString importe = tc.compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0
                                        ? QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP> -- </TD>")
                                        : kCeldaImporte + H(Campo(rs, "importe")) + kFinCelda;
            // All three text cells link to the origin voucher; the third shows the printed type
            // and id, each through ValorNoNulo.
            l << kFila + a + H(tc) + kFinCelda + a + H(Campo(rs, "IDCOMPROBANTE_Origen")) + kFinCelda + a +
                     H(f.ValorNoNulo(Campo(rs, "TC_PRINT"))) + QLatin1Char(' ') +
                     H(f.ValorNoNulo(Campo(rs, "IDCOMPROBANTE_PRINT"))) + kFinCelda + importe + kFinFila;
        }
        l << kFinTabla;
    }

    // Shared by QueAplican and OrdenDeTrabajo, which both list under this caption.
    void CabeceraQueAplican(QStringList& l) const {
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("COMPROBANTES QUE APLICAN A ") + ClaveConBlanco() +
                 QStringLiteral("</B>") + kTablaSeccion + kCabeceraAplicacion;
    }

    // The reverse of Aplicados: rows whose origin is this voucher, matched by claveTipo_ and id_.
    void QueAplican(QStringList& l) {
        const KelvaraFunciones f;
        Recordset rs;
        Abre(QStringLiteral("SELECT TC,sucursal,numero,letra,IDCOMPROBANTE, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT from "
                            "MV_Aplicacion  with(nolock) WHERE TCo_origen='") +
                 Q(claveTipo_) + QStringLiteral("' and idcomprobante_origen='") + Q(id_) + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        CabeceraQueAplican(l);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString a = Enlace(Campo(rs, "TC").Texto(), Campo(rs, "Sucursal").Texto(), Campo(rs, "Numero").Texto(),
                                     Campo(rs, "letra").Texto());
            l << kFila + a + H(Campo(rs, "TC")) + kFinCelda + a + H(Campo(rs, "IdComprobante")) + kFinCelda + a +
                     H(f.ValorNoNulo(Campo(rs, "TC_PRINT"))) + QLatin1Char(' ') +
                     H(f.ValorNoNulo(Campo(rs, "IDCOMPROBANTE_PRINT"))) + kFinCelda + kCeldaImporte +
                     H(Campo(rs, "importe")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    void OrdenDeTrabajo(QStringList& l) {
        // Only type PR, in any case, looks for a work order.
        if (c_.tc.compare(QLatin1String("PR"), Qt::CaseInsensitive) != 0) return;
        Recordset rs;
        // Takes the first row of the voucher in V_MV_CPTE, matched on c_.tc as given.
        Abre(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = '") + Q(c_.tc) + QStringLiteral("' AND IDCOMPROBANTE = '") +
                 Q(id_) + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        const Valor ot = Campo(rs, "nroordendetrabajo");
        // No work order number means no section.
        if (ot.EsNulo()) return;
        CabeceraQueAplican(l);
        const QString v = ot.Texto();
        // The 13-character work order number is split for the link, while the cells show it whole.
        const Split13 p = Parte13(v);
        const QString a = QStringLiteral("<TD CLASS=TableRowdETALLE><A HREF=") +
                          EnlaceComprobante(QStringLiteral("OT"), p.sucursal, p.numero, p.letra);
        // One row: "OT", the number and "OT number", all linked to the work order, and the
        // voucher's amount.
        l << kFila + a + QStringLiteral(">OT</TD>") + a + QLatin1Char('>') + H(v) + kFinCelda + a + QStringLiteral(">OT ") + H(v) +
                 kFinCelda + kCeldaImporte + H(Campo(rs, "importe")) + kFinCelda + kFinFila;
    }

    void Recepciones(QStringList& l) {
        // The linked pages list them for purchase orders only.
        const bool rm = var_ == Variante::Visor && c_.tc.compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0;
        // OC always qualifies; RM only on the viewer page, as the comment above says.
        if (c_.tc.compare(QLatin1String("OC"), Qt::CaseInsensitive) != 0 && !rm) return;
        const KelvaraFunciones f;
        Recordset rs;
        // Stock vouchers whose origin is this one, with the origin id built at widths 4, 8 and 4;
        // SECUENCIA = 1 keeps one row per stock voucher.
        Abre(QStringLiteral("SELECT V_MV_STOCK.FECHA, V_MV_STOCK.TC,V_MV_STOCK.IDCOMPROBANTE from V_MV_STOCK  with(nolock) "
                            "WHERE V_MV_STOCK.TC_ORIGEN='") +
                 Q(claveTipo_) + QStringLiteral("' and V_MV_STOCK.IDCOMPROBANTE_ORIGEN='") +
                 Q(f.AnchoFijo(c_.sucursal, 4) + f.AnchoFijo(c_.numero, 8) + f.AnchoFijo(c_.letra, 4)) +
                 QStringLiteral("' AND SECUENCIA = 1"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("INFORMES DE RECEPCION</B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=E0EFE0><TD CLASS=TableCABDetalle>FECHA</TD>"
                                "<TD CLASS=TableCABDetalle>COMPROBANTE</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE</TD>");
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString tc = Campo(rs, "TC").Texto();
            const QString v = Campo(rs, "IdComprobante").Texto();
            // The stock voucher id is split by position to build its link; the cells show the date
            // and "tc id".
            const Split13 p = Parte13(v);
            l << kFila + kCeldaFecha + H(Campo(rs, "fecha")) + kFinCelda + Enlace(tc, p.sucursal, p.numero, p.letra) + H(tc) +
                     QLatin1Char(' ') + H(v) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    void Historial(QStringList& l) {
        Recordset rs;
        // The stock page's sales-side history reads without the hint: only
        // committed actions.
        const bool sinHint = var_ == Variante::Stock && venta_;
        // Both forms select the same columns; the only difference is the nolock hint.
        QString sql = (sinHint ? QStringLiteral("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES WHERE TC='")
                               : QStringLiteral("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES  "
                                                "with(nolock) WHERE TC='")) +
                      Q(claveTipo_) + QStringLiteral("' and IDCOMPROBANTE='") + Q(id_);
        // On the entry page with an entry from SondaCuenta, only that entry's actions are listed;
        // otherwise every action of the voucher.
        if (var_ == Variante::Asiento) {
            // The entry's own actions when one entry is shown.
            if (!numAsiento_.isEmpty())
                sql += QStringLiteral("'  and Tipo_Reg = '") + Q(tipoReg_) + QStringLiteral("' and Mes_Operativo = ") + mes_ +
                       QStringLiteral(" and NumeroAsiento = ") + numAsiento_;
            else
                sql += QStringLiteral("'");
        } else {
            // Sales actions must also match the header's complement.
            if (venta_) sql += QStringLiteral("' AND IDCOMPLEMENTO='") + Q(Cab("IdComplemento").Texto());
            sql += QStringLiteral("'");
        }
        Abre(sql, rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        // Starts with "</TABLE>" and then opens its own five-column table.
        l << QStringLiteral("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61></TABLE><br><FONT SIZE=1 FACE=' "
                            "Times New Roman '>"
                            "<B>HISTORIAL DE ACCIONES</B><TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 "
                            "BORDER=0>"
                            "<TR VALIGN=TOP BGCOLOR=E0EFE0>"
                            "<TD CLASS=TableCABDetalle>TIPO ACCION</TD>"
                            "<TD CLASS=TableCABDetalle>COMENTARIO</TD>"
                            "<TD CLASS=TableCABDetalle>FECHA HORA</TD>"
                            "<TD CLASS=TableCABDetalle>USUARIO</TD>"
                            "<TD CLASS=TableCABDetalle>PC</TD></TR>");
        for (; !rs.Eof(); rs.MoveNext()) {
            const Valor tipo = Campo(rs, "TIPO_ACCION");
            QString accion = tipo.Texto();
            // A, B and M, in any case, become words; any other code is shown as read.
            if (accion.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) accion = QStringLiteral("ALTA");
            else if (accion.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) accion = QStringLiteral("BAJA");
            else if (accion.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) accion = QStringLiteral("MODIFICACION");
            // The second column, captioned COMENTARIO, is filled from SYSTEMUSER.
            l << kFila + kCeldaHistorial + H(accion) + kFinCelda + kCeldaHistorial + H(Campo(rs, "SYSTEMUSER")) + kFinCelda +
                     kCeldaHistorial + H(Campo(rs, "FechaHora")) + kFinCelda + kCeldaHistorial + H(Campo(rs, "Usuario")) +
                     kFinCelda + kCeldaHistorial + H(Campo(rs, "PC")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    // ---- Applications of the linked pages: three columns, no receipt ----

    QString EnlaceFila(const QString& tc, const QString& suc, const QString& num, const QString& let) const {
        // On the commercial page each link carries the account, so the linked page opens narrowed
        // to the same account.
        return kCeldaEnlace + (Com() ? EnlaceComprobanteCuenta(tc, suc, num, let, cuenta_) : EnlaceComprobante(tc, suc, num, let)) +
               QLatin1Char('>');
    }

    // Like Aplicados, but with three columns and no printed id; FiltroCuenta narrows it on the
    // commercial page.
    void AplicadosCortos(QStringList& l) {
        const KelvaraFunciones f;
        Recordset rs;
        Abre(QStringLiteral("SELECT TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IDCOMPROBANTE_ORIGEN, IMPORTE from "
                            "MV_APLICACION  with(nolock) WHERE TC='") +
                 Q(claveTipo_) + QStringLiteral("' and SUCURSAL='") + Q(f.AnchoFijo(c_.sucursal, 4)) +
                 QStringLiteral("' and NUMERO='") + Q(f.AnchoFijo(c_.numero, 8)) + QStringLiteral("' and LETRA='") +
                 Q(f.AnchoFijo(c_.letra, 4)) + FiltroCuenta() + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("COMPROBANTES APLICADOS POR ") + ClaveConBlanco() +
                 QStringLiteral("</B>") + kTablaSeccion + kCabeceraAplicacionCorta;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString a = EnlaceFila(Campo(rs, "Tco_Origen").Texto(), Campo(rs, "SUCURSAL_ORIGEN").Texto(),
                                         Campo(rs, "Numero_Origen").Texto(), Campo(rs, "Letra_Origen").Texto());
            l << kFila + a + H(Campo(rs, "Tco_Origen")) + kFinCelda + a + H(Campo(rs, "IDCOMPROBANTE_Origen")) + kFinCelda +
                     kCeldaImporte + H(Campo(rs, "importe")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    // Like QueAplican with three columns, narrowed to the account on the commercial page.
    void QueAplicanCortos(QStringList& l) {
        Recordset rs;
        Abre(QStringLiteral("SELECT TC,sucursal,numero,letra,IDCOMPROBANTE, IMPORTE from MV_Aplicacion  with(nolock) WHERE "
                            "TCo_origen='") +
                 Q(claveTipo_) + QStringLiteral("' and idcomprobante_origen='") + Q(id_) + FiltroCuenta() + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("COMPROBANTES QUE APLICAN A ") + ClaveConBlanco() +
                 QStringLiteral("</B>") + kTablaSeccion + kCabeceraAplicacionCorta;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString a = EnlaceFila(Campo(rs, "TC").Texto(), Campo(rs, "Sucursal").Texto(), Campo(rs, "Numero").Texto(),
                                         Campo(rs, "letra").Texto());
            l << kFila + a + H(Campo(rs, "TC")) + kFinCelda + a + H(Campo(rs, "IdComprobante")) + kFinCelda + kCeldaImporte +
                     H(Campo(rs, "importe")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    // ---- Stock voucher page ----

    void CabeceraStock() {
        // The stock header comes from V_MV_STOCK joined with the deposit and the business unit;
        // the voucher's first row serves as its header.
        hallado_ = false;
        if (!valida_) return;
        Abre(QStringLiteral("SELECT TC, IDCOMPROBANTE, FECHA,CUENTAPROVEEDOR,IDCOMPLEMENTO, CONTROLADOPOR, UNEGOCIO, "
                            "V_TA_UnidadNegocio.descripcion as unegociodescripcion,V_MV_STOCK.IDDEPOSITO,"
                            "V_TA_DEPOSITO.DESCRIPCION AS DESCDEP FROM V_MV_STOCK  with(nolock) LEFT OUTER JOIN "
                            "V_TA_DEPOSITO ON V_MV_STOCK.IDDEPOSITO = V_TA_DEPOSITO.IDDEPOSITO LEFT OUTER JOIN "
                            "V_TA_UnidadNegocio ON V_MV_STOCK.UNEGOCIO = V_TA_UnidadNegocio.Codigo WHERE TC='") +
                 Q(claveTipo_) + QStringLiteral("' and idcomprobante='") + Q(id_) + QStringLiteral("'"),
             cab_);
        hallado_ = !cab_.Bof();
        if (hallado_) cab_.MoveFirst();
    }

    // Date, then the deposit as "code - description".
    void EncabezadoStock(QStringList& l) {
        l << QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>FECHA: </B></TD>"
                            "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                 H(Cab("fecha")) +
                 QStringLiteral("</TD><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>DEPOSITO: </B></TD>"
                                "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                 H(Cab("IdDeposito")) + QStringLiteral(" - ") + H(Cab("DESCDEP")) + QStringLiteral("</TD>");
        l << QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP></TD></TR>");
        l << QStringLiteral("</TABLE>");
    }

    void LineasStock(QStringList& l) {
        Recordset rs;
        Abre(QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,COSTO,PRECIOVENTA, ANULADO  from V_MV_STOCK  "
                            "with(nolock) WHERE TC='") +
                 Q(claveTipo_) + QStringLiteral("' and idcomprobante='") + Q(id_) + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        // The annulment mark is read from the first line only, and is written above the table.
        if (Campo(rs, "Anulado").ComoBooleano())
            l << QStringLiteral("<BR> **** ESTE COMPROBANTE SE ENCUENTRA ANULADO **** <BR>");
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("INSUMOS</B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                                "<TD CLASS=TableCABDetalle >UNIDAD</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD></TR>");
        // The IMPORTE column shows PRECIOVENTA.
        for (; !rs.Eof(); rs.MoveNext())
            l << kFila + QStringLiteral("<TD CLASS=TableROWDetalle>   <font color=BLACK>") + HT(Campo(rs, "IdArticulo")) +
                     kFinCelda + QStringLiteral("<TD CLASS=TableROWDetalle> <font color=BLACK>") +
                     HT(Campo(rs, "Descripcion")) + kFinCeldaEsp + kCelda + H(Campo(rs, "IdUnidad")) + kFinCelda +
                     kCeldaImporte + H(Campo(rs, "Cantidad")) + kFinCelda + kCeldaImporte + H(Campo(rs, "PRECIOVENTA")) +
                     kFinCelda + kFinFila;
        l << kFinTabla;
    }

    // ---- Receipt and payment page ----

    void CabeceraRecibo() {
        hallado_ = false;
        if (!valida_) return;
        QString sql;
        // The sales statement wraps the amount and withholdings in isnull so they read 0, and
        // DESCUENTOS sums the four discount amounts.
        if (venta_)
            sql = QStringLiteral(
                      "SELECT NOMBRE,COMENTARIOS, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, CODIGOPOSTAL, "
                      "FECHA, v_mv_cpte.comentarios, v_mv_cpte.TELEFONO, MATRICULA,MODELO,SERIE, FECHAESTINICIO,FECHAESTFIN, "
                      "ma_cuentasadic.contacto,unegocio, V_TA_UnidadNegocio.descripcion as unegociodescripcion,"
                      " isnull(importe,0) as importe, isnull(RETGAN_Importe,0) as RETGAN_Importe ,isnull(RETIBR_Importe,0) as "
                      "RETIBR_Importe,isnull(RETIVA_Importe,0) as RETIVA_Importe,  (V_MV_Cpte.impdescuento1 + "
                      "V_MV_Cpte.impdescuento2 + V_MV_Cpte.impdescuento3 + V_MV_Cpte.impdescuento4) AS DESCUENTOS ,   "
                      "V_MV_Cpte.ImporteIva,v_mv_cpte.AlicIvaRec, V_MV_Cpte.ImporteIvaRec,V_MV_Cpte.ImporteIva2,"
                      "V_MV_Cpte.ImpIVA3,V_MV_Cpte.ImpIVA4"
                      " FROM V_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC ON V_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
                      "V_TA_UnidadNegocio ON V_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo "
                      "WHERE V_MV_Cpte.TC='") +
                  Q(claveTipo_) + QStringLiteral("' and V_MV_Cpte.idcomprobante='") + Q(id_) + QStringLiteral("'");
        else
            // The totals lines read the discount sum and the withholdings,
            // which a purchase voucher does not carry: they are selected
            // here under the names the page reads, the withholdings as 0.
            sql = QStringLiteral(
                      "SELECT NOMBRE,COMENTARIOS, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, "
                      "c_mv_cpte.comentarios, c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto,unegocio, "
                      "V_TA_UnidadNegocio.descripcion as unegociodescripcion,"
                      " isnull(importe,0) as importe, c_mv_Cpte.importe_s_iva, c_mv_Cpte.porcdescuento1, "
                      "c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, c_mv_Cpte.impdescuento2 , c_mv_Cpte.porcdescuento3, "
                      "c_mv_Cpte.impdescuento3, c_mv_Cpte.porcdescuento4, c_mv_Cpte.impdescuento4, "
                      "c_mv_Cpte.ImporteImpuestosInternos,   c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, "
                      "c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2, (c_mv_Cpte.impdescuento1 + c_mv_Cpte.impdescuento2 + "
                      "c_mv_Cpte.impdescuento3 + c_mv_Cpte.impdescuento4) AS DESCUENTOS, 0 AS RETGAN_Importe, "
                      "0 AS RETIBR_Importe, 0 AS RETIVA_Importe"
                      " FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN "
                      "MA_CUENTASADIC ON C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
                      "V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo "
                      "WHERE  C_MV_Cpte.TC='") +
                  Q(claveTipo_) + QStringLiteral("' and C_MV_Cpte.idcomprobante='") + Q(id_) + QStringLiteral("'");
        Abre(sql, cab_);
        hallado_ = !cab_.Bof();
        if (hallado_) cab_.MoveFirst();
    }

    // These rows go into the title table that the receipt page keeps open (tituloAbierto), so they
    // start with "<TR>" and the last line closes that table.
    void EncabezadoRecibo(QStringList& l) {
        l << QStringLiteral("<TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD>"
                            "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>") +
                 H(Cab("Nombre")) +
                 QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>") + H(Cab("Cuenta")) +
                 QStringLiteral("</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>") + ClaveTexto() +
                 QStringLiteral("</B></TD>");
        l << QStringLiteral("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>") +
                 (venta_ ? H(Cab("IdComplemento")) : QString()) + QStringLiteral("</TD></TR>");
        l << QStringLiteral("<TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD>"
                            "<TD class=TableCabeceravalor COLSPAN=15 NOWRAP>") +
                 H(Cab("Domicilio")) +
                 QStringLiteral("</TD></TR><TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption COLSPAN=8>"
                                "<B>Localidad:</B></TD><TD class=TableCabeceravalor COLSPAN=27 NOWRAP>") +
                 H(Cab("Localidad")) +
                 QStringLiteral("</TD><TD cOLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD>"
                                "<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>") +
                 H(Cab("CODIGOPOSTAL")) +
                 QStringLiteral("</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD>"
                                "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>") +
                 H(Cab("fecha")) + QStringLiteral("</TD></TR>");
        l << QStringLiteral("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD>"
                            "<TD class=TableCabeceraValor COLSPAN=1><B>") +
                 H(Cab("comentarios")) +
                 QStringLiteral("</B></TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=4>"
                                "<B>Contacto:</B></TD><TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>") +
                 H(Cab("Contacto")) +
                 QStringLiteral("</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD>"
                                "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>") +
                 H(Cab("TELEFONO")) + QStringLiteral("</TD><TD COLSPAN=3> </TD></TR>");
        l << QStringLiteral("</TABLE>");
    }

    // The entry lines of the voucher with their accounts and banks: the
    // payment means (without the customer's own account) or the entry.
    void AbreLineasAsiento(Recordset& rs, const QString& cola) {
        // cola must begin by closing the LETRA quote: "'" alone, "'and cuenta <> '…'" or
        // ColaAsiento().
        const KelvaraFunciones f;
        Abre(QStringLiteral("SELECT CUENTA, MA_CUENTAS.DESCRIPCION,NROCOMPROBANTEBANCARIO,V_TA_BANCOS.IDBANCO,tj_cuotas, "
                            "V_TA_BANCOS.DESCRIPCION AS DESCRIPCIONBANCO, VENCIMIENTO,[DEBE-HABER],IMPORTE  from MV_ASIENTOS  "
                            "with(nolock) left join MA_CUENTAS on MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta left join "
                            "V_TA_BANCOS on V_TA_BANCOS.IdBanco = MV_ASIENTOS.IdBanco Where TC='") +
                 Q(claveTipo_) + QStringLiteral("' and SUCURSAL='") + Q(f.AnchoFijo(c_.sucursal, 4)) +
                 QStringLiteral("' and NUMERO='") + Q(f.AnchoFijo(c_.numero, 8)) + QStringLiteral("' and LETRA='") +
                 Q(f.AnchoFijo(c_.letra, 4)) + cola,
             rs);
    }

    void DetallesDelPago(QStringList& l) {
        Recordset rs;
        // Leaves out the line of the voucher's own account, so the lines that remain are the
        // payment means.
        AbreLineasAsiento(rs, QStringLiteral("'and cuenta <> '") + Q(Cab("Cuenta").Texto()) + QStringLiteral("'"));
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("DETALLES DEL PAGO </B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>MEDIO DE PAGO</TD>"
                                "<TD CLASS=TableCABDetalle>NUMERO</TD>"
                                "<TD CLASS=TableCABDetalle >BANCO</TD>"
                                "<TD CLASS=TableCABDetalle >VENCIMIENTO</TD>"
                                "<TD CLASS=TableCABDetalle >CUOTAS</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN=RIGHT ></TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD>"
                                "</TR>");
        const KelvaraFunciones f;
        // Each row: "account - description", bank document number, bank code and name, due date,
        // instalments, the debit/credit mark and the amount.
        for (; !rs.Eof(); rs.MoveNext())
            l << kFila + kCeldaFecha + H(Campo(rs, "Cuenta")) + QStringLiteral(" - ") + H(Campo(rs, "Descripcion")) + kFinCelda +
                     kCeldaFecha + H(Campo(rs, "NROCOMPROBANTEBANCARIO")) + kFinCelda + kCeldaFecha + H(Campo(rs, "IdBanco")) +
                     QLatin1Char(' ') + H(Campo(rs, "DescripcionBanco")) + kFinCelda + kCeldaFecha +
                     H(Campo(rs, "Vencimiento")) + kFinCelda + kCeldaFecha + H(f.ValorNoNulo(Campo(rs, "TJ_cuotas"))) +
                     kFinCelda + kCeldaFecha + H(Campo(rs, "DEBE-HABER")) + kFinCelda + kCeldaImporte +
                     H(Campo(rs, "importe")) + kFinCelda + kFinFila;
        l << kFinTabla;
    }

    void Afectados(QStringList& l) {
        const KelvaraFunciones f;
        auto es = [&](const char* t) { return c_.tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
        // Types PG, OPG and PGFP, in any case, and every purchase read their origin vouchers from
        // C_MV_CPTE; all others from V_MV_CPTE.
        const bool compras = es("PG") || es("OPG") || es("PGFP") || !venta_;
        const QString t = compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
        Recordset rs;
        // Each application row is joined with its origin voucher to show the date and the original
        // amount beside the applied amount.
        Abre(QStringLiteral("SELECT ") + t + QStringLiteral(".FECHA,") + t +
                 QStringLiteral(".IMPORTE, MV_APLICACION.TCO_ORIGEN,MV_APLICACION.SUCURSAL_ORIGEN,MV_APLICACION.NUMERO_ORIGEN,"
                                "MV_APLICACION.LETRA_ORIGEN,MV_APLICACION.IDCOMPROBANTE_ORIGEN, MV_APLICACION.IMPORTE AS "
                                "APLICADO from MV_APLICACION, ") +
                 t + QStringLiteral(" WHERE MV_APLICACION.TCO_ORIGEN=") + t + QStringLiteral(".TC AND MV_APLICACION.IDCOMPROBANTE_ORIGEN=") +
                 t + QStringLiteral(".IDCOMPROBANTE AND MV_APLICACION.TC='") + Q(claveTipo_) +
                 QStringLiteral("' and MV_APLICACION.SUCURSAL='") + Q(f.AnchoFijo(c_.sucursal, 4)) +
                 QStringLiteral("' and MV_APLICACION.NUMERO='") + Q(f.AnchoFijo(c_.numero, 8)) +
                 QStringLiteral("' and MV_APLICACION.LETRA='") + Q(f.AnchoFijo(c_.letra, 4)) + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("COMPROBANTES AFECTADOS</B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea><TD CLASS=TableCABDetalle>FECHA</TD>"
                                "<TD CLASS=TableCABDetalle>COMPROBANTE</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE ORIGINAL</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >APLICADO</TD></TR>");
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString tco = Campo(rs, "Tco_Origen").Texto();
            l << kFila + kCeldaFecha + H(Campo(rs, "fecha")) + kFinCelda +
                     Enlace(tco, Campo(rs, "SUCURSAL_ORIGEN").Texto(), Campo(rs, "Numero_Origen").Texto(),
                            Campo(rs, "Letra_Origen").Texto()) +
                     H(tco) + QLatin1Char(' ') + H(Campo(rs, "IDCOMPROBANTE_Origen")) + kFinCelda + kCeldaImporte +
                     H(Campo(rs, "importe")) + kFinCelda + kCeldaImporte + H(Campo(rs, "Aplicado")) + kFinCelda + kFinFila;
        }
        l << kFinTabla;
    }

    void TotalEnLetras(QStringList& l) {
        const Valor importe = Cab("importe");
        // The amount in words from NumeroEnLetras, built from the amount's text, followed by the
        // figure in brackets.
        l << QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table  NOSHADE BORDER=0  CELLSPACING=0 "
                            "CELLPADDING=0><tr BGCOLOR=FFFFFF>"
                            "<td class=TableCABpIE ><B> TOTAL:   </B></td>"
                            "<td class=TableCABpIE>&nbsp;&nbsp;") +
                 H(KelvaraFunciones().NumeroEnLetras(Valor(importe.Texto()))) + QStringLiteral(" (") + H(importe) +
                 QStringLiteral(")</td> </TR></TABLE>");
    }

    // The concept is the header's comments field.
    void Concepto(QStringList& l) {
        l << QStringLiteral("<table NOSHADE BORDER=0  CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=FFFFFF>"
                            "<td class=TableCABpIE ><B> EN CONCEPTO DE:   </B></td>"
                            "<td class=TableCABpIE>&nbsp;&nbsp;") +
                 H(Cab("comentarios")) + QStringLiteral("</td> </TR></TABLE>");
    }

    // Both receipt statements select these four values, purchases as 0 for the withholdings.
    void Retenciones(QStringList& l) {
        l << QStringLiteral("<BR><table  NOSHADE BORDER=1 CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=FFFFFF>"
                            "<td class=TableCABpIE > <B> DESCUENTOS OTORGADOS &nbsp;</B></td>"
                            "<td class=TableCABpIE>&nbsp") +
                 H(Cab("DESCUENTOS")) +
                 QStringLiteral("</td></TR><TR><td class=TableCABpIE> <B> RETENCION GANACIAS   </B></td>"
                                "<td class=TableCABpIE>&nbsp") +
                 H(Cab("RetGan_Importe")) +
                 QStringLiteral("</td></TR><TR><td class=TableCABpIE> <B> RETENCION I. BRUTOS  </B></td>"
                                "<td class=TableCABpIE>&nbsp") +
                 H(Cab("RETIBR_Importe")) +
                 QStringLiteral("</td></TR><TR><td class=TableCABpIE> <B> RETENCION IVA   </B></td>"
                                "<td class=TableCABpIE>&nbsp") +
                 H(Cab("RetIVA_importe")) + QStringLiteral("</td></TR></table> <hr HEIGHT=3 NOSHADE>");
    }

    // ---- Accounting entry page ----

    // With an account, the entry that holds the account's first line.
    void SondaCuenta() {
        // Cleared first, so a rerun or a failed lookup keeps no entry from before; an empty
        // numAsiento_ means no single entry was picked.
        tipoReg_.clear();
        mes_.clear();
        numAsiento_.clear();
        // Without a valid key or an account there is no entry to pick, and the page shows every
        // line of the voucher.
        if (!valida_ || cuenta_.isEmpty()) return;
        Recordset rs;
        Abre(QStringLiteral("SELECT * from mv_asientos  with(nolock) left outer join V_TA_UnidadNegocio on mv_asientos.unegocio= "
                            "V_TA_UnidadNegocio.codigo WHERE  TC='") +
                 Q(claveTipo_) + QStringLiteral("' and sucursal='") + Q(c_.sucursal) + QStringLiteral("' and numero='") +
                 Q(c_.numero) + QStringLiteral("' and letra='") + Q(c_.letra) + QStringLiteral("' and Cuenta = '") +
                 Q(cuenta_) + QStringLiteral("'"),
             rs);
        if (rs.Bof()) return;
        rs.MoveFirst();
        // Month and entry number go into the statements as numbers: only
        // whole numbers are taken as such.
        const QString mes = Campo(rs, "Mes_Operativo").Texto().trimmed();
        // Example: month "3" and number " 1204 " trim to "3" and "1204" and pass; "3.0" fails, and
        // all three stay empty.
        const QString num = Campo(rs, "numero asiento").Texto().trimmed();
        bool okMes = false, okNum = false;
        mes.toLongLong(&okMes);
        num.toLongLong(&okNum);
        // Month and number go into statements without quotes, so only text that parses as a whole
        // number is kept.
        if (!okMes || !okNum) return;
        tipoReg_ = Campo(rs, "Tipo_Reg").Texto();
        mes_ = mes;
        numAsiento_ = num;
    }

    // Closes the letter's quote, then adds the register type quoted and month and number bare: "'
    // and Tipo_Reg = 'X' and Mes_Operativo = 3 and [Numero Asiento] = 1204".
    QString ColaAsiento() const {
        return QStringLiteral("' and Tipo_Reg = '") + Q(tipoReg_) + QStringLiteral("' and Mes_Operativo = ") + mes_ +
               QStringLiteral(" and [Numero Asiento] = ") + numAsiento_;
    }

    void CabeceraAsiento() {
        hallado_ = false;
        if (!valida_) return;
        QString sql = QStringLiteral("SELECT fecha,detalle,[NUMERO ASIENTO], mes_operativo, unegocio, "
                                     "V_TA_UnidadNegocio.descripcion as unegociodescripcion from mv_asientos  with(nolock) "
                                     "left outer join V_TA_UnidadNegocio on mv_asientos.unegocio= V_TA_UnidadNegocio.codigo "
                                     "WHERE  TC='") +
                      Q(claveTipo_) + QStringLiteral("' and sucursal='") + Q(c_.sucursal) + QStringLiteral("' and numero='") +
                      Q(c_.numero) + QStringLiteral("' and letra='") + Q(c_.letra);
        // No account: the first row among all of the voucher's lines; an account whose entry was
        // picked: that entry; an account without usable entry numbers: a line of that account.
        if (cuenta_.isEmpty()) sql += QStringLiteral("'");
        else if (!numAsiento_.isEmpty()) sql += ColaAsiento();
        else sql += QStringLiteral("' and Cuenta='") + Q(cuenta_) + QStringLiteral("' ");
        Abre(sql, cab_);
        hallado_ = !cab_.Bof();
        if (hallado_) cab_.MoveFirst();
    }

    void EncabezadoAsiento(QStringList& l) {
        // Pads on the left and keeps the last 2 and 8 characters: month "3" gives "03", number
        // "1204" gives "00001204".
        const QString mes = (QStringLiteral("00") + Cab("mes_operativo").Texto()).right(2);
        const QString numero = (QStringLiteral("00000000") + Cab("numero asiento").Texto()).right(8);
        l << QStringLiteral("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption ><B>Asiento N°:</B></TD>"
                            "<TD class=TableCabeceraValor>") +
                 H(mes) + QLatin1Char('-') + H(numero) +
                 QStringLiteral("</TD></tr><tr><TD class=TableCabeceracaption><B>Fecha:</B></TD>"
                                "<TD class=TableCabeceraValor>&nbsp;") +
                 H(Cab("fecha")) +
                 QStringLiteral("</TD></tr><tr><TD class=TableCabeceraCaption ><B> Comprobante: </TD>"
                                "<TD class=TableCabeceraValor>&nbsp;") +
                 ClaveTexto() +
                 QStringLiteral("</TD></tr><tr><TD class=TableCabeceraCaption ><B> Concepto: </TD>"
                                "<TD class=TableCabeceraValor>&nbsp;") +
                 H(Cab("detalle")) + QStringLiteral("</TD></tr>");
        l << kFinTabla;
    }

    void LineasAsiento(QStringList& l) {
        // Reset here, so a rerun of this section does not count its lines twice.
        debe_ = 0;
        haber_ = 0;
        Recordset rs;
        // With an entry from SondaCuenta, only that entry's lines; otherwise every line of the
        // voucher.
        AbreLineasAsiento(rs, numAsiento_.isEmpty() ? QStringLiteral("'") : ColaAsiento());
        if (rs.Bof()) return;
        rs.MoveFirst();
        l << kAbreSeccion + kFuenteSeccion + QStringLiteral("ASIENTOS </B>") + kTablaSeccion +
                 QStringLiteral("<TR VALIGN=TOP BGCOLOR=aeaaea>"
                                "<TD CLASS=TableCABDetalle>CUENTA</TD>"
                                "<TD CLASS=TableCABDetalle>DESCRIPCION</TD>"
                                "<TD CLASS=TableCABDetalle>CHEQUE</TD>"
                                "<TD CLASS=TableCABDetalle >VENCIMIENTO</TD>"
                                "<TD CLASS=TableCABDetalle >CUOTAS</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >DEBE</TD>"
                                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >HABER</TD>"
                                "</TR>");
        const KelvaraFunciones f;
        // A line marked neither D nor H shows its amount in neither column
        // and counts as a credit.
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString dh = Campo(rs, "DEBE-HABER").Texto();
            const bool d = dh.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
            const bool h = dh.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0;
            const Valor importe = Campo(rs, "IMPORTE");
            // Bank document number and bank name share one cell with no separator between them.
            l << kFila + kCeldaFecha + H(Campo(rs, "Cuenta")) + kFinCelda + kCeldaFecha + H(Campo(rs, "Descripcion")) +
                     kFinCelda + kCeldaFecha + H(Campo(rs, "NROCOMPROBANTEBANCARIO")) + H(Campo(rs, "DescripcionBanco")) +
                     kFinCelda + kCeldaFecha + H(Campo(rs, "Vencimiento")) + kFinCelda + kCeldaFecha +
                     H(f.ValorNoNulo(Campo(rs, "TJ_cuotas"))) + kFinCelda +
                     QStringLiteral("<TD CLASS=TableRowdETALLE ALIGN=RIGHT>") + (d ? H(importe) : QString()) + kFinCelda +
                     QStringLiteral("<TD CLASS=TableROWDetalle ALIGN=RIGHT  >") + (h ? H(importe) : QString()) + kFinCelda +
                     kFinFila;
            // Example: lines D 100, H 60 and a line marked X for 40 give debe_ 100 and haber_ 100.
            if (d) debe_ += importe.ComoDoble();
            else haber_ += importe.ComoDoble();
        }
        l << kFinTabla;
    }

    void SumasAsiento(QStringList& l) {
        QString espacios;
        // 72 non-breaking spaces push the two sums to the right.
        for (int i = 0; i < 72; ++i) espacios += QStringLiteral("&nbsp;");
        l << QStringLiteral("</table></table><br><hr HEIGHT=3 NOSHADE><table width=100% NOSHADE BORDER=0  CELLSPACING=0 "
                            "CELLPADDING=0><tr BGCOLOR=FFFFFF>"
                            "<td class=TableCABpIE ><B> Suma de Debitos y Creditos: ") +
                 espacios +
                 QStringLiteral(" </B></td><td></td> <td></td> <td></td> <td></td> <td class=TableCABpIE align=right>") +
                 H(Valor::Moneda(debe_)) + QStringLiteral("</td><td class=TableCABpIE align=right>") + H(Valor(haber_)) +
                 QStringLiteral("</td></TR></TABLE> <hr HEIGHT=3 NOSHADE>");
    }

    // Every header statement in this file selects unegocio and unegociodescripcion, so this
    // section has data on every variant.
    void UnidadNegocio(QStringList& l) {
        l << QStringLiteral("<br> <HR NOSHADE> <font size=2 FACE=' Tahoma ' color=ff000e><b>  Unidad de negocio:  ") +
                 H(Cab("UNegocio")) + QStringLiteral(" - ") + H(Cab("unegociodescripcion")) + QStringLiteral("</b></font>");
    }

    // The voucher pages end with the link to their accounting entry; the
    // entry page has none.
    void FinComprobante(QStringList& l) { FinConAsiento(l, kFinTabla); }
    // The receipt closes its font and the title table before the entry link.
    void FinRecibo(QStringList& l) { FinConAsiento(l, QStringLiteral("</font></TABLE>")); }
    void FinAsiento(QStringList& l) { l << QStringLiteral("</body></html>"); }
    // cierre comes first, then the "[VER ASIENTO]" link to the voucher's entry, then the page end;
    // on the commercial page the link carries the account.
    void FinConAsiento(QStringList& l, const QString& cierre) {
        l << cierre;
        l << QStringLiteral("<br> <HR NOSHADE> <A HREF=") +
                 (Com() ? EnlaceAsientoCuenta(c_.tc, c_.sucursal, c_.numero, c_.letra, cuenta_)
                        : EnlaceAsiento(c_.tc, c_.sucursal, c_.numero, c_.letra)) +
                 QStringLiteral("> [VER ASIENTO] <HR NOSHADE>");
        l << QStringLiteral("</body></html>");
    }

    // The kit whose head line the page uses; held by reference, so it must outlive the Generador,
    // as the temporaries in the GenerarDetalle functions do.
    ClsConsCptesVtas& kit_;
    ClaveComprobante c_;
    // Sales or purchase: picks the V_ or C_ tables, the complement filter and the sales-only
    // cells.
    bool venta_;
    Variante var_;
    // Refers to one of the static Pagina objects of PaginaDe.
    const Pagina& pag_;
    // Empty for pages opened without an account.
    QString cuenta_;
    QString tipoReg_, mes_, numAsiento_;  // the entry of the account, when one was asked for
    // Debit and credit totals, filled by LineasAsiento and read by SumasAsiento.
    double debe_ = 0, haber_ = 0;
    QString claveTipo_, id_;
    // Set once by the constructor and read by every reading before it queries.
    bool valida_ = false;
    // Set by the readings and read by the queued section steps.
    bool hallado_ = false;
    // The header row of the voucher, opened by a reading and read through Cab.
    Recordset cab_;
    // Lines of completed steps only, each section's lines joining at once through Escribe.
    QStringList lineas_;
};

}  // namespace

// The company name from the configuration key "NOMBRE" and today's date in the short regional
// format, in a table that this line both opens and closes.
QString LineaEmpresaPagina() {
    const QString empresa = Cfg(QStringLiteral("NOMBRE"));
    const QString hoy = Reloj::Ahora().date().toString(Regional::FormatoFechaCorta());
    return QStringLiteral("<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
                        "<TR VALIGN=TOP>"
                        "<TD COLSPAN=40 ROWSPAN=2 NOWRAP><FONT SIZE=4 COLOR=0000FF FACE=' Times New Roman '><B><I>") +
             H(empresa) +
             QStringLiteral("</I></B></FONT></TD> "
                            "<TD COLSPAN=15> </TD>"
                            "<TD COLSPAN=10><FONT SIZE=1 FACE=' Times New Roman'><I>Fecha</I></FONT></TD>"
                            "<TD> </TD> "
                            "<TD COLSPAN=7 NOWRAP><FONT SIZE=2 FACE=' Times New Roman'><I>") +
             H(hoy) +
             QStringLiteral("</I></FONT></TD> "
                            "</TR> "
                            "<TR VALIGN=TOP> "
                            "</TR> </TABLE>");
}

QString LineaTituloComprobante(const ClaveComprobante& clave, const QString& tablaTipos, bool tablaAbierta) {
    // A key of the wrong shape never reaches SQL: it reads as a type
    // without description and a voucher that is not there.
    Recordset rs;
    bool conTipo = false;
    if (ClaveValida(clave)) {
        // Within this file tablaTipos comes only from the fixed names in PaginaDe; it is inserted
        // into the statement unquoted.
        gDatos().AbreRecordset(QStringLiteral("SELECT DESCRIPCION FROM ") + tablaTipos +
                                   QStringLiteral("  with(nolock) WHERE CODIGO='") + Q(clave.tc) + QStringLiteral("'"),
                               rs);
        conTipo = !rs.Bof();
    }
    const QString numero = H(clave.sucursal + clave.numero) + QLatin1Char(' ') + H(clave.letra);
    // Example with key XX, 0001, 00001234, A: with description D the title is "D - 000100001234
    // A", without one it is "XX 000100001234 A".
    const QString titulo = conTipo ? H(rs.Fields(QStringLiteral("Descripcion"))) + QStringLiteral(" - ") + numero
                                   : H(clave.tc) + QLatin1Char(' ') + numero;
    QString s = QStringLiteral(
                    "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
                    "<TR VALIGN=TOP><TD COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR>"
                    "<TR VALIGN=TOP><TD ALIGN=CENTER COLSPAN=76 ROWSPAN=2><FONT SIZE=4 FACE=' Times New Roman '><B><I><U>") +
                titulo +
                QStringLiteral("</U></I></B></FONT></TD>"
                               "</TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=E8E8E8>"
                               "<TD ALIGN=CENTER COLSPAN=76><FONT SIZE=2 FACE=' Garamond '>(Detallado)</FONT></TD>");
    // The table stays open with spacer rows when a description was found or the caller asks;
    // otherwise the row and the table close here.
    if (conTipo || tablaAbierta)
        s += QStringLiteral("<TD><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD>"
                            "</TR><TR VALIGN=TOP><TD COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR>");
    else
        s += QStringLiteral("</TR></TABLE>");
    return s;
}

// Example: 90 gives "1.50", and with a comma as the regional separator "1,50"; Null or empty gives
// empty text.
QString HorasTarea(const Valor& horas) {
    if (horas.EsNulo() || horas.EsVacio()) return {};
    // The number NumeroInicial reads from the text is taken as minutes.
    const double minutos = NumeroInicial(horas.Texto());
    QString s = QString::number(minutos / 60.0, 'f', 2);
    return s.replace(QLatin1Char('.'), Regional::SeparadorDecimal());
}

// Example: net "12.50" and quantity "3" give Valor::Moneda(37.5) as text; Null or empty in either
// gives empty text.
QString NetoLinea(const Valor& importeSinIva, const Valor& cantidad) {
    if (importeSinIva.EsNulo() || importeSinIva.EsVacio() || cantidad.EsNulo() || cantidad.EsVacio()) return {};
    const KelvaraFunciones f;
    return Valor::Moneda(f.TextoAMoneda(importeSinIva.Texto()) * f.TextoAMoneda(cantidad.Texto())).Texto();
}

QStringList GenerarDetalleComprobante(ClsConsCptesVtas& kit, const ClaveComprobante& clave, bool esVenta,
                                      const Reporte& reporta) {
    // The viewer's own voucher page, built on the viewer's kit.
    return Generador(kit, clave, esVenta).Genera(reporta);
}

QStringList GenerarDetalleCBTE(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, bool esVenta, const QString& cuenta,
                               const Reporte& reporta) {
    // The commercial page; an empty account leaves every statement and link without an account
    // condition.
    return Generador(kit, clave, esVenta, Variante::Comercial, cuenta).Genera(reporta);
}

QStringList GenerarDetalleStock(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, bool esVenta, const Reporte& reporta) {
    return Generador(kit, clave, esVenta, Variante::Stock).Genera(reporta);
}

QStringList GenerarDetalleRecibo(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, bool esVenta, const Reporte& reporta) {
    return Generador(kit, clave, esVenta, Variante::Recibo).Genera(reporta);
}

QStringList GenerarDetalleAsiento(ClsCtrlDiff_HTM& kit, const ClaveComprobante& clave, const QString& cuenta,
                                  const Reporte& reporta) {
    // esVenta is passed as true; none of the entry page's readings or sections read venta_.
    return Generador(kit, clave, true, Variante::Asiento, cuenta).Genera(reporta);
}

/*
 * Builds the filtered voucher listing page. A filter record becomes a WHERE clause, and the clause
 * is joined to one of two queries over the voucher view, with or without the voucher lines. Each
 * result row becomes an HTML table row with links to the voucher. LineasListadoComprobantes
 * collects the lines through guarded steps that hand failures to a report function; writeHTML
 * copies its argument list into a filter and writes the lines to a file. Filter values enter the
 * SQL only through Q, and field values enter the page only through H or CodificaValorEnlace.
 */
#include "ListadoComprobantes.h"
#include "ArchivoPagina.h"
#include "EnlaceComprobante.h"
#include "NivelesCuenta.h"
#include "numbering/Apoyo.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

namespace {

// Q readies a value for a quoted SQL literal, and H escapes a field's text for the page.
QString Q(const QString& s) { return LiteralSQL::Dobla(s); }
QString H(const Valor& v) { return EscapaHtml(v.Texto()); }

// A '*' or '%' anywhere switches a filter from equality to LIKE. Patron turns each '*' into '%',
// so "GAR*" becomes "GAR%", and a typed '%' stays a wildcard.
bool ConComodin(const QString& s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('%')); }
QString Patron(const QString& s) {
    QString p = s;
    return p.replace(QLatin1Char('*'), QLatin1Char('%'));
}

// The first piece gets WHERE and later ones get AND. The check trims blanks, so a condition of
// only blanks counts as empty.
void Agrega(QString& condicion, const QString& pieza) {
    condicion += (RecortaBlancos(condicion).isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + pieza;
}

// A numeric value zero-filled to `ancho` digits; any other text unchanged.
QString Ceros(const QString& valor, int ancho) {
    const KelvaraFunciones f;
    // Text that is not numeric, such as "A1", is compared as typed. A number is zero-filled, for
    // example "1" becomes "0001" with width 4.
    if (!f.EsNumerico(valor)) return valor;
    return apoyo::FormatoCeros(f.TextoADoble(valor), ancho);
}

// Headings in query column order: the first ten for the plain listing, all seventeen with line
// detail.
const char* const kTitulos[] = {
    "<TD CLASS=TableCaption> Fecha </TD>",      "<TD CLASS=TableCaption> Tc</TD>",
    "<TD CLASS=TableCaption> Numero</TD>",      "<TD CLASS=TableCaption> Cuenta </TD>",
    "<TD CLASS=TableCaption> Nombre </TD>",     "<TD CLASS=TableCaption align=right> Importe </TD>",
    "<TD CLASS=TableCaption> Vendedor</TD>",    "<TD CLASS=TableCaption> Usuario </TD>",
    "<TD CLASS=TableCaption> Anul </TD>",       "<TD CLASS=TableCaption> Moneda </TD>",
    "<TD CLASS=TableCaption> Articulo </TD>",   "<TD CLASS=TableCaption> Descripcion </TD>",
    "<TD CLASS=TableCaption> Unidad </TD>",     "<TD CLASS=TableCaption> Cantidad </TD>",
    "<TD CLASS=TableCaption> Importe </TD>",    "<TD CLASS=TableCaption> Total </TD>",
    "<TD CLASS=TableCaption> Alic.Iva </TD>",
};

QString FilaComprobante(const Recordset& rs, bool conDetalle) {
    const KelvaraFunciones f;
    auto campo = [&](const char* n) { return rs.Fields(QString::fromLatin1(n)); };
    const Valor anulada = f.ValorNoNulo(campo("Anulada"));
    // Anulada is read through ValorNoNulo. Only a value of exactly 1 marks the row as cancelled
    // and puts its cells in TableRow2 instead of TableRow3.
    const bool anulado = !anulada.EsVacio() && anulada.ComoDoble() == 1;
    const QString clase = anulado ? QStringLiteral("TableRow2") : QStringLiteral("TableRow3");
    const QString celda = QStringLiteral("<TD CLASS=") + clase + QLatin1Char('>');
    const QString celdaEsp = QStringLiteral("<TD CLASS=") + clase + QStringLiteral("> ");
    const QString fin = QStringLiteral("</TD>");
    const Valor tc = campo("TC"), id = campo("IdComprobante");
    // One link opening serves both the type cell and the number cell, carrying the percent-encoded
    // type and voucher id after _TCorigen_ and _CpteOrigen_.
    const QString enlace = QStringLiteral("<TD CLASS=") + clase + QStringLiteral("><B><A HREF=_TCorigen_") +
                           CodificaValorEnlace(tc.Texto()) + QStringLiteral("_CpteOrigen_") +
                           CodificaValorEnlace(id.Texto()) + QLatin1Char('>');
    QString fila = celda + H(campo("fecha")) + fin;
    fila += enlace + H(tc) + QStringLiteral("</TD></B>");
    fila += enlace + H(id) + QStringLiteral("</TD></B>");
    fila += celda + H(campo("Cuenta")) + fin;
    fila += celda + H(campo("Nombre")) + fin;
    fila += QStringLiteral("<TD CLASS=") + clase + QStringLiteral(" align=right> ") + H(campo("importe")) + fin;
    fila += celdaEsp + H(f.ValorNoNulo(campo("IdVendedor"))) + fin;
    fila += celdaEsp + H(f.ValorNoNulo(campo("Usuario"))) + fin;
    fila += celdaEsp + H(anulada) + fin;
    // The currency description is looked up in TA_MONEDAS by code, and its cell is written only
    // for a row that is not cancelled.
    if (!anulado) {
        const Valor moneda = gDatos().DescripcionCodigo(QStringLiteral("TA_MONEDAS"), f.ValorNoNulo(campo("Moneda")).Texto(),
                                                        QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8,
                                                        QString(), true, false);
        fila += celdaEsp + H(moneda) + fin;
    }
    // The seven line cells are added only with detail and when Anulada reads as 0, always in class
    // TableRow2.
    if (conDetalle && anulada.ComoDoble() == 0) {
        const QString linea = QStringLiteral("<TD CLASS=TableRow2>");
        // The line amount is the sixteenth column: the eighth, also named
        // importe, is the voucher's.
        fila += QLatin1Char(' ') + linea + H(campo("IdArticulo")) + fin + linea + H(campo("Descripcion")) + fin + linea +
                H(campo("IdUnidad")) + fin + linea + H(campo("Cantidad")) + fin + linea + H(rs.Fields(15)) + fin + linea +
                H(campo("Total")) + fin + linea + H(campo("AlicIVA")) + fin;
    }
    return fila;
}

}  // namespace

// Each non-empty filter field adds one piece through Agrega; an empty field adds nothing. Every
// value enters as a quoted literal through Q.
QString CondicionListadoComprobantes(const FiltroListadoComprobantes& c) {
    QString t;
    if (!c.fechaDesde.isEmpty()) Agrega(t, QStringLiteral(" FECHA>='") + Q(c.fechaDesde) + QStringLiteral("'"));
    if (!c.fechaHasta.isEmpty()) Agrega(t, QStringLiteral("  FECHA<='") + Q(c.fechaHasta) + QStringLiteral("'"));
    if (!c.cuentaDesde.isEmpty()) Agrega(t, QStringLiteral("  CUENTA>='") + Q(c.cuentaDesde) + QStringLiteral("'"));
    if (!c.cuentaHasta.isEmpty()) Agrega(t, QStringLiteral("  CUENTA<='") + Q(c.cuentaHasta) + QStringLiteral("'"));
    if (!c.nombre.isEmpty())
        Agrega(t, ConComodin(c.nombre) ? QStringLiteral("  nombre like '") + Q(Patron(c.nombre)) + QStringLiteral("'")
                                       : QStringLiteral("  nombre = '") + Q(c.nombre) + QStringLiteral("'"));
    // The type piece is always present. No type, or one of PG, OPG and PGFP, excludes all three,
    // while any other type is matched exactly.
    if (c.tc.isEmpty() || c.tc == QLatin1String("PG") || c.tc == QLatin1String("OPG") || c.tc == QLatin1String("PGFP"))
        Agrega(t, QStringLiteral("  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'"));
    else
        Agrega(t, QStringLiteral("  V_MV_CPTE.tc='") + Q(c.tc) + QStringLiteral("'"));
    // IDCOMPROBANTE holds the branch in characters 1 to 4, the number in 5 to 12 and the letter in
    // 13. Branch and number are zero-filled first, so a number of "15" matches "00000015".
    if (!c.sucursal.isEmpty())
        Agrega(t, QStringLiteral("  substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='") + Q(Ceros(c.sucursal, 4)) + QStringLiteral("'"));
    if (!c.numero.isEmpty())
        Agrega(t, QStringLiteral(" substring(V_MV_CPTE.IDCOMPROBANTE,5,8)='") + Q(Ceros(c.numero, 8)) + QStringLiteral("'"));
    if (!c.letra.isEmpty())
        Agrega(t, QStringLiteral("  substring(V_MV_CPTE.IDCOMPROBANTE,13,1)='") + Q(c.letra) + QStringLiteral("'"));
    if (!c.usuario.isEmpty())
        Agrega(t, ConComodin(c.usuario) ? QStringLiteral("  USUARIO like '") + Q(Patron(c.usuario)) + QStringLiteral("'")
                                        : QStringLiteral("  USUARIO = '") + Q(c.usuario) + QStringLiteral("'"));
    // The seller code is trimmed and brought to a fixed width of 4 by AnchoFijo before the
    // comparison.
    if (!c.vendedor.isEmpty())
        Agrega(t, QStringLiteral("  idvendedor = '") + Q(KelvaraFunciones().AnchoFijo(RecortaBlancos(c.vendedor), 4)) +
                      QStringLiteral("'"));
    return t;
}

QString ConsultaListadoComprobantes(const FiltroListadoComprobantes& filtro) {
    const QString condicion = CondicionListadoComprobantes(filtro);
    // Without detail, there is one row per voucher. Credit notes (TC 'NC') have their amount
    // negated, and the GROUP BY over every selected column folds identical rows into one.
    if (!filtro.conDetalle)
        return QStringLiteral("Select fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda, importe = CASE TC when  'NC' THEN "
                              "importe * -1 ELSE IMPORTE END , USUARIO, CONVERT(INT,V_MV_CPTE.ANULADA) AS ANULADA from "
                              "V_MV_CPTE  with(nolock) ") +
               condicion +
               QStringLiteral("  GROUP BY fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe,moneda,USUARIO,V_MV_CPTE.IdVendedor,"
                              "CONVERT(INT,V_MV_CPTE.ANULADA) order by FECHA,tc,idcomprobante,cuenta,nombre,USUARIO desc");
    // With detail, the voucher lines are left-joined, so a voucher without lines still gives one
    // row with empty line columns. Line quantity, cost, amount and total are negated for NC too.
    // Counting from 0, COSTO is column 14 and the line IMPORTE is column 15, the position
    // FilaComprobante reads.
    return QStringLiteral(
               "Select fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, idvendedor,moneda, importe = CASE "
               "V_MV_CPTE.TC when  'NC' THEN V_MV_CPTE.importe * -1 ELSE V_MV_CPTE.IMPORTE END  , USUARIO , "
               "CONVERT(INT,V_MV_CPTE.ANULADA) AS ANULADA, V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, "
               "V_MV_CpteInsumos.IDUNIDAD, CANTIDAD = CASE V_MV_Cpte.TC when  'NC' THEN V_MV_CpteInsumos.CANTIDAD * -1 ELSE "
               "V_MV_CpteInsumos.CANTIDAD END, "
               " COSTO = CASE V_MV_CPTE.TC when  'NC' THEN V_MV_CpteInsumos.COSTO * -1 ELSE V_MV_CpteInsumos.COSTO END, "
               " IMPORTE = CASE V_MV_CPTE.TC when  'NC' THEN V_MV_CpteInsumos.IMPORTE * -1 ELSE V_MV_CpteInsumos.IMPORTE END, "
               "TOTAL = CASE V_MV_CPTE.TC when  'NC' THEN V_MV_CpteInsumos.TOTAL * -1 ELSE V_MV_CpteInsumos.TOTAL END, "
               "V_MV_CpteInsumos.AlicIva   from V_MV_CPTE with(nolock) "
               "LEFT OUTER JOIN V_MV_CpteInsumos ON V_MV_Cpte.TC = V_MV_CpteInsumos.TC AND "
               "V_MV_Cpte.IDCOMPROBANTE = V_MV_CpteInsumos.IDCOMPROBANTE ") +
           condicion +
           QStringLiteral("  GROUP BY fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe,USUARIO, "
                          "V_MV_CPTE.IdVendedor,CONVERT(INT,V_MV_CPTE.ANULADA)"
                          ", V_MV_CpteInsumos.IDARTICULO,v_mv_cpte.Moneda, V_MV_CpteInsumos.DESCRIPCION, "
                          "V_MV_CpteInsumos.IDUNIDAD, V_MV_CpteInsumos.CANTIDAD, "
                          "V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE, V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva "
                          "order by FECHA,V_MV_CPTE.tc,V_MV_CPTE.idcomprobante,cuenta,nombre,USUARIO desc");
}

// Six steps run through CorrePasos, and each hands a failure to `reporta`. The query step records
// whether a row came back, and the rows step adds nothing when none did.
QStringList LineasListadoComprobantes(const ClsConsCptesVtas& kit, const QString& titulo,
                                      const FiltroListadoComprobantes& filtro, const Reporte& reporta) {
    QStringList lineas;
    Recordset rs;
    bool conFilas = false;
    // Each step adds its lines only once it has completed, so that running
    // it again never doubles them.
    CorrePasos(
        {
            [&] { lineas << kit.getCabeceraHTML(QStringLiteral("CtrlDiff"), false); },
            [&] {
                lineas << QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
                                         "ALIGN=center >") +
                              EscapaHtml(titulo) + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
            },
            [&] {
                QStringList cabecera{QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"), QStringLiteral("<TR> ")};
                // There are 17 headings with line detail and 10 without, taken from the front of
                // kTitulos.
                const int columnas = filtro.conDetalle ? 17 : 10;
                for (int i = 0; i < columnas; ++i) cabecera << QString::fromLatin1(kTitulos[i]);
                cabecera << QStringLiteral("</TR>");
                lineas += cabecera;
            },
            [&] {
                gDatos().AbreRecordset(ConsultaListadoComprobantes(filtro), rs);
                // Bof right after opening means the result has no row.
                conFilas = !rs.Bof();
            },
            [&] {
                if (!conFilas) return;
                QStringList filas;
                // Each row gives two lines: an opening <TR>, then its cells closed by </TR>.
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
                    filas << QStringLiteral("<TR>");
                    filas << FilaComprobante(rs, filtro.conDetalle) + QStringLiteral("</TR>");
                }
                filas << QStringLiteral("</TABLE>");
                lineas += filas;
            },
            [&] { lineas << QStringLiteral("<BR>Se resaltan los comprobantes anulado<BR></body></html>"); },
        },
        reporta);
    return lineas;
}

// The two QVariant arguments are not read; the others map one to one onto the filter.
void ClsConsCptesVtas::writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QVariant&,
                                 const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                                 const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                                 const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                                 const QVariant&, const QString& Usuario, bool ConDetalle, const QString& Vendedor) const {
    FiltroListadoComprobantes filtro;
    filtro.fechaDesde = Fecha_Desde;
    filtro.fechaHasta = Fecha_Hasta;
    filtro.cuentaDesde = Cuenta_Desde;
    filtro.cuentaHasta = Cuenta_Hasta;
    filtro.nombre = NombreLike;
    filtro.tc = Tc_Origen;
    filtro.sucursal = Suc_Origen;
    filtro.numero = Numero_Origen;
    filtro.letra = Letra_Origen;
    filtro.usuario = Usuario;
    filtro.conDetalle = ConDetalle;
    filtro.vendedor = Vendedor;
    // Failures go to the shared error message function with the caption "Generar".
    const Reporte reporta = [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
    const QStringList lineas = LineasListadoComprobantes(*this, Titulo, filtro, reporta);
    // The file is written only after every line is built, as one more guarded step.
    CorrePasos({[&] { EscribeLineasPagina(strNombreArchivo, lineas); }}, reporta);
}

// The account helpers forward to the account level functions without further work.
QString ClsConsCptesVtas::ObtenerColorNivel(const QString& Cuenta) const { return ColorNivelCuenta(Cuenta); }
qint16 ClsConsCptesVtas::ObtenerProximaCuenta(const QString& Cuenta) const { return ProximaLongitudCuenta(Cuenta); }
qint16 ClsConsCptesVtas::ObtenerAnteriorCuenta(const QString& Cuenta) const { return AnteriorLongitudCuenta(Cuenta); }

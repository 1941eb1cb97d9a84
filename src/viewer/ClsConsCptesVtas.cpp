/*
 * Holds the style sheet and the page head that the viewer's pages share. LineasEstilo builds the
 * 30 sheet lines once. ClsCtrlDiff_HTM::LineasEstilo copies them once without ".TableRow2". Each
 * writeStyleCSS writes its kit's list to "Style_CtrlDIFF.css" in the given folder through
 * EscribeLineasPagina, so the file holds whichever kit wrote last. getCabeceraHTML makes the head
 * that links to that same file name, so a page and its sheet must sit in one folder.
 */
#include "ClsConsCptesVtas.h"
#include "ArchivoPagina.h"
#include "EnlaceComprobante.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Reloj.h"

// A function-local static, built on the first call and shared afterwards; callers receive a
// reference to it, not a copy.
const QStringList& ClsConsCptesVtas::LineasEstilo() {
    static const QStringList lineas = {
        QStringLiteral("/* Control de Diferencias: style sheet */"),
        QStringLiteral("/* Define colores, fuentes y atributos de estilo  */"),
        QStringLiteral("/* Background de página */"),
        QStringLiteral("body { background-color: #FFFFFF }"),
        QStringLiteral("/* Colores de los enlaces */"),
        QStringLiteral("A:active { COLOR: red; text-decoration: none}"),
        QStringLiteral("A:link { COLOR: black; text-decoration: none }"),
        QStringLiteral("A:visited { COLOR: black; text-decoration: none }"),
        QStringLiteral("A {COLOR: black; text-decoration: none }"),
        QStringLiteral("/* Colores generales */"),
        QStringLiteral(".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}"),
        QStringLiteral(".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}"),
        QStringLiteral("/* Colores de tabla */"),
        QStringLiteral(".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }"),
        QStringLiteral(".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}"),
        QStringLiteral(".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}"),
        QStringLiteral(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}"),
        QStringLiteral(".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"),
        QStringLiteral(".TableRowColor { background: #FFFFFF; }"),
        QStringLiteral(".RowHeader { background: #EEEEFF;}"),
        QStringLiteral(".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"),
        QStringLiteral(".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral(".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"),
        QStringLiteral("/* Barra de navegación */"),
        QStringLiteral(".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"),
        QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"),
    };
    return lineas;
}

void ClsConsCptesVtas::writeStyleCSS(const QString& strDirectorio) {
    // The folder passes through CarpetaConBarra before the file name is appended; the write goes
    // through EscribeLineasPagina, so a failure raises rather than leaving half a sheet in place.
    EscribeLineasPagina(KelvaraFunciones().CarpetaConBarra(strDirectorio) + QStringLiteral("Style_CtrlDIFF.css"),
                        LineasEstilo());
}

QString ClsConsCptesVtas::getCabeceraHTML(const QString& Titulo, bool blnWithFrames) const {
    // dq2 is two double-quote characters, which the META lines place around each of their parts.
    const QString dq2 = QStringLiteral("\"\"");
    QString s = QStringLiteral("<HTML><HEAD>");
    s += QStringLiteral("<META NAME=") + dq2 + QStringLiteral("; GENERATOR; ") + dq2 + QStringLiteral("; CONTENT = ") +
         dq2 + EscapaHtml(kNombreProducto) + dq2 + QStringLiteral(" > ");
    s += QStringLiteral("<META HTTP-EQUIV=") + dq2 + QStringLiteral("Content-Type") + dq2 +
         QStringLiteral("; CONTENT = ") + dq2 + QStringLiteral("; Text / html; Charset = iso - 8859 - 1; ") + dq2 +
         QStringLiteral(" > ");
    // The comment records the day the page was made, read from Reloj and formatted "dd-MM-yyyy".
    s += QStringLiteral("<!-- Generado por Control de Diferencias - ") +
         Reloj::Ahora().date().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("-->");
    s += QStringLiteral("<TITLE> ") + EscapaHtml(Titulo) + QStringLiteral("</TITLE>");
    // A relative link: the sheet has to be in the page's own folder under this exact name.
    s += QStringLiteral("<LINK REL =\"stylesheet\" TYPE=\"text/css\" HREF=\"Style_CtrlDIFF.css\" TITLE=\"Style\">");
    s += QStringLiteral("</HEAD>");
    // A frameset page must not open a body, so only pages without frames get "<BODY>".
    if (!blnWithFrames) s += QStringLiteral("<BODY>");
    return s;
}

const QStringList& ClsCtrlDiff_HTM::LineasEstilo() {
    // Built once from the viewer's list on the first call; a later change to the base list shifts
    // what index 18 removes.
    static const QStringList lineas = [] {
        QStringList l = ClsConsCptesVtas::LineasEstilo();
        // Counting from 0, index 18 is the line right after ".TableRow" in the base list; a line
        // inserted before it would make this remove a different line.
        l.removeAt(18);  // ".TableRow2"
        return l;
    }();
    return lineas;
}

void ClsCtrlDiff_HTM::writeStyleCSS(const QString& strDirectorio) {
    // The same file name as the base kit's writer, so one sheet file serves both kits and the last
    // writer decides its content.
    EscribeLineasPagina(KelvaraFunciones().CarpetaConBarra(strDirectorio) + QStringLiteral("Style_CtrlDIFF.css"),
                        LineasEstilo());
}

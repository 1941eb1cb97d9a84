/*
 * Builds and prints the requisition report. SolicitudLeida reads a requisition's header row, opens
 * its lines and writes both once into an HTML body. PintaDocumento lays that HTML out on a
 * QPrinter page by page, with a page-number footer. A SalidaReportes destination (the preview
 * dialog, or a PDF file) supplies the printer and calls the drawing callback. ImprimeReporte
 * checks the report name and formula, reads the requisition and builds the HTML before delivery;
 * EntregaDocumento sends ready HTML the same way, through the destination set by EstableceSalida
 * or else the built-in preview.
 */
#include "ImpresorReportes.h"
#include "platform/AccionDelUsuario.h"
#include "Configuracion.h"
#include "Globales.h"
#include "platform/Regional.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/Recordset.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QAction>
#include "platform/ui/GuardaFoco.h"
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <memory>

namespace {

// Title of every message box that ImprimeReporte's failure path shows.
const QString kTitulo = QStringLiteral("Aviso al operador");

QString H(const QString& t) { return t.toHtmlEscaped(); }

QString TextoCampo(const Recordset& rs, const QString& campo) {
    // A missing column gives an empty text rather than an error, so a header field absent from the
    // table just prints blank.
    return rs.TieneCampo(campo) ? rs.Fields(campo).Texto().trimmed() : QString();
}

// TextoCampo for every row of a result: the column is found once, as the
// recordset finds a name (no case; of equal names the first).
class Columna {
public:
    // existe_ follows the recordset's own rule, so a column it does not know yields empty text for
    // every row.
    Columna(const Recordset& rs, const QString& campo) : campo_(campo), existe_(rs.TieneCampo(campo)) {
        if (!existe_) return;
        const QString clave = campo.toLower();
        // The scan stops at the first name that matches without regard to case; if none matches,
        // ordinal_ stays -1 and Texto falls back to the lookup by name.
        for (int i = 0; i < rs.FieldCount() && ordinal_ < 0; ++i)
            if (rs.FieldName(i).toLower() == clave) ordinal_ = i;
    }
    // The text of the current row's field, trimmed, read into `texto`.
    QStringView Texto(const Recordset& rs, QString& texto) const {
        if (!existe_) return {};
        // The returned view points into `texto`, so it is valid only until the same buffer is
        // passed to the next call.
        texto = (ordinal_ >= 0 ? rs.Fields(ordinal_) : rs.Fields(campo_)).Texto();
        return QStringView(texto).trimmed();
    }

private:
    QString campo_;
    bool existe_;
    // -1 means the scan found no ordinal; Texto then asks by name.
    int ordinal_ = -1;
};

// Appends the text escaped as H would, without a copy when there is
// nothing to escape. That takes bench-requisicion's save and reload from
// 161.4 M to 154.4 M instructions per load (4.3 %; the total of `valgrind
// --tool=callgrind --toggle-collect='FrmBrisomar::Kelvara1_Click(QString
// const&)' --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
// build/bin/bench-requisicion 1000 6` less that of `... 1000 2`, over 4),
// against a build appending `t.toString().toHtmlEscaped()` for every text.
void AgregaEscapado(QString& html, QStringView t) {
    // Any one of the four characters sends the whole text through toHtmlEscaped; otherwise the
    // view is appended as it is.
    for (QChar c : t)
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&') || c == QLatin1Char('"')) {
            html += t.toString().toHtmlEscaped();
            return;
        }
    html += t;
}

// A date column as the short date, without the time of day.
QString FechaCampo(const Recordset& rs, const QString& campo) {
    if (!rs.TieneCampo(campo)) return {};
    const Valor v = rs.Fields(campo);
    if (v.EsNulo() || v.EsVacio()) return {};
    const QDateTime f = v.ComoFecha();
    // A value that does not read as a date is shown as its trimmed text instead of being dropped.
    return f.isValid() ? f.date().toString(Regional::FormatoFechaCorta()) : v.Texto().trimmed();
}

bool SinPantalla() {
    // Without a QApplication there are no widgets, so a preview dialog cannot be created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

}  // namespace

void VistaPreviaAlAncho(QPrintPreviewDialog& dialogo) {
    // The dialog's own "fit width" button, so that its toolbar shows the mode.
    for (QAction* a : dialogo.findChildren<QAction*>())
        if (a->objectName() == QLatin1String("fitWidthAction")) {
            a->trigger();
            return;
        }
    // Used only when the dialog has no action by that name; the view is fitted, but the toolbar
    // does not show the mode.
    if (auto* vista = dialogo.findChild<QPrintPreviewWidget*>()) vista->fitToWidth();
}

// ---- Destinations ------------------------------------------------------------------

bool SalidaVistaPrevia::Entrega(const QString& titulo, const std::function<bool(QPrinter&, QString&)>& pinta,
                                QString& error) {
    // Returns success without calling `pinta`, so nothing is drawn and no error is set.
    if (SinPantalla()) return true;
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(titulo);
    QPrintPreviewDialog dialogo(&impresora, GuardaFoco::VentanaActual());
    dialogo.setWindowTitle(titulo);
    VistaPreviaAlAncho(dialogo);
    bool ok = true;
    // The preview may ask for its pages more than once (zoom, page setup, printing), so `pinta`
    // can run several times. One failure leaves ok false, and `error` keeps the text of the last
    // failure.
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo, [&](QPrinter* p) {
        QString e;
        if (!pinta(*p, e)) {
            ok = false;
            error = e;
        }
    });
    // The return value of exec is ignored: closing the dialog without printing still counts as
    // delivered.
    dialogo.exec();
    return ok;
}

bool SalidaPdf::Entrega(const QString& titulo, const std::function<bool(QPrinter&, QString&)>& pinta,
                        QString& error) {
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(archivo_);
    impresora.setDocName(titulo);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    // The PDF result is exactly the drawing callback's result; the file is written when the
    // painter inside it ends.
    return pinta(impresora, error);
}

// ---- The printer --------------------------------------------------------------------

bool ImpresorReportes::LeeFormula(const QString& formula, QString& nroSolicitud) {
    // Built once for all calls. The number is whatever lies between the single quotes and cannot
    // itself contain one; for example "{brisomar.nrosolicitud} = '0042'" yields 0042.
    static const QRegularExpression forma(QStringLiteral(R"(^\s*\{BRISOMAR\.NroSolicitud\}\s*=\s*'([^']*)'\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(formula);
    if (!m.hasMatch()) return false;
    nroSolicitud = m.captured(1);
    return true;
}

// A requisition read for its report: reading it runs the report's
// statements, and its HTML is written from what they brought.
class ImpresorReportes::SolicitudLeida {
public:
    // False when the requisition does not exist. Database faults raise.
    bool Lee(const QString& nroSolicitud) {
        KelvaraDatos& datos = gDatos();
        const QString clave = LiteralSQL::Texto(nroSolicitud);
        Recordset cab;
        // The number enters the statement only as the literal made by LiteralSQL::Texto.
        datos.AbreRecordset(QStringLiteral("SELECT * FROM BRISOMAR with(nolock) WHERE NROSOLICITUD = ") + clave, cab);
        if (cab.Eof()) {
            datos.CierraRecordset(cab);
            return false;
        }
        numero_ = TextoCampo(cab, QStringLiteral("NROSOLICITUD"));
        // The company name comes from the configuration, not from the requisition row.
        empresa_ = Cfg2(QStringLiteral("NOMBRE")).trimmed();
        fechaCarga_ = FechaCampo(cab, QStringLiteral("FECHACARGA"));
        fechaEntrega_ = FechaCampo(cab, QStringLiteral("FECHACOMPROMETIDO"));
        usuario_ = TextoCampo(cab, QStringLiteral("USUARIO"));
        unegocio_ = TextoCampo(cab, QStringLiteral("UNEGOCIO"));
        comentario_ = TextoCampo(cab, QStringLiteral("COMENTARIO"));
        datos.CierraRecordset(cab);
        // det_ is left open here; Escribe walks it and closes it, so Lee must run before Html.
        datos.AbreRecordset(QStringLiteral("SELECT * FROM BRISOMARDET with(nolock) WHERE NROSOLICITUD = ") + clave +
                                QStringLiteral(" ORDER BY SECUENCIA"),
                            det_);
        return true;
    }

    // The report's HTML body, written once.
    const QString& Html() {
        // Escribe always appends at least the page skeleton, so the HTML is never empty afterwards
        // and the consumed recordset is never walked twice.
        if (html_.isEmpty()) Escribe();
        return html_;
    }

private:
    void Escribe() {
        QString& html = html_;
        html += QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans', sans-serif; font-size: 9pt;\">");
        if (!empresa_.isEmpty())
            html += QStringLiteral("<p style=\"font-size: 10pt;\">") + H(empresa_) + QStringLiteral("</p>");
        html += QStringLiteral("<h2 align=\"center\">Solicitud al Pañol</h2>");
        html += QStringLiteral("<p align=\"center\" style=\"font-size: 12pt;\"><b>Nº ") + H(numero_) +
                QStringLiteral("</b></p>");
        html += QStringLiteral("<table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">");
        // Each row holds two label and value pairs, in columns of 18 %, 32 %, 18 % and the
        // remainder.
        const auto fila = [&](const QString& r1, const QString& v1, const QString& r2, const QString& v2) {
            html += QStringLiteral("<tr><td width=\"18%\"><b>") + H(r1) + QStringLiteral("</b></td><td width=\"32%\">") +
                    H(v1) + QStringLiteral("</td><td width=\"18%\"><b>") + H(r2) + QStringLiteral("</b></td><td>") +
                    H(v2) + QStringLiteral("</td></tr>");
        };
        fila(QStringLiteral("Fecha de carga:"), fechaCarga_, QStringLiteral("Fecha de entrega:"), fechaEntrega_);
        fila(QStringLiteral("Usuario:"), usuario_, QStringLiteral("Unidad de negocio:"), unegocio_);
        html += QStringLiteral("<tr><td><b>Comentario:</b></td><td colspan=\"3\">") + H(comentario_) +
                QStringLiteral("</td></tr></table><br>");

        Recordset& det = det_;
        html += QStringLiteral("<table width=\"99%\" border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
                               "<thead><tr bgcolor=\"#d9d9d9\"><th align=\"left\">Artículo</th><th align=\"left\">Descripción</th>"
                               "<th align=\"left\">Unidad</th><th align=\"right\">Cantidad</th>"
                               "<th align=\"left\">Comprobante de origen</th></tr></thead>");
        int lineas = 0;
        // Each column is looked up by name once for the whole result, and the
        // text is given room for every row.
        const Columna tcOrigen(det, QStringLiteral("TCORIGEN")), cpteOrigen(det, QStringLiteral("CPTEORIGEN")),
            articulo(det, QStringLiteral("IDARTICULO")), descripcion(det, QStringLiteral("DESCRIPCION")),
            unidad(det, QStringLiteral("UNIMED")), cantidad(det, QStringLiteral("CANTIDAD"));
        // Room for the fixed markup plus about 160 characters a line; 50 lines reserve 9000
        // characters more than the header already holds.
        html.reserve(html.size() + 1000 + qsizetype(det.RecordCount()) * 160);
        // The origin type and number each need their own buffer, because both views are used
        // together; the other columns share `texto`, since each is appended before the next read.
        QString tc, cpte, texto;
        for (; !det.Eof(); det.MoveNext()) {
            // the preview's build runs no statement
            AccionDelUsuario::Cede();
            ++lineas;
            html += QStringLiteral("<tr><td>");
            AgregaEscapado(html, articulo.Texto(det, texto));
            html += QStringLiteral("</td><td>");
            AgregaEscapado(html, descripcion.Texto(det, texto));
            html += QStringLiteral("</td><td>");
            AgregaEscapado(html, unidad.Texto(det, texto));
            html += QStringLiteral("</td><td align=\"right\">");
            AgregaEscapado(html, cantidad.Texto(det, texto));
            html += QStringLiteral("</td><td>");
            // the origin: its type and number, either alone when the other is empty
            const QStringView t = tcOrigen.Texto(det, tc), c = cpteOrigen.Texto(det, cpte);
            AgregaEscapado(html, t);
            // The space goes only between two non-empty parts: "FC" and "0001" give "FC 0001",
            // while "" and "0001" give "0001".
            if (!t.isEmpty() && !c.isEmpty()) html += QLatin1Char(' ');
            AgregaEscapado(html, c);
            html += QStringLiteral("</td></tr>");
        }
        gDatos().CierraRecordset(det);
        // A requisition without lines still prints its table, with one row across all five
        // columns.
        if (lineas == 0)
            html += QStringLiteral("<tr><td colspan=\"5\">La solicitud no tiene renglones.</td></tr>");
        html += QStringLiteral("</table><p>Renglones: ") + QString::number(lineas) + QStringLiteral("</p></body></html>");
    }

    QString numero_, empresa_, fechaCarga_, fechaEntrega_, usuario_, unegocio_, comentario_;
    Recordset det_;
    QString html_;
};

QString ImpresorReportes::ArmaSolicitud(const QString& nroSolicitud) {
    SolicitudLeida solicitud;
    if (!solicitud.Lee(nroSolicitud)) return {};
    return solicitud.Html();
}

bool ImpresorReportes::PintaDocumento(const QString& html, QPrinter& impresora, QString& error) {
    QPainter pintor;
    if (!pintor.begin(&impresora)) {
        error = QStringLiteral("no se pudo abrir la impresora o el archivo de salida");
        return false;
    }
    QTextDocument doc;
    // Layout is measured with the printer's resolution, so point sizes match the high-resolution
    // pages instead of screen metrics.
    doc.documentLayout()->setPaintDevice(&impresora);
    // laying out and drawing a long document runs no statement
    AccionDelUsuario::Cede();
    doc.setHtml(html);
    AccionDelUsuario::Cede();
    // The printable rectangle is taken in device pixels at the printer's resolution, the same
    // units as the document's page size.
    const QRectF area = impresora.pageLayout().paintRectPixels(impresora.resolution());
    QFont letraPie = doc.defaultFont();
    letraPie.setPointSizeF(8);
    // The footer band is two and a half lines of the 8-point font, and the body height is the
    // printable height less that band.
    const double alturaPie = QFontMetricsF(letraPie, &impresora).height() * 2.5;
    const QSizeF cuerpo(area.width(), area.height() - alturaPie);
    doc.setPageSize(cuerpo);
    // Counted after setPageSize, so the count and the "de %2" total reflect the reduced body
    // height.
    const int paginas = doc.pageCount();
    for (int i = 0; i < paginas; ++i) {
        // A new page is started before every page except the first.
        if (i > 0 && !impresora.newPage()) {
            error = QStringLiteral("no se pudo pasar a la página siguiente");
            pintor.end();
            return false;
        }
        AccionDelUsuario::Cede();
        pintor.save();
        // Page i is the slice of the document from i × height to (i+1) × height, shifted up to the
        // top. With a 1000-pixel body, page 2 draws document pixels 1000–2000 at 0–1000.
        pintor.translate(0, -i * cuerpo.height());
        doc.drawContents(&pintor, QRectF(0, i * cuerpo.height(), cuerpo.width(), cuerpo.height()));
        pintor.restore();
        pintor.setFont(letraPie);
        // Drawn after restore, so the footer sits in the untranslated band below the body.
        pintor.drawText(QRectF(0, cuerpo.height(), cuerpo.width(), alturaPie), Qt::AlignRight | Qt::AlignBottom,
                        QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
    }
    if (!pintor.end()) {
        error = QStringLiteral("no se pudo terminar la impresión");
        return false;
    }
    return true;
}

// The formula list, connection text and other texts are ignored; only the name and selection
// formula are read.
bool ImpresorReportes::ImprimeReporte(const QString& reporte, const QStringList&, const QString& formulaSeleccion,
                                      const QString&, const QStringList&) {
    const QString nombre = reporte.trimmed();
    const auto falla = [&](const QString& motivo) {
        MsgBox(QStringLiteral("No se pudo imprimir el reporte ") + nombre + QStringLiteral(": ") + motivo,
               Estilo::Exclamacion, kTitulo);
        return false;
    };
    // Only the name BRISOMAR, trimmed and in any letter case, is accepted.
    if (nombre.compare(QLatin1String("BRISOMAR"), Qt::CaseInsensitive) != 0)
        return falla(QStringLiteral("el reporte no existe."));
    QString nro;
    if (!LeeFormula(formulaSeleccion, nro)) return falla(QStringLiteral("la fórmula de selección no es válida."));
    SolicitudLeida solicitud;
    try {
        if (!solicitud.Lee(nro)) return falla(QStringLiteral("la solicitud ") + nro + QStringLiteral(" no existe."));
    } catch (const Falla& f) {
        return falla(f.Descripcion);
    } catch (const std::exception& e) {
        return falla(QString::fromLocal8Bit(e.what()));
    }
    // written before it is handed over, whether or not the destination
    // draws its pages
    const QString& html = solicitud.Html();
    // A destination set through EstableceSalida wins; with none, the member preview is used.
    SalidaReportes& salida = salida_ ? *salida_ : vistaPrevia_;
    QString error;
    const bool ok = salida.Entrega(
        QStringLiteral("Solicitud ") + nro, [&html](QPrinter& p, QString& e) { return PintaDocumento(html, p, e); },
        error);
    // The destination's error is shown with a closing period; with no text, a generic reason is
    // given.
    if (!ok) return falla(error.isEmpty() ? QStringLiteral("la impresión falló.") : error + QLatin1Char('.'));
    return true;
}

bool ImpresorReportes::EntregaDocumento(const QString& titulo, const QString& html, QString& error, bool apaisado) {
    SalidaReportes& salida = salida_ ? *salida_ : vistaPrevia_;
    return salida.Entrega(
        titulo,
        [&html, apaisado](QPrinter& p, QString& e) {
            // Set on each printer the destination hands over, before the page size is read for
            // layout.
            if (apaisado) p.setPageOrientation(QPageLayout::Landscape);
            return PintaDocumento(html, p, e);
        },
        error);
}

namespace {
// Owned here and reset by the release callback registered on first creation.
std::unique_ptr<ImpresorReportes> gImpresorPropio;
}

ImpresorReportes& gImpresor() {
    // After a release resets the pointer, the next call creates a new printer and registers its
    // release again.
    if (!gImpresorPropio) {
        gImpresorPropio = std::make_unique<ImpresorReportes>();
        RegistraLiberacion(ObjetoGlobal::Impresor, [] { gImpresorPropio.reset(); });
    }
    return *gImpresorPropio;
}

/*
 * Tests of the report printer gImpresor on the request report BRISOMAR. The fixture loads one
 * request header with 70 lines into a test database, connects gDatos to it and routes output to a
 * PDF file in the case's temporary folder. Cases either print and read the PDF back as text per
 * page, or build the HTML directly with ArmaSolicitud. Others feed a bad report name, selection
 * formula or output path and check the single operator box and that no file was written.
 */
#include "EntornoInicio.h"
#include "TextoPdf.h"
#include "platform/AppDePrueba.h"
#include "startup/ImpresorReportes.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class Impresor : public ::testing::Test {
protected:
    Impresor() {
        // This runs in the constructor, so the rows and the connection exist before any case body;
        // the comment holds <, > and & to test escaping.
        AppDePrueba();
        base.Sql(QStringLiteral(
            "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO) "
            "VALUES ('000100000007X', '2024-03-06 09:15:30', '2024-03-08 00:00:00', 'JUAN', "
            "'Entrega <urgente> & en mano', '   1', '')"));
        // Seventy lines coded ART001 to ART070 (width 3, padded with 0), enough to run past the
        // first page.
        for (int i = 1; i <= 70; ++i)
            base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, "
                                    "ESTADO, SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES ('000100000007X', 'ART%1', "
                                    "'Tornillo número %1', 'UN', %1, 1, %1, 'OT', '000100000245X')")
                         .arg(i, 3, 10, QLatin1Char('0')));
        ConectaGDatos(base.Archivo());
        // Output goes to pdf instead of a printer. The destructor clears the pointer because pdf
        // dies with this fixture.
        gImpresor().EstableceSalida(&pdf);
    }
    ~Impresor() override { gImpresor().EstableceSalida(nullptr); }

    // entorno is declared first, so its temporary folder exists before pdf takes its path from it.
    EntornoInicio entorno;
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    SalidaPdf pdf{QDir(entorno.Temporal()).filePath(QStringLiteral("reporte.pdf"))};
};

}  // namespace

TEST_F(Impresor, ImprimeLaSolicitudConSusRenglonesEnVariasPaginasNumeradas) {
    // The PDF is read back with pdftotext, so without that tool nothing can be checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sin pdftotext";
    ASSERT_TRUE(gImpresor().ImprimeReporte(QStringLiteral("BRISOMAR"), {QString()},
                                           QStringLiteral("{BRISOMAR.NroSolicitud}='000100000007X'"),
                                           gConexionReporte));
    // A successful print raises no box.
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    const QStringList paginas = TextoPdf(pdf.Archivo());
    ASSERT_GE(paginas.size(), 2);
    const QString primera = paginas.first();
    // 06/03/2024 and 08/03/2024 are the load and promised dates of the inserted row, shown day
    // first.
    for (const char* t : {"Solicitud al Pañol", "000100000007X", "06/03/2024", "08/03/2024", "JUAN",
                          "Entrega <urgente> & en mano", "Artículo", "Cantidad", "ART001", "Tornillo número 001",
                          "OT 000100000245X"})
        EXPECT_TRUE(primera.contains(QString::fromUtf8(t))) << t;
    // Page i must say "Página i+1 de N", where N is the page count read from the PDF.
    const QString total = QString::number(paginas.size());
    for (int i = 0; i < paginas.size(); ++i)
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total))) << i;
    // Every line is printed once, the last ones on a later page under the
    // repeated heading row.
    const QString todo = paginas.join(QString());
    // A count of exactly 1 per code catches lines that are dropped or repeated at a page break.
    for (int i = 1; i <= 70; ++i)
        EXPECT_EQ(todo.count(QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("ART070")));
    // Descripción on the last page comes from the heading row repeated there.
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Descripción")));
}

TEST_F(Impresor, LosTextosDeLosRenglonesSeEscapanEnElReporte) {
    base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                            "SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES ('000100000007X', 'A&B', 'Tuerca <M8> & \"ancha\"', "
                            "'U>', 2.5, 1, 71, '', NULL)"));
    const QString html = ImpresorReportes::ArmaSolicitud(QStringLiteral("000100000007X"));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>A&amp;B</td><td>Tuerca &lt;M8&gt; &amp; &quot;ancha&quot;</td>"
                                             "<td>U&gt;</td><td align=\"right\">2,5</td><td></td></tr>")))
        << qPrintable(html.right(400));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>ART001</td><td>Tornillo número 001</td><td>UN</td>"
                                             "<td align=\"right\">1</td><td>OT 000100000245X</td></tr>")));
    // The count includes the added row: 70 plus 1.
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Renglones: 71</p>")));
}

TEST_F(Impresor, UnReporteQueNoSePuedeArmarSeAvisaYNoSeEscribeNada) {
    struct Caso {
        const char* reporte;
        const char* formula;
        const char* motivo;
    };
    // An unknown report fails, and so do formulas other than a single equality of NroSolicitud to
    // a plain quoted value: an OR, a doubled quote, or nothing. A well-formed number that is not
    // in the table also fails. The motive text differs by case.
    const Caso casos[] = {
        {"OTRO", "{BRISOMAR.NroSolicitud}='000100000007X'", "el reporte no existe."},
        {"BRISOMAR", "{BRISOMAR.NroSolicitud}='x' OR '1'='1'", "la fórmula de selección no es válida."},
        {"BRISOMAR", "{BRISOMAR.NroSolicitud}='A''B'", "la fórmula de selección no es válida."},
        {"BRISOMAR", "", "la fórmula de selección no es válida."},
        {"BRISOMAR", "{BRISOMAR.NroSolicitud}='000199999999X'", "la solicitud 000199999999X no existe."},
    };
    for (const Caso& c : casos) {
        respuestas.Espera(Respuesta::Aceptar);
        // Called without the connection argument; every refusal must give one box and leave no
        // PDF.
        EXPECT_FALSE(gImpresor().ImprimeReporte(QString::fromUtf8(c.reporte), {QString()}, QString::fromUtf8(c.formula)));
        ASSERT_EQ(respuestas.Cajas().size(), 1) << c.formula;
        EXPECT_EQ(respuestas.Cajas()[0].texto,
                  QStringLiteral("No se pudo imprimir el reporte ") + QString::fromUtf8(c.reporte) +
                      QStringLiteral(": ") + QString::fromUtf8(c.motivo));
        EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
        respuestas.Olvida();
        // Checked after each case, so no refused report writes the output file.
        EXPECT_FALSE(QFile::exists(pdf.Archivo()));
    }
}

TEST_F(Impresor, UnaSalidaQueNoSePuedeEscribirSeAvisa) {
    // A folder that cannot be created under /proc makes opening the output fail.
    SalidaPdf mala(QStringLiteral("/proc/no-se-puede/reporte.pdf"));
    gImpresor().EstableceSalida(&mala);
    respuestas.Espera(Respuesta::Aceptar);
    // The lower-case report and field names and the blanks around = still pass the formula check.
    // The failure here comes from the output.
    EXPECT_FALSE(gImpresor().ImprimeReporte(QStringLiteral("brisomar"), {QString()},
                                            QStringLiteral("{brisomar.nrosolicitud} = '000100000007X'")));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se pudo imprimir el reporte brisomar: no se pudo abrir")));
}

// The preview opens at the page's width, a size the clerk can read.
TEST(VistaPrevia, AbreAlAnchoDeLaPagina) {
    AppDePrueba();
    QPrinter impresora;
    QPrintPreviewDialog dialogo(&impresora);
    // VistaPreviaAlAncho must set the preview widget inside the dialog to fit the page width.
    VistaPreviaAlAncho(dialogo);
    auto* vista = dialogo.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(vista->zoomMode(), QPrintPreviewWidget::FitToWidth);
}

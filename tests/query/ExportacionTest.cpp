/*
 * Tests ExportarGrilla, which writes a Grilla either as an HTML-based .ods file or as an .xlsx
 * workbook. The file goes into the folder given by the EstableceCarpetaExportacion hook and is
 * handed to the EstableceAbreArchivo hook instead of being opened. The Exportacion fixture adds a
 * NOMBRE configuration row, connects the global data object to a test database, points both hooks
 * at its own members and installs a counting banner; its destructor clears all three hooks. The
 * format depends on the USAEXCEL setting, the operator's answer to a question box and the force
 * flag. LectorXlsx reads workbooks back so their values and styles can be checked.
 */
#include "LectorXlsx.h"
#include "platform/ui/Grilla.h"
#include "query/ModExportarExcel.h"
#include "startup/Configuracion.h"
#include "startup/Dll_Display.h"
#include "startup/EntornoInicio.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Used only as a background colour on two cells of the golden-file test.
const long kInfo = 0x80000018L;

// A banner that counts its repaints (and may run something in the middle
// of an export).
class CartelContado : public Dll_Display {
public:
    void CartelInicio(const QString& t, bool) override { titulos << t; }
    // Sets the reference flag to false on every repaint and runs durante when it is set, so a test
    // can act, for example start a second export, in the middle of a running one.
    void CartelMostrar(bool& c, const std::optional<Valor>&, const std::optional<Valor>&,
                       const std::optional<Valor>&) override {
        c = false;
        ++mostrados;
        if (durante) durante();
    }
    void CartelCerrar() override { ++cerrados; }
    QStringList titulos;
    // mostrados lets a test put a limit on how often the banner is redrawn; cerrados counts
    // closes, and no test resets it between exports.
    int mostrados = 0, cerrados = 0;
    std::function<void()> durante;
};

class Exportacion : public ::testing::Test {
protected:
    // The NOMBRE value holds quotes, an ampersand and trailing spaces, so the golden file fixes
    // how such a company name is written out.
    Exportacion() : entorno(QStringLiteral("/opt/kelvara")) {
        base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', "
                                "'Metalúrgica \"Sur\" & Cía   ')"));
        ConectaGDatos(base.Archivo());
        // The lambdas capture this and read carpeta and append to abiertos each time they are
        // called, so assigning carpeta later redirects the next export.
        EstableceCarpetaExportacion([this] { return carpeta; });
        EstableceAbreArchivo([this](const QString& r) {
            abiertos << r;
            return true;
        });
        EstableceCartel(&cartel);
        // Assigned after the hook is installed, which works because the lambda reads carpeta only
        // when it is called.
        carpeta = entorno.Temporal();
    }
    // Resets the global hooks, because the banner and the lambdas point into this fixture and
    // would dangle in the next test.
    ~Exportacion() override {
        EstableceCarpetaExportacion({});
        EstableceAbreArchivo({});
        EstableceCartel(nullptr);
    }

    // The query window's list: ten columns, the widths it lays out.
    void LlenaLista(Grilla& g, int filas) {
        // Widths are in twips: as the two-column test shows, 900 comes out as about 10 units of
        // width in the workbook and 1800 as about 20.
        const int anchos[] = {1500, 1000, 1000, 3000, 2000, 1200, 1600, 2000, 1600, 1600};
        g.SetCols(10);
        // One row more than filas, because row 0 holds the column titles.
        g.SetRows(filas + 1);
        for (int c = 0; c < 10; ++c) {
            g.SetColWidth(c, anchos[c]);
            g.SetTextMatrix(0, c, QStringLiteral("Col%1").arg(c));
        }
        for (int r = 1; r <= filas; ++r)
            for (int c = 0; c < 10; ++c) g.SetTextMatrix(r, c, QStringLiteral("t%1-%2").arg(r).arg(c));
    }

    // A null QString removes the key altogether, and the destination test treats that differently
    // from a blank value.
    void UsaExcel(const QString& valor) {
        base.Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'USAEXCEL'"));
        if (!valor.isNull())
            base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('USAEXCEL', '%1')").arg(valor));
    }

    EntornoInicio entorno;
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    CartelContado cartel;
    QString carpeta;
    QStringList abiertos;
};

// Splits on CRLF. Latin-1 decoding maps each byte to one character, so any byte difference between
// the written file and the golden file remains visible.
QStringList Lineas(const QByteArray& b) { return QString::fromLatin1(b).split(QStringLiteral("\r\n")); }

}  // namespace

TEST(EspaciosHTML, DaLosEspaciosDurosDeLasCeldasDeCabecera) {
    // One space gives &nbsp without a semicolon, while a run gives &nbsp; for each space; a count
    // of zero or below gives an empty string.
    EXPECT_EQ(EspaciosHTML(1), QStringLiteral("&nbsp"));
    EXPECT_EQ(EspaciosHTML(4), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
    EXPECT_EQ(EspaciosHTML(0), QString());
    EXPECT_EQ(EspaciosHTML(-3), QString());
}

// Builds a 3x3 grid with padded texts, markup, an ampersand, characters outside Latin-1 and two
// coloured cells in row 2. It exports the grid through the Open Office path and compares the
// result with a stored golden file line by line.
TEST_F(Exportacion, ElArchivoHtmlCoincideConElDoradoLineaPorLinea) {
    Grilla g;
    g.SetCols(3);
    g.SetRows(3);
    g.SetTextMatrix(0, 0, QStringLiteral(" Nro Solicitud "));
    g.SetTextMatrix(0, 1, QStringLiteral(" Comentario "));
    g.SetTextMatrix(0, 2, QStringLiteral("Estado"));
    g.SetTextMatrix(1, 0, QStringLiteral(" 000100000001X "));
    g.SetTextMatrix(1, 1, QStringLiteral("  Tornillo <script>alert('x')</script> & Ñandú €10 \u2192 "));
    g.SetTextMatrix(1, 2, QStringLiteral("Pendiente"));
    g.SetTextMatrix(2, 2, QStringLiteral("Finalizada Manualmente"));
    g.MueveA(2, 0);
    g.SetCellBackColor(kInfo);
    g.MueveA(2, 2);
    g.SetCellBackColor(kInfo);
    g.MueveA(1, 2);   // the current cell does not decide a row's colour

    UsaExcel(QStringLiteral("NO"));
    respuestas.Espera(Respuesta::Aceptar);   // Open Office
    ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), false, 0);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(QFileInfo(abiertos[0]).fileName(), QStringLiteral("PL10225.ods"));
    EXPECT_EQ(QFileInfo(abiertos[0]).path(), carpeta);
    QFile hecho(abiertos[0]), oro(QStringLiteral(KV_DATOS_PRUEBA "/Solicitudes.ods"));
    ASSERT_TRUE(hecho.open(QIODevice::ReadOnly));
    ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
    const QStringList a = Lineas(hecho.readAll()), b = Lineas(oro.readAll());
    // Using qMax with value(i) turns an extra or missing line into a mismatch against an empty
    // string, instead of stopping at the end of the shorter file.
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) EXPECT_EQ(a.value(i), b.value(i)) << "línea " << i + 1;
    // The file names no folder of the machine that wrote it.
    for (const QString& linea : a) {
        EXPECT_FALSE(linea.contains(QStringLiteral("/opt/kelvara"))) << linea.toStdString();
        EXPECT_FALSE(linea.contains(QLatin1Char('\\'))) << linea.toStdString();
    }
    // The HTML path shows the banner once, titled Procesando, and closes it once.
    EXPECT_EQ(cartel.titulos, QStringList{QStringLiteral("Procesando")});
    EXPECT_EQ(cartel.cerrados, 1);

    // The same export again in the same second: a file of its own.
    respuestas.Espera(Respuesta::Aceptar);
    ExportarGrilla(g, true, QString(), QString(), false, 0);
    ASSERT_EQ(abiertos.size(), 2);
    // The second file gets a -2 suffix in the same folder instead of overwriting PL10225.ods.
    EXPECT_EQ(QFileInfo(abiertos[1]).fileName(), QStringLiteral("PL10225-2.ods"));
    QFile segundo(abiertos[1]);
    ASSERT_TRUE(segundo.open(QIODevice::ReadOnly));
    // With a null title, the eighth line holds a fixed DETALLE REMITOS heading.
    EXPECT_EQ(Lineas(segundo.readAll()).value(7),
              QStringLiteral("<CENTER><U><FONT SIZE=20 COLOR=PURPLE> DETALLE REMITOS</FONT></U></CENTER>"));
}

// After any leading spaces, a cell that starts with =, + or @, or with - not followed by a number,
// is written with an apostrophe in front. Control characters other than tab, LF and CR become
// _xHHHH_ codes, and double quotes become &quot;.
TEST_F(Exportacion, LasCeldasHtmlGuardanComoTextoLoQueParecenFormulasYNoLlevanCaracteresDeControl) {
    struct Caso {
        QString celda;
        QString escrita;   // what follows "<TD>" in the file
    };
    const QList<Caso> casos = {
        {QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("'=HYPERLINK(&quot;http://x&quot;)")},
        {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("'+cmd|' /C calc'!A0")},
        {QStringLiteral("  @SUM(A1)"), QStringLiteral("  '@SUM(A1)")},
        {QStringLiteral("-abc"), QStringLiteral("'-abc")},
        {QStringLiteral("-5"), QStringLiteral("-5")},
        {QStringLiteral("a=b"), QStringLiteral("a=b")},
        {QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x0D) + QStringLiteral("c\td"),
         QStringLiteral("a_x0001_b_x000D_c\td")},
    };
    Grilla g;
    g.SetCols(2);
    g.SetRows(int(casos.size()) + 1);
    g.SetTextMatrix(0, 0, QStringLiteral("Nro"));
    g.SetTextMatrix(0, 1, QStringLiteral("Texto"));
    for (int i = 0; i < casos.size(); ++i) {
        g.SetTextMatrix(i + 1, 0, QString::number(i + 1));
        g.SetTextMatrix(i + 1, 1, casos[i].celda);
    }
    UsaExcel(QStringLiteral("NO"));
    respuestas.Espera(Respuesta::Aceptar);
    ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), false, 0);
    ASSERT_EQ(abiertos.size(), 1);
    QFile hecho(abiertos[0]);
    ASSERT_TRUE(hecho.open(QIODevice::ReadOnly));
    const QByteArray bytes = hecho.readAll();
    // Goes through every byte below 0x20 except tab, LF and CR, so no raw control byte may reach
    // the file.
    for (char c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') {
            EXPECT_FALSE(bytes.contains(c)) << int(c);
        }
    const QStringList lineas = Lineas(bytes);
    for (int i = 0; i < casos.size(); ++i) {
        // Each data row is expected as one whole line: the row number cell followed by the written
        // text cell.
        const QString esperada = QStringLiteral("<TR> <TD>%1<TD>").arg(i + 1) + casos[i].escrita;
        EXPECT_TRUE(lineas.contains(esperada)) << esperada.toStdString();
    }
}

// Only the exact value SI, or a missing or blank key, selects .xlsx with no question. Any other
// value, such as lower-case si, a leading space or NO, asks the operator: Aceptar gives .ods and
// Cancelar falls back to .xlsx. The force flag skips the question and always writes .xlsx.
TEST_F(Exportacion, ElDestinoSigueUsaExcelLaPreguntaYLaBanderaDeForzar) {
    struct Caso {
        const char* usaExcel;   // nullptr: no key
        bool fuerza;
        int respuesta;          // 0: no question expected
        const char* extension;
    };
    const Caso casos[] = {
        {nullptr, false, 0, ".xlsx"},
        {"   ", false, 0, ".xlsx"},
        {"SI", false, 0, ".xlsx"},
        {"si", false, Respuesta::Aceptar, ".ods"},
        {" SI", false, Respuesta::Cancelar, ".xlsx"},
        {"NO", false, Respuesta::Aceptar, ".ods"},
        {"NO", true, 0, ".xlsx"},
    };
    Grilla g;
    LlenaLista(g, 2);
    for (const Caso& c : casos) {
        UsaExcel(c.usaExcel ? QString::fromUtf8(c.usaExcel) : QString());
        // Only cases that expect a question queue an answer, and Cajas must then hold exactly that
        // one box or none at all.
        if (c.respuesta) respuestas.Espera(c.respuesta);
        abiertos.clear();
        ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), c.fuerza, 0);
        ASSERT_EQ(abiertos.size(), 1) << c.usaExcel;
        EXPECT_TRUE(abiertos[0].endsWith(QString::fromUtf8(c.extension))) << c.usaExcel << " " << abiertos[0].toStdString();
        ASSERT_EQ(respuestas.Cajas().size(), c.respuesta ? 1 : 0) << c.usaExcel;
        if (c.respuesta) {
            EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
            EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::AceptarCancelar | Estilo::Informacion);
            EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(
                QStringLiteral("Su configuración actual indica que abrira el reporte en formato Open Office.\r\n")));
        }
        // Clears the recorded boxes so the next case starts counting from zero.
        respuestas.Olvida();
    }
}

// A forced .xlsx export of a grid with one hidden column and one specially formatted cell. It
// checks the heading row, the header row, typed data cells and formatting per cell.
TEST_F(Exportacion, LaPlanillaTieneElTituloLaFilaDeCabeceraYCeldasConTipoYFormato) {
    Grilla g;
    g.SetCols(5);
    g.SetRows(3);
    const char* titulos[] = {"Nro", "Oculta", "Fecha", "Importe", "Estado"};
    for (int c = 0; c < 5; ++c) {
        g.SetTextMatrix(0, c, QString::fromUtf8(titulos[c]));
        g.SetColWidth(c, 1800);
    }
    g.SetColWidth(1, 0);   // hidden: not exported
    const char* fila1[] = {"000100000001X", "x", "15/03/2024", "1234,5", "Pendiente"};
    const char* fila2[] = {"OT-15", "y", "", "-12,25", "Procesada"};
    for (int c = 0; c < 5; ++c) {
        g.SetTextMatrix(1, c, QString::fromUtf8(fila1[c]));
        g.SetTextMatrix(2, c, QString::fromUtf8(fila2[c]));
    }
    g.MueveA(1, 4);   // the last column carries its own colour, size and bold
    g.SetCellBackColor(0x00FFFF);   // yellow as 0x00BBGGRR
    g.SetCellFontSize(14);
    g.SetCellFontBold(true);

    ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), true, 0);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(abiertos[0].endsWith(QStringLiteral("PL10225.xlsx")));
    // No .tmp file may be left beside the finished workbook.
    EXPECT_FALSE(QFileInfo::exists(abiertos[0] + QStringLiteral(".tmp")));
    LectorXlsx x(abiertos[0]);

    // Heading: the title in B1, the operative day/month in the last column.
    EXPECT_EQ(x.celdas.value("B1").valor, QStringLiteral("Solicitudes de compras"));
    // The hidden column is dropped, so four columns remain and the date lands in D1, over the last
    // exported column.
    EXPECT_EQ(x.celdas.value("D1").valor, FechaOperativa().toString(QStringLiteral("dd/MM")));
    EXPECT_EQ(x.celdas.value("B1").estilo.colorLetra, QStringLiteral("FFFF0000"));
    EXPECT_TRUE(x.celdas.value("D1").estilo.negrita);
    // Header row: the exported columns' titles, white bold on blue with borders.
    const char* cab[] = {"A2", "B2", "C2", "D2"};
    const char* textos[] = {"Nro", "Fecha", "Importe", "Estado"};
    for (int j = 0; j < 4; ++j) {
        const CeldaXlsx c = x.celdas.value(cab[j]);
        EXPECT_EQ(c.valor, QString::fromUtf8(textos[j]));
        EXPECT_EQ(c.estilo.fondo, QStringLiteral("FF0000FF"));
        EXPECT_EQ(c.estilo.colorLetra, QStringLiteral("FFFFFFFF"));
        EXPECT_TRUE(c.estilo.negrita);
        EXPECT_TRUE(c.estilo.borde);
    }
    // E2 is absent because the hidden column was removed, not merely left empty.
    EXPECT_FALSE(x.celdas.contains("E2"));
    // Data from row 3: text, date, number, each with its format.
    EXPECT_EQ(x.celdas.value("A3").tipo, QStringLiteral("s"));
    EXPECT_EQ(x.celdas.value("A3").estilo.formato, QStringLiteral("@"));
    EXPECT_EQ(x.celdas.value("A3").estilo.letra, QStringLiteral("Tahoma"));
    EXPECT_EQ(x.celdas.value("A3").estilo.fondo, QStringLiteral("FFFFFFFF"));   // grid colour 0: white
    EXPECT_EQ(x.celdas.value("B3").tipo, QStringLiteral("n"));
    EXPECT_EQ(x.celdas.value("B3").valor, QStringLiteral("45366"));            // 15/03/2024
    EXPECT_EQ(x.celdas.value("B3").estilo.formato, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(x.celdas.value("C3").valor.toDouble(), 1234.5);
    EXPECT_EQ(x.celdas.value("C3").estilo.formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(x.celdas.value("C4").valor.toDouble(), -12.25);
    EXPECT_EQ(x.celdas.value("C4").estilo.formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(x.celdas.value("A4").valor, QStringLiteral("OT-15"));
    EXPECT_EQ(x.celdas.value("B4").estilo.formato, QStringLiteral("@"));        // empty cell: text
    EXPECT_TRUE(x.celdas.value("B4").valor.isEmpty());
    // The last column keeps its own formatting, and its neighbour does not take it.
    EXPECT_EQ(x.celdas.value("D3").estilo.fondo, QStringLiteral("FFFFFF00"));
    EXPECT_EQ(x.celdas.value("D3").estilo.tamano, 14);
    EXPECT_TRUE(x.celdas.value("D3").estilo.negrita);
    EXPECT_EQ(x.celdas.value("C3").estilo.fondo, QStringLiteral("FFFFFFFF"));
    EXPECT_FALSE(x.celdas.value("C3").estilo.negrita);
    // The .xlsx path titles the banner Exportando a Excel, while the HTML path uses Procesando.
    EXPECT_EQ(cartel.titulos, QStringList{QStringLiteral("Exportando a Excel")});
    EXPECT_EQ(cartel.cerrados, 1);
}

// With only two columns, the last column B already holds the title, so the date moves one column
// further, to C1.
TEST_F(Exportacion, ConDosColumnasTituloYFechaNoChocanYLosAnchosVienenDeTwips) {
    Grilla g;
    g.SetCols(2);
    g.SetRows(2);
    g.SetColWidth(0, 900);
    g.SetColWidth(1, 1800);
    g.SetTextMatrix(1, 0, QStringLiteral("a"));
    ExportarGrilla(g, true, QStringLiteral("Título"), QStringLiteral("Sub"), true, 0);
    ASSERT_EQ(abiertos.size(), 1);
    LectorXlsx x(abiertos[0]);
    EXPECT_EQ(x.celdas.value("B1").valor, QStringLiteral("Título"));
    EXPECT_EQ(x.celdas.value("C1").valor, FechaOperativa().toString(QStringLiteral("dd/MM")));
    // The subtitle takes row 2, which pushes the header row to 3 and the data to row 4.
    EXPECT_EQ(x.celdas.value("A2").valor, QStringLiteral("Sub"));
    EXPECT_TRUE(x.celdas.value("A3").estilo.borde);   // header row after title and subtitle
    EXPECT_EQ(x.celdas.value("A4").valor, QStringLiteral("a"));
    // anchos is keyed by column starting at 1: 900 twips give about 10 and 1800 about 20, within
    // 0.8.
    EXPECT_NEAR(x.anchos.value(1), 10.0, 0.8);
    EXPECT_NEAR(x.anchos.value(2), 20.0, 0.8);
}

// Both the .xlsx and the HTML path must show an error box, hand nothing to the open hook and leave
// no file behind, not even a hidden one.
TEST_F(Exportacion, UnaCarpetaSinEscrituraSeAvisaYNoDejaNada) {
    Grilla g;
    LlenaLista(g, 3);
    // A folder below a plain file: nobody, root included, can write there.
    const QString archivo = QDir(entorno.Temporal()).filePath(QStringLiteral("archivo"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    carpeta = archivo + QStringLiteral("/sub");
    // The HTML pass first asks the Open Office question, so it queues two answers. cerrados is
    // never reset, so it reads 1 after the first pass and 2 after the second.
    for (bool planilla : {true, false}) {
        UsaExcel(planilla ? QStringLiteral("SI") : QStringLiteral("NO"));
        if (!planilla) respuestas.Espera(Respuesta::Aceptar);
        respuestas.Espera(Respuesta::Aceptar);
        ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), false, 0);
        EXPECT_TRUE(abiertos.isEmpty());
        ASSERT_FALSE(respuestas.Cajas().isEmpty());
        EXPECT_TRUE(respuestas.Cajas().last().texto.startsWith(QStringLiteral("No se pudo exportar la grilla al archivo ")));
        EXPECT_EQ(cartel.cerrados, planilla ? 1 : 2);
        respuestas.Olvida();
    }
    // Only the plain file created to block the folder may remain; QDir::Hidden also lists any
    // leftover dot-file.
    EXPECT_EQ(QDir(entorno.Temporal()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("archivo")});
}

// One column is 50 twips wide and the other has width 0, so the export stops with a message and
// writes no file.
TEST_F(Exportacion, UnaGrillaSinColumnaAnchaSeAvisaEnLugarDeExportarse) {
    Grilla g;
    g.SetCols(2);
    g.SetColWidth(0, 50);
    g.SetColWidth(1, 0);
    respuestas.Espera(Respuesta::Aceptar);
    ExportarGrilla(g, true, QStringLiteral("t"), QString(), true, 0);
    EXPECT_TRUE(abiertos.isEmpty());
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.endsWith(QStringLiteral(": la grilla no tiene columnas para exportar.")));
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files).isEmpty());
}

// durante starts a second export on the first repaint only. The running export must ignore it, so
// there is one file and one banner title.
TEST_F(Exportacion, NoEmpiezaOtraExportacionMientrasCorreUnaYElCartelNoSeRepintaPorCelda) {
    Grilla g;
    LlenaLista(g, 2000);
    int llamadas = 0;
    cartel.durante = [&] {
        if (llamadas++ == 0) ExportarGrilla(g, true, QStringLiteral("otra"), QString(), true, 0);
    };
    ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), true, 0);
    EXPECT_EQ(abiertos.size(), 1);
    EXPECT_EQ(cartel.titulos.size(), 1);
    // Fewer than 100 repaints for 20,000 cells means the banner is redrawn in batches rather than
    // once per cell.
    EXPECT_LT(cartel.mostrados, 100);   // 20,000 cells
    LectorXlsx x(abiertos[0]);
    // Column J is the tenth column. Row 2002 is the last of the 2000 data rows, which follow the
    // title row 1 and the header row 2.
    EXPECT_EQ(x.celdas.value("J2002").valor, QStringLiteral("t2000-9"));

    // After it ended, the next export runs.
    cartel.durante = {};
    ExportarGrilla(g, true, QStringLiteral("Solicitudes de compras"), QString(), true, 0);
    EXPECT_EQ(abiertos.size(), 2);
}

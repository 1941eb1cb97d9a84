// The lines grid on screen, offscreen: typing over a cell opens the editor
// there, Enter validates, fills the line and moves on, and the grid shows
// what its model holds.
#include "EntornoSolicitud.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/VistaGrilla.h"
#include "platform/ui/VistaKelvara1.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/LineasBrisomar.h"
#include "startup/Dll_Display.h"
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace {

int argc = 1;
char nombre[] = "LineasBrisomarVistaTest";
char* argv[] = {nombre, nullptr};

class LineasVistaTest : public EntornoSolicitud {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // One key to the widget that holds the focus.
    void Tecla(int tecla, const QString& texto = {}) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
    void Teclea(const QString& texto) {
        for (const QChar c : texto) Tecla(c.toUpper().unicode(), QString(c));
    }
    // Work order 000100000777X with `n` inputs of one article.
    void OrdenDe(int n) {
        QString sql = QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                                     "DESCRIPCION, CANTIDAD, CANTIDADPREPARADA) VALUES ");
        for (int i = 1; i <= n; ++i)
            sql += QStringLiteral("%1('OT', '000100000777X', 0, %2, 'TUE8', 'Tuerca', %2, 0)").arg(i > 1 ? "," : "").arg(i);
        Sql(sql);
    }
    // The window shown at 1000 x 700, started, with its lines grid and its
    // loaders linked to the form.
    CargaLineasBrisomar& MuestraConCarga(FrmBrisomarVista& vista) {
        EnlazaLineas(*f, vista);
        CargaLineasBrisomar& carga = EnlazaCargaLineas(*f);
        f->Form_Load();
        vista.resize(1000, 700);
        vista.show();
        QApplication::processEvents();
        return carga;
    }
};

TEST_F(LineasVistaTest, EscribirSobreUnaCeldaLaEditaAhiYEnterLlenaElRenglon) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    EnlazaLineas(*f, vista);
    f->Form_Load();
    vista.show();
    vista.activateWindow();
    QApplication::processEvents();
    VistaGrilla* grilla = vista.Lineas();
    CajaTexto* editor = grilla->Editor();
    ASSERT_NE(editor, nullptr);
    grilla->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grilla->hasFocus());
    const auto celda = [&](int fila, int col) { return grilla->model()->index(fila - 1, col).data().toString(); };

    // The first letter opens the editor over the current cell, alone.
    Teclea(QStringLiteral("g"));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->text(), QStringLiteral("g"));
    EXPECT_EQ(editor->geometry(), grilla->visualRect(grilla->model()->index(0, 0)));
    Teclea(QStringLiteral("uanit"));
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    // The line holds the article's own code, whatever form it was typed in.
    EXPECT_EQ(celda(1, 0), QStringLiteral("GUANIT"));
    EXPECT_EQ(celda(1, 1), QStringLiteral("Guantes de nitrilo talle 9"));
    EXPECT_EQ(celda(1, 4), QStringLiteral("1"));
    EXPECT_EQ(celda(1, 14), QStringLiteral("24"));
    EXPECT_EQ(grilla->currentIndex(), grilla->model()->index(0, 4));
    EXPECT_TRUE(grilla->hasFocus());
    const auto paneles = vista.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChildren<QLabel*>();
    QStringList textos;
    for (QLabel* l : paneles) textos << l->text();
    EXPECT_TRUE(textos.contains(QStringLiteral("2000000000079")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Equiv 1 PAR")));

    // A quantity beyond stock less reserve (24 - 10) is refused; the editor
    // stays over the cell with the text, the cell as it was.
    Teclea(QStringLiteral("15"));
    respuestas.Espera(Respuesta::Aceptar);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas().first().texto, QStringLiteral("No hay stock suficiente para la cantidad solicitada"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("15"));
    EXPECT_EQ(celda(1, 4), QStringLiteral("1"));
    // "." types the decimal separator; 1,5 is accepted and the cursor goes to
    // the customer.
    editor->clear();
    Teclea(QStringLiteral("1.5"));
    EXPECT_EQ(editor->text(), QStringLiteral("1,5"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(celda(1, 4), QStringLiteral("1,5"));
    EXPECT_EQ(grilla->currentIndex(), grilla->model()->index(0, 6));
    // Escape drops the typed text.
    Teclea(QStringLiteral("ACME"));
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(celda(1, 6), QString());
    EXPECT_TRUE(grilla->hasFocus());
    // the lines typed are dropped unsaved: the close box asks first
    respuestas.Espera(Respuesta::Si);
    vista.close();
}

// After a bulk load the grid shows the lines loaded, the current one among
// them, not the top of the list.
TEST_F(LineasVistaTest, TrasUnaCargaLosRenglonesCargadosEstanALaVista) {
    OrdenDe(60);
    CartelMudo cartel;
    EstableceCartel(&cartel);
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    CargaLineasBrisomar& carga = MuestraConCarga(vista);
    VistaGrilla* grilla = vista.Lineas();
    carga.CargaOrdenTrabajo(QStringLiteral("000100000777X"));
    QApplication::processEvents();
    ASSERT_EQ(f->MSFlexGrid2.Row(), 60);
    const QModelIndex actual = grilla->currentIndex();
    ASSERT_EQ(actual.row(), 59);
    EXPECT_TRUE(grilla->viewport()->rect().contains(grilla->visualRect(actual)))
        << grilla->visualRect(actual).y() << " " << grilla->viewport()->height();
    // The status bar, left alone while the lines came in, shows the last one.
    const auto paneles = vista.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChildren<QLabel*>();
    ASSERT_EQ(paneles.size(), f->StatusBar1.size());
    for (int i = 0; i < paneles.size(); ++i) EXPECT_EQ(paneles[i]->text(), f->StatusBar1[i]) << i;
    EXPECT_TRUE(paneles[3]->text().startsWith(QStringLiteral("Equiv 60 "))) << paneles[3]->text().toStdString();
    // the lines typed are dropped unsaved: the close box asks first
    respuestas.Espera(Respuesta::Si);
    vista.close();
    EstableceCartel(nullptr);
}

// While a load brings its lines in, the window is not drawn: its toolbar,
// the cell editor's box and the grid's cursor do not follow every line (the
// lookup key goes on and off, the box shows each article), they catch up
// once when the load ends and then show what their models hold. The real
// banner lets the events run at every line.
TEST_F(LineasVistaTest, LaVentanaSigueUnaCargaUnaVezAlFinal) {
    OrdenDe(60);
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    CargaLineasBrisomar& carga = MuestraConCarga(vista);
    VistaGrilla* grilla = vista.Lineas();
    auto* barra = vista.findChild<VistaKelvara1*>();
    ASSERT_NE(barra, nullptr);
    int botones = 0, textos = 0, cursores = 0;
    for (int n = 1; n <= 8; ++n) QObject::connect(barra->Accion(n), &QAction::changed, [&] { ++botones; });
    QObject::connect(grilla->Editor(), &QLineEdit::textChanged, [&] { ++textos; });
    QObject::connect(grilla->selectionModel(), &QItemSelectionModel::currentChanged, [&] { ++cursores; });
    carga.CargaOrdenTrabajo(QStringLiteral("000100000777X"));
    QApplication::processEvents();
    ASSERT_EQ(f->MSFlexGrid2.Row(), 60);
    // The commands off at the start and back at the end; one catching up.
    EXPECT_LE(botones, 16);
    EXPECT_LE(textos, 1);
    EXPECT_LE(cursores, 2);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(barra->Accion(n)->isEnabled(), f->Kelvara1.HabilitaBoton(n)) << n;
    EXPECT_EQ(grilla->Editor()->isVisible(), f->txtEdit2.Visible());
    EXPECT_EQ(grilla->Editor()->text(), f->txtEdit2.Text());
    EXPECT_EQ(grilla->currentIndex().row(), 59);
    // the lines typed are dropped unsaved: the close box asks first
    respuestas.Espera(Respuesta::Si);
    vista.close();
}

// At the window's size every title, a three-letter unit and a brand show
// whole, and the last column is on screen.
TEST_F(LineasVistaTest, TitulosYUnidadesSeVenEnterosYLaFilaCabeEnLaVentana) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    EnlazaLineas(*f, vista);
    f->Form_Load();
    vista.show();
    QApplication::processEvents();
    // The grid as wide as on a 1280-pixel screen.
    VistaGrilla* grilla = vista.Lineas();
    grilla->setGeometry(grilla->x(), grilla->y(), 1273, grilla->height());
    QApplication::processEvents();
    f->InicializaGrids();
    QApplication::processEvents();
    const QFontMetrics fm(grilla->font());
    const Grilla& g = f->MSFlexGrid2;
    const auto px = [&](int c) { return grilla->columnWidth(c); };
    for (int c = 0; c < g.Cols(); ++c) {
        if (g.ColWidth(c) > 0) {
            EXPECT_GE(px(c), fm.horizontalAdvance(g.TextMatrix(0, c)) + 8) << g.TextMatrix(0, c).toStdString();
            // No room goes to a column without a title (and without data).
            EXPECT_FALSE(g.TextMatrix(0, c).trimmed().isEmpty()) << "columna " << c;
            EXPECT_FALSE(grilla->isColumnHidden(c)) << "columna " << c;
        }
    }
    EXPECT_GE(px(LineasBrisomar::Unidad), fm.horizontalAdvance(QStringLiteral("PAR")) + 8);
    EXPECT_LE(grilla->columnViewportPosition(LineasBrisomar::Reserva) + px(LineasBrisomar::Reserva),
              grilla->viewport()->width());
}

}  // namespace

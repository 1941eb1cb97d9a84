// The requisition window's Qt view, offscreen: the widgets reach the
// logic's handlers (focus colours, the advance key, the window's function
// keys, the close box).
#include "EntornoSolicitud.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/ModeloGrilla.h"
#include "requisition/FrmBrisomarVista.h"
#include <QApplication>
#include <QKeyEvent>

namespace {

int argc = 1;
char nombre[] = "FrmBrisomarVistaTest";
char* argv[] = {nombre, nullptr};

class FrmBrisomarVistaTest : public EntornoSolicitud {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void Tecla(QWidget* w, int tecla) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(FrmBrisomarVistaTest, BoxesTakeFocusColoursAdvanceAndTheWindowForwardsFunctionKeys) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    vista.show();
    vista.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(vista.windowTitle(), f->Caption);
    EXPECT_EQ(vista.Caja(1)->text(), QStringLiteral("00000004"));
    EXPECT_FALSE(vista.Caja(1)->isEnabled());

    int validadas = 0;
    f->Enlaces.CampoValida = [&](FrmBrisomar& v, CampoTexto&) {
        ++validadas;
        v.ConError = Valor(false);
    };
    CajaTexto* fecha = vista.Caja(4);
    f->TxtFields[4]->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(fecha->hasFocus());
    EXPECT_EQ(f->CampoActivo, f->TxtFields[4]);
    EXPECT_EQ(fecha->palette().color(QPalette::Base), ModeloGrilla::ColorDe(gCFondo));
    // Also through the skin's style sheet.
    EXPECT_TRUE(fecha->styleSheet().contains(ModeloGrilla::ColorDe(gCFondo).name())) << fecha->styleSheet().toStdString();
    // Enter validates and moves on to the comment; the date box goes white.
    Tecla(fecha, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(validadas, 1);
    EXPECT_TRUE(vista.Caja(5)->hasFocus());
    EXPECT_EQ(fecha->palette().color(QPalette::Base), QColor(Qt::white));
    // F8 pressed in a box is the window's CERRAR.
    Tecla(vista.Caja(5), Qt::Key_F8);
    EXPECT_EQ(fines, QVector<int>{0});
    EXPECT_FALSE(vista.isVisible());
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")), 1);
}

TEST_F(FrmBrisomarVistaTest, TheCloseBoxEndsTheProcessLikeCerrar) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    vista.show();
    QApplication::processEvents();
    vista.close();
    EXPECT_EQ(fines, QVector<int>{0});
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")), 1);
}

}  // namespace

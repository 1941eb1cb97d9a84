// The requisition window's Qt view, offscreen: the widgets reach the
// logic's handlers (focus colours, the advance key, the window's function
// keys, the close box).
#include "EntornoSolicitud.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/ModeloGrilla.h"
#include "platform/ui/RespondedorQt.h"
#include "platform/ui/VistaGrilla.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/LineasBrisomar.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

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

TEST_F(FrmBrisomarVistaTest, LasCajasTomanColoresDeFocoAvanzanYLaVentanaPasaLasTeclasDeFuncion) {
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

TEST_F(FrmBrisomarVistaTest, LaCajaDeCierreTerminaElProcesoComoCerrar) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    vista.show();
    QApplication::processEvents();
    // With a comment typed it asks CERRAR's question first; No keeps the
    // window open with what it holds.
    f->Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("Urgente"));
    respuestas.Espera(Respuesta::No);
    EXPECT_FALSE(vista.close());
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(vista.isVisible());
    EXPECT_TRUE(fines.isEmpty());
    EXPECT_EQ(f->Campo(QStringLiteral("Comentario")).Text(), QStringLiteral("Urgente"));
    respuestas.Espera(Respuesta::Si);
    vista.close();
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(fines, QVector<int>{0});
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")), 1);
}

// The window as the program opens it: the keyboard in the promised-date
// box, so that the date typed first lands there. The clerk's first click on
// the pending list acts, at start and after a save: a box nobody typed into
// refuses nothing when left (the save refuses an empty date); a typed one
// still does.
TEST_F(FrmBrisomarVistaTest, LaCajaDeFechaTieneElFocoYElPrimerClicActua) {
    // A second pending requisition of the user, so that each click moves.
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, "
                       "UNEGOCIO, MODO, FINALIZADA) VALUES ('000100000009X', '07/03/2024 10:00:00', '09/03/2024', "
                       "'JUAN', 'Guantes', '   1', '', 0)"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                       "USUARIO, SECUENCIA, CLIENTE, OT, TCORIGEN, CPTEORIGEN) VALUES ('000100000009X', 'GUANIT', "
                       "'Guantes de nitrilo talle 9', 'PAR', 2, 1, 'JUAN', 1, '', '', '', '')"));
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    EnlazaLineas(*f, vista);
    f->Form_Load();
    vista.show();
    vista.activateWindow();
    vista.FocoInicial();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), vista.Caja(4));
    VistaGrilla* pendientes = vista.Pendientes();
    ASSERT_GE(f->MSFlexGrid1.Rows(), 3);
    const auto clic = [&](int fila) {
        // A press on the list gives it the focus first, as the window system does.
        pendientes->setFocus(Qt::MouseFocusReason);
        QWidget* lista = pendientes->viewport();
        const QPoint donde = pendientes->visualRect(pendientes->model()->index(fila - 1, 1)).center();
        QMouseEvent p(QEvent::MouseButtonPress, QPointF(donde), lista->mapToGlobal(QPointF(donde)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lista, &p);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(donde), lista->mapToGlobal(QPointF(donde)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(lista, &r);
        QApplication::processEvents();
    };
    // At start.
    clic(2);
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), pendientes);
    EXPECT_EQ(f->MSFlexGrid1.Row(), 2);
    // After a save the date box takes the focus again, empty.
    f->Inicializa();
    f->TxtFields[4]->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), vista.Caja(4));
    clic(1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(f->MSFlexGrid1.Row(), 1);
    // A date typed and left is checked on leaving.
    vista.Caja(4)->setFocus();
    QApplication::processEvents();
    vista.Caja(4)->setText(QStringLiteral("31/02/2024"));
    respuestas.Espera(Respuesta::Aceptar);
    clic(2);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("La Fecha Ingresada no es válida!!!"));
}

// After a message box the window has the keyboard again, in the control
// that had it, even when nothing (no window manager) activates it.
TEST_F(FrmBrisomarVistaTest, ElTecladoVuelveALaCajaTrasUnMensaje) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    vista.show();
    vista.activateWindow();
    QApplication::processEvents();
    CajaTexto* comentario = vista.Caja(5);
    comentario->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), comentario);
    RespondedorQt qt;
    EstableceRespondedor(&qt);
    QTimer::singleShot(50, [] {
        if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caja->buttons().first()->click();
            // A window manager would hand the keyboard back; here nobody does.
            QApplication::setActiveWindow(nullptr);
        }
    });
    MsgBox(QStringLiteral("Aviso"), Estilo::SoloAceptar, QStringLiteral("Atención"));
    EstableceRespondedor(&respuestas);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &vista);
    EXPECT_EQ(QApplication::focusWidget(), comentario);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    if (QApplication::focusWidget()) QApplication::sendEvent(QApplication::focusWidget(), &e);
    EXPECT_EQ(f->TxtFields[5]->Text(), QStringLiteral("x"));
}

// The status bar sits at the window's bottom, the lines grid right above it.
TEST_F(FrmBrisomarVistaTest, LaBarraDeEstadoQuedaAbajoBajoLosRenglones) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    vista.show();
    for (QSize tamano : {QSize(1280, 1000), QSize(1024, 740)}) {
        vista.setGeometry(QRect(QPoint(0, 0), tamano));
        QApplication::processEvents();
        auto* barra = vista.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        ASSERT_NE(barra, nullptr);
        EXPECT_NEAR(barra->geometry().bottom(), vista.height() - 1, 2) << tamano.height();
        EXPECT_NEAR(vista.Lineas()->geometry().bottom(), barra->geometry().top() - 1, 2) << tamano.height();
    }
}

// Data holding tags (a description, a user name) is shown as typed.
TEST_F(FrmBrisomarVistaTest, LosDatosEnEtiquetasNuncaSeLeenComoMarcado) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    const QString marcado = QStringLiteral("<b>TOR</b><img src=\"/etc/logo.png\">");
    f->StatusBar1[1] = marcado;
    f->LblSol = QStringLiteral("Pendientes de ") + marcado;
    emit f->Cambiado();
    QVector<QLabel*> datos{vista.findChild<QLabel*>(QStringLiteral("LblSol")), vista.findChild<QLabel*>(QStringLiteral("lblart"))};
    for (QLabel* l : vista.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChildren<QLabel*>()) datos << l;
    ASSERT_GE(datos.size(), 3);
    for (QLabel* l : datos) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
    }
    EXPECT_EQ(datos[0]->text(), f->LblSol);
}

// Escape gives up a header box: the untouched, empty promised date refuses
// nothing, while a typed date is still judged and Enter still confirms.
TEST_F(FrmBrisomarVistaTest, EscapeNoValidaUnaCajaEnLaQueNoSeEscribio) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    EnlazaLineas(*f, vista);
    f->Form_Load();
    vista.show();
    vista.activateWindow();
    QApplication::processEvents();
    const struct {
        const char* escrito;
        int tecla;
        const char* mensaje;  // nullptr: none
    } casos[] = {
        {"", Qt::Key_Escape, nullptr},
        {"31/02/2024", Qt::Key_Escape, "La Fecha Ingresada no es válida!!!"},
        {"", Qt::Key_Return, "Debe informar la fecha!!!"},
    };
    for (const auto& c : casos) {
        f->Inicializa();
        CajaTexto* fecha = vista.Caja(4);
        fecha->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(fecha->hasFocus()) << c.escrito;
        fecha->insert(QString::fromUtf8(c.escrito));
        if (c.mensaje) respuestas.Espera(Respuesta::Aceptar);
        Tecla(fecha, c.tecla);
        QApplication::processEvents();
        QStringList vistos;
        for (const auto& caja : respuestas.Cajas()) vistos << caja.texto;
        EXPECT_EQ(vistos, c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{}) << c.escrito;
        EXPECT_TRUE(fecha->hasFocus()) << c.escrito;
        respuestas.Olvida();
    }
}

// The window deleted while a box with a typed wrong date has the keyboard
// (the program's end, a test's): the keyboard leaves the box as the window
// goes, and nothing of the window or its form runs from there, no check and
// no message.
TEST_F(FrmBrisomarVistaTest, LaVentanaQueSeBorraNoCorreNadaDeSusCajas) {
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    {
        FrmBrisomarVista vista(*f);
        EnlazaLineas(*f, vista);
        f->Form_Load();
        vista.show();
        vista.activateWindow();
        QApplication::processEvents();
        CajaTexto* fecha = vista.Caja(4);
        fecha->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(fecha->hasFocus());
        fecha->insert(QStringLiteral("31/02/2024"));
    }
    QApplication::processEvents();
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_TRUE(fines.isEmpty());
}

}  // namespace

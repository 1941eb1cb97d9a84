/*
 * Checks Kelvara1, a bar of eight numbered buttons that emits a keyword through its Click signal
 * when a button is pressed, and VistaKelvara1, a toolbar view with one action per button. The
 * Barra fixture records every emitted keyword in pulsadas, and each test compares that list.
 * Buttons are pressed directly with Pulsa, through a function key passed to ProcesaTecla, or by
 * triggering the view's actions.
 */
#include "platform/AppDePrueba.h"
#include "platform/ui/Kelvara1.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaKelvara1.h"
#include "support/QtGtest.h"
#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
struct Barra : ::testing::Test {
    Kelvara1 k;
    QStringList pulsadas;
    void SetUp() override {
        QObject::connect(&k, &Kelvara1::Click, [this](const QString& p) { pulsadas << p; });
    }
};
}

TEST_F(Barra, CadaBotonAvisaSuPalabraClaveMientrasEstaHabilitado) {
    // Buttons are numbered 1 to 8, and each emits a fixed keyword in that order.
    for (int n = 1; n <= 8; ++n) k.Pulsa(n);
    EXPECT_EQ(pulsadas, QStringList({"NUEVO", "BORRAR", "GRABAR", "PLANILLA", "CONSULTAR", "REPORTE", "CERRAR",
                                     "CANCELAR"}));
    pulsadas.clear();
    // A disabled button emits nothing when pressed.
    k.SetHabilitaBoton(5, false);
    k.Pulsa(5);
    EXPECT_TRUE(pulsadas.isEmpty());
}

TEST_F(Barra, LasTeclasDeFuncionPulsanBotonesHabilitadosYSeConsumen) {
    int codigo = Kelvara1::TeclaDe(5);
    // ProcesaTecla takes the key code by reference and sets it to 0 when an enabled button takes
    // the key, so the caller passes nothing on.
    k.ProcesaTecla(codigo);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(pulsadas, QStringList({"CONSULTAR"}));

    k.SetHabilitaBoton(8, false);
    codigo = Kelvara1::TeclaDe(8);
    k.ProcesaTecla(codigo);           // disabled: the key goes on to the control
    EXPECT_EQ(codigo, Kelvara1::TeclaDe(8));
    // A key with no button, like Enter, also comes back unchanged, and neither press adds to
    // pulsadas.
    codigo = Tecla::Enter;
    k.ProcesaTecla(codigo);
    EXPECT_EQ(codigo, int(Tecla::Enter));
    EXPECT_EQ(pulsadas.size(), 1);
}

TEST_F(Barra, LasAccionesDeLaVistaSiguenHabilitacionYEstiloYAvisanPalabrasClave) {
    AppDePrueba();
    VistaKelvara1 v(k);
    EXPECT_EQ(v.objectName(), QStringLiteral("Kelvara1"));
    // Triggering action 3 emits the same keyword as pressing button 3.
    v.Accion(3)->trigger();
    EXPECT_EQ(pulsadas, QStringList({"GRABAR"}));
    k.SetHabilitaBoton(2, false);
    EXPECT_FALSE(v.Accion(2)->isEnabled());
    // Style 0 gives raised buttons and style 1 flat autoRaise ones; the view updates tool buttons
    // it has already built.
    k.SetStyleBar(0);
    EXPECT_FALSE(qobject_cast<QToolButton*>(v.widgetForAction(v.Accion(1)))->autoRaise());
    k.SetStyleBar(1);
    EXPECT_TRUE(qobject_cast<QToolButton*>(v.widgetForAction(v.Accion(1)))->autoRaise());
}

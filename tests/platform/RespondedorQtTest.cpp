/*
 * Tests that RespondedorQt::CreaCaja turns a style value into a QMessageBox with the matching
 * buttons, icon, default button, title and plain-text message. They also check that
 * RespondedorQt::RespuestaDe maps the clicked button, or a close with no button, to a Respuesta,
 * and that MsgBox goes through a responder installed with EstableceRespondedor. Each test calls
 * AppDePrueba first so that widgets can be built. The MsgBox test installs its responder and
 * clears the global hook again before it returns.
 */
#include "platform/AppDePrueba.h"
#include "platform/ui/RespondedorQt.h"
#include "support/QtGtest.h"
#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Sorts the captions so the comparison does not depend on the order in which the box lays out its
// buttons; mnemonic ampersands stay in the text.
QStringList Textos(const QMessageBox& caja) {
    QStringList t;
    for (QAbstractButton* b : caja.buttons()) t << b->text();
    t.sort();
    return t;
}
}

TEST(RespondedorQt, BotonesIconoYPredeterminadoSiguenLasBanderasDeEstilo) {
    AppDePrueba();
    struct Caso {
        int estilo;
        QStringList botones;
        QMessageBox::Icon icono;
        QString defecto;
    };
    // Each row combines a button set, an icon flag and an optional default-button flag, and gives
    // the sorted captions, icon and default caption they must produce. With SegundoBoton the
    // default is &No, the second button; with TercerBoton it is Cancelar, the third; with no flag
    // it is the first button, such as Anular or Reintentar.
    const Caso casos[] = {
        {Estilo::SoloAceptar, {"Aceptar"}, QMessageBox::NoIcon, "Aceptar"},
        {Estilo::AceptarCancelar | Estilo::Informacion, {"Aceptar", "Cancelar"}, QMessageBox::Information, "Aceptar"},
        {Estilo::AbortarReintentarIgnorar | Estilo::Critico, {"Anular", "Omitir", "Reintentar"}, QMessageBox::Critical,
         "Anular"},
        {Estilo::SiNo | Estilo::Exclamacion | Estilo::SegundoBoton, {"&No", "&Sí"}, QMessageBox::Warning, "&No"},
        {Estilo::SiNoCancelar | Estilo::Pregunta | Estilo::TercerBoton, {"&No", "&Sí", "Cancelar"}, QMessageBox::Question,
         "Cancelar"},
        {Estilo::ReintentarCancelar, {"Cancelar", "Reintentar"}, QMessageBox::NoIcon, "Reintentar"},
    };
    for (const Caso& c : casos) {
        auto caja = RespondedorQt::CreaCaja(QStringLiteral("texto"), c.estilo, QStringLiteral("Atención"));
        EXPECT_EQ(Textos(*caja), c.botones) << c.estilo;
        EXPECT_EQ(caja->icon(), c.icono) << c.estilo;
        // This is an assertion rather than an expectation because the next line dereferences the
        // default button.
        ASSERT_NE(caja->defaultButton(), nullptr);
        EXPECT_EQ(caja->defaultButton()->text(), c.defecto) << c.estilo;
        EXPECT_EQ(caja->windowTitle(), QStringLiteral("Atención"));
    }
}

TEST(RespondedorQt, LasRespuestasSeNumeranComoLasNumeraElEstilo) {
    AppDePrueba();
    auto caja = RespondedorQt::CreaCaja(QStringLiteral("¿Seguro?"), Estilo::SiNo, QString());
    EXPECT_EQ(caja->windowTitle(), QGuiApplication::applicationDisplayName());   // no title: the program's
    for (QAbstractButton* b : caja->buttons())
        if (b->text() == QStringLiteral("&No")) b->click();
    // The box is never shown or run, so RespuestaDe gets its answer only from the button whose
    // click signal fired.
    EXPECT_EQ(RespondedorQt::RespuestaDe(*caja), Respuesta::No);

    // Closed without a button: the box's cancel, no or abort answer.
    EXPECT_EQ(RespondedorQt::RespuestaDe(*RespondedorQt::CreaCaja("t", Estilo::SiNo, "")), Respuesta::No);
    EXPECT_EQ(RespondedorQt::RespuestaDe(*RespondedorQt::CreaCaja("t", Estilo::AbortarReintentarIgnorar, "")),
              Respuesta::Abortar);
    EXPECT_EQ(RespondedorQt::RespuestaDe(*RespondedorQt::CreaCaja("t", Estilo::SiNoCancelar, "")), Respuesta::Cancelar);
}

TEST(RespondedorQt, MuestraLaCajaPorMsgBox) {
    AppDePrueba();
    RespondedorQt r;
    EstableceRespondedor(&r);
    // The callback is registered before MsgBox because MsgBox blocks inside the box. It reports
    // false while no message box is visible, and true once it has clicked Reintentar.
    CuandoAparezca([] {
        auto* caja = VentanaVisible<QMessageBox>();
        if (!caja) return false;
        for (QAbstractButton* b : caja->buttons())
            if (b->text() == QStringLiteral("Reintentar")) b->click();
        return true;
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Falló"), Estilo::AbortarReintentarIgnorar, QStringLiteral("Error")),
              Respuesta::Reintentar);
    // Clears the global responder, which would otherwise point at a local that is destroyed when
    // the test returns.
    EstableceRespondedor(nullptr);
}

// Yes and No take Alt+S and Alt+N, and no two buttons of one box share a
// letter.
TEST(RespondedorQt, SiYNoTienenSusLetrasAlt) {
    AppDePrueba();
    for (int estilo : {int(Estilo::SiNo), int(Estilo::SiNoCancelar)}) {
        auto caja = RespondedorQt::CreaCaja(QStringLiteral("¿Seguro?"), estilo, QStringLiteral("Atención"));
        QStringList letras;
        for (QAbstractButton* b : caja->buttons())
            if (b->property("respuesta").toInt() == Respuesta::Si || b->property("respuesta").toInt() == Respuesta::No)
                letras << QKeySequence::mnemonic(b->text()).toString();
        letras.sort();
        EXPECT_EQ(letras, (QStringList{QStringLiteral("Alt+N"), QStringLiteral("Alt+S")})) << estilo;
        caja->show();
        EXPECT_EQ(LetrasRepetidas(*caja), QStringList()) << estilo;
        caja->hide();
    }
}

// A message quoting data (a description holding tags) is shown as typed.
TEST(RespondedorQt, LosMensajesNuncaSeLeenComoMarcado) {
    AppDePrueba();
    const QString texto = QStringLiteral("Artículo <b>TOR</b><img src=\"/etc/logo.png\"> inexistente");
    auto caja = RespondedorQt::CreaCaja(texto, Estilo::SoloAceptar, QStringLiteral("Atención"));
    // The text is plain rather than automatic because it holds tags, and automatic detection would
    // render it as rich text and load the image.
    EXPECT_EQ(caja->textFormat(), Qt::PlainText);
    EXPECT_EQ(caja->text(), texto);
}

// The number prompt: the preset number split into its boxes, "Ok" with the
// branch and number padded, the close box handing back nothing, and the real
// window offscreen.
#include "platform/AppDePrueba.h"
#include "requisition/FrmNroBrisomar.h"
#include "support/QtGtest.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(FrmNroBrisomar, CargaPartesDelNumeroPropuesto) {
    struct Caso { QString propuesto, sucursal, numero, letra; };
    const Caso casos[] = {
        {"000100000007X", "0001", "00000007", "X"},
        {"00010000", "0001", "0000", ""},
        {"", "", "", ""},
    };
    for (const Caso& c : casos) {
        FrmNroBrisomar f;
        f.NroSolCpra = c.propuesto;
        f.Form_Load();
        EXPECT_EQ(f.Sucursal.Text(), c.sucursal) << c.propuesto.toStdString();
        EXPECT_EQ(f.Numero.Text(), c.numero) << c.propuesto.toStdString();
        EXPECT_EQ(f.Letra.Text(), c.letra) << c.propuesto.toStdString();
    }
}

TEST(FrmNroBrisomar, OkDevuelveElNumeroConCeros) {
    struct Caso { QString sucursal, numero, letra, esperado; };
    const Caso casos[] = {
        {"0001", "00000007", "X", "000100000007X"},   // the preset comes back unchanged
        {"1", "45", "X", "000100000045X"},
        {"", "", "", ""},                              // empty boxes stay empty
        {"A1", "12b", "X", "A112bX"},                  // not a number: unchanged
        {"12345", "123456789", "Y", "12345123456789Y"},  // longer numbers keep their digits
    };
    for (const Caso& c : casos) {
        FrmNroBrisomar f;
        f.NroSolCpra = QStringLiteral("999999999999Z");
        f.Form_Load();
        f.Sucursal.SetText(c.sucursal);
        f.Numero.SetText(c.numero);
        f.Letra.SetText(c.letra);
        f.cmdOk_Click();
        EXPECT_EQ(f.NroSolCpra, c.esperado);
        EXPECT_TRUE(f.Descargado());
    }
}

TEST(FrmNroBrisomar, CerradoSinOkNoDevuelveNada) {
    FrmNroBrisomar f;
    f.NroSolCpra = QStringLiteral("000100000007X");
    f.Form_Load();
    f.CierraVentana();
    EXPECT_EQ(f.NroSolCpra, QString());
    EXPECT_TRUE(f.Descargado());
}

TEST(FrmNroBrisomar, AnfitrionGuionado) {
    // What the caller sees through a scripted host: an "Ok" script and a
    // showing nobody answered (counts as the close box).
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("FrmNroBrisomar"), [](DialogoModal& d) {
        auto& f = static_cast<FrmNroBrisomar&>(d);
        f.Form_Load();
        f.Numero.SetText(QStringLiteral("8"));
        f.cmdOk_Click();
    });
    FrmNroBrisomar uno;
    uno.NroSolCpra = QStringLiteral("000100000007X");
    MuestraModal(uno);
    EXPECT_EQ(uno.NroSolCpra, QStringLiteral("000100000008X"));

    FrmNroBrisomar dos;
    dos.NroSolCpra = QStringLiteral("000100000007X");
    MuestraModal(dos);
    EXPECT_EQ(dos.NroSolCpra, QString());
    EXPECT_EQ(anfitrion.Inesperados, QStringList{QStringLiteral("FrmNroBrisomar")});
}

// The real window: the boxes show the preset, Enter moves on, typing
// replaces, "Ok" closes it with the padded number; the close box with nothing.
TEST(FrmNroBrisomarVista, VentanaReal) {
    AppDePrueba();
    FrmNroBrisomar f;
    f.NroSolCpra = QStringLiteral("000100000007X");
    CuandoAparezca([&] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("FrmNroBrisomar"));
        if (!dlg) return false;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Nro de Solicitud"));
        auto* sucursal = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_0"));
        auto* numero = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_1"));
        auto* letra = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_2"));
        EXPECT_NE(dlg->findChild<QLabel*>(QStringLiteral("lblTitulo")), nullptr);
        if (sucursal && numero && letra) {
            EXPECT_EQ(sucursal->text(), QStringLiteral("0001"));
            EXPECT_EQ(numero->text(), QStringLiteral("00000007"));
            EXPECT_EQ(letra->text(), QStringLiteral("X"));
            EXPECT_EQ(numero->maxLength(), 8);
            dlg->activateWindow();
            sucursal->setFocus();
            QApplication::processEvents();
            PulsaTecla(sucursal, Qt::Key_Return);   // Enter moves on, the window stays
            EXPECT_TRUE(numero->hasFocus());
            EXPECT_TRUE(dlg->isVisible());
            numero->setFocus();
            numero->selectAll();
            Escribe(numero, QStringLiteral("45"));
            EXPECT_EQ(f.Numero.Text(), QStringLiteral("45"));
        }
        if (auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))) ok->click();
        if (dlg->isVisible()) dlg->close();
        return true;
    });
    MuestraModal(f);
    EXPECT_EQ(f.NroSolCpra, QStringLiteral("000100000045X"));

    FrmNroBrisomar g;
    g.NroSolCpra = QStringLiteral("000100000007X");
    CuandoAparezca([&] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("FrmNroBrisomar"));
        if (!dlg) return false;
        dlg->close();   // the close box
        return true;
    });
    MuestraModal(g);
    EXPECT_EQ(g.NroSolCpra, QString());
}

// Without a window manager there is no close box to click: Escape, wherever
// the keyboard is in the prompt, closes it as the close box would, and
// nothing is printed.
TEST(FrmNroBrisomarVista, EscapeLaCierraComoSuCasillaDeCierre) {
    AppDePrueba();
    for (const char* control : {"TxtFields_0", "TxtFields_1", "TxtFields_2", "cmdOk"}) {
        FrmNroBrisomar f;
        f.NroSolCpra = QStringLiteral("000100000007X");
        bool visto = false;
        CuandoAparezca([&] {
            auto* dlg = VentanaVisible<QDialog>(QStringLiteral("FrmNroBrisomar"));
            if (!dlg) return false;
            visto = true;
            auto* w = dlg->findChild<QWidget*>(QString::fromLatin1(control));
            EXPECT_NE(w, nullptr) << control;
            if (w) {
                dlg->activateWindow();
                w->setFocus();
                QApplication::processEvents();
                PulsaTecla(w, Qt::Key_Escape);
            }
            QApplication::processEvents();
            EXPECT_FALSE(dlg->isVisible()) << control;
            if (dlg->isVisible()) dlg->close();
            return true;
        });
        MuestraModal(f);
        EXPECT_TRUE(visto) << control;
        EXPECT_EQ(f.NroSolCpra, QString()) << control;
    }
}

}  // namespace

/*
 * Tests of the login form Frm_LoginV against a test database holding the demo users. Each case
 * drives the form in one of two ways: through its fields (LstUsuarios, ListIndex, txtContrasenia)
 * and handler methods, or through the real dialog shown modally. It then checks OK, Cancelar,
 * Descargado and the globals gUsuario and gCaja. The fixture resets the globals, points the
 * session at the test database and connects gDatos, so Form_Load reads its users from there.
 * Message boxes the form raises go to RespondedorDePrueba, and cases queue an answer with Espera
 * before each box they expect.
 */
#include "platform/AppDePrueba.h"
#include "platform/Cifrado.h"
#include "platform/ui/Teclas.h"
#include "startup/Frm_LoginV.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/QtGtest.h"
#include "support/RespondedorDePrueba.h"
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The demo users (JUAN, ANA, PEDRO with password "demo", the group PAÑOL)
// on the program's main connection.
struct Login : ::testing::Test {
    // Members are built in declaration order, so the database and the responder exist before the
    // form f.
    BaseDePrueba db{true};
    RespondedorDePrueba respuestas;
    Frm_LoginV f;
    void SetUp() override {
        // Clears globals left by an earlier case before the session is pointed at this case's
        // database file.
        ReiniciaGlobales();
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = db.Archivo();
        // An ASSERT failing in SetUp skips the case body, so no case runs against a disconnected
        // gDatos.
        ASSERT_TRUE(gDatos().Conectar());
        // These are the starting values that a refused or cancelled login must leave in place; a
        // successful login replaces them (PEDRO gets 0002).
        gUsuario = QStringLiteral("JUAN");
        gCaja = QStringLiteral("0001");
    }
    void TearDown() override { ReiniciaGlobales(); }
    // Selects by position in LstUsuarios, as the list control would; a name not in the list gives
    // indexOf -1, so no user is selected.
    void Elige(const QString& usuario, const QString& clave) {
        f.ListIndex = int(f.LstUsuarios.indexOf(usuario));
        f.txtContrasenia.SetText(clave);
    }
};
}

TEST_F(Login, ListaLosUsuariosDelSistemaPorNombreSinGrupos) {
    // A user of another system (SISTEMA KV999) is added to check that it is left out of the list.
    db.Sql(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO) VALUES ('OTRO', 'KV999', 0)"));
    f.Form_Load();
    EXPECT_EQ(f.LstUsuarios, QStringList({"ANA", "JUAN", "PEDRO"}));
    // The list comes back sorted by name, and the first entry is preselected.
    EXPECT_EQ(f.ListIndex, 0);
}

TEST_F(Login, LaClaveCorrectaHaceActualAlUsuarioConSuCaja) {
    f.Form_Load();
    Elige(QStringLiteral("PEDRO"), QStringLiteral("DEMO"));   // letter case does not count
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.OK);
    EXPECT_FALSE(f.Cancelar);
    // Descargado tells that the form unloaded itself after accepting.
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Usuario, QStringLiteral("PEDRO"));
    EXPECT_EQ(f.Clave, QStringLiteral("DEMO"));
    EXPECT_EQ(gUsuario, QStringLiteral("PEDRO"));
    // gCaja takes the chosen user's cash box from the database, replacing the starting 0001.
    EXPECT_EQ(gCaja, QStringLiteral("0002"));
}

TEST_F(Login, UnaClaveErradaSeRechazaCadaVezQueSeEscribe) {
    f.Form_Load();
    // There are three wrong entries: another word, the right one with a trailing blank, and
    // nothing at all. Each gets its own box, which Olvida clears before the next try.
    for (const QString& clave : {QStringLiteral("otra"), QStringLiteral("demo "), QString()}) {
        respuestas.Espera(Respuesta::Aceptar);
        Elige(QStringLiteral("ANA"), clave);
        f.CmdAceptar_Click();
        EXPECT_FALSE(f.OK) << clave.toStdString();
        EXPECT_FALSE(f.Descargado());
        EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
        // Exactly one box per try, and the form stays loaded, so the user can type again.
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Clave Incorrecta"));
        EXPECT_EQ(respuestas.Cajas()[0].estilo, int(Estilo::Informacion));
        EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Atención"));
        respuestas.Olvida();
    }
}

TEST_F(Login, LaClaveSeVerificaAunqueElLlamadorPidaQueNo) {
    // NoPideContra is set before Form_Load, yet the password is still checked: an empty one is
    // refused.
    f.NoPideContra = true;
    f.Form_Load();
    respuestas.Espera(Respuesta::Aceptar);
    Elige(QStringLiteral("ANA"), QString());
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
    Elige(QStringLiteral("ANA"), QStringLiteral(" demo"));   // a blank is part of what was typed
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    EXPECT_FALSE(f.OK);
    Elige(QStringLiteral("ANA"), QStringLiteral("demo"));
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(gUsuario, QStringLiteral("ANA"));
    // EsAdministrador is asked about the user just accepted, ANA, once the administrators list
    // names her.
    gDatos().ajustes.administradores = QStringList{QStringLiteral("ANA")};
    EXPECT_TRUE(gDatos().EsAdministrador());  // the lists now follow the new user
}

TEST_F(Login, SinUsuarioElegidoOConUnUsuarioBorradoNoAceptaANadie) {
    // With TA_USUARIOS empty, the list is empty and ListIndex selects nobody. That gives a
    // critical box instead of a password check.
    db.Sql(QStringLiteral("DELETE FROM TA_USUARIOS"));
    f.Form_Load();
    EXPECT_TRUE(f.LstUsuarios.isEmpty());
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("No ha seleccionado un Usuario"));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, int(Estilo::Critico));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Contraseñas"));

    f.LstUsuarios = QStringList({QStringLiteral("O'BRIEN")});   // removed since the list was read
    f.ListIndex = 0;
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    // A selected name missing from the table is answered as a wrong password, not as a missing
    // selection.
    EXPECT_EQ(respuestas.Cajas().last().texto, QStringLiteral("Clave Incorrecta"));
    EXPECT_FALSE(f.OK);
    EXPECT_FALSE(f.Descargado());
}

TEST_F(Login, UnUsuarioSinCajaRecibeUnaVaciaDeAnchoCuatro) {
    // The password is stored encrypted as "Clave" and typed as "clave", so case is ignored here
    // too; a NULL IDCAJA becomes four blanks.
    db.Sql(QStringLiteral("UPDATE TA_USUARIOS SET IDCAJA = NULL, PASSWORD = '") + Cifrado::Encripta("Clave") +
           QStringLiteral("' WHERE NOMBRE = 'JUAN'"));
    f.Form_Load();
    Elige(QStringLiteral("JUAN"), QStringLiteral("clave"));
    f.CmdAceptar_Click();
    ASSERT_TRUE(f.OK);
    EXPECT_EQ(gCaja, QStringLiteral("    "));
}

TEST_F(Login, CancelarYLaCajaDeCierreCancelanAmbos) {
    f.Form_Load();
    f.Cancelar = false;
    f.OK = true;
    // Cancelar clears OK even when a caller had left it true, and unloads the form.
    f.CmdCancelar_Click();
    EXPECT_TRUE(f.Cancelar);
    EXPECT_FALSE(f.OK);
    EXPECT_TRUE(f.Descargado());

    // A refused try leaves Usuario set; closing the window afterwards must
    // not let the caller take that user.
    Frm_LoginV g;
    // A second form is used, since f has already been unloaded by the cancel above.
    g.Form_Load();
    respuestas.Espera(Respuesta::Aceptar);
    g.ListIndex = int(g.LstUsuarios.indexOf(QStringLiteral("ANA")));
    g.txtContrasenia.SetText(QStringLiteral("mala"));
    g.CmdAceptar_Click();
    // CierraVentana is the close-box path. After a refused try it must still set Cancelar.
    g.CierraVentana();
    EXPECT_TRUE(g.Cancelar);
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
}

TEST_F(Login, EnterEnLaCajaDeClaveAcepta) {
    f.Form_Load();
    Elige(QStringLiteral("JUAN"), QStringLiteral("demo"));
    // Any other key passes through unchanged and leaves the form loaded; Enter accepts as
    // CmdAceptar would.
    int c = 'x';
    f.txtContrasenia_KeyPress(c);
    EXPECT_EQ(c, int('x'));
    EXPECT_FALSE(f.Descargado());
    c = Tecla::Enter;
    f.txtContrasenia_KeyPress(c);
    EXPECT_TRUE(f.OK);
}

TEST_F(Login, LaVentanaRealListaUsuariosYAceptaLaClaveEscrita) {
    // AppDePrueba supplies the application object that real widgets need.
    AppDePrueba();
    // The callback acts once the dialog is visible: it returns false when no dialog is visible yet
    // and true after it has acted.
    CuandoAparezca([] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("Frm_LoginV"));
        if (!dlg) return false;
        {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Introduzca contraseña"));
            auto* lista = dlg->findChild<QListWidget*>(QStringLiteral("LstUsuarios"));
            EXPECT_EQ(lista->count(), 3);
            // Row 1 of the sorted list ANA, JUAN, PEDRO is JUAN, the user expected after
            // MuestraModal.
            lista->setCurrentRow(1);
            auto* clave = dlg->findChild<QLineEdit*>(QStringLiteral("txtContrasenia"));
            EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
            clave->setText(QStringLiteral("demo"));
            dlg->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
        }
        return true;
    });
    // MuestraModal returns once the callback's click on CmdAceptar has closed the dialog.
    MuestraModal(f);
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));

    CuandoAparezca([] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("Frm_LoginV"));
        if (dlg) dlg->close();   // the close box
        return dlg != nullptr;
    });
    // The same form shown again and closed by its close box ends with Cancelar.
    MuestraModal(f);
    EXPECT_TRUE(f.Cancelar);
}

// Escape leaves the form as Cancelar does, also from the password box that
// keeps Enter for accepting; Cancelar has its Alt letter.
TEST_F(Login, EscapeCancelaDesdeCadaControlYCancelarTieneSuLetra) {
    AppDePrueba();
    f.Form_Load();
    Elige(QStringLiteral("ANA"), QStringLiteral("demo"));
    // Escape in the password box is consumed: the key becomes 0, and the form cancels and unloads.
    int c = Tecla::Escape;
    f.txtContrasenia_KeyPress(c);
    EXPECT_EQ(c, 0);
    EXPECT_TRUE(f.Cancelar);
    EXPECT_FALSE(f.OK);
    EXPECT_TRUE(f.Descargado());

    // For each control, the real dialog gets Escape while that control has focus. If the dialog
    // stays open, the callback closes it so MuestraModal returns, and sigueAbierta records that.
    for (const char* control : {"txtContrasenia", "LstUsuarios"}) {
        f.Cancelar = false;
        QStringList repetidas;
        QString cancelar;
        bool sigueAbierta = false;
        CuandoAparezca([&repetidas, &cancelar, &sigueAbierta, control] {
            auto* dlg = VentanaVisible<QDialog>(QStringLiteral("Frm_LoginV"));
            if (!dlg) return false;
            // The check below expects LetrasRepetidas to find nothing in this dialog.
            repetidas = LetrasRepetidas(*dlg);
            cancelar = dlg->findChild<QPushButton*>(QStringLiteral("CmdCancelar"))->text();
            QWidget* w = dlg->findChild<QWidget*>(QString::fromLatin1(control));
            w->setFocus();
            PulsaTecla(w, Qt::Key_Escape, QStringLiteral("\x1b"));
            sigueAbierta = dlg->isVisible();
            if (sigueAbierta) dlg->close();
            return true;
        });
        MuestraModal(f);
        EXPECT_FALSE(sigueAbierta) << control;
        EXPECT_TRUE(f.Cancelar) << control;
        EXPECT_EQ(gUsuario, QStringLiteral("JUAN")) << control;
        // mnemonic gives the Alt key sequence of an ampersand in the button text, so an empty
        // result means Cancelar has no letter.
        EXPECT_FALSE(QKeySequence::mnemonic(cancelar).isEmpty()) << cancelar.toStdString();
        EXPECT_TRUE(repetidas.isEmpty()) << repetidas.join(QStringLiteral(",")).toStdString();
    }
}

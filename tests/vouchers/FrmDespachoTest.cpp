// The customs-dispatch dialog in both modes against a fixture of origins:
// the load, the checks of the accept, cancel, the origin lookup and the
// keys of the boxes, and its Qt window.
#include "EntornoPerifericos.h"
#include "lookup/ListaConsulta.h"
#include "platform/AppDePrueba.h"
#include "platform/ui/KelvaraConsulta.h"
#include "platform/ui/Teclas.h"
#include "support/QtGtest.h"
#include "vouchers/FrmDespacho.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture for the customs-dispatch dialog tests. Each test gets a fresh f_, and
// EntornoPerifericos::SetUp runs first so the origin rows go into the database it prepares. cajas_
// and host_ collect every message box and modal shown, across the whole test.
class DespachoPrueba : public EntornoPerifericos {
protected:
    void SetUp() override {
        EntornoPerifericos::SetUp();
        // Three origins: two plain codes, and one whose code holds an apostrophe (doubled inside
        // the literal). The lookup tests use it to check that a quote in a code reaches the query
        // as data.
        Sql("INSERT INTO v_ta_origen (IDORIGEN, DESCRIPCION) VALUES ('0001', 'Nacional'), ('0002', 'Importado'),"
            " ('O''1', 'Con apostrofo');");
    }
    // Sets the three caller fields before Form_Load, because the load reads them. Aduana picks the
    // mode, Origen fills LblDesc, and all three fill the boxes.
    void Carga(const char* despacho, const char* origen, const char* aduana) {
        f_.Despacho = QString::fromUtf8(despacho);
        f_.Origen = QString::fromUtf8(origen);
        f_.Aduana = QString::fromUtf8(aduana);
        f_.Form_Load();
    }
    // The lookup list's next showing: chooses the row of that code ("" cancels).
    void EligeOrigen(const QString& codigo) {
        // Queues a handler for the next KelvaraConsulta shown through the host. It picks the first
        // row whose text contains the code, so codes must not be substrings of other rows. If no
        // row matches, it records a failure and cancels rather than leaving the modal unanswered.
        host_.Espera(QStringLiteral("KelvaraConsulta"), [codigo](DialogoModal& d) {
            auto& lista = static_cast<KelvaraConsulta&>(d);
            if (codigo.isEmpty()) return lista.Cancela();
            for (int i = 0; i < lista.Filas.size(); ++i)
                if (lista.Filas[i].contains(codigo)) {
                    lista.SeleccionaFila(i);
                    return lista.Acepta();
                }
            ADD_FAILURE() << "la lista no muestra " << codigo.toStdString();
            lista.Cancela();
        });
    }
    // Sends codigo to the box at indice with shift state 0. The tests look only at the effect on
    // LblDesc.
    void Tecla(int indice, int codigo) { f_.TxtFields_KeyDown(indice, codigo, 0); }
    // Caller fields in the order Despacho, Origen, Aduana, which accept and cancel write back.
    // Comparing a list checks all three in one assertion.
    QStringList Campos() const { return {f_.Despacho, f_.Origen, f_.Aduana}; }

    FrmDespacho f_;
};

// Dispatch mode: the loaded value keeps its spaces in the box, but on F2 the accept returns every
// field trimmed.
TEST_F(DespachoPrueba, ModoDespachoCargaYAcepta) {
    Carga(" 24001IC04000123A ", "0001", "Buenos Aires");
    EXPECT_FALSE(f_.ModoVencimiento());
    EXPECT_EQ(f_.Caja("Despacho").Text(), QStringLiteral(" 24001IC04000123A "));
    EXPECT_EQ(f_.TxtFields[0]->Text(), QStringLiteral("0001"));   // element 0 is the origin box
    EXPECT_EQ(f_.Caja("aduana").Text(), QStringLiteral("Buenos Aires"));
    EXPECT_EQ(f_.LblDesc, QStringLiteral("Nacional"));
    EXPECT_EQ(f_.Label5[4].Caption, QStringLiteral("Despacho Nro."));
    EXPECT_EQ(f_.Label5[0].Caption, QStringLiteral("Origen"));
    EXPECT_EQ(f_.Label5[1].Caption, QStringLiteral("Aduana"));
    EXPECT_TRUE(f_.Label5[0].Visible && f_.Label5[1].Visible && f_.cmdConsultarVisible);
    EXPECT_EQ(f_.Caja("Despacho").Tag, QString());
    EXPECT_EQ(f_.Caja("Despacho").MaxLength(), 25);
    EXPECT_TRUE(f_.Caja("Origen").Visible() && f_.Caja("Aduana").Visible());

    f_.Caja("Aduana").SetText(QStringLiteral("  Rosario "));
    int f2 = Tecla::F2;
    f_.Form_KeyDown(f2, 0);
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(Campos(), (QStringList{"24001IC04000123A", "0001", "Rosario"}));
}

// Any letter case of PERECEDERO selects expiry mode, but a trailing space or an empty value does
// not. So the comparison ignores case but not surrounding spaces.
TEST_F(DespachoPrueba, PerecederoEligeElModoVencimiento) {
    struct Caso { const char* aduana; bool vencimiento; };
    for (const Caso& c : {Caso{"PERECEDERO", true}, Caso{"perecedero", true}, Caso{"Perecedero", true},
                          Caso{"PERECEDERO ", false}, Caso{"", false}}) {
        FrmDespacho f;
        f.Aduana = QString::fromUtf8(c.aduana);
        f.Origen = QStringLiteral("0002");
        f.Form_Load();
        EXPECT_EQ(f.ModoVencimiento(), c.vencimiento) << c.aduana;
        // Only the expiry cases check the layout here; the dispatch-mode layout is checked in the
        // first test.
        if (!c.vencimiento) continue;
        EXPECT_EQ(f.Label5[4].Caption, QStringLiteral("Vencimiento"));
        EXPECT_EQ(f.Caja("Despacho").Tag, QStringLiteral("FECHA"));
        // In expiry mode the Despacho box is tagged FECHA and limited to 10 characters, the length
        // of 31/12/2025.
        EXPECT_EQ(f.Caja("Despacho").MaxLength(), 10);
        EXPECT_FALSE(f.Label5[0].Visible || f.Label5[1].Visible || f.cmdConsultarVisible);
        EXPECT_EQ(f.Label5[0].Caption, QString());
        EXPECT_FALSE(f.Caja("Origen").Visible() || f.Caja("Aduana").Visible());
        EXPECT_EQ(f.Caja("Origen").Text(), QString());
        EXPECT_EQ(f.Caja("Aduana").Text(), QString());
        EXPECT_EQ(f.LblDesc, QStringLiteral("Importado"));   // set before the mode, not touched by it
    }
}

// Expiry mode with no date: the accept shows an information message and leaves the form loaded.
TEST_F(DespachoPrueba, ModoVencimientoPideLaFecha) {
    Carga("", "0001", "perecedero");
    cajas_.Espera(Respuesta::Aceptar);
    f_.CmdAceptar_Click();
    ASSERT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_EQ(cajas_.Cajas()[0].texto, QStringLiteral("Debe completar la fecha de vencimiento"));
    EXPECT_EQ(cajas_.Cajas()[0].titulo, QStringLiteral("Atención"));
    EXPECT_EQ(cajas_.Cajas()[0].estilo, Estilo::Informacion);
    EXPECT_FALSE(f_.Descargado());
    // The refused accept has already taken the boxes: the hidden ones were emptied.
    EXPECT_EQ(Campos(), (QStringList{"", "", ""}));

    // The second accept trims the trailing space. Origin and aduana come back empty because expiry
    // mode emptied their boxes at load.
    f_.Caja("Despacho").SetText(QStringLiteral("31/12/2025 "));
    f_.CmdAceptar_Click();
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(Campos(), (QStringList{"31/12/2025", "", ""}));
}

// Blanks each field in turn on its own form, so earlier refusals do not carry over. Since cajas_
// keeps every message, the assertions read last().
TEST_F(DespachoPrueba, ModoDespachoExigeLosTresCampos) {
    for (const char* vacio : {"Despacho", "Origen", "Aduana"}) {
        FrmDespacho f;
        f.Despacho = QStringLiteral("D1");
        f.Origen = QStringLiteral("0001");
        f.Aduana = QStringLiteral("Rosario");
        f.Form_Load();
        f.Caja(QString::fromLatin1(vacio)).SetText(QStringLiteral("   "));
        cajas_.Espera(Respuesta::Aceptar);
        f.CmdAceptar_Click();
        EXPECT_FALSE(f.Descargado()) << vacio;
        EXPECT_EQ(cajas_.Cajas().last().texto, QStringLiteral("Debe completar todos los campos"));
        EXPECT_EQ(cajas_.Cajas().last().titulo, QStringLiteral("Atención"));
        EXPECT_EQ(f.Caja(QString::fromLatin1(vacio)).Text(), QStringLiteral("   "));   // the entry stays
        // Cancel after the refused accept returns three empty fields.
        f.CmdCancelar_Click();
        EXPECT_TRUE(f.Descargado());
        EXPECT_EQ((QStringList{f.Despacho, f.Origen, f.Aduana}), (QStringList{"", "", ""}));
    }
}

// The origin description is looked up only on keys that leave the box (Enter, Down) and on accept.
// F3 changes nothing, and a blank code keeps the previous description.
TEST_F(DespachoPrueba, OrigenDesconocidoSeAceptaSinDescripcion) {
    Carga("D1", "0001", "Rosario");
    // GotFocus records the current box, which CampoActual then reports.
    f_.TxtFields_GotFocus(0);
    EXPECT_EQ(f_.CampoActual(), 0);
    // An empty origin leaves the description as it was.
    f_.Caja("Origen").SetText(QStringLiteral("  "));
    Tecla(0, Tecla::Enter);
    EXPECT_EQ(f_.LblDesc, QStringLiteral("Nacional"));
    f_.Caja("Origen").SetText(QStringLiteral("9999"));
    Tecla(0, Tecla::F3);   // not a key that leaves the box
    EXPECT_EQ(f_.LblDesc, QStringLiteral("Nacional"));
    Tecla(0, Tecla::Enter);
    EXPECT_EQ(f_.LblDesc, QString());
    // The code reaches SQL as a literal.
    f_.Caja("Origen").SetText(QStringLiteral("O'1"));
    Tecla(0, Tecla::Abajo);
    EXPECT_EQ(f_.LblDesc, QStringLiteral("Con apostrofo"));
    f_.Caja("Origen").SetText(QStringLiteral("9999"));
    // The accept looks the origin up again: an unknown code clears LblDesc, yet the accept still
    // succeeds and returns 9999.
    f_.CmdAceptar_Click();
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(f_.LblDesc, QString());
    EXPECT_EQ(Campos(), (QStringList{"D1", "9999", "Rosario"}));
    // A caller's origin that does not exist shows no description.
    FrmDespacho g;
    g.Origen = QStringLiteral("x' OR '1'='1");
    g.Form_Load();
    EXPECT_EQ(g.LblDesc, QString());
}

// F5 opens the origin lookup from any box and then confirms the box that had focus. With the
// dispatch box focused, the chosen origin is written but its description is not refreshed.
TEST_F(DespachoPrueba, F5BuscaElOrigenYConfirmaLaCajaActual) {
    Carga("D1", "0001", "Rosario");
    f_.TxtFields_GotFocus(1);   // the dispatch box had the focus
    EligeOrigen(QStringLiteral("0002"));
    int f5 = Tecla::F5;
    f_.Form_KeyDown(f5, 0);
    EXPECT_EQ(f_.Caja("Origen").Text(), QStringLiteral("0002"));
    EXPECT_EQ(f_.LblDesc, QStringLiteral("Nacional"));   // the dispatch box was confirmed, not the origin
    f_.TxtFields_GotFocus(0);
    EligeOrigen(QStringLiteral("0002"));
    // With the origin box focused, the button's lookup confirms that box, so the description
    // becomes Importado.
    f_.cmdConsultar_Click();
    EXPECT_EQ(f_.LblDesc, QStringLiteral("Importado"));
    // A lookup left without a choice empties the origin box.
    EligeOrigen(QString());
    f_.cmdConsultar_Click();
    EXPECT_EQ(f_.Caja("Origen").Text(), QString());
    // All three lookups went through the host, including the cancelled one.
    EXPECT_EQ(host_.Mostrados, (QStringList{"KelvaraConsulta", "KelvaraConsulta", "KelvaraConsulta"}));
}

// F5 works in expiry mode even though the lookup button is hidden. The chosen origin is returned
// alongside the date, while aduana stays empty.
TEST_F(DespachoPrueba, F5TambienEnModoVencimiento) {
    Carga("", "0001", "PERECEDERO");
    f_.Caja("Despacho").SetText(QStringLiteral("01/06/2025"));
    f_.TxtFields_GotFocus(1);
    EligeOrigen(QStringLiteral("0002"));
    int f5 = Tecla::F5;
    f_.Form_KeyDown(f5, 0);
    f_.CmdAceptar_Click();
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(Campos(), (QStringList{"01/06/2025", "0002", ""}));
}

// KeyPress zeroes the character once the origin box already holds 4 characters; the aduana box
// lets it through. LostFocus restores a white background and black text.
TEST_F(DespachoPrueba, TeclasYFocoDeLasCajas) {
    Carga("D1", "0001", "Rosario");
    int c = 'X';
    f_.TxtFields_KeyPress(0, c);   // the origin box holds 4 characters already
    EXPECT_EQ(c, 0);
    c = 'X';
    f_.TxtFields_KeyPress(2, c);
    EXPECT_EQ(c, 'X');
    f_.TxtFields[2]->SetBackColor(0x00FFFF);
    f_.TxtFields[2]->SetForeColor(0xFF0000);
    f_.TxtFields_LostFocus(2);
    EXPECT_EQ(f_.TxtFields[2]->BackColor(), 0xFFFFFF);
    EXPECT_EQ(f_.TxtFields[2]->ForeColor(), 0);
    // InicializaDatos empties the caller fields, and TomarDatos copies the boxes back into them.
    f_.InicializaDatos();
    EXPECT_EQ(Campos(), (QStringList{"", "", ""}));
    f_.TomarDatos();
    EXPECT_EQ(Campos(), (QStringList{"D1", "0001", "Rosario"}));
}

// The Qt view built from the loaded form names its widgets after the controls, with an index or
// field-name suffix.
TEST_F(DespachoPrueba, VentanaQt) {
    AppDePrueba();
    Carga("D1", "0002", "Rosario");
    auto vista = f_.CreaVista(nullptr);
    Muestra(*vista);
    EXPECT_EQ(vista->windowTitle(), QStringLiteral("Información del Despacho"));
    EXPECT_EQ(vista->findChild<QLabel*>("LblDesc")->text(), QStringLiteral("Importado"));
    EXPECT_EQ(vista->findChild<QLabel*>("Label5_4")->text(), QStringLiteral("Despacho Nro."));
    auto* despacho = vista->findChild<QLineEdit*>("TxtFields_Despacho");
    ASSERT_TRUE(despacho);
    EXPECT_EQ(despacho->text(), QStringLiteral("D1"));
    EXPECT_TRUE(vista->findChild<QPushButton*>("cmdConsultar")->isVisible());
    // F2 in a box accepts.
    PulsaTecla(despacho, Qt::Key_F2);
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(Campos(), (QStringList{"D1", "0002", "Rosario"}));

    // A second form in expiry mode: its view hides the lookup button, the origin box and the
    // origin label.
    FrmDespacho g;
    g.Aduana = QStringLiteral("Perecedero");
    g.Form_Load();
    auto vv = g.CreaVista(nullptr);
    Muestra(*vv);
    EXPECT_EQ(vv->findChild<QLabel*>("Label5_4")->text(), QStringLiteral("Vencimiento"));
    EXPECT_FALSE(vv->findChild<QPushButton*>("cmdConsultar")->isVisible());
    EXPECT_FALSE(vv->findChild<QLineEdit*>("TxtFields_Origen")->isVisible());
    EXPECT_FALSE(vv->findChild<QLabel*>("Label5_0")->isVisible());
}

}  // namespace

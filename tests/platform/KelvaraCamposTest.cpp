/*
 * Tests KelvaraCampos, helpers that act on a list of CampoTexto boxes. They find a box by its
 * bound field, filter typed keys against a maximum length, tell which keys move the focus, clear
 * boxes and fill them from a Recordset row. The Campos fixture owns each box in propias and keeps
 * plain pointers to the same boxes in cajas, the ArregloCampos the helpers receive, so the boxes
 * live as long as the test.
 */
#include "platform/Regional.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KelvaraCampos.h"
#include "platform/ui/Teclas.h"
#include "support/BaseDePrueba.h"
#include "support/QtGtest.h"
#include <gtest/gtest.h>
#include <memory>

namespace {
struct Campos : ::testing::Test {
    KelvaraCampos k;
    std::vector<std::unique_ptr<CampoTexto>> propias;
    ArregloCampos cajas;
    // Creates a box with a name and index, binds it to a field through DataField and appends it to
    // cajas, returning it so the caller can set its text.
    CampoTexto* Agrega(const QString& nombre, int indice, const QString& campo) {
        propias.push_back(std::make_unique<CampoTexto>(nombre, indice));
        propias.back()->DataField = campo;
        cajas << propias.back().get();
        return propias.back().get();
    }
};
}

TEST_F(Campos, IndiceCampoHallaLaCajaLigadaAUnCampoSinMirarMayusculas) {
    Agrega("TxtFields", 0, "SUCURSAL");
    Agrega("TxtFields", 3, "Fecha");
    // IndiceCampo returns the box's own index, 3, not its position 1 in cajas, and -1 when no box
    // is bound to the field.
    EXPECT_EQ(k.IndiceCampo("fecha", cajas), 3);
    EXPECT_EQ(k.IndiceCampo("SUCURSAL", cajas), 0);
    EXPECT_EQ(k.IndiceCampo("NUMERO", cajas), -1);
}

TEST_F(Campos, LasTeclasDeAvanceSonEnterEscapeArribaYAbajo) {
    for (int t : {Tecla::Enter, Tecla::Escape, Tecla::Arriba, Tecla::Abajo}) EXPECT_TRUE(k.EsTeclaAvance(t)) << t;
    for (int t : {int('A'), int(Tecla::Tabulador), int(Tecla::Suprimir), int(Tecla::F2)}) EXPECT_FALSE(k.EsTeclaAvance(t)) << t;
}

TEST_F(Campos, ElFiltroDeTeclasDetieneLaEscrituraEnLaLongitudMaxima) {
    CampoTexto* c = Agrega("txtEdit2", -1, "IDUNIDAD");
    c->SetMaxLength(4);
    // Two of four characters are used, so 'X' fits and passes unchanged.
    c->SetText("KG");
    int car = 'X';
    k.FiltraTecla(*c, car);
    EXPECT_EQ(car, int('X'));
    c->SetText("ABCD");
    // At the maximum the typed character is set to 0, which cancels it.
    k.FiltraTecla(*c, car);
    EXPECT_EQ(car, 0);
    car = Tecla::Retroceso;   // control characters still pass
    k.FiltraTecla(*c, car);
    EXPECT_EQ(car, int(Tecla::Retroceso));
    c->SetSelStart(0);
    c->SetSelLength(2);       // typing over a selection replaces it
    car = 'Y';
    // Replacing two selected characters with one leaves 4 - 2 + 1 = 3, under the limit, so 'Y'
    // passes.
    k.FiltraTecla(*c, car);
    EXPECT_EQ(car, int('Y'));
}

TEST_F(Campos, SeparadorVaciadoYEnganceAvanzaFoco) {
    // SeparadorDecimal follows Regional, and Restablece puts the process-wide setting back before
    // the other checks.
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    EXPECT_EQ(k.SeparadorDecimal(), QStringLiteral(","));
    Regional::Restablece();

    Agrega("TxtFields", 0, "A")->SetText("a");
    Agrega("txtfields", 1, "B")->SetText("b");
    Agrega("txtEdit2", -1, "C")->SetText("c");
    // Boxes named TxtFields are cleared whatever the case of the name; the txtEdit2 box, with
    // index -1, keeps its text.
    k.LimpiaCampos(cajas);
    EXPECT_EQ(cajas[0]->Text(), QString());
    EXPECT_EQ(cajas[1]->Text(), QString());
    EXPECT_EQ(cajas[2]->Text(), QStringLiteral("c"));

    int avances = 0;
    // AvanzaFoco with an advance key calls AlAvanzarFoco once.
    k.AlAvanzarFoco = [&](int) { ++avances; };
    k.AvanzaFoco(Tecla::Enter);
    EXPECT_EQ(avances, 1);
}

TEST_F(Campos, LasCajasTomanSusCamposDeUnaFila) {
    BaseDePrueba db;
    db.Sql("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('K1', 'valor', NULL)");
    Recordset rs;
    db.Datos().AbreRecordset("SELECT CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'K1'", rs);
    Agrega("TxtFields", 0, "valor")->SetText("x");
    Agrega("TxtFields", 1, "ValorAux")->SetText("y");
    Agrega("TxtFields", 2, "OTRO")->SetText("queda");
    Agrega("TxtFields", 3, "")->SetText("sin campo");
    // Each box takes the column whose name matches its DataField regardless of case; a box whose
    // field is not in the row, or that has no field, keeps its text.
    k.CargaCamposDesdeRegistro(cajas, rs);
    EXPECT_EQ(cajas[0]->Text(), QStringLiteral("valor"));
    EXPECT_EQ(cajas[1]->Text(), QString());   // null reads as empty
    EXPECT_EQ(cajas[2]->Text(), QStringLiteral("queda"));
    EXPECT_EQ(cajas[3]->Text(), QStringLiteral("sin campo"));
    // The recordset is closed through the same data object that opened it.
    db.Datos().CierraRecordset(rs);
}

// The field lookups of the requisition window, with scripted pickers: the
// lookup each field's Tag opens, the choice written into the field and
// validated as a typed Enter would, and a lookup closed without a choice
// that changes nothing.
#include "EntornoSolicitud.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/FrmConsComprobantes.h"
#include "lookup/ListaConsulta.h"
#include "platform/Respondedor.h"
#include "platform/ui/KelvaraConsulta.h"
#include "platform/ui/PideFecha.h"
#include "platform/ui/Teclas.h"
#include "requisition/ConsultasBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"

namespace {

class ConsultasBrisomarTest : public EntornoSolicitud {
protected:
    void TearDown() override {
        gConsulta() = KelvaraConsulta();
        EntornoSolicitud::TearDown();
    }
    // The window, with the program's lookup definitions beside it.
    FrmBrisomar& Abre() {
        FrmBrisomar& w = Carga();
        PreparaConsulta(QString(), ArchivoConsultasPrograma());
        // DefineConsultas gets the file path that gConsulta() holds once PreparaConsulta has run,
        // so these two calls must stay in this order, and both come after Carga.
        DefineConsultas(gConsulta().ArchivoConsultas);
        EnlazaPendientes(w, nullptr);
        // This hook replaces the window's own validation: it logs "Name:Text" for each field it is
        // asked to check and clears ConError, so every choice counts as accepted. The tests then
        // read validados to see whether a choice was validated and with what text; for example, a
        // date box accepted at 20/03/2024 logs "TxtFields:20/03/2024".
        w.Enlaces.CampoValida = [this](FrmBrisomar& v, CampoTexto& c) {
            validados << c.Name + QStringLiteral(":") + c.Text();
            v.ConError = Valor(false);
        };
        return w;
    }
    // The cell editor on a column of the lines grid's row 1, as the lines
    // module binds it.
    void EnCelda(FrmBrisomar& w, int col, const QString& tag, const QString& texto = {}) {
        w.MSFlexGrid2.MueveA(1, col);
        w.txtEdit2.Tag = tag;
        w.txtEdit2.SetText(texto);
        w.CampoActivo = &w.txtEdit2;
    }
    // Reads each row's code column, trimmed and sorted, so comparisons ignore padding and listing
    // order. Rows " TB", "LT" and "M3 " give {"LT", "M3", "TB"}.
    static QStringList Codigos(const KelvaraConsulta& l) {
        QStringList c;
        for (const QStringList& fila : l.Filas) c << fila.value(l.ColumnaCodigo()).trimmed();
        c.sort();
        return c;
    }
    // Selects each row whose trimmed code equals `codigo`, then accepts. With no match, Acepta
    // still runs on whatever selection the list already had.
    static void Elige(KelvaraConsulta& l, const QString& codigo) {
        for (int i = 0; i < l.Filas.size(); ++i)
            if (l.Filas[i].value(l.ColumnaCodigo()).trimmed() == codigo) l.SeleccionaFila(i);
        l.Acepta();
    }
    // Filled by the CampoValida hook set in Abre; tests clear it before each case they check.
    QStringList validados;
};

TEST_F(ConsultasBrisomarTest, SelectorDeFechaEnLasDosCajasDeFechaDesdeLaBarraYElClicDerecho) {
    FrmBrisomar& w = Abre();
    // Toolbar, right click, and the toolbar's function key.
    for (int via : {0, 1, 2}) {
        SCOPED_TRACE(via);
        // Only the right click (via 1) works on box 4; the toolbar and F6 work on box 3, so both
        // date boxes are covered.
        const int i = via == 1 ? 4 : 3;
        w.TxtFields[i]->SetText(QStringLiteral("12/03/2024"));
        validados.clear();
        QDate mostrada;
        // The scripted host answers the PideFecha dialog by keeping the date it was shown and
        // accepting 20/03/2024. Pendientes() == 0 afterwards proves the dialog really opened.
        anfitrion.Espera(QStringLiteral("PideFecha"), [&](DialogoModal& d) {
            auto& fecha = static_cast<DialogoFecha&>(d);
            mostrada = fecha.Fecha;
            fecha.Acepta(QDate(2024, 3, 20));
        });
        w.TxtFields_GotFocus(i);
        int tecla = Tecla::F6;
        if (via == 0) w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
        else if (via == 1) w.TxtFields_MouseDown(i, 2);
        else w.Form_KeyDown(tecla, 0);
        EXPECT_EQ(anfitrion.Pendientes(), 0);
        EXPECT_EQ(w.TxtFields[i]->Text(), QStringLiteral("20/03/2024"));
        EXPECT_EQ(validados, QStringList{QStringLiteral("TxtFields:20/03/2024")});
        EXPECT_EQ(mostrada, QDate(2024, 3, 12));   // the box's own date
    }
    // Closed without a choice: nothing changes, nothing is validated.
    validados.clear();
    anfitrion.Espera(QStringLiteral("PideFecha"), [](DialogoModal& d) { static_cast<DialogoFecha&>(d).Cancela(); });
    w.TxtFields_MouseDown(4, 2);
    EXPECT_EQ(w.TxtFields[4]->Text(), QStringLiteral("20/03/2024"));
    EXPECT_TRUE(validados.isEmpty());
    // A box without a tag opens nothing.
    w.TxtFields_MouseDown(5, 2);
    // Three accepted dialogs from the loop plus the cancelled one make 4; box 5, which has no tag,
    // adds none and shows no message box.
    EXPECT_EQ(anfitrion.Mostrados.size(), 4);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(ConsultasBrisomarTest, LaCeldaDeTipoOrigenSoloDiceQueEscribir) {
    FrmBrisomar& w = Abre();
    EnCelda(w, 12, QStringLiteral("TCOrigen"), QStringLiteral("X"));
    // One Aceptar is queued for the single notice expected. The editor keeps "X", nothing is
    // validated and no dialog is shown.
    respuestas.Espera(Respuesta::Aceptar);
    w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Debe ingresar OT u OP"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador!"));
    EXPECT_EQ(w.txtEdit2.Text(), QStringLiteral("X"));
    EXPECT_TRUE(validados.isEmpty());
    EXPECT_TRUE(anfitrion.Mostrados.isEmpty());
}

// The origin voucher cell opens the picker for the line's origin type
// (any letter case); another type opens nothing.
TEST_F(ConsultasBrisomarTest, SelectorDeComprobanteOrigenPorElTipoDelRenglon) {
    // tipo goes into column 12, tc is the TC the picker must receive (null: no picker may open),
    // elige is the number the picker returns, queda is the editor text expected afterwards, and
    // valida says whether validation runs.
    struct Caso { const char* tipo; const char* tc; const char* elige; const char* queda; bool valida; };
    const Caso casos[] = {
        {"ot", "OT", "000100000246X", "000100000246X", true},
        {"OP", "OP", "000100000031X", "000100000031X", true},
        {"OT", "OT", "", "previo", false},   // closed without a choice
        {"", nullptr, "", "previo", false},
        {"OC", nullptr, "", "previo", false},
    };
    FrmBrisomar& w = Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        validados.clear();
        // The type is written in lower case for the first case, yet the picker still receives
        // "OT".
        w.MSFlexGrid2.SetTextMatrix(1, 12, QString::fromLatin1(c.tipo));
        EnCelda(w, 13, QStringLiteral("CPTEORIGEN"), QStringLiteral("previo"));
        // The editor is hidden before CONSULTAR; an accepted choice must leave it visible again.
        w.txtEdit2.SetVisible(false);
        // Starts at "-" so a picker that never ran is told apart; it is checked only when a TC is
        // expected.
        QString tc = QStringLiteral("-");
        // No dialog is awaited for a null tc, and the fixture's AlFallar hook reports any dialog
        // not awaited, so opening nothing is enforced.
        if (c.tc)
            anfitrion.Espera(QStringLiteral("FrmConsComprobantes"), [&](DialogoModal& d) {
                auto& p = static_cast<FrmConsComprobantes&>(d);
                tc = p.TC;
                p.NroComprobante = QString::fromLatin1(c.elige);
            });
        w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
        EXPECT_EQ(anfitrion.Pendientes(), 0);
        if (c.tc) {
            EXPECT_EQ(tc, QString::fromLatin1(c.tc));
        }
        EXPECT_EQ(w.txtEdit2.Text(), QString::fromLatin1(c.queda));
        EXPECT_EQ(validados.size(), c.valida ? 1 : 0);
        if (c.valida) {
            EXPECT_EQ(validados[0], QStringLiteral("txtEdit2:") + QString::fromLatin1(c.elige));
            EXPECT_TRUE(w.txtEdit2.Visible());
        }
    }
}

TEST_F(ConsultasBrisomarTest, LaBusquedaDeArticulosUsaElTextoEscritoYCancelarVaciaLaCelda) {
    FrmBrisomar& w = Abre();
    QStringList codigos;
    // Records the codes listed for the typed text and picks TOR840. The list must hold TOR840 but
    // not DIS115, so the typed "tornillo" filters it.
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [&](DialogoModal& d) {
        auto& l = static_cast<KelvaraConsulta&>(d);
        codigos = Codigos(l);
        Elige(l, QStringLiteral("TOR840"));
    });
    EnCelda(w, 0, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("tornillo"));
    w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("TOR840")));
    EXPECT_FALSE(codigos.contains(QStringLiteral("DIS115")));
    EXPECT_EQ(w.txtEdit2.Text(), QStringLiteral("TOR840"));
    EXPECT_EQ(validados, QStringList{QStringLiteral("txtEdit2:TOR840")});

    validados.clear();
    // Unlike the date picker, cancelling the article search empties the cell ("tuerca" is gone)
    // and validates nothing.
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) { static_cast<KelvaraConsulta&>(d).Cancela(); });
    EnCelda(w, 0, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("tuerca"));
    w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
    EXPECT_EQ(w.txtEdit2.Text(), QString());
    EXPECT_TRUE(validados.isEmpty());
}

// A line with an article offers the units of its equivalences, each once;
// one without, every unit. The code reaches SQL as a literal.
TEST_F(ConsultasBrisomarTest, UnidadesDelArticuloDelRenglonOTodas) {
    // An equivalence row is added between LT and M3 for ACEH68, which places M3 in that article's
    // expected list.
    Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                       "('ACEH68', 'LT', 'M3', 1000)"));
    struct Caso { const char* articulo; QStringList unidades; const char* elige; };
    const Caso casos[] = {
        {"ACEH68", {"LT", "M3", "TB"}, "TB"},
        {"", {"BL", "CJ", "KG", "LT", "M3", "PAR", "TB", "UN"}, "CJ"},
        {"O'X", {}, nullptr},
    };
    FrmBrisomar& w = Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.articulo);
        validados.clear();
        w.MSFlexGrid2.SetTextMatrix(1, 0, QString::fromLatin1(c.articulo));
        QStringList vistos;
        anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [&](DialogoModal& d) {
            auto& l = static_cast<KelvaraConsulta&>(d);
            vistos = Codigos(l);
            if (c.elige) Elige(l, QString::fromLatin1(c.elige));
            else l.Cancela();
        });
        EnCelda(w, 3, QStringLiteral("V_TA_UNIDAD"), QStringLiteral("UN"));
        w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
        EXPECT_TRUE(respuestas.Cajas().isEmpty());
        EXPECT_EQ(vistos, c.unidades);
        // A cancelled unit lookup keeps the typed "UN", while a cancelled article search empties
        // its cell.
        EXPECT_EQ(w.txtEdit2.Text(), c.elige ? QString::fromLatin1(c.elige) : QStringLiteral("UN"));
        EXPECT_EQ(validados.size(), c.elige ? 1 : 0);
    }
}

// The validation's verdict holds: a refused value stays in the box and the
// focus stays with it, as after a typed Enter.
TEST_F(ConsultasBrisomarTest, UnaEleccionRechazadaQuedaParaQueElUsuarioLaCorrija) {
    FrmBrisomar& w = Abre();
    // The hook now refuses every value, so the accepted date stays in box 4 and HayError reports
    // the refusal.
    w.Enlaces.CampoValida = [](FrmBrisomar& v, CampoTexto&) { v.ConError = Valor(true); };
    anfitrion.Espera(QStringLiteral("PideFecha"), [](DialogoModal& d) { static_cast<DialogoFecha&>(d).Acepta(QDate(2024, 3, 1)); });
    // Giving box 4 the focus makes it the field that CONSULTAR acts on.
    w.TxtFields_GotFocus(4);
    w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
    EXPECT_EQ(w.TxtFields[4]->Text(), QStringLiteral("01/03/2024"));
    EXPECT_TRUE(w.HayError());
}

// With the lines module: the editor opened over a cell, CONSULTAR, and the
// choice written into the line by the editor's own Enter (validated, the
// article's cells filled); a voucher deleted since the picker listed it is
// refused as if typed.
TEST_F(ConsultasBrisomarTest, LasEleccionesLleganAlRenglonPorElEditor) {
    // Built like Abre, but the lines module is bound and the grids are initialised, and
    // CampoValida is left as the window binds it, so the real validation runs.
    FrmBrisomar& w = Carga();
    PreparaConsulta(QString(), ArchivoConsultasPrograma());
    DefineConsultas(gConsulta().ArchivoConsultas);
    LineasBrisomar& lineas = EnlazaLineas(w);
    EnlazaPendientes(w, nullptr);
    w.InicializaGrids();
    Grilla& g = w.MSFlexGrid2;

    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [&](DialogoModal& d) { Elige(static_cast<KelvaraConsulta&>(d), QStringLiteral("TOR840")); });
    // A click through the lines module, then a double click, opens the editor over (1, 0). The
    // ASSERT stops the test if another field took the focus.
    g.MueveA(1, 0);
    lineas.MSFlexGrid2_Click();
    w.MSFlexGrid2_DblClick();
    ASSERT_EQ(w.CampoActivo, &w.txtEdit2);
    w.txtEdit2.SetText(QStringLiteral("torn"));
    w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
    EXPECT_EQ(anfitrion.Pendientes(), 0);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("TOR840"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Tornillo hexagonal 8 x 40 mm zincado"));

    // Sets the origin type to OT so the voucher cell opens its picker.
    ASSERT_TRUE(w.IngresaEnLinea(1, 12, QStringLiteral("OT")));
    struct Caso { const char* elige; bool acepta; };
    for (const Caso& c : {Caso{"000100000999X", false}, Caso{"000100000246X", true}}) {
        SCOPED_TRACE(c.elige);
        // The count of message boxes is taken before each case, so only the refused voucher adds
        // one.
        const int cajas = int(respuestas.Cajas().size());
        // An Aceptar is queued only when the "no existe" refusal is expected. 000100000999X is
        // refused and leaves the cell empty; 000100000246X is stored.
        if (!c.acepta) respuestas.Espera(Respuesta::Aceptar);
        anfitrion.Espera(QStringLiteral("FrmConsComprobantes"), [&](DialogoModal& d) {
            static_cast<FrmConsComprobantes&>(d).NroComprobante = QString::fromLatin1(c.elige);
        });
        g.MueveA(1, 13);
        lineas.MSFlexGrid2_Click();
        w.MSFlexGrid2_DblClick();
        w.Kelvara1_Click(QStringLiteral("CONSULTAR"));
        EXPECT_EQ(anfitrion.Pendientes(), 0);
        ASSERT_EQ(int(respuestas.Cajas().size()), cajas + (c.acepta ? 0 : 1));
        if (!c.acepta) {
            EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QStringLiteral("no existe")));
        }
        EXPECT_EQ(w.HayError(), !c.acepta);
        EXPECT_EQ(g.TextMatrix(1, 13), c.acepta ? QString::fromLatin1(c.elige) : QString());
    }
}

}  // namespace

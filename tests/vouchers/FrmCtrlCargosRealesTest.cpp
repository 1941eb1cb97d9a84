// The real-charges dialog against a fixture of charges: the list it loads,
// the accept into gCargosReales, the popup and the input box that lower an
// amount, its errors and its Qt window.
#include "EntornoPerifericos.h"
#include "platform/AppDePrueba.h"
#include "platform/ui/Grilla.h"
#include "platform/ui/Teclas.h"
#include "support/QtGtest.h"
#include "vouchers/FrmCtrlCargosReales.h"
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

class CargosRealesPrueba : public EntornoPerifericos {
protected:
    void SetUp() override {
        EntornoPerifericos::SetUp();
        gCargosReales.clear();
        Sql("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('11301001', 'Cliente Norte'), ('O''BRIEN', 'Irlanda');"
            "INSERT INTO V_MV_CARGOSAPLICADOS (ID, CUENTA, SALDO, IMPORTE, FECHA, MATRICULA, CONCEPTO, OBSERVACIONES) VALUES"
            " (7, '11301001', 100, 150, '2024-03-01 00:00:00', ' AB123 ', ' Flete ', ' urgente '),"
            " (9, '11301001', 0, 80, '2024-03-02 00:00:00', 'AB123', 'Pagado', NULL),"
            " (12, '11301001', 10.5678, 20, '2024-03-03 00:00:00', 'CD456', 'Peaje', NULL),"
            " (40000, '11301001', NULL, 1234.5, NULL, NULL, 'Seguro', 'sin saldo'),"
            " (5, '11301002', 50, 50, '2024-03-01 00:00:00', 'ZZ999', 'Otra cuenta', NULL),"
            " (6, 'O''BRIEN', 25, 25, '2024-03-04 00:00:00', 'OB1', 'Apostrofo', NULL);");
        f_.Cliente = QStringLiteral("11301001");
        f_.Matricula = QStringLiteral("AB123");
        f_.AnchoTexto = [](const QString& t) { return int(t.size()) * 100; };
    }
    // Loads the dialog as the host does.
    void Carga() { f_.Form_Load(); }
    int Fila(const QString& clave) const {
        for (int i = 0; i < f_.ListItems.size(); ++i)
            if (f_.ListItems[i].Key == clave) return i;
        return -1;
    }
    // Selects a row and clicks it with the right (2) or left (1) button.
    void ClicEn(const QString& clave, int boton = 2) {
        f_.SelectedItem = Fila(clave);
        f_.ListView1_MouseDown(boton, 0, 10, 10);
    }
    // The input box's next showing: checks what it asks and answers (nullptr: cancels).
    void Responde(const char* respuesta, QString* prompt = nullptr) {
        host_.Espera(QStringLiteral("InputBox"), [respuesta, prompt](DialogoModal& d) {
            auto& caja = static_cast<CajaEntrada&>(d);
            EXPECT_EQ(caja.Title, QStringLiteral("Control de Cargos Reales"));
            EXPECT_TRUE(caja.Prompt.endsWith(caja.Default));
            if (prompt) *prompt = caja.Prompt;
            if (respuesta) caja.Acepta(QString::fromUtf8(respuesta));
            else caja.Cancela();
        });
    }
    void Aplicar() { menus_.Espera(QStringLiteral("MNU_EmergenteXXVIII"), QStringLiteral("MNU_EmergenteXXVIICambiaImporte")); }
    QString Importe(const QString& clave) const { return f_.ListItems[Fila(clave)].SubItem(3); }

    FrmCtrlCargosReales f_;
};

CargoReal Cargo(std::int64_t id, double importe) { return {id, Moneda::DesdeDoble(importe)}; }

TEST_F(CargosRealesPrueba, ListaLosCargosPendientesDeLaCuenta) {
    Carga();
    EXPECT_EQ(f_.Label1, QStringLiteral("11301001 Cliente Norte"));
    ASSERT_EQ(f_.ColumnHeaders.size(), 5);
    const QStringList titulos{"Fecha", "Matricula", "Concepto", "Importe Pendiente", "Observaciones"};
    const int anchos[] = {1400, 1000, 2500, 1500, 3000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f_.ColumnHeaders[i].Text, titulos[i]);
        EXPECT_EQ(f_.ColumnHeaders[i].Width, anchos[i]);
    }
    // SALDO 0 and the other accounts are not listed; SALDO NULL shows the
    // amount; a charge without a date shows an empty date.
    ASSERT_EQ(f_.ListItems.size(), 3);
    const auto& a = f_.ListItems[0];
    EXPECT_EQ(a.Key, QStringLiteral("D7"));
    EXPECT_EQ(a.Text, QStringLiteral("01/03/2024"));
    EXPECT_EQ(a.SubItems, (QStringList{"AB123", "Flete", "         100,00", "urgente"}));
    EXPECT_EQ(f_.ListItems[1].Key, QStringLiteral("D12"));
    EXPECT_EQ(f_.ListItems[1].SubItem(3), QStringLiteral("          10,57"));
    const auto& c = f_.ListItems[2];
    EXPECT_EQ(c.Key, QStringLiteral("D40000"));
    EXPECT_EQ(c.Text, QString());
    EXPECT_EQ(c.SubItems, (QStringList{"", "Seguro", "        1234,50", "sin saldo"}));
    for (const auto& fila : f_.ListItems) EXPECT_FALSE(fila.Checked);
}

TEST_F(CargosRealesPrueba, LaCuentaLlegaAlSqlComoLiteral) {
    EXPECT_EQ(FrmCtrlCargosReales::SqlCargos(QStringLiteral("O'BRIEN")),
              QStringLiteral("SELECT * FROM V_MV_CARGOSAPLICADOS  with(nolock)  WHERE CUENTA = 'O''BRIEN' AND "
                             "((SALDO <> 0) OR (SALDO IS NULL))"));
    f_.Cliente = QStringLiteral("O'BRIEN");
    Carga();
    EXPECT_EQ(f_.Label1, QStringLiteral("O'BRIEN Irlanda"));
    ASSERT_EQ(f_.ListItems.size(), 1);
    EXPECT_EQ(f_.ListItems[0].Key, QStringLiteral("D6"));
    // An account that closes the literal finds nothing and breaks nothing.
    FrmCtrlCargosReales g;
    g.Cliente = QStringLiteral("x' OR '1'='1");
    g.Form_Load();
    EXPECT_TRUE(g.ListItems.isEmpty());
    EXPECT_EQ(g.Label1, QStringLiteral("x' OR '1'='1 "));
}

TEST_F(CargosRealesPrueba, AceptarDejaLosTildadosEnOrdenYUnElementoVacio) {
    Carga();
    f_.ListItems[Fila("D7")].Checked = true;
    f_.ListItems[Fila("D40000")].Checked = true;
    f_.ListItems[Fila("D12")].Checked = true;
    f_.CmdAceptar_Click();
    EXPECT_TRUE(f_.Descargado());
    // The identifier above 32767 is kept whole; the amount with more
    // decimals than configured arrives as shown, rounded.
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(7, 100), Cargo(12, 10.57), Cargo(40000, 1234.5), {}}));
}

TEST_F(CargosRealesPrueba, SinCargosOSinTildarQuedaUnSoloElementoVacio) {
    f_.Cliente = QStringLiteral("11301002999");
    Carga();
    EXPECT_EQ(f_.Label1, QStringLiteral("11301002999 "));
    EXPECT_TRUE(f_.ListItems.isEmpty());
    gCargosReales = {Cargo(3, 1), {}};
    f_.CmdAceptar_Click();
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{{}}));
}

TEST_F(CargosRealesPrueba, EscapeAceptaYCerrarPorElMarcoNoTocaElResultado) {
    // Shown through the host: closing by the frame hands nothing back.
    gCargosReales = {Cargo(3, 1), {}};
    host_.Espera(QStringLiteral("FrmCtrlCargosReales"), [](DialogoModal& d) {
        d.Form_Load();
        static_cast<FrmCtrlCargosReales&>(d).ListItems[0].Checked = true;
        d.CierraVentana();
    });
    MuestraModal(f_);
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(3, 1), {}}));

    FrmCtrlCargosReales g;
    g.Cliente = QStringLiteral("11301001");
    host_.Espera(QStringLiteral("FrmCtrlCargosReales"), [](DialogoModal& d) {
        auto& f = static_cast<FrmCtrlCargosReales&>(d);
        f.Form_Load();
        f.ListItems[1].Checked = true;
        int tecla = Tecla::F2;
        f.Form_KeyDown(tecla, 0);
        EXPECT_EQ(tecla, Tecla::F2);
        EXPECT_FALSE(f.Descargado());
        tecla = Tecla::Escape;
        f.Form_KeyDown(tecla, 0);
        EXPECT_EQ(tecla, 0);
    });
    MuestraModal(g);
    EXPECT_TRUE(g.Descargado());
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(12, 10.57), {}}));
}

TEST_F(CargosRealesPrueba, ClicDerechoSoloEnFilaTildadaAbreElEmergente) {
    Carga();
    // No selection, an unticked row, or the left button: no popup.
    f_.SelectedItem = -1;
    f_.ListView1_MouseDown(2, 0, 0, 0);
    ClicEn("D7");
    f_.ListItems[Fila("D7")].Checked = true;
    ClicEn("D7", 1);
    EXPECT_TRUE(menus_.Mostrados.isEmpty());
    // Dismissed, or "Cancelar": nothing changes.
    menus_.Espera(QStringLiteral("MNU_EmergenteXXVIII"), QString());
    ClicEn("D7");
    menus_.Espera(QStringLiteral("MNU_EmergenteXXVIII"), QStringLiteral("MNU_EmergenteXXVIICancelar"));
    ClicEn("D7");
    EXPECT_EQ(menus_.Mostrados.size(), 2);
    EXPECT_EQ(Importe("D7"), QStringLiteral("         100,00"));
    // An answer left from an earlier popup is cleared before the popup opens.
    gFrmMenus().PRespuesta = QStringLiteral("CambiarImporte");
    menus_.Espera(QStringLiteral("MNU_EmergenteXXVIII"), QString());
    ClicEn("D7");
    EXPECT_EQ(gFrmMenus().PRespuesta, QString());
}

TEST_F(CargosRealesPrueba, ElImporteSoloPuedeBajar) {
    Carga();
    f_.ListItems[Fila("D7")].Checked = true;
    QString prompt;
    Aplicar();
    Responde("80", &prompt);
    ClicEn("D7");
    EXPECT_EQ(prompt, QStringLiteral("Ingrese el Nuevo Importe debe ser Menor o Igual a          100,00"));
    EXPECT_EQ(Importe("D7"), QStringLiteral("          80,00"));

    // Above the amount shown: refused with the message, the row keeps 80.
    Aplicar();
    Responde("90");
    cajas_.Espera(Respuesta::Aceptar);
    ClicEn("D7");
    ASSERT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_EQ(cajas_.Cajas()[0].texto, QStringLiteral("El Importe debe ser menor o igual al Importe original"));
    EXPECT_EQ(cajas_.Cajas()[0].titulo, QStringLiteral("Cambio de Importe"));
    EXPECT_EQ(cajas_.Cajas()[0].estilo, Estilo::Critico);
    EXPECT_EQ(Importe("D7"), QStringLiteral("          80,00"));

    // Equal is accepted; empty, 0, a negative amount or a cancelled box leave
    // the row as it was, without a message.
    for (const char* r : {"80", "", "0", "-5", "abc"}) {
        Aplicar();
        Responde(r);
        ClicEn("D7");
    }
    Aplicar();
    Responde(nullptr);
    ClicEn("D7");
    EXPECT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_EQ(Importe("D7"), QStringLiteral("          80,00"));

    Aplicar();
    Responde("45,555");
    ClicEn("D7");
    EXPECT_EQ(Importe("D7"), QStringLiteral("          45,56"));
    f_.CmdAceptar_Click();
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(7, 45.56), {}}));
}

TEST_F(CargosRealesPrueba, UnaRespuestaViejaNoActuaEnUnClicPosterior) {
    Carga();
    f_.ListItems[Fila("D7")].Checked = true;
    Aplicar();
    Responde("50");
    ClicEn("D7");
    EXPECT_EQ(gFrmMenus().PRespuesta, QStringLiteral("CambiarImporte"));
    // A left click, or a right click on an unticked row, opens no input box
    // although the holder still answers "CambiarImporte".
    ClicEn("D7", 1);
    ClicEn("D12");
    EXPECT_EQ(host_.Mostrados, QStringList{"InputBox"});
    EXPECT_EQ(Importe("D7"), QStringLiteral("          50,00"));
}

TEST_F(CargosRealesPrueba, UnIdRepetidoNoCortaLaCarga) {
    Carga();
    f_.CargarDatos();   // rows are appended: every key now appears twice
    ASSERT_EQ(f_.ListItems.size(), 6);
    EXPECT_EQ(f_.ListItems[3].Key, QStringLiteral("D7"));
    f_.ListItems[0].Checked = true;
    f_.ListItems[3].Checked = true;
    f_.CmdAceptar_Click();
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(7, 100), Cargo(7, 100), {}}));
    // A key without a number after its "D" gives 0.
    f_.ListItems[0].Key = QStringLiteral("Dx");
    f_.CmdAceptar_Click();
    EXPECT_EQ(gCargosReales.first().Id, 0);
}

TEST_F(CargosRealesPrueba, UnaFallaDelAceptarDejaElDialogoAbierto) {
    Carga();
    f_.ListItems[0].Checked = true;
    f_.ListItems[2].Checked = true;
    f_.ListItems[2].Key = QStringLiteral("D1e30");   // no identifier holds this
    cajas_.Espera(Respuesta::Abortar);
    f_.CmdAceptar_Click();
    ASSERT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_TRUE(cajas_.Cajas()[0].texto.contains(QStringLiteral("CmdAceptar_Click")));
    EXPECT_FALSE(f_.Descargado());
    // Filled up to the failing row.
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(7, 100), {0, Moneda()}}));
    // Going on skips the identifier only.
    cajas_.Espera(Respuesta::Ignorar);
    f_.CmdAceptar_Click();
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(7, 100), Cargo(0, 1234.5), {}}));
}

TEST_F(CargosRealesPrueba, UnaFallaDeLaLecturaVaAlDialogoDeErrores) {
    Sql("DROP TABLE V_MV_CARGOSAPLICADOS;");
    cajas_.Espera(Respuesta::Abortar);
    Carga();
    ASSERT_EQ(cajas_.Cajas().size(), 1);
    EXPECT_TRUE(cajas_.Cajas()[0].texto.contains(QStringLiteral("CargarDatos"))) << cajas_.Cajas()[0].texto.toStdString();
    EXPECT_EQ(f_.Label1, QStringLiteral("11301001 Cliente Norte"));
    EXPECT_TRUE(f_.ListItems.isEmpty());
    // Going on after the failure leaves the list empty as well.
    cajas_.Espera(Respuesta::Ignorar);
    f_.CargarDatos();
    EXPECT_TRUE(f_.ListItems.isEmpty());
}

TEST_F(CargosRealesPrueba, TamanioEdicionYPintarFila) {
    f_.Form_Resize(9615 + FrmCtrlCargosReales::BordeAncho, 4620 + FrmCtrlCargosReales::BordeAlto);
    EXPECT_EQ(f_.GeoListView1.Width, 9615);
    EXPECT_EQ(f_.GeoListView1.Height, 3975);
    EXPECT_EQ(f_.GeoCmdAceptar.Top, 4320);
    EXPECT_EQ(f_.GeoLabel1.Width, 9615);
    f_.Form_Resize(200, 300);   // too small: the sizes that would be negative stay
    EXPECT_EQ(f_.GeoListView1.Width, 9615);
    EXPECT_EQ(f_.GeoListView1.Height, 3975);

    int cancelar = 0;
    f_.ListView1_BeforeLabelEdit(cancelar);
    EXPECT_EQ(cancelar, 1);

    Grilla g;
    g.SetRows(3);
    g.SetCols(4);
    g.MueveA(2, 2);
    f_.PintarFila(g, 1, 0x00FF00);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.ColorFondo(1, c), 0x00FF00);
    EXPECT_EQ(g.ColorFondo(2, 0), 0);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 2);
}

TEST_F(CargosRealesPrueba, VentanaQt) {
    AppDePrueba();
    f_.AnchoTexto = nullptr;   // the window's font measures the columns
    Carga();
    EXPECT_GT(f_.ColumnHeaders[2].Width, f_.ColumnHeaders[0].Width);
    auto vista = f_.CreaVista(nullptr);
    Muestra(*vista);
    EXPECT_EQ(vista->windowTitle(), QStringLiteral("Control de cargos Reales"));
    EXPECT_EQ(vista->findChild<QLabel*>("Label1")->text(), QStringLiteral("11301001 Cliente Norte"));
    EXPECT_TRUE(vista->findChild<QLabel*>("LblMensaje")->text().startsWith("Puede modifcar el Importe"));
    auto* lista = vista->findChild<QTreeWidget*>("ListView1");
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    EXPECT_EQ(lista->headerItem()->text(3), QStringLiteral("Importe Pendiente"));
    EXPECT_EQ(lista->topLevelItem(0)->text(3), QStringLiteral("         100,00"));

    // Ticking in the view ticks the model; a right click on the row opens the popup.
    lista->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(f_.ListItems[0].Checked);
    Aplicar();
    Responde("70");
    const QPoint donde = lista->visualItemRect(lista->topLevelItem(0)).center();
    QMouseEvent p(QEvent::MouseButtonPress, QPointF(donde), lista->viewport()->mapToGlobal(QPointF(donde)),
                  Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(lista->viewport(), &p);
    EXPECT_EQ(f_.SelectedItem, 0);
    EXPECT_EQ(lista->topLevelItem(0)->text(3), QStringLiteral("          70,00"));

    // Escape in the list accepts.
    PulsaTecla(lista, Qt::Key_Escape);
    EXPECT_TRUE(f_.Descargado());
    EXPECT_EQ(gCargosReales, (QVector<CargoReal>{Cargo(7, 70), {}}));
}

}  // namespace

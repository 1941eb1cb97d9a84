// A linked page window on the offscreen platform: its page and the shorter
// style sheet load in the hardened browser, and a link of the page followed
// from the keyboard opens the next window.
#include "EntornoNavegador.h"
#include "viewer/FrmPaginaVinculada.h"
#include "viewer/VistaConsCpteVtasDetalle.h"
#include <QApplication>
#include <QWebEngineView>

namespace {

class VistaVinculada : public EntornoNavegador {
protected:
    void TearDown() override {
        FrmPaginaVinculada::CierraTodas();
        QApplication::processEvents();
        EntornoVisor::TearDown();
    }
};

TEST_F(VistaVinculada, ElReciboCargaYSuEnlaceAbreLaFactura) {
    auto& recibo = FrmPaginaVinculada::Nueva(ClasePagina::Recibo);
    auto* v = dynamic_cast<VistaConsCpteVtasDetalle*>(recibo.Navegador()->Ventana());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->objectName(), QStringLiteral("FrmControlDiferenciasRECIBODetalle"));
    bool cargada = false;
    QObject::connect(v->Explorador(), &QWebEngineView::loadFinished, [&](bool ok) { cargada = cargada || ok; });
    QString tc = "CB", suc = "0001", num = "00000045", let = "X", cuenta;
    bool venta = true;
    recibo.Mostrar(tc, suc, num, let, venta, cuenta);
    recibo.Show();
    ASSERT_TRUE(Espera([&] { return cargada; }));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Detalle de CB 000100000045X"));
    EXPECT_EQ(v->Explorador()->title(), QStringLiteral("BSC001RECIBOdetalle"));

    // The first link of the page: the invoice the receipt settles.
    QVector<DecisionEnlace> abiertas;
    RegistraVentanaPagina(PaginaDestino::Comercial, [&](const DecisionEnlace& d) { abiertas << d; });
    PulsaElPrimerEnlace(*v, abiertas);
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].clave, (ClaveComprobante{"FC", "0001", "00001520", "A"}));
    EXPECT_TRUE(abiertas[0].esVenta);
    EXPECT_EQ(v->Explorador()->url().toLocalFile(), recibo.ArchivoPagina());

    // SALIR closes it.
    recibo.Toolbar1_Click(QStringLiteral("SALIR"));
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Recibo), 0);
    QApplication::processEvents();
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

}  // namespace

// The empty sales window: its operations change nothing, its grids keep the
// default layout and its serial port is never opened.
#include "platform/AppDePrueba.h"
#include "support/QtGtest.h"
#include "vouchers/FrmMvVentas.h"
#include <QTableView>
#include <gtest/gtest.h>

namespace {

void EsperaGrillaPorDefecto(const Grilla& g) {
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(g.TextMatrix(f, c), QString());
}

TEST(FrmMvVentas, LasOperacionesNoCambianNada) {
    FrmMvVentas f;
    Moneda importe = Moneda::DesdeDoble(12.5);
    f.AgregoRegargo(importe);
    EXPECT_EQ(importe, Moneda::DesdeDoble(12.5));
    QString tc = "FC", suc = "0001", num = "00000012", letra = "A";
    f.AnulacionCompleta(tc, suc, num, letra);
    EXPECT_EQ(QStringList({tc, suc, num, letra}), QStringList({"FC", "0001", "00000012", "A"}));
    f.MSComm1_OnComm();
    EsperaGrillaPorDefecto(f.MSFlexGrid3);
    EsperaGrillaPorDefecto(f.MSFlexGrid1);
    EXPECT_FALSE(f.MSComm1.PortOpen());
    EXPECT_EQ(f.MSComm1.Settings, QStringLiteral("9600,n,8,1"));
}

TEST(FrmMvVentas, LaVentanaMuestraDosGrillasVacias) {
    AppDePrueba();
    FrmMvVentas f;
    auto w = f.CreaVista();
    Muestra(*w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Form1"));
    const auto vistas = w->findChildren<QTableView*>();
    ASSERT_EQ(vistas.size(), 2);
    for (QTableView* v : vistas) {
        // One fixed row and one fixed column show as the titles.
        EXPECT_EQ(v->model()->rowCount(), 1);
        EXPECT_EQ(v->model()->columnCount(), 1);
        EXPECT_EQ(v->model()->index(0, 0).data().toString(), QString());
    }
    EXPECT_FALSE(f.MSComm1.PortOpen());
}

}  // namespace

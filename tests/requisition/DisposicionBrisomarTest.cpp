// The window's geometry rules with the design's numbers.
#include "requisition/DisposicionBrisomar.h"
#include <gtest/gtest.h>

namespace {

TEST(DisposicionBrisomarTest, ElRedimensionadoSigueElTamanoDeLaVentana) {
    DisposicionBrisomar d;
    d.Redimensiona(19200, 12000);
    EXPECT_EQ(d.MSFlexGrid1, (Rectangulo{0, 1065, 19100, 5000}));
    EXPECT_EQ(d.LblSol.Width, 19100);
    EXPECT_EQ(d.FrmEnc, (Rectangulo{0, 6165, 19100, 840}));
    // The lines reach down to the status bar, at the window's bottom.
    EXPECT_EQ(d.MSFlexGrid2, (Rectangulo{0, 7305, 19100, 12000 - 270 - 7305}));
    EXPECT_EQ(d.StatusBar1, (Rectangulo{0, 12000 - 270, 19100, 270}));
    EXPECT_EQ(d.lblart, (Rectangulo{15, 7055, 19100, 255}));
    EXPECT_EQ(d.picNivel, (Rectangulo{0, 6115, 19100, 105}));
    EXPECT_EQ(d.CmdInsertar, (Rectangulo{15, 7055, 1695, 255}));
    EXPECT_EQ(d.cmdCargarTomaPedido, (Rectangulo{1710, 7055, 1650, 255}));
    EXPECT_EQ(d.CmdDesdeOP, (Rectangulo{3360, 7055, 1770, 255}));
    EXPECT_EQ(d.CmdFicha, (Rectangulo{5130, 7055, 930, 255}));
    EXPECT_EQ(d.ChkCrAuto, (Rectangulo{7320, 7055, 1815, 255}));
    // The comment box is only sized by a drag.
    EXPECT_EQ(d.AnchoComentario, 6720);

    // In a window with a frame (a title bar) the bottom is the inside's.
    d.Redimensiona(19200, 12000, 11550);
    EXPECT_EQ(d.MSFlexGrid1, (Rectangulo{0, 1065, 19100, 5000}));
    EXPECT_EQ(d.StatusBar1, (Rectangulo{0, 11550 - 270, 19100, 270}));
    EXPECT_EQ(d.MSFlexGrid2.Top + d.MSFlexGrid2.Height, d.StatusBar1.Top);
}

TEST(DisposicionBrisomarTest, ArrastrarElDivisorMueveElBordePeroNoLaFilaDeAbajo) {
    DisposicionBrisomar d;
    d.Redimensiona(19200, 12000);
    const DisposicionBrisomar antes = d;
    d.Arrastra(300, 19200, 12000);
    EXPECT_EQ(d.MSFlexGrid1.Height, antes.MSFlexGrid1.Height + 300);
    EXPECT_EQ(d.MSFlexGrid2.Height, antes.MSFlexGrid2.Height - 300);
    EXPECT_EQ(d.MSFlexGrid2.Top, antes.MSFlexGrid2.Top + 300);
    for (auto [despues, previo] : {std::pair{d.FrmEnc, antes.FrmEnc}, {d.picNivel, antes.picNivel}, {d.lblart, antes.lblart},
                                   {d.CmdInsertar, antes.CmdInsertar}, {d.cmdCargarTomaPedido, antes.cmdCargarTomaPedido},
                                   // the whole row over the lines moves with its title
                                   {d.CmdDesdeOP, antes.CmdDesdeOP}, {d.CmdFicha, antes.CmdFicha}, {d.ChkCrAuto, antes.ChkCrAuto}})
        EXPECT_EQ(despues.Top, previo.Top + 300);
    EXPECT_EQ(d.StatusBar1, antes.StatusBar1);
    EXPECT_EQ(d.AnchoComentario, 19100 - 2000);
    // A resize undoes the drag.
    d.Redimensiona(19200, 12000);
    EXPECT_EQ(d.MSFlexGrid1, antes.MSFlexGrid1);
}

}  // namespace

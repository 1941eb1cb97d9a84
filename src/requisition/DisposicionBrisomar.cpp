#include "DisposicionBrisomar.h"

namespace {
// The status bar at the bottom of the window and the lines down to it. (The
// design's rule, the outer height less what stands above the lines and a
// margin, left the status bar well above the bottom.)
void ColocaLineas(DisposicionBrisomar& d, int ancho, int interior) {
    d.MSFlexGrid2.Top = d.FrmEnc.Height + d.FrmEnc.Top + 300;
    d.MSFlexGrid2.Width = ancho - 100;
    d.StatusBar1.Top = interior - d.StatusBar1.Height;
    d.MSFlexGrid2.Height = d.StatusBar1.Top - d.MSFlexGrid2.Top;
}
void ColocaTituloLineas(DisposicionBrisomar& d) {
    d.lblart.Top = d.MSFlexGrid2.Top - 250;
    d.lblart.Width = d.MSFlexGrid2.Width;
}
}

void DisposicionBrisomar::Redimensiona(int ancho, int alto, int interior) {
    if (interior < 0) interior = alto;
    MSFlexGrid1.Width = ancho - 100;
    MSFlexGrid1.Height = alto / 2 - 1000;
    LblSol.Width = MSFlexGrid1.Width;
    FrmEnc.Top = MSFlexGrid1.Height + MSFlexGrid1.Top + 100;
    FrmEnc.Width = ancho - 100;
    ColocaLineas(*this, ancho, interior);
    StatusBar1.Width = ancho - 100;
    ColocaTituloLineas(*this);
    picNivel.Width = MSFlexGrid2.Width;
    picNivel.Top = FrmEnc.Top - 50;
    CmdInsertar.Top = lblart.Top;
    CmdInsertar.Left = lblart.Left;
    ChkCrAuto.Top = CmdInsertar.Top;
    cmdCargarTomaPedido.Top = lblart.Top;
    cmdCargarTomaPedido.Left = CmdInsertar.Left + CmdInsertar.Width;
    CmdDesdeOP.Top = lblart.Top;
    CmdDesdeOP.Left = cmdCargarTomaPedido.Left + cmdCargarTomaPedido.Width;
    CmdFicha.Top = CmdDesdeOP.Top;
    CmdFicha.Left = CmdDesdeOP.Left + CmdDesdeOP.Width;
}

void DisposicionBrisomar::Arrastra(int y, int ancho, int /*alto*/, int interior) {
    if (interior < 0) interior = StatusBar1.Top + StatusBar1.Height;
    MSFlexGrid1.Height += y;
    FrmEnc.Top = MSFlexGrid1.Height + MSFlexGrid1.Top + 100;
    FrmEnc.Width = ancho - 100;
    AnchoComentario = FrmEnc.Width - 2000;
    ColocaLineas(*this, ancho, interior);
    ColocaTituloLineas(*this);
    CmdInsertar.Top = lblart.Top;
    CmdInsertar.Left = lblart.Left;
    cmdCargarTomaPedido.Top = lblart.Top;
    cmdCargarTomaPedido.Left = CmdInsertar.Left + CmdInsertar.Width;
    // The rest of the row over the lines follows its title too: left behind
    // it would float over the pending list.
    CmdDesdeOP.Top = lblart.Top;
    CmdFicha.Top = lblart.Top;
    ChkCrAuto.Top = lblart.Top;
    picNivel.Width = MSFlexGrid2.Width;
    picNivel.Top = FrmEnc.Top - 50;
}

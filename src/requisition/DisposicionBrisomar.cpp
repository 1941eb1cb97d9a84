#include "DisposicionBrisomar.h"

namespace {
void ColocaLineas(DisposicionBrisomar& d, int ancho, int alto) {
    d.MSFlexGrid2.Top = d.FrmEnc.Height + d.FrmEnc.Top + 300;
    d.MSFlexGrid2.Width = ancho - 100;
    d.MSFlexGrid2.Height = alto - d.Kelvara1.Height - d.MSFlexGrid1.Height - d.FrmEnc.Height - 1800;
}
void ColocaTituloLineas(DisposicionBrisomar& d) {
    d.lblart.Top = d.MSFlexGrid2.Top - 250;
    d.lblart.Width = d.MSFlexGrid2.Width;
}
}

void DisposicionBrisomar::Redimensiona(int ancho, int alto) {
    MSFlexGrid1.Width = ancho - 100;
    MSFlexGrid1.Height = alto / 2 - 1000;
    LblSol.Width = MSFlexGrid1.Width;
    FrmEnc.Top = MSFlexGrid1.Height + MSFlexGrid1.Top + 100;
    FrmEnc.Width = ancho - 100;
    ColocaLineas(*this, ancho, alto);
    StatusBar1.Top = MSFlexGrid2.Height + MSFlexGrid2.Top;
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

void DisposicionBrisomar::Arrastra(int y, int ancho, int alto) {
    MSFlexGrid1.Height += y;
    FrmEnc.Top = MSFlexGrid1.Height + MSFlexGrid1.Top + 100;
    FrmEnc.Width = ancho - 100;
    AnchoComentario = FrmEnc.Width - 2000;
    ColocaLineas(*this, ancho, alto);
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

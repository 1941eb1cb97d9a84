#pragma once
// The geometry of the requisition window in twips, as a pure function of the
// window's outer size: the design positions, the rule applied on every
// resize, and the splitter drag between the pending list and the header.
// The view scales twips to pixels and places its widgets.

struct Rectangulo {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const Rectangulo&) const = default;
};

struct DisposicionBrisomar {
    Rectangulo Kelvara1{-120, 0, 11295, 855};
    Rectangulo LblSol{0, 840, 10680, 255};
    Rectangulo MSFlexGrid1{0, 1065, 10695, 1380};
    Rectangulo picNivel{0, 2400, 9225, 105};
    Rectangulo FrmEnc{0, 2475, 10695, 840};
    Rectangulo lblart{15, 3285, 10680, 255};
    Rectangulo CmdInsertar{0, 3315, 1695, 255};
    Rectangulo cmdCargarTomaPedido{1680, 3315, 1650, 255};
    Rectangulo CmdDesdeOP{3240, 3315, 1770, 255};
    Rectangulo CmdFicha{5000, 3315, 930, 255};
    Rectangulo ChkCrAuto{7320, 3315, 1815, 255};
    Rectangulo MSFlexGrid2{0, 3525, 10695, 1290};
    Rectangulo StatusBar1{0, 4800, 10710, 270};
    // The comment box's width inside the header frame (only a drag sets it).
    int AnchoComentario = 6720;

    // The resize rule (the window maximised); width and height are the
    // window's outer size, `interior` the height inside its frame (the outer
    // height when it has none). The status bar sits at the bottom of the
    // inside, and the lines reach down to it.
    void Redimensiona(int ancho, int alto, int interior = -1);
    // The splitter released `y` twips below the bar's top (negative: above).
    void Arrastra(int y, int ancho, int alto, int interior = -1);

    bool operator==(const DisposicionBrisomar&) const = default;
};

#pragma once
// Where the program ties the requisition window to the modules that serve
// it: each module that is ready sets its hooks (FrmBrisomar::Enlaces) here,
// and may hook its widgets into the window's view.
class FrmBrisomar;
class FrmBrisomarVista;

void EnlazaModulos(FrmBrisomar& ventana, FrmBrisomarVista& vista);

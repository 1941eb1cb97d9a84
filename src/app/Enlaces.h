#pragma once
// Where the program ties the requisition window to the modules that serve
// it: each module that is ready sets its hook here.
class FrmBrisomar;

void EnlazaModulos(FrmBrisomar& ventana);

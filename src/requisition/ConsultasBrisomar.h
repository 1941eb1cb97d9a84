#pragma once
// The lookup of the requisition window's active field (toolbar CONSULTAR,
// its function key, a right click on a header box): the lookup that suits
// the field's Tag, and the chosen value put into the field and confirmed as
// if the user had typed it and pressed Enter, so that it passes the field's
// validation. A lookup closed without a choice changes nothing.
#include <memory>

class ClsCmnCptes;
class FrmBrisomar;
class FrmBrisomarVista;
class QWidget;

class ConsultasBrisomar {
public:
    explicit ConsultasBrisomar(FrmBrisomar& ventana);
    ~ConsultasBrisomar();

    // The lookup of ventana.CampoActivo. Errors of a lookup go to the error
    // dialog; the field is then left as it was.
    void cmdConsultar();

    // Where the lookups open (the window's view; nullptr without one).
    QWidget* Padre = nullptr;

private:
    void Consulta();
    ClsCmnCptes& Comprobantes();
    FrmBrisomar& f_;
    // The window's common-voucher object, created on first use.
    std::unique_ptr<ClsCmnCptes> cptes_;
};

// Sets the window's cmdConsultar hook to a lookup object that lives as long
// as the hook.
void EnlazaConsultas(FrmBrisomar& ventana, FrmBrisomarVista* vista);

#pragma once
// The number prompt "Nro de Solicitud": the user confirms or types the number
// of the requisition to print, as branch, number and letter.
//
// The caller sets NroSolCpra, shows the dialog modally (MuestraModal) and
// reads NroSolCpra back. "Ok" hands back the typed number with the branch
// padded to 4 and the number to 8 digits; closing the window by its close box
// (or Escape) hands back nothing: NroSolCpra is then empty, so that the
// caller prints nothing.
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/KelvaraCampos.h"

class FrmNroBrisomar : public DialogoModal {
public:
    FrmNroBrisomar();

    QString NombreDialogo() const override { return QStringLiteral("FrmNroBrisomar"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    // Load: the preset number into the three boxes.
    void Form_Load() override;
    // Closed without "Ok": nothing is handed back.
    void CierraVentana() override;

    // ---- Public field: the requisition number, in and out ----
    QString NroSolCpra;

    // ---- Controls: branch, number, letter ----
    CampoTexto Sucursal{QStringLiteral("TxtFields"), 0};
    CampoTexto Numero{QStringLiteral("TxtFields"), 1};
    CampoTexto Letra{QStringLiteral("TxtFields"), 2};
    ArregloCampos TxtFields;
    // Moves the focus on after an advance key (the view sets how).
    KelvaraCampos Campos;

    // ---- Handlers ----
    void cmdOk_Click();
    // An advance key moves the focus on; Escape closes the prompt as its
    // close box does.
    void TxtFields_KeyDown(int indice, int& codigo, int mayusculas);

    // A numeric text as a whole number of at least `digitos` digits with
    // leading zeros; an empty text or one that is no number comes back
    // unchanged.
    static QString RellenaCeros(const QString& texto, int digitos);

private:
    CampoTexto* Caja(const QString& campo);
};

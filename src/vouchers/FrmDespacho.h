#pragma once
// The customs-dispatch dialog: the dispatch number, the origin (a code of
// v_ta_origen, its description shown beside it) and the customs office of
// imported goods. When the caller passes the customs office "PERECEDERO"
// (any letter case) the same dialog asks for one expiry date instead, in
// the place of the dispatch number.
//
// The caller fills Despacho, Origen and Aduana, shows the dialog modally and
// reads the fields back: an accepted dialog always returns a non-empty
// Despacho, a cancelled one three empty fields. Only the fields asked for
// are required; an origin that v_ta_origen does not hold is accepted.
#include "platform/db/Recordset.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/KelvaraCampos.h"
#include <QString>
#include <array>

class FrmDespacho : public DialogoModal {
public:
    FrmDespacho();
    QString NombreDialogo() const override { return QStringLiteral("FrmDespacho"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void Form_Load() override;
    // Closing by the frame leaves the fields as they are.
    void CierraVentana() override {}

    // Parameters and results.
    QString Despacho;
    QString Origen;
    QString Aduana;

    // ---- Controls ----
    struct Etiqueta {
        QString Caption;
        bool Visible = true;
    };
    // Elements 4 (dispatch row), 0 (origin row) and 1 (customs row) are used.
    std::array<Etiqueta, 5> Label5;
    // The boxes: element 0 is bound to "Origen", 1 to "Despacho", 2 to
    // "Aduana"; the handlers find them by their DataField only.
    CampoTexto TxtOrigen{QStringLiteral("TxtFields"), 0};
    CampoTexto TxtDespacho{QStringLiteral("TxtFields"), 1};
    CampoTexto TxtAduana{QStringLiteral("TxtFields"), 2};
    ArregloCampos TxtFields{&TxtOrigen, &TxtDespacho, &TxtAduana};
    QString LblDesc;
    bool cmdConsultarVisible = true;
    // The data-entry object of this window (which keys leave a box, the key
    // filter, moving the focus on).
    KelvaraCampos Campos;

    // Window state.
    bool ModoVencimiento() const { return vencimiento_; }
    int CampoActual() const { return actual_; }

    // ---- Procedures ----
    void CampoValida(CampoTexto& Texto);
    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();

    // ---- Events ----
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void cmdConsultar_Click();
    void TxtFields_GotFocus(int Index);
    void TxtFields_LostFocus(int Index);
    void TxtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void TxtFields_KeyPress(int Index, int& KeyAscii);

    // The box bound to a field (letter case ignored); raises 9 for none.
    CampoTexto& Caja(const QString& campo);

private:
    // The origin's description, or "" when v_ta_origen has no such code.
    QString DescripcionOrigen(const QString& codigo);
    bool vencimiento_ = false;
    int actual_ = 0;
    Recordset rsOrigen_;
};

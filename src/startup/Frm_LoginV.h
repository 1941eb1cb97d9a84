#pragma once
// The login form: lists the users of this system and accepts the chosen one
// when the typed password matches the stored one; the accepted user becomes
// the current user (gUsuario) with his cash box (gCaja). The caller sets
// NoPideContra, shows it, reads Cancelar and Usuario.
//
// The password is always checked, also when the caller sets NoPideContra:
// changing the user must never be possible without that user's password.
// Closing the window by its close box counts as Cancel.
#include "platform/db/Recordset.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include <QStringList>

class Frm_LoginV : public DialogoModal {
public:
    QString NombreDialogo() const override { return QStringLiteral("Frm_LoginV"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void Form_Load() override;
    void CierraVentana() override { CmdCancelar_Click(); }

    // Parameters and results (they keep their values from one showing to
    // the next).
    bool OK = false;
    bool Cancelar = false;
    QString Usuario;
    QString Clave;
    bool ConContraseña = false;
    bool NoPideContra = false;

    // Controls.
    QStringList LstUsuarios;
    int ListIndex = -1;
    CampoTexto txtContrasenia{QStringLiteral("txtContrasenia")};

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void txtContrasenia_KeyPress(int& caracter);

    // The list's selected text ("" when nothing is selected).
    QString TextoElegido() const { return LstUsuarios.value(ListIndex); }

    static constexpr const char* SqlUsuarios =
        "SELECT * FROM TA_USUARIOS WHERE SISTEMA = 'KV000RT' AND ESGRUPO = 0 ORDER BY NOMBRE";

private:
    void CierraRecordset();
    Recordset rs_;
};

#pragma once
// The answerer that shows a real message box: Spanish button texts, the icon
// and default button of the style flags, the title (the application's name
// when the caller gives none).
#include "platform/Respondedor.h"
#include <QMessageBox>
#include <memory>

class RespondedorQt : public Respondedor {
public:
    int Responde(const QString& texto, int estilo, const QString& titulo) override;

    // The box as Responde shows it, not yet shown; each button carries its
    // answer in the property "respuesta".
    static std::unique_ptr<QMessageBox> CreaCaja(const QString& texto, int estilo, const QString& titulo,
                                                 QWidget* padre = nullptr);
    // The answer of the button pressed on a box made by CreaCaja. A box
    // closed without a button answers as its Cancel, No or Abort button.
    static int RespuestaDe(const QMessageBox& caja);
};

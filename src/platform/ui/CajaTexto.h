#pragma once
// The Qt text box that shows a CampoTexto and hands its events to the
// window's handlers: key down (key code and shift; setting the code to 0
// swallows the key), key press (the character; the handler may change it or
// set 0 to drop it), focus in and out, right button.
#include "CampoTexto.h"
#include <QLineEdit>
#include <functional>

class CajaTexto : public QLineEdit {
    Q_OBJECT
public:
    explicit CajaTexto(CampoTexto& campo, QWidget* padre = nullptr);
    CampoTexto& campo() const { return c_; }

    std::function<void(int& codigo, int mayusculas)> AlTeclaAbajo;
    std::function<void(int& caracter)> AlTeclaPulsada;
    std::function<void()> AlTomarFoco;
    std::function<void()> AlPerderFoco;
    std::function<void()> AlClicDerecho;
    // Drops every handler: the window that set them is going away.
    void SueltaManejadores();

    // Copies the field's state onto the box.
    void Refresca();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // Hands the caret and the selected span to the field.
    void CopiaSeleccion();

    CampoTexto& c_;
    bool copiando_ = false;
};

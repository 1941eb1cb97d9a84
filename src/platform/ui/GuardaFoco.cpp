#include "GuardaFoco.h"
#include <QApplication>

GuardaFoco::GuardaFoco() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    control_ = QApplication::focusWidget();
    ventana_ = QApplication::activeWindow();
    if (!ventana_ && control_) ventana_ = control_->window();
    if (control_ && control_->window() != ventana_) control_ = nullptr;
}

GuardaFoco::~GuardaFoco() { Devuelve(); }

void GuardaFoco::Devuelve() {
    if (!ventana_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QWidget* ventana = ventana_;
    ventana_ = nullptr;
    if (!ventana->isVisible()) return;
    // Another window the dialog opened (a viewer, say) keeps the keyboard.
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa != ventana && activa->isVisible()) return;
    if (activa != ventana) ventana->activateWindow();
    // The control gets the focus back as after a switch of windows, so that
    // it runs no enter handler of its own a second time.
    if (control_ && control_->isVisible() && control_->isEnabled() && ventana->focusWidget() != control_)
        control_->setFocus(Qt::ActiveWindowFocusReason);
    control_ = nullptr;
}

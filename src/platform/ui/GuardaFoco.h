#pragma once
// Remembers the active window and its focused control while a dialog runs,
// and gives them back when the dialog closes. A window manager would
// activate the window again; without one nothing does, and every key the
// user types next would reach no control at all.
#include <QPointer>
#include <QWidget>

class GuardaFoco {
public:
    GuardaFoco();
    ~GuardaFoco();
    GuardaFoco(const GuardaFoco&) = delete;
    GuardaFoco& operator=(const GuardaFoco&) = delete;

    // Gives the window and its control back now (the destructor does it too).
    void Devuelve();

private:
    QPointer<QWidget> ventana_;
    QPointer<QWidget> control_;
};

#pragma once
// The Qt window of a modal dialog. Its close box (and Escape, which closes a
// dialog window) unloads the dialog through CierraVentana, unless one of the
// dialog's own buttons already did, and then closes the window.
#include "AnfitrionDialogos.h"
#include <QDialog>
#include <QKeyEvent>

class VentanaDialogo : public QDialog {
public:
    VentanaDialogo(DialogoModal& dialogo, QWidget* padre) : QDialog(padre), dialogo_(dialogo) {}

    void reject() override {
        if (!dialogo_.Descargado()) dialogo_.CierraVentana();
        QDialog::reject();
    }

private:
    DialogoModal& dialogo_;
};

// A window where Escape belongs to no handler: it neither closes the window
// nor reaches the dialog.
class VentanaDialogoSinEscape : public VentanaDialogo {
public:
    using VentanaDialogo::VentanaDialogo;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

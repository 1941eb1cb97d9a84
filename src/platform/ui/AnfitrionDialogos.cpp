/*
 * Shows a form's dialog through a host that can be swapped. The default host runs the form's load,
 * builds its view, and then either waits in exec or shows the view without waiting. While the view
 * lives, the form's unload closes it through a callback. A scripted host installs itself for its
 * lifetime and answers each dialog with a queued script instead of a window.
 */
#include "AnfitrionDialogos.h"
#include "GuardaFoco.h"
#include "../AccionDelUsuario.h"
#include "../Respondedor.h"
#include <QApplication>
#include <QDialog>

void DialogoModal::Descarga() {
    descargado_ = true;
    if (alDescargar_) alDescargar_();
}

void AnfitrionDialogos::Muestra(DialogoModal& dialogo, QWidget* padre) {
    dialogo.ReiniciaDescarga();
    // Without a QApplication (a console run) no widget can exist, so the dialog is only closed.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        dialogo.CierraVentana();
        return;
    }
    dialogo.Form_Load();
    if (dialogo.Descargado()) return;   // the load itself closed it
    GuardaFoco::Instala();
    std::unique_ptr<QDialog> vista = dialogo.CreaVista(padre);
    QDialog* v = vista.get();
    // An unload from inside the form, such as a button's handler, ends exec.
    dialogo.AlDescargar([v] { v->done(QDialog::Accepted); });
    AccionDelUsuario::AntesDeEsperar();
    vista->exec();
    // The view is destroyed when vista leaves scope; clearing the callback keeps a later unload
    // from reaching it.
    dialogo.AlDescargar({});
}

QDialog* AnfitrionDialogos::MuestraSinEsperar(DialogoModal& dialogo, QWidget* padre) {
    dialogo.ReiniciaDescarga();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        dialogo.CierraVentana();
        return nullptr;
    }
    dialogo.Form_Load();
    if (dialogo.Descargado()) return nullptr;
    QDialog* v = dialogo.CreaVista(padre).release();
    // Ownership passes to Qt: the view deletes itself on close, and its destroyed signal clears
    // the callback.
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->setModal(false);
    dialogo.AlDescargar([v] { v->close(); });
    GuardaFoco::Instala();
    QObject::connect(v, &QObject::destroyed, [&dialogo] { dialogo.AlDescargar({}); });
    v->show();
    // A window manager would give the new window the keyboard; without one
    // it would stay with the opener, and Escape would not reach it.
    v->raise();
    v->activateWindow();
    return v;
}

namespace {
AnfitrionDialogos gAnfitrionPorDefecto;
AnfitrionDialogos* gAnfitrion = nullptr;
}

void EstableceAnfitrion(AnfitrionDialogos* anfitrion) { gAnfitrion = anfitrion; }
// With no host set, or after the last scripted host ended, the default host shows real windows.
AnfitrionDialogos& AnfitrionActual() { return gAnfitrion ? *gAnfitrion : gAnfitrionPorDefecto; }
void MuestraModal(DialogoModal& dialogo, QWidget* padre) {
    // the dialog waits for the user: the action's read lets go (and, once
    // its load has read, again before its window waits)
    AccionDelUsuario::AntesDeEsperar();
    AnfitrionActual().Muestra(dialogo, padre);
}
QDialog* MuestraNoModal(DialogoModal& dialogo, QWidget* padre) {
    return AnfitrionActual().MuestraSinEsperar(dialogo, padre);
}

// Hosts nest: each one restores the host before it, so they must end in reverse order of creation.
AnfitrionGuionado::AnfitrionGuionado() : anterior_(gAnfitrion) { gAnfitrion = this; }
AnfitrionGuionado::~AnfitrionGuionado() { gAnfitrion = anterior_; }

void AnfitrionGuionado::Espera(const QString& nombre, Guion guion) {
    cola_.push_back({nombre, std::move(guion)});
}

void AnfitrionGuionado::Muestra(DialogoModal& dialogo, QWidget*) {
    const QString nombre = dialogo.NombreDialogo();
    Mostrados << nombre;
    dialogo.ReiniciaDescarga();
    // The first queued script whose name matches, ignoring case, is used once and removed;
    // Form_Load is not run for a scripted dialog.
    for (int i = 0; i < cola_.size(); ++i) {
        if (cola_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) {
            Guion g = std::move(cola_[i].guion);
            cola_.removeAt(i);
            if (g) g(dialogo);
            return;
        }
    }
    Inesperados << nombre;
    if (AlFallar) AlFallar(QStringLiteral("Diálogo inesperado: ") + nombre);
    dialogo.CierraVentana();
}

QDialog* AnfitrionGuionado::MuestraSinEsperar(DialogoModal& dialogo, QWidget* padre) {
    Muestra(dialogo, padre);
    // A non-modal dialog is answered like a modal one, and there is no window to return.
    return nullptr;
}

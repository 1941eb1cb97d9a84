#pragma once
// Modal dialogs: the caller sets a dialog's public fields, shows it through
// the host, reads the fields after it closes. The host runs the dialog's Qt
// window; tests install a scripted host that sets the results instead.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// The logic of a modal dialog: public fields, state and handlers.
class DialogoModal {
public:
    virtual ~DialogoModal() = default;
    // The name scripts know the dialog by ("Frm_LoginV").
    virtual QString NombreDialogo() const = 0;
    // Load handler, run by the host each time the dialog is shown.
    virtual void Form_Load() {}
    // The window closed by its close box (or Escape) rather than by one of its
    // own buttons.
    virtual void CierraVentana() {}
    // The Qt window that shows this logic.
    virtual std::unique_ptr<QDialog> CreaVista(QWidget* padre) = 0;

    // The dialog unloads itself (an accept or cancel button): the window closes.
    void Descarga();
    bool Descargado() const { return descargado_; }
    // Set by the host for the time the window is open.
    void AlDescargar(std::function<void()> f) { alDescargar_ = std::move(f); }
    void ReiniciaDescarga() { descargado_ = false; }

private:
    bool descargado_ = false;
    std::function<void()> alDescargar_;
};

class AnfitrionDialogos {
public:
    virtual ~AnfitrionDialogos() = default;
    // Loads the dialog and runs its window until it closes. Without a window
    // system (no QApplication) nothing can be shown: the dialog counts as
    // closed by its close box.
    virtual void Muestra(DialogoModal& dialogo, QWidget* padre);
    // Modeless windows: loads the window and shows it without waiting. The
    // window deletes itself when it closes; the logic must outlive it.
    // Returns the window, or nullptr when nothing is on screen (no window
    // system, the load closed it, or a scripted host).
    virtual QDialog* MuestraSinEsperar(DialogoModal& dialogo, QWidget* padre);
};

// The process-wide host; nullptr restores the default one.
void EstableceAnfitrion(AnfitrionDialogos* anfitrion);
AnfitrionDialogos& AnfitrionActual();
// Shows a dialog modally through the current host.
void MuestraModal(DialogoModal& dialogo, QWidget* padre = nullptr);
// Shows a window modeless through the current host.
QDialog* MuestraNoModal(DialogoModal& dialogo, QWidget* padre = nullptr);

// Test host: each showing takes the next script queued for that dialog's
// name; a script sets the dialog's results (it may also call its handlers).
// A dialog nobody expected is recorded, reported through AlFallar, and left
// as closed by its close box.
class AnfitrionGuionado : public AnfitrionDialogos {
public:
    using Guion = std::function<void(DialogoModal&)>;
    AnfitrionGuionado();             // installs itself
    ~AnfitrionGuionado() override;   // restores the host it replaced
    void Espera(const QString& nombre, Guion guion);
    void Muestra(DialogoModal& dialogo, QWidget* padre) override;
    // A modeless window is scripted the same way; nothing stays on screen.
    QDialog* MuestraSinEsperar(DialogoModal& dialogo, QWidget* padre) override;

    QStringList Mostrados;     // every dialog shown, in order
    QStringList Inesperados;   // shown with no script queued for it
    int Pendientes() const { return int(cola_.size()); }
    std::function<void(const QString&)> AlFallar;

private:
    struct Paso { QString nombre; Guion guion; };
    QVector<Paso> cola_;
    AnfitrionDialogos* anterior_ = nullptr;
};

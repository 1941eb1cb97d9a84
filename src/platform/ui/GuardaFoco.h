#pragma once
// Gives the keyboard back when a window closes. A window manager activates
// another window when the active one goes away; without one nothing does,
// and every key the user types next reaches no control at all. So whenever
// a window of the program is hidden (a modal dialog, a message box, a
// modeless window such as the voucher viewer) and no visible window has the
// keyboard afterwards, the window that had it last is activated again, and
// Qt puts the focus back on the control that window had focused.
//
// One watcher for the whole application: it sees every window come and go,
// also a message box opened right after another dialog closed, when there
// is no active window to remember.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class GuardaFoco : public QObject {
public:
    // Installs the watcher on the running QApplication (once; nothing
    // without one).
    static void Instala();
    // The window a new dialog or message box belongs to: the active window
    // when it is visible, else the one that had the keyboard last.
    static QWidget* VentanaActual();

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    explicit GuardaFoco(QObject* padre) : QObject(padre) {}
    static GuardaFoco* Instancia();
    // A window that takes the keyboard (not a menu, a tooltip or the
    // progress banner).
    static bool Cuenta(const QWidget* w);
    static bool Disponible(const QWidget* w);
    QWidget* UltimaActiva() const;
    void Revisa();

    // Windows in the order they last had the keyboard, the latest first.
    QList<QPointer<QWidget>> historia_;
    // Windows shown since a window was hidden: the code that hid one may
    // open the next at once, before the window system activates it.
    QList<QPointer<QWidget>> nuevas_;
    bool pendiente_ = false;
};

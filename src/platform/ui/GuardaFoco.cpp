#include "GuardaFoco.h"
#include <QApplication>
#include <QEvent>
#include <QTimer>

GuardaFoco* GuardaFoco::Instancia() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return nullptr;
    // Owned by the application: a new application gets a new watcher.
    static QPointer<GuardaFoco> instancia;
    if (!instancia) {
        instancia = new GuardaFoco(app);
        app->installEventFilter(instancia);
        if (QWidget* w = QApplication::activeWindow()) instancia->historia_ << w;
    }
    return instancia;
}

void GuardaFoco::Instala() { Instancia(); }

QWidget* GuardaFoco::VentanaActual() {
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa->isVisible()) return activa;
    GuardaFoco* g = Instancia();
    return g ? g->UltimaActiva() : nullptr;
}

bool GuardaFoco::Cuenta(const QWidget* w) {
    if (!w || !w->isWindow()) return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        break;
    }
    return !w->testAttribute(Qt::WA_ShowWithoutActivating) && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

bool GuardaFoco::Disponible(const QWidget* w) { return w && w->isVisible() && !w->isMinimized() && w->isEnabled(); }

QWidget* GuardaFoco::UltimaActiva() const {
    for (const QPointer<QWidget>& w : historia_)
        if (Disponible(w)) return w;
    return nullptr;
}

bool GuardaFoco::eventFilter(QObject* objeto, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::WindowActivate && t != QEvent::Show && t != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!Cuenta(w)) return false;
    if (t == QEvent::WindowActivate) {
        historia_.removeAll(w);
        historia_.removeAll(nullptr);
        historia_.prepend(w);
    } else if (t == QEvent::Show) {
        if (pendiente_) nuevas_.prepend(w);
    } else if (!pendiente_) {
        // After the code that closed the window has run on (it may open a
        // message box or another window at once): the check waits for the
        // event loop.
        pendiente_ = true;
        nuevas_.clear();
        QTimer::singleShot(0, this, [this] { Revisa(); });
    }
    return false;
}

void GuardaFoco::Revisa() {
    pendiente_ = false;
    const QList<QPointer<QWidget>> nuevas = nuevas_;
    nuevas_.clear();
    QWidget* activa = QApplication::activeWindow();
    if (Disponible(activa)) return;   // the keyboard has a home
    // A modal window still open keeps it; else a window opened since,
    // else the one that had it last.
    QWidget* destino = QApplication::activeModalWidget();
    for (const QPointer<QWidget>& w : nuevas)
        if (!Disponible(destino) && Disponible(w)) destino = w;
    if (!Disponible(destino)) destino = UltimaActiva();
    if (!destino || destino == activa) return;
    destino->activateWindow();
}

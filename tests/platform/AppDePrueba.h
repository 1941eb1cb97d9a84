#pragma once
// The QApplication of the view tests, created on first use on the offscreen
// platform (logic tests never create it), and plain event senders for
// clicks and keys.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

inline QApplication& AppDePrueba() {
    static int argc = 1;
    static char nombre[] = "prueba";
    static char* argv[] = {nombre, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: tearing it down among the exit handlers, after parts
    // of Qt are gone, crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline void Muestra(QWidget& w) {
    w.show();
    QApplication::processEvents();
}

inline void PulsaTecla(QWidget* w, int tecla, const QString& texto = {}, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent abajo(QEvent::KeyPress, tecla, mod, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, mod, texto);
    QApplication::sendEvent(w, &arriba);
    QApplication::processEvents();
}

inline void Escribe(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        const int tecla = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                          : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                        : int(c.unicode());
        PulsaTecla(w, tecla, QString(c));
    }
}

inline void Clic(QWidget* w, const QPoint& donde, bool doble = false) {
    const QPointF global = w->mapToGlobal(QPointF(donde));
    QMouseEvent p(QEvent::MouseButtonPress, QPointF(donde), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QMouseEvent r(QEvent::MouseButtonRelease, QPointF(donde), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
    if (doble) {
        QMouseEvent d(QEvent::MouseButtonDblClick, QPointF(donde), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &d);
    }
    QApplication::processEvents();
}

#include <QTimer>
#include <functional>

// Runs `accion` on the running event loop every few milliseconds until it
// answers true (for instance once a modal window it looks for is visible).
inline void CuandoAparezca(std::function<bool()> accion) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        if (accion()) t->deleteLater();
    });
    t->start();
}

// The visible modal dialog of that class and object name, if any.
template <class T = QWidget>
T* VentanaVisible(const QString& nombre = {}) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<T*>(w); v && v->isVisible() && (nombre.isEmpty() || v->objectName() == nombre))
            return v;
    return nullptr;
}

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>

// The Alt letters that more than one visible button or label of a window
// shares: such a letter only moves the focus instead of pressing a button.
inline QStringList LetrasRepetidas(QWidget& ventana) {
    QStringList vistas, repetidas;
    const auto mira = [&](QWidget* w, const QString& texto) {
        if (!w->isVisibleTo(&ventana)) return;
        const QString letra = QKeySequence::mnemonic(texto).toString().toUpper();
        if (letra.isEmpty()) return;
        if (vistas.contains(letra) && !repetidas.contains(letra)) repetidas << letra;
        vistas << letra;
    };
    for (QAbstractButton* b : ventana.findChildren<QAbstractButton*>()) mira(b, b->text());
    for (QLabel* l : ventana.findChildren<QLabel*>())
        if (l->buddy() && l->textFormat() != Qt::RichText) mira(l, l->text());
    return repetidas;
}

#include <QEventLoop>

// Runs `accion` as the event loop dispatches a clerk's action (a click, a
// key): from inside the running loop, which then goes on to wait for the
// next event, where the action ends.
inline void ComoAccion(const std::function<void()>& accion) {
    AppDePrueba();
    QEventLoop bucle;
    QTimer::singleShot(0, &bucle, [&] {
        accion();
        QTimer::singleShot(20, &bucle, &QEventLoop::quit);
    });
    bucle.exec();
}

#pragma once
// A test base for the real windows on the offscreen platform: one
// application for the whole program, the engine without its sandbox, and a
// wait that runs the event loop.
#include "EntornoVisor.h"
#include "viewer/RutaEnlaces.h"
#include "viewer/VistaConsCpteVtasDetalle.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QVector>
#include <QWebEngineView>
#include <functional>

namespace {

// The engine's sandbox cannot run as root, which is how CI runs.
const bool kSinSandbox = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

QApplication& App() {
    static int argc = 1;
    static char nombre[] = "prueba";
    static char* argv[] = {nombre, nullptr};
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until `listo` answers true or the time runs out.
bool Espera(const std::function<bool()>& listo, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Follows the page's first link from the keyboard: Tab, then Enter, up to
// three times, until the router has opened something into `abiertas`.
void PulsaElPrimerEnlace(VistaConsCpteVtasDetalle& vista, const QVector<DecisionEnlace>& abiertas) {
    QWidget* foco = vista.Explorador()->focusProxy() ? vista.Explorador()->focusProxy() : vista.Explorador();
    vista.activateWindow();
    foco->setFocus();
    for (int i = 0; i < 3 && abiertas.isEmpty(); ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(foco, &tab);
        QKeyEvent tabArriba(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(foco, &tabArriba);
        Espera([] { return false; }, 300);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(foco, &enter);
        QKeyEvent enterArriba(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(foco, &enterArriba);
        Espera([&] { return !abiertas.isEmpty(); }, 3000);
    }
}

class EntornoNavegador : public EntornoVisor {
protected:
    void SetUp() override {
        (void)kSinSandbox;
        App();
        RegistraVistasPaginas();  // as the program does
        EntornoVisor::SetUp();
    }
};

} // namespace

// The program: the requisition window over the database the parameter
// string names.
#include "Enlaces.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/Respondedor.h"
#include "platform/ui/GuardaFoco.h"
#include "platform/ui/RespondedorQt.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/ProgramaBrisomar.h"
#include "startup/FinAnormal.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include "startup/ReportaError.h"
#include <QApplication>
#include <QTimer>
#include <QKeyEvent>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {
// Without a display the windowing system cannot start; say so instead of
// letting Qt abort.
bool HayPantalla() {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (!plataforma.isEmpty() && !plataforma.startsWith("xcb") && !plataforma.startsWith("wayland")) return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

QString AvisoSinPantalla(const QString& motivo) {
    return QStringLiteral("brisomar: no hay pantalla (") + motivo +
           QStringLiteral("): la ventana no se puede mostrar. Use una sesión gráfica o xvfb-run.");
}

// The display the windowing system will try, for the sentence.
QString PantallaPedida() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return QLatin1String(variable) + QLatin1Char('=') + qEnvironmentVariable(variable);
    return {};
}
}

int main(int argc, char* argv[]) {
    // Before anything is opened: a launcher may start the program with a
    // standard descriptor closed.
    FinAnormal::AseguraDescriptoresEstandar();
    MemoriaProceso::Prepara();
    FinAnormal::Instala();
    BaseEmbebida::IniciaProceso();
    if (!HayPantalla()) {
        const QString aviso = AvisoSinPantalla(QStringLiteral("DISPLAY vacío"));
        std::fprintf(stderr, "%s\n", aviso.toLocal8Bit().constData());
        AgregaLineaDnerr(QStringLiteral("main"), aviso, 0);
        return 3;
    }
    // The voucher viewer's embedded browser needs a shared GL context, set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A display that is set but cannot be reached (no server there, or a
    // server resetting as the window connects) makes Qt's platform plugin
    // fail while the application object is built, and Qt then aborts with a
    // fatal message. The fatal is turned into the same ending as no display
    // at all. Asking the display beforehand would not do: the server can go
    // between that question and Qt's own connection, and only Qt's attempt
    // tells whether the window can be shown. Qt's own messages on the way
    // (in English, the warnings before the fatal one) go to the log then:
    // a clerk reads the sentence alone.
    std::optional<QApplication> aplicacion;
    {
        FinAnormal::SalidaAnteFatal sinPantalla(
            3, AvisoSinPantalla(QStringLiteral("no se pudo conectar con ") + PantallaPedida()));
        aplicacion.emplace(argc, argv);
    }
    QApplication& app = *aplicacion;
    // Whatever window closes, the keyboard goes back to the one that had it.
    GuardaFoco::Instala();
    RespondedorQt respondedor;
    EstableceRespondedor(&respondedor);

    EnlazaInicioPrograma();
    EstableceFinProceso([](int codigo) {
        QString motivo = gDatos().UltimoErrorConexion();
        if (!gDatos().PasswordSesion.isEmpty()) motivo.replace(gDatos().PasswordSesion, QStringLiteral("****"));
        MsgBox(QStringLiteral("No se pudo conectar a la base de datos.\r") + motivo,
               Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
        std::fflush(nullptr);
        ::_exit(codigo);
    });

    FrmBrisomar ventana;
    int salida = -1;
    ventana.TerminaProceso = [&salida](int codigo) {
        salida = codigo;
        if (QCoreApplication::instance()) QCoreApplication::exit(codigo);
    };
    FrmBrisomarVista vista(ventana);
    EnlazaModulos(ventana, vista);
    {
        // the start-up's reads run before the window's event loop: one action
        KelvaraDatos::Accion accion(gDatos(), "inicio");
        ventana.Form_Load();
    }
    if (salida >= 0) return salida;
    vista.Abre();
    // Tests of the program press function keys (e.g. "F8") through the
    // window once it is ready, as a user would.
    const QStringList teclas = QString::fromLocal8Bit(qgetenv("KV_TECLAS_PRUEBA")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!teclas.isEmpty())
        QTimer::singleShot(0, &vista, [&vista, teclas] {
            for (const QString& t : teclas) {
                bool ok = false;
                const int n = t.mid(1).toInt(&ok);
                if (!t.startsWith(QLatin1Char('F'), Qt::CaseInsensitive) || !ok || n < 1 || n > 12) continue;
                QCoreApplication::postEvent(&vista, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1 + n - 1, Qt::NoModifier));
            }
        });
    const int r = app.exec();
    EstableceRespondedor(nullptr);
    return salida >= 0 ? salida : r;
}

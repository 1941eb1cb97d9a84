#pragma once
// What the benchmarks that drive the requisition window share: the window
// started on a database file as the program would start it, shown on the
// display when asked, and the statements a piece of work sends, recorded
// in a run of its own (never while a clock runs).
#include "Banco.h"
#include "platform/KelvaraSistema.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>
#include <cstdio>

// Loads the window on the file `base` with the demo user, its temporary and
// program folders in `carpeta`; false (with a message) when it did not connect.
inline bool AbreVentanaDeBanco(FrmBrisomar& w, const QString& base, const QString& carpeta, const char* programa) {
    KelvaraSistema::Valores v;
    v.temporal = carpeta;
    v.programa = carpeta;
    v.ejecutable = QString::fromLatin1(programa);
    v.lineaDeComandos = QStringLiteral("@server=sqlite; @dbname=%1; @usuario=JUAN; @Password=; @ParametroAdicional=; "
                                       "@UsuarioLogeado=JUAN; @Caja=1;")
                            .arg(base);
    KelvaraSistema::Establece(v);
    qputenv("TEMP", carpeta.toLocal8Bit());
    {
        // as the program starts it: the start-up's reads are one action
        KelvaraDatos::Accion accion(gDatos());
        w.Form_Load();
    }
    if (gDatos().Conectado()) return true;
    std::fprintf(stderr, "%s: la ventana no se conectó\n", programa);
    return false;
}

// Shows the window maximised, as the program does, and waits until the
// display has it on screen.
inline void MuestraVentanaDeBanco(FrmBrisomarVista& vista) {
    vista.showMaximized();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && !(vista.windowHandle() && vista.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

// The same benchmark without a window, in a process of its own that runs
// one round of the program each time it is asked (`--a-pedido`: it answers
// "listo" once set up, then "ms: X" for every line "ronda" it reads). The
// shown rounds and these take turns, so that a slow spell of the machine
// falls on both sides.
class RondasSinVentana {
public:
    // False when the process did not get ready.
    bool Inicia(int argc, char** argv) {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) != "--ventana") args << QString::fromLocal8Bit(argv[i]);
        args << QStringLiteral("--a-pedido");
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QString::fromLocal8Bit(argv[0]), args);
        for (QByteArray l = Linea(); !l.isNull(); l = Linea())
            if (l == "listo") return true;
        return false;
    }
    // One round's time in ms, 0 when it failed.
    double Ronda() {
        p_.write("ronda\n");
        p_.waitForBytesWritten(-1);
        const QByteArray l = Linea();
        return l.startsWith("ms:") ? l.mid(3).trimmed().toDouble() : 0;
    }
    ~RondasSinVentana() {
        p_.closeWriteChannel();
        if (!p_.waitForFinished(30000)) p_.kill();
    }

private:
    QByteArray Linea() {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(-1)) return QByteArray();  // null: the process ended
        const QByteArray l = p_.readLine().trimmed();
        return l.isNull() ? QByteArray("") : l;
    }
    QProcess p_;
};

// The side of `RondasSinVentana` in the process it started: `ronda` runs one
// round and gives its time in ms (0 when it failed). Returns at the end of
// the input.
template <class Ronda>
int RondasAPedido(Ronda ronda) {
    std::printf("listo\n");
    std::fflush(stdout);
    char linea[64];
    while (std::fgets(linea, sizeof linea, stdin)) {
        std::printf("ms: %.3f\n", ronda());
        std::fflush(stdout);
    }
    return 0;
}

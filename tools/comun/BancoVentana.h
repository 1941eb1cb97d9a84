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
    w.Form_Load();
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

// The same benchmark without a window, in a process of its own: its
// programa_ms figure, 0 when it failed.
inline double ProgramaMsSinVentana(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) != "--ventana") args << QString::fromLocal8Bit(argv[i]);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QString::fromLocal8Bit(argv[0]), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return 0;
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        if (l.startsWith("programa_ms:")) return l.mid(12).trimmed().toDouble();
    return 0;
}

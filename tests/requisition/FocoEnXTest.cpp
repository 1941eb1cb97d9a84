// The requisition window on a real X server (an Xvfb of its own, with no
// window manager), driven by real clicks and keys (xdotool): whatever window
// closes, the requisition window has the keyboard again, in the control
// that had it. The offscreen platform activates windows by itself and hides
// what goes wrong here.
#include "EntornoSolicitud.h"
#include "app/Enlaces.h"
#include "platform/Respondedor.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/GuardaFoco.h"
#include "platform/ui/RespondedorQt.h"
#include "platform/ui/VistaGrilla.h"
#include "requisition/FrmBrisomarVista.h"
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Starts Xvfb on a display number of its choice and answers it (":N"). The
// server ends when its last client (this process) goes, or when this
// process dies before connecting.
QString IniciaXvfb(QString& error) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        error = QStringLiteral("Xvfb no está instalado (paquetes.sh instala xvfb)");
        return {};
    }
    int tubo[2];
    if (pipe(tubo) != 0) {
        error = QStringLiteral("pipe");
        return {};
    }
    const QByteArray ruta = xvfb.toLocal8Bit();
    const QByteArray fd = QByteArray::number(tubo[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(tubo[0]);
        const int nulo = open("/dev/null", O_WRONLY);
        if (nulo >= 0) {
            dup2(nulo, 1);
            dup2(nulo, 2);
        }
        execl(ruta.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp", "-terminate", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    if (pid < 0) {
        close(tubo[0]);
        error = QStringLiteral("fork");
        return {};
    }
    QByteArray numero;
    pollfd p{tubo[0], POLLIN, 0};
    while (!numero.endsWith('\n') && poll(&p, 1, 20000) > 0) {
        char c;
        if (read(tubo[0], &c, 1) != 1) break;
        numero += c;
    }
    close(tubo[0]);
    if (!numero.endsWith('\n')) {
        error = QStringLiteral("Xvfb no dijo su pantalla");
        return {};
    }
    return QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
}

// Real input through the X server, to whichever window has its focus.
void Xdotool(const QStringList& argumentos) {
    QProcess::execute(QStringLiteral("xdotool"), argumentos);
}
void Teclas(const QStringList& teclas) { Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + teclas); }
void Escribe(const QString& texto) { Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), texto}); }
void ClicEn(QWidget* w, QPoint donde) {
    const QPoint p = w->mapToGlobal(donde);
    Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}
void Clic(QWidget* w) { ClicEn(w, w->rect().center()); }
void DobleClicEn(QWidget* w, QPoint donde) {
    const QPoint p = w->mapToGlobal(donde);
    Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
}

QWidget* Activa() { return QApplication::activeWindow(); }
template <class T>
T* ActivaDe(const QString& nombre = {}) {
    auto* w = qobject_cast<T*>(Activa());
    return w && w->isVisible() && (nombre.isEmpty() || w->objectName() == nombre) ? w : nullptr;
}
QMessageBox* Caja(const QString& texto) {
    auto* c = ActivaDe<QMessageBox>();
    return c && c->text().contains(texto) ? c : nullptr;
}

// In the active voucher picker, the row that shows `numero` made current,
// and Enter on it.
void EligeEnElBuscador(const QString& numero) {
    auto* lista = ActivaDe<QDialog>()->findChild<QTreeView*>(QStringLiteral("ListView1"));
    for (int r = 0; lista && r < lista->model()->rowCount(); ++r)
        for (int c = 0; c < lista->model()->columnCount(); ++c)
            if (lista->model()->index(r, c).data().toString().contains(numero))
                lista->setCurrentIndex(lista->model()->index(r, 0));
    Teclas({QStringLiteral("Return")});
}

// A script of steps that runs on whatever event loop is running (a modal
// dialog runs its own): each step waits for its condition, then acts.
struct Paso {
    QString nombre;
    std::function<bool()> listo;
    std::function<void()> accion;
};

// Runs the steps; answers the name of the step that never came (empty when
// all ran). Windows left open by a failure are closed, so the test ends.
QString Corre(const QVector<Paso>& pasos, int ms = 20000) {
    int i = 0;
    bool vencido = false;
    QElapsedTimer reloj;
    reloj.start();
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (vencido || reloj.elapsed() > ms) {
            vencido = true;
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
            return;
        }
        if (i < pasos.size() && pasos[i].listo()) {
            const int actual = i++;
            if (pasos[actual].accion) pasos[actual].accion();
        }
    });
    t.start();
    while (i < pasos.size() && !vencido) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (int n = 0; QApplication::activeModalWidget() && n < 200; ++n) {
        QApplication::activeModalWidget()->close();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    t.stop();
    if (i < pasos.size())
        return pasos[i].nombre + QStringLiteral(" (activa: ") + (Activa() ? Activa()->objectName() : QStringLiteral("ninguna")) +
               QStringLiteral(", foco: ") +
               (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("ninguno")) +
               QStringLiteral(")");
    return {};
}

class FocoEnX : public EntornoSolicitud {
protected:
    static void SetUpTestSuite() {
        if (QApplication::instance()) return;
        QString error;
        const QString pantalla = IniciaXvfb(error);
        ASSERT_FALSE(pantalla.isEmpty()) << error.toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool no está instalado (paquetes.sh lo instala)";
        // The test environment asks for the offscreen platform: this test is
        // about the X server's own focus.
        qputenv("DISPLAY", pantalla.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char nombre[] = "FocoEnXTest";
        static char* argv[] = {nombre, nullptr};
        new QApplication(argc, argv);   // never destroyed, as in the other view tests
        // As the program does.
        GuardaFoco::Instala();
    }

    void SetUp() override {
        ASSERT_NE(QApplication::instance(), nullptr);
        EntornoSolicitud::SetUp();
        // The real message boxes and dialogs, as the program shows them.
        EstableceRespondedor(&qt);
        EstableceAnfitrion(nullptr);
        AbreVentana();
    }
    void TearDown() override {
        vista.reset();
        EstableceRespondedor(&respuestas);
        EntornoSolicitud::TearDown();
    }

    // The window as it opens: active, the keyboard in the promised-date box.
    Paso Abierta() {
        return {QStringLiteral("la ventana abierta con el foco en la fecha de entrega"),
                [this] { return Activa() == vista.get() && QApplication::focusWidget() == vista->Caja(4); }, {}};
    }
    // The window as it opens, a click on the pending list and NUEVO (F2)
    // with the keyboard there.
    QVector<Paso> NuevoDesdeLaLista() {
        VistaGrilla* lista = vista->Pendientes();
        return {Abierta(),
                {QStringLiteral("clic en la lista de pendientes"), [] { return true; },
                 [lista] { ClicEn(lista->viewport(), lista->visualRect(lista->model()->index(0, 1)).center()); }},
                {QStringLiteral("el teclado en la lista"), [lista] { return QApplication::focusWidget() == lista; },
                 [] { Teclas({QStringLiteral("F2")}); }}};
    }
    // The window has the keyboard again, in `control`; Alt+A (the lines'
    // title) then moves it to the lines grid.
    QVector<Paso> Vuelve(QWidget** control) {
        return {{QStringLiteral("la ventana activa otra vez con su control"),
                 [this, control] { return Activa() == vista.get() && *control && QApplication::focusWidget() == *control; },
                 [] { Teclas({QStringLiteral("alt+a")}); }},
                {QStringLiteral("Alt+A lleva el foco a los artículos"),
                 [this] { return QApplication::focusWidget() == vista->Lineas(); }, {}}};
    }

    // The keyboard is in the promised-date box of the active window, with
    // nothing open over it: a date and a Space typed there land in the box
    // (the Space, past its ten characters, is dropped).
    QVector<Paso> LaFechaLlega(const QString& tras) {
        const QString fecha = QStringLiteral("15/12/2026");
        const auto libre = [this] { return Activa() == vista.get() && !QApplication::activeModalWidget(); };
        return {{QStringLiteral("el teclado en la fecha de entrega tras ") + tras,
                 [this, libre] { return libre() && QApplication::focusWidget() == vista->Caja(4); },
                 [fecha] {
                     Escribe(fecha);
                     Teclas({QStringLiteral("space")});
                 }},
                {QStringLiteral("la fecha escrita tras ") + tras,
                 [this, libre, fecha] { return libre() && f->TxtFields[4]->Text() == fecha; }, {}}};
    }
    // Double-clicks the pending list's row of a requisition.
    Paso CargaPendiente(const QString& nro) {
        return {QStringLiteral("doble clic en la pendiente ") + nro, [] { return true; }, [this, nro] {
                    VistaGrilla* lista = vista->Pendientes();
                    for (int r = f->MSFlexGrid1.FixedRows(); r < f->MSFlexGrid1.Rows(); ++r)
                        if (f->MSFlexGrid1.TextMatrix(r, 0) == nro) {
                            const QRect celda = lista->visualRect(lista->model()->index(r - f->MSFlexGrid1.FixedRows(), 1));
                            DobleClicEn(lista->viewport(), celda.center());
                        }
                }};
    }

    // The print preview of a requisition just stored, closed by Escape.
    static Paso VistaPrevia() {
        return {QStringLiteral("la vista previa de la solicitud grabada"),
                [] { return Activa() && Activa()->inherits("QPrintPreviewDialog"); },
                [] { Teclas({QStringLiteral("Escape")}); }};
    }
    // A box whose text holds `texto`, closed by Enter.
    static Paso Aviso(const QString& texto) {
        return {QStringLiteral("el aviso \"") + texto + QStringLiteral("\""), [texto] { return Caja(texto); },
                [] { Teclas({QStringLiteral("Return")}); }};
    }
    // The cell editor open with `texto` and the keyboard, the whole text
    // selected when `seleccionado` (what is typed next replaces it).
    Paso EditorCon(const QString& texto, bool seleccionado) {
        return {QStringLiteral("el editor con ") + texto + (seleccionado ? QStringLiteral(" seleccionado") : QString()),
                [this, texto, seleccionado] {
                    CajaTexto* caja = vista->Lineas()->Editor();
                    return Activa() == vista.get() && !QApplication::activeModalWidget() && caja && caja->isVisible() &&
                           QApplication::focusWidget() == caja && caja->text() == texto &&
                           (!seleccionado || caja->selectedText() == texto);
                },
                {}};
    }
    // Work order 245 loaded with Alt+O and Enter on it in the picker: its
    // five lines in the grid, TOR840 first, and the keyboard on the lines.
    QVector<Paso> CargaOrden245() {
        return {{QStringLiteral("Alt+O"), [] { return true; }, [] { Teclas({QStringLiteral("alt+o")}); }},
                {QStringLiteral("el buscador de órdenes de trabajo"),
                 [] { return ActivaDe<QDialog>(QStringLiteral("FrmConsComprobantes")); },
                 [] { EligeEnElBuscador(QStringLiteral("245")); }},
                {QStringLiteral("las cinco líneas de la orden 245 con el teclado en la grilla"),
                 [this] {
                     const Grilla& g = f->MSFlexGrid2;
                     int lineas = 0;
                     for (int r = 1; r < g.Rows(); ++r) lineas += !g.TextMatrix(r, 0).trimmed().isEmpty();
                     return Activa() == vista.get() && !QApplication::activeModalWidget() && lineas == 5 &&
                            g.TextMatrix(1, 0) == QLatin1String("TOR840") && QApplication::focusWidget() == vista->Lineas();
                 },
                 {}}};
    }
    // The first field of the first row of a query on the test's connection.
    QString Lee(const QString& sql) {
        Recordset rs;
        base.Datos().AbreRecordset(sql, rs);
        const QString t = rs.Eof() ? QString() : rs.Fields(0).Texto().trimmed();
        base.Datos().CierraRecordset(rs);
        return t;
    }
    // What this test stored taken away, and work order 245 prepared as the
    // demo ships it.
    void BorraLoGrabado() {
        Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X';"
                           "DELETE FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X';"
                           "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 16 WHERE TC = 'OT' AND "
                           "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840';"
                           "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = NULL WHERE TC = 'OT' AND "
                           "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TUE8'"));
    }

    // The window opened as the program opens it.
    void AbreVentana() {
        f = std::make_unique<FrmBrisomar>();
        f->TerminaProceso = [this](int c) { fines << c; };
        vista = std::make_unique<FrmBrisomarVista>(*f);
        EnlazaModulos(*f, *vista);
        f->Form_Load();
        vista->Abre();
    }
    // The window closed and opened again by `usuario`.
    void AbreComo(const QString& usuario) {
        vista.reset();
        Reinicia();
        Fija(P(usuario));
        AbreVentana();
    }

    RespondedorQt qt;
    std::unique_ptr<FrmBrisomarVista> vista;
};

// A stored requisition loaded from the pending list leaves the keyboard on
// the list: a Space there opens nothing (the query window least of all), so
// "Finalizar" is clicked on this window; after its Sí the keyboard is in
// the promised-date box of the cleared window.
TEST_F(FocoEnX, TrasCargarUnaPendienteYFinalizarla) {
    const QString nro = QStringLiteral("000100000003X");
    auto* finaliza = vista->findChild<QToolButton*>(f->CmdFinaliza.Name);
    ASSERT_NE(finaliza, nullptr);
    QVector<Paso> pasos{
        Abierta(),
        CargaPendiente(nro),
        {QStringLiteral("la pendiente cargada con el teclado en la lista"),
         [this] {
             return f->SolicitudCargada && Activa() == vista.get() && QApplication::focusWidget() == vista->Pendientes();
         },
         [finaliza] {
             Teclas({QStringLiteral("space")});
             Clic(finaliza);
         }},
        {QStringLiteral("la pregunta de finalizar"), [] { return Caja(QStringLiteral("Desea Finalizar")); },
         [] { Teclas({QStringLiteral("Return")}); }},
    };
    pasos << LaFechaLlega(QStringLiteral("Finalizar"));
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE FINALIZADA = 1 AND NROSOLICITUD = '") + nro +
                     QStringLiteral("'")),
              1);
}

// A stored requisition loaded from the pending list and deleted with F3 and
// Sí: the window is cleared, and the date typed next lands in the
// promised-date box, a code and Enter typed on the grid in its first line.
TEST_F(FocoEnX, TrasBorrarUnaPendienteCargadaElTecladoSigueEnLaVentana) {
    const QString nro = QStringLiteral("000100000003X");
    QVector<Paso> pasos{
        Abierta(),
        CargaPendiente(nro),
        {QStringLiteral("la pendiente cargada con el teclado en la lista"),
         [this] {
             return f->SolicitudCargada && Activa() == vista.get() && QApplication::focusWidget() == vista->Pendientes();
         },
         [] { Teclas({QStringLiteral("F3")}); }},
        {QStringLiteral("la pregunta de borrar"), [] { return Caja(QStringLiteral("Confirma la baja")); },
         [] { Teclas({QStringLiteral("alt+s")}); }},
    };
    pasos << LaFechaLlega(QStringLiteral("BORRAR"));
    pasos << Paso{QStringLiteral("Alt+A y un código en el primer renglón"), [] { return true; }, [] {
                      Teclas({QStringLiteral("alt+a")});
                  }};
    pasos << Paso{QStringLiteral("el teclado en los artículos"),
                  [this] { return QApplication::focusWidget() == vista->Lineas(); }, [] {
                      Escribe(QStringLiteral("ARA10"));
                      Teclas({QStringLiteral("Return")});
                  }};
    pasos << Paso{QStringLiteral("el código escrito en el primer renglón"),
                  [this] { return f->MSFlexGrid2.TextMatrix(1, 0) == QLatin1String("ARA10"); }, {}};
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '") + nro + QStringLiteral("'")),
              0);
}

// A value the validation refuses stays in the cell editor selected: after
// Enter on the message, what the clerk types replaces it instead of being
// added to it. "1e308*GUANIT" refused, then GUANIT; 15 pairs of gloves
// refused (24 in stock, 10 reserved), then 6.
TEST_F(FocoEnX, UnValorRechazadoQuedaSeleccionadoYLoEscritoLoReemplaza) {
    const auto rechazo = [](const QString& texto) {
        return Paso{QStringLiteral("el rechazo de ") + texto, [] { return ActivaDe<QMessageBox>() != nullptr; },
                    [] { Teclas({QStringLiteral("Return")}); }};
    };
    const auto editor = [this](const QString& texto) {
        return Paso{QStringLiteral("el editor con ") + texto + QStringLiteral(" seleccionado"),
                    [this, texto] {
                        CajaTexto* caja = vista->Lineas()->Editor();
                        return Activa() == vista.get() && !QApplication::activeModalWidget() && caja &&
                               QApplication::focusWidget() == caja && caja->text() == texto &&
                               caja->selectedText() == texto;
                    },
                    {}};
    };
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
        {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
         [] {
             Escribe(QStringLiteral("1e308*GUANIT"));
             Teclas({QStringLiteral("Return")});
         }},
        rechazo(QStringLiteral("1e308*GUANIT")),
        editor(QStringLiteral("1e308*GUANIT")),
    };
    pasos.last().accion = [] {
        Escribe(QStringLiteral("GUANIT"));
        Teclas({QStringLiteral("Return")});
    };
    pasos << Paso{QStringLiteral("los guantes en el renglón y el cursor en la cantidad"),
                  [this] {
                      return f->MSFlexGrid2.TextMatrix(1, 0) == QLatin1String("GUANIT") && f->MSFlexGrid2.Col() == 4 &&
                             QApplication::focusWidget() == vista->Lineas();
                  },
                  [] {
                      Escribe(QStringLiteral("15"));
                      Teclas({QStringLiteral("Return")});
                  }};
    pasos << rechazo(QStringLiteral("15")) << editor(QStringLiteral("15"));
    pasos.last().accion = [] {
        Escribe(QStringLiteral("6"));
        Teclas({QStringLiteral("Return")});
    };
    pasos << Paso{QStringLiteral("la cantidad 6 en el renglón"),
                  [this] { return f->MSFlexGrid2.TextMatrix(1, 4) == QLatin1String("6"); }, {}};
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " editor: "
                                 << f->txtEdit2.Text().toStdString();
}

// Lines still at quantity 0 (a production order's kit lines, loaded with
// Alt+P and Enter on the order; a line typed at 0): F4 is refused with the
// box that marks the first quantity cell, and after Enter on the box the
// keyboard is in that cell, so the 5 the clerk types there is the line's
// quantity, and the next F4 stores the requisition with it.
TEST_F(FocoEnX, TrasElAvisoDeCantidadesLoEscritoVaALaCeldaQueSenala) {
    struct Caso {
        QString como;
        QVector<Paso> lineas;   // ends with the keyboard on the lines at quantity 0
        QString articulo;       // of the first line
    };
    const auto enLineas = [this](int filas, const QString& articulo) {
        return [this, filas, articulo] {
            const Grilla& g = f->MSFlexGrid2;
            int conArticulo = 0;
            for (int r = 1; r < g.Rows(); ++r) conArticulo += !g.TextMatrix(r, 0).trimmed().isEmpty();
            return Activa() == vista.get() && !QApplication::activeModalWidget() && conArticulo == filas &&
                   g.TextMatrix(1, 0).trimmed() == articulo && g.TextMatrix(1, 4).trimmed() == QLatin1String("0") &&
                   QApplication::focusWidget() == vista->Lineas();
        };
    };
    const QVector<Caso> casos{
        {QStringLiteral("la orden de producción 31"),
         {{QStringLiteral("Alt+P"), [] { return true; }, [] { Teclas({QStringLiteral("alt+p")}); }},
          {QStringLiteral("el buscador de órdenes de producción"),
           [] { return ActivaDe<QDialog>(QStringLiteral("FrmConsComprobantes")); },
           [] { Teclas({QStringLiteral("Return")}); }},
          {QStringLiteral("los tres insumos del kit en cantidad 0"), enLineas(3, QStringLiteral("ARA10")), {}}},
         QStringLiteral("ARA10")},
        {QStringLiteral("un renglón escrito en cantidad 0"),
         {{QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
          {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
           [] {
               Escribe(QStringLiteral("TOR840"));
               Teclas({QStringLiteral("Return")});
               Escribe(QStringLiteral("0"));
               Teclas({QStringLiteral("Return")});
           }},
          {QStringLiteral("TOR840 en cantidad 0"), enLineas(1, QStringLiteral("TOR840")), {}}},
         QStringLiteral("TOR840")},
    };
    // A clerk who may save lines without an origin order, so that a line
    // typed by hand can be saved.
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET CHKBRISOMARSINOT = 1 WHERE NOMBRE = 'ANA'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como.toStdString());
        AbreComo(QStringLiteral("ANA"));
        const long long antes = Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR"));
        QVector<Paso> pasos{Abierta()};
        pasos << LaFechaLlega(QStringLiteral("abrir la ventana"));
        pasos << c.lineas;
        pasos.last().accion = [] { Teclas({QStringLiteral("F4")}); };
        pasos << Paso{QStringLiteral("el aviso de que ningún artículo tiene cantidad"),
                      [] { return Caja(QStringLiteral("Ningún artículo de la solicitud tiene cantidad")); },
                      [] { Teclas({QStringLiteral("Return")}); }};
        // No header box wears the focus colours beside the lines.
        pasos << Paso{QStringLiteral("el teclado en la cantidad del primer renglón, y solo en ella"),
                      [this] {
                          bool colores = false;
                          for (const CampoTexto* caja : f->TxtFields) colores |= caja->BackColor() != 0xFFFFFF;
                          return Activa() == vista.get() && !QApplication::activeModalWidget() &&
                                 QApplication::focusWidget() == vista->Lineas() && f->MSFlexGrid2.Row() == 1 &&
                                 f->MSFlexGrid2.Col() == 4 && !colores;
                      },
                      [] {
                          Escribe(QStringLiteral("5"));
                          Teclas({QStringLiteral("Return")});
                      }};
        pasos << Paso{QStringLiteral("la cantidad 5 en el primer renglón"),
                      [this] {
                          return !QApplication::activeModalWidget() && f->MSFlexGrid2.TextMatrix(1, 4) == QLatin1String("5");
                      },
                      [] { Teclas({QStringLiteral("F4")}); }};
        pasos << VistaPrevia();
        pasos << LaFechaLlega(QStringLiteral("GRABAR"));
        const QString falta = Corre(pasos, 60000);
        EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " celda " << f->MSFlexGrid2.Row() << ","
                                     << f->MSFlexGrid2.Col() << " fecha: " << f->TxtFields[4]->Text().toStdString()
                                     << " comentario: " << f->TxtFields[5]->Text().toStdString();
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR")), antes + 1);
        // The first line alone, at 5; the lines left at 0 are not stored.
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X'")), 1);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X' AND "
                                        "IDARTICULO = '") +
                         c.articulo + QStringLiteral("' AND CANTIDAD = 5")),
                  1);
        if (!falta.isEmpty()) break;
        Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X'"));
        Sql(QStringLiteral("DELETE FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X'"));
    }
}

// NUEVO (F2) with the keyboard on the pending list, CANCELAR (F9, Sí) and a
// GRABAR (F4) that saves and shows its print, closed by Escape: each time
// the next date typed lands in the promised-date box.
TEST_F(FocoEnX, TrasNuevoCancelarYGrabarLaFechaLlegaASuCaja) {
    // A clerk who may save lines without an origin order, so that a line
    // typed by hand can be saved.
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET CHKBRISOMARSINOT = 1 WHERE NOMBRE = 'JUAN'"));
    QVector<Paso> pasos = NuevoDesdeLaLista();
    pasos << LaFechaLlega(QStringLiteral("NUEVO"));
    pasos << Paso{QStringLiteral("CANCELAR"), [] { return true; }, [] { Teclas({QStringLiteral("F9")}); }};
    pasos << Paso{QStringLiteral("la pregunta de cancelar"), [] { return Caja(QStringLiteral("abandonar la carga")); },
                  [] { Teclas({QStringLiteral("alt+s")}); }};
    pasos << LaFechaLlega(QStringLiteral("CANCELAR"));
    pasos << Paso{QStringLiteral("un renglón y GRABAR"), [] { return true; }, [this] {
                      f->IngresaEnLinea(1, 0, QStringLiteral("TOR840"));
                      f->IngresaEnLinea(1, 4, QStringLiteral("2"));
                      Teclas({QStringLiteral("F4")});
                  }};
    pasos << VistaPrevia();
    pasos << LaFechaLlega(QStringLiteral("GRABAR"));
    const QString falta = Corre(pasos, 60000);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE IDARTICULO = 'TOR840' AND CANTIDAD = 2")), 1);
}

// GRABAR clicked while the keyboard is in the comment box: once the print
// is closed the keyboard is in the promised-date box, and that box alone
// wears the focus colours; the comment box, left while its window was not
// active, has lost them as a box left any other way does.
TEST_F(FocoEnX, TrasGrabarDesdeElComentarioSoloLaFechaTieneLosColoresDelFoco) {
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET CHKBRISOMARSINOT = 1 WHERE NOMBRE = 'JUAN'"));
    QVector<Paso> pasos = NuevoDesdeLaLista();
    pasos << LaFechaLlega(QStringLiteral("NUEVO"));
    pasos << Paso{QStringLiteral("un renglón y clic en el comentario"), [] { return true; }, [this] {
                      f->IngresaEnLinea(1, 0, QStringLiteral("TOR840"));
                      f->IngresaEnLinea(1, 4, QStringLiteral("2"));
                      ClicEn(vista->Caja(5), vista->Caja(5)->rect().center());
                  }};
    pasos << Paso{QStringLiteral("el teclado en el comentario"), [this] { return QApplication::focusWidget() == vista->Caja(5); },
                  [] { Teclas({QStringLiteral("F4")}); }};
    pasos << VistaPrevia();
    pasos << Paso{QStringLiteral("el teclado en la fecha de entrega"),
                  [this] { return Activa() == vista.get() && QApplication::focusWidget() == vista->Caja(4); }, {}};
    const QString falta = Corre(pasos, 60000);
    ASSERT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE IDARTICULO = 'TOR840' AND CANTIDAD = 2")), 1);
    EXPECT_NE(f->TxtFields[4]->BackColor(), 0xFFFFFF);
    for (int i = 0; i < f->TxtFields.size(); ++i) {
        if (i != 4) {
            EXPECT_EQ(f->TxtFields[i]->BackColor(), 0xFFFFFF) << "la caja " << i << " con los colores del foco";
        }
    }
}

// "Orden de Trabajo", Enter on an order whose budget is not approved, Enter
// on the message: a message box opened right after a dialog closed.
TEST_F(FocoEnX, TrasElMensajeDePresupuestoDeUnaOrdenDeTrabajo) {
    QWidget* control = nullptr;
    auto* boton = vista->findChild<QPushButton*>(QStringLiteral("cmdCargarTomaPedido"));
    ASSERT_NE(boton, nullptr);
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("clic en Orden de Trabajo"), [] { return true; }, [boton] { Clic(boton); }},
        {QStringLiteral("el buscador de órdenes"), [] { return ActivaDe<QDialog>(QStringLiteral("FrmConsComprobantes")); },
         [this, &control] {
             control = vista->focusWidget();
             EligeEnElBuscador(QStringLiteral("246"));
         }},
        {QStringLiteral("el aviso del presupuesto"), [] { return Caja(QStringLiteral("NO esta aprobado")); },
         [] { Teclas({QStringLiteral("Return")}); }},
    };
    pasos << Vuelve(&control);
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
    EXPECT_EQ(control, boton);
}

// The print-by-number key, a number that does not exist, Enter on "No
// existe la solicitud…": typing goes on in the comment box.
TEST_F(FocoEnX, TrasImprimirUnNumeroQueNoExiste) {
    QWidget* control = vista->Caja(5);
    auto* imprimir = vista->findChild<QToolButton*>(f->CmdImprimir.Name);
    ASSERT_NE(imprimir, nullptr);
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("clic en el comentario"), [] { return true; }, [control] { Clic(control); }},
        {QStringLiteral("el foco en el comentario"), [control] { return QApplication::focusWidget() == control; },
         [imprimir] { Clic(imprimir); }},
        {QStringLiteral("el número a imprimir"), [] { return ActivaDe<QDialog>(QStringLiteral("FrmNroBrisomar")); },
         [] {
             for (QLineEdit* caja : ActivaDe<QDialog>()->findChildren<QLineEdit*>()) caja->clear();
             Escribe(QStringLiteral("1"));
             Teclas({QStringLiteral("Return")});
             Escribe(QStringLiteral("999"));
             Teclas({QStringLiteral("Return")});
             Escribe(QStringLiteral("X"));
             Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
         }},
        {QStringLiteral("el aviso de que no existe"), [] { return Caja(QStringLiteral("No existe la solicitud 000100000999X")); },
         [] { Teclas({QStringLiteral("Return")}); }},
        {QStringLiteral("la ventana activa otra vez en el comentario"),
         [this, control] { return Activa() == vista.get() && QApplication::focusWidget() == control; },
         [] { Escribe(QStringLiteral("sigue")); }},
        {QStringLiteral("lo escrito en el comentario"), [this] { return f->TxtFields[5]->Text() == QLatin1String("sigue"); },
         {}},
    };
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " comentario: "
                                 << f->TxtFields[5]->Text().toStdString();
}

// "Ver Comprobante Origen", then Salir on the viewer: a modeless window.
TEST_F(FocoEnX, TrasCerrarseElVisorDelComprobanteOrigen) {
    int fila = -1;
    for (int r = 1; r < f->MSFlexGrid1.Rows() && fila < 0; ++r)
        if (!f->MSFlexGrid1.TextMatrix(r, 4).trimmed().isEmpty()) fila = r;
    ASSERT_GT(fila, 0) << "ninguna pendiente con comprobante de origen";
    VistaGrilla* pendientes = vista->Pendientes();
    auto* ver = vista->findChild<QToolButton*>(f->CmdVerFac.Name);
    ASSERT_NE(ver, nullptr);
    QWidget* control = pendientes;
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("clic en la pendiente"), [] { return true; },
         [this, pendientes, fila] {
             const QRect r = pendientes->visualRect(pendientes->model()->index(fila - f->MSFlexGrid1.FixedRows(), 1));
             ClicEn(pendientes->viewport(), r.center());
         }},
        {QStringLiteral("Ver Comprobante Origen habilitado"),
         [ver, pendientes] { return ver->isEnabled() && QApplication::focusWidget() == pendientes; },
         [ver] { Clic(ver); }},
        {QStringLiteral("el visor activo"), [] { return ActivaDe<QMainWindow>(); },
         [] {
             auto* barra = ActivaDe<QMainWindow>()->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
             QAction* salir = barra ? barra->findChild<QAction*>(QStringLiteral("SALIR")) : nullptr;
             if (salir) Clic(barra->widgetForAction(salir));
         }},
    };
    pasos << Vuelve(&control);
    const QString falta = Corre(pasos, 60000);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
}

// The change of user, left by Escape.
TEST_F(FocoEnX, EscapeSaleDelCambioDeUsuario) {
    QWidget* control = vista->Caja(4);
    auto* usuario = vista->findChild<QToolButton*>(f->CmdUsuario.Name);
    ASSERT_NE(usuario, nullptr);
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("clic en Cambiar Usuario"), [] { return true; }, [usuario] { Clic(usuario); }},
        {QStringLiteral("el cambio de usuario"), [] { return ActivaDe<QDialog>(QStringLiteral("Frm_LoginV")); },
         [] { Teclas({QStringLiteral("Escape")}); }},
    };
    pasos << Vuelve(&control);
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString();
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));
}

// A typed line, the keyboard on the lines grid, then "Cambiar Usuario",
// Sí to the question whether to drop the line, and the login closed each
// way a clerk closes it: with a user chosen the window starts a new
// requisition, and the date typed next lands in the promised-date box, as
// after NUEVO, not in the article cell of the requisition just cleared;
// cancelled, nothing changes and the keyboard is back on the lines.
TEST_F(FocoEnX, TrasCambiarUsuarioLaFechaLlegaASuCaja) {
    auto* usuario = vista->findChild<QToolButton*>(f->CmdUsuario.Name);
    ASSERT_NE(usuario, nullptr);
    const auto dialogo = [] { return ActivaDe<QDialog>(QStringLiteral("Frm_LoginV")); };
    const auto boton = [dialogo](const char* nombre) {
        return dialogo() ? dialogo()->findChild<QPushButton*>(QLatin1String(nombre)) : nullptr;
    };
    // ANA chosen and her password typed in its box, where the dialog opens
    // with the keyboard.
    const auto ana = [dialogo] {
        auto* lista = dialogo()->findChild<QListWidget*>(QStringLiteral("LstUsuarios"));
        const QList<QListWidgetItem*> fila = lista ? lista->findItems(QStringLiteral("ANA"), Qt::MatchExactly) : QList<QListWidgetItem*>{};
        if (!fila.isEmpty()) lista->setCurrentItem(fila.first());
        Escribe(QStringLiteral("demo"));
    };
    struct Cierre {
        QString como;
        std::function<void()> cierra;
        QString usuario;  // the current user afterwards
    };
    const QVector<Cierre> cierres{
        {QStringLiteral("Aceptar"), [ana, boton] { ana(); Clic(boton("CmdAceptar")); }, QStringLiteral("ANA")},
        {QStringLiteral("Alt+A"), [ana] { ana(); Teclas({QStringLiteral("alt+a")}); }, QStringLiteral("ANA")},
        {QStringLiteral("Enter"), [ana] { ana(); Teclas({QStringLiteral("Return")}); }, QStringLiteral("ANA")},
        {QStringLiteral("Cancelar"), [boton] { Clic(boton("CmdCancelar")); }, QStringLiteral("JUAN")},
    };
    for (const Cierre& c : cierres) {
        SCOPED_TRACE(c.como.toStdString());
        gUsuario = QStringLiteral("JUAN");
        QVector<Paso> pasos{
            {QStringLiteral("la ventana libre"), [this] { return Activa() == vista.get() && !QApplication::activeModalWidget(); },
             [] { Teclas({QStringLiteral("alt+a")}); }},
            {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
             [] {
                 Escribe(QStringLiteral("TOR840"));
                 Teclas({QStringLiteral("Return")});
             }},
            {QStringLiteral("el artículo en el renglón y el cursor en la cantidad"),
             [this] {
                 return f->MSFlexGrid2.TextMatrix(1, 0) == QLatin1String("TOR840") && f->MSFlexGrid2.Col() == 4 &&
                        QApplication::focusWidget() == vista->Lineas();
             },
             [] {
                 Escribe(QStringLiteral("2"));
                 Teclas({QStringLiteral("Return")});
             }},
            {QStringLiteral("el renglón escrito con el teclado en la grilla"),
             [this] {
                 const QWidget* foco = QApplication::focusWidget();
                 return f->MSFlexGrid2.TextMatrix(1, 4) == QLatin1String("2") && foco &&
                        (foco == vista->Lineas() || foco == vista->Lineas()->Editor());
             },
             [usuario] { Clic(usuario); }},
            {QStringLiteral("la pregunta de Cambiar Usuario"), [] { return Caja(QStringLiteral("abandonar la carga")); },
             [] { Teclas({QStringLiteral("alt+s")}); }},
            {QStringLiteral("el cambio de usuario"), dialogo, c.cierra},
        };
        const bool cambia = c.usuario != QLatin1String("JUAN");
        if (cambia) pasos << LaFechaLlega(QStringLiteral("Cambiar Usuario, ") + c.como);
        else
            pasos << Paso{QStringLiteral("el renglón y el teclado en los artículos tras cancelar"), [this] {
                              const QWidget* foco = QApplication::focusWidget();
                              return Activa() == vista.get() && !QApplication::activeModalWidget() && foco &&
                                     (foco == vista->Lineas() || foco == vista->Lineas()->Editor());
                          },
                          {}};
        const QString falta = Corre(pasos);
        EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " renglón: "
                                     << f->MSFlexGrid2.TextMatrix(1, 0).toStdString() << " | "
                                     << f->MSFlexGrid2.TextMatrix(1, 4).toStdString() << " celda "
                                     << f->MSFlexGrid2.Row() << "," << f->MSFlexGrid2.Col();
        EXPECT_EQ(gUsuario, c.usuario);
        if (cambia) EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(1, 0).trimmed().isEmpty()) << "la solicitud nueva no tiene renglones";
        else EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, 4), QStringLiteral("2")) << "el renglón escrito sigue";
        if (!falta.isEmpty()) break;
    }
}

// A code typed in the cell editor and not confirmed, then NUEVO (F2) and
// CERRAR (F8): each asks before it drops it, and Enter takes the default
// answer, No: the editor is open again with the code and the keyboard, and
// the window stays. Confirmed, the code is in its line; F2 asks again, and
// Sí starts a new requisition.
TEST_F(FocoEnX, NuevoYCerrarPreguntanAntesDeTirarLoEscritoYNoLoDejaComoEstaba) {
    const auto pregunta = [] {
        return Paso{QStringLiteral("la pregunta de abandonar la carga"),
                    [] { return Caja(QStringLiteral("abandonar la carga")); },
                    [] { Teclas({QStringLiteral("Return")}); }};
    };
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
        {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
         [] { Escribe(QStringLiteral("ARA10")); }},
        EditorCon(QStringLiteral("ARA10"), false),
    };
    pasos.last().accion = [] { Teclas({QStringLiteral("F2")}); };
    pasos << pregunta() << EditorCon(QStringLiteral("ARA10"), false);
    pasos.last().accion = [] { Teclas({QStringLiteral("F8")}); };
    pasos << pregunta() << EditorCon(QStringLiteral("ARA10"), false);
    pasos.last().accion = [] { Teclas({QStringLiteral("Return")}); };
    pasos << Paso{QStringLiteral("ARA10 en el renglón"),
                  [this] { return !QApplication::activeModalWidget() && f->MSFlexGrid2.TextMatrix(1, 0) == QLatin1String("ARA10"); },
                  [] { Teclas({QStringLiteral("F2")}); }};
    pasos << Paso{QStringLiteral("la pregunta otra vez"), [] { return Caja(QStringLiteral("abandonar la carga")); },
                  [] { Teclas({QStringLiteral("alt+s")}); }};
    pasos << LaFechaLlega(QStringLiteral("NUEVO"));
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " editor: " << f->txtEdit2.Text().toStdString();
    EXPECT_TRUE(fines.isEmpty());
    EXPECT_TRUE(f->Visible);
    EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(1, 0).isEmpty());
}

// Keys typed on the lines in one go, faster than the window handles them
// (the keys below are all queued before it handles the first: the test's
// thread waits for each xdotool while the X server delivers): each key acts
// in the order typed, once the one before it is done. The Enter that
// leaves a cell commits it and moves the cursor before the next key runs:
// a code typed right after is not written into the cell just left, and a
// NUEVO (F2) right after leaves the new requisition's cursor on its first
// article, where the next code typed lands.
TEST_F(FocoEnX, LasTeclasEscritasDeCorridoEnLaGrillaActuanEnOrden) {
    const auto celda = [this](int fila, int col) { return f->MSFlexGrid2.TextMatrix(fila, col); };
    QVector<Paso> pasos{
        Abierta(),
        {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
        {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
         [] {
             Escribe(QStringLiteral("TOR840"));
             Teclas({QStringLiteral("Return")});
             Escribe(QStringLiteral("2"));
             Teclas({QStringLiteral("Return")});
         }},
        {QStringLiteral("TOR840 y 2 en el renglón, el cursor en el cliente"),
         [this, celda] {
             return !QApplication::activeModalWidget() && celda(1, 0) == QLatin1String("TOR840") &&
                    celda(1, 4) == QLatin1String("2") && f->MSFlexGrid2.Row() == 1 && f->MSFlexGrid2.Col() == 6 &&
                    QApplication::focusWidget() == vista->Lineas();
         },
         // the client's cell opened and left by Enter, then NUEVO, which
         // asks before it drops the line typed
         [] { Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("F2")}); }},
        {QStringLiteral("la pregunta de NUEVO"), [] { return Caja(QStringLiteral("abandonar la carga")); },
         [] { Teclas({QStringLiteral("alt+s")}); }},
        {QStringLiteral("la solicitud nueva con el cursor en su primer artículo"),
         [this, celda] {
             return !QApplication::activeModalWidget() && celda(1, 0).isEmpty() && f->MSFlexGrid2.Row() == 1 &&
                    f->MSFlexGrid2.Col() == 0 && QApplication::focusWidget() == vista->Caja(4);
         },
         {}},
    };
    pasos << LaFechaLlega(QStringLiteral("NUEVO"));
    pasos << Paso{QStringLiteral("Alt+A otra vez"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }};
    pasos << Paso{QStringLiteral("el teclado en los artículos de la solicitud nueva"),
                  [this] { return QApplication::focusWidget() == vista->Lineas(); }, [] {
                      Escribe(QStringLiteral("ARA10"));
                      Teclas({QStringLiteral("Return")});
                  }};
    pasos << Paso{QStringLiteral("ARA10 en el primer renglón"), [celda] { return celda(1, 0) == QLatin1String("ARA10"); }, {}};
    const QString falta = Corre(pasos);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " renglón: " << celda(1, 0).toStdString()
                                 << " | " << celda(1, 4).toStdString() << " celda " << f->MSFlexGrid2.Row() << ","
                                 << f->MSFlexGrid2.Col();
}

// A text left in the cell editor, never confirmed, and the requisition
// saved at once: the save stores what the editor shows, settled through
// the cell's own check as Enter settles it. ARA10 typed by an exempt clerk,
// its quantity cell (1) overtyped with 7 and saved by F4, by Tab and F4,
// and by the toolbar's Grabar; work order 245 loaded by JUAN, TOR840's 24
// overtyped with 10 and F4 (the order's prepared 16 goes to 26). A text
// the cell refuses stops the save with the cell's own refusal and leaves
// it selected in the editor, where the correction typed next replaces it:
// a code that names no article in the empty grid's first cell, a quantity
// no line holds.
TEST_F(FocoEnX, LoQueMuestraElEditorEsLoQueSeGraba) {
    // The toolbar's Grabar, clicked on the window open at the time.
    const auto grabar = [this] {
        auto* barra = vista->findChild<QToolBar*>(QStringLiteral("Kelvara1"));
        QAction* accion = barra ? barra->findChild<QAction*>(QStringLiteral("GRABAR")) : nullptr;
        if (accion) Clic(barra->widgetForAction(accion));
    };
    const auto tecla = [](const QString& t) { return std::function<void()>([t] { Teclas({t}); }); };
    using Camino = std::function<QVector<Paso>(const QString&)>;
    // ARA10 on the first line, the quantity cell overtyped with `texto`.
    const Camino ara10 = [this](const QString& texto) {
        return QVector<Paso>{
            {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
            {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
             [] {
                 Escribe(QStringLiteral("ARA10"));
                 Teclas({QStringLiteral("Return")});
             }},
            {QStringLiteral("ARA10 en 1 con el cursor en la cantidad"),
             [this] {
                 const Grilla& g = f->MSFlexGrid2;
                 return g.TextMatrix(1, 0) == QLatin1String("ARA10") && g.TextMatrix(1, 4) == QLatin1String("1") &&
                        g.Col() == 4 && QApplication::focusWidget() == vista->Lineas();
             },
             [texto] { Escribe(texto); }},
            EditorCon(texto, false)};
    };
    // The code typed into the empty grid's first cell.
    const Camino codigo = [this](const QString& texto) {
        return QVector<Paso>{
            {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
            {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
             [texto] { Escribe(texto); }},
            EditorCon(texto, false)};
    };
    // TOR840's quantity cell of work order 245, clicked and overtyped.
    const Camino orden = [this](const QString& texto) {
        QVector<Paso> pasos = CargaOrden245();
        pasos.last().accion = [this] {
            VistaGrilla* g = vista->Lineas();
            ClicEn(g->viewport(), g->visualRect(g->model()->index(1 - f->MSFlexGrid2.FixedRows(), 4)).center());
        };
        pasos << Paso{QStringLiteral("el cursor en la cantidad de TOR840"),
                      [this] {
                          return f->MSFlexGrid2.Row() == 1 && f->MSFlexGrid2.Col() == 4 &&
                                 QApplication::focusWidget() == vista->Lineas();
                      },
                      [texto] { Escribe(texto); }}
              << EditorCon(texto, false);
        return pasos;
    };
    struct Caso {
        QString como;
        QString usuario;
        Camino camino;    // ends with the editor open over the cell, showing `escrito`
        QString escrito;
        std::function<void()> graba;
        QString rechazo;      // the cell's own refusal; empty when the text is accepted
        QString correccion;   // typed over the refused text
        QString articulo;     // stored, at `cantidad`
        QString cantidad;
        QString preparada;    // TOR840's in work order 245 afterwards; empty: not looked at
    };
    const QString ana = QStringLiteral("ANA"), f4 = QStringLiteral("F4");
    const QVector<Caso> casos{
        {f4, ana, ara10, QStringLiteral("7"), tecla(f4), {}, {}, QStringLiteral("ARA10"), QStringLiteral("7"), {}},
        {QStringLiteral("Tab y F4"), ana, ara10, QStringLiteral("7"), [] { Teclas({QStringLiteral("Tab"), QStringLiteral("F4")}); },
         {}, {}, QStringLiteral("ARA10"), QStringLiteral("7"), {}},
        {QStringLiteral("el botón Grabar"), ana, ara10, QStringLiteral("7"),
         grabar, {}, {}, QStringLiteral("ARA10"), QStringLiteral("7"),
         {}},
        {QStringLiteral("una cantidad que ninguna línea guarda"), ana, ara10, QStringLiteral("99999999999999999"),
         tecla(f4), QStringLiteral("La cantidad debe ser menor que"), QStringLiteral("7"), QStringLiteral("ARA10"),
         QStringLiteral("7"), {}},
        {QStringLiteral("un código que no existe"), ana, codigo, QStringLiteral("NOEXISTE"), tecla(f4),
         QStringLiteral("El Código Informado no es Correcto"), QStringLiteral("ARA10"), QStringLiteral("ARA10"),
         QStringLiteral("1"), {}},
        {QStringLiteral("la orden de trabajo"), QStringLiteral("JUAN"), orden, QStringLiteral("10"), tecla(f4), {}, {},
         QStringLiteral("TOR840"), QStringLiteral("10"), QStringLiteral("26")},
    };
    // A clerk who may save lines without an origin order, so that a line
    // typed by hand can be saved.
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET CHKBRISOMARSINOT = 1 WHERE NOMBRE = 'ANA'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como.toStdString());
        AbreComo(c.usuario);
        QVector<Paso> pasos{Abierta()};
        pasos << LaFechaLlega(QStringLiteral("abrir la ventana")) << c.camino(c.escrito);
        pasos.last().accion = c.graba;
        if (!c.rechazo.isEmpty()) {
            pasos << Aviso(c.rechazo) << EditorCon(c.escrito, true);
            pasos.last().accion = [c] {
                Escribe(c.correccion);
                Teclas({QStringLiteral("F4")});
            };
        }
        pasos << VistaPrevia() << LaFechaLlega(QStringLiteral("GRABAR"));
        const QString falta = Corre(pasos, 60000);
        EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " celda " << f->MSFlexGrid2.Row() << ","
                                     << f->MSFlexGrid2.Col() << " editor: " << f->txtEdit2.Text().toStdString();
        EXPECT_EQ(Lee(QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X' AND "
                                     "IDARTICULO = '%1'")
                          .arg(c.articulo)),
                  c.cantidad);
        if (!c.preparada.isEmpty()) {
            EXPECT_EQ(Lee(QStringLiteral("SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                         "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840'")),
                      c.preparada);
        }
        if (!falta.isEmpty()) break;
        BorraLoGrabado();
    }
}

// Every way out of the open cell editor settles its text through the
// cell's own check, as Return does: a click on another cell, a click on
// another control (Comentarios), Alt+A, Tab. Refused, the cell's message
// is shown, the keyboard is back on the cell with its text selected and
// the click does nothing; Escape drops the text, and the line is stored as
// it stood (work order 245's TOR840 raised by its 24). What the clerk then
// types is checked as the cell checks it.
TEST_F(FocoEnX, SalirDelEditorPasaPorLaRevisionDeLaCelda) {
    const auto clicCelda = [this](int fila, int col) {
        return [this, fila, col] {
            VistaGrilla* g = vista->Lineas();
            ClicEn(g->viewport(), g->visualRect(g->model()->index(fila - f->MSFlexGrid2.FixedRows(), col)).center());
        };
    };
    const auto teclas = [](QStringList t) { return [t] { Teclas(t); }; };
    const auto escribe = [](QString texto, QStringList despues = {}) {
        return [texto, despues] {
            Escribe(texto);
            if (!despues.isEmpty()) Teclas(despues);
        };
    };
    // The refusal told, then the editor open over (fila, col) with `texto`
    // selected and the keyboard.
    const auto rehusado = [this](const QString& aviso, const QString& texto, int fila, int col) {
        Paso editor = EditorCon(texto, true);
        const auto listo = editor.listo;
        editor.listo = [this, listo, fila, col] {
            return listo() && f->MSFlexGrid2.Row() == fila && f->MSFlexGrid2.Col() == col;
        };
        editor.nombre += QStringLiteral(" en %1,%2").arg(fila).arg(col);
        return QVector<Paso>{Aviso(aviso), editor};
    };
    // ARA10 on the first line, its quantity overtyped with `texto`.
    const auto ara10 = [this](const QString& texto) {
        return QVector<Paso>{
            {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
            {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
             [] {
                 Escribe(QStringLiteral("ARA10"));
                 Teclas({QStringLiteral("Return")});
             }},
            {QStringLiteral("ARA10 en 1 con el cursor en la cantidad"),
             [this] {
                 const Grilla& g = f->MSFlexGrid2;
                 return g.TextMatrix(1, 0) == QLatin1String("ARA10") && g.Col() == 4 &&
                        QApplication::focusWidget() == vista->Lineas();
             },
             [texto] { Escribe(texto); }},
            EditorCon(texto, false)};
    };
    const QString sinStock = QStringLiteral("No hay stock suficiente para la cantidad solicitada");
    struct Caso {
        QString como;
        QString usuario;
        QVector<Paso> pasos;   // each action is the one of the step before it
        QString articulo;      // stored at `cantidad`; empty: nothing stored
        QString cantidad;
        QString preparada;     // TOR840's in work order 245 afterwards
    };
    QVector<Caso> casos;
    {
        // ELE25 (18,5 KG in stock) over TOR840's 24, then a click on TUE8's quantity.
        Caso c{QStringLiteral("un código sobre una línea cargada y un clic en otra celda"), QStringLiteral("JUAN"),
               CargaOrden245(), QStringLiteral("TOR840"), QStringLiteral("24"), QStringLiteral("40")};
        c.pasos.last().accion = clicCelda(1, 0);
        c.pasos << Paso{QStringLiteral("el cursor en el código de TOR840"),
                        [this] { return f->MSFlexGrid2.Row() == 1 && f->MSFlexGrid2.Col() == 0; },
                        escribe(QStringLiteral("ELE25"))}
                << EditorCon(QStringLiteral("ELE25"), false);
        c.pasos.last().accion = clicCelda(2, 4);
        c.pasos << rehusado(sinStock, QStringLiteral("ELE25"), 1, 0);
        c.pasos.last().accion = teclas({QStringLiteral("Escape"), QStringLiteral("F4")});
        casos << c;
    }
    {
        Caso c{QStringLiteral("una cantidad sin stock y un clic en la otra línea"), QStringLiteral("ANA"),
               ara10(QStringLiteral("900")), QStringLiteral("ARA10"), QStringLiteral("7"), QStringLiteral("16")};
        c.pasos.last().accion = clicCelda(2, 0);
        c.pasos << rehusado(sinStock, QStringLiteral("900"), 1, 4);
        c.pasos.last().accion = escribe(QStringLiteral("7"), {QStringLiteral("F4")});
        casos << c;
    }
    {
        Caso c{QStringLiteral("una cantidad sin stock y Tab"), QStringLiteral("ANA"), ara10(QStringLiteral("900")),
               QStringLiteral("ARA10"), QStringLiteral("7"), QStringLiteral("16")};
        c.pasos.last().accion = teclas({QStringLiteral("Tab")});
        c.pasos << rehusado(sinStock, QStringLiteral("900"), 1, 4);
        c.pasos.last().accion = escribe(QStringLiteral("7"), {QStringLiteral("Tab"), QStringLiteral("F4")});
        casos << c;
    }
    {
        // A key the editor leaves to the grid, which would move its cursor
        // off the cell (a page, to an end) or add a line: ARA10's quantity
        // in the middle of work order 245's lines, refused by each in turn;
        // 7 then goes into the cell with Page Down.
        Caso c{QStringLiteral("una cantidad sin stock y las teclas que mueven la grilla"), QStringLiteral("JUAN"),
               CargaOrden245(), QStringLiteral("ARA10"), QStringLiteral("7"), QStringLiteral("40")};
        c.pasos.last().accion = clicCelda(3, 4);
        c.pasos << Paso{QStringLiteral("el cursor en la cantidad de ARA10"),
                        [this] {
                            return f->MSFlexGrid2.Row() == 3 && f->MSFlexGrid2.Col() == 4 &&
                                   f->MSFlexGrid2.TextMatrix(3, 0) == QLatin1String("ARA10");
                        },
                        escribe(QStringLiteral("900"))}
                << EditorCon(QStringLiteral("900"), false);
        for (const QString& tecla : {QStringLiteral("Next"), QStringLiteral("Prior"), QStringLiteral("ctrl+End"),
                                     QStringLiteral("ctrl+Home"), QStringLiteral("Insert")}) {
            c.pasos.last().accion = teclas({tecla});
            c.pasos << rehusado(sinStock, QStringLiteral("900"), 3, 4);
            for (qsizetype i = c.pasos.size() - 2; i < c.pasos.size(); ++i) c.pasos[i].nombre += QStringLiteral(" tras ") + tecla;
        }
        c.pasos.last().accion = escribe(QStringLiteral("7"), {QStringLiteral("Next"), QStringLiteral("F4")});
        casos << c;
    }
    {
        // The click does not reach the box; Alt+A is refused too; 7 then
        // goes into the cell with Alt+A.
        Caso c{QStringLiteral("un clic en Comentarios y Alt+A"), QStringLiteral("ANA"), ara10(QStringLiteral("900")),
               QStringLiteral("ARA10"), QStringLiteral("7"), QStringLiteral("16")};
        c.pasos.last().accion = [this] { Clic(vista->Caja(5)); };
        c.pasos << rehusado(sinStock, QStringLiteral("900"), 1, 4);
        c.pasos.last().accion = teclas({QStringLiteral("alt+a")});
        c.pasos << rehusado(sinStock, QStringLiteral("900"), 1, 4);
        c.pasos.last().accion = escribe(QStringLiteral("7"), {QStringLiteral("alt+a")});
        c.pasos << Paso{QStringLiteral("7 en la cantidad con el teclado en la grilla"),
                        [this] {
                            return !f->txtEdit2.Visible() && f->MSFlexGrid2.TextMatrix(1, 4) == QLatin1String("7") &&
                                   QApplication::focusWidget() == vista->Lineas() && f->TxtFields[5]->Text().isEmpty();
                        },
                        teclas({QStringLiteral("F4")})};
        casos << c;
    }
    {
        // JUAN must give an origin: a made-up voucher is refused by a click
        // on the origin's type; dropped with Escape, the save refuses the
        // line without an origin and puts the keyboard on its type.
        Caso c{QStringLiteral("un comprobante inventado y un clic en el origen"), QStringLiteral("JUAN"),
               ara10(QStringLiteral("5")), {}, {}, QStringLiteral("16")};
        c.pasos.last().accion = clicCelda(1, 13);
        c.pasos << Paso{QStringLiteral("5 en la cantidad y el cursor en el comprobante"),
                        [this] {
                            return !f->txtEdit2.Visible() && f->MSFlexGrid2.TextMatrix(1, 4) == QLatin1String("5") &&
                                   f->MSFlexGrid2.Col() == 13 && QApplication::focusWidget() == vista->Lineas();
                        },
                        escribe(QStringLiteral("X"))}
                << EditorCon(QStringLiteral("X"), false);
        c.pasos.last().accion = clicCelda(1, 12);
        c.pasos << rehusado(QStringLiteral("El comprobante no existe"), QStringLiteral("X"), 1, 13);
        c.pasos.last().accion = teclas({QStringLiteral("Escape"), QStringLiteral("F4")});
        c.pasos << Aviso(QStringLiteral("No esta habilitado para generar Brisomar sin una OT asociada: la línea 1 (ARA10)"))
                << Paso{QStringLiteral("el teclado en el origen de la línea 1"),
                        [this] {
                            return Activa() == vista.get() && !QApplication::activeModalWidget() &&
                                   QApplication::focusWidget() == vista->Lineas() && f->MSFlexGrid2.Row() == 1 &&
                                   f->MSFlexGrid2.Col() == 12 && f->MSFlexGrid2.TextMatrix(1, 13).isEmpty();
                        },
                        {}};
        casos << c;
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como.toStdString());
        AbreComo(c.usuario);
        QVector<Paso> pasos{Abierta()};
        pasos << LaFechaLlega(QStringLiteral("abrir la ventana")) << c.pasos;
        if (!c.articulo.isEmpty()) pasos << VistaPrevia() << LaFechaLlega(QStringLiteral("GRABAR"));
        const QString falta = Corre(pasos, 60000);
        EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " celda " << f->MSFlexGrid2.Row() << ","
                                     << f->MSFlexGrid2.Col() << " editor: " << f->txtEdit2.Text().toStdString();
        const QString guardadas = QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X'");
        if (c.articulo.isEmpty()) {
            EXPECT_EQ(Cuenta(guardadas), 0);
        } else {
            EXPECT_EQ(Lee(QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X' AND "
                                         "IDARTICULO = '%1'")
                              .arg(c.articulo)),
                      c.cantidad);
            // no line of another article took its place
            EXPECT_EQ(Cuenta(guardadas + QStringLiteral(" AND IDARTICULO = 'ELE25'")), 0);
            EXPECT_EQ(Lee(QStringLiteral("SELECT DESCRIPCION || '|' || rtrim(UNIMED) FROM BRISOMARDET WHERE NROSOLICITUD > "
                                         "'000100000003X' AND IDARTICULO = '%1'")
                              .arg(c.articulo)),
                      Lee(QStringLiteral("SELECT DESCRIPCION || '|' || IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
                              .arg(c.articulo)));
        }
        EXPECT_EQ(Lee(QStringLiteral("SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                     "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840'")),
                  c.preparada);
        if (!falta.isEmpty()) break;
        BorraLoGrabado();
    }
}

// A code the article cell refuses leaves its line as it stood: after the
// refusal every other cell of TOR840's line still holds what work order 245
// gave it, Escape brings the code back, and F4 stores the line whole.
TEST_F(FocoEnX, UnCodigoRechazadoDejaLaLineaComoEstaba) {
    QVector<Paso> pasos{Abierta()};
    pasos << LaFechaLlega(QStringLiteral("abrir la ventana")) << CargaOrden245();
    const QStringList antes{QStringLiteral("Tornillo hexagonal 8 x 40 mm zincado"), QStringLiteral("UN"),
                            QStringLiteral("24"), QStringLiteral("OT"), QStringLiteral("000100000245X")};
    const auto linea1 = [this] {
        const Grilla& g = f->MSFlexGrid2;
        QStringList l;
        for (int col : {1, 3, 4, 12, 13}) l << g.TextMatrix(1, col);
        return l;
    };
    pasos.last().accion = [this] {
        VistaGrilla* g = vista->Lineas();
        ClicEn(g->viewport(), g->visualRect(g->model()->index(1 - f->MSFlexGrid2.FixedRows(), 0)).center());
    };
    pasos << Paso{QStringLiteral("el cursor en el código de TOR840"),
                  [this] { return f->MSFlexGrid2.Row() == 1 && f->MSFlexGrid2.Col() == 0; }, [] {
                      Escribe(QStringLiteral("TOR"));
                      Teclas({QStringLiteral("F4")});
                  }};
    pasos << Aviso(QStringLiteral("El Código Informado no es Correcto")) << EditorCon(QStringLiteral("TOR"), true);
    pasos.last().accion = [] { Teclas({QStringLiteral("Escape")}); };
    pasos << Paso{QStringLiteral("el editor cerrado con TOR840 y su línea entera"),
                  [this, linea1, antes] {
                      return !f->txtEdit2.Visible() && f->MSFlexGrid2.TextMatrix(1, 0) == QLatin1String("TOR840") &&
                             linea1() == antes && QApplication::focusWidget() == vista->Lineas();
                  },
                  [] { Teclas({QStringLiteral("F4")}); }};
    pasos << VistaPrevia();
    const QString falta = Corre(pasos, 60000);
    EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " línea 1: "
                                 << linea1().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Lee(QStringLiteral("SELECT DESCRIPCION || '|' || UNIMED || '|' || CANTIDAD || '|' || CPTEORIGEN FROM "
                                 "BRISOMARDET WHERE NROSOLICITUD > '000100000003X' AND IDARTICULO = 'TOR840'")),
              QStringLiteral("Tornillo hexagonal 8 x 40 mm zincado|UN  |24|000100000245X"));
    EXPECT_EQ(Lee(QStringLiteral("SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                 "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840'")),
              QStringLiteral("40"));
}

// A save refused for a line of work order 245 whose article another
// program removed or blocked for purchases after the load: once the box is
// closed the keyboard is on that line, on the cell the box asks to fix (the
// code of the removed article, the quantity of the blocked one), so that
// Delete, or 0 and Enter, drop line 2 and the next F4 stores the others.
TEST_F(FocoEnX, UnRechazoQueNombraUnaLineaDejaElTecladoEnEsaLinea) {
    struct Caso {
        QString como;
        QString maestro;   // run on another connection after the load
        QString deshace;
        QString aviso;
        int col;           // where the keyboard is after the box
        QStringList teclas;
    };
    const QVector<Caso> casos{
        {QStringLiteral("dado de baja"),
         QStringLiteral("UPDATE V_MA_ARTICULOS SET IDARTICULO = 'TUE8-BAJA' WHERE IDARTICULO = 'TUE8'"),
         QStringLiteral("UPDATE V_MA_ARTICULOS SET IDARTICULO = 'TUE8' WHERE IDARTICULO = 'TUE8-BAJA'"),
         QStringLiteral("El artículo TUE8 de la línea 2 no existe"), 0, {QStringLiteral("Delete")}},
        {QStringLiteral("bloqueado para compras"),
         QStringLiteral("UPDATE V_MA_ARTICULOS SET SUSPENDIDOC = 1 WHERE IDARTICULO = 'TUE8'"),
         QStringLiteral("UPDATE V_MA_ARTICULOS SET SUSPENDIDOC = 0 WHERE IDARTICULO = 'TUE8'"),
         QStringLiteral("2: TUE8 (bloqueado para compras)"), 4, {QStringLiteral("0"), QStringLiteral("Return")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como.toStdString());
        AbreComo(QStringLiteral("JUAN"));
        QVector<Paso> pasos{Abierta()};
        pasos << LaFechaLlega(QStringLiteral("abrir la ventana")) << CargaOrden245();
        pasos.last().accion = [this, c] {
            Sql(c.maestro);
            Teclas({QStringLiteral("F4")});
        };
        pasos << Aviso(c.aviso);
        pasos << Paso{QStringLiteral("el teclado en la línea 2"),
                      [this, c] {
                          return Activa() == vista.get() && !QApplication::activeModalWidget() &&
                                 QApplication::focusWidget() == vista->Lineas() && f->MSFlexGrid2.Row() == 2 &&
                                 f->MSFlexGrid2.Col() == c.col;
                      },
                      [c] { Teclas(c.teclas); }};
        pasos << Paso{QStringLiteral("la línea 2 fuera de la grabación"),
                      [this] {
                          const Grilla& g = f->MSFlexGrid2;
                          return !QApplication::activeModalWidget() && !f->txtEdit2.Visible() &&
                                 (g.TextMatrix(2, 0) != QLatin1String("TUE8") || g.TextMatrix(2, 4) == QLatin1String("0"));
                      },
                      [] { Teclas({QStringLiteral("F4")}); }};
        pasos << VistaPrevia();
        const QString falta = Corre(pasos, 60000);
        EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " celda " << f->MSFlexGrid2.Row() << ","
                                     << f->MSFlexGrid2.Col();
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X'")), 4);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X' AND "
                                        "IDARTICULO LIKE 'TUE8%'")),
                  0);
        EXPECT_EQ(Lee(QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X' AND "
                                     "IDARTICULO = 'TOR840'")),
                  QStringLiteral("24"));
        Sql(c.deshace);
        if (!falta.isEmpty()) break;
        BorraLoGrabado();
    }
}

// A promised date the save refuses is left selected in its box, as the
// box's own Enter leaves it: the date typed next replaces it and is stored.
TEST_F(FocoEnX, UnaFechaQueLaGrabacionRehusaQuedaSeleccionada) {
    struct Caso {
        QString fecha;
        QString aviso;
    };
    const QVector<Caso> casos{
        {QStringLiteral("31/02/2026"), QStringLiteral("La Fecha Ingresada no es válida!!!")},
        {QStringLiteral("01/01/2020"), QStringLiteral("La Fecha de entrega no puede ser inferior a la de carga!!!")},
    };
    Sql(QStringLiteral("UPDATE TA_USUARIOS SET CHKBRISOMARSINOT = 1 WHERE NOMBRE = 'ANA'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha.toStdString());
        AbreComo(QStringLiteral("ANA"));
        QWidget* fecha = vista->Caja(4);
        const QVector<Paso> pasos{
            Abierta(),
            {QStringLiteral("Alt+A"), [] { return true; }, [] { Teclas({QStringLiteral("alt+a")}); }},
            {QStringLiteral("el teclado en los artículos"), [this] { return QApplication::focusWidget() == vista->Lineas(); },
             [] {
                 Escribe(QStringLiteral("ARA10"));
                 Teclas({QStringLiteral("Return")});
             }},
            {QStringLiteral("ARA10 en el renglón"), [this] { return f->MSFlexGrid2.TextMatrix(1, 4) == QLatin1String("1"); },
             [fecha] { Clic(fecha); }},
            {QStringLiteral("el teclado en la fecha de entrega"), [fecha] { return QApplication::focusWidget() == fecha; },
             [c] {
                 Escribe(c.fecha);
                 Teclas({QStringLiteral("F4")});
             }},
            Aviso(c.aviso),
            {QStringLiteral("la fecha rehusada seleccionada en su caja"),
             [this, fecha, c] {
                 auto* caja = qobject_cast<QLineEdit*>(fecha);
                 return Activa() == vista.get() && !QApplication::activeModalWidget() &&
                        QApplication::focusWidget() == fecha && caja->selectedText() == c.fecha;
             },
             [] {
                 Escribe(QStringLiteral("28/02/2027"));
                 Teclas({QStringLiteral("F4")});
             }},
            VistaPrevia(),
        };
        const QString falta = Corre(pasos, 60000);
        EXPECT_TRUE(falta.isEmpty()) << "no llegó: " << falta.toStdString() << " fecha: "
                                     << f->TxtFields[4]->Text().toStdString();
        EXPECT_EQ(Lee(QStringLiteral("SELECT FECHACOMPROMETIDO FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X'")),
                  QStringLiteral("28/02/2027"));
        if (!falta.isEmpty()) break;
        BorraLoGrabado();
    }
}

}  // namespace

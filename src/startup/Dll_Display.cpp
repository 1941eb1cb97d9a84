/*
 * Keeps the progress banner's state in Lbf_CtrlDisplay and mirrors it into a Qt window,
 * VistaCtrlDisplay, when a QApplication exists. Dll_Display owns both objects. CartelInicio
 * creates them on first use and shows the window; CartelMostrar sets the lines, redraws at most
 * every 100 ms and runs pending events; CartelCerrar drops both objects. The window's timer and
 * its Cancel button call the state's handlers and then Refresca, which copies every field to the
 * widgets. gCartel hands out one banner for the process unless a test has lent its own.
 */
#include "Dll_Display.h"
#include "platform/AccionDelUsuario.h"
#include "Globales.h"
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

void Lbf_CtrlDisplay::Form_Load() {
    CmdDisplayCancelar = QStringLiteral("&Cancelar");
    // Before this the frame is 0 and Refresca sets no picture.
    CuadroMostrado = 1;
}

// Counts 1 to 12 and wraps: from 11 a tick gives 12, shows frame 12 and resets to 0, so the next
// tick shows frame 1. At 100 ms a tick, one turn takes 1.2 s.
void Lbf_CtrlDisplay::Timer1_Timer() {
    ++Cuadro;
    if (Cuadro >= 1 && Cuadro <= Cuadros) CuadroMostrado = Cuadro;
    if (Cuadro >= Cuadros) Cuadro = 0;
}

// The caption is also the cancel flag, since Cancelado compares it with "Abortado". CartelInicio
// reuses the existing state, so only CartelCerrar clears the flag.
void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() { CmdDisplayCancelar = QStringLiteral("Abortado"); }

// The Qt window of the banner.
class VistaCtrlDisplay : public QWidget {
public:
    explicit VistaCtrlDisplay(Lbf_CtrlDisplay& v, bool siempreVisible) : QWidget(nullptr), v_(v) {
        setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
        AplicaBanderas(siempreVisible);
        // With this attribute and the focus settings, showing the banner does not take the
        // keyboard from the window under it.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(523, 198);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        QFont fuente(QStringLiteral("Sans Serif"), 12);
        fuente.setBold(true);
        for (int i = 0; i < 3; ++i) {
            lineas_[i] = new QLabel(this);
            lineas_[i]->setTextFormat(Qt::PlainText);
            lineas_[i]->setObjectName(QStringLiteral("LblCtrol%1").arg(i));
            // The lines sit at y 16, 40 and 64, full width and centred.
            lineas_[i]->setGeometry(0, 16 + 24 * i, 521, 17);
            lineas_[i]->setAlignment(Qt::AlignCenter);
            lineas_[i]->setFont(fuente);
        }
        imagen_ = new QLabel(this);
        imagen_->setObjectName(QStringLiteral("Image1"));
        imagen_->setGeometry(232, 88, 32, 32);
        cancelar_ = new QPushButton(this);
        cancelar_->setObjectName(QStringLiteral("CmdDisplayCancelar"));
        cancelar_->setGeometry(208, 160, 113, 25);
        cancelar_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(cancelar_, &QPushButton::clicked, this, [this] {
            v_.CmdDisplayCancelar_Click();
            // Refreshing right after the handler shows the new caption without waiting for the
            // timer.
            Refresca();
        });
        // All twelve frames are drawn once here; a tick only swaps the pixmap.
        for (int i = 0; i < Lbf_CtrlDisplay::Cuadros; ++i) cuadros_[i] = DibujaCuadro(i);
        timer_ = new QTimer(this);
        timer_->setInterval(100);
        QObject::connect(timer_, &QTimer::timeout, this, [this] {
            v_.Timer1_Timer();
            Refresca();
        });
        timer_->start();
        setWindowOpacity(200.0 / 255.0);
        // Example: on a 1920×1080 primary screen the banner goes to (698, 441).
        Centra();
        Refresca();
    }

    void AplicaBanderas(bool siempreVisible) {
        Qt::WindowFlags f = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        if (siempreVisible) f |= Qt::WindowStaysOnTopHint;
        // Qt hides a shown window when its flags change, so a later change has to show it again,
        // as SetSiempre_Visible does.
        setWindowFlags(f);
    }

    void Centra() {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect r = s->geometry();
            move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
        }
    }

    void Refresca() {
        setWindowTitle(v_.Caption);
        for (int i = 0; i < 3; ++i) lineas_[i]->setText(v_.LblCtrol[i]);
        cancelar_->setText(v_.CmdDisplayCancelar);
        cancelar_->setVisible(v_.CancelarVisible);
        // CuadroMostrado - 1 indexes cuadros_, which is valid only for 1 to 12.
        if (v_.CuadroMostrado >= 1 && v_.CuadroMostrado <= Lbf_CtrlDisplay::Cuadros)
            imagen_->setPixmap(cuadros_[v_.CuadroMostrado - 1]);
        // setVisible is called only on a change, not on every timer tick.
        if (v_.Visible != isVisible()) setVisible(v_.Visible);
    }

    QTimer* timer_;
    // The window that was active when the banner appeared: should a window
    // system activate the banner all the same, the activation goes back to
    // it, so that typed keys keep reaching it.
    QPointer<QWidget> anterior_;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && anterior_ && anterior_ != this && anterior_->isVisible())
            anterior_->activateWindow();
        return QWidget::event(e);
    }

private:
    // Frame i of the animation: twelve spokes, the bright one turning.
    static QPixmap DibujaCuadro(int i) {
        QPixmap pm(32, 32);
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(16, 16);
        for (int k = 0; k < Lbf_CtrlDisplay::Cuadros; ++k) {
            // How many steps spoke k lies behind spoke i. Example with i = 3: spoke 3 is opaque,
            // spoke 2 has alpha 11/12 and spoke 4 has alpha 1/12, so the trail fades behind the
            // bright spoke.
            const int distancia = (i - k + Lbf_CtrlDisplay::Cuadros) % Lbf_CtrlDisplay::Cuadros;
            QColor c(0, 70, 160);
            c.setAlphaF(1.0 - distancia / double(Lbf_CtrlDisplay::Cuadros));
            p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
            p.save();
            // Twelve spokes at 30° each fill the circle.
            p.rotate(k * 30.0);
            p.drawLine(0, -7, 0, -13);
            p.restore();
        }
        return pm;
    }

    Lbf_CtrlDisplay& v_;
    QLabel* lineas_[3];
    QLabel* imagen_;
    QPushButton* cancelar_;
    QPixmap cuadros_[Lbf_CtrlDisplay::Cuadros];
};

namespace {
// Only a QApplication can host widgets; under a bare QCoreApplication, or none at all, the banner
// keeps its state but has no window.
bool HayPantalla() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
}

Dll_Display::Dll_Display() = default;
Dll_Display::~Dll_Display() = default;

QWidget* Dll_Display::Vista() const { return vista_.get(); }

void Dll_Display::Crea() {
    // Later calls reuse the state, including a cancelled caption.
    if (ventana_) return;
    ventana_ = std::make_unique<Lbf_CtrlDisplay>();
    ventana_->Form_Load();
    if (HayPantalla()) vista_ = std::make_unique<VistaCtrlDisplay>(*ventana_, siempreVisible_);
}

QString Dll_Display::TextoNoNulo(const Valor& v) {
    if (v.EsNulo()) return QString();
    try {
        return v.Texto();
    } catch (...) {
        return QString();
    }
}

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar) {
    Crea();
    ventana_->Caption = Titulo;
    ventana_->CancelarVisible = PermiteCancelar;
    ventana_->Visible = true;
    // Invalidated so that the first CartelMostrar afterwards draws at once.
    pintado_.invalidate();
    if (vista_) {
        QWidget* activa = QApplication::activeWindow();
        // Kept so that event() can hand an activation back to this window.
        if (activa && activa != vista_.get()) vista_->anterior_ = activa;
        vista_->Refresca();
        vista_->show();
    }
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<Valor>& L1, const std::optional<Valor>& l2,
                                const std::optional<Valor>& l3) {
    Crea();
    const std::optional<Valor>* lineas[3] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i)
        if (lineas[i]->has_value()) ventana_->LblCtrol[i] = TextoNoNulo(**lineas[i]);
    // The lines are drawn at most about ten times a second: a long load
    // would otherwise spend more on drawing its count than on its lines.
    // The events still run at every call, so Cancel is seen at once.
    if (vista_ && (!pintado_.isValid() || pintado_.elapsed() >= 100)) {
        vista_->Refresca();
        if (vista_->isVisible()) vista_->repaint();
        pintado_.start();
    }
    // Read before the events run, so a click handled by this call's processEvents is reported by
    // the next call.
    Cancelado = ventana_->Cancelado();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    // the work the banner follows may run no statement for a long stretch
    // (an export's writing): the action's read goes once older than its
    // slice, never at every update
    AccionDelUsuario::Cede();
}

void Dll_Display::CartelCerrar() {
    if (vista_) vista_->hide();
    // Both objects go, so the next Crea starts from the defaults: "&Cancelar" and empty lines.
    vista_.reset();
    ventana_.reset();
}

void Dll_Display::SetSiempre_Visible(bool siempre) {
    siempreVisible_ = siempre;
    if (!vista_) return;
    // Place and visibility are saved because the flag change hides the window; with no window, the
    // flag only waits for the next Crea.
    const QPoint donde = vista_->pos();
    const bool visible = vista_->isVisible();
    vista_->AplicaBanderas(siempre);
    vista_->move(donde);
    if (visible) vista_->show();
}

namespace {
std::unique_ptr<Dll_Display> gCartelPropio;
Dll_Display* gCartelPrestado = nullptr;
}

Dll_Display& gCartel() {
    // A lent banner takes precedence; the process's own banner stays in place behind it.
    if (gCartelPrestado) return *gCartelPrestado;
    if (!gCartelPropio) {
        gCartelPropio = std::make_unique<Dll_Display>();
        RegistraLiberacion(ObjetoGlobal::Cartel, [] { gCartelPropio.reset(); });
    }
    return *gCartelPropio;
}

void EstableceCartel(Dll_Display* cartel) { gCartelPrestado = cartel; }

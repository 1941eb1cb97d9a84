#include "FrmBrisomarVista.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/EditorCelda.h"
#include "platform/ui/ModeloGrilla.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include "platform/ui/VistaKelvara1.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr int kTwips = Grilla::TwipsPorPixel;
// The design's twips assume a small 8-point font; the layout grows with the
// font the desktop gives, so that captions and values fit their boxes.
double gEscala = 1.0;
int Px(int twips) { return qRound(twips * gEscala / kTwips); }
int Twips(int px) { return qRound(px * kTwips / gEscala); }
QRect Rect(const Rectangulo& r) { return QRect(Px(r.Left), Px(r.Top), qMax(0, Px(r.Width)), qMax(0, Px(r.Height))); }

QLabel* Titulo(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setTextFormat(Qt::PlainText);   // it shows a user name
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: #ffff00; color: black;"));
    return l;
}

bool PorActivacion(Qt::FocusReason r) { return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason; }

// The splitter bar: reports the press and the release point's vertical
// position in twips.
class BarraNivel : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> AlPresionar;
    std::function<void(int yTwips)> AlSoltar;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (AlPresionar) AlPresionar();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (AlSoltar) AlSoltar(Twips(int(e->position().y())));
        e->accept();
    }
};
}

FrmBrisomarVista::FrmBrisomarVista(FrmBrisomar& f, QWidget* padre) : QWidget(padre), f_(f) {
    setObjectName(QStringLiteral("FrmBrisomar"));
    f_.Ventana = this;
    // The window's controls use the design's small font.
    QFont letra = font();
    letra.setPointSizeF(8);
    setFont(letra);
    gEscala = qMax(1.0, fontMetrics().horizontalAdvance(QLatin1Char('0')) / 5.5);
    resize(Px(10725), Px(5115));

    // Toolbar with the six picture buttons on its strip at the right.
    barra_ = new VistaKelvara1(f_.Kelvara1, this);
    barra_->addSeparator();
    const auto boton = [this](const BotonComando& b, QStyle::StandardPixmap icono) {
        auto* t = new QToolButton(this);
        t->setObjectName(b.Name);
        t->setIcon(style()->standardIcon(icono));
        t->setIconSize(QSize(24, 24));
        t->setToolTip(b.ToolTipText);
        t->setAutoRaise(true);
        barra_->addWidget(t);
        return t;
    };
    cmdConsultar2_ = boton(f_.CmdConsultar2, QStyle::SP_FileDialogContentsView);
    cmdUsuario_ = boton(f_.CmdUsuario, QStyle::SP_DirHomeIcon);
    cmdFinaliza_ = boton(f_.CmdFinaliza, QStyle::SP_DialogApplyButton);
    cmdVerFac_ = boton(f_.CmdVerFac, QStyle::SP_FileDialogInfoView);
    cmdVerPendientes_ = new QPushButton(f_.CmdVerPendientes.Caption, this);
    cmdVerPendientes_->setObjectName(f_.CmdVerPendientes.Name);
    barra_->addWidget(cmdVerPendientes_);
    cmdImprimir_ = boton(f_.CmdImprimir, QStyle::SP_FileDialogDetailedView);
    connect(cmdConsultar2_, &QToolButton::clicked, this, [this] { f_.CmdConsultar2_Click(); });
    connect(cmdUsuario_, &QToolButton::clicked, this, [this] { f_.CmdUsuario_Click(); });
    connect(cmdFinaliza_, &QToolButton::clicked, this, [this] { f_.CmdFinaliza_Click(); });
    connect(cmdVerFac_, &QToolButton::clicked, this, [this] { f_.CmdVerFac_Click(); });
    connect(cmdVerPendientes_, &QPushButton::clicked, this, [this] { f_.CmdVerPendientes_Click(); });
    connect(cmdImprimir_, &QToolButton::clicked, this, [this] { f_.CmdImprimir_Click(); });

    // Pending list.
    lblSol_ = Titulo(f_.LblSol, this);
    lblSol_->setObjectName(QStringLiteral("LblSol"));
    grilla1_ = new VistaGrilla(f_.MSFlexGrid1, this);
    grilla1_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grilla1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla1_->AlClic = [this] { f_.MSFlexGrid1_Click(); };
    grilla1_->AlDobleClic = [this] { f_.MSFlexGrid1_DblClick(); };

    // Splitter.
    auto* nivel = new BarraNivel(this);
    picNivel_ = nivel;
    picNivel_->setObjectName(QStringLiteral("picNivel"));
    picNivel_->setCursor(Qt::SizeVerCursor);
    picNivel_->setAutoFillBackground(true);
    nivel->AlPresionar = [this] {
        f_.Arrastrando = true;
        picNivel_->setStyleSheet(QStringLiteral("background-color: black;"));
    };
    nivel->AlSoltar = [this](int y) {
        if (!f_.Arrastrando) return;
        f_.Arrastrando = false;
        const QSize s = frameGeometry().size();
        d_.Arrastra(y, Twips(s.width()), Twips(s.height()), Twips(height()));
        picNivel_->setStyleSheet(QString());
        Coloca();
    };

    // Header.
    frmEnc_ = new QGroupBox(this);
    frmEnc_->setObjectName(QStringLiteral("FrmEnc"));
    struct Etiqueta { const char* texto; int left, top, width; };
    static const Etiqueta etiquetas[4] = {
        {"Nº de Solicitud", 120, 195, 1455}, {"Fecha:", 3390, 195, 615},
        {"Fecha de entrega requerida:", 5100, 195, 2235}, {"Comentarios", 120, 480, 1335}};
    for (const Etiqueta& e : etiquetas) {
        auto* l = new QLabel(QString::fromUtf8(e.texto), frmEnc_);
        l->setGeometry(Px(e.left), Px(e.top), Px(e.width), Px(255));
        etiquetas_ << l;
    }
    for (int i = 0; i < f_.TxtFields.size(); ++i) {
        CampoTexto& c = *f_.TxtFields[i];
        auto* caja = new CajaTexto(c, frmEnc_);
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        caja->setGeometry(Px(c.Left()), Px(c.Top()), Px(c.Width()), Px(c.Height()) + 2);
        caja->AlTeclaAbajo = [this, i](int& codigo, int m) { f_.TxtFields_KeyDown(i, codigo, m); };
        caja->AlTeclaPulsada = [this, i](int& car) { f_.TxtFields_KeyPress(i, car); };
        // A message box or another window taking the keyboard away is not
        // leaving the box: it keeps its colours and its validation switch,
        // and gets neither back when the window is active again.
        caja->AlTomarFoco = [this, i] {
            if (PorActivacion(razonFoco_) && focoLogico_ == i) return;
            // The focus was moved while the window was not active (a routine
            // that ends behind its print preview): the box it left got no
            // focus-out, and would keep the focus colours beside this one.
            if (focoLogico_ >= 0 && focoLogico_ != i) f_.TxtFields_LostFocus(focoLogico_);
            focoLogico_ = i;
            f_.TxtFields_GotFocus(i);
        };
        caja->AlPerderFoco = [this, i] {
            if (PorActivacion(razonFoco_)) return;
            focoLogico_ = -1;
            f_.TxtFields_Validate(i);
            f_.TxtFields_LostFocus(i);
        };
        caja->AlClicDerecho = [this, i] { f_.TxtFields_MouseDown(i, 2); };
        caja->setContextMenuPolicy(Qt::NoContextMenu);
        // The skin's style sheet would hide the focus colours the box's
        // palette carries: the box's own rule says them.
        const auto colores = [caja, &c] {
            const QString regla = QStringLiteral("QLineEdit:enabled { background-color: %1; color: %2; }")
                                      .arg(ModeloGrilla::ColorDe(c.BackColor()).name(), ModeloGrilla::ColorDe(c.ForeColor()).name());
            if (caja->styleSheet() != regla) caja->setStyleSheet(regla);
        };
        connect(&c, &CampoTexto::Cambiado, caja, colores);
        colores();
        cajas_ << caja;
    }

    // Lines.
    lblart_ = Titulo(f_.lblart, this);
    lblart_->setObjectName(QStringLiteral("lblart"));
    // The row of buttons and the check box cover the label's middle: its
    // caption stays readable at the right.
    lblart_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblart_->setIndent(Px(600));
    const auto comando = [this](const BotonComando& b) {
        auto* p = new QPushButton(b.Caption, this);
        p->setObjectName(b.Name);
        return p;
    };
    cmdInsertar_ = comando(f_.CmdInsertar);
    cmdCargarTomaPedido_ = comando(f_.cmdCargarTomaPedido);
    cmdDesdeOP_ = comando(f_.CmdDesdeOP);
    cmdFicha_ = comando(f_.CmdFicha);
    connect(cmdInsertar_, &QPushButton::clicked, this, [this] { f_.CmdInsertar_Click(); });
    connect(cmdCargarTomaPedido_, &QPushButton::clicked, this, [this] { f_.cmdCargarTomaPedido_Click(); });
    connect(cmdDesdeOP_, &QPushButton::clicked, this, [this] { f_.CmdDesdeOP_Click(); });
    connect(cmdFicha_, &QPushButton::clicked, this, [this] { f_.CmdFicha_Click(); });
    chkCrAuto_ = new QCheckBox(f_.ChkCrAuto.Caption, this);
    chkCrAuto_->setObjectName(f_.ChkCrAuto.Name);
    chkCrAuto_->setAutoFillBackground(true);
    chkCrAuto_->setStyleSheet(QStringLiteral("background-color: #ffff00; color: black;"));
    connect(chkCrAuto_, &QCheckBox::toggled, this, [this](bool v) { f_.ChkCrAuto.Value = v; });
    grilla2_ = new VistaGrilla(f_.MSFlexGrid2, this);
    grilla2_->setObjectName(QStringLiteral("MSFlexGrid2"));
    grilla2_->EnlazaEditor(f_.txtEdit2);
    lblSol_->setBuddy(grilla1_);
    lblart_->setBuddy(grilla2_);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    for (int i = 0; i < f_.StatusBar1.size(); ++i) {
        auto* l = new QLabel(statusBar_);
        // Descriptions from the data are shown as typed, never as markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(f_.StatusBar1[i]);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar_->addWidget(l, 1);
        paneles_ << l;
    }

    // Tab order: the header boxes, the lines, then the buttons.
    QWidget* anterior = cajas_.first();
    for (int i = 1; i < cajas_.size(); ++i) {
        setTabOrder(anterior, cajas_[i]);
        anterior = cajas_[i];
    }
    for (QWidget* w : std::initializer_list<QWidget*>{grilla2_, cmdInsertar_, cmdCargarTomaPedido_, cmdDesdeOP_, cmdFicha_,
                                                      chkCrAuto_, grilla1_}) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    connect(&f_, &FrmBrisomar::Cambiado, this, &FrmBrisomarVista::Refresca);
    qApp->installEventFilter(this);
    Coloca();
    Refresca();
}

FrmBrisomarVista::~FrmBrisomarVista() {
    if (qApp) qApp->removeEventFilter(this);
    // QWidget deletes the boxes and grids after this object's members are
    // gone, and the keyboard leaves the one that has it as the window goes:
    // no handler of theirs may reach this view, or run the form's checks
    // and messages, from then on.
    for (CajaTexto* c : findChildren<CajaTexto*>()) c->SueltaManejadores();
    for (VistaGrilla* g : findChildren<VistaGrilla*>()) g->SueltaManejadores();
    if (f_.Ventana == this) f_.Ventana = nullptr;
}

void FrmBrisomarVista::Refresca() {
    // Every line a load brings in changes the status data: the window,
    // not drawn meanwhile, follows once when the load ends.
    if (EditorCelda::CargaMasiva::Aplaza(this, [this] { Refresca(); })) return;
    setWindowTitle(f_.Caption);
    lblSol_->setText(f_.LblSol);
    lblart_->setText(f_.lblart);
    cmdVerFac_->setEnabled(f_.CmdVerFac.Enabled);
    for (auto [w, b] : {std::pair<QWidget*, const BotonComando*>{cmdUsuario_, &f_.CmdUsuario},
                        {cmdConsultar2_, &f_.CmdConsultar2}, {cmdFinaliza_, &f_.CmdFinaliza},
                        {cmdVerPendientes_, &f_.CmdVerPendientes}, {cmdImprimir_, &f_.CmdImprimir},
                        {cmdInsertar_, &f_.CmdInsertar}, {cmdCargarTomaPedido_, &f_.cmdCargarTomaPedido},
                        {cmdDesdeOP_, &f_.CmdDesdeOP}, {cmdFicha_, &f_.CmdFicha}, {chkCrAuto_, &f_.ChkCrAuto}})
        w->setEnabled(b->Enabled);
    if (chkCrAuto_->isChecked() != f_.ChkCrAuto.Value) chkCrAuto_->setChecked(f_.ChkCrAuto.Value);
    grilla2_->setEnabled(f_.MSFlexGrid2.Enabled);
    for (int i = 0; i < paneles_.size() && i < f_.StatusBar1.size(); ++i) paneles_[i]->setText(f_.StatusBar1[i]);
    if (!f_.Visible && isVisible()) {
        descargando_ = true;
        hide();
    }
}

void FrmBrisomarVista::Abre() {
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) setGeometry(pantalla->availableGeometry());
    showMaximized();
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        FocoInicial();
    });
}

void FrmBrisomarVista::FocoInicial() {
    for (QWidget* w : std::initializer_list<QWidget*>{cajas_.value(4), grilla2_, grilla1_})
        if (w && w->isEnabled() && w->isVisible()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void FrmBrisomarVista::Coloca() {
    barra_->setGeometry(0, 0, width(), qMax(Px(d_.Kelvara1.Height), barra_->sizeHint().height()));
    lblSol_->setGeometry(Rect(d_.LblSol));
    grilla1_->setGeometry(Rect(d_.MSFlexGrid1));
    picNivel_->setGeometry(Rect(d_.picNivel));
    frmEnc_->setGeometry(Rect(d_.FrmEnc));
    if (CajaTexto* comentario = cajas_.value(5))
        comentario->resize(Px(d_.AnchoComentario), comentario->height());
    lblart_->setGeometry(Rect(d_.lblart));
    cmdInsertar_->setGeometry(Rect(d_.CmdInsertar));
    cmdCargarTomaPedido_->setGeometry(Rect(d_.cmdCargarTomaPedido));
    cmdDesdeOP_->setGeometry(Rect(d_.CmdDesdeOP));
    cmdFicha_->setGeometry(Rect(d_.CmdFicha));
    chkCrAuto_->setGeometry(Rect(d_.ChkCrAuto));
    grilla2_->setGeometry(Rect(d_.MSFlexGrid2));
    statusBar_->setGeometry(Rect(d_.StatusBar1));
    for (QWidget* w : std::initializer_list<QWidget*>{lblart_, cmdInsertar_, cmdCargarTomaPedido_, cmdDesdeOP_, cmdFicha_,
                                                      chkCrAuto_})
        w->raise();
}

void FrmBrisomarVista::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The window lives maximised: its layout follows its size, and leaving
    // the maximised state other than by minimising maximises it again.
    const QSize s = frameGeometry().size();
    d_.Redimensiona(Twips(s.width()), Twips(s.height()), Twips(height()));
    Coloca();
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) && isVisible()) showMaximized();
}

void FrmBrisomarVista::closeEvent(QCloseEvent* e) {
    if (!descargando_) {
        // The close box drops what the window holds as CERRAR does: the
        // same question first, and No keeps the window open as it was.
        if (!f_.AbandonaTrabajo()) {
            e->ignore();
            return;
        }
        descargando_ = true;
        f_.Form_Unload();
    }
    e->accept();
}

namespace {
// The keys the lines grid acts on besides typing: it moves its cursor by
// them, or adds or removes a line (Insert, Delete).
bool MueveLaGrilla(int tecla) {
    switch (tecla) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete: return true;
    default: return false;
    }
}
}  // namespace

bool FrmBrisomarVista::SaleDelEditor(QObject* objeto, QEvent* e) {
    const QEvent::Type tipo = e->type();
    const bool raton = tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick;
    if (raton) soltarComido_ = false;
    if (tipo == QEvent::MouseButtonRelease && soltarComido_) {
        // the release of a press that did nothing does nothing either
        if (objeto == windowHandle() || (objeto->isWidgetType() && static_cast<QWidget*>(objeto)->window() == this)) {
            soltarComido_ = false;
            return true;
        }
        return false;
    }
    const bool tab = tipo == QEvent::KeyPress &&
                     (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab ||
                      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backtab) &&
                     !(static_cast<QKeyEvent*>(e)->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    CajaTexto* caja = grilla2_ ? grilla2_->Editor() : nullptr;
    // A key the editor has no use for goes on to the lines grid, which
    // moves its cursor off the cell by it (a page, to an end) or adds or
    // removes a line: a way out like a click.
    const bool aLaGrilla = tipo == QEvent::KeyPress && caja && (objeto == grilla2_ || objeto == grilla2_->viewport()) &&
                           QApplication::focusWidget() == caja && MueveLaGrilla(static_cast<QKeyEvent*>(e)->key());
    if (aLaGrilla) {
        if (!f_.txtEdit2.Visible() || f_.AsientaEdicion()) return false;
        return true;
    }
    if (!raton && !tab && tipo != QEvent::Shortcut) return false;
    if (!caja || !f_.txtEdit2.Visible()) return false;
    // What the event is for: a click reaches the window first, before Qt
    // gives the keyboard to the control under it, and is judged there.
    QWidget* destino = nullptr;
    if (objeto == windowHandle()) {
        if (!raton) return false;
        destino = childAt(mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()));
        if (!destino) destino = this;
    } else if (objeto->isWidgetType()) {
        destino = static_cast<QWidget*>(objeto);
        if (destino->window() != this) return false;
    } else {
        return false;
    }
    // Clicks and keys inside the editor are its own; a key leaves it only
    // when the editor has the keyboard.
    if (destino == caja || caja->isAncestorOf(destino)) {
        if (!tab) return false;
    } else if (tab) {
        return false;
    } else if (tipo == QEvent::Shortcut && QApplication::focusWidget() != caja) {
        return false;
    }
    if (f_.AsientaEdicion()) return false;
    // Refused: told, the keyboard back on the cell's text; the click or
    // the key does nothing.
    if (raton) soltarComido_ = true;
    return true;
}

bool FrmBrisomarVista::eventFilter(QObject* objeto, QEvent* e) {
    // Every way out of the open cell editor but Escape settles its text
    // through its cell's check first.
    if (SaleDelEditor(objeto, e)) return true;
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        razonFoco_ = static_cast<QFocusEvent*>(e)->reason();
        // Another control of this window takes the keyboard while a header
        // box still counts as holding it: the box lost it while the window
        // was not active (a load from an order gives the lines the keyboard
        // behind its picker), got no focus-out, and would keep the focus
        // colours beside the control the clerk types in.
        // Focus events also reach this filter for objects of the embedded
        // browser's scene that may no longer be whole, so nothing is called
        // on `objeto`: the widget is the application's focus widget (set
        // before its focus-in is sent), known to be this event's by address.
        if (e->type() == QEvent::FocusIn && focoLogico_ >= 0) {
            QWidget* w = QApplication::focusWidget();
            const bool caja = std::any_of(cajas_.cbegin(), cajas_.cend(), [&](const CajaTexto* c) { return c == w; });
            if (w && static_cast<QObject*>(w) == objeto && w->window() == this && !caja) {
                f_.TxtFields_LostFocus(focoLogico_);
                focoLogico_ = -1;
            }
        }
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != this) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    int codigo = CodigoTecla(k);
    if (!codigo) return false;
    f_.Form_KeyDown(codigo, EstadoMayusculas(k));
    return codigo == 0;
}

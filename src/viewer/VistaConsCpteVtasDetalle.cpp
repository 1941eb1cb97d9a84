/*
 * Builds the Qt window that shows a generated HTML page in a WebEngine view, with a toolbar,
 * print, preview and page-setup dialogs, and a find bar. PaginaVisor hands every navigation to the
 * window logic's DecideNavegacion, lets the engine load only a Cargar decision, and opens linked
 * windows later on a zero timer. FiltroRecursos blocks every non-link request except the page file
 * and the Style_CtrlDIFF.css beside it. Callers get the window wrapped in EnvoltorioVista, whose
 * destructor detaches it from its logic and deletes it. Desconecta clears the logic pointer in
 * window, page and filter, so no later callback reaches that logic.
 */
#include "VistaConsCpteVtasDetalle.h"
#include "FrmPaginaVinculada.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/ui/GuardaFoco.h"
#include "startup/ImpresorReportes.h"
#include <QApplication>
#include <QGuiApplication>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

namespace {
const QString kTituloAviso = QStringLiteral("Aviso al operador");

// The navigator the window owns is the Qt window itself; the window is
// deleted by Qt once it has left the screen, never under a running handler.
class EnvoltorioVista : public NavegadorPagina {
public:
    // The QPointer turns null if Qt deletes the window first, which is why every forwarding method
    // below checks it.
    explicit EnvoltorioVista(VistaConsCpteVtasDetalle* v) : v_(v) {}
    ~EnvoltorioVista() override {
        // Once Qt is gone there is nothing left to close.
        if (!v_ || !QCoreApplication::instance()) return;
        // Detaching first means later toolbar clicks, close events or navigations see no logic and
        // do nothing.
        v_->Desconecta();
        v_->hide();
        // While quitting, no event loop will process a deleteLater, so the window is deleted
        // directly. Otherwise deletion waits for the loop, away from any handler still on the
        // stack.
        if (QCoreApplication::closingDown() || Saliendo()) delete v_.data();
        else v_->deleteLater();
    }
    // The program is ending: windows are deleted at once, no event loop
    // will run for a later deletion.
    static bool& Saliendo() {
        // One flag shared by every wrapper. MarcaSalidaVistas and the aboutToQuit handlers set it,
        // and nothing resets it.
        static bool s = false;
        return s;
    }
    QWidget* Ventana() override { return v_; }
    void Titulo(const QString& t) override { if (v_) v_->Titulo(t); }
    void Navega(const QString& r) override { if (v_) v_->Navega(r); }
    void Imprime() override { if (v_) v_->Imprime(); }
    void VistaPreliminar() override { if (v_) v_->VistaPreliminar(); }
    void ConfiguraPagina() override { if (v_) v_->ConfiguraPagina(); }
    void BuscaTexto() override { if (v_) v_->BuscaTexto(); }
    void Muestra() override { if (v_) v_->Muestra(); }
    void Oculta() override { if (v_) v_->Oculta(); }

private:
    QPointer<VistaConsCpteVtasDetalle> v_;
};
}  // namespace

// ---- Page -------------------------------------------------------------------

PaginaVisor::PaginaVisor(LogicaPagina& ventana, QObject* padre) : QWebEnginePage(padre), ventana_(&ventana) {
    // The settings are hardened before the page loads anything.
    Endurece(settings());
    // The filter is parented to the page, so it lives as long as the page. It asks the logic for
    // the page file on every request, so a page file the logic rewrites under a new name is
    // followed.
    filtro_ = new FiltroRecursos(&ventana, this);
    setUrlRequestInterceptor(filtro_);
}

void PaginaVisor::Endurece(QWebEngineSettings* s) {
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The page needs its style sheet beside it; which files it may reach
    // is the interceptor's business.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // The pages are Latin-1; their head names the charset in a form no
    // engine reads.
    s->setDefaultTextEncoding(QStringLiteral("ISO-8859-1"));
}

// Allows a request only by exact path equality. For example, with page /tmp/a/p.html, only
// /tmp/a/p.html and /tmp/a/Style_CtrlDIFF.css pass, and /tmp/a/x.css is blocked. With no logic, or
// an empty page name, nothing but links gets through.
void FiltroRecursos::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString pagina = ventana_ ? ventana_->ArchivoPagina() : QString();
    const QUrl url = info.requestUrl();
    bool permitido = false;
    // Remote URLs fail isLocalFile and stay not permitted.
    if (!pagina.isEmpty() && url.isLocalFile()) {
        const QString ruta = url.toLocalFile();
        const QString carpeta = QFileInfo(pagina).absolutePath();
        permitido = ruta == pagina || ruta == QDir(carpeta).filePath(QStringLiteral("Style_CtrlDIFF.css"));
    }
    // Links are cancelled before they load; what is refused here is any
    // other file or remote address a page might name.
    if (!permitido && info.navigationType() != QWebEngineUrlRequestInfo::NavigationTypeLink) info.block(true);
}

// The navigation type and the main-frame flag are ignored: every request is judged by its address
// alone.
bool PaginaVisor::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    // A detached page refuses all navigation.
    if (!ventana_) return false;
    // Navega loads about:blank for an empty path. It must be allowed, or the view could not be
    // cleared.
    if (url == QUrl(QStringLiteral("about:blank"))) return true;  // no page to show
    // The router gets the fully encoded form of the address, which it decodes itself.
    const DecisionEnlace d = ventana_->DecideNavegacion(url.toString(QUrl::FullyEncoded));
    // The decision is captured by value into the timer lambda, so it outlives this call.
    if (d.destino != PaginaDestino::Ninguna) {
        // Opened once the engine's callback has returned: a page window or a
        // message box must not run inside it.
        QTimer::singleShot(0, this, [d] { CorrePasosOmitiendo({[&] { AbrePaginaEnlazada(d); }}); });
    }
    // A link with a destination returns false here while its window opens separately, so the view
    // stays on its page.
    return d.accion == AccionEnlace::Cargar;
}

// ---- Window -----------------------------------------------------------------

VistaConsCpteVtasDetalle::VistaConsCpteVtasDetalle(LogicaPagina& logica, const QString& clase, QSize tamano)
    : logica_(&logica) {
    // Must run before the first QWebEngineView exists, since the sandbox environment variable is
    // read when the engine starts.
    PreparaMotorWeb();
    setObjectName(clase);
    // The window is not deleted on close. Deletion belongs to EnvoltorioVista, and a close only
    // hides the window and unloads the logic.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(tamano);

    auto* barra = new QToolBar(QStringLiteral("Toolbar1"), this);
    barra->setObjectName(QStringLiteral("Toolbar1"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Boton {
        const char* clave;
        const char* texto;
        const char* tema;
        QStyle::StandardPixmap reserva;
    };
    // Array order is toolbar order. Each key becomes the action's object name and the string
    // passed to Toolbar1_Click.
    const Boton botones[] = {
        {"BUSCAR_TEXTO", "Buscar Texto", "edit-find", QStyle::SP_FileDialogContentsView},
        {"VISTA_PRELIMINAR", "Vista Preliminar", "document-print-preview", QStyle::SP_FileDialogDetailedView},
        {"IMPRIMIR", "Imprimir", "document-print", QStyle::SP_DialogSaveButton},
        {"IMPR_CFG", "Configurar Impresora", "document-page-setup", QStyle::SP_FileDialogListView},
        {"MAIL", "Enviar Via Mail", "mail-send", QStyle::SP_ArrowRight},
        {"CONSULTAR", "Consultar", "system-search", QStyle::SP_FileDialogInfoView},
        {"SALIR", "Salir", "application-exit", QStyle::SP_DialogCloseButton},
    };
    for (const Boton& b : botones) {
        const QIcon icono = QIcon::fromTheme(QString::fromLatin1(b.tema), style()->standardIcon(b.reserva));
        QAction* a = barra->addAction(icono, QString::fromLatin1(b.texto));
        a->setObjectName(QString::fromLatin1(b.clave));
        a->setToolTip(QString::fromLatin1(b.texto));
        const QString clave = QString::fromLatin1(b.clave);
        // Mail and query have nothing behind them: shown, but not offered.
        if (clave == QLatin1String("MAIL") || clave == QLatin1String("CONSULTAR")) a->setEnabled(false);
        // The logic pointer is tested at click time because Desconecta, closeEvent and
        // TeclaCancelar clear it.
        connect(a, &QAction::triggered, this, [this, clave] {
            if (logica_) logica_->Toolbar1_Click(clave);
        });
    }
    addToolBar(barra);

    auto* centro = new QWidget(this);
    auto* v = new QVBoxLayout(centro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    web_ = new QWebEngineView(centro);
    web_->setObjectName(QStringLiteral("wbExplorer"));
    // The page gets the same logic as the window, so router, filter and toolbar all serve one page
    // file.
    pagina_ = new PaginaVisor(logica, web_);
    web_->setPage(pagina_);
    v->addWidget(web_, 1);

    barraBuscar_ = new QWidget(centro);
    barraBuscar_->setObjectName(QStringLiteral("BarraBuscar"));
    auto* h = new QHBoxLayout(barraBuscar_);
    h->setContentsMargins(6, 3, 6, 3);
    h->addWidget(new QLabel(QStringLiteral("Buscar:"), barraBuscar_));
    txtBuscar_ = new QLineEdit(barraBuscar_);
    txtBuscar_->setObjectName(QStringLiteral("TxtBuscar"));
    txtBuscar_->setClearButtonEnabled(true);
    h->addWidget(txtBuscar_, 1);
    auto* anterior = new QPushButton(QStringLiteral("Anterior"), barraBuscar_);
    auto* siguiente = new QPushButton(QStringLiteral("Siguiente"), barraBuscar_);
    siguiente->setObjectName(QStringLiteral("CmdSiguiente"));
    auto* cerrar = new QToolButton(barraBuscar_);
    cerrar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    cerrar->setToolTip(QStringLiteral("Cerrar la búsqueda"));
    lblBuscar_ = new QLabel(barraBuscar_);
    lblBuscar_->setObjectName(QStringLiteral("LblBuscar"));
    h->addWidget(anterior);
    h->addWidget(siguiente);
    h->addWidget(lblBuscar_);
    h->addWidget(cerrar);
    // The find bar stays hidden until BuscaTexto shows it.
    barraBuscar_->hide();
    v->addWidget(barraBuscar_);
    setCentralWidget(centro);

    connect(txtBuscar_, &QLineEdit::returnPressed, this, [this] {
        // Shift+Enter searches backward and plain Enter searches forward.
        Busca(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    // Each edit restarts a forward search for the whole text. An emptied field clears the
    // highlight and the label.
    connect(txtBuscar_, &QLineEdit::textChanged, this, [this] { Busca(false); });
    connect(siguiente, &QPushButton::clicked, this, [this] { Busca(false); });
    connect(anterior, &QPushButton::clicked, this, [this] { Busca(true); });
    connect(cerrar, &QToolButton::clicked, this, [this] { CierraBusqueda(); });
    auto* ctrlF = new QShortcut(QKeySequence::Find, this);
    connect(ctrlF, &QShortcut::activated, this, [this] { BuscaTexto(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), barraBuscar_);
    // Escape closes the search only while focus is inside the find bar, so it does not act
    // elsewhere in the window.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { CierraBusqueda(); });
    // The cancel key (Ctrl+Break), seen before the browser gets it.
    for (const QKeySequence& k : {QKeySequence(Qt::Key_Cancel), QKeySequence(Qt::CTRL | Qt::Key_Pause),
                                  QKeySequence(Qt::CTRL | Qt::Key_Cancel)}) {
        auto* atajo = new QShortcut(k, this);
        atajo->setContext(Qt::WindowShortcut);
        connect(atajo, &QShortcut::activated, this, [this] { TeclaCancelar(); });
    }

    // After a reload the search is run again, so highlights and the count match the new content.
    connect(web_, &QWebEngineView::loadFinished, this, [this](bool) {
        // A cancelled navigation also ends here with false: not an error.
        if (barraBuscar_->isVisible() && !txtBuscar_->text().isEmpty()) Busca(false);
    });
}

// An empty path clears the view. An equal URL is reloaded rather than loaded, so a page file
// rewritten under the same name shows its new content.
void VistaConsCpteVtasDetalle::Navega(const QString& ruta) {
    if (ruta.isEmpty()) {
        web_->load(QUrl(QStringLiteral("about:blank")));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(ruta);
    if (web_->url() == url) web_->reload();
    else web_->load(url);
}

// Without logic it answers true, so printing is not refused. With logic, an empty page file name
// means nothing to print.
bool VistaConsCpteVtasDetalle::HayPagina() const { return !logica_ || !logica_->ArchivoPagina().isEmpty(); }

// Blocks in a nested event loop until the engine reports printFinished. The connection is removed
// afterwards, so a later print cannot reach this finished local loop.
bool VistaConsCpteVtasDetalle::ImprimeEn(QPrinter* impresora) {
    QEventLoop espera;
    bool ok = false;
    auto c = connect(web_, &QWebEngineView::printFinished, &espera, [&](bool exito) {
        ok = exito;
        espera.quit();
    });
    web_->print(impresora);
    espera.exec();
    disconnect(c);
    return ok;
}

void VistaConsCpteVtasDetalle::Imprime() {
    if (!HayPagina()) {
        MsgBox(QStringLiteral("No hay ninguna página para imprimir."), Estilo::Exclamacion, kTituloAviso);
        return;
    }
    GuardaFoco::Instala();
    // The dialog edits the window's own printer, so its choices carry over to later prints,
    // previews and page setup.
    QPrintDialog dlg(&impresora_, this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    if (dlg.exec() != QDialog::Accepted) return;
    if (!ImprimeEn(&impresora_))
        MsgBox(QStringLiteral("No se pudo imprimir la página. Revise la impresora elegida y vuelva a intentarlo."),
               Estilo::Exclamacion, kTituloAviso);
}

void VistaConsCpteVtasDetalle::VistaPreliminar() {
    if (!HayPagina()) {
        MsgBox(QStringLiteral("No hay ninguna página para mostrar."), Estilo::Exclamacion, kTituloAviso);
        return;
    }
    GuardaFoco::Instala();
    QPrintPreviewDialog vista(&impresora_, this);
    vista.setWindowTitle(QStringLiteral("Vista Preliminar"));
    VistaPreviaAlAncho(vista);
    bool fallo = false;
    // The preview may ask to paint more than once. A failed print paints a short notice into the
    // preview instead, and fallo raises one message after the dialog closes. Capturing locals by
    // reference holds because exec runs this lambda before returning.
    connect(&vista, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* p) {
        if (ImprimeEn(p)) return;
        fallo = true;
        QPainter pintor;
        if (pintor.begin(p)) pintor.drawText(QRect(0, 0, 600, 100), QStringLiteral("No se pudo preparar la vista preliminar."));
    });
    vista.exec();
    if (fallo)
        MsgBox(QStringLiteral("No se pudo preparar la vista preliminar de la página."), Estilo::Exclamacion, kTituloAviso);
}

void VistaConsCpteVtasDetalle::ConfiguraPagina() {
    GuardaFoco::Instala();
    QPageSetupDialog dlg(&impresora_, this);
    dlg.setWindowTitle(QStringLiteral("Configurar Impresora"));
    dlg.exec();
}

void VistaConsCpteVtasDetalle::BuscaTexto() {
    barraBuscar_->show();
    txtBuscar_->setFocus();
    txtBuscar_->selectAll();
}

// The result arrives asynchronously. The QPointer guards against the label being gone by then. For
// example, 3 matches with the second active reads "2 de 3".
void VistaConsCpteVtasDetalle::Busca(bool atras) {
    const QString texto = txtBuscar_->text();
    QWebEnginePage::FindFlags f;
    if (atras) f |= QWebEnginePage::FindBackward;
    QPointer<QLabel> lbl = lblBuscar_;
    web_->findText(texto, f, [lbl, texto](const QWebEngineFindTextResult& r) {
        if (!lbl) return;
        if (texto.isEmpty()) lbl->clear();
        else if (r.numberOfMatches() == 0) lbl->setText(QStringLiteral("No se encontró el texto"));
        else lbl->setText(QStringLiteral("%1 de %2").arg(r.activeMatch()).arg(r.numberOfMatches()));
    });
}

void VistaConsCpteVtasDetalle::CierraBusqueda() {
    // Searching for an empty string removes the current highlight.
    web_->findText(QString());
    lblBuscar_->clear();
    barraBuscar_->hide();
    web_->setFocus();
}

void VistaConsCpteVtasDetalle::Muestra() {
    // A minimized window is restored before it is raised and activated.
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
}

void VistaConsCpteVtasDetalle::Oculta() {
    // Closed rather than hidden, so that a program whose last window this
    // was ends as it does when the close box is used.
    cerrando_ = true;
    // Setting cerrando_ first stops closeEvent from calling Form_Unload back into the logic that
    // asked for the close.
    close();
}

// The close is always accepted. Only the first close with logic present unloads it, and the
// pointer is cleared before the call, so a close triggered from inside Form_Unload returns early.
void VistaConsCpteVtasDetalle::closeEvent(QCloseEvent* e) {
    // The close box unloads the window like SALIR does.
    e->accept();
    if (cerrando_ || !logica_) return;
    cerrando_ = true;
    LogicaPagina* l = logica_;
    logica_ = nullptr;
    l->Form_Unload();
}

// Acts once. The logic is dropped before Form_KeyDown gets the fixed code 3, so repeated key
// presses do not call it again.
void VistaConsCpteVtasDetalle::TeclaCancelar() {
    if (LogicaPagina* l = logica_) {
        logica_ = nullptr;
        cerrando_ = true;
        l->Form_KeyDown(3, 0);
    }
}

// The page and its filter also forget the logic, so later navigations are refused and resource
// requests other than links are blocked.
void VistaConsCpteVtasDetalle::Desconecta() {
    logica_ = nullptr;
    cerrando_ = true;
    if (pagina_) pagina_->Desconecta();
}

std::unique_ptr<NavegadorPagina> CreaVistaConsCpteVtasDetalle(FrmConsCpteVtasDetalle& logica) {
    // The lambda runs once per process and connects aboutToQuit. At quit, it marks the shutdown
    // and releases the shared viewer.
    static const bool alSalir = [] {
        // The shared viewer goes before the engine's profile does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            EnvoltorioVista::Saliendo() = true;
            FrmConsCpteVtasDetalle::LiberaCompartida();
        });
        return true;
    }();
    (void)alSalir;
    // The window is created without a parent and is owned through the wrapper's destructor.
    return std::make_unique<EnvoltorioVista>(new VistaConsCpteVtasDetalle(logica));
}

std::unique_ptr<NavegadorPagina> CreaVistaPagina(LogicaPagina& logica, const QString& clase, QSize tamano) {
    return std::make_unique<EnvoltorioVista>(new VistaConsCpteVtasDetalle(logica, clase, tamano));
}

void MarcaSalidaVistas() { EnvoltorioVista::Saliendo() = true; }

void RegistraVistasPaginas() {
    // Only a QApplication can host widgets. Under a plain QCoreApplication, both factories return
    // null and no window is built.
    const auto hayVentanas = [] { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; };
    FrmConsCpteVtasDetalle::EstableceFabricaNavegador(
        [hayVentanas](FrmConsCpteVtasDetalle& v) -> std::unique_ptr<NavegadorPagina> {
            if (!hayVentanas()) return nullptr;
            return CreaVistaConsCpteVtasDetalle(v);
        });
    FrmPaginaVinculada::EstableceFabricaNavegador([hayVentanas](FrmPaginaVinculada& v) -> std::unique_ptr<NavegadorPagina> {
        if (!hayVentanas()) return nullptr;
        // Connected on the first linked window only. At quit, it switches to immediate deletion
        // and closes every linked page window.
        static const bool alSalir = [] {
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
                MarcaSalidaVistas();
                FrmPaginaVinculada::CierraTodas();
            });
            return true;
        }();
        (void)alSalir;
        // Each linked page class supplies its own object name and first size.
        return CreaVistaPagina(v, FrmPaginaVinculada::NombreClase(v.Clase()), FrmPaginaVinculada::TamanoInicial(v.Clase()));
    });
}

// For example, uid 0 with the variable unset and flags "--foo" gives true. Flags containing
// "--no-sandbox", a set variable, or uid 1000 each give false.
bool ApagaSandboxComoRoot(unsigned uid, bool variableFijada, const QByteArray& banderasMotor) {
    return uid == 0 && !variableFijada && !banderasMotor.contains("--no-sandbox");
}

void PreparaMotorWeb() {
    // Guards the whole rule so it runs, and prints its notice, at most once per process.
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    // The pages are local files, scripts are off and every navigation goes
    // through the router: without the sandbox the viewer still shows only
    // what the program wrote, and the requisition on screen is not lost.
    if (!ApagaSandboxComoRoot(::geteuid(), qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                              qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")))
        return;
    // The variable must be set before the engine starts, as it is only read then.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fprintf(stderr, "%s: se ejecuta como root: el visor de comprobantes abre sus paginas sin el sandbox "
                         "del navegador.\n",
                 qPrintable(QCoreApplication::applicationName()));
    // Flushed so the notice appears even if the process ends soon after.
    std::fflush(stderr);
}

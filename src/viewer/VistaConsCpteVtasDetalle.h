#pragma once
// The Qt side of the viewer: a window with the seven-button toolbar, a
// hardened WebEngine browser and a find bar.
#include "FrmConsCpteVtasDetalle.h"
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <memory>

class QLabel;
class QLineEdit;
class QWebEngineView;

// What a page may load: its own file and the style sheet beside it.
class FiltroRecursos : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    FiltroRecursos(LogicaPagina* ventana, QObject* padre) : QWebEngineUrlRequestInterceptor(padre), ventana_(ventana) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    void Desconecta() { ventana_ = nullptr; }

private:
    LogicaPagina* ventana_;
};

// The browser page: every navigation goes through the window's router.
class PaginaVisor : public QWebEnginePage {
    Q_OBJECT
public:
    PaginaVisor(LogicaPagina& ventana, QObject* padre);
    // The window's logic is gone: nothing more is loaded.
    void Desconecta() {
        ventana_ = nullptr;
        filtro_->Desconecta();
    }
    // Engine settings of a page that shows local, generated HTML only.
    static void Endurece(QWebEngineSettings* ajustes);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    LogicaPagina* ventana_;
    FiltroRecursos* filtro_ = nullptr;
};

class VistaConsCpteVtasDetalle : public QMainWindow, public NavegadorPagina {
    Q_OBJECT
public:
    // `clase` names the window (its object name); `tamano` its first size.
    explicit VistaConsCpteVtasDetalle(LogicaPagina& logica, const QString& clase = QStringLiteral("FrmConsCpteVtasDetalle"),
                                      QSize tamano = QSize(960, 700));

    QWidget* Ventana() override { return this; }
    void Titulo(const QString& t) override { setWindowTitle(t); }
    void Navega(const QString& ruta) override;
    void Imprime() override;
    void VistaPreliminar() override;
    void ConfiguraPagina() override;
    void BuscaTexto() override;
    void Muestra() override;
    void Oculta() override;

    QWebEngineView* Explorador() const { return web_; }
    QPrinter& Impresora() { return impresora_; }
    // Prints the page on the printer without a dialog, waiting for the
    // engine; false when it failed.
    bool ImprimeEn(QPrinter* impresora);
    // The logic is being deleted: the window forgets it.
    void Desconecta();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Busca(bool atras);
    void CierraBusqueda();
    void TeclaCancelar();
    bool HayPagina() const;

    LogicaPagina* logica_;
    QWebEngineView* web_ = nullptr;
    PaginaVisor* pagina_ = nullptr;
    QWidget* barraBuscar_ = nullptr;
    QLineEdit* txtBuscar_ = nullptr;
    QLabel* lblBuscar_ = nullptr;
    QPrinter impresora_;
    bool cerrando_ = false;
};

// The view as the window's navigator (deleted later when the window goes).
std::unique_ptr<NavegadorPagina> CreaVistaConsCpteVtasDetalle(FrmConsCpteVtasDetalle& logica);
// The same view for another page window.
std::unique_ptr<NavegadorPagina> CreaVistaPagina(LogicaPagina& logica, const QString& clase, QSize tamano);
// The program is ending: page windows are deleted at once.
void MarcaSalidaVistas();

// Makes this view the Qt side of the viewer and of every linked page window
// built from now on, while a QApplication runs (the program does it once at
// start-up); the windows go with the application's end.
void RegistraVistasPaginas();

// Whether the browser engine must run without its sandbox: the engine ends
// the whole process when it starts as root with the sandbox on. Nothing
// changes when the user already turned it off.
bool ApagaSandboxComoRoot(unsigned uid, bool variableFijada, const QByteArray& banderasMotor);
// Applies that rule once, before the first browser is built, and says so on
// standard error.
void PreparaMotorWeb();

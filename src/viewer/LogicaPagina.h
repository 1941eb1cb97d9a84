#pragma once
// What the voucher viewer and the linked page windows share: a window that
// writes one document as a page file into the user's private work folder,
// shows it in a browser under the document's caption, has the same toolbar
// and routes the links of its page. Each window class adds its page writer,
// its caption and how its instances live.
#include "RutaEnlaces.h"
#include "platform/PasosConRespuesta.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

// What a page window needs of its Qt side: the browser and the window
// itself. The Qt view implements it; without one (no window system, or a
// program that registered no view) a stand-in that does nothing is used, so
// that the logic runs in tests and tools alike.
class NavegadorPagina {
public:
    virtual ~NavegadorPagina() = default;
    virtual QWidget* Ventana() { return nullptr; }
    virtual void Titulo(const QString&) {}
    // Points the browser at the page file (a local path); an empty path
    // leaves it blank.
    virtual void Navega(const QString&) {}
    virtual void Imprime() {}
    virtual void VistaPreliminar() {}
    virtual void ConfiguraPagina() {}
    virtual void BuscaTexto() {}
    virtual void Muestra() {}
    virtual void Oculta() {}
};

// The logic of a page window; the Qt side forwards its events here.
class LogicaPagina {
public:
    virtual ~LogicaPagina();
    LogicaPagina(const LogicaPagina&) = delete;
    LogicaPagina& operator=(const LogicaPagina&) = delete;

    // Shows the window modeless and brings it to the front.
    void Show();
    // Toolbar keys: BUSCAR_TEXTO, VISTA_PRELIMINAR, IMPRIMIR, IMPR_CFG,
    // MAIL, CONSULTAR, SALIR (letter case ignored).
    void Toolbar1_Click(const QString& clave);
    // Key code 3 (the cancel key) closes the window.
    void Form_KeyDown(int keyCode, int shift);
    // Hides the window and lets it go. Do not touch the object after
    // calling it.
    virtual void Form_Unload() = 0;
    // The browser is about to load `direccion`: the router's decision, and
    // the linked page it names opened.
    DecisionEnlace wbExplorer_BeforeNavigate2(const QString& direccion);
    // The decision alone (the Qt view opens the page after the engine's
    // callback has returned).
    DecisionEnlace DecideNavegacion(const QString& direccion) const;

    QString Caption() const { return caption_; }
    QString CarpetaTrabajo() const { return carpeta_; }
    QString ArchivoPagina() const { return pagina_; }
    // The page file as the engine spells its address; empty while there is
    // no page.
    QString DireccionPagina() const;
    NavegadorPagina* Navegador() { return nav_.get(); }

protected:
    // `clase` names the page file ("<clase>.htm"); `caption` is the design
    // caption; `ruta` says which router the page's links go through.
    LogicaPagina(const QString& clase, const QString& caption, VentanaPaginas ruta);
    // The window's Qt side (nullptr: the do-nothing stand-in), given the
    // design caption.
    void PonNavegador(std::unique_ptr<NavegadorPagina> nav);
    // The load: the part of the start-up that applies to an open connection
    // (a page window must never try to connect, or end the program), then
    // the form's preparation. Each step guarded on its own.
    void Form_Load();
    // What `Mostrar` does in every page window: the work folder and the page
    // file, the style sheet (`estilo`, into the folder), the page (`genera`,
    // whose failures go to the error dialog "Generar"), then the browser on
    // the page under `caption`. A page that could not be written shows an
    // empty page under the caption the window had, never the previous
    // document's page under the new caption; without a private work folder
    // the user is told and nothing is shown.
    void MuestraPagina(const std::function<void(const QString& carpeta)>& estilo,
                       const std::function<QStringList(const Reporte& reporta)>& genera, const QString& caption);

private:
    QString clase_;
    VentanaPaginas ruta_;
    QString caption_;
    QString carpeta_;
    QString pagina_;
    std::unique_ptr<NavegadorPagina> nav_;
};

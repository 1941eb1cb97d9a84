#pragma once
// The voucher detail viewer: writes one stored voucher as an HTML page into
// the user's work folder, shows it in a browser beside the caller (modeless)
// and routes the page's links to the linked page windows.
//
// The requisition window opens it like this (one shared viewer at a time):
//
//   auto& visor = FrmConsCpteVtasDetalle::Compartida();   // loads it when needed
//   visor.Mostrar(tc, sucursal, numero, letra, esVenta);   // caption, page, browser
//   visor.Show();                                          // modeless, brought to front
//
// A second call while it is open replaces its page; once the user closes it,
// the next Compartida() builds a fresh one.
#include "ClsConsCptesVtas.h"
#include "RutaEnlaces.h"
#include "platform/PasosConRespuesta.h"
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// What the window needs of its Qt side: the browser and the window itself.
// The Qt view implements it; without a window system a stand-in that does
// nothing is used, so that the logic runs in tests and tools alike.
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

// What the Qt side of a page window asks of the window's logic: the viewer
// and the linked page windows alike.
class LogicaPagina {
public:
    virtual ~LogicaPagina() = default;
    virtual void Toolbar1_Click(const QString& clave) = 0;
    virtual void Form_KeyDown(int keyCode, int shift) = 0;
    virtual void Form_Unload() = 0;
    virtual DecisionEnlace DecideNavegacion(const QString& direccion) const = 0;
    virtual QString ArchivoPagina() const = 0;
};

// What the viewer and the linked page windows do alike with their browser.
// Writes the page file, then gives the window the new voucher's caption
// (`titula`) and shows the page; a page that could not be written shows an
// empty page under the caption the window had, never the previous voucher's
// page under the new caption.
void EscribeYNavegaPagina(NavegadorPagina& nav, const QString& pagina, const QStringList& lineas, const Reporte& reporta,
                          const std::function<void()>& titula);
// The toolbar's buttons; `salir` closes the window.
void BotonBarraPagina(NavegadorPagina& nav, const QString& clave, const std::function<void()>& salir);
// The page file's address as the browser reports it; empty while there is no page.
QString DireccionArchivoPagina(const QString& pagina);

class FrmConsCpteVtasDetalle : public LogicaPagina {
public:
    // The shared instance, created (and loaded) on first use.
    static FrmConsCpteVtasDetalle& Compartida();
    static bool HayCompartida();
    // Drops the shared instance at once (the program ends).
    static void LiberaCompartida();
    // How the window builds its Qt side. Default: the WebEngine view when a
    // QApplication runs, the do-nothing stand-in otherwise.
    using FabricaNavegador = std::function<std::unique_ptr<NavegadorPagina>(FrmConsCpteVtasDetalle&)>;
    static void EstableceFabricaNavegador(FabricaNavegador fabrica);

    ~FrmConsCpteVtasDetalle() override;

    // Selects the requisition page (the stored requisition whose number is
    // branch, number and letter of the key) instead of the voucher page.
    // Nothing in the program sets it.
    bool EsBRSM = false;

    // Caption, style sheet, page file, browser. Errors are handled inside.
    void Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta);
    // Shows the window modeless and brings it to the front.
    void Show();

    // Toolbar keys: BUSCAR_TEXTO, VISTA_PRELIMINAR, IMPRIMIR, IMPR_CFG,
    // MAIL, CONSULTAR, SALIR (letter case ignored).
    void Toolbar1_Click(const QString& clave) override;
    // Key code 3 (the cancel key) closes the window.
    void Form_KeyDown(int keyCode, int shift) override;
    // Hides the window and releases the shared instance. Do not touch the
    // object after calling it.
    void Form_Unload() override;
    // The browser is about to load `direccion`: the router's decision, and
    // the linked page it names opened.
    DecisionEnlace wbExplorer_BeforeNavigate2(const QString& direccion);
    // The decision alone (the Qt view opens the page after the engine's
    // callback has returned).
    DecisionEnlace DecideNavegacion(const QString& direccion) const override;

    QString Caption() const { return caption_; }
    QString CarpetaTrabajo() const { return carpeta_; }
    QString ArchivoPagina() const override { return pagina_; }
    // The page file as the engine spells its address.
    QString DireccionPagina() const;
    NavegadorPagina* Navegador() { return nav_.get(); }

private:
    FrmConsCpteVtasDetalle();
    void Form_Load();

    QString caption_ = QStringLiteral("Detalle del Comprobante");
    QString carpeta_;
    QString pagina_;
    std::unique_ptr<ClsConsCptesVtas> kit_;
    std::unique_ptr<NavegadorPagina> nav_;
};

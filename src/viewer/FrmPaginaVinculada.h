#pragma once
// The linked page windows: a stock voucher, a commercial (sales or purchase)
// voucher, a receipt or payment, and the accounting entry of a voucher. Each
// works as the voucher viewer does (caption, style sheet, page file in the
// user's work folder, hardened browser, the same toolbar) and routes the
// links of its own page further. The links of the pages open them:
//
//   RegistraPaginasVinculadas();   // once, at program start
//
// after which a stock, commercial or receipt link opens one more window of
// its class, and an entry link the one shared entry window.
#include "ClsConsCptesVtas.h"
#include "LogicaPagina.h"
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

enum class ClasePagina { Stock, Comercial, Recibo, Asiento };

class FrmPaginaVinculada : public LogicaPagina {
public:
    // A new window of the class, loaded (stock, commercial, receipt; also
    // an entry window that is not the shared one).
    static FrmPaginaVinculada& Nueva(ClasePagina clase);
    // The shared entry window, created when there is none.
    static FrmPaginaVinculada& CompartidaAsiento();
    static bool HayCompartidaAsiento();
    // How many windows of the class are open (the shared one included).
    static int Abiertas(ClasePagina clase);
    // Closes every linked page window at once (the program ends).
    static void CierraTodas();
    // How a window builds its Qt side, as for the viewer.
    using FabricaNavegador = std::function<std::unique_ptr<NavegadorPagina>(FrmPaginaVinculada&)>;
    static void EstableceFabricaNavegador(FabricaNavegador fabrica);

    ~FrmPaginaVinculada() override;

    // Caption, style sheet, page file, browser. `esVenta` is read by the
    // stock, commercial and receipt pages, `iCuenta` by the commercial and
    // entry pages. Errors are handled inside.
    void Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta, QString& iCuenta);

    // Hides the window and lets it go. Do not touch the object afterwards.
    void Form_Unload() override;

    ClasePagina Clase() const { return clase_; }

    // The window's class name, design caption, first size and page file.
    static QString NombreClase(ClasePagina clase);
    static QString CaptionDiseno(ClasePagina clase);
    static QSize TamanoInicial(ClasePagina clase);

private:
    explicit FrmPaginaVinculada(ClasePagina clase);

    ClasePagina clase_;
    ClsCtrlDiff_HTM kit_;
};

// Ties the destinations of the page links to these windows, and the article
// link to the article master.
void RegistraPaginasVinculadas();

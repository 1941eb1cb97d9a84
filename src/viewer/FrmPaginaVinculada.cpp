/*
 * Creates and tracks the linked page windows: a static list owns each open window, and a separate
 * raw pointer marks the one shared entry window, which is also in the list. The handlers
 * registered by RegistraPaginasVinculadas pick a new or shared window, copy the link's key into
 * local strings, and call Mostrar and then Show. Mostrar chooses the caption and page generator by
 * the window's class. Form_Unload hides the window, clears the shared pointer when it is this one,
 * drops the window from the list and deletes it after its handler returns.
 */
#include "FrmPaginaVinculada.h"
#include "DetalleComprobante.h"
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

// The open windows. The windows of a link live on their own: the list only
// keeps them until they are closed.
std::vector<std::unique_ptr<FrmPaginaVinculada>>& Ventanas() {
    static std::vector<std::unique_ptr<FrmPaginaVinculada>> v;
    return v;
}
FrmPaginaVinculada*& Compartida() {
    static FrmPaginaVinculada* p = nullptr;
    return p;
}
FrmPaginaVinculada::FabricaNavegador& Fabrica() {
    static FrmPaginaVinculada::FabricaNavegador f;
    return f;
}

void BorraLuego(FrmPaginaVinculada* p) {
    // While the application is closing down, or when there is none, the window is deleted at once
    // instead of through the timer.
    if (QCoreApplication::instance() && !QCoreApplication::closingDown()) {
        QTimer::singleShot(0, [p] { delete p; });
        return;
    }
    delete p;
}

VentanaPaginas VentanaDe(ClasePagina c) {
    switch (c) {
    case ClasePagina::Stock: return VentanaPaginas::Stock;
    case ClasePagina::Comercial: return VentanaPaginas::Comercial;
    case ClasePagina::Recibo: return VentanaPaginas::Recibo;
    case ClasePagina::Asiento: return VentanaPaginas::Asiento;
    }
    // A value outside the four classes falls back to Stock.
    return VentanaPaginas::Stock;
}

}  // namespace

QString FrmPaginaVinculada::NombreClase(ClasePagina c) {
    switch (c) {
    case ClasePagina::Stock: return QStringLiteral("FrmControlDiferenciasTCSTOCK");
    case ClasePagina::Comercial: return QStringLiteral("FrmControlDiferenciasCBTEDetalle");
    case ClasePagina::Recibo: return QStringLiteral("FrmControlDiferenciasRECIBODetalle");
    case ClasePagina::Asiento: return QStringLiteral("FrmControlDiferenciasCBTECTABLE");
    }
    return {};
}

QString FrmPaginaVinculada::CaptionDiseno(ClasePagina c) {
    switch (c) {
    case ClasePagina::Recibo: return QStringLiteral("Detalle del Recibo");
    case ClasePagina::Asiento: return QStringLiteral("Detalle del Comprobante Contable");
    default: return QStringLiteral("Detalle del Comprobante");
    }
}

QSize FrmPaginaVinculada::TamanoInicial(ClasePagina c) {
    // The design sizes in twips, at the scale the viewer uses.
    return c == ClasePagina::Recibo ? QSize(880, 690) : QSize(890, 700);
}

FrmPaginaVinculada& FrmPaginaVinculada::Nueva(ClasePagina clase) {
    const int antes = int(Ventanas().size());
    Ventanas().emplace_back(new FrmPaginaVinculada(clase));
    FrmPaginaVinculada& v = *Ventanas().back();
    // Each new window a little below and to the right of the last one, so
    // that it never hides the page it was opened from exactly.
    if (QWidget* w = v.Navegador()->Ventana()) {
        // antes is the count before this window; the offset grows by 30 per window and wraps every
        // ten. Example: the first window moves by 40, the tenth by 310 and the eleventh by 40
        // again.
        const int paso = 40 + 30 * (antes % 10);
        w->move(w->pos() + QPoint(paso, paso));
    }
    // Form_Load runs only after the window is in the list and placed.
    v.Form_Load();
    return v;
}

FrmPaginaVinculada& FrmPaginaVinculada::CompartidaAsiento() {
    // The shared entry window is made by Nueva, so the list owns it and Abiertas counts it.
    if (!Compartida()) Compartida() = &Nueva(ClasePagina::Asiento);
    return *Compartida();
}

bool FrmPaginaVinculada::HayCompartidaAsiento() { return Compartida() != nullptr; }

int FrmPaginaVinculada::Abiertas(ClasePagina clase) {
    int n = 0;
    for (const auto& p : Ventanas())
        if (p->clase_ == clase) ++n;
    return n;
}

void FrmPaginaVinculada::CierraTodas() {
    // The pointer is cleared before the list destroys the windows, so it never refers to a deleted
    // one.
    Compartida() = nullptr;
    Ventanas().clear();
}

void FrmPaginaVinculada::EstableceFabricaNavegador(FabricaNavegador fabrica) { Fabrica() = std::move(fabrica); }

FrmPaginaVinculada::FrmPaginaVinculada(ClasePagina clase)
    : LogicaPagina(NombreClase(clase), CaptionDiseno(clase), VentanaDe(clase)), clase_(clase) {
    PonNavegador(Fabrica() ? Fabrica()(*this) : nullptr);
}

FrmPaginaVinculada::~FrmPaginaVinculada() = default;

void FrmPaginaVinculada::Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta,
                                 QString& iCuenta) {
    const ClaveComprobante clave{iTC, iSucursal, iNumero, iLetra};
    // Example: type "FC", branch "0001", number "00001234" and letter "A" give "FC 000100001234A".
    const QString nombre = iTC + QLatin1Char(' ') + iSucursal + iNumero + iLetra;
    QString caption;
    switch (clase_) {
    case ClasePagina::Recibo: caption = QStringLiteral("Detalle de ") + nombre; break;
    case ClasePagina::Asiento: caption = QStringLiteral("Detalle del Comprobante Contable ") + nombre; break;
    default: caption = QStringLiteral("Detalle del Comprobante ") + nombre; break;
    }
    MuestraPagina([this](const QString& carpeta) { kit_.writeStyleCSS(carpeta); },
                  [&](const Reporte& reporta) {
                      switch (clase_) {
                      case ClasePagina::Stock: return GenerarDetalleStock(kit_, clave, EsVenta, reporta);
                      case ClasePagina::Comercial: return GenerarDetalleCBTE(kit_, clave, EsVenta, iCuenta, reporta);
                      case ClasePagina::Recibo: return GenerarDetalleRecibo(kit_, clave, EsVenta, reporta);
                      case ClasePagina::Asiento: break;
                      }
                      return GenerarDetalleAsiento(kit_, clave, iCuenta, reporta);
                  },
                  caption);
}

void FrmPaginaVinculada::Form_Unload() {
    CorrePasosOmitiendo({[&] { Navegador()->Oculta(); }});
    if (Compartida() == this) Compartida() = nullptr;
    auto& v = Ventanas();
    // The pointer is released before erase, so erase does not destroy the window whose handler is
    // running. The loop returns at once because erase invalidates the iterator.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() != this) continue;
        FrmPaginaVinculada* p = it->release();
        v.erase(it);
        BorraLuego(p);
        return;
    }
}

void RegistraPaginasVinculadas() {
    auto abre = [](ClasePagina clase) {
        return [clase](const DecisionEnlace& d) {
            // Only an entry link without ventanaNueva reuses the shared window; every other link
            // opens a new one.
            FrmPaginaVinculada& v = d.ventanaNueva || clase != ClasePagina::Asiento ? FrmPaginaVinculada::Nueva(clase)
                                                                                    : FrmPaginaVinculada::CompartidaAsiento();
            // Mostrar takes non-const references, so the decision's fields are copied into locals
            // first.
            QString tc = d.clave.tc, suc = d.clave.sucursal, num = d.clave.numero, let = d.clave.letra, cuenta = d.cuenta;
            bool esVenta = d.esVenta;
            v.Mostrar(tc, suc, num, let, esVenta, cuenta);
            v.Show();
        };
    };
    RegistraVentanaPagina(PaginaDestino::Stock, abre(ClasePagina::Stock));
    RegistraVentanaPagina(PaginaDestino::Comercial, abre(ClasePagina::Comercial));
    RegistraVentanaPagina(PaginaDestino::Recibo, abre(ClasePagina::Recibo));
    RegistraVentanaPagina(PaginaDestino::Asiento, abre(ClasePagina::Asiento));
    // The article destination opens no page window; it passes the article code to AbreArticulo.
    RegistraVentanaPagina(PaginaDestino::Articulo, [](const DecisionEnlace& d) { AbreArticulo(d.articulo); });
}

/*
 * Keeps at most one shared voucher viewer in a function-local static, built and loaded on the
 * first Compartida() call, and fills its page through the voucher or requisition generator.
 * Form_Unload takes the window out of that slot and deletes it later, so the next Compartida()
 * builds a fresh one.
 */
#include "FrmConsCpteVtasDetalle.h"
#include "DetalleComprobante.h"
#include "PaginaSolicitud.h"
#include <QCoreApplication>
#include <QTimer>

namespace {
std::unique_ptr<FrmConsCpteVtasDetalle>& Instancia() {
    static std::unique_ptr<FrmConsCpteVtasDetalle> p;
    return p;
}
FrmConsCpteVtasDetalle::FabricaNavegador& Fabrica() {
    static FrmConsCpteVtasDetalle::FabricaNavegador f;
    return f;
}
// A window closed while its own handler runs is deleted once that handler
// has returned.
void BorraLuego(FrmConsCpteVtasDetalle* p) {
    if (QCoreApplication::instance()) {
        // A zero-delay timer deletes the window after the running handler returns. Without an
        // application object the pointer is parked in a static, which deletes the window parked
        // before it.
        QTimer::singleShot(0, [p] { delete p; });
        return;
    }
    static std::unique_ptr<FrmConsCpteVtasDetalle> retirada;
    retirada.reset(p);
}
}  // namespace

FrmConsCpteVtasDetalle& FrmConsCpteVtasDetalle::Compartida() {
    if (!Instancia()) {
        Instancia().reset(new FrmConsCpteVtasDetalle);
        Instancia()->Form_Load();
    }
    return *Instancia();
}

bool FrmConsCpteVtasDetalle::HayCompartida() { return bool(Instancia()); }

void FrmConsCpteVtasDetalle::LiberaCompartida() { Instancia().reset(); }

void FrmConsCpteVtasDetalle::EstableceFabricaNavegador(FabricaNavegador fabrica) { Fabrica() = std::move(fabrica); }

FrmConsCpteVtasDetalle::FrmConsCpteVtasDetalle()
    : LogicaPagina(QStringLiteral("FrmConsCpteVtasDetalle"), QStringLiteral("Detalle del Comprobante"),
                   VentanaPaginas::Visor) {
    PonNavegador(Fabrica() ? Fabrica()(*this) : nullptr);
}

FrmConsCpteVtasDetalle::~FrmConsCpteVtasDetalle() = default;

void FrmConsCpteVtasDetalle::Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta) {
    const ClaveComprobante clave{iTC, iSucursal, iNumero, iLetra};
    // The page lambda captures the key and EsVenta by reference, so it is only valid while Mostrar
    // runs.
    MuestraPagina([this](const QString& carpeta) { kit_.writeStyleCSS(carpeta); },
                  [&](const Reporte& reporta) {
                      return EsBRSM ? GenerarDetalleBrisomar(kit_, clave, EsVenta, reporta)
                                    : GenerarDetalleComprobante(kit_, clave, EsVenta, reporta);
                  },
                  QStringLiteral("Detalle del Comprobante ") + iTC + QLatin1Char(' ') + iSucursal + iNumero + iLetra);
}

void FrmConsCpteVtasDetalle::Form_Unload() {
    CorrePasosOmitiendo({[&] { Navegador()->Oculta(); }});
    // release() empties the shared slot before deletion is scheduled, so HayCompartida() is false
    // at once. A window that is not in the slot is only hidden.
    if (Instancia().get() == this) BorraLuego(Instancia().release());
}

#include "FrmPaginaVinculada.h"
#include "ArchivoPagina.h"
#include "DetalleComprobante.h"
#include "VistaConsCpteVtasDetalle.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/ui/Formularios.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include <QApplication>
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
    return VentanaPaginas::Stock;
}

void AlSalir() {
    static const bool conectado = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
                MarcaSalidaVistas();
                FrmPaginaVinculada::CierraTodas();
            });
        return true;
    }();
    (void)conectado;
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
    if (QWidget* w = v.nav_->Ventana()) {
        const int paso = 40 + 30 * (antes % 10);
        w->move(w->pos() + QPoint(paso, paso));
    }
    v.Form_Load();
    return v;
}

FrmPaginaVinculada& FrmPaginaVinculada::CompartidaAsiento() {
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
    Compartida() = nullptr;
    Ventanas().clear();
}

void FrmPaginaVinculada::EstableceFabricaNavegador(FabricaNavegador fabrica) { Fabrica() = std::move(fabrica); }

FrmPaginaVinculada::FrmPaginaVinculada(ClasePagina clase) : clase_(clase), caption_(CaptionDiseno(clase)) {
    if (Fabrica()) nav_ = Fabrica()(*this);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        AlSalir();
        nav_ = CreaVistaPagina(*this, NombreClase(clase), TamanoInicial(clase));
    }
    if (!nav_) nav_ = std::make_unique<NavegadorPagina>();
    nav_->Titulo(caption_);
}

FrmPaginaVinculada::~FrmPaginaVinculada() = default;

void FrmPaginaVinculada::Form_Load() {
    CorrePasosOmitiendo({
        [&] {
            if (gDatos().Conectado()) IniciaSistemaEnPrograma();
        },
        [&] { PreparaFormulario(nav_->Ventana()); },
    });
}

void FrmPaginaVinculada::Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta,
                                 QString& iCuenta) {
    QString motivo;
    CorrePasosOmitiendo({
        [&] { carpeta_ = CarpetaTrabajoPrivada(gSistema().CarpetaTemporal(), &motivo); },
        [&] { pagina_ = carpeta_.isEmpty() ? QString() : carpeta_ + NombreClase(clase_) + QStringLiteral(".htm"); },
    });
    if (carpeta_.isEmpty()) {
        MsgBox(QStringLiteral("No se puede mostrar el comprobante: no hay una carpeta de trabajo privada.\n") + motivo,
               Estilo::Exclamacion, QStringLiteral("Aviso al operador"));
        return;
    }
    CorrePasosOmitiendo({
        [&] {
            if (!kit_) kit_ = std::make_unique<ClsCtrlDiff_HTM>();
        },
        [&] { kit_->writeStyleCSS(carpeta_); },
    });
    const Reporte reporta = [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
    const ClaveComprobante clave{iTC, iSucursal, iNumero, iLetra};
    QStringList lineas;
    CorrePasosOmitiendo({[&] {
        switch (clase_) {
        case ClasePagina::Stock: lineas = GenerarDetalleStock(*kit_, clave, EsVenta, reporta); break;
        case ClasePagina::Comercial: lineas = GenerarDetalleCBTE(*kit_, clave, EsVenta, iCuenta, reporta); break;
        case ClasePagina::Recibo: lineas = GenerarDetalleRecibo(*kit_, clave, EsVenta, reporta); break;
        case ClasePagina::Asiento: lineas = GenerarDetalleAsiento(*kit_, clave, iCuenta, reporta); break;
        }
    }});
    // The caption names the voucher once its page is there to show.
    EscribeYNavegaPagina(*nav_, pagina_, lineas, reporta, [&] {
        const QString clave = iTC + QLatin1Char(' ') + iSucursal + iNumero + iLetra;
        switch (clase_) {
        case ClasePagina::Recibo: caption_ = QStringLiteral("Detalle de ") + clave; break;
        case ClasePagina::Asiento: caption_ = QStringLiteral("Detalle del Comprobante Contable ") + clave; break;
        default: caption_ = QStringLiteral("Detalle del Comprobante ") + clave; break;
        }
        nav_->Titulo(caption_);
    });
}

void FrmPaginaVinculada::Show() {
    CorrePasosOmitiendo({[&] { nav_->Muestra(); }});
}

void FrmPaginaVinculada::Toolbar1_Click(const QString& clave) {
    BotonBarraPagina(*nav_, clave, [this] { Form_Unload(); });
}

void FrmPaginaVinculada::Form_KeyDown(int keyCode, int) {
    if (keyCode == 3) Form_Unload();
}

void FrmPaginaVinculada::Form_Unload() {
    CorrePasosOmitiendo({[&] { nav_->Oculta(); }});
    if (Compartida() == this) Compartida() = nullptr;
    auto& v = Ventanas();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() != this) continue;
        FrmPaginaVinculada* p = it->release();
        v.erase(it);
        BorraLuego(p);
        return;
    }
}

QString FrmPaginaVinculada::DireccionPagina() const { return DireccionArchivoPagina(pagina_); }

DecisionEnlace FrmPaginaVinculada::DecideNavegacion(const QString& direccion) const {
    return EnrutaEnlace(VentanaDe(clase_), direccion, DireccionPagina());
}

DecisionEnlace FrmPaginaVinculada::wbExplorer_BeforeNavigate2(const QString& direccion) {
    const DecisionEnlace d = DecideNavegacion(direccion);
    CorrePasosOmitiendo({[&] { AbrePaginaEnlazada(d); }});
    return d;
}

void RegistraPaginasVinculadas() {
    auto abre = [](ClasePagina clase) {
        return [clase](const DecisionEnlace& d) {
            FrmPaginaVinculada& v = d.ventanaNueva || clase != ClasePagina::Asiento ? FrmPaginaVinculada::Nueva(clase)
                                                                                    : FrmPaginaVinculada::CompartidaAsiento();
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
    RegistraVentanaPagina(PaginaDestino::Articulo, [](const DecisionEnlace& d) { AbreArticulo(d.articulo); });
}

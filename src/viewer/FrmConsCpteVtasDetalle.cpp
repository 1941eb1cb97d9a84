#include "FrmConsCpteVtasDetalle.h"
#include "ArchivoPagina.h"
#include "DetalleComprobante.h"
#include "PaginaSolicitud.h"
#include "VistaConsCpteVtasDetalle.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/ui/Formularios.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include <QApplication>
#include <QTimer>
#include <QUrl>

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
        QTimer::singleShot(0, [p] { delete p; });
        return;
    }
    static std::unique_ptr<FrmConsCpteVtasDetalle> retirada;
    retirada.reset(p);
}
}  // namespace

void EscribeYNavegaPagina(NavegadorPagina& nav, const QString& pagina, const QStringList& lineas, const Reporte& reporta,
                          const std::function<void()>& titula) {
    bool escrita = false;
    CorrePasos({[&] {
                   EscribeLineasPagina(pagina, lineas);
                   escrita = true;
               }},
               reporta);
    if (escrita && titula) CorrePasosOmitiendo({titula});
    CorrePasosOmitiendo({[&] { nav.Navega(escrita ? pagina : QString()); }});
}

void BotonBarraPagina(NavegadorPagina& nav, const QString& clave, const std::function<void()>& salir) {
    auto es = [&](const char* k) { return clave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (es("IMPRIMIR")) nav.Imprime();
    else if (es("BUSCAR_TEXTO")) CorrePasosOmitiendo({[&] { nav.BuscaTexto(); }});
    else if (es("VISTA_PRELIMINAR")) nav.VistaPreliminar();
    else if (es("IMPR_CFG")) nav.ConfiguraPagina();
    else if (es("SALIR")) salir();
    // MAIL and CONSULTAR do nothing.
}

QString DireccionArchivoPagina(const QString& pagina) {
    return pagina.isEmpty() ? QString() : QUrl::fromLocalFile(pagina).toString(QUrl::FullyEncoded);
}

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

FrmConsCpteVtasDetalle::FrmConsCpteVtasDetalle() {
    if (Fabrica()) nav_ = Fabrica()(*this);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance())) nav_ = CreaVistaConsCpteVtasDetalle(*this);
    if (!nav_) nav_ = std::make_unique<NavegadorPagina>();
    nav_->Titulo(caption_);
}

FrmConsCpteVtasDetalle::~FrmConsCpteVtasDetalle() = default;

void FrmConsCpteVtasDetalle::Form_Load() {
    CorrePasosOmitiendo({
        // Only the part of the start-up that applies to an open connection:
        // a viewer must never try to connect, or end the program.
        [&] {
            if (gDatos().Conectado()) IniciaSistemaEnPrograma();
        },
        [&] { PreparaFormulario(nav_->Ventana()); },
    });
}

void FrmConsCpteVtasDetalle::Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta) {
    QString motivo;
    CorrePasosOmitiendo({
        [&] { carpeta_ = CarpetaTrabajoPrivada(gSistema().CarpetaTemporal(), &motivo); },
        [&] { pagina_ = carpeta_.isEmpty() ? QString() : carpeta_ + QStringLiteral("FrmConsCpteVtasDetalle.htm"); },
    });
    if (carpeta_.isEmpty()) {
        MsgBox(QStringLiteral("No se puede mostrar el comprobante: no hay una carpeta de trabajo privada.\n") + motivo,
               Estilo::Exclamacion, QStringLiteral("Aviso al operador"));
        return;
    }
    CorrePasosOmitiendo({
        [&] {
            if (!kit_) kit_ = std::make_unique<ClsConsCptesVtas>();
        },
        [&] { kit_->writeStyleCSS(carpeta_); },
    });
    const Reporte reporta = [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
    QStringList lineas;
    CorrePasosOmitiendo({[&] {
        const ClaveComprobante clave{iTC, iSucursal, iNumero, iLetra};
        lineas = EsBRSM ? GenerarDetalleBrisomar(*kit_, clave, EsVenta, reporta)
                        : GenerarDetalleComprobante(*kit_, clave, EsVenta, reporta);
    }});
    // The caption names the voucher once its page is there to show.
    EscribeYNavegaPagina(*nav_, pagina_, lineas, reporta, [&] {
        caption_ = QStringLiteral("Detalle del Comprobante ") + iTC + QLatin1Char(' ') + iSucursal + iNumero + iLetra;
        nav_->Titulo(caption_);
    });
}

void FrmConsCpteVtasDetalle::Show() {
    CorrePasosOmitiendo({[&] { nav_->Muestra(); }});
}

void FrmConsCpteVtasDetalle::Toolbar1_Click(const QString& clave) {
    BotonBarraPagina(*nav_, clave, [this] { Form_Unload(); });
}

void FrmConsCpteVtasDetalle::Form_KeyDown(int keyCode, int) {
    if (keyCode == 3) Form_Unload();
}

void FrmConsCpteVtasDetalle::Form_Unload() {
    CorrePasosOmitiendo({[&] { nav_->Oculta(); }});
    if (Instancia().get() == this) BorraLuego(Instancia().release());
}

QString FrmConsCpteVtasDetalle::DireccionPagina() const { return DireccionArchivoPagina(pagina_); }

DecisionEnlace FrmConsCpteVtasDetalle::DecideNavegacion(const QString& direccion) const {
    return EnrutaEnlace(VentanaPaginas::Visor, direccion, DireccionPagina());
}

DecisionEnlace FrmConsCpteVtasDetalle::wbExplorer_BeforeNavigate2(const QString& direccion) {
    const DecisionEnlace d = DecideNavegacion(direccion);
    CorrePasosOmitiendo({[&] { AbrePaginaEnlazada(d); }});
    return d;
}

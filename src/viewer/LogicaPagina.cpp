/*
 * Implements the page window logic that the Qt side forwards to. PonNavegador installs the browser
 * side and titles it. Form_Load starts the open connection's part of the system and then prepares
 * the form. MuestraPagina writes and shows a document. Toolbar keys and key presses go to the
 * navigator or to Form_Unload, and link addresses go through EnrutaEnlace, set against this
 * window's own page address.
 */
#include "LogicaPagina.h"
#include "ArchivoPagina.h"
#include "platform/Respondedor.h"
#include "platform/ui/Formularios.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include <QUrl>

LogicaPagina::LogicaPagina(const QString& clase, const QString& caption, VentanaPaginas ruta)
    : clase_(clase), ruta_(ruta), caption_(caption) {}

LogicaPagina::~LogicaPagina() = default;

void LogicaPagina::PonNavegador(std::unique_ptr<NavegadorPagina> nav) {
    // A null argument gets the do-nothing navigator, so nav_ is never null afterwards; the other
    // methods use nav_ unchecked, so this call must come before them.
    nav_ = nav ? std::move(nav) : std::make_unique<NavegadorPagina>();
    nav_->Titulo(caption_);
}

void LogicaPagina::Form_Load() {
    CorrePasosOmitiendo({
        [&] {
            if (gDatos().Conectado()) IniciaSistemaEnPrograma();
        },
        [&] { PreparaFormulario(nav_->Ventana()); },
    });
}

void LogicaPagina::MuestraPagina(const std::function<void(const QString& carpeta)>& estilo,
                                 const std::function<QStringList(const Reporte& reporta)>& genera,
                                 const QString& caption) {
    QString motivo;
    CorrePasosOmitiendo({
        [&] { carpeta_ = CarpetaTrabajoPrivada(gSistema().CarpetaTemporal(), &motivo); },
        [&] { pagina_ = carpeta_.isEmpty() ? QString() : carpeta_ + clase_ + QStringLiteral(".htm"); },
    });
    if (carpeta_.isEmpty()) {
        MsgBox(QStringLiteral("No se puede mostrar el comprobante: no hay una carpeta de trabajo privada.\n") + motivo,
               Estilo::Exclamacion, QStringLiteral("Aviso al operador"));
        return;
    }
    CorrePasosOmitiendo({[&] { estilo(carpeta_); }});
    // Failures go to MensajeError under the label "Generar", and whatever it returns is the answer
    // the step runner acts on.
    const Reporte reporta = [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
    QStringList lineas;
    CorrePasosOmitiendo({[&] { lineas = genera(reporta); }});
    bool escrita = false;
    // Writing runs under the same handler as generation; escrita turns true only after
    // EscribeLineasPagina returns, so a failed write keeps the old caption and gives Navega an
    // empty path.
    CorrePasos({[&] {
                   EscribeLineasPagina(pagina_, lineas);
                   escrita = true;
               }},
               reporta);
    // The caption names the document once its page is there to show.
    if (escrita)
        CorrePasosOmitiendo({[&] {
            caption_ = caption;
            nav_->Titulo(caption_);
        }});
    CorrePasosOmitiendo({[&] { nav_->Navega(escrita ? pagina_ : QString()); }});
}

void LogicaPagina::Show() {
    CorrePasosOmitiendo({[&] { nav_->Muestra(); }});
}

void LogicaPagina::Toolbar1_Click(const QString& clave) {
    auto es = [&](const char* k) { return clave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (es("IMPRIMIR")) nav_->Imprime();
    else if (es("BUSCAR_TEXTO")) CorrePasosOmitiendo({[&] { nav_->BuscaTexto(); }});
    else if (es("VISTA_PRELIMINAR")) nav_->VistaPreliminar();
    else if (es("IMPR_CFG")) nav_->ConfiguraPagina();
    else if (es("SALIR")) Form_Unload();
    // MAIL and CONSULTAR do nothing.
}

void LogicaPagina::Form_KeyDown(int keyCode, int) {
    if (keyCode == 3) Form_Unload();
}

QString LogicaPagina::DireccionPagina() const {
    // Gives the file URL, fully encoded, to match the address form the engine reports; an empty
    // result makes EnrutaEnlace skip its own-page check.
    return pagina_.isEmpty() ? QString() : QUrl::fromLocalFile(pagina_).toString(QUrl::FullyEncoded);
}

DecisionEnlace LogicaPagina::DecideNavegacion(const QString& direccion) const {
    return EnrutaEnlace(ruta_, direccion, DireccionPagina());
}

DecisionEnlace LogicaPagina::wbExplorer_BeforeNavigate2(const QString& direccion) {
    const DecisionEnlace d = DecideNavegacion(direccion);
    CorrePasosOmitiendo({[&] { AbrePaginaEnlazada(d); }});
    return d;
}

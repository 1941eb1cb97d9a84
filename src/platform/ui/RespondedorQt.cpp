/*
 * Builds and runs the message boxes behind Respondedor::Responde. The style's low three bits pick
 * the button set, the bits 0x70 the icon, and the SegundoBoton and TercerBoton flags the default
 * button. Each button stores its answer as a property. After exec, RespuestaDe reads that property
 * back, and falls back to the style's close answer when no button was pressed.
 */
#include "RespondedorQt.h"
#include "GuardaFoco.h"
#include <QApplication>
#include <QPushButton>

namespace {
struct Boton {
    const char* texto;
    int respuesta;
    QMessageBox::ButtonRole rol;
};

// Any style value outside the listed cases gets the single Aceptar button. The & in "&Sí" and
// "&No" marks the mnemonic letter.
QVector<Boton> BotonesDe(int estilo) {
    const Boton aceptar{"Aceptar", Respuesta::Aceptar, QMessageBox::AcceptRole};
    const Boton cancelar{"Cancelar", Respuesta::Cancelar, QMessageBox::RejectRole};
    const Boton anular{"Anular", Respuesta::Abortar, QMessageBox::RejectRole};
    const Boton reintentar{"Reintentar", Respuesta::Reintentar, QMessageBox::AcceptRole};
    const Boton omitir{"Omitir", Respuesta::Ignorar, QMessageBox::AcceptRole};
    const Boton si{"&Sí", Respuesta::Si, QMessageBox::YesRole};
    const Boton no{"&No", Respuesta::No, QMessageBox::NoRole};
    switch (estilo & 7) {
    case Estilo::AceptarCancelar: return {aceptar, cancelar};
    case Estilo::AbortarReintentarIgnorar: return {anular, reintentar, omitir};
    case Estilo::SiNoCancelar: return {si, no, cancelar};
    case Estilo::SiNo: return {si, no};
    case Estilo::ReintentarCancelar: return {reintentar, cancelar};
    default: return {aceptar};
    }
}

// What closing the box without pressing a button means for each style.
int RespuestaAlCerrar(int estilo) {
    // Chosen to match the buttons each set holds. A set with Cancelar answers Cancelar, the single
    // Aceptar answers Aceptar, the Anular set answers Abortar and the Sí/No set answers No.
    switch (estilo & 7) {
    case Estilo::SoloAceptar: return Respuesta::Aceptar;
    case Estilo::AbortarReintentarIgnorar: return Respuesta::Abortar;
    case Estilo::SiNo: return Respuesta::No;
    default: return Respuesta::Cancelar;
    }
}

QMessageBox::Icon IconoDe(int estilo) {
    switch (estilo & 0x70) {
    case Estilo::Critico: return QMessageBox::Critical;
    case Estilo::Pregunta: return QMessageBox::Question;
    case Estilo::Exclamacion: return QMessageBox::Warning;
    case Estilo::Informacion: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}

std::unique_ptr<QMessageBox> RespondedorQt::CreaCaja(const QString& texto, int estilo, const QString& titulo,
                                                     QWidget* padre) {
    auto caja = std::make_unique<QMessageBox>(padre);
    caja->setIcon(IconoDe(estilo));
    // Messages carry data (descriptions, names): shown as typed, never as markup.
    caja->setTextFormat(Qt::PlainText);
    caja->setText(texto);
    QString t = titulo;
    if (t.isEmpty()) t = QGuiApplication::applicationDisplayName();
    caja->setWindowTitle(t);
    // The style is stored on the box so that RespuestaDe can work out the close answer from the
    // box alone.
    caja->setProperty("estilo", estilo);
    const auto botones = BotonesDe(estilo);
    QVector<QPushButton*> hechos;
    for (const Boton& b : botones) {
        QPushButton* p = caja->addButton(QString::fromUtf8(b.texto), b.rol);
        p->setProperty("respuesta", b.respuesta);
        hechos.push_back(p);
        // Escape presses Cancelar in every set that has it.
        if (b.respuesta == Respuesta::Cancelar) caja->setEscapeButton(p);
    }
    // A box with a single button closes on Escape through that button.
    if (botones.size() == 1) caja->setEscapeButton(hechos[0]);
    int defecto = 0;
    if (estilo & Estilo::TercerBoton) defecto = 2;
    else if (estilo & Estilo::SegundoBoton) defecto = 1;
    // A default flag past the last button falls back to the first. TercerBoton on the Sí/No set
    // gives 2, which is not below the 2 buttons, so Sí becomes the default.
    if (defecto >= hechos.size()) defecto = 0;
    caja->setDefaultButton(hechos[defecto]);
    return caja;
}

int RespondedorQt::RespuestaDe(const QMessageBox& caja) {
    if (const QAbstractButton* b = caja.clickedButton()) {
        const QVariant r = b->property("respuesta");
        // A button without the property, one CreaCaja did not add, falls through to the close
        // answer.
        if (r.isValid()) return r.toInt();
    }
    return RespuestaAlCerrar(caja.property("estilo").toInt());
}

int RespondedorQt::Responde(const QString& texto, int estilo, const QString& titulo) {
    GuardaFoco::Instala();
    auto caja = CreaCaja(texto, estilo, titulo, GuardaFoco::VentanaActual());
    // exec returns once a button or the close box has ended the box.
    caja->exec();
    return RespuestaDe(*caja);
}

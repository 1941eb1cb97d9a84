/*
 * Shows a calendar for a DialogoFecha and turns its answer into a date text. PideFecha parses the
 * caller's text, runs the dialog modally, and writes back the chosen date or an empty text. The
 * Aceptar and Cancelar buttons, and activating a day, all end in DialogoFecha::Acepta or Cancela.
 */
#include "PideFecha.h"
#include "VentanaDialogo.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
class VistaFecha : public VentanaDialogo {
public:
    VistaFecha(DialogoFecha& d, QWidget* padre) : VentanaDialogo(d, padre), d_(d) {
        setWindowTitle(QStringLiteral("Fecha"));
        auto* lay = new QVBoxLayout(this);
        calendario_ = new QCalendarWidget(this);
        calendario_->setObjectName(QStringLiteral("Calendario"));
        calendario_->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        calendario_->setFirstDayOfWeek(Qt::Monday);
        if (d_.Fecha.isValid()) calendario_->setSelectedDate(d_.Fecha);
        lay->addWidget(calendario_);
        auto* botones = new QDialogButtonBox(this);
        botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
        botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        lay->addWidget(botones);
        connect(botones, &QDialogButtonBox::accepted, this, [this] { d_.Acepta(calendario_->selectedDate()); });
        connect(botones, &QDialogButtonBox::rejected, this, [this] { d_.Cancela(); });
        // Activating a day, by double-click or Enter, accepts it without pressing Aceptar.
        connect(calendario_, &QCalendarWidget::activated, this, [this](QDate f) { d_.Acepta(f); });
    }

private:
    DialogoFecha& d_;
    QCalendarWidget* calendario_;
};
}

std::unique_ptr<QDialog> DialogoFecha::CreaVista(QWidget* padre) { return std::make_unique<VistaFecha>(*this, padre); }

void DialogoFecha::Acepta(const QDate& fecha) {
    Fecha = fecha;
    // An invalid date, such as when no day is selected, counts as no choice.
    Elegida = fecha.isValid();
    Descarga();
}

void DialogoFecha::Cancela() {
    Elegida = false;
    Descarga();
}

void PideFecha(QString& fecha, QWidget* padre) {
    DialogoFecha d;
    // Empty text, or text that does not parse in the short format, gives an invalid date, so the
    // calendar opens on today.
    d.Fecha = QDate::fromString(fecha.trimmed(), Regional::FormatoFechaCorta());
    if (!d.Fecha.isValid()) d.Fecha = Reloj::Ahora().date();
    // Fecha and Elegida are read only after the modal run returns.
    MuestraModal(d, padre);
    fecha = d.Elegida ? d.Fecha.toString(Regional::FormatoFechaCorta()) : QString();
}

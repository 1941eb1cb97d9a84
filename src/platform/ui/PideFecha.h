#pragma once
// The date picker. PideFecha shows a calendar on the date the text holds
// (today when it holds none) and writes the chosen date into the text in the
// short date format; closing it without a choice leaves the text empty, so
// that no caller takes an earlier date for a choice.
#include "AnfitrionDialogos.h"
#include <QDate>

class DialogoFecha : public DialogoModal {
public:
    QString NombreDialogo() const override { return QStringLiteral("PideFecha"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;

    QDate Fecha;            // in: the date shown first; out: the date chosen
    bool Elegida = false;   // out: a date was chosen

    void Acepta(const QDate& fecha);
    void Cancela();
    void CierraVentana() override { Elegida = false; }
};

void PideFecha(QString& fecha, QWidget* padre = nullptr);

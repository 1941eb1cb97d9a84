#pragma once
// The shell of a sales window: two grids in their default layout, a serial
// port that is placed on the window but never opened, and two operations
// that do nothing. Nothing in this program loads it.
#include "Moneda.h"
#include "platform/ui/Grilla.h"
#include <QString>
#include <memory>

class QWidget;

// The serial-communications control of the window: its default settings and
// no way to open it. PortOpen stays false for the window's whole life, so no
// communications event ever comes.
struct PuertoSerieInerte {
    int CommPort = 1;
    QString Settings = QStringLiteral("9600,n,8,1");
    bool PortOpen() const { return false; }
    int CommEvent() const { return 0; }
};

class FrmMvVentas {
public:
    FrmMvVentas();

    Grilla MSFlexGrid3{QStringLiteral("MSFlexGrid3")};
    Grilla MSFlexGrid1{QStringLiteral("MSFlexGrid1")};
    PuertoSerieInerte MSComm1;

    // Do nothing: the arguments stay as they were.
    void AgregoRegargo(Moneda& cualquierimporte);
    void AnulacionCompleta(QString& TC, QString& Sucursal, QString& Numero, QString& letra);
    // The handler of the port's event: reads the event code and does nothing.
    void MSComm1_OnComm();

    // The Qt window (caption "Form1", 4560 by 3030 twips).
    std::unique_ptr<QWidget> CreaVista(QWidget* padre = nullptr);
};

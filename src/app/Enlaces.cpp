#include "Enlaces.h"
#include "query/FrmConsultaSC.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/FrmSolicitudesFinalizadas.h"
#include "requisition/GrabaBrisomar.h"

#include <QCoreApplication>
#include <QObject>

void EnlazaModulos(FrmBrisomar& ventana, FrmBrisomarVista& vista) {
    QWidget* padre = &vista;
    ventana.Enlaces.MuestraConsultaSolicitudes = [padre](FrmBrisomar&) { MuestraConsultaSolicitudes(padre); };
    // The status window has no owner: it is closed with the program.
    ventana.Enlaces.MuestraFinalizadas = [](FrmBrisomar&) { FrmSolicitudesFinalizadas::Muestra(); };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { FrmSolicitudesFinalizadas::Cierra(); });
    EnlazaGrabacion(ventana, vista);
}

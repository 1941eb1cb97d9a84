#include "Enlaces.h"
#include "query/FrmConsultaSC.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/FrmSolicitudesFinalizadas.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/FrmPaginaVinculada.h"
#include "viewer/VistaConsCpteVtasDetalle.h"

#include <QCoreApplication>
#include <QObject>

void EnlazaModulos(FrmBrisomar& ventana, FrmBrisomarVista& vista) {
    QWidget* padre = &vista;
    EnlazaLineas(ventana, vista);
    ventana.Enlaces.MuestraConsultaSolicitudes = [padre](FrmBrisomar&) { MuestraConsultaSolicitudes(padre); };
    // The status window has no owner: it is closed with the program.
    ventana.Enlaces.MuestraFinalizadas = [](FrmBrisomar&) { FrmSolicitudesFinalizadas::Muestra(); };
    // The origin voucher of a pending requisition, in the shared viewer.
    ventana.Enlaces.MuestraComprobante = [](FrmBrisomar&, const QString& tc, const QString& sucursal,
                                            const QString& numero, const QString& letra) {
        QString t = tc, s = sucursal, n = numero, l = letra;
        bool esVenta = true;
        auto& visor = FrmConsCpteVtasDetalle::Compartida();
        visor.Mostrar(t, s, n, l, esVenta);
        visor.Show();
    };
    EnlazaPendientes(ventana, &vista);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { FrmSolicitudesFinalizadas::Cierra(); });
    EnlazaGrabacion(ventana, vista);
    EnlazaCargaLineas(ventana);
    // The viewer and the linked pages on screen, and the links between them.
    RegistraVistasPaginas();
    RegistraPaginasVinculadas();
}

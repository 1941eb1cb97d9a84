#pragma once
// Fixture of the tests that drive the requisition window wired as the
// program wires it (lines, validation, pending list, save and loaders), with
// a banner that shows nothing.
#include "EntornoSolicitud.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"

class VentanaEnlazada : public EntornoSolicitud {
protected:
    void SetUp() override {
        EntornoSolicitud::SetUp();
        EstableceCartel(&cartel);
    }
    void TearDown() override {
        EstableceCartel(nullptr);
        EntornoSolicitud::TearDown();
    }
    // The window with every module plugged in, in the program's order.
    FrmBrisomar& Abre() {
        FrmBrisomar& w = Carga();
        EnlazaLineas(w);
        EnlazaPendientes(w, nullptr);
        EnlazaGrabacion(w);
        EnlazaCargaLineas(w);
        return w;
    }
    long long Solicitudes() { return Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR")); }

    CartelMudo cartel;
};

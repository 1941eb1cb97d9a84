#pragma once
// The voucher detail viewer: writes one stored voucher as an HTML page into
// the user's work folder, shows it in a browser beside the caller (modeless)
// and routes the page's links to the linked page windows.
//
// The requisition window opens it like this (one shared viewer at a time):
//
//   auto& visor = FrmConsCpteVtasDetalle::Compartida();   // loads it when needed
//   visor.Mostrar(tc, sucursal, numero, letra, esVenta);   // caption, page, browser
//   visor.Show();                                          // modeless, brought to front
//
// A second call while it is open replaces its page; once the user closes it,
// the next Compartida() builds a fresh one.
#include "ClsConsCptesVtas.h"
#include "LogicaPagina.h"
#include <QString>
#include <functional>
#include <memory>

class FrmConsCpteVtasDetalle : public LogicaPagina {
public:
    // The shared instance, created (and loaded) on first use.
    static FrmConsCpteVtasDetalle& Compartida();
    static bool HayCompartida();
    // Drops the shared instance at once (the program ends).
    static void LiberaCompartida();
    // How the window builds its Qt side: the program registers its view
    // (RegistraVistasPaginas); without one, or when the factory gives
    // nothing, the do-nothing stand-in.
    using FabricaNavegador = std::function<std::unique_ptr<NavegadorPagina>(FrmConsCpteVtasDetalle&)>;
    static void EstableceFabricaNavegador(FabricaNavegador fabrica);

    ~FrmConsCpteVtasDetalle() override;

    // Selects the requisition page (the stored requisition whose number is
    // branch, number and letter of the key) instead of the voucher page.
    // Nothing in the program sets it.
    bool EsBRSM = false;

    // Caption, style sheet, page file, browser. Errors are handled inside.
    void Mostrar(QString& iTC, QString& iSucursal, QString& iNumero, QString& iLetra, bool& EsVenta);

    // Hides the window and releases the shared instance. Do not touch the
    // object after calling it.
    void Form_Unload() override;

private:
    FrmConsCpteVtasDetalle();

    ClsConsCptesVtas kit_;
};

#pragma once
// The status window "Estado de Solicitudes Realizadas": the requisitions of
// the business unit (the user's own, or every user's for an administrator),
// one row per distinct header and line values, coloured by the state other
// programs give the line: green accepted, yellow pending, red rejected.
// Read-only, modeless, one instance at a time.
//
// The caller only calls FrmSolicitudesFinalizadas::Muestra(): it opens the
// window and reads the list, or brings the open window forward without
// reading it again. Closing the window drops it; the next Muestra reads
// afresh.
#include "platform/db/Recordset.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/Grilla.h"

class FrmSolicitudesFinalizadas : public DialogoModal {
public:
    FrmSolicitudesFinalizadas();

    QString NombreDialogo() const override { return QStringLiteral("FrmSolicitudesFinalizadas"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    // Load: the list's columns, then the list.
    void Form_Load() override;
    void CierraVentana() override { Descarga(); }
    // Fits the window's width to the list's columns; the height stays.
    void Form_Resize();

    // Opens the one window (see above). Errors reading the list go to the
    // error dialog and no window is shown.
    static void Muestra(QWidget* padre = nullptr);
    // The open window's logic; nullptr when none is open.
    static FrmSolicitudesFinalizadas* Abierta();
    // Closes the open window, if any (the program's shut-down: the window
    // has no owner that would take it along).
    static void Cierra();

    // Paints every cell of a row, stopping at the first cell that already
    // has the colour; the current cell is left on the last cell visited.
    void PintarFila(long& QueFila, long& QueColor);

    // Line-state colours (0x00BBGGRR), also those of the legend.
    static constexpr long ColorAceptada = 0xC000;
    static constexpr long ColorParcial = 0x80C0FF;   // legend only: no row gets it
    static constexpr long ColorRechazada = 0xFF;
    static constexpr long ColorPendiente = 0xFFFF;

    // The statement CargaEstados runs, for the current user and business unit.
    QString SqlEstados() const;

    // ---- Controls ----
    Grilla MSFlexGrid1{QStringLiteral("MSFlexGrid1")};
    QString LblSol = QStringLiteral("Estado de Solicitudes Realizadas por el Usuario :");
    // Window width in twips (Form_Resize sets it).
    int Width = 0;

private:
    void CargaEstados();
};

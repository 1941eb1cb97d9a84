#pragma once
// The voucher picker "Consulta de Comprobantes": lists the vouchers of one
// type code (or pseudo type) and hands the chosen one back through its
// public fields. Purchase orders are listed with check boxes and several can
// be returned at once.
//
// The caller sets TC and Filtro, clears NroComprobante, shows the window
// modally and reads NroComprobante, IdComplemento and Proveedor after it
// closes (ClsCmnCptes::ConsultaComprobante does all that).
//
// A listing adds its rows in chunks and lets the event loop run between
// two chunks, so the window stays responsive while a long list fills. A
// search started from such a pause supersedes the listing in progress: the
// older listing stops at once and leaves the list to the newer one.
#include "ListaComprobantes.h"
#include "platform/Falla.h"
#include "platform/db/Recordset.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include <QStringList>
#include <functional>

class QWidget;

class FrmConsComprobantes : public DialogoModal {
public:
    FrmConsComprobantes();
    ~FrmConsComprobantes() override;

    QString NombreDialogo() const override { return QStringLiteral("FrmConsComprobantes"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    // Load: runs the listing.
    void Form_Load() override;
    // Closed by its close box: unloads without writing anything.
    void CierraVentana() override;

    // ---- Public fields ----
    QString Filtro;            // extra SQL condition of the listing; empty for none
    QString TC;                // type code or pseudo type to list
    QString NroComprobante;    // the choice; for purchase orders a comma list
    QString IdComplemento;
    QString Proveedor;

    // ---- Controls ----
    ListaComprobantes ListView1;
    // Tags of the eleven images, in order; indexes count from 1.
    const QStringList ImageList1{QStringLiteral("PR"),       QStringLiteral("Anulado"), QStringLiteral("Aprobado"),
                                 QStringLiteral("FC"),       QStringLiteral("NC"),      QStringLiteral("ND"),
                                 QStringLiteral("OT"),       QStringLiteral("Generico"), QStringLiteral("T3"),
                                 QStringLiteral("OC"),       QStringLiteral("OCG")};
    CampoTexto TxtNombre{QStringLiteral("TxtNombre")};
    CampoTexto TxtNumero{QStringLiteral("TxtNumero")};

    // ---- Listing state ----
    bool Pendientes = false;
    bool Transporte = false;
    // The row being written by AgregaFila; -1 when none.
    int ItemActual = -1;
    // The statement of the last listing and its family number (1 to 24).
    QString SqlListado;
    int Familia = 0;

    // ---- Handlers ----
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdBuscar_Click();
    void Form_Unload();
    void ListView1_DblClick();
    void ListView1_KeyDown(int& codigo, int mayusculas);
    // Column 0 is the rows' text, column c their sub-item c.
    void ListView1_ColumnClick(int columna);
    void TxtNombre_GotFocus();
    void TxtNumero_GotFocus();
    void TxtNombre_KeyPress(int& caracter);
    void TxtNumero_KeyPress(int& caracter);

    // ---- Methods ----
    // Index (from 1) of the first image whose tag equals the text (trimmed,
    // case ignored); the "Generico" image when none does, -1 when the list
    // has no such image either.
    qint16 ObtieneIndiceImagen(const QString& tc) const;
    // The listing: columns, statement, one row per record.
    void ConsultaCptes();
    // Lays out the columns for TC.
    void Encolumnar();
    // Adds the row of the current record of the listing's recordset.
    void AgregaFila();

    // ---- What the window provides ----
    // Width of a text in the window's font, in the units of the list's column
    // widths (pixels). Without a window: 8 per character.
    std::function<double(const QString&)> AnchoTexto;
    // Rows added between two turns of the event loop during a listing.
    int FilasPorTramo = 64;
    // What a listing runs between two chunks. By default the pending events:
    // every event while the window is on screen, before that no user input
    // (the caller's windows must not react while the picker loads).
    std::function<void()> ProcesaEventos;
    // Asked when the focus must move to the search button.
    std::function<void()> FocoEnBuscar;
    // The window that shows this logic (set by the view itself).
    void AsignaVentana(QWidget* ventana) { ventana_ = ventana; }
    QWidget* Ventana() const { return ventana_; }

private:
    void Acepta();
    void TextoEnfocado(CampoTexto& caja);
    void PasaEventos();
    // The listing's error rule: a value the list refuses is passed over,
    // anything else goes to the error dialog.
    int ReportaListado(const Falla& f);

    Recordset rs_;
    QWidget* ventana_ = nullptr;
    // Every listing takes the next number; one that finds a newer number
    // after a pause has been superseded and stops.
    quint64 generacion_ = 0;
    // Set when an answer to the error dialog ends the listing.
    bool listadoCortado_ = false;
};

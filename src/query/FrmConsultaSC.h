#pragma once
// The requisition query window: lists the stored requisitions of a range of
// load dates (the user's own, or every user's for an administrator),
// narrowed by suggested supplier and by part of a line's description; a
// double click shows one requisition's header and lines; "Imprimir" prints
// it; "&Excel" exports the list. The window only reads.
//
// The requisition window opens it with MuestraConsultaSolicitudes.
#include "platform/db/Recordset.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/Grilla.h"
#include "platform/ui/KelvaraCampos.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

class FrmConsultaSC : public DialogoModal {
public:
    FrmConsultaSC();
    ~FrmConsultaSC() override;

    QString NombreDialogo() const override { return QStringLiteral("FrmConsultaSC"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void Form_Load() override;
    // The close box unloads the window like "&Cerrar".
    void CierraVentana() override { Form_Unload(); }

    static QString Caption() { return QStringLiteral("Consulta de Solicitudes al Pañol"); }

    // ---- Controls ----
    // The eleven text boxes by their index (10 is empty), found by their data
    // field through IndiceCampo.
    ArregloCampos TxtFields;
    Grilla MSFlexGrid1{QStringLiteral("MSFlexGrid1")};   // the list
    Grilla MSFlexGrid2{QStringLiteral("MSFlexGrid2")};   // the chosen requisition's lines
    QString lblProv = QStringLiteral("...");            // the supplier's name
    QString StatusBar1[4] = {QStringLiteral("Código de Barra"), QStringLiteral("Marca"),
                             QStringLiteral("Presentación"), QStringLiteral("Unidad de Medida Base")};

    // ---- Window state ----
    QString TablaActiva;
    QString CamposSolicitud;
    Recordset rsTabla;
    bool ModoAlta = false, ModoBaja = false, ModoModificacion = false;
    CampoTexto* CampoActivo = nullptr;
    bool ConError = false;
    bool SolicitudCargada = false;

    // ---- Methods ----
    void Inicializa();
    void AbrirRecordset(const QString& lTablaActiva);
    void DetalleOn(bool) {}
    void InicializaGrids();
    // The list statement of the filter boxes. False (with the message shown)
    // when the boxes hold a date that is none, or a range that ends before
    // it starts.
    bool ArmaSqlSolicitudes(QString& sql);
    void CargaSolicitudes();
    void ImprimeSolicitudActual();
    void MuestraDatosLinea();
    void CampoValida(CampoTexto& Texto);
    void cmdConsultar();
    // The box bound to a data field (letter case ignored); nullptr when none is.
    CampoTexto* Caja(const QString& campo) const;

    // ---- Handlers ----
    void CmdBuscar_Click();
    void CmdImprimir_Click();
    void CmdExcel_Click();
    void CmdCancelar_Click() { Form_Unload(); }
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Unload();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid2_RowColChange() { MuestraDatosLinea(); }
    void TxtFields_GotFocus(int Index);
    void TxtFields_LostFocus(int Index);
    void TxtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void TxtFields_KeyPress(int Index, int& KeyAscii);
    void TxtFields_MouseDown(int Index, int Button);

    // The data-entry field object of this window (the view hooks the focus
    // moves on it).
    KelvaraCampos Campos;
    // Called after a handler changed what the labels and the status bar show.
    std::function<void()> AlCambiar;

private:
    void Avisa();
    std::vector<std::unique_ptr<CampoTexto>> cajas_;
};

// Opens the query window modally over `padre` and returns when it closes.
// Only one query window is open at a time: a second call while it is open
// does nothing.
void MuestraConsultaSolicitudes(QWidget* padre = nullptr);

#pragma once
// The requisition query window: lists the stored requisitions of a range of
// load dates (the user's own, or every user's for an administrator),
// narrowed by suggested supplier and by part of a line's description; a
// double click shows one requisition's header and lines; "Imprimir" prints
// it; "&Excel" exports the list. The window only reads: the save among its
// template routines below is reached by none of its controls.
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

class ClsCmnCptes;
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

    // ---- Routines of the window's template --------------------------------
    // The window's controls and commands never call them; they keep the
    // requisition window's contracts, working on this window's own state and
    // its detail grid (columns 0 article, 1 description, 2 unit, 3 quantity).
    bool Grabando = false;

    // Key filter of a number box: Backspace, Clear and Delete become 0; Enter
    // moves the focus on and keeps its code; arrows pass; any other key
    // becomes 0. The shift state is not read.
    void BloqueaTeclas(int& KeyCode, int Shift);
    // Binds the editor to a column of the detail grid (data field, lookup
    // table, longest text) for columns 0 to 3; any other column leaves the
    // editor as it was.
    void TextPropiedades(CampoTexto& Texto, long Columna);
    // Delete, End and Insert on a grid: Delete removes the current line, or
    // empties it on line 1; End moves the focus to the next control; Insert
    // puts an empty line at the current one. Nothing while a requisition is
    // shown. Faults go to the error dialog.
    void MsflexKey(Grilla& MsFlexGrid, int KeyCode);
    // The toolbar key words NUEVO, BORRAR, GRABAR, PLANILLA, CONSULTAR,
    // REPORTE, CERRAR and CANCELAR (any letter case); any other does nothing.
    void ProcesaBotonBarra(QString& Clave);
    // The storage-position locator (UbicacionesLctr) with this window's own
    // stock object.
    void Lctr_DevuelveUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad, QString& IdLote,
                                float& CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada);
    void Lctr_DarUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad, QString& IdLote,
                           float& CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada);
    // Inserts the requisition the header boxes and the detail grid hold, in
    // one transaction; only lines with an article code are written. Refused
    // (ConError) with nothing written when no line has one, or in delete
    // mode: this window has no way to delete a requisition.
    void ActualizarDatos();
    // CampoValida on every box in index order, stopping at the first refused;
    // true when none was.
    bool Datosvalidos();

    // The data-entry field object of this window (the view hooks the focus
    // moves on it).
    KelvaraCampos Campos;
    // Called after a handler changed what the labels and the status bar show.
    std::function<void()> AlCambiar;

private:
    void Avisa();
    ClsCmnCptes& Cmn();
    std::unique_ptr<ClsCmnCptes> cmn_;
    // The template branches of CampoValida that work on the detail grid's
    // current line: the refusal message, or empty when accepted. A current
    // row that is the title row raises.
    QString ValidaArticulo(const QString& valor);
    QString ValidaUnidad(const QString& valor);
    int FilaActualDetalle();
    std::vector<std::unique_ptr<CampoTexto>> cajas_;
};

// Opens the query window modally over `padre` and returns when it closes.
// Only one query window is open at a time: a second call while it is open
// does nothing.
void MuestraConsultaSolicitudes(QWidget* padre = nullptr);

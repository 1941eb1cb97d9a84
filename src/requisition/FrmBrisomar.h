#pragma once
// The requisition window: the program's start-up window and the one it runs
// in until it ends. This class is its logic — public fields, window state,
// controls as models and handlers as plain methods — and runs without a
// display; FrmBrisomarVista shows it and forwards the user's events.
//
// What other modules of the window bring (the lines editing and validation,
// the save, finalizing and printing, loading a stored requisition, the
// status and query windows, the bulk loaders, the voucher viewer) is reached
// through the hooks of `Enlaces`. A hook left empty answers with a message
// that the function is not available yet, so no command is ever silently
// dead.
#include "HuellaSolicitud.h"
#include "LecturaPendientes.h"
#include "platform/Valor.h"
#include "platform/db/Recordset.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/Grilla.h"
#include "platform/ui/Kelvara1.h"
#include "platform/ui/KelvaraCampos.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

class QWidget;
class FrmBrisomar;
namespace GrabacionBrisomar {
struct LineasJuzgadas;
}

// The window's designed caption, also the title of the program's own notices.
QString TituloAplicacion();

// A command button or check box as the logic sees it.
struct BotonComando {
    QString Name;
    QString Caption;
    QString ToolTipText;
    bool Enabled = true;
    bool Value = false;   // check boxes
};

// The hooks through which the window's other modules plug in. Each receives
// the window; each is optional (see the class comment).
struct EnlacesSolicitud {
    using Accion = std::function<void(FrmBrisomar&)>;
    // Field validation of a header box or of the cell editor; its verdict
    // goes to ConError. Unset: every value is accepted.
    std::function<void(FrmBrisomar&, CampoTexto&)> CampoValida;
    // The lookup of the active field (toolbar CONSULTAR, right click).
    Accion cmdConsultar;
    // Whole-form validation before a save or a deletion.
    std::function<bool(FrmBrisomar&)> Datosvalidos;
    // Before BORRAR asks anything: true when a deletion cannot act on what
    // the window shows (the clerk was told why); BORRAR then ends there and
    // everything on screen stays.
    std::function<bool(FrmBrisomar&)> RehusaBorrar;
    // The save (or the deletion while ModoBaja is set); failure in ConError.
    Accion ActualizarDatos;
    // Prints the requisition whose number the header shows (REPORTE).
    Accion ImprimeSolicitudActual;
    Accion CmdFinaliza;
    Accion CmdImprimir;
    // Loads the pending list's current requisition (double click).
    Accion CargaSolicitud;
    // Status window, modeless.
    Accion MuestraFinalizadas;
    // Query window, modal.
    Accion MuestraConsultaSolicitudes;
    // Voucher detail viewer: type, branch, number, letter.
    std::function<void(FrmBrisomar&, const QString& tc, const QString& sucursal, const QString& numero,
                       const QString& letra)>
        MuestraComprobante;
    // Line loaders.
    Accion CmdInsertar;
    Accion cmdCargarTomaPedido;
    Accion CmdDesdeOP;
    // Lays out the lines grid (called by InicializaGrids after the base
    // layout), for the module that edits the lines.
    Accion AlInicializarGrids;
    // The lines grid's double click (opens the cell editor over the current
    // cell) and the cell editor's key down (an advance key validates the
    // text, writes it into the cell and moves on), for the lines module.
    Accion MSFlexGrid2_DblClick;
    std::function<void(FrmBrisomar&, int& codigo, int mayusculas)> txtEdit2_KeyDown;
    // Settles the cell editor left open as Enter would settle it on its
    // cell, through the cell's check, without moving on; false when the
    // check refused it (told, the editor open with the keyboard and its
    // text selected). Unset: nothing is ever left open.
    std::function<bool(FrmBrisomar&)> AsientaEdicion;
};

// The message a hook left empty shows.
QString TextoNoDisponible(const QString& funcion);

class FrmBrisomar : public QObject {
    Q_OBJECT
public:
    FrmBrisomar();
    ~FrmBrisomar() override;

    // ---- Public variables ----
    bool pEsTransferencia = false;
    bool pSoloMovimientos = false;
    bool pSoloAjustes = false;
    bool pEsParteEgreso = false;
    bool gPermiteModificar = true;
    long CantidadSpl = 0;
    bool ImprimeUno = false;
    bool Paso = false;
    QString OrdenExterna;

    // ---- Window state ----
    bool ModoAlta = false;
    bool ModoBaja = false;
    bool ModoModificacion = false;
    Recordset rsTabla;
    QString TablaActiva;
    QString CamposSolicitud;
    // Empty until the first validation, then True (refused) or False.
    Valor ConError;
    // The control a refusal of the save is about: the lines grid, its cursor
    // on the cell to correct, a header box, or the cell editor whose text
    // its cell refused. GRABAR gives it the keyboard
    // once the refusal is settled, so that what the clerk types next goes
    // where the message pointed; none (a refusal about nothing the clerk can
    // type in) sends it to the promised-date box.
    QObject* ControlDelRechazo = nullptr;
    bool Grabando = false;
    CampoTexto* CampoActivo = nullptr;
    bool SolicitudCargada = false;
    // The stored requisition loaded from the pending list: its number and
    // how it stood when it was read (see HuellaSolicitud.h); both empty while
    // the window shows none. A delete or a finalize acts only on it.
    QString NroCargado;
    HuellaSolicitud HuellaCargada;
    bool OmitirMensaje = false;
    bool PermiteSinOT = false;
    bool Arrastrando = false;
    // The header boxes' validation switches, by index.
    std::array<bool, 6> ValidaCampo{};
    // Each header box's text when it last took the focus: a box left as it
    // was found, or given up with Escape, is not validated (the save checks
    // it).
    std::array<QString, 6> TextoAlEntrar{};
    // The deposit last accepted by the deposit validation.
    QString DepositoAnterior;
    // The lines GRABAR's whole-form validation judged, as the save is to
    // store them (RevisaLineasBrisomar.h): handed from the validation to the
    // save, which takes them; none outside a GRABAR.
    std::shared_ptr<const GrabacionBrisomar::LineasJuzgadas> LineasParaGrabar;

    // The window's caption; "Solicitud de Compra: USER" after a change of user.
    QString Caption;
    // Hidden by the unload.
    bool Visible = true;

    // ---- Controls ----
    ::Kelvara1 Kelvara1;
    ArregloCampos TxtFields;                 // 0 SUCURSAL … 5 Comentario
    Grilla MSFlexGrid1{QStringLiteral("MSFlexGrid1")};  // pending list
    Grilla MSFlexGrid2{QStringLiteral("MSFlexGrid2")};  // lines
    CampoTexto txtEdit2{QStringLiteral("txtEdit2")};    // cell editor of the lines
    BotonComando CmdUsuario, CmdConsultar2, CmdFinaliza, CmdVerFac, CmdVerPendientes, CmdImprimir;
    BotonComando CmdInsertar, cmdCargarTomaPedido, CmdDesdeOP, CmdFicha, ChkCrAuto;
    QString LblSol = QStringLiteral("&Solicitudes Pendientes");
    QString lblart = QStringLiteral("&Artículos");
    // Status bar panels.
    QStringList StatusBar1{QStringLiteral("Código de Barra"), QStringLiteral("Marca"), QStringLiteral("Presentación"),
                           QStringLiteral("Unidad de Medida Base")};
    // The data-entry field object of the window.
    KelvaraCampos Campos;

    // ---- Links ----
    EnlacesSolicitud Enlaces;
    // The Qt window, when there is one (skin and form set-up act on it).
    QWidget* Ventana = nullptr;
    // How the process ends (unload, bad start). Unset: nothing ends (tests).
    std::function<void(int codigo)> TerminaProceso;

    // ---- Load, initialisation, unload ----
    void Form_Load();
    void Inicializa();
    void AbrirRecordset(const QString& lTablaActiva);
    void Form_Unload(int& Cancel);
    void Form_Unload() {
        int c = 0;
        Form_Unload(c);
    }
    // The help text of the "/?" switch.
    static QString TextoAyudaParametros();

    // ---- Toolbar and keys ----
    void Kelvara1_Click(const QString& palabraClave);
    void Form_KeyDown(int& codigo, int mayusculas);
    void DetalleOn(bool Off);
    // The window's enable properties 1 to 8 as keys of the toolbar: 1
    // CANCELAR, 2 GRABAR, 3 BORRAR, 4 NUEVO, 5 CONSULTAR, 6 REPORTE, 7 CERRAR,
    // 8 PLANILLA.
    static int TeclaDePropiedad(int propiedad);
    void HabilitaPropiedad(int propiedad, bool valor);
    bool Propiedad(int propiedad) const;

    // ---- Buttons ----
    void CmdConsultar2_Click();
    void CmdVerPendientes_Click();
    void CmdVerFac_Click();
    void CmdUsuario_Click();
    void CmdFicha_Click();
    void CmdFinaliza_Click();
    void CmdImprimir_Click();
    void CmdInsertar_Click();
    void cmdCargarTomaPedido_Click();
    void CmdDesdeOP_Click();
    // The origin voucher key cut into type, branch, number and letter: the
    // identifier is the last 13 characters, the type the rest, trimmed.
    static void CortaClaveComprobante(const QString& clave, QString& tc, QString& sucursal, QString& numero,
                                      QString& letra);

    // ---- Header boxes ----
    CampoTexto& Campo(const QString& dataField);
    void TxtFields_GotFocus(int indice);
    void TxtFields_LostFocus(int indice);
    void TxtFields_KeyDown(int indice, int& codigo, int mayusculas);
    void TxtFields_KeyPress(int indice, int& caracter);
    void TxtFields_MouseDown(int indice, int boton);
    void TxtFields_Validate(int indice);

    // ---- Numbering ----
    // Proposes the next number into the three number boxes. False (with a
    // message and the boxes emptied) when no valid number can be proposed.
    bool AsignaNroComprobante();
    // Its two halves, which leave their reason in `motivo` instead of
    // showing it, so that a save can ask the number-range service (whose
    // own notices wait for the user) before its transaction and take the
    // number inside it. The point of sale of the requisition numbers, four
    // digits; empty when it cannot number requisitions.
    QString PuntoDeVentaSolicitud(QString* motivo = nullptr);
    // The next free number of `sucursal` into the boxes; false, with the
    // reason in `motivo` and the boxes emptied, when its numbers are used up.
    bool ProponeNumero(const QString& sucursal, QString* motivo = nullptr);

    // ---- Grids and pending list ----
    void InicializaGrids();
    void CargaPendientes();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void HabilitaEncabezado(bool habilita);

    // ---- Lines: the grid's handlers that other modules call ----
    void MSFlexGrid2_DblClick();
    void txtEdit2_KeyDown(int& codigo, int mayusculas);
    // Puts a value into a cell of the lines as a user would: the cell made
    // current, the editor opened over it, the value set, Enter. True when
    // the value was accepted (ConError False).
    bool IngresaEnLinea(int fila, int col, const QString& valor);
    // What the open cell editor shows, settled before a command reads the
    // lines or adds to them (GRABAR, the loaders): true when the command
    // may go on, false when the cell's own check refused the text and the
    // command stops there.
    bool AsientaEdicion();

    // ---- Work not yet stored ----
    // What the window shows now becomes the stored state it is compared
    // with: after it was cleared (Inicializa) and after a stored requisition
    // was loaded into it.
    void MarcaComoGuardado();
    // Whether the window shows something other than it did when it was last
    // cleared, saved or loaded: the promised date or the comment, a line
    // (typed, changed, or loaded from an order), or a text in the open cell
    // editor that its cell does not hold.
    bool HayTrabajoSinGuardar() const;
    // Before a command that drops what the window shows (NUEVO, CERRAR, a
    // requisition from the pending list, a change of user): true when it may
    // go on, that is when nothing is unsaved or the clerk answered Sí to the
    // question CANCELAR asks (No is the default).
    bool AbandonaTrabajo();
    // BORRAR: refused first when the window holds no loaded requisition to
    // delete, else confirmed, checked and deleted (the toolbar's caller
    // tells the window changed).
    void Borra();

    // ---- Routines of the window's template that no control calls ----
    void ActivaBotonConsulta();
    void BloqueaTeclasNumero(int& codigo, int mayusculas);
    void BloqueaRetroceso(int& caracter);

    // ---- Template routines kept callable: lines from a text file, the
    // stock-voucher loader, line totals and storage positions (definitions
    // in FrmBrisomarPlantilla.cpp) ----
    // Asks, lets the user pick a text file of "code, description, quantity"
    // records (one per line, comma-separated, 8-bit code page) and writes
    // one line per record from the grid's last row on: code in column 0,
    // description in 1, quantity in 7, the article's unit in 5 and cost in
    // 14; an unknown code gets "Inexistente" in column 5 and a cyan
    // description. Malformed records are listed by line number and skipped.
    void CargaDesdeArchivoTexto();
    // Loads the stock voucher whose lines rsTabla holds into the header
    // boxes and the lines grid. Columns the grid lacks (lots, series, the
    // balance copy, the movement id) are announced once and not written.
    void AsignarDatos();
    // Sum of column 15 over the lines. Traps nothing: a grid without the
    // column raises to the caller.
    double ObtieneImporte();
    // Lines whose column 7 is not 0, and the sum of column 7; the arguments
    // change only when the whole walk succeeded.
    void ObtieneTotales(double& Items, double& TotCantidades);
    // The storage-position locator with this window's own stock object.
    void Lctr_DarUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad, QString& IdLote,
                           float& CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada);
    void Lctr_DevuelveUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad, QString& IdLote,
                                float& CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada);
    // The window's common voucher object and file dialog, created on first use.
    class ClsCmnCptes& CmnCptes();
    class DialogoArchivos& DialogoArchivo();
private:
    std::shared_ptr<ClsCmnCptes> cmnCptes_;
    std::shared_ptr<DialogoArchivos> dialogoArchivos_;
public:

    // ---- Calls into the hooks ----
    void CampoValida(CampoTexto& caja);
    void cmdConsultar();
    bool Datosvalidos();
    void ActualizarDatos();
    // The verdict every caller reads from ConError: only True is a refusal
    // (Empty, before any validation, and False are not).
    bool HayError() const { return ConError.EsNulo() || ConError.EsVacio() ? false : ConError.ComoBooleano(); }

signals:
    // Something the view shows changed (caption, buttons, labels, visibility).
    void Cambiado();

private:
    void Avisa(const QString& funcion);
    void NumeroVacio();
    void LlenaPendientes(const QVector<FilaPendiente>& filas);
    // The question of CANCELAR; true on Sí.
    bool ConfirmaAbandono();
    // What MarcaComoGuardado took: the promised date and comment, and the
    // lines grid's texts with its width.
    QString comprometidaGuardada_, comentarioGuardado_;
    QVector<QString> lineasGuardadas_;
    int colsGuardadas_ = 0;
};

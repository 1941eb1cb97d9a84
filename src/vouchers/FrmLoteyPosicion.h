#pragma once
// The lot and position dialog: from which storage positions of a deposit
// (and, with lots, from which lot of each position) the quantity of one
// voucher line is taken. It lists the article's stock by position in the
// article's base unit (the unit every pick is told in, whatever the line's
// unit), and the deposit's balance without a position as a row
// of its own, marked as such; every row gets a quantity cell (CANT.). A line
// without picks gets a proposed distribution; a line with picks gets them
// back.
//
// Modes: positions and lots, or positions only. With lots only, or neither,
// nothing is listed: the window shows its caption and an empty grid, and its
// accept hands back no list.
//
// The logic runs without a display: the opener sets the public fields, calls
// CargaDatos, shows the window and reads Posiciones, Lotes and Cantidad1
// back. Every call uses a new object.
#include "vouchers/GrillasCpte.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/EditorCelda.h"
#include "platform/ui/Grilla.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class FrmLoteyPosicion : public DialogoModal {
public:
    FrmLoteyPosicion();

    QString NombreDialogo() const override { return QStringLiteral("FrmLoteyPosicion"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;

    // ---- Public fields ----
    QString Deposito;
    QString IUNIDAD;
    bool MostrarForm = false;
    bool EsConsultaDePosicionLote = false;   // the line has picks: put them back
    bool EsPosicion = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsPosicionYLote = false;            // recomputed by CargaDatos
    double Cantidad1 = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    QString Posiciones;
    QString Lotes;

    // ---- Window ----
    QString Caption = QStringLiteral("Posiciones");
    QString lblArticulo = QStringLiteral("Artículo-Descripción");
    Grilla MSFlexGrid1{QStringLiteral("MSFlexGrid1")};
    CampoTexto TxtEdit{QStringLiteral("TxtEdit")};
    EditorCelda Editor{MSFlexGrid1, TxtEdit};
    MedidorTexto Medidor;
    // Enter on the last row's quantity hands the focus to the accept button.
    std::function<void()> AlEnfocarAceptar;

    // ---- Loading ----
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    double SumaFilas(int MenosCual) const;
    // The row of the deposit's balance without a position; 0 when the
    // deposit has none.
    int FilaSinPosicion() const { return filaSinPosicion_; }

    // ---- Editing and accept ----
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    bool ValidaCantidadCantidadPedida();
    // Checks the editor's text; true refuses it (the message is shown).
    bool CampoValida();
    void CompletaTodoIgual();
    void Toolbar1_ButtonClick(int boton);
    // The pick list of a column: "|", then for every row with a quantity
    // its cell (with "*" and the quantity for positions) and a bar.
    QString ArmaLista(int col, bool conCantidad) const;

    // The dialog's one number-text conversion (regional format).
    static QString NumeroATexto(double d);
    static double TextoANumero(const QString& t);

    static constexpr int COL_POSICION = 0, COL_LOTE = 1, COL_UNIDAD = 2, COL_DISPONIBLE = 3, COL_CANT = 4;

private:
    void DistribuyeCantidad();
    void AjustaAnchoColumnas();
    void DescomponePosiciones(const QString& posiciones, const QString& lotes, QStringList& ArrPosiciones,
                              QStringList& ArrCantidades, QStringList& ArrLotes);
    void MueveConEnter();
    bool EsModoPosicion() const { return EsPosicion; }
    // Why a quantity cannot be taken from a row; empty when it can.
    QString RechazoCantidad(int fila, const QString& texto) const;
    QString Celda(int fila, int col) const;

    bool cargado_ = false;
    int filaSinPosicion_ = 0;
    // The article's base unit, the unit of every quantity the dialog lists
    // and hands back (empty before the load: the line's unit).
    QString unidadBase_;
    // The line's quantity told in that unit.
    double CantidadEnBase() const;
    // Each row's lot as the stock stores it, by row: the lot column shows it
    // trimmed, the accept hands it back in that form.
    QHash<int, QString> guardados_;
    // The CANT. column as the dialog proposed or restored it, by row: what
    // the accept lets through unjudged.
    QStringList propuestas_;
};

#pragma once
// The lot and series dialog: the lots, series or size codes of one voucher
// line. Incoming (a line that brings goods in): one grid row per unit, the
// operator types one code per row. Outgoing (a line that takes goods out):
// the article's stock rows in the deposit, less what the voucher's other
// lines already hold, with the line's earlier picks restored or a proposed
// distribution of the quantity; the operator corrects the quantities.
//
// The logic runs without a display: the opener sets the public fields, calls
// CargaDatos, shows the window (MuestraModal) or runs the accept itself, and
// reads Lotes, Series and Cantidad back. Every call uses a new object.
//
// Cells hold texts; numbers are written and read back under the regional
// format (NumeroATexto, TextoANumero), so fractions survive a decimal comma.
#include "vouchers/GrillasCpte.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CampoTexto.h"
#include "platform/ui/EditorCelda.h"
#include "platform/ui/Grilla.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class FrmCargaLotesySeries : public DialogoModal {
public:
    FrmCargaLotesySeries();

    QString NombreDialogo() const override { return QStringLiteral("FrmCargaLotesySeries"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    // Window set-up, once per object: reads the series-format setting.
    void Form_Load() override;

    // ---- Public fields ----
    QString Deposito;
    bool MostrarForm = false;
    bool EsConsultaDeSerieLote = false;   // true: outgoing
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false;            // recomputed by CargaDatos
    bool EsTalle = false;
    double Cantidad = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores;
    QString LotesAnteriores;
    QString Series;
    QString Lotes;
    QString SeriesExistentes;
    QString LotesExistentes;

    // ---- Window ----
    QString Caption = QStringLiteral("Numeros de Serie");
    QString lblArticulo = QStringLiteral("Artículo-Descripción");
    Grilla MSFlexGrid1{QStringLiteral("MSFlexGrid1")};
    CampoTexto TxtEdit{QStringLiteral("TxtEdit")};
    EditorCelda Editor{MSFlexGrid1, TxtEdit};
    // Width of a text in the window's font, in twips; the view sets it.
    MedidorTexto Medidor;

    // ---- Loading ----
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void VerificaExistenciasEnGrilla();
    double SumaFilas(int MenosCual) const;

    // ---- Editing and accept ----
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    bool ValidaCantidadCantidadPedida();
    void CompletaCantidades();
    void CompletaTodoIgual();
    // Checks the editor's text; true refuses it (the message is shown).
    bool CampoValida();
    void Toolbar1_ButtonClick(int boton);
    // F2 accepts, whatever control has the focus.
    void Form_KeyDown(int codigo);
    // The last column of a row for Enter.
    int UltimaColumna() const;

    // The dialog's one number-text conversion: shortest form, regional
    // decimal separator; reading takes either separator, a blank or a text
    // that is no number reads 0.
    static QString NumeroATexto(double d);
    static double TextoANumero(const QString& t);

    // Column of the quantity taken (outgoing) and first entry column.
    static constexpr int COL_LOTE = 0, COL_SERIE = 1, COL_STOCK = 2, COL_CANT = 3;
    static constexpr int COL_ENTRADA = 1;

private:
    void AjustaAnchoColumnas();
    void DistribuyeCantidad();
    void RestauraLista(QString lista, int col);
    void MueveConEnter();
    bool PuedeEditar(int fila, int col) const;
    QString Clave(int fila) const;
    // Why a quantity cannot be taken from a row; empty when it can.
    QString RechazoCantidad(int fila, const QString& texto) const;
    // Why an incoming entry cannot be the text of column `col`: "-", which
    // the lists the dialog hands back hold for a blank row; empty when it
    // can.
    QString RechazoEntrada(int col, const QString& texto) const;
    QVector<int> ColumnasEntrada() const;

    bool cargado_ = false;
    bool formatoSerie_ = false;
    QVector<bool> ocultas_;
    // Outgoing: the line's own earlier quantity by row, which the stock
    // column already had taken off with the other lines' picks.
    QVector<double> propias_;
    // Outgoing: each lot row's lot as the stock stores it, by row.
    QHash<int, QString> guardados_;
    // The quantity column as the dialog proposed or restored it, by row:
    // what the accept lets through unjudged.
    QStringList propuestas_;
    // Incoming: each entry column as the line's earlier lists restored it
    // (a blank row of those lists comes back as "-"), by column and row:
    // what the accept lets through unjudged.
    QHash<int, QStringList> restauradas_;
};

#pragma once
// The real-charges dialog: the pending applied real charges of one customer
// account as a list with a check box per row. The operator ticks the charges
// to apply, may lower the amount of a ticked charge through the holder's
// popup (right button) and accepts, by button or Escape; the ticked charges
// are then left in gCargosReales. There is no cancel: closing the window by
// its frame hands nothing back.
//
// The opener sets Cliente and Matricula and shows the dialog modally
// (MuestraModal); the input box for a new amount is a modal dialog of its
// own (CajaEntrada), so that tests script both through the dialog host.
#include "CargosReales.h"
#include "platform/ui/AnfitrionDialogos.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Grilla;

// The standard input box: a prompt, a title and a preset answer. Accepting
// leaves the typed text in Respuesta; cancelling or closing leaves "".
class CajaEntrada : public DialogoModal {
public:
    QString NombreDialogo() const override { return QStringLiteral("InputBox"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void CierraVentana() override { Respuesta.clear(); }

    QString Prompt;
    QString Title;
    QString Default;
    QString Respuesta;

    void Acepta(const QString& texto);
    void Cancela();
};
// Shows an input box and returns the answer ("" when it was not accepted).
QString InputBox(const QString& prompt, const QString& titulo, const QString& preset, QWidget* padre = nullptr);

class FrmCtrlCargosReales : public DialogoModal {
public:
    QString NombreDialogo() const override { return QStringLiteral("FrmCtrlCargosReales"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void Form_Load() override;
    // Closing by the frame: no accept, gCargosReales keeps what it held.
    void CierraVentana() override {}

    // Set by the opener before the window loads.
    QString Cliente;
    // Held for the opener; the list shows every pending charge of the account.
    QString Matricula;

    // ---- Controls ----
    struct Columna {
        QString Text;
        int Width = 0;   // twips
    };
    struct Fila {
        QString Key;
        QString Text;              // "Fecha"
        QStringList SubItems{"", "", "", ""};   // sub-items 1 to 4: Matricula, Concepto, amount, Observaciones
        bool Checked = false;
        QString SubItem(int i) const { return SubItems.value(i - 1); }
        void SetSubItem(int i, const QString& t) { SubItems[i - 1] = t; }
    };
    struct Rect {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    static constexpr const char* TituloDisenio = "Control de Cargos Reales";
    static constexpr const char* TextoMensaje =
        "Puede modifcar el Importe a Aplicar, seleccionandolo con el boton derecho del mouse...";
    QString Label1 = QString::fromLatin1(TituloDisenio);
    QVector<Columna> ColumnHeaders;
    QVector<Fila> ListItems;
    int SelectedItem = -1;   // index into ListItems; -1: none
    // Design geometry, twips.
    Rect GeoLabel1{0, 0, 9615, 255};
    Rect GeoListView1{0, 240, 9615, 3975};
    Rect GeoLblMensaje{120, 4320, 6495, 255};
    Rect GeoCmdAceptar{6720, 4320, 2895, 320};
    // The frame around the client area, twips (the window's outer size is
    // the client size plus these).
    static constexpr int BordeAncho = 240;
    static constexpr int BordeAlto = 455;

    // Width of a text in the window's font, in twips.
    std::function<int(const QString&)> AnchoTexto;
    // The window the popup and the input box open from (set by the view).
    QWidget* Ventana = nullptr;

    // ---- Procedures ----
    void CargarDatos();
    void InicializaGrid();
    void CambiaImporte();
    void PintarFila(Grilla& MSFlexGrid1, long Fila, long Color);

    // ---- Events ----
    void Form_KeyDown(int& KeyCode, int Shift);
    // The window's outer size, twips.
    void Form_Resize(int ancho, int alto);
    void Form_Unload() {}
    void CmdAceptar_Click();
    void ListView1_BeforeLabelEdit(int& Cancel) { Cancel = 1; }
    void ListView1_AfterLabelEdit(int& Cancel, QString&) { Cancel = 1; }
    void ListView1_MouseDown(int Button, int Shift, float x, float y);

    static QString SqlCargos(const QString& cuenta);
};

#pragma once
// The lines grid of the requisition window and its cell editor: the column
// bindings (data field, lookup table, length), which cells may be edited,
// the editor's keys and where Enter goes, the grid's Delete, Insert and End,
// the decimal-separator filter and the line's information in the status bar.
//
// The editing itself is the platform's EditorCelda over MSFlexGrid2 and
// txtEdit2; this module gives it the window's rules through its hooks and
// plugs the window's handlers into FrmBrisomar's hooks, so that the lookups
// and the bulk loaders can put a value into a line through a simulated Enter
// (FrmBrisomar::IngresaEnLinea).
#include "platform/ui/EditorCelda.h"
#include <QObject>
#include <functional>
#include <optional>

class FrmBrisomar;
class FrmBrisomarVista;

class LineasBrisomar : public QObject {
    Q_OBJECT
public:
    // Line columns.
    enum Columna {
        Articulo = 0, Descripcion = 1, Unidad = 3, Cantidad = 4, Precio = 5, Cliente = 6, Ot = 7, Marca = 8,
        Presentacion = 9, CodBarra = 10, UnidadBase = 11, TcOrigen = 12, CpteOrigen = 13, Stock = 14, Reserva = 15,
    };

    explicit LineasBrisomar(FrmBrisomar& ventana);
    FrmBrisomar& f;
    EditorCelda editor;
    // The window moves the focus to its next control (End on the grid).
    std::function<void()> EnviaTab;

    // The editor's binding of a column; columns without one get the cleared
    // binding.
    static VinculoColumna VinculoDe(int col);
    void TextPropiedades(CampoTexto& texto, int columna);
    // Whether the cell of the lines grid may be edited.
    bool PuedeEditar(int fila, int col) const;

    void MsflexGridEdt(int KeyAscii);
    void EditKeyCode(int KeyCode);
    void MsflexKey(int KeyCode);
    void MuestraDatosLinea();
    // Where Enter goes once the value is in the cell.
    void MueveConEnter();
    // Down one line (column 0 on an empty line, else 4), or a new line at
    // the end (column 0).
    void SiguienteLinea();

    // ---- Event handlers ----
    void MSFlexGrid2_Click();
    void MSFlexGrid2_EnterCell();
    void MSFlexGrid2_LeaveCell();
    void MSFlexGrid2_RowColChange();
    void MSFlexGrid2_GotFocus();
    void MSFlexGrid2_KeyDown(int& KeyCode, int Shift);
    void MSFlexGrid2_KeyPress(int& KeyAscii);
    void MSFlexGrid2_DblClick();
    void txtEdit2_GotFocus();
    void txtEdit2_LostFocus();
    void txtEdit2_KeyDown(int& KeyCode, int Shift);
    void txtEdit2_KeyPress(int& KeyAscii);

private:
    bool EsGrillaLineas() const;
    // The editor's text the cell's check last refused (a loader's refused
    // line is left so, and the loader moves on from it).
    std::optional<QString> rehusado_;
    void ActivaConsulta();
};

// Plugs the lines module and the field validation into the window (the
// window owns the module). Called once per window.
LineasBrisomar& EnlazaLineas(FrmBrisomar& ventana);
// The same, and the view's grid, editor and keys hooked to its handlers.
LineasBrisomar& EnlazaLineas(FrmBrisomar& ventana, FrmBrisomarVista& vista);
// The module plugged into the window; null when none is.
LineasBrisomar* LineasDe(FrmBrisomar& ventana);

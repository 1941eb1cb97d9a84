#pragma once
// The editable grid: one text box laid over the current cell while it is
// edited. Typing on an editable cell opens the box (a printable character
// replaces the cell's text, Enter, space or a double click edit it), an
// advance key confirms it: the window validates the text, then Enter writes
// it into the cell and moves on, Up and Down move a row; Escape drops the
// text unjudged.
// The box is bound to the column: data field, lookup table and maximum
// length. Each window keeps its own rules in the hooks (which cells open,
// the validation, where Enter goes), the way each window carries its own
// copy of these procedures.
//
// On screen (VistaGrilla with EnlazaEditor): the grid's key press opens the
// box (Abre), a double click opens it with 32, the box's key down goes to
// TeclaEnEditor (swallow the key when it answers true), the grid's focus-in
// and the grid's LeaveCell write the box into the cell (Asienta).
#include "CampoTexto.h"
#include "Grilla.h"
#include <QHash>
#include <optional>
#include <functional>

class QWidget;

struct VinculoColumna {
    QString campo;   // DataField: what the validation dispatches on
    QString tabla;   // Tag: the table the lookup searches; empty for none
    int largo = 0;   // MaxLength; 0 is no limit
};

class EditorCelda {
public:
    // While one lives, a loader feeds many lines through the editors: an
    // Enter does not let the pending events run (the loader's progress
    // banner lets them run once per line), so the window is not drawn
    // again for every line loaded. With the views that wait (Aplaza), that
    // takes bench-carga-ot's load with the window shown from 216 to 44 ms
    // (medians of 7; `xvfb-run -a -s "-screen 0 1280x900x24"
    // build/bin/bench-carga-ot 1000 5 --ventana`) and from 1,752-2,040 M
    // instructions to 502-579 M (1 round under callgrind, as in Grilla.h);
    // an Enter that let the events run would add 17-21 M of them alone.
    class CargaMasiva {
    public:
        CargaMasiva() { ++nivel_; }
        ~CargaMasiva();
        CargaMasiva(const CargaMasiva&) = delete;
        CargaMasiva& operator=(const CargaMasiva&) = delete;
        static bool Activa() { return nivel_ > 0; }
        // A view the load keeps off the screen (its window is not drawn)
        // need not follow every line: true when `vista` waits, and then
        // `alDia` runs once, when the last load ends, to bring it up to
        // date with its model. False, and nothing kept, for a view on
        // screen or when no load runs.
        static bool Aplaza(QWidget* vista, std::function<void()> alDia);

    private:
        static inline int nivel_ = 0;
    };

    EditorCelda(Grilla& grilla, CampoTexto& editor);
    Grilla& grilla;
    CampoTexto& editor;

    // Binding of each column; a column not listed gets the cleared binding.
    QHash<int, VinculoColumna> Vinculos;
    // While true nothing opens and no key acts (a stored record is shown).
    bool SoloLectura = false;
    // The verdict of the last validation: true refused the text.
    bool ConError = false;

    // Whether the current cell may be edited; default every cell.
    std::function<bool(int fila, int col)> PuedeEditar;
    // Validates the box's text; sets nothing itself, returns true to refuse.
    std::function<bool()> Valida;
    // Runs after every validation (status line of the window).
    std::function<void()> DespuesDeValidar;
    // Where Enter goes from the current cell once the text is in the cell;
    // default: the next column, or the next line from the last column.
    std::function<void()> MueveConEnter;
    // Whether a key confirms the box; default the data-entry object's rule.
    std::function<bool(int tecla)> EsTeclaAvance;
    // The grid takes the focus back; default writes the box into the cell
    // (Asienta). A window hooks its own GotFocus handler here.
    std::function<void()> AlTomarFocoGrilla;
    // After every binding (the window enables its lookup key by the Tag).
    std::function<void()> AlVincular;

    // Binds the box to a column (TextPropiedades).
    void Vincula(int col);
    // Opens the box over the current cell for a key typed on the grid
    // (32 for a double click) when the cell may be edited.
    void Abre(int caracter);
    // A key pressed in the box: on an advance key, validate, and when
    // accepted carry the key out; a refused text stays in the open box
    // selected, so that what the user types next replaces it instead of
    // being added to it. Returns whether the key was an advance key.
    bool TeclaEnEditor(int tecla);
    // Settles the open box as Enter would, without moving on: its text is
    // validated; accepted, it goes into the current cell and the box is
    // hidden (the grid takes the keyboard back when the box had it);
    // refused, the box stays open with its text selected and takes the
    // keyboard. Every way out of the box but Escape comes here (a command
    // that reads the cells, the grid taking the keyboard back, a click or
    // a key that leaves it), so that no text reaches a cell unjudged. A
    // text the check already accepted, unchanged since, is not judged
    // again. True when no box is left open; false also while the check
    // itself runs (a focus change it causes is no way out).
    bool Confirma();
    // Carries out a confirmed key: Enter, Escape, Up, Down; then the scroll
    // step.
    void TeclaConfirmada(int tecla);
    // Writes the open box's text into the current cell, unvalidated, and
    // hides it (the grid takes the focus or the cell is left).
    void Asienta();
    // Hides the box; its text is dropped.
    void Cancela();
    // Selects the box's whole text.
    void SeleccionaTodo();
    // Scrolls one row when the current cell is cut off at the grid's bottom.
    void Desplaza();
    // Moves to the next line: down one row (column `col`), or on the last
    // line appends one and goes to its column 0.
    void SiguienteLinea(int col = 0);
    // A typed "," or "." becomes the decimal separator; a second separator
    // is dropped (0).
    void FiltraDecimal(int& caracter) const;

    bool Abierto() const { return editor.Visible(); }

private:
    void DaFocoAGrilla();
    // Validates the open box's text (unless it is the one last accepted);
    // true when accepted.
    bool Juzga();
    // The text the check accepted, while the box that holds it is open.
    std::optional<QString> aceptado_;
    bool juzgando_ = false;
    // Where Down lands on `fila`: column 0, or, where column 0 is a title
    // column, the current column when it can be edited, else the first
    // column that can.
    int ColumnaAlBajar(int fila) const;
};

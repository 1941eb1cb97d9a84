#include "EditorCelda.h"
#include "KelvaraCampos.h"
#include "Teclas.h"
#include "platform/Falla.h"
#include "platform/Regional.h"
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace {
// The views waiting for the end of the load, in the order they first
// waited, each once.
struct VistaEnEspera {
    QPointer<QWidget> vista;
    std::function<void()> alDia;
};
std::vector<VistaEnEspera>& EnEspera() {
    static std::vector<VistaEnEspera> v;
    return v;
}
QHash<QWidget*, size_t>& PosicionEnEspera() {
    static QHash<QWidget*, size_t> p;
    return p;
}
}  // namespace

EditorCelda::CargaMasiva::~CargaMasiva() {
    if (--nivel_ > 0) return;
    std::vector<VistaEnEspera> vistas;
    vistas.swap(EnEspera());
    PosicionEnEspera().clear();
    for (VistaEnEspera& v : vistas)
        if (v.vista) v.alDia();
}

bool EditorCelda::CargaMasiva::Aplaza(QWidget* vista, std::function<void()> alDia) {
    if (nivel_ <= 0 || !vista || vista->updatesEnabled()) return false;
    std::vector<VistaEnEspera>& vistas = EnEspera();
    const auto p = PosicionEnEspera().constFind(vista);
    // A view deleted during the load may leave its address to a new one.
    if (p != PosicionEnEspera().constEnd() && vistas[*p].vista == vista) return true;
    PosicionEnEspera().insert(vista, vistas.size());
    vistas.push_back({vista, std::move(alDia)});
    return true;
}

EditorCelda::EditorCelda(Grilla& g, CampoTexto& e) : grilla(g), editor(e) {
    editor.SetVisible(false);
}

void EditorCelda::Vincula(int col) {
    static const VinculoColumna ninguno;
    const auto i = Vinculos.constFind(col);
    const VinculoColumna& v = i == Vinculos.cend() ? ninguno : *i;
    editor.DataField = v.campo;
    editor.Tag = v.tabla;
    editor.SetMaxLength(v.largo);
    if (AlVincular) AlVincular();
}

void EditorCelda::Abre(int caracter) {
    if (SoloLectura) return;
    if (PuedeEditar && !PuedeEditar(grilla.Row(), grilla.Col())) return;
    if (caracter >= 0 && caracter <= 32) {
        editor.SetText(grilla.Text());
        editor.SetSelStart(1000);
    } else {
        editor.SetText(QString(QChar(caracter)));
        editor.SetSelStart(1);
    }
    editor.Move(grilla.Left + grilla.CellLeft(), grilla.Top + grilla.CellTop(), grilla.CellWidth(),
                grilla.CellHeight());
    aceptado_.reset();
    editor.SetVisible(true);
    Vincula(grilla.Col());
    if (grilla.Height() < grilla.CellTop() + grilla.CellHeight() && grilla.TopRow() + 1 < grilla.Rows())
        grilla.SetTopRow(grilla.TopRow() + 1);
    try {
        editor.SetFocus();
    } catch (const Falla&) {
        // a box that cannot take the focus stays open without it
    }
}

bool EditorCelda::TeclaEnEditor(int tecla) {
    const bool avance = EsTeclaAvance ? EsTeclaAvance(tecla) : KelvaraCampos().EsTeclaAvance(tecla);
    if (!avance) return false;
    // Escape gives up the text: judging it first would only show a refusal
    // again and keep the box open.
    if (tecla == Tecla::Escape) {
        ConError = false;
        TeclaConfirmada(tecla);
        return true;
    }
    if (juzgando_) return true;
    if (Juzga()) TeclaConfirmada(tecla);
    else if (editor.Visible()) SeleccionaTodo();
    return true;
}

bool EditorCelda::Juzga() {
    if (aceptado_ && *aceptado_ == editor.Text()) {
        ConError = false;
        return true;
    }
    aceptado_.reset();
    juzgando_ = true;
    try {
        ConError = Valida ? Valida() : false;
        if (DespuesDeValidar) DespuesDeValidar();
    } catch (...) {
        juzgando_ = false;
        throw;
    }
    juzgando_ = false;
    // what the check leaves in the box (an article's own code for its
    // barcode) is what it accepted
    if (!ConError && editor.Visible()) aceptado_ = editor.Text();
    return !ConError;
}

bool EditorCelda::Confirma() {
    if (!Abierto()) return true;
    if (juzgando_) return false;
    if (!Juzga()) {
        // as Enter leaves a refused text, and the keyboard on it: the
        // command that asked stops, and the correction goes here
        if (editor.Visible()) {
            SeleccionaTodo();
            try {
                editor.SetFocus();
            } catch (const Falla&) {
                // a box that cannot take the focus stays open without it
            }
        }
        return false;
    }
    // The grid takes the keyboard back from the box, as after Enter; the
    // text goes into the cell either way.
    if (editor.TieneFoco()) grilla.SetFocus();
    Asienta();
    return true;
}

void EditorCelda::DaFocoAGrilla() {
    grilla.SetFocus();
    // The focus change lands before the cell is committed and the cursor
    // moves. What the clerk typed or clicked after the key being handled
    // waits until that key is done: run here, a character would reach the
    // cell just left instead of the next one, and a toolbar key or click
    // (NUEVO, "Cambiar Usuario") would clear the window before this key
    // moves the new requisition's cursor off its article.
    if (QCoreApplication::instance() && !CargaMasiva::Activa())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (AlTomarFocoGrilla) AlTomarFocoGrilla();
    else Asienta();
}

void EditorCelda::TeclaConfirmada(int tecla) {
    if (SoloLectura) return;
    switch (tecla) {
    case Tecla::Enter:
        DaFocoAGrilla();
        if (MueveConEnter) {
            MueveConEnter();
        } else if (grilla.Col() >= grilla.Cols() - 1) {
            SiguienteLinea(0);
        } else {
            grilla.SetCol(grilla.Col() + 1);
        }
        break;
    case Tecla::Escape:
        Cancela();
        grilla.SetFocus();
        break;
    case Tecla::Arriba:
        DaFocoAGrilla();
        if (grilla.Row() > grilla.FixedRows()) grilla.SetRow(grilla.Row() - 1);
        break;
    case Tecla::Abajo:
        DaFocoAGrilla();
        if (grilla.Row() < grilla.Rows() - 1) grilla.MueveA(grilla.Row() + 1, ColumnaAlBajar(grilla.Row() + 1));
        break;
    default:
        break;
    }
    Desplaza();
}

int EditorCelda::ColumnaAlBajar(int fila) const {
    if (grilla.FixedCols() == 0) return 0;
    // Column 0 is a title column there: the cursor keeps to the cells the
    // editor opens on, so that what is typed next lands in a cell.
    const auto editable = [&](int c) {
        return c >= grilla.FixedCols() && c < grilla.Cols() && (!PuedeEditar || PuedeEditar(fila, c));
    };
    if (editable(grilla.Col())) return grilla.Col();
    for (int c = grilla.FixedCols(); c < grilla.Cols(); ++c)
        if (editable(c)) return c;
    return grilla.Col();
}

void EditorCelda::Asienta() {
    aceptado_.reset();
    if (!editor.Visible()) return;
    grilla.SetText(editor.Text());
    editor.SetVisible(false);
}

void EditorCelda::Cancela() {
    aceptado_.reset();
    editor.SetVisible(false);
}

void EditorCelda::SeleccionaTodo() { editor.SeleccionaTodo(); }

void EditorCelda::Desplaza() {
    if (grilla.Height() < grilla.CellTop() + grilla.CellHeight() && grilla.TopRow() + 1 < grilla.Rows())
        grilla.SetTopRow(grilla.TopRow() + 1);
}

void EditorCelda::SiguienteLinea(int col) {
    if (grilla.Row() < grilla.Rows() - 1) {
        grilla.MueveA(grilla.Row() + 1, col);
    } else {
        grilla.SetRows(grilla.Rows() + 1);
        grilla.MueveA(grilla.Rows() - 1, 0);
    }
}

void EditorCelda::FiltraDecimal(int& caracter) const {
    if (caracter != ',' && caracter != '.') return;
    const QChar sep = Regional::SeparadorDecimal();
    if (editor.Text().trimmed().contains(sep)) caracter = 0;
    else caracter = sep.unicode();
}

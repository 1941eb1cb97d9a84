/*
 * Shows a Grilla in a QTableView through a ModeloGrilla and keeps the two in step both ways. Grid
 * signals push row height, column widths, the cursor and the scroll position into the view. The
 * view's current-cell changes, header drags, scrolling and resizing are written back to the grid.
 * sincronizando_ is set around each such write so that the echo it causes is ignored. Keys, clicks
 * and focus go to the std::function handlers, and one text editor can be laid over the current
 * cell.
 */
#include "VistaGrilla.h"
#include "CajaTexto.h"
#include "EditorCelda.h"
#include "Teclas.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {
// Converts twips to pixels, rounded to the nearest pixel by adding half a pixel's twips before the
// integer division.
int Px(int twips) { return (twips + Grilla::TwipsPorPixel / 2) / Grilla::TwipsPorPixel; }
}

VistaGrilla::VistaGrilla(Grilla& grilla, QWidget* padre) : QTableView(padre), g_(grilla), modelo_(grilla) {
    setObjectName(grilla.Name);
    setModel(&modelo_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells are never edited in place. Typing goes to AlTeclaPulsada, and the box from
    // EnlazaEditor is placed over the cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item scrolling makes the scroll bars count rows and columns. AplicaPosicion and
    // scrollContentsBy rely on this to map them to TopRow and LeftCol.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // A minimum of zero lets narrow widths from the grid be applied as given rather than raised to
    // the header's minimum.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);

    connect(&g_, &Grilla::EstructuraCambiada, this, &VistaGrilla::Refresca);
    connect(&g_, &Grilla::ColumnasCambiadas, this, &VistaGrilla::AplicaColumnas);
    connect(&g_, &Grilla::PosicionCambiada, this, &VistaGrilla::AplicaPosicion);
    connect(&g_, &Grilla::Desplazada, this, &VistaGrilla::AplicaPosicion);
    connect(&g_, &Grilla::FocoPedido, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(this, &QAbstractItemView::clicked, this, [this] { if (AlClic) AlClic(); });
    // A width dragged by the user becomes the column's width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int seccion, int, int nuevo) {
        // A resize made by AplicaColumnas itself is not written back, which would start a loop.
        if (sincronizando_) return;
        sincronizando_ = true;
        // Section index back to grid column, and pixels back to twips.
        g_.SetColWidth(seccion + g_.FixedCols(), nuevo * Grilla::TwipsPorPixel);
        sincronizando_ = false;
        ColocaEditor();
    });
    Refresca();
}

// While a load keeps the grid off the screen it follows the grid once, at
// the end, not the cursor's every move. Then the current cell is brought
// into sight as the view measures it (the grid's height, which it reckons
// by, takes in the titles and the scroll bar) and the grid learns where the
// view scrolled to.
bool VistaGrilla::Aplazada() {
    // Every caller returns at once while this is true.
    return EditorCelda::CargaMasiva::Aplaza(this, [this] {
        Refresca();
        if (currentIndex().isValid()) scrollTo(currentIndex());
    });
}

void VistaGrilla::Refresca() {
    if (Aplazada()) return;
    const int alto = Px(g_.AltoFila());
    verticalHeader()->setDefaultSectionSize(alto);
    horizontalHeader()->setVisible(g_.FixedRows() > 0);
    // The title band is one row tall per fixed row, and at least one, so two fixed rows get twice
    // the row height for their two-line titles.
    horizontalHeader()->setFixedHeight(alto * std::max(1, g_.FixedRows()));
    verticalHeader()->setVisible(g_.FixedCols() > 0);
    AplicaColumnas();
    AplicaPosicion();
}

void VistaGrilla::AplicaColumnas() {
    if (sincronizando_ || Aplazada()) return;
    sincronizando_ = true;
    for (int c = g_.FixedCols(); c < g_.Cols(); ++c) {
        const int s = c - g_.FixedCols();
        const int ancho = g_.ColWidth(c);
        // A width of 0 hides the column rather than showing it zero pixels wide.
        setColumnHidden(s, ancho == 0);
        if (ancho > 0) setColumnWidth(s, Px(ancho));
    }
    int fijas = 0;
    // The row-title strip is as wide as all fixed columns together, and a hidden one adds nothing.
    for (int c = 0; c < g_.FixedCols(); ++c) fijas += Px(g_.ColWidth(c));
    if (g_.FixedCols() > 0) verticalHeader()->setFixedWidth(fijas);
    sincronizando_ = false;
    ColocaEditor();
}

void VistaGrilla::AplicaPosicion() {
    if (sincronizando_ || Aplazada()) return;
    sincronizando_ = true;
    // Only a cursor inside the scrolling cells maps to a model index. A cursor on a title cell
    // leaves the view's current cell as it was.
    if (g_.Row() >= g_.FixedRows() && g_.Col() >= g_.FixedCols() && g_.Row() < g_.Rows() && g_.Col() < g_.Cols())
        setCurrentIndex(modelo_.IndiceDe(g_.Row(), g_.Col()));
    // The grid's first visible row and column become scroll bar values, counted in items.
    verticalScrollBar()->setValue(g_.TopRow() - g_.FixedRows());
    horizontalScrollBar()->setValue(g_.LeftCol() - g_.FixedCols());
    sincronizando_ = false;
    ColocaEditor();
}

void VistaGrilla::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QTableView::currentChanged(actual, anterior);
    // A move made by AplicaPosicion is not written back. A cleared current index has no grid cell
    // to move to.
    if (sincronizando_ || !actual.isValid()) return;
    sincronizando_ = true;
    g_.MueveA(modelo_.FilaDe(actual), modelo_.ColDe(actual));
    sincronizando_ = false;
    ColocaEditor();
}

void VistaGrilla::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (!sincronizando_) {
        sincronizando_ = true;
        const int top = g_.FixedRows() + verticalScrollBar()->value();
        const int left = g_.FixedCols() + horizontalScrollBar()->value();
        // Scroll values past the last row or column are not passed to the grid.
        if (top < g_.Rows()) g_.SetTopRow(top);
        if (left < g_.Cols()) g_.SetLeftCol(left);
        sincronizando_ = false;
    }
    // Placed even during a sync, so the editor follows every scroll.
    ColocaEditor();
}

void VistaGrilla::keyPressEvent(QKeyEvent* e) {
    int codigo = CodigoTecla(e);
    // A key with a code reaches the key-down handler first. The event then goes on to the typing
    // check below.
    if (codigo && AlTeclaAbajo) {
        AlTeclaAbajo(codigo, EstadoMayusculas(e));
        if (codigo == 0) { e->accept(); return; }
    }
    int caracter = CodigoCaracter(e);
    // A key that types a character without Ctrl or Alt counts as typing, Enter's 13 included.
    // Backspace and Escape do not count, so they fall through to the view.
    const bool escribe = caracter && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                         && caracter != Tecla::Retroceso && caracter != Tecla::Escape;
    if (escribe) {
        // Typing on the grid goes to the window (it opens the cell editor),
        // never to the view's own search.
        if (AlTeclaPulsada) AlTeclaPulsada(caracter);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void VistaGrilla::mouseDoubleClickEvent(QMouseEvent* e) {
    // The handler runs after the view has handled the double-click itself.
    QTableView::mouseDoubleClickEvent(e);
    if (AlDobleClic) AlDobleClic();
}

void VistaGrilla::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    if (AlTomarFoco) AlTomarFoco();
}

void VistaGrilla::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    // The grid keeps its size in twips: the view's pixels times TwipsPorPixel.
    g_.SetHeight(height() * Grilla::TwipsPorPixel);
    g_.SetWidth(width() * Grilla::TwipsPorPixel);
    ColocaEditor();
}

CajaTexto* VistaGrilla::EnlazaEditor(CampoTexto& editor) {
    // Only one editor box is kept, so linking another replaces the earlier one. It lives in the
    // viewport, so visualRect gives its place directly.
    delete editor_;
    editor_ = new CajaTexto(editor, viewport());
    editor_->setFrame(false);
    editor_->setVisible(false);
    // Each Cambiado of the field places the box again, so its Visible state is followed.
    connect(&editor, &CampoTexto::Cambiado, this, &VistaGrilla::ColocaEditor);
    ColocaEditor();
    return editor_;
}

void VistaGrilla::ColocaEditor() {
    if (!editor_ || Aplazada()) return;
    const bool visible = editor_->campo().Visible();
    if (visible) {
        const QModelIndex i = modelo_.IndiceDe(g_.Row(), g_.Col());
        // A cursor on a title cell gives no index, and the box then stays where it was.
        if (i.isValid()) editor_->setGeometry(visualRect(i));
    }
    // Visibility is changed only when it differs from the box's present state.
    if (visible == editor_->isHidden()) editor_->setVisible(visible);
}

void VistaGrilla::SueltaManejadores() {
    // After this, no key, click or focus event reaches a handler.
    AlClic = nullptr;
    AlDobleClic = nullptr;
    AlTeclaAbajo = nullptr;
    AlTeclaPulsada = nullptr;
    AlTomarFoco = nullptr;
}

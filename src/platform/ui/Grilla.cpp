/*
 * Keeps the grid's cells in one flat, row-major vector of texts, with parallel vectors of formats
 * and per-row values that are created only when first needed. Methods that take a position check
 * it through Verifica or their own tests, and raise Falla 381 through FueraDeRango when it is
 * outside the grid. Changes reach the views through AvisaEstructura and AvisaCelda, which emit at
 * once while Redraw is on. While Redraw is off they only set pendiente_, and SetRedraw(true) then
 * sends one EstructuraCambiada and one ColumnasCambiadas for the whole batch. After a change of
 * size or of the fixed counts, Ajusta pulls the current cell, the fixed counts and the scroll
 * position back inside the grid.
 */
#include "Grilla.h"
#include "platform/Falla.h"
#include <algorithm>

namespace {
[[noreturn]] void FueraDeRango() {
    throw Falla(381, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("Grilla"));
}
}

Grilla::Grilla(const QString& nombre, QObject* padre) : QObject(padre), Name(nombre) {
    // The default grid is 2 by 2, so textos_ starts with 4 empty cells; formatos_ and datosFila_
    // stay empty.
    textos_.resize(qsizetype(filas_) * cols_);
    anchos_.fill(AnchoPorDefecto, cols_);
    alineaciones_.fill(General, cols_);
}

void Grilla::Verifica(int fila, int col) const {
    if (fila < 0 || fila >= Rows() || col < 0 || col >= cols_) FueraDeRango();
}

const Grilla::Formato& Grilla::formato(int fila, int col) const {
    // One default Formato, shared by every grid, is returned while no cell has been formatted; it
    // is handed out only as const, so it stays all zero.
    static const Formato propio;
    Verifica(fila, col);
    return formatos_.isEmpty() ? propio : formatos_[Indice(fila, col)];
}

Grilla::Formato& Grilla::formatoMutable(int fila, int col) {
    Verifica(fila, col);
    // The first formatted cell allocates a Formato for every cell, sized like textos_, so that
    // Indice addresses both vectors the same way.
    if (formatos_.isEmpty()) formatos_.resize(textos_.size());
    return formatos_[Indice(fila, col)];
}

template <class T>
QVector<T> Grilla::Reparte(const QVector<T>& v, int filas, int viejas, int nuevas) {
    // Example: 2 rows of 3 cells relaid as 2 rows of 2 gives 4 slots, and row 1 copies v[3] and
    // v[4] into r[2] and r[3] (v[2] and v[5] are dropped); going from 2 columns to 3, r[2] and
    // r[5] stay default-constructed.
    QVector<T> r(qsizetype(filas) * nuevas);
    const int comunes = std::min(viejas, nuevas);
    for (int f = 0; f < filas; ++f)
        for (int c = 0; c < comunes; ++c) r[qsizetype(f) * nuevas + c] = v[qsizetype(f) * viejas + c];
    return r;
}

void Grilla::AvisaEstructura() {
    if (redraw_) emit EstructuraCambiada();
    else pendiente_ = true;
}

void Grilla::AvisaCelda(int fila, int col) {
    if (redraw_) emit CeldaCambiada(fila, col);
    else pendiente_ = true;
}

// Keeps the current cell, the fixed counts and the scroll position inside
// the grid after a change of size.
void Grilla::Ajusta() {
    const int filas = Rows();
    // Fixed counts are capped at rows minus 1 so that one scrolling row remains; with 0 rows,
    // max(0, -1) makes the cap 0.
    fixedRows_ = std::min(fixedRows_, std::max(0, filas - 1));
    fixedCols_ = std::min(fixedCols_, std::max(0, cols_ - 1));
    const int f = std::clamp(fila_, 0, std::max(0, filas - 1));
    const int c = std::clamp(col_, 0, std::max(0, cols_ - 1));
    // The upper bound is raised to at least fixedRows_ so that clamp never gets a high bound below
    // its low one, for instance when rows shrink to the fixed count.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, filas - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, cols_ - 1));
    // Only a move of the current cell emits here; the scroll changes reach the views through the
    // AvisaEstructura that follows each call.
    if (f != fila_ || c != col_) {
        fila_ = f;
        col_ = c;
        emit PosicionCambiada();
    }
}

void Grilla::SetRows(int n) {
    if (n < 0) FueraDeRango();
    if (n == Rows()) return;
    // rows that go and come back come back empty
    textos_.resize(qsizetype(n) * cols_);
    if (!formatos_.isEmpty()) formatos_.resize(textos_.size());
    if (!datosFila_.isEmpty()) datosFila_.resize(n);
    filas_ = n;
    Ajusta();
    AvisaEstructura();
}

void Grilla::SetCols(int n) {
    if (n < 0) FueraDeRango();
    if (n == cols_) return;
    // A new column count changes the row stride, so each row has to be laid out again rather than
    // resized.
    textos_ = Reparte(textos_, filas_, cols_, n);
    if (!formatos_.isEmpty()) formatos_ = Reparte(formatos_, filas_, cols_, n);
    cols_ = n;
    // New columns get the default width (960 twips, 64 pixels at 15 per pixel) and General
    // alignment.
    anchos_.resize(n, AnchoPorDefecto);
    alineaciones_.resize(n, General);
    Ajusta();
    AvisaEstructura();
}

void Grilla::SetFixedRows(int n) {
    // Zero fixed rows is always accepted; otherwise one row must stay scrolling, so with 5 rows n
    // may be 0 to 4.
    if (n < 0 || (n > 0 && n >= Rows())) FueraDeRango();
    fixedRows_ = n;
    // Setting the fixed count also scrolls back to the first scrolling row.
    topRow_ = n;
    Ajusta();
    AvisaEstructura();
}

void Grilla::SetFixedCols(int n) {
    if (n < 0 || (n > 0 && n >= cols_)) FueraDeRango();
    fixedCols_ = n;
    leftCol_ = n;
    Ajusta();
    AvisaEstructura();
}

QString Grilla::TextMatrix(int fila, int col) const { return TextoCelda(fila, col); }
const QString& Grilla::TextoCelda(int fila, int col) const {
    Verifica(fila, col);
    return textos_[Indice(fila, col)];
}

void Grilla::SetTextMatrix(int fila, int col, const QString& texto) {
    Verifica(fila, col);
    QString& t = textos_[Indice(fila, col)];
    // Writing the same text again emits nothing, so repeated loads do not repaint unchanged cells.
    if (t == texto) return;
    t = texto;
    AvisaCelda(fila, col);
}

void Grilla::MueveTextMatrix(int fila, int col, QString&& texto) {
    Verifica(fila, col);
    QString& t = textos_[Indice(fila, col)];
    if (t == texto) return;
    t = std::move(texto);
    AvisaCelda(fila, col);
}

QString Grilla::TextArray(int indice) const {
    if (cols_ == 0 || indice < 0) FueraDeRango();
    // With 3 columns, index 7 is row 2, column 1; the row is range-checked inside TextMatrix.
    return TextMatrix(indice / cols_, indice % cols_);
}

void Grilla::SetTextArray(int indice, const QString& texto) {
    if (cols_ == 0 || indice < 0) FueraDeRango();
    SetTextMatrix(indice / cols_, indice % cols_, texto);
}

void Grilla::SetRow(int fila) { MueveA(fila, col_); }
void Grilla::SetCol(int col) { MueveA(fila_, col); }

void Grilla::MueveA(int fila, int col) {
    Verifica(fila, col);
    // The target is checked first, so a bad cell raises even when it would not move; a move to the
    // current cell emits nothing.
    if (fila == fila_ && col == col_) return;
    // LeaveCell comes before the fields change, so its handlers still see the old cell; the other
    // three signals see the new one.
    emit LeaveCell();
    fila_ = fila;
    col_ = col;
    emit PosicionCambiada();
    emit EnterCell();
    emit RowColChange();
}

void Grilla::SetCellBackColor(long color) {
    // The Cell* setters act on the current cell, and the first one of them allocates formatos_ for
    // the whole grid.
    formatoMutable(fila_, col_).fondo = color;
    AvisaCelda(fila_, col_);
}
void Grilla::SetCellForeColor(long color) {
    formatoMutable(fila_, col_).letra = color;
    AvisaCelda(fila_, col_);
}
void Grilla::SetCellFontBold(bool negrita) {
    formatoMutable(fila_, col_).negrita = negrita;
    AvisaCelda(fila_, col_);
}
void Grilla::SetCellFontSize(double puntos) {
    formatoMutable(fila_, col_).tamano = puntos;
    AvisaCelda(fila_, col_);
}

int Grilla::ColWidth(int col) const {
    if (col < 0 || col >= cols_) FueraDeRango();
    return anchos_[col];
}

void Grilla::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) FueraDeRango();
    // A negative width falls back to the default; 0 is kept, which hides the column.
    anchos_[col] = twips < 0 ? AnchoPorDefecto : twips;
    if (redraw_) emit ColumnasCambiadas();
    else pendiente_ = true;
}

int Grilla::ColAlignment(int col) const {
    if (col < 0 || col >= cols_) FueraDeRango();
    return alineaciones_[col];
}

void Grilla::SetColAlignment(int col, int alineacion) {
    // Only 0 to 9 (IzquierdaArriba to General) are accepted.
    if (col < 0 || col >= cols_ || alineacion < 0 || alineacion > General) FueraDeRango();
    alineaciones_[col] = alineacion;
    if (redraw_) emit ColumnasCambiadas();
    else pendiente_ = true;
}

void Grilla::SetAltoFila(int twips) {
    altoFila_ = std::max(0, twips);
    AvisaEstructura();
}

void Grilla::SetTopRow(int fila) {
    if (fila < 0 || fila >= Rows()) FueraDeRango();
    // A row among the fixed ones scrolls to the first scrolling row; Desplazada is emitted
    // whatever Redraw is.
    const int t = std::max(fila, fixedRows_);
    if (t == topRow_) return;
    topRow_ = t;
    emit Desplazada();
}

void Grilla::SetLeftCol(int col) {
    if (col < 0 || col >= cols_) FueraDeRango();
    const int l = std::max(col, fixedCols_);
    if (l == leftCol_) return;
    leftCol_ = l;
    emit Desplazada();
}

int Grilla::CellLeft() const {
    int x = 0;
    // Fixed columns never scroll, so their left edge is just the sum of the widths before them.
    if (col_ < fixedCols_) {
        for (int c = 0; c < col_; ++c) x += anchos_[c];
        return x;
    }
    for (int c = 0; c < fixedCols_; ++c) x += anchos_[c];
    // Example with widths of 960, 1 fixed column and leftCol 3: column 5 gives 960 + 2 × 960 =
    // 2880, while column 2, scrolled off to the left, gives 960 − 960 = 0.
    if (col_ >= leftCol_)
        for (int c = leftCol_; c < col_; ++c) x += anchos_[c];
    else
        for (int c = col_; c < leftCol_; ++c) x -= anchos_[c];
    return x;
}

int Grilla::CellTop() const {
    if (fila_ < fixedRows_) return fila_ * altoFila_;
    // Example: 1 fixed row, topRow 4, row 6 and rows of 300 twips give (1 + 2) × 300 = 900; rows
    // above topRow come out negative.
    return (fixedRows_ + (fila_ - topRow_)) * altoFila_;
}

void Grilla::AddItem(const QString& texto, int indice) {
    const int n = Rows();
    // A negative index and an index equal to Rows both append.
    if (indice < 0) indice = n;
    if (indice > n) FueraDeRango();
    const QStringList partes = texto.split(QLatin1Char('\t'));
    // The row is first filled with empty cells; tab-separated parts beyond Cols are dropped
    // ("A\tB\tC\tD" in 3 columns loses D), and missing parts stay empty.
    textos_.insert(Indice(indice, 0), cols_, QString());
    for (int c = 0; c < cols_ && c < partes.size(); ++c) textos_[Indice(indice, c)] = partes[c];
    if (!formatos_.isEmpty()) formatos_.insert(Indice(indice, 0), cols_, Formato{});
    // An invalid value is inserted at the same index, so each row keeps its own value when rows
    // below it shift.
    if (!datosFila_.isEmpty()) datosFila_.insert(indice, QVariant());
    ++filas_;
    AvisaEstructura();
}

void Grilla::RemoveItem(int indice) {
    if (indice < 0 || indice >= Rows()) FueraDeRango();
    // A fixed row can go; a scrolling row cannot when it is the only one left: with 2 rows and 1
    // fixed row, removing row 1 raises 30015.
    if (indice >= fixedRows_ && Rows() - fixedRows_ <= 1)
        throw Falla(30015, QStringLiteral("No se puede quitar la última fila no fija"), QStringLiteral("Grilla"));
    textos_.remove(Indice(indice, 0), cols_);
    if (!formatos_.isEmpty()) formatos_.remove(Indice(indice, 0), cols_);
    if (!datosFila_.isEmpty()) datosFila_.remove(indice);
    --filas_;
    // Ajusta brings the current cell back inside when the last row was current.
    Ajusta();
    AvisaEstructura();
}

QVariant Grilla::DatoFila(int fila) const {
    if (fila < 0 || fila >= Rows()) FueraDeRango();
    return datosFila_.isEmpty() ? QVariant() : datosFila_[fila];
}

void Grilla::SetDatoFila(int fila, const QVariant& dato) {
    if (fila < 0 || fila >= Rows()) FueraDeRango();
    if (datosFila_.isEmpty()) datosFila_.resize(filas_);
    datosFila_[fila] = dato;
}

void Grilla::Clear() {
    // The vector keeps its size, so rows, columns and the current cell stay; formats and row
    // values are dropped entirely.
    textos_.fill(QString());
    formatos_.clear();
    datosFila_.clear();
    AvisaEstructura();
}

void Grilla::SetRedraw(bool redraw) {
    if (redraw == redraw_) return;
    redraw_ = redraw;
    // Both signals go out whatever kind of change was held back; switching on with nothing pending
    // emits nothing.
    if (redraw_ && pendiente_) {
        pendiente_ = false;
        emit EstructuraCambiada();
        emit ColumnasCambiadas();
    }
}

#include "Grilla.h"
#include "platform/Falla.h"
#include <algorithm>

namespace {
[[noreturn]] void FueraDeRango() {
    throw Falla(381, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("Grilla"));
}
}

Grilla::Grilla(const QString& nombre, QObject* padre) : QObject(padre), Name(nombre) {
    celdas_.resize(2);
    for (auto& f : celdas_) f.resize(cols_);
    anchos_.fill(AnchoPorDefecto, cols_);
    alineaciones_.fill(General, cols_);
}

void Grilla::Verifica(int fila, int col) const {
    if (fila < 0 || fila >= Rows() || col < 0 || col >= cols_) FueraDeRango();
}

const Grilla::Celda& Grilla::celda(int fila, int col) const {
    Verifica(fila, col);
    return celdas_[fila][col];
}

Grilla::Celda& Grilla::celdaMutable(int fila, int col) {
    Verifica(fila, col);
    return celdas_[fila][col];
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
    fixedRows_ = std::min(fixedRows_, std::max(0, filas - 1));
    fixedCols_ = std::min(fixedCols_, std::max(0, cols_ - 1));
    const int f = std::clamp(fila_, 0, std::max(0, filas - 1));
    const int c = std::clamp(col_, 0, std::max(0, cols_ - 1));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, filas - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, cols_ - 1));
    if (f != fila_ || c != col_) {
        fila_ = f;
        col_ = c;
        emit PosicionCambiada();
    }
}

void Grilla::SetRows(int n) {
    if (n < 0) FueraDeRango();
    if (n == Rows()) return;
    const int antes = Rows();
    celdas_.resize(n);
    for (int i = antes; i < n; ++i) celdas_[i].resize(cols_);
    Ajusta();
    AvisaEstructura();
}

void Grilla::SetCols(int n) {
    if (n < 0) FueraDeRango();
    if (n == cols_) return;
    cols_ = n;
    for (auto& f : celdas_) f.resize(n);
    anchos_.resize(n, AnchoPorDefecto);
    alineaciones_.resize(n, General);
    Ajusta();
    AvisaEstructura();
}

void Grilla::SetFixedRows(int n) {
    if (n < 0 || (n > 0 && n >= Rows())) FueraDeRango();
    fixedRows_ = n;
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

QString Grilla::TextMatrix(int fila, int col) const { return celda(fila, col).texto; }
const QString& Grilla::TextoCelda(int fila, int col) const { return celda(fila, col).texto; }

void Grilla::SetTextMatrix(int fila, int col, const QString& texto) {
    Celda& c = celdaMutable(fila, col);
    if (c.texto == texto) return;
    c.texto = texto;
    AvisaCelda(fila, col);
}

QString Grilla::TextArray(int indice) const {
    if (cols_ == 0 || indice < 0) FueraDeRango();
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
    if (fila == fila_ && col == col_) return;
    emit LeaveCell();
    fila_ = fila;
    col_ = col;
    emit PosicionCambiada();
    emit EnterCell();
    emit RowColChange();
}

void Grilla::SetCellBackColor(long color) {
    celdaMutable(fila_, col_).fondo = color;
    AvisaCelda(fila_, col_);
}
void Grilla::SetCellForeColor(long color) {
    celdaMutable(fila_, col_).letra = color;
    AvisaCelda(fila_, col_);
}
void Grilla::SetCellFontBold(bool negrita) {
    celdaMutable(fila_, col_).negrita = negrita;
    AvisaCelda(fila_, col_);
}
void Grilla::SetCellFontSize(double puntos) {
    celdaMutable(fila_, col_).tamano = puntos;
    AvisaCelda(fila_, col_);
}

int Grilla::ColWidth(int col) const {
    if (col < 0 || col >= cols_) FueraDeRango();
    return anchos_[col];
}

void Grilla::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) FueraDeRango();
    anchos_[col] = twips < 0 ? AnchoPorDefecto : twips;
    if (redraw_) emit ColumnasCambiadas();
    else pendiente_ = true;
}

int Grilla::ColAlignment(int col) const {
    if (col < 0 || col >= cols_) FueraDeRango();
    return alineaciones_[col];
}

void Grilla::SetColAlignment(int col, int alineacion) {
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
    if (col_ < fixedCols_) {
        for (int c = 0; c < col_; ++c) x += anchos_[c];
        return x;
    }
    for (int c = 0; c < fixedCols_; ++c) x += anchos_[c];
    if (col_ >= leftCol_)
        for (int c = leftCol_; c < col_; ++c) x += anchos_[c];
    else
        for (int c = col_; c < leftCol_; ++c) x -= anchos_[c];
    return x;
}

int Grilla::CellTop() const {
    if (fila_ < fixedRows_) return fila_ * altoFila_;
    return (fixedRows_ + (fila_ - topRow_)) * altoFila_;
}

void Grilla::AddItem(const QString& texto, int indice) {
    const int n = Rows();
    if (indice < 0) indice = n;
    if (indice > n) FueraDeRango();
    QVector<Celda> fila(cols_);
    const QStringList partes = texto.split(QLatin1Char('\t'));
    for (int c = 0; c < cols_ && c < partes.size(); ++c) fila[c].texto = partes[c];
    celdas_.insert(indice, fila);
    AvisaEstructura();
}

void Grilla::RemoveItem(int indice) {
    if (indice < 0 || indice >= Rows()) FueraDeRango();
    if (indice >= fixedRows_ && Rows() - fixedRows_ <= 1)
        throw Falla(30015, QStringLiteral("No se puede quitar la última fila no fija"), QStringLiteral("Grilla"));
    celdas_.removeAt(indice);
    Ajusta();
    AvisaEstructura();
}

void Grilla::Clear() {
    for (auto& f : celdas_)
        for (auto& c : f) c = Celda{};
    AvisaEstructura();
}

void Grilla::SetRedraw(bool redraw) {
    if (redraw == redraw_) return;
    redraw_ = redraw;
    if (redraw_ && pendiente_) {
        pendiente_ = false;
        emit EstructuraCambiada();
        emit ColumnasCambiadas();
    }
}

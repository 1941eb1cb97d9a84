/*
 * Keeps the picker's columns, rows, check marks, selection and sort order in memory and reports
 * every change by signal. Reiniciada covers any change to the columns, the check boxes, the row
 * order or a clearing. FilaAgregada and FilaCambiada cover single rows, and SeleccionCambiada
 * covers the selected index. A row index outside the list raises Falla 35600. A bad sub-item index
 * raises Falla 380.
 */
#include "ListaComprobantes.h"
#include "platform/Falla.h"
#include <algorithm>

void ListaComprobantes::LimpiaColumnas() {
    columnas_.clear();
    emit Reiniciada();
}

void ListaComprobantes::AgregaColumna(const QString& key, const QString& texto, double ancho) {
    // A new column changes the column count, so views are reset rather than told of a single
    // change.
    columnas_.push_back({key, texto, ancho, {}});
    emit Reiniciada();
}

void ListaComprobantes::PoneTagColumna(int columna, const QString& tag) {
    if (columna < 0 || columna >= columnas_.size())
        throw Falla(35600, QStringLiteral("Índice fuera de los límites"), QStringLiteral("ListView1"));
    columnas_[columna].Tag = tag;
}

void ListaComprobantes::Verifica(int fila) const {
    if (fila < 0 || fila >= filas_.size())
        throw Falla(35600, QStringLiteral("Índice fuera de los límites"), QStringLiteral("ListView1"));
}

const ElementoLista& ListaComprobantes::Item(int fila) const {
    Verifica(fila);
    return filas_[fila];
}

// Each row takes the next Id and keeps it through sorting, which is how Ordena finds the selected
// row again. The return value is the new row's index.
int ListaComprobantes::Agrega(int icono, int iconoChico) {
    ElementoLista e;
    e.Icon = icono;
    e.SmallIcon = iconoChico;
    e.Id = proximoId_++;
    filas_.push_back(e);
    emit FilaAgregada();
    return int(filas_.size()) - 1;
}

void ListaComprobantes::PoneTexto(int fila, const QString& texto) {
    Verifica(fila);
    filas_[fila].Text = texto;
    emit FilaCambiada(fila);
}

// Sub-item c is stored at SubItems[c-1] and must name an existing column other than 0. Missing
// earlier entries are padded with empty text: setting index 3 on a row with no sub-items leaves
// three entries, the first two empty.
void ListaComprobantes::PoneSubItem(int fila, int indice, const QString& texto) {
    Verifica(fila);
    if (indice < 1 || indice >= columnas_.size())
        throw Falla(380, QStringLiteral("El valor de la propiedad no es válido"), QStringLiteral("ListView1"));
    QStringList& s = filas_[fila].SubItems;
    while (s.size() < indice) s << QString();
    s[indice - 1] = texto;
    emit FilaCambiada(fila);
}

QString ListaComprobantes::SubItem(int fila, int indice) const {
    Verifica(fila);
    // Index 0, or an index never written, reads as empty text.
    return indice >= 1 ? filas_[fila].SubItems.value(indice - 1) : QString();
}

QString ListaComprobantes::Celda(int fila, int columna) const {
    return columna == 0 ? Item(fila).Text : SubItem(fila, columna);
}

void ListaComprobantes::PoneCelda(int fila, int columna, const QString& texto) {
    if (columna == 0) PoneTexto(fila, texto);
    else PoneSubItem(fila, columna, texto);
}

void ListaComprobantes::Marca(int fila, bool marcada) {
    Verifica(fila);
    // An unchanged mark emits nothing, so a view's echo of the same state stops here.
    if (filas_[fila].Checked == marcada) return;
    filas_[fila].Checked = marcada;
    emit FilaCambiada(fila);
}

void ListaComprobantes::Limpia() {
    filas_.clear();
    seleccionada_ = -1;
    emit Reiniciada();
    emit SeleccionCambiada();
}

void ListaComprobantes::PoneCheckboxes(bool si) {
    if (checkboxes_ == si) return;
    checkboxes_ = si;
    emit Reiniciada();
}

void ListaComprobantes::Selecciona(int fila) {
    // Any index outside the rows means no selection, stored as -1.
    const int nueva = (fila >= 0 && fila < filas_.size()) ? fila : -1;
    if (nueva == seleccionada_) return;
    seleccionada_ = nueva;
    emit SeleccionCambiada();
}

void ListaComprobantes::Ordena() {
    // Rows move during sorting, so the selected row is remembered by its Id and located again
    // afterwards.
    const quint64 idSeleccionada = seleccionada_ >= 0 ? filas_[seleccionada_].Id : 0;
    const int col = SortKey;
    const bool descendente = SortOrder == Descendente;
    const auto clave = [col](const ElementoLista& e) {
        return col == 0 ? e.Text : e.SubItems.value(col - 1);
    };
    // Keys are compared as text with case ignored, so "10" sorts before "9". The stable sort keeps
    // rows with equal keys in their previous order.
    std::stable_sort(filas_.begin(), filas_.end(), [&](const ElementoLista& a, const ElementoLista& b) {
        const int c = QString::compare(clave(a), clave(b), Qt::CaseInsensitive);
        return descendente ? c > 0 : c < 0;
    });
    seleccionada_ = -1;
    for (int i = 0; idSeleccionada && i < filas_.size(); ++i)
        if (filas_[i].Id == idSeleccionada) seleccionada_ = i;
    emit Reiniciada();
    emit SeleccionCambiada();
}

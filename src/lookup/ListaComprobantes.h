#pragma once
// The voucher picker's list as its logic drives it: a list view in report
// view. Column headers (key, text, width, tag), rows with a text, sub-items,
// a large and a small image index and a check box, the selected row, and the
// sort state. It needs no display; the picker's window shows it through a
// Qt item model that follows its signals.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

struct EncabezadoColumna {
    QString Key;
    QString Text;
    double Width = 0;   // in the units of the window's text-width measure
    QString Tag;        // "Número", "Moneda" or "Fecha" change how a click sorts the column
};

struct ElementoLista {
    QString Text;
    QStringList SubItems;   // sub-item i at index i - 1
    int Icon = 0;           // image indexes, counted from 1; 0 is none
    int SmallIcon = 0;
    bool Checked = false;
    quint64 Id = 0;         // identity that survives sorting
};

class ListaComprobantes : public QObject {
    Q_OBJECT
public:
    enum Orden { Ascendente = 0, Descendente = 1 };

    // ---- Column headers ----
    const QVector<EncabezadoColumna>& ColumnHeaders() const { return columnas_; }
    void LimpiaColumnas();
    void AgregaColumna(const QString& key, const QString& texto, double ancho);
    void PoneTagColumna(int columna, const QString& tag);

    // ---- Rows ----
    int Count() const { return int(filas_.size()); }
    const ElementoLista& Item(int fila) const;
    // Adds an empty row at the end with the images given; returns its index.
    int Agrega(int icono, int iconoChico);
    void PoneTexto(int fila, const QString& texto);
    // Sub-item `indice` (1 for the second column). An index beyond the last
    // column is refused with fault 380, as the list control refuses it.
    void PoneSubItem(int fila, int indice, const QString& texto);
    // The sub-item's text; empty for one never written.
    QString SubItem(int fila, int indice) const;
    // The text of a column of a row: the row's text for column 0, its
    // sub-items for the others.
    QString Celda(int fila, int columna) const;
    void PoneCelda(int fila, int columna, const QString& texto);
    void Marca(int fila, bool marcada);
    // Removes every row (the columns stay).
    void Limpia();

    // ---- Switches ----
    bool Checkboxes() const { return checkboxes_; }
    void PoneCheckboxes(bool si);
    bool MultiSelect = false;

    // ---- Selection: the selected row, -1 for none ----
    int SelectedItem() const { return seleccionada_; }
    void Selecciona(int fila);

    // ---- Sort ----
    Orden SortOrder = Ascendente;
    int SortKey = 0;
    bool Sorted = false;
    // Sorts the rows by the text of column SortKey in SortOrder (letter case
    // ignored; rows with equal keys keep their order). The selected row and
    // the ticks follow their rows.
    void Ordena();

signals:
    // Columns, every row or the order changed: read everything again.
    void Reiniciada();
    // One row was added at the end.
    void FilaAgregada();
    // A row's text, sub-items or tick changed.
    void FilaCambiada(int fila);
    void SeleccionCambiada();

private:
    void Verifica(int fila) const;
    QVector<EncabezadoColumna> columnas_;
    QVector<ElementoLista> filas_;
    bool checkboxes_ = false;
    int seleccionada_ = -1;
    quint64 proximoId_ = 1;
};

/*
 * Adapts a Grilla to Qt's table model. Model cell (r, c) is grid cell (r + FixedRows, c +
 * FixedCols), the fixed rows become the horizontal header and the fixed columns the vertical one.
 * Every read goes straight to the grid, so the model keeps no copy of the cells. The grid's
 * signals are turned into a model reset, a single-cell change or a header change.
 */
#include "ModeloGrilla.h"
#include <QFont>

ModeloGrilla::ModeloGrilla(Grilla& grilla, QObject* padre) : QAbstractTableModel(padre), g_(grilla) {
    // A change of structure can change the counts of rows and columns, so the whole model is reset
    // rather than told of single cells.
    connect(&g_, &Grilla::EstructuraCambiada, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&g_, &Grilla::CeldaCambiada, this, [this](int fila, int col) {
        // A cell in a fixed row or column is header text, not a model cell, so only the header of
        // that orientation is refreshed. A corner cell, in both, refreshes both headers.
        if (fila < g_.FixedRows() || col < g_.FixedCols()) {
            if (fila < g_.FixedRows()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            if (col < g_.FixedCols()) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
            return;
        }
        const QModelIndex i = IndiceDe(fila, col);
        emit dataChanged(i, i);
    });
    connect(&g_, &Grilla::ColumnasCambiadas, this, [this] {
        // Column settings decide alignment, so every cell's alignment role is announced as
        // changed. An empty model has no valid index to name, so nothing is sent then.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
        // A title column hidden or shown changes the row titles.
        if (g_.FixedCols() > 0 && rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
}

int ModeloGrilla::rowCount(const QModelIndex& padre) const {
    // Clamped at zero so that a grid with fewer rows than fixed rows gives an empty model, not a
    // negative count.
    return padre.isValid() ? 0 : std::max(0, g_.Rows() - g_.FixedRows());
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : std::max(0, g_.Cols() - g_.FixedCols());
}

QModelIndex ModeloGrilla::IndiceDe(int fila, int col) const {
    return index(fila - g_.FixedRows(), col - g_.FixedCols());
}

QColor ModeloGrilla::ColorDe(long bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Any other setting is read as a three-by-three table. Below 3 is left, below 6 centre, anything
// else right; a % 3 picks top, middle or bottom, so 4 is centred both ways. General right-aligns
// text that reads as a number, with a comma taken as the decimal sign: "1,5" becomes "1.5" and
// goes right, "abc" goes left.
Qt::Alignment ModeloGrilla::AlineacionDe(int a, const QString& texto) {
    if (a == Grilla::General) {
        bool numero = false;
        QString t = texto.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        t.toDouble(&numero);
        return Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft);
    }
    Qt::Alignment h = a < 3 ? Qt::AlignLeft : a < 6 ? Qt::AlignHCenter : Qt::AlignRight;
    Qt::Alignment v = (a % 3 == 0) ? Qt::AlignTop : (a % 3 == 1) ? Qt::AlignVCenter : Qt::AlignBottom;
    return h | v;
}

QVariant ModeloGrilla::data(const QModelIndex& i, int rol) const {
    if (!i.isValid()) return {};
    const int f = FilaDe(i), c = ColDe(i);
    // An index kept from before the grid shrank can point past it, and such a cell gives no data.
    if (f >= g_.Rows() || c >= g_.Cols()) return {};
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return g_.TextMatrix(f, c);
    case Qt::TextAlignmentRole:
        return int(AlineacionDe(g_.ColAlignment(c), g_.TextMatrix(f, c)));
    case Qt::BackgroundRole:
        // A stored colour of 0 counts as none set, so the view's own colour applies.
        if (long color = g_.ColorFondo(f, c)) return ColorDe(color);
        return {};
    case Qt::ForegroundRole:
        if (long color = g_.ColorLetra(f, c)) return ColorDe(color);
        return {};
    case Qt::FontRole: {
        const bool negrita = g_.Negrita(f, c);
        const double tamano = g_.TamanoLetra(f, c);
        // With neither bold nor a size, the view's font is kept. A size of 0 or less leaves the
        // point size as it is.
        if (!negrita && tamano <= 0) return {};
        QFont fuente;
        fuente.setBold(negrita);
        if (tamano > 0) fuente.setPointSizeF(tamano);
        return fuente;
    }
    default:
        return {};
    }
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole) return {};
    QStringList partes;
    if (orientacion == Qt::Horizontal) {
        const int c = seccion + g_.FixedCols();
        if (c >= g_.Cols()) return {};
        // Each fixed row gives one line of the column title, so two fixed rows give a two-line
        // header.
        for (int f = 0; f < g_.FixedRows(); ++f) partes << g_.TextMatrix(f, c);
        return partes.join(QLatin1Char('\n'));
    }
    const int f = seccion + g_.FixedRows();
    if (f >= g_.Rows()) return {};
    // A hidden title column stays out of sight here too.
    for (int c = 0; c < g_.FixedCols(); ++c)
        if (g_.ColWidth(c) > 0) partes << g_.TextMatrix(f, c);
    return partes.join(QLatin1Char(' '));
}

Qt::ItemFlags ModeloGrilla::flags(const QModelIndex& i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    // Cells are selectable but never editable through the model. VistaGrilla lays a separate
    // editor over the cell instead.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

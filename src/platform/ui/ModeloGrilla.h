#pragma once
// Shows a Grilla in a Qt item view: the scrolling cells are the model's
// cells, the fixed rows its column titles and the fixed columns its row
// titles.
#include "Grilla.h"
#include <QAbstractTableModel>
#include <QColor>

class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloGrilla(Grilla& grilla, QObject* padre = nullptr);
    Grilla& grilla() const { return g_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

    // Grid row and column of a model index, and back.
    int FilaDe(const QModelIndex& i) const { return i.row() + g_.FixedRows(); }
    int ColDe(const QModelIndex& i) const { return i.column() + g_.FixedCols(); }
    QModelIndex IndiceDe(int fila, int col) const;

    // 0x00BBGGRR to a colour.
    static QColor ColorDe(long bgr);
    static Qt::Alignment AlineacionDe(int alineacion, const QString& texto);

private:
    Grilla& g_;
};

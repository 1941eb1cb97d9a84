#pragma once
// The save's last gate (RevisaLineas): whatever way a line came to stand as
// it does, every line a save stores is judged as it stands, by the rules its
// cells apply, before anything is written. With it, the cells of the lines
// grid as the save and the gate read them. For the save (GrabaBrisomar.cpp)
// and the gate only.
#include "platform/ui/Grilla.h"
#include <QString>
#include <QStringView>
#include <QVector>
#include <optional>

class FrmBrisomar;

namespace GrabacionBrisomar {

// Columns of the lines grid.
enum Columna {
    ColArticulo = 0, ColDescripcion = 1, ColUnidad = 3, ColCantidad = 4, ColPrecio = 5,
    ColCliente = 6, ColOT = 7, ColTcOrigen = 12, ColCpteOrigen = 13,
};

// A cell's text as the grid holds it, not copied: the save reads each
// cell's text where it is, and writes no cell while it does.
inline const QString kSinCelda;
inline const QString& Celda(const Grilla& g, int fila, int col) {
    return col < g.Cols() ? g.TextoCelda(fila, col) : kSinCelda;
}
inline bool CeldaVacia(const Grilla& g, int fila, int col) { return QStringView(Celda(g, fila, col)).trimmed().isEmpty(); }
// `t` trimmed: `t` itself when it has no blanks to cut, else a text of its
// own made in `propio`.
inline const QString& Recortado(const QString& t, QString& propio) {
    if (QStringView(t).trimmed().size() == t.size()) return t;
    propio = t.trimmed();
    return propio;
}

// A line as the save stores it, as the gate judged it: every value the
// save writes of it, taken from the grid once, by the gate.
struct LineaAGrabar {
    int secuencia = 0;    // its grid row
    QString articulo;     // the code as the grid holds it (the statements widen it)
    QString descripcion;  // as the grid holds it
    QString unidad;       // as the grid holds it (the statements widen it)
    double cantidad = 0;  // as the save reads the cell (above 0)
    QString cliente, ot;  // trimmed
    QString precio;       // the cell's text, written as the save writes a price
    QString tc, cpte;     // the origin, trimmed; both empty without one
};
// The lines the gate judged, in grid order, handed from the gate to the
// save: the save writes these and reads the grid no more.
struct LineasJuzgadas {
    QVector<LineaAGrabar> lineas;
};

// What a line whose unit its origin's input cannot be told in is refused
// with.
QString TextoSinEquivalencia(const LineaAGrabar& l, const QString& unidadInsumo);

// The gate. A refusal is told and hands the keyboard to the cell to fix,
// as the save's other line refusals do; none then. Otherwise the lines the
// save stores, every one judged.
std::optional<LineasJuzgadas> RevisaLineas(FrmBrisomar& f);

}  // namespace GrabacionBrisomar

#pragma once
// The save's last gate (RevisaLineas): whatever way a line came to stand as
// it does, every line a save stores is judged as it stands, by the rules its
// cells apply, before anything is written. With it, the cells of the lines
// grid as the save and the gate read them. For the save (GrabaBrisomar.cpp)
// and the gate only.
#include "platform/ui/Grilla.h"
#include <QString>
#include <QStringView>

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

// What a line whose unit its origin's input cannot be told in is refused
// with.
QString TextoSinEquivalencia(const Grilla& g, int r, const QString& unidadInsumo);

// The gate. A refusal is told and hands the keyboard to the cell to fix,
// as the save's other line refusals do; true when every line may be stored.
bool RevisaLineas(FrmBrisomar& f);

}  // namespace GrabacionBrisomar

#pragma once
// What the lot dialogs (lots and series; lots and positions) do alike with
// the quantity column of their grid: propose a distribution of the line's
// quantity over the rows, judge every quantity again on accept, and settle a
// sum that differs from the quantity asked for. Each dialog passes its own
// columns, its own quantity field and its own wording.
#include "vouchers/GrillasCpte.h"
#include "platform/ui/Grilla.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace CantidadesLotes {

// The dialogs' text measure: the window's font when there is a display, a
// fixed pitch without one; a little room beside the text for the cell's
// margins.
MedidorTexto Medidor();

// The sum of a column's data rows, all but the row MenosCual.
double SumaColumna(const Grilla& g, int col, int MenosCual);

// Fills the quantity column from the first row on, each row up to what it
// has available (a figure below zero offers nothing), until the quantity is
// placed.
// A row `entera` says is one thing (a serial) is taken whole or not at all.
void Distribuye(Grilla& g, double cantidad, int colDisponible, int colCant,
                const std::function<bool(int fila)>& entera = nullptr);

// Every column with a text gets the width of its longest text, but the
// columns `conserva` keeps as they are.
void AjustaAnchos(Grilla& g, const MedidorTexto& medidor, const std::function<bool(int col)>& conserva);

// The checks every typed quantity passes first: it reads as a number and
// is not below zero. The message of the first one it fails; empty, with the
// quantity in q, when it passes both.
QString RechazoNumero(const QString& texto, double& q);

// The editor's check refusing a quantity: the message is shown (true);
// empty, nothing is refused (false).
bool Rechaza(const QString& mensaje);

// The quantity column as the dialog itself filled it (its proposal or the
// line's earlier picks), by row.
QStringList Columna(const Grilla& g, int colCant);

// The accept judges again the quantities the operator put in: a text may
// have reached its cell without the check (a click away from the open
// editor). A row that still holds what the dialog put there (`propuestas`,
// by row) or that is left at 0 takes nothing the check is there for, and
// passes as it stands. The first refused row is told, with its number;
// false then.
bool CantidadesAceptadas(const Grilla& g, int colCant, const QStringList& propuestas,
                         const std::function<QString(int fila, const QString& texto)>& rechazo);

// Whether the rows add up to the quantity asked for; an error on the way is
// shown and counts as no.
bool SumaIgual(const std::function<double()>& suma, double cantidad);

// A sum that differs from the quantity asked for: the operator may take the
// sum as the new quantity. A shortfall in a window that was not shown is
// told with `faltante` and refused. False: the accept stops.
bool AjustaCantidadPedida(double& cantidad, const std::function<double()>& suma, bool mostrarForm,
                          const QString& faltante);

}  // namespace CantidadesLotes

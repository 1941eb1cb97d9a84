#pragma once
// Finalizing and printing requisitions from the requisition window.
//
// Both act only on requisitions within the user's reach: an administrator
// reaches every requisition, anybody else only those stored under his own
// name. Printing by number also asks that the requisition exists; either
// refusal is told to the user. The report itself is the report printer's
// "BRISOMAR" (gImpresor), which reports its own failures.
#include <QString>

class FrmBrisomar;
class QWidget;

// Whether the current user may act on a requisition stored by `usuario`.
bool AlAlcanceDelUsuario(const QString& usuario);
// The sentence for a requisition of another user that the current one
// cannot `accion` ("imprimir", "finalizar").
QString FueraDeAlcance(const QString& nro, const QString& accion);
// The number the header boxes show (branch, number and letter joined).
QString NumeroDelEncabezado(FrmBrisomar& f);

// Prints a requisition given by number; an empty number prints nothing.
// True when the report was delivered. Errors are passed over.
bool ImprimeSolicitudNro(FrmBrisomar& f, const QString& nro);
// Prints the requisition whose number the header shows.
bool ImprimeSolicitudActual(FrmBrisomar& f);

// "Marca Solicitud Finalizada": finalizes only the stored requisition the
// window loaded from the pending list (any other number is told before
// anything is asked, and everything on screen stays); with work not stored
// on screen asks CANCELAR's question; asks, and, holding the write lock,
// marks it finalized while it is still as loaded (its lines' states aside),
// open and within the user's reach; then clears the window.
void CmdFinaliza_Click(FrmBrisomar& f);
// Print by number: the number prompt, preset with the pending list's
// current requisition; closing the prompt by its close box prints nothing.
void CmdImprimir_Click(FrmBrisomar& f, QWidget* padre);

#pragma once
// Loading a stored requisition from the pending list of the requisition
// window: the double click on a row brings the requisition's pending lines
// back into the window, read-only, so that it can be printed, finalized or
// deleted under its own number.
//
// Everything is read before the window is touched or anything is asked: a
// requisition that another user finalized, deleted or had attended since
// the list was read, or whose header is no longer what its row shows (the
// list is then read again), gives a message and leaves the window as it
// was, never half loaded.
class FrmBrisomar;
class FrmBrisomarVista;

// The double click on the pending list (the window's CargaSolicitud hook).
void CargaSolicitudPendiente(FrmBrisomar& ventana);

// Sets the window's hooks of the pending list and of the field lookups
// (ConsultasBrisomar) and, when there is a view, keeps the pending list's
// columns wide enough for the dates they show.
void EnlazaPendientes(FrmBrisomar& ventana, FrmBrisomarVista* vista);

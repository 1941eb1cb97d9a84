#pragma once
// Saving and deleting a requisition: the whole-form validation that GRABAR
// and BORRAR run first, and the database work of either command in one
// transaction.
//
// A save inserts the header under a number taken inside the transaction,
// then one line per grid row that has an article and a quantity above 0
// (SECUENCIA = grid row), and raises the prepared quantity of each line's
// origin input (spread over the inputs in sequence order when the order
// lists the article more than once); then it prints the requisition. A
// quantity or price that its column cannot hold refuses the save before it
// starts. A deletion removes the header and every line of the requisition
// the window loaded from the pending list, and only while it is stored as it
// was loaded (HuellaSolicitud.h), giving back what its pending lines raised
// relative to what is stored (BorraBrisomar.cpp).
//
// The header insert is repeated with a freshly proposed number only when the
// database refused the number as already stored (native 2627), at most
// kIntentosCabecera times. Any other failure rolls everything back, tells
// the user the database's reason and leaves the requisition in the window
// with ConError True. No message waits for the user while the transaction
// is open: it is undone first, and Retry saves or deletes again as a whole.
#include <QString>
#include <optional>

class FrmBrisomar;
class Grilla;
class FrmBrisomarVista;
class QObject;
class QWidget;

constexpr int kIntentosCabecera = 10;

// A line the save stores: its article code is not blank and its quantity,
// read as the save reads it, is above 0. Every check of the lines before a
// save, and the save itself, pass over the other lines by this one rule.
bool LineaQueSeGraba(const Grilla& g, int fila);
// The same rule giving the quantity it read, for the checks that go on to
// use it: nothing for a line the save passes over.
std::optional<double> CantidadQueSeGraba(const Grilla& g, int fila);

// Whole-form validation: every header box through the field validation,
// then, for a save, every line it stores judged as it stands by the rules
// its cells apply (see RevisaLineasBrisomar.h). True when the form may
// be saved or deleted; sets ConError.
bool Datosvalidos(FrmBrisomar& f);
// The save, or the deletion while ModoBaja is set. Failure in ConError.
void ActualizarDatos(FrmBrisomar& f);

// Ties saving, deleting, finalizing and printing to the window's hooks. The
// prompts open over `padre`.
void EnlazaGrabacion(FrmBrisomar& f, QWidget* padre = nullptr);
// On screen, also the watch below over the view.
void EnlazaGrabacion(FrmBrisomar& f, FrmBrisomarVista& vista);

// No action of the user may leave a database transaction open once the
// program is back in its event loop with nothing to do: one found open then
// is rolled back and the user is told. Lives as long as `contexto`.
void VigilaTransacciones(QObject& contexto);

#pragma once
// Every test runs in the read mode the window ships: its body is the work
// of a harness around the clerk's actions (AccionDelUsuario::Ambiente,
// named after the test), so that the reads of the routines it calls share
// one read transaction, let go where the program lets it go (a box, a
// dialog, a write on any connection of the thread, a slice) and at the
// support's own waits (a child process of EnHijo, the fixture's raw SQL).
// A call made one action (ComoAccion, a KelvaraDatos::Accion) reads afresh
// and lets its read go at its end; what lasts one action (the notice of a
// replaced file shown once) lasts one call of the body.
//
// A test that means statement-by-statement reads (one that holds its own
// second connections, or waits for a child process it starts itself while
// the window has read) says so at its start: each statement then reads
// alone for the rest of the body.
void LecturasSueltas();
// Ends the read the test's action holds now, as a wait would: before the
// test hands the file to another process or writes it on the side.
void SueltaLecturaDePrueba();

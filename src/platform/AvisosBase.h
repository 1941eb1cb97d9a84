#pragma once
// The words in which every action tells the user that the database refused
// it: busy with another user's work (the question that follows is in
// BaseOcupada.h), or readable but not writable for this user.
#include "Falla.h"
#include <QString>

// What every notice of a busy database says: how long it waited, then
// `detalle` (what was and was not done).
QString TextoBaseOcupada(int segundos, const QString& detalle);

// SQL Server's "Failed to update database ... because the database is
// read-only.", which the embedded back end gives for a file this user may
// only read.
constexpr long kBaseSoloLectura = 3906;

// The notice of a write that a read-only database refused: `detalle` (what
// was not done), then why, naming the database `base` as the parameter
// string does, and what to do.
QString TextoBaseSoloLectura(const QString& base, const QString& detalle);


// SQL Server's out-of-space error, which the embedded back end gives for a
// full disk and for the process's file-size limit (ulimit -f).
constexpr long kSinEspacio = 1105;
// Whether the refusal is that limit's.
bool PorLimiteDeTamano(const Falla& f);

// Whether a refusal of the database is one that no retry can cure: a file
// this user may only read (kBaseSoloLectura), the running program's
// file-size limit (the same write under it meets it again), or one the
// back end tells in a sentence of its own, without a number (the file
// deleted or replaced by another while the program had it open, a closed
// connection).
bool RechazoSinRemedio(const Falla& f);
// The notice of such a refusal, shown with Aceptar alone: `detalle` (what
// was not done), then why; the read-only file is named `base` as the
// parameter string names it (empty: not named). The size limit's notice
// says how to lift it from the running program.
QString TextoRechazoSinRemedio(const Falla& f, const QString& base, const QString& detalle);
// The box of such a refusal met by a step that only reads ("No se pudo
// completar la operación.", Aceptar alone), shown once per user's action:
// every later step of an action whose file was replaced fails the same way,
// and a box for each would only repeat it (AccionDelUsuario says what an
// action is; the box's own loop does not end it). Outside every action each
// refusal is shown. The answer: Aceptar.
int AvisaRechazoSinRemedio(const Falla& f);
// A routine that tells such a refusal in a box of its own (what it did not
// do) says so first: the later steps of the same action that fail the same
// way then show nothing more.
void RechazoSinRemedioAvisado();

#pragma once
// The voucher action log: one row of V_MV_CPTEACCIONES for each creation,
// change or removal of a voucher (which voucher, which action, when, by
// whom, on which computer, from which program, under which entry number).
#include <QString>

// Builds the INSERT of one log row: action "A" (lEsAlta), else "M"
// (lEsModificacion), else "B"; the time as "dd/mm/yy hh:mm" of the clock.
// With GeneraSentencia the statement goes to SentenciaSQL and nothing is
// written; otherwise it runs at once and SentenciaSQL is not touched.
// An empty complement counts as 0. Nothing here ever stops the caller: a
// step that fails, or a row the database refuses, leaves a line in the
// error log ("DNERR.LOG") instead.
void ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                     bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL, const QString& NroAsiento);

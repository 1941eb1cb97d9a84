#pragma once
// A database busy with another user's work, told to the user one way by
// every action (the rule that runs an action is in PasosConRespuesta.h).
#include <QString>

// SQL Server's "Lock request time out period exceeded.": another user's work
// held the database for the whole command time-out.
constexpr long kBaseOcupada = 1222;

// The question for an action that a busy database stopped: how long it
// waited, `detalle` (what was and was not done) and what Reintentar and
// Cancelar do; Reintentar / Cancelar buttons. The answer.
int PreguntaBaseOcupada(int segundos, const QString& detalle, const QString& alCancelar, const QString& titulo);

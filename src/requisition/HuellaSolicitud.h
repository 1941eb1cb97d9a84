#pragma once
// What tells one stored requisition from another stored under the same
// number since: its header's load date, promised date, user and comment,
// and each of its lines' sequence, state, article, unit and quantity, as the
// database holds them. The window takes it when it loads a requisition from
// the pending list; a delete or a finalize reads it again inside its own
// transaction, before it writes anything, and acts only while the two are
// the same. A number freed by a delete and taken by another clerk's save
// thus never has the wrong requisition deleted or finalized under it.
#include <QString>
#include <optional>

class FrmBrisomar;

// Requisition `nro` as it is stored now; nothing when it is not stored.
std::optional<QString> LeeHuella(const QString& nro);

// Why a delete or a finalize ("borrar", "finalizar") may not act on `nro`,
// the number the window shows: the window did not load it from the pending
// list, or what is stored under it now is not what the window loaded. Empty
// when it may act. Reads the database: the caller runs it inside the
// transaction in which it then writes.
QString MotivoParaNoActuar(const FrmBrisomar& f, const QString& nro, const QString& accion);

// The sentence for a number the window did not load from the pending list.
QString TextoNoGrabada(const QString& nro, const QString& accion);
// Whether the window shows the stored requisition `nro` it loaded.
bool MuestraLaCargada(const FrmBrisomar& f, const QString& nro);

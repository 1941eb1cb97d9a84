#pragma once
// What tells one stored requisition from another stored under the same
// number since: its header's load date, promised date, user, comment and
// mode, and every line's article, unit, quantity, origin and state, as the
// database holds them. The window takes it when it loads a requisition from
// the pending list, in the very reads whose texts it shows (the header
// boxes, the pending lines); a delete or a finalize reads it again inside
// its own transaction, once the write lock is taken and before it writes
// anything, together with everything else the action depends on (finalized
// or not, whose), and acts only while all of it holds. A number freed by a
// delete and taken by another clerk's save thus never has the wrong
// requisition deleted or finalized under it.
//
// A delete removes the lines and gives back what the pending ones raised:
// any change since the load stops it, a line attended by another program
// too. A finalize changes no line and gives nothing back: a change of the
// lines' states does not stop it, any other change does.
#include "LecturaPendientes.h"
#include "platform/Valor.h"
#include <QString>
#include <optional>

class FrmBrisomar;

class HuellaSolicitud {
public:
    // The header of requisition `nro` as stored now; false when it is not
    // stored.
    bool LeeCabecera(const QString& nro);
    // The header read, as the pending list shows it: the number, and the
    // load date, promised date, comment, mode and user in their columns.
    const FilaPendiente& Cabecera() const { return fila_; }
    // The stored FINALIZADA as text, empty when null.
    const QString& Finalizada() const { return finalizada_; }
    // A line by the texts the load reads: its state, its article trimmed,
    // and its unit, quantity, origin type and origin voucher.
    void AgregaLinea(const QString& estado, const QString& articulo, const QString& unidad, const QString& cantidad,
                     const QString& tc, const QString& cpte);
    // The whole, whatever order the lines came in; `conEstados` false leaves
    // the lines' states out.
    QString Texto(bool conEstados) const;

private:
    QString cabecera_;
    FilaPendiente fila_;
    QString finalizada_;
    // The lines as two sums of their hashes, which no order changes, with
    // and without their states, and their count.
    quint64 suma_ = 0, mezcla_ = 0, sumaSinEstados_ = 0, mezclaSinEstados_ = 0;
    qsizetype lineas_ = 0;
};

// Whether a line's ESTADO is pending (1), as the statements' "ESTADO = 1".
bool EsLineaPendiente(const Valor& estado);

// Requisition `nro` as it is stored now, every line read; nothing when it is
// not stored.
std::optional<HuellaSolicitud> LeeHuella(const QString& nro);

enum class AccionSobreCargada { Borrar, Finalizar };

// A refusal: its sentence and its box's style; no sentence, no refusal.
struct Rechazo {
    QString texto;
    int estilo = 0;
    explicit operator bool() const { return !texto.isEmpty(); }
};

// Whether the window shows the stored requisition `nro` it loaded.
bool MuestraLaCargada(const FrmBrisomar& f, const QString& nro);

// Why the action cannot act on what the window shows, told before anything
// is asked or read: the window holds no loaded requisition of number `nro`
// (or no number at all). Nothing when it holds it.
Rechazo RechazoSinCargada(const FrmBrisomar& f, const QString& nro, AccionSobreCargada accion);

// Why the action may not act on `nro`, the number the window shows, read
// from the database: the caller runs it inside the transaction in which it
// then writes, after the write lock is taken. The window did not load it;
// it is no longer stored; it is not what the window loaded (for a finalize,
// its lines' states aside); it is finalized; it is another user's and no
// administrator acts. Nothing when it may act.
Rechazo MotivoParaNoActuar(const FrmBrisomar& f, const QString& nro, AccionSobreCargada accion);

#pragma once
// What tells one stored requisition from another stored under the same
// number since: its header's load date, promised date, user and comment, and
// its pending lines' article, unit, quantity and origin, as the database
// holds them. The window takes it when it loads a requisition from the
// pending list, from the very rows it shows; a delete or a finalize reads it
// again inside its own transaction, before it writes anything, and acts only
// while the two are the same. A number freed by a delete and taken by
// another clerk's save thus never has the wrong requisition deleted or
// finalized under it, and a line another program attended since the load (no
// longer pending) is a change too.
#include <QString>
#include <optional>

class FrmBrisomar;

class HuellaSolicitud {
public:
    // The header of requisition `nro` as stored now; false when it is not
    // stored.
    bool LeeCabecera(const QString& nro);
    // A pending line by the texts the load shows: its article trimmed, and
    // its unit, quantity, origin type and origin voucher as read.
    void AgregaLinea(const QString& articulo, const QString& unidad, const QString& cantidad, const QString& tc,
                     const QString& cpte);
    // The whole, whatever order the lines came in.
    QString Texto() const;

private:
    QString cabecera_;
    // The lines as two sums of their hashes, which no order changes, and
    // their count.
    quint64 suma_ = 0, mezcla_ = 0;
    qsizetype lineas_ = 0;
};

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

#pragma once
// What the save and the delete of a requisition share: the text of a
// statement written in one piece, the inputs of the lines' origin orders as
// they are read and walked, and the transaction's own undo. The save raises
// the inputs' prepared quantities (GrabaBrisomar.cpp); the delete gives back
// what its pending lines raised (BorraBrisomar.cpp). For those two files,
// the save's last gate (RevisaLineasBrisomar.cpp) and the unit rule's
// reads for a line's cells (ValidaBrisomar.cpp), only.
#include "platform/Valor.h"
#include "platform/db/LiteralSQL.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

class FrmBrisomar;

namespace GrabacionBrisomar {

// A statement's text written in one piece: each part goes straight into the
// room made for it, the literals written by the data object's literal
// writer, with none of the texts of their own that the literal helpers
// would build in between.
class TextoSentencia {
public:
    explicit TextoSentencia(qsizetype previsto) : propio_(previsto, Qt::Uninitialized), texto_(propio_) {}
    // Written over `sitio`, whose room serves one statement after another
    // (a line's statements are sent before the next line's are written).
    TextoSentencia(QString& sitio, qsizetype previsto) : texto_(sitio) { texto_.resize(previsto); }
    // a copy would write into the original's text
    TextoSentencia(const TextoSentencia&) = delete;
    TextoSentencia& operator=(const TextoSentencia&) = delete;
    TextoSentencia& operator<<(QLatin1StringView t) {
        char16_t* d = Sitio(t.size());
        for (const char c : t) *d++ = char16_t(uchar(c));
        largo_ += t.size();
        return *this;
    }
    TextoSentencia& operator<<(QStringView t) {
        if (!t.isEmpty()) std::memcpy(Sitio(t.size()), t.utf16(), size_t(t.size()) * sizeof(char16_t));
        largo_ += t.size();
        return *this;
    }
    TextoSentencia& operator<<(char c) {
        *Sitio(1) = char16_t(uchar(c));
        ++largo_;
        return *this;
    }
    // LiteralSQL::Texto of the text widened as AnchoFijo widens it (`ancho`
    // 0 leaves it as it is).
    TextoSentencia& Texto(QStringView t, qsizetype ancho = 0) {
        char16_t* d = Sitio(LiteralSQL::LargoMaximoTexto(t, ancho));
        largo_ = LiteralSQL::EscribeTexto(d, t, ancho) - Inicio();
        return *this;
    }
    // LiteralSQL::Numero of the number.
    TextoSentencia& Numero(double n) {
        if (const char16_t* fin = LiteralSQL::EscribeNumero(Sitio(kLargoNumeroSencillo), n)) {
            largo_ = fin - Inicio();
            return *this;
        }
        return *this << QStringView(LiteralSQL::Numero(n));
    }
    QString Toma() { return std::move(Hecho()); }
    // The text written, left where it was written.
    QString& Hecho() {
        texto_.truncate(largo_);
        return texto_;
    }

private:
    char16_t* Inicio() { return reinterpret_cast<char16_t*>(texto_.data()); }
    // Room for `n` more characters at the end of what is written.
    char16_t* Sitio(qsizetype n) {
        if (largo_ + n > texto_.size()) texto_.resize(std::max(largo_ + n, 2 * texto_.size()));
        return Inicio() + largo_;
    }
    QString propio_;
    QString& texto_;
    qsizetype largo_ = 0;
};

// The inputs of one origin order that still lack something, per article as
// the database compares codes (no case, no trailing blanks), in sequence
// order.
struct Insumo {
    Valor id;         // the row's key
    double falta = 0; // quantity less prepared, never below 0
    double preparada = 0;  // as stored (a null reads as 0)
    QString unidad;   // the unit of both, trimmed
};
// An article's inputs, and where the spread of a line in a given unit
// starts: the inputs before it were found, in that unit, to have nothing
// left that a line could take (see SubePreparadas).
struct InsumosArticulo : QVector<Insumo> {
    QHash<QString, qsizetype> desde;  // per line unit, trimmed
    // Where a delete's walk back starts: the inputs after it hold nothing
    // prepared (see BajaPreparadas).
    qsizetype hasta = std::numeric_limits<qsizetype>::max();
};
using InsumosOrden = QHash<QString, InsumosArticulo>;

// A code as the database compares it, written after what `clave` holds: no
// case, no trailing blanks (an order's type and number are keyed the same
// way).
void AgregaClave(QString& clave, QStringView codigo);
// The same as a text of its own.
QString ClaveArticulo(QStringView codigo);

// The inputs of each origin order, read once, when its first line is met.
class InsumosDeOrdenes {
public:
    InsumosDeOrdenes() = default;
    // it keeps an iterator into its own hash
    InsumosDeOrdenes(const InsumosDeOrdenes&) = delete;
    InsumosDeOrdenes& operator=(const InsumosDeOrdenes&) = delete;
    // The inputs of order `tc` `cpte` (both trimmed, neither empty) that
    // hold the article `codigo`; nullptr when the order lists none.
    InsumosArticulo* De(QStringView tc, QStringView cpte, QStringView codigo);

private:
    QHash<QString, InsumosOrden> ordenes_;
    QString orden_, articulo_;
    // the order of the last call, as it was written
    QHash<QString, InsumosOrden>::iterator ultima_ = ordenes_.end();
    QString tcUltima_, cpteUltima_;
};

// Undoes the save's transaction by itself, for a refusal found inside it
// that is told to the user: the message must not wait while the
// transaction holds the database.
void Deshace();

// EjecutaSQL whose failure raises, so that it meets the same error rule.
void EjecutaOFalla(const QString& sql);

// The statements that give back what a deleted line raised: the save's
// spread undone. An article its order lists once has that input lowered by
// the whole quantity, in the input's unit. One it lists more than once is
// lowered from the last input back, each by up to what it holds: the save
// fills the inputs from the first on and puts what is left on the last, so
// the inputs a requisition filled last are given back first, and the
// order's total falls by the quantity deleted. No input goes below 0.
// `insumos` carries what earlier deleted lines gave back. None, and the
// input's unit in `sinEquivalencia`, when an input is in a unit the line's
// quantity cannot be converted to; otherwise the statements are appended to
// `textos`.
bool BajaPreparadas(InsumosArticulo* insumos, const QString& codigo, const QString& unidad, double cantidad,
                    QString* sinEquivalencia, QStringList* textos);

// The statements that raise the prepared quantities of a saved line's
// origin inputs, written into `textos`, or without `textos` only whether
// the line's quantity can be told in their units (the save's gate asks
// that before anything is written). See GrabaBrisomar.cpp.
std::optional<qsizetype> SubePreparadas(InsumosArticulo* insumos, const QString& codigo, const QString& unidad,
                                        double cantidad, QStringView tc, QStringView cpte, QStringView articulo,
                                        QString* sinEquivalencia, QStringList* textos = nullptr);

// The deletion; a fault raises out of it, and the caller undoes the
// transaction before it tells the user. With the header and its lines goes
// what the pending lines raised on their origins' inputs (see
// BajaPreparadas): a requisition that no longer exists must not count as
// prepared. Lines another program accepted or rejected keep their share:
// what became of them is that program's business.
void Borra(FrmBrisomar& f, const QString& nro);
// BORRAR's first step: a window that holds no loaded requisition of the
// number it shows (or no number) is told so, before anything is asked;
// true then.
bool RehusaBorrar(FrmBrisomar& f);

}  // namespace GrabacionBrisomar

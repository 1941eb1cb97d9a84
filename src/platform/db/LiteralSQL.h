#pragma once
// The one way values reach SQL text. Text is quoted with apostrophes doubled,
// so that nothing a user types can end a literal; numbers are written with
// "." and no grouping; dates as 'yyyymmdd hh:mm:ss', which SQL Server reads
// the same in every language.
#include "../Valor.h"
#include <QString>
#include <algorithm>

namespace LiteralSQL {
// 'text' with every apostrophe doubled.
QString Texto(const QString& t);
// The inside of a literal: apostrophes doubled, no quotes added. For the
// places where the SQL text already carries the quotes around a value.
QString Dobla(const QString& t);
// A number literal; NULL for an empty or null value. Text that is not a
// number becomes 0.
QString Numero(const Valor& v);
QString Numero(double d);
QString Fecha(const QDateTime& f);

// The same literals written through a pointer, into room the caller has
// made, with no text of their own in between, for a writer that makes its
// room once for many literals: a posted line writes some fifty of them.
// EscribeTexto writes Texto of `t` widened with blanks on the right to
// `ancho` characters, as AnchoFijo widens it (a longer text is kept whole),
// in at most LargoMaximoTexto characters, and returns the end of what it
// wrote.
inline qsizetype LargoMaximoTexto(QStringView t, qsizetype ancho) { return 2 * t.size() + ancho + 2; }
char16_t* EscribeTexto(char16_t* destino, QStringView t, qsizetype ancho = 0);
// Numero(d) written into room for kLargoNumeroSencillo characters when it is
// one of the numbers NumeroSencillo writes (the end of what it wrote);
// nullptr, with nothing written, for any other number.
char16_t* EscribeNumero(char16_t* destino, double d);

// A statement written from its pieces in one text of its own, with no
// text in between: SQL as it stands (a u"..." literal, whose length is its
// array's, or a view of SQL already written) and values, each quoted as
// Texto quotes it, widened with blanks to `ancho` characters as AnchoFijo
// widens it (a longer text is kept whole).
struct Valorado {
    QStringView texto;
    qsizetype ancho = 0;
};
namespace Piezas {
template <size_t N>
constexpr qsizetype Largo(const char16_t (&)[N]) { return N - 1; }
inline qsizetype Largo(QStringView sql) { return sql.size(); }
inline qsizetype Largo(const Valorado& v) { return LargoMaximoTexto(v.texto, v.ancho); }
template <size_t N>
char16_t* Escribe(char16_t* d, const char16_t (&sql)[N]) { return std::copy_n(sql, N - 1, d); }
inline char16_t* Escribe(char16_t* d, QStringView sql) { return std::copy_n(sql.utf16(), sql.size(), d); }
inline char16_t* Escribe(char16_t* d, const Valorado& v) { return EscribeTexto(d, v.texto, v.ancho); }
}  // namespace Piezas
template <class... P>
QString Sentencia(const P&... piezas) {
    QString r((Piezas::Largo(piezas) + ...), Qt::Uninitialized);
    char16_t* const inicio = reinterpret_cast<char16_t*>(r.data());
    char16_t* d = inicio;
    ((d = Piezas::Escribe(d, piezas)), ...);
    r.truncate(d - inicio);
    return r;
}
}

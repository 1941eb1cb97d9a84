#pragma once
// The article filter that the "Filtros de Carga" dialog hands back: for each
// field the list of codes the user chose, and the flags. It carries no SQL:
// the loader turns it into the WHERE clause over V_MA_ARTICULOS with the
// column names taken from a fixed list and every code written through the
// literal formatter, so that nothing typed in the dialog can change what the
// statement does.
#include <QString>
#include <QStringList>
#include <QVector>

struct ListaFiltro {
    // One of CamposFiltroCarga() or of ColumnasEspecialesFiltro().
    QString Campo;
    // As the user gave them (blanks inside kept); each is one value.
    QStringList Codigos;
    // The special filter's values: a code that is a plain number goes in as
    // a number literal, anything else as a quoted text.
    bool Especial = false;

    bool operator==(const ListaFiltro& o) const = default;
};

struct FiltroCarga {
    // In the order of the clause.
    QVector<ListaFiltro> Listas;
    // Leave out articles on loan.
    bool SinComodato = false;

    // Nothing chosen: nothing is loaded.
    bool Vacio() const { return Listas.isEmpty() && !SinComodato; }
    // The codes of a field; null when the filter has no list for it.
    const QStringList* Codigos(const QString& campo) const;
    void Limpia() { *this = FiltroCarga(); }

    bool operator==(const FiltroCarga& o) const = default;
};

// The dialog's fields: Familias, Marcas, Proveedores, Rubros, Articulos.
const QStringList& CamposFiltroCarga();
// The columns the special filter may compare.
const QStringList& ColumnasEspecialesFiltro();
// The column (expression) a field filters; empty for a field not listed.
QString ColumnaFiltroCarga(const QString& campo);

// " where ..." (beginning with a blank), or the empty text for an empty
// filter. A field outside the fixed lists raises a Falla.
QString WhereFiltroCarga(const FiltroCarga& filtro);

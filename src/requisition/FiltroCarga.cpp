/*
 * Turns a FiltroCarga into a WHERE clause over the article view. Each non-empty list maps its
 * field to a column through the fixed kColumnas table, or for a special list through
 * ColumnasEspecialesFiltro. Each code is written through LiteralSQL, and the lists are joined with
 * "and" in the filter's order. A field outside both lists raises a Falla with number 5 before any
 * text is returned.
 */
#include "FiltroCarga.h"
#include "platform/Falla.h"
#include "platform/db/LiteralSQL.h"
#include <QRegularExpression>

namespace {
struct Columna { const char* campo; const char* columna; };
// Brands are article types in this system.
constexpr Columna kColumnas[] = {
    {"Familias", "idfamilia"},          {"Marcas", "ltrim(IdTipo)"},   {"Proveedores", "CUENTAPROVEEDOR"},
    {"Rubros", "ltrim(IdRubro)"},       {"Articulos", "ltrim(IdArticulo)"},
};
}  // namespace

const QStringList& CamposFiltroCarga() {
    // Built once, on the first call, from kColumnas in table order.
    static const QStringList campos = [] {
        QStringList l;
        for (const Columna& c : kColumnas) l << QString::fromLatin1(c.campo);
        return l;
    }();
    return campos;
}

const QStringList& ColumnasEspecialesFiltro() {
    static const QStringList columnas{
        QStringLiteral("IdFormPedido"), QStringLiteral("IdArticulo"),      QStringLiteral("IdFamilia"),
        QStringLiteral("IdTipo"),       QStringLiteral("IdRubro"),         QStringLiteral("CuentaProveedor"),
        QStringLiteral("IdUnidad"),     QStringLiteral("CodigoBarra"),
    };
    return columnas;
}

QString ColumnaFiltroCarga(const QString& campo) {
    for (const Columna& c : kColumnas)
        if (campo.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0) return QString::fromLatin1(c.columna);
    return {};
}

const QStringList* FiltroCarga::Codigos(const QString& campo) const {
    for (const ListaFiltro& l : Listas)
        if (l.Campo.compare(campo, Qt::CaseInsensitive) == 0) return &l.Codigos;
    return nullptr;
}

QString WhereFiltroCarga(const FiltroCarga& filtro) {
    // "12" and "-3.5" match; "1e3", ".5" and "12." do not, so they go in quoted as text.
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QString where;
    for (const ListaFiltro& l : filtro.Listas) {
        if (l.Codigos.isEmpty()) continue;
        QString columna;
        if (l.Especial) {
            // The column written is the list's own spelling: "idarticulo " from the dialog,
            // trimmed, gives "IdArticulo".
            for (const QString& permitida : ColumnasEspecialesFiltro())
                if (permitida.compare(l.Campo.trimmed(), Qt::CaseInsensitive) == 0) columna = permitida;
        } else {
            columna = ColumnaFiltroCarga(l.Campo);
        }
        if (columna.isEmpty())
            throw Falla(5, QStringLiteral("Columna de filtro no permitida: ") + l.Campo, QStringLiteral("WhereFiltroCarga"));
        QStringList literales;
        for (const QString& codigo : l.Codigos) {
            if (l.Especial && numero.match(codigo).hasMatch()) literales << LiteralSQL::Numero(codigo.toDouble());
            else literales << LiteralSQL::Texto(codigo);
        }
        where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + columna +
                 QStringLiteral(" in (") + literales.join(QLatin1Char(',')) + QStringLiteral(") ");
    }
    if (filtro.SinComodato) {
        // On its own the loan test needs no parentheses; after other tests it is parenthesised so
        // that its "or" does not bind with the preceding "and"s.
        if (where.isEmpty()) where = QStringLiteral(" where EnComodato = 0 or EnComodato is null ");
        else where += QStringLiteral(" and (EnComodato = 0 or EnComodato is null) ");
    }
    return where;
}

#include "PosteoStock.h"
#include "ColumnasCpte.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Rutinas.h"

// What both halves of a posting share, the movement rows and the input
// consumption: the posting calls the consumption, and neither half calls
// back into the other.

namespace {
bool Blanco(QStringView s) {
    for (const QChar c : s)
        if (c != QLatin1Char(' ')) return false;
    return true;
}
}  // namespace

QString LiteralONull(const QString& codigo) {
    return Blanco(codigo) ? QStringLiteral("NULL") : LiteralSQL::Texto(codigo);
}

// The unit is a key of the business-unit table, whose codes are stored
// right-aligned ("   1"): every row of a posting carries it exactly as the
// session holds it, so that the movements, the consumption rows and the entry
// lines all join that table. Trimming and re-widening would left-align it.
QString LiteralUNegocio() {
    return RecortaBlancos(gUNegocio).compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("NULL")
               : LiteralSQL::Texto(gUNegocio);
}

void Posteo::Escribe(const QString& sentencia) {
    if (p.GeneraSentenciaSQL) {
        p.SqlTemp += QStringLiteral("\r") + sentencia;
        return;
    }
    KelvaraDatos& d = gDatos();
    d.EjecutaSQL(sentencia);
    Errores& e = d.Conexion().Errors();
    if (e.Count() > 0) throw Falla(int(e.Item(0).NativeError), e.Item(0).Description);
}

QString Posteo::DepositoDeLinea(int f) const {
    const QString dep = RecortaBlancos(grid.TextoCelda(f, ColCpte::DEPOSITO));
    return dep.isEmpty() ? DepositoDelComprobante() : gFunciones().AnchoFijo(dep, 4);
}

QString Posteo::DepositoDelComprobante() const {
    if (depositoDelGrid && !depositoDefaultFalta.isEmpty()) throw Falla(0, depositoDefaultFalta);
    return gFunciones().AnchoFijo(depositoDelGrid ? depositoDefault : deposito, 4);
}

double LineaStock::CantidadFilas() const {
    double t = 0;
    for (const ItemLinea& i : items) t += i.cantidad;
    return t;
}

double LineaStock::BaseFilas() const {
    double t = 0;
    for (const ItemLinea& i : items) t += i.cantidadBase;
    return t;
}

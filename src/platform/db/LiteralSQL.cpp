#include "LiteralSQL.h"

namespace LiteralSQL {
QString Dobla(const QString& t) {
    QString r = t;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}
QString Texto(const QString& t) { return QLatin1Char('\'') + Dobla(t) + QLatin1Char('\''); }
QString Numero(double d) { return NumeroCorto(d, QLatin1Char('.')); }
QString Numero(const Valor& v) {
    switch (v.tipo()) {
    case Valor::Tipo::Vacio:
    case Valor::Tipo::Nulo: return QStringLiteral("NULL");
    case Valor::Tipo::Entero:
    case Valor::Tipo::Booleano: return QString::number(v.ComoEntero());
    case Valor::Tipo::Fecha: return Fecha(v.ComoFecha());
    case Valor::Tipo::Texto:
        if (v.Texto().trimmed().isEmpty()) return QStringLiteral("NULL");
        return Numero(v.ComoDoble());
    default: return Numero(v.ComoDoble());
    }
}
QString Fecha(const QDateTime& f) {
    return QLatin1Char('\'') + f.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QLatin1Char('\'');
}
}

// placeholder: the adapter is being written
#include "AdaptadorTSQL.h"
QVector<TokenTSQL> TokenizaTSQL(const QString&) { return {}; }
QString ExpandeAdmin(const QString& t, const std::function<QString(const QString&)>&) { return t; }
AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD&, const QString&) {
    AdaptacionTSQL a; SentenciaTSQL s; s.original = texto; s.sql = texto;
    s.devuelveFilas = texto.trimmed().startsWith("select", Qt::CaseInsensitive);
    a.sentencias << s; return a;
}
QString ConvierteFechaTSQL(const QString&) { return {}; }

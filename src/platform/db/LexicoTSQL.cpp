// The T-SQL lexer's public face: tokens, @ADMIN_ names, literal values.
#include "LexicoTSQL.h"

using namespace LexicoTSQL;

QVector<TokenTSQL> TokenizaTSQL(const QString& s) {
    QVector<TokenTSQL> r;
    r.reserve(s.size() / 3 + 4);
    Lexea(s, [&](Clase c, int ini, int fin) { r.push_back(TokenTSQL{c, s.mid(ini, fin - ini), ini}); });
    return r;
}

QString ExpandeAdmin(const QString& texto, const std::function<QString(const QString&)>& reemplazo) {
    // A text without '@' can hold no @ADMIN_ variable, so it is returned unchanged without lexing.
    if (!texto.contains(QLatin1Char('@'))) return texto;
    QString r;
    r.reserve(texto.size() + 16);
    const QStringView v(texto);
    Lexea(v, [&](Clase c, int ini, int fin) {
        const QStringView k = v.mid(ini, fin - ini);
        // Only Variable tokens match, so '@ADMIN_x' inside a literal or comment stays as written;
        // "@admin_Usuarios" calls reemplazo("Usuarios").
        if (EsAdmin(c, k))
            r += reemplazo(k.mid(kPrefijoAdmin.size()).toString());
        else
            r += k;
    });
    return r;
}

QString LexicoTSQL::ValorLiteral(QStringView fuente) {
    // An unterminated literal keeps everything after its opening quote. For example, 'it''s' gives
    // it''s, and the replace then gives it's.
    QString r = fuente.mid(1, fuente.size() >= 2 && fuente.endsWith(QLatin1Char('\'')) ? fuente.size() - 2 : -1).toString();
    return r.replace(QLatin1String("''"), QLatin1String("'"));
}

QString ValorLiteralTSQL(QStringView literal) { return ValorLiteral(literal); }

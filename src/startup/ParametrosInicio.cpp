/*
 * Text routines for the suite's "@Key=value;" parameter string. They read values out of it at
 * start-up, build it from ini values, and build the cleaned string handed to a sibling program.
 * Reading finds a whole key and cuts at the next ";". Building puts each value through
 * LimpiaValorLanzamiento, so the reader's cut stays where the item ends.
 */
#include "ParametrosInicio.h"
#include "platform/KelvaraFunciones.h"
#include <QRegularExpression>

namespace {
// Where the key stands as a key of its own: "@Usuario" is not the start of
// "@UsuarioLogeado", whose value would otherwise be read as the user's.
int PosicionClave(const QString& texto, const QString& clave) {
    // A hit that runs into a letter, digit or underscore is skipped, and the search resumes one
    // character later. In "@UsuarioLogeado=ana; @Usuario=sa;" the key "@Usuario" is rejected at 0
    // and found at 21.
    for (int pos = int(texto.indexOf(clave, 0, Qt::CaseInsensitive)); pos >= 0;
         pos = int(texto.indexOf(clave, pos + 1, Qt::CaseInsensitive))) {
        const int tras = pos + int(clave.size());
        // A key that ends the text counts as whole.
        if (tras >= texto.size()) return pos;
        const QChar c = texto.at(tras);
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) return pos;
    }
    return -1;
}
}

QString ValorParametro(const QString& texto, const QString& clave, const QString& ausente) {
    const int pos = PosicionClave(texto, clave);
    if (pos < 0) return ausente;
    const int desde = pos + int(clave.size());
    const int fin = int(texto.indexOf(QLatin1Char(';'), desde));
    QString valor;
    if (fin < 0) {
        // Only the additional parameter may close the string without ";".
        if (clave.compare(QLatin1String("@ParametroAdicional"), Qt::CaseInsensitive) != 0) return {};
        valor = texto.mid(desde, int(clave.size()));
    } else {
        valor = texto.mid(desde, fin - desde);
    }
    // Every "=" is dropped, not only the one after the key, so "@Server = tcp/SRV01:1433 ;" reads
    // "tcp/SRV01:1433" and no value can keep an "=".
    valor.remove(QLatin1Char('='));
    return RecortaBlancos(valor);
}

ParametrosInicio LeeParametrosInicio(const QString& texto) {
    ParametrosInicio p;
    // Each key is searched on its own from the start, so their order in the string does not
    // matter. Absent keys give empty text, except @Caja.
    p.adicional = ValorParametro(texto, QStringLiteral("@ParametroAdicional"));
    p.menu = ValorParametro(texto, QStringLiteral("@Menu"));
    p.servidor = ValorParametro(texto, QStringLiteral("@Server"));
    p.base = ValorParametro(texto, QStringLiteral("@DbName"));
    p.usuario = ValorParametro(texto, QStringLiteral("@Usuario"));
    p.password = ValorParametro(texto, QStringLiteral("@Password"));
    p.usuarioLogeado = ValorParametro(texto, QStringLiteral("@UsuarioLogeado"));
    p.caja = ValorParametro(texto, QStringLiteral("@Caja"), QStringLiteral("1"));
    return p;
}

QString ExtraeServidor(const QString& textoServidor) {
    QString s = textoServidor;
    const int barra = int(s.indexOf(QLatin1Char('/')));
    // Without "/" the whole text is kept, and without ":" nothing is cut: "SRV02" stays "SRV02".
    if (barra >= 0) s = s.mid(barra + 1);
    const int dosPuntos = int(s.indexOf(QLatin1Char(':')));
    if (dosPuntos >= 0) s = s.left(dosPuntos);
    return s;
}

QString TextoConexionOracle(const QString& base, const QString& usuario, const QString& password) {
    return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + base + QStringLiteral(";User Id=") + usuario +
           QStringLiteral(";Password=") + password + QStringLiteral(";");
}

QString ArmaParametrosIni(const QString& servidor, const QString& base, const QString& usuario,
                          const QString& password) {
    // The blanks after "=" do no harm because the reader trims them; @ParametroAdicional is
    // written empty.
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;") + kMarcaParametros;
}

// "a;b=c@d" becomes "abcd".
QString LimpiaValorLanzamiento(const QString& valor) {
    QString v = valor;
    v.remove(QLatin1Char(';'));
    v.remove(QLatin1Char('='));
    v.remove(QLatin1Char('@'));
    return v;
}

namespace {
// "@IDARTICULO=AB12": the caller's own key for the sibling stays; its value
// is cleaned like any other.
QString LimpiaAdicional(const QString& adicional) {
    // Anchored at the start: "@IDARTICULO = AB;12" keeps "@IDARTICULO =" and cleans the rest to
    // "AB12". With a leading blank there is no match, and every "@" and "=" is removed.
    static const QRegularExpression clave(QStringLiteral("^@[A-Za-z_][A-Za-z0-9_]*\\s*="));
    const QRegularExpressionMatch m = clave.match(adicional);
    if (!m.hasMatch()) return LimpiaValorLanzamiento(adicional);
    return m.captured(0) + LimpiaValorLanzamiento(adicional.mid(m.capturedLength()));
}
}

QString ArmaParametrosLanzamiento(const DatosLanzamiento& d) {
    return QStringLiteral(" ; @server=") + LimpiaValorLanzamiento(d.servidor) +
           QStringLiteral("; @dbname=") + LimpiaValorLanzamiento(d.base) +
           QStringLiteral("; @usuario=") + LimpiaValorLanzamiento(d.usuario) +
           QStringLiteral("; @Password=") + LimpiaValorLanzamiento(d.password) +
           QStringLiteral("; @ParametroAdicional=") + LimpiaAdicional(d.adicional) +
           QStringLiteral("; ") + kMarcaParametros + QStringLiteral(" ; @UsuarioLogeado = ") +
           LimpiaValorLanzamiento(d.usuarioLogeado) + QStringLiteral("; @Caja=") +
           LimpiaValorLanzamiento(d.caja) + QStringLiteral(";");
}

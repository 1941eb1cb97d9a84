/*
 * Builds pieces of SQL text: INSERT and UPDATE statements from a list of field and value pairs, a
 * condition over a list of values, a WHERE clause from ranges of bounds, and a rewrite of TOP for
 * Oracle connections. AgregaCampoSql fills the shared list gCamposSql with values already
 * formatted by gDatos(). ArmaSentenciaSql or ArmaInsert then turn such a list into a statement and
 * may reset it. Raw values typed by the user pass through ValorEntre or LiteralDeCota, so an
 * unquoted value is either a plain number or a quoted text.
 */
#include "ArmaSql.h"
#include "platform/db/LiteralSQL.h"
#include <QRegularExpression>

namespace {
const QString kNoCoinciden = QStringLiteral("No coinciden los tipos");

bool EsNumeroSimple(const QString& v) {
    // Optional sign, digits with an optional fraction or a leading point, blanks around: "12",
    // "-3.", ".5" match; "2,5", "1e3" and "$ 3" do not.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    return numero.match(v).hasMatch();
}

// A value between the caller's quotes: apostrophes doubled once for each
// level of quoting ("''" stands inside another literal). Without quotes a
// value must be a number; anything else becomes a quoted text, so that it
// can never read as SQL.
QString ValorEntre(const QString& valor, const QString& comilla) {
    if (comilla.isEmpty()) return EsNumeroSimple(valor) ? valor : LiteralSQL::Texto(valor);
    QString v = LiteralSQL::Dobla(valor);
    // Example: O'Brien becomes O''Brien between single quotes, and O''''Brien between doubled
    // ones.
    if (comilla == QLatin1String("''")) v = LiteralSQL::Dobla(v);
    return v;
}

QString Lista(const QVector<CampoValor>& campos, bool columnas) {
    QStringList l;
    // Names or values, joined with commas and no blanks, in list order.
    for (const CampoValor& c : campos) l << (columnas ? c.Campo : c.Valor);
    return l.join(QLatin1Char(','));
}
}

void AgregaCampoSql(const QString& campo, const QString& valor, const QString& tipo, bool reinicia) {
    // With reinicia the list holds only the new field; otherwise the field is added at the end.
    if (reinicia) gCamposSql = QVector<CampoValor>(1);
    else gCamposSql.append(CampoValor{});
    CampoValor& nuevo = gCamposSql.last();
    nuevo.Campo = campo;
    // "null" in any case is written as the keyword Null instead of being formatted as a value of
    // tipo.
    if (valor.toUpper() == QLatin1String("NULL")) nuevo.Valor = QStringLiteral("Null");
    else nuevo.Valor = gDatos().FormatoValorSQL(Valor(valor), tipo);
}

void ArmaSentenciaSql(QVector<CampoValor>& campos, QStringList& sentencias, const QString& tabla, bool esUpdate,
                      QString& condicion, bool conservaCampos) {
    QString sql;
    if (!esUpdate) {
        sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" ") + QStringLiteral("(") + Lista(campos, true) +
              QStringLiteral(")") + QStringLiteral(" VALUES (") + Lista(campos, false) + QStringLiteral(")");
    } else {
        // The caller's condition is changed in place: "ID = 3" becomes " WHERE ID = 3". A
        // condition that already contains WHERE anywhere is left as it is.
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive)) condicion = QStringLiteral(" WHERE ") + condicion;
        QStringList asignaciones;
        for (const CampoValor& c : campos) asignaciones << c.Campo + QStringLiteral(" = ") + c.Valor;
        sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(',')) +
              QStringLiteral(" ") + condicion;
    }
    sentencias.append(sql);
    // Each statement is followed by an empty entry in sentencias.
    sentencias.append(QString());
    // Unless conservaCampos is set, the list is reset to one default entry, not emptied.
    if (!conservaCampos) campos = QVector<CampoValor>(1);
}

// Appends "(names) VALUES (values)" to whatever prefix sentencia already holds. Unlike
// ArmaSentenciaSql, limpiar leaves the list with no entries at all.
void ArmaInsert(QString& sentencia, QVector<CampoValor>& campos, bool limpiar) {
    sentencia += QLatin1Char('(');
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i) sentencia += QLatin1Char(',');
        sentencia += campos[i].Campo;
    }
    sentencia += QLatin1String(") VALUES (");
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i) sentencia += QLatin1Char(',');
        sentencia += campos[i].Valor;
    }
    sentencia += QLatin1Char(')');
    if (limpiar) campos.clear();
}

QString ArmaCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                           const QString& conector, const QString& comilla, bool incluyeNulos, bool saltarVacios) {
    // An empty list gives a condition that is always true, so it can be joined to others
    // unchanged.
    if (valores.isEmpty()) return QStringLiteral("1=1");
    // Between apostrophes, a value is its text literal.
    const bool apostrofos = comilla == QLatin1String("'");
    qsizetype largo = 0;
    // The estimate only sizes the buffer; a longer text literal just grows it.
    for (const QString& v : valores) largo += conector.size() + campo.size() + operador.size() + 2 * comilla.size() + v.size() + 2;
    QString r;
    r.reserve(largo + 16);
    const auto agrega = [&](const QString& v) {
        r += campo;
        r += operador;
        if (apostrofos) {
            r += LiteralSQL::Texto(v);
        } else {
            r += comilla;
            r += ValorEntre(v, comilla);
            r += comilla;
        }
    };
    // The first value is always written. saltarVacios skips only later values that are blank:
    // ["A"," ","B"] with " OR " gives campo=A OR campo=B.
    agrega(valores.first());
    for (qsizetype i = 1; i < valores.size(); ++i) {
        if (saltarVacios && RecortaBlancos(valores.at(i)).isEmpty()) continue;
        r += conector;
        agrega(valores.at(i));
    }
    // The null test is joined with the same connector as the values.
    if (incluyeNulos) {
        r += conector;
        r += campo;
        r += QLatin1String(" is null ");
    }
    return r;
}

QString AdaptaSqlOracle(const QString& sql) {
    // Any other connection gets the text back unchanged.
    if (!gDatos().TextoConexion.contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return sql;
    // A single word is taken as a function name: only LEN is renamed, to LENGTH.
    if (gFunciones().CuentaPalabras(sql) < 2)
        return sql.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH") : sql;
    // The limit is the word "top" followed by its blank; a "top" inside an
    // earlier name is not it.
    const int p = int(sql.indexOf(QLatin1String("top "), 0, Qt::CaseInsensitive));
    if (p < 0) return sql;
    const QString cabeza = sql.left(p);
    const QString resto = sql.mid(p + 3);
    const int asterisco = int(resto.indexOf(QLatin1Char('*')));
    // Without an asterisk after TOP there is no place to put the limit, so the call raises Falla
    // 5.
    if (asterisco < 0) throw Falla(5, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    const QString cantidad = resto.left(asterisco);
    const QString cola = resto.mid(asterisco + 1);
    return cabeza + QStringLiteral(" * ") + cola + QStringLiteral(" WHERE ROWNUM <= ") + cantidad;
}

namespace {
// Reads the text as a number or raises Falla 13. Type 20 goes through EnteroPar32, types 2 and 6
// through EnteroPar16, and type 4 is rounded to float.
double Convierte(const QString& texto, qint16 tipo) {
    double d = 0;
    if (!LeeNumeroTexto(texto, &d)) throw Falla(13, kNoCoinciden);
    switch (tipo) {
    case 20: return EnteroPar32(d);
    case 2:
    case 6: return EnteroPar16(d);
    case 4: return double(float(d));
    default: return d;
    }
}

bool EsTipoNumero(qint16 t) { return t == 2 || t == 4 || t == 5 || t == 6 || t == 20; }

// A numeric bound in the condition: the bound as typed, once the check has
// read it as a number (its conversion to the column's type is only for the
// check: "2.5" on a 16-bit column stays 2.5, a single-precision 0.1 stays
// 0.1). A number typed in another form ("2,5", "1.234,5", "$ 3", "1e3")
// is not plain SQL as it stands: it is written as SQL reads numbers, with
// the value typed, never the converted one.
QString LiteralDeCota(const QString& texto) {
    if (EsNumeroSimple(texto)) return texto;
    double d = 0;
    if (!LeeNumeroTexto(texto, &d)) throw Falla(13, kNoCoinciden);
    return LiteralSQL::Numero(d);
}
}

// Each range adds "col >= a", "col <= b" or both, and the ranges are joined with AND. A blank
// bound adds nothing.
void ArmaFiltroWhere(const QVector<FiltroRango>& filtros, QString& condicion, QString& mensajeRango,
                     bool recortaCampo, bool comillaDoble) {
    KelvaraFunciones& fn = gFunciones();
    QString juntas;
    const auto agrega = [&](const QString& c) {
        if (c.isEmpty()) return;
        juntas += (juntas.isEmpty() ? QString() : QStringLiteral(" AND ")) + c;
    };
    for (const FiltroRango& r : filtros) {
        const QString desde = RecortaBlancos(r.Desde);
        const QString hasta = RecortaBlancos(r.Hasta);
        const bool hayDesde = !desde.isEmpty(), hayHasta = !hasta.isEmpty();
        QString columna = r.Campo, comilla, litDesde, litHasta, error;

        if (r.Tipo == 7) {
            QDateTime fd, fh;
            if (hayDesde && !LeeFecha(desde, &fd)) error = QStringLiteral("Fecha Desde Incorrecta , Campo : ");
            else if (hayHasta && !LeeFecha(hasta, &fh)) error = QStringLiteral("Fecha Hasta Incorrecta , Campo : ");
            else if (hayDesde && hayHasta && fd > fh) error = QStringLiteral("Fecha Desde Mayor que Hasta , Campo : ");
            if (error.isEmpty()) {
                if (hayDesde) litDesde = fn.FechaSQL(desde);
                if (hayHasta) litHasta = hayDesde ? fn.FechaSQL(hasta) : fn.FechaSQL(fn.FechaSQL(hasta));
            }
        } else if (EsTipoNumero(r.Tipo)) {
            // Only numbers reach the text (see LiteralDeCota).
            double d = 0, h = 0;
            // A bound that is not a number raises Falla 13, and condicion and mensajeRango are
            // left untouched.
            if (hayDesde) d = Convierte(desde, r.Tipo);
            if (hayHasta) h = Convierte(hasta, r.Tipo);
            if (hayDesde && hayHasta && d > h) error = QStringLiteral("Desde Mayor que Hasta, Campo : ");
            if (hayDesde) litDesde = LiteralDeCota(desde);
            if (hayHasta) litHasta = LiteralDeCota(hasta);
        } else {
            if (r.Tipo == 1000) {
                // The column is compared as an int, with no quotes, so ValorEntre writes a number
                // bound as it stands and anything else as a quoted text.
                columna = QStringLiteral("Convert(int,") + r.Campo + QStringLiteral(")");
            } else {
                // The doubled quote is for a condition that will itself sit inside a literal.
                comilla = comillaDoble ? QStringLiteral("''") : QStringLiteral("'");
                if (recortaCampo) columna = QStringLiteral("lTrim(RTrim(") + r.Campo + QStringLiteral("))");
            }
            // The order check compares the trimmed bounds with Qt's case-insensitive comparison.
            if (hayDesde && hayHasta && desde.compare(hasta, Qt::CaseInsensitive) > 0)
                error = QStringLiteral("Desde Mayor que Hasta, Campo : ");
            // The literal uses the bound as typed, blanks included, not the trimmed text.
            if (hayDesde) litDesde = ValorEntre(r.Desde, comilla);
            if (hayHasta) litHasta = ValorEntre(r.Hasta, comilla);
        }

        // The first faulty range stops the loop. condicion gets the parts built so far without the
        // " Where " prefix, and later ranges are never read.
        if (!error.isEmpty()) {
            mensajeRango = error + r.Campo;
            condicion = juntas;
            return;
        }
        const QString parteDesde = hayDesde ? columna + QStringLiteral(" >= ") + comilla + litDesde + comilla + QStringLiteral(" ") : QString();
        const QString parteHasta = hayHasta ? columna + QStringLiteral(" <= ") + comilla + litHasta + comilla + QStringLiteral(" ") : QString();
        // The trailing blank of the lower part is dropped before AND: "col >= 1 AND col <= 5 ".
        if (hayDesde && hayHasta) agrega(parteDesde.left(parteDesde.size() - 1) + QStringLiteral(" AND ") + parteHasta);
        else agrega(hayDesde ? parteDesde : parteHasta);
    }
    // With no parts the result is empty; otherwise it starts with " Where ".
    condicion = RecortaBlancos(juntas).isEmpty() ? QString() : QStringLiteral(" Where ") + juntas;
}

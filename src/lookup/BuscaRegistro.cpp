/*
 * Single-row lookups over the connection of gDatos(). SqlBuscaRegistro only writes the SELECT.
 * BuscaRegistro runs it in three CorrePasos steps (build, PreparaSQL, open) and reports whether a
 * row came back. BuscaCuenta tries MA_CUENTAS by one code column, then by the other. Failures go
 * to the handler each function passes to CorrePasos.
 */
#include "BuscaRegistro.h"
#include "platform/AvisosBase.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"

QString SqlBuscaRegistro(const QString& tabla, const QString& valor, const QString& columna, int tipo,
                         const QString& condicion) {
    if (!condicion.isEmpty()) {
        // The match needs spaces on both sides of WHERE: "Codigo = 5" becomes "... with(nolock)
        // WHERE Codigo = 5", while "x WHERE y" is appended as it stands.
        const bool conWhere = condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
        return QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
               (conWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + condicion;
    }
    const QString base = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral("  with(nolock)  WHERE ");
    switch (tipo) {
    case TipoValor::Texto:
        // Only the column is trimmed in SQL, so padding stored in it does not stop a match.
        return base + QStringLiteral("LTRIM(RTRIM(") + columna + QStringLiteral(")) =") + LiteralSQL::Texto(valor);
    case TipoValor::Fecha:
        // A date goes in as a date literal (NULL when the text is no date).
        return base + columna + QStringLiteral(" = ") + gFunciones().FechaSQL(RecortaBlancos(valor)) +
               QStringLiteral(" ");
    case TipoValor::Entero:
    case TipoValor::Simple:
    case TipoValor::Doble:
        return base + columna + QStringLiteral(" = ") + LiteralSQL::Numero(NumeroInicial(valor));
    default:
        // Any other code, 0 included, compares the untrimmed column with a text literal.
        return base + columna + QStringLiteral(" = ") + LiteralSQL::Texto(valor) + QStringLiteral(" ");
    }
}

bool BuscaRegistro(const QString& tabla, const QString& valor, const QString& columna, Recordset* rs, int tipo,
                   const QString& condicion, bool soloLectura) {
    KelvaraDatos& datos = gDatos();
    bool encontrado = false;
    QString sql;
    CorrePasos({
        [&] { sql = SqlBuscaRegistro(tabla, valor, columna, tipo, condicion); },
        [&] { sql = datos.PreparaSQL(sql); },
        [&] {
            // Without a caller recordset a local one is opened, tested and closed, so only the
            // yes/no answer leaves.
            if (!rs) {
                Recordset propio;
                datos.AbreRecordset(sql, propio, &datos.Conexion(), 0, 1);
                encontrado = !propio.Bof();
                datos.CierraRecordset(propio);
                return;
            }
            if (rs->Abierto()) rs->Close();
            if (soloLectura) datos.AbreRecordset(sql, *rs, &datos.Conexion(), 0, 1);
            else datos.AbreRecordset(sql, *rs, &datos.Conexion(), 2, 3);
            // Not being at BOF after opening means at least one row came back.
            encontrado = !rs->Bof();
        },
    }, [](const Falla& f) {
        // Failures that RechazoSinRemedio picks skip the box and go to MuestraError.
        if (RechazoSinRemedio(f)) return gDatos().MuestraError(f, QStringLiteral("BuscaRegistro"));
        return MsgBox(f.Descripcion, Estilo::AbortarReintentarIgnorar | Estilo::Critico,
                      QStringLiteral("Aviso al Operador"));
    });
    return encontrado;
}

bool BuscaCuenta(QString& codigo, Recordset* rs, bool soloLectura, bool& codigoOpcional) {
    KelvaraDatos& datos = gDatos();
    Recordset propio;
    Recordset& r = rs ? *rs : propio;
    const int cursor = soloLectura ? 0 : 2;
    const int bloqueo = soloLectura ? 1 : 3;
    const auto abre = [&](bool porOpcional) {
        const QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") +
                            (porOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo")) +
                            QStringLiteral(" =  '") + LiteralSQL::Dobla(codigo) + QStringLiteral("'");
        datos.AbreRecordset(sql, r, nullptr, cursor, bloqueo, true, true);
    };
    // Rewrites the caller's text with the row's Codigo, so a match by optional code returns the
    // real code.
    const auto codigoDeFila = [&] { codigo = gFunciones().ValorNoNulo(r.Fields(QStringLiteral("Codigo"))).Texto(); };

    bool encontrado = false;
    bool hecho = false;
    // Example with codigoOpcional clear and "A12" stored only as an optional code: step 1 finds
    // nothing by Codigo, step 3 queries CodigoOpcional, and step 4 finds the row, sets
    // codigoOpcional and rewrites codigo.
    CorrePasos({
        [&] { abre(codigoOpcional); },
        [&] {
            if (r.Abierto() && !r.Bof()) {
                encontrado = true;
                hecho = true;
                codigoDeFila();
            }
        },
        [&] {
            if (hecho) return;
            // When the search started from the optional code, the fallback by Codigo ends the
            // search here, and codigo is not rewritten.
            if (codigoOpcional) {
                abre(false);
                encontrado = r.Abierto() && !r.Bof();
                hecho = true;
            } else {
                abre(true);
            }
        },
        [&] {
            if (hecho) return;
            if (r.Abierto() && !r.Bof()) {
                encontrado = true;
                codigoOpcional = true;
                codigoDeFila();
            }
        },
    }, [](const Falla& f) { return ReportaError(f); });
    if (!rs && propio.Abierto()) propio.Close();
    return encontrado;
}

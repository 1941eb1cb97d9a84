/*
 * Builds an HTML listing of one of two fixed tables and hands it to the report printer. ListaTabla
 * checks the name against the fixed list and has ArmaListado query the listed columns and build
 * the page. It turns any fault into a message box, then passes the page to gImpresor. Table and
 * column names in the SQL come only from kListables. gListado keeps one instance, created on first
 * use and released with the other global objects.
 */
#include "KelvaraListado.h"
#include "Globales.h"
#include "ImpresorReportes.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/Recordset.h"
#include <memory>

namespace {

// Every text placed in the page, the title and column names included, goes through here so that
// characters such as < or & in the data cannot break the HTML.
QString H(const QString& t) { return t.toHtmlEscaped(); }

// A cell: the value's own text, trimmed; null as empty.
QString TextoCelda(const Valor& v) {
    // Null and empty values both give an empty cell; other values lose leading and trailing
    // blanks, so " 12 " shows as "12".
    if (v.EsNulo() || v.EsVacio()) return {};
    return v.Texto().trimmed();
}

}  // namespace

namespace {

// The tables the program lists and the columns shown of each, in order: the
// columns that fit a landscape page and say what a row is.
struct Listable {
    const char* tabla;
    const char* columnas;
};
const Listable kListables[] = {
    {"BRISOMARDET", "NROSOLICITUD,SECUENCIA,IDARTICULO,DESCRIPCION,UNIMED,CANTIDAD,ESTADO,USUARIO,CLIENTE,OT,TCORIGEN,"
                    "CPTEORIGEN"},
    {"BRISOMAR", "NROSOLICITUD,FECHACARGA,FECHACOMPROMETIDO,USUARIO,COMENTARIO,PROVEEDORSUG,UNEGOCIO,MODO,FINALIZADA"},
};

// The name is trimmed and compared ignoring case, so " brisomar " finds BRISOMAR. The whole name
// is compared, so BRISOMAR never matches BRISOMARDET. Null when the name is not listed.
const Listable* BuscaListable(const QString& tabla) {
    for (const Listable& l : kListables)
        if (tabla.trimmed().compare(QLatin1String(l.tabla), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

}  // namespace

const QStringList& KelvaraListado::TablasListables() {
    // Built once, on the first call, in the order of kListables.
    static const QStringList tablas = [] {
        QStringList l;
        for (const Listable& t : kListables) l << QString::fromLatin1(t.tabla);
        return l;
    }();
    return tablas;
}

QString KelvaraListado::ArmaListado(const QString& tabla, const QString& titulo) {
    KelvaraDatos& datos = gDatos();
    Recordset rs;
    // The table and its columns come from the fixed list, never from the
    // caller's text.
    const Listable* l = BuscaListable(tabla);
    // Checked here as well because ArmaListado is public and may be called without going through
    // ListaTabla.
    if (!l) throw Falla(5, QStringLiteral("La tabla no se puede listar."));
    const QString nombre = QString::fromLatin1(l->tabla);
    datos.AbreRecordset(QStringLiteral("SELECT ") + QString::fromLatin1(l->columnas) + QStringLiteral(" FROM ") + nombre,
                        rs, nullptr, 0, 1, true, true);
    QString html = QStringLiteral("<html><body style=\"font-size:8pt\">");
    html += QStringLiteral("<h3>") + H(titulo) + QStringLiteral("</h3>");
    html += QStringLiteral("<p>") + H(nombre) + QStringLiteral(" - ") +
            H(Reloj::Ahora().toString(Regional::FormatoFechaCorta())) + QStringLiteral("</p>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>");
    for (int c = 0; c < rs.FieldCount(); ++c) html += QStringLiteral("<th>") + H(rs.FieldName(c)) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead><tbody>");
    // Counted as rows are written, for the closing "Registros" line; an empty table gives only the
    // heading row and "Registros: 0".
    long filas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++filas) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < rs.FieldCount(); ++c)
            html += QStringLiteral("<td>") + H(TextoCelda(rs.Fields(c))) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    datos.CierraRecordset(rs);
    html += QStringLiteral("</tbody></table><p>Registros: ") + QString::number(filas) +
            QStringLiteral("</p></body></html>");
    return html;
}

bool KelvaraListado::ListaTabla(const QString& tabla, const QString&, const QString& titulo, const QString&) {
    const QString nombre = tabla.trimmed();
    const auto falla = [&](const QString& motivo) {
        MsgBox(QStringLiteral("No se pudo listar la tabla ") + nombre + QStringLiteral(": ") + motivo,
               Estilo::Exclamacion, QStringLiteral("Aviso al operador"));
        return false;
    };
    // Checked before any query, so an unlisted name gets its own message without touching the
    // database.
    if (!BuscaListable(nombre)) return falla(QStringLiteral("la tabla no se puede listar."));
    QString html;
    try {
        html = ArmaListado(nombre, titulo);
    } catch (const Falla& f) {
        return falla(f.Descripcion);
    } catch (const std::exception& e) {
        return falla(QString::fromLocal8Bit(e.what()));
    }
    QString error;
    if (!gImpresor().EntregaDocumento(titulo, html, error, true))
        return falla(error.isEmpty() ? QStringLiteral("la impresión falló.") : error + QLatin1Char('.'));
    return true;
}

namespace {
std::unique_ptr<KelvaraListado> gListadoPropio;
}

// Created on the first call. The release hook resets the pointer, so a call after release creates
// a new object.
KelvaraListado& gListado() {
    if (!gListadoPropio) {
        gListadoPropio = std::make_unique<KelvaraListado>();
        RegistraLiberacion(ObjetoGlobal::Listado, [] { gListadoPropio.reset(); });
    }
    return *gListadoPropio;
}

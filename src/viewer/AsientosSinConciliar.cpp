/*
 * Builds the list page of NCPE entries that are not yet reconciled. A filter becomes a WHERE
 * clause in CondicionAsientosSinConciliar, and ConsultaAsientosSinConciliar wraps that clause in
 * the select and the sort. LineasAsientosSinConciliar runs the statement inside a chain of
 * CorrePasos steps that add the head, the title, the column captions, the rows made by Fila, and
 * the page end. ClsCtrlDiff_HTM::writeHTML copies its parameters into the filter, gathers the
 * lines, and writes them to the file in a second, separate step, so the query and the write each
 * answer to the error dialog on their own.
 */
#include "AsientosSinConciliar.h"
#include "ArchivoPagina.h"
#include "ClsConsCptesVtas.h"
#include "EnlaceComprobante.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/LiteralSQL.h"
#include "startup/ArmaSql.h"
#include "startup/Globales.h"
#include <cmath>

namespace {

// Q is for values that go between the SQL quotes the callers write, H for values shown as page
// text, E for values placed inside a link target; every record set value passes through H or E
// before it reaches the page.
QString Q(const QString& s) { return LiteralSQL::Dobla(s); }
QString H(const Valor& v) { return EscapaHtml(v.Texto()); }
QString E(const Valor& v) { return CodificaValorEnlace(v.Texto()); }

// One caption per cell that Fila writes, in the same order, 11 in all; the last two stay blank
// above the state and modify links, so a cell added to Fila needs a caption here too.
const char* const kTitulos[] = {
    "<TD CLASS=TableCaption> Fecha </TD>",      "<TD CLASS=TableCaption> Tc Orig </TD>",
    "<TD CLASS=TableCaption> Numero Orig </TD>", "<TD CLASS=TableCaption> Cuenta </TD>",
    "<TD CLASS=TableCaption> Nombre </TD>",     "<TD CLASS=TableCaption align=right> Importe </TD>",
    "<TD CLASS=TableCaption> Cpte </TD>",       "<TD CLASS=TableCaption> Numero </TD>",
    "<TD CLASS=TableCaption> Estado </TD>",     "<TD CLASS=TableCaption>  </TD>",
    "<TD CLASS=TableCaption>  </TD>",
};

// The state condition: one number literal per whole-number state, joined by
// " OR ". States that are not whole numbers cannot match any entry; when no
// state is left, nothing matches.
QString CondicionEstados(const QStringList& estados) {
    QStringList literales;
    for (const QString& e : estados) {
        double d = 0;
        // The blank test runs before the parse, and only finite whole numbers pass: "3" gives a
        // literal, while "3.5", "abc" or "" are dropped without error.
        if (!RecortaBlancos(e).isEmpty() && LeeNumeroTexto(e, &d) && std::isfinite(d) && d == std::floor(d))
            literales << LiteralSQL::Numero(d);
    }
    // With every state dropped, "1=0" keeps the caller's " AND (...)" well formed and empties the
    // list instead of dropping the state condition.
    if (literales.isEmpty()) return QStringLiteral("1=0");
    // One " mv_asientos.estado" comparison with "=" per literal, joined by " OR ", so {"1","3"}
    // matches entries in state 1 or in state 3.
    return ArmaCondicionLista(QStringLiteral(" mv_asientos.estado"), QStringLiteral("="), literales, QStringLiteral(" OR "),
                              QString(), false, false);
}

QString Fila(const Recordset& rs) {
    auto campo = [&](const char* n) { return rs.Fields(QString::fromLatin1(n)); };
    const Valor fecha = campo("fecha"), tcOrigen = campo("Tc_Origen"), cpteOrigen = campo("Cpte_Origen"),
                cabCuenta = campo("CabCuenta"), cabNombre = campo("CabNombre"), importe = campo("importe"), tc = campo("TC"),
                sucursal = campo("Sucursal"), numero = campo("Numero"), letra = campo("letra"), estado = campo("Estado");
    const QString celda = QStringLiteral("<TD CLASS=TableRow>");
    const QString fin = QStringLiteral("</TD>");
    // The common tail of the state and modify links: voucher type, branch, number, letter, origin
    // type and voucher, header account and name, each coded with E, so the page behind either link
    // receives the whole row's key.
    const QString s = QStringLiteral("_TC_") + E(tc) + QStringLiteral("_SUCURSAL_") + E(sucursal) + QStringLiteral("_NUMERO_") +
                      E(numero) + QStringLiteral("_LETRA_") + E(letra) + QStringLiteral("_TIPOORIGEN_") + E(tcOrigen) +
                      QStringLiteral("_CPTE-ORIGEN_") + E(cpteOrigen) + QStringLiteral("_Cabcuenta_") + E(cabCuenta) +
                      QStringLiteral("_CabNombre_") + E(cabNombre);
    QString f = celda + H(fecha) + fin;
    f += celda + H(tcOrigen) + fin;
    // The origin voucher cell links with the origin type, the origin voucher and the header
    // account; its visible text is the origin voucher itself.
    f += QStringLiteral("<TD CLASS=TableRow><A HREF=_TCorigen_") + E(tcOrigen) + QStringLiteral("_CpteOrigen_") + E(cpteOrigen) +
         QStringLiteral("_Cuenta_") + E(cabCuenta) + QLatin1Char('>') + H(cpteOrigen) + fin;
    f += celda + H(cabCuenta) + fin;
    f += celda + H(cabNombre) + fin;
    f += QStringLiteral("<TD CLASS=TableRow align=right> ") + H(importe) + fin;
    f += celda + H(tc) + fin;
    // The voucher cell shows "branch-number letter" and links to the entry of that voucher
    // together with the header account.
    f += QStringLiteral("<TD CLASS=TableRow><A HREF=_VER_ASIENTOTC_") + E(tc) + QStringLiteral("_SUCURSAL_") + E(sucursal) +
         QStringLiteral("_NUMERO_") + E(numero) + QStringLiteral("_LETRA_") + E(letra) + QStringLiteral("_Cuenta_") +
         E(cabCuenta) + QLatin1Char('>') + H(sucursal) + QLatin1Char('-') + H(numero) + QLatin1Char(' ') + H(letra) + fin;
    f += QStringLiteral("<TD CLASS=TableRow> ") + H(estado) + fin;
    // Both action links start with the current state and then the shared tail; their visible text
    // is fixed, so only the target differs from row to row.
    f += QStringLiteral("<TD CLASS=TableRow><A HREF=_CambioEstado_") + E(estado) + s +
         QStringLiteral("><font color=white><U><B>Cambiar Estado</B></U></font></TD>");
    f += QStringLiteral("<TD CLASS=TableRow><A HREF=_Modificar_") + E(estado) + s +
         QStringLiteral("><font color=white><U><B>Modificar</B></U></font></TD>");
    return f;
}

}  // namespace

QString CondicionAsientosSinConciliar(const FiltroAsientosSinConciliar& c) {
    // Every list is limited to type NCPE, first line (SECUENCIA=1) and conciliado = 0, so each
    // entry appears once; the filters below only add AND terms.
    QString t = QStringLiteral(" where mv_asientos.tc='NCPE'") +
                QStringLiteral(" AND mv_asientos.SECUENCIA=1 and (conciliado = 0)");
    if (!c.fechaDesde.isEmpty()) t += QStringLiteral(" AND mv_asientos.FECHA>='") + Q(c.fechaDesde) + QStringLiteral("'");
    if (!c.fechaHasta.isEmpty()) t += QStringLiteral(" AND mv_asientos.FECHA<='") + Q(c.fechaHasta) + QStringLiteral("'");
    if (!c.cuentaDesde.isEmpty()) {
        const QString d = Q(c.cuentaDesde);
        // With only a lower bound the range runs up to this fixed code; with no lower bound the
        // whole account block is skipped, even when an upper bound is given.
        const QString h = c.cuentaHasta.isEmpty() ? QStringLiteral("999999999999999") : Q(c.cuentaHasta);
        // An entry passes when either its header account or its line account lies in the range;
        // both are text comparisons between quoted codes.
        t += QStringLiteral(" AND ((mv_asientos.cabCUENTA>='") + d + QStringLiteral("'") +
             QStringLiteral(" AND mv_asientos.cabCUENTA<='") + h + QStringLiteral("')") +
             QStringLiteral(" OR (mv_asientos.CUENTA>='") + d + QStringLiteral("'") + QStringLiteral(" AND mv_asientos.CUENTA<='") +
             h + QStringLiteral("'))");
    }
    if (!c.nombre.isEmpty()) {
        // Either wildcard makes the name a like pattern: "GAR*" becomes like 'GAR%', "GAR%" stays
        // as it is; a name with neither wildcard is matched exactly.
        if (c.nombre.contains(QLatin1Char('*')) || c.nombre.contains(QLatin1Char('%'))) {
            QString patron = c.nombre;
            patron.replace(QLatin1Char('*'), QLatin1Char('%'));
            t += QStringLiteral(" AND mv_asientos.cabnombre like '") + Q(patron) + QStringLiteral("'");
        } else {
            t += QStringLiteral(" AND mv_asientos.cabnombre = '") + Q(c.nombre) + QStringLiteral("'");
        }
    }
    if (!c.tcOrigen.isEmpty()) t += QStringLiteral(" AND  mv_asientos.tc_origen='") + Q(c.tcOrigen) + QStringLiteral("'");
    // The origin voucher is split by position, counted from 1 as SQL does: characters 1 to 4 are
    // the branch, 5 to 12 the number, 13 the letter, each compared as text exactly as the caller
    // gives it.
    if (!c.sucursalOrigen.isEmpty())
        t += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,1,4)='") + Q(c.sucursalOrigen) + QStringLiteral("'");
    if (!c.numeroOrigen.isEmpty())
        t += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,5,8)='") + Q(c.numeroOrigen) + QStringLiteral("'");
    if (!c.letraOrigen.isEmpty())
        t += QStringLiteral(" AND  substring(mv_asientos.cpte_origen,13,1)='") + Q(c.letraOrigen) + QStringLiteral("'");
    // The parentheses keep the OR terms of the state condition from binding with the AND terms
    // before them.
    if (!c.estados.isEmpty()) t += QStringLiteral(" AND (") + CondicionEstados(c.estados) + QStringLiteral(")");
    return t;
}

QString ConsultaAsientosSinConciliar(const FiltroAsientosSinConciliar& filtro) {
    // A Null state is listed as 0; entries that share a date have no set order among themselves.
    return QStringLiteral("Select fecha,tc_origen,Cpte_Origen,cabcuenta,cabnombre, importe, tc,sucursal,numero,letra, "
                          "ISNULL(Estado,0)AS ESTADO from mv_Asientos  with(nolock) ") +
           CondicionAsientosSinConciliar(filtro) + QStringLiteral(" order by FECHA desc");
}

QStringList LineasAsientosSinConciliar(const QString& cabecera, const QString& titulo,
                                       const FiltroAsientosSinConciliar& filtro, const Reporte& reporta) {
    QStringList lineas;
    Recordset rs;
    // Set by the query step and read by the row step, so a rerun of the row step reuses the same
    // record set without querying again.
    bool conFilas = false;
    // Each step adds its lines only once it has completed, so that running
    // it again never doubles them.
    CorrePasos(
        {
            [&] { lineas << cabecera; },
            [&] {
                lineas << QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
                                         "ALIGN=center >") +
                              EscapaHtml(titulo) + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
            },
            [&] {
                QStringList cabeza{QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"), QStringLiteral("<TR> ")};
                for (const char* t : kTitulos) cabeza << QString::fromLatin1(t);
                cabeza << QStringLiteral("</TR>");
                lineas += cabeza;
            },
            [&] {
                // A failure here goes to reporta; answer 4 runs the query again and replaces rs.
                gDatos().AbreRecordset(ConsultaAsientosSinConciliar(filtro), rs);
                // Bof on a freshly opened record set means it has no rows.
                conFilas = !rs.Bof();
            },
            [&] {
                // Without rows the captions stand alone, and the page still receives its end line.
                if (!conFilas) return;
                QStringList filas;
                // Each row becomes two list entries, "<TR>" and then the cells followed by
                // "</TR>"; they join lineas only after the whole loop has finished.
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) filas << QStringLiteral("<TR>") << Fila(rs) + QStringLiteral("</TR>");
                lineas += filas;
            },
            [&] { lineas << QStringLiteral("</body></html>"); },
        },
        reporta);
    return lineas;
}

// Every text parameter goes into the filter as given; the unnamed QVariant is the Subtitulo, which
// is not read.
void ClsCtrlDiff_HTM::writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QVariant&,
                                const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                                const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                                const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                                const QStringList& Estados) const {
    FiltroAsientosSinConciliar filtro;
    filtro.fechaDesde = Fecha_Desde;
    filtro.fechaHasta = Fecha_Hasta;
    filtro.cuentaDesde = Cuenta_Desde;
    filtro.cuentaHasta = Cuenta_Hasta;
    filtro.nombre = NombreLike;
    filtro.tcOrigen = Tc_Origen;
    filtro.sucursalOrigen = Suc_Origen;
    filtro.numeroOrigen = Numero_Origen;
    filtro.letraOrigen = Letra_Origen;
    filtro.estados = Estados;
    // Every failure, in building or in writing, goes to the error dialog under "Generar", and the
    // dialog's answer is what CorrePasos acts on.
    const Reporte reporta = [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
    const QStringList lineas =
        LineasAsientosSinConciliar(getCabeceraHTML(QStringLiteral("CtrlDiff"), false), Titulo, filtro, reporta);
    // The write is a step of its own: a failed write can run again without a new query, and when
    // generation stopped early the lines produced so far are still written.
    CorrePasos({[&] { EscribeLineasPagina(strNombreArchivo, lineas); }}, reporta);
}

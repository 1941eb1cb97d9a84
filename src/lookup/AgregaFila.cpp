/*
 * Turns one record of the voucher picker's listing into what its row needs. GrupoDe sorts the type
 * code into a row group, and that group then picks both the image key in ClaveImagen and the
 * column layout in Celdas. Field reads all go through Leido, so a column the statement does not
 * select raises; only the recording stamp is let through as empty. Celdas hands back callables
 * rather than texts, and they read the record only when called.
 */
#include "AgregaFila.h"
#include "CodigosTipo.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QStringList>

namespace AgregaFila {

namespace {
using CodigosTipo::Es;
using CodigosTipo::EsUno;
// A field of the record. Only the recording stamp, which some families do
// not select, reads as empty when missing; any other missing field raises, so
// that a misspelled column reaches the error dialog instead of a blank cell.
Valor Leido(const Recordset& rs, const QString& nombre) {
    // The name test ignores case, so any spelling of the stamp column falls back to an empty
    // value, but only when the record lacks that field.
    if (!rs.TieneCampo(nombre) && nombre.compare(QLatin1String("FechaHora_Grabacion"), Qt::CaseInsensitive) == 0)
        return Valor();
    return rs.Fields(nombre);
}
}  // namespace

// The checks run in order and the first match wins: "RM" counts as Transporte only with the
// transport flag, and without it falls through to General.
Grupo GrupoDe(const QString& tc, bool transporte) {
    if (Es(tc, "RM") && transporte) return Grupo::Transporte;
    if (Es(tc, "T3")) return Grupo::T3;
    if (EsUno(tc, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"})) return Grupo::ComprobanteProveedor;
    if (EsUno(tc, {"NCPE", "NDPR"})) return Grupo::Asiento;
    if (Es(tc, "PR")) return Grupo::Presupuesto;
    if (Es(tc, "OC")) return Grupo::OrdenCompra;
    return Grupo::General;
}

QString Campo(const Recordset& rs, const QString& nombre) {
    return gFunciones().ValorNoNulo(Leido(rs, nombre)).Texto();
}

bool Verdadero(const Recordset& rs, const QString& nombre) {
    const Valor v = Leido(rs, nombre);
    // Null and empty are tested first, so ComoBooleano never sees them and both count as false.
    return !v.EsNulo() && !v.EsVacio() && v.ComoBooleano();
}

bool EsNulo(const Recordset& rs, const QString& nombre) {
    const Valor v = Leido(rs, nombre);
    return v.EsNulo() || v.EsVacio();
}

// Text that LeeFecha can parse is reformatted; text it cannot parse is returned unchanged, so an
// odd stored date shows as stored instead of blank.
QString FormateaFecha(const Valor& v, const QString& patron) {
    switch (v.tipo()) {
    case Valor::Tipo::Vacio:
    case Valor::Tipo::Nulo: return {};
    case Valor::Tipo::Fecha: return FormateaFechaVB(v.ComoFecha(), patron);
    case Valor::Tipo::Texto: {
        QDateTime f;
        if (LeeFecha(v.Texto(), &f)) return FormateaFechaVB(f, patron);
        return v.Texto();
    }
    default: return v.Texto();
    }
}

QString Fecha(const Recordset& rs) { return FormateaFecha(Leido(rs, QStringLiteral("fecha")), FormatoFecha()); }

QString Estampa(const Recordset& rs) {
    // The stamp is read twice: once as trimmed text to test for blank (a missing or null stamp
    // reads as ""), then as the raw value to format with seconds.
    if (RecortaBlancos(Campo(rs, QStringLiteral("FechaHora_Grabacion"))).isEmpty()) return Fecha(rs);
    return FormateaFecha(Leido(rs, QStringLiteral("FechaHora_Grabacion")), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
}

QString ClaveImagen(Grupo g, const QString& tc, bool pendientes, const Recordset& rs, bool& omitir) {
    // Cleared first so every return path leaves a defined answer, including the early ones.
    omitir = false;
    QString clave;
    switch (g) {
    case Grupo::Transporte:
    case Grupo::T3: return {};
    case Grupo::Asiento: return tc;
    case Grupo::ComprobanteProveedor:
    case Grupo::Presupuesto:
        clave = tc;
        if (Verdadero(rs, QStringLiteral("Anulada"))) clave = QStringLiteral("Anulado");
        return clave;
    case Grupo::OrdenCompra:
        clave = tc;
        if (Verdadero(rs, QStringLiteral("Garantia"))) clave = QStringLiteral("OCG");
        // Tested after Garantia, so an annulled guarantee order shows "Anulado", not "OCG".
        if (Verdadero(rs, QStringLiteral("Anulada"))) clave = QStringLiteral("Anulado");
        return clave;
    case Grupo::General: break;
    }
    clave = tc;
    // Anulada is tested before APROBADO, so an annulled and approved record shows "Anulado".
    if (Verdadero(rs, QStringLiteral("Anulada"))) clave = QStringLiteral("Anulado");
    else if (Verdadero(rs, QStringLiteral("APROBADO"))) clave = QStringLiteral("Aprobado");
    // In the pending order list only orders already prepared are shown.
    if (Es(tc, "NP") && pendientes && Es(RecortaBlancos(Campo(rs, QStringLiteral("TC"))), "NP")) {
        // A null or empty preparation date drops the record; otherwise the key becomes "Aprobado"
        // even when it was "Anulado" above.
        if (EsNulo(rs, QStringLiteral("FechaPreparacion"))) omitir = true;
        else clave = QStringLiteral("Aprobado");
    }
    return clave;
}

// The callables capture `rs` and `datos` by reference and read the current row when called, so
// they must be called before the recordset moves and while both objects live. Only the column name
// is copied into each closure.
QVector<Valorizador> Celdas(Grupo g, const QString& tc, const Recordset& rs, KelvaraDatos& datos, int familia) {
    const auto campo = [&rs](const char* nombre) -> Valorizador {
        return [&rs, n = QString::fromLatin1(nombre)] { return Campo(rs, n); };
    };
    const Valorizador vacio = [] { return QString(); };
    const Valorizador fecha = [&rs] { return Fecha(rs); };
    switch (g) {
    case Grupo::Transporte:
        // Five entries: the row text stays empty and sub-items 1 to 4 are filled.
        return {vacio, campo("IdComprobante"), campo("IdComplemento"), fecha, campo("CuentaProveedor")};
    case Grupo::T3:
        return {campo("ID"), fecha, campo("IdComprobante"), campo("IdComplemento"), campo("FECHAENVIADO"),
                campo("FECHARECIBIDO")};
    case Grupo::ComprobanteProveedor:
        return {fecha, campo("IdComprobante"), campo("Cuenta"), campo("Nombre"), vacio, campo("importe")};
    case Grupo::Asiento: {
        const Valorizador numero = [&rs] {
            // Joined with no separator: Sucursal "0001", Numero "00001234" and letra "A" give
            // "000100001234A".
            return Campo(rs, QStringLiteral("Sucursal")) + Campo(rs, QStringLiteral("Numero")) +
                   Campo(rs, QStringLiteral("letra"));
        };
        const Valorizador proveedor = [&rs, &datos] {
            return gFunciones()
                .ValorNoNulo(datos.DescripcionCodigo(QStringLiteral("VT_PROVEEDORES"), Campo(rs, QStringLiteral("Cuenta")),
                                                     QStringLiteral("RAZON_SOCIAL"), QStringLiteral("Codigo"), 8, {}, true,
                                                     false))
                .Texto();
        };
        return {fecha, numero, campo("Cuenta"), proveedor, campo("Detalle"), campo("importe")};
    }
    case Grupo::Presupuesto:
        return {fecha, campo("IdComprobante"), campo("Nombre"), vacio, campo("comentarios"), campo("importe")};
    case Grupo::OrdenCompra: {
        const Valorizador cuentaNombre = [&rs] {
            return Campo(rs, QStringLiteral("Cuenta")) + QLatin1Char(' ') + Campo(rs, QStringLiteral("Nombre"));
        };
        // The receiving report ("IR") that came from this purchase order.
        const Valorizador recepcion = [&rs, &datos] {
            // The order's own number goes into the condition with its apostrophes doubled, so a
            // quote in it cannot end the SQL literal early.
            const QString condicion = QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='") +
                                      LiteralSQL::Dobla(Campo(rs, QStringLiteral("IdComprobante"))) +
                                      QStringLiteral("'");
            return gFunciones()
                .ValorNoNulo(datos.DescripcionCodigo(QStringLiteral("v_mv_stock"), QStringLiteral("OC"),
                                                     QStringLiteral("idcomprobante"), QStringLiteral("TC_origen"), 8,
                                                     condicion, true, false))
                .Texto();
        };
        return {fecha, cuentaNombre, campo("IdComprobante"), campo("importe"), campo("comentarios"), recepcion};
    }
    case Grupo::General: break;
    }
    const Valorizador estampa = [&rs] { return Estampa(rs); };
    // Only OT, FC and NP show the complement; any other type code gets an empty cell there.
    const Valorizador complemento = EsUno(tc, {"OT", "FC", "NP"}) ? campo("IdComplemento") : vacio;
    // the pending delivery notes of family 4 select no observations
    const bool sinObservaciones = familia == 4 && !rs.TieneCampo(QStringLiteral("observaciones"));
    const Valorizador observaciones = EsUno(tc, {"NP", "FC", "RM"}) && !sinObservaciones ? campo("observaciones") : vacio;
    return {estampa, campo("IdComprobante"), complemento, campo("Nombre"), observaciones, campo("importe")};
}

}  // namespace AgregaFila

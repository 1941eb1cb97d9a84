// The delete of a requisition (see InsumosBrisomar.h).
#include "FrmBrisomar.h"
#include "HuellaSolicitud.h"
#include "ImprimeBrisomar.h"
#include "InsumosBrisomar.h"
#include "numbering/ModStock.h"
#include "platform/Respondedor.h"
#include "startup/Globales.h"

namespace GrabacionBrisomar {

bool BajaPreparadas(InsumosArticulo* insumos, const QString& codigo, const QString& unidad, double cantidad,
                    QString* sinEquivalencia, QStringList* textos) {
    if (!insumos || insumos->isEmpty() || !(cantidad > 0)) return true;
    const auto baja = [&](Insumo& insumo, double enInsumo) {
        const double antes = insumo.preparada;
        insumo.preparada = std::max(0.0, Valor::Moneda(antes - enInsumo).ComoDoble());
        if (insumo.preparada == antes) return;
        // What the line gives back is taken from what is stored when the
        // statement runs, never written as the figure read: a server
        // session reads without a lock, and another clerk's save or delete
        // of the same input landing between this read and this write would
        // otherwise be lost. Never below 0.
        const QString x = LiteralSQL::Numero(Valor::Moneda(antes - insumo.preparada).ComoDoble());
        TextoSentencia update(200);
        update << QLatin1StringView("UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = CASE WHEN ISNULL(CANTIDADPREPARADA,0) < ")
               << QStringView(x) << QLatin1StringView(" THEN 0 ELSE CANTIDADPREPARADA - ") << QStringView(x)
               << QLatin1StringView(" END WHERE ID = ") << QStringView(LiteralSQL::Numero(insumo.id));
        textos->append(update.Toma());
    };
    if (insumos->size() < 2) {
        Insumo& insumo = insumos->first();
        const std::optional<double> enInsumo = CantidadEnUnidad(codigo, unidad, cantidad, insumo.unidad);
        if (!enInsumo) {
            *sinEquivalencia = insumo.unidad;
            return false;
        }
        baja(insumo, *enInsumo);
        return true;
    }
    double resto = cantidad;  // in the line's unit
    // What is prepared only falls here: the inputs at the end found with
    // nothing are passed over by the later lines too, so that a delete's
    // lines of an article its order repeats cost in proportion to their
    // number, not to its square, as the save's spread does (see
    // SubePreparadas).
    qsizetype& hasta = insumos->hasta;
    hasta = std::min(hasta, insumos->size() - 1);
    while (hasta >= 0 && !(insumos->at(hasta).preparada > 0)) --hasta;
    for (qsizetype i = hasta; i >= 0 && resto > 0; --i) {
        Insumo& insumo = (*insumos)[i];
        if (!(insumo.preparada > 0)) continue;
        const std::optional<double> tiene = CantidadEnUnidad(codigo, insumo.unidad, insumo.preparada, unidad);
        if (!tiene) {
            *sinEquivalencia = insumo.unidad;
            return false;
        }
        if (resto >= *tiene) {
            // all it holds: nothing of it is left over by rounding
            resto = Valor::Moneda(resto - *tiene).ComoDoble();
            baja(insumo, insumo.preparada);
            continue;
        }
        const std::optional<double> enInsumo = CantidadEnUnidad(codigo, unidad, resto, insumo.unidad);
        if (!enInsumo) {
            *sinEquivalencia = insumo.unidad;
            return false;
        }
        baja(insumo, *enInsumo);
        resto = 0;
    }
    return true;
}

bool RehusaBorrar(FrmBrisomar& f) {
    const Rechazo r = RechazoSinCargada(f, NumeroDelEncabezado(f), AccionSobreCargada::Borrar);
    if (r) MsgBox(r.texto, r.estilo, TituloAplicacion());
    return bool(r);
}

void Borra(FrmBrisomar& f, const QString& nro) {
    const QString clave = LiteralSQL::Texto(nro);
    KelvaraDatos& d = gDatos();
    d.Conexion().Execute(QStringLiteral("BEGIN TRANSACTION"));
    // The inputs are read and lowered under the write lock, so that no
    // other save moves them in between.
    d.Conexion().ReservaEscritura();
    // Before anything is written, holding the lock, so that nothing another
    // program committed while this one waited slips past: what is stored
    // under the number is still what the window loaded (another clerk may
    // have deleted it and saved a requisition of his own under the freed
    // number), not finalized meanwhile, and within the user's reach.
    if (const Rechazo motivo = MotivoParaNoActuar(f, nro, AccionSobreCargada::Borrar)) {
        Deshace();
        MsgBox(motivo.texto, motivo.estilo, TituloAplicacion());
        return;
    }
    QStringList updates;
    {
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT SECUENCIA, IDARTICULO, UNIMED, CANTIDAD, TCORIGEN, CPTEORIGEN FROM "
                                       "BRISOMARDET WHERE NROSOLICITUD = ") +
                            clave + QStringLiteral(" AND ESTADO = 1"),
                        rs, nullptr, 0, 1);
        struct Pendiente {
            int secuencia;
            QString articulo, unidad, tc, cpte;
            double cantidad;
        };
        QVector<Pendiente> pendientes;
        for (; !rs.Eof(); rs.MoveNext())
            pendientes.append({int(rs.Fields(0).ComoEntero()), rs.Fields(1).Texto().trimmed(),
                               rs.Fields(2).Texto().trimmed(), rs.Fields(4).Texto().trimmed(),
                               rs.Fields(5).Texto().trimmed(), rs.Fields(3).ComoDoble()});
        d.CierraRecordset(rs);
        // Undone in the reverse of the order the save raised them.
        std::stable_sort(pendientes.begin(), pendientes.end(),
                         [](const Pendiente& a, const Pendiente& b) { return a.secuencia > b.secuencia; });
        InsumosDeOrdenes ordenes;
        for (const Pendiente& l : pendientes) {
            if (l.articulo.isEmpty() || l.tc.isEmpty() || l.cpte.isEmpty()) continue;
            QString sinEquivalencia;
            if (!BajaPreparadas(ordenes.De(l.tc, l.cpte, l.articulo), l.articulo, l.unidad, l.cantidad,
                                &sinEquivalencia, &updates)) {
                Deshace();
                MsgBox(QStringLiteral("No se borró la solicitud: la línea %1 (%2) pide %3 %4, y el insumo de %5 %6 "
                                      "está en %7. El artículo no tiene equivalencia de %4 a %7, así que no se sabe "
                                      "cuánto descontar de lo preparado en la orden.")
                           .arg(l.secuencia)
                           .arg(l.articulo, Valor(l.cantidad).Texto(), l.unidad, l.tc, l.cpte, sinEquivalencia),
                       Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
                f.ConError = Valor(true);
                return;
            }
        }
    }
    EjecutaOFalla(QStringLiteral("DELETE BRISOMAR WHERE NROSOLICITUD = ") + clave + QStringLiteral(" "));
    EjecutaOFalla(QStringLiteral("DELETE BRISOMARDET WHERE NROSOLICITUD = ") + clave + QStringLiteral(" "));
    for (const QString& update : updates) EjecutaOFalla(update);
    d.Conexion().Execute(QStringLiteral("COMMIT TRANSACTION"));
}

}  // namespace GrabacionBrisomar

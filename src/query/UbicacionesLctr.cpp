/*
 * Proposes a storage position by reading the article once, turning its trimmed code, family and
 * type into three filters, then querying the deposit's positions with capacity for each filter in
 * turn. Each position's free room is its capacity less the stock `cmn` reports there, and the
 * first position with room wins. Every database step runs through `CorrePasos` with one error
 * reporter; when it returns false, the search ends with the outputs as they stand.
 */
#include "UbicacionesLctr.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

namespace UbicacionesLctr {

void DarUbicacion(ClsCmnCptes& cmn, const QString& IdArticulo, const QString& IdDeposito, const QString&,
                  const QString& IdLote, float CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada) {
    KelvaraDatos& datos = gDatos();
    KelvaraFunciones& fn = gFunciones();
    // Outputs are cleared first, so every early return below leaves 0 and an empty position.
    CantidadAsignada = 0;
    UbicacionAsignada.clear();
    const Reporte reporta = [&fn](const Falla& f) { return fn.MensajeError(f, QStringLiteral("Abrir Recordser")); };

    Recordset articulo;
    bool existe = false;
    if (!CorrePasos({[&] {
                        existe = datos.ExisteCodigo(QStringLiteral("V_MA_ARTICULOS"), RecortaBlancos(IdArticulo),
                                                    QStringLiteral("IdArticulo"), &articulo, 8, QString(), true);
                    }},
                    reporta) ||
        !existe) {
        // Closed both when the lookup step failed and when the article does not exist.
        datos.CierraRecordset(articulo);
        return;
    }
    const auto deArticulo = [&](const char* campo) {
        return RecortaBlancos(fn.ValorNoNulo(articulo.Fields(QString::fromLatin1(campo))).Texto());
    };
    // Positions kept for the article, then for its family, then its type.
    const QString criterios[] = {
        QStringLiteral("LTRIM(RTRIM(IdArticulo)) = ") + LiteralSQL::Texto(deArticulo("IdArticulo")),
        QStringLiteral("LTRIM(RTRIM(IdRubro))= ") + LiteralSQL::Texto(deArticulo("idrubro")),
        QStringLiteral("LTRIM(RTRIM(IdTipo)) = ") + LiteralSQL::Texto(deArticulo("IdTipo")),
    };
    // The filters hold copies of the article's fields, so the record can be closed before the
    // position queries run.
    datos.CierraRecordset(articulo);

    for (const QString& criterio : criterios) {
        Recordset rs;
        bool sigue = CorrePasos(
            {[&] {
                datos.AbreRecordset(QStringLiteral("SELECT * FROM V_MA_POSIC WHERE ") + criterio +
                                        QStringLiteral("  AND Capacidad > 0 AND SUBSTRING(IDPOSICION,1,") +
                                        QString::number(gLargoPrefijoUbicacion) + QStringLiteral(") = ") +
                                        LiteralSQL::Texto(RecortaBlancos(IdDeposito)),
                                    rs, &datos.Conexion(), 0, 1, true, true);
            }},
            reporta);
        bool hallada = false;
        // Stops at the end of the records, when a step fails, or as soon as a position with room
        // is found.
        while (sigue && rs.Abierto() && !rs.Eof() && !hallada) {
            sigue = CorrePasos(
                {[&] {
                    const QString posicion = fn.ValorNoNulo(rs.Fields(QStringLiteral("IdPosicion"))).Texto();
                    const double capacidad = fn.TextoADoble(rs.Fields(QStringLiteral("Capacidad")));
                    QString deposito = IdDeposito;
                    QString unidad = QStringLiteral("Ignorar");
                    // Example: capacity 10 with 7 stored gives 3 free; a request of 5 is then
                    // given 3, a request of 2 is given 2.
                    const double libre =
                        capacidad - cmn.ObtieneStock(IdArticulo, deposito, IdLote, QString(), posicion, unidad);
                    if (libre > 0) {
                        // Never more than the position can still hold.
                        CantidadAsignada = float(libre) >= CantidadPedida ? CantidadPedida : float(libre);
                        UbicacionAsignada = posicion;
                        hallada = true;
                    }
                },
                 [&] {
                     // Advances only when no room was found, so the cursor stays on the chosen row
                     // and the loop condition ends the walk.
                     if (!hallada) rs.MoveNext();
                 }},
                reporta);
        }
        datos.CierraRecordset(rs);
        if (!sigue) return;
        // A filter that found room ends the search; otherwise the next, broader filter (family,
        // then type) is tried.
        if (CantidadAsignada > 0) return;
    }
}

}  // namespace UbicacionesLctr

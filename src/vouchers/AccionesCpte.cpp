/*
 * Writes one row of the voucher action log. It fills the shared gCamposSql with nine column/value
 * pairs, builds an INSERT from them with ArmaInsert, and then returns the statement or executes
 * it. Every value, the build and the execution run through PasoDelRegistro, which logs any
 * exception and continues. A failed value therefore leaves its field's value as freshly
 * constructed, while the column name stays set.
 */
#include "AccionesCpte.h"
#include "CargaCpte.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Reloj.h"
#include "platform/db/LiteralSQL.h"
#include "startup/ArmaSql.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"
#include "startup/Rutinas.h"
#include <functional>

namespace {
// The routine name written at the head of every error-log line of this file.
const QString kRutina = QStringLiteral("ActualizaBuchon");

// Runs one step; a failure is logged and the next step runs.
void PasoDelRegistro(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const std::exception& e) {
        const Falla f = ComoFalla(e);
        AgregaLineaDnerr(kRutina, QStringLiteral("%1 %2").arg(f.Numero).arg(f.Descripcion), 0);
    } catch (...) {
        AgregaLineaDnerr(kRutina, FallaDesconocida().Descripcion, 0);
    }
}
}  // namespace

void ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                     bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL, const QString& NroAsiento) {
    KelvaraFunciones& f = gFunciones();
    // Replaced with nine fresh pairs on each call, so nothing from an earlier statement remains.
    // Indexes 0 to 8 below fill it.
    gCamposSql = QVector<CampoValor>(9);
    QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    const auto par = [](int i, const char* campo, const std::function<QString()>& valor) {
        gCamposSql[i].Campo = QLatin1String(campo);
        // The column name is set outside the guarded step, so it is kept even when computing the
        // value throws.
        PasoDelRegistro([&] { gCamposSql[i].Valor = valor(); });
    };
    // The type is trimmed, then set to a fixed width of 4 characters.
    par(0, "TC", [&] { return LiteralSQL::Texto(f.AnchoFijo(RecortaBlancos(TC), 4)); });
    par(1, "IdComprobante", [&] { return LiteralSQL::Texto(SucNroLetra); });
    par(2, "IdComplemento", [&] { return LiteralComplemento(IdComplemento); });
    par(3, "Tipo_accion", [&] {
        // Alta wins over modification, and with both false the action is 'B'.
        return lEsAlta ? QStringLiteral("'A'") : lEsModificacion ? QStringLiteral("'M'") : QStringLiteral("'B'");
    });
    par(4, "FECHAHORA", [&] { return LiteralSQL::Texto(FormateaFechaVB(Reloj::Ahora(), FormatoFechaHora())); });
    par(5, "Usuario", [&] { return LiteralSQL::Texto(gUsuario); });
    par(6, "PC", [&] { return LiteralSQL::Texto(gSistema().NombreMaquina()); });
    par(7, "SYSTEMUSER", [&] { return LiteralSQL::Texto(gSistema().NombreEjecutable()); });
    par(8, "NUMEROASIENTO", [&] { return LiteralSQL::Numero(f.TextoAMoneda(Valor(NroAsiento))); });
    PasoDelRegistro([&] { ArmaInsert(sql, gCamposSql, true); });
    // With GeneraSentencia the caller receives the statement and nothing is executed.
    if (GeneraSentencia) {
        SentenciaSQL = sql;
        return;
    }
    PasoDelRegistro([&] {
        KelvaraDatos& datos = gDatos();
        datos.EjecutaSQL(sql, 0, nullptr);
        ConexionBD& cn = datos.Conexion();
        // Database errors do not throw here. They are read from the connection afterwards, and
        // only the first one is logged, together with the statement.
        if (cn.Errors().Count() > 0)
            AgregaLineaDnerr(kRutina, cn.Errors().Item(0).Description + QStringLiteral(" - ") + sql, 0);
    });
}

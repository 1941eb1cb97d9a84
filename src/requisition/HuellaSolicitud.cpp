#include "HuellaSolicitud.h"
#include "FrmBrisomar.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

namespace {
// The fields of every row of `sql`, in order, written after what `huella`
// holds: a unit separator between fields, a record separator after a row.
void AgregaFilas(const QString& sql, QString& huella) {
    KelvaraDatos& d = gDatos();
    Recordset rs;
    d.AbreRecordset(sql, rs, nullptr, 0, 1);
    try {
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                // a null is told from an empty text
                const Valor v = rs.Fields(i);
                huella += v.EsNulo() ? QStringLiteral("\x1a") : v.Texto();
                huella += QLatin1Char('\x1f');
            }
            huella += QLatin1Char('\x1e');
        }
    } catch (...) {
        if (rs.Abierto()) d.CierraRecordset(rs);
        throw;
    }
    d.CierraRecordset(rs);
}
}  // namespace

std::optional<QString> LeeHuella(const QString& nro) {
    const QString clave = LiteralSQL::Texto(nro);
    QString huella;
    AgregaFilas(QStringLiteral("SELECT FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO FROM BRISOMAR WHERE "
                               "NROSOLICITUD = ") +
                    clave,
                huella);
    if (huella.isEmpty()) return std::nullopt;
    // Every line, whatever its state, in the order of the lines' index, which
    // holds all these columns: a line another program accepted or rejected
    // since the load is a change too.
    AgregaFilas(QStringLiteral("SELECT SECUENCIA, ESTADO, IDARTICULO, UNIMED, CANTIDAD FROM BRISOMARDET WHERE "
                               "NROSOLICITUD = ") +
                    clave + QStringLiteral(" ORDER BY SECUENCIA, ESTADO, IDARTICULO, UNIMED, CANTIDAD"),
                huella);
    return huella;
}

bool MuestraLaCargada(const FrmBrisomar& f, const QString& nro) {
    return !f.NroCargado.isEmpty() && f.NroCargado == nro;
}

QString TextoNoGrabada(const QString& nro, const QString& accion) {
    return QStringLiteral("La solicitud ") + nro.trimmed() + QStringLiteral(" no está grabada: solo se puede ") + accion +
           QStringLiteral(" una solicitud grabada, cargándola desde la lista de pendientes.");
}

QString MotivoParaNoActuar(const FrmBrisomar& f, const QString& nro, const QString& accion) {
    if (!MuestraLaCargada(f, nro)) return TextoNoGrabada(nro, accion);
    const std::optional<QString> ahora = LeeHuella(nro);
    if (ahora && *ahora == f.HuellaCargada) return {};
    if (!ahora)
        return QStringLiteral("La solicitud ") + nro.trimmed() +
               QStringLiteral(" ya no está grabada: se borró desde que la cargó.");
    return QStringLiteral("La solicitud ") + nro.trimmed() +
           QStringLiteral(" cambió desde que la cargó: vuelva a cargarla desde la lista de pendientes.");
}

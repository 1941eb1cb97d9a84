#include "HuellaSolicitud.h"
#include "FrmBrisomar.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include <QHashFunctions>

namespace {
// A unit separator between fields, a record separator after a row.
constexpr QChar kCampo(u'\x1f'), kFila(u'\x1e');
}  // namespace

bool HuellaSolicitud::LeeCabecera(const QString& nro) {
    KelvaraDatos& d = gDatos();
    Recordset rs;
    d.AbreRecordset(QStringLiteral("SELECT FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO FROM BRISOMAR WHERE "
                                   "NROSOLICITUD = ") +
                        LiteralSQL::Texto(nro),
                    rs, nullptr, 0, 1);
    cabecera_.clear();
    const bool existe = !rs.Eof();
    if (existe) {
        for (int i = 0; i < rs.FieldCount(); ++i) {
            // a null is told from an empty text
            const Valor v = rs.Fields(i);
            cabecera_ += v.EsNulo() ? QStringLiteral("\x1a") : v.Texto();
            cabecera_ += kCampo;
        }
    }
    d.CierraRecordset(rs);
    return existe;
}

void HuellaSolicitud::AgregaLinea(const QString& articulo, const QString& unidad, const QString& cantidad,
                                  const QString& tc, const QString& cpte) {
    // The lines come in no order the statements promise, and a load must
    // not pay for one: each line is hashed, and the hashes are added up two
    // ways that no order changes. Against a sorted list of the lines' texts
    // that takes bench-requisicion's reloads from 138.4 M to 133.0 M
    // instructions (3.9 %; `valgrind --tool=callgrind
    // --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
    // build/bin/bench-requisicion 1000 2`).
    const quint64 h = qHashMulti(0, articulo, unidad, cantidad, tc, cpte);
    suma_ += h;
    mezcla_ ^= h * 0x9E3779B97F4A7C15ull;
    ++lineas_;
}

QString HuellaSolicitud::Texto() const {
    return cabecera_ + kFila + QString::number(lineas_) + kCampo + QString::number(suma_) + kCampo +
           QString::number(mezcla_);
}

std::optional<QString> LeeHuella(const QString& nro) {
    HuellaSolicitud h;
    if (!h.LeeCabecera(nro)) return std::nullopt;
    KelvaraDatos& d = gDatos();
    Recordset rs;
    // read as the load reads them, so that the texts are the same
    d.AbreRecordset(QStringLiteral("SELECT IDARTICULO, UNIMED, CANTIDAD, TCORIGEN, CPTEORIGEN FROM BRISOMARDET WHERE "
                                   "NROSOLICITUD = ") +
                        LiteralSQL::Texto(nro) + QStringLiteral(" AND ESTADO = 1"),
                    rs, nullptr, 0, 1);
    try {
        for (; !rs.Eof(); rs.MoveNext())
            h.AgregaLinea(rs.Fields(0).Texto().trimmed(), rs.Fields(1).Texto(), rs.Fields(2).Texto(),
                          rs.Fields(3).Texto(), rs.Fields(4).Texto());
    } catch (...) {
        if (rs.Abierto()) d.CierraRecordset(rs);
        throw;
    }
    d.CierraRecordset(rs);
    return h.Texto();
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
        return QStringLiteral("La solicitud ") + nro.trimmed() + QStringLiteral(" ya no está grabada: se borró desde que la cargó.");
    return QStringLiteral("La solicitud ") + nro.trimmed() +
           QStringLiteral(" cambió desde que la cargó: vuelva a cargarla desde la lista de pendientes.");
}

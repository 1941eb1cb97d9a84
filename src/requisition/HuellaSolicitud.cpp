#include "HuellaSolicitud.h"
#include "FrmBrisomar.h"
#include "ImprimeBrisomar.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QHashFunctions>

namespace {
// A unit separator between fields, a record separator after a row.
constexpr QChar kCampo(u'\x1f'), kFila(u'\x1e');

QString Verbo(AccionSobreCargada accion) {
    return accion == AccionSobreCargada::Borrar ? QStringLiteral("borrar") : QStringLiteral("finalizar");
}
}  // namespace

bool HuellaSolicitud::LeeCabecera(const QString& nro) {
    KelvaraDatos& d = gDatos();
    Recordset rs;
    d.AbreRecordset(QStringLiteral("SELECT FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, MODO, FINALIZADA FROM "
                                   "BRISOMAR WHERE NROSOLICITUD = ") +
                        LiteralSQL::Texto(nro),
                    rs, nullptr, 0, 1);
    cabecera_.clear();
    fila_ = {};
    finalizada_.clear();
    const bool existe = !rs.Eof();
    if (existe) {
        // the columns the fingerprint covers, a null told from an empty text
        for (int i = 0; i < 5; ++i) {
            const Valor v = rs.Fields(i);
            cabecera_ += v.EsNulo() ? QStringLiteral("\x1a") : v.Texto();
            cabecera_ += kCampo;
        }
        // and what the list and the boxes show of them, from the same read
        fila_[0] = nro;
        fila_[1] = TextoDeLista(rs.Fields(0));
        fila_[2] = TextoDeLista(rs.Fields(1));
        fila_[7] = TextoDeLista(rs.Fields(2));
        fila_[3] = TextoDeLista(rs.Fields(3));
        fila_[6] = TextoDeLista(rs.Fields(4));
        finalizada_ = TextoDeLista(rs.Fields(5));
    }
    d.CierraRecordset(rs);
    return existe;
}

void HuellaSolicitud::AgregaLinea(const QString& estado, const QString& articulo, const QString& unidad,
                                  const QString& cantidad, const QString& tc, const QString& cpte) {
    // The lines come in no order the statements promise, and a load must
    // not pay for one: each line is hashed, and the hashes are added up two
    // ways that no order changes. Against a sorted list of the lines' texts
    // that takes bench-requisicion's reloads from 138.4 M to 133.0 M
    // instructions (3.9 %; `valgrind --tool=callgrind
    // --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
    // build/bin/bench-requisicion 1000 2`).
    const quint64 sin = qHashMulti(0, articulo, unidad, cantidad, tc, cpte);
    const quint64 con = qHashMulti(sin, estado);
    suma_ += con;
    mezcla_ ^= con * 0x9E3779B97F4A7C15ull;
    sumaSinEstados_ += sin;
    mezclaSinEstados_ ^= sin * 0x9E3779B97F4A7C15ull;
    ++lineas_;
}

QString HuellaSolicitud::Texto(bool conEstados) const {
    return cabecera_ + kFila + QString::number(lineas_) + kCampo +
           QString::number(conEstados ? suma_ : sumaSinEstados_) + kCampo +
           QString::number(conEstados ? mezcla_ : mezclaSinEstados_);
}

bool EsLineaPendiente(const Valor& estado) { return !estado.EsNulo() && estado.ComoDoble() == 1.0; }

std::optional<HuellaSolicitud> LeeHuella(const QString& nro) {
    HuellaSolicitud h;
    if (!h.LeeCabecera(nro)) return std::nullopt;
    KelvaraDatos& d = gDatos();
    Recordset rs;
    // read as the load reads them, so that the texts are the same
    d.AbreRecordset(QStringLiteral("SELECT ESTADO, IDARTICULO, UNIMED, CANTIDAD, TCORIGEN, CPTEORIGEN FROM BRISOMARDET "
                                   "WHERE NROSOLICITUD = ") +
                        LiteralSQL::Texto(nro),
                    rs, nullptr, 0, 1);
    try {
        for (; !rs.Eof(); rs.MoveNext())
            h.AgregaLinea(rs.Fields(0).Texto(), rs.Fields(1).Texto().trimmed(), rs.Fields(2).Texto(),
                          rs.Fields(3).Texto(), rs.Fields(4).Texto(), rs.Fields(5).Texto());
    } catch (...) {
        if (rs.Abierto()) d.CierraRecordset(rs);
        throw;
    }
    d.CierraRecordset(rs);
    return h;
}

bool MuestraLaCargada(const FrmBrisomar& f, const QString& nro) {
    return !f.NroCargado.isEmpty() && f.NroCargado == nro;
}

Rechazo RechazoSinCargada(const FrmBrisomar& f, const QString& nro, AccionSobreCargada accion) {
    if (MuestraLaCargada(f, nro)) return {};
    const int estilo = Estilo::Exclamacion | Estilo::SoloAceptar;
    if (nro.trimmed().isEmpty()) {
        if (accion == AccionSobreCargada::Borrar)
            return {QStringLiteral("DEBE INFORMAR EL NUMERO DE SOLICITUD"), Estilo::SoloAceptar};
        return {QStringLiteral("La ventana no tiene una solicitud cargada: solo se puede finalizar una solicitud "
                               "grabada, cargándola desde la lista de pendientes."),
                estilo};
    }
    // Whether anything is stored under the number is not the point (another
    // clerk may have stored his own requisition under a number this window
    // proposed): the window did not load it.
    return {QStringLiteral("La ventana no tiene cargada la solicitud ") + nro.trimmed() +
                QStringLiteral(": solo se puede ") + Verbo(accion) +
                QStringLiteral(" una solicitud grabada, cargándola desde la lista de pendientes."),
            estilo};
}

Rechazo MotivoParaNoActuar(const FrmBrisomar& f, const QString& nro, AccionSobreCargada accion) {
    if (Rechazo r = RechazoSinCargada(f, nro, accion)) return r;
    const int estilo = Estilo::Exclamacion | Estilo::SoloAceptar;
    const bool borra = accion == AccionSobreCargada::Borrar;
    const std::optional<HuellaSolicitud> ahora = LeeHuella(nro);
    if (!ahora)
        return {QStringLiteral("La solicitud ") + nro.trimmed() + QStringLiteral(" ya no está grabada: se borró desde que la cargó."),
                estilo};
    // A finalize changes no line: their states may have changed since.
    if (ahora->Texto(borra) != f.HuellaCargada.Texto(borra))
        return {QStringLiteral("La solicitud ") + nro.trimmed() +
                    QStringLiteral(" cambió desde que la cargó: vuelva a cargarla desde la lista de pendientes."),
                estilo};
    // A delete reads an unreadable mark as finalized, as it always has; a
    // finalize, as the pending list does, as open.
    if (TextoABooleano(ahora->Finalizada(), borra)) {
        if (borra) return {QStringLiteral("NO PUEDE ANULAR UNA SOLICITUD FINALIZADA"), Estilo::SoloAceptar};
        return {QStringLiteral("La solicitud ") + nro.trimmed() + QStringLiteral(" ya está finalizada: se finalizó desde que la cargó."),
                estilo};
    }
    if (!AlAlcanceDelUsuario(ahora->Cabecera()[7].trimmed())) {
        if (borra) return {QStringLiteral("NO PUEDE ANULAR UNA SOLICITUD DE OTRO USUARIO"), Estilo::SoloAceptar};
        return {FueraDeAlcance(nro, Verbo(accion)), estilo};
    }
    return {};
}

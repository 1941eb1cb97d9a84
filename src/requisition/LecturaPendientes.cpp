#include "LecturaPendientes.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/Recordset.h"
#include "startup/Globales.h"
#include <algorithm>
#include <map>

namespace {
// A linked voucher as the list shows it: TC and IdComprobante, and fecha.
using Ligado = std::array<QString, 2>;

// Origins compared as the database compares them (case and trailing blanks
// ignored).
struct MenorTSQL {
    bool operator()(const QByteArray& a, const QByteArray& b) const {
        return ColacionTSQL::ComparaUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0;
    }
};

// A column's text as the list shows it (ValorNoNulo(..).Texto()); a date
// is written out once for a run of rows that show the same one (many
// requisitions and vouchers share their dates). That takes bench-inicio's
// start on 5,000 pending requisitions from 341.1 M to 253.9 M instructions
// (26 %; `valgrind --tool=callgrind --trace-children=yes
// --toggle-collect='FrmBrisomar::Form_Load()'
// --toggle-collect='QWidget::showMaximized()'
// --toggle-collect='QCoreApplication::processEvents*' build/bin/bench-inicio
// 5000 0 1`, the larger start's process, against a build writing every date
// out).
class TextoDeColumna {
public:
    QString operator()(const Valor& v) {
        if (v.tipo() != Valor::Tipo::Fecha) {
            // a text repeated from the row before (the user, the mode) is
            // held once in memory for all the rows that show it
            QString t = TextoDeLista(v);
            if (t.isNull() == anterior_.isNull() && t == anterior_) return anterior_;
            anterior_ = t;
            return t;
        }
        const QDateTime t = v.ComoFecha();
        if (texto_.isNull() || dia_ != t.date() || hora_ != t.time()) {
            dia_ = t.date();
            hora_ = t.time();
            texto_ = v.Texto();
        }
        return texto_;
    }

private:
    QDate dia_;
    QTime hora_;
    QString texto_;
    QString anterior_;
};

// A field of a result found by its name once, not again at every row (a
// name the result lacks still fails as the read by name does).
class CampoDe {
public:
    CampoDe(const Recordset& rs, const char* nombre)
        : nombre_(QString::fromLatin1(nombre)), lugar_(rs.IndiceCampo(nombre_)) {}
    Valor operator()(const Recordset& rs) const { return lugar_ >= 0 ? rs.Fields(lugar_) : rs.Fields(nombre_); }

private:
    QString nombre_;
    int lugar_;
};

// The origins as a JSON array (what json_each reads), and in `lugares`
// each row's place in it. A blank origin links nothing and is left out
// (place -1), and a run of rows with one origin gives it once.
QString ListaJson(const QVector<QString>& origenes, QVector<int>* lugares) {
    // Written straight out: the origins are short codes. Against a
    // QJsonArray written by QJsonDocument that buys bench-inicio's start
    // with 5,000 pending requisitions 21.8 M of its 380 M instructions
    // (5.7 %; `valgrind --tool=callgrind --trace-children=yes
    // build/bin/bench-inicio 5000 5000 1`, the start with the pending list).
    QString r;
    qsizetype largo = 2;
    for (const QString& t : origenes) largo += t.size() + 3;
    r.reserve(largo);
    r += QLatin1Char('[');
    lugares->clear();
    lugares->reserve(origenes.size());
    const QString* anterior = nullptr;
    int enLista = 0;
    for (const QString& t : origenes) {
        if (t.trimmed().isEmpty()) {
            lugares->append(-1);
            continue;
        }
        if (anterior && *anterior == t) {
            lugares->append(enLista - 1);
            continue;
        }
        lugares->append(enLista++);
        if (anterior) r += QLatin1Char(',');
        anterior = &t;
        r += QLatin1Char('"');
        const auto escapa = [](QChar c) { return c == u'"' || c == u'\\' || c.unicode() < 0x20; };
        if (std::none_of(t.cbegin(), t.cend(), escapa)) {
            r += t;
        } else {
            for (const QChar c : t) {
                const char16_t u = c.unicode();
                if (u == u'"' || u == u'\\') {
                    r += QLatin1Char('\\');
                    r += c;
                } else if (u < 0x20) {
                    r += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
                } else {
                    r += c;
                }
            }
        }
        r += QLatin1Char('"');
    }
    r += QLatin1Char(']');
    return r;
}

// The requisitions' rows of the list, their linked vouchers still empty,
// and in `origenes` each row's origin.
QVector<FilaPendiente> LeeSolicitudes(const QString& sql, QVector<QString>* origenes) {
    KelvaraDatos& d = gDatos();
    QVector<FilaPendiente> filas;
    Recordset rs;
    d.AbreRecordset(sql, rs, nullptr, 0, 1);
    try {
        filas.reserve(rs.RecordCount());
        origenes->reserve(rs.RecordCount());
        const CampoDe numero(rs, "NroSolicitud"), carga(rs, "FechaCarga"), entrega(rs, "FechaComprometido"),
            comentario(rs, "comentario"), usuario(rs, "Usuario"), modo(rs, "MODO"), origen(rs, "cpteorigen");
        TextoDeColumna texto, textoCarga, textoEntrega, textoUsuario, textoModo;
        for (; !rs.Eof(); rs.MoveNext()) {
            FilaPendiente fila;
            fila[0] = texto(numero(rs));
            fila[1] = textoCarga(carga(rs));
            fila[2] = textoEntrega(entrega(rs));
            fila[3] = texto(comentario(rs));
            fila[7] = textoUsuario(usuario(rs));
            fila[6] = textoModo(modo(rs));
            filas.append(std::move(fila));
            origenes->append(texto(origen(rs)));
        }
    } catch (...) {
        if (rs.Abierto()) d.CierraRecordset(rs);
        throw;
    }
    d.CierraRecordset(rs);
    return filas;
}

// The linked voucher's columns of a result, and the voucher of its row.
struct CamposLigado {
    explicit CamposLigado(const Recordset& r) : tc(r, "TC"), id(r, "IdComprobante"), fecha(r, "fecha") {}
    CampoDe tc, id, fecha;
    Ligado Lee(const Recordset& r, TextoDeColumna& textoFecha) const {
        KelvaraFunciones& f = gFunciones();
        return {f.ValorNoNulo(tc(r)).Texto() + f.ValorNoNulo(id(r)).Texto(), textoFecha(fecha(r))};
    }
};

void PoneLigado(FilaPendiente& fila, const Ligado& ligado) {
    fila[4] = ligado[0];
    fila[5] = ligado[1];
}

// The voucher linked to each origin: the first voucher of V_MV_CPTE whose
// NROORDENDETRABAJO is the origin. An empty origin links none (it would
// match any voucher that refers to no order).
//
// The server's form asks once per origin, however many rows share it.
void LigaUnoAUno(QVector<FilaPendiente>& filas, const QVector<QString>& origenes) {
    KelvaraDatos& d = gDatos();
    TextoDeColumna textoLigado;
    Recordset rsCpte;
    std::map<QByteArray, Ligado, MenorTSQL> leidos;
    for (int i = 0; i < filas.size(); ++i) {
        const QString& origen = origenes[i];
        if (origen.trimmed().isEmpty()) continue;
        const QByteArray clave = origen.toUtf8();
        auto e = leidos.find(clave);
        if (e == leidos.end()) {
            Ligado v;
            d.AbreRecordset(QStringLiteral("select * from v_mv_cpte where nroordendetrabajo=") + LiteralSQL::Texto(origen),
                            rsCpte, nullptr, 0, 1);
            if (!rsCpte.Eof()) v = CamposLigado(rsCpte).Lee(rsCpte, textoLigado);
            d.CierraRecordset(rsCpte);
            e = leidos.emplace(clave, v).first;
        }
        PoneLigado(filas[i], e->second);
    }
}

// The embedded file's form reads them all at once. The origins go as one
// list (a JSON array, one literal) of those the rows show, and each voucher
// comes back with the place in the list of the origin it refers to; of an
// origin's vouchers the one stored first (lowest ID) is the one its own
// query would give first.
void LigaTodos(QVector<FilaPendiente>& filas, const QVector<QString>& origenes) {
    if (std::all_of(origenes.cbegin(), origenes.cend(), [](const QString& o) { return o.trimmed().isEmpty(); })) return;
    KelvaraDatos& d = gDatos();
    TextoDeColumna textoLigado;
    QVector<int> lugares;       // per row: its origin's place in the list, or -1
    const QString lista = LiteralSQL::Texto(ListaJson(origenes, &lugares));
    QString sqlLigados;
    sqlLigados.reserve(lista.size() + 200);
    sqlLigados += QLatin1String("select lista.[key] AS Lugar, v_mv_cpte.ID, v_mv_cpte.IdComprobante, "
                                "v_mv_cpte.fecha, v_mv_cpte.TC from json_each(");
    sqlLigados += lista;
    sqlLigados += QLatin1String(") lista inner join v_mv_cpte on v_mv_cpte.nroordendetrabajo = lista.value");
    const int enLista = lugares.isEmpty() ? 0 : *std::max_element(lugares.cbegin(), lugares.cend()) + 1;
    QVector<Ligado> porLugar(enLista);  // per place: its linked voucher
    QVector<qint64> idPorLugar(enLista, -1);  // per place: that voucher's ID, or -1 while none
    Recordset rsCpte;
    d.AbreRecordset(sqlLigados, rsCpte, nullptr, 0, 1);
    try {
        const CamposLigado campos(rsCpte);
        for (; !rsCpte.Eof(); rsCpte.MoveNext()) {
            // the place and the ID are the first two columns
            const qint64 lugar = rsCpte.Fields(0).ComoEntero(), id = rsCpte.Fields(1).ComoEntero();
            if (lugar < 0 || lugar >= enLista) continue;
            if (idPorLugar[lugar] >= 0 && idPorLugar[lugar] < id) continue;
            idPorLugar[lugar] = id;
            porLugar[lugar] = campos.Lee(rsCpte, textoLigado);
        }
    } catch (...) {
        if (rsCpte.Abierto()) d.CierraRecordset(rsCpte);
        throw;
    }
    d.CierraRecordset(rsCpte);
    for (int i = 0; i < filas.size(); ++i) {
        const int lugar = lugares[i];
        if (lugar >= 0 && idPorLugar[lugar] >= 0) PoneLigado(filas[i], porLugar[lugar]);
    }
}
}  // namespace

QString TextoDeLista(const Valor& v) { return gFunciones().ValorNoNulo(v).Texto(); }

QString SentenciaPendientes(const QString& camposSolicitud, bool embebida) {
    const bool todos = gDatos().EsAdministrador();
    // The embedded file reads only the requisition's columns the list
    // shows: SQLite copies every text column of every row it gives.
    QString sql = QStringLiteral("SELECT ") +
                  (embebida ? QStringLiteral("BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,"
                                             "BRISOMAR.Usuario,BRISOMAR.comentario")
                            : camposSolicitud) +
                  QStringLiteral(",BRISOMARDET.CPTEORIGEN, MODO FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = "
                                 "BRISOMARDET.NROSOLICITUD WHERE ");
    if (todos)
        sql += QStringLiteral("UNEGOCIO =") + LiteralSQL::Texto(gUNegocio) +
               QStringLiteral(" AND (BRISOMARDET.ESTADO = 1 and (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null))  ");
    else
        sql += QStringLiteral(" UNEGOCIO =") + LiteralSQL::Texto(gUNegocio) +
               QStringLiteral(" AND (BRISOMARDET.ESTADO = 1 and (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null)) "
                              "AND (BRISOMAR.USUARIO = ") +
               LiteralSQL::Texto(gUsuario) + QStringLiteral(") ");
    // The embedded file groups by the requisition and the origin alone. The
    // requisition's other columns are those of its one row (the number is
    // its key, compared as the join compares it), so the groups and what
    // they show are the same; and the rows, grouped in the number's and the
    // origin's order, are in the order the statement below leaves them
    // (sorting by the number keeps the grouping's order among the rows of
    // one requisition). SQLite then reads them in its indexes' order
    // without grouping by ten columns and sorting them again: with 5,000
    // pending requisitions that takes the start from 423.9 M instructions
    // to 376.2 M (11.3 %; `valgrind --tool=callgrind --trace-children=yes
    // build/bin/bench-inicio 5000 5000 1`, the start with the pending list,
    // against a scratch build grouping as the server's form does).
    if (embebida)
        sql += QStringLiteral("GROUP BY BRISOMAR.NROSOLICITUD, BRISOMARDET.CPTEORIGEN ORDER BY BRISOMAR.NROSOLICITUD, "
                              "BRISOMARDET.CPTEORIGEN");
    else if (todos)
        sql += QStringLiteral("GROUP BY BRISOMARDET.cpteorigen, BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA, "
                              "BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA,"
                              "BRISOMAR.PROVEEDORSUG,BRISOMAR.UNEGOCIO, MODO order by BRISOMAR.NROSOLICITUD ");
    else
        sql += QStringLiteral("GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA,BRISOMARDET.cpteorigen, "
                              "BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA,"
                              "BRISOMAR.PROVEEDORSUG,BRISOMAR.UNEGOCIO, MODO order by BRISOMAR.NROSOLICITUD");
    return sql;
}

QVector<FilaPendiente> LeePendientes(const QString& camposSolicitud) {
    const bool embebida = gDatos().Embebida();
    QVector<QString> origenes;
    QVector<FilaPendiente> filas = LeeSolicitudes(SentenciaPendientes(camposSolicitud, embebida), &origenes);
    if (embebida) LigaTodos(filas, origenes);
    else LigaUnoAUno(filas, origenes);
    return filas;
}

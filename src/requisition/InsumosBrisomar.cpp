#include "InsumosBrisomar.h"
#include "platform/db/Recordset.h"
#include "startup/Globales.h"

namespace GrabacionBrisomar {

void AgregaClave(QString& clave, QStringView codigo) {
    qsizetype n = codigo.size();
    while (n > 0 && codigo.at(n - 1) == QLatin1Char(' ')) --n;
    // A code of ASCII letters and digits, as codes are, folds by lowering
    // A-Z, which is what toCaseFolded does to ASCII, without its tables.
    // That buys bench-requisicion's save and reload 4.0 M of 197 M
    // instructions per round (2.0 %; `valgrind --tool=callgrind
    // --toggle-collect='FrmBrisomar::Kelvara1_Click(QString const&)'
    // --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
    // build/bin/bench-requisicion 1000 2`, against toCaseFolded alone).
    const qsizetype antes = clave.size();
    clave.resize(antes + n);
    const char16_t* p = codigo.utf16();
    char16_t* d = reinterpret_cast<char16_t*>(clave.data()) + antes;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= 0x80) {
            clave.resize(antes);
            clave += codigo.left(n).toString().toCaseFolded();
            return;
        }
        d[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
}
QString ClaveArticulo(QStringView codigo) {
    QString clave;
    AgregaClave(clave, codigo);
    return clave;
}

namespace {
// The inputs of origin order `tc` `cpte` (both trimmed).
InsumosOrden LeeInsumos(QStringView tc, QStringView cpte) {
    KelvaraDatos& d = gDatos();
    InsumosOrden insumos;
    Recordset rs;
    TextoSentencia sql(200);
    sql << QLatin1StringView("SELECT ID, IDARTICULO, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS "
                             "WHERE TC = ");
    sql.Texto(tc) << QLatin1StringView(" AND IDCOMPROBANTE = ");
    sql.Texto(cpte) << QLatin1StringView(" ORDER BY SECUENCIA, ID");
    d.AbreRecordset(sql.Toma(), rs, nullptr, 0, 1);
    insumos.reserve(rs.RecordCount());
    // The columns are found by name once for the whole result.
    const int id = rs.IndiceCampo(QLatin1StringView("ID")), articulo = rs.IndiceCampo(QLatin1StringView("IDARTICULO")),
              unidad = rs.IndiceCampo(QLatin1StringView("IDUNIDAD")),
              cantidad = rs.IndiceCampo(QLatin1StringView("CANTIDAD")),
              preparada = rs.IndiceCampo(QLatin1StringView("CANTIDADPREPARADA"));
    for (; !rs.Eof(); rs.MoveNext()) {
        Insumo i;
        i.id = rs.Fields(id);
        // a null reads as 0 and as an empty text
        i.preparada = rs.Fields(preparada).ComoDoble();
        i.falta = std::max(0.0, rs.Fields(cantidad).ComoDoble() - i.preparada);
        i.unidad = rs.Fields(unidad).Texto().trimmed();
        insumos[ClaveArticulo(rs.Fields(articulo).Texto())].append(std::move(i));
    }
    d.CierraRecordset(rs);
    return insumos;
}

}  // namespace

InsumosArticulo* InsumosDeOrdenes::De(QStringView tc, QStringView cpte, QStringView codigo) {
    // Both keys are written over the room of the last call's (as the
    // save's statements are, below); a new order's key is kept as a
    // copy of its own, so that room stays this object's. An order
    // written as the last call's is that one (measured in RevisaLineas).
    if (!(ultima_ != ordenes_.end() && tc == tcUltima_ && cpte == cpteUltima_)) {
        orden_.truncate(0);
        AgregaClave(orden_, tc);
        orden_ += QLatin1Char('|');
        AgregaClave(orden_, cpte);
        ultima_ = ordenes_.find(orden_);
        if (ultima_ == ordenes_.end())
            ultima_ = ordenes_.insert(QString(orden_.constData(), orden_.size()), LeeInsumos(tc, cpte));
        tcUltima_ = tc.toString();
        cpteUltima_ = cpte.toString();
    }
    const auto it = ultima_;
    articulo_.truncate(0);
    AgregaClave(articulo_, codigo);
    const auto jt = it->find(articulo_);
    return jt == it->end() ? nullptr : &*jt;
}

void Deshace() {
    KelvaraDatos& d = gDatos();
    if (d.Conexion().NivelTransaccion() > 0) d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
}

void EjecutaOFalla(const QString& sql) {
    KelvaraDatos& d = gDatos();
    d.EjecutaSQL(sql);
    if (d.Conexion().Errors().Count() > 0) {
        const ErrorBD& e = d.Conexion().Errors().Item(0);
        throw Falla(e.NativeError, e.Description, e.Source);
    }
}

}  // namespace GrabacionBrisomar

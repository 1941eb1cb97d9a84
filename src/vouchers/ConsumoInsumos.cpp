#include "ConsumoInsumos.h"
#include "CargaCpte.h"
#include "ColumnasCpte.h"
#include "PosteoStock.h"
#include "lookup/BuscaArticulo.h"
#include "numbering/Apoyo.h"
#include "numbering/ModNumeracion.h"
#include "numbering/ModStock.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/ArmaSql.h"
#include "startup/Configuracion.h"
#include "startup/Rutinas.h"

using namespace ColCpte;

namespace {

bool Es(const QString& a, const char* b) { return RecortaBlancos(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
QString T(const QString& s) { return RecortaBlancos(s); }
QString Ancho(const QString& s, int n) { return gFunciones().AnchoFijo(s, n); }
double Moneda(const QString& s) { return gFunciones().TextoAMoneda(Valor(s)); }
QString Texto(const QString& v) { return LiteralSQL::Texto(v); }
QString RecortaDerecha(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// The line being consumed.
struct LineaConsumo {
    int fila = 0;
    QString articulo;
    double cantidad = 0;
    QString unidad;
    bool porcentaje = false;
    // The deposit its rows go to, and where its inputs' lots are looked for.
    QString deposito;
};

// One row of the consumption voucher: the line's article (`insumo` null) or
// one of its inputs, with the row's quantity and, for an input stocked by
// lots, its lot.
void ArmaFilaConsumo(Posteo& s, const LineaConsumo& l, const RenglonStock* insumo, const QString& codigo,
                     const QString& textoLibre, const QString* lote, double cantidad) {
    KelvaraFunciones& f = gFunciones();
    KelvaraDatos& d = gDatos();
    Grilla& g = s.grid;
    ParametrosStock& p = s.p;
    auto cel = [&](int col) { return g.TextMatrix(l.fila, col); };
    QVector<CampoValor> c;
    auto agrega = [&](const char* campo, const QString& valor) { c << CampoValor{QLatin1String(campo), valor}; };
    const QString codigoRegistro = insumo ? T(LimpiaSeparadores(Valor(insumo->Codigo))) : QString();

    s.secuencia += 1;
    agrega("TC", Texto(Ancho(QStringLiteral("PE"), 4)));
    agrega("IdComprobante", Texto(s.idConsumo));
    if (!s.esCompras)
        agrega("IdComplemento", LiteralComplemento(p.IdComplemento));
    agrega("Secuencia", LiteralSQL::Numero(s.secuencia));
    agrega("Fecha", f.FechaSQL(p.fecha));
    agrega("IdDeposito", s.pasada == 3 ? LiteralONull(l.deposito) : Texto(l.deposito));
    agrega("IdArticulo", Texto(Ancho(insumo ? T(codigo) : l.articulo, 25)));
    QString descripcion;
    if (!insumo) descripcion = T(cel(DESCRIPCION));
    else if (codigo == QLatin1String("*")) descripcion = textoLibre;
    else
        descripcion = f.QuitaCaracteres(T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), codigoRegistro,
                                                                           QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO")))
                                              .Texto()),
                                        QLatin1Char('\''));
    agrega("Descripcion", Texto(descripcion));
    // The lot as the stock holds it: trimming its leading blanks would give
    // an automatic lot ("                        1") a second code.
    if (insumo && lote) agrega("NroLote", LiteralONull(Ancho(RecortaDerecha(*lote), 25)));
    if (!insumo) {
        agrega("IdUnidad", Texto(Ancho(cel(UD), 4)));
    } else {
        const QString u = T(LimpiaSeparadores(Valor(insumo->Unidad)));
        agrega("IdUnidad", u.isEmpty() ? QStringLiteral("NULL") : Texto(Ancho(u, 4)));
    }

    // Base-unit quantity and its coefficient: a row without a conversion has
    // the coefficient 1. An input leaves with the movement's sign. The line's
    // own article is made of its inputs for the voucher: it comes in with the
    // opposite sign, so that it nets to nothing with the voucher's own
    // movement and only its inputs leave the stock.
    const double signo = insumo ? s.signo : -s.signo;
    double coeficiente = 1;
    if (insumo) {
        // The input's quantity is in the unit its bill of materials names;
        // its base quantity is in the input article's own base unit, the
        // unit its balances add up in (the line's unit is the kit's, which
        // says nothing of the input). Without an equivalence the quantity
        // stays in the input's unit, and says so.
        double q = signo * cantidad;
        QString unidadBase = T(insumo->Unidad);
        if (codigo != QLatin1String("*")) {
            const QString base = T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), codigoRegistro,
                                                                     QStringLiteral("IDUNIDAD"), QStringLiteral("IDARTICULO")))
                                       .Texto());
            QString operador, desde = unidadBase;
            double coef = 0;
            bool sinUnidad = false;
            if (base.compare(unidadBase, Qt::CaseInsensitive) == 0 || unidadBase.isEmpty()) {
                if (!base.isEmpty()) unidadBase = base;
            } else if (!base.isEmpty() &&
                       IdArticuloTieneEquivalencias(Ancho(codigo, 25), base, operador, desde, coef, sinUnidad) && coef != 0) {
                coeficiente = coef;
                unidadBase = base;
                // As ConvierteCantidad converts: the movement rows' base
                // quantities are converted so, and the two must add up.
                if (operador == QLatin1String("*")) q = q * coef;
                else if (operador == QLatin1String("/")) q = q / coef;
            }
        }
        agrega("CantidadUd", LiteralSQL::Numero(q));
        agrega("IdUnidadBase", unidadBase.isEmpty() ? QStringLiteral("NULL") : Texto(Ancho(unidadBase, 4)));
    } else if (TextoABooleano(T(cel(PESABLE)))) {
        agrega("CantidadUD", LiteralSQL::Numero(signo * Moneda(cel(CANTIDAD_UD_BASE))));
        agrega("IdUnidadBase", Texto(Ancho(T(cel(UD_BASE)), 4)));
    } else if (Es(Cfg(QStringLiteral("ConfirmaUDEquiv")), "SI")) {
        agrega("CantidadUD", LiteralSQL::Numero(signo * Moneda(cel(CANT_EQUIV))));
        agrega("IdUnidadBase", Texto(Ancho(T(cel(UD_EQUIV)), 4)));
    } else {
        agrega("CantidadUd", LiteralSQL::Numero(signo * Moneda(cel(CANTIDAD))));
        agrega("IdUnidadBase", Texto(Ancho(T(cel(UD_BASE)), 4)));
    }
    s.coeficienteConsumo = coeficiente;
    agrega("equiv_udbase", LiteralSQL::Numero(coeficiente));
    agrega("Cantidad", LiteralSQL::Numero(signo * cantidad));
    if (!T(gCaja).isEmpty()) agrega("IdCaja", Texto(Ancho(f.QuitaCaracteres(gCaja, QLatin1Char('\'')), 4)));

    QString cuenta = T(p.Cuenta);
    if (Es(cuenta, "PorDefault")) {
        const QString clave = l.porcentaje || !insumo ? l.articulo : codigoRegistro;
        cuenta = T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), Ancho(clave, 25), QStringLiteral("CUENTAPROVEEDOR"),
                                                     QStringLiteral("IDARTICULO")))
                       .Texto());
        if (cuenta.isEmpty()) cuenta = QStringLiteral("NULL");
    }
    if (!Es(cuenta, "NULL")) agrega("CuentaProveedor", Texto(cuenta));
    s.cuentaTexto = cuenta;
    s.motivo = f.QuitaCaracteres(s.motivo, QLatin1Char('\''));
    agrega("IdMotivoStock", LiteralONull(Ancho(T(s.motivo), 4)));
    agrega("PrecioVenta", QStringLiteral("0"));
    agrega("Importe_S_iva", QStringLiteral("0"));
    const double costo = insumo ? f.TextoAMoneda(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), codigoRegistro,
                                                                                  QStringLiteral("Costo"), QStringLiteral("idarticulo"))))
                                : Moneda(cel(COSTO));
    agrega("Costo", LiteralSQL::Numero(costo));
    // The caller gets the line's origin type back as a quoted literal.
    if (s.tcOrigenDelGrid) {
        s.tcOrigenLiteral = d.FormatoValorSQL(Valor(T(cel(AUX_CPTE_ORIGEN).left(4))), QStringLiteral("'"));
        s.tcOrigenCitado = true;
    }
    agrega("Tc_Origen", Texto(p.TC));
    agrega("IdComprobante_Origen", Texto(p.SucNroLetra));
    agrega("ControladoPor", Texto(l.articulo));
    agrega("Unegocio", LiteralUNegocio());
    agrega("ARTMONEDA", Texto(Ancho(p.ArtMoneda, 4)));
    agrega("ARTCOTIZACION", LiteralSQL::Numero(p.ArtCotizacion));

    QString sentencia = QStringLiteral("INSERT INTO V_MV_STOCK");
    ArmaInsert(sentencia, c, true);
    s.Escribe(sentencia);
}

// A "PE" type without number ranges proposes no usable number: the next
// identifier of branch 0001 and letter X in the stock movements.
QString SiguienteConsumo() {
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_STOCK WHERE TC = 'PE' AND "
                                          "SUBSTRING(IDCOMPROBANTE, 1, 4) = '0001' AND SUBSTRING(IDCOMPROBANTE, 13, 1) = 'X'"),
                           rs, nullptr, 0, 1);
    const Valor ultimo = rs.Bof() ? Valor::Nulo() : rs.Fields(0);
    const double numero = ultimo.EsNulo() ? 0 : NumeroInicial(ultimo.Texto().mid(4, 8));
    return QStringLiteral("0001") + apoyo::NumeroComprobante(numero + 1) + QStringLiteral("X");
}

// The inputs of an article that the posting consumes, or null when it
// consumes none (the article has no bill of materials, or is made in
// house). Read once per article and posting: a transfer consumes twice.
// Most articles have no inputs: the bill is read first.
const QVector<RenglonStock>* InsumosAConsumir(Posteo& s, const QString& articulo) {
    const QString clave = T(articulo).toUpper();
    auto it = s.insumos.find(clave);
    if (it == s.insumos.end()) {
        std::optional<QVector<RenglonStock>> insumos;
        QVector<RenglonStock> lista;
        if (IdArticuloTieneInsumos(articulo, lista, false)) {
            const QString procedencia =
                gFunciones()
                    .ValorNoNulo(gDatos().DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("PROCEDENCIA"),
                                                            QStringLiteral("IDARTICULO")))
                    .Texto();
            if (!Es(procedencia, "PRODUCCION")) insumos = std::move(lista);
        }
        it = s.insumos.insert(clave, std::move(insumos));
    }
    return it->has_value() ? &**it : nullptr;
}

}  // namespace

void ConsumoInsumos(Posteo& s) {
    ParametrosStock& p = s.p;
    for (const char* tc : {"OP", "SPL", "AJP", "AJN"})
        if (Es(p.TC, tc)) return;
    if (Es(Cfg(QStringLiteral("DescargaInsumosProduccion")), "SI") || s.cargaInsumos) return;

    KelvaraFunciones& f = gFunciones();
    Grilla& g = s.grid;
    s.idConsumo.clear();
    if (s.pasada != 3) s.secuencia = 0;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        // the cells are read in place: nothing changes the grid before they are used
        const double cantidad = Moneda(g.TextoCelda(fila, CANTIDAD));
        if (cantidad == 0 || g.TextoCelda(fila, ARTICULO).isEmpty()) continue;
        LineaConsumo l;
        l.fila = fila;
        l.articulo = T(g.TextoCelda(fila, ARTICULO));
        const QString& porcentaje = g.TextoCelda(fila, AUX_INSUMOS_POR_PORCENTAJE);
        l.porcentaje = porcentaje.isEmpty() ? false : TextoABooleano(T(porcentaje));
        l.cantidad = cantidad;
        l.unidad = T(g.TextoCelda(fila, UD));
        // The inputs are per unit of the article's base unit: a line in
        // another unit (a box of 10 kits) counts its kits as its movement
        // does, through the quantity in the base unit.
        const QString unidadBase = T(g.TextoCelda(fila, UD_BASE));
        const bool otraUnidad = !unidadBase.isEmpty() && unidadBase.compare(l.unidad, Qt::CaseInsensitive) != 0;
        if ((l.porcentaje || otraUnidad) && Moneda(g.TextoCelda(fila, CANTIDAD_UD_BASE)) > 0)
            l.cantidad = Moneda(g.TextoCelda(fila, CANTIDAD_UD_BASE));
        l.deposito = s.pasada == 3 ? s.depositoDestino : s.DepositoDeLinea(fila);

        const QVector<RenglonStock>* insumosLinea = InsumosAConsumir(s, l.articulo);
        if (!insumosLinea) continue;
        const QVector<RenglonStock>& insumos = *insumosLinea;
        if (s.idConsumo.isEmpty()) {
            s.idConsumo = AsignarNumeroComprobante(QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"));
            if (s.idConsumo.size() != 13) s.idConsumo = SiguienteConsumo();
            // In text mode nothing of an earlier run of this posting is stored
            // yet: its number must not be handed out twice.
            const double numero = f.TextoAMoneda(Valor(s.idConsumo.mid(4, 8)));
            if (s.ultimoConsumo > 0 && numero <= s.ultimoConsumo)
                s.idConsumo = s.idConsumo.left(4) + apoyo::NumeroComprobante(s.ultimoConsumo + 1) + s.idConsumo.mid(12);
            s.ultimoConsumo = f.TextoAMoneda(Valor(s.idConsumo.mid(4, 8)));
        }
        if (l.porcentaje) ArmaFilaConsumo(s, l, nullptr, {}, {}, nullptr, l.cantidad);

        for (const RenglonStock& r : insumos) {
            QString codigo = T(LimpiaSeparadores(Valor(r.Codigo)));
            if (codigo.isEmpty()) continue;
            QString libre;
            if (codigo.size() > 1 && codigo.startsWith(QLatin1Char('*'))) {
                libre = codigo.mid(1);
                codigo = QStringLiteral("*");
            }
            const double consumo = l.porcentaje ? l.cantidad * r.Cantidad / 100 : l.cantidad * r.Cantidad;
            if (codigo != QLatin1String("*")) {
                Recordset rs;
                if (!BuscaArticulo(codigo, rs)) continue;
            }
            QVector<RenglonStock> lotes;
            if (ArticuloTieneLotes(codigo, l.deposito, lotes, consumo)) {
                for (const RenglonStock& lote : lotes) {
                    // A record that takes nothing is no row to write: the empty
                    // one that closes the lots, and the lot after those that
                    // covered the quantity exactly.
                    if (lote.Cantidad == 0) continue;
                    ArmaFilaConsumo(s, l, &r, codigo, libre, &lote.Codigo, lote.Cantidad);
                }
            } else {
                ArmaFilaConsumo(s, l, &r, codigo, libre, nullptr, consumo);
            }
        }
    }

    if (s.secuencia > 0 && !T(s.idConsumo).isEmpty()) {
        QString letra = s.idConsumo.mid(12, 1), sql;
        GrabaNumeroComprobante(QStringLiteral("PE"), QStringLiteral("STOCK"), s.idConsumo.left(4),
                               LiteralSQL::Numero(f.TextoAMoneda(Valor(s.idConsumo.mid(4, 8))) + 1), letra, true, sql, false, false);
        if (!T(sql).isEmpty()) s.Escribe(sql);
    }
}

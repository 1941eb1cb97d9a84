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
#include <optional>

using namespace ColCpte;

namespace {

bool Es(const QString& a, const char* b) { return RecortaBlancos(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
QString T(const QString& s) { return RecortaBlancos(s); }
QString Ancho(const QString& s, int n) { return gFunciones().AnchoFijo(s, n); }
QString Texto(const QString& v) { return LiteralSQL::Texto(v); }
QString RecortaDerecha(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// What an input row stores of its quantity: the unit and quantity of the
// row, and the quantity in the input article's base unit with that unit and
// the coefficient between the two.
struct CantidadInsumo {
    QString unidad;       // empty: NULL
    double cantidad = 0;
    double cantidadUd = 0;
    QString unidadBase;   // empty: NULL
    double coeficiente = 1;
};

// One row of the consumption voucher: the line's article (`insumo` null) or
// one of its inputs, with the row's quantity and, for an input stocked by
// lots, its lot. `codigo` is the input article's own code (the bill may
// name it by a barcode or another of its codes), "*" for a free text;
// `cantidadInsumo` says how an input row stores its quantity.
// `deposito` is where the line's rows go in this run.
void ArmaFilaConsumo(Posteo& s, const LineaStock& l, const QString& deposito, const RenglonStock* insumo,
                     const QString& codigo, const QString& textoLibre, const QString* lote,
                     const CantidadInsumo* cantidadInsumo = nullptr) {
    KelvaraFunciones& f = gFunciones();
    KelvaraDatos& d = gDatos();
    ParametrosStock& p = s.p;
    QVector<CampoValor> c;
    auto agrega = [&](const char* campo, const QString& valor) { c << CampoValor{QLatin1String(campo), valor}; };
    const QString codigoRegistro = insumo ? T(codigo) : QString();

    s.secuencia += 1;
    agrega("TC", Texto(Ancho(QStringLiteral("PE"), 4)));
    agrega("IdComprobante", Texto(s.idConsumo));
    if (!s.esCompras)
        agrega("IdComplemento", LiteralComplemento(p.IdComplemento));
    agrega("Secuencia", LiteralSQL::Numero(s.secuencia));
    agrega("Fecha", f.FechaSQL(p.fecha));
    agrega("IdDeposito", s.pasada == 3 ? LiteralONull(deposito) : Texto(deposito));
    agrega("IdArticulo", Texto(Ancho(insumo ? T(codigo) : l.articulo, 25)));
    QString descripcion;
    if (!insumo) descripcion = l.descripcion;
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
        agrega("IdUnidad", Texto(Ancho(l.unidad, 4)));
    } else {
        const QString& u = cantidadInsumo->unidad;
        agrega("IdUnidad", u.isEmpty() ? QStringLiteral("NULL") : Texto(Ancho(u, 4)));
    }

    // Base-unit quantity and its coefficient: a row without a conversion has
    // the coefficient 1. An input leaves with the movement's sign. The line's
    // own article is made of its inputs for the voucher: it comes in as its
    // line's rows took it out, the same quantities in the same units with the
    // opposite sign, so that it nets to nothing and only its inputs leave.
    const double signo = insumo ? s.signo : -s.signo;
    double coeficiente = 1;
    if (insumo) {
        const CantidadInsumo& c = *cantidadInsumo;
        coeficiente = c.coeficiente;
        agrega("CantidadUd", LiteralSQL::Numero(signo * c.cantidadUd));
        agrega("IdUnidadBase", c.unidadBase.isEmpty() ? QStringLiteral("NULL") : Texto(Ancho(c.unidadBase, 4)));
    } else if (l.conBase) {
        agrega("CantidadUD", LiteralSQL::Numero(signo * l.BaseFilas()));
        agrega("IdUnidadBase", Texto(Ancho(l.unidadBase, 4)));
    }
    s.coeficienteConsumo = coeficiente;
    agrega("equiv_udbase", LiteralSQL::Numero(coeficiente));
    agrega("Cantidad", LiteralSQL::Numero(signo * (insumo ? cantidadInsumo->cantidad : l.CantidadFilas())));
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
                                : l.costo;
    agrega("Costo", LiteralSQL::Numero(costo));
    // The caller gets the line's origin type back as a quoted literal.
    if (s.tcOrigenDelGrid) {
        s.tcOrigenLiteral = d.FormatoValorSQL(Valor(l.tipoOrigen), QStringLiteral("'"));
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
    s.idConsumo.clear();
    if (s.pasada != 3) s.secuencia = 0;
    for (const LineaStock& l : s.lineas) {
        if (l.cantidad == 0) continue;
        // The inputs are per unit of the article's base unit: a line in
        // another unit (a box of 10 kits) counts its kits as its movement
        // does, through the quantity in the base unit.
        const double cantidad = l.cantidadInsumos;
        // The inputs are consumed where the line moved: a transfer's in its
        // destination, a remote sign of 1's in the voucher's deposit.
        const QString deposito =
            s.pasada == 3 ? s.depositoDestino : p.SignoRemota == 1 ? s.DepositoDelComprobante() : l.deposito;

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
        if (l.porcentaje) ArmaFilaConsumo(s, l, deposito, nullptr, {}, {}, nullptr);

        for (const RenglonStock& r : insumos) {
            QString codigo = T(LimpiaSeparadores(Valor(r.Codigo)));
            if (codigo.isEmpty()) continue;
            QString libre;
            if (codigo.size() > 1 && codigo.startsWith(QLatin1Char('*'))) {
                libre = codigo.mid(1);
                codigo = QStringLiteral("*");
            }
            const double consumo = l.porcentaje ? cantidad * r.Cantidad / 100 : cantidad * r.Cantidad;
            QString base;
            if (codigo != QLatin1String("*")) {
                // The bill may name the input by a barcode or another of its
                // codes: the lookup gives the article itself, and its base
                // unit and equivalences are that article's.
                Recordset rs;
                if (!BuscaArticulo(codigo, rs)) continue;
                codigo = T(codigo);
                base = T(f.ValorNoNulo(rs.Fields(QStringLiteral("UDBASE"))).Texto());
            }
            // The consumption is in the unit the bill names; its base
            // quantity in the input article's own base unit, the unit its
            // balances and its lots add up in (the line's unit is the kit's,
            // which says nothing of the input). A unit the input has no
            // equivalence for cannot be told in its base unit: the posting is
            // refused rather than stored in a unit its balance does not hold.
            const QString unidadBill = T(r.Unidad);
            CantidadInsumo enBill{T(LimpiaSeparadores(Valor(r.Unidad))), consumo, consumo, unidadBill, 1};
            bool convertida = false;  // the bill's unit is not the base unit, and the consumption is known in the latter
            if (!base.isEmpty() && (unidadBill.isEmpty() || base.compare(unidadBill, Qt::CaseInsensitive) == 0)) {
                enBill.unidadBase = base;
            } else if (!base.isEmpty()) {
                const std::optional<double> factor = CantidadEnUnidad(codigo, unidadBill, 1, base);
                if (!factor)
                    throw Falla(0, QStringLiteral("El artículo %1 no tiene equivalencia de %2 a %3: no se puede decir en %3 lo "
                                                  "que consume %4.")
                                       .arg(codigo, unidadBill, base, l.articulo));
                enBill.cantidadUd = *CantidadEnUnidad(codigo, unidadBill, consumo, base);
                enBill.unidadBase = base;
                enBill.coeficiente = *factor;
                convertida = true;
            }
            QVector<RenglonStock> lotes;
            // The lots hold the base unit: what is shared out over them is
            // the consumption in that unit, and each lot's share is stored in
            // it. The lots with stock where the input moves are listed in the
            // order of their numbers, each taking its whole balance until the
            // quantity is covered and the last what is missing; what they do
            // not cover moves without a lot. The same shares serve whichever
            // way the input moves, so what is shared is the quantity that
            // moves, whatever its sign (a negative line takes out through an
            // incoming voucher and brings back through an outgoing one), and
            // each share moves the way the whole does. What comes in goes
            // back into lots the input already keeps there: no lot is made up.
            const double sentido = enBill.cantidadUd < 0 ? -1 : 1;
            if (ArticuloTieneLotes(codigo, deposito, lotes, sentido * enBill.cantidadUd)) {
                for (const RenglonStock& lote : lotes) {
                    // A record that takes nothing is no row to write: the empty
                    // one that closes the lots, and the lot after those that
                    // covered the quantity exactly.
                    if (lote.Cantidad == 0) continue;
                    const double toma = sentido * lote.Cantidad;
                    CantidadInsumo parte = enBill;
                    if (convertida) parte = CantidadInsumo{base, toma, toma, base, 1};
                    else parte.cantidad = parte.cantidadUd = toma;
                    ArmaFilaConsumo(s, l, deposito, &r, codigo, libre, &lote.Codigo, &parte);
                }
            } else {
                ArmaFilaConsumo(s, l, deposito, &r, codigo, libre, nullptr, &enBill);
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

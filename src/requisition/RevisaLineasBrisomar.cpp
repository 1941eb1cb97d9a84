#include "RevisaLineasBrisomar.h"
#include "FrmBrisomar.h"
#include "GrabaBrisomar.h"
#include "InsumosBrisomar.h"
#include "ReglasLineaBrisomar.h"
#include "ValidaBrisomar.h"
#include "numbering/ModStock.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace GrabacionBrisomar {

QString TextoSinEquivalencia(const LineaAGrabar& l, const QString& unidadInsumo) {
    return QStringLiteral("No se grabó la solicitud: la línea %1 (%2) pide %3 %4, y el insumo de %5 %6 está en %7. El "
                          "artículo no tiene equivalencia de %4 a %7, así que no se sabe cuánto prepara. Corrija la "
                          "línea antes de grabar.")
        .arg(l.secuencia)
        .arg(l.articulo.trimmed(), Valor(l.cantidad).Texto(), l.unidad.trimmed(), l.tc, l.cpte, unidadInsumo);
}

namespace {

// A line the save stores, as the checks find it: its row and quantity, its
// article (in the checks' list; -1 for free text) and its origin (in
// theirs; -1 without a voucher).
struct LineaRevisada {
    int fila;
    double cantidad;
    int articulo;
    int origen;
};

// The first of `lineas` whose quantity cannot be told in the unit of the
// origin's input it raises, found the way the save raises them, from the
// inputs as they stand now; none when there is none.
const LineaAGrabar* LineaSinEquivalencia(const QVector<LineaAGrabar>& lineas, InsumosDeOrdenes& ordenes,
                                         QString* unidadInsumo) {
    for (const LineaAGrabar& l : lineas) {
        if (l.tc.isEmpty() || l.cpte.isEmpty()) continue;
        InsumosArticulo* insumos = ordenes.De(l.tc, l.cpte, l.articulo);
        if (!insumos) continue;
        QString codigoPropio, unidadPropia;
        if (!SubePreparadas(insumos, Recortado(l.articulo, codigoPropio), Recortado(l.unidad, unidadPropia),
                            l.cantidad, l.tc, l.cpte, l.articulo, unidadInsumo))
            return &l;
    }
    return nullptr;
}

// ---- The save's last gate ----------------------------------------------------------
//
// Whatever way a line came to stand as it does (typed, loaded, a text left
// in the editor by a path that did not check it), the save judges every line
// it stores, as it stands, by the rules its cells apply, before anything is
// written. The master data they need is read for all the lines at once: one
// statement per batch of distinct codes, never one per line.

// Codes per statement: the IN list stays far below any statement's limits.
constexpr qsizetype kCodigosPorSentencia = 500;

// Runs `inicio` + " IN (" + a batch of `literales` + ")" + `fin` for every
// batch, handing each row to `fila`.
template <typename F>
void LeePorTandas(const QString& inicio, const QStringList& literales, const QString& fin, F&& fila) {
    KelvaraDatos& d = gDatos();
    for (qsizetype i = 0; i < literales.size(); i += kCodigosPorSentencia) {
        Recordset rs;
        d.AbreRecordset(inicio + QStringLiteral(" IN (") +
                            literales.mid(i, kCodigosPorSentencia).join(QLatin1Char(',')) + QLatin1Char(')') + fin,
                        rs, nullptr, 0, 1);
        for (; !rs.Eof(); rs.MoveNext()) fila(rs);
        d.CierraRecordset(rs);
    }
}

// What the gate knows of one article of the lines.
struct ArticuloDeLinea {
    QString clave;          // the code as the database compares it
    bool existe = false;
    QString codigo;         // as the master writes it
    QString descripcion;    // trimmed
    QString base, compra;   // units, trimmed
    // the same as keys, once a line's unit is not written as the base unit
    // (see Claves)
    bool conClaves = false;
    QString claveBase, claveCompra;
    EstadoArticulo estado = EstadoArticulo::Habilitado;
    QSet<QString> equivalentes;  // units an equivalence ties to the base, as keys
    double stock = 0;            // in the base unit, in the default deposit
    // the most any of its lines shows open requisitions to hold of it, as
    // read when the line was typed or loaded; none when no line shows it
    std::optional<double> reservaMostrada;
    bool releida = false;           // the reserve read afresh at the save
    std::optional<double> reserva;  // the reserve judged against, once known
};

// A field's text, trimmed; a null reads as an empty text.
QString TextoDe(const Recordset& rs, int col) { return rs.Fields(col).Texto().trimmed(); }

// `codigo` trimmed, as a key, written over what `clave` held: a key looked
// up in a hash costs no text of its own until it is kept.
const QString& ClaveEn(QString& clave, QStringView codigo) {
    clave.truncate(0);
    AgregaClave(clave, codigo.trimmed());
    return clave;
}

// Why a line may not be stored: the row and the cell to correct, and what
// the clerk is told.
struct RechazoLinea {
    int fila = 0;
    int col = 0;
    QString mensaje;
};

// "La línea 3 (ARA10)", or in lower case to go after other words.
QString Linea(const Grilla& g, int r, bool minuscula = false) {
    return (minuscula ? QStringLiteral("la línea %1 (%2)") : QStringLiteral("La línea %1 (%2)"))
        .arg(r)
        .arg(Celda(g, r, ColArticulo).trimmed());
}

// The origin of line `r`, whose type and number are `tc` and `cpte`
// (trimmed): none is refused to a user without the exemption; a type given
// is OT or OP; an origin is given whole, its type and its number, or not at
// all (half of one names no order, and would be stored as if it did); a
// voucher given exists (`existe`), of that type.
std::optional<RechazoLinea> RevisaOrigen(const Grilla& g, int r, const QString& tc, const QString& cpte,
                                         bool permiteSinOT, bool existe) {
    const bool tipoValido = TipoOrigenValido(tc);
    if (tc.isEmpty() && cpte.isEmpty()) {
        if (permiteSinOT) return std::nullopt;
        return RechazoLinea{r, ColTcOrigen,
                            QStringLiteral("No esta habilitado para generar Brisomar sin una OT asociada: ") +
                                Linea(g, r, true) + QStringLiteral(" no tiene comprobante de origen.")};
    }
    if (!tipoValido)
        return RechazoLinea{
            r, ColTcOrigen,
            Linea(g, r) + QStringLiteral(": Solo puede informar OT u OP (Orden de trabajo u Orden de produccion)")};
    if (cpte.isEmpty())
        return RechazoLinea{r, ColCpteOrigen,
                            Linea(g, r) + QStringLiteral(" tiene origen %1 sin número de comprobante: ingrese el número "
                                                         "en Cpte, o borre el origen.")
                                              .arg(tc)};
    if (tc.isEmpty())
        return RechazoLinea{r, ColTcOrigen,
                            Linea(g, r) + QStringLiteral(" tiene el comprobante de origen %1 sin su tipo: ingrese OT u OP "
                                                         "en Origen, o borre el comprobante.")
                                              .arg(cpte)};
    if (!existe) return RechazoLinea{r, ColCpteOrigen, Linea(g, r) + QStringLiteral(": El comprobante no existe")};
    return std::nullopt;
}

// The key of a unit or a code, trimmed, as the database compares it.
QString Clave(QStringView t) { return ClaveArticulo(t.trimmed()); }
// A line of free text names no article.
bool EsLibre(QStringView codigo) { return codigo.trimmed() == u"*"; }
// The article's units as keys, made once.
void Claves(ArticuloDeLinea& a) {
    if (a.conClaves) return;
    a.conClaves = true;
    a.claveBase = Clave(a.base);
    a.claveCompra = a.compra == a.base ? a.claveBase : Clave(a.compra);
}

// The vouchers asked for, per type (a few at most): the type as a key
// and as a literal, and the numbers as literals.
struct ComprobantesDeTipo {
    QString clave, tipo;
    QStringList numeros;
};

// The stock rows of the articles, as read: the article, the row's
// deposit and its stock.
struct StockLeido {
    int articulo;
    QString deposito;
    double cantidad;
};

// What flows through the gate: the lines the save stores, with what they
// refer to found once (LeeLineas); what the database holds of those
// articles and origins (LeeArticulos, LeeEquivalencias, LeeComprobantes);
// and the checks' verdict (RevisaCadaLinea).
struct Revision {
    QVector<LineaRevisada> lineas;
    std::vector<ArticuloDeLinea> articulos;
    QHash<QString, int> indices;    // per article key
    QHash<QString, int> origenes;   // per "tc|cpte", as keys
    std::vector<char> origenExiste;  // per origin
    std::vector<ComprobantesDeTipo> comprobantes;
    QStringList literalesArticulos;
    QString k;  // where keys are written
    std::vector<StockLeido> stocks;
    bool controlaStock = false;
    // what open requisitions hold, read by ReservaBrsm while it lives: it
    // lives as long as the gate
    std::optional<ReservasDeCarga> reservas;
    // The conversions of the lines in another unit than the base, one per
    // article and unit.
    QHash<QString, std::shared_ptr<ConversionUnidades>> conversiones;
    InsumosDeOrdenes ordenes;

    std::optional<RechazoLinea> rechazo;
    QStringList bloqueadas;
    int primeraBloqueada = -1;

    // The first refusal is the one told.
    void Rehusa(int r, int col, const QString& mensaje) {
        if (!rechazo) rechazo = RechazoLinea{r, col, mensaje};
    }
};

// Each line the save stores, with what it refers to found once: its
// article and its origin are numbered as they are first met, and the
// checks reach them by number. Keys are written in `k` and copied only
// when a new article or origin is kept; the units of an article are
// keyed only when a line's unit is not written as its base unit; a bit
// column's flag is read as the bit; the stock rows go in one list. With
// room made for the lines and articles at once, that takes
// bench-requisicion's save and reload from 189.59 M to 185.19 M
// instructions per round (2.3 %; `valgrind --tool=callgrind
// --toggle-collect='FrmBrisomar::Kelvara1_Click(QString const&)'
// --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
// build/bin/bench-requisicion 1000 4`, less the same with 2 rounds, over
// 2), against a gate keying each of those anew, reading the flag through
// its text and keeping a list of stock rows per article.
void LeeLineas(const Grilla& g, Revision& rv) {
    QVector<LineaRevisada>& lineas = rv.lineas;
    std::vector<ArticuloDeLinea>& articulos = rv.articulos;
    QHash<QString, int>& indices = rv.indices;
    QHash<QString, int>& origenes = rv.origenes;
    std::vector<char>& origenExiste = rv.origenExiste;
    std::vector<ComprobantesDeTipo>& comprobantes = rv.comprobantes;
    QStringList& literalesArticulos = rv.literalesArticulos;
    QString& k = rv.k;
    // room for as many lines and articles as the grid has rows: a vector
    // that grows moves every article it holds
    lineas.reserve(g.Rows());
    articulos.reserve(size_t(g.Rows()));
    indices.reserve(g.Rows());
    int origenAnterior = -1;
    const QString *tcAnterior = nullptr, *cpteAnterior = nullptr;
    for (int r = 1; r < g.Rows(); ++r) {
        // A quantity its column cannot hold is refused by the save itself,
        // with its own message, before anything is written.
        QString propio;
        if (!ImporteCabe(Recortado(Celda(g, r, ColCantidad), propio), ImporteLinea::Cantidad)) continue;
        const std::optional<double> cantidad = CantidadQueSeGraba(g, r);
        if (!cantidad) continue;
        const QString& codigo = Celda(g, r, ColArticulo);
        int articulo = -1;
        if (!EsLibre(codigo)) {
            const auto it = indices.constFind(ClaveEn(k, codigo));
            if (it != indices.cend()) {
                articulo = *it;
            } else {
                articulo = int(articulos.size());
                indices.insert(k, articulo);
                articulos.emplace_back().clave = k;
                // no blanks to widen it with: the database compares codes
                // without trailing blanks, and the statement stays short
                literalesArticulos << LiteralSQL::Texto(codigo.trimmed());
            }
        }
        // An origin is kept only when given whole: half of one is refused
        // below, and names no voucher to read.
        int origen = -1;
        const QString &celdaTc = Celda(g, r, ColTcOrigen), &celdaCpte = Celda(g, r, ColCpteOrigen);
        const QStringView tc = QStringView(celdaTc).trimmed(), cpte = QStringView(celdaCpte).trimmed();
        // Lines loaded from an order name it one after the other: an origin
        // written as the line before's is that one. Here and in the order
        // lookup (InsumosDeOrdenes) that takes bench-requisicion's save and
        // reload from 183.93 M to 180.75 M instructions per round (1.7 %;
        // measured as above, against a build that keys every line's origin).
        if (tc.isEmpty() || cpte.isEmpty()) {
            // no origin
        } else if (origenAnterior >= 0 && celdaTc == *tcAnterior && celdaCpte == *cpteAnterior) {
            origen = origenAnterior;
        } else {
            ClaveEn(k, tc);
            const qsizetype largoTipo = k.size();
            k += QLatin1Char('|');
            AgregaClave(k, cpte);
            const auto it = origenes.constFind(k);
            if (it != origenes.cend()) {
                origen = *it;
            } else {
                origen = int(origenExiste.size());
                origenes.insert(k, origen);
                origenExiste.push_back(false);
                const QStringView claveTipo = QStringView(k).left(largoTipo);
                auto t = std::find_if(comprobantes.begin(), comprobantes.end(),
                                      [&](const ComprobantesDeTipo& c) { return c.clave == claveTipo; });
                if (t == comprobantes.end())
                    t = comprobantes.insert(t, {claveTipo.toString(), LiteralSQL::Texto(tc.toString()), {}});
                t->numeros << LiteralSQL::Texto(cpte.toString());
            }
            origenAnterior = origen;
            tcAnterior = &celdaTc;
            cpteAnterior = &celdaCpte;
        }
        lineas.append({r, *cantidad, articulo, origen});
    }
}

// Each line's article as the master holds it, and for the store-room check
// its stock and what open requisitions hold of it.
void LeeArticulos(const Grilla& g, Revision& rv) {
    KelvaraFunciones& fn = gFunciones();
    std::vector<ArticuloDeLinea>& articulos = rv.articulos;
    const QHash<QString, int>& indices = rv.indices;
    const QStringList& literalesArticulos = rv.literalesArticulos;
    QString& k = rv.k;
    std::vector<StockLeido>& stocks = rv.stocks;
    std::optional<ReservasDeCarga>& reservas = rv.reservas;
    stocks.reserve(articulos.size());

    // Each article with the rows its stock in its base unit is read from
    // (StockDeArticulos), in one statement.
    LeePorTandas(QStringLiteral("SELECT a.IDARTICULO, a.DESCRIPCION, a.IDUNIDAD, a.UD_CPRA, a.SUSPENDIDO, a.SUSPENDIDOC, ") +
                     StockDeArticulos::Columnas() + QStringLiteral(" FROM V_MA_ARTICULOS a with(nolock)") +
                     StockDeArticulos::Union() + QStringLiteral(" WHERE a.IDARTICULO"),
                 literalesArticulos, {}, [&](const Recordset& rs) {
                     // the code read once: for its key, and kept
                     const QString codigo = rs.Fields(0).Texto();
                     const auto i = indices.constFind(ClaveEn(k, codigo));
                     if (i == indices.cend()) return;
                     ArticuloDeLinea* it = &articulos[size_t(*i)];
                     if (!it->existe) {
                         it->existe = true;
                         it->codigo = codigo.trimmed();
                         it->descripcion = TextoDe(rs, 1);
                         it->base = TextoDe(rs, 2);
                         it->compra = TextoDe(rs, 3);
                         it->estado = EstadoDeArticulo(rs.Fields(4), rs.Fields(5));
                     }
                     const Valor deposito = rs.Fields(6);
                     if (!deposito.EsNulo())
                         stocks.push_back({*i, deposito.Texto(), fn.TextoADoble(fn.ValorNoNulo(rs.Fields(7)))});
                 });
    // The store-room check: the stock of each article in its base unit in
    // the store room's deposit, by the rule the quantity cell reads it with,
    // less what open requisitions hold of it, as the quantity cell reads
    // them. (The configuration is read after the articles: a database held
    // against readers is asked about by the save, not by the configuration
    // reader.)
    rv.controlaStock = ControlaStockPanol();
    if (rv.controlaStock) {
        const QString deposito = DepositoDelPanol();
        for (const StockLeido& s : stocks)
            if (StockDeArticulos::Cuenta(deposito, s.deposito)) articulos[size_t(s.articulo)].stock += s.cantidad;
        // What open requisitions hold of an article is judged as its lines
        // show it, the figure the clerk asked against; its cell read it
        // when the line was typed or loaded. Reading it again here for
        // every article costs what the store's open requisitions cost, not
        // what the save's lines cost: a 10-line save over 200,000 stored
        // lines took 28.37 M instructions against 11.27 M with none, and
        // takes 12.83 M against 11.05 M this way (`valgrind --tool=callgrind
        // --toggle-collect='FrmBrisomar::Kelvara1_Click(QString const&)'
        // build/bin/bench-requisicion 10 2 --historia 200000`, and
        // `--historia 0`).
        for (const LineaRevisada& l : std::as_const(rv.lineas)) {
            if (l.articulo < 0) continue;
            ArticuloDeLinea& a = articulos[size_t(l.articulo)];
            if (!a.existe) continue;
            if (const std::optional<double> m = ReservaQueMuestra(g, l.fila, a.codigo, a.base))
                a.reservaMostrada = std::max(*m, a.reservaMostrada.value_or(*m));
        }
        // Those no line shows it for (a production order's lines, a
        // requisition loaded back) are read now, once for all of them.
        QStringList codigos;
        for (const ArticuloDeLinea& a : articulos)
            if (a.existe && !a.reservaMostrada) codigos << a.codigo;
        if (!codigos.isEmpty()) reservas.emplace(codigos);
    }
}

// What the database holds of the lines' units: the equivalences of the
// articles with a line in a unit other than their own.
void LeeEquivalencias(const Grilla& g, Revision& rv) {
    const QVector<LineaRevisada>& lineas = rv.lineas;
    std::vector<ArticuloDeLinea>& articulos = rv.articulos;
    const QHash<QString, int>& indices = rv.indices;
    QString& k = rv.k;
    // The units each article converts to, both ways from its base unit, as
    // the conversion looks an equivalence up.
    // Only for the articles with a line in another unit than these two.
    QStringList literalesEquivalencias;
    {
        std::vector<char> vistos(articulos.size(), 0);
        for (const LineaRevisada& l : std::as_const(lineas)) {
            if (l.articulo < 0 || vistos[size_t(l.articulo)]) continue;
            ArticuloDeLinea& a = articulos[size_t(l.articulo)];
            if (!a.existe) continue;
            // a unit written as the article's own needs no key to be known
            const QString unidad = Celda(g, l.fila, ColUnidad).trimmed();
            if (unidad == a.base || unidad == a.compra) continue;
            const QString u = Clave(unidad);
            Claves(a);
            if (u == a.claveBase || u == a.claveCompra) continue;
            vistos[size_t(l.articulo)] = 1;
            literalesEquivalencias << LiteralSQL::Texto(a.codigo);
        }
    }
    LeePorTandas(QStringLiteral("SELECT IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV FROM S_TA_EQUIV with(nolock) WHERE IDARTICULO"),
                 literalesEquivalencias, {}, [&](const Recordset& rs) {
                     const auto i = indices.constFind(ClaveEn(k, rs.Fields(0).Texto()));
                     if (i == indices.cend()) return;
                     ArticuloDeLinea* it = &articulos[size_t(*i)];
                     Claves(*it);
                     const QString de = Clave(rs.Fields(1).Texto()), a = Clave(rs.Fields(2).Texto());
                     if (de == it->claveBase) it->equivalentes.insert(a);
                     if (a == it->claveBase) it->equivalentes.insert(de);
                 });
}

// Which of the lines' origin vouchers exist.
void LeeComprobantes(Revision& rv) {
    const QHash<QString, int>& origenes = rv.origenes;
    std::vector<char>& origenExiste = rv.origenExiste;
    const std::vector<ComprobantesDeTipo>& comprobantes = rv.comprobantes;
    QString& k = rv.k;
    for (const ComprobantesDeTipo& c : comprobantes)
        ComprobantesDeOrigen(c.tipo, c.numeros, [&](const QString& tipo, const QString& numero) {
            ClaveEn(k, tipo);
            k += QLatin1Char('|');
            AgregaClave(k, QStringView(numero).trimmed());
            const auto i = origenes.constFind(k);
            if (i != origenes.cend()) origenExiste[size_t(*i)] = 1;
        });
}

// A line's cells as the checks read them, trimmed.
struct CeldasDeLinea {
    QString codigo, descripcion, unidad, tc, cpte;
};

// The store-room check of line `l` in `unidad`, whose key is `ku` unless
// the unit is written as the base unit (`comoBase`): the quantity cell's
// rule for the line's quantity as if typed over itself. False when refused.
bool RevisaStock(Revision& rv, const Grilla& g, const LineaRevisada& l, ArticuloDeLinea& a, const QString& unidad,
                 bool comoBase, const QString& ku) {
    const int r = l.fila;
    const double cantidad = l.cantidad;
    if (!a.reserva) a.reserva = a.reservaMostrada ? *a.reservaMostrada : double(ReservaBrsm(a.codigo, a.base).EnBase);
    const auto aBase = [&](double q) -> std::optional<double> {
        auto& c = rv.conversiones[a.clave + QLatin1Char('|') + (comoBase ? a.base : ku)];
        if (!c) c = std::make_shared<ConversionUnidades>(a.codigo, unidad, a.base);
        return c->CantidadEnUnidad(unidad, q, a.base);
    };
    // What the line asks already is the quantity itself: a unit the
    // quantity cannot be told in passes, as it does in the cell.
    const auto alcanza = [&] {
        return JuzgaStock(cantidad, unidad, a.base, a.stock, *a.reserva, cantidad, aBase) != JuicioStock::NoAlcanza;
    };
    if (alcanza()) return true;
    // A reserve shown may have come down since (a line rejected, a
    // requisition finalized): before a refusal it is read afresh.
    if (a.reservaMostrada && !a.releida) {
        a.releida = true;
        a.reserva = double(ReservaBrsm(a.codigo, a.base).EnBase);
        if (alcanza()) return true;
    }
    rv.Rehusa(r, ColCantidad, Linea(g, r) + QStringLiteral(": No hay stock suficiente para la cantidad solicitada"));
    return false;
}

// The checks of line `l`'s article, as the master holds it: it exists, is
// neither suspended nor blocked (those are gathered, and told together),
// and the line's unit, description and, for the store-room check,
// quantity are the article's. False when the line is refused or held: its
// origin is not judged then.
bool RevisaArticulo(Revision& rv, const Grilla& g, const LineaRevisada& l, const CeldasDeLinea& c) {
    const int r = l.fila;
    const QString &codigo = c.codigo, &descripcion = c.descripcion, &unidad = c.unidad, &tc = c.tc, &cpte = c.cpte;
    ArticuloDeLinea& a = rv.articulos[size_t(l.articulo)];
    if (!a.existe) {
        rv.Rehusa(r, ColArticulo, QStringLiteral("El artículo ") + codigo + QStringLiteral(" de la línea ") +
                                      QString::number(r) + QStringLiteral(" no existe"));
        return false;
    }
    QString motivo;
    if (a.estado == EstadoArticulo::Suspendido) motivo = QStringLiteral(" (suspendido)");
    else if (a.estado == EstadoArticulo::BloqueadoCompras) motivo = QStringLiteral(" (bloqueado para compras)");
    if (!motivo.isEmpty()) {
        rv.bloqueadas << QString::number(r) + QStringLiteral(": ") + codigo + motivo;
        if (rv.primeraBloqueada < 0) rv.primeraBloqueada = r;
        return false;
    }
    if (unidad.isEmpty() || descripcion.isEmpty()) {
        rv.Rehusa(r, ColArticulo, Linea(g, r) + (unidad.isEmpty() ? QStringLiteral(" no tiene unidad")
                                                                   : QStringLiteral(" no tiene descripción")) +
                                      QStringLiteral(": vuelva a ingresar el código del artículo para completarla."));
        return false;
    }
    // The unit, by the rule its cell applies (EsUnidadDeLinea). A unit
    // written as the base unit needs no key to be known.
    const bool comoBase = unidad == a.base;
    if (!comoBase) Claves(a);
    const QString ku = comoBase ? QString() : Clave(unidad);
    const bool unidadValida =
        comoBase || EsUnidadDeLinea(ku, a.claveBase, a.claveCompra, [&] { return a.equivalentes.contains(ku); },
                                    tc.isEmpty() || cpte.isEmpty() ? nullptr : rv.ordenes.De(tc, cpte, codigo));
    if (!unidadValida) {
        rv.Rehusa(r, ColArticulo, Linea(g, r) + QStringLiteral(" está en %1, que no es una unidad del artículo: ni la "
                                                               "suya (%2) ni una que tenga equivalencia con ella. Borre "
                                                               "la línea e ingrese el artículo otra vez.")
                                                    .arg(unidad, a.base));
        return false;
    }
    if (descripcion != a.descripcion && descripcion.compare(a.descripcion, Qt::CaseInsensitive) != 0) {
        rv.Rehusa(r, ColArticulo, Linea(g, r) + QStringLiteral(" dice \"%1\", que no es la descripción del artículo "
                                                               "(\"%2\"): vuelva a ingresar el código del artículo.")
                                                    .arg(descripcion, a.descripcion));
        return false;
    }
    if (rv.controlaStock) return RevisaStock(rv, g, l, a, unidad, comoBase, ku);
    return true;
}

// Every line judged, its article (or for free text its description), then
// its origin; the first refusal and the held lines are kept for the verdict.
void RevisaCadaLinea(const Grilla& g, bool permiteSinOT, Revision& rv) {
    for (const LineaRevisada& l : std::as_const(rv.lineas)) {
        const int r = l.fila;
        const CeldasDeLinea c{Celda(g, r, ColArticulo).trimmed(), Celda(g, r, ColDescripcion).trimmed(),
                              Celda(g, r, ColUnidad).trimmed(), Celda(g, r, ColTcOrigen).trimmed(),
                              Celda(g, r, ColCpteOrigen).trimmed()};
        if (l.articulo < 0) {
            // A line of free text names no article: only its description
            // says what is asked for.
            if (c.descripcion.isEmpty())
                rv.Rehusa(r, ColDescripcion,
                          Linea(g, r) + QStringLiteral(" no tiene descripción: escriba qué artículo pide."));
            // Nothing of it is in stock, as its quantity cell counts it.
            else if (rv.controlaStock &&
                     JuzgaStock(l.cantidad, c.unidad, {}, 0, 0, l.cantidad, [](double) { return std::nullopt; }) ==
                         JuicioStock::NoAlcanza)
                rv.Rehusa(r, ColCantidad,
                          Linea(g, r) + QStringLiteral(": No hay stock suficiente para la cantidad solicitada"));
        } else if (!RevisaArticulo(rv, g, l, c)) {
            continue;
        }
        if (std::optional<RechazoLinea> rechazoOrigen =
                RevisaOrigen(g, r, c.tc, c.cpte, permiteSinOT, l.origen >= 0 && rv.origenExiste[size_t(l.origen)]))
            rv.Rehusa(r, rechazoOrigen->col, rechazoOrigen->mensaje);
    }
}

// The lines as the save stores them, each taken from its row once.
LineasJuzgadas AGrabar(const Grilla& g, const QVector<LineaRevisada>& lineas) {
    LineasJuzgadas juzgadas;
    juzgadas.lineas.reserve(lineas.size());
    for (const LineaRevisada& l : lineas) {
        const int r = l.fila;
        juzgadas.lineas.append({r, Celda(g, r, ColArticulo), Celda(g, r, ColDescripcion), Celda(g, r, ColUnidad),
                                l.cantidad, Celda(g, r, ColCliente).trimmed(), Celda(g, r, ColOT).trimmed(),
                                Celda(g, r, ColPrecio), Celda(g, r, ColTcOrigen).trimmed(),
                                Celda(g, r, ColCpteOrigen).trimmed()});
    }
    return juzgadas;
}

}  // namespace

// The lines read, then what the database holds of their articles and
// origins, then every line judged, and one refusal told: the first
// line's, the held lines told together at the first of them.
// The reserves read for the store-room check live until the verdict.
std::optional<LineasJuzgadas> RevisaLineas(FrmBrisomar& f) {
    Grilla& g = f.MSFlexGrid2;
    Revision rv;
    LeeLineas(g, rv);
    if (rv.lineas.isEmpty()) return LineasJuzgadas{};
    LeeArticulos(g, rv);
    LeeEquivalencias(g, rv);
    LeeComprobantes(rv);
    RevisaCadaLinea(g, f.PermiteSinOT, rv);
    std::optional<RechazoLinea>& rechazo = rv.rechazo;
    const QStringList& bloqueadas = rv.bloqueadas;
    const int primeraBloqueada = rv.primeraBloqueada;
    const QVector<LineaRevisada>& lineas = rv.lineas;
    InsumosDeOrdenes& ordenes = rv.ordenes;
    if (!bloqueadas.isEmpty() && (!rechazo || primeraBloqueada < rechazo->fila))
        rechazo = RechazoLinea{primeraBloqueada, ColCantidad,
                               QStringLiteral("No se puede grabar: los artículos de estas líneas están suspendidos o "
                                              "bloqueados para compras. Habilítelos desde Maestro de Articulos, o borre "
                                              "las líneas o ponga su cantidad en 0 para grabar sin ellas:") +
                                   QStringLiteral("\r") + bloqueadas.join(QStringLiteral("\r"))};
    if (!rechazo) {
        // A line whose quantity its origin's input cannot be told in is
        // refused here too, before anything is written.
        LineasJuzgadas juzgadas = AGrabar(g, lineas);
        QString unidadInsumo;
        const LineaAGrabar* l = LineaSinEquivalencia(juzgadas.lineas, ordenes, &unidadInsumo);
        if (!l) return juzgadas;
        MsgBox(TextoSinEquivalencia(*l, unidadInsumo), Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
        f.ConError = Valor(true);
        g.MueveA(l->secuencia, ColCantidad);
        f.ControlDelRechazo = &g;
        return std::nullopt;
    }
    MsgBox(rechazo->mensaje, Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
    f.ConError = Valor(true);
    g.MueveA(rechazo->fila, rechazo->col);
    f.ControlDelRechazo = &g;
    return std::nullopt;
}

}  // namespace GrabacionBrisomar

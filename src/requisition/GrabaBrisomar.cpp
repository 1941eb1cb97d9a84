#include "GrabaBrisomar.h"
#include "FrmBrisomar.h"
#include "FrmBrisomarVista.h"
#include "HuellaSolicitud.h"
#include "ImprimeBrisomar.h"
#include "InsumosBrisomar.h"
#include "ValidaBrisomar.h"
#include "numbering/ModStock.h"
#include "platform/AvisosBase.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"
#include "startup/Rutinas.h"
#include "platform/AccionDelUsuario.h"
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace GrabacionBrisomar;

std::optional<double> CantidadQueSeGraba(const Grilla& g, int fila) {
    if (fila < g.FixedRows() || fila >= g.Rows() || g.Cols() <= 4) return {};
    if (QStringView(g.TextoCelda(fila, 0)).trimmed().isEmpty()) return {};
    const double cantidad = gFunciones().TextoAMoneda(Valor(g.TextoCelda(fila, 4)));
    if (!(cantidad > 0)) return {};
    return cantidad;
}

bool LineaQueSeGraba(const Grilla& g, int fila) { return CantidadQueSeGraba(g, fila).has_value(); }

namespace {
const QString kRotulo = QStringLiteral("ACTUALIZAR DATOS");

// Columns of the lines grid.
enum Columna {
    ColArticulo = 0, ColDescripcion = 1, ColUnidad = 3, ColCantidad = 4, ColPrecio = 5,
    ColCliente = 6, ColOT = 7, ColTcOrigen = 12, ColCpteOrigen = 13,
};

// A cell's text as the grid holds it, not copied: the save reads each
// cell's text where it is, and writes no cell while it does.
const QString kSinCelda;
const QString& Celda(const Grilla& g, int fila, int col) {
    return col < g.Cols() ? g.TextoCelda(fila, col) : kSinCelda;
}
bool CeldaVacia(const Grilla& g, int fila, int col) { return QStringView(Celda(g, fila, col)).trimmed().isEmpty(); }
// `t` trimmed: `t` itself when it has no blanks to cut, else a text of its
// own made in `propio`.
const QString& Recortado(const QString& t, QString& propio) {
    if (QStringView(t).trimmed().size() == t.size()) return t;
    propio = t.trimmed();
    return propio;
}

// A quantity or price that its column cannot hold is refused before
// anything is written: the save would otherwise fail half-way or store
// something other than what the line shows. Rows that are not written
// (no article; a quantity of 0 or less) are not looked at further.
bool ImportesGrabables(FrmBrisomar& f) {
    Grilla& g = f.MSFlexGrid2;
    for (int r = 1; r < g.Rows(); ++r) {
        if (CeldaVacia(g, r, ColArticulo)) continue;
        QString cantidadPropia, precioPropio;
        const QString& cantidad = Recortado(Celda(g, r, ColCantidad), cantidadPropia);
        const QString& precio = Recortado(Celda(g, r, ColPrecio), precioPropio);
        double q = 0;
        QString mensaje;
        if (!cantidad.isEmpty() && !ImporteCabe(cantidad, ImporteLinea::Cantidad, &q)) {
            mensaje = QStringLiteral("La cantidad del renglón %1 (\"%2\") no es un número o no es menor que %3: "
                                     "corríjala antes de grabar.")
                          .arg(r)
                          .arg(cantidad, TopeImporte(ImporteLinea::Cantidad));
            g.MueveA(r, ColCantidad);
        } else if (q > 0 && !precio.isEmpty() && !ImporteCabe(precio, ImporteLinea::Precio)) {
            mensaje = QStringLiteral("El precio del renglón %1 (\"%2\") no es un número o no es menor que %3: "
                                     "corríjalo antes de grabar.")
                          .arg(r)
                          .arg(precio, TopeImporte(ImporteLinea::Precio));
            g.MueveA(r, ColPrecio);
        } else {
            continue;
        }
        MsgBox(mensaje, Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
        f.ConError = Valor(true);
        f.ControlDelRechazo = &g;
        return false;
    }
    return true;
}

// A requisition whose lines all have quantity 0 (a production order's
// lines before the clerk types theirs) stores nothing: the clerk is told
// that, not that it has no articles, before anything is written.
bool HayCantidades(FrmBrisomar& f) {
    Grilla& g = f.MSFlexGrid2;
    int primera = -1;
    for (int r = 1; r < g.Rows(); ++r) {
        if (LineaQueSeGraba(g, r)) return true;
        if (!CeldaVacia(g, r, ColArticulo) && primera < 0) primera = r;
    }
    if (primera < 0) return true;  // no article at all: the save says so
    MsgBox(QStringLiteral("Ningún artículo de la solicitud tiene cantidad: las líneas con cantidad 0 no se graban. "
                          "Ingrese la cantidad de los artículos que pide."),
           Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al Usuario"));
    f.ConError = Valor(true);
    g.MueveA(primera, ColCantidad);
    f.ControlDelRechazo = &g;
    return false;
}

// The statements' fixed parts, in the characters of the texts they begin.
constexpr QStringView kInsertLinea(u"INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION,UNIMED, CANTIDAD, "
                                   u"ESTADO,USUARIO,SECUENCIA, CLIENTE, OT, PRECIO,TCORIGEN, CPTEORIGEN) VALUES (");
constexpr QStringView kSubePreparada(u"UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + ");

// What a check that writes no statement leaves of a quantity: nothing, but
// one that no number literal can hold raises as the save's text would.
qsizetype SinTextos(double cantidad) {
    if (!std::isfinite(cantidad)) LiteralSQL::Numero(cantidad);
    return 0;
}

// The prepared-quantity statements of one written line, whose quantity is
// in `unidad`. Each input's prepared quantity is in the input's own unit:
// the line raises it by what the line holds in that unit (1 CJ of 100 UN
// raises an input in UN by 100). An article that its order lists once is
// raised by the whole quantity, as always. One that it lists more than once
// would have every one of those inputs raised by the line: the quantity is
// spread over them in sequence order instead, up to what each still lacks,
// the rest on the last, so that the order's total rises by the quantity
// saved. `insumos` carries what the save's earlier lines took. None, and
// the input's unit in `sinEquivalencia`, when an input is in a unit the
// line's quantity cannot be converted to. Without `escribe` only that is
// found out. The statements are written into the first texts of `textos`
// (over the room those held), and their count comes back; without
// `textos` only that is found out, and the count is 0.
// `tc` and `cpte` are the origin's type and number, trimmed, and `articulo`
// the line's code as the grid holds it.
std::optional<qsizetype> SubePreparadas(InsumosArticulo* insumos, const QString& codigo, const QString& unidad,
                                        double cantidad, QStringView tc, QStringView cpte, QStringView articulo,
                                        QString* sinEquivalencia, QStringList* textos = nullptr) {
    // The room of the k-th statement.
    const auto sitio = [textos](qsizetype k) -> QString& {
        if (k == textos->size()) textos->emplace_back();
        return (*textos)[k];
    };
    if (!insumos || insumos->size() < 2) {
        double preparada = cantidad;
        if (insumos && !insumos->isEmpty()) {
            const std::optional<double> enInsumo = CantidadEnUnidad(codigo, unidad, cantidad, insumos->first().unidad);
            if (!enInsumo) {
                *sinEquivalencia = insumos->first().unidad;
                return std::nullopt;
            }
            preparada = *enInsumo;
        }
        if (!textos) return SinTextos(preparada);
        TextoSentencia update(sitio(0), 200);
        update << kSubePreparada;
        update.Numero(preparada) << QLatin1StringView(" WHERE TC = ");
        update.Texto(tc) << QLatin1StringView(" AND IDCOMPROBANTE = ");
        update.Texto(cpte) << QLatin1StringView(" AND IDARTICULO = ");
        update.Texto(articulo, 25);
        update.Hecho();
        return 1;
    }
    qsizetype escritos = 0;
    double resto = cantidad;  // in the line's unit
    // An input that has nothing left a line in this unit could take (what
    // it lacks, told in the unit, is 0 at four decimals) has nothing for any
    // later line in it either: what it lacks never grows. The walk of the
    // next line in this unit starts after the inputs found so, in place of
    // the article's first, so that a save's lines of an article its order
    // repeats cost in proportion to their number, not to its square
    // (`build/bin/bench-requisicion 10000 2 --articulos 8`, the save and
    // reload of 10,000 lines over 8 articles: 255.9 -> 226.9 ms, medians of 7
    // runs alternated with a build that starts at the first; the walk grows
    // with the square of the lines each article has, so with the count).
    qsizetype& desde = insumos->desde[unidad];
    for (qsizetype i = desde; i < insumos->size() && resto > 0; ++i) {
        Insumo& insumo = (*insumos)[i];
        const bool ultimo = i == insumos->size() - 1;
        const std::optional<double> falta = CantidadEnUnidad(codigo, insumo.unidad, insumo.falta, unidad);
        if (!falta) {
            *sinEquivalencia = insumo.unidad;
            return std::nullopt;
        }
        const double parte = ultimo ? resto : Valor::Moneda(std::min(resto, *falta)).ComoDoble();
        if (!(parte > 0)) {
            // resto holds at least 0.0001 here, so only what the input lacks made it 0
            if (i == desde) ++desde;
            continue;
        }
        const std::optional<double> enInsumo = CantidadEnUnidad(codigo, unidad, parte, insumo.unidad);
        if (!enInsumo) {
            *sinEquivalencia = insumo.unidad;
            return std::nullopt;
        }
        insumo.falta = std::max(0.0, Valor::Moneda(insumo.falta - *enInsumo).ComoDoble());
        resto = Valor::Moneda(resto - parte).ComoDoble();
        if (!textos) {
            SinTextos(*enInsumo);
            continue;
        }
        TextoSentencia update(sitio(escritos), 160);
        update << kSubePreparada;
        update.Numero(*enInsumo) << QLatin1StringView(" WHERE ID = ") << QStringView(LiteralSQL::Numero(insumo.id));
        update.Hecho();
        ++escritos;
    }
    return escritos;
}

// What a line whose unit its origin's input cannot be told in is refused
// with.
QString TextoSinEquivalencia(const Grilla& g, int r, const QString& unidadInsumo) {
    return QStringLiteral("No se grabó la solicitud: la línea %1 (%2) pide %3 %4, y el insumo de %5 %6 está en %7. El "
                          "artículo no tiene equivalencia de %4 a %7, así que no se sabe cuánto prepara. Corrija la "
                          "línea antes de grabar.")
        .arg(r)
        .arg(Celda(g, r, ColArticulo).trimmed(), Celda(g, r, ColCantidad).trimmed(), Celda(g, r, ColUnidad).trimmed(),
             Celda(g, r, ColTcOrigen).trimmed(), Celda(g, r, ColCpteOrigen).trimmed(), unidadInsumo);
}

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
// inputs as they stand now; 0 when there is none.
int LineaSinEquivalencia(const Grilla& g, const QVector<LineaRevisada>& lineas, InsumosDeOrdenes& ordenes,
                         QString* unidadInsumo) {
    for (const LineaRevisada& l : lineas) {
        const int r = l.fila;
        const QString& codigo = Celda(g, r, ColArticulo);
        const double cantidad = l.cantidad;
        const QStringView tc = QStringView(Celda(g, r, ColTcOrigen)).trimmed(),
                          cpte = QStringView(Celda(g, r, ColCpteOrigen)).trimmed();
        if (tc.isEmpty() || cpte.isEmpty()) continue;
        InsumosArticulo* insumos = ordenes.De(tc, cpte, codigo);
        if (!insumos) continue;
        QString codigoPropio, unidadPropia;
        if (!SubePreparadas(insumos, Recortado(codigo, codigoPropio), Recortado(Celda(g, r, ColUnidad), unidadPropia),
                            cantidad, tc, cpte, codigo, unidadInsumo))
            return r;
    }
    return 0;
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
    Valor suspendido, bloqueado;
    QSet<QString> equivalentes;  // units an equivalence ties to the base, as keys
    double stock = 0;            // in the base unit, in the default deposit
    std::optional<double> disponible;  // the stock less the reserve, once read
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
    const bool tipoValido = tc.isEmpty() || tc.compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0 ||
                            tc.compare(QLatin1String("OP"), Qt::CaseInsensitive) == 0;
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

// The gate. A refusal is told and hands the keyboard to the cell to fix,
// as the save's other line refusals do; true when every line may be stored.
bool RevisaLineas(FrmBrisomar& f) {
    Grilla& g = f.MSFlexGrid2;
    KelvaraFunciones& fn = gFunciones();
    const auto clave = [](QStringView t) { return ClaveArticulo(t.trimmed()); };
    const auto esLibre = [](QStringView codigo) { return codigo.trimmed() == u"*"; };
    const auto Claves = [&](ArticuloDeLinea& a) {
        if (a.conClaves) return;
        a.conClaves = true;
        a.claveBase = clave(a.base);
        a.claveCompra = a.compra == a.base ? a.claveBase : clave(a.compra);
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
    QVector<LineaRevisada> lineas;
    std::vector<ArticuloDeLinea> articulos;
    QHash<QString, int> indices;    // per article key
    QHash<QString, int> origenes;   // per "tc|cpte", as keys
    std::vector<char> origenExiste;  // per origin
    // The vouchers asked for, per type (a few at most): the type as a key
    // and as a literal, and the numbers as literals.
    struct ComprobantesDeTipo {
        QString clave, tipo;
        QStringList numeros;
    };
    std::vector<ComprobantesDeTipo> comprobantes;
    QStringList literalesArticulos;
    QString k;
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
        if (!esLibre(codigo)) {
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
    if (lineas.isEmpty()) return true;

    // The stock of the articles in their base unit, per deposit, as read.
    struct StockLeido {
        int articulo;
        QString deposito;
        double cantidad;
    };
    std::vector<StockLeido> stocks;
    stocks.reserve(articulos.size());

    // Each article with its stock in its base unit, per deposit, in one
    // statement.
    LeePorTandas(QStringLiteral("SELECT a.IDARTICULO, a.DESCRIPCION, a.IDUNIDAD, a.UD_CPRA, a.SUSPENDIDO, a.SUSPENDIDOC, "
                                "s.IDDEPOSITO, s.STOCK FROM V_MA_ARTICULOS a with(nolock) LEFT JOIN STK_SALDOS_UNIDADES s "
                                "with(nolock) ON s.IDARTICULO = a.IDARTICULO AND s.EQUIVALENCIA = a.IDUNIDAD WHERE "
                                "a.IDARTICULO"),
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
                         it->suspendido = rs.Fields(4);
                         it->bloqueado = rs.Fields(5);
                     }
                     const Valor deposito = rs.Fields(6);
                     if (!deposito.EsNulo())
                         stocks.push_back({*i, deposito.Texto(), fn.TextoADoble(fn.ValorNoNulo(rs.Fields(7)))});
                 });
    // The store-room check: the stock of each article in its base unit in
    // the default deposit (all deposits when none is set), less what open
    // requisitions hold of it, as the quantity cell reads them. (The
    // configuration is read after the articles: a database held against
    // readers is asked about by the save, not by the configuration reader.)
    const bool controlaStock =
        Cfg(QStringLiteral("ValidaCantidadPañol")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    std::optional<ReservasDeCarga> reservas;
    if (controlaStock) {
        const QString deposito = Cfg(QStringLiteral("DepositoDefault"));
        const QString claveDeposito = clave(deposito);
        if (gUsaStkStockUdKg) {
            LeePorTandas(QStringLiteral("SELECT IDARTICULO, CANTIDADUD FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO"),
                         literalesArticulos,
                         claveDeposito.isEmpty()
                             ? QString()
                             : QStringLiteral(" AND IDDEPOSITO = ") + LiteralSQL::Texto(fn.AnchoFijo(deposito, 4)),
                         [&](const Recordset& rs) {
                             const auto i = indices.constFind(ClaveEn(k, rs.Fields(0).Texto()));
                             if (i != indices.cend())
                                 articulos[size_t(*i)].stock += fn.TextoADoble(fn.ValorNoNulo(rs.Fields(1)));
                         });
        } else {
            for (const StockLeido& s : stocks)
                if (claveDeposito.isEmpty() || ClaveEn(k, s.deposito) == claveDeposito)
                    articulos[size_t(s.articulo)].stock += s.cantidad;
        }
        // what open requisitions hold of the lines' articles, read once for
        // all of them
        QStringList codigos;
        codigos.reserve(qsizetype(articulos.size()));
        for (const ArticuloDeLinea& a : articulos)
            if (a.existe) codigos << a.codigo;
        reservas.emplace(codigos);
    }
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
            const QString u = clave(unidad);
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
                     const QString de = clave(rs.Fields(1).Texto()), a = clave(rs.Fields(2).Texto());
                     if (de == it->claveBase) it->equivalentes.insert(a);
                     if (a == it->claveBase) it->equivalentes.insert(de);
                 });
    // The vouchers by their type and number, so that the unique key on type,
    // number and complement finds each: by number alone every voucher the
    // company ever made would be read.
    for (const ComprobantesDeTipo& c : comprobantes)
        LeePorTandas(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE with(nolock) WHERE TC = ") + c.tipo +
                         QStringLiteral(" AND IDCOMPROBANTE"),
                     c.numeros, {}, [&](const Recordset& rs) {
                         ClaveEn(k, rs.Fields(0).Texto());
                         k += QLatin1Char('|');
                         AgregaClave(k, QStringView(rs.Fields(1).Texto()).trimmed());
                         const auto i = origenes.constFind(k);
                         if (i != origenes.cend()) origenExiste[size_t(*i)] = 1;
                     });
    // The conversions of the lines in another unit than the base, one per
    // article and unit.
    QHash<QString, std::shared_ptr<ConversionUnidades>> conversiones;
    InsumosDeOrdenes ordenes;

    std::optional<RechazoLinea> rechazo;
    QStringList bloqueadas;
    int primeraBloqueada = -1;
    for (const LineaRevisada& l : std::as_const(lineas)) {
        const int r = l.fila;
        const QString codigo = Celda(g, r, ColArticulo).trimmed();
        const QString descripcion = Celda(g, r, ColDescripcion).trimmed();
        const QString unidad = Celda(g, r, ColUnidad).trimmed();
        const QString tc = Celda(g, r, ColTcOrigen).trimmed(), cpte = Celda(g, r, ColCpteOrigen).trimmed();
        const auto rehusa = [&](int col, const QString& mensaje) {
            if (!rechazo) rechazo = RechazoLinea{r, col, mensaje};
        };
        if (l.articulo < 0) {
            // A line of free text names no article: only its description
            // says what is asked for.
            if (descripcion.isEmpty())
                rehusa(ColDescripcion, Linea(g, r) + QStringLiteral(" no tiene descripción: escriba qué artículo pide."));
        } else {
            ArticuloDeLinea& a = articulos[size_t(l.articulo)];
            if (!a.existe) {
                rehusa(ColArticulo, QStringLiteral("El artículo ") + codigo + QStringLiteral(" de la línea ") +
                                        QString::number(r) + QStringLiteral(" no existe"));
                continue;
            }
            // The same reading as the field validation's, which reads the
            // flag's text; a bit column's "True" or "False" says what the
            // bit says.
            QString motivo;
            if (!a.suspendido.EsNulo() && (a.suspendido.tipo() == Valor::Tipo::Booleano
                                               ? a.suspendido.ComoBooleano()
                                               : TextoABooleano(a.suspendido.Texto(), true)))
                motivo = QStringLiteral(" (suspendido)");
            else if (!a.bloqueado.EsNulo() && a.bloqueado.ComoBooleano())
                motivo = QStringLiteral(" (bloqueado para compras)");
            if (!motivo.isEmpty()) {
                bloqueadas << QString::number(r) + QStringLiteral(": ") + codigo + motivo;
                if (primeraBloqueada < 0) primeraBloqueada = r;
                continue;
            }
            if (unidad.isEmpty() || descripcion.isEmpty()) {
                rehusa(ColArticulo, Linea(g, r) + (unidad.isEmpty() ? QStringLiteral(" no tiene unidad")
                                                                     : QStringLiteral(" no tiene descripción")) +
                                        QStringLiteral(": vuelva a ingresar el código del artículo para completarla."));
                continue;
            }
            // The unit: the article's own, one it converts to, or the one its
            // origin order asks it in (a work order's input comes in the
            // order's unit).
            // A unit written as the base unit needs no key to be known.
            const bool comoBase = unidad == a.base;
            if (!comoBase) Claves(a);
            const QString ku = comoBase ? QString() : clave(unidad);
            bool unidadValida = comoBase || ku == a.claveBase || ku == a.claveCompra || a.equivalentes.contains(ku);
            if (!unidadValida && !tc.isEmpty() && !cpte.isEmpty())
                if (const InsumosArticulo* insumos = ordenes.De(tc, cpte, codigo))
                    for (const Insumo& i : *insumos) unidadValida = unidadValida || clave(i.unidad) == ku;
            if (!unidadValida) {
                rehusa(ColArticulo, Linea(g, r) + QStringLiteral(" está en %1, que no es una unidad del artículo: ni la "
                                                                 "suya (%2) ni una que tenga equivalencia con ella. Borre "
                                                                 "la línea e ingrese el artículo otra vez.")
                                                      .arg(unidad, a.base));
                continue;
            }
            if (descripcion != a.descripcion && descripcion.compare(a.descripcion, Qt::CaseInsensitive) != 0) {
                rehusa(ColArticulo, Linea(g, r) + QStringLiteral(" dice \"%1\", que no es la descripción del artículo "
                                                                 "(\"%2\"): vuelva a ingresar el código del artículo.")
                                                      .arg(descripcion, a.descripcion));
                continue;
            }
            if (controlaStock) {
                const double cantidad = l.cantidad;
                if (!a.disponible) a.disponible = RedondeoPar(a.stock - ReservaBrsm(a.codigo, a.base).EnBase);
                const double disponible = *a.disponible;
                std::optional<double> enBase = cantidad;
                if (!comoBase && ku != a.claveBase) {
                    auto& c = conversiones[a.clave + QLatin1Char('|') + ku];
                    if (!c) c = std::make_shared<ConversionUnidades>(a.codigo, unidad, a.base);
                    enBase = c->CantidadEnUnidad(unidad, cantidad, a.base);
                }
                // a unit the order gives without an equivalence cannot be
                // compared: the unit rule above let it through
                if (enBase && *enBase > disponible) {
                    rehusa(ColCantidad, Linea(g, r) + QStringLiteral(": No hay stock suficiente para la cantidad solicitada"));
                    continue;
                }
            }
        }
        if (std::optional<RechazoLinea> rechazoOrigen =
                RevisaOrigen(g, r, tc, cpte, f.PermiteSinOT, l.origen >= 0 && origenExiste[size_t(l.origen)]))
            rehusa(rechazoOrigen->col, rechazoOrigen->mensaje);
    }
    if (!bloqueadas.isEmpty() && (!rechazo || primeraBloqueada < rechazo->fila))
        rechazo = RechazoLinea{primeraBloqueada, ColCantidad,
                               QStringLiteral("No se puede grabar: los artículos de estas líneas están suspendidos o "
                                              "bloqueados para compras. Habilítelos desde Maestro de Articulos, o borre "
                                              "las líneas o ponga su cantidad en 0 para grabar sin ellas:") +
                                   QStringLiteral("\r") + bloqueadas.join(QStringLiteral("\r"))};
    if (!rechazo) {
        // A line whose quantity its origin's input cannot be told in is
        // refused here too, before anything is written.
        QString unidadInsumo;
        const int r = LineaSinEquivalencia(g, lineas, ordenes, &unidadInsumo);
        if (r == 0) return true;
        MsgBox(TextoSinEquivalencia(g, r, unidadInsumo), Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
        f.ConError = Valor(true);
        g.MueveA(r, ColCantidad);
        f.ControlDelRechazo = &g;
        return false;
    }
    MsgBox(rechazo->mensaje, Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
    f.ConError = Valor(true);
    g.MueveA(rechazo->fila, rechazo->col);
    f.ControlDelRechazo = &g;
    return false;
}

// The price of a line as the save writes it: the cell read as a number and
// written as a number literal, and that literal read and written again (a
// blank cell so becomes 0).
QString LiteralPrecio(const QString& celda) { return LiteralSQL::Numero(Valor(LiteralSQL::Numero(Valor(celda)))); }

// The save; a fault raises out of it, and the caller undoes the
// transaction before it tells the user.
void Graba(FrmBrisomar& f) {
    KelvaraDatos& d = gDatos();
    if (!ImportesGrabables(f) || !HayCantidades(f)) return;
    // The number-range service may have something to tell the user: it is
    // asked before the transaction, whose numbers it does not depend on.
    QString motivo;
    const QString sucursal = f.PuntoDeVentaSolicitud(&motivo);
    if (sucursal.isEmpty()) {
        MsgBox(motivo, Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
        f.ConError = Valor(true);
        return;
    }
    d.Conexion().Execute(QStringLiteral("BEGIN TRANSACTION"));
    // A database busy with another user's work is found here, with one wait,
    // before the numbering and the header read anything inside the
    // transaction.
    d.Conexion().ReservaEscritura();

    // Header values, read once. The load date is the date the FECHA box
    // shows (a loaded requisition's box also holds a time, which is not
    // kept) at the operative time of day.
    const QDateTime operativa = FechaOperativa();
    QDateTime leida;
    const QDate dia = LeeFecha(f.Campo(QStringLiteral("FECHA")).Text(), &leida) && leida.date().isValid()
                          ? leida.date()
                          : operativa.date();
    const QString fechaCarga = LiteralSQL::Fecha(
        QDateTime(dia, QTime(operativa.time().hour(), operativa.time().minute(), operativa.time().second())));
    const QString fechaComprometido =
        LiteralSQL::Texto(f.Campo(QStringLiteral("FECHACOMPROMETIDO")).Text() + QStringLiteral(" "));
    const QString comentario = LiteralSQL::Texto(f.Campo(QStringLiteral("Comentario")).Text());
    const QString usuario = LiteralSQL::Texto(gUsuario);
    const QString unegocio = LiteralSQL::Texto(gUNegocio);

    // Header: the number is taken inside the transaction; a number stored by
    // another session meanwhile is refused as a duplicate and a new one is
    // proposed. A refusal is told once the transaction is undone.
    QString nro;
    for (int intento = 1;; ++intento) {
        if (!f.ProponeNumero(sucursal, &motivo)) {
            Deshace();
            MsgBox(motivo, Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
            f.ConError = Valor(true);
            return;
        }
        nro = NumeroDelEncabezado(f);
        d.EjecutaSQL(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD,FECHACARGA,FECHACOMPROMETIDO,USUARIO,COMENTARIO,"
                                    "PROVEEDORSUG,UNEGOCIO, Modo) VALUES (") +
                     LiteralSQL::Texto(nro) + QLatin1Char(',') + fechaCarga + QLatin1Char(',') + fechaComprometido +
                     QLatin1Char(',') + usuario + QLatin1Char(',') + comentario + QStringLiteral(",'',") + unegocio +
                     QStringLiteral(",'')"));
        const Errores& errores = d.Conexion().Errors();
        if (errores.Count() == 0) break;
        const ErrorBD error = errores.Item(0);
        if (error.NativeError == 2627 && intento < kIntentosCabecera) continue;
        // A busy database is asked as such by the caller.
        if (error.NativeError == kBaseOcupada) throw Falla(error.NativeError, error.Description, error.Source);
        Deshace();
        const Falla falla(error.NativeError, error.Description);
        if (RechazoSinRemedio(falla)) RechazoSinRemedioAvisado();
        MsgBox(RechazoSinRemedio(falla)
                   ? TextoRechazoSinRemedio(falla, d.BaseDatosSesion, QStringLiteral("La solicitud no se grabó."))
                   : QStringLiteral("No se pudo grabar la solicitud ") + nro + QStringLiteral(": ") + error.Description,
               Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
        f.ConError = Valor(true);
        return;
    }

    // Lines: rows with an article and a quantity above 0, numbered by their
    // grid row; each raises the prepared quantity of its origin's input.
    const Grilla& g = f.MSFlexGrid2;
    const QString clave = LiteralSQL::Texto(nro);
    InsumosDeOrdenes ordenes;
    // The room of a line's statements, used again by the next line, as
    // the order lookup's keys are: both together take bench-requisicion's
    // save and reload from 152.94 M to 151.21 M instructions (1.1 %;
    // `valgrind --tool=callgrind
    // --toggle-collect='FrmBrisomar::Kelvara1_Click(QString const&)'
    // --toggle-collect='FrmBrisomar::MSFlexGrid1_DblClick()'
    // build/bin/bench-requisicion 1000 6` less that of `... 1000 2`, over 4,
    // against a build making both anew for each line).
    QString insertTexto;
    QStringList updates;
    int escritas = 0;
    for (int r = 1; r < g.Rows(); ++r) {
        const std::optional<double> leida = CantidadQueSeGraba(g, r);
        if (!leida) continue;
        const QString& codigo = Celda(g, r, ColArticulo);
        const double cantidad = *leida;
        const QString& celdaUnidad = Celda(g, r, ColUnidad);
        const QStringView tc = QStringView(Celda(g, r, ColTcOrigen)).trimmed(),
                          cpte = QStringView(Celda(g, r, ColCpteOrigen)).trimmed();
        const QString& descripcion = Celda(g, r, ColDescripcion);
        const QString &cliente = Celda(g, r, ColCliente), &ot = Celda(g, r, ColOT);
        TextoSentencia insert(insertTexto, kInsertLinea.size() + 160 +
                              2 * (codigo.size() + descripcion.size() + cliente.size() + ot.size()));
        insert << kInsertLinea << QStringView(clave) << ',';
        insert.Texto(codigo, 25) << ',';
        insert.Texto(descripcion) << ',';
        insert.Texto(celdaUnidad, 4) << ',';
        insert.Numero(cantidad) << QLatin1StringView(",1,") << QStringView(usuario) << ',';
        insert.Numero(r) << ',';
        insert.Texto(QStringView(cliente).trimmed()) << ',';
        insert.Texto(QStringView(ot).trimmed()) << ',' << QStringView(LiteralPrecio(Celda(g, r, ColPrecio))) << ',';
        insert.Texto(tc) << ',';
        insert.Texto(cpte) << ')';
        InsumosArticulo* insumos = !tc.isEmpty() && !cpte.isEmpty() ? ordenes.De(tc, cpte, codigo) : nullptr;
        QString sinEquivalencia, codigoPropio, unidadPropia;
        const std::optional<qsizetype> nUpdates =
            SubePreparadas(insumos, Recortado(codigo, codigoPropio), Recortado(celdaUnidad, unidadPropia), cantidad, tc,
                           cpte, codigo, &sinEquivalencia, &updates);
        if (!nUpdates) {
            // Raising the input by the line's figure in another unit would
            // prepare what nobody asked for: nothing is stored.
            // The validation found none a moment ago: another program
            // changed the order's inputs since.
            Deshace();
            MsgBox(TextoSinEquivalencia(g, r, sinEquivalencia), Estilo::Exclamacion | Estilo::SoloAceptar,
                   TituloAplicacion());
            f.ConError = Valor(true);
            f.MSFlexGrid2.MueveA(r, ColCantidad);
            f.ControlDelRechazo = &f.MSFlexGrid2;
            return;
        }
        d.Conexion().Execute(insert.Hecho());
        for (qsizetype k = 0; k < *nUpdates; ++k) d.Conexion().Execute(updates.at(k));
        ++escritas;
    }
    if (escritas == 0) {
        Deshace();
        MsgBox(QStringLiteral("No se encontraron artículos para la solicitud!!!"),
               Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al Usuario"));
        f.ConError = Valor(true);
        f.ControlDelRechazo = &f.MSFlexGrid2;
        return;
    }
    d.Conexion().Execute(QStringLiteral("COMMIT TRANSACTION"));

    // The number boxes still show the stored number.
    if (!f.Paso) {
        if (f.ImprimeUno) f.Paso = true;
        ImprimeSolicitudActual(f);
    }
}
}  // namespace

namespace {
bool Valida(FrmBrisomar& f) {
    f.ConError = Valor(false);
    // Only the stored requisition the window loaded is deleted: a number the
    // window proposed is no requisition (and may by now be another clerk's).
    // Told before the boxes are checked, and what the window shows stays.
    if (f.ModoBaja) {
        const QString nro = NumeroDelEncabezado(f);
        if (!nro.isEmpty() && !MuestraLaCargada(f, nro)) {
            MsgBox(TextoNoGrabada(nro, QStringLiteral("borrar")), Estilo::Exclamacion | Estilo::SoloAceptar,
                   TituloAplicacion());
            f.ConError = Valor(true);
            return false;
        }
    }
    // Number boxes left empty mean the numbering could not propose a number
    // (used up, or a point of sale it cannot use): a save says why, not that
    // the first of those boxes must be filled in. A number free again by now
    // is proposed and the save goes on.
    if (!f.ModoBaja && NumeroDelEncabezado(f).trimmed().isEmpty() && !f.AsignaNroComprobante()) {
        f.ConError = Valor(true);
        return false;
    }
    for (CampoTexto* caja : f.TxtFields) {
        f.CampoValida(*caja);
        if (f.HayError()) {
            // left as the box's own check leaves it: what the clerk types
            // next replaces the refused text (a full date box would take
            // no key at all)
            caja->SeleccionaTodo();
            f.ControlDelRechazo = caja;
            break;
        }
    }
    // Every line the save stores, as it stands, and what it raises on its
    // origin's inputs.
    if (!f.HayError() && !f.ModoBaja && !RevisaLineas(f)) f.ConError = Valor(true);
    // A delete is refused to a user without the exemption while any line
    // of the requisition has no origin voucher, as it always was.
    if (!f.HayError() && f.ModoBaja && !f.PermiteSinOT) {
        const Grilla& g = f.MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r) {
            if (!CeldaVacia(g, r, ColArticulo) && CeldaVacia(g, r, ColCpteOrigen)) {
                MsgBox(QStringLiteral("No esta habilitado para generar Brisomar sin una OT asociada"), Estilo::SoloAceptar,
                       TituloAplicacion());
                f.ConError = Valor(true);
                break;
            }
        }
    }
    return !f.HayError();
}
}  // namespace

namespace {
// How long the checks of the GRABAR or BORRAR under way ran, waiting for a
// program that held the file against readers: the save's busy box, right
// after them, gives the whole time the action waited, both waits.
qint64 gRevisionMs = 0;
}  // namespace

bool Datosvalidos(FrmBrisomar& f) {
    // The checks read the database: one held by another program against
    // readers past the time-out is asked as the save asks it, with the time
    // really waited, and Reintentar checks again; Cancelar leaves the
    // requisition in the window. Any other fault goes on to the caller, as
    // before. The checks write nothing: there is nothing to undo.
    bool validos = false;
    gRevisionMs = 0;
    const bool corrida = CorreEntera(
        gDatos(),
        [&f, &validos] {
            QElapsedTimer reloj;
            reloj.start();
            validos = Valida(f);
            gRevisionMs = reloj.elapsed();
        },
        [](const Falla& falla) -> int { throw falla; },
        [&f](int segundos) {
            f.ConError = Valor(true);
            return PreguntaBaseOcupada(segundos,
                                       f.ModoBaja ? QStringLiteral("La solicitud no se borró.")
                                                  : QStringLiteral("La solicitud no se grabó."),
                                       QStringLiteral("deja la solicitud en la ventana"), TituloAplicacion());
        });
    if (!corrida) {
        f.ConError = Valor(true);
        return false;
    }
    return validos;
}

void ActualizarDatos(FrmBrisomar& f) {
    // A fault leaves the requisition in the window (ConError) with nothing
    // half stored: the transaction is undone before the user is asked, and
    // Retry (or Ignore) saves or deletes again as a whole, the header under a
    // number taken afresh.
    const auto falla = [&f](const Falla& e) {
        f.ConError = Valor(true);
        // Trying again cannot help a database this user may only read, nor
        // a file set aside or replaced while the program had it open (a
        // fault the back end tells without a number).
        if (RechazoSinRemedio(e)) {
            RechazoSinRemedioAvisado();
            MsgBox(TextoRechazoSinRemedio(e, gDatos().BaseDatosSesion,
                                          f.ModoBaja ? QStringLiteral("La solicitud no se borró.")
                                                     : QStringLiteral("La solicitud no se grabó.")),
                   Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
            return 0;
        }
        return ReportaError(e, {}, kRotulo);
    };
    // the checks' wait counts in the first box only: Reintentar waits anew
    qint64 revision = std::exchange(gRevisionMs, 0);
    const auto ocupada = [&f, &revision](int segundos) {
        f.ConError = Valor(true);
        segundos += int((std::exchange(revision, 0) + 500) / 1000);
        return PreguntaBaseOcupada(segundos,
                                   (f.ModoBaja ? QStringLiteral("La solicitud no se borró.")
                                               : QStringLiteral("La solicitud no se grabó.")) +
                                       QStringLiteral(" No quedó nada a medias."),
                                   QStringLiteral("deja la solicitud en la ventana"), TituloAplicacion());
    };
    CorreEntera(gDatos(), [&f] {
        f.ConError = Valor(false);
        const QString nro = NumeroDelEncabezado(f);
        if (f.ModoBaja) Borra(f, nro);
        else Graba(f);
    }, falla, ocupada);
}

void EnlazaGrabacion(FrmBrisomar& f, QWidget* padre) {
    f.Enlaces.Datosvalidos = [](FrmBrisomar& v) { return Datosvalidos(v); };
    f.Enlaces.ActualizarDatos = [](FrmBrisomar& v) { ActualizarDatos(v); };
    f.Enlaces.ImprimeSolicitudActual = [](FrmBrisomar& v) { ImprimeSolicitudActual(v); };
    f.Enlaces.CmdFinaliza = [](FrmBrisomar& v) { CmdFinaliza_Click(v); };
    f.Enlaces.CmdImprimir = [padre](FrmBrisomar& v) { CmdImprimir_Click(v, padre ? padre : v.Ventana); };
}

void VigilaTransacciones(QObject& contexto) {
    auto avisoPendiente = std::make_shared<bool>(false);
    AccionDelUsuario::Suscribe(&contexto, [&contexto, avisoPendiente](const AccionDelUsuario::Aviso& a) {
        // Only at the end of a whole action: the loop of a dialog that an
        // action shows is not the end of that action.
        if (!a.Exterior()) return;
        KelvaraDatos& d = gDatos();
        if (!d.Conectado() || d.Conexion().NivelTransaccion() == 0) return;
        // Left open, it would hold the write lock against every other
        // program, and the next saves would only nest inside it and be lost
        // when the program ends.
        try {
            d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (const std::exception&) {
            // told below all the same
        }
        if (*avisoPendiente) return;
        *avisoPendiente = true;
        QTimer::singleShot(0, &contexto, [avisoPendiente] {
            MsgBox(QStringLiteral("La última operación dejó una transacción de la base de datos sin terminar: se "
                                  "deshizo, y lo que no se había confirmado no quedó grabado. Revise la última "
                                  "solicitud en la lista de pendientes antes de seguir."),
                   Estilo::Critico | Estilo::SoloAceptar, TituloAplicacion());
            *avisoPendiente = false;
        });
    });
}

void EnlazaGrabacion(FrmBrisomar& f, FrmBrisomarVista& vista) {
    EnlazaGrabacion(f, static_cast<QWidget*>(&vista));
    VigilaTransacciones(vista);
}

#include "BuscaArticulo.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"
#include <cmath>

namespace {

const QString kPorCodigo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '");
const QString kPorBarraPrimero = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '");
const QString kPorBarra = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '");

QString PorBarraConUnidad(const char* unidad, const char* columna) {
    return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(%1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE %2 = '")
        .arg(QLatin1String(unidad), QLatin1String(columna));
}
// The bar-code lookups, one per bar-code column.
const QString kPorBarraDun = PorBarraConUnidad("UD_TTE", "CODIGOBARRADUN");
const QString kPorBarra1 = PorBarraConUnidad("UMCB1", "CODIGOBARRA1");
const QString kPorBarra2 = PorBarraConUnidad("UMCB2", "CODIGOBARRA2");
const QString kPorBarra3 = PorBarraConUnidad("UMCB3", "CODIGOBARRA3");
const QString kPorBarra4 = PorBarraConUnidad("UMCB4", "CODIGOBARRA4");

// A step handed to CorrePasos by reference: a lambda that captures much
// would be copied to the heap by std::function once per step and lookup,
// and a load looks up an article per line. The lambda is a temporary of
// the CorrePasos call, and so outlives it. That buys bench-carga-ot's load
// 19.7 M of its 541 M instructions (3.6 %; `valgrind --tool=callgrind
// --toggle-collect='*CargaOrdenTrabajo*' build/bin/bench-carga-ot 1000 1`,
// against a scratch build that hands each lambda itself), and
// bench-requisicion's save and reload 6.6 M of 112 M (5.9 %).
template <class F>
struct PasoPorReferencia {
    F* paso;
    void operator()() const { (*paso)(); }
};
template <class F>
PasoPorReferencia<F> PorRef(F&& paso) {
    return {&paso};
}

// What a scale-label layout leaves in the outputs.
enum class Salida {
    Ninguna,
    CantidadSigno,               // quantity = sign
    PrecioPorSignoCantidadSigno, // price = value x sign, quantity = sign
    PrecioCantidadSigno,         // price = value, quantity = sign
    CantidadPorSigno,            // quantity = value x sign
};

struct Patron {
    const char* nombre;
    int codigoDesde, codigoHasta;  // positions from the pattern start
    int valorDesde, valorHasta;    // 0: no value
    bool enMiles;                  // grams given in kilograms: divided by 1000
    Salida salida;
    bool codigoNumerico;           // the code positions read as a number, without leading zeros
};

const Patron kPatrones[] = {
    {"0CCCCCTTTTT", 2, 6, 7, 11, false, Salida::PrecioPorSignoCantidadSigno, false},
    {"CCCCCTTTTTT", 1, 5, 7, 11, false, Salida::PrecioPorSignoCantidadSigno, false},
    {"CCCC0TTTTTT", 1, 4, 0, 0, false, Salida::CantidadSigno, false},
    {"CCCCCCTTTTT", 1, 6, 7, 11, false, Salida::PrecioCantidadSigno, false},
    {"CCCCC0PPPPP", 1, 4, 0, 0, false, Salida::Ninguna, false},
    {"CCCCC0QQQQQ", 1, 5, 0, 0, false, Salida::Ninguna, false},
    {"CCCCCCPPPPP", 1, 6, 7, 11, true, Salida::CantidadPorSigno, false},
    {"CCCCCTTTTT", 2, 6, 7, 11, false, Salida::PrecioCantidadSigno, false},
    {"CCCCTTTTT", 3, 6, 7, 11, false, Salida::PrecioCantidadSigno, false},
    {"CCCCCCQQQQQ", 1, 6, 7, 11, false, Salida::CantidadPorSigno, true},
    {"00CCCCPPPPP", 3, 6, 7, 11, true, Salida::CantidadPorSigno, false},
    {"00CCCCQQQQQ", 3, 6, 7, 11, false, Salida::CantidadPorSigno, false},
    {"0CCCCCPPPPP", 2, 6, 7, 11, true, Salida::CantidadPorSigno, false},
    {"0CCCCCQQQQQ", 2, 6, 7, 11, false, Salida::CantidadPorSigno, false},
    {"CCCCCPPPPPP", 2, 6, 7, 11, true, Salida::CantidadPorSigno, false},
};

// Characters `desde` to `hasta` (1-based) of the label, counted from the
// pattern start.
QString Posiciones(const QString& etiqueta, int inicio, int desde, int hasta) {
    const int i = inicio + desde - 2;
    if (i < 0 || i >= etiqueta.size()) return {};
    return etiqueta.mid(i, hasta - desde + 1);
}

double Divisor() {
    const int decimales = int(NumeroInicial(gDecimalesBalanza));
    // A count outside 0 to 4 divides by nothing.
    if (decimales < 0 || decimales > 4) return 1;
    return std::pow(10.0, decimales);
}

const Patron* PatronActual() {
    for (const Patron& p : kPatrones)
        if (gPatronEtiquetaBalanza.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// Cuts a scale label by the configured layout.
void CortaEtiqueta(QString& codigo, int inicio, double signo, double& cantidad, double& precio) {
    const Patron* p = PatronActual();
    if (!p) return;
    const QString etiqueta = codigo;
    KelvaraFunciones& f = gFunciones();
    double valor = 0;
    if (p->valorDesde) {
        int desde = p->valorDesde;
        // This layout's amount is one digit longer on a 12-character label.
        if (QLatin1String(p->nombre) == QLatin1String("CCCCCTTTTTT") && etiqueta.size() == 12) desde = 6;
        valor = f.TextoAMoneda(Valor(Posiciones(etiqueta, inicio, desde, p->valorHasta))) /
                (p->enMiles ? 1000.0 : Divisor());
    }
    codigo = Posiciones(etiqueta, inicio, p->codigoDesde, p->codigoHasta);
    if (p->codigoNumerico) codigo = NumeroCorto(f.TextoADoble(Valor(codigo)), QLatin1Char('.'));
    switch (p->salida) {
    case Salida::Ninguna: break;
    case Salida::CantidadSigno: cantidad = signo; break;
    case Salida::PrecioPorSignoCantidadSigno:
        precio = valor * signo;
        cantidad = signo;
        break;
    case Salida::PrecioCantidadSigno:
        precio = valor;
        cantidad = signo;
        break;
    case Salida::CantidadPorSigno: cantidad = valor * signo; break;
    }
}

}  // namespace

bool BuscaArticulo(QString& codigo, Recordset& rs, bool soloLectura, bool& codigoBarraPrimero,
                   QString& descripcion, const QString& cuentaProveedor, QString& udBase, const QString& idLista,
                   double& cantidad, double& precio, QString& lote, const QString& /*tipoComprobante*/,
                   qint16& /*modo*/) {
    if (RecortaBlancos(codigo).isEmpty()) return false;

    KelvaraDatos& datos = gDatos();
    KelvaraFunciones& f = gFunciones();
    const int cursor = soloLectura ? 0 : 2;
    const int bloqueo = soloLectura ? 1 : 3;
    bool encontrado = false;
    double signo = 1;
    QString sql;

    // Every statement is the literal, the code at width 25 and a closing quote.
    const auto conCodigo = [&](const QString& literal) {
        return literal + LiteralSQL::Dobla(f.AnchoFijo(codigo, 25)) + QStringLiteral("'");
    };
    const auto abre = [&](const QString& texto) {
        datos.AbreRecordset(texto, rs, nullptr, cursor, bloqueo, true, true);
        if (!rs.Bof()) udBase = f.ValorNoNulo(rs.Fields(QStringLiteral("UdBase"))).Texto();
    };
    const auto hayFila = [&] { return rs.Abierto() && !rs.Bof(); };
    const auto tomaFila = [&] {
        encontrado = true;
        codigo = f.ValorNoNulo(rs.Fields(QStringLiteral("IdArticulo"))).Texto();
    };
    const auto busca = [&](const QString& literal) {
        return [&, literal] {
            if (encontrado) return;
            abre(conCodigo(literal));
            if (hayFila()) tomaFila();
        };
    };
    bool fin = false;

    const bool completo = CorrePasos({
        PorRef([&] { udBase.clear(); }),
        PorRef([&] {
            if (codigo.size() <= 3) codigoBarraPrimero = false;
        }),
        // Quantity prefix: "3*code".
        PorRef([&] {
            const int asterisco = codigo.indexOf(QLatin1Char('*'));
            if (asterisco < 0 || codigo.size() < 3) return;
            cantidad = f.TextoAMoneda(Valor(codigo.left(asterisco)));
            if (cantidad != 0) codigo = RecortaBlancos(codigo.mid(asterisco + 1));
        }),
        // Lot prefix: "lot A code", only with automatic lots.
        PorRef([&] {
            if (!gAsignacionAutomaticaDeLoteING && !gAsignacionAutomaticaDeLoteINGOP) return;
            const int a = codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
            if (codigo.size() < 3 || a < 0) return;
            const QString antes = codigo.left(a);
            const QString despues = codigo.mid(a + 1);
            if (!f.EsNumerico(Valor(despues))) return;
            if (f.EsNumerico(Valor(antes))) {
                lote = RecortaBlancos(antes);
                codigo = RecortaBlancos(despues);
            } else if (a == 0) {
                lote.clear();
                codigo = RecortaBlancos(despues);
            }
        }),
        // Scale label: a negative one loses its minus sign.
        PorRef([&] {
            const QString r = RecortaBlancos(codigo);
            const bool etiqueta =
                ((codigo.size() == 13 && codigo.startsWith(QLatin1Char('2'))) ||
                 (codigo.size() == 14 && codigo.startsWith(QLatin1String("-2"))) ||
                 (r.size() == 12 && r.startsWith(QLatin1Char('0'))) ||
                 (r.size() == 13 && (r.startsWith(QLatin1String("-0")) || r.startsWith(QLatin1Char('0'))))) &&
                f.EsNumerico(Valor(codigo));
            if (!etiqueta) return;
            int inicio = 2;
            signo = 1;
            if (r.size() == 13 && r.startsWith(QLatin1Char('-'))) {
                codigo = r.mid(1);
                inicio = 1;
                signo = -1;
            } else if (r.size() == 13 && r.startsWith(QLatin1Char('0'))) {
                inicio = 2;
            } else if (r.size() == 14 && r.startsWith(QLatin1Char('-'))) {
                codigo = r.mid(1);
                inicio = 2;
                signo = -1;
            } else if (r.size() == 12) {
                inicio = 1;
            }
            if (!RecortaBlancos(gPatronEtiquetaBalanza).isEmpty()) CortaEtiqueta(codigo, inicio, signo, cantidad, precio);
        }),
        PorRef([&] {
            // Decided now: a short code has just cleared the flag.
            abre(conCodigo(codigoBarraPrimero ? kPorBarraPrimero : kPorCodigo));
            if (hayFila()) tomaFila();
        }),
        PorRef(busca(kPorBarra)),
        PorRef(busca(kPorBarraDun)),
        PorRef(busca(kPorBarra1)),
        PorRef(busca(kPorBarra2)),
        PorRef(busca(kPorBarra3)),
        PorRef(busca(kPorBarra4)),
        PorRef(busca(kPorCodigo)),
        // The supplier's codes, after everything else found nothing.
        PorRef([&] {
            if (encontrado) {
                fin = true;
                return;
            }
            if (RecortaBlancos(cuentaProveedor).isEmpty()) fin = true;
        }),
        PorRef([&] {
            if (fin) return;
            const auto porProveedor = [&](const QString& codigoProveedor) {
                return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = '") +
                       LiteralSQL::Dobla(codigoProveedor) + QStringLiteral("' and CuentaProveedor = '") +
                       LiteralSQL::Dobla(RecortaBlancos(cuentaProveedor)) + QStringLiteral("'");
            };
            sql = porProveedor(f.AnchoFijo(codigo, 25));
            if (RecortaBlancos(idLista).isEmpty()) return;
            abre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                "WHERE IDARTICULOPROVEEDOR = '") +
                 LiteralSQL::Dobla(f.AnchoFijo(codigo, 25)) + QStringLiteral("' and IDLISTA = '") +
                 LiteralSQL::Dobla(f.AnchoFijo(RecortaBlancos(idLista), 4)) + QStringLiteral("' AND TIPOLISTA = 'C'"));
            if (hayFila()) {
                codigo = f.ValorNoNulo(rs.Fields(QStringLiteral("IdArticulo"))).Texto();
                sql = conCodigo(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = '"));
            }
        }),
        PorRef([&] {
            if (fin) return;
            abre(sql);
            if (hayFila()) {
                tomaFila();
                return;
            }
            if (!codigo.contains(QLatin1Char('.'))) return;
            abre(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = '") +
                 LiteralSQL::Dobla(RecortaBlancos(codigo)) + QStringLiteral("' and CuentaProveedor = '") +
                 LiteralSQL::Dobla(RecortaBlancos(cuentaProveedor)) + QStringLiteral("'"));
            if (hayFila()) tomaFila();
        }),
        PorRef([&] {
            if (hayFila()) descripcion = f.ValorNoNulo(rs.Fields(QStringLiteral("Descripcion"))).Texto();
        }),
        PorRef([&] {
            if (gPatronEtiquetaBalanza.compare(QLatin1String("0CCCCCQQQQQ"), Qt::CaseInsensitive) != 0) return;
            if (RecortaBlancos(udBase).compare(RecortaBlancos(gUnidadMedidaKG), Qt::CaseInsensitive) != 0)
                cantidad = signo;
        }),
    }, [](const Falla& falla) { return ReportaError(falla); });

    return completo && encontrado;
}

bool BuscaArticulo(QString& codigo, Recordset& rs, bool soloLectura) {
    bool barraPrimero = false;
    QString descripcion, udBase, lote;
    double cantidad = 0, precio = 0;
    qint16 modo = 0;
    return BuscaArticulo(codigo, rs, soloLectura, barraPrimero, descripcion, {}, udBase, {}, cantidad, precio, lote,
                         {}, modo);
}

#include "StockCpte.h"
#include "CargaCpte.h"
#include "ColumnasCpte.h"
#include "ConsumoInsumos.h"
#include "ListasPipe.h"
#include "PosteoStock.h"
#include "SignosStock.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/ArmaSql.h"
#include "startup/Configuracion.h"
#include "startup/Dll_Display.h"
#include "startup/Rutinas.h"
#include <algorithm>
#include <optional>
#include <string>
#include <stdexcept>
#include <utility>

using namespace ColCpte;
using LiteralSQL::Dobla;

namespace {

const QString kDelGrid = QStringLiteral("ELDELGRID");
bool Es(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool EsSi(const QString& v) { return Es(v, QStringLiteral("SI")); }
QString T(const QString& s) { return RecortaBlancos(s); }
// Whether a text is empty once trimmed.
bool Blanco(QStringView s) { return SinBlancosExtremos(s).isEmpty(); }
QString Celda(const Grilla& g, int fila, int col) { return g.TextMatrix(fila, col); }
QString Ancho(const QString& s, int n) { return gFunciones().AnchoFijo(s, n); }
// A cell's number as TextoADoble / TextoAMoneda read it.
double Doble(const QString& s) { return gFunciones().TextoADoble(Valor(s)); }
double Moneda(const QString& s) { return gFunciones().TextoAMoneda(Valor(s)); }
QString SinApostrofes(const QString& s) { return gFunciones().QuitaCaracteres(s, QLatin1Char('\'')); }
QString TextoNumero(double d) { return Valor(d).Texto(); }

// A lot of an outgoing pick: an automatic lot picked as it is stored keeps
// its leading blanks, which are part of its code; any other lot is trimmed.
QString LoteDePick(const QString& lote) { return EsLoteAutomaticoGuardado(lote) ? lote.left(25) : Ancho(T(lote), 25); }

// The picks of an outgoing line: its distinct items that are not blank, an
// automatic lot in its stored form apart from a typed lot of the same digits.
qint32 CuentaPicks(const QString& lotes) {
    QStringList claves;
    for (const QString& clave : PicksDeLista(lotes))
        if (!clave.isEmpty() && !claves.contains(clave, Qt::CaseInsensitive)) claves << clave;
    return qint32(claves.size());
}

// The part of an item before its first character 255 (the whole item without one).
QString AntesDe255(const QString& s) {
    const int i = s.indexOf(kSeparadorLoteSerie);
    return i < 0 ? s : s.left(i);
}
QString DespuesDe255(const QString& s) {
    const int i = s.indexOf(kSeparadorLoteSerie);
    return i < 0 ? QString() : s.mid(i + 1);
}

// While the posting holds the database's write lock no message may wait for
// the user: every other session's save would wait behind it and fail after
// its time-out. The messages of that stretch are kept and shown once the
// transaction has ended. A notice is answered OK at once. An error dialog
// cannot wait for its answer either: it is answered "leave", and the posting
// then fails and is rolled back, so that the user sees the error with nothing
// half written.
class MensajesDiferidos : public Respondedor {
public:
    ~MensajesDiferidos() override { Suelta(); }
    void Activa() {
        if (anterior_) return;
        anterior_ = RespondedorActual();
        EstableceRespondedor(this);
    }
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        cajas_.push_back({texto, estilo, titulo});
        switch (estilo & 7) {
        case Estilo::SoloAceptar: return Respuesta::Aceptar;
        case Estilo::AbortarReintentarIgnorar: hayError_ = true; return Respuesta::Abortar;
        case Estilo::SiNo: hayError_ = true; return Respuesta::No;
        default: hayError_ = true; return Respuesta::Cancelar;
        }
    }
    // An error dialog was answered while the transaction was open.
    bool HayError() const { return hayError_; }
    // Gives the answerer back and shows what was kept, each as a notice.
    void Muestra() {
        Suelta();
        const auto cajas = std::exchange(cajas_, {});
        for (const Caja& c : cajas) MsgBox(c.texto, c.estilo & 0x70, c.titulo);
    }

private:
    struct Caja {
        QString texto;
        int estilo;
        QString titulo;
    };
    void Suelta() {
        if (!anterior_) return;
        EstableceRespondedor(anterior_);
        anterior_ = nullptr;
    }
    Respondedor* anterior_ = nullptr;
    QVector<Caja> cajas_;
    bool hayError_ = false;
};

// The failure of a posting whose error dialog was kept until the rollback.
struct ErrorDiferido : std::runtime_error {
    ErrorDiferido() : std::runtime_error("error diferido") {}
};

// A movement and its entry need a date: without one they would be stored
// undated.
bool FechaValida(const QString& fecha) { return gFunciones().FechaSQL(fecha) != QLatin1String("NULL"); }

}  // namespace

// ---- Item rules -----------------------------------------------------------------------

QString LoteFijoPosteo::Ancho25() const {
    return Automatico ? AnchoLoteAutomatico(Texto) : Ancho(T(Texto), 25);
}

BanderasLinea LeeBanderasLinea(const Grilla& g, int fila) {
    BanderasLinea b;
    b.Talle = TextoABooleano(T(Celda(g, fila, AUX_PIDE_TALLE)));
    b.Serie = TextoABooleano(T(Celda(g, fila, AUX_PIDE_SERIE)));
    b.Lote = TextoABooleano(T(Celda(g, fila, AUX_PIDE_LOTE)));
    return b;
}

qint32 CuentaItemsLinea(const Grilla& g, int fila, int signo, bool transferencia, const BanderasLinea& b,
                        qint32 anterior) {
    const QString lotes = Celda(g, fila, AUX_NRO_LOTE), series = Celda(g, fila, AUX_NRO_SERIE);
    if (signo == 1) {
        if (b.Talle || (b.Serie && transferencia)) return Cuenta_Series_Lotes(lotes, {}, false);
        if (b.Serie) return Cuenta_Series_Lotes(series, lotes, true);
        return Cuenta_Series_Lotes(series, lotes, false);
    }
    if (signo == -1) return CuentaPicks(lotes);
    return anterior;
}

bool ItemDeLinea(const Grilla& g, int fila, int signo, bool transferencia, const LoteFijoPosteo& loteFijo, qint32 j,
                 const BanderasLinea& b, QString& lote, QString& serie, double& cantidad) {
    const QString lotes = Celda(g, fila, AUX_NRO_LOTE), series = Celda(g, fila, AUX_NRO_SERIE);
    auto cantidadDe = [&] { return Doble(ExtraeSerieLote(series, j)); };
    if (signo == 1) {
        // A lot given in its stored form (an automatic lot, right-aligned) is
        // kept in that form, as an outgoing pick is: trimmed, it would book a
        // typed lot of the same digits. The separator that ends a lot item
        // is removed by name.
        lote = LoteDePick(AntesDe255(ExtraeSerieLote(lotes, j)));
        serie = Ancho(T(ExtraeSerieLote(series, j)), 25);
        QString perecedero = T(Celda(g, fila, AUX_ES_PERECEDERO));
        if (perecedero.isEmpty()) perecedero = QStringLiteral("0");
        if (TextoABooleano(perecedero)) {
            lote = Ancho(T(lotes), 25);
            if (Blanco(lote) && !Blanco(loteFijo.Texto)) lote = loteFijo.Ancho25();
            return true;
        }
        if (b.Talle) {
            const QString item = ExtraeSerieLote(lotes, j);
            if (Blanco(item)) return true;
            // a size named by an automatic lot in its stored form keeps it, as a lot does
            lote = LoteDePick(AntesDe255(item));
            serie.clear();
            cantidad = cantidadDe();
            return cantidad != 0;
        }
        if (Blanco(lote) && !Blanco(loteFijo.Texto)) lote = loteFijo.Ancho25();
        if (TextoABooleano(T(Celda(g, fila, AUX_PIDE_SERIE)))) {
            const QString item = ExtraeSerieLote(transferencia ? lotes : series, j);
            if (Blanco(item)) return true;
            // Only a lot named by the item is widened again: the default lot is
            // already in its stored form, and an automatic one is right-aligned
            // (re-widening it would store a second code for the same lot, one
            // the next automatic number would not see).
            if (item.contains(kSeparadorLoteSerie)) {
                lote = LoteDePick(AntesDe255(item));
                serie = DespuesDe255(item);
            }
            serie = Ancho(T(serie), 25);
            cantidad = transferencia ? cantidadDe() : 1;
            return cantidad != 0;
        }
        if (loteFijo.Texto.isEmpty()) {
            if (j > 1) cantidad = cantidadDe();
            if (cantidad == 0 && (b.Talle || b.Serie || b.Lote)) return false;
        }
        return true;
    }
    if (signo == -1) {
        // a blank column 61 reads as "0" here (the posting writes it so)
        const QString talle = Celda(g, fila, AUX_PIDE_TALLE);
        if (!Blanco(talle) && TextoABooleano(T(talle))) {
            QString t = T(ExtraeSerieLote(lotes, j));
            if (t.endsWith(kSeparadorLoteSerie)) t.chop(1);
            lote = Ancho(T(t), 25);
            serie.clear();
            cantidad = cantidadDe();
            return cantidad != 0;
        }
        const QString item = ExtraeSerieLote(lotes, j);
        if (Blanco(item)) return true;
        lote = LoteDePick(AntesDe255(item));
        serie = Ancho(T(DespuesDe255(item)), 25);
        cantidad = cantidadDe();
        return cantidad != 0;
    }
    lote.clear();
    serie.clear();
    cantidad = Doble(Celda(g, fila, CANTIDAD));
    return true;
}

bool HayOtroItem(const Grilla& g, int fila, int signo, qint32 j, qint32 cantidadItems, double cantidadLinea) {
    if (signo == 1) {
        if (TextoABooleano(T(Celda(g, fila, AUX_PIDE_TALLE))) || TextoABooleano(T(Celda(g, fila, AUX_PIDE_SERIE))))
            return j < cantidadItems && cantidadItems > 1;
        return j < cantidadLinea && cantidadItems > 1;
    }
    if (signo == -1) return j < cantidadItems && cantidadItems > 1;
    return false;
}

// ---- Posting state helpers ----------------------------------------------------------------

namespace {

// An automatic lot is stored right-aligned ("                        1"),
// a lot typed by hand left-aligned ("1                        "): two lots
// that a balance by lot keeps apart (the database ignores trailing blanks,
// not leading ones). A pick that names a lot in its stored form keeps it. A
// pick that arrives trimmed ("2") may stand for either when the article has
// both: the form with stock of the article in the movement's deposit is the
// one meant, the typed form first. When the lot table has neither, a lot of
// digits alone that the article stores only in the automatic form takes that
// form again. Only the outgoing side is looked up: a receipt stores the lot
// as it was typed, and a transfer's entry the lot its exit took.
QString LoteConStock(const QString& articulo, const QString& deposito, const QString& lote) {
    const QString t = T(lote);
    if (t.isEmpty() || t.size() >= 25 || lote.startsWith(QLatin1Char(' '))) return lote;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return lote;
    const QString automatico = AnchoLoteAutomatico(t);
    const QString articulo25 = Dobla(Ancho(T(articulo), 25));
    const QString formas = QStringLiteral("('") + Dobla(t) + QStringLiteral("', '") + Dobla(automatico) + QStringLiteral("')");
    bool tipeado = false, conAutomatico = false;
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT NROLOTE FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = '") + articulo25 +
                               QStringLiteral("' AND IDDEPOSITO = ") + LiteralSQL::Texto(deposito) +
                               QStringLiteral(" AND CANTIDAD > 0 AND NROLOTE IN ") + formas,
                           rs, nullptr, 0, 1);
    for (; !rs.Bof() && !rs.Eof(); rs.MoveNext())
        (gFunciones().ValorNoNulo(rs.Fields(0)).Texto().startsWith(QLatin1Char(' ')) ? conAutomatico : tipeado) = true;
    gDatos().CierraRecordset(rs);
    if (tipeado) return lote;
    if (conAutomatico) return automatico;
    gDatos().AbreRecordset(QStringLiteral("SELECT NROLOTE FROM V_MV_STOCK  with(nolock)  WHERE IDARTICULO = '") + articulo25 +
                               QStringLiteral("' AND NROLOTE IN ") + formas,
                           rs, nullptr, 0, 1);
    for (; !rs.Bof() && !rs.Eof(); rs.MoveNext())
        (gFunciones().ValorNoNulo(rs.Fields(0)).Texto().startsWith(QLatin1Char(' ')) ? conAutomatico : tipeado) = true;
    gDatos().CierraRecordset(rs);
    return conAutomatico && !tipeado ? automatico : lote;
}

// The deposit a movement of the current pass goes to (see ArmaFilaStock).
QString DepositoDelMovimiento(const Posteo& s) {
    if (s.pasada == 1 && s.p.SignoRemota == 1) return s.DepositoDelComprobante();
    if (s.pasada == 1) return s.DepositoDeLinea(s.fila);
    return s.depositoDestino;
}

// What reading row `r` takes from the posting, `signo` being the sign
// whose rules cut it.
EntradaLinea EntradaDeLinea(const Posteo& s, int r, int signo) {
    EntradaLinea e;
    e.signo = signo;
    e.transferencia = s.p.EsTransferencia;
    e.loteFijo = s.loteFijo;
    e.confirmaUDEquiv = s.confirmaUDEquiv;
    e.cortaEnNegativo = s.esOP && s.tieneBRSM;
    e.deposito = s.DepositoDeLinea(r);
    if (signo == -1) e.depositoSalida = DepositoDelMovimiento(s);
    e.itemsAnterior = s.cantidadItems;
    return e;
}

// The equivalence of a line's unit and its base unit, read once for the
// line; a unit the article has no equivalence for cannot be posted: what
// the line moves would be unknown.
class ConversionLinea {
public:
    ConversionLinea(const QString& articulo, const QString& unidad, const QString& base)
        : articulo_(articulo), conversion_(articulo, unidad, base) {}
    double operator()(const QString& de, double cantidad, const QString& a) const {
        const std::optional<double> q = conversion_.CantidadEnUnidad(de, cantidad, a);
        if (!q)
            throw Falla(0, QStringLiteral("El artículo %1 no tiene equivalencia de %2 a %3: no se puede decir en %3 lo que "
                                          "mueve la línea.")
                               .arg(articulo_, de, a));
        return *q;
    }

private:
    QString articulo_;
    ConversionUnidades conversion_;
};

// How far a line's items may be from its base quantity `enBase` and still
// be the line: half a unit of the fourth decimal column 7 is rounded to,
// in the base unit. A pick of 6.1728 KG is a line of 1.23456 CJ, which
// column 7 keeps as 1.2346 CJ (6.173 KG).
double Redondeo(const LineaStock& l, double enBase) {
    const double factor = l.otraUnidad && l.cantidad != 0 ? std::abs(enBase / l.cantidad) : 1;
    return 0.00005 * factor * (1 + 1e-9);
}

// ---- Reading a line, step by step ----------------------------------------------------------
// The line's data (its cells and settings), its items (the lists cut by the
// rules), its quantities (each item in the line's unit and in the base
// unit) and its inputs (what its input consumption is per unit of).

// What the steps read of a line, read once.
struct Lectura {
    Lectura(const Grilla& grilla, int fila, const EntradaLinea& entrada) : g(grilla), r(fila), e(entrada) {}
    const Grilla& g;
    int r;
    const EntradaLinea& e;
    LineaStock l;
    QString base;           // Trim(column 41)
    bool pesable = false;   // column 76
    bool talle = false;     // column 61: sizes
    bool perecedero = false;  // column 46: one lot for the line
    bool conSeries = false;   // column 19
    double c74 = 0;         // column 74, the quantity in the base unit
    QString udEquiv;        // column 9, widened to 4
    QString lista, paralela;  // columns 21 and 22
    bool salida = false, entrada = false;
    BanderasLinea banderas;
    std::optional<ConversionLinea> conversion;
    // The line's quantity `q` from one of its two units to the other.
    double EnUnidad(const QString& de, double q, const QString& a) {
        if (!conversion) conversion.emplace(l.articulo, l.unidad, base);
        return (*conversion)(de, q, a);
    }
    // The line's quantity in the base unit.
    double LineaEnBase() { return l.otraUnidad ? EnUnidad(l.unidad, l.cantidad, base) : l.cantidad; }
};

// The line's data.
Lectura DatosDeLinea(const Grilla& g, int r, const EntradaLinea& e) {
    Lectura x(g, r, e);
    LineaStock& l = x.l;
    const CeldasLinea& celdas = l.celdas = CeldasDeLinea(g, r, e.signo);
    l.fila = r;
    l.articulo = T(Celda(g, r, ARTICULO));
    l.unidad = T(Celda(g, r, UD));
    x.base = T(Celda(g, r, UD_BASE));
    l.otraUnidad = !l.unidad.isEmpty() && !x.base.isEmpty() && l.unidad.compare(x.base, Qt::CaseInsensitive) != 0;
    l.cantidad = Moneda(Celda(g, r, CANTIDAD));
    l.coeficiente = celdas.coeficiente;
    x.udEquiv = celdas.udEquiv;
    x.pesable = TextoABooleano(T(celdas.pesable));
    x.talle = TextoABooleano(T(celdas.talle));
    x.c74 = Moneda(Celda(g, r, CANTIDAD_UD_BASE));
    const QString porcentaje = Celda(g, r, AUX_INSUMOS_POR_PORCENTAJE);
    l.porcentaje = !porcentaje.isEmpty() && TextoABooleano(T(porcentaje));
    l.deposito = e.deposito;
    l.descripcion = T(Celda(g, r, DESCRIPCION));
    l.costo = Moneda(Celda(g, r, COSTO));
    l.tipoOrigen = T(Celda(g, r, AUX_CPTE_ORIGEN).left(4));
    x.banderas = LeeBanderasLinea(g, r);
    x.banderas.Talle = x.talle;
    x.salida = e.signo == -1;
    x.entrada = e.signo == 1;
    x.lista = Celda(g, r, AUX_NRO_LOTE);
    x.paralela = Celda(g, r, AUX_NRO_SERIE);
    x.perecedero = !Blanco(Celda(g, r, AUX_ES_PERECEDERO)) && TextoABooleano(T(Celda(g, r, AUX_ES_PERECEDERO)));
    x.conSeries = TextoABooleano(T(Celda(g, r, AUX_PIDE_SERIE)));
    return x;
}

// The items as the rules cut them.
struct Corte {
    QString lote, serie;
    double cantidad;
    // A serial received: one piece, 1 in the base unit whatever the line's unit.
    bool pieza = false;
    // An incoming lot whose quantity the parallel list gives, in the line's unit.
    bool conCantidad = false;
    // A lot of the whole line, not one its lists cut it into: the default
    // lot of an item the lists name no lot for, or column 46's one lot.
    bool deLaLinea = false;
};
struct Cortes {
    QVector<Corte> cortes;
    // The non-blank items of column 21: an outgoing line's picks (one lot
    // picked at two positions is two picks) or an incoming line's lots.
    qint32 itemsLista = 0;
    bool todaLaLista = false;    // every item of column 21 was taken, in order
    bool lotesDeEntrada = false;  // an incoming line of lots (no sizes, series or one lot for the line)
    // Read as picks are: column 22 gives each item's quantity in the base unit.
    bool comoPicks = false;
};

// Refuses a line whose series lists cannot be read.
[[noreturn]] void SeriesIlegibles(const LineaStock& l, const QString& motivo) {
    throw Falla(0, QStringLiteral("Los lotes y series de %1 no se pueden leer: %2. Revise sus lotes y series.").arg(l.articulo, motivo));
}

// The one lot column 46 gives an incoming line: the lot its column 21
// names, as a list of one lot (an item's serial part, after the character
// 255, is none of it) or as a plain text; the default lot when it names
// none. A list naming several lots names no one lot for the line, and the
// line is refused: which of them it all came in by cannot be said. Lots
// are told apart in their stored form, as picks are: an automatic lot is
// another lot than a typed one of the same digits.
QString LoteDeLaLinea(const Lectura& x) {
    QStringList lotes, nombres;
    for (qint32 j = 1, n = Cantidad_Series_Lotes(x.lista); j <= n; ++j) {
        const QString lote = AntesDe255(ExtraeSerieLote(x.lista, j));
        if (Blanco(lote)) continue;
        const QString guardado = LoteDePick(lote);
        if (lotes.contains(guardado, Qt::CaseInsensitive)) continue;
        lotes << guardado;
        nombres << (EsLoteAutomaticoGuardado(lote) ? T(lote) + QStringLiteral(" (automático)") : T(lote));
    }
    if (lotes.size() > 1)
        throw Falla(0, QStringLiteral("La línea %1 (%2) lleva un solo lote para toda la línea, pero su lista de lotes nombra "
                                      "varios: %3. Deje uno solo.")
                           .arg(x.l.fila)
                           .arg(x.l.articulo, nombres.join(QStringLiteral(", "))));
    if (lotes.isEmpty()) return Blanco(x.e.loteFijo.Texto) ? QString() : x.e.loteFijo.Ancho25();
    return lotes.first();
}

// Whether an incoming line of series carries them as an outgoing pick does:
// a lot and a serial joined by the character 255 in column 21, and column
// 22 the quantities (what a voucher load copies from a delivery). An
// incoming line's own series come in column 22, beside column 21's lots.
bool SeriesComoPicks(const Lectura& x) {
    if (!x.entrada || x.e.transferencia || !x.conSeries || x.talle) return false;
    for (qint32 j = 1, n = Cantidad_Series_Lotes(x.lista); j <= n; ++j)
        if (ExtraeSerieLote(x.lista, j).contains(kSeparadorLoteSerie)) return true;
    return false;
}

// The items of an incoming line of series carried as picks: each item of
// column 21 with its quantity in column 22, in the base unit, as a pick is
// read; a quantity of 0 (or none) takes nothing. Each item taken names its
// serial and is one piece (-1 on a negative line), no serial twice, and
// the pieces add up to the line, as a pick's quantities must. Column 22
// never gives a serial here: a number there is a quantity.
void CortaSeriesComoPicks(Lectura& x, Cortes& c) {
    const LineaStock& l = x.l;
    if (x.perecedero) SeriesIlegibles(l, QStringLiteral("un lote para toda la línea no lleva series por lote"));
    const double signoLinea = l.cantidad < 0 ? -1 : 1;
    const qint32 n = Cantidad_Series_Lotes(x.lista);
    for (qint32 j = n + 1, m = Cantidad_Series_Lotes(x.paralela); j <= m; ++j)
        if (!Blanco(ExtraeSerieLote(x.paralela, j)))
            SeriesIlegibles(l, QStringLiteral("la cantidad \"%1\" no tiene lote ni serie").arg(T(ExtraeSerieLote(x.paralela, j))));
    QStringList series;
    double tomado = 0;
    for (qint32 j = 1; j <= n; ++j) {
        const QString item = ExtraeSerieLote(x.lista, j);
        const QString dato = T(ExtraeSerieLote(x.paralela, j));
        if (!dato.isEmpty() && !LeeNumeroTexto(dato)) {
            SeriesIlegibles(l, QStringLiteral("\"%1\" no es la cantidad de \"%2\"").arg(dato, T(item)));
        }
        const double cantidad = Doble(dato);
        if (Blanco(item)) {
            if (cantidad != 0) SeriesIlegibles(l, QStringLiteral("la cantidad \"%1\" no tiene lote ni serie").arg(dato));
            continue;
        }
        if (cantidad == 0) continue;
        // A production order with requisitions passes over the rest of a
        // line from its first negative item; the item keeps its number.
        if (cantidad < 0 && x.e.cortaEnNegativo) {
            x.l.saltaSecuencia = true;
            break;
        }
        Corte corte{LoteDePick(AntesDe255(item)), Ancho(T(DespuesDe255(item)), 25), signoLinea, true};
        if (Blanco(corte.lote) && !Blanco(x.e.loteFijo.Texto)) corte.lote = x.e.loteFijo.Ancho25();
        // A quantity without its serial would be pieces nobody can name.
        if (Blanco(corte.serie)) SeriesIlegibles(l, QStringLiteral("\"%1\" no nombra su serie").arg(T(item)));
        if (Valor::Moneda(cantidad).ComoDoble() != signoLinea)
            SeriesIlegibles(l, QStringLiteral("la serie %1 es una pieza, no %2").arg(T(corte.serie), dato));
        if (series.contains(T(corte.serie), Qt::CaseInsensitive))
            SeriesIlegibles(l, QStringLiteral("la serie %1 figura dos veces").arg(T(corte.serie)));
        series << T(corte.serie);
        tomado += corte.cantidad;
        c.cortes << corte;
    }
    const double enBase = l.saltaSecuencia ? tomado : x.LineaEnBase();
    if (std::abs(tomado - enBase) > Redondeo(l, enBase))
        throw Falla(0, QStringLiteral("Lo que entra por los lotes y series de %1 (%2 %3) no es la cantidad de la línea (%4 %3): "
                                      "revise sus lotes y series.")
                           .arg(l.articulo, TextoNumero(tomado), x.base.isEmpty() ? l.unidad : x.base, TextoNumero(enBase)));
    c.comoPicks = !c.cortes.isEmpty();
    c.todaLaLista = true;
}

// Whether incoming item j's lot is the default lot because its lists name
// no lot for it (a serial's item that joins a lot to it with the character
// 255 names its lot).
bool LoteDefecto(const Lectura& x, qint32 j, const QString& lote) {
    if (Blanco(x.e.loteFijo.Texto) || lote != x.e.loteFijo.Ancho25()) return false;
    if (!Blanco(AntesDe255(ExtraeSerieLote(x.lista, j)))) return false;
    return !x.conSeries || !ExtraeSerieLote(x.e.transferencia ? x.lista : x.paralela, j).contains(kSeparadorLoteSerie);
}

// Refuses an incoming line without series whose column 21 names no lot and
// whose column 22 holds numbers: such a line has no serials, and a number
// there is the quantity of the lot beside it. With no lot named, whether
// it came in by the default lot or by none cannot be said; a line that
// asks for no lots either has no use for the numbers at all. (A column 22
// holding more than numbers is read as the rules read it, as serials.)
void RechazaCantidadesSinLote(const Lectura& x) {
    if (!x.entrada || x.e.transferencia || x.talle || x.conSeries || x.perecedero) return;
    for (qint32 j = 1, n = Cantidad_Series_Lotes(x.lista); j <= n; ++j)
        if (!Blanco(ExtraeSerieLote(x.lista, j))) return;
    QStringList numeros;
    for (qint32 j = 1, n = Cantidad_Series_Lotes(x.paralela); j <= n; ++j) {
        const QString dato = T(ExtraeSerieLote(x.paralela, j));
        if (dato.isEmpty()) continue;
        if (!LeeNumeroTexto(dato)) return;
        numeros << dato;
    }
    if (numeros.isEmpty()) return;
    if (x.banderas.Lote)
        throw Falla(0, QStringLiteral("La línea %1 (%2) da las cantidades %3 sin nombrar sus lotes: un artículo por lotes no lleva "
                                      "series, y no se puede decir por qué lote entran. Indique sus lotes.")
                           .arg(x.l.fila)
                           .arg(x.l.articulo, numeros.join(QStringLiteral(", "))));
    // A line that asks for neither lots nor series has no list at all: a
    // number there is neither a serial nor a lot's quantity.
    throw Falla(0, QStringLiteral("La línea %1 (%2) da las cantidades %3 en su lista de series, pero la línea no pide lotes ni "
                                  "series: no se puede decir qué son. Quítelas de la línea.")
                       .arg(x.l.fila)
                       .arg(x.l.articulo, numeros.join(QStringLiteral(", "))));
}

// Whether column 21 has a blank item (a lot nobody typed) beside its lots.
bool ListaConBlancos(const QString& lista) {
    for (qint32 j = 1, n = Cantidad_Series_Lotes(lista); j <= n; ++j)
        if (Blanco(ExtraeSerieLote(lista, j))) return true;
    return false;
}

// The line's items.
Cortes ItemsDeLinea(Lectura& x) {
    const Grilla& g = x.g;
    const int r = x.r;
    const EntradaLinea& e = x.e;
    LineaStock& l = x.l;
    Cortes c;
    l.cantidadItems = CuentaItemsLinea(g, r, e.signo, e.transferencia, x.banderas, e.itemsAnterior);
    if (SeriesComoPicks(x)) {
        CortaSeriesComoPicks(x, c);
        if (c.cortes.isEmpty() && !l.saltaSecuencia) c.cortes << Corte{{}, {}, l.cantidad};
        return c;
    }
    // Column 46 on an incoming line: the line comes in whole by its one lot
    // (its serials, when it asks for them, are still cut by the rules). A
    // production order with requisitions passes over a negative line.
    QString loteDeLaLinea;
    if (x.entrada && x.perecedero) {
        loteDeLaLinea = LoteDeLaLinea(x);
        if (!x.conSeries) {
            if (l.cantidad < 0 && e.cortaEnNegativo) l.saltaSecuencia = true;
            else c.cortes << Corte{loteDeLaLinea, {}, l.cantidad, false, false, true};
            return c;
        }
    }
    RechazaCantidadesSinLote(x);
    c.lotesDeEntrada = x.entrada && !x.talle && !x.conSeries && !x.perecedero && !Blanco(x.lista);
    if (x.salida || c.lotesDeEntrada)
        for (qint32 i = 1, n = Cantidad_Series_Lotes(x.lista); i <= n; ++i)
            if (!Blanco(ExtraeSerieLote(x.lista, i))) ++c.itemsLista;
    QString lote, serie;
    // Takes item j as the rules cut it; false when the line stops there.
    const auto toma = [&](qint32 j) {
        double cantidad = Doble(Celda(g, r, CANTIDAD));
        // A lot listed on an incoming line is a unit of it (the incoming
        // dialog gives one lot per unit) though the parallel list gives it
        // no quantity, which would drop it.
        if (!ItemDeLinea(g, r, e.signo, e.transferencia, e.loteFijo, j, x.banderas, lote, serie, cantidad) &&
            !(c.lotesDeEntrada && !Blanco(ExtraeSerieLote(x.lista, j)) && Blanco(ExtraeSerieLote(x.paralela, j))))
            return true;
        // A serial received is one piece, on the sizes path too, where it
        // stands beside an empty size; the piece has the line's sign.
        const bool pieza = x.entrada && !e.transferencia && x.conSeries && !x.perecedero &&
                           (x.talle ? !Blanco(serie) : !Blanco(ExtraeSerieLote(x.paralela, j)));
        // A production order with requisitions passes over the rest of a
        // line from its first negative item (a piece of a negative line is
        // one); the item keeps its number.
        if ((pieza ? l.cantidad : cantidad) < 0 && e.cortaEnNegativo) {
            l.saltaSecuencia = true;
            return false;
        }
        // A pick is kept to four decimals, as every stored quantity is:
        // with a fifth, the rows would not add up to the line.
        if (x.salida && c.itemsLista > 0) cantidad = Valor::Moneda(cantidad).ComoDoble();
        Corte corte{x.salida ? LoteConStock(l.articulo, e.depositoSalida, lote) : lote, serie, cantidad};
        if (x.entrada && x.perecedero) corte.lote = loteDeLaLinea, corte.deLaLinea = true;
        else if (x.entrada) corte.deLaLinea = LoteDefecto(x, j, corte.lote);
        corte.pieza = pieza;
        if (c.lotesDeEntrada) {
            // The parallel list of a line without series holds no serial:
            // a number there is the lot's quantity, in the line's unit.
            double enLista = 0;
            const QString dato = T(ExtraeSerieLote(x.paralela, j));
            if (!dato.isEmpty() && LeeNumeroTexto(dato, &enLista)) {
                corte.cantidad = Valor::Moneda(enLista).ComoDoble();
                corte.serie.clear();
                corte.conCantidad = true;
            }
        }
        c.cortes << corte;
        return true;
    };
    // Every item of the list that is not blank, in order.
    const auto tomaLista = [&] {
        for (qint32 j = 1, n = Cantidad_Series_Lotes(x.lista); j <= n; ++j)
            if (!Blanco(ExtraeSerieLote(x.lista, j)) && !toma(j)) break;
    };
    // A blank item among an incoming line's lots takes nothing: the item
    // rules, which count items by position, would give it the default lot
    // (or the whole line) and pass over a lot after it; the lots listed are
    // taken as if it were not there.
    c.todaLaLista = (x.salida && c.itemsLista > 0) || (c.lotesDeEntrada && ListaConBlancos(x.lista));
    if (c.todaLaLista) {
        tomaLista();
    } else {
        qint32 j = 0;
        do {
            ++j;
            if (!toma(j)) break;
        } while (HayOtroItem(g, r, e.signo, j, l.cantidadItems, l.cantidad));
        // The item count of the rules (distinct pairs, or the parallel list
        // alone) and the next-item rule (up to the line's quantity) pass
        // over lots that are listed: lots with their quantities, or more
        // lots than the line, are taken whole, every lot of the list.
        if (c.lotesDeEntrada && !l.saltaSecuencia) {
            const auto conLote = std::count_if(c.cortes.cbegin(), c.cortes.cend(), [](const Corte& k) { return !Blanco(k.lote); });
            const bool conCantidades = std::any_of(c.cortes.cbegin(), c.cortes.cend(), [](const Corte& k) { return k.conCantidad; });
            if (conCantidades || (l.cantidadItems > 1 && conLote < c.itemsLista)) {
                c.cortes.clear();
                lote.clear(), serie.clear();
                tomaLista();
                c.todaLaLista = true;
            }
        }
    }
    // Sizes without quantities all drop: the line then moves whole without
    // a lot, as what a line's items do not cover does, rather than nothing.
    // (Outgoing picks that all drop are refused later: they do not cover it.)
    if (c.cortes.isEmpty() && !l.saltaSecuencia && !(x.salida && c.itemsLista > 0)) c.cortes << Corte{{}, {}, l.cantidad};
    return c;
}

// The quantities of a line not cut into lots, series or sizes (or of the
// items of a line without lists), each in the unit of the line and, by
// the line's settings, in the base unit: the weighed quantity, the
// equivalent unit's, the base quantity of the line or the line's own
// quantity.
void CantidadesSinItems(Lectura& x, const Cortes& c) {
    LineaStock& l = x.l;
    for (const Corte& corte : c.cortes) {
        ItemLinea it;
        it.lote = corte.lote;  // blank, or a lot of the whole line
        double q = l.cantidad, enBase = x.c74;
        if (x.salida) {
            // column 7 with its four decimals, as it is read everywhere else
            if (corte.cantidad > 0 && !l.otraUnidad) q = enBase = Valor::Moneda(corte.cantidad).ComoDoble();
        } else if (x.talle) {
            q = corte.cantidad;
        }
        it.cantidad = q;
        // A base quantity left empty (or 0 on a line that moves
        // something) was neither weighed nor typed: the line's quantity
        // gives it, converted when the line is in another unit, so that
        // both quantities tell the same movement. An outgoing line in
        // its base unit already took its item's quantity above.
        // A negative line (a return loaded from a negative source) keeps
        // its sign, in its base unit as in its own.
        const auto enBaseDeLinea = [&] {
            if (enBase != 0 || q == 0) return enBase;
            if (l.otraUnidad) return x.EnUnidad(l.unidad, q, x.base);
            return q;
        };
        // A confirmed equivalent quantity is one typed: an empty or 0
        // column 10 confirms nothing, and an empty column 9 names the
        // base unit.
        const double confirmada = x.e.confirmaUDEquiv ? Moneda(Celda(x.g, x.r, CANT_EQUIV)) : 0;
        if (x.pesable) {
            l.conBase = !x.base.isEmpty();
            l.unidadBase = x.base;
            it.cantidadBase = enBaseDeLinea();
        } else if (confirmada != 0) {
            l.unidadBase = T(x.udEquiv);
            if (l.unidadBase.isEmpty())
                l.unidadBase = x.base.isEmpty() ? UnidadBaseArticulo(l.articulo).value_or(l.unidad) : x.base;
            if (l.unidadBase.isEmpty()) l.unidadBase = l.unidad;
            it.cantidadBase = confirmada;
        } else if (!x.base.isEmpty()) {
            l.unidadBase = x.base;
            it.cantidadBase = enBaseDeLinea();
        } else {
            l.unidadBase = l.unidad;
            it.cantidadBase = l.cantidad;
        }
        l.items << it;
    }
}

// The quantities of an outgoing line's picks, or of incoming items read
// as picks: each stores its own pick, in the base unit, and in the line's
// unit its pick converted. Outgoing picks that do not add up to the line
// are refused: the dialogs hand back no such picks.
void CantidadesDePicks(Lectura& x, const Cortes& c) {
    LineaStock& l = x.l;
    double tomado = 0;
    for (const Corte& corte : c.cortes) {
        ItemLinea it{corte.lote, corte.serie, corte.cantidad, corte.cantidad};
        if (l.otraUnidad) it.cantidad = x.EnUnidad(x.base, corte.cantidad, l.unidad);
        tomado += corte.cantidad;
        l.items << it;
    }
    if (!x.salida) return;  // incoming picks were checked as they were cut
    const double enBase = x.LineaEnBase();
    if (std::abs(tomado - enBase) > Redondeo(l, enBase))
        throw Falla(0, QStringLiteral("Lo que se toma de los lotes de %1 (%2 %3) no es la cantidad de la línea (%4 %3): "
                                      "elija de nuevo sus lotes.")
                           .arg(l.articulo, TextoNumero(tomado), l.unidadBase, TextoNumero(enBase)));
}

// The quantities of an incoming line's lots, series or sizes: each item in
// the line's unit and in the base unit; a serial is one piece of the base
// unit. A negative line's items are negative. What its lots or serials do
// not cover comes in without one, and items beyond the line are refused:
// the line cannot be read (a quantity in another unit, a serial too many).
void CantidadesDeEntrada(Lectura& x, const Cortes& c) {
    LineaStock& l = x.l;
    const double signoLinea = l.cantidad < 0 ? -1 : 1;
    const qint32 varios = c.todaLaLista ? c.itemsLista : l.cantidadItems;
    bool porPiezas = false;
    // One piece in the line's unit: the same for every serial, converted once.
    std::optional<double> piezaEnLinea;
    for (const Corte& corte : c.cortes) {
        if (Blanco(corte.lote) && Blanco(corte.serie)) continue;  // what the lots leave comes in without one, below
        if (corte.pieza) {
            porPiezas = true;
            if (!piezaEnLinea) piezaEnLinea = l.otraUnidad ? x.EnUnidad(x.base, signoLinea, l.unidad) : signoLinea;
            l.items << ItemLinea{corte.lote, corte.serie, *piezaEnLinea, signoLinea};
            continue;
        }
        double q = l.cantidad;
        if (corte.conCantidad || x.talle || (!Blanco(corte.serie) && Blanco(corte.lote))) q = corte.cantidad;
        else if (varios > 1) q = signoLinea;
        l.items << ItemLinea{corte.lote, corte.serie, q, l.otraUnidad ? x.EnUnidad(l.unidad, q, x.base) : q};
    }
    // An item of the other sign than the line's is no part of it.
    if (std::any_of(l.items.cbegin(), l.items.cend(), [&](const ItemLinea& it) { return signoLinea * it.cantidad < 0; }))
        throw Falla(0, QStringLiteral("Los lotes, series o talles de %1 tienen otro signo que la cantidad de la línea (%2): "
                                      "revise sus cantidades.")
                           .arg(l.articulo, TextoNumero(l.cantidad)));
    const double enBase = x.LineaEnBase();
    // Serials are counted in pieces, anything else in the line's unit.
    const double linea = porPiezas ? enBase : l.cantidad, cubierto = porPiezas ? l.BaseFilas() : l.CantidadFilas();
    const double redondeo = porPiezas ? Redondeo(l, enBase) : 0.00005;
    if (!l.saltaSecuencia && signoLinea * (cubierto - linea) > redondeo)
        throw Falla(0, QStringLiteral("Lo que entra por lotes, series o talles de %1 (%2 %3) es más que la cantidad de la "
                                      "línea (%4 %3): revise sus lotes y series.")
                           .arg(l.articulo, TextoNumero(cubierto), porPiezas ? l.unidadBase : l.unidad.isEmpty() ? l.unidadBase : l.unidad,
                                TextoNumero(linea)));
    // What the items leave takes the default lot, as every incoming item
    // without a lot does.
    if (signoLinea * (linea - cubierto) > redondeo)
        l.items << ItemLinea{Blanco(x.e.loteFijo.Texto) ? QString() : x.e.loteFijo.Ancho25(), {}, l.cantidad - l.CantidadFilas(),
                             porPiezas ? enBase - l.BaseFilas()
                                       : l.otraUnidad ? x.EnUnidad(l.unidad, l.cantidad - l.CantidadFilas(), x.base)
                                                      : l.cantidad - l.CantidadFilas()};
}

// The line's quantities.
void CantidadesDeLinea(Lectura& x, const Cortes& c) {
    LineaStock& l = x.l;
    // A line cut into lots, series or sizes, or not. A line whose one item
    // has only a lot of the whole line (the default lot, column 46's) is cut
    // by nothing its lists hold: it keeps its quantities, a weight included.
    // One lot named by an incoming line of lots without a quantity beside
    // it is the line's lot just as well: the line comes in whole by it.
    const bool unLote = c.lotesDeEntrada && c.itemsLista == 1 && c.cortes.size() == 1 && !c.cortes[0].conCantidad;
    const bool deLaLinea = c.cortes.size() == 1 && (c.cortes[0].deLaLinea || unLote) && Blanco(c.cortes[0].serie);
    const bool porItems = x.salida ? c.itemsLista > 0
                          : c.comoPicks ? true
                                        : !deLaLinea && std::any_of(c.cortes.cbegin(), c.cortes.cend(), [](const Corte& k) {
                                              return !Blanco(k.lote) || !Blanco(k.serie);
                                          });
    if (!porItems) {
        CantidadesSinItems(x, c);
        return;
    }
    // By items: each stores its own quantity in the base unit, whatever
    // the equivalent-unit setting says of the line.
    l.conBase = !(x.pesable && x.base.isEmpty());
    l.unidadBase = x.base.isEmpty() ? l.unidad : x.base;
    const bool picks = x.salida || c.comoPicks;
    if (picks) CantidadesDePicks(x, c);
    else CantidadesDeEntrada(x, c);
    // The last item takes what the others leave of the line, in both units
    // (a pick's base quantity is its own). A negative line's last item
    // likewise, with the line's sign.
    if (l.items.size() > 1 && l.cantidad != 0) {
        const double signoLinea = l.cantidad < 0 ? -1 : 1;
        ItemLinea& ultimo = l.items.last();
        const double restoU = l.cantidad - (l.CantidadFilas() - ultimo.cantidad);
        const double enBase = x.LineaEnBase();
        const double restoB = enBase - (l.BaseFilas() - ultimo.cantidadBase);
        if (signoLinea * restoU > 0) ultimo.cantidad = Valor::Moneda(restoU).ComoDoble();
        if (signoLinea * restoB > 0 && l.otraUnidad && !picks) ultimo.cantidadBase = Valor::Moneda(restoB).ComoDoble();
    }
}

// The quantity the line's inputs are per unit of: the base quantity its
// own rows store (a box of 10 kits consumes for 10 kits), a percentage
// line's column 74 when it is filled.
void InsumosDeLinea(Lectura& x) {
    LineaStock& l = x.l;
    const bool enSuBase = l.conBase && (x.base.isEmpty() || l.unidadBase.compare(x.base, Qt::CaseInsensitive) == 0);
    double enBase = l.cantidad;
    if (enSuBase) enBase = l.BaseFilas();
    else if (x.c74 != 0) enBase = x.c74;
    else if (l.otraUnidad) enBase = x.EnUnidad(l.unidad, l.cantidad, x.base);
    if (l.porcentaje) l.cantidadInsumos = x.c74 > 0 ? x.c74 : l.otraUnidad ? enBase : l.cantidad;
    else l.cantidadInsumos = enBase;
}

}  // namespace

// A line is read in four steps, each one beside the rule it follows: its
// data, its items, its quantities, its inputs.
//
// An outgoing pick is told in the base unit, the unit the lots are kept in
// and the lot dialogs hand back; each item stores its own pick, and in the
// line's unit its pick converted, the last item taking what is left of the
// line so that the items add up to it. An incoming line's items are in the
// line's unit, except a serial, which is one piece of the base unit, and
// series carried as picks (lot and serial in column 21), which are read as
// picks are.
LineaStock LeeLineaStock(const Grilla& g, int fila, const EntradaLinea& e) {
    Lectura x = DatosDeLinea(g, fila, e);
    const Cortes c = ItemsDeLinea(x);
    CantidadesDeLinea(x, c);
    InsumosDeLinea(x);
    return std::move(x.l);
}

CeldasLinea CeldasDeLinea(const Grilla& g, int fila, int signo) {
    CeldasLinea c{Ancho(T(Celda(g, fila, UD_EQUIV)), 4), Celda(g, fila, PESABLE), Celda(g, fila, AUX_COEFICIENTE),
                  Celda(g, fila, AUX_PIDE_TALLE)};
    if (c.pesable.isEmpty()) c.pesable = QStringLiteral("0");
    if (c.coeficiente.isEmpty()) c.coeficiente = QStringLiteral("1");
    if (signo == -1 && Blanco(c.talle)) c.talle = QStringLiteral("0");
    return c;
}

void NormalizaCeldasDeLinea(Grilla& g, int fila, const CeldasLinea& c) {
    if (c.udEquiv != Celda(g, fila, UD_EQUIV)) g.SetTextMatrix(fila, UD_EQUIV, c.udEquiv);
    if (c.pesable != Celda(g, fila, PESABLE)) g.SetTextMatrix(fila, PESABLE, c.pesable);
    if (c.coeficiente != Celda(g, fila, AUX_COEFICIENTE)) g.SetTextMatrix(fila, AUX_COEFICIENTE, c.coeficiente);
    if (c.talle != Celda(g, fila, AUX_PIDE_TALLE)) g.SetTextMatrix(fila, AUX_PIDE_TALLE, c.talle);
}

// ---- The movement row -------------------------------------------------------------------

namespace {

// ---- Writing a row's values in place ----------------------------------------------------

// Writes at the end of a text through a pointer: the text is opened to all
// its room at the start and cut to what was written at the end, instead of
// a resize for every piece (a line writes some three hundred pieces). Kept
// from one line to the next, the text keeps its room. Against a resize of
// the same kept texts for every piece, it takes bench-stock's post from
// 256.0 to 246.2 M instructions (3.8 %), counted by
// `valgrind --tool=callgrind --toggle-collect='*StockCpte::ActualizaStock*'
// build/bin/bench-stock 1000 1` (which posts twice: 511.9 against 492.5 M).
class Escritor {
public:
    explicit Escritor(QString& t) : t_(t) {
        t_.resize(0);
        Abre(0, 1024);
    }
    // Room for n characters at the end; write them, then say where they end.
    char16_t* Sitio(qsizetype n) {
        if (fin_ - p_ < n) Abre(p_ - base_, n);
        return p_;
    }
    void Hasta(char16_t* fin) { p_ = fin; }
    void Pon(QStringView t) {
        char16_t* d = Sitio(t.size());
        if (!t.isEmpty()) std::memcpy(d, t.utf16(), size_t(t.size()) * sizeof(char16_t));
        p_ += t.size();
    }
    template <qsizetype N>
    void Pon(const char16_t (&pieza)[N]) {
        std::memcpy(Sitio(N - 1), pieza, (N - 1) * sizeof(char16_t));
        p_ += N - 1;
    }
    void Pon(char16_t c) { *Sitio(1) = c, ++p_; }
    QStringView Escrito() const { return QStringView(base_, p_ - base_); }
    // Leaves the text with what was written.
    void Cierra() { t_.resize(p_ - base_); }

private:
    void Abre(qsizetype usado, qsizetype falta) {
        t_.resize(std::max({t_.capacity(), 2 * t_.size(), usado + falta}));
        base_ = reinterpret_cast<char16_t*>(t_.data());
        p_ = base_ + usado;
        fin_ = base_ + t_.size();
    }
    QString& t_;
    char16_t* base_ = nullptr;
    char16_t* p_ = nullptr;
    char16_t* fin_ = nullptr;
};

// Each writes the literal the named helpers would give (LiteralSQL::Texto of
// an AnchoFijo, of a SinApostrofes, LiteralONull, ...) at the end of `v`,
// without the intermediate texts those would build.

// Texto(Ancho(t, ancho)); ancho 0 leaves the text as it is.
void Texto(Escritor& v, QStringView t, qsizetype ancho = 0) {
    v.Hasta(LiteralSQL::EscribeTexto(v.Sitio(LiteralSQL::LargoMaximoTexto(t, ancho)), t, ancho));
}
// Texto(Ancho(SinApostrofes(t), ancho)): only a text that holds an
// apostrophe needs the copy without them.
void TextoSinApostrofes(Escritor& v, QStringView t, qsizetype ancho = 0) {
    if (!t.contains(QLatin1Char('\''))) Texto(v, t, ancho);
    else Texto(v, SinApostrofes(t.toString()), ancho);
}
void Numero(Escritor& v, double d) {
    if (char16_t* fin = LiteralSQL::EscribeNumero(v.Sitio(kLargoNumeroSencillo), d)) v.Hasta(fin);
    else v.Pon(LiteralSQL::Numero(d));
}
// QString::number: a whole number of 32 bits is exact as a double, and
// written as its digits
void Entero(Escritor& v, qint64 n) { Numero(v, double(n)); }
void Null(Escritor& v) { v.Pon(u"NULL"); }
// NumeroCelda: NULL for an empty cell.
void NumeroCelda(Escritor& v, const QString& celda) {
    if (Blanco(celda)) Null(v);
    else Numero(v, Doble(celda));
}
// LiteralONull.
void TextoONull(Escritor& v, QStringView codigo) {
    if (Blanco(codigo)) Null(v);
    else Texto(v, codigo);
}
// Whether SinApostrofes leaves nothing of a text.
bool SoloApostrofes(QStringView t) {
    for (const QChar c : t)
        if (c != QLatin1Char('\'')) return false;
    return true;
}

// The statement of a movement row, "INSERT INTO V_MV_STOCK(columns) VALUES
// (values)", written as the row is worked out: the column names straight
// into the statement, each value into the values' text, both written over
// the previous line's so that they keep their room. A line's fifty values
// then need neither a text of their own nor a pair list to be copied from.
class FilaInsert {
public:
    FilaInsert(QString& sentencia, QString& valores) : sentencia_(sentencia), valores_(valores) {
        sentencia_.Pon(u"INSERT INTO V_MV_STOCK(");
    }
    // The values' text, to write the next column's value at its end.
    template <qsizetype N>
    Escritor& operator()(const char16_t (&campo)[N]) {
        if (primero_) {
            primero_ = false;
        } else {
            sentencia_.Pon(u',');
            valores_.Pon(u',');
        }
        sentencia_.Pon(campo);
        return valores_;
    }
    void Termina() {
        sentencia_.Pon(u") VALUES (");
        sentencia_.Pon(valores_.Escrito());
        sentencia_.Pon(u')');
        sentencia_.Cierra();
        valores_.Cierra();
    }

private:
    Escritor sentencia_;
    Escritor valores_;
    bool primero_ = true;
};

// The movement of one item of a worked-out line in the current pass.
// `fechaSQL` is the movement's date as FechaSQL writes it, the same for
// every row of a posting. `valores` is room for the values' text.
void ArmaFilaStock(Posteo& s, const LineaStock& l, const ItemLinea& item, QString& sentencia, QString& valores,
                   const QString& fechaSQL) {
    KelvaraFunciones& f = gFunciones();
    KelvaraDatos& d = gDatos();
    Grilla& g = s.grid;
    const int r = s.fila;
    ParametrosStock& p = s.p;
    auto cel = [&](int col) { return Celda(g, r, col); };
    FilaInsert campo(sentencia, valores);

    Texto(campo(u"TC"), p.TC, 4);
    Texto(campo(u"IdComprobante"), p.SucNroLetra);
    if (!s.esCompras) campo(u"IdComplemento").Pon(LiteralComplemento(p.IdComplemento));
    Numero(campo(u"Secuencia"), s.secuencia);
    campo(u"Fecha").Pon(fechaSQL);
    if (!Blanco(gCaja)) TextoSinApostrofes(campo(u"IdCaja"), gCaja, 4);

    // Deposits: pass 1 from the line (the voucher's when it has none), pass 2
    // into the destination.
    if (s.pasada == 1 && p.SignoRemota == 1) {
        Texto(campo(u"IdDeposito"), s.DepositoDelComprobante());
    } else if (s.pasada == 1) {
        s.depositoOrigenTexto = s.DepositoDeLinea(r);
        Texto(campo(u"IdDeposito"), s.depositoOrigenTexto);
    } else {
        TextoONull(campo(u"IdDeposito"), s.depositoDestino);
    }
    if (p.EsTransferencia)
        TextoONull(campo(u"IDDEPOSITO_DESTINO"), s.pasada == 1 ? s.depositoDestino : s.depositoOrigenTexto);

    TextoSinApostrofes(campo(u"IdPosicion"), SinBlancosExtremos(cel(ID_POSICION)));
    Texto(campo(u"IdArticulo"), SinBlancosExtremos(cel(ARTICULO)), 25);
    TextoSinApostrofes(campo(u"Descripcion"), SinBlancosExtremos(cel(DESCRIPCION)).left(s.cls.gLenDesc));
    auto loteSerie = [&](Escritor& v, const QString& l) {
        if (Blanco(l)) Null(v);
        else Texto(v, SinBlancosExtremos(l).size() > 25 ? QStringView(l).left(25) : QStringView(l));
    };
    loteSerie(campo(u"NroLote"), item.lote);
    {
        // the controller named in the line, else the line's customs lot, else
        // the voucher's customs entry (those two without apostrophes)
        Escritor& v = campo(u"ControladoPor");
        const QStringView controlado = SinBlancosExtremos(cel(CONTROLADO_POR));
        const QStringView aduanaLinea = SinBlancosExtremos(cel(LOTE_ADUANA));
        if (!controlado.isEmpty()) Texto(v, controlado);
        else if (!SoloApostrofes(aduanaLinea)) TextoSinApostrofes(v, aduanaLinea);
        else TextoSinApostrofes(v, SinBlancosExtremos(p.Aduana));
    }
    if (!Blanco(cel(LOTE_ORIGEN))) Texto(campo(u"IdOrigen"), SinBlancosExtremos(cel(LOTE_ORIGEN)), 4);
    else if (!Blanco(p.LoteOrigen)) Texto(campo(u"IdOrigen"), SinBlancosExtremos(p.LoteOrigen), 4);
    loteSerie(campo(u"NroSerie"), item.serie);
    if (Blanco(cel(UD))) Null(campo(u"IdUnidad"));
    else Texto(campo(u"IdUnidad"), SinBlancosExtremos(cel(UD)), 4);

    // Quantity, in the line's unit and in the base unit, as the line worked it out.
    Numero(campo(u"Cantidad"), item.cantidad * s.signo);
    if (l.conBase) {
        Numero(campo(u"CantidadUD"), s.signo * item.cantidadBase);
        Texto(campo(u"IdUnidadBase"), l.unidadBase, 4);
    }

    // Supplier account.
    QString cuenta = T(p.Cuenta);
    if (Es(cuenta, QStringLiteral("PorDefault"))) {
        cuenta = T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), Ancho(T(cel(ARTICULO)), 25),
                                                     QStringLiteral("CUENTAPROVEEDOR"), QStringLiteral("IDARTICULO")))
                       .Texto());
        if (cuenta.isEmpty()) cuenta = QStringLiteral("NULL");
    }
    if (!Es(T(cuenta), QStringLiteral("NULL"))) Texto(campo(u"CuentaProveedor"), cuenta);
    s.cuentaTexto = cuenta;

    // Motive, per line under "ELDELGRID".
    if (s.motivoDelGrid) s.motivo = Ancho(cel(MOTIVO_STOCK), 4);
    if (s.motivo.contains(QLatin1Char('\''))) s.motivo = SinApostrofes(s.motivo);
    {
        Escritor& v = campo(u"IdMotivoStock");
        const QStringView motivo = SinBlancosExtremos(s.motivo);
        if (motivo.isEmpty()) Null(v);
        else Texto(v, motivo, 4);
    }
    Numero(campo(u"PrecioVenta"), Moneda(cel(IMPORTE)));
    Numero(campo(u"Importe_S_Iva"), Moneda(cel(AUX_PRECIO_SIN_IVA)));
    double costo = Moneda(cel(COSTO));
    if (costo == 0)
        costo = f.TextoAMoneda(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), Ancho(l.articulo, 25),
                                                                 QStringLiteral("Costo"), QStringLiteral("idarticulo"))));
    Numero(campo(u"Costo"), costo);
    Numero(campo(u"Impuestos"), Valor::Moneda(Moneda(cel(IMPUESTOS)) + Moneda(cel(ITC))).ComoDoble());
    Numero(campo(u"DtoItem"), Moneda(cel(PORC_DTO)));
    if (s.tcOrigenDelGrid) s.tcOrigen = T(cel(AUX_CPTE_ORIGEN).left(4));
    if (s.tcOrigen.contains(QLatin1Char('\''))) s.tcOrigen = SinApostrofes(s.tcOrigen);
    s.tcOrigenCitado = false;
    TextoONull(campo(u"Tc_Origen"), s.tcOrigen);
    if (s.cpteOrigenDelGrid) s.cpteOrigen = T(cel(AUX_CPTE_ORIGEN).mid(4, 13));
    TextoONull(campo(u"IdComprobante_Origen"), s.cpteOrigen);
    Numero(campo(u"Id_Origen"), Moneda(cel(AUX_ID_CPTE_ORIGEN)));
    const double iva = Moneda(cel(IVA));
    const double exento = RedondeoPar(Moneda(cel(AUX_ES_EXENTO)));
    Numero(campo(u"IVARI"), iva == 0 && exento != -1 ? s.cls.TasaIVAPorDefecto() : iva);
    Numero(campo(u"IVARNI"), Moneda(cel(IVA_RNI)));
    if (SinBlancosExtremos(p.IdTecnico).compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) Texto(campo(u"IdTecnico"), p.IdTecnico, 4);
    NumeroCelda(campo(u"EQUIV_UDBASE"), l.coeficiente);
    NumeroCelda(campo(u"IDINSERT"), cel(ID_INSERT));
    NumeroCelda(campo(u"IDCOMPULSA"), cel(ID_COMPULSA));
    NumeroCelda(campo(u"Oferta"), cel(OFERTA));
    Texto(campo(u"IdVendedor"), p.IdVendedor);
    NumeroCelda(campo(u"Importe_Ud"), cel(IMPORTE_UD));
    Texto(campo(u"Ud_Pr"), cel(UD_PR), 4);
    {
        // as LiteralUNegocio writes it: the unit exactly as the session holds it
        Escritor& v = campo(u"UNEGOCIO");
        if (SinBlancosExtremos(gUNegocio).compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) Null(v);
        else Texto(v, gUNegocio);
    }
    Texto(campo(u"ARTMONEDA"), p.ArtMoneda, 4);
    Numero(campo(u"ARTCOTIZACION"), p.ArtCotizacion);
    NumeroCelda(campo(u"EnComodato"), cel(EN_COMODATO));
    if (!s.comodato && NumeroInicial(cel(EN_COMODATO)) == 1) s.comodato = true;
    Entero(campo(u"CANT_BL"), qint64(EnteroPar32(Doble(cel(CANT_BLPQ)))) * s.signo);
    Entero(campo(u"CANT_KG"), qint64(EnteroPar32(Doble(cel(CANT_KG)))) * s.signo);
    Entero(campo(u"CANT_M3"), qint64(EnteroPar32(Doble(cel(CANT_M3)))) * s.signo);
    campo.Termina();
}

}  // namespace

// ---- The driver ---------------------------------------------------------------------------

StockCpte::StockCpte(ClsCmnCptes& cls) : cls_(cls), asiento_(cls.AsientosXStock()) {}

void StockCpte::ActualizaStock(Grilla& MSFlexGrid2, ParametrosStock& p) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    p.HayError = false;
    if (Blanco(gUNegocio)) {
        MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO") + QStringLiteral("\r\n") +
                   QStringLiteral("Verifique si el usuario tiene asignado una unidad de negocio"),
               Estilo::Critico, QStringLiteral("Atencion!"));
        p.HayError = true;
        return;
    }
    if (!FechaValida(p.fecha)) {
        MsgBox(QStringLiteral("La fecha del movimiento de stock no es válida: \"") + T(p.fecha) + QStringLiteral("\""),
               Estilo::Critico, QStringLiteral("Aviso al operador"));
        p.HayError = true;
        return;
    }

    Posteo s(cls_, asiento_, MSFlexGrid2, p);
    MensajesDiferidos diferidos;
    Grilla& g = MSFlexGrid2;
    // A failed posting hands back the batch as it came: half a voucher must
    // not reach the caller's transaction.
    const QString sqlInicial = p.SqlTemp;
    const bool ejecuta = !p.GeneraSentenciaSQL;
    bool enTransaccion = false;
    bool cartel = false;
    bool cancelado = false;
    auto control = [&](const QString& sql) {
        d.EjecutaSQL(sql);
        Errores& e = d.Conexion().Errors();
        if (e.Count() > 0) throw Falla(int(e.Item(0).NativeError), e.Item(0).Description);
    };

    bool preparados = false;  // the in/out parameters have been rewritten
    try {
        s.esCompras = Es(T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_TA_CPTE"), p.TC, QStringLiteral("SISTEMA"),
                                                             QStringLiteral("Codigo")))
                               .Texto()),
                         QStringLiteral("COMPRAS"));
        // The complement goes into every row of a sales voucher: one that is
        // no number is refused (fault 13) before anything is written.
        if (!s.esCompras) LiteralComplemento(p.IdComplemento);
        // A remote sign is the posting's direction, and every movement is
        // its item times the sign: any other value than 1 or -1 would
        // multiply what is stored. A transfer's and a production order's
        // passes take their own signs: there it multiplies nothing.
        if (p.SignoRemota != 0 && p.SignoRemota != 1 && p.SignoRemota != -1 && !p.EsTransferencia &&
            !Es(T(p.TC), QStringLiteral("OP")))
            throw Falla(0, QStringLiteral("El signo remoto del movimiento de stock es %1: un signo sólo puede ser 1 (entrada) o -1 "
                                          "(salida). No se registra nada.")
                               .arg(p.SignoRemota));

        s.cargaInsumos = EsSi(Cfg(QStringLiteral("CargaInsumosProduccion")));
        s.loteAutoIng = EsSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING")));
        s.loteAutoIngOP = EsSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")));
        s.confirmaUDEquiv = EsSi(Cfg(QStringLiteral("ConfirmaUDEquiv")));

        if (p.MuestraCartel) {
            gCartel().CartelInicio(QStringLiteral("Grabando Stock...."), false);
            cartel = true;
        }
        // Everything from here on is one unit of work in execution mode: the
        // reception date, the automatic lot, the movements, their entry, the
        // consumption rows and the consumption voucher's number.
        if (ejecuta) {
            control(QStringLiteral("BEGIN TRANSACTION"));
            enTransaccion = true;
            diferidos.Activa();
        }

        // Origin parameters.
        s.cuentaTexto = p.Cuenta;
        s.esOP = Es(T(p.TC), QStringLiteral("OP"));
        if (s.esOP) s.tieneBRSM = TieneBRSM(p.TC, p.SucNroLetra);
        s.tcOrigenDelGrid = Es(T(p.TcOrigen), kDelGrid);
        if (!s.tcOrigenDelGrid) s.tcOrigen = T(SinApostrofes(p.TcOrigen));
        s.cpteOrigenDelGrid = Es(T(p.ComprobanteOrigen), kDelGrid);
        if (!s.cpteOrigenDelGrid) s.cpteOrigen = T(SinApostrofes(p.ComprobanteOrigen));

        // The reception date of the purchase order an invoice or delivery note
        // of purchases comes from.
        const QString irOblig = Cfg(QStringLiteral("IR_Oblig"));
        const bool ir = !(Blanco(irOblig) || Es(irOblig, QStringLiteral("NO")));
        if ((Es(T(p.TC), QStringLiteral("FCC")) || Es(T(p.TC), QStringLiteral("RMC"))) && Es(s.tcOrigen, QStringLiteral("OC")) &&
            !ir) {
            const QString donde = QStringLiteral(" TC=") + LiteralSQL::Texto(Ancho(s.tcOrigen, 4)) + QStringLiteral(" and IDCOMPROBANTE=") +
                                  LiteralONull(s.cpteOrigen);
            const QString sql = QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where") + donde +
                                QStringLiteral(" and fecharecepcion is null) ") + QStringLiteral(" UPDATE c_mv_cpte set FechaRecepcion=") +
                                f.FechaSQL(p.fecha) + QStringLiteral(" where") + donde;
            if (ejecuta) control(sql);
            else d.EjecutaSQL(sql);
        }

        // Sign and automatic lot.
        s.signo = p.SignoRemota != 0 ? p.SignoRemota : ObtieneSignoComprobante(p.TC, false, cls_.DebitoProveedor);
        if (s.signo == 0) s.signo = -1;
        s.loteFijo.Texto = p.LoteFijo;
        if (((s.esOP && s.loteAutoIngOP) || s.loteAutoIng) && s.signo == 1) {
            p.LoteFijo = ObtieneLoteAutomatico();
            s.loteFijo = LoteFijoPosteo{p.LoteFijo, true};
        }

        // Deposits and motive.
        s.depositoDefault = Ancho(T(Cfg(QStringLiteral("DepositoDefault"))), 4);
        if (Es(T(p.IdDeposito), kDelGrid)) {
            s.depositoDelGrid = true;
            s.deposito = kDelGrid;
        } else {
            s.deposito = Blanco(p.IdDeposito) ? s.depositoDefault : Ancho(T(SinApostrofes(p.IdDeposito)), 4);
            p.IdDeposito = LiteralSQL::Texto(s.deposito);
        }
        s.motivoDelGrid = Es(T(p.IdMotivoStock), kDelGrid);
        if (!s.motivoDelGrid) {
            const QString m = SinApostrofes(p.IdMotivoStock);
            if (!Blanco(m)) s.motivo = Ancho(m, 4);
            else if (m.isEmpty()) s.motivo = Ancho(Cfg(QStringLiteral("MotivoStockDefault")), 4);
            else s.motivo.clear();
            p.IdMotivoStock = LiteralONull(s.motivo);
        }
        preparados = true;
        s.depositoDestino = Blanco(p.IdDepositoDestino) ? QString() : Ancho(T(SinApostrofes(p.IdDepositoDestino)), 4);

        // Passes and the first sequence.
        s.limitePasadas = 1;
        if (p.EsTransferencia || s.esOP) s.limitePasadas = 2;
        if (s.esOP && s.tieneBRSM) s.limitePasadas = 1;
        if (p.SecuenciaFija > 0) s.secuencia = p.SecuenciaFija;
        if (s.esOP) {
            s.depositoDestino = s.depositoDelGrid ? s.depositoDefault : s.deposito;
            Recordset rs;
            d.AbreRecordset(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = '") +
                                Dobla(Ancho(T(p.TC), 4)) + QStringLiteral("' AND IDCOMPROBANTE = '") + Dobla(p.SucNroLetra) +
                                QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            s.secuencia = rs.Bof() ? 0 : float(f.TextoADoble(f.ValorNoNulo(rs.Fields(0))));
            // Kept: the order's new movements start two above its highest.
            if (s.secuencia != 0) s.secuencia += 1;
        }
        p.IdDepositoDestino = LiteralONull(s.depositoDestino);

        asiento_.NuevoPosteo();
        std::optional<PosteoAsiento> posteoAsiento;  // read at the first row valued
        const QString suc = p.SucNroLetra.mid(0, 4), nro = p.SucNroLetra.mid(4, 8), letra = p.SucNroLetra.mid(12, 1);
        const QString fechaSQL = f.FechaSQL(p.fecha);
        // A line's statement is written over the previous line's.
        QString sentencia, valores;
        QHash<int, int> lineaDeFila;  // grid row -> its worked-out line in s.lineas
        for (s.pasada = 1; s.pasada <= s.limitePasadas; ++s.pasada) {
            if (s.esOP) s.signo = s.pasada == 1 ? 1 : -1;
            else if (p.EsTransferencia) s.signo = s.pasada == 1 ? -1 : 1;
            // A transfer's second pass brings into the destination what its
            // first pass took out of the source, item by item: the line is
            // cut into items by the outgoing rules, so that each lot enters
            // with the quantity it left with (the quantities parallel to the
            // picks are no serial numbers).
            s.espejo = p.EsTransferencia && !s.esOP && s.pasada == 2;
            const int signoItems = s.espejo ? -1 : s.signo;
            const int filas = g.Rows();
            for (s.fila = 1; s.fila < filas; ++s.fila) {
                const int r = s.fila;
                if (Celda(g, r, ARTICULO).isEmpty() || (Moneda(Celda(g, r, CANTIDAD)) == 0 && Moneda(Celda(g, r, CANT_BLPQ)) == 0))
                    continue;
                if (s.esOP) {
                    const bool primera = Celda(g, r, AUX_CANTIDAD_INSUMO) == QLatin1String("-1");
                    if (primera != (s.pasada == 1)) continue;
                }
                // The line is worked out once; a transfer's entry repeats
                // what its exit worked out.
                if (!s.espejo) {
                    LineaStock leida;
                    try {
                        leida = LeeLineaStock(g, r, EntradaDeLinea(s, r, signoItems));
                    } catch (...) {
                        // a refused line is left with them too
                        NormalizaCeldasDeLinea(g, r, CeldasDeLinea(g, r, signoItems));
                        throw;
                    }
                    NormalizaCeldasDeLinea(g, r, leida.celdas);
                    s.cantidadItems = leida.cantidadItems;
                    s.lineas << std::move(leida);
                    lineaDeFila.insert(r, int(s.lineas.size()) - 1);
                }
                const LineaStock& l = s.lineas.at(lineaDeFila.value(r));
                for (const ItemLinea& item : l.items) {
                    s.secuencia += 1;
                    ArmaFilaStock(s, l, item, sentencia, valores, fechaSQL);
                    if (p.MuestraCartel)
                        gCartel().CartelMostrar(cancelado, Valor(QStringLiteral("Grabando Stock...")),
                                                Valor(l.articulo + QStringLiteral("  ") + Celda(g, r, DESCRIPCION)),
                                                Valor(QString::number(r) + QStringLiteral(" de ") + QString::number(filas - 1)));
                    if (!ejecuta) {
                        s.Escribe(sentencia);
                        continue;
                    }
                    // Each row is valued once per posting, on its first movement.
                    QString asiento;
                    if (!s.filasValoradas.contains(r)) {
                        s.filasValoradas.insert(r);
                        const PedidoAsiento pedido{.grid = g, .motivo = s.motivo, .TC = p.TC, .Suc = suc, .Nro = nro,
                                                   .letra = letra, .fecha = p.fecha, .TipoMov = 0, .SoloRegistro = r,
                                                   .Secuencia = s.secuenciaAsiento};
                        if (!posteoAsiento) posteoAsiento = asiento_.LeePosteo(pedido);
                        const AsientoGenerado hecho = asiento_.GeneraAsientoStock(pedido, *posteoAsiento);
                        asiento = hecho.texto;
                        s.secuenciaAsiento = hecho.Secuencia;
                    }
                    // the row and its entry joined in the row's own text
                    if (!asiento.isEmpty()) {
                        sentencia.append(QLatin1String("\r\n "));
                        sentencia.append(asiento);
                    }
                    s.Escribe(sentencia);
                }
                if (l.saltaSecuencia) s.secuencia += 1;
            }
        }

        // The inputs of the posted articles; a transfer consumes again with the opposite sign.
        ConsumoInsumos(s);
        if (p.EsTransferencia) {
            s.pasada = 3;
            s.signo = -s.signo;
            ConsumoInsumos(s);
        }

        if (!ejecuta) {
            // The closing entry of the whole grid.
            int tipoMov = 0;
            const QString base = f.TipoBaseComprobante(s.tcOrigen);
            const QString tc = T(p.TC);
            if (Es(tc, QStringLiteral("IR")) && Es(base, QStringLiteral("OC"))) tipoMov = 5;
            else if (Es(tc, QStringLiteral("RMC"))) tipoMov = 5;
            else if (Es(tc, QStringLiteral("IR")) && Es(base, QStringLiteral("RM"))) tipoMov = 4;
            else if (Es(tc, QStringLiteral("RM")) && s.comodato) tipoMov = 2;
            else if (Es(tc, QStringLiteral("RM")) && Es(Cfg(QStringLiteral("CuentaCtroDist")), s.cuentaTexto)) tipoMov = 3;
            else if (Es(tc, QStringLiteral("RM"))) tipoMov = 1;
            const PedidoAsiento pedido{.grid = g, .motivo = s.motivo, .TC = p.TC, .Suc = suc, .Nro = nro, .letra = letra,
                                       .fecha = p.fecha, .TipoMov = tipoMov, .SoloRegistro = 0, .Secuencia = 1};
            p.SqlTemp += QStringLiteral("\r") + asiento_.GeneraAsientoStock(pedido).texto;
        }

        if (diferidos.HayError()) throw ErrorDiferido();
        if (enTransaccion) {
            control(QStringLiteral("COMMIT TRANSACTION"));
            enTransaccion = false;
        }
        if (cartel) gCartel().CartelCerrar();
        diferidos.Muestra();
    } catch (const std::exception& e) {
        const Falla falla = ComoFalla(e);
        if (enTransaccion && d.Conectado() && d.Conexion().NivelTransaccion() > 0) d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        gCartel().CartelCerrar();
        diferidos.Muestra();
        if (!dynamic_cast<const ErrorDiferido*>(&e)) MsgBox(falla.Descripcion, Estilo::Critico, QStringLiteral("Aviso al operador"));
        p.HayError = true;
        p.SqlTemp = sqlInicial;
    }
    // What the rows left in the origin and motive parameters: the motive and
    // the origin type as bare codes, the origin voucher as a literal.
    if (!preparados) return;
    p.IdMotivoStock = s.motivo;
    p.TcOrigen = s.tcOrigenCitado ? s.tcOrigenLiteral : s.tcOrigen;
    p.ComprobanteOrigen = LiteralONull(s.cpteOrigen);
}

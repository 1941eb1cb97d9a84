#include "ModStock.h"
#include "Apoyo.h"
#include "ModNumeracion.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include <QRegularExpression>
#include <QSet>
#include <QStringBuilder>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using apoyo::NumeroComprobante;
using LiteralSQL::Dobla;

namespace {

Reporte ReportaA(const QString& rutina) {
    return [rutina](const Falla& f) { return gDatos().MuestraError(f, rutina); };
}

QString Articulo25(const QString& articulo) { return Dobla(gFunciones().AnchoFijo(articulo, 25)); }

// A deposit code compared with the lot table's numeric deposit column: a
// code of digits stands as the number literal it is; any other code goes in
// as a quoted literal, never as raw text.
QString LiteralDeposito(const QString& deposito) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    const QString recortado = RecortaBlancos(deposito);
    if (digitos.match(recortado).hasMatch()) return gFunciones().AnchoFijo(recortado, 4);
    return LiteralSQL::Texto(gFunciones().AnchoFijo(recortado, 4));
}

QString DetalleCoeficiente(const QString& articulo, const QString& origen, const QString& destino) {
    return QStringLiteral("la equivalencia entre las unidades %1 y %2 del artículo %3 tiene coeficiente 0.")
        .arg(RecortaBlancos(origen), RecortaBlancos(destino), RecortaBlancos(articulo));
}

}  // namespace

QString AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra) {
    KelvaraDatos& d = gDatos();
    QString sucursal = Sucursal;
    QString letra = Letra;
    QString numero;
    QString resultado;
    bool modifica = false;
    bool libre = false;
    Recordset rs;
    CorrePasos({
        [&] { Obtener_Nro_Comprobante(TC, sucursal, numero, letra, modifica, true, {}, gUNegocio); },
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK  with(nolock) WHERE TC = '") + Dobla(TC) +
                                QStringLiteral("' AND IDCOMPROBANTE = '") + Dobla(sucursal + numero + letra) + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            libre = rs.Bof();
        },
        [&] {
            if (libre) return;
            d.AbreRecordset(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK  with(nolock) WHERE TC = '") +
                                Dobla(TC) + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 1, 4)= '") + Dobla(sucursal) +
                                QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 13, 1)= '") + Dobla(letra) + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            const Valor ultimo = rs.Bof() ? Valor::Nulo() : rs.Fields(QStringLiteral("ULTIMO"));
            numero = ultimo.EsNulo() ? QStringLiteral("00000001")
                                     : NumeroComprobante(NumeroInicial(ultimo.Texto().mid(4, 8)) + 1);
        },
        [&] {
            d.CierraRecordset(rs);
            resultado = sucursal + numero + letra;
        },
    }, ReportaA(QStringLiteral("AsignarNumeroComprobante")));
    return resultado;
}

bool ArticuloTieneLotes(QString IdArticulo, const QString& IdDeposito, QVector<RenglonStock>& Lotes, double Cantidad) {
    if (IdDeposito.compare(QLatin1String("ELDELGRID"), Qt::CaseInsensitive) == 0) return false;
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    bool resultado = false;
    double total = 0;
    Recordset rs;
    CorrePasos({
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + Articulo25(IdArticulo) +
                                QStringLiteral("' AND CANTIDAD > 0  AND IDDEPOSITO = ") + LiteralDeposito(IdDeposito) +
                                QStringLiteral(" and not nrolote is null ORDER BY NROLOTE"),
                            rs, nullptr, 0, 1);
        },
        [&] {
            Lotes = QVector<RenglonStock>(1);
            total = 0;
            resultado = !rs.Bof();
        },
        [&] {
            if (resultado) return;
            Lotes[0].Cantidad = Cantidad;
        },
        // Whole lots, lowest number first, until the quantity is covered.
        [&] {
            for (; resultado && !rs.Eof(); rs.MoveNext()) {
                const double q = f.TextoADoble(f.ValorNoNulo(rs.Fields(QStringLiteral("CANTIDAD"))));
                RenglonStock& ultimo = Lotes.last();
                ultimo.AsignaCodigo(f.ValorNoNulo(rs.Fields(QStringLiteral("NROLOTE"))).Texto());
                ultimo.AsignaUnidad({});
                if (total + q > Cantidad) {
                    ultimo.Cantidad = Cantidad - total;
                    total = Cantidad;
                    break;
                }
                ultimo.Cantidad = q;
                total += q;
                Lotes.append(RenglonStock());
            }
        },
        [&] {
            if (!resultado || !(Cantidad > total)) return;
            RenglonStock resto;
            resto.Cantidad = Cantidad - total;
            Lotes.append(resto);
        },
        [&] { d.CierraRecordset(rs); },
    }, ReportaA(QStringLiteral("ArticuloTieneLotes")));
    return resultado;
}

bool IdArticuloTieneInsumos(QString IdArticulo, QVector<RenglonStock>& Insumos, bool SoloPrueba) {
    // The steps reach the routine's state through one reference, and the
    // reporter names the routine without holding its name.
    struct Estado {
        const QString& articulo;
        QVector<RenglonStock>& insumos;
        const bool soloPrueba;
        bool resultado = false;
        Recordset rs;
    } e{IdArticulo, Insumos, SoloPrueba, false, {}};
    CorrePasos({
        [&e] {
            gDatos().AbreRecordset(QLatin1String("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = ") %
                                       LiteralSQL::Texto(gFunciones().AnchoFijo(RecortaBlancos(e.articulo), 25)),
                                   e.rs, nullptr, 0, 1);
        },
        [&e] {
            e.insumos = QVector<RenglonStock>(1);
            e.resultado = !e.rs.Bof();
        },
        [&e] {
            if (!e.resultado || e.soloPrueba) return;
            KelvaraFunciones& f = gFunciones();
            for (; !e.rs.Eof(); e.rs.MoveNext()) {
                RenglonStock& ultimo = e.insumos.last();
                ultimo.AsignaCodigo(f.ValorNoNulo(e.rs.Fields(QStringLiteral("IdArticuloInsumo"))).Texto());
                ultimo.AsignaUnidad(f.ValorNoNulo(e.rs.Fields(QStringLiteral("IdUnidadInsumo"))).Texto());
                ultimo.Cantidad = f.TextoADoble(f.ValorNoNulo(e.rs.Fields(QStringLiteral("Cantidad"))));
                e.insumos.append(RenglonStock());
            }
        },
        [&e] { gDatos().CierraRecordset(e.rs); },
    }, [](const Falla& f) { return gDatos().MuestraError(f, QStringLiteral("IdArticuloTieneInsumos")); });
    return e.resultado;
}

std::optional<QString> UnidadBaseArticulo(const QString& IdArticulo) {
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '") +
                               Articulo25(RecortaBlancos(IdArticulo)) + QStringLiteral("'"),
                           rs, nullptr, 0, 1);
    std::optional<QString> unidad;
    if (!rs.Bof() && !rs.Eof()) unidad = RecortaBlancos(gFunciones().ValorNoNulo(rs.Fields(0)).Texto());
    gDatos().CierraRecordset(rs);
    return unidad;
}

QString UnidadArticulo(const QString& IdArticulo) {
    const std::optional<QString> unidad = UnidadBaseArticulo(IdArticulo);
    if (!unidad)
        throw Falla(3021, QStringLiteral("El artículo %1 no existe: no se puede leer su unidad.").arg(RecortaBlancos(IdArticulo)));
    return *unidad;
}

namespace {

// The article's base unit, trimmed; empty when the article has none or does
// not exist.
QString BaseDe(const QString& IdArticulo) { return UnidadBaseArticulo(IdArticulo).value_or(QString()); }

bool MismaUnidad(const QString& a, const QString& b) {
    return SinBlancosExtremos(a).compare(SinBlancosExtremos(b), Qt::CaseInsensitive) == 0;
}

// The equivalence of the article between two units, looked up both ways:
// "/" when a row goes from `origen` to `destino` (the quantity is divided by
// its coefficient), "*" when only the opposite row exists (multiplied).
using Equivalencia = EquivalenciaUnidades;
std::optional<Equivalencia> BuscaEquivalencia(const QString& IdArticulo, const QString& origen, const QString& destino) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    std::optional<Equivalencia> resultado;
    Recordset rs;
    auto busca = [&](const QString& de, const QString& a, bool divide) {
        d.AbreRecordset(QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = '") +
                            Articulo25(RecortaBlancos(IdArticulo)) + QStringLiteral("' AND IDUNIDAD = '") +
                            Dobla(f.AnchoFijo(RecortaBlancos(de), 4)) + QStringLiteral("' AND IDUNIDAD_EQUIV = '") +
                            Dobla(f.AnchoFijo(RecortaBlancos(a), 4)) + QStringLiteral("'"),
                        rs, nullptr, 0, 1);
        if (rs.Bof()) return false;
        resultado = Equivalencia{divide, apoyo::ValorNumerico(f.ValorNoNulo(rs.Fields(QStringLiteral("Coeficiente"))))};
        return true;
    };
    CorrePasos({
        [&] {
            if (!busca(origen, destino, true)) busca(destino, origen, false);
        },
        [&] { d.CierraRecordset(rs); },
    }, ReportaA(QStringLiteral("CantidadEnUnidad")));
    return resultado;
}

// Every equivalence of an article, read in one statement, looked up as
// BuscaEquivalencia looks one up: for a grid row that converts its
// quantity to several units, one read in place of two for each unit. A
// voucher load of 1,000 lines goes from 725 M to 565 M instructions
// (`valgrind --tool=callgrind --toggle-collect='*AsignarDatosComprobante*'
// build/bin/bench-voucher-load 1000 1`).
class EquivalenciasDe {
public:
    explicit EquivalenciasDe(const QString& IdArticulo) {
        KelvaraDatos& d = gDatos();
        Recordset rs;
        const auto lee = [&] {
            // written in one text, the code through the literal writer
            constexpr QStringView cabeza(
                u"SELECT IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = ");
            const QStringView articulo = SinBlancosExtremos(IdArticulo);
            QString sql(cabeza.size() + LiteralSQL::LargoMaximoTexto(articulo, 25), Qt::Uninitialized);
            char16_t* const inicio = reinterpret_cast<char16_t*>(sql.data());
            std::copy(cabeza.utf16(), cabeza.utf16() + cabeza.size(), inicio);
            sql.truncate(LiteralSQL::EscribeTexto(inicio + cabeza.size(), articulo, 25) - inicio);
            d.AbreRecordset(sql, rs, nullptr, 0, 1);
            for (; !rs.Bof() && !rs.Eof(); rs.MoveNext())
                filas_.push_back({RecortaBlancos(rs.Fields(0).Texto()), RecortaBlancos(rs.Fields(1).Texto()),
                                  apoyo::ValorNumerico(gFunciones().ValorNoNulo(rs.Fields(2)))});
        };
        const auto cierra = [&] { d.CierraRecordset(rs); };
        static const Reporte reporta = ReportaA(QStringLiteral("CantidadEnUnidad"));
        CorrePasos({std::cref(lee), std::cref(cierra)}, reporta);
    }
    // The units are compared trimmed and without regard to case, as the
    // lookup's statement compares them.
    std::optional<Equivalencia> Busca(const QString& origen, const QString& destino) const {
        for (const Fila& f : filas_)
            if (MismaUnidad(f.de, origen) && MismaUnidad(f.a, destino)) return Equivalencia{true, f.coeficiente};
        for (const Fila& f : filas_)
            if (MismaUnidad(f.de, destino) && MismaUnidad(f.a, origen)) return Equivalencia{false, f.coeficiente};
        return std::nullopt;
    }

private:
    struct Fila {
        QString de, a;
        double coeficiente;
    };
    QVector<Fila> filas_;
};

// The one conversion, with the lookup of the article's equivalence given:
// `equivalencia(origen, destino)` gives a std::optional<Equivalencia>.
template <class BuscaEquivalencias>
std::optional<double> Convierte(const QString& IdArticulo, const QString& UnidadOrigen, double Cantidad,
                                const QString& UnidadDestino, const BuscaEquivalencias& equivalencia) {
    if (Cantidad == 0) return 0.0;
    QString origen = RecortaBlancos(UnidadOrigen), destino = RecortaBlancos(UnidadDestino);
    if (MismaUnidad(origen, destino)) return Cantidad;
    if (origen.isEmpty() || destino.isEmpty()) {
        const QString base = BaseDe(IdArticulo);
        if (origen.isEmpty()) origen = base;
        if (destino.isEmpty()) destino = base;
        if (MismaUnidad(origen, destino)) return Cantidad;
    }
    if (origen.isEmpty() || destino.isEmpty()) return std::nullopt;
    const std::optional<Equivalencia> e = equivalencia(origen, destino);
    if (!e) return std::nullopt;
    // An equivalence of coefficient 0 converts nothing, in either direction:
    // multiplied, it would turn any quantity into none.
    if (e->coeficiente == 0) throw Falla(11, QStringLiteral("División por cero: ") + DetalleCoeficiente(IdArticulo, origen, destino));
    const double convertida = e->divide ? Cantidad / e->coeficiente : Cantidad * e->coeficiente;
    return Valor::Moneda(convertida).ComoDoble();
}

}  // namespace

std::optional<double> CantidadEnUnidad(const QString& IdArticulo, const QString& UnidadOrigen, double Cantidad,
                                       const QString& UnidadDestino) {
    return Convierte(IdArticulo, UnidadOrigen, Cantidad, UnidadDestino, [&](const QString& o, const QString& d) {
        return BuscaEquivalencia(IdArticulo, o, d);
    });
}

ConversionUnidades::ConversionUnidades(const QString& IdArticulo, const QString& Unidad, const QString& OtraUnidad)
    : articulo_(IdArticulo), unidad_(RecortaBlancos(Unidad)), otra_(RecortaBlancos(OtraUnidad)) {}

void ConversionUnidades::Lee() const {
    if (leidas_) return;
    leidas_ = true;
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    // Both rows in one statement, each unit as the lookup of one row writes it.
    const QString u = f.AnchoFijo(unidad_, 4), o = f.AnchoFijo(otra_, 4);
    const QString unidades = QStringLiteral(" IN ('") + Dobla(u) + QStringLiteral("', '") + Dobla(o) + QStringLiteral("')");
    std::optional<Equivalencia> uo, ou;  // the row from u to o, the row from o to u
    Recordset rs;
    CorrePasos({
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = '") +
                                Articulo25(RecortaBlancos(articulo_)) + QStringLiteral("' AND IDUNIDAD") + unidades +
                                QStringLiteral(" AND IDUNIDAD_EQUIV") + unidades,
                            rs, nullptr, 0, 1);
            // The rows are told apart as the statement compares the units.
            for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
                const QString de = rs.Fields(0).Texto(), a = rs.Fields(1).Texto();
                const Equivalencia e{true, apoyo::ValorNumerico(f.ValorNoNulo(rs.Fields(2)))};
                if (!uo && ColacionTSQL::Compara(de, u) == 0 && ColacionTSQL::Compara(a, o) == 0) uo = e;
                if (!ou && ColacionTSQL::Compara(de, o) == 0 && ColacionTSQL::Compara(a, u) == 0) ou = e;
            }
        },
        [&] { d.CierraRecordset(rs); },
    }, ReportaA(QStringLiteral("CantidadEnUnidad")));
    // As BuscaEquivalencia takes them: the row of the direction, else the opposite one.
    const auto opuesta = [](std::optional<Equivalencia> e) {
        if (e) e->divide = false;
        return e;
    };
    ida_ = uo ? uo : opuesta(ou);
    vuelta_ = ou ? ou : opuesta(uo);
}

std::optional<double> ConversionUnidades::CantidadEnUnidad(const QString& UnidadOrigen, double Cantidad,
                                                           const QString& UnidadDestino) const {
    return Convierte(articulo_, UnidadOrigen, Cantidad, UnidadDestino, [&](const QString& o, const QString& d) {
        const bool ida = MismaUnidad(o, unidad_) && MismaUnidad(d, otra_);
        const bool vuelta = MismaUnidad(o, otra_) && MismaUnidad(d, unidad_);
        if (!ida && !vuelta) return BuscaEquivalencia(articulo_, o, d);
        Lee();
        return ida ? ida_ : vuelta_;
    });
}

bool EsUnidadDelArticulo(const QString& IdArticulo, const QString& Unidad) {
    QString unidad = RecortaBlancos(Unidad);
    if (unidad.isEmpty()) return true;
    const QString base = BaseDe(IdArticulo);
    if (MismaUnidad(unidad, base)) return true;
    return !base.isEmpty() && BuscaEquivalencia(IdArticulo, base, unidad).has_value();
}

QString TextoEquivalencia(const QString& IdArticulo, const QString& UnidadLinea, double Cantidad,
                          const QString& UnidadBase) {
    // A line of the article in another of its units: said in the base unit
    // only when an equivalence says how much that is.
    const std::optional<double> enBase = CantidadEnUnidad(IdArticulo, UnidadLinea, Cantidad, UnidadBase);
    if (!enBase)
        return QStringLiteral("Sin equivalencia de ") + RecortaBlancos(UnidadLinea) + QStringLiteral(" a ") +
               RecortaBlancos(UnidadBase);
    return u"Equiv " % Valor(*enBase).Texto() % u' ' % UnidadBase;
}

namespace {
using LiteralSQL::Sentencia;
using Ancho = LiteralSQL::Valorado;

// The article's accepted lines of open requisitions, added up per unit: the
// units are converted afterwards, a few at most per article.
QString SentenciaReserva(const QString& IdArticulo) {
    return Sentencia(u"SELECT UNIMED, sum(Cantidad) AS Cant FROM BrisomarDet with(nolock) inner join Brisomar on "
                     u"Brisomardet.nrosolicitud = Brisomar.nrosolicitud WHERE IdArticulo = ",
                     Ancho{IdArticulo, 25}, u" and estado = 0 and finalizada = 0 GROUP BY UNIMED");
}

// Every open requisition's accepted lines: one read for a whole load (see
// ReservasDeCarga). It starts from the open requisitions and reads their
// lines from the lines' index by number alone (IX_BRISOMARDET_SOLICITUD):
// the state is compared as "+estado", which means the same, so that the
// embedded database does not start from the index of the accepted lines,
// which holds every accepted line the store room ever had (each then looked
// up among the open requisitions). The lines are added up per article and
// unit here, not by the statement, whose grouping sorted them all first:
// that takes bench-carga-ot's load over 200,000 stored lines from 342.8 M
// to 280.2 M instructions, and leaves it at 173.9 M on an empty history
// (`valgrind --tool=callgrind --toggle-collect='*CargaOrdenTrabajo*'
// build/bin/bench-carga-ot 1000 1 --historia 200000`, and `--historia 0`).
constexpr QStringView kLineasAbiertas(
    u"SELECT Brisomardet.IdArticulo AS IdArticulo, UNIMED, Cantidad AS Cant FROM Brisomar inner join BrisomarDet "
    u"with(nolock) on Brisomardet.nrosolicitud = Brisomar.nrosolicitud WHERE finalizada = 0 and +estado = 0");

// The same for some articles only, `kReservasDe` + " IN (" + their codes as
// literals + ")" + `kReservasDeFin`: it starts from the accepted lines of
// each article (IX_BRISOMARDET_RESERVA), each looked up among the
// requisitions, and they come in the order of the groups, unsorted. It
// reads every accepted line the articles ever had, the other read every
// line of the open requisitions: the smaller is taken, judged by the count
// of open requisitions, which costs little. With 200,000 stored lines, a
// tenth of them open (1,000 open requisitions; `bench-requisicion N 2
// --historia 200000` under callgrind), the read per article costs 4.7 M
// instructions per save of 10 articles and 450 M of 1,000, the read of the
// open ones 54 M whatever the save: they meet near 180 articles, an article
// for every 5 or 6 open requisitions.
constexpr qint64 kAbiertasPorArticulo = 5;
constexpr QStringView kSolicitudesAbiertas(u"SELECT count(*) AS n FROM Brisomar with(nolock) WHERE finalizada = 0");
constexpr QStringView kReservasDe(
    u"SELECT Brisomardet.IdArticulo AS IdArticulo, UNIMED, sum(Cantidad) AS Cant FROM BrisomarDet with(nolock) inner "
    u"join Brisomar on Brisomardet.nrosolicitud = Brisomar.nrosolicitud WHERE estado = 0 and finalizada = 0 and "
    u"Brisomardet.IdArticulo");
constexpr QStringView kReservasDeFin(u" GROUP BY Brisomardet.IdArticulo, UNIMED");
// Codes per statement: the IN list stays far below any statement's limits.
constexpr qsizetype kArticulosPorSentencia = 500;

ReservasDeCarga::Datos* gReservasDeCarga = nullptr;
}  // namespace

struct ReservasDeCarga::Datos {
    bool leidas = false, validas = false;
    // the articles to read (as given, then as literals), and as keys once
    // they are read; none: every open requisition's lines
    std::optional<QStringList> articulos;
    QSet<QString> pedidos;
    // per article as the database compares codes, its units in the order
    // the statement per article gives them
    QHash<QString, QVector<QPair<QString, double>>> porArticulo;
    // The rows of the article, read at the first call; null when the read
    // failed (the caller then reads the article alone).
    const QVector<QPair<QString, double>>* De(const QString& IdArticulo) {
        if (!leidas) {
            leidas = true;
            KelvaraDatos& d = gDatos();
            KelvaraFunciones& f = gFunciones();
            Recordset rs;
            static const Reporte reporta = ReportaA(QStringLiteral("ControStockBrsmReseva"));
            // Whichever read is smaller: the articles' accepted lines, however
            // old, or the lines of every open requisition (see kReservasDe).
            if (articulos && !articulos->isEmpty()) {
                qint64 abiertas = -1;
                CorrePasos({
                    [&] { d.AbreRecordset(kSolicitudesAbiertas.toString(), rs, nullptr, 0, 1); },
                    [&] { abiertas = rs.Eof() ? 0 : rs.Fields(0).ComoEntero(); },
                    [&] { d.CierraRecordset(rs); },
                }, reporta);
                if (qint64(articulos->size()) * kAbiertasPorArticulo >= abiertas) {
                    articulos.reset();
                } else {
                    pedidos.reserve(articulos->size());
                    for (QString& a : *articulos) {
                        // as the statement compares it: without NULs, which
                        // no literal holds
                        if (a.contains(QChar(0))) a.remove(QChar(0));
                        pedidos.insert(ColacionTSQL::Clave(a));
                        a = LiteralSQL::Texto(a);
                    }
                }
            }
            // the statements: one for every open requisition, or one per
            // batch of the articles asked for
            QStringList sentencias;
            const bool sueltas = !articulos;
            if (!articulos)
                sentencias << kLineasAbiertas.toString();
            else
                for (qsizetype i = 0; i < articulos->size(); i += kArticulosPorSentencia)
                    sentencias << kReservasDe.toString() + QStringLiteral(" IN (") +
                                      articulos->mid(i, kArticulosPorSentencia).join(QLatin1Char(',')) +
                                      QLatin1Char(')') + kReservasDeFin.toString();
            porArticulo.clear();
            validas = true;
            for (const QString& sql : std::as_const(sentencias)) {
                validas = false;
                CorrePasos({
                    [&] { d.AbreRecordset(sql, rs, nullptr, 0, 1); },
                    [&] {
                        const int cArticulo = rs.IndiceCampo(QStringLiteral("IdArticulo")),
                                  cUnidad = rs.IndiceCampo(QStringLiteral("UNIMED")),
                                  cCantidad = rs.IndiceCampo(QStringLiteral("Cant"));
                        for (; !rs.Eof(); rs.MoveNext()) {
                            const Valor articulo = rs.Fields(cArticulo);
                            if (articulo.EsNulo()) continue;
                            auto& unidades = porArticulo[ColacionTSQL::Clave(articulo.Texto())];
                            QString unidad = RecortaBlancos(f.ValorNoNulo(rs.Fields(cUnidad)).Texto());
                            const double cantidad = f.TextoADoble(f.ValorNoNulo(rs.Fields(cCantidad)));
                            if (sueltas) {
                                auto u = std::find_if(unidades.begin(), unidades.end(), [&](const auto& p) {
                                    return ColacionTSQL::Compara(p.first, unidad) == 0;
                                });
                                if (u != unidades.end()) {
                                    u->second += cantidad;
                                    continue;
                                }
                            }
                            unidades.append({std::move(unidad), cantidad});
                        }
                        validas = true;
                    },
                    [&] { d.CierraRecordset(rs); },
                }, reporta);
                if (!validas) break;
            }
            if (sueltas && validas)
                for (auto& unidades : porArticulo)
                    if (unidades.size() > 1)
                        std::sort(unidades.begin(), unidades.end(), [](const auto& a, const auto& b) {
                            return ColacionTSQL::Compara(a.first, b.first) < 0;
                        });
        }
        if (!validas) return nullptr;
        // the code as the statement per article writes it: without NULs
        static const QVector<QPair<QString, double>> ninguna;
        const QString clave = ColacionTSQL::Clave(
            IdArticulo.contains(QChar(0)) ? QString(IdArticulo).remove(QChar(0)) : IdArticulo);
        const auto it = porArticulo.constFind(clave);
        if (it != porArticulo.cend()) return &*it;
        return articulos && !pedidos.contains(clave) ? nullptr : &ninguna;
    }
};

ReservasDeCarga::ReservasDeCarga() : datos_(std::make_unique<Datos>()), anterior_(gReservasDeCarga) {
    gReservasDeCarga = datos_.get();
}
ReservasDeCarga::ReservasDeCarga(const QStringList& articulos) : ReservasDeCarga() {
    datos_->articulos = articulos;
}
ReservasDeCarga::~ReservasDeCarga() { gReservasDeCarga = anterior_; }

QString ReservaArticulo::Texto() const {
    QString texto = QString::number(EnBase);
    for (const QString& aparte : SinEquivalencia) texto += QStringLiteral(" + ") + aparte;
    return texto;
}

ReservaArticulo ReservaBrsm(const QString& IdArticulo, const QString& UnidadBase) {
    ReservaArticulo reserva;
    if (RecortaBlancos(IdArticulo).isEmpty()) return reserva;
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    QVector<QPair<QString, double>> porUnidad;
    QString base = RecortaBlancos(UnidadBase);
    static const Reporte reporta = ReportaA(QStringLiteral("ControStockBrsmReseva"));
    double enBase = 0;
    Recordset rs;
    const QVector<QPair<QString, double>>* deCarga = gReservasDeCarga ? gReservasDeCarga->De(IdArticulo) : nullptr;
    // Nothing held: nothing to add up. With the key of a code in ASCII
    // written without Unicode's tables (ColacionTSQL::Clave) and a code
    // without NULs not copied, that takes bench-carga-ot's load from
    // 176.33 M to 173.80 M instructions (1.4 %; `valgrind --tool=callgrind
    // --toggle-collect='*CargaOrdenTrabajo*' build/bin/bench-carga-ot 1000
    // 1`), bench-requisicion's save and reload 1.1 M of 182 M per round.
    if (deCarga && deCarga->isEmpty()) return reserva;
    CorrePasos({
        [&] {
            if (!deCarga) d.AbreRecordset(SentenciaReserva(IdArticulo), rs, nullptr, 0, 1);
        },
        [&] {
            porUnidad.clear();
            if (deCarga) {
                porUnidad = *deCarga;
                return;
            }
            if (rs.Eof()) return;
            const int cUnidad = rs.IndiceCampo(QStringLiteral("UNIMED")), cCantidad = rs.IndiceCampo(QStringLiteral("Cant"));
            for (; !rs.Eof(); rs.MoveNext())
                porUnidad.append({RecortaBlancos(f.ValorNoNulo(rs.Fields(cUnidad)).Texto()),
                                  f.TextoADoble(f.ValorNoNulo(rs.Fields(cCantidad)))});
        },
        [&] { d.CierraRecordset(rs); },
        [&] {
            enBase = 0;
            reserva.SinEquivalencia.clear();
            for (const auto& [unidad, cantidad] : std::as_const(porUnidad)) {
                // A line stored without a unit is in the base unit.
                if (unidad.isEmpty() || MismaUnidad(unidad, base)) {
                    enBase += cantidad;
                    continue;
                }
                if (base.isEmpty()) base = BaseDe(IdArticulo);
                // An article without a base unit has nothing to convert to.
                if (base.isEmpty() || MismaUnidad(unidad, base)) {
                    enBase += cantidad;
                    continue;
                }
                if (const auto convertida = CantidadEnUnidad(IdArticulo, unidad, cantidad, base))
                    enBase += *convertida;
                else if (cantidad != 0)
                    reserva.SinEquivalencia << Valor(cantidad).Texto() + QLatin1Char(' ') + unidad;
            }
        },
    }, reporta);
    reserva.EnBase = EnteroPar32(enBase);
    return reserva;
}

qint32 ControStockBrsmReseva(const QString& IdArticulo) { return ReservaBrsm(IdArticulo).EnBase; }

namespace {
// Where an article's balance is read from, for a deposit: with the option
// USA_STK_STOCK_UDKG, the row of that deposit in STK_STOCK_UDKG, whatever
// the unit (a blank deposit is the row of the blank deposit, not a sum);
// otherwise STK_SALDOS_UNIDADES in the unit asked, the row of that deposit,
// or with a blank deposit the rows of every deposit added up. The one rule
// of both readings below.
enum class FuenteStock { UnidadesKg, Deposito, TodosLosDepositos };
FuenteStock FuenteDeStock(const QString& IdDeposito) {
    if (gUsaStkStockUdKg) return FuenteStock::UnidadesKg;
    return RecortaBlancos(IdDeposito).isEmpty() ? FuenteStock::TodosLosDepositos : FuenteStock::Deposito;
}
}  // namespace

void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& IdUnidad, double& Stock) {
    if (RecortaBlancos(IdArticulo).isEmpty()) return;
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    QString sql;
    Recordset rs;
    static const Reporte reporta = ReportaA(QStringLiteral("ControlStock"));
    CorrePasos({
        [&] {
            const Ancho articulo{IdArticulo, 25};
            switch (FuenteDeStock(IdDeposito)) {
            case FuenteStock::UnidadesKg:
                sql = Sentencia(u"SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = ",
                                articulo, u" AND IDDEPOSITO = ", Ancho{IdDeposito, 4});
                break;
            case FuenteStock::Deposito:
                sql = Sentencia(u"SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ", articulo,
                                u" AND EQUIVALENCIA = ", Ancho{IdUnidad, 4}, u" AND IDDEPOSITO = ", Ancho{IdDeposito, 4});
                break;
            case FuenteStock::TodosLosDepositos:
                sql = Sentencia(u"SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ",
                                articulo, u" AND EQUIVALENCIA = ", Ancho{IdUnidad, 4}, u" ");
                break;
            }
        },
        [&] {
            d.AbreRecordset(sql, rs, nullptr, 0, 1);
            // the one column the statement reads
            Stock = rs.Bof() ? 0 : f.TextoADoble(f.ValorNoNulo(rs.Fields(0)));
        },
        [&] { d.CierraRecordset(rs); },
    }, reporta);
}

namespace StockDeArticulos {

QString Union() {
    return gUsaStkStockUdKg ? QStringLiteral(" LEFT JOIN STK_STOCK_UDKG s with(nolock) ON s.IDARTICULO = a.IDARTICULO")
                            : QStringLiteral(" LEFT JOIN STK_SALDOS_UNIDADES s with(nolock) ON s.IDARTICULO = "
                                             "a.IDARTICULO AND s.EQUIVALENCIA = a.IDUNIDAD");
}

QString Columnas() {
    return gUsaStkStockUdKg ? QStringLiteral("s.IDDEPOSITO, s.CANTIDADUD") : QStringLiteral("s.IDDEPOSITO, s.STOCK");
}

bool Cuenta(const QString& IdDeposito, const QString& deposito) {
    // compared as the statement of ControlStock compares them
    return FuenteDeStock(IdDeposito) == FuenteStock::TodosLosDepositos ||
           ColacionTSQL::Compara(deposito, gFunciones().AnchoFijo(IdDeposito, 4)) == 0;
}

}  // namespace StockDeArticulos

void ConvierteUnidadesFila(Grilla& Grid) {
    const int fila = Grid.Row();
    auto celda = [&](int col) { return Grid.TextMatrix(fila, col); };
    auto pon = [&](int col, QString texto) { Grid.PonTextoCelda(fila, col, std::move(texto)); };
    auto igual = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // the line's article, quantity and units, the same for every unit told;
    // its equivalences read at the first conversion that needs them
    const QString articulo = celda(0), unidadLinea = celda(5), unidadEquiv = celda(9);
    const double cantidad = gFunciones().TextoAMoneda(Valor(celda(7)));
    std::optional<EquivalenciasDe> equivalencias;
    auto hacia = [&](const QString& unidad) {
        // the quantity of the unit told in the line's unit, as the grid has
        // always shown it; a unit without an equivalence shows 0
        const std::optional<double> q =
            Convierte(articulo, unidad, cantidad, unidadLinea, [&](const QString& o, const QString& d) {
                if (!equivalencias) equivalencias.emplace(articulo);
                return equivalencias->Busca(o, d);
            });
        return Valor(q.value_or(0)).Texto();
    };
    // Packages: only for articles that do not ask for an equivalent unit.
    if (!igual(celda(94), QStringLiteral("-1"))) {
        if (!igual(unidadEquiv, gUnidadMedidaBL)) pon(63, hacia(gUnidadMedidaBL));
        else pon(63, celda(10));
    }
    const struct {
        const QString& unidad;
        int columna;
    } pasadas[] = {{gUnidadMedidaM3, 62}, {gUnidadMedidaKG, 64}};
    for (const auto& p : pasadas) {
        if (!igual(unidadEquiv, p.unidad)) pon(p.columna, hacia(p.unidad));
        else pon(p.columna, igual(unidadLinea, unidadEquiv) ? celda(7) : celda(10));
    }
}

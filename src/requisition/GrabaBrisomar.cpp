#include "GrabaBrisomar.h"
#include "FrmBrisomar.h"
#include "FrmBrisomarVista.h"
#include "HuellaSolicitud.h"
#include "ImprimeBrisomar.h"
#include "InsumosBrisomar.h"
#include "RevisaLineasBrisomar.h"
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
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>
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

// The lines of a save judged, as the save is to store them: the amounts
// their columns must hold, at least one with a quantity, and every line by
// the save's last gate (RevisaLineasBrisomar.h). None when refused (told,
// ConError set).
std::shared_ptr<const LineasJuzgadas> JuzgaLineas(FrmBrisomar& f) {
    if (!ImportesGrabables(f) || !HayCantidades(f)) return nullptr;
    std::optional<LineasJuzgadas> juzgadas = RevisaLineas(f);
    if (!juzgadas) {
        f.ConError = Valor(true);
        return nullptr;
    }
    return std::make_shared<const LineasJuzgadas>(std::move(*juzgadas));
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
}  // namespace

namespace GrabacionBrisomar {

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
                                        QString* sinEquivalencia, QStringList* textos) {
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

}  // namespace GrabacionBrisomar

namespace {

// The price of a line as the save writes it: the cell read as a number and
// written as a number literal, and that literal read and written again (a
// blank cell so becomes 0).
QString LiteralPrecio(const QString& celda) { return LiteralSQL::Numero(Valor(LiteralSQL::Numero(Valor(celda)))); }

// The save's transaction: begun when it is made, rolled back when it
// ends without having been committed, whatever way the save leaves
// (a refusal found inside, a fault raised). A refusal rolls it back
// itself before it is told: no message may wait while the transaction
// holds the database.
class TransaccionGrabacion {
public:
    TransaccionGrabacion() : nivel_(gDatos().Conexion().NivelTransaccion()) {
        gDatos().Conexion().Execute(QStringLiteral("BEGIN TRANSACTION"));
    }
    ~TransaccionGrabacion() {
        try {
            Deshaz();
        } catch (...) {
            // the caller's rule rolls back what is still open
        }
    }
    TransaccionGrabacion(const TransaccionGrabacion&) = delete;
    TransaccionGrabacion& operator=(const TransaccionGrabacion&) = delete;
    void Confirma() {
        gDatos().Conexion().Execute(QStringLiteral("COMMIT TRANSACTION"));
        hecha_ = true;
    }
    // Only its own: one that an outer action holds open is that action's.
    void Deshaz() {
        if (hecha_) return;
        hecha_ = true;
        KelvaraDatos& d = gDatos();
        if (d.Conectado() && d.Conexion().NivelTransaccion() > nivel_) d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    }

private:
    const int nivel_;
    bool hecha_ = false;
};

// The save of the lines the validation judged; a fault raises out of it,
// and the caller undoes the transaction before it tells the user.
void Graba(FrmBrisomar& f, const LineasJuzgadas& juzgadas) {
    KelvaraDatos& d = gDatos();
    // The number-range service may have something to tell the user: it is
    // asked before the transaction, whose numbers it does not depend on.
    QString motivo;
    const QString sucursal = f.PuntoDeVentaSolicitud(&motivo);
    if (sucursal.isEmpty()) {
        MsgBox(motivo, Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
        f.ConError = Valor(true);
        return;
    }
    TransaccionGrabacion transaccion;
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
            transaccion.Deshaz();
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
        transaccion.Deshaz();
        const Falla falla(error.NativeError, error.Description);
        if (RechazoSinRemedio(falla)) RechazoSinRemedioAvisado();
        MsgBox(RechazoSinRemedio(falla)
                   ? TextoRechazoSinRemedio(falla, d.BaseDatosSesion, QStringLiteral("La solicitud no se grabó."))
                   : QStringLiteral("No se pudo grabar la solicitud ") + nro + QStringLiteral(": ") + error.Description,
               Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
        f.ConError = Valor(true);
        return;
    }

    // Lines: those the validation judged, each numbered by its grid row;
    // each raises the prepared quantity of its origin's input.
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
    for (const LineaAGrabar& l : juzgadas.lineas) {
        const QString& codigo = l.articulo;
        const QString &tc = l.tc, &cpte = l.cpte;
        TextoSentencia insert(insertTexto, kInsertLinea.size() + 160 +
                              2 * (codigo.size() + l.descripcion.size() + l.cliente.size() + l.ot.size()));
        insert << kInsertLinea << QStringView(clave) << ',';
        insert.Texto(codigo, 25) << ',';
        insert.Texto(l.descripcion) << ',';
        insert.Texto(l.unidad, 4) << ',';
        insert.Numero(l.cantidad) << QLatin1StringView(",1,") << QStringView(usuario) << ',';
        insert.Numero(l.secuencia) << ',';
        insert.Texto(l.cliente) << ',';
        insert.Texto(l.ot) << ',' << QStringView(LiteralPrecio(l.precio)) << ',';
        insert.Texto(tc) << ',';
        insert.Texto(cpte) << ')';
        InsumosArticulo* insumos = !tc.isEmpty() && !cpte.isEmpty() ? ordenes.De(tc, cpte, codigo) : nullptr;
        QString sinEquivalencia, codigoPropio, unidadPropia;
        const std::optional<qsizetype> nUpdates =
            SubePreparadas(insumos, Recortado(codigo, codigoPropio), Recortado(l.unidad, unidadPropia), l.cantidad, tc,
                           cpte, codigo, &sinEquivalencia, &updates);
        if (!nUpdates) {
            // Raising the input by the line's figure in another unit would
            // prepare what nobody asked for: nothing is stored.
            // The validation found none a moment ago: another program
            // changed the order's inputs since.
            transaccion.Deshaz();
            MsgBox(TextoSinEquivalencia(l, sinEquivalencia),
                   Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
            f.ConError = Valor(true);
            f.MSFlexGrid2.MueveA(l.secuencia, ColCantidad);
            f.ControlDelRechazo = &f.MSFlexGrid2;
            return;
        }
        d.Conexion().Execute(insert.Hecho());
        for (qsizetype k = 0; k < *nUpdates; ++k) d.Conexion().Execute(updates.at(k));
    }
    if (juzgadas.lineas.isEmpty()) {
        transaccion.Deshaz();
        MsgBox(QStringLiteral("No se encontraron artículos para la solicitud!!!"),
               Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al Usuario"));
        f.ConError = Valor(true);
        f.ControlDelRechazo = &f.MSFlexGrid2;
        return;
    }
    transaccion.Confirma();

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
    f.LineasParaGrabar.reset();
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
    // origin's inputs: what the save then writes.
    if (!f.HayError() && !f.ModoBaja) f.LineasParaGrabar = JuzgaLineas(f);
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
    // The lines the validation judged are what a save stores; a save no
    // validation judged judges them first.
    std::shared_ptr<const LineasJuzgadas> juzgadas = std::exchange(f.LineasParaGrabar, nullptr);
    CorreEntera(gDatos(), [&f, &juzgadas] {
        f.ConError = Valor(false);
        const QString nro = NumeroDelEncabezado(f);
        if (f.ModoBaja) {
            Borra(f, nro);
            return;
        }
        if (!juzgadas) juzgadas = JuzgaLineas(f);
        if (juzgadas) Graba(f, *juzgadas);
    }, falla, ocupada);
}

void EnlazaGrabacion(FrmBrisomar& f, QWidget* padre) {
    f.Enlaces.Datosvalidos = [](FrmBrisomar& v) { return Datosvalidos(v); };
    f.Enlaces.ActualizarDatos = [](FrmBrisomar& v) { ActualizarDatos(v); };
    f.Enlaces.RehusaBorrar = [](FrmBrisomar& v) { return RehusaBorrar(v); };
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

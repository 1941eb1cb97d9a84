#include "CargaLineasBrisomar.h"
#include "FiltroCarga.h"
#include "FrmBrisomar.h"
#include "FrmFiltrosCarga.h"
#include "LineasBrisomar.h"
#include "lookup/BuscaArticulo.h"
#include "numbering/ClsCmnCptes.h"
#include "numbering/ModStock.h"
#include "platform/AvisosBase.h"
#include "platform/BaseOcupada.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/Recordset.h"
#include "platform/ui/EditorCelda.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringBuilder>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
using Col = LineasBrisomar::Columna;
const QString kTitulo = QStringLiteral("Cargando Artículos");
const QString kFiltroPicker = QStringLiteral(" finalizada = 0 and anulada = 0 ");

// A field's text, trimmed; a null one is empty, as through ValorNoNulo.
QString Limpio(const Valor& v) { return v.Texto().trimmed(); }

// A quantity field as TextoAMoneda reads its text (a null one as an empty
// text). A finite number is read as it stands: its text is the shortest
// that reads back as that same number, so nothing is lost by not writing it.
double Monto(const Valor& v) {
    KelvaraFunciones& fn = gFunciones();
    if (v.EsNumero() && std::isfinite(v.ComoDoble())) return fn.TextoAMoneda(v);
    return fn.TextoAMoneda(v.Texto());
}

// The components of a composite article; none for a plain one.
void AbreComponentes(const QString& articulo, Recordset& rs) {
    static constexpr char16_t kSelect[] = u"SELECT * FROM V_MA_ARTICULOS a inner join v_ma_insumos b on a.idarticulo = "
                                          u"b.idarticuloINSUMO  WHERE b.IDARTICULO = ";
    constexpr qsizetype kLargo = std::size(kSelect) - 1;
    // the code widened to 25 and quoted, written straight into the statement
    const QStringView codigo = QStringView(articulo).trimmed();
    QString sql(kLargo + LiteralSQL::LargoMaximoTexto(codigo, 25), Qt::Uninitialized);
    char16_t* inicio = reinterpret_cast<char16_t*>(sql.data());
    std::copy_n(kSelect, kLargo, inicio);
    sql.truncate(LiteralSQL::EscribeTexto(inicio + kLargo, codigo, 25) - inicio);
    gDatos().AbreRecordset(sql, rs);
}

// The window's own voucher class, created on first use.
ClsCmnCptes& Cptes(FrmBrisomar& ventana) {
    auto* p = ventana.findChild<QObject*>(QStringLiteral("ClsCmnCptesBrisomar"));
    struct Portador : QObject {
        ClsCmnCptes c;
    };
    if (!p) {
        p = new Portador;
        p->setObjectName(QStringLiteral("ClsCmnCptesBrisomar"));
        p->setParent(&ventana);
    }
    return static_cast<Portador*>(p)->c;
}

QString EligeOrden(FrmBrisomar& ventana, const QString& tc) {
    QString id, complemento = QStringLiteral("0"), proveedor;
    Cptes(ventana).ConsultaComprobante(tc, id, Valor(kFiltroPicker), complemento, proveedor);
    return id;
}

// A load the user ended from the error dialog.
struct CargaAbandonada : Pasos::Salida {};

// The count of lines the load in course has put in the grid; none outside
// a load.
const qint64* lineasDeLaCarga = nullptr;

// One step of a load under the error dialog, which shows the database's own
// error number: Retry runs the step again, any other answer ends the
// command (CargaAbandonada). A database busy with another user's work is
// asked as GRABAR asks it; the lines a load put in the grid before stay.
void PasoDeCarga(const QString& rutina, PasoEnCurso paso) {
    // The user is told how long the step waited, which the time-out bounds.
    QElapsedTimer reloj;
    const bool hecho = CorrePaso([&] {
        reloj.start();
        paso();
    }, [&](const Falla& falla) {
        const bool enCurso = lineasDeLaCarga && *lineasDeLaCarga > 0;
        // A file this program may no longer write: retrying cannot help.
        if (RechazoSinRemedio(falla)) {
            RechazoSinRemedioAvisado();
            return MsgBox(TextoRechazoSinRemedio(falla, gDatos().BaseDatosSesion,
                                                 enCurso ? QStringLiteral("La carga se detuvo: los artículos cargados "
                                                                          "hasta aquí quedan en la solicitud.")
                                                         : QStringLiteral("No se cargó ningún artículo.")),
                          Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
        }
        if (falla.Numero != kBaseOcupada) return gFunciones().MensajeError(falla, rutina);
        return PreguntaBaseOcupada(int(std::max<qint64>(1, (reloj.elapsed() + 500) / 1000)),
                                   enCurso ? QStringLiteral("La carga se detuvo: los artículos cargados hasta aquí "
                                                            "quedan en la solicitud.")
                                           : QStringLiteral("No se cargó ningún artículo."),
                                   enCurso ? QStringLiteral("termina la carga")
                                           : QStringLiteral("deja la solicitud como estaba"),
                                   QStringLiteral("Aviso al operador"));
    }, Pasos::Regla::SoloReintentar);
    if (!hecho) throw CargaAbandonada{};
}

// The order the user picks; none when the picker fails and the user does
// not retry, the failure reported as `rutina`'s.
QString PideOrden(FrmBrisomar& ventana, const QString& tc, const QString& rutina) {
    QString id;
    try {
        PasoDeCarga(rutina, [&] { id = EligeOrden(ventana, tc); });
    } catch (const CargaAbandonada&) {
        return QString();
    }
    return id;
}

// A requisition brought in from the pending list is stored already and is
// never saved again: lines added to it would be lost.
bool RehusaSiCargada(FrmBrisomar& ventana) {
    if (!ventana.SolicitudCargada) return false;
    MsgBox(QStringLiteral("La solicitud que se muestra ya está grabada y no admite líneas nuevas. Pulse NUEVO para "
                          "empezar una solicitud nueva y cargue los artículos en ella."),
           Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
    return true;
}
}  // namespace

// One load: the other commands off, the grid drawn once at the end, the
// banner closed and everything put back however the load ends.
class CargaLineasBrisomar::Sesion {
public:
    explicit Sesion(CargaLineasBrisomar& c) : c_(c), f_(c.f) {
        c_.cargando_ = true;
        c_.cuenta_ = 0;
        lineasDeLaCarga = &c_.cuenta_;
        c_.Total(0);
        c_.barra_ = 0;
        c_.rechazadas_.clear();
        for (BotonComando* b : Botones()) {
            botones_.push_back(b->Enabled);
            b->Enabled = false;
        }
        for (int p = 1; p <= 8; ++p) {
            propiedades_[p - 1] = f_.Propiedad(p);
            f_.HabilitaPropiedad(p, false);
        }
        pendientes_ = f_.MSFlexGrid1.Enabled;
        f_.MSFlexGrid1.Enabled = false;
        // The window takes no input and is not drawn while the lines come
        // in: the banner, a window of its own, shows the count.
        if (f_.Ventana) {
            f_.Ventana->setEnabled(false);
            f_.Ventana->setUpdatesEnabled(false);
        }
        redraw_ = f_.MSFlexGrid2.Redraw();
        f_.MSFlexGrid2.SetRedraw(false);
        emit f_.Cambiado();
        // From here on the window, which shows the commands off, is not
        // brought up to date line by line.
        masiva_.emplace();
    }
    ~Sesion() {
        gCartel().CartelCerrar();
        f_.OmitirMensaje = false;
        f_.MSFlexGrid2.SetRedraw(redraw_);
        size_t i = 0;
        for (BotonComando* b : Botones()) b->Enabled = botones_[i++];
        for (int p = 1; p <= 8; ++p) f_.HabilitaPropiedad(p, propiedades_[p - 1]);
        f_.MSFlexGrid1.Enabled = pendientes_;
        // The views catch up with the lines and the commands once, still
        // unseen, before the window is drawn again.
        masiva_.reset();
        if (f_.Ventana) {
            f_.Ventana->setUpdatesEnabled(true);
            f_.Ventana->setEnabled(true);
        }
        c_.cargando_ = false;
        lineasDeLaCarga = nullptr;
        // The status bar was drawn when the cursor reached the last line,
        // before its quantity was written: it shows that line as it is now.
        if (LineasBrisomar* lineas = LineasDe(f_)) lineas->MuestraDatosLinea();
        emit f_.Cambiado();
        // Switching the window off took the focus away: the lines get it
        // back, so that the user goes on typing on the last line loaded.
        if (f_.Ventana) f_.Ventana->activateWindow();
        f_.MSFlexGrid2.SetFocus();
    }

private:
    std::vector<BotonComando*> Botones() {
        return {&f_.CmdUsuario, &f_.CmdConsultar2,  &f_.CmdFinaliza,         &f_.CmdVerFac,
                &f_.CmdVerPendientes, &f_.CmdImprimir, &f_.CmdInsertar, &f_.cmdCargarTomaPedido,
                &f_.CmdDesdeOP, &f_.CmdFicha};
    }
    CargaLineasBrisomar& c_;
    FrmBrisomar& f_;
    std::vector<bool> botones_;
    bool propiedades_[8]{};
    bool pendientes_ = true;
    bool redraw_ = true;
    std::optional<EditorCelda::CargaMasiva> masiva_;
    // The reserve each line shows, read for the whole load at once.
    ReservasDeCarga reservas_;
};

CargaLineasBrisomar::CargaLineasBrisomar(FrmBrisomar& ventana) : QObject(&ventana), f(ventana) {
    setObjectName(QStringLiteral("CargaLineasBrisomar"));
    connect(&f.MSFlexGrid2, &Grilla::CeldaCambiada, this, &CargaLineasBrisomar::CeldaCambiada);
}

// A refused line's mark goes when the user changes its article.
void CargaLineasBrisomar::CeldaCambiada(int fila, int col) {
    if (cargando_ || col != Col::Articulo) return;
    Grilla& g = f.MSFlexGrid2;
    if (g.Row() != fila || g.Col() != col || g.CellForeColor() != kColorRechazo) return;
    g.SetCellForeColor(0);
    g.SetCellFontBold(false);
}

int CargaLineasBrisomar::FilaParaLinea() {
    Grilla& g = f.MSFlexGrid2;
    if (g.Rows() <= g.FixedRows() || !QStringView(g.TextoCelda(g.Rows() - 1, Col::Articulo)).trimmed().isEmpty())
        g.SetRows(g.Rows() + 1);
    const int fila = g.Rows() - 1;
    g.MueveA(fila, Col::Articulo);
    return fila;
}

bool CargaLineasBrisomar::Alimenta(const QString& articulo, const QString& descripcion, const QString& cantidad,
                                  const QString& tc, const QString& cpte, const std::optional<QString>& unidad) {
    Grilla& g = f.MSFlexGrid2;
    const int fila = FilaParaLinea();
    g.SetTextMatrix(fila, Col::Articulo, articulo);
    g.SetTextMatrix(fila, Col::Descripcion, descripcion);
    f.OmitirMensaje = true;
    const bool aceptada = f.IngresaEnLinea(fila, Col::Articulo, articulo);
    f.OmitirMensaje = false;
    if (!aceptada) {
        // The editor stayed open on the article: mark it while it is current.
        if (g.Row() == fila && g.Col() == Col::Articulo) {
            g.SetCellForeColor(kColorRechazo);
            g.SetCellFontBold(true);
        }
        rechazadas_ << QString::number(fila) + QStringLiteral(": ") + articulo;
    }
    // Leaving the article cell puts the editor's text into it and closes it.
    g.MueveA(fila, Col::Cantidad);
    g.SetTextMatrix(fila, Col::Articulo, articulo);
    g.SetTextMatrix(fila, Col::Cantidad, cantidad);
    // The line means what its source means: the validation gave it the
    // article's purchase unit, while the quantity is in the source's unit.
    if (unidad) {
        const QString enUnidad = unidad->isEmpty() ? g.TextMatrix(fila, Col::UnidadBase).trimmed() : *unidad;
        if (!enUnidad.isEmpty()) g.SetTextMatrix(fila, Col::Unidad, enUnidad);
    }
    if (!tc.isEmpty()) {
        g.SetTextMatrix(fila, Col::TcOrigen, tc);
        g.SetTextMatrix(fila, Col::CpteOrigen, cpte);
    }
    return Avanza();
}

void CargaLineasBrisomar::Total(qint64 total) {
    deTotal_ = u" de " % QString::number(total);
}

bool CargaLineasBrisomar::Avanza() {
    ++cuenta_;
    if (barra_ > 100) barra_ = 0;
    barra_ += 10;
    bool cancelado = false;
    char cuenta[24];
    const char* fin = std::to_chars(cuenta, cuenta + sizeof cuenta, cuenta_).ptr;
    gCartel().CartelMostrar(cancelado, Valor(kTitulo), Valor(QString(QLatin1StringView(cuenta, fin) % deTotal_)),
                            Valor(QString(barra_, QLatin1Char('|'))));
    return !cancelado;
}

void CargaLineasBrisomar::AvisaRechazadas() {
    if (rechazadas_.isEmpty()) return;
    MsgBox(QStringLiteral("Las siguientes líneas no pasaron la validación (artículo inexistente, suspendido o "
                          "bloqueado para compras) y quedaron marcadas en rojo:") +
               QStringLiteral("\r") + rechazadas_.join(QStringLiteral("\r")),
           Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
}

// ---- Work order ----------------------------------------------------------------

void CargaLineasBrisomar::cmdCargarTomaPedido_Click() {
    if (cargando_ || RehusaSiCargada(f)) return;
    const QString id = PideOrden(f, QStringLiteral("OT"), QStringLiteral("cmdCargarTomaPedido_Click"));
    if (id.trimmed().isEmpty()) return;
    CargaOrdenTrabajo(id);
}

void CargaLineasBrisomar::CargaOrdenTrabajo(const QString& id) {
    if (cargando_ || id.trimmed().isEmpty() || RehusaSiCargada(f)) return;
    const QString rutina = QStringLiteral("cmdCargarTomaPedido_Click");
    Recordset insumos, componentes;
    try {
        bool hayPresupuesto = false;
        Valor aprobado;
        QString presupuesto;
        PasoDeCarga(rutina, [&] {
            Recordset rs;
            gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC='PR' AND NROORDENDETRABAJO=") +
                                       LiteralSQL::Texto(id) + QStringLiteral(" AND ANULADA=0 AND ANTICIPO=0"),
                                   rs);
            hayPresupuesto = !rs.Eof();
            if (hayPresupuesto) {
                aprobado = rs.Fields(QStringLiteral("APROBADO"));
                presupuesto = Limpio(rs.Fields(QStringLiteral("IdComprobante")));
            }
            gDatos().CierraRecordset(rs);
        });
        if (hayPresupuesto) {
            if (!aprobado.EsNulo() && !aprobado.EsVacio() && !aprobado.ComoBooleano()) {
                MsgBox(QStringLiteral("El presupuesto ") + presupuesto +
                           QStringLiteral(" NO esta aprobado, toda OT con un presupuesto no tiene permitido generar "
                                          "una salida del pañol sin estar aprobado el presupuesto"),
                       Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador!"));
                return;
            }
            PasoDeCarga(rutina, [&] {
                gDatos().EjecutaSQL(QStringLiteral("UPDATE V_MV_CPTE SET PRVENTA=") + LiteralSQL::Texto(presupuesto) +
                                    QStringLiteral(" WHERE TC='OT' AND IDCOMPROBANTE=") + LiteralSQL::Texto(id));
                // A link that could not be written is not passed over; the
                // dialog shows the database's own error.
                const Errores& errores = gDatos().Conexion().Errors();
                if (errores.Count() > 0)
                    throw Falla(errores.Item(0).NativeError, errores.Item(0).Description, rutina);
            });
        }
        PasoDeCarga(rutina, [&] {
            gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND IDCOMPROBANTE = ") +
                                       LiteralSQL::Texto(id) + QStringLiteral(" ORDER BY SECUENCIA"),
                                   insumos);
        });
        if (insumos.Eof()) {
            gDatos().CierraRecordset(insumos);
            return;
        }
        Sesion sesion(*this);
        Total(insumos.RecordCount());
        gCartel().CartelInicio(kTitulo, true);
        bool sigue = true;
        // Every input is a row of the one result: its columns are found by
        // name once (an unknown one raises when it is read, as by name).
        const int cArticulo = insumos.IndiceCampo(QStringLiteral("IdArticulo")),
                  cUnidad = insumos.IndiceCampo(QStringLiteral("IdUnidad")),
                  cCantidad = insumos.IndiceCampo(QStringLiteral("Cantidad")),
                  cPreparada = insumos.IndiceCampo(QStringLiteral("Cantidadpreparada")),
                  cDescripcion = insumos.IndiceCampo(QStringLiteral("Descripcion"));
        const QString tc = QStringLiteral("OT");
        try {
            while (sigue && !insumos.Eof()) {
                QString articulo, unidad;
                double resto = 0;
                PasoDeCarga(rutina, [&] {
                    articulo = Limpio(insumos.Fields(cArticulo));
                    unidad = Limpio(insumos.Fields(cUnidad));
                    AbreComponentes(articulo, componentes);
                    if (componentes.Eof()) resto = Monto(insumos.Fields(cCantidad)) - Monto(insumos.Fields(cPreparada));
                });
                if (componentes.Eof()) {
                    // At most four decimals: 10.3 - 0.1 is not written as 10.200000000000001.
                    if (resto > 0)
                        sigue = Alimenta(articulo, Limpio(insumos.Fields(cDescripcion)),
                                         Valor(std::round(resto * 10000.0) / 10000.0).Texto(), tc, id, unidad);
                } else {
                    while (sigue && !componentes.Eof()) {
                        sigue = Alimenta(Limpio(componentes.Fields(QStringLiteral("IdArticuloInsumo"))),
                                         Limpio(componentes.Fields(QStringLiteral("Descripcion"))),
                                         Limpio(componentes.Fields(QStringLiteral("Cantidad"))), tc, id,
                                         Limpio(componentes.Fields(QStringLiteral("IdUnidadInsumo"))));
                        componentes.MoveNext();
                    }
                }
                gDatos().CierraRecordset(componentes);
                insumos.MoveNext();
            }
        } catch (const CargaAbandonada&) {
            // the lines loaded so far stay
        } catch (const std::exception& e) {
            gFunciones().MensajeError(e, rutina);
        }
        gDatos().CierraRecordset(insumos);
        gDatos().CierraRecordset(componentes);
    } catch (const CargaAbandonada&) {
        gCartel().CartelCerrar();
        gDatos().CierraRecordset(insumos);
        return;
    } catch (const std::exception& e) {
        gCartel().CartelCerrar();
        gFunciones().MensajeError(e, rutina);
        return;
    }
    AvisaRechazadas();
}

// ---- Production order ----------------------------------------------------------

void CargaLineasBrisomar::CmdDesdeOP_Click() {
    if (cargando_ || RehusaSiCargada(f)) return;
    QString id = f.OrdenExterna;
    if (id.isEmpty()) id = PideOrden(f, QStringLiteral("OP"), QStringLiteral("CmdDesdeOP_Click"));
    if (id.trimmed().isEmpty()) return;
    CargaOrdenProduccion(id);
}

void CargaLineasBrisomar::CargaOrdenProduccion(const QString& id) {
    if (cargando_ || id.trimmed().isEmpty() || RehusaSiCargada(f)) return;
    const QString rutina = QStringLiteral("CmdDesdeOP_Click");
    Grilla& g = f.MSFlexGrid2;
    Recordset insumos, componentes, articulo;
    try {
        PasoDeCarga(rutina, [&] {
            gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'OP' AND IDCOMPROBANTE = ") +
                                       LiteralSQL::Texto(id),
                                   insumos);
        });
        if (insumos.Eof()) {
            gDatos().CierraRecordset(insumos);
            return;
        }
        Sesion sesion(*this);
        Total(insumos.RecordCount());
        gCartel().CartelInicio(kTitulo, true);
        bool sigue = true;
        try {
            while (sigue && !insumos.Eof()) {
                PasoDeCarga(rutina,
                            [&] { AbreComponentes(Limpio(insumos.Fields(QStringLiteral("IdArticulo"))), componentes); });
                while (sigue && !componentes.Eof()) {
                    const int fila = FilaParaLinea();
                    QString codigo = Limpio(componentes.Fields(QStringLiteral("IdArticuloInsumo")));
                    const QString unidadInsumo = Limpio(componentes.Fields(QStringLiteral("IdUnidadInsumo")));
                    const Valor cantidad = gFunciones().ValorNoNulo(componentes.Fields(QStringLiteral("Cantidad")));
                    if (!gFunciones().EsNumerico(cantidad.Texto().trimmed()))
                        throw Falla(13, QStringLiteral("No coinciden los tipos: la cantidad del componente ") + codigo +
                                            QStringLiteral(" no es un número"),
                                    rutina);
                    g.SetTextMatrix(fila, Col::Articulo, codigo);
                    g.SetTextMatrix(fila, Col::Descripcion, Limpio(componentes.Fields(QStringLiteral("Descripcion"))));
                    f.txtEdit2.SetText(codigo);
                    g.MueveA(fila, Col::Cantidad);
                    g.SetTextMatrix(fila, Col::Cantidad,
                                    Valor(gFunciones().TextoADoble(cantidad.Texto().trimmed()) * double(f.CantidadSpl)).Texto());
                    g.SetTextMatrix(fila, Col::TcOrigen, QStringLiteral("OP"));
                    g.SetTextMatrix(fila, Col::CpteOrigen, id);
                    // The article's columns; a retry writes them again.
                    PasoDeCarga(rutina, [&] {
                        QString buscado = codigo;
                        if (BuscaArticulo(buscado, articulo, true)) {
                            // The quantity is the bill's, in the bill's unit (the
                            // article's base unit when the bill names none).
                            g.SetTextMatrix(fila, Col::Unidad,
                                            unidadInsumo.isEmpty() ? Limpio(articulo.Fields(QStringLiteral("IdUnidad")))
                                                                   : unidadInsumo);
                            g.SetTextMatrix(fila, Col::CodBarra, Limpio(articulo.Fields(QStringLiteral("CodigoBarra"))));
                            g.SetTextMatrix(fila, Col::Marca,
                                            gDatos()
                                                .DescripcionCodigo(QStringLiteral("V_TA_TipoArticulo"),
                                                                   Limpio(articulo.Fields(QStringLiteral("IdTipo"))),
                                                                   QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8,
                                                                   QString(), true, false)
                                                .Texto());
                            g.SetTextMatrix(fila, Col::Presentacion,
                                            Limpio(articulo.Fields(QStringLiteral("Presentacion"))));
                            g.SetTextMatrix(fila, Col::UnidadBase, Limpio(articulo.Fields(QStringLiteral("IdUnidad"))));
                            g.SetTextMatrix(fila, Col::Precio, Limpio(articulo.Fields(QStringLiteral("Costo"))));
                        }
                        gDatos().CierraRecordset(articulo);
                    });
                    sigue = Avanza();
                    componentes.MoveNext();
                }
                gDatos().CierraRecordset(componentes);
                insumos.MoveNext();
            }
            if (sigue) {
                g.MueveA(g.Rows() - 1, Col::Articulo);
                g.SetRows(g.Rows() + 1);
            }
        } catch (const CargaAbandonada&) {
            // the lines loaded so far stay
        } catch (const std::exception& e) {
            gFunciones().MensajeError(e, rutina);
        }
        gDatos().CierraRecordset(insumos);
        gDatos().CierraRecordset(componentes);
        gDatos().CierraRecordset(articulo);
    } catch (const CargaAbandonada&) {
        gCartel().CartelCerrar();
        gDatos().CierraRecordset(insumos);
    } catch (const std::exception& e) {
        gCartel().CartelCerrar();
        gFunciones().MensajeError(e, rutina);
    }
}

// ---- Filtered articles ---------------------------------------------------------

void CargaLineasBrisomar::CmdInsertar_Click() {
    if (cargando_ || RehusaSiCargada(f)) return;
    FiltroCarga filtro;
    {
        // The header has no supplier box: the dialog starts with an empty one.
        FrmFiltrosCarga dialogo;
        MuestraModal(dialogo, f.Ventana);
        filtro = dialogo.Filtro;
    }
    if (filtro.Vacio()) return;
    CargaArticulos(filtro);
}

void CargaLineasBrisomar::CargaArticulos(const FiltroCarga& filtro) {
    if (cargando_ || filtro.Vacio() || RehusaSiCargada(f)) return;
    const QString rutina = QStringLiteral("CmdInsertar_Click");
    Recordset articulos;
    try {
        PasoDeCarga(rutina, [&] {
            gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS ") + WhereFiltroCarga(filtro), articulos);
        });
        if (articulos.Eof()) {
            gDatos().CierraRecordset(articulos);
            return;
        }
        Sesion sesion(*this);
        Total(articulos.RecordCount());
        gCartel().CartelInicio(kTitulo, true);
        bool sigue = true;
        try {
            while (sigue && !articulos.Eof()) {
                sigue = Alimenta(Limpio(articulos.Fields(QStringLiteral("IdArticulo"))),
                                 Limpio(articulos.Fields(QStringLiteral("Descripcion"))), QStringLiteral("0"), {}, {});
                articulos.MoveNext();
            }
        } catch (const std::exception& e) {
            gFunciones().MensajeError(e, rutina);
        }
        gDatos().CierraRecordset(articulos);
    } catch (const CargaAbandonada&) {
        gCartel().CartelCerrar();
        gDatos().CierraRecordset(articulos);
        return;
    } catch (const std::exception& e) {
        gCartel().CartelCerrar();
        gFunciones().MensajeError(e, rutina);
        return;
    }
    AvisaRechazadas();
}

// ---- Plugging in ---------------------------------------------------------------

CargaLineasBrisomar* CargaLineasDe(FrmBrisomar& ventana) {
    return ventana.findChild<CargaLineasBrisomar*>(QStringLiteral("CargaLineasBrisomar"));
}

CargaLineasBrisomar& EnlazaCargaLineas(FrmBrisomar& ventana) {
    if (CargaLineasBrisomar* c = CargaLineasDe(ventana)) return *c;
    auto* c = new CargaLineasBrisomar(ventana);
    EnlacesSolicitud& e = ventana.Enlaces;
    e.cmdCargarTomaPedido = [c](FrmBrisomar&) { c->cmdCargarTomaPedido_Click(); };
    e.CmdDesdeOP = [c](FrmBrisomar&) { c->CmdDesdeOP_Click(); };
    e.CmdInsertar = [c](FrmBrisomar&) { c->CmdInsertar_Click(); };
    return *c;
}

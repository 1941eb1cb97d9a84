#include "AsientoStock.h"
#include "ColumnasCpte.h"
#include "SignosStock.h"
#include "numbering/ModContable.h"
#include "numbering/ModNumeracion.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/ArmaSql.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include <QStringBuilder>
#include <optional>

using LiteralSQL::Dobla;

namespace {

const QStringList kVentas = {"FC", "TK", "TKFC", "FP", "NC", "NCP", "ND"};
const QStringList kCompras = {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"};
const QStringList kCmvDebe = {"FC", "TK", "TKFC", "FP", "ND"};
const QStringList kCmvHaber = {"NC", "NCFP"};

bool Igual(const QString& a, const char* b) { return RecortaBlancos(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
QString Comillas(const QString& v) { return LiteralSQL::Texto(v); }

enum Aviso { AvisoCargado = 1, AvisoTipoReg = 2 };

// An entry line: account, side and amount.
struct Linea {
    QString Cuenta;
    QString Lado;
    double Importe = 0;
};

}  // namespace

namespace {

QString SinApostrofes(const QString& motivo) {
    return motivo.contains(QLatin1Char('\'')) ? gFunciones().Reemplaza(motivo, QStringLiteral("'"), {}) : motivo;
}

// What a voucher type says of its entry: the lists it is in and the named
// types of the kinds the type decides.
enum ClaseTC { EnVentas = 1, EnCompras = 2, CmvDebe = 4, CmvHaber = 8, EsRMC = 16, EsEntrada = 32, EsSalida = 64 };

int ClaseDe(const QString& TC) {
    KelvaraFunciones& f = gFunciones();
    const Valor tc(TC);
    int clase = 0;
    if (f.EstaEnLista(tc, kVentas)) clase |= EnVentas;
    if (f.EstaEnLista(tc, kCompras)) clase |= EnCompras;
    if (f.EstaEnLista(tc, kCmvDebe)) clase |= CmvDebe;
    if (f.EstaEnLista(tc, kCmvHaber)) clase |= CmvHaber;
    if (Igual(TC, "RMC")) clase |= EsRMC;
    else if (Igual(TC, "IR") || Igual(TC, "AJP") || Igual(TC, "SI")) clase |= EsEntrada;
    else if (Igual(TC, "VS") || Igual(TC, "AJN")) clase |= EsSalida;
    return clase;
}

// What the result says before anything is written: the request's voucher,
// motive and sequence as far as the steps taken changed them.
AsientoGenerado SinTexto(const PedidoAsiento& pedido, const PosteoAsiento& p) {
    AsientoGenerado r;
    r.motivo = p.motivo;
    r.TC = p.TC, r.Suc = p.Suc, r.Nro = p.Nro, r.letra = p.letra;
    r.EsDebito = p.esDebito;
    r.Secuencia = pedido.Secuencia;
    return r;
}

PosteoAsiento DelPedido(const PedidoAsiento& pedido) {
    PosteoAsiento p;
    p.motivo = pedido.motivo;
    p.TC = pedido.TC, p.Suc = pedido.Suc, p.Nro = pedido.Nro, p.letra = pedido.letra;
    p.fecha = pedido.fecha;
    p.costoMercaderia = pedido.TipoMov == 99;
    QDateTime fecha;
    LeeFecha(pedido.fecha, &fecha);
    p.mes = fecha.isValid() ? fecha.date().month() : 0;
    return p;
}

}  // namespace

void AsientoStock::NuevoPosteo() {
    abreNuevo_ = true;
    avisos_ = 0;
}

// The motive loses its apostrophes; the side of the counterpart and the
// column that values an article follow from the movement kind, or from the
// voucher type. False: the voucher has no entry.
bool AsientoStock::EligeLado(const PedidoAsiento& pedido, PosteoAsiento& p) {
    p.motivo = SinApostrofes(p.motivo);
    const int clase = ClaseDe(p.TC);
    if (pedido.TipoMov != 99 && (clase & EnVentas)) return false;
    if (clase & EnCompras) return false;

    p.columnaValor = ColCpte::COSTO;
    auto porConfiguracion = [&](const char* clave, bool debito, int columna) {
        if (pedido.grid.Name.compare(QLatin1String("MSFlexGridDif"), Qt::CaseInsensitive) == 0) {
            p.esDebito = !debito;
        } else {
            p.motivo = Cfg(QLatin1String(clave));
            p.motivoConfigurado = true;
            p.esDebito = debito;
        }
        p.columnaValor = columna;
    };
    switch (pedido.TipoMov) {
    case 1: porConfiguracion("MotivoStockRemito", true, ColCpte::COSTO); break;
    case 2: porConfiguracion("MotivoStockComodato", true, ColCpte::COSTO); break;
    case 3: porConfiguracion("MotivoStockTransferencias", true, ColCpte::COSTO); break;
    case 4: porConfiguracion("MotivoStockTransferencias", false, ColCpte::COSTO); break;
    case 5: porConfiguracion("MotivoStockRecepcionOC", false, ColCpte::AUX_PRECIO_SIN_IVA); break;
    case 99:
        if (clase & CmvDebe) p.esDebito = true;
        else if (clase & CmvHaber) p.esDebito = false;
        else return false;
        break;
    default:
        if (clase & EsRMC) porConfiguracion("MotivoStockRecepcionOC", false, ColCpte::AUX_PRECIO_SIN_IVA);
        else if (clase & EsEntrada) p.esDebito = false;
        else if (clase & EsSalida) p.esDebito = true;
        // a type missing from the table gives 0, after its message
        else p.esDebito = ObtieneSignoComprobante(p.TC, false) != 1;
        break;
    }
    p.hasta = PosteoAsiento::ConLado;
    return true;
}

// A cost of goods sold: a "CMV" voucher of its own, pointing at the sale.
void AsientoStock::NumeraCostoMercaderia(const PedidoAsiento& pedido, PosteoAsiento& p) {
    p.tcOrigen = pedido.TC;
    p.cpteOrigen = pedido.Suc + pedido.Nro + pedido.letra;
    p.TC = QStringLiteral("CMV");
    bool modifica = true;
    Obtener_Nro_Comprobante(p.TC, p.Suc, p.Nro, p.letra, modifica, true);
}

// The counterpart account of the motive and its description: the entry
// goes on only with an account.
void AsientoStock::LeeMotivo(PosteoAsiento& p) {
    KelvaraFunciones& f = gFunciones();
    const QString clave = LiteralSQL::Texto(f.AnchoFijo(p.motivo, 4));
    Recordset rs;
    bool existe = false;
    p.cuenta.clear();
    p.detalle.clear();
    if (p.costoMercaderia) {
        gDatos().AbreRecordset(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, ") +
                                   QStringLiteral("V_TA_Input_Ventas.COSTO_MERCADERIA ") + QStringLiteral("FROM V_TA_Input_Ventas INNER JOIN ") +
                                   QStringLiteral("V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta ") +
                                   QStringLiteral("WHERE V_TA_MotivoVta.IdMotivoVta = ") + clave,
                               rs, nullptr, 0, 1);
        existe = !rs.Bof();
        if (existe) p.cuenta = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("COSTO_MERCADERIA"))).Texto());
    } else {
        gDatos().AbreRecordset(QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ") + clave,
                               rs, nullptr, 0, 1);
        existe = !rs.Bof();
        if (existe) p.cuenta = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("CuentaContable"))).Texto());
    }
    if (!existe) return;
    p.detalle = f.ValorNoNulo(rs.Fields(QStringLiteral("Descripcion"))).Texto();
    if (p.costoMercaderia && p.cuenta.isEmpty())
        MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta"),
               Estilo::Informacion, QStringLiteral("Aviso al Operador"));
    if (!p.cuenta.isEmpty()) p.hasta = PosteoAsiento::ConMotivo;
}

// Whether the voucher has an entry already (asked of a whole-grid entry):
// it is not entered again.
bool AsientoStock::YaAsentado(const PosteoAsiento& p) {
    QString existente;
    if (!ObtenerNroAsiento(p.TC, p.Suc, p.Nro, p.letra, existente, {}, true)) return false;
    if (!(avisos_ & AvisoCargado))
        MsgBox(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + existente, Estilo::Informacion,
               QStringLiteral("Aviso al Operador"));
    avisos_ |= AvisoCargado;
    return true;
}

// The registration type of the voucher type, and the texts every line of
// the entry repeats, from the voucher, the motive and the session as it is
// now. A line's INSERT is the column list, the line's own values and,
// between them, those texts:
//   Cuenta, Secuencia | Mes_Operativo, [Numero Asiento] | Fecha … Tipo_Reg |
//   [DEBE-HABER], FechaHora_Grabacion | USUARIO_LOGEADO | Importe | Moneda,
//   Cotizacion, CABImporte | CABCuenta … IdCajas (and TC_ORIGEN,
//   CPTE_ORIGEN for the cost of goods sold).
void AsientoStock::LeeTipoReg(PosteoAsiento& p) {
    p.tipoReg = ObtieneTipoRegCont(p.TC);
    EscribeTextos(p);
}

void AsientoStock::EscribeTextos(PosteoAsiento& p) {
    KelvaraFunciones& f = gFunciones();
    const QChar coma = QLatin1Char(',');
    const QString fechaSQL = f.FechaSQL(p.fecha);
    p.medio = fechaSQL % coma % fechaSQL % coma % Comillas(p.detalle) % coma % Comillas(p.TC) % coma % Comillas(p.Suc) % coma %
              Comillas(p.Nro) % coma % Comillas(p.letra) % coma % Comillas(QString::number(gPeriodo)) % coma % Comillas(p.tipoReg);
    p.usuario = Comillas(gUsuario);
    p.contra = Comillas(p.cuenta);
    p.cola = coma % Comillas(RecortaBlancos(p.cuenta)) % coma % Comillas(p.motivo) % coma %
             (Igual(gUNegocio, "Null") ? QStringLiteral("NULL") : Comillas(gUNegocio)) % coma %
             (RecortaBlancos(gCaja).isEmpty() ? QStringLiteral("NULL") : Comillas(f.AnchoFijo(RecortaBlancos(gCaja), 4)));
    if (p.costoMercaderia) p.cola += coma % Comillas(f.AnchoFijo(RecortaBlancos(p.tcOrigen), 4)) % coma % Comillas(p.cpteOrigen);
    p.donde = QLatin1String(" WHERE TC = ") % Comillas(f.AnchoFijo(p.TC, 4)) % QLatin1String(" AND SUCURSAL = ") % Comillas(p.Suc) %
              QLatin1String(" AND NUMERO = ") % Comillas(p.Nro) % QLatin1String(" AND LETRA = ") % Comillas(p.letra) %
              QLatin1String(" AND CUENTA = ");
}

// The entry number: a whole-grid entry takes the next free one after the
// number kept (or a new one when it is taken); by rows, the first row of a
// posting opens a new entry and the others add to it.
double AsientoStock::NumeroDeAsiento(bool porFila, long SoloRegistro, int mes, const QString& tipoReg) {
    auto numeroNuevo = [&] {
        return double(ValidaTCRegistraciones(Valor(mes), Valor(QString::number(gPeriodo)), Valor(tipoReg)));
    };
    if (porFila) return SoloRegistro == 1 || abreNuevo_ ? numeroNuevo() : nroAsiento_;
    if (nroAsiento_ == 0) return numeroNuevo();
    // The number after the kept one may have been taken by another program
    // meanwhile: it is used only when it is still free.
    const double siguiente = nroAsiento_ + 1;
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM @ADMIN_MV_ASIENTOS WHERE MES_OPERATIVO = ") +
                               LiteralSQL::Numero(double(mes)) + QStringLiteral(" AND PERIODO = ") + LiteralSQL::Numero(double(gPeriodo)) +
                               QStringLiteral(" AND TIPO_REG = ") + Comillas(RecortaBlancos(tipoReg)) +
                               QStringLiteral(" AND [NUMERO ASIENTO] = ") + LiteralSQL::Numero(siguiente),
                           rs, nullptr, 0, 1);
    const bool libre = rs.Bof() || gFunciones().TextoADoble(rs.Fields(0)) == 0;
    return libre ? siguiente : numeroNuevo();
}

namespace {

// The amount of each article of the entry (rows of the same code, in any
// case, add up): quantity times the valuing column.
void ImportesPorArticulo(Grilla& grid, long SoloRegistro, int columnaValor, QStringList& codigos, QVector<double>& importes) {
    KelvaraFunciones& f = gFunciones();
    auto agrega = [&](int fila) {
        const QString codigo = f.AnchoFijo(grid.TextoCelda(fila, ColCpte::ARTICULO), 25);
        const double importe = Valor::Moneda(f.TextoAMoneda(Valor(grid.TextoCelda(fila, ColCpte::CANTIDAD))) *
                                             f.TextoAMoneda(Valor(grid.TextoCelda(fila, columnaValor))))
                                   .ComoDoble();
        for (int i = 0; i < codigos.size(); ++i)
            if (RecortaBlancos(codigos[i]).compare(RecortaBlancos(codigo), Qt::CaseInsensitive) == 0) {
                importes[i] = Valor::Moneda(importes[i] + importe).ComoDoble();
                return;
            }
        codigos << codigo;
        importes << importe;
    };
    if (SoloRegistro > 0) {
        if (SoloRegistro < grid.Rows()) agrega(int(SoloRegistro));
        return;
    }
    for (int fila = 1; fila < grid.Rows(); ++fila) {
        grid.SetRow(fila);
        agrega(fila);
    }
}

// One line per stock account of the articles, with the sum of the amounts
// of the articles it holds; an article without an account is in none.
QVector<Linea> LineasPorCuenta(const QStringList& codigos, const QVector<double>& importes) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    Recordset rs;
    d.AbreRecordset(QLatin1String("select cuentacontableC from v_ma_articulos where (") %
                        ArmaCondicionLista(QStringLiteral(" idarticulo "), QStringLiteral("="), codigos, QStringLiteral(" OR "),
                                           QStringLiteral("'")) %
                        QLatin1String(") and not cuentacontableC is null group by cuentacontableC"),
                    rs, nullptr, 0, 1);
    // Each article's account, read once per call. The code is the table's
    // key: of one article, the account the list gave is its own.
    QVector<std::optional<QString>> cuentaDe(codigos.size());
    auto cuentaArticulo = [&](int i) -> const QString& {
        if (!cuentaDe[i]) {
            Recordset ra;
            d.AbreRecordset(QStringLiteral("select cuentacontableC, costo from v_ma_articulos where idarticulo=") + Comillas(codigos[i]),
                            ra, nullptr, 0, 1);
            cuentaDe[i] = ra.Bof() ? QString() : f.ValorNoNulo(ra.Fields(QStringLiteral("cuentacontableC"))).Texto();
        }
        return *cuentaDe[i];
    };
    QVector<Linea> cuentas;
    for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
        // the query's one column
        const QString cuenta = f.ValorNoNulo(rs.Fields(0)).Texto();
        if (codigos.size() == 1 && cuentas.isEmpty()) cuentaDe[0] = cuenta;
        double suma = 0;
        for (int i = 0; i < codigos.size(); ++i) {
            const QString& c = cuentaArticulo(i);
            if (!RecortaBlancos(c).isEmpty() && RecortaBlancos(c).compare(RecortaBlancos(cuenta), Qt::CaseInsensitive) == 0)
                suma = Valor::Moneda(suma + importes[i]).ComoDoble();
        }
        cuentas << Linea{cuenta, {}, suma};
    }
    return cuentas;
}

// The lines of the entry: the counterpart with the total, then one per
// account on the other side (a negative amount on the counterpart's side).
QVector<Linea> LineasDelAsiento(const QVector<Linea>& cuentas, const QString& cuentaContra, bool EsDebito, double total) {
    QVector<Linea> lineas;
    lineas << Linea{cuentaContra, EsDebito ? QStringLiteral("D") : QStringLiteral("H"), total};
    for (Linea l : cuentas) {
        l.Lado = EsDebito ? QStringLiteral("H") : QStringLiteral("D");
        if (l.Importe < 0) {
            l.Importe = -l.Importe;
            l.Lado = l.Lado == QLatin1String("H") ? QStringLiteral("D") : QStringLiteral("H");
        }
        lineas << l;
    }
    return lineas;
}

// The INSERT's column list up to " VALUES (".
const QString& Columnas(bool costoMercaderia) {
    static const QString comun = QStringLiteral(
        "INSERT INTO MV_ASIENTOS (Cuenta,Secuencia,Mes_Operativo,[Numero Asiento],Fecha,FechaSubDiario,"
        "Detalle,TC,SUCURSAL,NUMERO,LETRA,PERIODO,Tipo_Reg,[DEBE-HABER],FechaHora_Grabacion,"
        "USUARIO_LOGEADO,Importe,Moneda,Cotizacion,CABImporte,CABCuenta,CABNombre,Unegocio,IdCajas) VALUES (");
    static const QString costo = QStringLiteral(
        "INSERT INTO MV_ASIENTOS (Cuenta,Secuencia,Mes_Operativo,[Numero Asiento],Fecha,FechaSubDiario,"
        "Detalle,TC,SUCURSAL,NUMERO,LETRA,PERIODO,Tipo_Reg,[DEBE-HABER],FechaHora_Grabacion,"
        "USUARIO_LOGEADO,Importe,Moneda,Cotizacion,CABImporte,CABCuenta,CABNombre,Unegocio,IdCajas,"
        "TC_ORIGEN,CPTE_ORIGEN) VALUES (");
    return costoMercaderia ? costo : comun;
}

// A line's side as a literal.
QString LadoSQL(const QString& lado) {
    static const QString debe = Comillas(QStringLiteral("D")), haber = Comillas(QStringLiteral("H"));
    return lado == QLatin1String("D") ? debe : lado == QLatin1String("H") ? haber : Comillas(lado);
}

}  // namespace

namespace {

// The statements of the lines, each after CR LF. By rows, a line the entry
// already has takes the amount on instead. A line of amount 0 is not
// written but keeps its sequence number.
QString TextoDeLineas(const QVector<Linea>& lineas, const PosteoAsiento& p, const QString& medio, double total,
                      bool porFila, int& Secuencia) {
    const QChar coma = QLatin1Char(',');
    const QString totalSQL = LiteralSQL::Numero(total);
    const QLatin1String select("SELECT * FROM MV_ASIENTOS  with(nolock) ");
    QString resultado;
    int sec = Secuencia;
    for (const Linea& l : lineas) {
        if (!(l.Importe > 0)) {
            ++sec;
            continue;
        }
        // the counterpart's amount is the total, already written
        const auto importe = [&] { return l.Importe == total ? totalSQL : LiteralSQL::Numero(l.Importe); };
        const QString cuenta = l.Cuenta == p.cuenta ? p.contra : Comillas(l.Cuenta);
        const QString lado = LadoSQL(l.Lado);
        if (porFila) {
            // the UPDATE ends with the condition the SELECT asks
            const QString pregunta = select % p.donde % cuenta % QLatin1String(" AND [DEBE-HABER] = ") % lado;
            Recordset rs;
            gDatos().AbreRecordset(pregunta, rs, nullptr, 0, 1);
            if (!rs.Bof()) {
                resultado += QLatin1String("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") % importe() %
                             QStringView(pregunta).sliced(select.size());
                continue;
            }
        }
        resultado += QLatin1String("\r\n") % Columnas(p.costoMercaderia) % cuenta % coma % Comillas(QString::number(sec)) %
                     coma % medio % coma % lado % coma % LiteralSQL::Fecha(Reloj::Ahora()) % coma % p.usuario % coma % importe() %
                     QLatin1String(",'   1',1,") % totalSQL % p.cola % QLatin1Char(')');
        ++sec;
    }
    Secuencia = sec;
    return resultado;
}

}  // namespace

// On its own: every step reads what it needs.
AsientoGenerado AsientoStock::GeneraAsientoStock(const PedidoAsiento& pedido) {
    PosteoAsiento p = DelPedido(pedido);
    if (!asientosXStock_ || !EligeLado(pedido, p)) return SinTexto(pedido, p);
    if (p.costoMercaderia) NumeraCostoMercaderia(pedido, p);
    LeeMotivo(p);
    if (p.hasta != PosteoAsiento::ConMotivo) return SinTexto(pedido, p);
    if (pedido.SoloRegistro == 0 && YaAsentado(p)) return SinTexto(pedido, p);
    LeeTipoReg(p);
    return Escribe(pedido, p);
}

// The same steps, in the same order, up to what depends on the row.
PosteoAsiento AsientoStock::LeePosteo(const PedidoAsiento& pedido) {
    PosteoAsiento p = DelPedido(pedido);
    if (!asientosXStock_ || !EligeLado(pedido, p)) return p;
    if (p.costoMercaderia) NumeraCostoMercaderia(pedido, p);
    LeeMotivo(p);
    if (p.hasta == PosteoAsiento::ConMotivo) LeeTipoReg(p);
    return p;
}

AsientoGenerado AsientoStock::GeneraAsientoStock(const PedidoAsiento& pedido, const PosteoAsiento& posteo) {
    if (posteo.hasta == PosteoAsiento::SinAsiento) return SinTexto(pedido, posteo);
    const QString motivo = SinApostrofes(pedido.motivo);
    if (!posteo.motivoConfigurado && motivo != posteo.motivo) {
        // a motive of the row's own
        PosteoAsiento p = posteo;
        p.motivo = motivo;
        p.hasta = PosteoAsiento::ConLado;
        LeeMotivo(p);
        if (p.hasta != PosteoAsiento::ConMotivo) return SinTexto(pedido, p);
        if (pedido.SoloRegistro == 0 && YaAsentado(p)) return SinTexto(pedido, p);
        if (posteo.hasta == PosteoAsiento::ConMotivo) EscribeTextos(p);
        else LeeTipoReg(p);
        return Escribe(pedido, p);
    }
    if (posteo.hasta != PosteoAsiento::ConMotivo) return SinTexto(pedido, posteo);
    if (pedido.SoloRegistro == 0 && YaAsentado(posteo)) return SinTexto(pedido, posteo);
    return Escribe(pedido, posteo);
}

// The entry number, then the amounts by article and by account, the lines
// and their statements.
AsientoGenerado AsientoStock::Escribe(const PedidoAsiento& pedido, const PosteoAsiento& p) {
    AsientoGenerado r = SinTexto(pedido, p);
    const bool porFila = pedido.SoloRegistro > 0;
    nroAsiento_ = NumeroDeAsiento(porFila, pedido.SoloRegistro, p.mes, p.tipoReg);
    abreNuevo_ = false;
    if (RecortaBlancos(p.tipoReg).isEmpty()) {
        if (!(avisos_ & AvisoTipoReg))
            MsgBox(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
                                  "configuración y vuelva a intentarlo"),
                   Estilo::Informacion, QStringLiteral("Aviso al Operador"));
        avisos_ |= AvisoTipoReg;
        return r;
    }

    QStringList codigos;
    QVector<double> importes;
    ImportesPorArticulo(pedido.grid, pedido.SoloRegistro, p.columnaValor, codigos, importes);
    if (codigos.isEmpty()) return r;
    const QVector<Linea> cuentas = LineasPorCuenta(codigos, importes);

    double total = 0;
    for (const Linea& l : cuentas) total += l.Importe;
    const QVector<Linea> lineas = LineasDelAsiento(cuentas, p.cuenta, p.esDebito, total);
    const QChar coma = QLatin1Char(',');
    const QString medio = Comillas(QString::number(p.mes)) % coma % Comillas(LiteralSQL::Numero(nroAsiento_)) % coma % p.medio;
    r.texto = TextoDeLineas(lineas, p, medio, total, porFila, r.Secuencia);
    return r;
}

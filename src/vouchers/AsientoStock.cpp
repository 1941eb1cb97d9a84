#include "AsientoStock.h"
#include "ColumnasCpte.h"
#include "SignosStock.h"
#include "numbering/ModContable.h"
#include "numbering/ModNumeracion.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Recientes.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/ArmaSql.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include <QHash>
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

void AsientoStock::NuevoPosteo() {
    abreNuevo_ = true;
    avisos_ = 0;
    posteo_ = DatosPosteo();
    posteo_.activo = true;
}

void AsientoStock::TerminaPosteo() { posteo_ = DatosPosteo(); }

namespace {
QString Clave(const QString& codigo) { return RecortaBlancos(codigo).toUpper(); }
}  // namespace

void AsientoStock::TipoDelPosteo(const QString& TC) {
    if (posteo_.tc == TC && MemoEncendido(Memo::TipoDelPosteo)) return;
    posteo_.tc = TC;
    posteo_.clase = -1;
    posteo_.signo = 0;
    posteo_.tipoReg.clear();
}

// A type missing from the table gives 0 after its message: that is read
// again, so that every row says it as before.
qint16 AsientoStock::SignoDe(const QString& TC) {
    if (!posteo_.activo) return ObtieneSignoComprobante(TC, false);
    TipoDelPosteo(TC);
    if (posteo_.signo != 0) return posteo_.signo;
    const auto it = posteo_.signos.constFind(Clave(TC));
    if (it != posteo_.signos.cend()) return posteo_.signo = *it;
    const qint16 signo = ObtieneSignoComprobante(TC, false);
    if (signo != 0) posteo_.signos.insert(Clave(TC), signo);
    return posteo_.signo = signo;
}

// A read that failed (an empty text) is read again.
QString AsientoStock::TipoRegDe(const QString& TC) {
    if (!posteo_.activo) return ObtieneTipoRegCont(TC);
    TipoDelPosteo(TC);
    if (!posteo_.tipoReg.isEmpty()) return posteo_.tipoReg;
    const auto it = posteo_.tiposReg.constFind(Clave(TC));
    if (it != posteo_.tiposReg.cend()) return posteo_.tipoReg = *it;
    const QString tipo = ObtieneTipoRegCont(TC);
    if (!tipo.isEmpty()) posteo_.tiposReg.insert(Clave(TC), tipo);
    return posteo_.tipoReg = tipo;
}

AsientoStock::CuentaMotivo AsientoStock::CuentaDeMotivo(const QString& eMotivoStock, bool costoMercaderia) {
    if (posteo_.activo && MemoEncendido(Memo::TipoDelPosteo) && posteo_.motivoCosto == int(costoMercaderia) &&
        posteo_.motivo == eMotivoStock)
        return posteo_.cuentaMotivo;
    const CuentaMotivo m = LeeCuentaDeMotivo(eMotivoStock, costoMercaderia);
    if (posteo_.activo) {
        posteo_.motivo = eMotivoStock;
        posteo_.motivoCosto = int(costoMercaderia);
        posteo_.cuentaMotivo = m;
    }
    return m;
}

AsientoStock::CuentaMotivo AsientoStock::LeeCuentaDeMotivo(const QString& eMotivoStock, bool costoMercaderia) {
    KelvaraFunciones& f = gFunciones();
    const QString clave = LiteralSQL::Texto(f.AnchoFijo(eMotivoStock, 4));
    const QString claveDatos = (costoMercaderia ? QStringLiteral("V") : QStringLiteral("S")) + clave.toUpper();
    if (posteo_.activo) {
        const auto it = posteo_.motivos.constFind(claveDatos);
        if (it != posteo_.motivos.cend()) return *it;
    }
    CuentaMotivo m;
    Recordset rs;
    if (costoMercaderia) {
        gDatos().AbreRecordset(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, ") +
                                   QStringLiteral("V_TA_Input_Ventas.COSTO_MERCADERIA ") + QStringLiteral("FROM V_TA_Input_Ventas INNER JOIN ") +
                                   QStringLiteral("V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta ") +
                                   QStringLiteral("WHERE V_TA_MotivoVta.IdMotivoVta = ") + clave,
                               rs, nullptr, 0, 1);
        m.existe = !rs.Bof();
        if (m.existe) m.cuenta = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("COSTO_MERCADERIA"))).Texto());
    } else {
        gDatos().AbreRecordset(QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ") + clave,
                               rs, nullptr, 0, 1);
        m.existe = !rs.Bof();
        if (m.existe) m.cuenta = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("CuentaContable"))).Texto());
    }
    if (m.existe) m.detalle = f.ValorNoNulo(rs.Fields(QStringLiteral("Descripcion"))).Texto();
    if (posteo_.activo) posteo_.motivos.insert(claveDatos, m);
    return m;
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

// A line's INSERT is the column list, the line's own values and, between
// them, the values every line of the entry repeats:
//   Cuenta, Secuencia | Mes_Operativo … Tipo_Reg | [DEBE-HABER],
//   FechaHora_Grabacion | USUARIO_LOGEADO | Importe | Moneda, Cotizacion,
//   CABImporte | CABCuenta … IdCajas (and TC_ORIGEN, CPTE_ORIGEN for the
//   cost of goods sold).
AsientoStock::PiezasAsiento AsientoStock::Piezas(const DatosAsiento& a) {
    KelvaraFunciones& f = gFunciones();
    const QChar coma = QLatin1Char(',');
    PiezasAsiento p;
    p.hechas = true;
    p.datos = a;
    p.sesion[0] = gUsuario, p.sesion[1] = gUNegocio, p.sesion[2] = gCaja;
    p.periodo = gPeriodo;
    const QString fechaSQL = f.FechaSQL(a.fecha);
    p.medio = Comillas(QString::number(a.mes)) % coma % Comillas(LiteralSQL::Numero(a.nroAsiento)) % coma % fechaSQL % coma %
              fechaSQL % coma % Comillas(a.detalle) % coma % Comillas(a.TC) % coma % Comillas(a.Suc) % coma % Comillas(a.Nro) %
              coma % Comillas(a.letra) % coma % Comillas(QString::number(gPeriodo)) % coma % Comillas(a.tipoReg);
    p.usuario = Comillas(gUsuario);
    p.contra = Comillas(a.cuentaContra);
    p.cola = coma % Comillas(RecortaBlancos(a.cuentaContra)) % coma % Comillas(a.motivo) % coma %
             (Igual(gUNegocio, "Null") ? QStringLiteral("NULL") : Comillas(gUNegocio)) % coma %
             (RecortaBlancos(gCaja).isEmpty() ? QStringLiteral("NULL") : Comillas(f.AnchoFijo(RecortaBlancos(gCaja), 4)));
    if (a.costoMercaderia) p.cola += coma % Comillas(f.AnchoFijo(RecortaBlancos(a.tcOrigen), 4)) % coma % Comillas(a.cpteOrigen);
    p.donde = QLatin1String(" WHERE TC = ") % Comillas(f.AnchoFijo(a.TC, 4)) % QLatin1String(" AND SUCURSAL = ") % Comillas(a.Suc) %
              QLatin1String(" AND NUMERO = ") % Comillas(a.Nro) % QLatin1String(" AND LETRA = ") % Comillas(a.letra) %
              QLatin1String(" AND CUENTA = ");
    return p;
}

bool AsientoStock::SonDe(const PiezasAsiento& p, const DatosAsiento& a) {
    return p.hechas && p.datos == a && p.sesion[0] == gUsuario && p.sesion[1] == gUNegocio && p.sesion[2] == gCaja &&
           p.periodo == gPeriodo;
}

namespace {

// The statements of the lines, each after CR LF. By rows, a line the entry
// already has takes the amount on instead. A line of amount 0 is not
// written but keeps its sequence number.
QString TextoDeLineas(const QVector<Linea>& lineas, const AsientoStock::PiezasAsiento& p, double total, bool porFila,
                      int& Secuencia) {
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
        const QString cuenta = l.Cuenta == p.datos.cuentaContra ? p.contra : Comillas(l.Cuenta);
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
        resultado += QLatin1String("\r\n") % Columnas(p.datos.costoMercaderia) % cuenta % coma % Comillas(QString::number(sec)) %
                     coma % p.medio % coma % lado % coma % LiteralSQL::Fecha(Reloj::Ahora()) % coma % p.usuario % coma % importe() %
                     QLatin1String(",'   1',1,") % totalSQL % p.cola % QLatin1Char(')');
        ++sec;
    }
    Secuencia = sec;
    return resultado;
}

}  // namespace

namespace {
// What a voucher type says of its entry: the lists it is in and the named
// types of the kinds the type decides.
enum ClaseTC { EnVentas = 1, EnCompras = 2, CmvDebe = 4, CmvHaber = 8, EsRMC = 16, EsEntrada = 32, EsSalida = 64 };
}  // namespace

int AsientoStock::ClaseDe(const QString& TC) {
    if (posteo_.activo) {
        TipoDelPosteo(TC);
        if (posteo_.clase >= 0) return posteo_.clase;
    }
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
    if (posteo_.activo) posteo_.clase = clase;
    return clase;
}

// 2 and 3: the motive loses its apostrophes; the side of the counterpart and
// the column that values an article follow from the movement kind, or from
// the voucher type. -1: the voucher has no entry (sales and purchase types).
int AsientoStock::LadoYValor(const Grilla& grid, QString& eMotivoStock, const QString& TC, bool& EsDebito, int TipoMov) {
    if (eMotivoStock.contains(QLatin1Char('\''))) eMotivoStock = gFunciones().Reemplaza(eMotivoStock, QStringLiteral("'"), {});
    const int clase = ClaseDe(TC);
    if (TipoMov != 99 && (clase & EnVentas)) return -1;
    if (clase & EnCompras) return -1;

    int columnaValor = ColCpte::COSTO;
    auto porConfiguracion = [&](const char* clave, bool debito, int columna) {
        if (grid.Name.compare(QLatin1String("MSFlexGridDif"), Qt::CaseInsensitive) == 0) {
            EsDebito = !debito;
        } else {
            eMotivoStock = Cfg(QLatin1String(clave));
            EsDebito = debito;
        }
        columnaValor = columna;
    };
    switch (TipoMov) {
    case 1: porConfiguracion("MotivoStockRemito", true, ColCpte::COSTO); break;
    case 2: porConfiguracion("MotivoStockComodato", true, ColCpte::COSTO); break;
    case 3: porConfiguracion("MotivoStockTransferencias", true, ColCpte::COSTO); break;
    case 4: porConfiguracion("MotivoStockTransferencias", false, ColCpte::COSTO); break;
    case 5: porConfiguracion("MotivoStockRecepcionOC", false, ColCpte::AUX_PRECIO_SIN_IVA); break;
    case 99:
        if (clase & CmvDebe) EsDebito = true;
        else if (clase & CmvHaber) EsDebito = false;
        else return -1;
        break;
    default:
        if (clase & EsRMC) porConfiguracion("MotivoStockRecepcionOC", false, ColCpte::AUX_PRECIO_SIN_IVA);
        else if (clase & EsEntrada) EsDebito = false;
        else if (clase & EsSalida) EsDebito = true;
        else EsDebito = SignoDe(TC) != 1;
        break;
    }
    return columnaValor;
}

QString AsientoStock::GeneraAsientoStock(Grilla& grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                                         QString& letra, const QString& fecha, bool& EsDebito, int TipoMov,
                                         long SoloRegistro, int& Secuencia) {
    if (!asientosXStock_) return {};
    const bool porFila = SoloRegistro > 0;
    const int columnaValor = LadoYValor(grid, eMotivoStock, TC, EsDebito, TipoMov);
    if (columnaValor < 0) return {};

    // 4. Cost of goods sold: a "CMV" voucher of its own, pointing at the sale.
    DatosAsiento a;
    a.costoMercaderia = TipoMov == 99;
    if (a.costoMercaderia) {
        a.tcOrigen = TC;
        a.cpteOrigen = Suc + Nro + letra;
        TC = QStringLiteral("CMV");
        bool modifica = true;
        Obtener_Nro_Comprobante(TC, Suc, Nro, letra, modifica, true);
    }

    // 5. The counterpart account of the motive.
    const CuentaMotivo motivo = CuentaDeMotivo(eMotivoStock, a.costoMercaderia);
    if (!motivo.existe) return {};
    if (a.costoMercaderia && motivo.cuenta.isEmpty())
        MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta"),
               Estilo::Informacion, QStringLiteral("Aviso al Operador"));
    if (motivo.cuenta.isEmpty()) return {};

    // 6. A voucher already entered is not entered again.
    if (!porFila) {
        QString existente;
        if (ObtenerNroAsiento(TC, Suc, Nro, letra, existente, {}, true)) {
            if (!(avisos_ & AvisoCargado))
                MsgBox(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + existente, Estilo::Informacion,
                       QStringLiteral("Aviso al Operador"));
            avisos_ |= AvisoCargado;
            return {};
        }
    }

    // 7 and 8. Registration type and entry number.
    const QString tipoReg = TipoRegDe(TC);
    QDateTime fechaMov;
    LeeFecha(fecha, &fechaMov);
    const int mes = fechaMov.isValid() ? fechaMov.date().month() : 0;
    nroAsiento_ = NumeroDeAsiento(porFila, SoloRegistro, mes, tipoReg);
    abreNuevo_ = false;
    if (RecortaBlancos(tipoReg).isEmpty()) {
        if (!(avisos_ & AvisoTipoReg))
            MsgBox(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
                                  "configuración y vuelva a intentarlo"),
                   Estilo::Informacion, QStringLiteral("Aviso al Operador"));
        avisos_ |= AvisoTipoReg;
        return {};
    }

    // 9. Amounts by article, then by account.
    QStringList codigos;
    QVector<double> importes;
    ImportesPorArticulo(grid, SoloRegistro, columnaValor, codigos, importes);
    if (codigos.isEmpty()) return {};
    const QVector<Linea> cuentas = LineasPorCuenta(codigos, importes);

    // 10 to 13. The lines and their statements.
    double total = 0;
    for (const Linea& l : cuentas) total += l.Importe;
    a.TC = TC, a.Suc = Suc, a.Nro = Nro, a.letra = letra;
    a.fecha = fecha, a.detalle = motivo.detalle, a.tipoReg = tipoReg, a.motivo = eMotivoStock, a.cuentaContra = motivo.cuenta;
    a.mes = mes, a.nroAsiento = nroAsiento_;
    const QVector<Linea> lineas = LineasDelAsiento(cuentas, motivo.cuenta, EsDebito, total);
    if (!posteo_.activo || !MemoEncendido(Memo::TextosAsiento)) return TextoDeLineas(lineas, Piezas(a), total, porFila, Secuencia);
    if (!SonDe(posteo_.piezas, a)) posteo_.piezas = Piezas(a);
    return TextoDeLineas(lineas, posteo_.piezas, total, porFila, Secuencia);
}

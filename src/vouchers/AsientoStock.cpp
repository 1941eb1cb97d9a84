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
#include <QHash>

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

QString AsientoStock::GeneraAsientoStock(Grilla& grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                                         QString& letra, const QString& fecha, bool& EsDebito, int TipoMov,
                                         long SoloRegistro, int& Secuencia) {
    if (!asientosXStock_) return {};
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    const bool porFila = SoloRegistro > 0;
    const bool abreNuevo = abreNuevo_;

    // 2. Motive without apostrophes; sales and purchase vouchers have none.
    eMotivoStock = f.Reemplaza(eMotivoStock, QStringLiteral("'"), {});
    if (TipoMov != 99 && f.EstaEnLista(Valor(TC), kVentas)) return {};
    if (f.EstaEnLista(Valor(TC), kCompras)) return {};

    // 3. Motive, side and the column that values an article.
    const bool dif = grid.Name.compare(QLatin1String("MSFlexGridDif"), Qt::CaseInsensitive) == 0;
    int columnaValor = ColCpte::COSTO;
    auto porConfiguracion = [&](const char* clave, bool debito, int columna) {
        if (dif) {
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
        if (f.EstaEnLista(Valor(TC), kCmvDebe)) EsDebito = true;
        else if (f.EstaEnLista(Valor(TC), kCmvHaber)) EsDebito = false;
        else return {};
        break;
    default:
        if (Igual(TC, "RMC")) porConfiguracion("MotivoStockRecepcionOC", false, ColCpte::AUX_PRECIO_SIN_IVA);
        else if (Igual(TC, "IR") || Igual(TC, "AJP") || Igual(TC, "SI")) EsDebito = false;
        else if (Igual(TC, "VS") || Igual(TC, "AJN")) EsDebito = true;
        else EsDebito = ObtieneSignoComprobante(TC, false) != 1;
        break;
    }

    // 4. Cost of goods sold: a "CMV" voucher of its own, pointing at the sale.
    QString tcOrigen, cpteOrigen;
    if (TipoMov == 99) {
        tcOrigen = TC;
        cpteOrigen = Suc + Nro + letra;
        TC = QStringLiteral("CMV");
        bool modifica = true;
        Obtener_Nro_Comprobante(TC, Suc, Nro, letra, modifica, true);
    }

    // 5. The counterpart account of the motive.
    QString cuentaContra, detalle;
    const QString clave = LiteralSQL::Texto(f.AnchoFijo(eMotivoStock, 4));
    {
        Recordset rs;
        if (TipoMov == 99) {
            d.AbreRecordset(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, ") +
                                QStringLiteral("V_TA_Input_Ventas.COSTO_MERCADERIA ") + QStringLiteral("FROM V_TA_Input_Ventas INNER JOIN ") +
                                QStringLiteral("V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta ") +
                                QStringLiteral("WHERE V_TA_MotivoVta.IdMotivoVta = ") + clave,
                            rs, nullptr, 0, 1);
            if (rs.Bof()) return {};
            cuentaContra = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("COSTO_MERCADERIA"))).Texto());
            detalle = f.ValorNoNulo(rs.Fields(QStringLiteral("Descripcion"))).Texto();
            if (cuentaContra.isEmpty()) {
                MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta"),
                       Estilo::Informacion, QStringLiteral("Aviso al Operador"));
                return {};
            }
        } else {
            d.AbreRecordset(QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ") + clave,
                            rs, nullptr, 0, 1);
            if (rs.Bof()) return {};
            cuentaContra = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("CuentaContable"))).Texto());
            detalle = f.ValorNoNulo(rs.Fields(QStringLiteral("Descripcion"))).Texto();
        }
        if (cuentaContra.isEmpty()) return {};
    }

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
    const QString tipoReg = ObtieneTipoRegCont(TC);
    QDateTime fechaMov;
    LeeFecha(fecha, &fechaMov);
    const int mes = fechaMov.isValid() ? fechaMov.date().month() : 0;
    const QString periodo = QString::number(gPeriodo);
    auto numeroNuevo = [&] { return double(ValidaTCRegistraciones(Valor(mes), Valor(periodo), Valor(tipoReg))); };
    if (!porFila) {
        if (nroAsiento_ == 0) {
            nroAsiento_ = numeroNuevo();
        } else {
            // The number after the kept one may have been taken by another
            // program meanwhile: it is used only when it is still free.
            const double siguiente = nroAsiento_ + 1;
            Recordset rs;
            d.AbreRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM @ADMIN_MV_ASIENTOS WHERE MES_OPERATIVO = ") +
                                LiteralSQL::Numero(double(mes)) + QStringLiteral(" AND PERIODO = ") + LiteralSQL::Numero(double(gPeriodo)) +
                                QStringLiteral(" AND TIPO_REG = ") + Comillas(RecortaBlancos(tipoReg)) +
                                QStringLiteral(" AND [NUMERO ASIENTO] = ") + LiteralSQL::Numero(siguiente),
                            rs, nullptr, 0, 1);
            const bool libre = rs.Bof() || f.TextoADoble(rs.Fields(0)) == 0;
            nroAsiento_ = libre ? siguiente : numeroNuevo();
        }
    } else if (SoloRegistro == 1 || abreNuevo) {
        nroAsiento_ = numeroNuevo();
    }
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
    auto agrega = [&](int fila) {
        const QString codigo = f.AnchoFijo(grid.TextMatrix(fila, ColCpte::ARTICULO), 25);
        const double importe = Valor::Moneda(f.TextoAMoneda(Valor(grid.TextMatrix(fila, ColCpte::CANTIDAD))) *
                                             f.TextoAMoneda(Valor(grid.TextMatrix(fila, columnaValor))))
                                   .ComoDoble();
        for (int i = 0; i < codigos.size(); ++i)
            if (RecortaBlancos(codigos[i]).compare(RecortaBlancos(codigo), Qt::CaseInsensitive) == 0) {
                importes[i] = Valor::Moneda(importes[i] + importe).ComoDoble();
                return;
            }
        codigos << codigo;
        importes << importe;
    };
    if (porFila) {
        if (SoloRegistro < grid.Rows()) agrega(int(SoloRegistro));
    } else {
        for (int fila = 1; fila < grid.Rows(); ++fila) {
            grid.SetRow(fila);
            agrega(fila);
        }
    }
    if (codigos.isEmpty()) return {};

    QVector<Linea> cuentas;
    {
        Recordset rs;
        d.AbreRecordset(QStringLiteral("select cuentacontableC from v_ma_articulos ") + QStringLiteral("where (") +
                            ArmaCondicionLista(QStringLiteral(" idarticulo "), QStringLiteral("="), codigos, QStringLiteral(" OR "),
                                               QStringLiteral("'")) +
                            QStringLiteral(") and not cuentacontableC is null group by cuentacontableC"),
                        rs, nullptr, 0, 1);
        // Each article's account, read once per call.
        QHash<int, QString> cuentaDe;
        auto cuentaArticulo = [&](int i) {
            if (!cuentaDe.contains(i)) {
                Recordset ra;
                d.AbreRecordset(QStringLiteral("select cuentacontableC, costo from v_ma_articulos where idarticulo=") + Comillas(codigos[i]),
                                ra, nullptr, 0, 1);
                cuentaDe[i] = ra.Bof() ? QString() : f.ValorNoNulo(ra.Fields(QStringLiteral("cuentacontableC"))).Texto();
            }
            return cuentaDe[i];
        };
        for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
            const QString cuenta = f.ValorNoNulo(rs.Fields(QStringLiteral("cuentacontableC"))).Texto();
            double suma = 0;
            for (int i = 0; i < codigos.size(); ++i) {
                const QString c = cuentaArticulo(i);
                if (!RecortaBlancos(c).isEmpty() && RecortaBlancos(c).compare(RecortaBlancos(cuenta), Qt::CaseInsensitive) == 0)
                    suma = Valor::Moneda(suma + importes[i]).ComoDoble();
            }
            cuentas << Linea{cuenta, {}, suma};
        }
    }

    // 10 to 13. The lines.
    double total = 0;
    for (const Linea& l : cuentas) total += l.Importe;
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

    const QString tc4 = f.AnchoFijo(TC, 4);
    QString resultado;
    int sec = Secuencia;
    for (const Linea& l : lineas) {
        if (!(l.Importe > 0)) {
            ++sec;  // a line of no amount is not written but keeps its number
            continue;
        }
        // appended in place: a posting by rows builds this for every line of every row
        QString condicion;
        condicion.reserve(160);
        condicion += QLatin1String(" WHERE TC = ");
        condicion += Comillas(tc4);
        condicion += QLatin1String(" AND SUCURSAL = ");
        condicion += Comillas(Suc);
        condicion += QLatin1String(" AND NUMERO = ");
        condicion += Comillas(Nro);
        condicion += QLatin1String(" AND LETRA = ");
        condicion += Comillas(letra);
        condicion += QLatin1String(" AND CUENTA = ");
        condicion += Comillas(l.Cuenta);
        condicion += QLatin1String(" AND [DEBE-HABER] = ");
        condicion += Comillas(l.Lado);
        if (porFila) {
            Recordset rs;
            d.AbreRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + condicion, rs, nullptr, 0, 1);
            if (!rs.Bof()) {
                resultado += QStringLiteral("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") + LiteralSQL::Numero(l.Importe) + condicion;
                continue;
            }
        }
        QVector<CampoValor> c;
        c.reserve(26);  // every field at once, not by doublings
        c << CampoValor{QStringLiteral("Cuenta"), Comillas(l.Cuenta)}
          << CampoValor{QStringLiteral("Secuencia"), Comillas(QString::number(sec))}
          << CampoValor{QStringLiteral("Mes_Operativo"), Comillas(QString::number(mes))}
          << CampoValor{QStringLiteral("[Numero Asiento]"), Comillas(LiteralSQL::Numero(nroAsiento_))}
          << CampoValor{QStringLiteral("Fecha"), f.FechaSQL(fecha)}
          << CampoValor{QStringLiteral("FechaSubDiario"), f.FechaSQL(fecha)}
          << CampoValor{QStringLiteral("Detalle"), Comillas(detalle)}
          << CampoValor{QStringLiteral("TC"), Comillas(TC)}
          << CampoValor{QStringLiteral("SUCURSAL"), Comillas(Suc)}
          << CampoValor{QStringLiteral("NUMERO"), Comillas(Nro)}
          << CampoValor{QStringLiteral("LETRA"), Comillas(letra)}
          << CampoValor{QStringLiteral("PERIODO"), Comillas(periodo)}
          << CampoValor{QStringLiteral("Tipo_Reg"), Comillas(tipoReg)}
          << CampoValor{QStringLiteral("[DEBE-HABER]"), Comillas(l.Lado)}
          << CampoValor{QStringLiteral("FechaHora_Grabacion"), LiteralSQL::Fecha(Reloj::Ahora())}
          << CampoValor{QStringLiteral("USUARIO_LOGEADO"), Comillas(gUsuario)}
          << CampoValor{QStringLiteral("Importe"), LiteralSQL::Numero(l.Importe)}
          << CampoValor{QStringLiteral("Moneda"), QStringLiteral("'   1'")}
          << CampoValor{QStringLiteral("Cotizacion"), QStringLiteral("1")}
          << CampoValor{QStringLiteral("CABImporte"), LiteralSQL::Numero(total)}
          << CampoValor{QStringLiteral("CABCuenta"), Comillas(RecortaBlancos(cuentaContra))}
          << CampoValor{QStringLiteral("CABNombre"), Comillas(eMotivoStock)}
          << CampoValor{QStringLiteral("Unegocio"), Igual(gUNegocio, "Null") ? QStringLiteral("NULL") : Comillas(gUNegocio)}
          << CampoValor{QStringLiteral("IdCajas"), RecortaBlancos(gCaja).isEmpty()
                                                         ? QStringLiteral("NULL")
                                                         : Comillas(f.AnchoFijo(RecortaBlancos(gCaja), 4))};
        if (TipoMov == 99)
            c << CampoValor{QStringLiteral("TC_ORIGEN"), Comillas(f.AnchoFijo(RecortaBlancos(tcOrigen), 4))}
              << CampoValor{QStringLiteral("CPTE_ORIGEN"), Comillas(cpteOrigen)};
        QString sentencia = QStringLiteral("INSERT INTO MV_ASIENTOS ");
        ArmaInsert(sentencia, c, true);
        resultado += QStringLiteral("\r\n") + sentencia;
        ++sec;
    }
    Secuencia = sec;
    return resultado;
}

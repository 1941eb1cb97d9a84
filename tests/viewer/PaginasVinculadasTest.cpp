// The linked pages: one golden file per page kind and variant (fixed clock,
// es_AR format), the account and entry-key rules, keys of the wrong shape,
// and the amount in words the receipt page writes.
#include "Dorados.h"
#include "EntornoVisor.h"
#include "platform/db/ConexionEnvuelta.h"
#include "viewer/ArchivoPagina.h"
#include "viewer/DetalleComprobante.h"
#include <QFile>

namespace {

// An annulled receiving report, and a voucher with two entries: the second
// holds a line marked neither D nor H and a cheque.
const char* const kPaginasVinculadas = R"SQL(
INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, IDDEPOSITO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD,
    PRECIOVENTA, UNEGOCIO, ANULADO) VALUES
 ('IR', '000100000320X', 0, 1, '2024-03-12 00:00:00', '0002', ' TUE8 ', 'Tuerca <8>', 'UN', 100, 0.12, '   1', 1),
 ('IR', '000100000320X', 0, 2, '2024-03-12 00:00:00', '0002', 'ARA10', NULL, 'UN', NULL, NULL, '   1', 0);
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, [DEBE-HABER],
    FECHA, VENCIMIENTO, DETALLE, IMPORTE, UNEGOCIO, TJ_CUOTAS, NROCOMPROBANTEBANCARIO, IDBANCO) VALUES
 ('FC', '0001', '00001234', 'A', 1, '11301001', 3, 125, 'V', 'D', '2024-03-07 00:00:00', NULL, 'Venta & servicio', 1210.5, '   1', NULL, NULL, NULL),
 ('FC', '0001', '00001234', 'A', 2, '41101001', 3, 125, 'V', 'H', '2024-03-07 00:00:00', NULL, 'Venta & servicio', 1000, '   1', NULL, NULL, NULL),
 ('FC', '0001', '00001234', 'A', 3, '21301001', 3, 125, 'V', 'h', '2024-03-07 00:00:00', NULL, 'Venta & servicio', 210.5, '   1', NULL, NULL, NULL),
 ('FC', '0001', '00001234', 'A', 4, '11301001', 12, 123456789, 'V', 'X', '2024-03-08 00:00:00', NULL, 'Ajuste', 5, '   1', NULL, NULL, NULL),
 ('FC', '0001', '00001234', 'A', 5, '91102001', 12, 123456789, 'V', 'd', '2024-03-08 00:00:00', '2024-04-01 00:00:00', 'Ajuste', 7, '   1', 3, 'CH1', '011');
INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER, TIPO_REG,
    MES_OPERATIVO, NUMEROASIENTO) VALUES
 ('FC', '000100001234A', 1, 'M', '2024-03-08 12:00:00', 'JUAN', 'PC2', 'asiento de ajuste', 'V', 12, 123456789);
)SQL";

class PaginasVinculadas : public EntornoVisor {
protected:
    ClsCtrlDiff_HTM kit;
    void SetUp() override {
        EntornoVisor::SetUp();
        base.Sql(QString::fromUtf8(kPaginasVinculadas));
    }
    static ClaveComprobante Clave(const char* tc, const char* id) {
        const QString s = QString::fromLatin1(id);
        return {QString::fromLatin1(tc), s.mid(0, 4), s.mid(4, 8), s.mid(12)};
    }
    Reporte Reporta() {
        return [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); };
    }
};

// The stock page's history on the sales side is read as written, without the
// hint; the purchase side keeps it.
TEST_F(PaginasVinculadas, HistorialDeStockComoSeEscribe) {
    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    const auto historial = [&](bool venta) {
        e.Textos.clear();
        GenerarDetalleStock(kit, Clave("IR", "000100000310X"), venta, Reporta());
        QStringList t;
        for (const QString& sql : e.Textos)
            if (sql.contains(QLatin1String("V_MV_CPTEACCIONES"))) t << sql;
        return t;
    };
    EXPECT_EQ(historial(true),
              QStringList(QStringLiteral("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES WHERE "
                                         "TC='IR  ' and IDCOMPROBANTE='000100000310X' AND IDCOMPLEMENTO='0'")));
    EXPECT_EQ(historial(false),
              QStringList(QStringLiteral("SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER from V_MV_CPTEACCIONES  "
                                         "with(nolock) WHERE TC='IR  ' and IDCOMPROBANTE='000100000310X'")));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(PaginasVinculadas, ComercialComoLosDorados) {
    const struct {
        const char* archivo;
        const char* tc;
        const char* id;
        bool venta;
        const char* cuenta;
    } casos[] = {
        {"vinculada-cbte-venta.htm", "FC", "000100001520A", true, ""},              // the demo's invoice: 7-column lines
        {"vinculada-cbte-venta-cuenta.htm", "FC", "000100001234A", true, "11301001"},  // account links and filters
        {"vinculada-cbte-compra-cuenta.htm", "OC", "000100000088X", false, "21101001"}, // one of two suppliers
        {"vinculada-cbte-compra-sin-cuenta.htm", "oc", "000100000077X", false, ""},  // no account: found by its key
        {"vinculada-cbte-no-encontrado.htm", "OC", "000100000088X", false, "99999999"}, // another supplier's account
        {"vinculada-cbte-tipo-ausente.htm", "ZZ", "000100000001X", true, ""},       // type without a number range
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        ComparaConDorado(GenerarDetalleCBTE(kit, Clave(c.tc, c.id), c.venta, QString::fromLatin1(c.cuenta), Reporta()), c.archivo);
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(PaginasVinculadas, StockReciboYAsientoComoLosDorados) {
    ComparaConDorado(GenerarDetalleStock(kit, Clave("IR", "000100000310X"), true, Reporta()), "vinculada-stock-ir.htm");
    ComparaConDorado(GenerarDetalleStock(kit, Clave("IR", "000100000320X"), true, Reporta()), "vinculada-stock-anulado.htm");
    ComparaConDorado(GenerarDetalleStock(kit, Clave("IR", "000199999999X"), true, Reporta()), "vinculada-stock-no-encontrado.htm");
    ComparaConDorado(GenerarDetalleRecibo(kit, Clave("CB", "000100000045X"), true, Reporta()), "vinculada-recibo-cb.htm");
    ComparaConDorado(GenerarDetalleRecibo(kit, Clave("OPG", "000100000012X"), true, Reporta()), "vinculada-recibo-opg.htm");
    ComparaConDorado(GenerarDetalleRecibo(kit, Clave("CB", "000199999999X"), true, Reporta()), "vinculada-recibo-sin-cabecera.htm");
    ComparaConDorado(GenerarDetalleRecibo(kit, Clave("OC", "000100000088X"), false, Reporta()), "vinculada-recibo-compra.htm");
    ComparaConDorado(GenerarDetalleAsiento(kit, Clave("FC", "000100001520A"), QString(), Reporta()), "vinculada-asiento-demo.htm");
    ComparaConDorado(GenerarDetalleAsiento(kit, Clave("FC", "000100001234A"), QString(), Reporta()), "vinculada-asiento-todo.htm");
    ComparaConDorado(GenerarDetalleAsiento(kit, Clave("FC", "000100001234A"), QStringLiteral("91102001"), Reporta()),
                 "vinculada-asiento-cuenta.htm");
    ComparaConDorado(GenerarDetalleAsiento(kit, Clave("FC", "000100001234A"), QStringLiteral("55555555"), Reporta()),
                 "vinculada-asiento-sin-sonda.htm");
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(PaginasVinculadas, ReglasDeCadaPagina) {
    // Commercial: the account rides on every application link and on the entry link.
    const QString dc = GenerarDetalleCBTE(kit, Clave("FC", "000100001520A"), true, QStringLiteral("11301001"), Reporta())
                           .join(QLatin1Char('\n'));
    EXPECT_TRUE(dc.contains(QStringLiteral("_LETRA_X_CUENTA_11301001>PR</TD>")));
    EXPECT_TRUE(dc.contains(QStringLiteral("_LETRA_X_CUENTA_11301001>CB</TD>")));
    // Application rows of another account stay out.
    const QString cv = GenerarDetalleCBTE(kit, Clave("FC", "000100001234A"), true, QStringLiteral("11301001"), Reporta())
                           .join(QLatin1Char('\n'));
    EXPECT_FALSE(cv.contains(QStringLiteral("COMPROBANTES APLICADOS POR")));
    EXPECT_TRUE(cv.contains(QStringLiteral("_CABCUENTA_11301001> [VER ASIENTO]")));
    EXPECT_FALSE(cv.contains(QStringLiteral("Comprobante ANULADO")));
    EXPECT_TRUE(cv.contains(QStringLiteral(" <B> TOTAL $:   </B>")));
    EXPECT_TRUE(cv.contains(QStringLiteral("<td class=TableCABpIE ALIGN=CENTER >10</td>")));  // no withholdings added
    EXPECT_FALSE(cv.contains(QStringLiteral("MEDIOS DE PAGOS")));
    // An empty account leaves the token empty.
    const QString sc = GenerarDetalleCBTE(kit, Clave("FC", "000100001520A"), true, QString(), Reporta()).join(QString());
    EXPECT_TRUE(sc.contains(QStringLiteral("_CABCUENTA_> [VER ASIENTO]")));
    EXPECT_TRUE(sc.contains(QStringLiteral("_CUENTA_>")));

    // Entry: two entries without an account, one with; the sums keep the
    // rule: D to the debit sum, everything else to the credit sum.
    const QString todo = GenerarDetalleAsiento(kit, Clave("FC", "000100001234A"), QString(), Reporta()).join(QString());
    EXPECT_TRUE(todo.contains(QStringLiteral(">03-00000125</TD>")));
    EXPECT_TRUE(todo.contains(QStringLiteral("align=right>1217,5</td><td class=TableCABpIE align=right>1215,5</td>")));
    const QString una = GenerarDetalleAsiento(kit, Clave("FC", "000100001234A"), QStringLiteral("91102001"), Reporta()).join(QString());
    EXPECT_TRUE(una.contains(QStringLiteral(">12-23456789</TD>")));
    EXPECT_TRUE(una.contains(QStringLiteral(">CH1Banco de la Naci")));
    EXPECT_TRUE(una.contains(QStringLiteral("align=right>7</td><td class=TableCABpIE align=right>5</td>")));
    EXPECT_TRUE(una.contains(QStringLiteral("asiento de ajuste")));
    EXPECT_FALSE(una.contains(QStringLiteral("facturacion")));
    // A line neither D nor H shows its amount in neither column.
    EXPECT_TRUE(una.contains(QStringLiteral("<TD CLASS=TableRowdETALLE ALIGN=RIGHT></TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  ></TD>")));

    // Receipt: payment means without the customer's account, settled
    // vouchers linked, the total in words and figures.
    const QString cb = GenerarDetalleRecibo(kit, Clave("CB", "000100000045X"), true, Reporta()).join(QString());
    EXPECT_TRUE(cb.contains(QStringLiteral("DETALLES DEL PAGO")));
    EXPECT_FALSE(cb.contains(QStringLiteral("11301001 - ")));
    EXPECT_TRUE(cb.contains(QStringLiteral("<A HREF=_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A>FC 000100001520A")));
    EXPECT_TRUE(cb.contains(QStringLiteral("&nbsp;&nbsp;MIL OCHOCIENTOS CINCUENTA CON 00/100 (1850)")));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// Keys and accounts of an edited link: no query runs on a key of the wrong
// shape, and an account goes into SQL as a quoted literal.
TEST_F(PaginasVinculadas, EnlacesEditadosNoCambianLasSentencias) {
    const ClaveComprobante mala{QStringLiteral("FC'--"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A")};
    for (const QStringList& p :
         {GenerarDetalleCBTE(kit, mala, true, QString(), Reporta()), GenerarDetalleStock(kit, mala, true, Reporta()),
          GenerarDetalleRecibo(kit, mala, true, Reporta()), GenerarDetalleAsiento(kit, mala, QString(), Reporta())}) {
        EXPECT_FALSE(p.join(QString()).contains(QStringLiteral("FC'--")));
        EXPECT_EQ(p.last(), QStringLiteral("</body></html>"));
    }
    const QString cuenta = QStringLiteral("21101001' OR '1'='1");
    const QString p = GenerarDetalleCBTE(kit, Clave("OC", "000100000088X"), false, cuenta, Reporta()).join(QString());
    EXPECT_FALSE(p.contains(QStringLiteral("Bulonera")));  // not found, not every supplier
    EXPECT_TRUE(p.contains(QStringLiteral("_CABCUENTA_21101001%27%20OR%20%271%27%3D%271>")));
    const QString a = GenerarDetalleAsiento(kit, Clave("FC", "000100001234A"), cuenta, Reporta()).join(QString());
    EXPECT_FALSE(a.contains(QStringLiteral("ASIENTOS")));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST(ImporteEnLetras, TablaDeCasos) {
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    const struct {
        const char* importe;
        const char* letras;
    } casos[] = {
        {"0", "CERO CON 00/100"},
        {"1", "UNO CON 00/100"},
        {"15", "QUINCE CON 00/100"},
        {"21", "VEINTIUNO CON 00/100"},
        {"100", "CIEN CON 00/100"},
        {"101", "CIENTO UNO CON 00/100"},
        {"1000", "MIL CON 00/100"},
        {"1000000", "UN MILLÓN CON 00/100"},
        {"1850", "MIL OCHOCIENTOS CINCUENTA CON 00/100"},
        {"59,9", "CINCUENTA Y NUEVE CON 90/100"},
        {"0,05", "CERO CON 05/100"},
        {"15,999", "DIECISÉIS CON 00/100"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(KelvaraFunciones().NumeroEnLetras(Valor(QString::fromUtf8(c.importe))), QString::fromUtf8(c.letras)) << c.importe;
    Regional::Restablece();
}

}  // namespace

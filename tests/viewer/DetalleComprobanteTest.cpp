// The voucher detail page: one golden file per page variant (fixed clock,
// es_AR format), the values that must not break a page (Null, markup,
// quotes, 500 lines, keys of the wrong shape), and one question per failed
// step.
#include "Dorados.h"
#include "EntornoVisor.h"
#include "viewer/ArchivoPagina.h"
#include "viewer/DetalleComprobante.h"
#include <QDir>
#include <QFile>

namespace {

class PaginaComprobante : public EntornoVisor {
protected:
    ClsConsCptesVtas kit;
    QStringList Pagina(const char* tc, const char* id, bool venta = true) {
        const QString s = QString::fromLatin1(id);
        return GenerarDetalleComprobante(kit, ClaveComprobante{QString::fromLatin1(tc), s.mid(0, 4), s.mid(4, 8), s.mid(12)},
                                         venta, [this](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); });
    }
};

TEST_F(PaginaComprobante, VariantesComoLosDorados) {
    const struct {
        const char* archivo;
        const char* tc;
        const char* id;
        bool venta;
    } casos[] = {
        {"venta.htm", "FC", "000100001234A", true},        // complement, currency, every section
        {"anulado.htm", "FC", "000100001235A", true},      // annulled, Nulls in the header
        {"tipo-ausente.htm", "ZZ", "000100000001X", true},  // type without a TA_COMPROBANTES row
        {"no-encontrado.htm", "FC", "000199999999A", true}, // no header: frame only
        {"recibo-cb.htm", "CB", "000100000046X", true},     // payment means, applied vouchers
        {"recibo-cbct.htm", "cbct", "000100000047X", true}, // payment means without rows
        {"presupuesto.htm", "PR", "000100000118X", true},   // the demo budget: work-order block
        {"compra-oc.htm", "OC", "000100000088X", false},    // two suppliers, receiving reports
        {"remito-rm.htm", "rm", "000100000070R", true},     // a delivery note's receiving report
        {"marcas.htm", "FC", "000100001236A", true},        // markup and quotes in names and notes
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        ComparaConDorado(Pagina(c.tc, c.id, c.venta), c.archivo);
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(PaginaComprobante, LaPaginaSigueElOrdenDeLasSecciones) {
    const QString p = Pagina("FC", "000100001234A").join(QLatin1Char('\n'));
    const char* marcas[] = {"(Detallado)", "Sr/s.:", "Vendedor:", "INSUMOS", "TAREAS", "OBSERVACIONES</B>", "SUBTOTAL:",
                            "COMPROBANTES APLICADOS POR FC 000100001234 A", "COMPROBANTES QUE APLICAN A FC 000100001234 A",
                            "HISTORIAL DE ACCIONES", "Unidad de negocio:", "[VER ASIENTO]"};
    int desde = 0;
    for (const char* m : marcas) {
        const int i = p.indexOf(QString::fromUtf8(m), desde);
        ASSERT_GE(i, 0) << m;
        desde = i;
    }
    // The complement's rows only; the other complement's line and action stay out.
    EXPECT_FALSE(p.contains(QStringLiteral("línea de otro complemento")));
    EXPECT_FALSE(p.contains(QStringLiteral("de otro complemento")));
    // Net amount 12,5 x 3; 90 minutes; taxes 10 + 1 + 2 + 3; currency of the caption.
    EXPECT_TRUE(p.contains(QStringLiteral("<TD CLASS=TableROWDetalle>37,5</TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">1,50</TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">0,00</TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<td class=TableCABpIE ALIGN=CENTER >16</td>")));
    EXPECT_TRUE(p.contains(QStringLiteral(" <B> TOTAL Pesos </B>")));
    // History words; the delivery note's amount as " -- ".
    EXPECT_TRUE(p.contains(QStringLiteral(">ALTA</TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">MODIFICACION</TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">X</TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral("NOWRAP> -- </TD>")));
}

TEST_F(PaginaComprobante, NulosDejanCeldasVaciasSinPreguntar) {
    const QStringList p = Pagina("FC", "000100001236A");
    const QString t = p.join(QLatin1Char('\n'));
    // The line without amounts: empty rate, net, quantity and totals.
    EXPECT_TRUE(t.contains(QStringLiteral("<TD CLASS=TableROWDetalle></TD><TD CLASS=TableROWDetalle></TD>")));
    // The task without hours, value or total.
    EXPECT_TRUE(t.contains(QStringLiteral("Sin horas </TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP></TD>")));
    // Null taxes: an empty cell; Null discounts: only their frame.
    EXPECT_TRUE(t.contains(QStringLiteral("<td class=TableCABpIE ALIGN=CENTER ></td>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<td class=TableCABpIE >1 () %  $</td>")));
    EXPECT_EQ(p.last(), QStringLiteral("</body></html>"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(PaginaComprobante, QuinientasLineas) {
    base.Sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
        "ALICIVA, IMPORTE_S_IVA, IMPORTE, IMPORTEDTO, TOTAL) "
        "SELECT 'FC', '000100001235A', 0, i, 'ART' || i, 'Artículo ' || i, 'UN', i, 21, 1.25, i * 1.25, 0, i * 1.5125 FROM n"));
    const QStringList p = Pagina("FC", "000100001235A");
    int filas = 0;
    for (const QString& l : p)
        if (l.startsWith(QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>ART"))) ++filas;
    EXPECT_EQ(filas, 500);
    EXPECT_TRUE(p.contains(QStringLiteral("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>ART500</TD>"
                                          "<TD CLASS=TableROWDetalle> <font color=BLACK>Artículo 500 </TD>"
                                          "<TD CLASS=TableROWDetalle>21</TD><TD CLASS=TableROWDetalle>625</TD>"
                                          "<TD CLASS=TableROWDetalle>UN</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>500</TD>"
                                          "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>625</TD>"
                                          "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>0</TD>"
                                          "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>756,25</TD></TR>")));
}

// A key of the wrong shape (an edited link) runs no query: the page is the
// frame of a voucher that is not there, its texts escaped.
TEST_F(PaginaComprobante, ClavesMalFormadasDanLaPaginaDeNoEncontrado) {
    const ClaveComprobante malas[] = {
        {QStringLiteral("FC'--"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A")},
        {QStringLiteral("FC"), QStringLiteral("0001' OR '1'='1"), QStringLiteral("00001234"), QStringLiteral("A")},
        {QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("0000123X"), QStringLiteral("A")},
        {QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A' --")},
        {QStringLiteral("FCCCC"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A")},
    };
    for (const auto& c : malas) {
        SCOPED_TRACE(c.tc.toStdString() + "|" + c.sucursal.toStdString() + "|" + c.letra.toStdString());
        const QStringList p = GenerarDetalleComprobante(kit, c, true, [](const Falla&) { return 3; });
        ASSERT_EQ(p.size(), 6);
        EXPECT_TRUE(p[2].endsWith(QStringLiteral("</TR></TABLE>")));
        const QString t = p.join(QString());
        for (const QString& parte : {c.tc, c.sucursal, c.numero, c.letra})
            if (parte.contains(QLatin1Char('\''))) {
                EXPECT_FALSE(t.contains(parte));  // escaped and encoded only
            }
        EXPECT_EQ(p[3], QStringLiteral("</TABLE>"));
        EXPECT_TRUE(p[4].startsWith(QStringLiteral("<br> <HR NOSHADE> <A HREF=_VER_ASIENTOTC_")));
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    // A padded type is a well-formed key: it finds the voucher.
    const QStringList p = Pagina("FC  ", "000100001234A");
    EXPECT_GT(p.size(), 20);
}

// A voucher stored without a letter is found like any other.
TEST_F(PaginaComprobante, UnComprobanteSinLetraSeEncuentra) {
    base.Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, IMPORTE, ANULADA) VALUES "
             "('FC', '000100001240 ', 0, '11301001', 'Cliente sin letra', '2024-03-09 00:00:00', 5, 0)");
    const QString p = Pagina("FC", "000100001240 ").join(QString());
    EXPECT_TRUE(p.contains(QStringLiteral("Cliente sin letra")));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// Control characters stored in a value reach the page escaped, never raw.
TEST_F(PaginaComprobante, LosCaracteresDeControlLleganEscapados) {
    base.Sql("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
             "CANTIDAD) VALUES ('FC', '000100001236A', 0, 2, 'TUE8', 'Tuerca' || char(1) || 'M8' || char(27) || 'x', 'UN', 1)");
    const QString p = Pagina("FC", "000100001236A").join(QString());
    EXPECT_TRUE(p.contains(QStringLiteral("Tuerca_x0001_M8_x001B_x")));
    for (ushort c = 0; c < 0x20; ++c) {
        if (c != '\t' && c != '\n') {
            EXPECT_FALSE(p.contains(QChar(c))) << c;
        }
    }
}

// A step that fails asks once: 5 skips it, 4 runs it again, anything else
// leaves with what was written.
TEST_F(PaginaComprobante, UnPasoFallidoPreguntaUnaVez) {
    base.Sql(QStringLiteral("DROP TABLE V_MV_CPTETAREAS"));
    gDatos().Desconectar();
    ASSERT_TRUE(gDatos().Conectar());

    respuestas.Espera(Respuesta::Ignorar);
    QStringList p = Pagina("FC", "000100001234A");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("Generar")));
    EXPECT_FALSE(p.join(QString()).contains(QStringLiteral("TAREAS")));
    EXPECT_TRUE(p.join(QString()).contains(QStringLiteral("OBSERVACIONES</B>")));
    EXPECT_EQ(p.last(), QStringLiteral("</body></html>"));

    respuestas.Olvida();
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Abortar);
    p = Pagina("FC", "000100001234A");
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(p.last().contains(QStringLiteral("INSUMOS")) || p.last() == QStringLiteral("</TABLE>"));
    EXPECT_FALSE(p.join(QString()).contains(QStringLiteral("[VER ASIENTO]")));
}

TEST(HorasYNeto, ComoLosMuestraLaPagina) {
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    EXPECT_EQ(HorasTarea(Valor(90)), QStringLiteral("1,50"));
    EXPECT_EQ(HorasTarea(Valor(0)), QStringLiteral("0,00"));
    EXPECT_EQ(HorasTarea(Valor(90.5)), QStringLiteral("1,50"));  // "90,5" reads as 90
    EXPECT_EQ(HorasTarea(Valor::Nulo()), QString());
    EXPECT_EQ(NetoLinea(Valor(12.5), Valor(3)), QStringLiteral("37,5"));
    EXPECT_EQ(NetoLinea(Valor::Nulo(), Valor(3)), QString());
    Regional::EstableceSeparadorDecimal(QLatin1Char('.'));
    EXPECT_EQ(HorasTarea(Valor(90)), QStringLiteral("1.50"));
    Regional::Restablece();
}

}  // namespace

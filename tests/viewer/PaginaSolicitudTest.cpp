// The requisition page: golden pages of a finalized requisition with lines,
// one with Nulls and no lines, and one that is not there; the viewer
// writing it when asked to; a key of the wrong shape; a failed query.
#include "Dorados.h"
#include "EntornoVisor.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/PaginaSolicitud.h"
#include <QFile>

namespace {

const char* const kSolicitudes = R"SQL(
INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, PROVEEDORSUG, UNEGOCIO, MODO, FINALIZADA)
VALUES ('000100000901X', '2024-03-01 08:40:12', '2024-03-04 00:00:00', 'ANA', 'Reposición <electrodos> & "guantes"', 'Bulonera O''Brien',
        '   1', '', 1),
       ('000100000902X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, SECUENCIA, PRECIO) VALUES
 ('000100000901X', '  TOR840 ', ' Tornillo hexagonal <8 x 40> ', 'UN', 3, 1, 12.5),
 ('000100000901X', 'GUA01', NULL, NULL, NULL, 2, NULL);
)SQL";

class PaginaSolicitud : public EntornoVisor {
protected:
    ClsConsCptesVtas kit;
    void SetUp() override {
        EntornoVisor::SetUp();
        base.Sql(QString::fromUtf8(kSolicitudes));
    }
    QStringList Pagina(const QString& suc, const QString& num, const QString& let, bool venta = true) {
        return GenerarDetalleBrisomar(kit, ClaveComprobante{QStringLiteral("BRSM"), suc, num, let}, venta,
                                      [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Generar")); });
    }
};

TEST_F(PaginaSolicitud, VariantesComoLosDorados) {
    const struct {
        const char* archivo;
        const char* numero;
    } casos[] = {
        {"solicitud-finalizada.htm", "00000901"},  // header, FINALIZADO, two lines (one of Nulls), markup escaped
        {"solicitud-nulos.htm", "00000902"},       // every optional value Null, no lines: no INSUMOS
        {"solicitud-ausente.htm", "00000999"},     // no BRISOMAR row: frame and page end only
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QStringList venta = Pagina(QStringLiteral("0001"), QString::fromLatin1(c.numero), QStringLiteral("X"), true);
        ComparaConDorado(venta, c.archivo);
        // The sales flag is not read.
        EXPECT_EQ(Pagina(QStringLiteral("0001"), QString::fromLatin1(c.numero), QStringLiteral("X"), false), venta);
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(PaginaSolicitud, FinalizadoSoloCuandoLoEsYLineasComoEstan) {
    const QString p = Pagina(QStringLiteral("0001"), QStringLiteral("00000901"), QStringLiteral("X")).join(QLatin1Char('\n'));
    EXPECT_TRUE(p.contains(QStringLiteral("COLSPAN=6 NOWRAP></TD></TR>\n<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>"
                                          "Comprobante FINALIZADO</TD></TR>\n<TR VALIGN=TOP>")));
    // Code and description trimmed; the IMPORTE column is the stored price.
    EXPECT_TRUE(p.contains(QStringLiteral("<font color=BLACK>TOR840</TD><TD CLASS=TableROWDetalle> <font color=BLACK>"
                                          "Tornillo hexagonal &lt;8 x 40&gt; </TD><TD CLASS=TableROWDetalle>UN</TD>"
                                          "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>3</TD>"
                                          "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>12,5</TD></TR>")));
    EXPECT_TRUE(p.contains(QStringLiteral(">Bulonera O&#39;Brien</TD>")));
    EXPECT_TRUE(p.endsWith(QStringLiteral("</TABLE>\n</body></html>")));
    EXPECT_FALSE(p.contains(QStringLiteral("VER ASIENTO")));
    const QString q = Pagina(QStringLiteral("0001"), QStringLiteral("00000902"), QStringLiteral("X")).join(QLatin1Char('\n'));
    EXPECT_FALSE(q.contains(QStringLiteral("FINALIZADO")));
    EXPECT_FALSE(q.contains(QStringLiteral("INSUMOS")));
}

// A key of the wrong shape never reaches SQL: the frame of a requisition
// that is not there, its texts escaped.
TEST_F(PaginaSolicitud, ClaveMalFormadaDaElMarcoSolo) {
    const QStringList p = Pagina(QStringLiteral("0001"), QStringLiteral("00000901' OR '1'='1"), QStringLiteral("X"));
    ASSERT_EQ(p.size(), 4);
    EXPECT_TRUE(p[2].contains(QStringLiteral("BRSM 000100000901&#39; OR &#39;1&#39;=&#39;1 X")));
    EXPECT_EQ(p.last(), QStringLiteral("</body></html>"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// The lines query fails: one question; "Ignorar" goes on to the page end,
// "Reintentar" asks again, anything else leaves with what was written.
TEST_F(PaginaSolicitud, UnPasoQueFallaPreguntaUnaVez) {
    base.Sql(QStringLiteral("DROP TABLE BRISOMARDET"));
    respuestas.Espera(5);
    QStringList p = Pagina(QStringLiteral("0001"), QStringLiteral("00000901"), QStringLiteral("X"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(p.last(), QStringLiteral("</body></html>"));
    EXPECT_EQ(p[p.size() - 2], QStringLiteral("</TABLE>"));
    respuestas.Olvida();
    respuestas.Espera(4);
    respuestas.Espera(3);
    p = Pagina(QStringLiteral("0001"), QStringLiteral("00000901"), QStringLiteral("X"));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(p.last(), QStringLiteral("</TABLE>"));
}

TEST_F(PaginaSolicitud, ElVisorLaEscribeConSuBandera) {
    FrmConsCpteVtasDetalle::EstableceFabricaNavegador([](FrmConsCpteVtasDetalle&) { return std::make_unique<NavegadorPagina>(); });
    FrmConsCpteVtasDetalle& v = FrmConsCpteVtasDetalle::Compartida();
    QString tc = QStringLiteral("BRSM"), suc = QStringLiteral("0001"), num = QStringLiteral("00000901"), let = QStringLiteral("X");
    bool venta = true;
    auto lee = [&] {
        QFile f(v.ArchivoPagina());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    v.Mostrar(tc, suc, num, let, venta);
    EXPECT_FALSE(lee().contains("INSUMOS"));  // the voucher page, by default
    v.EsBRSM = true;
    v.Mostrar(tc, suc, num, let, venta);
    EXPECT_EQ(lee(), BytesPagina(Pagina(suc, num, let)));
    v.Form_Unload();
    FrmConsCpteVtasDetalle::EstableceFabricaNavegador({});
}

}  // namespace

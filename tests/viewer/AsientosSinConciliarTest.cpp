// The list page of unreconciled entries: golden pages (every entry, no
// rows), a table of filter sets with the condition each yields and the
// entries it lists, and filter values that try to end their literal.
#include "Dorados.h"
#include "EntornoVisor.h"
#include "viewer/AsientosSinConciliar.h"
#include "viewer/ClsConsCptesVtas.h"
#include <QFile>

namespace {

// Three unreconciled NCPE entries (one with a second line, one without a
// state, one with markup in its name), a reconciled one and an entry of
// another type.
const char* const kAsientos = R"SQL(
DELETE FROM MV_ASIENTOS;
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, CABCUENTA, CABNOMBRE, IMPORTE, FECHA, TC_ORIGEN, CPTE_ORIGEN,
    ESTADO, CONCILIADO) VALUES
 ('NCPE', '0001', '00000501', 'X', 1, '21101001', '11301001', 'JUAN PEREZ', 150, '2024-03-05 00:00:00', 'FC', '000100001234A', 1, 0),
 ('NCPE', '0001', '00000501', 'X', 2, '91102001', '11301001', 'JUAN PEREZ', 150, '2024-03-05 00:00:00', 'FC', '000100001234A', 1, 0),
 ('NCPE', '0001', '00000502', 'X', 1, '91102001', '11301002', 'O''Brien <b> & Cía', 75.5, '2024-03-06 09:30:00', 'NC',
  '000200000011B', NULL, 0),
 ('NCPE', '0001', '00000503', 'X', 1, '11301003', '11301003', 'JUANA DIAZ', 20, '2024-03-04 00:00:00', 'FC', '000100001235A', 3, 0),
 ('NCPE', '0001', '00000504', 'X', 1, '11301001', '11301001', 'JUAN PEREZ', 10, '2024-03-07 00:00:00', 'FC', '000100001236A', 1, 1),
 ('FC', '0001', '00000505', 'A', 1, '11301001', '11301001', 'JUAN PEREZ', 10, '2024-03-07 00:00:00', 'FC', '000100001237A', 1, 0);
)SQL";

// Each test starts from the viewer environment with the entries table replaced by kAsientos, so
// every expected list below is traced from those six rows.
class AsientosSinConciliar : public EntornoVisor {
protected:
    void SetUp() override {
        EntornoVisor::SetUp();
        base.Sql(QString::fromUtf8(kAsientos));
    }
    // Builds the page lines with the CtrlDiff header from the sales-voucher query class; a query
    // error goes to MensajeError with the action name Generar.
    QStringList Lineas(const FiltroAsientosSinConciliar& f, const QString& titulo = QStringLiteral("Asientos sin conciliar")) {
        return LineasAsientosSinConciliar(ClsConsCptesVtas().getCabeceraHTML(QStringLiteral("CtrlDiff"), false), titulo, f,
                                          [](const Falla& e) { return gFunciones().MensajeError(e, QStringLiteral("Generar")); });
    }
    // The entry numbers a filter lists, in the page's order.
    QStringList Listados(const FiltroAsientosSinConciliar& f) {
        QStringList r;
        for (const QString& l : Lineas(f)) {
            // A row's number follows the marker _NUMERO_ (eight characters, hence the + 8): from
            // _NUMERO_00000502_LETRA it takes 00000502. Only the first marker of a line counts.
            const int i = int(l.indexOf(QStringLiteral("_NUMERO_")));
            if (i >= 0) r << l.mid(i + 8, 8);
        }
        return r;
    }
};

TEST_F(AsientosSinConciliar, PaginasComoLosDorados) {
    // The title holds angle brackets, an ampersand and quotes, so the golden file pins how the
    // title is escaped.
    ComparaConDorado(Lineas({}, QStringLiteral("Asientos <NCPE> & \"otros\"")), "asientos-sin-conciliar.htm");
    FiltroAsientosSinConciliar nadie;
    nadie.nombre = QStringLiteral("NADIE");
    // A name no entry has leaves only the header row, giving the empty page.
    const QStringList vacia = Lineas(nadie);
    ComparaConDorado(vacia, "asientos-sin-filas.htm");
    // The header row is followed directly by the page end; no table end.
    EXPECT_EQ(vacia.mid(vacia.size() - 2), (QStringList{QStringLiteral("</TR>"), QStringLiteral("</body></html>")}));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(AsientosSinConciliar, FiltrosCondicionYAsientos) {
    // The fixed part every condition starts with keeps NCPE first lines that are not reconciled.
    // That drops 501's second line, the reconciled 504 and the FC entry 505, so only 501, 502 and
    // 503 can ever list.
    const QString fija = QStringLiteral(" where mv_asientos.tc='NCPE' AND mv_asientos.SECUENCIA=1 and (conciliado = 0)");
    const QString todos = QStringLiteral("00000502,00000501,00000503");
    struct Caso {
        const char* nombre;
        FiltroAsientosSinConciliar f;
        QString condicion;  // empty: not checked
        QString listados;
    };
    auto filtro = [](auto ajusta) {
        FiltroAsientosSinConciliar f;
        ajusta(f);
        return f;
    };
    const Caso casos[] = {
        {"nada", {}, fija, todos},
        {"fechas", filtro([](auto& f) {
             // The upper bound carries 23:59:59 so that 502, dated 06/03 at 09:30, still falls
             // inside; 503 of 04/03 falls below the lower bound.
             f.fechaDesde = QStringLiteral("20240305");
             f.fechaHasta = QStringLiteral("20240306 23:59:59");
         }),
         fija + QStringLiteral(" AND mv_asientos.FECHA>='20240305' AND mv_asientos.FECHA<='20240306 23:59:59'"),
         QStringLiteral("00000502,00000501")},
        {"cuenta de cabecera", filtro([](auto& f) {
             // With both ends equal, the condition tests the range on the header account or on the
             // line account; only 503 carries 11301003.
             f.cuentaDesde = QStringLiteral("11301003");
             f.cuentaHasta = QStringLiteral("11301003");
         }),
         fija + QStringLiteral(" AND ((mv_asientos.cabCUENTA>='11301003' AND mv_asientos.cabCUENTA<='11301003') OR "
                               "(mv_asientos.CUENTA>='11301003' AND mv_asientos.CUENTA<='11301003'))"),
         QStringLiteral("00000503")},
        {"cuenta de la linea", filtro([](auto& f) {
             // 91102001 is a line account only: 502's line and 501's second line, which
             // SECUENCIA=1 removes. So only 502 lists, through the line-account half of the
             // condition.
             f.cuentaDesde = QStringLiteral("91102001");
             f.cuentaHasta = QStringLiteral("91102001");
         }),
         QString(), QStringLiteral("00000502")},
        {"sin cuenta hasta", filtro([](auto& f) { f.cuentaDesde = QStringLiteral("2"); }),
         fija + QStringLiteral(" AND ((mv_asientos.cabCUENTA>='2' AND mv_asientos.cabCUENTA<='999999999999999') OR "
                               "(mv_asientos.CUENTA>='2' AND mv_asientos.CUENTA<='999999999999999'))"),
         QStringLiteral("00000502,00000501")},
        {"sin cuenta desde", filtro([](auto& f) { f.cuentaHasta = QStringLiteral("1"); }), fija, todos},
        {"nombre con comodin", filtro([](auto& f) { f.nombre = QStringLiteral("JUAN*"); }),
         fija + QStringLiteral(" AND mv_asientos.cabnombre like 'JUAN%'"), QStringLiteral("00000501,00000503")},
        {"nombre exacto", filtro([](auto& f) { f.nombre = QStringLiteral("JUAN PEREZ"); }),
         fija + QStringLiteral(" AND mv_asientos.cabnombre = 'JUAN PEREZ'"), QStringLiteral("00000501")},
        {"origen", filtro([](auto& f) {
             // cpte_origen packs branch (4), number (8) and letter (1), so the condition slices it
             // at 1, 5 and 13; 000200000011B gives 0002, 00000011 and B, matching only 502.
             f.tcOrigen = QStringLiteral("NC");
             f.sucursalOrigen = QStringLiteral("0002");
             f.numeroOrigen = QStringLiteral("00000011");
             f.letraOrigen = QStringLiteral("B");
         }),
         fija + QStringLiteral(" AND  mv_asientos.tc_origen='NC' AND  substring(mv_asientos.cpte_origen,1,4)='0002' AND  "
                               "substring(mv_asientos.cpte_origen,5,8)='00000011' AND  "
                               "substring(mv_asientos.cpte_origen,13,1)='B'"),
         QStringLiteral("00000502")},
        {"sucursal sin ceros", filtro([](auto& f) { f.sucursalOrigen = QStringLiteral("2"); }), QString(), QString()},
        {"estados 1 y 3", filtro([](auto& f) { f.estados = {QStringLiteral("1"), QStringLiteral("3")}; }),
         fija + QStringLiteral(" AND ( mv_asientos.estado=1 OR  mv_asientos.estado=3)"), QStringLiteral("00000501,00000503")},
        // An entry without a state shows 0 but a state filter of 0 does not select it.
        {"estado 0", filtro([](auto& f) { f.estados = {QStringLiteral("0")}; }), QString(), QString()},
        // A state that is no whole number matches nothing; the others still do.
        {"estado vacio", filtro([](auto& f) { f.estados = {QStringLiteral("1"), QString()}; }),
         fija + QStringLiteral(" AND ( mv_asientos.estado=1)"), QStringLiteral("00000501")},
        {"estado no numerico", filtro([](auto& f) { f.estados = {QStringLiteral("1) OR (1=1")}; }),
         fija + QStringLiteral(" AND (1=0)"), QString()},
        {"nombre con apostrofo", filtro([](auto& f) { f.nombre = QStringLiteral("O'Brien*"); }),
         fija + QStringLiteral(" AND mv_asientos.cabnombre like 'O''Brien%'"), QStringLiteral("00000502")},
        {"inyeccion en el origen", filtro([](auto& f) { f.tcOrigen = QStringLiteral("x' OR '1'='1"); }),
         fija + QStringLiteral(" AND  mv_asientos.tc_origen='x'' OR ''1''=''1'"), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cases with an empty condition check only the listing. An empty listing expects no row at
        // all, as with a branch of 2 against the stored 0002.
        if (!c.condicion.isEmpty()) {
            EXPECT_EQ(CondicionAsientosSinConciliar(c.f), c.condicion);
        }
        EXPECT_EQ(Listados(c.f).join(QLatin1Char(',')), c.listados);
    }
    // No filter, not even the ones that try to end their literal, may raise a message box.
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(AsientosSinConciliar, EnlacesDeUnaFila) {
    // The page is searched as one text, so each expected fragment is checked wherever its line
    // breaks fall.
    const QString p = Lineas({}).join(QLatin1Char('\n'));
    // Values in the addresses are percent-encoded; the texts escaped; a
    // missing state reads 0.
    const QString s = QStringLiteral("_TC_NCPE_SUCURSAL_0001_NUMERO_00000502_LETRA_X_TIPOORIGEN_NC_CPTE-ORIGEN_000200000011B"
                                     "_Cabcuenta_11301002_CabNombre_O%27Brien%20%3Cb%3E%20%26%20C%C3%ADa");
    // The origin cell links by origin type, voucher and header account, and shows the voucher as
    // stored.
    EXPECT_TRUE(p.contains(QStringLiteral("<TD CLASS=TableRow><A HREF=_TCorigen_NC_CpteOrigen_000200000011B_Cuenta_11301002>"
                                          "000200000011B</TD>")));
    // The name's apostrophe, markup and ampersand come out as HTML entities in the cell text,
    // while the accented letter stays as it is.
    EXPECT_TRUE(p.contains(QStringLiteral("<TD CLASS=TableRow>O&#39;Brien &lt;b&gt; &amp; Cía</TD>")));
    // Entry 502 has a NULL state, which shows as 0 in the cell after its entry link.
    EXPECT_TRUE(p.contains(QStringLiteral("<TD CLASS=TableRow><A HREF=_VER_ASIENTOTC_NCPE_SUCURSAL_0001_NUMERO_00000502_LETRA_X"
                                          "_Cuenta_11301002>0001-00000502 X</TD><TD CLASS=TableRow> 0</TD>")));
    // Both action links end with the same tail s. In it the name is percent-encoded: apostrophe
    // %27, space %20, < %3C, & %26 and í as its UTF-8 bytes %C3%AD.
    EXPECT_TRUE(p.contains(QStringLiteral("<TD CLASS=TableRow><A HREF=_CambioEstado_0") + s +
                           QStringLiteral("><font color=white><U><B>Cambiar Estado</B></U></font></TD>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<TD CLASS=TableRow><A HREF=_Modificar_0") + s +
                           QStringLiteral("><font color=white><U><B>Modificar</B></U></font></TD></TR>")));
}

// The linked pages' kit writes the page file; its level methods are the
// viewer kit's.
TEST_F(AsientosSinConciliar, ElKitDeLasPaginasVinculadasEscribeElArchivo) {
    const ClsCtrlDiff_HTM kit;
    const QString ruta = temporal.path() + QStringLiteral("/asientos.htm");
    // The arguments set account-from 2 and state 1, the same as the filter built below. The
    // written file must equal the page for that filter byte for byte.
    kit.writeHTML(ruta, QStringLiteral("Asientos sin conciliar"), {}, {}, {}, QStringLiteral("2"), {}, {}, {}, {}, {}, {},
                  {QStringLiteral("1")});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FiltroAsientosSinConciliar filtro;
    filtro.cuentaDesde = QStringLiteral("2");
    filtro.estados = {QStringLiteral("1")};
    const QByteArray b = f.readAll();
    EXPECT_EQ(b, BytesPagina(Lineas(filtro)));
    // Account-from 2 drops 503, whose header and line accounts both sort below '2', and state 1
    // drops 502, whose state is NULL. That leaves 501 through its line account 21101001.
    EXPECT_TRUE(b.contains("_NUMERO_00000501"));
    EXPECT_FALSE(b.contains("_NUMERO_00000502"));
    // Asked for an empty level, the kit gives this colour.
    EXPECT_EQ(kit.ObtenerColorNivel(QString()), QStringLiteral("#f9aba9"));
}

TEST_F(AsientosSinConciliar, UnaConsultaQueFallaPreguntaUnaVez) {
    // Dropping the table makes the page's query fail, and one answer is queued for the single box
    // expected. The answerer's destructor fails the test if that answer goes unused.
    base.Sql(QStringLiteral("DROP TABLE MV_ASIENTOS"));
    respuestas.Espera(5);
    const QStringList p = Lineas({});
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    // Even after the failure, the page still ends with the header row and the page end, the same
    // as the empty page.
    EXPECT_EQ(p.mid(p.size() - 2), (QStringList{QStringLiteral("</TR>"), QStringLiteral("</body></html>")}));
}

}  // namespace

// The voucher list report and the account-level methods: golden pages
// (plain, with detail, without rows), a table of filter sets with the
// condition each yields and the vouchers it lists, filter values that try to
// end their literal, and a table of level colours and lengths.
#include "Dorados.h"
#include "EntornoVisor.h"
#include "viewer/ListadoComprobantes.h"
#include "numbering/ModContable.h"
#include "viewer/NivelesCuenta.h"
#include <QFile>

namespace {

// Only these vouchers: one plain with three lines (one repeated), a credit
// note, a cancelled one with markup in its name, a payment, and one without
// lines or currency.
const char* const kListado = R"SQL(
DELETE FROM V_MV_CPTE;
DELETE FROM V_MV_CPTEINSUMOS;
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, IDVENDEDOR, USUARIO, MONEDA, IMPORTE, ANULADA) VALUES
 ('FC', '000100000010A', 0, '11301001', 'JUAN PEREZ', '2024-03-01 00:00:00', '01', 'ANA', '1', 100, 0),
 ('NC', '000100000011A', 0, '11301002', 'JUANA DIAZ', '2024-03-02 00:00:00', '02', 'JUAN', '1', 20, 0),
 ('FC', '001200000345B', 0, '11301003', 'O''Brien <b>', '2024-03-03 10:30:00', NULL, NULL, '1', 50, 1),
 ('PG', '000100000012X', 0, '11301001', 'JUAN PEREZ', '2024-03-04 00:00:00', '01', 'ANA', '1', 70, 0),
 ('FC', '000100000013A', 0, '11301004', 'SIN LINEAS', '2024-03-05 00:00:00', '01', 'ANABEL', NULL, 10.5, 0);
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, ALICIVA,
    IMPORTE, COSTO, TOTAL) VALUES
 ('FC', '000100000010A', 0, 1, 'TOR840', 'Tornillo', 'UN', 3, 21, 30, 20, 36.3),
 ('FC', '000100000010A', 0, 2, 'TOR840', 'Tornillo', 'UN', 3, 21, 30, 20, 36.3),
 ('FC', '000100000010A', 0, 3, 'TUE8', 'Tuerca', 'UN', 10, 21, 20, 10, 24.2),
 ('FC', '000100000010A', 0, 4, 'ACE', 'Aceite <68>', 'LT', 1, 10.5, 50, 40, 55.25),
 ('NC', '000100000011A', 0, 1, 'TUE8', 'Tuerca', 'UN', 2, 21, 20, 10, 24.2),
 ('FC', '001200000345B', 0, 1, 'TOR840', 'Tornillo', 'UN', 1, 21, 50, 30, 60.5);
)SQL";

// Each test starts from the vouchers and lines in kListado.
class ListadoVentas : public EntornoVisor {
protected:
    ClsConsCptesVtas kit;
    void SetUp() override {
        EntornoVisor::SetUp();
        base.Sql(QString::fromUtf8(kListado));
    }
    // Builds the report lines. Any failure goes to MensajeError with the "Generar" context, so its
    // answer comes from the queued respuestas.
    QStringList Lineas(const FiltroListadoComprobantes& f, const QString& titulo = QStringLiteral("Comprobantes")) {
        return LineasListadoComprobantes(kit, titulo, f, [](const Falla& e) {
            return gFunciones().MensajeError(e, QStringLiteral("Generar"));
        });
    }
    // The vouchers a filter lists, in the report's order ("TC id" each).
    QStringList Listados(const FiltroListadoComprobantes& f) {
        QStringList r;
        for (const QString& l : Lineas(f)) {
            // For each row that carries a voucher link, the type is read between "HREF=_TCorigen_"
            // (15 characters) and "_CpteOrigen_", and the id between "_CpteOrigen_" (12
            // characters) and the next '>'. "HREF=_TCorigen_FC_CpteOrigen_000100000010A>" gives
            // "FC 000100000010A". Rows without the marker are skipped.
            const int i = int(l.indexOf(QStringLiteral("_CpteOrigen_")));
            if (i < 0) continue;
            const int j = int(l.indexOf(QLatin1Char('>'), i));
            const int k = int(l.indexOf(QStringLiteral("HREF=_TCorigen_")));
            r << l.mid(k + 15, i - k - 15) + QLatin1Char(' ') + l.mid(i + 12, j - i - 12);
        }
        return r;
    }
};

TEST_F(ListadoVentas, PaginasComoLosDorados) {
    FiltroListadoComprobantes simple;
    // The title carries markup, an ampersand and quotes, so the golden page also pins how the
    // title is escaped.
    ComparaConDorado(Lineas(simple, QStringLiteral("Ventas <marzo> & \"abril\"")), "listado.htm");
    FiltroListadoComprobantes detalle;
    detalle.conDetalle = true;
    ComparaConDorado(Lineas(detalle), "listado-detalle.htm");
    FiltroListadoComprobantes vacio;
    // A name that matches no voucher gives the page without rows.
    vacio.nombre = QStringLiteral("NADIE");
    ComparaConDorado(Lineas(vacio), "listado-sin-filas.htm");
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(ListadoVentas, FiltrosCondicionYComprobantes) {
    // Payment types are excluded whenever no other type is chosen. The two leading spaces are part
    // of the condition text.
    const QString sinPagos = QStringLiteral("  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'");
    // Every seeded voucher except the PG payment, in insertion order.
    const QString todos = QStringLiteral("FC 000100000010A,NC 000100000011A,FC 001200000345B,FC 000100000013A");
    struct Caso {
        const char* nombre;
        FiltroListadoComprobantes f;
        QString condicion;
        QString listados;  // comma-joined
    };
    // Builds a default filter and lets one lambda set the fields a case needs.
    auto filtro = [](auto ajusta) {
        FiltroListadoComprobantes f;
        ajusta(f);
        return f;
    };
    // Type PG and type OPG give the same condition as no type; NC swaps the exclusion for an
    // equality. Date, account and name conditions come before the payment exclusion, while branch,
    // user and seller conditions come after it. A trailing "*" becomes "%" with like, and with no
    // wildcard the match is exact. A numeric branch or number is left-padded with zeros ("12"
    // becomes "0012", "345" becomes "00000345"), but a non-numeric one is kept as is. The seller
    // is trimmed, then padded to four characters. Apostrophes are doubled.
    const Caso casos[] = {
        {"nada", {}, QStringLiteral(" WHERE ") + sinPagos, todos},
        {"tipo PG como ninguno", filtro([](auto& f) { f.tc = QStringLiteral("PG"); }), QStringLiteral(" WHERE ") + sinPagos, todos},
        {"tipo OPG", filtro([](auto& f) { f.tc = QStringLiteral("OPG"); }), QStringLiteral(" WHERE ") + sinPagos, todos},
        {"tipo NC", filtro([](auto& f) { f.tc = QStringLiteral("NC"); }), QStringLiteral(" WHERE   V_MV_CPTE.tc='NC'"),
         QStringLiteral("NC 000100000011A")},
        {"fechas", filtro([](auto& f) {
             f.fechaDesde = QStringLiteral("20240302");
             f.fechaHasta = QStringLiteral("20240304");
         }),
         QStringLiteral(" WHERE  FECHA>='20240302' AND   FECHA<='20240304' AND ") + sinPagos,
         QStringLiteral("NC 000100000011A,FC 001200000345B")},
        {"cuentas", filtro([](auto& f) {
             f.cuentaDesde = QStringLiteral("11301002");
             f.cuentaHasta = QStringLiteral("11301003");
         }),
         QStringLiteral(" WHERE   CUENTA>='11301002' AND   CUENTA<='11301003' AND ") + sinPagos,
         QStringLiteral("NC 000100000011A,FC 001200000345B")},
        {"nombre con comodin", filtro([](auto& f) { f.nombre = QStringLiteral("JUAN*"); }),
         QStringLiteral(" WHERE   nombre like 'JUAN%' AND ") + sinPagos, QStringLiteral("FC 000100000010A,NC 000100000011A")},
        {"nombre exacto", filtro([](auto& f) { f.nombre = QStringLiteral("JUAN"); }),
         QStringLiteral(" WHERE   nombre = 'JUAN' AND ") + sinPagos, QString()},
        {"sucursal y numero con ceros", filtro([](auto& f) {
             f.sucursal = QStringLiteral("12");
             f.numero = QStringLiteral("345");
             f.letra = QStringLiteral("B");
         }),
         QStringLiteral(" WHERE ") + sinPagos +
             QStringLiteral(" AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='0012' AND  substring(V_MV_CPTE.IDCOMPROBANTE,5,8)="
                            "'00000345' AND   substring(V_MV_CPTE.IDCOMPROBANTE,13,1)='B'"),
         QStringLiteral("FC 001200000345B")},
        {"usuario con comodin", filtro([](auto& f) { f.usuario = QStringLiteral("ANA%"); }),
         QStringLiteral(" WHERE ") + sinPagos + QStringLiteral(" AND   USUARIO like 'ANA%'"),
         QStringLiteral("FC 000100000010A,FC 000100000013A")},
        {"usuario exacto", filtro([](auto& f) { f.usuario = QStringLiteral("ANA"); }),
         QStringLiteral(" WHERE ") + sinPagos + QStringLiteral(" AND   USUARIO = 'ANA'"), QStringLiteral("FC 000100000010A")},
        {"vendedor recortado y a cuatro", filtro([](auto& f) { f.vendedor = QStringLiteral(" 02 "); }),
         QStringLiteral(" WHERE ") + sinPagos + QStringLiteral(" AND   idvendedor = '02  '"), QStringLiteral("NC 000100000011A")},
        {"un blanco no es vacio", filtro([](auto& f) { f.letra = QStringLiteral(" "); }),
         QStringLiteral(" WHERE ") + sinPagos + QStringLiteral(" AND   substring(V_MV_CPTE.IDCOMPROBANTE,13,1)=' '"), QString()},
        {"sucursal no numerica tal cual", filtro([](auto& f) { f.sucursal = QStringLiteral("AB"); }),
         QStringLiteral(" WHERE ") + sinPagos + QStringLiteral(" AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='AB'"), QString()},
        // Values that try to end their literal stay inside it.
        {"nombre con apostrofo", filtro([](auto& f) { f.nombre = QStringLiteral("O'Brien*"); }),
         QStringLiteral(" WHERE   nombre like 'O''Brien%' AND ") + sinPagos, QStringLiteral("FC 001200000345B")},
        {"inyeccion en la cuenta", filtro([](auto& f) { f.cuentaHasta = QStringLiteral("1' OR '1'='1"); }),
         QStringLiteral(" WHERE   CUENTA<='1'' OR ''1''=''1' AND ") + sinPagos, QString()},
        {"inyeccion en el vendedor", filtro([](auto& f) { f.vendedor = QStringLiteral("0' --"); }),
         QStringLiteral(" WHERE ") + sinPagos + QStringLiteral(" AND   idvendedor = '0'' --'"), QString()},
    };
    // SCOPED_TRACE names the failing case in each message.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(CondicionListadoComprobantes(c.f), c.condicion);
        EXPECT_EQ(Listados(c.f).join(QLatin1Char(',')), c.listados);
    }
    // No case may raise a message box.
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(ListadoVentas, FilasDeDetalleYAnuladas) {
    FiltroListadoComprobantes f;
    f.conDetalle = true;
    const QStringList l = Lineas(f);
    // Four distinct lines of the plain voucher (the repeated one collapses),
    // one of the credit note, one for the cancelled voucher, one (empty) for
    // the voucher without lines.
    EXPECT_EQ(Listados(f).join(QLatin1Char(',')),
              QStringLiteral("FC 000100000010A,FC 000100000010A,FC 000100000010A,NC 000100000011A,FC 001200000345B,"
                             "FC 000100000013A"));
    const QString t = l.join(QLatin1Char('\n'));
    // The credit note negates its amount and its line's quantity, amount and total.
    EXPECT_TRUE(t.contains(QStringLiteral("<TD CLASS=TableRow3 align=right> -20</TD>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<TD CLASS=TableRow2>TUE8</TD><TD CLASS=TableRow2>Tuerca</TD><TD CLASS=TableRow2>UN</TD>"
                                          "<TD CLASS=TableRow2>-2</TD><TD CLASS=TableRow2>-20</TD><TD CLASS=TableRow2>-24,2</TD>"
                                          "<TD CLASS=TableRow2>21</TD>")));
    // The cancelled voucher: grey, nine cells, no currency and no line cells.
    for (const QString& fila : l) {
        if (!fila.contains(QStringLiteral("001200000345B"))) continue;
        EXPECT_EQ(fila.count(QStringLiteral("<TD ")), 9) << fila.toStdString();
        EXPECT_FALSE(fila.contains(QStringLiteral("TableRow3")));
        // In the cancelled voucher's name, the apostrophe and the angle brackets come out as
        // entities.
        EXPECT_TRUE(fila.contains(QStringLiteral("O&#39;Brien &lt;b&gt;")));
    }
    // The voucher without lines: seven empty line cells; no currency row, an empty cell.
    EXPECT_TRUE(t.contains(QStringLiteral("<TD CLASS=TableRow3> </TD> <TD CLASS=TableRow2></TD><TD CLASS=TableRow2></TD>"
                                          "<TD CLASS=TableRow2></TD><TD CLASS=TableRow2></TD><TD CLASS=TableRow2></TD>"
                                          "<TD CLASS=TableRow2></TD><TD CLASS=TableRow2></TD></TR>")));
}

// With every filter argument empty, writeHTML writes the same bytes as the report of a default
// filter.
TEST_F(ListadoVentas, WriteHtmlEscribeElArchivoYPreguntaUnaVezAlFallar) {
    const QString ruta = temporal.path() + QStringLiteral("/listado.htm");
    kit.writeHTML(ruta, QStringLiteral("Comprobantes"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, false, {});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FiltroListadoComprobantes simple;
    EXPECT_EQ(f.readAll(), BytesPagina(Lineas(simple)));
    f.close();
    // The query fails: one question; "Ignorar" still ends the page.
    base.Sql(QStringLiteral("DROP TABLE V_MV_CPTE"));
    respuestas.Espera(5);
    kit.writeHTML(ruta, QStringLiteral("Comprobantes"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, false, {});
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // With the queued answer, the page keeps its header row and the note on cancelled vouchers,
    // but no table rows.
    EXPECT_TRUE(b.contains("<TD CLASS=TableCaption> Moneda </TD>\r\n</TR>\r\n<BR>Se resaltan los comprobantes anulado<BR>"));
    EXPECT_FALSE(b.contains("</TABLE>\r\n<BR>"));
}

// Level lengths of the configuration: chapter, sub-chapter, heading,
// sub-heading, account, sub-account digits.
class NivelesDeCuenta : public EntornoVisor {
protected:
    // Applies values in the order of claves. For each one, the key row is deleted, and a row is
    // inserted only when the value is not null; a nullptr leaves the key absent. Fewer than six
    // values leave the later keys as they were, and at most six may be given.
    void Digitos(std::initializer_list<const char*> valores) {
        const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};
        int i = 0;
        for (const char* v : valores) {
            const QString clave = QString::fromLatin1(claves[i++]);
            base.Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
            if (v) base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, QString::fromLatin1(v)));
        }
    }
};

TEST_F(NivelesDeCuenta, ColoresYLongitudes) {
    struct Caso {
        std::initializer_list<const char*> digitos;
        const char* cuenta;
        const char* color;
        int proxima, anterior;
    };
    // 1,1,2,2,2,3 gives F = 1, 2, 4, 6, 8, 11.
    const std::initializer_list<const char*> plan = {"1", "1", "2", "2", "2", "3"};
    // The code length picks the level whose end F satisfies previous end < length ≤ F. Then
    // proxima is the next level's end and anterior the previous level's end. "1130" has 4 digits
    // and ends at level F=4, giving 6 and 2. "" gives 1 and 0, and more than 11 digits give 11 and
    // 11.
    const Caso casos[] = {
        {plan, "", "#f9aba9", 1, 0},
        {plan, "1", "#f9aba9", 2, 0},
        {plan, "11", "#f0aaa8", 4, 1},
        {plan, "113", "#f0bab7", 6, 2},
        {plan, "1130", "#f0bab7", 6, 2},
        {plan, "11301", "#f0cac6", 8, 4},
        {plan, "1130100", "#ffcac4", 11, 6},
        {plan, "11301001", "#ffcac4", 11, 6},
        {plan, "113010010", "#ffcac3", 11, 8},
        {plan, "11301001001", "#ffcac3", 11, 8},
        {plan, "113010010012", "#f0cac0", 11, 11},
        {plan, "  ", "#f0aaa8", 4, 1},  // blanks count
        // A code shorter than the first level but not empty reads as the second level.
        {{"2", "2", "2", "2", "2", "2"}, "1", "#f0aaa8", 6, 2},
        // No level keys: every non-empty code beyond every level.
        {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "1", "#f0cac0", 0, 0},
        {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "", "#f9aba9", 0, 0},
        // Fractions to the nearest whole, halves to even: 2.5 -> 2, then 2 + 1.5 = 3.5 -> 4.
        {{"2.5", "1.5", "0", "0", "0", "0"}, "4", "#f0aaa8", 4, 2},
    };
    const ClsConsCptesVtas kit;
    for (const Caso& c : casos) {
        // The configuration is rewritten before every case, and the methods read it again on each
        // call.
        Digitos(c.digitos);
        const QString cuenta = QString::fromLatin1(c.cuenta);
        SCOPED_TRACE(std::string("'") + c.cuenta + "'");
        EXPECT_EQ(kit.ObtenerColorNivel(cuenta), QString::fromLatin1(c.color));
        EXPECT_EQ(kit.ObtenerProximaCuenta(cuenta), c.proxima);
        EXPECT_EQ(kit.ObtenerAnteriorCuenta(cuenta), c.anterior);
    }
    // The level table reflects the configuration of the call.
    EXPECT_EQ(gFinNivel[1], 2);
    EXPECT_EQ(gFinNivel[2], 4);
}

TEST_F(NivelesDeCuenta, UnaSumaFueraDeRangoLlegaAlLlamador) {
    // Summing 30000 and 30000 goes past the range the level sums allow.
    Digitos({"30000", "30000", "0", "0", "0", "0"});
    const ClsConsCptesVtas kit;
    // The Falla reaches the caller instead of being shown, so no box is raised.
    EXPECT_THROW(kit.ObtenerColorNivel(QStringLiteral("1")), Falla);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

}  // namespace

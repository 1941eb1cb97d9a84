// The voucher picker's statements: pseudo types, the search condition, the
// choice among the families, and every family run on a real database.
#include "EntornoSelector.h"
#include "lookup/ConsultaCptes.h"
#include "lookup/FrmConsComprobantes.h"
#include <QHash>

namespace {

// Configuration reader that answers a single blank for any key, so no statement built with it
// depends on settings.
QString Sin(const QString&) { return QStringLiteral(" "); }

// "TC/SUFFIX" gives the upper-cased type plus flags: PENDIENTES_COMPRAS becomes RMC, TRANSPORTE
// becomes RM-T; ANTICIPOS and FP's PENDIENTES drop the suffix without setting pendientes; a bare
// type such as "oc" keeps its case.
TEST(ConsultaCptesTexto, PseudoTiposSeResuelvenUnaVezYEnOrden) {
    struct Caso { const char* entrada; const char* tc; bool pendientes; bool transporte; };
    const Caso casos[] = {
        {"RM/PENDIENTES", "RM", true, false},         {"np/pendientes", "NP", true, false},
        {"OT/PENDIENTES", "OT", true, false},         {"RM/PENDIENTES_COMPRAS", "RMC", true, false},
        {"PR/PENDIENTES", "PR", true, false},         {"FC/ANTICIPOS", "FC", false, false},
        {"RM/TRANSPORTE", "RM-T", false, true},       {"fp/pendientes", "FP", false, false},
        {"oc", "oc", false, false},                   {"PR", "PR", false, false},
    };
    for (const Caso& c : casos) {
        const auto r = ConsultaCptes::ResuelvePseudoTipo(QString::fromUtf8(c.entrada));
        EXPECT_EQ(r.tc, QString::fromUtf8(c.tc)) << c.entrada;
        EXPECT_EQ(r.pendientes, c.pendientes) << c.entrada;
        EXPECT_EQ(r.transporte, c.transporte) << c.entrada;
    }
}

// The box placeholders count as empty in any case; the number wins over the name; the name is
// trimmed ("   " gives '%%'); quotes are doubled inside the LIKE literal.
TEST(ConsultaCptesTexto, CondicionDeLasCajasDeBusqueda) {
    struct Caso { const char* nombre; const char* numero; const char* condicion; };
    const Caso casos[] = {
        {"Buscar por nombre...", "Buscar por Numero...", ""},
        {"BUSCAR POR NOMBRE...", "buscar por numero...", ""},
        {"", "", ""},
        {" demo ", "Buscar por Numero...", "AND NOMBRE LIKE '%demo%' "},
        {"demo", "245", "AND IDCOMPROBANTE LIKE '%245%' "},   // the number wins
        {"   ", "", "AND NOMBRE LIKE '%%' "},
        // A quote stays inside the literal.
        {"O'Brien", "", "AND NOMBRE LIKE '%O''Brien%' "},
        {"", "x' OR '1'='1", "AND IDCOMPROBANTE LIKE '%x'' OR ''1''=''1%' "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConsultaCptes::CondicionBusqueda(QString::fromUtf8(c.nombre), QString::fromUtf8(c.numero)),
                  QString::fromUtf8(c.condicion))
            << c.nombre << " / " << c.numero;
}

// The type is padded to four characters inside its literal ('OT  '); a filter moves OT from family
// 13 to 12, and a search condition is placed right after the type literal, before the filter.
TEST(ConsultaCptesTexto, TextosDeLasFamiliasDelFormularioDeSolicitudes) {
    ReiniciaGlobales();
    QString filtro = QStringLiteral(" finalizada = 0 and anulada = 0 ");
    auto s = ConsultaCptes::Arma(QStringLiteral("OT"), false, false, filtro, {}, Sin);
    EXPECT_EQ(s.familia, 12);
    EXPECT_EQ(s.sql, QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
                                    "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) "
                                    "WHERE TC = 'OT  ' AND  finalizada = 0 and anulada = 0  ORDER BY IDCOMPROBANTE DESC"));
    s = ConsultaCptes::Arma(QStringLiteral("OT"), false, false, filtro, QStringLiteral("AND IDCOMPROBANTE LIKE '%5%' "), Sin);
    EXPECT_TRUE(s.sql.contains(QStringLiteral("WHERE TC = 'OT  'AND IDCOMPROBANTE LIKE '%5%'  AND  finalizada = 0")));

    QString vacio;
    s = ConsultaCptes::Arma(QStringLiteral("OT"), false, false, vacio, {}, Sin);
    EXPECT_EQ(s.familia, 13);
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("WHERE TC = 'OT  '  ORDER BY IDCOMPROBANTE DESC")));
    // PR and OP without pendientes fall to the generic family 24 on V_MV_CPTE.
    for (const char* tc : {"PR", "OP"}) {
        s = ConsultaCptes::Arma(QString::fromLatin1(tc), false, false, vacio, {}, Sin);
        EXPECT_EQ(s.familia, 24) << tc;
        EXPECT_EQ(s.sql, QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = '%1  ' ORDER BY IDCOMPROBANTE "
                                        "DESC, IDCOMPLEMENTO ASC").arg(QString::fromLatin1(tc)));
    }
}

// Family chosen per type, pendientes and transport flags, and whether the filter is set; for
// pending RM the result also depends on UsaRemitoContado, read in any case ("no" gives 3 like
// "NO").
TEST(ConsultaCptesTexto, EleccionDeLaFamilia) {
    ReiniciaGlobales();
    struct Caso { const char* tc; bool pend; bool tte; const char* filtro; const char* remitoContado; const char* parcial; int familia; };
    const Caso casos[] = {
        {"RMC", true, false, "", "NO", "NO", 1},
        {"RM", true, false, "x=1", "SI", "NO", 2},      {"RM", true, false, "x=1", "no", "NO", 3},
        {"RM", true, false, " ", "si", "NO", 4},        {"RM", true, false, "", "SI", "SI", 5},
        {"RM", true, false, "", "NO", "NO", 5},
        {"t3", false, false, "x=1", "", "", 6},
        {"NCPE", false, false, "x=1", "", "", 7},       {"ndpr", false, false, "", "", "", 8},
        {"FCC", false, false, "x=1", "", "", 9},        {"rmc", false, false, "", "", "", 10},
        {"OT", true, false, "", "", "", 11},            {"OT", false, false, "x=1", "", "", 12},
        {"ot", false, false, "", "", "", 13},
        {"NP", true, false, "x=1", "", "", 14},         {"NP", true, false, "", "", "", 15},
        {"PR", true, false, "x=1", "", "", 16},         {"PR", true, false, "", "", "", 17},
        {"oc", false, false, "", "", "", 18},           {"FP", false, false, "", "", "", 19},
        {"RM", false, true, "", "", "", 20},
        {"RM", false, false, "x=1", "", "", 21},        {"TK", false, false, "x=1", "", "", 22},
        {"RM", false, false, "", "", "", 23},           {"TK", false, false, "", "", "", 24},
        {"NP", false, false, "", "", "", 24},           {"CB", false, false, "", "", "", 24},
    };
    for (const Caso& c : casos) {
        QStringList leidas;
        // Records each key read; UsaRemitoContado comes from the row, and any other key gets the
        // row's parcial value.
        const auto cfg = [&](const QString& clave) {
            leidas << clave;
            return QString::fromUtf8(clave == QLatin1String("UsaRemitoContado") ? c.remitoContado : c.parcial);
        };
        QString filtro = QString::fromUtf8(c.filtro);
        const auto s = ConsultaCptes::Arma(QString::fromUtf8(c.tc), c.pend, c.tte, filtro, {}, cfg);
        EXPECT_EQ(s.familia, c.familia) << c.tc << " / " << c.filtro;
        // The configuration is read only for pending delivery notes.
        if (c.familia < 2 || c.familia > 5) {
            EXPECT_TRUE(leidas.isEmpty()) << c.tc;
        }
    }
}

// For OC and transport the filter is rewritten in place with every "where" removed in any case,
// even inside NOWHERE, which becomes NO; the statement then joins it with AND.
TEST(ConsultaCptesTexto, WhereSaleDelFiltroDeOrdenesProformasYTransporte) {
    ReiniciaGlobales();
    QString filtro = QStringLiteral("where CUENTA = '1' AND NOWHERE = 0");
    auto s = ConsultaCptes::Arma(QStringLiteral("OC"), false, false, filtro, {}, Sin);
    EXPECT_EQ(filtro, QStringLiteral(" CUENTA = '1' AND NO = 0"));
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("(ANULADA = 0) AND  CUENTA = '1' AND NO = 0 ORDER BY IDCOMPROBANTE DESC")));

    filtro = QStringLiteral("WHERE x = 1");
    s = ConsultaCptes::Arma(QStringLiteral("RM"), false, true, filtro, {}, Sin);
    EXPECT_EQ(filtro, QStringLiteral(" x = 1"));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("N'TK')  AND  x = 1 GROUP BY")));

    // Other families keep the condition as it came.
    filtro = QStringLiteral("where x = 1");
    // OT is not one of those families, so its filter stays exactly as given.
    ConsultaCptes::Arma(QStringLiteral("OT"), false, false, filtro, {}, Sin);
    EXPECT_EQ(filtro, QStringLiteral("where x = 1"));

    // Pending lists without a condition carry no " AND ".
    filtro = QString();
    // With an empty filter RMC pending still ends with a double blank before ORDER BY, while OT
    // pending has a single one.
    s = ConsultaCptes::Arma(QStringLiteral("RMC"), true, false, filtro, {}, Sin);
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("WHERE TC = 'RMC '  ORDER BY IDCOMPROBANTE DESC")));
    s = ConsultaCptes::Arma(QStringLiteral("OT"), true, false, filtro, {}, Sin);
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("WHERE TC = 'OT  ' ORDER BY IDCOMPROBANTE DESC")));
}

// ---- Every family on the database ----

class FamiliasEnBase : public EntornoSelector {};

// The voucher number each row hands back: sub-item 2 for purchase orders,
// the text for T3, sub-item 1 otherwise.
QStringList Numeros(FrmConsComprobantes& f) {
    // Reads back each listed row so the cases can compare voucher numbers in list order.
    QStringList r;
    for (int i = 0; i < f.ListView1.Count(); ++i) {
        // Case-insensitive because the tests set TC as "oc" as well as "OC"; T3 is compared
        // exactly.
        if (f.TC.compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0) r << f.ListView1.SubItem(i, 2);
        else if (f.TC == QLatin1String("T3")) r << f.ListView1.Item(i).Text;
        else r << f.ListView1.SubItem(i, 1);
    }
    return r;
}

// Each case sets UsaRemitoContado, then Form_Load resolves the type, chooses the family and fills
// ListView1; on failure the statement shown helps trace the family's text.
TEST_F(FamiliasEnBase, CadaFamiliaListaSusComprobantes) {
    struct Caso { const char* tc; const char* filtro; const char* remitoContado; int familia; const char* numeros; };
    const Caso casos[] = {
        {"RM/PENDIENTES_COMPRAS", "", "NO", 1, ""},
        {"RM/PENDIENTES", " ID > 0 ", "SI", 2, "000100000053R|000100000052R|000100000051R|000100000050R"},
        {"RM/PENDIENTES", " ID > 0 ", "NO", 3, "000100000050R"},
        {"RM/PENDIENTES", "", "SI", 4, "000100000053R|000100000052R|000100000051R|000100000050R"},
        {"RM/PENDIENTES", "", "NO", 5, "000100000050R"},
        {"T3", "", "NO", 6, "7"},
        {"NCPE", " SECUENCIA = 2 ", "NO", 7, "000100000015A"},
        {"NCPE", "", "NO", 8, "000100000015A"},
        // the demo's FCC 930 A comes first
        {"FCC", " ANULADA = 0 ", "NO", 9, "000100000930A|000100000456A"},
        {"FCC", "", "NO", 10, "000100000930A|000100000457A|000100000456A"},
        {"OT/PENDIENTES", "", "NO", 11, "000100000246X|000100000245X|000100000240X"},
        {"OT", " finalizada = 0 and anulada = 0 ", "NO", 12, "000100000246X|000100000245X"},
        {"OT", "", "NO", 13, "000100000246X|000100000245X|000100000240X"},
        {"NP/PENDIENTES", " ID > 0 ", "NO", 14, "000100000010X"},
        {"NP/PENDIENTES", "", "NO", 15, "000100000010X"},
        {"PR/PENDIENTES", " anulada = 0 ", "NO", 16, "000100000118X"},
        {"PR/PENDIENTES", "", "NO", 17, "000100000120X|000100000118X"},
        {"oc", "", "NO", 18, "000100000079X|000100000078X"},
        {"OC", "where CUENTA = '21101001'", "NO", 18, "000100000078X"},
        {"FP/PENDIENTES", "", "NO", 19, "000100000005X"},
        {"RM/TRANSPORTE", "", "NO", 20, "000100000060R"},
        {"RM", " finalizada = 0 ", "NO", 21, "000100000051R|000100000050R"},
        {"OP", " finalizada = 0 and anulada = 0 ", "NO", 22, "000100000031X"},
        {"RM", "", "NO", 23, "000100000052R|000100000050R"},
        {"PR", "", "NO", 24, "000100000120X|000100000119X|000100000118X"},
        {"FC/ANTICIPOS", "", "NO", 24, "000100001523A|000100001520A"},  // the demo's FC 1520 A second
        {"TK", "", "NO", 24, "000100000900X"},
    };
    for (const Caso& c : casos) {
        Configura(QStringLiteral("UsaRemitoContado"), QString::fromUtf8(c.remitoContado));
        FrmConsComprobantes f;
        f.TC = QString::fromUtf8(c.tc);
        f.Filtro = QString::fromUtf8(c.filtro);
        f.Form_Load();
        EXPECT_EQ(f.Familia, c.familia) << c.tc << " / " << c.filtro;
        EXPECT_EQ(Numeros(f).join(QLatin1Char('|')), QString::fromUtf8(c.numeros)) << c.tc << " / " << c.filtro
                                                                                    << "\n" << f.SqlListado.toStdString();
    }
    // No case in the table may raise an error box.
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(FamiliasEnBase, LasCajasDeBusquedaAcotanLaLista) {
    FrmConsComprobantes f;
    f.TC = QStringLiteral("OT");
    f.Filtro = QStringLiteral(" finalizada = 0 and anulada = 0 ");
    f.Form_Load();
    ASSERT_EQ(f.ListView1.Count(), 2);

    // The number box narrows the two open orders to 246 when the search runs again.
    f.TxtNumero.SetText(QStringLiteral("246"));
    f.CmdBuscar_Click();
    EXPECT_EQ(Numeros(f), QStringList{QStringLiteral("000100000246X")});

    // By name; a quote in it is part of the name looked for.
    FrmConsComprobantes g;
    g.TC = QStringLiteral("TK");
    g.Form_Load();
    // The lower-case name with an apostrophe still finds ticket 900.
    g.TxtNombre.SetText(QStringLiteral("o'brien"));
    g.CmdBuscar_Click();
    EXPECT_EQ(Numeros(g), QStringList{QStringLiteral("000100000900X")});
    // No ticket matches "Cliente", so the list empties.
    g.TxtNombre.SetText(QStringLiteral("Cliente"));
    g.CmdBuscar_Click();
    EXPECT_EQ(g.ListView1.Count(), 0);

    // The accounting-entry, T3 and transport lists ignore the boxes.
    for (const char* tc : {"NCPE", "T3", "RM/TRANSPORTE"}) {
        FrmConsComprobantes h;
        h.TC = QString::fromLatin1(tc);
        // The number box is filled before loading, yet each of these lists still shows its single
        // row.
        h.TxtNumero.SetText(QStringLiteral("nada que ver"));
        h.Form_Load();
        EXPECT_EQ(h.ListView1.Count(), 1) << tc;
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(FamiliasEnBase, UnaSentenciaRechazadaVaAlDialogoDeError) {
    // Abort leaves the listing where it stands.
    FrmConsComprobantes f;
    f.TC = QStringLiteral("OT");
    // A filter naming a column that does not exist makes the statement fail.
    f.Filtro = QStringLiteral(" NOEXISTE = 1 ");
    respuestas.Espera(Respuesta::Abortar);
    f.Form_Load();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("NOEXISTE")));
    // With "Abortar" nothing is listed, but the six column headers are kept.
    EXPECT_EQ(f.ListView1.Count(), 0);
    EXPECT_EQ(f.ListView1.ColumnHeaders().size(), 6);   // the layout stays

    // Ignore goes on: the listing ends normally with no rows.
    respuestas.Espera(Respuesta::Ignorar);
    // Searching builds the failing statement again; with "Ignorar" the listing ends normally with
    // no rows.
    f.CmdBuscar_Click();
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(f.ListView1.Count(), 0);
}

}  // namespace

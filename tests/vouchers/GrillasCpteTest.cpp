// Layouts of the voucher grids by voucher type, system, configuration and
// timber mode, measured with a fake measurer so that every width is exact;
// and the binding of the grids' editing boxes by box name and column.
#include "platform/Falla.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/GrillasCpte.h"
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

// A capital X measures 100 twips, any other character 10: "n X" is n * 100,
// and a sample text such as "Nro. de Lote" measures apart from 12 X.
int Mide(const QString& texto) {
    // Adds 100 for each capital X and 10 for anything else, so "XX" is 200 and "ab" is 20. A
    // character outside the Basic Multilingual Plane is two QChars and counts 20.
    int r = 0;
    for (QChar c : texto) r += c == QLatin1Char('X') ? 100 : 10;
    return r;
}

using Claves = std::vector<std::pair<const char*, const char*>>;

// Each test gets its own database file from BaseDePrueba, connected through the global gDatos().
// The grids and boxes carry the names the layout and binding code sees. Bindings depend on the box
// name, as VinculoPorCajaYColumna shows.
class GrillasCpte : public ::testing::Test {
protected:
    BaseDePrueba base;
    Grilla g1{QStringLiteral("MSFlexGrid1")}, g2{QStringLiteral("MSFlexGrid2")}, g3{QStringLiteral("MSFlexGrid3")},
        g4{QStringLiteral("MSFlexGrid4")};
    CampoTexto edit{QStringLiteral("TxtEdit")}, edit2{QStringLiteral("TxtEdit2")}, edit3{QStringLiteral("TxtEdit3")};
    // Fixed widths from Mide in place of a font, so every expected width below is an exact number.
    MedidorTexto medidor = Mide;

    void SetUp() override {
        // Clears the globals first, gMaderera among them, so nothing set by an earlier test
        // reaches this one. TearDown clears them again.
        ReiniciaGlobales();
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
        // The systems are spelled in mixed case and with blanks ('Compras', ' Stock ', 'ventas'),
        // so the cases can check how the system is matched. The types 'dvpe' and "O'X" have no row
        // here.
        base.Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES "
                 "('FC', 1, 'VENTAS'), ('OT', 1, 'VENTAS'), ('PR', 1, 'VENTAS'), ('OC', 1, 'Compras'), "
                 "('RM', 1, 'STOCK'), ('OP', 1, 'STOCK'), ('ST', 1, ' Stock '), ('VT', 1, 'ventas'), "
                 "('IR', 1, 'COMPRAS')");
    }
    void TearDown() override { ReiniciaGlobales(); }

    // Empties TA_CONFIGURACION before inserting, so each case sees only its own keys. An empty
    // list therefore means that no option is set.
    void Configura(const Claves& claves) {
        base.Sql("DELETE FROM TA_CONFIGURACION");
        for (const auto& [clave, valor] : claves)
            base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                         .arg(QLatin1String(clave), QString::fromUtf8(valor)));
    }
    // A grid as a window leaves it: some other layout, text in its cells.
    static void Usada(Grilla& g, int filas = 4, int cols = 3) {
        g.SetCols(cols);
        g.SetRows(filas);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < cols; ++c) g.SetTextMatrix(f, c, QStringLiteral("viejo"));
    }
    // Collects TextArray(0) through TextArray(Cols - 1), the texts compared below with each grid's
    // headers.
    static QStringList Titulos(const Grilla& g) {
        QStringList t;
        for (int c = 0; c < g.Cols(); ++c) t << g.TextArray(c);
        return t;
    }
};

// The article grid's header row of a sales voucher with no option set.
QStringList TitulosArticulosVentas() {
    QStringList t;
    // 101 entries, one per article column; ColCpte::COLUMNAS_ARTICULOS must match this count, as
    // GrillasNoPasadasYFijasSeRespetan checks. Unnamed columns keep an empty header.
    for (int c = 0; c < 101; ++c) t << QString();
    const std::map<int, const char*> nombres = {
        {0, "Código"}, {1, "Descripción"}, {2, "Lista"}, {5, "UD"}, {6, "Dep."}, {7, "Cant."},
        {8, "AuxCoeficiente"}, {11, "% Dto."}, {14, "Importe"}, {15, "Total"}, {16, "AuxEsExento"},
        {17, "AuxPrecioSinIVA"}, {18, "TOTAL"}, {19, "AuxPideSerie"}, {20, "AuxPidelote"}, {21, "AuxNroLote"},
        {22, "AuxNroSerie"}, {23, "AuxRestoPorAplicar"}, {24, "AuxTipoArticulo"}, {25, "AuxRubroArticulo"},
        {26, "AuxListaConIVA"}, {27, "AuxPrecioConIVA"}, {28, "AuxCantidadInsumo"},
        {29, "AuxImporteDescuentoArticulo"}, {30, "AuxTipoCoeficiente"}, {31, "AuxStockDisponible"},
        {32, "AuxStockMinimo"}, {33, "IVA"}, {34, "AuxCpteOrigen"}, {35, "AuxIdCpteOrigen"}, {36, "Lote_Origen"},
        {37, "Lote_Aduana"}, {40, "Impuestos"}, {63, "Bl/Pq"}, {83, "PideMedidas"}, {84, "LargoAnt"},
        {88, "EnComodato"}, {89, "MKBaseFamilia"}, {90, "CodError"}, {91, "Moneda"}, {92, "Cotizacion"},
        {93, "ITC"}, {95, "AuxSecuenciaOrigen"}, {96, "AuxRedondeoLinea"}, {97, "Cod.Proveedor"},
        {98, "ColorDefault"}, {99, "SexoDefault"}, {100, "AuxCodigoPercepcion"},
    };
    for (const auto& [c, n] : nombres) t[c] = QString::fromUtf8(n);
    return t;
}

// Widths of the visible article columns of a sales voucher with no option set.
const std::map<int, int> kAnchosVentas = {{0, 1500}, {1, 2900}, {5, 400},   {7, 600},   {14, 1100},
                                          {18, 1000}, {33, 1000}, {40, 1000}, {63, 500}, {97, 1100}};

// Starts from a used grid of 6 rows and 120 columns with its own alignments. After the layout the
// grid has 2 rows and 101 columns, and row 1 is blank.
TEST_F(GrillasCpte, ArticulosDeVentaSinOpciones) {
    Configura({});
    Usada(g2, 6, 120);
    g2.SetColAlignment(1, Grilla::DerechaCentro);
    g2.SetColAlignment(5, Grilla::CentroCentro);
    // The arguments are the task grid, article grid and other-concept grid, then the box of each
    // of them in that order, then the measurer and the voucher type. An optional items grid comes
    // last, as in OtrosConceptosEItems.
    InicializaGrids(nullptr, &g2, nullptr, nullptr, &edit2, nullptr, medidor, "FC");

    EXPECT_EQ(g2.Rows(), 2);
    EXPECT_EQ(g2.Cols(), ColCpte::COLUMNAS_ARTICULOS);
    EXPECT_EQ(Titulos(g2), TitulosArticulosVentas());
    for (int c = 0; c < g2.Cols(); ++c) {
        const auto it = kAnchosVentas.find(c);
        // A column missing from the map must have width 0, which is how a column is hidden.
        EXPECT_EQ(g2.ColWidth(c), it == kAnchosVentas.end() ? 0 : it->second) << "columna " << c;
        EXPECT_EQ(g2.TextMatrix(1, c), QString()) << "columna " << c;
    }
    EXPECT_EQ(g2.ColAlignment(0), Grilla::IzquierdaCentro);
    EXPECT_EQ(g2.ColAlignment(1), Grilla::IzquierdaCentro);
    EXPECT_EQ(g2.ColAlignment(5), Grilla::CentroCentro);  // the other columns keep theirs
    EXPECT_FALSE(edit2.Visible());
    EXPECT_TRUE(g2.Redraw());
}

// One layout case. maderera is copied into the global gMaderera before the layout runs.
struct CasoArticulos {
    const char* nombre;
    const char* tc;
    Claves claves;
    bool maderera;
    std::map<int, int> anchos;            // every visible column; the rest must be hidden
    std::map<int, const char*> titulos;   // headers that differ from the sales voucher's
};

// In the first case the description's space is shared out again: code loses 200, description 600
// and amount 100, while list (400) and discount (500) are added, for a net change of 0. OT with
// hidden amounts gives description 5000 = 2900 + 1100 + 1000. This is the sum of the two hidden
// amount columns.
TEST_F(GrillasCpte, ArticulosPorTipoSistemaYConfiguracion) {
    // Task column 93 is not laid out in a stock system: it keeps the 960 twips
    // a new column gets.
    const std::vector<CasoArticulos> casos = {
        {"lista y descuento por linea en ventas", "FC",
         {{"V_ListaPreciosPorItemArticulos", "SI"}, {"V_DescuentoPorArticulos", "si"}, {"ComprasDescuentoPorArticulo", "SI"}}, false,
         {{0, 1300}, {1, 2300}, {2, 400}, {5, 400}, {7, 600}, {11, 500}, {14, 1000}, {18, 1000}, {33, 1000}, {40, 1000}, {63, 500}, {97, 1100}},
         {}},
        {"descuento por linea en compras, recortado; COMPRAS es Compras", "IR",
         {{"ComprasDescuentoPorArticulo", " si "}, {"V_ListaPreciosPorItemArticulos", "SI"}, {"V_DescuentoPorArticulos", "SI"}}, false,
         {{0, 1400}, {1, 2600}, {5, 400}, {7, 600}, {11, 500}, {14, 1000}, {18, 1000}, {33, 1000}, {40, 1000}, {63, 500}, {97, 1100}},
         {}},
        {"la clave de ventas no vale en compras", "OC",
         {{"V_DescuentoPorArticulos", "SI"}, {"V_ListaPreciosPorItemArticulos", "SI"}, {"ComprasDescuentoPorArticulo", "NO"}}, false,
         kAnchosVentas, {}},
        {"las claves valen solo como SI sin blancos", "FC",
         {{"V_ListaPreciosPorItemArticulos", " SI"}, {"ConfirmaUDEquiv", "SI "}, {"TransporteCombustibles", "S"}}, false,
         kAnchosVentas, {}},
        {"unidad equivalente, combustibles y deposito", "FC",
         {{"ConfirmaUDEquiv", "Si"}, {"TransporteCombustibles", "sI"}, {"PideDepositoEnCptes", "SI"}}, false,
         {{0, 1500}, {1, 2900}, {5, 400}, {6, 400}, {7, 600}, {9, 700}, {10, 900}, {14, 1100}, {18, 1000}, {33, 1000}, {40, 1000},
          {63, 500}, {93, 1000}, {97, 1100}},
         {{9, "UDEquiv"}, {10, "Cant. Equiv"}}},
        {"stock: sin precios, descuento ni impuestos", "RM",
         {{"V_DescuentoPorArticulos", "SI"}, {"ComprasDescuentoPorArticulo", "SI"}, {"TransporteCombustibles", "SI"}}, false,
         {{0, 1500}, {1, 4520}, {5, 800}, {7, 1300}, {33, 1000}, {63, 500}, {93, 960}, {97, 1100}},
         {{11, ""}, {18, ""}, {40, ""}, {93, ""}}},
        {"sistema escrito ' Stock '", "ST", {}, false,
         {{0, 1500}, {1, 4520}, {5, 800}, {7, 1300}, {33, 1000}, {63, 500}, {93, 960}, {97, 1100}},
         {{11, ""}, {18, ""}, {40, ""}, {93, ""}}},
        {"OP en stock: importes ocultos y luego 480 menos", "OP", {{"PideDepositoEnCptes", "SI"}}, false,
         {{0, 1500}, {1, 4520}, {5, 800}, {6, 400}, {7, 1300}, {33, 1000}, {63, 500}, {93, 960}, {97, 1100}},
         {{11, ""}, {18, ""}, {40, ""}, {93, ""}}},
        {"OT con importes ocultos, sin deposito", "ot", {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}}, false,
         {{0, 1500}, {1, 5000}, {5, 400}, {7, 600}, {33, 1000}, {40, 1000}, {63, 500}, {97, 1100}}, {}},
        {"OT con importes", "OT", {{"NoMostrarImportesEnOT", "NO"}, {"PideDepositoEnCptes", "SI"}}, false, kAnchosVentas, {}},
        {"'OT ' halla su sistema pero no es OT", "OT ", {{"NoMostrarImportesEnOT", "SI"}, {"PideDepositoEnCptes", "SI"}}, false,
         {{0, 1500}, {1, 2900}, {5, 400}, {6, 400}, {7, 600}, {14, 1100}, {18, 1000}, {33, 1000}, {40, 1000}, {63, 500}, {97, 1100}},
         {}},
        {"presupuesto sin deposito", "PR", {{"PideDepositoEnCptes", "SI"}}, false, kAnchosVentas, {}},
        {"maderera en ventas", "VT", {{"TransporteCombustibles", "SI"}}, true,
         {{0, 1500}, {1, 2900}, {3, 700}, {4, 700}, {5, 400}, {7, 600}, {8, 700}, {12, 400}, {13, 900}, {18, 1000}, {33, 1000},
          {40, 1000}, {63, 500}, {87, 1000}, {93, 1000}, {97, 1100}},
         {{3, "Espesor"}, {4, "Ancho"}, {8, "Largo"}, {12, "UD"}, {13, "Importe"}, {87, "ML/M2"}}},
        {"maderera no toca compras", "OC", {}, true, kAnchosVentas, {}},
        {"dvpe sin fila: sistema vacio, lotes y series a la vista", "dvpe", {}, false,
         {{0, 1500}, {1, 2900}, {5, 400}, {7, 600}, {14, 1100}, {18, 1000}, {21, 120}, {22, 130}, {33, 1000}, {40, 1000},
          {63, 500}, {97, 1100}},
         {{21, "Nro. Lote"}, {22, "Nro. Serie"}}},
        {"un tipo con apostrofo no rompe la consulta", "O'X", {}, false, kAnchosVentas, {}},
    };
    // gMaderera is set in every case because TearDown resets it only after the whole loop.
    for (const CasoArticulos& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Configura(caso.claves);
        gMaderera = caso.maderera;
        // A fresh grid for each case, so no width left by the previous case can pass for this
        // one's.
        Grilla g(QStringLiteral("MSFlexGrid2"));
        InicializaGrids(nullptr, &g, nullptr, nullptr, nullptr, nullptr, medidor, QString::fromUtf8(caso.tc));
        for (int c = 0; c < g.Cols(); ++c) {
            const auto it = caso.anchos.find(c);
            EXPECT_EQ(g.ColWidth(c), it == caso.anchos.end() ? 0 : it->second) << "columna " << c;
        }
        // Headers start from the sales voucher's; an empty string in titulos expects a blank
        // header.
        QStringList esperados = TitulosArticulosVentas();
        for (const auto& [c, t] : caso.titulos) esperados[c] = QString::fromUtf8(t);
        EXPECT_EQ(Titulos(g), esperados);
    }
}

// NombreArticulos is the header of the article column. A missing or all-blank value gives
// "Código". Otherwise each word starts in capitals after a blank or tab and the rest is lowered,
// "ñandú" included. A leading blank is kept and "-GRANDE" is lowered, not capitalised.
TEST_F(GrillasCpte, TituloDeLaColumnaDeArticulos) {
    const std::vector<std::pair<const char*, const char*>> casos = {
        {nullptr, "Código"}, {"   ", "Código"}, {"codigo INTERNO", "Codigo Interno"},
        {" artículo\tñandú-GRANDE", " Artículo\tÑandú-grande"}, {"SKU", "Sku"},
    };
    // g2 is reused, since each call lays it out again.
    for (const auto& [valor, titulo] : casos) {
        Configura(valor ? Claves{{"NombreArticulos", valor}} : Claves{});
        InicializaGrids(nullptr, &g2, nullptr, nullptr, nullptr, nullptr, medidor, "FC");
        EXPECT_EQ(g2.TextArray(ColCpte::ARTICULO), QString::fromUtf8(titulo)) << (valor ? valor : "(sin clave)");
    }
}

struct CasoTareas {
    const char* tc;
    Claves claves;
    // Expected widths of the first five task columns; columns 5 to 23 other than 21 and 22 must be
    // hidden.
    int anchos[5];
};

TEST_F(GrillasCpte, GrillaDeTareas) {
    // "Op" shows that the type is matched ignoring case: description 5900 = 3700 + 1100 + 1100
    // takes in the hidden amounts. "si" hides the quantity too: 6600 = 5900 + 700. "SI " with a
    // trailing blank, and the type "OT ", leave the sales layout.
    const std::vector<CasoTareas> casos = {
        {"FC", {}, {700, 3700, 700, 1100, 1100}},
        {"Op", {}, {700, 5900, 700, 0, 0}},
        {"OT", {{"NoMostrarImportesEnOT", "si"}}, {700, 6600, 0, 0, 0}},
        {"OT", {{"NoMostrarImportesEnOT", "SI "}}, {700, 3700, 700, 1100, 1100}},
        {"OT ", {{"NoMostrarImportesEnOT", "SI"}}, {700, 3700, 700, 1100, 1100}},
    };
    QStringList titulos = {"Código", "Descripción", "Cantidad", "Importe", "Total", "AuxEsExento", "ImporteSinIVA",
                           "AuxObservAdic", "AuxFechaInicio", "AuxFechaFin", "AuxIdTecnico", "CodigoOriginal",
                           "AuxFechaREALInicio", "AuxFechaREALFin", "AuxCuentaContable", "Prioridad", "Usuario",
                           "AuxFhPresentacion", "AuxFhEmision", "AuxNroExp", "AuxFhEntrega", "", "", "AuxTasaIVA"};
    for (const CasoTareas& caso : casos) {
        SCOPED_TRACE(caso.tc);
        Configura(caso.claves);
        Usada(g1, 5, 30);
        // Widths that the layout never sets; the checks at the end show columns 21 and 22 are left
        // as they are.
        g1.SetColWidth(21, 555);
        g1.SetColWidth(22, 666);
        // Shown beforehand so that the check below proves the layout hides the task box.
        edit.SetVisible(true);
        InicializaGrids(&g1, nullptr, nullptr, &edit, nullptr, nullptr, medidor, QString::fromUtf8(caso.tc));
        EXPECT_EQ(g1.Rows(), 2);
        EXPECT_EQ(g1.Cols(), ColCpte::COLUMNAS_TAREAS);
        EXPECT_EQ(Titulos(g1), titulos);
        for (int c = 0; c < 5; ++c) EXPECT_EQ(g1.ColWidth(c), caso.anchos[c]) << "columna " << c;
        for (int c = 5; c < 24; ++c) {
            if (c == 21 || c == 22) continue;
            EXPECT_EQ(g1.ColWidth(c), 0) << "columna " << c;
        }
        EXPECT_EQ(g1.ColWidth(21), 555);  // not laid out
        EXPECT_EQ(g1.ColWidth(22), 666);
        EXPECT_EQ(g1.ColAlignment(1), Grilla::IzquierdaCentro);
        EXPECT_EQ(g1.TextMatrix(1, 0), QString());
        EXPECT_FALSE(edit.Visible());
    }
}

TEST_F(GrillasCpte, OtrosConceptosEItems) {
    // For OP the detail column takes in both amount columns: 7100 = 4900 + 1100 + 1100.
    const std::vector<std::pair<const char*, std::vector<int>>> casos = {
        {"FC", {4900, 1100, 1100, 0, 0, 0}},
        {"OP", {7100, 0, 0, 0, 0, 0}},
    };
    for (const auto& [tc, anchos] : casos) {
        SCOPED_TRACE(tc);
        Configura({});
        Usada(g3, 3, 9);
        // Column 6 is outside the laid-out range and must keep 444.
        g3.SetColWidth(6, 444);
        Usada(g4, 2, 2);
        // The other-concept box must come out empty.
        edit3.SetText("resto");
        InicializaGrids(nullptr, nullptr, &g3, nullptr, nullptr, &edit3, medidor, tc, &g4);
        EXPECT_EQ(edit3.Text(), QString());
        EXPECT_EQ(g3.Rows(), 2);
        EXPECT_EQ(g3.Cols(), ColCpte::COLUMNAS_OTROS);
        EXPECT_EQ(Titulos(g3), QStringList({"Detalle", "Importe S/Iva", "Importe", "Cuenta", "", "", ""}));
        for (int c = 0; c < 6; ++c) EXPECT_EQ(g3.ColWidth(c), anchos[c]) << "columna " << c;
        EXPECT_EQ(g3.ColWidth(6), 444);
        EXPECT_EQ(g3.ColAlignment(0), Grilla::IzquierdaCentro);

        // The items grid always comes out with 5 rows and 3 columns, whatever it held, with the
        // quantity cells of rows 1 to 4 blank.
        EXPECT_EQ(g4.Rows(), 5);
        EXPECT_EQ(g4.Cols(), ColCpte::COLUMNAS_ITEMS);
        EXPECT_EQ(Titulos(g4), QStringList({"Descripcion", "Cantidad ITEM'S", "Cantidad"}));
        EXPECT_EQ(g4.ColWidth(0), 5000);
        EXPECT_EQ(g4.ColWidth(1), 1500);
        EXPECT_EQ(g4.ColWidth(2), 1000);
        EXPECT_EQ(g4.ColAlignment(0), Grilla::IzquierdaCentro);
        for (int f = 1; f < 5; ++f) EXPECT_EQ(g4.TextMatrix(f, 1), QString());
    }
}

// Grids passed as null keep their old layout and text. Passing a null items grid explicitly is the
// same as leaving it out.
TEST_F(GrillasCpte, GrillasNoPasadasYFijasSeRespetan) {
    Configura({});
    Usada(g1);
    Usada(g3);
    g2.SetCols(5);
    // A grid's fixed column count survives the layout: 0 stays 0, while fixed rows end at 1.
    g2.SetFixedCols(0);
    InicializaGrids(nullptr, &g2, nullptr, nullptr, nullptr, nullptr, medidor, "FC", nullptr);
    EXPECT_EQ(g1.Cols(), 3);
    EXPECT_EQ(g1.TextMatrix(3, 2), "viejo");
    EXPECT_EQ(g3.TextMatrix(0, 0), "viejo");
    EXPECT_EQ(g2.Cols(), 101);
    EXPECT_EQ(g2.FixedCols(), 0);
    EXPECT_EQ(g2.FixedRows(), 1);
}

TEST_F(GrillasCpte, FallasLleganAlLlamador) {
    Configura({});
    // A task grid without its box: the grid is laid out, then 91; the
    // following grids are not touched.
    Usada(g1);
    Usada(g2);
    try {
        // The task grid without its box: the grid is laid out to 24 columns before Falla 91 is
        // thrown. The article grid, next in order, keeps its 3 columns.
        InicializaGrids(&g1, &g2, nullptr, nullptr, nullptr, nullptr, medidor, "FC");
        ADD_FAILURE() << "sin TxtEdit no hay error";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 91);
    }
    EXPECT_EQ(g1.Cols(), 24);
    EXPECT_EQ(g2.Cols(), 3);
    // Redraw is back on even though the layout ended in a failure.
    EXPECT_TRUE(g1.Redraw());

    // The other-concept grid without its box is not touched at all.
    Usada(g3);
    EXPECT_THROW(InicializaGrids(nullptr, nullptr, &g3, nullptr, nullptr, nullptr, medidor, "FC"), Falla);
    EXPECT_EQ(g3.Cols(), 3);
    EXPECT_EQ(g3.TextMatrix(1, 1), "viejo");

    // A failing system query leaves every grid as it was.
    base.Sql("DROP TABLE V_TA_CPTE");
    Usada(g1);
    Usada(g4);
    edit.SetVisible(true);
    EXPECT_ANY_THROW(InicializaGrids(&g1, &g2, &g3, &edit, &edit2, &edit3, medidor, "FC", &g4));
    for (Grilla* g : {&g1, &g2, &g3, &g4}) {
        EXPECT_EQ(g->Cols(), 3) << g->Name.toStdString();
        EXPECT_EQ(g->TextMatrix(0, 0), "viejo") << g->Name.toStdString();
    }
    EXPECT_TRUE(edit.Visible());
}

// One binding case: the box name and column given, and the data field, maximum length and table
// name expected.
struct CasoVinculo {
    const char* caja;
    long columna;
    const char* campo;
    int largo;
    const char* tabla;
};

TEST_F(GrillasCpte, VinculoPorCajaYColumna) {
    // Box names match ignoring case and surrounding blanks. TXTAUX1 to TXTAUX3 take the article
    // box's bindings. An unknown column (5, 16, -1) or an unknown name ("TxtEdit4", "TXTAUX",
    // empty) clears all three values.
    const CasoVinculo casos[] = {
        {"TxtEdit", 0, "IdTarea", 4, "v_ta_tareas"},
        {"TxtEdit", 2, "HorasEstimadas", 0, ""},
        {"TxtEdit", 4, "Total", 0, ""},
        {"TxtEdit", 5, "", 0, ""},
        {"TxtEdit2", 0, "IdArticulo", 35, "v_ma_articulos"},
        {"  txtedit2 ", 1, "Descripcion", 50, ""},
        {"TXTAUX1", 2, "IdListaPrecioArticulo", 4, "V_MA_PRECIOS"},
        {" TXTAUX2  ", 5, "IdUnidad", 4, "V_TA_UNIDAD"},
        {"txtaux3", 6, "IdDepositoArt", 4, "V_TA_DEPOSITO"},
        {"TxtEdit2", 8, "Largo", 0, ""},
        {"TxtEdit2", 9, "IdUnidadEquiv", 4, "V_TA_UNIDAD"},
        {"TxtEdit2", 12, "Ud_Pr", 4, "V_TA_UNIDAD"},
        {"TxtEdit2", 13, "Importe_Ud", 0, ""},
        {"TxtEdit2", 14, "ArtImporte", 0, ""},
        {"TxtEdit2", 15, "Total", 0, ""},
        {"TxtEdit2", 16, "", 0, ""},
        {"TxtEdit2", 40, "Impuestos", 0, ""},
        {"TxtEdit2", 93, "ITC", 0, ""},
        {"TxtEdit2", -1, "", 0, ""},
        {"TXTEDIT3", 0, "OCDescripcion", 200, "MA_CUENTAS/SOLOIMPUTABLES"},
        {"TxtEdit3", 1, "OCImporteSinIva", 0, ""},
        {"TxtEdit3", 2, "OCImporte", 0, ""},
        {"TxtEdit3", 3, "", 0, ""},
        {"TxtEdit4", 0, "", 0, ""},
        {"TXTAUX", 0, "", 0, ""},
        {"", 0, "", 0, ""},
    };
    CampoTexto caja;
    for (const CasoVinculo& c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " " + std::to_string(c.columna));
        // Start from a full binding: nothing of it may survive.
        caja.DataField = "Previo";
        caja.Tag = "V_PREVIO";
        caja.SetMaxLength(9);
        caja.Name = QString::fromUtf8(c.caja);
        // Sets DataField, MaxLength and Tag from the box's Name and the column.
        TextPropiedades(caja, c.columna);
        EXPECT_EQ(caja.DataField, QString::fromUtf8(c.campo));
        EXPECT_EQ(caja.MaxLength(), c.largo);
        EXPECT_EQ(caja.Tag, QString::fromUtf8(c.tabla));
    }
}

// VinculosCpte gives the same bindings as TextPropiedades. Each of the 101 columns, bound through
// EditorCelda on an auxiliary box, must match TextPropiedades on a box named TxtEdit2.
TEST_F(GrillasCpte, ElEditorDeCeldaUsaLosMismosVinculos) {
    Grilla g(QStringLiteral("MSFlexGrid2"));
    g.SetCols(101);
    CampoTexto caja(QStringLiteral("TXTAUX1"));
    EditorCelda editor(g, caja);
    editor.Vinculos = VinculosCpte(caja.Name);
    // 18 bindings for the article box names; a name with none gives an empty list, as the last
    // check shows.
    EXPECT_EQ(editor.Vinculos.size(), 18);
    CampoTexto otra(QStringLiteral("TxtEdit2"));
    for (int col = 0; col < 101; ++col) {
        editor.Vincula(col);
        TextPropiedades(otra, col);
        EXPECT_EQ(caja.DataField, otra.DataField) << col;
        EXPECT_EQ(caja.Tag, otra.Tag) << col;
        EXPECT_EQ(caja.MaxLength(), otra.MaxLength()) << col;
    }
    EXPECT_TRUE(VinculosCpte("TxtEdit9").isEmpty());
}

TEST(MedidorDeFuente, MideEnTwipsConLaFuente) {
    // argc and argv must outlive app, since QGuiApplication keeps a reference to them.
    int argc = 1;
    char nombre[] = "prueba";
    char* argv[] = {nombre, nullptr};
    // A font measurer needs a QGuiApplication to exist.
    QGuiApplication app(argc, argv);
    const MedidorTexto mide = MedidorDeFuente(QGuiApplication::font());
    EXPECT_EQ(mide(QString()), 0);
    const int una = mide("X");
    EXPECT_GT(una, 0);
    // Ten X within 10 twips of ten times one X. This leaves room for rounding each measurement to
    // whole twips.
    EXPECT_NEAR(mide("XXXXXXXXXX"), 10 * una, 10);
}

}  // namespace

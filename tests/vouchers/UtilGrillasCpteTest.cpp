// Routines over the voucher grids: the printed-lines limit, item counts, the
// row detail in the status bar, the control totals by article group, row
// and column painting, repeated codes and the fraction test.
#include "numbering/ClsCmnCptes.h"
#include "platform/Regional.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "vouchers/UtilGrillasCpte.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// A grid of `cols` columns: the header row, then one row per entry, each
// entry the texts of its first cells.
std::unique_ptr<Grilla> Arma(int cols, const QStringList& titulos, const QVector<QStringList>& filas) {
    auto g = std::make_unique<Grilla>();
    g->SetCols(cols);
    g->SetRows(1 + int(filas.size()));
    for (int c = 0; c < titulos.size(); ++c) g->SetTextMatrix(0, c, titulos.at(c));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas.at(f).size(); ++c) g->SetTextMatrix(f + 1, c, filas.at(f).at(c));
    return g;
}

// Article rows: code, description, quantity, type, category, stock.
QStringList Art(const QString& codigo, const QString& cantidad, const QString& tipo = {}, const QString& rubro = {},
                const QString& descripcion = {}, const QString& stock = {}) {
    QStringList fila;
    for (int c = 0; c < 32; ++c) fila << QString();
    fila[0] = codigo;
    fila[1] = descripcion;
    fila[7] = cantidad;
    fila[24] = tipo;
    fila[25] = rubro;
    fila[31] = stock;
    return fila;
}

class GrillasCpte : public ::testing::Test {
protected:
    BaseDePrueba base{false};
    RespondedorDePrueba respuestas;
    std::unique_ptr<Grilla> tareas, articulos, otros;

    void SetUp() override {
        ReiniciaGlobales();
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
        // 2 filled task rows, 2 filled article rows, 1 filled other concept.
        tareas = Arma(24, {"Código", "Descripción", "Cantidad"},
                      {{"T1", "Armado", "1:30"}, {"  ", "sin código", "2:00"}, {" T2 ", "Pintura", "1:45"}});
        articulos = Arma(101, {"Código", "Descripción"},
                         {Art("A1", "1,5", "FIJ", "10", "Tornillo", "12.5"), Art("", "9"), Art("A2", "2.25", "ABR", "20")});
        otros = Arma(7, {"Detalle"}, {{"Flete"}, {""}});
    }
    void TearDown() override {
        ReiniciaGlobales();
        Regional::Restablece();
    }
};

// ---- Printed-lines limit ---------------------------------------------------------

TEST_F(GrillasCpte, ValidaCantidadLineasContraLaConfiguracionDeImpresion) {
    base.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (ID, TC, LETRA, CANTLINEAS) VALUES "
             "(1, 'FC', 'A', 5), (2, 'FC', 'A', 99), (3, 'FC', 'B', 0), (4, 'O''X', 'A', 4), "
             "(5, 'ND', 'A', 40000), (6, 'NC', 'A', 2.5), (7, 'NC', 'B', 3.5), (8, 'RM', 'X', NULL)");
    const ClsCmnCptes cptes;
    struct Caso {
        const char* tc; const char* letra; bool conTareas; qint32 agregar;
        bool resultado; qint32 limite; qint32 usadas;
    };
    const qint32 sinTocar = -7;
    const Caso casos[] = {
        {"FC", "A", true, 0, true, 5, 5},      // the lowest ID wins: 5 lines of 5
        {"fc", "a", true, 0, true, 5, 5},
        {"FC", "A", true, 1, false, 5, 5},     // one more does not fit
        {"FC", "A", false, 2, true, 5, 3},     // an absent grid counts nothing
        {"FC", "B", true, 9, true, 0, sinTocar},  // 0: no limit, nothing counted
        {"NC", "X", true, 9, true, 0, sinTocar},  // no row: no limit
        {"RM", "X", true, 9, true, 0, sinTocar},  // a null limit reads as 0
        {"O'X", "A", true, 0, false, 4, 5},    // the apostrophe reaches SQL as a literal
        {"ND", "A", true, 39995, true, 40000, 5},  // no 16-bit ceiling
        {"NC", "A", false, 0, false, 2, 3},    // 2.5 rounds to the even 2
        {"NC", "B", false, 1, true, 4, 3},     // 3.5 rounds to 4
    };
    for (const Caso& c : casos) {
        qint32 limite = 77, usadas = sinTocar;
        const bool r = ValidaCantidadLineasCpte(cptes, c.tc, c.letra, c.conTareas ? tareas.get() : nullptr,
                                                articulos.get(), otros.get(), limite, usadas, c.agregar, false);
        EXPECT_EQ(r, c.resultado) << c.tc << "/" << c.letra << " +" << c.agregar;
        EXPECT_EQ(limite, c.limite) << c.tc << "/" << c.letra;
        EXPECT_EQ(usadas, c.usadas) << c.tc << "/" << c.letra;
    }
}

TEST_F(GrillasCpte, ValidaCantidadLineasSinLeerLaConfiguracion) {
    base.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'A', 1)");
    ClsCmnCptes cptes;
    base.Sql("DROP TABLE TA_CONFIG_IMP_CPTE");  // any read would now fail and show the error dialog

    qint32 limite = 0, usadas = -7;
    EXPECT_TRUE(ValidaCantidadLineasCpte(cptes, "FC", "A", tareas.get(), articulos.get(), otros.get(), limite, usadas, 0, true));
    EXPECT_EQ(limite, 0);
    EXPECT_EQ(usadas, -7);

    limite = 6;  // the caller's limit
    EXPECT_TRUE(ValidaCantidadLineasCpte(cptes, "FC", "A", tareas.get(), articulos.get(), otros.get(), limite, usadas, 1, true));
    EXPECT_EQ(usadas, 5);
    EXPECT_FALSE(ValidaCantidadLineasCpte(cptes, "FC", "A", tareas.get(), articulos.get(), otros.get(), limite, usadas, 2, true));

    cptes.esElectronica = true;  // an electronic voucher has no limit at all
    limite = 1;
    usadas = -7;
    EXPECT_TRUE(ValidaCantidadLineasCpte(cptes, "FC", "A", tareas.get(), articulos.get(), otros.get(), limite, usadas, 9, false));
    EXPECT_EQ(limite, 0);
    EXPECT_EQ(usadas, -7);

    // A failing read goes to the error dialog; leaving gives False.
    cptes.esElectronica = false;
    respuestas.Espera(Respuesta::Abortar);
    limite = 3;
    EXPECT_FALSE(ValidaCantidadLineasCpte(cptes, "FC", "A", tareas.get(), articulos.get(), otros.get(), limite, usadas, 0, false));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas().at(0).texto.contains("ValidaCantidadLineasCpte"));

    // Going on past the failed read and the failed field keeps the caller's
    // limit and counts against it.
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Ignorar);
    respuestas.Espera(Respuesta::Ignorar);
    limite = 5;
    usadas = -7;
    EXPECT_TRUE(ValidaCantidadLineasCpte(cptes, "FC", "A", tareas.get(), articulos.get(), otros.get(), limite, usadas, 0, false));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(limite, 5);
    EXPECT_EQ(usadas, 5);
}

// ---- Item counts and row detail -------------------------------------------------------

TEST_F(GrillasCpte, CuentaItemsCuentaFilasYSumaEnCuatroDecimales) {
    qint32 t = -1, a = -1, o = -1;
    double total = -1;
    EXPECT_EQ(CuentaItems(tareas.get(), articulos.get(), otros.get(), t, a, o, total), 5);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(o, 1);
    EXPECT_DOUBLE_EQ(total, 3.75);  // the row without code (9) is no line

    // Each quantity is brought to four decimals before it is added.
    auto cuatro = Arma(101, {}, {Art("X", "0,00005"), Art("Y", "0,00015"), Art("Z", "0,1"), Art("W", "0,2")});
    EXPECT_EQ(CuentaItems(nullptr, cuatro.get(), nullptr, t, a, o, total), 4);
    EXPECT_EQ(total, 0.3002);
    EXPECT_EQ(t, 0);

    t = a = o = -1;
    total = -1;
    EXPECT_EQ(CuentaItems(nullptr, nullptr, nullptr, t, a, o, total), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(total, 0);
}

TEST_F(GrillasCpte, DetalleDeLaFilaActualEnLaBarraDeEstado) {
    PanelesEstado barra({{"Usuario", ""}, {"", ""}, {"Stock", "viejo"}, {"", ""}, {"STOCK", "segundo"}});
    tareas->MueveA(3, 1);
    MuestraDetalleTareas(*tareas, barra);
    EXPECT_EQ(barra.Item(4).Text, "T2 - Pintura");
    tareas->MueveA(0, 1);  // the header row shows its titles
    MuestraDetalleTareas(*tareas, barra);
    EXPECT_EQ(barra.Item(4).Text, "Código - Descripción");

    articulos->MueveA(1, 3);
    MuestraDetalleArticulos(*articulos, barra, 2);
    EXPECT_EQ(barra.Item(2).Text, "A1 - Tornillo");
    EXPECT_EQ(barra.Item(3).Text, "Stock: 12,5");
    EXPECT_EQ(barra.Item(5).Text, "segundo");  // only the first "Stock" panel

    articulos->MueveA(3, 3);
    MuestraDetalleArticulos(*articulos, barra, 9);  // no panel 9: skipped, the stock still shows
    EXPECT_EQ(barra.Item(3).Text, "Stock: 0");
    EXPECT_EQ(barra.Item(2).Text, "A1 - Tornillo");

    otros->MueveA(1, 0);
    MuestraDetalleOtrosConceptos(*otros, barra);
    EXPECT_EQ(barra.Item(4).Text, "Flete");

    PanelesEstado corta;
    corta.Agrega("");
    MuestraDetalleArticulos(*articulos, corta, 1);  // no "Stock" panel: code and description only
    EXPECT_EQ(corta.Item(1).Text, "A2 - ");
    EXPECT_THROW(MuestraDetalleTareas(*tareas, corta), Falla);  // no panel 4 reaches the caller
    EXPECT_THROW(MuestraDetalle("x", corta, 0), Falla);
}

// ---- Control totals ---------------------------------------------------------------

class TotalesControl : public GrillasCpte {
protected:
    std::unique_ptr<Grilla> control = Arma(3, {"Descripcion", "Cantidad ITEM'S", "Cantidad"}, {});
    PestanasCpte pestanas{{{"Tareas", true}, {"Artículos", true}, {"Otros", true}}};

    void SetUp() override {
        GrillasCpte::SetUp();
        base.Sql("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('10', 'Bulonería'), ('20', 'Consumibles');"
                 "INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('FIJ', 'Fijaciones'), ('O''B', 'Otra marca')");
    }
    QStringList Fila(int f) const {
        return {control->TextMatrix(f, 0), control->TextMatrix(f, 1), control->TextMatrix(f, 2)};
    }
    long Color(int f) const { return control->ColorFondo(f, 0); }
    bool FilaPintada(int f, long color) const {
        for (int c = 0; c < control->Cols(); ++c)
            if (control->ColorFondo(f, c) != color) return false;
        return true;
    }
    QStringList Totales() const {
        QStringList r;
        for (const CampoValor& e : gTotalesControl) r << e.Campo + "=" + e.Valor;
        return r;
    }
};

TEST_F(TotalesControl, TodasLasPaginasPorRubro) {
    articulos = Arma(101, {}, {Art("A1", "2", "", "10"), Art("A2", "1,5", "", "20"), Art("A3", "3", "", " 10 "),
                                Art("A4", "1", "", ""), Art(" ", "100", "", "10")});
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, true, false);
    ASSERT_EQ(control->Rows(), 8);
    EXPECT_EQ(Fila(1), QStringList({"Tareas", "2", "3:15"}));
    EXPECT_EQ(Fila(2), QStringList({"Artículos", "4", "7,5"}));
    EXPECT_EQ(Fila(3), QStringList({"-", "", "1"}));  // the blank category gathers into the empty entry
    EXPECT_EQ(Fila(4), QStringList({"10-Bulonería", "", "5"}));
    EXPECT_EQ(Fila(5), QStringList({"20-Consumibles", "", "1,5"}));
    EXPECT_EQ(Fila(6), QStringList({"Otros", "1", ""}));
    EXPECT_EQ(Fila(7), QStringList({"", "", ""}));
    for (int f : {1, 2, 6}) EXPECT_TRUE(FilaPintada(f, 0xC0FFFF)) << f;
    for (int f : {3, 4, 5}) EXPECT_TRUE(FilaPintada(f, 0xC0E0FF)) << f;
    EXPECT_TRUE(FilaPintada(7, 0xFF0000));
    EXPECT_EQ(Totales(), QStringList({"=1", "10=5", "20=1,5"}));
}

TEST_F(TotalesControl, GruposPorCodigoYPorTipo) {
    pestanas.SetTabVisible(0, false);
    pestanas.SetTabVisible(2, false);
    // by code: no table, so no description and no query
    articulos = Arma(101, {}, {Art("A1", "1"), Art("a1 ", "2"), Art("B", "0,1"), Art("b", "0,2")});
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, false, false);
    ASSERT_EQ(control->Rows(), 6);
    EXPECT_EQ(Fila(1), QStringList({"Artículos", "4", "3,3"}));
    EXPECT_EQ(Fila(2), QStringList({"-", "", ""}));  // the empty entry, always first
    EXPECT_EQ(Fila(3), QStringList({"A1-", "", "3"}));  // the key as first met
    EXPECT_EQ(Fila(4), QStringList({"B-", "", "0,3"}));  // 15 digits: no binary noise
    EXPECT_EQ(Totales(), QStringList({"=", "A1=3", "B=0,3"}));

    // by type, a key with an apostrophe reaches the lookup as a literal
    articulos = Arma(101, {}, {Art("A1", "1", "O'B"), Art("A2", "2", "FIJ"), Art("A3", "4", "ZZZ")});
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, false, true);
    ASSERT_EQ(control->Rows(), 7);
    EXPECT_EQ(Fila(3), QStringList({"O'B-Otra marca", "", "1"}));
    EXPECT_EQ(Fila(4), QStringList({"FIJ-Fijaciones", "", "2"}));
    EXPECT_EQ(Fila(5), QStringList({"ZZZ-", "", "4"}));
    EXPECT_TRUE(FilaPintada(6, 0xFF0000));
}

TEST_F(TotalesControl, PaginasOcultasYArticulosVacios) {
    // No visible page: row 1 keeps its earlier texts and turns blue.
    control->SetRows(5);
    control->SetTextMatrix(1, 0, "antes");
    control->SetTextMatrix(1, 2, "viejo");
    control->SetTextMatrix(3, 0, "se va");
    TotalizadorControl(*tareas, *articulos, *otros, *control, PestanasCpte{}, false, false);
    ASSERT_EQ(control->Rows(), 2);
    EXPECT_EQ(Fila(1), QStringList({"antes", "", "viejo"}));
    EXPECT_TRUE(FilaPintada(1, 0xFF0000));

    // Only page 2: its summary leaves column 2 of row 1 as it was.
    pestanas.SetTabVisible(0, false);
    pestanas.SetTabVisible(1, false);
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, false, false);
    ASSERT_EQ(control->Rows(), 3);
    EXPECT_EQ(Fila(1), QStringList({"Otros", "1", "viejo"}));
    EXPECT_TRUE(FilaPintada(2, 0xFF0000));

    // Articles without a filled row: a zero summary and no group rows.
    pestanas.SetTabVisible(1, true);
    pestanas.SetTabVisible(2, false);
    gTotalesControl = {CampoValor{"X", "1"}, CampoValor{"Y", "2"}};
    articulos = Arma(101, {}, {Art("", "5", "", "10")});
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, true, false);
    ASSERT_EQ(control->Rows(), 3);
    EXPECT_EQ(Fila(1), QStringList({"Artículos", "0", "0"}));
    EXPECT_EQ(Totales(), QStringList({"="}));
}

TEST_F(TotalesControl, HorasDeLasTareas) {
    pestanas.SetTabVisible(1, false);
    pestanas.SetTabVisible(2, false);
    struct Caso { QVector<QStringList> filas; const char* items; const char* horas; };
    const Caso casos[] = {
        {{{"T1", "", "1.5"}, {"T2", "", "0:35"}}, "2", "2:5"},   // decimal hours count 90 minutes
        {{}, "0", "0:0"},
        {{{"T1", "", "0:0.5"}, {"T2", "", "0:1.5"}}, "2", "0:2"},  // each task's minutes round to even
        {{{"T1", "", "x"}}, "1", "0:0"},
    };
    for (const Caso& c : casos) {
        tareas = Arma(24, {}, c.filas);
        TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, false, false);
        EXPECT_EQ(Fila(1), QStringList({"Tareas", c.items, c.horas}));
    }
}

TEST_F(TotalesControl, UnaFallaVaAlDialogoDeErrores) {
    pestanas.SetTabVisible(2, false);
    articulos = Arma(101, {}, {Art("A1", "2", "", "10"), Art("A2", "1", "", "20")});
    base.Sql("DROP TABLE V_TA_RUBROS");
    // 5 skips each failing group row and goes on to the blue row
    for (int i = 0; i < 3; ++i) respuestas.Espera(Respuesta::Ignorar);
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, true, false);
    EXPECT_EQ(respuestas.Cajas().size(), 3);
    EXPECT_TRUE(respuestas.Cajas().at(0).texto.contains("TotalizadorControl"));
    ASSERT_EQ(control->Rows(), 4);
    EXPECT_TRUE(FilaPintada(3, 0xFF0000));

    // any other answer leaves: what was written stays, nothing is painted blue
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Abortar);
    TotalizadorControl(*tareas, *articulos, *otros, *control, pestanas, true, false);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    ASSERT_EQ(control->Rows(), 4);
    EXPECT_EQ(Fila(2), QStringList({"Artículos", "2", "3"}));
    EXPECT_FALSE(FilaPintada(3, 0xFF0000));
    EXPECT_EQ(Totales(), QStringList({"=", "10=2", "20=1"}));
}

// ---- Row and column utilities ------------------------------------------------------

TEST_F(GrillasCpte, PintarFilaYColumna) {
    auto g = Arma(4, {"a", "b", "c", "d"}, {{}, {}, {}, {}, {}});
    g->MueveA(1, 2);
    PintarFila(3, *g, 0x112233);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->ColorFondo(3, c), 0x112233);
    EXPECT_EQ(g->ColorFondo(2, 0), 0);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_THROW(PintarFila(6, *g, 1), Falla);

    struct Caso { qint32 desde, hasta; QVector<int> pintadas; };
    const Caso casos[] = {
        {-1, -1, {0, 1, 2, 3, 4, 5}}, {2, 4, {2, 3, 4}}, {4, 2, {}}, {4, 9, {4, 5}},
    };
    for (const Caso& c : casos) {
        auto h = Arma(4, {}, {{}, {}, {}, {}, {}});
        h->MueveA(1, 3);
        PintarColuma(1, *h, c.desde, c.hasta, 0xFF);
        for (int f = 0; f < h->Rows(); ++f)
            EXPECT_EQ(h->ColorFondo(f, 1), c.pintadas.contains(f) ? 0xFF : 0) << c.desde << ".." << c.hasta << " row " << f;
        EXPECT_EQ(h->ColorFondo(2, 0), 0);
        EXPECT_EQ(h->Row(), 1);
        EXPECT_EQ(h->Col(), c.pintadas.isEmpty() ? 3 : 1);
    }
    auto h = Arma(4, {}, {{}, {}});
    h->MueveA(2, 3);
    PintarColuma(7, *h, -1, -1, 0xFF);  // a column out of range paints nothing and raises nothing
    EXPECT_EQ(h->Row(), 2);
    EXPECT_EQ(h->Col(), 3);
}

TEST_F(GrillasCpte, CodigosEnLaGrillaYRepetidos) {
    EXPECT_TRUE(ExisteEnGrid(*articulos, "código"));  // the header row counts here
    EXPECT_TRUE(ExisteEnGrid(*articulos, " a2 "));
    EXPECT_FALSE(ExisteEnGrid(*articulos, "A3"));
    Grilla grande;
    grande.SetRows(40001);  // past any 16-bit row counter
    grande.SetTextMatrix(40000, 0, "ULTIMO");
    EXPECT_TRUE(ExisteEnGrid(grande, "ultimo"));

    auto g = Arma(2, {"T9"}, {{"T1"}, {" t9 "}, {"T3"}, {"T4"}, {"t9"}});
    using Busca = bool (*)(const Grilla&, const QString&, qint32, qint32&);
    for (Busca busca : {Busca(&TareaRepetida), Busca(&ArticuloRepetido), Busca(&OtrosConceptosRepetidos)}) {
        struct Caso { const char* codigo; qint32 ignorar; bool repetido; qint32 fila; };
        const Caso casos[] = {
            {"T9", 0, true, 2}, {"T9", -1, true, 2}, {"T9", 2, true, 5}, {"T1", 1, false, -3}, {"T3", 1, true, 3},
            {"T5", 0, false, -3},
        };
        for (const Caso& c : casos) {
            qint32 fila = -3;
            EXPECT_EQ(busca(*g, c.codigo, c.ignorar, fila), c.repetido) << c.codigo << " ignoring " << c.ignorar;
            EXPECT_EQ(fila, c.fila) << c.codigo;
        }
    }
}

TEST_F(GrillasCpte, NumeroEsFraccion) {
    struct Caso { Valor numero; bool fraccion; };
    const Caso casos[] = {
        {Valor(2.5), true},      {Valor(-0.25), true},    {Valor(3.0), false},   {Valor(0), false},
        {Valor(40000), false},   {Valor(40000.5), true},  {Valor("2,5"), true},  {Valor("7"), false},
        {Valor("abc"), false},   {Valor(), false},        {Valor(1e20), false},  {Valor(-70000.75), true},
    };
    for (const Caso& c : casos) EXPECT_EQ(NumeroEsFraccion(c.numero), c.fraccion) << c.numero.Texto().toStdString();
}

}  // namespace

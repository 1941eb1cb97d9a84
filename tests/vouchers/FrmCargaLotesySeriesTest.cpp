// The lot and series dialog and its openers, under a decimal comma and a
// decimal point.
#include "DialogoLotesDePrueba.h"
#include "platform/AppDePrueba.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/FrmCargaLotesySeries.h"
#include "vouchers/ListasPipe.h"
#include "vouchers/LotesCpte.h"
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Runs every test below twice, once with a decimal comma and once with a decimal point, against
// FrmCargaLotesySeries and the helpers that open it. Each test sets the dialog's public fields,
// calls CargaDatos to build the grid, edits cells through the editor or straight with
// SetTextMatrix, and ends with CmdAceptar_Click, whose pipe lists Lotes and Series it checks.
// Message boxes go through the fixture's `respuestas`, so each expected box needs its answer
// queued with Espera before the call that raises it, and Olvida clears the record between cases.
// The opener tests use a scripted dialog host, and the window tests build the real Qt view over
// the same dialog object. Y joins a lot to its series in each entry of an outgoing list, so "|L1"
// + Y + "|" is lot L1 with no series.
const QString Y = QString(kSeparadorLoteSerie);

// Fixture over the shared dialog test base, which supplies `f`, `base`, `respuestas`, `Columna`
// and `Escribe`; its helpers fill in the fields that an outgoing or an incoming load reads.
class LotesySeries : public DialogoLotesDePrueba<FrmCargaLotesySeries> {
protected:
    void SetUp() override {
        // The base SetUp can fail an assertion, for example while preparing the database;
        // returning on HasFatalFailure keeps the insert below from running against a half-built
        // base.
        DialogoLotesDePrueba::SetUp();
        if (HasFatalFailure()) return;
        // The default deposit the outgoing opener falls back to; the openers' tests expect "0001"
        // back even when no dialog opens.
        base.Sql("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DepositoDefault', '0001')");
    }

    // Stock rows of article A1 in deposit 0001: lot, series, quantity.
    void Stock(const QVector<std::tuple<QString, QString, QString>>& filas, const QString& articulo = "A1") {
        // A null QString (written `{}`) becomes SQL NULL, so "no lot" differs from an empty lot.
        // The quantity goes into the SQL as literal text, so "2.5" is always written with a point
        // whatever the suite's format. The deposit is stored as the integer 1, while the dialog is
        // asked for "0001".
        for (const auto& [lote, serie, cant] : filas)
            base.Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                                    "VALUES ('%1', 1, %2, %3, %4)")
                         .arg(articulo, lote.isNull() ? "NULL" : "'" + lote + "'", serie.isNull() ? "NULL" : "'" + serie + "'",
                              cant));
    }
    // Outgoing setup: EsConsultaDeSerieLote makes CargaDatos read stock rows of A1 in deposit 0001
    // and propose a split of `cantidad` over them; the defaults give a lot-only article.
    void Saliente(double cantidad, bool lote = true, bool serie = false) {
        f.Cantidad = cantidad;
        f.Articulo = "A1";
        f.EsConsultaDeSerieLote = true;
        f.EsLote = lote;
        f.EsSerie = serie;
        f.Deposito = "0001";
    }
    // Incoming setup: no stock is read, and the grid gets one row per unit of `cantidad` to type
    // lots or series into.
    void Entrante(double cantidad, bool lote, bool serie) {
        f.Cantidad = cantidad;
        f.EsLote = lote;
        f.EsSerie = serie;
    }
};

// The parameter is the decimal separator the test runs under; NombreFormato turns each separator
// into a readable test name.
INSTANTIATE_TEST_SUITE_P(Formatos, LotesySeries, ::testing::Values(',', '.'), NombreFormato);

// ---- Loading ------------------------------------------------------------

TEST_P(LotesySeries, LosLotesDeSalidaSeListanYLaCantidadSeRepartePrimeroEnLaPrimeraFila) {
    // Stock 5, 3 and 10 with 7 asked: row 1 takes all its 5, row 2 the remaining 2, row 3 gets 0,
    // and the extra blank row at the end also gets 0.
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}, {"L3", {}, "10"}});
    Saliente(7);
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Números de Lote (Deposito: 0001)"));
    // Four columns: lot, series, stock and quantity. The first two are fixed, and the series
    // column has zero width when the article has no series.
    EXPECT_EQ(f.MSFlexGrid1.Cols(), 4);
    EXPECT_EQ(f.MSFlexGrid1.FixedCols(), 2);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(0, 3), QStringLiteral("CANT. "));
    EXPECT_EQ(f.MSFlexGrid1.ColWidth(1), 0);   // no series: hidden, and the fit keeps it so
    EXPECT_GT(f.MSFlexGrid1.ColWidth(0), 0);
    EXPECT_EQ(Columna(0), QStringList({"L1", "L2", "L3", ""}));
    EXPECT_EQ(Columna(3), QStringList({"5", "2", "0", "0"}));

    FrmCargaLotesySeries g;
    // Asking 20 against a total stock of 18: each row is given its whole stock, and the 2 still
    // missing are left unassigned rather than pushed onto any row.
    g.Cantidad = 20, g.Articulo = "A1", g.EsConsultaDeSerieLote = true, g.EsLote = true, g.Deposito = "0001";
    g.CargaDatos();
    QStringList cant;
    for (int r = 1; r < g.MSFlexGrid1.Rows(); ++r) cant << g.MSFlexGrid1.TextMatrix(r, 3);
    EXPECT_EQ(cant, QStringList({"5", "3", "10", "0"}));
}

TEST_P(LotesySeries, ElStockFraccionarioSeLeeComoSeEscribio) {
    // The quantities are inserted with a point. The stock column must show them in the suite's
    // format, through N, for both separators.
    Stock({{"L1", {}, "2.5"}, {"L2", {}, "4"}});
    Saliente(3);
    f.CargaDatos();
    EXPECT_EQ(Columna(2).mid(0, 2), QStringList({N(2.5), N(4)}));
    // Asking 3 against stock 2.5 and 4: row 1 takes 2.5 and row 2 takes 0.5.
    EXPECT_EQ(Columna(3), QStringList({N(2.5), N(0.5), "0"}));
    // Judging by the two checks, the argument is a row to leave out of the sum: -1 leaves none out
    // (2.5 + 0.5 = 3), and 1 leaves out row 1's 2.5, which leaves 0.5.
    EXPECT_EQ(f.SumaFilas(-1), 3.0);
    EXPECT_EQ(f.SumaFilas(1), 0.5);
}

TEST_P(LotesySeries, LasEleccionesDeOtrosRenglonesSeDescuentanDelStockSinVolverloNegativoParaElReparto) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(4);
    // Another line holds 4 of L1, yet another 6 of L2 and 2 without a lot.
    f.LotesExistentes = "|L1" + Y + "|l2" + Y + "|" + Y + "|";
    // SeriesExistentes gives, entry by entry, the quantity held for each lot in LotesExistentes.
    // The "l2" is lowercase, and it is still taken off L2.
    f.SeriesExistentes = "|4|6|2|";
    f.CargaDatos();
    // Stock shown is stock minus the other lines' holdings: L1 5 - 4 = 1, L2 3 - 6 = -3, and the
    // blank row 0 - 2 = -2. A negative stock is shown as it is.
    EXPECT_EQ(Columna(2), QStringList({"1", "-3", "-2"}));
    // The split of 4 only uses positive stock: L1 gives its 1, and the negative rows give 0. The
    // other 3 stay unassigned.
    EXPECT_EQ(Columna(3), QStringList({"1", "0", "0"}));
}

TEST_P(LotesySeries, LasEleccionesAnterioresSeRestauranConLotesQueYaNoEstanEnStock) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(6);
    // The line's own earlier picks: 2 of L2, 3 of L9 (a lot no longer in stock) and 1 without a
    // lot. Together they make 6, the quantity asked.
    f.Lotes = "|L2" + Y + "|L9" + Y + "|" + Y + "|";
    f.Series = "|2|3|1|";
    f.LotesExistentes = f.Lotes;   // the line itself is in the grid
    f.SeriesExistentes = f.Series;
    f.CargaDatos();
    EXPECT_EQ(Columna(0), QStringList({"L1", "L2", "L9", ""}));
    // The holdings include the line's own picks, so L2 shows 3 - 2 = 1, L9 0 - 3 = -3 and the
    // blank row -1. The earlier picks come back in the quantity column unchanged, because they
    // already sum to the 6 asked.
    EXPECT_EQ(Columna(2), QStringList({"5", "1", "-3", "-1"}));
    EXPECT_EQ(Columna(3), QStringList({"0", "2", "3", "1"}));
    // The line's own picks stay available to it, and no more: a lot gone
    // from stock takes nothing beyond its earlier pick.
    f.MostrarForm = true;
    // L9 can take at most its shown -3 plus its own earlier 3, which is 0 + 3 = 3. A 4 is refused
    // at accept, and the message names row 3.
    f.MSFlexGrid1.SetTextMatrix(3, 3, "4");
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.endsWith("Fila 3"));
    // 3 + 2 + 0 + 1 = 6 matches the quantity asked. L1's 3 is within its 5, and the accept goes
    // through, keeping L9 with 0 in the lists.
    f.MSFlexGrid1.SetTextMatrix(1, 3, "3");
    f.MSFlexGrid1.SetTextMatrix(3, 3, "0");
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Lotes, "|L1" + Y + "|L2" + Y + "|L9" + Y + "|" + Y + "|");
    EXPECT_EQ(f.Series, QStringLiteral("|3|2|0|1|"));
}

TEST_P(LotesySeries, UnLoteAutomaticoSeDevuelveComoEstaGuardadoYNoComoElTipeadoDeIgualNumero) {
    // The automatic lot 2 (stored right-aligned) and the lot typed as "2".
    const QString automatico = QString("2").rightJustified(25, QLatin1Char(' '));
    Stock({{automatico, {}, "5"}, {"2", {}, "4"}});
    Saliente(4);
    f.CargaDatos();
    // Shown apart: the automatic one says so.
    EXPECT_EQ(Columna(0), QStringList({"2 (automático)", "2", ""}));
    // The clerk takes the 4 of the typed lot.
    f.MostrarForm = true;
    f.MSFlexGrid1.SetTextMatrix(1, 3, "0");
    f.MSFlexGrid1.SetTextMatrix(2, 3, "4");
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.Descargado());
    // The returned lot list keeps the padded form of the automatic lot, so the posting can tell it
    // from the typed "2".
    EXPECT_EQ(f.Lotes, "|" + automatico + Y + "|2" + Y + "|" + Y + "|");
    EXPECT_EQ(f.Series, QStringLiteral("|0|4|0|"));
    // Opened again, each pick comes back on its own lot's row; another
    // line's pick of the automatic lot is taken off that lot only.
    FrmCargaLotesySeries g;
    g.Cantidad = 4, g.Articulo = "A1", g.EsConsultaDeSerieLote = true, g.EsLote = true, g.Deposito = "0001";
    g.Lotes = f.Lotes;
    g.Series = f.Series;
    g.LotesExistentes = "|" + automatico + Y + "|";
    // The other line holds 3 of the automatic lot only. Its row shows 5 - 3 = 2, the typed lot
    // keeps all 4, and the earlier pick of 4 comes back on the typed lot's row.
    g.SeriesExistentes = "|3|";
    g.CargaDatos();
    QStringList stock, cantidades;
    for (int r = 1; r < g.MSFlexGrid1.Rows(); ++r) {
        stock << g.MSFlexGrid1.TextMatrix(r, 2);
        cantidades << g.MSFlexGrid1.TextMatrix(r, 3);
    }
    EXPECT_EQ(stock, QStringList({"2", "4", ""}));
    EXPECT_EQ(cantidades, QStringList({"0", "4", "0"}));
}

TEST_P(LotesySeries, SinStockSoloSeVenLasEleccionesAnterioresYNingunaFilaVacia) {
    Saliente(2);
    f.CargaDatos();
    // With no stock and no earlier picks, the grid has only its header: the blank trailing row is
    // added only when there are stock rows.
    EXPECT_EQ(f.MSFlexGrid1.Rows(), 1);
    FrmCargaLotesySeries g;
    g.Cantidad = 2, g.Articulo = "A1", g.EsConsultaDeSerieLote = true, g.EsLote = true, g.Deposito = "0001";
    g.Lotes = "|L9" + Y + "|";
    g.Series = "|2|";
    g.CargaDatos();
    // An earlier pick of a lot with no stock still gets a row, but with nothing in LotesExistentes
    // its quantity shows 0 and not the earlier 2.
    ASSERT_EQ(g.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(1, 0), QStringLiteral("L9"));
    EXPECT_EQ(g.MSFlexGrid1.TextMatrix(1, 3), QStringLiteral("0"));
}

// A series row keeps, in its hidden lot column, the lot its serial is
// stored under: its pick names both.
TEST_P(LotesySeries, LosTiposDeSerieGuardanElLoteDeCadaSerieYElTipoTalleTieneSuPropioTitulo) {
    Stock({{"L1", "S1", "1"}, {"L1", "S2", "1"}});
    // Series-only outgoing: the lot column is hidden, though each row still holds the lot its
    // serial is stored under.
    Saliente(1, false, true);
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Números de Serie (Deposito: 0001)"));
    EXPECT_EQ(Columna(0), QStringList({"L1", "L1", ""}));
    // each serial shows what it holds, and the proposal takes the first whole
    EXPECT_EQ(Columna(2), QStringList({"1", "1", ""}));
    EXPECT_EQ(Columna(1), QStringList({"S1", "S2", ""}));
    // Asking 1: the first serial takes its whole 1, the second serial gets 0, and the blank row
    // gets 0.
    EXPECT_EQ(Columna(3), QStringList({"1", "0", "0"}));
    EXPECT_EQ(f.MSFlexGrid1.ColWidth(0), 0);

    FrmCargaLotesySeries t;
    // With EsTalle set, loading clears EsLote and EsSerieYLote even though both flags came in set,
    // and it retitles the grid for sizes.
    t.EsTalle = true, t.EsLote = true, t.EsSerie = true, t.EsConsultaDeSerieLote = true, t.Deposito = "0001";
    t.CargaDatos();
    EXPECT_EQ(t.Caption, QStringLiteral("Talles, Colores, Sexo (Deposito: 0001)"));
    EXPECT_FALSE(t.EsLote);
    EXPECT_FALSE(t.EsSerieYLote);
    EXPECT_EQ(t.MSFlexGrid1.TextMatrix(0, 0), QStringLiteral("TALLE-COLOR-SEXO"));

    FrmCargaLotesySeries n;
    // A dialog with no field set still loads: the caption has no accent and no deposit part.
    n.CargaDatos();
    EXPECT_EQ(n.Caption, QStringLiteral("Numeros de Serie"));
}

TEST_P(LotesySeries, EntradaConFilasPorUnidadYListasAnterioresRestauradas) {
    // Each case gives the units, the earlier series and lot lists, and the values expected in the
    // series column after loading.
    struct Caso { double cantidad; QString series, lotes; QStringList filas; };
    // The cases cover the following: more earlier entries than units (cut to the units), text
    // without pipes or without a closing pipe (the unclosed entry is dropped), an empty entry
    // (skipped), a fractional quantity, a lot list given alongside, and a "-" entry, which is
    // kept.
    const QVector<Caso> casos = {
        {3, "|A|B|", "", {"A", "B", ""}},
        {2, "|A|B|C|D|", "", {"A", "B"}},
        {2, "A", "", {"", ""}},
        {2, "|A|B", "", {"A", ""}},
        {2, "||A|", "", {"A", ""}},
        {2.5, "", "", {"", ""}},   // 2.5 + 1 rounds to 4 rows in all (halves to even)
        {3, "|A|", "|L|", {"A", "", "L"}},
        {3, "|A|-|", "", {"A", "-", ""}},
    };
    for (const Caso& c : casos) {
        FrmCargaLotesySeries g;
        g.Cantidad = c.cantidad;
        g.EsSerie = true;
        g.SeriesAnteriores = c.series;
        g.LotesAnteriores = c.lotes;
        g.CargaDatos();
        QStringList filas;
        // Column 1 is the series column in series-only mode; column 0, the item number, stays
        // hidden.
        for (int r = 1; r < g.MSFlexGrid1.Rows(); ++r) filas << g.MSFlexGrid1.TextMatrix(r, 1);
        // 2.5 is tested by row count alone: 2.5 + 1 rounds half to even to 4 grid rows, which is 3
        // data rows.
        if (c.cantidad == 2.5) EXPECT_EQ(filas.size(), 3);
        else EXPECT_EQ(filas, c.filas) << c.series.toStdString();
        EXPECT_EQ(g.MSFlexGrid1.TextMatrix(0, 1), QStringLiteral("Número de Serie"));
        EXPECT_EQ(g.MSFlexGrid1.ColWidth(0), 0);
    }
}

TEST_P(LotesySeries, EntradaDeMenosDeUnaUnidadMuestraSoloElEncabezadoYDevuelveListasVacias) {
    // Half a unit gives no unit rows. Accepting then closes the dialog and hands back empty lists,
    // not "-" entries.
    Entrante(0.5, true, false);
    f.CargaDatos();
    EXPECT_EQ(f.MSFlexGrid1.Rows(), 1);
    f.CmdAceptar_Click();
    EXPECT_EQ(f.Lotes, QString());
    EXPECT_EQ(f.Series, QString());
    EXPECT_TRUE(f.Descargado());
}

TEST_P(LotesySeries, EntradaConSerieYLoteTieneUnaColumnaCadaUnoYListasParalelas) {
    Entrante(2, true, true);
    // The earlier lists are read side by side, one entry per unit: the lot list fills both rows,
    // and the series list only row 1.
    f.LotesAnteriores = "|L1|L2|";
    f.SeriesAnteriores = "|S1|";
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Números de Lote y Serie (Deposito: )"));
    // With both kinds, the grid has the item number, the lot and the series. The caption shows an
    // empty deposit because no deposit was set.
    ASSERT_EQ(f.MSFlexGrid1.Cols(), 3);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(0, 0), QStringLiteral("ITEM"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(0, 1), QStringLiteral("Número de Lote"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(0, 2), QStringLiteral("Número de Serie"));
    EXPECT_EQ(Columna(0), QStringList({"1", "2"}));
    EXPECT_EQ(Columna(1), QStringList({"L1", "L2"}));
    EXPECT_EQ(Columna(2), QStringList({"S1", ""}));
    // Enter goes lot, series, next unit's lot.
    Escribe(2, 1, "L3");
    EXPECT_EQ(f.MSFlexGrid1.Col(), 2);
    Escribe(2, 2, "S2");
    EXPECT_EQ(f.MSFlexGrid1.Row(), 2);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 1);
    f.CmdAceptar_Click();
    // Typing L3 on row 2 replaced the restored L2, and S2 filled row 2's empty series.
    EXPECT_EQ(f.Lotes, QStringLiteral("|L1|L3|"));
    EXPECT_EQ(f.Series, QStringLiteral("|S1|S2|"));
}

// ---- Editing ------------------------------------------------------------

TEST_P(LotesySeries, EntradaLaPrimeraFilaLlenaLasFilasEnBlancoLasOtrasNo) {
    Entrante(3, true, false);
    f.CargaDatos();
    // Row 3 already holds Z. Typing B on row 2 leaves Z, because only a first-row entry is copied
    // down.
    f.MSFlexGrid1.SetTextMatrix(3, 1, "Z");
    Escribe(2, 1, "B");
    EXPECT_EQ(Columna(1), QStringList({"", "B", "Z"}));
    // Row 1's entry is copied, trimmed, into rows still blank. Here none are blank anymore, so
    // rows 2 and 3 keep B and Z.
    Escribe(1, 1, " A ");
    // The others get it trimmed; the cell itself takes the box as typed.
    EXPECT_EQ(Columna(1), QStringList({" A ", "B", "Z"}));
    // Escape drops the typed text.
    f.MSFlexGrid1.MueveA(3, 1);
    f.Editor.Abre('Q');
    f.Editor.TeclaConfirmada(Tecla::Escape);
    // Escape drops the Q that opened the editor, and the cell keeps Z.
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(3, 1), QStringLiteral("Z"));
    // The hidden column never opens the editor.
    f.MSFlexGrid1.MueveA(1, 0);
    f.Editor.Abre('x');
    EXPECT_FALSE(f.TxtEdit.Visible());
    f.CmdAceptar_Click();
    // The accept trims row 1's " A " to "A". No series list is built, because EsSerie is off.
    EXPECT_EQ(f.Lotes, QStringLiteral("|A|B|Z|"));
    EXPECT_EQ(f.Series, QString());
}

TEST_P(LotesySeries, EntradaLasUnidadesEnBlancoSeEscribenComoGuiones) {
    Entrante(2, true, false);
    f.CargaDatos();
    f.CmdAceptar_Click();
    // Blank unit rows go out as "-" and never as empty entries, so the lists keep one entry per
    // unit.
    EXPECT_EQ(f.Lotes, QStringLiteral("|-|-|"));
    EXPECT_EQ(f.Series, QString());
}

// The lists handed back write a blank unit row as "-", and the posting
// reads a "-" as one: an entry typed as "-" is refused, whatever the kind,
// as typed and at the accept (a cell left with the mouse is not checked on
// its way in); a "-" the line's earlier lists restored is a blank row
// already and passes.
TEST_P(LotesySeries, EntradaUnGuionNoEsUnLoteNiUnaSerie) {
    // Every refusal shares this tail; only the leading field name changes with the kind of entry.
    const QString blanco = QStringLiteral(" no puede ser \"-\", que indica una fila en blanco");
    struct Caso {
        const char* tipo;
        bool lote, serie, talle;
        int col;
        QString rechazo;
    };
    const Caso casos[] = {
        {"lote", true, false, false, 1, "El Número de Lote" + blanco},
        {"serie", false, true, false, 1, "El Número de Serie" + blanco},
        {"lote de lote y serie", true, true, false, 1, "El Número de Lote" + blanco},
        {"serie de lote y serie", true, true, false, 2, "El Número de Serie" + blanco},
        {"talle", false, true, true, 1, "El Talle" + blanco},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        FrmCargaLotesySeries g;
        g.Cantidad = 3;
        g.EsLote = c.lote;
        g.EsSerie = c.serie;
        g.EsTalle = c.talle;
        g.CargaDatos();
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Aceptar);
        g.MSFlexGrid1.MueveA(2, c.col);
        // The editor is opened with Space and then given " - ". The check trims the text first, so
        // the spaces around the dash do not get it through.
        g.Editor.Abre(Tecla::Espacio);
        g.TxtEdit.SetText(QStringLiteral(" - "));
        g.Editor.TeclaEnEditor(Tecla::Enter);
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_EQ(respuestas.Cajas()[0].texto, c.rechazo);
        EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
        EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SoloAceptar | Estilo::Critico);
        // After the refusal the editor stays open, and the cell is left empty.
        EXPECT_TRUE(g.TxtEdit.Visible());
        EXPECT_TRUE(g.MSFlexGrid1.TextMatrix(2, c.col).isEmpty());
        // Put in the cell unchecked: the accept names its row and hands
        // nothing back.
        g.Editor.TeclaEnEditor(Tecla::Escape);
        // Written straight into the cell, the dash skips the editor's check; only the accept
        // catches it, adding the row number.
        g.MSFlexGrid1.SetTextMatrix(2, c.col, QStringLiteral(" - "));
        respuestas.Espera(Respuesta::Aceptar);
        g.CmdAceptar_Click();
        ASSERT_EQ(respuestas.Cajas().size(), 2);
        EXPECT_EQ(respuestas.Cajas()[1].texto, c.rechazo + QStringLiteral("\r\nFila 2"));
        EXPECT_FALSE(g.Descargado());
        EXPECT_TRUE(g.Lotes.isEmpty());
        EXPECT_TRUE(g.Series.isEmpty());
        // The accept stops at the refused row before it fills blank rows from row 1, so row 3 is
        // still empty.
        EXPECT_TRUE(g.MSFlexGrid1.TextMatrix(3, c.col).isEmpty());   // the blank rows not filled yet
    }
    // Earlier lists with a blank row: it comes back as "-" and is handed
    // back as one.
    respuestas.Olvida();
    Entrante(3, true, false);
    // A "-" in the earlier list is a blank row already, so the accept neither refuses it nor fills
    // it. The true blank, row 3, is filled from row 1's A.
    f.LotesAnteriores = QStringLiteral("|A|-|");
    f.CargaDatos();
    EXPECT_EQ(Columna(1), QStringList({"A", "-", ""}));
    f.CmdAceptar_Click();
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Lotes, QStringLiteral("|A|-|A|"));
}

TEST_P(LotesySeries, SalidaControlesDeCantidadPorTipo) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(1);
    f.CargaDatos();
    struct Caso { QString texto; QString mensaje; };
    // The cases cover a negative number, a fraction in a lot row, more than row 1's stock of 5,
    // text that is not a number, an exact fit, and a figure too large for 16 bits, which is still
    // refused as being above stock and does not overflow.
    const QVector<Caso> casos = {
        {"-1", "La Cantidad no puede ser Menor a Cero"},
        {N(1.5), "No Puede Informase Cantidades que no Sean Enteras"},
        {"6", "La Cantidad supera a la cantidad disponible en Stock"},
        {"abc", "La Cantidad debe ser un número"},
        {"5", ""},
        {"70000", "La Cantidad supera a la cantidad disponible en Stock"},   // no 16-bit limit
    };
    for (const Caso& c : casos) {
        respuestas.Olvida();
        // Only the refused entries raise a box, so only they get an answer queued.
        if (!c.mensaje.isEmpty()) respuestas.Espera(Respuesta::Aceptar);
        Escribe(1, 3, c.texto);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(respuestas.Cajas().isEmpty());
            EXPECT_FALSE(f.TxtEdit.Visible());
            EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 3), c.texto);
        } else {
            ASSERT_EQ(respuestas.Cajas().size(), 1) << c.texto.toStdString();
            EXPECT_EQ(respuestas.Cajas()[0].texto, c.mensaje);
            EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
            // These quantity refusals use the critical style alone. The dash refusal above also
            // has SoloAceptar.
            EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Critico);
            EXPECT_TRUE(f.TxtEdit.Visible());   // stays open with its text
            // A refused entry keeps the editor open with its text; Cancela closes it so the next
            // case starts clean.
            f.Editor.Cancela();
        }
    }
    // Loading copies the deposit into IdDeposito.
    EXPECT_EQ(f.IdDeposito, QStringLiteral("0001"));
    // The stock column never opens the editor.
    f.MSFlexGrid1.MueveA(1, 2);
    f.Editor.Abre('1');
    EXPECT_FALSE(f.TxtEdit.Visible());
}

// A serial is one thing: its row shows what it holds (a weight with its
// decimals) and takes that or nothing; typed on the row, any other figure is
// refused, and the accept judges a figure that reached the cell unchecked.
TEST_P(LotesySeries, SalidaUnaSerieTomaLoQueTieneONada) {
    // S2's stock 1.1167 is a weight. It must show with its decimals in both formats and be
    // accepted only whole.
    Stock({{{}, "S1", "1"}, {{}, "S2", "1.1167"}});
    Saliente(1, false, true);
    f.CargaDatos();
    EXPECT_EQ(Columna(2), QStringList({"1", N(1.1167), ""}));
    struct Caso { int fila; QString texto; QString mensaje; };
    // S1 takes exactly 1 or 0, and S2 exactly 1.1167 or nothing. Any other figure names the serial
    // and what it holds, except a negative, which gets the general message.
    const QVector<Caso> casos = {
        {1, "9", "La serie S1 tiene 1: informe esa cantidad o ninguna"},
        {1, N(0.5), "La serie S1 tiene 1: informe esa cantidad o ninguna"},
        {1, "-1", "La Cantidad no puede ser Menor a Cero"},
        {1, "0", ""},
        {1, "1", ""},
        {2, "1", "La serie S2 tiene " + N(1.1167) + ": informe esa cantidad o ninguna"},
        {2, N(1.1167), ""},
        {2, "", ""},
    };
    for (const Caso& c : casos) {
        respuestas.Olvida();
        if (!c.mensaje.isEmpty()) respuestas.Espera(Respuesta::Aceptar);
        Escribe(c.fila, 3, c.texto);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(respuestas.Cajas().isEmpty()) << c.texto.toStdString();
            EXPECT_EQ(f.MSFlexGrid1.TextMatrix(c.fila, 3), c.texto);
        } else {
            ASSERT_EQ(respuestas.Cajas().size(), 1) << c.texto.toStdString();
            EXPECT_EQ(respuestas.Cajas()[0].texto, c.mensaje);
            EXPECT_TRUE(f.TxtEdit.Visible());
            f.Editor.Cancela();
        }
    }
    // Enter stays on the row's quantity; Up and Down still move.
    Escribe(1, 3, "1", Tecla::Abajo);
    EXPECT_EQ(f.MSFlexGrid1.Row(), 2);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 3);
    // 5 put on S1 without the cell's check is refused at the accept.
    f.MSFlexGrid1.SetTextMatrix(1, 3, "5");
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith("La serie S1 tiene 1")) << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_FALSE(f.Descargado());
}

TEST_P(LotesySeries, SalidaEnterBajaPorLaColumnaDeCantidad) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(1);
    f.CargaDatos();
    // In a lot row, Enter commits and goes down the quantity column.
    Escribe(1, 3, "0");
    EXPECT_EQ(f.MSFlexGrid1.Row(), 2);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 3);
    // Row 3 is the last, so Enter leaves the cursor where it is.
    Escribe(3, 3, "1");   // the last row stays, in the quantity column
    EXPECT_EQ(f.MSFlexGrid1.Row(), 3);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 3);
}

TEST_P(LotesySeries, LaBarraCopiaOBorraSoloLasFilasDeAbajo) {
    Entrante(5, true, false);
    f.CargaDatos();
    for (int r = 1; r <= 5; ++r) f.MSFlexGrid1.SetTextMatrix(r, 1, QString::number(r));
    f.MSFlexGrid1.MueveA(2, 1);
    f.MSFlexGrid1.SetText(" X ");
    // Button 1 copies the current cell, trimmed, into every row below it, and button 2 clears
    // those rows. Rows above and the current cell itself stay as they are.
    f.Toolbar1_ButtonClick(1);
    EXPECT_EQ(Columna(1), QStringList({"1", " X ", "X", "X", "X"}));
    f.Toolbar1_ButtonClick(2);
    EXPECT_EQ(Columna(1), QStringList({"1", " X ", "", "", ""}));
    f.MSFlexGrid1.MueveA(5, 1);
    f.MSFlexGrid1.SetText("Q");
    // From the last row there is nothing below, so neither button 1 nor button 3 changes anything.
    f.Toolbar1_ButtonClick(1);
    f.Toolbar1_ButtonClick(3);
    EXPECT_EQ(Columna(1), QStringList({"1", " X ", "", "", "Q"}));
}

TEST_P(LotesySeries, LaPropuestaDaElRestoALasFilasSinStock) {
    Stock({{"L1", {}, "3"}, {"L2", {}, "1"}, {"L3", {}, "5"}});
    Saliente(6);
    f.CargaDatos();
    // Row 2's stock is zeroed and row 3's quantity is set to 7 before the proposal is asked for
    // again.
    f.MSFlexGrid1.SetTextMatrix(2, 2, "0");
    f.MSFlexGrid1.SetTextMatrix(3, 3, "7");
    f.CompletaCantidades();
    // Of the 6 asked, row 1 takes its stock of 3 and the other 3 go to row 2, whose stock is now
    // 0. Row 3 keeps the 7 that was typed.
    EXPECT_EQ(Columna(3).mid(0, 3), QStringList({"3", "3", "7"}));
}

// ---- Accept ---------------------------------------------------------------

TEST_P(LotesySeries, AceptarComparaLaSumaExactaYPreguntaAntesDeAjustar) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(5);
    f.MostrarForm = true;
    f.CargaDatos();
    f.MSFlexGrid1.SetTextMatrix(1, 3, "4");
    f.MSFlexGrid1.SetTextMatrix(2, 3, "3");
    // Two answers are queued in order: No to the adjust question, then OK to the box that follows.
    respuestas.Espera(Respuesta::No);
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    // 4 + 3 = 7 is above the 5 asked, so the accept asks whether to raise the quantity asked to
    // the sum.
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith("La suma de las cantidades Informadas, supera"));
    EXPECT_TRUE(respuestas.Cajas()[0].texto.endsWith("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador!!!"));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SiNo | Estilo::Pregunta);
    // Declining leaves the quantity at 5, keeps the dialog open and hands back no lists.
    EXPECT_EQ(respuestas.Cajas()[1].texto, QStringLiteral("Debe Ajustar la suma de las cantidades a :5"));
    EXPECT_FALSE(f.Descargado());
    EXPECT_EQ(f.Lotes, QString());
    EXPECT_EQ(f.Cantidad, 5.0);

    respuestas.Olvida();
    respuestas.Espera(Respuesta::Si);
    f.CmdAceptar_Click();
    // Agreeing sets Cantidad to the sum, 7, then closes the dialog with lists holding both lots
    // and the blank row's 0.
    EXPECT_EQ(f.Cantidad, 7.0);
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Lotes, "|L1" + Y + "|L2" + Y + "|" + Y + "|");
    EXPECT_EQ(f.Series, QStringLiteral("|4|3|0|"));
}

TEST_P(LotesySeries, ElFaltantePreguntaALaVistaYRechazaEnSilencio) {
    Stock({{"L1", {}, "2"}});
    Saliente(5);
    f.CargaDatos();
    respuestas.Espera(Respuesta::Aceptar);
    // Not shown, a stock of 2 against 5 asked is only reported, with an information box, and the
    // accept fails.
    f.CmdAceptar_Click();   // silent
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Informacion);
    EXPECT_FALSE(f.Descargado());
    f.MostrarForm = true;
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Si);
    f.CmdAceptar_Click();
    // Shown, the same shortfall is put as a question, and Yes lowers Cantidad to the 2 available.
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith("La suma de las cantidades Informadas, Es Menor"));
    EXPECT_EQ(f.Cantidad, 2.0);
    EXPECT_TRUE(f.Descargado());
}

TEST_P(LotesySeries, LaSumaSeComparaSinTolerancia) {
    Stock({{"L1", {}, "1"}, {"L2", {}, "1"}});
    Saliente(0.3);
    f.MostrarForm = true;
    f.CargaDatos();
    // Whole numbers only: the fractions are written straight into the cells.
    f.MSFlexGrid1.SetTextMatrix(1, 3, "0");
    f.MSFlexGrid1.SetTextMatrix(2, 3, "0");
    f.MSFlexGrid1.SetTextMatrix(3, 3, "0");
    // The sum 0 against 0.3 asked fails, and it passes once Cantidad is 0 too.
    EXPECT_FALSE(f.ValidaCantidadCantidadPedida());
    f.Cantidad = 0;
    EXPECT_TRUE(f.ValidaCantidadCantidadPedida());
    FrmCargaLotesySeries g;
    g.MSFlexGrid1.SetCols(4);
    g.MSFlexGrid1.SetRows(3);
    g.MSFlexGrid1.SetTextMatrix(1, 3, N(0.1));
    g.MSFlexGrid1.SetTextMatrix(2, 3, N(0.2));
    g.Cantidad = 0.3;
    // As doubles, 0.1 + 0.2 is 0.30000000000000004, not 0.3. With no tolerance in the comparison,
    // the check fails.
    EXPECT_FALSE(g.ValidaCantidadCantidadPedida());
}

TEST_P(LotesySeries, AceptarNombraLaPrimeraFilaErrada) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(4);
    f.MostrarForm = true;
    f.CargaDatos();
    f.MSFlexGrid1.SetTextMatrix(1, 3, "0");
    // Both row 2 (4 above its stock of 3) and row 3 (-1) are wrong. The message names only row 2,
    // the first one met.
    f.MSFlexGrid1.SetTextMatrix(2, 3, "4");   // above its stock of 3
    f.MSFlexGrid1.SetTextMatrix(3, 3, "-1");
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("La Cantidad supera a la cantidad disponible en Stock\r\nFila 2"));
    EXPECT_FALSE(f.Descargado());
}

TEST_P(LotesySeries, ElFormatoDeSerieConfiguradoExigeLaEstrella) {
    // With this setting each serial must be written as serial * quantity; "A12" on row 3 lacks the
    // star and is refused.
    base.Sql("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ART_FormatoSerieAsterisco', 'si')");
    Entrante(3, false, true);
    f.CargaDatos();
    f.MSFlexGrid1.SetTextMatrix(1, 1, "A12*3");
    f.MSFlexGrid1.SetTextMatrix(3, 1, "A12");
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"));
    EXPECT_FALSE(f.Descargado());
    // Once row 3 has its star the accept passes. Row 2, left blank, is filled from row 1 only
    // then.
    f.MSFlexGrid1.SetTextMatrix(3, 1, "B1*1");
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.Descargado());
    // Row 2 was blank: the accept filled it from row 1.
    EXPECT_EQ(f.Series, QStringLiteral("|A12*3|A12*3|B1*1|"));
}

TEST_P(LotesySeries, F2Acepta) {
    Entrante(1, true, false);
    f.CargaDatos();
    // F3 does nothing here, and only F2 accepts.
    f.Form_KeyDown(Tecla::F3);
    EXPECT_FALSE(f.Descargado());
    f.Form_KeyDown(Tecla::F2);
    EXPECT_TRUE(f.Descargado());
}

// ---- Openers --------------------------------------------------------------

std::unique_ptr<Grilla> Articulos(const QVector<QStringList>& filas) {
    // Builds a voucher-lines grid where each row gives an article, its lot list and its quantity
    // list. The header row is filled with A1 and "|H|", so a reader that wrongly took the header
    // would show H in its result.
    auto g = std::make_unique<Grilla>();
    g->SetCols(ColCpte::COLUMNAS_ARTICULOS);
    g->SetRows(1 + int(filas.size()));
    g->SetTextMatrix(0, ColCpte::ARTICULO, QStringLiteral("A1"));   // the header row is never read
    g->SetTextMatrix(0, ColCpte::AUX_NRO_LOTE, QStringLiteral("|H|"));
    for (int r = 0; r < filas.size(); ++r) {
        g->SetTextMatrix(r + 1, ColCpte::ARTICULO, filas[r].value(0));
        g->SetTextMatrix(r + 1, ColCpte::AUX_NRO_LOTE, filas[r].value(1));
        g->SetTextMatrix(r + 1, ColCpte::AUX_NRO_SERIE, filas[r].value(2));
    }
    return g;
}

TEST_P(LotesySeries, LasListasDeLaGrillaDelArticuloSeUnen) {
    // Only rows whose article is exactly "A1" count: "B", the lowercase "a1" and "A1 " with a
    // trailing space are all passed over. Their lists are joined in grid order.
    auto g = Articulos({{"A1", "|L1|", "|1|"}, {"B", "|X|", "|9|"}, {"a1", "", ""}, {"A1 ", "|Z|", "|9|"},
                        {"A1", "|L2|L3|", "|2|3|"}});
    QString lotes = "x", cant = "x";
    // The outputs start as "x" so the test can see they are overwritten and not appended to.
    CuentaLotesEnGrilla(*g, "A1", lotes, cant);
    EXPECT_EQ(lotes, QStringLiteral("|L1|L2|L3|"));
    EXPECT_EQ(cant, QStringLiteral("|1|2|3|"));
    // With no matching row, the lot list comes back empty.
    CuentaLotesEnGrilla(*g, "Q", lotes, cant);
    EXPECT_EQ(lotes, QString());
}

TEST_P(LotesySeries, EntradaElQueAbreFijaLosCamposYDevuelveListasRecortadas) {
    AnfitrionGuionado host;
    QString serie = "x", lote = "x";
    // A quantity of 0 returns empty lists and shows no dialog at all.
    PideSerieLote("A1", 0, "", "", serie, lote, true, false, false);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(lote, QString());
    EXPECT_TRUE(host.Mostrados.isEmpty());

    // The host runs this script when the dialog opens and stands in for the operator. The seventh
    // argument of PideSerieLote is true here, and the dialog arrives with EsSerie on.
    host.Espera("FrmCargaLotesySeries", [](DialogoModal& d) {
        auto& f = static_cast<FrmCargaLotesySeries&>(d);
        EXPECT_FALSE(f.EsConsultaDeSerieLote);
        EXPECT_TRUE(f.EsSerie);
        EXPECT_EQ(f.Cantidad, 2.0);
        EXPECT_EQ(f.lblArticulo, QStringLiteral("A1"));
        EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 1), QStringLiteral("S0"));
        f.MSFlexGrid1.SetTextMatrix(2, 1, "S9");
        f.CmdAceptar_Click();
    });
    PideSerieLote("A1", 2, "|S0|", "", serie, lote, true, false, false);
    // The earlier S0 was kept on row 1 and S9 added on row 2.
    EXPECT_EQ(serie, QStringLiteral("|S0|S9|"));
    EXPECT_EQ(lote, QString());

    // A cancel returns empty lists, and the next call starts from a new
    // dialog.
    host.Espera("FrmCargaLotesySeries", [](DialogoModal& d) {
        auto& f = static_cast<FrmCargaLotesySeries&>(d);
        EXPECT_EQ(f.Series, QString());
        EXPECT_FALSE(f.EsSerie);
        f.CmdCancelar_Click();
    });
    // Cancelling clears both outputs, even though an earlier lot list "|L|" was passed in.
    PideSerieLote("A1", 1, "", "|L|", serie, lote, false, true, false);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(lote, QString());
}

// What the dialog proposed goes out as it stands in silent use: a fraction,
// a short stock told as such, a stock the other lines took below zero.
TEST_P(LotesySeries, AceptarEnSilencioTomaElRepartoComoEsta) {
    // The stock goes to two other articles, so these checks do not mix with A1.
    Stock({{"L1", {}, "10"}}, "TOR840");
    Stock({{"L7", {}, "1.5"}}, "TUE8");
    Saliente(2.5);
    f.Articulo = "TOR840";
    f.CargaDatos();
    f.CmdAceptar_Click();
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Lotes, "|L1" + Y + "|" + Y + "|");
    // Silent accept with 2.5 asked from L1's 10: the fraction goes out in the suite's format, with
    // no box even though lots are taken as whole elsewhere.
    EXPECT_EQ(f.Series, "|" + N(2.5) + "|0|");

    FrmCargaLotesySeries corto;
    corto.Cantidad = 3, corto.Articulo = "TUE8", corto.EsConsultaDeSerieLote = true, corto.EsLote = true,
    corto.Deposito = "0001";
    corto.CargaDatos();
    respuestas.Espera(Respuesta::Aceptar);
    // TUE8 has 1.5 against 3 asked. The silent accept reports the shortfall, and the dialog stays
    // open.
    corto.CmdAceptar_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    EXPECT_FALSE(corto.Descargado());

    // Another line holds 4 of L2's 2: L2 offers nothing and the line is
    // served from L3.
    Stock({{"L2", {}, "2"}, {"L3", {}, "5"}});
    AnfitrionGuionado host;
    // The other line holds 4 of L2's 2, which leaves L2 at 2 - 4 = -2. The split of 3 passes it
    // over and takes all 3 from L3.
    auto g = Articulos({{"A1", "|L2" + Y + "|", "|4|"}});
    QString dep, picks, cants;
    double cantidad = 3;
    respuestas.Olvida();
    PideSerieLote_Salidas(*g, "A1", "Tornillo", cantidad, "", "", picks, cants, true, false, false, dep, false);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(picks, "|L2" + Y + "|L3" + Y + "|" + Y + "|");
    // L2 still appears in the lists, with 0.
    EXPECT_EQ(cants, QStringLiteral("|0|3|0|"));
}

TEST_P(LotesySeries, SalidaElQueAbreEnSilencioYALaVista) {
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    AnfitrionGuionado host;
    auto g = Articulos({{"A1", "|L1" + Y + "|", "|4|"}});
    QString dep, picks = "antes", cants = "antes";
    double cantidad = 0;
    // With 0 asked, the opener still sets the deposit to the default but leaves the lists
    // untouched.
    PideSerieLote_Salidas(*g, "A1", "Tornillo", cantidad, "", "", picks, cants, true, false, false, dep, false);
    EXPECT_EQ(dep, QStringLiteral("0001"));   // the default, even when nothing else happens
    EXPECT_EQ(picks, QStringLiteral("antes"));

    // Silent: the distribution over what the other line left.
    cantidad = 3;
    // The other line holds 4 of L1's 5. Silently, 3 is split as L1's remaining 1 plus 2 of L2, and
    // the quantity is unchanged.
    PideSerieLote_Salidas(*g, "A1", "Tornillo", cantidad, "", "", picks, cants, true, false, false, dep, false);
    EXPECT_TRUE(host.Mostrados.isEmpty());
    EXPECT_EQ(picks, "|L1" + Y + "|L2" + Y + "|" + Y + "|");
    EXPECT_EQ(cants, QStringLiteral("|1|2|0|"));
    EXPECT_EQ(cantidad, 3.0);

    // Silent and short: the earlier lists come back.
    cantidad = 9;
    respuestas.Espera(Respuesta::Aceptar);
    PideSerieLote_Salidas(*g, "A1", "Tornillo", cantidad, "|L2" + Y + "|", "|1|", picks, cants, true, false, false,
                          dep, false);
    EXPECT_EQ(picks, "|L2" + Y + "|");
    EXPECT_EQ(cants, QStringLiteral("|1|"));
    EXPECT_EQ(cantidad, 9.0);

    // Shown: the operator's adjustment comes back.
    host.Espera("FrmCargaLotesySeries", [](DialogoModal& d) {
        auto& f = static_cast<FrmCargaLotesySeries&>(d);
        EXPECT_TRUE(f.MostrarForm);
        // The deposit passed as " 1 " reaches the dialog trimmed and padded to 4 characters.
        EXPECT_EQ(f.Deposito, QStringLiteral("1   "));   // trimmed, to width 4
        EXPECT_EQ(f.lblArticulo, QStringLiteral("A1 - Tornillo"));
        EXPECT_EQ(f.LotesExistentes, "|L1" + Y + "|");
        f.MSFlexGrid1.SetTextMatrix(1, 3, "1");
        f.MSFlexGrid1.SetTextMatrix(2, 3, "3");
        f.CmdAceptar_Click();
    });
    respuestas.Espera(Respuesta::Si);
    cantidad = 2;
    dep = " 1 ";
    PideSerieLote_Salidas(*g, "A1", "Tornillo", cantidad, "", "", picks, cants, true, false, false, dep, true);
    // The accepted adjustment reaches the caller: the quantity becomes 1 + 3 = 4.
    EXPECT_EQ(cantidad, 4.0);
    EXPECT_EQ(cants, QStringLiteral("|1|3|0|"));
}

// ---- The window -----------------------------------------------------------

TEST_P(LotesySeries, LaVentanaRealEditaLaCantidadYAcepta) {
    // Sets up the application needed to build real widgets.
    AppDePrueba();
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(2);
    f.MostrarForm = true;
    f.CargaDatos();
    auto vista = f.CreaVista(nullptr);
    // Closing the view is tied to the dialog's unload, so clicking accept ends the modal view.
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    EXPECT_EQ(vista->windowTitle(), QStringLiteral("Números de Lote (Deposito: 0001)"));
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    auto* caja = vista->findChild<CajaTexto*>(QStringLiteral("TxtEdit"));
    ASSERT_TRUE(grilla && caja);
    f.MSFlexGrid1.MueveA(1, 3);
    // A printable key on the grid opens the editor with that key's text.
    PulsaTecla(grilla, Qt::Key_1, "1");
    EXPECT_TRUE(f.TxtEdit.Visible());
    // Return in the editor commits 1 to the cell and hides the editor.
    PulsaTecla(caja, Qt::Key_Return, "\r");
    QApplication::processEvents();
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 3), QStringLiteral("1"));
    EXPECT_FALSE(f.TxtEdit.Visible());
    // Row 2 gets 1 as well, so the sum matches the 2 asked and the accept needs no question.
    f.MSFlexGrid1.SetTextMatrix(2, 3, "1");
    vista->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Series, QStringLiteral("|1|1|0|"));
    // Clears the unload hook so it no longer refers to the local view once the test ends.
    f.AlDescargar({});
}

// Serials typed one after the other with Down between them each land in
// their own row.
TEST_P(LotesySeries, LaVentanaRealTomaSeriesEscritasConAbajoEntreEllas) {
    AppDePrueba();
    Entrante(3, false, true);
    f.CargaDatos();
    auto vista = f.CreaVista(nullptr);
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    auto* caja = vista->findChild<CajaTexto*>(QStringLiteral("TxtEdit"));
    ASSERT_TRUE(grilla && caja);
    const QStringList series = {"A1", "B2", "C3"};
    for (int i = 0; i < series.size(); ++i) {
        SCOPED_TRACE(i);
        // The letter's key code is counted from Qt::Key_A. The first key, pressed on the grid,
        // opens the editor with that letter.
        PulsaTecla(grilla, Qt::Key_A + (series[i][0].unicode() - 'A'), series[i].left(1));
        ASSERT_TRUE(f.TxtEdit.Visible());
        ::Escribe(caja, series[i].mid(1));
        // Down commits the serial and moves to the next row, ready for the next first key. The
        // last serial is closed with Return instead.
        if (i + 1 < series.size()) PulsaTecla(caja, Qt::Key_Down);
        else PulsaTecla(caja, Qt::Key_Return, "\r");
        QApplication::processEvents();
    }
    EXPECT_EQ(Columna(1), series);
    vista->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Series, QStringLiteral("|A1|B2|C3|"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    f.AlDescargar({});
}

// A lot typed as "-" in the first row is refused, not copied into the
// rows below it; the lot typed next is.
TEST_P(LotesySeries, LaVentanaRealRehusaUnGuionComoLote) {
    AppDePrueba();
    Entrante(3, true, false);
    f.CargaDatos();
    auto vista = f.CreaVista(nullptr);
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    auto* caja = vista->findChild<CajaTexto*>(QStringLiteral("TxtEdit"));
    ASSERT_TRUE(grilla && caja);
    ASSERT_EQ(f.MSFlexGrid1.Row(), 1);
    ASSERT_EQ(f.MSFlexGrid1.Col(), 1);
    respuestas.Espera(Respuesta::Aceptar);
    // The minus key opens the editor on row 1 with "-"; Return then raises the refusal.
    PulsaTecla(grilla, Qt::Key_Minus, QStringLiteral("-"));
    ASSERT_TRUE(f.TxtEdit.Visible());
    PulsaTecla(caja, Qt::Key_Return, "\r");
    QApplication::processEvents();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto,
              QStringLiteral("El Número de Lote no puede ser \"-\", que indica una fila en blanco"));
    EXPECT_TRUE(f.TxtEdit.Visible());
    // The refused dash reaches none of the rows, so there is nothing to copy down.
    EXPECT_EQ(Columna(1), QStringList({"", "", ""}));
    // Backspace clears the dash from the still-open editor before L1 is typed.
    PulsaTecla(caja, Qt::Key_Backspace, QString(QChar(8)));
    ::Escribe(caja, QStringLiteral("L1"));
    PulsaTecla(caja, Qt::Key_Return, "\r");
    QApplication::processEvents();
    // A first-row entry accepted through the editor is copied into both blank rows below.
    EXPECT_EQ(Columna(1), QStringList({"L1", "L1", "L1"}));
    vista->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Lotes, QStringLiteral("|L1|L1|L1|"));
    // The accept raises no box of its own; the one box is the earlier refusal.
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    f.AlDescargar({});
}

// Escape on a refused quantity drops it and the cell keeps its proposal.
TEST_P(LotesySeries, LaVentanaRealConEscapeDescartaUnaCantidadRechazada) {
    AppDePrueba();
    Stock({{"L1", {}, "5"}, {"L2", {}, "3"}});
    Saliente(2);
    f.MostrarForm = true;
    f.CargaDatos();
    auto vista = f.CreaVista(nullptr);
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    auto* caja = vista->findChild<CajaTexto*>(QStringLiteral("TxtEdit"));
    ASSERT_TRUE(grilla && caja);
    f.MSFlexGrid1.MueveA(2, 3);
    respuestas.Espera(Respuesta::Aceptar);
    // 9 on row 2 is above L2's stock of 3, so Return raises the refusal and the editor stays open.
    PulsaTecla(grilla, Qt::Key_9, "9");
    PulsaTecla(caja, Qt::Key_Return, "\r");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
    ASSERT_TRUE(f.TxtEdit.Visible());
    PulsaTecla(caja, Qt::Key_Escape, QString(QChar(27)));
    QApplication::processEvents();
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_FALSE(f.TxtEdit.Visible());
    EXPECT_FALSE(f.Descargado());
    // Escape drops the 9. Row 2 keeps its proposed 0, and row 1 keeps the 2.
    EXPECT_EQ(Columna(3), QStringList({"2", "0", "0"}));
    f.AlDescargar({});
}

TEST_P(LotesySeries, LaVentanaRealMuestraAparteElLoteAutomaticoSoloCuandoHayDosFormas) {
    AppDePrueba();
    const QString automatico = QString("2").rightJustified(25, QLatin1Char(' '));
    const QString automatico3 = QString("3").rightJustified(25, QLatin1Char(' '));
    // Two automatic lots and one typed "2". Only automatic lot 2 has a typed twin with the same
    // number.
    Stock({{automatico, {}, "5"}, {"2", {}, "4"}, {automatico3, {}, "1"}});
    Saliente(4);
    f.MostrarForm = true;
    f.CargaDatos();
    auto vista = f.CreaVista(nullptr);
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(grilla);
    QStringList lotes;
    // The lot is the rows' title.
    for (int r = 0; r < grilla->model()->rowCount(); ++r) lotes << grilla->model()->headerData(r, Qt::Vertical).toString();
    // The automatic lot 3 has no typed twin: it keeps the trimmed look.
    EXPECT_EQ(lotes, QStringList({"2 (automático)", "3", "2", ""}));
    f.MSFlexGrid1.SetTextMatrix(1, 3, "0");
    // The 4 is moved from automatic lot 2 to the typed lot 2, on row 3.
    f.MSFlexGrid1.SetTextMatrix(3, 3, "4");
    vista->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_TRUE(f.Descargado());
    // Both automatic lots go back in their padded stored form, each with the quantity it was
    // given.
    EXPECT_EQ(f.Lotes, "|" + automatico + Y + "|" + automatico3 + Y + "|2" + Y + "|" + Y + "|");
    EXPECT_EQ(f.Series, QStringLiteral("|0|0|4|0|"));
    f.AlDescargar({});
}

}  // namespace

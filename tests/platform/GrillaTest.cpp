/*
 * Exercises Grilla, a grid that keeps texts, per-row values and per-cell formatting and raises
 * Falla with a number on bad input. It also covers ModeloGrilla, which exposes the grid's
 * scrollable cells to Qt views, and VistaGrilla, the table widget over that model. Each test
 * starts from the GrillaLineas fixture: three rows, four columns, no fixed column, and row 0
 * holding titles T0 to T3. Tests read the grid back after a change or count the signals it emits.
 * The view test calls AppDePrueba, shows a real widget and drives it with clicks and header
 * resizes.
 */
#include "platform/AppDePrueba.h"
#include "platform/Falla.h"
#include "platform/ui/Grilla.h"
#include "platform/ui/ModeloGrilla.h"
#include "platform/ui/VistaGrilla.h"
#include "support/QtGtest.h"
#include <QHeaderView>
#include <gtest/gtest.h>

namespace {
// A lines grid as the windows lay it out: one title row, no fixed column.
struct GrillaLineas : ::testing::Test {
    Grilla g{QStringLiteral("MSFlexGrid2")};
    void SetUp() override {
        // Setting no fixed column first makes every column scrollable, so model column n is grid
        // column n in the model tests.
        g.SetFixedCols(0);
        g.SetCols(4);
        g.SetRows(3);
        // Only row 0 gets text; rows 1 and 2 start empty.
        for (int c = 0; c < 4; ++c) g.SetTextMatrix(0, c, QStringLiteral("T%1").arg(c));
    }
};

// Runs f and returns the Numero of the Falla it throws, or 0 when f returns normally; any other
// exception passes through to the test.
int NumeroFalla(const std::function<void()>& f) {
    try {
        f();
    } catch (const Falla& e) {
        return int(e.Numero);
    }
    return 0;
}
}

TEST_F(GrillaLineas, LasCeldasFueraDeLaGrillaDanError381) {
    // With three rows and four columns the valid indices are rows 0 to 2 and columns 0 to 3, so
    // row 3 and column 4 are the first out of range; reads, writes and moves of the current cell
    // all raise 381.
    EXPECT_EQ(NumeroFalla([&] { g.TextMatrix(3, 0); }), 381);
    EXPECT_EQ(NumeroFalla([&] { g.SetTextMatrix(0, 4, "x"); }), 381);
    EXPECT_EQ(NumeroFalla([&] { g.SetCol(4); }), 381);   // Enter asking for a column past the last
    EXPECT_EQ(NumeroFalla([&] { g.SetRow(-1); }), 381);
}

TEST_F(GrillaLineas, TextArrayNumeraLasCeldasFilaPorFila) {
    g.SetTextMatrix(1, 2, QStringLiteral("b"));
    EXPECT_EQ(g.TextArray(2), QStringLiteral("T2"));   // header of column 2
    // TextArray numbers cells as row * Cols + column, so row 1, column 2 is 1 * 4 + 2 = 6.
    EXPECT_EQ(g.TextArray(1 * 4 + 2), QStringLiteral("b"));
    // Index 9 is row 9 / 4 = 2, column 9 % 4 = 1, so the write lands in TextMatrix(2, 1).
    g.SetTextArray(9, QStringLiteral("z"));
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("z"));
}

TEST_F(GrillaLineas, AddItemInsertaYRemoveItemSubeLasFilas) {
    g.SetTextMatrix(1, 0, QStringLiteral("a"));
    g.SetTextMatrix(2, 0, QStringLiteral("b"));
    g.AddItem(QString(), 2);   // Insert on row 2: an empty line there
    // Rows grows from 3 to 4, and "b" shifts from row 2 to row 3.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(2, 0), QString());
    EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("b"));
    // With no row given the line is appended as row 4, its text split on tabs into columns 0, 1
    // and 2.
    g.AddItem(QStringLiteral("x\ty\tz"));
    EXPECT_EQ(g.TextMatrix(4, 1), QStringLiteral("y"));
    // Removing row 1 ("a") pulls every later row up one: the empty line to 1, "b" to 2, the
    // appended line to 3.
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("b"));
    // Cutting to two rows leaves the title row and one line; removing that line is refused with
    // Falla 30015.
    g.SetRows(2);
    EXPECT_EQ(NumeroFalla([&] { g.RemoveItem(1); }), 30015);   // the last line stays
}

// A row's own value goes with its row: inserted rows come without one,
// removed rows take theirs away, rows cut off and grown again come back
// without, and Clear drops them all.
TEST_F(GrillaLineas, ElDatoDeUnaFilaSigueASuFila) {
    // A row never given a value reads as an invalid QVariant.
    EXPECT_FALSE(g.DatoFila(1).isValid());
    g.SetDatoFila(1, 10);
    g.SetDatoFila(2, 20);
    // Inserting at row 1 shifts 10 to row 2 and 20 to row 3, and the new row 1 has none.
    g.AddItem(QString(), 1);
    EXPECT_FALSE(g.DatoFila(1).isValid());
    EXPECT_EQ(g.DatoFila(2).toInt(), 10);
    EXPECT_EQ(g.DatoFila(3).toInt(), 20);
    // Removing row 2 takes 10 with it; 20 moves up to row 2.
    g.RemoveItem(2);
    EXPECT_EQ(g.DatoFila(2).toInt(), 20);
    // Cutting to two rows drops row 2's value, so growing back to three gives an empty row 2.
    g.SetRows(2);
    g.SetRows(3);
    EXPECT_FALSE(g.DatoFila(2).isValid());
    g.SetDatoFila(1, 5);
    g.Clear();
    EXPECT_FALSE(g.DatoFila(1).isValid());
    // DatoFila checks bounds like TextMatrix: row 3 of three rows raises 381.
    EXPECT_EQ(NumeroFalla([&] { g.DatoFila(3); }), 381);
}

// Texts and formatting stay with their cells however the grid changes
// shape: rows inserted, removed, cut off and grown again, columns added and
// taken away, with formatting set before or after.
TEST_F(GrillaLineas, LasCeldasYSuFormatoSiguenLosCambiosDeForma) {
    // Formatting acts on the current cell, so pinta moves there with MueveA before setting its
    // background color and bold.
    const auto pinta = [&](int f, int c, long color, bool negrita) {
        g.MueveA(f, c);
        g.SetCellBackColor(color);
        g.SetCellFontBold(negrita);
    };
    // Packs text, background color and bold flag into "text|color|bold" so one comparison checks
    // all three; an unformatted cell gives color 0 and bold 0.
    const auto celda = [&](int f, int c) {
        return QStringLiteral("%1|%2|%3").arg(g.TextMatrix(f, c)).arg(g.ColorFondo(f, c)).arg(g.Negrita(f, c));
    };
    g.SetTextMatrix(1, 1, QStringLiteral("a"));
    g.SetTextMatrix(2, 3, QStringLiteral("b"));
    EXPECT_EQ(celda(2, 3), QStringLiteral("b|0|0"));  // nothing formatted yet
    // 0xFF prints as 255 and true as 1, so the cell holding "b" should read "b|255|1".
    pinta(2, 3, 0xFF, true);
    const struct {
        const char* paso;
        std::function<void()> hace;
        QStringList esperadas;  // cell (1,1), the one that holds "b", the last row's last cell
        // b reads the cell where "b" should now be, since inserting a row moves it from (2,3) to
        // (3,3).
        std::function<QString()> b;
    } pasos[] = {
        {"fila insertada antes", [&] { g.AddItem(QStringLiteral("n\tm"), 1); }, {"m|0|0", "b|255|1", "b|255|1"},
         [&] { return celda(3, 3); }},
        {"fila quitada", [&] { g.RemoveItem(1); }, {"a|0|0", "b|255|1", "b|255|1"}, [&] { return celda(2, 3); }},
        {"columna agregada", [&] { g.SetCols(6); }, {"a|0|0", "b|255|1", "b|255|1"}, [&] { return celda(2, 3); }},
        {"formato después", [&] { pinta(1, 5, 0xAA, false); }, {"a|0|0", "b|255|1", "b|255|1"}, [&] { return celda(2, 3); }},
        {"columnas quitadas", [&] { g.SetCols(4); }, {"a|0|0", "b|255|1", "b|255|1"}, [&] { return celda(2, 3); }},
        {"filas recortadas y vueltas", [&] { g.SetRows(2); g.SetRows(4); }, {"a|0|0", "|0|0", "|0|0"},
         [&] { return celda(2, 3); }},
    };
    // The steps run in order on one grid, so each expectation depends on the shape the earlier
    // steps left; after cutting to two rows and growing to four, rows 2 and 3 come back empty and
    // unformatted while row 1 keeps "a". SCOPED_TRACE names the failing step.
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.paso);
        p.hace();
        EXPECT_EQ(celda(1, 1), p.esperadas[0]);
        EXPECT_EQ(p.b(), p.esperadas[1]);
        EXPECT_EQ(celda(g.Rows() - 1, 3), p.esperadas[2]) << g.Rows();
        // Row 0's title in column 2 must survive every step, including the column changes.
        EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("T2"));
    }
}

TEST_F(GrillaLineas, ClearVaciaTitulosYConservaTamanoYAnchos) {
    g.SetColWidth(1, 5400);
    g.SetTextMatrix(1, 1, QStringLiteral("x"));
    // This formats whatever cell is current; after Clear that cell's color reads 0.
    g.SetCellBackColor(0xFFFF00);
    // Clear empties every cell, the title row included, and drops formatting, but keeps 3 rows and
    // column 1's width of 5400.
    g.Clear();
    EXPECT_EQ(g.TextMatrix(0, 0), QString());
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
    EXPECT_EQ(g.CellBackColor(), 0);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.ColWidth(1), 5400);
}

TEST_F(GrillaLineas, MoverLaCeldaActualDisparaLeaveEnterYRowColChangeUnaVez) {
    QStringList orden;
    // Each handler records the current cell when it fires: LeaveCell still sees the old cell,
    // EnterCell already the new one.
    QObject::connect(&g, &Grilla::LeaveCell, [&] { orden << QStringLiteral("leave %1,%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &Grilla::EnterCell, [&] { orden << QStringLiteral("enter %1,%2").arg(g.Row()).arg(g.Col()); });
    QObject::connect(&g, &Grilla::RowColChange, [&] { orden << QStringLiteral("change"); });
    // The grid starts at (1,1), so the first move leaves 1,1, enters 1,0 and fires RowColChange
    // once; the move from (1,0) to (2,3) changes row and column together and still fires each
    // signal once.
    g.MueveA(1, 0);
    g.MueveA(2, 3);
    g.MueveA(2, 3);   // same cell: nothing
    EXPECT_EQ(orden, QStringList({"leave 1,1", "enter 1,0", "change", "leave 1,0", "enter 2,3", "change"}));
}

TEST_F(GrillaLineas, LosCambiosEnBloqueAvisanALasVistasUnaVez) {
    int celdas = 0, estructura = 0;
    QObject::connect(&g, &Grilla::CeldaCambiada, [&] { ++celdas; });
    QObject::connect(&g, &Grilla::EstructuraCambiada, [&] { ++estructura; });
    // With redraw off, no cell or structure signal is emitted for the 300-row resize or the 299
    // writes.
    g.SetRedraw(false);
    g.SetRows(300);
    for (int f = 1; f < 300; ++f) g.SetTextMatrix(f, 0, QString::number(f));
    EXPECT_EQ(celdas, 0);
    EXPECT_EQ(estructura, 0);
    // Turning redraw back on sends a single EstructuraCambiada covering everything changed
    // meanwhile, and no CeldaCambiada for the individual cells.
    g.SetRedraw(true);
    EXPECT_EQ(estructura, 1);
    EXPECT_EQ(celdas, 0);
    // Once redraw is on, each write sends its own CeldaCambiada.
    g.SetTextMatrix(5, 0, QStringLiteral("x"));
    EXPECT_EQ(celdas, 1);
}

TEST_F(GrillaLineas, ElRectanguloDeCeldaSigueAnchosFilasFijasYDesplazamiento) {
    g.SetColWidth(0, 1000);
    g.SetColWidth(1, 5400);
    g.SetRows(20);
    g.MueveA(3, 2);
    // CellLeft sums the widths of the columns left of the current one: 1000 + 5400 = 6400 for
    // column 2.
    EXPECT_EQ(g.CellLeft(), 6400);
    // Row 3 has rows 0, 1 and 2 above it, each AltoFila high.
    EXPECT_EQ(g.CellTop(), 3 * g.AltoFila());
    g.SetTopRow(2);
    EXPECT_EQ(g.CellTop(), 2 * g.AltoFila());   // title row + one scrolled row above
    g.SetRows(2);                               // shrinking moves the cell and the scroll inside
    // Row 3 is past the new last row 1, so both Row and TopRow are pulled back to 1.
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.TopRow(), 1);
}

TEST_F(GrillaLineas, ElModeloMuestraLasCeldasDesplazablesConTitulosAlineacionYColores) {
    // The model shows only the scrollable rows, so model row r is grid row r + 1 and its two rows
    // are grid rows 1 and 2; row 0 feeds the horizontal headers.
    ModeloGrilla m(g);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("T1"));
    g.SetTextMatrix(1, 3, QStringLiteral("12,5"));
    g.SetTextMatrix(2, 3, QStringLiteral("abc"));
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("12,5"));
    // With no column alignment set, alignment follows the text: "12,5" reads as a number and goes
    // right, "abc" goes left.
    EXPECT_TRUE(Qt::Alignment(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    EXPECT_TRUE(Qt::Alignment(m.data(m.index(1, 3), Qt::TextAlignmentRole).toInt()) & Qt::AlignLeft);
    // An alignment set on the column overrides the choice made from the text.
    g.SetColAlignment(3, Grilla::CentroCentro);
    EXPECT_TRUE(Qt::Alignment(m.data(m.index(1, 3), Qt::TextAlignmentRole).toInt()) & Qt::AlignHCenter);
    g.MueveA(2, 1);
    g.SetCellBackColor(0xFFFF00);   // blue-green-red: cyan
    // 0xFFFF00 has red 0x00 in the low byte and green and blue 0xFF above, hence QColor(0, 255,
    // 255); grid row 2 is model row 1.
    EXPECT_EQ(m.data(m.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
    // A cell with no color set gives no BackgroundRole value, so the view keeps its own
    // background.
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::BackgroundRole).isValid());
}

// The row titles are the fixed columns' texts; a hidden one is left out.
TEST_F(GrillaLineas, LosTitulosDeFilaDejanFueraLasColumnasDeTituloOcultas) {
    // Two fixed columns become row titles instead of model columns, and their texts are joined
    // with a space in column order.
    g.SetFixedCols(2);
    g.SetTextMatrix(1, 0, QStringLiteral("L-0001"));
    g.SetTextMatrix(1, 1, QStringLiteral("S-77"));
    ModeloGrilla m(g);
    EXPECT_EQ(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("L-0001 S-77"));
    // Width 0 hides a title column and leaves its text out; hiding column 0 and showing column 1
    // again leaves only "S-77".
    g.SetColWidth(1, 0);
    EXPECT_EQ(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("L-0001"));
    g.SetColWidth(0, 0);
    g.SetColWidth(1, 900);
    EXPECT_EQ(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("S-77"));
}

TEST_F(GrillaLineas, LaVistaMuestraLaGrillaYElUsuarioMueveSuCeldaActual) {
    // AppDePrueba is called before any widget is created.
    AppDePrueba();
    g.SetColWidth(1, 1500);
    // Width 0 hides the column in the view instead of drawing it empty.
    g.SetColWidth(2, 0);
    g.SetTextMatrix(2, 1, QStringLiteral("hola"));
    VistaGrilla v(g);
    v.resize(600, 300);
    Muestra(v);
    EXPECT_EQ(v.model()->data(v.model()->index(1, 1)).toString(), QStringLiteral("hola"));
    EXPECT_EQ(v.horizontalHeader()->isVisible(), true);
    // Widths convert at 15 grid units per pixel: 1500 / 15 = 100.
    EXPECT_EQ(v.columnWidth(1), 100);
    EXPECT_TRUE(v.isColumnHidden(2));

    int clics = 0;
    v.AlClic = [&] { ++clics; };
    // Clicking the center of model cell (1,3) moves the grid's current cell to grid row 2, column
    // 3 and calls AlClic once.
    const QRect r = v.visualRect(v.model()->index(1, 3));
    Clic(v.viewport(), r.center());
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(clics, 1);

    g.MueveA(1, 0);   // moved by code: the view follows
    EXPECT_EQ(v.currentIndex(), v.model()->index(0, 0));
    // Writing the current cell's text shows through the model at the view's current index.
    g.SetTextMatrix(1, 0, QStringLiteral("nuevo"));
    EXPECT_EQ(v.model()->data(v.currentIndex()).toString(), QStringLiteral("nuevo"));
    v.horizontalHeader()->resizeSection(0, 80);   // the user widens a column
    // A user resize goes back to the grid: 80 pixels × 15 = 1200.
    EXPECT_EQ(g.ColWidth(0), 1200);
}

/*
 * Tests the cell editor that lays a text box over a grid cell: which keys open it and the text it
 * starts with, how it takes the column's field, query and length, and how Enter, the arrows and
 * Escape validate, write and move. Each test drives EditorCelda through Abre, TeclaEnEditor and
 * TeclaConfirmada on the Grilla and CampoTexto built by the Editor fixture, and counts calls to
 * Valida. Two tests put the grid on screen with VistaGrilla and real key events. The last two
 * check how a bulk load defers view updates and event processing.
 */
#include "platform/AppDePrueba.h"
#include "platform/Regional.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/EditorCelda.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include "support/QtGtest.h"
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A three-column grid with one line, its editor bound per column, and a
// validation that refuses the text "mal".
struct Editor : ::testing::Test {
    // g and caja are declared before e because e is built from both, and members are constructed
    // in declaration order.
    Grilla g{QStringLiteral("MSFlexGrid2")};
    CampoTexto caja{QStringLiteral("txtEdit2")};
    EditorCelda e{g, caja};
    int validaciones = 0;
    void SetUp() override {
        // No fixed columns, three columns and rows 0 and 1, with the cursor on row 1, column 0.
        g.SetFixedCols(0);
        g.SetCols(3);
        g.SetRows(2);
        g.MueveA(1, 0);
        // Column 0 binds a field, a query and a 25-character length; column 2 binds a field only;
        // column 1 has no binding.
        e.Vinculos.insert(0, {QStringLiteral("idarticulo"), QStringLiteral("V_MA_ARTICULOS"), 25});
        e.Vinculos.insert(2, {QStringLiteral("CANTIDAD"), QString(), 0});
        // Counts every call. A true return marks the text as refused, so only the text "mal" is
        // refused.
        e.Valida = [this] {
            ++validaciones;
            return caja.Text() == QStringLiteral("mal");
        };
    }
    void Teclea(const QString& texto) { caja.SetText(texto); }
};
}

TEST_F(Editor, UnaTeclaImprimibleReemplazaLaCeldaYLasDeControlLaEditan) {
    g.SetText(QStringLiteral("viejo"));
    // A printable key replaces the cell's text and leaves the caret after it, at 1; Enter and
    // Space keep "viejo" with the caret at 5.
    e.Abre('a');
    EXPECT_TRUE(caja.Visible());
    EXPECT_EQ(caja.Text(), QStringLiteral("a"));
    EXPECT_EQ(caja.SelStart(), 1);
    e.Cancela();
    for (int tecla : {Tecla::Enter, Tecla::Espacio}) {
        e.Abre(tecla);
        EXPECT_EQ(caja.Text(), QStringLiteral("viejo"));
        EXPECT_EQ(caja.SelStart(), 5);   // caret past the end
        e.Cancela();
    }
}

TEST_F(Editor, AbrirLigaCampoConsultaYLongitudDeLaColumna) {
    e.Abre(Tecla::Espacio);
    EXPECT_EQ(caja.DataField, QStringLiteral("idarticulo"));
    EXPECT_EQ(caja.Tag, QStringLiteral("V_MA_ARTICULOS"));
    EXPECT_EQ(caja.MaxLength(), 25);
    e.Cancela();
    g.SetCol(1);   // a column without binding clears the previous one
    e.Abre(Tecla::Espacio);
    EXPECT_EQ(caja.DataField, QString());
    EXPECT_EQ(caja.Tag, QString());
    EXPECT_EQ(caja.MaxLength(), 0);
}

TEST_F(Editor, LasCeldasQueLaVentanaProhibeYLasGrillasDeSoloLecturaNoAbren) {
    // PuedeEditar is asked with the row and the column. Refusing column 1 keeps the box hidden
    // there, and SoloLectura does the same on an allowed column.
    e.PuedeEditar = [](int, int col) { return col != 1; };
    g.SetCol(1);
    e.Abre('x');
    EXPECT_FALSE(caja.Visible());
    g.SetCol(0);
    e.SoloLectura = true;
    e.Abre('x');
    EXPECT_FALSE(caja.Visible());
}

TEST_F(Editor, EnterValidaEscribeLaCeldaYAvanza) {
    e.Abre('a');
    Teclea(QStringLiteral("A1"));
    // Enter validates once, writes A1 to row 1, column 0, hides the box and moves to column 1; a
    // true return means the editor handled the key.
    EXPECT_TRUE(e.TeclaEnEditor(Tecla::Enter));
    EXPECT_EQ(validaciones, 1);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("A1"));
    EXPECT_FALSE(caja.Visible());
    EXPECT_EQ(g.Col(), 1);
}

TEST_F(Editor, UnTextoRechazadoMantieneAbiertoElEditorConCualquierTeclaDeAvance) {
    g.SetText(QStringLiteral("bien"));
    for (int tecla : {Tecla::Enter, Tecla::Arriba, Tecla::Abajo}) {
        e.Abre('m');
        Teclea(QStringLiteral("mal"));
        // Whatever the advance key, a refused text leaves ConError set, the box open, the cell
        // unchanged and the cursor in place.
        e.TeclaEnEditor(tecla);
        EXPECT_TRUE(e.ConError);
        EXPECT_TRUE(caja.Visible());
        EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("bien"));
        EXPECT_EQ(g.Col(), 0);
        e.Cancela();
    }
}

TEST_F(Editor, EscapeDescartaElTextoYLasOtrasTeclasNoSonDeAvance) {
    g.SetText(QStringLiteral("viejo"));
    e.Abre('n');
    // A false return leaves the key to the box, and Valida is not called for it.
    EXPECT_FALSE(e.TeclaEnEditor('B'));   // typing goes on in the box
    EXPECT_EQ(validaciones, 0);
    e.TeclaEnEditor(Tecla::Escape);
    EXPECT_FALSE(caja.Visible());
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("viejo"));
}

TEST_F(Editor, EscapeDescartaUnTextoRechazadoSinJuzgarloDeNuevo) {
    g.SetText(QStringLiteral("bien"));
    e.Abre('m');
    Teclea(QStringLiteral("mal"));
    e.TeclaEnEditor(Tecla::Enter);
    ASSERT_TRUE(e.ConError);
    ASSERT_EQ(validaciones, 1);
    // Escape after a refusal closes the box without calling Valida again, clears ConError, and
    // keeps both the old text and the row.
    EXPECT_TRUE(e.TeclaEnEditor(Tecla::Escape));
    EXPECT_EQ(validaciones, 1);
    EXPECT_FALSE(e.ConError);
    EXPECT_FALSE(caja.Visible());
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("bien"));
    EXPECT_EQ(g.Row(), 1);
}

// Where column 0 is a title column, Down keeps to the cells the editor opens
// on: the current column, or the first one the row lets it open.
TEST_F(Editor, AbajoSobreColumnasDeTituloCaeEnUnaCeldaQueElEditorAbre) {
    g.SetCols(4);
    g.SetRows(4);
    g.SetFixedCols(1);
    // Editable cells are column 3 on every row and column 2 on every row but 3. From row 1, column
    // 2, Down goes to row 2, column 2; from there it lands on row 3, column 3, the first column
    // that row lets open.
    e.PuedeEditar = [](int fila, int col) { return col == 3 || (col == 2 && fila != 3); };
    g.MueveA(1, 2);
    e.Abre('7');
    e.TeclaEnEditor(Tecla::Abajo);
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("7"));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    e.Abre('8');
    EXPECT_TRUE(caja.Visible());
    e.TeclaEnEditor(Tecla::Abajo);   // column 2 is closed on row 3
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 3);
}

TEST_F(Editor, ArribaYAbajoEscribenLaCeldaYSeMuevenEntreLosRenglones) {
    g.SetRows(3);
    g.MueveA(1, 2);
    e.TeclaConfirmada(Tecla::Arriba);   // on the first line: stays
    EXPECT_EQ(g.Row(), 1);
    e.Abre('7');
    // Down writes 7 to row 1, column 2, then lands on row 2 at column 0.
    e.TeclaEnEditor(Tecla::Abajo);
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("7"));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 0);
    e.TeclaConfirmada(Tecla::Abajo);    // on the last line: no move, no new line
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Rows(), 3);
}

TEST_F(Editor, EnterEnLaUltimaColumnaDelUltimoRenglonAgregaUnRenglon) {
    // From the last column of the last line, Enter adds a third row and moves to its column 0.
    g.MueveA(1, 2);
    e.Abre('5');
    e.TeclaEnEditor(Tecla::Enter);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 0);
}

TEST_F(Editor, LaReglaDeEnterPropiaDeUnaVentanaReemplazaLaPredeterminada) {
    // With a window's own MueveConEnter, Enter runs it in place of the default move; the test
    // expects row 2 afterwards.
    e.MueveConEnter = [this] { e.SiguienteLinea(2); };
    e.Abre('x');
    e.TeclaEnEditor(Tecla::Enter);
    EXPECT_EQ(g.Row(), 2);
}

TEST_F(Editor, UnaCeldaCortadaAbajoDesplazaUnaFila) {
    g.SetRows(30);
    g.SetHeight(5 * g.AltoFila());   // title + 4 lines visible
    g.MueveA(5, 0);
    e.Abre('x');
    // Opening on row 5 while rows 1 to 4 are visible scrolls by one row, so row 2 becomes the top
    // row.
    EXPECT_EQ(g.TopRow(), 2);
}

TEST_F(Editor, ElFiltroDecimalDaElSeparadorDelSistemaUnaVez) {
    // With a comma as the separator, a typed dot becomes a comma. Once the text holds a comma, a
    // further separator is dropped (set to 0), and digits pass unchanged.
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    int c = '.';
    e.FiltraDecimal(c);
    EXPECT_EQ(c, int(','));
    caja.SetText(QStringLiteral("1,5"));
    c = '.';
    e.FiltraDecimal(c);
    EXPECT_EQ(c, 0);
    c = '7';
    e.FiltraDecimal(c);
    EXPECT_EQ(c, int('7'));
    Regional::Restablece();
}

TEST_F(Editor, EnPantallaEnterConfirmaYEscapeCancela) {
    AppDePrueba();
    VistaGrilla v(g);
    CajaTexto* ed = v.EnlazaEditor(caja);
    // Passes each key to TeclaEnEditor and zeroes the code when the editor handled it, so the box
    // does not also act on that key.
    ed->AlTeclaAbajo = [this](int& codigo, int) {
        if (e.TeclaEnEditor(codigo)) codigo = 0;
    };
    // A key pressed on the view opens the editor with that key, and focus coming back to the view
    // calls Asienta.
    v.AlTeclaPulsada = [this](int& c) { e.Abre(c); };
    v.AlTomarFoco = [this] { e.Asienta(); };
    v.resize(500, 200);
    Muestra(v);
    v.activateWindow();
    v.setFocus();

    Escribe(&v, QStringLiteral("X"));   // opens the editor over the cell
    ASSERT_TRUE(ed->isVisible());
    // The box covers the cell exactly; the test expects model row 0 of the view to show grid row
    // 1.
    EXPECT_EQ(ed->geometry(), v.visualRect(v.model()->index(0, 0)));
    Escribe(ed, QStringLiteral("12"));
    PulsaTecla(ed, Qt::Key_Return, QStringLiteral("\r"));
    // X opened the editor and 12 was typed after it, so the cell holds X12, and Enter moved on to
    // column 1.
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("X12"));
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(g.Col(), 1);

    Escribe(&v, QStringLiteral("z"));
    ASSERT_TRUE(ed->isVisible());
    PulsaTecla(ed, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_FALSE(ed->isVisible());
    // Escape leaves row 1, column 1 empty.
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
}

// During a load a view whose window is not drawn waits: it catches up once
// at the end of the outermost load; a view on screen never waits, and one
// deleted meanwhile is left alone.
TEST_F(Editor, UnaVistaFueraDePantallaSePoneAlDiaUnaVezAlTerminarLaCarga) {
    AppDePrueba();
    QWidget ventana, aLaVista;
    // Updates disabled on the window stand for a window that is not drawn; aLaVista has no parent
    // and keeps updates on.
    ventana.setUpdatesEnabled(false);
    auto* vista = new QWidget(&ventana);
    auto* borrada = new QWidget(&ventana);
    int alDia = 0, alDiaBorrada = 0;
    // Outside a load, Aplaza returns false and does not keep the callback; alDia is still 0
    // further down.
    EXPECT_FALSE(EditorCelda::CargaMasiva::Aplaza(vista, [&] { ++alDia; }));
    {
        EditorCelda::CargaMasiva carga;
        EXPECT_FALSE(EditorCelda::CargaMasiva::Aplaza(&aLaVista, [] { FAIL(); }));
        // Deferred, then its widget is deleted; the test expects its callback never to run.
        EXPECT_TRUE(EditorCelda::CargaMasiva::Aplaza(borrada, [&] { ++alDiaBorrada; }));
        delete borrada;
        {
            EditorCelda::CargaMasiva interna;
            // Three deferrals for the same widget inside a nested load give a single call, made
            // when the outer load ends, not the inner one.
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(EditorCelda::CargaMasiva::Aplaza(vista, [&] { ++alDia; }));
        }
        EXPECT_EQ(alDia, 0);
    }
    EXPECT_EQ(alDia, 1);
    EXPECT_EQ(alDiaBorrada, 0);
}

// Enter lets the pending events run, except while a loader feeds lines
// through the editor: the loader's banner lets them run once per line.
TEST_F(Editor, EnterDejaCorrerLosEventosSalvoDuranteUnaCargaEnBloque) {
    AppDePrueba();
    int corridos = 0;
    // Queues a zero-delay timer, then opens, types and confirms with Enter; the timer runs only if
    // Enter lets pending events run.
    const auto enter = [&] {
        QTimer::singleShot(0, [&corridos] { ++corridos; });
        e.Abre(Tecla::Espacio);
        Teclea(QStringLiteral("bien"));
        e.TeclaEnEditor(Tecla::Enter);
    };
    {
        EditorCelda::CargaMasiva carga;
        enter();
        EXPECT_EQ(corridos, 0);
    }
    // Once the load has ended, the held timer runs as soon as pending events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(corridos, 1);
    // Back on row 1, column 0 and outside any load, Enter runs the queued timer itself, which
    // brings the count to 2.
    g.MueveA(1, 0);
    enter();
    EXPECT_EQ(corridos, 2);
}

// The lot and position dialog and its opener, under a decimal comma and a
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
#include "vouchers/FrmLoteyPosicion.h"
#include "vouchers/LotesCpte.h"
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using F = FrmLoteyPosicion;

// Fixture shared by every test below: it fills the base with three ordered positions of deposit
// 0001 and a CJ-to-UN equivalence. It also offers helpers that insert balances, set the dialog's
// inputs and type into the CANT. column. Each test runs once per decimal separator.
class LoteyPosicion : public DialogoLotesDePrueba<FrmLoteyPosicion> {
protected:
    void SetUp() override {
        DialogoLotesDePrueba::SetUp();
        // Returns before inserting anything if the inherited SetUp failed fatally, so the inserts
        // never run on a base that was not prepared.
        if (HasFatalFailure()) return;
        // Positions of deposit 0001, in their order of entry: B2 first.
        base.Sql("INSERT INTO MA_POSICIONES VALUES ('0001', 'B2', 1), ('0001', 'A1', 2), ('0001', 'C3', 3)");
        // One CJ holds 12 UN.
        base.Sql("INSERT INTO S_TA_EQUIV VALUES ('ART', 'UN', 'CJ', 12)");
    }
    // A balance of article ART in deposit 0001: position (NULL for none),
    // lot, base unit, balance.
    void Saldo(const QString& pos, const QString& lote, const QString& saldo, const QString& ud = "UN") {
        // A null QString becomes SQL NULL and anything else is quoted; the balance goes in
        // unquoted as a number. For example, Saldo("A1", "L1", "24") inserts ('0001', 'A1', 'ART',
        // 'L1', 'UN', 24).
        base.Sql(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT VALUES ('0001', %1, 'ART', %2, '%3', %4)")
                     .arg(pos.isNull() ? "NULL" : "'" + pos + "'", lote.isNull() ? "NULL" : "'" + lote + "'", ud, saldo));
    }
    // Three positions, one under two lots, and a balance without a position.
    void Fixture() {
        // Totals in UN: B2 holds 6, A1 holds 24 + 3 = 27 and C3 holds 12, so 45 is spread over
        // listed positions, plus 7 with no position. The Z9 and C3/L3 records never reach the
        // grid.
        Saldo("A1", "L1", "24");
        Saldo("B2", "L1", "6");
        Saldo("C3", "L2", "12");
        Saldo("A1", "L2", "3");
        Saldo("Z9", "L1", "99");   // not a position of the deposit
        Saldo("C3", "L3", "0");    // no balance
        Saldo({}, {}, "7");
    }
    // Only sets the inputs; each test still has to call CargaDatos afterwards to fill the grid.
    void Abre(double cantidad, bool posicion, bool lote, const QString& unidad = "UN") {
        f.Cantidad1 = cantidad;
        f.EsPosicion = posicion;
        f.EsLote = lote;
        f.IUNIDAD = unidad;
        f.Articulo = "ART";
        f.Deposito = "0001";
    }
    // Types a quantity into a row and confirms it with a key.
    void Escribe(int fila, const QString& texto, int tecla = Tecla::Enter) {
        // Always targets the CANT. column, so callers give only the row and the text.
        DialogoLotesDePrueba::Escribe(fila, F::COL_CANT, texto, tecla);
    }
};

// Runs the whole suite twice, with ',' and with '.' as the decimal separator, so every formatted
// number is checked under both.
INSTANTIATE_TEST_SUITE_P(Formatos, LoteyPosicion, ::testing::Values(',', '.'), NombreFormato);

// ---- Loading ------------------------------------------------------------

TEST_P(LoteyPosicion, PosicionesYLotesEnLaUnidadDelRenglonConLaFilaSinPosicion) {
    // With 12 UN per CJ, the balances become B2/L1 6/12 = 0.5, A1/L1 24/12 = 2, A1/L2 3/12 = 0.25
    // and C3/L2 12/12 = 1. The request of 3 CJ takes 0.5, then 2, then 0.25, which leaves 0.25 to
    // go on C3.
    Fixture();
    Abre(3, true, true, "CJ");
    f.ArticuloDescripcion = "ACEITE hidráulico";
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Posiciones y Lotes (Deposito: 0001)"));
    // The description comes back with each word capitalized and the rest lower-cased.
    EXPECT_EQ(f.lblArticulo, QStringLiteral("Aceite Hidráulico"));
    EXPECT_EQ(f.MSFlexGrid1.Cols(), 5);
    QStringList titulos;
    for (int c = 0; c < 5; ++c) titulos << f.MSFlexGrid1.TextMatrix(0, c);
    EXPECT_EQ(titulos, QStringList({"POSICION", "LOTE", "UNIDAD", "DISPONIBLE", "CANT."}));
    // By lot, then by order of entry of the position.
    EXPECT_EQ(Columna(0), QStringList({"B2", "A1", "A1", "C3", "DEPOSITO 0001"}));
    EXPECT_EQ(Columna(1), QStringList({"L1", "L1", "L2", "L2", ""}));
    EXPECT_EQ(Columna(2), QStringList({"CJ", "CJ", "CJ", "CJ", ""}));
    EXPECT_EQ(Columna(3), QStringList({N(0.5), "2", N(0.25), "1", "7"}));   // the last one unconverted
    // First pick: whole rows in order until the remainder fits.
    EXPECT_EQ(Columna(4), QStringList({N(0.5), "2", N(0.25), N(0.25), "0"}));
    // The row without a position is row 5, and the cursor starts on its CANT. cell.
    EXPECT_EQ(f.FilaSinPosicion(), 5);
    EXPECT_EQ(f.MSFlexGrid1.Row(), 5);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 4);
    // With -1 no row is left out, so the result is the full total of 3. With 2, row 2 is left out:
    // 3 - 2 = 1.
    EXPECT_EQ(f.SumaFilas(-1), 3.0);
    EXPECT_EQ(f.SumaFilas(2), 1.0);
}

// Position-only mode keeps the lot column but gives it no title and a width of 0. The requested 60
// exceeds the 52 in stock (6+24+3+12+7), so the pick stops at each balance.
TEST_P(LoteyPosicion, ElModoPosicionOcultaElLoteYConservaCadaRegistro) {
    Fixture();
    Abre(60, true, false);
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Posiciones (Deposito: 0001)"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(0, 1), QString());
    EXPECT_EQ(f.MSFlexGrid1.ColWidth(1), 0);
    EXPECT_EQ(Columna(0), QStringList({"B2", "A1", "A1", "C3", "DEPOSITO 0001"}));
    EXPECT_EQ(Columna(1), QStringList({"", "", "", "", ""}));
    // More than there is: every row at its balance.
    EXPECT_EQ(Columna(4), QStringList({"6", "24", "3", "12", "7"}));
}

// A grid whose only row has no position gets the whole request, here 5, even though its balance is
// 2.
TEST_P(LoteyPosicion, UnaSolaFilaTomaTodaLaCantidad) {
    Saldo({}, {}, "2");
    Abre(5, true, false);
    f.CargaDatos();
    ASSERT_EQ(f.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 4), QStringLiteral("5"));

    // The second dialog g leaves EsLote and IUNIDAD at their defaults.
    FrmLoteyPosicion g;
    g.Cantidad1 = 5, g.EsPosicion = true, g.Articulo = "ART", g.Deposito = "0001";
    Saldo({}, {}, "0");   // a second record without a position is not shown
    g.CargaDatos();
    EXPECT_EQ(g.MSFlexGrid1.Rows(), 2);
}

TEST_P(LoteyPosicion, SinStockQuedaSoloElEncabezado) {
    Abre(5, true, true);
    f.CargaDatos();
    // Only the header is left. A FilaSinPosicion of 0 means no row lacks a position.
    EXPECT_EQ(f.MSFlexGrid1.Rows(), 1);
    EXPECT_EQ(f.FilaSinPosicion(), 0);
    respuestas.Espera(Respuesta::Aceptar);
    f.CmdAceptar_Click();
    EXPECT_EQ(respuestas.Cajas().value(0).texto, QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "));
}

// Of the 4 requested, A1 gives its 2. The row without a position shows its -3 balance but is
// offered 0.
TEST_P(LoteyPosicion, UnSaldoNegativoSinPosicionNoOfreceNada) {
    Saldo("A1", "L1", "2");
    Saldo({}, {}, "-3");
    Abre(4, true, false);
    f.CargaDatos();
    EXPECT_EQ(Columna(3), QStringList({"2", "-3"}));
    EXPECT_EQ(Columna(4), QStringList({"2", "0"}));
}

// A coefficient of 0 for KG makes the load show one message and stop. The row without a position
// is never reached, so FilaSinPosicion stays 0.
TEST_P(LoteyPosicion, UnCoeficienteCeroDetieneLaCargaConElMotivo) {
    Fixture();
    base.Sql("INSERT INTO S_TA_EQUIV VALUES ('ART', 'UN', 'KG', 0)");
    Abre(1, true, true, "KG");
    respuestas.Espera(Respuesta::Aceptar);
    f.CargaDatos();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains("coeficiente 0")) << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_EQ(f.MSFlexGrid1.Rows(), 2);   // the row being written, nothing after it
    EXPECT_EQ(f.FilaSinPosicion(), 0);
}

// Earlier picks come as "|POS*QTY|..." and lots as "|LOT|...", paired by order. The grid rows are
// B2/L1, A1/L1, A1/L2, C3/L2 and the row without a position. In case 1, a1 with l2 fills row 3,
// "2,5" is copied as text to B2/L1, and *3 fills row 5. In lot mode, rows with no earlier pick
// show "0"; in position-only mode they stay empty.
TEST_P(LoteyPosicion, LasEleccionesAnterioresVuelvenPorPosicionYLote) {
    Fixture();
    struct Caso { bool lotes; QString posiciones, lotesAnt; QStringList cant; };
    const QVector<Caso> casos = {
        // position and lot: matched on both, any case; the empty position
        // goes to the row without one; an unknown position is dropped.
        {true, "|a1*1|b2*2,5|*3|X*9|", "|l2|L1||L1|", {"2,5", "0", "1", "0", "3"}},
        // fewer lots than positions: the putting back ends there.
        {true, "|A1*1|C3*2|", "|L2|", {"0", "0", "1", "0", "0"}},
        // position only: the first row of the position.
        {false, "|A1*4|*1|", "", {"", "4", "", "", "1"}},
    };
    for (const Caso& c : casos) {
        FrmLoteyPosicion g;
        g.Cantidad1 = 9, g.EsPosicion = true, g.EsLote = c.lotes, g.IUNIDAD = "UN", g.Articulo = "ART",
        g.Deposito = "0001", g.EsConsultaDePosicionLote = true;
        g.PosicionesAnteriores = c.posiciones;
        g.LotesAnteriores = c.lotesAnt;
        g.CargaDatos();
        QStringList cant;
        for (int r = 1; r < g.MSFlexGrid1.Rows(); ++r) cant << g.MSFlexGrid1.TextMatrix(r, 4);
        EXPECT_EQ(cant, c.cant) << c.posiciones.toStdString();
    }
}

// With no balance lacking a position there is no row for "|*3|". Neither row gets a proposal,
// because review mode skips the first pick.
TEST_P(LoteyPosicion, SinFilaSinPosicionSeDescartaUnaEleccionDePosicionVacia) {
    Saldo("A1", "L1", "5");
    Saldo("B2", "L1", "5");
    Abre(3, true, false);
    f.EsConsultaDePosicionLote = true;
    f.PosicionesAnteriores = "|*3|";
    f.CargaDatos();
    EXPECT_EQ(Columna(4), QStringList({"", ""}));
}

// In lot-only mode there are just two columns and one blank row, and accepting closes the dialog
// with both lists empty.
TEST_P(LoteyPosicion, ElModoLoteYSinModoNoListanNadaNiDevuelvenLista) {
    Fixture();
    Abre(0, false, true);
    f.EsConsultaDePosicionLote = true;
    f.PosicionesAnteriores = "|A1*1|";
    f.CargaDatos();
    EXPECT_EQ(f.Caption, QStringLiteral("Números de Lote (Deposito: 0001)"));
    EXPECT_EQ(f.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1.Cols(), 2);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 0), QString());
    f.CmdAceptar_Click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Posiciones, QString());
    EXPECT_EQ(f.Lotes, QString());

    // With neither mode set, the caption is "Posiciones" with no deposit in it.
    FrmLoteyPosicion g;
    g.CargaDatos();
    EXPECT_EQ(g.Caption, QStringLiteral("Posiciones"));
}

// ---- Editing ------------------------------------------------------------

TEST_P(LoteyPosicion, SoloCantAbreYSusControles) {
    // Typing on columns 0 to 3 never opens the editor; only CANT. is editable.
    Fixture();
    Abre(1, true, true);
    f.CargaDatos();
    for (int col = 0; col < 4; ++col) {
        f.MSFlexGrid1.MueveA(1, col);
        f.Editor.Abre('1');
        EXPECT_FALSE(f.TxtEdit.Visible()) << col;
    }
    // Row 1 is B2/L1, which holds 6 UN, so 7 is refused as over the balance. An empty text is
    // accepted as is.
    struct Caso { QString texto, mensaje; };
    const QVector<Caso> casos = {
        {"-1", "La Cantidad no puede ser Menor a Cero"},
        {"7", "No hay disponible para esa posicion"},
        {"abc", "La Cantidad debe ser un número"},
        {"6", ""},
        {N(5.5), ""},   // fractions are allowed, read in the regional format
        {"", ""},
    };
    for (const Caso& c : casos) {
        respuestas.Olvida();
        if (!c.mensaje.isEmpty()) respuestas.Espera(Respuesta::Aceptar);
        Escribe(1, c.texto);
        // An accepted value is stored exactly as typed, and Enter moves down one row while staying
        // in CANT.
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(respuestas.Cajas().isEmpty()) << c.texto.toStdString();
            EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 4), c.texto);
            EXPECT_EQ(f.MSFlexGrid1.Row(), 2);   // Enter goes down, still in CANT.
            EXPECT_EQ(f.MSFlexGrid1.Col(), 4);
        } else {
            // A refused value shows one warning and leaves the editor open; Cancela closes it
            // before the next case.
            ASSERT_EQ(respuestas.Cajas().size(), 1);
            EXPECT_EQ(respuestas.Cajas()[0].texto, c.mensaje);
            EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
            EXPECT_TRUE(f.TxtEdit.Visible());
            f.Editor.Cancela();
        }
    }
    // Enter on the last row hands the focus to the accept button.
    int enfocado = 0;
    // The hook counts how many times the dialog hands the focus to the accept button.
    f.AlEnfocarAceptar = [&] { ++enfocado; };
    Escribe(5, "0");
    EXPECT_EQ(enfocado, 1);
    EXPECT_EQ(f.MSFlexGrid1.Row(), 5);
    // Up on row 1 stays; Down goes to CANT. of the next row.
    Escribe(1, "0", Tecla::Arriba);
    EXPECT_EQ(f.MSFlexGrid1.Row(), 1);
    Escribe(1, "0", Tecla::Abajo);
    EXPECT_EQ(f.MSFlexGrid1.Row(), 2);
    EXPECT_EQ(f.MSFlexGrid1.Col(), F::COL_CANT);
}

// The request of 8 takes B2's 6 and 2 from A1. The later rows stay empty, and the row without a
// position shows "0".
TEST_P(LoteyPosicion, LaBarraLlenaCerosYProponeDeNuevo) {
    Fixture();
    Abre(8, true, false);
    f.CargaDatos();
    EXPECT_EQ(Columna(4), QStringList({"6", "2", "", "", "0"}));
    f.MSFlexGrid1.MueveA(2, 3);
    // Buttons 1 and 2 do nothing while the cursor is outside CANT.
    f.Toolbar1_ButtonClick(1);   // not in CANT.: nothing
    f.Toolbar1_ButtonClick(2);
    EXPECT_EQ(Columna(4), QStringList({"6", "2", "", "", "0"}));
    f.MSFlexGrid1.MueveA(2, 4);
    f.MSFlexGrid1.SetText(" 1 ");
    // Button 1 copies the current cell, trimmed, into every row below it and leaves the current
    // cell and the rows above alone. Button 2 then sets those rows to "0".
    f.Toolbar1_ButtonClick(1);
    EXPECT_EQ(Columna(4), QStringList({"6", " 1 ", "1", "1", "1"}));
    f.Toolbar1_ButtonClick(2);
    EXPECT_EQ(Columna(4), QStringList({"6", " 1 ", "0", "0", "0"}));
    f.MSFlexGrid1.MueveA(1, 0);
    // Button 3 works from any column: it redoes the proposal (6, 2), leaves zeros after it and
    // puts the cursor on row 5, CANT.
    f.Toolbar1_ButtonClick(3);
    EXPECT_EQ(Columna(4), QStringList({"6", "2", "0", "0", "0"}));
    EXPECT_EQ(f.MSFlexGrid1.Row(), 5);
    EXPECT_EQ(f.MSFlexGrid1.Col(), 4);
}

// ---- Accept ---------------------------------------------------------------

TEST_P(LoteyPosicion, ElArmadoDeListasTomaLasFilasConCantidad) {
    Fixture();
    Abre(6, true, true);
    f.CargaDatos();
    struct Caso { QStringList cant; QString posiciones, lotes; };
    const QVector<Caso> casos = {
        {{"0", "0", "0", "0", "0"}, "|", "|"},
        {{"1", "", "2", "0", "3"}, "|B2*1|A1*2|*3|", "|L1|L2||"},
        {{"00", "0.0", " 0 ", "1", "0"}, "|B2*00|A1*0.0|C3*1|", "|L1|L1|L2|"},
    };
    for (const Caso& c : casos) {
        for (int r = 0; r < c.cant.size(); ++r) f.MSFlexGrid1.SetTextMatrix(r + 1, 4, c.cant[r]);
        EXPECT_EQ(f.ArmaLista(F::COL_POSICION, true), c.posiciones);
        EXPECT_EQ(f.ArmaLista(F::COL_LOTE, false), c.lotes);
    }
}

// Each case gives the lot mode, MostrarForm, the request, the CANT. texts and the scripted
// answers. It then expects the messages, whether the dialog closed, the final Cantidad1 and both
// lists. An excess offers an adjustment either way. A shortfall offers one only when MostrarForm
// is true; otherwise it only warns.
TEST_P(LoteyPosicion, AceptarControlaElTotalEnCadaModo) {
    Fixture();
    struct Caso {
        bool lotes; bool mostrar; double cantidad; QStringList cant; QVector<int> respuestas;
        QStringList textos; bool cierra; double final; QString posiciones, lotesRes;
    };
    const QString supera = "La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de "
                           "Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    const QString menor = "La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de "
                          "Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    const QVector<Caso> casos = {
        {true, false, 3, {"1", "2", "0", "0", "0"}, {}, {}, true, 3, "|B2*1|A1*2|", "|L1|L1|"},
        {true, false, 3, {"1", "2", "0", "0", "1"}, {Respuesta::No, Respuesta::Aceptar},
         {supera, "Debe Ajustar la suma de las cantidades a :3"}, false, 3, "", ""},
        {true, false, 3, {"1", "2", "0", "0", "1"}, {Respuesta::Si}, {supera}, true, 4, "|B2*1|A1*2|*1|", "|L1|L1||"},
        {true, false, 3, {"0", "0", "0", "0", "0"}, {Respuesta::Aceptar},
         {"La suma de cantidades informadas es Menor a la cantidad solicitada "}, false, 3, "", ""},
        {true, true, 3, {"0", "0", "0", "0", "0"}, {Respuesta::Si}, {menor}, true, 0, "|", "|"},
        {false, true, 3, {"1", "", "", "", ""}, {Respuesta::No, Respuesta::Aceptar},
         {menor, "Debe Ajustar la suma de las cantidades a :3"}, false, 3, "", ""},
        {false, false, 2, {"", "2", "", "", ""}, {}, {}, true, 2, "|A1*2|", ""},
        {true, false, 2, {"0", "0", "0", "0", "8"}, {Respuesta::Aceptar},
         {"No hay disponible para esa posicion\r\nFila 5"}, false, 2, "", ""},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(i++);
        // Each case uses a fresh dialog, so no state carries over from the previous one.
        FrmLoteyPosicion g;
        g.Cantidad1 = c.cantidad, g.EsPosicion = true, g.EsLote = c.lotes, g.IUNIDAD = "UN", g.Articulo = "ART",
        g.Deposito = "0001", g.MostrarForm = c.mostrar;
        g.CargaDatos();
        for (int r = 0; r < c.cant.size(); ++r) g.MSFlexGrid1.SetTextMatrix(r + 1, 4, c.cant[r]);
        // Forgets earlier message boxes and scripts this case's answers in order.
        respuestas.Olvida();
        for (int r : c.respuestas) respuestas.Espera(r);
        g.CmdAceptar_Click();
        QStringList textos;
        for (const auto& caja : respuestas.Cajas()) textos << caja.texto;
        EXPECT_EQ(textos, c.textos);
        EXPECT_EQ(g.Descargado(), c.cierra);
        EXPECT_EQ(g.Cantidad1, c.final);
        EXPECT_EQ(g.Posiciones, c.posiciones);
        EXPECT_EQ(g.Lotes, c.lotesRes);
    }
}

// The accept takes what the dialog itself put in CANT.: a single row above
// its balance, and rows left at 0 whatever their balance.
TEST_P(LoteyPosicion, AceptarTomaLoQueElDialogoPusoAhi) {
    // Single-row and negative-balance cases, each with its own balances and MostrarForm on.
    // Accepting must close the dialog with no message.
    const struct {
        QVector<std::tuple<QString, QString, QString>> saldos;
        double cantidad;
        bool lotes;
        QStringList cant;   // empty: the proposal untouched
        QString posiciones, lotesRes;
    } casos[] = {
        {{{"", "", "2"}}, 5, false, {}, "|*5|", ""},
        {{{"A1", "L1", "2"}}, 5, true, {}, "|A1*5|", "|L1|"},
        {{{"A1", "L1", "2"}, {"", "", "-3"}}, 2, false, {}, "|A1*2|", ""},
        {{{"A1", "L1", "2"}, {"", "", "-3"}}, 2, false, {"2", ""}, "|A1*2|", ""},
    };
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(i++);
        // Clears the balances so each case sees only its own.
        base.Sql("DELETE FROM AC_SALDOSLAYOUT");
        for (const auto& [pos, lote, saldo] : c.saldos)
            Saldo(pos.isEmpty() ? QString() : pos, lote.isEmpty() ? QString() : lote, saldo);
        FrmLoteyPosicion g;
        g.Cantidad1 = c.cantidad, g.EsPosicion = true, g.EsLote = c.lotes, g.IUNIDAD = "UN", g.Articulo = "ART",
        g.Deposito = "0001", g.MostrarForm = true;
        g.CargaDatos();
        for (int r = 0; r < c.cant.size(); ++r) g.MSFlexGrid1.SetTextMatrix(r + 1, 4, c.cant[r]);
        respuestas.Olvida();
        g.CmdAceptar_Click();
        EXPECT_TRUE(respuestas.Cajas().isEmpty());
        EXPECT_TRUE(g.Descargado());
        EXPECT_EQ(g.Posiciones, c.posiciones);
        EXPECT_EQ(g.Lotes, c.lotesRes);
    }
}

// Three rows of 0.1 add up in floating point to 0.30000000000000004, not 0.3, so the total is
// refused. Once the request is that same sum, it is accepted.
TEST_P(LoteyPosicion, ElTotalSeComparaSinTolerancia) {
    Saldo("A1", "L1", "1");
    Saldo("B2", "L1", "1");
    Saldo("C3", "L1", "1");
    Abre(0.3, true, false);
    f.CargaDatos();
    for (int r = 1; r <= 3; ++r) f.MSFlexGrid1.SetTextMatrix(r, 4, N(0.1));
    EXPECT_FALSE(f.ValidaCantidadCantidadPedida());
    f.Cantidad1 = 0.1 + 0.1 + 0.1;
    EXPECT_TRUE(f.ValidaCantidadCantidadPedida());
}

// ---- Opener ---------------------------------------------------------------

TEST_P(LoteyPosicion, ElQueAbreFijaLosCamposYDevuelveLaCantidadAjustada) {
    Fixture();
    // The scripted host records every dialog it is asked to show and runs the expected callback on
    // it.
    AnfitrionGuionado host;
    QString pos = "x", lotes = "x";
    double ajustada = -1;
    // A quantity of 0 returns at once: both lists are cleared, the adjusted quantity is 0, and no
    // dialog is shown.
    PidePosicionLote("ART", "UN", 0, "0001", "", "", pos, lotes, true, true, &ajustada);
    EXPECT_EQ(pos, QString());
    EXPECT_EQ(lotes, QString());
    EXPECT_EQ(ajustada, 0.0);
    EXPECT_TRUE(host.Mostrados.isEmpty());

    // First pick: the proposal, lowered to the picked total on Yes.
    host.Espera("FrmLoteyPosicion", [](DialogoModal& d) {
        auto& f = static_cast<FrmLoteyPosicion&>(d);
        EXPECT_FALSE(f.EsConsultaDePosicionLote);
        EXPECT_TRUE(f.EsPosicionYLote);
        EXPECT_FALSE(f.MostrarForm);
        EXPECT_EQ(f.lblArticulo, QStringLiteral("ART"));
        // B2 has 6, so it gets the whole 4. Lowering it to 3 makes the first accept warn that the
        // total is less, which uses the scripted Aceptar. The second accept, with MostrarForm on,
        // asks and gets Si.
        EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 4), QStringLiteral("4"));
        f.MSFlexGrid1.SetTextMatrix(1, 4, "3");
        f.CmdAceptar_Click();   // below: refused, the opener never shows it
        f.MostrarForm = true;
        f.CmdAceptar_Click();
    });
    respuestas.Espera(Respuesta::Aceptar);
    respuestas.Espera(Respuesta::Si);
    PidePosicionLote("ART", "UN", 4, "0001", "", "", pos, lotes, true, true, &ajustada);
    EXPECT_EQ(pos, QStringLiteral("|B2*3|"));
    EXPECT_EQ(lotes, QStringLiteral("|L1|"));
    // After that Si, the adjusted quantity equals the 3 that was picked.
    EXPECT_EQ(ajustada, 3.0);

    // Review: earlier picks back; a cancel returns empty lists.
    host.Espera("FrmLoteyPosicion", [](DialogoModal& d) {
        auto& f = static_cast<FrmLoteyPosicion&>(d);
        EXPECT_TRUE(f.EsConsultaDePosicionLote);
        EXPECT_FALSE(f.EsPosicionYLote);
        // Row 2 (A1/L1) gets the earlier "A1*2" back, and the output list starts empty.
        EXPECT_EQ(f.MSFlexGrid1.TextMatrix(2, 4), QStringLiteral("2"));
        EXPECT_EQ(f.Posiciones, QString());
        f.CmdCancelar_Click();
    });
    PidePosicionLote("ART", "UN", 2, "0001", "|A1*2|", "", pos, lotes, true, false, &ajustada);
    EXPECT_EQ(pos, QString());
    EXPECT_EQ(lotes, QString());
    // On cancel, the adjusted quantity keeps the requested 2.
    EXPECT_EQ(ajustada, 2.0);
}

// ---- The window -----------------------------------------------------------

TEST_P(LoteyPosicion, LaVentanaRealEscribeUnaFraccionYAcepta) {
    AppDePrueba();
    Fixture();
    Abre(1.5, true, false);
    f.CargaDatos();
    // Builds the real Qt window. The unload hook closes it when the dialog accepts.
    auto vista = f.CreaVista(nullptr);
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    EXPECT_EQ(vista->windowTitle(), QStringLiteral("Posiciones (Deposito: 0001)"));
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    auto* caja = vista->findChild<CajaTexto*>(QStringLiteral("TxtEdit"));
    ASSERT_TRUE(grilla && caja);
    f.MSFlexGrid1.MueveA(1, 4);
    // A digit on the grid opens the editor, seeded with that digit.
    PulsaTecla(grilla, Qt::Key_0, "0");
    ASSERT_TRUE(f.TxtEdit.Visible());
    PulsaTecla(caja, Qt::Key_Comma, ",");   // either key gives the regional separator
    PulsaTecla(caja, Qt::Key_5, "5");
    // The typed sequence is "0", separator, "5", then Return, which ends up as 0.5 in B2's CANT.
    // cell.
    PulsaTecla(caja, Qt::Key_Return, "\r");
    QApplication::processEvents();
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, 4), N(0.5));
    f.MSFlexGrid1.SetTextMatrix(2, 4, "1");
    vista->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Posiciones, "|B2*" + N(0.5) + "|A1*1|");
    // Clears the hook, which captures vista by reference, before vista goes out of scope.
    f.AlDescargar({});
}

TEST_P(LoteyPosicion, LaVentanaRealDistingueElLoteAutomaticoYLoDevuelveComoEstaGuardado) {
    AppDePrueba();
    // Typed lot "2" at A1, automatic lot 2 (stored right-aligned) at B2, and
    // lot L1 at C3, which has no automatic twin.
    const QString automatico = QString("2").rightJustified(25, QLatin1Char(' '));
    Saldo("A1", "2", "4");
    Saldo("B2", automatico, "5");
    Saldo("C3", "L1", "6");
    // Lot mode with 5 requested and MostrarForm on.
    Abre(5, true, true);
    f.MostrarForm = true;
    f.CargaDatos();
    auto vista = f.CreaVista(nullptr);
    f.AlDescargar([&] { vista->done(QDialog::Accepted); });
    Muestra(*vista);
    auto* grilla = vista->findChild<VistaGrilla*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(grilla);
    // The position is the rows' title column; the lot the first column.
    QStringList posiciones, lotes;
    // Reads the view model, not the grid object. The view omits the position column, which shifts
    // the lot one column left.
    for (int r = 0; r < grilla->model()->rowCount(); ++r) {
        posiciones << grilla->model()->headerData(r, Qt::Vertical).toString();
        lotes << grilla->model()->index(r, F::COL_LOTE - 1).data().toString();
    }
    EXPECT_EQ(posiciones, QStringList({"B2", "A1", "C3"}));
    EXPECT_EQ(lotes, QStringList({"2 (automático)", "2", "L1"}));
    // The clerk takes the 5 of the automatic lot, at B2.
    f.MSFlexGrid1.SetTextMatrix(1, F::COL_CANT, "5");
    f.MSFlexGrid1.SetTextMatrix(2, F::COL_CANT, "0");
    f.MSFlexGrid1.SetTextMatrix(3, F::COL_CANT, "0");
    vista->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_TRUE(f.Descargado());
    EXPECT_EQ(f.Posiciones, "|B2*5|");
    // The lot is returned with its padding intact, exactly as stored.
    EXPECT_EQ(f.Lotes, "|" + automatico + "|");
    f.AlDescargar({});
    // Opened again with that pick, it comes back on the automatic lot's row.
    FrmLoteyPosicion g;
    g.Cantidad1 = 5, g.EsPosicion = true, g.EsLote = true, g.IUNIDAD = "UN", g.Articulo = "ART", g.Deposito = "0001";
    g.EsConsultaDePosicionLote = true;
    g.PosicionesAnteriores = "|B2*5|";
    g.LotesAnteriores = "|" + automatico + "|";
    // In review, the padded lot matches only B2's row; the other two rows get "0".
    g.CargaDatos();
    QStringList cantidades;
    for (int r = 1; r < g.MSFlexGrid1.Rows(); ++r) cantidades << g.MSFlexGrid1.TextMatrix(r, F::COL_CANT);
    EXPECT_EQ(cantidades, QStringList({"5", "0", "0"}));
}

}  // namespace

// Pipe lists: splitting, counting, searching and rewriting the lists of lots,
// series, picks, positions and quantities of a voucher line, in the written
// form and outside it.
#include "platform/Regional.h"
#include "support/QtGtest.h"
#include "vouchers/ListasPipe.h"
#include <gtest/gtest.h>

namespace {

// Texts are written in UTF-8; "ÿ" is the character 255 that joins a lot and
// a series.
QString T(const char* s) { return QString::fromUtf8(s); }
QStringList L(std::initializer_list<const char*> items) {
    QStringList r;
    for (const char* i : items) r << T(i);
    return r;
}

class ListasPipe : public ::testing::Test {
protected:
    void SetUp() override { Regional::EstableceSeparadorDecimal(QLatin1Char(',')); }
    void TearDown() override { Regional::Restablece(); }
};

TEST_F(ListasPipe, DescomponeCadaFormaDeLista) {
    struct Caso { const char* lista; QStringList items; };
    const Caso casos[] = {
        {"", L({""})},
        {"|", L({""})},
        {"  |  ", L({""})},
        {"|a|b|", L({"a", "b", ""})},
        {"a|b", L({"a", "b", ""})},
        {"| a |  |b|", L({"a", "", "b", ""})},
        {"||", L({"", ""})},
        {"abc", L({"abc", ""})},
        {" |a|b| ", L({"a", "b", ""})},
        {"|a|b", L({"a", "b", ""})},                 // the missing final bar is supplied
        {"|Lÿ|ÿS|ÿ|", L({"Lÿ", "ÿS", "ÿ", ""})},     // the character 255 is no blank
        {"|-|-|", L({"-", "-", ""})},
    };
    for (const Caso& c : casos) {
        QStringList arreglo = L({"viejo", "resto"});  // earlier contents are discarded
        DescomponeSerieLote(T(c.lista), arreglo);
        EXPECT_EQ(arreglo, c.items) << "[" << c.lista << "]";
    }
}

TEST_F(ListasPipe, CantidadCuentaLosItemsVaciosIncluidos) {
    struct Caso { const char* lista; qint32 n; };
    const Caso casos[] = {{"", 0}, {" ", 0}, {"|", 0}, {"||", 1}, {"|a|-|a|", 3}, {"abc", 1}, {"|a||", 2}, {"|a|b", 2}};
    for (const Caso& c : casos) EXPECT_EQ(Cantidad_Series_Lotes(T(c.lista)), c.n) << "[" << c.lista << "]";
}

TEST_F(ListasPipe, ExtraeDevuelveElItemSinRecortarOVacio) {
    struct Caso { const char* lista; qint32 posicion; const char* item; };
    const Caso casos[] = {
        {"|a|b|", 1, "a"},  {"|a|b|", 2, "b"},   {"|a|b|", 3, ""},       {"|a|b|", 0, ""},
        {"|a|b|", -1, ""},  {"abc", 1, "abc"},   {"abc", 2, ""},         {"| a |b|", 1, " a "},
        {"", 1, ""},        {"|", 1, ""},        {"||", 1, ""},          {"|a||c|", 3, "c"},
        {"|a|b", 2, "b"},   // an unclosed last item is data: it matches what Cuenta counts
        {"|Lÿ|ÿS|", 2, "ÿS"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ExtraeSerieLote(T(c.lista), c.posicion), T(c.item)) << "[" << c.lista << "] @" << c.posicion;
}

TEST_F(ListasPipe, BuscaDaLaPosicionElFinalMasUnoOCero) {
    struct Caso { const char* lista; const char* buscado; qint32 posicion; };
    const Caso casos[] = {
        {"|a|b|", "B", 2},
        {"|a|b|a|", "a", 1},
        {"|a|b|", "c", 3},       // absent: one past the end, where the parallel item is empty
        {"abc", "abc", 0},       // no bar: no earlier list
        {"|abc", "abc", 0},
        {"", "x", 0},
        {"| a |b|", " a", 1},
        {"|a|b", "b", 2},        // unclosed last item: found, no error
        {"|a|b", "z", 3},
        {"|Lÿ|Lÿ2|", "lÿ2", 2},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Busca_Lotes_Series(T(c.lista), T(c.buscado)), c.posicion) << "[" << c.buscado << "] in [" << c.lista << "]";
}

TEST_F(ListasPipe, CuentaUnaSolaLista) {
    struct Caso { const char* series; const char* lotes; qint32 consolidado; qint32 sinConsolidar; };
    const Caso casos[] = {
        {"|A|a|B|", "", 2, 3},
        {"|S1|", "|L1|L2|", 1, 1},   // the lots take no part once there are series
        {"", "|L1|L1|L2|", 2, 3},
        {"|a||b|", "", 2, 3},
        {"|-|-|", "", 1, 2},
        {"", "", 0, 0},
        {" ", "|L1|", 0, 0},         // a blank series text is still "not empty"
        {"|L1ÿS1|L1ÿ|", "|2|3|", 2, 2},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Cuenta_Series_Lotes(T(c.series), T(c.lotes), false), c.consolidado) << c.series << " / " << c.lotes;
        EXPECT_EQ(Cuenta_Series_Lotes(T(c.series), T(c.lotes), true), c.sinConsolidar) << c.series << " / " << c.lotes;
    }
}

TEST_F(ListasPipe, StrSerieLoteDaLosDistintosNoBlancos) {
    struct Caso { const char* lista; const char* texto; };
    const Caso casos[] = {
        {"|a|b|A|", " a b"}, {"|a|b", " a b"}, {"abc", ""}, {"", ""}, {"| |x||x|", " x"}, {"|-|", " -"},
    };
    for (const Caso& c : casos) EXPECT_EQ(StrSerieLote(T(c.lista)), T(c.texto)) << "[" << c.lista << "]";
}

TEST_F(ListasPipe, InsertaCHR255HaceClavesSinSerie) {
    struct Caso { const char* lista; const char* claves; };
    const Caso casos[] = {
        {"|L1|L2|", "|L1ÿ|L2ÿ|"},
        {"", "|"},
        {"|", "|"},
        {"L1|L2|", "|L1ÿ|L2ÿ|"},  // a list without its leading bar keeps its first character
    };
    for (const Caso& c : casos) EXPECT_EQ(InsertaCHR255(T(c.lista)), T(c.claves)) << "[" << c.lista << "]";
}

TEST_F(ListasPipe, ExtraeConValorTomaElLoteDeLaPrimeraCantidadPositiva) {
    struct Caso { const char* cantidades; const char* lotes; const char* lote; const char* cantidadesDespues; const char* lotesDespues; };
    const Caso casos[] = {
        {"|0|2|1|", "|L1|L2|L3|", "L2", "|0|2|1|", "|L1|L2|L3|"},
        {"|0|0|", "|L1|L2|", "", "|0|0|", "|L1|L2|"},
        {"|0|1,5|", "|L1ÿ|L2ÿS2|", "L2S2", "|0|1,5|", "|L1|L2S2|"},  // lot and series run together
        {"|0,00005|1|", "|A|B|", "B", "|0,00005|1|", "|A|B|"},          // rounds to 0 in four decimals
        {"|-1|x|0.5|", "|A|B|C|", "C", "|-1|x|0.5|", "|A|B|C|"},
        {"|0|0|3|", "|L1|", "", "|0|0|3|", "|L1|"},                     // more quantities than lots
        {"|0|3|", "|L1|", "", "|0|3|", "|L1|"},
        {"|2ÿ|", "|L1|", "L1", "|2|", "|L1|"},
    };
    for (const Caso& c : casos) {
        QString cantidades = T(c.cantidades), lotes = T(c.lotes);
        EXPECT_EQ(ExtraeSerieLoteConValor(cantidades, lotes), T(c.lote)) << c.cantidades << " / " << c.lotes;
        EXPECT_EQ(cantidades, T(c.cantidadesDespues));
        EXPECT_EQ(lotes, T(c.lotesDespues));
    }
}

TEST_F(ListasPipe, DescomponePosicionesCantidadesYLotes) {
    struct Caso { const char* posiciones; const char* lotes; QStringList pos; QStringList cant; QStringList lote; };
    const Caso casos[] = {
        {"|P1*2|P2*3.5|", "|L1|L2|", L({"P1", "P2", ""}), L({"2", "3.5", ""}), L({"L1", "L2", ""})},
        {"P1*2", "L1", L({""}), L({""}), L({"L1", ""})},                  // no bar: no position
        {"|P1*2*3|", "", L({"P1", ""}), L({"2*3", ""}), L({""})},
        {"| P1 * 2 |", "|L1|", L({"P1 ", ""}), L({" 2", ""}), L({"L1", ""})},
        {"|", "|", L({""}), L({""}), L({""})},
        {"|P1*2||", "|L1||", L({"P1", "", ""}), L({"2", "", ""}), L({"L1", "", ""})},
        {"|P1*2|P2", "|L1|L2", L({"P1", "P2", ""}), L({"2", "", ""}), L({"L1", "L2", ""})},  // no "*": no quantity
        {"|P1*2|P2*3", "|L1|", L({"P1", "P2", ""}), L({"2", "3", ""}), L({"L1", ""})},
    };
    for (const Caso& c : casos) {
        QStringList pos = L({"x"}), cant = L({"x", "y"}), lote = L({"x"});
        DescomponePosicionCantidadLote(T(c.posiciones), T(c.lotes), pos, cant, lote);
        EXPECT_EQ(pos, c.pos) << "[" << c.posiciones << "]";
        EXPECT_EQ(cant, c.cant) << "[" << c.posiciones << "]";
        EXPECT_EQ(lote, c.lote) << "[" << c.lotes << "]";
    }
}

TEST_F(ListasPipe, EscribirYLeerLasElecciones) {
    EXPECT_EQ(ClaveLoteSerie(T(" L1 "), T(" S1 ")), T("L1ÿS1"));
    EXPECT_EQ(ClaveLoteSerie(T("L1"), T("")), T("L1ÿ"));
    EXPECT_EQ(ClaveLoteSerie(T("  "), T("")), T("ÿ"));

    EXPECT_EQ(ArmaListaPipe(L({"L1", "  ", " L3 "}), true), T("|L1|-|L3|"));
    EXPECT_EQ(ArmaListaPipe({}, true), T(""));
    EXPECT_EQ(ArmaListaPipe({}, false), T("|"));
    EXPECT_EQ(ArmaListaPipe(L({"P1*2", " "}), false), T("|P1*2||"));

    // The road of an outgoing line: the dialog writes picks and quantities,
    // stock posting walks them item by item.
    const QString picks = ArmaListaPipe({ClaveLoteSerie(T("L1"), T("S1")), ClaveLoteSerie(T("L2"), T("")),
                                         ClaveLoteSerie(T(""), T(""))},
                                        true);
    const QString cantidades = ArmaListaPipe(L({"1", "2,5", "3"}), true);
    EXPECT_EQ(picks, T("|L1ÿS1|L2ÿ|ÿ|"));
    ASSERT_EQ(Cuenta_Series_Lotes(picks, T(""), true), 3);
    const char* esperados[][3] = {{"L1", "S1", "1"}, {"L2", "", "2,5"}, {"", "", "3"}};
    for (int k = 1; k <= 3; ++k) {
        QString lote, serie;
        SeparaClaveLoteSerie(ExtraeSerieLote(picks, k).trimmed(), lote, serie);
        EXPECT_EQ(lote, T(esperados[k - 1][0]));
        EXPECT_EQ(serie, T(esperados[k - 1][1]));
        EXPECT_EQ(ExtraeSerieLote(cantidades, k), T(esperados[k - 1][2]));
    }
    // restoring earlier picks: the quantity of a pick, an absent pick reads empty
    EXPECT_EQ(ExtraeSerieLote(cantidades, Busca_Lotes_Series(picks, T("l2ÿ"))), T("2,5"));
    EXPECT_EQ(ExtraeSerieLote(cantidades, Busca_Lotes_Series(picks, T("L9ÿ"))), T(""));
    QString lote, serie;
    SeparaClaveLoteSerie(T("L7"), lote, serie);
    EXPECT_EQ(lote, T("L7"));
    EXPECT_EQ(serie, T(""));
}

}  // namespace

// The small rules of the stock posting, as tables: how a line is cut into
// items, the stock and VAT-book signs, the automatic lot, the requisition
// test and the pending quantity.
#include "EntornoStock.h"
#include "vouchers/LineaStock.h"
#include "vouchers/ListasPipe.h"
#include "vouchers/SignosStock.h"

using namespace ColCpte;

namespace {

// Uses the stock environment fixture, with its database, message answers and grid helpers,
// unchanged.
class Reglas : public EntornoStock {};

// A single U+00FF character; inside a pick it separates the lot from the serial, as in "L1" + ff +
// "S9".
const QString ff = QString(QChar(0xFF));

// One item cut from a line: its lot and serial, trimmed, and the quantity ItemDeLinea left for it.
struct Item {
    QString lote, serie;
    double cantidad;
};

// Cuts row 1 of the grid as the posting does and gives its items (dropped
// ones left out).
QVector<Item> Corta(Grilla& g, int signo, bool transferencia, const LoteFijoPosteo& loteFijo = {}) {
    // Reads row 1's flags and pipe lists once, counts its items, and then asks for items j = 1, 2,
    // ... until HayOtroItem says there are no more. An item for which ItemDeLinea returns false is
    // left out.
    QVector<Item> items;
    const BanderasLinea b = LeeBanderasLinea(g, 1, signo);
    const ListasLinea li = LeeListasLinea(g, 1);
    const qint32 n = CuentaItemsLinea(li, signo, transferencia, b, 1);
    // The line quantity read as money is what HayOtroItem compares against; the double read below
    // is per item.
    const double cantidadLinea = gFunciones().TextoAMoneda(Valor(g.TextMatrix(1, CANTIDAD)));
    QString lote, serie;
    qint32 j = 0;
    // Capped at 50 passes, so a rule that never ends the line cannot hang the test.
    do {
        ++j;
        // Reset on every pass because ItemDeLinea may overwrite the quantity it is given.
        double cantidad = gFunciones().TextoADoble(Valor(g.TextMatrix(1, CANTIDAD)));
        if (ItemDeLinea(li, signo, transferencia, loteFijo, j, b, lote, serie, cantidad))
            items << Item{RecortaBlancos(lote), RecortaBlancos(serie), cantidad};
    } while (HayOtroItem(signo, b, j, n, cantidadLinea) && j < 50);
    return items;
}

TEST_F(Reglas, CorteDeLineasEnItems) {
    struct Caso {
        const char* nombre;
        LineaGrilla cambios;
        int signo;
        bool transferencia;
        LoteFijoPosteo loteFijo;
        QVector<Item> esperado;
    };
    // On an outgoing line the second list holds the quantity taken of each pick. In the first case
    // the pick with quantity 0 is dropped, leaving only L1 with 3.
    const QVector<Caso> casos = {
        {"salida con picks y una cantidad 0", {{AUX_NRO_LOTE, "|L1" + ff + "|L2" + ff + "S9|"}, {AUX_NRO_SERIE, "|3|0|"}}, -1, false, {},
         {{"L1", "", 3}}},
        {"salida sin listas", {}, -1, false, {}, {{"", "", 5}}},
        // a blank column 61 is no sizes on an outgoing line: a pick keeps its serial
        {"salida con la columna 61 en blanco", {{AUX_PIDE_TALLE, ""}, {AUX_NRO_LOTE, "|L1" + ff + "S9|"}, {AUX_NRO_SERIE, "|5|"}}, -1, false, {},
         {{"L1", "S9", 5}}},
        {"salida por talles quita el separador final", {{AUX_PIDE_TALLE, "-1"}, {AUX_NRO_LOTE, "|M" + ff + "|XL" + ff + "|"}, {AUX_NRO_SERIE, "|2|3|"}},
         -1, false, {}, {{"M", "", 2}, {"XL", "", 3}}},
        {"salida por talles de un talle sin separador", {{AUX_PIDE_TALLE, "-1"}, {AUX_NRO_LOTE, "|M|"}, {AUX_NRO_SERIE, "|5|"}}, -1, false, {},
         {{"M", "", 5}}},
        {"entrada sin listas con lote fijo", {}, 1, false, {"L7", false}, {{"L7", "", 5}}},
        {"entrada con lote automatico", {}, 1, false, {"42", true}, {{"42", "", 5}}},
        {"entrada perecedera toma toda la celda", {{AUX_ES_PERECEDERO, "-1"}, {AUX_NRO_LOTE, "|A|B|"}, {AUX_NRO_SERIE, "|2|3|"}}, 1, false, {},
         // one item per unit of the line (the movement row writes 1 for each)
         {{"|A|B|", "2", 5}, {"|A|B|", "3", 5}, {"|A|B|", "", 5}, {"|A|B|", "", 5}, {"|A|B|", "", 5}}},
        {"entrada con series, una por item", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_SERIE, "|S1|S2|S3|"}}, 1, false, {},
         {{"", "S1", 1}, {"", "S2", 1}, {"", "S3", 1}}},
        {"entrada de transferencia con series", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_LOTE, "|L1" + ff + "S1|L1" + ff + "S2|"}, {AUX_NRO_SERIE, "|2|3|"}},
         1, true, {}, {{"L1", "S1", 2}, {"L1", "S2", 3}}},
        // the picks are counted, not the quantities beside them
        {"entrada de transferencia con series y una cantidad de mas",
         {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_LOTE, "|L1" + ff + "S1|L1" + ff + "S2|"}, {AUX_NRO_SERIE, "|2|3|1|"}}, 1, true, {},
         {{"L1", "S1", 2}, {"L1", "S2", 3}}},
        {"entrada de talles, el talle 0 se descarta", {{AUX_PIDE_TALLE, "-1"}, {AUX_NRO_LOTE, "|M" + ff + "|L" + ff + "|XL" + ff + "|"}, {AUX_NRO_SERIE, "|2|0|3|"}},
         1, false, {}, {{"M", "", 2}, {"XL", "", 3}}},
        {"entrada de lotes con cantidades", {{AUX_PIDE_LOTE, "-1"}, {AUX_NRO_LOTE, "|A" + ff + "|B" + ff + "|"}, {AUX_NRO_SERIE, "|2|3|"}, {CANTIDAD, "5"}},
         1, false, {}, {{"A", "2", 5}, {"B", "3", 3}}},
        {"otro signo: un item con la cantidad", {{AUX_NRO_LOTE, "|A|"}}, 2, false, {}, {{"", "", 5}}},
    };
    for (const Caso& c : casos) {
        // Each case starts from a 5-unit TOR840 line and overlays only the columns it names.
        LineaGrilla l = Linea("TOR840", "5");
        for (auto it = c.cambios.cbegin(); it != c.cambios.cend(); ++it) l[it.key()] = it.value();
        auto g = GrillaArticulos({l});
        const QVector<Item> items = Corta(*g, c.signo, c.transferencia, c.loteFijo);
        // Stops the case if the counts differ, so the indexing below stays within both vectors.
        ASSERT_EQ(items.size(), c.esperado.size()) << c.nombre;
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].lote, c.esperado[i].lote) << c.nombre << " item " << i;
            EXPECT_EQ(items[i].serie, c.esperado[i].serie) << c.nombre << " item " << i;
            EXPECT_EQ(items[i].cantidad, c.esperado[i].cantidad) << c.nombre << " item " << i;
        }
    }
}

// An automatic lot is right-aligned in 25 characters and a typed lot is trimmed and left-aligned.
// With no movements the next automatic lot is "1". After right-aligned 9 and 41 and a non-numeric
// ABC are stored, the next one is "42".
TEST_F(Reglas, LoteAutomaticoSeGuardaAlineadoALaDerecha) {
    LoteFijoPosteo fijo{"42", true};
    EXPECT_EQ(fijo.Ancho25(), QString(23, ' ') + "42");
    LoteFijoPosteo comun{" L7 ", false};
    EXPECT_EQ(comun.Ancho25(), "L7" + QString(23, ' '));
    EXPECT_EQ(ObtieneLoteAutomatico(), "1");
    base.Sql("INSERT INTO V_MV_STOCK (TC, NROLOTE) VALUES ('IR', '" + QString(24, ' ') + "9'), ('IR', '" + QString(23, ' ') +
             "41'), ('IR', 'ABC')");
    EXPECT_EQ(ObtieneLoteAutomatico(), "42");
}

TEST_F(Reglas, SignosDeStockYDeLibroIva) {
    // The rows mix NULL, empty and lowercase values of ES and DEBEHABER, and SISTEMA in two cases,
    // so the expectations below show how each form is read.
    base.Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, ES, SIGNO, DEBEHABER) VALUES "
             "('IR', 2, 'STOCK', NULL, NULL, NULL), ('TR', 2, 'STOCK', '', NULL, NULL), ('XS', 1, 'STOCK', 's', NULL, NULL), "
             "('ND', 1, 'VENTAS', NULL, 1, NULL), ('ZZ', 1, 'VENTAS', NULL, 0, NULL), ('VH', 1, 'Ventas', NULL, NULL, 'H'), "
             "('CD', 1, 'Compras', NULL, NULL, 'd'), ('NCP', 1, 'VENTAS', NULL, NULL, NULL)");
    struct Caso {
        const char* tc;
        bool libro;
        bool debito;
        int signo;
    };
    const Caso casos[] = {
        {"IR", false, false, 1}, {"TR", false, false, -1}, {"OP", false, false, 1},  // OP: 0 becomes +1
        {"XS", false, false, -1}, {"RM", false, false, -1},
        {"ND", true, true, -1}, {"ND", true, false, 1}, {"ZZ", true, false, 1}, {"VH", true, false, -1},
        {"CD", true, false, -1}, {"NCP", true, false, -1}, {"FC", true, false, 1}, {"BRSM", false, false, -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ObtieneSignoComprobante(c.tc, c.libro, c.debito), c.signo) << c.tc << " libro " << c.libro;
    // An unknown code shows one message box and gives sign 0.
    respuestas.Espera(1);
    EXPECT_EQ(ObtieneSignoComprobante("QQ", false), 0);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, "El Tipo de Comprobante informado no existe en la tabla de comprobantes");
}

TEST_F(Reglas, RequisicionesYCantidadPendiente) {
    // A requisition counts only when a BRSM movement points back to that origin type and id; the
    // type matches in any case, so "op" finds "OP".
    EXPECT_FALSE(TieneBRSM("OP", "000100000001X"));
    base.Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES ('BRSM', '000100000009X', 'OP', '000100000001X')");
    EXPECT_TRUE(TieneBRSM("op", "000100000001X"));
    EXPECT_FALSE(TieneBRSM("OP", "000100000002X"));

    // Requested 5 TOR840 and 10 ARA10; applied 4 + 3 = 7 TOR840, 4 ARA10 and 2 TUE8. Pending is
    // requested minus applied, never below 0: TOR840 gives 0, ARA10 gives 6, and the unrequested
    // TUE8 and BUL1050 give 0.
    base.Sql("INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES "
             "('NP', '000100000001X', 'TOR840', 5), ('NP', '000100000001X', 'ARA10', 10)");
    base.Sql("INSERT INTO VT_V_MV_Stock_Cons (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES "
             "('NP', '000100000001X', 'TOR840', 4), ('NP', '000100000001X', 'TOR840', 3), ('NP', '000100000001X', 'ARA10', 4), "
             "('NP', '000100000001X', 'TUE8', 2)");
    struct Caso {
        const char* articulo;
        double pendiente, aplicado;
    };
    for (const Caso& c : {Caso{"TOR840", 0, 7}, Caso{"ARA10", 6, 4}, Caso{"TUE8", 0, 2}, Caso{"BUL1050", 0, 0}}) {
        // Starts at -1 so each case shows that the applied quantity is written, even when it is 0.
        double aplicado = -1;
        // The id is passed with surrounding blanks and still matches the stored one.
        EXPECT_EQ(CantRepartoPend("NP", " 000100000001X ", c.articulo, aplicado), c.pendiente) << c.articulo;
        EXPECT_EQ(aplicado, c.aplicado) << c.articulo;
    }
}

}  // namespace

// The stock balance that a report builds from the stored movements, summed
// per article, lot and deposit, after postings of concrete vouchers: an
// automatic lot keeps one code through receipt, delivery, transfer and input
// consumption; the consumption rows' base quantities add up with the
// movements'; an article mixed at the sale is made for it and sold, so that
// only its inputs leave; the inputs' lots are taken from the deposit their
// rows go to.
#include "EntornoStock.h"

using namespace ColCpte;

namespace {

class SaldosPosteo : public EntornoStock {
protected:
    // Per article, lot (blanks shown as ".") and deposit: quantity and
    // quantity in the base unit, as a balance groups them.
    QStringList Saldos(const QString& articulos) {
        return Filas(QStringLiteral("SELECT TRIM(IDARTICULO), REPLACE(NROLOTE, ' ', '.'), IDDEPOSITO, SUM(CANTIDAD), SUM(CANTIDADUD) "
                                    "FROM V_MV_STOCK WHERE TRIM(IDARTICULO) IN (%1) GROUP BY IDARTICULO, NROLOTE, IDDEPOSITO "
                                    "ORDER BY IDARTICULO, NROLOTE, IDDEPOSITO")
                         .arg(articulos));
    }
    // A lot as stored, with its blanks shown as Saldos shows them.
    static QString Lote(const char* lote) { return QString(lote).leftJustified(25, QLatin1Char('.')); }
    QString ff = QString(QChar(0xFF));
};

TEST_F(SaldosPosteo, UnLoteAutomaticoTieneUnSoloCodigoEnTodosLosMovimientos) {
    // A lot typed by hand keeps the left-aligned form its rows already have.
    LineaGrilla manual = Linea("TOR840", "5");
    manual[AUX_NRO_LOTE] = "|7|";
    auto g0 = GrillaArticulos({manual});
    ParametrosStock p0 = Parametros("IR", "000100000009X");
    Postea(*g0, p0);
    ASSERT_FALSE(p0.HayError);

    // Three pairs of gloves by series get the automatic lot 1.
    Configura("AsignacionAutomaticaDeLoteING", "SI");
    LineaGrilla ingreso = Linea("GUANIT", "3", "PAR");
    ingreso[AUX_PIDE_SERIE] = "-1";
    ingreso[AUX_NRO_SERIE] = "|S1|S2|S3|";
    auto g1 = GrillaArticulos({ingreso});
    ParametrosStock p1 = Parametros("IR");
    Postea(*g1, p1);
    ASSERT_FALSE(p1.HayError);
    ASSERT_EQ(p1.LoteFijo, "1");
    Configura("AsignacionAutomaticaDeLoteING", "NO");

    // The picks come back from the lot dialog trimmed: a delivery of S1 and
    // of two of the hand-typed lot.
    LineaGrilla salida = Linea("GUANIT", "1", "PAR");
    salida[AUX_NRO_LOTE] = "|1" + ff + "S1|";
    salida[AUX_NRO_SERIE] = "|1|";
    LineaGrilla salidaManual = Linea("TOR840", "2");
    salidaManual[AUX_NRO_LOTE] = "|7" + ff + "|";
    salidaManual[AUX_NRO_SERIE] = "|2|";
    auto g2 = GrillaArticulos({salida, salidaManual});
    ParametrosStock p2 = Parametros("RM");
    Postea(*g2, p2);
    ASSERT_FALSE(p2.HayError);

    // S2 moves to deposit 0002.
    LineaGrilla transferida = Linea("GUANIT", "1", "PAR");
    transferida[AUX_PIDE_SERIE] = "-1";
    transferida[AUX_NRO_LOTE] = "|1" + ff + "S2|";
    transferida[AUX_NRO_SERIE] = "|1|";
    auto g3 = GrillaArticulos({transferida});
    ParametrosStock p3 = Parametros("TR");
    p3.EsTransferencia = true;
    p3.IdDepositoDestino = "0002";
    Postea(*g3, p3);
    ASSERT_FALSE(p3.HayError);

    // A kit of protective gear takes one pair: S3 is in stock under the lot as stored.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('KITEPP', 'Kit de protección', 'UN', 9)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KITEPP', 'GUANIT', 'PAR', 1)");
    base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) VALUES "
             "('GUANIT', '0001', '                        1', 'S3', 1)");
    auto g4 = GrillaArticulos({Linea("KITEPP", "1")});
    ParametrosStock p4 = Parametros("RM", "000100000002X");
    Postea(*g4, p4);
    ASSERT_FALSE(p4.HayError);

    EXPECT_EQ(Saldos("'GUANIT', 'TOR840'"),
              QStringList({"GUANIT|........................1|0001|0|0", "GUANIT|........................1|0002|1|1",
                           "TOR840|7........................|0001|3|3"}));
    // The hand-typed lot's rows are as they were.
    EXPECT_EQ(Filas("SELECT REPLACE(NROLOTE, ' ', '.') FROM V_MV_STOCK WHERE TC = 'IR' AND IDARTICULO LIKE 'TOR840%'"),
              QStringList({"7........................"}));
}

TEST_F(SaldosPosteo, LaCantidadEnUnidadBaseDelConsumoSumaConLaDelMovimiento) {
    // A kit takes one box of screws; a box is 100 units (S_TA_EQUIV UN/CJ 100).
    base.Sql("UPDATE V_MA_ARTICULOS SET UD_CPRA = 'CJ' WHERE IDARTICULO = 'TOR840'");
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('KITTOR', 'Kit de tornillería', 'UN', 40)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KITTOR', 'TOR840', 'CJ', 1)");
    // Two kits, and one box of screws delivered as such.
    LineaGrilla caja = Linea("TOR840", "1", "CJ");
    caja[UD_BASE] = "UN";
    caja[AUX_COEFICIENTE] = "100";
    caja[CANTIDAD_UD_BASE] = "100";
    auto g = GrillaArticulos({Linea("KITTOR", "2"), caja});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("PE", "TRIM(IDARTICULO), IDUNIDAD, CANTIDAD, CANTIDADUD, IDUNIDADBASE, EQUIV_UDBASE"),
              QStringList({"TOR840|CJ  |-2|-200|UN  |100"}));
    // Three boxes out: 300 units.
    EXPECT_EQ(Saldos("'TOR840'"), QStringList({"TOR840||0001|-3|-300"}));
}

TEST_F(SaldosPosteo, ElArticuloMezcladoEnLaVentaNoSaleDosVeces) {
    // Yellow paint mixed at the counter: 25 % oil base, 75 % pigment base.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('PINBAS', 'Base pigmentada', 'LT', 4)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
             "('PINTAM', 'ACEH68', 'LT', 25), ('PINTAM', 'PINBAS', 'LT', 75)");
    LineaGrilla l = Linea("PINTAM", "8", "LT");
    l[AUX_INSUMOS_POR_PORCENTAJE] = "-1";
    for (const char* tc : {"RM", "TR"}) {
        base.Sql("DELETE FROM V_MV_STOCK");
        auto g = GrillaArticulos({l});
        ParametrosStock p = Parametros(tc);
        p.EsTransferencia = QString(tc) == "TR";
        p.IdDepositoDestino = "0002";
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << tc;
        if (QString(tc) == "RM") {
            // The sale takes 8 out; the paint made of its inputs comes in for
            // it: the paint's stock is as before, the bases are 2 and 6 less.
            EXPECT_EQ(Movimientos("PE", "TRIM(IDARTICULO), CANTIDAD, CANTIDADUD"),
                      QStringList({"PINTAM|8|8", "ACEH68|-2|-2", "PINBAS|-6|-6"}));
            EXPECT_EQ(Saldos("'PINTAM', 'ACEH68', 'PINBAS'"),
                      QStringList({"ACEH68||0001|-2|-2", "PINBAS||0001|-6|-6", "PINTAM||0001|0|0"}));
        } else {
            // A transfer's two consumptions cancel out; the paint only moves.
            EXPECT_EQ(Saldos("'PINTAM', 'ACEH68', 'PINBAS'"),
                      QStringList({"ACEH68||0002|0|0", "PINBAS||0002|0|0", "PINTAM||0001|-8|-8", "PINTAM||0002|8|8"}));
        }
    }
}

TEST_F(SaldosPosteo, LosLotesDeLosInsumosSeBuscanEnElDepositoDeSuFila) {
    // KITFIJ takes 8 ARA10 per kit; ARA10 has a lot in each deposit.
    base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
             "('ARA10', '0001', 'A-0001', 20), ('ARA10', '0002', 'A-0002', 20), ('ARA10', '0003', 'A-0003', 20)");
    struct Caso {
        const char* deposito;     // the voucher's
        const char* deLaLinea1;   // column 6 of each line
        const char* deLaLinea2;
        QStringList saldos;
    };
    const Caso casos[] = {
        // Each line's own deposit, else the configured default (0001).
        {"ELDELGRID", "0002", "", {"ARA10|" + Lote("A-0001") + "|0001|-8|-8", "ARA10|" + Lote("A-0002") + "|0002|-8|-8"}},
        // The voucher's deposit for a line without one, the line's for the other.
        {"0003", "0002", "", {"ARA10|" + Lote("A-0002") + "|0002|-8|-8", "ARA10|" + Lote("A-0003") + "|0003|-8|-8"}},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        LineaGrilla a = Linea("KITFIJ", "1"), b = Linea("KITFIJ", "1");
        a[DEPOSITO] = c.deLaLinea1;
        b[DEPOSITO] = c.deLaLinea2;
        auto g = GrillaArticulos({a, b});
        ParametrosStock p = Parametros("RM");
        p.IdDeposito = c.deposito;
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.deposito;
        EXPECT_EQ(Saldos("'ARA10'"), c.saldos) << c.deposito;
    }
}

TEST_F(SaldosPosteo, ElTipoDeOrigenDeLaGrillaVuelveComoLoDejaLaUltimaFila) {
    // The last row a consumption row: its line's type as a quoted literal;
    // the last row a movement: the bare type.
    struct Caso {
        const char* articulo;
        QString devuelto;
    };
    for (const Caso& c : {Caso{"KITFIJ", "'PR'"}, Caso{"TOR840", "PR"}}) {
        LineaGrilla l = Linea(c.articulo, "1");
        l[AUX_CPTE_ORIGEN] = "PR  000100000118X";
        auto g = GrillaArticulos({l});
        ParametrosStock p = Parametros("RM");
        p.TcOrigen = "ELDELGRID";
        p.ComprobanteOrigen = "ELDELGRID";
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.articulo;
        EXPECT_EQ(p.TcOrigen, c.devuelto) << c.articulo;
        base.Sql("DELETE FROM V_MV_STOCK");
    }
}

}  // namespace

// The stock balance that a report builds from the stored movements, summed
// per article, lot and deposit, after postings of concrete vouchers: an
// automatic lot keeps one code through receipt, delivery, transfer and input
// consumption; the consumption rows' base quantities add up with the
// movements'; an article mixed at the sale is made for it and sold, so that
// only its inputs leave; the inputs' lots are taken from the deposit their
// rows go to.
#include "EntornoStock.h"
#include "vouchers/FrmLoteyPosicion.h"
#include "platform/db/ConexionSQLite.h"
#include <sqlite3.h>
#include <QRegularExpression>
#include <algorithm>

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
    static QString Automatico(const char* lote) { return QString(lote).rightJustified(25, QLatin1Char('.')); }
    QString ff = QString(QChar(0xFF));

    // The lot table as the server keeps it from the movements: stock per
    // article, deposit, lot and series.
    void ActualizaLotes() {
        base.Sql("DELETE FROM STK_SERIES_Y_LOTES");
        base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                 "SELECT IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, SUM(CANTIDADUD) FROM V_MV_STOCK "
                 "WHERE NROLOTE IS NOT NULL GROUP BY IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE");
    }
    // The lot table per article, lot (blanks shown as ".") and deposit.
    QStringList SaldosLotes(const QString& articulos) {
        return Filas(QStringLiteral("SELECT TRIM(IDARTICULO), REPLACE(NROLOTE, ' ', '.'), SUBSTR('000' || IDDEPOSITO, -4), SUM(CANTIDAD) "
                                    "FROM STK_SERIES_Y_LOTES WHERE TRIM(IDARTICULO) IN (%1) GROUP BY IDARTICULO, NROLOTE, IDDEPOSITO "
                                    "ORDER BY IDARTICULO, NROLOTE, IDDEPOSITO")
                         .arg(articulos));
    }
    // Balances without their base-unit column, as the lot table holds them.
    static QStringList SinUltimaColumna(QStringList saldos) {
        return saldos.replaceInStrings(QRegularExpression("\\|[^|]*$"), "");
    }
    // The balance in the base unit per article, lot (blanks shown as ".")
    // and deposit, as the lot table (SaldosLotes) shows it.
    QStringList SaldosBase(const QString& articulos) {
        return Filas(QStringLiteral("SELECT TRIM(IDARTICULO), REPLACE(NROLOTE, ' ', '.'), IDDEPOSITO, SUM(CANTIDADUD) "
                                    "FROM V_MV_STOCK WHERE TRIM(IDARTICULO) IN (%1) GROUP BY IDARTICULO, NROLOTE, IDDEPOSITO "
                                    "ORDER BY IDARTICULO, NROLOTE, IDDEPOSITO")
                         .arg(articulos));
    }
    // The same without the lotless balance, which the lot table does not keep.
    QStringList SaldosBaseConLote(const QString& articulos) {
        QStringList s = SaldosBase(articulos);
        s.erase(std::remove_if(s.begin(), s.end(), [](const QString& f) { return f.section('|', 1, 1).isEmpty(); }), s.end());
        return s;
    }
    // A line of boxes of welding rods (a box holds 5 KG: S_TA_EQUIV ELE25 KG/CJ
    // 5), with its picks and the kilograms taken of each, as the lot dialog
    // hands them back in the unit the lots are kept in.
    static LineaGrilla Cajas(double cajas, const QString& lotes, const QString& kilos) {
        LineaGrilla l = Electrodos(QByteArray::number(cajas).constData());
        l[UD] = "CJ";
        l[AUX_COEFICIENTE] = "5";
        l[CANTIDAD_UD_BASE] = QString::number(cajas * 5);
        l[AUX_NRO_LOTE] = lotes;
        l[AUX_NRO_SERIE] = kilos;
        return l;
    }
    // A line of welding rods by lot, in kilograms.
    static LineaGrilla Electrodos(const char* kilos) {
        LineaGrilla l = Linea("ELE25", kilos, "KG");
        l[AUX_PIDE_LOTE] = "-1";
        return l;
    }
    // Receives kilograms of welding rods into deposit 0001, under a typed
    // lot or, with none, under the next automatic lot.
    void RecibeElectrodos(const char* kilos, const char* id, const char* loteTipeado = nullptr,
                          const char* deposito = "0001") {
        Configura("AsignacionAutomaticaDeLoteING", loteTipeado ? "NO" : "SI");
        LineaGrilla l = Electrodos(kilos);
        if (loteTipeado) l[AUX_NRO_LOTE] = QString("|%1|").arg(loteTipeado);
        auto g = GrillaArticulos({l});
        ParametrosStock p = Parametros("IR", id);
        p.IdDeposito = deposito;
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << id;
        Configura("AsignacionAutomaticaDeLoteING", "NO");
    }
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
    ParametrosStock p3 = Transferencia();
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

// The origin type comes back as the posting left it: bare after a
// movement row, and as the literal the rows are built from when no row was
// written ("NULL" when none was given; the grid's marker as it came).
TEST_F(SaldosPosteo, ElTipoDeOrigenSinMovimientosVuelveComoLiteral) {
    struct Caso {
        QString cantidad, dado, devuelto;
    };
    for (const Caso& c : {Caso{"1", " oc ", "oc"}, Caso{"0", " oc ", "'oc'"}, Caso{"0", "", "NULL"}, Caso{"0", "O'C", "'OC'"},
                          Caso{"0", "ELDELGRID", "ELDELGRID"}}) {
        auto g = GrillaArticulos({Linea("TOR840", c.cantidad)});
        ParametrosStock p = Parametros("RM");
        p.TcOrigen = c.dado;
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.dado.toStdString();
        EXPECT_EQ(p.TcOrigen, c.devuelto) << c.cantidad.toStdString() << " [" << c.dado.toStdString() << "]";
        base.Sql("DELETE FROM V_MV_STOCK");
    }
}

TEST_F(SaldosPosteo, UnaTransferenciaDeVariosLotesEntraEnElDestinoConLoQueSalioDeCadaLote) {
    // Automatic lots 1 (10 KG) and 2 (5 KG) in deposit 0001; the lot dialog
    // hands back the picks and, parallel to them, the quantities taken.
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("10", "000100000001X"));
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("5", "000100000002X"));
    struct Caso {
        const char* kilos;
        QString lotes, cantidades;
        QStringList saldos;
    };
    const QString a1 = Automatico("1"), a2 = Automatico("2");
    const Caso casos[] = {
        {"7", "|1" + ff + "|2" + ff + "|", "|3|4|",
         {"ELE25|" + a1 + "|0001|7|7", "ELE25|" + a1 + "|0002|3|3", "ELE25|" + a2 + "|0001|1|1", "ELE25|" + a2 + "|0002|4|4"}},
        // Equal quantities are two items all the same.
        {"6", "|1" + ff + "|2" + ff + "|", "|3|3|",
         {"ELE25|" + a1 + "|0001|7|7", "ELE25|" + a1 + "|0002|3|3", "ELE25|" + a2 + "|0001|2|2", "ELE25|" + a2 + "|0002|3|3"}},
        {"3", "|1" + ff + "|", "|3|", {"ELE25|" + a1 + "|0001|7|7", "ELE25|" + a1 + "|0002|3|3", "ELE25|" + a2 + "|0001|5|5"}},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK WHERE TC = 'TR'");
        LineaGrilla l = Electrodos(c.kilos);
        l[AUX_NRO_LOTE] = c.lotes;
        l[AUX_NRO_SERIE] = c.cantidades;
        auto g = GrillaArticulos({l});
        ParametrosStock p = Transferencia();
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.cantidades.toStdString();
        EXPECT_EQ(Saldos("'ELE25'"), c.saldos) << c.cantidades.toStdString();
        ActualizaLotes();
        EXPECT_EQ(SaldosLotes("'ELE25'"), SinUltimaColumna(c.saldos)) << c.cantidades.toStdString();
        // A quantity is no serial number.
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TR' AND NROSERIE IS NOT NULL").ComoEntero(), 0);
    }
}

TEST_F(SaldosPosteo, UnaTransferenciaConSeriesMueveCadaSerieConSuLote) {
    // Two drills by serial number in lot L1, received, go to deposit 0002.
    LineaGrilla recibida = Linea("TOR840", "2");
    recibida[AUX_PIDE_SERIE] = "-1";
    recibida[AUX_NRO_LOTE] = "|L1|L1|";
    recibida[AUX_NRO_SERIE] = "|S1|S2|";
    auto gr = GrillaArticulos({recibida});
    ParametrosStock pr = Parametros("IR");
    Postea(*gr, pr);
    ASSERT_FALSE(pr.HayError);
    LineaGrilla l = Linea("TOR840", "2");
    l[AUX_PIDE_SERIE] = "-1";
    l[AUX_NRO_LOTE] = "|L1" + ff + "S1|L1" + ff + "S2|";
    l[AUX_NRO_SERIE] = "|1|1|";
    auto g = GrillaArticulos({l});
    ParametrosStock p = Transferencia();
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("TR", "TRIM(NROLOTE), TRIM(NROSERIE), IDDEPOSITO, CANTIDAD, CANTIDADUD"),
              QStringList({"L1|S1|0001|-1|-1", "L1|S2|0001|-1|-1", "L1|S1|0002|1|1", "L1|S2|0002|1|1"}));
}

TEST_F(SaldosPosteo, ElConsumoDeUnInsumoQuedaEnLaUnidadBaseDelInsumo) {
    // A welding kit (UN) takes 1 CJ of rods per kit; rods are kept in KG and
    // a box holds 5 KG (S_TA_EQUIV ELE25 KG/CJ 5). A box of screw kits holds
    // 10 kits, and a kit takes 50 screws (UN).
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, UD_CPRA) VALUES "
             "('KITELE', 'Kit de soldadura', 'UN', 30, NULL), ('KITTOR', 'Kit de tornillería', 'UN', 40, 'CJ')");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
             "('KITELE', 'ELE25', 'CJ', 1), ('KITTOR', 'TOR840', 'UN', 50)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('KITTOR', 'UN', 'CJ', 10)");
    LineaGrilla cajaDeKits = Linea("KITTOR", "2", "CJ");
    cajaDeKits[UD_BASE] = "UN";
    cajaDeKits[AUX_COEFICIENTE] = "10";
    cajaDeKits[CANTIDAD_UD_BASE] = "20";
    struct Caso {
        LineaGrilla linea;
        QString consumo;  // article, unit, quantity, base quantity, base unit, coefficient
        QStringList saldos;
    };
    const Caso casos[] = {
        {Linea("KITELE", "2"), "ELE25|CJ  |-2|-10|KG  |5", {"ELE25||0001|-2|-10"}},
        {cajaDeKits, "TOR840|UN  |-1000|-1000|UN  |1", {"TOR840||0001|-1000|-1000"}},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        auto g = GrillaArticulos({c.linea});
        ParametrosStock p = Parametros("RM");
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.consumo.toStdString();
        EXPECT_EQ(Movimientos("PE", "TRIM(IDARTICULO), IDUNIDAD, CANTIDAD, CANTIDADUD, IDUNIDADBASE, EQUIV_UDBASE"),
                  QStringList({c.consumo}));
        EXPECT_EQ(Saldos("'ELE25', 'TOR840'"), c.saldos) << c.consumo.toStdString();
    }
}

TEST_F(SaldosPosteo, UnLoteTipeadoNoSeConfundeConElAutomaticoDeIgualNumero) {
    // Lot "2" typed by hand while automatic lots were off (4 KG), then the
    // automatic lots 1 (10 KG) and 2 (5 KG).
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("4", "000100000001X", "2"));
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("10", "000100000002X"));
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("5", "000100000003X"));
    ActualizaLotes();
    // The 4 KG of the typed lot are delivered; the pick comes back trimmed.
    LineaGrilla salida = Electrodos("4");
    salida[AUX_NRO_LOTE] = "|2" + ff + "|";
    salida[AUX_NRO_SERIE] = "|4|";
    auto g = GrillaArticulos({salida});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    ActualizaLotes();
    // Later, 3 KG more are received under the typed lot "2".
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("3", "000100000004X", "2"));
    const QStringList saldos = {"ELE25|" + Automatico("1") + "|0001|10|10", "ELE25|" + Automatico("2") + "|0001|5|5",
                                "ELE25|" + Lote("2") + "|0001|3|3"};
    EXPECT_EQ(Saldos("'ELE25'"), saldos);
    ActualizaLotes();
    EXPECT_EQ(SaldosLotes("'ELE25'"), SinUltimaColumna(saldos));
}

TEST_F(SaldosPosteo, CadaLoteDeUnaLineaEnOtraUnidadMueveLoQueSeTomoDeEl) {
    // Automatic lots 1 (10 KG) and 2 (5 KG) in deposit 0001. Two boxes
    // (10 KG) take 6 KG of lot 1 and 4 KG of lot 2.
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("10", "000100000001X"));
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("5", "000100000002X"));
    const QString a1 = Automatico("1"), a2 = Automatico("2");
    ASSERT_EQ(SaldosBase("'ELE25'"), QStringList({"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|5"}));
    struct Caso {
        const char* tc;
        QString lotes;       // the picks; 6 KG of the first and 4 KG of the second
        QStringList filas;   // deposit, unit, quantity, base quantity
        QStringList saldos;  // in the base unit
    };
    const Caso casos[] = {
        // A transfer's entry mirrors its exit, lot by lot.
        {"TR", "|1" + ff + "|2" + ff + "|",
         {"0001|CJ  |-1,2|-6", "0001|CJ  |-0,8|-4", "0002|CJ  |1,2|6", "0002|CJ  |0,8|4"},
         {"ELE25|" + a1 + "|0001|4", "ELE25|" + a1 + "|0002|6", "ELE25|" + a2 + "|0001|1", "ELE25|" + a2 + "|0002|4"}},
        {"RM", "|1" + ff + "|2" + ff + "|", {"0001|CJ  |-1,2|-6", "0001|CJ  |-0,8|-4"},
         {"ELE25|" + a1 + "|0001|4", "ELE25|" + a2 + "|0001|1"}},
        // 4 KG taken without a lot, the lot dialog's last row.
        {"RM", "|1" + ff + "|" + ff + "|", {"0001|CJ  |-1,2|-6", "0001|CJ  |-0,8|-4"},
         {"ELE25||0001|-4", "ELE25|" + a1 + "|0001|4", "ELE25|" + a2 + "|0001|5"}},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK WHERE TC IN ('TR', 'RM')");
        auto g = GrillaArticulos({Cajas(2, c.lotes, "|6|4|")});
        ParametrosStock p = QString(c.tc) == "TR" ? Transferencia() : Parametros(c.tc);
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.tc;
        EXPECT_EQ(Movimientos(c.tc, "IDDEPOSITO, IDUNIDAD, CANTIDAD, CANTIDADUD"), c.filas) << c.tc;
        EXPECT_EQ(SaldosBase("'ELE25'"), c.saldos) << c.tc;
        ActualizaLotes();
        EXPECT_EQ(SaldosLotes("'ELE25'"), SaldosBaseConLote("'ELE25'")) << c.tc;
    }
}

TEST_F(SaldosPosteo, UnaLineaPorLotesEnUnaUnidadSinEquivalenciaNoSeGraba) {
    // A bag the rods have no equivalence for: what each lot gives in bags
    // is unknown, and the posting stores nothing.
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("10", "000100000001X"));
    LineaGrilla l = Cajas(2, "|1" + ff + "|", "|6|");
    l[UD] = "BL";
    auto g = GrillaArticulos({l});
    ParametrosStock p = Parametros("RM");
    respuestas.Espera(1);
    Postea(*g, p);
    EXPECT_TRUE(p.HayError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains("no tiene equivalencia de KG a BL")) << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'RM'").ComoEntero(), 0);
}

TEST_F(SaldosPosteo, LosLotesDeUnInsumoEnOtraUnidadSeRepartenEnSuUnidadBase) {
    // A welding kit (UN) takes 1 CJ of rods per kit; rods are kept in KG and
    // a box holds 5 KG. Two kits take 10 KG. The bill names the rods by
    // their code or by their barcode.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('KITELE', 'Kit de soldadura', 'UN', 30)");
    struct Caso {
        const char* insumo;
        QVector<QPair<const char*, const char*>> lotes;  // typed lot, KG received into 0001
        QStringList consumo;  // lot, unit, quantity, base quantity, base unit, coefficient
        QStringList saldos;   // in the base unit
    };
    const Caso casos[] = {
        {"ELE25", {{"A1", "4"}, {"A2", "10"}},
         {"A1|KG  |-4|-4|KG  |1", "A2|KG  |-6|-6|KG  |1"},
         {"ELE25|" + Lote("A1") + "|0001|0", "ELE25|" + Lote("A2") + "|0001|4"}},
        // The lots fall short: the rest is taken without a lot.
        {"ELE25", {{"A1", "1"}}, {"A1|KG  |-1|-1|KG  |1", "|KG  |-9|-9|KG  |1"},
         {"ELE25||0001|-9", "ELE25|" + Lote("A1") + "|0001|0"}},
        {"2000000000086", {{"A1", "4"}, {"A2", "10"}},
         {"A1|KG  |-4|-4|KG  |1", "A2|KG  |-6|-6|KG  |1"},
         {"ELE25|" + Lote("A1") + "|0001|0", "ELE25|" + Lote("A2") + "|0001|4"}},
        // Without lots, two boxes of 5 KG each, stored in the bill's unit.
        {"2000000000086", {}, {"|CJ  |-2|-10|KG  |5"}, {"ELE25||0001|-10"}},
    };
    int recibidos = 0;
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        base.Sql("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITELE'");
        base.Sql(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
                                "('KITELE', '%1', 'CJ', 1)")
                     .arg(c.insumo));
        for (const auto& [lote, kilos] : c.lotes)
            ASSERT_NO_FATAL_FAILURE(RecibeElectrodos(kilos, QString("000100000%1X").arg(++recibidos, 3, 10, QChar('0')).toLatin1().constData(), lote));
        ActualizaLotes();
        auto g = GrillaArticulos({Linea("KITELE", "2")});
        ParametrosStock p = Parametros("RM");
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.insumo;
        EXPECT_EQ(Movimientos("PE", "TRIM(NROLOTE), IDUNIDAD, CANTIDAD, CANTIDADUD, IDUNIDADBASE, EQUIV_UDBASE"), c.consumo)
            << c.insumo;
        EXPECT_EQ(Filas("SELECT DISTINCT TRIM(IDARTICULO) FROM V_MV_STOCK WHERE TC = 'PE'"), QStringList({"ELE25"})) << c.insumo;
        EXPECT_EQ(SaldosBase("'ELE25'"), c.saldos) << c.insumo;
        ActualizaLotes();
        EXPECT_EQ(SaldosLotes("'ELE25'"), SaldosBaseConLote("'ELE25'")) << c.insumo;
    }
}

TEST_F(SaldosPosteo, LosInsumosPorLotesSalenYVuelvenPorLosLotesQueTienenStock) {
    // A welding kit takes 1 CJ (5 KG) of rods, kept by lots: A1 (4 KG) and
    // A2 (10 KG) in 0001, A3 (8 KG) in 0002. Two kits move 10 KG of rods.
    // Whichever way the rods move, they are shared out over the lots with
    // stock where they move, in the order of their numbers: each lot takes
    // its whole balance until the quantity is covered, the last one what is
    // missing, and what the lots do not cover moves without a lot.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('KITELE', 'Kit de soldadura', 'UN', 30)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KITELE', 'ELE25', 'CJ', 1)");
    struct Caso {
        const char* tc;
        const char* kits;
        QStringList consumo;  // lot, deposit, base quantity
        const char* deposito = "";  // column 6
        int signoRemota = 0;
    };
    const Caso casos[] = {
        // A negative receipt takes the kits, and so their rods, out: whole
        // lots first, never more than a lot holds.
        {"IR", "-2", {"A1|0001|-4", "A2|0001|-6"}},
        // A receipt brings the rods back into the same lots, in the same shares.
        {"IR", "2", {"A1|0001|4", "A2|0001|6"}},
        // More than the lots hold: the rest comes in without a lot.
        {"IR", "4", {"A1|0001|4", "A2|0001|10", "|0001|6"}},
        // A negative delivery brings them back as a receipt does.
        {"RM", "-2", {"A1|0001|4", "A2|0001|6"}},
        // Into a deposit where the rods keep no lot (they have lots only in
        // other deposits): no lot is made up.
        {"IR", "2", {"|0003|10"}, "0003"},
        // A remote sign of 1 brings the kit, and its rods, into the voucher's
        // deposit whatever column 6 says: into that deposit's lots.
        {"RM", "2", {"A1|0001|4", "A2|0001|6"}, "0003", 1},
        // Column 6 names where the line moves, and the lots are that deposit's.
        {"RM", "-2", {"A3|0002|8", "|0002|2"}, "0002"},
        // A transfer brings into its destination what it takes out of it
        // again, share by share: every lot is left as it was.
        {"TR", "2", {"A3|0002|8", "|0002|2", "A3|0002|-8", "|0002|-2"}},
    };
    int recibidos = 0, numero = 0;
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        for (const auto& [lote, kilos, deposito] : {std::tuple{"A1", "4", "0001"}, {"A2", "10", "0001"}, {"A3", "8", "0002"}})
            ASSERT_NO_FATAL_FAILURE(RecibeElectrodos(
                kilos, QString("000100000%1X").arg(++recibidos, 3, 10, QChar('0')).toLatin1().constData(), lote, deposito));
        ActualizaLotes();
        const QStringList antes = SaldosLotes("'ELE25'");
        LineaGrilla l = Linea("KITELE", c.kits);
        if (*c.deposito) l[DEPOSITO] = c.deposito;
        auto g = GrillaArticulos({l});
        ParametrosStock p = Parametros(c.tc, QString("00020000%1X").arg(++numero, 4, 10, QChar('0')));
        p.SignoRemota = qint16(c.signoRemota);
        p.EsTransferencia = QString(c.tc) == "TR";
        if (p.EsTransferencia) p.IdDepositoDestino = "0002";
        Postea(*g, p);
        const std::string que = std::string(c.tc) + " " + c.kits + " col6[" + c.deposito + "] signo remoto " +
                                std::to_string(c.signoRemota);
        ASSERT_FALSE(p.HayError) << que << ": " << (respuestas.Cajas().isEmpty() ? "" : respuestas.Cajas()[0].texto.toStdString());
        EXPECT_EQ(Movimientos("PE", "TRIM(NROLOTE), IDDEPOSITO, CANTIDADUD"), c.consumo) << que;
        ActualizaLotes();
        if (p.EsTransferencia) {
            EXPECT_EQ(SaldosLotes("'ELE25'"), antes) << que;
        }
        for (const QString& saldo : SaldosLotes("'ELE25'")) EXPECT_GE(saldo.section('|', 3).toDouble(), 0) << saldo.toStdString();
    }
}

TEST_F(SaldosPosteo, UnInsumoPorLotesSinUnidadEnLaListaSeGuardaSinUnidad) {
    // A kit whose bill names its rods (2.5 per kit) without a unit: the
    // quantity is in the rods' base unit, KG, and each lot's row, like the
    // row of an input without lots, names no unit of its own. Lots A1 (4
    // KG) and A2 (10 KG) in 0001.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('KITELE', 'Kit de soldadura', 'UN', 30)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KITELE', 'ELE25', '', 2.5)");
    struct Caso {
        const char* tc;
        const char* kits;
        QStringList consumo;  // lot, unit, quantity, base quantity, base unit, coefficient
    };
    const Caso casos[] = {
        {"IR", "2", {"A1|NULL|4|4|KG  |1", "A2|NULL|1|1|KG  |1"}},
        {"RM", "2", {"A1|NULL|-4|-4|KG  |1", "A2|NULL|-1|-1|KG  |1"}},
        {"RM", "8", {"A1|NULL|-4|-4|KG  |1", "A2|NULL|-10|-10|KG  |1", "|NULL|-6|-6|KG  |1"}},
    };
    int recibidos = 0, numero = 0;
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        for (const auto& [lote, kilos] : {std::pair{"A1", "4"}, {"A2", "10"}})
            ASSERT_NO_FATAL_FAILURE(
                RecibeElectrodos(kilos, QString("000100000%1X").arg(++recibidos, 3, 10, QChar('0')).toLatin1().constData(), lote));
        ActualizaLotes();
        auto g = GrillaArticulos({Linea("KITELE", c.kits)});
        ParametrosStock p = Parametros(c.tc, QString("00020000%1X").arg(++numero, 4, 10, QChar('0')));
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.tc << " " << c.kits;
        EXPECT_EQ(Movimientos("PE", "TRIM(NROLOTE), COALESCE(IDUNIDAD, 'NULL'), CANTIDAD, CANTIDADUD, IDUNIDADBASE, EQUIV_UDBASE"),
                  c.consumo)
            << c.tc << " " << c.kits;
    }
}

TEST_F(SaldosPosteo, ConSignoRemota1LosInsumosEntranDondeEntraElKit) {
    // A remote sign of 1 brings every line into the voucher's deposit
    // (0002), whatever its column 6 says: the kit's inputs come in with it.
    LineaGrilla l = Linea("KITFIJ", "1");
    l[DEPOSITO] = "0003";
    auto g = GrillaArticulos({l});
    ParametrosStock p = Parametros("RM");
    p.IdDeposito = "0002";
    p.SignoRemota = 1;
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Saldos("'KITFIJ', 'ARA10', 'BUL1050', 'TUE10'"),
              QStringList({"ARA10||0002|8|8", "BUL1050||0002|4|4", "KITFIJ||0002|1|1", "TUE10||0002|4|4"}));
}

TEST_F(SaldosPosteo, ElLoteElegidoPorPosicionSeGuardaEnLaFormaDeSuStock) {
    // Typed lot "2" (4 KG) at position A-01, automatic lot 2 (5 KG) at A-02;
    // automatic lot 1 (10 KG) has no position.
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("4", "000100000001X", "2"));
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("10", "000100000002X"));
    ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("5", "000100000003X"));
    ActualizaLotes();
    const QString a2 = QString("2").rightJustified(25, QLatin1Char(' '));
    base.Sql("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES ('0001', 'A-01', 1), ('0001', 'A-02', 2)");
    base.Sql(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, NROLOTE, IDUNIDADBASE, SALDO) VALUES "
                            "('0001', 'A-01', 'ELE25', '2', 'KG', 4), ('0001', 'A-02', 'ELE25', '%1', 'KG', 5)")
                 .arg(a2));
    // The clerk takes the 5 KG at A-02.
    FrmLoteyPosicion f;
    f.Cantidad1 = 5, f.EsPosicion = true, f.EsLote = true, f.IUNIDAD = "KG", f.Articulo = "ELE25", f.Deposito = "0001";
    f.CargaDatos();
    ASSERT_EQ(f.MSFlexGrid1.Rows(), 3);
    const int filaA02 = f.MSFlexGrid1.TextMatrix(1, FrmLoteyPosicion::COL_POSICION) == "A-02" ? 1 : 2;
    for (int r = 1; r < 3; ++r) f.MSFlexGrid1.SetTextMatrix(r, FrmLoteyPosicion::COL_CANT, r == filaA02 ? "5" : "0");
    f.CmdAceptar_Click();
    ASSERT_TRUE(f.Descargado());
    EXPECT_EQ(f.Lotes, "|" + a2 + "|");
    EXPECT_EQ(f.Posiciones, "|A-02*5|");
    // One box (5 KG) out of the lot picked.
    auto g = GrillaArticulos({Cajas(1, f.Lotes, "|5|")});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    const QStringList saldos = {"ELE25|" + Automatico("1") + "|0001|10", "ELE25|" + Automatico("2") + "|0001|0",
                                "ELE25|" + Lote("2") + "|0001|4"};
    EXPECT_EQ(SaldosBase("'ELE25'"), saldos);
    ActualizaLotes();
    EXPECT_EQ(SaldosLotes("'ELE25'"), saldos);
}

TEST_F(SaldosPosteo, ReglasDeLosLotesDeSalida) {
    // Each case receives its lots, rebuilds the lot table (or not), then
    // delivers a line of boxes with its picks in KG from deposit `salida`.
    const QString a2 = Automatico("2"), t2 = Lote("2"), a1 = Automatico("1");
    const QString auto2 = QString("2").rightJustified(25, QLatin1Char(' '));
    struct Recibo {
        const char* kilos;
        const char* tipeado;  // null: the next automatic lot
        const char* deposito;
    };
    struct Caso {
        const char* regla;
        QVector<Recibo> recibos;
        bool tablaDeLotes;     // the lot table rebuilt from the movements
        const char* salida;    // the line's deposit (the voucher's is 0001)
        double cajas;
        QString lotes, kilos;
        QStringList saldos;    // in the base unit
    };
    const Caso casos[] = {
        // A trimmed pick is looked up in the lot table in the line's deposit:
        // there only the automatic lot 2 has stock.
        {"el deposito de la linea", {{"10", nullptr, "0002"}, {"5", nullptr, "0002"}, {"4", "2", "0001"}}, true, "0002", 1,
         "|2" + ff + "|", "|5|",
         {"ELE25|" + a1 + "|0002|10", "ELE25|" + a2 + "|0002|0", "ELE25|" + t2 + "|0001|4"}},
        // A pick in its stored form is the automatic lot, though the typed
        // lot of the same digits has stock.
        {"la forma guardada", {{"10", nullptr, "0001"}, {"5", nullptr, "0001"}, {"4", "2", "0001"}}, true, "0001", 1,
         "|" + auto2 + ff + "|", "|5|",
         {"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|0", "ELE25|" + t2 + "|0001|4"}},
        // The lot table has neither form: the movements know only the
        // automatic lot 2, which is the one meant...
        {"sin stock en la tabla, solo automatico", {{"10", nullptr, "0001"}, {"5", nullptr, "0001"}}, false, "0001", 1,
         "|2" + ff + "|", "|5|", {"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|0"}},
        // ... and when they know both forms, the typed one is.
        {"sin stock en la tabla, ambas formas", {{"10", nullptr, "0001"}, {"5", nullptr, "0001"}, {"4", "2", "0001"}}, false,
         "0001", 0.8, "|2" + ff + "|", "|4|",
         {"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|5", "ELE25|" + t2 + "|0001|0"}},
        // A lot the list names twice (picked at two positions) is taken
        // twice: 3 + 3 KG of a 6 KG line.
        {"un pick dos veces", {{"10", nullptr, "0001"}}, true, "0001", 1.2, "|1" + ff + "|1" + ff + "|", "|3|3|",
         {"ELE25|" + a1 + "|0001|4"}},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK");
        base.Sql("DELETE FROM STK_SERIES_Y_LOTES");
        int n = 0;
        for (const Recibo& r : c.recibos)
            ASSERT_NO_FATAL_FAILURE(
                RecibeElectrodos(r.kilos, QString("00010000000%1X").arg(++n).toLatin1().constData(), r.tipeado, r.deposito));
        if (c.tablaDeLotes) ActualizaLotes();
        LineaGrilla l = Cajas(c.cajas, c.lotes, c.kilos);
        l[DEPOSITO] = c.salida;
        auto g = GrillaArticulos({l});
        ParametrosStock p = Parametros("RM");
        Postea(*g, p);
        ASSERT_FALSE(p.HayError) << c.regla;
        EXPECT_EQ(SaldosBase("'ELE25'"), c.saldos) << c.regla;
    }
}

// ---- One rule for every item of a line ---------------------------------------------------
// Automatic lots 1 (10 KG) and 2 (5 KG) of welding rods (kept in KG; a box,
// CJ, holds 5 KG) in deposit 0001; the figures are worked out by hand.

class ItemsDeLinea : public SaldosPosteo {
protected:
    void SetUp() override {
        SaldosPosteo::SetUp();
        ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("10", "000100000001X"));
        ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("5", "000100000002X"));
        ActualizaLotes();
        a1 = Automatico("1"), a2 = Automatico("2");
    }
    // Posts one line; false when the posting was refused.
    bool Postea1(const LineaGrilla& l, ParametrosStock p) {
        auto g = GrillaArticulos({l});
        Postea(*g, p);
        return !p.HayError;
    }
    // Posts one line that is to be refused with one message: true when it was.
    bool Rechaza1(const LineaGrilla& l, ParametrosStock p) {
        respuestas.Espera(1);
        return !Postea1(l, p) && respuestas.Cajas().size() > 0;
    }
    QString Mensaje() const { return respuestas.Cajas().isEmpty() ? QString() : respuestas.Cajas().last().texto; }
    // Leaves only the two receipts of the lots.
    void Borra() { base.Sql("DELETE FROM V_MV_STOCK WHERE NOT (TC = 'IR' AND IDCOMPROBANTE IN ('000100000001X', '000100000002X'))"); }
    int FilasDe(const char* tcs) {
        return int(Consulta(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC IN (%1)").arg(tcs)).ComoEntero());
    }
    QString a1, a2;
};

TEST_F(ItemsDeLinea, ConLaUnidadEquivalenteConfirmadaCadaLoteGuardaLoQueSeTomoDeEl) {
    Configura("ConfirmaUDEquiv", "SI");
    LineaGrilla cajas = Cajas(2, "|1" + ff + "|2" + ff + "|", "|6|4|");
    LineaGrilla kilos = Electrodos("10");
    kilos[AUX_NRO_LOTE] = cajas[AUX_NRO_LOTE];
    kilos[AUX_NRO_SERIE] = "|6|4|";
    for (LineaGrilla* l : {&cajas, &kilos}) (*l)[UD_EQUIV] = "KG", (*l)[CANT_EQUIV] = "10";
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        bool transferencia;
        QStringList saldos;  // before the fix: lot 1 -> 0, lot 2 -> -5, 0002 receiving 10 in each
    };
    const Caso casos[] = {
        {"cajas", cajas, false, {"ELE25|" + a1 + "|0001|4", "ELE25|" + a2 + "|0001|1"}},
        {"kilos", kilos, false, {"ELE25|" + a1 + "|0001|4", "ELE25|" + a2 + "|0001|1"}},
        {"transferencia", cajas, true,
         {"ELE25|" + a1 + "|0001|4", "ELE25|" + a1 + "|0002|6", "ELE25|" + a2 + "|0001|1", "ELE25|" + a2 + "|0002|4"}},
    };
    for (const Caso& c : casos) {
        Borra();
        ASSERT_TRUE(Postea1(c.linea, c.transferencia ? Transferencia() : Parametros("RM"))) << c.nombre << Mensaje().toStdString();
        EXPECT_EQ(SaldosBase("'ELE25'"), c.saldos) << c.nombre;
    }
}

TEST_F(ItemsDeLinea, UnIngresoPorLotesEnCajasGuardaLosKilosQueEntraron) {
    // 2 CJ (10 KG) come in under a typed lot, under the next automatic lot
    // and without a lot; before the fix the first two stored 2 KG.
    struct Caso {
        const char* lote;   // typed; null: automatic; "": none
        QStringList saldos;
    };
    const Caso casos[] = {
        {"L1", {"ELE25|" + Lote("L1") + "|0001|2|10"}},
        {nullptr, {"ELE25|" + Automatico("3") + "|0001|2|10"}},
        {"", {"ELE25||0001|2|10"}},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000009X'");
        Configura("AsignacionAutomaticaDeLoteING", c.lote ? "NO" : "SI");
        LineaGrilla l = Cajas(2, c.lote && *c.lote ? QString("|%1|").arg(c.lote) : QString(), "");
        ASSERT_TRUE(Postea1(l, Parametros("IR", "000100000009X"))) << Mensaje().toStdString();
        EXPECT_EQ(Filas("SELECT TRIM(IDARTICULO), REPLACE(NROLOTE, ' ', '.'), IDDEPOSITO, SUM(CANTIDAD), SUM(CANTIDADUD) "
                        "FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000009X' GROUP BY IDARTICULO, NROLOTE, IDDEPOSITO"),
                  c.saldos)
            << (c.lote ? c.lote : "automatico");
    }
}

TEST_F(ItemsDeLinea, UnIngresoQueNombraUnLoteAutomaticoEnSuFormaGuardadaLoConserva) {
    // 5 KG of the automatic lot 2 come back; before the fix they booked a
    // typed lot "2" and the automatic lot stayed at 5.
    LineaGrilla l = Electrodos("5");
    l[AUX_NRO_LOTE] = "|" + QString("2").rightJustified(25, QLatin1Char(' ')) + "|";
    ASSERT_TRUE(Postea1(l, Parametros("IR", "000100000009X"))) << Mensaje().toStdString();
    EXPECT_EQ(SaldosBase("'ELE25'"), QStringList({"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|10"}));
}

TEST_F(ItemsDeLinea, UnArticuloPorcentualVendidoEnOtraUnidadQuedaEnCero) {
    // PINTAM kept in LT, a can (BD) holds 4 LT, made at the sale of 25 %
    // ACEH68 and 75 % PINBAS: 2 BD sold. Before the fix PINTAM ended at
    // -6 LT (the article row +8 BD / +2 LT).
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('PINBAS', 'Base pigmentada', 'LT', 4)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
             "('PINTAM', 'ACEH68', 'LT', 25), ('PINTAM', 'PINBAS', 'LT', 75)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('PINTAM', 'LT', 'BD', 4)");
    LineaGrilla l = Linea("PINTAM", "2", "BD");
    l[UD_BASE] = "LT";
    l[AUX_COEFICIENTE] = "4";
    l[CANTIDAD_UD_BASE] = "8";
    l[AUX_INSUMOS_POR_PORCENTAJE] = "-1";
    ASSERT_TRUE(Postea1(l, Parametros("RM"))) << Mensaje().toStdString();
    EXPECT_EQ(Movimientos("PE", "TRIM(IDARTICULO), IDUNIDAD, CANTIDAD, CANTIDADUD, IDUNIDADBASE"),
              QStringList({"PINTAM|BD  |2|8|LT  ", "ACEH68|LT  |-2|-2|LT  ", "PINBAS|LT  |-6|-6|LT  "}));
    EXPECT_EQ(Saldos("'PINTAM', 'ACEH68', 'PINBAS'"),
              QStringList({"ACEH68||0001|-2|-2", "PINBAS||0001|-6|-6", "PINTAM||0001|0|0"}));
}

TEST_F(ItemsDeLinea, LoQueNoSePuedeConvertirSeRechazaSinGuardarNada) {
    // A kit whose input is in bags (BL) of rods, which have no BL
    // equivalence; a box CX whose equivalence has coefficient 0, as a kit's
    // input and as a line by lots. Before the fix: -2 BL, -2 CX and 0 CX
    // stored in the KG balance.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES "
             "('KITBL', 'Kit en bolsas', 'UN', 1), ('KITCX', 'Kit en cajas', 'UN', 1)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
             "('KITBL', 'ELE25', 'BL', 1), ('KITCX', 'ELE25', 'CX', 1)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ELE25', 'KG', 'CX', 0)");
    // Lines without items in BL and in CX whose base quantity (column 74)
    // is empty, which before the fix stored 0 KG leaving and 2 KG coming in.
    LineaGrilla porLotes = Cajas(2, "|1" + ff + "|", "|10|");
    porLotes[UD] = "CX";
    LineaGrilla bolsas = Linea("ELE25", "2", "BL"), cx = Linea("ELE25", "2", "CX");
    bolsas[UD_BASE] = cx[UD_BASE] = "KG";
    struct Caso {
        LineaGrilla linea;
        QStringList dice;
        bool entrando;  // refused coming in as well
    };
    const Caso casos[] = {
        {Linea("KITBL", "2"), {"ELE25", "no tiene equivalencia de BL a KG"}, false},
        {Linea("KITCX", "2"), {"ELE25", "CX", "KG", "coeficiente 0"}, false},
        {porLotes, {"ELE25", "CX", "KG", "coeficiente 0"}, false},
        {bolsas, {"ELE25", "no tiene equivalencia de BL a KG"}, true},
        {cx, {"ELE25", "CX", "KG", "coeficiente 0"}, true},
    };
    for (const Caso& c : casos) {
        for (const char* tc : {"RM", "TR", "IR"}) {
            if (QString(tc) == "IR" && !c.entrando) continue;
            EXPECT_TRUE(Rechaza1(c.linea, QString(tc) == "TR" ? Transferencia() : Parametros(tc))) << c.dice.join(' ').toStdString();
            for (const QString& d : c.dice) EXPECT_TRUE(Mensaje().contains(d)) << tc << " " << Mensaje().toStdString();
            EXPECT_EQ(FilasDe("'RM', 'TR', 'PE', 'IR'"), 2) << tc << " " << c.dice.join(' ').toStdString();
        }
    }
}

TEST_F(ItemsDeLinea, UnaLineaPesableSinItemsGuardaLoPesadoOLoQueDiceSuUnidad) {
    // A weighable line without lots stores what was weighed (column 74);
    // not weighed (empty), it stores its quantity in KG. Before the fix an
    // unweighed line stored 0 KG, in boxes and coming in by the kilogram.
    struct Caso {
        const char* tc;
        const char* unidad;
        const char* pesado;
        QStringList saldos;  // lotless, beside lots 1 (10 KG) and 2 (5 KG) in 0001
    };
    const Caso casos[] = {
        {"RM", "CJ", "", {"ELE25||0001|-10"}},
        {"IR", "CJ", "", {"ELE25||0001|10"}},
        {"TR", "CJ", "", {"ELE25||0001|-10", "ELE25||0002|10"}},
        {"IR", "KG", "", {"ELE25||0001|2"}},
        {"RM", "CJ", "9", {"ELE25||0001|-9"}},
        {"IR", "CJ", "11", {"ELE25||0001|11"}},
    };
    for (const Caso& c : casos) {
        Borra();
        LineaGrilla l = Linea("ELE25", "2", c.unidad);
        l[UD_BASE] = "KG", l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = c.pesado;
        ASSERT_TRUE(Postea1(l, QString(c.tc) == "TR" ? Transferencia() : Parametros(c.tc, "000100000009X")))
            << c.tc << " " << Mensaje().toStdString();
        EXPECT_EQ(SaldosBase("'ELE25'"), c.saldos + QStringList({"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|5"}))
            << c.tc << " " << c.unidad << " " << c.pesado;
    }
}

TEST_F(ItemsDeLinea, UnaLineaEnCajasConElCoeficienteVacioOEnUnoConvierteCadaLote) {
    // Whether the line is in another unit comes from its units. Before the
    // fix the second lot stored -4 CJ (coefficient empty: the first item
    // wrote 1 into it), and a loaded line of 0.2 CJ with base quantity 1
    // stored -1 CJ.
    struct Caso {
        const char* coeficiente;
        double cajas;
        QString lotes, kilos;
        QStringList filas;   // quantity, base quantity
        QStringList saldos;
    };
    const Caso casos[] = {
        {"", 2, "|1" + ff + "|2" + ff + "|", "|6|4|", {"-1,2|-6", "-0,8|-4"}, {"ELE25|" + a1 + "|0001|4", "ELE25|" + a2 + "|0001|1"}},
        {"1", 2, "|1" + ff + "|2" + ff + "|", "|6|4|", {"-1,2|-6", "-0,8|-4"}, {"ELE25|" + a1 + "|0001|4", "ELE25|" + a2 + "|0001|1"}},
        {"1", 0.2, "|1" + ff + "|", "|1|", {"-0,2|-1"}, {"ELE25|" + a1 + "|0001|9", "ELE25|" + a2 + "|0001|5"}},
    };
    for (const Caso& c : casos) {
        Borra();
        LineaGrilla l = Cajas(c.cajas, c.lotes, c.kilos);
        l[AUX_COEFICIENTE] = c.coeficiente;
        ASSERT_TRUE(Postea1(l, Parametros("RM"))) << Mensaje().toStdString();
        EXPECT_EQ(Movimientos("RM", "CANTIDAD, CANTIDADUD"), c.filas) << c.coeficiente << " " << c.cajas;
        EXPECT_EQ(SaldosBase("'ELE25'"), c.saldos) << c.coeficiente << " " << c.cajas;
    }
}

TEST_F(ItemsDeLinea, LasCantidadesDeLosItemsSumanLaDeLaLinea) {
    // A box C3 holds 3 KG: 2 C3 take 1 KG of each of six lots. Before the
    // fix the six rows added up to -1.9998 C3.
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ELE25', 'KG', 'C3', 3)");
    QString lotes = "|", kilos = "|";
    for (int i = 1; i <= 6; ++i) {
        const QByteArray lote = "T" + QByteArray::number(i);
        ASSERT_NO_FATAL_FAILURE(RecibeElectrodos("1", QString("00010000001%1X").arg(i).toLatin1().constData(), lote.constData()));
        lotes += lote + ff + "|", kilos += "1|";
    }
    LineaGrilla l = Cajas(2, lotes, kilos);
    l[UD] = "C3", l[AUX_COEFICIENTE] = "3", l[CANTIDAD_UD_BASE] = "6";
    ASSERT_TRUE(Postea1(l, Parametros("RM"))) << Mensaje().toStdString();
    EXPECT_EQ(Movimientos("RM", "CANTIDAD"), QStringList({"-0,3333", "-0,3333", "-0,3333", "-0,3333", "-0,3333", "-0,3335"}));
    EXPECT_EQ(Filas("SELECT SUM(CANTIDAD), SUM(CANTIDADUD) FROM V_MV_STOCK WHERE TC = 'RM'"), QStringList({"-2|-6"}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_STOCK WHERE TRIM(NROLOTE) LIKE 'T%' GROUP BY NROLOTE HAVING SUM(CANTIDADUD) <> 0"),
              QStringList());
}

TEST_F(ItemsDeLinea, PicksQueNoCubrenLaLineaYLaUnidadDeUnPick) {
    // 1 + 1 KG picked for a 10 KG line: the dialogs hand back no such
    // picks, and the posting refuses them. Before the fix 2 KG moved and the
    // other 8 KG went nowhere.
    LineaGrilla corta = Electrodos("10");
    corta[AUX_NRO_LOTE] = "|1" + ff + "|2" + ff + "|";
    corta[AUX_NRO_SERIE] = "|1|1|";
    EXPECT_TRUE(Rechaza1(corta, Parametros("RM")));
    EXPECT_TRUE(Mensaje().contains("no es la cantidad de la línea")) << Mensaje().toStdString();
    EXPECT_EQ(FilasDe("'RM'"), 0);

    // The lot-and-position dialog asked for 1 CJ lists and hands back in
    // KG, as the posting reads a pick. Before the fix it handed back 1 (CJ),
    // which the posting took for 1 KG.
    base.Sql("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES ('0001', 'A-02', 1)");
    base.Sql(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, NROLOTE, IDUNIDADBASE, SALDO) VALUES "
                            "('0001', 'A-02', 'ELE25', '%1', 'KG', 5)")
                 .arg(QString("2").rightJustified(25, QLatin1Char(' '))));
    FrmLoteyPosicion f;
    f.Cantidad1 = 1, f.EsPosicion = true, f.EsLote = true, f.IUNIDAD = "CJ", f.Articulo = "ELE25", f.Deposito = "0001";
    f.CargaDatos();
    ASSERT_EQ(f.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, FrmLoteyPosicion::COL_UNIDAD), "KG");
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(1, FrmLoteyPosicion::COL_DISPONIBLE), "5");
    f.CmdAceptar_Click();
    ASSERT_TRUE(f.Descargado());
    EXPECT_EQ(f.Posiciones, "|A-02*5|");
    QString kilos = f.Posiciones;
    kilos.remove("A-02*");
    ASSERT_TRUE(Postea1(Cajas(1, f.Lotes, kilos), Parametros("RM"))) << Mensaje().toStdString();
    EXPECT_EQ(SaldosBase("'ELE25'"), QStringList({"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|0"}));
}

// Lines a clerk's data brings that the grid of cases below does not: a kit
// sold in boxes, negative quantities, a confirmed equivalent unit left
// empty, serials received in boxes, incoming items beyond the line, one lot
// at two positions, an automatic lot returned by sizes, a pick of more than
// four decimals. SER10 is kept in UN with serials (1 CJ = 10 UN); KITD is a
// kit kept in UN, one KG of rods each, in a "/" box CJ of 10 and a "*" box
// C10 of 10. Each case either stores the rows and leaves the balances worked
// out by hand, or is refused with nothing of it stored.
TEST_F(ItemsDeLinea, LineasFueraDeLaGrillaDeCasos) {
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES "
             "('SER10', 'Equipo con serie', 'UN', 1), ('KITD', 'Kit de soldadura por caja', 'UN', 1)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
             "('SER10', 'UN', 'CJ', 10), ('KITD', 'CJ', 'UN', 0.1), ('KITD', 'UN', 'C10', 10)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KITD', 'ELE25', 'KG', 1)");

    // The lot-and-position dialog asked for 10 KG of lot 1, which lies at
    // A-01 (6 KG) and A-02 (4 KG): it proposes both and hands the lot back
    // twice.
    base.Sql("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES ('0001', 'A-01', 1), ('0001', 'A-02', 2)");
    base.Sql(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, NROLOTE, IDUNIDADBASE, SALDO) VALUES "
                            "('0001', 'A-01', 'ELE25', '%1', 'KG', 6), ('0001', 'A-02', 'ELE25', '%1', 'KG', 4)")
                 .arg(QString("1").rightJustified(25, QLatin1Char(' '))));
    QString lotesPosiciones, kilosPosiciones;
    {
        FrmLoteyPosicion f;
        f.Cantidad1 = 10, f.EsPosicion = true, f.EsLote = true, f.IUNIDAD = "KG", f.Articulo = "ELE25", f.Deposito = "0001";
        f.CargaDatos();
        f.CmdAceptar_Click();
        ASSERT_TRUE(f.Descargado());
        ASSERT_EQ(f.Posiciones, "|A-01*6|A-02*4|");
        lotesPosiciones = f.Lotes;
        kilosPosiciones = QString(f.Posiciones).remove("A-01*").remove("A-02*");
    }

    const QString n1 = Automatico("1"), n2 = Automatico("2"), sp1 = QString("1").rightJustified(25, QLatin1Char(' ')),
                  sp2 = QString("2").rightJustified(25, QLatin1Char(' '));
    const QStringList lotes = {"ELE25|" + a1 + "|0001|10", "ELE25|" + a2 + "|0001|5"};  // as the receipts leave them

    // A kit line.
    auto kit = [](const char* cantidad, const char* unidad) {
        LineaGrilla l = Linea("KITD", cantidad, unidad);
        l[UD_BASE] = "UN";
        return l;
    };
    // Rods without items.
    auto varillas = [](const char* cantidad, const char* unidad) {
        LineaGrilla l = Linea("ELE25", cantidad, unidad);
        l[UD_BASE] = "KG";
        return l;
    };
    // SER10 in boxes with its serials.
    auto equipos = [](const char* cajas, int series, int desde = 1) {
        LineaGrilla l = Linea("SER10", cajas, "CJ");
        l[UD_BASE] = "UN", l[AUX_PIDE_SERIE] = "-1";
        QString s = "|";
        for (int i = desde; i < desde + series; ++i) s += QString("S%1|").arg(i, 2, 10, QLatin1Char('0'));
        l[AUX_NRO_SERIE] = s;
        return l;
    };
    // The same serials picked for a delivery, one piece (1 UN) each.
    auto entregaEquipos = [&](const char* cajas, int series) {
        LineaGrilla l = Linea("SER10", cajas, "CJ");
        l[UD_BASE] = "UN", l[AUX_PIDE_SERIE] = "-1";
        QString lotesS = "|", unos = "|";
        for (int i = 1; i <= series; ++i) lotesS += ff + QString("S%1|").arg(i, 2, 10, QLatin1Char('0')), unos += "1|";
        l[AUX_NRO_LOTE] = lotesS, l[AUX_NRO_SERIE] = unos;
        return l;
    };
    const QStringList dosSeries = {"IR||S01|0,1|1|UN", "IR||S02|0,1|1|UN", "IR|||1,8|18|UN"},
                      dosEntregas = {"RM||S01|-0,1|-1|UN", "RM||S02|-0,1|-1|UN"};
    // ELE25 by serials, each a box of 5 KG: a line of rods with the series
    // flag, its lists and, weighed, its weight.
    auto cajasConSerie = [](const char* cantidad, const char* unidad, const QString& c21, const QString& c22, const char* peso = nullptr) {
        LineaGrilla l = Linea("ELE25", cantidad, unidad);
        l[UD_BASE] = "KG", l[AUX_PIDE_SERIE] = "-1", l[AUX_NRO_LOTE] = c21, l[AUX_NRO_SERIE] = c22;
        if (peso) l[PESABLE] = "-1", l[CANTIDAD_UD_BASE] = peso;
        return l;
    };

    struct Caso {
        const char* item;  // the fault the case shows
        const char* nombre;
        LineaGrilla linea;
        const char* tc;      // "TR": a transfer from 0001 to 0002
        const char* confirma = "NO";
        QVector<LineaGrilla> previas = {};  // received first (IR)
        QString rechazo = {};               // part of the message; empty: posted
        QStringList filas = {};             // TC|lot|series|Cantidad|CantidadUD|IdUnidadBase of the posting and its consumption
        QString articulo = "ELE25";
        QStringList saldos = {};            // article|lot|deposit|base quantity, every movement
    };
    const QVector<Caso> casos = {
        // 1. Inputs per base unit of the kit. Before: ELE25 -0,5 KG and -1 KG.
        {"1", "kit en caja \"/\" de 10, columna 74 vacia", kit("0.5", "CJ"), "RM", "NO", {}, {},
         {"RM|||-0,5|-5|UN", "PE|" + n1 + "||-5|-5|KG"}, "ELE25", {"ELE25|" + a1 + "|0001|5", lotes[1]}},
        {"1", "kit en caja \"*\" de 10, columna 74 vacia", kit("1", "C10"), "RM", "NO", {}, {},
         {"RM|||-1|-10|UN", "PE|" + n1 + "||-10|-10|KG"}, "ELE25", {"ELE25|" + a1 + "|0001|0", lotes[1]}},
        {"1", "kit en su unidad (como antes)", kit("3", "UN"), "RM", "NO", {}, {},
         {"RM|||-3|-3|UN", "PE|" + n1 + "||-3|-3|KG"}, "ELE25", {"ELE25|" + a1 + "|0001|7", lotes[1]}},
        // 2. A negative line keeps its sign in the base unit. Before: CantidadUD 0.
        {"2", "RM de -3 KG", varillas("-3", "KG"), "RM", "NO", {}, {}, {"RM|||3|3|KG"}, "ELE25",
         {"ELE25||0001|3", lotes[0], lotes[1]}},
        {"2", "RM de -0,6 CJ (como antes)", varillas("-0.6", "CJ"), "RM", "NO", {}, {}, {"RM|||0,6|3|KG"}, "ELE25",
         {"ELE25||0001|3", lotes[0], lotes[1]}},
        {"2", "TR de -3 KG", varillas("-3", "KG"), "TR", "NO", {}, {}, {"TR|||3|3|KG", "TR|||-3|-3|KG"}, "ELE25",
         {"ELE25||0001|3", "ELE25||0002|-3", lotes[0], lotes[1]}},
        {"2", "RM de -0,6 CJ tomando -3 KG del lote 1 (como antes)", Cajas(-0.6, "|1" + ff + "|", "|-3|"), "RM", "NO", {}, {},
         {"RM|" + n1 + "||0,6|3|KG"}, "ELE25", {"ELE25|" + a1 + "|0001|13", lotes[1]}},
        {"2", "RM de -0,6 CJ tomando 3 KG del lote 1", Cajas(-0.6, "|1" + ff + "|", "|3|"), "RM", "NO", {}, "no es la cantidad de la línea",
         {}, "ELE25", {}},
        // The last pick of a negative line takes what the others leave of
        // it in the line's unit, as a positive line's does. Before: -0,4938,
        // the line's rows adding up to -1,2345 CJ for a line of -1,2346.
        {"2", "RM de -1,23456 CJ tomando -3,7037 y -2,4691 KG", Cajas(-1.23456, "|1" + ff + "|2" + ff + "|", "|-3.7037|-2.4691|"),
         "RM", "NO", {}, {}, {"RM|" + n1 + "||0,7407|3,7037|KG", "RM|" + n2 + "||0,4939|2,4691|KG"}, "ELE25",
         {"ELE25|" + a1 + "|0001|13,7037", "ELE25|" + a2 + "|0001|7,4691"}},
        // 3. Column 10 empty is no confirmation. Before: CantidadUD 0, IdUnidadBase ''.
        {"3", "ConfirmaUDEquiv SI, 10 KG, columnas 9 y 10 vacias", varillas("10", "KG"), "RM", "SI", {}, {}, {"RM|||-10|-10|KG"},
         "ELE25", {"ELE25||0001|-10", lotes[0], lotes[1]}},
        {"3", "ConfirmaUDEquiv SI, 2 CJ, columnas 9 y 10 vacias", varillas("2", "CJ"), "RM", "SI", {}, {}, {"RM|||-2|-10|KG"},
         "ELE25", {"ELE25||0001|-10", lotes[0], lotes[1]}},
        // Column 9 and column 41 empty: the confirmed quantity is in the
        // article's base unit. Before: -10 stored as CJ.
        {"3", "ConfirmaUDEquiv SI, 2 CJ, columna 10 = 10 y columnas 9 y 41 vacias", [&] {
             LineaGrilla l = varillas("2", "CJ");
             l[UD_BASE] = "", l[CANT_EQUIV] = "10";
             return l;
         }(), "RM", "SI", {}, {}, {"RM|||-2|-10|KG"}, "ELE25", {"ELE25||0001|-10", lotes[0], lotes[1]}},
        // 4. A serial is one piece: one UN of an article kept in UN, on a
        // line of boxes too; one of the line's units of an article kept in
        // KG (a box), its weight shared when the line is weighed, on both
        // incoming paths; an outgoing weighed line's picks are its weight.
        {"4", "IR de 2 CJ con dos series", equipos("2", 2), "IR", "NO", {}, {}, dosSeries, "SER10", {"SER10||0001|20"}},
        {"4", "IR y entrega de 0,2 CJ con dos series", entregaEquipos("0.2", 2), "RM", "NO", {equipos("0.2", 2)}, {}, dosEntregas,
         "SER10", {"SER10||0001|0"}},
        {"4", "IR de 2 CJ con una serie", equipos("2", 1), "IR", "NO", {}, {}, {"IR||S01|0,1|1|UN", "IR|||1,9|19|UN"}, "SER10",
         {"SER10||0001|20"}},
        {"4", "IR de 0,1 CJ con una serie", equipos("0.1", 1), "IR", "NO", {}, {}, {"IR||S01|0,1|1|UN"}, "SER10", {"SER10||0001|1"}},
        {"4", "IR de 1 CJ con once series", equipos("1", 11), "IR", "NO", {}, "SER10", {}, "SER10", {}},
        // A serial received on the sizes path (column 61 empty) is one piece too.
        {"4", "IR de 2 CJ con una serie, columna 61 vacia", [&] {
             LineaGrilla l = equipos("2", 1);
             l[AUX_PIDE_TALLE] = "";
             return l;
         }(), "IR", "NO", {}, {}, {"IR||S01|0,1|1|UN", "IR|||1,9|19|UN"}, "SER10", {"SER10||0001|20"}},
        {"4", "IR de 1 CJ de ELE25 con la serie de su caja como pick", cajasConSerie("1", "CJ", "|" + ff + "A|", "|5|"), "IR", "NO", {},
         {}, {"IR||A|1|5|KG"}, "ELE25", {"ELE25||0001|5", lotes[0], lotes[1]}},
        {"4", "IR de 2 KG pesados 2,2 con dos series como picks", cajasConSerie("2", "KG", "|" + ff + "A|" + ff + "B|", "|1|1|", "2.2"),
         "IR", "NO", {}, {}, {"IR||A|1|1,1|KG", "IR||B|1|1,1|KG"}, "ELE25", {"ELE25||0001|2,2", lotes[0], lotes[1]}},
        {"4", "IR y RM de 1 CJ pesada 5,15 de una serie", cajasConSerie("1", "CJ", "|" + ff + "A|", "|5.15|", "5.15"), "RM", "NO",
         {cajasConSerie("1", "CJ", "", "|A|", "5.15")}, {}, {"RM||A|-1|-5,15|KG"}, "ELE25", {"ELE25||0001|0", lotes[0], lotes[1]}},
        // 4. The same serial twice in one incoming list, as the database compares codes.
        {"4", "IR de 2 UN con la serie A dos veces", [&] {
             LineaGrilla l = equipos("2", 0);
             l[UD] = "UN", l[AUX_NRO_SERIE] = "|A|a |";
             return l;
         }(), "IR", "NO", {}, "la serie a figura dos veces", {}, "SER10", {}},
        {"4", "IR de 2 UN con S07 dos veces junto a talles vacios", [&] {
             LineaGrilla l = equipos("2", 0);
             l[UD] = "UN", l[AUX_PIDE_TALLE] = "-1", l[AUX_NRO_SERIE] = "|S07|s07|";
             return l;
         }(), "IR", "NO", {}, "figura dos veces", {}, "SER10", {}},
        {"4", "IR de 2 KG pesados con la serie A dos veces", cajasConSerie("2", "KG", "", "|A|a|", "2.2"), "IR", "NO", {},
         "figura dos veces", {}, "ELE25", {}},
        // 5. Incoming items beyond the line are refused. Before: L1 +30 KG, L2 +20 KG.
        {"5", "IR de 2 CJ por talles L1 6 y L2 4", [&] {
             LineaGrilla l = Cajas(2, "|L1|L2|", "|6|4|");
             l[AUX_PIDE_TALLE] = "-1";
             return l;
         }(), "IR", "NO", {}, "ELE25", {}, "ELE25", {}},
        {"5", "IR de 2 CJ por talles L1 1,2 y L2 0,8 (como antes)", [&] {
             LineaGrilla l = Cajas(2, "|L1|L2|", "|1.2|0.8|");
             l[AUX_PIDE_TALLE] = "-1";
             return l;
         }(), "IR", "NO", {}, {}, {"IR|" + Lote("L1") + "||1,2|6|KG", "IR|" + Lote("L2") + "||0,8|4|KG"}, "ELE25",
         {lotes[0], lotes[1], "ELE25|" + Lote("L1") + "|0001|6", "ELE25|" + Lote("L2") + "|0001|4"}},
        // The incoming dialog gives one lot per unit, without quantities.
        // Before: the lot flag dropped L2, whose 5 KG came in without a lot.
        {"5", "IR de 2 CJ con un lote por unidad", Cajas(2, "|L1|L2|", ""), "IR", "NO", {}, {},
         {"IR|" + Lote("L1") + "||1|5|KG", "IR|" + Lote("L2") + "||1|5|KG"}, "ELE25",
         {lotes[0], lotes[1], "ELE25|" + Lote("L1") + "|0001|5", "ELE25|" + Lote("L2") + "|0001|5"}},
        {"5", "IR de 2 CJ con tres lotes", Cajas(2, "|L1|L2|L3|", ""), "IR", "NO", {}, "ELE25", {}, "ELE25", {}},
        {"5", "IR de -3 KG por talles de 2 y 1", [&] {
             LineaGrilla l = Electrodos("-3");
             l[AUX_PIDE_TALLE] = "-1", l[AUX_NRO_LOTE] = "|L1|L2|", l[AUX_NRO_SERIE] = "|2|1|";
             return l;
         }(), "IR", "NO", {}, "otro signo", {}, "ELE25", {}},
        {"5", "devolucion en CJ de los picks de una entrega en KG", Cajas(2, "|" + sp1 + ff + "|" + sp2 + ff + "|", "|6|4|"), "IR", "NO",
         {}, "ELE25", {}, "ELE25", {}},
        {"5", "devolucion en KG de los picks de una entrega en KG", [&] {
             LineaGrilla l = Electrodos("10");
             l[AUX_NRO_LOTE] = "|" + sp1 + ff + "|" + sp2 + ff + "|", l[AUX_NRO_SERIE] = "|6|4|";
             return l;
         }(), "IR", "NO", {}, {}, {"IR|" + n1 + "||6|6|KG", "IR|" + n2 + "||4|4|KG"}, "ELE25",
         {"ELE25|" + a1 + "|0001|16", "ELE25|" + a2 + "|0001|9"}},
        // 6. One lot at two positions. Before: refused, (6 KG) against (10 KG).
        {"6", "lote 1 en A-01 y A-02", [&] {
             LineaGrilla l = Electrodos("10");
             l[AUX_NRO_LOTE] = lotesPosiciones, l[AUX_NRO_SERIE] = kilosPosiciones;
             return l;
         }(), "RM", "NO", {}, {}, {"RM|" + n1 + "||-6|-6|KG", "RM|" + n1 + "||-4|-4|KG"}, "ELE25",
         {"ELE25|" + a1 + "|0001|0", lotes[1]}},
        // 7. An automatic lot returned by sizes keeps its form. Before: typed "2" +5; typed "1" +6 and "2" +4.
        {"7", "devolucion de 5 KG del lote automatico 2, columna 61 vacia", [&] {
             LineaGrilla l = Electrodos("5");
             l[AUX_PIDE_TALLE] = "", l[AUX_NRO_LOTE] = "|" + sp2 + "|", l[AUX_NRO_SERIE] = "|5|";
             return l;
         }(), "IR", "NO", {}, {}, {"IR|" + n2 + "||5|5|KG"}, "ELE25", {lotes[0], "ELE25|" + a2 + "|0001|10"}},
        {"7", "devolucion de 2 CJ de los lotes automaticos 1 y 2, columna 61 vacia", [&] {
             LineaGrilla l = Cajas(2, "|" + sp1 + ff + "|" + sp2 + ff + "|", "|1.2|0.8|");
             l[AUX_PIDE_TALLE] = "";
             return l;
         }(), "IR", "NO", {}, {}, {"IR|" + n1 + "||1,2|6|KG", "IR|" + n2 + "||0,8|4|KG"}, "ELE25",
         {"ELE25|" + a1 + "|0001|16", "ELE25|" + a2 + "|0001|9"}},
        // 8. A pick of more than four decimals. Before: (6.1728 KG) against (6.173 KG), refused.
        {"8", "1,23456 CJ tomando 6,1728 KG", Cajas(1.23456, "|1" + ff + "|", "|6.1728|"), "RM", "NO", {}, {},
         {"RM|" + n1 + "||-1,2346|-6,1728|KG"}, "ELE25", {"ELE25|" + a1 + "|0001|" + Valor(10 - 6.1728).Texto(), lotes[1]}},
        // A. An outgoing line in its base unit stores column 7 with its four
        // decimals, as a receipt of the same line does. Before: -1,23456, and
        // 1,23456 KG received and delivered left 0,00004 KG.
        {"A", "IR y RM de 1,23456 KG", varillas("1.23456", "KG"), "RM", "NO", {varillas("1.23456", "KG")}, {},
         {"RM|||-1,2346|-1,2346|KG"}, "ELE25", {"ELE25||0001|0", lotes[0], lotes[1]}},
        {"A", "kit en su unidad, 1,23456", kit("1.23456", "UN"), "RM", "NO", {}, {},
         {"RM|||-1,2346|-1,2346|UN", "PE|" + n1 + "||-1,2346|-1,2346|KG"}, "ELE25", {"ELE25|" + a1 + "|0001|8,7654", lotes[1]}},
        // An outgoing line in its base unit stores column 7 though column 74
        // holds another quantity: its rows tell one quantity in one unit.
        {"A", "RM de 2 KG con 2,35 en la columna 74 (como antes)", [&] {
             LineaGrilla l = varillas("2", "KG");
             l[CANTIDAD_UD_BASE] = "2.35";
             return l;
         }(), "RM", "NO", {}, {}, {"RM|||-2|-2|KG"}, "ELE25", {"ELE25||0001|-2", lotes[0], lotes[1]}},
        // B. Sizes without quantities are the incoming dialog's rows, one unit
        // each (one size alone, the whole line); an outgoing line without
        // picks moves whole without a lot. Before: nothing stored and nothing said.
        {"B", "IR de 3 KG por talles sin cantidades, columna 61 vacia", [&] {
             LineaGrilla l = Electrodos("3");
             l[AUX_PIDE_TALLE] = "", l[AUX_NRO_LOTE] = "|L1|";
             return l;
         }(), "IR", "NO", {}, {}, {"IR|" + Lote("L1") + "||3|3|KG"}, "ELE25", {lotes[0], lotes[1], "ELE25|" + Lote("L1") + "|0001|3"}},
        {"B", "IR de 2 CJ por talles sin cantidades, columna 61 -1", [&] {
             LineaGrilla l = Cajas(2, "|L1|L2|", "");
             l[AUX_PIDE_TALLE] = "-1";
             return l;
         }(), "IR", "NO", {}, {}, {"IR|" + Lote("L1") + "||1|5|KG", "IR|" + Lote("L2") + "||1|5|KG"}, "ELE25",
         {lotes[0], lotes[1], "ELE25|" + Lote("L1") + "|0001|5", "ELE25|" + Lote("L2") + "|0001|5"}},
        {"B", "RM de 3 KG por talles sin picks", [&] {
             LineaGrilla l = Electrodos("3");
             l[AUX_PIDE_TALLE] = "-1";
             return l;
         }(), "RM", "NO", {}, {}, {"RM|||-3|-3|KG"}, "ELE25", {"ELE25||0001|-3", lotes[0], lotes[1]}},
    };
    for (const Caso& c : casos) {
        const std::string nombre = std::string(c.item) + ": " + c.nombre;
        Borra();
        Configura("ConfirmaUDEquiv", c.confirma);
        int previa = 0;
        for (const LineaGrilla& l : c.previas)
            ASSERT_TRUE(Postea1(l, Parametros("IR", QString("00010000009%1X").arg(++previa)))) << nombre << " " << Mensaje().toStdString();
        const ParametrosStock p = QString(c.tc) == "TR" ? Transferencia() : Parametros(c.tc, "000100000009X");
        const QString dondeFilas = QString(" FROM V_MV_STOCK WHERE (TC = '%1' AND IDCOMPROBANTE = '%2') OR TC = 'PE' ORDER BY TC = 'PE', SECUENCIA")
                                       .arg(c.tc, p.SucNroLetra);
        if (!c.rechazo.isEmpty()) {
            EXPECT_TRUE(Rechaza1(c.linea, p)) << nombre;
            EXPECT_TRUE(Mensaje().contains(c.rechazo)) << nombre << " " << Mensaje().toStdString();
            EXPECT_EQ(Filas("SELECT TC" + dondeFilas), QStringList()) << nombre;
            continue;
        }
        if (!Postea1(c.linea, p)) {
            ADD_FAILURE() << nombre << " " << Mensaje().toStdString();
            continue;
        }
        EXPECT_EQ(Filas("SELECT TRIM(TC), REPLACE(NROLOTE, ' ', '.'), TRIM(NROSERIE), CANTIDAD, CANTIDADUD, TRIM(IDUNIDADBASE)" +
                        dondeFilas),
                  c.filas)
            << nombre;
        EXPECT_EQ(SaldosBase("'" + c.articulo + "'"), c.saldos) << nombre;
    }
}

// Ten serials received in boxes are ten boxes of one size: the box is
// converted to the base unit once, not read again from the equivalences
// for each serial.
TEST_F(ItemsDeLinea, LasSeriesDeUnaLineaEnCajasLeenSuEquivalenciaUnaVez) {
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('SER10', 'Equipo con serie', 'UN', 1)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('SER10', 'UN', 'CJ', 10)");
    const auto linea = [](int series) {
        LineaGrilla l = Linea("SER10", QString::number(series), "CJ");
        l[UD_BASE] = "UN", l[AUX_PIDE_SERIE] = "-1";
        QString s = "|";
        for (int i = 1; i <= series; ++i) s += QString("S%1|").arg(i, 2, 10, QLatin1Char('0'));
        l[AUX_NRO_SERIE] = s;
        return l;
    };
    int lecturas = 0;
    sqlite3* db = static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador();
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned, void* n, void* st, void*) {
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(st))).toUpper().contains("S_TA_EQUIV")) ++*static_cast<int*>(n);
        return 0;
    }, &lecturas);
    int porSeries[2] = {};
    for (int i = 0; i < 2; ++i) {
        Borra();
        lecturas = 0;
        ASSERT_TRUE(Postea1(linea(i == 0 ? 1 : 10), Parametros("IR", "000100000009X"))) << Mensaje().toStdString();
        porSeries[i] = lecturas;
    }
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    EXPECT_EQ(SaldosBase("'SER10'"), QStringList({"SER10||0001|100"}));
    EXPECT_EQ(porSeries[1], porSeries[0]) << "una serie: " << porSeries[0] << ", diez: " << porSeries[1];
}

// The posting over the grid of cases: direction x the line's unit x items
// x ConfirmaUDEquiv x its base quantity (column 74 filled, empty or 0),
// plus kit lines. Each line is 2 of its unit: 2 KG, 2 CJ (10 KG, "*" 5),
// 2 BD (4 KG, "/" 0.5) or 2 of a blank unit (2 KG). Before lines without
// items took their base quantity from an empty column 74 as they stood,
// 2 CJ came in as 2 KG and left as 0 KG.
TEST_F(ItemsDeLinea, TablaDeDireccionUnidadItemsYUnidadEquivalente) {
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ELE25', 'BD', 'KG', 0.5)");
    struct Unidad {
        const char* ud;
        double kilos;  // of one unit
    };
    const Unidad unidades[] = {{"KG", 1}, {"CJ", 5}, {"BD", 2}, {"", 1}};
    enum Items { Ninguno, UnLote, VariosLotes, LotesYResto };
    const char* nombresItems[] = {"sin items", "un lote", "varios lotes", "lotes y resto"};
    int caso = 0;
    for (const char* tc : {"RM", "IR", "TR"}) {
        for (const Unidad& u : unidades) {
            for (int items = Ninguno; items <= LotesYResto; ++items) {
                for (const char* confirma : {"NO", "SI"}) {
                    for (const char* col74 : {"llena", "", "0"}) {
                        Configura("ConfirmaUDEquiv", confirma);
                        Borra();
                        const bool entrada = QString(tc) == "IR";
                        const double cantidad = entrada && items == LotesYResto ? 3 : 2;
                        const double kilos = cantidad * u.kilos;
                        LineaGrilla l = Electrodos(QByteArray::number(cantidad).constData());
                        l[UD] = u.ud;
                        l[AUX_COEFICIENTE] = "";
                        l[CANTIDAD_UD_BASE] = *col74 == 'l' ? QString::number(kilos) : col74;
                        l[UD_EQUIV] = "KG", l[CANT_EQUIV] = QString::number(kilos);
                        QMap<QString, double> porLote;  // lot (trimmed, "" none) -> KG it moves
                        if (entrada) {
                            const double unidad = u.kilos;
                            if (items == Ninguno) porLote[""] = kilos;
                            if (items == UnLote) l[AUX_NRO_LOTE] = "|L1|", porLote["L1"] = kilos;
                            // one lot per unit, without a list beside them (whose
                            // items an incoming line takes for series)
                            if (items == VariosLotes || items == LotesYResto) l[AUX_NRO_LOTE] = "|L1|L2|", l[AUX_PIDE_LOTE] = "0";
                            if (items == VariosLotes) porLote["L1"] = unidad, porLote["L2"] = unidad;
                            if (items == LotesYResto) porLote["L1"] = unidad, porLote["L2"] = unidad, porLote[""] = unidad;
                        } else {
                            const QString k = QString::number(kilos), m = QString::number(kilos / 2);
                            if (items == Ninguno) porLote[""] = kilos;
                            if (items == UnLote) l[AUX_NRO_LOTE] = "|1" + ff + "|", l[AUX_NRO_SERIE] = "|" + k + "|", porLote["1"] = kilos;
                            if (items == VariosLotes)
                                l[AUX_NRO_LOTE] = "|1" + ff + "|2" + ff + "|", l[AUX_NRO_SERIE] = "|" + m + "|" + m + "|",
                                porLote["1"] = kilos / 2, porLote["2"] = kilos / 2;
                            if (items == LotesYResto)
                                l[AUX_NRO_LOTE] = "|1" + ff + "|" + ff + "|", l[AUX_NRO_SERIE] = "|" + m + "|" + m + "|",
                                porLote["1"] = kilos / 2, porLote[""] = kilos / 2;
                        }
                        const std::string nombre = QString("%1 %2 %3 ConfirmaUDEquiv=%4 columna 74 %5")
                                                       .arg(tc, u.ud[0] ? u.ud : "(blanco)", nombresItems[items], confirma,
                                                            *col74 ? col74 : "vacia")
                                                       .toStdString();
                        ++caso;
                        ParametrosStock p = QString(tc) == "TR" ? Transferencia() : Parametros(tc, "000100000009X");
                        ASSERT_TRUE(Postea1(l, p)) << nombre << " " << Mensaje().toStdString();
                        const int signo = entrada ? 1 : -1;
                        const QString donde = QString(" FROM V_MV_STOCK WHERE TC = '%1' AND IDDEPOSITO = '0001' AND NOT (TC = 'IR' "
                                                      "AND IDCOMPROBANTE IN ('000100000001X', '000100000002X'))")
                                                  .arg(tc);
                        // The line's rows add up to the line, in its unit and in KG.
                        const QStringList suma = Filas("SELECT SUM(CANTIDAD), SUM(CANTIDADUD), MIN(IDUNIDADBASE), MAX(IDUNIDADBASE)" + donde);
                        EXPECT_EQ(suma, QStringList({Valor(signo * cantidad).Texto() + "|" + Valor(signo * kilos).Texto() +
                                                     "|KG  |KG  "}))
                            << nombre;
                        // Each lot moves what was picked of it (what came in under it).
                        QStringList esperado;
                        for (auto it = porLote.cbegin(); it != porLote.cend(); ++it)
                            esperado << it.key() + "|" + Valor(signo * it.value()).Texto();
                        EXPECT_EQ(Filas("SELECT TRIM(NROLOTE), SUM(CANTIDADUD)" + donde + " GROUP BY TRIM(NROLOTE) ORDER BY TRIM(NROLOTE)"),
                                  esperado)
                            << nombre;
                        // A transfer nets to zero per lot, in both units.
                        if (QString(tc) == "TR") {
                            EXPECT_EQ(Filas("SELECT NROLOTE FROM V_MV_STOCK WHERE TC = 'TR' GROUP BY NROLOTE "
                                            "HAVING SUM(CANTIDAD) <> 0 OR SUM(CANTIDADUD) <> 0"),
                                      QStringList())
                                << nombre;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(caso, 3 * 4 * 4 * 2 * 3);
    // Kit lines: two welding kits take 2 CJ (10 KG) of rods, from lot 1 in
    // KG, the unit the lots are kept in; a transfer consumes and returns
    // them in the destination, which has no lots.
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('KITELE', 'Kit de soldadura', 'UN', 30)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('KITELE', 'ELE25', 'CJ', 1)");
    for (const char* tc : {"RM", "TR"}) {
        for (const char* confirma : {"NO", "SI"}) {
            Configura("ConfirmaUDEquiv", confirma);
            Borra();
            ASSERT_TRUE(Postea1(Linea("KITELE", "2"), QString(tc) == "TR" ? Transferencia() : Parametros(tc))) << tc << confirma;
            EXPECT_EQ(Filas("SELECT SUM(CANTIDAD), SUM(CANTIDADUD), MIN(IDUNIDADBASE) FROM V_MV_STOCK WHERE TC = 'PE'"),
                      QStringList({QString(tc) == "TR" ? "0|0|KG  " : "-10|-10|KG  "}))
                << tc << " " << confirma;
        }
    }
}

}  // namespace

// The stock module: units and equivalences, conversions both ways, balances
// by deposit and in total, reservations, lots, inputs, stock-movement
// numbers and the unit columns of a voucher grid row.
#include "BaseNumeracion.h"
#include "numbering/ModStock.h"
#include "platform/ui/Grilla.h"

namespace {

class Stock : public BaseNumeracion {
protected:
    void SetUp() override {
        BaseNumeracion::SetUp();
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD) VALUES ('TOR840', 'UN'), ('SINUD', '  '), ('ELE25', 'KG')");
        // One CJ equals 12 UN.
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('TOR840', 'UN', 'CJ', 12)");
    }
};

// ---- Units and equivalences ---------------------------------------------------------------

TEST_F(Stock, UnidadDelArticulo) {
    EXPECT_EQ(UnidadArticulo("tor840"), "UN");
    try {
        UnidadArticulo("NOEXISTE");
        FAIL() << "an article without a row has no unit";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 3021);
        EXPECT_TRUE(f.Descripcion.contains("NOEXISTE")) << f.Descripcion.toStdString();
    }
}

TEST_F(Stock, ConversionesEnAmbosSentidos) {
    struct Caso { const char* de; const char* a; double cantidad; std::optional<double> convertida; };
    const Caso casos[] = {
        {"UN", "CJ", 24, 2},               // a row from origin to destination: "/"
        {"CJ", "UN", 2, 24},               // only the opposite row: "*"
        {"UN", "PAR", 7, std::nullopt},    // no equivalence: none, each caller says what that means
        {"UN", "CJ", 0, 0},
        {"un", "UN", 5, 5},                // the same unit in another case
    };
    for (const Caso& c : casos) EXPECT_EQ(CantidadEnUnidad("TOR840", c.de, c.cantidad, c.a), c.convertida) << c.de << "->" << c.a;
}

TEST_F(Stock, BusquedaDeLaEquivalencia) {
    EXPECT_EQ(CantidadEnUnidad("TOR840", "", 24, "CJ"), 2);    // an empty origin is the base unit
    EXPECT_EQ(CantidadEnUnidad("TOR840", "  ", 24, "CJ"), 2);  // and so are blanks
    Traza traza;
    EXPECT_EQ(CantidadEnUnidad("SINUD", "", 3, "CJ"), std::nullopt);  // no base unit: nothing is looked up
    EXPECT_FALSE(traza.Lee("S_TA_EQUIV"));
    EXPECT_EQ(UnidadBaseArticulo("SINUD"), QString());
    EXPECT_EQ(UnidadBaseArticulo("NOEXISTE"), std::nullopt);
}

TEST_F(Stock, UnCoeficienteCeroEsUnErrorClaro) {
    // An equivalence of coefficient 0 converts nothing, whichever way it is
    // read: multiplied it would turn 3 CJ into 0 KG.
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ELE25', 'KG', 'CJ', 0)");
    for (const auto& [de, a] : {std::pair{"CJ", "KG"}, std::pair{"KG", "CJ"}}) {
        try {
            CantidadEnUnidad("ELE25", de, 3, a);
            FAIL() << "a coefficient 0 gives no number " << de << "->" << a;
        } catch (const Falla& f) {
            EXPECT_EQ(f.Numero, 11);
            EXPECT_TRUE(f.Descripcion.contains("ELE25") && f.Descripcion.contains("coeficiente 0")) << f.Descripcion.toStdString();
        }
    }
}

// ---- Balances and reservations ----------------------------------------------------------------

TEST_F(Stock, SaldoPorDepositoEnTotalYEnUnidades) {
    base.Sql("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES "
             "('TOR840', 'UN', '0001', 850), ('TOR840', 'UN', '0002', 2000), ('TOR840', 'CJ', '0001', 8.5)");
    base.Sql("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CANTIDADUD) VALUES ('TOR840', '', 31), ('TOR840', '0001', 17)");
    struct Caso { const char* deposito; const char* unidad; bool udkg; double stock; };
    const Caso casos[] = {
        {"0001", "UN", false, 850}, {"0002", "UN", false, 2000}, {"", "UN", false, 2850},
        {"0001", "CJ", false, 8.5}, {"0003", "UN", false, 0},    {"", "PAR", false, 0},
        {"0001", "PAR", true, 17},  {"", "UN", true, 31},
    };
    for (const Caso& c : casos) {
        gUsaStkStockUdKg = c.udkg;
        double stock = -1;
        ControlStock(c.deposito, "TOR840", c.unidad, stock);
        EXPECT_DOUBLE_EQ(stock, c.stock) << c.deposito << "/" << c.unidad << "/" << c.udkg;
        // The same rule for many articles at once, in the base unit (UN).
        if (QByteArray(c.unidad) != "UN") continue;
        Recordset rs;
        gDatos().AbreRecordset(QStringLiteral("SELECT ") + StockDeArticulos::Columnas() +
                                   QStringLiteral(" FROM V_MA_ARTICULOS a") + StockDeArticulos::Union() +
                                   QStringLiteral(" WHERE a.IDARTICULO = 'TOR840'"),
                               rs);
        double suma = 0;
        for (; !rs.Eof(); rs.MoveNext())
            if (!rs.Fields(0).EsNulo() && StockDeArticulos::Cuenta(c.deposito, rs.Fields(0).Texto()))
                suma += rs.Fields(1).ComoDoble();
        EXPECT_DOUBLE_EQ(suma, c.stock) << "por artículos: " << c.deposito << "/" << c.udkg;
    }
    double intacto = -1;
    ControlStock("0001", "  ", "UN", intacto);
    EXPECT_DOUBLE_EQ(intacto, -1);
}

TEST_F(Stock, ReservadoPorSolicitudesAbiertas) {
    base.Sql("INSERT INTO BRISOMAR (NROSOLICITUD, FINALIZADA) VALUES ('000100000001X', 0), ('000100000002X', 1), "
             "('000100000003X', 0)");
    struct Caso { const char* lineas; qint32 reservado; };
    const Caso casos[] = {
        {"('000100000001X', 'TOR840', 4, 0), ('000100000003X', 'TOR840', 3.5, 0)", 8},  // 7.5: halves to even
        {"('000100000001X', 'TOR840', 6.5, 0)", 6},
        {"('000100000001X', 'TOR840', 5, 1)", 0},   // pending
        {"('000100000001X', 'TOR840', 5, 2)", 0},   // rejected
        {"('000100000002X', 'TOR840', 5, 0)", 0},   // finalized requisition
        {"('000100000003x', 'TOR840', 2, 0), ('000100000002x', 'TOR840', 5, 0)", 2},  // the number in another case
        {"('000100000001X', 'ELE25', 5, 0)", 0},    // another article
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM BRISOMARDET");
        base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, CANTIDAD, ESTADO) VALUES ") + c.lineas);
        EXPECT_EQ(ControStockBrsmReseva("TOR840"), c.reservado) << c.lineas;
    }
    Traza traza;
    EXPECT_EQ(ControStockBrsmReseva("   "), 0);
    EXPECT_TRUE(traza.Sentencias().isEmpty());
}

// Lines asked in other units of the article count in its base unit; a unit
// it has no equivalence for is kept apart, never added as if it were the
// base unit.
TEST_F(Stock, LaReservaSeSumaEnLaUnidadBase) {
    base.Sql("INSERT INTO BRISOMAR (NROSOLICITUD, FINALIZADA) VALUES ('000100000001X', 0)");
    struct Caso { const char* lineas; qint32 enBase; const char* texto; };
    const Caso casos[] = {
        {"(24, 'UN'), (2, 'CJ')", 48, "48"},                       // 2 boxes of 12
        {"(24, 'un  '), (2, 'cj'), (1, 'CJ  ')", 60, "60"},        // the stored unit in another case and width
        {"(5, NULL), (3, '')", 8, "8"},                            // stored without a unit: the base unit
        {"(0.5, 'CJ'), (0.25, 'CJ')", 9, "9"},
        {"(24, 'UN'), (5, 'KG'), (2, 'PAR')", 24, "24 + 5 KG + 2 PAR"},  // no equivalence
        {"(3, 'KG')", 0, "0 + 3 KG"},
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM BRISOMARDET");
        QString valores = QString::fromLatin1(c.lineas);
        valores.replace(QStringLiteral("("), QStringLiteral("('000100000001X', 'TOR840', 0, "));
        base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, CANTIDAD, UNIMED) VALUES ") +
                 valores);
        EXPECT_EQ(ControStockBrsmReseva("TOR840"), c.enBase) << c.lineas;
        EXPECT_EQ(ReservaBrsm("TOR840", "UN").Texto(), QString::fromUtf8(c.texto)) << c.lineas;
    }
}

// Read for a whole save or load at once, every article's reservation is
// the one its own statement gives: whether the open requisitions are few
// (all their lines are read) or many (only the articles asked for are
// read, an article not asked for alone); in every unit, case and width.
TEST_F(Stock, LasReservasLeidasDeUnaVezSonLasDeCadaArticulo) {
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD) VALUES ('ARA10', 'UN')");
    base.Sql("INSERT INTO BRISOMAR (NROSOLICITUD, FINALIZADA) VALUES ('000100000001X', 0), ('000100000002X', 1), "
             "('000100000003X', 0)");
    base.Sql("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, CANTIDAD, UNIMED) VALUES "
             "('000100000001X', 'TOR840', 0, 24, 'UN'), ('000100000003x', 'tor840  ', 0, 2, 'cj'), "
             "('000100000003X', 'TOR840', 0, 5, 'KG'), ('000100000001X', 'TOR840', 0, 2, 'PAR'), "
             "('000100000003X', 'TOR840', 0, 1, 'CJ  '), ('000100000001X', 'TOR840', 1, 7, 'UN'), "
             "('000100000002X', 'TOR840', 0, 9, 'UN'), ('000100000001X', 'ELE25', 0, 3, 'KG'), "
             "('000100000003X', 'ELE25', 2, 4, 'KG'), ('000100000001X', 'ARA10', 0, 1.5, NULL), "
             "('000100000003X', 'ara10', 0, 2.5, 'un '), ('000100000001X', 'NOHAY', 0, 4, 'UN')");
    const QStringList articulos{QStringLiteral("TOR840"), QStringLiteral("ele25"), QStringLiteral("ARA10 "),
                                QStringLiteral("SINUD"), QStringLiteral("NOHAY")};
    QStringList esperado;
    for (const QString& a : articulos) esperado << ReservaBrsm(a).Texto();
    ASSERT_EQ(esperado.join(QLatin1Char('|')), QStringLiteral("60 + 5 KG + 2 PAR|3|4|0|4"));
    // 4 articles asked for; 2 open requisitions, then 40
    for (const int deMas : {0, 38}) {
        SCOPED_TRACE(deMas);
        for (int i = 0; i < deMas; ++i)
            base.Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, FINALIZADA) VALUES ('0009%1X', 0)")
                         .arg(i, 8, 10, QLatin1Char('0')));
        Traza traza;
        QStringList leido;
        {
            ReservasDeCarga reservas(articulos.mid(0, 4));
            for (const QString& a : articulos) leido << ReservaBrsm(a).Texto();
        }
        EXPECT_EQ(leido, esperado);
        int porArticulo = 0, solo = 0;
        for (const QString& t : traza.Sentencias()) {
            porArticulo += t.contains(QStringLiteral(" IN ("));
            solo += t.contains(QStringLiteral("'NOHAY")) && t.contains(QStringLiteral("BrisomarDet"), Qt::CaseInsensitive);
        }
        EXPECT_EQ(porArticulo, deMas ? 1 : 0);
        EXPECT_EQ(solo, deMas ? 1 : 0);
    }
}

TEST_F(Stock, ElTextoDeLaEquivalenciaDiceCuandoNoLaHay) {
    struct Caso { const char* unidad; double cantidad; const char* texto; };
    const Caso casos[] = {
        {"CJ", 2, "Equiv 24 UN"},
        {"UN", 5, "Equiv 5 UN"},
        {"KG", 24, "Sin equivalencia de KG a UN"},
        {"KG", 0, "Equiv 0 UN"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoEquivalencia("TOR840", c.unidad, c.cantidad, "UN"), QString::fromUtf8(c.texto)) << c.unidad;
    EXPECT_EQ(CantidadEnUnidad("TOR840", "KG", 24, "UN"), std::nullopt);
    EXPECT_EQ(CantidadEnUnidad("TOR840", "", 3, "CJ"), 0.25);  // blank: the base unit
    EXPECT_EQ(CantidadEnUnidad("TOR840", "CJ", 2, " un "), 24);
}

TEST_F(Stock, UnaSolaConversionConLaUnidadEnBlancoYElRedondeoAdentro) {
    EXPECT_EQ(CantidadEnUnidad("TOR840", "UN", 1, "CJ"), 0.0833);       // four decimals, as quantities are stored
    EXPECT_EQ(CantidadEnUnidad("TOR840", " cj ", 2, ""), 24);           // blank: the base unit
    EXPECT_EQ(CantidadEnUnidad("SINUD", "", 3, "CJ"), std::nullopt);    // no base unit stands for the blank
    EXPECT_EQ(CantidadEnUnidad("TOR840", "KG", 0, "UN"), 0.0);
    for (const char* u : {"UN", "cj", ""}) EXPECT_TRUE(EsUnidadDelArticulo("TOR840", u)) << u;
    EXPECT_FALSE(EsUnidadDelArticulo("TOR840", "KG"));
    EXPECT_FALSE(EsUnidadDelArticulo("SINUD", "CJ"));
}

// The article's accepted lines are read from an index alone, by state and
// article, and each is looked up among the open requisitions only: the
// finalized past of a store room is not searched.
TEST_F(Stock, ElReservadoBuscaEntreLasSolicitudesAbiertas) {
    Traza traza;
    ControStockBrsmReseva("TOR840");
    ASSERT_EQ(traza.Sentencias().size(), 1);
    sqlite3* db = dynamic_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + traza.Sentencias().first()).toUtf8().constData(), -1, &st,
                                 nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    QStringList plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    const QString todo = plan.join(QLatin1Char('\n'));
    EXPECT_TRUE(todo.contains(QStringLiteral("COVERING INDEX IX_BRISOMARDET_RESERVA (ESTADO=? AND IDARTICULO=?)")))
        << todo.toStdString();
    EXPECT_FALSE(todo.contains(QStringLiteral("TEMP B-TREE"))) << todo.toStdString();  // per unit without a sort
    EXPECT_TRUE(todo.contains(QStringLiteral("INDEX IX_BRISOMAR_NRO_ABIERTA ("))) << todo.toStdString();
}

TEST_F(BaseDemo, SaldosYReservasDeLaDemo) {
    double stock = 0;
    ControlStock("0001", "TOR840", "UN", stock);
    EXPECT_DOUBLE_EQ(stock, 850);
    ControlStock("", "TOR840", "UN", stock);
    EXPECT_DOUBLE_EQ(stock, 2850);
    EXPECT_EQ(ControStockBrsmReseva("GUANIT"), 10);  // accepted line of an open requisition
    EXPECT_EQ(ControStockBrsmReseva("ELE25"), 0);    // its requisition is finalized
    EXPECT_EQ(ControStockBrsmReseva("DIS115"), 0);   // rejected
    EXPECT_EQ(ControStockBrsmReseva("TOR840"), 0);   // still pending
    EXPECT_EQ(CantidadEnUnidad("TOR840", "UN", 250, "CJ"), 2.5);
    EXPECT_EQ(CantidadEnUnidad("TOR840", "CJ", 2.5, "UN"), 250);
}

// ---- Lots and inputs --------------------------------------------------------------------------

class Lotes : public Stock {
protected:
    void SetUp() override {
        Stock::SetUp();
        base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
                 "('ELE25', 1, 'C', 5), ('ELE25', 1, 'A', 3), ('ELE25', 1, 'B', 4), ('ELE25', 2, 'AA', 50), "
                 "('ELE25', 1, 'A0', 0), ('ELE25', 1, NULL, 9)");
    }
    static QString Describe(const QVector<RenglonStock>& v) {
        QStringList partes;
        for (const RenglonStock& r : v) {
            EXPECT_EQ(r.Codigo.size(), 25);
            EXPECT_EQ(r.Unidad, "    ");
            partes << RecortaBlancos(r.Codigo) + ":" + QString::number(r.Cantidad);
        }
        return partes.join(" ");
    }
};

TEST_F(Lotes, LaCantidadSeRepartePorLotes) {
    struct Caso { double cantidad; const char* reparto; };
    const Caso casos[] = {{6, "A:3 B:3"}, {7, "A:3 B:4 C:0"}, {20, "A:3 B:4 C:5 :0 :8"}};
    for (const Caso& c : casos) {
        QVector<RenglonStock> lotes(3);
        EXPECT_TRUE(ArticuloTieneLotes("ELE25", "0001", lotes, c.cantidad));
        EXPECT_EQ(Describe(lotes), QString(c.reparto)) << c.cantidad;
    }
    QVector<RenglonStock> lotes;
    EXPECT_FALSE(ArticuloTieneLotes("TOR840", "0001", lotes, 6));
    EXPECT_EQ(Describe(lotes), ":6");
}

TEST_F(Lotes, DepositosEspeciales) {
    QVector<RenglonStock> lotes(2);
    Traza traza;
    EXPECT_FALSE(ArticuloTieneLotes("ELE25", "eldelgrid", lotes, 6));
    EXPECT_EQ(lotes.size(), 2);
    EXPECT_TRUE(traza.Sentencias().isEmpty());
    // A deposit code that is no number never reaches the SQL text as such.
    EXPECT_FALSE(ArticuloTieneLotes("ELE25", "1 OR 1=1", lotes, 6));
    EXPECT_EQ(Describe(lotes), ":6");
}

TEST_F(Stock, InsumosDeUnArticulo) {
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
             "('KITFIJ', 'BUL1050', 'UN', 4), ('KITFIJ', 'TUE10', 'UN', 4.5)");
    QVector<RenglonStock> insumos(5);
    EXPECT_TRUE(IdArticuloTieneInsumos(" KITFIJ ", insumos, false));
    ASSERT_EQ(insumos.size(), 3);
    EXPECT_EQ(insumos[0].Codigo, QString("BUL1050").leftJustified(25));
    EXPECT_EQ(insumos[1].Unidad, "UN  ");
    EXPECT_DOUBLE_EQ(insumos[1].Cantidad, 4.5);
    EXPECT_EQ(insumos[2].Codigo, QString(25, ' '));
    EXPECT_DOUBLE_EQ(insumos[2].Cantidad, 0);

    EXPECT_TRUE(IdArticuloTieneInsumos("KITFIJ", insumos, true));
    EXPECT_EQ(insumos.size(), 1);
    EXPECT_FALSE(IdArticuloTieneInsumos("TOR840", insumos, false));
    EXPECT_EQ(insumos.size(), 1);
}

// ---- Stock-movement numbers ------------------------------------------------------------------------

TEST_F(Stock, NumeroDeMovimientoDeStock) {
    Rango("BRSM", 1, "'X'", "X", "1", "1", "99999999", "5");
    EXPECT_EQ(AsignarNumeroComprobante("BRSM", "", "X"), "000100000005X");
    base.Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('BRSM', '000100000005X'), ('BRSM', '000100000041X'), "
             "('BRSM', '000200000090X'), ('RM', '000100000077X')");
    EXPECT_EQ(AsignarNumeroComprobante("BRSM", "", "X"), "000100000042X");

    base.Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('BRSM', '000199999999X')");
    respuestas.Espera(Respuesta::Abortar);
    EXPECT_EQ(AsignarNumeroComprobante("BRSM", "", "X"), "");  // no nine-digit number
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(EsErrorDe(respuestas.Cajas()[0], "AsignarNumeroComprobante", "99999999"));
}

// ---- Unit columns of a voucher grid row ----------------------------------------------------------

TEST_F(Stock, ColumnasDeUnidadesDeLaFila) {
    gUnidadMedidaM3 = "M3";
    gUnidadMedidaBL = "BL";
    gUnidadMedidaKG = "KG";
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
             "('TOR840', 'KG', 'UN', 12), ('TOR840', 'UN', 'BL', 6)");
    Grilla g;
    g.SetCols(95);
    g.SetRows(3);
    g.SetRow(2);
    auto fila = [&](const QString& ud, const QString& cant, const QString& udEquiv, const QString& cantEquiv,
                    const QString& pide) {
        for (int c : {62, 63, 64}) g.SetTextMatrix(2, c, "antes");
        g.SetTextMatrix(2, 0, "TOR840");
        g.SetTextMatrix(2, 5, ud);
        g.SetTextMatrix(2, 7, cant);
        g.SetTextMatrix(2, 9, udEquiv);
        g.SetTextMatrix(2, 10, cantEquiv);
        g.SetTextMatrix(2, 94, pide);
        ConvierteUnidadesFila(g);
        return QStringList{g.TextMatrix(2, 62), g.TextMatrix(2, 63), g.TextMatrix(2, 64)};
    };
    EXPECT_EQ(fila("UN ", "2", "CJ", "1", ""), (QStringList{"0", "12", "0,1667"}));
    EXPECT_EQ(fila("UN", "2,5", "kg", "9", ""), (QStringList{"0", "15", "9"}));   // equivalent unit is the kg one
    EXPECT_EQ(fila("M3", "3", "m3", "9", "-1"), (QStringList{"3", "antes", "0"})); // asks for an equivalent: no packages
    EXPECT_EQ(fila("UN", "3", "BL", "7", ""), (QStringList{"0", "7", "0,25"}));
    EXPECT_EQ(g.TextMatrix(1, 62), "");  // other rows untouched
}

}  // namespace

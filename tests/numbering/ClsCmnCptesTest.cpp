// The common voucher class: what its creation reads from the configuration,
// and its stock queries by unit, lot, series and position.
#include "BaseNumeracion.h"
#include "numbering/ClsCmnCptes.h"

namespace {

using ComunComprobantes = BaseNumeracion;

// Each case clears both keys and builds a new object, and the expectations follow the
// configuration of that moment. An absent or "0" length gives 100, "80" gives 80 and "12.5" gives
// 12. "si" and "SI" turn entries on, while " SI" with a leading space, "NO" and an absent key
// leave them off.
TEST_F(ComunComprobantes, LaCreacionLeeLaConfiguracion) {
    struct Caso { const char* lenDescripcion; const char* asientos; qint16 largo; bool conAsientos; };
    const Caso casos[] = {
        {nullptr, nullptr, 100, false}, {"0", "NO", 100, false}, {"80", "si", 80, true},
        {"12.5", "SI", 12, true},       {"x", " SI", 100, false},
    };
    // The VAT rates are set once, and the loop's delete spares them, so every case must still read
    // 21 and 10.5.
    Configura("PIVA", "21");
    Configura("PIVARec", "10.5");
    for (const Caso& c : casos) {
        // Without this delete, a case with a null key would see the value the previous case wrote.
        base.Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('LenDescripcion', 'AsientosXStock')");
        if (c.lenDescripcion) Configura("LenDescripcion", c.lenDescripcion);
        if (c.asientos) Configura("AsientosXStock", c.asientos);
        const ClsCmnCptes cptes;
        EXPECT_EQ(cptes.gLenDesc, c.largo) << (c.lenDescripcion ? c.lenDescripcion : "(none)");
        EXPECT_EQ(cptes.AsientosXStock(), c.conAsientos) << (c.asientos ? c.asientos : "(none)");
        EXPECT_DOUBLE_EQ(cptes.TasaIVAPorDefecto(), 21);
        EXPECT_DOUBLE_EQ(cptes.TasaIVARecargo(), 10.5);
        EXPECT_FALSE(cptes.DebitoProveedor);
        EXPECT_FALSE(cptes.esElectronica);
    }
    // 40000 is above 32767, the largest qint16 that gLenDesc can hold.
    Configura("LenDescripcion", "40000");
    EXPECT_THROW(ClsCmnCptes{}, Falla);  // the creation fails where the object is made
}

// Stock fixture. TOR840 is counted in UN, with CJ as an equivalence of coefficient 100. ELE25 uses
// lots, TALADRO uses series, and MIXTO has null flags. The series-and-lot rows mix null, empty and
// set lots, series and positions.
class StockComun : public ComunComprobantes {
protected:
    // Made after the rows and DepositoDefault are in place, and deleted in TearDown before the
    // base closes the session.
    ClsCmnCptes* cptes = nullptr;
    void SetUp() override {
        ComunComprobantes::SetUp();
        Configura("DepositoDefault", "0001");
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD, USASERIE, USALOTE) VALUES "
                 "('TOR840', 'UN', 0, 0), ('ELE25', 'KG', 0, 1), ('TALADRO', 'UN', 1, 0), ('MIXTO', 'UN', NULL, NULL)");
        base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('TOR840', 'UN', 'CJ', 100)");
        base.Sql("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES "
                 "('TOR840', 'UN', '0001', 850), ('TOR840', 'UN', '0002', 2000), ('TOR840', 'CJ', '0001', 8.5)");
        base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION, CANTIDAD) VALUES "
                 "('ELE25', 1, 'L1', NULL, '010101', 3), ('ELE25', 1, 'L1', 'S9', '010101', 100), "
                 "('ELE25', 1, 'L2', NULL, '010102', 4), ('ELE25', 1, '', NULL, NULL, 5), ('ELE25', 1, NULL, NULL, NULL, 6), "
                 "('ELE25', 2, 'L1', NULL, NULL, 50), "
                 "('TALADRO', 1, NULL, 'S1', NULL, 1), ('TALADRO', 1, 'L7', 'S2', NULL, 1), "
                 "('MIXTO', 1, 'L1', 'S1', NULL, 2), ('MIXTO', 1, 'L1', NULL, NULL, 3)");
        cptes = new ClsCmnCptes;
    }
    void TearDown() override {
        delete cptes;
        ComunComprobantes::TearDown();
    }
};

// Deposit "0001" in UN gives 850, and with no second unit the equivalent stays 0. An empty deposit
// sums 850 + 2000 = 2850 over the UN rows only, so the CJ row's 8.5 is not added. The conversion
// gives 2850 × 100 = 285000. An empty article gives 0.
TEST_F(StockComun, StockEnLaUnidadBaseYEnOtra) {
    double base = -1, equiv = -1;
    cptes->ObtieneStockxEquiv("0001", "TOR840", "UN", "", base, equiv);
    EXPECT_DOUBLE_EQ(base, 850);
    EXPECT_DOUBLE_EQ(equiv, 0);
    cptes->ObtieneStockxEquiv("", "TOR840", "UN", "CJ", base, equiv);
    EXPECT_DOUBLE_EQ(base, 2850);
    EXPECT_DOUBLE_EQ(equiv, 285000);  // the conversion's operator read the other way
    cptes->ObtieneStockxEquiv("0001", "", "UN", "CJ", base, equiv);
    EXPECT_DOUBLE_EQ(base, 0);
}

TEST_F(StockComun, StockDeUnLote) {
    // Worked: '' (5) + NULL (6) = 11. L1 in 0001 is 3 + 100 = 103, so the row with series S9
    // counts here. Deposit 0002 holds only its 50, and an unknown lot gives 0.
    EXPECT_DOUBLE_EQ(cptes->ObtieneStockLOTE("ELE25", "0001", ""), 11);    // without a lot: empty or null
    EXPECT_DOUBLE_EQ(cptes->ObtieneStockLOTE("ELE25", "0001", "L1"), 103);
    EXPECT_DOUBLE_EQ(cptes->ObtieneStockLOTE("ELE25", "0002", "L1"), 50);
    EXPECT_DOUBLE_EQ(cptes->ObtieneStockLOTE("ELE25", "0001", "L9"), 0);
}

// Worked: ELE25 with any lot is 3 + 4 + 5 + 6 = 18, leaving out the 100 row that has a series. L1
// in every deposit is 3 + 50 = 53. Only the L2 row sits at 010102. MIXTO L1 is 2 + 3 = 5.
TEST_F(StockComun, StockPorDepositoLoteSeriePosicion) {
    struct Caso { const char* articulo; const char* deposito; const char* lote; const char* serie; const char* posicion; double stock; };
    const Caso casos[] = {
        {"ELE25", "0001", "Ignorar", "", "", 18},          // lots only: rows with a series are left out
        {"ELE25", "0001", "L1", "Ignorar", "", 3},
        {"ELE25", "Ignorar", "L1", "", "", 53},             // every deposit
        {"ELE25", "0001", "", "", "010102", 4},
        {"TALADRO", "0001", "Ignorar", "", "", 1},          // series only: rows with a lot are left out
        {"MIXTO", "0001", "L1", "", "", 5},                 // null flags: nothing left out
    };
    for (const Caso& c : casos) {
        QString deposito = c.deposito, unidad = "Ignorar";
        EXPECT_DOUBLE_EQ(cptes->ObtieneStock(c.articulo, deposito, c.lote, c.serie, c.posicion, unidad), c.stock)
            << c.articulo << " " << c.deposito << " " << c.lote << " " << c.serie << " " << c.posicion;
        EXPECT_EQ(unidad, "Ignorar");  // the unit takes no part here
    }
}

// With lot and series both "Ignorar", the answer comes from the unit balances even though a
// position is given. The placeholder deposit becomes DepositoDefault, and the unit becomes the
// article's unit, padded to four characters.
TEST_F(StockComun, SaldoPorUnidadConDepositoYUnidadPorDefecto) {
    QString deposito = "IGNORAR", unidad = "ignorar";
    EXPECT_DOUBLE_EQ(cptes->ObtieneStock("TOR840", deposito, "Ignorar", "Ignorar", "010101", unidad), 850);
    EXPECT_EQ(deposito, "0001");
    EXPECT_EQ(unidad, "UN  ");
    deposito = "";
    unidad = "CJ";
    EXPECT_DOUBLE_EQ(cptes->ObtieneStock("TOR840", deposito, "Ignorar", "Ignorar", "", unidad), 8.5);
}

// The queued Abortar answers the error box. The call then returns 0, and exactly one box names the
// routine and the article.
TEST_F(StockComun, UnArticuloQueNoExisteSeInforma) {
    respuestas.Espera(Respuesta::Abortar);
    QString deposito = "0001", unidad = "UN";
    EXPECT_DOUBLE_EQ(cptes->ObtieneStock("NOEXISTE", deposito, "L1", "", "", unidad), 0);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(EsErrorDe(respuestas.Cajas()[0], "ObtieneStock", "NOEXISTE"));
}

}  // namespace

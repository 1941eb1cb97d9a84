// The accounting side of vouchers: a voucher's entry, registration types,
// the next entry number of the administration's books, and the levels of
// the chart of accounts.
#include "BaseNumeracion.h"
#include "numbering/ModContable.h"

namespace {

using Contable = BaseNumeracion;

// Both rows belong to one voucher. The answer is the month in two digits and the entry number in
// six, so month 3 with entry 125 reads "03 - 000125". An account narrows the search to its row.
TEST_F(Contable, AsientoDeUnComprobante) {
    base.Sql("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, MES_OPERATIVO, [NUMERO ASIENTO]) VALUES "
             "('FC', '0001', '00000030', 'A', '11101001', 3, 125), ('FC', '0001', '00000030', 'A', '41101001', 4, 999)");
    QString asiento = "previo";
    EXPECT_TRUE(ObtenerNroAsiento("FC", "0001", "00000030", "A", asiento, {}, true));
    EXPECT_EQ(asiento, "03 - 000125");  // the first row
    EXPECT_TRUE(ObtenerNroAsiento("FC", "0001", "00000030", "A", asiento, "41101001", false));
    EXPECT_EQ(asiento, "04 - 000999");
    // Reset so the check below shows that neither failing call touches the output.
    asiento = "previo";
    EXPECT_FALSE(ObtenerNroAsiento("FC", "0001", "00000031", "A", asiento, {}, true));
    EXPECT_FALSE(ObtenerNroAsiento("FC", "0001", "00000030", "A", asiento, "99999", true));
    EXPECT_EQ(asiento, "previo");

    // The trace starts after the inserts, so it holds only what the call runs: a purchase-order
    // type, even in lower case, is refused before any statement.
    Traza traza;
    EXPECT_FALSE(ObtenerNroAsiento("oc", "0001", "00000030", "A", asiento, {}, true));  // purchase orders have none
    EXPECT_TRUE(traza.Sentencias().isEmpty());
}

// " FC " is trimmed before the lookup. A sub-journal missing from MA_SUBDIARIOS answers the same
// as a type with no row: four spaces.
TEST_F(Contable, TipoDeRegistracion) {
    base.Sql("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('VTA')");
    base.Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FC', 'VTA'), ('NC', 'XXX'), ('ND', NULL)");
    EXPECT_EQ(ObtieneTipoRegCont(" FC "), "VTA");
    EXPECT_EQ(ObtieneTipoRegCont("NC"), "    ");  // its sub-journal does not exist
    EXPECT_EQ(ObtieneTipoRegCont("RM"), "    ");  // no row
    // The queued Abortar answers the box that the null sub-journal raises, and the call then
    // returns an empty text.
    respuestas.Espera(Respuesta::Abortar);
    EXPECT_EQ(ObtieneTipoRegCont("ND"), "");      // a null sub-journal is reported
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(EsErrorDe(respuestas.Cajas()[0], "ObtieneTipoRegCont$", "Null"));
}

// The first call runs on empty tables and gives 1. Next comes one past the highest entry for month
// 3, year 2024 and type VTA: 41 gives 42. Text arguments and a padded type still match. Once the
// cost-centre table holds 57, the result is 58, so both tables are searched.
TEST_F(Contable, SiguienteNumeroDeAsientoDeLaAdministracion) {
    const QString rs = QString(QChar(0xFF)) + "RS";
    EXPECT_EQ(ValidaTCRegistraciones(Valor(3), Valor(2024), Valor("VTA")), 1);

    base.Sql("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) VALUES "
             "(3, 'VTA', 2024, 41), (3, 'VTA', 2023, 90), (4, 'VTA', 2024, 80), (3, 'CPR', 2024, 70)");
    EXPECT_EQ(ValidaTCRegistraciones(Valor("3"), Valor("2024"), Valor(" VTA ")), 42);
    base.Sql("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) VALUES "
             "(3, 'VTA', 2024, 42), (3, 'VTA', 2024, 57), (3, 'CPR', 2024, 99)");
    EXPECT_EQ(ValidaTCRegistraciones(Valor(3), Valor(2024), Valor("VTA")), 58);

    // An empty type stands for the rows without one.
    base.Sql(QStringLiteral("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) VALUES "
                            "(3, '%1', 2024, 10), (3, '', 2024, 12)").arg(rs));
    // 13 is one past 12. The VTA rows' 57 would have given 58, so an empty type does not match
    // VTA.
    EXPECT_EQ(ValidaTCRegistraciones(Valor(3), Valor(2024), Valor("")), 13);
}

// gFinNivel holds each level's running end and gDigitosNivel its own width, with index 7 the
// total. In the last case the widths 1.5, 1 and 2.5 give 2, 1 and 2, summing to 5. The ends give
// 2, 3 and 6, because 5.5 rounds to 6 on the running sum.
TEST_F(Contable, NivelesDelPlanDeCuentas) {
    const char* claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                            "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};
    struct Caso { QStringList digitos; std::array<qint16, 8> fin; std::array<qint16, 8> cuenta; };
    const Caso casos[] = {
        {{"1", "1", "2", "2", "3", "4"}, {0, 1, 2, 4, 6, 9, 13, 13}, {0, 1, 1, 2, 2, 3, 4, 13}},
        {{"1", "", "2", "2", "3", "4"}, {0, 1, 1, 3, 5, 8, 12, 12}, {0, 1, 0, 2, 2, 3, 4, 12}},  // a missing key
        {{"2.5", "1", "", "", "", ""}, {0, 2, 3, 3, 3, 3, 3, 3}, {0, 2, 1, 0, 0, 0, 0, 3}},      // halves to even
        {{"1.5", "1", "2.5", "", "", ""}, {0, 2, 3, 6, 6, 6, 6, 6}, {0, 2, 1, 2, 0, 0, 0, 5}},   // 2.5 + 3 is 5.5
    };
    for (const Caso& c : casos) {
        base.Sql("DELETE FROM TA_CONFIGURACION");
        for (int i = 0; i < 6; ++i)
            if (!c.digitos[i].isEmpty()) Configura(claves[i], c.digitos[i]);
        // The -1 fill shows any slot that the two reads leave unwritten.
        gFinNivel.fill(-1);
        gDigitosNivel.fill(-1);
        gFinNivel[0] = gDigitosNivel[0] = 0;  // not a level
        LeeDigitosNiveles();
        LeeLongitudesNiveles();
        EXPECT_EQ(gFinNivel, c.fin) << c.digitos.join(",").toStdString();
        EXPECT_EQ(gDigitosNivel, c.cuenta) << c.digitos.join(",").toStdString();
    }
    // 40000 does not fit in qint16, whose top is 32767.
    Configura("DIGITOS_CAPITULO", "40000");
    EXPECT_THROW(LeeLongitudesNiveles(), Falla);  // beyond 16 bits: the caller's error
}

}  // namespace

// A recordset's fields by name: no regard to ASCII case, QString's lower case
// beyond ASCII, the first of equal names, an unknown name refused; the same
// answers for a name written in Latin-1, and for a name asked again from the
// same place with other contents.
#include "platform/Falla.h"
#include "support/BaseDePrueba.h"
#include <gtest/gtest.h>

namespace {

struct CamposPorNombre : ::testing::Test {
    BaseDePrueba base;
    Recordset rs;
    void SetUp() override {
        base.Sql(QStringLiteral("CREATE TABLE T (Codigo INTEGER, DESCRIPCION VARCHAR(20), [AÑO] INTEGER, "
                                "IMPORTE_DEL_RENGLON_EN_LA_MONEDA_DEL_COMPROBANTE MONEY, DTO INTEGER);"
                                "INSERT INTO T VALUES (7, 'uno', 2024, 12.5, 3)"));
        // CODIGO twice: the first one wins
        base.Datos().AbreRecordset(QStringLiteral("SELECT Codigo, DESCRIPCION, [AÑO], "
                                                  "IMPORTE_DEL_RENGLON_EN_LA_MONEDA_DEL_COMPROBANTE, DTO, 99 AS CODIGO FROM T"),
                                   rs);
    }
};

TEST_F(CamposPorNombre, CadaNombreDaSuColumnaEscritoComoSeaSinMirarMayusculas) {
    const struct {
        const char* nombre;  // UTF-8
        int ordinal;         // -1: none
    } casos[] = {
        {"Codigo", 0}, {"CODIGO", 0}, {"codigo", 0}, {"descripcion", 1}, {"Descripcion", 1}, {"AÑO", 2}, {"año", 2},
        {"Año", 2}, {"importe_del_renglon_en_la_moneda_del_comprobante", 3},
        {"IMPORTE_DEL_RENGLON_EN_LA_MONEDA_DEL_COMPROBANTE", 3}, {"dto", 4}, {"DTO ", -1}, {"DT", -1}, {"", -1},
        {"ANO", -1}, {"Codig0", -1}, {"\u212Aodigo", -1},
    };
    for (const auto& c : casos) {
        const QString nombre = QString::fromUtf8(c.nombre);
        EXPECT_EQ(rs.IndiceCampo(nombre), c.ordinal) << c.nombre;
        const QByteArray latin1 = nombre.toLatin1();
        if (QString::fromLatin1(latin1) == nombre) {
            EXPECT_EQ(rs.IndiceCampo(QLatin1StringView(latin1)), c.ordinal) << c.nombre << " (Latin-1)";
        }
        if (c.ordinal >= 0) {
            EXPECT_EQ(rs.Fields(nombre), rs.Fields(c.ordinal)) << c.nombre;
        } else {
            try {
                rs.Fields(nombre);
                ADD_FAILURE() << c.nombre << " was found";
            } catch (const Falla& f) {
                EXPECT_EQ(f.Numero, 3265) << c.nombre;
            }
        }
    }
    EXPECT_EQ(rs.Fields(QLatin1StringView("dto")).ComoEntero(), 3);
    EXPECT_EQ(rs.Fields(QStringLiteral("codigo")).ComoEntero(), 7);
}

}  // namespace

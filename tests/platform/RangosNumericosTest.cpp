// Values a DECIMAL(18,4) or MONEY column of the shipped schema cannot hold
// are refused as SQL Server refuses them (8115, then 3621), whether they are
// written, bound through a statement form met before, computed from the
// stored value or saved through a recordset; the values next to the ends of
// each range are stored.
#include "platform/Falla.h"
#include "platform/Regional.h"
#include "platform/db/BaseEmbebida.h"
#include "support/BaseDePrueba.h"
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char* kNumerico = "Arithmetic overflow error converting numeric to data type numeric.";
const char* kMoneda = "Arithmetic overflow error converting expression to data type money.";

struct RangosNumericos : ::testing::Test {
    RangosNumericos() { Regional::EstableceSeparadorDecimal(QLatin1Char(',')); }
    ~RangosNumericos() override { Regional::Restablece(); }
    BaseDePrueba base{true};
    KelvaraDatos& d() { return base.Datos(); }
    QString Natives() {
        QStringList n;
        for (const ErrorBD& e : d().Conexion().Errors()) n << QString::number(e.NativeError);
        return n.join(',');
    }
    QString Valor1(const QString& sql) {
        Recordset rs;
        d().AbreRecordset(sql, rs);
        return rs.Eof() ? QStringLiteral("sin fila") : rs.Fields(0).Texto();
    }
};

TEST_F(RangosNumericos, UnValorQueLaColumnaNoAdmiteSeRechazaComoEnElServidor) {
    const QString insumo = QStringLiteral("SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                          "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840'");
    const QString prepara = QStringLiteral(
        "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + %1 WHERE TC = 'OT' AND "
        "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840                   '");
    const QString renglon = QStringLiteral(
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION,UNIMED, CANTIDAD, ESTADO,USUARIO,SECUENCIA, "
        "CLIENTE, OT, PRECIO,TCORIGEN, CPTEORIGEN) VALUES ('000100000099X','TOR840                   ','Tornillo','UN  ',"
        "%1,1,'JUAN',%2,'','000100000245X',%3,'OT','000100000245X')");
    const QString movimiento = QStringLiteral(
        "INSERT INTO V_MV_STOCK(TC,IdComprobante,Secuencia,IdArticulo,Cantidad,PrecioVenta,Costo) VALUES "
        "('RM  ','000100000099X',%1,'TOR840                   ',-2,%2,0.35)");
    const QString costo = QStringLiteral("SELECT COSTO FROM V_MA_ARTICULOS WHERE IDARTICULO = 'TOR840'");
    struct Caso {
        QString sql;
        const char* error;  // nullptr: stored
        QString consulta;   // what the table then holds
        const char* valor;
    };
    const QString cantidad = QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD = '000100000099X' AND SECUENCIA = %1");
    const QString precio = QStringLiteral("SELECT PRECIOVENTA FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000099X' AND SECUENCIA = %1");
    const Caso casos[] = {
        // the demo's 16 raised past the column's 14 integer digits: the sum is refused, the stored value stays
        {prepara.arg("99999999999999"), kNumerico, insumo, "16"},
        {prepara.arg("99999999999983.5"), nullptr, insumo, "99999999999999,5"},
        {prepara.arg("1"), kNumerico, insumo, "99999999999999,5"},
        {prepara.arg("-199999999999999"), nullptr, insumo, "-99999999999999,5"},
        {prepara.arg("-1"), kNumerico, insumo, "-99999999999999,5"},
        // written, then the same form with other values (bound as parameters)
        {renglon.arg("99999999999999.5", "1", "922337203685477.5"), nullptr, cantidad.arg(1), "99999999999999,5"},
        {renglon.arg("100000000000000", "2", "1"), kNumerico, cantidad.arg(2), "sin fila"},
        {renglon.arg("-100000000000000", "3", "1"), kNumerico, cantidad.arg(3), "sin fila"},
        {renglon.arg("1", "4", "922337203685478"), kMoneda, cantidad.arg(4), "sin fila"},
        {renglon.arg("1", "5", "'1e20'"), kMoneda, cantidad.arg(5), "sin fila"},
        {movimiento.arg("1", "1E20"), kMoneda, precio.arg(1), "sin fila"},
        {movimiento.arg("2", "-922337203685477.5"), nullptr, precio.arg(2), "-922337203685477,5"},
        // the ends themselves, which a double holds beyond the range (1e14, ...477.625)
        {movimiento.arg("3", "-922337203685477.5808"), kMoneda, precio.arg(3), "sin fila"},
        {renglon.arg("99999999999999.9999", "6", "1"), kNumerico, cantidad.arg(6), "sin fila"},
        // a cost multiplied past the range of money
        {QStringLiteral("UPDATE V_MA_ARTICULOS SET COSTO = COSTO * 10000000000000000 WHERE IDARTICULO = 'TOR840'"), kMoneda,
         costo, "0,35"},
        {QStringLiteral("UPDATE V_MA_ARTICULOS SET COSTO = COSTO * 1000000000000 WHERE IDARTICULO = 'TOR840'"), nullptr,
         costo, "350000000000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        d().EjecutaSQL(c.sql);
        if (c.error) {
            EXPECT_EQ(Natives(), QStringLiteral("8115,3621"));
            if (d().Conexion().Errors().Count() > 0) {
                EXPECT_EQ(d().Conexion().Errors().Item(0).Description, QString::fromUtf8(c.error));
            }
        } else {
            EXPECT_EQ(Natives(), QString());
        }
        EXPECT_EQ(Valor1(c.consulta), QString::fromUtf8(c.valor));
    }
}

// Inside a transaction the refused statement undoes only itself, as on the
// server: the caller rolls the whole back. A recordset's save is refused the
// same way.
TEST_F(RangosNumericos, UnaTransaccionSigueAbiertaYUnRecordsetNoGuardaElValor) {
    d().EjecutaSQL("BEGIN TRANSACTION");
    d().EjecutaSQL("UPDATE V_MA_ARTICULOS SET COSTO = 1 WHERE IDARTICULO = 'TOR840'");
    d().EjecutaSQL("UPDATE V_MA_ARTICULOS SET COSTO = COSTO + 1e15 WHERE IDARTICULO = 'ARA10'");
    EXPECT_EQ(Natives(), QStringLiteral("8115,3621"));
    EXPECT_EQ(d().Conexion().NivelTransaccion(), 1);
    d().EjecutaSQL("ROLLBACK TRANSACTION");
    EXPECT_EQ(Valor1("SELECT COSTO FROM V_MA_ARTICULOS WHERE IDARTICULO = 'TOR840'"), QStringLiteral("0,35"));

    Recordset rs;
    d().AbreRecordset("SELECT * FROM V_MA_PRECIOS WHERE IDLISTA = 'ZZ'", rs, nullptr, 2, 3);
    rs.AddNew();
    rs.SetField("IDLISTA", Valor(QStringLiteral("ZZ")));
    rs.SetField("IDARTICULO", Valor(QStringLiteral("TOR840")));
    rs.SetField("PRECIO", Valor::Moneda(1e20));
    try {
        rs.Update();
        ADD_FAILURE() << "guardó un precio de 1e20";
    } catch (const Falla& f) {
        EXPECT_EQ(f.Numero, 8115);
        EXPECT_EQ(f.Descripcion, QString::fromUtf8(kMoneda));
    }
    EXPECT_EQ(Valor1("SELECT count(*) FROM V_MA_PRECIOS WHERE IDLISTA = 'ZZ'"), QStringLiteral("0"));
}

// Every DECIMAL(18,4) and MONEY column of the schema has its range check: a
// column added without one would store what the server refuses.
TEST(RangosDelEsquema, CadaColumnaDecimalOMonedaTieneSuControl) {
    BaseDePrueba base;
    const auto cn = base.OtraConexion();
    sqlite3* db = cn->Manejador();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT t.name, c.name, upper(c.type), t.sql FROM sqlite_schema t, pragma_table_info(t.name) c "
                                 "WHERE t.type = 'table' AND (upper(c.type) = 'MONEY' OR upper(c.type) = 'DECIMAL(18,4)')",
                                 -1, &st, nullptr),
              SQLITE_OK);
    int columnas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString tabla = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString columna = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const bool moneda = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "MONEY") == 0;
        const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        const QString control =
            QStringLiteral("CONSTRAINT %1_%2_%3 CHECK (%3 > -%4 AND %3 < %5)")
                .arg(moneda ? "m" : "n", tabla, columna, moneda ? "922337203685477.5808" : "100000000000000",
                     moneda ? "922337203685477.5807" : "100000000000000");
        EXPECT_TRUE(sql.contains(control)) << control.toStdString();
        ++columnas;
    }
    sqlite3_finalize(st);
    EXPECT_GT(columnas, 100);
}

}  // namespace

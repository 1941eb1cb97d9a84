// The program's T-SQL texts, adapted, on the demo database: every one must
// prepare and run, and the pairs that SQL Server answers alike must give the
// same rows.
#include "support/BaseDePrueba.h"
#include <gtest/gtest.h>

namespace {

// Fixture whose tests each run against their own BaseDePrueba, because gtest builds a new fixture
// object for every TEST_F.
class adaptadorEnBase : public ::testing::Test {
protected:
    // Built anew for every test, so the rows inserted by one test are not seen by the others.
    BaseDePrueba base{true};

    // Native numbers of the errors of one run ("" when none), inside a
    // transaction that is rolled back, so that every text sees the demo data.
    std::string Errores(const char* tsql) {
        // Opening the transaction, running the text, reading the errors and rolling back all go
        // through this one connection, so they share the same transaction and error list.
        KelvaraDatos& d = base.Datos();
        // Opened before the text so that the rollback at the end undoes the UPDATE, DELETE and
        // INSERT texts, and each later text in the list meets the demo rows unchanged.
        d.EjecutaSQL(QStringLiteral("BEGIN TRANSACTION"));
        const QString texto = QString::fromUtf8(tsql);
        // Only texts whose first word, after trimming, is select (in any case) go through
        // AbreRecordset, since they return rows. Texts such as "if exists(select ...)", "BEGIN
        // TRANSACTION ..." or " UPDATE ..." go to EjecutaSQL.
        if (texto.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
            Recordset rs;
            // Any exception is swallowed here, because the outcome this helper reports is the
            // connection's error list read below, not the exception.
            try {
                d.AbreRecordset(texto, rs);
            } catch (const std::exception&) {
            }
        } else {
            d.EjecutaSQL(texto);
        }
        // Errors are joined as "number description" with commas between them. For example, two
        // errors 102 and 137 give "102 ...,137 ...", and an empty list gives "", which is what the
        // tests expect.
        std::string r;
        // Read before the rollback runs, so the list is the one left by the text's own run.
        for (const ErrorBD& e : d.Conexion().Errors())
            r += (r.empty() ? "" : ",") + std::to_string(e.NativeError) + " " + e.Description.toStdString();
        // Rolls back whatever the text did, including a "BEGIN TRANSACTION" that the text opens
        // itself and never closes.
        d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        return r;
    }

    // Row count of a select that runs outside any transaction, so rows a test has inserted are
    // visible to it. Exceptions are not caught here, so a failing text ends the test.
    long Filas(const char* tsql) {
        Recordset rs;
        base.Datos().AbreRecordset(QString::fromUtf8(tsql), rs);
        return rs.RecordCount();
    }
};

// Every program text, with demo values, must leave the connection's error list empty.
TEST_F(adaptadorEnBase, LosTextosDelProgramaCorren) {
    const char* textos[] = {
        "Select * from ta_usuarios  with(nolock)  where Nombre = 'JUAN'",
        "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = 3 AND "
        "(TIPO_REG = 'ÿRS' OR TIPO_REG = '') AND PERIODO = 2024",
        "SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE [NUMERO ASIENTO] = 42",
        "select  top 1 * from AUX_ERR  with(nolock) ",
        "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)  WHERE "
        "V_MA_ARTICULOS.DESCRIPCION LIKE '%tornillo%acero%' AND SUSPENDIDO = 0",
        "SELECT TOP 1 * FROM BRISOMAR",
        "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + 24 WHERE TC = 'OT' AND "
        "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840                   '",
        "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = '7790001'",
        "Select fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda, importe = CASE TC when  'NC' THEN importe * -1 ELSE "
        "IMPORTE END , USUARIO, CONVERT(INT,V_MV_CPTE.ANULADA) AS ANULADA from V_MV_CPTE  with(nolock) WHERE "
        "FECHA>='01/03/2024' GROUP BY fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda,importe,USUARIO,"
        "V_MV_CPTE.IdVendedor,CONVERT(INT,V_MV_CPTE.ANULADA) order by fecha",
        "SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 then 'Cuotas: ' + "
        "cast (  a.TJ_Cuotas  as varchar(20)) Else a.NroComprobanteBancario end As observaciones \r\nfrom mv_asientos a "
        "inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='CB  '",
        "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ",
        "UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 12.5 WHERE TC = 'CB  '",
        "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE FROM         dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION "
        "ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND "
        "(dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR "
        "dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = N'TK')",
        "DELETE BRISOMAR WHERE NROSOLICITUD = '000100000004X' ",
        "DELETE BRISOMARDET WHERE NROSOLICITUD = '000100000004X' ",
        "DELETE V_MV_CTROL_CPTE WHERE TC = 'CMV' AND SUCURSAL = '0001' AND NUMERO = '00000005' AND LETRA = 'X'",
        "if exists(select * from c_mv_cpte  with(nolock)  where TC='OC  ' and IDCOMPROBANTE='000100000077X' and "
        "fecharecepcion is null)  UPDATE c_mv_cpte set FechaRecepcion='12/03/2024' where TC='OC  ' and "
        "IDCOMPROBANTE='000100000077X'",
        "SELECT sum(Cantidad) AS Cant FROM BrisomarDet with(nolock) inner join Brisomar on Brisomardet.nrosolicitud = "
        "Brisomar.nrosolicitud WHERE IdArticulo = 'GUANIT                   ' and estado = 0 and finalizada = 0 ",
        "select max(NroSolicitud) as NroSolicitud from BRISOMAR where substring(nrosolicitud,1,4) = '0001'",
        "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
        "('PC-PANOL','JUAN','BRISOMAR','SOLICITUDES AL PAÑOL','12/03/24 09:15','JUAN')\r",
        " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 00000126 WHERE CODIGO = 'OC  ' AND TALONARIO=3\r\n INSERT INTO V_MV_CTROL_CPTE "
        "(TC,SUCURSAL,NUMERO,LETRA) VALUES ('OC  ','0003','00000125','A')\r\n",
        "UPDATE CONTROL_ACCESO  SET EGRESO = '12/03/24 18:05' WHERE Maquina = 'PC-PANOL' AND Usuario = 'JUAN'",
        "UPDATE BRISOMAR SET FINALIZADA = 1 WHERE NROSOLICITUD = '000100000003X' ",
        "SELECT * FROM BRISOMAR WHERE (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null) and  BRISOMAR.FECHACARGA >= "
        "'01/03/2024 00:00:01'  AND BRISOMAR.FECHACARGA <= '31/03/2024 23:59:59' ",
        "SELECT * FROM V_MV_CPTE WHERE TC = 'ot' AND IDCOMPROBANTE = '000100000245X'",
        "UPDATE V_MV_CPTE SET PRVENTA='000100000118X' WHERE TC='OT' AND IDCOMPROBANTE='000100000245X'",
        "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ELE25                    ' AND CANTIDAD > 0  AND IDDEPOSITO = "
        "0001 and not nrolote is null ORDER BY NROLOTE",
        "SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC  '  AND A_SUC_DEFAULT = '0001'",
    };
    // The text is streamed into the failure message, so a failing case names the text that failed.
    for (const char* t : textos) EXPECT_EQ(Errores(t), "") << t;
}

// SQL Server converts the text side to the number's type: quoted and
// unquoted numbers, and '' for a complement 0, find the same rows.
TEST_F(adaptadorEnBase, NumerosEntreComillasYSinEllas) {
    // Two lots of the same article, in deposits '0001' and '0002', both written as text. Only the
    // first must match deposit 1 in the queries below.
    base.Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) "
                            "VALUES ('ELE25', '0001', 'L2401', 8), ('ELE25', '0002', 'L2402', 2)"));
    // The unquoted 0001 is the number 1, while '0001' is text converted to the column's type; both
    // must count the same rows.
    EXPECT_EQ(Filas("SELECT * FROM STK_SERIES_Y_LOTES WHERE IDDEPOSITO = 0001"),
              Filas("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdDeposito = '0001' "));
    // The expected 1 is the row inserted with '0001'. It also requires that the '0002' row does
    // not match and that the demo data holds no other deposit-1 lot.
    EXPECT_EQ(Filas("SELECT * FROM STK_SERIES_Y_LOTES WHERE IDDEPOSITO = 0001"), 1);
    // A_SUC_DEFAULT compared once with the text '0001' and once with the number 1.
    EXPECT_EQ(Filas("SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC  '  AND A_SUC_DEFAULT = '0001'"),
              Filas("SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC  '  AND A_SUC_DEFAULT = 1"));
    // Guards the equality above: without it, both queries finding no rows would pass as 0 = 0.
    EXPECT_GT(Filas("SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC  '  AND A_SUC_DEFAULT = 1"), 0);
    // An empty text against IDCOMPLEMENTO must find the same rows as 0.
    EXPECT_EQ(Filas("SELECT * FROM V_MV_CPTE WHERE IDCOMPLEMENTO=''"), Filas("SELECT * FROM V_MV_CPTE WHERE IDCOMPLEMENTO=0"));
    // Makes sure the comparison above is between non-empty results.
    EXPECT_GT(Filas("SELECT * FROM V_MV_CPTE WHERE IDCOMPLEMENTO=0"), 0);
}

}  // namespace

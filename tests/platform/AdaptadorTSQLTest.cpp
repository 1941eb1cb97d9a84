// The T-SQL adapter as a pure function: T-SQL text in, SQLite statements out.
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/LexicoTSQL.h"
#include "platform/db/LiteralSQL.h"
#include <QDateTime>
#include <tuple>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

// A few tables of the demo schema, with the declared types that matter.
const EsquemaBD& Esquema() {
    // Built once, on the first call, by a lambda that runs immediately. Every test then shares the
    // same schema, and C++ initializes a function-local static only once even when several threads
    // call at the same time.
    static const EsquemaBD e = [] {
        EsquemaBD x;
        // Adds each column of one table. The declared types are what the expected outputs depend
        // on: text comparisons get COLLATE TSQLCI, literals beside DATETIME columns become ISO
        // dates, and BIT values become 0 or 1.
        auto tabla = [&x](const char* t, std::initializer_list<std::pair<const char*, const char*>> cols) {
            for (const auto& c : cols) x.AgregaColumna(QString::fromUtf8(t), QString::fromUtf8(c.first), QString::fromUtf8(c.second));
        };
        tabla("TA_USUARIOS", {{"Nombre", "VARCHAR(30)"}, {"Clave", "VARCHAR(30)"}});
        tabla("AUX_ERR", {{"ID", "INTEGER"}, {"fecha", "DATETIME"}, {"sql", "TEXT"}, {"Descripcion", "VARCHAR(250)"}});
        tabla("V_MA_ARTICULOS", {{"IDARTICULO", "VARCHAR(25)"}, {"DESCRIPCION", "VARCHAR(60)"}, {"SUSPENDIDO", "BIT"},
                                 {"IDUNIDAD", "VARCHAR(4)"}, {"UD_TTE", "VARCHAR(4)"}, {"CODIGOBARRADUN", "VARCHAR(30)"}});
        tabla("V_MV_CPTEINSUMOS", {{"TC", "VARCHAR(4)"}, {"IDCOMPROBANTE", "VARCHAR(13)"}, {"IDARTICULO", "VARCHAR(25)"},
                                   {"CANTIDADPREPARADA", "DECIMAL(18,4)"}});
        // IDCOMPLEMENTO is INTEGER and ANULADA is BIT. That is why '' against IDCOMPLEMENTO
        // becomes 0, 'X1' gives the deferred error 245, and 'False' against ANULADA becomes 0.
        tabla("V_MV_CPTE", {{"FECHA", "DATETIME"}, {"TC", "VARCHAR(4)"}, {"IDCOMPROBANTE", "VARCHAR(13)"},
                            {"CUENTA", "VARCHAR(15)"}, {"NOMBRE", "VARCHAR(60)"}, {"IDVENDEDOR", "VARCHAR(4)"},
                            {"MONEDA", "VARCHAR(4)"}, {"IMPORTE", "MONEY"}, {"USUARIO", "VARCHAR(30)"},
                            {"ANULADA", "BIT"}, {"PRVENTA", "VARCHAR(13)"}, {"IDCOMPLEMENTO", "INTEGER"}});
        tabla("MA_DESTINATARIOS", {{"Nombre", "VARCHAR(60)"}, {"Domicilio", "VARCHAR(60)"}, {"Cliente", "VARCHAR(15)"},
                                   {"Codigo", "VARCHAR(4)"}, {"Sucursal", "VARCHAR(4)"}});
        // "DEBE-HABER" and "NUMERO ASIENTO" hold a dash and a blank, so the tests can use them
        // only in bracketed form.
        tabla("MV_ASIENTOS", {{"TC", "VARCHAR(4)"}, {"DEBE-HABER", "VARCHAR(1)"}, {"CUENTA", "VARCHAR(15)"},
                              {"IMPORTE", "MONEY"}, {"TJ_CUOTAS", "INTEGER"}, {"NROCOMPROBANTEBANCARIO", "VARCHAR(30)"},
                              {"NUMERO ASIENTO", "INTEGER"}, {"MES_OPERATIVO", "INTEGER"}, {"TIPO_REG", "VARCHAR(3)"},
                              {"PERIODO", "INTEGER"}, {"FECHA", "DATETIME"}});
        tabla("MA_CUENTAS", {{"Codigo", "VARCHAR(15)"}, {"descripcion", "VARCHAR(60)"}});
        // FINALIZADA is BIT and ESTADO is INTEGER. So SET FINALIZADA = 2 is written as 1, SET
        // ESTADO = 2 stays 2, and '' stored into either becomes 0.
        tabla("BRISOMAR", {{"NROSOLICITUD", "VARCHAR(13)"}, {"FECHACARGA", "DATETIME"}, {"FECHAPROMETIDA", "DATETIME"},
                           {"FINALIZADA", "BIT"}, {"UNEGOCIO", "VARCHAR(4)"}, {"COMENTARIO", "VARCHAR(250)"},
                           {"ESTADO", "INTEGER"}});
        tabla("BRISOMARDET", {{"NROSOLICITUD", "VARCHAR(13)"}, {"IDARTICULO", "VARCHAR(25)"}, {"CANTIDAD", "DECIMAL(18,4)"},
                              {"DESCRIPCION", "VARCHAR(60)"}});
        tabla("C_MV_CPTE", {{"TC", "VARCHAR(4)"}, {"IDCOMPROBANTE", "VARCHAR(13)"}, {"FECHARECEPCION", "DATETIME"}});
        tabla("CONTROL_ACCESO", {{"Maquina", "VARCHAR(30)"}, {"Usuario", "VARCHAR(30)"}, {"Formulario", "VARCHAR(30)"},
                                 {"Tarea", "VARCHAR(60)"}, {"Ingreso", "DATETIME"}, {"Egreso", "DATETIME"},
                                 {"NombreUsuario", "VARCHAR(60)"}});
        // A_SUC_DEFAULT is INTEGER. A quoted '0001' beside it only gets the collation; it is not
        // rewritten as a number.
        tabla("V_TA_CPTE", {{"CODIGO", "VARCHAR(4)"}, {"TALONARIO", "INTEGER"}, {"A_ULTIMO_NRO", "INTEGER"},
                            {"A_SUC_DEFAULT", "INTEGER"}});
        tabla("V_MV_CTROL_CPTE", {{"TC", "VARCHAR(4)"}, {"SUCURSAL", "VARCHAR(4)"}, {"NUMERO", "VARCHAR(8)"}, {"LETRA", "VARCHAR(1)"}});
        tabla("V_MV_STOCK", {{"TC", "VARCHAR(4)"}, {"IDCOMPROBANTE", "VARCHAR(13)"}, {"IDVIAJE", "VARCHAR(4)"},
                             {"REVISADO", "BIT"}, {"FECHA", "DATETIME"}});
        tabla("MV_APLICACION", {{"TC", "VARCHAR(4)"}, {"IDCOMPROBANTE_ORIGEN", "VARCHAR(13)"}});
        // IDDEPOSITO is NUMERIC(4), so the unquoted 0001 is kept as written. The quoted '0001'
        // beside it stays quoted and only gains COLLATE TSQLCI.
        tabla("STK_SERIES_Y_LOTES", {{"IDARTICULO", "VARCHAR(25)"}, {"CANTIDAD", "DECIMAL(18,4)"},
                                     {"IDDEPOSITO", "NUMERIC(4)"}, {"NROLOTE", "VARCHAR(25)"}});
        tabla("MA_TIPOS", {{"IdTipo", "VARCHAR(4)"}, {"Descripcion", "VARCHAR(60)"}});
        return x;
    }();
    return e;
}

// The adapted batch in one string: statements one a line, an IF as
// "IF [NOT] {condition} statement", a deferred error as " [n]", a refusal as
// "ERROR n description".
std::string Texto(const AdaptacionTSQL& a) {
    // A refusal of the batch takes precedence: the statements are not printed at all, so a case
    // expecting "ERROR n description" sees only the refusal.
    if (a.errorNativo) return "ERROR " + std::to_string(a.errorNativo) + " " + a.errorDescripcion.toStdString();
    std::string r;
    for (const auto& s : a.sentencias) {
        // The newline goes only between statements. A single statement has none, and an empty
        // batch gives "".
        if (!r.empty()) r += "\n";
        // For example, an IF NOT EXISTS statement prints as "IF NOT {SELECT EXISTS (...)} INSERT
        // ...", with the condition in braces.
        if (!s.condicion.isEmpty())
            r += std::string(s.condicionNegada ? "IF NOT {" : "IF {") + s.condicion.toStdString() + "} ";
        r += s.sql.toStdString();
        // A deferred error is appended as, for example, " [241]" after the SQL, so the SQL built
        // for the statement still shows.
        if (s.errorNativo) r += " [" + std::to_string(s.errorNativo) + "]";
    }
    return r;
}

// With the default empty prefix, @ADMIN_ names lose the placeholder and keep the bare table name.
// A prefix such as "admin." is written in front of it instead.
std::string Adapta(const char* tsql, const QString& prefijo = {}) {
    return Texto(AdaptaTSQL(QString::fromUtf8(tsql), Esquema(), prefijo));
}

struct Caso {
    const char* tsql;
    const char* sqlite;
};

// Each case is checked with EXPECT, so one mismatch does not hide the rest, and the failing T-SQL
// is named in the message.
void Verifica(std::initializer_list<Caso> casos, const QString& prefijo = {}) {
    for (const Caso& c : casos) EXPECT_EQ(Adapta(c.tsql, prefijo), c.sqlite) << "T-SQL: " << c.tsql;
}

// The program's own texts, with demo values.
TEST(adaptadorTSQL, TextosDelPrograma) {
    // The main rewrites, as these cases show: table hints in any spelling are removed; TOP n
    // becomes LIMIT n at the end, before a trailing comment; ISNULL becomes IFNULL; "alias = expr"
    // becomes "expr AS alias"; + between texts becomes ||; CONVERT and CAST become tsql_ functions
    // with a width (varchar with no width gets 30); / and % become tsql_div and tsql_mod; dbo. and
    // N are dropped; DELETE gains FROM; literal operands gain COLLATE TSQLCI.
    Verifica({
        // table hints, every spelling, wherever they stand
        {"Select * from ta_usuarios  with(nolock)  where Nombre = 'JUAN'",
         "Select * from ta_usuarios  where Nombre = 'JUAN' COLLATE TSQLCI"},
        {"SELECT * FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.IDMENU = TA_MENU.ID",
         "SELECT * FROM TA_TAREAS  INNER JOIN TA_MENU ON TA_TAREAS.IDMENU = TA_MENU.ID"},
        {"SELECT * FROM BRISOMAR a with(nolock)LEFT OUTER JOIN BRISOMARDET b WITH (NOLOCK) ON a.NROSOLICITUD = b.NROSOLICITUD",
         "SELECT * FROM BRISOMAR a LEFT OUTER JOIN BRISOMARDET b ON a.NROSOLICITUD = b.NROSOLICITUD"},
        {"SELECT * FROM BRISOMAR WITH ( NOLOCK )\rORDER BY NROSOLICITUD", "SELECT * FROM BRISOMAR \rORDER BY NROSOLICITUD"},
        {"SELECT * FROM BRISOMAR with(nolock)", "SELECT * FROM BRISOMAR"},
        // TOP
        {"select  top 1 * from AUX_ERR  with(nolock) ", "select  * from AUX_ERR LIMIT 1"},
        {"SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)  WHERE "
         "V_MA_ARTICULOS.DESCRIPCION LIKE '%tornillo%acero%' AND SUSPENDIDO = 0",
         "SELECT V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS WHERE "
         "V_MA_ARTICULOS.DESCRIPCION LIKE '%tornillo%acero%' AND SUSPENDIDO = 0 LIMIT 1000"},
        {"SELECT TOP 1 * FROM BRISOMAR", "SELECT * FROM BRISOMAR LIMIT 1"},
        {"SELECT DISTINCT TOP 1 NROSOLICITUD FROM BRISOMAR ORDER BY NROSOLICITUD DESC -- the last one",
         "SELECT DISTINCT NROSOLICITUD FROM BRISOMAR ORDER BY NROSOLICITUD DESC LIMIT 1 -- the last one"},
        // ISNULL
        {"UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + 24 WHERE TC = 'OT' AND "
         "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840                   '",
         "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = IFNULL(CANTIDADPREPARADA,0)  + 24 WHERE TC = 'OT' COLLATE TSQLCI AND "
         "IDCOMPROBANTE = '000100000245X' COLLATE TSQLCI AND IDARTICULO = 'TOR840                   ' COLLATE TSQLCI"},
        {"SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = '7790001'",
         "SELECT *,IDUNIDAD AS UDBASE , IFNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = '7790001' COLLATE TSQLCI"},
        // CONVERT/CAST, alias = expression, dates beside a DATETIME column
        {"Select fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda, importe = CASE TC when  'NC' THEN importe * -1 ELSE "
         "IMPORTE END , USUARIO, CONVERT(INT,V_MV_CPTE.ANULADA) AS ANULADA from V_MV_CPTE  with(nolock) WHERE FECHA>='01/03/2024' "
         "GROUP BY fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda,importe,USUARIO,V_MV_CPTE.IdVendedor,"
         "CONVERT(INT,V_MV_CPTE.ANULADA) order by fecha",
         "Select fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda, CASE TC when  'NC' THEN importe * -1 ELSE "
         "IMPORTE END AS importe , USUARIO, tsql_int(V_MV_CPTE.ANULADA, 32) AS ANULADA from V_MV_CPTE  WHERE "
         "FECHA>='2024-03-01 00:00:00' COLLATE TSQLCI GROUP BY fecha,TC,IDCOMPROBANTE,cuenta,nombre,idvendedor,moneda,importe,"
         "USUARIO,V_MV_CPTE.IdVendedor,tsql_int(V_MV_CPTE.ANULADA, 32) COLLATE TSQLCI order by fecha"},
        {"select cast(3 as varchar(20)), CAST(IMPORTE AS varchar), CONVERT(nvarchar(8), IMPORTE), CONVERT(bit, ANULADA), "
         "convert(bigint, '12'), CONVERT(INT,'A1') from V_MV_CPTE",
         "select tsql_varchar(3, 20), tsql_varchar(IMPORTE, 30), tsql_varchar(IMPORTE, 8), tsql_bit(ANULADA), "
         "tsql_int('12', 64), tsql_int('A1', 32) from V_MV_CPTE"},
        // values stored into typed columns: bit is 0 or 1, numbers must be numbers,
        // blanks beyond the width go
        {"UPDATE BRISOMAR SET FINALIZADA = 2, ESTADO = 2 WHERE NROSOLICITUD = '1'",
         "UPDATE BRISOMAR SET FINALIZADA = 1, ESTADO = 2 WHERE NROSOLICITUD = '1' COLLATE TSQLCI"},
        {"UPDATE BRISOMAR SET FINALIZADA = ESTADO - 1 WHERE NROSOLICITUD = '1'",
         "UPDATE BRISOMAR SET FINALIZADA = tsql_bit(ESTADO - 1) WHERE NROSOLICITUD = '1' COLLATE TSQLCI"},
        {"INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, CANTIDAD) VALUES ('000100000004X   ', 'TOR840', ' 1.5 ')",
         "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, CANTIDAD) VALUES ('000100000004X', 'TOR840', 1.5)"},
        {"UPDATE BRISOMARDET SET CANTIDAD = DESCRIPCION", "UPDATE BRISOMARDET SET CANTIDAD = tsql_num(DESCRIPCION)"},
        {"UPDATE BRISOMARDET SET CANTIDAD = CANTIDAD * 2", "UPDATE BRISOMARDET SET CANTIDAD = CANTIDAD * 2"},
        // a date literal beside a date-typed expression converts
        {"SELECT NROSOLICITUD FROM BRISOMAR WHERE ISNULL(FECHACARGA,'01/01/2000') >= '05/03/2024'",
         "SELECT NROSOLICITUD FROM BRISOMAR WHERE IFNULL(FECHACARGA,'2000-01-01 00:00:00') >= '2024-03-05 00:00:00' COLLATE TSQLCI"},
        {"SELECT 1 FROM BRISOMAR WHERE '05/03/2024 12:00' BETWEEN FECHACARGA AND FECHAPROMETIDA",
         "SELECT 1 FROM BRISOMAR WHERE '2024-03-05 12:00:00' BETWEEN FECHACARGA AND FECHAPROMETIDA"},
        {"SELECT 1 FROM BRISOMAR WHERE (SELECT MAX(FECHA) FROM V_MV_CPTE) > '05/03/2024'",
         "SELECT 1 FROM BRISOMAR WHERE (SELECT MAX(FECHA) FROM V_MV_CPTE) > '2024-03-05 00:00:00' COLLATE TSQLCI"},
        // + on a text subquery concatenates; / and % fail on zero as on the server
        {"SELECT (SELECT MAX(NROSOLICITUD) FROM BRISOMAR) + 'x'", "SELECT (SELECT MAX(NROSOLICITUD) FROM BRISOMAR) || 'x'"},
        {"SELECT ESTADO / 2, ESTADO % 2 + 1 FROM BRISOMAR", "SELECT tsql_div(ESTADO , 2), tsql_mod(ESTADO , 2) + 1 FROM BRISOMAR"},
        {"SELECT AVG(ESTADO), AVG(CANTIDAD) FROM BRISOMAR, BRISOMARDET",
         "SELECT CAST(AVG(ESTADO) AS INTEGER), AVG(CANTIDAD) FROM BRISOMAR, BRISOMARDET"},
        // texts compared as the collation says, expressions included
        {"SELECT CASE LTRIM(UNEGOCIO) WHEN 'a' THEN 1 END FROM BRISOMAR WHERE LTRIM(UNEGOCIO) = RTRIM(COMENTARIO)",
         "SELECT CASE LTRIM(UNEGOCIO) COLLATE TSQLCI WHEN 'a' THEN 1 END FROM BRISOMAR WHERE LTRIM(UNEGOCIO) = "
         "RTRIM(COMENTARIO) COLLATE TSQLCI"},
        {"SELECT DISTINCT LTRIM(UNEGOCIO) FROM BRISOMAR", "SELECT DISTINCT LTRIM(UNEGOCIO) COLLATE TSQLCI FROM BRISOMAR"},
        {"SELECT LTRIM(UNEGOCIO) AS U FROM BRISOMAR GROUP BY LTRIM(UNEGOCIO) ORDER BY U",
         "SELECT LTRIM(UNEGOCIO) COLLATE TSQLCI AS U FROM BRISOMAR GROUP BY LTRIM(UNEGOCIO) COLLATE TSQLCI ORDER BY U"},
        {"SELECT 'a' UNION SELECT 'A'", "SELECT 'a' COLLATE TSQLCI UNION SELECT 'A' COLLATE TSQLCI"},
        {"SELECT x = 1, [y z] = 'a', 'w' = 2, (SELECT q = 3) FROM BRISOMAR WHERE ESTADO = 1 ORDER BY x",
         "SELECT 1 AS x, 'a' AS [y z], 2 AS 'w', (SELECT 3 AS q) FROM BRISOMAR WHERE ESTADO = 1 ORDER BY x"},
        // + between strings; numeric + stays
        {"SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ",
         "SELECT  Nombre, Domicilio, Cliente || Codigo || Sucursal AS Id From ma_destinatarios"},
        {"SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 then 'Cuotas: ' + "
         "cast (  a.TJ_Cuotas  as varchar(20)) Else a.NroComprobanteBancario end As observaciones \r\nfrom mv_asientos a "
         "inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='CB  '",
         "SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 then 'Cuotas: ' || "
         "tsql_varchar (  a.TJ_Cuotas, 20) Else a.NroComprobanteBancario end As observaciones \r\nfrom mv_asientos a "
         "inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='CB  ' COLLATE TSQLCI"},
        {"UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 12.5 WHERE TC = 'CB  ' AND [Numero Asiento] = 42",
         "UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 12.5 WHERE TC = 'CB  ' COLLATE TSQLCI AND [Numero Asiento] = 42"},
        {"SELECT SUM(d.CANTIDAD) + SUM(i.CANTIDADPREPARADA) AS TOTAL FROM BRISOMARDET d, V_MV_CPTEINSUMOS i WHERE d.IDARTICULO = i.IDARTICULO",
         "SELECT SUM(d.CANTIDAD) + SUM(i.CANTIDADPREPARADA) AS TOTAL FROM BRISOMARDET d, V_MV_CPTEINSUMOS i WHERE d.IDARTICULO = i.IDARTICULO"},
        {"SELECT d.Cliente + '-' + d.Codigo, 'N' + 1, 'a' + (Codigo + Sucursal), LTRIM(Nombre) + RTRIM(Domicilio), "
         "Cliente + 1 + 'x', ISNULL(Cliente, '') + Codigo FROM ma_destinatarios d",
         "SELECT d.Cliente || '-' || d.Codigo, 'N' + 1, 'a' || (Codigo || Sucursal), LTRIM(Nombre) || RTRIM(Domicilio), "
         "Cliente + 1 + 'x', IFNULL(Cliente, '') || Codigo FROM ma_destinatarios d"},
        {"SELECT CASE WHEN ANULADA = 1 THEN 'A' ELSE TC END + IDCOMPROBANTE, -IMPORTE + TC, FECHA + ' ' FROM V_MV_CPTE",
         "SELECT CASE WHEN ANULADA = 1 THEN 'A' ELSE TC END || IDCOMPROBANTE, -IMPORTE + TC, FECHA + ' ' FROM V_MV_CPTE"},
        // N'' and dbo.
        {"SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE FROM         dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION ON "
         "dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND "
         "(dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR "
         "dbo.MV_APLICACION.TC = n'TKFC' OR dbo.MV_APLICACION.TC = N'TK')",
         "SELECT V_MV_Stock.TC, V_MV_Stock.IDCOMPROBANTE FROM         V_MV_Stock LEFT OUTER JOIN MV_APLICACION ON "
         "V_MV_Stock.IDCOMPROBANTE = MV_APLICACION.IDComprobante_Origen WHERE     (V_MV_Stock.TC = 'RM' COLLATE TSQLCI) AND "
         "(V_MV_Stock.IDVIAJE = 'TTE' COLLATE TSQLCI) AND (V_MV_Stock.Revisado = 0) AND (MV_APLICACION.TC = 'FC' COLLATE TSQLCI OR "
         "MV_APLICACION.TC = 'TKFC' COLLATE TSQLCI OR MV_APLICACION.TC = 'TK' COLLATE TSQLCI)"},
        {"SELECT * FROM [dbo].[BRISOMAR]", "SELECT * FROM [BRISOMAR]"},
        // DELETE without FROM
        {"DELETE BRISOMAR WHERE NROSOLICITUD = '000100000004X' ",
         "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X' COLLATE TSQLCI"},
        {"DELETE V_MV_CTROL_CPTE WHERE TC = 'CMV' AND SUCURSAL = '0001' AND NUMERO = '00000005' AND LETRA = 'X'",
         "DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'CMV' COLLATE TSQLCI AND SUCURSAL = '0001' COLLATE TSQLCI AND "
         "NUMERO = '00000005' COLLATE TSQLCI AND LETRA = 'X' COLLATE TSQLCI"},
        {"DELETE FROM BRISOMARDET WHERE NROSOLICITUD IN (SELECT NROSOLICITUD FROM BRISOMAR WHERE ESTADO = 9)",
         "DELETE FROM BRISOMARDET WHERE NROSOLICITUD COLLATE TSQLCI IN (SELECT NROSOLICITUD FROM BRISOMAR WHERE ESTADO = 9)"},
        // texts SQLite takes as they are, apart from the collation of literal operands
        {"SELECT '' AS OBSERVACIONES, STOCK AS STOCK, SUM (SALDO) AS IMPORTE FROM STK_SALDOS WHERE not nrolote is null AND "
         "(LETRAs LIKE('%B%')) GROUP BY STOCK",
         "SELECT '' AS OBSERVACIONES, STOCK AS STOCK, SUM (SALDO) AS IMPORTE FROM STK_SALDOS WHERE not nrolote is null AND "
         "(LETRAs LIKE('%B%')) GROUP BY STOCK"},
        {"select * from MV_APLICACION, V_MV_CPTE WHERE LETRA='A   'and cuenta <> '4.1.1' and V_MV_Cpte.TC = v_mv_cpte.TC",
         "select * from MV_APLICACION, V_MV_CPTE WHERE LETRA='A   ' COLLATE TSQLCI and cuenta <> '4.1.1' COLLATE TSQLCI and "
         "V_MV_Cpte.TC = v_mv_cpte.TC"},
        {"SELECT V_MV_Stock1.TC FROM V_MV_Stock V_MV_Stock1, V_MA_ARTICULOS a WHERE a.IDARTICULO = V_MV_Stock1.IDCOMPROBANTE",
         "SELECT V_MV_Stock1.TC FROM V_MV_Stock V_MV_Stock1, V_MA_ARTICULOS a WHERE a.IDARTICULO = V_MV_Stock1.IDCOMPROBANTE"},
        {"SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = 'TOR840                   '",
         "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = 'TOR840                   ' COLLATE TSQLCI"},
        {"SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ELE25' AND CANTIDAD > 0  AND IDDEPOSITO = 0001 and not nrolote "
         "is null ORDER BY NROLOTE",
         "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ELE25' COLLATE TSQLCI AND CANTIDAD > 0  AND IDDEPOSITO = 0001 and "
         "not nrolote is null ORDER BY NROLOTE"},
        // collation on literal operands and on the left of IN
        {"select max(NroSolicitud) as NroSolicitud from BRISOMAR where substring(nrosolicitud,1,4) = '0001'",
         "select max(NroSolicitud) as NroSolicitud from BRISOMAR where substring(nrosolicitud,1,4) = '0001' COLLATE TSQLCI"},
        {"SELECT IDTIPO FROM MA_TIPOS where ltrim(IdTipo) in ('FIJ') and LTRIM(RTRIM(Descripcion)) ='juan' AND "
         "(SUBSTRING(IdTipo, 1, 1) = ' ') AND IdTipo NOT IN ('A', 'B') AND Descripcion BETWEEN 'a' AND 'm' AND 'x' = IdTipo",
         "SELECT IDTIPO FROM MA_TIPOS where ltrim(IdTipo) COLLATE TSQLCI in ('FIJ') and LTRIM(RTRIM(Descripcion)) ='juan' "
         "COLLATE TSQLCI AND (SUBSTRING(IdTipo, 1, 1) = ' ' COLLATE TSQLCI) AND IdTipo COLLATE TSQLCI NOT IN ('A', 'B') AND "
         "Descripcion BETWEEN 'a' COLLATE TSQLCI AND 'm' COLLATE TSQLCI AND 'x' COLLATE TSQLCI = IdTipo"},
        {"SELECT * FROM MA_TIPOS WHERE IdTipo = 'a' + 'b'", "SELECT * FROM MA_TIPOS WHERE IdTipo = 'a' || 'b'"},
        // dates written and compared
        {"INSERT INTO BRISOMAR (NROSOLICITUD,FECHACARGA,FECHAPROMETIDA,FINALIZADA,ESTADO,COMENTARIO) VALUES "
         "('000100000004X','12/03/2024 10:22:05','14/03/2024 ','',' ','15/03/2024')",
         "INSERT INTO BRISOMAR (NROSOLICITUD,FECHACARGA,FECHAPROMETIDA,FINALIZADA,ESTADO,COMENTARIO) VALUES "
         "('000100000004X','2024-03-12 10:22:05','2024-03-14 00:00:00',0,0,'15/03/2024')"},
        {"SELECT * FROM BRISOMAR WHERE 1=1  and  BRISOMAR.FECHACARGA >= '01/03/2024 00:00:01'  AND BRISOMAR.FECHACARGA <= "
         "'31/03/2024 23:59:59' ",
         "SELECT * FROM BRISOMAR WHERE 1=1  and  BRISOMAR.FECHACARGA >= '2024-03-01 00:00:01' COLLATE TSQLCI  AND "
         "BRISOMAR.FECHACARGA <= '2024-03-31 23:59:59' COLLATE TSQLCI"},
        {"UPDATE CONTROL_ACCESO  SET EGRESO = '12/03/24 18:05' WHERE Maquina = 'PC-PANOL' AND Ingreso = '12/03/24 09:15'",
         "UPDATE CONTROL_ACCESO  SET EGRESO = '2024-03-12 18:05:00' WHERE Maquina = 'PC-PANOL' COLLATE TSQLCI AND "
         "Ingreso = '2024-03-12 09:15:00' COLLATE TSQLCI"},
        {"SELECT * FROM V_MV_CPTE c WHERE c.FECHA BETWEEN '01/03/2024' AND '31/03/2024' AND FECHA IN ('01/03/2024', "
         "'20240302 10:00') AND '15/03/2024' < c.fecha",
         "SELECT * FROM V_MV_CPTE c WHERE c.FECHA BETWEEN '2024-03-01 00:00:00' COLLATE TSQLCI AND '2024-03-31 00:00:00' "
         "COLLATE TSQLCI AND FECHA COLLATE TSQLCI IN ('2024-03-01 00:00:00', '2024-03-02 10:00:00') AND "
         "'2024-03-15 00:00:00' COLLATE TSQLCI < c.fecha"},
        {"INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, ESTADO) SELECT 'x', '12/03/2024', '' FROM BRISOMARDET",
         "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, ESTADO) SELECT 'x', '2024-03-12 00:00:00', 0 FROM BRISOMARDET"},
        // a date literal that is not a whole operand of the column stays
        {"SELECT * FROM V_MV_CPTE WHERE FECHA + 1 > '01/03/2024'",
         "SELECT * FROM V_MV_CPTE WHERE FECHA + 1 > '01/03/2024' COLLATE TSQLCI"},
        // blanks against integers and bits; number texts against numeric columns
        {"SELECT * FROM V_MV_CPTE WHERE IDCOMPLEMENTO='' AND IDCOMPLEMENTO = '0' AND ANULADA = 'False'",
         "SELECT * FROM V_MV_CPTE WHERE IDCOMPLEMENTO=0 AND IDCOMPLEMENTO = '0' COLLATE TSQLCI AND ANULADA = 0"},
        {"SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC  '  AND A_SUC_DEFAULT = '0001'",
         "SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC  ' COLLATE TSQLCI  AND A_SUC_DEFAULT = '0001' COLLATE TSQLCI"},
        {"SELECT * FROM STK_SERIES_Y_LOTES WHERE IdDeposito = '0001' ",
         "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdDeposito = '0001' COLLATE TSQLCI"},
    });
}

// @ADMIN_ placeholders are replaced by the given prefix, and the ODBC back end does its own
// expansion through a callback.
TEST(adaptadorTSQL, PrefijoDeAdministracion) {
    const char* tsql =
        "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS WITH(NOLOCK) WHERE MES_OPERATIVO = 3 AND "
        "(TIPO_REG = 'ÿRS' OR TIPO_REG = '') AND PERIODO = 2024";
    // With no prefix, @ADMIN_MV_ASIENTOS becomes MV_ASIENTOS, the hint goes, and both TIPO_REG
    // literals gain the collation.
    EXPECT_EQ(Adapta(tsql),
              "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3 AND "
              "(TIPO_REG = 'ÿRS' COLLATE TSQLCI OR TIPO_REG = '' COLLATE TSQLCI) AND PERIODO = 2024");
    // With "admin.", the placeholder becomes admin.MV_ASIENTOSCCOSTO. The comparison with the
    // number 42 gets no collation.
    EXPECT_EQ(Adapta("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE "
                     "[NUMERO ASIENTO] = 42",
                     QStringLiteral("admin.")),
              "SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM admin.MV_ASIENTOSCCOSTO WHERE [NUMERO ASIENTO] = 42");

    // the ODBC back end expands the same placeholders, never inside a literal
    const QString odbc = ExpandeAdmin(QStringLiteral("SELECT '@ADMIN_X', * FROM @ADMIN_MV_ASIENTOS a, @admin_MA_CUENTAS"),
                                      [](const QString& n) { return QStringLiteral("[ADM].dbo.") + n; });
    // The callback receives the bare name and returns the full one. The lowercase @admin_ is
    // expanded as well, while '@ADMIN_X' inside a literal is left as it is.
    EXPECT_EQ(odbc.toStdString(), "SELECT '@ADMIN_X', * FROM [ADM].dbo.MV_ASIENTOS a, [ADM].dbo.MA_CUENTAS");
}

// Nothing inside a literal, a bracketed name or a comment is rewritten.
TEST(adaptadorTSQL, LiteralesNombresYComentariosIntactos) {
    // Each case puts rewrite triggers inside literals, bracketed names and comments. Only +
    // between the real literals, the collation after the real operand, and the removal of a nested
    // comment may change anything.
    Verifica({
        {"SELECT 'x with(nolock)'", "SELECT 'x with(nolock)'"},
        {"SELECT 'a' + 'b + c', 'dbo.T', 'N''x''', 'TOP 1', 'ISNULL(a,b)', '@x', 'CONVERT(INT, 1)', 'x = 1', 'DELETE T'",
         "SELECT 'a' || 'b + c', 'dbo.T', 'N''x''', 'TOP 1', 'ISNULL(a,b)', '@x', 'CONVERT(INT, 1)', 'x = 1', 'DELETE T'"},
        {"SELECT [a with(nolock)], [ISNULL(x)]]] FROM BRISOMAR -- with(nolock) @x TOP 1 'unclosed",
         "SELECT [a with(nolock)], [ISNULL(x)]]] FROM BRISOMAR -- with(nolock) @x TOP 1 'unclosed"},
        {"SELECT 1 /* WITH(NOLOCK) @y */ FROM BRISOMAR WHERE COMENTARIO = 'dbo.x N''y'''",
         "SELECT 1 /* WITH(NOLOCK) @y */ FROM BRISOMAR WHERE COMENTARIO = 'dbo.x N''y''' COLLATE TSQLCI"},
        // a date-like text beside a text column stays text
        {"UPDATE BRISOMAR SET COMENTARIO = '15/03/2024' WHERE COMENTARIO = '' ",
         "UPDATE BRISOMAR SET COMENTARIO = '15/03/2024' WHERE COMENTARIO = '' COLLATE TSQLCI"},
        // SQLite would end a nested comment at its first */
        {"SELECT 1 /* a /* b */ c */ FROM BRISOMAR", "SELECT 1   FROM BRISOMAR"},
    });
}

// Constructs the adapter does not handle are refused with SQL Server's own error number and
// message. A TOP inside an IN subquery, TOP with a UNION, CONVERT with a style, a target type with
// no tsql_ function, UPDATE or DELETE with a join, IF with BEGIN, ELSE or a non-EXISTS condition,
// and bare BEGIN, END or SAVEPOINT are all refused.
TEST(adaptadorTSQL, Rechazos) {
    Verifica({
        {"SELECT * FROM BRISOMAR WITH(UPDLOCK)", "ERROR 102 Incorrect syntax near 'UPDLOCK'."},
        {"SELECT * FROM BRISOMAR WITH(NOLOCK, INDEX(0))", "ERROR 102 Incorrect syntax near ','."},
        {"SELECT TOP (5) * FROM BRISOMAR", "ERROR 102 Incorrect syntax near '('."},
        {"SELECT TOP 10 PERCENT * FROM BRISOMAR", "ERROR 102 Incorrect syntax near 'PERCENT'."},
        {"SELECT TOP 1 WITH TIES * FROM BRISOMAR ORDER BY ESTADO", "ERROR 102 Incorrect syntax near 'WITH'."},
        {"SELECT * FROM BRISOMAR WHERE NROSOLICITUD IN (SELECT TOP 1 NROSOLICITUD FROM BRISOMARDET)",
         "ERROR 102 Incorrect syntax near 'TOP'."},
        // a LIMIT would cut the whole union, not its first branch
        {"SELECT TOP 1 NROSOLICITUD FROM BRISOMAR UNION SELECT NROSOLICITUD FROM BRISOMARDET",
         "ERROR 102 Incorrect syntax near 'TOP'."},
        {"SELECT CONVERT(datetime, FECHA) FROM V_MV_CPTE", "ERROR 102 Incorrect syntax near 'datetime'."},
        {"SELECT CONVERT(varchar(10), FECHA, 103) FROM V_MV_CPTE", "ERROR 102 Incorrect syntax near ','."},
        {"SELECT CAST(IMPORTE AS money) FROM V_MV_CPTE", "ERROR 102 Incorrect syntax near 'money'."},
        {"SELECT CAST(IMPORTE AS varchar(max)) FROM V_MV_CPTE", "ERROR 102 Incorrect syntax near 'max'."},
        {"SELECT 'Total: ' + TC * 2 FROM V_MV_CPTE", "ERROR 102 Incorrect syntax near '*'."},
        {"SELECT 'Total: ' + IMPORTE * 2 FROM V_MV_CPTE", "SELECT 'Total: ' + IMPORTE * 2 FROM V_MV_CPTE"},
        {"UPDATE BRISOMAR SET ESTADO = 1 FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD",
         "ERROR 102 Incorrect syntax near 'FROM'."},
        {"DELETE BRISOMAR FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD",
         "ERROR 102 Incorrect syntax near 'FROM'."},
        {"DELETE TOP (1) FROM BRISOMAR", "ERROR 102 Incorrect syntax near 'TOP'."},
        {"IF EXISTS (SELECT * FROM BRISOMAR) BEGIN UPDATE BRISOMAR SET ESTADO = 1 END",
         "ERROR 102 Incorrect syntax near 'BEGIN'."},
        {"IF EXISTS (SELECT * FROM BRISOMAR) UPDATE BRISOMAR SET ESTADO = 1 ELSE UPDATE BRISOMAR SET ESTADO = 2",
         "ERROR 102 Incorrect syntax near 'ELSE'."},
        {"IF EXISTS (SELECT * FROM BRISOMAR) COMMIT TRANSACTION", "ERROR 102 Incorrect syntax near 'COMMIT'."},
        {"IF (SELECT COUNT(*) FROM BRISOMAR) > 0 UPDATE BRISOMAR SET ESTADO = 1", "ERROR 102 Incorrect syntax near '('."},
        {"IF EXISTS (SELECT * FROM BRISOMAR)", "ERROR 102 Incorrect syntax near ')'."},
        // unterminated texts, an out-of-range float
        {"SELECT 'abc FROM BRISOMAR", "ERROR 105 Unclosed quotation mark after the character string 'abc FROM BRISOMAR'."},
        {"SELECT 'it''s", "ERROR 105 Unclosed quotation mark after the character string 'it''s'."},
        {"SELECT 1 /* a /* b */", "ERROR 113 Missing end comment mark '*/'."},
        {"SELECT 1 /* a /* b */ */", "SELECT 1  "},
        {"SELECT 1e309", "ERROR 168 The floating point value '1e309' is out of the range of computer representation (8 bytes)."},
        // variables: only the administration placeholders exist
        {"SELECT * FROM BRISOMAR WHERE NROSOLICITUD = @x", "ERROR 137 Must declare the scalar variable \"@x\"."},
        {"DECLARE @n INT", "ERROR 137 Must declare the scalar variable \"@n\"."},
        {"SET @x = 1", "ERROR 137 Must declare the scalar variable \"@x\"."},
        {"SELECT @@TRANCOUNT", "ERROR 137 Must declare the scalar variable \"@@TRANCOUNT\"."},
        {"BEGIN TRAN @t", "ERROR 137 Must declare the scalar variable \"@t\"."},
        // SQLite would run these as transaction control of its own
        {"END", "ERROR 102 Incorrect syntax near 'END'."},
        {"BEGIN", "ERROR 102 Incorrect syntax near 'BEGIN'."},
        {"SAVEPOINT x", "ERROR 102 Incorrect syntax near 'SAVEPOINT'."},
        // a refusal anywhere stops the whole batch
        {"UPDATE BRISOMAR SET ESTADO = 1\r\nSELECT @x", "ERROR 137 Must declare the scalar variable \"@x\"."},
    });
    // The first statement is valid and the second is refused, yet no statement is kept. So a
    // caller running the sentencias list never runs part of a refused batch.
    const AdaptacionTSQL a = AdaptaTSQL(QStringLiteral("SELECT 1\r\nSELECT TOP (1) 2"), Esquema());
    EXPECT_TRUE(a.sentencias.isEmpty());
}

// Conversions SQL Server refuses when the statement runs: the statement is
// built and carries the error.
TEST(adaptadorTSQL, ErroresDeConversionDiferidos) {
    // One case: a text that adapts, plus the error number and message its single statement must
    // carry.
    struct Diferido {
        const char* tsql;
        long numero;
        const char* descripcion;
    };
    // Shared by the cases whose date text is malformed rather than out of range; those give 241
    // instead of 242.
    const char* fecha = "Conversion failed when converting date and/or time from character string.";
    for (const Diferido& d : std::initializer_list<Diferido>{
             {"UPDATE BRISOMAR SET FECHAPROMETIDA = '15/03/2024 10:22:05 10:22:05' WHERE NROSOLICITUD = 'x'", 241, fecha},
             {"INSERT INTO BRISOMAR VALUES ('000100000005X', '2024-03-12', NULL, 0, 'x', 'y', 1)", 241, fecha},
             {"SELECT * FROM V_MV_CPTE c WHERE c.FECHA >= '30/02/2024'", 242,
              "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
             {"UPDATE BRISOMARDET SET CANTIDAD = '1,5'", 8114, "Error converting data type varchar to numeric."},
             {"INSERT INTO BRISOMARDET (NROSOLICITUD, CANTIDAD) VALUES ('1', 'abc')", 8114,
              "Error converting data type varchar to numeric."},
             {"SELECT * FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 'X1'", 245,
              "Conversion failed when converting the varchar value 'X1' to data type int."},
             {"UPDATE BRISOMAR SET ESTADO = ' 3.5 ' WHERE NROSOLICITUD = 'x'", 245,
              "Conversion failed when converting the varchar value ' 3.5 ' to data type int."},
             {"IF EXISTS (SELECT * FROM BRISOMAR WHERE ESTADO = 'it''s') DELETE BRISOMAR", 245,
              "Conversion failed when converting the varchar value 'it's' to data type int."},
             {"IF EXISTS (SELECT * FROM BRISOMAR) UPDATE BRISOMAR SET FECHACARGA = '2024-03-12'", 241, fecha},
         }) {
        // The ASSERTs return from the whole test, so the first case that fails them stops the
        // cases after it.
        const AdaptacionTSQL a = AdaptaTSQL(QString::fromUtf8(d.tsql), Esquema());
        // A deferred error is not a refusal: the batch must adapt without one.
        ASSERT_EQ(a.errorNativo, 0) << d.tsql;
        ASSERT_EQ(a.sentencias.size(), 1) << d.tsql;
        // The error is carried on the statement itself. For 'it''s', the message shows the value
        // with its quote undoubled: 'it's'.
        EXPECT_EQ(a.sentencias[0].errorNativo, d.numero) << d.tsql;
        EXPECT_EQ(a.sentencias[0].errorDescripcion.toStdString(), d.descripcion) << d.tsql;
        // The SQL is still built, so the statement exists and its error can be reported when it is
        // run.
        EXPECT_FALSE(a.sentencias[0].sql.isEmpty()) << d.tsql;
    }
    // numbers in text form are left to the column's affinity
    const AdaptacionTSQL ok = AdaptaTSQL(QStringLiteral("UPDATE BRISOMAR SET ESTADO = ' -3 ' WHERE ESTADO = '+0004'"), Esquema());
    ASSERT_EQ(ok.sentencias.size(), 1);
    EXPECT_EQ(ok.sentencias[0].errorNativo, 0);
}

TEST(adaptadorTSQL, IfExists) {
    // The EXISTS condition becomes "SELECT EXISTS (...)" in braces, and the guarded statement
    // follows it. A hint inside the condition is dropped, and TOP inside EXISTS becomes a LIMIT
    // inside its parentheses. The statement after \r\n is a separate one.
    Verifica({
        {"if exists(select * from c_mv_cpte  with(nolock)  where TC='OC  ' and IDCOMPROBANTE='000100000077X' and "
         "fecharecepcion is null)  UPDATE c_mv_cpte set FechaRecepcion='12/03/2024' where TC='OC  ' and "
         "IDCOMPROBANTE='000100000077X'",
         "IF {SELECT EXISTS (select * from c_mv_cpte  where TC='OC  ' COLLATE TSQLCI and IDCOMPROBANTE='000100000077X' COLLATE "
         "TSQLCI and fecharecepcion is null)} UPDATE c_mv_cpte set FechaRecepcion='2024-03-12 00:00:00' where TC='OC  ' "
         "COLLATE TSQLCI and IDCOMPROBANTE='000100000077X' COLLATE TSQLCI"},
        {"if exists(select * from c_mv_cpte where TC=NULL and fecharecepcion is null) UPDATE c_mv_cpte set "
         "FechaRecepcion='12/03/2024' where TC=NULL",
         "IF {SELECT EXISTS (select * from c_mv_cpte where TC=NULL and fecharecepcion is null)} UPDATE c_mv_cpte set "
         "FechaRecepcion='2024-03-12 00:00:00' where TC=NULL"},
        {"IF NOT EXISTS (SELECT TOP 1 * FROM BRISOMAR WHERE NROSOLICITUD = 'x') INSERT INTO BRISOMAR (NROSOLICITUD) SELECT "
         "TOP 1 NROSOLICITUD FROM BRISOMARDET\r\nSELECT 1",
         "IF NOT {SELECT EXISTS (SELECT * FROM BRISOMAR WHERE NROSOLICITUD = 'x' COLLATE TSQLCI LIMIT 1)} INSERT INTO BRISOMAR "
         "(NROSOLICITUD) SELECT NROSOLICITUD FROM BRISOMARDET LIMIT 1\nSELECT 1"},
    });
    // The guarded statement is a SELECT, so the statement is flagged as returning rows even though
    // the IF may skip it.
    const AdaptacionTSQL a = AdaptaTSQL(QStringLiteral("IF EXISTS (SELECT 1) SELECT 2"), Esquema());
    ASSERT_EQ(a.sentencias.size(), 1);
    EXPECT_TRUE(a.sentencias[0].devuelveFilas);
    // No NOT was written, so the condition is not negated.
    EXPECT_FALSE(a.sentencias[0].condicionNegada);
}

// Statements begin by syntax, never at line breaks.
TEST(adaptadorTSQL, DivisionEnSentencias) {
    // One batch and the trimmed T-SQL of each statement it must split into.
    struct Lote {
        const char* tsql;
        std::vector<std::string> originales;
    };
    // Line breaks, blank lines and lone \r never split a statement: a SELECT spanning \r\n stays
    // whole. Only a keyword that begins a statement after a complete one, or a semicolon, splits
    // it. Empty statements from ";;", and batches holding only a comment or nothing, give no
    // statements.
    const std::initializer_list<Lote> lotes = {
        {"BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
         "('PC-PANOL','JUAN','BRISOMAR','SOLICITUDES AL PAÑOL','12/03/24 09:15','JUAN')\r",
         {"BEGIN TRANSACTION",
          "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
          "('PC-PANOL','JUAN','BRISOMAR','SOLICITUDES AL PAÑOL','12/03/24 09:15','JUAN')"}},
        {" UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 00000126 WHERE CODIGO = 'OC  ' AND TALONARIO=3\r\n INSERT INTO V_MV_CTROL_CPTE "
         "(TC,SUCURSAL,NUMERO,LETRA) VALUES ('OC  ','0003','00000125','A')\r\n",
         {"UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 00000126 WHERE CODIGO = 'OC  ' AND TALONARIO=3",
          "INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('OC  ','0003','00000125','A')"}},
        {"INSERT INTO V_MV_STOCK(TC,IdComprobante,FECHA) VALUES ('RM  ','000100000245X','12/03/2024')\r\n \r\nINSERT INTO "
         "MV_ASIENTOS (TC,CUENTA,IMPORTE,[Numero Asiento]) VALUES ('RM  ','1.1.1',12.5,'3')\r\nUPDATE MV_ASIENTOS SET IMPORTE = "
         "IMPORTE + 12.5 WHERE TC = 'RM  ' AND [Numero Asiento] = 3",
         {"INSERT INTO V_MV_STOCK(TC,IdComprobante,FECHA) VALUES ('RM  ','000100000245X','12/03/2024')",
          "INSERT INTO MV_ASIENTOS (TC,CUENTA,IMPORTE,[Numero Asiento]) VALUES ('RM  ','1.1.1',12.5,'3')",
          "UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 12.5 WHERE TC = 'RM  ' AND [Numero Asiento] = 3"}},
        {"SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 then 'Cuotas: ' + "
         "cast (  a.TJ_Cuotas  as varchar(20)) Else a.NroComprobanteBancario end As observaciones \r\nfrom mv_asientos a "
         "inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='CB  '",
         {"SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 then 'Cuotas: ' + "
          "cast (  a.TJ_Cuotas  as varchar(20)) Else a.NroComprobanteBancario end As observaciones \r\nfrom mv_asientos a "
          "inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='CB  '"}},
        // a SELECT starts a statement only after a complete one
        {"SELECT a FROM (SELECT 1 AS a UNION ALL SELECT 2) x UNION ALL SELECT 3 SELECT 4",
         {"SELECT a FROM (SELECT 1 AS a UNION ALL SELECT 2) x UNION ALL SELECT 3", "SELECT 4"}},
        {"INSERT INTO BRISOMAR (NROSOLICITUD) SELECT NROSOLICITUD FROM BRISOMARDET\nSELECT 5",
         {"INSERT INTO BRISOMAR (NROSOLICITUD) SELECT NROSOLICITUD FROM BRISOMARDET", "SELECT 5"}},
        {"SELECT 1; SELECT 2;; -- nothing more", {"SELECT 1", "SELECT 2"}},
        {"IF EXISTS (SELECT 1 FROM BRISOMAR) SELECT 2\r\nUPDATE BRISOMAR SET ESTADO = 1 WHERE ESTADO = 0 DELETE BRISOMARDET",
         {"IF EXISTS (SELECT 1 FROM BRISOMAR) SELECT 2", "UPDATE BRISOMAR SET ESTADO = 1 WHERE ESTADO = 0", "DELETE BRISOMARDET"}},
        {"-- only a comment\r\n", {}},
        {"", {}},
    };
    for (const Lote& l : lotes) {
        const AdaptacionTSQL a = AdaptaTSQL(QString::fromUtf8(l.tsql), Esquema());
        // A refusal here would make the comparison meaningless, so the test stops and prints the
        // refusal's description.
        ASSERT_EQ(a.errorNativo, 0) << a.errorDescripcion.toStdString();
        std::vector<std::string> originales;
        // original is the statement's own T-SQL, trimmed, not the adapted SQL.
        for (const auto& s : a.sentencias) originales.push_back(s.original.toStdString());
        EXPECT_EQ(originales, l.originales) << "T-SQL: " << l.tsql;
    }
}

// Transaction statements in each accepted spelling are classified rather than translated.
TEST(adaptadorTSQL, Transacciones) {
    using C = SentenciaTSQL::Clase;
    const AdaptacionTSQL a = AdaptaTSQL(
        QStringLiteral("BEGIN TRAN\nCOMMIT\nROLLBACK WORK\nSAVE TRANSACTION [punto uno]\nROLLBACK TRANSACTION punto;"
                       "COMMIT TRAN x\nbegin transaction t1\r\nINSERT INTO BRISOMAR (NROSOLICITUD) VALUES ('x')\r\n"
                       "COMMIT TRANSACTION"),
        Esquema());
    ASSERT_EQ(a.errorNativo, 0) << a.errorDescripcion.toStdString();
    // Expected class and name in order. A bracketed name loses its brackets ("punto uno"), and a
    // statement ended by ';' is followed directly by the next one.
    const std::vector<std::pair<C, std::string>> esperadas = {
        {C::BeginTran, ""},    {C::CommitTran, ""},   {C::RollbackTran, ""}, {C::SaveTran, "punto uno"},
        {C::RollbackTran, "punto"}, {C::CommitTran, "x"}, {C::BeginTran, "t1"}, {C::Comun, ""},
        {C::CommitTran, ""}};
    ASSERT_EQ(a.sentencias.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(a.sentencias[i].clase, esperadas[i].first) << i;
        EXPECT_EQ(a.sentencias[i].nombre.toStdString(), esperadas[i].second) << i;
        // Only the Comun statement carries SQL. The transaction statements are described by clase
        // and nombre alone.
        EXPECT_EQ(a.sentencias[i].sql.isEmpty(), esperadas[i].first != C::Comun) << i;
        // None of them returns rows, the INSERT included.
        EXPECT_FALSE(a.sentencias[i].devuelveFilas) << i;
    }
    // A second name, a name after WORK, a SAVE with no name and BEGIN DISTRIBUTED are all refused.
    Verifica({
        {"BEGIN DISTRIBUTED TRANSACTION", "ERROR 102 Incorrect syntax near 'BEGIN'."},
        {"SAVE TRAN", "ERROR 102 Incorrect syntax near 'TRAN'."},
        {"COMMIT TRANSACTION x y", "ERROR 102 Incorrect syntax near 'y'."},
        {"ROLLBACK WORK x", "ERROR 102 Incorrect syntax near 'x'."},
    });
}

// Accepted forms are dd/mm/yy or yyyy with optional h:m[:s[.fff]], yyyymmdd with an optional time,
// and ISO with T and seconds. Up to three fraction digits are dropped. Two-digit years 00 to 49 go
// to 20xx and 50 to 99 go to 19xx. An empty or blank text gives 1900-01-01. An ISO date without T,
// an impossible day, 24:00, minute 60, year 1752, or four fraction digits are refused, and a
// refusal gives "".
TEST(adaptadorTSQL, ConvierteFecha) {
    const std::initializer_list<std::pair<const char*, const char*>> casos = {
        {"12/03/24 18:05", "2024-03-12 18:05:00"},
        {"14/03/2024 ", "2024-03-14 00:00:00"},
        {"  1/3/2024  9:5:7.123", "2024-03-01 09:05:07"},
        {"31/12/49", "2049-12-31 00:00:00"},
        {"01/01/50", "1950-01-01 00:00:00"},
        {"29/02/2024 23:59:59", "2024-02-29 23:59:59"},
        {"20240315 10:22:05", "2024-03-15 10:22:05"},
        {"20240315", "2024-03-15 00:00:00"},
        {"2024-03-15T10:22:05", "2024-03-15 10:22:05"},
        {"2024-03-15T10:22:05.5", "2024-03-15 10:22:05"},
        {"", "1900-01-01 00:00:00"},
        {"   ", "1900-01-01 00:00:00"},
        // refused
        {"2024-03-15", ""},
        {"2024-03-15 10:22:05", ""},
        {"30/02/2024", ""},
        {"29/02/2023", ""},
        {"13/13/2024", ""},
        {"15/03/2024 24:00", ""},
        {"15/03/2024 10:60", ""},
        {"15/03/2024 10:22:05 10:22:05", ""},
        {"15/03/202", ""},
        {"15/03", ""},
        {"15-03-2024", ""},
        {"2024031", ""},
        {"01/01/1752", ""},
        {"2024-03-15T10:22", ""},
        {"hoy", ""},
        {"15/03/2024 10", ""},
        {"15/03/2024 10:22:05.1234", ""},
    };
    // An empty result means refused.
    for (const auto& c : casos)
        EXPECT_EQ(ConvierteFechaTSQL(QString::fromUtf8(c.first)).toStdString(), c.second) << "'" << c.first << "'";
    // texts converted again, among others, give again what they gave, the
    // kind of refusal included
    const std::tuple<const char*, const char*, bool> otraVez[] = {
        {"31/02/2024", "", true}, {"hoy", "", false}, {"15/03/2024", "2024-03-15 00:00:00", false},
        {"31/02/2024", "", true}, {"hoy", "", false}, {"1/3/24", "2024-03-01 00:00:00", false},
        {"15/03/2024", "2024-03-15 00:00:00", false}, {"31/02/2024", "", true}};
    // Three rounds over a list with repeats. The same text must give the same result each time,
    // and the flag must tell a valid but impossible date ('31/02/2024', true) apart from a
    // malformed one ('hoy', false).
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const auto& [texto, fecha, fuera] : otraVez) {
            // Set to the opposite of the expected value before each call, so a flag the call never
            // writes shows up as a mismatch.
            bool fueraDeRango = !fuera;
            EXPECT_EQ(ConvierteFechaTSQL(QString::fromUtf8(texto), &fueraDeRango).toStdString(), fecha) << texto;
            EXPECT_EQ(fueraDeRango, fuera) << texto;
        }
}

// A date written into a statement: the literal the server reads, for any date.
TEST(AdaptadorTSQL, FechaEscritaEnSentencia) {
    // LiteralSQL::Fecha writes a quoted 'yyyymmdd hh:mm:ss', with the year padded to four digits
    // (year 999 gives 0999). A null QDateTime gives ''.
    const std::pair<QDateTime, const char*> casos[] = {
        {QDateTime(QDate(2024, 3, 12), QTime(9, 5, 7)), "'20240312 09:05:07'"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "'20241231 00:00:00'"},
        {QDateTime(QDate(999, 1, 2), QTime(23, 59, 59)), "'09990102 23:59:59'"},
        {QDateTime(), "''"},
    };
    for (const auto& [fecha, literal] : casos) EXPECT_EQ(LiteralSQL::Fecha(fecha).toStdString(), literal);
}

// The tokens must cover the text exactly: each token's inicio points at its own text, and together
// they rebuild the input, an unclosed literal included.
TEST(adaptadorTSQL, Tokeniza) {
    using C = TokenTSQL::Clase;
    // One token each for a doubled quote inside N'', ]] inside a bracketed name, a double-quoted
    // name, "@v@@w", a nested comment, and the unclosed 'sin fin that runs to the end.
    const QString texto = QStringLiteral("SELECT N'a''b' , [x]]y].\"z\" -- c\r\n@v@@w /* a /* b */ */ 1.5e3 .5 a<>b 'sin fin");
    const QVector<TokenTSQL> t = TokenizaTSQL(texto);
    QString junto;
    for (const auto& k : t) {
        EXPECT_EQ(texto.mid(k.inicio, k.texto.size()), k.texto);
        junto += k.texto;
    }
    EXPECT_EQ(junto, texto);
    std::vector<std::pair<C, std::string>> significativos;
    for (const auto& k : t)
        if (k.clase != C::Blanco) significativos.push_back({k.clase, k.texto.toStdString()});
    const std::vector<std::pair<C, std::string>> esperados = {
        {C::Palabra, "SELECT"}, {C::LiteralN, "N'a''b'"}, {C::Puntuacion, ","}, {C::Nombre, "[x]]y]"},
        {C::Puntuacion, "."},   {C::Nombre, "\"z\""},     {C::Comentario, "-- c"}, {C::FinLinea, "\r\n"},
        {C::Variable, "@v@@w"}, {C::Comentario, "/* a /* b */ */"}, {C::Numero, "1.5e3"}, {C::Numero, ".5"},
        {C::Palabra, "a"},      {C::Operador, "<>"},       {C::Palabra, "b"},      {C::Literal, "'sin fin"}};
    EXPECT_EQ(significativos, esperados);
}

// The form of a text: its values emptied (literals always, numbers in INSERT
// and UPDATE only, where SQLite would read the number the same as a
// parameter), the values in order; texts with comments, N'' or names in
// brackets give their form the same way.
TEST(AdaptadorTSQL, FormaDeUnTexto) {
    // Cases traced: in SELECT, B = 5 keeps its number and only literals empty. The sign of -3
    // stays in the form while the value is "3". N'ñ' gives '' with the value 'ñ', without the N.
    // Shapes such as 5x, 1e5, 0x1F and 2E-3 stay, and so do the 19- and 21-digit numbers, while
    // the 17-digit one is emptied. X'0F' gives X''. Numbers after @x, ] or a quote are values;
    // those in a name, after @@y or in DELETE are not.
    struct Caso { const char* texto; const char* forma; std::vector<std::string> valores; } casos[] = {
        {"UPDATE T SET A = ISNULL(A,0)  + 24, B = 'x' WHERE C = 7", "UPDATE T SET A = ISNULL(A,0)  + 0, B = '' WHERE C = 0",
         {"0", "24", "'x'", "7"}},
        {"SELECT A FROM T WHERE B = 5 AND C = 'it''s' ORDER BY 1", "SELECT A FROM T WHERE B = 5 AND C = '' ORDER BY 1", {"'it''s'"}},
        {"INSERT INTO T (A,B) VALUES (N'ñ', 1.5) -- 3", "INSERT INTO T (A,B) VALUES ('', 0) -- 3", {"'ñ'", "1.5"}},
        {"INSERT INTO [T 1] (A) VALUES (5)", "INSERT INTO [T 1] (A) VALUES (0)", {"5"}},
        {"INSERT INTO T (A,B,C) VALUES (5x, 1e5, 0x1F)", "INSERT INTO T (A,B,C) VALUES (5x, 1e5, 0x1F)", {}},
        {"INSERT INTO T (A) SELECT 5 FROM U WHERE V = 'w'", "INSERT INTO T (A) SELECT 5 FROM U WHERE V = ''", {"'w'"}},
        {"INSERT INTO T (A) VALUES (1234567890123456789)", "INSERT INTO T (A) VALUES (1234567890123456789)", {}},
        {"insert into T (A) values (-3)\r\nupdate T set A = 4.", "insert into T (A) values (-0)\r\nupdate T set A = 0", {"3", "4."}},
        {"UPDATE T SET I = I + 4.5 WHERE [DEBE-HABER] = 'D' AND [x]]1 'y'] = 2", "UPDATE T SET I = I + 0 WHERE [DEBE-HABER] = '' AND [x]]1 'y'] = 0",
         {"4.5", "'D'", "2"}},
        {"INSERT INTO T ([Numero Asiento],B) VALUES ('1',[c]7)", "INSERT INTO T ([Numero Asiento],B) VALUES ('',[c]0)", {"'1'", "7"}},
        {"SELECT COUNT(*) FROM @ADMIN_MV WHERE P = 2024 AND [N A] = 'x'", "SELECT COUNT(*) FROM @ADMIN_MV WHERE P = 2024 AND [N A] = ''", {"'x'"}},
        {"UPDATE T SET A = @x+1, B = @@y1 + 'ñ', C = [ñ]", "UPDATE T SET A = @x+0, B = @@y1 + '', C = [ñ]", {"1", "'ñ'"}},
        {"UPDATE [T SET A = 1", "UPDATE [T SET A = 1", {}},
        // what a tighter reading could read otherwise: N'' and '' inside
        // literals, ]] inside names, variables, signs, numbers of other
        // shapes, comments, letters beyond ASCII, a value at the very end or
        // unclosed, long names and literals, numbers too long to be values,
        // words glued to #, $ or a quote, several statements
        {"INSERT INTO T (A,B) VALUES (N'x''y', n'')",
         "INSERT INTO T (A,B) VALUES ('', '')",
         {"'x''y'", "''"}},
        {"INSERT INTO T (A) VALUES ('it''s ''quoted'' here, ok')",
         "INSERT INTO T (A) VALUES ('')",
         {"'it''s ''quoted'' here, ok'"}},
        {"INSERT INTO T (A) VALUES ('''')",
         "INSERT INTO T (A) VALUES ('')",
         {"''''"}},
        {"UPDATE T SET [a]]b] = 1, [c]]]]] = 2 WHERE [x]] y] = 3",
         "UPDATE T SET [a]]b] = 0, [c]]]]] = 0 WHERE [x]] y] = 0",
         {"1", "2", "3"}},
        {"UPDATE T SET A = @v1 + @@ROWCOUNT, B = -5, C = - 2.25",
         "UPDATE T SET A = @v1 + @@ROWCOUNT, B = -0, C = - 0",
         {"5", "2.25"}},
        {"INSERT INTO T (A,B,C,D) VALUES (.5, 1e5, 0x1F, 2E-3)",
         "INSERT INTO T (A,B,C,D) VALUES (0, 1e5, 0x1F, 2E-3)",
         {".5"}},
        {"UPDATE T SET A = 1 -- 2\nWHERE B = 3 /* 4 /* 5 */ 6 */ AND C = 7",
         "UPDATE T SET A = 0 -- 2\nWHERE B = 0 /* 4 /* 5 */ 6 */ AND C = 0",
         {"1", "3", "7"}},
        {"UPDATE T SET Año = 1, B = 'ñandú € 😀' WHERE Ç = 2",
         "UPDATE T SET Año = 0, B = '' WHERE Ç = 0",
         {"1", "'ñandú € 😀'", "2"}},
        {"INSERT INTO T (A) VALUES (12)",
         "INSERT INTO T (A) VALUES (0)",
         {"12"}},
        {"UPDATE T SET A = 'fin'",
         "UPDATE T SET A = ''",
         {"'fin'"}},
        {"UPDATE T SET A = 'sin cierre",
         "UPDATE T SET A = ''",
         {"'sin cierre"}},
        {"UPDATE T SET A = 1.",
         "UPDATE T SET A = 0",
         {"1."}},
        {"INSERT INTO UNA_TABLA_DE_NOMBRE_LARGO (COLUMNA_DE_NOMBRE_MUY_LARGO_1,C2) VALUES ('ART00001                 ','x''yz0123456789''')",
         "INSERT INTO UNA_TABLA_DE_NOMBRE_LARGO (COLUMNA_DE_NOMBRE_MUY_LARGO_1,C2) VALUES ('','')",
         {"'ART00001                 '", "'x''yz0123456789'''"}},
        {"INSERT INTO T (A,B) VALUES (12345678901234567, 123456789012345678901)",
         "INSERT INTO T (A,B) VALUES (0, 123456789012345678901)",
         {"12345678901234567"}},
        {"UPDATE T SET A#1 = 5, $B = 6, C = X'0F'",
         "UPDATE T SET A#1 = 0, $B = 0, C = X''",
         {"5", "6", "'0F'"}},
        {"IF 1 = 1 UPDATE T SET A = 2",
         "IF 1 = 1 UPDATE T SET A = 0",
         {"2"}},
        {"UPDATE T SET A = a.b + 5.e + \"q\" + 7",
         "UPDATE T SET A = a.b + 5.e + \"q\" + 0",
         {"7"}},
        {"SELECT 1 FROM T WHERE A = 'x' ORDER BY 2",
         "SELECT 1 FROM T WHERE A = '' ORDER BY 2",
         {"'x'"}},
        {"insert into t (a) values (3)\r\n\tdelete t where a = 4\r\nupdate t set a = 5",
         "insert into t (a) values (0)\r\n\tdelete t where a = 4\r\nupdate t set a = 0",
         {"3", "5"}},
    };
    // Each text must give its form, and its values in order, on a fresh call.
    for (const auto& c : casos) {
        QVector<QStringView> valores;
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(FormaTSQL(texto, &valores), QString::fromUtf8(c.forma)) << c.texto;
        std::vector<std::string> v;
        for (const QStringView x : valores) v.push_back(x.toString().toStdString());
        EXPECT_EQ(v, c.valores) << c.texto;
    }
    // One room for every text, as a connection keeps it from batch to batch:
    // each form comes out the same after a longer or a shorter one, and a
    // form kept from before (a cache's key shares the room) stays as it was.
    // A text met again gives its values within itself, not within the text
    // met before.
    QString forma;
    QVector<QStringView> valores;
    QStringList guardadas;
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const auto& c : casos) {
            const QString texto = QString::fromUtf8(c.texto);
            FormaTSQL(texto, &valores, &forma);
            EXPECT_EQ(forma, QString::fromUtf8(c.forma)) << c.texto;
            std::vector<std::string> v;
            for (const QStringView x : valores) {
                v.push_back(x.toString().toStdString());
                // The values are views into the current text, never into a text read before, so
                // they stay valid only while that text lives.
                EXPECT_TRUE(x.data() >= texto.data() && x.data() + x.size() <= texto.data() + texto.size()) << c.texto;
            }
            EXPECT_EQ(v, c.valores) << c.texto;
            guardadas << forma;
        }
    // i modulo the number of cases maps each form kept in the second round back to its case.
    for (qsizetype i = 0; i < guardadas.size(); ++i)
        EXPECT_EQ(guardadas[i], QString::fromUtf8(casos[i % qsizetype(std::size(casos))].forma)) << i;

    // Names of every length end where they end, whatever follows them: a
    // digit inside a name is no value.
    const QString letras = QStringLiteral("ABCDEFGHIJ_0123456789xyzW");
    for (qsizetype largo = 1; largo <= letras.size(); ++largo) {
        const QString n = letras.left(largo);
        // For each name n, only the 5, 'a', 7 and 8 are values; n, nX, [n] and the n in n+7 keep
        // every digit.
        const QString texto = QStringLiteral("UPDATE T SET %1 = 5, %1X='a',[%1]=%1+7 WHERE %1<8").arg(n);
        EXPECT_EQ(FormaTSQL(texto, &valores), QStringLiteral("UPDATE T SET %1 = 0, %1X='',[%1]=%1+0 WHERE %1<0").arg(n)) << texto.toStdString();
        std::vector<std::string> v;
        for (const QStringView x : valores) v.push_back(x.toString().toStdString());
        EXPECT_EQ(v, (std::vector<std::string>{"5", "'a'", "7", "8"})) << texto.toStdString();
    }
}


// The readings of a text's form against each other, on texts of every kind
// the lexer knows: the fast reading (FormaTSQL) against the lexer proper,
// and the reading of a text as a form met before (LeeConForma, what the
// connection tries first) against the full reading of that text. A text
// read as a form is one whose full reading gives that form and those
// values; a text whose full reading gives the form, with closed literals
// and numbers that start with a digit at its places, is read so.
TEST(AdaptadorTSQL, LasLecturasDeLaFormaDanLoMismo) {
    // Texts of every kind the lexer knows: hints, N'' and doubled quotes, bracketed names with ]],
    // unclosed literals, comments with quotes inside, letters beyond ASCII, glued words, several
    // statements and IF ... ELSE.
    const char* const textos[] = {
        "SELECT * FROM V_MA_ARTICULOS a inner join v_ma_insumos b on a.idarticulo = b.idarticuloINSUMO  WHERE b.IDARTICULO = 'A1'",
        "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'CONDIVA'",
        "SELECT UNIMED, sum(Cantidad) AS Cant FROM BrisomarDet with(nolock) inner join Brisomar on x = y WHERE IdArticulo = 'B''2' and estado = 0",
        "INSERT INTO BRISOMARDET (NROSOLICITUD, CANTIDAD, PRECIO, OBS) VALUES ('0001',12,1.5,'it''s ''q''')",
        "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + 2.25 WHERE TC = 'OT' AND ID = 7",
        "UPDATE T SET A = ISNULL(A,0)  + 24, B = 'x' WHERE C = 7",
        "INSERT INTO T (A,B) VALUES (N'ñ', 1.5) -- 3",
        "INSERT INTO T (A,B) VALUES (n'x''y', 'z')",
        "INSERT INTO [T 1] ([Numero Asiento],B) VALUES ('1',[c]7)",
        "INSERT INTO T (A,B,C) VALUES (5x, 1e5, 0x1F)",
        "INSERT INTO T (A) SELECT 5 FROM U WHERE V = 'w'",
        "INSERT INTO T (A,B) VALUES (12345678901234567, 123456789012345678901)",
        "insert into T (A) values (-3)\r\nupdate T set A = 4.",
        "UPDATE T SET I = I + 4.5 WHERE [DEBE-HABER] = 'D' AND [x]]1 'y'] = 2",
        "UPDATE T SET A = @x+1, B = @@y1 + 'ñ', C = [ñ]",
        "UPDATE T SET A = 1 -- 2 'a'\nWHERE B = 3 /* 4 /* '5' */ 6 */ AND C = 7",
        "UPDATE T SET Año = 1, B = 'ñandú € 😀' WHERE Ç = 2",
        "UPDATE T SET A#1 = 5, $B = 6, C = X'0F', D = \"q\" + 7",
        "UPDATE T SET A = a.b + 5.e + .5 + 'x'.y",
        "IF EXISTS (SELECT 1 FROM T WHERE A = 'x') UPDATE T SET B = 2 WHERE A = 'x' ELSE INSERT INTO T (A,B) VALUES ('x',3)",
        "INSERT INTO T (A) VALUES ('a')\r\nSELECT * FROM T WHERE B = 4 AND C = 'c'",
        "SELECT 1 FROM T WHERE A = 'x' ORDER BY 2",
        "SELECT * FROM T WHERE A = 'sin cierre",
        "UPDATE T SET A = 'a''' + '''' + ''",
        "UPDATE T SET A = 'a'5, B = 6'b'",
        "select getDate() as fecha",
    };
    // values of each kind written at a form's places
    const char* const literales[] = {"'x'", "''", "'it''s'", "'ñ € 😀'", "'a, b) -- c'", "'sin cierre", "N'n'"};
    // Number forms that are values (7, 12.5, 3., .5, two long numbers) and forms that are not
    // (0x1F, 1e5, 8a), so a replaced text can change its form.
    const char* const numeros[] = {"7", "12.5", "3.", "123456789012345678", "1234567890123456789", ".5", "0x1F", "1e5", "8a"};

    // A reading: the form, views of its values, and huecos, the index in the form where each
    // value's place starts.
    struct Lectura {
        QString forma;
        QVector<QStringView> valores;
        QVector<int> huecos;
    };
    // Runs the fast reading and the lexer's reading of the same text and requires identical forms,
    // values and places. The fast reading is the one returned.
    const auto lee = [](const QString& t) {
        Lectura r;
        FormaTSQL(t, &r.valores, &r.forma, &r.huecos);
        Lectura l;
        LexicoTSQL::FormaPorLexico(t, &l.valores, &l.forma, &l.huecos);
        EXPECT_EQ(r.forma, l.forma) << t.toStdString();
        EXPECT_EQ(r.valores, l.valores) << t.toStdString();
        EXPECT_EQ(r.huecos, l.huecos) << t.toStdString();
        return r;
    };
    int leidos = 0;
    // Tries to read t as the form l. When it succeeds, the full reading must give that form and
    // the same values. When it fails, t must not be a "simple" text: one whose full form matches,
    // with each value a number starting with a digit, or a closed literal not preceded by N or n.
    const auto comoForma = [&](const QString& t, const Lectura& l) {
        QVector<QStringView> valores;
        const bool leido = LexicoTSQL::LeeConForma(t, l.forma, l.huecos, &valores);
        const Lectura completa = lee(t);
        if (leido) {
            ++leidos;
            EXPECT_EQ(completa.forma, l.forma) << t.toStdString();
            EXPECT_EQ(valores, completa.valores) << t.toStdString();
            return;
        }
        bool simples = completa.forma == l.forma;
        for (const QStringView v : completa.valores) {
            bool cerrado = false;
            // Only literals are checked for closure; FinDelimitado sets cerrado when the closing
            // quote is found.
            if (v[0] == QLatin1Char('\'')) LexicoTSQL::FinDelimitado(v, 0, QLatin1Char('\''), &cerrado);
            // The check v.data() > t.data() comes before v.data()[-1] is read, so a value at the
            // very start of the text is treated as not simple instead of being read before the
            // text.
            simples = simples && (v[0].isDigit() || cerrado) && v.data() > t.data() &&
                      v.data()[-1] != QLatin1Char('N') && v.data()[-1] != QLatin1Char('n');
        }
        EXPECT_FALSE(simples) << "not read as its form: " << t.toStdString();
    };

    QStringList todos;
    for (const char* c : textos) todos << QString::fromUtf8(c);
    for (const QString& t : std::as_const(todos)) {
        const Lectura l = lee(t);
        // Every text is tried against every other text's form. Most fail, and a failure is checked
        // only for being correctly refused.
        for (const QString& otro : std::as_const(todos)) comoForma(otro, l);
        // the same text with other values at its places, one place at a time
        for (qsizetype k = 0; k < l.valores.size(); ++k) {
            // The place holds a number when the form has 0 there, and a literal when it has ''.
            const bool numero = l.forma[l.huecos[k]] == QLatin1Char('0');
            // The value's offset in t comes from pointer difference, which works because values
            // are views into t.
            const qsizetype ini = l.valores[k].data() - t.data();
            for (const char* const* v = numero ? std::begin(numeros) : std::begin(literales);
                 v != (numero ? std::end(numeros) : std::end(literales)); ++v)
                comoForma(t.left(ini) + QString::fromUtf8(*v) + t.mid(ini + l.valores[k].size()), l);
        }
    }
    // Requires more than 150 texts to be read through their form, so the comparisons above are not
    // passing only because every reading fails.
    EXPECT_GT(leidos, 150);
}

}  // namespace

namespace {

// Values become parameters in the order they are written, each a bare ?,
// which SQLite numbers in passing: a numbered one is looked up among all
// those before it, which made a text of many thousand values quadratic.
TEST(AdaptadorTSQL, ValoresComoParametrosEnOrden) {
    // Texts whose literal values must become bare ? parameters, in the order written.
    const struct {
        const char* texto;
        const char* sql;
    } casos[] = {
        {"SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO > 'B' AND DESCRIPCION <> 'x'",
         "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO > ? COLLATE TSQLCI AND DESCRIPCION <> ? COLLATE TSQLCI "
         "LIMIT 2"},
        {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A', 'a'), ('B', 'b')",
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?, ?), (?, ?)"},
    };
    for (const auto& c : casos) {
        // The fourth argument asks for parameters, and the result must report that it applied
        // them.
        const AdaptacionTSQL a = AdaptaTSQL(QString::fromUtf8(c.texto), Esquema(), {}, true);
        ASSERT_TRUE(a.parametrizada) << c.texto;
        ASSERT_EQ(a.sentencias.size(), 1) << c.texto;
        // Each literal becomes ? and still gains its collation, while the TOP count stays a number
        // in the LIMIT. The two rows of VALUES give four ? in row order.
        EXPECT_EQ(a.sentencias[0].sql, QString::fromUtf8(c.sql));
    }
}

}  // namespace

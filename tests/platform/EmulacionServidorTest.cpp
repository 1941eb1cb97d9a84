// T-SQL texts as the program writes them, run on a fresh SQLite database:
// the rows (or the native errors) must be what SQL Server gives.
#include "platform/Reloj.h"
#include "support/BaseDePrueba.h"
#include <gtest/gtest.h>

namespace {

// The rows include values with trailing blanks ('b002   ', 'NC  '), a lot with a leading blank, an
// empty lot and a NULL CANTIDADPREPARADA, so the cases can check padding, trimming and NULL
// handling under the TSQLCI collation.
const char* kFixture =
    "CREATE TABLE INS (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC VARCHAR(4) COLLATE TSQLCI, IDCOMPROBANTE VARCHAR(13) COLLATE TSQLCI,"
    " IDARTICULO VARCHAR(25) COLLATE TSQLCI, CANTIDADPREPARADA DECIMAL(18,4), CANTIDAD DECIMAL(18,4));"
    "INSERT INTO INS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDADPREPARADA, CANTIDAD) VALUES"
    " ('OT', '000100000245X', 'TOR840', NULL, 50), ('OT', '000100000245X', 'GUANIT', 3, 10);"
    "CREATE TABLE CPTE (TC VARCHAR(4) COLLATE TSQLCI, IDCOMPROBANTE VARCHAR(13) COLLATE TSQLCI, IMPORTE MONEY,"
    " ANULADA BIT NOT NULL DEFAULT 0, FECHA DATETIME, IDCOMPLEMENTO INTEGER NOT NULL DEFAULT 0, FECHARECEPCION DATETIME,"
    " COMENTARIO VARCHAR(100) COLLATE TSQLCI, CUOTAS INTEGER);"
    "INSERT INTO CPTE VALUES ('FC', '000100000001A', 100, 0, '2024-03-15 00:00:00', 0, NULL, NULL, 3),"
    " ('NC  ', '000100000002A', 40, 1, '2024-02-29 00:00:00', 0, NULL, NULL, NULL),"
    " ('OC', '000100000077X', 10, 0, '2024-03-01 10:00:00', 0, '2024-03-02 00:00:00', NULL, NULL),"
    " ('OC', '000100000078X', 10, 0, '2024-03-01 10:00:00', 0, NULL, NULL, NULL);"
    "CREATE TABLE CUENTAS (CODIGO VARCHAR(10) COLLATE TSQLCI, NOMBRE VARCHAR(50) COLLATE TSQLCI, SUCURSAL VARCHAR(4) COLLATE TSQLCI);"
    "INSERT INTO CUENTAS VALUES ('A001', 'Nacho', '0001'), ('b002   ', 'Ñandú', '0002'), ('C003', 'Oscar', '0003');"
    "CREATE TABLE ASIENTOS (\"NUMERO ASIENTO\" INTEGER, PERIODO INTEGER, \"DEBE-HABER\" VARCHAR(1) COLLATE TSQLCI);"
    "CREATE TABLE LOTES (IDARTICULO VARCHAR(25) COLLATE TSQLCI, IDDEPOSITO NUMERIC(4) COLLATE TSQLCI, NROLOTE VARCHAR(25) COLLATE TSQLCI, CANTIDAD DECIMAL(18,4));"
    "INSERT INTO LOTES VALUES ('ELE25', '0001', 'L2401', 8), ('ELE25', '0002', 'L2402', 2), ('ELE25', '0001', ' L9', 1), ('ELE25', '0001', '', 1);";

// One case: a text, and the outcome Corre must describe for it.
struct Caso {
    const char* sql;
    const char* esperado;  // rows as "a|b;c|d", or "error N[,M]"
};

class Emulacion : public ::testing::Test {
protected:
    // A fresh database for each test, filled from kFixture in SetUp, so writes in one test never
    // reach another.
    BaseDePrueba base;
    void SetUp() override { base.Sql(kFixture); }

    // Runs a text and describes the outcome as the cases write it.
    QString Corre(const QString& sql) {
        KelvaraDatos& d = base.Datos();
        QStringList filas;
        // Only texts that start with select are read as rows. A thrown exception is swallowed,
        // because failures are taken from the connection's error list below.
        if (sql.trimmed().startsWith("select", Qt::CaseInsensitive)) {
            Recordset rs;
            try {
                d.AbreRecordset(sql, rs);
                for (; !rs.Eof(); rs.MoveNext()) {
                    QStringList f;
                    // Each field as text, joined with '|' within a row and ';' between rows, so an
                    // empty result reads as an empty string.
                    for (int i = 0; i < rs.FieldCount(); ++i) f << rs.Fields(i).Texto();
                    filas << f.join('|');
                }
            } catch (const std::exception&) {
            }
        } else {
            d.EjecutaSQL(sql);
        }
        QStringList errores;
        // Any error on the connection replaces the rows with "error" and the native numbers joined
        // by commas, even if some rows were read first.
        for (const ErrorBD& e : d.Conexion().Errors()) errores << QString::number(e.NativeError);
        if (!errores.isEmpty()) return "error " + errores.join(',');
        return filas.join(';');
    }
    void Verifica(std::initializer_list<Caso> casos) {
        // Each failure is reported with its text, so the failing case can be found in the list.
        for (const Caso& c : casos) EXPECT_EQ(Corre(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
    }
};

TEST_F(Emulacion, SintaxisQueElAdaptadorReescribe) {
    // The hint inside a quoted text is kept; names compare without regard to case, so 'NACHO'
    // finds A001; trailing blanks stay on read but len ignores them; CONVERT to INT trims blanks
    // and cuts 2.9 to 2; a text that is not a number fails with 245, and an undeclared variable
    // with 137.
    Verifica({
        {"Select CODIGO from CUENTAS  with(nolock)  where Nombre = 'NACHO'", "A001"},
        {"SELECT CODIGO FROM CUENTAS WITH(NOLOCK) ORDER BY CODIGO", "A001;b002   ;C003"},
        {"SELECT 'x with(nolock)' AS t", "x with(nolock)"},
        {"select  top 1 CODIGO from CUENTAS  with(nolock)  ORDER BY NOMBRE DESC", "C003"},
        {"SELECT ISNULL(CANTIDADPREPARADA,0) FROM INS ORDER BY ID", "0;3"},
        {"SELECT cast(3 as varchar(20)), CONVERT(INT, '  42 '), CONVERT(INT, 2.9)", "3|42|2"},
        {"SELECT CONVERT(INT,'A1')", "error 245"},
        {"SELECT len('ab  ')", "2"},
        {"SELECT 'Cuotas: ' + cast (  a.CUOTAS  as varchar(20)) AS obs FROM CPTE a WHERE a.TC = 'fc'", "Cuotas: 3"},
        {"SELECT CODIGO + SUCURSAL FROM CUENTAS WHERE CODIGO = 'A001'", "A0010001"},
        {"SELECT TC, importe = CASE TC when  'nc' THEN importe * -1 ELSE IMPORTE END FROM CPTE WHERE TC IN ('FC','NC') ORDER BY TC",
         "FC|100;NC  |-40"},
        {"SELECT CODIGO FROM dbo.CUENTAS WHERE dbo.CUENTAS.NOMBRE = N'Oscar'", "C003"},
        {"SELECT @x", "error 137"},
    });
}

TEST_F(Emulacion, EscriturasComoEnElServidor) {
    // The cases share one database in order. The UPDATE pads the article to 25 and still matches
    // TOR840, as the next select shows with 24. Bracketed names with a space or a hyphen are
    // accepted. Each IF EXISTS updates only the order that has no reception date, and a bad date
    // in the governed UPDATE fails only when that UPDATE runs.
    Verifica({
        {"UPDATE INS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + 24 WHERE TC = 'OT' AND IDCOMPROBANTE = "
         "'000100000245X' AND IDARTICULO = 'TOR840                   '",
         ""},
        {"SELECT CANTIDADPREPARADA FROM INS WHERE IDARTICULO = 'tor840'", "24"},
        {"DELETE INS WHERE IDARTICULO = 'GUANIT'", ""},
        {"SELECT count(*) FROM INS", "1"},
        {"INSERT INTO ASIENTOS ([Numero Asiento], PERIODO, [DEBE-HABER]) VALUES (42, 2024, 'D')", ""},
        {"SELECT [numero asiento] AS [NRO_ASIENTO], A.[DEBE-HABER] AS DH FROM ASIENTOS A", "42|D"},
        // the reception date is set only where there is none
        {"if exists(select * from CPTE  with(nolock)  where TC='OC  ' and IDCOMPROBANTE='000100000077X' and fecharecepcion is null)"
         "  UPDATE CPTE set FechaRecepcion='12/03/2024' where TC='OC  ' and IDCOMPROBANTE='000100000077X'",
         ""},
        {"if exists(select * from CPTE  with(nolock)  where TC='OC  ' and IDCOMPROBANTE='000100000078X' and fecharecepcion is null)"
         "  UPDATE CPTE set FechaRecepcion='12/03/2024' where TC='OC  ' and IDCOMPROBANTE='000100000078X'",
         ""},
        {"SELECT FECHARECEPCION FROM CPTE WHERE TC = 'OC' ORDER BY IDCOMPROBANTE", "02/03/2024;12/03/2024"},
        // a bad date in the governed statement fails only when that statement runs
        {"if exists(select * from CPTE where TC='OC' and fecharecepcion is null)  UPDATE CPTE set FechaRecepcion='31/02/2024'",
         ""},
        {"if exists(select * from CPTE where TC='OC')  UPDATE CPTE set FechaRecepcion='31/02/2024' where TC='OC'",
         "error 242"},
    });
}

TEST_F(Emulacion, FechasEnSesionDiaMesAnio) {
    // Dates are read day first: '12/03/24 18:05' is 12 March 2024 and reads back with seconds,
    // while a midnight value reads back without a time. A text column keeps its text as written.
    // '31/02/2024' is a day that does not exist (242), and the year-first form is refused (241),
    // so the date stays 14/03/2024.
    Verifica({
        {"UPDATE CPTE SET FECHA = '12/03/24 18:05' WHERE TC = 'FC'", ""},
        {"SELECT FECHA FROM CPTE WHERE TC = 'FC'", "12/03/2024 18:05:00"},
        {"UPDATE CPTE SET FECHA = '14/03/2024 ', COMENTARIO = '15/03/2024' WHERE TC = 'FC'", ""},
        {"SELECT FECHA, COMENTARIO FROM CPTE WHERE TC = 'FC'", "14/03/2024|15/03/2024"},
        {"SELECT TC FROM CPTE WHERE FECHA >= '01/02/2024 00:00:01'  AND FECHA <= '29/02/2024 23:59:59' ", "NC  "},
        {"UPDATE CPTE SET FECHA = '31/02/2024' WHERE TC = 'FC'", "error 242"},  // a date that does not exist
        {"UPDATE CPTE SET FECHA = '2024-02-31' WHERE TC = 'FC'", "error 241"},  // a form a dmy session cannot read
        {"SELECT FECHA FROM CPTE WHERE TC = 'FC'", "14/03/2024"},
    });
}

TEST_F(Emulacion, ComparacionesYNumerosContraTextos) {
    // LTRIM and RTRIM match 'b002' against 'b002   ' and accented names whatever their case;
    // ordering puts Ñ between N and O; IDDEPOSITO = 0001 compares a number with a text column; the
    // empty lot sorts first; an integer column compared with '' matches 0, while 'X' fails with
    // 245.
    Verifica({
        {"SELECT CODIGO FROM CUENTAS WHERE ltrim(CODIGO) = 'b002'", "b002   "},
        {"SELECT CODIGO FROM CUENTAS WHERE LTRIM(RTRIM(Nombre)) ='ñandú'", "b002   "},
        {"SELECT CODIGO FROM CUENTAS WHERE ltrim(CODIGO) in ('A001','C003') ORDER BY CODIGO", "A001;C003"},
        {"SELECT NOMBRE FROM CUENTAS ORDER BY NOMBRE", "Nacho;Ñandú;Oscar"},
        {"SELECT NOMBRE FROM CUENTAS WHERE NOMBRE LIKE '%ÑAN%'", "Ñandú"},
        {"SELECT NROLOTE FROM LOTES WHERE IdArticulo = 'ELE25                    ' AND CANTIDAD > 0  AND IDDEPOSITO = 0001 "
         "and not nrolote is null ORDER BY NROLOTE",
         "; L9;L2401"},
        {"SELECT NROLOTE FROM LOTES WHERE IdArticulo = 'ELE25' AND IdDeposito = '0002' ", "L2402"},
        {"SELECT IDDEPOSITO FROM LOTES WHERE NROLOTE = 'L2402'", "0002"},
        {"SELECT NROLOTE FROM LOTES WHERE (SUBSTRING(NroLote, 1, 1) = ' ') ORDER BY NROLOTE", "; L9"},
        {"SELECT TC FROM CPTE WHERE IDCOMPLEMENTO='' AND TC = 'FC'", "FC"},
        {"SELECT TC FROM CPTE WHERE IDCOMPLEMENTO='X'", "error 245"},
    });
}

// Where SQLite on its own would store, compare or compute otherwise than the
// server: the program's SQL must meet the server's rules.
TEST_F(Emulacion, ValoresYExpresionesComoEnElServidor) {
    // The cases run in order on one database, so the UPDATEs feed later results: ANULADA = 2 makes
    // FC count with NC (2 rows), -CUOTAS = -3 still reads True, and a CANTIDAD of 2.5 plus
    // GUANIT's 10 sums to 12.5. The refused texts change nothing.
    Verifica({
        // bit: any number other than zero is 1
        {"UPDATE CPTE SET ANULADA = 2 WHERE TC = 'FC'", ""},
        {"SELECT count(*) FROM CPTE WHERE ANULADA = 1", "2"},
        {"UPDATE CPTE SET ANULADA = -CUOTAS WHERE TC = 'FC'", ""},
        {"SELECT ANULADA, CONVERT(bit, 5), CONVERT(bit, 0), CONVERT(bit, NULL) FROM CPTE WHERE TC = 'FC'", "True|1|0|"},
        {"SELECT CONVERT(bit, 'x')", "error 245"},
        // decimal, money, float: a text must convert
        {"UPDATE INS SET CANTIDAD = 'abc' WHERE IDARTICULO = 'TOR840'", "error 8114"},
        {"UPDATE INS SET CANTIDAD = '1,5' WHERE IDARTICULO = 'TOR840'", "error 8114"},
        {"UPDATE INS SET CANTIDAD = IDARTICULO WHERE IDARTICULO = 'TOR840'", "error 8114"},
        {"UPDATE INS SET CANTIDAD = ' 2.5 ' WHERE IDARTICULO = 'TOR840'", ""},
        {"SELECT sum(CANTIDAD) FROM INS", "12.5"},
        // trailing blanks beyond the width go silently
        {"INSERT INTO CUENTAS (CODIGO, NOMBRE, SUCURSAL) VALUES ('D004', 'x', '0004      ')", ""},
        {"SELECT SUCURSAL + '|' FROM CUENTAS WHERE CODIGO = 'D004'", "0004|"},
        {"DELETE CUENTAS WHERE CODIGO = 'D004'", ""},
        // dates compared with date-typed expressions
        {"SELECT TC FROM CPTE WHERE ISNULL(FECHARECEPCION,'01/01/2000') >= '02/03/2024'", "OC"},
        {"SELECT TC FROM CPTE WHERE '01/03/2024 12:00' BETWEEN FECHA AND FECHARECEPCION", "OC"},
        {"SELECT count(*) FROM CPTE WHERE (SELECT MAX(FECHA) FROM CPTE) = '15/03/2024'", "4"},
        // + on a text subquery concatenates
        {"SELECT (SELECT MAX(CODIGO) FROM CUENTAS) + 'x'", "C003x"},
        // the collation wherever texts are compared
        {"SELECT CASE LTRIM(TC) WHEN 'nc' THEN 'sí' ELSE 'no' END FROM CPTE WHERE IMPORTE = 40", "sí"},
        {"SELECT count(*) FROM CUENTAS WHERE UPPER(NOMBRE) = LOWER(NOMBRE)", "3"},
        {"SELECT count(*) FROM (SELECT DISTINCT LTRIM(TC) AS t FROM CPTE UNION SELECT 'fc')", "3"},
        {"SELECT LTRIM(NOMBRE) AS n FROM CUENTAS ORDER BY n", "Nacho;Ñandú;Oscar"},
        {"SELECT count(*) FROM (SELECT LOWER(TC) AS t FROM CPTE GROUP BY UPPER(TC))", "3"},
        {"SELECT UPPER('ñandú'), LOWER('ÑANDÚ'), REPLACE('Caño CAÑO', 'caño', 'x')", "ÑANDÚ|ñandú|x x"},
        // arithmetic as on the server
        {"SELECT IMPORTE / 0 FROM CPTE", "error 8134"},
        {"SELECT CUOTAS % 0 FROM CPTE WHERE TC = 'FC'", "error 8134"},
        {"SELECT 7 / 2, -7 / 2, 7 % 3, 7.0 / 2", "3|-3|1|3.5"},
        {"SELECT CONVERT(INT, '99999999999')", "error 248"},
        {"SELECT CONVERT(INT, 3000000000)", "error 8115"},
        {"SELECT CONVERT(bigint, 3000000000)", "3000000000"},
        {"SELECT AVG(IDCOMPLEMENTO + 0), AVG(CUOTAS) FROM CPTE", "0|3"},
        {"SELECT 1e309", "error 168"},
        // names and texts
        {"SELECT \"NOMBRE\" FROM CUENTAS WHERE CODIGO = 'A001'", "Nacho"},
        {"SELECT \"x\" FROM CUENTAS", "error 207"},
        {"SELECT 'abc", "error 105"},
        {"SELECT 1 /* sin cierre", "error 113"},
    });
}

TEST_F(Emulacion, TextoQueElAdaptadorNoEntiendeFallaConNumero) {
    // Forms the adaptation does not take fail with a native number instead of running some other
    // way: TOP in parentheses and UPDATE ... FROM give 102, DECLARE gives 137.
    Verifica({
        {"SELECT TOP (1) CODIGO FROM CUENTAS", "error 102"},
        {"DECLARE @n int", "error 137"},
        {"UPDATE CUENTAS SET NOMBRE = 'x' FROM CUENTAS, CPTE", "error 102"},
    });
    // After those errors a plain query still returns its count, and the earlier errors are no
    // longer reported.
    EXPECT_EQ(Corre("SELECT count(*) FROM CUENTAS WHERE NOMBRE = 'x'"), "0");
}

}  // namespace

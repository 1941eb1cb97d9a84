// The shipped schema and demo data: what the program writes is a base table,
// the joined texts of the lists and pages compile against the schema, the
// width checks hold at the widths the program writes, and the demo seed is
// complete, in key order and in the stored forms the program expects.
#include "platform/Cifrado.h"
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <memory>

namespace {

// One fresh demo database for the whole suite: every test only reads it or
// undoes what it writes.
class EsquemaDemo : public ::testing::Test {
protected:
    // Creates the demo file once in a temporary directory and opens one connection that every test
    // shares. On failure it keeps the message and returns, so SetUp can fail each test with it
    // instead of the suite crashing.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        const QString archivo = dir_->filePath(QStringLiteral("demo.db"));
        QString error;
        // Crea reports failure through its return value and fills the error text.
        creada_ = BaseEmbebida::Crea(archivo, true, &error);
        if (!creada_) {
            errorCreacion_ = error;
            return;
        }
        // release hands the connection over to the raw static pointer, which owns it until
        // TearDownTestSuite deletes it.
        cn_ = ConexionSQLite::Abre(archivo, &error).release();
        // A failed open keeps the file's creation result but records why the open failed.
        if (!cn_) errorCreacion_ = error;
    }
    static void TearDownTestSuite() {
        // The connection is deleted before the directory, so the file is closed before the
        // directory and its file are removed.
        delete cn_;
        cn_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // Every test on a missing database stops here with the creation or open error.
        ASSERT_TRUE(creada_ && cn_) << "base de demostración: " << errorCreacion_.toStdString();
    }

    // The raw SQLite handle, so these helpers skip the T-SQL adaptation and see the stored schema
    // and values as they are.
    static sqlite3* Db() { return cn_->Manejador(); }

    // First column of every row of a plain SQLite query.
    static QList<QVariant> Columna(const QString& sql) {
        QList<QVariant> r;
        sqlite3_stmt* st = nullptr;
        // A text that fails to prepare adds a failure with the message and the text and returns an
        // empty list, so callers see no rows rather than crashing.
        if (sqlite3_prepare_v2(Db(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(Db()) << "\n" << sql.toStdString();
            return r;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Maps each SQLite storage class to a QVariant: null to an invalid variant, integers
            // to qlonglong, floats to double, and text or blob to a UTF-8 string of the reported
            // byte length.
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL: r << QVariant(); break;
            case SQLITE_INTEGER: r << QVariant(qlonglong(sqlite3_column_int64(st, 0))); break;
            case SQLITE_FLOAT: r << QVariant(sqlite3_column_double(st, 0)); break;
            default:
                r << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                sqlite3_column_bytes(st, 0)));
            }
        }
        // Finalized after the loop ends, whether it ended on the last row or on an error.
        sqlite3_finalize(st);
        return r;
    }
    static QVariant Escalar(const QString& sql) {
        const auto c = Columna(sql);
        // No row gives an invalid QVariant, which toLongLong reads as 0 and toString as an empty
        // string.
        return c.isEmpty() ? QVariant() : c.first();
    }
    static bool Ejecuta(const QString& sql, QString* error = nullptr) {
        char* msg = nullptr;
        // sqlite3_exec runs every statement of the text in turn, so one call can hold a rollback
        // and a release together.
        const bool ok = sqlite3_exec(Db(), sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
        // SQLite allocates msg only on error; a missing message becomes "?". sqlite3_free accepts
        // null, so the free below runs in both cases.
        if (!ok && error) *error = QString::fromUtf8(msg ? msg : "?");
        sqlite3_free(msg);
        return ok;
    }
    // User tables only, in name order; SQLite's own sqlite_ tables are left out.
    static QStringList Tablas() {
        QStringList t;
        for (const auto& v : Columna(QStringLiteral(
                 "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")))
            t << v.toString();
        return t;
    }

    // Shared by all tests of the suite; set in SetUpTestSuite and cleared in TearDownTestSuite.
    static QTemporaryDir* dir_;
    static ConexionSQLite* cn_;
    static bool creada_;
    static QString errorCreacion_;
};
QTemporaryDir* EsquemaDemo::dir_ = nullptr;
ConexionSQLite* EsquemaDemo::cn_ = nullptr;
bool EsquemaDemo::creada_ = false;
QString EsquemaDemo::errorCreacion_;

// The suite exposes these as updatable views; the program writes them, so
// here they must be base tables. Only the derived lists nothing writes may
// be views.
TEST_F(EsquemaDemo, LoQueElProgramaEscribeEsTablaYSoloLasListasDerivadasSonVistas) {
    // Each name must be a table. COLLATE NOCASE finds it whatever case it is stored in, and a
    // missing name gives an empty string, which fails.
    const char* escritas[] = {"Control_Acceso",   "AUX_ERR",         "BRISOMAR",          "BRISOMARDET",
                              "V_TA_CPTE",        "TA_COMPROBANTES", "V_MV_CPTE",         "V_MV_CPTEINSUMOS",
                              "C_MV_CPTE",        "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES", "V_MV_STOCK",
                              "MV_ASIENTOS"};
    for (const char* nombre : escritas) {
        EXPECT_EQ(Escalar(QStringLiteral("SELECT type FROM sqlite_schema WHERE name = '%1' COLLATE NOCASE")
                              .arg(QLatin1String(nombre)))
                      .toString(),
                  QStringLiteral("table"))
            << nombre;
    }

    QStringList vistas;
    // Sorted without regard to case, and compared whole: any other view, or one of these five made
    // a table, changes the list.
    for (const auto& v : Columna(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'view' ORDER BY lower(name)")))
        vistas << v.toString();
    EXPECT_EQ(vistas, (QStringList{"C_RemitosPendientes", "STK_MA_ARTICULOS", "V_OT_Pendientes", "V_PR_PENDIENTES",
                                   "V_RemitosPendientes"}));
}

// Texts that join two or more tables and name columns unqualified: a column
// present in both tables makes them ambiguous (both engines refuse them), a
// missing one makes them fail. Values are the demo's.
TEST_F(EsquemaDemo, LosTextosConJuntasCompilanSinAmbiguedad) {
    // Texts the program sends: joins of BRISOMAR and BRISOMARDET, voucher headers with left joins,
    // entry lines and applied vouchers. Unqualified names such as MODO, UNEGOCIO, NOMBRE or FECHA
    // must exist in exactly one of the joined tables or views for the text to prepare.
    const char* textos[] = {
        // reserved stock of an article
        "SELECT sum(Cantidad) AS Cant FROM BrisomarDet with(nolock) inner join Brisomar on Brisomardet.nrosolicitud = "
        "Brisomar.nrosolicitud WHERE IdArticulo = 'GUANIT                   ' and estado = 0 and finalizada = 0 ",
        // pending list, every user and one user
        "SELECT BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,BRISOMAR.Usuario,"
        "BRISOMAR.comentario, BRISOMAR.FechaOrdenCpra,BRISOMAR.ProveedorSug,BRISOMAR.Unegocio,BRISOMARDET.CPTEORIGEN, "
        "MODO FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE UNEGOCIO "
        "='   1' AND (BRISOMARDET.ESTADO = 1 and (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null))  GROUP BY "
        "BRISOMARDET.cpteorigen, BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA, BRISOMAR.FECHACOMPROMETIDO, "
        "BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA,BRISOMAR.PROVEEDORSUG,BRISOMAR.UNEGOCIO, MODO "
        "order by BRISOMAR.NROSOLICITUD ",
        "SELECT BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,BRISOMAR.Usuario,"
        "BRISOMAR.comentario, BRISOMAR.FechaOrdenCpra,BRISOMAR.ProveedorSug,BRISOMAR.Unegocio,BRISOMARDET.CPTEORIGEN, "
        "MODO FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE  UNEGOCIO "
        "='   1' AND (BRISOMARDET.ESTADO = 1 and (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null)) AND "
        "(BRISOMAR.USUARIO = 'JUAN') GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA,BRISOMARDET.cpteorigen, "
        "BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, "
        "BRISOMAR.FECHAORDENCPRA,BRISOMAR.PROVEEDORSUG,BRISOMAR.UNEGOCIO, MODO order by BRISOMAR.NROSOLICITUD",
        // status window, every user and one user
        "SELECT brisomar.nrosolicitud,brisomar.fechacarga,brisomar.comentario,brisomardet.fhhsautorizacion,"
        "brisomar.fechacomprometido,brisomardet.estado,brisomardet.observaciones,brisomar.finalizada FROM BRISOMAR "
        "INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE  UNEGOCIO ='   1' GROUP BY "
        "BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA,BRISOMARDET.observaciones,brisomardet.fhhsautorizacion,"
        "brisomardet.estado, BRISOMAR.FECHACOMPROMETIDO,brisomar.comentario,brisomar.finalizada order by "
        "BRISOMAR.NROSOLICITUD",
        "SELECT brisomar.nrosolicitud,brisomar.fechacarga,brisomar.comentario,brisomardet.fhhsautorizacion,"
        "brisomar.fechacomprometido,brisomardet.estado,brisomardet.observaciones,brisomar.finalizada FROM BRISOMAR "
        "INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE  UNEGOCIO ='   1' and "
        "(brisomardet.fhhsconfirmacion = '' or brisomardet.fhhsconfirmacion is null) AND (BRISOMAR.USUARIO = 'JUAN') "
        "GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA,BRISOMARDET.observaciones,brisomardet.fhhsautorizacion,"
        "brisomardet.estado, BRISOMAR.FECHACOMPROMETIDO,brisomar.comentario,brisomar.finalizada order by "
        "BRISOMAR.NROSOLICITUD",
        // query window list with date range and description, every user and one user
        "SELECT BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,BRISOMAR.Usuario,"
        "BRISOMAR.comentario, BRISOMAR.FechaOrdenCpra,BRISOMAR.ProveedorSug, BRISOMAR.Finalizada,BRISOMARDET.ESTADO, "
        "MODO,BRISOMARDET.CPTEORIGEN  FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = "
        "BRISOMARDET.NROSOLICITUD WHERE BRISOMAR.USUARIO <> ''    and  BRISOMAR.FECHACARGA >= '01/03/2024 00:00:01'  "
        "AND BRISOMAR.FECHACARGA <= '31/03/2024 23:59:59'  and BRISOMARDET.descripcion like '%tornillo%' GROUP BY "
        "BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA, BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, "
        "BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA, BRISOMAR.PROVEEDORSUG, BRISOMAR.UNEGOCIO, BRISOMAR.Finalizada, "
        "BRISOMARDET.ESTADO,MODO,BRISOMARDET.CPTEORIGEN order by BRISOMAR.NROSOLICITUD",
        "SELECT BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,BRISOMAR.Usuario,"
        "BRISOMAR.comentario, BRISOMAR.FechaOrdenCpra,BRISOMAR.ProveedorSug, BRISOMAR.Finalizada,BRISOMARDET.ESTADO, "
        "MODO,BRISOMARDET.CPTEORIGEN FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = "
        "BRISOMARDET.NROSOLICITUD WHERE (BRISOMAR.USUARIO = 'JUAN')  and  BRISOMAR.FECHACARGA >= '01/03/2024 "
        "00:00:01'  and BRISOMARDET.descripcion like '%tornillo%' GROUP BY BRISOMAR.NROSOLICITUD, "
        "BRISOMAR.FECHACARGA, BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, "
        "BRISOMAR.FECHAORDENCPRA, BRISOMAR.PROVEEDORSUG, BRISOMAR.UNEGOCIO, BRISOMAR.Finalizada, BRISOMARDET.ESTADO, "
        "MODO,BRISOMARDET.CPTEORIGEN order by BRISOMAR.NROSOLICITUD",
        // voucher detail page: sales and purchase headers
        "SELECT NOMBRE, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, CODIGOPOSTAL, FECHA, "
        "v_mv_cpte.observaciones,v_mv_cpte.comentarios, v_mv_cpte.TELEFONO, MATRICULA,MODELO,SERIE, "
        "FECHAESTINICIO,FECHAESTFIN, ma_cuentasadic.contacto, unegocio, V_TA_UnidadNegocio.descripcion as "
        "unegociodescripcion,ANULADA,v_mv_cpte.IdVendedor, v_mv_cpte.IDCOND_CPRA_VTA, "
        "importe,v_mv_cpte.cotizacion, V_MV_Cpte.importe_s_iva, V_MV_Cpte.porcdescuento1, V_MV_Cpte.impdescuento1 , "
        "V_MV_Cpte.porcdescuento2, V_MV_Cpte.impdescuento2 , V_MV_Cpte.porcdescuento3, V_MV_Cpte.impdescuento3, "
        "V_MV_Cpte.porcdescuento4, V_MV_Cpte.impdescuento4, V_MV_Cpte.ImporteImpuestosInternos,     "
        "V_MV_Cpte.AlicIva,V_MV_Cpte.AlicIva2,V_MV_Cpte.AlicIva3,V_MV_Cpte.AlicIva4, "
        "V_MV_Cpte.ImporteIva,v_mv_cpte.AlicIvaRec, V_MV_Cpte.ImporteIvaRec,V_MV_Cpte.ImporteIva2,V_MV_Cpte.ImpIVA3,"
        "V_MV_Cpte.ImpIVA4,v_mv_cpte.MONEDA,RETIVA_IMPORTE,RETGAN_IMPORTE,RETIBR_IMPORTE FROM V_MV_Cpte  with(nolock) "
        "LEFT OUTER JOIN MA_CUENTASADIC ON V_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio "
        "ON V_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo WHERE V_MV_Cpte.TC='OT' and "
        "V_MV_Cpte.idcomprobante='000100000245X'",
        "SELECT NOMBRE, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, c_mv_cpte.comentarios, "
        "c_mv_cpte.OBSERVACIONES,  c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto, unegocio, "
        "V_TA_UnidadNegocio.descripcion as unegociodescripcion,ANULADA, importe, c_mv_cpte.cotizacion,"
        "c_mv_Cpte.importe_s_iva, c_mv_Cpte.porcdescuento1, c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, "
        "c_mv_Cpte.impdescuento2 , c_mv_Cpte.porcdescuento3, c_mv_Cpte.impdescuento3, c_mv_Cpte.porcdescuento4, "
        "c_mv_Cpte.impdescuento4, c_mv_Cpte.ImporteImpuestosInternos, C_MV_Cpte.AlicIva,C_MV_Cpte.AlicIva2,   "
        "c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2 FROM C_MV_Cpte  "
        "with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
        "V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo WHERE  C_MV_Cpte.TC='OC' and "
        "C_MV_Cpte.idcomprobante='000100000077X'",
        // entry lines with the account names (the statement spans two lines)
        "SELECT A.[DEBE-HABER] AS DH  , a.CUENTA ,b.descripcion, a.importe, case when tj_cuotas >= 1 then 'Cuotas: ' "
        "+ cast (  a.TJ_Cuotas  as varchar(20)) Else a.NroComprobanteBancario end As observaciones \r\nfrom "
        "mv_asientos a inner join ma_cuentas b on a.Cuenta = b.Codigo WHERE TC='CB  ' and sucursal='0001' and numero "
        "= '00000015' and letra = 'X' and secuencia > 1  ",
        // voucher list with lines
        "Select fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, idvendedor,moneda, importe = CASE "
        "V_MV_CPTE.TC when  'NC' THEN V_MV_CPTE.importe * -1 ELSE V_MV_CPTE.IMPORTE END  , USUARIO , "
        "CONVERT(INT,V_MV_CPTE.ANULADA) AS ANULADA, V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, "
        "V_MV_CpteInsumos.IDUNIDAD, CANTIDAD = CASE V_MV_Cpte.TC when  'NC' THEN V_MV_CpteInsumos.CANTIDAD * -1 ELSE "
        "V_MV_CpteInsumos.CANTIDAD END,  COSTO = CASE V_MV_CPTE.TC when  'NC' THEN V_MV_CpteInsumos.COSTO * -1 ELSE "
        "V_MV_CpteInsumos.COSTO END,  IMPORTE = CASE V_MV_CPTE.TC when  'NC' THEN V_MV_CpteInsumos.IMPORTE * -1 ELSE "
        "V_MV_CpteInsumos.IMPORTE END, TOTAL = CASE V_MV_CPTE.TC when  'NC' THEN V_MV_CpteInsumos.TOTAL * -1 ELSE "
        "V_MV_CpteInsumos.TOTAL END, V_MV_CpteInsumos.AlicIva   from V_MV_CPTE with(nolock) LEFT OUTER JOIN "
        "V_MV_CpteInsumos ON V_MV_Cpte.TC = V_MV_CpteInsumos.TC AND V_MV_Cpte.IDCOMPROBANTE = "
        "V_MV_CpteInsumos.IDCOMPROBANTE  WHERE  FECHA>='01/03/2024' AND   FECHA<='31/03/2024' AND   CUENTA>='11301001' "
        "AND   CUENTA<='11301001' AND   nombre like '%Demo%' AND   V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND "
        "V_MV_CPTE.tc<>'PGFP' AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='0001' AND  "
        "substring(V_MV_CPTE.IDCOMPROBANTE,5,8)='00000245' AND   substring(V_MV_CPTE.IDCOMPROBANTE,13,1)='X' AND   "
        "USUARIO like 'J%' AND   idvendedor = '0001'  GROUP BY "
        "fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe,USUARIO, "
        "V_MV_CPTE.IdVendedor,CONVERT(INT,V_MV_CPTE.ANULADA), V_MV_CpteInsumos.IDARTICULO,v_mv_cpte.Moneda, "
        "V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, V_MV_CpteInsumos.CANTIDAD, "
        "V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE, V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva order by "
        "FECHA,V_MV_CPTE.tc,V_MV_CPTE.idcomprobante,cuenta,nombre,USUARIO desc",
        // commercial voucher page: purchase header of one supplier
        "SELECT NOMBRE, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, c_mv_cpte.comentarios, "
        "c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto, unegocio, V_TA_UnidadNegocio.descripcion as "
        "unegociodescripcion, importe, c_mv_Cpte.importe_s_iva, c_mv_Cpte.porcdescuento1, c_mv_Cpte.impdescuento1 , "
        "c_mv_Cpte.porcdescuento2, c_mv_Cpte.impdescuento2 , c_mv_Cpte.porcdescuento3, c_mv_Cpte.impdescuento3, "
        "c_mv_Cpte.porcdescuento4, c_mv_Cpte.impdescuento4, c_mv_Cpte.ImporteImpuestosInternos, "
        "C_MV_Cpte.AlicIva,C_MV_Cpte.AlicIva2,   c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, "
        "c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2 FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON "
        "C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = "
        "V_TA_UnidadNegocio.Codigo WHERE  C_MV_Cpte.TC='OC  ' and C_MV_Cpte.idcomprobante='000100000077X' AND Cuenta "
        "= '21101002'",
        // stock voucher page header
        "SELECT TC, IDCOMPROBANTE, FECHA,CUENTAPROVEEDOR,IDCOMPLEMENTO, CONTROLADOPOR, UNEGOCIO, "
        "V_TA_UnidadNegocio.descripcion as unegociodescripcion,V_MV_STOCK.IDDEPOSITO,V_TA_DEPOSITO.DESCRIPCION AS "
        "DESCDEP FROM V_MV_STOCK  with(nolock) LEFT OUTER JOIN V_TA_DEPOSITO ON V_MV_STOCK.IDDEPOSITO = "
        "V_TA_DEPOSITO.IDDEPOSITO LEFT OUTER JOIN V_TA_UnidadNegocio ON V_MV_STOCK.UNEGOCIO = V_TA_UnidadNegocio.Codigo "
        "WHERE TC='BRSM' and idcomprobante='000100000004X'",
        // receipt and payment page: headers, payment means, applied vouchers
        "SELECT NOMBRE,COMENTARIOS, v_mv_cpte.DOMICILIO, v_mv_cpte.LOCALIDAD,CUENTA,IDCOMPLEMENTO, CODIGOPOSTAL, "
        "FECHA, v_mv_cpte.comentarios, v_mv_cpte.TELEFONO, MATRICULA,MODELO,SERIE, FECHAESTINICIO,FECHAESTFIN, "
        "ma_cuentasadic.contacto,unegocio, V_TA_UnidadNegocio.descripcion as unegociodescripcion, "
        "isnull(importe,0) as importe, isnull(RETGAN_Importe,0) as RETGAN_Importe ,isnull(RETIBR_Importe,0) as "
        "RETIBR_Importe,isnull(RETIVA_Importe,0) as RETIVA_Importe,  (V_MV_Cpte.impdescuento1 + "
        "V_MV_Cpte.impdescuento2 + V_MV_Cpte.impdescuento3 + V_MV_Cpte.impdescuento4) AS DESCUENTOS ,   "
        "V_MV_Cpte.ImporteIva,v_mv_cpte.AlicIvaRec, "
        "V_MV_Cpte.ImporteIvaRec,V_MV_Cpte.ImporteIva2,V_MV_Cpte.ImpIVA3,V_MV_Cpte.ImpIVA4 FROM V_MV_Cpte  "
        "with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON V_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN "
        "V_TA_UnidadNegocio ON V_MV_Cpte.UNEGOCIO = V_TA_UnidadNegocio.Codigo WHERE V_MV_Cpte.TC='CB  ' and "
        "V_MV_Cpte.idcomprobante='000100000015X'",
        "SELECT NOMBRE,COMENTARIOS, c_mv_cpte.DOMICILIO, c_mv_cpte.LOCALIDAD,CUENTA, CODIGOPOSTAL, FECHA, "
        "c_mv_cpte.comentarios, c_mv_cpte.TELEFONO,  ma_cuentasadic.contacto,unegocio, V_TA_UnidadNegocio.descripcion "
        "as unegociodescripcion, isnull(importe,0) as importe, c_mv_Cpte.importe_s_iva, c_mv_Cpte.porcdescuento1, "
        "c_mv_Cpte.impdescuento1 , c_mv_Cpte.porcdescuento2, c_mv_Cpte.impdescuento2 , c_mv_Cpte.porcdescuento3, "
        "c_mv_Cpte.impdescuento3, c_mv_Cpte.porcdescuento4, c_mv_Cpte.impdescuento4, "
        "c_mv_Cpte.ImporteImpuestosInternos,   c_mv_Cpte.ImporteIva,c_mv_cpte.AlicIvaRec, "
        "c_mv_Cpte.ImporteIvaRec,c_mv_Cpte.ImporteIva2 FROM C_MV_Cpte  with(nolock) LEFT OUTER JOIN MA_CUENTASADIC ON "
        "C_MV_Cpte.CUENTA = MA_CUENTASADIC.CODIGO LEFT OUTER JOIN V_TA_UnidadNegocio ON C_MV_Cpte.UNEGOCIO = "
        "V_TA_UnidadNegocio.Codigo WHERE  C_MV_Cpte.TC='OPG ' and C_MV_Cpte.idcomprobante='000100000015X'",
        "SELECT CUENTA, MA_CUENTAS.DESCRIPCION,NROCOMPROBANTEBANCARIO,V_TA_BANCOS.IDBANCO,tj_cuotas, "
        "V_TA_BANCOS.DESCRIPCION AS DESCRIPCIONBANCO, VENCIMIENTO,[DEBE-HABER],IMPORTE  from MV_ASIENTOS  "
        "with(nolock) left join MA_CUENTAS on MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta left join V_TA_BANCOS on "
        "V_TA_BANCOS.IdBanco = MV_ASIENTOS.IdBanco Where TC='CB  ' and SUCURSAL='0001' and NUMERO='00000015' and "
        "LETRA='X   'and cuenta <> '11301001'",
        "SELECT V_MV_CPTE.FECHA,V_MV_CPTE.IMPORTE, "
        "MV_APLICACION.TCO_ORIGEN,MV_APLICACION.SUCURSAL_ORIGEN,MV_APLICACION.NUMERO_ORIGEN,"
        "MV_APLICACION.LETRA_ORIGEN,MV_APLICACION.IDCOMPROBANTE_ORIGEN, MV_APLICACION.IMPORTE AS APLICADO from "
        "MV_APLICACION, V_MV_CPTE WHERE MV_APLICACION.TCO_ORIGEN=V_MV_CPTE.TC AND "
        "MV_APLICACION.IDCOMPROBANTE_ORIGEN=V_MV_CPTE.IDCOMPROBANTE AND MV_APLICACION.TC='CB  ' and "
        "MV_APLICACION.SUCURSAL='0001' and MV_APLICACION.NUMERO='00000015' and MV_APLICACION.LETRA='X   '",
        "SELECT C_MV_CPTE.FECHA,C_MV_CPTE.IMPORTE, "
        "MV_APLICACION.TCO_ORIGEN,MV_APLICACION.SUCURSAL_ORIGEN,MV_APLICACION.NUMERO_ORIGEN,"
        "MV_APLICACION.LETRA_ORIGEN,MV_APLICACION.IDCOMPROBANTE_ORIGEN, MV_APLICACION.IMPORTE AS APLICADO from "
        "MV_APLICACION, C_MV_CPTE WHERE MV_APLICACION.TCO_ORIGEN=C_MV_CPTE.TC AND "
        "MV_APLICACION.IDCOMPROBANTE_ORIGEN=C_MV_CPTE.IDCOMPROBANTE AND MV_APLICACION.TC='OPG ' and "
        "MV_APLICACION.SUCURSAL='0001' and MV_APLICACION.NUMERO='00000015' and MV_APLICACION.LETRA='X   '",
        // accounting entry page: account probe, header, lines, history
        "SELECT * from mv_asientos  with(nolock) left outer join V_TA_UnidadNegocio on mv_asientos.unegocio= "
        "V_TA_UnidadNegocio.codigo WHERE  TC='CB  ' and sucursal='0001' and numero='00000015' and letra='X' and "
        "Cuenta = '11301001'",
        "SELECT fecha,detalle,[NUMERO ASIENTO], mes_operativo, unegocio, V_TA_UnidadNegocio.descripcion as "
        "unegociodescripcion from mv_asientos  with(nolock) left outer join V_TA_UnidadNegocio on mv_asientos.unegocio= "
        "V_TA_UnidadNegocio.codigo WHERE  TC='CB  ' and sucursal='0001' and numero='00000015' and letra='X' and "
        "Tipo_Reg = 'ÿRS' and Mes_Operativo = 3 and [Numero Asiento] = 42",
        "SELECT CUENTA, MA_CUENTAS.DESCRIPCION,NROCOMPROBANTEBANCARIO, V_TA_BANCOS.IDBANCO, tj_cuotas, "
        "V_TA_BANCOS.DESCRIPCION AS DESCRIPCIONBANCO,VENCIMIENTO,[DEBE-HABER],IMPORTE  from MV_ASIENTOS  with(nolock) "
        "left join MA_CUENTAS on MA_CUENTAS.Codigo = MV_ASIENTOS.Cuenta left join V_TA_BANCOS on V_TA_BANCOS.IdBanco = "
        "MV_ASIENTOS.IdBanco Where TC='CB  ' and SUCURSAL='0001' and NUMERO='00000015' and LETRA='X   ' and Tipo_Reg "
        "= 'ÿRS' and Mes_Operativo = 3 and [Numero Asiento] = 42",
        "SELECT TIPO_ACCION, FECHAHORA, USUARIO, PC,SYSTEMUSER from V_MV_CPTEACCIONES  with(nolock) WHERE TC='CB  ' "
        "and IDCOMPROBANTE='000100000015X'  and Tipo_Reg = 'ÿRS' and Mes_Operativo = 3 and NumeroAsiento = 42",
    };

    // The schema of the shared connection, which AdaptaTSQL takes together with each text.
    const EsquemaBD& esquema = cn_->Esquema();
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        // Each failure then shows the text it came from.
        SCOPED_TRACE(texto.toStdString());
        const AdaptacionTSQL a = AdaptaTSQL(texto, esquema);
        // A nonzero native error means the adapter itself refused the text, before SQLite saw it.
        ASSERT_EQ(a.errorNativo, 0) << a.errorDescripcion.toStdString();
        // A text must yield at least one statement, so an empty result is not counted as a pass.
        ASSERT_FALSE(a.sentencias.isEmpty());
        for (const SentenciaTSQL& s : a.sentencias) {
            // Only statements of the Comun class are prepared; other classes are skipped.
            if (s.clase != SentenciaTSQL::Clase::Comun) continue;
            sqlite3_stmt* st = nullptr;
            // Preparing is enough: SQLite resolves column names, and reports an ambiguous or
            // missing one, at prepare time, and nothing is run.
            const int rc = sqlite3_prepare_v2(Db(), s.sql.toUtf8().constData(), -1, &st, nullptr);
            EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(Db()) << "\n" << s.sql.toStdString();
            // Finalized whether or not the prepare succeeded; a failed prepare leaves st null,
            // which sqlite3_finalize accepts.
            sqlite3_finalize(st);
        }
    }
}

// The width checks bound exactly the widths the program writes: the full
// width is stored, one character more is refused by the named check.
TEST_F(EsquemaDemo, LosControlesDeAnchoAdmitenElAnchoYRechazanUnoMas) {
    struct Caso {
        const char* tabla;
        const char* columna;
        int ancho;
        const char* otrasColumnas;  // other NOT NULL columns of the row
        const char* otrosValores;
    };
    // Each case inserts a value of exactly the width, then one of a character more. otrasColumnas
    // and otrosValores fill the row's other NOT NULL columns and start with a comma, so they
    // follow the tested column.
    const Caso casos[] = {
        {"AUX_ERR", "DESCRIPCION", 250, "", ""},
        {"BRISOMAR", "NROSOLICITUD", 13, "", ""},
        {"BRISOMAR", "COMENTARIO", 250, ", NROSOLICITUD", ", '000100000099X'"},
        {"BRISOMAR", "UNEGOCIO", 4, ", NROSOLICITUD", ", '000100000099X'"},
        {"BRISOMARDET", "NROSOLICITUD", 13, "", ""},
        {"BRISOMARDET", "IDARTICULO", 25, ", NROSOLICITUD", ", '000100000099X'"},
        {"BRISOMARDET", "UNIMED", 4, ", NROSOLICITUD", ", '000100000099X'"},
        {"BRISOMARDET", "TCORIGEN", 4, ", NROSOLICITUD", ", '000100000099X'"},
        {"BRISOMARDET", "CPTEORIGEN", 13, ", NROSOLICITUD", ", '000100000099X'"},
        {"V_MV_CPTE", "TC", 4, ", IDCOMPROBANTE", ", '000100000099X'"},
        {"V_MV_CPTE", "IDCOMPROBANTE", 13, ", TC", ", 'OT'"},
        {"V_MV_CTROL_CPTE", "TC", 4, "", ""},
        {"V_MV_CTROL_CPTE", "SUCURSAL", 4, "", ""},
        {"V_MV_CTROL_CPTE", "NUMERO", 8, "", ""},
        {"V_MV_CTROL_CPTE", "LETRA", 1, "", ""},
        {"V_MV_STOCK", "TC", 4, "", ""},
        {"V_MV_STOCK", "IDCOMPROBANTE", 13, "", ""},
        {"V_MV_STOCK", "IDARTICULO", 25, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + "." + c.columna);
        // The three args fill %1 to %3 and leave %4 and %5, which the next arg call fills as the
        // lowest numbers left. For BRISOMAR.UNEGOCIO the text is INSERT INTO BRISOMAR (UNEGOCIO,
        // NROSOLICITUD) VALUES ('%4', '000100000099X').
        const QString insert = QStringLiteral("INSERT INTO %1 (%2%3) VALUES ('%4'%5)")
                                   .arg(QLatin1String(c.tabla), QLatin1String(c.columna), QLatin1String(c.otrasColumnas));
        // The savepoint keeps each case from leaving rows behind in the shared database.
        ASSERT_TRUE(Ejecuta(QStringLiteral("SAVEPOINT ancho")));
        QString error;
        // Nines of exactly the width, such as 4 for UNEGOCIO or 250 for COMENTARIO, must be
        // stored.
        EXPECT_TRUE(Ejecuta(insert.arg(QString(c.ancho, QLatin1Char('9')), QLatin1String(c.otrosValores)), &error))
            << error.toStdString();
        // The stored row is undone before the longer insert, so a key column such as NROSOLICITUD
        // does not clash with its own earlier row.
        ASSERT_TRUE(Ejecuta(QStringLiteral("ROLLBACK TO ancho")));
        // Nines of the width plus one, such as 5 for UNEGOCIO, must be refused.
        EXPECT_FALSE(Ejecuta(insert.arg(QString(c.ancho + 1, QLatin1Char('9')), QLatin1String(c.otrosValores)), &error));
        // The message must name the check, built as w_, table, _ and column, for example
        // w_BRISOMAR_UNEGOCIO.
        EXPECT_TRUE(error.contains(QStringLiteral("w_%1_%2").arg(QLatin1String(c.tabla), QLatin1String(c.columna))))
            << error.toStdString();
        // The second rollback clears whatever the refused insert left, and RELEASE ends the
        // savepoint before the next case.
        ASSERT_TRUE(Ejecuta(QStringLiteral("ROLLBACK TO ancho; RELEASE ancho")));
    }
}

// Counts that a broken or half-loaded seed would not give.
TEST_F(EsquemaDemo, LosDatosDeDemostracionEstanCompletos) {
    // Exact row counts per table or filter; a partial or doubled seed changes at least one of
    // them.
    const struct {
        const char* sql;
        qlonglong esperado;
    } cuentas[] = {
        {"SELECT count(*) FROM TA_CONFIGURACION", 72},
        {"SELECT count(*) FROM TA_USUARIOS WHERE SISTEMA = 'KV000RT' AND ESGRUPO = 0", 3},
        {"SELECT count(*) FROM TA_USUARIOS WHERE ESGRUPO = 1", 1},
        {"SELECT count(*) FROM TA_TAREAS", 2},
        {"SELECT count(*) FROM V_MA_ARTICULOS", 13},
        {"SELECT count(*) FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITFIJ'", 3},
        {"SELECT count(*) FROM STK_SALDOS_UNIDADES", 15},
        {"SELECT count(*) FROM V_OT_Pendientes", 3},
        {"SELECT count(*) FROM V_MV_CPTE", 9},  // with invoice FC 1520 A, receipt CB 45 and payment order OPG 12
        {"SELECT count(*) FROM V_MV_CPTEINSUMOS", 14},  // with the three lines of budget PR 118 and of FC 1520 A
        {"SELECT count(*) FROM V_TA_CPTE", 13},  // with the supplier invoice FCC and the stock types IR, TR, AJP and AJN
        {"SELECT count(*) FROM TA_COMPROBANTES", 12},  // CB, FCC, IR and OPG of the linked pages
        {"SELECT count(*) FROM BRISOMAR", 3},
        {"SELECT count(*) FROM BRISOMARDET", 4},
        {"SELECT count(*) FROM C_MV_CPTE", 3},  // with the supplier's invoice FCC 930 A
        // the generated key under its second name
        {"SELECT count(*) FROM V_TA_TIPOARTICULO WHERE TIPO = IDTIPO", 7},
    };
    // An invalid result reads as 0, so a failed query fails every case here, since none expects 0.
    for (const auto& c : cuentas) EXPECT_EQ(Escalar(QString::fromUtf8(c.sql)).toLongLong(), c.esperado) << c.sql;
    // the stock types the guides post carry their direction
    EXPECT_EQ(Escalar(QStringLiteral("SELECT group_concat(CODIGO || ES, ' ') FROM (SELECT CODIGO, ES FROM V_TA_CPTE WHERE "
                                     "CODIGO IN ('IR', 'TR', 'AJP', 'AJN', 'RM') ORDER BY CODIGO)"))
                  .toString(),
              QStringLiteral("AJNS AJPE IRE RMS TRS"));

    // One configuration value read as stored text; a missing key reads as an empty string and
    // fails.
    EXPECT_EQ(Escalar(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'depositodefault'")).toString(),
              QStringLiteral("0001"));
    EXPECT_EQ(Escalar(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'")).toString(),
              QStringLiteral("Talleres Demo S.A."));
    // "(none)" keys have no row, so that they read as a blank
    EXPECT_EQ(Escalar(QStringLiteral("SELECT count(*) FROM TA_CONFIGURACION WHERE CLAVE IN ('MAD_TIRAS', "
                                     "'FECHAOPERHASTA', 'THEME', 'CuentaCtroDist', 'NombreArticulos', "
                                     "'TIT_LAYOUT_NIVEL_4')"))
                  .toLongLong(),
              0);
}

TEST_F(EsquemaDemo, LasClavesDeLosUsuariosSonDemoCifrado) {
    // Sets the key Cifrado decrypts with, so a key left set by another test cannot change the
    // result.
    Cifrado::EstableceClave(QString());
    const auto claves = Columna(QStringLiteral(
        "SELECT PASSWORD FROM TA_USUARIOS WHERE NOMBRE IN ('JUAN', 'ANA', 'PEDRO') ORDER BY NOMBRE"));
    // Exactly three rows; each must decrypt to demo.
    ASSERT_EQ(claves.size(), 3);
    for (const auto& c : claves) EXPECT_EQ(Cifrado::Desencripta(c.toString()), QStringLiteral("demo"));
}

// Collation-blind checks of the stored forms: TSQLCI would hide a seed
// that trimmed the business unit or the padded line codes.
TEST_F(EsquemaDemo, LosCodigosSeGuardanComoLosEscribeElPrograma) {
    // COLLATE BINARY turns the collation off: '   1' matches only with its three leading blanks,
    // an article equals its rtrim only if it has no trailing blanks, and BRISOMARDET's articles
    // and units must be padded to 25 and 4.
    const struct {
        const char* sql;
        qlonglong esperado;
    } cuentas[] = {
        {"SELECT count(*) FROM BRISOMAR WHERE UNEGOCIO = '   1' COLLATE BINARY", 3},
        {"SELECT count(*) FROM V_MV_CPTE WHERE UNEGOCIO = '   1' COLLATE BINARY", 9},
        {"SELECT count(*) FROM TA_USUARIOS WHERE UNEGOCIO = '   1' COLLATE BINARY", 2},
        {"SELECT count(*) FROM V_TA_UnidadNegocio WHERE CODIGO = '   1' COLLATE BINARY", 1},
        {"SELECT count(*) FROM BRISOMARDET WHERE length(IDARTICULO) = 25 AND length(UNIMED) = 4", 4},
        {"SELECT count(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = rtrim(IDARTICULO) COLLATE BINARY", 13},
        {"SELECT count(*) FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = rtrim(IDARTICULO) COLLATE BINARY", 14},
    };
    // An invalid result reads as 0 and fails, since no case expects 0.
    for (const auto& c : cuentas) EXPECT_EQ(Escalar(QString::fromUtf8(c.sql)).toLongLong(), c.esperado) << c.sql;
}

// Every DATETIME value of the seed is in the storage form that sorts by
// time and that the recordsets read back as dates.
TEST_F(EsquemaDemo, LasFechasEstanEnLaFormaDeAlmacenamiento) {
    // Every user table is scanned, so a new table with DATETIME columns is covered without being
    // listed here.
    for (const QString& tabla : Tablas()) {
        QStringList fechas;
        for (const auto& v : Columna(QStringLiteral("SELECT name FROM pragma_table_xinfo('%1') WHERE type = 'DATETIME'")
                                         .arg(tabla)))
            fechas << v.toString();
        for (const QString& col : fechas) {
            // Counts values that are not text, or that fail the year-month-day hour:minute:second
            // pattern, such as '2024-03-15 00:00:00'; NULL is allowed.
            const auto malas = Escalar(QStringLiteral(
                "SELECT count(*) FROM \"%1\" WHERE \"%2\" IS NOT NULL AND (typeof(\"%2\") <> 'text' OR \"%2\" NOT GLOB "
                "'[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                                       .arg(tabla, col));
            // Each failing table and column is named in the report.
            EXPECT_EQ(malas.toLongLong(), 0) << tabla.toStdString() << "." << col.toStdString();
        }
    }
}

// Rows were inserted in key order, so a read without ORDER BY returns them
// in key order (by the program's collation), as the callers that take "the
// first row" expect.
TEST_F(EsquemaDemo, LasFilasEstanEnOrdenDeClave) {
    for (const QString& tabla : Tablas()) {
        // Primary-key and unique indexes only. A table whose key is an INTEGER PRIMARY KEY has no
        // index entry for it, since that key is the rowid.
        const auto indices = Columna(
            QStringLiteral("SELECT name FROM pragma_index_list('%1') WHERE origin IN ('pk', 'u')").arg(tabla));
        for (const auto& indice : indices) {
            QStringList cols;
            // The key's columns in index order, quoted for the ORDER BY below.
            for (const auto& v :
                 Columna(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(indice.toString())))
                cols << QLatin1Char('"') + v.toString() + QLatin1Char('"');
            // Insertion order is rowid order; it is compared with the order the key sorts in,
            // which uses each column's declared collation.
            const auto porRowid = Columna(QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(tabla));
            const auto porClave =
                Columna(QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY %2").arg(tabla, cols.join(QLatin1Char(','))));
            // Equal lists mean the rows were inserted in key order; the index is a primary key or
            // unique, so the key order has no ties.
            EXPECT_EQ(porRowid, porClave) << tabla.toStdString() << " (" << cols.join(QLatin1Char(',')).toStdString()
                                          << ")";
        }
    }
}

// A file made before the indexes of the growing tables were added gets
// them when it is opened; one that may only be read opens all the same.
TEST(EsquemaIndices, UnArchivoSinLosIndicesLosRecibeAlAbrirse) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("vieja.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, false, &error)) << error.toStdString();
    const QStringList nuevos{QStringLiteral("IX_BRISOMARDET_RESERVA"), QStringLiteral("IX_BRISOMARDET_PENDIENTES"),
                             QStringLiteral("IX_BRISOMAR_FINALIZADA"), QStringLiteral("IX_V_MV_CPTE_ORDEN"),
                             QStringLiteral("IX_VT_MA_PRECIOS_ARTICULOS"), QStringLiteral("IX_V_MV_CPTEINSUMOS_ARTICULO"),
                             QStringLiteral("IX_V_MV_CPTETAREAS"), QStringLiteral("IX_MV_APLICACION_ORIGEN"),
                             QStringLiteral("IX_MV_ASIENTOS_NUMERO"), QStringLiteral("IX_BRISOMAR_PENDIENTES")};
    // Counts how many of the listed indexes exist, with one bound query per name.
    const auto cuenta = [&nuevos](sqlite3* db) {
        int n = 0;
        for (const QString& i : nuevos) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = ?", -1, &st, nullptr);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the UTF-8
            // buffer is a temporary that is freed at the end of the statement.
            sqlite3_bind_text(st, 1, i.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n += sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        return n;
    };
    {
        auto cn = ConexionSQLite::Abre(archivo, &error);
        ASSERT_TRUE(cn) << error.toStdString();
        // A new file has all ten indexes; dropping them stands for a file made before they
        // existed.
        ASSERT_EQ(cuenta(cn->Manejador()), nuevos.size());
        // Any drop that fails stops the test, since later counts would mean nothing.
        for (const QString& i : nuevos)
            ASSERT_EQ(sqlite3_exec(cn->Manejador(), ("DROP INDEX " + i).toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // None of the ten is left before the file is opened again.
        ASSERT_EQ(cuenta(cn->Manejador()), 0);
    }
    // Read-only for the owner. The check runs only where the process really cannot write the file,
    // and there the open must succeed without adding the indexes.
    QFile::setPermissions(archivo, QFile::ReadOwner);
    if (!QFileInfo(archivo).isWritable()) {
        auto lectura = ConexionSQLite::Abre(archivo, &error);
        ASSERT_TRUE(lectura) << error.toStdString();
        EXPECT_EQ(cuenta(lectura->Manejador()), 0);
    }
    // With writing allowed again, opening must add all ten back.
    QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner);
    auto cn = ConexionSQLite::Abre(archivo, &error);
    ASSERT_TRUE(cn) << error.toStdString();
    EXPECT_EQ(cuenta(cn->Manejador()), nuevos.size());
}

// A file with the narrower indexes the pending list used before, and with
// the reserved stock's index ordered by article first, or without the
// line's unit, or with the lines' index by number and sequence alone, gets
// the new ones when it is opened and loses the old ones;
// the unique one is created unique.
TEST(EsquemaIndices, LosIndicesReemplazadosDejanSuLugar) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("vieja.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, &error)) << error.toStdString();
    const auto indices = [](sqlite3* db) {
        QStringList r;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name || ':' || (SELECT \"unique\" FROM pragma_index_list(tbl_name) l WHERE l.name = s.name) "
                               "FROM sqlite_schema s WHERE type = 'index' AND name LIKE 'IX_BRISOMAR%' ORDER BY name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return r;
    };
    {
        auto cn = ConexionSQLite::Abre(archivo, &error);
        ASSERT_TRUE(cn) << error.toStdString();
        // Drops the current indexes and creates the older forms the comment above lists, so the
        // next open must remove these and create the current ones.
        ASSERT_EQ(sqlite3_exec(cn->Manejador(),
                               "DROP INDEX IX_BRISOMAR_PENDIENTES; DROP INDEX IX_BRISOMARDET_PENDIENTES;"
                               "DROP INDEX IX_BRISOMARDET_RESERVA; DROP INDEX IX_BRISOMARDET_SOLICITUD;"
                               "CREATE INDEX IX_BRISOMARDET ON BRISOMARDET (NROSOLICITUD, SECUENCIA);"
                               "CREATE INDEX IX_BRISOMARDET_ESTADO_ARTICULO ON BRISOMARDET (ESTADO, IDARTICULO, "
                               "NROSOLICITUD, CANTIDAD);"
                               "CREATE INDEX IX_BRISOMARDET_ARTICULO ON BRISOMARDET (IDARTICULO, ESTADO, NROSOLICITUD, CANTIDAD);"
                               "CREATE INDEX IX_BRISOMARDET_ESTADO ON BRISOMARDET (ESTADO, NROSOLICITUD);"
                               "CREATE INDEX IX_BRISOMAR_ABIERTAS ON BRISOMAR (USUARIO, UNEGOCIO, NROSOLICITUD) "
                               "WHERE FINALIZADA = 0 OR FINALIZADA IS NULL;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    auto cn = ConexionSQLite::Abre(archivo, &error);
    ASSERT_TRUE(cn) << error.toStdString();
    // Only the current names remain, and only IX_BRISOMAR_PENDIENTES is unique.
    EXPECT_EQ(indices(cn->Manejador()),
              (QStringList{"IX_BRISOMARDET_PENDIENTES:0", "IX_BRISOMARDET_RESERVA:0", "IX_BRISOMARDET_SOLICITUD:0",
                           "IX_BRISOMAR_FINALIZADA:0", "IX_BRISOMAR_NRO_ABIERTA:0", "IX_BRISOMAR_PENDIENTES:1"}));
}

// The pending list's unique index holds the requisition number: a
// duplicate number is told as the primary key's, as it always was, whether
// SQLite tests that index or the key first.
TEST(EsquemaIndices, UnNumeroRepetidoSeInformaComoDeLaClavePrimaria) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("base.db"));
    QString error;
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, true, &error)) << error.toStdString();
    auto cn = ConexionSQLite::Abre(archivo, &error);
    ASSERT_TRUE(cn) << error.toStdString();
    const QString alta = QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES "
                                        "('000100000099X', 'JUAN', '   1', 0)");
    // The first row with this number must go in without errors.
    cn->EjecutaLote(alta);
    ASSERT_EQ(cn->Errors().Count(), 0);
    // Three duplicates of the number: the same row; the number in lower case with a trailing blank
    // and the user in lower case; and another user, unit and FINALIZADA. Each must be reported as
    // the primary key's duplicate.
    const struct {
        const char* sql;
    } casos[] = {{"INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES ('000100000099X', 'JUAN', '   1', 0)"},
                 {"INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('000100000099x ', 'juan', '   1')"},
                 {"INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES ('000100000099X', 'ANA', '   2', 1)"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        cn->EjecutaLote(QString::fromUtf8(c.sql));
        // Each refused insert gives two errors, and the first must be 2627 with the primary key's
        // wording, whichever index SQLite tested first.
        ASSERT_EQ(cn->Errors().Count(), 2);
        EXPECT_EQ(cn->Errors().Item(0).NativeError, 2627);
        // Only the text up to the number's common start is compared, since the value reported
        // after it differs between the cases.
        EXPECT_TRUE(cn->Errors().Item(0).Description.startsWith(
            QStringLiteral("Violation of PRIMARY KEY constraint 'PK_BRISOMAR'. Cannot insert duplicate key in object "
                           "'dbo.BRISOMAR'. The duplicate key value is (000100000099")))
            << cn->Errors().Item(0).Description.toStdString();
    }
}

// The statistics database is a file of its own with one row, the time-out.
TEST(EsquemaEstadisticas, TieneSuConfiguracionConElTiempoDeEspera) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("estadisticas.db"));
    QString error;
    // A separate file, made by CreaEstadisticas rather than Crea.
    ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(archivo, &error)) << error.toStdString();
    auto cn = ConexionSQLite::Abre(archivo, &error);
    ASSERT_TRUE(cn) << error.toStdString();

    sqlite3_stmt* st = nullptr;
    // One query reads the TimeOut row together with the table's type and row count, so a view or
    // extra rows also fail. The stored key is TIMEOUT, so the match depends on a case-blind
    // comparison on that column.
    ASSERT_EQ(sqlite3_prepare_v2(cn->Manejador(),
                                 "SELECT CLAVE, VALOR, GRUPO, POLITICANEGOCIO, (SELECT type FROM sqlite_schema WHERE "
                                 "name = 'TA_CONFIGURACION'), (SELECT count(*) FROM TA_CONFIGURACION) "
                                 "FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(cn->Manejador());
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Reads a column of the current row as text.
    auto texto = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    EXPECT_EQ(texto(0), QStringLiteral("TIMEOUT"));
    EXPECT_EQ(texto(1), QStringLiteral("360"));
    EXPECT_EQ(texto(2), QStringLiteral("BaseDeDatos"));
    // POLITICANEGOCIO must be 0, the object a table and the row count 1.
    EXPECT_EQ(sqlite3_column_int(st, 3), 0);
    EXPECT_EQ(texto(4), QStringLiteral("table"));
    EXPECT_EQ(sqlite3_column_int(st, 5), 1);
    sqlite3_finalize(st);
}

}  // namespace

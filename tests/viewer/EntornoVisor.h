/*
 * Gives each viewer test a database loaded with the demo data plus the rows that make each page
 * variant appear: headers with and without Nulls, lines and tasks from two complements, markup in
 * names and notes, applications, history, receipt entries, a purchase with two suppliers and
 * receiving reports. SetUp clears globals and page windows before pinning the format, clock and
 * system values, loads the rows and only then connects, so the connection sees them. TearDown
 * releases each pinned global, so no test inherits another's clock, format or connection.
 */
#pragma once
// What the viewer's tests share: the demo database plus the vouchers of the
// page variants, the main connection on it, a private temporary folder, the
// clock and the regional format pinned, and a test answerer.
#include "platform/KelvaraSistema.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "viewer/RutaEnlaces.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Vouchers beyond the demo's (budget PR 118, invoice FC 1520 A, receipt CB
// 45, payment order OPG 12, purchase order OC 77, its invoice FCC 930 A and
// its receiving report IR 310).
inline const char* const kComprobantesVisor = R"SQL(
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, DOMICILIO, LOCALIDAD, CODIGOPOSTAL, TELEFONO, FECHA,
    FECHAESTINICIO, FECHAESTFIN, MATRICULA, MODELO, SERIE, OBSERVACIONES, COMENTARIOS, UNEGOCIO, IDVENDEDOR, IDCOND_CPRA_VTA, MONEDA,
    IMPORTE, IMPORTE_S_IVA, COTIZACION, PORCDESCUENTO1, IMPDESCUENTO1, PORCDESCUENTO2, IMPDESCUENTO2, PORCDESCUENTO3, IMPDESCUENTO3,
    PORCDESCUENTO4, IMPDESCUENTO4, IMPORTEIMPUESTOSINTERNOS, RETIVA_IMPORTE, RETIBR_IMPORTE, RETGAN_IMPORTE, ALICIVA, IMPORTEIVA,
    ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, ALICIVA4, IMPIVA4, ALICIVAREC, IMPORTEIVAREC, ANULADA) VALUES
 ('FC', '000100001234A', 1, '11301001', 'Cliente Demo S.A.', 'Av. Industria 1450', 'Rosario', '2000', '0341 455-1200',
  '2024-03-07 10:22:05', '2024-03-08 00:00:00', '2024-04-08 00:00:00', 'AB123CD', 'Hilux', 'S-1', 'obs', 'com', '   1', '01', '30', '1',
  1210.5, 1000, 1, 5, 50, 2.5, 25, 0, 0, 0, 0, 10, 1, 2, 3, 21, 210, 10.5, 5.25, 27, 1, 0, 0, 3, 30, 0),
 ('FC', '000100001235A', 0, '11301001', 'Cliente Demo S.A.', NULL, NULL, NULL, NULL, '2024-03-08 00:00:00', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, 100, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1),
 ('FC', '000100001236A', 0, '11301001', 'O''Brien <script>alert(1)</script> & "Cía"', 'Calle 1 & 2', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, 'nota <b>negrita</b>', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
 ('ZZ', '000100000001X', 0, '11301001', 'Cliente Demo S.A.', NULL, NULL, NULL, NULL, '2024-03-09 00:00:00', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, '   1', NULL, NULL, NULL, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
 ('CB', '000100000046X', 0, '11301001', 'Cliente Demo S.A.', NULL, NULL, NULL, NULL, '2024-03-20 00:00:00', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, '   1', NULL, NULL, NULL, 3500, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
 ('RM', '000100000070R', 0, '11301001', 'Cliente Demo S.A.', NULL, NULL, NULL, NULL, '2024-03-22 00:00:00', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, '   1', NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
 ('CBCT', '000100000047X', 0, '11301001', 'Cliente Demo S.A.', NULL, NULL, NULL, NULL, '2024-03-21 00:00:00', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, '   1', NULL, NULL, NULL, 10, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, ALICIVA,
    IMPORTE_S_IVA, IMPORTE, IMPORTEDTO, TOTAL) VALUES
 ('FC', '000100001234A', 1, 1, '  TOR840 ', 'Tornillo hexagonal 8 x 40 mm zincado', 'UN', 3, 21, 12.5, 40, 2.5, 45.38),
 ('FC', '000100001234A', 1, 2, 'TUE8', NULL, 'UN', 10, 21, 0.3, 3, 0, 3.63),
 ('FC', '000100001234A', 0, 1, 'OTRO', 'línea de otro complemento', 'UN', 1, 21, 1, 1, 0, 1),
 ('FC', '000100001236A', 0, 1, 'TOR840', 'Tornillo <b>', 'UN', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) VALUES
 ('FC', '000100001234A', 1, 'MO ', 'Mano de obra', 90, 100, 150),
 ('FC', '000100001234A', 1, 'AJ', 'Ajuste', 0, 100, 0),
 ('FC', '000100001236A', 0, 'MO', 'Sin horas', NULL, NULL, NULL);
INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE) VALUES
 ('FC', '000100001234A', 1, 'OC ', 'Flete <urgente> & seguro', 12.5),
 ('FC', '000100001236A', 0, 'OBS', '<script>alert("x")</script>', NULL);
INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN,
    IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES
 ('FC', '0001', '00001234', 'A', '000100001234A', 'FC', '0001', '00001000', 'A', '000100001000A', 100, NULL, NULL),
 ('FC', '0001', '00001234', 'A', '000100001234A', 'rm', '0001', '00000050', 'R', '000100000050R', 10, 'RM', '000100000050R'),
 ('CB', '0001', '00000046', 'X', '000100000046X', 'FC', '0001', '00001234', 'A', '000100001234A', 1210.5, 'CB', '000100000046X');
INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) VALUES
 ('FC', '000100001234A', 1, 'A', '2024-03-07 10:22:00', 'ANA', 'PC1', 'facturacion'),
 ('FC', '000100001234A', 1, 'm', '2024-03-08 11:00:00', 'JUAN', 'PC2', 'facturacion'),
 ('FC', '000100001234A', 1, 'X', '2024-03-09 12:00:00', 'ANA', 'PC1', 'facturacion'),
 ('FC', '000100001234A', 0, 'B', '2024-03-09 12:00:00', 'ANA', 'PC1', 'de otro complemento');
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('91102001', 'Banco Demo'), ('91103001', 'Tarjeta a cobrar');
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, TJ_CUOTAS, NROCOMPROBANTEBANCARIO) VALUES
 ('CB', '0001', '00000046', 'X', 1, '11301001', 'H', 3500, NULL, NULL),
 ('CB', '0001', '00000046', 'X', 2, '91102001', 'D', 2000, 0, 'TRF 1'),
 ('CB', '0001', '00000046', 'X', 3, '91103001', 'd', 1500, 3, NULL),
 ('CB', '0001', '00000046', 'X', 4, '91102001', 'h', 1500, NULL, 'DEV 2');
INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, DOMICILIO, FECHA, IMPORTE, IMPORTE_S_IVA, IMPORTEIMPUESTOSINTERNOS, ALICIVA,
    IMPORTEIVA, ALICIVA2, IMPORTEIVA2, UNEGOCIO, COMENTARIOS, OBSERVACIONES) VALUES
 ('OC', '000100000088X', '21101001', 'Bulonera Demo S.R.L.', 'Ruta 9', '2024-03-09 00:00:00', 121, 100, 10, 21, 21, 0, 0, '   1', 'c', 'o'),
 ('OC', '000100000088X', '21101003', 'Lubricantes Demo S.A.', NULL, '2024-03-09 00:00:00', 50, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL) VALUES
 ('OC', '000100000088X', '21101001', 1, 'TOR840', 'Tornillo', 'UN', 100, 0.35, 35),
 ('OC', '000100000088X', '21101003', 1, 'ACEH68', 'Aceite', 'LT', 10, 4.2, 42);
INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES
 ('IR', '000100000301X', 0, 1, '2024-03-10 00:00:00', 'OC', '000100000088X'),
 ('IR', '000100000301X', 0, 2, '2024-03-10 00:00:00', 'OC', '000100000088X'),
 ('IR', '000100000302X', 0, 1, '2024-03-11 08:30:00', 'OC  ', '000100000088X   '),
 ('IR', '000100000303X', 0, 1, '2024-03-23 00:00:00', 'RM', '000100000070R');
INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) VALUES
 ('OC', '000100000088X', 5, 'A', '2024-03-09 09:00:00', 'ANA', 'PC1', 'compras');
)SQL";

class EntornoVisor : public ::testing::Test {
protected:
    // The test database; its file becomes the session database, and tests add or drop rows through
    // base.Sql before generating a page.
    BaseDePrueba base{true};
    // Records each message box shown and replies with the answers queued with Espera; tests check
    // that Cajas() is empty to prove no question was asked.
    RespondedorDePrueba respuestas;
    // Lives as long as the fixture, so the folder given to KelvaraSistema exists for the whole
    // test and goes away after TearDown.
    QTemporaryDir temporal;

    void SetUp() override {
        // Globals are reset first, so a connection or state left by an earlier test does not reach
        // this one.
        ReiniciaGlobales();
        OlvidaVentanasPagina();
        // A comma decimal separator and a day-first short date, as the golden pages show, for
        // example 37,5 and 1,50.
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        // A fixed clock keeps every date the pages and headers print the same from run to run.
        Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(10, 22, 5)); });
        // Machine, user and executable are fixed, and the command line is empty, so any page text
        // derived from them stays stable.
        KelvaraSistema::Valores v;
        v.temporal = temporal.path();
        v.maquina = QStringLiteral("pc-panol");
        v.usuario = QStringLiteral("operador");
        v.ejecutable = QStringLiteral("brisomar");
        v.lineaDeComandos = QString();
        KelvaraSistema::Establece(v);
        // The voucher rows go in before the connection opens.
        base.Sql(QString::fromUtf8(kComprobantesVisor));
        // The session server name and the test database file must be set before Conectar, which
        // reads them.
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        // A failed connection stops the test here and prints the last connection error.
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
    }
    void TearDown() override {
        // Windows are forgotten before globals are reset, then the system values, clock and
        // regional format are released in turn.
        OlvidaVentanasPagina();
        ReiniciaGlobales();
        KelvaraSistema::Restablece();
        Reloj::Establece({});
        Regional::Restablece();
    }
};

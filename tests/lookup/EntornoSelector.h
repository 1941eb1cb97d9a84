/*
 * Prepares each voucher-picker test: every global is reset, regional settings are pinned, extra
 * vouchers are added to the demo database, and the main connection is opened on it. The steps in
 * SetUp run in a fixed order. The rows are written before the connection opens, and TearDown
 * resets the globals and regional settings again so the next test starts from defaults.
 */
#pragma once
// What the voucher picker's tests share: the demo database plus one voucher
// per type and state the picker lists, the main connection on it, pinned
// regional settings and a test answerer.
#include "platform/Regional.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <gtest/gtest.h>

// Vouchers beyond the demo's OT 240/245/246, OP 31, PR 118/119 and OC 77.
inline const char* const kComprobantesSelector = R"SQL(
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, FECHAHORA_GRABACION, IMPORTE,
                       OBSERVACIONES, COMENTARIOS, ANULADA, APROBADO, FINALIZADA, BLOQUEADA, COMPLEMENTARIO, FECHAPREPARACION) VALUES
 ('PR', '000100000120X', 0, '11301001', 'Cliente Demo S.A.', '2024-03-06 00:00:00', NULL, 99.9, NULL, 'anulado', 1, 1, 0, 0, 0, NULL),
 ('FC', '000100001523A', 1, '11301001', 'Cliente Demo S.A.', '2024-03-07 00:00:00', '2024-03-07 10:22:05', 121.5, 'entregar en planta', NULL, 0, 1, 0, 0, 0, NULL),
 ('RM', '000100000050R', 0, '11301001', 'Cliente Demo S.A.', '2024-03-08 00:00:00', '2024-03-08 09:00:00', 10, 'remito abierto', NULL, 0, NULL, 0, 0, 0, NULL),
 ('RM', '000100000051R', 0, '11301001', 'Cliente Demo S.A.', '2024-03-08 00:00:00', NULL, 11, NULL, NULL, 0, NULL, 0, 1, 0, NULL),
 ('RM', '000100000052R', 0, '11301001', 'Cliente Demo S.A.', '2024-03-08 00:00:00', NULL, 12, NULL, NULL, 0, NULL, 1, 0, 0, NULL),
 ('RM', '000100000053R', 1, '11301001', 'Cliente Demo S.A.', '2024-03-08 00:00:00', NULL, 13, NULL, NULL, 0, NULL, 0, 0, 1, NULL),
 ('NP', '000100000010X', 0, '11301001', 'Cliente Demo S.A.', '2024-03-09 00:00:00', NULL, 20, 'preparada', NULL, 0, 0, 0, 0, 0, '2024-03-10 00:00:00'),
 ('NP', '000100000011X', 0, '11301001', 'Cliente Demo S.A.', '2024-03-09 00:00:00', NULL, 21, NULL, NULL, 0, 0, 0, 0, 0, NULL),
 ('FP', '000100000005X', 0, '11301001', 'Cliente Demo S.A.', '2024-03-10 00:00:00', NULL, 30, NULL, NULL, 0, NULL, 0, 0, 0, NULL),
 ('FP', '000100000006X', 0, '11301001', 'Cliente Demo S.A.', '2024-03-10 00:00:00', NULL, 31, NULL, NULL, 0, NULL, 1, 0, 0, NULL),
 ('TK', '000100000900X', 0, '11301001', 'Taller O''Brien', '2024-03-11 00:00:00', NULL, 40, NULL, NULL, 1, 1, 0, 0, 0, NULL);
INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, IMPORTE, COMENTARIOS, ANULADA, APROBADO, FINALIZADO, GARANTIA) VALUES
 ('OC', '000100000078X', '21101001', 'Bulonera Demo S.R.L.', '2024-03-09 00:00:00', 300, 'urgente', 0, 1, 0, 1),
 ('OC', '000100000079X', '21101003', 'Lubricantes Demo S.A.', '2024-03-10 00:00:00', 80, NULL, 0, 1, 0, 0),
 ('OC', '000100000080X', '21101003', 'Lubricantes Demo S.A.', '2024-03-10 00:00:00', 81, NULL, 0, 1, 1, 0),
 ('FCC', '000100000456A', '21101002', 'Insumos Industriales Demo S.A.', '2024-03-11 00:00:00', 500, NULL, 0, NULL, 0, NULL),
 ('FCC', '000100000457A', '21101001', 'Bulonera Demo S.R.L.', '2024-03-11 00:00:00', 501, NULL, 1, NULL, 0, NULL);
INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTAPROVEEDOR, IDVIAJE, REVISADO) VALUES
 ('IR', '000100000300X', 0, 1, '2024-03-12 00:00:00', 'OC', '000100000078X', '21101001', NULL, 0),
 ('RM', '000100000060R', 0, 1, '2024-03-12 00:00:00', NULL, NULL, '21101001', 'TTE', 0),
 ('RM', '000100000060R', 0, 2, '2024-03-12 00:00:00', NULL, NULL, '21101001', 'TTE', 0),
 ('RM', '000100000061R', 0, 1, '2024-03-12 00:00:00', NULL, NULL, '21101001', 'TTE', 1);
INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES
 ('FC', '000100001523A', 'RM', '000100000060R'),
 ('FC', '000100001523A', 'RM', '000100000061R');
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, FECHA, DETALLE, IMPORTE) VALUES
 ('NCPE', '0001', '00000015', 'A', 1, '21101002', '2024-03-13 00:00:00', 'Bonificación', 50),
 ('NCPE', '0001', '00000015', 'A', 2, '51101001', '2024-03-13 00:00:00', 'Bonificación', 50);
INSERT INTO V_MV_CPTETERCEROS (ID, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, FECHAENVIADO, FECHARECIBIDO) VALUES
 (7, '000100001523A', 1, '2024-03-07 00:00:00', '2024-03-08 00:00:00', '2024-03-09 00:00:00');
)SQL";

// Each test gets its own database object and answerer, because both are plain members built fresh
// for every test.
class EntornoSelector : public ::testing::Test {
protected:
    BaseDePrueba base{true};
    // Picker tests check that this answerer's Cajas() is still empty, which shows that no message
    // box came up while a listing filled.
    RespondedorDePrueba respuestas;

    void SetUp() override {
        // Resets before anything else, so that a connection or settings left by an earlier test
        // cannot leak into this one.
        ReiniciaGlobales();
        // Expected cells in the picker tests, such as "99,9" and "121,5", depend on a comma
        // decimal separator, whatever the machine's locale.
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
        // Dates with the full year, such as "07/03/2024 10:22:05" for the invoice's recording
        // stamp, depend on this pinned day-first format.
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        // Read as UTF-8 because the rows hold accented text such as 'Bonificación'.
        base.Sql(QString::fromUtf8(kComprobantesSelector));
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base.Archivo();
        // The rows are already in the file when the connection opens. If it fails, the test stops
        // here and shows the connection's last error.
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
    }
    void TearDown() override {
        // Resets globals again on the way out, so a later fixture that does not reset them still
        // finds no open connection.
        ReiniciaGlobales();
        Regional::Restablece();
    }
    void Configura(const QString& clave, const QString& valor) {
        // INSERT OR REPLACE lets a key be set again, with the last value winning. The write goes
        // straight to the database file through base.Sql.
        base.Sql(QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor));
    }
};

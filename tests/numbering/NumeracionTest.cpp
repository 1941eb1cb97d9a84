// Voucher letters, the choice of a number range, the next free number of a
// voucher type, and the validation and consumption of a range's numbers.
#include "BaseNumeracion.h"
#include "numbering/Apoyo.h"

namespace {

// The message expected when every range of a type is used up. The type code appears twice as `%1`,
// and `QString::arg` fills every `%1` with the same value, so `arg("RM")` completes both.
const QString kAgotados = QStringLiteral(
    "Todos los talonarios del comprobante %1 se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante %1");
// The closing text that validation adds to its failure messages. It begins with two carriage
// returns so that it follows on from the message before it, as the expected texts further down
// show.
const QString kCierre = QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");

// ---- Invoice letter ------------------------------------------------------------

TEST(LetraComprobante, PorCondicionesDeIva) {
    struct Caso { const char* empresa; const char* cliente; const char* letra; };
    // Each case is company condition, client condition and expected letter. A company "1" gives A
    // for clients "1" and "2" and B for "3" and "7". A company "2" or an empty company gives C. An
    // empty client under company "1" still gives A.
    const Caso casos[] = {{"1", "1", "A"}, {"1", "2", "A"}, {"1", "3", "B"}, {"1", "7", "B"},
                          {"2", "1", "C"}, {"", "1", "C"}, {"1", "", "A"}};
    for (const Caso& c : casos)
        EXPECT_EQ(LetraComprobante(c.empresa, c.cliente), QString(c.letra)) << c.empresa << "/" << c.cliente;
}

// ---- The choice of a range --------------------------------------------------------

struct Propuesta {
    // `numero` and `hasta` start as "previo" so a test can tell whether the call wrote them.
    // `modifica` starts true, so a false result proves it was cleared.
    QString sucursal, numero = QStringLiteral("previo"), letra, hasta = QStringLiteral("previo");
    bool modifica = true;
};

class Eleccion : public BaseNumeracion {
protected:
    // Hands the proposal's fields to `Obtener_Nro_Comprobante_Contable` as output arguments and
    // returns the updated copy. A proposal passed in keeps whatever the call leaves untouched. The
    // default business unit is the four-character "   1".
    Propuesta Elige(const QString& tc, Propuesta p = {}, const QString& unegocio = QStringLiteral("   1")) {
        Obtener_Nro_Comprobante_Contable(tc, p.sucursal, p.numero, p.letra, p.modifica, {}, unegocio, p.hasta);
        return p;
    }
};

TEST_F(BaseDemo, ElPuntoDeVentaDeLaSolicitudSaleDelTalonarioDeFacturas) {
    Propuesta p;
    // Same call as `Elige` but with the demo's global business unit.
    Obtener_Nro_Comprobante_Contable("FC", p.sucursal, p.numero, p.letra, p.modifica, {}, gUNegocio, p.hasta);
    EXPECT_EQ(p.sucursal, "0001");
    EXPECT_EQ(p.numero, "00001523");
    EXPECT_EQ(p.letra, "A");  // the first letter the range serves
    EXPECT_EQ(p.hasta, "99999999");
    // `Propuesta` defaults this flag to true, so this checks that the call wrote it.
    EXPECT_FALSE(p.modifica);
    // The choice records the range it settled on in the global `TalonarioActual`, which validation
    // reads later.
    EXPECT_EQ(TalonarioActual, 1);
}

TEST_F(Eleccion, LaSucursalYLaLetraDelUsuarioEligenSuTalonario) {
    // The user row gives branch 0003 and letter B. Only range 2 matches both, so it wins over
    // range 1, whose B counter is 20.
    base.Sql("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, SUCOT, LETOT) VALUES ('JUAN', 'KV000RT', '0003', 'B')");
    Rango("FC", 1, "'AB'", "A", "1", "1", "99999999", "10");
    Letra("FC", 1, "B", "1", "1", "99999999", "20");
    Rango("FC", 2, "'B'", "B", "3", "1", "999", "49", "A_SUC_DEFAULT = 3");
    Traza traza;
    const Propuesta p = Elige("FC");
    EXPECT_EQ(p.sucursal, "0003");
    EXPECT_EQ(p.numero, "00000049");
    EXPECT_EQ(p.letra, "B");
    // The upper limit comes back zero-padded to eight digits: 999 becomes "00000999".
    EXPECT_EQ(p.hasta, "00000999");
    EXPECT_EQ(TalonarioActual, 2);
    // The user's branch reaches the SQL as the quoted four-character text '0003', in at least two
    // statements.
    EXPECT_TRUE(traza.Sentencias().filter("A_SUC_DEFAULT = '0003'").size() >= 2) << traza.Sentencias().join("\n").toStdString();

    // "0000" is no branch: no user branch and no user letter.
    base.Sql("UPDATE TA_USUARIOS SET SUCOT = '0000'");
    // With no user branch, range 1 and its letter A counter of 10 are chosen.
    const Propuesta q = Elige("FC");
    EXPECT_EQ(q.sucursal, "0001");
    EXPECT_EQ(q.numero, "00000010");
    EXPECT_EQ(q.letra, "A");
}

TEST_F(Eleccion, UnaLetraConAsteriscoLeeSoloLosTalonariosDeEsaLetra) {
    Rango("NP", 1, "'X'", "X", "1", "1", "999", "5");
    Rango("NP", 2, "'AB'", "A", "1", "1", "999", "3");
    Letra("NP", 2, "B", "2", "1", "999", "7");
    Propuesta p;
    // A leading asterisk restricts the search to ranges serving letter B. Range 1 (X only) is
    // skipped, and so is range 2's A counter. The result is range 2's B counter of 7 at branch
    // 0002.
    p.letra = "*B";
    p = Elige("NP", p);
    EXPECT_EQ(p.sucursal, "0002");
    EXPECT_EQ(p.numero, "00000007");
    EXPECT_EQ(p.letra, "B");
    EXPECT_EQ(TalonarioActual, 2);
}

TEST_F(Eleccion, LetrasQueElTalonarioNoAtiende) {
    Rango("NP", 1, "'X'", "X", "1", "1", "999", "0");
    // For OT the asked letter A is kept, and the number is read from branch 4 with counter 12.
    Rango("OT", 1, "'X'", "A", "4", "1", "999", "12");
    Propuesta np;
    np.letra = "A";
    np = Elige("NP", np);
    EXPECT_EQ(np.letra, "X");           // the range's letter replaces it
    EXPECT_EQ(np.numero, "00000001");   // a counter at 0 proposes 1
    Propuesta ot;
    ot.letra = "A";
    ot = Elige("OT", ot);
    EXPECT_EQ(ot.letra, "A");           // work orders keep theirs
    EXPECT_EQ(ot.sucursal, "0004");
    EXPECT_EQ(ot.numero, "00000012");
}

TEST_F(Eleccion, TalonariosAgotados) {
    // Range 1's counter has reached its limit of 100, so it is skipped silently. Range 2, at 150
    // of 200, serves.
    Rango("RM", 1, "'X'", "X", "1", "1", "100", "100");
    Rango("RM", 2, "'X'", "X", "2", "101", "200", "150");
    Propuesta p = Elige("RM");  // the first is used up, the second serves: no message
    EXPECT_EQ(p.sucursal, "0002");
    EXPECT_EQ(p.numero, "00000150");
    EXPECT_EQ(TalonarioActual, 2);

    // The counter column carries the letter as a prefix (`X_ULTIMO_NRO`). Raising it to 200 uses
    // up the second range as well.
    base.Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 200 WHERE TALONARIO = 2");
    // A marker value, so the test can check that a failed choice leaves the settled range
    // untouched.
    TalonarioActual = 7;
    // Queues the answer for the one message box the call shows.
    respuestas.Espera(Respuesta::Aceptar);
    p = Elige("RM");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, kAgotados.arg("RM"));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SoloAceptar);
    // When no range serves, the output number and limit keep their previous values.
    EXPECT_EQ(p.numero, "previo");
    EXPECT_EQ(p.hasta, "previo");
    EXPECT_EQ(TalonarioActual, 7);
}

TEST_F(Eleccion, UnidadDeNegocioYTiposSinTalonario) {
    Rango("OC", 1, "'A'", "A", "1", "1", "999", "10");
    Rango("OC", 2, "'A'", "A", "2", "1", "999", "20");
    // Range 1 now belongs to unit "   2". Range 2 keeps the row that, per the comment below,
    // serves every unit.
    base.Sql("UPDATE V_TA_CPTE SET UNEGOCIO = '   2' WHERE TALONARIO = 1");
    // The default unit "   1" has no range of its own, so it gets the shared range 2 at branch
    // 0002.
    EXPECT_EQ(Elige("OC").sucursal, "0002");                               // the range of every unit
    EXPECT_EQ(Elige("OC", {}, "   2").sucursal, "0001");                   // its own comes first
    base.Sql("DELETE FROM V_TA_CPTE WHERE TALONARIO = 2");
    EXPECT_EQ(Elige("OC", {}, "   3").sucursal, "0001");                   // none of its own nor shared: any
    // A type with no range at all gets branch "1", number "1" and letter "X", unpadded, and its
    // limit is left as it was.
    const Propuesta sinRango = Elige("ZZ");
    EXPECT_EQ(sinRango.sucursal, "1");
    EXPECT_EQ(sinRango.numero, "1");
    EXPECT_EQ(sinRango.letra, "X");
    EXPECT_EQ(sinRango.hasta, "previo");
}

TEST_F(Eleccion, UnaLetraFueraDeLaListaNoSeVuelveNombreDeColumna) {
    Rango("OT", 1, "'X'", "X", "1", "1", "999", "12");
    // Abortar answers the error box. The test then checks that the rejected letter changed neither
    // the number nor the branch.
    respuestas.Espera(Respuesta::Abortar);
    Propuesta p;
    p.letra = "Q";
    p = Elige("OT", p);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(EsErrorDe(respuestas.Cajas()[0], "Obtener_Nro_Comprobante_Contable", apoyo::MensajeLetraInvalida()));
    EXPECT_EQ(p.numero, "previo");
    EXPECT_EQ(p.sucursal, "");
}

TEST_F(Eleccion, UnContadorDeMasDeOchoDigitosSeRechaza) {
    // The counter has nine digits, although the range's limit would allow it. The choice refuses
    // it and names the eight-digit ceiling "99999999" in the error.
    Rango("PR", 1, "'X'", "X", "1", "1", "999999999", "100000000");
    respuestas.Espera(Respuesta::Abortar);
    const Propuesta p = Elige("PR");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(EsErrorDe(respuestas.Cajas()[0], "Obtener_Nro_Comprobante_Contable", "99999999"));
    EXPECT_EQ(p.numero, "previo");
}

// ---- The next free number of a voucher type ------------------------------------------

class NumeroSiguiente : public BaseNumeracion {
protected:
    struct Resultado {
        QString sucursal, numero, letra;
    };
    // Asks for the next free number through `Obtener_Nro_Comprobante`. The editable flag it sets
    // is discarded. `controla` chooses whether the proposal is checked against existing vouchers.
    Resultado Pide(const QString& tc, bool controla = true) {
        Resultado r;
        bool modifica = false;
        Obtener_Nro_Comprobante(tc, r.sucursal, r.numero, r.letra, modifica, controla, {}, gUNegocio);
        return r;
    }
};

TEST_F(NumeroSiguiente, SinControlVaLaPropuestaYNoSeLeeOtraTabla) {
    Rango("VJ", 1, "'X'", "X", "1", "1", "999", "10");
    // The movement table already holds this exact identifier: four-digit branch, eight-digit
    // number, letter.
    base.Sql("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000010X')");
    Traza traza;
    const Resultado r = Pide("VJ", false);
    // Without control the range's proposal is returned even though it is taken.
    EXPECT_EQ(r.sucursal + r.numero + r.letra, "000100000010X");
    EXPECT_FALSE(traza.Lee("MV_VIAJES"));
    EXPECT_FALSE(traza.Lee("MV_ASIENTOS"));
}

TEST_F(NumeroSiguiente, ViajesYComprobantesDeStockSeControlanPorIdentificador) {
    struct Caso { const char* tc; const char* tabla; QStringList ids; const char* numero; };
    const Caso casos[] = {
        {"VJ", "MV_VIAJES", {"000100000010X", "000100000015X", "000200000030X"}, "00000016"},  // taken: past the highest
        {"VS", "V_MV_STOCK", {"000100000011X", "000100000050X"}, "00000010"},                  // free: unchanged
        {"AJP", "V_MV_STOCK", {"000100000010X"}, "00000011"},
        {"IR", "V_MV_STOCK", {"000100000010X", "000100000099A"}, "00000011"},                  // other letters do not count
    };
    for (const Caso& c : casos) {
        // Every case starts from counter 10 in its own range 1.
        Rango(c.tc, 1, "'X'", "X", "1", "1", "999", "10");
        for (const QString& id : c.ids)
            base.Sql(QStringLiteral("INSERT INTO %1 (TC, IDCOMPROBANTE) VALUES ('%2', '%3')").arg(c.tabla, c.tc, id));
        EXPECT_EQ(Pide(c.tc).numero, QString(c.numero)) << c.tc;
    }
}

TEST_F(NumeroSiguiente, OtrosTiposSeControlanPorSuAsiento) {
    // Without an entry the proposal stands and its control row goes.
    Rango("CMV", 1, "'X'", "X", "1", "1", "999", "5");
    // Control rows for the proposed number 5 and for 6. Only the proposed number's row is expected
    // to go.
    base.Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CMV', '0001', '00000005', 'X'), "
             "('CMV', '0001', '00000006', 'X')");
    EXPECT_EQ(Pide("CMV").numero, "00000005");
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "NUMERO = '00000005'"), 0);
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "NUMERO = '00000006'"), 1);

    // With an entry: past the highest entry of the branch and letter.
    Rango("FC", 1, "'A'", "A", "1", "1", "999", "30");
    // The proposal 30 has an entry. The highest for branch 0001 and letter A is 41, so the answer
    // is 42. The 77 of branch 0002 does not count.
    base.Sql("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, MES_OPERATIVO, [NUMERO ASIENTO]) VALUES "
             "('FC', '0001', '00000030', 'A', 3, 125), ('FC', '0001', '00000041', 'A', 3, 126), "
             "('FC', '0002', '00000077', 'A', 3, 127)");
    base.Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', '00000042', 'A')");
    EXPECT_EQ(Pide("FC").numero, "00000042");
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'FC'"), 1);  // invoices keep their control rows
}

TEST_F(NumeroSiguiente, CobranzasMiranTambienSusComprobantes) {
    Rango("CBFP", 1, "'X'", "X", "1", "1", "999", "20");
    // Entries at 20 and 30 move the proposal to 31.
    base.Sql("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBFP', '0001', '00000020', 'X'), "
             "('CBFP', '0001', '00000030', 'X')");
    base.Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('CBFP', '000100000031X')");
    // The highest voucher is 31, not above 31, so 31 stands. After voucher 40 is added the answer
    // becomes 41, one past the higher of the two sources.
    EXPECT_EQ(Pide("CBFP").numero, "00000031");  // equal to the highest voucher: it stays
    base.Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('CBFP', '000100000040X')");
    EXPECT_EQ(Pide("CBFP").numero, "00000041");
}

TEST_F(NumeroSiguiente, OrdenesDeCompraTomadasPasanALaMayorDebajoDelTope) {
    Rango("OC", 1, "'A'", "A", "1", "1", "99999999", "77");
    // 77 is taken, and the highest is the row at the 99999999 ceiling. That row is passed over, so
    // 90 plus one gives 91.
    base.Sql("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
             "('OC', '000100000077A', '0001', '00000077', 'A'), ('OC', '000100000090A', '0001', '00000090', 'A'), "
             "('OC', '000199999999A', '0001', '99999999', 'A')");
    EXPECT_EQ(Pide("OC").numero, "00000091");
}

TEST_F(NumeroSiguiente, TipoVacioNoHaceNada) {
    Traza traza;
    // An empty type returns before any statement, and the outputs stay empty.
    const Resultado r = Pide("");
    EXPECT_TRUE(traza.Sentencias().isEmpty());
    EXPECT_EQ(r.numero, "");
}

TEST_F(NumeroSiguiente, UnSiguienteDeNueveDigitosSeRechaza) {
    Rango("VJ", 1, "'X'", "X", "1", "1", "99999999", "10");
    // 10 is taken and the highest is 99999999. The next number would have nine digits, so an error
    // box appears and the proposal 10 is kept.
    base.Sql("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000010X'), ('VJ', '000199999999X')");
    respuestas.Espera(Respuesta::Abortar);
    EXPECT_EQ(Pide("VJ").numero, "00000010");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(EsErrorDe(respuestas.Cajas()[0], "Obtener_Nro_Comprobante", "99999999"));
}

// ---- Validation ----------------------------------------------------------------------

class Validacion : public BaseNumeracion {
protected:
    void SetUp() override {
        BaseNumeracion::SetUp();
        // Range 1 of FC serves letters A and X at branch 1, from 100 to 200, with counter 150.
        Rango("FC", 1, "'AX'", "X", "1", "100", "200", "150");
        // Only letter A's row carries the expiry column `VENCEA`. Letter X has none.
        Letra("FC", 1, "A", "1", "100", "200", "150", "VENCEA = '2024-03-01 00:00:00'");
    }
    bool Valida(const QString& numero, QString& letra, QString& mensaje, const QString& fecha = {}) {
        // `letra` and `mensaje` are in/out: validation may replace the letter and writes or clears
        // the message.
        return ValidaNumeracion("FC", "0001", numero, letra, mensaje, fecha);
    }
};

TEST_F(Validacion, SoloLasLetrasDeLaListaPasan) {
    struct Caso { const char* letra; bool valida; const char* queda; };
    // Only a single letter from the range's list passes. The check ignores case and keeps the case
    // given, so "x" stays "x". An empty or blank letter becomes the range's X. Lists, commas and
    // unknown letters fail, leave the letter as given and set the invalid-letter message.
    const Caso casos[] = {{"Z", false, "Z"}, {"A,B", false, "A,B"}, {",", false, ","}, {"AB", false, "AB"},
                          {"", true, "X"},   {" ", true, "X"},       {"x", true, "x"},   {"A", true, "A"}};
    for (const Caso& c : casos) {
        QString letra = c.letra, mensaje = "previo";
        EXPECT_EQ(Valida("00000150", letra, mensaje), c.valida) << c.letra;
        EXPECT_EQ(letra, QString(c.queda)) << c.letra;
        // A valid letter clears a message that arrived non-empty.
        EXPECT_EQ(mensaje, c.valida ? QString() : apoyo::MensajeLetraInvalida()) << c.letra;
    }
}

TEST_F(Validacion, LimitesDelRango) {
    QString letra = "X", mensaje = "previo";
    // Outside every range, with no range settled before: nothing to check against.
    EXPECT_FALSE(Valida("00000099", letra, mensaje));
    EXPECT_EQ(mensaje, "Debe configurar la numeracióN de Comprobantes");

    TalonarioActual = 1;  // as the choice left it
    mensaje = "previo";
    EXPECT_FALSE(Valida("00000099", letra, mensaje));
    // Once a range is settled, a bound failure is appended after a carriage return. The number
    // appears without leading zeros (99), followed by the range's control number and `kCierre`.
    EXPECT_EQ(mensaje, "previo\rEl Número de comprobante (99) no respeta el parametro NRO DESDE del comprobante (100) , "
                       "Nro de Control: 1" + kCierre);
    mensaje.clear();
    EXPECT_FALSE(Valida("00000201", letra, mensaje));
    EXPECT_EQ(mensaje, "\rEl Número de comprobante (201) no respeta el parametro NRO HASTA del comprobante (200) , "
                       "Nro de Control: 1" + kCierre);
    mensaje = "previo";
    EXPECT_FALSE(Valida("00000000", letra, mensaje));
    // Zero gets no bound message, only the closing, yet the number still fails.
    EXPECT_EQ(mensaje, "previo" + kCierre);
    mensaje = "previo";
    EXPECT_TRUE(Valida("00000100", letra, mensaje));
    // A valid number clears the message.
    EXPECT_EQ(mensaje, "");
}

TEST_F(Validacion, VencimientoDelRango) {
    QString letra = "A", mensaje;
    // The validation date is given as day/month/year. One after letter A's `VENCEA` fails with the
    // expiry message, and one before it passes.
    EXPECT_FALSE(Valida("00000150", letra, mensaje, "15/03/2024"));
    EXPECT_EQ(mensaje, "El rango de numeracion del comprobante FC Control nro: 1 se encuenta vencida...! Debe dar de alta "
                       "un nuevo talonario para el comprobante FC" + kCierre);
    EXPECT_TRUE(Valida("00000150", letra, mensaje, "29/02/2024"));
    letra = "X";  // no expiry for this letter
    EXPECT_TRUE(Valida("00000150", letra, mensaje, "15/03/2024"));
}

TEST_F(Validacion, NumeracionExternaORangoSinLimites) {
    Rango("EX", 1, "'X'", "X", "1", "1", "10", "5");
    base.Sql("UPDATE V_TA_CPTE SET EXTERNO = 1 WHERE CODIGO = 'EX'");
    QString letra = "X", mensaje = "previo";
    Traza traza;
    // With the external flag set, any number passes after a single read of that flag.
    EXPECT_TRUE(ValidaNumeracion("EX", "0001", "00000999", letra, mensaje));
    EXPECT_EQ(mensaje, "");
    EXPECT_EQ(traza.Sentencias().size(), 1);  // only the external flag is read

    // A range whose limits are 0, on a type whose numbering may be modified, accepts any number.
    Rango("LI", 3, "'X'", "X", "1", "0", "0", "0");
    base.Sql("UPDATE V_TA_CPTE SET MODIFICANUMERACION = 1 WHERE CODIGO = 'LI'");
    TalonarioActual = 3;
    EXPECT_TRUE(ValidaNumeracion("LI", "0001", "00123456", letra, mensaje));
}

// ---- Consumption -----------------------------------------------------------------------

TEST_F(BaseDemo, UnRangoSeValidaYSeConsumeSoloHaciaAdelante) {
    QString letra = "A", mensaje, sentencia;
    ASSERT_TRUE(ValidaNumeracion("FC", "0001", "00001523", letra, mensaje)) << mensaje.toStdString();

    // Execution mode: the range row changes at once.
    GrabaNumeroComprobante("FC", "VENTAS", "0001", "00001524", letra, false, sentencia);
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 1524);
    EXPECT_EQ(Consulta("SELECT FECHAHORA_MODIFICACION FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoFecha(),
              QDateTime(QDate(2024, 3, 12), QTime(18, 5)));
    // A number below the counter leaves the counter as it is, since consumption only moves
    // forward.
    GrabaNumeroComprobante("FC", "VENTAS", "0001", "00001500", letra, false, sentencia);
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 1524);
    EXPECT_EQ(sentencia, "");

    // Text mode: the statement for the caller's transaction, run here.
    GrabaNumeroComprobante("FC", "VENTAS", "0001", "00001530", letra, true, sentencia);
    // The number goes in unquoted with its leading zeros. The code is padded to four characters
    // and the row is picked by `TalonarioActual`.
    EXPECT_EQ(sentencia, " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 00001530 WHERE CODIGO = 'FC  ' AND TALONARIO=1");
    gDatos().EjecutaSQL(sentencia);
    EXPECT_EQ(gDatos().Conexion().Errors().Count(), 0);
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 1530);
    sentencia = "previo";
    // An equal number produces no statement and leaves `sentencia` untouched.
    GrabaNumeroComprobante("FC", "VENTAS", "0001", "00001530", letra, true, sentencia);
    EXPECT_EQ(sentencia, "previo");

    // A type that shares the invoices' numbering records into their range.
    Configura("NUM_FCE", "FC");
    GrabaNumeroComprobante("FCE", "VENTAS", "0001", "00001540", letra, false, sentencia);
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 1540);
}

TEST_F(BaseNumeracion, ConsumoEnTextoConFilaDeControl) {
    Rango("OC", 1, "'A'", "A", "3", "1", "999", "100");
    QString letra = "A", sentencia = "previo";
    GrabaNumeroComprobante("OC", "COMPRAS", "0003", "00000126", letra, true, sentencia);
    // Text mode also adds a control row for the number before the one consumed (126 gives 125).
    // Statements are joined by CRLF and the insert ends with CRLF.
    EXPECT_EQ(sentencia,
              " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 00000126 WHERE CODIGO = 'OC  ' AND TALONARIO=1"
              "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('OC  ','0003','00000125','A')\r\n");
    gDatos().EjecutaSQL(sentencia);
    EXPECT_EQ(gDatos().Conexion().Errors().Count(), 0);
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'OC' AND SUCURSAL = '0003' AND NUMERO = '00000125' AND LETRA = 'A'"), 1);
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE").ComoEntero(), 126);

    // An accounting range behind its counter: no UPDATE, the control row still.
    Rango("CMV", 1, "'X'", "X", "1", "1", "999", "50");
    // A range whose system is 'Contable'.
    base.Sql("UPDATE V_TA_CPTE SET SISTEMA = 'Contable' WHERE CODIGO = 'CMV'");
    letra = "X";
    sentencia = "previo";
    GrabaNumeroComprobante("CMV", "Contable", "0001", "00000040", letra, true, sentencia);
    // Number 40 is behind counter 50, so no UPDATE is added. The control row for 39 is still
    // appended to what `sentencia` already held.
    EXPECT_EQ(sentencia, "previo\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                         "('CMV ','0001','00000039','X')\r\n");

    // Another branch than the range's: nothing at all.
    letra = "A";
    sentencia = "previo";
    // Branch 0002 differs from the range's branch 3, so neither mode writes anything.
    GrabaNumeroComprobante("OC", "COMPRAS", "0002", "00000300", letra, true, sentencia);
    EXPECT_EQ(sentencia, "previo");
    GrabaNumeroComprobante("OC", "COMPRAS", "0002", "00000300", letra, false, sentencia);
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OC'").ComoEntero(), 126);
}

TEST_F(BaseNumeracion, ConsumoSobreLaFilaDelTipoOSinNinguna) {
    // The type's own row in `TA_COMPROBANTES`, with its letter-X counter at 20.
    base.Sql("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO) "
             "VALUES ('ZZ', 'STOCK', 1, 1, 20)");
    TalonarioActual = 1;
    QString letra, sentencia;
    GrabaNumeroComprobante("ZZ", "STOCK", "0001", "00000009", letra, true, sentencia);
    // An empty letter becomes X.
    EXPECT_EQ(letra, "X");
    // This path builds its statement with `TALONARIO =1`, with a space, unlike the range path.
    EXPECT_EQ(sentencia, " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 00000009 WHERE CODIGO = 'ZZ  ' AND TALONARIO =1");
    GrabaNumeroComprobante("ZZ", "STOCK", "0001", "00000009", letra, false, sentencia);
    // The counter drops from 20 to 9, because no comparison is made here.
    EXPECT_EQ(Consulta("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES").ComoEntero(), 9);  // this path does not compare

    respuestas.Espera(Respuesta::Aceptar);
    sentencia = "previo";
    // A type with no row shows a critical box and leaves `sentencia` as it was.
    GrabaNumeroComprobante("YY", "STOCK", "0001", "00000009", letra, true, sentencia);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, "Error en grabación del Comprobante, no se ha encontrado el comprobante configurado");
    EXPECT_EQ(respuestas.Cajas()[0].titulo, "ATENCION");
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Critico | Estilo::SoloAceptar);
    EXPECT_EQ(sentencia, "previo");
}

TEST_F(BaseNumeracion, ConsumoConLetraFueraDeLaListaNoRegistraNada) {
    Rango("OC", 1, "'A'", "A", "1", "1", "999", "10");
    TalonarioActual = 1;
    // The second value would put SQL text into a letter-prefixed column name. It is rejected like
    // any letter outside the list.
    for (const char* mala : {"Q", "A_ULTIMO_NRO = 1, B"}) {
        QString letra = mala, sentencia = "previo";
        // Ignorar lets the call continue past the error box, yet nothing is recorded.
        respuestas.Espera(Respuesta::Ignorar);  // even going on records nothing
        GrabaNumeroComprobante("OC", "COMPRAS", "0001", "00000050", letra, true, sentencia);
        EXPECT_EQ(sentencia, "previo");
        respuestas.Espera(Respuesta::Ignorar);
        GrabaNumeroComprobante("OC", "COMPRAS", "0001", "00000050", letra, false, sentencia);
    }
    // One invalid-letter box per call: two letters times two modes.
    EXPECT_EQ(respuestas.Cajas().size(), 4);
    for (const CajaMostrada& c : respuestas.Cajas())
        EXPECT_TRUE(EsErrorDe(c, "GrabaNumeroComprobante", apoyo::MensajeLetraInvalida()));
    // The counter is still the range's 10.
    EXPECT_EQ(Consulta("SELECT A_ULTIMO_NRO FROM V_TA_CPTE").ComoEntero(), 10);
}

}  // namespace

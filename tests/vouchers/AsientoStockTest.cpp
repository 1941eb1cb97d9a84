// The accounting entry of a stock movement, called directly: the switch,
// motives and sides by movement kind, grouping by account, per-row
// additions, the cost-of-goods-sold entry and the kept entry number.
#include "EntornoStock.h"
#include "vouchers/AsientoStock.h"
#include <optional>

using namespace ColCpte;

namespace {

class Asiento : public EntornoStock {
protected:
    std::unique_ptr<Grilla> g;
    void SetUp() override {
        EntornoStock::SetUp();
        LineaGrilla a = Linea("TOR840", "4"), b = Linea("tor840", "1"), c = Linea("ARA10", "10"), d = Linea("TUE8", "3");
        a[COSTO] = "2";
        b[COSTO] = "2";
        c[COSTO] = "0,5";
        d[COSTO] = "1";
        base.Sql("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '11501002' WHERE IDARTICULO = 'ARA10'");
        base.Sql("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = NULL WHERE IDARTICULO = 'TUE8'");
        g = GrillaArticulos({a, b, c, d});
    }
    // Runs the entry text on the database.
    void Corre(const QString& sql) {
        gDatos().EjecutaSQL(sql);
        ASSERT_EQ(gDatos().Conexion().Errors().Count(), 0) << gDatos().Conexion().Errors().Item(0).Description.toStdString();
    }
    // One entry on its own, the caller's variables taking what the result says.
    static QString Genera(AsientoStock& a, QString& motivo, QString& tc, QString& suc, QString& nro, QString& letra,
                          bool& debito, int tipo, long fila, int& secuencia, Grilla& grid) {
        const AsientoGenerado r = a.GeneraAsientoStock({.grid = grid, .motivo = motivo, .TC = tc, .Suc = suc, .Nro = nro,
                                                        .letra = letra, .fecha = "12/03/2024", .TipoMov = tipo,
                                                        .SoloRegistro = fila, .Secuencia = secuencia});
        motivo = r.motivo, tc = r.TC, suc = r.Suc, nro = r.Nro, letra = r.letra, debito = r.EsDebito;
        secuencia = r.Secuencia;
        return r.texto;
    }
    // The clock stopped at one moment while it lives, so that the texts of two runs compare.
    struct RelojParado {
        RelojParado() { Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(10, 22, 5)); }); }
        ~RelojParado() { Reloj::Establece({}); }
    };
    QStringList Lineas() {
        return Filas("SELECT TC, [NUMERO ASIENTO], SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS ORDER BY SECUENCIA, CUENTA");
    }
};

TEST_F(Asiento, ApagadoNoEscribeNiCambiaNada) {
    AsientoStock asiento(false);
    QString motivo = "0'2", tc = "RM", suc = "0001", nro = "00000001", letra = "R";
    bool debito = false;
    int secuencia = 5;
    EXPECT_EQ(Genera(asiento, motivo, tc, suc, nro, letra, debito, 1, 0, secuencia, *g), "");
    EXPECT_EQ(motivo, "0'2");
    EXPECT_EQ(secuencia, 5);
}

TEST_F(Asiento, TodaLaGrillaAgrupaPorCuenta) {
    AsientoStock asiento(true);
    QString motivo = "0'001", tc = "RM", suc = "0001", nro = "00000001", letra = "R";
    bool debito = false;
    int secuencia = 1;
    const QString sql = Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, 0, secuencia, *g);
    EXPECT_EQ(motivo, "0001");  // looked up without its apostrophe
    EXPECT_TRUE(debito);         // RM takes stock out
    EXPECT_EQ(secuencia, 4);
    Corre(sql);
    // TOR840 on two rows is one amount (4 + 1) x 2; TUE8 has no account.
    EXPECT_EQ(Lineas(), QStringList({"RM|1|1|51101001|D|15", "RM|1|2|11501001|H|10", "RM|1|3|11501002|H|5"}));

    // The same voucher again: the message names the entry and nothing is built.
    respuestas.Espera(1);
    secuencia = 1;
    EXPECT_EQ(Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, 0, secuencia, *g), "");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, "El comprobante ya ha Sido Cargado. Asiento 03 - 000001");
}

TEST_F(Asiento, ElNumeroGuardadoSeVerificaLibre) {
    AsientoStock asiento(true);
    QString motivo = "0001", tc = "RM", suc = "0001", nro = "00000001", letra = "R";
    bool debito = false;
    int secuencia = 1;
    Corre(Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, 0, secuencia, *g));
    EXPECT_EQ(asiento.NroAsientoGuardado(), 1);
    // Another program takes entry 2 meanwhile: the next entry skips it.
    base.Sql("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) VALUES (3, 'ST', 2024, 2)");
    nro = "00000002";
    secuencia = 1;
    Corre(Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, 0, secuencia, *g));
    EXPECT_EQ(asiento.NroAsientoGuardado(), 3);
    nro = "00000003";
    secuencia = 1;
    Corre(Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, 0, secuencia, *g));
    EXPECT_EQ(asiento.NroAsientoGuardado(), 4);
}

TEST_F(Asiento, PorFilaSumaALaLineaExistente) {
    AsientoStock asiento(true);
    QString motivo = "0001", tc = "RM", suc = "0001", nro = "00000001", letra = "R";
    bool debito = false;
    int secuencia = 1;
    for (long fila : {1L, 2L, 3L}) {
        Corre(Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, fila, secuencia, *g));
    }
    // Rows 1 and 2 add up on the same lines; row 3's new account line takes the next number.
    EXPECT_EQ(Lineas(), QStringList({"RM|1|1|51101001|D|15", "RM|1|2|11501001|H|10", "RM|1|3|11501002|H|5"}));
    EXPECT_EQ(secuencia, 4);
}

TEST_F(Asiento, LadosPorClaseDeMovimiento) {
    struct Caso {
        int tipo;
        const char* grilla;
        const char* tc;
        const char* motivo;
        bool debito;
    };
    const Caso casos[] = {
        {1, "MSFlexGrid2", "RM", "0002", true},   {1, "MSFlexGridDif", "RM", "0009", false},
        {3, "MSFlexGrid2", "RM", "0004", true},   {4, "MSFlexGrid2", "RM", "0004", false},
        {5, "MSFlexGrid2", "IR", "0005", false},  {2, "MSFlexGrid2", "RM", "0003", true},
        {0, "MSFlexGrid2", "IR", "0009", false},  {0, "MSFlexGrid2", "RMC", "0005", false},
    };
    base.Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('RMC', 'ST')");
    for (const Caso& c : casos) {
        AsientoStock asiento(true);
        g->Name = c.grilla;
        QString motivo = "0009", tc = c.tc, suc = "0001", nro = "00000001", letra = "R";
        bool debito = !c.debito;
        int secuencia = 1;
        Genera(asiento, motivo, tc, suc, nro, letra, debito, c.tipo, 1, secuencia, *g);
        EXPECT_EQ(motivo, c.motivo) << c.tipo << " " << c.grilla;
        EXPECT_EQ(debito, c.debito) << c.tipo << " " << c.grilla << " " << c.tc;
    }
    // Sales and purchase vouchers get no entry of their own.
    AsientoStock asiento(true);
    QString motivo = "0001", tc = "FC", suc = "0001", nro = "00000001", letra = "A";
    bool debito = false;
    int secuencia = 1;
    EXPECT_EQ(Genera(asiento, motivo, tc, suc, nro, letra, debito, 1, 0, secuencia, *g), "");
    tc = "FCC";
    EXPECT_EQ(Genera(asiento, motivo, tc, suc, nro, letra, debito, 99, 0, secuencia, *g), "");
}

TEST_F(Asiento, CostoDeMercaderiaVendida) {
    base.Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, LETRAS, MODIFICANUMERACION, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, "
             "X_ULTIMO_NRO) VALUES ('CMV', 1, 'Contable', 'X', 0, 1, 1, 99999999, 7)");
    base.Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CMV', 'ST')");
    base.Sql("INSERT INTO V_TA_MotivoVta (IDMOTIVOVTA, DESCRIPCION) VALUES ('V1', 'Venta'), ('V2', 'Sin cuenta')");
    base.Sql("INSERT INTO V_TA_Input_Ventas (IDMOTIVOVTA, COSTO_MERCADERIA) VALUES ('V1', '41101001'), ('V2', '')");
    AsientoStock asiento(true);
    QString motivo = "V1", tc = "FC", suc = "0001", nro = "00001523", letra = "A";
    bool debito = false;
    int secuencia = 1;
    const QString sql = Genera(asiento, motivo, tc, suc, nro, letra, debito, 99, 0, secuencia, *g);
    EXPECT_EQ(tc, "CMV");
    EXPECT_EQ(suc + nro + letra, "000100000007X");
    EXPECT_TRUE(debito);
    Corre(sql);
    EXPECT_EQ(Filas("SELECT TC, CUENTA, [DEBE-HABER], IMPORTE, TC_ORIGEN, CPTE_ORIGEN FROM MV_ASIENTOS ORDER BY SECUENCIA"),
              QStringList({"CMV|41101001|D|15|FC  |000100001523A", "CMV|11501001|H|10|FC  |000100001523A",
                           "CMV|11501002|H|5|FC  |000100001523A"}));

    // A sales motive without its account: the message, no entry.
    respuestas.Espera(1);
    motivo = "V2";
    tc = "FC";
    EXPECT_EQ(Genera(asiento, motivo, tc, suc, nro, letra, debito, 99, 0, secuencia, *g), "");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].titulo, "Aviso al Operador");
}

TEST_F(Asiento, ImportesCeroYNegativos) {
    g->SetTextMatrix(3, CANTIDAD, "-10");  // ARA10's account goes negative: the other side
    g->SetTextMatrix(1, CANTIDAD, "0");
    g->SetTextMatrix(2, CANTIDAD, "0");  // TOR840's account is 0: not written, number used
    AsientoStock asiento(true);
    QString motivo = "0001", tc = "RM", suc = "0001", nro = "00000001", letra = "R";
    bool debito = false;
    int secuencia = 1;
    Corre(Genera(asiento, motivo, tc, suc, nro, letra, debito, 0, 0, secuencia, *g));
    // A total below zero writes no counterpart line either.
    EXPECT_EQ(Lineas(), QStringList({"RM|1|3|11501002|D|5"}));
    EXPECT_EQ(secuencia, 4);
}

// Motives taken from the grid: within one posting a row whose motive is not
// the one the posting was read with is written against its own motive's
// account and description, as on its own; a motive without an account
// writes nothing for its row.
TEST_F(Asiento, UnaFilaConSuPropioMotivoDentroDelPosteo) {
    const RelojParado reloj;
    base.Sql("UPDATE V_TA_MOTIVOSTOCK SET CUENTACONTABLE = '52202002' WHERE IDMOTIVOSTOCK = '0003'");
    base.Sql("UPDATE V_TA_MOTIVOSTOCK SET CUENTACONTABLE = NULL WHERE IDMOTIVOSTOCK = '0004'");
    // row 3 first with a motive without an account, then again with the posting's own
    const std::pair<long, const char*> llamadas[] = {{1, "0001"}, {2, "0003"}, {3, "0004"}, {3, "0'001"}};
    auto textos = [&](bool enPosteo) {
        base.Sql("DELETE FROM MV_ASIENTOS");
        AsientoStock asiento(true);
        if (enPosteo) asiento.NuevoPosteo();
        std::optional<PosteoAsiento> posteo;
        QStringList out;
        int secuencia = 1;
        for (const auto& [fila, motivo] : llamadas) {
            const PedidoAsiento pedido{.grid = *g, .motivo = motivo, .TC = "RM", .Suc = "0001", .Nro = "00000001", .letra = "R",
                                       .fecha = "12/03/2024", .TipoMov = 0, .SoloRegistro = fila, .Secuencia = secuencia};
            if (enPosteo && !posteo) posteo = asiento.LeePosteo(pedido);
            const AsientoGenerado hecho = enPosteo ? asiento.GeneraAsientoStock(pedido, *posteo) : asiento.GeneraAsientoStock(pedido);
            EXPECT_EQ(hecho.motivo, QString(motivo).remove('\'')) << motivo;
            secuencia = hecho.Secuencia;
            out << hecho.texto;
            Corre(out.last());
        }
        return out;
    };
    const QStringList sueltas = textos(false), enPosteo = textos(true);
    EXPECT_EQ(enPosteo, sueltas);
    ASSERT_EQ(enPosteo.size(), 4);
    EXPECT_TRUE(enPosteo[1].contains("'Comodato'")) << enPosteo[1].toStdString();
    EXPECT_TRUE(enPosteo[1].contains("'52202002'")) << enPosteo[1].toStdString();
    EXPECT_EQ(enPosteo[2], "");
    EXPECT_TRUE(enPosteo[3].contains("'Consumo interno'")) << enPosteo[3].toStdString();
}

// The entry's statements, row by row, come out the same whether the rows are
// valued inside one posting (where what the voucher's rows share is written
// once) or each on its own; values with apostrophes, a session without a
// business unit or cash box, another user and a second voucher within the
// posting included. The usual session's statements are pinned as they stand.
TEST_F(Asiento, ElTextoPorFilaEsElMismoDentroDeUnPosteo) {
    const RelojParado reloj;
    base.Sql("UPDATE V_TA_MOTIVOSTOCK SET DESCRIPCION = 'Ajuste d''inventario' WHERE IDMOTIVOSTOCK = '0001'");
    base.Sql("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '115''03' WHERE IDARTICULO = 'ARA10'");
    // The business unit and cash box of the session, and how an INSERT ends with them.
    struct Caso {
        const char* unegocio;
        const char* caja;
        const char* cola;
    };
    const Caso casos[] = {{"   1", "1", ",'   1','1   ')"}, {"null", "", ",NULL,NULL)"}, {"O'N", " 7 ", ",'O''N','7   ')"}};
    // Rows 1 and 2 of voucher 1, row 3 of it by another user, then row 1 of voucher 2.
    struct Llamada {
        const char* nro;
        long fila;
    };
    const Llamada llamadas[] = {{"00000001", 1}, {"00000001", 2}, {"00000001", 3}, {"00000002", 1}};
    auto textos = [&](bool enPosteo) {
        base.Sql("DELETE FROM MV_ASIENTOS");
        AsientoStock asiento(true);
        if (enPosteo) asiento.NuevoPosteo();
        QStringList out;
        int secuencia = 1;
        std::optional<PosteoAsiento> posteo;
        QString leidoPara;  // the voucher and user the posting's shared values were read for
        for (const Llamada& l : llamadas) {
            // another user from row 3 on
            gUsuario = l.fila == 3 ? "PEDRO" : "JUAN";
            const PedidoAsiento pedido{.grid = *g, .motivo = "0001", .TC = "RM", .Suc = "0001", .Nro = l.nro, .letra = "R",
                                       .fecha = "12/03/2024", .TipoMov = 0, .SoloRegistro = l.fila, .Secuencia = secuencia};
            AsientoGenerado hecho;
            if (enPosteo) {
                // one posting is one voucher by one user: another reads its own
                if (!posteo || leidoPara != l.nro + gUsuario) posteo = asiento.LeePosteo(pedido);
                leidoPara = l.nro + gUsuario;
                hecho = asiento.GeneraAsientoStock(pedido, *posteo);
            } else {
                hecho = asiento.GeneraAsientoStock(pedido);
            }
            secuencia = hecho.Secuencia;
            out << hecho.texto;
            Corre(out.last());
        }
        gUsuario = "JUAN";
        return out;
    };
    for (const Caso& c : casos) {
        gUNegocio = c.unegocio;
        gCaja = c.caja;
        const QStringList sueltas = textos(false), enPosteo = textos(true);
        EXPECT_EQ(enPosteo, sueltas) << c.unegocio << "|" << c.caja;
        EXPECT_TRUE(enPosteo.last().endsWith(c.cola)) << enPosteo.last().toStdString();
    }
    const QString I = "INSERT INTO MV_ASIENTOS (Cuenta,Secuencia,Mes_Operativo,[Numero Asiento],Fecha,FechaSubDiario,Detalle,TC,"
                      "SUCURSAL,NUMERO,LETRA,PERIODO,Tipo_Reg,[DEBE-HABER],FechaHora_Grabacion,USUARIO_LOGEADO,Importe,Moneda,"
                      "Cotizacion,CABImporte,CABCuenta,CABNombre,Unegocio,IdCajas) VALUES (";
    const QString U = "UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ";
    const QString medio = "','3','1','20240312 00:00:00','20240312 00:00:00','Ajuste d''inventario','RM','0001','00000001','R',"
                          "'2024','ST','";
    const QString donde = " WHERE TC = 'RM  ' AND SUCURSAL = '0001' AND NUMERO = '00000001' AND LETRA = 'R' AND CUENTA = '";
    gUNegocio = "   1";
    gCaja = "1";
    const QStringList fijas = textos(true);
    ASSERT_EQ(fijas.size(), 4);
    const QString cola8 = "','20240312 10:22:05','JUAN',8,'   1',1,8,'51101001','0001','   1','1   ')";
    EXPECT_EQ(fijas[0], "\r\n" + I + "'51101001','1" + medio + "D" + cola8 + "\r\n" + I + "'11501001','2" + medio + "H" + cola8);
    EXPECT_EQ(fijas[1], "\r\n" + U + "2" + donde + "51101001' AND [DEBE-HABER] = 'D'" + "\r\n" + U + "2" + donde +
                            "11501001' AND [DEBE-HABER] = 'H'");
    EXPECT_EQ(fijas[2], "\r\n" + U + "5" + donde + "51101001' AND [DEBE-HABER] = 'D'" + "\r\n" + I + "'115''03','3" + medio +
                            "H','20240312 10:22:05','PEDRO',5,'   1',1,5,'51101001','0001','   1','1   ')");
    // The second voucher: its own number and entry.
    EXPECT_TRUE(fijas[3].startsWith("\r\n" + I + "'51101001','4','3','2','20240312 00:00:00','20240312 00:00:00',"
                                    "'Ajuste d''inventario','RM','0001','00000002'"))
        << fijas[3].toStdString();
}

}  // namespace

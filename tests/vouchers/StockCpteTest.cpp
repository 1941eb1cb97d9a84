// Stock posting on the seeded database: outgoing and incoming vouchers,
// automatic lots, transfers, production orders, lots, series and sizes, the
// automatic input consumption, the accounting entry, text mode, and the
// rollback of a failed posting.
#include "EntornoStock.h"
#include "platform/db/ConexionSQLite.h"

using namespace ColCpte;

namespace {

class Posteo : public EntornoStock {};

TEST_F(Posteo, RemitoDeSalida) {
    auto g = GrillaArticulos({Linea("TOR840", "5"), Linea("ARA10", "3")});
    g->SetTextMatrix(2, DEPOSITO, "0002");
    g->SetTextMatrix(1, COSTO, "0,5");
    ParametrosStock p = Parametros("RM");
    p.IdComplemento = "";
    Postea(*g, p);
    EXPECT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("RM", "SECUENCIA, IDARTICULO, CANTIDAD, CANTIDADUD, IDDEPOSITO, IDMOTIVOSTOCK, IDCOMPLEMENTO, COSTO, "
                                "NROLOTE IS NULL, IVARI, FECHA, IDCAJA"),
              QStringList({"1|TOR840                   |-5|-5|0001|0002|0|0,5|1|21|12/03/2024|1   ",
                           "2|ARA10                    |-3|-3|0002|0002|0|0,06|1|21|12/03/2024|1   "}));
    EXPECT_EQ(cartel.abiertos, 1);
    EXPECT_EQ(cartel.cerrados, 1);
    EXPECT_EQ(cartel.mostrados, 2);
    EXPECT_EQ(p.IdDeposito, "'0001'");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'").ComoEntero(), 0);
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
}

TEST_F(Posteo, SinUnidadDeNegocioNoEscribeNada) {
    gUNegocio = "  ";
    auto g = GrillaArticulos({Linea("TOR840", "5")});
    ParametrosStock p = Parametros("RM");
    respuestas.Espera(1);
    Postea(*g, p);
    EXPECT_TRUE(p.HayError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].titulo, "Atencion!");
    EXPECT_EQ(cartel.abiertos, 0);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK").ComoEntero(), 0);
}

TEST_F(Posteo, IngresoConLoteAutomaticoAlineadoALaDerecha) {
    Configura("AsignacionAutomaticaDeLoteING", "SI");
    // Right-aligned lots order as numbers: 41 above 9.
    base.Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, NROLOTE) VALUES "
             "('IR', '000100000000X', 1, '                        9'), ('IR', '000100000000X', 2, '                       41')");
    auto g = GrillaArticulos({Linea("TOR840", "4")});
    ParametrosStock p = Parametros("IR");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(p.LoteFijo, "42");
    EXPECT_EQ(Filas("SELECT NROLOTE, CANTIDAD FROM V_MV_STOCK WHERE IDCOMPROBANTE = '000100000001X'"),
              QStringList({"                       42|4"}));
    // The next posting takes the next number.
    auto g2 = GrillaArticulos({Linea("TUE8", "1")});
    ParametrosStock p2 = Parametros("IR", "000100000002X");
    Postea(*g2, p2);
    EXPECT_EQ(p2.LoteFijo, "43");
}

TEST_F(Posteo, TransferenciaDeDosLineas) {
    auto g = GrillaArticulos({Linea("TOR840", "5"), Linea("ARA10", "3")});
    g->SetTextMatrix(1, DEPOSITO, "0003");
    ParametrosStock p = Transferencia();
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("TR", "SECUENCIA, IDARTICULO, CANTIDAD, IDDEPOSITO, IDDEPOSITO_DESTINO"),
              QStringList({"1|TOR840                   |-5|0003|0002", "2|ARA10                    |-3|0001|0002",
                           "3|TOR840                   |5|0002|0001", "4|ARA10                    |3|0002|0001"}));
}

TEST_F(Posteo, OrdenDeProduccionConYSinRequisiciones) {
    base.Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA) VALUES ('OP', '000100000001X', 7)");
    auto linea = [](const char* codigo, const char* cant, bool primera) {
        LineaGrilla l = Linea(codigo, cant);
        l[AUX_CANTIDAD_INSUMO] = primera ? "-1" : "0";
        return l;
    };
    {
        auto g = GrillaArticulos({linea("KITFIJ", "2", true), linea("ARA10", "16", false)});
        ParametrosStock p = Parametros("OP");
        Postea(*g, p);
        ASSERT_FALSE(p.HayError);
        // Kept: the order's new movements start two above its highest sequence.
        EXPECT_EQ(Filas("SELECT SECUENCIA, IDARTICULO, CANTIDAD FROM V_MV_STOCK WHERE TC = 'OP' AND SECUENCIA > 7 ORDER BY SECUENCIA"),
                  QStringList({"9|KITFIJ                   |2", "10|ARA10                    |-16"}));
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'").ComoEntero(), 0);  // no consumption for OP
    }
    {
        base.Sql("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
                 "('BRSM', '000100000005X', 1, 'OP', '000100000002X')");
        auto g = GrillaArticulos({linea("KITFIJ", "2", true), linea("ARA10", "16", false)});
        ParametrosStock p = Parametros("OP", "000100000002X");
        Postea(*g, p);
        ASSERT_FALSE(p.HayError);
        EXPECT_EQ(Filas("SELECT SECUENCIA, IDARTICULO, CANTIDAD FROM V_MV_STOCK WHERE TC = 'OP' AND IDCOMPROBANTE = '000100000002X'"),
                  QStringList({"1|KITFIJ                   |2"}));
    }
}

// A production order with requisitions posts its first pass alone, and a
// line of it ends at its first negative item, with no movement, its number
// used. Each line below is followed by a plain one whose sequence shows
// the number taken. A received serial is one piece with the line's sign:
// on a negative line the first serial is a negative item too.
TEST_F(Posteo, OrdenConRequisicionesTerminaLaLineaEnSuPrimerItemNegativo) {
    const QString ff = QString(QChar(0xFF));
    const auto primera = [](LineaGrilla l) {
        l[AUX_CANTIDAD_INSUMO] = "-1";
        return l;
    };
    const auto con = [&](const char* codigo, const char* cant, QMap<int, QString> celdas, const char* ud = "UN") {
        LineaGrilla l = primera(Linea(codigo, cant, ud));
        for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) l[it.key()] = it.value();
        return l;
    };
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        QStringList filas;  // SECUENCIA|lot|serial|CANTIDAD of the order's rows, the plain line's last
    };
    const Caso casos[] = {
        {"sin items", con("TOR840", "-2", {}), {"2|||1"}},
        {"lotes", con("TOR840", "-2", {{AUX_PIDE_LOTE, "-1"}, {AUX_NRO_LOTE, "|L1|L2|"}}), {"2|||1"}},
        {"series", con("TOR840", "-2", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_SERIE, "|S1|S2|"}}), {"2|||1"}},
        {"series con lotes", con("TOR840", "-2", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_LOTE, "|L1|L1|"}, {AUX_NRO_SERIE, "|S1|S2|"}}),
         {"2|||1"}},
        {"talles", con("GUANIT", "-5", {{AUX_PIDE_TALLE, "-1"}, {AUX_NRO_LOTE, "|M" + ff + "|XL" + ff + "|"}, {AUX_NRO_SERIE, "|-2|-3|"}},
                       "PAR"),
         {"2|||1"}},
        // a positive line moves its items
        {"series de una línea positiva", con("TOR840", "2", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_SERIE, "|S1|S2|"}}),
         {"1||S1|1", "2||S2|1", "3|||1"}},
        {"lotes de una línea positiva", con("TOR840", "2", {{AUX_PIDE_LOTE, "-1"}, {AUX_NRO_LOTE, "|L1|L2|"}}),
         {"1|L1||1", "2|L2||1", "3|||1"}},
        // A negative item of a positive line ends it wherever it stands: what
        // the items before it leave is not posted, nor taken by the last of them.
        {"lotes con cantidades, la segunda negativa",
         con("TOR840", "3", {{AUX_PIDE_LOTE, "-1"}, {AUX_NRO_LOTE, "|P1|P2|"}, {AUX_NRO_SERIE, "|2|-1|"}}), {"1|P1||2", "3|||1"}},
        {"lotes con cantidades, la primera negativa",
         con("TOR840", "3", {{AUX_PIDE_LOTE, "-1"}, {AUX_NRO_LOTE, "|P1|P2|"}, {AUX_NRO_SERIE, "|-1|2|"}}), {"2|||1"}},
        {"lotes con cantidades, la tercera negativa",
         con("TOR840", "3", {{AUX_PIDE_LOTE, "-1"}, {AUX_NRO_LOTE, "|P1|P2|P3|"}, {AUX_NRO_SERIE, "|1|1|-1|"}}),
         {"1|P1||1", "2|P2||1", "4|||1"}},
        // series carried as picks stop at the same place, and are checked
        // against the pieces taken before it, not the whole line
        {"series como picks, la segunda negativa",
         con("TOR840", "2", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_LOTE, "|" + ff + "S1|" + ff + "S2|"}, {AUX_NRO_SERIE, "|1|-1|"}}),
         {"1||S1|1", "3|||1"}},
        {"series como picks, la primera negativa",
         con("TOR840", "2", {{AUX_PIDE_SERIE, "-1"}, {AUX_NRO_LOTE, "|" + ff + "S1|" + ff + "S2|"}, {AUX_NRO_SERIE, "|-1|1|"}}),
         {"2|||1"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString id = QStringLiteral("0001%1X").arg(++n, 8, 10, QLatin1Char('0'));
        // each case on its own stock: the serials of one come in again in the next
        base.Sql("DELETE FROM V_MV_STOCK WHERE TC = 'OP'");
        base.Sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
                                "('BRSM', '000500000001X', %1, 'OP', '%2')")
                     .arg(n)
                     .arg(id));
        auto g = GrillaArticulos({c.linea, primera(Linea("TUE8", "1"))});
        ParametrosStock p = Parametros("OP", id);
        Postea(*g, p);
        EXPECT_FALSE(p.HayError) << (respuestas.Cajas().isEmpty() ? "" : respuestas.Cajas().last().texto.toStdString());
        EXPECT_EQ(Filas(QStringLiteral("SELECT SECUENCIA, TRIM(COALESCE(NROLOTE, '')), TRIM(COALESCE(NROSERIE, '')), CANTIDAD "
                                       "FROM V_MV_STOCK WHERE TC = 'OP' AND IDCOMPROBANTE = '%1' ORDER BY SECUENCIA")
                          .arg(id)),
                  c.filas);
    }
}

TEST_F(Posteo, LotesSeriesYTalles) {
    const QString ff = QString(QChar(0xFF));
    // Outgoing: the pick L1 with 3, then L2/S9 with 0 (dropped).
    LineaGrilla salida = Linea("TOR840", "3");
    salida[AUX_NRO_LOTE] = "|L1" + ff + "|L2" + ff + "S9|";
    salida[AUX_NRO_SERIE] = "|3|0|";
    salida[AUX_PIDE_TALLE] = "";
    auto g = GrillaArticulos({salida, Linea("TUE8", "2")});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("RM", "SECUENCIA, NROLOTE, NROSERIE IS NULL, CANTIDAD"),
              QStringList({"1|L1                       |1|-3", "2||1|-2"}).replaceInStrings("||", "|NULL|").replaceInStrings("|NULL|", "||"));
    EXPECT_EQ(g->TextMatrix(1, AUX_PIDE_TALLE), "0");

    // Incoming series (not a transfer): one item per series, quantity 1.
    LineaGrilla series = Linea("TOR840", "3");
    series[AUX_PIDE_SERIE] = "-1";
    series[AUX_NRO_SERIE] = "|S1|S2|S3|";
    // Incoming sizes: the size with 0 is dropped, numbers stay consecutive.
    LineaGrilla talles = Linea("GUANIT", "5", "PAR");
    talles[AUX_PIDE_TALLE] = "-1";
    talles[AUX_NRO_LOTE] = "|M" + ff + "|L" + ff + "|XL" + ff + "|";
    talles[AUX_NRO_SERIE] = "|2|0|3|";
    auto gi = GrillaArticulos({series, talles});
    ParametrosStock pi = Parametros("IR");
    Postea(*gi, pi);
    ASSERT_FALSE(pi.HayError);
    EXPECT_EQ(Movimientos("IR", "SECUENCIA, TRIM(NROLOTE), TRIM(NROSERIE), CANTIDAD"),
              QStringList({"1||S1|1", "2||S2|1", "3||S3|1", "4|M||2", "5|XL||3"}));
}

// Inputs of KITFIJ: 8 ARA10, 4 BUL1050, 4 TUE10 per unit.
TEST_F(Posteo, ConsumoDeInsumosPorUnidad) {
    auto g = GrillaArticulos({Linea("KITFIJ", "2"), Linea("TOR840", "1")});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("PE", "IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, CANTIDADUD, EQUIV_UDBASE, TC_ORIGEN, "
                                "IDCOMPROBANTE_ORIGEN, CONTROLADOPOR, IDDEPOSITO"),
              QStringList({"000100000040X|1|ARA10                    |-16|-16|1|RM|000100000001X|KITFIJ|0001",
                           "000100000040X|2|BUL1050                  |-8|-8|1|RM|000100000001X|KITFIJ|0001",
                           "000100000040X|3|TUE10                    |-8|-8|1|RM|000100000001X|KITFIJ|0001"}));
    // The consumption voucher's number is recorded as used.
    EXPECT_EQ(Consulta("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'").ComoEntero(), 41);
}

TEST_F(Posteo, ConsumoPorcentualTextoLibreYLotesQueNoAlcanzan) {
    base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES ('MEZCLA', 'Mezcla', 'KG', 1)");
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
             "('MEZCLA', 'ELE25', 'KG', 25), ('MEZCLA', 'ACEH68', 'LT', 75), ('MEZCLA', '*Agua de red', 'KG', 0)");
    // ELE25 has lots holding 1 and 0.5 in the deposit: 2 are asked for.
    base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
             "('ELE25', '0001', 'A1', 1), ('ELE25', '0001', 'A2', 0.5)");
    LineaGrilla l = Linea("MEZCLA", "8", "KG");
    l[AUX_INSUMOS_POR_PORCENTAJE] = "-1";
    l[PESABLE] = "0";
    auto g = GrillaArticulos({l});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("PE", "SECUENCIA, TRIM(IDARTICULO), TRIM(NROLOTE), CANTIDAD, DESCRIPCION"),
              QStringList({"1|MEZCLA||8|Artículo MEZCLA", "2|*||0|Agua de red", "3|ACEH68||-6|Aceite hidráulico ISO 68",
                           "4|ELE25|A1|-1|Electrodo revestido 2,5 mm", "5|ELE25|A2|-0,5|Electrodo revestido 2,5 mm",
                           "6|ELE25||-0,5|Electrodo revestido 2,5 mm"}));
}

TEST_F(Posteo, ConsumoConConversionDeUnidad) {
    // One GUANIT takes 250 G of ELE25, which is kept in KG, and the
    // equivalence reads 1 KG = 1000 G: 500 G are half a KG, as
    // ConvierteCantidad has it, and the row's coefficient is what one G is
    // in KG, as a movement row's is what one unit of the row is in the base
    // unit (the quantity times it is the base quantity).
    base.Sql("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES ('GUANIT', 'ELE25', 'G', 250)");
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ELE25', 'G', 'KG', 1000)");
    auto g = GrillaArticulos({Linea("GUANIT", "2", "PAR")});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    const QStringList filas = Movimientos("PE", "TRIM(IDARTICULO), CANTIDAD, CANTIDADUD, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE");
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0].startsWith("ELE25|-500|-0,5|")) << filas[0].toStdString();
    EXPECT_TRUE(filas[0].endsWith("|G   |KG  |0,001")) << filas[0].toStdString();
}

TEST_F(Posteo, CuandoNoHayConsumo) {
    struct Caso {
        const char* clave;
        const char* valor;
        const char* procedencia;
    };
    for (const Caso& c : {Caso{"DescargaInsumosProduccion", "si", ""}, Caso{"CargaInsumosProduccion", "Si", ""},
                          Caso{"DescargaInsumosProduccion", "NO", " produccion "}}) {
        Configura(c.clave, c.valor);
        base.Sql(QString("UPDATE V_MA_ARTICULOS SET PROCEDENCIA = '%1' WHERE IDARTICULO = 'KITFIJ'").arg(c.procedencia));
        auto g = GrillaArticulos({Linea("KITFIJ", "2")});
        ParametrosStock p = Parametros("RM");
        Postea(*g, p);
        EXPECT_FALSE(p.HayError);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'").ComoEntero(), 0) << c.clave << " " << c.procedencia;
        Configura(c.clave, "NO");
        base.Sql("DELETE FROM V_MV_STOCK");
    }
}

TEST_F(Posteo, ModoTextoEjecutadoDaLasMismasFilas) {
    const QString columnas = "TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, CANTIDADUD, IDDEPOSITO, IDDEPOSITO_DESTINO, "
                             "NROLOTE, NROSERIE, IDMOTIVOSTOCK, COSTO, TC_ORIGEN, FECHA";
    auto corre = [&](bool texto) {
        auto g = GrillaArticulos({Linea("KITFIJ", "2"), Linea("TOR840", "5")});
        ParametrosStock p = Transferencia();
        p.GeneraSentenciaSQL = texto;
        ClsCmnCptes cls;
        StockCpte stock(cls);
        stock.ActualizaStock(*g, p);
        EXPECT_FALSE(p.HayError);
        if (texto) {
            EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK").ComoEntero(), 0);
            EXPECT_TRUE(p.SqlTemp.startsWith("\r"));
            gDatos().EjecutaSQL("BEGIN TRANSACTION\r" + p.SqlTemp + "\rCOMMIT TRANSACTION");
            EXPECT_EQ(gDatos().Conexion().Errors().Count(), 0);
        }
        const QStringList filas = Filas("SELECT " + columnas + " FROM V_MV_STOCK ORDER BY TC, SECUENCIA");
        const qint64 numero = Consulta("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'").ComoEntero();
        base.Sql("DELETE FROM V_MV_STOCK");
        base.Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 40 WHERE CODIGO = 'PE'");
        return std::make_pair(filas, numero);
    };
    const auto ejecucion = corre(false);
    const auto texto = corre(true);
    EXPECT_EQ(ejecucion.first.size(), 4 + 3 + 3);
    EXPECT_EQ(texto, ejecucion);
}

// The statement of a movement, character by character, for the cells and
// parameters whose literals are easy to get wrong: apostrophes removed or
// doubled, codes widened, a code longer than its width, blanks at the ends,
// amounts with decimals, empty numbers and a customs entry of apostrophes.
TEST_F(Posteo, LaSentenciaDelMovimientoLetraPorLetra) {
    LineaGrilla caja = Linea("ARA10", "2,5", "CJ");
    caja[DESCRIPCION] = "  Arandela 3/4'' O'Neil  ";
    caja[ID_POSICION] = " A'1 ";
    caja[UD_EQUIV] = " un";
    caja[UD_BASE] = "UN";
    caja[CANTIDAD_UD_BASE] = "30";
    caja[AUX_COEFICIENTE] = "12";
    caja[LOTE_ADUANA] = "'''";
    caja[LOTE_ORIGEN] = "ORIGEN5";
    caja[COSTO] = "1,2345";
    caja[IMPORTE] = "-12,5";
    caja[IVA] = "10,5";
    caja[CANT_BLPQ] = "3";
    caja[UD_PR] = "CAJA12";
    // A box holds 12: the lot's 2.5 boxes are 30 in the base unit.
    base.Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ARA10', 'UN', 'CJ', 12)");
    auto g = GrillaArticulos({caja});
    ParametrosStock p = Parametros("IR");
    p.GeneraSentenciaSQL = true;
    p.Aduana = " AD'1 ";
    p.IdVendedor = "V'1";
    p.IdTecnico = "T1";
    p.LoteFijo = "LO'TE";
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    const QStringList sentencias = p.SqlTemp.split("\r", Qt::SkipEmptyParts).filter("INSERT INTO V_MV_STOCK(");
    ASSERT_EQ(sentencias.size(), 1);
    EXPECT_EQ(sentencias[0],
              "INSERT INTO V_MV_STOCK(TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdCaja,IdDeposito,IdPosicion,"
              "IdArticulo,Descripcion,NroLote,ControladoPor,IdOrigen,NroSerie,IdUnidad,Cantidad,CantidadUD,IdUnidadBase,"
              "CuentaProveedor,IdMotivoStock,PrecioVenta,Importe_S_Iva,Costo,Impuestos,DtoItem,Tc_Origen,"
              "IdComprobante_Origen,Id_Origen,IVARI,IVARNI,IdTecnico,EQUIV_UDBASE,IDINSERT,IDCOMPULSA,Oferta,IdVendedor,"
              "Importe_Ud,Ud_Pr,UNEGOCIO,ARTMONEDA,ARTCOTIZACION,EnComodato,CANT_BL,CANT_KG,CANT_M3) VALUES ("
              "'IR  ','000100000001X',0,1,'20240312 00:00:00','1   ','0001','A1','ARA10                    ',"
              "'Arandela 3/4 ONeil','LO''TE                    ','AD1','ORIGEN5',NULL,'CJ  ',2.5,30,'UN  ','','0002',"
              "-12.5,0,1.2345,0,0,NULL,NULL,0,10.5,0,'T1  ',12,NULL,NULL,NULL,'V''1',NULL,'CAJA12','   1','1   ',1,"
              "NULL,3,0,0)");
    EXPECT_EQ(g->TextMatrix(1, UD_EQUIV), "un  ");
    gDatos().EjecutaSQL(sentencias[0]);
    EXPECT_EQ(gDatos().Conexion().Errors().Count(), 0);
}

TEST_F(Posteo, UnaFallaDeshaceTodoElPosteo) {
    Configura("AsignacionAutomaticaDeLoteING", "SI");
    base.Sql("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OC', '000100000077A')");
    base.Sql("CREATE TRIGGER falla_stock BEFORE INSERT ON V_MV_STOCK WHEN NEW.IDARTICULO LIKE 'ARA10%' "
             "BEGIN SELECT RAISE(ABORT, 'insercion rechazada'); END");
    auto g = GrillaArticulos({Linea("TOR840", "5"), Linea("ARA10", "3")});
    ParametrosStock p = Parametros("FCC");
    p.TcOrigen = "OC";
    p.ComprobanteOrigen = "000100000077A";
    respuestas.Espera(1);
    Postea(*g, p);
    EXPECT_TRUE(p.HayError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains("insercion rechazada"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, "Aviso al operador");
    EXPECT_EQ(cartel.cerrados, 1);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK").ComoEntero(), 0);
    EXPECT_TRUE(Consulta("SELECT FECHARECEPCION FROM C_MV_CPTE").EsNulo());
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
}

TEST_F(Posteo, ModoTextoFallidoDevuelveElLoteComoVino) {
    // Without the articles table the cost lookup of the movement fails.
    base.Sql("DROP TABLE V_MA_ARTICULOS");
    auto g = GrillaArticulos({Linea("TOR840", "5")});
    ParametrosStock p = Parametros("RM");
    p.GeneraSentenciaSQL = true;
    p.SqlTemp = "previo";
    respuestas.Espera(1);
    Postea(*g, p);
    EXPECT_TRUE(p.HayError);
    EXPECT_EQ(p.SqlTemp, "previo");
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(cartel.cerrados, 1);
}

TEST_F(Posteo, FechaDeRecepcionDeLaOrdenDeCompra) {
    base.Sql("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OC', '000100000077A'), ('OC', '000100000078A')");
    base.Sql("UPDATE C_MV_CPTE SET FECHARECEPCION = '2024-01-05 00:00:00' WHERE IDCOMPROBANTE = '000100000078A'");
    for (const char* oc : {"000100000077A", "000100000078A"}) {
        auto g = GrillaArticulos({Linea("TOR840", "5")});
        ParametrosStock p = Parametros("FCC", QString("0002") + QString(oc).mid(4, 8) + "X");
        p.TcOrigen = " oc ";
        p.ComprobanteOrigen = oc;
        Postea(*g, p);
        EXPECT_FALSE(p.HayError);
    }
    EXPECT_EQ(Filas("SELECT FECHARECEPCION FROM C_MV_CPTE WHERE IDCOMPROBANTE LIKE '00010000007_A' ORDER BY IDCOMPROBANTE"),
              QStringList({"12/03/2024", "05/01/2024"}));
}

TEST_F(Posteo, ValoresDeLaGrillaConElDelGrid) {
    LineaGrilla a = Linea("TOR840", "5"), b = Linea("ARA10", "3");
    a[DEPOSITO] = "0003";
    a[MOTIVO_STOCK] = "0'4";
    a[AUX_CPTE_ORIGEN] = "OT  000100000245X";
    b[MOTIVO_STOCK] = "0001";
    auto g = GrillaArticulos({a, b});
    ParametrosStock p = Parametros("RM");
    p.IdDeposito = "eldelgrid";
    p.IdMotivoStock = "ELDELGRID";
    p.TcOrigen = "ELDELGRID";
    p.ComprobanteOrigen = "ELDELGRID";
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    // A line without a deposit takes the configured default, never the marker word.
    EXPECT_EQ(Movimientos("RM", "IDDEPOSITO, IDMOTIVOSTOCK, TC_ORIGEN, IDCOMPROBANTE_ORIGEN"),
              QStringList({"0003|04  |OT|000100000245X", "0001|0001||"}));
    EXPECT_EQ(p.IdMotivoStock, "0001");
}

TEST_F(Posteo, TipoDesconocidoAvisaYPosteaComoSalida) {
    auto g = GrillaArticulos({Linea("TOR840", "5")});
    ParametrosStock p = Parametros("ZZ");
    respuestas.Espera(1);
    Postea(*g, p);
    EXPECT_FALSE(p.HayError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].titulo, "Aviso al operador!!!");
    EXPECT_EQ(Movimientos("ZZ", "CANTIDAD"), QStringList({"-5"}));
}

TEST_F(Posteo, TransferenciaConSignoRemota) {
    auto g = GrillaArticulos({Linea("TOR840", "5")});
    g->SetTextMatrix(1, DEPOSITO, "0003");
    ParametrosStock p = Transferencia();
    p.SignoRemota = 1;
    p.SecuenciaFija = 10;
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("TR", "SECUENCIA, IDDEPOSITO, IDDEPOSITO_DESTINO, CANTIDAD"),
              QStringList({"11|0001|0002|-5", "12|0002||5"}));
}

// A transfer's and a production order's passes take their own signs: a
// remote sign other than 1 or -1 multiplies nothing there, and they post
// as without it.
TEST_F(Posteo, UnSignoRemotoQueNoEsDireccionNoCambiaLosPasesDeTransferenciaYOrden) {
    const auto postea = [&](bool transferencia, qint16 signo) {
        base.Sql("DELETE FROM V_MV_STOCK");
        LineaGrilla kit = Linea("KITFIJ", "2"), ara = Linea("ARA10", "3");
        kit[AUX_CANTIDAD_INSUMO] = "-1";
        auto g = GrillaArticulos({kit, ara});
        ParametrosStock p = transferencia ? Transferencia() : Parametros("OP");
        p.SignoRemota = signo;
        Postea(*g, p);
        EXPECT_FALSE(p.HayError) << transferencia << " " << signo;
        return Filas("SELECT TC, SECUENCIA, IDARTICULO, IDDEPOSITO, CANTIDAD, CANTIDADUD FROM V_MV_STOCK ORDER BY TC, SECUENCIA");
    };
    for (bool transferencia : {true, false}) {
        const QStringList sinSigno = postea(transferencia, 0);
        EXPECT_EQ(sinSigno.size(), transferencia ? 4 + 6 : 2) << transferencia;  // a transfer's kit consumes and gives back
        for (qint16 signo : {qint16(2), qint16(-2)}) EXPECT_EQ(postea(transferencia, signo), sinSigno) << transferencia << " " << signo;
    }
}

TEST_F(Posteo, LosLotesAutomaticosDeLineasConSerieNoSeRepiten) {
    Configura("AsignacionAutomaticaDeLoteING", "SI");
    LineaGrilla series = Linea("TOR840", "2");
    series[AUX_PIDE_SERIE] = "-1";
    series[AUX_NRO_SERIE] = "|S1|S2|";
    // A receipt of series only, then one with a plain line and a series line.
    auto g1 = GrillaArticulos({series});
    ParametrosStock p1 = Parametros("IR");
    Postea(*g1, p1);
    ASSERT_FALSE(p1.HayError);
    // (other serials: a serial that holds stock does not come in again)
    series[AUX_NRO_SERIE] = "|S3|S4|";
    auto g2 = GrillaArticulos({Linea("ARA10", "3"), series});
    ParametrosStock p2 = Parametros("IR", "000100000002X");
    Postea(*g2, p2);
    ASSERT_FALSE(p2.HayError);
    // Each receipt stores one code, in the right-aligned form, and the second
    // takes the next number.
    EXPECT_EQ(Filas("SELECT IDCOMPROBANTE, NROLOTE, COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' "
                    "GROUP BY IDCOMPROBANTE, NROLOTE ORDER BY IDCOMPROBANTE"),
              QStringList({"000100000001X|                        1|2", "000100000002X|                        2|3"}));
}

TEST_F(Posteo, UnLoteQueNoHaceFaltaNoDaFilaDeConsumo) {
    // One KITFIJ takes 8 ARA10: lots A and B cover them exactly, C is not touched.
    base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, CANTIDAD) VALUES "
             "('ARA10', '0001', 'A', 3), ('ARA10', '0001', 'B', 5), ('ARA10', '0001', 'C', 4)");
    auto g = GrillaArticulos({Linea("KITFIJ", "1")});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Filas("SELECT TRIM(NROLOTE), CANTIDAD FROM V_MV_STOCK WHERE TC = 'PE' AND IDARTICULO LIKE 'ARA10%' ORDER BY SECUENCIA"),
              QStringList({"A|-3", "B|-5"}));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE CANTIDAD = 0").ComoEntero(), 0);
}

TEST_F(Posteo, ParametrosQueSeRechazanAntesDeEscribir) {
    struct Caso {
        const char* tc;
        const char* fecha;
        const char* complemento;
        const char* mensaje;
        qint16 signo = 0;  // SignoRemota
    };
    // A purchase invoice would also stamp its purchase order's reception
    // date. A remote sign is a direction: 1 or -1 (0: the voucher type's).
    const Caso casos[] = {{"FCC", "31/02/2024", "", "fecha"}, {"FCC", "hola", "", "fecha"}, {"FCC", "", "", "fecha"},
                          {"RM", "12/03/2024", "abc", "No coinciden los tipos"},
                          {"RM", "12/03/2024", "7x", "No coinciden los tipos"},
                          {"FCC", "12/03/2024", "", "El signo remoto del movimiento de stock es 2:", 2},
                          {"RM", "12/03/2024", "", "El signo remoto del movimiento de stock es -2:", -2},
                          {"IR", "12/03/2024", "", "El signo remoto del movimiento de stock es 32767:", 32767},
                          {"RM", "12/03/2024", "", "El signo remoto del movimiento de stock es -32768:", -32768}};
    base.Sql("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OC', '000100000077A')");
    for (bool texto : {false, true}) {
        for (const Caso& c : casos) {
            auto g = GrillaArticulos({Linea("KITFIJ", "2")});
            ParametrosStock p = Parametros(c.tc);
            p.fecha = c.fecha;
            p.IdComplemento = c.complemento;
            p.SignoRemota = c.signo;
            p.TcOrigen = "OC";
            p.ComprobanteOrigen = "000100000077A";
            p.GeneraSentenciaSQL = texto;
            p.SqlTemp = "previo";
            respuestas.Espera(Respuesta::Aceptar);
            Postea(*g, p);
            const std::string caso =
                std::string(c.tc) + " " + c.fecha + "/" + c.complemento + " signo " + std::to_string(c.signo) + (texto ? " texto" : "");
            EXPECT_TRUE(p.HayError) << caso;
            ASSERT_EQ(respuestas.Cajas().size(), 1) << caso;
            EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(c.mensaje)) << respuestas.Cajas()[0].texto.toStdString();
            respuestas.Olvida();
            EXPECT_EQ(p.SqlTemp, "previo") << caso;
            EXPECT_EQ(p.TcOrigen, "OC") << caso;
            EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK").ComoEntero(), 0) << caso;
            EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MV_ASIENTOS").ComoEntero(), 0) << caso;
            EXPECT_TRUE(Consulta("SELECT FECHARECEPCION FROM C_MV_CPTE").EsNulo()) << caso;
        }
    }
}

TEST_F(Posteo, ElComplementoNumericoLlegaAMovimientosYConsumo) {
    auto g = GrillaArticulos({Linea("KITFIJ", "1")});
    ParametrosStock p = Parametros("RM");
    p.IdComplemento = " 7 ";
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Filas("SELECT DISTINCT TRIM(TC), IDCOMPLEMENTO FROM V_MV_STOCK ORDER BY TC"), QStringList({"PE|7", "RM|7"}));
}

TEST_F(Posteo, ElTipoDeOrigenDeLaGrillaConApostrofeNoRompeElConsumo) {
    LineaGrilla l = Linea("KITFIJ", "1");
    l[AUX_CPTE_ORIGEN] = "O'T 000100000245X";
    auto g = GrillaArticulos({l});
    ParametrosStock p = Parametros("RM");
    p.TcOrigen = "ELDELGRID";
    p.ComprobanteOrigen = "ELDELGRID";
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Filas("SELECT DISTINCT TRIM(TC), TC_ORIGEN, IDCOMPROBANTE_ORIGEN FROM V_MV_STOCK ORDER BY TC"),
              QStringList({"PE|RM|000100000001X", "RM|OT|000100000245X"}));
}

// An answerer that, while the posting's message waits, has another session
// write to the database with a short time-out.
class OtraSesionEscribe : public Respondedor {
public:
    explicit OtraSesionEscribe(BaseDePrueba& base) : otra_(base.OtraConexion()), anterior_(RespondedorActual()) {
        otra_->SetCommandTimeout(1);
        EstableceRespondedor(this);
    }
    ~OtraSesionEscribe() override { EstableceRespondedor(anterior_); }
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        cajas << texto;
        otra_->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE CLAVE = 'PIVA'"));
        escrituras << (otra_->Errors().Count() == 0);
        otra_->Errors().Clear();
        return anterior_->Responde(texto, estilo, titulo);
    }
    QStringList cajas;
    QVector<bool> escrituras;

private:
    std::unique_ptr<ConexionSQLite> otra_;
    Respondedor* anterior_;
};

TEST_F(Posteo, NingunMensajeEsperaConLaTransaccionAbierta) {
    // The consumption type "PE" has no number range: recording its number
    // tells the user so.
    base.Sql("DELETE FROM V_TA_CPTE WHERE CODIGO = 'PE'");
    base.Sql("DELETE FROM TA_COMPROBANTES WHERE CODIGO = 'PE'");
    // And an unknown voucher type, told about in the middle of the posting.
    auto g = GrillaArticulos({Linea("KITFIJ", "1")});
    ParametrosStock p = Parametros("ZZ");
    respuestas.Espera(Respuesta::Aceptar);
    respuestas.Espera(Respuesta::Aceptar);
    {
        OtraSesionEscribe otra(base);
        Postea(*g, p);
        EXPECT_EQ(otra.escrituras, QVector<bool>({true, true}));
    }
    EXPECT_FALSE(p.HayError);
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(respuestas.Cajas()[0].titulo, "Aviso al operador!!!");
    EXPECT_EQ(respuestas.Cajas()[1].titulo, "ATENCION");
    // The posting itself went through: the rows keep their identifier.
    EXPECT_EQ(Movimientos("ZZ", "CANTIDAD"), QStringList({"-1"}));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'").ComoEntero(), 3);
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
}

TEST_F(Posteo, UnDialogoDeErrorConLaTransaccionAbiertaDeshaceElPosteo) {
    // The inputs' table cannot be read: its error dialog comes up in the
    // middle of the posting. It is shown after the rollback.
    base.Sql("DROP TABLE V_MA_INSUMOS");
    auto g = GrillaArticulos({Linea("TOR840", "5")});
    ParametrosStock p = Parametros("RM");
    respuestas.Espera(Respuesta::Aceptar);
    {
        OtraSesionEscribe otra(base);
        Postea(*g, p);
        EXPECT_EQ(otra.escrituras, QVector<bool>({true}));
    }
    EXPECT_TRUE(p.HayError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains("IdArticuloTieneInsumos")) << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Critico);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK").ComoEntero(), 0);
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
}

// ---- The accounting entry ---------------------------------------------------------------

class AsientoPosteo : public EntornoStock {
protected:
    void SetUp() override {
        EntornoStock::SetUp();
        Configura("AsientosXStock", "SI");
    }
};

TEST_F(AsientoPosteo, CadaFilaSeValuaUnaVezYElAsientoTieneUnNumero) {
    base.Sql("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, TIPO_REG, PERIODO, [NUMERO ASIENTO]) VALUES (3, 'ST', 2024, 41)");
    const QString ff = QString(QChar(0xFF));
    // Two lots of one line: the row is valued once (4 x 2), not once per lot.
    LineaGrilla lotes = Linea("TOR840", "4");
    lotes[AUX_NRO_LOTE] = "|L1" + ff + "|L2" + ff + "|";
    lotes[AUX_NRO_SERIE] = "|1|3|";
    lotes[COSTO] = "2";
    LineaGrilla otra = Linea("ARA10", "10");
    otra[COSTO] = "0,5";
    auto g = GrillaArticulos({lotes, otra});
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_EQ(Movimientos("RM", "COUNT(*)"), QStringList({"3"}));
    EXPECT_EQ(Filas("SELECT [NUMERO ASIENTO], SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE TC = 'RM' "
                    "ORDER BY SECUENCIA"),
              QStringList({"42|1|51101001|D|13", "42|2|11501001|H|13"}));
}

TEST_F(AsientoPosteo, CadaFilaLlevaLaUnidadDeNegocioDeLaSesion) {
    auto g = GrillaArticulos({Linea("KITFIJ", "1")});
    g->SetTextMatrix(1, COSTO, "2");
    ParametrosStock p = Parametros("RM");
    Postea(*g, p);
    ASSERT_FALSE(p.HayError);
    // Movements, consumption rows and entry lines all join the unit's table.
    EXPECT_EQ(Filas("SELECT TRIM(S.TC), S.UNEGOCIO, U.DESCRIPCION, COUNT(*) FROM V_MV_STOCK S LEFT JOIN V_TA_UnidadNegocio U "
                    "ON S.UNEGOCIO = U.CODIGO GROUP BY S.TC, S.UNEGOCIO, U.DESCRIPCION ORDER BY S.TC"),
              QStringList({"PE|   1|Casa Central|3", "RM|   1|Casa Central|1"}));
    EXPECT_EQ(Filas("SELECT A.UNEGOCIO, U.DESCRIPCION, COUNT(*) FROM MV_ASIENTOS A LEFT JOIN V_TA_UnidadNegocio U "
                    "ON A.UNEGOCIO = U.CODIGO GROUP BY A.UNEGOCIO, U.DESCRIPCION"),
              QStringList({"   1|Casa Central|2"}));
}

TEST_F(AsientoPosteo, ModoTextoCierraConElAsientoDeTodaLaGrilla) {
    auto g = GrillaArticulos({Linea("TOR840", "4"), Linea("ARA10", "10")});
    g->SetTextMatrix(1, COSTO, "2");
    g->SetTextMatrix(2, COSTO, "0,5");
    ParametrosStock p = Parametros("RM");
    p.GeneraSentenciaSQL = true;
    ClsCmnCptes cls;
    StockCpte stock(cls);
    stock.ActualizaStock(*g, p);
    ASSERT_FALSE(p.HayError);
    EXPECT_TRUE(p.SqlTemp.contains("INSERT INTO MV_ASIENTOS"));
    gDatos().EjecutaSQL(p.SqlTemp);
    ASSERT_EQ(gDatos().Conexion().Errors().Count(), 0) << gDatos().Conexion().Errors().Item(0).Description.toStdString();
    // Kind 1 (delivery note): the configured motive 0002, counterpart debited.
    EXPECT_EQ(Filas("SELECT [NUMERO ASIENTO], SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, CABNOMBRE FROM MV_ASIENTOS ORDER BY SECUENCIA"),
              QStringList({"1|1|51101001|D|13|0002", "1|2|11501001|H|13|0002"}));
    EXPECT_EQ(stock.Asiento().NroAsientoGuardado(), 1);
}

}  // namespace

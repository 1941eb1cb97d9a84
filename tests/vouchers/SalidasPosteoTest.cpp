// Stock that came in leaves the way the program hands it over: a serial
// received beside an empty size picked on an outgoing sizes line, the
// outgoing lot dialog's hand-back posted as it stands, an outgoing line
// whose quantities name no pick refused, and the configured default deposit
// found in the deposit table. Every balance is checked by article, deposit,
// lot (or size) and serial.
#include "EntornoStock.h"
#include "platform/ui/Teclas.h"
#include "vouchers/FrmCargaLotesySeries.h"
#include "vouchers/ListasPipe.h"

using namespace ColCpte;

namespace {

const QString Y = QString(kSeparadorLoteSerie);

class SalidasPosteo : public EntornoStock {
protected:
    void SetUp() override {
        EntornoStock::SetUp();
        if (HasFatalFailure()) return;
        // SERT comes in sizes and takes serials; SERL takes lots and serials.
        base.Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) VALUES "
                 "('SERT', 'Equipo por talle con serie', 'UN', 1), ('SERL', 'Equipo por lote con serie', 'UN', 1)");
    }
    // Balance per deposit, lot (or size) and serial of an article, every
    // group the movements touched, blanks shown as "".
    QStringList Saldos(const char* articulo) {
        return Filas(QStringLiteral("SELECT IDDEPOSITO, TRIM(COALESCE(NROLOTE, '')), TRIM(COALESCE(NROSERIE, '')), SUM(CANTIDAD), "
                                    "SUM(CANTIDADUD) FROM V_MV_STOCK WHERE TRIM(IDARTICULO) = '%1' "
                                    "GROUP BY IDDEPOSITO, TRIM(COALESCE(NROLOTE, '')), TRIM(COALESCE(NROSERIE, '')) "
                                    "ORDER BY 1, 2, 3")
                         .arg(articulo));
    }
    // The lot table as the server keeps it from the movements.
    void ActualizaLotes() {
        base.Sql("DELETE FROM STK_SERIES_Y_LOTES");
        base.Sql("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                 "SELECT IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, SUM(CANTIDADUD) FROM V_MV_STOCK "
                 "GROUP BY IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE");
    }
    int Movimientos() { return int(Consulta("SELECT COUNT(*) FROM V_MV_STOCK").ComoEntero()); }
    // Posts one line; the message of a refusal, empty when it was posted.
    QString Postea1(const LineaGrilla& l, ParametrosStock p, bool rechazo = false) {
        if (rechazo) respuestas.Espera(1);
        auto g = GrillaArticulos({l});
        Postea(*g, p);
        if (!p.HayError) return {};
        return respuestas.Cajas().isEmpty() ? QStringLiteral("(sin mensaje)") : respuestas.Cajas().last().texto;
    }
    // A line of SERT: sizes and serials.
    static LineaGrilla Talles(const char* cantidad, const QString& c21, const QString& c22) {
        LineaGrilla l = Linea("SERT", cantidad);
        l[AUX_PIDE_SERIE] = "-1", l[AUX_PIDE_TALLE] = "-1", l[AUX_NRO_LOTE] = c21, l[AUX_NRO_SERIE] = c22;
        return l;
    }
    // A line of SERL: lots and serials.
    static LineaGrilla LotesYSeries(const char* cantidad, const QString& c21, const QString& c22) {
        LineaGrilla l = Linea("SERL", cantidad);
        l[AUX_PIDE_SERIE] = "-1", l[AUX_PIDE_LOTE] = "-1", l[AUX_NRO_LOTE] = c21, l[AUX_NRO_SERIE] = c22;
        return l;
    }
    // Receives S07 beside an empty size and one unit of size T1 into 0001.
    void RecibeTalles() {
        ASSERT_EQ(Postea1(Talles("2", "||T1|", "|S07|1|"), Parametros("IR", "000100000001X")), "");
        ASSERT_EQ(Saldos("SERT"), QStringList({"0001||S07|1|1", "0001|T1||1|1"}));
    }
};

// The outgoing dialog hands back a serial received beside an empty size as
// the separator and the serial; posted on an outgoing sizes line it takes
// that serial out (both sides of a transfer, a weighed line alike), and no
// lot is ever stored holding the separator.
TEST_F(SalidasPosteo, UnaSerieJuntoAUnTalleVacioSalePorSuPick) {
    ASSERT_NO_FATAL_FAILURE(RecibeTalles());
    const int recibidos = Movimientos();
    LineaGrilla pesada = Talles("2", "|" + Y + "S07|T1" + Y + "|", "|1|1|");
    pesada[PESABLE] = "-1", pesada[CANTIDAD_UD_BASE] = "2";
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        bool transferencia;
        QStringList saldos;
    };
    const QVector<Caso> casos = {
        {"RM", Talles("2", "|" + Y + "S07|T1" + Y + "|", "|1|1|"), false, {"0001||S07|0|0", "0001|T1||0|0"}},
        {"RM de la serie sola", Talles("1", "|" + Y + "S07|", "|1|"), false, {"0001||S07|0|0", "0001|T1||1|1"}},
        {"TR", Talles("2", "|" + Y + "S07|T1" + Y + "|", "|1|1|"), true,
         {"0001||S07|0|0", "0001|T1||0|0", "0002||S07|1|1", "0002|T1||1|1"}},
        {"RM pesada", pesada, false, {"0001||S07|0|0", "0001|T1||0|0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        base.Sql("DELETE FROM V_MV_STOCK WHERE TC <> 'IR'");
        ASSERT_EQ(Postea1(c.linea, c.transferencia ? Transferencia() : Parametros("RM")), "");
        EXPECT_EQ(Saldos("SERT"), c.saldos);
        EXPECT_GT(Movimientos(), recibidos);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE INSTR(NROLOTE, '" + Y + "') > 0").ComoEntero(), 0);
    }
}

// Each row picked in the outgoing dialog comes back as the lot (or size) it
// is stored under with its serial, so that posting what the dialog hands
// back takes out exactly those rows.
TEST_F(SalidasPosteo, ElDialogoDeSalidaDevuelveElLoteOTalleDeCadaSerie) {
    ASSERT_NO_FATAL_FAILURE(RecibeTalles());
    ASSERT_EQ(Postea1(LotesYSeries("2", "|L1|L2|", "|A|B|"), Parametros("IR", "000100000002X")), "");
    ASSERT_EQ(Saldos("SERL"), QStringList({"0001|L1|A|1|1", "0001|L2|B|1|1"}));
    ActualizaLotes();
    struct Caso {
        const char* articulo;
        bool lote, talle;
        QString lotes, cantidades;
        QStringList saldos;
    };
    const QVector<Caso> casos = {
        {"SERL", true, false, "|L1" + Y + "A|L2" + Y + "B|" + Y + "|", "|1|1|0|", {"0001|L1|A|0|0", "0001|L2|B|0|0"}},
        {"SERT", true, true, "|" + Y + "S07|T1" + Y + "|" + Y + "|", "|1|1|0|", {"0001||S07|0|0", "0001|T1||0|0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.articulo);
        // The clerk takes one unit of each stock row.
        FrmCargaLotesySeries f;
        f.Cantidad = 2, f.Articulo = c.articulo, f.EsConsultaDeSerieLote = true, f.Deposito = "0001";
        f.EsLote = c.lote, f.EsSerie = true, f.EsTalle = c.talle;
        f.CargaDatos();
        ASSERT_EQ(f.MSFlexGrid1.Rows(), 4);
        for (int r = 1; r <= 2; ++r) {
            f.MSFlexGrid1.MueveA(r, FrmCargaLotesySeries::COL_CANT);
            f.Editor.Abre(Tecla::Espacio);
            f.TxtEdit.SetText("1");
            f.Editor.TeclaEnEditor(Tecla::Enter);
        }
        f.CmdAceptar_Click();
        ASSERT_TRUE(f.Descargado());
        EXPECT_EQ(f.Lotes, c.lotes);
        EXPECT_EQ(f.Series, c.cantidades);
        LineaGrilla l = c.talle ? Talles("2", f.Lotes, f.Series) : LotesYSeries("2", f.Lotes, f.Series);
        ASSERT_EQ(Postea1(l, Parametros("RM", "000100000003X")), "");
        EXPECT_EQ(Saldos(c.articulo), c.saldos);
    }
}

// An outgoing lot line whose picks are all blank but whose quantities are
// typed is refused, naming them, on outgoing lines, transfers and negative
// lines, nothing written; with neither picks nor quantities it moves whole.
TEST_F(SalidasPosteo, UnaSalidaConCantidadesSinLotesSeRechaza) {
    LineaGrilla ingreso = Linea("ELE25", "10", "KG");
    ingreso[AUX_PIDE_LOTE] = "-1", ingreso[AUX_NRO_LOTE] = "|L1|L2|", ingreso[AUX_NRO_SERIE] = "|5|5|";
    ASSERT_EQ(Postea1(ingreso, Parametros("IR")), "");
    const QStringList recibido = {"0001|L1||5|5", "0001|L2||5|5"};
    ASSERT_EQ(Saldos("ELE25"), recibido);
    const auto salida = [](const char* cantidad, const QString& cantidades) {
        LineaGrilla l = Linea("ELE25", cantidad, "KG");
        l[AUX_PIDE_LOTE] = "-1", l[AUX_NRO_LOTE] = "|-|-|", l[AUX_NRO_SERIE] = cantidades;
        return l;
    };
    struct Caso {
        const char* nombre;
        LineaGrilla linea;
        bool transferencia;
        QString nombradas;
    };
    const QVector<Caso> casos = {
        {"RM", salida("3", "|2|1|"), false, "2, 1"},
        {"RM que no suma", salida("3", "|5|5|"), false, "5, 5"},
        {"TR", salida("3", "|2|1|"), true, "2, 1"},
        {"RM negativa", salida("-3", "|-2|-1|"), false, "-2, -1"},
        {"RM con una fila en blanco", salida("3", "|-|3|"), false, "3"},
    };
    const int antes = Movimientos();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        respuestas.Olvida();
        const QString mensaje = Postea1(c.linea, c.transferencia ? Transferencia() : Parametros("RM"), true);
        EXPECT_TRUE(mensaje.contains("da las cantidades " + c.nombradas + " sin nombrar sus lotes o series")) << mensaje.toStdString();
        EXPECT_EQ(Movimientos(), antes);
    }
    // Neither picks nor quantities: the line moves whole, without a lot.
    ASSERT_EQ(Postea1(salida("3", ""), Parametros("RM")), "");
    EXPECT_EQ(Saldos("ELE25"), QStringList({"0001|||-3|-3", "0001|L1||5|5", "0001|L2||5|5"}));
}

// The configured default deposit is looked up in the deposit table as a
// deposit given to the posting is: found without its blanks and in any
// case, the table's own code booked; one the table does not hold is
// refused with nothing posted, also under "ELDELGRID" for a line without
// its deposit.
TEST_F(SalidasPosteo, ElDepositoPorDefectoSeBuscaEnLaTablaDeDepositos) {
    struct Caso {
        const char* configurado;
        const char* deposito;       // the voucher's
        const char* deLaLinea;      // column 6
        const char* guardado;       // empty: refused
    };
    const Caso casos[] = {
        {" 0002", "", "", "0002"},
        {"0002 ", "", "", "0002"},
        {"0002", "", "", "0002"},
        {"ZZZZ", "", "", ""},
        {"", "", "", ""},
        {"ZZZZ", "0001", "", "0001"},           // not used: not looked at
        {" 0002", "ELDELGRID", "", "0002"},
        {"ZZZZ", "ELDELGRID", "", ""},
        {"ZZZZ", "ELDELGRID", "0001", "0001"},  // every line has its own
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("[") + c.configurado + "] " + c.deposito + " " + c.deLaLinea);
        base.Sql("DELETE FROM V_MV_STOCK");
        respuestas.Olvida();
        Configura("DepositoDefault", c.configurado);
        LineaGrilla l = Linea("TOR840", "1");
        l[DEPOSITO] = c.deLaLinea;
        ParametrosStock p = Parametros("RM");
        p.IdDeposito = c.deposito;
        const bool refused = QString(c.guardado).isEmpty();
        const QString mensaje = Postea1(l, p, refused);
        if (refused) {
            EXPECT_TRUE(mensaje.contains(QStringLiteral("El depósito por defecto de la configuración (DepositoDefault) \"%1\" no "
                                                        "está en la tabla de depósitos: no se registra nada")
                                             .arg(c.configurado)))
                << mensaje.toStdString();
            EXPECT_EQ(Movimientos(), 0);
        } else {
            ASSERT_EQ(mensaje, "");
            EXPECT_EQ(Filas("SELECT '[' || IDDEPOSITO || ']' FROM V_MV_STOCK"), QStringList({QStringLiteral("[%1]").arg(c.guardado)}));
        }
    }
}

}  // namespace

// The article lookup over a fixture of articles: codes, barcodes, DUN and
// extra barcodes with their units, supplier codes, price lists, prefixes and
// scale labels.
#include "EntornoConsulta.h"
#include "lookup/BuscaArticulo.h"
#include "platform/Regional.h"
#include <QDir>

namespace {

// Fixture on EntornoConsulta's database: SetUp fills the article master with one row per lookup
// path (own code, main barcode, DUN, extra barcodes with their units, supplier codes, a suspended
// article, codes shaped like lots or scale labels) and a price table with lists of type 'C' and
// 'V'; TearDown undoes the global settings that SetUp and the scale-label test change, so no case
// carries into the next test.
class BuscaArticuloPrueba : public EntornoConsulta {
protected:
    void SetUp() override {
        EntornoConsulta::SetUp();
        // The comma as decimal separator is what lets the prefix in "2,5* TOR840" read as 2.5.
        Regional::EstableceSeparadorDecimal(QLatin1Char(','));
        // Rows built to tell the paths apart: 'OTRO' has TOR840 as its barcode, so the
        // barcode-first flag decides which row wins; 'L''1' stores the code L'1; 'FALTA' exists
        // only in the price list; the list code 'X.1' equals ZZZ's supplier code, which is what
        // the retry on a point finds.
        Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, UD_TTE, CODIGOBARRA, CODIGOBARRADUN, "
            "  CODIGOBARRA1, UMCB1, CODIGOBARRA3, UMCB3, CODIGOARTPROVEEDOR, CUENTAPROVEEDOR, SUSPENDIDO) VALUES "
            "('TOR840', 'Tornillo 8x40', 'UN', 'CAJA', '7790001000010', '17790001000017', 'B1TOR', NULL, NULL, NULL, "
            "  'P-840', '21101001', 0),"
            "('OTRO', 'Articulo cuyo codigo de barras es TOR840', 'UN', NULL, 'TOR840', NULL, NULL, NULL, NULL, NULL, "
            "  NULL, NULL, 0),"
            "('GUANIT', 'Guantes de nitrilo', 'PAR', NULL, '7790002', NULL, NULL, NULL, 'G3BARRA', 'DOC', "
            "  'A.B-1', '21101001', 0),"
            "('345', 'Tuerca 3/8', 'UN', NULL, '3450', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('AB12', 'Codigo con A', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('12A345', 'Codigo que parece lote', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('0*ABC', 'Codigo con asterisco', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('012345678901', 'Etiqueta de 12', 'KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('2000000000012', 'Etiqueta de 13', 'KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('L''1', 'Llave con apostrofo', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),"
            "('SUSP1', 'Suspendido', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1),"
            "('CAN10', 'Cano 10', 'M', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'CAN-PROV', '21101002', 0),"
            "('ZZZ', 'Buscado por el punto', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'X.1', '21101002', 0),"
            "('AAA', 'Solo por lista', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);"
            "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, IDARTICULOPROVEEDOR, IDUNIDAD, TIPOLISTA) VALUES "
            "('0001', 'AAA', 'PL-99', 'CJ', 'C'),"
            "('0001', 'FALTA', 'PL-77', 'UN', 'C'),"
            "('0001', 'X.1', 'PL-55', 'UN', 'C'),"
            "('0002', 'CAN10', 'PL-99', 'UN', 'V');");
    }
    // Undone in reverse of how they were set: the scale-label globals, then the decimal separator
    // from SetUp, then the base environment last.
    void TearDown() override {
        gPatronEtiquetaBalanza.clear();
        gDecimalesBalanza.clear();
        Regional::Restablece();
        EntornoConsulta::TearDown();
    }
    // Records each message box shown and answers it with the response queued by Espera; only the
    // error test below queues one.
    RespondedorDePrueba cajas_;
};

// One row of the table below: the arguments given to BuscaArticulo and what each in/out argument
// must hold after the call.
struct Caso {
    const char* entrada;
    bool loteAutomatico;
    bool barraPrimero;
    const char* proveedor;
    const char* lista;
    bool encontrado;
    const char* codigo;        // the code afterwards
    const char* udBase;
    double cantidad;           // -7: untouched
    const char* lote;          // "~": untouched
    const char* idUnidad;      // the row's IdUnidad, "" when not found
};

// Each case starts from the sentinels -7 and "~", so any output the lookup does not write is seen
// as untouched.
TEST_F(BuscaArticuloPrueba, EntradasTipicas) {
    // Cases worth tracing: "0*ABC" is found under its whole code while the quantity still becomes
    // 0; "A345" yields an empty lot and code 345; "PL-77" is not found yet the code becomes FALTA
    // and the base unit UN; the list " 0001" with a leading blank still finds AAA.
    const Caso casos[] = {
        {"TOR840", false, false, "", "", true, "TOR840", "UN", -7, "~", "UN"},
        {"tor840", false, false, "", "", true, "TOR840", "UN", -7, "~", "UN"},
        // The code is searched before the barcodes unless barcode first.
        {"TOR840", false, true, "", "", true, "OTRO", "UN", -7, "~", "UN"},
        {"7790001000010", false, false, "", "", true, "TOR840", "UN", -7, "~", "UN"},
        // DUN and extra barcodes: the base unit stays the article's own.
        {"17790001000017", false, false, "", "", true, "TOR840", "UN", -7, "~", "UN"},
        {"B1TOR", false, false, "", "", true, "TOR840", "UN", -7, "~", "UN"},
        {"G3BARRA", false, false, "", "", true, "GUANIT", "PAR", -7, "~", "PAR"},
        // Quantity prefix.
        {"3*TOR840", false, false, "", "", true, "TOR840", "UN", 3, "~", "UN"},
        {"2,5* TOR840", false, false, "", "", true, "TOR840", "UN", 2.5, "~", "UN"},
        {"0*ABC", false, false, "", "", true, "0*ABC", "UN", 0, "~", "UN"},
        {"2*", false, false, "", "", false, "2*", "", -7, "~", ""},
        // Lot prefix, only with automatic lots.
        {"12A345", true, false, "", "", true, "345", "UN", -7, "12", "UN"},
        {"12a345", true, false, "", "", true, "345", "UN", -7, "12", "UN"},
        {"A345", true, false, "", "", true, "345", "UN", -7, "", "UN"},
        {"AB12", true, false, "", "", true, "AB12", "UN", -7, "~", "UN"},
        {"12A345", false, false, "", "", true, "12A345", "UN", -7, "~", "UN"},
        {"3*12A345", true, false, "", "", true, "345", "UN", 3, "12", "UN"},
        // Scale labels lose their minus sign; a 13-digit one beginning with 2 is searched as typed.
        {"-012345678901", false, false, "", "", true, "012345678901", "KG", -7, "~", "KG"},
        {"-2000000000012", false, false, "", "", true, "2000000000012", "KG", -7, "~", "KG"},
        {"2000000000012", false, false, "", "", true, "2000000000012", "KG", -7, "~", "KG"},
        // Apostrophes, wildcards and blanks are characters of the code.
        {"L'1", false, false, "", "", true, "L'1", "UN", -7, "~", "UN"},
        {"' OR 1=1 --", false, false, "", "", false, "' OR 1=1 --", "", -7, "~", ""},
        {"TOR%", false, false, "", "", false, "TOR%", "", -7, "~", ""},
        {"SUSP1", false, false, "", "", true, "SUSP1", "UN", -7, "~", "UN"},
        {"NADA", false, false, "", "", false, "NADA", "", -7, "~", ""},
        {"UNCODIGOMUCHOMASLARGOQUEVEINTICINCO", false, false, "", "", false,
         "UNCODIGOMUCHOMASLARGOQUEVEINTICINCO", "", -7, "~", ""},
        // Supplier codes: the master's, then through a purchase price list.
        {"P-840", false, false, "21101001", "", true, "TOR840", "UN", -7, "~", "UN"},
        {"P-840", false, false, "", "", false, "P-840", "", -7, "~", ""},
        {"A.B-1", false, false, "21101001", "", true, "GUANIT", "PAR", -7, "~", "PAR"},
        {"PL-99", false, false, "21101002", " 0001", true, "AAA", "UN", -7, "~", "UN"},
        // In the list but missing from the master: not found...
        {"PL-77", false, false, "21101002", "0001", false, "FALTA", "UN", -7, "~", ""},
        // ... unless the list's code holds a point: retried on the master's supplier codes.
        {"PL-55", false, false, "21101002", "0001", true, "ZZZ", "UN", -7, "~", "UN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        // The automatic-lot global changes how a leading "12A" is read, so it is set on every case
        // and turned off after the loop.
        gAsignacionAutomaticaDeLoteING = c.loteAutomatico;
        QString codigo = QString::fromLatin1(c.entrada);
        Recordset rs;
        bool barraPrimero = c.barraPrimero;
        QString descripcion = QStringLiteral("~"), udBase = QStringLiteral("~"), lote = QStringLiteral("~");
        double cantidad = -7, precio = -7;
        qint16 modo = 0;
        // The code, barcode-first flag, description, base unit, quantity, price and lot are all
        // passed by reference and checked after the call.
        const bool encontrado = BuscaArticulo(codigo, rs, true, barraPrimero, descripcion,
                                              QString::fromLatin1(c.proveedor), udBase, QString::fromLatin1(c.lista),
                                              cantidad, precio, lote, {}, modo);
        EXPECT_EQ(encontrado, c.encontrado);
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(udBase, QString::fromLatin1(c.udBase));
        EXPECT_EQ(cantidad, c.cantidad);
        // No case in this table writes a price; only the amount labels of the scale-label test do.
        EXPECT_EQ(precio, -7);
        EXPECT_EQ(lote, QString::fromLatin1(c.lote));
        // The recordset is opened whether or not a row is found, so an empty result shows up as
        // Bof rather than as a closed recordset.
        ASSERT_TRUE(rs.Abierto());
        if (c.encontrado) {
            ASSERT_FALSE(rs.Bof());
            // The rewritten code has to match the row the recordset stands on, so the caller's
            // code and the row agree.
            EXPECT_EQ(rs.Fields(QStringLiteral("IdArticulo")).Texto(), codigo);
            EXPECT_EQ(descripcion, rs.Fields(QStringLiteral("Descripcion")).Texto());
            EXPECT_EQ(rs.Fields(QStringLiteral("IdUnidad")).Texto(), QString::fromLatin1(c.idUnidad));
        } else {
            // Not found: the description keeps its sentinel and the recordset has no row.
            EXPECT_TRUE(rs.Bof());
            EXPECT_EQ(descripcion, QStringLiteral("~"));
        }
    }
    // Back to the default so later tests start with automatic lots off.
    gAsignacionAutomaticaDeLoteING = false;
}

// A blank code returns false before any query: the recordset is never opened and the base unit and
// barcode-first flag keep their values.
TEST_F(BuscaArticuloPrueba, CodigoVacioOCortoYLaFormaDeLasVentanas) {
    QString codigo = QStringLiteral("   ");
    Recordset rs;
    bool barraPrimero = true;
    QString descripcion, udBase = QStringLiteral("sin tocar"), lote;
    double cantidad = 0, precio = 0;
    qint16 modo = 0;
    EXPECT_FALSE(BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, {}, udBase, {}, cantidad, precio, lote,
                               {}, modo));
    EXPECT_EQ(udBase, QStringLiteral("sin tocar"));
    EXPECT_TRUE(barraPrimero);
    EXPECT_FALSE(rs.Abierto());

    // Three characters: the barcode-first flag comes back cleared and the code is searched first.
    codigo = QStringLiteral("345");
    EXPECT_TRUE(BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, {}, udBase, {}, cantidad, precio, lote,
                              {}, modo));
    // The flag is an out value too: it went in true and comes back false for this three-character
    // code.
    EXPECT_FALSE(barraPrimero);
    EXPECT_EQ(descripcion, QStringLiteral("Tuerca 3/8"));

    // The overload with just the code and recordset still searches barcodes: 7790002 is GUANIT's
    // main barcode, so the code is rewritten to GUANIT.
    codigo = QStringLiteral("7790002");
    Recordset rs2;
    EXPECT_TRUE(BuscaArticulo(codigo, rs2));
    EXPECT_EQ(codigo, QStringLiteral("GUANIT"));
    EXPECT_FALSE(rs2.Fields(QStringLiteral("Suspendido")).ComoBooleano());
}

// Traced: pattern "0CCCCCPPPPP" on 13-character "2012345015000" skips the first character, takes
// 12345 from the C positions and 01500 grams from P, giving 1.5; "00CCCCPPPPP" on "0001234002500"
// gives 1234 and 250 grams, 0.25; with T and two decimals 01234 becomes a price of 12.34.
TEST_F(BuscaArticuloPrueba, EtiquetasDeBalanzaConPatron) {
    Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('12345', 'Queso', 'KG'),"
        "('54321', 'Salame', 'UN'), ('1234', 'Jamon', 'KG'), ('0123', 'Pan', 'UN');");
    // The Q cases depend on this unit: 01500 with three decimals is 1.5 for the KG article 12345,
    // but the UN article 54321 counts 1.
    gUnidadMedidaKG = QStringLiteral("KG");
    struct Etiqueta {
        const char* patron;
        const char* decimales;
        const char* entrada;
        const char* codigo;
        double cantidad;
        double precio;
    };
    const Etiqueta casos[] = {
        // Weight in grams read as kilograms; a negative label counts negative.
        {"0CCCCCPPPPP", "", "2012345015000", "12345", 1.5, -7},
        {"0CCCCCPPPPP", "", "-2012345015000", "12345", -1.5, -7},
        // Amount with two decimals.
        {"0CCCCCTTTTT", "2", "2012345012340", "12345", 1, 12.34},
        // A quantity label of an article not sold by the kilogram counts one unit.
        {"0CCCCCQQQQQ", "3", "2054321015000", "54321", 1, -7},
        {"0CCCCCQQQQQ", "3", "2012345015000", "12345", 1.5, -7},
        // A 12-character label starts at its first character.
        {"CCCC0TTTTTT", "", "012340000000", "0123", 1, -7},
        {"00CCCCPPPPP", "", "0001234002500", "1234", 0.25, -7},
    };
    for (const Etiqueta& e : casos) {
        SCOPED_TRACE(std::string(e.patron) + " " + e.entrada);
        gPatronEtiquetaBalanza = QString::fromLatin1(e.patron);
        gDecimalesBalanza = QString::fromLatin1(e.decimales);
        QString codigo = QString::fromLatin1(e.entrada);
        Recordset rs;
        bool barraPrimero = false;
        QString descripcion, udBase, lote;
        double cantidad = -7, precio = -7;
        qint16 modo = 0;
        const bool encontrado = BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, {}, udBase, {}, cantidad,
                                              precio, lote, {}, modo);
        EXPECT_TRUE(encontrado);
        EXPECT_EQ(codigo, QString::fromLatin1(e.codigo));
        EXPECT_DOUBLE_EQ(cantidad, e.cantidad);
        EXPECT_DOUBLE_EQ(precio, e.precio);
    }
}

TEST_F(BuscaArticuloPrueba, UnErrorSeInformaYSeguirContinuaConElPasoSiguiente) {
    // Without the price lists the list step fails; "Ignorar" goes on with
    // the master's supplier codes, "Anular" leaves at once.
    Sql("DROP TABLE V_MA_PRECIOS;");
    const auto busca = [&](QString codigo) {
        Recordset rs;
        bool barraPrimero = false;
        QString descripcion, udBase, lote;
        double cantidad = 0, precio = 0;
        qint16 modo = 0;
        const bool r = BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, QStringLiteral("21101002"), udBase,
                                     QStringLiteral("1"), cantidad, precio, lote, {}, modo);
        return std::make_pair(r, codigo);
    };
    // "Ignorar" lets the search go on to the master's supplier codes, where CAN-PROV belongs to
    // CAN10.
    cajas_.Espera(Respuesta::Ignorar);
    EXPECT_EQ(busca(QStringLiteral("CAN-PROV")), std::make_pair(true, QStringLiteral("CAN10")));
    // "Abortar" ends the search at once: false, with the code left as typed.
    cajas_.Espera(Respuesta::Abortar);
    EXPECT_EQ(busca(QStringLiteral("CAN-PROV")), std::make_pair(false, QStringLiteral("CAN-PROV")));
    // One box per call, and the first names the missing table.
    ASSERT_EQ(cajas_.Cajas().size(), 2);
    EXPECT_TRUE(cajas_.Cajas()[0].texto.contains(QStringLiteral("V_MA_PRECIOS"), Qt::CaseInsensitive));
    // Each report left its line in the error log of the temporary folder.
    EXPECT_EQ(Contenido("DNERR.LOG").count("\r\n"), 2);
}

}  // namespace

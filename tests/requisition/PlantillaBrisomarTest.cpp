// The requisition window's routines that no control reaches: lines from a
// text file, the stock-voucher loader, the line totals and the storage
// positions, on the demo database.
#include "EntornoSolicitud.h"
#include "platform/Respondedor.h"
#include "platform/ui/DialogoArchivos.h"
#include "platform/ui/Formularios.h"
#include "query/UbicacionesLctr.h"
#include <QMap>

namespace {

// The confirmation text that CargaDesdeArchivoTexto shows first; tests compare the whole list of
// shown boxes against it, so its wording and line break must match exactly.
const QString kPregunta = QStringLiteral(
    "Este proceso toma el contenido del archivo de texto seleccionado para ingresarlo a la grilla\r\n"
    "Campos: Codigo, Descripcion, Cantidad (Separados por comas)");
// The last box of a load that finished; its absence from the box texts shows the load stopped
// early.
const QString kCompletado = QStringLiteral("Proceso Completado!");

class Plantilla : public EntornoSolicitud {
protected:
    // Every test starts with the base setup followed by Carga(), in that order.
    void SetUp() override {
        EntornoSolicitud::SetUp();
        Carga();
    }
    // Returns a reference, so calls made through g() change the window's own grid.
    Grilla& g() { return f->MSFlexGrid2; }
    // Reads one row's cells in the order given by cols, so a whole row compares as one list, e.g.
    // Fila(2, {0, 4, 7}).
    QStringList Fila(int fila, const QVector<int>& cols) {
        QStringList r;
        for (int c : cols) r << g().TextMatrix(fila, c);
        return r;
    }
    // Lines 1 to n with the code "Ln" in column 0 and a mark in column 4.
    void Lineas(int n) {
        // Row 0 is the title row, so n lines need n + 1 rows.
        g().SetRows(n + 1);
        for (int i = 1; i <= n; ++i) {
            g().SetTextMatrix(i, 0, QStringLiteral("L%1").arg(i));
            // Column 4 is never written by the loader, so "viejo" shows which cells a load left
            // alone.
            g().SetTextMatrix(i, 4, QStringLiteral("viejo"));
        }
    }
};

// ---- Lines from a text file ----------------------------------------------------------------

class ArchivoTexto : public Plantilla {
protected:
    // A file of the bytes given, in the test folder.
    QString Archivo(const QByteArray& bytes, const char* nombre = "lineas.txt") {
        // Every call with the default name reuses the same file; opening WriteOnly truncates it,
        // and the QFile closes and flushes when it goes out of scope, before the load reads it.
        const QString ruta = base.Carpeta() + QStringLiteral("/") + QString::fromLatin1(nombre);
        QFile a(ruta);
        // EXPECT rather than ASSERT: a failed open is reported and the path is still returned.
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(bytes);
        return ruta;
    }
    // The question answered Yes and the dialog giving `ruta`.
    void Elige(const QString& ruta) {
        // Answers are queued in the order the boxes will appear: Yes to the question, then
        // whatever the caller queues next.
        respuestas.Espera(Respuesta::Si);
        // Checks the dialog's filter and title, then sets NombreArchivo as the picked file; an
        // empty ruta leaves no file chosen, as in the cancel case.
        anfitrion.Espera(QStringLiteral("DialogoArchivos"), [ruta](DialogoModal& d) {
            auto& a = static_cast<DialogoArchivos&>(d);
            EXPECT_EQ(a.FiltroArchivos, QStringLiteral("Archivos de Texto|*.Txt;"));
            EXPECT_EQ(a.TituloDialogo, QStringLiteral("Buscar Archivos"));
            a.NombreArchivo = ruta;
        });
    }
    // The texts of every box shown so far, in order of appearance.
    QStringList Textos() {
        QStringList t;
        for (const CajaMostrada& c : respuestas.Cajas()) t << c.texto;
        return t;
    }
};

TEST_F(ArchivoTexto, CadaRegistroEsUnRenglonYLosCodigosDesconocidosSeMarcan) {
    // 8-bit text: "Ñ" is one byte; quotes keep commas and doubled quotes.
    const QByteArray datos = QByteArray("TOR840,Tornillo,3\r\n") + "NOEXISTE, Cosa rara ,2.5\r\n" +
                             "\"CA\xD1O12\",\"Ca\xF1o 1/2\"\" x 6,4 m\",-1\r\n" +
                             "X' OR '1'='1,Inyectado,1e1\n" + "\"SIN\",Pulgadas 1/2\" ,  4  \n" + "\r\n";
    // Archivo runs first and writes the file; Elige then queues Yes and the dialog answer.
    Elige(Archivo(datos));
    // Acknowledges the completion box.
    respuestas.Espera(Respuesta::Aceptar);
    f->CargaDesdeArchivoTexto();

    // Title row, five records, and one empty row left after the last record; the trailing "\r\n"
    // gives no record.
    ASSERT_EQ(g().Rows(), 7);   // five lines and the empty one after them
    // Columns asserted: 0 code, 1 description, 5 unit, 7 quantity, 14 price.
    const QVector<int> cols{0, 1, 5, 7, 14};
    // A known code takes its description, unit and price from the database instead of the file's
    // description.
    EXPECT_EQ(Fila(1, cols), QStringList({"TOR840", "Tornillo hexagonal 8 x 40 mm zincado", "UN", " 3", "0,35"}));
    // An unknown code keeps the file's description trimmed, gets "Inexistente" as unit and no
    // price; non-negative quantities get a leading space.
    EXPECT_EQ(Fila(2, cols), QStringList({"NOEXISTE", "Cosa rara", "Inexistente", " 2.5", ""}));
    // Byte 0xD1 reads as "Ñ", the doubled quote becomes one quote, and the comma inside quotes
    // stays text; "-1" has no leading space.
    EXPECT_EQ(Fila(3, cols), QStringList({"CAÑO12", "Caño galvanizado 1/2\" x 6,4 m", "UN", "-1", "18,5"}));
    // The code's quotes are kept verbatim and it is looked up as an ordinary unknown code; "1e1"
    // reads as 10.
    EXPECT_EQ(Fila(4, cols), QStringList({"X' OR '1'='1", "Inyectado", "Inexistente", " 10", ""}));
    // An unquoted field may hold a quote; trailing blanks are trimmed, and "  4  " becomes " 4".
    EXPECT_EQ(Fila(5, cols), QStringList({"SIN", "Pulgadas 1/2\"", "Inexistente", " 4", ""}));
    EXPECT_EQ(Fila(6, cols), QStringList({"", "", "", "", ""}));
    // Only the unknown codes' descriptions are cyan.
    for (int fila = 1; fila <= 5; ++fila)
        EXPECT_EQ(g().ColorFondo(fila, 1), (fila == 1 || fila == 3) ? 0 : 0xFFFF00) << fila;
    // Exactly two boxes: the question and the completion.
    EXPECT_EQ(Textos(), QStringList({kPregunta, kCompletado}));
    // The question offers Yes/No and is titled "Atención"; the completion has only OK and no
    // title.
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SiNo);
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Atención"));
    EXPECT_EQ(respuestas.Cajas()[1].estilo, Estilo::SoloAceptar);
    EXPECT_TRUE(respuestas.Cajas()[1].titulo.isEmpty());
    // The wait cursor is off again after the load.
    EXPECT_FALSE(CursorEsperaActivo());
}

// A grid with more than three rows is cut to title, L1 and L2; records start at the last row,
// overwriting it, and each record adds a row, so k records from row r leave rows r to r + k, the
// last one empty.
TEST_F(ArchivoTexto, LaGrillaSeCortaATresFilasYSeLlenaDesdeSuUltimaFila) {
    struct Caso {
        const char* nombre;
        int lineas;            // lines before the load
        QByteArray datos;
        QStringList columna0;  // rows 1.. afterwards
    };
    // Case 1 has two rows, so row 1 is the last and L1 is overwritten; in the empty-file cases no
    // record is written, so L2 stays and no empty row is added.
    const Caso casos[] = {
        {"two rows, three records", 1, "ARA10,a,1\nTUE8,b,2\nTUE10,c,3\n", {"ARA10", "TUE8", "TUE10", ""}},
        {"seven rows: lines 1 and 2 kept, 2 overwritten", 6, "ARA10,a,1\nTUE8,b,2\n", {"L1", "ARA10", "TUE8", ""}},
        {"empty file: only the cut", 6, "", {"L1", "L2"}},
        {"blank lines only", 6, "\r\n  \r\n", {"L1", "L2"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case rebuilds its grid from InicializaGrids and Lineas.
        f->InicializaGrids();
        Lineas(c.lineas);
        Elige(Archivo(c.datos));
        respuestas.Espera(Respuesta::Aceptar);
        f->CargaDesdeArchivoTexto();
        QStringList col0;
        for (int i = 1; i < g().Rows(); ++i) col0 << g().TextMatrix(i, 0);
        EXPECT_EQ(col0, c.columna0);
        // The completion box appears even when the file gave no records.
        EXPECT_EQ(Textos().last(), kCompletado);
        // Forgets the recorded boxes so one case's boxes do not count in the next.
        respuestas.Olvida();
    }
    // The overwritten line keeps what the record does not write.
    f->InicializaGrids();
    Lineas(6);
    Elige(Archivo("ARA10,a,1\n"));
    respuestas.Espera(Respuesta::Aceptar);
    f->CargaDesdeArchivoTexto();
    // Row 2 was L2: the record writes columns 0 and 7, and column 4 keeps "viejo".
    EXPECT_EQ(Fila(2, {0, 4, 7}), QStringList({"ARA10", "viejo", " 1"}));
}

// Malformed records are listed by their 1-based file line in one box shown between the question
// and the completion, and the valid lines still load.
TEST_F(ArchivoTexto, LosRegistrosMalFormadosSeListanPorLineaYLosDemasSeCargan) {
    const QByteArray datos = "TOR840\n"                 // 1: one field
                             "TOR840,Tornillo\n"        // 2: two
                             "TOR840,a,1,2\n"           // 3: four
                             "TOR840,\"abierto,1\n"     // 4: a quote left open
                             "TOR840,\"a\"b,1\n"        // 5: text after a closing quote
                             "TOR840,a,abc\n"           // 6: no number
                             "TOR840,a,1,5\n"           // 7: a decimal comma makes four fields
                             "\n"                       // 8: blank, passed over
                             "ARA10,Arandela,2\n"       // 9
                             "TUE8,Tuerca,\n";          // 10: no quantity reads as 0
    Elige(Archivo(datos));
    respuestas.Espera(Respuesta::Aceptar);
    // One OK for the list of bad lines and one for the completion.
    respuestas.Espera(Respuesta::Aceptar);
    f->CargaDesdeArchivoTexto();
    // Title, ARA10, TUE8 and the empty row after them.
    ASSERT_EQ(g().Rows(), 4);
    EXPECT_EQ(Fila(1, {0, 7}), QStringList({"ARA10", " 2"}));
    // An empty quantity field loads as " 0".
    EXPECT_EQ(Fila(2, {0, 7}), QStringList({"TUE8", " 0"}));
    ASSERT_EQ(respuestas.Cajas().size(), 3);
    EXPECT_EQ(respuestas.Cajas()[1].texto,
              QStringLiteral("Estas líneas del archivo no tienen el formato Codigo, Descripcion, Cantidad y no se "
                             "cargaron: 1, 2, 3, 4, 5, 6, 7"));
    EXPECT_EQ(respuestas.Cajas()[2].texto, kCompletado);
}

TEST_F(ArchivoTexto, ResponderNoCancelarElDialogoOFaltarElArchivoDejanLaGrillaIntacta) {
    Lineas(6);
    // No to the question: no dialog.
    respuestas.Espera(Respuesta::No);
    // After No, no dialog is expected and nothing else is queued.
    f->CargaDesdeArchivoTexto();
    // The dialog closed without a file.
    Elige(QString());
    f->CargaDesdeArchivoTexto();
    // A file that is gone: the error dialog; Retry tries again, Abort ends.
    Elige(base.Carpeta() + QStringLiteral("/no-existe.txt"));
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Abortar);
    f->CargaDesdeArchivoTexto();
    // The grid is as Lineas(6) left it: seven rows, L6 last.
    EXPECT_EQ(g().Rows(), 7);
    EXPECT_EQ(g().TextMatrix(6, 0), QStringLiteral("L6"));
    const QStringList t = Textos();
    // Three questions, then the error box twice: once before Retry and once before Abort.
    ASSERT_EQ(t.size(), 5);
    EXPECT_TRUE(t[3].contains(QStringLiteral("Especial")) && t[3].contains(QStringLiteral("no-existe.txt")));
    EXPECT_TRUE(t[4].contains(QStringLiteral("Especial")));
    EXPECT_FALSE(t.contains(kCompletado));
    EXPECT_FALSE(CursorEsperaActivo());
}

// Checks that a large file loads completely, row count and last rows included.
TEST_F(ArchivoTexto, DiezMilRegistrosSeCargan) {
    QByteArray datos;
    // Even i gives the unknown code Z, odd i gives ARA10, and each quantity equals i.
    for (int i = 0; i < 10000; ++i) datos += (i % 2 ? "ARA10,Arandela," : "Z,Nada,") + QByteArray::number(i) + "\r\n";
    Elige(Archivo(datos));
    respuestas.Espera(Respuesta::Aceptar);
    f->CargaDesdeArchivoTexto();
    // Title row, 10000 records and the trailing empty row.
    ASSERT_EQ(g().Rows(), 10002);
    // Row 10000 holds i = 9999, odd, hence ARA10.
    EXPECT_EQ(Fila(10000, {0, 5, 7}), QStringList({"ARA10", "UN", " 9999"}));
    EXPECT_EQ(Fila(9999, {0, 5, 7}), QStringList({"Z", "Inexistente", " 9998"}));
    // Redraw is back on after the load.
    EXPECT_TRUE(g().Redraw());
}

// ---- Stock-voucher loader -------------------------------------------------------------------

class Voucher : public Plantilla {
protected:
    // A movement line; returns its ID.
    long long Movimiento(const char* tc, const char* id, const char* articulo, double cantidad,
                         const char* deposito = "0001", const char* lote = "L1", long long origen = 0) {
        // The description and unit are stored with trailing blanks; the loader's rows show them
        // trimmed. ID_ORIGEN is NULL when origen is 0.
        base.Sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, IDARTICULO, DESCRIPCION, "
                                "NROLOTE, NROSERIE, IDUNIDAD, CANTIDAD, IDDEPOSITO, PRECIOVENTA, ID_ORIGEN) VALUES "
                                "('%1', '%2', '2024-03-05 00:00:00', '%3', 'Desc %3 ', '%4', 'S9', 'UN ', %5, '%6', "
                                "0.35, %7)")
                     .arg(QString::fromLatin1(tc), QString::fromLatin1(id), QString::fromLatin1(articulo),
                          QString::fromLatin1(lote))
                     .arg(cantidad)
                     .arg(QString::fromLatin1(deposito))
                     .arg(origen ? QString::number(origen) : QStringLiteral("NULL")));
        // The largest ID is taken as the row just inserted.
        return Cuenta(QStringLiteral("SELECT MAX(ID) FROM V_MV_STOCK"));
    }
    // AsignarDatos reads the voucher from f->rsTabla, so its rows are opened there, ordered by ID.
    void Abre(const char* tc, const char* id) {
        base.Datos().AbreRecordset(QStringLiteral("SELECT * FROM V_MV_STOCK WHERE TC = '%1' AND IDCOMPROBANTE = '%2' "
                                                  "ORDER BY ID")
                                       .arg(QString::fromLatin1(tc), QString::fromLatin1(id)),
                                   f->rsTabla);
    }
    // Code, description, unit, deposit, quantity, price and amount.
    const QVector<int> cols{0, 1, 5, 6, 7, 14, 15};
    // The grid has 16 columns, so the four columns named here do not exist and the loader warns
    // instead of writing them.
    const QString kFaltan = QStringLiteral(
        "La grilla de artículos no tiene las columnas 21 (lote), 22 (serie), 23 (saldo), 35 (identificador del "
        "movimiento): esos datos del comprobante no se cargan.");
};

TEST_F(Voucher, CargaCabeceraYRenglonesYAvisaLasColumnasFaltantesUnaVez) {
    Movimiento("EG", "000300000123X", "TOR840", -3);
    // A deposit padded with blanks shows as "2" in column 6.
    Movimiento("EG", "000300000123X", "ARA10", 2, "   2");
    // Header boxes: the identifier cut into branch, number and letter.
    Abre("EG", "000300000123X");
    // Acknowledges the missing-columns box.
    respuestas.Espera(Respuesta::Aceptar);
    f->AsignarDatos();
    // "000300000123X" is cut into 4, 8 and 1 characters: 0003/00000123/X.
    EXPECT_EQ(Numero(), QStringLiteral("0003/00000123/X"));
    EXPECT_EQ(Texto("FECHA"), QStringLiteral("05/03/2024"));
    ASSERT_EQ(g().Rows(), 3);
    // A quantity of -3 is shown as 3, and the amount is 3 × 0,35 = 1,05.
    EXPECT_EQ(Fila(1, cols), QStringList({"TOR840", "Desc TOR840", "UN", "1", "3", "0,35", "1,05"}));
    EXPECT_EQ(Fila(2, cols), QStringList({"ARA10", "Desc ARA10", "UN", "2", "2", "0,35", "0,7"}));
    EXPECT_EQ(g().Cols(), 16);
    // The warning is shown once for the voucher, not once per line.
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, kFaltan);
}

TEST_F(Voucher, LasTransferenciasDanSusRenglonesDeSalidaYPeMuestraSuSaldo) {
    // A transfer has an outgoing row at 0001 and an incoming row at 0002; only the outgoing row is
    // loaded.
    Movimiento("TR", "000100000001X", "TOR840", -5);
    Movimiento("TR", "000100000001X", "TOR840", 5, "0002");
    // Its ID becomes the origin of the return below.
    const long long pe1 = Movimiento("PE", "000100000002X", "TOR840", 10);
    Movimiento("PE", "000100000002X", "ARA10", 4);
    // The return of 3 names pe1 as its origin, so the PE line shows 10 − 3 = 7.
    Movimiento("DV", "000100000009X", "TOR840", -3, "0001", "L1", pe1);
    struct Caso {
        const char* tc;
        const char* id;
        QList<QStringList> lineas;   // columns 0 and 7
    };
    const Caso casos[] = {
        {"TR", "000100000001X", {{"TOR840", "5"}}},
        // 10 less the 3 returned against it; the other line has no later movement.
        {"PE", "000100000002X", {{"TOR840", "7"}, {"ARA10", "4"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        Abre(c.tc, c.id);
        respuestas.Espera(Respuesta::Aceptar);
        f->AsignarDatos();
        // Unlike the text load, a voucher leaves no empty row after its lines.
        ASSERT_EQ(g().Rows(), c.lineas.size() + 1);
        for (int i = 0; i < c.lineas.size(); ++i) EXPECT_EQ(Fila(i + 1, {0, 7}), c.lineas[i]);
    }
}

TEST_F(Voucher, SinFilasOUnRecordsetAjeno) {
    Lineas(3);
    // Kept to show that an empty voucher leaves the header number as it was.
    const QString antes = Numero();
    // No rows: an empty grid, the header as it was, nothing shown.
    Abre("EG", "nada");
    // No answer is queued, since no box is expected.
    f->AsignarDatos();
    // The title row and one empty line.
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(g().TextMatrix(1, 0), QString());
    EXPECT_EQ(Numero(), antes);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    // The requisition table the window opens has none of a voucher's fields:
    // the error dialog ("Asignar Datos"), and Abort leaves. (The demo has
    // requisitions, so the recordset has a row.)
    f->AbrirRecordset(QStringLiteral("BRISOMAR"));
    // OK to the missing-columns box, Abort to the error box.
    respuestas.Espera(Respuesta::Aceptar);
    respuestas.Espera(Respuesta::Abortar);
    f->AsignarDatos();
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.contains(QStringLiteral("Asignar Datos")));
    // A text deposit is a type mismatch; Ignore skips that cell only.
    Movimiento("EG", "000100000003X", "TOR840", -1, "DEPX");
    Abre("EG", "000100000003X");
    // Clears the earlier boxes so index 1 is this call's error box.
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    // Ignore skips only the deposit cell; code and quantity are still written.
    respuestas.Espera(Respuesta::Ignorar);
    f->AsignarDatos();
    EXPECT_EQ(Fila(1, {0, 6, 7}), QStringList({"TOR840", "", "1"}));
    EXPECT_TRUE(respuestas.Cajas()[1].texto.contains(QStringLiteral("Error 13 en Asignar Datos")));
}

// ---- Totals -------------------------------------------------------------------------------

TEST_F(Plantilla, LosTotalesLeenLaColumnaSieteYElImporteLaQuince) {
    struct Caso {
        const char* nombre;
        QStringList col7, col15;
        double items, cantidades, importe;
    };
    // Items count rows whose column-7 number is not zero, quantities add column 7, and the amount
    // adds column 15; text counts nothing. E.g. -2 and 4 give 2 items and 2, and 1,05 + 2,1 gives
    // 3.15; "1,5" and " 2.5" both read as decimals.
    const Caso casos[] = {
        {"only the empty line", {""}, {""}, 0, 0, 0},
        {"2, 0 and 3", {"2", "0", "3"}, {"", "", ""}, 2, 5, 0},
        {"a negative counts and lowers", {"-2", "4"}, {"1,05", "2,1"}, 2, 2, 3.15},
        {"regional and point decimals, text", {"1,5", " 2.5", "OT-12"}, {"0,1", "0,2", "x"}, 2, 4, 0.3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->InicializaGrids();
        g().SetRows(c.col7.size() + 1);
        for (int i = 0; i < c.col7.size(); ++i) {
            g().SetTextMatrix(i + 1, 7, c.col7[i]);
            g().SetTextMatrix(i + 1, 15, c.col15[i]);
        }
        g().SetTextMatrix(0, 7, QStringLiteral("99"));   // the title row is never read
        // Starting at -1 shows that both outputs are written.
        double items = -1, cantidades = -1;
        f->ObtieneTotales(items, cantidades);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(cantidades, c.cantidades);
        EXPECT_EQ(f->ObtieneImporte(), c.importe);
    }
    // A grid without those columns raises to the caller; the totals stay.
    g().SetCols(5);
    double items = 7, cantidades = 8;
    EXPECT_THROW(f->ObtieneTotales(items, cantidades), Falla);
    EXPECT_THROW(f->ObtieneImporte(), Falla);
    EXPECT_EQ(items, 7);
    EXPECT_EQ(cantidades, 8);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// ---- Storage positions ---------------------------------------------------------------------

TEST_F(Plantilla, LasPosicionesVienenDelUbicadorCompartidoConElObjetoDeStockDeLaVentana) {
    // Puts TOR840 in family BUL, which the second position below is kept for.
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET IDRUBRO = 'BUL' WHERE IDARTICULO = 'TOR840'"));
    // 0001A01 holds 10 of TOR840 itself; 0001B01 holds 50 of family BUL.
    Sql(QStringLiteral("INSERT INTO V_MA_POSIC (IDPOSICION, CAPACIDAD, IDARTICULO, IDRUBRO, IDTIPO) VALUES "
                       "('0001A01', 10, 'TOR840', NULL, NULL), ('0001B01', 50, NULL, 'BUL', NULL)"));
    // 0001A01 is full at 10 of 10; 0001B01 has 50 − 42 = 8 free.
    Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, IDPOSICION, CANTIDAD) VALUES "
                       "('TOR840', 1, '0001A01', 10), ('TOR840', 1, '0001B01', 42)"));
    // A global shared with other code; set for this test and put back to 0 at its end.
    UbicacionesLctr::gLargoPrefijoUbicacion = 4;
    struct Caso {
        const char* articulo;
        float pedida, asignada;
        const char* ubicacion;
    };
    // Asking for 5 fits within the 8 free; asking for 20 gets the 8 free.
    const Caso casos[] = {
        {"TOR840", 5, 5, "0001B01"},    // own position full: the family's
        {"TOR840", 20, 8, "0001B01"},   // short room: what fits
        {"ARA10", 5, 0, ""},            // no position kept for it
        {"NOEXISTE", 5, 0, ""},
    };
    for (const Caso& c : casos) {
        QString a = QString::fromLatin1(c.articulo), d = QStringLiteral("0001"), u = QStringLiteral("UN"), l;
        float pedida = c.pedida, asignada = -1;
        // "previa" shows the position is overwritten, even with an empty one.
        QString ubicacion = QStringLiteral("previa");
        f->Lctr_DarUbicacion(a, d, u, l, pedida, asignada, ubicacion);
        EXPECT_EQ(asignada, c.asignada) << c.articulo << " " << c.pedida;
        EXPECT_EQ(ubicacion, QString::fromLatin1(c.ubicacion)) << c.articulo << " " << c.pedida;
    }
    // Every position full: nothing assigned.
    Sql(QStringLiteral("UPDATE STK_SERIES_Y_LOTES SET CANTIDAD = 50 WHERE IDPOSICION = '0001B01'"));
    {
        QString a = QStringLiteral("TOR840"), d = QStringLiteral("0001"), u, l, ubicacion;
        float pedida = 1, asignada = -1;
        // Both positions are now full, so nothing is assigned and the position is empty.
        f->Lctr_DarUbicacion(a, d, u, l, pedida, asignada, ubicacion);
        EXPECT_EQ(asignada, 0);
        EXPECT_TRUE(ubicacion.isEmpty());
    }
    // Giving back changes nothing.
    QString a = QStringLiteral("TOR840"), d = QStringLiteral("0001"), u, l, ubicacion = QStringLiteral("0001B01");
    float pedida = 3, asignada = 3;
    // Giving back leaves the assigned amount and the position as they were.
    f->Lctr_DevuelveUbicacion(a, d, u, l, pedida, asignada, ubicacion);
    EXPECT_EQ(asignada, 3);
    EXPECT_EQ(ubicacion, QStringLiteral("0001B01"));
    // Restores the global so later tests do not see this prefix length.
    UbicacionesLctr::gLargoPrefijoUbicacion = 0;
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

}  // namespace

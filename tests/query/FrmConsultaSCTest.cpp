/*
 * Tests FrmConsultaSC, a query window over the BRISOMAR requisitions and their BRISOMARDET lines.
 * It searches by load-date range, supplier, line description and user, and fills the list grid
 * MSFlexGrid1. A double click loads one requisition into the header boxes and the detail grid
 * MSFlexGrid2. The window also has a status bar for the current detail line, box validation,
 * lookups, printing, export and a Qt view. The Consulta fixture loads kFixture, connects the
 * global data object, makes one user an administrator, fixes the short date format, sets the
 * current user and calls Form_Load; its destructor restores the regional settings. Tests call the
 * form's handlers directly, and RespondedorDePrueba records every message box.
 */
#include "LectorXlsx.h"
#include "platform/AppDePrueba.h"
#include "platform/Regional.h"
#include "platform/ui/PideFecha.h"
#include "platform/ui/KelvaraConsulta.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/ListaConsulta.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/Teclas.h"
#include <QDialog>
#include "query/FrmConsultaSC.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/Falla.h"
#include "query/ModExportarExcel.h"
#include "startup/Dll_Display.h"
#include "startup/EntornoInicio.h"
#include "startup/ImpresorReportes.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// JUAN's requisitions 1 and 2 and 4, ANA's 3. Requisition 1 has a pending
// and a processed line, 2 is finalized, 3 names a supplier that does not
// exist.
const char* kFixture[] = {
    "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('P001', 'FN', 'Ferretería Norte')",
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, IDTIPO, CODIGOBARRA, PRESENTACION) VALUES "
    "('TOR840', 'Tornillo hexagonal 8 x 40', 'CJ', 'FIJ', '7790001', 'Caja x 100')",
    "INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('TOR840', 'CJ', 'UN', 0.01)",
    "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('SCOT', '000100000012X', '2024-03-02 00:00:00')",
    "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, FECHA, TCORIGEN, COMPROBANTEORIGEN) VALUES "
    "('OC', '000300000077X', '2024-03-04 00:00:00', 'SCOT', '000100000012X')",
    "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, PROVEEDORSUG, UNEGOCIO, "
    "MODO, FINALIZADA) VALUES ('000100000001X', '2024-03-01 08:40:12', '2024-03-04 00:00:00', 'JUAN', 'Primera', "
    "'P001', '   1', 'OT', 0)",
    "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, PROVEEDORSUG, UNEGOCIO, "
    "MODO, FINALIZADA) VALUES ('000100000002X', '2024-03-15 10:00:00', '2024-03-20 00:00:00', 'JUAN', 'Segunda', "
    "NULL, '   1', '', 1)",
    "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, PROVEEDORSUG, UNEGOCIO, "
    "MODO, FINALIZADA) VALUES ('000100000003X', '2024-03-31 23:30:00', '2024-04-02 00:00:00', 'ANA', 'Tercera', "
    "'P002', '   1', '', 0)",
    "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO, "
    "FINALIZADA) VALUES ('000100000004X', '2024-04-01 07:00:00', '2024-04-03 00:00:00', 'JUAN', 'Cuarta', '   1', '', 0)",
    "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, SECUENCIA, TCORIGEN, "
    "CPTEORIGEN, SCOT) VALUES ('000100000001X', 'TOR840', 'Tornillo hexagonal 8 x 40', 'UN', 16, 1, 1, 'OT', "
    "'000100000245X', '000100000012X')",
    "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, SECUENCIA, TCORIGEN, "
    "CPTEORIGEN) VALUES ('000100000001X', 'DIS115', 'Disco 50% corte', 'UN', 5, 0, 2, 'OT', '000100000245X')",
    "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, SECUENCIA) VALUES "
    "('000100000002X', 'GUA9', 'Guante O''Brien', 'PAR', 2, 1, 1)",
    "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, SECUENCIA) VALUES "
    "('000100000003X', 'XSS', '<script>x</script>', 'UN', 1, 2, 1)",
    "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, SECUENCIA) VALUES "
    "('000100000004X', 'ARA10', 'Arandela', 'UN', 3, 1, 1)",
};

class Consulta : public ::testing::Test {
protected:
    Consulta() {
        for (const char* s : kFixture) base.Sql(QString::fromUtf8(s));
        ConectaGDatos(base.Archivo());
        // Users listed in administradores see every user's requisitions, and the others see only
        // their own, as the search cases show.
        gDatos().ajustes.administradores = {QStringLiteral("ANA")};
        // The date boxes and list cells use dd/MM/yyyy; Restablece in the destructor undoes this.
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        Usuario(QStringLiteral("JUAN"));
        f.Form_Load();
    }
    ~Consulta() override { Regional::Restablece(); }

    void Usuario(const QString& u) {
        // Keeps gUsuario and gDatos().UsuarioAplicacion in step.
        gUsuario = u;
        gDatos().UsuarioAplicacion = u;
    }
    // Returns the box bound to a field name and dereferences it without checking, so the name must
    // exist on the form.
    CampoTexto& Caja(const char* campo) { return *f.Caja(QString::fromLatin1(campo)); }
    // The list's rows as "number state", sorted (rows of one requisition
    // come in no fixed order).
    QStringList Lista() {
        // Rows with an empty number are skipped. mid(10) keeps the last three characters of the
        // 13-character number, and column 6 is the state, so 000100000001X with state Pendiente
        // gives 01X Pendiente.
        QStringList l;
        for (int r = 1; r < f.MSFlexGrid1.Rows(); ++r)
            if (!f.MSFlexGrid1.TextMatrix(r, 0).isEmpty())
                l << f.MSFlexGrid1.TextMatrix(r, 0).mid(10) + QLatin1Char(' ') + f.MSFlexGrid1.TextMatrix(r, 6);
        std::sort(l.begin(), l.end());
        return l;
    }
    // Returns the first list row whose column 0 equals nro, or -1 if there is none; a requisition
    // with several lines fills several rows.
    int FilaDe(const QString& nro) {
        for (int r = 1; r < f.MSFlexGrid1.Rows(); ++r)
            if (f.MSFlexGrid1.TextMatrix(r, 0) == nro) return r;
        return -1;
    }

    EntornoInicio entorno;
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    // Declared last so that it is built after the database and the responder it uses, and
    // destroyed before them.
    FrmConsultaSC f;
};

}  // namespace

// Each case sets the user and the four filter boxes, then searches; the list must hold exactly the
// expected rows.
TEST_F(Consulta, BuscaPorRangoDeFechasProveedorDescripcionAlcanceYEstado) {
    struct Caso {
        const char* usuario;
        const char* desde;
        const char* hasta;
        const char* proveedor;
        const char* detalle;
        QStringList filas;
    };
    // The state column follows the data: FINALIZADA gives Finalizada Manualmente, ESTADO 1 gives
    // Pendiente, and ESTADO 0 or 2 gives Procesada. A date written as 1/4/2024 is accepted.
    // Descriptions match regardless of case and with quotes intact, spaces around the text are
    // ignored, and _isco finds the Disco line. The supplier filter matches the requisition's code,
    // so P002 finds requisition 3 although no such account exists. A user or supplier text with
    // quotes finds nothing and raises no box.
    const Caso casos[] = {
        {"JUAN", "", "", "", "", {"01X Pendiente", "01X Procesada", "02X Finalizada Manualmente", "04X Pendiente"}},
        {"ANA", "", "", "", "",
         {"01X Pendiente", "01X Procesada", "02X Finalizada Manualmente", "03X Procesada", "04X Pendiente"}},
        {"JUAN", "01/03/2024", "01/03/2024", "", "", {"01X Pendiente", "01X Procesada"}},
        {"ANA", "31/03/2024", "31/03/2024", "", "", {"03X Procesada"}},
        {"ANA", "1/4/2024", "", "", "", {"04X Pendiente"}},
        {"ANA", "", "01/03/2024", "", "", {"01X Pendiente", "01X Procesada"}},
        // In order as dates, out of order as texts.
        {"ANA", "15/03/2024", "02/04/2024", "", "", {"02X Finalizada Manualmente", "03X Procesada", "04X Pendiente"}},
        {"JUAN", "", "", "P001", "", {"01X Pendiente", "01X Procesada"}},
        {"ANA", "", "", "P002", "", {"03X Procesada"}},
        {"JUAN", "", "", "", "  50%  ", {"01X Procesada"}},
        {"JUAN", "", "", "", "o'brien", {"02X Finalizada Manualmente"}},
        {"ANA", "", "", "", "TORNILLO", {"01X Pendiente"}},
        {"ANA", "", "", "", "_isco", {"01X Procesada"}},
        {"ANA", "", "", "", "<script>", {"03X Procesada"}},
        {"ANA", "", "", "P001", "disco", {"01X Procesada"}},
        {"O'Neil", "", "", "", "", {}},
        {"JUAN", "", "", "x' OR '1'='1", "", {}},
    };
    for (const Caso& c : casos) {
        Usuario(QString::fromUtf8(c.usuario));
        Caja("FechaDesde").SetText(QString::fromUtf8(c.desde));
        Caja("FechaHasta").SetText(QString::fromUtf8(c.hasta));
        Caja("ProveedorSug").SetText(QString::fromUtf8(c.proveedor));
        Caja("Detalle").SetText(QString::fromUtf8(c.detalle));
        f.CmdBuscar_Click();
        EXPECT_EQ(Lista(), c.filas) << c.usuario << " " << c.desde << "-" << c.hasta << " " << c.proveedor << " "
                                    << c.detalle;
    }
    // No case may raise a message box, including the ones with quotes in the filters.
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Consulta, LasFilasDeLaListaLlevanCadaColumnaYElNombreDelProveedor) {
    f.CmdBuscar_Click();
    const int r = FilaDe(QStringLiteral("000100000001X"));
    ASSERT_GT(r, 0);
    // The load date keeps its time of day, while the delivery date shows the date only.
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 1), QStringLiteral("01/03/2024 08:40:12"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 2), QStringLiteral("04/03/2024"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 3), QStringLiteral("Primera"));
    // Column 4 shows the supplier's name from MA_CUENTAS and column 5 its code; a requisition with
    // a NULL supplier leaves both empty.
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 4), QStringLiteral("Ferretería Norte"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 5), QStringLiteral("P001"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 7), QStringLiteral("JUAN"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 8), QStringLiteral("OT"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(r, 9), QStringLiteral("000100000245X"));
    const int sinProv = FilaDe(QStringLiteral("000100000002X"));
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(sinProv, 4), QString());
    EXPECT_EQ(f.MSFlexGrid1.TextMatrix(sinProv, 5), QString());
    const char* titulos[] = {"Nro Solicitud", "Fecha", "Entrega", "Comentario", "Nombre", "Proveedor Sugerido",
                             "Estado", "Usuario", "Modo", "OT"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(f.MSFlexGrid1.TextMatrix(0, c), QString::fromUtf8(titulos[c]));

    // A search that finds nothing keeps the rows, emptied.
    Caja("Detalle").SetText(QStringLiteral("nada de esto"));
    f.CmdBuscar_Click();
    // Rows stays at 5, the header plus the four rows of the previous search, with their cells
    // emptied.
    EXPECT_EQ(f.MSFlexGrid1.Rows(), 5);
    EXPECT_TRUE(Lista().isEmpty());
}

TEST_F(Consulta, LasFechasErradasSeRechazanAntesDeCorrerSentencias) {
    struct Caso {
        const char* desde;
        const char* hasta;
        const char* mensaje;
    };
    // 31/02/2026 does not exist; ayer is not a date; a trailing quote and a bare time are refused
    // too. A valid pair in reverse order gets a different message that names the filtered column.
    const Caso casos[] = {
        {"31/02/2026", "", "La Fecha Ingresada no es válida!!!"},
        {"", "ayer", "La Fecha Ingresada no es válida!!!"},
        {"01/03/2024'", "", "La Fecha Ingresada no es válida!!!"},
        {"10:30", "", "La Fecha Ingresada no es válida!!!"},
        {"02/02/2024", "15/01/2024", "Desde Mayor que Hasta, Campo : BRISOMAR.FECHACARGA"},
    };
    f.CmdBuscar_Click();
    // The first search fills the list, so the emptied list after each bad date shows that the list
    // was cleared and no search ran.
    ASSERT_EQ(Lista().size(), 4);
    for (const Caso& c : casos) {
        Caja("FechaDesde").SetText(QString::fromUtf8(c.desde));
        Caja("FechaHasta").SetText(QString::fromUtf8(c.hasta));
        respuestas.Espera(Respuesta::Aceptar);
        f.CmdBuscar_Click();
        ASSERT_EQ(respuestas.Cajas().size(), 1) << c.desde << c.hasta;
        EXPECT_EQ(respuestas.Cajas()[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Atención"));
        EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Informacion);
        EXPECT_TRUE(Lista().isEmpty());   // cleared, not searched
        respuestas.Olvida();
    }
}

TEST_F(Consulta, ElDobleClicMuestraLaCabeceraYTodosLosRenglonesConCotizacionYOrden) {
    f.CmdBuscar_Click();
    f.MSFlexGrid1.MueveA(FilaDe(QStringLiteral("000100000001X")), 3);
    f.MSFlexGrid1_DblClick();
    // The 13-character number 000100000001X splits into branch 0001, number 00000001 and letter X.
    EXPECT_EQ(Caja("SUCURSAL").Text(), QStringLiteral("0001"));
    EXPECT_EQ(Caja("NUMERO").Text(), QStringLiteral("00000001"));
    EXPECT_EQ(Caja("LETRA").Text(), QStringLiteral("X"));
    EXPECT_EQ(Caja("FECHA").Text(), QStringLiteral("01/03/2024 08:40:12"));
    EXPECT_EQ(Caja("FECHACOMPROMETIDO").Text(), QStringLiteral("04/03/2024"));
    EXPECT_EQ(Caja("Comentario").Text(), QStringLiteral("Primera"));
    EXPECT_EQ(Caja("Proveedor").Text(), QStringLiteral("P001"));
    EXPECT_EQ(f.lblProv, QStringLiteral("Ferretería Norte"));
    EXPECT_TRUE(f.SolicitudCargada);

    // Both lines, pending and processed.
    ASSERT_EQ(f.MSFlexGrid2.Rows(), 3);
    // The two lines of requisition 1 come in either order. tor picks the screw row, and 3 - tor
    // gives the other one: 2 when tor is 1, and 1 when tor is 2.
    int tor = f.MSFlexGrid2.TextMatrix(1, 0) == QStringLiteral("TOR840") ? 1 : 2;
    const int dis = 3 - tor;
    const auto celda = [&](int r, int c) { return f.MSFlexGrid2.TextMatrix(r, c); };
    EXPECT_EQ(celda(tor, 1), QStringLiteral("Tornillo hexagonal 8 x 40"));
    EXPECT_EQ(celda(tor, 2), QStringLiteral("UN"));
    EXPECT_EQ(celda(tor, 3), QStringLiteral("16"));
    // Columns 7 to 10 come from the article master: barcode, type, presentation and unit. Columns
    // 11 and 12 give the date and number of the quotation named in the line's SCOT. Columns 13 and
    // 14 give the purchase order whose origin is that quotation.
    EXPECT_EQ(celda(tor, 7), QStringLiteral("7790001"));
    EXPECT_EQ(celda(tor, 8), QStringLiteral("FIJ"));
    EXPECT_EQ(celda(tor, 9), QStringLiteral("Caja x 100"));
    EXPECT_EQ(celda(tor, 10), QStringLiteral("CJ"));
    EXPECT_EQ(celda(tor, 11), QStringLiteral("02/03/2024"));
    EXPECT_EQ(celda(tor, 12), QStringLiteral("000100000012X"));
    EXPECT_EQ(celda(tor, 13), QStringLiteral("04/03/2024"));
    EXPECT_EQ(celda(tor, 14), QStringLiteral("000300000077X"));
    EXPECT_EQ(celda(dis, 0), QStringLiteral("DIS115"));
    // DIS115 has no article row and no quotation, so these columns stay empty.
    for (int c : {7, 8, 9, 10, 11, 13, 14}) EXPECT_EQ(celda(dis, c), QString()) << c;

    // The status bar of a line: its article data and the "Equiv" text.
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    f.MSFlexGrid2.MueveA(tor, 1);
    f.MuestraDatosLinea();
    // Panel 0 holds the barcode, panel 2 the presentation and panel 3 the Equiv text.
    EXPECT_EQ(f.StatusBar1[0], QStringLiteral("7790001"));
    EXPECT_EQ(f.StatusBar1[2], QStringLiteral("Caja x 100"));
    // 16 UN of an article counted in boxes of 100 (1 UN = 0,01 CJ).
    EXPECT_EQ(f.StatusBar1[3], QStringLiteral("Equiv 0,16 CJ"));
    // With the quantity cell emptied, the Equiv panel is blank rather than showing zero.
    f.MSFlexGrid2.SetTextMatrix(tor, 3, QString());
    f.MuestraDatosLinea();
    EXPECT_EQ(f.StatusBar1[3], QString());
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// The "Equiv" text says what the requisition window says of the same line:
// the line's quantity in the article's base unit. Screws counted in units
// and bought in boxes of 100: a line of 1 CJ is 100 UN, one of 40 UN is 40 UN.
TEST_F(Consulta, LaBarraDeEstadoMuestraElRenglonEnLaUnidadBaseDelArticuloComoLaVentanaDeSolicitudes) {
    // An S_TA_EQUIV row means one IDUNIDAD_EQUIV equals COEFICIENTE of the article's IDUNIDAD.
    // Here 1 CJ times 100 gives 100 UN, and for TOR840 16 UN times 0.01 gives 0,16 CJ. A line
    // already in the base unit, 40 UN, is shown unchanged.
    base.Sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, UD_CPRA) VALUES "
                            "('TOR850', 'Tornillo 8 x 50', 'UN', 'CJ')"));
    base.Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                            "('TOR850', 'UN', 'CJ', 100)"));
    base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                            "SECUENCIA) VALUES ('000100000004X', 'TOR850', 'Tornillo 8 x 50', 'CJ', 1, 1, 2), "
                            "('000100000004X', 'TOR850', 'Tornillo 8 x 50', 'UN', 40, 1, 3)"));
    f.CmdBuscar_Click();
    f.MSFlexGrid1.MueveA(FilaDe(QStringLiteral("000100000004X")), 0);
    f.MSFlexGrid1_DblClick();
    QStringList equiv;
    // Only the two TOR850 rows are read; they come in no fixed order, so the texts are sorted
    // before comparing.
    for (int r = 1; r < f.MSFlexGrid2.Rows(); ++r) {
        if (f.MSFlexGrid2.TextMatrix(r, 0) != QLatin1String("TOR850")) continue;
        f.MSFlexGrid2.MueveA(r, 1);
        f.MuestraDatosLinea();
        equiv << f.MSFlexGrid2.TextMatrix(r, 2) + QStringLiteral(": ") + f.StatusBar1[3];
    }
    equiv.sort();
    EXPECT_EQ(equiv, (QStringList{QStringLiteral("CJ: Equiv 100 UN"), QStringLiteral("UN: Equiv 40 UN")}));
}

// After every load the status bar tells the line the detail grid stands
// on, not the line last clicked in the requisition shown before: screws
// counted in units and bought in boxes of 100, a requisition of 0,25 and 3
// boxes, then one of 16 units.
TEST_F(Consulta, LaBarraDeEstadoSigueAlRenglonActualTrasCadaCarga) {
    // Requisition 4 gains two CJ lines, 0.25 and 3, and a new requisition 5 holds one line of 16
    // UN.
    base.Sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, UD_CPRA, CODIGOBARRA) "
                            "VALUES ('TOR850', 'Tornillo 8 x 50', 'UN', 'CJ', '7790850')"));
    base.Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                            "('TOR850', 'UN', 'CJ', 100)"));
    base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                            "SECUENCIA) VALUES ('000100000004X', 'TOR850', 'Tornillo 8 x 50', 'CJ', 0.25, 1, 2), "
                            "('000100000004X', 'TOR850', 'Tornillo 8 x 50', 'CJ', 3, 1, 3)"));
    base.Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, "
                            "UNEGOCIO, MODO, FINALIZADA) VALUES ('000100000005X', '2024-04-01 09:00:00', "
                            "'2024-04-03 00:00:00', 'JUAN', 'Quinta', '   1', '', 0)"));
    base.Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                            "SECUENCIA) VALUES ('000100000005X', 'TOR850', 'Tornillo 8 x 50', 'UN', 16, 1, 1)"));
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    f.CmdBuscar_Click();
    f.MSFlexGrid1.MueveA(FilaDe(QStringLiteral("000100000004X")), 0);
    f.MSFlexGrid1_DblClick();
    int tresCajas = -1;
    for (int r = 1; r < f.MSFlexGrid2.Rows(); ++r)
        if (f.MSFlexGrid2.TextMatrix(r, 2) == QLatin1String("CJ") && f.MSFlexGrid2.TextMatrix(r, 3) == QLatin1String("3"))
            tresCajas = r;
    ASSERT_GT(tresCajas, 0);
    f.MSFlexGrid2.MueveA(tresCajas, 1);
    // RowColChange refreshes the bar for the cell the detail grid moved to: 3 CJ times 100 gives
    // 300 UN.
    f.MSFlexGrid2_RowColChange();
    ASSERT_EQ(f.StatusBar1[3], QStringLiteral("Equiv 300 UN"));

    f.MSFlexGrid1.MueveA(FilaDe(QStringLiteral("000100000005X")), 0);
    // Loading requisition 5 must put the detail grid on row 1 and refresh the bar from that line,
    // 16 UN, instead of keeping 300 UN from the row picked before.
    f.MSFlexGrid1_DblClick();
    ASSERT_EQ(f.MSFlexGrid2.Rows(), 2);
    EXPECT_EQ(f.MSFlexGrid2.Row(), 1);
    EXPECT_EQ(f.StatusBar1[0], QStringLiteral("7790850"));
    EXPECT_EQ(f.StatusBar1[3], QStringLiteral("Equiv 16 UN"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Consulta, ElDobleClicConUnProveedorDesconocidoAvisaYCargaIgual) {
    Usuario(QStringLiteral("ANA"));
    f.CmdBuscar_Click();
    f.MSFlexGrid1.MueveA(FilaDe(QStringLiteral("000100000003X")), 0);
    respuestas.Espera(Respuesta::Aceptar);
    // Requisition 3's supplier code has no MA_CUENTAS row, so loading it shows one Critico box and
    // sets lblProv to three dots. The detail still loads, with the markup text kept as typed.
    f.MSFlexGrid1_DblClick();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("El proveedor ingresado es inexistente."));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador..."));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Critico);
    EXPECT_EQ(f.lblProv, QStringLiteral("..."));
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(1, 1), QStringLiteral("<script>x</script>"));

    // An empty list row changes nothing.
    f.Inicializa();
    f.MSFlexGrid1.MueveA(1, 0);
    f.MSFlexGrid1_DblClick();
    EXPECT_EQ(Caja("NUMERO").Text(), QStringLiteral("00000003"));
}

TEST_F(Consulta, ValidacionDeLasCajas) {
    struct Caso {
        const char* campo;
        const char* valor;
        const char* queda;     // the box's text afterwards
        const char* mensaje;   // "" when accepted
    };
    // FECHA is set first so the delivery date has a load date to compare with: the same day is
    // refused and the next day is accepted.
    Caja("FECHA").SetText(QStringLiteral("06/03/2024 09:15:30"));
    // Number boxes are zero-padded to their width, so 12 becomes 0012 for the branch and 00000012
    // for the number. The supplier's optional code FN resolves to P001, while an unknown code with
    // a quote is refused and kept as typed. The suggested supplier and FechaDesde are not checked
    // here; a bad FechaDesde is caught at search time instead.
    const Caso casos[] = {
        {"SUCURSAL", "12", "0012", ""},
        {"NUMERO", "12", "00000012", ""},
        {"NUMERO", "00000123", "00000123", ""},
        {"NUMERO", "", "", "Se debe informar el Campo: NUMERO"},
        {"LETRA", "", "", "Se debe informar el Campo: LETRA"},
        {"FECHACOMPROMETIDO", "06/03/2024", "06/03/2024", "La Fecha de entrega no puede ser inferior a la de carga!!!"},
        {"FECHACOMPROMETIDO", "07/03/2024", "07/03/2024", ""},
        {"FECHACOMPROMETIDO", "", "", "Debe informar la fecha!!!"},
        {"FECHACOMPROMETIDO", "30/02/2024", "30/02/2024", "La Fecha Ingresada no es válida!!!"},
        {"Proveedor", "FN", "P001", ""},
        {"Proveedor", "ZZ'9", "ZZ'9", "El proveedor ingresado es inexistente."},
        {"ProveedorSug", "ZZ9", "ZZ9", ""},
        {"FechaDesde", "no es fecha", "no es fecha", ""},
    };
    for (const Caso& c : casos) {
        CampoTexto& caja = Caja(c.campo);
        caja.SetText(QString::fromUtf8(c.valor));
        // An empty mensaje marks an accepted value; only refusals queue an answer for the box.
        const bool refusa = *c.mensaje != 0;
        if (refusa) respuestas.Espera(Respuesta::Aceptar);
        f.CampoValida(caja);
        EXPECT_EQ(f.ConError, refusa) << c.campo << " " << c.valor;
        EXPECT_EQ(caja.Text(), QString::fromUtf8(c.queda)) << c.campo;
        ASSERT_EQ(respuestas.Cajas().size(), refusa ? 1 : 0) << c.campo << " " << c.valor;
        if (refusa) {
            EXPECT_EQ(respuestas.Cajas()[0].texto, QString::fromUtf8(c.mensaje));
        }
        respuestas.Olvida();
    }
}

// Every box with a lookup, by F5 and by the right mouse button, on the demo
// database with the program's lookup definitions: each opens its list (the
// suppliers' included) and the choice lands in the box, validated.
TEST(ConsultaDemo, CadaConsultaDeLaVentanaAbreYEscribeSuEleccion) {
    EntornoInicio entorno;
    BaseDePrueba base(true);
    RespondedorDePrueba respuestas;
    // AnfitrionGuionado stands in for modal dialogs. Espera registers, by dialog name, a callback
    // that acts on the dialog in the user's place.
    AnfitrionGuionado anfitrion;
    ConectaGDatos(base.Archivo());
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    gUsuario = QStringLiteral("JUAN");
    gDatos().UsuarioAplicacion = gUsuario;
    // Loads the program's lookup definitions into the global query object; the end of the test
    // resets that object and the regional settings.
    PreparaConsulta(QString(), ArchivoConsultasPrograma());
    DefineConsultas(gConsulta().ArchivoConsultas);
    FrmConsultaSC f;
    f.Form_Load();
    struct Caso {
        const char* campo;
        const char* dialogo;
        const char* queda;
        const char* etiqueta;   // lblProv afterwards, when it matters
    };
    const Caso casos[] = {
        {"FechaDesde", "PideFecha", "05/03/2024", nullptr},
        {"FechaHasta", "PideFecha", "05/03/2024", nullptr},
        {"FECHA", "PideFecha", "05/03/2024", nullptr},
        {"FECHACOMPROMETIDO", "PideFecha", "05/03/2024", nullptr},
        {"ProveedorSug", "KelvaraConsulta", "21101002", nullptr},
        {"Proveedor", "KelvaraConsulta", "21101003", "Lubricantes Demo S.A."},
    };
    // Each box is tried twice: first with focus and F5, then with a press of mouse button 2. The
    // box is emptied before each try.
    for (bool raton : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.campo) + (raton ? " click" : " F5"));
            CampoTexto& caja = *f.Caja(QString::fromLatin1(c.campo));
            caja.SetText(QString());
            // The delivery-date box needs a load date before it, otherwise the chosen date could
            // not pass validation.
            if (QByteArray(c.campo) == "FECHACOMPROMETIDO") f.Caja(QStringLiteral("FECHA"))->SetText(QStringLiteral("01/03/2024"));
            QStringList codigos;
            anfitrion.Espera(QString::fromLatin1(c.dialogo), [&](DialogoModal& d) {
                // Date dialogs accept 5 March 2024. List dialogs record every code and select the
                // row holding the wanted code before accepting.
                if (auto* fecha = dynamic_cast<DialogoFecha*>(&d)) {
                    fecha->Acepta(QDate(2024, 3, 5));
                    return;
                }
                auto& l = static_cast<KelvaraConsulta&>(d);
                for (int i = 0; i < l.Filas.size(); ++i) {
                    const QString codigo = l.Filas[i].value(l.ColumnaCodigo()).trimmed();
                    codigos << codigo;
                    if (codigo == QLatin1String(c.queda)) l.SeleccionaFila(i);
                }
                l.Acepta();
            });
            if (raton) {
                f.TxtFields_MouseDown(caja.Index, 2);
            } else {
                f.TxtFields_GotFocus(caja.Index);
                int f5 = Tecla::F5;
                f.Form_KeyDown(f5, 0);
            }
            // Pendientes at 0 shows that the expected dialog opened, and an empty box list shows
            // that the choice passed validation.
            EXPECT_EQ(anfitrion.Pendientes(), 0);
            EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
            respuestas.Olvida();
            if (QByteArray(c.dialogo) == "KelvaraConsulta") {
                // On the demo database, both supplier lookups list three codes.
                EXPECT_EQ(codigos.size(), 3);
            }
            EXPECT_EQ(caja.Text(), QString::fromLatin1(c.queda));
            if (c.etiqueta) {
                EXPECT_EQ(f.lblProv, QString::fromUtf8(c.etiqueta));
            }
        }
    }
    gConsulta() = KelvaraConsulta();
    Regional::Restablece();
}

// A check that cannot finish refuses the value; Retry runs it again, any
// other answer leaves it refused.
TEST_F(Consulta, UnErrorEnLaValidacionRechazaYReintentarLaCorreDeNuevo) {
    // Takes the connection out of the data object, wraps it in ConexionEnvuelta and puts it back,
    // so Antes sees each statement before it runs. Suelta at the end gives the bare connection
    // back.
    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    int fallas = 0;
    e.Antes = [&](const QString& sql) {
        // While fallas is positive, a statement that touches MA_CUENTAS throws Falla 1222 and
        // lowers the count, so exactly one attempt fails in each case.
        if (fallas > 0 && sql.contains(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive)) {
            --fallas;
            throw Falla(1222, QStringLiteral("Lock request time out period exceeded."));
        }
    };
    // The account branch checks the code straight through the data object.
    CampoTexto caja;
    // A box bound to CUENTA, which is not one of the form's boxes, sends CampoValida into its
    // account branch.
    caja.DataField = QStringLiteral("CUENTA");
    caja.SetText(QStringLiteral("P001"));
    struct Caso {
        int respuesta;
        bool refusa;
    };
    // Reintentar runs the check again, and it passes because fallas is back to 0; Abortar and
    // Ignorar leave the value refused. Each case shows exactly one box, and its text carries the
    // error number.
    for (const Caso& c : {Caso{Respuesta::Reintentar, false}, Caso{Respuesta::Abortar, true},
                          Caso{Respuesta::Ignorar, true}}) {
        SCOPED_TRACE(c.respuesta);
        fallas = 1;
        respuestas.Espera(c.respuesta);
        f.CampoValida(caja);
        EXPECT_EQ(f.ConError, c.refusa);
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("1222")));
        respuestas.Olvida();
    }
    gDatos().CambiaConexion(e.Suelta());
}

TEST_F(Consulta, ImprimeLaSolicitudMostradaYNadaSinUna) {
    AppDePrueba();
    // Sends the global printer's output to a PDF file; printing with no requisition loaded must
    // not create that file.
    SalidaPdf pdf(QDir(entorno.Temporal()).filePath(QStringLiteral("solicitud.pdf")));
    gImpresor().EstableceSalida(&pdf);
    f.CmdImprimir_Click();   // no requisition shown: nothing at all
    EXPECT_FALSE(QFile::exists(pdf.Archivo()));
    f.CmdBuscar_Click();
    f.MSFlexGrid1.MueveA(FilaDe(QStringLiteral("000100000002X")), 0);
    f.MSFlexGrid1_DblClick();
    f.CmdBuscar_Click();   // a new search keeps the header shown
    f.CmdImprimir_Click();
    gImpresor().EstableceSalida(nullptr);
    ASSERT_TRUE(QFile::exists(pdf.Archivo()));
    // The text check needs the pdftotext tool and is skipped without it; the file's existence has
    // already been checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf.Archivo(), QStringLiteral("-")});
    p.waitForFinished();
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("000100000002X")));
    // The printout carries the line description, apostrophe included.
    EXPECT_TRUE(texto.contains(QStringLiteral("Guante O'Brien")));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Consulta, ExcelExportaLaListaConSuTitulo) {
    // USAEXCEL set to SI makes CmdExcel write .xlsx with no question.
    base.Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('USAEXCEL', 'SI')"));
    QStringList abiertos;
    EstableceCarpetaExportacion([this] { return entorno.Temporal(); });
    EstableceAbreArchivo([&](const QString& r) {
        abiertos << r;
        return true;
    });
    f.CmdBuscar_Click();
    f.CmdExcel_Click();
    // The hooks are cleared before the assertions, because a failed ASSERT returns early and would
    // leave them pointing at this test's locals.
    EstableceCarpetaExportacion({});
    EstableceAbreArchivo({});
    EstableceCartel(nullptr);
    ASSERT_EQ(abiertos.size(), 1);
    LectorXlsx x(abiertos[0]);
    EXPECT_EQ(x.celdas.value("B1").valor, QStringLiteral("Solicitudes de compras"));
    EXPECT_EQ(x.celdas.value("A2").valor, QStringLiteral("Nro Solicitud"));
    // J2 holds the tenth title, OT, so all ten list columns are exported; B3 is the Fecha column,
    // written as a date.
    EXPECT_EQ(x.celdas.value("J2").valor, QStringLiteral("OT"));
    EXPECT_EQ(x.celdas.value("A3").valor, QStringLiteral("000100000001X"));
    EXPECT_EQ(x.celdas.value("B3").estilo.formato, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(x.celdas.value("J3").estilo.fondo, QStringLiteral("FFFFFFFF"));
}

TEST_F(Consulta, AbreModalYLasTeclasLleganALosManejadores) {
    AnfitrionGuionado anfitrion;
    bool visto = false;
    // The callback loads the form and searches, then tries a second opening, which must show
    // nothing, and cancels, which unloads the form.
    anfitrion.Espera(QStringLiteral("FrmConsultaSC"), [&](DialogoModal& d) {
        auto& v = static_cast<FrmConsultaSC&>(d);
        d.Form_Load();
        v.CmdBuscar_Click();
        visto = v.MSFlexGrid1.Rows() == 5;
        // Another opening while this one is open does nothing.
        MuestraConsultaSolicitudes();
        v.CmdCancelar_Click();
        EXPECT_TRUE(v.Descargado());
    });
    MuestraConsultaSolicitudes();
    EXPECT_TRUE(visto);
    // Mostrados lists each dialog shown; a single FrmConsultaSC shows that the nested call opened
    // nothing.
    EXPECT_EQ(anfitrion.Mostrados, QStringList{QStringLiteral("FrmConsultaSC")});

    // F5 in a date box opens the date picker and validates the choice.
    anfitrion.Espera(QStringLiteral("PideFecha"), [](DialogoModal& d) {
        auto& fecha = static_cast<DialogoFecha&>(d);
        fecha.Acepta(QDate(2024, 3, 5));
    });
    // IndiceCampo finds the box's index so that focus lands on FechaHasta before F5 is pressed.
    f.TxtFields_GotFocus(f.Campos.IndiceCampo(QStringLiteral("FechaHasta"), f.TxtFields));
    int f5 = Tecla::F5;
    f.Form_KeyDown(f5, 0);
    EXPECT_EQ(Caja("FechaHasta").Text(), QStringLiteral("05/03/2024"));
    // F5 in the description box does nothing.
    f.TxtFields_GotFocus(f.Campos.IndiceCampo(QStringLiteral("Detalle"), f.TxtFields));
    f.Form_KeyDown(f5, 0);
    // Two dialogs, the form and the date picker, so F5 in Detalle added none.
    EXPECT_EQ(anfitrion.Mostrados.size(), 2);
}

TEST_F(Consulta, CadaBotonTieneSuPropiaLetraAlt) {
    AppDePrueba();
    std::unique_ptr<QDialog> vista = f.CreaVista(nullptr);
    Muestra(*vista);
    // LetrasRepetidas runs on the shown view and reports any Alt letter that two buttons share.
    EXPECT_EQ(LetrasRepetidas(*vista), QStringList());
    vista->close();
}

TEST_F(Consulta, LaVentanaMuestraLaListaYLaSolicitudElegida) {
    AppDePrueba();
    std::unique_ptr<QDialog> vista = f.CreaVista(nullptr);
    Muestra(*vista);
    EXPECT_EQ(vista->windowTitle(), FrmConsultaSC::Caption());
    auto* buscar = vista->findChild<QPushButton*>(QStringLiteral("CmdBuscar"));
    ASSERT_TRUE(buscar);
    EXPECT_EQ(buscar->text(), QStringLiteral("&Ejecutar"));
    buscar->click();
    auto* lista = vista->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(lista);
    // The model holds four rows, while the grid has five including its title row 0.
    EXPECT_EQ(lista->model()->rowCount(), 4);
    // Model rows are grid rows minus one, because the grid's title row is not a model row.
    const QModelIndex celda = lista->model()->index(FilaDe(QStringLiteral("000100000001X")) - 1, 2);
    // Clicking this cell with the true flag loads requisition 1, as the supplier label then shows.
    Clic(lista->viewport(), lista->visualRect(celda).center(), true);
    EXPECT_EQ(vista->findChild<QLabel*>(QStringLiteral("lblProv"))->text(), QStringLiteral("Ferretería Norte"));
    EXPECT_TRUE(vista->findChild<QLineEdit*>(QStringLiteral("TxtFields_8"))->isReadOnly());
    // This box shows the padded number 00000001 and cannot be edited in the view.
    EXPECT_EQ(vista->findChild<QLineEdit*>(QStringLiteral("TxtFields_8"))->text(), QStringLiteral("00000001"));
    vista->findChild<QPushButton*>(QStringLiteral("CmdCancelar"))->click();
    // Cancelar in the view unloads the form behind it.
    EXPECT_TRUE(f.Descargado());
}

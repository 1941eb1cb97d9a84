// The status window over a fixture of requisitions in every line state: the
// rows of the own-user and all-users lists, their colours, the title, a user
// name with an apostrophe, and the one modeless window on screen.
#include "platform/AppDePrueba.h"
#include "requisition/FrmSolicitudesFinalizadas.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Background the fixture expects on rows with no state colour: the pending line of finalized
// requisition 2 and the accepted line of requisition 3 that has no authorization date.
constexpr long kSinColor = 0;

class SolicitudesFinalizadas : public ::testing::Test {
protected:
    // Each test gets a fresh database, connects the global data object to it and works as ANA of
    // unit 0001; TearDown puts the globals back.
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(false);
        // Each row tests one filter: 1 to 4 are ANA's in unit 0001, 5 is LUIS's, 6 is in unit
        // 0002, and 7's user holds an apostrophe (doubled, as SQL writes it). Requisition 1 mixes
        // two pending lines with one accepted line that has an authorization date; requisition 4's
        // line has a confirmation date.
        base_->Sql(QStringLiteral(R"(
INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, FINALIZADA) VALUES
 ('000100000001X', '2026-03-01 00:00:00', '2026-03-05 00:00:00', 'ANA', 'dos estados', '0001', 0),
 ('000100000002X', '2026-03-02 00:00:00', NULL, 'ANA', 'finalizada', '0001', 1),
 ('000100000003X', '2026-03-03 00:00:00', NULL, 'ANA', 'rechazo', '0001', 0),
 ('000100000004X', '2026-03-04 00:00:00', NULL, 'ANA', 'confirmada', '0001', 0),
 ('000100000005X', '2026-03-05 00:00:00', NULL, 'LUIS', 'de otro', '0001', 0),
 ('000100000006X', '2026-03-06 00:00:00', NULL, 'ANA', 'otra unidad', '0002', 0),
 ('000100000007X', '2026-03-07 00:00:00', NULL, 'O''Brien', 'apostrofo', '0001', 0);
INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, FHHSAUTORIZACION, FHHSCONFIRMACION, OBSERVACIONES) VALUES
 ('000100000001X', 'A1', 1, NULL, NULL, 'pendiente'),
 ('000100000001X', 'A2', 1, NULL, NULL, 'pendiente'),
 ('000100000001X', 'A3', 0, '2026-03-02 10:00:00', NULL, 'aceptada'),
 ('000100000002X', 'A1', 1, NULL, NULL, 'pendiente de finalizada'),
 ('000100000003X', 'A1', 0, NULL, NULL, 'aceptada sin fecha'),
 ('000100000003X', 'A2', 2, NULL, NULL, 'rechazada'),
 ('000100000004X', 'A1', 1, NULL, '2026-03-05 09:00:00', 'confirmada'),
 ('000100000005X', 'A1', 2, NULL, NULL, 'de luis'),
 ('000100000006X', 'A1', 1, NULL, NULL, 'otra unidad'),
 ('000100000007X', 'A1', 1, NULL, NULL, 'de obrien');
)"));
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base_->Archivo();
        // An ASSERT in SetUp ends the test here if the file cannot be opened, printing the
        // connection's last error.
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
        // The login name and gUsuario differ: the title and the own-user filter use gUsuario.
        gDatos().UsuarioSesion = QStringLiteral("login_ana");
        gUsuario = QStringLiteral("ANA");
        gUNegocio = QStringLiteral("0001");
    }
    void TearDown() override { ReiniciaGlobales(); }

    // The login is lowercase and the administrators list uppercase; the all-users test expects
    // this login to count as an administrator.
    void HazAdministrador() {
        gDatos().ajustes.administradores = {QStringLiteral("JEFE")};
        gDatos().UsuarioAplicacion = QStringLiteral("jefe");
    }

    // Every list row as "number|observations|colour", sorted (lines of one
    // requisition come in no fixed order); the colour is checked on every cell.
    static QStringList Filas(const Grilla& g) {
        QStringList filas;
        // Row 0 holds the titles and is skipped.
        for (int f = 1; f < g.Rows(); ++f) {
            const long color = g.ColorFondo(f, 0);
            // Column 0's colour stands for the row, and every other cell of the row must match it.
            for (int c = 1; c < g.Cols(); ++c) EXPECT_EQ(g.ColorFondo(f, c), color) << "fila " << f << " col " << c;
            // Column 0 is the number and column 4 the observations; the colour goes in hex, so
            // kSinColor gives "0".
            filas << g.TextMatrix(f, 0) + QLatin1Char('|') + g.TextMatrix(f, 4) + QLatin1Char('|') +
                         QString::number(color, 16);
        }
        // Sorting makes the comparison independent of the order the query returns lines in.
        std::sort(filas.begin(), filas.end());
        return filas;
    }
    // Builds the same "number|observations|hex colour" text as Filas, for the expected lists.
    static QString Fila(const char* nro, const char* obs, long color) {
        return QString::fromLatin1(nro) + QLatin1Char('|') + QString::fromLatin1(obs) + QLatin1Char('|') +
               QString::number(color, 16);
    }

    std::unique_ptr<BaseDePrueba> base_;
};

TEST_F(SolicitudesFinalizadas, ListaDelUsuarioConColores) {
    FrmSolicitudesFinalizadas f;
    f.Form_Load();
    EXPECT_EQ(f.LblSol, QStringLiteral("Estado de Solicitudes Realizadas (del usuario: ANA)"));
    const Grilla& g = f.MSFlexGrid1;
    ASSERT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Nro Solicitud"));
    EXPECT_EQ(g.TextMatrix(0, 4), QStringLiteral("Observaciones"));
    EXPECT_EQ(g.ColWidth(1), 2000);
    // Requisition 1's two pending lines show once; 4 is left out of the own-user list (its only
    // line is confirmed), and 5, 6 and 7 belong to another user or unit.
    EXPECT_EQ(Filas(g), (QStringList{
                            Fila("000100000001X", "aceptada", FrmSolicitudesFinalizadas::ColorAceptada),
                            Fila("000100000001X", "pendiente", FrmSolicitudesFinalizadas::ColorPendiente),
                            Fila("000100000002X", "pendiente de finalizada", kSinColor),
                            Fila("000100000003X", "aceptada sin fecha", kSinColor),
                            Fila("000100000003X", "rechazada", FrmSolicitudesFinalizadas::ColorRechazada),
                        }));
    // Header values in their columns.
    int fila = 1;
    while (fila < g.Rows() && g.TextMatrix(fila, 0) != QStringLiteral("000100000001X")) ++fila;
    // Stops before TextMatrix is read at a row past the end.
    ASSERT_LT(fila, g.Rows());
    EXPECT_FALSE(g.TextMatrix(fila, 1).isEmpty());
    EXPECT_FALSE(g.TextMatrix(fila, 2).isEmpty());
    EXPECT_EQ(g.TextMatrix(fila, 3), QStringLiteral("dos estados"));
    // The width follows the columns.
    EXPECT_EQ(g.Width(), 14900);
    EXPECT_EQ(f.Width, 14910);
}

TEST_F(SolicitudesFinalizadas, TodosLosUsuariosIncluyeConfirmadas) {
    HazAdministrador();
    FrmSolicitudesFinalizadas f;
    f.Form_Load();
    EXPECT_EQ(f.LblSol, QStringLiteral("Estado de Solicitudes Realizadas (de Todos los Usuarios)"));
    const QStringList filas = Filas(f.MSFlexGrid1);
    // ANA's five rows plus requisitions 4, 5 and 7; 6 stays out because it is in unit 0002.
    EXPECT_EQ(filas.size(), 8);
    EXPECT_TRUE(filas.contains(Fila("000100000004X", "confirmada", FrmSolicitudesFinalizadas::ColorPendiente)));
    EXPECT_TRUE(filas.contains(Fila("000100000005X", "de luis", FrmSolicitudesFinalizadas::ColorRechazada)));
    EXPECT_TRUE(filas.contains(Fila("000100000007X", "de obrien", FrmSolicitudesFinalizadas::ColorPendiente)));
    for (const QString& fl : filas) EXPECT_FALSE(fl.startsWith(QStringLiteral("000100000006X")));
}

TEST_F(SolicitudesFinalizadas, UsuarioSinSolicitudesYNombresConApostrofo) {
    gUsuario = QStringLiteral("PEDRO");
    FrmSolicitudesFinalizadas vacia;
    vacia.Form_Load();
    EXPECT_EQ(vacia.LblSol, QStringLiteral("Estado de Solicitudes Realizadas (del usuario: PEDRO)"));
    // With no rows the grid keeps its title row and one empty row, which Filas reads as "||0".
    EXPECT_EQ(Filas(vacia.MSFlexGrid1), QStringList{QStringLiteral("||0")});   // titles and the empty design row
    EXPECT_EQ(vacia.MSFlexGrid1.TextMatrix(0, 0), QStringLiteral("Nro Solicitud"));

    // The user name and the business unit are literals: an apostrophe is data.
    gUsuario = QStringLiteral("O'Brien");
    // The name goes into the SQL as a literal with its apostrophe doubled, so the row of user
    // O'Brien matches.
    EXPECT_TRUE(vacia.SqlEstados().contains(QStringLiteral("BRISOMAR.USUARIO = 'O''Brien'")));
    FrmSolicitudesFinalizadas obrien;
    obrien.Form_Load();
    EXPECT_EQ(Filas(obrien.MSFlexGrid1),
              QStringList{Fila("000100000007X", "de obrien", FrmSolicitudesFinalizadas::ColorPendiente)});

    // The quotes stay inside the literal: no unit has that code, so only the empty row shows.
    gUNegocio = QStringLiteral("0' OR '1'='1");
    FrmSolicitudesFinalizadas inyeccion;
    inyeccion.Form_Load();
    EXPECT_EQ(Filas(inyeccion.MSFlexGrid1), QStringList{QStringLiteral("||0")});
}

TEST_F(SolicitudesFinalizadas, PintarFilaSeDetieneEnElPrimerColorIgual) {
    FrmSolicitudesFinalizadas f;
    f.Form_Load();
    Grilla& g = f.MSFlexGrid1;
    // Column 2 already holds the target colour and column 0 is cleared to 0, so painting row 1
    // starts from a cell with a different colour.
    g.MueveA(1, 2);
    g.SetCellBackColor(0x123456);
    long fila = 1, color = 0x123456;
    g.MueveA(1, 0);
    g.SetCellBackColor(0);
    // Painting fills columns 0 and 1, stops at column 2, leaves column 3 untouched and the cursor
    // on (1, 2).
    f.PintarFila(fila, color);
    EXPECT_EQ(g.ColorFondo(1, 0), 0x123456);
    EXPECT_EQ(g.ColorFondo(1, 1), 0x123456);
    EXPECT_NE(g.ColorFondo(1, 3), 0x123456);   // stopped at column 2
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 2);
}

TEST_F(SolicitudesFinalizadas, ErrorDeLecturaVaAlDialogoDeError) {
    AppDePrueba();
    RespondedorDePrueba respuestas;
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Abortar);
    // With the lines table gone the status query fails; reconnecting makes the new connection read
    // the database without that table.
    base_->Sql(QStringLiteral("DROP TABLE BRISOMARDET;"));
    gDatos().Desconectar();
    ASSERT_TRUE(gDatos().Conectar());
    // Retry fails again, so there are two boxes, and Abort leaves no window registered as open.
    FrmSolicitudesFinalizadas::Muestra();
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(FrmSolicitudesFinalizadas::Abierta(), nullptr);
}

TEST_F(SolicitudesFinalizadas, AnfitrionGuionado) {
    AnfitrionGuionado anfitrion;
    QStringList vistas;
    // The scripted host does not load the form itself: the script calls Form_Load and keeps the
    // rows it sees.
    anfitrion.Espera(QStringLiteral("FrmSolicitudesFinalizadas"), [&](DialogoModal& d) {
        auto& f = static_cast<FrmSolicitudesFinalizadas&>(d);
        f.Form_Load();
        vistas = Filas(f.MSFlexGrid1);
    });
    FrmSolicitudesFinalizadas::Muestra();
    EXPECT_EQ(anfitrion.Mostrados, QStringList{QStringLiteral("FrmSolicitudesFinalizadas")});
    EXPECT_EQ(vistas.size(), 5);
    // Once the scripted showing returns, no instance is left registered as open.
    EXPECT_EQ(FrmSolicitudesFinalizadas::Abierta(), nullptr);
}

// The real window, offscreen: shown without waiting, coloured cells in the
// view, a second opening only brings it forward, closing it lets the next
// opening read afresh.
TEST_F(SolicitudesFinalizadas, VentanaRealUnaSolaInstancia) {
    AppDePrueba();
    // Muestra returns without waiting for the window to close: the window is modeless.
    FrmSolicitudesFinalizadas::Muestra();
    auto* ventana = VentanaVisible<QDialog>(QStringLiteral("FrmSolicitudesFinalizadas"));
    ASSERT_NE(ventana, nullptr);
    EXPECT_FALSE(ventana->isModal());
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Estado de Solicitudes Realizadas"));
    EXPECT_EQ(ventana->findChild<QLabel*>(QStringLiteral("LblSol"))->text(),
              QStringLiteral("Estado de Solicitudes Realizadas (del usuario: ANA)"));
    EXPECT_EQ(ventana->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("Rechazada"));
    auto* tabla = ventana->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_NE(tabla, nullptr);
    EXPECT_EQ(tabla->model()->rowCount(), 5);
    EXPECT_EQ(tabla->model()->columnCount(), 5);
    EXPECT_EQ(tabla->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nro Solicitud"));
    bool hayRojo = false;
    for (int f = 0; f < 5; ++f)
        hayRojo |= tabla->model()->data(tabla->model()->index(f, 0), Qt::BackgroundRole).value<QColor>() == QColor(255, 0, 0);
    EXPECT_TRUE(hayRojo);
    FrmSolicitudesFinalizadas* logica = FrmSolicitudesFinalizadas::Abierta();
    ASSERT_NE(logica, nullptr);

    // A new rejected line on requisition 1, added while the window is open.
    base_->Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, ESTADO, OBSERVACIONES) "
                              "VALUES ('000100000001X', 2, 'nueva');"));
    // A second Muestra brings back the same instance and does not run the query again.
    FrmSolicitudesFinalizadas::Muestra();
    EXPECT_EQ(FrmSolicitudesFinalizadas::Abierta(), logica);
    EXPECT_EQ(tabla->model()->rowCount(), 5);   // not read again

    ventana->close();
    // The event loop is pumped twice before Abierta() is expected to report no window.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(FrmSolicitudesFinalizadas::Abierta(), nullptr);
    FrmSolicitudesFinalizadas::Muestra();
    ASSERT_NE(FrmSolicitudesFinalizadas::Abierta(), nullptr);
    // Title row plus six: the new rejected line adds a row to requisition 1.
    EXPECT_EQ(FrmSolicitudesFinalizadas::Abierta()->MSFlexGrid1.Rows(), 7);   // titles + six rows
    FrmSolicitudesFinalizadas::Cierra();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(VentanaVisible<QDialog>(QStringLiteral("FrmSolicitudesFinalizadas")), nullptr);
    EXPECT_EQ(FrmSolicitudesFinalizadas::Abierta(), nullptr);
}

// Without a window manager there is no close box: the window takes the
// keyboard when it opens, and Escape closes it.
TEST_F(SolicitudesFinalizadas, EscapeCierraLaVentana) {
    AppDePrueba();
    // A shown, active owner lets the modeless window take activation and the keyboard when it
    // opens as the owner's child.
    QWidget duena;
    duena.show();
    duena.activateWindow();
    QApplication::processEvents();
    FrmSolicitudesFinalizadas::Muestra(&duena);
    QApplication::processEvents();
    auto* v = VentanaVisible<QDialog>(QStringLiteral("FrmSolicitudesFinalizadas"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), v);
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_EQ(foco->window(), v);
    // Escape is sent with its character (27) as the event text.
    PulsaTecla(foco, Qt::Key_Escape, QString(QChar(27)));
    QApplication::processEvents();
    EXPECT_EQ(VentanaVisible<QDialog>(QStringLiteral("FrmSolicitudesFinalizadas")), nullptr);
    // Called even though Escape already closed the window, so no instance outlives the test.
    FrmSolicitudesFinalizadas::Cierra();
    QApplication::processEvents();
}

}  // namespace

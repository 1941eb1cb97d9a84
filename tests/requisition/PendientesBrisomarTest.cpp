// The pending list of the requisition window and loading a stored
// requisition from it: the list after a change, the click that offers the
// linked voucher, the double click that loads the pending lines read-only,
// and what a requisition that changed since the list was read does.
#include "EntornoSolicitud.h"
#include "platform/Respondedor.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/ui/VistaGrilla.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/FrmSolicitudesFinalizadas.h"
#include "requisition/PendientesBrisomar.h"
#include <QApplication>
#include <QFontMetrics>
#include <QSet>
#include <sqlite3.h>

namespace {

class PendientesBrisomarTest : public EntornoSolicitud {
protected:
    // The window loaded for the user with the pending-list hooks set, and
    // every header validation recorded.
    FrmBrisomar& Abre(const QString& usuario = QStringLiteral("JUAN")) {
        FrmBrisomar& w = Carga(P(usuario));
        EnlazaPendientes(w, nullptr);
        w.Enlaces.CampoValida = [this](FrmBrisomar& v, CampoTexto& c) {
            validados << c.DataField + QStringLiteral("=") + c.Text();
            v.ConError = Valor(false);
        };
        return w;
    }
    int FilaDe(const FrmBrisomar& w, const QString& numero, int desde = 1) {
        for (int r = desde; r < w.MSFlexGrid1.Rows(); ++r)
            if (w.MSFlexGrid1.TextMatrix(r, 0) == numero) return r;
        return -1;
    }
    void DobleClic(FrmBrisomar& w, int fila) {
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_DblClick();
    }
    // Requisitions of several users, states and units; one with several
    // origins (one of them spelt twice, in other case and with blanks), an
    // empty origin and a line no longer pending; an order with characters
    // that need quoting; dates with and without a time, missing, and shared.
    void SiembraVariada() {
        Sql(QStringLiteral(
            "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO, FINALIZADA) "
            "VALUES ('000100000049X', '20240301 08:15:00', NULL, 'JUAN', 'Primera', '   1', 'NORMAL', 0), "
            "('000100000050X', '20240301', '20240305', 'JUAN', 'Varias órdenes', '   1', 'NORMAL', 0), "
            "('000100000051X', '20240301', '20240305', 'JUAN', 'Finalizada', '   1', 'NORMAL', 1), "
            "('000100000052X', '20240302 10:00:00', '20240305', 'PEDRO', 'De otro', '   1', '', 0), "
            "('000100000053X', '20240301', '20240305', 'JUAN', 'Otra unidad', '   2', '', 0), "
            "('000100000054X', NULL, NULL, 'JUAN', 'Orden rara', '   1', '', 0)"));
        Sql(QStringLiteral(
            "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES "
            "('000100000049X', 'TUE8', 1, 1, 'OT', 'OT0001000089X'), "
            "('000100000050X', 'TUE8', 1, 1, 'OT', 'OT0001000090X'), "
            "('000100000050X', 'TUE8', 1, 2, 'OT', 'ot0001000090x  '), "
            "('000100000050X', 'TUE8', 1, 3, '', ''), "
            "('000100000050X', 'TUE8', 1, 4, 'OT', 'OT0001000089X'), "
            "('000100000050X', 'TUE8', 0, 5, 'OT', 'OT0001000091X'), "
            "('000100000051X', 'TUE8', 1, 1, 'OT', 'OT0001000092X'), "
            "('000100000052X', 'TUE8', 1, 1, 'OT', 'OT0001000093X'), "
            "('000100000053X', 'TUE8', 1, 1, 'OT', 'OT0001000090X'), "
            "('000100000054X', 'TUE8', 1, 1, 'OT', 'O''T\"1\\\t2')"));
        Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, NROORDENDETRABAJO) VALUES "
                           "('RM', '000100000301X', '20240202', 'OT0001000090X'), "
                           "('PR', '000100000302X', '20240201', 'OT0001000089X'), "
                           "('PR', '000100000303X', '20240203', 'OT0001000090X'), "
                           "('PR', '000100000304X', '20240201', 'OT0001000091X'), "
                           "('PR', '000100000305X', '20240201', 'OT0001000093X'), "
                           "('PR', '000100000306X', '20240204', 'O''T\"1\\\t2')"));
    }
    QStringList validados;
};

TEST_F(PendientesBrisomarTest, ElDobleClicCargaSoloLosRenglonesPendientesSinEdicion) {
    Sql(QStringLiteral(
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, PRECIO, ESTADO, USUARIO, "
        "SECUENCIA, CLIENTE, OT, TCORIGEN, CPTEORIGEN) VALUES "
        "('000100000003X', 'TUE8                     ', 'Tuerca aceptada', 'UN  ', 40, NULL, 0, 'JUAN', 2, '', '', "
        "'OT', '000100000245X'),"
        "('000100000003X', 'ARA10                    ', 'Arandela rechazada', 'UN  ', 3, NULL, 2, 'JUAN', 4, '', '', "
        "'OT', '000100000245X'),"
        "('000100000003X', 'BORRADO                  ', 'Artículo dado de baja', 'UN  ', 2.5, 12.5, 1, 'JUAN', 3, "
        "'Cliente Demo', '245', 'OT', '000100000245X')"));
    FrmBrisomar& w = Abre();
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 2);
    DobleClic(w, 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());

    // Header: the number cut into its boxes, the list's dates and comment,
    // and the letter box confirmed as by Enter.
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000003/X"));
    EXPECT_EQ(Texto("FECHA"), w.MSFlexGrid1.TextMatrix(1, 1));
    EXPECT_EQ(Texto("FECHACOMPROMETIDO"), w.MSFlexGrid1.TextMatrix(1, 2));
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("OT 245 - primera entrega"));
    EXPECT_EQ(validados, QStringList{QStringLiteral("LETRA=X")});

    // Lines: the two pending ones, without stock figures.
    const Grilla& g = w.MSFlexGrid2;
    ASSERT_EQ(g.Rows(), 3);
    QStringList codigos{g.TextMatrix(1, 0), g.TextMatrix(2, 0)};
    const int tor = codigos.indexOf(QStringLiteral("TOR840")) + 1;
    const int bor = codigos.indexOf(QStringLiteral("BORRADO")) + 1;
    ASSERT_GT(tor, 0);
    ASSERT_GT(bor, 0);
    EXPECT_EQ(g.TextMatrix(tor, 1), QStringLiteral("Tornillo hexagonal 8 x 40 mm zincado"));
    EXPECT_EQ(g.TextMatrix(tor, 3).trimmed(), QStringLiteral("UN"));
    EXPECT_EQ(g.TextMatrix(tor, 4), QStringLiteral("16"));
    EXPECT_EQ(g.TextMatrix(tor, 12), QStringLiteral("OT"));
    EXPECT_EQ(g.TextMatrix(tor, 13), QStringLiteral("000100000245X"));
    EXPECT_EQ(g.TextMatrix(tor, 11).trimmed(), QStringLiteral("UN"));   // the article's own unit
    EXPECT_EQ(g.TextMatrix(bor, 6), QStringLiteral("Cliente Demo"));
    EXPECT_EQ(g.TextMatrix(bor, 7), QStringLiteral("245"));
    for (int c : {2, 8, 9, 10, 11, 14, 15}) EXPECT_TRUE(g.TextMatrix(bor, c).isEmpty()) << c;
    for (int c : {14, 15}) EXPECT_TRUE(g.TextMatrix(tor, c).isEmpty()) << c;

    // Read-only: no promised date or comment, GRABAR off; BORRAR, REPORTE
    // and Finalizar stay usable.
    EXPECT_TRUE(w.SolicitudCargada);
    EXPECT_FALSE(w.Campo(QStringLiteral("FECHACOMPROMETIDO")).Enabled());
    EXPECT_FALSE(w.Campo(QStringLiteral("Comentario")).Enabled());
    EXPECT_FALSE(w.Propiedad(2));
    EXPECT_TRUE(w.Propiedad(3));
    EXPECT_TRUE(w.Propiedad(6));
    EXPECT_TRUE(w.CmdFinaliza.Enabled);

    // NUEVO starts a new requisition again.
    w.Kelvara1_Click(QStringLiteral("NUEVO"));
    EXPECT_FALSE(w.SolicitudCargada);
    EXPECT_TRUE(w.Propiedad(2));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
}

// Whatever the double click finds that holds no pending line leaves the
// window as it was: open for the requisition being typed.
TEST_F(PendientesBrisomarTest, SinNadaQueCargarLaVentanaQuedaComoEstaba) {
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('000100000030X', 'JUAN', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA) VALUES ('000100000030X', 'TUE8', 1, 1)"));
    FrmBrisomar& w = Abre();
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 3);
    // Changed by other users after the list was read.
    Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000003X'"));
    Sql(QStringLiteral("DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'"));
    Sql(QStringLiteral("UPDATE BRISOMARDET SET ESTADO = 0 WHERE NROSOLICITUD = '000100000030X'"));
    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("a medio cargar"));
    const QString propuesto = Numero();
    struct Caso { const char* nombre; int fila; const char* aviso; };
    const Caso casos[] = {
        {"title row", 0, nullptr},
        {"deleted by another user", FilaDe(w, QStringLiteral("000100000003X")), "000100000003X"},
        {"lines accepted meanwhile", FilaDe(w, QStringLiteral("000100000030X")), "000100000030X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int cajas = int(respuestas.Cajas().size());
        // A row that names a requisition that cannot be loaded says so
        // before it asks anything: the comment typed is not offered up for
        // a load that cannot happen (the title row loads nothing, says
        // nothing).
        if (c.aviso) respuestas.Espera(Respuesta::Aceptar);
        DobleClic(w, c.fila);
        ASSERT_EQ(int(respuestas.Cajas().size()), cajas + (c.aviso ? 1 : 0));
        if (c.aviso) {
            EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QString::fromLatin1(c.aviso)));
        }
        EXPECT_FALSE(w.SolicitudCargada);
        EXPECT_TRUE(w.Propiedad(2));
        EXPECT_TRUE(w.Campo(QStringLiteral("Comentario")).Enabled());
        EXPECT_EQ(Texto("Comentario"), QStringLiteral("a medio cargar"));
        EXPECT_EQ(Numero(), propuesto);
        EXPECT_EQ(w.MSFlexGrid2.Rows(), 2);
        EXPECT_TRUE(validados.isEmpty());
    }
}

// The list was read; before the double click another connection changed
// the header stored under a row's number: deleted the requisition and saved
// another under the freed number (a new clerk's line, TUE8 7), or changed
// its comment, promised date, load date, mode or user. The row is not
// loaded over what it showed: the clerk is told before he is asked to drop
// what he typed, which stays, and the list is read again, so that the row
// shows what is stored (or is gone, given to another user) and a second
// double click loads that, its boxes as the row shows them. A row that
// still shows what is stored loads once the clerk gives up his typing.
TEST_F(PendientesBrisomarTest, UnaFilaQueCambioDesdeQueSeLeyoLaListaNoSeCargaYLaListaSeLeeDeNuevo) {
    const QString nro = QStringLiteral("000100000003X");
    struct Caso {
        const char* nombre;
        const char* sql;         // the other connection's change, or nullptr
        const char* comentario;  // the row's comment then; nullptr: no row
        const char* articulo;    // the pending line loaded in the end
    };
    const Caso casos[] = {
        {"sin cambios", nullptr, "OT 245 - primera entrega", "TOR840"},
        {"borrada y su número tomado por otra",
         "DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000003X'; "
         "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'; "
         "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO, "
         "FINALIZADA) VALUES ('000100000003X', '20240312 10:21:00', '20240315', 'JUAN', 'pedido de otro', '   1', '', 0); "
         "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA, "
         "TCORIGEN, CPTEORIGEN) VALUES ('000100000003X', 'TUE8', 'Tuerca hexagonal 8 mm zincada', 'UN', 7, 1, 'JUAN', 1, "
         "'OT', '000100000245X')",
         "pedido de otro", "TUE8"},
        {"comentario", "UPDATE BRISOMAR SET COMENTARIO = 'OT 245 - otra' WHERE NROSOLICITUD = '000100000003X'",
         "OT 245 - otra", "TOR840"},
        {"entrega", "UPDATE BRISOMAR SET FECHACOMPROMETIDO = '20240309' WHERE NROSOLICITUD = '000100000003X'",
         "OT 245 - primera entrega", "TOR840"},
        {"carga", "UPDATE BRISOMAR SET FECHACARGA = '20240306 09:15:31' WHERE NROSOLICITUD = '000100000003X'",
         "OT 245 - primera entrega", "TOR840"},
        {"modo", "UPDATE BRISOMAR SET MODO = 'URGENTE' WHERE NROSOLICITUD = '000100000003X'", "OT 245 - primera entrega",
         "TOR840"},
        {"usuario", "UPDATE BRISOMAR SET USUARIO = 'ANA' WHERE NROSOLICITUD = '000100000003X'", nullptr, nullptr},
    };
    const QString pregunta = QStringLiteral("¿Realmente desea abandonar la carga de datos?");
    const QString aviso = QStringLiteral("La solicitud 000100000003X cambió desde que se leyó la lista: la lista de "
                                         "pendientes se leyó de nuevo. Si sigue en ella, vuelva a elegirla.");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // requisition 3 as the demo ships it
        Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000003X'"));
        Sql(QStringLiteral("DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'"));
        Sql(QStringLiteral(
            "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO, "
            "FINALIZADA) VALUES ('000100000003X', '20240306 09:15:30', '20240308', 'JUAN', 'OT 245 - "
            "primera entrega', '   1', '', 0)"));
        Sql(QStringLiteral(
            "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA, "
            "CLIENTE, OT, TCORIGEN, CPTEORIGEN) VALUES ('000100000003X', 'TOR840                   ', 'Tornillo "
            "hexagonal 8 x 40 mm zincado', 'UN  ', 16, 1, 'JUAN', 1, '', '', 'OT', '000100000245X')"));
        FrmBrisomar& w = Abre();
        validados.clear();
        const int fila = FilaDe(w, nro);
        ASSERT_GT(fila, 0);
        QStringList mostrada;
        for (int col = 0; col < 8; ++col) mostrada << w.MSFlexGrid1.TextMatrix(fila, col);
        if (c.sql) Sql(QString::fromUtf8(c.sql));
        w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("a medio cargar"));
        const QString propuesto = Numero();
        respuestas.Olvida();
        // refused before the question that would drop what was typed
        respuestas.Espera(c.sql ? Respuesta::Aceptar : Respuesta::Si);
        DobleClic(w, fila);
        QStringList cajas;
        for (const CajaMostrada& caja : respuestas.Cajas()) cajas << caja.texto;
        EXPECT_EQ(cajas, QStringList{c.sql ? aviso : pregunta});
        if (c.sql) {
            EXPECT_FALSE(w.SolicitudCargada);
            EXPECT_TRUE(validados.isEmpty());
            EXPECT_EQ(Texto("Comentario"), QStringLiteral("a medio cargar"));
            EXPECT_EQ(Numero(), propuesto);
            EXPECT_EQ(w.MSFlexGrid2.Rows(), 2);
            EXPECT_TRUE(w.MSFlexGrid2.TextMatrix(1, 0).isEmpty());
            // The list as stored now.
            const QVector<FilaPendiente> ahora = LeePendientes(w.CamposSolicitud);
            ASSERT_EQ(w.MSFlexGrid1.Rows(), std::max(2, int(ahora.size()) + 1));
            for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r)
                for (int col = 0; col < 8; ++col)
                    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(r, col), r <= ahora.size() ? ahora[r - 1][col] : QString())
                        << r << "," << col;
            const int nueva = FilaDe(w, nro);
            if (!c.comentario) {
                EXPECT_EQ(nueva, -1);
                Reinicia();
                continue;
            }
            ASSERT_GT(nueva, 0);
            QStringList muestra;
            for (int col = 0; col < 8; ++col) muestra << w.MSFlexGrid1.TextMatrix(nueva, col);
            EXPECT_NE(muestra, mostrada);
            // Chosen again, it loads.
            respuestas.Espera(Respuesta::Si);
            DobleClic(w, nueva);
            ASSERT_EQ(respuestas.Cajas().size(), 2);
            EXPECT_EQ(respuestas.Cajas()[1].texto, pregunta);
        }
        ASSERT_TRUE(w.SolicitudCargada);
        const int cargada = FilaDe(w, nro);
        EXPECT_EQ(Texto("Comentario"), QString::fromUtf8(c.comentario));
        EXPECT_EQ(Texto("FECHA"), w.MSFlexGrid1.TextMatrix(cargada, 1));
        EXPECT_EQ(Texto("FECHACOMPROMETIDO"), w.MSFlexGrid1.TextMatrix(cargada, 2));
        EXPECT_EQ(w.MSFlexGrid2.Rows(), 2);
        EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, 0), QString::fromLatin1(c.articulo));
        Reinicia();
    }
}

TEST_F(PendientesBrisomarTest, UnResultadoVacioNoDejaFilasDeUnLlenadoAnterior) {
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES "
                       "('000100000020X', 'JUAN', '   1'), ('000100000021X', 'JUAN', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA) VALUES "
                       "('000100000020X', 'TUE8', 1, 1), ('000100000021X', 'TUE8', 1, 1)"));
    FrmBrisomar& w = Abre();
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 4);
    Sql(QStringLiteral("UPDATE BRISOMAR SET FINALIZADA = 1"));
    w.Inicializa();
    // The titles and the grid's one empty row.
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 2);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(0, 0), QStringLiteral("Nro Solicitud"));
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(w.MSFlexGrid1.TextMatrix(1, c).isEmpty());
    EXPECT_EQ(w.LblSol, QStringLiteral("Solicitudes de Compras Pendientes (del usuario: JUAN)"));
    // A double click on the row without a number does nothing.
    DobleClic(w, 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_FALSE(w.SolicitudCargada);
    EXPECT_TRUE(w.Propiedad(2));
}

// ANA lists every user's requisitions, each with the voucher linked to its
// origin; the click offers "Ver Comprobante Origen" only where there is one.
TEST_F(PendientesBrisomarTest, ElClicOfreceElComprobanteVinculadoSoloDondeLoHay) {
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('000100000020X', 'PEDRO', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES "
                       "('000100000020X', 'TUE8', 1, 1, 'OT', '000100000246X'), "
                       "('000100000020X', 'DIS115', 1, 2, '', '')"));
    FrmBrisomar& w = Abre(QStringLiteral("ANA"));
    ASSERT_EQ(w.MSFlexGrid1.Rows(), 4);
    const int primera = FilaDe(w, QStringLiteral("000100000020X"));
    const int conPr = w.MSFlexGrid1.TextMatrix(primera, 4).isEmpty() ? primera + 1 : primera;
    const int sinPr = conPr == primera ? primera + 1 : primera;
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(FilaDe(w, QStringLiteral("000100000003X")), 4), QStringLiteral("PR000100000118X"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(conPr, 4), QStringLiteral("PR000100000119X"));
    EXPECT_FALSE(w.MSFlexGrid1.TextMatrix(conPr, 5).isEmpty());
    EXPECT_TRUE(w.MSFlexGrid1.TextMatrix(sinPr, 5).isEmpty());
    for (auto [fila, habilita] : {std::pair{conPr, true}, {sinPr, false}, {FilaDe(w, QStringLiteral("000100000003X")), true}}) {
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_Click();
        EXPECT_EQ(w.CmdVerFac.Enabled, habilita) << fila;
    }
}

// A pending requisition without an origin has no linked voucher, even when
// a voucher's order field is empty text.
TEST_F(PendientesBrisomarTest, UnaFilaSinOrigenNoTieneComprobanteVinculado) {
    Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, NROORDENDETRABAJO) VALUES "
                       "('PR', '000100000120X', '20240307', '   1', '')"));
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('000100000020X', 'JUAN', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES "
                       "('000100000020X', 'DIS115', 1, 1, '', '')"));
    FrmBrisomar& w = Abre();
    const int fila = FilaDe(w, QStringLiteral("000100000020X"));
    ASSERT_GT(fila, 0);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(fila, 4), QString());
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(fila, 5), QString());
    w.MSFlexGrid1.MueveA(fila, 0);
    w.MSFlexGrid1_Click();
    EXPECT_FALSE(w.CmdVerFac.Enabled);
    // The requisition with an origin keeps its voucher.
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(FilaDe(w, QStringLiteral("000100000003X")), 4), QStringLiteral("PR000100000118X"));
}

// Several thousand pending rows: every one listed, beyond any 16-bit limit
// of the row counter, each with its linked voucher.
TEST_F(PendientesBrisomarTest, UnaListaLargaTieneCadaFila) {
    const int n = 33000;
    QString cab = QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ");
    QString det = QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, CPTEORIGEN) VALUES ");
    for (int i = 0; i < n; ++i) {
        const QString nro = QStringLiteral("0002%1X").arg(i, 8, 10, QLatin1Char('0'));
        cab += QStringLiteral("%1('%2', 'JUAN', '   1')").arg(i ? QStringLiteral(",") : QString(), nro);
        det += QStringLiteral("%1('%2', 'TUE8', 1, 1, '%3')")
                   .arg(i ? QStringLiteral(",") : QString(), nro,
                        i % 2 ? QStringLiteral("000100000245X") : QStringLiteral("000100000246X"));
    }
    Sql(cab);
    Sql(det);
    FrmBrisomar& w = Abre();
    ASSERT_EQ(w.MSFlexGrid1.Rows(), n + 2);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(n + 1, 0), QStringLiteral("0002%1X").arg(n - 1, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(n + 1, 4), QStringLiteral("PR000100000118X"));
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(n, 4), QStringLiteral("PR000100000119X"));
    // the user every row shows is held once, not once per row
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(n + 1, 7), QStringLiteral("JUAN"));
    EXPECT_TRUE(w.MSFlexGrid1.TextMatrix(2, 7).isSharedWith(w.MSFlexGrid1.TextMatrix(n + 1, 7)));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// The voucher linked to an origin is the first one stored whose order is
// that origin, compared as the database compares (case and trailing blanks
// aside); an empty origin links none, not a voucher that names no order.
TEST_F(PendientesBrisomarTest, CadaOrigenMuestraSuPrimerComprobanteVinculadoYUnoVacioNinguno) {
    Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, NROORDENDETRABAJO) VALUES "
                       "('PR', '000100000901X', '01/02/2024', 'ot0001000077x  '), "
                       "('PR', '000100000902X', '02/02/2024', 'OT0001000077X'), "
                       "('RM', '000100000903X', '03/02/2024', '')"));
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES "
                       "('000100000030X', 'JUAN', '   1'), ('000100000031X', 'JUAN', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES "
                       "('000100000030X', 'TUE8', 1, 1, 'OT', 'OT0001000077X'), "
                       "('000100000031X', 'TUE8', 1, 1, '', '')"));
    FrmBrisomar& w = Abre();
    const int conOrden = FilaDe(w, QStringLiteral("000100000030X")), sinOrden = FilaDe(w, QStringLiteral("000100000031X"));
    ASSERT_GT(conOrden, 0);
    ASSERT_GT(sinOrden, 0);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(conOrden, 4), QStringLiteral("PR000100000901X"));
    EXPECT_FALSE(w.MSFlexGrid1.TextMatrix(conOrden, 5).isEmpty());
    EXPECT_TRUE(w.MSFlexGrid1.TextMatrix(sinOrden, 4).isEmpty());
    EXPECT_TRUE(w.MSFlexGrid1.TextMatrix(sinOrden, 5).isEmpty());
}

// Who sees which rows, with which dates and linked vouchers, in which
// order.
TEST_F(PendientesBrisomarTest, CadaUsuarioVeSusSolicitudesAbiertasConSusFechasYComprobantes) {
    SiembraVariada();
    using Fila = std::array<const char*, 8>;
    const Fila f49{"000100000049X", "01/03/2024 08:15:00", "", "Primera", "PR000100000302X", "01/02/2024", "NORMAL", "JUAN"};
    const Fila f50sin{"000100000050X", "01/03/2024", "05/03/2024", "Varias órdenes", "", "", "NORMAL", "JUAN"};
    const Fila f50a{"000100000050X", "01/03/2024", "05/03/2024", "Varias órdenes", "PR000100000302X", "01/02/2024", "NORMAL", "JUAN"};
    const Fila f50b{"000100000050X", "01/03/2024", "05/03/2024", "Varias órdenes", "RM000100000301X", "02/02/2024", "NORMAL", "JUAN"};
    const Fila f52{"000100000052X", "02/03/2024 10:00:00", "05/03/2024", "De otro", "PR000100000305X", "01/02/2024", "", "PEDRO"};
    // an order with an apostrophe, quotes, a backslash and a tab
    const Fila f54{"000100000054X", "", "", "Orden rara", "PR000100000306X", "04/02/2024", "", "JUAN"};
    const struct {
        const char* usuario;
        QVector<Fila> filas;
    } casos[] = {{"JUAN", {f49, f50sin, f50a, f50b, f54}}, {"ANA", {f49, f50sin, f50a, f50b, f52, f54}}};
    for (const auto& caso : casos) {
        Reinicia();
        FrmBrisomar& w = Abre(QString::fromLatin1(caso.usuario));
        QVector<Fila> vistas;
        QStringList textos;
        for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r) {
            if (w.MSFlexGrid1.TextMatrix(r, 0).mid(4, 8).toInt() < 49) continue;
            for (int c = 0; c < 8; ++c) textos << w.MSFlexGrid1.TextMatrix(r, c);
        }
        QStringList esperados;
        for (const Fila& fila : caso.filas)
            for (const char* t : fila) esperados << QString::fromUtf8(t);
        EXPECT_EQ(textos, esperados) << caso.usuario;
    }
}

// The embedded file's form of the list's statement reads what the statement
// itself reads: every column the list shows, of every row, in the same order, for a user and
// for the administrator, also where one requisition's lines spell its number
// or one origin differently, and where an origin is missing.
TEST_F(PendientesBrisomarTest, LaFormaEmbebidaLeeLoQueLeeLaSentencia) {
    SiembraVariada();
    Sql(QStringLiteral(
        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES "
        "('000100000050x', 'TUE8', 1, 6, 'OT', 'OT0001000089x'), "
        "('000100000050X', 'TUE8', 1, 7, NULL, NULL), "
        "('000100000049x', 'TUE8', 1, 2, 'OT', 'OT0001000088X'), "
        "('000100000054X', 'TUE8', 1, 2, 'OT', 'OT0001000088X')"));
    for (const char* usuario : {"JUAN", "ANA"}) {
        Reinicia();
        FrmBrisomar& w = Abre(QString::fromLatin1(usuario));
        // the columns the list reads, by name, from either statement
        const QStringList leidas{"NroSolicitud", "FechaCarga", "FechaComprometido", "Usuario", "comentario",
                                 "CPTEORIGEN", "MODO"};
        const auto lee = [&leidas](const QString& sql) {
            Recordset rs;
            gDatos().AbreRecordset(sql, rs, nullptr, 0, 1);
            QStringList filas;
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList fila;
                for (const QString& nombre : leidas) {
                    const Valor v = rs.Fields(nombre);
                    fila << (v.EsNulo() ? QStringLiteral("<null>") : v.Texto());
                }
                filas << fila.join(QLatin1Char('|'));
            }
            gDatos().CierraRecordset(rs);
            return filas;
        };
        const QStringList propia = lee(SentenciaPendientes(w.CamposSolicitud, false));
        EXPECT_GE(propia.size(), 7) << usuario;
        EXPECT_EQ(lee(SentenciaPendientes(w.CamposSolicitud, true)), propia) << usuario;
    }
}

// The user's list is read from the user's open requisitions, and its linked
// vouchers by their orders: no step goes through every pending line of the
// store room, every requisition or every voucher.
TEST_F(PendientesBrisomarTest, LaListaSeLeeDeLasSolicitudesAbiertasDelUsuario) {
    FrmBrisomar& w = Abre();
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('000100000040X', 'JUAN', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA, CPTEORIGEN) VALUES "
                       "('000100000040X', 'TUE8', 1, 1, '000100000245X')"));
    sqlite3* db = static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador();
    QStringList lecturas;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, [](unsigned, void* l, void* st, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(st));
        if (sql && (QByteArray(sql).toUpper().contains("BRISOMARDET") || QByteArray(sql).toUpper().contains("V_MV_CPTE")))
            static_cast<QStringList*>(l)->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
        return 0;
    }, &lecturas);
    w.Inicializa();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    // the list and its linked vouchers
    ASSERT_EQ(lecturas.size(), 2) << lecturas.join(QLatin1Char('\n')).toStdString();
    for (const QString& sql : lecturas) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        QStringList pasos;
        while (sqlite3_step(st) == SQLITE_ROW) pasos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        for (const QString& paso : pasos) {
            EXPECT_FALSE(paso.contains(QLatin1String("BRISOMARDET")) && paso.endsWith(QLatin1String("(ESTADO=?)")))
                << paso.toStdString() << "\n" << sql.toStdString();
            EXPECT_FALSE(paso.startsWith(QLatin1String("SCAN BRISOMAR")) || paso.startsWith(QLatin1String("SCAN v_mv_cpte")))
                << paso.toStdString() << "\n" << sql.toStdString();
        }
        // the lines come grouped and in the list's order from the indexes
        // alone: thousands of pending lines are not sorted to be grouped, nor
        // the groups to be listed
        if (sql.toUpper().contains(QLatin1String("GROUP BY"))) {
            const QString plan = pasos.join(QLatin1Char('\n'));
            EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String("COVERING INDEX IX_BRISOMARDET_PENDIENTES"))) << plan.toStdString();
        }
    }
    EXPECT_GT(FilaDe(w, QStringLiteral("000100000040X")), 0);
}

// NUEVO or a cancellation shows the list as the database holds it: the
// same rows while nothing changed, and a change made meanwhile by another
// connection.
TEST_F(PendientesBrisomarTest, NuevoMuestraLaListaComoLaTieneLaBase) {
    FrmBrisomar& w = Abre();
    const int filas = w.MSFlexGrid1.Rows();
    QStringList antes;
    for (int r = 1; r < filas; ++r)
        for (int c = 0; c < 8; ++c) antes << w.MSFlexGrid1.TextMatrix(r, c);
    w.Inicializa();
    QStringList despues;
    ASSERT_EQ(w.MSFlexGrid1.Rows(), filas);
    for (int r = 1; r < filas; ++r)
        for (int c = 0; c < 8; ++c) despues << w.MSFlexGrid1.TextMatrix(r, c);
    EXPECT_EQ(despues, antes);

    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('000100000040X', 'JUAN', '   1')"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, ESTADO, SECUENCIA) VALUES ('000100000040X', 'TUE8', 1, 1)"));
    w.Inicializa();
    EXPECT_GT(FilaDe(w, QStringLiteral("000100000040X")), 0);
    EXPECT_EQ(w.MSFlexGrid1.Rows(), filas + 1);
}

// The demo's status window, for the administrator, shows each state in its
// colour: an accepted line with its authorisation, a rejected and a pending one.
TEST_F(PendientesBrisomarTest, LaVentanaDeEstadosDeLaDemoMuestraCadaEstado) {
    Carga(P(QStringLiteral("ANA")));
    ASSERT_TRUE(gDatos().EsAdministrador());
    FrmSolicitudesFinalizadas estados;
    estados.Form_Load();
    QSet<long> colores;
    for (int r = 1; r < estados.MSFlexGrid1.Rows(); ++r) colores << estados.MSFlexGrid1.ColorFondo(r, 0);
    for (long c : {FrmSolicitudesFinalizadas::ColorAceptada, FrmSolicitudesFinalizadas::ColorRechazada,
                   FrmSolicitudesFinalizadas::ColorPendiente})
        EXPECT_TRUE(colores.contains(c)) << c;
}

// The view: the dates of the list show whole.
TEST_F(PendientesBrisomarTest, LaVistaMuestraLasFechasEnteras) {
    static int argc = 1;
    static char nombre[] = "PendientesBrisomarTest";
    static char* argv[] = {nombre, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    Fija(P());
    f = std::make_unique<FrmBrisomar>();
    FrmBrisomarVista vista(*f);
    EnlazaPendientes(*f, &vista);
    f->Form_Load();
    const QFontMetrics fm(vista.Pendientes()->font());
    for (int c : {1, 2, 5}) {
        const QString texto = f->MSFlexGrid1.TextMatrix(1, c);
        EXPECT_FALSE(texto.isEmpty()) << c;
        EXPECT_GT(f->MSFlexGrid1.ColWidth(c) / Grilla::TwipsPorPixel, fm.horizontalAdvance(texto)) << c;
    }
    EXPECT_EQ(f->MSFlexGrid1.ColWidth(3), 3000);
}

// The view measures the list's columns again only after its rows changed,
// not at every change of the window (a bulk load changes it at every line).
TEST_F(PendientesBrisomarTest, LaVistaReajustaLaListaSoloCuandoCambianSusFilas) {
    static int argc = 1;
    static char nombre[] = "PendientesBrisomarTest";
    static char* argv[] = {nombre, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    Fija(P());
    f = std::make_unique<FrmBrisomar>();
    FrmBrisomarVista vista(*f);
    EnlazaPendientes(*f, &vista);
    f->Form_Load();
    const QFontMetrics fm(vista.Pendientes()->font());
    const QString fecha = f->MSFlexGrid1.TextMatrix(1, 1);
    ASSERT_FALSE(fecha.isEmpty());
    f->MSFlexGrid1.SetColWidth(1, 300);
    emit f->Cambiado();
    EXPECT_EQ(f->MSFlexGrid1.ColWidth(1), 300);
    f->Inicializa();
    EXPECT_GT(f->MSFlexGrid1.ColWidth(1) / Grilla::TwipsPorPixel, fm.horizontalAdvance(fecha));
}

}  // namespace

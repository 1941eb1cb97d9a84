// The requisition window wired as the program wires it (lines, validation,
// pending list, save and loaders), driven as a clerk drives it: a stored
// requisition brought in from the pending list and deleted, lines typed by
// barcode and saved, refused loaded lines kept out of a save.
#include "VentanaEnlazada.h"
#include "lookup/FrmConsComprobantes.h"
#include "platform/Respondedor.h"
#include "requisition/FrmFiltrosCarga.h"
#include "startup/Dll_Display.h"
#include "startup/Rutinas.h"
#include "platform/db/ConexionEnvuelta.h"
#include <QThread>
#include <thread>

namespace {

using Col = LineasBrisomar::Columna;
const QString kOT245 = QStringLiteral("000100000245X");

class SolicitudCompleta : public VentanaEnlazada {
protected:
    long long Renglones(const char* nro) {
        return Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD = '%1'").arg(QString::fromLatin1(nro)));
    }
    QString Preparada(const char* articulo) {
        Recordset rs;
        base.Datos().AbreRecordset(QStringLiteral("SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                                  "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = '%1'")
                                       .arg(QString::fromLatin1(articulo)),
                                   rs);
        return rs.Fields(0).Texto();
    }

    // The unit and quantity a saved requisition stores for TOR840 ("" when it
    // has no such line).
    QString TornilloGuardado(const QString& numero) {
        Recordset rs;
        base.Datos().AbreRecordset(QStringLiteral("SELECT UNIMED, CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD = '%1' AND "
                                                  "IDARTICULO = 'TOR840'")
                                       .arg(numero),
                                   rs);
        const QString r = rs.Eof() ? QString() : rs.Fields(0).Texto().trimmed() + QLatin1Char(' ') + rs.Fields(1).Texto();
        base.Datos().CierraRecordset(rs);
        return r;
    }

    // Every row of the tables a delete or a finalize may write, in order.
    QStringList Tablas() {
        QStringList filas;
        for (const char* sql : {"SELECT * FROM BRISOMAR ORDER BY NROSOLICITUD",
                                "SELECT * FROM BRISOMARDET ORDER BY NROSOLICITUD, SECUENCIA",
                                "SELECT ID, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS ORDER BY ID"}) {
            Recordset rs;
            base.Datos().AbreRecordset(QString::fromLatin1(sql), rs);
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList campos;
                for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Texto();
                filas << campos.join(QLatin1Char('|'));
            }
        }
        return filas;
    }
    // Requisition 3 loaded from the pending list, as the clerk's double
    // click loads it.
    void CargaLaTres(FrmBrisomar& w) {
        int fila = 1;
        while (fila < w.MSFlexGrid1.Rows() && w.MSFlexGrid1.TextMatrix(fila, 0) != QLatin1String("000100000003X")) ++fila;
        ASSERT_LT(fila, w.MSFlexGrid1.Rows());
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_DblClick();
        ASSERT_TRUE(w.SolicitudCargada);
    }
    // Requisition 3 and OT 245's inputs as the demo ships them.
    void RestauraLaTres() {
        Sql(QStringLiteral(
            "DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000003X'; "
            "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'; "
            "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO, "
            "FINALIZADA) VALUES ('000100000003X', '20240306 09:15:30', '20240308', 'JUAN', 'OT 245 - "
            "primera entrega', '   1', '', 0); "
            "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, "
            "SECUENCIA, CLIENTE, OT, TCORIGEN, CPTEORIGEN) VALUES ('000100000003X', 'TOR840                   ', "
            "'Tornillo hexagonal 8 x 40 mm zincado', 'UN  ', 16, 1, 'JUAN', 1, '', '', 'OT', '000100000245X'); "
            "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = CASE IDARTICULO WHEN 'TOR840' THEN 16 ELSE NULL END "
            "WHERE IDCOMPROBANTE = '000100000245X' AND IDARTICULO IN ('TOR840', 'TUE8')"));
    }
};

// The pending list puts the stored load date with its time into FECHA; the
// deletion goes through the real validation all the same, also when the
// line's article has since left the article master.
TEST_F(SolicitudCompleta, UnaSolicitudCargadaDeLaListaPendienteSeBorra) {
    struct Caso {
        const char* nombre;
        const char* numero;
        const char* preparacion;
    };
    const Caso casos[] = {
        {"como se grabó", "000100000003X", nullptr},
        {"artículo dado de baja", "000100000005X",
         "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO, "
         "FINALIZADA) VALUES ('000100000005X', '20240311 17:45:02', '20240315', 'JUAN', 'Con baja', '   1', '', 0);"
         "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA, "
         "TCORIGEN, CPTEORIGEN) VALUES ('000100000005X', 'VIEJO                    ', 'Artículo dado de baja', 'UN  ', 2, 1, "
         "'JUAN', 1, 'OT', '000100000245X')"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        respuestas.Olvida();
        if (c.preparacion) Sql(QString::fromUtf8(c.preparacion));
        FrmBrisomar& w = Abre();
        const long long antes = Solicitudes();
        const long long otras = Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD <> '%1'")
                                           .arg(QString::fromLatin1(c.numero)));
        int fila = -1;
        for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r)
            if (w.MSFlexGrid1.TextMatrix(r, 0) == QString::fromLatin1(c.numero)) fila = r;
        ASSERT_GT(fila, 0);
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_DblClick();
        ASSERT_TRUE(w.SolicitudCargada);
        EXPECT_TRUE(Texto("FECHA").contains(QLatin1Char(':'))) << Texto("FECHA").toStdString();
        EXPECT_TRUE(respuestas.Cajas().isEmpty());

        respuestas.Espera(Respuesta::Si);
        w.Kelvara1_Click(QStringLiteral("BORRAR"));
        // Only the confirmation was asked.
        ASSERT_EQ(respuestas.Cajas().size(), 1) << respuestas.Cajas().last().texto.toStdString();
        EXPECT_EQ(Solicitudes(), antes - 1);
        EXPECT_EQ(Renglones(c.numero), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD <> '%1'")
                             .arg(QString::fromLatin1(c.numero))),
                  otras);
        // The window starts anew.
        EXPECT_FALSE(w.SolicitudCargada);
        EXPECT_FALSE(w.ModoBaja);
        Reinicia();
    }
}

// Finalizar and BORRAR act only on a stored requisition loaded from the
// pending list. On any other number (the window's proposal for the
// requisition being typed) there is nothing they could act on: they say so
// before they ask anything, so that no question drops the typed work for an
// action that cannot happen (before, the tick first asked CANCELAR's
// question and, answered Sí, cleared the window and then refused), and
// everything on screen and in the tables stays. The sentence is true also
// when another clerk has meanwhile stored a requisition under the proposed
// number: it says the window holds none of that number, never that a
// stored one is not stored.
TEST_F(SolicitudCompleta, FinalizarOBorrarSinUnaSolicitudCargadaLoDiceAntesDePreguntarYNoTocaNada) {
    for (const bool finaliza : {true, false}) {
        for (const bool escrita : {true, false}) {
            for (const bool tomada : {false, true}) {
                SCOPED_TRACE(std::string(finaliza ? "Finalizar" : "BORRAR") + (escrita ? ", escrita" : ", sin escribir") +
                             (tomada ? ", número tomado por otro" : ""));
                FrmBrisomar& w = Abre();
                if (escrita) {
                    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
                    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("Urgente"));
                    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("ARA10")));
                    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("7")));
                }
                if (tomada)
                    Sql(QStringLiteral(
                        "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, USUARIO, COMENTARIO, UNEGOCIO, FINALIZADA) "
                        "VALUES ('000100000004X', '20240312 10:20:00', 'JUAN', 'de otro puesto', '   1', 0); "
                        "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA) "
                        "VALUES ('000100000004X', 'TUE8', 'UN', 7, 1, 'JUAN', 1)"));
                const QString numero = Numero(), comentario = Texto("Comentario"), entrega = Texto("FECHACOMPROMETIDO");
                const QVector<QString> lineas = w.MSFlexGrid2.Textos();
                const QStringList tablas = Tablas();
                respuestas.Olvida();
                respuestas.Espera(Respuesta::Aceptar);
                if (finaliza) w.CmdFinaliza_Click();
                else w.Kelvara1_Click(QStringLiteral("BORRAR"));
                ASSERT_EQ(respuestas.Cajas().size(), 1) << respuestas.Cajas().first().texto.toStdString();
                const CajaMostrada& caja = respuestas.Cajas()[0];
                EXPECT_EQ(caja.texto, QStringLiteral("La ventana no tiene cargada la solicitud 000100000004X: solo se "
                                                     "puede %1 una solicitud grabada, cargándola desde la lista de "
                                                     "pendientes.")
                                          .arg(finaliza ? QStringLiteral("finalizar") : QStringLiteral("borrar")));
                EXPECT_EQ(caja.estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
                EXPECT_EQ(caja.titulo, finaliza ? QStringLiteral("Aviso al operador") : TituloAplicacion());
                EXPECT_EQ(Tablas(), tablas);
                EXPECT_EQ(Numero(), numero);
                EXPECT_EQ(Texto("Comentario"), comentario);
                EXPECT_EQ(Texto("FECHACOMPROMETIDO"), entrega);
                EXPECT_EQ(w.MSFlexGrid2.Textos(), lineas);
                EXPECT_FALSE(w.ModoBaja);
                EXPECT_FALSE(w.Grabando);
                Reinicia();
                base.Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000004X'; "
                                        "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'"));
            }
        }
    }
}

// A requisition loaded from the pending list that has changed since: another
// clerk deleted it and saved one of his own under the freed number, its
// line's quantity changed, a line was added, it was deleted, or its only
// line was attended by another program (accepted). BORRAR, which removes the
// lines and gives back what the pending ones raised, says so on any change
// and changes nothing; so does Finalizar, except when only the lines'
// states changed: a finalize changes no line and gives nothing back, so a
// requisition whose every line was accepted since the load is finalized
// (before, it could never be: reloaded, it is no longer on the pending
// list). Either way the window is read again.
TEST_F(SolicitudCompleta, BorrarOFinalizarUnaSolicitudQueCambioDesdeQueSeCargo) {
    const QString nro = QStringLiteral("000100000003X");
    struct Cambio {
        const char* nombre;
        const char* sql;
        const char* borrar;     // BORRAR's refusal
        const char* finalizar;  // Finalizar's; nullptr: it finalizes
    };
    const char* cambio = "La solicitud 000100000003X cambió desde que la cargó: vuelva a cargarla desde la lista de "
                         "pendientes.";
    const char* borrada = "La solicitud 000100000003X ya no está grabada: se borró desde que la cargó.";
    const Cambio cambios[] = {
        {"reemplazada por otra",
         "DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000003X'; "
         "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'; "
         "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 0 WHERE IDCOMPROBANTE = '000100000245X' AND IDARTICULO = "
         "'TOR840'; "
         "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO) VALUES "
         "('000100000003X', '20240306 09:15:30', '20240308', 'JUAN', 'OT 245 - primera entrega', '   1', "
         "''); "
         "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA, "
         "TCORIGEN, CPTEORIGEN) VALUES ('000100000003X', 'TUE8', 'Tuerca hexagonal 8 mm zincada', 'UN', 7, 1, 'JUAN', 1, "
         "'OT', '000100000245X'); "
         "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 7 WHERE IDCOMPROBANTE = '000100000245X' AND IDARTICULO = "
         "'TUE8'",
         cambio, cambio},
        {"cantidad", "UPDATE BRISOMARDET SET CANTIDAD = 17 WHERE NROSOLICITUD = '000100000003X'", cambio, cambio},
        {"línea agregada",
         "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA) "
         "VALUES ('000100000003X', 'TUE8', 'Tuerca hexagonal 8 mm zincada', 'UN', 7, 0, 'JUAN', 2)",
         cambio, cambio},
        {"borrada", "DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000003X'; "
                    "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'",
         borrada, borrada},
        {"toda línea aceptada",
         "UPDATE BRISOMARDET SET ESTADO = 0, FHHSAUTORIZACION = '20240312 09:00:00' WHERE NROSOLICITUD = "
         "'000100000003X'",
         cambio, nullptr},
    };
    for (const bool finaliza : {false, true}) {
        for (const Cambio& c : cambios) {
            SCOPED_TRACE(std::string(finaliza ? "Finalizar / " : "BORRAR / ") + c.nombre);
            FrmBrisomar& w = Abre();
            CargaLaTres(w);
            Sql(QString::fromUtf8(c.sql));
            const QStringList antes = Tablas();
            const char* mensaje = finaliza ? c.finalizar : c.borrar;
            respuestas.Olvida();
            respuestas.Espera(Respuesta::Si);
            if (mensaje) respuestas.Espera(Respuesta::Aceptar);
            if (finaliza) w.CmdFinaliza_Click();
            else w.Kelvara1_Click(QStringLiteral("BORRAR"));
            ASSERT_EQ(respuestas.Cajas().size(), mensaje ? 2 : 1);
            EXPECT_EQ(respuestas.Cajas()[0].texto, finaliza ? QStringLiteral("Desea Finalizar la solicitud de compra ") + nro
                                                            : QStringLiteral("Confirma la baja de este registro?"));
            if (mensaje) {
                EXPECT_EQ(respuestas.Cajas()[1].texto, QString::fromUtf8(mensaje));
            } else {
                // finalized, and nothing else written
                EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE FINALIZADA = 1 AND NROSOLICITUD = "
                                                "'000100000003X'")),
                          1);
                Sql(QStringLiteral("UPDATE BRISOMAR SET FINALIZADA = 0 WHERE NROSOLICITUD = '000100000003X'"));
            }
            EXPECT_EQ(Tablas(), antes);
            EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
            EXPECT_FALSE(w.SolicitudCargada);
            EXPECT_FALSE(w.HayError());
            Reinicia();
            RestauraLaTres();
        }
    }
}

// Another program, which took the write lock first, commits while the window
// waits for it to delete or finalize the requisition it loaded (two
// connections interleaved at the lock). What it committed is seen, since
// every condition the action depends on is read once the window holds the
// lock: a requisition finalized meanwhile is not deleted and keeps what its
// line prepared (before, the delete read FINALIZADA before it waited, and
// gave back OT 245's 16 screws); one deleted, or finalized, meanwhile is not
// finalized again; one whose lines were accepted meanwhile is finalized, not
// deleted.
TEST_F(SolicitudCompleta, LoQueOtroConfirmaMientrasLaVentanaEsperaElBloqueoSeVe) {
    const char* finalizada = "UPDATE BRISOMAR SET FINALIZADA = 1 WHERE NROSOLICITUD = '000100000003X'";
    const char* aceptada = "UPDATE BRISOMARDET SET ESTADO = 0 WHERE NROSOLICITUD = '000100000003X'";
    struct Caso {
        const char* nombre;
        bool finaliza;        // the window's action: Finalizar, or BORRAR
        const char* otro;     // what the other program commits meanwhile
        const char* mensaje;  // the window's refusal; nullptr: it acts
    };
    const Caso casos[] = {
        {"BORRAR / finalizada", false, finalizada, "NO PUEDE ANULAR UNA SOLICITUD FINALIZADA"},
        {"BORRAR / reemplazada por otra",
         false,
         "DELETE BRISOMARDET WHERE NROSOLICITUD = '000100000003X'; DELETE BRISOMAR WHERE NROSOLICITUD = '000100000003X'; "
         "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, UNEGOCIO, MODO) "
         "VALUES ('000100000003X', '20240312 10:21:00', '20240315', 'JUAN', 'pedido de otro', '   1', ''); "
         "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA, TCORIGEN, "
         "CPTEORIGEN) VALUES ('000100000003X', 'TUE8', 'UN', 7, 1, 'JUAN', 1, 'OT', '000100000245X')",
         "La solicitud 000100000003X cambió desde que la cargó: vuelva a cargarla desde la lista de pendientes."},
        {"BORRAR / línea aceptada", false, aceptada,
         "La solicitud 000100000003X cambió desde que la cargó: vuelva a cargarla desde la lista de pendientes."},
        {"Finalizar / borrada", true,
         "DELETE BRISOMARDET WHERE NROSOLICITUD = '000100000003X'; DELETE BRISOMAR WHERE NROSOLICITUD = '000100000003X'",
         "La solicitud 000100000003X ya no está grabada: se borró desde que la cargó."},
        {"Finalizar / finalizada", true, finalizada,
         "La solicitud 000100000003X ya está finalizada: se finalizó desde que la cargó."},
        {"Finalizar / línea aceptada", true, aceptada, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        CargaLaTres(w);
        auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
        ConexionEnvuelta& e = *envuelta;
        gDatos().CambiaConexion(std::move(envuelta));
        std::thread confirma;
        QStringList despues;  // the tables once the other committed
        e.Antes = [&](const QString& sql) {
            if (confirma.joinable() || !sql.trimmed().startsWith(QLatin1String("BEGIN TRAN"), Qt::CaseInsensitive)) return;
            // The other program takes the lock and writes, and commits a
            // moment later, while the window waits for the lock.
            KelvaraDatos& otro = base.Datos();
            otro.EjecutaSQL(QStringLiteral("BEGIN TRANSACTION"));
            otro.EjecutaSQL(QString::fromLatin1(c.otro));
            ASSERT_EQ(otro.Conexion().Errors().Count(), 0);
            confirma = std::thread([&otro] {
                QThread::msleep(300);
                otro.EjecutaSQL(QStringLiteral("COMMIT TRANSACTION"));
            });
        };
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Si);
        if (c.mensaje) respuestas.Espera(Respuesta::Aceptar);
        if (c.finaliza) w.CmdFinaliza_Click();
        else w.Kelvara1_Click(QStringLiteral("BORRAR"));
        ASSERT_TRUE(confirma.joinable());
        confirma.join();
        ASSERT_EQ(respuestas.Cajas().size(), c.mensaje ? 2 : 1);
        if (c.mensaje) {
            EXPECT_EQ(respuestas.Cajas()[1].texto, QString::fromUtf8(c.mensaje));
        }
        // Only the other's work is stored, and the window's finalize.
        const long long finalizadas = Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE FINALIZADA = 1 AND "
                                                           "NROSOLICITUD = '000100000003X'"));
        EXPECT_EQ(finalizadas, (c.finaliza && !c.mensaje) || c.otro == finalizada ? 1 : 0);
        if (c.otro != finalizada && finalizadas == 1)
            Sql(QStringLiteral("UPDATE BRISOMAR SET FINALIZADA = 0 WHERE NROSOLICITUD = '000100000003X'"));
        despues = Tablas();
        Reinicia();
        RestauraLaTres();
        Sql(QString::fromLatin1(c.otro));
        EXPECT_EQ(despues, Tablas());
        // What the line prepared stays prepared unless the other program
        // gave it back itself.
        if (c.otro == finalizada || c.otro == aceptada) {
            EXPECT_EQ(Preparada("TOR840"), QStringLiteral("16"));
        }
        RestauraLaTres();
    }
}

// What a clerk types for an article may be a barcode, a DUN or "qty*code":
// the line is stored under the article's own code and raises its origin's
// prepared quantity; the barcode stays in its column.
TEST_F(SolicitudCompleta, UnRenglonEscritoPorCodigoDeBarrasSeGuardaConElCodigoPropioDelArticulo) {
    for (const char* tecleado : {"2000000000017", "2000000001014", "3*TOR840", "tor840"}) {
        SCOPED_TRACE(tecleado);
        FrmBrisomar& w = Abre();
        const QString numero = w.Campo(QStringLiteral("SUCURSAL")).Text() + w.Campo(QStringLiteral("NUMERO")).Text() +
                               w.Campo(QStringLiteral("LETRA")).Text();
        const double antes = Preparada("TOR840").toDouble();
        w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
        ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QString::fromLatin1(tecleado)));
        EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, Col::Articulo), QStringLiteral("TOR840"));
        EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, Col::CodBarra), QStringLiteral("2000000000017"));
        ASSERT_TRUE(w.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("3")));
        ASSERT_TRUE(w.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
        ASSERT_TRUE(w.IngresaEnLinea(1, Col::CpteOrigen, kOT245));
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
        Recordset rs;
        base.Datos().AbreRecordset(QStringLiteral("SELECT IDARTICULO, CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD = '%1'")
                                       .arg(numero),
                                   rs);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields(0).Texto().trimmed(), QStringLiteral("TOR840"));
        EXPECT_EQ(rs.Fields(1).Texto(), QStringLiteral("3"));
        EXPECT_EQ(Preparada("TOR840").toDouble(), antes + 3);
        Reinicia();
    }
}

// A store room buys screws in boxes (1 CJ = 100 UN) while work orders ask
// for them in units: a loaded line means what the order means. OT 245's
// input of 40 UN with 16 prepared loads as 24 UN, not 24 boxes, keeps its
// unit when its article is confirmed again, is stored and shown so, and
// leaves the input prepared to exactly 40. A bill of materials' components
// come in the bill's unit likewise. A line the clerk types in boxes raises
// its input by the units the boxes hold.
TEST_F(SolicitudCompleta, LosArticulosCompradosEnCajasConservanLaUnidadEnQueVinoSuCantidad) {
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA='CJ' WHERE IDARTICULO IN ('TOR840', 'ARA10')"));
    Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                       "('ARA10', 'UN', 'CJ', 50)"));
    FrmBrisomar& w = Abre();
    Grilla& g = w.MSFlexGrid2;
    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    CargaLineasDe(w)->CargaOrdenTrabajo(kOT245);
    const auto linea = [&](int r) {
        return g.TextMatrix(r, Col::Articulo) + QLatin1Char(' ') + g.TextMatrix(r, Col::Cantidad) + QLatin1Char(' ') +
               g.TextMatrix(r, Col::Unidad);
    };
    EXPECT_EQ(linea(1), QStringLiteral("TOR840 24 UN"));
    EXPECT_EQ(linea(3), QStringLiteral("ARA10 8 UN"));   // the kit's washers, as the bill asks them
    g.MueveA(1, Col::Cantidad);
    EXPECT_EQ(w.StatusBar1[3], QStringLiteral("Equiv 24 UN"));
    // The clerk confirms the article again: the line stays as the order has it.
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
    EXPECT_EQ(linea(1), QStringLiteral("TOR840 24 UN"));
    const QString numero = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(TornilloGuardado(numero), QStringLiteral("UN 24"));
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
    Reinicia();

    // Typed in boxes: a tenth of a box is 10 screws of the order.
    FrmBrisomar& v = Abre();
    v.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
    EXPECT_EQ(v.MSFlexGrid2.TextMatrix(1, Col::Unidad), QStringLiteral("CJ"));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("0,1")));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::CpteOrigen, kOT245));
    v.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("50"));
}

// One article asked in several units: ANA's open requisition holds two
// accepted lines of screws, 24 UN from a work order and 2 CJ typed in boxes
// of 100: 224 UN reserved of the 850 in stock. JUAN's new line shows that
// reserve in units, and 7 boxes (700 UN) are refused where 6 (600) pass;
// a work order's line shows the same reserve.
TEST_F(SolicitudCompleta, LaReservaYElControlDeStockCuentanCadaLineaEnLaUnidadBase) {
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA='CJ' WHERE IDARTICULO='TOR840'"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, "
                       "SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES ('000100000002X', 'TOR840', 'Tornillo', 'UN  ', 24, 0, "
                       "'ANA', 3, 'OT', '000100000245X'), ('000100000002X', 'TOR840', 'Tornillo', 'CJ  ', 2, 0, 'ANA', 4, "
                       "'', '')"));
    FrmBrisomar& w = Abre();
    Grilla& g = w.MSFlexGrid2;
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
    EXPECT_EQ(g.TextMatrix(1, Col::Unidad), QStringLiteral("CJ"));
    EXPECT_EQ(g.TextMatrix(1, Col::Stock), QStringLiteral("850"));
    EXPECT_EQ(g.TextMatrix(1, Col::Reserva), QStringLiteral("224"));
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(w.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("7")));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("No hay stock suficiente para la cantidad solicitada"));
    respuestas.Olvida();
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("6")));
    g.MueveA(1, Col::Cantidad);
    EXPECT_EQ(w.StatusBar1[3], QStringLiteral("Equiv 600 UN"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());

    LimpiaFilaGrilla(g, 1, 0);
    CargaLineasDe(w)->CargaOrdenTrabajo(kOT245);
    ASSERT_EQ(g.TextMatrix(1, Col::Articulo), QStringLiteral("TOR840"));
    EXPECT_EQ(g.TextMatrix(1, Col::Reserva), QStringLiteral("224"));
}

// The save judges what open requisitions hold of an article as its lines
// show it: the figure the clerk asked against, read when the line was
// typed. ANA's open requisition holds 100 accepted screws of the 850 in
// stock; JUAN asks for 700, then another program changes the store before
// he saves. The stock is read at the save; a shown reserve that would
// refuse is read afresh first (one that came down lets the line through);
// a reserve grown since the line was typed is not seen unless another of
// the article's lines shows it; a line that shows none is read at the save.
TEST_F(SolicitudCompleta, LaGrabacionControlaElStockConLaReservaQueMuestranSusLineas) {
    const QString reservada =
        QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, "
                       "SECUENCIA, TCORIGEN, CPTEORIGEN) VALUES ('000100000002X', 'TOR840', 'Tornillo', 'UN  ', %1, 0, "
                       "'ANA', %2, '', '')");
    const QString stock = QStringLiteral("UPDATE STK_SALDOS_UNIDADES SET STOCK = %1 WHERE IDARTICULO = 'TOR840' AND "
                                         "EQUIVALENCIA = 'UN' AND IDDEPOSITO = '0001'");
    const QString rechazo = QStringLiteral("La línea 1 (TOR840): No hay stock suficiente para la cantidad solicitada");
    struct Caso {
        const char* nombre;
        const char* despues;    // what another program does once the line is typed
        bool segundaLinea;      // a second line of screws typed after that
        bool sinFiguras;        // the line keeps no figures (put in otherwise)
        bool graba;
    };
    const Caso casos[] = {
        {"nada cambia", nullptr, false, false, true},
        {"menos stock", "", false, false, false},
        {"menos stock, la reserva rechazada", "UPDATE BRISOMARDET SET ESTADO = 2 WHERE SECUENCIA = 9", false, false,
         true},
        {"menos stock, la solicitud finalizada",
         "UPDATE BRISOMAR SET FINALIZADA = 1 WHERE NROSOLICITUD = '000100000002X'", false, false, true},
        {"más reserva", "+", false, false, true},
        {"más reserva, que muestra otra línea", "+", true, false, false},
        {"más reserva, la línea sin figuras", "+", false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        respuestas.Olvida();
        Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE SECUENCIA >= 9"));
        Sql(QStringLiteral("UPDATE BRISOMAR SET FINALIZADA = 0 WHERE NROSOLICITUD = '000100000002X'"));
        Sql(stock.arg(850));
        Sql(reservada.arg(100).arg(9));
        FrmBrisomar& w = Abre();
        Grilla& g = w.MSFlexGrid2;
        const QString numero = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
        w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
        const auto teclea = [&](int r, const char* cantidad) {
            ASSERT_TRUE(w.IngresaEnLinea(r, Col::Articulo, QStringLiteral("TOR840")));
            ASSERT_EQ(g.TextMatrix(r, Col::Unidad), QStringLiteral("UN"));
            ASSERT_TRUE(w.IngresaEnLinea(r, Col::Cantidad, QString::fromLatin1(cantidad)));
            ASSERT_TRUE(w.IngresaEnLinea(r, Col::TcOrigen, QStringLiteral("OT")));
            ASSERT_TRUE(w.IngresaEnLinea(r, Col::CpteOrigen, kOT245));
        };
        teclea(1, "700");
        ASSERT_EQ(g.TextMatrix(1, Col::Reserva), QStringLiteral("100"));
        if (c.sinFiguras) g.SetDatoFila(1, QVariant());
        if (c.despues) {
            const QString despues = QString::fromLatin1(c.despues);
            if (despues == QLatin1String("+"))
                Sql(reservada.arg(300).arg(10));
            else
                Sql(stock.arg(700));
            if (despues.startsWith(QLatin1String("UPDATE"))) Sql(despues);
        }
        if (c.segundaLinea) {
            teclea(2, "1");
            ASSERT_EQ(g.TextMatrix(2, Col::Reserva), QStringLiteral("400"));
        }
        ASSERT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
        if (!c.graba) respuestas.Espera(Respuesta::Aceptar);
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        if (c.graba) {
            EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
            EXPECT_EQ(TornilloGuardado(numero), QStringLiteral("UN 700"));
        } else {
            ASSERT_EQ(respuestas.Cajas().size(), 1);
            EXPECT_EQ(respuestas.Cajas()[0].texto, rechazo);
            EXPECT_EQ(TornilloGuardado(numero), QString());
            EXPECT_EQ(g.Row(), 1);
            EXPECT_EQ(g.Col(), int(Col::Cantidad));
        }
        Reinicia();
    }
}

// OT 245 asks for its screws in KG, a unit the screws have no equivalence
// for. The loaded line says so instead of passing for units; confirming its
// article again keeps it in KG, as the order means it; it is stored in KG
// and raises the input by 24. A line the clerk types in boxes against that
// input is not stored: nobody can tell how many KG two boxes are.
TEST_F(SolicitudCompleta, UnaUnidadQueElArticuloNoConoceNoPasaPorSuUnidadBase) {
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA='CJ' WHERE IDARTICULO='TOR840'"));
    Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IDUNIDAD='KG' WHERE TC='OT' AND IDCOMPROBANTE='000100000245X' AND "
                       "IDARTICULO='TOR840'"));
    FrmBrisomar& w = Abre();
    Grilla& g = w.MSFlexGrid2;
    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    CargaLineasDe(w)->CargaOrdenTrabajo(kOT245);
    const auto linea = [&](int r) { return g.TextMatrix(r, Col::Cantidad) + QLatin1Char(' ') + g.TextMatrix(r, Col::Unidad); };
    ASSERT_EQ(g.TextMatrix(1, Col::Articulo), QStringLiteral("TOR840"));
    EXPECT_EQ(linea(1), QStringLiteral("24 KG"));
    g.MueveA(1, Col::Cantidad);
    EXPECT_EQ(w.StatusBar1[3], QStringLiteral("Sin equivalencia de KG a UN"));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
    EXPECT_EQ(linea(1), QStringLiteral("24 KG"));
    const QString numero = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(TornilloGuardado(numero), QStringLiteral("KG 24"));
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
    Reinicia();

    FrmBrisomar& v = Abre();
    const long long antes = Solicitudes();
    v.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("2")));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
    ASSERT_TRUE(v.IngresaEnLinea(1, Col::CpteOrigen, kOT245));
    respuestas.Espera(Respuesta::Aceptar);
    v.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto,
              QStringLiteral("No se grabó la solicitud: la línea 1 (TOR840) pide 2 CJ, y el insumo de OT 000100000245X "
                             "está en KG. El artículo no tiene equivalencia de CJ a KG, así que no se sabe cuánto "
                             "prepara. Corrija la línea antes de grabar."));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, TituloAplicacion());
    EXPECT_TRUE(v.HayError());
    EXPECT_EQ(Solicitudes(), antes);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
    EXPECT_EQ(v.MSFlexGrid2.TextMatrix(1, Col::Unidad), QStringLiteral("CJ"));
}

// "5*TUE8" in the article cell: the quantity before the asterisk is the
// line's, and it is the one stored.
TEST_F(SolicitudCompleta, UnaCantidadEscritaAntesDelCodigoEsLaDelRenglon) {
    FrmBrisomar& w = Abre();
    const QString numero = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("5*TUE8")));
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, Col::Articulo), QStringLiteral("TUE8"));
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, Col::Cantidad), QStringLiteral("5"));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::CpteOrigen, kOT245));
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD = '%1'").arg(numero)), 5);
    EXPECT_EQ(Preparada("TUE8"), QStringLiteral("5"));
}

// A loaded line that the validation refused (suspended, blocked for
// purchases) and that has a quantity is not saved: one message lists them.
TEST_F(SolicitudCompleta, LosRenglonesCargadosRechazadosNoSeGuardan) {
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET SUSPENDIDO=1 WHERE IDARTICULO='TOR840'"));
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET SUSPENDIDOC=1 WHERE IDARTICULO='TUE8'"));
    FrmBrisomar& w = Abre();
    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    respuestas.Espera(Respuesta::Aceptar);   // the lines marked in red
    CargaLineasDe(w)->CargaOrdenTrabajo(kOT245);
    ASSERT_EQ(CargaLineasDe(w)->Rechazadas().size(), 2);
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    const QString aviso = respuestas.Cajas()[0].texto;
    EXPECT_TRUE(aviso.contains(QStringLiteral("1: TOR840 (suspendido)"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("2: TUE8 (bloqueado para compras)"))) << aviso.toStdString();
    EXPECT_EQ(Solicitudes(), 3);
    EXPECT_TRUE(w.HayError());
    // With the two lines taken out the rest is saved.
    respuestas.Olvida();
    w.MSFlexGrid2.RemoveItem(2);
    w.MSFlexGrid2.RemoveItem(1);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    EXPECT_EQ(Solicitudes(), 4);
    EXPECT_EQ(Renglones("000100000004X"), 3);
}

// A text left in the open cell editor (typed, never confirmed) is settled
// as Enter settles it on its cell before GRABAR reads the lines and before
// a loader opens its picker: accepted, the save stores it and raises the
// order by it, the loader finds it in the cell; refused by the cell's own
// check, its refusal is told, the command stops before anything else, and
// the editor keeps the text selected with the keyboard. A code that names
// no article, typed in an empty grid's first cell, meets its own check
// before the save looks for articles.
TEST_F(SolicitudCompleta, UnTextoDejadoEnElEditorSeAsientaAntesDeGrabarOCargar) {
    struct Orden {
        const char* nombre;
        const char* dialogo;   // the loader's picker; none for GRABAR
        void (FrmBrisomar::*click)();
    };
    const Orden ordenes[] = {{"GRABAR", nullptr, nullptr},
                             {"Orden de Trabajo", "FrmConsComprobantes", &FrmBrisomar::cmdCargarTomaPedido_Click},
                             {"Orden de Produccion", "FrmConsComprobantes", &FrmBrisomar::CmdDesdeOP_Click},
                             {"Insertar Articulos", "FrmFiltrosCarga", &FrmBrisomar::CmdInsertar_Click}};
    struct Escrito {
        int col;
        const char* texto;
        const char* rechazo;   // the cell's own refusal; none when accepted
    };
    const Escrito escritos[] = {{Col::Cantidad, "7", nullptr},
                                {Col::Cantidad, "99999999999999999", "La cantidad debe ser menor que 100000000000000"},
                                {Col::Articulo, "NOEXISTE", "El Código Informado no es Correcto"}};
    for (const Orden& o : ordenes)
        for (const Escrito& t : escritos) {
            SCOPED_TRACE(std::string(o.nombre) + " con " + t.texto);
            Reinicia();
            EstableceCartel(&cartel);
            FrmBrisomar& w = Abre();
            Grilla& g = w.MSFlexGrid2;
            const QString numero = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
            w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
            // A line of the work order, its quantity 1; the code goes into
            // the empty grid's first cell.
            if (t.col != Col::Articulo) {
                ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
                ASSERT_TRUE(w.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
                ASSERT_TRUE(w.IngresaEnLinea(1, Col::CpteOrigen, kOT245));
                ASSERT_EQ(g.TextMatrix(1, Col::Cantidad), QStringLiteral("1"));
            }
            const QString antes = g.TextMatrix(1, t.col);
            g.MueveA(1, t.col);
            w.MSFlexGrid2_DblClick();
            w.txtEdit2.SetText(QString::fromUtf8(t.texto));
            // The editor has the keyboard, as after typing in it; the
            // control last asked to take it is followed from here.
            w.txtEdit2.SetTieneFoco(true);
            QString foco;
            QObject seguidor;   // goes before `foco`
            QObject::connect(&w.txtEdit2, &CampoTexto::FocoPedido, &seguidor, [&foco] { foco = QStringLiteral("editor"); });
            QObject::connect(&g, &Grilla::FocoPedido, &seguidor, [&foco] { foco = QStringLiteral("líneas"); });
            for (CampoTexto* caja : w.TxtFields)
                QObject::connect(caja, &CampoTexto::FocoPedido, &seguidor, [&foco] { foco = QStringLiteral("cabecera"); });
            respuestas.Olvida();
            if (t.rechazo) respuestas.Espera(Respuesta::Aceptar);
            const qsizetype mostrados = anfitrion.Mostrados.size();
            // What the cell and the editor hold when the loader's picker opens.
            QString enLaCelda, focoAlElegir;
            bool abierto = true;
            if (o.dialogo && !t.rechazo)
                anfitrion.Espera(QString::fromLatin1(o.dialogo), [&](DialogoModal& d) {
                    enLaCelda = g.TextMatrix(1, t.col);
                    abierto = w.txtEdit2.Visible();
                    focoAlElegir = foco;
                    if (auto* filtro = dynamic_cast<FrmFiltrosCarga*>(&d)) filtro->CmdCancelar_Click();
                    else dynamic_cast<FrmConsComprobantes&>(d).Descarga();
                });
            if (o.click) (w.*o.click)();
            else w.Kelvara1_Click(QStringLiteral("GRABAR"));
            if (t.rechazo) {
                EXPECT_EQ(respuestas.Cajas().size(), 1);
                EXPECT_EQ(respuestas.Cajas().value(0).texto, QString::fromUtf8(t.rechazo));
                EXPECT_TRUE(w.HayError());
                EXPECT_EQ(anfitrion.Mostrados.size(), mostrados) << anfitrion.Mostrados.join(u',').toStdString();
                EXPECT_EQ(Solicitudes(), 3);
                // The editor open over its cell with the refused text selected.
                EXPECT_TRUE(w.txtEdit2.Visible());
                EXPECT_EQ(w.txtEdit2.Text(), QString::fromUtf8(t.texto));
                EXPECT_EQ(w.txtEdit2.SelStart(), 0);
                EXPECT_EQ(w.txtEdit2.SelLength(), int(qstrlen(t.texto)));
                EXPECT_EQ(g.Row(), 1);
                EXPECT_EQ(g.Col(), t.col);
                EXPECT_EQ(g.TextMatrix(1, t.col), antes);
                EXPECT_EQ(foco, QStringLiteral("editor"));
            } else if (o.click) {
                EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
                EXPECT_EQ(anfitrion.Pendientes(), 0);
                EXPECT_EQ(enLaCelda, QString::fromUtf8(t.texto));
                EXPECT_FALSE(abierto);
                // as after Enter, the lines have the keyboard behind the picker
                EXPECT_EQ(focoAlElegir, QStringLiteral("líneas"));
            } else {
                EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
                EXPECT_EQ(Solicitudes(), 4);
                EXPECT_EQ(Cuenta(QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD = '%1'").arg(numero)), 7);
                EXPECT_EQ(Preparada("TOR840"), QStringLiteral("23"));
                Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '%1'").arg(numero));
                Sql(QStringLiteral("DELETE FROM BRISOMAR WHERE NROSOLICITUD = '%1'").arg(numero));
                Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 16 WHERE TC = 'OT' AND "
                                   "IDCOMPROBANTE = '%1' AND IDARTICULO = 'TOR840'")
                        .arg(kOT245));
            }
        }
}

}  // namespace

namespace {

// The table of the configurations a line's checks read, and the three ways
// a line comes to stand. DIS115 (in UN) has 5 in stock in the deposit of
// blank code and 20 in deposit 0002, in both stock tables, and no reserve.
// The rule, written here apart from the program: the store-room check is
// on when ValidaCantidadPañol is "SI" in any letter case, blanks counted
// (configuration flags are compared that way; "SI " is not "SI"); the
// stock is the row of DepositoDefault's deposit in STK_STOCK_UDKG when
// USA_STK_STOCK_UDKG is on (the blank deposit's row for a blank
// DepositoDefault: no sum), else that deposit's balance in the base unit,
// or every deposit's added up for a blank DepositoDefault; a line of free
// text ("*") has nothing in stock; a quantity above the stock is refused.
struct ConfiguracionStock {
    bool udkg;
    const char* deposito;
    const char* valida;
};
bool RehusaPorRegla(const ConfiguracionStock& c, bool textoLibre, int cantidad) {
    const bool controla = QString::fromLatin1(c.valida).toUpper() == QLatin1String("SI");
    const bool blanco = QByteArray(c.deposito).trimmed().isEmpty();
    const int stock = textoLibre ? 0 : c.udkg ? (blanco ? 5 : 20) : (blanco ? 5 + 20 : 20);
    return controla && cantidad > stock;
}

}  // namespace

// The save refuses exactly what the quantity cell refuses, for a line typed
// (of DIS115, or of free text), loaded from a work order or loaded from a
// production order: the cell
// judges the quantity typed over the line's, and the save the line left
// standing with it by a path that did not check it (as a work order's
// loader leaves its lines), with the figures the line came with.
TEST_F(SolicitudCompleta, LaGrabacionRehusaLoQueLaCeldaRehusaSeaCualSeaElOrigenDeLaLinea) {
    Sql(QStringLiteral("DELETE FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'DIS115'"));
    Sql(QStringLiteral("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES "
                       "('DIS115', 'UN', '', 5), ('DIS115', 'UN', '0002', 20)"));
    Sql(QStringLiteral("INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CANTIDADUD) VALUES ('DIS115', '', 5), "
                       "('DIS115', '0002', 20)"));
    Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE IDARTICULO = 'DIS115'"));
    // OT 246 asks DIS115 alone, its budget approved; OP 31's composite is
    // made of DIS115 alone.
    Sql(QStringLiteral("UPDATE V_MV_CPTE SET APROBADO = 1 WHERE TC = 'PR' AND NROORDENDETRABAJO = '000100000246X'"));
    const QString kOT246 = QStringLiteral("000100000246X"), kOP31 = QStringLiteral("000100000031X");
    Sql(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000246X' AND "
                       "IDARTICULO <> 'DIS115'"));
    Sql(QStringLiteral("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITFIJ'"));
    Sql(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD) VALUES "
                       "('KITFIJ', 'DIS115', 'UN', 1)"));
    const auto configura = [this](const char* clave, const QString& valor) {
        Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QString::fromUtf8(clave)));
        Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                .arg(QString::fromUtf8(clave), valor));
    };
    enum class Via { Tecleada, TextoLibre, OrdenDeTrabajo, OrdenDeProduccion };
    const std::pair<Via, const char*> vias[] = {{Via::Tecleada, "tecleada"},
                                                {Via::TextoLibre, "de texto libre"},
                                                {Via::OrdenDeTrabajo, "de la OT"},
                                                {Via::OrdenDeProduccion, "de la OP"}};
    const QString sinStock = QStringLiteral("No hay stock suficiente para la cantidad solicitada");
    int grabadas = 0;
    for (const bool udkg : {false, true})
        for (const char* deposito : {"", "0002"})
            for (const char* valida : {"SI", "si", "SI ", "NO"})
                for (const auto& [via, nombreVia] : vias)
                    for (const int cantidad : {10, 20, 22}) {
                        const ConfiguracionStock c{udkg, deposito, valida};
                        SCOPED_TRACE(QStringLiteral("UDKG %1, depósito '%2', valida '%3', línea %4, cantidad %5")
                                         .arg(udkg ? "SI" : "NO", deposito, valida, nombreVia)
                                         .arg(cantidad)
                                         .toStdString());
                        const bool libre = via == Via::TextoLibre;
                        const bool rehusa = RehusaPorRegla(c, libre, cantidad);
                        configura("USA_STK_STOCK_UDKG", udkg ? QStringLiteral("SI") : QStringLiteral("NO"));
                        configura("DepositoDefault", QString::fromLatin1(deposito));
                        configura("ValidaCantidadPañol", QString::fromLatin1(valida));
                        Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = %1, CANTIDADPREPARADA = 0 WHERE TC = "
                                           "'OT' AND IDCOMPROBANTE = '000100000246X'")
                                .arg(cantidad));
                        FrmBrisomar& w = Abre();
                        Grilla& g = w.MSFlexGrid2;
                        w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
                        if (via == Via::Tecleada || libre) {
                            ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, libre ? QStringLiteral("*")
                                                                                 : QStringLiteral("DIS115")));
                            if (libre) {
                                ASSERT_TRUE(w.IngresaEnLinea(1, Col::Descripcion, QStringLiteral("Grasa")));
                            }
                            ASSERT_TRUE(w.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
                            ASSERT_TRUE(w.IngresaEnLinea(1, Col::CpteOrigen, kOT246));
                        } else if (via == Via::OrdenDeTrabajo) {
                            CargaLineasDe(w)->CargaOrdenTrabajo(kOT246);
                        } else {
                            CargaLineasDe(w)->CargaOrdenProduccion(kOP31);
                        }
                        const QString articulo = libre ? QStringLiteral("*") : QStringLiteral("DIS115");
                        ASSERT_EQ(g.TextMatrix(1, Col::Articulo), articulo);
                        ASSERT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas()[0].texto.toStdString();
                        // The cell.
                        if (rehusa) respuestas.Espera(Respuesta::Aceptar);
                        EXPECT_EQ(!w.IngresaEnLinea(1, Col::Cantidad, QString::number(cantidad)), rehusa);
                        ASSERT_EQ(respuestas.Cajas().size(), rehusa ? 1 : 0);
                        if (rehusa) {
                            EXPECT_EQ(respuestas.Cajas()[0].texto, sinStock);
                        }
                        respuestas.Olvida();
                        // Refused, the text is dropped when the cell is left;
                        // the line is then left standing with it all the same.
                        g.MueveA(1, Col::Articulo);
                        g.SetTextMatrix(1, Col::Cantidad, QString::number(cantidad));
                        // The save.
                        const long long antes = Solicitudes();
                        if (rehusa) respuestas.Espera(Respuesta::Aceptar);
                        w.Kelvara1_Click(QStringLiteral("GRABAR"));
                        EXPECT_EQ(w.HayError(), rehusa);
                        if (rehusa) {
                            ASSERT_EQ(respuestas.Cajas().size(), 1);
                            EXPECT_EQ(respuestas.Cajas()[0].texto,
                                      QStringLiteral("La línea 1 (%1): ").arg(articulo) + sinStock);
                            EXPECT_EQ(Solicitudes(), antes);
                        } else {
                            EXPECT_TRUE(respuestas.Cajas().isEmpty())
                                << respuestas.Cajas().value(0).texto.toStdString();
                            EXPECT_EQ(Solicitudes(), antes + 1);
                            ++grabadas;
                            EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE IDARTICULO IN "
                                                            "('DIS115', '*')")),
                                      grabadas);
                            EXPECT_EQ(Cuenta(QStringLiteral("SELECT CANTIDAD FROM BRISOMARDET WHERE NROSOLICITUD = "
                                                            "(SELECT max(NROSOLICITUD) FROM BRISOMAR)")),
                                      cantidad);
                        }
                        respuestas.Olvida();
                        Reinicia();
                    }
}

// What the save stores is what its check judged: a change made to the
// grid after the check (here by a hook run between the two) reaches
// nothing stored.
TEST_F(SolicitudCompleta, LaGrabacionGuardaLasLineasQueSuControlJuzgo) {
    FrmBrisomar& w = Abre();
    const QString numero = Texto("SUCURSAL") + Texto("NUMERO") + Texto("LETRA");
    w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("14/03/2024"));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Articulo, QStringLiteral("TOR840")));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::Cantidad, QStringLiteral("5")));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::TcOrigen, QStringLiteral("OT")));
    ASSERT_TRUE(w.IngresaEnLinea(1, Col::CpteOrigen, kOT245));
    const auto valida = w.Enlaces.Datosvalidos;
    w.Enlaces.Datosvalidos = [&valida](FrmBrisomar& v) {
        const bool validos = valida(v);
        v.MSFlexGrid2.SetTextMatrix(1, Col::Cantidad, QStringLiteral("900"));
        v.MSFlexGrid2.SetTextMatrix(1, Col::Descripcion, QStringLiteral("otra cosa"));
        return validos;
    };
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_FALSE(w.HayError());
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(TornilloGuardado(numero), QStringLiteral("UN 5"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE DESCRIPCION = 'otra cosa'")), 0);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("21"));
}

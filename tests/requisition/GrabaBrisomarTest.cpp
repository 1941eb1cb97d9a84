// Saving, deleting, finalizing and printing a requisition through the
// window's logic on the demo database: the rows stored, the refusals, the
// renumbering of a header whose number another session took, a process
// killed in the middle of a save, two processes saving at once, and the
// printed report.
#include "EntornoSolicitud.h"
#include "platform/AppDePrueba.h"
#include "platform/Respondedor.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/ui/RespondedorQt.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/FrmNroBrisomar.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/ImprimeBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "startup/ImpresorReportes.h"
#include "support/DiscoConFallas.h"
#include "support/EnHijo.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QThread>
#include <csignal>
#include <deque>
#include <thread>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kOT = QStringLiteral("000100000245X");

struct Linea {
    const char* articulo;
    const char* descripcion;
    const char* unidad;
    const char* cantidad;
    const char* tc;
    const char* cpte;
    const char* precio;
    const char* cliente = nullptr;
};

// Puts a wrapper around the window's connection.
ConexionEnvuelta& Envuelve() {
    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    return e;
}

bool EsMaximo(const QString& sql) { return sql.startsWith(QLatin1String("select max(NroSolicitud)"), Qt::CaseInsensitive); }

int InsertsDeCabecera(const ConexionEnvuelta& e) {
    int n = 0;
    for (const QString& t : e.Textos) n += t.startsWith(QLatin1String("INSERT INTO BRISOMAR ("));
    return n;
}

class GrabaBrisomarTest : public EntornoSolicitud {
protected:
    FrmBrisomar& Abre(const QString& usuario = QStringLiteral("JUAN")) {
        FrmBrisomar& w = Carga(P(usuario));
        EnlazaGrabacion(w);
        return w;
    }
    // Lines typed straight into the grid's cells; a null article leaves the
    // row blank.
    void Lineas(const std::vector<Linea>& lineas) {
        Grilla& g = f->MSFlexGrid2;
        g.SetRows(int(lineas.size()) + 1);
        int r = 1;
        for (const Linea& l : lineas) {
            if (l.articulo) {
                g.SetTextMatrix(r, 0, QString::fromUtf8(l.articulo));
                g.SetTextMatrix(r, 1, QString::fromUtf8(l.descripcion));
                g.SetTextMatrix(r, 3, QString::fromUtf8(l.unidad));
                g.SetTextMatrix(r, 4, QString::fromUtf8(l.cantidad));
                g.SetTextMatrix(r, 5, QString::fromUtf8(l.precio));
                g.SetTextMatrix(r, 12, QString::fromUtf8(l.tc));
                g.SetTextMatrix(r, 13, QString::fromUtf8(l.cpte));
                if (l.cliente) g.SetTextMatrix(r, 6, QString::fromUtf8(l.cliente));
            }
            ++r;
        }
    }
    void Encabezado(const QString& comprometida, const QString& comentario) {
        f->Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(comprometida);
        f->Campo(QStringLiteral("Comentario")).SetText(comentario);
    }
    void MuestraNumero(const QString& nro) {
        f->Campo(QStringLiteral("SUCURSAL")).SetText(nro.left(4));
        f->Campo(QStringLiteral("NUMERO")).SetText(nro.mid(4, 8));
        f->Campo(QStringLiteral("LETRA")).SetText(nro.mid(12));
    }
    // The requisition `nro` brought in from the pending list, as the
    // clerk's double click brings it: the only way a delete or a finalize
    // acts on a stored requisition.
    void CargaDeLaLista(const QString& nro) {
        if (!f->Enlaces.CargaSolicitud) EnlazaPendientes(*f, nullptr);
        Grilla& lista = f->MSFlexGrid1;
        int fila = 1;
        while (fila < lista.Rows() && lista.TextMatrix(fila, 0) != nro) ++fila;
        ASSERT_LT(fila, lista.Rows()) << nro.toStdString() << " no está en la lista de pendientes";
        lista.MueveA(fila, 0);
        f->MSFlexGrid1_DblClick();
        ASSERT_TRUE(f->SolicitudCargada);
    }
    // Every row of a query, its fields joined by "|".
    QStringList Filas(const QString& sql) {
        Recordset rs;
        base.Datos().AbreRecordset(sql, rs);
        QStringList filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Texto();
            filas << campos.join(QLatin1Char('|'));
        }
        return filas;
    }
    // SQL the data object's dialect does not take, run straight on the file
    // as another program would.
    void SqlDirecto(const QString& sql) {
        SueltaLecturaDePrueba();
        QString error;
        auto cn = ConexionSQLite::Abre(base.Archivo(), &error);
        ASSERT_TRUE(cn) << error.toStdString();
        ASSERT_EQ(sqlite3_exec(cn->Manejador(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(cn->Manejador());
    }
    QString Preparada(const char* articulo) {
        const QStringList f = Filas(QStringLiteral("SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                                   "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = '%1'")
                                        .arg(QString::fromLatin1(articulo)));
        return f.value(0);
    }
    // Runs GRABAR and answers which control the window last asked to take
    // the keyboard: "fecha" for the promised-date box, "caja N" for another
    // header box, "líneas R,C" for the lines grid with its cursor on (R, C).
    QString TecladoTrasGrabar(FrmBrisomar& w) {
        QString pedido;
        QList<QMetaObject::Connection> enlaces;
        enlaces << QObject::connect(&w.MSFlexGrid2, &Grilla::FocoPedido, [&] {
            pedido = QStringLiteral("líneas %1,%2").arg(w.MSFlexGrid2.Row()).arg(w.MSFlexGrid2.Col());
        });
        for (int i = 0; i < w.TxtFields.size(); ++i)
            enlaces << QObject::connect(w.TxtFields[i], &CampoTexto::FocoPedido, [&pedido, i] {
                pedido = i == 4 ? QStringLiteral("fecha") : QStringLiteral("caja %1").arg(i);
            });
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        for (const auto& e : enlaces) QObject::disconnect(e);
        return pedido;
    }
    long long Solicitudes() { return Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR")); }
    long long Renglones(const QString& nro) {
        return Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMARDET WHERE NROSOLICITUD = '%1'").arg(nro));
    }
    // Nothing of the requisition 4 is stored and the inputs of OT 245 are as
    // the demo ships them.
    void NadaGrabado() {
        EXPECT_EQ(Solicitudes(), 3);
        EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 0);
        EXPECT_EQ(Preparada("TOR840"), QStringLiteral("16"));
        EXPECT_EQ(Preparada("TUE8"), QString());
    }
    // The same test program, started again to run one of the DISABLED_
    // cases below as a process of its own on this test's database.
    std::unique_ptr<QProcess> Hijo(const QString& modo) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_HIJO_BASE"), base.Archivo());
        env.insert(QStringLiteral("KV_HIJO_MODO"), modo);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=GrabaBrisomarHijo.DISABLED_GrabaEnLaBaseDelPadre")});
        return p;
    }
};

const Linea kTornillo{"TOR840", "Tornillo hexagonal 8 x 40 mm zincado", "UN", "24", "OT", "000100000245X", "12,5"};
const Linea kTuerca{"TUE8", "Tuerca hexagonal 8 mm zincada", "UN", "40", "ot", "000100000245X", ""};
const Linea kBulon{"BUL1050", "Bulón 10 x 50 mm", "UN", "4", "OT", "000100000245X", ""};
const Linea kBlanco{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// ---- The main road -------------------------------------------------------------------

// A line whose quantity its origin's input cannot be told in (2 CJ of
// screws for an input kept in KG, which they have no equivalence for) is
// refused by the validation, before the save begins its transaction:
// nothing is begun, nothing written, the cursor on that line's quantity.
TEST_F(GrabaBrisomarTest, UnaLineaSinEquivalenciaConSuInsumoSeRehusaAntesDeEmpezarLaGrabacion) {
    Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IDUNIDAD = 'KG' WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000245X' "
                       "AND IDARTICULO = 'TOR840'"));
    FrmBrisomar& w = Abre();
    Encabezado(QStringLiteral("14/03/2024"), QString());
    Linea cajas = kTornillo;
    cajas.unidad = "CJ";
    cajas.cantidad = "2";
    Lineas({kTuerca, cajas});
    ConexionEnvuelta& e = Envuelve();
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_EQ(TecladoTrasGrabar(w), QStringLiteral("líneas 2,4"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto,
              QStringLiteral("No se grabó la solicitud: la línea 2 (TOR840) pide 2 CJ, y el insumo de OT 000100000245X "
                             "está en KG. El artículo no tiene equivalencia de CJ a KG, así que no se sabe cuánto "
                             "prepara. Corrija la línea antes de grabar."));
    for (const QString& t : e.Textos)
        EXPECT_FALSE(t.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) << t.toStdString();
    EXPECT_TRUE(w.HayError());
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(2, 0), QStringLiteral("TOR840"));
    NadaGrabado();
}


TEST_F(GrabaBrisomarTest, GrabarGuardaCabeceraRenglonesYCantidadesPreparadasYLuegoLimpiaLaVentana) {
    FrmBrisomar& w = Abre();
    const QString comentario = QStringLiteral("Entrega d'Ana \"urgente\" — ñandú ✓; DROP TABLE BRISOMAR --");
    Encabezado(QStringLiteral("14/03/2024"), comentario);
    Linea sinCantidad = kBulon;
    sinCantidad.cantidad = "0";
    Lineas({kTornillo, kTuerca, kBlanco, kBulon, sinCantidad});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_FALSE(w.HayError());
    EXPECT_FALSE(w.Grabando);

    // The header under the number proposed at the moment of saving, loaded
    // today at the operative time; the comment exactly as typed.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, PROVEEDORSUG, UNEGOCIO, "
                                   "MODO, FINALIZADA FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'")),
              QStringList{QStringLiteral("000100000004X|12/03/2024 10:22:05|14/03/2024|JUAN||   1||False")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT COMENTARIO FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'")),
              QStringList{comentario});
    // Lines with state 1, numbered by their grid row; the blank row and the
    // row of quantity 0 are passed over.
    EXPECT_EQ(Filas(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA, CLIENTE, "
                                   "OT, PRECIO, TCORIGEN, CPTEORIGEN FROM BRISOMARDET WHERE NROSOLICITUD = "
                                   "'000100000004X' ORDER BY SECUENCIA")),
              (QStringList{
                  QStringLiteral("TOR840                   |Tornillo hexagonal 8 x 40 mm zincado|UN  |24|1|JUAN|1|||12,5|OT|000100000245X"),
                  QStringLiteral("TUE8                     |Tuerca hexagonal 8 mm zincada|UN  |40|1|JUAN|2|||0|ot|000100000245X"),
                  QStringLiteral("BUL1050                  |Bulón 10 x 50 mm|UN  |4|1|JUAN|4|||0|OT|000100000245X"),
              }));
    // The inputs of the order: raised by the lines (a NULL counts as 0); the
    // component line matches no input.
    EXPECT_EQ(Filas(QStringLiteral("SELECT IDARTICULO, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                   "IDCOMPROBANTE = '000100000245X' ORDER BY SECUENCIA")),
              (QStringList{QStringLiteral("TOR840|40"), QStringLiteral("TUE8|40"), QStringLiteral("GUANIT|4"),
                           QStringLiteral("KITFIJ|0")}));
    // The window is cleared for the next one, which the pending list shows.
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000005/X"));
    EXPECT_TRUE(Texto("Comentario").isEmpty());
    EXPECT_EQ(w.MSFlexGrid2.Rows(), 2);
    EXPECT_TRUE(w.MSFlexGrid2.TextMatrix(1, 0).isEmpty());
    QStringList pendientes;
    for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r) pendientes << w.MSFlexGrid1.TextMatrix(r, 0);
    EXPECT_TRUE(pendientes.contains(QStringLiteral("000100000004X")));
}

// A line's price goes into its INSERT as a number literal read back once
// more: a blank price is 0, and a price of more than four decimals or far
// below 1 (whose literal is not its plain digits) keeps its digits.
TEST_F(GrabaBrisomarTest, ElPrecioDeCadaLineaSeEscribeComoLiteralNumerico) {
    const struct {
        const char* precio;
        const char* literal;
    } casos[] = {
        {"", "0"},           {"12,5", "12.5"},        {"7", "7"},
        {"-2,25", "-2.25"},  {"1.5", "1.5"},          {"1234,56789", "1234.56789"},
        {"0,00001234", "0.00001234"},                 {"0,1234567890123", "0.1234567890123"},
        // the first literal of a number this small has lost digits, and
        // reading it again gives a shorter one
        {"0,0000000000000010000001", "0.000000000000001"},
        {"-0", "0"},         {"123456789012,5", "123456789012.5"},           {"999999999,9999", "999999999.9999"},
    };
    FrmBrisomar& w = Abre();
    Encabezado(QStringLiteral("14/03/2024"), QString());
    std::vector<Linea> lineas;
    for (const auto& c : casos) {
        Linea l = kTornillo;
        l.cantidad = "1";
        l.precio = c.precio;
        lineas.push_back(l);
    }
    Lineas(lineas);
    ConexionEnvuelta& e = Envuelve();
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    ASSERT_FALSE(w.HayError());
    // the price is the field before the origin's type and number
    static const QRegularExpression precio(QStringLiteral(",([^,]*),'OT','000100000245X'\\)$"));
    QStringList literales;
    for (const QString& t : e.Textos)
        if (t.startsWith(QLatin1String("INSERT INTO BRISOMARDET"))) literales << precio.match(t).captured(1);
    QStringList esperados;
    for (const auto& c : casos) esperados << QString::fromLatin1(c.literal);
    EXPECT_EQ(literales, esperados);
}

// A store room's past does not weigh on a save. The lines of a new
// requisition are pending, and every index they go into keeps them next to
// one another, away from the accepted and rejected lines of the same
// articles: after years of requisitions a save writes about as many pages
// as on a fresh database, the deeper levels of the indexes aside (each line
// of this save in the middle of its article's past made it 9 times as many).
TEST_F(GrabaBrisomarTest, UnaGrabacionEscribeLasMismasPaginasSeaCualSeaElPasadoDelPanol) {
    constexpr int kArticulos = 300;
    const auto articulo = [](int i) { return QStringLiteral("HA%1").arg(i, 5, 10, QLatin1Char('0')); };
    FrmBrisomar& w = Abre();
    // the articles, in stock, as the save's checks find them
    const QString hasta = QString::number(kArticulos - 1);
    SqlDirecto(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") + hasta +
        QStringLiteral(") INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) "
                       "SELECT printf('HA%05d', i), printf('Artículo %d', i + 1), 'UN' FROM n;"
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") + hasta +
        QStringLiteral(") INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) "
                       "SELECT printf('HA%05d', i), 'UN', '0001', 1000 FROM n"));
    const auto paginasDeUnaGrabacion = [&] {
        Grilla& g = w.MSFlexGrid2;
        g.SetRows(kArticulos + 1);
        for (int r = 1; r <= kArticulos; ++r) {
            g.SetTextMatrix(r, 0, articulo(r - 1));
            g.SetTextMatrix(r, 1, QStringLiteral("Artículo %1").arg(r));
            g.SetTextMatrix(r, 3, QStringLiteral("UN"));
            g.SetTextMatrix(r, 4, QStringLiteral("2"));
            g.SetTextMatrix(r, 12, QStringLiteral("OT"));
            g.SetTextMatrix(r, 13, kOT);
        }
        sqlite3* db = static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador();
        int escritas = 0, maximo = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &escritas, &maximo, 1);
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        EXPECT_FALSE(w.HayError());
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &escritas, &maximo, 1);
        return escritas;
    };
    const int sinPasado = paginasDeUnaGrabacion();
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), kArticulos);

    // 30,000 attended lines of the same articles in 1,500 finalized
    // requisitions of another user.
    {
        // another program writes the history between the clerk's actions
        SueltaLecturaDePrueba();
        QString error;
        auto cn = ConexionSQLite::Abre(base.Archivo(), &error);
        ASSERT_TRUE(cn) << error.toStdString();
        ASSERT_EQ(sqlite3_exec(cn->Manejador(),
                               "BEGIN;"
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1499) "
                               "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) "
                               "SELECT printf('8%011dH', i), 'HISTORIA', '   1', 1 FROM n;"
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29999) "
                               "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                               "USUARIO, SECUENCIA) SELECT printf('8%011dH', i / 20), printf('%-25s', printf('HA%05d', "
                               "i * 7 % 300)), 'Renglón pasado', 'UN', 1 + i % 9, i % 2 * 2, 'HISTORIA', i % 20 + 1 FROM n;"
                               "COMMIT;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(cn->Manejador());
    }
    const int conPasado = paginasDeUnaGrabacion();
    EXPECT_EQ(Renglones(QStringLiteral("000100000005X")), kArticulos);
    EXPECT_LE(conPasado, 2 * sinPasado) << "sin pasado: " << sinPasado;
}

TEST_F(GrabaBrisomarTest, UnUsuarioExentoGuardaRenglonesSinOrigenYSuActualizacionNoCambiaNada) {
    FrmBrisomar& w = Abre(QStringLiteral("ANA"));
    ASSERT_TRUE(w.PermiteSinOT);
    // A comment as long as its box allows, apostrophes included.
    const QString comentario = QStringLiteral("d'o, ").repeated(50);
    ASSERT_EQ(comentario.size(), 250);
    Encabezado(QStringLiteral("14/03/2024"), comentario);
    Lineas({{"GUANIT", "Guantes de nitrilo talle 9", "PAR", "2", "", "", ""}});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("SELECT USUARIO, SECUENCIA, TCORIGEN, CPTEORIGEN FROM BRISOMARDET WHERE NROSOLICITUD = "
                                   "'000100000004X'")),
              QStringList{QStringLiteral("ANA|1||")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT COMENTARIO FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'")),
              QStringList{comentario});
    EXPECT_EQ(Preparada("GUANIT"), QStringLiteral("4"));
}

TEST_F(GrabaBrisomarTest, UnaSentenciaQueReintentarArreglaDejaLaGrabacionHecha) {
    FrmBrisomar& w = Abre();
    Lineas({kTornillo, kTuerca});
    ConexionEnvuelta& e = Envuelve();
    int fallas = 0;
    e.Antes = [&](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO BRISOMARDET")) && fallas++ == 0)
            throw Falla(8645, QStringLiteral("A timeout occurred while waiting for memory resources to execute the query."));
    };
    respuestas.Espera(Respuesta::Reintentar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].titulo.contains(QStringLiteral("ACTUALIZAR DATOS")));
    // Stored once, and the window goes on to the next requisition.
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 2);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000005/X"));
}

// ---- Refusals and failures -----------------------------------------------------------

TEST_F(GrabaBrisomarTest, LasGrabacionesRechazadasOFallidasNoGuardanNadaYConservanLaSolicitud) {
    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;
        std::vector<int> respuestas;  // queued answers
        const char* mensaje;          // part of the last box's text
        const char* titulo;
        // Where the keyboard is sent once the refusal is told: "fecha" (the
        // promised-date box) for a refusal about nothing the clerk types in,
        // else the lines grid with its cursor on the cell to correct: for a
        // refusal that names lines, the first one named.
        const char* teclado;
        // Another program's change to the article master after the lines
        // were typed, and its undoing.
        const char* maestro = nullptr;
        const char* deshace = nullptr;
    };
    Linea sinOrigen = kTuerca;
    sinOrigen.tc = sinOrigen.cpte = "";
    Linea cero = kTornillo;
    cero.cantidad = "0";
    // The database refuses the second line's insert (a trigger stands for
    // whatever it may refuse once every check has passed).
    const char* rehusaLinea2 = "CREATE TRIGGER RehusaLinea2 BEFORE INSERT ON BRISOMARDET WHEN NEW.SECUENCIA = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated'); END";
    const char* sinTrigger = "DROP TRIGGER RehusaLinea2";
    // Values no column can hold, left in a cell by a path that does not
    // validate (another loader, a cell written without confirming).
    Linea enorme = kTuerca;
    enorme.cantidad = "1e308";
    Linea infinita = kTuerca;
    infinita.cantidad = "1e309";
    Linea carisima = kTuerca;
    carisima.precio = "1e309";
    // A quantity the line holds, which raises the work order's prepared
    // quantity (16) past what its DECIMAL(18,4) column holds.
    Linea inmensa = kTornillo;
    inmensa.cantidad = "99999999999999";
    const Caso casos[] = {
        {"sin origen", {kTornillo, sinOrigen, sinOrigen}, {Respuesta::Aceptar},
         "No esta habilitado para generar Brisomar sin una OT asociada: la línea 2 (TUE8)", "Aviso al operador",
         "líneas 2,12"},
        {"sin artículos", {kBlanco}, {Respuesta::Aceptar}, "No se encontraron artículos para la solicitud!!!",
         "Aviso al Usuario", "líneas 1,0"},
        // Articles, all of them still at quantity 0: that is what is told.
        {"sin cantidades", {cero, kBlanco}, {Respuesta::Aceptar},
         "Ningún artículo de la solicitud tiene cantidad: las líneas con cantidad 0 no se graban.", "Aviso al Usuario",
         "líneas 1,4"},
        // The first line and its prepared quantity are in when the second
        // breaks the width of the article column: both are undone.
        {"renglón rechazado", {kTornillo, kTuerca}, {Respuesta::Abortar}, "String or binary data would be truncated",
         nullptr, "fecha", rehusaLinea2, sinTrigger},
        // "Retry" runs the failing statement again; it fails again.
        {"reintento", {kTornillo, kTuerca}, {Respuesta::Reintentar, Respuesta::Abortar},
         "String or binary data would be truncated", nullptr, "fecha", rehusaLinea2, sinTrigger},
        {"cantidad enorme", {kTornillo, enorme}, {Respuesta::Aceptar},
         "La cantidad del renglón 2 (\"1e308\") no es un número o no es menor que 100000000000000",
         "Solicitudes al Pañol", "líneas 2,4"},
        {"cantidad infinita", {kTornillo, infinita}, {Respuesta::Aceptar}, "La cantidad del renglón 2 (\"1e309\")",
         "Solicitudes al Pañol", "líneas 2,4"},
        {"precio infinito", {kTornillo, carisima}, {Respuesta::Aceptar},
         "El precio del renglón 2 (\"1e309\") no es un número o no es menor que 922337203685477,5",
         "Solicitudes al Pañol", "líneas 2,5"},
        // (in stock: the store room's check lets it through)
        {"cantidad preparada fuera de rango", {kTuerca, inmensa}, {Respuesta::Abortar},
         "Arithmetic overflow error converting numeric to data type numeric.", nullptr, "fecha",
         "UPDATE STK_SALDOS_UNIDADES SET STOCK = 99999999999999 WHERE IDARTICULO = 'TOR840' AND EQUIVALENCIA = 'UN' "
         "AND IDDEPOSITO = '0001'",
         "UPDATE STK_SALDOS_UNIDADES SET STOCK = 850 WHERE IDARTICULO = 'TOR840' AND EQUIVALENCIA = 'UN' AND "
         "IDDEPOSITO = '0001'"},
        // The article of line 2 left the master: its code is what to fix.
        {"artículo dado de baja", {kTornillo, kTuerca, kBulon}, {Respuesta::Aceptar},
         "El artículo TUE8 de la línea 2 no existe", "Aviso al operador", "líneas 2,0",
         "UPDATE V_MA_ARTICULOS SET IDARTICULO = 'TUE8-BAJA' WHERE IDARTICULO = 'TUE8'",
         "UPDATE V_MA_ARTICULOS SET IDARTICULO = 'TUE8' WHERE IDARTICULO = 'TUE8-BAJA'"},
        // Blocked or suspended: the quantity, where a 0 leaves the line out.
        {"artículos bloqueado y suspendido", {kTornillo, kTuerca, kBulon}, {Respuesta::Aceptar},
         "2: TUE8 (bloqueado para compras)\r3: BUL1050 (suspendido)", "Aviso al operador", "líneas 2,4",
         "UPDATE V_MA_ARTICULOS SET SUSPENDIDOC = 1 WHERE IDARTICULO = 'TUE8';"
         "UPDATE V_MA_ARTICULOS SET SUSPENDIDO = 1 WHERE IDARTICULO = 'BUL1050'",
         "UPDATE V_MA_ARTICULOS SET SUSPENDIDOC = 0, SUSPENDIDO = 0 WHERE IDARTICULO IN ('TUE8', 'BUL1050')"},
        {"artículo suspendido", {kTornillo, kTuerca, kBulon}, {Respuesta::Aceptar}, "\r3: BUL1050 (suspendido)",
         "Aviso al operador", "líneas 3,4", "UPDATE V_MA_ARTICULOS SET SUSPENDIDO = 1 WHERE IDARTICULO = 'BUL1050'",
         "UPDATE V_MA_ARTICULOS SET SUSPENDIDO = 0 WHERE IDARTICULO = 'BUL1050'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
        Lineas(c.lineas);
        if (c.maestro) SqlDirecto(QString::fromUtf8(c.maestro));
        const Grilla& g = w.MSFlexGrid2;
        respuestas.Olvida();
        for (int r : c.respuestas) respuestas.Espera(r);
        const QString teclado = TecladoTrasGrabar(w);
        ASSERT_EQ(respuestas.Cajas().size(), c.respuestas.size());
        EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QString::fromUtf8(c.mensaje)))
            << respuestas.Cajas().back().texto.toStdString();
        if (c.titulo) {
            EXPECT_EQ(respuestas.Cajas().back().titulo, QString::fromUtf8(c.titulo));
        }
        NadaGrabado();
        EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
        // The requisition stays in the window.
        EXPECT_TRUE(w.HayError());
        EXPECT_FALSE(w.Grabando);
        EXPECT_EQ(Texto("Comentario"), QStringLiteral("queda"));
        EXPECT_EQ(g.TextMatrix(1, 0), QString::fromUtf8(c.lineas[0].articulo));
        EXPECT_EQ(teclado, QString::fromUtf8(c.teclado));
        if (c.deshace) SqlDirecto(QString::fromUtf8(c.deshace));
        Reinicia();
    }
}

// The save judges every line it stores as the line stands, by the rules its
// cells apply, whatever way the line came to stand so: one line per rule,
// after a good one, typed straight into the cells. A refusal names the line
// and its article, stores nothing, and puts the cursor on the cell to fix;
// a line the save does not store (code blank or quantity 0) is not judged.
TEST_F(GrabaBrisomarTest, LaGrabacionJuzgaCadaLineaQueGuardaTalComoEsta) {
    const char* tuerca = "Tuerca hexagonal 8 mm zincada";
    struct Caso {
        const char* nombre;
        Linea linea;            // line 2, after TOR840's
        const char* mensaje;    // part of the refusal; null: stored
        const char* teclado;    // where the cursor is sent
        const char* usuario = "JUAN";
    };
    const Caso casos[] = {
        {"artículo inexistente", {"NOEXISTE", tuerca, "UN", "5", "OT", "000100000245X", ""},
         "El artículo NOEXISTE de la línea 2 no existe", "líneas 2,0"},
        {"artículo inexistente a cantidad 0", {"NOEXISTE", tuerca, "UN", "0", "OT", "000100000245X", ""}, nullptr, nullptr},
        {"sin unidad", {"TUE8", tuerca, "", "5", "OT", "000100000245X", ""}, "La línea 2 (TUE8) no tiene unidad",
         "líneas 2,0"},
        {"sin descripción", {"TUE8", "", "UN", "5", "OT", "000100000245X", ""}, "La línea 2 (TUE8) no tiene descripción",
         "líneas 2,0"},
        {"texto libre sin descripción", {"*", "", "", "5", "OT", "000100000245X", ""},
         "La línea 2 (*) no tiene descripción", "líneas 2,1"},
        // nothing of it in stock, as its quantity cell counts it
        {"texto libre", {"*", "Grasa para rodamientos", "", "5", "OT", "000100000245X", ""},
         "La línea 2 (*): No hay stock suficiente para la cantidad solicitada", "líneas 2,4"},
        // ELE25 is kept in KG, with no equivalence to UN
        {"unidad ajena", {"ELE25", "Electrodo revestido 2,5 mm", "UN", "5", "OT", "000100000245X", ""},
         "La línea 2 (ELE25) está en UN, que no es una unidad del artículo", "líneas 2,0"},
        // 1 CJ of TOR840 holds 100 UN
        {"unidad equivalente", {"TOR840", "Tornillo hexagonal 8 x 40 mm zincado", "CJ", "1", "OT", "000100000245X", ""},
         nullptr, nullptr},
        {"descripción de otro artículo", {"TUE8", "Tornillo hexagonal 8 x 40 mm zincado", "UN", "5", "OT", "000100000245X", ""},
         "La línea 2 (TUE8) dice \"Tornillo hexagonal 8 x 40 mm zincado\"", "líneas 2,0"},
        // 800 in stock
        {"sin stock", {"ARA10", "Arandela plana 10 mm", "UN", "900", "OT", "000100000245X", ""},
         "La línea 2 (ARA10): No hay stock suficiente para la cantidad solicitada", "líneas 2,4"},
        {"con stock", {"ARA10", "Arandela plana 10 mm", "UN", "800", "OT", "000100000245X", ""}, nullptr, nullptr},
        {"origen de otro tipo", {"TUE8", tuerca, "UN", "5", "PR", "000100000118X", ""},
         "La línea 2 (TUE8): Solo puede informar OT u OP", "líneas 2,12"},
        {"comprobante inexistente", {"TUE8", tuerca, "UN", "5", "OT", "X", ""},
         "La línea 2 (TUE8): El comprobante no existe", "líneas 2,13"},
        // the number of the line before, of another type
        {"comprobante de la línea anterior con otro tipo", {"TUE8", tuerca, "UN", "5", "OP", "000100000245X", ""},
         "La línea 2 (TUE8): El comprobante no existe", "líneas 2,13"},
    };
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    // The origin, over every type and number a line can hold, for a user
    // without and with the exemption. The rule: no origin at all is refused
    // to a user without the exemption (cursor on the type); a type is OT or
    // OP (on the type); an origin is given whole or not at all, for every
    // user (on the half left empty); a whole one names a voucher of that
    // type (on the number). The demo has OT 245 and OP 31.
    const char* tipos[] = {"", "   ", "OT", "op", "PR"};
    const char* numeros[] = {"", "  ", "000100000245X", "000100000031X", "X"};
    std::deque<std::string> textos;  // the generated cases' names and messages
    const auto guarda = [&textos](std::string t) { return textos.emplace_back(std::move(t)).c_str(); };
    for (const char* usuario : {"JUAN", "ANA"})
        for (const char* tipo : tipos)
            for (const char* numero : numeros) {
                const std::string t = QString::fromLatin1(tipo).trimmed().toStdString(),
                                  n = QString::fromLatin1(numero).trimmed().toStdString();
                const std::string T = QString::fromStdString(t).toUpper().toStdString();
                const bool exento = std::string(usuario) == "ANA";
                Caso c{guarda("origen \"" + std::string(tipo) + "\" \"" + numero + "\" de " + usuario),
                       {"TUE8", tuerca, "UN", "5", tipo, numero, ""}, nullptr, nullptr, usuario};
                if (t.empty() && n.empty()) {
                    if (!exento) {
                        c.mensaje = "No esta habilitado para generar Brisomar sin una OT asociada: la línea 2 (TUE8)";
                        c.teclado = "líneas 2,12";
                    }
                } else if (!t.empty() && T != "OT" && T != "OP") {
                    c.mensaje = "La línea 2 (TUE8): Solo puede informar OT u OP", c.teclado = "líneas 2,12";
                } else if (n.empty()) {
                    c.mensaje = guarda("La línea 2 (TUE8) tiene origen " + t + " sin número de comprobante");
                    c.teclado = "líneas 2,13";
                } else if (t.empty()) {
                    c.mensaje = guarda("La línea 2 (TUE8) tiene el comprobante de origen " + n + " sin su tipo");
                    c.teclado = "líneas 2,12";
                } else if (!(T == "OT" && n == "000100000245X") && !(T == "OP" && n == "000100000031X")) {
                    c.mensaje = "La línea 2 (TUE8): El comprobante no existe", c.teclado = "líneas 2,13";
                }
                todos.push_back(c);
            }
    for (const Caso& c : todos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre(QString::fromLatin1(c.usuario));
        Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
        Lineas({kTornillo, c.linea});
        respuestas.Olvida();
        if (c.mensaje) respuestas.Espera(Respuesta::Aceptar);
        const QString teclado = TecladoTrasGrabar(w);
        if (c.mensaje) {
            ASSERT_EQ(respuestas.Cajas().size(), 1u);
            EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QString::fromUtf8(c.mensaje)))
                << respuestas.Cajas()[0].texto.toStdString();
            EXPECT_EQ(teclado, QString::fromUtf8(c.teclado));
            EXPECT_TRUE(w.HayError());
            NadaGrabado();
        } else {
            EXPECT_FALSE(w.HayError()) << (respuestas.Cajas().empty() ? std::string()
                                                                       : respuestas.Cajas()[0].texto.toStdString());
            const bool cero = QByteArray(c.linea.cantidad) == "0";
            EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), cero ? 1 : 2);
            // the origin as the line gave it: whole, or neither half
            if (!cero) {
                EXPECT_EQ(Filas(QStringLiteral("SELECT TCORIGEN || '|' || CPTEORIGEN FROM BRISOMARDET WHERE "
                                               "NROSOLICITUD = '000100000004X' AND SECUENCIA = 2")),
                          QStringList{QString::fromLatin1(c.linea.tc).trimmed() + QLatin1Char('|') +
                                      QString::fromLatin1(c.linea.cpte).trimmed()});
            }
            Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X';"
                               "DELETE FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X';"
                               "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 16 WHERE TC = 'OT' AND "
                               "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TOR840';"
                               "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = NULL WHERE TC = 'OT' AND "
                               "IDCOMPROBANTE = '000100000245X' AND IDARTICULO = 'TUE8'"));
        }
        Reinicia();
    }
}

// The unit an article is bought in is one of its own: a line in it is
// stored without an equivalence to its base unit (ELE25 is kept in KG).
TEST_F(GrabaBrisomarTest, UnaLineaEnLaUnidadDeCompraDelArticuloSeGuarda) {
    FrmBrisomar& w = Abre(QStringLiteral("ANA"));
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA = 'UN' WHERE IDARTICULO = 'ELE25'"));
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
    Lineas({{"ELE25", "Electrodo revestido 2,5 mm", "UN", "5", "", "", ""}});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Filas(QStringLiteral("SELECT TRIM(IDARTICULO), TRIM(UNIMED) FROM BRISOMARDET WHERE NROSOLICITUD = "
                                   "'000100000004X'")),
              QStringList{QStringLiteral("ELE25|UN")});
}

// A header box the validation refuses keeps the keyboard (the comment box,
// refused here by a validation of the test's own); a save sends it to the
// promised-date box, where the next requisition starts.
TEST_F(GrabaBrisomarTest, UnaCajaRechazadaConservaElTecladoYUnaGrabacionLoLlevaALaFecha) {
    FrmBrisomar& w = Abre();
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
    Lineas({kTornillo});
    w.Enlaces.CampoValida = [](FrmBrisomar& v, CampoTexto& caja) {
        v.ConError = Valor(caja.DataField.compare(QLatin1String("Comentario"), Qt::CaseInsensitive) == 0 &&
                           caja.Text() == QLatin1String("queda"));
    };
    EXPECT_EQ(TecladoTrasGrabar(w), QStringLiteral("caja 5"));
    EXPECT_TRUE(w.HayError());
    // Its text selected, as the box's own Enter leaves a refused one: what
    // is typed next replaces it.
    const CampoTexto& comentario = w.Campo(QStringLiteral("Comentario"));
    EXPECT_EQ(comentario.SelStart(), 0);
    EXPECT_EQ(comentario.SelLength(), 5);
    NadaGrabado();
    w.Campo(QStringLiteral("Comentario")).SetText(QStringLiteral("corregido"));
    EXPECT_EQ(TecladoTrasGrabar(w), QStringLiteral("fecha"));
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
}

TEST_F(GrabaBrisomarTest, UnaBaseBloqueadaMasAllaDelTiempoSeAvisaUnaVezYReintentarOCancelarNoDejanNadaAMedias) {
    FrmBrisomar& w = Abre();
    Lineas({kTornillo});
    auto otra = base.OtraConexion();
    // The other program is in the middle of a write: its transaction holds
    // the write lock from its first statement on.
    const auto bloquea = [&] {
        otra->EjecutaLote(QStringLiteral("BEGIN TRANSACTION"));
        otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
        ASSERT_EQ(otra->Errors().Count(), 0);
    };
    bloquea();
    gDatos().Conexion().SetCommandTimeout(1);
    const auto* cn = dynamic_cast<const ConexionSQLite*>(gDatos().ConexionActual());
    ASSERT_NE(cn, nullptr);
    // One wait, then one message that says what happens; Cancel keeps the
    // requisition in the window and stores nothing.
    respuestas.Espera(Respuesta::Cancelar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("La base de datos está ocupada por otro usuario")))
        << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("La solicitud no se grabó")));
    EXPECT_EQ(respuestas.Cajas()[0].estilo & 7, int(Estilo::ReintentarCancelar));
    EXPECT_EQ(cn->EsperasVencidas(), 1);
    EXPECT_TRUE(w.HayError());
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, 0), QStringLiteral("TOR840"));
    otra->EjecutaLote(QStringLiteral("ROLLBACK TRANSACTION"));
    NadaGrabado();

    // Retry waits again, once; the other program lets go meanwhile, and the
    // requisition is stored once.
    bloquea();
    ConexionEnvuelta& e = Envuelve();
    int esperas = 0;
    e.Antes = [&](const QString& sql) {
        if (sql.startsWith(QLatin1String("ROLLBACK TRANSACTION")) && ++esperas == 2) otra->EjecutaLote(sql);
    };
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Reintentar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(cn->EsperasVencidas(), 3);
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Solicitudes(), 4);
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000005/X"));
}

// ---- No message holds the database ---------------------------------------------------

// While each box of a save or a deletion waits for the user, another
// program writes: none may find the database held (the box would block every
// other user's save for as long as it stays open). A failure is undone before
// its box opens, Retry runs the whole save again, and nothing is half stored.
TEST_F(GrabaBrisomarTest, NingunaCajaDeUnaGrabacionOBorradoEsperaMientrasSuTransaccionTieneLaBase) {
    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;     // empty: BORRAR on requisition 3
        const char* falla;             // the statement that fails once (or always, see below)
        bool siempre;
        const char* preparacion;       // SQL run once the window is open
        std::vector<int> respuestas;
        const char* mensaje;           // part of the last box's text
        long long solicitudes;         // stored afterwards
    };
    Linea sinCantidad = kTornillo;
    sinCantidad.cantidad = "0";
    const Caso casos[] = {
        {"renglón que falla, anular", {kTornillo, kTuerca}, "INSERT INTO BRISOMARDET", true, nullptr,
         {Respuesta::Abortar}, "(8645)", 3},
        {"renglón que falla, reintentar", {kTornillo, kTuerca}, "INSERT INTO BRISOMARDET", false, nullptr,
         {Respuesta::Reintentar}, "(8645)", 4},
        {"confirmación que falla, omitir", {kTornillo}, "COMMIT TRANSACTION", false, nullptr, {Respuesta::Ignorar},
         "(8645)", 4},
        {"numeración agotada mientras se grababa", {kTornillo}, nullptr, false,
         "INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, FINALIZADA) VALUES ('000199999999X', 'JUAN', 0)",
         {Respuesta::Aceptar, Respuesta::Aceptar}, "Se agotó la numeración de solicitudes del punto de venta 0001", 3},
        // The number-range service tells that the invoices' and delivery
        // notes' ranges are used up, each time it is asked; the requisition
        // takes the fallback point of sale.
        {"talonarios agotados", {kTornillo}, nullptr, false,
         "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = A_NRO_HASTA, B_ULTIMO_NRO = B_NRO_HASTA WHERE CODIGO = 'FC'",
         // (told by the save, by the proposal after it and by the window made
         // ready for the next requisition)
         std::vector<int>(6, Respuesta::Aceptar), "Todos los talonarios del comprobante RM", 4},
        {"sin cantidades", {sinCantidad}, nullptr, false, nullptr, {Respuesta::Aceptar},
         "Ningún artículo de la solicitud tiene cantidad", 3},
        {"borrado que falla", {}, "DELETE BRISOMARDET", true, nullptr, {Respuesta::Si, Respuesta::Abortar}, "(8645)", 3},
        {"borrado que falla, reintentar", {}, "DELETE BRISOMARDET", false, nullptr,
         {Respuesta::Si, Respuesta::Reintentar}, "(8645)", 2},
    };
    auto otra = base.OtraConexion();
    otra->SetCommandTimeout(1);
    QStringList retenida;
    respuestas.AlMostrar = [&](const CajaMostrada& caja) {
        otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
        if (otra->Errors().Count() > 0) retenida << caja.texto;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        if (c.preparacion) Sql(QString::fromLatin1(c.preparacion));
        const bool borra = c.lineas.empty();
        if (borra) CargaDeLaLista(QStringLiteral("000100000003X"));
        else Lineas(c.lineas);
        ConexionEnvuelta& e = Envuelve();
        int fallas = 0;
        e.Antes = [&](const QString& sql) {
            if (c.falla && sql.startsWith(QString::fromLatin1(c.falla)) && (c.siempre || fallas == 0)) {
                ++fallas;
                throw Falla(8645, QStringLiteral("A timeout occurred while waiting for memory resources."));
            }
        };
        respuestas.Olvida();
        retenida.clear();
        for (int r : c.respuestas) respuestas.Espera(r);
        w.Kelvara1_Click(borra ? QStringLiteral("BORRAR") : QStringLiteral("GRABAR"));
        ASSERT_EQ(respuestas.Cajas().size(), c.respuestas.size());
        EXPECT_TRUE(respuestas.Cajas().back().texto.contains(QString::fromUtf8(c.mensaje)))
            << respuestas.Cajas().back().texto.toStdString();
        EXPECT_TRUE(retenida.isEmpty()) << retenida.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
        // All or nothing.
        const long long preparadas = c.preparacion && QByteArray(c.preparacion).contains("99999999X") ? 1 : 0;
        EXPECT_EQ(Solicitudes(), c.solicitudes + preparadas);
        if (borra) {
            EXPECT_EQ(Renglones(QStringLiteral("000100000003X")), c.solicitudes == 3 ? 1 : 0);
        } else if (c.solicitudes == 3 + 1) {
            const QString nro = Filas(QStringLiteral("SELECT max(NROSOLICITUD) FROM BRISOMAR WHERE NROSOLICITUD < "
                                                     "'000199999999X'"))
                                    .value(0);
            EXPECT_EQ(Renglones(nro), static_cast<long long>(c.lineas.size()));
            EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
        } else {
            EXPECT_EQ(Preparada("TOR840"), QStringLiteral("16"));
        }
        e.Antes = nullptr;
        Reinicia();
        base.Sql(QStringLiteral("DELETE FROM BRISOMARDET WHERE NROSOLICITUD > '000100000003X'; "
                                "DELETE FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X'; "
                                "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 16 WHERE IDARTICULO = 'TOR840'; "
                                "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = NULL WHERE IDARTICULO = 'TUE8'; "
                                "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 1523, B_ULTIMO_NRO = 877 WHERE CODIGO = 'FC'"));
    }
}

// Another program (the plain sqlite3 shell, a process of its own) holds the
// file against readers: GRABAR's checks of the window, which read before the
// save, ask as the save does, with the time really waited; Cancelar leaves
// the requisition in the window and stores nothing, Reintentar saves once
// the lock is let go.
TEST_F(GrabaBrisomarTest, GrabarConLaBaseTomadaContraLectoresPreguntaComoSuGrabacion) {
    FrmBrisomar& w = Abre();
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
    Lineas({kTornillo});
    // another program takes the file between the clerk's actions
    SueltaLecturaDePrueba();
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sqlite3"), {base.Archivo()});
    ASSERT_TRUE(shell.waitForStarted(30000));
    shell.write("BEGIN EXCLUSIVE;\nSELECT 'tomada';\n");
    while (!shell.readAll().contains("tomada")) ASSERT_TRUE(shell.waitForReadyRead(30000));
    gDatos().Conexion().SetCommandTimeout(1);
    respuestas.Espera(Respuesta::Cancelar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    const CajaMostrada caja = respuestas.Cajas()[0];
    EXPECT_TRUE(caja.texto.startsWith(QStringLiteral("La base de datos está ocupada por otro usuario: se esperó 1 segundos")))
        << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains(QStringLiteral("La solicitud no se grabó"))) << caja.texto.toStdString();
    EXPECT_EQ(caja.estilo & 7, int(Estilo::ReintentarCancelar));
    EXPECT_EQ(caja.titulo, TituloAplicacion());
    EXPECT_TRUE(w.HayError());
    EXPECT_FALSE(w.Grabando);
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("queda"));
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, 0), QStringLiteral("TOR840"));

    respuestas.Olvida();
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.AlMostrar = [&](const CajaMostrada&) {
        shell.write("ROLLBACK;\nSELECT 'suelta';\n");
        while (!shell.readAll().contains("suelta") && shell.waitForReadyRead(30000)) {
        }
    };
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    respuestas.AlMostrar = nullptr;
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
}

// GRABAR that waits twice, its checks behind a program that holds the file
// against readers and then its save behind one that holds it against
// writers, says in its box the time it really waited: both waits.
TEST_F(GrabaBrisomarTest, GrabarQueEsperaDosVecesDiceElTiempoEsperadoEntero) {
    FrmBrisomar& w = Abre();
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
    Lineas({kTornillo});
    SueltaLecturaDePrueba();
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(base.Archivo().toUtf8().constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread lector([otro] {
        QThread::msleep(1600);
        sqlite3_exec(otro, "ROLLBACK; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        QThread::msleep(4000);
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    gDatos().Conexion().SetCommandTimeout(2);
    respuestas.Espera(Respuesta::Cancelar);
    QElapsedTimer reloj;
    reloj.start();
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    const qint64 esperado = reloj.elapsed();
    lector.join();
    sqlite3_close(otro);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    const QString texto = respuestas.Cajas()[0].texto;
    const int dice = QRegularExpression(QStringLiteral("se esperó (\\d+) segundos")).match(texto).captured(1).toInt();
    EXPECT_GE(esperado, 3400);
    EXPECT_NEAR(dice, esperado / 1000.0, 1.0) << texto.toStdString() << " tras " << esperado << " ms";
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 0);
}

// The point of sale's numbers are used up: the window opens with the number
// boxes empty and says why, and GRABAR says it again instead of asking for
// the first empty box; nothing is stored.
TEST_F(GrabaBrisomarTest, GrabarConLaNumeracionAgotadaLoDice) {
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, FINALIZADA) VALUES ('000199999999X', 'JUAN', 1)"));
    respuestas.Espera(Respuesta::Aceptar);
    FrmBrisomar& w = Abre();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(Numero(), QStringLiteral("//"));
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
    Lineas({kTornillo});
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(
        QStringLiteral("Se agotó la numeración de solicitudes del punto de venta 0001")))
        << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_TRUE(w.HayError());
    EXPECT_EQ(Solicitudes(), 4);
    EXPECT_EQ(Texto("Comentario"), QStringLiteral("queda"));
    EXPECT_EQ(w.MSFlexGrid2.TextMatrix(1, 0), QStringLiteral("TOR840"));
}

// Another program holds the write lock: finalizing asks as GRABAR does, and
// Cancelar leaves the window as it was with the requisition still pending;
// Reintentar finalizes once the lock is let go.
TEST_F(GrabaBrisomarTest, FinalizarConLaBaseOcupadaPreguntaYDejaLaVentanaComoEstaba) {
    FrmBrisomar& w = Abre();
    CargaDeLaLista(QStringLiteral("000100000003X"));
    const QString comentario = Texto("Comentario");
    auto otra = base.OtraConexion();
    otra->EjecutaLote(QStringLiteral("BEGIN TRANSACTION"));
    otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
    ASSERT_EQ(otra->Errors().Count(), 0);
    gDatos().Conexion().SetCommandTimeout(1);
    const auto finalizada = [&] {
        return Filas(QStringLiteral("SELECT FINALIZADA FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'")).value(0);
    };
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Cancelar);
    w.CmdFinaliza_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    const CajaMostrada& caja = respuestas.Cajas()[1];
    EXPECT_TRUE(caja.texto.startsWith(QStringLiteral("La base de datos está ocupada por otro usuario: se esperó 1 segundos")))
        << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains(QStringLiteral("La solicitud no se finalizó")));
    EXPECT_EQ(caja.estilo & 7, int(Estilo::ReintentarCancelar));
    EXPECT_EQ(caja.titulo, TituloAplicacion());
    EXPECT_EQ(finalizada(), QStringLiteral("False"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000003/X"));
    EXPECT_EQ(Texto("Comentario"), comentario);
    EXPECT_TRUE(w.SolicitudCargada);

    respuestas.Olvida();
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.AlMostrar = [&](const CajaMostrada& c) {
        if (c.texto.startsWith(QStringLiteral("La base de datos está ocupada"))) otra->EjecutaLote(QStringLiteral("ROLLBACK TRANSACTION"));
    };
    w.CmdFinaliza_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(finalizada(), QStringLiteral("True"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
}

// The notice of a busy database tells how long the action really waited,
// which the time-out only bounds: a start of the transaction that took 2 s,
// then the lock met for the 1 s time-out, is "se esperó 3 segundos".
TEST_F(GrabaBrisomarTest, FinalizarConLaBaseOcupadaDiceCuantoEsperoDeVerdad) {
    FrmBrisomar& w = Abre();
    CargaDeLaLista(QStringLiteral("000100000003X"));
    auto otra = base.OtraConexion();
    otra->EjecutaLote(QStringLiteral("BEGIN TRANSACTION"));
    otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
    ASSERT_EQ(otra->Errors().Count(), 0);
    ConexionEnvuelta& e = Envuelve();
    gDatos().Conexion().SetCommandTimeout(1);
    e.Antes = [](const QString& sql) {
        if (sql.startsWith(QLatin1String("BEGIN TRANSACTION"))) QThread::msleep(2000);
    };
    QElapsedTimer reloj;
    qint64 alAvisar = -1;
    respuestas.AlMostrar = [&](const CajaMostrada& c) {
        if (c.texto.startsWith(QStringLiteral("La base de datos está ocupada"))) alAvisar = reloj.elapsed();
    };
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Cancelar);
    reloj.start();
    w.CmdFinaliza_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    ASSERT_GE(alAvisar, 2900);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.startsWith(
        QStringLiteral("La base de datos está ocupada por otro usuario: se esperó %1 segundos").arg((alAvisar + 500) / 1000)))
        << respuestas.Cajas()[1].texto.toStdString() << " tras " << alAvisar << " ms";
    otra->EjecutaLote(QStringLiteral("ROLLBACK TRANSACTION"));
}

// The disk fills up while the COMMIT writes: the database ends the
// transaction, so Retry saves the requisition again as a whole, under the
// same reason, never "no corresponding BEGIN TRANSACTION".
TEST_F(GrabaBrisomarTest, UnCommitQueFallaConElDiscoLlenoSeReintentaComoGrabacionEntera) {
    DiscoConFallas disco;
    FrmBrisomar& w = Abre();
    Lineas({kTornillo, kTuerca});
    ConexionEnvuelta& e = Envuelve();
    int commits = 0;
    e.Antes = [&](const QString& sql) {
        const bool commit = sql.startsWith(QLatin1String("COMMIT TRANSACTION"));
        DiscoConFallas::Error = commit && ++commits == 1 ? ENOSPC : 0;
    };
    respuestas.Espera(Respuesta::Reintentar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("(1105)"))) << respuestas.Cajas()[0].texto.toStdString();
    EXPECT_EQ(commits, 2);
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Solicitudes(), 4);
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 2);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000005/X"));
}

// A process's file-size limit (ulimit -f) met by the window's save, in a
// program started as an ordinary shell starts it (SIGXFSZ at its default,
// which kills): the program's start-up ignores the signal, so the save
// fails, is told with the limit named as its cause (not a full disk) in the
// box of a refusal no retry cures, and stores nothing.
TEST_F(GrabaBrisomarTest, UnLimiteDeTamanoEnLaGrabacionSeDiceComoTal) {
    const QString dicho = EnHijo([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        BaseEmbebida::IniciaProceso();
        FrmBrisomar& w = Abre();
        Lineas({kTornillo, kTuerca});
        const rlimit r{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return QStringLiteral("sin límite");
        respuestas.Espera(Respuesta::Cancelar);
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        QStringList cajas;
        for (const CajaMostrada& c : respuestas.Cajas()) cajas << c.texto;
        return cajas.join(QStringLiteral("\n--\n"));
    });
    EXPECT_TRUE(dicho.startsWith(QStringLiteral("La solicitud no se grabó."))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("llegó al tamaño máximo que este proceso puede escribir (su límite de "
                                              "tamaño de archivo, ulimit -f: 10 bytes)")))
        << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(QStringLiteral("filegroup"))) << dicho.toStdString();
    NadaGrabado();
}

// The program's file-size limit met by the COMMIT: a retry under the same
// limit meets it again, so the box offers Aceptar alone, names the limit
// and how to lift it from the running program, and the requisition stays
// in the window with nothing stored.
TEST_F(GrabaBrisomarTest, UnLimiteDeTamanoAlGrabarNoOfreceReintentar) {
    DiscoConFallas disco;
    FrmBrisomar& w = Abre();
    Lineas({kTornillo, kTuerca});
    ConexionEnvuelta& e = Envuelve();
    e.Antes = [](const QString& sql) {
        DiscoConFallas::Error = sql.startsWith(QLatin1String("COMMIT TRANSACTION")) ? EFBIG : 0;
    };
    respuestas.Espera(Respuesta::Aceptar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    DiscoConFallas::Error = 0;
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    const CajaMostrada caja = respuestas.Cajas()[0];
    EXPECT_EQ(caja.estilo & 7, int(Estilo::SoloAceptar));
    for (const QString& parte :
         {QStringLiteral("La solicitud no se grabó."), QStringLiteral("su límite de tamaño de archivo, ulimit -f"),
          QStringLiteral("prlimit --pid %1 --fsize=unlimited").arg(QCoreApplication::applicationPid())})
        EXPECT_TRUE(caja.texto.contains(parte)) << caja.texto.toStdString();
    EXPECT_TRUE(w.HayError());
    NadaGrabado();
}

// An order that lists an article twice: each input lacks what the loader
// would put on its own line.
class GrabaInsumosRepetidosTest : public GrabaBrisomarTest {
protected:
    void SetUp() override {
        GrabaBrisomarTest::SetUp();
        // the two orders, as the lines' origins
        Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OT', '000100000299X', 0), "
                           "('OT', '000100000300X', 0)"));
        for (const char* insumo : {"1, 'ARA10', 2, 0", "2, 'TOR840', 10, NULL", "3, 'ara10', 3, 0"})
            Sql(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                               "CANTIDAD, CANTIDADPREPARADA) VALUES ('OT', '000100000299X', 0, %1)")
                    .arg(QString::fromLatin1(insumo)));
    }
    QStringList Preparadas() {
        return Filas(QStringLiteral("SELECT SECUENCIA, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND "
                                    "IDCOMPROBANTE = '000100000299X' ORDER BY SECUENCIA"));
    }
};

TEST_F(GrabaInsumosRepetidosTest, ElTotalPreparadoDeLaOrdenSubeEnLaCantidadGuardada) {
    struct Caso {
        const char* nombre;
        const char* preparacion;  // SQL run first, or nullptr
        std::vector<Linea> lineas;
        QStringList preparadas;   // SECUENCIA|CANTIDADPREPARADA afterwards
        QStringList otraOrden{};  // the same, of order 000100000300X
    };
    const char* arandela = "Arandela plana 10 mm";
    const Linea a2{"ARA10", arandela, "UN", "2", "OT", "000100000299X", ""};
    const Linea a3{"ARA10", arandela, "UN", "3", "ot", "000100000299X", ""};
    const Linea a7{"ARA10", arandela, "UN", "7", "OT", "000100000299X", ""};
    const Linea t10{"TOR840", "Tornillo hexagonal 8 x 40 mm zincado", "UN", "10", "OT", "000100000299X", ""};
    const Linea a52{"ARA10", arandela, "UN", "52", "OT", "000100000299X", ""};
    const Linea aCaja{"ARA10", arandela, "CJ", "1", "OT", "000100000299X", ""};
    const Linea otra4{"ARA10", arandela, "UN", "4", "OT", "000100000300X", ""};
    const Caso casos[] = {
        // As the loader gives the order: each line raises its own input.
        {"una línea por insumo", nullptr, {a2, t10, a3}, {"1|2", "2|10", "3|3"}},
        // One line for both: the first input up to what it lacks, the rest
        // on the last.
        {"una línea por los dos", nullptr, {a7, t10}, {"1|2", "2|10", "3|5"}},
        // What is prepared already is not asked again.
        {"el primero preparado", "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 2 WHERE IDCOMPROBANTE = "
                                 "'000100000299X' AND SECUENCIA = 1",
         {a3}, {"1|2", "2|", "3|3"}},
        // Inputs in different units of the article (1 CJ = 50 UN): each is
        // raised in its own unit, the first by its 2 UN, the last by the 50 UN
        // left, which are 1 CJ.
        {"insumos en unidades distintas",
         "INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ARA10', 'UN', 'CJ', 50); "
         "UPDATE V_MV_CPTEINSUMOS SET IDUNIDAD = CASE SECUENCIA WHEN 3 THEN 'CJ' ELSE 'UN' END WHERE IDCOMPROBANTE = "
         "'000100000299X'",
         {a52}, {"1|2", "2|", "3|1"}},
        // An input without a unit is in the article's base unit: a box of
        // 50 UN gives the first its 2 UN and the last the 48 UN left.
        {"insumos sin unidad",
         "DELETE FROM S_TA_EQUIV WHERE IDARTICULO = 'ARA10'; "
         "INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ARA10', 'UN', 'CJ', 50); "
         "UPDATE V_MV_CPTEINSUMOS SET IDUNIDAD = NULL WHERE IDCOMPROBANTE = '000100000299X'",
         {aCaja}, {"1|2", "2|", "3|48"}},
        // Lines of two orders that list the same article, one after the
        // other: each line raises the inputs of its own order.
        {"líneas de dos órdenes alternadas",
         "DELETE FROM S_TA_EQUIV WHERE IDARTICULO = 'ARA10'; "
         "UPDATE V_MV_CPTEINSUMOS SET IDUNIDAD = 'UN' WHERE IDCOMPROBANTE = '000100000299X'; "
         "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, IDUNIDAD, CANTIDAD, "
         "CANTIDADPREPARADA) VALUES ('OT', '000100000300X', 0, 1, 'ARA10', 'UN', 1, 0), "
         "('OT', '000100000300X', 0, 2, 'ARA10', 'UN', 5, 0)",
         {a2, otra4, a3, otra4}, {"1|2", "2|", "3|3"}, {"1|1", "2|7"}},
        // Codes that differ in case, beyond ASCII too, and in trailing
        // blanks are one article: the line's quantity is spread over both.
        {"un artículo escrito de dos formas",
         "DELETE FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000300X'; "
         "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, IDUNIDAD, CANTIDAD, "
         "CANTIDADPREPARADA) VALUES ('OT', '000100000300X', 0, 1, 'ñandú10   ', 'UN', 2, 0), "
         "('OT', '000100000300X', 0, 2, 'ÑANDÚ10', 'UN', 4, 0); "
         "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('Ñandú10', 'Ñandú', 'UN'); "
         "INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES ('Ñandú10', 'UN', '0001', 10)",
         {{"Ñandú10", "Ñandú", "UN", "5", "OT", "000100000300X", ""}}, {"1|0", "2|", "3|0"}, {"1|2", "2|3"}},
        // A production order numbered as a work order is another order: each
        // line raises its own (the production order lists the article
        // twice, so its line is spread over both).
        {"una OP con el número de una OT",
         "DELETE FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000300X'; "
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OP', '000100000300X', 0); "
         "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, IDUNIDAD, CANTIDAD, "
         "CANTIDADPREPARADA) VALUES ('OT', '000100000300X', 0, 1, 'ARA10', 'UN', 5, 0), "
         "('OP', '000100000300X', 0, 2, 'ARA10', 'UN', 2, 0), ('OP', '000100000300X', 0, 3, 'ARA10', 'UN', 5, 0)",
         {otra4, {"ARA10", arandela, "UN", "3", "OP", "000100000300X", ""}}, {"1|0", "2|", "3|0"},
         {"1|4", "2|2", "3|1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = CASE SECUENCIA WHEN 2 THEN NULL ELSE 0 END "
                           "WHERE IDCOMPROBANTE = '000100000299X'"));
        if (c.preparacion) Sql(QString::fromUtf8(c.preparacion));
        FrmBrisomar& w = Abre();
        Lineas(c.lineas);
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        EXPECT_TRUE(respuestas.Cajas().isEmpty());
        EXPECT_FALSE(w.HayError());
        EXPECT_EQ(Preparadas(), c.preparadas);
        if (!c.otraOrden.isEmpty()) {
            EXPECT_EQ(Filas(QStringLiteral("SELECT SECUENCIA, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE "
                                           "IDCOMPROBANTE = '000100000300X' ORDER BY SECUENCIA")),
                      c.otraOrden);
        }
        Reinicia();
    }
}

// An order that lists one article forty times, one unit each, saved as
// forty lines of a third of a box (1 CJ = 3 UN): each line takes 0.3333 CJ,
// 0.9999 UN, from the first input that still lacks something, and leaves it
// lacking 0.0001 UN, nothing in boxes at four decimals; the last input gets
// the last line's. The validation's dry run and the save each tell every
// input in the line's unit: a line that walked all the inputs before its
// own would read the equivalence for each of them, about 800 times per pass
// for forty lines, where a walk that starts at the first input that can
// still take something reads it a few times per line.
TEST_F(GrabaInsumosRepetidosTest, UnArticuloQueLaOrdenRepiteSeRepartePorLineaSinVolverAlPrimerInsumo) {
    constexpr int kInsumos = 40;
    QString insumos;
    for (int i = 1; i <= kInsumos; ++i)
        insumos += QStringLiteral("%1('OT', '000100000299X', 0, %2, 'ARA10', 'UN', 1, 0)")
                       .arg(i > 1 ? QStringLiteral(", ") : QString())
                       .arg(i);
    Sql(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000299X'; "
                       "INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                       "('ARA10', 'UN', 'CJ', 3); "
                       "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                       "IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) VALUES ") +
        insumos);
    FrmBrisomar& w = Abre();
    Lineas(std::vector<Linea>(kInsumos, Linea{"ARA10", "Arandela plana 10 mm", "CJ", "0,3333", "OT", "000100000299X", ""}));
    ConexionEnvuelta& e = Envuelve();
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_FALSE(w.HayError());
    QStringList esperadas;
    for (int i = 1; i <= kInsumos; ++i) esperadas << QStringLiteral("%1|0,9999").arg(i);
    EXPECT_EQ(Preparadas(), esperadas);
    int equivalencias = 0;
    for (const QString& t : e.Textos) equivalencias += t.contains(QLatin1String("S_TA_EQUIV"), Qt::CaseInsensitive);
    EXPECT_LE(equivalencias, 2 * 6 * kInsumos) << equivalencias;
}

// ---- What a save leaves behind ---------------------------------------------------------

// A requisition deleted gives back what its pending lines raised on their
// origins' inputs, in the same transaction as the deletes: the article an
// order lists twice from the last input back (the save fills them from the
// first), in the input's unit (0,1 CJ of 50 UN raised its two inputs by 2
// and 3 UN), never below 0. A line another program accepted or rejected
// keeps its share.
TEST_F(GrabaInsumosRepetidosTest, BorrarDevuelveLoQueSubieronSusLineasPendientesYNadaMas) {
    Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ARA10', 'UN', "
                       "'CJ', 50)"));
    const QString kNueva = QStringLiteral("000100000004X");
    struct Caso {
        const char* nombre;
        const char* antesDeBorrar;  // SQL run between the save and the deletion, or nullptr
        const char* tornillo;       // TOR840 of OT 245 afterwards
        const char* tuerca;         // TUE8 of OT 245
        QStringList orden299;       // SECUENCIA|CANTIDADPREPARADA of order 299
    };
    const Caso casos[] = {
        {"todas pendientes", nullptr, "16", "0", {"1|0", "2|0", "3|0"}},
        {"aceptada y rechazada por otro programa",
         "UPDATE BRISOMARDET SET ESTADO = CASE IDARTICULO WHEN 'TUE8' THEN 0 ELSE 2 END WHERE NROSOLICITUD = "
         "'000100000004X' AND IDARTICULO IN ('TUE8', 'ARA10')",
         "16", "40", {"1|2", "2|0", "3|3"}},
        // Another requisition's 4 UN saved since went on the last input,
        // since the first lacked nothing: what is left is what that one
        // alone would have raised.
        {"otra solicitud grabada después",
         "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 7 WHERE IDCOMPROBANTE = '000100000299X' AND SECUENCIA = 3",
         "16", "0", {"1|2", "2|0", "3|2"}},
        {"preparada rebajada entretanto",
         "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 10 WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000245X' AND "
         "IDARTICULO = 'TOR840'",
         "0", "0", {"1|0", "2|0", "3|0"}},
        // Less than a unit left on the last input: it is given back first,
        // and the rest from the first.
        {"medio en el último insumo",
         "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = 0.5 WHERE IDCOMPROBANTE = '000100000299X' AND SECUENCIA = 3",
         "16", "0", {"1|0", "2|0", "3|0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = CASE IDARTICULO WHEN 'TOR840' THEN 16 "
                           "ELSE NULL END WHERE IDCOMPROBANTE = '000100000245X' AND IDARTICULO IN ('TOR840', 'TUE8'); "
                           "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = CASE SECUENCIA WHEN 2 THEN NULL ELSE 0 END "
                           "WHERE IDCOMPROBANTE = '000100000299X'"));
        FrmBrisomar& w = Abre();
        EnlazaPendientes(w, nullptr);
        Lineas({kTornillo, kTuerca, {"ARA10", "Arandela plana 10 mm", "CJ", "0,1", "OT", "000100000299X", ""},
                {"TOR840", "Tornillo hexagonal 8 x 40 mm zincado", "UN", "5", "OT", "000100000299X", ""}});
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        ASSERT_FALSE(w.HayError());
        ASSERT_EQ(Renglones(kNueva), 4);
        EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
        EXPECT_EQ(Preparada("TUE8"), QStringLiteral("40"));
        EXPECT_EQ(Preparadas(), QStringList({"1|2", "2|5", "3|3"}));
        // (another program's work is done before the clerk loads the
        // requisition: one done after is refused as a change)
        if (c.antesDeBorrar) Sql(QString::fromUtf8(c.antesDeBorrar));
        CargaDeLaLista(kNueva);
        ASSERT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Si);
        w.Kelvara1_Click(QStringLiteral("BORRAR"));
        EXPECT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_FALSE(w.HayError());
        EXPECT_EQ(Renglones(kNueva), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'")), 0);
        EXPECT_EQ(Preparada("TOR840"), QString::fromLatin1(c.tornillo));
        EXPECT_EQ(Preparada("TUE8"), QString::fromLatin1(c.tuerca));
        EXPECT_EQ(Preparadas(), c.orden299);
        Reinicia();
    }
}

// A line whose quantity can no longer be told in its input's unit (the
// equivalence was removed since the save) refuses the deletion, naming the
// line: nothing is deleted and nothing given back, and the requisition
// stays in the window.
TEST_F(GrabaInsumosRepetidosTest, UnBorradoQueNoSabeCuantoDevolverNoBorraNada) {
    Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES ('ARA10', 'UN', "
                       "'CJ', 50)"));
    FrmBrisomar& w = Abre();
    Lineas({kTornillo, {"ARA10", "Arandela plana 10 mm", "CJ", "0,1", "OT", "000100000299X", ""}});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_FALSE(w.HayError());
    Sql(QStringLiteral("DELETE FROM S_TA_EQUIV WHERE IDARTICULO = 'ARA10'"));
    const QStringList insumos = Filas(QStringLiteral("SELECT ID, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS ORDER BY ID"));
    CargaDeLaLista(QStringLiteral("000100000004X"));
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Aceptar);
    w.Kelvara1_Click(QStringLiteral("BORRAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.startsWith(QStringLiteral("No se borró la solicitud: la línea 2 (ARA10) pide 0,1 CJ")))
        << respuestas.Cajas()[1].texto.toStdString();
    EXPECT_TRUE(w.HayError());
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 2);
    EXPECT_EQ(Filas(QStringLiteral("SELECT ID, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS ORDER BY ID")), insumos);
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
}

// A deletion that fails half-way, after its deletes and a first input given
// back, leaves everything as it was: the header, its lines and the raised
// inputs.
TEST_F(GrabaInsumosRepetidosTest, UnBorradoQueFallaAMitadNoCambiaNada) {
    FrmBrisomar& w = Abre();
    Lineas({kTornillo, kTuerca, {"ARA10", "Arandela plana 10 mm", "UN", "5", "OT", "000100000299X", ""}});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_FALSE(w.HayError());
    const QStringList renglones =
        Filas(QStringLiteral("SELECT * FROM BRISOMARDET WHERE NROSOLICITUD = '000100000004X' ORDER BY SECUENCIA"));
    ASSERT_EQ(renglones.size(), 3);
    const QStringList insumos = Filas(QStringLiteral("SELECT ID, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS ORDER BY ID"));
    CargaDeLaLista(QStringLiteral("000100000004X"));
    ConexionEnvuelta& e = Envuelve();
    int rebajas = 0;
    e.Antes = [&rebajas](const QString& sql) {
        if (sql.startsWith(QLatin1String("UPDATE V_MV_CPTEINSUMOS")) && ++rebajas == 2)
            throw Falla(1222, QStringLiteral("Lock request time out period exceeded."));
    };
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Cancelar);
    w.Kelvara1_Click(QStringLiteral("BORRAR"));
    e.Antes = nullptr;
    ASSERT_EQ(rebajas, 2);
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.contains(QStringLiteral("La solicitud no se borró")));
    EXPECT_TRUE(w.HayError());
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'")), 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM BRISOMARDET WHERE NROSOLICITUD = '000100000004X' ORDER BY SECUENCIA")),
              renglones);
    EXPECT_EQ(Filas(QStringLiteral("SELECT ID, CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS ORDER BY ID")), insumos);
}

TEST_F(GrabaBrisomarTest, UnaTransaccionQueQuedaAbiertaSeDeshaceYSeAvisaYLaVentanaVuelveAEsperar) {
    AppDePrueba();
    f = std::make_unique<FrmBrisomar>();
    f->TerminaProceso = [this](int c) { fines << c; };
    FrmBrisomarVista vista(*f);
    f->Form_Load();
    FrmBrisomar& w = *f;
    EnlazaGrabacion(w, vista);
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("queda"));
    Lineas({kTornillo});
    // A line the database refuses, and rollbacks the connection then fails
    // to carry out (the save's own and its error rule's): the save ends with
    // its transaction still open.
    ConexionEnvuelta& e = Envuelve();
    int rollbacks = 0;
    e.Antes = [&](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO BRISOMARDET")))
            throw Falla(1205, QStringLiteral("Transaction was deadlocked on lock resources."));
        if (sql.startsWith(QLatin1String("ROLLBACK")) && rollbacks++ < 2)
            throw Falla(0, QStringLiteral("Communication link failure"));
    };
    respuestas.Espera(Respuesta::Abortar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(w.HayError());
    ASSERT_EQ(gDatos().Conexion().NivelTransaccion(), 1);
    // Back in the event loop with nothing to do.
    respuestas.Espera(Respuesta::Aceptar);
    QEventLoop bucle;
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, &bucle, [&] {
        if (respuestas.Cajas().size() >= 2) bucle.quit();
    });
    mira.start(10);
    QTimer::singleShot(10000, &bucle, &QEventLoop::quit);
    bucle.exec();
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.contains(QStringLiteral("transacción")));
    EXPECT_EQ(respuestas.Cajas()[1].titulo, QStringLiteral("Solicitudes al Pañol"));
    NadaGrabado();
    // The write lock is free for every other program.
    auto otra = base.OtraConexion();
    otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
    EXPECT_EQ(otra->Errors().Count(), 0);
    // And the requisition, still in the window, is saved and committed.
    e.Antes = {};
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
}

// A step of the start-up (an action outside the window's loop) that shows
// a box while its transaction is open keeps the transaction through the
// box's waits, and commits it. The start-up's end with a transaction still
// open rolls it back, and says so once.
TEST_F(GrabaBrisomarTest, UnaCajaDelInicioNoDeshaceLaTransaccionQueElInicioTieneAbierta) {
    AppDePrueba();
    Abre();
    QObject contexto;
    VigilaTransacciones(contexto);
    // The clerk answers each box once its loop has waited a while.
    RespondedorQt qt;
    EstableceRespondedor(&qt);
    QElapsedTimer desde;
    QTimer clerk;
    QObject::connect(&clerk, &QTimer::timeout, [&desde] {
        QMessageBox* caja = VentanaVisible<QMessageBox>();
        if (!caja) {
            desde.invalidate();
            return;
        }
        if (!desde.isValid()) desde.start();
        if (desde.elapsed() >= 30) caja->buttons().first()->click();
    });
    clerk.start(5);
    const auto graba = [](const char* nro) {
        gDatos().EjecutaSQL(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES ('") +
                            QLatin1String(nro) + QStringLiteral("', 'JUAN', '   1')"));
    };
    int nivelTrasLaCaja = -1;
    {
        KelvaraDatos::Accion inicio(gDatos(), "inicio");
        gDatos().EjecutaSQL(QStringLiteral("BEGIN TRANSACTION"));
        graba("000100000050X");
        MsgBox(QStringLiteral("Un aviso del inicio"), Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
        nivelTrasLaCaja = gDatos().Conexion().NivelTransaccion();
        gDatos().EjecutaSQL(QStringLiteral("COMMIT TRANSACTION"));
    }
    clerk.stop();
    EstableceRespondedor(&respuestas);
    EXPECT_EQ(nivelTrasLaCaja, 1);
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000050X'")), 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    {
        KelvaraDatos::Accion inicio(gDatos(), "inicio");
        gDatos().EjecutaSQL(QStringLiteral("BEGIN TRANSACTION"));
        graba("000100000051X");
    }
    EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    respuestas.Espera(Respuesta::Aceptar);
    QEventLoop bucle;
    QTimer::singleShot(50, &bucle, &QEventLoop::quit);
    bucle.exec();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("transacción")));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000051X'")), 0);
}

// ---- The header's number taken by another session ------------------------------------

TEST_F(GrabaBrisomarTest, UnNumeroQueOtraSesionGuardoEntretantoSeReintentaConElSiguiente) {
    FrmBrisomar& w = Abre();
    Lineas({kTornillo});
    ConexionEnvuelta& e = Envuelve();
    auto otra = base.OtraConexion();
    // The window reads the highest number, as a session that does not see
    // the other's work yet; then the other session stores that very number.
    std::shared_ptr<ResultadoBD> visto;
    e.Antes = [&](const QString& sql) {
        if (visto || !sql.startsWith(QLatin1String("BEGIN TRANSACTION"))) return;
        visto = e.Interna().Abre(QStringLiteral("select max(NroSolicitud) as NroSolicitud from BRISOMAR where "
                                                "substring(nrosolicitud,1,4) = '0001'"),
                                 false);
        otra->EjecutaLote(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO) VALUES "
                                         "('000100000004X', 'PEDRO', '   1')"));
        ASSERT_EQ(otra->Errors().Count(), 0);
    };
    bool respondido = false;
    e.Responde = [&](const QString& sql) -> std::shared_ptr<ResultadoBD> {
        if (respondido || !EsMaximo(sql)) return nullptr;
        respondido = true;
        return std::make_shared<ResultadoBD>(*visto);
    };
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(InsertsDeCabecera(e), 2);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD, USUARIO FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X' "
                                   "ORDER BY NROSOLICITUD")),
              (QStringList{QStringLiteral("000100000004X|PEDRO"), QStringLiteral("000100000005X|JUAN")}));
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 0);
    EXPECT_EQ(Renglones(QStringLiteral("000100000005X")), 1);
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000006/X"));
}

TEST_F(GrabaBrisomarTest, LosIntentosDeCabeceraTerminanConOtroErrorOTrasDiezDuplicados) {
    enum Modo { Duplicado, OtroError, ComentarioLargo };
    struct Caso {
        const char* nombre;
        Modo modo;
        int intentos;
        const char* mensaje;
    };
    const Caso casos[] = {
        // every proposal meets a stored number
        {"duplicado", Duplicado, kIntentosCabecera, "Violation of PRIMARY KEY constraint"},
        {"otro error", OtroError, 1, "Invalid column name"},
        // a pasted comment longer than the column
        {"comentario largo", ComentarioLargo, 1, "String or binary data would be truncated"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        const QString comentario = c.modo == ComentarioLargo ? QString(251, QLatin1Char('x')) : QStringLiteral("queda");
        Encabezado(QStringLiteral("14/03/2024"), comentario);
        Lineas({kTornillo});
        ConexionEnvuelta& e = Envuelve();
        if (c.modo == Duplicado) {
            // The proposal always names a number that is already stored.
            e.Responde = [&](const QString& sql) -> std::shared_ptr<ResultadoBD> {
                if (!EsMaximo(sql)) return nullptr;
                return e.Interna().Abre(QStringLiteral("select '000100000002X' as NroSolicitud"), false);
            };
        } else if (c.modo == OtroError) {
            e.Antes = [](const QString& sql) {
                if (sql.startsWith(QLatin1String("INSERT INTO BRISOMAR (")))
                    throw Falla(207, QStringLiteral("Invalid column name 'Modo'."));
            };
        }
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Aceptar);
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        EXPECT_EQ(InsertsDeCabecera(e), c.intentos);
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se pudo grabar la solicitud 0001")));
        EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QString::fromLatin1(c.mensaje)));
        EXPECT_TRUE(w.HayError());
        EXPECT_EQ(Texto("Comentario"), comentario);
        EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
        NadaGrabado();
        Reinicia();
    }
}

// ---- Other processes -----------------------------------------------------------------

// Run only as a child of the tests below: saves one requisition of three
// lines on the parent's database; in mode "muere" the process is killed
// after the first line and its prepared quantity are written.
class GrabaBrisomarHijo : public GrabaBrisomarTest {};

TEST_F(GrabaBrisomarHijo, DISABLED_GrabaEnLaBaseDelPadre) {
    const QString archivo = qEnvironmentVariable("KV_HIJO_BASE");
    if (archivo.isEmpty()) GTEST_SKIP();
    FrmBrisomar& w = Carga(Parametros(archivo));
    for (const CajaMostrada& c : respuestas.Cajas()) ADD_FAILURE() << c.texto.toStdString();
    ASSERT_TRUE(finesInicio.isEmpty());
    EnlazaGrabacion(w);
    // In mode "borra" it deletes requisition 3 instead, loaded from the
    // pending list.
    if (qEnvironmentVariable("KV_HIJO_MODO") == QLatin1String("borra")) {
        ComoAccion([&] { CargaDeLaLista(QStringLiteral("000100000003X")); });
        respuestas.Espera(Respuesta::Si);
        ComoAccion([&] { w.Kelvara1_Click(QStringLiteral("BORRAR")); });
        EXPECT_FALSE(w.HayError());
        EXPECT_EQ(respuestas.Cajas().size(), 1);
        return;
    }
    ComoAccion([&] { Lineas({kTornillo, kTuerca, kBulon}); });
    int lineas = 0;  // counted by the hook while GRABAR runs
    if (qEnvironmentVariable("KV_HIJO_MODO") == QLatin1String("muere")) {
        ConexionEnvuelta& e = Envuelve();
        e.Antes = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT INTO BRISOMARDET")) && ++lineas == 2) ::kill(::getpid(), SIGKILL);
        };
    }
    // the clerk's click, as the event loop dispatches it (its reads share one read)
    ComoAccion([&] { w.Kelvara1_Click(QStringLiteral("GRABAR")); });
    EXPECT_FALSE(w.HayError());
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// The window's connection read as a server session reads under read
// committed: a read holds no lock until the write that follows it, so that
// another program's work can land in between. On the embedded file a
// transaction takes the write lock before its first statement and no such gap
// opens; here the transaction statements are passed over, and each statement
// runs and is stored alone.
class SesionSinBloqueos : public ConexionEnvuelta {
public:
    using ConexionEnvuelta::ConexionEnvuelta;
    void EjecutaLote(const QString& sql) override {
        const QString t = sql.trimmed();
        const auto es = [&](const char* orden) { return t.startsWith(QLatin1String(orden), Qt::CaseInsensitive); };
        if (es("BEGIN TRAN") || es("COMMIT") || es("ROLLBACK")) {
            nivel_ = es("BEGIN TRAN") ? nivel_ + 1 : 0;
            Errors().Clear();
            return;
        }
        ConexionEnvuelta::EjecutaLote(sql);
    }
    int NivelTransaccion() const override { return nivel_; }
    void ReservaEscritura() override {}

private:
    int nivel_ = 0;
};

// A save and a delete of the same order input, one by the window and one by
// another program (a process of its own), the other's landing between the
// window's read of the inputs and its write: neither is lost, since each
// writes its change relative to what is stored when it writes. Requisition
// 3 holds TOR840 16 of OT 245, whose input has 16 prepared; the window's
// save of 24 and the other's delete of requisition 3 leave 24, and so do the
// window's delete of those 24 and the other's save of 24 more.
TEST_F(GrabaBrisomarTest, UnaGrabacionYUnBorradoQueSeCruzanEnUnInsumoNoPierdenNada) {
    struct Caso {
        const char* nombre;
        const char* orden;   // the window's command
        const char* otro;    // the other program's work, in the gap
    };
    const Caso casos[] = {
        {"la ventana graba, el otro borra", "GRABAR", "borra"},
        {"la ventana borra, el otro graba", "BORRAR", "graba"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        const bool borra = QLatin1String(c.orden) == QLatin1String("BORRAR");
        // the first case's save, 000100000004X, is the second's deletion
        if (borra) CargaDeLaLista(QStringLiteral("000100000004X"));
        else Lineas({kTornillo});
        auto sesion = std::make_unique<SesionSinBloqueos>(gDatos().CambiaConexion(nullptr));
        SesionSinBloqueos& e = *sesion;
        gDatos().CambiaConexion(std::move(sesion));
        bool cruzado = false;
        e.Antes = [&](const QString& sql) {
            if (cruzado || !sql.startsWith(QLatin1String("UPDATE V_MV_CPTEINSUMOS"))) return;
            cruzado = true;
            auto otro = Hijo(QString::fromLatin1(c.otro));
            ASSERT_TRUE(otro->waitForFinished(120000));
            EXPECT_EQ(otro->exitCode(), 0) << otro->readAll().toStdString();
        };
        respuestas.Olvida();
        if (borra) respuestas.Espera(Respuesta::Si);
        w.Kelvara1_Click(QString::fromLatin1(c.orden));
        EXPECT_TRUE(cruzado);
        EXPECT_FALSE(w.HayError());
        EXPECT_EQ(respuestas.Cajas().size(), borra ? 1 : 0);
        EXPECT_EQ(Preparada("TOR840"), QStringLiteral("24"));
        Reinicia();
    }
}

TEST_F(GrabaBrisomarTest, UnProcesoMatadoEnMedioDeUnaGrabacionNoDejaNadaAMedias) {
    auto hijo = Hijo(QStringLiteral("muere"));
    ASSERT_TRUE(hijo->waitForFinished(60000));
    ASSERT_EQ(hijo->exitStatus(), QProcess::CrashExit) << hijo->readAll().toStdString();
    NadaGrabado();
    // The database is whole: the next save stores the requisition.
    FrmBrisomar& w = Abre();
    Lineas({kTornillo});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("40"));
}

TEST_F(GrabaBrisomarTest, DosProgramasQueGrabanALaVezGuardanDosSolicitudesConDosNumeros) {
    auto a = Hijo(QStringLiteral("graba"));
    auto b = Hijo(QStringLiteral("graba"));
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD, USUARIO FROM BRISOMAR WHERE NROSOLICITUD > '000100000003X' "
                                   "ORDER BY NROSOLICITUD")),
              (QStringList{QStringLiteral("000100000004X|JUAN"), QStringLiteral("000100000005X|JUAN")}));
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 3);
    EXPECT_EQ(Renglones(QStringLiteral("000100000005X")), 3);
    EXPECT_EQ(Preparada("TOR840"), QStringLiteral("64"));
    EXPECT_EQ(Preparada("TUE8"), QStringLiteral("80"));
}

// The mark a backup carries (the header's application_id, read through
// SQLite): 0 on a database in use.
int MarcaDe(const QString& archivo) {
    sqlite3* db = nullptr;
    int id = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        id = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return id;
}

// sqlrun's exit status, its standard error in *error.
int Sqlrun(const QStringList& argumentos, QString* error, const QByteArray& entrada = {}) {
    SueltaLecturaDePrueba();  // the file goes to another program, as between two of the clerk's actions
    QProcess p;
    p.start(QStringLiteral(KV_SQLRUN), argumentos);
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    *error = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode();
}

// A backup laid down by hand in place of the database is the backup until
// the window changes it: its log-in row, and (a restore having brought the
// mark back under the open window) its GRABAR, each clear the mark, and the
// next --respaldar takes the file for the database in use it now is and
// writes nothing over it. A copy of the same backup that was only read and
// checked is still a backup, and --respaldar writes over it.
TEST_F(GrabaBrisomarTest, UnRespaldoPuestoAManoYGrabadoPorLaVentanaYaNoEsUnRespaldo) {
    const QString carpeta = base.Carpeta();
    const QString respaldo = carpeta + QStringLiteral("/respaldo.db"), leido = carpeta + QStringLiteral("/leido.db"),
                  otra = carpeta + QStringLiteral("/otra.db");
    QString error;
    ASSERT_EQ(Sqlrun({QStringLiteral("--respaldar"), respaldo, base.Archivo()}, &error), 0) << error.toStdString();
    ASSERT_NE(MarcaDe(respaldo), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {respaldo, leido}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {base.Archivo(), otra}), 0);
    // laid down by hand, every program of the file closed but the fixture's reader
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {respaldo, base.Archivo()}), 0);
    EXPECT_NE(MarcaDe(base.Archivo()), 0);
    FrmBrisomar& w = Abre();
    EXPECT_EQ(MarcaDe(base.Archivo()), 0);  // the log-in row
    // a restore under the open window brings the mark back; GRABAR clears it
    ASSERT_EQ(Sqlrun({QStringLiteral("--restaurar"), respaldo, base.Archivo()}, &error), 0) << error.toStdString();
    EXPECT_NE(MarcaDe(base.Archivo()), 0);
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("sobre el respaldo"));
    Lineas({kTornillo});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_TRUE(respuestas.Cajas().isEmpty());
    ASSERT_FALSE(w.HayError());
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
    EXPECT_EQ(MarcaDe(base.Archivo()), 0);
    // the database in use is not written over by --respaldar
    EXPECT_EQ(Sqlrun({QStringLiteral("--respaldar"), base.Archivo(), otra}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("no es un respaldo"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("primero el respaldo y después la base de datos"))) << error.toStdString();
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
    // only read and checked: still a backup
    for (const char* texto : {"SELECT count(*) FROM BRISOMAR\n", "PRAGMA integrity_check\n"})
        ASSERT_EQ(Sqlrun({leido}, &error, texto), 0) << error.toStdString();
    EXPECT_NE(MarcaDe(leido), 0);
    EXPECT_EQ(Sqlrun({QStringLiteral("--respaldar"), leido, base.Archivo()}, &error), 0) << error.toStdString();
    EXPECT_NE(MarcaDe(leido), 0);
}

// A database file the clerk may only read, in a folder he may write in: the
// start-up, GRABAR and Finalizar tell it in the program's own words, naming
// the file and what to do, and nothing is stored. Run in a child process as an
// ordinary user (root writes every file).
TEST_F(GrabaBrisomarTest, UnaBaseDeSoloLecturaSeExplicaAlIniciarGrabarYFinalizar) {
    const auto todos = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner | QFile::WriteGroup |
                       QFile::WriteOther;
    const auto ejecutar = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QString archivo = base.Archivo();
    QFile::setPermissions(base.Carpeta(), todos | ejecutar);
    QFile::setPermissions(archivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString leido = EnHijo([&] {
        respuestas.Espera(Respuesta::Aceptar);
        respuestas.Espera(Respuesta::Aceptar);
        FrmBrisomar& w = Abre();
        Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("no queda"));
        Lineas({kTornillo});
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        // the requisition left unsaved is given up for a stored one
        respuestas.Espera(Respuesta::Si);
        CargaDeLaLista(QStringLiteral("000100000003X"));
        respuestas.Espera(Respuesta::Si);
        respuestas.Espera(Respuesta::Aceptar);
        w.CmdFinaliza_Click();
        QStringList cajas;
        for (const CajaMostrada& c : respuestas.Cajas()) cajas << c.texto;
        return cajas.join(QStringLiteral("\n--\n"));
    }, Privilegios::DeUsuarioComun);
    QFile::setPermissions(archivo, todos);
    const QStringList cajas = leido.split(QStringLiteral("\n--\n"));
    ASSERT_EQ(cajas.size(), 5) << leido.toStdString();
    const QString porQue = QStringLiteral("La base de datos \"") + archivo + QStringLiteral("\" es de solo lectura para este usuario");
    const struct {
        int caja;  // the third box asks to drop the unsaved work, the fourth is Finalizar's question
        const char* detalle;
    } pasos[] = {{0, "No se registró su ingreso al programa."},
                 {1, "La solicitud no se grabó."},
                 {4, "La solicitud no se finalizó: sigue pendiente."}};
    for (const auto& p : pasos) {
        const QString& caja = cajas[p.caja];
        EXPECT_TRUE(caja.startsWith(QString::fromUtf8(p.detalle))) << p.detalle << " | " << caja.toStdString();
        EXPECT_TRUE(caja.contains(porQue)) << p.detalle << " | " << caja.toStdString();
        EXPECT_FALSE(caja.contains(QStringLiteral("read-only"))) << p.detalle;
    }
    NadaGrabado();
}

// ---- Deleting ------------------------------------------------------------------------

// BORRAR deletes only the stored requisition the window loaded from the
// pending list. Without one (no number, the window's own proposal, a
// proposal another clerk has stored under meanwhile) it says so before it
// asks anything and leaves the window as it was; a requisition finalized
// since the load is refused after the confirmation, as it always was.
TEST_F(GrabaBrisomarTest, BorrarEliminaSoloLaSolicitudCargadaDeLaLista) {
    struct Caso {
        const char* nombre;
        const char* carga;        // loaded from the pending list, or nullptr
        const char* muestra;      // put in the number boxes instead, or nullptr
        const char* preparacion;  // SQL run once the window shows it, or nullptr
        const char* mensaje;      // nullptr: deleted without a word
        bool primero;             // told before the confirmation is asked
    };
    const char* noCargada = "La ventana no tiene cargada la solicitud 000100000004X: solo se puede borrar una "
                            "solicitud grabada, cargándola desde la lista de pendientes.";
    const Caso casos[] = {
        {"vacío", nullptr, "", nullptr, "DEBE INFORMAR EL NUMERO DE SOLICITUD", true},
        {"finalizada", "000100000003X", nullptr,
         "UPDATE BRISOMAR SET FINALIZADA = 1 WHERE NROSOLICITUD = '000100000003X'",
         "NO PUEDE ANULAR UNA SOLICITUD FINALIZADA", false},
        {"nunca grabada", nullptr, nullptr, nullptr, noCargada, true},
        {"propuesta y tomada por otro", nullptr, nullptr,
         "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, USUARIO, UNEGOCIO) VALUES ('000100000004X', "
         "'20240312 10:20:00', 'JUAN', '   1'); INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, UNIMED, CANTIDAD, "
         "ESTADO, SECUENCIA) VALUES ('000100000004X', 'TUE8', 'UN', 7, 1, 1)",
         noCargada, true},
        {"propia", "000100000003X", nullptr, nullptr, nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        if (c.carga) CargaDeLaLista(QString::fromLatin1(c.carga));
        if (c.muestra) MuestraNumero(QString::fromLatin1(c.muestra));
        if (c.preparacion) Sql(QString::fromLatin1(c.preparacion));
        if (!c.carga && !c.muestra) Encabezado(QString(), QStringLiteral("queda"));
        const QStringList antes = Filas(QStringLiteral("SELECT * FROM BRISOMAR ORDER BY NROSOLICITUD")),
                          renglones = Filas(QStringLiteral("SELECT * FROM BRISOMARDET ORDER BY NROSOLICITUD, SECUENCIA"));
        const QString numero = Numero(), comentario = Texto("Comentario");
        respuestas.Olvida();
        if (!c.primero) respuestas.Espera(Respuesta::Si);
        if (c.mensaje) respuestas.Espera(Respuesta::Aceptar);
        w.Kelvara1_Click(QStringLiteral("BORRAR"));
        QStringList cajas;
        for (const CajaMostrada& caja : respuestas.Cajas()) cajas << caja.texto;
        QStringList esperadas;
        if (!c.primero) esperadas << QStringLiteral("Confirma la baja de este registro?");
        if (c.mensaje) esperadas << QString::fromUtf8(c.mensaje);
        EXPECT_EQ(cajas, esperadas);
        const bool borra = !c.mensaje;
        if (!borra) {
            EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM BRISOMAR ORDER BY NROSOLICITUD")), antes);
            EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM BRISOMARDET ORDER BY NROSOLICITUD, SECUENCIA")), renglones);
        }
        // The deletion mode ends with the command, whatever it did.
        EXPECT_FALSE(w.ModoBaja);
        EXPECT_FALSE(w.Grabando);
        if (c.primero) {
            // nothing asked, nothing dropped
            EXPECT_EQ(Numero(), numero);
            EXPECT_EQ(Texto("Comentario"), comentario);
        }
        if (borra) {
            EXPECT_EQ(Solicitudes(), 2);
            EXPECT_EQ(Renglones(QStringLiteral("000100000003X")), 0);
            // Its one pending line gives back what it raised on OT 245.
            EXPECT_EQ(Preparada("TOR840"), QStringLiteral("0"));
            EXPECT_EQ(Numero(), QStringLiteral("0001/00000003/X"));
        }
        Reinicia();
        base.Sql(QStringLiteral("UPDATE BRISOMAR SET FINALIZADA = 0 WHERE NROSOLICITUD = '000100000003X'; "
                                "DELETE FROM BRISOMARDET WHERE NROSOLICITUD = '000100000004X'; "
                                "DELETE FROM BRISOMAR WHERE NROSOLICITUD = '000100000004X'"));
    }
}

// A user who must give an origin may not delete a requisition shown with a
// line that has none; with every line's origin given the delete goes on.
TEST_F(GrabaBrisomarTest, BorrarConUnRenglonSinOrigenSeRehusaAQuienDebeDarlo) {
    for (const bool conOrigen : {false, true}) {
        SCOPED_TRACE(conOrigen ? "con origen" : "sin origen");
        FrmBrisomar& w = Abre();
        ASSERT_FALSE(w.PermiteSinOT);
        CargaDeLaLista(QStringLiteral("000100000003X"));
        Linea linea = kTornillo;
        if (!conOrigen) linea.tc = linea.cpte = "";
        Lineas({kTuerca, linea});
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Si);
        if (!conOrigen) respuestas.Espera(Respuesta::Aceptar);
        w.Kelvara1_Click(QStringLiteral("BORRAR"));
        ASSERT_EQ(respuestas.Cajas().size(), conOrigen ? 1 : 2);
        if (!conOrigen) {
            EXPECT_EQ(respuestas.Cajas()[1].texto, QStringLiteral("No esta habilitado para generar Brisomar sin una OT asociada"));
        }
        EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'")).size(),
                  conOrigen ? 0 : 1);
        EXPECT_FALSE(w.ModoBaja);
        Reinicia();
    }
}

TEST_F(GrabaBrisomarTest, TrasUnBorradoFallidoGrabarGuarda) {
    FrmBrisomar& w = Abre();
    CargaDeLaLista(QStringLiteral("000100000003X"));
    ConexionEnvuelta& e = Envuelve();
    e.Antes = [](const QString& sql) {
        if (sql.startsWith(QLatin1String("DELETE BRISOMARDET"))) throw Falla(1222, QStringLiteral("Lock request time out period exceeded."));
    };
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Cancelar);
    w.Kelvara1_Click(QStringLiteral("BORRAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.startsWith(QStringLiteral("La base de datos está ocupada por otro usuario")));
    EXPECT_TRUE(respuestas.Cajas()[1].texto.contains(QStringLiteral("La solicitud no se borró")));
    EXPECT_TRUE(w.HayError());
    EXPECT_FALSE(w.ModoBaja);
    // The header went back with the rollback.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X'")).size(), 1);
    e.Antes = nullptr;
    Lineas({kTornillo});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(Solicitudes(), 4);
    EXPECT_EQ(Renglones(QStringLiteral("000100000003X")), 1);
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
}

// ---- Finalizing ----------------------------------------------------------------------

TEST_F(GrabaBrisomarTest, FinalizaMarcaLaSolicitudCargadaYLaListaPendienteLaQuita) {
    FrmBrisomar& w = Abre();
    const auto finalizada = [&](const char* nro) {
        return Filas(QStringLiteral("SELECT FINALIZADA FROM BRISOMAR WHERE NROSOLICITUD = '%1'").arg(QString::fromLatin1(nro)))
            .value(0);
    };
    CargaDeLaLista(QStringLiteral("000100000003X"));
    respuestas.Espera(Respuesta::No);
    w.CmdFinaliza_Click();
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Desea Finalizar la solicitud de compra 000100000003X"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador!"));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SiNo | Estilo::Pregunta);
    EXPECT_EQ(finalizada("000100000003X"), QStringLiteral("False"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000003/X"));  // not cleared
    EXPECT_TRUE(w.SolicitudCargada);

    respuestas.Espera(Respuesta::Si);
    w.CmdFinaliza_Click();
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(finalizada("000100000003X"), QStringLiteral("True"));
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000004/X"));
    for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r)
        EXPECT_NE(w.MSFlexGrid1.TextMatrix(r, 0), QStringLiteral("000100000003X"));
}

// ---- Printing ------------------------------------------------------------------------

QString TextoPdf(const QString& archivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ImprimeBrisomarTest : public GrabaBrisomarTest {
protected:
    void SetUp() override {
        AppDePrueba();
        GrabaBrisomarTest::SetUp();
        gImpresor().EstableceSalida(&pdf);
    }
    void TearDown() override {
        gImpresor().EstableceSalida(nullptr);
        GrabaBrisomarTest::TearDown();
    }
    QString Pdf() { return QDir(base.Carpeta()).filePath(QStringLiteral("reporte.pdf")); }
    // The number the prompt hands back: its script sets it, or closes the
    // prompt by its close box (nullptr); the preset seen is recorded.
    void Prompt(const char* numero) {
        anfitrion.Espera(QStringLiteral("FrmNroBrisomar"), [this, numero](DialogoModal& d) {
            auto& p = static_cast<FrmNroBrisomar&>(d);
            preset = p.NroSolCpra;
            if (numero) p.NroSolCpra = QString::fromLatin1(numero);
            else p.CierraVentana();
        });
    }
    // GRABAR on a file that is no longer the one the program opened: one
    // message with the reason, nothing printed, the lines (up to `fila`,
    // whose code is `codigo`) still in the window, no transaction left open.
    void GrabarRechazadoPorElArchivo(FrmBrisomar& w, int fila, const QString& codigo) {
        respuestas.Espera(Respuesta::Aceptar);
        // the click as the event loop dispatches it: one action, one box
        ComoAccion([&] { w.Kelvara1_Click(QStringLiteral("GRABAR")); });
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("fue borrado o reemplazado")))
            << respuestas.Cajas()[0].texto.toStdString();
        EXPECT_FALSE(QFile::exists(Pdf()));
        EXPECT_TRUE(w.HayError());
        EXPECT_EQ(w.MSFlexGrid2.TextMatrix(fila, 0), codigo);
        EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
    }
    SalidaPdf pdf{QDir(base.Carpeta()).filePath(QStringLiteral("reporte.pdf"))};
    QString preset;
};

TEST_F(ImprimeBrisomarTest, UnaSolicitudGuardadaSeImprimeConSuNumeroComentarioYRenglones) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sin pdftotext";
    FrmBrisomar& w = Abre();
    Encabezado(QStringLiteral("14/03/2024"), QStringLiteral("Entrega d'Ana — ñandú"));
    Lineas({kTornillo, kTuerca});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    const QString texto = TextoPdf(Pdf());
    for (const char* t : {"Solicitud al Pañol", "000100000004X", "12/03/2024", "14/03/2024", "JUAN",
                          "Entrega d'Ana — ñandú", "TOR840", "Tornillo hexagonal 8 x 40 mm zincado", "TUE8",
                          "OT 000100000245X"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

// The database file deleted, or replaced by another file, while the window
// saves: the save is refused with the reason, nothing is printed, and the
// requisition stays in the window.
TEST_F(ImprimeBrisomarTest, UnArchivoDeBaseQueDesapareceDuranteLaGrabacionSeAvisaYNoSeImprimeNada) {
    for (const bool reemplaza : {false, true}) {
        SCOPED_TRACE(reemplaza ? "reemplazado" : "borrado");
        FrmBrisomar& w = Abre();
        Lineas({kTornillo});
        ConexionEnvuelta& e = Envuelve();
        const QString otro = QDir(base.Carpeta()).filePath(QStringLiteral("otro.db"));
        QFile::remove(otro);  // the last round's, when it was not moved: made anew
        ASSERT_TRUE(BaseEmbebida::Crea(otro, false, nullptr));
        e.Antes = [&](const QString& sql) {
            if (!sql.startsWith(QLatin1String("COMMIT TRANSACTION"))) return;
            QFile::rename(base.Archivo(), base.Archivo() + QStringLiteral(".aparte"));
            if (reemplaza) QFile::rename(otro, base.Archivo());
        };
        respuestas.Olvida();
        GrabarRechazadoPorElArchivo(w, 1, QStringLiteral("TOR840"));
        // The file set aside holds nothing of the save.
        Reinicia();
        QFile::remove(base.Archivo());
        ASSERT_TRUE(QFile::rename(base.Archivo() + QStringLiteral(".aparte"), base.Archivo()));
        NadaGrabado();
    }
}

// The database file replaced by another while the window has it open:
// BORRAR and "Finalizar" each say so in one box with Aceptar alone (trying
// again could never help), in the program's words, with no error number and
// no routine's name, and the requisition stays as it was.
TEST_F(GrabaBrisomarTest, UnArchivoReemplazadoSeAvisaAlBorrarYAlFinalizarSinReintentar) {
    struct Caso {
        const char* nombre;
        const char* detalle;
    };
    for (const Caso& c : {Caso{"BORRAR", "La solicitud no se borró."},
                          Caso{"Finalizar", "La solicitud no se finalizó: sigue pendiente."}}) {
        SCOPED_TRACE(c.nombre);
        FrmBrisomar& w = Abre();
        CargaDeLaLista(QStringLiteral("000100000003X"));
        const QString otro = QDir(base.Carpeta()).filePath(QStringLiteral("otro.db"));
        ASSERT_TRUE(BaseEmbebida::Crea(otro, false, nullptr));
        ASSERT_TRUE(QFile::rename(base.Archivo(), base.Archivo() + QStringLiteral(".aparte")));
        ASSERT_TRUE(QFile::rename(otro, base.Archivo()));
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Si);
        respuestas.Espera(Respuesta::Aceptar);
        if (QLatin1String(c.nombre) == QLatin1String("BORRAR")) w.Kelvara1_Click(QStringLiteral("BORRAR"));
        else w.CmdFinaliza_Click();
        ASSERT_EQ(respuestas.Cajas().size(), 2);
        const CajaMostrada caja = respuestas.Cajas()[1];
        EXPECT_TRUE(caja.texto.startsWith(QString::fromUtf8(c.detalle))) << caja.texto.toStdString();
        EXPECT_TRUE(caja.texto.contains(QStringLiteral("fue borrado o reemplazado"))) << caja.texto.toStdString();
        EXPECT_EQ(caja.estilo & 7, int(Estilo::SoloAceptar));
        EXPECT_EQ(caja.titulo, TituloAplicacion());
        EXPECT_EQ(gDatos().Conexion().NivelTransaccion(), 0);
        Reinicia();
        QFile::remove(base.Archivo());
        ASSERT_TRUE(QFile::rename(base.Archivo() + QStringLiteral(".aparte"), base.Archivo()));
        EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000003X' AND "
                                        "FINALIZADA = 0")),
                  1);
    }
}

// An administrator restores a backup over the open file in place ("cp",
// same inode) after a save: the next GRABAR is refused with the reason and
// prints nothing, and the file is the backup, whole, with the requisition
// only it holds.
TEST_F(ImprimeBrisomarTest, UnRespaldoCopiadoSobreElArchivoAbiertoSeAvisaYNadaSeEscribeEncima) {
    const QString respaldo = QDir(base.Carpeta()).filePath(QStringLiteral("respaldo.db"));
    {
        sqlite3* desde = nullptr;
        sqlite3* hacia = nullptr;
        ASSERT_EQ(sqlite3_open(base.Archivo().toUtf8().constData(), &desde), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(respaldo.toUtf8().constData(), &hacia), SQLITE_OK);
        sqlite3_backup* b = sqlite3_backup_init(hacia, "main", desde, "main");
        ASSERT_TRUE(b);
        EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
        sqlite3_backup_finish(b);
        RegistraFuncionesTSQL(hacia);
        ASSERT_EQ(sqlite3_exec(hacia,
                               "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, USUARIO, UNEGOCIO) VALUES "
                               "('000100000099X', '2024-03-01 08:00:00', 'JUAN', '   1')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(desde);
        sqlite3_close(hacia);
    }
    FrmBrisomar& w = Abre();
    Lineas({kTornillo});
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_TRUE(respuestas.Cajas().isEmpty());
    ASSERT_TRUE(QFile::remove(Pdf()));
    // file times have the system clock's tick as their grain; a restore comes later than that
    QThread::msleep(30);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {respaldo, base.Archivo()}), 0);
    Lineas({kTornillo, kTuerca});
    GrabarRechazadoPorElArchivo(w, 2, QStringLiteral("TUE8"));
    // The file, read by another program while the window is open and after
    // it closed: sound, and the backup's requisitions.
    for (const bool cerrada : {false, true}) {
        SCOPED_TRACE(cerrada ? "cerrada" : "abierta");
        if (cerrada) Reinicia();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(base.Archivo().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        RegistraFuncionesTSQL(db);
        QStringList r;
        for (const char* sql : {"PRAGMA integrity_check", "SELECT group_concat(NROSOLICITUD, ' ') FROM BRISOMAR",
                                "SELECT CANTIDADPREPARADA FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND IDCOMPROBANTE = "
                                "'000100000245X' AND IDARTICULO = 'TOR840'"}) {
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            QStringList filas;
            while (sqlite3_step(st) == SQLITE_ROW)
                filas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            r << filas.join(QLatin1Char('/'));
        }
        sqlite3_close(db);
        EXPECT_EQ(r.join(QStringLiteral(" | ")),
                  QStringLiteral("ok | 000100000001X 000100000002X 000100000003X 000100000099X | 16"));
    }
}

// A copy moved over the file while a requisition loaded from the pending
// list is shown: REPORTE and NUEVO only read, and each says why with
// Aceptar alone (a retry cannot help), prints nothing and leaves.
TEST_F(ImprimeBrisomarTest, UnaCopiaMovidaSobreElArchivoSeAvisaAlImprimirYAlEmpezarOtra) {
    for (const char* accion : {"REPORTE", "NUEVO"}) {
        SCOPED_TRACE(accion);
        FrmBrisomar& w = Abre();
        EnlazaPendientes(w, nullptr);
        int fila = -1;
        for (int r = 1; r < w.MSFlexGrid1.Rows(); ++r)
            if (w.MSFlexGrid1.TextMatrix(r, 0) == QStringLiteral("000100000003X")) fila = r;
        ASSERT_GT(fila, 0);
        w.MSFlexGrid1.MueveA(fila, 0);
        w.MSFlexGrid1_DblClick();
        ASSERT_EQ(NumeroDelEncabezado(w), QStringLiteral("000100000003X"));
        const QString copia = QDir(base.Carpeta()).filePath(QStringLiteral("copia.db"));
        ASSERT_TRUE(QFile::copy(base.Archivo(), copia));
        ASSERT_EQ(QProcess::execute(QStringLiteral("mv"), {copia, base.Archivo()}), 0);
        respuestas.Olvida();
        // the clerk goes on past each box: Aceptar, or Omitir where offered
        respuestas.AlMostrar = [this](const CajaMostrada& c) {
            respuestas.Espera(respuestas.Cajas().size() > 20 ? Respuesta::Abortar
                              : (c.estilo & 7) == int(Estilo::SoloAceptar) ? Respuesta::Aceptar
                                                                             : Respuesta::Ignorar);
        };
        {
            // the click as the event loop dispatches it: its reads check the file
            KelvaraDatos::Accion clic(gDatos());
            w.Kelvara1_Click(QString::fromLatin1(accion));
        }
        respuestas.AlMostrar = nullptr;
        ASSERT_FALSE(respuestas.Cajas().isEmpty());
        // one box: the later steps of the click fail the same way and say nothing more
        EXPECT_EQ(respuestas.Cajas().size(), 1);
        for (const CajaMostrada& c : respuestas.Cajas()) {
            EXPECT_TRUE(c.texto.contains(QStringLiteral("fue borrado o reemplazado"))) << c.texto.toStdString();
            EXPECT_EQ(c.estilo & 7, int(Estilo::SoloAceptar)) << c.texto.toStdString();
        }
        EXPECT_FALSE(QFile::exists(Pdf()));
        Reinicia();
    }
}

TEST_F(ImprimeBrisomarTest, UnaImpresionFallidaSeAvisaYLaGrabacionQuedaGuardada) {
    FrmBrisomar& w = Abre();
    SalidaPdf inalcanzable(QDir(base.Carpeta()).filePath(QStringLiteral("no-existe/reporte.pdf")));
    gImpresor().EstableceSalida(&inalcanzable);
    Lineas({kTornillo});
    respuestas.Espera(Respuesta::Aceptar);
    w.Kelvara1_Click(QStringLiteral("GRABAR"));
    gImpresor().EstableceSalida(&pdf);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se pudo imprimir el reporte BRISOMAR")));
    EXPECT_FALSE(w.HayError());
    EXPECT_EQ(Renglones(QStringLiteral("000100000004X")), 1);
    EXPECT_EQ(Numero(), QStringLiteral("0001/00000005/X"));
}

TEST_F(ImprimeBrisomarTest, ImprimirPorNumeroEscritoImprimeSoloLoQueExisteYEsDelUsuario) {
    FrmBrisomar& w = Abre();
    w.MSFlexGrid1.MueveA(1, 0);
    struct Caso {
        const char* nombre;
        const char* numero;   // handed back by the prompt; nullptr: close box
        const char* mensaje;  // nullptr: printed (or nothing at all)
        bool imprime;
    };
    const Caso casos[] = {
        {"cerrado", nullptr, nullptr, false},
        {"vacío", "", nullptr, false},
        {"inexistente", "000100000099X", "No existe la solicitud 000100000099X.", false},
        {"de otro usuario", "000100000002X", "otro usuario", false},
        {"propia", "000100000003X", nullptr, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(Pdf());
        respuestas.Olvida();
        if (c.mensaje) respuestas.Espera(Respuesta::Aceptar);
        Prompt(c.numero);
        w.CmdImprimir_Click();
        EXPECT_EQ(preset, QStringLiteral("000100000003X"));  // the pending list's current row
        ASSERT_EQ(respuestas.Cajas().size(), c.mensaje ? 1 : 0);
        if (c.mensaje) {
            EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QString::fromUtf8(c.mensaje)));
        }
        EXPECT_EQ(QFile::exists(Pdf()), c.imprime);
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_TRUE(TextoPdf(Pdf()).contains(QStringLiteral("OT 245 - primera entrega")));
    }
    // An administrator reaches every user's requisitions.
    gDatos().ajustes.administradores = QStringList{QStringLiteral("JUAN")};
    QFile::remove(Pdf());
    Prompt("000100000002X");
    w.CmdImprimir_Click();
    EXPECT_TRUE(QFile::exists(Pdf()));
}

}  // namespace

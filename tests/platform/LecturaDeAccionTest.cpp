// The reads of one user's action share one read transaction on the embedded
// file, and every other program still gets in: the shared read ends before a
// box or a dialog waits, before a write, when the action ends and at each
// slice. The other programs are real processes: this test program started
// again to run one DISABLED_ case, sqlrun, cp and mv.
#include "AppDePrueba.h"
#include "platform/AccionDelUsuario.h"
#include "platform/PasosConRespuesta.h"
#include "platform/AvisosBase.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Respondedor.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/Recordset.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/RespondedorQt.h"
#include "platform/ui/VentanaDialogo.h"
#include "support/AccionDePrueba.h"
#include "support/BaseDePrueba.h"
#include "support/EstadoArchivo.h"
#include "support/RespondedorDePrueba.h"
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A modal dialog the scripted host "shows".
struct DialogoDePrueba : DialogoModal {
    QString NombreDialogo() const override { return QStringLiteral("Prueba"); }
    std::unique_ptr<QDialog> CreaVista(QWidget*) override { return nullptr; }
};

ConexionSQLite& Sqlite(KelvaraDatos& d) { return *static_cast<ConexionSQLite*>(d.ConexionActual()); }

QString Solicitud(int n) {
    return QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, USUARIO, UNEGOCIO) VALUES ('0001%1X', "
                          "'01/03/2024 08:00', 'JUAN', '   1')")
        .arg(n, 8, 10, QLatin1Char('0'));
}

long long Cuenta(KelvaraDatos& d, const QString& sql) {
    Recordset rs;
    d.AbreRecordset(sql, rs);
    return rs.Fields(0).ComoEntero();
}

// Another program that saves one requisition (number `n`) on `archivo`,
// waiting for locks `segundos` at most: it opens its connection at once,
// saves when told (Empieza) and says how long its save waited (Espera).
class OtroPrograma {
public:
    OtroPrograma(const QString& archivo, int n, int segundos) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_HIJO_BASE"), archivo);
        env.insert(QStringLiteral("KV_HIJO_NUMERO"), QString::number(n));
        env.insert(QStringLiteral("KV_HIJO_SEGUNDOS"), QString::number(segundos));
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::MergedChannels);
        p_.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=LecturaDeAccionHijo.DISABLED_GrabaCuandoSeLeDice")});
        while (!salida_.contains("listo") && p_.waitForReadyRead(30000)) salida_ += p_.readAll();
    }
    bool Listo() const { return salida_.contains("listo"); }
    void Empieza() {
        p_.write("ya\n");
        p_.waitForBytesWritten(5000);
    }
    // The save's wait in ms; negative when it failed (the output in *texto).
    double Espera(QString* texto = nullptr) {
        p_.waitForFinished(60000);
        salida_ += p_.readAll();
        if (texto) *texto = QString::fromUtf8(salida_);
        const qsizetype i = salida_.indexOf("espera_ms: ");
        if (i < 0 || !salida_.contains("errores: 0")) return -1;
        return salida_.mid(i + 11).split(' ').value(0).toDouble();
    }
    // Whether it has ended (and told its outcome), without waiting and
    // without the event loop.
    bool Termino() { return p_.state() == QProcess::NotRunning || p_.waitForFinished(0); }

private:
    QProcess p_;
    QByteArray salida_;
};

class LecturaDeAccionTest : public ::testing::Test {
protected:
    BaseDePrueba base{true};
    KelvaraDatos& datos = base.Datos();
    ConexionSQLite& cn = Sqlite(datos);
};

}  // namespace

// Run only as the child of the tests below.
TEST(LecturaDeAccionHijo, DISABLED_GrabaCuandoSeLeDice) {
    const QString archivo = qEnvironmentVariable("KV_HIJO_BASE");
    if (archivo.isEmpty()) GTEST_SKIP();
    QString error;
    auto c = ConexionSQLite::Abre(archivo, &error, false, qEnvironmentVariableIntValue("KV_HIJO_SEGUNDOS"));
    ASSERT_TRUE(c) << error.toStdString();
    std::printf("listo\n");
    std::fflush(stdout);
    char linea[16];
    ASSERT_TRUE(std::fgets(linea, sizeof linea, stdin));
    QElapsedTimer t;
    t.start();
    c->EjecutaLote(Solicitud(qEnvironmentVariableIntValue("KV_HIJO_NUMERO")));
    std::printf("espera_ms: %.1f errores: %d %s\n", t.nsecsElapsed() / 1e6, int(c->Errors().Count()),
                c->Errors().Count() ? c->Errors().Item(0).Description.toUtf8().constData() : "");
    std::fflush(stdout);
}

// The reads of an action the event loop dispatches, or of an action run
// outside it, share one read transaction; a write, BEGIN TRAN, a box, a
// dialog and the action's end let it go. A read outside any action reads alone.
TEST_F(LecturaDeAccionTest, LasLecturasDeUnaAccionCompartenUnaLecturaQueSeSueltaDondeDebe) {
    LecturasSueltas();  // what a read outside every action does
    const QString leer = QStringLiteral("SELECT count(*) FROM BRISOMAR");
    Cuenta(datos, leer);
    EXPECT_FALSE(cn.LecturaAbierta()) << "fuera de toda acción cada lectura va sola";
    RespondedorDePrueba respuestas;
    AnfitrionGuionado anfitrion;
    DialogoDePrueba dialogo;
    QStringList visto;
    const auto mira = [&](const char* donde) { visto << QStringLiteral("%1:%2").arg(donde).arg(cn.LecturaAbierta()); };
    respuestas.AlMostrar = [&](const CajaMostrada&) { mira("caja"); };
    respuestas.Espera(Respuesta::Aceptar);
    anfitrion.Espera(QStringLiteral("Prueba"), [&](DialogoModal&) { mira("dialogo"); });
    ComoAccion([&] {
        Cuenta(datos, leer);
        mira("leida");
        Cuenta(datos, leer);
        mira("otra");
        MsgBox(QStringLiteral("Aviso"));
        Cuenta(datos, leer);
        MuestraModal(dialogo);
        Cuenta(datos, leer);
        datos.EjecutaSQL(Solicitud(10));
        mira("escrita");
        Cuenta(datos, leer);
        datos.EjecutaSQL(QStringLiteral("BEGIN TRAN"));
        mira("begin");
        datos.EjecutaSQL(QStringLiteral("ROLLBACK TRAN"));
        Cuenta(datos, leer);
        mira("fin");
    });
    mira("despues");
    EXPECT_EQ(visto, (QStringList{"leida:1", "otra:1", "caja:0", "dialogo:0", "escrita:0", "begin:0", "fin:1",
                                  "despues:0"}));
    {
        KelvaraDatos::Accion accion(datos);
        Cuenta(datos, leer);
        EXPECT_TRUE(cn.LecturaAbierta());
    }
    EXPECT_FALSE(cn.LecturaAbierta());
    EXPECT_EQ(datos.Conexion().Errors().Count(), 0);
}

// Another program's save during a 10,000-line load goes through within one
// slice and its commit, and is in the file. A loaded machine can delay one
// try past the bound (seen once in 25 runs at a load average of 20), so the
// load is run again, up to three times, until one save keeps within it; a
// slice that is too long misses it every time.
TEST_F(LecturaDeAccionTest, OtroProgramaGrabaDuranteUnaCargaDeDiezMilLineasEnUnaRebanada) {
    // one slice, SQLite's longest pause between two tries (100 ms) and the commit
    const double cota = ConexionSQLite::kRebanadaMs + 100 + 150;
    QList<double> esperas;
    for (int intento = 0; intento < 3 && (esperas.isEmpty() || esperas.last() >= cota); ++intento) {
        const int numero = 20 + intento;
        OtroPrograma otro(base.Archivo(), numero, 30);
        ASSERT_TRUE(otro.Listo());
        QElapsedTimer desdeQueGraba;
        double restoDeLaCarga = 0;
        ComoAccion([&] {
            for (int i = 0; i < 10000; ++i) {
                Recordset rs;
                datos.AbreRecordset(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A%1'").arg(i), rs);
                if (i == 500) {
                    otro.Empieza();
                    desdeQueGraba.start();
                }
                // the line's own work (the grid, its checks)
                if (i % 10 == 0) QThread::usleep(1000);
            }
            restoDeLaCarga = desdeQueGraba.nsecsElapsed() / 1e6;
        });
        QString salida;
        const double espera = otro.Espera(&salida);
        ASSERT_GE(espera, 0) << salida.toStdString();
        std::printf("espera del otro programa: %.1f ms; la carga siguió %.1f ms\n", espera, restoDeLaCarga);
        // the load went on long after: a read held for the whole load would show
        EXPECT_GT(restoDeLaCarga, espera + 500);
        EXPECT_EQ(Cuenta(datos, QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '%1'")
                                    .arg(QStringLiteral("0001%1X").arg(numero, 8, 10, QLatin1Char('0')))),
                  1);
        esperas << espera;
    }
    EXPECT_LT(*std::min_element(esperas.cbegin(), esperas.cend()), cota);
}

// A slice lasts kRebanadaMs, neither much more nor much less: the shared
// read is let go (its COMMIT) at the first statement past it and taken
// again (its BEGIN), seen on the connection's statement trace with a fine
// clock while an action reads for half a second. Judged by when the
// statements start, not by how long they run, so that a loaded machine
// whose statements each take longer still shows the rule.
TEST_F(LecturaDeAccionTest, CadaRebanadaDuraLoQueDebe) {
    struct Visto {
        QElapsedTimer reloj;
        QList<QPair<QByteArray, double>> ordenes;  // BEGIN, COMMIT and each statement ("" ), and when (ms)
    } visto;
    visto.reloj.start();
    sqlite3_trace_v2(cn.Manejador(), SQLITE_TRACE_STMT, [](unsigned, void* v, void* st, void*) {
        auto* w = static_cast<Visto*>(v);
        QByteArray texto(sqlite3_sql(static_cast<sqlite3_stmt*>(st)));
        if (texto != ConexionSQLite::kEmpiezaLectura && texto != ConexionSQLite::kTerminaLectura) texto.clear();
        w->ordenes << qMakePair(texto, w->reloj.nsecsElapsed() / 1e6);
        return 0;
    }, &visto);
    ComoAccion([&] {
        QElapsedTimer total;
        total.start();
        while (total.elapsed() < 500) Cuenta(datos, QStringLiteral("SELECT count(*) FROM BRISOMAR"));
    });
    sqlite3_trace_v2(cn.Manejador(), 0, nullptr, nullptr);
    // each slice a BEGIN, its statements and its COMMIT; the last one ended with the action
    struct Rebanada {
        double largo;         // BEGIN to COMMIT
        double ultimaSentencia;  // BEGIN to the start of its last statement
    };
    QList<Rebanada> rebanadas;
    double empieza = -1, ultima = -1;
    for (const auto& [texto, cuando] : visto.ordenes) {
        if (texto == ConexionSQLite::kEmpiezaLectura) {
            ASSERT_LT(empieza, 0) << "a BEGIN inside a slice";
            empieza = cuando, ultima = cuando;
        } else if (texto == ConexionSQLite::kTerminaLectura) {
            ASSERT_GE(empieza, 0) << "a COMMIT outside a slice";
            rebanadas << Rebanada{cuando - empieza, ultima - empieza};
            empieza = -1;
        } else if (empieza >= 0) {
            ultima = cuando;
        }
    }
    ASSERT_LT(empieza, 0);
    rebanadas.removeLast();
    ASSERT_GE(rebanadas.size(), 5);
    QStringList todas;
    for (const Rebanada& r : rebanadas) todas << QStringLiteral("%1/%2").arg(r.largo, 0, 'f', 1).arg(r.ultimaSentencia, 0, 'f', 1);
    std::printf("rebanadas (ms, largo/última sentencia): %s\n", qPrintable(todas.join(QLatin1Char(' '))));
    // never let go before the slice is over
    for (const Rebanada& r : rebanadas) EXPECT_GE(r.largo, ConexionSQLite::kRebanadaMs - 10) << todas.join(' ').toStdString();
    // and let go at the first statement past it: no statement of a slice
    // starts after its end (a thread preempted between the clock's read and
    // the statement can make one late; never most of them)
    QList<double> ultimas;
    for (const Rebanada& r : rebanadas) ultimas << r.ultimaSentencia;
    std::sort(ultimas.begin(), ultimas.end());
    EXPECT_LE(ultimas[ultimas.size() / 2], ConexionSQLite::kRebanadaMs + 1) << todas.join(' ').toStdString();
}

// With each box or dialog open in the middle of an action that has read,
// another program whose lock wait is 1 s saves.
TEST_F(LecturaDeAccionTest, ConCadaCajaYDialogoAbiertoOtroProgramaDeUnSegundoGraba) {
    RespondedorDePrueba respuestas;
    AnfitrionGuionado anfitrion;
    DialogoDePrueba dialogo;
    int n = 30;
    QStringList fallas;
    const auto graba = [&] {
        OtroPrograma otro(base.Archivo(), n++, 1);
        otro.Empieza();
        QString salida;
        if (otro.Espera(&salida) < 0) fallas << salida;
    };
    respuestas.AlMostrar = [&](const CajaMostrada&) { graba(); };
    anfitrion.Espera(QStringLiteral("Prueba"), [&](DialogoModal&) { graba(); });
    const QString leer = QStringLiteral("SELECT count(*) FROM BRISOMAR");
    ComoAccion([&] {
        Cuenta(datos, leer);
        respuestas.Espera(Respuesta::Aceptar);
        MsgBox(QStringLiteral("Un aviso"), Estilo::SoloAceptar);
        Cuenta(datos, leer);
        respuestas.Espera(Respuesta::Reintentar);
        KelvaraFunciones().MensajeError(Falla(5, QStringLiteral("una falla")), QStringLiteral("Prueba"));
        Cuenta(datos, leer);
        respuestas.Espera(Respuesta::Cancelar);
        PreguntaBaseOcupada(3, QStringLiteral("No se grabó."), QStringLiteral("La ventana queda como estaba."),
                            QStringLiteral("Prueba"));
        Cuenta(datos, leer);
        MuestraModal(dialogo);
    });
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(Cuenta(datos, QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD >= '000100000030X'")), 4);
}

// A restore with sqlrun and a raw copy made while an action reads are read
// whole from the next slice on.
TEST_F(LecturaDeAccionTest, UnaRestauracionYUnaCopiaDuranteUnaCargaSeLeenEnterasDesdeLaRebanadaSiguiente) {
    const QString respaldo = QDir(base.Carpeta()).filePath(QStringLiteral("respaldo.db"));
    ASSERT_EQ(QProcess::execute(QStringLiteral(KV_SQLRUN), {QStringLiteral("--respaldar"), respaldo, base.Archivo()}), 0);
    for (int i = 40; i < 45; ++i) datos.EjecutaSQL(Solicitud(i));
    const QString contar = QStringLiteral("SELECT count(*) FROM BRISOMAR");
    const long long antes = Cuenta(datos, contar), delRespaldo = antes - 5;
    // the restore, while the action reads
    QStringList vistas;
    ComoAccion([&] {
        QProcess sqlrun;
        QElapsedTimer total, desdeQueTermino;
        total.start();
        bool termino = false;
        for (int i = 0; total.elapsed() < 30000; ++i) {
            const long long n = Cuenta(datos, contar);
            if (vistas.isEmpty() || vistas.last() != QString::number(n)) vistas << QString::number(n);
            if (i == 100) sqlrun.start(QStringLiteral(KV_SQLRUN), {QStringLiteral("--restaurar"), respaldo, base.Archivo()});
            if (i > 100 && !termino && sqlrun.waitForFinished(0)) {
                termino = true;
                desdeQueTermino.start();
            }
            if (termino && desdeQueTermino.elapsed() > 3 * ConexionSQLite::kRebanadaMs) break;
            if (i % 10 == 0) QThread::usleep(500);
        }
        ASSERT_TRUE(termino);
        EXPECT_EQ(sqlrun.exitCode(), 0) << sqlrun.readAllStandardError().toStdString();
    });
    EXPECT_EQ(vistas, (QStringList{QString::number(antes), QString::number(delRespaldo)}));
    EXPECT_EQ(Cuenta(datos, contar), delRespaldo);
    // a raw copy of the file as it was before the five saves
    for (int i = 50; i < 55; ++i) datos.EjecutaSQL(Solicitud(i));
    ASSERT_EQ(Cuenta(datos, contar), delRespaldo + 5);
    ComoAccion([&] {
        Cuenta(datos, contar);
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {respaldo, base.Archivo()}), 0);
        QThread::msleep(2 * ConexionSQLite::kRebanadaMs);
        EXPECT_EQ(Cuenta(datos, contar), delRespaldo);
        EXPECT_EQ(Cuenta(datos, QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD >= '000100000040X'")), 0);
    });
    EXPECT_EQ(EstadoArchivo(base.Archivo(), "SELECT count(*) FROM BRISOMAR"), QStringLiteral("ok | %1").arg(delRespaldo));
}

// A copy moved over the file (a new file at its path): an action that
// reads reads nothing from the old file and says what happened, with the
// box every refusal no retry can cure shows; the next one too.
TEST_F(LecturaDeAccionTest, UnaCopiaMovidaSobreElArchivoNoDejaLeerElViejo) {
    const QString copia = QDir(base.Carpeta()).filePath(QStringLiteral("copia.db"));
    ASSERT_TRUE(QFile::copy(base.Archivo(), copia));
    datos.EjecutaSQL(Solicitud(60));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mv"), {copia, base.Archivo()}), 0);
    RespondedorDePrueba respuestas;
    for (int vez = 0; vez < 2; ++vez) {
        ComoAccion([&] {
            try {
                Cuenta(datos, QStringLiteral("SELECT count(*) FROM BRISOMAR"));
                ADD_FAILURE() << "leyó el archivo viejo";
            } catch (const Falla& f) {
                EXPECT_TRUE(RechazoSinRemedio(f));
                EXPECT_EQ(f.Descripcion, QStringLiteral("El archivo de la base de datos '%1' fue borrado o reemplazado por "
                                                        "otro mientras el programa lo tenía abierto: no se grabó nada. "
                                                        "Cierre el programa y vuelva a abrirlo.")
                                             .arg(base.Archivo()));
                // every later step of the action fails the same way: one box
                // an action, not one a step
                respuestas.Espera(Respuesta::Aceptar);
                EXPECT_EQ(KelvaraFunciones().MensajeError(f, QStringLiteral("Prueba")), Respuesta::Aceptar);
                EXPECT_EQ(KelvaraFunciones().MensajeError(f, QStringLiteral("Prueba")), Respuesta::Aceptar);
                EXPECT_EQ(datos.MuestraError(f, QStringLiteral("Prueba")), Respuesta::Aceptar);
            }
        });
    }
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
}

// What an action is, asked of its one owner: the work of one event the loop
// dispatches, named after the receiver's class and the event's type (in the
// log and to a test), or a scope outside the loop named by its maker. A
// nested loop's waits are not the end of the action that opened it; the
// outer loop's wait is.
TEST(AccionDelUsuarioTest, CadaAccionTieneDuenoNombreYFin) {
    AppDePrueba();
    EXPECT_FALSE(AccionDelUsuario::EnCurso());
    QStringList log;
    QLoggingCategory::setFilterRules(QStringLiteral("kelvara.accion.debug=true"));
    static QStringList* destino = nullptr;
    destino = &log;
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        if (destino && QByteArray(c.category) == "kelvara.accion") *destino << m;
    });
    QObject receptor;
    QString nombre, nombreAnidado;
    bool siguioTrasElBucleAnidado = false, siguioTrasSuFin = true;
    QEventLoop bucle;
    QTimer::singleShot(0, &receptor, [&] {
        nombre = AccionDelUsuario::Nombre();
        const AccionDelUsuario::Marca m = AccionDelUsuario::Actual();
        // a dialog's loop inside the action: its waits end its own actions only
        QEventLoop anidado;
        QTimer::singleShot(5, &anidado, [&] {
            nombreAnidado = AccionDelUsuario::Nombre();
            anidado.quit();
        });
        anidado.exec();
        siguioTrasElBucleAnidado = AccionDelUsuario::Sigue(m);
        QTimer::singleShot(0, &bucle, [&, m] {
            siguioTrasSuFin = AccionDelUsuario::Sigue(m);
            bucle.quit();
        });
    });
    bucle.exec();
    qInstallMessageHandler(anterior);
    destino = nullptr;
    QLoggingCategory::setFilterRules(QStringLiteral("kelvara.accion.debug=false"));
    std::printf("acción: %s; en el bucle anidado: %s\n", qPrintable(nombre), qPrintable(nombreAnidado));
    EXPECT_FALSE(nombre.isEmpty());
    EXPECT_TRUE(nombre.endsWith(QLatin1String(" Timer")) || nombre.endsWith(QLatin1String(" MetaCall"))) << nombre.toStdString();
    EXPECT_FALSE(nombreAnidado.isEmpty());
    EXPECT_TRUE(siguioTrasElBucleAnidado);
    EXPECT_FALSE(siguioTrasSuFin);
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString& l) {
        return l.startsWith(QStringLiteral("fin de la acción \"%1\" (nivel 1,").arg(nombre));
    }))
        << log.join(QLatin1Char('\n')).toStdString();
    {
        AccionDelUsuario::Alcance alcance("carga de prueba");
        EXPECT_TRUE(AccionDelUsuario::EnCurso());
        EXPECT_EQ(AccionDelUsuario::Nombre(), QStringLiteral("carga de prueba"));
        {
            AccionDelUsuario::Alcance anidada("otra");
            EXPECT_EQ(AccionDelUsuario::Nombre(), QStringLiteral("carga de prueba")) << "un alcance anidado es parte del de afuera";
        }
        EXPECT_TRUE(AccionDelUsuario::EnCurso());
    }
    EXPECT_FALSE(AccionDelUsuario::EnCurso());
    EXPECT_EQ(AccionDelUsuario::UltimoNombre(), QStringLiteral("carga de prueba"));
}

// A dialog whose window the default host shows for real.
struct DialogoEnPantalla : DialogoModal {
    QString NombreDialogo() const override { return QStringLiteral("EnPantalla"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override {
        auto v = std::make_unique<VentanaDialogo>(*this, padre);
        v->setObjectName(QStringLiteral("EnPantalla"));
        return v;
    }
};

// A box and a dialog shown inside an action wait for the user: their loops
// tell Espera, and Fin only as their own level's (not Exterior()), whether
// the action is a scope outside every loop (the start-up's, a tool's) or an
// action of the loop; the action goes on through them. Only its end is
// Exterior(), once for a scope.
TEST(AccionDelUsuarioTest, UnaCajaYUnDialogoDentroDeUnaAccionNoLaTerminan) {
    AppDePrueba();
    RespondedorQt qt;
    EstableceRespondedor(&qt);
    EstableceAnfitrion(nullptr);
    QObject contexto;
    bool registra = false, adentro = false;
    QVector<AccionDelUsuario::Aviso> durante, despues;
    AccionDelUsuario::Suscribe(&contexto, [&](const AccionDelUsuario::Aviso& a) {
        if (registra) (adentro ? durante : despues) << a;
    });
    // The box and the dialog are closed once their loops have waited a few
    // times, as a user's answer comes.
    const auto cierra = [] {
        auto reloj = std::make_shared<QElapsedTimer>();
        reloj->start();
        CuandoAparezca([reloj] {
            if (reloj->elapsed() < 30) return false;
            if (auto* caja = VentanaVisible<QMessageBox>()) {
                caja->button(QMessageBox::Ok) ? caja->button(QMessageBox::Ok)->click() : caja->buttons().first()->click();
                return true;
            }
            return false;
        });
    };
    const auto cierraDialogo = [] {
        auto reloj = std::make_shared<QElapsedTimer>();
        reloj->start();
        CuandoAparezca([reloj] {
            if (reloj->elapsed() < 30) return false;
            if (auto* d = VentanaVisible<QDialog>(QStringLiteral("EnPantalla"))) {
                d->reject();
                return true;
            }
            return false;
        });
    };
    bool siguio = false;
    // The box and the dialog, inside the action in course.
    const auto muestra = [&] {
        const AccionDelUsuario::Marca m = AccionDelUsuario::Actual();
        adentro = true;
        cierra();
        MsgBox(QStringLiteral("Un aviso"), Estilo::SoloAceptar, QStringLiteral("Prueba"));
        DialogoEnPantalla dialogo;
        cierraDialogo();
        MuestraModal(dialogo);
        adentro = false;
        siguio = AccionDelUsuario::Sigue(m);
    };
    struct Caso {
        const char* nombre;
        int nivelDelBucle;  // the level of the box's and the dialog's loops
        std::function<void()> corre;
    };
    const Caso casos[] = {
        {"en un alcance fuera del bucle", 1,
         [&] {
             AccionDelUsuario::Alcance inicio("inicio de prueba");
             muestra();
         }},
        {"en una acción del bucle", 2, [&] { ComoAccion(muestra); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        durante.clear();
        despues.clear();
        siguio = false;
        registra = true;
        c.corre();
        registra = false;
        const auto cuenta = [](const QVector<AccionDelUsuario::Aviso>& avisos, auto condicion) {
            return std::count_if(avisos.cbegin(), avisos.cend(), condicion);
        };
        EXPECT_GT(cuenta(durante, [](const auto& a) { return a.momento == AccionDelUsuario::Momento::Espera; }), 0);
        // each loop waited, so each told the end of its own level's actions
        EXPECT_GE(cuenta(durante, [&](const auto& a) {
                      return a.momento == AccionDelUsuario::Momento::Fin && a.nivel == c.nivelDelBucle;
                  }),
                  2);
        EXPECT_EQ(cuenta(durante, [](const auto& a) { return a.Exterior(); }), 0);
        EXPECT_TRUE(siguio) << "la acción sigue tras la caja y el diálogo";
        // the action's own end: the first Fin after them
        const auto fin = std::find_if(despues.cbegin(), despues.cend(),
                                      [](const auto& a) { return a.momento == AccionDelUsuario::Momento::Fin; });
        EXPECT_NE(fin, despues.cend());
        if (fin != despues.cend()) {
            EXPECT_TRUE(fin->Exterior());
            EXPECT_EQ(fin->nivel, c.nivelDelBucle - 1);
        }
        if (c.nivelDelBucle == 1) {
            EXPECT_EQ(cuenta(despues, [](const auto& a) { return a.Exterior(); }), 1);
        }
    }
    EstableceRespondedor(nullptr);
}

// Long work without a statement (an export's writing, a preview's build)
// that yields where it may lets another program's save through while it
// goes on; a stretch that does not yield holds the save until the save
// gives up (its 1 s lock wait). Each stretch runs until the other program
// has told its outcome, so that no span of wall time decides: a loaded
// machine makes the test longer, not wrong. Yielding at every step of a
// load lets the read go once a slice, not once a step.
TEST_F(LecturaDeAccionTest, UnTrechoLargoSinSentenciasQueCedeDejaGrabarAOtroPrograma) {
    const QString leer = QStringLiteral("SELECT count(*) FROM BRISOMAR");
    for (const bool cede : {true, false}) {
        SCOPED_TRACE(cede ? "cede" : "no cede");
        // the save may wait for locks 1 s against a stretch that holds them,
        // and longer than any load makes a slice against one that yields
        OtroPrograma otro(base.Archivo(), cede ? 70 : 71, cede ? 30 : 1);
        ASSERT_TRUE(otro.Listo());
        bool termino = false;
        ComoAccion([&] {
            Cuenta(datos, leer);  // the read the stretch holds
            otro.Empieza();
            QElapsedTimer trecho;
            trecho.start();
            while (!(termino = otro.Termino()) && trecho.elapsed() < 120000) {
                QThread::usleep(2000);  // a line of the export
                if (cede) AccionDelUsuario::Cede();
            }
        });
        ASSERT_TRUE(termino) << "el otro programa no terminó mientras duraba el trecho";
        QString salida;
        const double espera = otro.Espera(&salida);
        ASSERT_TRUE(salida.contains(QStringLiteral("espera_ms: "))) << "el otro programa no intentó grabar: " << salida.toStdString();
        if (cede) EXPECT_GE(espera, 0) << "cediendo, la grabación pasa durante el trecho: " << salida.toStdString();
        else EXPECT_LT(espera, 0) << "sin ceder, el trecho retiene la lectura: " << salida.toStdString();
    }
    // one read per slice, not one per yield: a read is taken again only once
    // the last one is a slice old, however the steps are spread in time
    int lecturas = 0;
    sqlite3_trace_v2(cn.Manejador(), SQLITE_TRACE_STMT, [](unsigned, void* v, void* st, void*) {
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(st))) == ConexionSQLite::kEmpiezaLectura) ++*static_cast<int*>(v);
        return 0;
    }, &lecturas);
    qint64 ms = 0;
    int pasos = 0;
    ComoAccion([&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300 || pasos < 1000) {
            Cuenta(datos, leer);
            AccionDelUsuario::Cede();
            ++pasos;
        }
        ms = t.elapsed();
    });
    sqlite3_trace_v2(cn.Manejador(), 0, nullptr, nullptr);
    EXPECT_GE(lecturas, 2) << "la lectura se suelta y se vuelve a tomar";
    EXPECT_LE(lecturas, ms / ConexionSQLite::kRebanadaMs + 2) << pasos << " pasos en " << ms << " ms";
}

// A write on one connection lets go the shared reads of every connection of
// its thread: a read its own thread holds on another connection to the same
// file would otherwise make it wait its whole time-out and fail.
TEST_F(LecturaDeAccionTest, UnaEscrituraSueltaLasLecturasDeLasOtrasConexionesDelHilo) {
    std::unique_ptr<ConexionSQLite> otra = base.OtraConexion();
    ASSERT_TRUE(otra);
    datos.Conexion().SetCommandTimeout(1);
    ComoAccion([&] {
        otra->Abre(QStringLiteral("SELECT count(*) FROM BRISOMAR"), false);
        ASSERT_TRUE(otra->LecturaAbierta());
        QElapsedTimer t;
        t.start();
        datos.EjecutaSQL(Solicitud(80));
        EXPECT_EQ(datos.Conexion().Errors().Count(), 0)
            << datos.Conexion().Errors().Item(0).Description.toStdString();
        EXPECT_LT(t.elapsed(), 500);
        EXPECT_FALSE(otra->LecturaAbierta());
    });
    EXPECT_EQ(Cuenta(datos, QStringLiteral("SELECT count(*) FROM BRISOMAR WHERE NROSOLICITUD = '000100000080X'")), 1);
}

// A test's body reads as the window does (support/AccionDePrueba.h): its
// reads share one read, and an action run inside it (a scope, a call
// through the loop) begins afresh and lets its read go at its end. The
// body itself is no action: a refusal is told at each call.
TEST_F(LecturaDeAccionTest, ElCuerpoDeUnaPruebaLeeComoLaVentana) {
    const QString leer = QStringLiteral("SELECT count(*) FROM BRISOMAR");
    EXPECT_FALSE(AccionDelUsuario::EnCurso());
    Cuenta(datos, leer);
    EXPECT_TRUE(cn.LecturaAbierta());
    {
        KelvaraDatos::Accion accion(datos, "un clic");
        EXPECT_FALSE(cn.LecturaAbierta()) << "una acción empieza su propia lectura";
        Cuenta(datos, leer);
        EXPECT_TRUE(cn.LecturaAbierta());
    }
    EXPECT_FALSE(cn.LecturaAbierta());
    EXPECT_EQ(AccionDelUsuario::UltimoNombre(), QStringLiteral("un clic"));
    RespondedorDePrueba respuestas;
    respuestas.Espera(Respuesta::Aceptar);
    respuestas.Espera(Respuesta::Aceptar);
    const Falla reemplazado(0, QStringLiteral("El archivo fue borrado o reemplazado."));
    AvisaRechazoSinRemedio(reemplazado);
    AvisaRechazoSinRemedio(reemplazado);
    EXPECT_EQ(respuestas.Cajas().size(), 2);
}

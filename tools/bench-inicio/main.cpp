// bench-inicio [PENDIENTES [COMPROBANTES [RONDAS]]]: the time until the
// requisition window is on screen and ready, started as the program starts
// it, on a database with PENDIENTES pending requisitions of the user (5,000
// by default), each from a work order of its own, and COMPROBANTES stored
// vouchers (50,000), some of them quotes linked to those orders; against
// the same start on the demo database. Each start runs in a process of its
// own, the two sides in turn; the best of RONDAS (15) starts counts on each
// side. Without a display the window is drawn off screen.
#include "../comun/BancoVentana.h"
#include "platform/Regional.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "startup/Globales.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <cstdio>
#include <sqlite3.h>

namespace {

QByteArray Orden(int i) { return QStringLiteral("5%1T").arg(i, 11, 10, QLatin1Char('0')).toUtf8(); }

bool Siembra(const QString& archivo, int pendientes, int comprobantes) {
    QString error;
    if (!BaseEmbebida::Crea(archivo, true, &error)) {
        std::fprintf(stderr, "bench-inicio: %s\n", qPrintable(error));
        return false;
    }
    if (pendientes <= 0 && comprobantes <= 0) return true;
    auto cn = ConexionSQLite::Abre(archivo, &error);
    if (!cn) return false;
    sqlite3* db = cn->Manejador();
    if (!SiembraArticulos(db, 1000)) return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto nro = [](int i) { return QStringLiteral("7%1P").arg(i, 11, 10, QLatin1Char('0')).toUtf8(); };
    bool ok = InsertaFilas(db,
                           "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, "
                           "UNEGOCIO, MODO, FINALIZADA) VALUES (?1, '2024-03-02 09:00:00', '2024-03-09 00:00:00', 'JUAN', "
                           "?2, '   1', 'NORMAL', 0)",
                           pendientes, [&](sqlite3_stmt* st, int i) {
                               LigaTexto(st, 1, nro(i));
                               LigaTexto(st, 2, QStringLiteral("Pedido para la orden %1").arg(i).toUtf8());
                           });
    ok = ok && InsertaFilas(db,
                            "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                            "USUARIO, SECUENCIA, PRECIO, TCORIGEN, CPTEORIGEN) VALUES (?1, ?2, 'Renglón', 'UN', 2, 1, "
                            "'JUAN', ?3, 1.5, 'OT', ?4)",
                            pendientes * 3, [&](sqlite3_stmt* st, int i) {
                                LigaTexto(st, 1, nro(i / 3));
                                LigaTexto(st, 2, ArticuloBanco(i % 1000).toUtf8());
                                sqlite3_bind_int(st, 3, i % 3 + 1);
                                LigaTexto(st, 4, Orden(i / 3));
                            });
    // The work orders, a quote for every other one (the voucher the list
    // links), and the rest of the vouchers of other kinds.
    const char* tipos[3] = {"FC", "RM", "NP"};
    ok = ok && InsertaFilas(db,
                            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, FECHA, APROBADO, FINALIZADA, "
                            "ANULADA, ANTICIPO, NROORDENDETRABAJO, UNEGOCIO, COTIZACION) VALUES (?1, ?2, 0, '11301001', "
                            "'2024-02-03', 1, 0, 0, 0, ?3, '   1', 1)",
                            comprobantes, [&](sqlite3_stmt* st, int i) {
                                if (i < pendientes) {
                                    LigaTexto(st, 1, "OT");
                                    LigaTexto(st, 2, Orden(i));
                                    sqlite3_bind_null(st, 3);
                                } else if (i < pendientes + pendientes / 2) {
                                    LigaTexto(st, 1, "PR");
                                    LigaTexto(st, 2, QStringLiteral("6%1Q").arg(i, 11, 10, QLatin1Char('0')).toUtf8());
                                    LigaTexto(st, 3, Orden((i - pendientes) * 2));
                                } else {
                                    LigaTexto(st, 1, tipos[i % 3]);
                                    LigaTexto(st, 2, QStringLiteral("4%1V").arg(i, 11, 10, QLatin1Char('0')).toUtf8());
                                    sqlite3_bind_null(st, 3);
                                }
                            });
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// One start, in this process: the window built, hooked, loaded and shown.
int UnInicio(int argc, char** argv, const QString& archivo) {
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    QApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    FrmBrisomar w;
    FrmBrisomarVista vista(w);
    EnlazaLineas(w, vista);
    EnlazaPendientes(w, &vista);
    EnlazaGrabacion(w, vista);
    EnlazaCargaLineas(w);
    const QString carpeta = QFileInfo(archivo).absolutePath();
    if (!AbreVentanaDeBanco(w, archivo, carpeta, "bench-inicio")) return 2;
    MuestraVentanaDeBanco(vista);
    const double ms = t.nsecsElapsed() / 1e6;
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    std::printf("pantalla: %s %dx%d\n", qPrintable(QGuiApplication::platformName()), pantalla ? pantalla->size().width() : 0,
                pantalla ? pantalla->size().height() : 0);
    std::printf("inicio_ms: %.2f  filas: %d\n", ms, w.MSFlexGrid1.Rows() - 1);
    return 0;
}

// One start on `archivo` in a process of its own: its time, or 0 when it
// failed.
double UnInicioAparte(const char* programa, const QString& archivo, int& filas, QByteArray* pantalla) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QString::fromLocal8Bit(programa), {QStringLiteral("--una"), archivo});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return 0;
    const QByteArray salida = p.readAllStandardOutput();
    const int j = salida.indexOf("pantalla:");
    if (j >= 0) *pantalla = salida.mid(j + 9, salida.indexOf('\n', j) - j - 9).trimmed();
    const int i = salida.indexOf("inicio_ms:");
    if (i < 0) return 0;
    const QList<QByteArray> partes = salida.mid(i + 10).simplified().split(' ');
    filas = partes.value(2).toInt();
    return partes.value(0).toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    if (qgetenv("DISPLAY").isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty() && qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    if (argc == 3 && QByteArray(argv[1]) == "--una") return UnInicio(argc, argv, QString::fromLocal8Bit(argv[2]));
    const ArgumentosBanco args = LeeArgumentos(argc, argv);
    const int pendientes = args.Numero(0, 5000);
    const int comprobantes = std::max(args.Numero(1, 50000), pendientes + pendientes / 2);
    const int rondas = args.Numero(2, 15);
    const CarpetaBanco dir = CarpetaRapida(args.disco);
    const QString demo = dir.Archivo("demo.db"), grande = dir.Archivo("grande.db");
    if (!Siembra(demo, 0, 0) || !Siembra(grande, pendientes, comprobantes)) return 2;
    // The two sides take turns, so that a slow spell of the machine falls
    // on both.
    int filasDemo = 0, filasGrande = 0;
    QByteArray pantalla;
    double tDemo = 1e12, tGrande = 1e12;
    for (int r = 0; r < rondas; ++r) {
        const double d = UnInicioAparte(argv[0], demo, filasDemo, &pantalla),
                     g = UnInicioAparte(argv[0], grande, filasGrande, &pantalla);
        if (d <= 0 || g <= 0) {
            std::fprintf(stderr, "bench-inicio: un inicio falló\n");
            return 1;
        }
        tDemo = std::min(tDemo, d);
        tGrande = std::min(tGrande, g);
    }
    std::printf("pendientes: %d  comprobantes: %d  rondas: %d  filas de la lista: %d (demo %d)\n", pendientes,
                comprobantes, rondas, filasGrande, filasDemo);
    std::printf("bases en: %s\n", dir.donde.toUtf8().constData());
    // the window is drawn on that screen, or off screen without a display
    std::printf("pantalla: %s\n", pantalla.constData());
    std::printf("demo_ms: %.1f\n", tDemo);
    std::printf("programa_ms: %.1f\n", tGrande);
    std::printf("ratio: %.2f\n", tGrande / tDemo);
    return 0;
}

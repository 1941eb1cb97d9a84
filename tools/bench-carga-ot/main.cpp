// bench-carga-ot [INSUMOS [RONDAS]] [--historia N] [--ventana]: loads a work
// order of INSUMOS inputs (1,000 by default), each a different article, into
// the requisition window's lines grid through the "Orden de Trabajo" loader —
// every line through the cell editor and the field validation — on the demo
// database with 1,000 (or INSUMOS) seeded articles and N stored requisition
// lines and N/4 vouchers; then runs the statements of that load (recorded in
// a run of their own) on plain SQLite over an identical database, each
// statement shape prepared once. The best of RONDAS rounds (5) on each side,
// the sides in turn. With --ventana the window is shown on the current display (run it under
// xvfb-run) and `ventana:` is the shown time over the time without a window
// (the same load in a process of its own, its rounds in turn with these).
#include "../comun/BancoVentana.h"
#include "platform/Regional.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/FrmBrisomarVista.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QString kOrden = QStringLiteral("000100000888X");

// The real banner, counted.
class CartelContado : public Dll_Display {
public:
    void CartelMostrar(bool& cancelado, const std::optional<Valor>& l1, const std::optional<Valor>& l2,
                       const std::optional<Valor>& l3) override {
        ++muestras;
        Dll_Display::CartelMostrar(cancelado, l1, l2, l3);
    }
    long muestras = 0;
};

bool Siembra(const QString& archivo, int insumos, int historia) {
    QString error;
    if (!BaseEmbebida::Crea(archivo, true, &error)) {
        std::fprintf(stderr, "bench-carga-ot: %s\n", qPrintable(error));
        return false;
    }
    auto cn = ConexionSQLite::Abre(archivo, &error);
    if (!cn) return false;
    sqlite3* db = cn->Manejador();
    const int articulos = std::max(1000, insumos);
    if (!SiembraArticulos(db, articulos) || !SiembraHistoria(db, historia, articulos)) return false;
    return SiembraOrdenTrabajo(db, "000100000888X", insumos, [](sqlite3_stmt* st, int i) {
        LigaTexto(st, 1, ArticuloBanco(i).toUtf8());
        LigaTexto(st, 2, QStringLiteral("Insumo %1").arg(i + 1).toUtf8());
        sqlite3_bind_int(st, 3, 2 + i % 5);
        sqlite3_bind_int(st, 4, 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // set up as the program sets up its process: both sides run in it
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    const ArgumentosBanco args = LeeArgumentos(argc, argv);
    std::unique_ptr<QCoreApplication> app(args.ventana ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    const int insumos = args.Numero(0, 1000);
    const int rondas = args.Numero(1, 5);
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    const CarpetaBanco dir = CarpetaRapida(args.disco);
    const QString base = dir.Archivo("base.db"), a1 = dir.Archivo("objeto.db"), a2 = dir.Archivo("plano.db");
    if (!Siembra(base, insumos, args.historia) || !CopiaBase(base, a1) || !CopiaBase(base, a2)) return 2;

    FrmBrisomar w;
    std::unique_ptr<FrmBrisomarVista> vista;
    if (args.ventana) {
        vista = std::make_unique<FrmBrisomarVista>(w);
        EnlazaLineas(w, *vista);
        EnlazaPendientes(w, vista.get());
    } else {
        EnlazaLineas(w);
        EnlazaPendientes(w, nullptr);
    }
    CargaLineasBrisomar& carga = EnlazaCargaLineas(w);
    if (!AbreVentanaDeBanco(w, a1, dir.dir->path(), "bench-carga-ot")) return 2;
    if (vista) MuestraVentanaDeBanco(*vista);
    CartelContado cartel;
    EstableceCartel(&cartel);
    long avisos = 0;
    QObject::connect(&w.MSFlexGrid2, &Grilla::CeldaCambiada, [&] { ++avisos; });
    QObject::connect(&w.MSFlexGrid2, &Grilla::EstructuraCambiada, [&] { ++avisos; });

    const auto limpia = [&] {
        w.MSFlexGrid2.SetRows(2);
        for (int c = 0; c < w.MSFlexGrid2.Cols(); ++c) w.MSFlexGrid2.SetTextMatrix(1, c, QString());
        if (vista) QCoreApplication::processEvents();
        cartel.muestras = 0;
        avisos = 0;
    };
    limpia();
    const QStringList textos = GrabaTextos([&] { carga.CargaOrdenTrabajo(kOrden); });

    // One round of the program: its time in seconds, negative when it failed.
    long lineas = 0, muestras = 0, avisosRonda = 0;
    QElapsedTimer t;
    const auto ronda = [&]() -> double {
        limpia();
        t.start();
        {
            // one action, as the event loop dispatches the loader's click
            KelvaraDatos::Accion accion(gDatos());
            carga.CargaOrdenTrabajo(kOrden);
        }
        if (vista) QCoreApplication::processEvents();
        const double s = t.nsecsElapsed() / 1e9;
        lineas = long(carga.LineasCargadas());
        muestras = cartel.muestras;
        avisosRonda = avisos;
        if (lineas >= insumos) return s;
        std::fprintf(stderr, "bench-carga-ot: se cargaron %ld renglones de %d insumos\n", lineas, insumos);
        return -1;
    };
    if (args.aPedido) return RondasAPedido([&] { return std::max(0.0, ronda() * 1e3); });

    QString error;
    auto cn = ConexionSQLite::Abre(a2, &error);
    if (!cn) {
        std::fprintf(stderr, "bench-carga-ot: %s\n", qPrintable(error));
        return 2;
    }
    PreparaPiso(cn->Manejador(), args);
    EscribeUnaVez(cn->Manejador());
    ReplayPlano plano(cn->Manejador(), textos, cn->Esquema());
    long lecturas = 0;
    RondasPlano piso(plano, lecturas);
    // With a window, the same load without one, in a process of its own.
    std::unique_ptr<RondasSinVentana> sinVentana;
    if (vista) {
        sinVentana = std::make_unique<RondasSinVentana>();
        if (!sinVentana->Inicia(argc, argv)) {
            std::fprintf(stderr, "bench-carga-ot: la carga sin ventana no arrancó\n");
            return 1;
        }
    }

    // The sides take turns in every round, so that a slow spell of the
    // machine falls on all of them: the program; the floor; with a window,
    // the load without one.
    double tObjeto = 1e9, msSinVentana = 1e12;
    for (int r = 0; r < rondas; ++r) {
        const double s = ronda();
        if (s < 0 || !piso.Ronda()) return 1;
        tObjeto = std::min(tObjeto, s);
        if (sinVentana) {
            const double ms = sinVentana->Ronda();
            if (ms <= 0) {
                std::fprintf(stderr, "bench-carga-ot: la carga sin ventana falló\n");
                return 1;
            }
            msSinVentana = std::min(msSinVentana, ms);
        }
    }
    EstableceCartel(nullptr);
    piso.Informa();
    const double tPlano = piso.Mejor();

    std::printf("insumos: %d  renglones cargados: %ld  rondas: %d  historia: %d  sentencias por carga: %d (%d formas)\n",
                insumos, lineas, rondas, args.historia, plano.Sentencias(), plano.Formas());
    std::printf("por renglón: %.3f ms (%s), %.3f ms (sqlite)\n", tObjeto * 1e3 / lineas,
                vista ? "ventana a la vista" : "ventana sin mostrar", tPlano * 1e3 / lineas);
    std::printf("cartel: %.2f actualizaciones por renglón; avisos de la grilla: %ld en la carga\n",
                double(muestras) / lineas, avisosRonda);
    if (vista) std::printf("sin ventana: %.1f ms\n", msSinVentana);
    QByteArray antes;
    if (vista) antes = "ventana: " + QByteArray::number(tObjeto * 1e3 / msSinVentana, 'f', 2);
    InformaBanco(dir, tObjeto, tPlano, antes);
    vista.reset();
    return 0;
}

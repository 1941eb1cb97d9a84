// bench-requisicion [LINEAS [RONDAS]] [--historia N] [--articulos K]: saves
// one requisition of LINEAS lines (1,000 by default), each a different
// article loaded from a work order as a clerk loads one, through its loader
// and the field validation, then given a quantity and a price (with
// --articulos K, the order's inputs and the lines spread over K articles,
// each repeated: line and input i are of article i mod K; the first line
// printed then says `articulos: K`),
// through the requisition window's GRABAR, and loads it back
// through the pending list's double click (its article lookups included),
// on the demo database with the seeded articles and N stored requisition
// lines and N/4 vouchers; then runs the statements of that save and load
// (recorded in a run of their own) on plain SQLite over an identical
// database, each statement shape prepared once. Both sides start every
// round from the same database; the best of RONDAS rounds (7) counts.
#include "../comun/BancoVentana.h"
#include "platform/Regional.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/Respondedor.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

const char* kOrden = "000100000777X";

// The article of line and input i (0-based): one each, or i mod K.
QString ArticuloLinea(int i, int articulos) { return ArticuloBanco(articulos > 0 ? i % articulos : i); }

bool Siembra(const QString& archivo, int lineas, int historia, int porArticulos) {
    QString error;
    if (!BaseEmbebida::Crea(archivo, true, &error)) {
        std::fprintf(stderr, "bench-requisicion: %s\n", qPrintable(error));
        return false;
    }
    auto cn = ConexionSQLite::Abre(archivo, &error);
    if (!cn) return false;
    sqlite3* db = cn->Manejador();
    const int articulos = std::max(1000, lineas);
    if (!SiembraArticulos(db, articulos) || !SiembraHistoria(db, historia, articulos)) return false;
    return SiembraOrdenTrabajo(db, kOrden, lineas, [porArticulos](sqlite3_stmt* st, int i) {
        LigaTexto(st, 1, ArticuloLinea(i, porArticulos).toUtf8());
        LigaTexto(st, 2, "Insumo");
        sqlite3_bind_int(st, 3, 20);
        sqlite3_bind_int(st, 4, 0);
    });
}

// Any message the window shows is a fault of the run: it is told on stderr
// and answered with its first button.
class RespondedorDeBanco : public Respondedor {
public:
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        std::fprintf(stderr, "bench-requisicion: %s: %s\n", qPrintable(titulo), qPrintable(texto));
        return PrimerBoton(estilo);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // set up as the program sets up its process: both sides run in it
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    QCoreApplication app(argc, argv);
    const ArgumentosBanco args = LeeArgumentos(argc, argv);
    const int lineas = args.Numero(0, 1000);
    const int rondas = args.Numero(1, 7);
    if (args.articulos > 0) {
        std::printf("articulos: %d\n", args.articulos);
        std::fflush(stdout);
    }
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    const CarpetaBanco dir = CarpetaRapida(args.disco);
    const QString base = dir.Archivo("base.db"), a1 = dir.Archivo("objeto.db"), a2 = dir.Archivo("plano.db");
    if (!Siembra(base, lineas, args.historia, args.articulos) || !CopiaBase(base, a1) || !CopiaBase(base, a2)) return 2;

    FrmBrisomar w;
    EnlazaLineas(w);
    EnlazaPendientes(w, nullptr);
    EnlazaGrabacion(w);
    CargaLineasBrisomar& carga = EnlazaCargaLineas(w);
    if (!AbreVentanaDeBanco(w, a1, dir.dir->path(), "bench-requisicion")) return 2;
    RespondedorDeBanco respondedor;
    EstableceRespondedor(&respondedor);

    // Each round: the database as seeded, the window started anew, the
    // order's inputs loaded as the loader brings them (with what the lines
    // show of stock and reserve) and each line's quantity and price typed
    // over (none of it timed).
    const auto prepara = [&] {
        if (!RestauraBase(ManejadorSesion(), base)) return false;
        w.Inicializa();
        const QDate entrega = QDate::currentDate().addDays(7);
        w.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(entrega.toString(QStringLiteral("dd/MM/yyyy")));
        {
            KelvaraDatos::Accion accion(gDatos());
            carga.CargaOrdenTrabajo(QString::fromLatin1(kOrden));
        }
        Grilla& g = w.MSFlexGrid2;
        if (g.Rows() < lineas + 1) {
            std::fprintf(stderr, "bench-requisicion: la orden cargó %d de %d renglones\n", g.Rows() - 1, lineas);
            return false;
        }
        g.SetRedraw(false);
        for (int r = 1; r <= lineas; ++r) {
            g.SetTextMatrix(r, 4, QStringLiteral("%1,5").arg(r % 7 + 1));
            g.SetTextMatrix(r, 5, QStringLiteral("10,25"));
        }
        g.SetRedraw(true);
        return true;
    };
    // What the clock measures: GRABAR, then the double click on the new
    // requisition in the pending list; the lines it brought back.
    const auto grabaYRecarga = [&]() -> long {
        const QString nro = w.Campo(QStringLiteral("SUCURSAL")).Text() + w.Campo(QStringLiteral("NUMERO")).Text() +
                            w.Campo(QStringLiteral("LETRA")).Text();
        // each click one action, as the event loop dispatches it
        {
            KelvaraDatos::Accion accion(gDatos());
            w.Kelvara1_Click(QStringLiteral("GRABAR"));
        }
        if (w.HayError()) return -1;
        Grilla& lista = w.MSFlexGrid1;
        int fila = -1;
        for (int r = 1; r < lista.Rows() && fila < 0; ++r)
            if (lista.TextMatrix(r, 0).trimmed() == nro) fila = r;
        if (fila < 0) return -2;
        lista.SetRow(fila);
        {
            KelvaraDatos::Accion accion(gDatos());
            w.MSFlexGrid1_DblClick();
        }
        long k = 0;
        for (int r = 1; r < w.MSFlexGrid2.Rows(); ++r) k += !w.MSFlexGrid2.TextMatrix(r, 0).isEmpty();
        return k;
    };

    if (!prepara()) return 2;
    long leidas = 0;
    const QStringList textos = GrabaTextos([&] { leidas = grabaYRecarga(); });
    if (leidas != lineas) {
        std::fprintf(stderr, "bench-requisicion: la grabación o la recarga falló (%ld de %d renglones)\n", leidas, lineas);
        return 1;
    }

    QString error;
    auto cn = ConexionSQLite::Abre(a2, &error);
    if (!cn) {
        std::fprintf(stderr, "bench-requisicion: %s\n", qPrintable(error));
        return 2;
    }
    PreparaPiso(cn->Manejador(), args);
    ReplayPlano plano(cn->Manejador(), textos, cn->Esquema());
    long lecturas = 0;
    RondasPlano piso(plano, lecturas, cn->Manejador(), base);

    // The program's rounds and the floor's in turn, so that a slow spell of
    // the machine falls on both sides.
    double tObjeto = 1e9;
    QElapsedTimer t;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        if (!prepara()) return 2;
        t.start();
        leidas = grabaYRecarga();
        tObjeto = std::min(tObjeto, t.nsecsElapsed() / 1e9);
        if (leidas != lineas) {
            std::fprintf(stderr, "bench-requisicion: la grabación o la recarga falló (%ld de %d renglones)\n", leidas, lineas);
            return 1;
        }
        if (!piso.Ronda()) return 1;
    }
    piso.Informa();
    const double tPlano = piso.Mejor();

    std::printf("renglones: %d  rondas: %d  historia: %d  sentencias por ronda: %d (%d formas)\n", lineas, rondas,
                args.historia, plano.Sentencias(), plano.Formas());
    InformaBanco(dir, tObjeto, tPlano);
    return 0;
}

// bench-requisicion [LINEAS [RONDAS]] [--historia N] [--articulos K]: saves
// one requisition of LINEAS lines (1,000 by default), each a different
// article taken from a work order (with --articulos K, the order's inputs
// and the lines spread over K articles, each repeated: line and input i are
// of article i mod K; the first line printed then says `articulos: K`),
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
#include "requisition/FrmBrisomar.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "startup/Globales.h"
#include <QCoreApplication>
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
    EnlazaPendientes(w, nullptr);
    EnlazaGrabacion(w);
    if (!AbreVentanaDeBanco(w, a1, dir.dir->path(), "bench-requisicion")) return 2;

    // Each round: the database as seeded, the window started anew and its
    // lines typed in (none of it timed).
    const auto prepara = [&] {
        if (!RestauraBase(ManejadorSesion(), base)) return false;
        w.Inicializa();
        Grilla& g = w.MSFlexGrid2;
        g.SetRedraw(false);
        g.SetRows(lineas + 1);
        for (int r = 1; r <= lineas; ++r) {
            g.SetTextMatrix(r, 0, ArticuloLinea(r - 1, args.articulos));
            // the article's own description, as its code fills it in
            const int articulo = args.articulos > 0 ? (r - 1) % args.articulos : r - 1;
            g.SetTextMatrix(r, 1, QStringLiteral("Artículo de banco número %1").arg(articulo + 1));
            g.SetTextMatrix(r, 3, QStringLiteral("UN"));
            g.SetTextMatrix(r, 4, QStringLiteral("%1,5").arg(r % 7 + 1));
            g.SetTextMatrix(r, 5, QStringLiteral("10,25"));
            g.SetTextMatrix(r, 12, QStringLiteral("OT"));
            g.SetTextMatrix(r, 13, QString::fromLatin1(kOrden));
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

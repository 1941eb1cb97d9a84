// bench-stock [LINEAS [RONDAS]] [--historia N] [--textos ARCHIVO]: posts one voucher of LINEAS
// article lines (1,000 by default), each a different article, in execution
// mode through the data object, with its accounting entry and the input
// checks, on the demo database with the seeded articles and N stored
// requisition lines and N/4 vouchers; then runs the statements of that post
// (recorded in a run of their own) on plain SQLite over an identical
// database, each statement shape prepared once. Both sides start every
// round from the same database; the best of RONDAS rounds (5) counts.
// `--textos ARCHIVO` also writes the statements of that post to ARCHIVO, one
// text after another, each followed by a line "--", so that two builds'
// statements can be compared.
#include "../comun/PosteoBanco.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "startup/Globales.h"
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace {

bool Siembra(const QString& archivo, int lineas, int historia) {
    QString error;
    if (!BaseEmbebida::Crea(archivo, true, &error)) {
        std::fprintf(stderr, "bench-stock: %s\n", error.toUtf8().constData());
        return false;
    }
    auto c = ConexionSQLite::Abre(archivo, &error);
    if (!c) return false;
    const int articulos = std::max(1000, lineas);
    if (!SiembraArticulos(c->Manejador(), articulos) || !SiembraHistoria(c->Manejador(), historia, articulos)) return false;
    char* msg = nullptr;
    if (sqlite3_exec(c->Manejador(), kSiembraPosteo, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bench-stock: %s\n", msg);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // set up as the program sets up its process: both sides run in it
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    QString archivoTextos;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--textos") {
            archivoTextos = QString::fromLocal8Bit(argv[i + 1]);
            for (int j = i; j + 2 < argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    const ArgumentosBanco args = LeeArgumentos(argc, argv);
    const int lineas = args.Numero(0, 1000);
    const int rondas = args.Numero(1, 5);
    const CarpetaBanco dir = CarpetaRapida(args.disco);
    const QString base = dir.Archivo("base.db"), a1 = dir.Archivo("objeto.db"), a2 = dir.Archivo("plano.db");
    if (!Siembra(base, lineas, args.historia) || !CopiaBase(base, a1) || !CopiaBase(base, a2)) return 2;

    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = a1;
    if (!gDatos().Conectar()) return 2;
    gUsuario = QStringLiteral("JUAN");
    gUNegocio = QStringLiteral("   1");
    gPeriodo = 2024;

    Grilla g(QStringLiteral("MSFlexGrid2"));
    const ParametrosStock p = PreparaPosteoBanco(g, lineas);

    ClsCmnCptes cls;
    StockCpte stock(cls);
    const auto postea = [&] {
        ParametrosStock q = p;
        stock.ActualizaStock(g, q);
        return !q.HayError;
    };
    bool ok = false;
    const QStringList textos = GrabaTextos([&] { ok = postea(); });
    if (!ok) {
        std::fprintf(stderr, "bench-stock: el posteo falló\n");
        return 1;
    }
    if (!archivoTextos.isEmpty()) {
        QFile f(archivoTextos);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
        for (const QString& t : textos) f.write(t.toUtf8() + "\n--\n");
    }
    QString error;
    auto cn = ConexionSQLite::Abre(a2, &error);
    if (!cn) return 2;
    PreparaPiso(cn->Manejador(), args);
    ReplayPlano plano(cn->Manejador(), textos, cn->Esquema());
    long lecturas = 0;
    RondasPlano piso(plano, lecturas, cn->Manejador(), base);

    // The program's rounds and the floor's in turn, so that a slow spell of
    // the machine falls on both sides.
    double tObjeto = 1e9;
    QElapsedTimer t;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        if (!RestauraBase(ManejadorSesion(), base)) return 2;
        t.start();
        {
            // one action, as the event loop dispatches the voucher's save
            KelvaraDatos::Accion accion(gDatos());
            ok = postea();
        }
        tObjeto = std::min(tObjeto, t.nsecsElapsed() / 1e9);
        if (!ok) {
            std::fprintf(stderr, "bench-stock: el posteo falló\n");
            return 1;
        }
        if (!piso.Ronda()) return 1;
    }
    piso.Informa();
    const double tPlano = piso.Mejor();

    std::printf("lineas: %d  rondas: %d  historia: %d  sentencias: %d (%d formas, %.2f por linea)\n", lineas, rondas,
                args.historia, plano.Sentencias(), plano.Formas(), double(plano.Sentencias()) / lineas);
    std::printf("objeto de datos: %.3f ms por linea\n", tObjeto * 1000 / lineas);
    InformaBanco(dir, tObjeto, tPlano);
    return 0;
}

// bench-requisicion [LINEAS [RONDAS]]: saves one requisition of LINEAS lines
// (1,000 by default) through the requisition window on a fresh demo database and
// loads it back, recording every statement that reaches the connection;
// then runs those same statements, adapted, on plain SQLite over an
// identical database, and prints the ratio of the two times: the best of
// RONDAS rounds (7 by default) on each side.
#include "../comun/BancoVentana.h"
#include "platform/Regional.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/db/ConexionSQLite.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/GrabaBrisomar.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The statements of the pending-list load of one requisition.
long CargaSolicitud(const QString& nro, Grilla& g) {
    KelvaraDatos& d = gDatos();
    Recordset rs;
    d.AbreRecordset(QStringLiteral("SELECT * FROM BRISOMARDET WHERE NROSOLICITUD = '") + nro + QStringLiteral("' AND ESTADO = 1"),
                    rs, nullptr, 0, 1);
    g.SetRedraw(false);
    long k = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++k;
        g.SetRows(int(k) + 1);
        g.SetTextMatrix(int(k), 0, rs.Fields(QStringLiteral("IdArticulo")).Texto().trimmed());
        g.SetTextMatrix(int(k), 1, rs.Fields(QStringLiteral("Descripcion")).Texto());
        g.SetTextMatrix(int(k), 3, rs.Fields(QStringLiteral("UniMed")).Texto());
        g.SetTextMatrix(int(k), 4, rs.Fields(QStringLiteral("Cantidad")).Texto());
        g.SetTextMatrix(int(k), 12, rs.Fields(QStringLiteral("TcOrigen")).Texto());
        g.SetTextMatrix(int(k), 13, rs.Fields(QStringLiteral("cpteorigen")).Texto());
    }
    g.SetRedraw(true);
    d.CierraRecordset(rs);
    return k;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lineas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rondas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    QTemporaryDir dir;
    const QString a1 = dir.filePath(QStringLiteral("objeto.db")), a2 = dir.filePath(QStringLiteral("plano.db"));
    QString error;
    if (!BaseEmbebida::Crea(a1, true, &error) || !BaseEmbebida::Crea(a2, true, &error)) {
        std::fprintf(stderr, "bench-requisicion: %s\n", qPrintable(error));
        return 2;
    }

    FrmBrisomar w;
    if (!AbreVentanaDeBanco(w, a1, dir.path(), "bench-requisicion")) return 2;
    EnlazaGrabacion(w);
    const char* articulos[4] = {"TOR840", "TUE8", "KITFIJ", "GUANIT"};
    const auto llena = [&] {
        Grilla& g = w.MSFlexGrid2;
        g.SetRedraw(false);
        g.SetRows(lineas + 1);
        for (int r = 1; r <= lineas; ++r) {
            g.SetTextMatrix(r, 0, QString::fromLatin1(articulos[r % 4]));
            g.SetTextMatrix(r, 1, QStringLiteral("Artículo del renglón %1").arg(r));
            g.SetTextMatrix(r, 3, QStringLiteral("UN"));
            g.SetTextMatrix(r, 4, QStringLiteral("%1,5").arg(r % 7 + 1));
            g.SetTextMatrix(r, 5, QStringLiteral("10,25"));
            g.SetTextMatrix(r, 12, QStringLiteral("OT"));
            g.SetTextMatrix(r, 13, QStringLiteral("000100000245X"));
        }
        g.SetRedraw(true);
    };

    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    auto cn = ConexionSQLite::Abre(a2, &error);
    if (!cn) {
        std::fprintf(stderr, "bench-requisicion: %s\n", qPrintable(error));
        return 2;
    }
    sqlite3* db = cn->Manejador();

    // Several rounds, each timed on both sides; the best of each side counts,
    // so that a busy machine does not decide the figure.
    double tObjeto = 1e9, tPlano = 1e9;
    qlonglong sentencias = 0, adaptadasN = 0;
    long filas = 0;
    QElapsedTimer t;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        llena();
        e.Textos.clear();
        const QString nro = QStringLiteral("0001%1X").arg(4 + ronda, 8, 10, QLatin1Char('0'));
        t.start();
        w.Kelvara1_Click(QStringLiteral("GRABAR"));
        Grilla cargada;
        cargada.SetCols(16);
        const long leidas = CargaSolicitud(nro, cargada);
        tObjeto = std::min(tObjeto, t.nsecsElapsed() / 1e9);
        if (w.HayError() || leidas != lineas) {
            std::fprintf(stderr, "bench-requisicion: la grabación falló (%ld de %d renglones)\n", leidas, lineas);
            return 1;
        }
        // Plain SQLite over the same database state, fed the adapted texts.
        const QStringList adaptadas = AdaptaParaSqlite(e.Textos, *cn);
        sentencias = e.Textos.size();
        adaptadasN = adaptadas.size();
        t.restart();
        if (!CorreEnSqlite(db, adaptadas, filas, "bench-requisicion")) return 1;
        tPlano = std::min(tPlano, t.nsecsElapsed() / 1e9);
    }

    std::printf("renglones: %d  rondas: %d  sentencias por ronda: %lld (%lld adaptadas)\n", lineas, rondas, sentencias,
                adaptadasN);
    std::printf("mejor ronda: ventana y objeto de datos %.3f s, sqlite %.3f s\n", tObjeto, tPlano);
    std::printf("ratio: %.2f\n", tPlano > 0 ? tObjeto / tPlano : 0.0);
    return 0;
}

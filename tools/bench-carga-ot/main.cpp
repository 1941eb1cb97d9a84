// bench-carga-ot [INSUMOS [RONDAS]]: loads a work order of INSUMOS inputs
// (1,000 by default) into the requisition window's lines grid through the
// "Orden de Trabajo" loader — every line through the cell editor and the
// field validation — on a fresh demo database, recording every statement
// that reaches the connection; then runs those same statements, adapted, on
// plain SQLite over an identical database. Prints the time per line, the
// banner updates and grid notices per line, and the ratio of the two times:
// the best of RONDAS rounds (5 by default) on each side.
#include "../comun/BancoVentana.h"
#include "platform/Regional.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/db/ConexionSQLite.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FrmBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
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

bool Siembra(const QString& archivo, int insumos) {
    QString error;
    auto cn = ConexionSQLite::Abre(archivo, &error);
    if (!cn) return false;
    sqlite3* db = cn->Manejador();
    // Plain articles of the demo; every tenth input the composite kit.
    const char* articulos[] = {"TOR840", "TUE8", "GUANIT", "ARA10", "BUL1050", "TUE10", "DIS115", "ACEH68", "TOR840"};
    QString sql = QStringLiteral("BEGIN; INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, FECHA, APROBADO, "
                                 "FINALIZADA, ANULADA, ANTICIPO) VALUES ('OT', '%1', 0, '11301001', '2024-03-04', 1, 0, 0, 0);")
                      .arg(kOrden);
    for (int i = 1; i <= insumos; ++i)
        sql += QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                              "DESCRIPCION, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) VALUES ('OT', '%1', 0, %2, '%3', "
                              "'Insumo %2', 'UN', %4, 1);")
                   .arg(kOrden)
                   .arg(i)
                   .arg(QString::fromLatin1(i % 10 == 0 ? "KITFIJ" : articulos[i % 9]))
                   .arg(2 + i % 5);
    sql += QStringLiteral("COMMIT;");
    char* msg = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok) {
        std::fprintf(stderr, "bench-carga-ot: %s\n", msg);
        sqlite3_free(msg);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int insumos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rondas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    QTemporaryDir dir;
    const QString a1 = dir.filePath(QStringLiteral("objeto.db")), a2 = dir.filePath(QStringLiteral("plano.db"));
    QString error;
    if (!BaseEmbebida::Crea(a1, true, &error) || !BaseEmbebida::Crea(a2, true, &error) || !Siembra(a1, insumos) ||
        !Siembra(a2, insumos)) {
        std::fprintf(stderr, "bench-carga-ot: %s\n", qPrintable(error));
        return 2;
    }

    FrmBrisomar w;
    if (!AbreVentanaDeBanco(w, a1, dir.path(), "bench-carga-ot")) return 2;
    EnlazaLineas(w);
    CargaLineasBrisomar& carga = EnlazaCargaLineas(w);
    CartelContado cartel;
    EstableceCartel(&cartel);
    long avisos = 0;
    QObject::connect(&w.MSFlexGrid2, &Grilla::CeldaCambiada, [&] { ++avisos; });
    QObject::connect(&w.MSFlexGrid2, &Grilla::EstructuraCambiada, [&] { ++avisos; });

    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    auto cn = ConexionSQLite::Abre(a2, &error);
    if (!cn) {
        std::fprintf(stderr, "bench-carga-ot: %s\n", qPrintable(error));
        return 2;
    }
    sqlite3* db = cn->Manejador();

    double tObjeto = 1e9, tPlano = 1e9;
    qlonglong sentencias = 0;
    long lineas = 0, filas = 0, muestras = 0, avisosRonda = 0;
    QElapsedTimer t;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        w.MSFlexGrid2.SetRows(2);
        for (int c = 0; c < w.MSFlexGrid2.Cols(); ++c) w.MSFlexGrid2.SetTextMatrix(1, c, QString());
        e.Textos.clear();
        cartel.muestras = 0;
        avisos = 0;
        t.start();
        carga.CargaOrdenTrabajo(kOrden);
        tObjeto = std::min(tObjeto, t.nsecsElapsed() / 1e9);
        lineas = long(carga.LineasCargadas());
        muestras = cartel.muestras;
        avisosRonda = avisos;
        if (lineas < insumos) {
            std::fprintf(stderr, "bench-carga-ot: se cargaron %ld renglones de %d insumos\n", lineas, insumos);
            return 1;
        }
        const QStringList adaptadas = AdaptaParaSqlite(e.Textos, *cn);
        sentencias = adaptadas.size();
        t.restart();
        if (!CorreEnSqlite(db, adaptadas, filas, "bench-carga-ot")) return 1;
        tPlano = std::min(tPlano, t.nsecsElapsed() / 1e9);
    }
    EstableceCartel(nullptr);

    std::printf("insumos: %d  renglones cargados: %ld  rondas: %d  sentencias por carga: %lld\n", insumos, lineas, rondas,
                sentencias);
    std::printf("por renglón: %.3f ms (ventana y objeto de datos), %.3f ms (sqlite)\n", tObjeto * 1e3 / lineas,
                tPlano * 1e3 / lineas);
    std::printf("cartel: %.2f actualizaciones por renglón; avisos de la grilla a la vista: %ld en la carga\n",
                double(muestras) / lineas, avisosRonda);
    std::printf("mejor ronda: ventana y objeto de datos %.3f s, sqlite %.3f s\n", tObjeto, tPlano);
    std::printf("ratio: %.2f\n", tPlano > 0 ? tObjeto / tPlano : 0.0);
    return 0;
}

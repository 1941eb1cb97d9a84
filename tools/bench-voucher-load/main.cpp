// bench-voucher-load [LINEAS [RONDAS]] [--historia N]: loads a stored
// invoice of LINEAS article lines (1,000 by default), each a different
// article with its price-list row, into the voucher grids, on a database
// that also holds N stored requisition lines and N/4 vouchers; then runs the
// statements of that load (recorded in a run of their own) on plain SQLite
// over the same file, each statement shape prepared once. The best of
// RONDAS rounds (5) on each side. A voucher takes at most 9,999 lines when
// no lines per sheet are configured, as here: a longer invoice loads what a
// clerk gets, its first 9,999 lines, and the output says so. With
// BENCH_MUESTRA set, the first 40 statements of a load are printed on
// standard error.
#include "../comun/Banco.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "vouchers/CargaCpte.h"
#include "vouchers/GrillasCpte.h"
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The lines one voucher takes when its type has no lines per sheet
// configured: the load stops there.
constexpr int kLineasPorComprobante = 9999;

bool Siembra(sqlite3* db, int lineas) {
    QString sql = QStringLiteral(
        "BEGIN;"
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA','21'),('CONDIVA','1'),('CantidadDecimales','2'),"
        "('EntregaParcialRemito','NO'),('PideDepositoEnCptes','SI'),('UNIDADDEMEDIDA_KG','KG'),"
        "('UNIDADDEMEDIDA_BL','BL'),('UNIDADDEMEDIDA_M3','M3');"
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('FC', 1, 'VENTAS'), ('NC', 1, 'VENTAS');"
        "INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('INS', 'Insumo');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, CONDICIONIVA, IDREPARTO, COTIZACION) "
        "VALUES ('FC', '000100000001A', 'C001', '1', 0, 1);");
    for (int i = 1; i <= lineas; ++i) {
        const QString art = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        sql += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, IDTIPO, TASAIVA, USALOTE, "
                              "EXENTO, PIDEEQUIVALENCIA) VALUES ('%1', 'Artículo %2', 'UN', 'INS', 21, 1, 0, 0);")
                   .arg(art)
                   .arg(i);
        sql += QStringLiteral("INSERT INTO VT_MA_PRECIOS_ARTICULOS VALUES ('%1', 'L1', 'V', 1);").arg(art);
        sql += QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, DESCRIPCION, "
                              "IDUNIDAD, IDUNIDADBASE, CANTIDAD, CANTIDADPREPARADA, CANTIDADUD, IMPORTE, IMPORTE_S_IVA, "
                              "TOTAL, IMPUESTOS, IDLISTA, EXENTO, ALICIVA, NRO_LOTE) VALUES ('FC', '000100000001A', %1, "
                              "'%2', 'Artículo %1', 'UN', 'UN', %3, 1, 1, 12.5, 10, %4, 1, 'L1', 0, 21, '|L%1|');")
                   .arg(i)
                   .arg(art)
                   .arg(1 + i % 7)
                   .arg(12.5 * (1 + i % 7));
    }
    sql += QStringLiteral("COMMIT;");
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bench-voucher-load: %s\n", msg);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // set up as the program sets up its process: both sides run in it
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    const ArgumentosBanco args = LeeArgumentos(argc, argv);
    const int lineas = args.Numero(0, 1000);
    const int rondas = args.Numero(1, 5);
    const CarpetaBanco dir = CarpetaRapida(args.disco);
    const QString archivo = dir.Archivo("carga.db");
    QString error;
    if (!BaseEmbebida::Crea(archivo, false, &error)) {
        std::fprintf(stderr, "bench-voucher-load: %s\n", error.toUtf8().constData());
        return 2;
    }
    {
        auto c = ConexionSQLite::Abre(archivo, &error);
        if (!c || !Siembra(c->Manejador(), lineas) || !SiembraHistoria(c->Manejador(), args.historia, lineas)) return 2;
    }
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = archivo;
    if (!gDatos().Conectar()) return 2;
    CargaConfiguracion();

    Grilla g1(QStringLiteral("MSFlexGrid1")), g2(QStringLiteral("MSFlexGrid2")), g3(QStringLiteral("MSFlexGrid3"));
    CampoTexto e1(QStringLiteral("TxtEdit")), e2(QStringLiteral("TxtEdit2")), e3(QStringLiteral("TxtEdit3"));
    const MedidorTexto medidor = [](const QString& t) { return int(t.size()) * 120; };
    ClsCmnCptes cpte;
    const auto carga = [&] {
        QString letra = QStringLiteral("A");
        AsignarDatosComprobante(cpte, QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("0"), g1, g2,
                                g3, false, nullptr, false, {}, nullptr, false, {}, QStringLiteral("FC"), &letra);
    };

    InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, medidor, QStringLiteral("FC"));
    const QStringList textos = GrabaTextos(carga);
    if (qEnvironmentVariableIsSet("BENCH_MUESTRA"))
        for (int i = 0; i < qMin(40, int(textos.size())); ++i) std::fprintf(stderr, "%s\n", textos[i].left(200).toUtf8().constData());

    // the same statements through plain SQLite, on a connection of its own
    // to a file of its own (--piso-wal switches it to WAL: the program's
    // file stays in the program's journal mode)
    const QString archivoPiso = dir.Archivo("piso.db");
    if (!CopiaBase(archivo, archivoPiso)) return 2;
    auto cn = ConexionSQLite::Abre(archivoPiso, &error);
    if (!cn) return 2;
    PreparaPiso(cn->Manejador(), args);
    EscribeUnaVez(cn->Manejador());
    ReplayPlano plano(cn->Manejador(), textos, cn->Esquema());
    long lecturas = 0;
    RondasPlano piso(plano, lecturas);

    // The program's rounds and the floor's in turn, so that a slow spell of
    // the machine falls on both sides.
    double tCarga = 1e9;
    int cargadas = 0;
    QElapsedTimer t;
    for (int v = 0; v < rondas; ++v) {
        InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, medidor, QStringLiteral("FC"));
        t.start();
        {
            // one action, as the event loop dispatches the load
            KelvaraDatos::Accion accion(gDatos());
            carga();
        }
        tCarga = std::min(tCarga, t.nsecsElapsed() / 1e9);
        cargadas = 0;
        for (int f = 1; f < g2.Rows(); ++f) cargadas += !g2.TextMatrix(f, 0).isEmpty();
        if (!piso.Ronda()) return 1;
    }
    const int cabe = std::min(lineas, kLineasPorComprobante);
    if (cargadas != cabe) {
        std::fprintf(stderr, "bench-voucher-load: se cargaron %d de %d líneas\n", cargadas, cabe);
        return 1;
    }
    piso.Informa();
    const double tPlano = piso.Mejor();

    std::printf("lineas: %d  cargadas: %d  rondas: %d  historia: %d\n", lineas, cargadas, rondas, args.historia);
    if (cargadas < lineas)
        std::printf("limite: un comprobante toma %d lineas (sin lineas por hoja configuradas): se cargan las primeras %d "
                    "de %d, como las carga un empleado\n",
                    kLineasPorComprobante, cargadas, lineas);
    std::printf("carga: %.3f ms por linea cargada; sentencias: %d (%d formas, %.2f por linea)\n", tCarga / cargadas * 1000,
                plano.Sentencias(), plano.Formas(), double(plano.Sentencias()) / cargadas);
    InformaBanco(dir, tCarga, tPlano);
    LiberaObjetosGlobales();
    return 0;
}

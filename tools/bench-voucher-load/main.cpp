// bench-voucher-load [LINEAS] [VUELTAS]: loads a stored invoice of LINEAS
// article lines (1000 by default) into the voucher grids VUELTAS times (3),
// counts the statements the load runs, then runs the same statements
// through plain SQLite on the same file, and prints the time of a load, the
// statements per line and the ratio of the two times. With BENCH_MUESTRA
// set, the first 40 statements of a load are printed on standard error.
#include "numbering/ClsCmnCptes.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "vouchers/CargaCpte.h"
#include "vouchers/GrillasCpte.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

QStringList gTrazadas;
int Anota(unsigned, void*, void* p, void*) {
    char* s = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (s) {
        gTrazadas << QString::fromUtf8(s);
        sqlite3_free(s);
    }
    return 0;
}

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
    const int lineas = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int vueltas = argc > 2 ? std::atoi(argv[2]) : 3;
    if (lineas <= 0 || vueltas <= 0) return 2;
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("carga.db"));
    QString error;
    if (!BaseEmbebida::Crea(archivo, false, &error)) {
        std::fprintf(stderr, "bench-voucher-load: %s\n", error.toUtf8().constData());
        return 2;
    }
    {
        auto c = ConexionSQLite::Abre(archivo, &error);
        if (!c || !Siembra(c->Manejador(), lineas)) return 2;
    }
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = archivo;
    if (!gDatos().Conectar()) return 2;
    CargaConfiguracion();

    Grilla g1(QStringLiteral("MSFlexGrid1")), g2(QStringLiteral("MSFlexGrid2")), g3(QStringLiteral("MSFlexGrid3"));
    CampoTexto e1(QStringLiteral("TxtEdit")), e2(QStringLiteral("TxtEdit2")), e3(QStringLiteral("TxtEdit3"));
    const MedidorTexto medidor = [](const QString& t) { return int(t.size()) * 120; };
    ClsCmnCptes cpte;
    auto* cn = static_cast<ConexionSQLite*>(gDatos().ConexionActual());

    double tCarga = 0;
    int cargadas = 0;
    for (int v = 0; v < vueltas; ++v) {
        InicializaGrids(&g1, &g2, &g3, &e1, &e2, &e3, medidor, QStringLiteral("FC"));
        gTrazadas.clear();
        sqlite3_trace_v2(cn->Manejador(), SQLITE_TRACE_STMT, &Anota, nullptr);
        QElapsedTimer t;
        t.start();
        QString letra = QStringLiteral("A");
        AsignarDatosComprobante(cpte, QStringLiteral("FC"), QStringLiteral("000100000001A"), QStringLiteral("0"), g1, g2,
                                g3, false, nullptr, false, {}, nullptr, false, {}, QStringLiteral("FC"), &letra);
        tCarga += t.nsecsElapsed() / 1e9;
        sqlite3_trace_v2(cn->Manejador(), 0, nullptr, nullptr);
        cargadas = 0;
        for (int f = 1; f < g2.Rows(); ++f) cargadas += !g2.TextMatrix(f, 0).isEmpty();
    }
    const QStringList sentencias = gTrazadas;
    if (qEnvironmentVariableIsSet("BENCH_MUESTRA"))
        for (int i = 0; i < qMin(40, int(sentencias.size())); ++i) std::fprintf(stderr, "%s\n", sentencias[i].left(200).toUtf8().constData());

    // the same statements, as SQLite ran them, through plain SQLite
    sqlite3* db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    RegistraFuncionesTSQL(db);
    double tPlano = 0;
    for (int v = 0; v < vueltas; ++v) {
        QElapsedTimer t;
        t.start();
        for (const QString& s : sentencias) {
            const QByteArray b = s.toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, b.constData(), b.size(), &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "bench-voucher-load: %s\n", sqlite3_errmsg(db));
                return 1;
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
            }
            sqlite3_finalize(st);
        }
        tPlano += t.nsecsElapsed() / 1e9;
    }
    sqlite3_close(db);

    std::printf("lineas: %d  cargadas: %d  vueltas: %d\n", lineas, cargadas, vueltas);
    std::printf("carga: %.3f s por comprobante (%.3f ms por linea)\n", tCarga / vueltas, tCarga / vueltas / lineas * 1000);
    std::printf("sentencias: %lld (%.2f por linea)\n", static_cast<long long>(sentencias.size()),
                double(sentencias.size()) / lineas);
    std::printf("sqlite plano: %.3f s por comprobante\n", tPlano / vueltas);
    std::printf("ratio: %.2f\n", tPlano > 0 ? tCarga / tPlano : 0.0);
    LiberaObjetosGlobales();
    return 0;
}

// bench-stock [LINES]: posts one voucher of LINES article lines (1,000 by
// default) in execution mode through the data object, with its accounting
// entry and the input checks, while recording every statement SQLite ran
// for it; then runs the same statements on plain SQLite (a copy of the same
// starting database) and prints the two times, the statements per line and
// the ratio of the two times.
#include "numbering/ClsCmnCptes.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/StockCpte.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

const char* kSiembra =
    "UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'AsientosXStock';"
    "UPDATE V_TA_MOTIVOSTOCK SET CUENTACONTABLE = '51101001';"
    "UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '11501001';"
    "INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'Stock');"
    "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('RM', 'ST');";

int Traza(unsigned, void* lista, void* stmt, void*) {
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    if (sql) static_cast<QStringList*>(lista)->append(QString::fromUtf8(sql));
    sqlite3_free(sql);
    return 0;
}

bool Siembra(const QString& archivo) {
    QString error;
    if (!BaseEmbebida::Crea(archivo, true, &error)) {
        std::fprintf(stderr, "bench-stock: %s\n", error.toUtf8().constData());
        return false;
    }
    auto c = ConexionSQLite::Abre(archivo, &error);
    if (!c) return false;
    char* msg = nullptr;
    if (sqlite3_exec(c->Manejador(), kSiembra, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bench-stock: %s\n", msg);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int lineas = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (lineas <= 0) return 2;
    QTemporaryDir dir;
    const QString a1 = dir.filePath(QStringLiteral("objeto.db")), a2 = dir.filePath(QStringLiteral("plano.db"));
    if (!Siembra(a1) || !Siembra(a2)) return 2;

    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = a1;
    if (!gDatos().Conectar()) return 2;
    gUsuario = QStringLiteral("JUAN");
    gUNegocio = QStringLiteral("   1");
    gPeriodo = 2024;

    const char* articulos[] = {"ACEH68", "ARA10", "BUL1050", "CAÑO12", "DIS115", "ELE25", "GUANIT", "PINTAM", "TOR840", "TUE10", "TUE8"};
    Grilla g(QStringLiteral("MSFlexGrid2"));
    g.SetCols(ColCpte::COLUMNAS_ARTICULOS);
    g.SetRows(lineas + 1);
    for (int f = 1; f <= lineas; ++f) {
        g.SetTextMatrix(f, ColCpte::ARTICULO, QString::fromUtf8(articulos[f % 11]));
        g.SetTextMatrix(f, ColCpte::DESCRIPCION, QStringLiteral("Línea %1").arg(f));
        g.SetTextMatrix(f, ColCpte::CANTIDAD, QString::number(1 + f % 7));
        g.SetTextMatrix(f, ColCpte::UD, QStringLiteral("UN"));
        for (int c : {ColCpte::AUX_PIDE_SERIE, ColCpte::AUX_PIDE_LOTE, ColCpte::AUX_PIDE_TALLE, ColCpte::AUX_ES_PERECEDERO})
            g.SetTextMatrix(f, c, QStringLiteral("0"));
        g.SetTextMatrix(f, ColCpte::COSTO, QStringLiteral("1,5"));
    }
    ParametrosStock p;
    p.TC = QStringLiteral("RM");
    p.SucNroLetra = QStringLiteral("000100009999R");
    p.fecha = QStringLiteral("12/03/2024");
    p.IdDeposito = QStringLiteral("0001");
    p.IdMotivoStock = QStringLiteral("0002");
    p.IdTecnico = QStringLiteral("NULL");
    p.ArtMoneda = QStringLiteral("1");
    p.ArtCotizacion = 1;

    ClsCmnCptes cls;
    StockCpte stock(cls);
    QStringList sentencias;
    sqlite3* db1 = static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador();
    sqlite3_trace_v2(db1, SQLITE_TRACE_STMT, &Traza, &sentencias);
    QElapsedTimer t;
    t.start();
    stock.ActualizaStock(g, p);
    const double tObjeto = t.nsecsElapsed() / 1e9;
    sqlite3_trace_v2(db1, 0, nullptr, nullptr);
    if (p.HayError) {
        std::fprintf(stderr, "bench-stock: el posteo falló\n");
        return 1;
    }

    sqlite3* db = nullptr;
    sqlite3_open(a2.toUtf8().constData(), &db);
    RegistraFuncionesTSQL(db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    QVector<QByteArray> textos;
    for (const QString& s : sentencias) textos << s.toUtf8();
    t.restart();
    long filas = 0;
    for (const QByteArray& b : textos) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, b.constData(), int(b.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench-stock: %s\n%s\n", sqlite3_errmsg(db), b.constData());
            return 1;
        }
        while (sqlite3_step(st) == SQLITE_ROW) filas += sqlite3_column_count(st) > 0;
        sqlite3_finalize(st);
    }
    const double tPlano = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);

    std::printf("lineas: %d  sentencias: %lld  por linea: %.2f  filas leidas: %ld\n", lineas, static_cast<long long>(textos.size()),
                double(textos.size()) / lineas, filas);
    std::printf("objeto de datos: %.3f s (%.3f ms por linea)  sqlite: %.3f s\n", tObjeto, tObjeto * 1000 / lineas, tPlano);
    std::printf("ratio: %.2f\n", tPlano > 0 ? tObjeto / tPlano : 0.0);
    return 0;
}

// bench-script [N [RONDAS]] [--disco]: runs one T-SQL text of N statements
// (1,000 by default) and one of 10 N through the data object, as sqlrun or
// the error log's script runner sends a script: one transaction of INSERTs of
// requisition lines, each with its own values, every fourth followed by an
// UPDATE of that line. Rounds of the two sizes take turns (RONDAS each, 7 by
// default), every round on an emptied table, and the best of each counts.
// Prints `corto_ms`, `largo_ms` and, last, `ratio: X.XX` (the long text over
// the short one: 10 when a text costs in proportion to its length).
#include "../comun/Carpeta.h"
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/LiteralSQL.h"
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The script of `sentencias` statements (give or take one).
QString Texto(int sentencias) {
    QString t = QStringLiteral("BEGIN TRANSACTION\r\n");
    for (int i = 0, n = 0; n < sentencias; ++i) {
        const QString nro = LiteralSQL::Texto(QStringLiteral("SC%1").arg(i / 20, 8, 10, QLatin1Char('0')));
        const int secuencia = i % 20 + 1;
        t += QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, SECUENCIA, "
                            "FHHSAUTORIZACION) VALUES (%1, %2, %3, 'CJ', %4, %5, '%6/03/2024')\r\n")
                 .arg(nro, LiteralSQL::Texto(QStringLiteral("ART%1").arg(i % 1000, 5, 10, QLatin1Char('0'))),
                      LiteralSQL::Texto(QStringLiteral("Caja x 12 d'Anunzio nº %1").arg(i)),
                      LiteralSQL::Numero(0.25 + i % 7))
                 .arg(secuencia)
                 .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        ++n;
        if (i % 4 == 3 && n < sentencias) {
            t += QStringLiteral("UPDATE BRISOMARDET SET ESTADO = 0, PRECIO = %1 WHERE NROSOLICITUD = %2 AND SECUENCIA = %3\r\n")
                     .arg(10 + i % 90)
                     .arg(nro)
                     .arg(secuencia);
            ++n;
        }
    }
    return t + QStringLiteral("COMMIT TRANSACTION\r\n");
}

// One run of `texto` on an emptied table, in seconds; negative on failure.
double Corre(KelvaraDatos& datos, const QString& texto) {
    datos.EjecutaSQL(QStringLiteral("DELETE FROM BRISOMARDET"));
    QElapsedTimer t;
    t.start();
    datos.EjecutaSQL(texto);
    const double s = t.nsecsElapsed() / 1e9;
    if (datos.Conexion().Errors().Count()) {
        std::fprintf(stderr, "bench-script: %s\n", datos.Conexion().Errors().Item(0).Description.toUtf8().constData());
        return -1;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // set up as the program sets up its process
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    QVector<int> numeros;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') numeros << std::atoi(argv[i]);
    const int corto = numeros.size() > 0 && numeros[0] > 0 ? numeros[0] : 1000;
    const int rondas = numeros.size() > 1 && numeros[1] > 0 ? numeros[1] : 7;
    const CarpetaBanco dir = CarpetaRapida(PideDisco(argc, argv));
    const QString archivo = dir.Archivo("script.db");
    QString error;
    if (!BaseEmbebida::Crea(archivo, false, &error)) {
        std::fprintf(stderr, "bench-script: %s\n", error.toUtf8().constData());
        return 2;
    }
    KelvaraDatos datos;
    datos.ServidorSesion = QStringLiteral("sqlite");
    datos.BaseDatosSesion = archivo;
    if (!datos.Conectar()) return 2;

    const QString textoCorto = Texto(corto), textoLargo = Texto(10 * corto);
    double mejorCorto = 1e300, mejorLargo = 1e300;
    for (int r = 0; r < rondas; ++r) {
        const double c = Corre(datos, textoCorto), l = Corre(datos, textoLargo);
        if (c < 0 || l < 0) return 1;
        mejorCorto = std::min(mejorCorto, c);
        mejorLargo = std::min(mejorLargo, l);
    }
    std::printf("bases en: %s\n", dir.donde.toUtf8().constData());
    std::printf("sentencias: %d y %d  rondas: %d\n", corto, 10 * corto, rondas);
    std::printf("corto_ms: %.1f\n", mejorCorto * 1e3);
    std::printf("largo_ms: %.1f\n", mejorLargo * 1e3);
    std::printf("ratio: %.2f\n", mejorLargo / mejorCorto);
    return 0;
}

// bench-db: runs one mix of the program's statements through the data object
// and, in the same run, the same adapted texts through plain SQLite, and
// prints the ratio of the two times.
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/LiteralSQL.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {
const char* kEsquema =
    "CREATE TABLE CAB (NRO VARCHAR(13) COLLATE TSQLCI NOT NULL, FECHA DATETIME, USUARIO VARCHAR(50) COLLATE TSQLCI,"
    " FINALIZADA BIT NOT NULL DEFAULT 0, CONSTRAINT PK_CAB PRIMARY KEY (NRO));"
    "CREATE TABLE DET (NRO VARCHAR(13) COLLATE TSQLCI NOT NULL, RENGLON INTEGER NOT NULL,"
    " IDARTICULO VARCHAR(25) COLLATE TSQLCI, CANTIDAD DECIMAL(18,4), DESCRIPCION VARCHAR(100) COLLATE TSQLCI,"
    " CONSTRAINT PK_DET PRIMARY KEY (NRO, RENGLON));"
    "CREATE TABLE ART (IDARTICULO VARCHAR(25) COLLATE TSQLCI NOT NULL, DESCRIPCION VARCHAR(100) COLLATE TSQLCI,"
    " IDUNIDAD VARCHAR(4) COLLATE TSQLCI, CONSTRAINT PK_ART PRIMARY KEY (IDARTICULO));";

QString Nro(int i) { return QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')); }

// The statement mix: one requisition of 20 lines saved in a transaction,
// key reads of its articles, and the pending-list join.
QStringList Mezcla(int i) {
    QStringList m;
    m << QStringLiteral("BEGIN TRANSACTION");
    m << QStringLiteral("INSERT INTO CAB (NRO,FECHA,USUARIO) VALUES (%1,'12/03/2024 10:22:05','JUAN')").arg(LiteralSQL::Texto(Nro(i)));
    for (int r = 1; r <= 20; ++r)
        m << QStringLiteral("INSERT INTO DET (NRO,RENGLON,IDARTICULO,CANTIDAD,DESCRIPCION) VALUES (%1,%2,'A%3                   ',%4,'Tornillo de acero')")
                 .arg(LiteralSQL::Texto(Nro(i))).arg(r).arg(r % 50, 3, 10, QLatin1Char('0')).arg(r * 1.5);
    m << QStringLiteral("COMMIT TRANSACTION");
    for (int r = 1; r <= 20; ++r)
        m << QStringLiteral("SELECT * FROM ART  with(nolock)  WHERE IDARTICULO = 'a%1'").arg(r % 50, 3, 10, QLatin1Char('0'));
    m << QStringLiteral("SELECT top 50 CAB.NRO, CAB.FECHA, DET.IDARTICULO, DET.CANTIDAD, ART.DESCRIPCION FROM CAB  with(nolock) "
                        "INNER JOIN DET with(nolock) ON CAB.NRO = DET.NRO INNER JOIN ART with(nolock) ON DET.IDARTICULO = ART.IDARTICULO "
                        "WHERE CAB.USUARIO = 'juan' and CAB.FINALIZADA = 0 ORDER BY CAB.NRO DESC");
    return m;
}

bool Prepara(sqlite3* db, const char* esquema) {
    char* msg = nullptr;
    if (sqlite3_exec(db, esquema, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bench-db: %s\n", msg);
        return false;
    }
    QString arts = QStringLiteral("BEGIN;");
    for (int a = 0; a < 50; ++a)
        arts += QStringLiteral("INSERT INTO ART VALUES ('A%1','Artículo %1','UN');").arg(a, 3, 10, QLatin1Char('0'));
    arts += QStringLiteral("COMMIT;");
    return sqlite3_exec(db, arts.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
}  // namespace

int main(int argc, char** argv) {
    const int vueltas = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir;
    const QString a1 = dir.filePath(QStringLiteral("objeto.db")), a2 = dir.filePath(QStringLiteral("plano.db"));

    // data object
    {
        auto c = ConexionSQLite::Abre(a1, nullptr, true);
        if (!c || !Prepara(c->Manejador(), kEsquema)) return 2;
    }
    KelvaraDatos datos;
    datos.ServidorSesion = QStringLiteral("sqlite");
    datos.BaseDatosSesion = a1;
    if (!datos.Conectar()) return 2;

    // plain SQLite with the same pragmas, fed the adapted texts
    sqlite3* db = nullptr;
    sqlite3_open(a2.toUtf8().constData(), &db);
    RegistraFuncionesTSQL(db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (!Prepara(db, kEsquema)) return 2;
    auto* cn = static_cast<ConexionSQLite*>(datos.ConexionActual());
    QVector<QStringList> adaptadas;
    for (int i = 0; i < vueltas; ++i) {
        QStringList l;
        for (const QString& t : Mezcla(i)) {
            const AdaptacionTSQL a = AdaptaTSQL(t, cn->Esquema());
            for (const SentenciaTSQL& s : a.sentencias) {
                if (s.clase == SentenciaTSQL::Clase::BeginTran) l << QStringLiteral("BEGIN IMMEDIATE");
                else if (s.clase == SentenciaTSQL::Clase::CommitTran) l << QStringLiteral("COMMIT");
                else l << s.sql;
            }
        }
        adaptadas << l;
    }

    // the T-SQL texts are built before the clock starts, as the adapted
    // texts of the plain run are: both runs time only the database work
    QVector<QStringList> textos;
    for (int i = 0; i < vueltas; ++i) textos << Mezcla(i);

    QElapsedTimer t;
    t.start();
    long filas = 0;
    for (const QStringList& l : textos)
        for (const QString& s : l) {
            if (s.startsWith(QLatin1String("SELECT"))) {
                Recordset rs;
                datos.AbreRecordset(s, rs);
                while (!rs.Eof()) {
                    filas += rs.Fields(0).Texto().size() > 0;
                    rs.MoveNext();
                }
            } else {
                datos.EjecutaSQL(s);
                if (datos.Conexion().Errors().Count()) {
                    std::fprintf(stderr, "bench-db: %s\n", datos.Conexion().Errors().Item(0).Description.toUtf8().constData());
                    return 1;
                }
            }
        }
    const double tObjeto = t.nsecsElapsed() / 1e9;

    t.restart();
    long filas2 = 0;
    for (const QStringList& l : adaptadas)
        for (const QString& s : l) {
            const QByteArray b = s.toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, b.constData(), b.size(), &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "bench-db: %s\n", sqlite3_errmsg(db));
                return 1;
            }
            while (sqlite3_step(st) == SQLITE_ROW) filas2 += sqlite3_column_bytes(st, 0) > 0;
            sqlite3_finalize(st);
        }
    const double tPlano = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);

    std::printf("vueltas: %d  filas: %ld/%ld\n", vueltas, filas, filas2);
    std::printf("objeto de datos: %.3f s  sqlite: %.3f s\n", tObjeto, tPlano);
    std::printf("ratio: %.2f\n", tPlano > 0 ? tObjeto / tPlano : 0.0);
    return 0;
}

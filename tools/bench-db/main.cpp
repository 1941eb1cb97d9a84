// bench-db: runs one mix of the program's statements through the data object
// and the same statements on plain SQLite, and prints the ratio of the two
// times.
//
// The plain side is the best plain SQLite can do: the statements the adapter
// makes of each text are worked out before any clock runs, each distinct
// statement shape is prepared once, and its values are bound. Both sides read
// every column of every row, both run several rounds (alternately, so both
// meet the same load of the machine) and the best round of each is kept.
#include "../comun/Carpeta.h"
#include "../comun/Mirada.h"
#include <utility>
#include "platform/MemoriaProceso.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/LiteralSQL.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {
constexpr int kArticulos = 1000;
constexpr int kLineas = 20;     // lines of one requisition
constexpr int kPorOrden = 20;   // inputs of one work order

const char* kEsquema =
    "CREATE TABLE CAB (NRO VARCHAR(13) COLLATE TSQLCI NOT NULL, FECHA DATETIME, USUARIO VARCHAR(50) COLLATE TSQLCI,"
    " FINALIZADA BIT NOT NULL DEFAULT 0, CONSTRAINT PK_CAB PRIMARY KEY (NRO));"
    "CREATE TABLE DET (NRO VARCHAR(13) COLLATE TSQLCI NOT NULL, RENGLON INTEGER NOT NULL,"
    " IDARTICULO VARCHAR(25) COLLATE TSQLCI, CANTIDAD DECIMAL(18,4), DESCRIPCION VARCHAR(100) COLLATE TSQLCI,"
    " CONSTRAINT PK_DET PRIMARY KEY (NRO, RENGLON));"
    "CREATE TABLE ART (IDARTICULO VARCHAR(25) COLLATE TSQLCI NOT NULL, DESCRIPCION VARCHAR(100) COLLATE TSQLCI,"
    " IDUNIDAD VARCHAR(4) COLLATE TSQLCI, COSTO MONEY, SUSPENDIDO BIT NOT NULL DEFAULT 0,"
    " CONSTRAINT PK_ART PRIMARY KEY (IDARTICULO));"
    "CREATE TABLE INS (TC VARCHAR(4) COLLATE TSQLCI NOT NULL, IDCOMPROBANTE VARCHAR(13) COLLATE TSQLCI NOT NULL,"
    " IDARTICULO VARCHAR(25) COLLATE TSQLCI NOT NULL, CANTIDAD DECIMAL(18,4), CANTIDADPREPARADA DECIMAL(18,4),"
    " CONSTRAINT PK_INS PRIMARY KEY (TC, IDCOMPROBANTE, IDARTICULO));";

const char* const kUnidades[] = {"UN", "PAR", "KG", "LT", "CJ"};
const char* const kNombres[] = {"Tornillo", "Tuerca", "Arandela", "Disco", "Guante", "Electrodo", "Aceite", "Caño"};

QString Nro(int i) { return QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')); }
QString Orden(int k) { return QStringLiteral("0001%1X").arg(k + 1, 8, 10, QLatin1Char('0')); }
QString Articulo(int a) { return QStringLiteral("A%1").arg(a, 5, 10, QLatin1Char('0')); }
QString Descripcion(int a) {
    return QStringLiteral("%1 %2 x %3 mm").arg(QString::fromUtf8(kNombres[a % 8])).arg(4 + a % 17).arg(10 + a / 17);
}

// The statement mix of requisition g: saved with its 20 lines in a
// transaction (each line raising the prepared quantity of its work order's
// input), then key reads of its articles and the pending-list join.
QStringList Mezcla(int g) {
    QStringList m;
    const QString nro = LiteralSQL::Texto(Nro(g));
    const QString fecha = QStringLiteral("'%1/%2/2024 %3:%4:%5'")
                              .arg(1 + g % 28, 2, 10, QLatin1Char('0'))
                              .arg(1 + (g / 28) % 12, 2, 10, QLatin1Char('0'))
                              .arg(8 + g % 10, 2, 10, QLatin1Char('0'))
                              .arg(g % 60, 2, 10, QLatin1Char('0'))
                              .arg((g * 7) % 60, 2, 10, QLatin1Char('0'));
    m << QStringLiteral("BEGIN TRANSACTION");
    m << QStringLiteral("INSERT INTO CAB (NRO,FECHA,USUARIO) VALUES (%1,%2,'JUAN')").arg(nro, fecha);
    for (int r = 1; r <= kLineas; ++r) {
        const int a = (g * kLineas + r - 1) % kArticulos;
        const QString cantidad = QString::number(0.5 * (1 + (g + r) % 40));
        m << QStringLiteral("INSERT INTO DET (NRO,RENGLON,IDARTICULO,CANTIDAD,DESCRIPCION) VALUES (%1,%2,%3,%4,%5)")
                 .arg(nro)
                 .arg(r)
                 .arg(LiteralSQL::Texto(Articulo(a).leftJustified(25)), cantidad, LiteralSQL::Texto(Descripcion(a)));
        m << QStringLiteral("UPDATE INS SET CANTIDADPREPARADA = ISNULL(CANTIDADPREPARADA,0)  + %1 WHERE TC = 'OT' AND "
                            "IDCOMPROBANTE = %2 AND IDARTICULO = %3")
                 .arg(cantidad, LiteralSQL::Texto(Orden(a / kPorOrden)), LiteralSQL::Texto(Articulo(a).leftJustified(25)));
    }
    m << QStringLiteral("COMMIT TRANSACTION");
    for (int r = 1; r <= kLineas; ++r) {
        const int a = (g * kLineas + r - 1) % kArticulos;
        m << QStringLiteral("SELECT * FROM ART  with(nolock)  WHERE IDARTICULO = %1").arg(LiteralSQL::Texto(Articulo(a).toLower()));
    }
    m << QStringLiteral("SELECT top 50 CAB.NRO, CAB.FECHA, DET.IDARTICULO, DET.CANTIDAD, ART.DESCRIPCION FROM CAB  with(nolock) "
                        "INNER JOIN DET with(nolock) ON CAB.NRO = DET.NRO INNER JOIN ART with(nolock) ON DET.IDARTICULO = ART.IDARTICULO "
                        "WHERE CAB.USUARIO = 'juan' and CAB.FINALIZADA = 0 ORDER BY CAB.NRO DESC");
    return m;
}

bool Prepara(sqlite3* db) {
    char* msg = nullptr;
    if (sqlite3_exec(db, kEsquema, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bench-db: %s\n", msg);
        return false;
    }
    QString datos = QStringLiteral("BEGIN;");
    for (int a = 0; a < kArticulos; ++a) {
        datos += QStringLiteral("INSERT INTO ART VALUES (%1,%2,'%3',%4,0);")
                     .arg(LiteralSQL::Texto(Articulo(a)), LiteralSQL::Texto(Descripcion(a)),
                          QLatin1String(kUnidades[a % 5]))
                     .arg(0.25 + a % 97);
        datos += QStringLiteral("INSERT INTO INS VALUES ('OT',%1,%2,%3,NULL);")
                     .arg(LiteralSQL::Texto(Orden(a / kPorOrden)), LiteralSQL::Texto(Articulo(a)))
                     .arg(10 + a % 50);
    }
    datos += QStringLiteral("COMMIT;");
    return sqlite3_exec(db, datos.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One statement of the plain side: its shape and the values to bind.
struct Valor1 {
    enum { Texto, Entero, Real } clase = Texto;
    QByteArray texto;
    long long entero = 0;
    double real = 0;
};
struct Paso {
    int forma = 0;
    QVector<Valor1> valores;
};

bool EsPalabraC(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('$'); }

// The shape of an adapted statement: each string literal and each number
// (but an ordinal of ORDER BY or GROUP BY) becomes a parameter.
QString Forma(const QString& sql, QVector<Valor1>* valores) {
    QString r;
    r.reserve(sql.size());
    bool enOrden = false;
    QString palabra;
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            QString v;
            int j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < sql.size() && sql[j + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                v += sql[j];
            }
            Valor1 x;
            x.texto = v.toUtf8();
            valores->push_back(x);
            r += QLatin1Char('?');
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar fin = c == QLatin1Char('"') ? c : QLatin1Char(']');
            const int j = sql.indexOf(fin, i + 1);
            const int hasta = j < 0 ? int(sql.size()) : j + 1;
            r += QStringView(sql).mid(i, hasta - i);
            i = hasta;
            continue;
        }
        if (c.isDigit() && (i == 0 || (!EsPalabraC(sql[i - 1]) && sql[i - 1] != QLatin1Char('.')))) {
            int j = i;
            while (j < sql.size() && (sql[j].isDigit() || sql[j] == QLatin1Char('.'))) ++j;
            const QString num = sql.mid(i, j - i);
            if (enOrden) {
                r += num;
            } else {
                Valor1 x;
                bool ok = false;
                x.entero = num.toLongLong(&ok);
                x.clase = ok ? Valor1::Entero : Valor1::Real;
                if (!ok) x.real = num.toDouble();
                valores->push_back(x);
                r += QLatin1Char('?');
            }
            i = j;
            continue;
        }
        if (EsPalabraC(c)) {
            int j = i;
            while (j < sql.size() && EsPalabraC(sql[j])) ++j;
            palabra = sql.mid(i, j - i).toUpper();
            if (palabra == QLatin1String("BY")) enOrden = true;
            else if (palabra == QLatin1String("LIMIT") || palabra == QLatin1String("HAVING")) enOrden = false;
            r += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(')')) enOrden = false;
        r += c;
        ++i;
    }
    return r;
}

// The plain side's statements: distinct shapes, prepared once.
struct Plano {
    sqlite3* db = nullptr;
    MiradaArchivo mirada{nullptr};
    QHash<QString, int> formas;
    QVector<QByteArray> sqls;
    QVector<sqlite3_stmt*> preparadas;

    ~Plano() {
        for (sqlite3_stmt* st : preparadas) sqlite3_finalize(st);
        if (db) sqlite3_close(db);
    }
    // The texts as the adapter makes them, split into shapes and values.
    QVector<Paso> Pasos(const QStringList& textos, const EsquemaBD& esquema) {
        QVector<Paso> l;
        for (const QString& t : textos) {
            const AdaptacionTSQL a = AdaptaTSQL(t, esquema);
            for (const SentenciaTSQL& s : a.sentencias) {
                Paso p;
                QString sql;
                if (s.clase == SentenciaTSQL::Clase::BeginTran) {
                    sql = QStringLiteral("BEGIN IMMEDIATE");
                } else if (s.clase == SentenciaTSQL::Clase::CommitTran) {
                    sql = QStringLiteral("COMMIT");
                } else {
                    sql = Forma(s.sql, &p.valores);
                }
                auto it = formas.constFind(sql);
                if (it == formas.cend()) {
                    it = formas.insert(sql, int(sqls.size()));
                    sqls << sql.toUtf8();
                    preparadas << nullptr;
                }
                p.forma = *it;
                l << p;
            }
        }
        return l;
    }
    bool Corre(const QVector<Paso>& pasos, long& celdas) {
        for (const Paso& p : pasos) {
            sqlite3_stmt*& st = preparadas[p.forma];
            if (!st && sqlite3_prepare_v3(db, sqls[p.forma].constData(), int(sqls[p.forma].size()),
                                          SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "bench-db: %s\n%s\n", sqlite3_errmsg(db), sqls[p.forma].constData());
                return false;
            }
            int k = 1;
            for (const Valor1& v : p.valores) {
                switch (v.clase) {
                case Valor1::Entero: sqlite3_bind_int64(st, k, v.entero); break;
                case Valor1::Real: sqlite3_bind_double(st, k, v.real); break;
                default: sqlite3_bind_text(st, k, v.texto.constData(), int(v.texto.size()), SQLITE_STATIC);
                }
                ++k;
            }
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const int n = sqlite3_column_count(st);
                for (int c = 0; c < n; ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL: break;
                    case SQLITE_INTEGER: celdas += sqlite3_column_int64(st, c) != std::numeric_limits<long long>::min(); break;
                    case SQLITE_FLOAT: celdas += sqlite3_column_double(st, c) == sqlite3_column_double(st, c); break;
                    default: celdas += sqlite3_column_text(st, c) != nullptr;
                    }
                }
            }
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "bench-db: %s\n%s\n", sqlite3_errmsg(db), sqls[p.forma].constData());
                return false;
            }
        }
        return true;
    }
};

// The data object's side: every text as the program sends it; reads take the
// article's fields by name, as the program does, and the join's by ordinal.
bool CorrePrograma(KelvaraDatos& datos, const QStringList& textos, long& celdas) {
    static const QString kCampos[] = {QStringLiteral("IDARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("IDUNIDAD"),
                                      QStringLiteral("COSTO"), QStringLiteral("SUSPENDIDO")};
    for (const QString& s : textos) {
        if (s.startsWith(QLatin1String("SELECT"))) {
            Recordset rs;
            datos.AbreRecordset(s, rs);
            const bool articulo = s.startsWith(QLatin1String("SELECT * FROM ART"));
            const int n = rs.FieldCount();
            while (!rs.Eof()) {
                if (articulo)
                    for (const QString& c : kCampos) celdas += !rs.Fields(c).EsNulo();
                else
                    for (int c = 0; c < n; ++c) celdas += !rs.Fields(c).EsNulo();
                rs.MoveNext();
            }
        } else {
            datos.EjecutaSQL(s);
            if (datos.Conexion().Errors().Count()) {
                std::fprintf(stderr, "bench-db: %s\n%s\n", datos.Conexion().Errors().Item(0).Description.toUtf8().constData(),
                             s.toUtf8().constData());
                return false;
            }
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    // set up as the program sets up its process: both sides run in it
    MemoriaProceso::Prepara();
    BaseEmbebida::IniciaProceso();
    QVector<int> numeros;
    bool disco = false, pisoWal = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--disco") disco = true;
        else if (a == "--piso-wal") pisoWal = true;
        else numeros << std::atoi(argv[i]);
    }
    const int vueltas = numeros.size() > 0 ? std::max(1, numeros[0]) : 200;
    const int rondas = numeros.size() > 1 ? std::max(1, numeros[1]) : 5;
    // both files in memory when the system has a RAM-backed folder (the ratio
    // then measures the code, not the disk), on the disk with --disco
    const CarpetaBanco dir = CarpetaRapida(disco);
    if (!dir.dir->isValid()) return 2;
    const QString a1 = dir.Archivo("objeto.db"), a2 = dir.Archivo("plano.db");

    // data object
    {
        auto c = ConexionSQLite::Abre(a1, nullptr, true);
        if (!c || !Prepara(c->Manejador())) return 2;
    }
    KelvaraDatos datos;
    datos.ServidorSesion = QStringLiteral("sqlite");
    datos.BaseDatosSesion = a1;
    if (!datos.Conectar()) return 2;
    auto* cn = static_cast<ConexionSQLite*>(datos.ConexionActual());

    // plain SQLite with the same functions and pragmas, its connection
    // unlocked like the data object's
    Plano plano;
    sqlite3_open_v2(a2.toUtf8().constData(), &plano.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    RegistraFuncionesTSQL(plano.db);
    sqlite3_busy_timeout(plano.db, cn->TiempoEsperaMs());
    if (pisoWal) {
        // the floor as it ran before the rollback journal: plain WAL, no look at the file
        sqlite3_exec(plano.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    } else {
        // the program's journal mode, and its guard's look at each commit
        // (a stat of the path; see GuardiaArchivo)
        sqlite3_exec(plano.db, ConexionSQLite::kModoDiario, nullptr, nullptr, nullptr);
        plano.mirada = MiradaArchivo(plano.db);
        sqlite3_commit_hook(plano.db, [](void* m) { static_cast<MiradaArchivo*>(m)->Mira(); return 0; }, &plano.mirada);
    }
    if (!Prepara(plano.db)) return 2;

    double mejorObjeto = 1e300, mejorPlano = 1e300;
    long celdas = 0, celdas2 = 0;
    int sentencias = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        // everything either side needs is built before its clock starts
        QStringList textos;
        for (int i = 0; i < vueltas; ++i) textos << Mezcla(ronda * vueltas + i);
        const QVector<Paso> pasos = plano.Pasos(textos, cn->Esquema());
        sentencias = int(pasos.size());

        long c1 = 0, c2 = 0;
        QElapsedTimer t;
        t.start();
        if (!CorrePrograma(datos, textos, c1)) return 1;
        mejorObjeto = std::min(mejorObjeto, t.nsecsElapsed() / 1e6);

        t.restart();
        if (!plano.Corre(pasos, c2)) return 1;
        mejorPlano = std::min(mejorPlano, t.nsecsElapsed() / 1e6);
        celdas += c1;
        celdas2 += c2;
    }
    if (celdas != celdas2) {
        std::fprintf(stderr, "bench-db: the two sides read different values (%ld/%ld)\n", celdas, celdas2);
        return 1;
    }

    std::printf("bases en: %s\n", dir.donde.toUtf8().constData());
    std::printf("vueltas: %d  rondas: %d  sentencias por ronda: %d  formas: %d  celdas leidas: %ld\n", vueltas, rondas,
                sentencias, int(plano.formas.size()), celdas);
    std::printf("programa_ms: %.1f\n", mejorObjeto);
    std::printf("sqlite_ms: %.1f\n", mejorPlano);
    std::printf("ratio: %.2f\n", mejorPlano > 0 ? mejorObjeto / mejorPlano : 0.0);
    return 0;
}

#pragma once
// What every benchmark shares: a folder in memory when the machine has one
// (on the disk with `--disco`), the command line (`--historia N`,
// `--ventana`, `--disco`), the seeded articles and
// history, a database put back as it was before each round, the replay of
// the program's statements on plain SQLite (the floor: each statement shape
// prepared once, its values bound) and the figures printed at the end.
#include "Carpeta.h"
#include "Mirada.h"
#include "platform/db/AdaptadorTSQL.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/db/ConexionSQLite.h"
#include "startup/Globales.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sched.h>
#include <string>
#include <utility>
#include <vector>
#include <sqlite3.h>

// ---- the folder: see Carpeta.h -------------------------------------------------

// ---- the command line ----------------------------------------------------------

struct ArgumentosBanco {
    QVector<int> numeros;  // the positional arguments
    int historia = 0;      // --historia N
    bool ventana = false;  // --ventana
    bool aPedido = false;  // --a-pedido: rounds when asked (RondasSinVentana)
    bool disco = false;    // --disco: the files on the disk (CarpetaRapida)
    bool pisoWal = false;  // --piso-wal: the floor in plain WAL mode (PisoWal)
    int articulos = 0;     // --articulos K: the lines over K articles (benches that take it)
    int Numero(int i, int siNo) const { return i < numeros.size() && numeros[i] > 0 ? numeros[i] : siNo; }
};

inline ArgumentosBanco LeeArgumentos(int argc, char** argv) {
    ArgumentosBanco a;
    for (int i = 1; i < argc; ++i) {
        const QByteArray s(argv[i]);
        if (s == "--historia" && i + 1 < argc) a.historia = std::max(0, std::atoi(argv[++i]));
        else if (s.startsWith("--historia=")) a.historia = std::max(0, s.mid(11).toInt());
        else if (s == "--ventana") a.ventana = true;
        else if (s == "--a-pedido") a.aPedido = true;
        else if (s == "--disco") a.disco = true;
        else if (s == "--piso-wal") a.pisoWal = true;
        else if (s == "--articulos" && i + 1 < argc) a.articulos = std::max(0, std::atoi(argv[++i]));
        else if (s.startsWith("--articulos=")) a.articulos = std::max(0, s.mid(12).toInt());
        else a.numeros << std::atoi(argv[i]);
    }
    return a;
}

// ---- seeding ----------------------------------------------------------------------

// Runs one statement for each row `fila` in [0, n), binding what `liga` binds.
template <class Liga>
inline bool InsertaFilas(sqlite3* db, const char* sql, int n, Liga liga) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "siembra: %s\n%s\n", sqlite3_errmsg(db), sql);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        liga(st, i);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "siembra: %s\n%s\n", sqlite3_errmsg(db), sql);
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    return true;
}

inline void LigaTexto(sqlite3_stmt* st, int i, const QByteArray& t) {
    sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// The code of the i-th seeded article (0-based).
inline QString ArticuloBanco(int i) { return QStringLiteral("ART%1").arg(i + 1, 5, 10, QLatin1Char('0')); }

// `n` different plain articles in unit UN, each with a sale and a purchase
// price-list row and stock in the default deposit.
inline bool SiembraArticulos(sqlite3* db, int n) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = InsertaFilas(db,
                           "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, IDTIPO, CODIGOBARRA, "
                           "PRESENTACION, COSTO, SUSPENDIDO, SUSPENDIDOC, USASERIE, USALOTE, PERECEDERO, USATALLE, "
                           "PIDEEQUIVALENCIA, PESABLE, EXENTO, TASAIVA, ENCOMODATO) VALUES (?1, ?2, 'UN', 'FIJ', ?3, "
                           "'Unidad', ?4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0)",
                           n, [](sqlite3_stmt* st, int i) {
                               LigaTexto(st, 1, ArticuloBanco(i).toUtf8());
                               LigaTexto(st, 2, QStringLiteral("Artículo de banco número %1").arg(i + 1).toUtf8());
                               LigaTexto(st, 3, QStringLiteral("779%1").arg(i + 1, 10, 10, QLatin1Char('0')).toUtf8());
                               sqlite3_bind_double(st, 4, 1.25 + i % 50);
                           });
    ok = ok && InsertaFilas(db, "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDARTICULO, IDLISTA, TIPOLISTA, CONIVA) VALUES (?1, ?2, ?3, ?4)",
                            2 * n, [](sqlite3_stmt* st, int i) {
                                LigaTexto(st, 1, ArticuloBanco(i / 2).toUtf8());
                                LigaTexto(st, 2, i % 2 ? QByteArray("L2") : QByteArray("L1"));
                                LigaTexto(st, 3, i % 2 ? QByteArray("C") : QByteArray("V"));
                                sqlite3_bind_int(st, 4, i % 4 == 0);
                            });
    ok = ok && InsertaFilas(db, "INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) VALUES (?1, 'UN', '0001', ?2)",
                            n, [](sqlite3_stmt* st, int i) {
                                LigaTexto(st, 1, ArticuloBanco(i).toUtf8());
                                sqlite3_bind_int(st, 2, 5000 + i % 100);
                            });
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// A store room's past over the first `articulos` seeded articles: `lineas`
// requisition lines (20 per requisition of another user, every line accepted
// or rejected, one requisition in ten not finalized, so the pending lists
// stay as they were) and lineas / 4
// vouchers of several kinds, each with four input lines, a stock movement
// per input of the stock vouchers, and quotes that name a past work order.
inline bool SiembraHistoria(sqlite3* db, int lineas, int articulos) {
    if (lineas <= 0) return true;
    const int solicitudes = (lineas + 19) / 20;
    const int cptes = lineas / 4;
    const char* tipos[4] = {"FC", "RM", "OT", "PR"};
    const auto idCpte = [](int i) { return QStringLiteral("9%1H").arg(i, 11, 10, QLatin1Char('0')).toUtf8(); };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = InsertaFilas(db,
                           "INSERT INTO BRISOMAR (NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, "
                           "UNEGOCIO, MODO, FINALIZADA) VALUES (?1, '2023-05-02 09:00:00', '2023-05-09 00:00:00', "
                           "'HISTORIA', 'Solicitud pasada', '   1', 'NORMAL', ?2)",
                           solicitudes, [](sqlite3_stmt* st, int i) {
                               LigaTexto(st, 1, QStringLiteral("8%1H").arg(i, 11, 10, QLatin1Char('0')).toUtf8());
                               sqlite3_bind_int(st, 2, i % 10 != 0);
                           });
    ok = ok && InsertaFilas(db,
                            "INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, ESTADO, "
                            "USUARIO, SECUENCIA, PRECIO, TCORIGEN, CPTEORIGEN) VALUES (?1, ?2, 'Renglón pasado', 'UN', "
                            "?3, ?4, 'HISTORIA', ?5, 1.5, 'OT', ?6)",
                            lineas, [&](sqlite3_stmt* st, int i) {
                                const int s = i / 20;
                                LigaTexto(st, 1, QStringLiteral("8%1H").arg(s, 11, 10, QLatin1Char('0')).toUtf8());
                                LigaTexto(st, 2, ArticuloBanco((i * 7) % articulos).toUtf8());
                                sqlite3_bind_int(st, 3, 1 + i % 9);
                                // attended: accepted or rejected, none pending
                                sqlite3_bind_int(st, 4, i % 2 ? 0 : 2);
                                sqlite3_bind_int(st, 5, i % 20 + 1);
                                LigaTexto(st, 6, idCpte((s * 4 + 2) % std::max(1, cptes)));
                            });
    ok = ok && InsertaFilas(db,
                            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, FECHA, APROBADO, FINALIZADA, "
                            "ANULADA, ANTICIPO, NROORDENDETRABAJO, UNEGOCIO, COTIZACION) VALUES (?1, ?2, 0, '11301001', "
                            "'2023-04-03', 1, 1, 0, 0, ?3, '   1', 1)",
                            cptes, [&](sqlite3_stmt* st, int i) {
                                LigaTexto(st, 1, tipos[i % 4]);
                                LigaTexto(st, 2, idCpte(i));
                                if (i % 4 == 3) LigaTexto(st, 3, idCpte(i - 1));
                                else sqlite3_bind_null(st, 3);
                            });
    ok = ok && InsertaFilas(db,
                            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                            "DESCRIPCION, IDUNIDAD, IDUNIDADBASE, CANTIDAD, CANTIDADPREPARADA, IDLISTA) VALUES (?1, ?2, 0, "
                            "?3, ?4, 'Insumo pasado', 'UN', 'UN', ?5, 0, 'L1')",
                            cptes * 4, [&](sqlite3_stmt* st, int i) {
                                LigaTexto(st, 1, tipos[(i / 4) % 4]);
                                LigaTexto(st, 2, idCpte(i / 4));
                                sqlite3_bind_int(st, 3, i % 4 + 1);
                                LigaTexto(st, 4, ArticuloBanco((i * 13) % articulos).toUtf8());
                                sqlite3_bind_int(st, 5, 1 + i % 5);
                            });
    ok = ok && InsertaFilas(db,
                            "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, IDDEPOSITO, "
                            "IDUNIDAD, IDUNIDADBASE, IDARTICULO, DESCRIPCION, CANTIDAD, CANTIDADUD, EQUIV_UDBASE, COSTO) "
                            "VALUES ('RM', ?1, 0, ?2, '2023-04-03', '0001', 'UN', 'UN', ?3, 'Insumo pasado', ?4, ?4, 1, 1.5)",
                            cptes, [&](sqlite3_stmt* st, int i) {
                                LigaTexto(st, 1, idCpte((i / 4) * 4 + 1));
                                sqlite3_bind_int(st, 2, i % 4 + 1);
                                LigaTexto(st, 3, ArticuloBanco((i * 13) % articulos).toUtf8());
                                sqlite3_bind_int(st, 4, -(1 + i % 5));
                            });
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// A work order `orden`, approved and open, with `insumos` inputs in unit
// UN; `liga` binds each input's IDARTICULO (?1), DESCRIPCION (?2),
// CANTIDAD (?3) and CANTIDADPREPARADA (?4). One transaction.
template <class Liga>
bool SiembraOrdenTrabajo(sqlite3* db, const char* orden, int insumos, Liga liga) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const QByteArray o(orden);
    const QByteArray cabecera = "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, FECHA, APROBADO, "
                                "FINALIZADA, ANULADA, ANTICIPO) VALUES ('OT', '" + o +
                                "', 0, '11301001', '2024-03-04', 1, 0, 0, 0)";
    const QByteArray insumo = "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                              "DESCRIPCION, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) VALUES ('OT', '" + o +
                              "', 0, ?5, ?1, ?2, 'UN', ?3, ?4)";
    bool ok = sqlite3_exec(db, cabecera.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && InsertaFilas(db, insumo.constData(), insumos, [&](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 5, i + 1);
        liga(st, i);
    });
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// Copies the database file `origen` into the open connection `db` (its main
// database), so that each round starts from the same state.
inline bool RestauraBase(sqlite3* db, const QString& origen) {
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(origen.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(src);
        return false;
    }
    sqlite3_backup* b = sqlite3_backup_init(db, "main", src, "main");
    const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    if (b) sqlite3_backup_finish(b);
    sqlite3_close(src);
    // The copy also made the connection forget the schema, which its next
    // statement reads again (0.8 ms on this schema): read here, outside the
    // clock, on both sides alike. Else the window's own preparation read it
    // on the program's side, while the floor read it inside its round.
    if (rc == SQLITE_DONE) sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_DONE) std::fprintf(stderr, "restaura: %s\n", sqlite3_errmsg(db));
    return rc == SQLITE_DONE;
}

// Copies one database file into another through SQLite, in the journal
// mode the program runs it in.
inline bool CopiaBase(const QString& origen, const QString& destino) {
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) QFile::remove(destino + QLatin1String(sufijo));
    sqlite3* db = nullptr;
    if (sqlite3_open(destino.toUtf8().constData(), &db) != SQLITE_OK) return false;
    const bool ok = RestauraBase(db, origen);
    sqlite3_exec(db, ConexionSQLite::kModoDiario, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// The floor's connection as the program's is once its window opened: it
// has written once (the window's start-up writes). In WAL mode (--piso-wal)
// a connection that never wrote pays an fstat before each read that the
// program's does not; with the rollback journal it changes no system call
// (strace -c of 10,000 reads, with and without the write).
inline void EscribeUnaVez(sqlite3* db) {
    sqlite3_exec(db, "BEGIN IMMEDIATE; CREATE TABLE KV_BANCO_ESCRITURA (X); DROP TABLE KV_BANCO_ESCRITURA; COMMIT",
                 nullptr, nullptr, nullptr);
}

// The floor's connection `db` (opened by ConexionSQLite::Abre: the program's
// journal mode) pays what the program's guard pays per commit, a stat of
// the path, and no more: the guard itself would also read the file's header
// at each commit here, where nothing tells it, after an action, that only
// its own commit changed the file. With `--piso-wal`, the floor as it ran
// before the rollback journal: plain WAL, no look at the file.
inline void PreparaPiso(sqlite3* db, const ArgumentosBanco& args) {
    sqlite3_commit_hook(db, nullptr, nullptr);
    if (args.pisoWal) {
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        return;
    }
    static std::vector<std::unique_ptr<MiradaArchivo>> miradas;
    miradas.push_back(std::make_unique<MiradaArchivo>(db));
    sqlite3_commit_hook(db, [](void* m) { static_cast<MiradaArchivo*>(m)->Mira(); return 0; }, miradas.back().get());
}

// ---- recording ------------------------------------------------------------------

// The T-SQL texts the session's connection receives while `trabajo` runs.
// The texts are copied as they pass into one buffer of the recording's own,
// kept as long as the process, and handed back as views of it. Holding the
// program's texts themselves kept each where the program built it, in the
// middle of the load, while the program frees it once it has run: at 10,000
// lines about 30 MB of them stayed scattered through the heap every later
// round of the program ran in (33.4 MB in use after the grid was emptied,
// 3.7 MB without the recording; glibc's mallinfo2). The program's per-line
// time then grew with the load for the recording's sake alone. The median
// ratio at 10,000 lines over the one at 1,000 (7 alternated runs of
// `bench-X 1000 9` and `bench-X 10000 5`, in RAM and with `--disco`, against
// both floors) went from 1.14-1.23 to 0.99-1.02 for bench-carga-ot and from
// 1.18-1.19 to 0.99-1.03 for bench-voucher-load: the program's time at
// 10,000 lines fell (bench-voucher-load in RAM, median 196 -> 157 ms) and
// the floor's stayed (88 -> 86 ms).
template <class Trabajo>
QStringList GrabaTextos(Trabajo trabajo) {
    static std::vector<std::unique_ptr<std::u16string>> grabados;
    grabados.push_back(std::make_unique<std::u16string>());
    std::u16string& todo = *grabados.back();
    std::vector<std::pair<size_t, size_t>> partes;  // where each text starts in `todo`, and its length
    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta* e = envuelta.get();
    e->Registra = false;
    e->Antes = [&](const QString& sql) {
        partes.emplace_back(todo.size(), size_t(sql.size()));
        todo.append(reinterpret_cast<const char16_t*>(sql.constData()), size_t(sql.size()));
    };
    gDatos().CambiaConexion(std::move(envuelta));
    {
        // the session gets its own connection back however the work ends
        const auto devuelve = qScopeGuard([e] {
            e->Antes = nullptr;
            gDatos().CambiaConexion(e->Suelta());
        });
        trabajo();
    }
    QStringList textos;
    textos.reserve(qsizetype(partes.size()));
    for (const auto& [desde, largo] : partes)
        textos << QString::fromRawData(reinterpret_cast<const QChar*>(todo.data() + desde), qsizetype(largo));
    return textos;
}

// The SQLite handle of the session's connection.
inline sqlite3* ManejadorSesion() { return static_cast<ConexionSQLite*>(gDatos().ConexionActual())->Manejador(); }

// ---- the floor -------------------------------------------------------------------

// The program's T-SQL texts as plain SQLite runs them best: every literal
// of a statement becomes a bound value, each distinct statement shape is
// prepared once and kept, transactions are SQLite's own. Built before the
// clock starts; Corre is what the clock measures.
class ReplayPlano {
public:
    ReplayPlano(sqlite3* db, const QStringList& textos, const EsquemaBD& esquema) : db_(db) {
        sqlite3_stmt* modo = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &modo, nullptr) == SQLITE_OK && sqlite3_step(modo) == SQLITE_ROW)
            mira_ = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(modo, 0))).toLower() != "wal";
        sqlite3_finalize(modo);
        int nivel = 0;
        for (const QString& t : textos) {
            const AdaptacionTSQL a = AdaptaTSQL(t, esquema);
            if (a.errorNativo) continue;
            for (const SentenciaTSQL& s : a.sentencias) {
                switch (s.clase) {
                case SentenciaTSQL::Clase::BeginTran:
                    if (nivel++ == 0) {
                        Agrega(QStringLiteral("BEGIN IMMEDIATE"), {});
                        pasos_.last().empieza = true;
                    }
                    break;
                case SentenciaTSQL::Clase::CommitTran:
                    if (nivel > 0 && --nivel == 0) Agrega(QStringLiteral("COMMIT"), {});
                    break;
                case SentenciaTSQL::Clase::RollbackTran:
                    if (nivel > 0 && !s.nombre.isEmpty() && puntos_.contains(s.nombre))
                        Agrega(QStringLiteral("ROLLBACK TO \"%1\"").arg(s.nombre), {});
                    else if (nivel > 0) {
                        nivel = 0;
                        Agrega(QStringLiteral("ROLLBACK"), {});
                    }
                    break;
                case SentenciaTSQL::Clase::SaveTran:
                    puntos_ << s.nombre;
                    Agrega(QStringLiteral("SAVEPOINT \"%1\"").arg(s.nombre), {});
                    break;
                default:
                    if (s.errorNativo && !s.errorSoloSiSeCumple) break;
                    Agrega(s.sql, s.condicion, s.condicionNegada);
                    pasos_.last().fuera = nivel == 0;
                }
            }
        }
    }
    ~ReplayPlano() {
        for (sqlite3_stmt* st : preparadas_) sqlite3_finalize(st);
    }
    int Sentencias() const { return int(pasos_.size()); }
    int Formas() const { return int(formas_.size()); }
    int FormasConConstantes() const { return conConstantes_; }

    // A shape that SQLite prepares again whenever its values are bound (a
    // partial index whose condition names a value the statement binds) is
    // written as a plain SQLite programmer would write it once he saw that:
    // the values that are the same in every run of it inlined, the others
    // still bound. Called after a round; true when a shape changed, so that
    // the round that paid the re-preparations is not counted. A restored
    // database makes every kept statement prepare again once: only a shape
    // prepared again more than once in the round counts.
    bool FijaConstantesRepreparadas() {
        repreparadas_.resize(preparadas_.size());
        QVector<bool> alLigar(preparadas_.size(), false);
        for (int f = 0; f < preparadas_.size(); ++f) {
            const int n = preparadas_[f] ? sqlite3_stmt_status(preparadas_[f], SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
            alLigar[f] = n - repreparadas_[f] > 1;
            repreparadas_[f] = n;
        }
        QVector<Uso*> usos;
        for (Paso& p : pasos_) usos << &p.sentencia;
        for (Uso& u : condiciones_) usos << &u;
        bool cambio = false;
        const int formas = int(formas_.size());
        for (int f = 0; f < formas; ++f) {
            if (!alLigar[f]) continue;
            QVector<Uso*> deEsta;
            for (Uso* u : usos)
                if (u->forma == f) deEsta << u;
            if (deEsta.isEmpty() || deEsta[0]->cuantos == 0) continue;
            const int n = deEsta[0]->cuantos;
            const QVector<ValorPlano> primeros = valores_.mid(deEsta[0]->primero, n);
            QVector<bool> fija(n, true);
            for (const Uso* u : deEsta)
                for (int k = 0; k < n; ++k)
                    if (fija[k] && !Iguales(valores_[u->primero + k], primeros[k])) fija[k] = false;
            if (!fija.contains(true)) continue;
            const int g = Indice(ConConstantes(formas_[f], fija, primeros));
            for (Uso* u : deEsta) {
                const QVector<ValorPlano> propios = valores_.mid(u->primero, n);
                u->forma = g;
                u->primero = int(valores_.size());
                u->cuantos = 0;
                for (int k = 0; k < n; ++k) {
                    if (fija[k]) continue;
                    valores_ << propios[k];
                    ++u->cuantos;
                }
            }
            ++conConstantes_;
            cambio = true;
        }
        return cambio;
    }

    // Runs every statement, reading every column of every row; false (with
    // a message) at the first failure.
    //
    // In the program's journal mode the floor groups its reads as the best
    // plain SQLite does, and as the program does: the reads outside a
    // transaction share one read transaction (BEGIN ... COMMIT), let go
    // before a write or a BEGIN and after a slice (then taken again, with
    // the look at the file the program takes there), so that another
    // program's save waits one slice at most here too. Grouping them beyond
    // the slice would buy a few µs per slice and keep every other program
    // out for the whole run. In plain WAL mode (--piso-wal) the reads are
    // grouped the same way, without the look at the file, which plain WAL
    // needs no more than a plain SQLite programmer would take: the floor is
    // plain SQLite at its best with the same guarantee to other programs.
    bool Corre(long& lecturas) {
        bool lectura = false;
        QElapsedTimer rebanada;
        const auto suelta = [&] {
            if (lectura) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            lectura = false;
        };
        const auto alFinal = qScopeGuard(suelta);
        for (const Paso& p : pasos_) {
            if (p.empieza) suelta();
            if (p.fuera) {
                bool lee = true;
                const Uso* usos[2] = {p.condicion >= 0 ? &condiciones_[p.condicion] : nullptr, &p.sentencia};
                for (const Uso* u : usos) {
                    if (!u) continue;
                    sqlite3_stmt* st = Sentencia(u->forma);
                    if (!st) return false;
                    lee = lee && sqlite3_stmt_readonly(st);
                }
                if (!lee || (lectura && rebanada.elapsed() >= ConexionSQLite::kRebanadaMs)) suelta();
                if (lee && !lectura) {
                    if (mira_) mirada_.Mira();
                    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
                    lectura = true;
                    rebanada.start();
                }
            }
            if (p.condicion >= 0) {
                bool hay = false;
                if (!Ejecuta(p.condicion, lecturas, &hay)) return false;
                if (hay == p.negada) continue;
            }
            if (!Ejecuta(p.sentencia, lecturas, nullptr)) return false;
        }
        return true;
    }

private:
    struct ValorPlano {
        enum { Texto, Entero, Real } clase = Texto;
        QByteArray texto;
        qint64 entero = 0;
        double real = 0;
    };
    struct Uso {
        int forma = -1;
        int primero = 0, cuantos = 0;  // in valores_
    };
    struct Paso {
        Uso sentencia;
        int condicion = -1;  // index into condiciones_ when the statement is governed by IF [NOT] EXISTS
        bool negada = false;
        bool fuera = false;    // a statement outside the program's transactions
        bool empieza = false;  // the BEGIN of one
    };

    void Agrega(const QString& sql, const QString& condicion, bool negada = false) {
        Paso p;
        p.sentencia = Forma(sql);
        if (!condicion.isEmpty()) {
            condiciones_ << Forma(condicion);
            p.condicion = int(condiciones_.size()) - 1;
            p.negada = negada;
        }
        pasos_ << p;
    }

    static bool Iguales(const ValorPlano& a, const ValorPlano& b) {
        return a.clase == b.clase && a.texto == b.texto && a.entero == b.entero &&
               (a.real == b.real || (a.real != a.real && b.real != b.real));
    }
    // The shape with the ?s marked in `fija` replaced by their values as literals.
    static QByteArray ConConstantes(const QByteArray& forma, const QVector<bool>& fija, const QVector<ValorPlano>& valores) {
        QByteArray r;
        char cierre = 0;  // inside a '..' literal, a ".." or [..] name
        int k = 0;
        for (int i = 0; i < forma.size(); ++i) {
            const char c = forma[i];
            if (cierre) {
                r += c;
                if (c == cierre) cierre = 0;
                continue;
            }
            if (c == '\'' || c == '"' || c == '`') cierre = c;
            else if (c == '[') cierre = ']';
            if (c != '?') {
                r += c;
                continue;
            }
            if (k < fija.size() && fija[k]) {
                const ValorPlano& v = valores[k];
                if (v.clase == ValorPlano::Entero) r += QByteArray::number(v.entero);
                else if (v.clase == ValorPlano::Real) r += QByteArray::number(v.real, 'g', 17);
                else r += '\'' + QByteArray(v.texto).replace('\'', "''") + '\'';
            } else {
                r += '?';
            }
            ++k;
        }
        return r;
    }

    bool Ejecuta(int condicion, long& lecturas, bool* hay) { return Ejecuta(condiciones_[condicion], lecturas, hay); }
    // The shape's statement, prepared at its first use; null (with a message) when it cannot be.
    sqlite3_stmt* Sentencia(int forma) {
        sqlite3_stmt*& st = preparadas_[forma];
        if (!st) {
            const QByteArray& f = formas_[forma];
            if (sqlite3_prepare_v2(db_, f.constData(), int(f.size()), &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "sqlite: %s\n%s\n", sqlite3_errmsg(db_), f.constData());
                sqlite3_finalize(st);
                st = nullptr;
            }
        }
        return st;
    }
    bool Ejecuta(const Uso& u, long& lecturas, bool* hay) {
        sqlite3_stmt* st = Sentencia(u.forma);
        if (!st) return false;
        for (int i = 0; i < u.cuantos; ++i) {
            const ValorPlano& v = valores_[u.primero + i];
            if (v.clase == ValorPlano::Entero) sqlite3_bind_int64(st, i + 1, v.entero);
            else if (v.clase == ValorPlano::Real) sqlite3_bind_double(st, i + 1, v.real);
            else sqlite3_bind_text(st, i + 1, v.texto.constData(), int(v.texto.size()), SQLITE_STATIC);
        }
        int rc;
        bool fila = false;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            fila = true;
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: lecturas += sqlite3_column_int64(st, c) != 0; break;
                case SQLITE_FLOAT: lecturas += sqlite3_column_double(st, c) != 0; break;
                case SQLITE_NULL: break;
                default: lecturas += sqlite3_column_bytes(st, c) > 0 && sqlite3_column_text(st, c);
                }
            }
        }
        sqlite3_reset(st);
        if (hay) *hay = fila && sqlite3_column_count(st) > 0;
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "sqlite: %s\n%s\n", sqlite3_errmsg(db_), formas_[u.forma].constData());
            return false;
        }
        return true;
    }

    // The statement's shape (its literals as ?N) and its values; a shape
    // SQLite will not take with parameters keeps its literals.
    Uso Forma(const QString& sql) {
        QVector<ValorPlano> valores;
        const QByteArray forma = Parametriza(sql.toUtf8(), valores);
        Uso u;
        if (!valores.isEmpty() && !Prepara(forma)) {
            valores.clear();
            u.forma = Indice(sql.toUtf8());
        } else {
            u.forma = Indice(forma);
        }
        u.primero = int(valores_.size());
        u.cuantos = int(valores.size());
        valores_ += valores;
        return u;
    }
    bool Prepara(const QByteArray& forma) {
        auto e = aceptadas_.constFind(forma);
        if (e != aceptadas_.constEnd()) return *e;
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(db_, forma.constData(), int(forma.size()), &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
        aceptadas_.insert(forma, ok);
        return ok;
    }
    int Indice(const QByteArray& forma) {
        auto e = indices_.constFind(forma);
        if (e != indices_.constEnd()) return *e;
        formas_ << forma;
        preparadas_ << nullptr;
        indices_.insert(forma, int(formas_.size()) - 1);
        return int(formas_.size()) - 1;
    }

    // Literals out of an SQLite statement: '...' texts and numbers, except
    // where a number is not a value (an ORDER BY / GROUP BY position, a
    // type's length).
    static QByteArray Parametriza(const QByteArray& s, QVector<ValorPlano>& valores) {
        QByteArray r;
        r.reserve(s.size());
        QByteArray previa;               // the previous word, upper case
        char anterior = 0;               // the previous significant character
        QVector<bool> enTipo{false}, enOrden{false};
        bool tipoPendiente = false;
        const int n = int(s.size());
        static const QList<QByteArray> tipos{"VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "DECIMAL", "NUMERIC", "VARBINARY",
                                             "BINARY", "FLOAT", "DATETIME2", "TIME"};
        for (int i = 0; i < n;) {
            const char c = s[i];
            if (c == '\'') {
                QByteArray t;
                int j = i + 1;
                for (; j < n; ++j) {
                    if (s[j] == '\'') {
                        if (j + 1 < n && s[j + 1] == '\'') {
                            t += '\'';
                            ++j;
                        } else {
                            break;
                        }
                    } else {
                        t += s[j];
                    }
                }
                const bool blob = !r.isEmpty() && (r.endsWith('x') || r.endsWith('X')) &&
                                  (r.size() < 2 || !(std::isalnum(uchar(r[r.size() - 2])) || r[r.size() - 2] == '_'));
                if (blob) {
                    r += s.mid(i, j + 1 - i);
                } else {
                    ValorPlano v;
                    v.texto = t;
                    valores << v;
                    r += '?';
                }
                i = j + 1;
                anterior = '\'';
                previa.clear();
                continue;
            }
            if (c == '"' || c == '[' || c == '`') {
                const char fin = c == '[' ? ']' : c;
                int j = i + 1;
                while (j < n && s[j] != fin) ++j;
                r += s.mid(i, j + 1 - i);
                i = j + 1;
                anterior = 'a';
                previa.clear();
                continue;
            }
            if (c == '-' && i + 1 < n && s[i + 1] == '-') {
                int j = i;
                while (j < n && s[j] != '\n') ++j;
                r += s.mid(i, j - i);
                i = j;
                continue;
            }
            if (c == '/' && i + 1 < n && s[i + 1] == '*') {
                const int j = s.indexOf("*/", i + 2);
                const int fin = j < 0 ? n : j + 2;
                r += s.mid(i, fin - i);
                i = fin;
                continue;
            }
            if (std::isalpha(uchar(c)) || c == '_' || uchar(c) >= 0x80) {
                int j = i;
                while (j < n && (std::isalnum(uchar(s[j])) || s[j] == '_' || s[j] == '$' || uchar(s[j]) >= 0x80)) ++j;
                const QByteArray w = s.mid(i, j - i).toUpper();
                r += s.mid(i, j - i);
                if (w == "BY" && (previa == "ORDER" || previa == "GROUP")) enOrden.last() = true;
                else if (w == "LIMIT" || w == "HAVING" || w == "UNION" || w == "EXCEPT" || w == "INTERSECT" ||
                         w == "WHERE" || w == "FROM")
                    enOrden.last() = false;
                tipoPendiente = tipos.contains(w);
                previa = w;
                anterior = 'a';
                i = j;
                continue;
            }
            if (std::isdigit(uchar(c)) || (c == '.' && i + 1 < n && std::isdigit(uchar(s[i + 1])))) {
                int j = i;
                bool real = false;
                if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
                    j += 2;
                    while (j < n && std::isxdigit(uchar(s[j]))) ++j;
                } else {
                    while (j < n && std::isdigit(uchar(s[j]))) ++j;
                    if (j < n && s[j] == '.') {
                        real = true;
                        ++j;
                        while (j < n && std::isdigit(uchar(s[j]))) ++j;
                    }
                    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                        real = true;
                        ++j;
                        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                        while (j < n && std::isdigit(uchar(s[j]))) ++j;
                    }
                }
                const QByteArray t = s.mid(i, j - i);
                const bool posicion = enOrden.last() && (previa == "BY" || anterior == ',');
                if (enTipo.last() || posicion || t.startsWith("0x") || t.startsWith("0X")) {
                    r += t;
                } else {
                    ValorPlano v;
                    bool ok = false;
                    if (!real) v.entero = t.toLongLong(&ok);
                    if (ok) {
                        v.clase = ValorPlano::Entero;
                    } else {
                        v.clase = ValorPlano::Real;
                        v.real = t.toDouble();
                    }
                    valores << v;
                    r += '?';
                }
                i = j;
                anterior = '0';
                previa.clear();
                continue;
            }
            if (c == '(') {
                enTipo << tipoPendiente;
                enOrden << false;
            } else if (c == ')') {
                if (enTipo.size() > 1) {
                    enTipo.removeLast();
                    enOrden.removeLast();
                }
            }
            if (!std::isspace(uchar(c))) {
                anterior = c;
                previa.clear();
                tipoPendiente = false;
            }
            r += c;
            ++i;
        }
        return r;
    }

    sqlite3* db_;
    bool mira_ = false;  // the program's journal mode: a look at the file before each read (Corre)
    MiradaArchivo mirada_{db_};
    QVector<QByteArray> formas_;
    QVector<sqlite3_stmt*> preparadas_;
    QHash<QByteArray, int> indices_;
    QHash<QByteArray, bool> aceptadas_;
    int conConstantes_ = 0;  // shapes written with their constant values inlined
    QVector<int> repreparadas_;  // per shape: SQLite's count of its re-preparations, at the last look
    QVector<ValorPlano> valores_;
    QVector<Uso> condiciones_;
    QVector<Paso> pasos_;
    QStringList puntos_;
};

// The floor's rounds one at a time, so that they can take turns with the
// program's (a slow spell of the machine then falls on both sides): each
// `Ronda` runs one counted round and keeps the best. With `db` and `base`,
// each round first restores the database from that file, outside the clock.
class RondasPlano {
public:
    RondasPlano(ReplayPlano& plano, long& lecturas, sqlite3* db = nullptr, const QString& base = {})
        : plano_(plano), lecturas_(lecturas), db_(db), base_(base) {}

    // False (with a message) when the round failed. A round in which the
    // floor wrote in the constants of shapes SQLite prepared again at every
    // binding is run again: its time is not the floor's.
    bool Ronda() {
        for (int intento = 0; intento < 4; ++intento) {
            if (db_ && !RestauraBase(db_, base_)) return false;
            t_.start();
            if (!plano_.Corre(lecturas_)) return false;
            const double s = t_.nsecsElapsed() / 1e9;
            if (plano_.FijaConstantesRepreparadas()) continue;
            mejor_ = std::min(mejor_, s);
            break;
        }
        return true;
    }
    // The best round, in seconds.
    double Mejor() const { return mejor_; }
    // Says how many shapes have their constants written in, when any.
    void Informa() const {
        if (plano_.FormasConConstantes())
            std::printf("piso: %d formas con sus valores fijos escritos (SQLite las preparaba de nuevo al ligarlos)\n",
                        plano_.FormasConConstantes());
    }

private:
    ReplayPlano& plano_;
    long& lecturas_;  // every value read, so that no reading is left out
    sqlite3* db_;
    QString base_;
    double mejor_ = 1e9;
    QElapsedTimer t_;
};

// ---- the figures -------------------------------------------------------------------

// The closing lines every benchmark prints: where the files were, the
// program's best round, the floor's, and last the ratio.
// `antesDelRatio` lines go just before it.
inline void InformaBanco(const CarpetaBanco& c, double segPrograma, double segPlano, const QByteArray& antesDelRatio = {}) {
    std::printf("bases en: %s\n", c.donde.toUtf8().constData());
    std::printf("programa_ms: %.1f\n", segPrograma * 1e3);
    std::printf("plano_ms: %.1f\n", segPlano * 1e3);
    if (!antesDelRatio.isEmpty()) std::printf("%s\n", antesDelRatio.constData());
    std::printf("ratio: %.2f\n", segPlano > 0 ? segPrograma / segPlano : 0.0);
}

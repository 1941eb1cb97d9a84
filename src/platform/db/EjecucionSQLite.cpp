// The running of a batch: its adaptation, its statements compiled and run
// one by one with SQL Server's batch and transaction rules.
#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include "LexicoTSQL.h"
#include "../Falla.h"
#include <QScopeGuard>
#include <atomic>
#include <cstring>
#include <optional>

using namespace SQLiteInterno;

// A statement of the batch, compiled, and its values.
struct Preparada : ValoresSentencia {
    const SentenciaTSQL* s = nullptr;
    sqlite3_stmt* st = nullptr;
    ConexionSQLite::Preparado* preparado = nullptr;  // st's entry in the cache
    sqlite3_stmt* cond = nullptr;
    signed char cambiaEsquema = -1;  // CambiaEsquema(s->sql) when known; -1 when not
};

// Asked of every statement run.
bool SQLiteInterno::CambiaEsquema(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype desde = 0;
    while (desde < n && sql[desde].isSpace()) ++desde;
    qsizetype hasta = desde;
    while (hasta < n && !sql[hasta].isSpace()) ++hasta;
    const QStringView cabeza = QStringView(sql).sliced(desde, hasta - desde);
    return LexicoTSQL::EsPalabra(cabeza, "CREATE") || LexicoTSQL::EsPalabra(cabeza, "DROP") ||
           LexicoTSQL::EsPalabra(cabeza, "ALTER");
}

struct ConexionSQLite::Borrador {
    QString forma;
    QVector<int> huecos;  // where the form's values stand in it
    QVector<QStringView> literales;
    QByteArray textos;
    std::vector<Preparada> lote;
    std::vector<Vinculo> vinculos;  // the values of the lote's statements
};

ConexionSQLite::ConexionSQLite() : borrador_(std::make_unique<Borrador>()) {}

ConexionSQLite::~ConexionSQLite() { Close(); }

void ConexionSQLite::EjecutaLote(const QString& sql) { CorreLote(sql, nullptr, false); }

std::shared_ptr<ResultadoBD> ConexionSQLite::Abre(const QString& sql, bool actualizable) {
    if (!db_) {
        errores_.Clear();
        errores_.Agrega(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        throw Falla(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    auto r = std::make_shared<ResultadoBD>();
    CorreLote(sql, r.get(), actualizable);
    if (errores_.Count() > 0) {
        const ErrorBD& e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description, e.Source);
    }
    return r;
}

// The running of one batch, in its steps: its adaptation found or made, every
// statement compiled, then each run by its kind (BEGIN, COMMIT, ROLLBACK and
// SAVE are the connection's own emulation). Nested in the connection, it
// works on the connection's caches and transaction state.
struct ConexionSQLite::Ejecucion {
    Ejecucion(ConexionSQLite& conexion, const QString& texto, ResultadoBD* r, bool paraActualizar, Borrador& b)
        : c(conexion), sql(texto), resultado(r), actualizable(paraActualizar), borrador(b) {}

    ConexionSQLite& c;
    const QString& sql;
    ResultadoBD* resultado;  // where the rows of the first statement that returns rows go; null: none wanted
    bool actualizable;
    Borrador& borrador;
    // The batch's adaptation, an entry of the connection's caches: no entry
    // goes while a batch runs (they are trimmed before the outermost one
    // starts, and emptied after its statements ran).
    const AdaptacionTSQL* a = nullptr;
    // a's form when a is its adaptation: what its statements compiled to
    Forma* forma = nullptr;
    std::optional<TextosLote> textos;
    // an updatable read: the statement that reads the rowid too, and its table
    QString sqlLectura, tablaActualizable;
    bool capturado = false;  // the result has its rows
    bool huboDDL = false;

    void Corre();

private:
    enum class Compilacion { Lista, OtraRonda, Fallida };
    const AdaptacionTSQL* Adaptacion();
    void LecturaActualizable();
    Compilacion Compila(bool primera);
    bool CorreBegin(const SentenciaTSQL& s);
    bool CorreCommit(const SentenciaTSQL& s);
    bool CorreRollback(const SentenciaTSQL& s);
    bool CorreSave(const SentenciaTSQL& s);
    bool CorreComun(const Preparada& p);
    bool Simple(const SentenciaTSQL& s, const char* texto);
    void Falla(const ErrorMapeado& e) { c.errores_.Agrega(e.nativo, e.descripcion); }

    // read only: the copy shares its statements with the cache, and a write
    // access would copy every one of them
    const QVector<SentenciaTSQL>& Sentencias() const { return a->sentencias; }
    // The statement as received, for messages: an adaptation of a form holds
    // the values of the text it was made from.
    QString Original(const SentenciaTSQL& s) const {
        return a->parametrizada ? ReponeLiteralesTSQL(s, borrador.literales) : s.original;
    }
};

void ConexionSQLite::CorreLote(const QString& sql, ResultadoBD* resultado, bool actualizable) {
    errores_.Clear();
    if (!db_) {
        errores_.Agrega(0, QStringLiteral("La conexión con la base de datos está cerrada."));
        return;
    }
    NuevaEspera();
    // bounded caches, trimmed only between batches (a batch holds on to the
    // statements it prepared and to its adaptation): the least recently used
    // entries go
    if (!borradorEnUso_) {
        cache_.Recorta([](Preparado& p) { sqlite3_finalize(p.st); });
        adaptaciones_.Recorta([](AdaptacionTSQL&) {});
        formas_.Recorta([](Forma&) {});
    }
    // The batch's working room is the connection's, kept from the batch
    // before; a batch run inside another (never expected) has its own.
    std::unique_ptr<Borrador> propio;
    if (borradorEnUso_) propio = std::make_unique<Borrador>();
    Borrador& borrador = propio ? *propio : *borrador_;
    const bool otroEnCurso = borradorEnUso_;
    borradorEnUso_ = true;
    const auto suelta = qScopeGuard([&] {
        borradorEnUso_ = otroEnCurso;
        // the room of an uncommonly big batch is not kept
        constexpr qsizetype kGuardado = 1 << 16;
        if (borrador.forma.capacity() > kGuardado) borrador.forma = QString();
        if (borrador.literales.capacity() > kGuardado / 8) borrador.literales = QVector<QStringView>();
        if (borrador.textos.capacity() > kGuardado) borrador.textos = QByteArray();
        if (borrador.lote.capacity() > size_t(kGuardado / 64)) borrador.lote = std::vector<Preparada>();
        else borrador.lote.clear();
        if (borrador.vinculos.capacity() > size_t(kGuardado / 8)) borrador.vinculos = std::vector<Vinculo>();
        else borrador.vinculos.clear();  // the statements' values are not kept
    });
    Ejecucion(*this, sql, resultado, actualizable, borrador).Corre();
}

void ConexionSQLite::Ejecucion::Corre() {
    a = Adaptacion();
    if (a->errorNativo) {
        c.errores_.Agrega(a->errorNativo, a->errorDescripcion);
        return;
    }
    textos.emplace(borrador.textos, a->parametrizada ? sql.size() : 0);
    // A statement of a form that SQLite cannot prepare is adapted again from
    // this text, values written in, so that the failure reads as it always
    // has: at most a second round.
    Compilacion compilacion = Compila(true);
    if (compilacion == Compilacion::OtraRonda) {
        // the form's texts are adapted text by text from now on (the first
        // round's statements, which point into its adaptation, are let go)
        borrador.lote.clear();
        forma->adaptacion = AdaptacionTSQL{};
        forma->compiladas.clear();
        forma = nullptr;
        a = &c.adaptaciones_.Pon(sql, AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_));
        if (a->errorNativo) {
            c.errores_.Agrega(a->errorNativo, a->errorDescripcion);
            return;
        }
        compilacion = Compila(false);
    }
    if (compilacion != Compilacion::Lista) return;
    for (const Preparada& p : std::as_const(borrador.lote)) {
        const SentenciaTSQL& s = *p.s;
        bool seguir = true;
        switch (s.clase) {
        case SentenciaTSQL::Clase::BeginTran: seguir = CorreBegin(s); break;
        case SentenciaTSQL::Clase::CommitTran: seguir = CorreCommit(s); break;
        case SentenciaTSQL::Clase::RollbackTran: seguir = CorreRollback(s); break;
        case SentenciaTSQL::Clase::SaveTran: seguir = CorreSave(s); break;
        case SentenciaTSQL::Clase::Comun: seguir = CorreComun(p); break;
        }
        // SQLite may end a transaction by itself (I/O errors, full disk)
        if (c.nivelTran_ > 0 && !c.bloqueoPendiente_ && sqlite3_get_autocommit(c.db_)) c.FinTransaccion();
        if (!seguir) break;
    }
    if (huboDDL) {
        c.esquemaLeido_ = false;
        c.LimpiaCache();
    }
    c.TrasAccion();
}

const AdaptacionTSQL* ConexionSQLite::Ejecucion::Adaptacion() {
    // A text is adapted and prepared once per form, its values (literals, and
    // the bare numbers of INSERT and UPDATE) bound as parameters: the program
    // sends the same statements again and again with other values. A form
    // whose values cannot all be parameters is adapted text by text.
    // The schema is read (again, after DDL) before any entry is held: reading
    // it empties the caches.
    const EsquemaBD& esquema = c.Esquema();
    QVector<QStringView>& literales = borrador.literales;
    const auto porTexto = [&]() -> const AdaptacionTSQL* {
        if (const AdaptacionTSQL* x = c.adaptaciones_.Busca(sql)) return x;
        return &c.adaptaciones_.Pon(sql, AdaptaTSQL(sql, esquema, c.prefijoAdmin_));
    };
    Forma* f = c.FormaProbable(sql, &literales);
    if (!f) {
        FormaTSQL(sql, &literales, &borrador.forma, &borrador.huecos);
        if (literales.isEmpty()) return porTexto();
        const QString& texto = borrador.forma;
        const size_t hash = qHash(texto);
        CacheFormas::Lugar l = c.formas_.BuscaLugar(hash);
        if (l == c.formas_.Fin() || l->second.texto != texto) {
            // a new form (or a new one of the same hash, which takes its place)
            Forma nueva{texto, borrador.huecos, AdaptaTSQL(sql, esquema, c.prefijoAdmin_, true), {}, 0};
            if (!nueva.adaptacion.parametrizada) {
                c.adaptaciones_.Pon(sql, std::move(nueva.adaptacion));
                nueva.adaptacion = AdaptacionTSQL{};
            }
            l = c.formas_.PonLugar(hash, std::move(nueva));
        }
        c.RecuerdaForma(sql, l);
        f = &l->second;
    }
    if (!f->adaptacion.parametrizada) return porTexto();
    forma = f;
    return &f->adaptacion;
}

// The first characters of a text, which pick the forms it is first read as.
int ConexionSQLite::Probable(const QString& sql) {
    quint64 h = quint64(sql.size() < 16 ? sql.size() : 16);
    if (h == 16) {
        // the first 16 characters, four at a time
        quint64 w[4];
        std::memcpy(w, sql.utf16(), sizeof w);
        h = (w[0] * 0x9e3779b97f4a7c15ull) ^ (w[1] * 0xc2b2ae3d27d4eb4full) ^ (w[2] * 0x165667b19e3779f9ull) ^
            (w[3] * 0xd6e8feb86659fd93ull);
    } else {
        const char16_t* p = reinterpret_cast<const char16_t*>(sql.utf16());
        for (qsizetype i = 0; i < sql.size(); ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return int((h ^ (h >> 29) ^ (h >> 47)) & (kProbables - 1));
}

ConexionSQLite::Forma* ConexionSQLite::FormaProbable(const QString& sql, QVector<QStringView>* literales) {
    if (versionProbables_ != formas_.Version()) {
        // a form went: none is taken for one that is still there
        for (auto& lugares : probables_) std::fill(std::begin(lugares), std::end(lugares), formas_.Fin());
        versionProbables_ = formas_.Version();
        return nullptr;
    }
    CacheFormas::Lugar* lugares = probables_[Probable(sql)];
    for (int k = 0; k < kPorProbable && lugares[k] != formas_.Fin(); ++k) {
        const CacheFormas::Lugar l = lugares[k];
        if (!LexicoTSQL::LeeConForma(sql, l->second.texto, l->second.huecos, literales)) continue;
        formas_.Usa(l);
        std::rotate(lugares, lugares + k, lugares + k + 1);  // the most recent first
        return &l->second;
    }
    return nullptr;
}

void ConexionSQLite::RecuerdaForma(const QString& sql, CacheFormas::Lugar l) {
    if (versionProbables_ != formas_.Version()) return;  // FormaProbable starts them again
    CacheFormas::Lugar* lugares = probables_[Probable(sql)];
    CacheFormas::Lugar* const fin = lugares + kPorProbable;
    CacheFormas::Lugar* hasta = std::find(lugares, fin, l);
    if (hasta == fin) --hasta;  // the least recent goes
    std::rotate(lugares, hasta, hasta + 1);
    lugares[0] = l;
}

void ConexionSQLite::Ejecucion::LecturaActualizable() {
    // The result of an updatable open: one statement reading one table gets
    // the rowid as a hidden first column.
    sqlLectura.clear();
    tablaActualizable.clear();
    if (!resultado) return;
    resultado->lecturaFila.clear();
    const QVector<SentenciaTSQL>& sentencias = Sentencias();
    if (!actualizable || sentencias.size() != 1 || !sentencias[0].devuelveFilas || !sentencias[0].condicion.isEmpty())
        return;
    const auto m = FormaActualizable().match(sentencias[0].sql);
    static const QRegularExpression from(QStringLiteral("\\bFROM\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!m.hasMatch() || m.captured(1).contains(from)) return;
    QString tabla = m.captured(2);
    if (tabla.startsWith(QLatin1Char('['))) tabla = tabla.mid(1, tabla.size() - 2);
    const QString ref = m.captured(3).isEmpty() ? m.captured(2) : m.captured(3);
    if (!c.Esquema().ExisteTabla(tabla)) return;
    tablaActualizable = tabla;
    sqlLectura = QStringLiteral("SELECT %1.rowid, %2 FROM %3 %4").arg(ref, m.captured(1), m.captured(2), m.captured(3));
    resultado->lecturaFila = sqlLectura + QStringLiteral(" WHERE %1.rowid = ?").arg(ref);
    sqlLectura += QLatin1Char(' ') + m.captured(4);
}

// Compiles the whole batch first: a statement that cannot be prepared stops
// everything before anything runs. OtraRonda: a form SQLite cannot prepare,
// to adapt again with its values written in.
ConexionSQLite::Ejecucion::Compilacion ConexionSQLite::Ejecucion::Compila(bool primera) {
    LecturaActualizable();
    std::vector<Preparada>& lote = borrador.lote;
    const QVector<SentenciaTSQL>& sentencias = Sentencias();
    lote.clear();
    lote.reserve(size_t(sentencias.size()));
    borrador.vinculos.clear();
    if (a->parametrizada) borrador.vinculos.reserve(size_t(borrador.literales.size()));
    // what the form's statements compiled to, as long as the cache keeps them
    if (forma && (forma->versionCache != c.cache_.Version() || forma->compiladas.size() != size_t(sentencias.size()))) {
        forma->compiladas.assign(size_t(sentencias.size()), Forma::Compilada{});
        forma->versionCache = c.cache_.Version();
    }
    const auto falla = [&](int codigo, const QString& error, const SentenciaTSQL& s) {
        Falla(Mapea(codigo, error, Original(s), c.nombreBase_));
        return Compilacion::Fallida;
    };
    for (const SentenciaTSQL& s : sentencias) {
        Preparada& p = lote.emplace_back();
        p.s = &s;
        Forma::Compilada* const memo = forma ? &forma->compiladas[&s - sentencias.constData()] : nullptr;
        if (s.clase != SentenciaTSQL::Clase::Comun || (s.errorNativo != 0 && !s.errorSoloSiSeCumple)) continue;
        QString error;
        int codigo = 0;
        // a statement that will raise its own deferred error is never run
        const bool preparaEsta = s.errorNativo == 0;
        if (preparaEsta && !sqlLectura.isEmpty()) {
            p.preparado = c.Prepara(sqlLectura, &error, &codigo);
            if (!p.preparado) {
                // a view has no rowid: the result is then read-only
                sqlLectura.clear();
                tablaActualizable.clear();
                resultado->lecturaFila.clear();
            }
        }
        if (a->parametrizada && !s.parametros.isEmpty() && !Vincula(s, borrador.literales, &p, borrador.vinculos, c.db_, c.real_, *textos)) {
            c.errores_.Agrega(0, QStringLiteral("Parámetros incompletos."));
            return Compilacion::Fallida;
        }
        if (memo && memo->hecha && sqlLectura.isEmpty()) {
            // as the form's statement compiled before: the same entries of the cache
            if (memo->preparada) {
                c.cache_.Usa(memo->st);
                p.preparado = &memo->st->second;
                p.st = p.preparado->st;
            }
            if (memo->condicionPreparada) {
                c.cache_.Usa(memo->cond);
                p.cond = memo->cond->second.st;
            }
            p.cambiaEsquema = memo->cambiaEsquema;
            continue;
        }
        const bool recuerda = memo && sqlLectura.isEmpty();
        if (preparaEsta && !p.preparado && !QStringView(s.sql).trimmed().isEmpty()) {
            const CachePreparados::Lugar l = c.PreparaLugar(s.sql, &error, &codigo);
            if (l != c.cache_.Fin()) {
                p.preparado = &l->second;
                if (recuerda) {
                    memo->st = l;
                    memo->preparada = true;
                }
            }
        }
        if (p.preparado) p.st = p.preparado->st;
        if (!error.isEmpty() && !p.st && a->parametrizada && primera) return Compilacion::OtraRonda;
        if (!p.st && !error.isEmpty()) return falla(codigo, error, s);
        if (!s.condicion.isEmpty()) {
            const CachePreparados::Lugar l = c.PreparaLugar(s.condicion, &error, &codigo);
            p.cond = l != c.cache_.Fin() ? l->second.st : nullptr;
            if (!p.cond) return falla(codigo, error, s);
            if (recuerda) {
                memo->cond = l;
                memo->condicionPreparada = true;
            }
        }
        if (recuerda) {
            memo->cambiaEsquema = CambiaEsquema(s.sql);
            p.cambiaEsquema = memo->cambiaEsquema;
            memo->hecha = true;
        }
    }
    return Compilacion::Lista;
}

// Runs a statement of SQLite's own for statement s (its errors are s's).
bool ConexionSQLite::Ejecucion::Simple(const SentenciaTSQL& s, const char* texto) {
    if (sqlite3_exec(c.db_, texto, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Falla(Mapea(sqlite3_extended_errcode(c.db_), Utf8(sqlite3_errmsg(c.db_)), Original(s), c.nombreBase_,
                c.ErrorSistema(), c.db_));
    return false;
}

// Each statement kind run in its turn: false when the batch stops there.

bool ConexionSQLite::Ejecucion::CorreBegin(const SentenciaTSQL& s) {
    // SQL Server's BEGIN never waits for a lock: the write lock is taken
    // before the transaction's first statement runs
    if (c.nivelTran_ == 0) {
        c.TerminaLecturas();
        if (!c.ArchivoIntacto()) return false;
        c.bloqueoPendiente_ = true;
        c.puntos_.clear();
        c.nombreTran_ = s.nombre;
    }
    ++c.nivelTran_;
    return true;
}

bool ConexionSQLite::Ejecucion::CorreCommit(const SentenciaTSQL& s) {
    if (c.nivelTran_ == 0) {
        c.errores_.Agrega(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        return true;
    }
    if (c.nivelTran_ > 1) {
        --c.nivelTran_;
        return true;
    }
    if (!c.bloqueoPendiente_ && !c.ArchivoIntacto()) {
        // the work went into a file nobody will open again: undone
        sqlite3_exec(c.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        c.FinTransaccion();
        return false;
    }
    if (c.bloqueoPendiente_ || Simple(s, "COMMIT")) {
        c.FinTransaccion();
        return true;
    }
    // a COMMIT that fails (a full disk) stores nothing: the transaction
    // ends rolled back, never left open
    if (!sqlite3_get_autocommit(c.db_)) sqlite3_exec(c.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    c.FinTransaccion();
    return false;
}

namespace {
// SQLite's statement on the savepoint of that name, the name quoted
QByteArray SobrePunto(const char* orden, QString nombre) {
    nombre.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QByteArray(orden) + '"' + nombre.toUtf8() + '"';
}
}  // namespace

bool ConexionSQLite::Ejecucion::CorreRollback(const SentenciaTSQL& s) {
    if (c.nivelTran_ == 0) {
        c.errores_.Agrega(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        return true;
    }
    if (!s.nombre.isEmpty() && c.puntos_.contains(s.nombre) && s.nombre != c.nombreTran_) {
        // to a savepoint: the transaction and its count stay
        const bool hecho = Simple(s, SobrePunto("ROLLBACK TO ", s.nombre).constData());
        c.puntos_.resize(c.puntos_.lastIndexOf(s.nombre) + 1);
        return hecho;
    }
    if (!s.nombre.isEmpty() && s.nombre != c.nombreTran_) {
        c.errores_.Agrega(6401,
                          QStringLiteral("Cannot roll back %1. No transaction or savepoint of that name was found.").arg(s.nombre));
        return false;
    }
    if (!c.bloqueoPendiente_) sqlite3_exec(c.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    c.FinTransaccion();
    return true;
}

bool ConexionSQLite::Ejecucion::CorreSave(const SentenciaTSQL& s) {
    if (c.nivelTran_ == 0) {
        c.errores_.Agrega(628, QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction."));
        return false;
    }
    if (c.bloqueoPendiente_ && !c.TomaBloqueo(Original(s))) return false;
    if (!Simple(s, SobrePunto("SAVEPOINT ", s.nombre).constData())) return false;
    c.puntos_ << s.nombre;
    return true;
}

bool ConexionSQLite::Ejecucion::CorreComun(const Preparada& p) {
    const SentenciaTSQL& s = *p.s;
    if (s.errorNativo && !s.errorSoloSiSeCumple) {
        c.errores_.Agrega(s.errorNativo, s.errorDescripcion);
        return false;
    }
    // A failure of the statement: the batch goes on only past a statement
    // that SQL Server terminates alone (3621).
    const auto falla = [&](sqlite3_stmt* st) {
        const ErrorMapeado e = Mapea(sqlite3_extended_errcode(c.db_), Utf8(sqlite3_errmsg(c.db_)), Original(s),
                                     c.nombreBase_, c.ErrorSistema(), c.db_);
        sqlite3_reset(st);
        if (st == p.st && p.vinculos) sqlite3_clear_bindings(st);
        Falla(e);
        if (e.terminaSentencia) c.errores_.Agrega(3621, QStringLiteral("The statement has been terminated."));
        return e.terminaSentencia;
    };
    if (p.cond) {
        if (c.bloqueoPendiente_ && !c.TomaBloqueo(Original(s))) return false;
        if (!c.AntesDeSentencia(p.cond)) return false;
        const int rc = sqlite3_step(p.cond);
        const bool existe = rc == SQLITE_ROW && sqlite3_column_int(p.cond, 0) != 0;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return falla(p.cond);
        sqlite3_reset(p.cond);
        if (existe == s.condicionNegada) return true;
    }
    if (s.errorNativo) {
        c.errores_.Agrega(s.errorNativo, s.errorDescripcion);
        return false;
    }
    if (!p.st) return true;
    if (p.error) {
        c.errores_.Agrega(p.error, p.descripcion);
        return false;
    }
    if (c.bloqueoPendiente_ && !c.TomaBloqueo(Original(s))) return false;
    // outside a transaction a read joins the action's shared read, a write
    // ends it (LecturaSQLite.cpp)
    if (!c.AntesDeSentencia(p.st)) return false;
    // a write outside a transaction is a transaction of its own, which
    // clears a backup's mark before the write
    const bool sola = c.nivelTran_ == 0 && !sqlite3_stmt_readonly(p.st);
    if (sola && !c.ArchivoIntacto()) return false;
    const bool envuelta = sola && sqlite3_get_autocommit(c.db_) && Sola(p.st);
    if (envuelta && !c.EmpiezaEscrituraSola(Original(s))) return false;
    if (p.vinculos) Enlaza(p.st, borrador.vinculos.data() + p.primerVinculo, p.vinculos, *textos);
    // The columns are read after the first step: a statement SQLite prepares
    // anew there (another program changed the schema) may have others.
    int rc = sqlite3_step(p.st);
    const bool recoge = resultado && !capturado && sqlite3_column_count(p.st) > 0;
    const int desde = sqlLectura.isEmpty() ? 0 : 1;
    // the rows are kept from the first one on: an empty result keeps nothing
    std::shared_ptr<FilasSQLite> crudas;
    const ColumnasSentencia* columnas = nullptr;
    if (recoge) {
        capturado = true;
        columnas = &Columnas(p.preparado->st, p.preparado->columnas, desde);
        resultado->columnas = columnas->nombres;
        resultado->indice = columnas->indice;
        if (!tablaActualizable.isEmpty()) {
            resultado->actualizable = true;
            resultado->tabla = tablaActualizable;
        }
    }
    qsizetype filas = 0;
    const int nColumnas = recoge ? sqlite3_column_count(p.st) : 0;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(p.st)) {
        if (!recoge) continue;
        if (!crudas) crudas = FilasSQLite::Nueva(columnas->clases, desde, nColumnas);
        crudas->Agrega(p.st, nColumnas);
        ++filas;
        if (desde) resultado->idFilas << QVariant((qlonglong)sqlite3_column_int64(p.st, 0));
    }
    if (filas > 0) {
        resultado->filasCrudas = filas;
        resultado->crudas = std::move(crudas);
    }
    if (p.cambiaEsquema < 0 ? CambiaEsquema(s.sql) : p.cambiaEsquema) huboDDL = true;
    if (rc != SQLITE_DONE) {
        if (recoge) {
            resultado->filas.clear();
            resultado->filasCrudas = 0;
            resultado->idFilas.clear();
            resultado->crudas.reset();
        }
        const bool sigue = falla(p.st);
        if (envuelta) c.TerminaEscrituraSola(false, Original(s));
        return sigue;
    }
    sqlite3_reset(p.st);
    if (p.vinculos) sqlite3_clear_bindings(p.st);
    bool sigue = true;
    if (envuelta && !c.TerminaEscrituraSola(true, Original(s), &sigue)) return sigue;
    return true;
}


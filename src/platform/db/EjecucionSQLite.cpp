// The running of a batch: its adaptation, its statements compiled and run
// one by one with SQL Server's batch and transaction rules.
#include "ConexionSQLite.h"
#include "ConexionSQLiteInterno.h"
#include "LexicoTSQL.h"
#include "../Falla.h"
#include <QScopeGuard>
#include <atomic>

using namespace SQLiteInterno;

// A statement of the batch, compiled, and its values.
struct Preparada : ValoresSentencia {
    const SentenciaTSQL* s = nullptr;
    sqlite3_stmt* st = nullptr;
    ConexionSQLite::Preparado* preparado = nullptr;  // st's entry in the cache
    sqlite3_stmt* cond = nullptr;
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
    QVector<QStringView> literales;
    QByteArray textos;
    QVector<Preparada> lote;
    QVector<Vinculo> vinculos;  // the values of the lote's statements
};

namespace {
std::atomic<qint64> gConexionesAbiertas{0};
}

ConexionSQLite::ConexionSQLite() : serie_(++gConexionesAbiertas), borrador_(std::make_unique<Borrador>()) {}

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
    AdaptacionTSQL a;  // a copy: the cache may be cleared at the end of the batch
    std::optional<TextosLote> textos;
    // an updatable read: the statement that reads the rowid too, and its table
    QString sqlLectura, tablaActualizable;
    bool capturado = false;  // the result has its rows
    bool huboDDL = false;

    void Corre();

private:
    enum class Compilacion { Lista, OtraRonda, Fallida };
    AdaptacionTSQL Adaptacion();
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
    const QVector<SentenciaTSQL>& Sentencias() const { return a.sentencias; }
    // The statement as received, for messages: an adaptation of a form holds
    // the values of the text it was made from.
    QString Original(const SentenciaTSQL& s) const {
        return a.parametrizada ? ReponeLiteralesTSQL(s, borrador.literales) : s.original;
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
    // statements it prepared): the least recently used entries go
    cache_.Recorta([](Preparado& p) { sqlite3_finalize(p.st); });
    adaptaciones_.Recorta([](AdaptacionTSQL&) {});
    formas_.Recorta([](AdaptacionTSQL&) {});
    // The batch's working room is the connection's, kept from the batch
    // before; a batch run inside another (never expected) has its own.
    Borrador propio;
    Borrador& borrador = borradorEnUso_ ? propio : *borrador_;
    const bool otroEnCurso = borradorEnUso_;
    borradorEnUso_ = true;
    const auto suelta = qScopeGuard([&] {
        borradorEnUso_ = otroEnCurso;
        // the room of an uncommonly big batch is not kept
        constexpr qsizetype kGuardado = 1 << 16;
        if (borrador.forma.capacity() > kGuardado) borrador.forma = QString();
        if (borrador.literales.capacity() > kGuardado / 8) borrador.literales = QVector<QStringView>();
        if (borrador.textos.capacity() > kGuardado) borrador.textos = QByteArray();
        if (borrador.lote.capacity() > kGuardado / 64) borrador.lote = QVector<Preparada>();
        else borrador.lote.clear();
        if (borrador.vinculos.capacity() > kGuardado / 8) borrador.vinculos = QVector<Vinculo>();
        else borrador.vinculos.clear();  // the statements' values are not kept
    });
    Ejecucion(*this, sql, resultado, actualizable, borrador).Corre();
}

void ConexionSQLite::Ejecucion::Corre() {
    a = Adaptacion();
    if (a.errorNativo) {
        c.errores_.Agrega(a.errorNativo, a.errorDescripcion);
        return;
    }
    textos.emplace(borrador.textos, a.parametrizada ? sql.size() : 0);
    // A statement of a form that SQLite cannot prepare is adapted again from
    // this text, values written in, so that the failure reads as it always
    // has: at most a second round.
    Compilacion compilacion = Compila(true);
    if (compilacion == Compilacion::OtraRonda) {
        c.formas_.Pon(borrador.forma, AdaptacionTSQL{});
        a = AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_);
        c.adaptaciones_.Pon(sql, a);
        if (a.errorNativo) {
            c.errores_.Agrega(a.errorNativo, a.errorDescripcion);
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

AdaptacionTSQL ConexionSQLite::Ejecucion::Adaptacion() {
    // A text is adapted and prepared once per form, its values (literals, and
    // the bare numbers of INSERT and UPDATE) bound as parameters: the program
    // sends the same statements again and again with other values. A form
    // whose values cannot all be parameters is adapted text by text.
    QVector<QStringView>& literales = borrador.literales;
    literales.clear();
    FormaTSQL(sql, &literales, &borrador.forma);
    const QString& forma = borrador.forma;
    const auto porTexto = [&] {
        if (const AdaptacionTSQL* x = c.adaptaciones_.Busca(sql)) return *x;
        const AdaptacionTSQL hecha = AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_);
        c.adaptaciones_.Pon(sql, hecha);
        return hecha;
    };
    if (literales.isEmpty()) return porTexto();
    if (const AdaptacionTSQL* f = c.formas_.Busca(forma)) return f->parametrizada ? *f : porTexto();
    const AdaptacionTSQL hecha = AdaptaTSQL(sql, c.Esquema(), c.prefijoAdmin_, true);
    if (hecha.parametrizada) {
        c.formas_.Pon(forma, hecha);
    } else {
        c.formas_.Pon(forma, AdaptacionTSQL{});
        c.adaptaciones_.Pon(sql, hecha);
    }
    return hecha;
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
    QVector<Preparada>& lote = borrador.lote;
    const QVector<SentenciaTSQL>& sentencias = Sentencias();
    lote.clear();
    lote.reserve(sentencias.size());
    borrador.vinculos.clear();
    if (a.parametrizada) borrador.vinculos.reserve(borrador.literales.size());
    const auto falla = [&](int codigo, const QString& error, const SentenciaTSQL& s) {
        Falla(Mapea(codigo, error, Original(s), c.nombreBase_));
        return Compilacion::Fallida;
    };
    for (const SentenciaTSQL& s : sentencias) {
        Preparada& p = lote.emplace_back();
        p.s = &s;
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
        if (a.parametrizada && !s.parametros.isEmpty() && !Vincula(s, borrador.literales, &p, borrador.vinculos, c.db_, c.real_, *textos)) {
            c.errores_.Agrega(0, QStringLiteral("Parámetros incompletos."));
            return Compilacion::Fallida;
        }
        if (preparaEsta && !p.preparado && !QStringView(s.sql).trimmed().isEmpty())
            p.preparado = c.Prepara(s.sql, &error, &codigo);
        if (p.preparado) p.st = p.preparado->st;
        if (!error.isEmpty() && !p.st && a.parametrizada && primera) return Compilacion::OtraRonda;
        if (!p.st && !error.isEmpty()) return falla(codigo, error, s);
        if (!s.condicion.isEmpty()) {
            Preparado* cond = c.Prepara(s.condicion, &error, &codigo);
            p.cond = cond ? cond->st : nullptr;
            if (!p.cond) return falla(codigo, error, s);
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
        c.TerminaLectura();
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
    // a write outside a transaction is a transaction of its own
    if (c.nivelTran_ == 0 && !sqlite3_stmt_readonly(p.st) && !c.ArchivoIntacto()) return false;
    if (p.vinculos) Enlaza(p.st, borrador.vinculos.constData() + p.primerVinculo, p.vinculos, *textos);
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
    int rc;
    qsizetype filas = 0;
    while ((rc = sqlite3_step(p.st)) == SQLITE_ROW) {
        if (!recoge) continue;
        if (!crudas) crudas = std::make_shared<FilasSQLite>(columnas->clases, desde);
        crudas->Agrega(p.st, sqlite3_column_count(p.st));
        ++filas;
        if (desde) resultado->idFilas << QVariant((qlonglong)sqlite3_column_int64(p.st, 0));
    }
    if (filas > 0) {
        resultado->filasCrudas = filas;
        resultado->crudas = std::move(crudas);
    }
    if (CambiaEsquema(s.sql)) huboDDL = true;
    if (rc != SQLITE_DONE) {
        if (recoge) {
            resultado->filas.clear();
            resultado->filasCrudas = 0;
            resultado->idFilas.clear();
            resultado->crudas.reset();
        }
        return falla(p.st);
    }
    sqlite3_reset(p.st);
    if (p.vinculos) sqlite3_clear_bindings(p.st);
    return true;
}


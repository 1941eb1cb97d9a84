#pragma once
// The embedded back end: a SQLite file that behaves as SQL Server does for the
// program's T-SQL texts (see AdaptadorTSQL for the rewrites).
#include "ConexionBD.h"
#include "AdaptadorTSQL.h"
#include "CacheLRU.h"
#include "EsquemaBD.h"
#include "GuardiaArchivo.h"
#include <QElapsedTimer>
#include <QHash>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct ColumnasSentencia;

// Registers on a raw connection what every connection of ours has: the
// collation TSQLCI, like() with SQL Server's rules, getdate(), len() and the
// conversion helpers of the adapter.
void RegistraFuncionesTSQL(sqlite3* db);

class ConexionSQLite : public ConexionBD {
public:
    ~ConexionSQLite() override;

    // A prepared statement of the cache, with what its results share.
    struct Preparado {
        sqlite3_stmt* st = nullptr;
        std::shared_ptr<ColumnasSentencia> columnas;  // worked out at its first result
    };

    // Opens an existing file (or creates it when crear). On failure returns
    // nullptr and says why in *error. Connecting waits for locks up to
    // esperaSegundos, as a statement waits up to the command time-out.
    static std::unique_ptr<ConexionSQLite> Abre(const QString& archivo, QString* error, bool crear = false,
                                                int esperaSegundos = 30);

    // Attaches the administration database as "admin"; @ADMIN_ names then go there.
    bool AdjuntaAdministracion(const QString& archivo, QString* error);
    // Name of the database in messages ('<database>.dbo.<table>').
    void EstableceNombreBase(const QString& nombre) { nombreBase_ = nombre; }

    bool Abierta() const override { return db_ != nullptr; }
    void Close() override;
    void EjecutaLote(const QString& sql) override;
    std::shared_ptr<ResultadoBD> Abre(const QString& sql, bool actualizable) override;
    void GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) override;
    long long UltimaIdentidad() override;
    int NivelTransaccion() const override { return nivelTran_; }
    void SetCommandTimeout(int segundos) override;
    void ReservaEscritura() override;
    void AcotaEsperas(bool acotadas) override;
    // Whether the shared read of an action is open (LecturaSQLite.cpp).
    bool LecturaAbierta() const { return lectura_; }
    // Ends the shared read of every connection of this thread: when the
    // user's action waits or ends (AccionDelUsuario), and before a write.
    static void TerminaLecturas();
    // Lets go the shared reads of this thread held longer than a slice
    // (AccionDelUsuario::Cede), outside a transaction.
    static void CedeLecturas();
    // How long a shared read lasts at most before it is let go and taken
    // again: the longest another program's save waits for an action's reads.
    static constexpr int kRebanadaMs = 50;
    // The texts that begin and end it ("BEGIN DEFERRED" and "END": SQLite's
    // BEGIN and COMMIT, in words no statement of the program uses, so that a
    // trace tells them from the program's own).
    static const char* const kEmpiezaLectura;
    static const char* const kTerminaLectura;
    bool Embebida() const override { return true; }

    // The statement that sets the embedded file's journal mode.
    static const char* const kModoDiario;

    // Busy timeout in milliseconds, as set on the SQLite handle.
    int TiempoEsperaMs() const { return esperaMs_; }
    // Lock waits that ran out of time on this connection.
    int EsperasVencidas() const { return esperasVencidas_; }
    sqlite3* Manejador() const { return db_; }
    const EsquemaBD& Esquema();
    // Reads the schema again (after DDL run by tools or tests).
    void RecargaEsquema();

private:
    using CachePreparados = CacheLRU<QString, Preparado>;
    ConexionSQLite();
    struct Ejecucion;
    // Runs a batch; collects the rows of the first statement that returns
    // rows into *resultado when given.
    void CorreLote(const QString& sql, ResultadoBD* resultado, bool actualizable);
    Preparado* Prepara(const QString& sql, QString* error, int* codigo);
    // The same, as its place in cache_ (cache_.Fin() where Prepara gives null).
    CachePreparados::Lugar PreparaLugar(const QString& sql, QString* error, int* codigo);
    void LimpiaCache();
    // Inside a transaction whose write lock is not held yet: takes it (BEGIN
    // IMMEDIATE, waiting up to the time-out). False, with the error collected,
    // when it cannot be had.
    bool TomaBloqueo(const QString& sql);
    // Inside a write transaction holding the write lock, before its first
    // change: a backup's mark (MarcaRespaldo) is cleared in that same
    // transaction, so that a file a program of this system changed never
    // counts as a backup. Read at every write transaction, never
    // remembered: a restore under an open program brings the mark back.
    // False, with the error collected for statement `sql`, when it cannot be
    // read or cleared (the transaction is then rolled back).
    bool QuitaMarca(const QString& sql);
    // A write outside a transaction runs in a transaction of its own, whose
    // first step clears the mark: BEGIN IMMEDIATE (waiting up to the
    // time-out) and QuitaMarca; false with the error collected. Statements
    // SQLite runs only outside a transaction (VACUUM, ATTACH, a PRAGMA) are
    // not wrapped: Sola tells them.
    static bool Sola(sqlite3_stmt* st);
    bool EmpiezaEscrituraSola(const QString& sql);
    // Its end: COMMIT when `bien`, ROLLBACK otherwise. False, with the
    // commit's error collected (3621 after it when SQL Server would go on)
    // and the transaction rolled back, when the commit fails; *sigue then
    // says whether the batch goes on.
    bool TerminaEscrituraSola(bool bien, const QString& sql, bool* sigue = nullptr);
    void FinTransaccion();
    // SQLite's busy handler: waits while what is left of the time-out lasts.
    static int Ocupado(void* conexion, int veces);
    // A new batch outside a transaction and outside a user's action waits
    // up to the whole time-out again.
    void NuevaEspera();
    // Whether no replacement of the file was found yet (see GuardiaArchivo:
    // a database deleted, replaced by another file or copied over takes no
    // writes made from what was read before). False with the error collected.
    bool ArchivoIntacto();
    // After a batch or a recordset write, once no transaction is open: the
    // guard's look after an action.
    void TrasAccion();
    // Before statement st runs outside a transaction: a read joins the
    // action's shared read (begun here when there is an action), a write
    // ends it first. False, with the error collected, when the path no
    // longer names the open file.
    bool AntesDeSentencia(sqlite3_stmt* st);
    bool AntesDeLeer();
    // Ends this connection's shared read, the guard's look after an action first.
    void TerminaLectura();
    // The system error (errno) of the last failure, 0 when none is known.
    int ErrorSistema() const;

    sqlite3* db_ = nullptr;
    EsquemaBD esquema_;
    bool esquemaLeido_ = false;
    QString prefijoAdmin_;
    QString nombreBase_;
    int nivelTran_ = 0;
    bool bloqueoPendiente_ = false;  // counted by BEGIN, write lock not taken yet
    QStringList puntos_;             // savepoints of the open transaction, in order
    QString nombreTran_;             // the name given to the outermost BEGIN
    int esperaMs_ = 0;
    qint64 esperadoMs_ = 0;     // waited for locks since the wait was last renewed
    bool acotadas_ = false;     // a user's action: the waits are not renewed
    int esperasVencidas_ = 0;
    bool lectura_ = false;      // the shared read is open
    QElapsedTimer desdeLectura_;  // since it was (last) taken
    GuardiaArchivo guardia_;
    CachePreparados cache_{500};
    // adapted batches by their T-SQL text (the schema is fixed while open)
    CacheLRU<QString, AdaptacionTSQL> adaptaciones_{2000};
    // A text's form (FormaTSQL) as the connection keeps it: the batch adapted
    // with its values as parameters, and what its statements were compiled
    // to, so that a text of a form met before is neither adapted nor looked
    // up again.
    struct Forma {
        QString texto;
        QVector<int> huecos;  // where its emptied values stand in texto
        // a form whose values cannot be parameters holds an empty adaptation
        AdaptacionTSQL adaptacion;
        // Per statement of the adaptation: its prepared statement and its
        // condition's, as places in cache_ of its version versionCache.
        struct Compilada {
            bool hecha = false;  // worked out (the rest holds)
            bool preparada = false, condicionPreparada = false;
            bool cambiaEsquema = false;  // CambiaEsquema of its SQL
            CachePreparados::Lugar st, cond;
        };
        std::vector<Compilada> compiladas;
        quint64 versionCache = 0;
    };
    // by the hash of the form's text (its text tells two of one hash apart)
    using CacheFormas = CacheLRU<size_t, Forma>;
    CacheFormas formas_{2000};
    // The forms last met, by the text's first characters: a text is first
    // read as one of them (LexicoTSQL::LeeConForma), which spares the
    // reading of its form and its lookup. Places in formas_ of its version
    // versionProbables_. Instructions per 1,000-line load, with it against a
    // scratch build that never tries them: bench-carga-ot 149.7 M -> 132.0 M
    // (11.8 %), bench-voucher-load 180.6 M -> 167.0 M (7.6 %),
    // bench-requisicion's save and reload 198.8 M -> 188.2 M (5.4 %)
    // (`valgrind --tool=callgrind --toggle-collect='CargaLineasBrisomar::
    // CargaOrdenTrabajo(QString const&)' build/bin/bench-carga-ot 1000 6`,
    // less the same with `1000 2`, over 4; the others with their own action).
    static constexpr int kProbables = 256, kPorProbable = 4;
    CacheFormas::Lugar probables_[kProbables][kPorProbable];
    quint64 versionProbables_ = ~quint64(0);
    static int Probable(const QString& sql);
    Forma* FormaProbable(const QString& sql, QVector<QStringView>* literales);
    void RecuerdaForma(const QString& sql, CacheFormas::Lugar l);
    sqlite3_stmt* real_ = nullptr;  // reads a decimal as SQLite reads it written in a statement
    // the shared read's BEGIN and COMMIT, prepared once (LecturaSQLite.cpp)
    sqlite3_stmt* beginLectura_ = nullptr;
    sqlite3_stmt* commitLectura_ = nullptr;
    sqlite3_stmt* marca_ = nullptr;  // reads the mark (QuitaMarca), prepared once
    // Runs `texto` (a statement with no result) through *st, prepared at its
    // first use: SQLite's answer, as sqlite3_exec gives it.
    int Corre(sqlite3_stmt*& st, const char* texto);
    // A batch's working room (its form, its values, their UTF-8 texts, its
    // compiled statements), kept from one batch to the next: a posting sends
    // thousands of batches. Keeping it buys bench-stock's post 16.9 M of its
    // 489 M instructions (3.5 %; `valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build that gives every batch a room of its
    // own), and bench-carga-ot's load 18.9 M of 541 M (3.5 %).
    struct Borrador;
    std::unique_ptr<Borrador> borrador_;
    bool borradorEnUso_ = false;
};

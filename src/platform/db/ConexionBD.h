#pragma once
// One database connection, the same contract on every back end: T-SQL text in,
// SQL Server's behaviour out (batches, transaction count, native error numbers
// in the error collection, typed values in buffered recordsets).
#include "Errores.h"
#include "../Valor.h"
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <memory>
#include <optional>

// A result's column names, found by name without regard to case; of several
// columns with one name the first wins. Built once per statement and shared
// by every result it gives: its names never change once built. Used by the
// thread of the connection that gave the results, as they are.
class IndiceColumnas {
public:
    explicit IndiceColumnas(const QStringList& columnas);
    // The ordinal of `nombre`, or -1.
    int Busca(QStringView nombre) const;
    int Busca(QLatin1StringView nombre) const;

private:
    struct Entrada {
        QString clave;  // the name in lower case
        int ordinal;
    };
    struct Ranura {
        quint32 huella;
        int entrada;  // an index into entradas_, or -1: free
    };
    template <bool kSoloAscii, typename C>
    int BuscaEn(const C* p, qsizetype n) const;
    QVector<Entrada> entradas_;
    QVector<Ranura> ranuras_;  // open addressing
};

// Rows a back end keeps as the database gave them, each field made a value
// when it is read: a program that opens a whole row to look at one field
// does not pay for the rest.
class FilasCrudas {
public:
    virtual ~FilasCrudas() = default;
    virtual Valor Lee(int fila, int columna) const = 0;
};

// The rows of one opened SELECT, buffered whole.
struct ResultadoBD {
    QStringList columnas;
    // `columnas` by name; the back end may hand it over, else the recordset
    // builds it when a field is first asked by name.
    std::shared_ptr<const IndiceColumnas> indice;
    // The rows as values. A row left empty here, or past its end, is read
    // from `crudas` (same row number), which holds `filasCrudas` rows.
    QVector<QVector<Valor>> filas;
    std::shared_ptr<const FilasCrudas> crudas;
    qsizetype filasCrudas = 0;
    // The rows of the result.
    qsizetype Filas() const { return std::max(filas.size(), filasCrudas); }
    Valor Campo(int fila, int columna) const {
        if (fila < filas.size()) {
            const QVector<Valor>& f = filas[fila];
            if (!f.isEmpty() || !crudas) return f[columna];
        }
        return crudas->Lee(fila, columna);
    }
    // Puts the values of row `fila` in place (-1: adds a row).
    void PonFila(int fila, const QVector<Valor>& valores) {
        if (filas.size() < filasCrudas) filas.resize(filasCrudas);  // the rows before stay read from crudas
        if (fila < 0) filas << valores;
        else filas[fila] = valores;
    }
    // Updatable form: the one table the SELECT reads, and per row what the back
    // end needs to find it again (rowid, or the key values).
    bool actualizable = false;
    QString tabla;
    QVector<QVariant> idFilas;
    // Back-end text that reads one row again after a save.
    QString lecturaFila;
};

using Asignaciones = QVector<QPair<QString, Valor>>;

class ConexionBD {
public:
    virtual ~ConexionBD() = default;

    virtual bool Abierta() const = 0;
    virtual void Close() = 0;
    Errores& Errors() { return errores_; }

    // Runs a text (one statement or a batch). Never raises: failures are in
    // Errors() afterwards, which holds this call's errors only.
    virtual void EjecutaLote(const QString& sql) = 0;
    // ADO's Execute: runs the text and raises a Falla carrying the first
    // error when the collection is not empty.
    void Execute(const QString& sql);
    // Opens a SELECT; raises a Falla on failure. With actualizable the result
    // can be changed through GuardaFila when it reads one table.
    virtual std::shared_ptr<ResultadoBD> Abre(const QString& sql, bool actualizable) = 0;
    // Saves assignments to row `fila` of the result, or adds a row when fila
    // is -1; the row is read back into the result. Raises on failure.
    virtual void GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) = 0;

    // Identity of the last row inserted on this connection.
    virtual long long UltimaIdentidad() = 0;
    // SQL Server's @@TRANCOUNT.
    virtual int NivelTransaccion() const = 0;

    // Inside a transaction: makes sure it can write before its work starts,
    // waiting for another session's write as a statement would. Raises 1222
    // when the wait runs out. A back end whose statements take their own
    // locks (the server) has nothing to do.
    virtual void ReservaEscritura() {}
    // While on, the lock waits of all the statements add up to one command
    // time-out at most (one run of a routine that changes the database as a
    // whole, the start-up: KelvaraDatos::EsperaUnica); off, each
    // transaction, and each batch outside one, waits up to the time-out.
    virtual void AcotaEsperas(bool acotadas) { (void)acotadas; }

    // Whether the back end is the embedded file. A read written in two forms
    // (the server's T-SQL, and one the embedded file runs faster) asks it
    // which one applies.
    virtual bool Embebida() const { return false; }

    int CommandTimeout() const { return timeout_; }
    virtual void SetCommandTimeout(int segundos) { timeout_ = segundos; }
    virtual void SetIsolationLevel(long nivel) { aislamiento_ = nivel; }
    long IsolationLevel() const { return aislamiento_; }
    virtual void SetDefaultDatabase(const QString& base) { baseDefecto_ = base; }
    QString DefaultDatabase() const { return baseDefecto_; }

protected:
    Errores errores_;
    int timeout_ = 30;
    long aislamiento_ = 4096;
    QString baseDefecto_;
};

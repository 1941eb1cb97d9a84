#pragma once
// Rewrites a T-SQL text, as the program builds it for SQL Server, into the
// SQLite statements that behave the same on the embedded database. A pure
// function of the text and the schema: no database is touched.
#include "EsquemaBD.h"
#include <QString>
#include <QVector>
#include <functional>

struct TokenTSQL {
    enum class Clase { Palabra, Numero, Literal, LiteralN, Nombre /* [..] or ".." */, Variable /* @x, @@x */,
                       Operador, Puntuacion /* ( ) , ; . */, Comentario, Blanco, FinLinea };
    Clase clase;
    QString texto;   // exactly as in the source
    int inicio = 0;  // offset in the source text
};

// T-SQL's lexical rules: '..' with '' inside, N'..', [..] with ]] inside, ".."
// names, -- and /* */ comments, @names, numbers, operators.
QVector<TokenTSQL> TokenizaTSQL(const QString& texto);

// Replaces every token @ADMIN_<name> (outside literals, names and comments)
// by reemplazo(<name>).
QString ExpandeAdmin(const QString& texto, const std::function<QString(const QString&)>& reemplazo);

struct SentenciaTSQL {
    enum class Clase { Comun, BeginTran, CommitTran, RollbackTran, SaveTran };
    Clase clase = Clase::Comun;
    QString original;         // the T-SQL text of this statement, as received
    QString sql;              // Comun: the SQLite statement to run
    QString condicion;        // IF [NOT] EXISTS: "SELECT EXISTS (...)" in SQLite; empty otherwise
    bool condicionNegada = false;
    QString nombre;           // SaveTran / named transactions
    bool devuelveFilas = false;  // a SELECT
    // A conversion that SQL Server would refuse when the statement runs
    // (241 date, 245 number): the statement raises it when its turn comes.
    long errorNativo = 0;
    QString errorDescripcion;
    // The deferred error belongs to the statement an IF EXISTS governs: it is
    // raised only when the condition holds, as the server converts only what runs.
    bool errorSoloSiSeCumple = false;
};

struct AdaptacionTSQL {
    QVector<SentenciaTSQL> sentencias;
    // A refusal found while compiling (102, 137, ...): nothing of the batch runs.
    long errorNativo = 0;
    QString errorDescripcion;
};

// prefijoAdmin: what @ADMIN_ becomes ("admin." when an administration
// database is attached, else "").
AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD& esquema, const QString& prefijoAdmin = {});

// SQL Server's conversion of a date text in a dmy session: d/m/yy[yy][ h:m[:s[.fff]]],
// yyyymmdd[ hh:mm[:ss]], yyyy-mm-ddThh:mm:ss; '' gives 1900-01-01. Returns the
// storage form "YYYY-MM-DD HH:MM:SS", or an empty string when SQL Server would
// refuse it (241).
QString ConvierteFechaTSQL(const QString& texto);
// The same; *fueraDeRango tells a text of a right form whose date does not
// exist (31/02/2024: the server's 242) from one it cannot read (241).
QString ConvierteFechaTSQL(const QString& texto, bool* fueraDeRango);

#pragma once
// Rewrites a T-SQL text, as the program builds it for SQL Server, into the
// SQLite statements that behave the same on the embedded database. A pure
// function of the text and the schema: no database is touched.
#include "EsquemaBD.h"
#include <QPair>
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
    // A statement adapted with its values as parameters: ?N stands for the
    // value (literal or number) N - 1 places after the statement's first one
    // (primerLiteral) in the received text, converted as its place says.
    struct Parametro {
        int literal = 0;         // 0-based, in the order of the text
        bool numero = false;     // a number written bare, not a '...' literal
        bool tipado = false;     // it meets a typed value: `tipo` and `asigna` apply
        EsquemaBD::Columna tipo;
        bool asigna = false;     // stored into a column of that type (not compared)
    };
    QVector<Parametro> parametros;
    int primerLiteral = 0;  // the place of the statement's first value among those of the text
    QVector<QPair<int, int>> huecos;  // where its values stand in `original` (start, end)
};

struct AdaptacionTSQL {
    QVector<SentenciaTSQL> sentencias;
    // The literals became parameters: the adaptation serves every text of the
    // same form (FormaTSQL), whatever its literals hold.
    bool parametrizada = false;
    // A refusal found while compiling (102, 137, ...): nothing of the batch runs.
    long errorNativo = 0;
    QString errorDescripcion;
};

// prefijoAdmin: what @ADMIN_ becomes ("admin." when an administration
// database is attached, else "").
AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD& esquema, const QString& prefijoAdmin = {});
// The same; with parametriza, a batch whose literals all stand in INSERT,
// UPDATE or DELETE statements comes back with them as parameters.
AdaptacionTSQL AdaptaTSQL(const QString& texto, const EsquemaBD& esquema, const QString& prefijoAdmin, bool parametriza);

// The form of a text: the text with every value emptied (the literals, and
// the numbers of INSERT and UPDATE statements); *literales gets the values
// ('...' or the number, as written) in order.
QString FormaTSQL(const QString& texto, QVector<QStringView>* literales);
// The same into *forma, reusing its room: literales is emptied first.
void FormaTSQL(const QString& texto, QVector<QStringView>* literales, QString* forma);
// The same; *huecos gets where each emptied value (its 0 or its '') stands
// in the form.
void FormaTSQL(const QString& texto, QVector<QStringView>* literales, QString* forma, QVector<int>* huecos);

// What a literal becomes where it meets a value of type `tipo` (asigna: it is
// stored into such a column): kept, a new text, a number, or a conversion
// error of the server (241, 242, 245, 8114).
struct ConversionLiteral {
    enum Clase { Igual, Texto, Numero } clase = Igual;
    QString texto;
    long error = 0;
    QString descripcion;
};
ConversionLiteral ConvierteLiteralTSQL(const QString& valor, const EsquemaBD::Columna& tipo, bool asigna);
// The received text of statement s (adapted from a text of some form) with
// its values replaced, in order, by those of another text of that form.
QString ReponeLiteralesTSQL(const SentenciaTSQL& s, const QVector<QStringView>& literales);
// The value of a '...' literal as written (quotes off, '' as ').
QString ValorLiteralTSQL(QStringView literal);

// SQL Server's conversion of a date text in a dmy session: d/m/yy[yy][ h:m[:s[.fff]]],
// yyyymmdd[ hh:mm[:ss]], yyyy-mm-ddThh:mm:ss; '' gives 1900-01-01. Returns the
// storage form "YYYY-MM-DD HH:MM:SS", or an empty string when SQL Server would
// refuse it (241).
QString ConvierteFechaTSQL(const QString& texto);
// The same; *fueraDeRango tells a text of a right form whose date does not
// exist (31/02/2024: the server's 242) from one it cannot read (241).
QString ConvierteFechaTSQL(const QString& texto, bool* fueraDeRango);

#pragma once
// The state of one stock posting, shared by the movement rows and the input
// consumption. Internal to the stock posting: callers use StockCpte.
#include "StockCpte.h"
#include "LineaStock.h"
#include "numbering/ModStock.h"
#include "startup/Globales.h"
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

class ClsCmnCptes;

struct Posteo {
    Posteo(ClsCmnCptes& c, AsientoStock& a, Grilla& g, ParametrosStock& pp) : cls(c), asiento(a), grid(g), p(pp) {}

    ClsCmnCptes& cls;
    AsientoStock& asiento;
    Grilla& grid;
    ParametrosStock& p;

    // Configuration, read once.
    bool cargaInsumos = false;
    bool loteAutoIng = false;
    bool loteAutoIngOP = false;
    bool confirmaUDEquiv = false;
    QString unidadesQueMiden;  // "UnidadesQueMiden": the base units whose serial is one of the line's units

    // The voucher.
    bool esOP = false;
    bool tieneBRSM = false;
    bool esCompras = false;
    bool esAjuste = false;     // AJP, AJN: a correction of what is stored
    // The serials the lines read so far named (SerieDelComprobante): a
    // voucher names a serial once.
    QSet<QString> seriesNombradas;

    // Prepared parameters, as bare codes (turned into literals where written).
    QString deposito;          // the voucher's deposit; "ELDELGRID" = each line's
    bool depositoDelGrid = false;
    QString depositoDefault;   // configured deposit for a line without one under "ELDELGRID"
    QString depositoDefaultFalta;  // why the configured deposit cannot be booked; empty when it can
    QString depositoDestino;   // empty: none
    QString motivo;            // empty: NULL
    bool motivoDelGrid = false;
    QString tcOrigen;          // empty: NULL
    bool tcOrigenDelGrid = false;
    // Under "ELDELGRID" a consumption row hands the caller its line's origin
    // type as a quoted literal; a later movement row hands back the bare code.
    QString tcOrigenLiteral;
    bool tcOrigenCitado = false;
    QString cpteOrigen;        // empty: NULL
    bool cpteOrigenDelGrid = false;
    LoteFijoPosteo loteFijo;

    // Loop state.
    int signo = -1;
    int pasada = 1;
    bool espejo = false;          // a transfer's second pass: it repeats the first one's items
    int limitePasadas = 1;
    int fila = 0;
    qint32 cantidadItems = 0;     // the last line's (a sign other than +1 and -1 keeps it)
    double secuencia = 0;
    QString cuentaTexto;
    bool comodato = false;
    QString depositoOrigenTexto;  // the deposit of the last pass-1 row
    int secuenciaAsiento = 1;     // next line of the posting's entry
    QSet<int> filasValoradas;     // rows already in the entry

    // The lines the posting took in its first pass, for the input consumption.
    QVector<LineaStock> lineas;

    // Writes one statement: appended to SqlTemp (text mode) or run now, a
    // failure raising with the database's first error.
    void Escribe(const QString& sentencia);
    // The deposit of a line: column 6, else the voucher's, else the default.
    QString DepositoDeLinea(int fila) const;
    // The voucher's own deposit (the default one under "ELDELGRID"), where a
    // remote sign of 1 moves every line whatever its column 6 says.
    QString DepositoDelComprobante() const;
    // The consumption voucher's identifier of the current run.
    QString idConsumo;
    double coeficienteConsumo = 1;
    double ultimoConsumo = 0;  // number of the last consumption voucher of this posting
    // The inputs each article consumes (none: no value), by article.
    QHash<QString, std::optional<QVector<RenglonStock>>> insumos;
};

// A bare code as a quoted literal, or NULL when empty.
QString LiteralONull(const QString& codigo);
// The session's business unit as every row of a posting stores it.
QString LiteralUNegocio();

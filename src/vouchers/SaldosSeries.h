#pragma once
// What the serials of one article hold, as the stock posting judges them: the
// sum of their stored movements by deposit, lot (or size) and serial, in the
// base unit and in the unit of each movement. A serial is one physical
// thing: it leaves as what it holds there, and comes in only when it holds
// nothing anywhere. Internal to the stock posting's line reader.
#include "LineaStock.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct SaldoSerie {
    QString deposito, lote, serie;  // as stored (an automatic lot with its leading blanks); deposit and serial trimmed
    double base = 0;                // in the base unit
    // By the movements' unit (its equality key): what those movements hold,
    // in that unit and in the base unit.
    struct EnUnidad {
        double cantidad = 0, base = 0;
    };
    QHash<QString, EnUnidad> porUnidad;
    // What it holds in `unidad`: what its movements in that unit hold, and
    // what the others hold in the base unit converted by `convierte`.
    double En(const QString& unidad, const std::function<double(double base)>& convierte) const;
};

// What judging a line's serials takes of the line.
struct JuicioSeries {
    QString deposito;         // where the line's movements go
    QString unidad, unidadBase;
    bool otraUnidad = false;  // the line is in another unit than its base unit
    int signo = 1;            // the pass's sign: the items' movements are it times them
    bool transferencia = false, ajuste = false;
    std::function<double(double saldo)> tolerancia;           // how far from what it holds, in the base unit
    std::function<double(const SaldoSerie&)> enLinea;          // what a serial holds in the line's unit
};

class SaldosDeSeries {
public:
    // Reads, in one statement, what the serials `series` of `articulo` hold.
    // None: nothing is read.
    static SaldosDeSeries Lee(const QString& articulo, const QStringList& series);
    // What `serie` holds in `deposito` under `lote`; null when nothing is stored there.
    const SaldoSerie* En(const QString& deposito, const QString& lote, const QString& serie) const;
    // Where `serie` holds something (above nothing), in the order read.
    QVector<const SaldoSerie*> Donde(const QString& serie) const;
    // Why the serials of `items` (a line's, before the pass's sign) cannot
    // move as the line says; empty when they can. A serial that leaves (an
    // outgoing line, a transfer's exit, a negative line) takes exactly what
    // it holds where the line moves it, under its lot or size; one that holds
    // nothing there is refused, saying where it is held. An adjustment may
    // take less, never more. A serial that comes in (but by a transfer's
    // entry, which repeats its exit, or an adjustment, which corrects what it
    // holds) must hold nothing anywhere.
    QString Juzga(const JuicioSeries& j, const QVector<ItemLinea>& items) const;
    // "en el depósito D, lote L (q U)" for each place of `donde`, joined.
    static QString Lugares(const QVector<const SaldoSerie*>& donde, const QString& unidadBase);

private:
    QVector<SaldoSerie> saldos_;
};

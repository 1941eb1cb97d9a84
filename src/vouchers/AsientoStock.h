#pragma once
// The accounting entry of a stock movement: the articles of the grid are
// valued (quantity times cost or price), grouped by each article's account,
// and written against the counterpart account the stock motive names. The
// builder returns the SQL text of the entry (each statement after CR LF) and
// runs nothing that writes; an empty text means no entry.
#include <QString>

class Grilla;

// What an entry is asked for.
struct PedidoAsiento {
    Grilla& grid;    // the voucher's article grid
    QString motivo;  // the stock motive (the sales motive for a cost of goods sold)
    QString TC, Suc, Nro, letra;
    QString fecha;
    // 1 delivery note, 2 loan, 3 and 4 transfers, 5 reception of a purchase
    // order, 99 cost of goods sold (under a "CMV" voucher numbered here);
    // any other lets the voucher type decide.
    int TipoMov = 0;
    // 0 values the whole grid; n > 0 only row n, adding to the lines an
    // earlier row wrote (run each row's text before asking for the next).
    long SoloRegistro = 0;
    int Secuencia = 1;  // the first line's
};

// What came of it.
struct AsientoGenerado {
    QString texto;                // the statements; empty: no entry
    QString motivo;               // the motive used: without apostrophes, or the configured one
    QString TC, Suc, Nro, letra;  // the voucher the entry is under: "CMV" and its new number for a cost of goods sold
    bool EsDebito = false;        // the counterpart is debited, the article accounts credited
    // The next free line number: a line that adds to an existing one uses
    // none, a line of amount 0 is not written but uses its number.
    int Secuencia = 0;
};

// What every entry of one posting shares, read once by
// AsientoStock::LeePosteo: the side and valuing column that the voucher type
// and the kind give, the motive's account, the registration type and the
// texts every line of the entry repeats. Only the builder fills it.
struct PosteoAsiento {
    // How far it was read: no entry at all (the switch off, a sales or
    // purchase type, a cost of goods sold of a type in neither list), a side
    // but no motive with an account, or all of it.
    enum Paso { SinAsiento, ConLado, ConMotivo } hasta = SinAsiento;
    QString motivo, TC, Suc, Nro, letra, fecha;
    bool costoMercaderia = false;
    bool motivoConfigurado = false;  // the kind's configured motive, whatever the row's
    int columnaValor = 0;
    bool esDebito = false;
    QString tcOrigen, cpteOrigen;  // the sale a cost of goods sold points at
    QString cuenta, detalle;       // the motive's counterpart account and description
    QString tipoReg;
    int mes = 0;
    // The texts every line of the entry repeats (see AsientoStock.cpp).
    QString medio, usuario, cola, contra, donde;
};

class AsientoStock {
public:
    // `asientosXStock`: the configuration flag (AsientosXStock = "SI") of the
    // voucher class; off, every call gives the empty text.
    explicit AsientoStock(bool asientosXStock) : asientosXStock_(asientosXStock) {}

    AsientoGenerado GeneraAsientoStock(const PedidoAsiento& pedido);

    // A posting: NuevoPosteo when it starts (the next per-row entry takes a
    // new number, whatever its row, and each notice is shown once until the
    // next start); LeePosteo at its first entry, with that entry's request;
    // then each entry with the same voucher, date and kind from it, without
    // reading again what cannot change within the voucher. A row whose
    // motive is not the posting's (motives taken from the grid) reads its
    // own motive's account. Read once instead of at every row, these reads
    // and the texts they make buy bench-stock's post of 1,000 lines 76.6 M
    // of 322 M instructions (`valgrind --tool=callgrind
    // --toggle-collect='*StockCpte::ActualizaStock*' build/bin/bench-stock
    // 1000 1`, against a scratch build whose rows each make the whole entry)
    // and a program side of 53.1 against 59.7 ms on a RAM folder, 58.3
    // against 80.7 ms on a disk (medians of 7 runs in turn).
    void NuevoPosteo();
    PosteoAsiento LeePosteo(const PedidoAsiento& pedido);
    AsientoGenerado GeneraAsientoStock(const PedidoAsiento& pedido, const PosteoAsiento& posteo);

    // The last entry number this object gave out (0 before the first).
    double NroAsientoGuardado() const { return nroAsiento_; }

private:
    bool EligeLado(const PedidoAsiento& pedido, PosteoAsiento& p);
    void NumeraCostoMercaderia(const PedidoAsiento& pedido, PosteoAsiento& p);
    void LeeMotivo(PosteoAsiento& p);
    bool YaAsentado(const PosteoAsiento& p);
    void LeeTipoReg(PosteoAsiento& p);
    static void EscribeTextos(PosteoAsiento& p);
    AsientoGenerado Escribe(const PedidoAsiento& pedido, const PosteoAsiento& p);
    double NumeroDeAsiento(bool porFila, long SoloRegistro, int mes, const QString& tipoReg);

    bool asientosXStock_;
    double nroAsiento_ = 0;
    bool abreNuevo_ = false;
    int avisos_ = 0;  // notices shown in this posting (bit per notice)
};

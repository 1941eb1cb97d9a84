#pragma once
// Stock posting of a voucher's article grid: every line is cut into items
// (one lot, series or size each), every item of every pass becomes one row
// of V_MV_STOCK, each movement gets its accounting entry, and the inputs of
// the posted articles are taken out of stock as a "PE" consumption voucher.
//
// Execution mode runs the whole posting as one transaction: on any failure
// everything it wrote is rolled back, `HayError` is set, the user sees one
// message and the banner is closed. Text mode writes nothing of the
// movements: it appends the statements to `SqlTemp`, and the caller runs that
// batch inside its own transaction.
#include "AsientoStock.h"
#include <QString>

class ClsCmnCptes;
class Grilla;

// The posting's parameters; the ones marked in/out are rewritten for the
// caller.
struct ParametrosStock {
    QString TC;                 // voucher type
    QString SucNroLetra;        // 13-character voucher identifier
    QString IdComplemento;      // voucher complement; empty is 0
    QString fecha;              // movement date (a date text)
    QString IdDeposito;         // in/out: voucher deposit, "ELDELGRID" = each line's; returned as a literal
    QString IdDepositoDestino;  // in/out: destination of a transfer; returned as a literal or "NULL"
    QString IdMotivoStock;      // in/out: stock motive, "ELDELGRID" = each line's (column 86)
    QString TcOrigen;           // in/out: origin voucher type, "ELDELGRID" = each line's (column 34)
    QString ComprobanteOrigen;  // in/out: origin voucher identifier, "ELDELGRID" likewise
    bool EsTransferencia = false;
    QString Cuenta;             // account; "PorDefault" = each article's supplier account
    bool GeneraSentenciaSQL = false;  // text mode
    QString SqlTemp;            // in/out: text mode's batch, appended to
    bool HayError = false;      // out
    QString IdTecnico;          // "NULL" writes no technician
    QString LoteFijo;           // in/out: lot of incoming items without one; receives the automatic lot
    QString Aduana;
    QString LoteOrigen;
    qint16 SignoRemota = 0;     // not 0: the posting's sign; 1 also takes IdDeposito for pass 1
    bool MuestraCartel = false;
    QString IdVendedor;
    float SecuenciaFija = 0;    // > 0: the sequences continue after it
    QString ArtMoneda;
    double ArtCotizacion = 0;
};

class StockCpte {
public:
    // `cls` gives the description length, the default VAT rate, the
    // entries flag and DebitoProveedor; it must outlive this object.
    explicit StockCpte(ClsCmnCptes& cls);

    // Posts the article grid (row 0 the headers). See the header comment.
    void ActualizaStock(Grilla& MSFlexGrid2, ParametrosStock& p);

    // The accounting entry builder this posting uses (it keeps the last
    // entry number across postings of this object).
    AsientoStock& Asiento() { return asiento_; }

private:
    ClsCmnCptes& cls_;
    AsientoStock asiento_;
};

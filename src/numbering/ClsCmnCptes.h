#pragma once
// The common voucher class: one object bundles the voucher operations that
// the voucher windows share. Creating it reads the VAT rates, the
// entries-per-stock-movement flag and the description length from the
// configuration; the stock queries answer the balance of an article by unit,
// lot, series and position.
#include "platform/Valor.h"
#include <QString>

class ClsCmnCptes {
public:
    // Reads PIVA, PIVARec, AsientosXStock and LenDescripcion. A failing
    // configuration read (or a length beyond 16 bits) fails the creation.
    ClsCmnCptes();

    // Longest description of a voucher line: LenDescripcion, 100 when 0.
    qint16 gLenDesc = 100;
    // Set only by the class's users.
    bool DebitoProveedor = false;
    // An electronic voucher has no printed-lines limit.
    bool esElectronica = false;

    // voucher loading: the account and identifier of the last order note
    // whose invoicing needs more than one printed sheet; both empty otherwise.
    QString NPP_Cliente;
    QString NPP_IDCpte;

    // The default VAT rate (PIVA) and the surcharge rate (PIVARec).
    double TasaIVAPorDefecto() const { return mPIVA; }
    double TasaIVARecargo() const { return mPIVARec; }
    // Whether stock movements generate their accounting entry.
    bool AsientosXStock() const { return mAsientosXStock; }

    // The stock of the article in the deposit in unit `UdBase`, and the same
    // stock in `udEquivBuscada` (0 when that is empty or has no equivalence).
    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, const QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);
    // The stock of the article in the deposit for one lot; an empty lot
    // gives the stock held without a lot.
    double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote);
    // The stock by deposit, lot, series and position; "Ignorar" sets an
    // argument aside. Lot and series both "Ignorar" give the balance by
    // unit, with the default deposit and the article's unit standing for an
    // "Ignorar" deposit or unit (written back to the caller).
    double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote, const QString& NroSerie,
                        const QString& IdPosicion, QString& IdUnidad);

    // The voucher picker: lists the vouchers of type TC (with the extra SQL
    // condition Filtro; an empty Valor for none) and hands back the chosen
    // number in Respuesta with the window's IdComplemento and Proveedor;
    // all three empty when the picker closes without a choice. A failure
    // goes to the error dialog: 4 repeats the step, 5 goes on, else leave.
    void ConsultaComprobante(const QString& TC, QString& Respuesta, const Valor& Filtro, QString& IdComplemento,
                             QString& Proveedor);

private:
    double mPIVA = 0;
    double mPIVARec = 0;
    bool mAsientosXStock = false;
};

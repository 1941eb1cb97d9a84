#pragma once
// The accounting entry of a stock movement: the articles of the grid are
// valued (quantity times cost or price), grouped by each article's account,
// and written against the counterpart account the stock motive names. The
// builder returns the SQL text of the entry (each statement after CR LF) and
// runs nothing that writes; an empty text means no entry.
#include <QHash>
#include <QString>

class Grilla;

class AsientoStock {
public:
    // `asientosXStock`: the configuration flag (AsientosXStock = "SI") of the
    // voucher class; off, every call returns the empty text.
    explicit AsientoStock(bool asientosXStock) : asientosXStock_(asientosXStock) {}

    // TipoMov: 1 delivery note, 2 loan, 3 and 4 transfers, 5 reception of a
    // purchase order, 99 cost of goods sold (type "CMV", numbered here, which
    // rewrites TC, Suc, Nro and letra); any other lets the voucher type
    // decide. SoloRegistro 0 values the whole grid; n > 0 only row n, adding
    // to the lines an earlier row wrote (run each row's text before asking
    // for the next). `Secuencia` is the first line's and comes back as the
    // next free one; a line that adds to an existing one uses none, a line of
    // amount 0 is not written but uses its number.
    QString GeneraAsientoStock(Grilla& grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                               QString& letra, const QString& fecha, bool& EsDebito, int TipoMov, long SoloRegistro,
                               int& Secuencia);

    // The last entry number this object gave out (0 before the first).
    double NroAsientoGuardado() const { return nroAsiento_; }
    // A posting starts: the next per-row call takes a new entry number
    // (whatever its row), and each notice is shown once until the next start.
    // Until TerminaPosteo, what cannot change within the voucher (the sign
    // and registration type of its type, the motive's account) is read once.
    void NuevoPosteo();
    void TerminaPosteo();

    // What an entry's lines are written with, but their amounts.
    struct DatosAsiento {
        QString TC, Suc, Nro, letra;
        QString fecha, detalle, tipoReg, motivo, cuentaContra;
        int mes = 0;
        double nroAsiento = 0;
        bool costoMercaderia = false;
        QString tcOrigen, cpteOrigen;  // the sale a cost of goods sold points at
        bool operator==(const DatosAsiento&) const = default;
    };
    // The SQL texts every line of an entry repeats, from its data and the
    // session's user, business unit, cash box and period. Within a posting
    // they are written once per voucher instead of once per row: that buys
    // bench-stock's program side 12.1 M of 251 M instructions per post of
    // 1,000 lines (callgrind) and 26.6 against 25.8 ms on a RAM folder
    // (medians of 21 runs in turn); `--sin-memo textos-asiento` measures it
    // again.
    struct PiezasAsiento {
        bool hechas = false;
        DatosAsiento datos;
        QString sesion[3];  // the session's user, business unit and cash box
        int periodo = 0;
        QString medio;  // Mes_Operativo ... Tipo_Reg
        QString usuario;
        QString cola;   // CABCuenta ... IdCajas (and the origin), after CABImporte
        QString contra; // the counterpart account as a literal
        QString donde;  // the WHERE of a line, up to its account
    };

private:
    // The counterpart account of a motive and its description.
    struct CuentaMotivo {
        bool existe = false;
        QString cuenta, detalle;
    };

    // What the posting's rows share: its voucher type and motive. Read once
    // per posting instead of at every row, these reads and the ones the
    // posting keeps of an article's inputs took bench-stock's program side
    // from 46 to 34 ms for 1,000 lines (medians of nine alternated runs of
    // twenty rounds; the floor drops the same reads, the ratio stays 2.0).
    struct DatosPosteo {
        bool activo = false;
        QHash<QString, qint16> signos;
        QHash<QString, QString> tiposReg;
        QHash<QString, CuentaMotivo> motivos;
        // The voucher type last asked about (as passed) with its class, sign
        // and registration type, and the motive last asked about with its
        // account: every row of a posting asks the same again. -1 or 0 (and
        // an empty type) where not read yet. Asked here before the tables
        // above, they buy bench-stock's program side 6.4 M of 245 M
        // instructions per post (callgrind) and 26.5 against 25.8 ms on a RAM
        // folder (medians of 21 runs in turn); `--sin-memo tipo-del-posteo`
        // measures them again.
        QString tc;
        int clase = -1;
        qint16 signo = 0;
        QString tipoReg;
        QString motivo;
        int motivoCosto = -1;
        CuentaMotivo cuentaMotivo;
        // The texts the lines of the voucher's entry share (see PiezasAsiento).
        PiezasAsiento piezas;
    };

    int LadoYValor(const Grilla& grid, QString& eMotivoStock, const QString& TC, bool& EsDebito, int TipoMov);
    int ClaseDe(const QString& TC);
    // Makes TC the type posteo_ keeps, dropping what it kept of another.
    void TipoDelPosteo(const QString& TC);
    qint16 SignoDe(const QString& TC);
    QString TipoRegDe(const QString& TC);
    CuentaMotivo CuentaDeMotivo(const QString& eMotivoStock, bool costoMercaderia);
    CuentaMotivo LeeCuentaDeMotivo(const QString& eMotivoStock, bool costoMercaderia);
    double NumeroDeAsiento(bool porFila, long SoloRegistro, int mes, const QString& tipoReg);
    static PiezasAsiento Piezas(const DatosAsiento& a);
    // Whether `p` was written from `a` in the session as it is now.
    static bool SonDe(const PiezasAsiento& p, const DatosAsiento& a);

    bool asientosXStock_;
    double nroAsiento_ = 0;
    bool abreNuevo_ = false;
    int avisos_ = 0;  // notices shown in this posting (bit per notice)
    DatosPosteo posteo_;
};

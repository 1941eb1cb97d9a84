#include "StockCpte.h"
#include "CargaCpte.h"
#include "CeldasPosteo.h"
#include "ColumnasCpte.h"
#include "ConsumoInsumos.h"
#include "ListasPipe.h"
#include "PosteoStock.h"
#include "SignosStock.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/ArmaSql.h"
#include "startup/Configuracion.h"
#include "startup/Dll_Display.h"
#include "startup/Rutinas.h"
#include <algorithm>
#include <optional>
#include <string>
#include <stdexcept>
#include <utility>

using namespace CeldasPosteo;
using namespace ColCpte;
using LiteralSQL::Dobla;

namespace {

const QString kDelGrid = QStringLiteral("ELDELGRID");
bool Es(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool EsSi(const QString& v) { return Es(v, QStringLiteral("SI")); }
QString SinApostrofes(const QString& s) { return gFunciones().QuitaCaracteres(s, QLatin1Char('\'')); }
// The configured default deposit (DepositoDefault), looked up in the deposit
// table as a deposit given to the posting is: without its blanks, at width
// 4, letter case aside; the code the table holds is the one booked. One the
// table does not hold leaves `falta` saying so: stock booked into it would
// be in no deposit.
QString DepositoDefault(QString& falta) {
    const QString configurado = Cfg(QStringLiteral("DepositoDefault"));
    const QString buscado = T(Ancho(T(configurado), 4));
    Recordset rs;
    if (!buscado.isEmpty() && gDatos().ExisteCodigo(QStringLiteral("V_TA_DEPOSITO"), buscado, QStringLiteral("IDDEPOSITO"), &rs))
        return Ancho(T(rs.Fields(QStringLiteral("IDDEPOSITO")).Texto()), 4);
    falta = QStringLiteral("El depósito por defecto de la configuración (DepositoDefault) \"%1\" no está en la tabla de "
                           "depósitos: no se registra nada. Corrija la configuración o indique el depósito.")
                .arg(configurado);
    return {};
}
// While the posting holds the database's write lock no message may wait for
// the user: every other session's save would wait behind it and fail after
// its time-out. The messages of that stretch are kept and shown once the
// transaction has ended. A notice is answered OK at once. An error dialog
// cannot wait for its answer either: it is answered "leave", and the posting
// then fails and is rolled back, so that the user sees the error with nothing
// half written.
class MensajesDiferidos : public Respondedor {
public:
    ~MensajesDiferidos() override { Suelta(); }
    void Activa() {
        if (anterior_) return;
        anterior_ = RespondedorActual();
        EstableceRespondedor(this);
    }
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        cajas_.push_back({texto, estilo, titulo});
        switch (estilo & 7) {
        case Estilo::SoloAceptar: return Respuesta::Aceptar;
        case Estilo::AbortarReintentarIgnorar: hayError_ = true; return Respuesta::Abortar;
        case Estilo::SiNo: hayError_ = true; return Respuesta::No;
        default: hayError_ = true; return Respuesta::Cancelar;
        }
    }
    // An error dialog was answered while the transaction was open.
    bool HayError() const { return hayError_; }
    // Gives the answerer back and shows what was kept, each as a notice.
    void Muestra() {
        Suelta();
        const auto cajas = std::exchange(cajas_, {});
        for (const Caja& c : cajas) MsgBox(c.texto, c.estilo & 0x70, c.titulo);
    }

private:
    struct Caja {
        QString texto;
        int estilo;
        QString titulo;
    };
    void Suelta() {
        if (!anterior_) return;
        EstableceRespondedor(anterior_);
        anterior_ = nullptr;
    }
    Respondedor* anterior_ = nullptr;
    QVector<Caja> cajas_;
    bool hayError_ = false;
};

// The failure of a posting whose error dialog was kept until the rollback.
struct ErrorDiferido : std::runtime_error {
    ErrorDiferido() : std::runtime_error("error diferido") {}
};

// A movement and its entry need a date: without one they would be stored
// undated.
bool FechaValida(const QString& fecha) { return gFunciones().FechaSQL(fecha) != QLatin1String("NULL"); }

}  // namespace

// ---- Posting state helpers ----------------------------------------------------------------

namespace {

// The deposit a movement of the current pass goes to (see ArmaFilaStock).
QString DepositoDelMovimiento(const Posteo& s) {
    if (s.pasada == 1 && s.p.SignoRemota == 1) return s.DepositoDelComprobante();
    if (s.pasada == 1) return s.DepositoDeLinea(s.fila);
    return s.depositoDestino;
}

// What reading row `r` takes from the posting, `signo` being the sign
// whose rules cut it.
EntradaLinea EntradaDeLinea(const Posteo& s, int r, int signo) {
    EntradaLinea e;
    e.signo = signo;
    e.transferencia = s.p.EsTransferencia;
    e.loteFijo = s.loteFijo;
    e.confirmaUDEquiv = s.confirmaUDEquiv;
    e.cortaEnNegativo = s.esOP && s.tieneBRSM;
    e.deposito = s.DepositoDeLinea(r);
    if (signo == -1) e.depositoSalida = DepositoDelMovimiento(s);
    e.depositoMovimiento = signo == -1 ? e.depositoSalida : s.pasada == 1 && s.p.SignoRemota != 1 ? e.deposito : DepositoDelMovimiento(s);
    e.ajuste = s.esAjuste;
    e.seriesDelComprobante = &s.seriesNombradas;
    e.itemsAnterior = s.cantidadItems;
    e.unidadesQueMiden = s.unidadesQueMiden;
    return e;
}

}  // namespace

// ---- The movement row -------------------------------------------------------------------

namespace {

// ---- Writing a row's values in place ----------------------------------------------------

// Writes at the end of a text through a pointer: the text is opened to all
// its room at the start and cut to what was written at the end, instead of
// a resize for every piece (a line writes some three hundred pieces). Kept
// from one line to the next, the text keeps its room. Against a resize of
// the same kept texts for every piece, it takes bench-stock's post from
// 256.0 to 246.2 M instructions (3.8 %), counted by
// `valgrind --tool=callgrind --toggle-collect='*StockCpte::ActualizaStock*'
// build/bin/bench-stock 1000 1` (which posts twice: 511.9 against 492.5 M).
class Escritor {
public:
    explicit Escritor(QString& t) : t_(t) {
        t_.resize(0);
        Abre(0, 1024);
    }
    // Room for n characters at the end; write them, then say where they end.
    char16_t* Sitio(qsizetype n) {
        if (fin_ - p_ < n) Abre(p_ - base_, n);
        return p_;
    }
    void Hasta(char16_t* fin) { p_ = fin; }
    void Pon(QStringView t) {
        char16_t* d = Sitio(t.size());
        if (!t.isEmpty()) std::memcpy(d, t.utf16(), size_t(t.size()) * sizeof(char16_t));
        p_ += t.size();
    }
    template <qsizetype N>
    void Pon(const char16_t (&pieza)[N]) {
        std::memcpy(Sitio(N - 1), pieza, (N - 1) * sizeof(char16_t));
        p_ += N - 1;
    }
    void Pon(char16_t c) { *Sitio(1) = c, ++p_; }
    QStringView Escrito() const { return QStringView(base_, p_ - base_); }
    // Leaves the text with what was written.
    void Cierra() { t_.resize(p_ - base_); }

private:
    void Abre(qsizetype usado, qsizetype falta) {
        t_.resize(std::max({t_.capacity(), 2 * t_.size(), usado + falta}));
        base_ = reinterpret_cast<char16_t*>(t_.data());
        p_ = base_ + usado;
        fin_ = base_ + t_.size();
    }
    QString& t_;
    char16_t* base_ = nullptr;
    char16_t* p_ = nullptr;
    char16_t* fin_ = nullptr;
};

// Each writes the literal the named helpers would give (LiteralSQL::Texto of
// an AnchoFijo, of a SinApostrofes, LiteralONull, ...) at the end of `v`,
// without the intermediate texts those would build.

// Texto(Ancho(t, ancho)); ancho 0 leaves the text as it is.
void Texto(Escritor& v, QStringView t, qsizetype ancho = 0) {
    v.Hasta(LiteralSQL::EscribeTexto(v.Sitio(LiteralSQL::LargoMaximoTexto(t, ancho)), t, ancho));
}
// Texto(Ancho(SinApostrofes(t), ancho)): only a text that holds an
// apostrophe needs the copy without them.
void TextoSinApostrofes(Escritor& v, QStringView t, qsizetype ancho = 0) {
    if (!t.contains(QLatin1Char('\''))) Texto(v, t, ancho);
    else Texto(v, SinApostrofes(t.toString()), ancho);
}
void Numero(Escritor& v, double d) {
    if (char16_t* fin = LiteralSQL::EscribeNumero(v.Sitio(kLargoNumeroSencillo), d)) v.Hasta(fin);
    else v.Pon(LiteralSQL::Numero(d));
}
// QString::number: a whole number of 32 bits is exact as a double, and
// written as its digits
void Entero(Escritor& v, qint64 n) { Numero(v, double(n)); }
void Null(Escritor& v) { v.Pon(u"NULL"); }
// NumeroCelda: NULL for an empty cell.
void NumeroCelda(Escritor& v, const QString& celda) {
    if (Blanco(celda)) Null(v);
    else Numero(v, Doble(celda));
}
// LiteralONull.
void TextoONull(Escritor& v, QStringView codigo) {
    if (Blanco(codigo)) Null(v);
    else Texto(v, codigo);
}
// Whether SinApostrofes leaves nothing of a text.
bool SoloApostrofes(QStringView t) {
    for (const QChar c : t)
        if (c != QLatin1Char('\'')) return false;
    return true;
}

// The statement of a movement row, "INSERT INTO V_MV_STOCK(columns) VALUES
// (values)", written as the row is worked out: the column names straight
// into the statement, each value into the values' text, both written over
// the previous line's so that they keep their room. A line's fifty values
// then need neither a text of their own nor a pair list to be copied from.
class FilaInsert {
public:
    FilaInsert(QString& sentencia, QString& valores) : sentencia_(sentencia), valores_(valores) {
        sentencia_.Pon(u"INSERT INTO V_MV_STOCK(");
    }
    // The values' text, to write the next column's value at its end.
    template <qsizetype N>
    Escritor& operator()(const char16_t (&campo)[N]) {
        if (primero_) {
            primero_ = false;
        } else {
            sentencia_.Pon(u',');
            valores_.Pon(u',');
        }
        sentencia_.Pon(campo);
        return valores_;
    }
    void Termina() {
        sentencia_.Pon(u") VALUES (");
        sentencia_.Pon(valores_.Escrito());
        sentencia_.Pon(u')');
        sentencia_.Cierra();
        valores_.Cierra();
    }

private:
    Escritor sentencia_;
    Escritor valores_;
    bool primero_ = true;
};

// The movement of one item of a worked-out line in the current pass.
// `fechaSQL` is the movement's date as FechaSQL writes it, the same for
// every row of a posting. `valores` is room for the values' text.
void ArmaFilaStock(Posteo& s, const LineaStock& l, const ItemLinea& item, QString& sentencia, QString& valores,
                   const QString& fechaSQL) {
    KelvaraFunciones& f = gFunciones();
    KelvaraDatos& d = gDatos();
    Grilla& g = s.grid;
    const int r = s.fila;
    ParametrosStock& p = s.p;
    auto cel = [&](int col) { return Celda(g, r, col); };
    FilaInsert campo(sentencia, valores);

    Texto(campo(u"TC"), p.TC, 4);
    Texto(campo(u"IdComprobante"), p.SucNroLetra);
    if (!s.esCompras) campo(u"IdComplemento").Pon(LiteralComplemento(p.IdComplemento));
    Numero(campo(u"Secuencia"), s.secuencia);
    campo(u"Fecha").Pon(fechaSQL);
    if (!Blanco(gCaja)) TextoSinApostrofes(campo(u"IdCaja"), gCaja, 4);

    // Deposits: pass 1 from the line (the voucher's when it has none), pass 2
    // into the destination.
    if (s.pasada == 1 && p.SignoRemota == 1) {
        Texto(campo(u"IdDeposito"), s.DepositoDelComprobante());
    } else if (s.pasada == 1) {
        s.depositoOrigenTexto = s.DepositoDeLinea(r);
        Texto(campo(u"IdDeposito"), s.depositoOrigenTexto);
    } else {
        TextoONull(campo(u"IdDeposito"), s.depositoDestino);
    }
    if (p.EsTransferencia)
        TextoONull(campo(u"IDDEPOSITO_DESTINO"), s.pasada == 1 ? s.depositoDestino : s.depositoOrigenTexto);

    TextoSinApostrofes(campo(u"IdPosicion"), SinBlancosExtremos(cel(ID_POSICION)));
    Texto(campo(u"IdArticulo"), SinBlancosExtremos(cel(ARTICULO)), 25);
    TextoSinApostrofes(campo(u"Descripcion"), SinBlancosExtremos(cel(DESCRIPCION)).left(s.cls.gLenDesc));
    auto loteSerie = [&](Escritor& v, const QString& l) {
        if (Blanco(l)) Null(v);
        else Texto(v, SinBlancosExtremos(l).size() > 25 ? QStringView(l).left(25) : QStringView(l));
    };
    loteSerie(campo(u"NroLote"), item.lote);
    {
        // the controller named in the line, else the line's customs lot, else
        // the voucher's customs entry (those two without apostrophes)
        Escritor& v = campo(u"ControladoPor");
        const QStringView controlado = SinBlancosExtremos(cel(CONTROLADO_POR));
        const QStringView aduanaLinea = SinBlancosExtremos(cel(LOTE_ADUANA));
        if (!controlado.isEmpty()) Texto(v, controlado);
        else if (!SoloApostrofes(aduanaLinea)) TextoSinApostrofes(v, aduanaLinea);
        else TextoSinApostrofes(v, SinBlancosExtremos(p.Aduana));
    }
    if (!Blanco(cel(LOTE_ORIGEN))) Texto(campo(u"IdOrigen"), SinBlancosExtremos(cel(LOTE_ORIGEN)), 4);
    else if (!Blanco(p.LoteOrigen)) Texto(campo(u"IdOrigen"), SinBlancosExtremos(p.LoteOrigen), 4);
    loteSerie(campo(u"NroSerie"), item.serie);
    if (Blanco(cel(UD))) Null(campo(u"IdUnidad"));
    else Texto(campo(u"IdUnidad"), SinBlancosExtremos(cel(UD)), 4);

    // Quantity, in the line's unit and in the base unit, as the line worked it out.
    Numero(campo(u"Cantidad"), item.cantidad * s.signo);
    if (l.conBase) {
        Numero(campo(u"CantidadUD"), s.signo * item.cantidadBase);
        Texto(campo(u"IdUnidadBase"), l.unidadBase, 4);
    }

    // Supplier account.
    QString cuenta = T(p.Cuenta);
    if (Es(cuenta, QStringLiteral("PorDefault"))) {
        cuenta = T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), Ancho(T(cel(ARTICULO)), 25),
                                                     QStringLiteral("CUENTAPROVEEDOR"), QStringLiteral("IDARTICULO")))
                       .Texto());
        if (cuenta.isEmpty()) cuenta = QStringLiteral("NULL");
    }
    if (!Es(T(cuenta), QStringLiteral("NULL"))) Texto(campo(u"CuentaProveedor"), cuenta);
    s.cuentaTexto = cuenta;

    // Motive, per line under "ELDELGRID".
    if (s.motivoDelGrid) s.motivo = Ancho(cel(MOTIVO_STOCK), 4);
    if (s.motivo.contains(QLatin1Char('\''))) s.motivo = SinApostrofes(s.motivo);
    {
        Escritor& v = campo(u"IdMotivoStock");
        const QStringView motivo = SinBlancosExtremos(s.motivo);
        if (motivo.isEmpty()) Null(v);
        else Texto(v, motivo, 4);
    }
    Numero(campo(u"PrecioVenta"), Moneda(cel(IMPORTE)));
    Numero(campo(u"Importe_S_Iva"), Moneda(cel(AUX_PRECIO_SIN_IVA)));
    double costo = Moneda(cel(COSTO));
    if (costo == 0)
        costo = f.TextoAMoneda(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), Ancho(l.articulo, 25),
                                                                 QStringLiteral("Costo"), QStringLiteral("idarticulo"))));
    Numero(campo(u"Costo"), costo);
    Numero(campo(u"Impuestos"), Valor::Moneda(Moneda(cel(IMPUESTOS)) + Moneda(cel(ITC))).ComoDoble());
    Numero(campo(u"DtoItem"), Moneda(cel(PORC_DTO)));
    if (s.tcOrigenDelGrid) s.tcOrigen = T(cel(AUX_CPTE_ORIGEN).left(4));
    if (s.tcOrigen.contains(QLatin1Char('\''))) s.tcOrigen = SinApostrofes(s.tcOrigen);
    s.tcOrigenCitado = false;
    TextoONull(campo(u"Tc_Origen"), s.tcOrigen);
    if (s.cpteOrigenDelGrid) s.cpteOrigen = T(cel(AUX_CPTE_ORIGEN).mid(4, 13));
    TextoONull(campo(u"IdComprobante_Origen"), s.cpteOrigen);
    Numero(campo(u"Id_Origen"), Moneda(cel(AUX_ID_CPTE_ORIGEN)));
    const double iva = Moneda(cel(IVA));
    const double exento = RedondeoPar(Moneda(cel(AUX_ES_EXENTO)));
    Numero(campo(u"IVARI"), iva == 0 && exento != -1 ? s.cls.TasaIVAPorDefecto() : iva);
    Numero(campo(u"IVARNI"), Moneda(cel(IVA_RNI)));
    if (SinBlancosExtremos(p.IdTecnico).compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) Texto(campo(u"IdTecnico"), p.IdTecnico, 4);
    NumeroCelda(campo(u"EQUIV_UDBASE"), l.coeficiente);
    NumeroCelda(campo(u"IDINSERT"), cel(ID_INSERT));
    NumeroCelda(campo(u"IDCOMPULSA"), cel(ID_COMPULSA));
    NumeroCelda(campo(u"Oferta"), cel(OFERTA));
    Texto(campo(u"IdVendedor"), p.IdVendedor);
    NumeroCelda(campo(u"Importe_Ud"), cel(IMPORTE_UD));
    Texto(campo(u"Ud_Pr"), cel(UD_PR), 4);
    {
        // as LiteralUNegocio writes it: the unit exactly as the session holds it
        Escritor& v = campo(u"UNEGOCIO");
        if (SinBlancosExtremos(gUNegocio).compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) Null(v);
        else Texto(v, gUNegocio);
    }
    Texto(campo(u"ARTMONEDA"), p.ArtMoneda, 4);
    Numero(campo(u"ARTCOTIZACION"), p.ArtCotizacion);
    NumeroCelda(campo(u"EnComodato"), cel(EN_COMODATO));
    if (!s.comodato && NumeroInicial(cel(EN_COMODATO)) == 1) s.comodato = true;
    Entero(campo(u"CANT_BL"), qint64(EnteroPar32(Doble(cel(CANT_BLPQ)))) * s.signo);
    Entero(campo(u"CANT_KG"), qint64(EnteroPar32(Doble(cel(CANT_KG)))) * s.signo);
    Entero(campo(u"CANT_M3"), qint64(EnteroPar32(Doble(cel(CANT_M3)))) * s.signo);
    campo.Termina();
}

}  // namespace

// ---- The driver ---------------------------------------------------------------------------

StockCpte::StockCpte(ClsCmnCptes& cls) : cls_(cls), asiento_(cls.AsientosXStock()) {}

void StockCpte::ActualizaStock(Grilla& MSFlexGrid2, ParametrosStock& p) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    p.HayError = false;
    if (Blanco(gUNegocio)) {
        MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO") + QStringLiteral("\r\n") +
                   QStringLiteral("Verifique si el usuario tiene asignado una unidad de negocio"),
               Estilo::Critico, QStringLiteral("Atencion!"));
        p.HayError = true;
        return;
    }
    if (!FechaValida(p.fecha)) {
        MsgBox(QStringLiteral("La fecha del movimiento de stock no es válida: \"") + T(p.fecha) + QStringLiteral("\""),
               Estilo::Critico, QStringLiteral("Aviso al operador"));
        p.HayError = true;
        return;
    }

    Posteo s(cls_, asiento_, MSFlexGrid2, p);
    MensajesDiferidos diferidos;
    Grilla& g = MSFlexGrid2;
    // A failed posting hands back the batch as it came: half a voucher must
    // not reach the caller's transaction.
    const QString sqlInicial = p.SqlTemp;
    const bool ejecuta = !p.GeneraSentenciaSQL;
    bool enTransaccion = false;
    bool cartel = false;
    bool cancelado = false;
    auto control = [&](const QString& sql) {
        d.EjecutaSQL(sql);
        Errores& e = d.Conexion().Errors();
        if (e.Count() > 0) throw Falla(int(e.Item(0).NativeError), e.Item(0).Description);
    };

    bool preparados = false;  // the in/out parameters have been rewritten
    try {
        s.esCompras = Es(T(f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_TA_CPTE"), p.TC, QStringLiteral("SISTEMA"),
                                                             QStringLiteral("Codigo")))
                               .Texto()),
                         QStringLiteral("COMPRAS"));
        // The complement goes into every row of a sales voucher: one that is
        // no number is refused (fault 13) before anything is written.
        if (!s.esCompras) LiteralComplemento(p.IdComplemento);
        // A remote sign is the posting's direction, and every movement is
        // its item times the sign: any other value than 1 or -1 would
        // multiply what is stored. A transfer's and a production order's
        // passes take their own signs: there it multiplies nothing.
        if (p.SignoRemota != 0 && p.SignoRemota != 1 && p.SignoRemota != -1 && !p.EsTransferencia &&
            !Es(T(p.TC), QStringLiteral("OP")))
            throw Falla(0, QStringLiteral("El signo remoto del movimiento de stock es %1: un signo sólo puede ser 1 (entrada) o -1 "
                                          "(salida). No se registra nada.")
                               .arg(p.SignoRemota));

        s.cargaInsumos = EsSi(Cfg(QStringLiteral("CargaInsumosProduccion")));
        s.loteAutoIng = EsSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING")));
        s.loteAutoIngOP = EsSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")));
        s.confirmaUDEquiv = EsSi(Cfg(QStringLiteral("ConfirmaUDEquiv")));
        s.unidadesQueMiden = Cfg(QStringLiteral("UnidadesQueMiden"));
        // The configured deposit, when the voucher's is it (or each line's):
        // a voucher that would be booked into a deposit the table does not
        // hold is refused before anything is written.
        s.depositoDelGrid = Es(T(p.IdDeposito), kDelGrid);
        if (s.depositoDelGrid || Blanco(p.IdDeposito)) s.depositoDefault = DepositoDefault(s.depositoDefaultFalta);
        if (!s.depositoDelGrid && Blanco(p.IdDeposito) && !s.depositoDefaultFalta.isEmpty()) throw Falla(0, s.depositoDefaultFalta);

        if (p.MuestraCartel) {
            gCartel().CartelInicio(QStringLiteral("Grabando Stock...."), false);
            cartel = true;
        }
        // Everything from here on is one unit of work in execution mode: the
        // reception date, the automatic lot, the movements, their entry, the
        // consumption rows and the consumption voucher's number.
        if (ejecuta) {
            control(QStringLiteral("BEGIN TRANSACTION"));
            enTransaccion = true;
            diferidos.Activa();
        }

        // Origin parameters.
        s.cuentaTexto = p.Cuenta;
        s.esOP = Es(T(p.TC), QStringLiteral("OP"));
        s.esAjuste = Es(T(p.TC), QStringLiteral("AJP")) || Es(T(p.TC), QStringLiteral("AJN"));
        if (s.esOP) s.tieneBRSM = TieneBRSM(p.TC, p.SucNroLetra);
        s.tcOrigenDelGrid = Es(T(p.TcOrigen), kDelGrid);
        if (!s.tcOrigenDelGrid) s.tcOrigen = T(SinApostrofes(p.TcOrigen));
        // Until a movement row is written the origin type stands as the
        // literal the rows are built from ("NULL" when none is given); every
        // row leaves it bare, a consumption row quoted again.
        s.tcOrigenLiteral = s.tcOrigenDelGrid ? p.TcOrigen : LiteralONull(s.tcOrigen);
        s.tcOrigenCitado = true;
        s.cpteOrigenDelGrid = Es(T(p.ComprobanteOrigen), kDelGrid);
        if (!s.cpteOrigenDelGrid) s.cpteOrigen = T(SinApostrofes(p.ComprobanteOrigen));

        // The reception date of the purchase order an invoice or delivery note
        // of purchases comes from.
        const QString irOblig = Cfg(QStringLiteral("IR_Oblig"));
        const bool ir = !(Blanco(irOblig) || Es(irOblig, QStringLiteral("NO")));
        if ((Es(T(p.TC), QStringLiteral("FCC")) || Es(T(p.TC), QStringLiteral("RMC"))) && Es(s.tcOrigen, QStringLiteral("OC")) &&
            !ir) {
            const QString donde = QStringLiteral(" TC=") + LiteralSQL::Texto(Ancho(s.tcOrigen, 4)) + QStringLiteral(" and IDCOMPROBANTE=") +
                                  LiteralONull(s.cpteOrigen);
            const QString sql = QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where") + donde +
                                QStringLiteral(" and fecharecepcion is null) ") + QStringLiteral(" UPDATE c_mv_cpte set FechaRecepcion=") +
                                f.FechaSQL(p.fecha) + QStringLiteral(" where") + donde;
            if (ejecuta) control(sql);
            else d.EjecutaSQL(sql);
        }

        // Sign and automatic lot.
        s.signo = p.SignoRemota != 0 ? p.SignoRemota : ObtieneSignoComprobante(p.TC, false, cls_.DebitoProveedor);
        if (s.signo == 0) s.signo = -1;
        s.loteFijo.Texto = p.LoteFijo;
        if (((s.esOP && s.loteAutoIngOP) || s.loteAutoIng) && s.signo == 1) {
            p.LoteFijo = ObtieneLoteAutomatico();
            s.loteFijo = LoteFijoPosteo{p.LoteFijo, true};
        }

        // Deposits and motive.
        if (s.depositoDelGrid) {
            s.deposito = kDelGrid;
        } else {
            s.deposito = Blanco(p.IdDeposito) ? s.depositoDefault : Ancho(T(SinApostrofes(p.IdDeposito)), 4);
            p.IdDeposito = LiteralSQL::Texto(s.deposito);
        }
        s.motivoDelGrid = Es(T(p.IdMotivoStock), kDelGrid);
        if (!s.motivoDelGrid) {
            const QString m = SinApostrofes(p.IdMotivoStock);
            if (!Blanco(m)) s.motivo = Ancho(m, 4);
            else if (m.isEmpty()) s.motivo = Ancho(Cfg(QStringLiteral("MotivoStockDefault")), 4);
            else s.motivo.clear();
            p.IdMotivoStock = LiteralONull(s.motivo);
        }
        preparados = true;
        s.depositoDestino = Blanco(p.IdDepositoDestino) ? QString() : Ancho(T(SinApostrofes(p.IdDepositoDestino)), 4);

        // Passes and the first sequence.
        s.limitePasadas = 1;
        if (p.EsTransferencia || s.esOP) s.limitePasadas = 2;
        if (s.esOP && s.tieneBRSM) s.limitePasadas = 1;
        if (p.SecuenciaFija > 0) s.secuencia = p.SecuenciaFija;
        if (s.esOP) {
            s.depositoDestino = s.depositoDelGrid ? s.DepositoDelComprobante() : s.deposito;
            Recordset rs;
            d.AbreRecordset(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = '") +
                                Dobla(Ancho(T(p.TC), 4)) + QStringLiteral("' AND IDCOMPROBANTE = '") + Dobla(p.SucNroLetra) +
                                QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            s.secuencia = rs.Bof() ? 0 : float(f.TextoADoble(f.ValorNoNulo(rs.Fields(0))));
            // Kept: the order's new movements start two above its highest.
            if (s.secuencia != 0) s.secuencia += 1;
        }
        p.IdDepositoDestino = LiteralONull(s.depositoDestino);

        asiento_.NuevoPosteo();
        std::optional<PosteoAsiento> posteoAsiento;  // read at the first row valued
        const QString suc = p.SucNroLetra.mid(0, 4), nro = p.SucNroLetra.mid(4, 8), letra = p.SucNroLetra.mid(12, 1);
        const QString fechaSQL = f.FechaSQL(p.fecha);
        // A line's statement is written over the previous line's.
        QString sentencia, valores;
        QHash<int, int> lineaDeFila;  // grid row -> its worked-out line in s.lineas
        for (s.pasada = 1; s.pasada <= s.limitePasadas; ++s.pasada) {
            if (s.esOP) s.signo = s.pasada == 1 ? 1 : -1;
            else if (p.EsTransferencia) s.signo = s.pasada == 1 ? -1 : 1;
            // A transfer's second pass brings into the destination what its
            // first pass took out of the source, item by item: the line is
            // cut into items by the outgoing rules, so that each lot enters
            // with the quantity it left with (the quantities parallel to the
            // picks are no serial numbers).
            s.espejo = p.EsTransferencia && !s.esOP && s.pasada == 2;
            const int signoItems = s.espejo ? -1 : s.signo;
            const int filas = g.Rows();
            for (s.fila = 1; s.fila < filas; ++s.fila) {
                const int r = s.fila;
                if (Celda(g, r, ARTICULO).isEmpty() || (Moneda(Celda(g, r, CANTIDAD)) == 0 && Moneda(Celda(g, r, CANT_BLPQ)) == 0))
                    continue;
                if (s.esOP) {
                    const bool primera = Celda(g, r, AUX_CANTIDAD_INSUMO) == QLatin1String("-1");
                    if (primera != (s.pasada == 1)) continue;
                }
                // The line is worked out once; a transfer's entry repeats
                // what its exit worked out.
                if (!s.espejo) {
                    LineaStock leida;
                    try {
                        leida = LeeLineaStock(g, r, EntradaDeLinea(s, r, signoItems));
                    } catch (...) {
                        // a refused line is left with them too
                        NormalizaCeldasDeLinea(g, r, CeldasDeLinea(g, r, signoItems));
                        throw;
                    }
                    NormalizaCeldasDeLinea(g, r, leida.celdas);
                    for (const ItemLinea& item : leida.items)
                        if (!Blanco(item.serie)) s.seriesNombradas.insert(SerieDelComprobante(leida.articulo, item.serie));
                    s.cantidadItems = leida.cantidadItems;
                    s.lineas << std::move(leida);
                    lineaDeFila.insert(r, int(s.lineas.size()) - 1);
                }
                const LineaStock& l = s.lineas.at(lineaDeFila.value(r));
                for (const ItemLinea& item : l.items) {
                    s.secuencia += 1;
                    ArmaFilaStock(s, l, item, sentencia, valores, fechaSQL);
                    if (p.MuestraCartel)
                        gCartel().CartelMostrar(cancelado, Valor(QStringLiteral("Grabando Stock...")),
                                                Valor(l.articulo + QStringLiteral("  ") + Celda(g, r, DESCRIPCION)),
                                                Valor(QString::number(r) + QStringLiteral(" de ") + QString::number(filas - 1)));
                    if (!ejecuta) {
                        s.Escribe(sentencia);
                        continue;
                    }
                    // Each row is valued once per posting, on its first movement.
                    QString asiento;
                    if (!s.filasValoradas.contains(r)) {
                        s.filasValoradas.insert(r);
                        const PedidoAsiento pedido{.grid = g, .motivo = s.motivo, .TC = p.TC, .Suc = suc, .Nro = nro,
                                                   .letra = letra, .fecha = p.fecha, .TipoMov = 0, .SoloRegistro = r,
                                                   .Secuencia = s.secuenciaAsiento};
                        if (!posteoAsiento) posteoAsiento = asiento_.LeePosteo(pedido);
                        const AsientoGenerado hecho = asiento_.GeneraAsientoStock(pedido, *posteoAsiento);
                        asiento = hecho.texto;
                        s.secuenciaAsiento = hecho.Secuencia;
                    }
                    // the row and its entry joined in the row's own text
                    if (!asiento.isEmpty()) {
                        sentencia.append(QLatin1String("\r\n "));
                        sentencia.append(asiento);
                    }
                    s.Escribe(sentencia);
                }
                if (l.saltaSecuencia) s.secuencia += 1;
            }
        }

        // The inputs of the posted articles; a transfer consumes again with the opposite sign.
        ConsumoInsumos(s);
        if (p.EsTransferencia) {
            s.pasada = 3;
            s.signo = -s.signo;
            ConsumoInsumos(s);
        }

        if (!ejecuta) {
            // The closing entry of the whole grid.
            int tipoMov = 0;
            const QString base = f.TipoBaseComprobante(s.tcOrigen);
            const QString tc = T(p.TC);
            if (Es(tc, QStringLiteral("IR")) && Es(base, QStringLiteral("OC"))) tipoMov = 5;
            else if (Es(tc, QStringLiteral("RMC"))) tipoMov = 5;
            else if (Es(tc, QStringLiteral("IR")) && Es(base, QStringLiteral("RM"))) tipoMov = 4;
            else if (Es(tc, QStringLiteral("RM")) && s.comodato) tipoMov = 2;
            else if (Es(tc, QStringLiteral("RM")) && Es(Cfg(QStringLiteral("CuentaCtroDist")), s.cuentaTexto)) tipoMov = 3;
            else if (Es(tc, QStringLiteral("RM"))) tipoMov = 1;
            const PedidoAsiento pedido{.grid = g, .motivo = s.motivo, .TC = p.TC, .Suc = suc, .Nro = nro, .letra = letra,
                                       .fecha = p.fecha, .TipoMov = tipoMov, .SoloRegistro = 0, .Secuencia = 1};
            p.SqlTemp += QStringLiteral("\r") + asiento_.GeneraAsientoStock(pedido).texto;
        }

        if (diferidos.HayError()) throw ErrorDiferido();
        if (enTransaccion) {
            control(QStringLiteral("COMMIT TRANSACTION"));
            enTransaccion = false;
        }
        if (cartel) gCartel().CartelCerrar();
        diferidos.Muestra();
    } catch (const std::exception& e) {
        const Falla falla = ComoFalla(e);
        if (enTransaccion && d.Conectado() && d.Conexion().NivelTransaccion() > 0) d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        gCartel().CartelCerrar();
        diferidos.Muestra();
        if (!dynamic_cast<const ErrorDiferido*>(&e)) MsgBox(falla.Descripcion, Estilo::Critico, QStringLiteral("Aviso al operador"));
        p.HayError = true;
        p.SqlTemp = sqlInicial;
    }
    // What the rows left in the origin and motive parameters: the motive as
    // a bare code, the origin type as the last row left it (bare after a
    // movement, a literal after a consumption row or when no row was
    // written), the origin voucher as a literal.
    if (!preparados) return;
    p.IdMotivoStock = s.motivo;
    p.TcOrigen = s.tcOrigenCitado ? s.tcOrigenLiteral : s.tcOrigen;
    p.ComprobanteOrigen = LiteralONull(s.cpteOrigen);
}

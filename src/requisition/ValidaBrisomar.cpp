#include "ValidaBrisomar.h"
#include "FrmBrisomar.h"
#include "InsumosBrisomar.h"
#include "ReglasLineaBrisomar.h"
#include "lookup/BuscaArticulo.h"
#include "numbering/ModStock.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Regional.h"
#include "platform/Valor.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Teclas.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <optional>

namespace {
const QString kTitulo = QStringLiteral("Aviso al operador...");

// Grid columns of a line.
enum Col {
    cArticulo = 0, cDescripcion = 1, cUnidad = 3, cCantidad = 4, cPrecio = 5, cCliente = 6, cMarca = 8,
    cPresentacion = 9, cBarra = 10, cUnidadBase = 11, cTcOrigen = 12, cCpteOrigen = 13, cStock = 14, cReserva = 15,
};

// Without regard to case.
template <NombreAscii n>
bool Es(QStringView a) { return EsNombre<n>(a); }

QString Recorta(const QString& t) { return RecortaBlancos(t); }

QString Celda(FrmBrisomar& v, int col) { return v.MSFlexGrid2.TextMatrix(v.MSFlexGrid2.Row(), col); }

// The text of an article row's column, a null read as empty, trimmed.
QString Campo(const Recordset& rs, int columna) { return Recorta(rs.Fields(columna).Texto()); }

// Whether the line in row `fila` of article `articulo`, whose base and
// purchase units are `base` and `compra`, may stand in `unidad`, by the
// rule the save judges it with (EsUnidadDeLinea): its equivalences, and the
// inputs of the order its origin cells name, are read for it.
bool EsUnidadDeLaFila(const Grilla& g, int fila, const QString& articulo, const QString& base, const QString& compra,
                      const QString& unidad) {
    using GrabacionBrisomar::ClaveArticulo;
    const QString tc = Recorta(g.TextMatrix(fila, cTcOrigen)), cpte = Recorta(g.TextMatrix(fila, cCpteOrigen));
    GrabacionBrisomar::InsumosDeOrdenes ordenes;
    return EsUnidadDeLinea(
        ClaveArticulo(Recorta(unidad)), ClaveArticulo(base), ClaveArticulo(compra),
        [&] { return EsUnidadDelArticulo(articulo, unidad); },
        tc.isEmpty() || cpte.isEmpty() ? nullptr : ordenes.De(tc, cpte, Recorta(articulo)));
}

// The columns of an article's row the validation reads, by ordinal (-1 for
// one the row lacks: reading it raises as reading it by name does).
struct ColumnasArticulo {
    int suspendido, bloqueado, unidad, compra, descripcion, barra, tipo, presentacion, costo;
};
ColumnasArticulo BuscaColumnas(const Recordset& rs) {
    return {rs.IndiceCampo(QStringLiteral("Suspendido")), rs.IndiceCampo(QStringLiteral("SUSPENDIDOC")),
            rs.IndiceCampo(QStringLiteral("IdUnidad")),   rs.IndiceCampo(QStringLiteral("ud_cpra")),
            rs.IndiceCampo(QStringLiteral("Descripcion")), rs.IndiceCampo(QStringLiteral("CodigoBarra")),
            rs.IndiceCampo(QStringLiteral("IdTipo")),     rs.IndiceCampo(QStringLiteral("Presentacion")),
            rs.IndiceCampo(QStringLiteral("Costo"))};
}
// Every result of one prepared statement shares one index of its column
// names: the ordinals found for that index hold for all of them, so a load
// looks the names up once, not for every line. The index is kept while it
// is remembered, so another one never takes its address. It takes
// bench-carga-ot's load from 115.3 to 113.3 M instructions (1.7 %; valgrind
// --tool=callgrind
// --toggle-collect='CargaLineasBrisomar::CargaOrdenTrabajo(QString const&)',
// runs of `1000 6` less `1000 2`, over 4).
ColumnasArticulo ColumnasDe(const Recordset& rs) {
    static std::shared_ptr<const IndiceColumnas> indice;
    static ColumnasArticulo columnas{};
    const ResultadoBD* datos = rs.Datos();
    if (datos && datos->indice && datos->indice == indice) return columnas;
    const ColumnasArticulo halladas = BuscaColumnas(rs);
    // looking the names up made the index where the back end gave none
    if (datos && datos->indice) {
        indice = datos->indice;
        columnas = halladas;
    }
    return halladas;
}

// The stock of an article in its base unit in the default deposit, and
// the quantity open requisitions hold of it: the figures a line shows.
// Both are in the base unit: the reserve's lines, asked in other units of
// the article, are converted before they are added. A line keeps them with
// its row, for the article they were read for; its Stock and Reserva cells
// only show them, and the quantity check reads them from the row, never
// back from those cells' text.
struct FigurasStock {
    QString articulo;     // trimmed, as the line's code was when read
    QString unidadBase;   // trimmed
    double stock = 0;
    ReservaArticulo reserva;
};
FigurasStock LeeFiguras(const QString& codigo, const QString& unidadBase) {
    FigurasStock f;
    f.articulo = Recorta(codigo);
    f.unidadBase = Recorta(unidadBase);
    ControlStock(DepositoDelPanol(), codigo, unidadBase, f.stock);
    f.reserva = ReservaBrsm(codigo, unidadBase);
    return f;
}
// The figures into the line's row, and shown in its cells.
void PoneFiguras(Grilla& g, int fila, const FigurasStock& f) {
    g.SetDatoFila(fila, QVariant::fromValue(f));
    g.SetTextMatrix(fila, cStock, Valor(f.stock).Texto());
    g.SetTextMatrix(fila, cReserva, f.reserva.Texto());
}
// The figures the row keeps for `articulo`; none when it keeps none, or
// keeps another article's.
std::optional<FigurasStock> FigurasDeFila(const Grilla& g, int fila, const QString& articulo) {
    const QVariant dato = g.DatoFila(fila);
    if (!dato.canConvert<FigurasStock>()) return std::nullopt;
    FigurasStock f = dato.value<FigurasStock>();
    if (f.articulo.compare(Recorta(articulo), Qt::CaseInsensitive) != 0) return std::nullopt;
    return f;
}

// A quantity as typed, read once: its number and the form the line stores
// it in (four decimals), or why it is refused: not a number, negative, one
// its column cannot hold, or one that four decimals turn into 0.
struct CantidadEscrita {
    bool esNumero = false;
    double numero = 0;
    double guardada = 0;
    std::optional<QString> rechazo;
};
CantidadEscrita LeeCantidad(const QString& valor) {
    CantidadEscrita c;
    c.esNumero = EsNumeroBrisomar(valor, &c.numero);
    if (!c.esNumero) {
        // "-x" is refused for its sign, as its leading number reads.
        c.rechazo = NumeroInicial(valor) < 0 ? QStringLiteral("La cantidad debe ser mayor a cero")
                                             : QStringLiteral("Debe ingresar un valor numérico!!!");
        return c;
    }
    if (c.numero < 0) {
        c.rechazo = QStringLiteral("La cantidad debe ser mayor a cero");
        return c;
    }
    // Whatever the stock control says: a value its column cannot hold
    // would only fail when the requisition is saved.
    if (!ImporteCabe(c.numero, ImporteLinea::Cantidad, &c.guardada)) {
        c.rechazo = QStringLiteral("La cantidad debe ser menor que ") + TopeImporte(ImporteLinea::Cantidad);
        return c;
    }
    // The line is stored with four decimals: it would be stored as 0, which
    // the save passes over.
    if (c.numero > 0 && c.guardada == 0)
        c.rechazo = QStringLiteral("La cantidad es demasiado pequeña: se guarda con cuatro decimales y quedaría en cero");
    return c;
}

// A quantity read as typed (above), and, with the store-room control on,
// the store-room rule (JuzgaStock) against the figures the line keeps; a
// raise in a unit the article has no equivalence for is refused saying
// what to do.
std::optional<QString> CompruebaCantidad(const CantidadEscrita& c, const FigurasStock& figuras,
                                         const QString& articulo, const QString& unidad, double pedida = 0) {
    if (c.rechazo) return c.rechazo;
    if (!ControlaStockPanol()) return {};
    const QString linea = Recorta(unidad), base = figuras.unidadBase;
    switch (JuzgaStock(c.numero, linea, base, figuras.stock, figuras.reserva.EnBase, pedida,
                       [&](double q) { return CantidadEnUnidad(articulo, linea, q, base); })) {
    case JuicioStock::Alcanza:
        return {};
    case JuicioStock::NoAlcanza:
        return QStringLiteral("No hay stock suficiente para la cantidad solicitada");
    case JuicioStock::SinEquivalencia:
        break;
    }
    const QString tope =
        pedida > 0 ? QStringLiteral(" de ") + Valor(pedida).Texto() + QLatin1Char(' ') + linea : QString();
    return QStringLiteral("No se puede controlar el stock de %1 en %2: el artículo no tiene equivalencia de %2 a "
                          "%3, la unidad de su stock, así que la cantidad de la línea no puede subir%4 (sí "
                          "bajar). Para pedir más, pida que se cargue en el maestro de artículos la "
                          "equivalencia de %2 a %3, o borre la línea e ingrese el artículo otra vez, en la "
                          "unidad que el maestro le da.")
        .arg(Recorta(articulo), linea, base, tope);
}

// One check: the message of a refusal, empty when accepted.
class Validacion {
public:
    Validacion(FrmBrisomar& v, CampoTexto& c) : v_(v), c_(c) {}
    // Runs the check; a fault escapes to the caller.
    std::optional<QString> Corre();

private:
    std::optional<QString> Fecha(const QString& valor);
    std::optional<QString> FechaComprometido(const QString& valor);
    void Rellena(const QString& valor, int ancho);
    std::optional<QString> Articulo(const QString& valor);
    std::optional<QString> Unidad(const QString& valor);
    std::optional<QString> Cantidad(const QString& valor);
    std::optional<QString> Precio(const QString& valor);
    std::optional<QString> CpteOrigen(const QString& valor);
    std::optional<QString> Deposito(const QString& valor);
    std::optional<QString> DepositoDestino(const QString& valor, bool transferencia);
    std::optional<QString> DepositoArticulo(const QString& valor);
    bool ExisteDeposito(const QString& valor) {
        return gDatos().ExisteCodigo(QStringLiteral("V_TA_Deposito"), valor, QStringLiteral("IdDeposito"));
    }
    QString TextoDeCaja(const char* campo) {
        const int i = v_.Campos.IndiceCampo(QString::fromLatin1(campo), v_.TxtFields);
        if (i < 0) throw Falla(9, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("CampoValida"));
        return v_.TxtFields[i]->Text();
    }

    FrmBrisomar& v_;
    CampoTexto& c_;
};

std::optional<QString> Validacion::Corre() {
    const QString valor = Recorta(c_.Text());
    const QStringView campo = SinBlancosExtremos(c_.DataField);
    if (valor.isEmpty() && !campo.isEmpty() && kCamposObligatorios.contains(campo, Qt::CaseInsensitive))
        return QStringLiteral("Se debe informar el Campo: ") + c_.DataField;

    // The lines' article and quantity first: every line typed or loaded
    // comes through them (no two of these names are alike).
    if (Es<"IDARTICULO">(campo)) return Articulo(valor);
    if (Es<"CANTIDAD">(campo)) return Cantidad(valor);
    if (Es<"FECHA">(campo)) return Fecha(valor);
    if (Es<"FECHACOMPROMETIDO">(campo)) return FechaComprometido(valor);
    if (Es<"CUENTA">(campo)) {
        if (!gDatos().ExisteCodigo(QStringLiteral("MA_CUENTAS"), valor, QStringLiteral("CODIGO")))
            return QStringLiteral("La Cuenta Informada no Existe!!!");
        return {};
    }
    if (Es<"SUCURSAL">(campo)) {
        Rellena(valor, 4);
        return {};
    }
    if (Es<"NUMERO">(campo)) {
        Rellena(valor, 8);
        return {};
    }
    if (Es<"LETRA">(campo)) return {};
    if (Es<"IdMotivoStock">(campo)) {
        if (valor.isEmpty()) return QStringLiteral("Debe Informar el Motivo de Stock");
        if (!gDatos().ExisteCodigo(QStringLiteral("V_TA_MotivoStock"), valor, QStringLiteral("IdMotivoStock")))
            return QStringLiteral("El motivo de Stock Informado es Inexistente");
        return {};
    }
    if (Es<"IdDeposito">(campo)) return Deposito(valor);
    if (Es<"IdDepositoDestino">(campo)) return DepositoDestino(valor, true);
    if (Es<"DepositoDestino">(campo)) return DepositoDestino(valor, false);
    if (Es<"IdDepositoArt">(campo)) return DepositoArticulo(valor);
    if (Es<"IDUNIDAD">(campo) || Es<"IDLISTAPRECIOARTICULO">(campo)) return Unidad(valor);
    if (Es<"TcOrigen">(campo)) {
        if (!TipoOrigenValido(valor))
            return QStringLiteral("Solo puede informar OT u OP (Orden de trabajo u Orden de produccion)");
        return {};
    }
    if (Es<"CpteOrigen">(campo)) return CpteOrigen(valor);
    // The price cell has no data field of its own; what it holds is stored
    // in a MONEY column all the same.
    if (campo.isEmpty() && &c_ == &v_.txtEdit2 && v_.MSFlexGrid2.Col() == cPrecio) return Precio(valor);
    return {};
}

std::optional<QString> Validacion::Fecha(const QString& valor) {
    if (!EsFechaBrisomar(valor)) return QStringLiteral("La Fecha Ingresada no es válida!!!");
    return {};
}

std::optional<QString> Validacion::FechaComprometido(const QString& valor) {
    if (valor.isEmpty()) return QStringLiteral("Debe informar la fecha!!!");
    QDate entrega, carga;
    if (!EsFechaBrisomar(valor, &entrega)) return QStringLiteral("La Fecha Ingresada no es válida!!!");
    if (!EsFechaBrisomar(TextoDeCaja("fecha"), &carga))
        throw Falla(13, QStringLiteral("No coinciden los tipos: la fecha de carga no es una fecha"),
                    QStringLiteral("CampoValida"));
    if (carga > entrega) return QStringLiteral("La Fecha de entrega no puede ser inferior a la de carga!!!");
    return {};
}

// A number is padded with zeros to the width; other text stays.
void Validacion::Rellena(const QString& valor, int ancho) {
    if (valor.isEmpty()) return;
    double d = 0;
    if (!EsNumeroBrisomar(valor, &d) || std::abs(d) >= 1e15) return;
    const long long n = llround(d);
    const QString cifras = QString::number(std::llabs(n)).rightJustified(ancho, QLatin1Char('0'));
    c_.SetText(n < 0 ? QStringLiteral("-") + cifras : cifras);
}

std::optional<QString> Validacion::Articulo(const QString& valor) {
    Grilla& g = v_.MSFlexGrid2;
    const int fila = g.Row();
    if (valor.isEmpty()) {
        LimpiaFilaGrilla(g, fila, 1);
        return {};
    }
    if (valor == QLatin1String("*")) return {};
    QString codigo = valor;
    Recordset rs;
    struct Cierra {
        Recordset& rs;
        ~Cierra() {
            if (rs.Abierto()) gDatos().CierraRecordset(rs);
        }
    } cierra{rs};
    // "5*TUE8": the quantity before the asterisk is the line's, checked as a
    // typed one. What the checks that need no article refuse is told before
    // the article is looked up, as it would be in its cell: the lookup reads
    // "1e308" as a number no column holds, and 0,00004 as no quantity at all.
    const int asterisco = valor.indexOf(QLatin1Char('*'));
    // Without an asterisk there is no quantity to read.
    const CantidadEscrita leida =
        asterisco < 0 ? CantidadEscrita{} : LeeCantidad(asterisco > 0 ? Recorta(valor.left(asterisco)) : QString());
    if (valor.size() >= 3 && leida.esNumero && leida.numero != 0 && leida.rechazo) return leida.rechazo;
    bool barraPrimero = false;
    QString descripcionBuscada, udBase, lote;
    double prefijo = 0, precio = 0;
    qint16 modo = 0;
    if (!BuscaArticulo(codigo, rs, true, barraPrimero, descripcionBuscada, {}, udBase, {}, prefijo, precio, lote, {},
                       modo)) {
        // The line stays as it stood: only a code accepted changes its
        // other cells.
        return QStringLiteral("El Código Informado no es Correcto");
    }
    if (v_.Grabando) return {};

    const ColumnasArticulo col = ColumnasDe(rs);
    switch (EstadoDeArticulo(rs.Fields(col.suspendido), rs.Fields(col.bloqueado))) {
    case EstadoArticulo::Habilitado:
        break;
    case EstadoArticulo::Suspendido:
        return QStringLiteral("El Código Informado se encuentra suspendido, para utilizarlo debe habilitarlo desde "
                              "Maestro de Articulos");
    case EstadoArticulo::BloqueadoCompras:
        return QStringLiteral("El Código Informado se encuentra bloqueado para compras.") + QStringLiteral("\r\n") +
               QStringLiteral("Para utilizarlo debe habilitarlo desde Maestro de Articulos");
    }

    // Everything is read first and written last: a failure on the way leaves
    // the line as it was.
    const Valor idUnidad = rs.Fields(col.unidad);
    if (idUnidad.EsNulo())
        throw Falla(94, QStringLiteral("Uso no válido de Null: el artículo no tiene unidad"), QStringLiteral("CampoValida"));
    const QString base = Recorta(idUnidad.Texto());
    QString unidad = gFunciones().ValorNoNulo(rs.Fields(col.compra)).Texto();
    unidad = unidad.isEmpty() ? base : Recorta(unidad);
    const QString descripcion = Campo(rs, col.descripcion);
    const QString barra = Campo(rs, col.barra);
    const QString marca = Recorta(gFunciones()
                                      .ValorNoNulo(gDatos().DescripcionCodigo(QStringLiteral("V_TA_TipoArticulo"),
                                                                              Campo(rs, col.tipo),
                                                                              QStringLiteral("Descripcion"),
                                                                              QStringLiteral("IdTipo")))
                                      .Texto());
    const QString presentacion = Campo(rs, col.presentacion);
    const QString costo = Campo(rs, col.costo);
    const FigurasStock figuras = LeeFiguras(codigo, idUnidad.Texto());

    QString cantidad = g.TextMatrix(fila, cCantidad);
    const QString actual = Recorta(g.TextMatrix(fila, cUnidad));
    if (asterisco >= 0 && prefijo != 0) {
        // A new quantity, in the unit the line takes now, checked as if it
        // had been typed in its cell; refused, the line stays as it was.
        if (auto rechazo = CompruebaCantidad(leida, figuras, codigo, unidad)) return rechazo;
        cantidad = Valor(leida.guardada).Texto();
    } else if (Recorta(cantidad).isEmpty()) {
        cantidad = QStringLiteral("1");
    } else if (!actual.isEmpty() && actual.compare(unidad, Qt::CaseInsensitive) != 0) {
        // The quantity the line keeps came in the line's unit (a work order's
        // input is loaded in the order's own unit): the unit stays with it
        // while the article knows it, and on the line's own article even
        // when it does not (24 KG relabelled would be 24 CJ). Another article
        // that does not know it takes the quantity in its own unit, checked
        // there as if typed; refused, the line stays as it was.
        const bool mismoArticulo =
            Recorta(g.TextMatrix(fila, cArticulo)).compare(Recorta(codigo), Qt::CaseInsensitive) == 0;
        if (mismoArticulo || EsUnidadDeLaFila(g, fila, codigo, base, Campo(rs, col.compra), actual))
            unidad = actual;
        else if (auto rechazo = CompruebaCantidad(LeeCantidad(cantidad), figuras, codigo, unidad))
            return rechazo;
    }

    g.SetTextMatrix(fila, cDescripcion, descripcion);
    g.SetTextMatrix(fila, cUnidad, unidad);
    g.SetTextMatrix(fila, cCantidad, cantidad);
    g.SetTextMatrix(fila, cBarra, barra);
    g.SetTextMatrix(fila, cMarca, marca);
    g.SetTextMatrix(fila, cPresentacion, presentacion);
    g.SetTextMatrix(fila, cUnidadBase, base);
    g.SetTextMatrix(fila, cPrecio, costo);
    PoneFiguras(g, fila, figuras);
    // What was typed may be a barcode, a DUN or "qty*code": the line holds
    // the article's own code, the one its reserve and its origin's prepared
    // quantity are kept under; the barcode shows in its own column.
    const QString propio = Recorta(codigo);
    if (!propio.isEmpty() && propio != valor) {
        g.SetTextMatrix(fila, cArticulo, propio);
        c_.SetText(propio);
    }
    return {};
}

std::optional<QString> Validacion::Unidad(const QString& valor) {
    const QString articulo = Celda(v_, cArticulo);
    if (Recorta(articulo) == QLatin1String("*")) return {};
    if (!gDatos().ExisteCodigo(QStringLiteral("V_TA_UNIDAD"), valor, QStringLiteral("IDUNIDAD")))
        return QStringLiteral("La Unidad informada no existe!!!");
    const QString base = Recorta(UnidadArticulo(articulo));
    if (base.isEmpty()) return QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base");
    const QString compra = Recorta(gFunciones()
                                       .ValorNoNulo(gDatos().DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"),
                                                                               Recorta(articulo),
                                                                               QStringLiteral("UD_CPRA"),
                                                                               QStringLiteral("IDARTICULO")))
                                       .Texto());
    if (!EsUnidadDeLaFila(v_.MSFlexGrid2, v_.MSFlexGrid2.Row(), articulo, base, compra, valor))
        return QStringLiteral("La unidad %1 no es una unidad del artículo: ni la suya (%2) ni una que tenga "
                              "equivalencia con ella.")
            .arg(Recorta(valor), base);
    return {};
}

std::optional<QString> Validacion::CpteOrigen(const QString& valor) {
    if (valor.isEmpty()) return {};
    bool existe = false;
    ComprobantesDeOrigen(LiteralSQL::Texto(Recorta(Celda(v_, cTcOrigen))), {LiteralSQL::Texto(valor)},
                         [&existe](const QString&, const QString&) { existe = true; });
    if (!existe) return QStringLiteral("El comprobante no existe");
    return {};
}

std::optional<QString> Validacion::Cantidad(const QString& valor) {
    Grilla& g = v_.MSFlexGrid2;
    const int fila = g.Row();
    const QString articulo = Recorta(Celda(v_, cArticulo));
    const CantidadEscrita cantidad = LeeCantidad(valor);
    if (cantidad.rechazo) return cantidad.rechazo;
    // The figures the line keeps for its article. A line that came without
    // them (a production order's, one whose code was put in by other means)
    // gets them now, as typing its code would have given them, before they
    // are compared; a line of free text ("*") has none: nothing in stock.
    std::optional<FigurasStock> figuras = FigurasDeFila(g, fila, articulo);
    if (!figuras && !articulo.isEmpty() && articulo != QLatin1String("*")) {
        QString base = Recorta(Celda(v_, cUnidadBase));
        if (base.isEmpty()) base = UnidadBaseArticulo(articulo).value_or(QString());
        if (!base.isEmpty()) {
            figuras = LeeFiguras(articulo, base);
            PoneFiguras(g, fila, *figuras);
        }
    }
    // What the line asks for now, in its unit: a quantity that does not
    // raise it needs no stock that the line has not been counted with.
    double pedida = 0;
    if (!EsNumeroBrisomar(Celda(v_, cCantidad), &pedida)) pedida = 0;
    return CompruebaCantidad(cantidad, figuras.value_or(FigurasStock{}), articulo, Celda(v_, cUnidad), pedida);
}

// An empty price is stored as 0.
std::optional<QString> Validacion::Precio(const QString& valor) {
    if (valor.isEmpty()) return {};
    if (!EsNumeroBrisomar(valor)) return QStringLiteral("Debe ingresar un valor numérico!!!");
    if (!ImporteCabe(valor, ImporteLinea::Precio))
        return QStringLiteral("El precio debe ser menor que ") + TopeImporte(ImporteLinea::Precio);
    return {};
}

std::optional<QString> Validacion::Deposito(const QString& valor) {
    if (valor.isEmpty()) return QStringLiteral("Debe Informar el Deposito");
    if (!ExisteDeposito(valor)) return QStringLiteral("El Deposito Informado es Inexistente");
    if (valor != v_.DepositoAnterior && !Recorta(v_.DepositoAnterior).isEmpty() &&
        !Es<"SI">(Cfg(QStringLiteral("PideDepositoEnCptes")))) {
        Grilla& g = v_.MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r)
            if (!Recorta(g.TextMatrix(r, cArticulo)).isEmpty()) g.SetTextMatrix(r, cCliente, valor);
    }
    v_.DepositoAnterior = valor;
    if (!v_.pEsTransferencia) v_.DetalleOn(true);
    return {};
}

std::optional<QString> Validacion::DepositoDestino(const QString& valor, bool transferencia) {
    if (transferencia) {
        if (!v_.pEsTransferencia) return {};
        if (valor.isEmpty()) return QStringLiteral("Debe Informar el Deposito");
        if (!ExisteDeposito(valor)) return QStringLiteral("El Deposito Informado es Inexistente");
        if (valor == Recorta(TextoDeCaja("IdDeposito")))
            return QStringLiteral("El Deposito Destino no puede ser igual al Depósito Origen");
        v_.DetalleOn(true);
        return {};
    }
    if (valor.isEmpty()) return QStringLiteral("Debe Informar el Deposito de Destino");
    if (!ExisteDeposito(valor)) return QStringLiteral("El Deposito Informado es Inexistente");
    if (valor == Recorta(TextoDeCaja("iddeposito")))
        return QStringLiteral("El Deposito de origen es igual al de Destino, no es posible realizar la transferencia");
    return {};
}

std::optional<QString> Validacion::DepositoArticulo(const QString& valor) {
    if (!ExisteDeposito(valor)) return QStringLiteral("El Deposito Informado es Inexistente");
    double stock = 0;
    ControlStock(valor, Celda(v_, cArticulo), Recorta(Celda(v_, cPrecio)), stock);
    // Column 31 is beyond the lines grid: the write raises and is reported.
    v_.MSFlexGrid2.SetTextMatrix(v_.MSFlexGrid2.Row(), 31, Valor(stock).Texto());
    return {};
}
}

bool EsFechaBrisomar(const QString& texto, QDate* fecha) {
    const QString t = RecortaBlancos(texto);
    // A time alone is no date for these boxes; a date followed by its time
    // (a stored requisition's load date) is.
    static const QRegularExpression soloHora(QStringLiteral("^\\d{1,2}:\\d{1,2}(?::\\d{1,2})?$"));
    if (t.isEmpty() || soloHora.match(t).hasMatch()) return false;
    QDateTime d;
    if (!LeeFecha(t, &d) || !d.date().isValid()) return false;
    if (fecha) *fecha = d.date();
    return true;
}

bool EsNumeroBrisomar(const QString& texto, double* numero) { return LeeNumeroTexto(texto, numero); }

std::optional<double> ReservaQueMuestra(const Grilla& g, int fila, const QString& articulo,
                                        const QString& unidadBase) {
    const std::optional<FigurasStock> f = FigurasDeFila(g, fila, articulo);
    if (!f || f->unidadBase.compare(Recorta(unidadBase), Qt::CaseInsensitive) != 0) return std::nullopt;
    return f->reserva.EnBase;
}

namespace {
// Just above the largest value of DECIMAL(18,4) and of MONEY: at these
// magnitudes a double no longer tells the last decimals apart, so the bound
// is the first value the column cannot hold.
constexpr double kTopeCantidad = 1e14;
constexpr double kTopePrecio = 922337203685477.5;
}

bool ImporteCabe(const QString& texto, ImporteLinea tipo, double* valor) {
    double d = 0;
    return EsNumeroBrisomar(texto, &d) && ImporteCabe(d, tipo, valor);
}

bool ImporteCabe(double d, ImporteLinea tipo, double* valor) {
    const double redondeado = Valor::Moneda(d).ComoDoble();
    const double tope = tipo == ImporteLinea::Cantidad ? kTopeCantidad : kTopePrecio;
    if (!std::isfinite(redondeado) || !(std::fabs(redondeado) < tope)) return false;
    if (valor) *valor = redondeado;
    return true;
}

QString TopeImporte(ImporteLinea tipo) {
    return tipo == ImporteLinea::Cantidad
               ? QStringLiteral("100000000000000")
               : QStringLiteral("922337203685477") + QString(Regional::SeparadorDecimal()) + QStringLiteral("5");
}

void CampoValidaBrisomar(FrmBrisomar& v, CampoTexto& caja) {
    // A value refused: true when the refusal is to be shown (OmitirMensaje
    // silences one refusal).
    const auto rehusa = [&v] {
        v.ConError = Valor(true);
        if (!v.OmitirMensaje) return true;
        v.OmitirMensaje = false;
        return false;
    };
    std::optional<QString> mensaje;
    // A check that could not finish refuses the value; Retry runs it again.
    const bool hecha = CorrePaso([&] {
        v.ConError = Valor(false);
        mensaje = Validacion(v, caja).Corre();
    }, [&](const Falla& falla) {
        // a database busy past the time-out while GRABAR or BORRAR checks
        // the window: the action asks it as its save does
        if (v.Grabando && falla.Numero == kBaseOcupada) throw falla;
        return rehusa() ? gFunciones().MensajeError(falla, QStringLiteral("CAMPO_VALIDA")) : 0;
    }, Pasos::Regla::SoloReintentar);
    if (hecha && mensaje && rehusa()) MsgBox(*mensaje, Estilo::Critico | Estilo::SoloAceptar, kTitulo);
}

/*
 * Lays out the columns of a voucher's grids for one voucher type, and binds each grid's editing
 * box to the column it edits. InicializaGrids reads the type's system and its flag keys once into
 * a Condiciones, then hands them to one layout function per grid. Each layout works through a
 * Disposicion, which clears and sizes the grid, measures widths through the caller's measurer and
 * restores the grid's redraw setting when it goes out of scope. Widths are set in a fixed order,
 * so later steps adjust or overwrite widths set earlier. The binding half picks a fixed table by
 * the box's name and returns that table's row for a column, or the cleared binding.
 */
#include "GrillasCpte.h"
#include "ColumnasCpte.h"
#include "platform/Falla.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include <QFontMetricsF>
#include <cmath>
#include <initializer_list>

using namespace ColCpte;

// The metrics are captured by value, so the measurer does not depend on the font object's
// lifetime. Qt's advance in pixels is scaled to twips and rounded; for example, 100.4 pixels at 15
// twips a pixel gives 1506.
MedidorTexto MedidorDeFuente(const QFont& fuente) {
    return [metricas = QFontMetricsF(fuente)](const QString& texto) {
        return int(std::lround(metricas.horizontalAdvance(texto) * Grilla::TwipsPorPixel));
    };
}

namespace {

// Letter case is ignored, but blanks count: "SI " does not equal "SI".
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
// A flag key is set when its value is "SI", any case, untrimmed.
bool EsSi(const char* clave) { return Igual(Cfg(QString::fromLatin1(clave)), "SI"); }

// Every missing object is reported as fault 91 with InicializaGrids as its source, even when a
// layout helper raises it.
[[noreturn]] void FaltaObjeto(const char* que) {
    throw Falla(91, QStringLiteral("Variable de objeto o bloque With no establecido (%1)").arg(QLatin1String(que)),
                QStringLiteral("InicializaGrids"));
}

// Word starts after a blank, tab or line break; every other letter goes to
// lower case. Nothing is trimmed.
QString NombrePropio(const QString& texto) {
    // For example, "  mAT prima" becomes "  Mat Prima"; NUL, space and codes 9 to 13 start a new
    // word.
    QString r = texto;
    bool inicio = true;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        const bool separador = u == 0 || u == ' ' || (u >= 9 && u <= 13);
        if (separador) {
            inicio = true;
            continue;
        }
        c = inicio ? c.toUpper() : c.toLower();
        inicio = false;
    }
    return r;
}

// Lays out one grid: widths measured in capital X's or by a sample text.
class Disposicion {
public:
    // Redraw is switched off while columns change, and the saved setting is restored by the
    // destructor even when a fault unwinds the layout. The measurer is held by reference, so a
    // Disposicion must not outlive the caller's measurer.
    Disposicion(Grilla& g, const MedidorTexto& m) : g_(g), m_(m), redraw_(g.Redraw()) { g_.SetRedraw(false); }
    ~Disposicion() { g_.SetRedraw(redraw_); }
    Disposicion(const Disposicion&) = delete;
    Disposicion& operator=(const Disposicion&) = delete;

    void Prepara(int filas, int columnas) {
        g_.Clear();
        g_.SetRows(filas);
        g_.SetCols(columnas);
    }
    int Mide(const QString& texto) const {
        // An empty measurer raises fault 91 instead of calling an empty std::function.
        if (!m_) FaltaObjeto("obj");
        return m_(texto);
    }
    // X(7), for example, is the measured width of "XXXXXXX", so widths follow the caller's font.
    int X(int n) const { return Mide(QString(n, QLatin1Char('X'))); }
    int Ancho(int c) const { return g_.ColWidth(c); }
    void Ancho(int c, int twips) { g_.SetColWidth(c, twips); }
    void Titulo(int c, const QString& t) { g_.SetTextArray(c, t); }
    void Columna(int c, int twips, const QString& t) {
        Ancho(c, twips);
        Titulo(c, t);
    }
    void Izquierda(int c) { g_.SetColAlignment(c, Grilla::IzquierdaCentro); }
    // A negative amount narrows the column.
    void Suma(int c, int twips) { Ancho(c, Ancho(c) + twips); }
    // Column `destino` takes the widths of `origenes`, which become hidden.
    void Absorbe(int destino, std::initializer_list<int> origenes) {
        for (int o : origenes) {
            Suma(destino, Ancho(o));
            Ancho(o, 0);
        }
    }
    void Oculta(int c, const QString& titulo) { Columna(c, 0, titulo); }
    void OcultaSinTitulo(int desde, int hasta) {
        for (int c = desde; c <= hasta; ++c) Oculta(c, {});
    }

private:
    Grilla& g_;
    const MedidorTexto& m_;
    bool redraw_;
};

struct Condiciones {
    QString sistema;
    bool stock = false, ventas = false, compras = false;
    bool ocultaImportes = false;
    bool muestraDeposito = false;
    bool maderera = false;
};

// The code is trimmed, fixed to 4 characters and quote-doubled for the query, but the OP, OT and
// PR checks below compare TC as given, ignoring letter case. OP always hides amounts; OT hides
// them only under NoMostrarImportesEnOT and never shows the deposit; PR never shows it; any other
// type shows it when PideDepositoEnCptes is SI.
Condiciones LeeCondiciones(const QString& TC) {
    Condiciones k;
    Recordset rs;
    gDatos().AbreRecordset(QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE with(nolock) WHERE CODIGO = '") +
                               LiteralSQL::Dobla(gFunciones().AnchoFijo(RecortaBlancos(TC), 4)) + QStringLiteral("'"),
                           rs, nullptr, 0, 1);
    // A voucher type missing from V_TA_CPTE belongs to no system.
    if (!rs.Eof()) k.sistema = RecortaBlancos(gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("Sistema"))).Texto());
    rs.Close();
    k.stock = Igual(k.sistema, "STOCK");
    k.ventas = Igual(k.sistema, "VENTAS");
    // The comparison ignores letter case, so a system of "COMPRAS" also matches.
    k.compras = Igual(k.sistema, "Compras");
    // Timber-trade columns apply only to sales vouchers, and only while gMaderera is set.
    k.maderera = k.ventas && gMaderera;

    const bool pideDeposito = EsSi("PideDepositoEnCptes");
    if (Igual(TC, "OP")) {
        k.ocultaImportes = true;
        k.muestraDeposito = pideDeposito;
    } else if (Igual(TC, "OT")) {
        k.ocultaImportes = EsSi("NoMostrarImportesEnOT");
    } else if (!Igual(TC, "PR")) {
        k.muestraDeposito = pideDeposito;
    }
    return k;
}

// With amounts hidden, the description absorbs the amount and total columns, and for an OT the
// quantity too. That makes the description X(37) plus two X(11), plus X(7) for an OT.
void GrillaTareas(Grilla& g, CampoTexto* TxtEdit, const MedidorTexto& obj, const QString& TC, const Condiciones& k) {
    Disposicion d(g, obj);
    d.Prepara(2, COLUMNAS_TAREAS);
    d.Columna(TAREA_CODIGO, d.X(7), QStringLiteral("Código"));
    d.Columna(TAREA_DESCRIPCION, d.X(37), QStringLiteral("Descripción"));
    d.Izquierda(TAREA_DESCRIPCION);
    d.Columna(TAREA_CANTIDAD, d.X(7), QStringLiteral("Cantidad"));
    d.Columna(TAREA_IMPORTE, d.X(11), QStringLiteral("Importe"));
    d.Columna(TAREA_TOTAL, d.X(11), QStringLiteral("Total"));
    if (k.ocultaImportes) {
        d.Absorbe(TAREA_DESCRIPCION, {TAREA_IMPORTE, TAREA_TOTAL});
        if (Igual(RecortaBlancos(TC), "OT")) d.Absorbe(TAREA_DESCRIPCION, {TAREA_CANTIDAD});
    }
    d.Oculta(TAREA_IMPORTE_SIN_IVA, QStringLiteral("ImporteSinIVA"));
    d.Oculta(TAREA_AUX_OBSERV_ADIC, QStringLiteral("AuxObservAdic"));
    d.Oculta(TAREA_AUX_ES_EXENTO, QStringLiteral("AuxEsExento"));
    d.Oculta(TAREA_AUX_FECHA_INICIO, QStringLiteral("AuxFechaInicio"));
    d.Oculta(TAREA_AUX_FECHA_FIN, QStringLiteral("AuxFechaFin"));
    d.Oculta(TAREA_AUX_ID_TECNICO, QStringLiteral("AuxIdTecnico"));
    d.Oculta(TAREA_CODIGO_ORIGINAL, QStringLiteral("CodigoOriginal"));
    d.Oculta(TAREA_AUX_FECHA_REAL_INICIO, QStringLiteral("AuxFechaREALInicio"));
    d.Oculta(TAREA_AUX_FECHA_REAL_FIN, QStringLiteral("AuxFechaREALFin"));
    d.Oculta(TAREA_AUX_CUENTA_CONTABLE, QStringLiteral("AuxCuentaContable"));
    d.Oculta(TAREA_PRIORIDAD, QStringLiteral("Prioridad"));
    d.Oculta(TAREA_USUARIO, QStringLiteral("Usuario"));
    d.Oculta(TAREA_AUX_TASA_IVA, QStringLiteral("AuxTasaIVA"));
    d.Oculta(TAREA_AUX_FH_PRESENTACION, QStringLiteral("AuxFhPresentacion"));
    d.Oculta(TAREA_AUX_FH_EMISION, QStringLiteral("AuxFhEmision"));
    d.Oculta(TAREA_AUX_NRO_EXP, QStringLiteral("AuxNroExp"));
    d.Oculta(TAREA_AUX_FH_ENTREGA, QStringLiteral("AuxFhEntrega"));
    // The box is checked only after the layout, so a missing TxtEdit raises fault 91 with the grid
    // already laid out.
    if (!TxtEdit) FaltaObjeto("TxtEdit");
    TxtEdit->SetVisible(false);
}

void GrillaArticulos(Grilla& g, CampoTexto* txtEdit2, const MedidorTexto& obj, const QString& TC,
                     const Condiciones& k, const QString& titulo) {
    Disposicion d(g, obj);
    d.Prepara(2, COLUMNAS_ARTICULOS);

    d.Columna(ARTICULO, d.X(15), titulo);
    d.Izquierda(ARTICULO);
    // Stock vouchers show no price list or discount, so their description starts 10 X's wider.
    d.Columna(DESCRIPCION, d.X(k.stock ? 39 : 29), QStringLiteral("Descripción"));
    d.Izquierda(DESCRIPCION);
    // The list column starts hidden and is shown only under the key below.
    d.Columna(LISTA, 0, QStringLiteral("Lista"));

    // A price list per line takes room from the code and the description.
    if (k.ventas && EsSi("V_ListaPreciosPorItemArticulos")) {
        d.Suma(ARTICULO, -d.X(1));
        d.Suma(DESCRIPCION, -d.X(3));
        d.Ancho(LISTA, d.X(4));
    }

    d.Columna(UD, d.X(4), QStringLiteral("UD"));
    d.Columna(CANTIDAD, d.X(6), QStringLiteral("Cant."));
    // The equivalence columns stay hidden unless ConfirmaUDEquiv is SI.
    d.Ancho(UD_EQUIV, 0);
    d.Ancho(CANT_EQUIV, 0);
    if (EsSi("ConfirmaUDEquiv")) {
        d.Columna(UD_EQUIV, d.X(7), QStringLiteral("UDEquiv"));
        d.Columna(CANT_EQUIV, d.X(9), QStringLiteral("Cant. Equiv"));
    }
    d.Columna(DEPOSITO, k.muestraDeposito ? d.X(4) : 0, QStringLiteral("Dep."));
    d.Columna(IMPORTE, d.X(11), QStringLiteral("Importe"));

    // A discount per line takes room from the price, the code and the description.
    if (!k.stock) {
        d.Columna(PORC_DTO, 0, QStringLiteral("% Dto."));
        // k.ventas and k.compras cannot both hold, since the system matches one name, so the
        // discount narrowing runs at most once. Only the purchases key is trimmed before the
        // comparison.
        const auto descuento = [&] {
            d.Suma(IMPORTE, -d.X(1));
            d.Suma(ARTICULO, -d.X(1));
            d.Suma(DESCRIPCION, -d.X(3));
            d.Ancho(PORC_DTO, d.X(5));
        };
        if (k.ventas && EsSi("V_DescuentoPorArticulos")) descuento();
        if (k.compras && Igual(RecortaBlancos(Cfg(QStringLiteral("ComprasDescuentoPorArticulo"))), "SI")) descuento();
    } else {
        d.Columna(PORC_DTO, 0, {});
    }

    // The total column is always hidden; TOTAL_VISIBLE is the one shown, and it is shown only
    // outside stock vouchers.
    d.Columna(TOTAL, 0, QStringLiteral("Total"));
    if (!k.stock) d.Columna(TOTAL_VISIBLE, d.X(10), QStringLiteral("TOTAL"));
    else d.Columna(TOTAL_VISIBLE, 0, {});
    if (k.ocultaImportes) d.Absorbe(DESCRIPCION, {IMPORTE, TOTAL, TOTAL_VISIBLE});

    d.Oculta(AUX_ES_EXENTO, QStringLiteral("AuxEsExento"));
    d.Oculta(AUX_PRECIO_SIN_IVA, QStringLiteral("AuxPrecioSinIVA"));

    if (!k.stock) {
        d.Columna(IMPUESTOS, d.X(10), QStringLiteral("Impuestos"));
        d.Columna(ITC, EsSi("TransporteCombustibles") ? d.X(10) : 0, QStringLiteral("ITC"));
    } else {
        d.Columna(IMPUESTOS, 0, {});
    }

    d.Oculta(AUX_PIDE_SERIE, QStringLiteral("AuxPideSerie"));
    d.Oculta(AUX_PIDE_LOTE, QStringLiteral("AuxPidelote"));
    d.Oculta(AUX_ES_PERECEDERO, QStringLiteral("Auxesperecedero"));
    d.Oculta(AUX_PIDE_TALLE, QStringLiteral("AuxPideTalle"));
    d.Oculta(AUX_PIDE_EQUIVALENCIA, QStringLiteral("AuxPideEquivalencia"));
    d.Oculta(AUX_INSUMOS_POR_PORCENTAJE, QStringLiteral("Aux_InsumosPorPorcentaje"));
    d.Oculta(MOTIVO_STOCK, QStringLiteral("MotivoStock"));
    d.Oculta(CONTROLADO_POR, QStringLiteral("ControladoPor"));

    // Lots and series are typed in the grid only in a customs return.
    if (Igual(TC, "DVPE")) {
        d.Columna(AUX_NRO_SERIE, d.Mide(QStringLiteral("Nro. de Serie")), QStringLiteral("Nro. Serie"));
        d.Columna(AUX_NRO_LOTE, d.Mide(QStringLiteral("Nro. de Lote")), QStringLiteral("Nro. Lote"));
    } else {
        d.Oculta(AUX_NRO_SERIE, QStringLiteral("AuxNroSerie"));
        d.Oculta(AUX_NRO_LOTE, QStringLiteral("AuxNroLote"));
    }
    d.Oculta(AUX_RESTO_POR_APLICAR, QStringLiteral("AuxRestoPorAplicar"));

    // A stock voucher carries no prices: the description takes their room.
    if (k.stock) {
        // The description gains the price width less 480 twips; for example, a price column
        // measured at 1650 gives it 1170 more. The unit and quantity columns then widen by 4 and 7
        // X's.
        d.Suma(DESCRIPCION, d.Ancho(IMPORTE) - 480);
        d.Ancho(IMPORTE, 0);
        d.Absorbe(DESCRIPCION, {TOTAL});
        d.Suma(UD, d.Mide(QStringLiteral("XXXX")));
        d.Suma(CANTIDAD, d.Mide(QStringLiteral("XXXXXXX")));
    }

    d.Oculta(AUX_RUBRO_ARTICULO, QStringLiteral("AuxRubroArticulo"));
    d.Oculta(AUX_TIPO_ARTICULO, QStringLiteral("AuxTipoArticulo"));
    d.Oculta(AUX_LISTA_CON_IVA, QStringLiteral("AuxListaConIVA"));
    d.Oculta(AUX_PRECIO_CON_IVA, QStringLiteral("AuxPrecioConIVA"));
    d.Oculta(AUX_CANTIDAD_INSUMO, QStringLiteral("AuxCantidadInsumo"));
    d.Oculta(AUX_IMPORTE_DESCUENTO_ARTICULO, QStringLiteral("AuxImporteDescuentoArticulo"));
    d.Oculta(AUX_TIPO_COEFICIENTE, QStringLiteral("AuxTipoCoeficiente"));
    d.Oculta(AUX_COEFICIENTE, QStringLiteral("AuxCoeficiente"));
    d.Oculta(AUX_STOCK_DISPONIBLE, QStringLiteral("AuxStockDisponible"));
    d.Oculta(AUX_STOCK_MINIMO, QStringLiteral("AuxStockMinimo"));
    d.Columna(IVA, d.X(10), QStringLiteral("IVA"));
    d.Oculta(AUX_CPTE_ORIGEN, QStringLiteral("AuxCpteOrigen"));
    d.Oculta(AUX_ID_CPTE_ORIGEN, QStringLiteral("AuxIdCpteOrigen"));
    d.Oculta(AUX_CODIGO_PERCEPCION, QStringLiteral("AuxCodigoPercepcion"));
    d.Oculta(LOTE_ORIGEN, QStringLiteral("Lote_Origen"));
    d.Oculta(LOTE_ADUANA, QStringLiteral("Lote_Aduana"));

    // The ranges are inclusive and rely on the column order of ColumnasCpte.h. Where they cover
    // columns given headers above, those headers are blanked, because the later call wins.
    d.OcultaSinTitulo(COSTO, CUENTA_ARTICULO);
    d.OcultaSinTitulo(UD_BASE, AUX_PIDE_TALLE);
    // These four columns were named above; here they end with empty headers. In the timber case,
    // CONTROLADO_POR is shown again below as ML/M2.
    for (int c : {AUX_INSUMOS_POR_PORCENTAJE, MOTIVO_STOCK, CONTROLADO_POR, AUX_PIDE_EQUIVALENCIA}) d.Oculta(c, {});

    d.Columna(CANT_BLPQ, d.Mide(QStringLiteral("XXXXX")), QStringLiteral("Bl/Pq"));
    d.Columna(COD_PROVEEDOR, d.Mide(QStringLiteral("XXXXXXXXXXX")), QStringLiteral("Cod.Proveedor"));

    d.OcultaSinTitulo(CANT_M3, CANT_M3);
    d.OcultaSinTitulo(CANT_KG, UD_GUARDADA);
    d.OcultaSinTitulo(CPTE_FUENTE, 82);  // through the last data column before PideMedidas

    // Timber sales price per unit of measure: thickness, width, length, unit and unit price are
    // shown, and the plain price column is hidden.
    if (k.maderera) {
        const int siete = d.Mide(QStringLiteral("XXXXXXX"));
        d.Columna(ESPESOR, siete, QStringLiteral("Espesor"));
        d.Columna(ANCHO, siete, QStringLiteral("Ancho"));
        d.Columna(LARGO, siete, QStringLiteral("Largo"));
        d.Columna(UD_PR, d.Mide(QStringLiteral("XXXX")), QStringLiteral("UD"));
        d.Columna(IMPORTE_UD, d.Mide(QStringLiteral("XXXXXXXXX")), QStringLiteral("Importe"));
        d.Ancho(IMPORTE, 0);
        d.Columna(CONTROLADO_POR, d.X(10), QStringLiteral("ML/M2"));
    } else {
        for (int c : {ESPESOR, ANCHO, UD_PR, IMPORTE_UD}) d.Ancho(c, 0);
    }

    d.Oculta(PIDE_MEDIDAS, QStringLiteral("PideMedidas"));
    d.Oculta(LARGO_ANT, QStringLiteral("LargoAnt"));
    d.Ancho(OFERTA, 0);
    d.Oculta(EN_COMODATO, QStringLiteral("EnComodato"));
    d.Oculta(MK_BASE_FAMILIA, QStringLiteral("MKBaseFamilia"));
    d.Oculta(COD_ERROR, QStringLiteral("CodError"));
    d.Oculta(MONEDA, QStringLiteral("Moneda"));
    d.Oculta(COTIZACION, QStringLiteral("Cotizacion"));
    d.Oculta(AUX_SECUENCIA_ORIGEN, QStringLiteral("AuxSecuenciaOrigen"));
    d.Oculta(AUX_REDONDEO_LINEA, QStringLiteral("AuxRedondeoLinea"));
    d.Oculta(COLOR_DEFAULT, QStringLiteral("ColorDefault"));
    d.Oculta(SEXO_DEFAULT, QStringLiteral("SexoDefault"));

    // Unlike the other boxes, a missing txtEdit2 is not a fault.
    if (txtEdit2) txtEdit2->SetVisible(false);
}

void GrillaOtros(Grilla& g, CampoTexto* txtEdit3, const MedidorTexto& obj, const Condiciones& k) {
    // The box is checked and emptied before the Disposicion exists, so a missing txtEdit3 leaves
    // this grid untouched.
    if (!txtEdit3) FaltaObjeto("txtEdit3");
    txtEdit3->SetText({});
    Disposicion d(g, obj);
    d.Prepara(2, COLUMNAS_OTROS);
    d.Columna(OTROS_DETALLE, d.X(49), QStringLiteral("Detalle"));
    d.Izquierda(OTROS_DETALLE);
    d.Columna(OTROS_IMPORTE_SIN_IVA, d.X(11), QStringLiteral("Importe S/Iva"));
    d.Columna(OTROS_IMPORTE, d.X(11), QStringLiteral("Importe"));
    d.Columna(OTROS_CUENTA, 0, QStringLiteral("Cuenta"));
    // With amounts hidden, the detail column absorbs both amount columns.
    if (k.ocultaImportes) d.Absorbe(OTROS_DETALLE, {OTROS_IMPORTE_SIN_IVA, OTROS_IMPORTE});
    d.Oculta(5, {});
    d.Oculta(4, {});
}

// This grid has no editing box and no conditional columns; it is always laid out the same way.
void GrillaItems(Grilla& g, const MedidorTexto& obj) {
    Disposicion d(g, obj);
    d.Prepara(5, COLUMNAS_ITEMS);
    d.Columna(ITEMS_DESCRIPCION, d.X(50), QStringLiteral("Descripcion"));
    d.Izquierda(ITEMS_DESCRIPCION);
    d.Columna(ITEMS_CANTIDAD_ITEMS, d.X(15), QStringLiteral("Cantidad ITEM'S"));
    d.Columna(ITEMS_CANTIDAD, d.X(10), QStringLiteral("Cantidad"));
}

}  // namespace

void InicializaGrids(Grilla* MSFlexGrid1, Grilla* MSFlexGrid2, Grilla* MSFlexGrid3, CampoTexto* TxtEdit,
                     CampoTexto* txtEdit2, CampoTexto* txtEdit3, const MedidorTexto& obj, const QString& TC,
                     Grilla* MSFlexGrid4) {
    // The conditions are read once, before any grid, so a failing system query leaves every grid
    // as it was. The grids are then laid out in a fixed order: tasks, articles, others, items.
    const Condiciones k = LeeCondiciones(TC);
    if (MSFlexGrid1) GrillaTareas(*MSFlexGrid1, TxtEdit, obj, TC, k);

    QString titulo = Cfg(QStringLiteral("NombreArticulos"));
    // A blank NombreArticulos falls back to "Código". The title is then put in proper case; for
    // example, "ARTICULOS" becomes "Articulos".
    if (RecortaBlancos(titulo).isEmpty()) titulo = QStringLiteral("Código");
    titulo = NombrePropio(titulo);
    if (MSFlexGrid2) GrillaArticulos(*MSFlexGrid2, txtEdit2, obj, TC, k, titulo);

    if (MSFlexGrid3) GrillaOtros(*MSFlexGrid3, txtEdit3, obj, k);
    if (MSFlexGrid4) GrillaItems(*MSFlexGrid4, obj);
}

// ---- Cell-editor binding -------------------------------------------------------------

namespace {

// One bound column: grid column, data field, maximum length (0 leaves no limit) and lookup table
// (empty for none).
struct FilaVinculo {
    int columna;
    const char* campo;
    int largo;
    const char* tabla;
};

constexpr FilaVinculo kTareas[] = {
    {0, "IdTarea", 4, "v_ta_tareas"},
    {1, "Descripcion", 0, ""},
    {2, "HorasEstimadas", 0, ""},
    {3, "ValorHora", 0, ""},
    {4, "Total", 0, ""},
};

constexpr FilaVinculo kArticulos[] = {
    {0, "IdArticulo", 35, "v_ma_articulos"},
    {1, "Descripcion", 50, ""},
    {2, "IdListaPrecioArticulo", 4, "V_MA_PRECIOS"},
    {3, "Espesor", 0, ""},
    {4, "Ancho", 0, ""},
    {5, "IdUnidad", 4, "V_TA_UNIDAD"},
    {6, "IdDepositoArt", 4, "V_TA_DEPOSITO"},
    {7, "Cantidad", 0, ""},
    {8, "Largo", 0, ""},
    {9, "IdUnidadEquiv", 4, "V_TA_UNIDAD"},
    {10, "CantidadEquiv", 0, ""},
    {11, "PorcDtoArticulo", 0, ""},
    {12, "Ud_Pr", 4, "V_TA_UNIDAD"},
    {13, "Importe_Ud", 0, ""},
    {14, "ArtImporte", 0, ""},
    {15, "Total", 0, ""},
    {40, "Impuestos", 0, ""},
    {93, "ITC", 0, ""},
};

constexpr FilaVinculo kOtros[] = {
    {0, "OCDescripcion", 200, "MA_CUENTAS/SOLOIMPUTABLES"},
    {1, "OCImporteSinIva", 0, ""},
    {2, "OCImporte", 0, ""},
};

struct Tabla {
    const FilaVinculo* filas = nullptr;
    int cuantas = 0;
};

// The row count is taken from the array's size, so adding a row to a table needs no other change.
template <int N>
Tabla De(const FilaVinculo (&filas)[N]) { return {filas, N}; }

// The name is trimmed and letter case is ignored; four box names share the article table. An
// unknown name gets an empty table, so the lookups below find nothing.
Tabla TablaDeCaja(const QString& nombreCaja) {
    const QString nombre = RecortaBlancos(nombreCaja);
    if (Igual(nombre, "TxtEdit")) return De(kTareas);
    for (const char* n : {"TxtEdit2", "TXTAUX1", "TXTAUX2", "TXTAUX3"})
        if (Igual(nombre, n)) return De(kArticulos);
    if (Igual(nombre, "TxtEdit3")) return De(kOtros);
    return {};
}

VinculoColumna Vinculo(const FilaVinculo& f) {
    return {QString::fromLatin1(f.campo), QString::fromLatin1(f.tabla), f.largo};
}

}  // namespace

// The search is linear and the first row with that column wins. When no row matches, the result is
// the default-constructed binding.
VinculoColumna VinculoCpte(const QString& nombreCaja, long columna) {
    const Tabla t = TablaDeCaja(nombreCaja);
    for (int i = 0; i < t.cuantas; ++i)
        if (t.filas[i].columna == columna) return Vinculo(t.filas[i]);
    return {};
}

// The hash is keyed by grid column; an unknown box gives an empty hash.
QHash<int, VinculoColumna> VinculosCpte(const QString& nombreCaja) {
    QHash<int, VinculoColumna> r;
    const Tabla t = TablaDeCaja(nombreCaja);
    for (int i = 0; i < t.cuantas; ++i) r.insert(t.filas[i].columna, Vinculo(t.filas[i]));
    return r;
}

// The fields are cleared before the lookup, then take the binding found. An unknown box or column
// leaves DataField and Tag empty and MaxLength at 0.
void TextPropiedades(CampoTexto& Texto, long Columna) {
    Texto.DataField.clear();
    Texto.SetMaxLength(0);
    Texto.Tag.clear();
    const VinculoColumna v = VinculoCpte(Texto.Name, Columna);
    Texto.DataField = v.campo;
    Texto.SetMaxLength(v.largo);
    Texto.Tag = v.tabla;
}

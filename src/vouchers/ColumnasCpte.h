#pragma once
// Column indexes of the voucher grids as the common voucher class lays them
// out. Row 0 holds the headers; data rows start at row 1. Every module of the
// voucher class takes its columns from here, never from a bare number.
// Columns without a constant carry nothing any routine reads.

namespace ColCpte {

// Task grid (MSFlexGrid1), 24 columns
inline constexpr int TAREA_CODIGO = 0;
inline constexpr int TAREA_DESCRIPCION = 1;
inline constexpr int TAREA_CANTIDAD = 2;
inline constexpr int TAREA_IMPORTE = 3;
inline constexpr int TAREA_TOTAL = 4;
inline constexpr int TAREA_AUX_ES_EXENTO = 5;
inline constexpr int TAREA_IMPORTE_SIN_IVA = 6;
inline constexpr int TAREA_AUX_OBSERV_ADIC = 7;
inline constexpr int TAREA_AUX_FECHA_INICIO = 8;
inline constexpr int TAREA_AUX_FECHA_FIN = 9;
inline constexpr int TAREA_AUX_ID_TECNICO = 10;
inline constexpr int TAREA_CODIGO_ORIGINAL = 11;
inline constexpr int TAREA_AUX_FECHA_REAL_INICIO = 12;
inline constexpr int TAREA_AUX_FECHA_REAL_FIN = 13;
inline constexpr int TAREA_AUX_CUENTA_CONTABLE = 14;
inline constexpr int TAREA_PRIORIDAD = 15;
inline constexpr int TAREA_USUARIO = 16;
inline constexpr int TAREA_AUX_FH_PRESENTACION = 17;
inline constexpr int TAREA_AUX_FH_EMISION = 18;
inline constexpr int TAREA_AUX_NRO_EXP = 19;
inline constexpr int TAREA_AUX_FH_ENTREGA = 20;
inline constexpr int TAREA_AUX_TASA_IVA = 23;
inline constexpr int COLUMNAS_TAREAS = 24;

// Article grid (MSFlexGrid2), 101 columns
inline constexpr int ARTICULO = 0;
inline constexpr int DESCRIPCION = 1;
inline constexpr int UD = 5;
inline constexpr int CANTIDAD = 7;
inline constexpr int UD_EQUIV = 9;
inline constexpr int CANT_EQUIV = 10;
inline constexpr int AUX_PIDE_SERIE = 19;
inline constexpr int AUX_PIDE_LOTE = 20;
inline constexpr int AUX_NRO_LOTE = 21;
inline constexpr int AUX_NRO_SERIE = 22;
inline constexpr int AUX_TIPO_ARTICULO = 24;
inline constexpr int AUX_RUBRO_ARTICULO = 25;
inline constexpr int AUX_STOCK_DISPONIBLE = 31;
inline constexpr int CANT_M3 = 62;
inline constexpr int CANT_BLPQ = 63;
inline constexpr int CANT_KG = 64;
inline constexpr int AUX_PIDE_EQUIVALENCIA = 94;
inline constexpr int COLUMNAS_ARTICULOS = 101;

// The rest of the article grid, in column order.
inline constexpr int LISTA = 2;                  // price list of the line
inline constexpr int ESPESOR = 3;                // thickness (timber)
inline constexpr int ANCHO = 4;                  // width (timber)
inline constexpr int ID_POSICION = 4;            // the same cell, read by stock posting as the position
inline constexpr int DEPOSITO = 6;
inline constexpr int AUX_COEFICIENTE = 8;        // factor to the base unit
inline constexpr int LARGO = 8;                  // the same cell: length (timber)
inline constexpr int PORC_DTO = 11;              // discount percentage of the line
inline constexpr int UD_PR = 12;                 // unit of the price per unit (timber)
inline constexpr int IMPORTE_UD = 13;            // price per unit (timber)
inline constexpr int IMPORTE = 14;               // unit price of the line
inline constexpr int TOTAL = 15;                 // line total
inline constexpr int AUX_ES_EXENTO = 16;
inline constexpr int AUX_PRECIO_SIN_IVA = 17;
inline constexpr int TOTAL_VISIBLE = 18;         // the line total shown ("TOTAL")
inline constexpr int AUX_RESTO_POR_APLICAR = 23;
inline constexpr int AUX_LISTA_CON_IVA = 26;
inline constexpr int AUX_PRECIO_CON_IVA = 27;
inline constexpr int AUX_CANTIDAD_INSUMO = 28;   // "-1" marks the first pass of a production order
inline constexpr int AUX_IMPORTE_DESCUENTO_ARTICULO = 29;
inline constexpr int AUX_TIPO_COEFICIENTE = 30;
inline constexpr int AUX_STOCK_MINIMO = 32;
inline constexpr int IVA = 33;
inline constexpr int AUX_CPTE_ORIGEN = 34;       // type (1-4) and identifier (5-17) of the origin voucher
inline constexpr int AUX_ID_CPTE_ORIGEN = 35;    // origin line identifier
inline constexpr int LOTE_ORIGEN = 36;
inline constexpr int LOTE_ADUANA = 37;
inline constexpr int COSTO = 38;
inline constexpr int CUENTA_ARTICULO = 39;       // the article's accounting account
inline constexpr int IMPUESTOS = 40;
inline constexpr int UD_BASE = 41;               // base unit of the line
inline constexpr int IVA_RNI = 45;
inline constexpr int AUX_ES_PERECEDERO = 46;
inline constexpr int DESCRIPCION_TIPO_ARTICULO = 59;
inline constexpr int PRESENTACION = 60;
inline constexpr int AUX_PIDE_TALLE = 61;
inline constexpr int UD_GUARDADA = 67;           // unit of the line as stored
inline constexpr int AUX_INSUMOS_POR_PORCENTAJE = 68;
inline constexpr int CPTE_FUENTE = 69;           // source voucher of the line
inline constexpr int CANTIDAD_UD_BASE = 74;      // quantity in the base unit
inline constexpr int COD_ARTICULO_PROVEEDOR = 75;  // supplier's article code (purchases)
inline constexpr int PESABLE = 76;
inline constexpr int CODIGO_BARRAS = 77;
inline constexpr int PRECIO_SIN_IVA_GUARDADO = 78;  // price without VAT of the stored line
inline constexpr int PRECIO_LISTA = 79;          // list price (purchases)
inline constexpr int ID_INSERT = 80;
inline constexpr int ID_COMPULSA = 81;
inline constexpr int PIDE_MEDIDAS = 83;
inline constexpr int LARGO_ANT = 84;             // length of a merged timber line
inline constexpr int OFERTA = 85;
inline constexpr int MOTIVO_STOCK = 86;
inline constexpr int CONTROLADO_POR = 87;        // in timber mode the "ML/M2" figure
inline constexpr int EN_COMODATO = 88;
inline constexpr int MK_BASE_FAMILIA = 89;
inline constexpr int COD_ERROR = 90;
inline constexpr int MONEDA = 91;
inline constexpr int COTIZACION = 92;
inline constexpr int ITC = 93;
inline constexpr int AUX_SECUENCIA_ORIGEN = 95;
inline constexpr int AUX_REDONDEO_LINEA = 96;
inline constexpr int COD_PROVEEDOR = 97;         // "Cod.Proveedor", shown
inline constexpr int COLOR_DEFAULT = 98;
inline constexpr int SEXO_DEFAULT = 99;
inline constexpr int AUX_CODIGO_PERCEPCION = 100;

// Other-concepts grid (MSFlexGrid3), 7 columns
inline constexpr int OTROS_DETALLE = 0;
inline constexpr int OTROS_IMPORTE_SIN_IVA = 1;
inline constexpr int OTROS_IMPORTE = 2;
inline constexpr int OTROS_CUENTA = 3;
inline constexpr int COLUMNAS_OTROS = 7;

// Item-count grid (MSFlexGrid4), 3 columns
inline constexpr int ITEMS_DESCRIPCION = 0;
inline constexpr int ITEMS_CANTIDAD_ITEMS = 1;
inline constexpr int ITEMS_CANTIDAD = 2;
inline constexpr int COLUMNAS_ITEMS = 3;

}  // namespace ColCpte

#pragma once
// Column indexes of the voucher grids as the common voucher class lays them
// out. Row 0 holds the headers; data rows start at row 1. Every module of the
// voucher class takes its columns from here, never from a bare number.

namespace ColCpte {

// Task grid (MSFlexGrid1)
inline constexpr int TAREA_CODIGO = 0;
inline constexpr int TAREA_DESCRIPCION = 1;
inline constexpr int TAREA_CANTIDAD = 2;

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

// Other-concepts grid (MSFlexGrid3)
inline constexpr int OTROS_DETALLE = 0;

}  // namespace ColCpte

// grid utilities
namespace ColCpte {
// Item-count grid (MSFlexGrid4) of the control totals, 3 columns
inline constexpr int CONTROL_DESCRIPCION = 0;
inline constexpr int CONTROL_ITEMS = 1;
inline constexpr int CONTROL_CANTIDAD = 2;
}  // namespace ColCpte

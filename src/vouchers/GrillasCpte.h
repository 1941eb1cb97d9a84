#pragma once
// The voucher grids of the common voucher class: their column layouts for a
// voucher type (task, article, other-concept and item-count grids) and the
// binding of each grid's cell editor to the column it edits. Column indexes
// are those of ColumnasCpte.h.
#include "platform/ui/CampoTexto.h"
#include "platform/ui/EditorCelda.h"
#include "platform/ui/Grilla.h"
#include <QFont>
#include <QHash>
#include <QString>
#include <functional>

// The width, in twips, of a text in the caller's current font (the voucher
// window's TextWidth). Every column width is measured through it.
using MedidorTexto = std::function<int(const QString& texto)>;

// A measurer for a Qt font, in twips at 96 dots per inch. It needs the
// application object (QGuiApplication) to exist.
MedidorTexto MedidorDeFuente(const QFont& fuente);

// Clears the grids passed and lays out their columns for the voucher type TC:
// header texts, widths measured through `obj`, left alignment and hidden
// (zero-width) columns. The layout follows the voucher type's system
// (SISTEMA of V_TA_CPTE), the configuration keys PideDepositoEnCptes,
// NoMostrarImportesEnOT, NombreArticulos, V_ListaPreciosPorItemArticulos,
// ConfirmaUDEquiv, V_DescuentoPorArticulos, ComprasDescuentoPorArticulo and
// TransporteCombustibles, and the timber-trade flag gMaderera.
//
// A null grid is skipped. TxtEdit is required with MSFlexGrid1 (it is
// hidden) and txtEdit3 with MSFlexGrid3 (its text is emptied); txtEdit2 is
// hidden when given. A voucher type without a row in V_TA_CPTE is laid out
// as a type of no system. Nothing is trapped: a failing system query leaves
// every grid as it was, a later failure (a required box missing: 91) leaves
// the grids laid out up to that point.
void InicializaGrids(Grilla* MSFlexGrid1, Grilla* MSFlexGrid2, Grilla* MSFlexGrid3, CampoTexto* TxtEdit,
                     CampoTexto* txtEdit2, CampoTexto* txtEdit3, const MedidorTexto& obj, const QString& TC,
                     Grilla* MSFlexGrid4 = nullptr);

// The binding of a voucher grid's editing box to a column: data field,
// lookup table (Tag) and maximum length. The box's name (blanks around and
// letter case do not count) tells the grid: "TxtEdit" the task grid,
// "TxtEdit2" and "TXTAUX1" to "TXTAUX3" the article grid, "TxtEdit3" the
// other-concept grid. Any other box or column gets the cleared binding
// (blank field, no lookup, no limit). Lookup tables come only from the fixed
// binding tables.
VinculoColumna VinculoCpte(const QString& nombreCaja, long columna);
// Every bound column of that box's grid, for an EditorCelda's Vinculos.
QHash<int, VinculoColumna> VinculosCpte(const QString& nombreCaja);

// Binds the box to the column: DataField, MaxLength and Tag, starting from
// the cleared binding on every call.
void TextPropiedades(CampoTexto& Texto, long Columna);

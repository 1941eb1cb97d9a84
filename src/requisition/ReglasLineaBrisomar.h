#pragma once
// The rules a requisition line is judged by, each stated once. The cell
// that takes a value (ValidaBrisomar.cpp) and the save's last check
// (RevisaLineasBrisomar.cpp) both call these, so that a save refuses
// exactly what the cells would refuse for the same line, whether the line
// was typed, loaded from an order or put in any other way.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

class Valor;
namespace GrabacionBrisomar {
struct InsumosArticulo;
}

// The store-room switch: the configuration value of ValidaCantidadPañol is
// "SI", letter case aside and blanks counted, as every configuration flag
// is read ("si" turns it on; "SI " with a trailing blank does not).
bool ControlaStockPanol();

// The deposit whose stock a line shows and is judged against: the
// configuration value of DepositoDefault as stored (a missing key reads as
// one blank). Read with ControlStock or StockDeArticulos (ModStock.h),
// which apply the rule of deposits.
QString DepositoDelPanol();

// An article as its master row holds it: suspended (Suspendido, read as
// TextoABooleano reads it with True as the default, or as the bit a bit
// column holds; a null is an article nobody suspended), else blocked for
// purchases (SUSPENDIDOC true), else usable.
enum class EstadoArticulo { Habilitado, Suspendido, BloqueadoCompras };
EstadoArticulo EstadoDeArticulo(const Valor& suspendido, const Valor& bloqueado);

// An origin's voucher type, trimmed: none, or OT or OP in any letter case.
bool TipoOrigenValido(QStringView tipo);

// Which origin vouchers exist: those of type `tipo` whose number is one of
// `numeros` (SQL literals of the trimmed texts), found by their type and
// number as the database compares them. `existe` is handed each one found,
// its type and number as stored.
void ComprobantesDeOrigen(const QString& tipo, const QStringList& numeros,
                          const std::function<void(const QString& tipo, const QString& numero)>& existe);

// The store-room check of a quantity `cantidad`, in the line's unit
// `unidad` (trimmed), against `stock` less `reserva`, both in the
// article's base unit `base` (trimmed) and their difference taken to a
// whole number (halves to even). A quantity in another unit than the base
// is told in the base unit by `aBase` first (9 CJ of 100 UN are 900 UN); a
// unit it cannot be told in (none) cannot be compared, and passes when the
// line asks no more than `pedida` already (a work order's input loaded in a
// unit of its own can always be lowered). A quantity equal to what is
// available passes.
enum class JuicioStock { Alcanza, NoAlcanza, SinEquivalencia };
JuicioStock JuzgaStock(double cantidad, const QString& unidad, const QString& base, double stock, double reserva,
                       double pedida, const std::function<std::optional<double>(double)>& aBase);

// The units a line of an article may stand in: the article's base unit,
// its purchase unit, a unit an equivalence of the article ties to the base
// (`equivalente`, asked only when the others fail), or a unit one of its
// origin order's inputs of the article is in (`insumos`; none for a line
// without an origin, or when the order lists no input of it). `unidad`,
// `base` and `compra` are keys (ClaveArticulo), so that units are compared
// as the database compares codes.
bool EsUnidadDeLinea(const QString& unidad, const QString& base, const QString& compra,
                     const std::function<bool()>& equivalente, const GrabacionBrisomar::InsumosArticulo* insumos);

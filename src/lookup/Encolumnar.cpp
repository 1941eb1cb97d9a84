/*
 * Maps a voucher type code to one of seven column layouts and gives each layout's fixed columns.
 * DisposicionDe picks the layout by comparing the code, ignoring letter case, with single codes
 * and two lists. Columnas returns that layout's static column list, which the picker turns into
 * its list headers.
 */
#include "Encolumnar.h"
#include <QStringList>

namespace Encolumnar {

namespace {
// True when `tc` equals an entry of `lista` in any letter case; codes are matched whole, so "RM"
// does not match "RMC".
bool EsUno(const QString& tc, const QStringList& lista) { return lista.contains(tc, Qt::CaseInsensitive); }
}

// The tests run in this order and the first match wins; a code in no list, an empty one included,
// gets General. Example: "fcc" is not in the complement list but is in the supplier list, so the
// result is Proveedor.
Disposicion DisposicionDe(const QString& tc) {
    // These codes use a layout with COMPROBANTE in column 1 and the complement ID in column 2,
    // which the picker's Acepta reads back by those positions.
    static const QStringList complemento{QStringLiteral("OT"), QStringLiteral("FC"), QStringLiteral("RM"),
                                         QStringLiteral("ND"), QStringLiteral("NC"), QStringLiteral("NCFP"),
                                         QStringLiteral("OP"), QStringLiteral("NP"), QStringLiteral("FP"),
                                         QStringLiteral("GF")};
    // These codes use a layout whose column 2 is PROVEEDOR, which the picker returns as the
    // supplier.
    static const QStringList proveedor{QStringLiteral("FCC"), QStringLiteral("NCC"), QStringLiteral("LNCC"),
                                       QStringLiteral("NCCP"), QStringLiteral("NDC"), QStringLiteral("LNDC"),
                                       QStringLiteral("RMC"), QStringLiteral("NCPE"), QStringLiteral("NDPR")};
    // Compared whole before any list: "RM-T" is a code of its own, distinct from "RM", and gives
    // the transport layout.
    if (tc.compare(QLatin1String("RM-T"), Qt::CaseInsensitive) == 0) return Disposicion::Transporte;
    if (EsUno(tc, complemento)) return Disposicion::Complemento;
    if (EsUno(tc, proveedor)) return Disposicion::Proveedor;
    if (tc.compare(QLatin1String("PR"), Qt::CaseInsensitive) == 0) return Disposicion::Presupuesto;
    if (tc.compare(QLatin1String("T3"), Qt::CaseInsensitive) == 0) return Disposicion::T3;
    if (tc.compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0) return Disposicion::OrdenCompra;
    return Disposicion::General;
}

// Each layout is built once, on first use, and returned by reference, so a caller may keep the
// reference. Widths count capital "X" letters: 21 means as wide as 21 "X" in the window's font.
const QVector<Columna>& Columnas(Disposicion d) {
    static const QVector<Columna> transporte{{QStringLiteral("ID"), 5}, {QStringLiteral("COMPROBANTE"), 15},
                                             {QStringLiteral("COMPLEMENTO"), 6}, {QStringLiteral("FECHA"), 20},
                                             {QStringLiteral("CUENTA"), 13}};
    static const QVector<Columna> complemento{{QStringLiteral("FECHA"), 20}, {QStringLiteral("COMPROBANTE"), 15},
                                              {QStringLiteral("ID"), 5},     {QStringLiteral("NOMBRE"), 21},
                                              {QStringLiteral("Referencia"), 15}, {QStringLiteral("IMPORTE"), 10}};
    static const QVector<Columna> proveedor{{QStringLiteral("FECHA"), 13},  {QStringLiteral("COMPROBANTE"), 15},
                                            {QStringLiteral("PROVEEDOR"), 15}, {QStringLiteral("NOMBRE"), 21},
                                            {QStringLiteral("CONCEPTO"), 21}, {QStringLiteral("IMPORTE"), 10}};
    static const QVector<Columna> presupuesto{{QStringLiteral("FECHA"), 13}, {QStringLiteral("COMPROBANTE"), 15},
                                              {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("ID"), 5},
                                              {QStringLiteral("Referencia"), 21}, {QStringLiteral("IMPORTE"), 10}};
    static const QVector<Columna> t3{{QStringLiteral("Nº Int."), 7}, {QStringLiteral("FECHA"), 13},
                                     {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("ID"), 4},
                                     {QStringLiteral("FH Envio"), 10}, {QStringLiteral("FH Recep"), 10}};
    static const QVector<Columna> ordenCompra{{QStringLiteral("FECHA"), 13}, {QStringLiteral("PROVEEDOR"), 13},
                                              {QStringLiteral("COMPROBANTE"), 17}, {QStringLiteral("IMPORTE"), 9},
                                              {QStringLiteral("COMENTARIOS"), 15}, {QStringLiteral("Inf. Recepción"), 15}};
    static const QVector<Columna> general{{QStringLiteral("FECHA"), 13},  {QStringLiteral("COMPROBANTE"), 15},
                                          {QStringLiteral("CUENTA"), 15}, {QStringLiteral("NOMBRE"), 21},
                                          {QStringLiteral("CONCEPTO"), 21}, {QStringLiteral("IMPORTE"), 10}};
    // General has no case of its own here; it and any value outside the listed cases reach the
    // general layout after the switch.
    switch (d) {
    case Disposicion::Transporte: return transporte;
    case Disposicion::Complemento: return complemento;
    case Disposicion::Proveedor: return proveedor;
    case Disposicion::Presupuesto: return presupuesto;
    case Disposicion::T3: return t3;
    case Disposicion::OrdenCompra: return ordenCompra;
    case Disposicion::General: break;
    }
    return general;
}

}  // namespace Encolumnar

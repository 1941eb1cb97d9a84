// Loading a stored voucher into the voucher grids: a table of seeded
// vouchers (order notes, invoices, delivery notes, budgets, purchases, price
// lists, timber, tasks, other concepts) loaded for a destination type, with
// the cells each must leave; run once with "." and once with "," as the
// decimal separator. Then the sheet limit of an order note, the order-note
// adjustment, the error answers and the hand-over of the header.
#include "EntornoCpte.h"
#include "vouchers/CargaCpte.h"
#include "vouchers/ColumnasCpte.h"
#include <QFile>
#include <ostream>
#include <vector>

using namespace ColCpte;

namespace {

// One expected cell: the grid number, the row, the column and the text it must hold. G() maps grid
// 1 to g1, grid 3 to g3 and any other number to g2, so a mistyped grid number checks the article
// grid.
struct CeldaEsperada {
    int grilla;        // 1 tasks, 2 articles, 3 other concepts
    int fila;
    int col;
    // The tilde is stripped and the rest is passed to N. So "~12.5" is compared with N("12.5")
    // under whichever separator the run uses, while text without a tilde must match exactly in
    // both runs.
    const char* texto;  // a leading "~" marks a number shown with the regional separator
};

// One table-driven load. configuracion is applied with Configura, the rows are inserted with Fila,
// the grids are built for destino, and AsignarDatosComprobante runs once. Every field after
// destino is filled by position in kCasos: compras, convertir, idRepartoEntrada, maderera, celdas,
// filasArticulos, idRepartoSalida, letraSalida. Inserting or reordering a field shifts every case.
struct CasoCarga {
    const char* nombre;
    // Key and value pairs, applied in order before any row is inserted.
    std::vector<std::pair<const char*, const char*>> configuracion;
    // Each entry is a table name followed by one row's columns, read as UTF-8 and handed to Fila
    // unchanged.
    std::vector<std::pair<const char*, const char*>> filas;  // table, "COL=literal, ..."
    // Source voucher type and id, passed straight to AsignarDatosComprobante. destino is both the
    // grid layout given to Grillas and the destination type of the call.
    const char* tc;
    const char* id;
    const char* destino;
    // When true, the call also receives the account "PROV1". In the purchase order case this picks
    // the PROV1 header and its TOR line and leaves out PROV2's ARA line, which is why that case
    // expects 3 article rows.
    bool compras = false;
    bool convertir = false;
    // Starting value of the reparto id passed by pointer. Whatever the call leaves there is
    // compared with idRepartoSalida, so a case that expects no change repeats its input value
    // there.
    int idRepartoEntrada = 0;
    bool maderera = false;
    std::vector<CeldaEsperada> celdas;
    int filasArticulos = -1;           // rows of the article grid afterwards (-1: not checked)
    int idRepartoSalida = 0;
    // Expected letter written through the letra pointer, which always starts empty in the table
    // cases.
    const char* letraSalida = "";
};

// Test names print the case's name, not its bytes.
void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nombre; }

const char* kCabeceraNP =
    "TC='NP', IDCOMPROBANTE='000100000001X', IDCOMPLEMENTO=0, CUENTA='C001', CONDICIONIVA='1', IDREPARTO=0, "
    "ENCOMODATO=1, COTIZACION=1";

const std::vector<CasoCarga> kCasos = {
    {"NotaDePedidoAFactura",
     {{"PideDepositoEnCptes", "SI"}},
     {{"V_MV_CPTE", kCabeceraNP},
      {"V_MV_CPTEINSUMOS",
       "TC='NP', IDCOMPROBANTE='000100000001X', SECUENCIA=1, IDARTICULO='TOR', DESCRIPCION='Tornillo', IDUNIDAD='UN', "
       "IDUNIDADBASE='UN', CANTIDAD=10, CANTIDADPREPARADA=4, CANTIDADAFACTURAR=0, CANTIDADUD=10, IMPORTE=100, "
       "IMPORTE_S_IVA=80, IMPUESTOS=2, ITC=1, TOTAL=1000, COSTO=3, EXENTO=0, ALICIVA=21, PORCDTO=5, IDDEPOSITO='D1', "
       "CANT_BL=3, NRO_LOTE='|L1|'"},
      {"V_MV_CPTEINSUMOS",
       "TC='NP', IDCOMPROBANTE='000100000001X', SECUENCIA=2, IDARTICULO='CLA', DESCRIPCION='Clavo', IDUNIDAD='BL', "
       "IDUNIDADBASE='KG', CANTIDAD=5, CANT_KG=12.5, IMPORTE=4, IMPORTE_S_IVA=4, TOTAL=20"},
      {"V_MV_CPTEINSUMOS",
       "TC='NP', IDCOMPROBANTE='000100000001X', SECUENCIA=3, IDARTICULO='ARA', DESCRIPCION='Arandela', IDUNIDAD='UN', "
       "IDUNIDADBASE='UN', CANTIDAD=10, CANTIDADPREPARADA=4, CANTIDADAFACTURAR=3, IMPORTE=1, IMPORTE_S_IVA=1"}},
     "NP", "000100000001X", "FC", false, false, 0, false,
     {{2, 1, ARTICULO, "TOR"}, {2, 1, DESCRIPCION, "Tornillo"}, {2, 1, UD, "UN"}, {2, 1, CANTIDAD, "6"},
      {2, 1, IMPORTE, "80"}, {2, 1, AUX_PRECIO_CON_IVA, ""}, {2, 1, PORC_DTO, "5"}, {2, 1, EN_COMODATO, "1"},
      {2, 1, DEPOSITO, "D1"}, {2, 1, DESCRIPCION_TIPO_ARTICULO, "Insumo"}, {2, 1, PRESENTACION, "Caja x 100"},
      {2, 1, AUX_ES_EXENTO, "0"}, {2, 1, AUX_PIDE_SERIE, "0"}, {2, 1, AUX_PIDE_LOTE, "-1"},
      {2, 1, AUX_ES_PERECEDERO, "0"}, {2, 1, AUX_COEFICIENTE, "1"}, {2, 1, AUX_TIPO_COEFICIENTE, "*"},
      {2, 1, AUX_PIDE_TALLE, "0"}, {2, 1, AUX_PIDE_EQUIVALENCIA, "0"}, {2, 1, PESABLE, "-1"},
      {2, 1, CODIGO_BARRAS, "779001"}, {2, 1, CUENTA_ARTICULO, "1.1.01"}, {2, 1, COD_PROVEEDOR, "P-TOR"},
      {2, 1, IVA, "21"}, {2, 1, PRECIO_SIN_IVA_GUARDADO, "80"}, {2, 1, UD_BASE, "UN"}, {2, 1, UD_GUARDADA, "UN"},
      {2, 1, AUX_SECUENCIA_ORIGEN, "1"}, {2, 1, COSTO, "3"}, {2, 1, IMPUESTOS, "2"}, {2, 1, ITC, "1"},
      {2, 1, TOTAL, "1000"}, {2, 1, AUX_NRO_LOTE, ""}, {2, 1, TOTAL_VISIBLE, "1018"},
      {2, 1, AUX_RESTO_POR_APLICAR, "6"}, {2, 1, CPTE_FUENTE, "000100000001X"},
      // a kilogram line of an order note: base unit and kilograms
      {2, 2, UD, "KG"}, {2, 2, UD_GUARDADA, "BL"}, {2, 2, CANTIDAD, "~12.5"}, {2, 2, AUX_COEFICIENTE, "1"},
      // to invoice 3 of 10: 7 applied
      {2, 3, CANTIDAD, "3"}, {2, 3, IVA, "21"}, {2, 3, AUX_ES_EXENTO, "0"}},
     5, 0, "A"},

    {"RemitoANotaDeCreditoInvierte",
     {{"EntregaParcialRemito", "SI"}},
     {{"V_MV_CPTE", "TC='RM', IDCOMPROBANTE='000100000002R', CONDICIONIVA='1', IDREPARTO=5"},
      {"V_MV_CPTEINSUMOS", "TC='RM', IDCOMPROBANTE='000100000002R', IDARTICULO='TOR', CANTIDAD=5, NRO_LOTE='|L1|L2|', "
                           "NRO_SERIE='|S1|S2|', IDORIGEN='AR'"},
      {"V_MV_CPTEINSUMOS", "TC='RM', IDCOMPROBANTE='000100000002R', IDARTICULO='ARA', CANTIDAD=4"},
      {"VT_V_MV_INSUMOS_APLICACION", "TCO_ORIGEN='RM', IDCOMPROBANTEORIGEN='000100000002R', "
                                     "IDARTICULO='TOR                      ', CANTIDADAPLICADA=2"}},
     "RM", "000100000002R", "NC", false, false, 0, false,
     {{2, 1, CANTIDAD, "-3"}, {2, 1, AUX_RESTO_POR_APLICAR, "7"}, {2, 1, AUX_NRO_LOTE, "|L1|L2|"},
      {2, 1, AUX_NRO_SERIE, "|S1|S2|"}, {2, 1, LOTE_ORIGEN, "AR"},
      // nothing applied yet is 0 applied
      {2, 2, CANTIDAD, "-4"}},
     4, 5, ""},

    {"RemitoAFacturaDescuentaLoAplicado",
     {{"EntregaParcialRemito", "SI"}},
     {{"V_MV_CPTE", "TC='RM', IDCOMPROBANTE='000100000002R', CONDICIONIVA='1', IDREPARTO=5"},
      {"V_MV_CPTEINSUMOS", "TC='RM', IDCOMPROBANTE='000100000002R', IDARTICULO='TOR', CANTIDAD=5"},
      {"V_MV_CPTEINSUMOS", "TC='RM', IDCOMPROBANTE='000100000002R', IDARTICULO='ARA', CANTIDAD=4"},
      {"VT_V_MV_INSUMOS_APLICACION", "TCO_ORIGEN='NP', IDCOMPROBANTEORIGEN='000100000002R', "
                                     "IDARTICULO='TOR                      ', CANTIDADAPLICADA=2"}},
     "RM", "000100000002R", "FC", false, false, 0, false,
     {{2, 1, CANTIDAD, "3"}, {2, 2, CANTIDAD, "4"}},
     4, 5, "A"},

    {"Reparto98InvierteElSigno",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000003A', CONDICIONIVA='1', IDREPARTO=0"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='TOR', CANTIDAD=6"}},
     "FC", "000100000003A", "FP", false, false, -98, false,
     {{2, 1, CANTIDAD, "-6"}},
     3, 0, ""},

    {"FacturaRepartoMenosUnoPendienteYRepetidos",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000003A', CONDICIONIVA='1', IDREPARTO=-1"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='TOR', CANTIDAD=5"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='tor', CANTIDAD=5"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='ARA', CANTIDAD=5"},
      {"VT_V_MV_CPTEINSUMOS_CONS2", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='TOR', CANTIDAD=5"},
      {"VT_V_MV_Stock_Cons", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='TOR', CANTIDAD=2"},
      {"VT_V_MV_CPTEINSUMOS_CONS2", "TC='FC', IDCOMPROBANTE='000100000003A', IDARTICULO='ARA', CANTIDAD=8"}},
     "FC", "000100000003A", "NP", false, false, 0, false,
     {{2, 1, ARTICULO, "TOR"}, {2, 1, CANTIDAD, "3"}, {2, 2, ARTICULO, "ARA"}, {2, 2, CANTIDAD, "5"}},
     4, -1, ""},

    {"PresupuestoRepartoMenosUnoNoTopeaLoPendiente",
     {},
     {{"V_MV_CPTE", "TC='PR', IDCOMPROBANTE='000100000004X', CONDICIONIVA='1', IDREPARTO=-1"},
      {"V_MV_CPTEINSUMOS", "TC='PR', IDCOMPROBANTE='000100000004X', IDARTICULO='TOR', CANTIDAD=5"},
      {"VT_V_MV_CPTEINSUMOS_CONS2", "TC='PR', IDCOMPROBANTE='000100000004X', IDARTICULO='TOR', CANTIDAD=7"}},
     "PR", "000100000004X", "NP", false, false, 0, false,
     {{2, 1, CANTIDAD, "7"}, {2, 1, AUX_RESTO_POR_APLICAR, "7"}},
     3, -1, ""},

    {"OrdenDeCompra",
     {{"PideDepositoEnCptes", "SI"}},
     {{"C_MV_CPTE", "TC='OC', IDCOMPROBANTE='000100000009X', CUENTA='PROV1', CONDICIONIVA='1', IDREPARTO=7, COTIZACION=1"},
      {"C_MV_CPTE", "TC='OC', IDCOMPROBANTE='000100000009X', CUENTA='PROV2', CONDICIONIVA='1', IDREPARTO=7, COTIZACION=1"},
      {"C_MV_CPTEINSUMOS",
       "TC='OC', IDCOMPROBANTE='000100000009X', CUENTA='PROV1', IDARTICULO='TOR', CANTIDAD=4, CANTIDADPREPARADA=1, "
       "IDUNIDAD='CJ', IDUNIDADBASE='UN', EQUIV_UDBASE=12, PRECIO_LISTA=9.5, CODIGOARTPROVEEDOR=' P-01 ', COSTO=99, "
       "IDLISTA='L1', PORCDTO=5, IDDEPOSITO='D1', IMPORTE=10, IMPORTE_S_IVA=10, TOTAL=40, IMPUESTOS=1"},
      {"C_MV_CPTEINSUMOS", "TC='OC', IDCOMPROBANTE='000100000009X', CUENTA='PROV2', IDARTICULO='ARA', CANTIDAD=1"},
      {"VT_MA_PRECIOS_ARTICULOS", "IDARTICULO='TOR', IDLISTA='L1', TIPOLISTA='V', CONIVA=1"},
      {"C_MV_CPTETAREAS", "TC='OC', IDCOMPROBANTE='000100000009X', CUENTA='PROV1', IDTAREA='T9', HORAS=60, "
                          "VALORHORA=5, USUARIO='ANA', PRIORIDAD='2'"}},
     "OC", "000100000009X", "OC", true, false, 33, false,
     {{2, 1, ARTICULO, "TOR"}, {2, 1, CANTIDAD, "4"}, {2, 1, COSTO, "3"}, {2, 1, PRECIO_LISTA, "~9.5"},
      {2, 1, COD_ARTICULO_PROVEEDOR, " P-01 "}, {2, 1, AUX_LISTA_CON_IVA, ""}, {2, 1, LISTA, ""}, {2, 1, PORC_DTO, ""},
      {2, 1, EN_COMODATO, ""}, {2, 1, AUX_COEFICIENTE, "12"}, {2, 1, TOTAL_VISIBLE, "44"},
      {1, 1, TAREA_CODIGO, "T9"}, {1, 1, TAREA_CANTIDAD, "01:00"}, {1, 1, TAREA_IMPORTE, "~5.00"},
      {1, 1, TAREA_USUARIO, ""}, {1, 1, TAREA_PRIORIDAD, ""}},
     3, 33, ""},

    {"PreciosFinalesConYSinLista",
     {{"PreciosFinales", "SI"}},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000005A', CONDICIONIVA='1'"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000005A', IDARTICULO='TOR', CANTIDAD=2, IDLISTA='L1', "
                           "TOTAL=100, TOTALFINAL=121, IMPORTE=50, IMPORTE_S_IVA=50"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000005A', IDARTICULO='ARA', CANTIDAD=4, TOTAL=0, "
                           "TOTALFINAL=50, IMPORTE=9, IMPORTE_S_IVA=9"},
      // no quantity: the unit price cannot be worked out and stays
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000005A', IDARTICULO='CLA', CANTIDAD=0, TOTAL=0, "
                           "TOTALFINAL=30, IMPORTE=7, IMPORTE_S_IVA=7"},
      {"VT_MA_PRECIOS_ARTICULOS", "IDARTICULO='TOR', IDLISTA='L1', TIPOLISTA='V', CONIVA=1"}},
     "FC", "000100000005A", "FC", false, false, 0, false,
     {{2, 1, TOTAL, "121"}, {2, 1, IMPORTE, "~60.50"}, {2, 1, AUX_LISTA_CON_IVA, "-1"}, {2, 1, TOTAL_VISIBLE, "121"},
      {2, 2, TOTAL, "50"}, {2, 2, IMPORTE, "~12.50"}, {2, 2, AUX_LISTA_CON_IVA, ""}, {2, 3, IMPORTE, "7"},
      {2, 3, TOTAL, "30"}},
     5, 0, "A"},

    {"FacturaANotaDeCreditoSinPreciosFinales",
     {{"PreciosFinales", "SI"}},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000005A', CONDICIONIVA='1'"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000005A', IDARTICULO='TOR', CANTIDAD=2, IDLISTA='L1', "
                           "TOTAL=100, TOTALFINAL=121, IMPORTE=50, IMPORTE_S_IVA=50"},
      {"VT_MA_PRECIOS_ARTICULOS", "IDARTICULO='TOR', IDLISTA='L1', TIPOLISTA='V', CONIVA=0"}},
     "FC", "000100000005A", "NC", false, false, 0, false,
     {{2, 1, TOTAL, "100"}, {2, 1, IMPORTE, "50"}, {2, 1, AUX_LISTA_CON_IVA, "0"}},
     3, 0, ""},

    {"MadereraUneLineasIguales",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000006A', CONDICIONIVA='1'"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000006A', IDARTICULO='TAB', CANTIDAD=3, IDUNIDAD='TI', "
                           "IDUNIDADBASE='TI', ESPESOR=2, ANCHO=4, EQUIV_UDBASE=2, UD_PR='M2', IMPORTE_UD=7, IMPORTE=10, "
                           "TOTAL=30, CANT_BL=1"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000006A', IDARTICULO='CLA', CANTIDAD=1, IDUNIDAD='KG', "
                           "IDUNIDADBASE='KG', ESPESOR=9, IMPORTE=2, TOTAL=2, CANT_BL=9"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000006A', IDARTICULO='TAB', CANTIDAD=1, IDUNIDAD='TI', "
                           "IDUNIDADBASE='TI', ESPESOR=2, ANCHO=4, EQUIV_UDBASE=4, UD_PR='M2', IMPORTE_UD=7, IMPORTE=14, "
                           "TOTAL=14, CANT_BL=2"}},
     "FC", "000100000006A", "FC", false, false, 0, true,
     {{2, 1, ARTICULO, "TAB"}, {2, 1, CANTIDAD, "4"}, {2, 1, LARGO, "~2.5"}, {2, 1, LARGO_ANT, "~2.5"},
      {2, 1, IMPORTE, "11"}, {2, 1, AUX_PRECIO_SIN_IVA, "11"}, {2, 1, TOTAL, "44"}, {2, 1, TOTAL_VISIBLE, "44"},
      {2, 1, PIDE_MEDIDAS, "1"}, {2, 1, ESPESOR, "2"}, {2, 1, ANCHO, "4"}, {2, 1, UD_PR, "M2"}, {2, 1, IMPORTE_UD, "7"},
      // the folded line's packages go to the row that absorbed it, not to the row above the removed one
      {2, 1, CANT_BLPQ, "3"}, {2, 2, ARTICULO, "CLA"}, {2, 2, CANT_BLPQ, "9"}, {2, 2, PIDE_MEDIDAS, "0"},
      {2, 2, ESPESOR, ""}},
     4, 0, "A"},

    {"ProformaExentaYConTasa",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000007A', CONDICIONIVA='1'"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000007A', IDARTICULO='ARA', CANTIDAD=1"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000007A', IDARTICULO='TAB', CANTIDAD=1"}},
     "FC", "000100000007A", "FP", false, false, 0, false,
     {{2, 1, AUX_ES_EXENTO, "1"}, {2, 1, IVA, "21"}, {2, 2, AUX_ES_EXENTO, "0"}, {2, 2, IVA, "10.5"}},
     4, 0, ""},

    {"ProformaNoAplicaAFactura",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000007A', CONDICIONIVA='1'"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000007A', IDARTICULO='ARA', CANTIDAD=1"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000007A', IDARTICULO='TAB', CANTIDAD=1"}},
     "FC", "000100000007A", "FC", false, false, 0, false,
     {{2, 1, AUX_ES_EXENTO, "0"}, {2, 2, IVA, "21"}},
     4, 0, "A"},

    {"ClienteExentoLey",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000008A', CONDICIONIVA='3'"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000008A', IDARTICULO='ARA', CANTIDAD=1, EXENTO=0, IMPORTE=9"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000008A', IDARTICULO='TOR', CANTIDAD=1, EXENTO=0, IMPORTE=9"}},
     "FC", "000100000008A", "FC", false, false, 0, false,
     // letter B (customer condition 3): the price with VAT is carried too
     {{2, 1, AUX_ES_EXENTO, "1"}, {2, 1, AUX_PRECIO_CON_IVA, "9"}, {2, 2, AUX_ES_EXENTO, "0"}},
     4, 0, "A"},

    {"TareasYOtrosConceptosConvertidos",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000010A', CONDICIONIVA='1', COTIZACION=2"},
      {"V_MV_CPTETAREAS",
       "TC='FC', IDCOMPROBANTE='000100000010A', IDTAREA='T1', DESCRIPCION=' Montaje ', HORAS=90, VALORHORA=10, "
       "VALORHORA_S_IVA=8.2645, TOTAL=15, PRIORIDAD='3', USUARIO='MARIA', FHPRESENTACION='2024-03-15 00:00:00', "
       "FECHAESTINICIO='2024-03-01 10:30:00', NROEXP='E-7', IDTECNICO='TK', DESCRIPCIONADICIONAL='urgente'"},
      {"V_MV_CPTETAREAS", "TC='FC', IDCOMPROBANTE='000100000010A', IDTAREA='T2', HORAS=30"},
      {"V_MV_CPTETAREAS", "TC='FC', IDCOMPROBANTE='000100000010A', IDTAREA='T3', HORAS=0"},
      {"V_MV_CPTE_OBSERV", "TC='FC', IDCOMPROBANTE='000100000010A', TIPO_OBS='OC', OBSERVACION='4.1.01 Flete al cliente', "
                           "IMPORTE=50, IMPORTE_S_IVA=40"},
      {"V_MV_CPTE_OBSERV", "TC='FC', IDCOMPROBANTE='000100000010A', TIPO_OBS='OC', OBSERVACION='4.1 Ventas varias'"},
      {"V_MV_CPTE_OBSERV", "TC='FC', IDCOMPROBANTE='000100000010A', TIPO_OBS='OC', OBSERVACION='  Flete'"},
      {"V_MV_CPTE_OBSERV", "TC='FC', IDCOMPROBANTE='000100000010A', TIPO_OBS='OC', OBSERVACION='4.1.02 Sin clase'"},
      {"V_MV_CPTE_OBSERV", "TC='FC', IDCOMPROBANTE='000100000010A', TIPO_OBS='NT', OBSERVACION='4.1.01 nota'"}},
     "FC", "000100000010A", "FC", false, true, 0, false,
     {{1, 1, TAREA_CODIGO, "T1"}, {1, 1, TAREA_CODIGO_ORIGINAL, "T1"}, {1, 1, TAREA_DESCRIPCION, "Montaje"},
      {1, 1, TAREA_CANTIDAD, "01:30"}, {1, 1, TAREA_IMPORTE, "~20.00"}, {1, 1, TAREA_IMPORTE_SIN_IVA, "~16.53"},
      {1, 1, TAREA_TOTAL, "~30.00"}, {1, 1, TAREA_PRIORIDAD, "3"}, {1, 1, TAREA_USUARIO, "MARIA"},
      {1, 1, TAREA_AUX_FH_PRESENTACION, "15/03/2024"}, {1, 1, TAREA_AUX_FH_EMISION, ""},
      {1, 1, TAREA_AUX_FECHA_INICIO, "01/03/2024 10:30:00"}, {1, 1, TAREA_AUX_NRO_EXP, "E-7"},
      {1, 1, TAREA_AUX_ID_TECNICO, "TK"}, {1, 1, TAREA_AUX_OBSERV_ADIC, "urgente"}, {1, 2, TAREA_CODIGO, "T2"},
      {1, 2, TAREA_CANTIDAD, "00:30"}, {1, 2, TAREA_PRIORIDAD, "0"}, {1, 3, TAREA_CODIGO, "T3"}, {1, 4, TAREA_CODIGO, ""},
      {3, 1, OTROS_DETALLE, "4.1.01 Flete al cliente"}, {3, 1, OTROS_IMPORTE, "~100.00"},
      {3, 1, OTROS_IMPORTE_SIN_IVA, "~80.00"}, {3, 1, OTROS_CUENTA, "4.1.01"}, {3, 2, OTROS_CUENTA, ""},
      {3, 3, OTROS_DETALLE, "Flete"}, {3, 3, OTROS_CUENTA, ""}, {3, 4, OTROS_CUENTA, ""}, {3, 5, OTROS_DETALLE, ""}},
     2, 0, "A"},

    {"ConvierteMonedaSinPreciosFinales",
     {{"PreciosFinales", "SI"}},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000016A', CONDICIONIVA='1', COTIZACION=3"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000016A', IDARTICULO='TOR', CANTIDAD=2, IDLISTA='L1', "
                           "IMPORTE=10, TOTAL=20, TOTALFINAL=24, IMPUESTOS=1, ITC=0.5"},
      {"VT_MA_PRECIOS_ARTICULOS", "IDARTICULO='TOR', IDLISTA='L1', TIPOLISTA='V', CONIVA=1"}},
     "FC", "000100000016A", "FC", false, true, 0, false,
     {{2, 1, IMPORTE, "30"}, {2, 1, COSTO, "0"}, {2, 1, TOTAL, "60"}, {2, 1, AUX_LISTA_CON_IVA, ""},
      {2, 1, IMPUESTOS, "3"}, {2, 1, ITC, "~1.5"}, {2, 1, AUX_PRECIO_SIN_IVA, "0"}, {2, 1, TOTAL_VISIBLE, "60"}},
     3, 0, "A"},

    {"TipoDesconocidoSeCargaComoVenta",
     {},
     {{"V_MV_CPTE", "TC='XX', IDCOMPROBANTE='000100000015A', CONDICIONIVA='1', IDREPARTO=0, ENCOMODATO=2"},
      {"V_MV_CPTEINSUMOS", "TC='XX', IDCOMPROBANTE='000100000015A', IDARTICULO='TOR', CANTIDAD=2, PORCDTO=10, "
                           "COSTO=4"}},
     "XX", "000100000015A", "FC", false, false, 0, false,
     {{2, 1, CANTIDAD, "2"}, {2, 1, PORC_DTO, "10"}, {2, 1, EN_COMODATO, "0"}, {2, 1, COSTO, "4"}},
     3, 0, "A"},

    {"UnidadesComparadasComoEnLaBase",
     {},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000012A', CONDICIONIVA='1'"},
      // the same unit in other letters or with a trailing blank: no coefficient
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000012A', SECUENCIA=1, IDARTICULO='TOR', CANTIDAD=10, "
                           "IDUNIDAD='un', IDUNIDADBASE='UN', CANTIDADUD=10"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000012A', SECUENCIA=2, IDARTICULO='ARA', CANTIDAD=7, "
                           "IDUNIDAD='UN ', IDUNIDADBASE='UN', CANTIDADUD=7"},
      {"V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000012A', SECUENCIA=3, IDARTICULO='CLA', CANTIDAD=2, "
                           "IDUNIDAD='CJ', IDUNIDADBASE='UN', CANTIDADUD=24"}},
     "FC", "000100000012A", "FC", false, false, 0, false,
     {{2, 1, AUX_COEFICIENTE, "1"}, {2, 2, AUX_COEFICIENTE, "1"}, {2, 3, AUX_COEFICIENTE, "24"}},
     -1, 0, "A"},

    {"HorasDecimales",
     {{"SeparadorHora", "."}},
     {{"V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000010A', CONDICIONIVA='1'"},
      {"V_MV_CPTETAREAS", "TC='FC', IDCOMPROBANTE='000100000010A', IDTAREA='T1', HORAS=90, VALORHORA=10"}},
     "FC", "000100000010A", "FC", false, false, 0, false,
     {{1, 1, TAREA_CANTIDAD, "1.50"}, {1, 1, TAREA_IMPORTE, "~10.00"}},
     2, 0, "A"},
};

// Parameterised fixture over a pair of (case, decimal separator character). Each case in kCasos
// therefore runs twice.
class CargaPorCaso : public EntornoCpte, public ::testing::WithParamInterface<std::tuple<CasoCarga, char>> {
protected:
    // The separator is assigned before the base SetUp is called, so whatever that setup prepares
    // already sees this run's separator. Calling the base first would set up the environment
    // before the separator is in place.
    void SetUp() override {
        separador = QLatin1Char(std::get<1>(GetParam()));
        EntornoCpte::SetUp();
    }
    Grilla& G(int n) { return n == 1 ? g1 : n == 3 ? g3 : g2; }
};

// The order matters. Configuration and rows must exist before the call reads them, and the timber
// flags and grids must be set before loading. Every expected cell is then checked, followed by the
// row count, reparto and letter.
TEST_P(CargaPorCaso, DejaLasCeldas) {
    const CasoCarga& caso = std::get<0>(GetParam());
    for (const auto& [clave, valor] : caso.configuracion) Configura(clave, valor);
    for (const auto& [tabla, pares] : caso.filas) Fila(tabla, QString::fromUtf8(pares));
    gMaderera = caso.maderera;
    // Fixed to "TI", the unit the timber case's rows use for both IDUNIDAD and IDUNIDADBASE.
    gMadTiras = QStringLiteral("TI");
    Grillas(QString::fromUtf8(caso.destino));
    ClsCmnCptes cpte;
    // A local copy is handed by pointer, so the call may overwrite it. For example, the remito
    // cases start at 0 and must end at 5, the header's IDREPARTO.
    int idReparto = caso.idRepartoEntrada;
    QString letra;
    // Passes no complement, no header recordset, no extra condition and a null check flag. Only
    // the case's fields vary between runs.
    AsignarDatosComprobante(cpte, caso.tc, caso.id, {}, g1, g2, g3, false, nullptr, caso.compras,
                            caso.compras ? QStringLiteral("PROV1") : QString(), &idReparto, caso.convertir, {},
                            caso.destino, &letra);
    // No message box may appear during a table load. value(0) gives an empty entry when the list
    // is empty, so the failure text is printed only when a box was actually shown.
    EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    for (const CeldaEsperada& c : caso.celdas) {
        QString esperado = QString::fromUtf8(c.texto);
        // Only the expected text is rewritten. The grid text itself is always compared as it
        // stands.
        if (esperado.startsWith(QLatin1Char('~'))) {
            esperado = N(c.texto + 1);
        }
        // The grid, row and column are streamed on failure because one case checks dozens of
        // cells.
        EXPECT_EQ(G(c.grilla).TextMatrix(c.fila, c.col), esperado)
            << "grilla " << c.grilla << " fila " << c.fila << " columna " << c.col;
    }
    // The row count includes the header row and any empty rows left after the lines. For example,
    // the first case's 3 lines give 5.
    if (caso.filasArticulos >= 0) {
        EXPECT_EQ(g2.Rows(), caso.filasArticulos);
    }
    // Cases that start and end with the same value still check that the call left it alone.
    EXPECT_EQ(idReparto, caso.idRepartoSalida);
    EXPECT_EQ(letra, QString::fromUtf8(caso.letraSalida));
    // The article grid must report Redraw true once the load returns. The abort path in
    // RespuestasDeError checks the same thing.
    EXPECT_TRUE(g2.Redraw());
}

// Every case is combined with '.' and ',', so each row of kCasos becomes two tests.
INSTANTIATE_TEST_SUITE_P(Comprobantes, CargaPorCaso,
                         ::testing::Combine(::testing::ValuesIn(kCasos), ::testing::Values('.', ',')),
                         [](const ::testing::TestParamInfo<CargaPorCaso::ParamType>& i) {
                             // Names join the case name with "_Punto" or "_Coma", so a failing run
                             // shows which separator broke.
                             return std::string(std::get<0>(i.param).nombre) +
                                    (std::get<1>(i.param) == ',' ? "_Coma" : "_Punto");
                         });

// Fixture for the sheet-limit, adjustment and error tests. These build their rows by hand rather
// than from kCasos.
class Carga : public EntornoCpte {
protected:
    void NotaDePedido(const char* id, int lineas) {
        Fila("V_MV_CPTE", QStringLiteral("TC='NP', IDCOMPROBANTE='%1', CUENTA='C001', CONDICIONIVA='1'").arg(QLatin1String(id)));
        for (int i = 1; i <= lineas; ++i) {
            // INSERT OR IGNORE, so an article already present from an earlier call is not inserted
            // twice and does not fail the test.
            base.Sql(QStringLiteral("INSERT OR IGNORE INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD) VALUES ('A%1', 'UN')").arg(i));
            Fila("V_MV_CPTEINSUMOS", QStringLiteral("TC='NP', IDCOMPROBANTE='%1', IDARTICULO='A%2', CANTIDAD=1, RECEPCION=%3")
                                         .arg(QLatin1String(id))
                                         .arg(i)
                                         .arg(i == 2 ? -999 : 0));
        }
    }
    // Counts article-grid rows from 1 whose article cell is not empty. The blank rows left after
    // the lines are not counted, unlike in Rows().
    int Cargadas() const {
        int n = 0;
        for (int f = 1; f < g2.Rows(); ++f) n += !g2.TextMatrix(f, ARTICULO).isEmpty();
        return n;
    }
};

// Sheet limit when an order note goes into an invoice. 26 lines minus the marked one leave 25.
// With 10 per sheet that needs 3 sheets, while only the first sheet's 10 lines load.
TEST_F(Carga, NotaDePedidoEnVariasHojas) {
    // Two sheet sizes for FC/A. The message quotes 10, so the test pins that 10 is the one used.
    base.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'A', 10), ('FC', 'A', 50)");
    NotaDePedido("000100000011X", 26);  // line 2 is marked -999: 25 that count
    Grillas("FC");
    ClsCmnCptes cpte;
    QString letra = QStringLiteral("A");
    // Queues the answer for the single information box the warning raises.
    respuestas.Espera(Respuesta::Aceptar);
    AsignarDatosComprobante(cpte, "NP", "000100000011X", "0", g1, g2, g3, false, nullptr, false, {}, nullptr, false, {},
                            "FC", &letra);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Recuerde que para facturar este pedido completo necesita 3 "
                                                          "Hojas (El sistema tiene configurado 10 por hoja)"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::Informacion);
    // After a limited load the order note's customer and id are kept on cpte.
    EXPECT_EQ(cpte.NPP_Cliente, QStringLiteral("C001"));
    EXPECT_EQ(cpte.NPP_IDCpte, QStringLiteral("000100000011X"));
    EXPECT_EQ(Cargadas(), 10);
    EXPECT_EQ(g2.TextMatrix(2, ARTICULO), QStringLiteral("A3"));  // the marked line is skipped
    // 1 header row + 10 lines + 2 blank rows = 13.
    EXPECT_EQ(g2.Rows(), 13);                                      // two empty rows after a full sheet
    EXPECT_TRUE(g2.TextMatrix(11, ARTICULO).isEmpty());
    EXPECT_TRUE(g2.TextMatrix(12, ARTICULO).isEmpty());

    // into an FP (no sheet size for it): no warning, marks emptied, every line
    respuestas.Olvida();
    Grillas("FP");
    AsignarDatosComprobante(cpte, "NP", "000100000011X", "0", g1, g2, g3, false, nullptr, false, {}, nullptr, false, {},
                            "FP", &letra);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_TRUE(cpte.NPP_Cliente.isEmpty());
    EXPECT_TRUE(cpte.NPP_IDCpte.isEmpty());
    EXPECT_EQ(Cargadas(), 26);
    EXPECT_EQ(g2.Rows(), 28);
}

// 20 lines minus the marked one leave 19, which at 10 per sheet gives 2 sheets. The config row has
// an empty letter and letra starts empty; the call hands back "A".
TEST_F(Carga, VeinteLineasSonDosHojasYLaLetraVaciaPasaAA) {
    base.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', '', 10)");
    NotaDePedido("000100000012X", 20);
    Grillas("FC");
    ClsCmnCptes cpte;
    QString letra;
    respuestas.Espera(Respuesta::Aceptar);
    AsignarDatosComprobante(cpte, "NP", "000100000012X", {}, g1, g2, g3, false, nullptr, false, {}, nullptr, false, {},
                            "FC", &letra);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("necesita 2 Hojas")));
    EXPECT_EQ(letra, QStringLiteral("A"));
}

// Order note with id 999900000001X and final prices. The stored lines are rewritten before
// loading. ARA, not exempt at 21%: IMPORTE 100 → 121 and TOTAL 121 × 2 = 242. CLA, with EXENTO
// NULL, keeps 100.
TEST_F(Carga, NotaDePedido9999AjustaSusImportesAntesDeCargar) {
    Configura("PreciosFinales", "SI");
    Fila("V_MV_CPTE", "TC='NP', IDCOMPROBANTE='999900000001X', CONDICIONIVA='1'");
    Fila("V_MV_CPTEINSUMOS", "TC='NP', IDCOMPROBANTE='999900000001X', IDARTICULO='TOR', CANTIDAD=1, IMPUESTOS=0, "
                             "EXENTO=1, IMPORTE=10, IMPORTE_S_IVA=10");
    Fila("V_MV_CPTEINSUMOS", "TC='NP', IDCOMPROBANTE='999900000001X', IDARTICULO='ARA', CANTIDAD=2, IMPUESTOS=0, "
                             "EXENTO=0, IMPORTE=100, IMPORTE_S_IVA=100, ALICIVA=21, TOTAL=200");
    Fila("V_MV_CPTEINSUMOS", "TC='NP', IDCOMPROBANTE='999900000001X', IDARTICULO='CLA', CANTIDAD=2, IMPUESTOS=0, "
                             "EXENTO=NULL, IMPORTE=100, IMPORTE_S_IVA=100, ALICIVA=21, TOTAL=200");
    // Destination NP with a null letter pointer. No letter is asked for or returned here.
    Grillas("NP");
    ClsCmnCptes cpte;
    AsignarDatosComprobante(cpte, "NP", "999900000001X", {}, g1, g2, g3, false, nullptr, false, {}, nullptr, false, {},
                            "NP", nullptr);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(Consulta("SELECT IMPUESTOS FROM V_MV_CPTEINSUMOS WHERE IDARTICULO='TOR'").ComoDoble(), 5);
    EXPECT_EQ(Consulta("SELECT IMPORTE FROM V_MV_CPTEINSUMOS WHERE IDARTICULO='ARA'").ComoDoble(), 121);
    EXPECT_EQ(Consulta("SELECT TOTAL FROM V_MV_CPTEINSUMOS WHERE IDARTICULO='ARA'").ComoDoble(), 242);
    EXPECT_EQ(Consulta("SELECT IMPORTE FROM V_MV_CPTEINSUMOS WHERE IDARTICULO='CLA'").ComoDoble(), 100);  // Null exento
    EXPECT_EQ(g2.TextMatrix(1, IMPUESTOS), QStringLiteral("5"));  // the grid shows the amounts just written
    // The grid shows 242 / 2 = 121.00 from the rewritten row, not the 100 originally inserted.
    EXPECT_EQ(g2.TextMatrix(2, IMPORTE), QStringLiteral("121.00"));  // final prices: total / quantity
}

// One line's rewrite is refused by the database. Exactly one box appears, carrying the database's
// message. That line keeps its stored amounts, and the load still goes on.
TEST_F(Carga, UnaActualizacionRechazadaSeAvisaYLaLineaConservaSusImportes) {
    Configura("PreciosFinales", "SI");
    Fila("V_MV_CPTE", "TC='NP', IDCOMPROBANTE='999900000002X', CONDICIONIVA='1'");
    Fila("V_MV_CPTEINSUMOS", "TC='NP', IDCOMPROBANTE='999900000002X', IDARTICULO='ARA', CANTIDAD=2, IMPUESTOS=0, "
                             "EXENTO=0, IMPORTE=100, IMPORTE_S_IVA=100, ALICIVA=21");
    Fila("V_MV_CPTEINSUMOS", "TC='NP', IDCOMPROBANTE='999900000002X', IDARTICULO='TOR', CANTIDAD=1, IMPUESTOS=0, "
                             "EXENTO=1");
    // The trigger aborts updates only when the row is ARA, so TOR's update still goes through.
    base.Sql("CREATE TRIGGER bloqueo BEFORE UPDATE ON V_MV_CPTEINSUMOS WHEN NEW.IDARTICULO = 'ARA' "
             "BEGIN SELECT RAISE(ABORT, 'renglon bloqueado'); END");
    Grillas("NP");
    ClsCmnCptes cpte;
    respuestas.Espera(Respuesta::Aceptar);
    AsignarDatosComprobante(cpte, "NP", "999900000002X", {}, g1, g2, g3, false, nullptr, false, {}, nullptr, false, {},
                            "NP", nullptr);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("renglon bloqueado")));
    // This box offers only Aceptar, matching the single queued answer.
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SoloAceptar);
    EXPECT_EQ(Consulta("SELECT IMPORTE FROM V_MV_CPTEINSUMOS WHERE IDARTICULO='ARA'").ComoDoble(), 100);
    // the next line is still adjusted, and both are loaded
    EXPECT_EQ(Consulta("SELECT IMPUESTOS FROM V_MV_CPTEINSUMOS WHERE IDARTICULO='TOR'").ComoDoble(), 5);
    // ARA still occupies row 1, with TOR below it. Both lines are loaded even though one update
    // failed.
    EXPECT_EQ(g2.TextMatrix(2, ARTICULO), QStringLiteral("TOR"));
}

// A sheet size of 0 means no limit. There is no warning, the stored customer "viejo" is cleared,
// and all 12 lines load, the marked one included, giving 12 + 2 = 14 rows.
TEST_F(Carga, SinLimiteDeHojaConCeroLineas) {
    base.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('FC', 'A', 0)");
    NotaDePedido("000100000014X", 12);
    Grillas("FC");
    ClsCmnCptes cpte;
    cpte.NPP_Cliente = QStringLiteral("viejo");
    QString letra = QStringLiteral("A");
    AsignarDatosComprobante(cpte, "NP", "000100000014X", {}, g1, g2, g3, false, nullptr, false, {}, nullptr, false, {},
                            "FC", &letra);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_TRUE(cpte.NPP_Cliente.isEmpty());
    EXPECT_EQ(Cargadas(), 12);
    EXPECT_EQ(g2.Rows(), 14);
}

// A failing statement of the loading: 5 goes on with the next step, 4 runs
// it again, anything else ends the load with what was written.
TEST_F(Carga, RespuestasDeError) {
    // A voucher with one article and one other concept, reused by the three parts below. Only the
    // answers queued and the condition passed change between parts.
    Fila("V_MV_CPTE", "TC='FC', IDCOMPROBANTE='000100000013A', CONDICIONIVA='1', IDREPARTO=0");
    Fila("V_MV_CPTEINSUMOS", "TC='FC', IDCOMPROBANTE='000100000013A', IDARTICULO='TOR', CANTIDAD=2");
    Fila("V_MV_CPTE_OBSERV", "TC='FC', IDCOMPROBANTE='000100000013A', TIPO_OBS='OC', OBSERVACION='Flete', IMPORTE=5");
    // Passed as the extra condition. It names a column the tables don't have, so any statement
    // that uses it fails.
    const QString malaCondicion = QStringLiteral(" AND NO_EXISTE = 1");
    ClsCmnCptes cpte;

    // the task query fails twice (retry, then go on): articles and concepts still load
    Grillas("FC");
    // Retry runs the statement again. It fails again and raises a second box, and Ignorar lets the
    // load carry on.
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Ignorar);
    AsignarDatosComprobante(cpte, "FC", "000100000013A", {}, g1, g2, g3, false, nullptr, false, {}, nullptr, false,
                            malaCondicion, "FC", nullptr);
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("AsignarDatosPresupuesto")));
    // The failure box offers abort, retry and ignore, with the critical style.
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::AbortarReintentarIgnorar | Estilo::Critico);
    EXPECT_EQ(g2.TextMatrix(1, ARTICULO), QStringLiteral("TOR"));
    EXPECT_EQ(g3.TextMatrix(1, OTROS_DETALLE), QStringLiteral("Flete"));

    // abort: nothing more is loaded and the header is not handed out
    respuestas.Olvida();
    Grillas("FC");
    // A single Abortar stops the load at the first failure, so only one box appears.
    respuestas.Espera(Respuesta::Abortar);
    // The header recordset passed by pointer stays closed after an abort. After a full load it is
    // open on the voucher's header.
    Recordset cabecera;
    AsignarDatosComprobante(cpte, "FC", "000100000013A", {}, g1, g2, g3, false, &cabecera, false, {}, nullptr, false,
                            malaCondicion, "FC", nullptr);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(g2.TextMatrix(1, ARTICULO).isEmpty());
    EXPECT_FALSE(cabecera.Abierto());
    EXPECT_TRUE(g2.Redraw());

    // a grid cell that cannot be written (an other-concept grid of two
    // columns): that cell is passed over, the rest is written
    respuestas.Olvida();
    Grillas("FC");
    // With only two columns, the amount cell can't be written. The single Ignorar passes over that
    // cell and the rest of the row is still filled.
    g3.SetCols(2);
    respuestas.Espera(Respuesta::Ignorar);  // column 2, the amount
    AsignarDatosComprobante(cpte, "FC", "000100000013A", {}, g1, g2, g3, false, &cabecera, false, {}, nullptr, false,
                            {}, "FC", nullptr);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(g3.TextMatrix(1, OTROS_DETALLE), QStringLiteral("Flete"));
    EXPECT_EQ(g3.TextMatrix(1, OTROS_IMPORTE_SIN_IVA), N("0.00"));
    // This time the load completes, so the header is handed out, and its IDCOMPROBANTE is the
    // loaded voucher's id.
    ASSERT_TRUE(cabecera.Abierto());
    EXPECT_EQ(cabecera.Fields(QStringLiteral("IDCOMPROBANTE")).Texto(), QStringLiteral("000100000013A"));
}

// The id holds a quote and a second statement. No row matches it, so the grids, reparto and table
// stay untouched.
TEST_F(Carga, UnComprobanteQueNoExisteAvisaYNoTocaLasGrillas) {
    Grillas("FC");
    ClsCmnCptes cpte;
    // The only box raised is the one for the empty header. Any further box would find no queued
    // answer.
    respuestas.Espera(Respuesta::Ignorar);  // the empty header's distribution mark
    int idReparto = 4;
    AsignarDatosComprobante(cpte, "FC", "0001'; DROP TABLE V_MV_CPTE; --", {}, g1, g2, g3, false, nullptr, false, {},
                            &idReparto, false, {}, "FC", nullptr);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    // Two rows is the grid as Grillas left it, so no line was added.
    EXPECT_EQ(g2.Rows(), 2);
    // 4 stays 4, so the call never wrote the reparto.
    EXPECT_EQ(idReparto, 4);
    // Counting succeeds only if the table still exists, and 0 means nothing was inserted either.
    EXPECT_EQ(Consulta("SELECT count(*) FROM V_MV_CPTE").ComoEntero(), 0);  // the table is still there
}

// A complement that isn't a number is rejected before it reaches a query. One box appears and
// Abortar ends the load.
TEST_F(Carga, UnComplementoQueNoEsNumeroNoLlegaAlSql) {
    Grillas("FC");
    ClsCmnCptes cpte;
    respuestas.Espera(Respuesta::Abortar);
    AsignarDatosComprobante(cpte, "FC", "000100000013A", "0 OR 1=1", g1, g2, g3, false, nullptr, false, {}, nullptr,
                            false, {}, "FC", nullptr);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("13")));
    // LiteralComplemento throws Falla on text with a quote, turns blank text into "0", and trims
    // surrounding blanks, so " 12 " becomes "12".
    EXPECT_THROW(LiteralComplemento(QStringLiteral("1'")), Falla);
    EXPECT_EQ(LiteralComplemento(QStringLiteral("  ")), QStringLiteral("0"));
    EXPECT_EQ(LiteralComplemento(QStringLiteral(" 12 ")), QStringLiteral("12"));
}

}  // namespace

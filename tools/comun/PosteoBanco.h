#pragma once
// The stock posting the benchmark times and the plan test records: a
// voucher of article lines leaving the deposit, with its accounting entry.
#include "Banco.h"
#include "platform/ui/Grilla.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/StockCpte.h"

// What the posting's entry needs: entries by stock, accounts for the motive
// and the articles, and a journal for the voucher type.
inline constexpr const char* kSiembraPosteo =
    "UPDATE TA_CONFIGURACION SET VALOR = 'SI' WHERE CLAVE = 'AsientosXStock';"
    "UPDATE V_TA_MOTIVOSTOCK SET CUENTACONTABLE = '51101001';"
    "UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '11501001';"
    "INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'Stock');"
    "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('RM', 'ST');";

// Fills `g` with `lineas` lines of the seeded articles (a different one each)
// and gives the parameters that post them in execution mode.
inline ParametrosStock PreparaPosteoBanco(Grilla& g, int lineas) {
    g.SetCols(ColCpte::COLUMNAS_ARTICULOS);
    g.SetRows(lineas + 1);
    for (int f = 1; f <= lineas; ++f) {
        g.SetTextMatrix(f, ColCpte::ARTICULO, ArticuloBanco(f - 1));
        g.SetTextMatrix(f, ColCpte::DESCRIPCION, QStringLiteral("Línea %1").arg(f));
        g.SetTextMatrix(f, ColCpte::CANTIDAD, QString::number(1 + f % 7));
        g.SetTextMatrix(f, ColCpte::UD, QStringLiteral("UN"));
        for (int c : {ColCpte::AUX_PIDE_SERIE, ColCpte::AUX_PIDE_LOTE, ColCpte::AUX_PIDE_TALLE, ColCpte::AUX_ES_PERECEDERO})
            g.SetTextMatrix(f, c, QStringLiteral("0"));
        g.SetTextMatrix(f, ColCpte::COSTO, QStringLiteral("1,5"));
    }
    ParametrosStock p;
    p.TC = QStringLiteral("RM");
    p.SucNroLetra = QStringLiteral("000100009999R");
    p.fecha = QStringLiteral("12/03/2024");
    p.IdDeposito = QStringLiteral("0001");
    p.IdMotivoStock = QStringLiteral("0002");
    p.IdTecnico = QStringLiteral("NULL");
    p.ArtMoneda = QStringLiteral("1");
    p.ArtCotizacion = 1;
    return p;
}

#pragma once
// Fixture of the stock-posting tests: the demo database with the voucher
// types, motives, accounts and ranges the postings need, the program's
// connection on it, a scripted answerer, a banner that counts, and a helper
// that builds article grids.
#include "numbering/ClsCmnCptes.h"
#include "numbering/ModNumeracion.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/ui/Grilla.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include "support/SesionDePrueba.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/StockCpte.h"
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

// A banner that shows nothing and counts its openings and closings.
class CartelContado : public Dll_Display {
public:
    void CartelInicio(const QString&, bool) override { ++abiertos; }
    void CartelMostrar(bool& cancelado, const std::optional<Valor>&, const std::optional<Valor>&,
                       const std::optional<Valor>&) override { cancelado = false; ++mostrados; }
    void CartelCerrar() override { ++cerrados; }
    int abiertos = 0, mostrados = 0, cerrados = 0;
};

// An article line: column index -> text.
using LineaGrilla = QMap<int, QString>;

inline std::unique_ptr<Grilla> GrillaArticulos(const QVector<LineaGrilla>& lineas) {
    auto g = std::make_unique<Grilla>(QStringLiteral("MSFlexGrid2"));
    g->SetCols(ColCpte::COLUMNAS_ARTICULOS);
    g->SetRows(1 + int(lineas.size()));
    for (int f = 0; f < lineas.size(); ++f)
        for (auto it = lineas[f].cbegin(); it != lineas[f].cend(); ++it) g->SetTextMatrix(f + 1, it.key(), it.value());
    return g;
}

// A plain line: code, quantity, unit, with the flag columns (series, lot,
// size, perishable) reading "0".
inline LineaGrilla Linea(const QString& codigo, const QString& cantidad, const QString& unidad = QStringLiteral("UN")) {
    using namespace ColCpte;
    return {{ARTICULO, codigo}, {DESCRIPCION, QStringLiteral("Artículo ") + codigo}, {CANTIDAD, cantidad}, {UD, unidad},
            {UD_BASE, unidad}, {AUX_PIDE_SERIE, "0"}, {AUX_PIDE_LOTE, "0"}, {AUX_PIDE_TALLE, "0"},
            {AUX_ES_PERECEDERO, "0"}};
}

// An answerer that accepts every box and keeps its texts.
class RespondeTodo : public Respondedor {
public:
    int Responde(const QString& texto, int, const QString&) override {
        textos << texto;
        return Respuesta::Aceptar;
    }
    QStringList textos;
};

class EntornoStock : public ::testing::Test {
protected:
    BaseDePrueba base{true};
    RespondedorDePrueba respuestas;
    CartelContado cartel;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AbreSesionDePrueba(base));
        gCaja = QStringLiteral("1");
        gPeriodo = 2024;
        EstableceCartel(&cartel);
        base.Sql(
            "INSERT OR REPLACE INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA, LETRAS, ES, MODIFICANUMERACION, X_SUC_DEFAULT, "
            "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES "
            "('IR', 1, 'Informe de recepción', 'STOCK', 'X', NULL, 0, 1, 1, 99999999, 10),"
            "('TR', 1, 'Transferencia', 'STOCK', 'X', NULL, 0, 1, 1, 99999999, 10),"
            "('PE', 1, 'Consumo de insumos', 'STOCK', 'X', NULL, 0, 1, 1, 99999999, 40),"
            "('FCC', 1, 'Factura de compra', 'COMPRAS', 'X', NULL, 0, 1, 1, 99999999, 10)");
        base.Sql("INSERT OR REPLACE INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, DESCRIPCION) VALUES ('PE', 'STOCK', 1, 'Consumo')");
        base.Sql("UPDATE V_TA_MOTIVOSTOCK SET CUENTACONTABLE = '51101001'");
        base.Sql("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '11501001'");
        base.Sql("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'Stock')");
        base.Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('RM', 'ST'), ('TR', 'ST'), ('IR', 'ST')");
        // Each posting is checked against the rows it alone wrote, whatever
        // movements and entries the demo carries.
        base.Sql("DELETE FROM V_MV_STOCK");
        base.Sql("DELETE FROM MV_ASIENTOS");
    }
    void TearDown() override {
        EstableceCartel(nullptr);
        CierraSesionDePrueba();
    }

    void Configura(const QString& clave, const QString& valor) {
        base.Sql(QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor));
    }
    Valor Consulta(const QString& sql) {
        Recordset rs;
        gDatos().AbreRecordset(sql, rs);
        return rs.Bof() ? Valor::Nulo() : rs.Fields(0);
    }
    // Rows of a query, each as its fields' texts joined by "|".
    QStringList Filas(const QString& sql) {
        Recordset rs;
        gDatos().AbreRecordset(sql, rs);
        QStringList out;
        for (; !rs.Bof() && !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Texto();
            out << campos.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList Movimientos(const QString& tc, const QString& columnas) {
        return Filas(QStringLiteral("SELECT %1 FROM V_MV_STOCK WHERE TC = '%2' ORDER BY SECUENCIA").arg(columnas, tc));
    }

    // The usual parameters of a posting.
    ParametrosStock Parametros(const QString& tc, const QString& id = QStringLiteral("000100000001X")) {
        ParametrosStock p;
        p.TC = tc;
        p.SucNroLetra = id;
        p.fecha = QStringLiteral("12/03/2024");
        p.IdDeposito = QStringLiteral("0001");
        p.IdMotivoStock = QStringLiteral("0002");
        p.IdTecnico = QStringLiteral("NULL");
        p.ArtMoneda = QStringLiteral("1");
        p.ArtCotizacion = 1;
        p.MuestraCartel = true;
        return p;
    }
    // The usual parameters of a transfer (TR) from deposit 0001 to 0002.
    ParametrosStock Transferencia() {
        ParametrosStock p = Parametros(QStringLiteral("TR"));
        p.EsTransferencia = true;
        p.IdDepositoDestino = QStringLiteral("0002");
        return p;
    }
    // Posts in execution mode with a fresh voucher class.
    void Postea(Grilla& g, ParametrosStock& p) {
        ClsCmnCptes cls;
        StockCpte stock(cls);
        stock.ActualizaStock(g, p);
    }
};

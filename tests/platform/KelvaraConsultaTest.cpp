/*
 * Tests KelvaraConsulta, a modal lookup list that reads rows from a table name or a SELECT through
 * its Datos connection. It lets the user search, pick one row or mark several, and leaves the
 * choice in ValorElegido and ValoresRetorno. Most tests install an AnfitrionGuionado whose Espera
 * scripts run on each KelvaraConsulta dialog as it opens and drive it through Busca,
 * SeleccionaFila, MarcaFila, Acepta or Cancela in place of a user. The last test shows the real
 * window and types into it. The Lista fixture fills a test database with three units and three
 * suppliers.
 */
#include "platform/AppDePrueba.h"
#include "platform/Falla.h"
#include "platform/ui/KelvaraConsulta.h"
#include "support/BaseDePrueba.h"
#include "support/QtGtest.h"
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A database with a few units and suppliers, and a lookup list reading it
// through a scripted host.
struct Lista : ::testing::Test {
    BaseDePrueba db;
    KelvaraConsulta c;
    void SetUp() override {
        db.Sql(QStringLiteral(
            "INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('KG','Kilogramo'),('LT','Litro'),('CJ','Caja');"
            "INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL, CALLE) VALUES "
            "('P1','Aceros del Sur','Mitre 10'),('P2','O''Brien Hnos','Sarmiento 5'),('P3','Bulonera','Roca 7');"));
        // Datos must point at a connection before MuestraConsulta; an object without one raises
        // Falla.
        c.Datos = &db.Datos();
    }
};
}

TEST_F(Lista, UnaListaDeTablaDevuelveElCodigoDeLaFilaElegida) {
    AnfitrionGuionado anfitrion;
    // The script receives the dialog as a DialogoModal and casts it to reach the list's state.
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
        auto& l = dynamic_cast<KelvaraConsulta&>(d);
        EXPECT_EQ(l.Filas.size(), 3);
        l.Busca(QStringLiteral("litro"));   // letter case ignored
        // Visibles holds indices into Filas of the rows that pass the search, so its first entry
        // is the row found.
        ASSERT_EQ(l.Visibles.size(), 1);
        l.SeleccionaFila(l.Visibles[0]);
        l.Acepta();
    });
    // CampoCodigo names the column whose value becomes ValorElegido; case does not matter, as
    // "idunidad" matches IDUNIDAD.
    c.CampoCodigo = QStringLiteral("idunidad");
    c.MuestraConsulta(QStringLiteral("v_ta_unidad"));
    EXPECT_EQ(c.ValorElegido, QStringLiteral("LT"));
    // With no return columns asked for, ValoresRetorno stays empty, and Tabla keeps the source
    // text as given.
    EXPECT_FALSE(c.ValoresRetorno.has_value());
    EXPECT_EQ(c.Tabla, QStringLiteral("v_ta_unidad"));
}

TEST_F(Lista, UnaListaSqlDaLasColumnasDeRetornoDeLaFilaElegida) {
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
        auto& l = dynamic_cast<KelvaraConsulta&>(d);
        l.Busca(QStringLiteral("o'brien"));   // an apostrophe in the search box is just text
        ASSERT_EQ(l.Visibles.size(), 1);
        // Acepta takes the single row left by the search without a selection call.
        l.Acepta();
    });
    c.CampoCodigo = QStringLiteral("CODIGO");
    // Each return column yields the chosen row's value in the same order; "nada", a column the
    // query lacks, gives an empty string.
    const QStringList retorno{QStringLiteral("razon_social"), QStringLiteral("calle"), QStringLiteral("nada")};
    c.MuestraConsulta(QStringLiteral("select codigo, razon_social, calle from vt_proveedores"), &retorno);
    EXPECT_EQ(c.ValorElegido, QStringLiteral("P2"));
    ASSERT_TRUE(c.ValoresRetorno.has_value());
    EXPECT_EQ(*c.ValoresRetorno, QStringList({"O'Brien Hnos", "Sarmiento 5", ""}));
}

TEST_F(Lista, ElTextoSqlDaLasFilasYLaTablaSoloNombraLaLista) {
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
        auto& l = dynamic_cast<KelvaraConsulta&>(d);
        EXPECT_EQ(l.Columnas, QStringList({"DESCRIPCION", "CODIGO"}));
        EXPECT_EQ(l.Filas.size(), 2);
        l.Acepta();   // the first row is current
    });
    c.CampoCodigo = QStringLiteral("CODIGO");
    // The sixth argument supplies the SQL that fills the list, here leaving out P2 and ordered by
    // code, while the first only names the list; the script sees DESCRIPCION and CODIGO as columns
    // and two rows.
    c.MuestraConsulta(QStringLiteral("VT_PROVEEDORES"), nullptr, {}, {}, {},
                      QStringLiteral("SELECT RAZON_SOCIAL AS DESCRIPCION, CODIGO FROM VT_PROVEEDORES "
                                     "WHERE CODIGO <> 'P2' ORDER BY CODIGO"));
    EXPECT_EQ(c.ValorElegido, QStringLiteral("P1"));
    // Tabla keeps the name passed first, not the SQL that filled the list.
    EXPECT_EQ(c.Tabla, QStringLiteral("VT_PROVEEDORES"));
}

TEST_F(Lista, LaEleccionMultipleParteDeLosCodigosEscritosYDevuelveLosMarcados) {
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
        auto& l = dynamic_cast<KelvaraConsulta&>(d);
        ASSERT_TRUE(l.Multiple);
        // Rows are found by code because their position depends on the query's order.
        int kg = -1, cj = -1;
        for (int f = 0; f < l.Filas.size(); ++f) {
            if (l.Filas[f][0] == QStringLiteral("KG")) kg = f;
            if (l.Filas[f][0] == QStringLiteral("CJ")) cj = f;
        }
        EXPECT_TRUE(l.Marcadas[kg]);   // " kg" from the box's text
        EXPECT_FALSE(l.Marcadas[cj]);
        l.MarcaFila(cj, true);
        l.Acepta();
    });
    c.MultiSeleccion = true;
    c.CampoCodigo = QStringLiteral("IDUNIDAD");
    // The last argument lists codes already written in the box: " kg" marks KG regardless of
    // blanks and case, and "XX" matches no row and is not returned.
    c.MuestraConsulta(QStringLiteral("SELECT IDUNIDAD, DESCRIPCION FROM V_TA_UNIDAD ORDER BY IDUNIDAD"), nullptr, {},
                      {}, {}, {}, -1, QStringLiteral(" kg,XX"));
    ASSERT_TRUE(c.ValoresRetorno.has_value());
    // Marked codes come back in list order, CJ before KG as the query sorts by IDUNIDAD, and
    // ValorElegido holds the first of them.
    EXPECT_EQ(*c.ValoresRetorno, QStringList({"CJ", "KG"}));
    EXPECT_EQ(c.ValorElegido, QStringLiteral("CJ"));
}

TEST_F(Lista, CancelarNoEligeNadaYNoDejaListaDeRetorno) {
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) { dynamic_cast<KelvaraConsulta&>(d).Cancela(); });
    // A leftover ValorElegido is cleared by canceling, even with multiple selection on.
    c.ValorElegido = QStringLiteral("viejo");
    c.MultiSeleccion = true;
    c.MuestraConsulta(QStringLiteral("V_TA_UNIDAD"));
    EXPECT_EQ(c.ValorElegido, QString());
    EXPECT_FALSE(c.ValoresRetorno.has_value());
}

TEST_F(Lista, LosAnchosDeColumnaSeGuardanPorTablaParaLaProximaVez) {
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
        auto& l = dynamic_cast<KelvaraConsulta&>(d);
        ASSERT_EQ(l.Anchos.size(), 2);
        // Widths keep their fraction, and TextoAnchos writes each one followed by '|'.
        l.CambiaAncho(0, 1529.188);
        l.CambiaAncho(1, 600);
        // Canceling does not stop the widths from being saved.
        l.Cancela();
    });
    anfitrion.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
        auto& l = dynamic_cast<KelvaraConsulta&>(d);
        EXPECT_EQ(l.TextoAnchos(), QStringLiteral("1529.188|600|"));
        l.Cancela();
    });
    c.MuestraConsulta(QStringLiteral("V_TA_UNIDAD"));
    // Widths are stored under the table name regardless of case, and the second list, a SELECT
    // over the same table, opens with them.
    EXPECT_EQ(c.AnchosDe(QStringLiteral("v_ta_unidad")), QStringLiteral("1529.188|600|"));
    c.MuestraConsulta(QStringLiteral("SELECT * FROM V_TA_UNIDAD WHERE IDUNIDAD <> 'KG'"));
    // A name never shown has no saved widths.
    EXPECT_EQ(c.AnchosDe(QStringLiteral("nada")), QString());
}

TEST_F(Lista, UnOrigenErradoLlegaAlLlamador) {
    AnfitrionGuionado anfitrion;
    // A source that does not exist raises Falla before any dialog opens, so the host records
    // nothing shown.
    EXPECT_THROW(c.MuestraConsulta(QStringLiteral("NO_EXISTE")), Falla);
    EXPECT_TRUE(anfitrion.Mostrados.isEmpty());
    KelvaraConsulta sinConexion;
    EXPECT_THROW(sinConexion.MuestraConsulta(QStringLiteral("V_TA_UNIDAD")), Falla);
}

TEST_F(Lista, LaVentanaFiltraMientrasElUsuarioEscribeYAceptaConDobleClic) {
    AppDePrueba();
    // The check returns false until the KelvaraConsulta window is visible; it then types in the
    // search box, which filters the table as the text changes, and raises the table's double-click
    // signal to accept the remaining row.
    CuandoAparezca([] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("KelvaraConsulta"));
        if (!dlg) return false;
        {
            auto* busqueda = dlg->findChild<QLineEdit*>(QStringLiteral("txtBusqueda"));
            auto* tabla = dlg->findChild<QTableWidget*>(QStringLiteral("Lista"));
            busqueda->setText(QStringLiteral("caja"));
            EXPECT_EQ(tabla->rowCount(), 1);
            emit tabla->cellDoubleClicked(0, 1);
        }
        return true;
    });
    c.CampoCodigo = QStringLiteral("IDUNIDAD");
    c.MuestraConsulta(QStringLiteral("V_TA_UNIDAD"));
    EXPECT_EQ(c.ValorElegido, QStringLiteral("CJ"));
}

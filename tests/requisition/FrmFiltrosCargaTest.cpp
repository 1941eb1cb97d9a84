// The article filter dialog: the structured filter for a table of choices,
// and the WHERE clause the loader builds from it (run
// against the article table, so that it is proved valid and that an
// apostrophe stays data), cancel and close box, the family proposal, the
// multiple-choice lookups, and the real window offscreen.
#include "lookup/ListaConsulta.h"
#include "platform/AppDePrueba.h"
#include "platform/Respondedor.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Teclas.h"
#include "requisition/FrmFiltrosCarga.h"
#include "startup/Globales.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh SQLite base with three families, three brands, one rubro, three suppliers
// and four articles, and the global data object is connected to it; TearDown then resets the
// global lookup and the globals so that no scripted state reaches the next test.
class FiltrosCarga : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(false);
        // 'O''B' is the SQL escape for the supplier code O'B. ART1 to ART4 have EnComodato 0,
        // NULL, 1 and 0, which covers each case the "sin comodato" clause must tell apart.
        base_->Sql(QStringLiteral(R"(
INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'Bulones'), ('02', 'Pinturas'), ('03', 'Cables');
INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('A', 'Marca A'), ('B', 'Marca B'), ('C', 'Marca C');
INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('R1', 'Rubro 1');
INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('P1', 'Uno'), ('P2', 'Dos'), ('O''B', 'Con apostrofo');
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA, IDTIPO, IDRUBRO, CUENTAPROVEEDOR, ENCOMODATO) VALUES
 ('ART1', 'Bulon 1', '01', 'A', 'R1', 'P1', 0),
 ('ART2', 'Bulon 2', '01', 'B', 'R1', 'P2', NULL),
 ('ART3', 'Pintura', '02', 'A', 'R1', 'P2', 1),
 ('ART4', 'Cable', '03', 'C', 'R1', 'O''B', 0);
)"));
        gDatos().ServidorSesion = QStringLiteral("sqlite");
        gDatos().BaseDatosSesion = base_->Archivo();
        // An assert in SetUp stops this test when the connection fails, and it shows the
        // connection's last error.
        ASSERT_TRUE(gDatos().Conectar()) << gDatos().UltimoErrorConexion().toStdString();
        PreparaConsulta({}, {});
    }
    void TearDown() override {
        gConsulta() = KelvaraConsulta();
        ReiniciaGlobales();
    }

    // The articles "SELECT * FROM V_MA_ARTICULOS " + where gives, by code.
    QStringList Articulos(const QString& where) {
        // The query runs against the real table, so a clause with bad syntax or a broken literal
        // fails here and does not only differ as text.
        Recordset rs;
        gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS ") + where, rs);
        QStringList codigos;
        while (!rs.Eof()) {
            // Codes are trimmed, so padding stored with a code does not affect the comparison.
            codigos << rs.Fields(QStringLiteral("IdArticulo")).Texto().trimmed();
            rs.MoveNext();
        }
        gDatos().CierraRecordset(rs);
        // Sorting makes the comparison independent of the order the base returns rows in.
        codigos.sort();
        return codigos;
    }

    std::unique_ptr<BaseDePrueba> base_;
};

// Each case fills the five boxes, accepts, and then checks two things: the exact clause text,
// including its double spaces between parts, and the articles that clause really selects.
TEST_F(FiltrosCarga, WhereParaUnaTablaDeElecciones) {
    struct Caso {
        const char* nombre;
        QString familias, marcas, proveedores, rubros, articulos;
        bool filtroArticulos, sinComodato;
        QString where;
        QStringList encontrados;
    };
    const QString todos = QStringLiteral("ART1,ART2,ART3,ART4");
    // Worked cases. "01, 02" in families loses the blank, but "P1, P2" in suppliers keeps ' P2',
    // which matches no supplier, so only ART1 is found. The injected brand has its apostrophe
    // doubled, so it stays one literal and matches nothing. The articles box counts only with
    // FiltroArticulos set. The comodato test stands bare when alone and is parenthesised after a
    // list, so its OR cannot bind with the ANDs.
    const Caso casos[] = {
        {"nada", "", "", "", "", "", false, false, "", todos.split(',')},
        {"solo blancos", "  ", " ", "", "", "", false, false, "", todos.split(',')},
        {"familias con blanco", "01, 02", "", "", "", "", false, false, " where idfamilia in ('01','02') ",
         {"ART1", "ART2", "ART3"}},
        {"marca sola", "", "A", "", "", "", false, false, " where ltrim(IdTipo) in ('A') ", {"ART1", "ART3"}},
        {"familia y marca", "01", "A", "", "", "", false, false,
         " where idfamilia in ('01')  and ltrim(IdTipo) in ('A') ", {"ART1"}},
        {"proveedores con blanco", "", "", "P1, P2", "", "", false, false,
         " where CUENTAPROVEEDOR in ('P1',' P2') ", {"ART1"}},
        {"apostrofo es dato", "", "", "O'B", "", "", false, false, " where CUENTAPROVEEDOR in ('O''B') ", {"ART4"}},
        {"inyeccion queda literal", "", "A') or 1=1 --", "", "", "", false, false,
         " where ltrim(IdTipo) in ('A'') or 1=1 --') ", {}},
        {"cuatro listas", "01,02", "A,B", "P1,P2", "R1", "", false, false,
         " where idfamilia in ('01','02')  and ltrim(IdTipo) in ('A','B')  and CUENTAPROVEEDOR in ('P1','P2')  "
         "and ltrim(IdRubro) in ('R1') ",
         {"ART1", "ART2", "ART3"}},
        {"articulos sin la opcion", "", "", "", "", "ART1", false, false, "", todos.split(',')},
        {"articulos con la opcion", "01", "", "", "", "ART2", true, false,
         " where idfamilia in ('01')  and ltrim(IdArticulo) in ('ART2') ", {"ART2"}},
        {"sin comodato solo", "", "", "", "", "", false, true, " where EnComodato = 0 or EnComodato is null ",
         {"ART1", "ART2", "ART4"}},
        {"sin comodato con lista", "", "A", "", "", "", false, true,
         " where ltrim(IdTipo) in ('A')  and (EnComodato = 0 or EnComodato is null) ", {"ART1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new dialog per case, with the option flags set before Form_Load so the load sees them.
        FrmFiltrosCarga f;
        f.FiltroArticulos = c.filtroArticulos;
        f.SinComodato = c.sinComodato;
        f.Form_Load();
        f.Familias.SetText(c.familias);
        f.Marcas.SetText(c.marcas);
        f.Proveedores.SetText(c.proveedores);
        f.Rubros.SetText(c.rubros);
        f.Articulos.SetText(c.articulos);
        // Accepting unloads the dialog and leaves Cancelar false; the filter stays readable
        // afterwards.
        f.CmdAceptar_Click();
        EXPECT_TRUE(f.Descargado());
        EXPECT_FALSE(f.Cancelar);
        EXPECT_EQ(WhereFiltroCarga(f.Filtro), c.where);
        EXPECT_EQ(Articulos(WhereFiltroCarga(f.Filtro)), c.encontrados);
    }
}

// What crosses the dialog's boundary is the lists of codes and the flags,
// never SQL text.
TEST_F(FiltrosCarga, FiltroEstructuradoParaUnaTablaDeElecciones) {
    using L = ListaFiltro;
    // These checks work on the structured filter rather than the clause. Family codes are trimmed
    // (" 01 , 02" gives "01" and "02"). Supplier codes keep a leading blank (" P2"). Injected text
    // is kept verbatim as one value. Vacio is true only with no lists and no comodato flag.
    struct Caso {
        const char* nombre;
        QString familias, marcas, proveedores;
        bool sinComodato;
        QVector<ListaFiltro> listas;
    };
    const Caso casos[] = {
        {"nada", "", "", "", false, {}},
        {"familias sin blancos", " 01 , 02", "", "", false, {L{"Familias", {"01", "02"}, false}}},
        {"proveedor con apostrofo y blanco", "", "", "O'B, P2", false, {L{"Proveedores", {"O'B", " P2"}, false}}},
        {"familia, marca y comodato", "01", "A') or 1=1 --", "", true,
         {L{"Familias", {"01"}, false}, L{"Marcas", {"A') or 1=1 --"}, false}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmFiltrosCarga f;
        f.SinComodato = c.sinComodato;
        f.Form_Load();
        f.Familias.SetText(c.familias);
        f.Marcas.SetText(c.marcas);
        f.Proveedores.SetText(c.proveedores);
        f.CmdAceptar_Click();
        EXPECT_EQ(f.Filtro.Listas, c.listas);
        EXPECT_EQ(f.Filtro.SinComodato, c.sinComodato);
        EXPECT_EQ(f.Filtro.Vacio(), c.listas.isEmpty() && !c.sinComodato);
    }
    // A list for a field outside the fixed ones never reaches the statement.
    FiltroCarga malo;
    malo.Listas << ListaFiltro{QStringLiteral("1=1 or IdArticulo"), {QStringLiteral("X")}, false};
    EXPECT_THROW(WhereFiltroCarga(malo), std::exception);
    malo.Listas[0].Especial = true;
    EXPECT_THROW(WhereFiltroCarga(malo), std::exception);
}

// After Aceptar the family box itself shows the codes without blanks, joined by commas only.
TEST_F(FiltrosCarga, FamiliasPierdenLosBlancosEnLaCaja) {
    FrmFiltrosCarga f;
    f.Form_Load();
    f.Familias.SetText(QStringLiteral(" 01 , 02 "));
    f.CmdAceptar_Click();
    EXPECT_EQ(f.Familias.Text(), QStringLiteral("01,02"));
}

// With FiltroEspecial the special box becomes visible and is field 4. The column's values are
// listed: numbers stay bare ("12, 15" gives (12,15)). Text is quoted once: 'A' is not quoted
// again, O'B has its apostrophe doubled, and the column name comes out as "IdTipo". Only blanks
// and commas give no clause.
TEST_F(FiltrosCarga, FiltroEspecial) {
    struct Caso { QString columna, valores, where; };
    const Caso casos[] = {
        {"IdFormPedido", "12, 15", " where IdFormPedido in (12,15) "},
        {"idtipo", "'A', B, O'B", " where IdTipo in ('A','B','O''B') "},
        {"IdFormPedido", " , ", ""},
    };
    for (const Caso& c : casos) {
        FrmFiltrosCarga f;
        f.FiltroEspecial = true;
        f.EspecialName = c.columna;
        f.Form_Load();
        EXPECT_TRUE(f.FrmEspecialVisible);
        EXPECT_EQ(f.PrimerCampo, 4);
        f.Especial.SetText(c.valores);
        f.CmdAceptar_Click();
        EXPECT_EQ(WhereFiltroCarga(f.Filtro), c.where) << c.valores.toStdString();
    }
    // A family list replaces the special clause.
    FrmFiltrosCarga g;
    g.FiltroEspecial = true;
    g.EspecialName = QStringLiteral("IdFormPedido");
    g.Form_Load();
    g.Especial.SetText(QStringLiteral("12"));
    g.Familias.SetText(QStringLiteral("01"));
    g.CmdAceptar_Click();
    EXPECT_EQ(WhereFiltroCarga(g.Filtro), QStringLiteral(" where idfamilia in ('01') "));
}

TEST_F(FiltrosCarga, ColumnaEspecialFueraDeLaListaNoArmaNada) {
    RespondedorDePrueba respuestas;
    // The single expected message box is scripted to be answered with Abortar.
    respuestas.Espera(Respuesta::Abortar);
    FrmFiltrosCarga f;
    f.FiltroEspecial = true;
    // A column name that is not allowed builds no clause and raises a message box, and the dialog
    // stays loaded.
    f.EspecialName = QStringLiteral("1=1 or IdArticulo");
    f.Form_Load();
    f.Especial.SetText(QStringLiteral("1"));
    f.CmdAceptar_Click();
    EXPECT_EQ(WhereFiltroCarga(f.Filtro), QString());
    EXPECT_FALSE(f.Descargado());   // the dialog stays open
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("Columna de filtro no permitida")));
}

// Cancelar discards what was typed: no clause, Cancelar set, FiltrosFamilias cleared and the
// dialog unloaded.
TEST_F(FiltrosCarga, CancelarYCierreNoDevuelvenNada) {
    FrmFiltrosCarga f;
    f.FiltrosFamilias = true;
    f.Form_Load();
    f.Familias.SetText(QStringLiteral("01"));
    f.CmdCancelar_Click();
    EXPECT_EQ(WhereFiltroCarga(f.Filtro), QString());
    EXPECT_TRUE(f.Cancelar);
    EXPECT_FALSE(f.FiltrosFamilias);
    EXPECT_TRUE(f.Descargado());

    // The close box after an articles lookup built a clause: nothing loads.
    FrmFiltrosCarga g;
    g.Form_Load();
    g.Marcas.SetText(QStringLiteral("A"));
    // ArmaWhereFiltros(false) builds the filter without leaving the dialog, as the articles lookup
    // does; CierraVentana must then throw that filter away.
    g.ArmaWhereFiltros(false);
    ASSERT_FALSE(g.Filtro.Vacio());
    g.CierraVentana();
    EXPECT_EQ(WhereFiltroCarga(g.Filtro), QString());
    EXPECT_TRUE(g.Cancelar);
}

TEST_F(FiltrosCarga, CadaBotonTieneSuPropiaLetraAlt) {
    // The Qt view needs an application object before it is created.
    AppDePrueba();
    FrmFiltrosCarga f;
    f.Form_Load();
    std::unique_ptr<QDialog> vista = f.CreaVista(nullptr);
    Muestra(*vista);
    // LetrasRepetidas returns the Alt letters used by more than one button, so an empty list means
    // every button's letter is unique.
    EXPECT_EQ(LetrasRepetidas(*vista), QStringList());
    vista->close();
}

TEST_F(FiltrosCarga, ProponerFamilias) {
    FrmFiltrosCarga f;
    f.FiltrosFamilias = true;
    f.Form_Load();
    // With FiltrosFamilias the family button shows and the form takes height 3615.
    EXPECT_TRUE(f.cmdFiltrosFliasVisible);
    EXPECT_EQ(f.Height, 3615);
    f.Familias.SetText(QStringLiteral("01"));
    // Leaving through the family button keeps FiltrosFamilias true and still builds the family
    // clause; leaving through Aceptar clears the flag.
    f.cmdFiltrosFlias_Click();
    EXPECT_TRUE(f.FiltrosFamilias);
    EXPECT_EQ(WhereFiltroCarga(f.Filtro), QStringLiteral(" where idfamilia in ('01') "));

    FrmFiltrosCarga g;
    g.FiltrosFamilias = true;
    g.Form_Load();
    g.CmdAceptar_Click();
    EXPECT_FALSE(g.FiltrosFamilias);   // left through Aceptar
}

// The lookups through a scripted lookup list.
class ConsultasFiltros : public FiltrosCarga {
protected:
    // The recorded focus moves start empty for each test.
    void SetUp() override {
        FiltrosCarga::SetUp();
        avances_.clear();
    }
    // Records the focus moves of a dialog.
    void Sigue(FrmFiltrosCarga& f) {
        // Every focus advance the dialog asks for is recorded as the key that caused it.
        f.Campos.AlAvanzarFoco = [this](int tecla) { avances_ << tecla; };
    }
    // The scripted host: Espera queues a handler for the dialog with the given name, Mostrados
    // lists the dialogs shown, and Pendientes counts handlers never used.
    AnfitrionGuionado anfitrion_;
    QVector<int> avances_;
};

// F5 with the brands box focused opens a multiple-choice lookup on IdTipo. The rows are pre-ticked
// from the box: "C" ticks the third row. The script unticks C and ticks A and B, so the box
// becomes "A,B", the focus advances as with Enter, and the scripted handler is used up.
TEST_F(ConsultasFiltros, F5EnMarcasEligeVariasYAvanza) {
    QStringList columnas;
    bool multiple = false;
    QString codigo;
    anfitrion_.Espera(QStringLiteral("KelvaraConsulta"), [&](DialogoModal& d) {
        auto& l = static_cast<KelvaraConsulta&>(d);
        columnas = l.Columnas;
        multiple = l.Multiple;
        codigo = l.CampoCodigo;
        EXPECT_EQ(l.Filas.size(), 3);
        EXPECT_EQ(l.Marcadas, (QVector<bool>{false, false, true}));   // the box held "C"
        l.MarcaFila(2, false);
        l.MarcaFila(0, true);
        l.MarcaFila(1, true);
        l.Acepta();
    });
    FrmFiltrosCarga f;
    Sigue(f);
    f.Form_Load();
    f.Marcas.SetText(QStringLiteral("C"));
    f.TxtFields_GotFocus(1);
    int tecla = Tecla::F5;
    f.Form_KeyDown(tecla, 0);
    EXPECT_TRUE(multiple);
    EXPECT_EQ(codigo, QStringLiteral("IdTipo"));
    EXPECT_TRUE(columnas.contains(QStringLiteral("IDTIPO"), Qt::CaseInsensitive));
    EXPECT_EQ(f.Marcas.Text(), QStringLiteral("A,B"));
    EXPECT_EQ(avances_, QVector<int>{Tecla::Enter});
    EXPECT_EQ(anfitrion_.Pendientes(), 0);
}

// Box index to lookup: 0 opens families on IDFAMILIA with 3 rows, 2 opens suppliers on CODIGO with
// 3, and 3 opens rubros on IdRubro with 1. Each lookup is multiple-choice, and ticking one row
// fills the box.
TEST_F(ConsultasFiltros, FamiliasProveedoresRubrosYCancelacion) {
    struct Caso { int indice; const char* codigo; int filas; };
    const Caso casos[] = {{0, "IDFAMILIA", 3}, {2, "CODIGO", 3}, {3, "IdRubro", 1}};
    for (const Caso& c : casos) {
        anfitrion_.Espera(QStringLiteral("KelvaraConsulta"), [&](DialogoModal& d) {
            auto& l = static_cast<KelvaraConsulta&>(d);
            EXPECT_EQ(l.CampoCodigo, QString::fromLatin1(c.codigo));
            EXPECT_EQ(l.Filas.size(), c.filas);
            EXPECT_TRUE(l.Multiple);
            l.MarcaFila(0, true);
            l.Acepta();
        });
        FrmFiltrosCarga f;
        f.Form_Load();
        f.TxtFields_GotFocus(c.indice);
        f.cmdConsultar_Click();
        EXPECT_FALSE(f.TxtFields[c.indice]->Text().isEmpty()) << c.codigo;
    }
    // A cancelled lookup leaves the box as it was.
    anfitrion_.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) { static_cast<KelvaraConsulta&>(d).Cancela(); });
    FrmFiltrosCarga g;
    g.Form_Load();
    g.Proveedores.SetText(QStringLiteral("P1"));
    g.TxtFields_GotFocus(2);
    g.cmdConsultar_Click();
    EXPECT_EQ(g.Proveedores.Text(), QStringLiteral("P1"));
}

TEST_F(ConsultasFiltros, SinEtiquetaOSinCampoNoHaceNada) {
    FrmFiltrosCarga f;
    Sigue(f);
    f.FiltroEspecial = true;
    f.Form_Load();
    // cmdConsultar does nothing when no box has had the focus yet, or when the focused box is the
    // special one: no dialog opens and the focus does not move.
    f.cmdConsultar_Click();   // no box took the focus yet
    f.TxtFields_GotFocus(4);  // the special box has no lookup
    f.cmdConsultar_Click();
    EXPECT_TRUE(anfitrion_.Mostrados.isEmpty());
    EXPECT_TRUE(avances_.isEmpty());
}

// The articles lookup lists only the articles the other boxes allow: family 01 gives ART1 and
// ART2. ART9 already in the box does not narrow the list. Ticking the second row writes ART2 over
// the box.
TEST_F(ConsultasFiltros, ArticulosDeLasOtrasListas) {
    QStringList codigos;
    anfitrion_.Espera(QStringLiteral("KelvaraConsulta"), [&](DialogoModal& d) {
        auto& l = static_cast<KelvaraConsulta&>(d);
        for (const QStringList& fila : l.Filas) codigos << fila.value(l.ColumnaCodigo());
        l.MarcaFila(1, true);
        l.Acepta();
    });
    FrmFiltrosCarga f;
    f.FiltroArticulos = true;
    f.Form_Load();
    f.Familias.SetText(QStringLiteral("01"));
    f.Articulos.SetText(QStringLiteral("ART9"));   // not part of its own lookup
    f.TxtFields_GotFocus(5);
    f.cmdConsultar_Click();
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("ART1"), QStringLiteral("ART2")}));
    EXPECT_EQ(f.Articulos.Text(), QStringLiteral("ART2"));
}

TEST_F(ConsultasFiltros, ErrorDeLaConsultaVaAlDialogo) {
    RespondedorDePrueba respuestas;
    respuestas.Espera(Respuesta::Abortar);
    // With the rubros table dropped and the session reconnected, the rubros lookup query fails.
    // The error goes to exactly one message box and the box keeps "R1".
    base_->Sql(QStringLiteral("DROP TABLE V_TA_RUBROS;"));
    gDatos().Desconectar();
    ASSERT_TRUE(gDatos().Conectar());
    FrmFiltrosCarga f;
    f.Form_Load();
    f.Rubros.SetText(QStringLiteral("R1"));
    f.TxtFields_GotFocus(3);
    f.cmdConsultar_Click();
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(f.Rubros.Text(), QStringLiteral("R1"));
}

// The real window: the supplier written by the caller shows, the articles
// box is hidden, typing and Aceptar give the clause; Cancelar nothing.
TEST_F(FiltrosCarga, VentanaReal) {
    // The callback returns false until the dialog is visible; once it has driven the dialog it
    // returns true, and MuestraModal then returns with the dialog's result.
    AppDePrueba();
    FrmFiltrosCarga f;
    f.Proveedores.SetText(QStringLiteral("P1"));
    CuandoAparezca([&] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("FrmFiltrosCarga"));
        if (!dlg) return false;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Filtros de Carga"));
        auto* familias = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_0"));
        auto* proveedores = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_2"));
        auto* articulos = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_5"));
        EXPECT_FALSE(dlg->findChild<QPushButton*>(QStringLiteral("cmdFiltrosFlias"))->isVisible());
        if (familias && proveedores && articulos) {
            EXPECT_EQ(proveedores->text(), QStringLiteral("P1"));
            EXPECT_FALSE(articulos->isVisible());
            familias->setFocus();
            Escribe(familias, QStringLiteral("01"));
            // F5 in the brands box opens its lookup; the choice fills the box.
            auto* marcas = dlg->findChild<QLineEdit*>(QStringLiteral("TxtFields_1"));
            // The dialog is made active and events are processed before F5, so the key event
            // reaches the brands box.
            dlg->activateWindow();
            marcas->setFocus();
            QApplication::processEvents();
            {
                // The scripted lookup lives only for this F5 and ticks row 1, brand B.
                AnfitrionGuionado lista;
                lista.Espera(QStringLiteral("KelvaraConsulta"), [](DialogoModal& d) {
                    auto& l = static_cast<KelvaraConsulta&>(d);
                    l.MarcaFila(1, true);
                    l.Acepta();
                });
                PulsaTecla(marcas, Qt::Key_F5);
                EXPECT_EQ(lista.Mostrados, QStringList{QStringLiteral("KelvaraConsulta")});
            }
            EXPECT_EQ(marcas->text(), QStringLiteral("B"));
            EXPECT_TRUE(proveedores->hasFocus());   // Enter moved the focus on
        }
        dlg->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
        // Closing when still visible lets MuestraModal return even if Aceptar left the dialog
        // open.
        if (dlg->isVisible()) dlg->close();
        return true;
    });
    MuestraModal(f);
    // The clause joins the typed family, the chosen brand and the supplier the caller wrote before
    // showing the dialog.
    EXPECT_EQ(WhereFiltroCarga(f.Filtro),
              QStringLiteral(" where idfamilia in ('01')  and ltrim(IdTipo) in ('B')  and CUENTAPROVEEDOR in ('P1') "));

    FrmFiltrosCarga g;
    CuandoAparezca([&] {
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("FrmFiltrosCarga"));
        if (!dlg) return false;
        // Cancelar through the real button leaves Cancelar set and no clause.
        dlg->findChild<QPushButton*>(QStringLiteral("CmdCancelar"))->click();
        if (dlg->isVisible()) dlg->close();
        return true;
    });
    MuestraModal(g);
    EXPECT_TRUE(g.Cancelar);
    EXPECT_EQ(WhereFiltroCarga(g.Filtro), QString());
}

}  // namespace

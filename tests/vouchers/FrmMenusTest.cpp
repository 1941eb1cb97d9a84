// The popup-menu holder: the table of popups, the answer word of every kind
// of item, what stays from one popup to the next, and the Qt menu built from
// the table.
#include "platform/AppDePrueba.h"
#include "support/QtGtest.h"
#include "platform/Falla.h"
#include "vouchers/FrmMenus.h"
#include <QAction>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Each test gets a freshly loaded global holder. The scripted presenter answers each popup and
// turns its own complaints into test failures.
class FrmMenusPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        DescargaFrmMenus();
        presentador_.AlFallar = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }
    void TearDown() override {
        EXPECT_EQ(presentador_.Pendientes(), 0);
        // TearDown checks that every scripted choice was used, then unloads the holder so changes
        // to checks, visibility or elements do not carry over.
        DescargaFrmMenus();
    }
    // Opens a popup of the holder with the user's choice scripted ("" dismisses).
    QString Elige(const QString& emergente, const QString& entrada, int indice = 0) {
        presentador_.Espera(emergente, entrada, indice);
        gFrmMenus().PopupMenu(emergente);
        return gFrmMenus().PRespuesta;
    }
    PresentadorMenusGuionado presentador_;
};

TEST_F(FrmMenusPrueba, LaTablaTieneLos35EmergentesEnSuOrden) {
    const auto& e = gFrmMenus().Emergentes();
    ASSERT_EQ(e.size(), 35u);
    EXPECT_EQ(e.front().Name, QStringLiteral("mnu_Emergente"));
    EXPECT_EQ(e[20].Name, QStringLiteral("MNU_EmergenteXXVIII"));
    EXPECT_EQ(e[20].Caption, QStringLiteral("EmergenteXXVIII"));
    EXPECT_EQ(e.back().Name, QStringLiteral("MNU_EMERGENTE_COMANDA_RESERVAS"));
    // Every named entry is reachable, and names are not repeated.
    QStringList nombres;
    // Walks the tree recursively and lower-cases names, so two names that differ only in case
    // count as a repeat. Entries without a name are skipped.
    std::function<void(const std::vector<EntradaMenu>&)> junta = [&](const std::vector<EntradaMenu>& v) {
        for (const EntradaMenu& x : v) {
            if (!x.Name.isEmpty()) nombres << x.Name.toLower();
            junta(x.Entradas);
        }
    };
    junta(e);
    // The set is the same size as the list only when no name appears twice.
    EXPECT_EQ(nombres.size(), QSet<QString>(nombres.begin(), nombres.end()).size());
    EXPECT_GT(nombres.size(), 150);
}

TEST_F(FrmMenusPrueba, PalabrasDeUnaMuestraDeEmergentes) {
    struct Caso { const char* emergente; const char* entrada; const char* titulo; const char* palabra; };
    const Caso casos[] = {
        {"MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICambiaImporte", "Aplicar", "CambiarImporte"},
        {"mnu_EmergenteXXX", "MNU_EmergenteXXX_NoInformado", "Cambiar Importe", "cambiar"},
        {"MNU_EmergenteXV", "MNU_View_Icono", "Icono", "Iconos"},
        {"MNU_EmergenteXV", "MNU_View_Icono_Pequeno", "Iconos Pequeños", "IconosPequeños"},
        {"MNU_EmergenteVI", "MNU_EmergenteVIAnulBActual", "Anular para la Búsqueda Actual", "AnularActual"},
        {"MNU_EmergenteVII", "MNU_EmergenteVIIDescartarEsta", "Descartar para esta Búsqueda", "AnularActual"},
        {"MNU_EmergenteV", "Mnu_EmergenteV_QuitarTodo", "&Quitar Todo", "deseleccionar_todas"},
        {"MNU_EmergenteXII", "EmergenteXII_CargarTareaDiaria", "Cargar Tarea", "CargarTareasDiarias"},
        {"mnu_emergenteXXXII", "mnu_emergenteXXXII_Cancelar", "&Cancelar", "NP_Cancelar"},
        {"mnu_EmergenteZ1", "mnu_EmergenteZ1_MarcarSel", "&Marcar los registros seleccionados", "MarCarSel"},
        {"MNU_EmergenteXXVI", "MNU_EmergenteXXVI_Cancelar", "Cancelar", "Cancelar"},
        {"MENU_EMERGENTE_CONSULTA_SALDOS", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "Enviar e-Mail",
         "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "MNU_CobranzasGlobalesConsultaCancelacionCuotas", "Consulta Cancelación ",
         "CONSULTA_CANCELACION"},
        {"MNU_EMERGENTE_COMANDA_RESERVAS", "Mnu_AsignarMesa", "Asginar Mesa", "AsignarMesa"},
        {"mnu_Reparto", "mnu_RepartoGenerarRM", "Generar Remito", "GenerarRM"},
    };
    for (const Caso& c : casos) {
        // Seeds the answer, so a match proves that the choice itself wrote the word.
        gFrmMenus().PRespuesta = QStringLiteral("antes");
        // Each case checks both the item's caption and its answer word. The word does not follow
        // the name or caption in any single way.
        EXPECT_EQ(gFrmMenus().Item(QString::fromUtf8(c.entrada)).Caption, QString::fromUtf8(c.titulo)) << c.entrada;
        EXPECT_EQ(Elige(QString::fromUtf8(c.emergente), QString::fromUtf8(c.entrada)), QString::fromUtf8(c.palabra))
            << c.entrada;
    }
    // Every case showed exactly one popup.
    EXPECT_EQ(presentador_.Mostrados.size(), int(std::size(casos)));
}

TEST_F(FrmMenusPrueba, LaRespuestaQuedaDeUnEmergenteAlOtro) {
    EXPECT_EQ(gFrmMenus().PRespuesta, QString());
    // Dismissing keeps the previous answer, which starts empty.
    EXPECT_EQ(Elige("MNU_EmergenteXXVIII", ""), QString());
    EXPECT_EQ(Elige("MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICambiaImporte"), QStringLiteral("CambiarImporte"));
    EXPECT_EQ(Elige("MNU_EmergenteXXVIII", ""), QStringLiteral("CambiarImporte"));
    // This Cancelar writes an empty answer, unlike an item that has no action at all.
    EXPECT_EQ(Elige("MNU_EmergenteXXVIII", "MNU_EmergenteXXVIICancelar"), QString());
    // An item without an action closes the popup like a dismissal.
    gFrmMenus().PRespuesta = QStringLiteral("Editar");
    EXPECT_EQ(Elige("mnu_emergenteXXXIII", "mnu_emergenteXXXIII_Cancelar"), QStringLiteral("Editar"));
}

TEST_F(FrmMenusPrueba, SalirOcultaElContenedorYConservaLaRespuesta) {
    FrmMenus& m = gFrmMenus();
    // Items of MNU_EmergenteII hide the holder whether they write a word (Reimprimir) or keep the
    // old one (Cancelar).
    m.Visible = true;
    EXPECT_EQ(Elige("MNU_EmergenteII", "MNU_EmergenteII_Reimprimir"), QStringLiteral("Reimprimir"));
    EXPECT_FALSE(m.Visible);
    m.Visible = true;
    EXPECT_EQ(Elige("MNU_EmergenteII", "MNU_EmergenteII_Cancelar"), QStringLiteral("Reimprimir"));
    EXPECT_FALSE(m.Visible);
    // Items of other popups do not hide it.
    m.Visible = true;
    Elige("MNU_EmergenteIX", "MNU_EmergenteIX_EliminarEntrevista");
    EXPECT_TRUE(m.Visible);
    // Salir hides the holder but leaves the answer in place.
    m.Salir();
    EXPECT_FALSE(m.Visible);
    EXPECT_EQ(m.PRespuesta, QStringLiteral("EliminarEntrevista"));
}

TEST_F(FrmMenusPrueba, ArreglosRespondenTituloRecortadoOEtiqueta) {
    FrmMenus& m = gFrmMenus();
    EntradaMenu& tecnicos = m.Item("MNU_EmergenteIII_Tecnicos");
    // The array starts with a single placeholder element, and AgregaElemento returns the new
    // element's index.
    ASSERT_EQ(tecnicos.Elementos.size(), 1u);
    EXPECT_EQ(tecnicos.Elementos[0].Caption, QStringLiteral("(Tecnico)"));
    EXPECT_EQ(tecnicos.AgregaElemento(QStringLiteral("  Pérez Juan  "), QStringLiteral("T01")), 1);
    m.Visible = true;
    // Technician elements answer with their caption trimmed, and choosing one hides the holder.
    EXPECT_EQ(Elige("MNU_EmergenteIII", "MNU_EmergenteIII_Tecnicos", 1), QStringLiteral("Pérez Juan"));
    EXPECT_FALSE(m.Visible);

    EntradaMenu& campo = m.Item("mnu_campo");   // letter case does not matter
    campo.Elementos[0] = {QStringLiteral("Fecha"), QStringLiteral("FECHA")};
    campo.AgregaElemento(QStringLiteral("Sin etiqueta"));
    // The field array answers with the element's Tag, and an element added without a tag answers
    // empty.
    EXPECT_EQ(Elige("MNU_EmergenteXIII", "Mnu_Campo", 0), QStringLiteral("FECHA"));
    EXPECT_EQ(Elige("MNU_EmergenteXIII", "Mnu_Campo", 1), QString());
    m.Item("MNU_VentanaPersonalizada").Elementos[0].Tag = QStringLiteral("V7");
    EXPECT_EQ(Elige("MNU_Emergente_XVI", "MNU_VentanaPersonalizada"), QStringLiteral("V7"));
    // An element that does not exist cannot be chosen.
    m.PRespuesta = QStringLiteral("x");
    // Index 3 does not exist in MNU_EmergenteXIMenu, so the seeded answer stays.
    EXPECT_EQ(Elige("MNU_EmergenteXI", "MNU_EmergenteXIMenu", 3), QStringLiteral("x"));
}

TEST_F(FrmMenusPrueba, MarcasYEntradasOcultas) {
    FrmMenus& m = gFrmMenus();
    // Initial marks come from the table: two items start checked and two XV items start hidden.
    EXPECT_TRUE(m.Item("MNU_EmergenteVIAprobar").Checked);
    EXPECT_TRUE(m.Item("MNU_EmergenteVII_Contratar").Checked);
    EXPECT_FALSE(m.Item("MNU_Emergente_XV_acasad").Visible);
    EXPECT_FALSE(m.Item("MNU_Emergente_XV_VerAsiento").Visible);
    EXPECT_FALSE(m.Item("MNU_Emergente_XV_VerDetalle").Checked);

    EXPECT_EQ(Elige("MNU_EmergenteVI", "MNU_EmergenteVIAprobar"), QStringLiteral("Aprobar"));
    EXPECT_TRUE(m.Item("MNU_EmergenteVIAprobar").Checked);
    m.Item("MNU_EmergenteVII_Contratar").Checked = false;   // an opener clears it
    // Choosing Contratar checks it again after an opener has cleared it.
    EXPECT_EQ(Elige("MNU_EmergenteVII", "MNU_EmergenteVII_Contratar"), QStringLiteral("Contratar"));
    EXPECT_TRUE(m.Item("MNU_EmergenteVII_Contratar").Checked);

    // A hidden item cannot be chosen until an opener shows it.
    EXPECT_EQ(Elige("MNU_Emergente_XV", "MNU_Emergente_XV_VerAsiento"), QStringLiteral("Contratar"));
    m.Item("MNU_Emergente_XV_VerAsiento").Visible = true;
    EXPECT_EQ(Elige("MNU_Emergente_XV", "MNU_Emergente_XV_VerAsiento"), QStringLiteral("VerAsiento"));
    // An item of another popup is not a choice of this one.
    EXPECT_EQ(Elige("MNU_EmergenteXXV", "MNU_EmergenteXXVIICambiaImporte"), QStringLiteral("VerAsiento"));
}

TEST_F(FrmMenusPrueba, NombreDesconocidoEsUnaFalla) {
    // Entrada returns nullptr for an unknown name, while Item and PopupMenu throw Falla.
    EXPECT_EQ(gFrmMenus().Entrada("MNU_NoExiste"), nullptr);
    EXPECT_THROW(gFrmMenus().Item("MNU_NoExiste"), Falla);
    EXPECT_THROW(gFrmMenus().PopupMenu("MNU_NoExiste"), Falla);
}

TEST_F(FrmMenusPrueba, SinPresentadorNiPantallaElEmergenteSeDescarta) {
    // With no presenter, PopupMenu returns false and the answer stays. The presenter is restored
    // afterwards, so TearDown and later tests have one.
    EstablecePresentadorMenus(nullptr);
    gFrmMenus().PRespuesta = QStringLiteral("queda");
    EXPECT_FALSE(gFrmMenus().PopupMenu("MNU_EmergenteXXVIII"));
    EXPECT_EQ(gFrmMenus().PRespuesta, QStringLiteral("queda"));
    EstablecePresentadorMenus(&presentador_);
}

TEST(FrmMenusVista, ElMenuQtSaleDeLaTabla) {
    // A local holder is built from the same table, so this test does not touch the global one.
    AppDePrueba();
    FrmMenus m;
    m.Item("MNU_EmergenteXIMenu").AgregaElemento(QStringLiteral("Ventas"), QStringLiteral("M2"));
    // Renders a menu's actions as text: "-" for a separator and "*" after a checked action.
    const auto texto = [](QMenu* menu) {
        QStringList t;
        for (QAction* a : menu->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral("*") : ""));
        return t;
    };
    // The menu has no parent, so unique_ptr owns it. Each action carries its entry name in the
    // "entrada" property.
    std::unique_ptr<QMenu> xxviii(CreaMenuQt(m.Item("MNU_EmergenteXXVIII"), nullptr));
    EXPECT_EQ(texto(xxviii.get()), (QStringList{"Aplicar", "-", "Cancelar"}));
    EXPECT_EQ(xxviii->actions()[0]->property("entrada").toString(), QStringLiteral("MNU_EmergenteXXVIICambiaImporte"));

    std::unique_ptr<QMenu> xi(CreaMenuQt(m.Item("MNU_EmergenteXI"), nullptr));
    // An array item becomes a submenu holding the placeholder and every added element, each with
    // its position in the "indice" property.
    ASSERT_TRUE(xi->actions()[0]->menu());
    EXPECT_EQ(xi->actions()[0]->text(), QStringLiteral("Eliminar Menu"));
    QMenu* sub = xi->actions()[0]->menu();
    EXPECT_EQ(texto(sub), (QStringList{"(Menu)", "Ventas"}));
    EXPECT_EQ(sub->actions()[1]->property("indice").toInt(), 1);

    std::unique_ptr<QMenu> vi(CreaMenuQt(m.Item("MNU_EmergenteVI"), nullptr));
    EXPECT_EQ(texto(vi.get()).first(), QStringLiteral("Aprobar*"));
    std::unique_ptr<QMenu> xv(CreaMenuQt(m.Item("MNU_Emergente_XV"), nullptr));
    // Hidden items are left out of the Qt menu, and the unchecked Ver Detalle shows without "*".
    EXPECT_EQ(texto(xv.get()), (QStringList{"Ver Detalle", "-", "Cancelar"}));
}

}  // namespace

/*
 * Opens the voucher picker's modal window offscreen and drives it with scripted actions. Each test
 * sets the picker's public fields, hands EnLaVentana a closure, then calls MuestraModal. The
 * closure runs once the window is visible and reaches the widgets only through their object names
 * and the list view's model. After the window closes, the test checks what the picker left in
 * NroComprobante, IdComplemento and its other fields. The fixture's base and respuestas members
 * are used to add rows and to check that no message box appeared.
 */
#include "platform/AppDePrueba.h"
// The voucher picker's real window, offscreen: the list view with its check
// boxes, images and header sort, the search boxes and their keys, accept,
// the close box, column widths from the window's font, and a long list that
// fills in chunks while the user searches again.
#include "EntornoSelector.h"
#include "lookup/FrmConsComprobantes.h"
#include <QDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

class VistaSelector : public EntornoSelector {
protected:
    // AppDePrueba runs before the base setup, so the application object exists before anything the
    // fixture builds.
    void SetUp() override {
        AppDePrueba();
        EntornoSelector::SetUp();
    }
};

// Runs the test's actions once on the picker's window when it shows. The
// listing lets the event loop run, so the polling timer must not start the
// actions a second time while they are under way.
void EnLaVentana(std::function<void(QDialog*)> acciones) {
    // The flag lives in a shared_ptr so that every copy of the polling lambda sees the same value
    // for as long as polling lasts.
    auto ocupado = std::make_shared<bool>(false);
    CuandoAparezca([acciones, ocupado] {
        // Returning false lets CuandoAparezca try again on its next tick; returning true ends the
        // wait.
        if (*ocupado) return false;
        // Null until a visible dialog with this object name exists, so early ticks simply retry.
        auto* dlg = VentanaVisible<QDialog>(QStringLiteral("FrmConsComprobantes"));
        if (!dlg) return false;
        *ocupado = true;
        // The flag is never reset, so the actions run at most once even if the window is still
        // found on later ticks.
        acciones(dlg);
        // A failed assertion leaves the actions early: never leave the
        // modal window open.
        if (dlg->isVisible()) dlg->close();
        return true;
    });
}

// Looks the list up by object name; null if the window has no such child, which is why callers
// assert on it.
QTreeView* Lista(QDialog* dlg) { return dlg->findChild<QTreeView*>(QStringLiteral("ListView1")); }

void ClicEnTitulo(QTreeView* lista, int columna) {
    QHeaderView* h = lista->header();
    // Clicks the middle of the section: sectionViewportPosition is relative to the header's
    // viewport, so the click goes to that viewport and not to the header widget.
    Clic(h->viewport(), QPoint(h->sectionViewportPosition(columna) + h->sectionSize(columna) / 2, h->height() / 2));
}

TEST_F(VistaSelector, OrdenesDeCompraConCasillasImagenesYOrden) {
    FrmConsComprobantes f;
    f.TC = QStringLiteral("OC");
    EnLaVentana([&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Consulta de Comprobantes"));
        QTreeView* lista = Lista(dlg);
        ASSERT_NE(lista, nullptr);
        QAbstractItemModel* m = lista->model();
        // The fixture holds two OC vouchers; the sixth column is the reception report.
        ASSERT_EQ(m->rowCount(), 2);
        ASSERT_EQ(m->columnCount(), 6);
        EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Inf. Recepción"));
        EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
        EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        EXPECT_FALSE(qvariant_cast<QIcon>(m->data(m->index(0, 0), Qt::DecorationRole)).isNull());
        EXPECT_EQ(m->data(m->index(1, 5)).toString(), QStringLiteral("000100000300X"));

        // Two clicks on the number column: descending, then ascending.
        ClicEnTitulo(lista, 2);
        // The first click sorts descending, so the higher of the two numbers comes first.
        EXPECT_EQ(m->data(m->index(0, 2)).toString(), QStringLiteral("000100000079X"));
        ClicEnTitulo(lista, 2);
        EXPECT_EQ(m->data(m->index(0, 2)).toString(), QStringLiteral("000100000078X"));
        EXPECT_TRUE(lista->header()->isSortIndicatorShown());
        EXPECT_EQ(lista->header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // Tick both, select one, accept.
        m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        // The current row is only one of the two ticked rows, yet the result lists both, joined by
        // a comma in ascending order.
        lista->setCurrentIndex(m->index(1, 0));
        dlg->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    });
    MuestraModal(f);
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000100000078X,000100000079X"));
    EXPECT_EQ(f.IdComplemento, QStringLiteral("0"));
}

TEST_F(VistaSelector, BuscarPorNumeroConEnterYAceptarDesdeLaLista) {
    FrmConsComprobantes f;
    f.TC = QStringLiteral("OT");
    f.Filtro = QStringLiteral(" finalizada = 0 and anulada = 0 ");
    EnLaVentana([&](QDialog* dlg) {
        // Focus changes only take effect in the active window, so the dialog is made active before
        // setFocus and focusWidget are used.
        QApplication::setActiveWindow(dlg);
        auto* nombre = dlg->findChild<QLineEdit*>(QStringLiteral("TxtNombre"));
        auto* numero = dlg->findChild<QLineEdit*>(QStringLiteral("TxtNumero"));
        auto* buscar = dlg->findChild<QPushButton*>(QStringLiteral("CmdBuscar"));
        QTreeView* lista = Lista(dlg);
        EXPECT_EQ(nombre->toolTip(), QStringLiteral("Ingrese parte del nombre buscado"));
        EXPECT_EQ(lista->model()->rowCount(), 2);

        // Focus selects the resting text, so that typing replaces it.
        nombre->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(nombre->selectedText(), QStringLiteral("Buscar por nombre..."));
        // Enter in a search box only moves focus: name, then number, then the search button.
        PulsaTecla(nombre, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), numero);
        Escribe(numero, QStringLiteral("246"));
        EXPECT_EQ(numero->text(), QStringLiteral("246"));
        PulsaTecla(numero, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), buscar);
        EXPECT_EQ(lista->model()->rowCount(), 2);   // Enter only moved the focus
        // Only Enter on the button runs the search; the single row left is the voucher whose
        // number contains 246.
        PulsaTecla(buscar, Qt::Key_Return);
        ASSERT_EQ(lista->model()->rowCount(), 1);

        // Escape belongs to no handler: the window stays.
        PulsaTecla(lista, Qt::Key_Escape);
        EXPECT_TRUE(dlg->isVisible());
        lista->setFocus();
        lista->setCurrentIndex(lista->model()->index(0, 0));
        // Enter on the list accepts the current row, like the accept button.
        PulsaTecla(lista, Qt::Key_Return);
    });
    MuestraModal(f);
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000100000246X"));
    EXPECT_EQ(f.IdComplemento, QStringLiteral("0"));
    EXPECT_TRUE(f.Proveedor.isEmpty());
}

TEST_F(VistaSelector, AbreConLaPrimeraFilaElegidaYEnterLaAcepta) {
    FrmConsComprobantes f;
    f.TC = QStringLiteral("OT");
    f.Filtro = QStringLiteral(" finalizada = 0 and anulada = 0 ");
    QString primera;
    EnLaVentana([&](QDialog* dlg) {
        QApplication::setActiveWindow(dlg);
        QApplication::processEvents();
        QTreeView* lista = Lista(dlg);
        ASSERT_EQ(lista->model()->rowCount(), 2);
        // Column 1 holds the number for OT vouchers, the same column the last test reads.
        primera = lista->model()->data(lista->model()->index(0, 1)).toString();
        EXPECT_EQ(QApplication::focusWidget(), lista);
        EXPECT_EQ(lista->currentIndex().row(), 0);
        // No click is needed: the picker opens with the list focused and its first row current.
        PulsaTecla(QApplication::focusWidget(), Qt::Key_Return);
    });
    MuestraModal(f);
    EXPECT_FALSE(primera.isEmpty());
    EXPECT_EQ(f.NroComprobante, primera);
}

TEST_F(VistaSelector, AnchosDeLaLetraYCierreSinEleccion) {
    FrmConsComprobantes f;
    f.TC = QStringLiteral("PR");
    EnLaVentana([&](QDialog* dlg) {
        QTreeView* lista = Lista(dlg);
        const int antes = lista->columnWidth(2);
        // Column 2 is sized to 21 'X' characters in the dialog's own font, within one pixel.
        EXPECT_NEAR(antes, QFontMetricsF(dlg->font()).horizontalAdvance(QString(21, QLatin1Char('X'))), 1.0);
        QFont grande = dlg->font();
        grande.setPointSizeF(grande.pointSizeF() * 2);
        dlg->setFont(grande);
        // A new search recomputes the widths from the current font. The check asks for more than
        // 1.5 times the old width rather than exactly double, which leaves room for font rounding.
        dlg->findChild<QPushButton*>(QStringLiteral("CmdBuscar"))->click();
        EXPECT_GT(lista->columnWidth(2), antes * 3 / 2);
        lista->setCurrentIndex(lista->model()->index(0, 0));
        // Closing without accepting leaves both results empty and the picker's ListView1 empty.
        dlg->close();   // the close box
    });
    MuestraModal(f);
    EXPECT_TRUE(f.NroComprobante.isEmpty());
    EXPECT_TRUE(f.IdComplemento.isEmpty());
    EXPECT_EQ(f.ListView1.Count(), 0);
}

TEST_F(VistaSelector, UnaListaLargaSeVeMientrasSeLlenaYUnaBusquedaNuevaLaReemplaza) {
    // The numbers start 0002, so the 300 rows cannot collide with the fixture's 0001 numbers. The
    // 303 expected below is these 300 plus the fixture's 3 OT rows.
    base.Sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, NOMBRE, FECHA) "
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                            "SELECT 'OT', printf('0002%08dX', i), 'Cliente', '2024-01-01 00:00:00' FROM n"));
    FrmConsComprobantes f;
    f.TC = QStringLiteral("OT");
    // Rows are added 50 at a time, and ProcesaEventos is called between chunks.
    f.FilasPorTramo = 50;
    QVector<int> vistas;
    EnLaVentana([&](QDialog* dlg) {
        QTreeView* lista = Lista(dlg);
        EXPECT_EQ(lista->model()->rowCount(), 303);
        auto* numero = dlg->findChild<QLineEdit*>(QStringLiteral("TxtNumero"));
        auto* buscar = dlg->findChild<QPushButton*>(QStringLiteral("CmdBuscar"));
        // Each pause shows the rows so far; at the third, the user searches again.
        f.ProcesaEventos = [&] {
            // The count is recorded before processEvents, so the entries read 50, 100, 150 as the
            // fill advances.
            vistas << lista->model()->rowCount();
            QApplication::processEvents();
            if (vistas.size() == 3) {
                numero->setText(QStringLiteral("000100000245"));
                // This nested search runs while the outer fill is paused. Its single result must
                // replace the partly filled list, and the outer fill must not resume over it.
                buscar->click();
            }
        };
        buscar->click();
        // Cleared at once, so nothing later in the closure records a pause or searches again.
        f.ProcesaEventos = nullptr;
        ASSERT_EQ(lista->model()->rowCount(), 1);
        EXPECT_EQ(lista->model()->data(lista->model()->index(0, 1)).toString(), QStringLiteral("000100000245X"));
        lista->setCurrentIndex(lista->model()->index(0, 0));
        dlg->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    });
    MuestraModal(f);
    EXPECT_EQ(vistas.mid(0, 3), (QVector<int>{50, 100, 150}));
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000100000245X"));
    // Neither the interrupted fill nor the nested search raised a message box.
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

}  // namespace

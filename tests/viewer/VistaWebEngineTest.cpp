// The viewer's real window on the offscreen platform: the page file loads
// in the hardened browser, a link followed from the keyboard reaches the
// router and opens its page window, find highlights text, the page prints to
// PDF, and a second voucher reuses the window.
#include "EntornoNavegador.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/VistaConsCpteVtasDetalle.h"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

namespace {

class VistaVisor : public EntornoNavegador {
protected:
    void TearDown() override {
        if (FrmConsCpteVtasDetalle::HayCompartida()) FrmConsCpteVtasDetalle::Compartida().Form_Unload();
        QApplication::processEvents();
        EntornoVisor::TearDown();
    }
    VistaConsCpteVtasDetalle* Muestra(const char* tc, const char* id) {
        auto& visor = FrmConsCpteVtasDetalle::Compartida();
        auto* v = dynamic_cast<VistaConsCpteVtasDetalle*>(visor.Navegador()->Ventana());
        if (!v) return nullptr;
        bool cargada = false;
        auto c = QObject::connect(v->Explorador(), &QWebEngineView::loadFinished, [&](bool ok) { cargada = cargada || ok; });
        QString t = QString::fromLatin1(tc), s = QString::fromLatin1(id);
        QString suc = s.mid(0, 4), num = s.mid(4, 8), let = s.mid(12);
        bool venta = true;
        visor.Mostrar(t, suc, num, let, venta);
        visor.Show();
        const bool ok = Espera([&] { return cargada; });
        QObject::disconnect(c);
        return ok ? v : nullptr;
    }
};

TEST_F(VistaVisor, PaginaEnlaceBusquedaImpresionYReuso) {
    VistaConsCpteVtasDetalle* v = Muestra("PR", "000100000118X");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Detalle del Comprobante PR 000100000118X"));
    EXPECT_EQ(v->Explorador()->title(), QStringLiteral("BSC001CBTEdetalle"));
    EXPECT_EQ(v->Explorador()->url().toLocalFile(), FrmConsCpteVtasDetalle::Compartida().ArchivoPagina());

    // The first link of the page (the invoice that applies the budget),
    // followed from the keyboard: the router opens its window, the page stays.
    QVector<DecisionEnlace> abiertas;
    RegistraVentanaPagina(PaginaDestino::Comercial, [&](const DecisionEnlace& d) { abiertas << d; });
    PulsaElPrimerEnlace(*v, abiertas);
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].clave, (ClaveComprobante{"FC", "0001", "00001520", "A"}));
    EXPECT_EQ(v->Explorador()->url().toLocalFile(), FrmConsCpteVtasDetalle::Compartida().ArchivoPagina());

    // Find: the bar opens, the text is highlighted and counted.
    FrmConsCpteVtasDetalle::Compartida().Toolbar1_Click(QStringLiteral("BUSCAR_TEXTO"));
    auto* txt = v->findChild<QLineEdit*>(QStringLiteral("TxtBuscar"));
    auto* lbl = v->findChild<QLabel*>(QStringLiteral("LblBuscar"));
    ASSERT_TRUE(txt && lbl);
    EXPECT_TRUE(txt->isVisible());
    txt->setText(QStringLiteral("Tornillo"));
    ASSERT_TRUE(Espera([&] { return !lbl->text().isEmpty(); }, 10000));
    EXPECT_EQ(lbl->text(), QStringLiteral("1 de 1"));
    txt->setText(QStringLiteral("no está en la página"));
    ASSERT_TRUE(Espera([&] { return lbl->text() == QStringLiteral("No se encontró el texto"); }, 10000));

    // Print to PDF.
    const QString pdf = temporal.filePath(QStringLiteral("pagina.pdf"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);
    EXPECT_TRUE(v->ImprimeEn(&impresora));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_GT(f.size(), 1000);

    // A second voucher reuses the window.
    VistaConsCpteVtasDetalle* v2 = Muestra("FC", "000100001234A");
    EXPECT_EQ(v2, v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Detalle del Comprobante FC 000100001234A"));
    QString texto;
    v->Explorador()->page()->toPlainText([&](const QString& t) { texto = t; });
    ASSERT_TRUE(Espera([&] { return !texto.isEmpty(); }, 10000));
    EXPECT_TRUE(texto.contains(QStringLiteral("Factura - 000100001234 A")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Presupuesto")));

    // SALIR closes it; the next call builds a fresh one.
    FrmConsCpteVtasDetalle::Compartida().Toolbar1_Click(QStringLiteral("SALIR"));
    EXPECT_FALSE(FrmConsCpteVtasDetalle::HayCompartida());
    QApplication::processEvents();
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

}  // namespace

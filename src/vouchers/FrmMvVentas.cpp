/*
 * Builds the sales window's Qt view from two fixed twip layouts, and defines the window's three
 * operations, none of which changes any state.
 */
#include "FrmMvVentas.h"
#include "platform/ui/VistaGrilla.h"
#include <QWidget>

FrmMvVentas::FrmMvVentas() = default;

void FrmMvVentas::AgregoRegargo(Moneda&) {}

void FrmMvVentas::AnulacionCompleta(QString&, QString&, QString&, QString&) {}

void FrmMvVentas::MSComm1_OnComm() { (void)MSComm1.CommEvent(); }

std::unique_ptr<QWidget> FrmMvVentas::CreaVista(QWidget* padre) {
    constexpr int tp = Grilla::TwipsPorPixel;
    auto w = std::make_unique<QWidget>(padre);
    w->setObjectName(QStringLiteral("FrmMvVentas"));
    w->setWindowTitle(QStringLiteral("Form1"));
    // Twips become pixels by integer division, so each size and position rounds down to a whole
    // pixel; for example, 4560 twips at 15 twips a pixel gives 304.
    w->resize(4560 / tp, 3030 / tp);
    auto* g3 = new VistaGrilla(MSFlexGrid3, w.get());
    g3->setObjectName(QStringLiteral("MSFlexGrid3"));
    g3->setGeometry(0, 240 / tp, 1815 / tp, 495 / tp);
    auto* g1 = new VistaGrilla(MSFlexGrid1, w.get());
    g1->setObjectName(QStringLiteral("MSFlexGrid1"));
    g1->setGeometry(2520 / tp, 1200 / tp, 1575 / tp, 1215 / tp);
    return w;
}

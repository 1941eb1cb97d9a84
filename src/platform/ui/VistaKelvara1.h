#pragma once
// The toolbar's Qt view: one action per key word, enabled as the control
// says, flat or raised by StyleBar. Its object name is "Kelvara1" so that
// the form decoration finds it.
#include "Kelvara1.h"
#include <QToolBar>

class VistaKelvara1 : public QToolBar {
    Q_OBJECT
public:
    explicit VistaKelvara1(Kelvara1& barra, QWidget* padre = nullptr, const QString& nombre = QStringLiteral("Kelvara1"));
    Kelvara1& barra() const { return b_; }
    QAction* Accion(int n) const { return acciones_.value(n - 1); }
    void Refresca();

private:
    Kelvara1& b_;
    QList<QAction*> acciones_;
};

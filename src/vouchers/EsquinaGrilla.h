#pragma once
// The titles of a grid's fixed columns over the view's corner. The view shows
// the fixed columns as row titles, whose own header would otherwise stay
// blank: the lot dialogs' lot and position columns keep their titles this
// way.
#include "platform/ui/VistaGrilla.h"
#include <QHeaderView>
#include <QLabel>

inline void TituloEnEsquina(VistaGrilla* vista) {
    auto* esquina = new QLabel(vista);
    esquina->setObjectName(QStringLiteral("Esquina"));
    esquina->setAlignment(Qt::AlignCenter);
    esquina->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto coloca = [vista, esquina] {
        const Grilla& g = vista->grilla();
        QStringList titulos;
        for (int c = 0; c < g.FixedCols() && g.Rows() > 0; ++c)
            if (g.ColWidth(c) > 0 && !g.TextMatrix(0, c).trimmed().isEmpty()) titulos << g.TextMatrix(0, c).trimmed();
        esquina->setText(titulos.join(QLatin1Char(' ')));
        const int borde = vista->frameWidth();
        esquina->setGeometry(borde, borde, vista->verticalHeader()->width(), vista->horizontalHeader()->height());
        esquina->setVisible(vista->verticalHeader()->isVisible() && !titulos.isEmpty());
        esquina->raise();
    };
    QObject::connect(vista->verticalHeader(), &QHeaderView::geometriesChanged, esquina, coloca);
    QObject::connect(vista->horizontalHeader(), &QHeaderView::geometriesChanged, esquina, coloca);
    QObject::connect(&vista->grilla(), &Grilla::EstructuraCambiada, esquina, coloca);
    coloca();
}

/*
 * Shows the toolbar's eight buttons, one per key word of a Kelvara1, and keeps them in step with
 * it. The constructor builds each action from the control's tables and routes its trigger to
 * Pulsa. Refresca reruns on every Cambiado signal to set each button's enabled state and flat
 * look.
 */
#include "VistaKelvara1.h"
#include "EditorCelda.h"
#include <QAction>
#include <QStyle>
#include <QToolButton>

VistaKelvara1::VistaKelvara1(Kelvara1& barra, QWidget* padre, const QString& nombre) : QToolBar(padre), b_(barra) {
    setObjectName(nombre);
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QStyle::StandardPixmap iconos[8] = {
        QStyle::SP_FileIcon,          QStyle::SP_TrashIcon,          QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView,
        QStyle::SP_DialogCloseButton, QStyle::SP_DialogCancelButton};
    // n runs from 1 to 8 because Pulsa, HabilitaBoton and Accion all number buttons from 1. The
    // tables and acciones_ are indexed from 0, hence every n - 1.
    for (int n = 1; n <= 8; ++n) {
        QAction* a = addAction(style()->standardIcon(iconos[n - 1]), Kelvara1::Titulos()[n - 1]);
        a->setObjectName(Kelvara1::PalabrasClave()[n - 1]);
        // The key shown is one above the button number: button 1 reads "(F2)" and button 8 reads
        // "(F9)".
        a->setToolTip(QStringLiteral("%1 (F%2)").arg(Kelvara1::Titulos()[n - 1]).arg(n + 1));
        // n is captured by value, so each action presses its own button.
        connect(a, &QAction::triggered, this, [this, n] { b_.Pulsa(n); });
        acciones_ << a;
    }
    connect(&b_, &Kelvara1::Cambiado, this, &VistaKelvara1::Refresca);
    // The first call sets the buttons before any Cambiado arrives.
    Refresca();
}

void VistaKelvara1::Refresca() {
    // Each line a load brings in turns the lookup key on and off again:
    // the buttons would be laid out anew every time.
    if (EditorCelda::CargaMasiva::Aplaza(this, [this] { Refresca(); })) return;
    // Any non-zero StyleBar makes the buttons flat (auto-raise). Zero leaves them raised.
    const bool plana = b_.StyleBar() != 0;
    for (int n = 1; n <= 8; ++n) {
        QAction* a = acciones_[n - 1];
        a->setEnabled(b_.HabilitaBoton(n));
        if (auto* boton = qobject_cast<QToolButton*>(widgetForAction(a))) boton->setAutoRaise(plana);
    }
}

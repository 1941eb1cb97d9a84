// The Qt window of the lot and series dialog: the article above the grid, a
// toolbar that copies or clears the cells below the current one, the grid
// with its cell editor, and the accept and cancel buttons. F2 accepts from
// anywhere; Escape drops the open editor's text, or cancels the window when
// nothing is being edited.
#include "FrmCargaLotesySeries.h"
#include "VistaLotes.h"
#include "platform/ui/Teclas.h"
#include "startup/Skin.h"
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class VistaCargaLotesySeries : public VistaLotes<FrmCargaLotesySeries> {
public:
    VistaCargaLotesySeries(FrmCargaLotesySeries& f, QWidget* padre) : VistaLotes(f, padre) {
        setObjectName(QStringLiteral("FrmCargaLotesySeries"));
        setWindowTitle(f_.Caption);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

        auto* lay = new QVBoxLayout(this);
        auto* barra = new QToolBar(this);
        barra->setObjectName(QStringLiteral("Toolbar1"));
        barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
        auto* llenar = barra->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QString());
        llenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
        auto* blanquear = barra->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QString());
        blanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
        connect(llenar, &QAction::triggered, this, [this] { Boton(1); });
        connect(blanquear, &QAction::triggered, this, [this] { Boton(2); });
        lay->addWidget(barra);

        auto* etiqueta = new QLabel(this);
        etiqueta->setTextFormat(Qt::PlainText);   // the article's description
        etiqueta->setText(f_.lblArticulo);
        etiqueta->setObjectName(QStringLiteral("lblArticulo"));
        QFont fuente(QStringLiteral("Times New Roman"), 9);
        fuente.setItalic(true);
        etiqueta->setFont(fuente);
        lay->addWidget(etiqueta);

        lay->addWidget(CreaGrilla(true), 1);

        auto* botones = new QHBoxLayout;
        botones->addStretch(1);
        auto* aceptar = new QPushButton(QStringLiteral("F2 &Aceptar"), this);
        aceptar->setObjectName(QStringLiteral("CmdAceptar"));
        aceptar->setAutoDefault(false);
        auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
        cancelar->setObjectName(QStringLiteral("CmdCancelar"));
        cancelar->setAutoDefault(false);
        botones->addWidget(aceptar);
        botones->addWidget(cancelar);
        lay->addLayout(botones);
        connect(aceptar, &QPushButton::clicked, this, [this] { f_.CmdAceptar_Click(); });
        connect(cancelar, &QPushButton::clicked, this, [this] { f_.CmdCancelar_Click(); });
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        f2->setContext(Qt::WindowShortcut);
        connect(f2, &QShortcut::activated, this, [this] { f_.Form_KeyDown(Tecla::F2); });

        Dimensiona();
        DecoraFormulario(this);
        grilla_->setFocus();
    }
};

}  // namespace

std::unique_ptr<QDialog> FrmCargaLotesySeries::CreaVista(QWidget* padre) {
    return std::make_unique<VistaCargaLotesySeries>(*this, padre);
}

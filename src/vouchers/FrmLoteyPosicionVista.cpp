// The Qt window of the lot and position dialog: a toolbar (fill down, zero
// down, propose anew), the article, the grid of positions with its cell
// editor over CANT., and the accept and cancel buttons. Escape drops the open
// editor's text, or cancels the window when nothing is being edited.
#include "FrmLoteyPosicion.h"
#include "VistaLotes.h"
#include "platform/ui/Teclas.h"
#include "startup/Skin.h"
#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class VistaLoteyPosicion : public VistaLotes<FrmLoteyPosicion> {
public:
    VistaLoteyPosicion(FrmLoteyPosicion& f, QWidget* padre) : VistaLotes(f, padre) {
        setObjectName(QStringLiteral("FrmLoteyPosicion"));
        setWindowTitle(f_.Caption);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

        auto* lay = new QVBoxLayout(this);
        auto* barra = new QToolBar(this);
        barra->setObjectName(QStringLiteral("Toolbar1"));
        const struct { QStyle::StandardPixmap icono; const char* ayuda; } botones[] = {
            {QStyle::SP_ArrowDown, "Llenar las demas celdas con el valor de las seleccionadas"},
            {QStyle::SP_DialogResetButton, "Blanquear las Celdas a partir de la celda seleccionada"},
            {QStyle::SP_BrowserReload, "Proponer Automaticamente"},
        };
        int n = 0;
        for (const auto& b : botones) {
            auto* accion = barra->addAction(style()->standardIcon(b.icono), QString());
            accion->setToolTip(QString::fromUtf8(b.ayuda));
            const int boton = ++n;
            connect(accion, &QAction::triggered, this, [this, boton] { Boton(boton); });
        }
        lay->addWidget(barra);

        auto* etiqueta = new QLabel(this);
        etiqueta->setTextFormat(Qt::PlainText);   // the article's description
        etiqueta->setText(f_.lblArticulo);
        etiqueta->setObjectName(QStringLiteral("lblArticulo"));
        lay->addWidget(etiqueta);

        lay->addWidget(CreaGrilla(false), 1);

        auto* fila = new QHBoxLayout;
        fila->addStretch(1);
        aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
        aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
        // Enter on the last quantity hands the focus here: Enter then accepts.
        aceptar_->setAutoDefault(true);
        auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
        cancelar->setObjectName(QStringLiteral("CmdCancelar"));
        cancelar->setAutoDefault(false);
        fila->addWidget(aceptar_);
        fila->addWidget(cancelar);
        lay->addLayout(fila);
        connect(aceptar_, &QPushButton::clicked, this, [this] { f_.CmdAceptar_Click(); });
        connect(cancelar, &QPushButton::clicked, this, [this] { f_.CmdCancelar_Click(); });
        f_.AlEnfocarAceptar = [this] { aceptar_->setFocus(); };

        Dimensiona();
        DecoraFormulario(this);
        grilla_->setFocus();
    }
    ~VistaLoteyPosicion() override { f_.AlEnfocarAceptar = nullptr; }

private:
    QPushButton* aceptar_;
};

}  // namespace

std::unique_ptr<QDialog> FrmLoteyPosicion::CreaVista(QWidget* padre) {
    return std::make_unique<VistaLoteyPosicion>(*this, padre);
}

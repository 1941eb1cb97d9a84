// The Qt window of the lot and position dialog: a toolbar (fill down, zero
// down, propose anew), the article, the grid of positions with its cell
// editor over CANT., and the accept and cancel buttons. Escape drops the open
// editor's text, or cancels the window when nothing is being edited.
#include "EsquinaGrilla.h"
#include "FrmLoteyPosicion.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/KelvaraCampos.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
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

class VistaLoteyPosicion : public QDialog {
public:
    VistaLoteyPosicion(FrmLoteyPosicion& f, QWidget* padre) : QDialog(padre), f_(f) {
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

        auto* etiqueta = new QLabel(f_.lblArticulo, this);
        etiqueta->setObjectName(QStringLiteral("lblArticulo"));
        lay->addWidget(etiqueta);

        grilla_ = new VistaGrilla(f_.MSFlexGrid1, this);
        grilla_->setObjectName(QStringLiteral("MSFlexGrid1"));
        TituloEnEsquina(grilla_);
        caja_ = grilla_->EnlazaEditor(f_.TxtEdit);
        caja_->setObjectName(QStringLiteral("TxtEdit"));
        grilla_->AlTeclaPulsada = [this](int& c) { f_.Editor.Abre(c); };
        grilla_->AlDobleClic = [this] { f_.Editor.Abre(Tecla::Espacio); };
        grilla_->AlTomarFoco = [this] { f_.Editor.Asienta(); };
        connect(&f_.MSFlexGrid1, &Grilla::LeaveCell, this, [this] { f_.Editor.Asienta(); });
        caja_->AlTeclaAbajo = [this](int& codigo, int) {
            if (f_.Editor.TeclaEnEditor(codigo)) codigo = 0;
        };
        caja_->AlTeclaPulsada = [this](int& c) {
            KelvaraCampos().FiltraTecla(f_.TxtEdit, c);
            if (f_.TxtEdit.DataField.compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0)
                f_.Editor.FiltraDecimal(c);
        };
        lay->addWidget(grilla_, 1);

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

        int ancho = 0;
        for (int c = 0; c < f_.MSFlexGrid1.Cols(); ++c) ancho += f_.MSFlexGrid1.ColWidth(c) / Grilla::TwipsPorPixel;
        resize(std::clamp(ancho + 60, 420, 900), 360);
        DecoraFormulario(this);
        grilla_->setFocus();
    }
    ~VistaLoteyPosicion() override { f_.AlEnfocarAceptar = nullptr; }

    void reject() override {
        if (f_.Editor.Abierto()) {
            f_.Editor.Cancela();
            grilla_->setFocus();
            return;
        }
        if (!f_.Descargado()) f_.CmdCancelar_Click();
        QDialog::reject();
    }

private:
    void Boton(int n) {
        f_.Editor.Asienta();
        f_.Toolbar1_ButtonClick(n);
        grilla_->setFocus();
    }

    FrmLoteyPosicion& f_;
    VistaGrilla* grilla_;
    CajaTexto* caja_;
    QPushButton* aceptar_;
};

}  // namespace

std::unique_ptr<QDialog> FrmLoteyPosicion::CreaVista(QWidget* padre) {
    return std::make_unique<VistaLoteyPosicion>(*this, padre);
}

// The Qt window of the lot and series dialog: the article above the grid, a
// toolbar that copies or clears the cells below the current one, the grid
// with its cell editor, and the accept and cancel buttons. F2 accepts from
// anywhere; Escape drops the open editor's text, or cancels the window when
// nothing is being edited.
#include "FrmCargaLotesySeries.h"
#include "EsquinaGrilla.h"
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
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class VistaCargaLotesySeries : public QDialog {
public:
    VistaCargaLotesySeries(FrmCargaLotesySeries& f, QWidget* padre) : QDialog(padre), f_(f) {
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

        auto* etiqueta = new QLabel(f_.lblArticulo, this);
        etiqueta->setObjectName(QStringLiteral("lblArticulo"));
        QFont fuente(QStringLiteral("Times New Roman"), 9);
        fuente.setItalic(true);
        etiqueta->setFont(fuente);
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
            if (codigo == Tecla::F2) return;
            if (f_.Editor.TeclaEnEditor(codigo)) codigo = 0;
        };
        caja_->AlTeclaPulsada = [this](int& c) {
            KelvaraCampos().FiltraTecla(f_.TxtEdit, c);
            if (f_.TxtEdit.DataField.compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0)
                f_.Editor.FiltraDecimal(c);
        };
        lay->addWidget(grilla_, 1);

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

        int ancho = 0;
        for (int c = 0; c < f_.MSFlexGrid1.Cols(); ++c) ancho += f_.MSFlexGrid1.ColWidth(c) / Grilla::TwipsPorPixel;
        resize(std::clamp(ancho + 60, 420, 900), 360);
        DecoraFormulario(this);
        grilla_->setFocus();
    }

    // Escape: the open editor drops its text; otherwise the window cancels.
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

    FrmCargaLotesySeries& f_;
    VistaGrilla* grilla_;
    CajaTexto* caja_;
};

}  // namespace

std::unique_ptr<QDialog> FrmCargaLotesySeries::CreaVista(QWidget* padre) {
    return std::make_unique<VistaCargaLotesySeries>(*this, padre);
}

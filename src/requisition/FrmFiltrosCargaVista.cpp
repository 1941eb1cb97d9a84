// The Qt window of the article filter dialog: the optional special filter on
// top, the four lists (and the optional articles list) below, the buttons at
// the bottom. F5 anywhere opens the lookup of the box last focused.
#include "FrmFiltrosCarga.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/Teclas.h"
#include "startup/Skin.h"
#include <QDialog>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Converts twips to pixels at 15 twips per pixel, rounded to the nearest: 6500 -> 6507/15 = 433,
// 22 -> 29/15 = 1, 23 -> 30/15 = 2.
int Px(int twips) { return (twips + 7) / 15; }

// Keeps a reference to the logic and sends every button, key and focus event to its handlers. The
// visibility and size fields are read only in this constructor, so changing them later has no
// effect on an open window.
class VistaFiltrosCarga : public QDialog {
public:
    VistaFiltrosCarga(FrmFiltrosCarga& f, QWidget* padre) : QDialog(padre), f_(f) {
        setObjectName(QStringLiteral("FrmFiltrosCarga"));
        setWindowTitle(QStringLiteral("Filtros de Carga"));
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

        auto* lay = new QVBoxLayout(this);

        // Special filter.
        auto* especial = new QGroupBox(this);
        especial->setObjectName(QStringLiteral("FrmEspecial"));
        auto* filaEspecial = new QHBoxLayout(especial);
        auto* lblEspecial = new QLabel(QStringLiteral("IdForm Toma de Stock:"), especial);
        lblEspecial->setObjectName(QStringLiteral("lblEspecial"));
        filaEspecial->addWidget(lblEspecial);
        filaEspecial->addWidget(Caja(f_.Especial, especial), 1);
        especial->setVisible(f_.FrmEspecialVisible);
        // The minimum height is capped at 60 px whatever the field asks: 1200 twips -> Px 80 ->
        // 60.
        if (f_.FrmEspecialVisible) especial->setMinimumHeight(std::min(Px(f_.FrmEspecialHeight), 60));
        lay->addWidget(especial);

        // The lists.
        auto* rejilla = new QGridLayout;
        struct Fila { CampoTexto* caja; const char* texto; const char* nombre; };
        const Fila filas[] = {
            {&f_.Familias, " Familia:", "Label1"},
            {&f_.Marcas, " Marca:", "Label2"},
            {&f_.Proveedores, " Proveedor:", "Label3"},
            {&f_.Rubros, " Rubro:", "Label4"},
            {&f_.Articulos, " Artículos:", "lblArt"},
        };
        int r = 0;
        for (const Fila& fl : filas) {
            auto* etiqueta = new QLabel(QString::fromUtf8(fl.texto), this);
            etiqueta->setObjectName(QString::fromLatin1(fl.nombre));
            CajaTexto* caja = Caja(*fl.caja, this);
            etiqueta->setBuddy(caja);
            // Only the articles row can be hidden. Its label follows lblArtVisible and its box
            // follows the box's own Visible(), so the two are set separately.
            if (fl.caja == &f_.Articulos) {
                etiqueta->setVisible(f_.lblArtVisible);
                caja->setVisible(f_.Articulos.Visible());
            }
            rejilla->addWidget(etiqueta, r, 0);
            rejilla->addWidget(caja, r, 1);
            ++r;
        }
        // Column 1, the boxes, takes all the extra width, and the labels keep their own.
        rejilla->setColumnStretch(1, 1);
        lay->addLayout(rejilla);
        lay->addStretch(1);

        // Buttons.
        auto* botones = new QHBoxLayout;
        auto* proponer = Boton(QStringLiteral("&Proponer Familias"), QStringLiteral("cmdFiltrosFlias"));
        proponer->setVisible(f_.cmdFiltrosFliasVisible);
        auto* consultar = Boton(QStringLiteral("C&onsultar"), QStringLiteral("cmdConsultar"));
        consultar->setToolTip(QStringLiteral("F5"));
        auto* aceptar = Boton(QStringLiteral("&Aceptar"), QStringLiteral("CmdAceptar"));
        auto* cancelar = Boton(QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"));
        // Shown as the dialog's button; Enter in a box still only moves on.
        aceptar->setDefault(true);
        botones->addWidget(proponer);
        botones->addWidget(consultar);
        botones->addStretch(1);
        botones->addWidget(aceptar);
        botones->addWidget(cancelar);
        lay->addLayout(botones);

        connect(aceptar, &QPushButton::clicked, this, [this] { f_.CmdAceptar_Click(); });
        connect(cancelar, &QPushButton::clicked, this, [this] { f_.CmdCancelar_Click(); });
        connect(consultar, &QPushButton::clicked, this, [this] { f_.cmdConsultar_Click(); });
        connect(proponer, &QPushButton::clicked, this, [this] { f_.cmdFiltrosFlias_Click(); });

        // Tab order: the special box first when shown, then the lists, then
        // the buttons.
        QVector<QWidget*> orden;
        if (f_.FrmEspecialVisible) orden << cajas_.value(f_.Especial.Index);
        // Index 4 is not in this list because the special box was added above, and only when its
        // frame is shown. Index 5 is added only while the articles box is visible, so Tab never
        // stops on a hidden box.
        for (int i : {0, 1, 2, 3, 5})
            if (i != 5 || f_.Articulos.Visible()) orden << cajas_.value(i);
        orden << proponer << consultar << aceptar << cancelar;
        // Chains each neighbouring pair, so n widgets take n-1 calls.
        for (int i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);

        DecoraFormulario(this);
        // The width is at least 6500 twips (433 px). A nonzero Height sets the least height, and 0
        // keeps the layout's own.
        resize(std::max(sizeHint().width(), Px(6500)), std::max(sizeHint().height(), f_.Height ? Px(f_.Height) : 0));
        // The list always holds the four buttons, so first() exists: it is the special box when
        // shown, else Familias.
        orden.first()->setFocus();
    }

    // The close box or Escape.
    void reject() override {
        // CierraVentana runs only while the logic is not yet unloaded, so a close that follows the
        // logic's own unload does not call it a second time.
        if (!f_.Descargado()) f_.CierraVentana();
        QDialog::reject();
    }

protected:
    // Keys no control used reach the window: F5 opens the lookup.
    void keyPressEvent(QKeyEvent* e) override {
        // Only F5 is taken here. Other keys go on to QDialog, which handles Escape through
        // reject() and Enter through the default button.
        int codigo = CodigoTecla(e);
        if (codigo == Tecla::F5) {
            f_.Form_KeyDown(codigo, EstadoMayusculas(e));
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    // Creates the widget for a logic box and names it TxtFields_<Index>. It passes that index to
    // the key and focus handlers and records the widget in cajas_ under the index, which the tab
    // order reads.
    CajaTexto* Caja(CampoTexto& c, QWidget* padre) {
        auto* caja = new CajaTexto(c, padre);
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(c.Index));
        const int indice = c.Index;
        caja->AlTeclaAbajo = [this, indice](int& codigo, int mayusculas) {
            f_.TxtFields_KeyDown(indice, codigo, mayusculas);
        };
        caja->AlTomarFoco = [this, indice] { f_.TxtFields_GotFocus(indice); };
        cajas_.insert(indice, caja);
        return caja;
    }

    QPushButton* Boton(const QString& texto, const QString& nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setAutoDefault(true);   // Enter presses the focused button
        return b;
    }

    FrmFiltrosCarga& f_;
    // Keyed by TxtFields index. value() gives nullptr for an index no box was made for.
    QHash<int, CajaTexto*> cajas_;
};

}  // namespace

// The view keeps a reference to this logic, so the logic must outlive the view.
std::unique_ptr<QDialog> FrmFiltrosCarga::CreaVista(QWidget* padre) {
    return std::make_unique<VistaFiltrosCarga>(*this, padre);
}

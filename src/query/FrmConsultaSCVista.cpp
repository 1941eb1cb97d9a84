// The Qt window of the requisition query: shows FrmConsultaSC and hands every
// event to its handlers. Filters on top; below them the list and the chosen
// requisition, with a splitter between the two that the user drags.
#include "FrmConsultaSC.h"
#include "platform/ui/VentanaDialogo.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// A column narrower than its title or its texts shows them cut (a
// requisition number, a date); it is widened to fit them, up to a limit,
// looking at the first rows only. A hidden column stays hidden.
void AjustaTitulos(VistaGrilla* vista) {
    // Builds the Qt dialog for FrmConsultaSC and keeps it in step with that object, which holds
    // the data and the logic. Each text box is a CajaTexto over the TxtFields entry found by its
    // data field, and passes key, focus and right-click events to the TxtFields handlers with that
    // entry's index. The buttons, the list's double click, the detail grid's cell moves and F5
    // reach their handlers the same way. Data comes back through the shared Grilla objects the two
    // VistaGrilla views display, and through AlCambiar, which makes Refresca copy the supplier
    // label and status texts.
    Grilla& g = vista->grilla();
    const QFontMetrics titulo(vista->horizontalHeader()->font());
    const QFontMetrics celda(vista->font());
    // Only the first 200 rows are measured, so a long list costs no more than that.
    const int filas = qMin(g.Rows(), 200);
    for (int c = g.FixedCols(); c < g.Cols(); ++c) {
        // View columns do not count the grid's fixed columns: with one fixed column, grid column 3
        // is view column 2.
        const int s = c - g.FixedCols();
        // A zero grid width or a hidden view column marks a column kept out of sight, and it is
        // left alone.
        if (g.ColWidth(c) == 0 || vista->isColumnHidden(s)) continue;
        // The title gets 16 pixels of margin and each cell 12, and no single cell can ask for more
        // than 360, so one long description cannot stretch the column past that.
        int necesario = titulo.horizontalAdvance(g.TextMatrix(0, c).trimmed()) + 16;
        for (int r = g.FixedRows(); r < filas; ++r)
            necesario = qMax(necesario, qMin(celda.horizontalAdvance(g.TextMatrix(r, c).trimmed()) + 12, 360));
        // Columns are only widened: a column already wider than needed keeps its width.
        if (vista->columnWidth(s) < necesario) vista->setColumnWidth(s, necesario);
    }
}

void SigueTitulos(VistaGrilla* vista) {
    QObject::connect(&vista->grilla(), &Grilla::ColumnasCambiadas, vista, [vista] { AjustaTitulos(vista); });
    QObject::connect(&vista->grilla(), &Grilla::EstructuraCambiada, vista, [vista] { AjustaTitulos(vista); });
    // Among cell edits only those in row 0, the titles, refit the columns; data written into later
    // rows does not.
    QObject::connect(&vista->grilla(), &Grilla::CeldaCambiada, vista, [vista](int fila, int) {
        if (fila == 0) AjustaTitulos(vista);
    });
    // The first fit runs at once for whatever the grid already holds.
    AjustaTitulos(vista);
}

QPushButton* Boton(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // With both off, Enter in a box stays with the box's own key handling instead of pressing a
    // button of the dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Escape validates the box it is pressed in; it does not close the window.
class VistaConsultaSC : public VentanaDialogoSinEscape {
public:
    VistaConsultaSC(FrmConsultaSC& f, QWidget* padre) : VentanaDialogoSinEscape(f, padre), f_(f) {
        setObjectName(QStringLiteral("FrmConsultaSC"));
        setWindowTitle(FrmConsultaSC::Caption());
        setSizeGripEnabled(true);
        resize(1180, 720);
        setWindowState(windowState() | Qt::WindowMaximized);
        // Without a window manager to maximise it, the window takes the
        // screen itself, so that the list's last columns are in sight.
        if (QScreen* pantalla = QGuiApplication::primaryScreen()) setGeometry(pantalla->availableGeometry());

        // ---- Filters ----
        auto* parametros = new QGroupBox(this);
        parametros->setObjectName(QStringLiteral("FrmParametros"));
        auto* gp = new QGridLayout(parametros);
        gp->setContentsMargins(8, 6, 8, 4);
        gp->setVerticalSpacing(4);
        // Each Caja call wraps the box bound to that data field; a width of 0 gives the box only a
        // minimum width, so it grows with its layout cell.
        auto* desde = Caja(QStringLiteral("FechaDesde"), 90);
        auto* hasta = Caja(QStringLiteral("FechaHasta"), 90);
        auto* proveedorSug = Caja(QStringLiteral("ProveedorSug"), 110);
        auto* detalle = Caja(QStringLiteral("Detalle"), 0);
        auto* etProv = new QLabel(QStringLiteral("Proveedor"), parametros);
        QFont negrita = etProv->font();
        negrita.setBold(true);
        etProv->setFont(negrita);
        gp->addWidget(new QLabel(QStringLiteral("Fecha Solicitud     Desde"), parametros), 0, 0);
        gp->addWidget(desde, 0, 1);
        gp->addWidget(new QLabel(QStringLiteral("Hasta"), parametros), 0, 2, Qt::AlignRight);
        gp->addWidget(hasta, 0, 3);
        gp->addWidget(etProv, 0, 4, Qt::AlignRight);
        gp->addWidget(proveedorSug, 0, 5);
        gp->addWidget(new QLabel(QStringLiteral("Descripcion del producto"), parametros), 1, 0);
        // The description filter spans columns 1 to 3, under the two date boxes and the Hasta
        // label.
        gp->addWidget(detalle, 1, 1, 1, 3);
        auto* botones = new QHBoxLayout;
        buscar_ = Boton(QStringLiteral("&Ejecutar"), QStringLiteral("CmdBuscar"), parametros);
        excel_ = Boton(QStringLiteral("E&xcel"), QStringLiteral("CmdExcel"), parametros);
        cerrar_ = Boton(QStringLiteral("&Cerrar"), QStringLiteral("CmdCancelar"), parametros);
        botones->addWidget(buscar_);
        botones->addWidget(excel_);
        botones->addWidget(cerrar_);
        gp->addLayout(botones, 1, 4, 1, 2);
        gp->addWidget(new QLabel(QStringLiteral("doble clic sobre la solicitud de Compra para ver el detalle..."), parametros),
                      2, 0, 1, 4);
        // Column 6 holds nothing and takes all spare width, keeping the filters packed to the
        // left; the header group does the same below.
        gp->setColumnStretch(6, 1);

        // ---- List ----
        lista_ = new VistaGrilla(f_.MSFlexGrid1, this);
        lista_->setObjectName(QStringLiteral("MSFlexGrid1"));
        lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The double click is the list's only event of its own.
        lista_->AlDobleClic = [this] { f_.MSFlexGrid1_DblClick(); };
        SigueTitulos(lista_);

        // ---- Chosen requisition ----
        auto* abajo = new QWidget(this);
        auto* va = new QVBoxLayout(abajo);
        va->setContentsMargins(0, 0, 0, 0);
        va->setSpacing(2);
        auto* enc = new QGroupBox(abajo);
        enc->setObjectName(QStringLiteral("FrmEnc"));
        auto* ge = new QGridLayout(enc);
        ge->setContentsMargins(8, 6, 8, 6);
        ge->setVerticalSpacing(4);
        auto* nro = new QHBoxLayout;
        nro->setSpacing(2);
        // SUCURSAL, NUMERO and LETRA sit side by side in the order ActualizarDatos joins them into
        // a requisition number.
        nro->addWidget(Caja(QStringLiteral("SUCURSAL"), 48));
        nro->addWidget(Caja(QStringLiteral("NUMERO"), 80));
        nro->addWidget(Caja(QStringLiteral("LETRA"), 26));
        ge->addWidget(new QLabel(QStringLiteral("Nº de Solicitud"), enc), 0, 0);
        ge->addLayout(nro, 0, 1);
        ge->addWidget(new QLabel(QStringLiteral("Fecha:"), enc), 0, 2, Qt::AlignRight);
        ge->addWidget(Caja(QStringLiteral("FECHA"), 150), 0, 3);
        ge->addWidget(new QLabel(QStringLiteral("Fecha de Entrega:"), enc), 0, 4, Qt::AlignRight);
        ge->addWidget(Caja(QStringLiteral("FECHACOMPROMETIDO"), 150), 0, 5);
        imprimir_ = Boton(QStringLiteral("Imprimir"), QStringLiteral("CmdImprimir"), enc);
        ge->addWidget(imprimir_, 0, 7, Qt::AlignRight);
        ge->addWidget(new QLabel(QStringLiteral("Proveedor Sugerido"), enc), 1, 0);
        auto* prov = new QHBoxLayout;
        prov->addWidget(Caja(QStringLiteral("Proveedor"), 110));
        lblProv_ = new QLabel(enc);
        lblProv_->setTextFormat(Qt::PlainText);   // a supplier's name
        lblProv_->setText(f_.lblProv);
        lblProv_->setObjectName(QStringLiteral("lblProv"));
        lblProv_->setMinimumWidth(180);
        prov->addWidget(lblProv_, 1);
        ge->addLayout(prov, 1, 1, 1, 3);
        ge->addWidget(new QLabel(QStringLiteral("Comentarios"), enc), 1, 4, Qt::AlignRight);
        ge->addWidget(Caja(QStringLiteral("Comentario"), 0), 1, 5, 1, 3);
        ge->setColumnStretch(6, 1);
        va->addWidget(enc);
        auto* lblart = new QLabel(QStringLiteral("&Artículos"), abajo);
        lblart->setObjectName(QStringLiteral("lblart"));
        lblart->setAutoFillBackground(true);
        lblart->setStyleSheet(QStringLiteral("QLabel { background-color: #C0C0FF; padding: 2px; }"));
        va->addWidget(lblart);
        detalle_ = new VistaGrilla(f_.MSFlexGrid2, abajo);
        detalle_->setObjectName(QStringLiteral("MSFlexGrid2"));
        SigueTitulos(detalle_);
        // The &Artículos mnemonic moves the focus to the detail grid.
        lblart->setBuddy(detalle_);
        va->addWidget(detalle_, 1);
        // Every move of the detail grid's current cell calls MuestraDatosLinea through
        // MSFlexGrid2_RowColChange.
        QObject::connect(&f_.MSFlexGrid2, &Grilla::RowColChange, this, [this] { f_.MSFlexGrid2_RowColChange(); });

        auto* divisor = new QSplitter(Qt::Vertical, this);
        divisor->setObjectName(QStringLiteral("picNivel"));
        // Neither pane can be dragged down to nothing, and with equal stretch factors they share
        // any height the window gains.
        divisor->setChildrenCollapsible(false);
        divisor->addWidget(lista_);
        divisor->addWidget(abajo);
        divisor->setStretchFactor(0, 1);
        divisor->setStretchFactor(1, 1);

        // ---- Status bar ----
        auto* estado = new QStatusBar(this);
        estado->setObjectName(QStringLiteral("StatusBar1"));
        estado->setSizeGripEnabled(false);
        for (int i = 0; i < 4; ++i) {
            paneles_[i] = new QLabel(f_.StatusBar1[i], estado);
            paneles_[i]->setMinimumWidth(160);
            // The last panel takes whatever width the first three leave.
            estado->addWidget(paneles_[i], i == 3 ? 1 : 0);
        }

        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(4, 4, 4, 0);
        lay->addWidget(parametros);
        lay->addWidget(divisor, 1);
        lay->addWidget(estado);

        // The Tab chain covers the four filter boxes and then the three filter buttons, in reading
        // order.
        setTabOrder(desde, hasta);
        setTabOrder(hasta, proveedorSug);
        setTabOrder(proveedorSug, detalle);
        setTabOrder(detalle, buscar_);
        setTabOrder(buscar_, excel_);
        setTabOrder(excel_, cerrar_);

        connect(buscar_, &QPushButton::clicked, this, [this] { f_.CmdBuscar_Click(); });
        connect(excel_, &QPushButton::clicked, this, [this] { f_.CmdExcel_Click(); });
        connect(cerrar_, &QPushButton::clicked, this, [this] { f_.CmdCancelar_Click(); });
        connect(imprimir_, &QPushButton::clicked, this, [this] { f_.CmdImprimir_Click(); });
        // F5 reaches the window before any of its controls.
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        f5->setContext(Qt::WindowShortcut);
        connect(f5, &QShortcut::activated, this, [this] {
            // Form_KeyDown takes the code by reference; this local copy takes whatever it writes
            // back.
            int codigo = Tecla::F5;
            f_.Form_KeyDown(codigo, 0);
        });

        // From here on FrmConsultaSC can push new label and status texts to this view through
        // Refresca.
        f_.AlCambiar = [this] { Refresca(); };
        PreparaFormulario(this, 0);
        // The first date box holds the focus when the window opens.
        desde->setFocus();
    }
    // QWidget deletes the boxes and the list after this object's members
    // are gone, and the keyboard leaves the one that has it as the window
    // goes: no handler of theirs may reach this view from then on.
    ~VistaConsultaSC() override {
        // AlCambiar is emptied first, so FrmConsultaSC no longer calls Refresca on labels that are
        // about to go.
        f_.AlCambiar = {};
        for (CajaTexto* c : findChildren<CajaTexto*>()) c->SueltaManejadores();
        for (VistaGrilla* g : findChildren<VistaGrilla*>()) g->SueltaManejadores();
    }

private:
    CajaTexto* Caja(const QString& campo, int ancho) {
        // The field name must belong to one of the boxes: the index found is used without a check.
        const int i = f_.Campos.IndiceCampo(campo, f_.TxtFields);
        auto* c = new CajaTexto(*f_.TxtFields[i], this);
        c->setObjectName(QStringLiteral("TxtFields_%1").arg(f_.TxtFields[i]->Index));
        if (ancho > 0) c->setFixedWidth(ancho);
        else c->setMinimumWidth(220);
        // Each handler carries i, the position in TxtFields that the FrmConsultaSC handlers take
        // as Index.
        c->AlTeclaAbajo = [this, i](int& codigo, int mayusculas) { f_.TxtFields_KeyDown(i, codigo, mayusculas); };
        c->AlTeclaPulsada = [this, i](int& caracter) { f_.TxtFields_KeyPress(i, caracter); };
        c->AlTomarFoco = [this, i] { f_.TxtFields_GotFocus(i); };
        c->AlPerderFoco = [this, i] { f_.TxtFields_LostFocus(i); };
        // A right click reaches FrmConsultaSC as MouseDown with button 2.
        c->AlClicDerecho = [this, i] { f_.TxtFields_MouseDown(i, 2); };
        return c;
    }

    void Refresca() {
        // The view keeps no texts of its own: the supplier name and the four panel texts are
        // copied again from FrmConsultaSC.
        lblProv_->setText(f_.lblProv);
        for (int i = 0; i < 4; ++i) paneles_[i]->setText(f_.StatusBar1[i]);
    }

    FrmConsultaSC& f_;
    VistaGrilla* lista_ = nullptr;
    VistaGrilla* detalle_ = nullptr;
    QLabel* lblProv_ = nullptr;
    QLabel* paneles_[4] = {};
    QPushButton *buscar_ = nullptr, *excel_ = nullptr, *cerrar_ = nullptr, *imprimir_ = nullptr;
};

}  // namespace

std::unique_ptr<QDialog> FrmConsultaSC::CreaVista(QWidget* padre) {
    // The view holds this object by reference and wires its handlers to it, so this object must
    // outlive the dialog returned.
    return std::make_unique<VistaConsultaSC>(*this, padre);
}

/*
 * Lists a client account's charges that still carry a balance, or have none recorded, so the
 * operator can check some of them, lower a checked charge's pending amount, and accept. Form_Load
 * builds the column headers and then loads the rows into ListItems. On accept, the checked rows'
 * identifiers and amounts go to gCargosReales. The Qt view builds its tree from ColumnHeaders and
 * ListItems, writes check state and selection back into the form object, and forwards keys, mouse
 * presses and resizes to the form's handlers. Work runs through CorrePasos with a reporter named
 * after the routine, and geometry is kept in twips on the form and converted to pixels by the
 * view.
 */
#include "FrmCtrlCargosReales.h"
#include "platform/ui/VentanaDialogo.h"
#include "FrmMenus.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/Grilla.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include "startup/Skin.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The returned callable hands each failure to MensajeError together with the routine's name, so
// the message shows where it happened.
Reporte ReportaA(const QString& rutina) {
    return [rutina](const Falla& f) { return gFunciones().MensajeError(f, rutina); };
}

// An amount as the list shows it: the configured decimals, no thousands
// separators, right-aligned in 15 characters.
QString TextoImporte(const QString& numero) {
    return gFunciones().AlineaDerecha(FmtMoneda(numero, -1, 0), 15);
}

// The charge identifier a row key carries after its "D": the leading number,
// rounded; 0 when the key holds none there.
std::int64_t IdDeClave(const QString& clave) {
    // mid(1) drops the leading "D" before the number is read, so the key "D42" gives 42.
    const double n = RedondeoPar(NumeroInicial(clave.mid(1)));
    // The negated comparison also catches NaN; a magnitude that cannot fit in a 64-bit integer
    // raises Falla 6 instead of being cast.
    if (!(std::fabs(n) < 9.2e18)) throw Falla(6, QStringLiteral("Desbordamiento"));
    return static_cast<std::int64_t>(n);
}

// True only when the application object is a widget QApplication; a bare QCoreApplication has no
// fonts to measure.
bool HayPantalla() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// ---- Input box -------------------------------------------------------------------

void CajaEntrada::Acepta(const QString& texto) {
    // The answer is stored before Descarga, so InputBox can still read it after the modal loop
    // returns.
    Respuesta = texto;
    Descarga();
}

void CajaEntrada::Cancela() {
    // Cancelling leaves an empty answer, so the caller gets the same empty text as for an empty
    // entry.
    Respuesta.clear();
    Descarga();
}

QString InputBox(const QString& prompt, const QString& titulo, const QString& preset, QWidget* padre) {
    CajaEntrada caja;
    caja.Prompt = prompt;
    caja.Title = titulo;
    caja.Default = preset;
    MuestraModal(caja, padre);
    // A window closed without either button is not Descargado and also yields an empty text.
    return caja.Descargado() ? caja.Respuesta : QString();
}

namespace {
class VistaCajaEntrada : public VentanaDialogo {
public:
    VistaCajaEntrada(CajaEntrada& c, QWidget* padre) : VentanaDialogo(c, padre), c_(c) {
        setObjectName(QStringLiteral("InputBox"));
        setWindowTitle(c.Title);
        auto* lay = new QVBoxLayout(this);
        auto* texto = new QLabel(this);
        texto->setTextFormat(Qt::PlainText);
        texto->setText(c.Prompt);
        texto->setWordWrap(true);
        lay->addWidget(texto);
        auto* caja = new QLineEdit(c.Default, this);
        caja->setObjectName(QStringLiteral("Respuesta"));
        // The preset arrives selected, so typing replaces it.
        caja->selectAll();
        lay->addWidget(caja);
        auto* botones = new QDialogButtonBox(this);
        botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
        botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        lay->addWidget(botones);
        // The line edit is captured by pointer, so its text is read at the moment of the click.
        connect(botones, &QDialogButtonBox::accepted, this, [this, caja] { c_.Acepta(caja->text()); });
        connect(botones, &QDialogButtonBox::rejected, this, [this] { c_.Cancela(); });
    }

private:
    CajaEntrada& c_;
};
}  // namespace

std::unique_ptr<QDialog> CajaEntrada::CreaVista(QWidget* padre) { return std::make_unique<VistaCajaEntrada>(*this, padre); }

// ---- The dialog ------------------------------------------------------------------

QString FrmCtrlCargosReales::SqlCargos(const QString& cuenta) {
    // Dobla doubles the quotes in the account code for the literal; rows whose SALDO is NULL are
    // kept, because the load falls back to the charge's amount for them.
    return QStringLiteral("SELECT * FROM V_MV_CARGOSAPLICADOS  with(nolock)  WHERE CUENTA = '") +
           LiteralSQL::Dobla(cuenta) + QStringLiteral("' AND ((SALDO <> 0) OR (SALDO IS NULL))");
}

void FrmCtrlCargosReales::Form_Load() {
    // InicializaGrid clears ListItems and builds the headers before CargarDatos appends the rows.
    InicializaGrid();
    CargarDatos();
}

void FrmCtrlCargosReales::InicializaGrid() {
    // Width of n 'X' characters in twips: the injected AnchoTexto comes first, then the
    // application font when there is a display, else 120 twips per character (ancho(14) gives
    // 1680).
    const auto ancho = [this](int n) {
        const QString xs(n, QLatin1Char('X'));
        if (AnchoTexto) return AnchoTexto(xs);
        if (HayPantalla()) return QFontMetrics(QApplication::font()).horizontalAdvance(xs) * Grilla::TwipsPorPixel;
        return n * 120;
    };
    CorrePasos({
        [&] { ListItems.clear(); SelectedItem = -1; },
        [&] { ColumnHeaders.push_back({QStringLiteral("Fecha"), ancho(14)}); },
        [&] { ColumnHeaders.push_back({QStringLiteral("Matricula"), ancho(10)}); },
        [&] { ColumnHeaders.push_back({QStringLiteral("Concepto"), ancho(25)}); },
        [&] { ColumnHeaders.push_back({QStringLiteral("Importe Pendiente"), ancho(15)}); },
        [&] { ColumnHeaders.push_back({QStringLiteral("Observaciones"), ancho(30)}); },
    }, ReportaA(QStringLiteral("InicializaGrid")));
}

void FrmCtrlCargosReales::CargarDatos() {
    const Reporte reporta = ReportaA(QStringLiteral("CargarDatos"));
    KelvaraFunciones& f = gFunciones();
    Recordset rs;
    const auto cierra = [&] {
        if (rs.Abierto()) gDatos().CierraRecordset(rs);
    };
    bool sigue = CorrePasos({
        [&] {
            // The caption is the client code, a space, and the account's description from
            // ma_cuentas.
            Label1 = Cliente + QLatin1Char(' ') +
                     gDatos().DescripcionCodigo(QStringLiteral("ma_cuentas"), Cliente, QStringLiteral("Descripcion"),
                                                QStringLiteral("Codigo"), 8, {}, true, false).Texto();
        },
        [&] { gDatos().AbreRecordset(SqlCargos(Cliente), rs, nullptr, 0, 1, true, true); },
    }, reporta);
    // Stops when the caption or the query failed, closing the recordset only if it did open.
    if (!sigue || !rs.Abierto()) return cierra();

    // Each row is its own run of steps: a failing step is reported and, when
    // the operator goes on, the next step of the same row runs.
    int fila = -1;
    // Refers to the row appended by the first step of the current run, through its index.
    const auto actual = [&]() -> Fila& { return ListItems[fila]; };
    while (sigue) {
        bool fin = false;
        // Reading Eof is its own run, so a failure there can end the loop without touching a row.
        sigue = CorrePasos({[&] { fin = rs.Eof(); }}, reporta);
        if (!sigue || fin) break;
        sigue = CorrePasos({
            [&] { ListItems.push_back({}); fila = int(ListItems.size()) - 1; },
            // A charge without a date shows an empty date.
            [&] { actual().Text = f.ValorNoNulo(rs.Fields(QStringLiteral("fecha"))).Texto(); },
            [&] { actual().Key = QStringLiteral("D") + f.ValorNoNulo(rs.Fields(QStringLiteral("ID"))).Texto().trimmed(); },
            [&] { actual().SetSubItem(1, f.ValorNoNulo(rs.Fields(QStringLiteral("Matricula"))).Texto().trimmed()); },
            [&] { actual().SetSubItem(2, f.ValorNoNulo(rs.Fields(QStringLiteral("Concepto"))).Texto().trimmed()); },
            [&] {
                const Valor saldo = rs.Fields(QStringLiteral("SALDO"));
                // The pending amount is SALDO when it has a value and the charge's importe
                // otherwise, matching the query's NULL case.
                const Valor pendiente = saldo.EsNulo() ? rs.Fields(QStringLiteral("importe")) : saldo;
                const double importe = f.TextoAMoneda(f.ValorNoNulo(pendiente));
                actual().SetSubItem(3, TextoImporte(Valor(importe).Texto()));
            },
            [&] { actual().SetSubItem(4, f.ValorNoNulo(rs.Fields(QStringLiteral("observaciones"))).Texto().trimmed()); },
            [&] { rs.MoveNext(); },
        }, reporta);
    }
    // Closes the recordset whether the loop ended at Eof or because the operator stopped.
    cierra();
}

void FrmCtrlCargosReales::CmdAceptar_Click() {
    const Reporte reporta = ReportaA(QStringLiteral("CmdAceptar_Click"));
    // The list starts with one blank entry; each checked row fills the last entry and appends a
    // new blank one, so two checked rows give three entries, the last one blank.
    bool sigue = CorrePasos({[&] { gCargosReales = {CargoReal{}}; }}, reporta);
    for (int i = 0; sigue && i < ListItems.size(); ++i) {
        const Fila& fila = ListItems[i];
        if (!fila.Checked) continue;
        sigue = CorrePasos({
            [&] { gCargosReales.last().Id = IdDeClave(fila.Key); },
            [&] { gCargosReales.last().Importe = Moneda::DesdeDoble(gFunciones().TextoAMoneda(fila.SubItem(3))); },
            [&] { gCargosReales.push_back(CargoReal{}); },
        }, reporta);
    }
    // The window closes only when every step ran; a stop leaves it open.
    if (sigue) Descarga();
}

void FrmCtrlCargosReales::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == Tecla::Escape) {
        // Zeroing the code tells the view the key was handled, so it swallows the key; Escape
        // accepts rather than cancels.
        KeyCode = 0;
        CmdAceptar_Click();
    }
}

void FrmCtrlCargosReales::ListView1_MouseDown(int Button, int, float, float) {
    bool haySeleccion = false, abrir = false;
    CorrePasos({
        [&] { haySeleccion = SelectedItem >= 0 && SelectedItem < ListItems.size(); },
        [&] {
            if (!haySeleccion) return;
            // Only a right press (2) on a checked row opens the popup.
            abrir = Button == 2 && ListItems[SelectedItem].Checked;
            if (!abrir) return;
            FrmMenus& menus = gFrmMenus();
            menus.PRespuesta.clear();
            menus.PopupMenu(QStringLiteral("MNU_EmergenteXXVIII"), Ventana);
        },
        // Only the answer of the popup just opened counts: the holder keeps
        // its last answer, and a later click must not act on it.
        [&] {
            // The answer is compared without regard to case.
            if (abrir && gFrmMenus().PRespuesta.compare(QLatin1String("CambiarImporte"), Qt::CaseInsensitive) == 0)
                CambiaImporte();
        },
    }, ReportaA(QStringLiteral("Listview1_MouseDown")));
}

void FrmCtrlCargosReales::CambiaImporte() {
    if (SelectedItem < 0 || SelectedItem >= ListItems.size()) return;
    KelvaraFunciones& f = gFunciones();
    const QString actual = ListItems[SelectedItem].SubItem(3);
    QString respuesta = InputBox(QStringLiteral("Ingrese el Nuevo Importe debe ser Menor o Igual a ") + actual,
                                 QStringLiteral("Control de Cargos Reales"), actual, Ventana);
    // An amount above the current one is refused and the answer reverts to the current text, so
    // "150" against "100" shows the message and keeps 100.
    if (f.TextoAMoneda(respuesta) > f.TextoAMoneda(actual)) {
        MsgBox(QStringLiteral("El Importe debe ser menor o igual al Importe original"), Estilo::Critico,
               QStringLiteral("Cambio de Importe"));
        respuesta = actual;
    }
    // An amount of 0 or less leaves the row as it was; a lower positive amount is reformatted into
    // the amount column.
    if (f.TextoAMoneda(respuesta) > 0) ListItems[SelectedItem].SetSubItem(3, TextoImporte(respuesta));
}

void FrmCtrlCargosReales::Form_Resize(int ancho, int alto) {
    // A size that would come out negative is not applied; the other steps
    // still run.
    const auto pon = [](int& destino, int valor) {
        if (valor >= 0) destino = valor;
    };
    // A window 6000 twips wide gives a list 5760 wide, and the label then takes the same width.
    pon(GeoListView1.Width, ancho - 240);
    pon(GeoListView1.Height, alto - 1100);
    // Puts the button above the label's height plus a 180-twip margin from the bottom.
    GeoCmdAceptar.Top = alto - GeoCmdAceptar.Height - GeoLabel1.Height - 180;
    pon(GeoLabel1.Width, GeoListView1.Width);
}

// Moves the current column across every column and gives each current cell the colour; it then
// restores the column, while the current row stays at Fila.
void FrmCtrlCargosReales::PintarFila(Grilla& MSFlexGrid1, long Fila, long Color) {
    const int col = MSFlexGrid1.Col();
    MSFlexGrid1.SetRow(int(Fila));
    for (int c = 0; c < MSFlexGrid1.Cols(); ++c) {
        MSFlexGrid1.SetCol(c);
        MSFlexGrid1.SetCellBackColor(Color);
    }
    MSFlexGrid1.SetCol(col);
}

// ---- Qt window -----------------------------------------------------------------

namespace {
class VistaCargosReales : public VentanaDialogo {
public:
    VistaCargosReales(FrmCtrlCargosReales& f, QWidget* padre) : VentanaDialogo(f, padre), f_(f) {
        constexpr int tp = Grilla::TwipsPorPixel;
        setObjectName(QStringLiteral("FrmCtrlCargosReales"));
        setWindowTitle(QStringLiteral("Control de cargos Reales"));
        PreparaFormulario(this, 0);
        DecoraFormulario(this);
        // The form keeps the window so the popup menu and the input box open over it.
        f_.Ventana = this;

        titulo_ = new QLabel(this);
        titulo_->setTextFormat(Qt::PlainText);
        titulo_->setObjectName(QStringLiteral("Label1"));
        lista_ = new QTreeWidget(this);
        lista_->setObjectName(QStringLiteral("ListView1"));
        lista_->setRootIsDecorated(false);
        lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lista_->setSelectionMode(QAbstractItemView::SingleSelection);
        mensaje_ = new QLabel(QString::fromLatin1(FrmCtrlCargosReales::TextoMensaje), this);
        mensaje_->setObjectName(QStringLiteral("LblMensaje"));
        aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
        aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
        aceptar_->setAutoDefault(false);
        // Tab goes from the button to the list.
        setTabOrder(aceptar_, lista_);

        QStringList titulos;
        for (const auto& c : f_.ColumnHeaders) titulos << c.Text;
        lista_->setColumnCount(int(titulos.size()));
        lista_->setHeaderLabels(titulos);
        // Header widths are stored in twips and divided down to pixels here.
        for (int i = 0; i < f_.ColumnHeaders.size(); ++i) lista_->setColumnWidth(i, f_.ColumnHeaders[i].Width / tp);
        LlenaLista();

        connect(lista_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
            // SelectedItem mirrors the current row and is -1 when there is none.
            f_.SelectedItem = it ? lista_->indexOfTopLevelItem(it) : -1;
        });
        connect(lista_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
            const int i = lista_->indexOfTopLevelItem(it);
            // Only column 0 carries the check box, and the index is bounds-checked before the
            // row's Checked flag is written.
            if (col == 0 && i >= 0 && i < f_.ListItems.size()) f_.ListItems[i].Checked = it->checkState(0) == Qt::Checked;
        });
        connect(aceptar_, &QPushButton::clicked, this, [this] { f_.CmdAceptar_Click(); });
        // The viewport filter receives the mouse presses; the list and the button filters receive
        // the keys.
        lista_->viewport()->installEventFilter(this);
        for (QWidget* w : {static_cast<QWidget*>(lista_), static_cast<QWidget*>(aceptar_)}) w->installEventFilter(this);

        // The initial width follows the list's twip width, and the height is a fixed 4620 twips.
        resize((f_.GeoListView1.Width) / tp, 4620 / tp);
        Coloca();
    }

    // The list and the button are deleted after this object's members: no
    // signal or event of theirs may reach the window from then on.
    ~VistaCargosReales() override {
        lista_->viewport()->removeEventFilter(this);
        lista_->removeEventFilter(this);
        aceptar_->removeEventFilter(this);
        lista_->disconnect(this);
        aceptar_->disconnect(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            int codigo = CodigoTecla(k);
            if (codigo) {
                f_.Form_KeyDown(codigo, EstadoMayusculas(k));
                // Form_KeyDown takes the code by reference; a code reset to 0 marks the key as
                // handled and it is swallowed.
                if (codigo == 0) return true;
            }
        } else if (e->type() == QEvent::MouseButtonPress && o == lista_->viewport()) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The row under the pointer becomes the selected one before the
            // handler runs, as in the list control.
            if (QTreeWidgetItem* it = lista_->itemAt(m->position().toPoint())) lista_->setCurrentItem(it);
            // Buttons map to 2 for right, 1 for left and 4 for any other.
            const int boton = m->button() == Qt::RightButton ? 2 : m->button() == Qt::LeftButton ? 1 : 4;
            const int mayus = (m->modifiers() & Qt::ShiftModifier ? Tecla::ConMayusculas : 0) |
                              (m->modifiers() & Qt::ControlModifier ? Tecla::ConControl : 0) |
                              (m->modifiers() & Qt::AltModifier ? Tecla::ConAlt : 0);
            f_.ListView1_MouseDown(boton, mayus, float(m->position().x()),
                                   float(m->position().y()));
            // The handler may have changed an amount through CambiaImporte, so the texts are
            // redrawn.
            RefrescaTextos();
            // A right press is swallowed after the handler, so the list does not act on it as
            // well.
            if (boton == 2) return true;
        }
        return QDialog::eventFilter(o, e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        // The form is given the outer size in twips: the client size plus the border allowances.
        f_.Form_Resize(width() * Grilla::TwipsPorPixel + FrmCtrlCargosReales::BordeAncho,
                       height() * Grilla::TwipsPorPixel + FrmCtrlCargosReales::BordeAlto);
        Coloca();
    }

private:
    void LlenaLista() {
        // Blocking signals keeps itemChanged from writing check states back while the items are
        // rebuilt.
        QSignalBlocker b(lista_);
        lista_->clear();
        for (const auto& fila : f_.ListItems) {
            auto* it = new QTreeWidgetItem(lista_);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            it->setCheckState(0, fila.Checked ? Qt::Checked : Qt::Unchecked);
        }
        RefrescaTextos();
    }
    void RefrescaTextos() {
        QSignalBlocker b(lista_);
        titulo_->setText(f_.Label1);
        // Bounded by both counts, in case the list and ListItems differ in size.
        for (int i = 0; i < f_.ListItems.size() && i < lista_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = lista_->topLevelItem(i);
            const auto& fila = f_.ListItems[i];
            it->setText(0, fila.Text);
            for (int s = 1; s <= 4; ++s) it->setText(s, fila.SubItem(s));
            // The row's key rides along in the item's user data.
            it->setData(0, Qt::UserRole, fila.Key);
        }
    }
    void Coloca() {
        constexpr int tp = Grilla::TwipsPorPixel;
        const auto pon = [](QWidget* w, const FrmCtrlCargosReales::Rect& r) {
            // Each twip rectangle is divided by the twips per pixel to give the widget's geometry.
            w->setGeometry(r.Left / tp, r.Top / tp, r.Width / tp, r.Height / tp);
        };
        pon(titulo_, f_.GeoLabel1);
        pon(lista_, f_.GeoListView1);
        pon(mensaje_, f_.GeoLblMensaje);
        pon(aceptar_, f_.GeoCmdAceptar);
    }

    FrmCtrlCargosReales& f_;
    QLabel* titulo_;
    QTreeWidget* lista_;
    QLabel* mensaje_;
    QPushButton* aceptar_;
};
}  // namespace

std::unique_ptr<QDialog> FrmCtrlCargosReales::CreaVista(QWidget* padre) {
    return std::make_unique<VistaCargosReales>(*this, padre);
}

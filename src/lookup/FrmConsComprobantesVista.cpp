// The Qt window of the voucher picker: shows FrmConsComprobantes and hands
// every event to its handlers.
#include "FrmConsComprobantes.h"
#include "platform/ui/VentanaDialogo.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/Teclas.h"
#include <QAbstractTableModel>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The pictures of the image list, one per tag.
QIcon IconoDe(const QString& tag) {
    struct Dibujo { const char* tag; QColor fondo; const char* letras; };
    static const Dibujo dibujos[] = {
        {"PR", QColor(52, 101, 164), "PR"},   {"Anulado", QColor(204, 0, 0), "X"},
        {"Aprobado", QColor(78, 154, 6), "\u2713"}, {"FC", QColor(117, 80, 123), "FC"},
        {"NC", QColor(193, 125, 17), "NC"},   {"ND", QColor(143, 89, 2), "ND"},
        {"OT", QColor(32, 74, 135), "OT"},    {"Generico", QColor(136, 138, 133), "C"},
        {"T3", QColor(92, 53, 102), "T3"},    {"OC", QColor(206, 92, 0), "OC"},
        {"OCG", QColor(196, 160, 0), "G"},
    };
    // These are the fallback for a tag missing from the table: grey, with the tag's first two
    // characters. A case-insensitive match in the loop replaces both.
    QColor fondo(136, 138, 133);
    QString letras = tag.left(2);
    for (const Dibujo& d : dibujos)
        if (tag.compare(QLatin1String(d.tag), Qt::CaseInsensitive) == 0) {
            fondo = d.fondo;
            letras = QString::fromUtf8(d.letras);
        }
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(fondo);
    pintor.setPen(fondo.darker(130));
    pintor.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont letra = pintor.font();
    // Two-character labels get 8-pixel type so they fit inside the 16-pixel square. A single glyph
    // gets 11.
    letra.setPixelSize(letras.size() > 1 ? 8 : 11);
    letra.setBold(true);
    pintor.setFont(letra);
    pintor.setPen(Qt::white);
    pintor.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letras);
    return QIcon(p);
}

// The list as a Qt item model. It keeps its own row count, moved on by the
// list's signals, so that a view never asks for a row it was not told of.
class ModeloLista : public QAbstractTableModel {
public:
    ModeloLista(ListaComprobantes& lista, QVector<QIcon> iconos, QObject* padre)
        : QAbstractTableModel(padre), l_(lista), iconos_(std::move(iconos)), filas_(lista.Count()) {
        // A reset of the list re-reads the row count, so any rows not yet announced are taken in
        // at once.
        connect(&l_, &ListaComprobantes::Reiniciada, this, [this] {
            beginResetModel();
            filas_ = l_.Count();
            endResetModel();
        });
        // The model's own count lets one signal cover every row added since the last one, and a
        // repeated signal with nothing new does nothing. For example, with filas_ at 64 and Count
        // at 66, rows 64 to 65 are inserted.
        connect(&l_, &ListaComprobantes::FilaAgregada, this, [this] {
            const int n = l_.Count();
            if (n <= filas_) return;
            beginInsertRows({}, filas_, n - 1);
            filas_ = n;
            endInsertRows();
        });
        // A change to a row the view has not been told of is dropped, because that row shows its
        // current contents once it is inserted.
        connect(&l_, &ListaComprobantes::FilaCambiada, this, [this](int fila) {
            if (fila < filas_ && columnCount() > 0) emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
        });
    }

    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : filas_; }
    int columnCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : int(l_.ColumnHeaders().size());
    }

    QVariant data(const QModelIndex& i, int rol) const override {
        // Rows are checked against the list itself as well, since Item raises Falla for an index
        // outside the list.
        if (!i.isValid() || i.row() >= l_.Count() || i.column() >= columnCount()) return {};
        const ElementoLista& e = l_.Item(i.row());
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return l_.Celda(i.row(), i.column());
        case Qt::DecorationRole:
            // SmallIcon counts from 1, like ImageList1, so image n is iconos_[n-1]. Zero or an
            // index past the icons shows no picture.
            if (i.column() == 0 && e.SmallIcon > 0 && e.SmallIcon <= iconos_.size()) return iconos_[e.SmallIcon - 1];
            return {};
        case Qt::CheckStateRole:
            // A check box appears only in column 0, and only while the list has check boxes turned
            // on.
            if (i.column() == 0 && l_.Checkboxes()) return e.Checked ? Qt::Checked : Qt::Unchecked;
            return {};
        default: return {};
        }
    }

    bool setData(const QModelIndex& i, const QVariant& valor, int rol) override {
        // Only a check-state change in column 0 is taken. Marca then emits FilaCambiada, which
        // refreshes the row through the connection in the constructor.
        if (rol != Qt::CheckStateRole || !i.isValid() || i.column() != 0 || i.row() >= l_.Count()) return false;
        l_.Marca(i.row(), valor.toInt() == Qt::Checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        if (!i.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == 0 && l_.Checkboxes()) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= columnCount()) return {};
        return l_.ColumnHeaders()[seccion].Text;
    }

private:
    ListaComprobantes& l_;
    QVector<QIcon> iconos_;
    int filas_;
};

// The list view: Enter goes to the window's key handler.
class ArbolLista : public QTreeView {
public:
    ArbolLista(FrmConsComprobantes& f, QWidget* padre) : QTreeView(padre), f_(f) {}

protected:
    // The window's key handler may set the code to 0 to consume the key. A code of 0, whether from
    // CodigoTecla or from the handler, is accepted here, and the tree view never sees the key. Any
    // other key gets the tree view's own handling.
    void keyPressEvent(QKeyEvent* e) override {
        int codigo = CodigoTecla(e);
        if (codigo) f_.ListView1_KeyDown(codigo, EstadoMayusculas(e));
        if (codigo == 0) {
            e->accept();
            return;
        }
        QTreeView::keyPressEvent(e);
    }

private:
    FrmConsComprobantes& f_;
};

// A button that Enter presses while it has the focus, and only then: none of
// the window's buttons is its default button.
class Boton : public QPushButton {
public:
    Boton(const QString& texto, const QString& nombre, QWidget* padre) : QPushButton(texto, padre) {
        setObjectName(nombre);
        // With both flags off, no button reacts to Enter in the window by itself. keyPressEvent
        // below handles Enter only for the focused button.
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Both Return and the keypad's Enter click the button.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

class VistaConsComprobantes : public VentanaDialogoSinEscape {
public:
    VistaConsComprobantes(FrmConsComprobantes& f, QWidget* padre) : VentanaDialogoSinEscape(f, padre), f_(f) {
        setObjectName(QStringLiteral("FrmConsComprobantes"));
        setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
        resize(860, 480);

        aceptar_ = new Boton(QStringLiteral("&Aceptar"), QStringLiteral("CmdAceptar"), this);
        cancelar_ = new Boton(QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"), this);
        nombre_ = new CajaTexto(f_.TxtNombre, this);
        numero_ = new CajaTexto(f_.TxtNumero, this);
        buscar_ = new Boton(QStringLiteral("&Buscar"), QStringLiteral("CmdBuscar"), this);

        QVector<QIcon> iconos;
        // One icon per ImageList1 tag, in the same order, so that a row's 1-based SmallIcon picks
        // the right picture.
        for (const QString& tag : f_.ImageList1) iconos << IconoDe(tag);
        modelo_ = new ModeloLista(f_.ListView1, iconos, this);
        lista_ = new ArbolLista(f_, this);
        lista_->setObjectName(QStringLiteral("ListView1"));
        lista_->setModel(modelo_);
        lista_->setRootIsDecorated(false);
        lista_->setItemsExpandable(false);
        lista_->setUniformRowHeights(true);
        lista_->setAllColumnsShowFocus(true);
        lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
        lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lista_->setIconSize(QSize(16, 16));
        lista_->header()->setSectionsClickable(true);
        lista_->header()->setStretchLastSection(false);
        lista_->header()->setSectionsMovable(false);

        auto* lay = new QVBoxLayout(this);
        auto* arriba = new QHBoxLayout;
        arriba->addWidget(nombre_, 1);
        arriba->addWidget(numero_, 1);
        arriba->addWidget(buscar_);
        lay->addLayout(arriba);
        lay->addWidget(lista_, 1);
        auto* abajo = new QHBoxLayout;
        abajo->addStretch(1);
        abajo->addWidget(aceptar_);
        abajo->addWidget(cancelar_);
        lay->addLayout(abajo);
        setTabOrder(aceptar_, cancelar_);
        setTabOrder(cancelar_, nombre_);
        setTabOrder(nombre_, numero_);
        setTabOrder(numero_, buscar_);
        setTabOrder(buscar_, lista_);

        // These give the logic the window's font measurement and a way to move the focus. The
        // destructor clears them again, so the logic never calls into a destroyed window.
        f_.AsignaVentana(this);
        f_.AnchoTexto = [this](const QString& t) { return QFontMetricsF(font()).horizontalAdvance(t); };
        f_.FocoEnBuscar = [this] { buscar_->setFocus(Qt::OtherFocusReason); };

        nombre_->AlTomarFoco = [this] { f_.TxtNombre_GotFocus(); };
        numero_->AlTomarFoco = [this] { f_.TxtNumero_GotFocus(); };
        nombre_->AlTeclaPulsada = [this](int& c) { f_.TxtNombre_KeyPress(c); };
        numero_->AlTeclaPulsada = [this](int& c) { f_.TxtNumero_KeyPress(c); };
        connect(aceptar_, &QPushButton::clicked, this, [this] { f_.CmdAceptar_Click(); });
        connect(cancelar_, &QPushButton::clicked, this, [this] { f_.CmdCancelar_Click(); });
        connect(buscar_, &QPushButton::clicked, this, [this] { f_.CmdBuscar_Click(); });
        // The list's own selection is set to the clicked row first, so it matches that row when
        // the double-click handler runs.
        connect(lista_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
            f_.ListView1.Selecciona(i.row());
            f_.ListView1_DblClick();
        });
        connect(lista_->header(), &QHeaderView::sectionClicked, this, [this](int s) { f_.ListView1_ColumnClick(s); });
        connect(lista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& actual) {
                    // While sincronizando_ is set, the change comes from MuestraSeleccion or from
                    // a model reset, and must not be written back into the list.
                    if (!sincronizando_) f_.ListView1.Selecciona(actual.isValid() ? actual.row() : -1);
                });
        connect(&f_.ListView1, &ListaComprobantes::SeleccionCambiada, this, [this] { MuestraSeleccion(); });
        // During a reset the view drops its current index. The flag keeps that from clearing the
        // list's selection.
        connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { sincronizando_ = true; });
        connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
            // A reset rebuilds the header sections, so the widths and the sort indicator are
            // applied again before the selection is shown.
            AplicaColumnas();
            sincronizando_ = false;
            MuestraSeleccion();
        });

        // The clerk picks by keyboard: the first row stands selected and the
        // list holds the focus, so that Enter accepts it.
        if (f_.ListView1.SelectedItem() < 0 && f_.ListView1.Count() > 0) f_.ListView1.Selecciona(0);
        // The first row is selected when nothing is, and the list takes the focus only if it has
        // rows. Otherwise Aceptar starts with the focus.
        AplicaColumnas();
        MuestraSeleccion();
        if (modelo_->rowCount() > 0) lista_->setFocus();
        else aceptar_->setFocus();
    }

    ~VistaConsComprobantes() override {
        // This is the counterpart of the assignments in the constructor: once the window is gone,
        // the logic holds nothing that points into it.
        f_.AsignaVentana(nullptr);
        f_.AnchoTexto = nullptr;
        f_.FocoEnBuscar = nullptr;
    }

private:
    void AplicaColumnas() {
        const auto& columnas = f_.ListView1.ColumnHeaders();
        // Column widths are kept as doubles, in pixels, and are rounded to whole pixels for the
        // header.
        for (int c = 0; c < columnas.size(); ++c) lista_->setColumnWidth(c, int(std::lround(columnas[c].Width)));
        QHeaderView* h = lista_->header();
        // The sort indicator shows only while the list is Sorted, using its SortKey and SortOrder.
        h->setSortIndicatorShown(f_.ListView1.Sorted);
        if (f_.ListView1.Sorted)
            h->setSortIndicator(f_.ListView1.SortKey, f_.ListView1.SortOrder == ListaComprobantes::Ascendente
                                                          ? Qt::AscendingOrder
                                                          : Qt::DescendingOrder);
    }

    // This copies the list's selection into the view. If the list's row is outside the rows the
    // view knows, the view's selection is cleared, unless a synchronisation is already under way.
    // If the view is already on the row, nothing changes.
    void MuestraSeleccion() {
        const int fila = f_.ListView1.SelectedItem();
        QItemSelectionModel* s = lista_->selectionModel();
        if (fila < 0 || fila >= modelo_->rowCount()) {
            if (s->currentIndex().isValid() && !sincronizando_) {
                sincronizando_ = true;
                s->clear();
                sincronizando_ = false;
            }
            return;
        }
        if (s->currentIndex().row() == fila) return;
        // The flag stays set while the view's current row moves, so that currentRowChanged does
        // not call Selecciona back.
        sincronizando_ = true;
        s->setCurrentIndex(modelo_->index(fila, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        sincronizando_ = false;
    }

    FrmConsComprobantes& f_;
    Boton* aceptar_;
    Boton* cancelar_;
    CajaTexto* nombre_;
    CajaTexto* numero_;
    Boton* buscar_;
    ModeloLista* modelo_;
    ArbolLista* lista_;
    bool sincronizando_ = false;
};

}  // namespace

std::unique_ptr<QDialog> FrmConsComprobantes::CreaVista(QWidget* padre) {
    return std::make_unique<VistaConsComprobantes>(*this, padre);
}

// The Qt window of the status window: the colour legend and the list title
// on one line, the list below.
#include "FrmSolicitudesFinalizadas.h"
#include "platform/ui/ModeloGrilla.h"
#include "platform/ui/VistaGrilla.h"
#include <QDialog>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>

namespace {

int Px(int twips) { return (twips + Grilla::TwipsPorPixel / 2) / Grilla::TwipsPorPixel; }

class VistaSolicitudesFinalizadas : public QDialog {
public:
    VistaSolicitudesFinalizadas(FrmSolicitudesFinalizadas& f, QWidget* padre) : QDialog(padre), f_(f) {
        setObjectName(QStringLiteral("FrmSolicitudesFinalizadas"));
        setWindowTitle(QStringLiteral("Estado de Solicitudes Realizadas"));
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);

        struct Leyenda { const char* nombre; const char* texto; long color; int left; };
        const Leyenda leyendas[] = {
            {"Label1", "Aceptada", FrmSolicitudesFinalizadas::ColorAceptada, 0},
            {"Label2", "Parcial", FrmSolicitudesFinalizadas::ColorParcial, 960},
            {"Label3", "Rechazada", FrmSolicitudesFinalizadas::ColorRechazada, 1920},
            {"Label4", "Pendiente", FrmSolicitudesFinalizadas::ColorPendiente, 2880},
        };
        // The legend keeps its designed places unless a text needs more room.
        int x = 0;
        for (const Leyenda& l : leyendas) {
            auto* e = new QLabel(QString::fromUtf8(l.texto), this);
            e->setObjectName(QString::fromLatin1(l.nombre));
            e->setAlignment(Qt::AlignCenter);
            e->setAutoFillBackground(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Window, ModeloGrilla::ColorDe(l.color));
            p.setColor(QPalette::WindowText, Qt::black);
            e->setPalette(p);
            const int ancho = std::max(Px(975), e->fontMetrics().horizontalAdvance(e->text()) + 10);
            x = std::max(x, Px(l.left));
            e->setGeometry(x, Px(240), ancho, std::max(Px(255), e->sizeHint().height()));
            x += ancho;
        }
        izquierdaTitulo_ = std::max(x + 8, Px(3840));
        titulo_ = new QLabel(this);
        titulo_->setTextFormat(Qt::PlainText);   // it shows a user name
        titulo_->setText(f_.LblSol);
        titulo_->setObjectName(QStringLiteral("LblSol"));
        QFont negrita = titulo_->font();
        negrita.setBold(true);
        titulo_->setFont(negrita);

        grilla_ = new VistaGrilla(f_.MSFlexGrid1, this);
        // Read-only: no selection hides a row's colour.
        grilla_->setSelectionMode(QAbstractItemView::NoSelection);
        grilla_->clearSelection();
        grilla_->setFocusPolicy(Qt::StrongFocus);
        // A column too narrow for its texts in this font (dates, above all)
        // grows to fit them; the window then takes the wider list.
        const QFontMetrics fm(grilla_->font());
        Grilla& g = f_.MSFlexGrid1;
        for (int c = 0; c < g.Cols(); ++c) {
            int necesario = 0;
            for (int r = 0; r < g.Rows(); ++r) necesario = std::max(necesario, fm.horizontalAdvance(g.TextMatrix(r, c)));
            necesario += 12;
            if (necesario * Grilla::TwipsPorPixel > g.ColWidth(c) && necesario <= Px(5000))
                g.SetColWidth(c, necesario * Grilla::TwipsPorPixel);
        }

        f_.Form_Resize();
        // The window is as wide as the list's columns; only its height may change.
        // Plus the room of a vertical scroll bar, so that a long list never
        // needs a horizontal one as well.
        barra_ = grilla_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        setFixedWidth(Px(f_.Width) + barra_);
        setMinimumHeight(Px(600 + 1500));
        resize(Px(f_.Width) + barra_, Px(600 + 6015 + 100));
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        // The title runs to the right edge, so that a long user name shows.
        titulo_->setGeometry(izquierdaTitulo_, Px(240), std::max(Px(5055), width() - izquierdaTitulo_ - 8),
                             std::max(Px(255), titulo_->sizeHint().height()));
        grilla_->setGeometry(0, Px(600), Px(f_.MSFlexGrid1.Width()) + barra_, height() - Px(600));
    }

private:
    FrmSolicitudesFinalizadas& f_;
    QLabel* titulo_;
    VistaGrilla* grilla_;
    int izquierdaTitulo_ = 0;
    int barra_ = 0;
};

}  // namespace

std::unique_ptr<QDialog> FrmSolicitudesFinalizadas::CreaVista(QWidget* padre) {
    return std::make_unique<VistaSolicitudesFinalizadas>(*this, padre);
}

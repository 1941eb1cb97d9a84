// The Qt window of the number prompt: three boxes (branch, number, letter)
// and "Ok" in a frame, under the line that tells what to type.
#include "FrmNroBrisomar.h"
#include "platform/ui/CajaTexto.h"
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class VistaNroBrisomar : public QDialog {
public:
    VistaNroBrisomar(FrmNroBrisomar& f, QWidget* padre) : QDialog(padre), f_(f) {
        setObjectName(QStringLiteral("FrmNroBrisomar"));
        setWindowTitle(QStringLiteral("Nro de Solicitud"));
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint);

        auto* lay = new QVBoxLayout(this);
        auto* label1 = new QLabel(QStringLiteral("Ingrese el número de la Solicitud que desea imprimir:"), this);
        label1->setObjectName(QStringLiteral("Label1"));
        lay->addWidget(label1);

        auto* frame1 = new QGroupBox(this);
        frame1->setObjectName(QStringLiteral("Frame1"));
        auto* fila = new QHBoxLayout(frame1);
        auto* titulo = new QLabel(QStringLiteral("Nº de Solicitud:"), frame1);
        titulo->setObjectName(QStringLiteral("lblTitulo"));
        fila->addWidget(titulo);
        const QFontMetrics fm(font());
        for (CampoTexto* c : f_.TxtFields) {
            auto* caja = new CajaTexto(*c, frame1);
            caja->setObjectName(QStringLiteral("TxtFields_%1").arg(c->Index));
            // Room for the box's characters and a little margin.
            caja->setFixedWidth(fm.horizontalAdvance(QString(std::max(c->MaxLength(), 1), QLatin1Char('0'))) + 16);
            const int indice = c->Index;
            caja->AlTeclaAbajo = [this, indice](int& codigo, int mayusculas) {
                f_.TxtFields_KeyDown(indice, codigo, mayusculas);
            };
            fila->addWidget(caja);
            cajas_ << caja;
        }
        fila->addStretch(1);
        ok_ = new QPushButton(QStringLiteral("Ok"), frame1);
        ok_->setObjectName(QStringLiteral("cmdOk"));
        // Enter on the focused button presses it; the boxes keep Enter for
        // moving the focus on.
        ok_->setAutoDefault(true);
        fila->addWidget(ok_);
        lay->addWidget(frame1);

        for (int i = 1; i < cajas_.size(); ++i) setTabOrder(cajas_[i - 1], cajas_[i]);
        setTabOrder(cajas_.last(), ok_);
        connect(ok_, &QPushButton::clicked, this, [this] { f_.cmdOk_Click(); });

        setFixedSize(std::max(sizeHint().width(), 4680 / 15), sizeHint().height());
        cajas_.first()->setFocus();
        cajas_.first()->selectAll();
    }

    // The close box or Escape: nothing is handed back.
    void reject() override {
        if (!f_.Descargado()) f_.CierraVentana();
        QDialog::reject();
    }

private:
    FrmNroBrisomar& f_;
    QVector<CajaTexto*> cajas_;
    QPushButton* ok_;
};

}  // namespace

std::unique_ptr<QDialog> FrmNroBrisomar::CreaVista(QWidget* padre) {
    return std::make_unique<VistaNroBrisomar>(*this, padre);
}

#pragma once
// The Qt window of the requisition form: shows FrmBrisomar, places its
// controls by the twips geometry of DisposicionBrisomar and hands every
// event to the logic's handlers. The window keeps keystrokes for itself
// first (they go to the toolbar before the focused control).
#include "DisposicionBrisomar.h"
#include "FrmBrisomar.h"
#include <QVector>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class CajaTexto;
class VistaGrilla;
class VistaKelvara1;

class FrmBrisomarVista : public QWidget {
    Q_OBJECT
public:
    explicit FrmBrisomarVista(FrmBrisomar& logica, QWidget* padre = nullptr);
    ~FrmBrisomarVista() override;
    FrmBrisomar& logica() const { return f_; }

    // Copies the logic's captions, buttons and visibility onto the widgets.
    void Refresca();
    // Places every widget from the current geometry.
    void Coloca();
    const DisposicionBrisomar& Disposicion() const { return d_; }

    // Widgets, for the modules that plug into the window.
    VistaGrilla* Pendientes() const { return grilla1_; }
    VistaGrilla* Lineas() const { return grilla2_; }
    CajaTexto* Caja(int indice) const { return cajas_.value(indice); }

    // Shows the window as the program opens it: maximised over the screen
    // (also without a window manager to do it), active, the focus in place.
    void Abre();
    // Where the focus starts: the promised-date box, the first thing a clerk
    // types. Left untouched, it refuses nothing when the clerk clicks
    // elsewhere.
    void FocoInicial();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    FrmBrisomar& f_;
    DisposicionBrisomar d_;
    VistaKelvara1* barra_ = nullptr;
    QToolButton *cmdUsuario_, *cmdConsultar2_, *cmdFinaliza_, *cmdVerFac_, *cmdImprimir_;
    QPushButton* cmdVerPendientes_;
    QLabel *lblSol_, *lblart_;
    VistaGrilla *grilla1_, *grilla2_;
    QFrame* picNivel_;
    QGroupBox* frmEnc_;
    QVector<CajaTexto*> cajas_;
    QVector<QLabel*> etiquetas_;
    QPushButton *cmdInsertar_, *cmdCargarTomaPedido_, *cmdDesdeOP_, *cmdFicha_;
    QCheckBox* chkCrAuto_;
    QStatusBar* statusBar_;
    QVector<QLabel*> paneles_;
    bool descargando_ = false;
    // A click, a Tab, a mnemonic or a key the editor leaves to the lines
    // grid (Page Down, Ctrl+Home...) that would leave the open cell editor:
    // its text is settled first; true (the event is eaten) when the cell's
    // check refused it.
    bool SaleDelEditor(QObject* objeto, QEvent* e);
    // A press was eaten: so is the release that follows it.
    bool soltarComido_ = false;
    // The reason of the last focus change, and the box that holds the
    // window's own focus (-1: none).
    Qt::FocusReason razonFoco_ = Qt::OtherFocusReason;
    int focoLogico_ = -1;
};

#pragma once
// The Qt view of a Grilla: shows its cells, widths, alignment and colours,
// keeps the grid's current cell and scroll position in step with the user,
// and hands clicks, keys and focus to the window's handlers. A cell editor
// (a CampoTexto) can be laid over the current cell.
#include "Grilla.h"
#include "ModeloGrilla.h"
#include <QTableView>
#include <functional>

class CampoTexto;
class CajaTexto;

class VistaGrilla : public QTableView {
    Q_OBJECT
public:
    explicit VistaGrilla(Grilla& grilla, QWidget* padre = nullptr);
    Grilla& grilla() const { return g_; }
    ModeloGrilla& modelo() { return modelo_; }

    // Lays the editor box over the current cell whenever the field is
    // visible; the box is returned so that the window can hook its events.
    CajaTexto* EnlazaEditor(CampoTexto& editor);
    CajaTexto* Editor() const { return editor_; }

    std::function<void()> AlClic;
    std::function<void()> AlDobleClic;
    std::function<void(int& codigo, int mayusculas)> AlTeclaAbajo;
    std::function<void(int& caracter)> AlTeclaPulsada;
    std::function<void()> AlTomarFoco;
    // Drops every handler: the window that set them is going away.
    void SueltaManejadores();

    // Copies widths, heights, titles visibility, current cell and scroll
    // position from the grid.
    void Refresca();

protected:
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool Aplazada();
    void AplicaColumnas();
    void AplicaPosicion();
    void ColocaEditor();

    Grilla& g_;
    ModeloGrilla modelo_;
    CajaTexto* editor_ = nullptr;
    bool sincronizando_ = false;
};

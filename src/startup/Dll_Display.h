#pragma once
// The progress banner: a small translucent window with a title, three lines
// of text, an animation and an optional Cancel button, shown while a long
// operation runs. The operation calls CartelInicio once, CartelMostrar in its
// loop (which reports whether Cancel was pressed and lets pending events
// run, so the animation and the button stay alive), and CartelCerrar at the
// end.
//
// The banner never takes the keyboard focus: keys typed while it shows keep
// going to the window under it.
#include "platform/Valor.h"
#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>

class QWidget;
class VistaCtrlDisplay;

// The banner window's state and handlers.
class Lbf_CtrlDisplay {
public:
    static constexpr int Cuadros = 12;

    QString Caption = QStringLiteral("Procesando Datos");
    QString LblCtrol[3];
    QString CmdDisplayCancelar = QStringLiteral("&Cancelar");   // the Cancel button's caption
    bool CancelarVisible = true;
    bool Visible = false;
    int Cuadro = 0;          // frame counter, 0 to 12
    int CuadroMostrado = 0;  // frame in the picture (1 to 12; 0 before loading)

    void Form_Load();
    void Timer1_Timer();
    void CmdDisplayCancelar_Click();
    bool Cancelado() const { return CmdDisplayCancelar == QStringLiteral("Abortado"); }
};

class Dll_Display {
public:
    Dll_Display();
    virtual ~Dll_Display();

    virtual void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // A line left out keeps its text; a null value empties it.
    virtual void CartelMostrar(bool& Cancelado, const std::optional<Valor>& L1 = std::nullopt,
                               const std::optional<Valor>& l2 = std::nullopt,
                               const std::optional<Valor>& l3 = std::nullopt);
    virtual void CartelCerrar();
    // True keeps the banner above every other window (it starts so); false
    // lets other windows cover it. Place and size stay.
    virtual void SetSiempre_Visible(bool siempre);

    // The banner window, when there is one (tests look at it).
    Lbf_CtrlDisplay* Ventana() const { return ventana_.get(); }
    // Its Qt window, when a window system is running.
    QWidget* Vista() const;

    // Null gives an empty text.
    static QString TextoNoNulo(const Valor& v);

private:
    void Crea();
    std::unique_ptr<Lbf_CtrlDisplay> ventana_;
    std::unique_ptr<VistaCtrlDisplay> vista_;
    // When the banner was last drawn by CartelMostrar.
    QElapsedTimer pintado_;
    bool siempreVisible_ = true;
};

// The process's banner, created on first use and released at shut-down.
Dll_Display& gCartel();
// Tests: puts a banner of their own in its place; nullptr restores the real
// one (created afresh on the next use).
void EstableceCartel(Dll_Display* cartel);

#pragma once
// A text box as the windows' logic sees it: its text and the properties the
// handlers read and write. CajaTexto shows it; the logic runs without it.
#include <QObject>
#include <QString>
#include <QVector>

class CampoTexto : public QObject {
    Q_OBJECT
public:
    explicit CampoTexto(const QString& nombre = {}, int indice = -1, QObject* padre = nullptr);

    // Identity: the control's name and its index in a control array (-1 alone).
    QString Name;
    int Index;
    // Binding to data: the field it stands for and the table its lookup
    // searches (empty: none). They change nothing on screen.
    QString DataField;
    QString Tag;

    QString Text() const { return texto_; }
    void SetText(const QString& texto);
    // Most characters that may be typed; 0 is no limit. Text set by code is
    // not cut.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool Locked() const { return locked_; }
    void SetLocked(bool l);
    // Colours 0x00BBGGRR.
    long BackColor() const { return fondo_; }
    void SetBackColor(long color);
    long ForeColor() const { return letra_; }
    void SetForeColor(long color);
    // Caret and selection (0-based; a caret past the end stops at the end).
    int SelStart() const { return selStart_; }
    void SetSelStart(int posicion);
    int SelLength() const { return selLength_; }
    void SetSelLength(int n);
    // The whole text selected: what is typed next replaces it. A refused
    // value is left so, wherever the refusal came from.
    void SeleccionaTodo();
    QString ToolTipText() const { return ayuda_; }
    void SetToolTipText(const QString& t);
    // Shown instead of every character when not empty (passwords).
    QString PasswordChar() const { return clave_; }
    void SetPasswordChar(const QString& c);
    // Position on the window, in twips.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Move(int left, int top, int width, int height);

    // Asks for the keyboard focus; a hidden or disabled box cannot take it
    // and raises 5.
    void SetFocus();
    // Whether the box holds the focus (the view keeps it).
    bool TieneFoco() const { return foco_; }
    void SetTieneFoco(bool f) { foco_ = f; }

signals:
    void Cambiado();
    void FocoPedido();

private:
    QString texto_;
    int maxLength_ = 0;
    bool visible_ = true, enabled_ = true, locked_ = false;
    long fondo_ = 0xFFFFFF, letra_ = 0;
    int selStart_ = 0, selLength_ = 0;
    QString ayuda_, clave_;
    int left_ = 0, top_ = 0, width_ = 1200, height_ = 285;
    bool foco_ = false;
};

// A control array of text boxes (`TxtFields`), in index order.
using ArregloCampos = QVector<CampoTexto*>;

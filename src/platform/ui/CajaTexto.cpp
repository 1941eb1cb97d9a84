#include "CajaTexto.h"
#include "EditorCelda.h"
#include "ModeloGrilla.h"
#include "Teclas.h"
#include <QKeyEvent>
#include <QMouseEvent>

CajaTexto::CajaTexto(CampoTexto& campo, QWidget* padre) : QLineEdit(padre), c_(campo) {
    setObjectName(campo.Name);
    connect(&c_, &CampoTexto::Cambiado, this, &CajaTexto::Refresca);
    connect(&c_, &CampoTexto::FocoPedido, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (copiando_) return;
        copiando_ = true;
        c_.SetText(t);
        c_.SetSelStart(cursorPosition());
        copiando_ = false;
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, &CajaTexto::CopiaSeleccion);
    // The key filters read the selection to tell a full box from one whose
    // selected text a key would replace.
    connect(this, &QLineEdit::selectionChanged, this, &CajaTexto::CopiaSeleccion);
    Refresca();
}

void CajaTexto::CopiaSeleccion() {
    if (copiando_) return;
    const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
    const int largo = hasSelectedText() ? int(selectedText().size()) : 0;
    if (inicio == c_.SelStart() && largo == c_.SelLength()) return;
    copiando_ = true;
    c_.SetSelStart(inicio);
    if (largo > 0) c_.SetSelLength(largo);
    copiando_ = false;
}

void CajaTexto::Refresca() {
    if (copiando_) return;
    // A cell editor's box would be recoloured and shown again for every
    // line a load brings in, with nobody to see it.
    if (EditorCelda::CargaMasiva::Aplaza(this, [this] { Refresca(); })) return;
    copiando_ = true;
    if (text() != c_.Text()) setText(c_.Text());
    setMaxLength(c_.MaxLength() > 0 ? c_.MaxLength() : 32767);
    setEnabled(c_.Enabled());
    setReadOnly(c_.Locked());
    setEchoMode(c_.PasswordChar().isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    // A tooltip set anew is announced to the box each time the field changes.
    if (toolTip() != c_.ToolTipText()) setToolTip(c_.ToolTipText());
    QPalette p = palette();
    p.setColor(QPalette::Base, ModeloGrilla::ColorDe(c_.BackColor()));
    p.setColor(QPalette::Text, ModeloGrilla::ColorDe(c_.ForeColor()));
    setPalette(p);
    if (c_.SelLength() > 0) setSelection(c_.SelStart(), c_.SelLength());
    else if (cursorPosition() != c_.SelStart()) setCursorPosition(c_.SelStart());
    if (parentWidget() && c_.Visible() == isHidden()) setVisible(c_.Visible());
    copiando_ = false;
}

void CajaTexto::keyPressEvent(QKeyEvent* e) {
    int codigo = CodigoTecla(e);
    if (codigo && AlTeclaAbajo) {
        AlTeclaAbajo(codigo, EstadoMayusculas(e));
        if (codigo == 0) { e->accept(); return; }
    }
    const int original = CodigoCaracter(e);
    int caracter = original;
    if (caracter && AlTeclaPulsada && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        AlTeclaPulsada(caracter);
        if (caracter == 0) { e->accept(); return; }
        if (caracter != original) {
            if (caracter >= 32) insert(QString(QChar(caracter)));
            e->accept();
            return;
        }
    }
    // Enter and Escape belong to the window's handlers: they must not reach a
    // dialog's default or cancel button as well.
    if ((original == 13 || original == 27) && (AlTeclaAbajo || AlTeclaPulsada)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CajaTexto::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    c_.SetTieneFoco(true);
    if (AlTomarFoco) AlTomarFoco();
}

void CajaTexto::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    c_.SetTieneFoco(false);
    if (AlPerderFoco) AlPerderFoco();
}

void CajaTexto::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::RightButton && AlClicDerecho) AlClicDerecho();
}

void CajaTexto::SueltaManejadores() {
    AlTeclaAbajo = nullptr;
    AlTeclaPulsada = nullptr;
    AlTomarFoco = nullptr;
    AlPerderFoco = nullptr;
    AlClicDerecho = nullptr;
}

/*
 * Keeps a text box's state apart from any widget. Each setter stores the value, clamps it where
 * needed and emits Cambiado so a view can copy the state over, while SetFocus emits FocoPedido
 * instead. Most setters return quietly when the value is unchanged, but the selection setters, the
 * tooltip, the password character and Move always emit.
 */
#include "CampoTexto.h"
#include "platform/Falla.h"
#include <algorithm>

CampoTexto::CampoTexto(const QString& nombre, int indice, QObject* padre)
    : QObject(padre), Name(nombre), Index(indice) {}

void CampoTexto::SetText(const QString& texto) {
    if (texto == texto_) return;
    texto_ = texto;
    // A new text keeps the caret unless it no longer fits: caret at 8 and a 5-character text
    // leaves it at 5. Any selection is dropped.
    selStart_ = std::min<int>(selStart_, int(texto_.size()));
    selLength_ = 0;
    emit Cambiado();
}

void CampoTexto::SetMaxLength(int n) {
    n = std::max(0, n);
    if (n == maxLength_) return;
    maxLength_ = n;
    emit Cambiado();
}
void CampoTexto::SetVisible(bool v) { if (v != visible_) { visible_ = v; emit Cambiado(); } }
void CampoTexto::SetEnabled(bool e) { if (e != enabled_) { enabled_ = e; emit Cambiado(); } }
void CampoTexto::SetLocked(bool l) { if (l != locked_) { locked_ = l; emit Cambiado(); } }
void CampoTexto::SetBackColor(long c) { if (c != fondo_) { fondo_ = c; emit Cambiado(); } }
void CampoTexto::SetForeColor(long c) { if (c != letra_) { letra_ = c; emit Cambiado(); } }

void CampoTexto::SetSelStart(int posicion) {
    selStart_ = std::clamp<int>(posicion, 0, int(texto_.size()));
    selLength_ = 0;
    emit Cambiado();
}

void CampoTexto::SetSelLength(int n) {
    // The selection stops at the end of the text: with 10 characters and the start at 7,
    // SetSelLength(9) gives 3.
    selLength_ = std::clamp<int>(n, 0, int(texto_.size()) - selStart_);
    emit Cambiado();
}

void CampoTexto::SeleccionaTodo() {
    // The start goes first because SetSelStart resets the length to 0.
    SetSelStart(0);
    SetSelLength(int(texto_.size()));
}

void CampoTexto::SetToolTipText(const QString& t) { ayuda_ = t; emit Cambiado(); }
void CampoTexto::SetPasswordChar(const QString& c) { clave_ = c; emit Cambiado(); }

void CampoTexto::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    emit Cambiado();
}

void CampoTexto::SetFocus() {
    if (!visible_ || !enabled_)
        throw Falla(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"), Name);
    emit FocoPedido();
}

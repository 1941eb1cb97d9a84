/*
 * Translates Qt key events into the classic virtual-key numbering the window handlers expect: a
 * key code, a set of shift-state bits, and the typed character's code. Keys outside the table give
 * 0, which VistaGrilla takes as no key.
 */
#include "Teclas.h"
#include <QKeyEvent>

int CodigoTecla(const QKeyEvent* e) {
    const int k = e->key();
    // Qt's codes for A to Z and 0 to 9 are their ASCII codes, as the virtual-key codes are, so
    // they pass unchanged. A letter keeps the same code with or without Shift.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;   // same codes
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    // The function keys are consecutive in both numberings, so Key_F3 gives F1 + 2 = 114.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return Tecla::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return Tecla::Retroceso;
    // Shift+Tab arrives as Backtab and maps to the same key; the Shift shows only in the shift
    // state.
    case Qt::Key_Tab: case Qt::Key_Backtab: return Tecla::Tabulador;
    case Qt::Key_Return: case Qt::Key_Enter: return Tecla::Enter;
    case Qt::Key_Shift: return Tecla::Mayusculas;
    case Qt::Key_Control: return Tecla::Control;
    case Qt::Key_Alt: return Tecla::Alt;
    case Qt::Key_Escape: return Tecla::Escape;
    case Qt::Key_Space: return Tecla::Espacio;
    case Qt::Key_PageUp: return Tecla::RePag;
    case Qt::Key_PageDown: return Tecla::AvPag;
    case Qt::Key_End: return Tecla::Fin;
    case Qt::Key_Home: return Tecla::Inicio;
    case Qt::Key_Left: return Tecla::Izquierda;
    case Qt::Key_Up: return Tecla::Arriba;
    case Qt::Key_Right: return Tecla::Derecha;
    case Qt::Key_Down: return Tecla::Abajo;
    case Qt::Key_Insert: return Tecla::Insertar;
    case Qt::Key_Delete: return Tecla::Suprimir;
    default: return 0;
    }
}

int EstadoMayusculas(const QKeyEvent* e) {
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= Tecla::ConMayusculas;
    if (e->modifiers() & Qt::ControlModifier) s |= Tecla::ConControl;
    if (e->modifiers() & Qt::AltModifier) s |= Tecla::ConAlt;
    return s;
}

int CodigoCaracter(const QKeyEvent* e) {
    switch (e->key()) {
    // These three keys give fixed codes, whatever text the platform attaches to them.
    case Qt::Key_Return: case Qt::Key_Enter: return Tecla::Enter;
    case Qt::Key_Escape: return Tecla::Escape;
    case Qt::Key_Backspace: return Tecla::Retroceso;
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty()) return 0;
    // Only the first UTF-16 unit is taken. Keys that type nothing, such as the arrows or Shift
    // alone, give 0 above.
    return t.at(0).unicode();
}

#pragma once
// Key codes as the windows' handlers number them (the classic virtual-key
// codes), and the translation from Qt's key events.
#include <QString>

class QKeyEvent;

namespace Tecla {
enum : int {
    Retroceso = 8, Tabulador = 9, Enter = 13, Mayusculas = 16, Control = 17, Alt = 18,
    Escape = 27, Espacio = 32, RePag = 33, AvPag = 34, Fin = 35, Inicio = 36,
    Izquierda = 37, Arriba = 38, Derecha = 39, Abajo = 40, Insertar = 45, Suprimir = 46,
    F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// Shift state bits of the key-down handlers.
enum : int { ConMayusculas = 1, ConControl = 2, ConAlt = 4 };
}

// The key code of a key event (0 when the key has none), and its shift state.
int CodigoTecla(const QKeyEvent* e);
int EstadoMayusculas(const QKeyEvent* e);
// The character code a key-press handler receives: the typed character's code
// (Enter 13, Escape 27, Backspace 8), 0 when the event types nothing.
int CodigoCaracter(const QKeyEvent* e);

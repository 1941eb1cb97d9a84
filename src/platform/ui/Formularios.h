#pragma once
// Window set-up shared by every window, and the busy indicator.
class QWidget;

// Prepares a window when it loads: Spanish (Argentina) texts and formats for
// its controls. Returns without doing anything for no window.
void PreparaFormulario(QWidget* ventana, int opcion = 0);

// 1 turns the busy (wait) cursor on, 0 turns it off. Calls nest: the cursor
// comes back after as many 0 as there were 1.
void CursorEspera(int estado);
// Whether the busy indicator is on.
bool CursorEsperaActivo();

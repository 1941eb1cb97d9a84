#pragma once
// The windows' look. CargaSkin gives the start-up window the Qt style sheet
// of the user's skin number (ini file "kv000rt.ini", section <USER>Styles,
// key "Styles", default 1); DecoraFormulario gives a dialog the system's
// icon and the toolbar style of the toolbars it carries.
//
// The style sheets are files under "Styles" in the program folder; when the
// program folder has none, the copies built into the program (Qt resources
// under ":/Styles") are used.
#include <QString>

class QWidget;

// The skin number read by the last CargaSkin.
inline qint16 gEstilo = 0;

struct ArchivoSkin {
    QString archivo;   // relative to the program folder
    QString ini;       // the skin's variant inside a folder; empty for a single file
};
// The style file of a skin number: 1 Vista, 2 WinXP Luna, 3 WinXP Royale,
// 4 iTunes (a folder and its variant), any other Office 2007.
ArchivoSkin ArchivoDeSkin(int numero);

// Reads the skin number into gEstilo and applies its style sheet to the
// window. A style file that cannot be found or read raises 53; nothing is
// trapped.
void CargaSkin(QWidget* ventana);
// The style sheet text of a skin number, from the program folder or the
// built-in copies; raises 53 when there is none.
QString HojaDeEstilo(int numero);

// Icon and toolbar style; every step that fails is passed over.
void DecoraFormulario(QWidget* ventana);

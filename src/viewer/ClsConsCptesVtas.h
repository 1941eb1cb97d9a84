#pragma once
// The viewer's HTML kit: the style sheet every detail page links to and the
// head line of a page.
#include <QString>
#include <QStringList>

class ClsConsCptesVtas {
public:
    // The 30 lines of "Style_CtrlDIFF.css".
    static const QStringList& LineasEstilo();
    // Writes "Style_CtrlDIFF.css" into the folder afresh. Raises on failure.
    void writeStyleCSS(const QString& strDirectorio);
    // The page head as one piece of text; "<BODY>" at the end unless the
    // page has frames. The date is the clock's day.
    QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames) const;
};

// The kit of the linked page windows: the same head, and a style sheet of
// 29 lines (the viewer's without ".TableRow2"), written to the same file.
class ClsCtrlDiff_HTM : public ClsConsCptesVtas {
public:
    static const QStringList& LineasEstilo();
    void writeStyleCSS(const QString& strDirectorio);
};

// The product name the head line carries.
inline const QString kNombreProducto = QStringLiteral("Brisomar");

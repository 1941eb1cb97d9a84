#pragma once
// The data-entry field object: finds the box bound to a field, tells which
// keys leave a field, moves the focus on, filters typed characters, empties
// boxes and fills them from a row.
#include "CampoTexto.h"
#include <QString>
#include <functional>

class Recordset;

class KelvaraCampos {
public:
    // Index of the box whose DataField is `columna` (letter case ignored);
    // -1 when no box is bound to it.
    int IndiceCampo(const QString& columna, const ArregloCampos& cajas) const;
    // Keys on which an edited field is validated and left: Enter, Escape, Up
    // and Down.
    bool EsTeclaAvance(int tecla) const;
    // Moves the focus to the next control in the tab order after Enter or
    // Down, to the previous one after Up. A window that follows the focus itself sets AlAvanzarFoco; without
    // it the focused Qt widget passes the focus on.
    void AvanzaFoco(int tecla);
    std::function<void(int tecla)> AlAvanzarFoco;
    // Filters a typed character for a box: a character beyond the box's
    // MaxLength (nothing selected to replace) becomes 0. Control characters
    // pass.
    void FiltraTecla(const CampoTexto& caja, int& caracter) const;
    // The system's decimal separator.
    QString SeparadorDecimal() const;
    // Empties every box whose Name is `nombre` (letter case ignored).
    void LimpiaCampos(const ArregloCampos& cajas, const QString& nombre = QStringLiteral("txtfields")) const;
    // Gives every box bound to a field of the current row that field's text
    // (null reads as empty); boxes bound to no field of the row keep theirs.
    void CargaCamposDesdeRegistro(const ArregloCampos& cajas, const Recordset& rs) const;
};

/*
 * Helpers for the data-entry boxes of an ArregloCampos. They match boxes by DataField or Name with
 * letter case ignored, and skip null entries. They also decide which keys leave a field, pass the
 * focus on, cap typed characters at MaxLength, and copy the current Recordset row into the bound
 * boxes.
 */
#include "KelvaraCampos.h"
#include "Teclas.h"
#include "platform/Regional.h"
#include "platform/db/Recordset.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

int KelvaraCampos::IndiceCampo(const QString& columna, const ArregloCampos& cajas) const {
    for (const CampoTexto* c : cajas)
        if (c && c->DataField.compare(columna, Qt::CaseInsensitive) == 0) return c->Index;
    return -1;
}

bool KelvaraCampos::EsTeclaAvance(int tecla) const {
    return tecla == Tecla::Enter || tecla == Tecla::Escape || tecla == Tecla::Arriba || tecla == Tecla::Abajo;
}

void KelvaraCampos::AvanzaFoco(int tecla) {
    if (AlAvanzarFoco) {
        AlAvanzarFoco(tecla);
        return;
    }
    // Escape counts as an advance key, but the default handling moves no focus for it; with no
    // QApplication nothing is sent.
    if (tecla != Tecla::Enter && tecla != Tecla::Abajo && tecla != Tecla::Arriba) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (QWidget* w = QApplication::focusWidget()) {
        const bool atras = tecla == Tecla::Arriba;
        // A synthetic Tab, or Shift+Backtab for Up, lets the focused widget's own focus chain pick
        // the next or previous control.
        QKeyEvent tab(QEvent::KeyPress, atras ? Qt::Key_Backtab : Qt::Key_Tab,
                      atras ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
    }
}

void KelvaraCampos::FiltraTecla(const CampoTexto& caja, int& caracter) const {
    if (caracter < 32) return;
    // Example: with MaxLength 5, text "ABCDE" and nothing selected, the next printable character
    // becomes 0; with a selection it passes, because it replaces the selected text.
    if (caja.MaxLength() > 0 && caja.SelLength() == 0 && caja.Text().size() >= caja.MaxLength())
        caracter = 0;
}

QString KelvaraCampos::SeparadorDecimal() const { return QString(Regional::SeparadorDecimal()); }

void KelvaraCampos::LimpiaCampos(const ArregloCampos& cajas, const QString& nombre) const {
    for (CampoTexto* c : cajas)
        if (c && c->Name.compare(nombre, Qt::CaseInsensitive) == 0) c->SetText(QString());
}

void KelvaraCampos::CargaCamposDesdeRegistro(const ArregloCampos& cajas, const Recordset& rs) const {
    // Before the first row or after the last there is no current row, and no box is touched.
    if (rs.Bof() || rs.Eof()) return;
    for (CampoTexto* c : cajas) {
        // Boxes with a blank DataField, or with a field the recordset lacks, keep their text.
        if (!c || c->DataField.trimmed().isEmpty() || !rs.TieneCampo(c->DataField)) continue;
        c->SetText(rs.Fields(c->DataField).Texto());
    }
}

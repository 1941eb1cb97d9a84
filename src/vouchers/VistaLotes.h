#pragma once
// What the Qt windows of the lot dialogs share: the grid with its cell
// editor, the window's width from its columns, the toolbar's buttons and
// Escape. Frm is the dialog: its grid MSFlexGrid1, its editor box TxtEdit
// and cell editor Editor, Toolbar1_ButtonClick and CmdCancelar_Click.
#include "EsquinaGrilla.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/KelvaraCampos.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include <QDialog>
#include <algorithm>

template <class Frm>
class VistaLotes : public QDialog {
protected:
    VistaLotes(Frm& f, QWidget* padre) : QDialog(padre), f_(f) {}

    // The grid and its cell editor: a key or a double click opens the
    // editor, leaving the cell or coming back to the grid settles it, and a
    // quantity takes a decimal separator. With f2AlDialogo F2 passes the
    // editor by and reaches the window (which accepts).
    VistaGrilla* CreaGrilla(bool f2AlDialogo) {
        grilla_ = new VistaGrilla(f_.MSFlexGrid1, this);
        grilla_->setObjectName(QStringLiteral("MSFlexGrid1"));
        TituloEnEsquina(grilla_);
        CajaTexto* caja = grilla_->EnlazaEditor(f_.TxtEdit);
        caja->setObjectName(QStringLiteral("TxtEdit"));
        grilla_->AlTeclaPulsada = [this](int& c) { f_.Editor.Abre(c); };
        grilla_->AlDobleClic = [this] { f_.Editor.Abre(Tecla::Espacio); };
        grilla_->AlTomarFoco = [this] { f_.Editor.Asienta(); };
        QObject::connect(&f_.MSFlexGrid1, &Grilla::LeaveCell, this, [this] { f_.Editor.Asienta(); });
        caja->AlTeclaAbajo = [this, f2AlDialogo](int& codigo, int) {
            if (f2AlDialogo && codigo == Tecla::F2) return;
            if (f_.Editor.TeclaEnEditor(codigo)) codigo = 0;
        };
        caja->AlTeclaPulsada = [this](int& c) {
            KelvaraCampos().FiltraTecla(f_.TxtEdit, c);
            if (f_.TxtEdit.DataField.compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0)
                f_.Editor.FiltraDecimal(c);
        };
        return grilla_;
    }

    // As wide as the grid's columns, within bounds.
    void Dimensiona() {
        int ancho = 0;
        for (int c = 0; c < f_.MSFlexGrid1.Cols(); ++c) ancho += f_.MSFlexGrid1.ColWidth(c) / Grilla::TwipsPorPixel;
        resize(std::clamp(ancho + 60, 420, 900), 360);
    }

    void Boton(int n) {
        f_.Editor.Asienta();
        f_.Toolbar1_ButtonClick(n);
        grilla_->setFocus();
    }

public:
    // Escape: the open editor drops its text; otherwise the window cancels.
    void reject() override {
        if (f_.Editor.Abierto()) {
            f_.Editor.Cancela();
            grilla_->setFocus();
            return;
        }
        if (!f_.Descargado()) f_.CmdCancelar_Click();
        QDialog::reject();
    }

protected:
    Frm& f_;
    VistaGrilla* grilla_ = nullptr;
};

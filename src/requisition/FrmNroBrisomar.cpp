/*
 * Holds a requisition number as three boxes. Form_Load splits NroSolCpra into branch (characters
 * 0-3), number (4-11) and letter (12). cmdOk_Click pads the parts and joins them back into
 * NroSolCpra. Escape and the close box clear it instead, and both paths end in Descarga.
 */
#include "FrmNroBrisomar.h"
#include "platform/KelvaraFunciones.h"
#include "platform/ui/Teclas.h"
#include <cmath>

FrmNroBrisomar::FrmNroBrisomar() {
    TxtFields = {&Sucursal, &Numero, &Letra};
    Sucursal.DataField = QStringLiteral("SUCURSAL");
    Sucursal.SetMaxLength(4);
    Numero.DataField = QStringLiteral("NUMERO");
    Numero.SetMaxLength(8);
    Letra.DataField = QStringLiteral("LETRA");
    Letra.SetMaxLength(1);
}

CampoTexto* FrmNroBrisomar::Caja(const QString& campo) {
    const int i = Campos.IndiceCampo(campo, TxtFields);
    // A name that IndiceCampo does not place inside TxtFields gives nullptr, so every caller
    // checks the box before using it.
    return i >= 0 && i < TxtFields.size() ? TxtFields[i] : nullptr;
}

void FrmNroBrisomar::Form_Load() {
    // mid past the end gives an empty text: a 10-character number fills the number box with 6
    // characters and leaves the letter box empty.
    if (CampoTexto* c = Caja(QStringLiteral("sucursal"))) c->SetText(NroSolCpra.mid(0, 4));
    if (CampoTexto* c = Caja(QStringLiteral("numero"))) c->SetText(NroSolCpra.mid(4, 8));
    if (CampoTexto* c = Caja(QStringLiteral("Letra"))) c->SetText(NroSolCpra.mid(12, 1));
}

QString FrmNroBrisomar::RellenaCeros(const QString& texto, int digitos) {
    if (texto.isEmpty()) return texto;
    double n = 0;
    if (!LeeNumeroTexto(texto, &n)) return texto;
    // Rounded to a whole number, and the sign goes before the zeros: "7" with 4 digits gives
    // "0007", and -5 gives "-0005".
    const long long entero = std::llround(n);
    const QString cifras = QString::number(std::llabs(entero)).rightJustified(digitos, QLatin1Char('0'));
    return entero < 0 ? QLatin1Char('-') + cifras : cifras;
}

void FrmNroBrisomar::cmdOk_Click() {
    const CampoTexto* s = Caja(QStringLiteral("sucursal"));
    const CampoTexto* n = Caja(QStringLiteral("numero"));
    const CampoTexto* l = Caja(QStringLiteral("letra"));
    NroSolCpra = RellenaCeros(s ? s->Text() : QString(), 4) + RellenaCeros(n ? n->Text() : QString(), 8) +
                 (l ? l->Text() : QString());
    Descarga();
}

void FrmNroBrisomar::CierraVentana() {
    NroSolCpra.clear();
    Descarga();
}

void FrmNroBrisomar::TxtFields_KeyDown(int, int& codigo, int) {
    // The prompt has no cancel button, and without a window manager no close
    // box either: Escape is the way out, as the close box would be.
    if (codigo == Tecla::Escape) {
        // Zeroing the code consumes the key, so nothing else acts on this Escape.
        codigo = 0;
        CierraVentana();
        return;
    }
    // Every other key goes to Campos, which moves the focus on only for its advance keys.
    Campos.AvanzaFoco(codigo);
}

/*
 * MsgBox tells AccionDelUsuario the user is about to wait, then asks the installed answerer or,
 * with none, a built-in one that answers the style's first button without showing anything.
 */
#include "Respondedor.h"
#include "AccionDelUsuario.h"

int PrimerBoton(int estilo) {
    // Only the low three bits choose the button set; the icon and default-button flags above them
    // are masked off.
    switch (estilo & 7) {
    case Estilo::AbortarReintentarIgnorar: return Respuesta::Abortar;
    case Estilo::SiNoCancelar:
    case Estilo::SiNo: return Respuesta::Si;
    case Estilo::ReintentarCancelar: return Respuesta::Cancelar;
    default: return Respuesta::Aceptar;
    }
}

namespace {
class RespondedorNulo : public Respondedor {
public:
    int Responde(const QString&, int estilo, const QString&) override { return PrimerBoton(estilo); }
};
RespondedorNulo gNulo;
Respondedor* gActual = nullptr;
}

void EstableceRespondedor(Respondedor* r) { gActual = r; }
Respondedor* RespondedorActual() { return gActual ? gActual : &gNulo; }
int MsgBox(const QString& texto, int estilo, const QString& titulo) {
    AccionDelUsuario::AntesDeEsperar();
    return RespondedorActual()->Responde(texto, estilo, titulo);
}

#include "Respondedor.h"

int PrimerBoton(int estilo) {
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
void (*gAntesDeEsperar)() = nullptr;
}

void EstableceAntesDeEsperar(void (*antes)()) { gAntesDeEsperar = antes; }
void AntesDeEsperarAlUsuario() {
    if (gAntesDeEsperar) gAntesDeEsperar();
}

void EstableceRespondedor(Respondedor* r) { gActual = r; }
Respondedor* RespondedorActual() { return gActual ? gActual : &gNulo; }
int MsgBox(const QString& texto, int estilo, const QString& titulo) {
    AntesDeEsperarAlUsuario();
    return RespondedorActual()->Responde(texto, estilo, titulo);
}

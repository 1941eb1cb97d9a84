#pragma once
// Every message box goes through one answerer: the text, the style flags and
// the title in, the answer out. Style flags and answers are numbered as the
// classic message box numbers them.
#include <QString>

namespace Estilo {
enum : int {
    SoloAceptar = 0, AceptarCancelar = 1, AbortarReintentarIgnorar = 2,
    SiNoCancelar = 3, SiNo = 4, ReintentarCancelar = 5,
    Critico = 16, Pregunta = 32, Exclamacion = 48, Informacion = 64,
    SegundoBoton = 256, TercerBoton = 512,
};
}
namespace Respuesta {
enum : int { Aceptar = 1, Cancelar = 2, Abortar = 3, Reintentar = 4, Ignorar = 5, Si = 6, No = 7 };
}

class Respondedor {
public:
    virtual ~Respondedor() = default;
    virtual int Responde(const QString& texto, int estilo, const QString& titulo) = 0;
};

// The answer of the first button of a style.
int PrimerBoton(int estilo);

// The process-wide answerer; nullptr restores the default one, which answers
// the first button of the style without showing anything (no display).
void EstableceRespondedor(Respondedor* r);
Respondedor* RespondedorActual();

int MsgBox(const QString& texto, int estilo = Estilo::SoloAceptar, const QString& titulo = {});

// Shows a message box through the current answerer, after telling the
// owner of the user's action that the user is about to wait
// (AccionDelUsuario::AntesDeEsperar: what must not wait for him lets go).

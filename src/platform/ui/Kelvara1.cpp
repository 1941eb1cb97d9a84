/*
 * Maps eight keys, numbered 1 to 8, to fixed key words and captions and to the consecutive key
 * codes starting at Tecla::F2, each key with its own enable switch. Pulsa and ProcesaTecla both
 * report a press through Click, and only for an enabled key. Verifica raises Falla 381 for a
 * number outside 1 to 8; ProcesaTecla instead leaves codes outside that range alone.
 */
#include "Kelvara1.h"
#include "Teclas.h"
#include "platform/Falla.h"

namespace {
void Verifica(int n) {
    if (n < 1 || n > 8)
        throw Falla(381, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("Kelvara1"));
}
}

// Every key starts enabled.
Kelvara1::Kelvara1(QObject* padre) : QObject(padre) { habilitado_.fill(true); }

const QStringList& Kelvara1::PalabrasClave() {
    static const QStringList p{QStringLiteral("NUEVO"),     QStringLiteral("BORRAR"),  QStringLiteral("GRABAR"),
                               QStringLiteral("PLANILLA"),  QStringLiteral("CONSULTAR"), QStringLiteral("REPORTE"),
                               QStringLiteral("CERRAR"),    QStringLiteral("CANCELAR")};
    return p;
}

const QStringList& Kelvara1::Titulos() {
    static const QStringList t{QStringLiteral("Nuevo"),    QStringLiteral("Borrar"),    QStringLiteral("Grabar"),
                               QStringLiteral("Planilla"), QStringLiteral("Consultar"), QStringLiteral("Reporte"),
                               QStringLiteral("Cerrar"),   QStringLiteral("Cancelar")};
    return t;
}

int Kelvara1::TeclaDe(int n) {
    Verifica(n);
    // Key 1 gives Tecla::F2 and key 8 gives Tecla::F2 + 7.
    return Tecla::F2 + (n - 1);
}

bool Kelvara1::HabilitaBoton(int n) const {
    Verifica(n);
    return habilitado_[n - 1];
}

void Kelvara1::SetHabilitaBoton(int n, bool habilitado) {
    Verifica(n);
    if (habilitado_[n - 1] == habilitado) return;
    habilitado_[n - 1] = habilitado;
    // Cambiado is emitted only on a real change; SetStyleBar emits it on every call.
    emit Cambiado();
}

void Kelvara1::SetStyleBar(double estilo) {
    estilo_ = estilo;
    emit Cambiado();
}

void Kelvara1::Pulsa(int n) {
    Verifica(n);
    if (!habilitado_[n - 1]) return;
    emit Click(PalabrasClave()[n - 1]);
}

void Kelvara1::ProcesaTecla(int& codigo) {
    // This is the reverse of TeclaDe; the code is zeroed only when it matches an enabled key, so
    // other handlers of the window see nothing for that keystroke.
    const int n = codigo - Tecla::F2 + 1;
    if (n < 1 || n > 8 || !habilitado_[n - 1]) return;
    codigo = 0;
    emit Click(PalabrasClave()[n - 1]);
}

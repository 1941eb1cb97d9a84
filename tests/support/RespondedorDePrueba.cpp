/*
 * Takes the place of the process's message-box answerer while alive. It records every box and
 * answers from the queue Espera fills, in order; a box with nothing queued fails the test and gets
 * Cancelar.
 */
#include "RespondedorDePrueba.h"
#include <gtest/gtest.h>

RespondedorDePrueba::RespondedorDePrueba() { EstableceRespondedor(this); }
RespondedorDePrueba::~RespondedorDePrueba() {
    EstableceRespondedor(nullptr);
    EXPECT_TRUE(cola_.isEmpty()) << cola_.size() << " respuesta(s) preparada(s) sin caja que las use";
}
int RespondedorDePrueba::Responde(const QString& texto, int estilo, const QString& titulo) {
    cajas_.push_back({texto, estilo, titulo});
    if (AlMostrar) AlMostrar(cajas_.back());
    if (cola_.isEmpty()) {
        ADD_FAILURE() << "caja inesperada: [" << titulo.toStdString() << "] " << texto.toStdString();
        return Respuesta::Cancelar;
    }
    return cola_.takeFirst();
}

#pragma once
// The windowed developer programs show their message boxes as the program
// does, and note whether an error dialog (the box of a fault, with Abort,
// Retry and Ignore) was among them: the program then exits 1. Notices are
// no failure: a dialog's own checks of what the user typed show them too.
#include "platform/ui/RespondedorQt.h"

class RespondedorConFallas : public RespondedorQt {
public:
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        if ((estilo & 7) == Estilo::AbortarReintentarIgnorar) fallo = true;
        return RespondedorQt::Responde(texto, estilo, titulo);
    }
    bool fallo = false;
};

#pragma once
// Test answerer: answers message boxes from a queue, records every box, and
// fails the test on a box nobody expected.
#include "QtGtest.h"
#include "platform/Respondedor.h"
#include <QString>
#include <QVector>
#include <functional>

struct CajaMostrada {
    QString texto;
    int estilo;
    QString titulo;
};

class RespondedorDePrueba : public Respondedor {
public:
    RespondedorDePrueba();   // installs itself as the process answerer
    ~RespondedorDePrueba() override;  // restores the default and checks the queue is used up
    void Espera(int respuesta) { cola_.push_back(respuesta); }
    int Responde(const QString& texto, int estilo, const QString& titulo) override;
    const QVector<CajaMostrada>& Cajas() const { return cajas_; }
    void Olvida() { cajas_.clear(); }
    // Runs while each box is open, before it is answered: what another
    // program could do while the user reads it.
    std::function<void(const CajaMostrada&)> AlMostrar;

private:
    QVector<int> cola_;
    QVector<CajaMostrada> cajas_;
};

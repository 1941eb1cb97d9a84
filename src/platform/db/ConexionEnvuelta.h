#pragma once
// A connection that hands every call to another one and lets its owner look
// at the texts on the way: record them, act before one runs (a fault, a
// pause, another session's work) or answer a query itself. Tests and
// benchmark tools put it around the data object's real connection
// (KelvaraDatos::CambiaConexion); the program never uses it.
#include "ConexionBD.h"
#include <QStringList>
#include <functional>
#include <memory>

class ConexionEnvuelta : public ConexionBD {
public:
    explicit ConexionEnvuelta(std::unique_ptr<ConexionBD> interna);

    // Every text that reached the connection, in order (batches and opens).
    QStringList Textos;
    bool Registra = true;
    // Runs before a text is handed on; it may raise (the call then fails
    // with that fault, and nothing reaches the inner connection).
    std::function<void(const QString& sql)> Antes;
    // Answers an open itself when it returns a result; nullptr hands it on.
    std::function<std::shared_ptr<ResultadoBD>(const QString& sql)> Responde;

    ConexionBD& Interna() { return *interna_; }
    std::unique_ptr<ConexionBD> Suelta() { return std::move(interna_); }

    bool Abierta() const override { return interna_ && interna_->Abierta(); }
    void Close() override { interna_->Close(); }
    void EjecutaLote(const QString& sql) override;
    std::shared_ptr<ResultadoBD> Abre(const QString& sql, bool actualizable) override;
    void GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) override;
    long long UltimaIdentidad() override { return interna_->UltimaIdentidad(); }
    int NivelTransaccion() const override { return interna_->NivelTransaccion(); }
    void SetCommandTimeout(int segundos) override;
    void ReservaEscritura() override;
    void AcotaEsperas(bool acotadas) override { interna_->AcotaEsperas(acotadas); }
    bool Embebida() const override { return interna_->Embebida(); }

private:
    void CopiaErrores();
    std::unique_ptr<ConexionBD> interna_;
};

/*
 * Forwards every ConexionBD call to the inner connection it owns, and after each forwarded call
 * rebuilds its own error collection from the inner one, so Errors() on the wrapper reads as the
 * inner connection's would. Batches and opens are first recorded in Textos when Registra is on and
 * then passed to Antes; an open may also be answered by Responde before the inner connection is
 * asked.
 */
#include "ConexionEnvuelta.h"
#include "../Falla.h"

ConexionEnvuelta::ConexionEnvuelta(std::unique_ptr<ConexionBD> interna) : interna_(std::move(interna)) {
    // The base class starts with its own default time-out; copying the inner value keeps both in
    // agreement from the start.
    ConexionBD::SetCommandTimeout(interna_->CommandTimeout());
}

void ConexionEnvuelta::CopiaErrores() {
    errores_.Clear();
    for (const ErrorBD& e : interna_->Errors()) errores_.Agrega(e.NativeError, e.Description, e.SQLState, e.Source);
}

void ConexionEnvuelta::EjecutaLote(const QString& sql) {
    if (Registra) Textos << sql;
    if (Antes) {
        try {
            Antes(sql);
        } catch (const Falla& f) {
            // EjecutaLote must not raise, so the hook's fault becomes this call's only error
            // instead.
            errores_.Clear();
            errores_.Agrega(f.Numero, f.Descripcion);
            return;
        }
    }
    interna_->EjecutaLote(sql);
    CopiaErrores();
}

std::shared_ptr<ResultadoBD> ConexionEnvuelta::Abre(const QString& sql, bool actualizable) {
    if (Registra) Textos << sql;
    if (Antes) Antes(sql);
    if (Responde) {
        if (auto r = Responde(sql)) {
            errores_.Clear();
            return r;
        }
    }
    try {
        auto r = interna_->Abre(sql, actualizable);
        CopiaErrores();
        return r;
    } catch (...) {
        CopiaErrores();
        throw;
    }
}

void ConexionEnvuelta::GuardaFila(ResultadoBD& r, int fila, const Asignaciones& asignaciones) {
    try {
        interna_->GuardaFila(r, fila, asignaciones);
        CopiaErrores();
    } catch (...) {
        CopiaErrores();
        throw;
    }
}

void ConexionEnvuelta::SetCommandTimeout(int segundos) {
    ConexionBD::SetCommandTimeout(segundos);
    interna_->SetCommandTimeout(segundos);
}

void ConexionEnvuelta::ReservaEscritura() {
    try {
        interna_->ReservaEscritura();
        CopiaErrores();
    } catch (...) {
        CopiaErrores();
        throw;
    }
}

#pragma once
// Queries around a sales voucher: the applied real charges of an account
// and their dialog, whether vouchers were made from a voucher, and their
// total amount.
#include "Moneda.h"
#include <QString>
#include <functional>
#include <utility>

// The sum of SALDO of the account's applied real charges (0 when it has
// none). Errors go to the data object's dialog ("ImporteCargosReales@"):
// 4 repeats the step, 5 goes on, anything else returns what was read.
Moneda ImporteCargosReales(const QString& Cuenta);

// The real-charges dialog as this module sees it: its two public fields and
// its modal show. The program hands in the real dialog (FrmCtrlCargosReales)
// through an adapter; tests hand in a script.
class FormCargosReales {
public:
    virtual ~FormCargosReales() = default;
    virtual void AsignaCliente(const QString& cliente) = 0;
    virtual void AsignaMatricula(const QString& matricula) = 0;
    // Shows the dialog modally and returns when it closes.
    virtual void MuestraModal() = 0;
};

// The adapter for a dialog class with public fields Cliente and Matricula:
// only its modal show is given, e.g.
//   DialogoCargosReales<FrmCtrlCargosReales> d(frm, [](FrmCtrlCargosReales& f) { f.Show(1); });
template <class Frm>
class DialogoCargosReales : public FormCargosReales {
public:
    DialogoCargosReales(Frm& frm, std::function<void(Frm&)> muestraModal) : frm_(frm), muestra_(std::move(muestraModal)) {}
    void AsignaCliente(const QString& cliente) override { frm_.Cliente = cliente; }
    void AsignaMatricula(const QString& matricula) override { frm_.Matricula = matricula; }
    void MuestraModal() override { muestra_(frm_); }

private:
    Frm& frm_;
    std::function<void(Frm&)> muestra_;
};

// Sets the dialog's Cliente and Matricula and shows it modally; nothing is
// read back. Nothing is trapped: the caller's handler sees any error.
void ControlDeCargosReales(FormCargosReales& FrmCtrlCargosReales, const QString& Cliente, const QString& Matricula);
// The same on the real dialog, shown through the dialog host.
class FrmCtrlCargosReales;
void ControlDeCargosReales(FrmCtrlCargosReales& dialogo, const QString& Cliente, const QString& Matricula);

// Whether some sales voucher has (TC, SucNroLetra, Complemento) as its
// origin; annulled ones count only with TenerEnCuentaAnulados. The
// complement is compared as passed. Errors reach the caller.
bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra, const QString& Complemento,
                                     bool TenerEnCuentaAnulados);

// The total amount of the vouchers, not annulled, made from (TC,
// SucNroLetra) under any complement; a Null amount adds nothing. Errors
// reach the caller.
Moneda ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra);

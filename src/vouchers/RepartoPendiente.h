#pragma once
// The quantity of an article of a voucher that is still to be delivered or
// applied: what the voucher's lines order, less what stock movements have
// already taken from it.
#include <QString>

// The ordered quantity of the article on the voucher (TC, SucNroLetra) less
// the quantity already applied, never below 0; `Aplicado` receives the
// applied quantity. An ordered quantity below the applied one counts as
// the applied one. No error is trapped: a failing query raises to the
// caller.
double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado);

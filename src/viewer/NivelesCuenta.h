#pragma once
// Where an account code stands in the chart of accounts, by its length
// against the level lengths of the configuration (gFinNivel, read afresh on
// every call): the background colour of its level, the code length of the
// next level and of the previous one. A level count beyond the 16-bit
// range raises to the caller.
//
//   length L       colour     next  previous
//   0              #f9aba9    F1    0
//   = F1           #f9aba9    F2    0
//   <= F2          #f0aaa8    F3    F1
//   <= F3          #f0bab7    F4    F2
//   <= F4          #f0cac6    F5    F3
//   <= F5          #ffcac4    F6    F4
//   <= F6          #ffcac3    F6    F5
//   > F6           #f0cac0    F6    F6
//
// (the first row that matches, from the top; Fn is the length of a code
// that ends at level n).
#include <QString>

QString ColorNivelCuenta(const QString& cuenta);
qint16 ProximaLongitudCuenta(const QString& cuenta);
qint16 AnteriorLongitudCuenta(const QString& cuenta);

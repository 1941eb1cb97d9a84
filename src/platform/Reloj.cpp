/*
 * Returns the injected clock's time when one is set, otherwise the system time with its
 * milliseconds dropped.
 */
#include "Reloj.h"

namespace {
std::function<QDateTime()>& fuente() {
    static std::function<QDateTime()> f;
    return f;
}
}

namespace Reloj {
QDateTime Ahora() {
    if (fuente()) return fuente()();
    QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}
void Establece(std::function<QDateTime()> reloj) { fuente() = std::move(reloj); }
}

#pragma once
// The clock the program reads (the database's getdate() on the embedded
// back end, stamps of logs). Tests inject a fixed time.
#include <QDateTime>
#include <functional>

namespace Reloj {
QDateTime Ahora();
// An empty function restores the system clock.
void Establece(std::function<QDateTime()> reloj);
}

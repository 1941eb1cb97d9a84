#pragma once
// Voucher type codes compared as the picker compares them: without regard to
// letter case.
#include <QString>
#include <initializer_list>

namespace CodigosTipo {
inline bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
inline bool EsUno(const QString& tc, std::initializer_list<const char*> lista) {
    for (const char* c : lista)
        if (Es(tc, c)) return true;
    return false;
}
}

#pragma once
// The real charges chosen in the real-charges dialog, left for the voucher
// that applies them. The dialog's accept is the only writer: it resets the
// list to one empty element and adds one element per ticked charge, so that
// the last element is always empty (Id 0, amount 0).
#include "Moneda.h"
#include <QVector>
#include <cstdint>

struct CargoReal {
    // The charge's identifier (column ID of V_MV_CARGOSAPLICADOS); an
    // identity column, so it is kept whole, never cut to 16 bits.
    std::int64_t Id = 0;
    // The amount to apply from that charge.
    Moneda Importe;

    bool operator==(const CargoReal&) const = default;
};

inline QVector<CargoReal> gCargosReales;

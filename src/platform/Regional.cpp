/*
 * Holds the decimal separator, read from the system locale once and then cached, and the short
 * date pattern, "dd/MM/yyyy" unless pinned; Restablece drops both pins.
 */
#include "Regional.h"
#include <QLocale>
#include <optional>

namespace {
std::optional<QChar> gSeparador;
std::optional<QString> gFechaCorta;
}

namespace Regional {
QChar SeparadorDecimal() {
    if (!gSeparador) {
        QString p = QLocale::system().decimalPoint();
        // A locale with an empty decimal point falls back to '.'.
        gSeparador = p.isEmpty() ? QChar('.') : p.at(0);
    }
    return *gSeparador;
}
void EstableceSeparadorDecimal(QChar c) { gSeparador = c; }
QString FormatoFechaCorta() { return gFechaCorta ? *gFechaCorta : QStringLiteral("dd/MM/yyyy"); }
void EstableceFormatoFechaCorta(const QString& f) { gFechaCorta = f; }
void Restablece() { gSeparador.reset(); gFechaCorta.reset(); }
}

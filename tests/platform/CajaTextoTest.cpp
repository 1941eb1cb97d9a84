/*
 * Checks a full ten-character date box whose keys pass through KelvaraCampos. Each kind of
 * selection must reach the CampoTexto, and typing one digit must replace exactly that selection.
 * Each case builds a fresh field, box and filter, then shows and focuses the box.
 */
#include "platform/AppDePrueba.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/KelvaraCampos.h"
#include "support/QtGtest.h"
#include <gtest/gtest.h>

namespace {
// A full date box on screen, filtered by the window's key filter: whatever
// the clerk selects, the field knows it, and typing replaces the selection.
TEST(CajaTexto, EscribirSobreUnaSeleccionDeUnaCajaLlenaLaReemplaza) {
    AppDePrueba();
    struct Caso {
        const char* como;
        std::function<void(CajaTexto&)> selecciona;
        int inicio, largo;
        const char* queda;
    };
    // The double click lands just past "01/01/202", inside the year. It selects start 6, length 4,
    // so "1" replaces "2024" and leaves "01/01/1".
    const Caso casos[] = {
        {"Ctrl+A", [](CajaTexto& c) { PulsaTecla(&c, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier); }, 0, 10, "1"},
        {"Shift+Home", [](CajaTexto& c) { PulsaTecla(&c, Qt::Key_Home, {}, Qt::ShiftModifier); }, 0, 10, "1"},
        {"double click", [](CajaTexto& c) { Clic(&c, QPoint(c.fontMetrics().horizontalAdvance(QStringLiteral("01/01/202")) + 2, c.height() / 2), true); },
         6, 4, "01/01/1"},
    };
    for (const Caso& k : casos) {
        CampoTexto campo(QStringLiteral("TxtFields"), 4);
        campo.SetMaxLength(10);
        campo.SetText(QStringLiteral("01/01/2024"));
        CajaTexto caja(campo);
        KelvaraCampos filtro;
        // The key code goes by reference, so the filter sees it, and can alter it, before the box
        // handles it.
        caja.AlTeclaPulsada = [&](int& c) { filtro.FiltraTecla(campo, c); };
        caja.resize(200, 24);
        Muestra(caja);
        caja.setFocus();
        // The cursor starts at the end, so Shift+Home selects all ten characters and any selection
        // comes only from the case.
        caja.end(false);
        k.selecciona(caja);
        EXPECT_EQ(campo.SelStart(), k.inicio) << k.como;
        EXPECT_EQ(campo.SelLength(), k.largo) << k.como;
        Escribe(&caja, QStringLiteral("1"));
        EXPECT_EQ(campo.Text(), QString::fromLatin1(k.queda)) << k.como;
        EXPECT_EQ(campo.SelLength(), 0) << k.como;
    }
}
}  // namespace

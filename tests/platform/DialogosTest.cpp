/*
 * Tests the modal dialogs: the date picker, the scripted host that answers dialogs in place of a
 * user, the file dialog's filter conversion and the nested wait cursor. Scripted tests register a
 * handler for a dialog name with AnfitrionGuionado::Espera before the code under test opens that
 * dialog, and the handler fills in or cancels it. The Fechas fixture pins the short date format
 * and the clock so that the dates shown and written are predictable. One test puts the real picker
 * on screen through AppDePrueba.
 */
#include "platform/AppDePrueba.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/ui/DialogoArchivos.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/PideFecha.h"
#include "support/QtGtest.h"
#include <QCalendarWidget>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

// First in the file: no test before it has started the window system.
TEST(SinPantalla, UnDialogoCuentaComoCerradoPorSuCajaDeCierre) {
    // The test needs a process with no QApplication yet, so it stops at once if an earlier test
    // created one.
    ASSERT_EQ(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    DialogoFecha d;
    // Set to true beforehand so that the expectation below shows MuestraModal cleared it, rather
    // than it keeping a default.
    d.Elegida = true;
    MuestraModal(d);
    EXPECT_FALSE(d.Elegida);
}

namespace {
struct Fechas : ::testing::Test {
    void SetUp() override {
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        // With today pinned at 15/03/2024 10:00, a text that holds no date opens the picker on
        // 2024-03-15.
        Reloj::Establece([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    }
    void TearDown() override {
        // Undoes both overrides of SetUp, so later tests see neither the fixed clock nor the fixed
        // format.
        Reloj::Establece({});
        Regional::Restablece();
    }
};
}

TEST_F(Fechas, ElSelectorGuionadoEscribeLaFechaElegidaEnFormatoCorto) {
    AnfitrionGuionado anfitrion;
    QDate mostrada;
    // The handler runs when PideFecha opens its dialog: it records the date shown and then accepts
    // 2 April 2024 in place of a user.
    anfitrion.Espera(QStringLiteral("PideFecha"), [&](DialogoModal& d) {
        auto& f = dynamic_cast<DialogoFecha&>(d);
        mostrada = f.Fecha;
        f.Acepta(QDate(2024, 4, 2));
    });
    QString fecha = QStringLiteral("not a date");
    // PideFecha reads the date from the text, opens the picker and writes the choice back into the
    // same string.
    PideFecha(fecha);
    EXPECT_EQ(mostrada, QDate(2024, 3, 15));   // today when the text holds no date
    // 2 April 2024 in the pinned dd/MM/yyyy format is 02/04/2024.
    EXPECT_EQ(fecha, QStringLiteral("02/04/2024"));
    // No pending handlers left means the scripted dialog was opened and used.
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

TEST_F(Fechas, CerrarSinElegirDejaElTextoVacio) {
    AnfitrionGuionado anfitrion;
    anfitrion.Espera(QStringLiteral("PideFecha"), [](DialogoModal& d) {
        auto& f = dynamic_cast<DialogoFecha&>(d);
        EXPECT_EQ(f.Fecha, QDate(2023, 12, 1));   // the date the text held
        f.Cancela();
    });
    QString fecha = QStringLiteral("01/12/2023");
    PideFecha(fecha);
    EXPECT_EQ(fecha, QString());
}

TEST(AnfitrionDialogos, UnDialogoInesperadoSeAvisaYCuentaComoCerrado) {
    AnfitrionGuionado anfitrion;
    QStringList fallas;
    // Collects each failure report, so the test can count them.
    anfitrion.AlFallar = [&](const QString& f) { fallas << f; };
    DialogoArchivos d;
    d.NombreArchivo = QStringLiteral("/tmp/previo.txt");
    // No handler is registered, so the host records the dialog's name as unexpected, reports it
    // once and treats it as closed, which clears NombreArchivo.
    d.MuestraAbrir();
    EXPECT_EQ(anfitrion.Inesperados, QStringList({"DialogoArchivos"}));
    EXPECT_EQ(fallas.size(), 1);
    EXPECT_EQ(d.NombreArchivo, QString());
}

TEST_F(Fechas, ElSelectorRealEsModalYDevuelveLaFechaActivada) {
    AppDePrueba();
    // Runs while the dialog is up. It returns false until a visible QDialog exists, then picks 20
    // March on the calendar named Calendario and emits activated; the test expects that to close
    // the picker with this date.
    CuandoAparezca([] {
        auto* dlg = VentanaVisible<QDialog>();
        if (!dlg) return false;
        auto* cal = dlg->findChild<QCalendarWidget*>(QStringLiteral("Calendario"));
        cal->setSelectedDate(QDate(2024, 3, 20));
        emit cal->activated(QDate(2024, 3, 20));
        return true;
    });
    QString fecha;
    PideFecha(fecha);
    EXPECT_EQ(fecha, QStringLiteral("20/03/2024"));
}

TEST(DialogoArchivos, LosFiltrosSeVuelvenFiltrosDeNombreDeQt) {
    // Each description|pattern pair becomes "description (patterns)": semicolons turn into spaces,
    // and a trailing semicolon leaves no empty pattern.
    EXPECT_EQ(DialogoArchivos::FiltrosQt(QStringLiteral("Archivos de Texto|*.Txt;")),
              QStringList({"Archivos de Texto (*.Txt)"}));
    EXPECT_EQ(DialogoArchivos::FiltrosQt(QStringLiteral("Texto|*.txt;*.csv|Todos|*.*")),
              QStringList({"Texto (*.txt *.csv)", "Todos (*.*)"}));
}

TEST(CursorEspera, LasLlamadasSeAnidan) {
    // Calls nest like a counter: two ons and one off leave it on, an off past zero stays at off,
    // and so a single later on is enough.
    CursorEspera(1);
    CursorEspera(1);
    CursorEspera(0);
    EXPECT_TRUE(CursorEsperaActivo());
    CursorEspera(0);
    CursorEspera(0);   // one too many does not go below off
    EXPECT_FALSE(CursorEsperaActivo());
    CursorEspera(1);
    EXPECT_TRUE(CursorEsperaActivo());
    CursorEspera(0);
}

/*
 * Exercises the progress banner Dll_Display: its three text lines and cancel flag through
 * CartelInicio, CartelMostrar and CartelCerrar, the twelve-frame animation of Lbf_CtrlDisplay, and
 * the process-wide gCartel. It also covers the banner's on-screen window flags and focus
 * behaviour, the throttling of repaints, and how an update releases the action's shared SQLite
 * read. Ventana() exposes the banner's state and Vista() its Qt widget; both are null after
 * CartelCerrar.
 */
#include "platform/AppDePrueba.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/Recordset.h"
#include "support/BaseDePrueba.h"
#include "support/QtGtest.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

// std::nullopt leaves a line as it was, Valor::Nulo() empties it, and numeric Valor arguments are
// shown as text.
TEST(Cartel, LasLineasOmitidasGuardanSuTextoYNullVaciaUna) {
    Dll_Display d;
    bool cancelado = true;
    d.CartelInicio(QStringLiteral("Cargando"), false);
    d.CartelMostrar(cancelado, QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"));
    d.CartelMostrar(cancelado, std::nullopt, QStringLiteral("2 de 10"));
    EXPECT_EQ(d.Ventana()->LblCtrol[0], QStringLiteral("uno"));
    EXPECT_EQ(d.Ventana()->LblCtrol[1], QStringLiteral("2 de 10"));
    EXPECT_EQ(d.Ventana()->LblCtrol[2], QStringLiteral("tres"));
    d.CartelMostrar(cancelado, Valor::Nulo(), Valor(12), Valor(2.5));
    EXPECT_EQ(d.Ventana()->LblCtrol[0], QString());
    EXPECT_EQ(d.Ventana()->LblCtrol[1], QStringLiteral("12"));
    // Each update overwrites the cancel flag with the banner's state, so the true passed in comes
    // back false.
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(d.Ventana()->Caption, QStringLiteral("Cargando"));
    // A false second argument to CartelInicio hides the Cancel button.
    EXPECT_FALSE(d.Ventana()->CancelarVisible);
}

// After a click, every update reports true, even once the caller has cleared its flag and
// CartelInicio has reused the window; only CartelCerrar, which destroys the window, clears the
// cancel.
TEST(Cartel, LaCancelacionQuedaAvisadaHastaQueSeCierraElCartel) {
    Dll_Display d;
    bool cancelado = false;
    d.CartelInicio(QStringLiteral("t"), true);
    d.Ventana()->CmdDisplayCancelar_Click();
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    cancelado = false;
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    d.CartelInicio(QStringLiteral("otra vez"), true);   // reusing the window keeps it cancelled
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    d.CartelCerrar();
    EXPECT_EQ(d.Ventana(), nullptr);
    d.CartelInicio(QStringLiteral("nuevo"), true);
    d.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    // The new window's button shows its initial "&Cancelar" text.
    EXPECT_EQ(d.Ventana()->CmdDisplayCancelar, QStringLiteral("&Cancelar"));
}

TEST(Cartel, MostrarTextosAntesDelInicioCreaUnaVentanaOculta) {
    Dll_Display d;
    bool cancelado = true;
    // Updating before CartelInicio builds the window without showing it.
    d.CartelMostrar(cancelado, QStringLiteral("x"));
    ASSERT_NE(d.Ventana(), nullptr);
    EXPECT_FALSE(d.Ventana()->Visible);
    EXPECT_FALSE(cancelado);
    d.CartelCerrar();   // harmless on a banner never shown
    d.CartelCerrar();
}

// Form_Load starts at frame 1; twelve ticks reach frame 12 with Cuadro back at 0, and the next
// tick wraps to frame 1.
TEST(Cartel, LaAnimacionPasaDoceCuadrosYEmpiezaDeNuevo) {
    Lbf_CtrlDisplay v;
    v.Form_Load();
    EXPECT_EQ(v.CuadroMostrado, 1);
    for (int i = 0; i < 12; ++i) v.Timer1_Timer();
    EXPECT_EQ(v.CuadroMostrado, 12);
    EXPECT_EQ(v.Cuadro, 0);
    v.Timer1_Timer();
    EXPECT_EQ(v.CuadroMostrado, 1);
}

TEST(Cartel, ElCartelDelProcesoSeReemplazaYSeLiberaAlCerrar) {
    Dll_Display propio;
    // EstableceCartel swaps the process banner; passing nullptr returns to an internal instance,
    // which stays the same across calls.
    EstableceCartel(&propio);
    EXPECT_EQ(&gCartel(), &propio);
    EstableceCartel(nullptr);
    Dll_Display* real = &gCartel();
    EXPECT_NE(real, &propio);
    EXPECT_EQ(&gCartel(), real);
    bool c = false;
    gCartel().CartelMostrar(c, QStringLiteral("x"));
    // LiberaObjetosGlobales drops that instance, so the next gCartel() has no window;
    // ReiniciaGlobales then restores the globals for later tests.
    LiberaObjetosGlobales();
    EXPECT_EQ(gCartel().Ventana(), nullptr);   // a fresh banner
    ReiniciaGlobales();
}

// The banner must not take focus from the operator's field: it is shown without activation,
// refuses focus and has a NoFocus Cancel button, so the focused widget stays the same through
// showing and clicking.
TEST(Cartel, EnPantallaNoTieneMarcoEsTranslucidoQuedaArribaYNuncaTomaElFoco) {
    AppDePrueba();
    QWidget ventana;
    auto* caja = new QLineEdit(&ventana);
    Muestra(ventana);
    ventana.activateWindow();
    caja->setFocus();
    QApplication::processEvents();
    QWidget* antes = QApplication::focusWidget();

    Dll_Display d;
    d.CartelInicio(QStringLiteral("Procesando"), true);
    QWidget* v = d.Vista();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(v->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(v->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(v->testAttribute(Qt::WA_ShowWithoutActivating));
    // Opacity is 200 of 255 levels; the tolerance allows for rounding by the platform.
    EXPECT_NEAR(v->windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_EQ(v->size(), QSize(523, 198));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Procesando"));
    EXPECT_EQ(QApplication::focusWidget(), antes);

    bool cancelado = false;
    d.CartelMostrar(cancelado, QStringLiteral("Artículo 3 de 40"), QStringLiteral("|||"));
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("LblCtrol0"))->text(), QStringLiteral("Artículo 3 de 40"));
    auto* boton = v->findChild<QPushButton*>(QStringLiteral("CmdDisplayCancelar"));
    ASSERT_TRUE(boton->isVisible());
    EXPECT_EQ(boton->focusPolicy(), Qt::NoFocus);
    boton->click();
    // A click relabels the button "Abortado", and the next update reports the cancel.
    EXPECT_EQ(boton->text(), QStringLiteral("Abortado"));
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    EXPECT_EQ(QApplication::focusWidget(), antes);

    d.SetSiempre_Visible(false);   // out of the topmost band, same place and size
    EXPECT_FALSE(d.Vista()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(d.Vista()->isVisible());
    EXPECT_EQ(d.Vista()->size(), QSize(523, 198));

    // Restarting without Cancel hides the same button object, so the widget is reused rather than
    // rebuilt.
    d.CartelInicio(QStringLiteral("sin cancelar"), false);
    EXPECT_FALSE(boton->isVisible());
    d.CartelCerrar();
    EXPECT_EQ(d.Vista(), nullptr);
}

// A long load reports every line: the banner is drawn at most about ten
// times a second, yet its count moves on and Cancel is seen at once.
TEST(Cartel, MuchasLineasEnUnMomentoDibujanElCartelPocasVeces) {
    AppDePrueba();
    Dll_Display d;
    d.CartelInicio(QStringLiteral("Cargando Artículos"), true);
    QWidget* v = d.Vista();
    ASSERT_NE(v, nullptr);
    struct CuentaPintadas : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } pintadas;
    // The filter counts Paint events without consuming them while 400 updates run back to back;
    // the bound allows three paints plus two per 100 ms elapsed.
    v->installEventFilter(&pintadas);
    QElapsedTimer reloj;
    reloj.start();
    bool cancelado = false;
    for (int i = 1; i <= 400; ++i)
        d.CartelMostrar(cancelado, std::nullopt, QString::number(i) + QStringLiteral(" de 400"));
    EXPECT_LE(pintadas.n, 3 + 2 * int(reloj.elapsed() / 100));
    EXPECT_FALSE(cancelado);
    // Waiting past the throttle interval lets the next update's text reach the label at once.
    QThread::msleep(120);
    d.CartelMostrar(cancelado, std::nullopt, QStringLiteral("400 de 400"));
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("LblCtrol1"))->text(), QStringLiteral("400 de 400"));
    v->findChild<QPushButton*>(QStringLiteral("CmdDisplayCancelar"))->click();
    // A click between updates is reported by the very next call; the throttle does not delay it.
    d.CartelMostrar(cancelado, std::nullopt, QStringLiteral("401 de 400"));
    EXPECT_TRUE(cancelado);
    d.CartelCerrar();
}

// The banner's update is a point where long work yields: the action's
// shared read goes once it is older than a slice, not at every update (that
// would be one read per loaded line again).
TEST(Cartel, CadaActualizacionSueltaLaLecturaDeLaAccionSoloPasadaUnaRebanada) {
    BaseDePrueba base(true);
    // Cast to ConexionSQLite so that LecturaAbierta can show whether the shared read is still
    // held.
    auto& cn = *static_cast<ConexionSQLite*>(base.Datos().ConexionActual());
    Dll_Display cartel;
    bool cancelado = false;
    const auto lee = [&] {
        Recordset rs;
        base.Datos().AbreRecordset(QStringLiteral("SELECT count(*) FROM BRISOMAR"), rs);
    };
    // Inside ComoAccion, a read stays held after its recordset is gone; an update releases it only
    // once kRebanadaMs has passed.
    ComoAccion([&] {
        lee();
        cartel.CartelMostrar(cancelado, Valor(QStringLiteral("Cargando...")));
        EXPECT_TRUE(cn.LecturaAbierta()) << "recién tomada, la lectura sigue";
        // Sleeping kRebanadaMs plus 5 ms makes the read older than a slice, so the next update
        // releases it.
        QThread::msleep(ConexionSQLite::kRebanadaMs + 5);
        cartel.CartelMostrar(cancelado, Valor(QStringLiteral("Cargando...")));
        EXPECT_FALSE(cn.LecturaAbierta()) << "pasada la rebanada, el cartel la suelta";
        lee();
        EXPECT_TRUE(cn.LecturaAbierta());
        base.Datos().EjecutaSQL(QStringLiteral("BEGIN TRAN"));
        QThread::msleep(ConexionSQLite::kRebanadaMs + 5);
        // With a transaction open, an update past the slice leaves the nesting level at 1: nothing
        // is committed or released.
        cartel.CartelMostrar(cancelado, Valor(QStringLiteral("Grabando...")));
        EXPECT_EQ(base.Datos().Conexion().NivelTransaccion(), 1) << "dentro de una transacción no hace nada";
        base.Datos().EjecutaSQL(QStringLiteral("ROLLBACK TRAN"));
    });
    // The whole action, including the rollback, must leave no errors on the connection.
    EXPECT_EQ(base.Datos().Conexion().Errors().Count(), 0);
}

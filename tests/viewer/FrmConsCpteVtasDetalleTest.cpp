// The viewer window's logic with a recording stand-in for its Qt side: the
// shared instance, Mostrar's caption and files, the toolbar keys, the cancel
// key, the work folder, and the links it routes.
#include "EntornoVisor.h"
#include "startup/Inicio.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/FrmPaginaVinculada.h"
#include "platform/db/Recordset.h"
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

// Each override appends one line to the list it was given, so a test can compare the exact order
// of browser calls as strings; only Titulo and Navega add their argument, after a space.
struct Registro : NavegadorPagina {
    // The list belongs to the fixture, not to Registro, and it must outlive every Registro the
    // factory builds.
    QStringList* eventos;
    explicit Registro(QStringList* e) : eventos(e) {}
    void Titulo(const QString& t) override { *eventos << QStringLiteral("titulo ") + t; }
    void Navega(const QString& r) override { *eventos << QStringLiteral("navega ") + r; }
    void Imprime() override { *eventos << QStringLiteral("imprime"); }
    void VistaPreliminar() override { *eventos << QStringLiteral("vista"); }
    void ConfiguraPagina() override { *eventos << QStringLiteral("configura"); }
    void BuscaTexto() override { *eventos << QStringLiteral("busca"); }
    void Muestra() override { *eventos << QStringLiteral("muestra"); }
    void Oculta() override { *eventos << QStringLiteral("oculta"); }
};

class Visor : public EntornoVisor {
protected:
    QStringList eventos;
    // After the shared setup, every window that Compartida builds gets a Registro that writes into
    // this fixture's eventos, in place of a real browser.
    void SetUp() override {
        EntornoVisor::SetUp();
        FrmConsCpteVtasDetalle::EstableceFabricaNavegador(
            [this](FrmConsCpteVtasDetalle&) { return std::make_unique<Registro>(&eventos); });
    }
    void TearDown() override {
        // The shared window is unloaded while the factory and eventos are still in place. That way
        // the next test starts with no window and must build a fresh one.
        if (FrmConsCpteVtasDetalle::HayCompartida()) FrmConsCpteVtasDetalle::Compartida().Form_Unload();
        FrmConsCpteVtasDetalle::EstableceFabricaNavegador({});
        EntornoVisor::TearDown();
    }
    // The id is split by position: the first 4 characters are the branch, the next 8 the number,
    // and the rest the letter. "000100001234A" gives "0001", "00001234" and "A".
    void Muestra(const char* tc, const char* id, bool venta = true) {
        QString t = QString::fromLatin1(tc), s = QString::fromLatin1(id);
        QString suc = s.mid(0, 4), num = s.mid(4, 8), let = s.mid(12);
        FrmConsCpteVtasDetalle::Compartida().Mostrar(t, suc, num, let, venta);
        FrmConsCpteVtasDetalle::Compartida().Show();
    }
    // An unreadable or missing file gives an empty array, so a later contains or count check fails
    // instead of throwing.
    static QByteArray Lee(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Visor, MostrarEscribeLaPaginaYReusaLaVentana) {
    Muestra("FC", "000100001234A");
    FrmConsCpteVtasDetalle& v = FrmConsCpteVtasDetalle::Compartida();
    // The caption is a fixed prefix, then the type, a space, and the branch, number and letter
    // joined.
    EXPECT_EQ(v.Caption(), QStringLiteral("Detalle del Comprobante FC 000100001234A"));
    const QString carpeta = v.CarpetaTrabajo();
    // The work folder sits in the fixture's temporary path, under a name that starts with
    // "brisomar-".
    EXPECT_TRUE(carpeta.startsWith(temporal.path() + QStringLiteral("/brisomar-")));
    EXPECT_EQ(v.ArchivoPagina(), carpeta + QStringLiteral("FrmConsCpteVtasDetalle.htm"));
    // The first, bare title comes when the window is built. Then comes the title naming the
    // voucher, the navigation to the page file, and muestra from Show.
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("titulo Detalle del Comprobante"),
                                    QStringLiteral("titulo Detalle del Comprobante FC 000100001234A"),
                                    QStringLiteral("navega ") + v.ArchivoPagina(), QStringLiteral("muestra")}));
    EXPECT_TRUE(Lee(v.ArchivoPagina()).contains("Factura - 000100001234 A"));
    // The stylesheet has 30 CRLF lines. The same count after the second voucher shows it is
    // rewritten, not appended to.
    EXPECT_EQ(Lee(carpeta + QStringLiteral("Style_CtrlDIFF.css")).count("\r\n"), 30);

    // A second voucher in the same window replaces the page.
    eventos.clear();
    Muestra("PR", "000100000118X");
    // Compartida hands back the same object while the window stays open.
    EXPECT_EQ(&FrmConsCpteVtasDetalle::Compartida(), &v);
    EXPECT_EQ(v.Caption(), QStringLiteral("Detalle del Comprobante PR 000100000118X"));
    const QByteArray pagina = Lee(v.ArchivoPagina());
    EXPECT_TRUE(pagina.contains("Presupuesto - 000100000118 X"));
    EXPECT_FALSE(pagina.contains("Factura"));
    EXPECT_EQ(Lee(carpeta + QStringLiteral("Style_CtrlDIFF.css")).count("\r\n"), 30);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Visor, BotonesYTeclaDeCancelar) {
    Muestra("FC", "000100001234A");
    FrmConsCpteVtasDetalle& v = FrmConsCpteVtasDetalle::Compartida();
    eventos.clear();
    // Keys are matched whatever their case, as "imprimir" and "BUSCAR_TEXTO" show. MAIL, CONSULTAR
    // and any unknown key make no browser call.
    for (const char* k : {"imprimir", "BUSCAR_TEXTO", "Vista_Preliminar", "IMPR_CFG", "MAIL", "CONSULTAR", "OTRA"})
        v.Toolbar1_Click(QString::fromLatin1(k));
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("imprime"), QStringLiteral("busca"), QStringLiteral("vista"),
                                    QStringLiteral("configura")}));
    v.Form_KeyDown(27, 0);  // only the cancel key closes
    EXPECT_TRUE(FrmConsCpteVtasDetalle::HayCompartida());
    // Key code 3 closes the window. Closing hides the browser, so "oculta" is the last event and
    // no shared window is left.
    v.Form_KeyDown(3, 0);
    EXPECT_FALSE(FrmConsCpteVtasDetalle::HayCompartida());
    EXPECT_EQ(eventos.last(), QStringLiteral("oculta"));

    // The next call builds a fresh window; SALIR closes it too.
    eventos.clear();
    Muestra("PR", "000100000118X");
    // A window built after a close starts again with the bare title.
    EXPECT_EQ(eventos.first(), QStringLiteral("titulo Detalle del Comprobante"));
    FrmConsCpteVtasDetalle::Compartida().Toolbar1_Click(QStringLiteral("salir"));
    EXPECT_FALSE(FrmConsCpteVtasDetalle::HayCompartida());
}

// The viewer and its linked pages belong to the running program's session:
// the exit time is written on the program's own access-log row.
TEST_F(Visor, LasVentanasDelVisorNoAbrenOtraSesionDeAcceso) {
    // Lists each access-log row, in ID order, as its ID, with " salida" added once EGRESO is set.
    const auto filas = [this] {
        Recordset rs;
        base.Datos().AbreRecordset(QStringLiteral("SELECT ID, EGRESO FROM Control_Acceso ORDER BY ID"), rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Fields(QStringLiteral("ID")).Texto() + (rs.Fields(QStringLiteral("EGRESO")).EsNulo() ? "" : " salida");
        return r;
    };
    RegistraIngreso();   // the program's own row, written at its start
    const QString propia = QString::number(gIdControlAcceso);
    ASSERT_EQ(filas(), QStringList{propia});
    // Linked pages record into the same list, so they too run without a real browser.
    FrmPaginaVinculada::EstableceFabricaNavegador([this](FrmPaginaVinculada&) { return std::make_unique<Registro>(&eventos); });
    Muestra("FC", "000100001234A");
    // Builds the linked accounting-entry page, then closes every linked page. Neither step may
    // start a new access row.
    FrmPaginaVinculada::CompartidaAsiento();
    FrmPaginaVinculada::CierraTodas();
    FrmPaginaVinculada::EstableceFabricaNavegador({});
    EXPECT_EQ(QString::number(gIdControlAcceso), propia);
    RegistraEgreso();   // CERRAR
    // Still a single row: the program's own, now with its exit time.
    EXPECT_EQ(filas(), QStringList{propia + QStringLiteral(" salida")});
}

TEST_F(Visor, SinCarpetaPrivadaNoEscribeNada) {
    // Someone else's folder (open to all) where the private one should be.
    const QString ajena = QDir(temporal.path()).filePath(QStringLiteral("brisomar-") + QString::number(getuid()));
    ASSERT_TRUE(QDir().mkdir(ajena));
    ::chmod(QFile::encodeName(ajena).constData(), 0777);
    // Queues the answer to the one warning box the viewer should show.
    respuestas.Espera(Respuesta::Aceptar);
    Muestra("FC", "000100001234A");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se puede mostrar el comprobante")));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador"));
    // Nothing was written into the foreign folder, and the browser was never pointed at a page.
    EXPECT_TRUE(QDir(ajena).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(eventos.join(QLatin1Char('|')).contains(QStringLiteral("navega")));
}

// A work folder that stops being private: the window keeps the voucher it
// showed under that voucher's caption.
TEST_F(Visor, SinCarpetaPrivadaQuedaElComprobanteAnteriorConSuTitulo) {
    Muestra("FC", "000100001234A");
    FrmConsCpteVtasDetalle& v = FrmConsCpteVtasDetalle::Compartida();
    const QString carpeta = v.CarpetaTrabajo();
    // The folder the viewer made is opened to everyone between two vouchers.
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0777), 0);
    eventos.clear();
    respuestas.Espera(Respuesta::Aceptar);
    Muestra("PR", "000100000118X");
    ::chmod(QFile::encodeName(carpeta).constData(), 0700);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se puede mostrar el comprobante")));
    EXPECT_EQ(v.Caption(), QStringLiteral("Detalle del Comprobante FC 000100001234A"));
    // Only Show's muestra is recorded: no new title and no navigation.
    EXPECT_EQ(eventos, QStringList(QStringLiteral("muestra")));
}

TEST_F(Visor, UnaPaginaQueNoSePuedeEscribirPreguntaUnaVezYNoMuestraLaAnterior) {
    Muestra("FC", "000100001234A");
    const QString pagina = FrmConsCpteVtasDetalle::Compartida().ArchivoPagina();
    // Something that is no file where the page goes.
    ASSERT_TRUE(QFile::remove(pagina));
    // A directory put where the page file goes makes writing the page fail.
    ASSERT_TRUE(QDir().mkdir(pagina));
    eventos.clear();
    respuestas.Espera(Respuesta::Abortar);
    Muestra("PR", "000100000118X");
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("Generar")));
    // Navega with an empty address: the browser is cleared rather than left on the earlier page.
    EXPECT_TRUE(eventos.contains(QStringLiteral("navega ")));  // a blank browser
    EXPECT_EQ(eventos.last(), QStringLiteral("muestra"));
    // No caption names the voucher whose page is not there.
    EXPECT_EQ(FrmConsCpteVtasDetalle::Compartida().Caption(), QStringLiteral("Detalle del Comprobante FC 000100001234A"));
    // No title or navigation mentions the new voucher's type.
    EXPECT_FALSE(eventos.join(QLatin1Char('|')).contains(QStringLiteral("PR")));
}

TEST_F(Visor, LosEnlacesAbrenSuVentanaOAvisan) {
    Muestra("PR", "000100000118X");
    FrmConsCpteVtasDetalle& v = FrmConsCpteVtasDetalle::Compartida();
    // Links are built as file URLs inside the work folder.
    const QString carpeta = QStringLiteral("file://") + v.CarpetaTrabajo();
    // The viewer's own page address is let through to load.
    EXPECT_EQ(int(v.wbExplorer_BeforeNavigate2(v.DireccionPagina()).accion), int(AccionEnlace::Cargar));

    QVector<DecisionEnlace> abiertas;
    // Every decision routed to the Comercial destination is recorded, so the test can count
    // windows opened.
    RegistraVentanaPagina(PaginaDestino::Comercial, [&](const DecisionEnlace& d) { abiertas << d; });
    // The link name encodes type, branch, number and letter. The viewer opens the linked window
    // itself and cancels the browser's navigation.
    const DecisionEnlace d = v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A"));
    EXPECT_EQ(int(d.accion), int(AccionEnlace::Cancelar));
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A"));
    ASSERT_EQ(abiertas.size(), 2);  // each click one more window
    EXPECT_EQ(abiertas[0].clave, (ClaveComprobante{"FC", "0001", "00001520", "A"}));
    EXPECT_TRUE(abiertas[0].esVenta);

    // A page window not built yet: a message, the viewer stays.
    respuestas.Espera(Respuesta::Aceptar);
    // No window is registered for the accounting-entry destination, so the viewer shows a message
    // naming that page.
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_VER_ASIENTOTC_PR_SUCURSAL_0001_NUMERO_00000118_LETRA_X"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto,
              QStringLiteral("La página \"Detalle del Comprobante Contable PR 000100000118X\" todavía no está disponible "
                             "en este programa."));
    EXPECT_TRUE(FrmConsCpteVtasDetalle::HayCompartida());
}

}  // namespace

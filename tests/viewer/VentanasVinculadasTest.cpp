// The linked page windows' routers (one table per window kind), and the
// windows' logic with a recording stand-in for the Qt side: captions, page
// files, the 29-line style sheet, new or shared instances, and the article
// link that starts the article master through the launcher.
#include "EntornoVisor.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/FrmPaginaVinculada.h"
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

// Each routing address is this folder plus a link name, and Verifica passes this folder plus
// "propia.htm" as the window's own page. The link name is therefore read after the page's folder.
// The window tests below build their folder from CarpetaTrabajo instead.
const QString kCarpeta = QStringLiteral("file:///tmp/brisomar-0/");

// One row of a routing table: the destination expected for a link, the four key pieces, the sale
// flag, the account, and whether a new window is expected.
struct Caso {
    const char* direccion;  // after the page's folder
    PaginaDestino destino;
    // The four pieces are compared against one ClaveComprobante built from them in this order:
    // type, four-character branch, eight-character number, letter.
    const char *tc, *suc, *num, *let;
    bool esVenta;
    const char* cuenta;
    // Expected ventanaNueva. The tables set it false only on Asiento destinations; the window
    // tests show an entry link reusing the one shared entry window.
    bool nueva;
};

// Routes each address through EnrutaEnlace for one window kind. The destination is checked for
// every row, while the key, sale flag, account and window flag are checked only when the row
// expects a comprobante.
void Verifica(VentanaPaginas ventana, std::initializer_list<Caso> casos) {
    const QString propia = kCarpeta + QStringLiteral("propia.htm");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direccion);
        const DecisionEnlace d = EnrutaEnlace(ventana, kCarpeta + QString::fromUtf8(c.direccion), propia);
        // Every link in a table must be cancelled, Ninguna destinations included, so the browser
        // itself never follows a link from a linked page.
        EXPECT_EQ(int(d.accion), int(AccionEnlace::Cancelar));
        EXPECT_EQ(int(d.destino), int(c.destino));
        // Ninguna and Articulo decisions carry no comprobante key, so their placeholder key fields
        // are skipped. The article code is checked separately in VentanaDeRecibo.
        if (c.destino == PaginaDestino::Ninguna || c.destino == PaginaDestino::Articulo) continue;
        EXPECT_EQ(d.clave, (ClaveComprobante{c.tc, c.suc, c.num, c.let}));
        EXPECT_EQ(d.esVenta, c.esVenta);
        EXPECT_EQ(d.cuenta, QString::fromUtf8(c.cuenta));
        EXPECT_EQ(d.ventanaNueva, c.nueva);
    }
    // Its own page loads; nothing else does, entry links in the entry window included.
    EXPECT_EQ(int(EnrutaEnlace(ventana, propia, propia).accion), int(AccionEnlace::Cargar));
    // An outside address is cancelled too, which leaves the window's own page file as the only
    // address that loads.
    EXPECT_EQ(int(EnrutaEnlace(ventana, QStringLiteral("https://example.com/"), propia).accion), int(AccionEnlace::Cancelar));
}

using D = PaginaDestino;

// In the stock window, lower-case "oc" keeps its case and routes as a purchase (esVenta false).
// NCPE and the entry link go to the shared entry window. IR, OT and the article link route
// nowhere.
TEST(RuteoVinculadas, VentanaDeStock) {
    Verifica(VentanaPaginas::Stock,
             {
                 {"_TC_oc_SUCURSAL_0001_NUMERO_00000077_LETRA_X", D::Comercial, "oc", "0001", "00000077", "X", false, "", true},
                 {"_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A", D::Comercial, "FC", "0001", "00001520", "A", true, "", true},
                 {"_TC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X", D::Recibo, "CB", "0001", "00000045", "X", true, "", true},
                 {"_TC_PGFP_SUCURSAL_0001_NUMERO_00000001_LETRA_X", D::Recibo, "PGFP", "0001", "00000001", "X", true, "", true},
                 {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000015_LETRA_A", D::Asiento, "NCPE", "0001", "00000015", "A", true, "", false},
                 {"_TC_IR_SUCURSAL_0001_NUMERO_00000310_LETRA_X", D::Ninguna, "", "", "", "", true, "", true},
                 {"_TC_OT_SUCURSAL_0001_NUMERO_00000245_LETRA_X", D::Ninguna, "", "", "", "", true, "", true},
                 {"_VER_ASIENTOTC_IR_SUCURSAL_0001_NUMERO_00000310_LETRA_X", D::Asiento, "IR", "0001", "00000310", "X", true, "", false},
                 {"ARTICULO_TOR840", D::Ninguna, "", "", "", "", true, "", true},
             });
}

// In the commercial window, the _CUENTA_ account is carried only onto Comercial destinations; the
// Recibo and Asiento rows expect an empty account even when the link has one. The entry link takes
// its account from _CABCUENTA_ instead, and keeps esVenta true even for OC.
TEST(RuteoVinculadas, VentanaComercial) {
    Verifica(VentanaPaginas::Comercial,
             {
                 // the account after the letter; the letter one character
                 {"_TC_rm_SUCURSAL_0001_NUMERO_00000050_LETRA_R_CUENTA_11301001", D::Comercial, "rm", "0001", "00000050", "R", true, "11301001", true},
                 // a budget is in no group, here as in the viewer
                 {"_TC_PR_SUCURSAL_0001_NUMERO_00000118_LETRA_X_CUENTA_11301001", D::Ninguna, "", "", "", "", true, "", true},
                 {"_TC_FCC_SUCURSAL_0001_NUMERO_00000930_LETRA_A_CUENTA_21101002", D::Comercial, "FCC", "0001", "00000930", "A", false, "21101002", true},
                 // no account token: an empty account
                 {"_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A", D::Comercial, "FC", "0001", "00001520", "A", true, "", true},
                 {"_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A_CUENTA_", D::Comercial, "FC", "0001", "00001520", "A", true, "", true},
                 {"_TC_IR_SUCURSAL_0001_NUMERO_00000310_LETRA_X", D::Stock, "IR", "0001", "00000310", "X", true, "", true},
                 {"_TC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X_CUENTA_11301001", D::Recibo, "CB", "0001", "00000045", "X", true, "", true},
                 {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000015_LETRA_A_CUENTA_21101002", D::Asiento, "NCPE", "0001", "00000015", "A", true, "", false},
                 {"_TC_OT_SUCURSAL_0001_NUMERO_00000245_LETRA_X", D::Ninguna, "", "", "", "", true, "", true},
                 // the entry link with its account
                 {"_VER_ASIENTOTC_OC_SUCURSAL_0001_NUMERO_00000088_LETRA_X_CABCUENTA_21101001", D::Asiento, "OC", "0001", "00000088", "X", true, "21101001", false},
                 {"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A_CABCUENTA_", D::Asiento, "FC", "0001", "00001520", "A", true, "", false},
                 // an encoded account comes back decoded
                 {"_TC_OC_SUCURSAL_0001_NUMERO_00000088_LETRA_X_CUENTA_21%2701", D::Comercial, "OC", "0001", "00000088", "X", false, "21'01", true},
                 {"ARTICULO_TOR840", D::Ninguna, "", "", "", "", true, "", true},
             });
}

// In the receipt window, the article prefix is tested before the comprobante pattern, so
// "ARTICULO_X_TC_..." routes to the article master. IR, NCPE and OT route nowhere here, although
// the stock window sends NCPE to an entry.
TEST(RuteoVinculadas, VentanaDeRecibo) {
    Verifica(VentanaPaginas::Recibo,
             {
                 {"ARTICULO_TOR840", D::Articulo, "", "", "", "", true, "", true},
                 // the article link is tested first
                 {"ARTICULO_X_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A", D::Articulo, "", "", "", "", true, "", true},
                 {"_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A", D::Comercial, "FC", "0001", "00001520", "A", true, "", true},
                 {"_TC_FCC_SUCURSAL_0001_NUMERO_00000930_LETRA_A", D::Comercial, "FCC", "0001", "00000930", "A", false, "", true},
                 {"_TC_OPG_SUCURSAL_0001_NUMERO_00000012_LETRA_X", D::Recibo, "OPG", "0001", "00000012", "X", true, "", true},
                 {"_TC_IR_SUCURSAL_0001_NUMERO_00000310_LETRA_X", D::Ninguna, "", "", "", "", true, "", true},
                 {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000015_LETRA_A", D::Ninguna, "", "", "", "", true, "", true},
                 {"_TC_OT_SUCURSAL_0001_NUMERO_00000245_LETRA_X", D::Ninguna, "", "", "", "", true, "", true},
                 {"_VER_ASIENTOTC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X", D::Asiento, "CB", "0001", "00000045", "X", true, "", false},
             });
    // The article code arrives percent-encoded as UTF-8 and the decision holds it decoded: %C3%91
    // becomes Ñ, giving "CAÑO12".
    const DecisionEnlace d = EnrutaEnlace(VentanaPaginas::Recibo, kCarpeta + QStringLiteral("ARTICULO_CA%C3%91O12"), QString());
    EXPECT_EQ(d.articulo, QStringLiteral("CAÑO12"));
}

// In the entry window, the _VER_ASIENTO link routes nowhere, so the shared entry window is never
// asked to reopen itself from its own page.
TEST(RuteoVinculadas, VentanaDeAsiento) {
    Verifica(VentanaPaginas::Asiento,
             {
                 {"ARTICULO_TOR840", D::Articulo, "", "", "", "", true, "", true},
                 {"_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A", D::Comercial, "FC", "0001", "00001520", "A", true, "", true},
                 {"_TC_OC_SUCURSAL_0001_NUMERO_00000077_LETRA_X", D::Comercial, "OC", "0001", "00000077", "X", false, "", true},
                 // receipts and payments open a receipt window, as everywhere
                 {"_TC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X", D::Recibo, "CB", "0001", "00000045", "X", true, "", true},
                 {"_TC_PG_SUCURSAL_0001_NUMERO_00000001_LETRA_X", D::Recibo, "PG", "0001", "00000001", "X", true, "", true},
                 {"_TC_IR_SUCURSAL_0001_NUMERO_00000310_LETRA_X", D::Ninguna, "", "", "", "", true, "", true},
                 {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000015_LETRA_A", D::Ninguna, "", "", "", "", true, "", true},
                 {"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A", D::Ninguna, "", "", "", "", true, "", true},
             });
}

// Accepted codes may hold non-ASCII letters, spaces, '/', '-' and '.', up to 25 characters.
// Rejected ones are empty or blank, 26 characters long, or contain ';', '=', '@' or a tab.
TEST(RuteoVinculadas, CodigoDeArticulo) {
    for (const char* bueno : {"TOR840", "CAÑO12", "A B/1-2.3", "1234567890123456789012345"})
        EXPECT_TRUE(ArticuloValido(QString::fromUtf8(bueno))) << bueno;
    for (const char* malo : {"", "   ", "12345678901234567890123456", "TOR;840", "X=1", "a@b", "A\tB"})
        EXPECT_FALSE(ArticuloValido(QString::fromUtf8(malo))) << malo;
}

// ---- The windows ----

struct Registro : NavegadorPagina {
    // Points at the fixture's list, so every Registro that the two factories build writes into the
    // one list a test reads.
    QStringList* eventos;
    explicit Registro(QStringList* e) : eventos(e) {}
    // Each override appends one line headed by the event's name; captions are therefore matched as
    // "titulo " followed by the caption.
    void Titulo(const QString& t) override { *eventos << QStringLiteral("titulo ") + t; }
    void Navega(const QString& r) override { *eventos << QStringLiteral("navega ") + r; }
    void Muestra() override { *eventos << QStringLiteral("muestra"); }
    void Oculta() override { *eventos << QStringLiteral("oculta"); }
};

// Fixture for the windows. It makes both window classes build Registro navigators and installs
// system values with the temporary folder and the program folder. It also installs a launcher that
// only records its calls.
class Ventanas : public EntornoVisor {
protected:
    QStringList eventos;
    // One entry per launcher call, holding the program path and the argument list. The tests read
    // it to tell whether the article master was started.
    QVector<QPair<QString, QStringList>> lanzados;
    // Empty program folder. The article test writes "palviro" into it so that the master is found
    // on the second attempt.
    QTemporaryDir programa;
    void SetUp() override {
        EntornoVisor::SetUp();
        // Both factory lambdas capture this, so windows of either class report into the same
        // eventos list.
        FrmPaginaVinculada::EstableceFabricaNavegador(
            [this](FrmPaginaVinculada&) { return std::make_unique<Registro>(&eventos); });
        FrmConsCpteVtasDetalle::EstableceFabricaNavegador(
            [this](FrmConsCpteVtasDetalle&) { return std::make_unique<Registro>(&eventos); });
        KelvaraSistema::Valores v;
        v.temporal = temporal.path();
        v.programa = programa.path();
        v.usuario = QStringLiteral("operador");
        v.ejecutable = QStringLiteral("brisomar");
        // Returns the fixed 4321 and starts nothing; the tests check only the path and arguments
        // it received.
        v.lanzador = [this](const QString& p, const QStringList& a) {
            lanzados.append({p, a});
            return qint64(4321);
        };
        KelvaraSistema::Establece(v);
        RegistraPaginasVinculadas();
    }
    // Windows are closed before the factories are reset to empty, so no window outlives the
    // navigator factory that built it.
    void TearDown() override {
        FrmPaginaVinculada::CierraTodas();
        // Checked first because tests that never call Visor have no shared viewer to unload.
        if (FrmConsCpteVtasDetalle::HayCompartida()) FrmConsCpteVtasDetalle::Compartida().Form_Unload();
        FrmPaginaVinculada::EstableceFabricaNavegador({});
        FrmConsCpteVtasDetalle::EstableceFabricaNavegador({});
        EntornoVisor::TearDown();
    }
    // Returns an empty array when the file cannot be opened, so a contains() check on a missing
    // page simply fails.
    static QByteArray Lee(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Splits the id the same way Clave does: "000100000118X" gives "0001", "00000118" and "X". The
    // viewer is always shown as a sale.
    FrmConsCpteVtasDetalle& Visor(const char* tc, const char* id) {
        QString t = QString::fromLatin1(tc), s = QString::fromLatin1(id);
        QString suc = s.mid(0, 4), num = s.mid(4, 8), let = s.mid(12);
        bool venta = true;
        FrmConsCpteVtasDetalle::Compartida().Mostrar(t, suc, num, let, venta);
        return FrmConsCpteVtasDetalle::Compartida();
    }
};

TEST_F(Ventanas, LosEnlacesDelVisorAbrenSusVentanas) {
    FrmConsCpteVtasDetalle& v = Visor("PR", "000100000118X");
    const QString carpeta = QStringLiteral("file://") + v.CarpetaTrabajo();

    // The invoice that applies the budget, twice: two commercial windows.
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A"));
    // The same invoice link a second time opens a second commercial window rather than reusing the
    // first, hence the count of 2.
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A"));
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Comercial), 2);
    EXPECT_TRUE(eventos.contains(QStringLiteral("titulo Detalle del Comprobante FC 000100001520A")));
    // The linked window writes its page into the viewer's work folder under a fixed name, so each
    // new page replaces the previous file.
    const QString pagina = v.CarpetaTrabajo() + QStringLiteral("FrmControlDiferenciasCBTEDetalle.htm");
    EXPECT_TRUE(Lee(pagina).contains("Factura - 000100001520 A"));
    EXPECT_TRUE(Lee(pagina).contains("_CABCUENTA_> [VER ASIENTO]"));
    // The linked window wrote the shorter style sheet.
    const QByteArray css = Lee(v.CarpetaTrabajo() + QStringLiteral("Style_CtrlDIFF.css"));
    // A count of 29 CRLF line ends and no .TableRow2 rule show that the linked window overwrote
    // the viewer's style sheet with its own shorter one.
    EXPECT_EQ(css.count("\r\n"), 29);
    EXPECT_FALSE(css.contains(".TableRow2"));

    // The work order, the entry link (twice: one shared window).
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_OT_SUCURSAL_0001_NUMERO_00000245_LETRA_X"));
    // From the viewer, the work-order link raises the commercial count to 3. The linked windows'
    // own routing tables send OT nowhere.
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Comercial), 3);
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_VER_ASIENTOTC_PR_SUCURSAL_0001_NUMERO_00000118_LETRA_X"));
    // The entry link created the shared entry window, and its caption names the budget's key.
    FrmPaginaVinculada& asiento = FrmPaginaVinculada::CompartidaAsiento();
    EXPECT_EQ(asiento.Caption(), QStringLiteral("Detalle del Comprobante Contable PR 000100000118X"));
    // The same entry link again reuses that window: the count stays at 1 and the address is
    // unchanged.
    v.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_VER_ASIENTOTC_PR_SUCURSAL_0001_NUMERO_00000118_LETRA_X"));
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Asiento), 1);
    EXPECT_EQ(&FrmPaginaVinculada::CompartidaAsiento(), &asiento);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Ventanas, CadenaDeLaDemostracion) {
    // From the invoice's window: the receipt, then from the receipt its entry.
    auto& fc = FrmPaginaVinculada::Nueva(ClasePagina::Comercial);
    QString tc = "FC", suc = "0001", num = "00001520", let = "A", cuenta;
    bool venta = true;
    // Mostrar receives named variables, so the test keeps them and later reassigns only the parts
    // that change.
    fc.Mostrar(tc, suc, num, let, venta, cuenta);
    EXPECT_EQ(fc.Caption(), QStringLiteral("Detalle del Comprobante FC 000100001520A"));
    const QString carpeta = QStringLiteral("file://") + fc.CarpetaTrabajo();
    // The window's own page address is the one link it lets the browser load.
    EXPECT_EQ(int(fc.wbExplorer_BeforeNavigate2(fc.DireccionPagina()).accion), int(AccionEnlace::Cargar));
    // An empty _CUENTA_ token still routes to a receipt window, which is opened as a new one.
    fc.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X_CUENTA_"));
    ASSERT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Recibo), 1);
    EXPECT_TRUE(eventos.contains(QStringLiteral("titulo Detalle de CB 000100000045X")));
    const QByteArray recibo = Lee(fc.CarpetaTrabajo() + QStringLiteral("FrmControlDiferenciasRECIBODetalle.htm"));
    EXPECT_TRUE(recibo.contains("Recibo - 000100000045 X"));
    EXPECT_TRUE(recibo.contains("MIL OCHOCIENTOS CINCUENTA CON 00/100 (1850)"));

    // The entry window, and a receipt link from it: a receipt window.
    auto& asiento = FrmPaginaVinculada::CompartidaAsiento();
    // Comma-chained assignments change only the type, number and letter; suc, venta and the empty
    // account carry over from the invoice.
    tc = "CB", num = "00000045", let = "X";
    asiento.Mostrar(tc, suc, num, let, venta, cuenta);
    // The entry page for CB shows its entry as month 03, number 6, padded to eight digits.
    EXPECT_TRUE(Lee(asiento.ArchivoPagina()).contains(">03-00000006</TD>"));
    // A receipt link from the entry window opens a second receipt window, and the entry count
    // stays at 1.
    asiento.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_TC_CB_SUCURSAL_0001_NUMERO_00000045_LETRA_X"));
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Recibo), 2);
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Asiento), 1);

    // Closing the entry window: the next entry link builds a fresh one.
    asiento.Toolbar1_Click(QStringLiteral("salir"));
    EXPECT_FALSE(FrmPaginaVinculada::HayCompartidaAsiento());
    // The next entry link therefore builds a fresh shared window, whose page this time shows the
    // invoice's entry.
    fc.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001520_LETRA_A_CABCUENTA_"));
    EXPECT_TRUE(FrmPaginaVinculada::HayCompartidaAsiento());
    EXPECT_TRUE(Lee(FrmPaginaVinculada::CompartidaAsiento().ArchivoPagina()).contains("1528,93"));
    // The cancel key closes a window of its own.
    fc.Form_KeyDown(3, 0);
    EXPECT_EQ(FrmPaginaVinculada::Abiertas(ClasePagina::Comercial), 0);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// The shared entry window whose work folder stops being private keeps the
// entry it showed under that entry's caption.
TEST_F(Ventanas, SinCarpetaPrivadaElAsientoQuedaConSuTitulo) {
    // The shared entry window first shows the invoice, which sets the caption this test expects to
    // survive.
    auto& asiento = FrmPaginaVinculada::CompartidaAsiento();
    QString tc = "FC", suc = "0001", num = "00001520", let = "A", cuenta;
    bool venta = true;
    asiento.Mostrar(tc, suc, num, let, venta, cuenta);
    const QString carpeta = asiento.CarpetaTrabajo();
    // Opening the work folder to everyone's access makes it no longer private for the next
    // Mostrar.
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0777), 0);
    eventos.clear();
    // Queues the answer for the single message box this Mostrar is expected to raise.
    respuestas.Espera(Respuesta::Aceptar);
    tc = "CB", num = "00000045", let = "X";
    asiento.Mostrar(tc, suc, num, let, venta, cuenta);
    ::chmod(QFile::encodeName(carpeta).constData(), 0700);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(asiento.Caption(), QStringLiteral("Detalle del Comprobante Contable FC 000100001520A"));
    // eventos was cleared before the second Mostrar, so an empty list means no title, navigation
    // or show reached the navigator.
    EXPECT_TRUE(eventos.isEmpty());
}

TEST_F(Ventanas, ElEnlaceDeArticuloArrancaElMaestro) {
    auto& recibo = FrmPaginaVinculada::Nueva(ClasePagina::Recibo);
    QString tc = "CB", suc = "0001", num = "00000045", let = "X", cuenta;
    bool venta = true;
    recibo.Mostrar(tc, suc, num, let, venta, cuenta);
    const QString carpeta = QStringLiteral("file://") + recibo.CarpetaTrabajo();

    // No program: a message, nothing started.
    respuestas.Espera(Respuesta::Aceptar);
    recibo.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("ARTICULO_TOR840"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("No se encontró el maestro de artículos")));
    EXPECT_TRUE(lanzados.isEmpty());

    // The stub program in the program folder: started with the padded code.
    const QString stub = QDir(programa.path()).filePath(QStringLiteral("palviro"));
    {
        QFile f(stub);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file only has to exist in the program folder, because the recording launcher never
        // runs it.
        f.write("#!/bin/sh\n");
    }
    recibo.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("ARTICULO_TOR840"));
    ASSERT_EQ(lanzados.size(), 1);
    EXPECT_EQ(lanzados[0].first, stub);
    ASSERT_EQ(lanzados[0].second.size(), 1);
    // The argument holds the code padded with spaces ahead of the "; @server=" part, and it is
    // passed as a single argument.
    EXPECT_TRUE(lanzados[0].second[0].startsWith(QStringLiteral("@idarticulo=TOR840                    ; @server=")));

    // A code that would add parameters of its own: refused with a message.
    respuestas.Espera(Respuesta::Aceptar);
    // The code decodes to "X; @Password=1", which ArticuloValido rejects for its ';', '@' and '='.
    // Nothing is launched and a second message appears.
    recibo.wbExplorer_BeforeNavigate2(carpeta + QStringLiteral("ARTICULO_X%3B%20%40Password%3D1"));
    EXPECT_EQ(lanzados.size(), 1);
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(respuestas.Cajas()[1].texto.startsWith(QStringLiteral("El código de artículo del enlace no es válido")));
}

}  // namespace

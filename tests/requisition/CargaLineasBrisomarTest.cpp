// Bulk loading of the requisition lines on the demo database: a work order
// (plain and composite inputs, budgets approved, not approved and annulled,
// a fully prepared order), a production order, a filtered article list, the
// banner's Cancel, refused lines, and the window's commands kept off while a
// load runs.
#include "EntornoSolicitud.h"
#include "lookup/FrmConsComprobantes.h"
#include "numbering/ModStock.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionEnvuelta.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "requisition/CargaLineasBrisomar.h"
#include "requisition/FiltroCarga.h"
#include "requisition/FrmFiltrosCarga.h"
#include "requisition/GrabaBrisomar.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/PendientesBrisomar.h"
#include "startup/Dll_Display.h"
#include "startup/Rutinas.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QWidget>

namespace {

using Col = LineasBrisomar::Columna;
const QString kOT245 = QStringLiteral("000100000245X");

// A banner that records what it shows and presses Cancel after N lines.
class CartelDePrueba : public Dll_Display {
public:
    void CartelInicio(const QString& titulo, bool permiteCancelar) override {
        ++inicios;
        this->titulo = titulo;
        cancelable = permiteCancelar;
    }
    void CartelMostrar(bool& cancelado, const std::optional<Valor>& l1, const std::optional<Valor>& l2,
                       const std::optional<Valor>& l3) override {
        lineas << (l1 ? l1->Texto() : QString()) + QStringLiteral("|") + (l2 ? l2->Texto() : QString()) +
                      QStringLiteral("|") + (l3 ? l3->Texto() : QString());
        if (durante) durante();
        cancelado = cancelarTras > 0 && lineas.size() >= cancelarTras;
    }
    void CartelCerrar() override { ++cierres; }
    int inicios = 0, cierres = 0, cancelarTras = 0;
    bool cancelable = false;
    QString titulo;
    QStringList lineas;
    std::function<void()> durante;
};

class CargaLineas : public EntornoSolicitud {
protected:
    void SetUp() override {
        EntornoSolicitud::SetUp();
        EstableceCartel(&cartel);
        Carga();
        EnlazaLineas(*f);
        EnlazaGrabacion(*f);
        carga = &EnlazaCargaLineas(*f);
    }
    void TearDown() override {
        EstableceCartel(nullptr);
        EntornoSolicitud::TearDown();
    }
    // The picker chooses `id` (or closes without a choice when empty).
    void Elige(const QString& tc, const QString& id) {
        anfitrion.Espera(QStringLiteral("FrmConsComprobantes"), [=](DialogoModal& d) {
            auto& p = dynamic_cast<FrmConsComprobantes&>(d);
            EXPECT_EQ(p.TC, tc);
            EXPECT_EQ(p.Filtro, QStringLiteral(" finalizada = 0 and anulada = 0 "));
            p.NroComprobante = id;
            p.Descarga();
        });
    }
    // The lines with an article: code, quantity, origin type, origin voucher.
    QStringList Lineas() {
        QStringList l;
        Grilla& g = f->MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, Col::Articulo).trimmed().isEmpty()) continue;
            l << QStringList{g.TextMatrix(r, Col::Articulo), g.TextMatrix(r, Col::Cantidad), g.TextMatrix(r, Col::TcOrigen),
                             g.TextMatrix(r, Col::CpteOrigen)}
                     .join(QLatin1Char('/'));
        }
        return l;
    }
    QString Prventa(const QString& ot) {
        Recordset rs;
        base.Datos().AbreRecordset(QStringLiteral("SELECT PRVENTA FROM V_MV_CPTE WHERE TC='OT' AND IDCOMPROBANTE=") +
                                       LiteralSQL::Texto(ot),
                                   rs);
        return rs.Fields(0).Texto();
    }

    CartelDePrueba cartel;
    CargaLineasBrisomar* carga = nullptr;
};

TEST_F(CargaLineas, OrdenDeTrabajoCargaLoQueFaltaPrepararYLosComponentes) {
    int focos = 0;
    QObject::connect(&f->MSFlexGrid2, &Grilla::FocoPedido, [&] { ++focos; });
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    // 40-16, 40-null; the fully prepared gloves give nothing; the kit gives
    // its three components with their own quantities.
    EXPECT_EQ(Lineas(), (QStringList{"TOR840/24/OT/" + kOT245, "TUE8/40/OT/" + kOT245, "ARA10/8/OT/" + kOT245,
                                     "BUL1050/4/OT/" + kOT245, "TUE10/4/OT/" + kOT245}));
    Grilla& g = f->MSFlexGrid2;
    // The validation filled the line from the article master.
    EXPECT_FALSE(g.TextMatrix(1, Col::Descripcion).isEmpty());
    EXPECT_FALSE(g.TextMatrix(1, Col::Unidad).isEmpty());
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.Col(), int(Col::Cantidad));
    EXPECT_EQ(Prventa(kOT245), QStringLiteral("000100000118X"));
    EXPECT_EQ(cartel.inicios, 1);
    EXPECT_TRUE(cartel.cancelable);
    EXPECT_EQ(cartel.titulo, QStringLiteral("Cargando Artículos"));
    ASSERT_EQ(cartel.lineas.size(), 5);
    EXPECT_EQ(cartel.lineas[0], QStringLiteral("Cargando Artículos|1 de 4|") + QString(10, QLatin1Char('|')));
    EXPECT_EQ(cartel.lineas[4], QStringLiteral("Cargando Artículos|5 de 4|") + QString(50, QLatin1Char('|')));
    EXPECT_GE(cartel.cierres, 1);
    EXPECT_FALSE(f->OmitirMensaje);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_TRUE(g.Redraw());
    EXPECT_TRUE(f->cmdCargarTomaPedido.Enabled);
    EXPECT_GE(focos, 1);   // the user goes on typing in the lines
    // The status bar shows the last line as loaded: 4 UN of TUE10.
    EXPECT_EQ(f->StatusBar1[3], QStringLiteral("Equiv 4 UN"));

    // A second load adds the lines again.
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    EXPECT_EQ(Lineas().size(), 10);
}

TEST_F(CargaLineas, PresupuestosDeLaOrden) {
    struct Caso {
        const char* nombre;
        const char* sql;   // on top of the demo
        bool carga;
        const char* prventa;
    };
    const Caso casos[] = {
        {"aprobado", "", true, "000100000118X"},
        {"no aprobado", "UPDATE V_MV_CPTE SET APROBADO=0 WHERE TC='PR' AND IDCOMPROBANTE='000100000118X'", false, ""},
        {"aprobado nulo", "UPDATE V_MV_CPTE SET APROBADO=NULL WHERE TC='PR' AND IDCOMPROBANTE='000100000118X'", true,
         "000100000118X"},
        {"no aprobado pero anulado", "UPDATE V_MV_CPTE SET APROBADO=0, ANULADA=1 WHERE TC='PR'", true, ""},
        {"sin presupuesto", "DELETE FROM V_MV_CPTE WHERE TC='PR'", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("UPDATE V_MV_CPTE SET PRVENTA=NULL WHERE TC='OT'"));
        Sql(QStringLiteral("UPDATE V_MV_CPTE SET APROBADO=1, ANULADA=0 WHERE TC='PR' AND IDCOMPROBANTE='000100000118X'"));
        if (*c.sql) Sql(QString::fromUtf8(c.sql));
        f->MSFlexGrid2.SetRows(2);
        LimpiaFilaGrilla(f->MSFlexGrid2, 1, 0);
        respuestas.Olvida();
        if (!c.carga) respuestas.Espera(Respuesta::Aceptar);
        Elige(QStringLiteral("OT"), kOT245);
        f->cmdCargarTomaPedido_Click();
        EXPECT_EQ(Lineas().size(), c.carga ? 5 : 0);
        EXPECT_EQ(Prventa(kOT245), QString::fromLatin1(c.prventa));
        if (!c.carga) {
            ASSERT_EQ(respuestas.Cajas().size(), 1);
            EXPECT_EQ(respuestas.Cajas()[0].texto,
                      QStringLiteral("El presupuesto 000100000118X NO esta aprobado, toda OT con un presupuesto no tiene "
                                     "permitido generar una salida del pañol sin estar aprobado el presupuesto"));
            EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador!"));
        }
    }
}

// Each line of a loaded order shows what accepted lines of open requisitions
// hold of its article, in its base unit: other units converted, codes that
// differ in case or trailing blanks one article, pending and rejected lines
// and every line of a finalized requisition left out. The load reads it
// once, in one statement, as the open requisitions stood when its first
// line came in: what another connection commits meanwhile shows from the
// next load on, and the store room's finalized past is not read at all.
TEST_F(CargaLineas, LaReservaDeLasLineasSeLeeUnaVezPorCargaSegunLaRegla) {
    ASSERT_NE(dynamic_cast<ConexionSQLite*>(gDatos().ConexionActual()), nullptr);
    Sql(QStringLiteral("INSERT INTO BRISOMAR (NROSOLICITUD, USUARIO, UNEGOCIO, FINALIZADA) VALUES "
                       "('000900000001X', 'OTRO', '   1', 0), ('000900000002X', 'OTRO', '   1', 1)"));
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, SECUENCIA, IDARTICULO, UNIMED, CANTIDAD, ESTADO) VALUES "
                       "('000900000001X', 1, 'TOR840', 'UN', 5, 0), "
                       "('000900000001X', 2, 'TOR840', 'CJ', 2, 0), "        // 1 CJ = 100 UN
                       "('000900000001X', 3, 'tor840   ', 'un', 1, 0), "     // the same article and unit
                       "('000900000001X', 4, 'TUE8', NULL, 2, 0), "          // no unit: the base unit
                       "('000900000001X', 5, 'TUE8', 'UN', 3, 1), "          // pending
                       "('000900000001X', 6, 'ARA10', 'UN', 4, 2), "         // rejected
                       "('000900000002X', 1, 'TOR840', 'UN', 50, 0), "       // finalized
                       "('000900000002X', 2, 'TUE8', 'UN', 7, 0)"));
    const QHash<QString, QString> reglas{{QStringLiteral("TOR840"), QStringLiteral("206")},
                                         {QStringLiteral("TUE8"), QStringLiteral("2")}};
    auto otra = base.OtraConexion();
    int vistas = 0;
    cartel.durante = [&] {
        if (++vistas != 1) return;
        otra->EjecutaLote(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, SECUENCIA, IDARTICULO, CANTIDAD, "
                                         "ESTADO) VALUES ('000900000001X', 7, 'TUE8', 7, 0)"));
    };
    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    ASSERT_EQ(Lineas().size(), 5);
    Grilla& g = f->MSFlexGrid2;
    EXPECT_EQ(g.TextMatrix(1, Col::Articulo), QStringLiteral("TOR840"));
    EXPECT_EQ(g.TextMatrix(2, Col::Articulo), QStringLiteral("TUE8"));
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(g.TextMatrix(r, Col::Reserva), reglas.value(g.TextMatrix(r, Col::Articulo), QStringLiteral("0")))
            << g.TextMatrix(r, Col::Articulo).toStdString();
    int reservas = 0;
    for (const QString& t : e.Textos)
        reservas += t.contains(QLatin1String("BrisomarDet"), Qt::CaseInsensitive) &&
                    t.contains(QLatin1String("estado = 0"), Qt::CaseInsensitive);
    EXPECT_EQ(reservas, 1);
    // The line typed after the load reads its article's reserve anew.
    EXPECT_EQ(ControStockBrsmReseva(QStringLiteral("TUE8")), 9);
}

// What is still to prepare is each quantity as TextoAMoneda reads it, four
// decimals at most, whatever the stored number's binary form.
TEST_F(CargaLineas, LoQueFaltaPrepararSeLeeConCuatroDecimales) {
    struct Caso {
        const char* cantidad;   // SQL values of the input
        const char* preparada;
        const char* linea;      // the line's quantity; none when empty
    };
    const Caso casos[] = {
        {"10.3", "0.1", "10,2"}, {"1e-5", "NULL", ""}, {"NULL", "-2.5", "2,5"},
        {"123456789012.34567", "0.00004", "123456789012,3457"}, {"-2", "-5", "3"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 - %2").arg(QString::fromLatin1(c.cantidad), QString::fromLatin1(c.preparada))
                         .toStdString());
        const QString ot = QStringLiteral("0001%1X").arg(++n, 8, 10, QLatin1Char('0'));
        Sql(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                           "DESCRIPCION, CANTIDAD, CANTIDADPREPARADA) VALUES ('OT', '%1', 0, 1, 'TUE8', 'Tuerca', %2, %3)")
                .arg(ot, QString::fromLatin1(c.cantidad), QString::fromLatin1(c.preparada)));
        f->MSFlexGrid2.SetRows(2);
        LimpiaFilaGrilla(f->MSFlexGrid2, 1, 0);
        carga->CargaOrdenTrabajo(ot);
        EXPECT_EQ(Lineas(), *c.linea ? QStringList{QStringLiteral("TUE8/%1/OT/%2").arg(QString::fromLatin1(c.linea), ot)}
                                     : QStringList());
    }
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(CargaLineas, OrdenesSinNadaQueCargarYPickerCerrado) {
    // Closed without a choice: nothing, not even a query.
    Elige(QStringLiteral("OT"), QString());
    f->cmdCargarTomaPedido_Click();
    // The finalized order, fully prepared (the banner opens for its one
    // input); an order with no inputs; one whose identifier carries an
    // apostrophe.
    for (const QString& id : {QStringLiteral("000100000240X"), QStringLiteral("000100000999X"), QStringLiteral("0001'0245X")})
        carga->CargaOrdenTrabajo(id);
    EXPECT_TRUE(Lineas().isEmpty());
    EXPECT_EQ(cartel.inicios, 1);
    EXPECT_TRUE(cartel.lineas.isEmpty());
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

TEST_F(CargaLineas, CancelarTrasNLineasConservaLoCargado) {
    cartel.cancelarTras = 3;
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    EXPECT_EQ(Lineas(), (QStringList{"TOR840/24/OT/" + kOT245, "TUE8/40/OT/" + kOT245, "ARA10/8/OT/" + kOT245}));
    EXPECT_EQ(carga->LineasCargadas(), 3);
    EXPECT_GE(cartel.cierres, 1);
    EXPECT_FALSE(carga->Cargando());
}

TEST_F(CargaLineas, MientrasCargaLosDemasComandosEstanApagados) {
    int vistas = 0;
    cartel.durante = [&] {
        ++vistas;
        EXPECT_TRUE(carga->Cargando());
        EXPECT_FALSE(f->CmdInsertar.Enabled);
        EXPECT_FALSE(f->CmdDesdeOP.Enabled);
        EXPECT_FALSE(f->CmdFinaliza.Enabled);
        EXPECT_FALSE(f->Propiedad(2));   // GRABAR
        EXPECT_FALSE(f->MSFlexGrid2.Redraw());
        // A second command from the event pump does nothing.
        f->cmdCargarTomaPedido_Click();
        f->CmdDesdeOP_Click();
        f->CmdInsertar_Click();
    };
    const bool grabar = f->Propiedad(2);
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    EXPECT_EQ(vistas, 5);
    EXPECT_EQ(Lineas().size(), 5);
    EXPECT_EQ(f->Propiedad(2), grabar);
    EXPECT_TRUE(f->CmdInsertar.Enabled);
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

// While a load runs the window takes no input and is not drawn (the
// banner, a window of its own, is); both come back when it ends.
TEST_F(CargaLineas, MientrasCargaLaVentanaNoSeDibuja) {
    static int argc = 1;
    static char nombre[] = "CargaLineasBrisomarTest";
    static char* argv[] = {nombre, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QWidget ventana;
    f->Ventana = &ventana;
    int vistas = 0;
    cartel.durante = [&] {
        ++vistas;
        EXPECT_FALSE(ventana.isEnabled());
        EXPECT_FALSE(ventana.updatesEnabled());
    };
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    f->Ventana = nullptr;
    EXPECT_EQ(vistas, 5);
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_TRUE(ventana.updatesEnabled());
}

TEST_F(CargaLineas, LineasRechazadasMarcadasYListadas) {
    // An input whose article was deleted, one suspended.
    Sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO='TUE8'"));
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET SUSPENDIDO=1 WHERE IDARTICULO='TOR840'"));
    respuestas.Espera(Respuesta::Aceptar);
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    // They stay with code, quantity and origin; the line of the article
    // that is gone keeps what the order said of it.
    EXPECT_EQ(Lineas().mid(0, 2), (QStringList{"TOR840/24/OT/" + kOT245, "TUE8/40/OT/" + kOT245}));
    Grilla& g = f->MSFlexGrid2;
    EXPECT_EQ(g.TextMatrix(2, Col::Descripcion), QStringLiteral("Tuerca hexagonal 8 mm zincada"));
    EXPECT_EQ(g.ColorLetra(1, Col::Articulo), CargaLineasBrisomar::kColorRechazo);
    EXPECT_EQ(g.ColorLetra(2, Col::Articulo), CargaLineasBrisomar::kColorRechazo);
    EXPECT_EQ(g.ColorLetra(3, Col::Articulo), 0);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("1: TOR840")));
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("2: TUE8")));
    EXPECT_EQ(carga->Rechazadas().size(), 2);
    // The whole-form validation refuses them line by line: the suspended
    // article of line 1 first...
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    f->Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("20/03/2024"));
    EXPECT_FALSE(f->Datosvalidos());
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.endsWith(QStringLiteral("\r1: TOR840 (suspendido)")));
    g.SetTextMatrix(1, Col::Cantidad, QStringLiteral("0"));
    // ...then the one whose article is gone.
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(f->Datosvalidos());
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("El artículo TUE8 de la línea 2 no existe"));
    g.SetTextMatrix(2, Col::Cantidad, QStringLiteral("0"));
    EXPECT_TRUE(f->Datosvalidos());
    // Typing over the article takes the mark away.
    g.MueveA(2, Col::Articulo);
    g.SetText(QStringLiteral("ARA10"));
    EXPECT_EQ(g.ColorLetra(2, Col::Articulo), 0);
}

TEST_F(CargaLineas, OrdenDeProduccion) {
    struct Caso { long spl; QStringList cantidades; };
    const Caso casos[] = {{0, {"0", "0", "0"}}, {3, {"24", "12", "12"}}};
    for (const Caso& c : casos) {
        Reinicia();
        EstableceCartel(&cartel);
        Carga();
        EnlazaLineas(*f);
        EnlazaCargaLineas(*f);
        f->CantidadSpl = c.spl;
        Elige(QStringLiteral("OP"), QStringLiteral("000100000031X"));
        f->CmdDesdeOP_Click();
        const QString op = QStringLiteral("000100000031X");
        EXPECT_EQ(Lineas(), (QStringList{"ARA10/" + c.cantidades[0] + "/OP/" + op, "BUL1050/" + c.cantidades[1] + "/OP/" + op,
                                         "TUE10/" + c.cantidades[2] + "/OP/" + op}));
        Grilla& g = f->MSFlexGrid2;
        EXPECT_FALSE(g.TextMatrix(1, Col::Unidad).isEmpty());
        EXPECT_FALSE(g.TextMatrix(1, Col::UnidadBase).isEmpty());
        // One empty row after the last line, the current cell on the last line.
        EXPECT_EQ(g.Rows(), 5);
        EXPECT_EQ(g.Row(), 3);
        EXPECT_TRUE(respuestas.Cajas().isEmpty());
    }
    // The external order skips the picker.
    Reinicia();
    EstableceCartel(&cartel);
    Carga();
    EnlazaLineas(*f);
    EnlazaCargaLineas(*f);
    f->OrdenExterna = QStringLiteral("000100000031X");
    f->CmdDesdeOP_Click();
    EXPECT_EQ(Lineas().size(), 3);
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

// The production order's lines come with quantity 0 and no stock figures.
// A save of them all still at 0 says so. A quantity typed on one reads its
// article's stock and reserve first, shows them, and is checked against
// them (the demo has the store-room check on).
TEST_F(CargaLineas, OrdenDeProduccionRecibeCantidadesContraElStockDelArticulo) {
    const QString op = QStringLiteral("000100000031X");
    Elige(QStringLiteral("OP"), op);
    f->CmdDesdeOP_Click();
    ASSERT_EQ(Lineas(), (QStringList{"ARA10/0/OP/" + op, "BUL1050/0/OP/" + op, "TUE10/0/OP/" + op}));
    Grilla& g = f->MSFlexGrid2;
    EXPECT_EQ(g.TextMatrix(2, Col::Stock), QString());
    const long long antes = Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR"));
    f->Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("20/03/2024"));
    respuestas.Espera(Respuesta::Aceptar);
    f->Kelvara1_Click(QStringLiteral("GRABAR"));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto,
              QStringLiteral("Ningún artículo de la solicitud tiene cantidad: las líneas con cantidad 0 no se graban. "
                             "Ingrese la cantidad de los artículos que pide."));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR")), antes);
    EXPECT_TRUE(f->HayError());
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), int(Col::Cantidad));

    // 300 bolts in stock, none reserved.
    respuestas.Olvida();
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(f->IngresaEnLinea(2, Col::Cantidad, QStringLiteral("301")));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("No hay stock suficiente para la cantidad solicitada"));
    EXPECT_EQ(g.TextMatrix(2, Col::Stock), QStringLiteral("300"));
    EXPECT_EQ(g.TextMatrix(2, Col::Reserva), QStringLiteral("0"));
    EXPECT_TRUE(f->IngresaEnLinea(2, Col::Cantidad, QStringLiteral("300")));
    EXPECT_TRUE(f->IngresaEnLinea(1, Col::Cantidad, QStringLiteral("5")));
    EXPECT_EQ(g.TextMatrix(1, Col::Stock), QStringLiteral("800"));
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    f->Kelvara1_Click(QStringLiteral("GRABAR"));
    EXPECT_EQ(respuestas.Cajas().size(), 1) << respuestas.Cajas().last().texto.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("SELECT count(*) FROM BRISOMAR")), antes + 1);
}

// A bill of materials gives its components' quantities in its own unit: the
// line keeps that unit, not the one the article is bought in.
TEST_F(CargaLineas, OrdenDeProduccionEnLaUnidadDelInsumo) {
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA='CJ' WHERE IDARTICULO='ARA10'"));
    Sql(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE) VALUES "
                       "('ARA10', 'UN', 'CJ', 50)"));
    // A bill that names no unit gives it in the component's own.
    Sql(QStringLiteral("UPDATE V_MA_INSUMOS SET IDUNIDADINSUMO=NULL WHERE IDARTICULOINSUMO='BUL1050'"));
    Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA='CJ' WHERE IDARTICULO='BUL1050'"));
    f->CantidadSpl = 3;
    Elige(QStringLiteral("OP"), QStringLiteral("000100000031X"));
    f->CmdDesdeOP_Click();
    Grilla& g = f->MSFlexGrid2;
    ASSERT_EQ(Lineas().size(), 3);
    EXPECT_EQ(g.TextMatrix(1, Col::Cantidad) + g.TextMatrix(1, Col::Unidad), QStringLiteral("24UN"));
    EXPECT_EQ(g.TextMatrix(2, Col::Cantidad) + g.TextMatrix(2, Col::Unidad), QStringLiteral("12UN"));
    // The same from a work order whose kit has those components.
    f->MSFlexGrid2.SetRows(2);
    LimpiaFilaGrilla(f->MSFlexGrid2, 1, 0);
    Elige(QStringLiteral("OT"), kOT245);
    f->cmdCargarTomaPedido_Click();
    EXPECT_EQ(Lineas().mid(2, 2), (QStringList{"ARA10/8/OT/" + kOT245, "BUL1050/4/OT/" + kOT245}));
    EXPECT_EQ(g.TextMatrix(3, Col::Unidad), QStringLiteral("UN"));
    EXPECT_EQ(g.TextMatrix(4, Col::Unidad), QStringLiteral("UN"));
}

TEST_F(CargaLineas, InsertarArticulosDeUnFiltro) {
    // Through the dialog: a family and a type.
    Recordset rs;
    base.Datos().AbreRecordset(QStringLiteral("SELECT IDFAMILIA, IDTIPO, COUNT(*) FROM V_MA_ARTICULOS WHERE IDFAMILIA IS NOT NULL "
                                              "AND IDTIPO IS NOT NULL GROUP BY IDFAMILIA, IDTIPO ORDER BY 3 DESC"),
                               rs);
    ASSERT_FALSE(rs.Eof());
    const QString familia = rs.Fields(0).Texto().trimmed(), tipo = rs.Fields(1).Texto().trimmed();
    const long n = long(rs.Fields(2).ComoEntero());
    anfitrion.Espera(QStringLiteral("FrmFiltrosCarga"), [&](DialogoModal& d) {
        auto& dlg = dynamic_cast<FrmFiltrosCarga&>(d);
        EXPECT_TRUE(dlg.Proveedores.Text().isEmpty());
        dlg.Familias.SetText(familia);
        dlg.Marcas.SetText(tipo);
        dlg.CmdAceptar_Click();
    });
    f->CmdInsertar_Click();
    const QStringList l = Lineas();
    ASSERT_EQ(l.size(), n);
    for (const QString& linea : l) EXPECT_TRUE(linea.endsWith(QStringLiteral("/0//"))) << linea.toStdString();
    EXPECT_EQ(cartel.lineas.size(), n);

    // Cancelled, a filter that selects nothing, codes with apostrophes.
    anfitrion.Espera(QStringLiteral("FrmFiltrosCarga"), [](DialogoModal& d) { dynamic_cast<FrmFiltrosCarga&>(d).CmdCancelar_Click(); });
    f->CmdInsertar_Click();
    FiltroCarga nada;
    nada.Listas << ListaFiltro{QStringLiteral("Familias"), {QStringLiteral("ZZ")}, false}
                << ListaFiltro{QStringLiteral("Proveedores"), {QStringLiteral("O'B"), QStringLiteral("x') or 1=1 --")}, false};
    carga->CargaArticulos(nada);
    EXPECT_EQ(Lineas().size(), n);
    EXPECT_EQ(cartel.inicios, 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

// A step of a load that fails shows the database's own error number; Retry
// runs that step again and the load goes on, any other answer ends it.
TEST_F(CargaLineas, UnPasoQueFallaSeReintentaOTerminaLaCarga) {
    struct Caso {
        const char* nombre;
        const char* sentencia;   // the first text that starts so fails once
        int respuesta;
        int lineas;
        const char* prventa;
    };
    const Caso casos[] = {
        {"vínculo del presupuesto, reintentar", "UPDATE V_MV_CPTE SET PRVENTA", Respuesta::Reintentar, 5, "000100000118X"},
        {"vínculo del presupuesto, anular", "UPDATE V_MV_CPTE SET PRVENTA", Respuesta::Abortar, 0, ""},
        {"insumos, reintentar", "SELECT * FROM V_MV_CPTEINSUMOS", Respuesta::Reintentar, 5, "000100000118X"},
        {"componentes, reintentar", "SELECT * FROM V_MA_ARTICULOS a inner join", Respuesta::Reintentar, 5,
         "000100000118X"},
        {"componentes, anular", "SELECT * FROM V_MA_ARTICULOS a inner join", Respuesta::Abortar, 0, "000100000118X"},
    };
    auto envuelta = std::make_unique<ConexionEnvuelta>(gDatos().CambiaConexion(nullptr));
    ConexionEnvuelta& e = *envuelta;
    gDatos().CambiaConexion(std::move(envuelta));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql(QStringLiteral("UPDATE V_MV_CPTE SET PRVENTA=NULL WHERE TC='OT'"));
        f->MSFlexGrid2.SetRows(2);
        LimpiaFilaGrilla(f->MSFlexGrid2, 1, 0);
        respuestas.Olvida();
        bool fallo = false;
        e.Antes = [&](const QString& sql) {
            if (fallo || !sql.startsWith(QString::fromLatin1(c.sentencia))) return;
            fallo = true;
            throw Falla(547, QStringLiteral("The statement conflicted with the FOREIGN KEY constraint."));
        };
        respuestas.Espera(c.respuesta);
        carga->CargaOrdenTrabajo(kOT245);
        e.Antes = nullptr;
        EXPECT_TRUE(fallo);
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_TRUE(respuestas.Cajas()[0].texto.startsWith(QStringLiteral("Error 547 en cmdCargarTomaPedido_Click")))
            << respuestas.Cajas()[0].texto.toStdString();
        EXPECT_EQ(Lineas().size(), c.lineas);
        EXPECT_EQ(Prventa(kOT245), QString::fromLatin1(c.prventa));
        EXPECT_FALSE(carga->Cargando());
    }
}

// Another program holds the database's write lock when the load writes the
// budget link: the load asks as GRABAR does, never with a raw error number;
// Cancelar loads nothing and leaves the requisition as it was, Reintentar
// loads the order once the lock is let go.
TEST_F(CargaLineas, UnaBaseOcupadaSePreguntaComoAlGrabar) {
    Sql(QStringLiteral("UPDATE V_MV_CPTE SET PRVENTA=NULL WHERE TC='OT'"));
    auto otra = base.OtraConexion();
    otra->EjecutaLote(QStringLiteral("BEGIN TRANSACTION"));
    otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
    ASSERT_EQ(otra->Errors().Count(), 0);
    gDatos().Conexion().SetCommandTimeout(1);
    respuestas.Espera(Respuesta::Cancelar);
    carga->CargaOrdenTrabajo(kOT245);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    const CajaMostrada caja = respuestas.Cajas()[0];
    EXPECT_TRUE(caja.texto.startsWith(QStringLiteral("La base de datos está ocupada por otro usuario: se esperó 1 segundos")))
        << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains(QStringLiteral("No se cargó ningún artículo.")));
    EXPECT_EQ(caja.estilo & 7, int(Estilo::ReintentarCancelar));
    EXPECT_TRUE(Lineas().isEmpty());
    EXPECT_EQ(Prventa(kOT245), QString());
    EXPECT_FALSE(carga->Cargando());

    respuestas.Olvida();
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.AlMostrar = [&](const CajaMostrada&) { otra->EjecutaLote(QStringLiteral("ROLLBACK TRANSACTION")); };
    carga->CargaOrdenTrabajo(kOT245);
    EXPECT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(Lineas().size(), 5);
    EXPECT_EQ(Prventa(kOT245), QStringLiteral("000100000118X"));
}

// The database file replaced by another while the window has it open: the
// load cannot write the order's budget link, and says so in one box with
// Aceptar alone (trying again could never help), with no error number and
// no routine's name; nothing is loaded.
TEST_F(CargaLineas, UnArchivoReemplazadoSeAvisaSinReintentar) {
    Sql(QStringLiteral("UPDATE V_MV_CPTE SET PRVENTA=NULL WHERE TC='OT'"));
    const QString otro = QDir(base.Carpeta()).filePath(QStringLiteral("otro.db"));
    ASSERT_TRUE(BaseEmbebida::Crea(otro, false, nullptr));
    ASSERT_TRUE(QFile::rename(base.Archivo(), base.Archivo() + QStringLiteral(".aparte")));
    ASSERT_TRUE(QFile::rename(otro, base.Archivo()));
    respuestas.Espera(Respuesta::Aceptar);
    carga->CargaOrdenTrabajo(kOT245);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    const CajaMostrada caja = respuestas.Cajas()[0];
    EXPECT_TRUE(caja.texto.startsWith(QStringLiteral("No se cargó ningún artículo."))) << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains(QStringLiteral("fue borrado o reemplazado"))) << caja.texto.toStdString();
    EXPECT_FALSE(caja.texto.contains(QStringLiteral("cmdCargarTomaPedido_Click")));
    EXPECT_EQ(caja.estilo & 7, int(Estilo::SoloAceptar));
    EXPECT_EQ(caja.titulo, QStringLiteral("Aviso al operador"));
    EXPECT_TRUE(Lineas().isEmpty());
    EXPECT_FALSE(carga->Cargando());
    Reinicia();
    QFile::remove(base.Archivo());
    ASSERT_TRUE(QFile::rename(base.Archivo() + QStringLiteral(".aparte"), base.Archivo()));
}

// A requisition brought in from the pending list is stored and cannot be
// saved again: the loaders do not add lines to it.
TEST_F(CargaLineas, NoSeCargaSobreUnaSolicitudGrabada) {
    EnlazaPendientes(*f, nullptr);
    f->MSFlexGrid1.MueveA(1, 0);
    f->MSFlexGrid1_DblClick();
    ASSERT_TRUE(f->SolicitudCargada);
    const QStringList antes = Lineas();
    for (auto comando : {&FrmBrisomar::cmdCargarTomaPedido_Click, &FrmBrisomar::CmdDesdeOP_Click,
                         &FrmBrisomar::CmdInsertar_Click}) {
        respuestas.Olvida();
        respuestas.Espera(Respuesta::Aceptar);
        (f.get()->*comando)();
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("NUEVO")));
    }
    respuestas.Espera(Respuesta::Aceptar);
    carga->CargaOrdenTrabajo(kOT245);
    EXPECT_EQ(Lineas(), antes);
    EXPECT_EQ(cartel.inicios, 0);
    EXPECT_EQ(anfitrion.Pendientes(), 0);
}

// An order of 2,000 inputs loads whole and counts past any 16-bit limit
// of the banner.
TEST_F(CargaLineas, OrdenGrande) {
    QString sql = QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                                 "DESCRIPCION, CANTIDAD, CANTIDADPREPARADA) VALUES ");
    for (int i = 1; i <= 2000; ++i)
        sql += QStringLiteral("%1('OT', '000100000777X', 0, %2, 'TOR840', 'Tornillo', 2, 1)").arg(i > 1 ? "," : "").arg(i);
    // Decimals that binary floating point does not hold exactly.
    sql += QStringLiteral(",('OT', '000100000777X', 0, 2001, 'TUE8', 'Tuerca', 10.3, 0.1)");
    Sql(sql);
    carga->CargaOrdenTrabajo(QStringLiteral("000100000777X"));
    EXPECT_EQ(Lineas().back(), QStringLiteral("TUE8/10,2/OT/000100000777X"));
    f->MSFlexGrid2.SetRows(f->MSFlexGrid2.Rows() - 1);
    EXPECT_EQ(Lineas().size(), 2000);
    EXPECT_EQ(carga->LineasCargadas(), 2001);
    EXPECT_EQ(cartel.lineas.back().section(QLatin1Char('|'), 1, 1), QStringLiteral("2001 de 2001"));
}

}  // namespace

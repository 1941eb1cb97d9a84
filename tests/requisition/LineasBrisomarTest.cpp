// The requisition lines: the field validation of header boxes and lines, and
// the lines grid's editor keys, on the demo database.
#include "EntornoSolicitud.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Teclas.h"
#include "requisition/LineasBrisomar.h"
#include "requisition/ValidaBrisomar.h"
#include "startup/Rutinas.h"
#include <sqlite3.h>
#include <QMap>
#include <functional>

namespace {

const QString kAviso = QStringLiteral("Aviso al operador...");

class LineasTest : public EntornoSolicitud {
protected:
    // Runs the base set-up first, since everything after it reaches through f; EnlazaLineas hands
    // back the LineasBrisomar whose key and editor handlers the tests call directly through
    // lineas.
    void SetUp() override {
        EntornoSolicitud::SetUp();
        Carga();
        lineas = &EnlazaLineas(*f);
        f->InicializaGrids();
    }
    // Every grid read and write in these tests goes to MSFlexGrid2, the lines grid.
    Grilla& g() { return f->MSFlexGrid2; }
    // Fills a line's cells from a column map.
    void Linea(int fila, const QMap<int, QString>& celdas) {
        // Grows the grid only as far as the row needs and never shrinks it: writing row 3 of a
        // 2-row grid sets 4 rows.
        if (g().Rows() <= fila) g().SetRows(fila + 1);
        // Only the columns in the map are written; every other cell keeps its text, which lets
        // preparations stack, as EnKilos does over EnCajas.
        for (auto it = celdas.begin(); it != celdas.end(); ++it) g().SetTextMatrix(fila, it.key(), it.value());
    }
    // Collects every column of one row in column order, so two states of a line can be compared
    // whole.
    QStringList Fila(int fila) {
        QStringList r;
        for (int c = 0; c < g().Cols(); ++c) r << g().TextMatrix(fila, c);
        return r;
    }
    // Validates `texto` in the editor bound to column `col` of row 1.
    void ValidaCelda(int col, const QString& texto) {
        // The cursor must sit on the cell before the editor is bound to its column and given the
        // text, so CampoValida judges the text typed for row 1, column col.
        g().MueveA(1, col);
        lineas->editor.Vincula(col);
        f->txtEdit2.SetText(texto);
        f->CampoValida(f->txtEdit2);
    }
    // Stays null until SetUp has linked the lines.
    LineasBrisomar* lineas = nullptr;
};

// ---- Validation --------------------------------------------------------------

struct CasoValida {
    // Used as the generated test name and by PrintTo, so it must be a valid test-name identifier.
    const char* nombre;
    QString campo;      // a header or template data field; empty: the grid column
    int col;            // grid column (editor binding) when campo is empty
    QString texto;
    // Runs before the box or cell is filled, to set up the row and the database the verdict
    // depends on.
    std::function<void(LineasTest&)> prepara;
    // The expected value of HayError after validation.
    bool rechaza;
    QString mensaje;    // the message box; "CAMPO_VALIDA" for the error dialog; empty: none
    // Only the listed columns are compared; an empty map checks nothing on the row.
    QMap<int, QString> linea;   // row 1 afterwards
    // A null string skips the check, and it is only checked when campo names a box; "12" padded to
    // "0012" is one such result.
    QString textoCaja = {};     // the header box afterwards (padding)
};

// A filled line on row 1 that a refused article code must leave as it was, column by column.
const QMap<int, QString> kLineaVieja{{0, QStringLiteral("ARA10")}, {1, QStringLiteral("Arandela")},
                                     {3, QStringLiteral("UN")},   {4, QStringLiteral("5")},
                                     {14, QStringLiteral("800")}, {15, QStringLiteral("0")}};
// The exact message texts the refusals must show; the cases compare them character for character.
const QString kSuspendido = QStringLiteral(
    "El Código Informado se encuentra suspendido, para utilizarlo debe habilitarlo desde Maestro de Articulos");
const QString kNoCorrecto = QStringLiteral("El Código Informado no es Correcto");
const QString kSinStock = QStringLiteral("No hay stock suficiente para la cantidad solicitada");
const QString kNoNumerico = QStringLiteral("Debe ingresar un valor numérico!!!");
const QString kFechaMala = QStringLiteral("La Fecha Ingresada no es válida!!!");

// Declared ahead because its body casts to LineasValidaTest, which is defined further down.
void LineaVieja(LineasTest& t);

// A preparation that leaves the fixture's starting state untouched.
const std::function<void(LineasTest&)> kNada = [](LineasTest&) {};

// Builds the expected row after a line is cleared: columns desde to 15 empty and, when desde is
// above zero, column 0 holding articulo; Vacia(1, "ARA10") gives {0:"ARA10", 1..15:""}.
QMap<int, QString> Vacia(int desde, const QString& articulo = {}) {
    QMap<int, QString> m;
    if (desde > 0) m[0] = articulo;
    for (int c = desde; c < 16; ++c) m[c] = QString();
    return m;
}

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const CasoValida& c, std::ostream* os) { *os << c.nombre; }

// Exposes the fixture's protected helpers through public methods so the free preparation functions
// below, which get a LineasTest&, can reach them by casting.
class LineasValidaTest : public LineasTest, public ::testing::WithParamInterface<CasoValida> {
public:
    void Llena(const QMap<int, QString>& m) { Linea(1, m); }
    // Deleting first makes each setting single-valued; a null valor leaves the key absent
    // altogether, while an empty but non-null one stores an empty value.
    void Configura(const QString& clave, const QString& valor) {
        Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ") + LiteralSQL::Texto(clave));
        if (!valor.isNull())
            Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (%1, %2)")
                    .arg(LiteralSQL::Texto(clave), LiteralSQL::Texto(valor)));
    }
    // With this flag set, ArticuloGrabando shows a suspended article passing without a message.
    void Grabando() { f->Grabando = true; }
    void Ejecuta(const QString& sql) { Sql(sql); }
    FrmBrisomar& V() { return *f; }
    // Writes the text of the header box that Campo finds for the data field named.
    void Caja(const char* campo, const QString& texto) { f->Campo(QString::fromLatin1(campo)).SetText(texto); }
};

// The cast holds because every preparation is run only from LineasValidaTest cases.
void LineaVieja(LineasTest& t) { static_cast<LineasValidaTest&>(t).Llena(kLineaVieja); }

// Returns a copy of m with mas's entries written over it: Con(kGuantes, {{4, "7"}}) is kGuantes
// with quantity "7" instead of "1".
QMap<int, QString> Con(QMap<int, QString> m, const QMap<int, QString>& mas) {
    for (auto it = mas.begin(); it != mas.end(); ++it) m[it.key()] = it.value();
    return m;
}

// A line of an article whose stock in the default deposit is `stock` and
// of which an open requisition holds `reserva`, as the database says: the
// check reads the figures there, whatever a line's cells show.
std::function<void(LineasTest&)> Stock(const QString& stock, const QString& reserva, const QString& articulo = QStringLiteral("ARA10")) {
    // Captures by value because the lambda runs later, inside the test, after Stock has returned.
    return [=](LineasTest& t) {
        auto& v = static_cast<LineasValidaTest&>(t);
        // "*" is a free line's code: no database rows are touched and only column 0 is set.
        if (articulo != QLatin1String("*")) {
            const QString a = LiteralSQL::Texto(articulo);
            // Both deletes clear earlier figures for the article so the check sees only the stock
            // and open reserve given here.
            v.Ejecuta(QStringLiteral("DELETE FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = ") + a);
            v.Ejecuta(QStringLiteral("DELETE FROM BRISOMARDET WHERE ESTADO = 0 AND IDARTICULO = ") + a);
            // The figures are written with the comma as decimal mark; SQL needs a dot, so "7,5"
            // becomes 7.5.
            const auto numero = [](QString t) { return t.replace(QLatin1Char(','), QLatin1Char('.')); };
            // An empty stock inserts no balance row at all, and an empty reserve no open
            // requisition line.
            if (!stock.isEmpty())
                v.Ejecuta(QStringLiteral("INSERT INTO STK_SALDOS_UNIDADES (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK) "
                                         "VALUES (%1, 'UN', '0001', %2)")
                              .arg(a, numero(stock)));
            // The reserve goes in as a line of another open requisition (ESTADO 0), so with stock
            // 10 and reserve 4 the free amount is 6: CantidadIgualDisponible's 6 passes and
            // CantidadSobreDisponible's 7 is refused.
            if (!reserva.isEmpty())
                v.Ejecuta(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, UNIMED, CANTIDAD, ESTADO, "
                                         "USUARIO, SECUENCIA) VALUES ('000100000002X', %1, 'UN', %2, 0, 'ANA', 9)")
                              .arg(a, numero(reserva)));
        }
        // Only the article code goes into row 1; the other cells keep whatever the grid held.
        v.Llena({{0, articulo}});
    };
}

const QString kTopeCantidad = QStringLiteral("La cantidad debe ser menor que 100000000000000");

// Turns the stock check off through the ValidaCantidadPañol setting; the column bound still
// applies, as CantidadFueraDeLaColumna shows.
const std::function<void(LineasTest&)> SinControl = [](LineasTest& t) {
    static_cast<LineasValidaTest&>(t).Configura(QStringLiteral("ValidaCantidadPañol"), QStringLiteral("NO"));
};
// A line of screws bought in boxes (1 CJ = 100 UN in the demo), 850 UN in
// stock; EnUnidades: a line of 24 UN of them (a work order's), before the
// article is confirmed again.
const std::function<void(LineasTest&)> EnCajas = [](LineasTest& t) {
    // With 1 CJ = 100 UN and 850 UN in stock, 8 CJ (800 UN) passes and 9 CJ (900 UN) is refused by
    // the CantidadEnCajas cases.
    static_cast<LineasValidaTest&>(t).Llena({{0, QStringLiteral("TOR840")},
                                              {3, QStringLiteral("CJ")},
                                              {11, QStringLiteral("UN")},
                                              {14, QStringLiteral("850")},
                                              {15, QStringLiteral("0")}});
};
// The same screws as a work order's input loaded in KG, which they have no
// equivalence for: 24 KG.
const std::function<void(LineasTest&)> EnKilos = [](LineasTest& t) {
    // Reuses the box line and only relabels its unit and quantity, so column 11 still says UN and
    // the stock cell 850.
    EnCajas(t);
    static_cast<LineasValidaTest&>(t).Llena({{3, QStringLiteral("KG")}, {4, QStringLiteral("24")}});
};
const std::function<void(LineasTest&)> EnUnidades = [](LineasTest& t) {
    // Makes CJ the article's purchase unit in the master before the UN line is written, so the
    // line's unit differs from the one a fresh entry would take.
    static_cast<LineasValidaTest&>(t).Ejecuta(
        QStringLiteral("UPDATE V_MA_ARTICULOS SET UD_CPRA='CJ' WHERE IDARTICULO='TOR840'"));
    static_cast<LineasValidaTest&>(t).Llena({{0, QStringLiteral("TOR840")}, {3, QStringLiteral("UN")}, {4, QStringLiteral("24")}});
};

// The same line of screws in a unit they have no equivalence for.
std::function<void(LineasTest&)> EnUnidadAjena(const QString& cantidad) {
    return [cantidad](LineasTest& t) {
        // Starts from the 24 UN line and relabels its unit as PAR, keeping the master change
        // EnUnidades made.
        EnUnidades(t);
        static_cast<LineasValidaTest&>(t).Llena({{3, QStringLiteral("PAR")}, {4, cantidad}});
    };
}

// The row typing "guanit" must produce: the lowercase code still finds the article, column 9 stays
// empty, and the quantity starts at "1".
const QMap<int, QString> kGuantes{{1, QStringLiteral("Guantes de nitrilo talle 9")},
                                  {3, QStringLiteral("PAR")},
                                  {4, QStringLiteral("1")},
                                  {5, QStringLiteral("3,5")},
                                  {8, QStringLiteral("Protección personal")},
                                  {9, QString()},
                                  {10, QStringLiteral("2000000000079")},
                                  {11, QStringLiteral("PAR")},
                                  {14, QStringLiteral("24")},
                                  {15, QStringLiteral("10")}};

// Runs one table case: prepare, fill the box or cell, queue the expected answer, validate, then
// check verdict, message, row and box.
TEST_P(LineasValidaTest, VeredictoMensajeYRenglon) {
    const CasoValida& c = GetParam();
    // The preparation must run first, since what it writes is what validation reads.
    c.prepara(*this);
    // Used when IndiceCampo finds no box for the field (index below zero), so fields that are not
    // among TxtFields can still be validated.
    CampoTexto suelta(QStringLiteral("Suelta"));
    CampoTexto* caja = nullptr;
    if (!c.campo.isEmpty()) {
        const int i = f->Campos.IndiceCampo(c.campo, f->TxtFields);
        caja = i >= 0 ? f->TxtFields[i] : &suelta;
        // Set even on a box found by name, so validation dispatches on exactly the field the case
        // names.
        caja->DataField = c.campo;
        caja->SetText(c.texto);
    }
    // The answer is queued before validation because the box appears during it: Abortar for the
    // CAMPO_VALIDA error dialog, Aceptar for a plain message.
    if (!c.mensaje.isEmpty()) respuestas.Espera(c.mensaje == QLatin1String("CAMPO_VALIDA") ? Respuesta::Abortar : Respuesta::Aceptar);
    respuestas.Olvida();
    // Header fields are validated on their box; grid columns go through the line editor on row 1.
    if (caja) f->CampoValida(*caja);
    else ValidaCelda(c.col, c.texto);

    EXPECT_EQ(f->HayError(), c.rechaza);
    if (c.mensaje.isEmpty()) {
        // On failure the text of the first unexpected box is printed.
        EXPECT_TRUE(respuestas.Cajas().isEmpty()) << respuestas.Cajas().value(0).texto.toStdString();
    } else {
        // Exactly one box: a refusal shows its message once.
        ASSERT_EQ(respuestas.Cajas().size(), 1);
        const CajaMostrada& m = respuestas.Cajas().first();
        if (c.mensaje == QLatin1String("CAMPO_VALIDA")) {
            // For the error dialog only the text is checked; its title and style are not compared.
            EXPECT_TRUE(m.texto.contains(QLatin1String("CAMPO_VALIDA"))) << m.texto.toStdString();
        } else {
            EXPECT_EQ(m.texto, c.mensaje);
            EXPECT_EQ(m.titulo, kAviso);
            // Plain refusals are critical boxes with only an OK button.
            EXPECT_EQ(m.estilo, Estilo::Critico | Estilo::SoloAceptar);
        }
    }
    for (auto it = c.linea.begin(); it != c.linea.end(); ++it)
        EXPECT_EQ(g().TextMatrix(1, it.key()), it.value()) << "columna " << it.key();
    // Needs a box: for grid cases caja stays null and textoCaja is ignored.
    if (!c.textoCaja.isNull() && caja) {
        EXPECT_EQ(caja->Text(), c.textoCaja);
    }
    // Whatever the outcome, OmitirMensaje ends every validation cleared.
    EXPECT_FALSE(f->OmitirMensaje);
}

// Decodes the literals as UTF-8 so texts with accents and ñ compare equal to what the program
// shows.
const auto S = [](const char* t) { return QString::fromUtf8(t); };

// Worked figures from the table: stock 10 with reserve 4 leaves 6, so 6 passes and 7 fails;
// 0,00004 rounds to 0 at four decimals and is refused while 0,00006 rounds to 0,0001 and passes;
// SUCURSAL "12" becomes "0012" and NUMERO "345" becomes "00000345", while "A1" is left as typed;
// "7*TUE8" takes 7 as the line's quantity and checks it as if typed, so "601*TUE8" is refused
// against TUE8's 600 in stock.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineasValidaTest,
    ::testing::Values(
        // Header boxes.
        CasoValida{"FechaVacia", S("FECHA"), 0, S(""), kNada, true, S("Se debe informar el Campo: FECHA")},
        CasoValida{"FechaInexistente", S("FECHA"), 0, S("31/02/2026"), kNada, true, kFechaMala},
        CasoValida{"FechaCeros", S("FECHA"), 0, S("00/00/0000"), kNada, true, kFechaMala},
        CasoValida{"FechaHoy", S("FECHA"), 0, S("hoy"), kNada, true, kFechaMala},
        CasoValida{"FechaBisiesta", S("FECHA"), 0, S("29/02/2024"), kNada, false, {}},
        CasoValida{"FechaConHora", S("FECHA"), 0, S("06/03/2024 09:15:30"), kNada, false, {}},
        CasoValida{"FechaSoloHora", S("FECHA"), 0, S("09:15"), kNada, true, kFechaMala},
        CasoValida{"FechaSoloHoraConSegundos", S("FECHA"), 0, S("09:15:30"), kNada, true, kFechaMala},
        CasoValida{"EntregaVacia", S("FECHACOMPROMETIDO"), 0, S(""), kNada, true, S("Debe informar la fecha!!!")},
        CasoValida{"EntregaMala", S("FECHACOMPROMETIDO"), 0, S("32/01/2024"), kNada, true, kFechaMala},
        CasoValida{"EntregaMismoDia", S("FECHACOMPROMETIDO"), 0, S("12/03/2024"), kNada, false, {}},
        CasoValida{"EntregaAnterior", S("FECHACOMPROMETIDO"), 0, S("11/03/2024"), kNada, true,
                   S("La Fecha de entrega no puede ser inferior a la de carga!!!")},
        CasoValida{"EntregaConCargaMala", S("FECHACOMPROMETIDO"), 0, S("13/03/2024"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Caja("FECHA", S("hoy")); }, true,
                   S("CAMPO_VALIDA")},
        CasoValida{"EntregaConCargaConHora", S("FECHACOMPROMETIDO"), 0, S("12/03/2024"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Caja("FECHA", S("12/03/2024 10:22:05")); },
                   false, {}},
        CasoValida{"SucursalRellena", S("SUCURSAL"), 0, S("12"), kNada, false, {}, {}, S("0012")},
        CasoValida{"NumeroRelleno", S("NUMERO"), 0, S("345"), kNada, false, {}, {}, S("00000345")},
        CasoValida{"SucursalTexto", S("SUCURSAL"), 0, S("A1"), kNada, false, {}, {}, S("A1")},
        CasoValida{"LetraVacia", S("LETRA"), 0, S(" "), kNada, true, S("Se debe informar el Campo: LETRA")},
        CasoValida{"ComentarioVacio", S("Comentario"), 0, S(""), kNada, false, {}},
        // Article.
        CasoValida{"ArticuloVacioLimpia", {}, 0, S("  "), LineaVieja, false, {}, Vacia(1, S("ARA10"))},
        CasoValida{"ArticuloLibre", {}, 0, S("*"), LineaVieja, false, {}, kLineaVieja},
        CasoValida{"ArticuloInexistente", {}, 0, S("NOEXISTE"), LineaVieja, true, kNoCorrecto, kLineaVieja},
        CasoValida{"ArticuloApostrofe", {}, 0, S("O'BRIEN%"), LineaVieja, true, kNoCorrecto, kLineaVieja},
        CasoValida{"ArticuloLargo", {}, 0, S("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), LineaVieja, true, kNoCorrecto,
                   kLineaVieja},
        CasoValida{"ArticuloSuspendido", {}, 0, S("TRAPO"), LineaVieja, true, kSuspendido, kLineaVieja},
        CasoValida{"ArticuloBloqueado", {}, 0, S("PINTAM"), LineaVieja, true,
                   S("El Código Informado se encuentra bloqueado para compras.\r\nPara utilizarlo debe habilitarlo "
                     "desde Maestro de Articulos"),
                   kLineaVieja},
        CasoValida{"ArticuloLlena", {}, 0, S("guanit"), kNada, false, {}, kGuantes},
        CasoValida{"ArticuloConservaCantidad", {}, 0, S("GUANIT"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Llena({{4, S("7")}}); }, false, {},
                   Con(kGuantes, {{4, S("7")}})},
        CasoValida{"ArticuloPorCodigoDeBarra", {}, 0, S("2000000000017"), kNada, false, {},
                   {{1, S("Tornillo hexagonal 8 x 40 mm zincado")}, {3, S("UN")}, {14, S("850")}}},
        CasoValida{"ArticuloGrabando", {}, 0, S("TRAPO"),
                   [](LineasTest& t) {
                       // A refused code needs the old line present to show that nothing in it was
                       // overwritten.
                       LineaVieja(t);
                       // With the saving flag on, the suspended TRAPO is let through silently and
                       // the line stays as it was.
                       static_cast<LineasValidaTest&>(t).Grabando();
                   },
                   false, {}, kLineaVieja},
        // "qty*code": the quantity is the line's, checked as a typed one.
        CasoValida{"ArticuloConCantidad", {}, 0, S("7*TUE8"), LineaVieja, false, {},
                   {{0, S("TUE8")}, {3, S("UN")}, {4, S("7")}, {14, S("600")}}},
        CasoValida{"ArticuloConCantidadSinStock", {}, 0, S("601*TUE8"), LineaVieja, true, kSinStock, kLineaVieja},
        CasoValida{"ArticuloConCantidadNegativa", {}, 0, S("-2*TUE8"), LineaVieja, true,
                   S("La cantidad debe ser mayor a cero"), kLineaVieja},
        CasoValida{"ArticuloConCantidadCero", {}, 0, S("0*TUE8"), LineaVieja, true, kNoCorrecto, kLineaVieja},
        CasoValida{"ArticuloConCantidadFueraDeLaColumna", {}, 0, S("1e308*TUE8"), LineaVieja, true, kTopeCantidad,
                   kLineaVieja},
        CasoValida{"ArticuloConCantidadQueQuedaEnCero", {}, 0, S("0,00004*TUE8"), LineaVieja, true,
                   S("La cantidad es demasiado pequeña: se guarda con cuatro decimales y quedaría en cero"), kLineaVieja},
        // A quantity kept keeps the unit it is in while the article knows it.
        CasoValida{"ArticuloConservaUnidad", {}, 0, S("TOR840"), EnUnidades, false, {},
                   {{3, S("UN")}, {4, S("24")}}},
        // On its own article even a unit the article does not know: 24 PAR
        // relabelled would be 24 CJ.
        CasoValida{"ArticuloUnidadAjena", {}, 0, S("TOR840"), EnUnidadAjena(S("24")), false, {},
                   {{3, S("PAR")}, {4, S("24")}}},
        // Another article that does not know it takes the quantity in its own
        // unit, checked there as typed (800 washers in stock).
        CasoValida{"ArticuloOtroUnidadAjena", {}, 0, S("ARA10"), EnUnidadAjena(S("24")), false, {},
                   {{1, S("Arandela plana 10 mm")}, {3, S("UN")}, {4, S("24")}}},
        CasoValida{"ArticuloOtroUnidadAjenaSinStock", {}, 0, S("ARA10"), EnUnidadAjena(S("900")), true, kSinStock,
                   {{0, S("TOR840")}, {3, S("PAR")}, {4, S("900")}}},
        // Another article whose input in the line's origin order is in the
        // line's unit keeps it: the save takes a line in that unit.
        CasoValida{"ArticuloOtroUnidadDeSuInsumo", {}, 0, S("ARA10"),
                   [](LineasTest& t) {
                       // A 24 KG line of screws bound to a work order; switching it to ARA10 keeps
                       // the KG unit only because the order holds ARA10 as an input in KG.
                       EnKilos(t);
                       auto& v = static_cast<LineasValidaTest&>(t);
                       // The origin type and number tie the line to the order the insert below
                       // creates.
                       v.Llena({{12, S("OT")}, {13, S("000100000245X")}});
                       // The input's KG unit is what lets the line keep KG and 24 after the
                       // article changes.
                       v.Ejecuta(S("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, "
                                   "IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) VALUES ('OT', "
                                   "'000100000245X', 0, 9, 'ARA10', 'Arandela plana 10 mm', 'KG', 30, 0)"));
                   },
                   false, {}, {{1, S("Arandela plana 10 mm")}, {3, S("KG")}, {4, S("24")}}},
        CasoValida{"ArticuloSinDepositoDefault", {}, 0, S("TUE8"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Configura(S("DepositoDefault"), QString()); },
                   false, {}, {{14, S("2100")}, {15, S("0")}}},
        // Quantity against stock less reserve.
        CasoValida{"CantidadIgualDisponible", {}, 4, S("6"), Stock(S("10"), S("4")), false, {}},
        CasoValida{"CantidadSobreDisponible", {}, 4, S("7"), Stock(S("10"), S("4")), true, kSinStock},
        CasoValida{"CantidadCero", {}, 4, S("0"), Stock(S("10"), S("4")), false, {}},
        CasoValida{"CantidadNegativa", {}, 4, S("-1"), Stock(S("10"), S("4")), true, S("La cantidad debe ser mayor a cero")},
        CasoValida{"CantidadNegativaDecimal", {}, 4, S("-0,5"), Stock(S("10"), S("4")), true,
                   S("La cantidad debe ser mayor a cero")},
        CasoValida{"CantidadVacia", {}, 4, S(""), Stock(S("10"), S("4")), true, kNoNumerico},
        CasoValida{"CantidadLetras", {}, 4, S("abc"), Stock(S("10"), S("4")), true, kNoNumerico},
        CasoValida{"CantidadComa", {}, 4, S("1,5"), Stock(S("10"), S("4")), false, {}},
        CasoValida{"CantidadPunto", {}, 4, S("1.5"), Stock(S("10"), S("4")), false, {}},
        CasoValida{"CantidadEnorme", {}, 4, S("1e12"), Stock(S("10"), S("4")), true, kSinStock},
        CasoValida{"CantidadSinControl", {}, 4, S("1e12"),
                   [](LineasTest& t) {
                       // Builds the same 10 with 4 reserved as the stock cases, then turns the
                       // control off, so 1e12 passes where CantidadEnorme refuses it.
                       Stock(S("10"), S("4"))(t);
                       static_cast<LineasValidaTest&>(t).Configura(S("ValidaCantidadPañol"), S("NO"));
                   },
                   false, {}},
        // Whatever the stock control says, the value has to fit its column.
        CasoValida{"CantidadFueraDeLaColumna", {}, 4, S("1e308"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Configura(S("ValidaCantidadPañol"), S("NO")); },
                   true, kTopeCantidad},
        CasoValida{"CantidadUnaCifraDeMas", {}, 4, S("100000000000000"), Stock(S("99999999999999"), S("0")), true,
                   kTopeCantidad},
        // The refusal names a bound that no accepted value reaches.
        CasoValida{"CantidadConLosDecimalesDeLaColumna", {}, 4, S("99999999999999,9999"), SinControl, true,
                   kTopeCantidad},
        CasoValida{"CantidadJustoBajoElTope", {}, 4, S("99999999999999,98"), SinControl, false, {}},
        // Stored with four decimals it would be 0, which the save passes over.
        CasoValida{"CantidadQueQuedaEnCero", {}, 4, S("0,00004"), Stock(S("10"), S("4")), true,
                   S("La cantidad es demasiado pequeña: se guarda con cuatro decimales y quedaría en cero")},
        CasoValida{"CantidadMinima", {}, 4, S("0,00006"), Stock(S("10"), S("4")), false, {}},
        // The stock is in the base unit: boxes of 100 are counted in units.
        CasoValida{"CantidadEnCajas", {}, 4, S("8"), EnCajas, false, {}},
        CasoValida{"CantidadEnCajasSinStock", {}, 4, S("9"), EnCajas, true, kSinStock},
        // A unit the article has no equivalence for cannot be compared with
        // its stock; nothing needs no stock.
        CasoValida{"CantidadEnUnidadSinEquivalencia", {}, 4, S("30"),
                   [](LineasTest& t) {
                       // A box line relabelled as KG: no KG equivalence exists, so 30 cannot be
                       // turned into units and any rise is refused.
                       EnCajas(t);
                       static_cast<LineasValidaTest&>(t).Llena({{3, S("KG")}});
                   },
                   true,
                   S("No se puede controlar el stock de TOR840 en KG: el artículo no tiene equivalencia de KG a UN, la "
                     "unidad de su stock, así que la cantidad de la línea no puede subir (sí bajar). Para pedir más, "
                     "pida que se cargue en el maestro de artículos la equivalencia de KG a UN, o borre la línea e "
                     "ingrese el artículo otra vez, en la unidad que el maestro le da.")},
        // What such a line asks for already (a work order's input loaded in
        // its own unit) can be kept or lowered, never raised.
        CasoValida{"CantidadBajaEnUnidadSinEquivalencia", {}, 4, S("20"), EnKilos, false, {}},
        CasoValida{"CantidadIgualEnUnidadSinEquivalencia", {}, 4, S("24"), EnKilos, false, {}},
        CasoValida{"CantidadSubeEnUnidadSinEquivalencia", {}, 4, S("24,5"), EnKilos, true,
                   S("No se puede controlar el stock de TOR840 en KG: el artículo no tiene equivalencia de KG a UN, la "
                     "unidad de su stock, así que la cantidad de la línea no puede subir de 24 KG (sí bajar). Para "
                     "pedir más, pida que se cargue en el maestro de artículos la equivalencia de KG a UN, o borre la "
                     "línea e ingrese el artículo otra vez, en la unidad que el maestro le da.")},
        CasoValida{"CantidadCeroEnUnidadSinEquivalencia", {}, 4, S("0"),
                   [](LineasTest& t) {
                       // The same KG line: zero needs no stock, so it passes without a conversion.
                       EnCajas(t);
                       static_cast<LineasValidaTest&>(t).Llena({{3, S("KG")}});
                   },
                   false, {}},
        CasoValida{"CantidadMaximaDeLaColumna", {}, 4, S("99999999999999"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Configura(S("ValidaCantidadPañol"), S("NO")); },
                   false, {}},
        CasoValida{"CantidadSinLimite16Bits", {}, 4, S("40000"), Stock(S("50000"), S("10000")), false, {}},
        CasoValida{"CantidadDisponibleRedondeado", {}, 4, S("3"), Stock(S("7,5"), S("5")), true, kSinStock},
        CasoValida{"CantidadLineaLibre", {}, 4, S("1"), Stock(S(""), S(""), S("*")), true, kSinStock},
        // Price: stored in a MONEY column.
        CasoValida{"PrecioComun", {}, 5, S("12,5"), kNada, false, {}},
        CasoValida{"PrecioVacio", {}, 5, S(""), kNada, false, {}},
        CasoValida{"PrecioInfinito", {}, 5, S("1e309"), kNada, true, kNoNumerico},
        CasoValida{"PrecioLetras", {}, 5, S("doce"), kNada, true, kNoNumerico},
        CasoValida{"PrecioFueraDeLaColumna", {}, 5, S("1e15"), kNada, true,
                   S("El precio debe ser menor que 922337203685477,5")},
        CasoValida{"PrecioConLosDecimalesDeLaColumna", {}, 5, S("922337203685477,5807"), kNada, true,
                   S("El precio debe ser menor que 922337203685477,5")},
        CasoValida{"PrecioBajoElTope", {}, 5, S("922337203685477"), kNada, false, {}},
        // Unit.
        CasoValida{"UnidadExiste", {}, 3, S("PAR"), Stock(S("1"), S("0"), S("GUANIT")), false, {}},
        CasoValida{"UnidadInexistente", {}, 3, S("XX"), Stock(S("1"), S("0"), S("GUANIT")), true,
                   S("La Unidad informada no existe!!!")},
        CasoValida{"UnidadLineaLibre", {}, 3, S("XX"), Stock(S(""), S(""), S("*")), false, {}},
        CasoValida{"UnidadArticuloDesconocido", {}, 3, S("UN"), Stock(S(""), S(""), S("NOEXISTE")), true,
                   S("CAMPO_VALIDA")},
        // Origin.
        CasoValida{"OrigenMinusculas", {}, 12, S("ot"), kNada, false, {}},
        CasoValida{"OrigenOtro", {}, 12, S("PR"), kNada, true,
                   S("Solo puede informar OT u OP (Orden de trabajo u Orden de produccion)")},
        CasoValida{"CpteExiste", {}, 13, S("000100000245X"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Llena({{12, S("OT")}}); }, false, {}},
        CasoValida{"CpteInexistente", {}, 13, S("000100000999X"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Llena({{12, S("OT")}}); }, true,
                   S("El comprobante no existe")},
        CasoValida{"CpteApostrofe", {}, 13, S("x' OR '1'='1"),
                   [](LineasTest& t) { static_cast<LineasValidaTest&>(t).Llena({{12, S("OT")}}); }, true,
                   S("El comprobante no existe")},
        CasoValida{"CpteSinTipo", {}, 13, S("000100000245X"), kNada, true, S("El comprobante no existe")},
        // The template's branches.
        CasoValida{"CuentaVacia", S("CUENTA"), 0, S(""), kNada, true, S("Se debe informar el Campo: CUENTA")},
        CasoValida{"CuentaInexistente", S("CUENTA"), 0, S("99"), kNada, true, S("La Cuenta Informada no Existe!!!")},
        CasoValida{"MotivoVacio", S("IdMotivoStock"), 0, S(""), kNada, true, S("Debe Informar el Motivo de Stock")},
        CasoValida{"MotivoInexistente", S("IdMotivoStock"), 0, S("9"), kNada, true,
                   S("El motivo de Stock Informado es Inexistente")},
        CasoValida{"MotivoExiste", S("IdMotivoStock"), 0, S("0002"), kNada, false, {}},
        CasoValida{"DepositoVacio", S("IdDeposito"), 0, S(""), kNada, true, S("Se debe informar el Campo: IdDeposito")},
        CasoValida{"DepositoInexistente", S("IdDeposito"), 0, S("9999"), kNada, true,
                   S("El Deposito Informado es Inexistente")},
        CasoValida{"DepositoCambiaLineas", S("IdDeposito"), 0, S("0002"),
                   [](LineasTest& t) {
                       // The old line must exist for the deposit change to reach it.
                       LineaVieja(t);
                       // With the previous deposit set, choosing another one rewrites the deposit
                       // cell, column 6, of each line to the new value.
                       static_cast<LineasValidaTest&>(t).V().DepositoAnterior = S("0001");
                   },
                   false, {}, {{6, S("0002")}}},
        CasoValida{"DestinoSinTransferencia", S("IdDepositoDestino"), 0, S(""), kNada, false, {}},
        CasoValida{"DestinoVacio", S("DepositoDestino"), 0, S(""), kNada, true, S("Debe Informar el Deposito de Destino")},
        CasoValida{"DepositoArticulo", S("IdDepositoArt"), 0, S("0001"), LineaVieja, true, S("CAMPO_VALIDA")},
        CasoValida{"ListaPrecio", S("IDLISTAPRECIOARTICULO"), 0, S("XX"), LineaVieja, true,
                   S("La Unidad informada no existe!!!")}),
    [](const ::testing::TestParamInfo<CasoValida>& i) { return std::string(i.param.nombre); });

// Shows that OmitirMensaje silences one refusal and clears itself, that Reintentar runs the
// failing check again, and that a silenced error dialog still refuses.
TEST_F(LineasTest, OmitirMensajeCallaUnRechazoYReintentarVuelveAControlar) {
    f->OmitirMensaje = true;
    // TRAPO is suspended, so it is refused; the flag keeps the message box from showing.
    ValidaCelda(0, QStringLiteral("TRAPO"));
    EXPECT_TRUE(f->HayError());
    EXPECT_FALSE(f->OmitirMensaje);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    // An error inside: retry runs it again, the refusal stands.
    f->Campo(QStringLiteral("FECHA")).SetText(QStringLiteral("hoy"));
    // Two answers are queued: the first retry shows the dialog a second time, and Ignorar then
    // ends it, so two boxes in all.
    respuestas.Espera(Respuesta::Reintentar);
    respuestas.Espera(Respuesta::Ignorar);
    f->Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(QStringLiteral("13/03/2024"));
    f->CampoValida(f->Campo(QStringLiteral("FECHACOMPROMETIDO")));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(f->HayError());
    // The same error while OmitirMensaje: nothing shown, refused.
    f->OmitirMensaje = true;
    // The same failure with the flag set adds no box and still leaves the error standing.
    f->CampoValida(f->Campo(QStringLiteral("FECHACOMPROMETIDO")));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_TRUE(f->HayError());
}

// An article's row is read by its own columns, also when it comes from a
// statement whose columns stand in another order than the last one's.
TEST_F(LineasTest, LaFilaDelArticuloSeLeePorSusPropiasColumnas) {
    // A first lookup by code records the row it fills, to compare with a later lookup through a
    // reordered view.
    ValidaCelda(0, QStringLiteral("BUL1050"));
    ASSERT_FALSE(f->HayError());
    const QStringList esperada = Fila(1);
    ASSERT_EQ(esperada[1], QStringLiteral("Bulón 10 x 50 mm"));
    // Clears row 1 so the second lookup has to fill it again from nothing.
    LimpiaFilaGrilla(g(), 1, 0);
    // The window's connection now sees the master with its columns in
    // another order; the barcode is looked up by a statement of its own.
    auto* cn = dynamic_cast<ConexionSQLite*>(gDatos().ConexionActual());
    ASSERT_NE(cn, nullptr);
    // SQLite resolves an unqualified name to the temp schema before main, so this view hides the
    // real one and returns its columns in another order.
    ASSERT_EQ(sqlite3_exec(cn->Manejador(),
                           "CREATE TEMP VIEW V_MA_ARTICULOS AS SELECT COSTO, PRESENTACION, CODIGOBARRA, UD_CPRA, "
                           "DESCRIPCION, IDTIPO, IDUNIDAD, SUSPENDIDOC, SUSPENDIDO, * FROM main.V_MA_ARTICULOS",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    cn->RecargaEsquema();
    // The barcode lookup must still fill each cell from the right column.
    ValidaCelda(0, QStringLiteral("2000000000031"));
    EXPECT_FALSE(f->HayError());
    // the line holds the article's own code, not the barcode typed
    EXPECT_EQ(g().TextMatrix(1, 0), QStringLiteral("BUL1050"));
    // Column 0 was checked just above; the rest must match the row from the first lookup.
    EXPECT_EQ(Fila(1).mid(1), esperada.mid(1));
}

TEST_F(LineasTest, FechasConElDiaPrimeroSeaCualSeaLaRegionYElSeparadorDecimal) {
    // With a month-first short date, 13/03 would have no month 13; the test expects it read day
    // first anyway.
    Regional::EstableceFormatoFechaCorta(QStringLiteral("MM/dd/yyyy"));
    QDate d;
    EXPECT_TRUE(EsFechaBrisomar(QStringLiteral("13/03/2024"), &d));
    EXPECT_EQ(d, QDate(2024, 3, 13));
    // Under a dot separator, "1.5" and "1,5" must both read as 1.5.
    Regional::EstableceSeparadorDecimal(QLatin1Char('.'));
    double n = 0;
    EXPECT_TRUE(EsNumeroBrisomar(QStringLiteral("1.5"), &n));
    EXPECT_DOUBLE_EQ(n, 1.5);
    EXPECT_TRUE(EsNumeroBrisomar(QStringLiteral("1,5"), &n));
    EXPECT_DOUBLE_EQ(n, 1.5);
}

// A data field or a grid's name is told as QString::compare without regard
// to case tells it, also where a character beyond ASCII folds to an ASCII
// letter (the Kelvin sign to k, the long s to s) or a letter's neighbour in
// the code table differs from it only in the case bit.
TEST(NombresTest, SinDistinguirMayusculasComoQt) {
    // The reference verdict every EsNombre call is compared with.
    const auto qt = [](const QString& t, const char* n) {
        return t.compare(QLatin1StringView(n), Qt::CaseInsensitive) == 0;
    };
    // Mixes exact matches, near misses one character short, long or changed, a null string and
    // characters beyond ASCII.
    const QString casos[] = {
        QStringLiteral("idarticulo"), QStringLiteral("IDARTICULO"), QStringLiteral("IdArticulo"),
        QStringLiteral("idarticul"),  QStringLiteral("idarticuloo"), QStringLiteral("idarticulp"),
        QStringLiteral("id@rticulo"), QStringLiteral("idarticulO"), QString(),
        QString::fromUtf16(u"idarticulo").replace(u'i', QChar(0x0130)), QStringLiteral("MSFlexGrid2"),
        QStringLiteral("msflexgrid2"), QString::fromUtf16(u"M\u017FFlexGrid2"), QString::fromUtf16(u"\u212Ag"), QStringLiteral("kG"),
        QStringLiteral("MSFlexGrid3"), QStringLiteral("MSFlexGrid\x12"), QStringLiteral("M[FlexGrid2"),
        QStringLiteral("MSFLEXGRID2"), QStringLiteral("OT"), QStringLiteral("ot"), QStringLiteral("oT"),
        QStringLiteral("OP"), QStringLiteral("0T"), QString::fromUtf16(u"O\u0422"),
    };
    for (const QString& t : casos) {
        SCOPED_TRACE(t.toStdString());
        // Each string is tried against five names, in upper, lower and mixed case.
        EXPECT_EQ(EsNombre<"IDARTICULO">(t), qt(t, "IDARTICULO"));
        EXPECT_EQ(EsNombre<"msflexgrid2">(t), qt(t, "msflexgrid2"));
        EXPECT_EQ(EsNombre<"MSFlexGrid2">(t), qt(t, "MSFlexGrid2"));
        EXPECT_EQ(EsNombre<"OT">(t), qt(t, "OT"));
        EXPECT_EQ(EsNombre<"KG">(t), qt(t, "KG"));
    }
    // the folded characters beyond ASCII are found as Qt finds them
    EXPECT_TRUE(EsNombre<"msflexgrid2">(QString::fromUtf16(u"M\u017FFlexGrid2")));
    EXPECT_TRUE(EsNombre<"KG">(QString::fromUtf16(u"\u212Ag")));
    // A bracket in place of the S is a mismatch.
    EXPECT_FALSE(EsNombre<"msflexgrid2">(QStringLiteral("M[FlexGrid2")));
}

// ---- The grid's keys --------------------------------------------------------

struct CasoTecla {
    const char* nombre;
    // Row 0 is never written; the lines start at row 1.
    QVector<QMap<int, QString>> lineas;   // rows 1..n before
    int fila, col;
    // Becomes ChkCrAuto's value, which changes where Enter on the article column goes next.
    bool retorno;       // "Retorno Automatico"
    int tecla;
    // A null text sends the key to the grid itself rather than through the editor.
    QString texto;      // typed into the editor (Enter keys); null: the editor is not opened
    // The cursor's expected row and column, and the grid's row count, row 0 included.
    int filaFin, colFin, filas;
};

void PrintTo(const CasoTecla& c, std::ostream* os) { *os << c.nombre; }

class LineasTeclaTest : public LineasTest, public ::testing::WithParamInterface<CasoTecla> {};

// Drives one key from a set position and checks where the cursor ends and how many rows the grid
// has.
TEST_P(LineasTeclaTest, SeMueveComoDiceLaTabla) {
    const CasoTecla& c = GetParam();
    // Keys only: every value is accepted.
    f->Enlaces.CampoValida = [](FrmBrisomar& v, CampoTexto&) { v.ConError = Valor(false); };
    // One extra row because lines are filled from row 1.
    g().SetRows(c.lineas.size() + 1);
    for (int i = 0; i < c.lineas.size(); ++i) Linea(i + 1, c.lineas[i]);
    f->ChkCrAuto.Value = c.retorno;
    g().MueveA(c.fila, c.col);
    int tecla = c.tecla;
    if (!c.texto.isNull()) {
        // Double-clicking opens the editor over the current cell, as a user would.
        f->MSFlexGrid2_DblClick();
        ASSERT_TRUE(f->txtEdit2.Visible());
        f->txtEdit2.SetText(c.texto);
        // The handler must consume the key, set it to zero and close the editor.
        f->txtEdit2_KeyDown(tecla, 0);
        EXPECT_EQ(tecla, 0);
        EXPECT_FALSE(f->txtEdit2.Visible());
        // Escape drops the typed text; any other key commits it to the cell before moving.
        if (c.tecla == Tecla::Escape) EXPECT_NE(g().TextMatrix(c.fila, c.col), c.texto);
        else EXPECT_EQ(g().TextMatrix(c.fila, c.col), c.texto);
    } else {
        // Without an editor the key goes to the grid's own handler.
        lineas->MSFlexGrid2_KeyDown(tecla, 0);
    }
    EXPECT_EQ(g().Row(), c.filaFin);
    EXPECT_EQ(g().Col(), c.colFin);
    EXPECT_EQ(g().Rows(), c.filas);
}

// A and B are lines with an article; V is an empty line.
const QMap<int, QString> A{{0, QStringLiteral("GUANIT")}, {1, QStringLiteral("Guantes")}};
const QMap<int, QString> B{{0, QStringLiteral("TUE8")}, {1, QStringLiteral("Tuerca")}};
const QMap<int, QString> V{};

// Enter on a coded article jumps to quantity, column 4, while a free "*" goes to the description;
// Enter on column 7 or 13 goes to the next row, adding one when the line is the last, and lands on
// column 0 if that row is empty or column 4 if it already holds an article; Suprimir on the first
// row empties it rather than removing it.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineasTeclaTest,
    ::testing::Values(
        CasoTecla{"ArticuloACantidad", {V}, 1, 0, false, Tecla::Enter, S("GUANIT"), 1, 4, 2},
        CasoTecla{"LibreADescripcion", {V}, 1, 0, false, Tecla::Enter, S("*"), 1, 1, 2},
        CasoTecla{"RetornoAgregaLinea", {V}, 1, 0, true, Tecla::Enter, S("GUANIT"), 2, 0, 3},
        CasoTecla{"RetornoLineaSiguienteLlena", {V, B}, 1, 0, true, Tecla::Enter, S("GUANIT"), 2, 4, 3},
        CasoTecla{"DescripcionACantidad", {{{0, S("*")}}}, 1, 1, false, Tecla::Enter, S("Trapo"), 1, 4, 2},
        CasoTecla{"CantidadACliente", {A}, 1, 4, false, Tecla::Enter, S("2"), 1, 6, 2},
        CasoTecla{"ClienteAOt", {A}, 1, 6, false, Tecla::Enter, S("ACME"), 1, 7, 2},
        CasoTecla{"OtUltimaLineaAgrega", {A}, 1, 7, false, Tecla::Enter, S("245"), 2, 6, 3},
        CasoTecla{"OtLineaSiguiente", {A, B}, 1, 7, false, Tecla::Enter, S("245"), 2, 6, 3},
        CasoTecla{"OrigenACpte", {A}, 1, 12, false, Tecla::Enter, S("OT"), 1, 13, 2},
        CasoTecla{"CpteUltimaLineaAgrega", {A}, 1, 13, false, Tecla::Enter, S("X"), 2, 0, 3},
        CasoTecla{"CpteLineaSiguienteLlena", {A, B}, 1, 13, false, Tecla::Enter, S("X"), 2, 4, 3},
        CasoTecla{"CpteLineaSiguienteVacia", {A, V}, 1, 13, false, Tecla::Enter, S("X"), 2, 0, 3},
        CasoTecla{"EscapeDescarta", {A}, 1, 4, false, Tecla::Escape, S("99"), 1, 4, 2},
        CasoTecla{"ArribaEnPrimera", {A, B}, 1, 4, false, Tecla::Arriba, S("3"), 1, 4, 3},
        CasoTecla{"ArribaSubeMismaColumna", {A, B}, 2, 4, false, Tecla::Arriba, S("3"), 1, 4, 3},
        CasoTecla{"AbajoColumnaCero", {A, B}, 1, 4, false, Tecla::Abajo, S("3"), 2, 0, 3},
        CasoTecla{"AbajoEnUltimaNoAgrega", {A, B}, 2, 4, false, Tecla::Abajo, S("3"), 2, 4, 3},
        CasoTecla{"SuprimirQuitaLinea", {A, B, A}, 3, 0, false, Tecla::Suprimir, QString(), 2, 0, 3},
        CasoTecla{"SuprimirVaciaPrimera", {A, B}, 1, 0, false, Tecla::Suprimir, QString(), 1, 0, 3},
        CasoTecla{"InsertarLineaVacia", {A, B}, 2, 0, false, Tecla::Insertar, QString(), 2, 0, 4}),
    [](const ::testing::TestParamInfo<CasoTecla>& i) { return std::string(i.param.nombre); });

// Checks that Suprimir and Insertar shift the right rows, and that Fin leaves the grid.
TEST_F(LineasTest, BorrarEInsertarMuevenLosRenglonesCorrectos) {
    Linea(1, A);
    Linea(2, B);
    Linea(3, {{0, QStringLiteral("ARA10")}});
    g().MueveA(1, 0);
    int tecla = Tecla::Suprimir;
    // On row 1 the line is emptied in place: row 2 still holds TUE8.
    lineas->MSFlexGrid2_KeyDown(tecla, 0);
    EXPECT_EQ(Fila(1).join(QString()), QString());
    EXPECT_EQ(g().TextMatrix(2, 0), QStringLiteral("TUE8"));
    g().MueveA(2, 0);
    tecla = Tecla::Insertar;
    // Inserting at row 2 opens an empty line there and pushes TUE8 to row 3 and ARA10 to row 4.
    lineas->MSFlexGrid2_KeyDown(tecla, 0);
    EXPECT_EQ(g().TextMatrix(2, 0), QString());
    EXPECT_EQ(g().TextMatrix(3, 0), QStringLiteral("TUE8"));
    EXPECT_EQ(g().TextMatrix(4, 0), QStringLiteral("ARA10"));
    // End asks the window for the next control.
    int tabs = 0;
    // Counts the requests for the next control instead of moving focus.
    lineas->EnviaTab = [&] { ++tabs; };
    tecla = Tecla::Fin;
    // Fin calls EnviaTab once and leaves the key untouched for the caller.
    lineas->MSFlexGrid2_KeyDown(tecla, 0);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(tecla, Tecla::Fin);
}

// The figures a line was filled with are kept with its row: the quantity
// check reads them there, never back from the text its Stock and Reserva
// cells show ("224 + 24 KG" when part of the reserve is in a unit the
// article cannot convert), and a line moved down by an insertion keeps its
// own.
TEST_F(LineasTest, ElControlDeCantidadUsaLasCifrasDelRenglonNoElTextoDeSusCeldas) {
    // Open requisitions hold 24 UN, 2 CJ (200 UN) and 24 KG of the screws;
    // 850 UN in stock: 626 free.
    Sql(QStringLiteral("INSERT INTO BRISOMARDET (NROSOLICITUD, IDARTICULO, UNIMED, CANTIDAD, ESTADO, USUARIO, SECUENCIA) "
                       "VALUES ('000100000002X', 'TOR840', 'UN', 24, 0, 'ANA', 7), "
                       "('000100000002X', 'TOR840', 'CJ', 2, 0, 'ANA', 8), "
                       "('000100000002X', 'TOR840', 'KG', 24, 0, 'ANA', 9)"));
    // Entering the code fills the stock and reserve cells from the database.
    ASSERT_TRUE(f->IngresaEnLinea(1, 0, QStringLiteral("TOR840")));
    EXPECT_EQ(g().TextMatrix(1, 14), QStringLiteral("850"));
    // The 24 UN and 2 CJ are summed as 224 UN; the 24 KG cannot be converted and is shown apart.
    EXPECT_EQ(g().TextMatrix(1, 15), QStringLiteral("224 + 24 KG"));
    // What the cells show is no figure of the check's.
    g().SetTextMatrix(1, 14, QStringLiteral("9999"));
    g().SetTextMatrix(1, 15, QStringLiteral("0"));
    respuestas.Espera(Respuesta::Aceptar);
    // 627 is one above the 626 free, so it is refused even though the cells now show 9999 in stock
    // and nothing reserved.
    EXPECT_FALSE(f->IngresaEnLinea(1, 4, QStringLiteral("627")));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, kSinStock);
    // A refusal leaves the editor open over its cell; closing it lets the next entry start clean.
    lineas->editor.Cancela();
    // Exactly the free amount is accepted.
    EXPECT_TRUE(f->IngresaEnLinea(1, 4, QStringLiteral("626")));
    g().MueveA(1, 0);
    int tecla = Tecla::Insertar;
    // Inserting on row 1 moves the screws line down to row 2 with its stored figures.
    lineas->MSFlexGrid2_KeyDown(tecla, 0);
    ASSERT_EQ(g().TextMatrix(2, 0), QStringLiteral("TOR840"));
    respuestas.Espera(Respuesta::Aceptar);
    // The moved line still refuses 627, so its figures moved with it; a second box is shown.
    EXPECT_FALSE(f->IngresaEnLinea(2, 4, QStringLiteral("627")));
    EXPECT_EQ(respuestas.Cajas().size(), 2);
}

// The stock figures are the program's: the clerk cannot type over them,
// so the quantity check compares with what the database says.
TEST_F(LineasTest, LasCifrasDeStockNoSePuedenSobrescribir) {
    // Fills the line so the stock cells hold figures read from the database.
    ASSERT_TRUE(f->IngresaEnLinea(1, 0, QStringLiteral("TOR840")));
    // Neither a typed key nor a double-click may open the editor on the stock or reserve cell.
    for (int c : {14, 15}) {
        // Closes any editor left by the previous column before trying again.
        lineas->editor.Cancela();
        g().MueveA(1, c);
        int tecla = '9';
        lineas->MSFlexGrid2_KeyPress(tecla);
        EXPECT_FALSE(f->txtEdit2.Visible()) << c;
        f->MSFlexGrid2_DblClick();
        EXPECT_FALSE(f->txtEdit2.Visible()) << c;
    }
    // Even a programmatic entry leaves the stock cell at the database's 850.
    f->IngresaEnLinea(1, 14, QStringLiteral("999999"));
    EXPECT_EQ(g().TextMatrix(1, 14), QStringLiteral("850"));
    respuestas.Espera(Respuesta::Aceptar);
    // 5000 units is still refused against the real stock.
    EXPECT_FALSE(f->IngresaEnLinea(1, 4, QStringLiteral("5000")));
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, kSinStock);
}

// Shows which cells open the editor for a key, and with what text, caret, binding and limits.
TEST_F(LineasTest, QueCeldasAbrenElEditorYConQueTexto) {
    Linea(1, {{0, QStringLiteral("GUANIT")}, {1, QStringLiteral("Guantes")}, {4, QStringLiteral("12")}});
    // Each attempt closes the editor first, moves, sends one key and reports whether the editor
    // opened.
    const auto abre = [&](int fila, int col, int tecla) {
        lineas->editor.Cancela();
        g().MueveA(fila, col);
        lineas->MSFlexGrid2_KeyPress(tecla);
        return f->txtEdit2.Visible();
    };
    EXPECT_FALSE(abre(1, 1, 'x'));   // description of a coded article
    // These columns stay closed for a typed key on a coded article's line.
    for (int c : {3, 8, 9, 10, 11}) EXPECT_FALSE(abre(1, c, 'x')) << c;
    // A typed character opens the editor with that character alone, the caret after it, bound to
    // CANTIDAD.
    EXPECT_TRUE(abre(1, 4, '7'));
    EXPECT_EQ(f->txtEdit2.Text(), QStringLiteral("7"));
    EXPECT_EQ(f->txtEdit2.SelStart(), 1);
    EXPECT_EQ(f->txtEdit2.DataField, QStringLiteral("CANTIDAD"));
    // Space opens the editor on the cell's current text, with the caret at its end: "12" puts it
    // at 2.
    EXPECT_TRUE(abre(1, 4, Tecla::Espacio));
    EXPECT_EQ(f->txtEdit2.Text(), QStringLiteral("12"));
    EXPECT_EQ(f->txtEdit2.SelStart(), 2);
    // Enter on the code column binds the editor to the article master and limits input to 25
    // characters.
    EXPECT_TRUE(abre(1, 0, Tecla::Enter));
    EXPECT_EQ(f->txtEdit2.Tag, QStringLiteral("V_MA_ARTICULOS"));
    EXPECT_EQ(f->txtEdit2.MaxLength(), 25);
    EXPECT_TRUE(f->Propiedad(5));    // the lookup button follows the Tag
    EXPECT_TRUE(abre(1, 5, 'x'));    // price: no binding, no lookup
    EXPECT_EQ(f->txtEdit2.DataField, QString());
    EXPECT_FALSE(f->Propiedad(5));
    g().SetRows(3);
    // On a line without an article, quantity and columns 6 and 7 stay closed.
    for (int c : {4, 6, 7}) EXPECT_FALSE(abre(2, c, 'x')) << c;   // a line without article
    g().SetTextMatrix(1, 0, QStringLiteral("*"));
    // A free "*" line lets its description be typed.
    EXPECT_TRUE(abre(1, 1, 'x'));
    f->pEsParteEgreso = true;
    // With pEsParteEgreso set, the article code column is closed.
    EXPECT_FALSE(abre(1, 0, 'x'));
    f->pEsParteEgreso = false;
    f->SolicitudCargada = true;
    // A loaded requisition closes column 12 too.
    EXPECT_FALSE(abre(1, 12, 'x'));
    int tecla = Tecla::Suprimir;
    // Suprimir on a loaded requisition leaves the line as it was.
    lineas->MSFlexGrid2_KeyDown(tecla, 0);
    EXPECT_EQ(g().TextMatrix(1, 0), QStringLiteral("*"));
}

// Covers the decimal key filter, the status-bar equivalence, and how a refused quantity keeps the
// editor and cell.
TEST_F(LineasTest, FiltroDecimalBarraDeEstadoYValoresRechazados) {
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    ASSERT_TRUE(f->IngresaEnLinea(1, 0, QStringLiteral("TOR840")));
    // After a coded article the cursor moves on to quantity.
    EXPECT_EQ(g().Col(), 4);
    // The last pane gives the quantity in the stock's base unit: 1 UN is 1 UN.
    EXPECT_EQ(f->StatusBar1, (QStringList{QStringLiteral("2000000000017"), QStringLiteral("Fijaciones"), QString(),
                                          QStringLiteral("Equiv 1 UN")}));
    // In the quantity "." types the separator, once.
    f->MSFlexGrid2_DblClick();
    f->txtEdit2.SetText(QStringLiteral("2"));
    int car = '.';
    // In the quantity a typed "." becomes the regional ",".
    lineas->txtEdit2_KeyPress(car);
    EXPECT_EQ(car, ',');
    f->txtEdit2.SetText(QStringLiteral("2,5"));
    car = '.';
    // A second separator is swallowed: the key comes back as zero.
    lineas->txtEdit2_KeyPress(car);
    EXPECT_EQ(car, 0);
    lineas->editor.Cancela();
    g().MueveA(1, 0);
    car = '.';
    // Outside the quantity column "." passes unchanged.
    lineas->txtEdit2_KeyPress(car);
    EXPECT_EQ(car, '.');
    // The quantity in CJ shown in the base unit: 1 CJ holds 100 UN.
    g().SetTextMatrix(1, 3, QStringLiteral("CJ"));
    // Two boxes of 100 show as 200 UN once the cursor is back on the quantity.
    EXPECT_TRUE(f->IngresaEnLinea(1, 4, QStringLiteral("2")));
    g().MueveA(1, 4);
    EXPECT_EQ(f->StatusBar1[3], QStringLiteral("Equiv 200 UN"));
    // A refused quantity keeps the editor open over its cell, the cell as it was.
    respuestas.Espera(Respuesta::Aceptar);
    // 9999 CJ is far over the stock, so it is refused with the stock message.
    EXPECT_FALSE(f->IngresaEnLinea(1, 4, QStringLiteral("9999")));
    EXPECT_EQ(respuestas.Cajas().last().texto, kSinStock);
    EXPECT_TRUE(f->txtEdit2.Visible());
    EXPECT_EQ(g().TextMatrix(1, 4), QStringLiteral("2"));
    EXPECT_EQ(g().Col(), 4);
    // Leaving the cell drops the refused text: the cell keeps its value.
    g().MueveA(1, 6);
    EXPECT_FALSE(f->txtEdit2.Visible());
    EXPECT_EQ(g().TextMatrix(1, 4), QStringLiteral("2"));
    // The grid taking the keyboard back judges the text again: refused, it
    // says so and leaves the editor open over its cell, the text selected;
    // Escape then drops it.
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(f->IngresaEnLinea(1, 4, QStringLiteral("1e308")));
    respuestas.Espera(Respuesta::Aceptar);
    // Getting the focus back judges the pending "1e308" again, shows the bound message a second
    // time and selects all five characters of it.
    lineas->MSFlexGrid2_GotFocus();
    EXPECT_TRUE(respuestas.Cajas().last().texto.startsWith(QStringLiteral("La cantidad debe ser menor que")));
    EXPECT_TRUE(f->txtEdit2.Visible());
    EXPECT_EQ(f->txtEdit2.SelLength(), 5);
    EXPECT_EQ(g().TextMatrix(1, 4), QStringLiteral("2"));
    int escape = Tecla::Escape;
    // Escape closes the editor and leaves the cell's 2.
    f->txtEdit2_KeyDown(escape, 0);
    EXPECT_FALSE(f->txtEdit2.Visible());
    EXPECT_EQ(g().TextMatrix(1, 4), QStringLiteral("2"));
    // A text typed and never confirmed is judged as it stands when code
    // leaves its cell: accepted, it goes into the cell.
    g().MueveA(1, 4);
    f->MSFlexGrid2_DblClick();
    f->txtEdit2.SetText(QStringLiteral("3"));
    // Leaving a cell by code commits an unconfirmed text that passes: "3" goes into the quantity.
    g().MueveA(1, 6);
    EXPECT_EQ(g().TextMatrix(1, 4), QStringLiteral("3"));
    // No quantity: no equivalence.
    g().SetTextMatrix(1, 4, QString());
    // With the quantity empty, the equivalence pane is blank.
    g().MueveA(1, 4);
    EXPECT_EQ(f->StatusBar1[3], QString());
}

// Shows a loaded requisition refusing edits, and a fresh initialisation making the window editable
// again.
TEST_F(LineasTest, UnaSolicitudGuardadaNoAdmiteCambios) {
    Linea(1, A);
    f->SolicitudCargada = true;
    g().MueveA(1, 4);
    // A double-click does not open the editor on a loaded requisition.
    f->MSFlexGrid2_DblClick();
    EXPECT_FALSE(f->txtEdit2.Visible());
    // The entry is not written, yet the cursor still moves to column 6 and no row is added.
    f->IngresaEnLinea(1, 6, QStringLiteral("ACME"));
    EXPECT_EQ(g().TextMatrix(1, 6), QString());
    EXPECT_EQ(g().Col(), 6);
    EXPECT_EQ(g().Rows(), 2);
    // A fresh window starts editable again on the first article.
    f->Inicializa();
    EXPECT_FALSE(f->SolicitudCargada);
    EXPECT_EQ(g().Row(), 1);
    EXPECT_EQ(g().Col(), 0);
    EXPECT_EQ(g().Rows(), 2);
}

}  // namespace

namespace {

// Shows that loaders enter values as a simulated Enter: each success moves the cursor on as a
// user's Enter would.
TEST_F(LineasTest, LosCargadoresPonenValoresPorElEnterSimulado) {
    // A loader silences one refusal at a time.
    f->OmitirMensaje = true;
    // The flag silences this refusal only and is cleared afterwards; the editor stays open over
    // the refused cell.
    EXPECT_FALSE(f->IngresaEnLinea(1, 0, QStringLiteral("TRAPO")));
    EXPECT_FALSE(f->OmitirMensaje);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    EXPECT_TRUE(f->txtEdit2.Visible());
    // Closing the editor lets the next entry open it afresh.
    lineas->editor.Cancela();
    // A valid code fills code and description and moves on to quantity.
    EXPECT_TRUE(f->IngresaEnLinea(1, 0, QStringLiteral("TUE8")));
    EXPECT_EQ(g().TextMatrix(1, 0), QStringLiteral("TUE8"));
    EXPECT_EQ(g().TextMatrix(1, 1), QStringLiteral("Tuerca hexagonal 8 mm zincada"));
    EXPECT_EQ(g().Col(), 4);
    // A valid quantity moves on to column 6 with the editor closed, leaving CampoActivo set to the
    // editor.
    EXPECT_TRUE(f->IngresaEnLinea(1, 4, QStringLiteral("3")));
    EXPECT_EQ(g().TextMatrix(1, 4), QStringLiteral("3"));
    EXPECT_EQ(g().Col(), 6);
    EXPECT_EQ(f->CampoActivo, &f->txtEdit2);
    EXPECT_FALSE(f->txtEdit2.Visible());
}

}  // namespace

// The query window's routines that none of its controls reach: the
// validation branches of fields it has no box for, and the copies of the
// requisition window's grid, toolbar, save and storage-position routines.
#include "platform/AppDePrueba.h"
#include "platform/Regional.h"
#include "platform/ui/Teclas.h"
#include "query/FrmConsultaSC.h"
#include "query/UbicacionesLctr.h"
#include "startup/ImpresorReportes.h"
#include "startup/EntornoInicio.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Rows loaded into the test base before each test: one account whose optional code FN differs from
// its code P001, one stock reason, two units, one article type, and five articles, each for a case
// the tests reach. TOR840 has a purchase unit, a type and a presentation. ARA10 has no purchase
// unit and a type code absent from V_TA_TIPOARTICULO. VIEJO is suspended, BLOQ is blocked for
// purchases, and SINUD has a NULL base unit.
const char* kFixture[] = {
    "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('P001', 'FN', 'Ferretería Norte')",
    "INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION) VALUES ('AJ', 'Ajuste')",
    "INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'Unidad')",
    "INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('CJ', 'Caja')",
    "INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('FIJ', 'Fijaciones')",
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, UD_CPRA, IDTIPO, CODIGOBARRA, PRESENTACION) "
    "VALUES ('TOR840', 'Tornillo hexagonal 8 x 40', 'UN', 'CJ', 'FIJ', '7790001', 'Caja x 100')",
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, IDTIPO, CODIGOBARRA) "
    "VALUES ('ARA10', 'Arandela', 'UN', 'ZZZ', '7790002')",
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, SUSPENDIDO) VALUES ('VIEJO', 'Viejo', 'UN', 1)",
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, SUSPENDIDOC) VALUES ('BLOQ', 'Bloqueado', 'UN', 1)",
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('SINUD', 'Sin unidad', NULL)",
};

// Builds one query window over a fresh test base for each test. The members are built in
// declaration order (entorno, base, respuestas, then f) before the constructor body runs. The
// window therefore exists before any fixture row is loaded, but Form_Load only runs at the end.
class Plantilla : public ::testing::Test {
protected:
    // The rows go in first, then the base is connected. The short date format and the user are set
    // before Form_Load, so the window loads against the filled base with that format and user in
    // place.
    Plantilla() {
        for (const char* s : kFixture) base.Sql(QString::fromUtf8(s));
        ConectaGDatos(base.Archivo());
        Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
        gUsuario = QStringLiteral("JUAN");
        gDatos().UsuarioAplicacion = gUsuario;
        f.Form_Load();
    }

    // Validates a box bound to `campo` holding `valor` and checks the verdict
    // and the one message expected (none when `mensaje` is empty).
    void Valida(const char* campo, const QString& valor, const QString& mensaje) {
        // This box is not one of the window's own. Its DataField alone picks the branch
        // CampoValida takes, which is how branches for fields the window has no box for are
        // reached.
        CampoTexto caja(QStringLiteral("txtEdit2"));
        caja.DataField = QString::fromLatin1(campo);
        caja.SetText(valor);
        // One Aceptar answer is queued only when a message is expected, for the box that message
        // opens.
        if (!mensaje.isEmpty()) respuestas.Espera(Respuesta::Aceptar);
        f.CampoValida(caja);
        EXPECT_EQ(f.ConError, !mensaje.isEmpty()) << campo << " " << valor.toStdString();
        // An ASSERT in this void helper returns only from Valida, not from the test. A wrong count
        // therefore also skips Olvida, and the stray box is still recorded when the next call
        // checks.
        ASSERT_EQ(respuestas.Cajas().size(), mensaje.isEmpty() ? 0 : 1) << campo << " " << valor.toStdString();
        if (!mensaje.isEmpty()) {
            EXPECT_EQ(respuestas.Cajas()[0].texto, mensaje);
            EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador..."));
            // Only the bits under the mask are compared with Estilo::Critico, so other style bits
            // on the box do not affect the check.
            EXPECT_EQ(respuestas.Cajas()[0].estilo & 0xF0, Estilo::Critico);
        }
        // Clears the recorded boxes so that each call to Valida counts from zero.
        respuestas.Olvida();
    }
    // Reads columns 0 through 10 of row r, the 11 cells that the detail tests compare whole.
    QStringList Linea(int r) {
        QStringList l;
        for (int c = 0; c <= 10; ++c) l << f.MSFlexGrid2.TextMatrix(r, c);
        return l;
    }

    // Used later for its list of launched programs and its temporary directory, in the REPORTE and
    // planilla tests.
    EntornoInicio entorno;
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    // Declared last, so the window is built after the base and the respondent, and destroyed
    // before them.
    FrmConsultaSC f;
};

}  // namespace

// Each row of the table goes through Valida, giving the field name, the typed value and the single
// message expected, or none.
TEST_F(Plantilla, RamasDeCuentaStockMotivoUnidadYCantidad) {
    struct Caso {
        const char* campo;
        const char* valor;
        const char* mensaje;
    };
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("TOR840"));
    f.MSFlexGrid2.MueveA(1, 2);
    // The field name matches in any case ("cuenta", "IdMotivoStock"). A value carrying quotes and
    // an OR clause must still be refused as an unknown account. An empty unit gets the not-exists
    // text rather than a required-field text. Zero and "2,5" pass as quantities; only a negative
    // quantity is refused. A field with no branch, such as Comentario, passes even when empty.
    const Caso casos[] = {
        {"CUENTA", "P001", ""},
        {"cuenta", "FN", "La Cuenta Informada no Existe!!!"},   // the optional code is not the account's code
        {"CUENTA", "P001' OR '1'='1", "La Cuenta Informada no Existe!!!"},
        {"CUENTA", "", "Se debe informar el Campo: CUENTA"},
        {"IdMotivoStock", "AJ", ""},
        {"IDMOTIVOSTOCK", "", "Debe Informar el Motivo de Stock"},
        {"IdMotivoStock", "XX", "El motivo de Stock Informado es Inexistente"},
        {"IDUNIDAD", "CJ", ""},
        {"IDUNIDAD", "KG", "La Unidad informada no existe!!!"},
        {"IDUNIDAD", "", "La Unidad informada no existe!!!"},
        {"CANTIDAD", "3", ""},
        {"CANTIDAD", "0", ""},
        {"CANTIDAD", "2,5", ""},
        {"CANTIDAD", "-1", "La cantidad debe ser mayor a cero"},
        {"CANTIDAD", "", "Debe ingresar un valor numérico!!!"},
        {"CANTIDAD", "abc", "Debe ingresar un valor numérico!!!"},
        {"Comentario", "", ""},
    };
    // All cases share one window; Valida clears the boxes between them, but ConError is read fresh
    // after each call.
    for (const Caso& c : casos) Valida(c.campo, QString::fromUtf8(c.valor), QString::fromUtf8(c.mensaje));

    // The unit of a free-text line is not looked up; the unit of an article
    // without a base unit is refused.
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral(" * "));
    // The asterisk with spaces around it still marks a free-text line, so the unknown unit KG
    // passes.
    Valida("IDUNIDAD", QStringLiteral("KG"), {});
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("SINUD"));
    // UN exists as a unit, but SINUD has a NULL base unit, so the article's missing base unit is
    // what refuses the value.
    Valida("IDUNIDAD", QStringLiteral("UN"), QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
}

// The article branch writes the current detail row from the article it finds. On a refusal it
// either keeps or empties that row, depending on the cause.
TEST_F(Plantilla, LaRamaArticuloLlenaOVaciaElRenglonDeDetalleActual) {
    // Three rows with the cursor on row 2, so row 1 stays as an untouched neighbour to compare
    // against.
    f.MSFlexGrid2.SetRows(3);
    f.MSFlexGrid2.MueveA(2, 0);
    // Traced for TOR840: column 1 gets the description, column 2 the purchase unit CJ, column 3 a
    // default quantity of 1, column 7 the barcode, column 8 the type's description, column 9 the
    // presentation and column 10 the base unit UN. Column 0 stays empty, because validation never
    // writes the code cell.
    Valida("idarticulo", QStringLiteral("TOR840"), {});
    EXPECT_EQ(Linea(2), (QStringList{"", "Tornillo hexagonal 8 x 40", "CJ", "1", "", "", "", "7790001", "Fijaciones",
                                     "Caja x 100", "UN"}));
    EXPECT_EQ(Linea(1), QStringList(11, QString()));   // other lines untouched
    // A quantity already there stays; an empty purchase unit gives the base
    // unit; a type that does not exist gives an empty type text.
    f.MSFlexGrid2.SetTextMatrix(2, 3, QStringLiteral("7"));
    // The lowercase code still finds ARA10, and the quantity 7 already typed stays. ARA10 has no
    // UD_CPRA, so column 2 falls back to the base unit UN. Its type ZZZ is not in the type table,
    // so column 8 is empty, and column 9 is empty because it has no presentation.
    Valida("IDARTICULO", QStringLiteral("ara10"), {});
    EXPECT_EQ(Linea(2), (QStringList{"", "Arandela", "UN", "7", "", "", "", "7790002", "", "", "UN"}));
    // A barcode finds its article; the cell text is not the validation's.
    Valida("IDARTICULO", QStringLiteral("7790001"), {});
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(2, 1), QStringLiteral("Tornillo hexagonal 8 x 40"));

    // Suspended or blocked: refused, the line keeps what it held.
    const QStringList antes = Linea(2);
    Valida("IDARTICULO", QStringLiteral("VIEJO"),
           QStringLiteral("El Código Informado se encuentra suspendido, para utilizarlo debe habilitarlo desde Maestro "
                          "de Articulos"));
    // This message differs from the suspended one and carries a CR LF line break inside it.
    Valida("IDARTICULO", QStringLiteral("BLOQ"),
           QStringLiteral("El Código Informado se encuentra bloqueado para compras.\r\nPara utilizarlo debe "
                          "habilitarlo desde Maestro de Articulos"));
    EXPECT_EQ(Linea(2), antes);
    // "*" is a free-text line: nothing looked up, nothing changed.
    Valida("IDARTICULO", QStringLiteral("*"), {});
    EXPECT_EQ(Linea(2), antes);

    // Unknown: the line is emptied from column 1 and the code refused;
    // an emptied code empties the line and is accepted.
    f.MSFlexGrid2.SetTextMatrix(2, 0, QStringLiteral("NOEXISTE"));
    Valida("IDARTICULO", QStringLiteral("NO'EXISTE"), QStringLiteral("El Código Informado no es Correcto"));
    EXPECT_EQ(Linea(2), (QStringList{"NOEXISTE", "", "", "", "", "", "", "", "", "", ""}));
    // TOR840 fills the row again. The empty code that follows is accepted and empties columns 1 to
    // 10 once more, while column 0 keeps NOEXISTE.
    Valida("IDARTICULO", QStringLiteral("TOR840"), {});
    Valida("IDARTICULO", QString(), {});
    EXPECT_EQ(Linea(2), (QStringList{"NOEXISTE", "", "", "", "", "", "", "", "", "", ""}));
    // The titles are never written over.
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(0, 1), QStringLiteral("Descripción"));
}

// Row 0 holds the titles. An article validated there, or a unit whose article is unknown, goes to
// the error dialog rather than the operator message seen in Valida.
TEST_F(Plantilla, ArticuloEnLaFilaDeTituloOUnidadDeUnArticuloDesconocidoVaAlDialogoDeError) {
    // The error dialog is answered "Abortar": the routine ends, nothing is
    // written into the titles.
    f.MSFlexGrid2.MueveA(0, 0);
    CampoTexto caja(QStringLiteral("txtEdit2"));
    caja.DataField = QStringLiteral("IDARTICULO");
    caja.SetText(QStringLiteral("TOR840"));
    // Abortar is the answer that makes the routine end at once.
    respuestas.Espera(Respuesta::Abortar);
    f.CampoValida(caja);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("no tiene una línea elegida")));
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(0, 1), QStringLiteral("Descripción"));
    respuestas.Olvida();

    // The current row's code NOEXISTE is not an article, so the unit check cannot finish its
    // lookup.
    f.MSFlexGrid2.MueveA(1, 2);
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("NOEXISTE"));
    caja.DataField = QStringLiteral("IDUNIDAD");
    caja.SetText(QStringLiteral("UN"));
    respuestas.Espera(Respuesta::Abortar);
    f.CampoValida(caja);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    // A check that could not finish refuses the value.
    EXPECT_TRUE(f.ConError);
}

// ---- Key filter, editor binding and grid keys ------------------------------------------

TEST_F(Plantilla, BloqueaTeclasDejaSoloEnterYFlechas) {
    // The hook records each focus advance with the key passed for it, so a test can see both
    // whether focus moved and with which key.
    QVector<int> avances;
    f.Campos.AlAvanzarFoco = [&](int t) { avances << t; };
    struct Caso {
        int tecla, queda;
        bool avanza;
    };
    // Only Enter and the four arrows survive; every other key is rewritten to 0. Only Enter
    // advances focus, and it passes Tecla::Enter. Left, Up, Right and Down keep their code without
    // moving focus.
    const Caso casos[] = {
        {Tecla::Retroceso, 0, false}, {12, 0, false},           {Tecla::Suprimir, 0, false},
        {Tecla::Enter, Tecla::Enter, true}, {Tecla::Izquierda, Tecla::Izquierda, false},
        {Tecla::Arriba, Tecla::Arriba, false}, {Tecla::Derecha, Tecla::Derecha, false},
        {Tecla::Abajo, Tecla::Abajo, false}, {'A', 0, false},   {'7', 0, false}, {Tecla::F5, 0, false},
    };
    for (const Caso& c : casos) {
        avances.clear();
        // A copy is passed because BloqueaTeclas rewrites the key in place, and the table's own
        // value is still needed for the message.
        int tecla = c.tecla;
        f.BloqueaTeclas(tecla, Tecla::ConMayusculas);
        EXPECT_EQ(tecla, c.queda) << c.tecla;
        EXPECT_EQ(avances, c.avanza ? QVector<int>{Tecla::Enter} : QVector<int>{}) << c.tecla;
    }
}

// Columns 0 to 3 each bind the editor to one field. Columns 0 and 2 also set the lookup table in
// Tag and a maximum length; columns 1 and 3 clear both. Any other column leaves the editor as the
// previous call left it.
TEST_F(Plantilla, TextPropiedadesLigaLasCuatroColumnasDeDetalleYDejaLasDemas) {
    struct Caso {
        long columna;
        const char* campo;
        const char* tabla;
        int largo;
    };
    const Caso casos[] = {
        {0, "idarticulo", "V_MA_ARTICULOS", 25},
        {1, "DESCRIPCION", "", 0},
        {2, "IDUNIDAD", "V_TA_UNIDAD", 4},
        {3, "CANTIDAD", "", 0},
        {5, "IDUNIDAD", "V_TA_UNIDAD", 4},   // as column 2 left it
        {-1, "IDUNIDAD", "V_TA_UNIDAD", 4},
        {14, "IDUNIDAD", "V_TA_UNIDAD", 4},
    };
    CampoTexto editor(QStringLiteral("txtEdit2"));
    for (const Caso& c : casos) {
        // The rebind to column 2 happens only before column 5. Columns -1 and 14 then inherit that
        // same unit binding, since each call in the loop leaves the editor for the next.
        if (c.columna == 5) f.TextPropiedades(editor, 2);
        f.TextPropiedades(editor, c.columna);
        EXPECT_EQ(editor.DataField, QString::fromLatin1(c.campo)) << c.columna;
        EXPECT_EQ(editor.Tag, QString::fromLatin1(c.tabla)) << c.columna;
        EXPECT_EQ(editor.MaxLength(), c.largo) << c.columna;
    }
}

TEST_F(Plantilla, TeclaMsflexBorraVaciaInsertaYAvanza) {
    Grilla& g = f.MSFlexGrid2;
    // Four rows; rows 1 to 3, columns 0 to 3, hold "row.column", so "2.0" is row 2, column 0.
    const auto llena = [&] {
        g.SetRows(4);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 4; ++c) g.SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    };
    // Column 0 of every row below the titles, so the list length follows Rows.
    const auto columna0 = [&] {
        QStringList l;
        for (int r = 1; r < g.Rows(); ++r) l << g.TextMatrix(r, 0);
        return l;
    };
    llena();
    // Suprimir on the last row removes it, taking the grid from 4 rows to 3.
    g.MueveA(3, 1);
    f.MsflexKey(g, Tecla::Suprimir);
    EXPECT_EQ(columna0(), (QStringList{"1.0", "2.0"}));
    g.MueveA(1, 2);
    f.MsflexKey(g, Tecla::Suprimir);   // line 1 is emptied, not removed
    EXPECT_EQ(columna0(), (QStringList{"", "2.0"}));
    // The emptied row loses every filled column, not only the code, and the title row above it is
    // unchanged.
    EXPECT_EQ(g.TextMatrix(1, 3), QString());
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("IdArtículo"));
    llena();
    g.MueveA(2, 0);
    // Insertar at row 2 puts a blank row there and moves "2.0" and "3.0" down, taking the grid to
    // 5 rows.
    f.MsflexKey(g, Tecla::Insertar);
    EXPECT_EQ(columna0(), (QStringList{"1.0", "", "2.0", "3.0"}));
    QVector<int> avances;
    f.Campos.AlAvanzarFoco = [&](int t) { avances << t; };
    // Fin moves focus on as if Enter had been pressed.
    f.MsflexKey(g, Tecla::Fin);
    EXPECT_EQ(avances, QVector<int>{Tecla::Enter});
    // An ordinary letter neither adds nor removes rows.
    f.MsflexKey(g, 'A');
    EXPECT_EQ(g.Rows(), 5);
    g.MueveA(0, 0);   // nothing is put above the titles
    f.MsflexKey(g, Tecla::Insertar);
    f.MsflexKey(g, Tecla::Suprimir);
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("IdArtículo"));
    g.MueveA(1, 0);
    // A requisition shown makes the lines read-only.
    f.SolicitudCargada = true;
    // With a requisition shown, neither key changes a row, and neither one opens a box to say so.
    f.MsflexKey(g, Tecla::Suprimir);
    f.MsflexKey(g, Tecla::Insertar);
    EXPECT_EQ(columna0(), (QStringList{"1.0", "", "2.0", "3.0"}));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// ---- Storage positions ---------------------------------------------------------------------

class Ubicaciones : public Plantilla {
protected:
    // Positions for deposit 0001: 0001A01 belongs to the article itself (capacity 10), 0001B01 to
    // its family BUL (50), 0001C01 to its type FIJ (30), and 0001Z01 to the article with capacity
    // 0, so it never has room. 0002A01 is the article's own position in deposit 0002, with
    // capacity 99.
    Ubicaciones() {
        base.Sql(QStringLiteral("UPDATE V_MA_ARTICULOS SET IDRUBRO = 'BUL' WHERE IDARTICULO = 'TOR840'"));
        base.Sql(QStringLiteral("INSERT INTO V_MA_POSIC (IDPOSICION, CAPACIDAD, IDARTICULO, IDRUBRO, IDTIPO) VALUES "
                                "('0001A01', 10, 'TOR840', NULL, NULL), ('0001B01', 50, NULL, 'BUL', NULL), "
                                "('0001C01', 30, NULL, NULL, 'FIJ'), ('0002A01', 99, 'TOR840', NULL, NULL), "
                                "('0001Z01', 0, 'TOR840', NULL, NULL)"));
        Stock(QStringLiteral("0001A01"), 10);   // the article's own position is full
        Stock(QStringLiteral("0001B01"), 42);   // 8 free in the family's
        // Per the cases below, a position belongs to a deposit through its first four characters,
        // so 0002A01 is offered only for deposit 0002.
        UbicacionesLctr::gLargoPrefijoUbicacion = 4;
    }
    // The prefix length is a global, so it is put back to 0 to keep it from reaching later tests.
    ~Ubicaciones() override { UbicacionesLctr::gLargoPrefijoUbicacion = 0; }
    // Each call adds another stock row rather than replacing one, so repeated calls for one
    // position add up.
    void Stock(const QString& posicion, double cantidad) {
        base.Sql(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, IDPOSICION, CANTIDAD) VALUES "
                                "('TOR840', 1, '%1', %2)")
                     .arg(posicion)
                     .arg(cantidad));
    }
    // The results start at -1 and "previa", so each case shows that the routine overwrites both
    // even when it finds nothing. It returns the assigned quantity and the position.
    std::pair<float, QString> Da(const char* articulo, const char* deposito, float pedida) {
        QString a = QString::fromLatin1(articulo), d = QString::fromLatin1(deposito), u = QStringLiteral("UN"), l;
        float asignada = -1;
        QString ubicacion = QStringLiteral("previa");
        f.Lctr_DarUbicacion(a, d, u, l, pedida, asignada, ubicacion);
        return {asignada, ubicacion};
    }
};

TEST_F(Ubicaciones, DaLaPrimeraPosicionConLugarPorArticuloLuegoFamiliaLuegoTipo) {
    struct Caso {
        const char* articulo;
        const char* deposito;
        float pedida;
        float asignada;
        const char* ubicacion;
    };
    // Traced for 5 asked in 0001: the own position 0001A01 has 10 − 10 = 0 free, so the family's
    // 0001B01, with 50 − 42 = 8 free, gives 5. Asked 20, it gives the 8 that fit. Deposit 0002 has
    // its own 0002A01 with 99 free.
    const Caso casos[] = {
        {"TOR840", "0001", 5, 5, "0001B01"},     // own position full: the family's
        {"TOR840", "0001", 8, 8, "0001B01"},     // room exactly the request
        {"TOR840", "0001", 20, 8, "0001B01"},    // short room: what fits, not more
        {"TOR840", "0002", 20, 20, "0002A01"},   // another deposit's own position
        {"TOR840", "0003", 5, 0, ""},            // a deposit with no positions
        {"ARA10", "0001", 5, 0, ""},             // nothing kept for it
        {"NOEXISTE", "0001", 5, 0, ""},
        {"TOR840", "0001' OR '1'='1", 5, 0, ""},
        // 0 asked: every criterion searched; the last that found room wins.
        {"TOR840", "0001", 0, 0, "0001C01"},
    };
    for (const Caso& c : casos) {
        const auto [asignada, ubicacion] = Da(c.articulo, c.deposito, c.pedida);
        EXPECT_EQ(asignada, c.asignada) << c.articulo << " " << c.deposito << " " << c.pedida;
        EXPECT_EQ(ubicacion, QString::fromLatin1(c.ubicacion)) << c.articulo << " " << c.deposito << " " << c.pedida;
    }
    // The family's position filled up too: the type's.
    Stock(QStringLiteral("0001B01"), 8);
    // 42 + 8 fills 0001B01 to its 50, so the type's 0001C01, with 30 free, gives the 5.
    EXPECT_EQ(Da("TOR840", "0001", 5), (std::pair<float, QString>{5, QStringLiteral("0001C01")}));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// With no prefix length, the deposit code is not cut from position names, so "0001" matches none
// of them.
TEST_F(Ubicaciones, SinPrefijoDeDepositoSoloCoincideUnDepositoEnBlanco) {
    UbicacionesLctr::gLargoPrefijoUbicacion = 0;
    EXPECT_EQ(Da("TOR840", "0001", 5), (std::pair<float, QString>{0, QString()}));
    // Every position with capacity: the own one of deposit 0002 has room.
    EXPECT_EQ(Da("TOR840", "  ", 5), (std::pair<float, QString>{5, QStringLiteral("0002A01")}));
}

// With the positions table gone, the query behind each criterion fails and goes to the error
// dialog.
TEST_F(Ubicaciones, UnaBusquedaQueFallaVaAlDialogoDeError) {
    base.Sql(QStringLiteral("DROP TABLE V_MA_POSIC"));
    // "Ignorar" goes on with the next criterion, so each of the three fails.
    for (int i = 0; i < 3; ++i) respuestas.Espera(Respuesta::Ignorar);
    EXPECT_EQ(Da("TOR840", "0001", 5), (std::pair<float, QString>{0, QString()}));
    ASSERT_EQ(respuestas.Cajas().size(), 3);
    for (const CajaMostrada& c : respuestas.Cajas()) EXPECT_TRUE(c.texto.contains(QStringLiteral("Abrir Recordser")));
    respuestas.Olvida();
    // Any other answer leaves at once.
    respuestas.Espera(Respuesta::Abortar);
    // The first box, answered Abortar, ends the search, so only one box is shown and nothing is
    // assigned.
    EXPECT_EQ(Da("TOR840", "0001", 5), (std::pair<float, QString>{0, QString()}));
    EXPECT_EQ(respuestas.Cajas().size(), 1);
}

// The return routine leaves both the quantity and the position just as they were passed in.
TEST_F(Ubicaciones, DevolverNoCambiaNada) {
    QString a = QStringLiteral("TOR840"), d = QStringLiteral("0001"), u, l, ubicacion = QStringLiteral("0001B01");
    float pedida = 3, asignada = 3;
    f.Lctr_DevuelveUbicacion(a, d, u, l, pedida, asignada, ubicacion);
    EXPECT_EQ(asignada, 3);
    EXPECT_EQ(ubicacion, QStringLiteral("0001B01"));
}

// ---- Save, whole-window validation and toolbar ----------------------------------------

class Grabacion : public Plantilla {
protected:
    // A header that passes validation and two lines, one without article.
    void Encabezado() {
        f.Caja(QStringLiteral("Sucursal"))->SetText(QStringLiteral("0001"));
        f.Caja(QStringLiteral("Numero"))->SetText(QStringLiteral("00000077"));
        f.Caja(QStringLiteral("Letra"))->SetText(QStringLiteral("X"));
        f.Caja(QStringLiteral("Fecha"))->SetText(QStringLiteral("05/03/2024"));
        f.Caja(QStringLiteral("FechaComprometido"))->SetText(QStringLiteral("09/03/2024"));
        f.Caja(QStringLiteral("Comentario"))->SetText(QStringLiteral("Para O'Brien"));
        f.Caja(QStringLiteral("Proveedor"))->SetText(QStringLiteral("P001"));
        // The business unit keeps its leading spaces as stored; the saved header shows "   1"
        // unchanged.
        gUNegocio = QStringLiteral("   1");
        Grilla& g = f.MSFlexGrid2;
        g.SetRows(4);
        const QStringList l1{"TOR840", "Tornillo 'largo'", "CJ", "2,5"}, l3{"ARA10", "Arandela", "UN", ""};
        for (int c = 0; c < 4; ++c) {
            g.SetTextMatrix(1, c, l1[c]);
            g.SetTextMatrix(3, c, l3[c]);
        }
        g.SetTextMatrix(2, 1, QStringLiteral("sin artículo"));
    }
    // Each result row becomes one string with its fields joined by '|', so whole rows compare as
    // text.
    QStringList Filas(const QString& sql) {
        Recordset rs;
        gDatos().AbreRecordset(sql, rs);
        QStringList l;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList f;
            for (int c = 0; c < rs.FieldCount(); ++c) f << rs.Fields(c).Texto();
            l << f.join(QLatin1Char('|'));
        }
        return l;
    }
    // Counts the rows of a table by reading it whole through Filas.
    int Cuenta(const char* tabla) { return int(Filas(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabla)).size()); }
};

TEST_F(Grabacion, ActualizarDatosInsertaLaCabeceraYLosRenglonesConArticulo) {
    Encabezado();
    f.ActualizarDatos();
    EXPECT_FALSE(f.ConError);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    // Traced: the requisition number is Sucursal, Numero and Letra joined, "0001" + "00000077" +
    // "X" = "000100000077X". FECHACARGA is the typed Fecha at 00:00. The quote in the comment is
    // stored as typed, and MODO stays empty.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD, strftime('%Y-%m-%d %H:%M', FECHACARGA), "
                                   "strftime('%Y-%m-%d', FECHACOMPROMETIDO), USUARIO, COMENTARIO, PROVEEDORSUG, "
                                   "UNEGOCIO, MODO FROM BRISOMAR")),
              QStringList{"000100000077X|2024-03-05 00:00|2024-03-09|JUAN|Para O'Brien|P001|   1|"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT NROSOLICITUD, RTRIM(IDARTICULO), DESCRIPCION, RTRIM(UNIMED), CANTIDAD, "
                                   "ESTADO, USUARIO FROM BRISOMARDET ORDER BY IDARTICULO")),
              (QStringList{"000100000077X|ARA10|Arandela|UN|0|1|JUAN",
                           "000100000077X|TOR840|Tornillo 'largo'|CJ|2,5|1|JUAN"}));
}

// Three refusals in a row. The last one also shows that a refused header insert leaves the base
// usable afterwards.
TEST_F(Grabacion, ActualizarDatosSinArticulosEnModoBorrarOFallandoNoEscribeNada) {
    Encabezado();
    // A code of spaces only counts as no article, so no line qualifies and nothing is written.
    for (int r = 1; r < f.MSFlexGrid2.Rows(); ++r) f.MSFlexGrid2.SetTextMatrix(r, 0, QStringLiteral("   "));
    respuestas.Espera(Respuesta::Aceptar);
    f.ActualizarDatos();
    EXPECT_TRUE(f.ConError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("No se encontraron artículos para la solicitud!!!"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(Cuenta("BRISOMAR"), 0);
    respuestas.Olvida();

    // Delete mode: this window cannot delete, and must not insert instead.
    Encabezado();
    // ConError is reset because the previous call left it true; only then does the check below
    // show that this call set it.
    f.ModoBaja = true;
    f.ConError = false;
    respuestas.Espera(Respuesta::Aceptar);
    f.ActualizarDatos();
    EXPECT_TRUE(f.ConError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Esta ventana no puede dar de baja solicitudes."));
    EXPECT_EQ(Cuenta("BRISOMAR") + Cuenta("BRISOMARDET"), 0);
    respuestas.Olvida();
    f.ModoBaja = false;

    // A requisition number already stored: the error dialog, answered
    // "Abortar", undoes the transaction.
    f.ConError = false;
    // The first save stores the header. Its details are then deleted, so the second save collides
    // only on the header's requisition number.
    f.ActualizarDatos();
    ASSERT_EQ(Cuenta("BRISOMAR"), 1);
    base.Sql(QStringLiteral("DELETE FROM BRISOMARDET"));
    respuestas.Espera(Respuesta::Abortar);
    f.ActualizarDatos();
    EXPECT_TRUE(f.ConError);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("ACTUALIZAR DATOS")));
    EXPECT_EQ(Cuenta("BRISOMAR"), 1);
    EXPECT_EQ(Cuenta("BRISOMARDET"), 0);
    // The transaction was closed: a later statement runs on its own.
    base.Sql(QStringLiteral("DELETE FROM BRISOMAR"));
    f.ConError = false;
    f.ActualizarDatos();
    EXPECT_FALSE(f.ConError);
    EXPECT_EQ(Cuenta("BRISOMARDET"), 2);
}

// Datosvalidos checks the boxes in order and stops at the first one refused, showing a single box.
TEST_F(Grabacion, DatosvalidosSeDetieneEnLaPrimeraCajaRechazada) {
    respuestas.Espera(Respuesta::Aceptar);
    EXPECT_FALSE(f.Datosvalidos());
    ASSERT_EQ(respuestas.Cajas().size(), 1);   // FECHA (index 3) only, not SUCURSAL after it
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Se debe informar el Campo: FECHA"));
    respuestas.Olvida();
    Encabezado();
    // Traced: Numero "77" is padded to eight digits, "00000077". Proveedor "FN" is replaced by the
    // account code P001 whose optional code it is.
    f.Caja(QStringLiteral("Numero"))->SetText(QStringLiteral("77"));
    f.Caja(QStringLiteral("Proveedor"))->SetText(QStringLiteral("FN"));
    EXPECT_TRUE(f.Datosvalidos());
    EXPECT_EQ(f.Caja(QStringLiteral("Numero"))->Text(), QStringLiteral("00000077"));
    EXPECT_EQ(f.Caja(QStringLiteral("Proveedor"))->Text(), QStringLiteral("P001"));
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

// Keywords match in any case ("Nuevo", "borrar", "planilla").
TEST_F(Grabacion, PalabrasClaveDeLaBarra) {
    // An unknown keyword leaves every mode as it was.
    QString clave = QStringLiteral("otra cosa");
    f.ProcesaBotonBarra(clave);
    EXPECT_FALSE(f.ModoAlta);
    clave = QStringLiteral("Nuevo");
    f.ProcesaBotonBarra(clave);
    EXPECT_TRUE(f.ModoAlta);
    EXPECT_FALSE(f.ModoBaja || f.ModoModificacion);

    // GRABAR with a refused box: nothing written, Grabando back to false.
    respuestas.Espera(Respuesta::Aceptar);
    // The window is still empty, so FECHA is refused and the single queued Aceptar answers that
    // box.
    clave = QStringLiteral("GRABAR");
    f.ProcesaBotonBarra(clave);
    EXPECT_FALSE(f.Grabando);
    EXPECT_EQ(Cuenta("BRISOMAR"), 0);
    respuestas.Olvida();
    // GRABAR with a valid requisition: saved, then the window cleared.
    Encabezado();
    f.ProcesaBotonBarra(clave);
    EXPECT_EQ(Cuenta("BRISOMAR"), 1);
    EXPECT_EQ(Cuenta("BRISOMARDET"), 2);
    EXPECT_FALSE(f.Grabando);
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(1, 0), QString());
    EXPECT_TRUE(respuestas.Cajas().isEmpty());

    // BORRAR answered No changes nothing; answered Yes it is refused by the
    // save, which cannot delete, and the window keeps what it shows.
    Encabezado();
    respuestas.Espera(Respuesta::No);
    clave = QStringLiteral("borrar");
    f.ProcesaBotonBarra(clave);
    EXPECT_FALSE(f.Grabando);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("Confirma la baja de este registro?"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Atención!"));
    // The box offers Yes and No with the exclamation style, and the second button is the default.
    EXPECT_EQ(respuestas.Cajas()[0].estilo, Estilo::SiNo | Estilo::Exclamacion | Estilo::SegundoBoton);
    respuestas.Olvida();
    // Two answers are queued: Yes for the confirmation, then Aceptar for the save's refusal.
    respuestas.Espera(Respuesta::Si);
    respuestas.Espera(Respuesta::Aceptar);
    f.ProcesaBotonBarra(clave);
    ASSERT_EQ(respuestas.Cajas().size(), 2);
    EXPECT_EQ(respuestas.Cajas()[1].texto, QStringLiteral("Esta ventana no puede dar de baja solicitudes."));
    EXPECT_TRUE(f.ModoBaja);
    EXPECT_EQ(Cuenta("BRISOMAR"), 1);
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(1, 0), QStringLiteral("TOR840"));
    respuestas.Olvida();

    // CANCELAR: asked, then the window cleared.
    respuestas.Espera(Respuesta::Si);
    // Answered Yes, the window is cleared, so the line that held TOR840 is empty.
    clave = QStringLiteral("CANCELAR");
    f.ProcesaBotonBarra(clave);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_EQ(respuestas.Cajas()[0].texto, QStringLiteral("¿Realmente desea abandonar la carga de datos?"));
    EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(1, 0), QString());
    respuestas.Olvida();

    // Cerrar unloads the window.
    clave = QStringLiteral("Cerrar");
    f.ProcesaBotonBarra(clave);
    EXPECT_TRUE(f.Descargado());
}

TEST_F(Grabacion, ReporteArrancaElProgramaDeReporteDeStockSinShell) {
    QString clave = QStringLiteral("REPORTE");
    // Not installed: the launcher says so, nothing starts.
    respuestas.Espera(Respuesta::Aceptar);
    f.ProcesaBotonBarra(clave);
    EXPECT_TRUE(entorno.lanzados.isEmpty());
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("VOSKARI"))) << respuestas.Cajas()[0].texto.toStdString();
    respuestas.Olvida();
    // An empty file under that name in the environment's temporary directory is enough for the
    // launcher to find the program.
    QFile programa(QDir(entorno.Temporal()).filePath(QStringLiteral("VOSKARI")));
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    programa.close();
    f.ProcesaBotonBarra(clave);
    ASSERT_EQ(entorno.lanzados.size(), 1);
    // The launched path is the file itself, with a single argument.
    EXPECT_EQ(entorno.lanzados[0].programa, programa.fileName());
    EXPECT_EQ(entorno.lanzados[0].argumentos.size(), 1);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
}

TEST_F(Grabacion, PlanillaListaLaTablaDeRenglones) {
    AppDePrueba();
    Encabezado();
    f.ActualizarDatos();
    // Printing is sent to a PDF file, and the output is reset to nullptr afterwards so later tests
    // do not write into this file.
    SalidaPdf pdf(QDir(entorno.Temporal()).filePath(QStringLiteral("planilla.pdf")));
    gImpresor().EstableceSalida(&pdf);
    QString clave = QStringLiteral("planilla");
    f.ProcesaBotonBarra(clave);
    gImpresor().EstableceSalida(nullptr);
    EXPECT_TRUE(respuestas.Cajas().isEmpty());
    ASSERT_TRUE(QFile::exists(pdf.Archivo()));
    // Without pdftotext, the test is skipped after the file check instead of reading the PDF's
    // text.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "sin pdftotext";
    QProcess p;
    // The "-" target makes pdftotext write the text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {pdf.Archivo(), QStringLiteral("-")});
    p.waitForFinished();
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The report's title, the table name, both saved article codes and the quoted description must
    // all appear in the text.
    for (const char* t : {"Reporte Consulta de Solicitudes al Pañol", "BRISOMARDET", "TOR840", "Tornillo 'largo'", "ARA10"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << texto.toStdString();
}

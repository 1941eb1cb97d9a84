// The query window's routines that none of its controls reach: the
// validation branches of fields it has no box for, and the copies of the
// requisition window's grid, toolbar, save and storage-position routines.
#include "platform/AppDePrueba.h"
#include "platform/Regional.h"
#include "platform/ui/Teclas.h"
#include "query/FrmConsultaSC.h"
#include "startup/EntornoInicio.h"
#include "support/BaseDePrueba.h"
#include "support/RespondedorDePrueba.h"
#include <gtest/gtest.h>

namespace {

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

class Plantilla : public ::testing::Test {
protected:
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
        CampoTexto caja(QStringLiteral("txtEdit2"));
        caja.DataField = QString::fromLatin1(campo);
        caja.SetText(valor);
        if (!mensaje.isEmpty()) respuestas.Espera(Respuesta::Aceptar);
        f.CampoValida(caja);
        EXPECT_EQ(f.ConError, !mensaje.isEmpty()) << campo << " " << valor.toStdString();
        ASSERT_EQ(respuestas.Cajas().size(), mensaje.isEmpty() ? 0 : 1) << campo << " " << valor.toStdString();
        if (!mensaje.isEmpty()) {
            EXPECT_EQ(respuestas.Cajas()[0].texto, mensaje);
            EXPECT_EQ(respuestas.Cajas()[0].titulo, QStringLiteral("Aviso al operador..."));
            EXPECT_EQ(respuestas.Cajas()[0].estilo & 0xF0, Estilo::Critico);
        }
        respuestas.Olvida();
    }
    QStringList Linea(int r) {
        QStringList l;
        for (int c = 0; c <= 10; ++c) l << f.MSFlexGrid2.TextMatrix(r, c);
        return l;
    }

    EntornoInicio entorno;
    BaseDePrueba base;
    RespondedorDePrueba respuestas;
    FrmConsultaSC f;
};

}  // namespace

TEST_F(Plantilla, AccountStockReasonUnitAndQuantityBranches) {
    struct Caso {
        const char* campo;
        const char* valor;
        const char* mensaje;
    };
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("TOR840"));
    f.MSFlexGrid2.MueveA(1, 2);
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
    for (const Caso& c : casos) Valida(c.campo, QString::fromUtf8(c.valor), QString::fromUtf8(c.mensaje));

    // The unit of a free-text line is not looked up; the unit of an article
    // without a base unit is refused.
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral(" * "));
    Valida("IDUNIDAD", QStringLiteral("KG"), {});
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("SINUD"));
    Valida("IDUNIDAD", QStringLiteral("UN"), QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
}

TEST_F(Plantilla, ArticleBranchFillsOrEmptiesTheCurrentDetailLine) {
    f.MSFlexGrid2.SetRows(3);
    f.MSFlexGrid2.MueveA(2, 0);
    Valida("idarticulo", QStringLiteral("TOR840"), {});
    EXPECT_EQ(Linea(2), (QStringList{"", "Tornillo hexagonal 8 x 40", "CJ", "1", "", "", "", "7790001", "Fijaciones",
                                     "Caja x 100", "UN"}));
    EXPECT_EQ(Linea(1), QStringList(11, QString()));   // other lines untouched
    // A quantity already there stays; an empty purchase unit gives the base
    // unit; a type that does not exist gives an empty type text.
    f.MSFlexGrid2.SetTextMatrix(2, 3, QStringLiteral("7"));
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
    Valida("IDARTICULO", QStringLiteral("TOR840"), {});
    Valida("IDARTICULO", QString(), {});
    EXPECT_EQ(Linea(2), (QStringList{"NOEXISTE", "", "", "", "", "", "", "", "", "", ""}));
    // The titles are never written over.
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(0, 1), QStringLiteral("Descripción"));
}

TEST_F(Plantilla, ArticleOnTheTitleRowOrUnitOfAnUnknownArticleGoesToTheErrorDialog) {
    // The error dialog is answered "Abortar": the routine ends, nothing is
    // written into the titles.
    f.MSFlexGrid2.MueveA(0, 0);
    CampoTexto caja(QStringLiteral("txtEdit2"));
    caja.DataField = QStringLiteral("IDARTICULO");
    caja.SetText(QStringLiteral("TOR840"));
    respuestas.Espera(Respuesta::Abortar);
    f.CampoValida(caja);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_TRUE(respuestas.Cajas()[0].texto.contains(QStringLiteral("no tiene una línea elegida")));
    EXPECT_EQ(f.MSFlexGrid2.TextMatrix(0, 1), QStringLiteral("Descripción"));
    respuestas.Olvida();

    f.MSFlexGrid2.MueveA(1, 2);
    f.MSFlexGrid2.SetTextMatrix(1, 0, QStringLiteral("NOEXISTE"));
    caja.DataField = QStringLiteral("IDUNIDAD");
    caja.SetText(QStringLiteral("UN"));
    respuestas.Espera(Respuesta::Abortar);
    f.CampoValida(caja);
    ASSERT_EQ(respuestas.Cajas().size(), 1);
    EXPECT_FALSE(f.ConError);
}


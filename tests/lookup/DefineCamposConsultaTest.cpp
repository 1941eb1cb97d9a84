// The lookup dispatcher: the field mapping, and the list it shows with the
// user's choice scripted.
#include "EntornoConsulta.h"
#include "lookup/DefineCamposConsulta.h"
#include "lookup/ListaConsulta.h"
#include "platform/ui/AnfitrionDialogos.h"

namespace {

// Each case passes the table name both as the lookup key and as the caller's table, with "d", "c"
// and "e" as the caller's description, code and extra. A result that differs from those shows that
// a rule applied. The lower-case rows ("ta_comprobantes", "v_ta_origen", "ma_proveedores") show
// that matching ignores case.
TEST(MapeaCamposConsulta, TablasConocidas) {
    // tablaFinal is the table after mapping. An empty extra means the matched rule clears the
    // caller's extra.
    struct Caso { const char* tabla; const char* tablaFinal; const char* descripcion; const char* codigo; const char* extra; };
    const Caso casos[] = {
        {"V_TA_Cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"ta_comprobantes", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},  // the exact row wins over "TA_"
        {"MA_VEHICULOS", "MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", "MODELO"},
        {"V_TA_Deposito", "V_TA_Deposito", "DESCRIPCION", "IDDeposito", ""},
        {"V_TA_Rubros", "V_TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"V_TA_Bancos", "V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
        {"v_ta_origen", "v_ta_origen", "DESCRIPCION", "IDorigen", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"P_TA_TITULOs", "P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        // Prefix rules.
        {"TA_CPRA_VTA", "TA_CPRA_VTA", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"ma_proveedores", "ma_proveedores", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
        // No rule: the caller's values stay.
        {"[MA_OTRA]", "[MA_OTRA]", "d", "c", "e"},
        {"MV_OTRA", "MV_OTRA", "d", "c", "e"},
        {"VT_PROVEEDORES", "VT_PROVEEDORES", "d", "c", "e"},
    };
    for (const Caso& c : casos) {
        const CamposConsulta r = MapeaCamposConsulta(QString::fromLatin1(c.tabla),
                                                     {QString::fromLatin1(c.tabla), "d", "c", "e"});
        // Streaming the table name labels which case failed.
        EXPECT_EQ(r.Tabla, QString::fromLatin1(c.tablaFinal)) << c.tabla;
        EXPECT_EQ(r.Descripcion, QString::fromLatin1(c.descripcion)) << c.tabla;
        EXPECT_EQ(r.Codigo, QString::fromLatin1(c.codigo)) << c.tabla;
        EXPECT_EQ(r.Extra, QString::fromLatin1(c.extra)) << c.tabla;
    }
    // Columns come description first, then code. The table name is followed by a trailing space,
    // and an empty fourth argument adds nothing after it.
    EXPECT_EQ(SqlCamposConsulta("V_TA_Deposito", "DESCRIPCION", "IDDeposito", {}),
              QStringLiteral("select DESCRIPCION,IDDeposito from V_TA_Deposito "));
}

class DefineCamposConsultaPrueba : public EntornoConsulta {
protected:
    void SetUp() override {
        EntornoConsulta::SetUp();
        // Sql writes through the fixture's database and then reconnects, so these rows are visible
        // to the lookup's queries.
        Sql("INSERT INTO v_ta_origen (IDORIGEN, DESCRIPCION) VALUES ('0001', 'Nacional'), ('0002', 'Importado');"
            "INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('21101001', 'Ferreteria Sur');");
    }
    // Writes the definitions file at the program-folder path. While that file exists, the list is
    // shown whatever the show flag says.
    void ConDefiniciones() { DefineConsultas(ArchivoConsultasPrograma()); }
    // The list's next showing: checks what it shows and chooses a row (-1: cancels).
    void Elige(int fila, QStringList* columnas = nullptr) {
        // Queues an answer for the next "KelvaraConsulta" dialog, so it must be called before the
        // DefineCamposConsulta call that opens the list. Each call queues one answer.
        host_.Espera(QStringLiteral("KelvaraConsulta"), [fila, columnas](DialogoModal& d) {
            auto& lista = static_cast<KelvaraConsulta&>(d);
            // The columns are copied before any choice is made, so the test can check the list's
            // layout.
            if (columnas) *columnas = lista.Columnas;
            if (fila < 0) return lista.Cancela();
            // Rows count from zero: Elige(1) on the origins picks '0002', the second row inserted.
            lista.SeleccionaFila(fila);
            lista.Acepta();
        });
    }
    AnfitrionGuionado host_;
    RespondedorDePrueba cajas_;
};

TEST_F(DefineCamposConsultaPrueba, ConDefinicionesMuestraLaListaYDevuelveElCodigoElegido) {
    ConDefiniciones();
    QStringList columnas;
    Elige(1, &columnas);
    // extra starts as "x" so the test can see that the v_ta_origen rule clears it.
    QString tabla = QStringLiteral("v_ta_origen"), descripcion, codigo, extra = QStringLiteral("x");
    DefineCamposConsulta(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(codigo, QStringLiteral("0002"));
    EXPECT_EQ(descripcion, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(extra, QString());
    // The names are compared in upper case because the mapped column is "IDorigen" while the
    // table's column is IDORIGEN.
    EXPECT_EQ(columnas.join(",").toUpper(), QStringLiteral("DESCRIPCION,IDORIGEN"));
    // The shared lookup state keeps the code column spelled as the rule gives it.
    EXPECT_EQ(gConsulta().CampoCodigo, QStringLiteral("IDorigen"));

    // Closing the list without a choice leaves the code empty; the show flag
    // does not matter while the definitions file is there.
    Elige(-1);
    // The code is preset to a non-empty value so the test can see that a cancelled list clears it.
    codigo = QStringLiteral("IDX");
    DefineCamposConsulta(tabla, descripcion, codigo, extra, false, {});
    EXPECT_EQ(codigo, QString());

    // Suppliers match no rule: the code column becomes CODIGO, the caller's description stays.
    Elige(0);
    tabla = QStringLiteral("VT_PROVEEDORES");
    descripcion = QStringLiteral("RAZON_SOCIAL");
    // Cleared so the returned code can only come from the chosen row. '21101001' is the only
    // supplier row, hence Elige(0).
    codigo.clear();
    DefineCamposConsulta(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(codigo, QStringLiteral("21101001"));
    // Every queued answer was used, so no dialog expected by the script was skipped.
    EXPECT_EQ(host_.Pendientes(), 0);
}

// The mapped view is missing from the demo schema, so the list's query fails and its Falla
// propagates out of DefineCamposConsulta.
TEST_F(DefineCamposConsultaPrueba, LaTablaDeComprobantesSeCambiaYUnErrorLlegaAQuienLlama) {
    ConDefiniciones();
    QString tabla = QStringLiteral("V_TA_Cpte"), descripcion, codigo, extra;
    // The demo schema has no such view: the list's error reaches the caller.
    EXPECT_THROW(DefineCamposConsulta(tabla, descripcion, codigo, extra, true, {}), Falla);
    // The mapping has already been written into the caller's variables when the error is thrown.
    EXPECT_EQ(tabla, QStringLiteral("VT_TA_Cpte"));
    EXPECT_EQ(descripcion, QStringLiteral("Descripcion"));
    EXPECT_EQ(codigo, QStringLiteral("Codigo"));
}

TEST_F(DefineCamposConsultaPrueba, SinDefinicionesSoloMuestraSiSePide) {
    // No definitions file is written in this test, so the show flag alone decides whether the list
    // appears.
    QString tabla = QStringLiteral("V_TA_Deposito"), descripcion, codigo, extra;
    DefineCamposConsulta(tabla, descripcion, codigo, extra, false, {});
    // With the flag off, the caller gets the mapping's code column name and no dialog opens.
    EXPECT_EQ(codigo, QStringLiteral("IDDeposito"));
    EXPECT_TRUE(host_.Mostrados.isEmpty());

    // A blank description is shown as " * ".
    Sql("INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('0001', 'Central');");
    QStringList columnas;
    Elige(0, &columnas);
    tabla = QStringLiteral("VT_PROVEEDORES");
    descripcion = QStringLiteral(" ");
    codigo = QStringLiteral("CODIGO");
    DefineCamposConsulta(tabla, descripcion, codigo, extra, true, {});
    EXPECT_EQ(descripcion, QStringLiteral(" * "));
    EXPECT_EQ(codigo, QStringLiteral("21101001"));
    EXPECT_EQ(columnas.size(), 5);  // the table's four columns, then the code again
}

}  // namespace

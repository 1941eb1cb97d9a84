// The lookup definitions file and the column-width file, byte for byte.
#include "EntornoConsulta.h"
#include "lookup/DefinicionesConsulta.h"
#include <QDir>
#include <QFileInfo>

namespace {

QByteArray Relleno(const char* texto, int largo) {
    QByteArray b(texto);
    return b + QByteArray(largo - b.size(), ' ');
}

QByteArray RegistroEsperado(const char* titulo, const char* tabla, const char* campos, const char* filtro = "") {
    return Relleno(titulo, 100) + Relleno(tabla, 100) + Relleno(campos, 500) + Relleno(filtro, 500) + "\r\n";
}

QByteArray Predeterminado() {
    return RegistroEsperado("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|") +
           RegistroEsperado("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|") +
           RegistroEsperado("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|") +
           RegistroEsperado("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|") +
           RegistroEsperado("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|") +
           RegistroEsperado("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|") +
           RegistroEsperado("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|") +
           RegistroEsperado("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|") +
           RegistroEsperado("TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|") +
           RegistroEsperado("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|") +
           RegistroEsperado("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|");
}

const char* kAnchosTropa = "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|";

using DefinicionesConsulta = EntornoConsulta;

TEST_F(DefinicionesConsulta, LosPredeterminadosSonOnceRegistrosExactos) {
    DefineConsultas(Ruta("consultas.dnl"));
    const QByteArray escrito = Contenido("consultas.dnl");
    EXPECT_EQ(escrito.size(), 13222);
    EXPECT_EQ(escrito, Predeterminado());
    // Nothing left behind but the file itself.
    EXPECT_EQ(QDir(carpeta_.path()).entryList(QDir::Files), QStringList{"consultas.dnl"});
}

TEST_F(DefinicionesConsulta, SeAgreganTrasElUltimoRegistroEntero) {
    // One whole record and the start of a second one cut short: the new
    // records go after the whole one, over the cut one.
    const QByteArray propio = RegistroEsperado("PROPIA", "MI_TABLA", "|A|B|", "Activo = 1");
    Escribe("consultas.dnl", propio + QByteArray("CORTADO", 7));
    DefineConsultas(Ruta("consultas.dnl"));
    EXPECT_EQ(Contenido("consultas.dnl"), propio + Predeterminado());
}

TEST_F(DefinicionesConsulta, LosTextosLargosSeCortanYLosAcentosOcupanUnByte) {
    DefinicionConsulta d;
    d.Titulo = QString(120, QLatin1Char('T'));
    d.Tabla = QStringLiteral("AÑOS");
    d.Campos = QString(600, QLatin1Char('|'));
    const QByteArray r = ArchivoDefiniciones::Registro(d);
    ASSERT_EQ(r.size(), 1202);
    EXPECT_EQ(r.mid(0, 100), QByteArray(100, 'T'));
    EXPECT_EQ(r.mid(100, 5), QByteArray("A\xD1OS "));
    EXPECT_EQ(r.mid(200, 500), QByteArray(500, '|'));
    EXPECT_EQ(r.right(2), QByteArray("\r\n"));
    EXPECT_EQ(ArchivoDefiniciones::TablaComparable(ArchivoDefiniciones::LeeRegistro(r).Tabla), QStringLiteral("AÑOS"));
}

TEST_F(DefinicionesConsulta, LecturaIgnoraElRegistroCortadoYComparaSinCasoNiRelleno) {
    DefineConsultas(Ruta("consultas.dnl"));
    QByteArray cortado = Contenido("consultas.dnl");
    cortado.chop(10);  // the last record loses its end
    Escribe("consultas.dnl", cortado);
    bool existe = false;
    const auto registros = ArchivoDefiniciones::Lee(Ruta("consultas.dnl"), &existe);
    EXPECT_TRUE(existe);
    ASSERT_EQ(registros.size(), 10);
    const DefinicionConsulta* tareas = ArchivoDefiniciones::Busca(registros, QStringLiteral(" v_ta_tareas "));
    ASSERT_NE(tareas, nullptr);
    EXPECT_EQ(RecortaBlancos(tareas->Campos), QStringLiteral("|Descripcion|IdTarea|"));
    EXPECT_EQ(ArchivoDefiniciones::Busca(registros, QStringLiteral("V_TA_DEPOSITO")), nullptr);

    const auto ninguno = ArchivoDefiniciones::Lee(Ruta("no_esta.dnl"), &existe);
    EXPECT_FALSE(existe);
    EXPECT_TRUE(ninguno.isEmpty());
}

TEST_F(DefinicionesConsulta, TropaAgregaSuRegistroYSusAnchosUnaVez) {
    DefineConsultas(Ruta("consultas.dnl"));
    DefineConsultasTropa(QStringLiteral("V_MV_Tropa"));
    const QByteArray escrito = Contenido("consultas.dnl");
    ASSERT_EQ(escrito.size(), 12 * 1202);
    EXPECT_EQ(escrito.right(1202),
              RegistroEsperado("TROPA", "V_MV_Tropa", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|"));
    EXPECT_EQ(Contenido("CONSULTASLEN.DNL"), QByteArray("\"V_MV_Tropa\",\"") + kAnchosTropa + "\"\r\n");

    // Any other table is left alone.
    DefineConsultasTropa(QStringLiteral("V_MV_TROPAS"));
    DefineConsultasTropa(QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(Contenido("consultas.dnl").size(), 12 * 1202);
}

// Without a definitions file installed in the program folder, the record
// goes into the user's own, which the searches then read.
TEST_F(DefinicionesConsulta, TropaStockSinArchivoPrevio) {
    DefineConsultasTropa(QStringLiteral("v_mv_tropa_stock"));
    EXPECT_FALSE(QFileInfo::exists(Ruta("consultas.dnl")));
    QFile propio(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/brisomar/consultas.dnl"));
    ASSERT_TRUE(propio.open(QIODevice::ReadOnly));
    EXPECT_EQ(propio.readAll(),
              RegistroEsperado("TROPA_STOCK", "v_mv_tropa_stock",
                               "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|"));
    EXPECT_EQ(Contenido("CONSULTASLEN.DNL"),
              QByteArray("\"v_mv_tropa_stock\",\"1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|"
                         "419.8328|419.8328|\"\r\n"));
}

TEST_F(DefinicionesConsulta, AnchosDejanUnaLineaPorTablaAlFinal) {
    Escribe("CONSULTASLEN.DNL", "\"A\",\"1|2|\"\r\n"
                                "\"tabla\",\"9|\"\r\n"
                                "basura sin comillas\r\n"
                                "\"B\",\"3|\"\r\n"
                                "\"TABLA\",\"8|\"\r\n");
    GrabaAnchosConsulta(QStringLiteral("Tabla"), QStringLiteral("5.5|6|"));
    EXPECT_EQ(Contenido("CONSULTASLEN.DNL"), QByteArray("\"A\",\"1|2|\"\r\n"
                                                        "\"B\",\"3|\"\r\n"
                                                        "\"Tabla\",\"5.5|6|\"\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Ruta("CONSULTASLEN.AUX")));
}

TEST_F(DefinicionesConsulta, UnFalloAlEscribirNoPierdeNada) {
    Escribe("CONSULTASLEN.DNL", "\"A\",\"1|\"\r\n");
    DefineConsultas(Ruta("consultas.dnl"));
    const QByteArray definiciones = Contenido("consultas.dnl");
    // The temporary names cannot be created: a folder stands in their way.
    ASSERT_TRUE(QDir(carpeta_.path()).mkdir(QStringLiteral("CONSULTASLEN.AUX")));
    ASSERT_TRUE(QDir(carpeta_.path()).mkdir(QStringLiteral("consultas.dnl.tmp")));

    GrabaAnchosConsulta(QStringLiteral("B"), QStringLiteral("2|"));
    EXPECT_EQ(Contenido("CONSULTASLEN.DNL"), QByteArray("\"A\",\"1|\"\r\n"));
    DefineConsultasTropa(QStringLiteral("V_MV_TROPA"));
    EXPECT_EQ(Contenido("consultas.dnl"), definiciones);
    EXPECT_THROW(DefineConsultas(Ruta("consultas.dnl")), Falla);
    EXPECT_EQ(Contenido("consultas.dnl"), definiciones);
}

}  // namespace

// The lookup definitions file and the column-width file, byte for byte.
#include "EntornoConsulta.h"
#include "lookup/DefinicionesConsulta.h"
#include "platform/Falla.h"
#include "startup/Inicio.h"
#include "support/EnHijo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The program folder is the test's folder; the user's data folder is the
// one each test gets ($XDG_DATA_HOME/brisomar).
class DefinicionesConsulta : public EntornoConsulta {
protected:
    static QString Propio(const QString& nombre) {
        const QString carpeta = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/brisomar");
        return nombre.isEmpty() ? carpeta : carpeta + QLatin1Char('/') + nombre;
    }
    static QByteArray ContenidoPropio(const QString& nombre) {
        QFile f(Propio(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every name in the folder, hidden ones too, in plain order.
    static QStringList Nombres(const QString& carpeta) {
        QStringList r = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
        r.sort();
        return r;
    }
    static void EscribePropio(const QString& nombre, const QByteArray& contenido) {
        ASSERT_TRUE(QDir().mkpath(Propio({})));
        QFile f(Propio(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
};

TEST_F(DefinicionesConsulta, LosPredeterminadosSonOnceRegistrosExactos) {
    DefineConsultas(Ruta("consultas.dnl"));
    const QByteArray escrito = Contenido("consultas.dnl");
    EXPECT_EQ(escrito.size(), 13222);
    EXPECT_EQ(escrito, Predeterminado());
    // Nothing left behind but the file itself.
    EXPECT_EQ(QDir(carpeta_.path()).entryList(QDir::Files), QStringList{"consultas.dnl"});
}

// The record numbering of a file that ends in a cut record: the record
// added goes after the whole one, over the cut one. A start-up that finds a
// file (another program's, made while it started) leaves it as it is.
TEST_F(DefinicionesConsulta, SeAgreganTrasElUltimoRegistroEntero) {
    const QByteArray propio = RegistroEsperado("PROPIA", "MI_TABLA", "|A|B|", "Activo = 1");
    EscribePropio("consultas.dnl", propio + QByteArray("CORTADO", 7));
    DefineConsultas(Propio("consultas.dnl"));
    EXPECT_EQ(ContenidoPropio("consultas.dnl"), propio + QByteArray("CORTADO", 7));
    DefineConsultasTropa(QStringLiteral("V_MV_TROPA"));
    EXPECT_EQ(ContenidoPropio("consultas.dnl"),
              propio + RegistroEsperado("TROPA", "V_MV_TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|"));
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

// An installed file is only read: the livestock-lot definition and its
// widths go into the user's data folder, and the searches read the
// definition after the installed file's records.
TEST_F(DefinicionesConsulta, TropaAgregaSuRegistroYSusAnchosUnaVezFueraDeLaCarpetaDelPrograma) {
    DefineConsultas(Ruta("consultas.dnl"));
    const QByteArray instalado = Contenido("consultas.dnl");
    const QByteArray tropa =
        RegistroEsperado("TROPA", "V_MV_Tropa", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|");
    DefineConsultasTropa(QStringLiteral("V_MV_Tropa"));
    EXPECT_EQ(Contenido("consultas.dnl"), instalado);
    EXPECT_EQ(Nombres(carpeta_.path()),
              QStringList{"consultas.dnl"});
    // the user's file begins with the defaults, as the start-up writes it
    EXPECT_EQ(ContenidoPropio("consultas.dnl"), Predeterminado() + tropa);
    EXPECT_EQ(ContenidoPropio("CONSULTASLEN.DNL"), QByteArray("\"V_MV_Tropa\",\"") + kAnchosTropa + "\"\r\n");
    const auto leidos = ArchivoDefiniciones::LeeConAgregadas(Ruta("consultas.dnl"));
    ASSERT_EQ(leidos.size(), 12);
    EXPECT_EQ(ArchivoDefiniciones::Registro(leidos.back()), tropa);
    EXPECT_EQ(leidos.back().Archivo, Propio("consultas.dnl"));
    EXPECT_EQ(leidos.front().Archivo, Ruta("consultas.dnl"));

    // Any other table is left alone; the user's own defaults are not read
    // after an installed file.
    DefineConsultasTropa(QStringLiteral("V_MV_TROPAS"));
    DefineConsultasTropa(QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(ContenidoPropio("consultas.dnl").size(), 12 * 1202);
    EXPECT_EQ(ArchivoDefiniciones::LeeConAgregadas(Ruta("consultas.dnl")).size(), 12);
    EXPECT_EQ(ArchivoDefiniciones::LeeConAgregadas(Propio("consultas.dnl")).size(), 12);
    // an installed name that is a link to the user's own file is that file:
    // its additions are not read twice
    ASSERT_EQ(::symlink(QFile::encodeName(Propio("consultas.dnl")).constData(),
                        QFile::encodeName(Ruta("enlace.dnl")).constData()), 0);
    EXPECT_EQ(ArchivoDefiniciones::LeeConAgregadas(Ruta("enlace.dnl")).size(), 12);
}

// Without a definitions file installed in the program folder, the record
// goes into the user's own, which the searches then read.
TEST_F(DefinicionesConsulta, TropaStockSinArchivoPrevio) {
    DefineConsultasTropa(QStringLiteral("v_mv_tropa_stock"));
    EXPECT_FALSE(QFileInfo::exists(Ruta("consultas.dnl")));
    EXPECT_EQ(ContenidoPropio("consultas.dnl"),
              Predeterminado() + RegistroEsperado("TROPA_STOCK", "v_mv_tropa_stock",
                                                  "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|"));
    EXPECT_EQ(ContenidoPropio("CONSULTASLEN.DNL"),
              QByteArray("\"v_mv_tropa_stock\",\"1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|"
                         "419.8328|419.8328|\"\r\n"));
}

TEST_F(DefinicionesConsulta, AnchosDejanUnaLineaPorTablaAlFinal) {
    EscribePropio("CONSULTASLEN.DNL", "\"A\",\"1|2|\"\r\n"
                                      "\"tabla\",\"9|\"\r\n"
                                      "basura sin comillas\r\n"
                                      "\"B\",\"3|\"\r\n"
                                      "\"TABLA\",\"8|\"\r\n");
    GrabaAnchosConsulta(QStringLiteral("Tabla"), QStringLiteral("5.5|6|"));
    EXPECT_EQ(ContenidoPropio("CONSULTASLEN.DNL"), QByteArray("\"A\",\"1|2|\"\r\n"
                                                              "\"B\",\"3|\"\r\n"
                                                              "\"Tabla\",\"5.5|6|\"\r\n"));
    EXPECT_EQ(Nombres(Propio({})),
              QStringList{"CONSULTASLEN.DNL"});
}

// A write the system refuses (here the file-size limit, in a child) leaves
// every file as it was and no temporary file behind, and the start-up's
// writer names the cause.
TEST_F(DefinicionesConsulta, UnFalloAlEscribirNoPierdeNada) {
    EscribePropio("CONSULTASLEN.DNL", "\"A\",\"1|\"\r\n");
    DefineConsultas(Propio("consultas.dnl"));
    const QByteArray definiciones = ContenidoPropio("consultas.dnl");
    const QString dice = EnHijo([this] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) return QStringLiteral("sin límite");
        GrabaAnchosConsulta(QStringLiteral("B"), QStringLiteral("2|"));
        DefineConsultasTropa(QStringLiteral("V_MV_TROPA"));
        try {
            DefineConsultas(Propio("otro/consultas.dnl"));
        } catch (const Falla& f) {
            return f.Descripcion;
        }
        return QStringLiteral("sin falla");
    });
    EXPECT_TRUE(dice.startsWith("No se pudo escribir el archivo de definiciones de consulta '" + Propio("otro/consultas.dnl") +
                                "': no se puede escribir en la carpeta '" + Propio("otro") + "': "))
        << dice.toStdString();
    EXPECT_TRUE(dice.contains(QStringLiteral("límite"))) << dice.toStdString();
    EXPECT_EQ(ContenidoPropio("CONSULTASLEN.DNL"), QByteArray("\"A\",\"1|\"\r\n"));
    EXPECT_EQ(ContenidoPropio("consultas.dnl"), definiciones);
    EXPECT_EQ(Nombres(Propio({})),
              (QStringList{"CONSULTASLEN.DNL", "consultas.dnl", "otro"}));
    EXPECT_TRUE(QDir(Propio("otro")).isEmpty());
}

// Where the user's file cannot be written, the start-up's writer says what
// stands in the way, as the system told it.
TEST_F(DefinicionesConsulta, UnaCarpetaDeDatosQueNoSePuedeHacerDiceLaCausa) {
    const QString datos = qEnvironmentVariable("XDG_DATA_HOME");
    struct {
        const char* que;
        std::function<void()> prepara;
        QString dice;
    } casos[] = {
        {"sin permiso en la carpeta de datos",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(datos).constData(), 0555), 0); },
         "no hay permiso para crear la carpeta '" + datos + "/brisomar' en '" + datos + "' (permiso denegado)"},
        {"un archivo en lugar de la carpeta", [&] { ASSERT_TRUE(QFile(datos + "/brisomar").open(QIODevice::WriteOnly)); },
         "en '" + datos + "/brisomar' hay un archivo donde debería haber una carpeta"},
        {"una carpeta en lugar del archivo", [&] { ASSERT_TRUE(QDir().mkpath(datos + "/brisomar/consultas.dnl")); },
         "en su lugar hay una carpeta. Mueva o cambie de nombre lo que está allí."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // an ordinary user's folder (root may write anywhere)
        ASSERT_EQ(::chmod(QFile::encodeName(datos).constData(), 0755), 0);
        c.prepara();
        const QString dice = EnHijo(
            [] {
                try {
                    DefineConsultas(ArchivoConsultasUsuario());
                } catch (const Falla& f) {
                    return f.Descripcion;
                }
                return QStringLiteral("sin falla");
            },
            Privilegios::DeUsuarioComun);
        EXPECT_TRUE(dice.endsWith(c.dice)) << dice.toStdString();
        EXPECT_FALSE(dice.contains(QStringLiteral("No such file"))) << dice.toStdString();
        ::chmod(QFile::encodeName(datos).constData(), 0700);
        QDir(datos + "/brisomar").removeRecursively();
        QFile::remove(datos + "/brisomar");
    }
}

// Two programs that start at once, each writing the user's file when it is
// missing and then rewriting a file over and over: each writes through a
// temporary file of its own, none fails, none removes or moves another's,
// and the files end whole (the defaults once, not twice).
TEST_F(DefinicionesConsulta, DosProgramasQueEscribenALaVezNoSeEstorban) {
    constexpr int kProgramas = 4;
    constexpr int kVueltas = 200;
    const QString propio = Propio("consultas.dnl");
    const QString otro = Propio("otro.dnl");
    const auto contenido = [](int n) { return QByteArray(20000 + n, char('a' + n)); };
    int salida[2];
    ASSERT_EQ(::pipe(salida), 0);
    SueltaLecturaDePrueba();
    QVector<pid_t> hijos;
    for (int n = 0; n < kProgramas; ++n) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(salida[1]);
            char c;
            // every program starts when the test closes the pipe
            if (::read(salida[0], &c, 1) != 0) ::_exit(3);
            int fallas = 0;
            try {
                if (!QFileInfo(propio).isFile()) DefineConsultas(propio);
            } catch (const Falla&) {
                ++fallas;
            }
            for (int v = 0; v < kVueltas; ++v)
                if (!ArchivoDefiniciones::EscribeEntero(otro, contenido(n))) ++fallas;
            ::_exit(fallas == 0 ? 0 : 1);
        }
        hijos << pid;
    }
    ::close(salida[0]);
    ::close(salida[1]);
    for (const pid_t pid : hijos) {
        int estado = 0;
        ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "programa " << pid << " estado " << estado;
    }
    EXPECT_EQ(ContenidoPropio("consultas.dnl"), Predeterminado());
    const QByteArray final = ContenidoPropio("otro.dnl");
    bool deUno = false;
    for (int n = 0; n < kProgramas; ++n) deUno = deUno || final == contenido(n);
    EXPECT_TRUE(deUno) << final.size();
    EXPECT_EQ(Nombres(Propio({})),
              (QStringList{"consultas.dnl", "otro.dnl"}));
}

}  // namespace

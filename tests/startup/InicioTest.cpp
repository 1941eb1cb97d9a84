/*
 * Tests of the start-up sequence IniciaSistema and its companions FinalizaSistema,
 * RegistraIngreso, MenuExes, BuscaPrograma and CarpetaDatosUsuario. The fixture builds a test
 * database folder with an EntornoInicio over it. It also swaps the process-ending call for a
 * recorder, so a failed start-up shows up as a code in finesProceso instead of ending the test
 * run. Cases pass a command line of @name=value pairs, or ask for the KV000RT.INI file. They then
 * check the globals, the connection settings, the rows of Control_Acceso, the operator's boxes and
 * the DNERR log. MenuExesTest builds on a completed start-up to launch programs from the program
 * folder.
 */
#include "EntornoInicio.h"
#include "platform/Cifrado.h"
#include "platform/Respondedor.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/ConexionSQLite.h"
#include "startup/Configuracion.h"
#include "startup/Inicio.h"
#include "support/BaseDePrueba.h"
#include "support/EnHijo.h"
#include "support/RespondedorDePrueba.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {
// @UsuarioLogeado is X, unlike @usuario, to show which one becomes gUsuario. The blanks around its
// = must be accepted, and @Caja and @ParametroAdicional land in gCaja and gParametroAdicional.
const QString kParametros = QStringLiteral(
    "@server=sqlite; @dbname=prueba.db; @usuario=JUAN; @Password=demo; @ParametroAdicional=1; @UsuarioLogeado = X; @Caja=3;");

class InicioTest : public ::testing::Test {
protected:
    InicioTest() : base(true), entorno(base.Carpeta()) {}
    void SetUp() override {
        // Records each exit code instead of ending the process, so failure cases can check that
        // exactly one exit of 1 was asked for.
        EstableceFinProceso([this](int codigo) { finesProceso << codigo; });
    }
    void TearDown() override {
        // Both are cleared because the recorder captures this fixture, and hooks set by one case
        // must not reach the next.
        EstableceFinProceso({});
        EstableceEnlacesInicio({});
    }
    // The connection string IniciaSistema builds is returned in cadena and dropped here;
    // ServidorOracle reads it instead.
    void Inicia(const QString& parametros = kParametros, bool usarIni = false) {
        QString cadena;
        IniciaSistema(usarIni, parametros, cadena, 3);
    }
    void EscribeIni(const QByteArray& texto) {
        // The ini file sits in the database folder, where ini mode reads it.
        QFile f(QDir(base.Carpeta()).filePath(QStringLiteral("KV000RT.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The statistics database is expected beside the main one, under this fixed name.
    QString Estadisticas() const { return QDir(base.Carpeta()).filePath(QStringLiteral("RB_MOLVENTIPRAC.db")); }
    // The statistics database prepared before the start-up, with its TimeOut row.
    // An earlier case's file is replaced: removed first, with its work files.
    void PreparaEstadisticas(const char* timeout) {
        // SQLite work files left by an earlier case are removed too, so the new database cannot
        // pick up a stale journal from the old one.
        for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) QFile::remove(Estadisticas() + QLatin1String(sufijo));
        QString error;
        ASSERT_TRUE(BaseEmbebida::CreaEstadisticas(Estadisticas(), &error)) << error.toStdString();
        KelvaraDatos d;
        d.ServidorSesion = QStringLiteral("sqlite");
        d.BaseDatosSesion = Estadisticas();
        ASSERT_TRUE(d.Conectar());
        // The table is emptied first, so only the TIMEOUT row below is present, or none when
        // timeout is null.
        d.EjecutaSQL(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        if (timeout)
            d.EjecutaSQL(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TIMEOUT', '%1')")
                             .arg(QString::fromLatin1(timeout)));
        // Any error from the statements above would make the case test something other than the
        // intended value.
        ASSERT_EQ(d.Conexion().Errors().Count(), 0);
    }
    struct FilaAcceso {
        long long id;
        QString maquina, usuario, formulario, tarea, nombreUsuario;
        QDateTime ingreso;
        // Kept as a Valor, so a NULL exit time can be told apart from a date.
        Valor egreso;
    };
    QVector<FilaAcceso> Accesos() {
        Recordset rs;
        // Rows come in ID order, so last() is the newest entry.
        base.Datos().AbreRecordset(QStringLiteral("SELECT * FROM Control_Acceso ORDER BY ID"), rs);
        QVector<FilaAcceso> filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back({rs.Fields(QStringLiteral("ID")).ComoEntero(), rs.Fields(QStringLiteral("MAQUINA")).Texto(),
                             rs.Fields(QStringLiteral("USUARIO")).Texto(), rs.Fields(QStringLiteral("FORMULARIO")).Texto(),
                             rs.Fields(QStringLiteral("TAREA")).Texto(), rs.Fields(QStringLiteral("NOMBREUSUARIO")).Texto(),
                             rs.Fields(QStringLiteral("INGRESO")).ComoFecha(), rs.Fields(QStringLiteral("EGRESO"))});
        return filas;
    }

    BaseDePrueba base;
    EntornoInicio entorno;
    QVector<int> finesProceso;
};
}

TEST_F(InicioTest, PrimeraCorridaDejaTodoListo) {
    // A first run connects and fills the globals from the parameters and the configuration. It
    // creates the statistics database and writes one access row with no exit time.
    Inicia();
    ASSERT_TRUE(finesProceso.isEmpty());
    EXPECT_TRUE(gDatos().Conectado());
    EXPECT_EQ(gUsuario, QStringLiteral("JUAN"));  // the connected user, not @UsuarioLogeado
    EXPECT_EQ(gDatos().UsuarioAplicacion, QStringLiteral("JUAN"));
    EXPECT_EQ(gCaja, QStringLiteral("3"));
    EXPECT_EQ(gParametroAdicional, QStringLiteral("1"));
    // The ini section is the machine name (also seen in MAQUINA below) and OPERADOR, joined by |.
    EXPECT_EQ(gSeccionIni, QStringLiteral("PC-PANOL|OPERADOR"));
    EXPECT_EQ(gFlatToolbars, 1);
    EXPECT_EQ(gArchivoAyuda, base.Carpeta() + QStringLiteral("/htmlhelp/tarvik.chm"));
    // The report connection string joins database, user and password in DSN form.
    EXPECT_EQ(gConexionReporte, QStringLiteral("DSN=prueba.db; UID=JUAN; PWD=demo"));
    // 360 is what the start-up uses when the statistics database gives no usable time-out, and it
    // is applied to the main connection as well.
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_EQ(gDatos().Conexion().CommandTimeout(), 360);
    EXPECT_EQ(gDatos().Conexion().IsolationLevel(), 256);
    EXPECT_EQ(gDatos().ajustes.administradores, QStringList{QStringLiteral("ANA")});
    EXPECT_EQ(gDatos().ajustes.carpetaPrograma, base.Carpeta());
    // the statistics database is created beside the main one
    EXPECT_TRUE(QFile::exists(Estadisticas()));
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
    // configuration cache
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    EXPECT_EQ(gUNegocio, QStringLiteral("   1"));
    EXPECT_EQ(gCFondo, 12648447);
    EXPECT_EQ(gPeriodo, 2024);

    const auto filas = Accesos();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].maquina, QStringLiteral("PC-PANOL"));
    EXPECT_EQ(filas[0].usuario, QStringLiteral("JUAN"));
    EXPECT_EQ(filas[0].formulario, QStringLiteral("BRISOMAR"));
    EXPECT_EQ(filas[0].tarea, QStringLiteral("SOLICITUDES AL PAÑOL"));
    EXPECT_EQ(filas[0].nombreUsuario, QStringLiteral("JUAN"));
    EXPECT_EQ(filas[0].ingreso, QDateTime(QDate(2024, 3, 12), QTime(10, 22)));
    EXPECT_TRUE(filas[0].egreso.EsNulo());
    // gIdControlAcceso keeps the ID of the row just written; FinalizaSistema later closes that
    // row.
    EXPECT_EQ(gIdControlAcceso, filas[0].id);
    // A clean start leaves no DNERR log.
    EXPECT_FALSE(entorno.HayDnerr());
}

TEST_F(InicioTest, SegundaCorridaSoloRefrescaYCierraLaUltimaFila) {
    // A second IniciaSistema while connected does not parse its parameters. gCaja and gTimeOut
    // keep their hand-set values, while the configuration cache (gCFondo) is reset and loaded
    // again.
    Inicia();
    gCFondo = 5;
    gCaja = QStringLiteral("9");
    gTimeOut = 77;
    // The clock is pinned so the exit time written by FinalizaSistema can be compared exactly.
    Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(11, 0)); });
    Inicia(QStringLiteral("@server=otro; @Caja=4;"));  // not parsed: the connection is open
    EXPECT_EQ(gCaja, QStringLiteral("9"));
    EXPECT_EQ(gTimeOut, 77);
    EXPECT_EQ(gCFondo, 12648447);  // reset and loaded again

    Reloj::Establece([] { return QDateTime(QDate(2024, 3, 12), QTime(18, 5)); });
    FinalizaSistema();
    EXPECT_FALSE(gDatosCreado());
    EXPECT_TRUE(gDatosEstadisticas().Conectado());  // ends with the process
    const auto filas = Accesos();
    ASSERT_EQ(filas.size(), 2);
    // Each run adds a row, and FinalizaSistema sets the exit time only on the latest one, named by
    // gIdControlAcceso.
    EXPECT_EQ(filas[1].id, filas[0].id + 1);
    EXPECT_TRUE(filas[0].egreso.EsNulo());
    EXPECT_EQ(filas[1].egreso.ComoFecha(), QDateTime(QDate(2024, 3, 12), QTime(18, 5)));
}

TEST_F(InicioTest, SinNombreDeBaseSoloEscribeElAcceso) {
    Inicia();
    // Once the database name is cleared, the next run skips the report connection string, the
    // configuration reload (gUNegocio stays "zz") and the lookup hook. It still adds an access
    // row.
    gDatos().BaseDatosSesion.clear();
    gConexionReporte.clear();
    gUNegocio = QStringLiteral("zz");
    int llamadas = 0;
    EnlacesInicio e;
    e.preparaConsulta = [&](const QString&, const QString&) { ++llamadas; };
    EstableceEnlacesInicio(e);
    Inicia();
    EXPECT_EQ(gConexionReporte, QString());
    EXPECT_EQ(gUNegocio, QStringLiteral("zz"));
    EXPECT_EQ(llamadas, 0);
    EXPECT_EQ(Accesos().size(), 2);
}

// The lookup list gets the definitions installed in the program folder, or
// else the user's own file, which is written once when missing; the program
// folder is never written. Something else in the user file's place (a
// folder) goes to the writer, which tells what it is.
TEST_F(InicioTest, EnlacesConConsultas) {
    // Installed definitions live beside the database. The user's copy is built from XDG_DATA_HOME
    // as this process has it.
    const QString instalado = base.Carpeta() + QStringLiteral("/consultas.dnl");
    const QString propio = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/brisomar/consultas.dnl");
    const struct {
        const char* que;
        bool instalado;
        bool carpeta;  // a folder where the user's file goes
        // Defaulted so the first three cases need not spell it out.
        bool carpetaInstalada = false;  // a folder where an installed file would be: none is installed
    } casos[] = {
        {"sin definiciones instaladas", false, false},
        {"con definiciones instaladas", true, false},
        {"una carpeta en lugar del archivo del usuario", false, true},
        {"una carpeta en lugar del archivo instalado", false, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Both places are cleared of a file or folder left by the previous case.
        QFile::remove(propio);
        QDir(propio).removeRecursively();
        QFile::remove(instalado);
        QDir(instalado).removeRecursively();
        if (c.instalado) {
            ASSERT_TRUE(QFile(instalado).open(QIODevice::WriteOnly));
        }
        if (c.carpetaInstalada) {
            ASSERT_TRUE(QDir().mkpath(instalado));
        }
        if (c.carpeta) {
            ASSERT_TRUE(QDir().mkpath(propio));
        }
        QString cadena, archivo;
        QStringList definiciones;
        EnlacesInicio e;
        e.preparaConsulta = [&](const QString& c, const QString& a) {
            cadena = c;
            archivo = a;
        };
        // The writer hook records each path it gets and creates an empty file there. It leaves a
        // folder alone, so in that case the user's file is still missing on the next start.
        e.defineConsultas = [&](const QString& a) {
            definiciones << a;
            if (QFileInfo(a).isDir()) return;
            QDir().mkpath(QFileInfo(a).absolutePath());
            QFile f(a);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        };
        EstableceEnlacesInicio(e);
        // Two starts: a missing user file is written on the first only, unless a folder stands in
        // its place, when the writer is called again.
        Inicia();
        Inicia();
        EXPECT_EQ(archivo, c.instalado ? instalado : propio);
        // The lookup list is prepared with the main connection's text, whichever file it uses.
        EXPECT_EQ(cadena, gDatos().TextoConexion);
        // an existing file is left alone
        const QStringList esperadas = c.instalado ? QStringList() : c.carpeta ? QStringList{propio, propio} : QStringList{propio};
        EXPECT_EQ(definiciones, esperadas);
        // The installed place is neither created nor removed, so in the installed-folder case
        // isFile stays false.
        EXPECT_EQ(QFileInfo(instalado).isFile(), c.instalado);
    }
}

TEST_F(InicioTest, SinConexionTerminaElProcesoConUnaLineaEnElLog) {
    // A database path that cannot be opened: the process is asked to end with 1 and no access row
    // is written.
    Inicia(QStringLiteral("@server=sqlite; @dbname=no/existe.db; @usuario=JUAN; @Password=secreto123;"));
    EXPECT_EQ(finesProceso, QVector<int>{1});
    EXPECT_FALSE(gDatos().Conectado());
    EXPECT_EQ(gTimeOut, 0);  // nothing after the failed connection ran
    EXPECT_TRUE(Accesos().isEmpty());
    const QString log = entorno.Dnerr();
    // DNERR holds one line: date and time, the routine, the reason and an empty answer, without
    // the password.
    EXPECT_TRUE(log.startsWith(QStringLiteral("03-12-2024 10:22:05 Rutina: - IniciaSistema Mensaje No se pudo conectar")));
    EXPECT_TRUE(log.endsWith(QStringLiteral(" Respondió : \r\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("secreto123")));
}

TEST_F(InicioTest, ServidorOracle) {
    QString cadena;
    // A server name starting with # gives an OLE DB string in cadena, and ServidorSesion keeps the
    // name without #.
    IniciaSistema(false, QStringLiteral("@server=#ORA1; @dbname=ACME; @usuario=u; @Password=p;"), cadena, 3);
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ACME;User Id=u;Password=p;"));
    EXPECT_EQ(gDatos().ServidorSesion, QStringLiteral("ORA1"));
    EXPECT_EQ(finesProceso, QVector<int>{1});  // no Oracle driver here
    EXPECT_FALSE(entorno.Dnerr().contains(QStringLiteral("Password=p")));

    ReiniciaGlobales();
    finesProceso.clear();
    cadena = QStringLiteral("DSN=x");
    // A cadena the caller already filled is left as it is.
    IniciaSistema(false, QStringLiteral("@server=#ORA1; @dbname=ACME; @usuario=u; @Password=p;"), cadena, 3);
    EXPECT_EQ(cadena, QStringLiteral("DSN=x"));
}

TEST_F(InicioTest, ModoIniYAjustesDelArchivo) {
    // Each section name is the ini section plus BaseDeDatos. User and password are stored
    // encrypted with Cifrado, and the administrators list is split at the comma and blank.
    EscribeIni("[PC-PANOL|OPERADORBaseDeDatos]\n"
               "Servidor=sqlite\n"
               "DbName=prueba.db\n"
               "Usuario=" + Cifrado::Encripta(QStringLiteral("ANA")).toLatin1() + "\n"
               "UserPassWord=" + Cifrado::Encripta(QStringLiteral("demo")).toLatin1() + "\n"
               "[PC-PANOL|OPERADOR]\n"
               "FlatToolbars=0\n"
               "[Conexion]\n"
               "Administradores=PEDRO, JUAN\n"
               "ControladorOdbc=ODBC Driver 18 for SQL Server\n");
    // Empty parameters with usarIni true, so every value comes from the file.
    Inicia(QString(), true);
    ASSERT_TRUE(finesProceso.isEmpty());
    EXPECT_EQ(gUsuario, QStringLiteral("ANA"));
    EXPECT_FALSE(gDatos().EsAdministrador());  // the ini file names others
    // Ini mode gives no cash box, so gCaja falls back to 1.
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_EQ(gFlatToolbars, 0);
    EXPECT_EQ(gDatos().ajustes.administradores, (QStringList{QStringLiteral("PEDRO"), QStringLiteral("JUAN")}));
    EXPECT_EQ(gDatos().ajustes.controladorOdbc, QStringLiteral("ODBC Driver 18 for SQL Server"));
    // The ODBC driver setting also reaches the statistics connection.
    EXPECT_EQ(gDatosEstadisticas().ajustes.controladorOdbc, QStringLiteral("ODBC Driver 18 for SQL Server"));
}

TEST_F(InicioTest, SinParametrosNiIniElObjetoPregunta) {
    // an empty command line: every value empty, cash box "1"; the data
    // object cannot connect to nothing, so the process ends
    Inicia(QStringLiteral("   "));
    // Blanks alone parse to nothing, and the cash box again falls back to 1.
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_EQ(gDatos().ServidorSesion, QString());
    EXPECT_EQ(finesProceso, QVector<int>{1});
}

TEST_F(InicioTest, TiempoDeEsperaDeLaBaseDeEstadisticas) {
    // Each case gives valor (the TIMEOUT row, nullptr for none), esperado (the time-out applied)
    // and guardado (what CfgDN reads back). Only values from 1 to 32767 are taken; 0, negatives,
    // text and 32768 fall back to 360. The row keeps what was written, except text and a missing
    // row, which read back as 0.
    const struct { const char* valor; int esperado; const char* guardado; } casos[] = {
        {nullptr, 360, "0"}, {"0", 360, "0"}, {"120", 120, "120"}, {"99999", 360, "99999"}, {"abc", 360, "0"},
        {"-1", 360, "-1"}, {"-30000", 360, "-30000"},
        // the largest time-out, and the first value past it (as the administrator's guide says)
        {"32767", 32767, "32767"}, {"32768", 360, "32768"},
    };
    for (const auto& c : casos) {
        // Globals are reset each round so gTimeOut cannot carry over, and the statistics file is
        // rebuilt for the new value.
        ReiniciaGlobales();
        PreparaEstadisticas(c.valor);
        Inicia();
        EXPECT_EQ(gTimeOut, c.esperado) << (c.valor ? c.valor : "(sin fila)");
        EXPECT_EQ(gDatos().Conexion().CommandTimeout(), c.esperado);
        EXPECT_EQ(CfgDN(QStringLiteral("TIMEOUT")), QString::fromLatin1(c.guardado)) << (c.valor ? c.valor : "(sin fila)");
    }
}

TEST_F(InicioTest, RegistraIngresoSegunElUsuario) {
    // Each call adds an access row for UsuarioSesion: USUARIO upper-cased, NOMBREUSUARIO as given
    // and TAREA from the user's grant. PEDRO gets BRISOMAR only when the database is named pedro,
    // and O'Neil, whose quote must not break the insert, gets no task.
    ConectaGDatos(base.Archivo());
    const struct { const char* usuario; const char* base; const char* tarea; } casos[] = {
        {"JUAN", "x", "SOLICITUDES AL PAÑOL"},
        {"PEDRO", "x", ""},             // no grant
        {"PEDRO", "pedro", "BRISOMAR"},  // the login is the database name
        {"supervisor dornel mc", "x", "BRISOMAR"},
        {"O'Neil", "x", ""},
    };
    for (const auto& c : casos) {
        gDatos().UsuarioSesion = QString::fromUtf8(c.usuario);
        gDatos().BaseDatosSesion = QString::fromUtf8(c.base);
        RegistraIngreso();
        const auto filas = Accesos();
        ASSERT_FALSE(filas.isEmpty());
        EXPECT_EQ(filas.last().tarea, QString::fromUtf8(c.tarea)) << c.usuario;
        EXPECT_EQ(filas.last().usuario, QString::fromUtf8(c.usuario).toUpper());
        EXPECT_EQ(filas.last().nombreUsuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(gIdControlAcceso, filas.last().id);
    }
    // a named form is looked up and written by that name
    gDatos().UsuarioSesion = QStringLiteral("JUAN");
    // The named form is written upper-cased, and frmVisor has no task.
    RegistraIngreso(QStringLiteral("frmVisor"));
    EXPECT_EQ(Accesos().last().formulario, QStringLiteral("FRMVISOR"));
    EXPECT_EQ(Accesos().last().tarea, QString());
}

TEST_F(InicioTest, UnIngresoFallidoConservaLaFilaAnterior) {
    ConectaGDatos(base.Archivo());
    // A first row is written so there is a previous ID to keep.
    gDatos().UsuarioSesion = QStringLiteral("JUAN");
    RegistraIngreso();
    const qint32 anterior = gIdControlAcceso;
    ASSERT_NE(anterior, 0);
    // Renaming the table makes the next insert fail. gIdControlAcceso must keep the earlier ID,
    // and the operator gets one box.
    base.Sql(QStringLiteral("ALTER TABLE Control_Acceso RENAME TO Control_Acceso_Viejo"));
    gDatos().Desconectar();
    ConectaGDatos(base.Archivo());  // a fresh connection sees the new schema
    gDatos().UsuarioSesion = QStringLiteral("JUAN");
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    RegistraIngreso();
    EXPECT_EQ(gIdControlAcceso, anterior);
    ASSERT_EQ(r.Cajas().size(), 1);
    EXPECT_EQ(r.Cajas()[0].titulo, QStringLiteral("Aviso al Operador!"));
}

// Another program holds the database's write lock for the whole start-up:
// the access-log row waits one time-out in all (its error row, which cannot
// be written either, waits no more), the operator is told in Spanish, and
// the start-up ends so that the window opens.
TEST_F(InicioTest, UnaBaseBloqueadaDemoraElInicioUnSoloTiempoDeEspera) {
    // A 1-second time-out from the statistics database.
    PreparaEstadisticas("1");
    auto otra = base.OtraConexion();
    // The other connection holds the write lock from this update until its ROLLBACK.
    otra->EjecutaLote(QStringLiteral("BEGIN TRANSACTION\rUPDATE TA_CONFIGURACION SET VALOR = VALOR"));
    ASSERT_EQ(otra->Errors().Count(), 0);
    RespondedorDePrueba r;
    r.Espera(Respuesta::Aceptar);
    Inicia();
    // The start-up does not end the process, so the window can still open.
    EXPECT_TRUE(finesProceso.isEmpty());
    EXPECT_EQ(gTimeOut, 1);
    ASSERT_EQ(r.Cajas().size(), 1);
    // Told as every action tells a busy database, in the program's own words.
    const QString texto = r.Cajas()[0].texto;
    // The wait is reported in seconds from the configured time-out, and the driver's own text is
    // kept out of the message.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("La base de datos está ocupada por otro usuario: se esperó 1 segundos")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("No se registró su ingreso al programa."))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Lock request"))) << texto.toStdString();
    const auto* cn = dynamic_cast<const ConexionSQLite*>(gDatos().ConexionActual());
    ASSERT_NE(cn, nullptr);
    // Exactly one expired wait on the SQLite connection, so the error row did not wait again.
    EXPECT_EQ(cn->EsperasVencidas(), 1);
    // The lock is released before reading, so the read is not held up; the access row never got
    // in.
    otra->EjecutaLote(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_TRUE(Accesos().isEmpty());
}

// Another program holds the database in exclusive mode, readers too, for
// the whole start-up: opening waits once, the time-out the statistics
// database configures, and the reason says how long it really waited.
TEST_F(InicioTest, UnaBaseTomadaEnExclusivaEsperaUnaVezElTiempoConfigurado) {
    // A 2-second time-out is configured in the statistics database.
    PreparaEstadisticas("2");
    const QString archivo = QDir(base.Carpeta()).filePath(QStringLiteral("exclusiva.db"));
    ASSERT_TRUE(BaseEmbebida::Crea(archivo, false, nullptr));  // a rollback journal: its lock keeps readers out
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
    // An exclusive transaction on a rollback-journal database keeps this start-up from even
    // reading it.
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer reloj;
    reloj.start();
    Inicia(QStringLiteral("@server=sqlite; @dbname=exclusiva.db; @usuario=JUAN; @Password=; @UsuarioLogeado=JUAN;"));
    const qint64 ms = reloj.elapsed();
    // The lock is released right after the start-up returns, before any check can stop the case.
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    EXPECT_EQ(finesProceso, QVector<int>{1});
    // Between 1.9 and 3.9 seconds: one wait of about 2 seconds, not two.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 3900);
    const QString log = entorno.Dnerr();
    EXPECT_TRUE(log.contains(QStringLiteral("no se liberó en 2 segundos"))) << log.toStdString();
}

namespace {
class MenuExesTest : public InicioTest {
protected:
    // Starts the system first, then creates an empty STOCK.EXE in the program folder, where
    // MenuExes looks for bare names.
    void SetUp() override {
        InicioTest::SetUp();
        Inicia();
        ASSERT_TRUE(finesProceso.isEmpty());
        gCaja = QStringLiteral("3");
        Programa(QStringLiteral("STOCK.EXE"));
    }
    QString Programa(const QString& nombre) {
        const QString ruta = QDir(base.Carpeta()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return ruta;
    }
    QString Lanzamiento(const QString& adicional) const {
        // The argument line a launched program gets: the session parameters, the extra parameter,
        // the literal KVRT@, the logged user and the cash box, in that order.
        return QStringLiteral("; @server=sqlite; @dbname=prueba.db; @usuario=JUAN; @Password=demo; @ParametroAdicional=") +
               adicional + QStringLiteral("; KVRT@ ; @UsuarioLogeado = JUAN; @Caja=3;");
    }
};
}

TEST_F(MenuExesTest, ArrancaElProgramaDeLaCarpeta) {
    // The SHELL: prefix is optional and case-blind, and the name matches the file whatever its
    // case. 4321 is the pid the environment hands back for a launch.
    for (const char* programa : {"SHELL:STOCK.EXE", "STOCK.EXE", "shell:stock.exe"}) {
        entorno.lanzados.clear();
        QString parametro;
        qint32 pid = 0;
        MenuExes(QString::fromLatin1(programa), parametro, pid);
        EXPECT_EQ(pid, 4321) << programa;
        ASSERT_EQ(entorno.lanzados.size(), 1) << programa;
        EXPECT_EQ(entorno.lanzados[0].programa, QDir(base.Carpeta()).filePath(QStringLiteral("STOCK.EXE")));
        EXPECT_EQ(entorno.lanzados[0].argumentos, QStringList{Lanzamiento(QString())});
    }
}

TEST_F(MenuExesTest, NombreSinExeYArgumentosPropios) {
    Programa(QStringLiteral("palviro"));
    QString parametro;
    qint32 pid = 0;
    // PALVIRO.EXE matches the file palviro without .EXE. The arguments after the name come first,
    // ahead of the session parameters.
    MenuExes(QStringLiteral("shell:PALVIRO.EXE @idarticulo=TOR-1/4"), parametro, pid);
    ASSERT_EQ(entorno.lanzados.size(), 1);
    EXPECT_EQ(entorno.lanzados[0].programa, QDir(base.Carpeta()).filePath(QStringLiteral("palviro")));
    EXPECT_EQ(entorno.lanzados[0].argumentos, QStringList{QStringLiteral("@idarticulo=TOR-1/4 ") + Lanzamiento(QString())});
}

TEST_F(MenuExesTest, RutaCompletaYParametroConBlanco) {
    QTemporaryDir otra;
    const QString ruta = QDir(otra.path()).filePath(QStringLiteral("VOSKARI"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A parameter with a blank: the part after the blank, 12, is handed back in parametro and
    // passed as @ParametroAdicional.
    QString parametro = QStringLiteral("@IDARTICULO=AB 12");
    qint32 pid = 0;
    MenuExes(QStringLiteral("SHELL:") + ruta, parametro, pid);
    EXPECT_EQ(parametro, QStringLiteral("12"));  // handed back
    ASSERT_EQ(entorno.lanzados.size(), 1);
    EXPECT_EQ(entorno.lanzados[0].programa, ruta);
    EXPECT_EQ(entorno.lanzados[0].argumentos, QStringList{Lanzamiento(QStringLiteral("12"))});
}

// A program that is not installed: one message that says so and where it
// was looked for; nothing to retry, pass over or abort.
TEST_F(MenuExesTest, ProgramaQueFaltaSeDiceUnaVezYDondeSeBusco) {
    QTemporaryDir otra;
    const struct {
        // Each case gives the menu entry, the name the message should show (as written, without
        // arguments) and the folder searched.
        QString programa, nombre, carpeta;
    } casos[] = {
        {QStringLiteral("SHELL:TELMURA.EXE"), QStringLiteral("TELMURA.EXE"), base.Carpeta()},
        {QStringLiteral("shell:telmura.exe @idarticulo=TOR840"), QStringLiteral("telmura.exe"), base.Carpeta()},
        {QStringLiteral("SHELL:") + QDir(otra.path()).filePath(QStringLiteral("VOSKARI")), QStringLiteral("VOSKARI"),
         otra.path()},
    };
    for (const auto& c : casos) {
        RespondedorDePrueba r;
        r.Espera(Respuesta::Aceptar);
        QString parametro;
        qint32 pid = 0;
        MenuExes(c.programa, parametro, pid);
        // Nothing is launched, and the message gives the folder in native separators with an
        // Exclamacion box that only offers Aceptar.
        EXPECT_EQ(pid, 0);
        EXPECT_TRUE(entorno.lanzados.isEmpty());
        ASSERT_EQ(r.Cajas().size(), 1) << c.programa.toStdString();
        EXPECT_EQ(r.Cajas()[0].texto, QStringLiteral("El programa ") + c.nombre +
                                          QStringLiteral(" no está instalado: no se encontró en la carpeta ") +
                                          QDir::toNativeSeparators(QDir(c.carpeta).absolutePath()) +
                                          QStringLiteral(".\rComuníquese con su proveedor de sistemas."));
        EXPECT_EQ(r.Cajas()[0].estilo, Estilo::Exclamacion | Estilo::SoloAceptar);
        EXPECT_EQ(r.Cajas()[0].titulo, QStringLiteral("Atención"));
    }
}

TEST_F(MenuExesTest, UnArranqueFallidoTambienAvisa) {
    // pidLanzado 0 makes each launch fail. Reintentar launches again, giving two launches, and
    // Ignorar is answered next. A third box titled Atención follows.
    entorno.pidLanzado = 0;
    RespondedorDePrueba r;
    r.Espera(Respuesta::Reintentar);  // runs the start again
    r.Espera(Respuesta::Ignorar);
    r.Espera(Respuesta::Aceptar);
    QString parametro;
    qint32 pid = 0;
    MenuExes(QStringLiteral("SHELL:STOCK.EXE"), parametro, pid);
    EXPECT_EQ(entorno.lanzados.size(), 2);
    ASSERT_EQ(r.Cajas().size(), 3);
    EXPECT_EQ(r.Cajas()[2].titulo, QStringLiteral("Atención"));
}

TEST(BuscaPrograma, ComoEstaSinMayusculasYSinExe) {
    QTemporaryDir d;
    // BuscaPrograma returns the file's real name when the name matches exactly, in any letter
    // case, or without .EXE. VOSKARI does not find Voskari.exe, but voskari.EXE does.
    for (const char* n : {"STOCK.EXE", "palviro", "Voskari.exe"}) {
        QFile f(QDir(d.path()).filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto en = [&](const char* n) { return QDir(d.path()).filePath(QString::fromLatin1(n)); };
    EXPECT_EQ(BuscaPrograma(en("STOCK.EXE")), en("STOCK.EXE"));
    EXPECT_EQ(BuscaPrograma(en("stock.exe")), en("STOCK.EXE"));
    EXPECT_EQ(BuscaPrograma(en("PALVIRO.EXE")), en("palviro"));
    EXPECT_EQ(BuscaPrograma(en("VOSKARI")), QString());
    EXPECT_EQ(BuscaPrograma(en("voskari.EXE")), en("Voskari.exe"));
    EXPECT_EQ(BuscaPrograma(en("NADA.EXE")), QString());
}

// The user's data folder follows the XDG rules: $XDG_DATA_HOME only when it
// is an absolute path, else ~/.local/share, the home taken from the system's
// user database when HOME is unset or not absolute (never "/" by default).
TEST(CarpetaDatosUsuario, SigueLasReglasDeXdg) {
    // Saved so the variables can be set back at the end. The home from the system's user database
    // is the last fallback.
    const QByteArray xdgAntes = qgetenv("XDG_DATA_HOME"), homeAntes = qgetenv("HOME");
    passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_dir);
    const QString delSistema = QDir::cleanPath(QFile::decodeName(pw->pw_dir) + QStringLiteral("/.local/share/brisomar"));
    // Absent, empty, relative and absolute values are crossed for both variables: 5 by 4, twenty
    // combinations.
    const std::optional<QByteArray> xdgs[] = {std::nullopt, "", "relativa/datos", "./datos", "/var/datos/"};
    const std::optional<QByteArray> homes[] = {std::nullopt, "", "relativa", "/home/ana"};
    for (const auto& xdg : xdgs)
        for (const auto& home : homes) {
            SCOPED_TRACE("XDG_DATA_HOME=" + xdg.value_or("(sin definir)").toStdString() +
                         " HOME=" + home.value_or("(sin definir)").toStdString());
            const auto pon = [](const char* nombre, const std::optional<QByteArray>& v) {
                if (v) qputenv(nombre, *v);
                else qunsetenv(nombre);
            };
            pon("XDG_DATA_HOME", xdg);
            pon("HOME", home);
            // XDG_DATA_HOME wins when absolute, with its trailing slash cleaned (/var/datos/ gives
            // /var/datos/brisomar). Next comes HOME when absolute, and after that the system's
            // home.
            const QString esperada = xdg && xdg->startsWith('/')    ? QStringLiteral("/var/datos/brisomar")
                                     : home && home->startsWith('/') ? QStringLiteral("/home/ana/.local/share/brisomar")
                                                                     : delSistema;
            QString motivo;
            EXPECT_EQ(CarpetaDatosUsuario(&motivo), esperada);
            EXPECT_EQ(ArchivoConsultasUsuario(), esperada + QStringLiteral("/consultas.dnl"));
            EXPECT_TRUE(motivo.isEmpty());
        }
    qputenv("XDG_DATA_HOME", xdgAntes);
    qputenv("HOME", homeAntes);
}

// A user the system does not know, without HOME: no folder at all (not
// "/.local/share"), and the reason says what to set.
TEST(CarpetaDatosUsuario, SinCasaNoHayCarpetaYDiceQueDefinir) {
    // Only root can take a uid that the system has no entry for.
    if (::geteuid() != 0) GTEST_SKIP() << "hace falta root para ser un usuario que el sistema no conoce";
    const QString dice = EnHijo([] {
        // Returns a marker string instead of a result if the uid cannot be taken or turns out to
        // be known.
        if (::setuid(54321) != 0 || ::getpwuid(54321)) return QStringLiteral("no se pudo");
        qunsetenv("HOME");
        qputenv("XDG_DATA_HOME", "relativa");
        QString motivo;
        const QString carpeta = CarpetaDatosUsuario(&motivo);
        return ArchivoConsultasUsuario() + QLatin1Char('|') + carpeta + QLatin1Char('|') + motivo;
    });
    // Both paths come back empty, and the reason names the uid and tells what to set.
    EXPECT_EQ(dice, QStringLiteral("||no se sabe cuál es la carpeta personal del usuario: HOME no está definida o no es una "
                                   "ruta absoluta, y el sistema no tiene una para el usuario 54321. Defina HOME o "
                                   "XDG_DATA_HOME con una ruta absoluta."));
}

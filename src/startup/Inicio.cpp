#include "Inicio.h"
#include "ArmaSql.h"
#include "Configuracion.h"
#include "Globales.h"
#include "ParametrosInicio.h"
#include "ReportaError.h"
#include "Rutinas.h"
#include "platform/BaseOcupada.h"
#include "platform/AvisosBase.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/LiteralSQL.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kBaseEstadisticas = QStringLiteral("RB_MOLVENTIPRAC");
const QString kArchivoEstadisticas = QStringLiteral("RB_MOLVENTIPRAC.db");
const QString kUsuarioPorDefecto = QStringLiteral("Dornel");
const QString kPasswordPorDefecto = QStringLiteral("quembar");
const QString kSupervisor = QStringLiteral("SUPERVISOR DORNEL MC");

EnlacesInicio& enlaces() {
    static EnlacesInicio e;
    return e;
}

std::function<void(int)>& finProceso() {
    static std::function<void(int)> f;
    return f;
}

// Ends IniciaSistema where it stands (the process was told to end).
struct DetieneInicio {};

bool EsSQLite(const QString& servidor) { return servidor.trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0; }

QString LeeConexion(const QString& clave, const QString& defecto) {
    return gIni().LeeIni(kArchivoIni, kSeccionConexion, clave, defecto);
}

// A secret of section [Conexion], stored enciphered.
QString LeeSecreto(const QString& clave, const QString& defecto) {
    return gFunciones().Desencripta(LeeConexion(clave, gFunciones().Encripta(defecto)));
}

void CargaAjustes(KelvaraDatos& datos) {
    const KelvaraDatos::Ajustes porDefecto;
    KelvaraDatos::Ajustes& a = datos.ajustes;
    a.controladorOdbc = LeeConexion(QStringLiteral("ControladorOdbc"), porDefecto.controladorOdbc);
    a.puertoOdbc = LeeConexion(QStringLiteral("PuertoOdbc"), porDefecto.puertoOdbc);
    a.baseAdministracion = LeeConexion(QStringLiteral("BaseAdministracion"), porDefecto.baseAdministracion);
    a.administradores.clear();
    for (const QString& l : LeeConexion(QStringLiteral("Administradores"), QStringLiteral("ANA")).split(QLatin1Char(',')))
        if (!l.trimmed().isEmpty()) a.administradores << l.trimmed();
    a.carpetaPrograma = gSistema().CarpetaPrograma();
}

// The parameter string of ini mode: the machine and user's section.
QString ParametrosDesdeIni() {
    const QString seccion = gSistema().NombreMaquina().toUpper() + QStringLiteral("|") +
                            gSistema().UsuarioWindows().toUpper() + QStringLiteral("BaseDeDatos");
    KelvaraIni& ini = gIni();
    KelvaraFunciones& f = gFunciones();
    QString servidor = ini.LeeIni(kArchivoIni, seccion, QStringLiteral("Servidor"), {});
    QString base = ini.LeeIni(kArchivoIni, seccion, QStringLiteral("DbName"), {});
    QString usuario = f.Desencripta(ini.LeeIni(kArchivoIni, seccion, QStringLiteral("Usuario"),
                                               f.Encripta(LeeSecreto(QStringLiteral("UsuarioPorDefecto"), kUsuarioPorDefecto))));
    QString password = f.Desencripta(ini.LeeIni(kArchivoIni, seccion, QStringLiteral("UserPassWord"),
                                                f.Encripta(LeeSecreto(QStringLiteral("PasswordPorDefecto"), kPasswordPorDefecto))));
    for (QString* v : {&servidor, &base, &usuario, &password}) v->remove(QLatin1Char('|'));
    return ArmaParametrosIni(servidor, base, usuario, password);
}

QString ArchivoBasePrincipal(const KelvaraDatos& datos) {
    const QString base = datos.BaseDatosSesion;
    if (QFileInfo(base).isRelative()) return QDir(datos.ajustes.carpetaPrograma).filePath(base);
    return base;
}

// The command time-out of an already valid text of the statistics
// database: its leading number, halves to even; 360 when it is 0, negative,
// not a number or beyond 16 bits (ConectaEstadisticas's rule).
qint16 TiempoDeEspera(const QString& texto) {
    try {
        const qint16 t = EnteroPar16(NumeroInicial(texto));
        return t > 0 ? t : qint16(360);
    } catch (const std::exception&) {
        return 360;
    }
}

// The command time-out that the statistics database beside an embedded main
// file holds, read before the main file is opened, so that opening waits for
// another program's lock that long and no longer. Only read: a statistics
// file that is missing or cannot be read gives 360, and nothing is created.
int EsperaAlConectarEmbebida(const KelvaraDatos& principal) {
    const QString archivo = QFileInfo(ArchivoBasePrincipal(principal)).absoluteDir().filePath(kArchivoEstadisticas);
    if (!QFileInfo(archivo).isFile()) return 360;
    KelvaraDatos est;
    est.ServidorSesion = principal.ServidorSesion;
    est.BaseDatosSesion = archivo;
    est.ajustes.esperaAlConectar = 1;  // not the main file: nothing to wait for there
    if (!est.Conectar()) return 360;
    try {
        Recordset rs;
        est.AbreRecordset(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION with(nolock) WHERE CLAVE = 'TIMEOUT'"), rs,
                          nullptr, 0, 1);
        return rs.Eof() ? 360 : TiempoDeEspera(rs.Fields(0).Texto());
    } catch (const std::exception&) {
        return 360;
    }
}

// The access-log row could not be written; the window opens all the same.
// A busy or read-only database is told in the program's own words, as every
// action tells it; any other error as the database gave it.
void AvisaIngresoNoRegistrado(long nativo, const QString& mensaje) {
    KelvaraDatos& datos = gDatos();
    const QString noRegistrado = QStringLiteral("No se registró su ingreso al programa.");
    QString texto = mensaje;
    int icono = Estilo::Critico;
    if (nativo == kBaseOcupada) {
        texto = TextoBaseOcupada(datos.Conectado() ? datos.Conexion().CommandTimeout() : gTimeOut,
                                 noRegistrado + QStringLiteral(" La ventana se abre igual."));
        icono = Estilo::Exclamacion;
    } else if (nativo == kBaseSoloLectura) {
        texto = TextoBaseSoloLectura(datos.BaseDatosSesion,
                                     noRegistrado + QStringLiteral(" La ventana se abre igual, pero no podrá grabar "
                                                                   "ni borrar solicitudes."));
        icono = Estilo::Exclamacion;
    }
    if (!RecortaBlancos(texto).isEmpty()) MsgBox(texto, icono | Estilo::SoloAceptar, QStringLiteral("Aviso al Operador!"));
}

QString AhoraComoIngreso() {
    const QDateTime ahora = Reloj::Ahora();
    return FormateaFechaVB(ahora, FormatoFecha()) + QStringLiteral(" ") + FormateaFechaVB(ahora, FormatoHora());
}
}

void EstableceEnlacesInicio(const EnlacesInicio& e) { enlaces() = e; }

void EstableceFinProceso(std::function<void(int)> fin) { finProceso() = std::move(fin); }

void IniciaSistema(bool usarIni, const QString& parametros, QString& cadena, long modoConexion, bool registraIngreso) {
    QString carpeta, texto;
    ParametrosInicio p;
    bool conectadoAlEntrar = false;
    bool sinBase = false;
    KelvaraDatos& datos = gDatos();
    // The whole start-up waits for another user's work one time-out at most,
    // then shows its message and the window.
    KelvaraDatos::EsperaUnica espera(datos);

    CorrePasos({
        // 1. program folder and help file
        [&] {
            carpeta = gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma());
            gArchivoAyuda = carpeta + QStringLiteral("htmlhelp/tarvik.chm");
        },
        // 2. focus colours until the configuration is loaded
        [&] {
            gCLetra = 0;
            gCFondo = 16777215;
        },
        // 3. the parameter text
        [&] {
            texto = parametros.isEmpty() ? gSistema().LineaDeComandos() : parametros;
            if (RecortaBlancos(texto).isEmpty() && usarIni) texto = ParametrosDesdeIni();
        },
        // 4. ini section and toolbar style
        [&] {
            QString seccion = gSistema().NombreMaquina().toUpper() + QStringLiteral("|") + gSistema().UsuarioWindows().toUpper();
            if (RecortaBlancos(seccion).size() > 50) seccion = seccion.left(50);
            gSeccionIni = seccion;
            gFlatToolbars = NumeroInicial(gIni().LeeIni(kArchivoIni, gSeccionIni, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
        },
        // 5. a later run skips the connection
        [&] { conectadoAlEntrar = datos.Conectado(); },
        // 6. the eight keys
        [&] {
            if (conectadoAlEntrar) return;
            p = LeeParametrosInicio(texto);
            gParametroAdicional = p.adicional;
            gMenu = p.menu;
            gUsuario = p.usuarioLogeado;
            gCaja = p.caja;
        },
        // 7. an Oracle server
        [&] {
            if (conectadoAlEntrar || !p.servidor.startsWith(QLatin1Char('#'))) return;
            p.servidor = p.servidor.mid(1);
            if (cadena.isEmpty()) cadena = TextoConexionOracle(p.base, p.usuario, p.password);
        },
        // 8. connection values and the data object's settings
        [&] {
            if (conectadoAlEntrar) return;
            datos.UsuarioSesion = p.usuario;
            datos.BaseDatosSesion = p.base;
            datos.PasswordSesion = p.password;
            datos.ServidorSesion = ExtraeServidor(p.servidor);
            CargaAjustes(datos);
            if (EsSQLite(datos.ServidorSesion)) datos.ajustes.esperaAlConectar = EsperaAlConectarEmbebida(datos);
        },
        // 9. connect; without values the data object asks for them
        [&] {
            if (conectadoAlEntrar) return;
            const bool preguntar = RecortaBlancos(p.servidor).isEmpty() || RecortaBlancos(p.usuario).isEmpty();
            datos.Conectar(preguntar, int(modoConexion), cadena, true, true);
        },
        // 10. no connection ends the process, leaving a line in the log
        [&] {
            if (conectadoAlEntrar || datos.Conectado()) return;
            QString motivo = datos.UltimoErrorConexion();
            if (!datos.PasswordSesion.isEmpty()) motivo.replace(datos.PasswordSesion, QStringLiteral("****"));
            AgregaLineaDnerr(QStringLiteral("IniciaSistema"),
                             QStringLiteral("No se pudo conectar a la base de datos. ") + motivo, 0);
            if (finProceso()) finProceso()(1);
            else std::exit(1);
            throw DetieneInicio{};
        },
        // 11. statistics connection and time-out
        [&] {
            if (!conectadoAlEntrar) ConectaEstadisticas();
        },
        // 12. the connected user (also the data object's user for its lists)
        [&] {
            if (conectadoAlEntrar) return;
            gUsuario = datos.UsuarioSesion;
            datos.UsuarioAplicacion = gUsuario;
        },
        // 13. time-out and read-uncommitted isolation
        [&] {
            if (conectadoAlEntrar) return;
            datos.Conexion().SetCommandTimeout(gTimeOut);
            datos.Conexion().SetIsolationLevel(256);
        },
        // 14. without a database name only the access-log row is left
        [&] { sinBase = datos.BaseDatosSesion.isEmpty(); },
        // 15. report connection text (in memory only: it holds the password)
        [&] {
            if (sinBase) return;
            gConexionReporte = QStringLiteral("DSN=") + datos.BaseDatosSesion + QStringLiteral("; UID=") +
                               datos.UsuarioSesion + QStringLiteral("; PWD=") + datos.PasswordSesion;
        },
        // 16. the report printer draws its reports itself: it needs no
        // system folder
        // 17. default database
        [&] {
            if (!sinBase) datos.Conexion().SetDefaultDatabase(datos.BaseDatosSesion);
        },
        // 18-19. lookup list and its definitions file
        [&] {
            if (sinBase) return;
            const QString archivo = ArchivoConsultasVigente();
            if (enlaces().preparaConsulta) enlaces().preparaConsulta(datos.TextoConexion, archivo);
            // never the installed file, which is only read; something there
            // that is no file, or no place at all, is the writer's to tell
            if (!QFileInfo(archivo).isFile() && enlaces().defineConsultas) enlaces().defineConsultas(archivo);
        },
        // 20. default database again
        [&] {
            if (!sinBase) datos.Conexion().SetDefaultDatabase(datos.BaseDatosSesion);
        },
        // 21. configuration cache and the user's row
        [&] {
            if (!datos.BaseDatosSesion.isEmpty()) CargaConfiguracion();
        },
        // 22. this run's access-log row
        [&] {
            if (registraIngreso) RegistraIngreso(QString());
        },
    },
    // An invalid argument skips its step; any other failure ends the
    // start-up there, without a message.
    [](const Falla& f) { return f.Numero == 5 ? int(Respuesta::Ignorar) : 0; });
}

void ConectaEstadisticas() {
    KelvaraDatos& principal = gDatos();
    KelvaraDatos& est = gDatosEstadisticas();
    CorrePasosOmitiendo({
        [&] { gTimeOut = 360; },
        [&] {
            if (est.Conectado()) est.Desconectar();
        },
        [&] {
            est.AsignaValorConexion(principal.ValorConexion());
            est.ServidorSesion = principal.ServidorSesion;
            est.ajustes = principal.ajustes;
            est.ajustes.baseAdministracion.clear();  // the @ADMIN_ tables belong to the company database
        },
        [&] {
            est.UsuarioSesion = LeeSecreto(QStringLiteral("UsuarioEstadisticas"), kUsuarioPorDefecto);
            est.PasswordSesion = LeeSecreto(QStringLiteral("PasswordEstadisticas"), kPasswordPorDefecto);
            if (!EsSQLite(est.ServidorSesion)) {
                est.BaseDatosSesion = kBaseEstadisticas;
                return;
            }
            // The embedded statistics database is a file beside the main one.
            const QString archivo = QFileInfo(ArchivoBasePrincipal(principal)).absoluteDir().filePath(kArchivoEstadisticas);
            est.BaseDatosSesion = archivo;
            if (!QFileInfo::exists(archivo)) {
                QString error;
                BaseEmbebida::CreaEstadisticas(archivo, &error);
            }
        },
        [&] { est.Conectar(false, 3, QString(), true, false); },
        [&] {
            if (!est.Conectado()) return;
            est.Conexion().SetDefaultDatabase(kBaseEstadisticas);
            gTimeOut = EnteroPar16(NumeroInicial(CfgDN(QStringLiteral("TimeOut"))));
        },
        [&] {
            if (est.Conectado() && gTimeOut == 0)
                GrabaCfgDN(QStringLiteral("TimeOut"), Valor(0), QString(), false, QStringLiteral("BaseDeDatos"), true);
        },
        // A time-out of 0 or less would wait without end (an unreadable
        // text reads as 0): it counts as missing.
        [&] {
            if (gTimeOut <= 0) gTimeOut = 360;
        },
    });
}

void RegistraIngreso(const QString& nombreFormulario) {
    KelvaraDatos& datos = gDatos();
    QString nombre, tarea;
    bool hayTarea = false;
    Recordset rs;
    CorrePasosOmitiendo({
        [&] { nombre = nombreFormulario.isEmpty() ? gSistema().NombreEjecutable() : nombreFormulario; },
        [&] { gUsuario = datos.UsuarioSesion; },
        [&] {
            const QString sql =
                QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
                QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
                QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + LiteralSQL::Dobla(gUsuario) +
                QStringLiteral(" ') AND (TA_MENU.Proceso LIKE '%") + LiteralSQL::Dobla(nombre) + QStringLiteral("%')");
            datos.AbreRecordset(sql, rs, nullptr, 0, 1);
        },
        [&] {
            if (rs.Abierto() && !rs.Eof()) {
                hayTarea = true;
                tarea = gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("Nombre"))).Texto();
            }
        },
        [&] {
            if (hayTarea) return;
            const bool propio = datos.UsuarioSesion.compare(datos.BaseDatosSesion, Qt::CaseInsensitive) == 0 ||
                                datos.UsuarioSesion.compare(kSupervisor, Qt::CaseInsensitive) == 0;
            tarea = propio ? gSistema().NombreEjecutable() : QString();
        },
        [&] {
            if (rs.Abierto()) datos.CierraRecordset(rs);
        },
        [&] {
            gSentenciasSql = QStringList{QString()};
            const QString tipo = QStringLiteral("'");
            AgregaCampoSql(QStringLiteral("Maquina"), RecortaBlancos(gSistema().NombreMaquina()).toUpper(), tipo, true);
            AgregaCampoSql(QStringLiteral("Usuario"), RecortaBlancos(gUsuario).toUpper(), tipo, false);
            AgregaCampoSql(QStringLiteral("Formulario"), RecortaBlancos(nombre).toUpper(), tipo, false);
            AgregaCampoSql(QStringLiteral("Tarea"), RecortaBlancos(tarea).toUpper(), tipo, false);
            AgregaCampoSql(QStringLiteral("Ingreso"), AhoraComoIngreso(), tipo, false);
            AgregaCampoSql(QStringLiteral("NombreUsuario"), gUsuario, tipo, false);
        },
        [&] {
            QString condicion;
            ArmaSentenciaSql(gCamposSql, gSentenciasSql, QStringLiteral("Control_Acceso"), false, condicion, false);
        },
        [&] {
            bool huboError = false;
            long nativo = 0;
            QString sqlEjecutado, mensaje;
            GActualizarDatoScript(gSentenciasSql, huboError, nativo, false, false, sqlEjecutado, mensaje, false);
            // A failed insert keeps the row of the earlier run as the one to close.
            if (!huboError && !sqlEjecutado.isEmpty()) gIdControlAcceso = qint32(datos.UltimaIdentidad());
            if (huboError) AvisaIngresoNoRegistrado(nativo, mensaje);
        },
    });
}

void RegistraEgreso() {
    try {
        const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '") +
                            AhoraComoIngreso() + QStringLiteral("'") + QStringLiteral(" WHERE EGRESO IS NULL AND ") +
                            QStringLiteral(" ID = ") + QString::number(gIdControlAcceso);
        gDatos().EjecutaSQL(sql);
    } catch (const std::exception& e) {
        MsgBox(ComoFalla(e).Descripcion, Estilo::SoloAceptar, gSistema().NombreEjecutable());
    }
}

void FinalizaSistema() {
    RegistraEgreso();
    LiberaObjetosGlobales();
}

QString BuscaPrograma(const QString& ruta) {
    const QFileInfo fi(ruta);
    const QDir dir = fi.absoluteDir();
    const QStringList archivos = dir.exists() ? dir.entryList(QDir::Files | QDir::Hidden) : QStringList();
    const auto busca = [&](const QString& nombre) -> QString {
        if (nombre.isEmpty()) return {};
        if (QFileInfo(dir.filePath(nombre)).isFile()) return dir.filePath(nombre);
        for (const QString& a : archivos)
            if (a.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(a);
        return {};
    };
    QString r = busca(fi.fileName());
    if (r.isEmpty() && fi.fileName().endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        r = busca(fi.fileName().chopped(4));
    return r;
}

void MenuExes(const QString& programa, QString& parametro, qint32& pid) {
    QString lanzamiento, carpeta, textoPrograma;
    bool noInstalado = false;
    CorrePasos({
        [&] {
            const int blanco = int(parametro.indexOf(QLatin1Char(' ')));
            if (blanco >= 0) parametro = parametro.mid(blanco + 1);
        },
        [&] {
            const KelvaraDatos& d = gDatos();
            lanzamiento = ArmaParametrosLanzamiento(
                {d.ServidorSesion, d.BaseDatosSesion, d.UsuarioSesion, d.PasswordSesion, parametro, gUsuario, gCaja});
        },
        [&] {
            // "SHELL:" and a full path; "SHELL:" and a name of the program
            // folder; or just a name of the program folder. Only the name
            // decides: an argument after it (an article code with "/") does not.
            const QString nombre = programa.section(QLatin1Char(' '), 0, 0);
            if (nombre.contains(QLatin1Char('\\')) || nombre.contains(QLatin1Char('/'))) {
                carpeta.clear();
                textoPrograma = programa.mid(6);
            } else if (programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) {
                carpeta = gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma());
                textoPrograma = programa.mid(6);
            } else {
                carpeta = gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma());
                textoPrograma = programa;
            }
        },
        [&] {
            // The program, then one argument holding its own arguments and
            // the parameter string as the command line would carry them.
            // No shell reads it.
            const int blanco = int(textoPrograma.indexOf(QLatin1Char(' ')));
            QString nombre = blanco < 0 ? textoPrograma : textoPrograma.left(blanco);
            const QString propios = blanco < 0 ? QString() : textoPrograma.mid(blanco);
            nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString ruta = BuscaPrograma(carpeta + nombre);
            if (ruta.isEmpty()) {
                // A program that is not there is not an error to retry or
                // pass over: the clerk is told once, plainly, where it was
                // looked for.
                noInstalado = true;
                const QFileInfo buscado(carpeta + nombre);
                MsgBox(QStringLiteral("El programa ") + buscado.fileName() +
                           QStringLiteral(" no está instalado: no se encontró en la carpeta ") +
                           QDir::toNativeSeparators(buscado.absolutePath()) + QStringLiteral(".") +
                           QStringLiteral("\r") + QStringLiteral("Comuníquese con su proveedor de sistemas."),
                       Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Atención"));
                return;
            }
            const QString argumentos = (propios + lanzamiento).mid(1);
            const qint64 id = gSistema().IniciaProceso(ruta, {argumentos});
            pid = qint32(id);
            if (id == 0)
                throw Falla(75, QStringLiteral("Error de acceso a la ruta o el archivo ") + ruta, gSistema().NombreEjecutable());
        },
        [&] {
            if (pid != 0 || noInstalado) return;
            MsgBox(QStringLiteral("Opcion no Implementada!") + QStringLiteral("\r") +
                       QStringLiteral("Comuniquese con su proveedor de sistemas"),
                   Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("Atención"));
        },
    }, [](const Falla& f) { return ReportaError(f, {}, QStringLiteral("MenuExes")); });
}

QString CarpetaDatosUsuario(QString* motivo) {
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say: it would
    // name a folder under wherever the program was started from.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.startsWith(QLatin1Char('/'))) return QDir::cleanPath(xdg + QStringLiteral("/brisomar"));
    QString casa = qEnvironmentVariable("HOME");
    if (!casa.startsWith(QLatin1Char('/'))) {
        // HOME unset (a service, a job run with an emptied environment): the
        // user's own home, as the system's user database gives it, rather
        // than "/"
        casa.clear();
        passwd pw {};
        passwd* hallado = nullptr;
        char buf[16384];
        if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &hallado) == 0 && hallado && hallado->pw_dir &&
            hallado->pw_dir[0] == '/')
            casa = QFile::decodeName(hallado->pw_dir);
    }
    if (casa.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("no se sabe cuál es la carpeta personal del usuario: HOME no está definida o no es "
                                     "una ruta absoluta, y el sistema no tiene una para el usuario %1. Defina HOME o "
                                     "XDG_DATA_HOME con una ruta absoluta.")
                          .arg(::getuid());
        return {};
    }
    return QDir::cleanPath(casa + QStringLiteral("/.local/share/brisomar"));
}

QString ArchivoConsultasUsuario(QString* motivo) {
    const QString carpeta = CarpetaDatosUsuario(motivo);
    return carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/consultas.dnl");
}

QString ArchivoConsultasVigente() {
    const QString instalado = gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma()) + QStringLiteral("consultas.dnl");
    if (QFileInfo(instalado).isFile()) return instalado;
    return ArchivoConsultasUsuario();
}

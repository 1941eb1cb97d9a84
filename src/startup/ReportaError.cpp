#include "ReportaError.h"
#include "Globales.h"
#include "Rutinas.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/AvisosBase.h"
#include "platform/db/GuardiaArchivo.h"
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kCr = QStringLiteral("\r");

int AbreParaAgregar(const QString& ruta) {
    return AbreDnerrEn(QFile::encodeName(ruta).constData());
}

// A line the log could not take goes to standard error, once, so that it is
// not lost without a trace.
void AvisaLineaPerdida(const QByteArray& linea) {
    const QByteArray aviso = QByteArrayLiteral("DNERR.LOG no se pudo escribir: ") + linea;
    std::fwrite(aviso.constData(), 1, size_t(aviso.size()), stderr);
    std::fflush(stderr);
}

bool Escribe(int fd, const QByteArray& datos) {
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        hecho += n;
    }
    return true;
}

}

QByteArray LineaDnerr(const QString& rutina, const QString& mensaje, int respuesta) {
    const QDateTime ahora = Reloj::Ahora();
    QString rut = rutina;
    while (rut.endsWith(QLatin1Char(' '))) rut.chop(1);
    const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
                          ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                          (rutina.isEmpty() ? QString() : QStringLiteral("- ") + rut) + QStringLiteral(" Mensaje ") +
                          RecortaBlancos(mensaje) + QStringLiteral(" Respondió : ") + PalabraRespuesta(respuesta) +
                          QStringLiteral("\r\n");
    // The log is a text file of the 8-bit code page.
    return linea.toLatin1();
}

// Append only, created when missing, never through a symbolic link (another
// user's link in a shared temporary folder must not redirect the log). The
// open never blocks (a FIFO of that name would wait for a reader), and only a
// regular file with a single name is written: a hard link made by someone
// else must not lead the lines into another file.
int AbreDnerrEn(const char* ruta) {
    const int fd = ::open(ruta, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int AbreDnerr() {
    try {
        return AbreParaAgregar(RutaDnerr());
    } catch (...) {
        return -1;
    }
}

QString PalabraRespuesta(int respuesta) {
    switch (respuesta) {
    case Respuesta::Cancelar: return QStringLiteral("Cancelar");
    case Respuesta::Abortar: return QStringLiteral("Abortar");
    case Respuesta::Reintentar: return QStringLiteral("Reintentar");
    case Respuesta::Ignorar: return QStringLiteral("Ignorar");
    case Respuesta::Si: return QStringLiteral("Sí");
    case Respuesta::No: return QStringLiteral("No");
    default: return {};
    }
}

QString RutaDnerr() {
    QString carpeta = RecortaBlancos(qEnvironmentVariable("TEMP"));
    if (carpeta.isEmpty()) carpeta = gSistema().CarpetaTemporal();
    carpeta = gFunciones().CarpetaConBarra(carpeta);
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta + QStringLiteral("DNERR.LOG");
}

bool AgregaLineaDnerr(const QString& rutina, const QString& mensaje, int respuesta) {
    const QByteArray linea = LineaDnerr(rutina, mensaje, respuesta);
    const int fd = AbreParaAgregar(RutaDnerr());
    const bool ok = fd >= 0 && Escribe(fd, linea);
    if (fd >= 0) ::close(fd);
    if (!ok) AvisaLineaPerdida(linea);
    return ok;
}

int ReportaError(const Falla& error, std::optional<int> botones, const QString& rutina) {
    int resultado = 0;
    const int fd = AbreDnerr();
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Numero) +
                            QStringLiteral(") ") + RecortaBlancos(error.Descripcion);
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    const QString titulo = error.Fuente + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");
    const int estilo = botones.value_or(Estilo::AbortarReintentarIgnorar | Estilo::Critico);
    if ((error.Numero == 0 && GuardiaArchivo::EsMensaje(error.Descripcion)) || PorLimiteDeTamano(error)) {
        // The database file was moved or deleted under the program: an
        // action that only read says so in the box every refusal no retry
        // can cure shows, as one that writes does. So does the program's
        // file-size limit, which a retry under it meets again.
        resultado = AvisaRechazoSinRemedio(error);
        const QByteArray linea = LineaDnerr(rutina, mensaje, resultado);
        if (fd < 0 || !Escribe(fd, linea)) AvisaLineaPerdida(linea);
    } else if (error.Numero != 0) {
        resultado = MsgBox(mensaje, estilo, titulo);
        const QByteArray linea = LineaDnerr(rutina, mensaje, resultado);
        if (fd < 0 || !Escribe(fd, linea)) AvisaLineaPerdida(linea);
    }
    if (fd >= 0) ::close(fd);
    return resultado;
}

void GrabaAuxErr(const QString& sql, QString& proceso, long nroError, const QString& descripcion) {
    Recordset rs;
    CorrePasosOmitiendo({
        [&] {
            if (proceso.isEmpty()) proceso = gSistema().NombreEjecutable();
        },
        [&] { gDatos().AbreRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr, 2, 3); },
        [&] { rs.AddNew(); },
        [&] { rs.SetField(QStringLiteral("Proceso"), Valor(proceso)); },
        [&] { rs.SetField(QStringLiteral("fecha"), Valor(FormateaFechaVB(Reloj::Ahora(), FormatoFechaHora()))); },
        [&] { rs.SetField(QStringLiteral("Error"), Valor(nroError)); },
        [&] { rs.SetField(QStringLiteral("Descripcion"), Valor(gFunciones().CortaTexto(descripcion, 250))); },
        [&] { rs.SetField(QStringLiteral("sql"), Valor(sql)); },
        [&] { rs.SetField(QStringLiteral("PC"), Valor(gSistema().NombreMaquina())); },
        [&] { rs.SetField(QStringLiteral("Usuario"), Valor(gDatos().UsuarioSesion)); },
        [&] { rs.Update(); },
        [&] { gDatos().CierraRecordset(rs); },
    });
}

void GActualizarDatoScript(const QStringList& sentencias, bool& huboError, long& errorNativo,
                           bool trataDuplicado, bool trataRestriccion, QString& sqlEjecutado,
                           QString& mensaje, bool muestraMensaje) {
    huboError = false;
    QString juntado;
    for (const QString& s : sentencias)
        if (!RecortaBlancos(s).isEmpty()) juntado += kCr + s;
    if (juntado.isEmpty()) return;

    QString script;
    QVector<ErrorBD> errores;
    long nativo = 0;
    QString texto;
    bool enviado = false;   // the script reached the database
    bool cerrado = false;   // COMMIT or ROLLBACK went after it
    const auto deshace = [&] {
        cerrado = true;
        try {
            gDatos().EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (...) {
        }
    };

    // Reads the errors of the last call (or a fault it raised) into the outcome.
    const auto analiza = [&] {
        if (errores.isEmpty()) {
            Errores& col = gDatos().Conexion().Errors();
            for (const ErrorBD& e : col) errores.push_back(e);
            col.Clear();
        } else if (ConexionBD* cn = gDatos().ConexionActual()) {
            cn->Errors().Clear();
        }
        if (errores.isEmpty()) return;
        nativo = errores.first().NativeError;
        huboError = true;
        texto.clear();
        const auto linea = [](const ErrorBD& e) {
            return QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + QStringLiteral("\r\n");
        };
        if (errores.size() == 1) {
            texto = linea(errores.first());
        } else {
            // the last error of the collection is left out of the message
            for (int i = 0; i < errores.size() - 1; ++i) texto += linea(errores.at(i));
        }
        mensaje = texto;
        if ((trataDuplicado && nativo == 2627) || (trataRestriccion && nativo == 547)) {
            mensaje = errores.first().Description;
            texto.clear();
        }
    };

    const bool completo = CorrePasos({
        [&] { script = QStringLiteral("BEGIN TRANSACTION ") + kCr + kCr + juntado + kCr; },
        [&] {
            sqlEjecutado = script;
            enviado = true;
            try {
                gDatos().EjecutaSQL(script);
            } catch (const std::exception& e) {
                const Falla f = ComoFalla(e);
                errores.push_back(ErrorBD{f.Numero, f.Descripcion, f.Fuente, {}});
            }
        },
        [&] { analiza(); },
        [&] {
            if (huboError) return;
            // A COMMIT that fails (a full disk) stored nothing: it is a database
            // error like any other, and the data object has ended the transaction.
            cerrado = true;
            try {
                gDatos().EjecutaSQL(QStringLiteral("COMMIT TRANSACTION"));
            } catch (const std::exception& e) {
                const Falla f = ComoFalla(e);
                errores.push_back(ErrorBD{f.Numero, f.Descripcion, f.Fuente, {}});
            }
            analiza();
            if (huboError && gDatos().Conexion().NivelTransaccion() > 0) deshace();
        },
        [&] {
            if (huboError && !cerrado) deshace();
        },
        [&] {
            if (!huboError) return;
            QString proceso = gSistema().NombreEjecutable();
            GrabaAuxErr(script, proceso, nativo, texto);
        },
        [&] {
            if (huboError && !RecortaBlancos(texto).isEmpty() && muestraMensaje)
                MsgBox(texto, Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("Aviso al Operador!"));
        },
        [&] { errorNativo = nativo; },
    }, [](const Falla& f) { return ReportaError(f, {}, QStringLiteral("GActualizarDatoScript")); });

    if (!completo && enviado && !cerrado) deshace();
}

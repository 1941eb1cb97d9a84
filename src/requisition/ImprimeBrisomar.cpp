#include "ImprimeBrisomar.h"
#include "FrmBrisomar.h"
#include "FrmNroBrisomar.h"
#include "HuellaSolicitud.h"
#include "platform/AvisosBase.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/ImpresorReportes.h"
#include "startup/ReportaError.h"

namespace {
const QString kAviso = QStringLiteral("Aviso al operador");

// The user who stored the requisition; false when it does not exist.
bool LeeDueno(const QString& nro, QString& usuario) {
    KelvaraDatos& d = gDatos();
    Recordset rs;
    d.AbreRecordset(QStringLiteral("SELECT USUARIO FROM BRISOMAR with(nolock) WHERE NROSOLICITUD = ") +
                        LiteralSQL::Texto(nro),
                    rs, nullptr, 0, 1);
    const bool existe = !rs.Eof();
    if (existe) usuario = gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("USUARIO"))).Texto().trimmed();
    d.CierraRecordset(rs);
    return existe;
}

}  // namespace

QString FueraDeAlcance(const QString& nro, const QString& accion) {
    return QStringLiteral("La solicitud ") + nro.trimmed() +
           QStringLiteral(" fue cargada por otro usuario: solo puede ") + accion +
           QStringLiteral(" sus propias solicitudes.");
}

bool AlAlcanceDelUsuario(const QString& usuario) {
    return gDatos().EsAdministrador() || usuario.trimmed().compare(gUsuario.trimmed(), Qt::CaseInsensitive) == 0;
}

QString NumeroDelEncabezado(FrmBrisomar& f) {
    return f.Campo(QStringLiteral("SUCURSAL")).Text() + f.Campo(QStringLiteral("NUMERO")).Text() +
           f.Campo(QStringLiteral("LETRA")).Text();
}

bool ImprimeSolicitudNro(FrmBrisomar&, const QString& nro) {
    if (nro.trimmed().isEmpty()) return false;
    try {
        QString usuario;
        if (!LeeDueno(nro, usuario)) {
            MsgBox(QStringLiteral("No existe la solicitud ") + nro.trimmed() + QStringLiteral("."),
                   Estilo::Exclamacion | Estilo::SoloAceptar, kAviso);
            return false;
        }
        if (!AlAlcanceDelUsuario(usuario)) {
            MsgBox(FueraDeAlcance(nro, QStringLiteral("imprimir")), Estilo::Exclamacion | Estilo::SoloAceptar, kAviso);
            return false;
        }
        return gImpresor().ImprimeReporte(QStringLiteral("BRISOMAR"), QStringList{QString()},
                                          QStringLiteral("{BRISOMAR.NroSolicitud}='") + nro + QStringLiteral("'"),
                                          gConexionReporte, QStringList(7, QString()));
    } catch (const Falla& f) {
        // A print never stops the command that asked for it; but a file that
        // can no longer be read is told, or the click would do nothing at all.
        if (RechazoSinRemedio(f)) {
            RechazoSinRemedioAvisado();
            MsgBox(TextoRechazoSinRemedio(f, gDatos().BaseDatosSesion, QStringLiteral("La solicitud no se imprimió.")),
                   Estilo::Exclamacion | Estilo::SoloAceptar, kAviso);
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool ImprimeSolicitudActual(FrmBrisomar& f) {
    try {
        return ImprimeSolicitudNro(f, NumeroDelEncabezado(f));
    } catch (...) {
        return false;
    }
}

void CmdFinaliza_Click(FrmBrisomar& f) {
    const Reporte reporta = [](const Falla& e) {
        if (!RechazoSinRemedio(e)) return ReportaError(e, {}, QStringLiteral("CmdFinaliza_Click"));
        RechazoSinRemedioAvisado();
        return MsgBox(TextoRechazoSinRemedio(e, gDatos().BaseDatosSesion,
                                             QStringLiteral("La solicitud no se finalizó: sigue pendiente.")),
                      Estilo::Exclamacion | Estilo::SoloAceptar, TituloAplicacion());
    };
    QString nro;
    bool fuera = false;
    if (!CorrePasos({
            [&] { nro = NumeroDelEncabezado(f); },
            [&] {
                // Only a stored requisition loaded from the pending list is
                // finalized. Any other number is refused before anything is
                // asked, and everything on screen stays: nothing can be
                // finalized, so nothing is dropped for it.
                if (const Rechazo r = RechazoSinCargada(f, nro, AccionSobreCargada::Finalizar)) {
                    fuera = true;
                    MsgBox(r.texto, r.estilo, kAviso);
                }
            },
            // Finalizing clears the window: work typed and not stored is
            // dropped only when the clerk says so, as NUEVO asks.
            [&] {
                if (!fuera) fuera = !f.AbandonaTrabajo();
            },
            [&] {
                if (fuera) return;
                fuera = MsgBox(QStringLiteral("Desea Finalizar la solicitud de compra ") + nro,
                               Estilo::SiNo | Estilo::Pregunta, QStringLiteral("Aviso al operador!")) != Respuesta::Si;
            },
        }, reporta) ||
        fuera)
        return;
    // The database's work as one whole, in one transaction: a database busy
    // with another user's work is asked as GRABAR asks it, and Cancelar
    // leaves the window as it was, the requisition still pending; the
    // messages wait until the database is let go. The window is read again
    // within the same run, so that the whole action, however many
    // statements it sends, waits one command time-out at most.
    bool reiniciada = false;
    QString error;
    Rechazo motivo;
    if (!CorreEntera(gDatos(), [&] {
            error.clear();
            motivo = {};
            KelvaraDatos& d = gDatos();
            d.Conexion().Execute(QStringLiteral("BEGIN TRANSACTION"));
            d.Conexion().ReservaEscritura();
            // Before the update, holding the write lock: what is stored under
            // the number is still the requisition the window loaded, still
            // open and within the user's reach, whatever another program
            // committed while this one waited for the lock.
            motivo = MotivoParaNoActuar(f, nro, AccionSobreCargada::Finalizar);
            if (motivo) {
                d.Conexion().Execute(QStringLiteral("ROLLBACK TRANSACTION"));
                return;
            }
            d.EjecutaSQL(QStringLiteral("UPDATE BRISOMAR SET FINALIZADA = 1 WHERE NROSOLICITUD = ") +
                         LiteralSQL::Texto(nro) + QStringLiteral(" "));
            if (d.Conexion().Errors().Count() == 0) {
                d.Conexion().Execute(QStringLiteral("COMMIT TRANSACTION"));
                CorrePasos({[&] { f.Inicializa(); }}, reporta);
                reiniciada = true;
                return;
            }
            // A busy database is asked about; one that cannot be written
            // at all (read only, the file replaced) is told once, as any
            // statement's would be, and the window stays as it was: read
            // again, it could only fail again.
            const ErrorBD e = d.Conexion().Errors().Item(0);
            if (e.NativeError == kBaseOcupada || RechazoSinRemedio(Falla(e.NativeError, e.Description)))
                throw Falla(e.NativeError, e.Description, e.Source);
            d.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            error = e.Description;
        },
        reporta,
        [](int segundos) {
            return PreguntaBaseOcupada(segundos,
                                       QStringLiteral("La solicitud no se finalizó: sigue pendiente."),
                                       QStringLiteral("deja la ventana como estaba"), TituloAplicacion());
        }))
        return;
    // A requisition that cannot be finalized is told, and the window is
    // read again, so that the pending list shows what is stored now.
    if (motivo) MsgBox(motivo.texto, motivo.estilo, kAviso);
    if (!error.isEmpty()) MsgBox(error, Estilo::SoloAceptar, TituloAplicacion());
    if (!reiniciada) CorrePasos({[&] { f.Inicializa(); }}, reporta);
    // The window starts a new requisition: the keyboard goes where one starts.
    CorrePasosOmitiendo({[&] { f.TxtFields[4]->SetFocus(); }});
}

void CmdImprimir_Click(FrmBrisomar& f, QWidget* padre) {
    QString propuesto, elegido;
    CorrePasosOmitiendo({
        [&] {
            const Grilla& g = f.MSFlexGrid1;
            if (g.Row() >= g.FixedRows() && g.Row() < g.Rows() && g.Cols() > 0) propuesto = g.TextMatrix(g.Row(), 0);
        },
        [&] {
            FrmNroBrisomar prompt;
            prompt.NroSolCpra = propuesto;
            MuestraModal(prompt, padre);
            elegido = prompt.NroSolCpra;
        },
        [&] { ImprimeSolicitudNro(f, elegido); },
    });
}

/*
 * Runs a routine's steps under the error-answer rule. ComoFalla turns any exception into a Falla,
 * a Reporte callback answers it, and the answer decides whether to retry, go on or stop. CorrePaso
 * and CorrePasos work step by step, with a Pasos::Regla that limits which answers count.
 * CorreEntera runs a whole routine against KelvaraDatos, undoes any transaction it left open and
 * sends busy-database faults to a separate question with the seconds waited. The remaining
 * functions build warning texts; gAvisada limits the no-remedy box to one per user action.
 */
#include "PasosConRespuesta.h"
#include "AccionDelUsuario.h"
#include "BaseOcupada.h"
#include "AvisosBase.h"
#include "Respondedor.h"
#include "db/KelvaraDatos.h"
#include "db/NombresDeArchivo.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

// Order matters here. A Falla passes through unchanged; overflow and range errors become 6;
// bad_alloc becomes 7; any logic_error, including its subclasses, becomes 5. Any other
// std::exception becomes 51 with its what() text.
Falla ComoFalla(const std::exception& e) {
    if (auto f = dynamic_cast<const Falla*>(&e)) return *f;
    const QString texto = QString::fromLocal8Bit(e.what());
    if (dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::range_error*>(&e))
        return Falla(6, QStringLiteral("Desbordamiento"), texto);
    if (dynamic_cast<const std::bad_alloc*>(&e)) return Falla(7, QStringLiteral("Memoria insuficiente"), texto);
    if (dynamic_cast<const std::logic_error*>(&e))
        return Falla(5, QStringLiteral("Llamada a procedimiento o argumento no válido"), texto);
    return Falla(51, QStringLiteral("Error interno: ") + texto);
}

Falla FallaDesconocida() { return Falla(51, QStringLiteral("Error interno")); }

// The loop repeats until the step succeeds, an allowed Ignorar lets the run go on, or any other
// answer stops it. With no Reporte the answer is 0, so the result is false. Under SoloReintentar,
// an Ignorar answer passes both tests and returns false.
bool CorrePaso(PasoEnCurso paso, const Reporte& reporta, Pasos::Regla regla) {
    for (;;) {
        // made only when the step fails: most steps do not
        std::optional<Falla> falla;
        try {
            paso();
            return true;
        } catch (const std::exception& e) {
            falla.emplace(ComoFalla(e));
        } catch (const Pasos::Salida&) {
            throw;
        } catch (...) {
            falla.emplace(FallaDesconocida());
        }
        const int respuesta = reporta ? reporta(*falla) : 0;
        if (respuesta == Respuesta::Ignorar && regla != Pasos::Regla::SoloReintentar) return true;
        if (respuesta == Respuesta::Reintentar && regla != Pasos::Regla::SoloIgnorar) continue;
        return false;
    }
}

// The first step that returns false stops the list, and later steps do not run. An empty list
// gives true.
bool CorrePasos(std::initializer_list<PasoEnCurso> pasos, const Reporte& reporta, Pasos::Regla regla) {
    for (const PasoEnCurso paso : pasos)
        if (!CorrePaso(paso, reporta, regla)) return false;
    return true;
}

// Every step runs. Any exception is swallowed without a report.
void CorrePasosOmitiendo(std::initializer_list<PasoEnCurso> pasos) {
    for (const PasoEnCurso paso : pasos) {
        try {
            paso();
        } catch (...) {
        }
    }
}

namespace {
// Whatever the routine's transaction holds is undone. Never raises: the
// fault being reported matters more than one in undoing it.
void Deshace(KelvaraDatos& datos, int nivelInicial) {
    // The level is compared with the one seen before the routine, so a rollback is issued only
    // when the routine left a deeper transaction open.
    try {
        if (datos.Conectado() && datos.Conexion().NivelTransaccion() > nivelInicial)
            datos.EjecutaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (...) {
    }
}
}  // namespace

bool CorreEntera(KelvaraDatos& datos, const Paso& rutina, const Reporte& reporta, const PreguntaOcupada& ocupada) {
    for (;;) {
        // The starting level is read again on each retry.
        const int nivelInicial = datos.Conectado() ? datos.Conexion().NivelTransaccion() : 0;
        Falla falla(0, {});
        QElapsedTimer reloj;
        reloj.start();
        try {
            // The EsperaUnica object is destroyed during unwinding, before either handler runs.
            KelvaraDatos::EsperaUnica espera(datos);
            rutina();
            return true;
        } catch (const std::exception& e) {
            falla = ComoFalla(e);
        } catch (...) {
            falla = FallaDesconocida();
        }
        // The time is taken before the undo, so the reported wait does not include the rollback.
        const qint64 esperaMs = reloj.elapsed();
        Deshace(datos, nivelInicial);
        int respuesta;
        if (falla.Numero == kBaseOcupada && ocupada) {
            // 2,499 ms gives (2499 + 500) / 1000 = 2 seconds. 300 ms gives 0, which is raised to
            // 1, so the question never says 0 seconds.
            respuesta = ocupada(int(std::max<qint64>(1, (esperaMs + 500) / 1000)));
            if (respuesta != Respuesta::Reintentar) return false;
        } else {
            respuesta = reporta ? reporta(falla) : 0;
            // Both Reintentar and Ignorar loop back and run the whole routine again from the top.
            // Any other answer returns false.
            if (respuesta != Respuesta::Reintentar && respuesta != Respuesta::Ignorar) return false;
        }
    }
}

// '\r' breaks the lines. The detail follows the fixed sentence.
QString TextoBaseOcupada(int segundos, const QString& detalle) {
    return QStringLiteral("La base de datos está ocupada por otro usuario: se esperó %1 segundos y no se liberó.\r")
               .arg(segundos) +
           detalle;
}

// The MsgBox answer comes back unchanged, so it can feed the ocupada callback of CorreEntera.
int PreguntaBaseOcupada(int segundos, const QString& detalle, const QString& alCancelar, const QString& titulo) {
    return MsgBox(TextoBaseOcupada(segundos, detalle) + QStringLiteral("\r\rReintentar vuelve a intentarlo; Cancelar ") +
                      alCancelar + QLatin1Char('.'),
                  Estilo::ReintentarCancelar | Estilo::Exclamacion, titulo);
}

QString TextoBaseSoloLectura(const QString& base, const QString& detalle) {
    // The connection was opened for reading only: a permission given now
    // takes effect when the program starts again.
    return detalle + QStringLiteral("\r\rLa base de datos ") +
           (base.isEmpty() ? QString() : QLatin1Char('"') + base + QStringLiteral("\" ")) +
           QStringLiteral("es de solo lectura para este usuario: el programa puede leerla, pero no grabar nada en "
                          "ella. Dé a este usuario permiso de escritura sobre la base y vuelva a abrir el programa.");
}

// A size limit is recognised only for fault kSinEspacio, and only when EsPorLimiteDeTamano accepts
// its description.
bool PorLimiteDeTamano(const Falla& f) {
    return f.Numero == kSinEspacio && BaseEmbebida::Archivo::EsPorLimiteDeTamano(f.Descripcion);
}

// A fault numbered 0 also counts as having no remedy.
bool RechazoSinRemedio(const Falla& f) {
    return f.Numero == 0 || f.Numero == kBaseSoloLectura || PorLimiteDeTamano(f);
}

// Read-only gets its own text. Any other fault gives the detail, a blank line and the trimmed
// description, plus the process-id note for a size limit.
QString TextoRechazoSinRemedio(const Falla& f, const QString& base, const QString& detalle) {
    if (f.Numero == kBaseSoloLectura) return TextoBaseSoloLectura(base, detalle);
    QString texto = detalle + QStringLiteral("\r\r") + f.Descripcion.trimmed();
    // The limit is the running program's: the same action under it only
    // meets it again, so no retry is offered; lifted from outside, the
    // next try goes through, with what the window shows kept.
    if (PorLimiteDeTamano(f))
        texto += QStringLiteral("\r\rEl límite es de este programa mientras corre: un administrador puede quitárselo sin "
                                "cerrarlo (prlimit --pid %1 --fsize=unlimited); después vuelva a intentarlo. Lo que "
                                "muestra la ventana no se pierde.")
                     .arg(QCoreApplication::applicationPid());
    return texto;
}

namespace {
// The action that has shown the box, while it is in course.
std::optional<AccionDelUsuario::Marca> gAvisada;
}

// Marks the current action as already warned, so AvisaRechazoSinRemedio stays silent for the rest
// of it. Outside any action, nothing is recorded.
void RechazoSinRemedioAvisado() {
    if (AccionDelUsuario::EnCurso()) gAvisada = AccionDelUsuario::Actual();
}

// While the same action goes on, the answer is Aceptar with no box. Outside any action, every call
// shows the box and gAvisada is left unchanged.
int AvisaRechazoSinRemedio(const Falla& f) {
    if (AccionDelUsuario::EnCurso()) {
        if (gAvisada && AccionDelUsuario::Sigue(*gAvisada)) return Respuesta::Aceptar;
        gAvisada = AccionDelUsuario::Actual();
    }
    return MsgBox(TextoRechazoSinRemedio(f, {}, QStringLiteral("No se pudo completar la operación.")),
                  Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
}

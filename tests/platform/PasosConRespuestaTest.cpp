/*
 * Tests the step runners, which run a list of steps and, when one throws, hand the fault to a
 * reporter whose int answer decides what comes next. The answer 4 runs the step again, 5 skips to
 * the next step, and any other answer leaves; the Regla argument narrows this (SoloIgnorar treats
 * 4 as leaving, SoloReintentar treats 5 as leaving). CorrePaso runs one step and returns whether
 * the routine may go on. CorrePasosOmitiendo swallows every exception. CorreEntera undoes a
 * routine's transaction before asking and reruns the whole routine.
 */
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/KelvaraDatos.h"
#include "support/BaseDePrueba.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Three steps; the second fails `fallas` times before it works.
struct Rutina {
    // The steps that got past their throw, in order.
    QStringList hechos;
    // Post-decrement: with 2, the second step throws on its first two runs and succeeds on the
    // third.
    int fallas = 0;
    // Answers are consumed front to back, one per report.
    QVector<int> respuestas;
    QVector<long> reportadas;

    bool Corre(Pasos::Regla regla = Pasos::Regla::Completa) {
        return CorrePasos({
            [&] { hechos << "1"; },
            [&] {
                if (fallas-- > 0) throw Falla(11, QStringLiteral("División por cero"));
                hechos << "2";
            },
            [&] { hechos << "3"; },
        }, [&](const Falla& f) {
            reportadas << f.Numero;
            // Once the queue is empty the answer is 0, which the cases below show as leaving.
            return respuestas.isEmpty() ? 0 : respuestas.takeFirst();
        }, regla);
    }
};
}

TEST(PasosConRespuesta, LaRespuestaDecideElPasoSiguiente) {
    const struct {
        const char* caso; int fallas; QVector<int> respuestas; Pasos::Regla regla;
        bool completo; QStringList hechos; int reportes;
    } casos[] = {
        {"sin fallas", 0, {}, Pasos::Regla::Completa, true, {"1", "2", "3"}, 0},
        {"reintentar repite el paso", 2, {4, 4}, Pasos::Regla::Completa, true, {"1", "2", "3"}, 2},
        {"ignorar sigue con el siguiente", 1, {5}, Pasos::Regla::Completa, true, {"1", "3"}, 1},
        {"otra respuesta sale", 1, {3}, Pasos::Regla::Completa, false, {"1"}, 1},
        {"aceptar sale", 1, {1}, Pasos::Regla::Completa, false, {"1"}, 1},
        {"solo ignorar: 4 sale", 1, {4}, Pasos::Regla::SoloIgnorar, false, {"1"}, 1},
        {"solo ignorar: 5 sigue", 1, {5}, Pasos::Regla::SoloIgnorar, true, {"1", "3"}, 1},
    };
    // Example: "reintentar repite el paso" has fallas 2 and answers {4,4}. Step 2 is reported
    // twice and then stores "2", so all three steps are done.
    for (const auto& c : casos) {
        Rutina r;
        r.fallas = c.fallas;
        r.respuestas = c.respuestas;
        EXPECT_EQ(r.Corre(c.regla), c.completo) << c.caso;
        EXPECT_EQ(r.hechos, c.hechos) << c.caso;
        EXPECT_EQ(r.reportadas.size(), c.reportes) << c.caso;
    }
}

// One step on its own: whether the routine may go on, what 4 and 5 do under
// each rule, and a routine's own "leave" thrown from inside the step, which
// passes through neither reported nor run again.
TEST(PasosConRespuesta, UnPasoSoloReintentarYSalidaPropia) {
    // Deriving from Pasos::Salida is what lets this exception pass through CorrePasos without
    // being reported.
    struct SalidaPropia : Pasos::Salida {};
    using R = Pasos::Regla;
    const struct {
        const char* caso; int fallas; QVector<int> respuestas; R regla;
        // corridas counts starts of the step, terminadas counts runs that got past the throw.
        bool sigue; int corridas; int terminadas; int reportes;
    } casos[] = {
        {"solo reintentar: 4 repite", 2, {4, 4}, R::SoloReintentar, true, 3, 1, 2},
        {"solo reintentar: 5 sale", 1, {5}, R::SoloReintentar, false, 1, 0, 1},
        {"solo reintentar: otra sale", 1, {3}, R::SoloReintentar, false, 1, 0, 1},
        {"completa: 5 sigue sin el paso", 1, {5}, R::Completa, true, 1, 0, 1},
        {"completa: 4 repite", 1, {4}, R::Completa, true, 2, 1, 1},
        {"solo ignorar: 4 sale", 1, {4}, R::SoloIgnorar, false, 1, 0, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        int fallas = c.fallas, corridas = 0, terminadas = 0, reportes = 0;
        QVector<int> respuestas = c.respuestas;
        const bool sigue = CorrePaso([&] {
            ++corridas;
            if (fallas-- > 0) throw Falla(11, QStringLiteral("División por cero"));
            ++terminadas;
        }, [&](const Falla&) {
            ++reportes;
            return respuestas.isEmpty() ? 0 : respuestas.takeFirst();
        }, c.regla);
        EXPECT_EQ(sigue, c.sigue);
        EXPECT_EQ(corridas, c.corridas);
        EXPECT_EQ(terminadas, c.terminadas);
        EXPECT_EQ(reportes, c.reportes);
    }

    // A nested step the user left ends the outer routine too.
    int reportes = 0, corridas = 0;
    // On its first call this reporter would ask for a retry, so reportes ending at 0 proves the
    // outer runner never asked.
    const auto reporta = [&](const Falla&) { return ++reportes == 1 ? int(Respuesta::Reintentar) : 0; };
    EXPECT_THROW(CorrePasos({[&] {
        ++corridas;
        // The inner reporter answers 0, so CorrePaso returns false and the step throws its own
        // exit.
        if (!CorrePaso([] { throw Falla(3704, QStringLiteral("cerrado")); }, [](const Falla&) { return 0; }))
            throw SalidaPropia{};
    }}, reporta), SalidaPropia);
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(reportes, 0);

    // Several steps: under SoloReintentar a 5 leaves before the next step.
    Rutina r;
    r.fallas = 1;
    r.respuestas = {5};
    // Under SoloReintentar, 5 leaves, so step 3 never runs even though step 2 was skipped.
    EXPECT_FALSE(r.Corre(R::SoloReintentar));
    EXPECT_EQ(r.hechos, QStringList{"1"});
}

TEST(PasosConRespuesta, OmitiendoCorreTodosLosPasos) {
    QStringList hechos;
    // There is no reporter here: both a std exception and a plain int are dropped, and the
    // following step still runs.
    CorrePasosOmitiendo({
        [&] { hechos << "1"; },
        [&] { throw std::runtime_error("x"); },
        [&] { throw 42; },
        [&] { hechos << "4"; },
    });
    EXPECT_EQ(hechos, (QStringList{"1", "4"}));
}

TEST(PasosConRespuesta, CualquierExcepcionLlegaComoFallaNumerada) {
    EXPECT_EQ(ComoFalla(Falla(3704, QStringLiteral("cerrado"))).Numero, 3704);
    // Both out_of_range and invalid_argument map to 5, overflow_error to 6, and any other std
    // exception to 51, while a Falla keeps its own number.
    EXPECT_EQ(ComoFalla(std::out_of_range("pos")).Numero, 5);
    EXPECT_EQ(ComoFalla(std::invalid_argument("arg")).Numero, 5);
    EXPECT_EQ(ComoFalla(std::overflow_error("big")).Numero, 6);
    EXPECT_EQ(ComoFalla(std::runtime_error("otra")).Numero, 51);

    long numero = 0;
    // An int does not derive from std::exception, yet the report still receives a number.
    CorrePasos({[] { throw 7; }}, [&](const Falla& f) {
        numero = f.Numero;
        return 0;
    });
    EXPECT_NE(numero, 0);  // a report of number 0 would show nothing
}

// A routine that works inside one transaction: its fault is reported only
// once the transaction is undone (another connection can write while the
// question waits), an answer that goes on runs the whole routine again, and
// a busy database is asked through its own question.
TEST(PasosConRespuesta, UnaRutinaEnteraSeDeshaceAntesDePreguntarYSeRepiteEntera) {
    const struct {
        const char* caso;
        long numero;                 // the fault of the first run
        QVector<int> respuestas;
        bool completa;
        int corridas;
        long filas;                  // stored afterwards
        const char* pregunta;        // who asked: "error" or "ocupada"
    } casos[] = {
        {"reintentar", 8645, {4}, true, 2, 2, "error"},
        {"ignorar también repite", 8645, {5}, true, 2, 2, "error"},
        {"otra respuesta sale", 8645, {3}, false, 1, 0, "error"},
        {"base ocupada, reintentar", kBaseOcupada, {4}, true, 2, 2, "ocupada"},
        {"base ocupada, cancelar", kBaseOcupada, {2}, false, 1, 0, "ocupada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        BaseDePrueba base;
        auto otra = base.OtraConexion();
        // A one-second timeout makes the other connection's write fail quickly instead of waiting
        // while the routine holds the lock.
        otra->SetCommandTimeout(1);
        KelvaraDatos& d = base.Datos();
        int corridas = 0;
        QStringList preguntas, retenidas;
        QVector<int> respuestas = c.respuestas;
        const auto pregunta = [&](const char* quien) {
            preguntas << QString::fromLatin1(quien);
            // This changes no value but still needs the write lock, so it fails only if the
            // routine's transaction is still open.
            otra->EjecutaLote(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"));
            if (otra->Errors().Count() > 0) retenidas << QString::fromLatin1(quien);
            return respuestas.isEmpty() ? 0 : respuestas.takeFirst();
        };
        const bool completa = CorreEntera(d, [&] {
            ++corridas;
            d.Conexion().Execute(QStringLiteral("BEGIN TRANSACTION"));
            d.Conexion().Execute(QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('A', 'p', 'a')"));
            // The first run throws after BEGIN and the insert of 'A', leaving the transaction open
            // for CorreEntera to undo.
            if (corridas == 1) throw Falla(c.numero, QStringLiteral("falla"));
            d.Conexion().Execute(QStringLiteral("INSERT INTO TA_MENU (CLAVE, PROCESO, NOMBRE) VALUES ('B', 'p', 'b')"));
            d.Conexion().Execute(QStringLiteral("COMMIT TRANSACTION"));
        }, [&](const Falla&) { return pregunta("error"); }, [&](int) { return pregunta("ocupada"); });
        EXPECT_EQ(completa, c.completa);
        EXPECT_EQ(corridas, c.corridas);
        EXPECT_EQ(preguntas, QStringList{QString::fromLatin1(c.pregunta)});
        EXPECT_TRUE(retenidas.isEmpty());
        // Whichever way the routine ends, no transaction is left open.
        EXPECT_EQ(d.Conexion().NivelTransaccion(), 0);
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT count(*) FROM TA_MENU WHERE CLAVE IN ('A', 'B')"), rs);
        // A completed rerun leaves 2 rows, because the first run's 'A' was undone. A routine that
        // leaves stores 0 rows.
        EXPECT_EQ(rs.Fields(0).ComoEntero(), c.filas);
    }
}

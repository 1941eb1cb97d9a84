#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Three steps; the second fails `fallas` times before it works.
struct Rutina {
    QStringList hechos;
    int fallas = 0;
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
    for (const auto& c : casos) {
        Rutina r;
        r.fallas = c.fallas;
        r.respuestas = c.respuestas;
        EXPECT_EQ(r.Corre(c.regla), c.completo) << c.caso;
        EXPECT_EQ(r.hechos, c.hechos) << c.caso;
        EXPECT_EQ(r.reportadas.size(), c.reportes) << c.caso;
    }
}

TEST(PasosConRespuesta, OmitiendoCorreTodosLosPasos) {
    QStringList hechos;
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
    EXPECT_EQ(ComoFalla(std::out_of_range("pos")).Numero, 5);
    EXPECT_EQ(ComoFalla(std::invalid_argument("arg")).Numero, 5);
    EXPECT_EQ(ComoFalla(std::overflow_error("big")).Numero, 6);
    EXPECT_EQ(ComoFalla(std::runtime_error("otra")).Numero, 51);

    long numero = 0;
    CorrePasos({[] { throw 7; }}, [&](const Falla& f) {
        numero = f.Numero;
        return 0;
    });
    EXPECT_NE(numero, 0);  // a report of number 0 would show nothing
}

#pragma once
// The error-answer rule, written once. A routine that traps its errors is a
// list of steps; when a step raises, the fault goes to an error dialog and
// the answer decides: 4 (Reintentar) runs the same step again, 5 (Ignorar)
// goes on with the next step, anything else leaves the routine.
//
//   bool completo = CorrePasos({
//       [&] { ... paso 1 ... },
//       [&] { ... paso 2 ... },
//   }, [](const Falla& f) { return ReportaError(f, {}, "Rutina"); });
//
// The few variants:
// - Pasos::Regla says what 4 and 5 do: Completa as above, SoloIgnorar (4
//   leaves too), SoloReintentar (5 leaves too: a check or a load that has
//   no "go on past the failing step").
// - CorrePaso runs one step and says whether the routine may go on: the
//   caller decides what leaving means (a return, its own exception).
// - A routine that leaves by an exception of its own derives it from
//   Pasos::Salida: thrown from inside a step (a nested step the user left),
//   it passes through untouched, neither reported nor retried.
//
// The reporter runs after the fault has been caught, outside the step: what
// it does before and after its dialog (a mark set, a window updated) comes
// in that order on every fault, and its answer is the one the rule reads.
//
// Nothing bounds how often a step is retried: a step that fails every time
// runs again for as long as the answer is 4.
#include "BaseOcupada.h"
#include "Falla.h"
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace Pasos {
enum class Regla {
    Completa,        // 4 repeats the step, 5 goes on, anything else leaves
    SoloIgnorar,     // 5 goes on, anything else (4 included) leaves
    SoloReintentar,  // 4 repeats the step, anything else (5 included) leaves
};

// The base of a routine's own "leave" exception. Not a std::exception, so
// that no step's own handler takes it for an error.
struct Salida {};
}

using Paso = std::function<void()>;
using Reporte = std::function<int(const Falla&)>;

// A step as the runners below take it: whatever can be called with no
// arguments (a lambda, a Paso), referred to where it stands, never copied.
// It lives as long as the call it is handed to, so that a list of steps
// written at the call costs no allocation and no copy of what they capture.
// Against steps held as std::function that buys bench-carga-ot's load 6.7 M
// of 127.7 M instructions (5.2 %) and bench-voucher-load's 3.6 M of 151.5 M
// (2.4 %), per load: the total of `valgrind --tool=callgrind
// --toggle-collect='CargaLineasBrisomar::CargaOrdenTrabajo(QString const&)'
// build/bin/bench-carga-ot 1000 6` less that of `... 1000 2`, over 4 (the
// voucher load's toggle 'AsignarDatosComprobante*').
class PasoEnCurso {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PasoEnCurso>>>
    PasoEnCurso(F&& paso) noexcept
        : paso_(const_cast<void*>(static_cast<const void*>(std::addressof(paso)))),
          llama_([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }) {}
    void operator()() const { llama_(paso_); }

private:
    void* paso_;
    void (*llama_)(void*);
};

// Runs the steps in order under the answer rule. True when the routine
// reached its end (steps skipped with 5 included), false when it left.
bool CorrePasos(std::initializer_list<PasoEnCurso> pasos, const Reporte& reporta,
                Pasos::Regla regla = Pasos::Regla::Completa);

// One step under the answer rule. True when the routine may go on (the step
// ran to its end, or 5 skipped it where the rule lets 5 go on), false when
// the answer left.
bool CorrePaso(PasoEnCurso paso, const Reporte& reporta, Pasos::Regla regla = Pasos::Regla::Completa);

// The "skip the failing step and go on" style: every step runs, a fault is
// dropped without a word.
void CorrePasosOmitiendo(std::initializer_list<PasoEnCurso> pasos);

class KelvaraDatos;

// The rule for a routine that changes the database as one whole, most often
// inside one transaction on `datos`. No question may wait for the user while
// a transaction holds the database: every other user's save would wait
// behind it until its own time-out. So when `rutina` raises, whatever its
// transaction holds is rolled back first, and only then is the fault
// reported. An answer that would go on (4, and 5, which cannot skip one part
// of a whole) runs the whole routine again from its start, so nothing is
// ever half stored; any other answer leaves. A busy database (kBaseOcupada)
// is asked through `ocupada` when given (see PreguntaBaseOcupada), handed
// how long the run had been going when it was stopped, in whole seconds (at
// least 1): the time the user waited, which the command time-out only
// bounds. 4 runs the routine again, anything else leaves. Each run waits
// one command time-out at most in all for other users' locks
// (KelvaraDatos::EsperaUnica). True when the routine ran to its end.
using PreguntaOcupada = std::function<int(int segundosEsperados)>;
bool CorreEntera(KelvaraDatos& datos, const Paso& rutina, const Reporte& reporta, const PreguntaOcupada& ocupada = {});

// Any exception as a fault with a number: a Falla as it is; the standard
// library's argument and range errors as 5, overflows as 6, memory as 7,
// anything else as 51.
Falla ComoFalla(const std::exception& e);
Falla FallaDesconocida();

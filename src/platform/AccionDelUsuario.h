#pragma once
// What "one user's action" is, where it begins and where it ends: written
// here once. Whatever must last exactly one action, or must be let go when
// the user or the loop waits, subscribes to this owner instead of watching
// the event loop itself.
//
// An action is the work of one event the event loop dispatches (a click, a
// key, a timer): it begins with that event and ends when the loop that
// dispatched it is about to wait for the next event (its dispatcher's
// aboutToBlock). A nested loop (a modal dialog, a box) dispatches actions
// of its own inside the one that opened it; its waits are that action's
// waits for the user, not its end. processEvents calls that do not wait (a
// load's progress banner) neither end an action nor wait.
//
// Outside a running loop (the start-up before the window's loop runs, a
// tool's or a benchmark's piece of work, a test calling a window's routine)
// an action is a scope, AccionDelUsuario::Alcance (the data object's
// KelvaraDatos::Accion is one): nested scopes, a scope inside an action of
// the loop, and the loop of a box or a dialog a scope shows, are part of the
// action around them. Anywhere else there is no action; a harness that
// calls actions one after the other (a test's body) may read as one does in
// between (Ambiente).
//
// What does not belong here: KelvaraDatos::EsperaUnica, the lock-wait
// budget of one run of a whole routine, which a retry inside the same
// action renews.
//
// What the owner tells its subscribers (Suscribe), on the thread the action
// runs on:
//   - Espera: the thread is about to wait, for the user (a box, a dialog:
//     AntesDeEsperar) or for the next event (a loop at any level about to
//     block). What holds other programs back (the database's shared read)
//     lets go.
//   - Cede: long work that runs no statement passed a point where it may
//     yield (Cede). What has been held longer than its slice lets go;
//     nothing else.
//   - Fin: the action ended: the loop at `nivel` is about to wait, or the
//     outermost scope outside every loop ended (nivel 0). Exterior(): the
//     end of a whole action of the program's own loop or of a scope: nothing
//     of the user's work is in course any more. A loop that runs inside a
//     scope opened outside every loop (a box or a dialog the start-up or a
//     tool shows) is nested in that scope's action as a dialog's loop is in
//     an action of the program's loop: its waits end the actions of its own
//     level only (Fin at level 1, dentroDeAlcance, not Exterior()); the
//     scope's end is the one Exterior() of the scope.
// What lasts one action and is asked for later (a notice shown once per
// action) keeps the action's Marca and asks Sigue.
//
// Every action has a name, its holder: for an action of the loop, the class
// of the object that received the event that began it and the event's type
// ("QPushButton MouseButtonPress"); for a scope, the name it was given. The
// end of each named action is logged (category "kelvara.accion", debug
// level: QT_LOGGING_RULES="kelvara.accion.debug=true") with its name, its
// loop level and its length; Nombre() and UltimoNombre() give it to tests.
//
// How it is reached: the process's first QCoreApplication hooks the owner
// to its loop (a start-up function of this file, for the program, the tools
// and the tests alike); a thread whose loop runs without that is hooked at
// its first question (EnCurso). Subscribers register when they are linked
// in (a static of their own file) or when they are made.
#include <QObject>
#include <QString>
#include <functional>

namespace AccionDelUsuario {

enum class Momento { Espera, Cede, Fin };

struct Aviso {
    Momento momento;
    int nivel;  // the loop level it happens at (0: outside every loop)
    // The loop at `nivel` runs inside a scope opened outside every loop: its
    // actions are part of the scope's.
    bool dentroDeAlcance = false;
    // A Fin of the program's own loop (level 1, in no scope) or of the
    // outermost scope outside every loop.
    bool Exterior() const { return momento == Momento::Fin && nivel <= 1 && !dentroDeAlcance; }
};

using Oyente = std::function<void(const Aviso&)>;
// Subscribes for the life of the process.
void Suscribe(Oyente oyente);
// Subscribes while `contexto` lives.
void Suscribe(QObject* contexto, Oyente oyente);

// Hooks the owner to this thread's loop (the application's start does it
// for the main thread; EnCurso for any other).
void EnganchaAlBucle();

// Whether an action is in course on this thread: a loop runs on it, or a
// scope lives.
bool EnCurso();
// Whether the reads of this thread share one read transaction now: inside
// an action, or in the work of a harness around actions (Ambiente).
bool ComparteLecturas();

// An action, as it is when asked: valid until that action ends.
struct Marca {
    int nivel = -1;
    quint64 serie = 0;
};
Marca Actual();
// Whether the action of `m` is still in course.
bool Sigue(const Marca& m);

// The name of the action in course (empty: none, or not yet known) and of
// the last one that ended on this thread.
QString Nombre();
QString UltimoNombre();

// A box or a dialog is about to wait for the user: Espera.
void AntesDeEsperar();

// Long work that runs no statement yields here (a progress banner's update,
// an export's writing, a print preview's build, a long grid fill): what an
// action has held longer than its slice lets go, and is taken again by the
// next statement that needs it. Nothing else happens, and nothing at all
// inside a transaction. A call tells the few subscribers (a lock, a copy
// of their list, a clock read in the one that holds a read), so it may be
// made at every line.
void Cede();

// An action run outside the event loop. Nestable.
class Alcance {
public:
    explicit Alcance(const char* nombre = "fuera del bucle de eventos");
    ~Alcance();
    Alcance(const Alcance&) = delete;
    Alcance& operator=(const Alcance&) = delete;
};

// The work of a harness between the actions it runs (a test's body, which
// calls a window's routines one after the other as the loop would): its
// reads are shared as an action's, let go at every wait, write, yield past
// the slice, and at the start and the end of every action run inside it,
// so that each of those actions reads afresh. It is no action itself:
// EnCurso stays false in it, and what lasts one action (a notice shown
// once) lasts one call. Not nestable.
class Ambiente {
public:
    explicit Ambiente(const char* nombre);
    ~Ambiente();
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;
};

}  // namespace AccionDelUsuario

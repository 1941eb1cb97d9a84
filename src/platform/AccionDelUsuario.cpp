#include "AccionDelUsuario.h"
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <memory>
#include <vector>

// debug level off unless asked for: QT_LOGGING_RULES="kelvara.accion.debug=true"
Q_LOGGING_CATEGORY(lcAccion, "kelvara.accion", QtInfoMsg)

namespace AccionDelUsuario {
namespace {

struct Suscripcion {
    bool conContexto = false;
    QPointer<QObject> contexto;
    Oyente oyente;
};

QMutex gMutex;
std::vector<std::shared_ptr<Suscripcion>>& Suscripciones() {
    static std::vector<std::shared_ptr<Suscripcion>> s;
    return s;
}

// What the owner knows of one thread's actions.
struct Estado {
    QPointer<QAbstractEventDispatcher> enganchado;
    int alcances = 0;  // scopes alive
    int nivelAlcance = 0;  // the loop level the outermost of them opened at
    bool ambiente = false;
    QString nombreAmbiente;
    quint64 contador = 0;
    // By loop level (0: the scope outside every loop): the action's identity,
    // its name (empty until its first event names it) and its start.
    std::vector<quint64> serie;
    std::vector<QString> nombre;
    std::vector<QElapsedTimer> desde;
    QString ultimo;
};
thread_local Estado t;

void Amplia(int nivel) {
    while (int(t.serie.size()) <= nivel) {
        t.serie.push_back(++t.contador);
        t.nombre.emplace_back();
        t.desde.emplace_back();
    }
}

void Avisa(const Aviso& a) {
    QVarLengthArray<std::shared_ptr<Suscripcion>, 8> todas;
    {
        QMutexLocker bloqueo(&gMutex);
        for (const auto& s : Suscripciones()) todas.append(s);
    }
    for (const auto& s : todas) {
        if (s->conContexto && !s->contexto) continue;
        s->oyente(a);
    }
}

// The actions at `nivel` and deeper are over.
void Termina(int nivel) {
    Amplia(nivel);
    for (int l = nivel; l < int(t.serie.size()); ++l) {
        if (!t.nombre[l].isEmpty()) {
            qCDebug(lcAccion, "fin de la acción \"%s\" (nivel %d, %.1f ms)", qUtf8Printable(t.nombre[l]), l,
                    t.desde[l].isValid() ? t.desde[l].nsecsElapsed() / 1e6 : 0.0);
            t.ultimo = t.nombre[l];
            t.nombre[l].clear();
        }
        t.serie[l] = ++t.contador;
    }
}

int NivelDeBucle() {
    const QThread* hilo = QThread::currentThread();
    return hilo ? hilo->loopLevel() : 0;
}

// Whether the loop at `nivel` runs inside a scope opened below it.
bool DentroDeAlcance(int nivel) { return t.alcances > 0 && t.nivelAlcance < nivel; }

// The loop of this thread is about to wait for its next event.
void AlBloquear() {
    const int nivel = NivelDeBucle();
    const bool dentro = DentroDeAlcance(nivel);
    Avisa({Momento::Espera, nivel, dentro});  // also what a harness's work around the loop read
    // processEvents waiting outside every loop ends no action
    if (nivel == 0) return;
    Termina(nivel);
    Avisa({Momento::Fin, nivel, dentro});
}

void Engancha();

// Names each action of the main thread's loop after the first event it
// dispatches (the first one at its level since that level last waited).
class Nombrador : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receptor, QEvent* evento) override {
        const int nivel = NivelDeBucle();
        if (nivel <= 0 || (nivel < int(t.nombre.size()) && !t.nombre[nivel].isEmpty())) return false;
        Engancha();
        Amplia(nivel);
        static const QMetaEnum tipos = QMetaEnum::fromType<QEvent::Type>();
        const char* tipo = tipos.valueToKey(evento->type());
        t.nombre[nivel] = QLatin1String(receptor->metaObject()->className()) + QLatin1Char(' ') +
                          (tipo ? QLatin1String(tipo) : QString::number(int(evento->type())));
        t.desde[nivel].start();
        return false;
    }
};
QPointer<Nombrador> gNombrador;

void Engancha() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !gNombrador && app->thread() == QThread::currentThread()) {
        gNombrador = new Nombrador(app);
        app->installEventFilter(gNombrador);
    }
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d || d == t.enganchado) return;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, &AlBloquear, Qt::DirectConnection);
    t.enganchado = d;
}

bool EnBucle() {
    if (NivelDeBucle() <= 0 || !QAbstractEventDispatcher::instance()) return false;
    Engancha();
    return true;
}

}  // namespace

void Suscribe(Oyente oyente) {
    auto s = std::make_shared<Suscripcion>();
    s->oyente = std::move(oyente);
    QMutexLocker bloqueo(&gMutex);
    Suscripciones().push_back(std::move(s));
}

void Suscribe(QObject* contexto, Oyente oyente) {
    auto s = std::make_shared<Suscripcion>();
    s->conContexto = true;
    s->contexto = contexto;
    s->oyente = std::move(oyente);
    std::weak_ptr<Suscripcion> debil = s;
    {
        QMutexLocker bloqueo(&gMutex);
        Suscripciones().push_back(std::move(s));
    }
    QObject::connect(contexto, &QObject::destroyed, [debil] {
        QMutexLocker bloqueo(&gMutex);
        auto& todas = Suscripciones();
        const auto fuerte = debil.lock();
        todas.erase(std::remove(todas.begin(), todas.end(), fuerte), todas.end());
    });
}

void EnganchaAlBucle() { Engancha(); }

bool EnCurso() { return t.alcances > 0 || EnBucle(); }

bool ComparteLecturas() { return t.ambiente || EnCurso(); }

Marca Actual() {
    const int nivel = EnBucle() ? NivelDeBucle() : 0;
    Amplia(nivel);
    return {nivel, t.serie[nivel]};
}

bool Sigue(const Marca& m) { return m.nivel >= 0 && m.nivel < int(t.serie.size()) && t.serie[m.nivel] == m.serie; }

QString Nombre() {
    for (int l = std::min(NivelDeBucle(), int(t.nombre.size()) - 1); l >= 1; --l)
        if (!t.nombre[l].isEmpty()) return t.nombre[l];
    if (t.alcances > 0 && !t.nombre.empty()) return t.nombre[0];
    return t.ambiente ? t.nombreAmbiente : QString();
}

QString UltimoNombre() { return t.ultimo; }

void AntesDeEsperar() {
    const int nivel = NivelDeBucle();
    Avisa({Momento::Espera, nivel, DentroDeAlcance(nivel)});
}

void Cede() {
    const int nivel = NivelDeBucle();
    Avisa({Momento::Cede, nivel, DentroDeAlcance(nivel)});
}

Alcance::Alcance(const char* nombre) {
    if (t.alcances++ > 0) return;
    t.nivelAlcance = NivelDeBucle();
    if (t.nivelAlcance > 0) return;
    // whatever came before was another action, or a harness's work
    if (t.ambiente) Avisa({Momento::Espera, 0});
    Termina(0);
    t.nombre[0] = QString::fromUtf8(nombre);
    t.desde[0].start();
}

Alcance::~Alcance() {
    if (--t.alcances > 0 || NivelDeBucle() > 0) return;
    Termina(0);
    Avisa({Momento::Fin, 0});
}

Ambiente::Ambiente(const char* nombre) {
    t.ambiente = true;
    t.nombreAmbiente = QString::fromUtf8(nombre);
}

Ambiente::~Ambiente() {
    t.ambiente = false;
    Avisa({Momento::Espera, 0});
}

}  // namespace AccionDelUsuario

namespace {
// The process's application hooks the owner to its loop as it is made, so
// that the first action of the loop has its name too.
void AccionDelUsuarioAlCrearLaAplicacion() { AccionDelUsuario::EnganchaAlBucle(); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(AccionDelUsuarioAlCrearLaAplicacion)

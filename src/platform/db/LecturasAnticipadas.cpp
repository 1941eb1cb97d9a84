#include "LecturasAnticipadas.h"
#include "ConexionSQLite.h"
#include <QHash>
#include <QVector>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {

// What tells that nothing was written (ConexionBD::Marca). None while a
// transaction is open: what it wrote is not what another connection reads.
// The shared read of an action writes nothing.
std::optional<MarcaCambios> MarcaDe(ConexionSQLite* c, bool alDia) {
    if (!c || !c->Manejador() || c->NivelTransaccion() > 0 ||
        (!sqlite3_get_autocommit(c->Manejador()) && !c->LecturaAbierta()))
        return std::nullopt;
    return c->Marca(alDia);
}

}  // namespace

struct LecturasAnticipadas::Estado {
    enum Fase : char { Pendiente, EnCurso, Leida, Fallida, DelLlamador, Tomada };
    std::mutex m;
    std::condition_variable cv;
    // fixed before the thread starts
    QStringList textos;
    QHash<QString, int> indice;
    ConexionSQLite* principal = nullptr;
    MarcaCambios marca;
    // under m
    QVector<Fase> fase;
    QVector<std::shared_ptr<ResultadoBD>> resultado;
    bool detener = false;
    bool terminada = false;     // the thread has ended its reading
    sqlite3* lector = nullptr;  // the reading connection, while open
    // the main thread alone
    bool abandonada = false;
    std::thread hilo;
    Estado* previa = nullptr;

    void Detiene() {
        std::lock_guard<std::mutex> l(m);
        detener = true;
        if (lector) sqlite3_interrupt(lector);
    }

    // The reading thread.
    static void Lee(std::shared_ptr<Estado> e, QString archivo) {
        QString error;
        // it never waits long for a lock: the load does not depend on it
        std::unique_ptr<ConexionSQLite> c = ConexionSQLite::Abre(archivo, &error, false, 1);
        {
            std::lock_guard<std::mutex> l(e->m);
            if (c && !e->detener) e->lector = c->Manejador();
        }
        for (int i = 0; c && i < e->textos.size(); ++i) {
            {
                std::lock_guard<std::mutex> l(e->m);
                if (e->detener) break;
                if (e->fase[i] != Pendiente) continue;
                e->fase[i] = EnCurso;
            }
            std::shared_ptr<ResultadoBD> r;
            try {
                r = c->Abre(e->textos.at(i), false);
            } catch (...) {
                r.reset();  // the open that asks for it reports the failure
            }
            {
                std::lock_guard<std::mutex> l(e->m);
                e->fase[i] = r ? Leida : Fallida;
                e->resultado[i] = std::move(r);
            }
            e->cv.notify_all();
        }
        {
            std::lock_guard<std::mutex> l(e->m);
            e->lector = nullptr;
            e->terminada = true;
            for (Fase& f : e->fase)
                if (f == Pendiente || f == EnCurso) f = Fallida;
        }
        e->cv.notify_all();
        c.reset();
    }
};

namespace {
LecturasAnticipadas::Estado* gActiva = nullptr;
}

LecturasAnticipadas::LecturasAnticipadas(ConexionBD* principal, const QStringList& sentencias)
    : e_(std::make_shared<Estado>()) {
    e_->previa = gActiva;
    gActiva = e_.get();
    e_->abandonada = true;
    auto* c = dynamic_cast<ConexionSQLite*>(principal);
    const std::optional<MarcaCambios> h = MarcaDe(c, true);
    if (!h) return;
    const char* archivo = sqlite3_db_filename(c->Manejador(), "main");
    // an in-memory database cannot be opened a second time
    if (!archivo || !*archivo) return;
    for (const QString& s : sentencias) {
        if (s.isEmpty() || e_->indice.contains(s)) continue;
        e_->indice.insert(s, int(e_->textos.size()));
        e_->textos << s;
    }
    if (e_->textos.isEmpty()) return;
    e_->principal = c;
    e_->marca = *h;
    e_->fase.fill(Estado::Pendiente, e_->textos.size());
    e_->resultado.resize(e_->textos.size());
    try {
        e_->hilo = std::thread(&Estado::Lee, e_, QString::fromUtf8(archivo));
        e_->abandonada = false;
    } catch (const std::system_error&) {
        // no thread: every open reads its own
    }
}

LecturasAnticipadas::~LecturasAnticipadas() {
    e_->Detiene();
    if (e_->hilo.joinable()) e_->hilo.join();
    if (gActiva == e_.get()) gActiva = e_->previa;
}

bool LecturasAnticipadas::Activa() const { return !e_->abandonada; }

bool LecturasAnticipadas::Espera(int ms) const {
    if (!e_->hilo.joinable()) return true;
    std::unique_lock<std::mutex> l(e_->m);
    return e_->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return e_->terminada; });
}

std::shared_ptr<ResultadoBD> LecturasAnticipadas::Toma(const QString& sentencia, ConexionBD* principal) {
    Estado* e = gActiva;
    if (!e || e->abandonada || principal != e->principal) return nullptr;
    const auto k = e->indice.constFind(sentencia);
    if (k == e->indice.cend()) return nullptr;
    const int i = *k;
    std::shared_ptr<ResultadoBD> r;
    {
        std::unique_lock<std::mutex> l(e->m);
        if (e->fase[i] == Estado::Pendiente) {
            // not reached yet: the caller reads it, the thread passes it over
            e->fase[i] = Estado::DelLlamador;
            return nullptr;
        }
        e->cv.wait(l, [&] { return e->fase[i] != Estado::EnCurso; });
        if (e->fase[i] != Estado::Leida) return nullptr;
        e->fase[i] = Estado::Tomada;
        r = std::move(e->resultado[i]);
    }
    // Read while nothing was written since the reading began, up to the
    // connection's last statement (the load's other reads of the line): as
    // the caller's own statement would have read. Anything written ends the
    // reading ahead.
    const std::optional<MarcaCambios> h = MarcaDe(e->principal, false);
    if (!h || *h != e->marca) {
        e->abandonada = true;
        e->Detiene();
        return nullptr;
    }
    return r;
}

#include "ReservasAnticipadas.h"
#include "platform/db/ConexionSQLite.h"
#include "startup/Globales.h"
#include <QHash>
#include <QVector>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {

// What tells a database that nothing was written to it: its data version
// (moved by every commit, of this connection or another, that the connection
// has seen at its last read) and this connection's changes.
struct Huella {
    unsigned version = 0;
    qint64 cambios = 0;
    bool operator==(const Huella& o) const { return version == o.version && cambios == o.cambios; }
};

ConexionSQLite* Embebida() { return dynamic_cast<ConexionSQLite*>(gDatos().ConexionActual()); }

// None while a transaction is open: what it wrote is not what another
// connection reads. `alDia` first makes the connection look at the file
// (a read), so that commits since its last statement count.
std::optional<Huella> HuellaDe(ConexionSQLite* c, bool alDia) {
    if (!c || !c->Manejador() || c->NivelTransaccion() > 0 || !sqlite3_get_autocommit(c->Manejador()))
        return std::nullopt;
    sqlite3* db = c->Manejador();
    if (alDia) {
        sqlite3_stmt* st = nullptr;
        const bool leida = sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
                           sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (!leida) return std::nullopt;
    }
    Huella h;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &h.version) != SQLITE_OK) return std::nullopt;
    h.cambios = sqlite3_total_changes64(db);
    return h;
}

}  // namespace

struct ReservasAnticipadas::Estado {
    enum Fase : char { Pendiente, EnCurso, Leida, Fallida, DelLlamador };
    std::mutex m;
    std::condition_variable cv;
    // fixed before the thread starts
    QStringList textos;
    QHash<QString, int> indice;
    QString campo;
    ConexionSQLite* principal = nullptr;
    Huella huella;
    // under m
    QVector<Fase> fase;
    QVector<bool> hayFila;
    QVector<Valor> valor;
    bool detener = false;
    bool terminada = false;     // the thread has ended its reading
    sqlite3* lector = nullptr;  // the reading connection, while open
    // the window's thread alone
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
            bool leida = true, fila = false;
            Valor v;
            try {
                const std::shared_ptr<ResultadoBD> r = c->Abre(e->textos.at(i), false);
                if (r && !r->filas.isEmpty()) {
                    fila = true;
                    // by name without regard to case, the first of equal names
                    int col = -1;
                    for (int k = 0; k < r->columnas.size() && col < 0; ++k)
                        if (r->columnas[k].compare(e->campo, Qt::CaseInsensitive) == 0) col = k;
                    if (col >= 0) v = r->Campo(0, col);
                    else leida = false;  // the line's own read reports it
                }
            } catch (...) {
                leida = false;
            }
            {
                std::lock_guard<std::mutex> l(e->m);
                e->fase[i] = leida ? Leida : Fallida;
                e->hayFila[i] = fila;
                e->valor[i] = v;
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
ReservasAnticipadas::Estado* gActiva = nullptr;
}

ReservasAnticipadas::ReservasAnticipadas(const QStringList& sentencias, const QString& campo)
    : e_(std::make_shared<Estado>()) {
    e_->previa = gActiva;
    gActiva = e_.get();
    e_->abandonada = true;
    ConexionSQLite* c = Embebida();
    const std::optional<Huella> h = HuellaDe(c, true);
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
    e_->campo = campo;
    e_->principal = c;
    e_->huella = *h;
    e_->fase.fill(Estado::Pendiente, e_->textos.size());
    e_->hayFila.fill(false, e_->textos.size());
    e_->valor.resize(e_->textos.size());
    try {
        e_->hilo = std::thread(&Estado::Lee, e_, QString::fromUtf8(archivo));
        e_->abandonada = false;
    } catch (const std::system_error&) {
        // no thread: every line reads its own
    }
}

ReservasAnticipadas::~ReservasAnticipadas() {
    e_->Detiene();
    if (e_->hilo.joinable()) e_->hilo.join();
    if (gActiva == e_.get()) gActiva = e_->previa;
}

bool ReservasAnticipadas::Activa() const { return !e_->abandonada; }

bool ReservasAnticipadas::Espera(int ms) const {
    if (!e_->hilo.joinable()) return true;
    std::unique_lock<std::mutex> l(e_->m);
    return e_->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return e_->terminada; });
}

bool ReservasAnticipadas::Toma(const QString& sentencia, bool* hayFila, Valor* valor) {
    Estado* e = gActiva;
    if (!e || e->abandonada) return false;
    const auto k = e->indice.constFind(sentencia);
    if (k == e->indice.cend()) return false;
    const int i = *k;
    bool fila = false;
    Valor v;
    {
        std::unique_lock<std::mutex> l(e->m);
        if (e->fase[i] == Estado::Pendiente) {
            // not reached yet: the line reads it, the thread passes it over
            e->fase[i] = Estado::DelLlamador;
            return false;
        }
        e->cv.wait(l, [&] { return e->fase[i] != Estado::EnCurso; });
        if (e->fase[i] != Estado::Leida) return false;
        fila = e->hayFila[i];
        v = e->valor[i];
    }
    // Read while nothing was written since the reading began, up to the
    // connection's last statement (the line's other reads): as the line's
    // own statement would have read. Anything written ends the reading ahead.
    ConexionSQLite* c = Embebida();
    const std::optional<Huella> h = HuellaDe(c, false);
    if (c != e->principal || !h || !(*h == e->huella)) {
        e->abandonada = true;
        e->Detiene();
        return false;
    }
    *hayFila = fila;
    *valor = v;
    return true;
}

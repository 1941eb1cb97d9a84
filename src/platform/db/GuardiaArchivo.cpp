#include "GuardiaArchivo.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The log's shared index, as SQLite documents its layout: two copies of a
// 48-byte header, then the checkpoint information; and its eight locks.
namespace Indice {
constexpr int kInicializado = 12;  // isInit, a byte of each copy of the header
constexpr int kTamanoPagina = 14;  // szPage, 16 bits (1 stands for 65536)
constexpr int kUltimaTrama = 16;   // mxFrame: frames of the log that hold commits
constexpr int kPaginas = 20;       // nPage: the database's size in pages
constexpr int kSales = 32;         // aSalt[2]: new at each restart of the log
constexpr int kCopia = 48;         // the header's second copy
constexpr int kCopiadas = 96;      // nBackfill: frames copied into the database file
// notUsed0, the 32 bits SQLite leaves unused after the checkpoint
// information: here, how many copies from outside a connection of ours
// found since the index was made. SQLite neither reads nor writes it, and
// a new index (every connection closed) starts it at 0 with the rest.
constexpr int kCopiasHalladas = 132;
constexpr int kCerrojoPuntoControl = 1;  // WAL_CKPT_LOCK
constexpr int kCerrojos = 8;             // SQLITE_SHM_NLOCK: the writer's, the checkpoint's, recovery's, five readers'
}  // namespace Indice

unsigned Lee32(const volatile unsigned char* p, int desplazamiento) {
    return *reinterpret_cast<const volatile unsigned*>(p + desplazamiento);
}

// SQLite's own file of the main database, when its system has the shared
// memory of the write-ahead log.
sqlite3_file* ArchivoPrincipal(sqlite3* db) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->iVersion < 2 || !f->pMethods->xShmMap || !f->pMethods->xShmLock)
        return nullptr;
    return f;
}

// The index's first page, mapped; null when the index is not there yet.
const volatile unsigned char* Mapa(sqlite3_file* f) {
    volatile void* p = nullptr;
    if (f->pMethods->xShmMap(f, 0, 32768, 0, &p) != SQLITE_OK) return nullptr;
    return static_cast<const volatile unsigned char*>(p);
}

bool Cierra(sqlite3_file* f, int desde, int cuantos) {
    return f->pMethods->xShmLock(f, desde, cuantos, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) == SQLITE_OK;
}
void Abre(sqlite3_file* f, int desde, int cuantos) {
    f->pMethods->xShmLock(f, desde, cuantos, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
}

// The log's checkpoint state: the two salts of its header and the count of
// frames copied into the database file, which a checkpoint moves and a copy
// from outside does not; and the copies from outside found so far.
bool PuntoDeControl(sqlite3_file* f, unsigned c[4]) {
    const volatile unsigned char* p = Mapa(f);
    if (!p) return false;
    c[0] = Lee32(p, Indice::kSales);
    c[1] = Lee32(p, Indice::kSales + 4);
    c[2] = Lee32(p, Indice::kCopiadas);
    c[3] = Lee32(p, Indice::kCopiasHalladas);
    return true;
}

// Makes SQLite rebuild the log's index from the log, emptied, when the log
// is at rest (every frame it holds is in the file already): the index then
// tells the file's true size in pages, and every connection drops the pages
// it kept. The copy is counted, so that every connection that read the file
// before it learns of it at its next look, whatever was written since. With
// every lock of the index held, no connection is reading or writing
// meanwhile. False when it cannot be done now (locks held, or the log holds
// commits not yet in the file).
bool RehaceIndice(sqlite3_file* f, const QByteArray& ruta) {
    if (!Cierra(f, 0, Indice::kCerrojos)) return false;
    bool hecho = true;
    if (const volatile unsigned char* p = Mapa(f)) {
        const bool inicializado = p[Indice::kInicializado] != 0;
        if (inicializado && Lee32(p, Indice::kUltimaTrama) != Lee32(p, Indice::kCopiadas)) {
            hecho = false;
        } else if (inicializado) {
            // frames already copied into the file that was there before: a
            // rebuilt index would take them for the latest pages
            if (::truncate((ruta + "-wal").constData(), 0) != 0 && errno != ENOENT) hecho = false;
            if (hecho) {
                // both copies of the header unset, and nothing copied from
                // the log: the next reader rebuilds them from the log
                volatile unsigned char* h = const_cast<volatile unsigned char*>(p);
                for (int i = 0; i < Indice::kCopiadas + 4; ++i) h[i] = 0;
                volatile unsigned* copias = reinterpret_cast<volatile unsigned*>(h + Indice::kCopiasHalladas);
                *copias = *copias + 1;
                if (f->pMethods->xShmBarrier) f->pMethods->xShmBarrier(f);
            }
        }
    }
    Abre(f, 0, Indice::kCerrojos);
    return hecho;
}

bool MismaHuella(const struct stat& st, long long tamano, long long segundos, long long nanos) {
    return st.st_size == tamano && st.st_mtim.tv_sec == segundos && st.st_mtim.tv_nsec == nanos;
}

}  // namespace

bool GuardiaArchivo::AlAbrir(sqlite3* db, const QByteArray& ruta) {
    // only a file that SQLite reads through a log (its header says WAL mode,
    // or a log is beside it) and whose index other connections keep: the
    // first opener rebuilds the index itself
    unsigned char cabecera[20] = {};
    const int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool wal = ::pread(fd, cabecera, sizeof cabecera, 0) == sizeof cabecera && cabecera[18] == 2;
    ::close(fd);
    struct stat st {};
    if (!wal && ::stat((ruta + "-wal").constData(), &st) != 0) return false;
    if (::stat((ruta + "-shm").constData(), &st) != 0 || st.st_size == 0) return false;
    // and only once this connection reads through the log (its journal, the
    // log, stays open; a rollback journal is closed between transactions): it
    // then holds the database's shared lock for as long as it is open. Asked
    // of the file, not with a statement, which would read the schema.
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
        return false;
    sqlite3_file* f = ArchivoPrincipal(db);
    if (!f || !Mapa(f) || !Cierra(f, Indice::kCerrojoPuntoControl, 1)) return false;
    bool concuerda = true;
    if (const volatile unsigned char* p = Mapa(f)) {
        const unsigned paginas = Lee32(p, Indice::kPaginas);
        const unsigned tamanoPagina = *reinterpret_cast<const volatile unsigned short*>(p + Indice::kTamanoPagina);
        // at rest, the file holds what the index counts, no more, no less
        if (p[Indice::kInicializado] && paginas > 0 && Lee32(p, Indice::kUltimaTrama) == Lee32(p, Indice::kCopiadas) &&
            ::stat(ruta.constData(), &st) == 0)
            concuerda = st.st_size == (long long)paginas * (tamanoPagina == 1 ? 65536 : tamanoPagina);
    }
    Abre(f, Indice::kCerrojoPuntoControl, 1);
    return !concuerda && RehaceIndice(f, ruta);
}

void GuardiaArchivo::Vigila(sqlite3* db, const QByteArray& ruta, bool wal) {
    db_ = db;
    ruta_ = ruta;
    struct stat st {};
    if (::stat(ruta_.constData(), &st) != 0) return;
    vigila_ = true;
    dispositivo_ = st.st_dev;
    inodo_ = st.st_ino;
    wal_ = wal;
    if (wal_) TomaMarca();
}

void GuardiaArchivo::TomaMarca() {
    struct stat st {};
    marca_ = Huella();
    if (::stat(ruta_.constData(), &st) != 0) return;
    if (sqlite3_file* f = ArchivoPrincipal(db_)) PuntoDeControl(f, marca_.puntoControl);
    marca_.tamano = st.st_size;
    marca_.segundos = st.st_mtim.tv_sec;
    marca_.nanos = st.st_mtim.tv_nsec;
}

void GuardiaArchivo::Mira() {
    if (!wal_ || indiceRehecho_) return;
    if (!escritoDeAfuera_) {
        struct stat st {};
        // another file under the name: this connection still reads its own,
        // and Intacto refuses its writes
        if (::stat(ruta_.constData(), &st) != 0 || st.st_dev != dispositivo_ || st.st_ino != inodo_) return;
        if (!EscritoDeAfuera(st)) return;
    }
    if (sqlite3_file* f = ArchivoPrincipal(db_)) indiceRehecho_ = RehaceIndice(f, ruta_);
}

bool GuardiaArchivo::Intacto() {
    if (!vigila_) return true;
    struct stat st {};
    // one look at the path answers both questions: it runs before every
    // write transaction
    return ::stat(ruta_.constData(), &st) == 0 && st.st_dev == dispositivo_ && st.st_ino == inodo_ && st.st_nlink > 0 &&
           !EscritoDeAfuera(st);
}

void GuardiaArchivo::Sella() {
    escribio_ = false;
    if (!wal_ || escritoDeAfuera_) return;
    // What was committed goes into the file now, and the log is emptied: a
    // backup copied over the file later is then what every connection reads,
    // and a process that ends without closing leaves nothing to replay.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    TomaMarca();
}

bool GuardiaArchivo::EscritoDeAfuera(const struct stat& ahora) {
    if (escritoDeAfuera_) return true;
    if (marca_.tamano < 0) return false;
    if (MismaHuella(ahora, marca_.tamano, marca_.segundos, marca_.nanos)) return false;
    sqlite3_file* f = ArchivoPrincipal(db_);
    if (!f) return false;
    // The file changed. Another connection's checkpoint writes it too, and
    // moves the log's state; it is read with checkpoints held off, so that
    // one half done is not taken for a copy. One running now explains the
    // change.
    if (!Cierra(f, Indice::kCerrojoPuntoControl, 1)) return false;
    unsigned c[4] = {};
    struct stat st {};
    const bool leido = PuntoDeControl(f, c) && ::stat(ruta_.constData(), &st) == 0;
    Abre(f, Indice::kCerrojoPuntoControl, 1);
    // a copy another connection found since this one last read, or a change
    // that no checkpoint explains
    const bool copiaHallada = leido && c[3] != marca_.puntoControl[3];
    if (!leido || (!copiaHallada && std::memcmp(c, marca_.puntoControl, 3 * sizeof c[0]) != 0)) {
        TomaMarca();
        return false;
    }
    escritoDeAfuera_ = true;
    return true;
}

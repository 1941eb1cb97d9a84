/*
 * Puts a file layer over SQLite's default one that passes every file call through to it. Writes
 * can be refused with an injected errno, and writes or lock changes on main database files first
 * call hooks the test sets. The constructor copies the current default layer, swaps in its own
 * open and last-error functions and registers the copy as the new default. The destructor clears
 * the error and hooks and unregisters it. Each opened file keeps a pointer to the system's file,
 * stored right after it in the same block.
 */
#include "DiscoConFallas.h"
#include <cerrno>
#include <sqlite3.h>

namespace {

sqlite3_vfs* sistema = nullptr;  // the system's file layer, under ours
// Static storage, so the layer's address stays valid for as long as SQLite holds it registered.
sqlite3_vfs capa;

// Our file: the system's file follows it in the same allocation.
struct Archivo {
    sqlite3_file base;
    sqlite3_file* real;
    const char* baseDeDatos;  // the name of a database file; null for its journal and the rest
};

// The system's file under ours, set by Abre before any other method can be called.
sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real; }

int Cierra(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
int Lee(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
int Escribe(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // The hook runs before the injected error is checked, so it fires even for a write that then
    // fails.
    if (const char* nombre = reinterpret_cast<Archivo*>(f)->baseDeDatos; nombre && DiscoConFallas::AlEscribir)
        DiscoConFallas::AlEscribir(nombre);
    if (DiscoConFallas::Error != 0) {
        errno = DiscoConFallas::Error;
        // ENOSPC becomes SQLITE_FULL, SQLite's full-disk code; any other errno, such as EACCES,
        // becomes a generic write I/O error.
        return DiscoConFallas::Error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return R(f)->pMethods->xWrite(R(f), b, n, o);
}
int Trunca(sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); }
int Sincroniza(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
int Tamano(sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); }
int Bloquea(sqlite3_file* f, int n) {
    const int rc = R(f)->pMethods->xLock(R(f), n);
    // Hooks run only once the system layer granted the lock; a refused or busy lock never calls
    // them.
    if (const char* nombre = reinterpret_cast<Archivo*>(f)->baseDeDatos; nombre && rc == SQLITE_OK && DiscoConFallas::AlBloquear)
        DiscoConFallas::AlBloquear(nombre, n);
    return rc;
}
int Desbloquea(sqlite3_file* f, int n) {
    const int rc = R(f)->pMethods->xUnlock(R(f), n);
    if (const char* nombre = reinterpret_cast<Archivo*>(f)->baseDeDatos; nombre && rc == SQLITE_OK && DiscoConFallas::AlSoltar)
        DiscoConFallas::AlSoltar(nombre, n);
    return rc;
}
int Reservado(sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
int Control(sqlite3_file* f, int op, void* a) {
    // the system error the failed write left on the file
    if (op == SQLITE_FCNTL_LAST_ERRNO && DiscoConFallas::Error != 0) {
        *static_cast<int*>(a) = DiscoConFallas::Error;
        return SQLITE_OK;
    }
    return R(f)->pMethods->xFileControl(R(f), op, a);
}
int Sector(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int Caracteristicas(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
int ShmMap(sqlite3_file* f, int i, int t, int e, void volatile** p) { return R(f)->pMethods->xShmMap(R(f), i, t, e, p); }
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

const sqlite3_io_methods metodos = {3,       Cierra,         Lee,      Escribe,         Trunca,     Sincroniza, Tamano,
                                    Bloquea, Desbloquea,     Reservado, Control,        Sector,     Caracteristicas,
                                    ShmMap,  ShmLock,        ShmBarrier, ShmUnmap,      Fetch,      Unfetch};

int Abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
    auto* a = reinterpret_cast<Archivo*>(f);
    // szOsFile reserves room for Archivo plus the system's file, so the system file starts at a +
    // 1.
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    // Only main database files get a name; journals, WAL and temporary files keep null and never
    // trigger the hooks.
    a->baseDeDatos = flags & SQLITE_OPEN_MAIN_DB ? nombre : nullptr;
    const int rc = sistema->xOpen(sistema, nombre, a->real, flags, salida);
    // If the system open failed or left no methods, ours stay null too, so SQLite will not call
    // Cierra on a file with nothing under it.
    a->base.pMethods = rc == SQLITE_OK && a->real->pMethods ? &metodos : nullptr;
    return rc;
}

// The system error of the failed write, as the system's layer would give it.
int UltimoError(sqlite3_vfs*, int n, char* texto) {
    if (DiscoConFallas::Error != 0) return DiscoConFallas::Error;
    return sistema->xGetLastError(sistema, n, texto);
}

}  // namespace

DiscoConFallas::DiscoConFallas() {
    Error = 0;
    // A null name gives the current default layer, which becomes the one ours forwards to.
    sistema = sqlite3_vfs_find(nullptr);
    capa = *sistema;
    capa.zName = "disco-con-fallas";
    capa.szOsFile = int(sizeof(Archivo)) + sistema->szOsFile;
    capa.xOpen = Abre;
    capa.xGetLastError = UltimoError;
    capa.pNext = nullptr;
    // The 1 makes this layer the default, so connections opened while the object lives use it;
    // connections opened earlier keep their own layer.
    sqlite3_vfs_register(&capa, 1);
}

DiscoConFallas::~DiscoConFallas() {
    // Resetting the statics keeps one test's error or hooks from reaching files opened by the next
    // test.
    Error = 0;
    AlEscribir = nullptr;
    AlBloquear = nullptr;
    AlSoltar = nullptr;
    sqlite3_vfs_unregister(&capa);
}

#include "GuardiaArchivo.h"
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The file's change counter: the header's bytes 24 to 27, big-endian.
unsigned Contador(const unsigned char c[16]) {
    return (unsigned(c[0]) << 24) | (unsigned(c[1]) << 16) | (unsigned(c[2]) << 8) | unsigned(c[3]);
}

int AlConfirmar(void* guardia) { return static_cast<GuardiaArchivo*>(guardia)->AntesDeGrabar() ? 0 : 1; }

}  // namespace

const char GuardiaArchivo::kLectura[] = "PRAGMA schema_version";

QString GuardiaArchivo::Mensaje(const QString& ruta) {
    return QStringLiteral("El archivo de la base de datos '%1' fue borrado o reemplazado por otro mientras el programa "
                          "lo tenía abierto: no se grabó nada. Cierre el programa y vuelva a abrirlo.")
        .arg(ruta);
}

bool GuardiaArchivo::EsMensaje(const QString& descripcion) {
    static const QString inicio = Mensaje(QString()).section(QLatin1Char('\''), 0, 0);
    static const QString fin = Mensaje(QString()).section(QLatin1Char('\''), 2);
    return descripcion.startsWith(inicio) && descripcion.endsWith(fin);
}

void GuardiaArchivo::AlAbrir(sqlite3* db, const QByteArray& ruta, int (*ocupado)(void*, int), void* dato) {
    db_ = db;
    ruta_ = ruta;
    ocupado_ = ocupado;
    datoOcupado_ = dato;
    struct stat st {};
    if (::stat(ruta_.constData(), &st) != 0) return;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &archivo_) != SQLITE_OK || !archivo_ ||
        !archivo_->pMethods)
        return;
    // a statement that reads the header's schema cookie: it holds SQLite's
    // read lock while its row is out
    if (sqlite3_prepare_v3(db_, kLectura, -1, SQLITE_PREPARE_PERSISTENT, &lectura_, nullptr) != SQLITE_OK)
        return;
    dispositivo_ = st.st_dev;
    inodo_ = st.st_ino;
    exacta_ = LeeConCerrojo(cabecera_);
    version_ = Version();
    vigila_ = true;
    sqlite3_commit_hook(db_, &AlConfirmar, this);
}

void GuardiaArchivo::Suelta() {
    if (db_ && vigila_) sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_finalize(lectura_);
    lectura_ = nullptr;
    vigila_ = false;
    db_ = nullptr;
}

unsigned GuardiaArchivo::Version() const {
    unsigned v = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

bool GuardiaArchivo::LeeArchivo(unsigned char cabecera[16]) const {
    // a file shorter than its header reads as zeros (a short read)
    const int rc = archivo_->pMethods->xRead(archivo_, cabecera, 16, 24);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

bool GuardiaArchivo::LeeConCerrojo(unsigned char cabecera[16]) {
    // No wait for a writer's lock: the look is taken again at the next action
    // or, holding the write lock, before the next commit.
    sqlite3_busy_handler(db_, nullptr, nullptr);
    const int rc = sqlite3_step(lectura_);
    const bool leida = rc == SQLITE_ROW && LeeArchivo(cabecera);
    sqlite3_reset(lectura_);
    sqlite3_busy_handler(db_, ocupado_, datoOcupado_);
    return leida;
}

void GuardiaArchivo::Juzga(const unsigned char c[16]) {
    const unsigned ahora = Contador(c), visto = Contador(cabecera_);
    // After a commit of its own the file holds `visto` (nothing changed) or
    // one more: only a lower counter is then surely a copy.
    const bool copia = exacta_ ? std::memcmp(c, cabecera_, 16) != 0 && ahora <= visto : ahora < visto;
    if (copia) {
        reemplazado_ = true;
        return;
    }
    std::memcpy(cabecera_, c, 16);
    exacta_ = true;
}

bool GuardiaArchivo::AntesDeGrabar() {
    if (!vigila_) return true;
    if (reemplazado_ || !NombraElArchivo()) return false;
    const unsigned v = Version();
    if (v != version_) {
        unsigned char c[16];
        if (LeeArchivo(c)) {
            // a commit of its own earlier in the same action: what is there
            // now is what it wrote (the write lock is held)
            if (propia_ && v == trasPropia_) {
                std::memcpy(cabecera_, c, 16);
                exacta_ = true;
            } else {
                Juzga(c);
            }
            if (reemplazado_) return false;
            version_ = v;
        }
    }
    // the commit adds one to the data version
    propia_ = true;
    trasPropia_ = v + 1;
    return true;
}

bool GuardiaArchivo::AntesDeLeer() { return !vigila_ || NombraElArchivo(); }

bool GuardiaArchivo::NombraElArchivo() {
    struct stat st {};
    if (::stat(ruta_.constData(), &st) == 0 && st.st_dev == dispositivo_ && st.st_ino == inodo_ && st.st_nlink > 0)
        return true;
    reemplazado_ = true;
    return false;
}

void GuardiaArchivo::TrasAccion() {
    if (!vigila_ || reemplazado_) return;
    const unsigned v = Version();
    if (v == version_) {
        propia_ = false;
        return;
    }
    if (propia_ && v == trasPropia_) {
        // Only its own commit since the last look: the header is what that
        // commit left, the counter as it was before or one more (a commit
        // that changed nothing leaves it). Read without a lock (a program
        // committing meanwhile writes a higher counter, and it is then read
        // again with the lock), it is what this connection last saw.
        unsigned char c[16];
        const unsigned antes = Contador(cabecera_);
        exacta_ = LeeArchivo(c) && (Contador(c) == antes || Contador(c) == antes + 1);
        if (exacta_) std::memcpy(cabecera_, c, 16);
        version_ = v;
        propia_ = false;
        if (exacta_) return;
        if (LeeConCerrojo(c)) {
            std::memcpy(cabecera_, c, 16);
            exacta_ = true;
            version_ = Version();
        }
        return;
    }
    propia_ = false;
    unsigned char c[16];
    if (!LeeConCerrojo(c)) return;
    Juzga(c);
    version_ = Version();
}

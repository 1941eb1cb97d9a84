#include "NombresDeArchivo.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace BaseEmbebida {
namespace {
// Whether a FIFO named `ruta` is a pipe between two programs (a standard
// input such as /dev/stdin, a /proc/self/fd/N link to one), which no
// folder names, rather than a named pipe.
bool TuberiaSinNombre(const QString& ruta) {
    char* r = ::realpath(QFile::encodeName(ruta).constData(), nullptr);
    if (!r) return true;
    struct stat st {};
    const bool conNombre = ::lstat(r, &st) == 0 && S_ISFIFO(st.st_mode);
    std::free(r);
    return !conNombre;
}

QString PorPuntoDeMontaje(const QString& donde) {
    return QStringLiteral("%1 es un punto de montaje (hay otro archivo o disco montado sobre ese nombre): no se puede "
                          "reemplazar ni quitar. Desmóntelo (umount) o indique otro nombre, y vuelva a intentarlo.")
        .arg(donde);
}
// The name as the kernel resolves it when a program opens or creates the
// file: every symbolic link followed, a ".." taken after the link before it
// (never dropped as text: with b -> ../otra/sub, "b/../x" is "otra/x"). A
// name that does not exist yet is its folder resolved with its last
// component kept, and a link whose target does not exist yet resolves to
// that target, so a file created through it is created where it points.
// Empty when a folder on the way does not exist (or cannot be searched).
QString Resuelve(const QString& nombre, int saltos = 0) {
    const QByteArray n = QFile::encodeName(nombre);
    if (n.isEmpty() || saltos > 40) return {};
    if (char* r = ::realpath(n.constData(), nullptr)) {
        const QString s = QFile::decodeName(r);
        std::free(r);
        return s;
    }
    const qsizetype barra = nombre.lastIndexOf(QLatin1Char('/'));
    const QString carpeta = barra < 0 ? QStringLiteral(".") : barra == 0 ? QStringLiteral("/") : nombre.left(barra);
    const QString ultimo = nombre.mid(barra + 1);
    if (ultimo.isEmpty() || ultimo == QLatin1String(".") || ultimo == QLatin1String("..")) return {};
    struct stat st {};
    if (::lstat(n.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) return {};
        // a link to nothing yet: where it points, read from the link's folder
        QString apunta = Archivo::Apunta(nombre);
        if (apunta.isEmpty()) return {};
        if (!apunta.startsWith(QLatin1Char('/'))) apunta = carpeta + QLatin1Char('/') + apunta;
        return Resuelve(apunta, saltos + 1);
    }
    char* r = ::realpath(QFile::encodeName(carpeta).constData(), nullptr);
    if (!r) return {};
    QString s = QFile::decodeName(r);
    std::free(r);
    return (s.endsWith(QLatin1Char('/')) ? s : s + QLatin1Char('/')) + ultimo;
}
}  // namespace

QString RutaResuelta(const QString& nombre) { return Resuelve(nombre); }

namespace Archivo {
Identidad IdentidadDe(const QString& ruta) {
    const QByteArray n = QFile::encodeName(ruta);
    Identidad id;
    struct stat st {};
    if (::lstat(n.constData(), &st) != 0) return id;
    id.existe = true;
    id.tipo = st.st_mode & S_IFMT;
    if (S_ISLNK(st.st_mode) && ::stat(n.constData(), &st) != 0) return id;
    id.alcanzado = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
}

// Whether a file (a dangling link too) has that name.
bool HayNombre(const QString& ruta) { return IdentidadDe(ruta).existe; }

QString Apunta(const QString& nombre) {
    QByteArray destino(4096, '\0');
    const ssize_t largo = ::readlink(QFile::encodeName(nombre).constData(), destino.data(), size_t(destino.size()));
    if (largo <= 0 || largo >= destino.size()) return {};
    destino.truncate(largo);
    return QFile::decodeName(destino);
}

QString QueEs(const QString& ruta, mode_t tipo) {
    switch (tipo) {
    case S_IFLNK:
        return QFileInfo::exists(ruta)
                   ? QStringLiteral("un enlace simbólico a '%1'").arg(Apunta(ruta))
                   : QStringLiteral("un enlace simbólico a '%1', que no lleva a ningún archivo").arg(Apunta(ruta));
    case S_IFDIR: return QStringLiteral("una carpeta");
    case S_IFIFO:
        return TuberiaSinNombre(ruta) ? QStringLiteral("una tubería (pipe) entre dos programas, que no es un archivo "
                                                       "de ninguna carpeta")
                                      : QStringLiteral("una tubería con nombre (FIFO)");
    case S_IFCHR:
    case S_IFBLK: return QStringLiteral("un dispositivo");
    case S_IFSOCK: return QStringLiteral("un socket");
    }
    return QStringLiteral("algo que no es un archivo");
}

bool EsPuntoDeMontaje(const QString& ruta) {
    const QByteArray n = QFile::encodeName(ruta);
    struct statx x {};
    if (::statx(AT_FDCWD, n.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &x) != 0) return false;
    if (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (x.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // a kernel that does not say: another disk than its folder's
    struct stat nombre {}, carpeta {};
    const QByteArray c = QFile::encodeName(QFileInfo(ruta).absolutePath());
    return ::lstat(n.constData(), &nombre) == 0 && ::stat(c.constData(), &carpeta) == 0 && nombre.st_dev != carpeta.st_dev;
}

bool EnDiscoDeSoloLectura(const QString& ruta) {
    struct statvfs v {};
    return ::statvfs(QFile::encodeName(ruta).constData(), &v) == 0 && (v.f_flag & ST_RDONLY);
}

QString MotivoDelNombre(const QString& nombre, const QString& quien) {
    const QByteArray n = QFile::encodeName(nombre);
    struct stat st {};
    const int e = ::stat(n.constData(), &st) == 0 ? 0 : errno;
    if (nombre.size() > 1 && nombre.endsWith(QLatin1Char('/')) && (e != 0 || !S_ISDIR(st.st_mode)))
        return QStringLiteral("el nombre '%1' termina en una barra, que es la marca de una carpeta, y %2 es un "
                              "archivo, no una carpeta. Quite la barra final y vuelva a intentarlo.")
            .arg(nombre, quien);
    if (e == ELOOP)
        return QStringLiteral("el nombre '%1' pasa por enlaces simbólicos que forman un ciclo (de enlace en enlace "
                              "vuelven al mismo): no lleva a ningún archivo. Corrija o quite esos enlaces, o indique "
                              "otro nombre.")
            .arg(nombre);
    if (e == ENOTDIR)
        return QStringLiteral("en el nombre '%1' hay un archivo donde debería haber una carpeta: no lleva a ningún "
                              "archivo. Revise la ruta.")
            .arg(nombre);
    if (e != 0) return {};
    // a descriptor's link (/proc/self/fd/N) to a file deleted while open,
    // whose text is no name of it
    if (st.st_nlink == 0)
        return QStringLiteral("'%1' lleva a un archivo que se borró (un programa lo tiene abierto todavía, pero ya no "
                              "tiene nombre en ninguna carpeta): no se lee ni se escribe a través de él. Indique %2 "
                              "por su nombre en su carpeta.")
            .arg(nombre, quien);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1, '%2', existe y no es un archivo común: es %3. Indique %1 por el nombre de su "
                              "archivo.")
            .arg(quien, nombre, QueEs(nombre, st.st_mode & S_IFMT));
    return {};
}

QString PorLimiteDeTamano() {
    rlimit r {};
    const bool hay = ::getrlimit(RLIMIT_FSIZE, &r) == 0 && r.rlim_cur != RLIM_INFINITY;
    return QStringLiteral("el archivo llegó al tamaño máximo que este proceso puede escribir (su límite de tamaño de "
                          "archivo, ulimit -f%1): no es una falla del disco. Ejecute la orden sin ese límite (ulimit -f "
                          "unlimited) y vuelva a intentarlo.")
        .arg(hay ? QStringLiteral(": %1 bytes").arg(static_cast<unsigned long long>(r.rlim_cur)) : QString());
}

QString DiarioQueQueda(const QString& archivo) {
    const QString diario = archivo + QStringLiteral("-journal");
    const QFileInfo i(diario);
    if (archivo.isEmpty() || !i.isFile() || i.size() == 0) return {};
    return QStringLiteral(" Junto a la base de datos quedó su diario, '%1', que guarda lo que la grabación había "
                          "empezado a cambiar en ella: es el camino de vuelta y parte de la base; no lo borre ni lo "
                          "mueva. El próximo programa que la abra sin ese límite la devolverá a como estaba antes de "
                          "esa grabación.")
        .arg(diario);
}

bool PorElLimite(int errnoSistema, const QString& archivo) {
    if (errnoSistema == EFBIG) return true;
    if (errnoSistema != 0 || archivo.isEmpty()) return false;
    rlimit r {};
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return false;
    // A short write (no system error) stops at a full disk or at the limit.
    // When it was the disk, what is free now is at most what the failed
    // save's own files gave back (each under the limit): a disk with more
    // room than the limit was not full.
    struct statvfs v {};
    if (::statvfs(QFile::encodeName(QFileInfo(archivo).absolutePath()).constData(), &v) != 0) return false;
    return static_cast<unsigned long long>(v.f_bavail) * v.f_frsize > static_cast<unsigned long long>(r.rlim_cur);
}

QString MotivoSqlite(int rc, sqlite3* db, int esperaSegundos, const QString& que, int errnoSistema) {
    const char* nombre = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString archivo = QString::fromUtf8(nombre ? nombre : "");
    const int sistema = errnoSistema >= 0 ? errnoSistema : db ? sqlite3_system_errno(db) : 0;
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está ocupada por otro usuario y no se liberó en %1 segundos. Vuelva a "
                              "intentarlo cuando termine de grabar.")
            .arg(esperaSegundos);
    case SQLITE_FULL:
        if (PorElLimite(0, archivo)) return PorLimiteDeTamano();
        return QStringLiteral("el disco está lleno. Libere espacio y vuelva a intentarlo.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para escribir el archivo o su carpeta. Dé permiso de escritura y vuelva "
                              "a intentarlo.");
    case SQLITE_CANTOPEN:
        // SQLite opens a journal beside the file too, whose name is longer
        if (sistema == ENAMETOOLONG)
            return QStringLiteral("el nombre del archivo, o el de su diario (-journal), que SQLite crea junto a él, es "
                                  "más largo de lo que admite el sistema. Use un nombre más corto.");
        return QStringLiteral("no se pudo abrir el archivo. Revise que la carpeta exista y que haya permiso para "
                              "leerla y escribir en ella.");
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo no es una base de datos.");
    case SQLITE_CORRUPT:
        return QStringLiteral("el archivo está dañado. Use otro respaldo.");
    case SQLITE_IOERR: {
        const int e = sistema;
        const int extendido = rc > 0xFF ? rc : db ? sqlite3_extended_errcode(db) : rc;
        if (PorElLimite(e, archivo)) return PorLimiteDeTamano();
        if (e == EBUSY)
            return PorPuntoDeMontaje(QStringLiteral("el archivo, o su diario (-journal) que SQLite crea y borra junto "
                                                    "a él,"));
        // the journal's removal, the last step of a save, found no journal
        if ((extendido == SQLITE_IOERR_DELETE || extendido == SQLITE_IOERR_DELETE_NOENT) && e == ENOENT)
            return QStringLiteral("al terminar, el diario (-journal) de la base de datos ya no estaba para borrarlo: "
                                  "otro programa lo borró o lo movió mientras se escribía (error del sistema %1). "
                                  "Ningún programa debe borrar ni mover el diario de una base; revise qué programa "
                                  "escribe en su carpeta.")
                .arg(e);
        return QStringLiteral("el disco no pudo leer o escribir el archivo (error del sistema %1). Revise el disco y "
                              "vuelva a intentarlo.")
            .arg(e);
    }
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente. Cierre otros programas y vuelva a intentarlo.");
    default:
        return QStringLiteral("SQLite no pudo %1 (código de error %2 de SQLite). Vuelva a intentarlo.")
            .arg(que)
            .arg(rc);
    }
}

QString MotivoSistema(int e, const QString& carpeta, const QString& que) {
    switch (e) {
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para %1 en la carpeta '%2' (falta permiso de escritura en ella, o un "
                              "archivo de ese nombre es de otro usuario en una carpeta que solo deja a cada uno "
                              "borrar los suyos). Dé el permiso o indique otra carpeta.")
            .arg(que, carpeta);
    case EROFS:
        return QStringLiteral("la carpeta '%1' está en un disco montado como de solo lectura: no se puede escribir en "
                              "él. Indique una carpeta de otro disco, o monte este con permiso de escritura.")
            .arg(carpeta);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("el disco está lleno. Libere espacio y vuelva a intentarlo.");
    case EFBIG: return PorLimiteDeTamano();
    case EBUSY: return PorPuntoDeMontaje(QStringLiteral("en la carpeta '%1', el nombre").arg(carpeta));
    case ENOENT:
        return QStringLiteral("la carpeta '%1' no existe. Créela o indique otra.").arg(carpeta);
    case ENOTDIR:
        return QStringLiteral("en la ruta '%1' hay un archivo donde debería haber una carpeta: no es la ruta de una "
                              "carpeta. Revise la ruta o indique otra carpeta.")
            .arg(carpeta);
    case ENAMETOOLONG:
        return QStringLiteral("la ruta de la carpeta '%1' es más larga de lo que admite el sistema. Indique una "
                              "carpeta de ruta más corta.").arg(carpeta);
    default:
        return QStringLiteral("no se pudo %1 en la carpeta '%2' (error del sistema %3). Revise el disco y la carpeta y "
                              "vuelva a intentarlo.")
            .arg(que, carpeta)
            .arg(e);
    }
}

QString NombreOcupado(const QString& archivo) {
    if (const QString por = MotivoDelNombre(archivo, QStringLiteral("la base de datos"));
        !por.isEmpty() && archivo.endsWith(QLatin1Char('/')))
        return por;
    const Identidad id = IdentidadDe(archivo);
    if (id.existe && id.tipo != S_IFREG)
        return QStringLiteral("ya existe %1 con ese nombre: no se reemplaza; indique un nombre nuevo.")
            .arg(QueEs(archivo, id.tipo));
    if (id.existe)
        return QFileInfo(archivo).size() == 0
                   ? QStringLiteral("ya existe un archivo vacío con ese nombre (puede ser otra base que se está "
                                    "creando en este momento): no se reemplaza; indique un nombre nuevo.")
                   : QStringLiteral("ya existe un archivo con ese nombre: no se reemplaza; indique un nombre nuevo.");
    // SQLite would take a work file already there for the new file's own
    for (const auto& [sufijo, rol] : kTrabajo) {
        const QString anexo = archivo + QLatin1String(sufijo);
        if (HayNombre(anexo))
            return QStringLiteral("ya existe '%1', con el nombre que SQLite da al archivo de trabajo (%2) de la base: "
                                  "SQLite lo tomaría por suyo. No se reemplaza ni se quita; indique un nombre nuevo.")
                .arg(anexo, QLatin1String(sufijo));
    }
    return {};
}
}  // namespace Archivo
}  // namespace BaseEmbebida

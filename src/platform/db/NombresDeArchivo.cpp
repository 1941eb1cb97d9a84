/*
 * Turns file names into what the kernel sees of them (the path after links, identity by device and
 * inode, type, mount point, read-only disk) and turns failures of SQLite or of system calls into
 * Spanish sentences that say what happened and what to do. Helpers in the anonymous namespaces
 * (TuberiaSinNombre, DuenoYModo, NoSeEscribe, Resuelve, DelLimite) feed the public functions.
 * MotivoSqlite dispatches on SQLite's primary code and hands the cases of permission, read-only
 * disk and file-size limit to PorSoloLectura, SinPermisoDeEscritura, PorElLimite and
 * PorLimiteDeTamano. EsPorLimiteDeTamano recognizes the limit's sentence by the fragment DelLimite
 * gives both, so the two stay matched. The checks ask by name through stat, lstat, statx,
 * realpath, readlink, access, statvfs and getrlimit rather than by opening the files.
 */
#include "NombresDeArchivo.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
    // realpath follows every link; a name whose resolution fails is taken for a pipe that no
    // folder names.
    char* r = ::realpath(QFile::encodeName(ruta).constData(), nullptr);
    if (!r) return true;
    struct stat st {};
    // Only when the resolved path is itself a FIFO found by lstat is the pipe a named one in some
    // folder.
    const bool conNombre = ::lstat(r, &st) == 0 && S_ISFIFO(st.st_mode);
    // realpath with a null buffer allocates the result, which must be released with free.
    std::free(r);
    return !conNombre;
}

// Whose a file is and its mode, as ls shows them: "de ana:ventas, modo 0640".
QString DuenoYModo(const struct stat& st) {
    // getpwuid and getgrgid return null for an id with no entry; the bare number is shown instead.
    const passwd* p = ::getpwuid(st.st_uid);
    const QString dueno = p ? QString::fromLocal8Bit(p->pw_name) : QString::number(st.st_uid);
    const group* g = ::getgrgid(st.st_gid);
    const QString grupo = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
    // Only the permission bits are kept, in octal, padded to four digits: a mode of 0640 gives
    // "640", shown as "0640".
    return QStringLiteral("de %1:%2, modo %3")
        .arg(dueno, grupo, QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
}

// Whether the file named exists and this process may not write it, asked of
// the system by name (an immutable file refuses root too).
bool NoSeEscribe(const QString& ruta, struct stat& st) {
    const QByteArray n = QFile::encodeName(ruta);
    // stat must succeed first, so a missing file is never counted as unwritable; of access's
    // failures only EACCES and EPERM count, so a read-only disk (EROFS) is left to
    // EnDiscoDeSoloLectura.
    return ::stat(n.constData(), &st) == 0 && ::access(n.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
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
    // saltos bounds the recursion over links to nothing: a chain of such links that leads back to
    // itself stops after 40 hops with an empty name.
    if (n.isEmpty() || saltos > 40) return {};
    // When the whole name exists, realpath's answer is the kernel's resolution and nothing else is
    // needed.
    if (char* r = ::realpath(n.constData(), nullptr)) {
        const QString s = QFile::decodeName(r);
        std::free(r);
        return s;
    }
    const qsizetype barra = nombre.lastIndexOf(QLatin1Char('/'));
    // The name splits at its last slash: "a/b/c" gives folder "a/b" and last "c", "x" gives ".",
    // and "/x" gives "/".
    const QString carpeta = barra < 0 ? QStringLiteral(".") : barra == 0 ? QStringLiteral("/") : nombre.left(barra);
    const QString ultimo = nombre.mid(barra + 1);
    // A trailing slash, "." or ".." leaves no last component that could be kept after resolving
    // the folder.
    if (ultimo.isEmpty() || ultimo == QLatin1String(".") || ultimo == QLatin1String("..")) return {};
    struct stat st {};
    if (::lstat(n.constData(), &st) == 0) {
        // Something that exists and that realpath still could not resolve is not a link to
        // nothing, so no name is given.
        if (!S_ISLNK(st.st_mode)) return {};
        // a link to nothing yet: where it points, read from the link's folder
        QString apunta = Archivo::Apunta(nombre);
        if (apunta.isEmpty()) return {};
        // A relative target counts from the link's folder: folder "d" and target "../x" give
        // "d/../x", resolved again so that ".." is taken after "d" resolves.
        if (!apunta.startsWith(QLatin1Char('/'))) apunta = carpeta + QLatin1Char('/') + apunta;
        return Resuelve(apunta, saltos + 1);
    }
    char* r = ::realpath(QFile::encodeName(carpeta).constData(), nullptr);
    if (!r) return {};
    QString s = QFile::decodeName(r);
    std::free(r);
    // Avoids a doubled slash when the folder resolves to "/".
    return (s.endsWith(QLatin1Char('/')) ? s : s + QLatin1Char('/')) + ultimo;
}
}  // namespace

// Keeps the hop counter out of the public signature.
QString RutaResuelta(const QString& nombre) { return Resuelve(nombre); }

namespace Archivo {
Identidad IdentidadDe(const QString& ruta) {
    const QByteArray n = QFile::encodeName(ruta);
    Identidad id;
    struct stat st {};
    // lstat looks at the name itself, so tipo is S_IFLNK for a link, dangling or not.
    if (::lstat(n.constData(), &st) != 0) return id;
    id.existe = true;
    id.tipo = st.st_mode & S_IFMT;
    // For a link, stat overwrites st with the target's data, so dev and ino below are the reached
    // file's; a dangling link returns here with existe true and alcanzado false.
    if (S_ISLNK(st.st_mode) && ::stat(n.constData(), &st) != 0) return id;
    id.alcanzado = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
}

// Whether a file (a dangling link too) has that name.
bool HayNombre(const QString& ruta) { return IdentidadDe(ruta).existe; }

QString Apunta(const QString& nombre) {
    // readlink does not add a terminating null and does not say when it truncated, so a target
    // that fills the whole 4096-byte buffer is refused rather than cut.
    QByteArray destino(4096, '\0');
    const ssize_t largo = ::readlink(QFile::encodeName(nombre).constData(), destino.data(), size_t(destino.size()));
    if (largo <= 0 || largo >= destino.size()) return {};
    destino.truncate(largo);
    return QFile::decodeName(destino);
}

QString QueEs(const QString& ruta, mode_t tipo) {
    switch (tipo) {
    case S_IFLNK:
        // QFileInfo::exists follows the link, so it is false for a link to nothing.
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
    // AT_SYMLINK_NOFOLLOW asks about the name itself; a failed statx counts as no mount point.
    if (::statx(AT_FDCWD, n.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &x) != 0) return false;
    // stx_attributes_mask tells whether the kernel reports STATX_ATTR_MOUNT_ROOT at all; only then
    // is the attribute's bit believed.
    if (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (x.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // a kernel that does not say: another disk than its folder's
    struct stat nombre {}, carpeta {};
    const QByteArray c = QFile::encodeName(QFileInfo(ruta).absolutePath());
    // Fallback: the name lies on another device than the folder holding it.
    return ::lstat(n.constData(), &nombre) == 0 && ::stat(c.constData(), &carpeta) == 0 && nombre.st_dev != carpeta.st_dev;
}

bool EnDiscoDeSoloLectura(const QString& ruta) {
    struct statvfs v {};
    // statvfs fails for a name that does not exist, which then counts as not on a read-only disk.
    return ::statvfs(QFile::encodeName(ruta).constData(), &v) == 0 && (v.f_flag & ST_RDONLY);
}

QString MotivoDelNombre(const QString& nombre, const QString& quien) {
    const QByteArray n = QFile::encodeName(nombre);
    struct stat st {};
    // errno is kept at once, before any later call can change it.
    const int e = ::stat(n.constData(), &st) == 0 ? 0 : errno;
    // Checked before ENOTDIR, since "base.db/" with base.db a regular file fails with ENOTDIR; the
    // size test keeps "/" alone out.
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
    // Any other error, ENOENT included, leaves the sentence to the caller.
    if (e != 0) return {};
    // a descriptor's link (/proc/self/fd/N) to a file deleted while open,
    // whose text is no name of it
    if (st.st_nlink == 0)
        return QStringLiteral("'%1' lleva a un archivo que se borró (un programa lo tiene abierto todavía, pero ya no "
                              "tiene nombre en ninguna carpeta): no se lee ni se escribe a través de él. Indique %2 "
                              "por su nombre en su carpeta.")
            .arg(nombre, quien);
    // stat followed any link, so a link to a regular file passes, and QueEs receives the followed
    // type, never S_IFLNK here.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1, '%2', existe y no es un archivo común: es %3. Indique %1 por el nombre de su "
                              "archivo.")
            .arg(quien, nombre, QueEs(nombre, st.st_mode & S_IFMT));
    return {};
}

namespace {
// What every sentence of the limit says, whatever the limit is.
QString DelLimite() {
    // The parenthesis left open here is closed by the "%2)" in PorLimiteDeTamano;
    // EsPorLimiteDeTamano matches this exact fragment, so editing it changes what both produce and
    // recognize.
    return QStringLiteral("tamaño máximo que este proceso puede escribir (su límite de tamaño de archivo, ulimit -f");
}
}  // namespace

QString PorLimiteDeTamano() {
    rlimit r {};
    // Without a finite limit the byte count is left out; with a limit of 1048576 the sentence
    // reads "...ulimit -f: 1048576 bytes)".
    const bool hay = ::getrlimit(RLIMIT_FSIZE, &r) == 0 && r.rlim_cur != RLIM_INFINITY;
    return QStringLiteral("el archivo llegó al %1%2): no es una falla del disco. Ejecute la orden sin ese límite (ulimit "
                          "-f unlimited) y vuelva a intentarlo.")
        .arg(DelLimite(), hay ? QStringLiteral(": %1 bytes").arg(static_cast<unsigned long long>(r.rlim_cur)) : QString());
}

bool EsPorLimiteDeTamano(const QString& texto) { return texto.contains(DelLimite()); }

QString DiarioQueQueda(const QString& archivo) {
    const QString diario = archivo + QStringLiteral("-journal");
    const QFileInfo i(diario);
    // No journal, or an empty one, holds nothing to keep, so no clause; the empty-name guard
    // avoids looking at a bare "-journal".
    if (archivo.isEmpty() || !i.isFile() || i.size() == 0) return {};
    return QStringLiteral(" Junto a la base de datos quedó su diario, '%1', que guarda lo que la grabación había "
                          "empezado a cambiar en ella: es el camino de vuelta y parte de la base; no lo borre ni lo "
                          "mueva. El próximo programa que la abra sin ese límite la devolverá a como estaba antes de "
                          "esa grabación.")
        .arg(diario);
}

bool PorElLimite(int errnoSistema, const QString& archivo) {
    // EFBIG is the system naming the limit itself.
    if (errnoSistema == EFBIG) return true;
    // Any other system error is another failure; only a short write (0) is weighed against the
    // free space.
    if (errnoSistema != 0 || archivo.isEmpty()) return false;
    rlimit r {};
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return false;
    // A short write (no system error) stops at a full disk or at the limit.
    // When it was the disk, what is free now is at most what the failed
    // save's own files gave back (each under the limit): a disk with more
    // room than the limit was not full.
    struct statvfs v {};
    if (::statvfs(QFile::encodeName(QFileInfo(archivo).absolutePath()).constData(), &v) != 0) return false;
    // With a limit of 10 MB, 50 MB free means the limit stopped the write, while 2 MB free means
    // the disk was full; the product is taken in 64 bits so large disks do not overflow.
    return static_cast<unsigned long long>(v.f_bavail) * v.f_frsize > static_cast<unsigned long long>(r.rlim_cur);
}

QString DuenoYModoDe(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? DuenoYModo(st) : QString();
}

QString SinPermisoDeEscritura(const QString& archivo) {
    if (archivo.isEmpty()) return {};
    struct stat st {};
    // The file itself is asked first, before its work files and its folder.
    if (NoSeEscribe(archivo, st))
        return QStringLiteral("no hay permiso para escribir la base de datos '%1' (%2): este usuario solo puede leerla. "
                              "Dé a este usuario permiso de escritura sobre el archivo (chmod o chown), o use la base "
                              "como un usuario que pueda escribirla, y vuelva a intentarlo.")
            .arg(archivo, DuenoYModo(st));
    const QString carpeta = QFileInfo(archivo).absolutePath();
    struct stat deLaCarpeta {};
    // Computed before the loop because a work file's sentence also names the folder when it too
    // refuses writing.
    const bool carpetaCerrada = NoSeEscribe(carpeta, deLaCarpeta);
    for (const auto& [sufijo, que] : kTrabajo) {
        const QString anexo = archivo + QLatin1String(sufijo);
        // NoSeEscribe needs stat to succeed, so work files that do not exist are skipped.
        if (!NoSeEscribe(anexo, st)) continue;
        // the shared memory is rebuilt from the file and its log; the
        // journal and the log hold part of the database
        const bool guarda = qstrcmp(sufijo, "-shm") != 0;
        return QStringLiteral("no hay permiso para escribir %1 de la base de datos, '%2' (%3), que SQLite escribe junto "
                              "con ella; %4. Dé a este usuario permiso de escritura sobre ese "
                              "archivo (chmod o chown)%5, o use la base como su dueño, y vuelva a intentarlo.%6")
            .arg(QLatin1String(que), anexo, DuenoYModo(st),
                 carpetaCerrada ? QStringLiteral("la base sí lo admite")
                                : QStringLiteral("la base y su carpeta sí lo admiten"),
                 carpetaCerrada ? QStringLiteral(" y en la carpeta '%1' (%2)").arg(carpeta, DuenoYModo(deLaCarpeta))
                                : QString(),
                 guarda ? QStringLiteral(" No lo borre ni lo mueva: puede guardar parte de la base.") : QString());
    }
    if (carpetaCerrada)
        return QStringLiteral("no hay permiso para escribir en la carpeta '%1' (%2), donde SQLite crea junto a la base "
                              "de datos sus archivos de trabajo (el diario, -journal, en cada grabación; en modo WAL, "
                              "el registro, -wal, y la memoria compartida, -shm). Dé a este usuario permiso de "
                              "escritura en la carpeta, o copie la base a una carpeta con ese permiso, y vuelva a "
                              "intentarlo.")
            .arg(carpeta, DuenoYModo(deLaCarpeta));
    return {};
}

QString PorSoloLectura(int rc, const QString& archivo) {
    // A file moved or replaced under the connection is told first, since no permission explains
    // it.
    if (rc == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("el archivo de la base de datos '%1' fue borrado o reemplazado por otro (otro programa lo "
                              "movió o puso otro archivo con su nombre) mientras la orden lo tenía abierto: no se "
                              "escribió en él. Revise qué programa cambia los archivos de esa carpeta y vuelva a "
                              "intentarlo con el archivo que corresponde.")
            .arg(archivo);
    // A read-only disk refuses whatever the modes say, so it is told before any permission.
    if (!archivo.isEmpty() && EnDiscoDeSoloLectura(archivo))
        return QStringLiteral("la base de datos está en un disco montado como de solo lectura: no se puede escribir en "
                              "ella. Monte el disco con permiso de escritura y vuelva a intentarlo.");
    if (const QString por = SinPermisoDeEscritura(archivo); !por.isEmpty()) return por;
    // Only when nothing refuses writing now do the extended codes pick the sentence.
    switch (rc) {
    case SQLITE_READONLY_RECOVERY:
        return QStringLiteral("la base de datos está en modo WAL y hay que recuperar su registro (-wal), como lo deja "
                              "un programa que terminó sin cerrarla: recuperarlo es escribir, y esta conexión no puede "
                              "escribir en ella. Ábrala una vez como un usuario que pueda escribir la base, su carpeta y "
                              "sus archivos de trabajo (echo \"PRAGMA integrity_check\" | sqlrun BASE) y vuelva a "
                              "intentarlo. No borre ni mueva su registro (-wal): es parte de ella.");
    case SQLITE_READONLY_ROLLBACK:
        return QStringLiteral("junto a la base de datos hay un diario (-journal) de una grabación que no terminó: "
                              "aplicarlo es escribir en ella, y esta conexión la abrió de solo lectura. Ábrala una vez "
                              "como un usuario que pueda escribir la base y su carpeta (echo \"PRAGMA integrity_check\" "
                              "| sqlrun BASE), que aplica el diario, y vuelva a intentarlo. No borre ni mueva el diario: "
                              "es el camino de vuelta.");
    case SQLITE_READONLY_CANTINIT:
    case SQLITE_READONLY_CANTLOCK:
        return QStringLiteral("la base de datos está en modo WAL y su memoria compartida, '%1-shm', no admitía "
                              "escritura para este usuario cuando SQLite la abrió (ahora la admite: cambió desde "
                              "entonces). Vuelva a intentarlo.")
            .arg(archivo);
    case SQLITE_READONLY_DIRECTORY:
        return QStringLiteral("no se pudo crear el diario (-journal) junto a la base de datos: su carpeta no admitía "
                              "escritura para este usuario cuando SQLite lo intentó (ahora la admite: cambió desde "
                              "entonces). Vuelva a intentarlo.");
    }
    // Reached for any other extended code, such as plain SQLITE_READONLY, when no current cause is
    // found.
    return QStringLiteral("SQLite no dejó escribir la base de datos (código %1 de SQLite), aunque ni la base, ni su "
                          "carpeta, ni sus archivos de trabajo lo rechazan ahora para este usuario: un permiso que "
                          "cambió después de que se abrió. Vuelva a intentarlo.")
        .arg(rc);
}

QString MotivoSqlite(int rc, sqlite3* db, int esperaSegundos, const QString& que, int errnoSistema) {
    // db may be null; a database with no file name gives an empty archivo, which the checks below
    // treat as no file.
    const char* nombre = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString archivo = QString::fromUtf8(nombre ? nombre : "");
    // -1 means the caller read no system error, so the handle's own is taken.
    const int sistema = errnoSistema >= 0 ? errnoSistema : db ? sqlite3_system_errno(db) : 0;
    // The extended code is reduced to its primary one: SQLITE_IOERR_DELETE, 2570, & 0xFF gives 10,
    // SQLITE_IOERR.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está ocupada por otro usuario y no se liberó en %1 segundos. Vuelva a "
                              "intentarlo cuando termine de grabar.")
            .arg(esperaSegundos);
    case SQLITE_FULL:
        // SQLite meets a full disk by a short write with no system error, hence 0.
        if (PorElLimite(0, archivo)) return PorLimiteDeTamano();
        return QStringLiteral("el disco está lleno. Libere espacio y vuelva a intentarlo.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        // An rc above 0xFF is already extended; otherwise the handle's extended code is asked.
        return PorSoloLectura(rc > 0xFF ? rc : db ? sqlite3_extended_errcode(db) : rc, archivo);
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
        // The size limit is tried first, since EFBIG and a short write both land here.
        if (PorElLimite(e, archivo)) return PorLimiteDeTamano();
        // a write refused for a permission: on a work file SQLite could
        // only open for reading (EBADF), or by the system itself
        if (e == EACCES || e == EPERM || e == EBADF)
            if (const QString por = SinPermisoDeEscritura(archivo); !por.isEmpty()) return por;
        // EBUSY on a rename or removal means something is mounted on the name.
        if (e == EBUSY)
            return PorPuntoDeMontaje(QStringLiteral("el archivo, o su diario (-journal) que SQLite crea y borra junto "
                                                    "a él,"));
        // the journal's removal, the last step of a save, found no journal
        // (SQLite's own code says so, whatever system error was kept)
        if (extendido == SQLITE_IOERR_DELETE_NOENT || (extendido == SQLITE_IOERR_DELETE && e == ENOENT))
            return QStringLiteral("al terminar, el diario (-journal) de la base de datos ya no estaba para borrarlo: "
                                  "otro programa lo borró o lo movió mientras se escribía (error del sistema %1). "
                                  "Ningún programa debe borrar ni mover el diario de una base; revise qué programa "
                                  "escribe en su carpeta.")
                .arg(ENOENT);
        return QStringLiteral("el disco no pudo leer o escribir el archivo (error del sistema %1). Revise el disco y "
                              "vuelva a intentarlo.")
            .arg(e);
    }
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente. Cierre otros programas y vuelva a intentarlo.");
    default:
        // The caller's que names the action for any code without its own sentence.
        return QStringLiteral("SQLite no pudo %1 (código de error %2 de SQLite). Vuelva a intentarlo.")
            .arg(que)
            .arg(rc);
    }
}

QString MotivoSistema(int e, const QString& carpeta, const QString& que) {
    switch (e) {
    case EACCES:
    case EPERM:
        // EACCES and EPERM share one sentence because a sticky folder refuses other users' files
        // with either.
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
    // EBUSY on a create or rename means something is mounted over the name.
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
    // MotivoDelNombre's answer is used only for a name ending in a slash; its other findings are
    // covered by the identity checks below.
    if (const QString por = MotivoDelNombre(archivo, QStringLiteral("la base de datos"));
        !por.isEmpty() && archivo.endsWith(QLatin1Char('/')))
        return por;
    const Identidad id = IdentidadDe(archivo);
    // The type comes from lstat, so a link is refused as a link, whether or not it leads anywhere.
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
        // HayNombre counts dangling links too, since SQLite would open through them as well.
        if (HayNombre(anexo))
            return QStringLiteral("ya existe '%1', con el nombre que SQLite da al archivo de trabajo (%2) de la base: "
                                  "SQLite lo tomaría por suyo. No se reemplaza ni se quita; indique un nombre nuevo.")
                .arg(anexo, QLatin1String(sufijo));
    }
    return {};
}
}  // namespace Archivo
}  // namespace BaseEmbebida

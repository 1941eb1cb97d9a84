#pragma once
// How the commands that create, back up and restore a database know a file
// by its name, and the sentences that say why a file could not be read,
// written or created. Below both the builder of new files (BaseEmbebida.cpp)
// and the backup and the restore (RespaldoBase.cpp), which share them.
#include <QString>
#include <sys/types.h>
#include <utility>

struct sqlite3;

namespace BaseEmbebida {
// The name as the kernel resolves it: symbolic links followed (a ".."
// after a link goes up from where the link points), a name not there yet
// through its resolved folder, its last component kept, and a link to a
// file not there yet to where it points. Empty when a folder on the way is
// missing.
QString RutaResuelta(const QString& nombre);

namespace Archivo {
// The work files SQLite keeps beside a database: the suffix, and the
// role's name before "de".
inline constexpr std::pair<const char*, const char*> kTrabajo[] = {{"-journal", "el diario (-journal)"},
                                                                   {"-wal", "el registro (-wal)"},
                                                                   {"-shm", "la memoria compartida (-shm)"}};

// What has a name, and which file it is. The name itself is looked at
// without following a link there (the links on the way are followed, as
// the kernel follows them): its type says what it is (a regular file, a
// symbolic link, a folder, a FIFO, a device). The file it names is known by
// device and inode, a link there followed; none for a link to nothing.
struct Identidad {
    bool existe = false;    // something has the name (a dangling link too)
    mode_t tipo = 0;        // what the name is (S_IFREG, S_IFLNK, ...), when it exists
    bool alcanzado = false; // a file is reached through the name
    dev_t dev = 0;
    ino_t ino = 0;
};
Identidad IdentidadDe(const QString& ruta);
// Whether a file (a dangling link too) has that name.
bool HayNombre(const QString& ruta);
// Where a symbolic link points, as it is written in the link; empty for a
// name that is no link.
QString Apunta(const QString& nombre);
// What a name that is not a regular file is, in Spanish ("una carpeta").
QString QueEs(const QString& ruta, mode_t tipo);
// Whether the name lies on a disk mounted read-only: told before any
// permission, which such a disk refuses whatever the modes say.
bool EnDiscoDeSoloLectura(const QString& ruta);
// Whether something is mounted on the name itself (a file bind-mounted over
// it, a disk): the system refuses to replace or remove it (EBUSY).
bool EsPuntoDeMontaje(const QString& ruta);
// Why `nombre`, given to a command as `quien` ("la base de datos", "el
// respaldo"), names no regular file the command may take, as the system
// tells it; empty when nothing is wrong with it, or when it names nothing
// (a name the caller tells by its own sentence). Nothing is opened: a FIFO
// would keep the command waiting.
QString MotivoDelNombre(const QString& nombre, const QString& quien);

// The reason of a failure of SQLite, for the administrator: what happened
// and what to do, in a sentence. `rc` is the code the failing call
// returned (a handle's own code may be SQLITE_OK by then); `db` gives the
// system's error number of a failed read, write or open; `que` what SQLite
// could not do, for a code the sentences do not name; `errnoSistema`, when
// not -1, the system error of the failure as the caller read it when the
// failing call returned (later calls on `db` change the one it keeps).
// Never SQLite's English text.
QString MotivoSqlite(int rc, sqlite3* db, int esperaSegundos = 0,
                     const QString& que = QStringLiteral("completar la copia"), int errnoSistema = -1);
// Why this user may not write what SQLite writes for the database
// `archivo`, asked of the system by name (no descriptor is opened): the
// file itself, then each work file beside it that exists (-journal, -wal,
// -shm), then its folder, where SQLite creates them; the first one refused
// is named with its owner, group and mode, and what to do. Empty when each
// may be written.
QString SinPermisoDeEscritura(const QString& archivo);
// Whose the file named is and its mode, as ls shows them ("de ana:ventas,
// modo 0640"); empty when nothing has that name.
QString DuenoYModoDe(const QString& ruta);
// Why SQLite answered a write on `archivo` with a read-only code (`rc`, the
// extended code: SQLITE_READONLY and its kinds): a disk mounted read-only,
// a permission (SinPermisoDeEscritura), the file moved or replaced under
// the connection, a recovery or a journal's play-back this connection may
// not write, each told by its own cause, with what to do.
QString PorSoloLectura(int rc, const QString& archivo);
// The sentence of a write the system refused for the process's file-size
// limit (ulimit -f; EFBIG, the signal SIGXFSZ ignored): no fault of the disk.
QString PorLimiteDeTamano();
// Whether a text tells that limit (holds its sentence).
bool EsPorLimiteDeTamano(const QString& texto);
// What a save stopped by that limit left beside `archivo`, as a clause
// that follows the limit's sentence: its journal ("-journal", not empty),
// which holds what the save had begun to change in the file and is the
// way back, to be kept; the next program that opens the file with room
// puts it back as it was. Empty when no such journal is there (the save
// wrote nothing into the file, and SQLite removed it).
QString DiarioQueQueda(const QString& archivo);
// Whether a write into `archivo` (or a work file beside it) that failed
// with the system error `errnoSistema` (0 for a short write, which is how
// SQLite meets a full disk) stopped at that limit rather than at a full disk.
bool PorElLimite(int errnoSistema, const QString& archivo);
// Why the system refused to create or rename a file in `carpeta` (errno
// `e`), in a sentence that says what to do; `que` says what was being done.
QString MotivoSistema(int e, const QString& carpeta, const QString& que);
// Whether a new database may be created under `archivo`: the refusal, in
// a sentence, when something (a file, a link, an empty file, a folder) has
// that name or one of its work-file names; empty when the name is free.
QString NombreOcupado(const QString& archivo);
}  // namespace Archivo
}  // namespace BaseEmbebida

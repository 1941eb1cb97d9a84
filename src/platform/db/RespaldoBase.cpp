#include "RespaldoBase.h"
#include "BaseEmbebida.h"
#include "NombresDeArchivo.h"
#include "ConexionSQLite.h"
#include "MarcaRespaldo.h"
#include "PaginasBase.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QVector>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BaseEmbebida {

namespace {
using namespace Archivo;

// Copies every page of `desde` into `hacia`, a stretch of pages at a time:
// between two stretches the read lock on `desde` is let go, and a program
// waiting to commit (its pending lock keeps the next stretch waiting)
// commits. A commit by another program
// starts the copy again; after a few such starts the rest goes in one step,
// writers waiting for it, so that the copy always ends.
int CopiaPorTramos(sqlite3* hacia, sqlite3* desde) {
    constexpr int kTramo = 1024;  // pages: 4 MB of 4 KB pages
    sqlite3_backup* b = sqlite3_backup_init(hacia, "main", desde, "main");
    if (!b) return sqlite3_errcode(hacia);
    int rc = SQLITE_OK, reinicios = 0, antes = INT_MAX;
    while ((rc = sqlite3_backup_step(b, kTramo)) == SQLITE_OK) {
        const int resta = sqlite3_backup_remaining(b);
        if (resta > antes && ++reinicios >= 3) {
            rc = sqlite3_backup_step(b, -1);
            break;
        }
        antes = resta;
    }
    sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The two kinds of database of this system, told by their tables; and what
// else a file named as one may be.
enum class Clase { Principal, Estadisticas, Otra, NoEsBase, NoSeAbre, Vacia, Danada, ConDiario, Ocupada };

// Whether the file begins as every SQLite database does. Read only where no
// connection of this process has the file open.
bool EmpiezaComoBase(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// What a file named to a command is: its kind, told by its tables, and its
// backup's mark, both read through SQLite in one read transaction of a
// read-only connection (the file is never changed), waiting for another
// program's save up to esperaSegundos.
struct Examen {
    Clase clase = Clase::Otra;
    MarcaRespaldo::Estado marca;
    // A backup of this kind: its mark valid, and of the kind its tables say.
    bool EsRespaldo() const {
        return marca.vigente && ((clase == Clase::Principal && marca.clase == MarcaRespaldo::Clase::Principal) ||
                                 (clase == Clase::Estadisticas && marca.clase == MarcaRespaldo::Clase::Estadisticas));
    }
    bool DeEsteSistema() const { return clase == Clase::Principal || clase == Clase::Estadisticas; }
};

Examen Examina(const QString& archivo, int esperaSegundos) {
    Examen x;
    // SQLite takes an empty file for an empty database
    if (QFileInfo(archivo).size() == 0) {
        x.clase = Clase::Vacia;
        return x;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        x.clase = Clase::NoSeAbre;
        return x;
    }
    sqlite3_busy_timeout(db, Milisegundos(esperaSegundos));
    QByteArray sql = "SELECT count(*), sum(upper(name) = 'TA_CONFIGURACION') FROM sqlite_schema WHERE type = 'table' "
                     "AND upper(name) IN (";
    for (int i = 0; i < TablasPrincipal().size(); ++i) sql += (i ? ", '" : "'") + TablasPrincipal()[i].toUtf8() + "'";
    sql += ')';
    int codigo = SQLITE_OK;
    long long principales = -1, configuracion = 0;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            principales = sqlite3_column_int64(st, 0);
            configuracion = sqlite3_column_int64(st, 1);
        } else {
            codigo = sqlite3_extended_errcode(db);
        }
        sqlite3_finalize(st);
        if (principales >= 0) x.marca = MarcaRespaldo::Lee(db);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } else {
        codigo = sqlite3_extended_errcode(db);
    }
    sqlite3_close(db);
    if (principales == TablasPrincipal().size()) x.clase = Clase::Principal;
    // the statistics database holds its configuration table and no other
    // table of the main one: of those five, that one alone
    else if (principales == 1 && configuracion == 1) x.clase = Clase::Estadisticas;
    else if (principales >= 0) x.clase = Clase::Otra;
    // a journal of a save that did not end, which a read-only look cannot
    // play back (SQLite will not read the file without it)
    else if (codigo == SQLITE_READONLY_ROLLBACK) x.clase = Clase::ConDiario;
    else if ((codigo & 0xFF) == SQLITE_BUSY || (codigo & 0xFF) == SQLITE_LOCKED) x.clase = Clase::Ocupada;
    // a database cut short (a copy that stopped half way) or written over
    else if ((codigo & 0xFF) == SQLITE_CORRUPT) x.clase = Clase::Danada;
    else if ((codigo & 0xFF) == SQLITE_NOTADB) x.clase = EmpiezaComoBase(archivo) ? Clase::Danada : Clase::NoEsBase;
    else if ((codigo & 0xFF) == SQLITE_CANTOPEN || (codigo & 0xFF) == SQLITE_PERM) x.clase = Clase::NoSeAbre;
    return x;
}

QString NombreDe(Clase c) {
    switch (c) {
    case Clase::Principal: return QStringLiteral("la base de datos principal");
    case Clase::Estadisticas: return QStringLiteral("la base de estadísticas (RB_MOLVENTIPRAC.db)");
    case Clase::NoEsBase: return QStringLiteral("un archivo que no es una base de datos");
    case Clase::NoSeAbre: return QStringLiteral("un archivo que no se puede abrir");
    case Clase::Vacia: return QStringLiteral("un archivo vacío");
    case Clase::Danada: return QStringLiteral("una base de datos dañada o incompleta");
    case Clase::ConDiario: return QStringLiteral("una base de datos con un diario (-journal) pendiente");
    case Clase::Ocupada: return QStringLiteral("una base de datos que otro programa tiene tomada");
    case Clase::Otra: break;
    }
    return QStringLiteral("una base de datos que no es de este sistema");
}

// What a file that is no database of this system is, saying so where its
// name does not.
QString NoDeEsteSistema(Clase c) {
    return c == Clase::Otra ? NombreDe(c) : NombreDe(c) + QStringLiteral(", no una base de datos de este sistema");
}

MarcaRespaldo::Clase MarcaDe(Clase c) {
    return c == Clase::Principal ? MarcaRespaldo::Clase::Principal : MarcaRespaldo::Clase::Estadisticas;
}


// Read-only by its mode, for root too (whom the system lets write it): the
// same rule for both commands.
bool SoloLectura(const QString& archivo) {
    const QFileInfo i(archivo);
    const QFileDevice::Permissions escritura = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !i.isWritable() || !(i.permissions() & escritura);
}

// The result of PRAGMA integrity_check on db ("ok" for a sound file), with
// the collation the indexes use.
QString Revision(sqlite3* db) {
    RegistraFuncionesTSQL(db);
    QString r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT group_concat(integrity_check, '; ') FROM pragma_integrity_check", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

const QString& Orden() {
    static const QString t = QStringLiteral("El orden es primero el respaldo y después la base de datos: sqlrun "
                                            "--respaldar RESPALDO BASE para respaldar, sqlrun --restaurar RESPALDO BASE "
                                            "para volver a un respaldo.");
    return t;
}

// When `nombre` is the name SQLite gives a work file (-journal, -wal,
// -shm) of a file that exists: that file's name, and the suffix. The next
// program to open that file would take a file of this name for its own
// work file, and delete or write over it.
std::optional<std::pair<QString, const char*>> AnexoDeOtro(const QString& nombre) {
    for (const auto& [sufijo, rol] : kTrabajo) {
        if (!nombre.endsWith(QLatin1String(sufijo))) continue;
        const QString base = nombre.chopped(qsizetype(std::strlen(sufijo)));
        if (!base.isEmpty() && QFileInfo(base).isFile()) return std::pair{base, sufijo};
    }
    return std::nullopt;
}

// The longest file name the folder takes, in bytes.
qsizetype MaximoNombre(const QString& carpeta) {
    const long n = ::pathconf(QFile::encodeName(carpeta).constData(), _PC_NAME_MAX);
    return n > 0 ? qsizetype(n) : qsizetype(NAME_MAX);
}

// A file a command reads, writes, creates or removes, in a role of its own:
// a database or backup named to it, the copy, or one of the work files
// SQLite keeps beside such a file, which SQLite reads, writes and removes
// with it.
struct Rol {
    QString que;   // the role, in Spanish ("el diario (-journal) del respaldo")
    QString ruta;  // resolved
    Identidad id;
    bool trabajo = false;  // a work file's name, beside a file named to the command
};

// The one rule by which every check knows two roles for one file: the same
// resolved name, or the same device and inode.
bool UnoMismo(const Rol& a, const Rol& b) {
    return a.ruta == b.ruta ||
           (a.id.alcanzado && b.id.alcanzado && a.id.dev == b.id.dev && a.id.ino == b.id.ino);
}

// The four roles a file named to a command brings: the file and its three
// work files. `quien` says whose ("la base de datos", "el respaldo"); `de`
// the same after "de" ("de la base de datos", "del respaldo").
QVector<Rol> RolesDe(const QString& ruta, const QString& quien, const QString& de) {
    QVector<Rol> r{{quien, ruta, IdentidadDe(ruta)}};
    for (const auto& [sufijo, nombre] : kTrabajo) {
        const QString anexo = ruta + QLatin1String(sufijo);
        r.push_back({QLatin1String(nombre) + QLatin1Char(' ') + de, anexo, IdentidadDe(anexo), true});
    }
    return r;
}

// The first of `otros` that is the file `uno` is.
std::optional<Rol> ChoqueCon(const Rol& uno, const QVector<Rol>& otros) {
    for (const Rol& otro : otros)
        if (UnoMismo(uno, otro)) return otro;
    return std::nullopt;
}

// The first two roles that are one file.
std::optional<std::pair<Rol, Rol>> Choque(const QVector<Rol>& roles) {
    for (qsizetype i = 0; i < roles.size(); ++i)
        if (const auto otro = ChoqueCon(roles[i], roles.mid(i + 1))) return std::pair{roles[i], *otro};
    return std::nullopt;
}

// The refusal of two roles that are one file: nothing was read or written.
QString SentenciaDeChoque(const Rol& a, const Rol& b) {
    return QStringLiteral("%1 y %2 son el mismo archivo ('%3'): SQLite lo leería o lo borraría como si fuera el "
                          "otro. No se leyó ni se escribió nada. Indique archivos distintos; un respaldo que lleva el "
                          "nombre de un archivo de trabajo de la base se copia con otro nombre (cp) y se indica la "
                          "copia.")
        .arg(a.que, b.que, b.ruta);
}

// The first work file's name of `roles` that something other than a
// regular file holds (a symbolic link, dangling or not, a folder, a FIFO, a
// device), or that is a mount point (a file mounted over the name, which
// SQLite would write into and could not remove): SQLite would open it, or
// fail to, as the file's own work file, and a restore would take a failure
// there for a write it had begun. Its refusal; empty when each is free or a
// regular file (a journal left by a save that did not end, which SQLite
// plays back).
QString TrabajoAjeno(const QVector<Rol>& roles) {
    for (const Rol& r : roles) {
        if (!r.trabajo || !r.id.existe) continue;
        if (r.id.tipo != S_IFREG)
            return QStringLiteral("%1, '%2', es %3, y con ese nombre SQLite solo puede usar un archivo común, suyo: "
                                  "no se leyó ni se escribió nada. Quite '%2' o cámbielo de nombre y vuelva a "
                                  "intentarlo.")
                .arg(r.que, r.ruta, QueEs(r.ruta, r.id.tipo));
        if (EsPuntoDeMontaje(r.ruta))
            return QStringLiteral("%1, '%2', es un punto de montaje (hay otro archivo o disco montado sobre ese "
                                  "nombre): no se puede reemplazar ni quitar, y SQLite crea y borra ahí un archivo "
                                  "suyo. No se leyó ni se escribió nada. Desmonte '%2' (umount) y vuelva a intentarlo.")
                .arg(r.que, r.ruta);
    }
    return {};
}

// Whether the process may not read the file, which is then said as a
// permission failure, naming it. Asked of the system by name: no descriptor
// is opened (closing one would drop the locks of a connection of this
// process on the file).
bool SinPermisoDeLectura(const QString& ruta) {
    return ::access(QFile::encodeName(ruta).constData(), R_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// Opens `archivo` read-write on a connection of its own, waiting for
// another program's lock up to esperaSegundos, and reads it once: SQLite
// plays back, and deletes, a journal that a save which did not end left
// beside it, as the next program to open the file does. `luego` runs on
// the connection after the read. True when the read and `luego` succeeded;
// when the read failed, `*sistema` (if given) is the system error it met.
bool AbreYLee(const QString& archivo, int esperaSegundos, const std::function<bool(sqlite3*)>& luego = {},
              int* sistema = nullptr) {
    sqlite3* db = nullptr;
    bool bien = false;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, Milisegundos(esperaSegundos));
        const bool leida = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!leida && sistema) *sistema = sqlite3_system_errno(db);
        bien = leida && (!luego || luego(db));
    }
    sqlite3_close(db);
    return bien;
}

// The refusal of a file with the journal of a save that did not end beside
// it, which the process's file-size limit kept from being played back
// (playing it back writes into the file): `sistema` is the system error the
// play-back met, -1 when it did not fail. Empty for any other cause.
QString DiarioBajoElLimite(const QString& quien, const QString& archivo, int sistema) {
    if (sistema < 0 || !PorElLimite(sistema, archivo)) return {};
    return QStringLiteral("junto a %1 hay un diario (-journal) de una grabación que no terminó, y aplicarlo es escribir "
                          "en ella: %2 El diario es parte de la base y el camino de vuelta: no lo borre ni lo mueva.")
        .arg(quien, PorLimiteDeTamano());
}

// The file a backup's copy is written into, created by this run.
struct Parcial {
    QString ruta;   // the file, empty and closed; empty on failure
    QString error;  // otherwise why it could not be created
};

// Creates, in the backup's folder, the file its copy is written into: the
// backup's name (cut short where it would not fit) followed by ".parcial-"
// and six random characters, so the name says what it is; a run killed
// mid-copy leaves it behind, and it may be deleted.
//
// It is created exclusively (O_CREAT | O_EXCL): a name some file already has,
// whoever's (the source itself, a file of another run onto the same backup,
// anything else), makes another name be drawn and that file is never
// touched, and two runs onto one backup each write a file of their own. A
// name beside which a -journal, -wal or -shm already lies is skipped too:
// SQLite would take that file for the copy's own. So the only files a run
// ever removes are this one and the journal SQLite keeps beside it.
//
// The name leaves room for the "-journal" SQLite opens beside it, within
// the longest name the folder takes: a backup under a valid long name gets a
// copy of a name that fits.
//
// The mode is the one SQLite gives a new database (0644, less the umask), not
// mkstemp's 0600: a backup another account reads stays readable. A copy that
// replaces an older backup (`viejo`) takes that file's mode, and its owner
// and group where the process may set them, before anything is written into
// it: a backup kept private stays private, from the first byte on.
//
// The descriptor is closed here, before SQLite ever opens the file: no
// connection of this process has it open yet, so closing it drops no lock of
// SQLite's (closing any descriptor of a file SQLite has open would drop the
// process's POSIX locks on it). SQLite then opens the empty file, ours, as a
// new database, through its own descriptor.
Parcial CreaParcial(const QString& destino, const struct stat* viejo) {
    const QString carpeta = QFileInfo(destino).absolutePath();
    static const QLatin1String kMedio(".parcial-");
    constexpr int kAzar = 6;
    const qsizetype cabe = MaximoNombre(carpeta) - qsizetype(std::strlen("-journal")) - kMedio.size() - kAzar;
    QString base = QFileInfo(destino).fileName();
    while (!base.isEmpty() && QFile::encodeName(base).size() > cabe) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
    }
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int intento = 0; intento < 100; ++intento) {
        QString ruta = carpeta + QLatin1Char('/') + base + kMedio;
        for (int k = 0; k < kAzar; ++k) ruta += QLatin1Char(kLetras[QRandomGenerator::global()->bounded(36)]);
        bool ajenos = false;
        for (const auto& [sufijo, rol] : kTrabajo) ajenos = ajenos || HayNombre(ruta + QLatin1String(sufijo));
        if (ajenos) continue;
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (viejo) {
                // the group alone where the owner may not be given away, and
                // neither where the process may set none of them
                if (::fchown(fd, viejo->st_uid, viejo->st_gid) != 0) {
                    const int grupo = ::fchown(fd, uid_t(-1), viejo->st_gid);
                    Q_UNUSED(grupo);
                }
                // after the owner, whose change may clear the set-id bits
                const int modo = ::fchmod(fd, viejo->st_mode & 07777);
                Q_UNUSED(modo);
            }
            ::close(fd);
            return {ruta, {}};
        }
        if (errno != EEXIST) return {{}, MotivoSistema(errno, carpeta, QStringLiteral("crear el archivo de la copia"))};
    }
    return {{}, QStringLiteral("no se encontró un nombre libre para el archivo de la copia en la carpeta '%1'. Revise "
                               "qué archivos hay en ella y vuelva a intentarlo.").arg(carpeta)};
}
// A connection, closed when it goes.
using Conexion = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
Conexion Abre(const QString& archivo, int modo, int* rc) {
    sqlite3* db = nullptr;
    *rc = sqlite3_open_v2(archivo.toUtf8().constData(), &db, modo, nullptr);
    return Conexion(db, sqlite3_close);
}

// What a backup that passed every check copies: the two files, resolved,
// and the source's kind.
struct PlanDeRespaldo {
    QString archivo, destino;
    Clase clase = Clase::Otra;
};

// Every check of a backup, before anything is written: the refusal, or
// nothing with the plan filled in. A journal left beside the source by a
// save that did not end is played back here, as the next program to open
// the file does.
QString RevisaRespaldo(const QString& nombreArchivo, const QString& nombreDestino, int esperaSegundos,
                       PlanDeRespaldo& plan) {
    // Both names as the system resolves them: every file below is named so
    // (a backup named through a link is written where the link points, and
    // the link stays).
    for (const auto& [nombre, quien] : {std::pair{nombreArchivo, QStringLiteral("la base de datos")},
                                        std::pair{nombreDestino, QStringLiteral("el respaldo")}})
        if (const QString por = MotivoDelNombre(nombre, quien); !por.isEmpty()) return por;
    const QString archivo = RutaResuelta(nombreArchivo);
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile())
        return QStringLiteral("el archivo no existe. Revise la ruta de la base de datos.");
    const QString destino = RutaResuelta(nombreDestino);
    if (destino.isEmpty()) {
        if (const QString apunta = Apunta(nombreDestino); !apunta.isEmpty())
            return QStringLiteral("'%1' es un enlace simbólico a '%2', en una carpeta que no existe: no se "
                                  "escribe a través de él. Cree esa carpeta o indique otro archivo.")
                .arg(nombreDestino, apunta);
        return QStringLiteral("la carpeta '%1' no existe. Créela o indique otra.").arg(QFileInfo(nombreDestino).path());
    }
    if (SinPermisoDeLectura(archivo))
        return QStringLiteral("no hay permiso para leer la base de datos '%1' (%2). Dé permiso de lectura sobre el "
                              "archivo a quien respalda, o respalde como un usuario que pueda leerlo.")
            .arg(archivo, DuenoYModoDe(archivo));
    if (const auto anexo = AnexoDeOtro(destino))
        return QStringLiteral("el nombre del respaldo es el que SQLite da al archivo de trabajo (%1) de '%2', "
                              "que existe: el próximo programa que abra '%2' tomaría el respaldo por un archivo "
                              "de trabajo suyo y lo borraría o escribiría encima. Indique otro nombre para el "
                              "respaldo.")
            .arg(QLatin1String(anexo->second), anexo->first);
    // One rule for every file the copy reads, writes or removes: no two of
    // them (the source, the backup, and each one's work files) may be one
    // file, by name or by device and inode, whatever the names say.
    if (const auto choque = Choque(RolesDe(archivo, QStringLiteral("la base de datos"), QStringLiteral("de la base de datos")) +
                                   RolesDe(destino, QStringLiteral("el respaldo"), QStringLiteral("del respaldo")))) {
        if (choque->first.ruta == archivo && choque->second.ruta == destino)
            return QStringLiteral("el respaldo sería la misma base de datos. Indique primero el archivo del "
                                  "respaldo y después la base de datos, y un respaldo en otro archivo.");
        return SentenciaDeChoque(choque->first, choque->second);
    }
    if (const QString por = TrabajoAjeno(RolesDe(archivo, QStringLiteral("la base de datos"),
                                                 QStringLiteral("de la base de datos")) +
                                         RolesDe(destino, QStringLiteral("el respaldo"), QStringLiteral("del respaldo")));
        !por.isEmpty())
        return por;
    // the copy takes the backup's name by a rename, which the system refuses
    // over a mount point
    if (EsPuntoDeMontaje(destino))
        return QStringLiteral("'%1' es un punto de montaje (hay otro archivo o disco montado sobre ese nombre): no se "
                              "puede reemplazar ni quitar, y el respaldo se escribe en un archivo nuevo que toma ese "
                              "nombre. Desmóntelo (umount) o indique otro nombre para el respaldo.")
            .arg(destino);
    {
        const QString carpeta = QFileInfo(destino).absolutePath();
        const qsizetype largo = QFile::encodeName(QFileInfo(destino).fileName()).size();
        if (largo > MaximoNombre(carpeta))
            return QStringLiteral("el nombre del respaldo tiene %1 bytes y la carpeta admite nombres de hasta %2. "
                                  "Indique un nombre más corto.")
                .arg(largo)
                .arg(MaximoNombre(carpeta));
    }
    // The source: a database of this system, with its tables (a backup of a
    // backup too). A journal a program killed in its save left beside it is
    // played back by the copy's first read, as by every program that opens it.
    Examen fuente = Examina(archivo, esperaSegundos);
    int sistemaDiario = -1;
    if (fuente.clase == Clase::ConDiario) {
        AbreYLee(archivo, esperaSegundos, {}, &sistemaDiario);
        fuente = Examina(archivo, esperaSegundos);
    }
    switch (fuente.clase) {
    case Clase::Principal:
    case Clase::Estadisticas: break;
    case Clase::Vacia:
        return QStringLiteral("el archivo está vacío: no es una base de datos. Nada se copió; revise la ruta de "
                              "la base de datos.");
    case Clase::Danada:
        return QStringLiteral("la base de datos está dañada o incompleta. Nada se copió; el respaldo anterior "
                              "queda como estaba.");
    case Clase::ConDiario: {
        if (EnDiscoDeSoloLectura(archivo))
            return QStringLiteral("junto a la base de datos hay un diario (-journal) de una grabación que no "
                                  "terminó, y no se puede aplicar: la base está en un disco montado como de solo "
                                  "lectura, donde no se puede escribir. Monte el disco con permiso de escritura y "
                                  "vuelva a intentarlo.");
        if (const QString por = DiarioBajoElLimite(QStringLiteral("la base de datos"), archivo, sistemaDiario);
            !por.isEmpty())
            return por;
        const QString permiso = SinPermisoDeEscritura(archivo);
        return QStringLiteral("junto a la base de datos hay un diario (-journal) de una grabación que no terminó, y no "
                              "se pudo aplicar: %1 El diario es parte de la base: no lo borre ni lo mueva.")
            .arg(permiso.isEmpty() ? QStringLiteral("SQLite no pudo escribir la base (error del sistema %1). Vuelva a "
                                                    "intentarlo; si falla de nuevo, revise el disco.")
                                         .arg(qMax(sistemaDiario, 0))
                                   : permiso);
    }
    case Clase::Ocupada:
        return QStringLiteral("la base de datos está ocupada por otro usuario y no se liberó en %1 segundos. "
                              "Vuelva a intentarlo cuando termine de grabar.").arg(esperaSegundos);
    default:
        return QStringLiteral("el archivo es %1. Nada se copió; revise la ruta de la base de datos.")
            .arg(NoDeEsteSistema(fuente.clase));
    }
    // The destination: written only where there is no file, an empty file,
    // or a backup of the same kind (its mark tells, not its time or size).
    if (QFileInfo(destino).exists() && QFileInfo(destino).size() > 0) {
        const Examen previo = Examina(destino, esperaSegundos);
        if (previo.DeEsteSistema() && !previo.EsRespaldo())
            return QStringLiteral("'%1' es una base de datos que no es un respaldo (una base en uso, o un "
                                  "respaldo que ya se usó o que hizo una versión anterior del programa): no se "
                                  "escribe encima. %2 Si es un respaldo viejo, bórrelo o indique otro archivo.")
                .arg(destino, Orden());
        if (previo.EsRespaldo() && previo.clase != fuente.clase)
            return QStringLiteral("'%1' es un respaldo de %2 y '%3' es %4: no se escribe un respaldo de una base "
                                  "sobre el de la otra. Indique otro archivo.")
                .arg(destino, NombreDe(previo.clase), archivo, NombreDe(fuente.clase));
        if (previo.clase == Clase::ConDiario)
            return QStringLiteral("junto a '%1' hay un diario (-journal) de una grabación que no terminó: no se "
                                  "sabe si es un respaldo o una base en uso. Indique otro archivo.").arg(destino);
        if (previo.clase == Clase::Ocupada)
            return QStringLiteral("otro programa tiene abierto '%1' y no lo soltó en %2 segundos: es una base en "
                                  "uso. %3").arg(destino).arg(esperaSegundos).arg(Orden());
        // the name of a database of another program already says "de este sistema"
        if (!previo.EsRespaldo() && previo.clase == Clase::Otra)
            return QStringLiteral("'%1' es una base de datos de otro programa, no un respaldo de este sistema: no se "
                                  "escribe encima. Indique otro archivo.").arg(destino);
        if (!previo.EsRespaldo())
            return QStringLiteral("'%1' es %2, no un respaldo de este sistema: no se escribe encima. Indique "
                                  "otro archivo.").arg(destino, NombreDe(previo.clase));
    }
    const QString carpeta = QFileInfo(destino).absolutePath();
    if (!QFileInfo(carpeta).isDir())
        return QStringLiteral("la carpeta '%1' no existe. Créela o indique otra.").arg(carpeta);
    if (EnDiscoDeSoloLectura(carpeta)) return MotivoSistema(EROFS, carpeta, {});
    if (QFileInfo(destino).exists() && SoloLectura(destino))
        return QStringLiteral("el archivo del respaldo existe y es de solo lectura (%1). Quite esa protección o "
                              "indique otro archivo.").arg(DuenoYModoDe(destino));
    if (::access(QFile::encodeName(carpeta).constData(), W_OK) != 0)
        return QStringLiteral("no hay permiso para escribir en la carpeta '%1' (%2). Dé permiso de escritura o "
                              "indique otra carpeta.").arg(carpeta, DuenoYModoDe(carpeta));
    plan = {archivo, destino, fuente.clase};
    return {};
}

// The copy of a checked backup: written into a file of its own, marked,
// checked, and renamed over the backup once sound. Why it failed, or
// nothing; a failure leaves every file but this run's own as it was.
QString CopiaRespaldo(const PlanDeRespaldo& plan, int esperaSegundos) {
    const QString &archivo = plan.archivo, &destino = plan.destino;
    const QString carpeta = QFileInfo(destino).absolutePath();
    int rc = SQLITE_OK;
    Conexion desde = Abre(archivo, SQLITE_OPEN_READWRITE, &rc);
    if (rc != SQLITE_OK) return MotivoSqlite(rc, desde.get());
    // the copy reads once a save in progress has committed
    sqlite3_busy_timeout(desde.get(), Milisegundos(esperaSegundos));
    // a rotation: the new backup takes the old one's mode, owner and group
    struct stat viejo {};
    const bool hayViejo = ::stat(QFile::encodeName(destino).constData(), &viejo) == 0 && S_ISREG(viejo.st_mode);
    const Parcial parcial = CreaParcial(destino, hayViejo ? &viejo : nullptr);
    if (parcial.ruta.isEmpty()) return parcial.error;
    // this run's own file and the journal SQLite keeps beside it: the only
    // files a failure removes
    const auto quitaParcial = [&] {
        for (const char* sufijo : {"", "-journal"}) QFile::remove(parcial.ruta + QLatin1String(sufijo));
    };
    QString por;
    {
        Conexion hacia = Abre(parcial.ruta, SQLITE_OPEN_READWRITE, &rc);
        if (rc != SQLITE_OK) {
            por = MotivoSqlite(rc, hacia.get());
        } else {
            rc = CopiaPorTramos(hacia.get(), desde.get());
            if (rc != SQLITE_OK)
                por = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? MotivoSqlite(rc, desde.get(), esperaSegundos)
                                                               : MotivoSqlite(rc, hacia.get());
            // the source is let go before the copy is checked: the check's
            // read holds nobody's save
            desde.reset();
            // the copy is one file: its header no longer says it keeps a log beside it
            if (rc == SQLITE_OK &&
                (rc = sqlite3_exec(hacia.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)) != SQLITE_OK)
                por = MotivoSqlite(rc, hacia.get());
            // it says it is a backup, of which database
            if (rc == SQLITE_OK && (rc = MarcaRespaldo::Pon(hacia.get(), MarcaDe(plan.clase))) != SQLITE_OK)
                por = rc == SQLITE_ERROR ? QStringLiteral("la copia no quedó marcada como respaldo y se descartó; el "
                                                          "archivo del respaldo queda como estaba. Vuelva a intentarlo.")
                                         : MotivoSqlite(rc, hacia.get());
            // and it is sound, before it takes the destination's name
            if (rc == SQLITE_OK) {
                const QString revision = Revision(hacia.get());
                if (revision != QLatin1String("ok")) {
                    rc = SQLITE_CORRUPT;
                    por = QStringLiteral("la copia no pasó la revisión (PRAGMA integrity_check: %1): la base de datos "
                                         "está dañada. El respaldo anterior queda como estaba; restaure la base de un "
                                         "respaldo sano con sqlrun --restaurar.")
                              .arg(revision.isEmpty() ? QStringLiteral("sin respuesta") : revision.left(300));
                }
            }
        }
    }
    desde.reset();
    if (rc != SQLITE_OK) {
        quitaParcial();
        return por;
    }
    // Work files left beside the destination by an older database of that
    // name would be read as this file's: they go before the copy takes the
    // name, each once shown to be none of the other files this run touched
    // (the source and its work files, the copy), as it is now.
    for (const auto& [sufijo, nombre] : kTrabajo) {
        const QString anexo = destino + QLatin1String(sufijo);
        const Rol viejoAnexo{QStringLiteral("el archivo de trabajo (%1) del respaldo").arg(QLatin1String(sufijo)), anexo,
                             IdentidadDe(anexo)};
        if (!viejoAnexo.id.existe) continue;
        QVector<Rol> otros = RolesDe(archivo, QStringLiteral("la base de datos"), QStringLiteral("de la base de datos"));
        otros.push_back({QStringLiteral("la copia"), parcial.ruta, IdentidadDe(parcial.ruta)});
        if (const auto otro = ChoqueCon(viejoAnexo, otros)) {
            quitaParcial();
            return SentenciaDeChoque(*otro, viejoAnexo);
        }
        if (::unlink(QFile::encodeName(anexo).constData()) != 0) {
            const int e = errno;
            quitaParcial();
            return QStringLiteral("junto al destino está '%1', un archivo de trabajo que dejó un archivo anterior de "
                                  "ese nombre y que se leería como parte del respaldo, y no se pudo quitar: %2 El "
                                  "respaldo anterior queda como estaba.")
                .arg(anexo, MotivoSistema(e, carpeta, QStringLiteral("quitarlo")));
        }
    }
    // Another run onto the same backup renames its own copy the same way:
    // the later rename wins, and the backup is either copy, whole.
    if (std::rename(QFile::encodeName(parcial.ruta).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int e = errno;
        quitaParcial();
        if (e == ENOENT)
            return QStringLiteral("el archivo de la copia, '%1', desapareció antes de tomar el nombre del respaldo "
                                  "(otro programa lo borró o lo movió). El archivo del respaldo queda como estaba; "
                                  "vuelva a intentarlo.").arg(parcial.ruta);
        return MotivoSistema(e, carpeta, QStringLiteral("dar a la copia el nombre del respaldo"));
    }
    return {};
}

// What a restore that passed every check copies: the database, resolved,
// what the backup is, and a read-only connection to it, whose
// PRAGMA integrity_check answered "ok".
struct PlanDeRestauracion {
    QString archivo;
    Examen origen;
    Conexion desde{nullptr, sqlite3_close};
};

// Every check of a restore, before anything is written: the refusal, or
// nothing with the plan filled in. A journal left beside the database by a
// save that did not end is played back here, once the backup passed every
// check of its own.
QString RevisaRestauracion(const QString& nombreRespaldo, const QString& nombreArchivo, int esperaSegundos,
                           PlanDeRestauracion& plan) {
    for (const auto& [nombre, quien] : {std::pair{nombreRespaldo, QStringLiteral("el respaldo")},
                                        std::pair{nombreArchivo, QStringLiteral("la base de datos")}})
        if (const QString por = MotivoDelNombre(nombre, quien); !por.isEmpty()) return por;
    // Both names as the system resolves them: every file below is named so.
    const QString archivo = RutaResuelta(nombreArchivo), respaldo = RutaResuelta(nombreRespaldo);
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile())
        return QStringLiteral("la base de datos no existe. Indique primero el respaldo y después la base de datos.");
    if (respaldo.isEmpty() || !QFileInfo(respaldo).isFile())
        return QStringLiteral("el respaldo no existe. Indique primero el respaldo y después la base de datos.");
    // One rule for every file the restore reads, writes or removes: no two of
    // them (the backup, the database, and each one's work files) may be one
    // file. A backup named as a work file of the database would be taken by
    // SQLite for the database's own, and played back or deleted.
    if (const auto choque = Choque(RolesDe(respaldo, QStringLiteral("el respaldo"), QStringLiteral("del respaldo")) +
                                   RolesDe(archivo, QStringLiteral("la base de datos"), QStringLiteral("de la base de datos")))) {
        if (choque->first.ruta == respaldo && choque->second.ruta == archivo)
            return QStringLiteral("el respaldo es la misma base de datos. Indique otro archivo de respaldo.");
        return SentenciaDeChoque(choque->first, choque->second);
    }
    if (const QString por = TrabajoAjeno(RolesDe(respaldo, QStringLiteral("el respaldo"), QStringLiteral("del respaldo")) +
                                         RolesDe(archivo, QStringLiteral("la base de datos"),
                                                 QStringLiteral("de la base de datos")));
        !por.isEmpty())
        return por;
    if (const auto anexo = AnexoDeOtro(archivo))
        return QStringLiteral("el nombre de la base de datos es el que SQLite da al archivo de trabajo (%1) de "
                              "'%2', que existe: el próximo programa que abra '%2' tomaría la base restaurada por "
                              "un archivo de trabajo suyo y la borraría o escribiría encima. Cambie el nombre de "
                              "la base de datos o indique otra.")
            .arg(QLatin1String(anexo->second), anexo->first);
    if (SinPermisoDeLectura(respaldo))
        return QStringLiteral("no hay permiso para leer el respaldo '%1' (%2). Dé permiso de lectura sobre el "
                              "archivo a quien restaura, o restaure como un usuario que pueda leerlo.")
            .arg(respaldo, DuenoYModoDe(respaldo));
    if (EnDiscoDeSoloLectura(archivo))
        return QStringLiteral("la base de datos está en un disco montado como de solo lectura: no se puede escribir "
                              "en ella. Monte el disco con permiso de escritura y vuelva a intentarlo.");
    if (SoloLectura(archivo))
        return QStringLiteral("la base de datos es de solo lectura (%1): no hay permiso para escribirla. Dé "
                              "permiso de escritura sobre el archivo y vuelva a intentarlo.").arg(DuenoYModoDe(archivo));
    // The backup: sound and of this system, checked whole before anything
    // touches the database.
    const Examen origen = Examina(respaldo, esperaSegundos);
    switch (origen.clase) {
    case Clase::Principal:
    case Clase::Estadisticas: break;
    case Clase::Vacia: return QStringLiteral("el respaldo está vacío: no tiene ningún dato. Use otro respaldo.");
    case Clase::Danada:
        return QStringLiteral("el respaldo está dañado o incompleto (una copia que no terminó, o un archivo "
                              "escrito encima). Use otro respaldo.");
    case Clase::ConDiario:
        return QStringLiteral("junto al respaldo hay un diario (-journal) de una grabación que no terminó en "
                              "él, que es parte del respaldo: sin aplicarlo el respaldo no se puede leer. Ábralo "
                              "una vez con sqlrun (echo \"PRAGMA integrity_check\" | sqlrun RESPALDO), que "
                              "aplica el diario y lo quita, y vuelva a restaurar.");
    case Clase::Ocupada:
        return QStringLiteral("otro programa tiene tomado el respaldo y no lo soltó en %1 segundos. Vuelva a "
                              "intentarlo cuando termine.").arg(esperaSegundos);
    default:
        return QStringLiteral("el respaldo es %1: solo se restaura un respaldo de una base de este sistema. "
                              "Indique el respaldo que corresponde.").arg(NombreDe(origen.clase));
    }
    // PRAGMA integrity_check, which compares every index with its table
    int rc = SQLITE_OK;
    Conexion desde = Abre(respaldo, SQLITE_OPEN_READONLY, &rc);
    if (rc != SQLITE_OK) return MotivoSqlite(rc, desde.get());
    sqlite3_busy_timeout(desde.get(), Milisegundos(esperaSegundos));
    const QString revision = Revision(desde.get());
    if (revision != QLatin1String("ok"))
        return QStringLiteral("el respaldo está dañado (PRAGMA integrity_check: %1). Use otro respaldo.")
            .arg(revision.isEmpty() ? QStringLiteral("sin respuesta") : revision.left(300));
    // Every check of the backup passed: only now is a journal that a program
    // killed in its save left beside the database played back, as the next
    // program to open the file does (the look at its tables, read-only,
    // cannot), and the file told for what it is.
    int sistemaDiario = -1;
    if (QFileInfo::exists(archivo + QStringLiteral("-journal"))) AbreYLee(archivo, esperaSegundos, {}, &sistemaDiario);
    // A backup goes only over a database of its own kind: the main one, or
    // the statistics database.
    const Examen destino = Examina(archivo, esperaSegundos);
    if (destino.clase == Clase::ConDiario)
        if (const QString por = DiarioBajoElLimite(QStringLiteral("la base de datos"), archivo, sistemaDiario);
            !por.isEmpty())
            return por;
    if (destino.clase == Clase::Ocupada)
        return QStringLiteral("la base de datos está ocupada por otro usuario y no se liberó en %1 segundos. "
                              "Vuelva a intentarlo cuando termine de grabar.").arg(esperaSegundos);
    if (!destino.DeEsteSistema())
        return QStringLiteral("el archivo a restaurar es %1. Indique primero el respaldo y después la base de "
                              "datos.").arg(NoDeEsteSistema(destino.clase));
    if (origen.clase != destino.clase)
        return QStringLiteral("el respaldo es %1 y el archivo a restaurar es %2: solo se restaura un respaldo "
                              "de la misma base. Indique el respaldo que corresponde.")
            .arg(NombreDe(origen.clase), NombreDe(destino.clase));
    // The names swapped (--restaurar BASE RESPALDO) would lose the backup
    // under the live database: a backup is written over only by a backup.
    if (destino.EsRespaldo() && !origen.EsRespaldo())
        return QStringLiteral("'%1' es un respaldo (una base restaurada de un respaldo lo sigue siendo hasta su "
                              "primer cambio) y '%2' no lo es: es una base en uso, o un respaldo que hizo una "
                              "versión anterior del programa o que ya se usó (un archivo sin la marca de "
                              "respaldo no se distingue de una base en uso), y no se escribe una base sobre un "
                              "respaldo. %3 Si '%1' es la base que restauró antes y quiere restaurar en ella "
                              "'%2', abra el programa una vez sobre '%1' (el ingreso de un usuario ya es un "
                              "cambio) o haga en ella cualquier cambio, y vuelva a restaurar.")
            .arg(archivo, respaldo, Orden());
    plan.archivo = archivo;
    plan.origen = origen;
    plan.desde = std::move(desde);
    return {};
}

// After a copy that wrote the backup whole: the restored file brought to
// the rollback journal (AlDiario; a backup in WAL mode gave it a header
// that says WAL). Empty when it is there, or stays in WAL mode only because
// another program has it open; otherwise what the file then is and why, a
// clause that follows "the file holds the backup, whole, but".
QString EnElDiario(sqlite3* db, int esperaSegundos) {
    const Modo modo = AlDiario(db, esperaSegundos);
    if (modo.por.isEmpty()) return {};
    return QStringLiteral("quedó en modo WAL, como estaba el respaldo, y no se pudo pasar al diario (-journal) con "
                          "que la usa este sistema: %1 El primer programa que la abra cuando ningún otro la tenga "
                          "abierta la pasará al diario.").arg(modo.por);
}

// What a file is after a restore's copy that failed, told by its content,
// never by what lies beside it: read once a journal left there was played
// back (the copy's own undo), compared page by page with the backup and
// with what the file held before the copy (its digest), and checked with
// PRAGMA integrity_check.
enum class TrasLaFalla { ComoEstaba, ElRespaldo, ConSuDiario, Ninguno };

struct Veredicto {
    TrasLaFalla queda = TrasLaFalla::Ninguno;
    bool sana = false;      // PRAGMA integrity_check answered "ok"
    unsigned version = 0;   // SQLite's data version when the file was read
};

// Reads the verdict on a connection of the file's own (its journal played
// back), writing nothing.
Veredicto LeeTrasLaFalla(sqlite3* db, const QByteArray& resumenAntes, sqlite3* respaldo) {
    Veredicto v;
    EnLectura(db, [&] {
        v.version = MarcaRespaldo::VersionDeDatos(db);
        v.sana = Revision(db) == QLatin1String("ok");
        if (!resumenAntes.isEmpty() && ResumenDe(db) == resumenAntes) v.queda = TrasLaFalla::ComoEstaba;
        else if (v.sana && TieneElContenidoDe(db, respaldo)) v.queda = TrasLaFalla::ElRespaldo;
        return 0;
    });
    return v;
}

// The pages SQLite has written into the connection's main file so far.
int PaginasEscritas(sqlite3* db) {
    int actual = 0, maximo = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &actual, &maximo, 0);
    return actual;
}

// The copy of a checked restore, as one write into the database. Why it
// failed, and what the file is then, or nothing; `hecha` says whether the
// file holds the backup, whole, all the same (its last step failed).
QString CopiaRestauracion(const PlanDeRestauracion& plan, int esperaSegundos, bool* hecha) {
    const QString& archivo = plan.archivo;
    int rc = SQLITE_OK;
    Conexion hacia = Abre(archivo, SQLITE_OPEN_READWRITE, &rc);
    if (rc != SQLITE_OK) return MotivoSqlite(rc, hacia.get());
    sqlite3_busy_timeout(hacia.get(), Milisegundos(esperaSegundos));
    // In the journal mode every program runs the file in, checked before
    // anything is written: the copy is then undone through the rollback
    // journal. A file in WAL mode that cannot be switched is refused, its
    // content as it was, unless another program keeps it open in WAL mode:
    // then it is restored as it is (its digest, and the verdict, read it
    // with its -wal).
    const Modo modoAntes = AlDiario(hacia.get(), esperaSegundos);
    if (!modoAntes.por.isEmpty()) {
        if (!modoAntes.wal) return modoAntes.por;
        return QStringLiteral("la base de datos está en modo WAL (lo dejó así una versión anterior del programa u otra "
                              "herramienta: lo último que se grabó puede estar en su registro, '%1-wal'), y se restaura "
                              "con el diario (-journal) con que la usa este sistema; no se pudo pasar al diario: %2 No "
                              "se restauró nada: su contenido quedó como estaba.%3")
            .arg(archivo, modoAntes.por,
                 HayNombre(archivo + QStringLiteral("-wal"))
                     ? QStringLiteral(" Su registro (-wal) es parte de ella: no lo borre ni lo mueva.")
                     : QString());
    }
    if (modoAntes.ajena)
        if (const QString por = PaginasQueNoCaben(hacia.get(), plan.desde.get()); !por.isEmpty()) return por;
    // What the file holds before the copy: a failed copy is told by the
    // file's content, read again and compared with it and with the backup.
    const QByteArray resumenAntes = ResumenDe(hacia.get());
    sqlite3_backup* b = sqlite3_backup_init(hacia.get(), "main", plan.desde.get(), "main");
    if (!b) return MotivoSqlite(sqlite3_extended_errcode(hacia.get()), hacia.get());
    const int escritasAntes = PaginasEscritas(hacia.get());
    errno = 0;
    rc = sqlite3_backup_step(b, -1);
    // The cause is the failure that stopped the copy, read as the step
    // returns (the system error of its failed call, which SQLite only
    // records on the connection later), before anything else is tried on
    // the file: the undo's own failure, say a journal another program
    // removed, would otherwise be the one told. And whether the copy had
    // written any page of the file by then.
    const int errnoDelPaso = errno;
    QString por;
    bool escrito = false;
    if (rc != SQLITE_DONE) {
        por = MotivoSqlite(rc, hacia.get(), esperaSegundos, QStringLiteral("completar la copia"), errnoDelPaso);
        escrito = PaginasEscritas(hacia.get()) > escritasAntes;
    }
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) {
        const unsigned version = MarcaRespaldo::VersionDeDatos(hacia.get());
        // A backup in WAL mode gave the file its first page, whose header
        // says WAL: the restored file goes to the rollback journal too.
        if (const QString enDiario = EnElDiario(hacia.get(), esperaSegundos); !enDiario.isEmpty()) {
            *hecha = true;
            return QStringLiteral("la base de datos tiene el contenido del respaldo, entero, pero ") + enDiario;
        }
        // The restored file is the backup until its first change of the
        // data: its mark records the counter the restore left (not the
        // backup's).
        if (plan.origen.EsRespaldo()) MarcaRespaldo::Renueva(hacia.get(), version);
        return {};
    }
    hacia.reset();
    // Another program's lock: nothing was written.
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) return por;
    Veredicto v;
    QString enDiario;
    const bool leida = AbreYLee(archivo, esperaSegundos, [&](sqlite3* db) {
        v = LeeTrasLaFalla(db, resumenAntes, plan.desde.get());
        if (v.queda != TrasLaFalla::ElRespaldo) return true;
        // Steps of their own: the file holds the backup whole, and was read
        // so in the transaction the verdict took. It goes to the rollback
        // journal (a backup in WAL mode gave it a header that says WAL), and
        // in place, it counts as the backup until its first change, as
        // after a restore that ended well.
        enDiario = EnElDiario(db, esperaSegundos);
        if (plan.origen.EsRespaldo()) MarcaRespaldo::Renueva(db, v.version);
        return true;
    });
    if (!leida)
        v.queda = HayNombre(archivo + QStringLiteral("-journal")) ? TrasLaFalla::ConSuDiario : TrasLaFalla::Ninguno;
    switch (v.queda) {
    case TrasLaFalla::ComoEstaba:
        if (!escrito) return por + QStringLiteral(" No se escribió nada en la base de datos: quedó como estaba.");
        return por + QStringLiteral(" La base de datos quedó como estaba antes de restaurar: lo escrito se "
                                    "deshizo y la revisión (PRAGMA integrity_check) la da por sana.");
    case TrasLaFalla::ElRespaldo:
        *hecha = true;
        return QStringLiteral("la base de datos tiene el contenido del respaldo, entero (comparada página por página "
                              "con él; la revisión, PRAGMA integrity_check, la da por sana); falló solo el último "
                              "paso de la copia: %1%2")
            .arg(por, enDiario.isEmpty() ? QString() : QStringLiteral(" Además, ") + enDiario);
    case TrasLaFalla::ConSuDiario:
        return por + QStringLiteral(" La base de datos quedó a medio escribir y no se pudo devolver a como "
                                    "estaba: su diario, '%1-journal', guarda lo que tenía y es parte de ella: "
                                    "no lo borre ni lo mueva. En cuanto se resuelva la causa, el próximo "
                                    "programa que la abra la devolverá a como estaba; compruébelo con echo "
                                    "\"PRAGMA integrity_check\" | sqlrun BASE.").arg(archivo);
    case TrasLaFalla::Ninguno: break;
    }
    // Neither: compared page by page, the file holds neither what it held
    // before the copy nor the backup.
    // A file kept in WAL mode by another program was written through its
    // log, where what a failed copy wrote never counts: no journal of it.
    const QString porQue =
        modoAntes.ajena ? QStringLiteral("la restauración escribía en su registro (-wal), donde lo que no terminó no "
                                         "cuenta, así que otro programa la cambió en cuanto la restauración la soltó, o "
                                         "quitó o cambió su registro (-wal)")
        : escrito ? QStringLiteral("lo escrito no se pudo deshacer (su diario, -journal, que guardaba lo que tenía, ya no "
                                   "estaba junto a ella: otro programa lo borró o lo movió), u otro programa la "
                                   "cambió en cuanto la restauración la soltó")
                  : QStringLiteral("la restauración no escribió nada en ella, pero otro programa la cambió en cuanto "
                                   "la restauración la soltó");
    const QString estado = !leida ? QStringLiteral("no se puede leer")
                           : v.sana ? QStringLiteral("la revisión (PRAGMA integrity_check) la da por sana")
                                    : QStringLiteral("la revisión (PRAGMA integrity_check) la da por dañada");
    // a file whose list of tables is lost is refused by the restore itself:
    // then the raw copy, with every program closed, is the way back
    const QString siRechaza = leida && v.sana ? QString()
                              : QStringLiteral(" Si la restauración la rechaza por dañada, cierre todos los programas "
                                               "y copie el respaldo sobre ella (cp), sin ningún diario (-journal) "
                                               "junto a ella.");
    return por + QStringLiteral(" La base de datos no quedó ni como estaba ni con el contenido del respaldo "
                                "(comparada página por página con los dos): %1; %2. El respaldo no se tocó: en "
                                "cuanto se resuelva la causa, vuelva a restaurarlo (sqlrun --restaurar RESPALDO "
                                "BASE), o restaure otro, antes de que un programa use la base.%3")
        .arg(porQue, estado, siRechaza);
}
}  // namespace


bool Respalda(const QString& archivo, const QString& destino, int esperaSegundos, QString* error) {
    PlanDeRespaldo plan;
    QString por = RevisaRespaldo(archivo, destino, esperaSegundos, plan);
    if (por.isEmpty()) por = CopiaRespaldo(plan, esperaSegundos);
    if (por.isEmpty()) return true;
    if (error) *error = QStringLiteral("No se pudo respaldar '%1' en '%2': %3").arg(archivo, destino, por);
    return false;
}

bool Restaura(const QString& respaldo, const QString& archivo, int esperaSegundos, QString* error) {
    PlanDeRestauracion plan;
    QString por = RevisaRestauracion(respaldo, archivo, esperaSegundos, plan);
    bool hecha = false;
    if (por.isEmpty()) por = CopiaRestauracion(plan, esperaSegundos, &hecha);
    if (por.isEmpty()) return true;
    if (error)
        *error = (hecha ? QStringLiteral("Se restauró '%1' en '%2', aunque la orden termina con un error: %3")
                        : QStringLiteral("No se restauró '%1' en '%2': %3"))
                     .arg(respaldo, archivo, por);
    return false;
}

}  // namespace BaseEmbebida

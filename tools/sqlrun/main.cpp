// sqlrun [--init] [--demo] DBFILE
// Runs T-SQL texts read from standard input through the data object, the way
// the program runs them. A line holding only GO ends one text. SELECT and
// PRAGMA texts print their rows (TAB-separated, a header of column names
// first: "PRAGMA integrity_check" answers "ok" for a sound file); every
// error of the connection's error collection is printed after each text.
// The exit status is 1 when any text left an error or a check of the file
// (PRAGMA integrity_check or quick_check) answered anything but "ok", so
// that a backup script can rely on it; 2 for usage and connection faults.
// --init creates DBFILE, a new file (a name some file already has is
// refused, never replaced), from the schema, --demo with the demo data too;
// typed at a terminal they create the file and end. A plain sqlrun at a
// terminal says on standard error that it reads statements until the end
// of input. Every name is resolved as the system resolves it (a ".." after
// a link goes up from where the link points).
//
// sqlrun --respaldar BACKUP DBFILE   copies the database into BACKUP
// sqlrun --restaurar BACKUP DBFILE   replaces the database's content by BACKUP's
// (the backup first, the live database second, in both). Both work while the
// program's windows have the database open, through SQLite's online backup,
// and wait for a save in progress up to the command time-out of the
// statistics database beside DBFILE. A backup carries a mark in its own
// header that says it is one, of which database; --respaldar writes only
// over no file, an empty file or a backup of the same kind, and a restore
// takes only a sound backup of the same kind of database (main or
// statistics), never over a backup from a file that is none. Neither writes
// a file named as SQLite names a work file of an existing file (X-journal,
// X-wal, X-shm), and both refuse when two of the files they touch (the two
// named, each one's work files) are one file. --respaldar writes its copy
// into a file of its own beside the backup (BACKUP.parcial-XXXXXX, left
// only by a run killed mid-copy) and renames it over the backup once sound. Exit status 0 when done, 1
// when not (the reason on standard error, in a sentence that says what to
// do), 2 for usage. A name that is not valid UTF-8 is refused (status 1;
// status 2 for the name of --init, --demo and a plain sqlrun), before
// anything is created or opened.
#include "../comun/NombreDado.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/NombresDeArchivo.h"
#include "platform/db/RespaldoBase.h"
#include "platform/db/ConexionSQLite.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Valor.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>
#include <iostream>
#include <sqlite3.h>
#include <iterator>
#include <string>

namespace {
QString Formatea(const Valor& v) {
    switch (v.tipo()) {
    case Valor::Tipo::Nulo: return QStringLiteral("NULL");
    case Valor::Tipo::Vacio: return {};
    case Valor::Tipo::Entero: return QString::number(v.ComoEntero());
    case Valor::Tipo::Doble:
    case Valor::Tipo::Moneda: return NumeroCorto(v.ComoDoble(), QLatin1Char('.'));
    case Valor::Tipo::Fecha: return v.ComoFecha().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Valor::Tipo::Booleano: return v.ComoBooleano() ? QStringLiteral("True") : QStringLiteral("False");
    case Valor::Tipo::Texto: return v.Texto();
    }
    return {};
}

// SQLite's I/O error (823) tells the system's error in English; when a
// work file of the database is a mount point (a file mounted over its name,
// which SQLite creates, writes and removes there), that is the cause, and it
// is named as the backup commands name it, in the error's place. Empty when
// none is.
QString TrabajoMontado(const QString& archivo) {
    for (const auto& [sufijo, que] : BaseEmbebida::Archivo::kTrabajo) {
        const QString ruta = archivo + QLatin1String(sufijo);
        if (BaseEmbebida::Archivo::EsPuntoDeMontaje(ruta))
            return QStringLiteral("%1 de la base de datos, '%2', es un punto de montaje (hay otro archivo o disco montado "
                                  "sobre ese nombre): SQLite crea y borra ahí un archivo suyo, y no puede hacerlo. "
                                  "Desmonte '%2' (umount) y vuelva a intentarlo.")
                .arg(QLatin1String(que), ruta);
    }
    return {};
}

// Runs one text; false when it left an error, or when it is a check of the
// file that found something wrong (its one row is not "ok").
bool Corre(KelvaraDatos& datos, const QString& texto, QTextStream& out) {
    if (texto.trimmed().isEmpty()) return true;
    static const QRegularExpression primera(QStringLiteral("^\\s*(\\w+)"));
    static const QRegularExpression revision(QStringLiteral("^\\s*PRAGMA\\s+(\\w+\\s*\\.\\s*)?(integrity|quick)_check\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString verbo = primera.match(texto).captured(1);
    const bool esSelect = verbo.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                          verbo.compare(QLatin1String("PRAGMA"), Qt::CaseInsensitive) == 0;
    const bool esRevision = revision.match(texto).hasMatch();
    bool sano = true;
    if (esSelect) {
        Recordset rs;
        try {
            datos.AbreRecordset(texto, rs, nullptr, 0, 1, true, true);
            QStringList cab;
            for (int i = 0; i < rs.FieldCount(); ++i) cab << rs.FieldName(i);
            out << cab.join(QLatin1Char('\t')) << '\n';
            int filas = 0;
            while (!rs.Eof()) {
                QStringList f;
                for (int i = 0; i < rs.FieldCount(); ++i) f << Formatea(rs.Fields(i));
                out << f.join(QLatin1Char('\t')) << '\n';
                if (esRevision && (++filas > 1 || f.join(QString()) != QLatin1String("ok"))) sano = false;
                rs.MoveNext();
            }
            if (esRevision && filas == 0) sano = false;
        } catch (const std::exception&) {
            // the failure is in the error collection, printed below
        }
    } else {
        datos.EjecutaSQL(texto);
    }
    Errores& e = datos.Conexion().Errors();
    const bool bien = e.Count() == 0 && sano;
    bool deDisco = false;
    for (const ErrorBD& x : e) deDisco = deDisco || x.NativeError == 823;
    // a work file mounted over is the cause, said in its place
    const QString montado = deDisco ? TrabajoMontado(datos.BaseDatosSesion) : QString();
    for (const ErrorBD& x : e)
        if (montado.isEmpty() || x.NativeError != 823) out << "error " << x.NativeError << ": " << x.Description << '\n';
    e.Clear();
    out.flush();
    if (!montado.isEmpty()) std::fprintf(stderr, "sqlrun: %s\n", montado.toLocal8Bit().constData());
    return bien;
}
QString Absoluto(const char* argumento) { return NombreDado(QFile::decodeName(argumento)); }

// A name whose bytes are not UTF-8 would be created, written or read under
// another name (each wrong byte replaced): refused, saying so.
bool NombreUtf8(const char* argumento) {
    const QByteArray nombre(argumento);
    if (QString::fromUtf8(nombre).toUtf8() == nombre) return true;
    std::fprintf(stderr,
                 "sqlrun: el nombre '%s' no es un texto UTF-8 válido, y el archivo se escribiría o leería "
                 "con otro nombre: no se hizo nada. Use un nombre escrito en UTF-8 (cambie el nombre del "
                 "archivo o de su carpeta).\n",
                 QString::fromUtf8(nombre).toUtf8().constData());
    return false;
}

// The folder the name is in, as typed (its ".." kept for the system).
QString CarpetaDe(const QString& nombre) {
    const qsizetype barra = nombre.lastIndexOf(QLatin1Char('/'));
    return barra <= 0 ? QStringLiteral("/") : nombre.left(barra);
}

// The command time-out (seconds) of the statistics database beside the
// file, as the program reads it at start-up: 360 when there is none.
int TiempoDeEspera(const QString& archivo) {
    const QString carpeta = BaseEmbebida::RutaResuelta(CarpetaDe(archivo));
    if (carpeta.isEmpty()) return 360;
    const QString estadisticas = carpeta + QStringLiteral("/RB_MOLVENTIPRAC.db");
    if (!QFileInfo(estadisticas).isFile()) return 360;
    // Read only, one wait of a second at most: this look writes nothing and
    // plays no journal back (the file, or a file named as its work file, may
    // be one the command is asked to copy, and is judged there first).
    sqlite3* db = nullptr;
    int t = 0;
    if (sqlite3_open_v2(estadisticas.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        RegistraFuncionesTSQL(db);  // the collation of CLAVE
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            t = EnteroPar16(NumeroInicial(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return t > 0 ? t : 360;
}

const char kUso[] = "uso: sqlrun [--init] [--demo] ARCHIVO\n"
                    "     sqlrun --respaldar RESPALDO ARCHIVO\n"
                    "     sqlrun --restaurar RESPALDO ARCHIVO\n";

// --respaldar / --restaurar
int Copia(const QString& orden, const QString& respaldo, const QString& archivo) {
    QString error;
    const bool hecho = orden == QLatin1String("--respaldar")
                           ? BaseEmbebida::Respalda(archivo, respaldo, TiempoDeEspera(archivo), &error)
                           : BaseEmbebida::Restaura(respaldo, archivo, TiempoDeEspera(archivo), &error);
    if (!hecho) std::fprintf(stderr, "sqlrun: %s\n", error.toLocal8Bit().constData());
    return hecho ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    if (argc >= 2 && (qstrcmp(argv[1], "--respaldar") == 0 || qstrcmp(argv[1], "--restaurar") == 0)) {
        if (argc != 4) {
            std::fprintf(stderr, "%s", kUso);
            return 2;
        }
        if (!NombreUtf8(argv[2]) || !NombreUtf8(argv[3])) return 1;
        return Copia(QString::fromLocal8Bit(argv[1]), Absoluto(argv[2]), Absoluto(argv[3]));
    }
    bool init = false, demo = false;
    const char* nombre = nullptr;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--init")) init = true;
        else if (a == QLatin1String("--demo")) demo = true;
        else if (!nombre && !a.startsWith(QLatin1String("--"))) nombre = argv[i];
        else {
            std::fprintf(stderr, "%s", kUso);
            return 2;
        }
    }
    if (!nombre) {
        std::fprintf(stderr, "%s", kUso);
        return 2;
    }
    if (!NombreUtf8(nombre)) return 2;
    const QString dado = Absoluto(nombre);
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    if (init || demo) {
        QString error;
        if (!BaseEmbebida::Crea(dado, demo, &error)) {
            std::fprintf(stderr, "sqlrun: %s\n", error.toLocal8Bit().constData());
            return 2;
        }
        // typed at a terminal, creating is the whole command
        if (terminal) {
            std::fprintf(stderr, "sqlrun: se creó '%s'.\n", dado.toLocal8Bit().constData());
            return 0;
        }
    }
    // the file the system names: a ".." after a link goes up from where it points
    const QString archivo = BaseEmbebida::RutaResuelta(dado);
    if (archivo.isEmpty()) {
        std::fprintf(stderr, "sqlrun: la carpeta de '%s' no existe. Créela o indique otra.\n",
                     dado.toLocal8Bit().constData());
        return 2;
    }
    if (terminal && !init && !demo) {
        // nobody is left at a silent cursor
        std::fprintf(stderr,
                     "sqlrun: se leen instrucciones de la entrada hasta su fin (Ctrl+D en una terminal); una línea "
                     "con solo GO termina cada texto.\n");
    }
    KelvaraDatos datos;
    datos.ServidorSesion = QStringLiteral("sqlite");
    datos.BaseDatosSesion = archivo;
    if (!datos.Conectar()) {
        const QString montado = TrabajoMontado(archivo);
        const QString por = montado.isEmpty() ? datos.UltimoErrorConexion()
                                              : QStringLiteral("No se pudo abrir la base de datos '%1': %2")
                                                    .arg(archivo, montado);
        std::fprintf(stderr, "sqlrun: %s\n", por.toLocal8Bit().constData());
        return 2;
    }
    QTextStream out(stdout);
    const std::string entrada((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const QString todo = QString::fromUtf8(entrada.data(), qsizetype(entrada.size()));
    static const QRegularExpression go(QStringLiteral("^[ \\t]*GO[ \\t]*\\r?$"), QRegularExpression::CaseInsensitiveOption);
    QString texto;
    bool bien = true;
    qsizetype desde = 0;
    while (desde < todo.size()) {
        qsizetype fin = todo.indexOf(QLatin1Char('\n'), desde);
        const qsizetype hasta = fin < 0 ? todo.size() : fin + 1;
        const QString linea = todo.mid(desde, hasta - desde);
        QString sinFin = linea;
        if (sinFin.endsWith(QLatin1Char('\n'))) sinFin.chop(1);
        if (go.match(sinFin).hasMatch()) {
            bien = Corre(datos, texto, out) && bien;
            texto.clear();
        } else {
            texto += linea;
        }
        desde = hasta;
    }
    bien = Corre(datos, texto, out) && bien;
    return bien ? 0 : 1;
}

#include "DefinicionesConsulta.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/db/NombresDeArchivo.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Texts of these files are single-byte; a character the code page cannot
// hold becomes "?".
QByteArray Bytes(const QString& t) { return t.toLatin1(); }

QByteArray Campo(const QString& texto, int largo) {
    QByteArray b = Bytes(texto).left(largo);
    if (b.size() < largo) b.append(QByteArray(largo - b.size(), ' '));
    return b;
}

QByteArray Nombre(const QString& ruta) { return QFile::encodeName(ruta); }

// Why the system refused `que` ("crear la carpeta '…'", "escribir en la
// carpeta '…'") with the error `e`, in a sentence.
QString Causa(int e, const QString& que) {
    switch (e) {
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para %1 (permiso denegado)").arg(que);
    case EROFS: return QStringLiteral("no se puede %1: el disco está montado como de solo lectura").arg(que);
    case ENOSPC:
    case EDQUOT: return QStringLiteral("no se puede %1: el disco está lleno").arg(que);
    case EFBIG: return QStringLiteral("no se puede %1: ").arg(que) + BaseEmbebida::Archivo::PorLimiteDeTamano();
    default:
        return QStringLiteral("no se puede %1 (error del sistema %2: %3)")
            .arg(que)
            .arg(e)
            .arg(QString::fromLocal8Bit(std::strerror(e)));
    }
}

// What stands at a name that should be a folder or a file, in Spanish ("una
// carpeta"); empty when nothing does.
QString QueHay(const QString& ruta) {
    const BaseEmbebida::Archivo::Identidad id = BaseEmbebida::Archivo::IdentidadDe(ruta);
    if (!id.existe) return {};
    return id.tipo == S_IFREG ? QStringLiteral("un archivo") : BaseEmbebida::Archivo::QueEs(ruta, id.tipo);
}

// Makes `carpeta` and the folders above it that are missing. False, with
// the true cause, when one cannot be made or something else has its name.
bool HaceCarpeta(const QString& carpeta, QString* error) {
    const QString limpia = QDir::cleanPath(QDir(carpeta).absolutePath());
    QString ruta;
    for (const QString& parte : limpia.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString arriba = ruta.isEmpty() ? QStringLiteral("/") : ruta;
        ruta += QLatin1Char('/') + parte;
        struct stat st {};
        if (::stat(Nombre(ruta).constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            if (error)
                *error = QStringLiteral("en '%1' hay %2 donde debería haber una carpeta").arg(ruta, QueHay(ruta));
            return false;
        }
        int e = errno;
        if (e == ENOENT) {
            if (::mkdir(Nombre(ruta).constData(), 0777) == 0) continue;
            e = errno;
            // another program made it in between
            if (e == EEXIST && ::stat(Nombre(ruta).constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            if (error)
                *error = Causa(e, QStringLiteral("crear la carpeta '%1' en '%2'").arg(ruta, arriba));
            return false;
        }
        if (error) *error = Causa(e, QStringLiteral("entrar en la carpeta '%1'").arg(arriba));
        return false;
    }
    return true;
}

// Writes the whole content into a new file of this writer's own beside
// `archivo`, flushed to disk, and gives its name. The name is made with
// O_EXCL, so no other writer's file is ever opened, emptied or moved: two
// programs writing at once each write their own.
bool EscribeTemporal(const QString& archivo, const QByteArray& contenido, QString* temporal, QString* error) {
    const QString carpeta = QFileInfo(archivo).absolutePath();
    int fd = -1;
    for (int intento = 0; fd < 0 && intento < 100; ++intento) {
        *temporal = archivo + QStringLiteral(".%1.tmp").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        fd = ::open(Nombre(*temporal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            if (error) *error = Causa(errno, QStringLiteral("escribir en la carpeta '%1'").arg(carpeta));
            return false;
        }
    }
    if (fd < 0) {
        if (error) *error = Causa(EEXIST, QStringLiteral("escribir en la carpeta '%1'").arg(carpeta));
        return false;
    }
    qsizetype hecho = 0;
    int e = 0;
    while (e == 0 && hecho < contenido.size()) {
        const ssize_t n = ::write(fd, contenido.constData() + hecho, size_t(contenido.size() - hecho));
        if (n > 0) hecho += n;
        else if (n < 0 && errno != EINTR) e = errno;
        else if (n == 0) e = ENOSPC;
    }
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) {
        ::unlink(Nombre(*temporal).constData());
        if (error) *error = Causa(e, QStringLiteral("escribir en la carpeta '%1'").arg(carpeta));
        return false;
    }
    return true;
}

// Puts `temporal` in the place of `destino` in one step: either the old file
// or the new one is there, never a half-written one. With `reemplaza`
// false a file another program put there first is left as it is (and
// *yaEstaba says so).
bool Coloca(const QString& temporal, const QString& destino, bool reemplaza, bool* yaEstaba, QString* error) {
    const QByteArray t = Nombre(temporal), d = Nombre(destino);
    int rc = reemplaza ? std::rename(t.constData(), d.constData()) : ::link(t.constData(), d.constData());
    int e = rc == 0 ? 0 : errno;
    // a disk without hard links: the name is taken by a move once it is
    // seen free
    if (!reemplaza && rc != 0 && (e == EPERM || e == EOPNOTSUPP || e == ENOSYS) &&
        !BaseEmbebida::Archivo::HayNombre(destino)) {
        reemplaza = true;
        rc = std::rename(t.constData(), d.constData());
        e = rc == 0 ? 0 : errno;
    }
    if (!reemplaza || rc != 0) ::unlink(t.constData());
    if (rc == 0) return true;
    if (!reemplaza && e == EEXIST) {
        if (yaEstaba) *yaEstaba = true;
        return true;
    }
    if (error) *error = Causa(e, QStringLiteral("poner '%1' en la carpeta '%2'").arg(QFileInfo(destino).fileName(),
                                                                                      QFileInfo(destino).absolutePath()));
    return false;
}

QString ConComillas(const QString& t) { return QLatin1Char('"') + t + QLatin1Char('"'); }

// One line of the column-width file: two texts in double quotes separated by
// a comma. False when the line is not in that form.
bool LeeLineaAnchos(const QString& linea, QString* tabla, QString* anchos) {
    const QString l = RecortaBlancos(linea);
    if (!l.startsWith(QLatin1Char('"'))) return false;
    const int finTabla = l.indexOf(QLatin1Char('"'), 1);
    if (finTabla < 0) return false;
    int i = finTabla + 1;
    while (i < l.size() && l[i] == QLatin1Char(' ')) ++i;
    if (i >= l.size() || l[i] != QLatin1Char(',')) return false;
    ++i;
    while (i < l.size() && l[i] == QLatin1Char(' ')) ++i;
    if (i >= l.size() || l[i] != QLatin1Char('"')) return false;
    const int finAnchos = l.indexOf(QLatin1Char('"'), i + 1);
    if (finAnchos < 0 || RecortaBlancos(l.mid(finAnchos + 1)).size() != 0) return false;
    *tabla = l.mid(1, finTabla - 1);
    *anchos = l.mid(i + 1, finAnchos - i - 1);
    return true;
}

struct DefinicionTropa {
    const char* tabla;
    const char* titulo;
    const char* campos;
    const char* anchos;
};

const DefinicionTropa kTropa[] = {
    {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
     "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
    {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
     "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
};

}  // namespace

namespace ArchivoDefiniciones {

QByteArray Registro(const DefinicionConsulta& d) {
    QByteArray r;
    r.reserve(LargoRegistro);
    r += Campo(d.Titulo, LargoTitulo);
    r += Campo(d.Tabla, LargoTabla);
    r += Campo(d.Campos, LargoCampos);
    r += Campo(d.Filtro, LargoFiltro);
    r += "\r\n";
    return r;
}

DefinicionConsulta LeeRegistro(const QByteArray& registro) {
    const QByteArray r = registro.left(LargoRegistro);
    DefinicionConsulta d;
    d.Titulo = QString::fromLatin1(r.mid(0, LargoTitulo));
    d.Tabla = QString::fromLatin1(r.mid(LargoTitulo, LargoTabla));
    d.Campos = QString::fromLatin1(r.mid(LargoTitulo + LargoTabla, LargoCampos));
    d.Filtro = QString::fromLatin1(r.mid(LargoTitulo + LargoTabla + LargoCampos, LargoFiltro));
    return d;
}

QVector<DefinicionConsulta> Lee(const QString& archivo, bool* existe) {
    QVector<DefinicionConsulta> r;
    const QFileInfo info(archivo);
    const bool hay = !archivo.isEmpty() && info.exists() && info.isFile();
    if (existe) *existe = hay;
    if (!hay) return r;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return r;
    const QByteArray todo = f.readAll();
    const int cantidad = int(todo.size() / LargoRegistro);
    r.reserve(cantidad);
    for (int k = 0; k < cantidad; ++k) {
        r.push_back(LeeRegistro(todo.mid(qsizetype(k) * LargoRegistro, LargoRegistro)));
        r.back().Archivo = archivo;
    }
    return r;
}

// Whether the two names reach one file (a link to it, a path through ".."),
// told by device and inode; by their text only while either reaches none.
static bool MismoArchivo(const QString& a, const QString& b) {
    const BaseEmbebida::Archivo::Identidad x = BaseEmbebida::Archivo::IdentidadDe(a),
                                           y = BaseEmbebida::Archivo::IdentidadDe(b);
    if (x.alcanzado && y.alcanzado) return x.dev == y.dev && x.ino == y.ino;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QVector<DefinicionConsulta> LeeConAgregadas(const QString& archivo, bool* existe) {
    QVector<DefinicionConsulta> r = Lee(archivo, existe);
    const QString propio = ArchivoConsultasUsuario();
    if (propio.isEmpty() || archivo.isEmpty() || MismoArchivo(propio, archivo)) return r;
    for (const DefinicionConsulta& d : Lee(propio))
        if (EsAgregada(d.Tabla)) r.push_back(d);
    return r;
}

bool EsAgregada(const QString& tabla) {
    const QString t = TablaComparable(tabla);
    for (const DefinicionTropa& d : kTropa)
        if (t.compare(QLatin1String(d.tabla), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TablaComparable(const QString& tabla) {
    return RecortaBlancos(gFunciones().QuitaCaracteres(tabla, QChar(0), QChar(255)));
}

const DefinicionConsulta* Busca(const QVector<DefinicionConsulta>& registros, const QString& tabla) {
    const QString buscada = RecortaBlancos(tabla);
    for (const DefinicionConsulta& d : registros)
        if (TablaComparable(d.Tabla).compare(buscada, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

bool EscribeEntero(const QString& archivo, const QByteArray& contenido, QString* error, bool reemplaza, bool* yaEstaba) {
    if (yaEstaba) *yaEstaba = false;
    QString temporal;
    if (!EscribeTemporal(archivo, contenido, &temporal, error)) return false;
    return Coloca(temporal, archivo, reemplaza, yaEstaba, error);
}

bool Agrega(const QString& archivo, const QVector<DefinicionConsulta>& nuevos, QString* error,
            const QVector<DefinicionConsulta>& alComenzar) {
    QByteArray contenido;
    const QString hay = QueHay(archivo);
    if (hay == QLatin1String("un archivo")) {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = Causa(errno, QStringLiteral("leer '%1'").arg(archivo));
            return false;
        }
        contenido = f.readAll();
    } else if (!hay.isEmpty()) {
        // a folder or a FIFO is never opened, nor replaced
        if (error) *error = QStringLiteral("en '%1' hay %2, no un archivo").arg(archivo, hay);
        return false;
    } else {
        for (const DefinicionConsulta& d : alComenzar) contenido += Registro(d);
    }
    // The next record goes after the last whole one: a partial record at
    // the end is written over.
    const qsizetype enteros = contenido.size() / LargoRegistro;
    if (enteros + nuevos.size() > MaximoRegistros) {
        if (error) *error = QStringLiteral("El archivo de consultas no admite mas registros");
        return false;
    }
    contenido.truncate(enteros * LargoRegistro);
    for (const DefinicionConsulta& d : nuevos) contenido += Registro(d);
    return EscribeEntero(archivo, contenido, error);
}

QVector<DefinicionConsulta> Predeterminadas() {
    struct Fila { const char* tabla; const char* titulo; const char* campos; };
    static const Fila filas[] = {
        {"V_MA_ARTICULOS", "ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"VT_CLIENTES", "CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"VT_PROVEEDORES", "PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"MA_CONTACTOS", "CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"V_TA_VENDEDORES", "VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"V_TA_TECNICOS", "TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"V_MA_MANTENIMIENTOS", "MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"MA_CUENTAS", "CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"V_TA_Tareas  ", "TAREAS", "|Descripcion|IdTarea| "},
        {"V_TA_UnidadNegocio", "UnidadNegocio", "|Descripcion|Codigo|"},
        {"V_TA_DEPOSITO", "DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    QVector<DefinicionConsulta> r;
    for (const Fila& f : filas) {
        DefinicionConsulta d;
        d.Titulo = RecortaBlancos(QString::fromLatin1(f.titulo));
        d.Tabla = QString::fromLatin1(f.tabla);
        d.Campos = RecortaBlancos(QString::fromLatin1(f.campos));
        r.push_back(d);
    }
    return r;
}

}  // namespace ArchivoDefiniciones

QString CarpetaProgramaConBarra() { return gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma()); }

// The program names the file in two spellings; on a file system that tells
// letter case apart they must still be the one file, so one spelling is used.
QString ArchivoConsultasPrograma() { return CarpetaProgramaConBarra() + QStringLiteral("consultas.dnl"); }

QString ArchivoAnchosConsulta() {
    const QString carpeta = CarpetaDatosUsuario();
    return carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/CONSULTASLEN.DNL");
}

QString PorQueNoHayDefiniciones(const QString& archivo) {
    QString motivo;
    if (archivo.isEmpty()) {
        ArchivoConsultasUsuario(&motivo);
        return QStringLiteral("no hay dónde tener el archivo de definiciones de consulta: %1").arg(motivo);
    }
    const QString hay = QueHay(archivo);
    if (hay.isEmpty())
        return QStringLiteral("no se encontró el archivo de definiciones de consulta \"%1\" ni se lo pudo escribir. "
                              "Revise el error anotado en DNERR.LOG.")
            .arg(archivo);
    if (hay != QLatin1String("un archivo"))
        return QStringLiteral("en \"%1\" hay %2, no el archivo de definiciones de consulta. Mueva o cambie de nombre "
                              "lo que está allí, y el programa escribirá el archivo al iniciar.")
            .arg(archivo, hay);
    if (!QFileInfo(archivo).isReadable())
        return QStringLiteral("no hay permiso para leer el archivo de definiciones de consulta \"%1\". Dé permiso de "
                              "lectura sobre él.")
            .arg(archivo);
    return {};
}

void DefineConsultas(const QString& archivo) {
    const auto falla = [&](const QString& por) {
        throw Falla(75, QStringLiteral("No se pudo escribir el archivo de definiciones de consulta '%1': %2").arg(archivo, por),
                    QStringLiteral("DefineConsultas"));
    };
    if (archivo.isEmpty()) {
        QString motivo;
        ArchivoConsultasUsuario(&motivo);
        throw Falla(75, QStringLiteral("No hay dónde escribir el archivo de definiciones de consulta: %1").arg(motivo),
                    QStringLiteral("DefineConsultas"));
    }
    const QString hay = QueHay(archivo);
    if (hay == QLatin1String("un archivo")) return;  // another start wrote it in between
    if (!hay.isEmpty()) falla(QStringLiteral("en su lugar hay %1. Mueva o cambie de nombre lo que está allí.").arg(hay));
    QString error;
    if (!HaceCarpeta(QFileInfo(archivo).absolutePath(), &error)) falla(error);
    QByteArray contenido;
    for (const DefinicionConsulta& d : ArchivoDefiniciones::Predeterminadas()) contenido += ArchivoDefiniciones::Registro(d);
    // Without replacing: when two programs start at once, the one that comes
    // second leaves the first one's file as it is.
    if (!ArchivoDefiniciones::EscribeEntero(archivo, contenido, &error, false)) falla(error);
}

void DefineConsultasTropa(const QString& tabla) {
    for (const DefinicionTropa& t : kTropa) {
        if (tabla.compare(QLatin1String(t.tabla), Qt::CaseInsensitive) != 0) continue;
        DefinicionConsulta d;
        d.Titulo = QString::fromLatin1(t.titulo);
        d.Tabla = tabla;
        d.Campos = QString::fromLatin1(t.campos);
        // Into the user's own file, also when the searches read an
        // installed one: an installed file is only read (the searches take
        // these definitions from the user's file after it). A file begun
        // here starts with the defaults, as the start-up writes it. A
        // failure leaves the file as it was; the search then goes on
        // without a definition.
        const QString archivo = ArchivoConsultasUsuario();
        if (archivo.isEmpty() || !HaceCarpeta(QFileInfo(archivo).absolutePath(), nullptr)) return;
        ArchivoDefiniciones::Agrega(archivo, {d}, nullptr, ArchivoDefiniciones::Predeterminadas());
        GrabaAnchosConsulta(tabla, QString::fromLatin1(t.anchos));
        return;
    }
}

void GrabaAnchosConsulta(const QString& tabla, const QString& anchos) {
    const QString viejo = ArchivoAnchosConsulta();
    if (viejo.isEmpty() || !HaceCarpeta(QFileInfo(viejo).absolutePath(), nullptr)) return;

    QByteArray contenido;
    const QString hay = QueHay(viejo);
    if (!hay.isEmpty()) {
        // An old file that cannot be read (or something else of its name)
        // is kept as it is rather than replaced by one line.
        QFile f(viejo);
        if (hay != QLatin1String("un archivo") || !f.open(QIODevice::ReadOnly)) return;
        const QList<QByteArray> lineas = f.readAll().split('\n');
        for (QByteArray linea : lineas) {
            if (linea.endsWith('\r')) linea.chop(1);
            QString t, a;
            // A line that is not two quoted texts is dropped; the copy still
            // goes on to the end of the file.
            if (!LeeLineaAnchos(QString::fromLatin1(linea), &t, &a)) continue;
            if (t.compare(tabla, Qt::CaseInsensitive) == 0) continue;
            contenido += Bytes(ConComillas(t) + QLatin1Char(',') + ConComillas(a)) + "\r\n";
        }
        f.close();
    }
    contenido += Bytes(ConComillas(tabla) + QLatin1Char(',') + ConComillas(anchos)) + "\r\n";

    // Only a completely written new file replaces the old one.
    ArchivoDefiniciones::EscribeEntero(viejo, contenido, nullptr);
}

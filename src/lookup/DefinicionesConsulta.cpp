#include "DefinicionesConsulta.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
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

// Moves `temporal` over `destino` in one step: either the old file or the
// new one is there, never a half-written one.
bool Reemplaza(const QString& temporal, const QString& destino, QString* error) {
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0) {
        if (error) *error = QStringLiteral("No se pudo reemplazar %1").arg(destino);
        QFile::remove(temporal);
        return false;
    }
    return true;
}

// Writes the whole content to `temporal`, flushed to disk.
bool EscribeTemporal(const QString& temporal, const QByteArray& contenido, QString* error) {
    QFile f(temporal);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = f.errorString();
        return false;
    }
    const bool ok = f.write(contenido) == contenido.size() && f.flush() && ::fsync(f.handle()) == 0;
    if (!ok && error) *error = f.errorString();
    f.close();
    if (!ok) QFile::remove(temporal);
    return ok;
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
    for (int k = 0; k < cantidad; ++k) r.push_back(LeeRegistro(todo.mid(qsizetype(k) * LargoRegistro, LargoRegistro)));
    return r;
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

bool EscribeEntero(const QString& archivo, const QByteArray& contenido, QString* error) {
    const QString temporal = archivo + QStringLiteral(".tmp");
    if (!EscribeTemporal(temporal, contenido, error)) return false;
    return Reemplaza(temporal, archivo, error);
}

bool Agrega(const QString& archivo, const QVector<DefinicionConsulta>& nuevos, QString* error) {
    QByteArray contenido;
    if (QFileInfo::exists(archivo)) {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = f.errorString();
            return false;
        }
        contenido = f.readAll();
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

QString ArchivoAnchosConsulta() { return CarpetaProgramaConBarra() + QStringLiteral("CONSULTASLEN.DNL"); }

void DefineConsultas(const QString& archivo) {
    QString error;
    // the user's data folder may not be there yet
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    if (!ArchivoDefiniciones::Agrega(archivo, ArchivoDefiniciones::Predeterminadas(), &error))
        throw Falla(75, QStringLiteral("Error de acceso a la ruta o el archivo: %1 (%2)").arg(archivo, error),
                    QStringLiteral("DefineConsultas"));
}

void DefineConsultasTropa(const QString& tabla) {
    for (const DefinicionTropa& t : kTropa) {
        if (tabla.compare(QLatin1String(t.tabla), Qt::CaseInsensitive) != 0) continue;
        DefinicionConsulta d;
        d.Titulo = QString::fromLatin1(t.titulo);
        d.Tabla = tabla;
        d.Campos = QString::fromLatin1(t.campos);
        // A failure leaves the file as it was; the search then goes on
        // without a definition.
        const QString archivo = ArchivoConsultasVigente();
        QDir().mkpath(QFileInfo(archivo).absolutePath());
        ArchivoDefiniciones::Agrega(archivo, {d});
        GrabaAnchosConsulta(tabla, QString::fromLatin1(t.anchos));
        return;
    }
}

void GrabaAnchosConsulta(const QString& tabla, const QString& anchos) {
    const QString viejo = ArchivoAnchosConsulta();
    const QString nuevo = CarpetaProgramaConBarra() + QStringLiteral("CONSULTASLEN.AUX");

    QByteArray contenido;
    QFile f(viejo);
    if (f.exists()) {
        // An old file that cannot be read is kept as it is rather than
        // replaced by one line.
        if (!f.open(QIODevice::ReadOnly)) return;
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
    if (EscribeTemporal(nuevo, contenido, nullptr)) Reemplaza(nuevo, viejo, nullptr);
}

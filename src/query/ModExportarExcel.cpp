#include "ModExportarExcel.h"
#include "platform/AccionDelUsuario.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/ui/Grilla.h"
#include "startup/Configuracion.h"
#include "startup/Dll_Display.h"
#include "startup/Globales.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <xlsxwriter.h>

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");
// The system colour "information background" a grid cell may carry.
constexpr long kFondoInformacion = 0x80000018L;
// The banner is repainted at most this often (milliseconds).
constexpr int kIntervaloCartel = 250;

bool gExportando = false;
std::function<QString()> gCarpeta;
std::function<bool(const QString&)> gAbre;

bool SinPantalla() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

QString CarpetaExportacion() {
    if (gCarpeta) return gCarpeta();
    QString c = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (c.isEmpty() || !QDir().mkpath(c)) c = QDir::homePath();
    return c;
}

bool AbreArchivo(const QString& ruta) {
    if (gAbre) return gAbre(ruta);
    if (SinPantalla()) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

void AvisaFalla(const QString& texto) { MsgBox(texto, Estilo::Exclamacion, kAviso); }

// Repaints the banner only every so often, so that a long export does not
// spend its time drawing.
class CartelMedido {
public:
    void Muestra(const QString& l1, const QString& l2, const QString& l3, bool siempre = false) {
        if (!siempre && reloj_.isValid() && reloj_.elapsed() < kIntervaloCartel) return;
        reloj_.start();
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, l1, l2, l3);
    }

private:
    QElapsedTimer reloj_;
};

// 0x00BBGGRR as the spreadsheet's 0xRRGGBB. A system colour is not a colour
// a sheet knows: the information background becomes its usual pale yellow,
// any other white.
lxw_color_t ColorPlanilla(long bgr) {
    if (bgr == 0) return 0xFFFFFF;
    if (bgr == kFondoInformacion) return 0xFFFFE1;
    if (bgr < 0 || bgr > 0xFFFFFF) return 0xFFFFFF;
    return lxw_color_t(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

// Days since 30/12/1899 with the time of day as the fraction: the number a
// sheet keeps a date as.
double SerialFecha(const QDateTime& f) {
    const qint64 dias = QDate(1899, 12, 30).daysTo(f.date());
    return double(dias) + f.time().msecsSinceStartOfDay() / 86400000.0;
}

// Control characters are written as the .xlsx writes them (_xHHHH_), so the
// file never carries a raw one; tab and line feed stay as they are.
QString SinControles(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (const QChar ch : t) {
        const ushort u = ch.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A)
            r += QStringLiteral("_x") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                 QLatin1Char('_');
        else r += ch;
    }
    return r;
}

QString CeldaHTML(const QString& t) { return SinControles(t).toHtmlEscaped(); }

// A spreadsheet that imports the table may take a cell beginning with one of
// these as a formula; an apostrophe before it keeps it text. Numbers (a
// negative amount among them) are left alone.
QString TextoNoFormula(const QString& t) {
    int i = 0;
    while (i < t.size() && t.at(i).isSpace()) ++i;
    if (i == t.size() || !QStringLiteral("=+-@").contains(t.at(i))) return t;
    const QString recortado = t.trimmed();
    KelvaraFunciones& fn = gFunciones();
    if (fn.EsNumerico(recortado) || fn.TextoAMoneda(recortado) < 0) return t;
    return t.left(i) + QLatin1Char('\'') + t.mid(i);
}

}  // namespace

void EstableceCarpetaExportacion(std::function<QString()> carpeta) { gCarpeta = std::move(carpeta); }
void EstableceAbreArchivo(std::function<bool(const QString&)> abre) { gAbre = std::move(abre); }

QString EspaciosHTML(int cantidad) {
    if (cantidad == 1) return QStringLiteral("&nbsp");
    // One whole entity per space; a count below 1 gives no space at all.
    return QStringLiteral("&nbsp;").repeated(qMax(cantidad, 0));
}

QByteArray AWindows1252(const QString& texto) {
    // The code points of bytes 0x80 to 0x9F; 0 where the code page has none.
    static const char16_t altos[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray b;
    b.reserve(texto.size());
    const QList<uint> puntos = texto.toUcs4();
    for (uint u : puntos) {
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(char(u));
            continue;
        }
        int byte = -1;
        for (int i = 0; i < 32; ++i)
            if (altos[i] && altos[i] == u) byte = 0x80 + i;
        if (byte >= 0) b.append(char(byte));
        else b.append("&#" + QByteArray::number(u) + ';');
    }
    return b;
}

QString NombreUnico(const QString& carpeta, const QString& extension) {
    const QTime t = Reloj::Ahora().time();
    const QString base = QStringLiteral("PL") + QString::number(t.hour()) + QString::number(t.minute()) +
                         QString::number(t.second());
    QDir dir(carpeta);
    QString ruta = dir.filePath(base + extension);
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = dir.filePath(base + QLatin1Char('-') + QString::number(n) + extension);
    return ruta;
}

bool GeneraHTML(const QString& ruta, Grilla& grilla, const QString& titulo, QString& error) {
    const QString tituloHtml = titulo.isEmpty() ? QStringLiteral("Detalle Remitos") : titulo;
    const QString comillas = QStringLiteral("\"");
    QStringList l;
    l << QStringLiteral("<html>") << QString() << QStringLiteral("</head>") << QString();
    // No background picture: the file travels (mail, another machine) and
    // must name no folder of the machine that wrote it; the picture was
    // never supplied anyway.
    l << QStringLiteral("<body text=") + comillas + QStringLiteral("navy") + comillas + QStringLiteral(">");
    l << QStringLiteral("<br>");
    l << QStringLiteral("<H5 ALIGN = CENTER>") + CeldaHTML(Cfg2(QStringLiteral("NOMBRE")).trimmed()) +
             QStringLiteral("</H5>");
    l << QStringLiteral("<CENTER><U><FONT SIZE=20 COLOR=PURPLE> ") + CeldaHTML(tituloHtml.toUpper()) +
             QStringLiteral("</FONT></U></CENTER>");
    l << QStringLiteral("<HR>") << QStringLiteral("<br>") << QStringLiteral("<br>");
    l << QStringLiteral("<TABLE Border=") + QString::number(2) + QStringLiteral(">");
    l << QStringLiteral("<TR>");
    const int cols = grilla.Cols();
    for (int c = 0; c < cols; ++c) {
        const QString titulo = CeldaHTML(grilla.TextMatrix(0, c).trimmed());
        l << QStringLiteral("<TH>") +
                 (c == 0 ? titulo + EspaciosHTML(70) : EspaciosHTML(4) + titulo + EspaciosHTML(4));
    }
    const QString amarillo = QStringLiteral("bgcolor = ") + comillas + QStringLiteral("yellow") + comillas;
    for (int r = 1; r < grilla.Rows(); ++r) {
        // the export runs no statement: the action's read must not hold
        // other programs' saves for all of it
        AccionDelUsuario::Cede();
        // The row is marked by its first cell's colour.
        QString linea = grilla.ColorFondo(r, 0) == kFondoInformacion ? QStringLiteral("<TR ") + amarillo + QStringLiteral("> ")
                                                                    : QStringLiteral("<TR> ");
        for (int c = 0; c < cols; ++c) {
            QString s = grilla.TextMatrix(r, c);
            if (s.trimmed().isEmpty()) s = QStringLiteral("&nbsp");
            else s = CeldaHTML(TextoNoFormula(c == 0 ? s.trimmed() : s));
            if (c < cols - 1) linea += QStringLiteral("<TD>") + s;
            else if (grilla.ColorFondo(r, c) == kFondoInformacion)
                linea += QStringLiteral("<TD bgcolor=") + comillas + QStringLiteral("yellow") + comillas +
                         QStringLiteral(">") + s;
            else linea += QStringLiteral("<TD>") + s;
        }
        l << linea;
    }
    l << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");

    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        error = archivo.errorString();
        return false;
    }
    for (const QString& linea : l) {
        AccionDelUsuario::Cede();
        archivo.write(AWindows1252(linea) + "\r\n");
    }
    if (!archivo.commit()) {
        error = archivo.errorString();
        return false;
    }
    return true;
}

namespace {

// The formats of one workbook, made once per combination.
class Formatos {
public:
    explicit Formatos(lxw_workbook* libro) : libro_(libro) {}
    enum Clase { Numero, Fecha, Texto };
    lxw_format* Dato(Clase clase, lxw_color_t fondo, double tamano, bool negrita) {
        const QString clave = QStringLiteral("%1|%2|%3|%4").arg(int(clase)).arg(fondo).arg(tamano).arg(negrita);
        if (lxw_format* f = cache_.value(clave)) return f;
        lxw_format* f = workbook_add_format(libro_);
        format_set_num_format(f, clase == Numero ? "#,##0.00" : clase == Fecha ? "dd/mm/yyyy" : "@");
        format_set_bg_color(f, fondo);
        format_set_font_size(f, tamano);
        if (negrita) format_set_bold(f);
        format_set_font_name(f, "Tahoma");
        cache_.insert(clave, f);
        return f;
    }

private:
    lxw_workbook* libro_;
    QHash<QString, lxw_format*> cache_;
};

QByteArray Utf8Celda(const QString& t) {
    // A cell holds at most 32,767 characters.
    return (t.size() > 32767 ? t.left(32767) : t).toUtf8();
}

}  // namespace

bool GeneraPlanilla(const QString& ruta, Grilla& grilla, const QString& titulo, const QString& subtitulo,
                    QString& error, const std::function<void(const QString&)>& avance) {
    // The exported columns: every grid column wider than 50 twips.
    QVector<int> columnas;
    for (int c = 0; c < grilla.Cols(); ++c)
        if (grilla.ColWidth(c) > 50) columnas << c;
    const int k = int(columnas.size());
    if (k == 0) {
        error = QStringLiteral("la grilla no tiene columnas para exportar");
        return false;
    }
    if (grilla.Rows() + 3 > 1048576) {
        error = QStringLiteral("la grilla tiene más filas de las que admite una planilla");
        return false;
    }

    const QString temporal = ruta + QStringLiteral(".tmp");
    QFile::remove(temporal);
    lxw_workbook* libro = workbook_new(QFile::encodeName(temporal).constData());
    if (!libro) {
        error = QStringLiteral("no se pudo crear el libro");
        return false;
    }
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    workbook_add_worksheet(libro, nullptr);   // a new workbook has two sheets

    // Heading: title and day/month in red bold, the header row white bold on
    // blue with borders. The sheet's font size (11) applies to all of them.
    KelvaraFunciones& fn = gFunciones();
    lxw_format* rojo = workbook_add_format(libro);
    format_set_font_color(rojo, 0xFF0000);
    format_set_font_size(rojo, 11);
    format_set_bold(rojo);
    int fila = 0;   // 0-based sheet row
    if (!titulo.isEmpty()) {
        worksheet_write_string(hoja, fila, 1, Utf8Celda(titulo).constData(), rojo);
        // With two columns the date would land on the title: it goes one
        // column further.
        const int colFecha = k == 2 ? 2 : k - 1;
        worksheet_write_string(hoja, fila, colFecha, FechaOperativa().toString(QStringLiteral("dd/MM")).toUtf8().constData(),
                               rojo);
        ++fila;
    }
    if (!subtitulo.isEmpty()) {
        worksheet_write_string(hoja, fila, 0, Utf8Celda(subtitulo).constData(), rojo);
        ++fila;
    }
    lxw_format* cabecera = workbook_add_format(libro);
    format_set_border(cabecera, LXW_BORDER_THIN);
    format_set_bg_color(cabecera, 0x0000FF);   // colour index 5 of the standard palette
    format_set_font_color(cabecera, 0xFFFFFF);
    format_set_bold(cabecera);
    format_set_font_size(cabecera, 11);
    QVector<int> largos(k, 0);
    for (int j = 0; j < k; ++j) {
        const QString t = grilla.TextMatrix(0, columnas[j]);
        worksheet_write_string(hoja, fila, j, Utf8Celda(t).constData(), cabecera);
        worksheet_set_column(hoja, j, j, grilla.ColWidth(columnas[j]) / 90.0, nullptr);
        largos[j] = int(t.trimmed().size());
    }
    const int filaCabecera = fila;

    Formatos formatos(libro);
    bool huboFecha = false;
    for (int r = 1; r < grilla.Rows(); ++r) {
        const int destino = filaCabecera + r;
        for (int j = 0; j < k; ++j) {
            const int c = columnas[j];
            const QString t = grilla.TextMatrix(r, c).trimmed();
            if (avance) avance(t);
            const lxw_color_t fondo = ColorPlanilla(grilla.ColorFondo(r, c));
            const double tamano = grilla.TamanoLetra(r, c) > 0 ? grilla.TamanoLetra(r, c) : 11;
            const bool negrita = grilla.Negrita(r, c);
            QDateTime fecha;
            double numero = 0;
            lxw_error e;
            if (!t.isEmpty() && (fn.EsNumerico(t) || fn.TextoAMoneda(t) < 0)) {
                if (!LeeNumeroTexto(t, &numero)) numero = fn.TextoAMoneda(t);
                e = worksheet_write_number(hoja, destino, j, numero, formatos.Dato(Formatos::Numero, fondo, tamano, negrita));
            } else if (!t.isEmpty() && LeeFecha(t, &fecha)) {
                huboFecha = true;
                e = worksheet_write_number(hoja, destino, j, SerialFecha(fecha),
                                           formatos.Dato(Formatos::Fecha, fondo, tamano, negrita));
            } else if (t.isEmpty()) {
                e = worksheet_write_blank(hoja, destino, j, formatos.Dato(Formatos::Texto, fondo, tamano, negrita));
            } else {
                e = worksheet_write_string(hoja, destino, j, Utf8Celda(t).constData(),
                                           formatos.Dato(Formatos::Texto, fondo, tamano, negrita));
            }
            if (e != LXW_NO_ERROR) {
                error = QString::fromUtf8(lxw_strerror(e));
                workbook_close(libro);
                QFile::remove(temporal);
                return false;
            }
            largos[j] = qMax(largos[j], int(t.size()));
        }
    }
    // A date column is fitted to its contents, and with it every column.
    if (huboFecha)
        for (int j = 0; j < k; ++j) worksheet_set_column(hoja, j, j, qMax(largos[j], 10) + 2, nullptr);

    const lxw_error cierre = workbook_close(libro);
    if (cierre != LXW_NO_ERROR) {
        error = QStringLiteral("no se pudo escribir el archivo (") + QString::fromUtf8(lxw_strerror(cierre)) +
                QLatin1Char(')');
        QFile::remove(temporal);
        return false;
    }
    if (!QFile::rename(temporal, ruta)) {
        error = QStringLiteral("no se pudo dar nombre al archivo");
        QFile::remove(temporal);
        return false;
    }
    return true;
}

void ExportarGrilla(Grilla& grilla, bool, const QString& titulo, const QString& subtitulo, bool forzarPlanilla,
                    int) {
    if (gExportando) return;
    gExportando = true;
    struct Fin {
        ~Fin() { gExportando = false; }
    } fin;

    bool planilla = forzarPlanilla;
    if (!planilla) {
        const QString usa = Cfg2(QStringLiteral("USAEXCEL"));
        if (usa.trimmed().isEmpty() || usa == QLatin1String("SI")) planilla = true;
        else
            planilla = MsgBox(QStringLiteral("Su configuración actual indica que abrira el reporte en formato Open "
                                             "Office.\r\n¿Desea abrir el reporte en Open Office[Aceptar] o en "
                                             "Excel[Cancelar]?"),
                              Estilo::AceptarCancelar | Estilo::Informacion, kAviso) != Respuesta::Aceptar;
    }

    const QString carpeta = CarpetaExportacion();
    const QString ruta = NombreUnico(carpeta, planilla ? QStringLiteral(".xlsx") : QStringLiteral(".ods"));
    QString error;
    bool ok;
    CartelMedido cartel;
    if (planilla) {
        gCartel().CartelInicio(QStringLiteral("Exportando a Excel"), false);
        ok = GeneraPlanilla(ruta, grilla, titulo, subtitulo, error, [&cartel](const QString& t) {
            cartel.Muestra(QStringLiteral("Exportando a Excel"), QStringLiteral("Espere Por Favor"), t);
        });
    } else {
        gCartel().CartelInicio(QStringLiteral("Procesando"), false);
        cartel.Muestra(QStringLiteral("Procesando datos"), QStringLiteral("Exportando"),
                       QStringLiteral("Espere porfavor..."), true);
        ok = GeneraHTML(ruta, grilla, titulo, error);
    }
    gCartel().CartelCerrar();
    if (!ok) {
        AvisaFalla(QStringLiteral("No se pudo exportar la grilla al archivo ") + QDir::toNativeSeparators(ruta) +
                   QStringLiteral(": ") + error + QLatin1Char('.'));
        return;
    }
    if (!AbreArchivo(ruta))
        AvisaFalla(QStringLiteral("La grilla se exportó al archivo ") + QDir::toNativeSeparators(ruta) +
                   QStringLiteral(", pero no hay un programa que lo abra."));
}

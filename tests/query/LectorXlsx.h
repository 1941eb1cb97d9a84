/*
 * Pulls the shared strings, the styles and the first worksheet out of an .xlsx with unzip, then
 * reads the sheet XML once to fill a map of cells by reference and a map of column widths. Each
 * cell's s index is resolved against the cellXfs list built from styles.xml. That list in turn
 * resolves the font, fill, border and number-format ids gathered earlier in the same file.
 * Shared-string indices are replaced by their text, so tests compare values directly.
 */
#pragma once
// Reads back what a .xlsx holds, for the tests: the first sheet's cells
// with their type, value and style (number format, font, fill, border),
// the column widths and the shared strings. The parts are taken out of the
// zip with `unzip -p`.
#include <QHash>
#include <QProcess>
#include <QString>
#include <QVector>
#include <QXmlStreamReader>

// A style as resolved from one cellXfs entry; colors are kept exactly as their rgb attributes
// read.
struct EstiloXlsx {
    QString formato;       // number format code ("General", "@", "#,##0.00" ...)
    QString colorLetra;    // ARGB, empty for automatic
    bool negrita = false;
    double tamano = 0;
    QString letra;
    QString fondo;         // ARGB of a solid fill, empty for none
    bool borde = false;
};

struct CeldaXlsx {
    QString tipo;    // "s" shared string, "n" number (or no value)
    QString valor;   // the string itself for "s"
    EstiloXlsx estilo;
};

class LectorXlsx {
public:
    explicit LectorXlsx(const QString& archivo) {
        const QStringList cadenas = Cadenas(Parte(archivo, "xl/sharedStrings.xml"));
        const QVector<EstiloXlsx> estilos = Estilos(Parte(archivo, "xl/styles.xml"));
        QXmlStreamReader x(Parte(archivo, "xl/worksheets/sheet1.xml"));
        QString ref;
        CeldaXlsx celda;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("col")) {
                const double ancho = x.attributes().value("width").toDouble();
                // The range is inclusive, so <col min="2" max="4" width="12"/> sets columns 2, 3
                // and 4 to 12.
                for (int c = x.attributes().value("min").toInt(); c <= x.attributes().value("max").toInt(); ++c)
                    anchos[c] = ancho;
            } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
                ref = x.attributes().value("r").toString();
                // Reset so the type, value and style of the previous cell don't carry over; a cell
                // without <v> keeps an empty valor.
                celda = {};
                celda.tipo = x.attributes().hasAttribute("t") ? x.attributes().value("t").toString() : QStringLiteral("n");
                const int s = x.attributes().value("s").toInt();
                // A missing s reads as 0, the default xf; an index past the list leaves the
                // default-constructed style.
                if (s < estilos.size()) celda.estilo = estilos[s];
            } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
                celda.valor = x.readElementText();
                // For example, valor "3" becomes the fourth shared string; an out-of-range index
                // gives an empty string.
                if (celda.tipo == QLatin1String("s")) celda.valor = cadenas.value(celda.valor.toInt());
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                // Stored only at the closing tag, after any <v> inside has been read.
                celdas[ref] = celda;
            }
        }
    }
    QHash<QString, CeldaXlsx> celdas;   // by reference ("B3")
    QHash<int, double> anchos;          // by 1-based column

    static QByteArray Parte(const QString& archivo, const char* parte) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, QString::fromLatin1(parte)});
        // Waits at most 30 seconds and returns whatever stdout holds by then, which is empty when
        // unzip wrote nothing.
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    }

private:
    static QStringList Cadenas(const QByteArray& xml) {
        QStringList l;
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            // One entry per <t> element, in document order; cell values of type "s" index into
            // this list.
            if (x.isStartElement() && x.name() == QLatin1String("t")) l << x.readElementText();
        }
        return l;
    }

    static QVector<EstiloXlsx> Estilos(const QByteArray& xml) {
        // Built-in ids 0 and 49 are preset; any other id not declared by a numFmt resolves to an
        // empty format.
        QHash<int, QString> formatos{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
        struct Letra { QString color; bool negrita = false; double tamano = 0; QString nombre; };
        QVector<Letra> letras;
        QVector<QString> rellenos;
        QVector<bool> bordes;
        QVector<EstiloXlsx> xfs;
        QXmlStreamReader x(xml);
        QString seccion;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            const QString n = x.name().toString();
            const auto a = x.attributes();
            // The current section decides which list a child element belongs to; cellStyleXfs is
            // tracked so that its xf entries are not taken as cellXfs.
            if (n == "fonts" || n == "fills" || n == "borders" || n == "cellXfs" || n == "cellStyleXfs") seccion = n;
            else if (n == "numFmt") formatos[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
            else if (n == "font" && seccion == "fonts") letras << Letra{};
            else if (seccion == "fonts" && !letras.isEmpty()) {
                // Child elements apply to the most recently opened font.
                if (n == "b") letras.last().negrita = true;
                else if (n == "sz") letras.last().tamano = a.value("val").toDouble();
                else if (n == "color") letras.last().color = a.value("rgb").toString();
                else if (n == "name") letras.last().nombre = a.value("val").toString();
            } else if (n == "fill" && seccion == "fills") rellenos << QString();
            else if (n == "fgColor" && seccion == "fills" && !rellenos.isEmpty()) rellenos.last() = a.value("rgb").toString();
            else if (n == "border" && seccion == "borders") bordes << false;
            else if ((n == "left" || n == "top") && seccion == "borders" && !bordes.isEmpty() && a.hasAttribute("style"))
                bordes.last() = true;
            else if (n == "xf" && seccion == "cellXfs") {
                EstiloXlsx e;
                e.formato = formatos.value(a.value("numFmtId").toInt());
                // value() falls back to a default Letra when fontId is out of range, and the fill
                // and border lookups below do the same.
                const Letra l = letras.value(a.value("fontId").toInt());
                e.colorLetra = l.color;
                e.negrita = l.negrita;
                e.tamano = l.tamano;
                e.letra = l.nombre;
                e.fondo = rellenos.value(a.value("fillId").toInt());
                e.borde = bordes.value(a.value("borderId").toInt());
                // Position in xfs matches the s attribute that cells use.
                xfs << e;
            }
        }
        return xfs;
    }
};

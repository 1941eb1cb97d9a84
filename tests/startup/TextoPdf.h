#pragma once
// Reading back what a report printed to PDF.
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF, page by page (pdftotext ends every page with a form feed).
inline QStringList TextoPdf(const QString& archivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

/*
 * Turns the dialog's public fields into a non-native Qt file dialog and writes the chosen path
 * back to NombreArchivo. A chosen file sets it, and a cancel clears it.
 */
#include "DialogoArchivos.h"
#include <QFileDialog>

QStringList DialogoArchivos::FiltrosQt(const QString& filtro) {
    QStringList salida;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones;
        for (const QString& p : partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) patrones << p.trimmed();
        // A description whose patterns are all blank matches every file.
        if (patrones.isEmpty()) patrones << QStringLiteral("*");
        salida << QStringLiteral("%1 (%2)").arg(partes[i].trimmed(), patrones.join(QLatin1Char(' ')));
    }
    return salida;
}

std::unique_ptr<QDialog> DialogoArchivos::CreaVista(QWidget* padre) {
    auto d = std::make_unique<QFileDialog>(padre, TituloDialogo, CarpetaInicial);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(ArchivoDebeExistir ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    const QStringList filtros = FiltrosQt(FiltroArchivos);
    if (!filtros.isEmpty()) {
        d->setNameFilters(filtros);
        // IndiceFiltro counts from 1; a value out of range leaves Qt's first filter.
        if (IndiceFiltro >= 1 && IndiceFiltro <= filtros.size()) d->selectNameFilter(filtros[IndiceFiltro - 1]);
    }
    QFileDialog* v = d.get();
    // The window is the context, so these connections end with it; the logic must outlive the
    // window.
    QObject::connect(v, &QFileDialog::fileSelected, v, [this](const QString& f) { NombreArchivo = f; });
    QObject::connect(v, &QDialog::rejected, v, [this] { NombreArchivo.clear(); });
    return d;
}

void DialogoArchivos::MuestraAbrir(QWidget* padre) {
    NombreArchivo.clear();
    MuestraModal(*this, padre);
}

#pragma once
// The file dialog: FiltroArchivos in the form "Description|*.ext;*.ext2|…",
// TituloDialogo, MuestraAbrir shows it; NombreArchivo holds the chosen path,
// empty when it was cancelled.
#include "AnfitrionDialogos.h"

class DialogoArchivos : public DialogoModal {
public:
    QString NombreDialogo() const override { return QStringLiteral("DialogoArchivos"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void CierraVentana() override { NombreArchivo.clear(); }

    QString FiltroArchivos;
    QString TituloDialogo;
    int IndiceFiltro = 1;              // the filter shown first, from 1
    bool ArchivoDebeExistir = true;    // only an existing file can be chosen
    QString CarpetaInicial;
    QString NombreArchivo;

    void MuestraAbrir(QWidget* padre = nullptr);

    // The filter in Qt's form: "Archivos de Texto|*.Txt;" gives
    // "Archivos de Texto (*.Txt)".
    static QStringList FiltrosQt(const QString& filtro);
};

/*
 * Turns a skin number into a Qt style sheet and applies it, and gives dialogs the program icon and
 * the toolbar style. CargaSkin reads the number from the ini file into gEstilo, then HojaDeEstilo
 * maps it through ArchivoDeSkin and RutaRelativa to a path tried first in the program folder and
 * then among the built-in resources.
 */
#include "Skin.h"
#include "Globales.h"
#include "platform/Falla.h"
#include "platform/ui/VistaKelvara1.h"
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QWidget>

ArchivoSkin ArchivoDeSkin(int numero) {
    switch (numero) {
    case 1: return {QStringLiteral("Styles/Vista.qss"), {}};
    case 2: return {QStringLiteral("Styles/WinXP.Luna.qss"), {}};
    case 3: return {QStringLiteral("Styles/WinXP.Royale.qss"), {}};
    case 4: return {QStringLiteral("Styles/iTunes"), QStringLiteral("Normalitunes.ini")};
    default: return {QStringLiteral("Styles/Office2007.qss"), {}};
    }
}

namespace {
// The file of a skin inside its folder: the variant's name with ".qss".
QString RutaRelativa(const ArchivoSkin& a) {
    // A folder skin names its file after the variant, so "Normalitunes.ini" gives
    // "Styles/iTunes/Normalitunes.qss"; a dot at position 0 is not treated as an extension.
    if (a.ini.isEmpty()) return a.archivo;
    QString variante = a.ini;
    const int punto = int(variante.lastIndexOf(QLatin1Char('.')));
    if (punto > 0) variante.truncate(punto);
    return a.archivo + QLatin1Char('/') + variante + QStringLiteral(".qss");
}
}

QString HojaDeEstilo(int numero) {
    const QString relativa = RutaRelativa(ArchivoDeSkin(numero));
    const QStringList rutas{gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma()) + relativa,
                            QStringLiteral(":/") + relativa};
    // The first path that opens wins, so a file in the program folder overrides the built-in copy.
    for (const QString& ruta : rutas) {
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
    }
    throw Falla(53, QStringLiteral("No se encontró el archivo de estilo ") + relativa, QStringLiteral("CargaSkin"));
}

void CargaSkin(QWidget* ventana) {
    const QString seccion = gSistema().UsuarioWindows().toUpper() + QStringLiteral("Styles");
    const QString texto = gIni().LeeIni(QStringLiteral("kv000rt.ini"), seccion, QStringLiteral("Styles"),
                                        QStringLiteral("1"));
    // gEstilo changes even when HojaDeEstilo then raises 53. The null window is checked only
    // afterwards, so a missing sheet is reported first.
    gEstilo = EnteroPar16(NumeroInicial(texto));
    const QString hoja = HojaDeEstilo(gEstilo);
    if (!ventana) throw Falla(91, QStringLiteral("La ventana no existe"), QStringLiteral("CargaSkin"));
    ventana->setStyleSheet(hoja);
}

void DecoraFormulario(QWidget* ventana) {
    if (!ventana) return;
    try {
        const QIcon propio(QStringLiteral(":/ICONDORNEL"));
        if (!propio.availableSizes().isEmpty()) ventana->setWindowIcon(propio);
        else if (QFile::exists(QStringLiteral("dornel.ico"))) ventana->setWindowIcon(QIcon(QStringLiteral("dornel.ico")));
    } catch (...) {
    }
    if (QString::fromLatin1(ventana->metaObject()->className()).compare(QStringLiteral("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    for (const char* nombre : {"Kelvara1", "TBarRep1", "Util0011"}) {
        try {
            if (auto* barra = ventana->findChild<VistaKelvara1*>(QString::fromLatin1(nombre)))
                barra->barra().SetStyleBar(gFlatToolbars);
        } catch (...) {
        }
    }
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

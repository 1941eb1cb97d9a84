// consulta-sc [--usuario NOMBRE] [--admin] [--cargada] [--pdf NRO ARCHIVO] DBFILE
// consulta-sc --bench-xlsx [FILAS]
//
// Developer tool. The first form opens the requisition query window on a
// database file (made with `sqlrun --init --demo DBFILE`) as the given user
// (JUAN by default; --admin lists every user's requisitions). The second
// exports a grid of FILAS rows (10,000 by default) and ten columns to a
// .xlsx in the temporary folder and prints how long it took.
#include "platform/db/BaseEmbebida.h"
#include "platform/Regional.h"
#include "platform/Respondedor.h"
#include "../comun/RespondedorConFallas.h"
#include "platform/ui/Grilla.h"
#include "query/FrmConsultaSC.h"
#include "query/ModExportarExcel.h"
#include "startup/Globales.h"
#include "startup/ImpresorReportes.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

static int Benchmark(int filas) {
    Grilla g;
    g.SetCols(10);
    g.SetRows(filas + 1);
    for (int c = 0; c < 10; ++c) {
        g.SetColWidth(c, 1500);
        g.SetTextMatrix(0, c, QStringLiteral("Columna %1").arg(c));
    }
    for (int r = 1; r <= filas; ++r) {
        g.SetTextMatrix(r, 0, QStringLiteral("0001%1X").arg(r, 8, 10, QLatin1Char('0')));
        g.SetTextMatrix(r, 1, QStringLiteral("%1/03/2024").arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        g.SetTextMatrix(r, 2, QStringLiteral("%1,%2").arg(r).arg(r % 100, 2, 10, QLatin1Char('0')));
        for (int c = 3; c < 10; ++c) g.SetTextMatrix(r, c, QStringLiteral("Texto %1-%2").arg(r).arg(c));
    }
    const QString ruta = QDir::temp().filePath(QStringLiteral("bench-consulta.xlsx"));
    QFile::remove(ruta);
    QString error;
    QElapsedTimer t;
    t.start();
    const bool ok = GeneraPlanilla(ruta, g, QStringLiteral("Solicitudes de compras"), QString(), error);
    const qint64 ms = t.elapsed();
    if (!ok) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d filas x 10 columnas: %lld ms, %lld bytes, %s\n", filas, ms, QFileInfo(ruta).size(),
                qPrintable(ruta));
    return 0;
}

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    Regional::EstableceFormatoFechaCorta(QStringLiteral("dd/MM/yyyy"));
    Regional::EstableceSeparadorDecimal(QLatin1Char(','));
    if (argc > 1 && QByteArray(argv[1]) == "--bench-xlsx") {
        QCoreApplication app(argc, argv);   // no display needed
        return Benchmark(argc > 2 ? QByteArray(argv[2]).toInt() : 10000);
    }
    QApplication app(argc, argv);
    // Message boxes are shown and answered by the user, as in the program;
    // an error dialog among them makes the run a failure.
    struct Respuestas {
        RespondedorConFallas qt;
        Respuestas() { EstableceRespondedor(&qt); }
        ~Respuestas() { EstableceRespondedor(nullptr); }
    } respuestas;
    QStringList args = app.arguments().mid(1);

    QString usuario = QStringLiteral("JUAN"), archivo;
    bool admin = false, cargada = false;
    QString nroPdf, archivoPdf;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--usuario") && i + 1 < args.size()) usuario = args[++i];
        else if (args[i] == QLatin1String("--admin")) admin = true;
        else if (args[i] == QLatin1String("--cargada")) cargada = true;
        else if (args[i] == QLatin1String("--pdf") && i + 2 < args.size()) {
            nroPdf = args[++i];
            archivoPdf = args[++i];
        }
        else archivo = args[i];
    }
    if (archivo.isEmpty()) {
        std::fprintf(stderr, "uso: consulta-sc [--usuario NOMBRE] [--admin] DBFILE | --bench-xlsx [FILAS]\n");
        return 2;
    }
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = QFileInfo(archivo).absoluteFilePath();
    if (!gDatos().Conectar()) {
        std::fprintf(stderr, "%s\n", qPrintable(gDatos().UltimoErrorConexion()));
        return 2;
    }
    gUsuario = usuario;
    gDatos().UsuarioAplicacion = usuario;
    if (admin) gDatos().ajustes.administradores = {usuario};
    gCFondo = 0xFFFF00;   // the start-up's default focus colours
    gCLetra = 0;
    if (!nroPdf.isEmpty()) {
        SalidaPdf pdf(archivoPdf);
        gImpresor().EstableceSalida(&pdf);
        const bool ok = gImpresor().ImprimeReporte(QStringLiteral("BRISOMAR"), {QString()},
                                                   QStringLiteral("{BRISOMAR.NroSolicitud}='") + nroPdf + QLatin1Char('\''));
        gImpresor().EstableceSalida(nullptr);
        LiberaObjetosGlobales();
        return ok ? 0 : 1;
    }
    if (cargada) {
        FrmConsultaSC f;
        f.Form_Load();
        std::unique_ptr<QDialog> v = f.CreaVista(nullptr);
        v->show();
        f.CmdBuscar_Click();
        f.MSFlexGrid1.MueveA(1, 0);
        f.MSFlexGrid1_DblClick();
        f.MSFlexGrid2.MueveA(1, 1);
        v->exec();
    } else {
        MuestraConsultaSolicitudes();
    }
    LiberaObjetosGlobales();
    return respuestas.qt.fallo ? 1 : 0;
}

// ver-comprobante [--demo] [--compra] [--tiempos] DB TC ID [ID ...]
// Opens the voucher detail viewer on a voucher of the SQLite database DB, as
// the requisition window does: TC is the voucher type, ID the 13-character
// voucher number (branch, number, letter). Further IDs are shown one after
// another in the same viewer, three seconds apart. --demo creates DB, a new
// file (an existing one is refused, never replaced), with the demo data;
// --compra reads the purchase tables; --tiempos prints how long writing the
// page and showing it took. The exit status is 1 when an error dialog came
// up, 2 for usage and connection faults.
#include "platform/db/BaseEmbebida.h"
#include "../comun/NombreDado.h"
#include "../comun/RespondedorConFallas.h"
#include "platform/db/BaseEmbebida.h"
#include "platform/db/NombresDeArchivo.h"
#include "viewer/DetalleComprobante.h"
#include "startup/Globales.h"
#include "viewer/FrmConsCpteVtasDetalle.h"
#include "viewer/FrmPaginaVinculada.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include "viewer/VistaConsCpteVtasDetalle.h"

namespace {
int Uso() {
    std::fprintf(stderr, "uso: ver-comprobante [--demo] [--compra] [--tiempos] BASE TC ID [ID ...]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    RespondedorConFallas respondedor;
    EstableceRespondedor(&respondedor);
    bool demo = false, venta = true, tiempos = false;
    QStringList resto;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--demo")) demo = true;
        else if (a == QLatin1String("--compra")) venta = false;
        else if (a == QLatin1String("--tiempos")) tiempos = true;
        else if (a.startsWith(QLatin1String("--"))) return Uso();
        else resto << a;
    }
    if (resto.size() < 3) return Uso();
    const QString dado = NombreDado(resto[0]);
    QString error;
    if (demo && !BaseEmbebida::Crea(dado, true, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QString resuelta = BaseEmbebida::RutaResuelta(dado);
    const QString archivo = resuelta.isEmpty() ? dado : resuelta;
    gDatos().ServidorSesion = QStringLiteral("sqlite");
    gDatos().BaseDatosSesion = archivo;
    if (!gDatos().Conectar()) {
        std::fprintf(stderr, "%s\n", qPrintable(gDatos().UltimoErrorConexion()));
        return 2;
    }
    RegistraVistasPaginas();      // the windows on screen
    RegistraPaginasVinculadas();  // the page's links open their windows
    const QString tc = resto[1];
    const QStringList ids = resto.mid(2);

    auto muestra = [=](const QString& id) {
        QString t = tc, suc = id.mid(0, 4), num = id.mid(4, 8), let = id.mid(12);
        bool esVenta = venta;
        if (tiempos) {
            // The page writer alone: data in, lines out.
            QElapsedTimer soloPagina;
            soloPagina.start();
            ClsConsCptesVtas kit;
            const QStringList lineas = GenerarDetalleComprobante(kit, ClaveComprobante{t, suc, num, let}, esVenta,
                                                                 [](const Falla&) { return 3; });
            std::printf("lineas de la pagina: %lld (%lld ms)\n", qlonglong(lineas.size()), soloPagina.elapsed());
        }
        QElapsedTimer reloj;
        reloj.start();
        auto& visor = FrmConsCpteVtasDetalle::Compartida();
        if (tiempos) {
            if (auto* v = dynamic_cast<VistaConsCpteVtasDetalle*>(visor.Navegador()->Ventana())) {
                auto c = std::make_shared<QMetaObject::Connection>();
                *c = QObject::connect(v->Explorador(), &QWebEngineView::loadFinished, [reloj, c](bool ok) {
                    std::printf("pagina mostrada: %lld ms desde el pedido (%s)\n", reloj.elapsed(), ok ? "ok" : "fallo");
                    std::fflush(stdout);
                    QObject::disconnect(*c);
                });
            }
        }
        visor.Mostrar(t, suc, num, let, esVenta);
        if (tiempos) std::printf("pagina escrita (consulta, archivo y hoja de estilo): %lld ms\n", reloj.elapsed());
        visor.Show();
    };
    for (int i = 0; i < ids.size(); ++i) QTimer::singleShot(i * 3000, [=] { muestra(ids[i]); });
    const int codigo = app.exec();
    EstableceRespondedor(nullptr);
    return codigo != 0 ? codigo : respondedor.fallo ? 1 : 0;
}

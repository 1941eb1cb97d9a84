// voucher-load [--compras PROVEEDOR] [--complemento N] [--letra L] [--grilla 1|2|3] [--convertir] DBFILE TC ID DEST
// Lays out the voucher grids for the destination voucher type DEST on a
// SQLite database the way a voucher window does, loads the stored voucher
// (TC, ID) into them and prints one grid as CSV: the header row first, then
// every row, every column (the article grid by default; 1 tasks, 3 other
// concepts). Message boxes are printed on standard error and answered with
// their first button (an error dialog therefore ends the load). The exit
// status is 0 only when the load ran through: an error dialog or a database
// error shown on the way makes it 1, usage and connection faults 2.
#include "platform/db/BaseEmbebida.h"
#include "../comun/SesionConsola.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/Respondedor.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "vouchers/CargaCpte.h"
#include "vouchers/GrillasCpte.h"
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

int Uso() {
    std::fprintf(stderr, "uso: voucher-load [--compras PROVEEDOR] [--complemento N] [--letra L] [--grilla 1|2|3] "
                         "[--convertir] ARCHIVO TC ID DESTINO\n");
    return 2;
}

// Only the load's notice to the user carries the information icon; every
// other box it shows reports a failure.
class RespondedorConsola : public Respondedor {
public:
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        std::fprintf(stderr, "[%s] %s\n", titulo.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
        if ((estilo & 0x70) != Estilo::Informacion) fallo = true;
        return PrimerBoton(estilo);
    }
    bool fallo = false;
};

QString Csv(const QString& t) {
    if (!t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('"')) && !t.contains(QLatin1Char('\n')) &&
        !t.contains(QLatin1Char('\r')))
        return t;
    QString r = t;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

}  // namespace

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    QString proveedor, complemento, letra;
    bool compras = false, convertir = false;
    int grilla = 2;
    QStringList libres;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const auto siguiente = [&](QString& destino) {
            if (i + 1 >= argc) return false;
            destino = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        if (a == QLatin1String("--compras")) {
            compras = true;
            if (!siguiente(proveedor)) return Uso();
        } else if (a == QLatin1String("--complemento")) {
            if (!siguiente(complemento)) return Uso();
        } else if (a == QLatin1String("--letra")) {
            if (!siguiente(letra)) return Uso();
        } else if (a == QLatin1String("--grilla")) {
            QString g;
            if (!siguiente(g)) return Uso();
            grilla = g.toInt();
            if (grilla < 1 || grilla > 3) return Uso();
        } else if (a == QLatin1String("--convertir")) {
            convertir = true;
        } else if (!a.startsWith(QLatin1String("--"))) {
            libres << a;
        } else {
            return Uso();
        }
    }
    if (libres.size() != 4) return Uso();

    const QString archivo = QFileInfo(libres[0]).absoluteFilePath();
    RespondedorConsola respondedor;
    EstableceRespondedor(&respondedor);
    if (!ConectaArchivo("voucher-load", archivo)) return 2;
    CargaConfiguracion();

    Grilla tareas(QStringLiteral("MSFlexGrid1")), articulos(QStringLiteral("MSFlexGrid2")),
        otros(QStringLiteral("MSFlexGrid3"));
    CampoTexto edit(QStringLiteral("TxtEdit")), edit2(QStringLiteral("TxtEdit2")), edit3(QStringLiteral("TxtEdit3"));
    const MedidorTexto medidor = [](const QString& texto) { return int(texto.size()) * 120; };
    int idReparto = 0;
    try {
        InicializaGrids(&tareas, &articulos, &otros, &edit, &edit2, &edit3, medidor, libres[3]);
        ClsCmnCptes cpte;
        AsignarDatosComprobante(cpte, libres[1], libres[2], complemento, tareas, articulos, otros, false, nullptr,
                                compras, proveedor, &idReparto, convertir, {}, libres[3], &letra);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voucher-load: %s\n", e.what());
        return 1;
    }
    const Grilla& g = grilla == 1 ? tareas : grilla == 3 ? otros : articulos;
    QTextStream out(stdout);
    for (int f = 0; f < g.Rows(); ++f) {
        QStringList celdas;
        for (int c = 0; c < g.Cols(); ++c) celdas << Csv(g.TextMatrix(f, c));
        out << celdas.join(QLatin1Char(',')) << '\n';
    }
    out.flush();
    EstableceRespondedor(nullptr);
    LiberaObjetosGlobales();
    if (respondedor.fallo) {
        std::fprintf(stderr, "voucher-load: la carga no terminó\n");
        return 1;
    }
    return 0;
}

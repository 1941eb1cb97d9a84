// voucher-grid [--maderera] [--x TWIPS | --fuente] [--todas] DBFILE TC
// Lays out the voucher grids for the voucher type TC on a SQLite database the
// way a voucher window does, and prints each grid's columns: index, header,
// width in twips, and whether the column is hidden or left-aligned. The
// configuration (and the timber-trade flag MADERERA) comes from the
// database; --maderera forces timber mode on. Widths are measured with a
// fixed pitch of TWIPS per character (120 by default) or, with --fuente, in
// the application's default font. Hidden columns are left out unless
// --todas is given.
#include "platform/db/BaseEmbebida.h"
#include "../comun/SesionConsola.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "vouchers/GrillasCpte.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

int Uso() {
    std::fprintf(stderr, "uso: voucher-grid [--maderera] [--x TWIPS | --fuente] [--todas] ARCHIVO TC\n");
    return 2;
}

void Imprime(QTextStream& out, const char* titulo, const Grilla& g, bool todas) {
    out << "== " << titulo << ": " << g.Rows() << " filas, " << g.Cols() << " columnas\n";
    int ocultas = 0;
    for (int c = 0; c < g.Cols(); ++c) {
        const bool oculta = g.ColWidth(c) == 0;
        if (oculta) ++ocultas;
        if (oculta && !todas) continue;
        out << QString::number(c).rightJustified(3) << "  " << QString(QLatin1Char('"') + g.TextArray(c) + QLatin1Char('"')).leftJustified(30)
            << QString::number(g.ColWidth(c)).rightJustified(6);
        if (oculta) out << "  oculta";
        if (g.ColAlignment(c) == Grilla::IzquierdaCentro) out << "  izquierda";
        out << '\n';
    }
    if (!todas && ocultas) out << "     (" << ocultas << " columnas ocultas)\n";
}

}  // namespace

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    bool maderera = false, fuente = false, todas = false;
    int paso = 120;
    QStringList libres;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--maderera")) maderera = true;
        else if (a == QLatin1String("--fuente")) fuente = true;
        else if (a == QLatin1String("--todas")) todas = true;
        else if (a == QLatin1String("--x") && i + 1 < argc) {
            bool ok = false;
            paso = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || paso <= 0) return Uso();
        } else if (!a.startsWith(QLatin1String("--"))) libres << a;
        else return Uso();
    }
    if (libres.size() != 2) return Uso();

    std::unique_ptr<QGuiApplication> app;
    MedidorTexto medidor;
    if (fuente) {
        app = std::make_unique<QGuiApplication>(argc, argv);
        medidor = MedidorDeFuente(QGuiApplication::font());
    } else {
        medidor = [paso](const QString& texto) { return int(texto.size()) * paso; };
    }

    const QString archivo = QFileInfo(libres[0]).absoluteFilePath();
    if (!ConectaArchivo("voucher-grid", archivo)) return 2;
    CargaConfiguracion();
    if (maderera) gMaderera = true;

    Grilla tareas(QStringLiteral("MSFlexGrid1")), articulos(QStringLiteral("MSFlexGrid2")),
        otros(QStringLiteral("MSFlexGrid3")), items(QStringLiteral("MSFlexGrid4"));
    CampoTexto edit(QStringLiteral("TxtEdit")), edit2(QStringLiteral("TxtEdit2")), edit3(QStringLiteral("TxtEdit3"));
    QTextStream out(stdout);
    try {
        InicializaGrids(&tareas, &articulos, &otros, &edit, &edit2, &edit3, medidor, libres[1], &items);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voucher-grid: %s\n", e.what());
        return 1;
    }
    Imprime(out, "Tareas (MSFlexGrid1)", tareas, todas);
    Imprime(out, "Articulos (MSFlexGrid2)", articulos, todas);
    Imprime(out, "Otros conceptos (MSFlexGrid3)", otros, todas);
    Imprime(out, "Items (MSFlexGrid4)", items, todas);
    LiberaObjetosGlobales();
    return 0;
}

// lotes-dialogo [--entrada] [--lote] [--serie] [--talle] [--posicion]
//               [--oculto] [--ejemplo] DBFILE ARTICULO CANTIDAD [DEPOSITO [UNIDAD]]
// Opens a lot dialog over a SQLite database for one article, the way a
// voucher window does, and prints the lists it hands back.
//   (default)   outgoing lot and series dialog: picks among the stock lots
//   --entrada   incoming lot and series dialog: one code per unit
//   --posicion  lot and position dialog (with --lote: positions and lots);
//               UNIDAD is the line's unit (UN by default)
//   --oculto    outgoing: accept the proposal without showing the window;
//               with no screen (QT_QPA_PLATFORM offscreen or minimal) a
//               message box that comes up cannot be answered: its text is
//               printed and the program ends there, status 1
//   --ejemplo   first writes a few stock rows of the article into the file
//               (lots L-0001..L-0003, positions, B-01 and a
//               balance without a position), for looking at the windows
//   --teclas T  types the text T into the window a second after it opens
//               ("_" stands for Enter, "~" for Down and "`" for Escape),
//               for looking at the cell editor
// The kind flags --lote, --serie and --talle say what the article asks for
// (at least one; --lote when none is given). The exit status is 1 when the
// example rows could not be written or an error dialog came up, 2 for usage
// and connection faults.
#include "platform/db/BaseEmbebida.h"
#include "../comun/RespondedorConFallas.h"
#include "../comun/SesionConsola.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "vouchers/LotesCpte.h"
#include <QApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

int Uso() {
    std::fprintf(stderr,
                 "uso: lotes-dialogo [--entrada] [--lote] [--serie] [--talle] [--posicion] [--oculto] [--ejemplo]\n"
                 "                   ARCHIVO ARTICULO CANTIDAD [DEPOSITO [UNIDAD]]\n");
    return 2;
}

// With no screen nobody can answer a message box, and the program would
// wait on it for ever: the box is told on standard error and the program
// ends at once, status 1, having accepted nothing (a save the box
// interrupted is rolled back by SQLite at the next opening).
class RespondedorSinPantalla : public Respondedor {
public:
    int Responde(const QString& texto, int, const QString& titulo) override {
        std::fprintf(stderr,
                     "[%s] %s\nlotes-dialogo: no hay pantalla en la que responder este aviso; se termina sin "
                     "aceptar nada. Ejecútelo con una pantalla (DISPLAY) para responderlo.\n",
                     titulo.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
        std::fflush(stderr);
        std::fflush(stdout);
        ::_exit(1);
    }
};

bool SinPantalla() {
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

// False when one of the rows could not be written.
bool Ejemplo(const QString& articulo, const QString& deposito, const QString& unidad) {
    KelvaraDatos& d = gDatos();
    bool bien = true;
    const auto corre = [&](const QString& sql) {
        d.EjecutaSQL(sql);
        Errores& e = d.Conexion().Errors();
        if (e.Count() == 0) return;
        std::fprintf(stderr, "lotes-dialogo: %s\n", e.Item(0).Description.toLocal8Bit().constData());
        bien = false;
    };
    const QString art = LiteralSQL::Texto(articulo);
    const QString dep = LiteralSQL::Texto(deposito);
    const QString ud = LiteralSQL::Texto(unidad);
    corre(QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES WHERE IDARTICULO=%1").arg(art));
    corre(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT WHERE IDARTICULO=%1").arg(art));
    const QStringList lotes = {"L-0001", "L-0002", "L-0003"};
    const QStringList cantidades = {"5", "3", "12.5"};
    for (int i = 0; i < lotes.size(); ++i)
        corre(QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, CANTIDAD) "
                             "VALUES (%1, %2, '%3', 'S-%4', %5)")
                  .arg(art, dep, lotes[i], QString::number(i + 1), cantidades[i]));
    const QStringList posiciones = {"A-01", "A-02", "B-01"};
    for (int i = 0; i < posiciones.size(); ++i) {
        corre(QStringLiteral("DELETE FROM MA_POSICIONES WHERE IDDEPOSITO=%1 AND IDPOSICION='%2'").arg(dep, posiciones[i]));
        corre(QStringLiteral("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES (%1, '%2', %3)")
                  .arg(dep, posiciones[i], QString::number(i)));
        corre(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, NROLOTE, IDUNIDADBASE, SALDO) "
                             "VALUES (%1, '%2', %3, '%4', %5, %6)")
                  .arg(dep, posiciones[i], art, lotes[i], ud, cantidades[i]));
    }
    corre(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, NROLOTE, IDUNIDADBASE, SALDO) "
                         "VALUES (%1, NULL, %2, NULL, %3, 4)")
              .arg(dep, art, ud));
    return bien;
}

}  // namespace

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    QApplication app(argc, argv);
    bool entrada = false, lote = false, serie = false, talle = false, posicion = false, oculto = false, ejemplo = false;
    QStringList libres;
    QString teclas;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--teclas") && i + 1 < args.size()) {
            teclas = args[++i];
            continue;
        }
        if (a == QLatin1String("--entrada")) entrada = true;
        else if (a == QLatin1String("--lote")) lote = true;
        else if (a == QLatin1String("--serie")) serie = true;
        else if (a == QLatin1String("--talle")) talle = true;
        else if (a == QLatin1String("--posicion")) posicion = true;
        else if (a == QLatin1String("--oculto")) oculto = true;
        else if (a == QLatin1String("--ejemplo")) ejemplo = true;
        else if (!a.startsWith(QLatin1String("--"))) libres << a;
        else return Uso();
    }
    if (libres.size() < 3 || libres.size() > 5) return Uso();
    if (!lote && !serie && !talle && !posicion) lote = true;
    bool ok = false;
    double cantidad = libres[2].replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return Uso();
    QString deposito = libres.value(3);
    const QString unidad = libres.value(4, QStringLiteral("UN"));

    const QString archivo = QFileInfo(libres[0]).absoluteFilePath();
    if (!ConectaArchivo("lotes-dialogo", archivo)) return 2;
    CargaConfiguracion();
    RespondedorConFallas respondedor;
    RespondedorSinPantalla sinPantalla;
    if (oculto && SinPantalla()) EstableceRespondedor(&sinPantalla);
    else EstableceRespondedor(&respondedor);
    const QString articulo = libres[1];
    if (ejemplo && !Ejemplo(articulo, deposito.isEmpty() ? Cfg(QStringLiteral("DepositoDefault")).trimmed() : deposito, unidad))
        return 1;

    if (!teclas.isEmpty()) {
        QTimer::singleShot(1000, &app, [teclas] {
            for (QChar c : teclas) {
                QWidget* w = QApplication::focusWidget();
                if (!w) return;
                int tecla = int(c.toUpper().unicode());
                QString texto(c);
                if (c == QLatin1Char('_')) tecla = Qt::Key_Return, texto = QStringLiteral("\r");
                else if (c == QLatin1Char('~')) tecla = Qt::Key_Down, texto.clear();
                else if (c == QLatin1Char('`')) tecla = Qt::Key_Escape, texto = QString(QChar(27));
                QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
                QApplication::sendEvent(w, &abajo);
                QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
                QApplication::sendEvent(w, &arriba);
                QApplication::processEvents();
            }
        });
    }
    QTextStream out(stdout);
    if (posicion) {
        QString posiciones, lotes;
        double ajustada = cantidad;
        PidePosicionLote(articulo, unidad, cantidad, deposito.isEmpty() ? Cfg(QStringLiteral("DepositoDefault")).trimmed() : deposito,
                         QString(), QString(), posiciones, lotes, true, lote, &ajustada);
        out << "Posiciones: [" << posiciones << "]\nLotes: [" << lotes << "]\nCantidad: " << ajustada << "\n";
    } else if (entrada) {
        QString series, lotes;
        PideSerieLote(articulo, cantidad, QString(), QString(), series, lotes, serie, lote, talle);
        out << "Series: [" << series << "]\nLotes: [" << lotes << "]\n";
    } else {
        Grilla grilla(QStringLiteral("MSFlexGrid2"));
        grilla.SetCols(101);
        QString picks, cantidades;
        PideSerieLote_Salidas(grilla, articulo, QStringLiteral("Artículo de prueba"), cantidad, QString(), QString(),
                              picks, cantidades, lote, serie, talle, deposito, !oculto);
        out << "Deposito: [" << deposito << "]\nCantidad: " << cantidad << "\nLotes: [" << picks
            << "]\nCantidades: [" << cantidades << "]\n";
    }
    EstableceRespondedor(nullptr);
    LiberaObjetosGlobales();
    return respondedor.fallo ? 1 : 0;
}

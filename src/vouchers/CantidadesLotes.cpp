/*
 * Helpers the lot dialogs call in turn: Columna snapshots the quantity column the dialog filled,
 * Distribuye proposes a fill using SumaColumna, the editor checks typed values with RechazoNumero
 * and Rechaza, and on accept CantidadesAceptadas rejudges only the cells that differ from the
 * snapshot before SumaIgual and AjustaCantidadPedida settle the total. Every notice goes through
 * MsgBox under one of the two captions below.
 */
#include "CantidadesLotes.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

namespace {
const QString kAviso = QStringLiteral("Aviso al Operador");
const QString kAvisoTotal = QStringLiteral("Aviso al Operador!!!");
const QString kCrLf = QStringLiteral("\r\n");

// Every number read from or written to a cell passes through these two conversions.
QString NumeroATexto(double d) { return Valor(d).Texto(); }
double TextoANumero(const QString& t) { return gFunciones().TextoADoble(Valor(t)); }
}

namespace CantidadesLotes {

MedidorTexto Medidor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return [m = MedidorDeFuente(QGuiApplication::font())](const QString& t) { return m(t) + 8 * Grilla::TwipsPorPixel; };
    return [](const QString& t) { return int(t.size()) * 120; };
}

double SumaColumna(const Grilla& g, int col, int MenosCual) {
    double total = 0;
    for (int r = 1; r < g.Rows(); ++r)
        if (r != MenosCual) total += TextoANumero(g.TextMatrix(r, col));
    return total;
}

void Distribuye(Grilla& g, double cantidad, int colDisponible, int colCant, const std::function<bool(int)>& entera) {
    double resto = cantidad;
    for (int r = 1; r < g.Rows(); ++r) {
        const double disponible = std::max(0.0, TextoANumero(g.TextMatrix(r, colDisponible)));
        const double presente = TextoANumero(g.TextMatrix(r, colCant));
        // A whole-only row is skipped when the remainder plus what it already holds would not fill
        // it completely. A serial with 1 available is taken only if at least 1 is still to place.
        if (entera && entera(r) && resto + presente < disponible) continue;
        if (resto + presente <= disponible) {
            g.SetTextMatrix(r, colCant, NumeroATexto(resto + presente));
            resto = 0;
        } else {
            g.SetTextMatrix(r, colCant, NumeroATexto(disponible));
            // The remainder is recomputed from the whole column rather than subtracted, so
            // quantities already sitting in other rows count. Asking 5 with row 1 offering 3 sets
            // 3 and leaves 5 - 3 = 2 for row 2.
            resto = cantidad - SumaColumna(g, colCant, -1);
        }
        // If the rows run out first, the rest stays unplaced.
        if (resto == 0) return;
    }
}

void AjustaAnchos(Grilla& g, const MedidorTexto& medidor, const std::function<bool(int col)>& conserva) {
    for (int c = 0; c < g.Cols(); ++c) {
        int n = 0;
        for (int r = 0; r < g.Rows(); ++r) n = std::max(n, int(g.TextMatrix(r, c).size()));
        if (conserva(c)) continue;
        // The width is that of n 'X' characters, so it follows the character count rather than the
        // real glyphs; a column whose texts are all empty keeps its width.
        if (n > 0) g.SetColWidth(c, medidor(QString(n, QLatin1Char('X'))));
    }
}

QString RechazoNumero(const QString& texto, double& q) {
    const QString t = texto.trimmed();
    // An empty text skips the number test and is converted as it stands.
    if (!t.isEmpty() && !LeeNumeroTexto(t)) return QStringLiteral("La Cantidad debe ser un número");
    q = TextoANumero(t);
    if (q < 0) return QStringLiteral("La Cantidad no puede ser Menor a Cero");
    return {};
}

bool Rechaza(const QString& mensaje) {
    if (mensaje.isEmpty()) return false;
    MsgBox(mensaje, Estilo::SoloAceptar | Estilo::Critico, kAviso);
    return true;
}

QStringList Columna(const Grilla& g, int colCant) {
    QStringList textos;
    // Row 0 is included so each index matches its row; a column past the grid gives empty texts.
    for (int r = 0; r < g.Rows(); ++r) textos << (colCant < g.Cols() ? g.TextMatrix(r, colCant) : QString());
    return textos;
}

bool CantidadesAceptadas(const Grilla& g, int colCant, const QStringList& propuestas,
                         const std::function<QString(int fila, const QString& texto)>& rechazo) {
    for (int r = 1; r < g.Rows(); ++r) {
        const QString texto = g.TextMatrix(r, colCant);
        // Rows past the end of the snapshot are always judged.
        if (r < propuestas.size() && texto == propuestas.at(r)) continue;
        double q = 0;
        if (texto.trimmed().isEmpty() || (LeeNumeroTexto(texto.trimmed(), &q) && q == 0)) continue;
        const QString mensaje = rechazo(r, texto);
        if (mensaje.isEmpty()) continue;
        MsgBox(mensaje + kCrLf + QStringLiteral("Fila %1").arg(r), Estilo::SoloAceptar | Estilo::Critico, kAviso);
        return false;
    }
    return true;
}

bool SumaIgual(const std::function<double()>& suma, double cantidad) {
    bool igual = false;
    // A Falla thrown by the sum is shown, and igual stays false. The comparison is exact on
    // doubles.
    CorrePasos({[&] { igual = suma() == cantidad; }},
               [](const Falla& e) { return gDatos().MuestraError(e, QString()); });
    return igual;
}

bool AjustaCantidadPedida(double& cantidad, const std::function<double()>& suma, bool mostrarForm,
                          const QString& faltante) {
    const auto ajusta = [&](const QString& pregunta) {
        if (MsgBox(pregunta + kCrLf + QStringLiteral("¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                   Estilo::SiNo | Estilo::Pregunta, kAvisoTotal) == Respuesta::Si) {
            // The caller's quantity is overwritten with the sum.
            cantidad = suma();
            return true;
        }
        MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + NumeroATexto(cantidad),
               Estilo::SoloAceptar | Estilo::Critico, kAviso);
        return false;
    };
    // The sum is evaluated again at each comparison.
    if (suma() > cantidad)
        return ajusta(QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el "
                                     "Formulario de Carga de Datos"));
    if (suma() < cantidad) {
        // A shortfall is only reported, with no offer to adjust, when the form was not shown.
        if (!mostrarForm) {
            MsgBox(faltante, Estilo::SoloAceptar | Estilo::Informacion, kAvisoTotal);
            return false;
        }
        return ajusta(QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                                     "Formulario de Carga de Datos"));
    }
    return true;
}

}  // namespace CantidadesLotes

/*
 * Runs each lot dialog as a chain of steps through CorrePasos, so that a failing step is reported
 * under the opener's name by the handler ErrorEn builds. PideEnDialogo fixes the shared order for
 * the incoming and position openers: the caller's assign step fills the dialog's fields,
 * CargaDatos loads them, the article becomes the label, the window is shown, then the caller's
 * read step copies the results out. PideSerieLote_Salidas builds its own chain, because it also
 * gathers the grid's lists for the same article before the load and can accept without showing the
 * window.
 */
#include "LotesCpte.h"
#include "ColumnasCpte.h"
#include "FrmCargaLotesySeries.h"
#include "FrmLoteyPosicion.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/ui/Grilla.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"

namespace {
// The routine's name is captured by value, so the handler stays valid after the caller's text is
// gone.
Reporte ErrorEn(const QString& rutina) {
    return [rutina](const Falla& f) { return gDatos().MuestraError(f, rutina); };
}

// A lot dialog asked for a line: the caller's fields, the load, the article
// as the label, the window, then the caller reads the results. An error in a
// step is reported under the routine's name; the answer decides whether the
// steps go on.
template <class Frm>
void PideEnDialogo(Frm& frm, const QString& Articulo, const Paso& asigna, const Paso& lee, const QString& rutina) {
    // The order matters: CargaDatos reads the fields the assign step set, and the read step runs
    // only after the modal window has closed.
    CorrePasos({
        asigna,
        [&] { frm.CargaDatos(); },
        [&] { frm.lblArticulo = Articulo; },
        [&] { MuestraModal(frm); },
        lee,
    }, ErrorEn(rutina));
}
}

QString NombrePropio(const QString& texto) {
    QString r = texto.toLower();
    bool inicio = true;
    // The text is lowered first, then each character after any whitespace (or at the start) is
    // raised, so "JUAN pérez" gives "Juan Pérez".
    for (QChar& c : r) {
        if (c.isSpace()) {
            inicio = true;
        } else {
            if (inicio) c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                   QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle) {
    // Only an exact zero skips the dialog; a negative quantity still opens it.
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return;
    }
    FrmCargaLotesySeries frm;
    PideEnDialogo(
        frm, Articulo,
        [&] {
            frm.Cantidad = Cantidad;
            frm.EsSerie = Serie;
            frm.EsLote = Lote;
            frm.EsTalle = Talle;
            frm.Articulo = Articulo;
            frm.SeriesAnteriores = SerieAnt;
            frm.LotesAnteriores = LoteAnt;
        },
        [&] {
            // The dialog's lists come back trimmed at both ends.
            SerieNvo = frm.Series.trimmed();
            LoteNvo = frm.Lotes.trimmed();
        },
        QStringLiteral("PideSerieLote"));
}

void CuentaLotesEnGrilla(const Grilla& Grilla, const QString& Articulo, QString& LotesEnGrid,
                         QString& CantidadesEnGrid) {
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    // Each further list loses its leading bar, so that the lists join into
    // one.
    const auto agrega = [](QString& destino, const QString& celda) {
        // Example: "|A|B|" then "|C|" gives "|A|B|C|"; an empty first cell leaves the destination
        // empty, so the next cell keeps its bar.
        destino += destino.isEmpty() ? celda : celda.mid(1);
    };
    // The scan starts at row 1, so row 0 is never read; the line being edited counts too when its
    // article matches.
    for (int r = 1; r < Grilla.Rows(); ++r) {
        if (Grilla.TextMatrix(r, ColCpte::ARTICULO).compare(Articulo, Qt::CaseInsensitive) != 0) continue;
        agrega(LotesEnGrid, Grilla.TextMatrix(r, ColCpte::AUX_NRO_LOTE));
        agrega(CantidadesEnGrid, Grilla.TextMatrix(r, ColCpte::AUX_NRO_SERIE));
    }
}

void PideSerieLote_Salidas(const Grilla& Grilla, const QString& Articulo, const QString& Descripcion,
                           double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                           QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                           QString& Deposito, bool MostrarForm) {
    const Reporte reporta = ErrorEn(QStringLiteral("PideSerieLote_Salidas"));
    // The default deposit is settled before the zero check, so Deposito is filled even when no
    // dialog follows; when CorrePasos returns false the opener ends.
    if (!CorrePasos({[&] {
                        if (Deposito.isEmpty()) Deposito = Cfg(QStringLiteral("DepositoDefault"));
                    }},
                    reporta))
        return;
    if (Cantidad == 0) return;
    FrmCargaLotesySeries frm;
    CorrePasos({
        [&] {
            frm.Cantidad = Cantidad;
            frm.Articulo = Articulo;
            frm.EsConsultaDeSerieLote = true;
            frm.EsLote = Lote;
            frm.EsSerie = Serie;
            frm.EsTalle = Talle;
            // The deposit code is trimmed and brought to width 4 as the dialog takes it.
            frm.Deposito = gFunciones().AnchoFijo(Deposito.trimmed(), 4);
            // Lotes takes the earlier picks and Series the earlier quantity list; the read step
            // returns them the same way.
            frm.Lotes = SeriesLoteAnt;
            frm.Series = CantidadANT;
        },
        [&] { CuentaLotesEnGrilla(Grilla, Articulo, frm.LotesExistentes, frm.SeriesExistentes); },
        [&] { frm.CargaDatos(); },
        [&] { frm.lblArticulo = Articulo + QStringLiteral(" - ") + Descripcion; },
        [&] { frm.MostrarForm = MostrarForm; },
        [&] {
            // Without the window, CmdAceptar_Click accepts the prepared picks directly.
            if (MostrarForm) MuestraModal(frm);
            else frm.CmdAceptar_Click();
        },
        [&] {
            // Unlike the other openers, these lists are not trimmed, and Cantidad is overwritten
            // with the dialog's.
            SeriesLoteNvo = frm.Lotes;
            CantidadesNvo = frm.Series;
            Cantidad = frm.Cantidad;
        },
    }, reporta);
}

void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                      const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                      bool Posicion, bool Lote, double* CantidadAjustada) {
    // Set before anything else, so a zero quantity or a step failing before the read still leaves
    // the line's quantity there.
    if (CantidadAjustada) *CantidadAjustada = Cantidad;
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    FrmLoteyPosicion frm;
    PideEnDialogo(
        frm, Articulo,
        [&] {
            frm.Cantidad1 = Cantidad;
            // Any earlier position or lot list puts the dialog into consultation.
            frm.EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
            frm.EsPosicion = Posicion;
            frm.EsLote = Lote;
            frm.IUNIDAD = IdUnidad;
            frm.Articulo = Articulo;
            frm.Deposito = Deposito;
            frm.PosicionesAnteriores = PosicionAnt;
            frm.LotesAnteriores = LoteAnt;
        },
        [&] {
            PosicionNVO = frm.Posiciones.trimmed();
            LoteNvo = frm.Lotes.trimmed();
            if (CantidadAjustada) *CantidadAjustada = frm.Cantidad1;
        },
        QStringLiteral("PidePosicionLote"));
}

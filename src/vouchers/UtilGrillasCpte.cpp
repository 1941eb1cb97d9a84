/*
 * Most routines run each step through a Trampa. A failing step goes to the data object's error
 * dialog, and the answer decides whether the routine goes on or returns early with what it has
 * reached. Status-bar and column-painting steps use CorrePasosOmitiendo instead, so a failure
 * there is simply skipped. The counting routines, the control totals and the repeated-code
 * searches share small helpers for the filled-row test, trimmed case-insensitive code comparison
 * and number text. TotalizadorControl rebuilds grid 4 from scratch and refills the global
 * gTotalesControl as it goes.
 */
#include "UtilGrillasCpte.h"
#include "ColumnasCpte.h"
#include "Moneda.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Regional.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <cstdio>
#include <cstdlib>

namespace {

// Runs a routine's steps one at a time under the error-answer rule, with the
// data object's error dialog and the routine's label.
class Trampa {
public:
    // `rutina_` is the label the error dialog shows for every step of this routine.
    explicit Trampa(QString rutina) : rutina_(std::move(rutina)) {}
    // False once the routine has to leave (this step or an earlier one).
    bool operator()(const Paso& paso) {
        // Once a step has ended the routine, later calls run nothing and keep returning false.
        // That is what lets callers test each step with a plain `if (!paso(...)) return`.
        if (!sigue_) return false;
        // Each step runs alone, so retrying repeats only that step. `sigue_` keeps whether the
        // routine may continue after the dialog's answer.
        sigue_ = CorrePasos({paso}, [this](const Falla& f) { return gDatos().MuestraError(f, rutina_); });
        return sigue_;
    }

private:
    QString rutina_;
    bool sigue_ = true;
};

// Both the panel accessors and the page setters raise this fault.
Falla IndiceFueraDeLimites() { return Falla(35600, QStringLiteral("Índice fuera de los límites")); }

QString Celda(const Grilla& g, int fila, int col) { return RecortaBlancos(g.TextMatrix(fila, col)); }

// Both sides are trimmed before comparing, so " ab " and "AB" match.
bool MismoCodigo(const QString& a, const QString& b) {
    return RecortaBlancos(a).compare(RecortaBlancos(b), Qt::CaseInsensitive) == 0;
}

// The search starts at row 1, so the header row never counts as a repeat.
bool BuscaRepetido(const Grilla& g, const QString& codigo, qint32 filaIgnorar, qint32& filaEncontrada) {
    for (int fila = 1; fila < g.Rows(); ++fila) {
        if (fila == filaIgnorar) continue;
        if (MismoCodigo(g.TextMatrix(fila, 0), codigo)) {
            filaEncontrada = fila;
            return true;
        }
    }
    return false;
}

constexpr qint32 kColorResumen = 0xC0FFFF;  // light yellow
constexpr qint32 kColorGrupo = 0xC0E0FF;    // light orange
constexpr qint32 kColorFinal = 0xFF0000;    // blue

}  // namespace

// ---- Models ---------------------------------------------------------------------

PanelesEstado::Panel& PanelesEstado::Item(int n) {
    // Panels count from 1, so panel n is paneles_[n - 1].
    if (n < 1 || n > Count()) throw IndiceFueraDeLimites();
    return paneles_[n - 1];
}

const PanelesEstado::Panel& PanelesEstado::Item(int n) const {
    if (n < 1 || n > Count()) throw IndiceFueraDeLimites();
    return paneles_.at(n - 1);
}

// Pages count from 0. The setters raise on a missing page, while TabVisible and TabCaption read it
// as hidden and blank.
PestanasCpte::Pagina& PestanasCpte::Pagina_(int i) {
    if (i < 0 || i >= Tabs()) throw IndiceFueraDeLimites();
    return paginas_[i];
}

void PestanasCpte::SetTabVisible(int i, bool visible) { Pagina_(i).Visible = visible; }
void PestanasCpte::SetTabCaption(int i, const QString& caption) { Pagina_(i).Caption = caption; }

// ---- Filled rows and number texts ---------------------------------------------------

bool EsFilaLlena(const Grilla& grilla, int fila) { return !Celda(grilla, fila, 0).isEmpty(); }

// A grid with only its header row gives 0.
qint32 CuentaFilasLlenas(const Grilla& grilla) {
    qint32 n = 0;
    for (int fila = 1; fila < grilla.Rows(); ++fila)
        if (EsFilaLlena(grilla, fila)) ++n;
    return n;
}

QString TextoNumeroCpte(double numero) {
    // 15 significant digits first, so that binary noise (0.1 + 0.2) does not
    // show; then the shortest text of that value.
    char buf[64];
    // With %.15g, 0.1 + 0.2 (stored as 0.30000000000000004) prints as "0.3". strtod reads that
    // back as the double nearest 0.3, and NumeroCorto then writes "0.3" with the regional
    // separator.
    std::snprintf(buf, sizeof buf, "%.15g", numero);
    return NumeroCorto(std::strtod(buf, nullptr), Regional::SeparadorDecimal());
}

// ---- Printed-lines limit, item counts and row detail ---------------------------------

bool ValidaCantidadLineasCpte(const ClsCmnCptes& cptes, const QString& TC, const QString& letra,
                              const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                              qint32& CantLineas, qint32& CantLineasUsadas, qint32 Agragarle, bool LineasAnteriores) {
    // This check comes before any query, so an electronic voucher never touches CantLineasUsadas
    // or the grids.
    if (cptes.esElectronica) {
        CantLineas = 0;
        return true;
    }
    Trampa paso(QStringLiteral("ValidaCantidadLineasCpte"));
    // When LineasAnteriores is set, CantLineas is taken as the caller passed it in, and no query
    // is run.
    if (!LineasAnteriores) {
        const QString sql = QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='") + LiteralSQL::Dobla(TC) +
                            QStringLiteral("' AND LETRA='") + LiteralSQL::Dobla(letra) + QStringLiteral("' ORDER BY ID");
        Recordset rs;
        if (!paso([&] { gDatos().AbreRecordset(sql, rs); })) return false;
        if (!paso([&] {
                // An empty result means no print configuration exists for this type and letter.
                // The limit then becomes 0, which means none.
                if (rs.Bof()) {
                    CantLineas = 0;
                } else {
                    const Valor v = gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("CantLineas")));
                    // The field is read with null replaced by its non-null value, then converted
                    // through the currency type to a 32-bit whole number.
                    CantLineas = EnteroPar32(gFunciones().TextoAMoneda(v));
                }
            }))
            return false;
        if (!paso([&] { gDatos().CierraRecordset(rs); })) return false;
    }
    // A limit of 0 returns true before any counting.
    if (CantLineas == 0) return true;

    CantLineasUsadas = 0;
    for (const Grilla* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3}) {
        if (g && !paso([&] { CantLineasUsadas += CuentaFilasLlenas(*g); })) return false;
    }
    // Widened to 64 bits so a large Agragarle cannot overflow the sum. Example: with a limit of 20
    // and 17 rows used, adding 3 gives true and adding 4 gives false.
    return qint64(CantLineasUsadas) + Agragarle <= qint64(CantLineas);
}

qint32 CuentaItems(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                   qint32& CantTareas, qint32& CantArticulos, qint32& CantOtrosConceptos, double& TotUnidades) {
    // The outputs are cleared first, so a routine that leaves early reports only what it had
    // counted.
    CantTareas = 0;
    CantArticulos = 0;
    CantOtrosConceptos = 0;
    TotUnidades = 0;
    Trampa paso(QStringLiteral("CuentaItems&"));
    if (MSFlexGrid1 && !paso([&] { CantTareas = CuentaFilasLlenas(*MSFlexGrid1); })) return 0;
    if (MSFlexGrid2) {
        for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
            const bool sigue = paso([&] {
                if (!EsFilaLlena(*MSFlexGrid2, fila)) return;
                const Moneda cantidad = Moneda::DesdeTexto(Celda(*MSFlexGrid2, fila, ColCpte::CANTIDAD));
                // The sum goes through Moneda at each row, so three rows of "0.1" add up to
                // exactly 0.3 rather than carrying binary error.
                TotUnidades = (Moneda::DesdeDoble(TotUnidades) + cantidad).ADoble();
                ++CantArticulos;
            });
            if (!sigue) return 0;
        }
    }
    if (MSFlexGrid3 && !paso([&] { CantOtrosConceptos = CuentaFilasLlenas(*MSFlexGrid3); })) return 0;
    // This is a count of rows from the three grids; TotUnidades is not part of it.
    return CantTareas + CantArticulos + CantOtrosConceptos;
}

void MuestraDetalleTareas(const Grilla& MSFlexGrid1, PanelesEstado& StatB) {
    // The detail always follows the grid's current row.
    const int fila = MSFlexGrid1.Row();
    MuestraDetalle(Celda(MSFlexGrid1, fila, ColCpte::TAREA_CODIGO) + QStringLiteral(" - ") +
                       Celda(MSFlexGrid1, fila, ColCpte::TAREA_DESCRIPCION),
                   StatB, 4);
}

void MuestraDetalleArticulos(const Grilla& MSFlexGrid2, PanelesEstado& StatB, qint32 Columna) {
    const int fila = MSFlexGrid2.Row();
    // The two steps run separately, so a failure building the description does not stop the stock
    // panel from updating.
    CorrePasosOmitiendo({
        [&] {
            MuestraDetalle(Celda(MSFlexGrid2, fila, ColCpte::ARTICULO) + QStringLiteral(" - ") +
                               Celda(MSFlexGrid2, fila, ColCpte::DESCRIPCION),
                           StatB, Columna);
        },
        [&] {
            for (int i = 1; i <= StatB.Count(); ++i) {
                // Only the first panel keyed "Stock", in any letter case, is updated. If there is
                // none, nothing is written.
                if (StatB.Item(i).Key.compare(QLatin1String("Stock"), Qt::CaseInsensitive) != 0) continue;
                const double stock =
                    gFunciones().TextoADoble(Valor(MSFlexGrid2.TextMatrix(fila, ColCpte::AUX_STOCK_DISPONIBLE)));
                StatB.Item(i).Text = QStringLiteral("Stock: ") + TextoNumeroCpte(stock);
                break;
            }
        },
    });
}

void MuestraDetalleOtrosConceptos(const Grilla& MSFlexGrid3, PanelesEstado& StatB) {
    MuestraDetalle(Celda(MSFlexGrid3, MSFlexGrid3.Row(), ColCpte::OTROS_DETALLE), StatB, 4);
}

// A Columna outside 1..Count raises fault 35600.
void MuestraDetalle(const QString& Detalle, PanelesEstado& StatB, qint32 Columna) { StatB.Item(Columna).Text = Detalle; }

// ---- Control totals ---------------------------------------------------------------

void TotalizadorControl(const Grilla& MSFlexGrid1, const Grilla& MSFlexGrid2, const Grilla& MSFlexGrid3,
                        Grilla& MSFlexGrid4, const PestanasCpte& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo) {
    using namespace ColCpte;
    Trampa paso(QStringLiteral("TotalizadorControl"));
    Grilla& g4 = MSFlexGrid4;
    // Writes a row at the grid's last row, paints it and adds the next one.
    const auto escribe = [&](const QString& descripcion, const QString* items, const QString* cantidad, qint32 color) {
        // Because each write grows the grid by one afterwards, the grid always ends on an empty
        // row. The final paint at the end of TotalizadorControl colours that empty row.
        const int fila = g4.Rows() - 1;
        g4.SetTextMatrix(fila, ITEMS_DESCRIPCION, descripcion);
        if (items) g4.SetTextMatrix(fila, ITEMS_CANTIDAD_ITEMS, *items);
        if (cantidad) g4.SetTextMatrix(fila, ITEMS_CANTIDAD, *cantidad);
        PintarFila(fila, g4, color);
        g4.SetRows(g4.Rows() + 1);
    };

    // Two rows, the header plus one to write into, discard whatever the grid held before.
    if (!paso([&] { g4.SetRows(2); })) return;

    if (SSTab1.TabVisible(0)) {
        qint64 minutos = 0;
        qint32 n = 0;
        for (int fila = 1; fila < MSFlexGrid1.Rows(); ++fila) {
            const bool sigue = paso([&] {
                if (!EsFilaLlena(MSFlexGrid1, fila)) return;
                const QString hora = MSFlexGrid1.TextMatrix(fila, TAREA_CANTIDAD);
                // Each task's quantity is read as a time of day and turned into rounded minutes.
                // For example, 1:30 and 0:45 total 135 minutes, which is written as "2:15".
                minutos += qint64(RedondeoPar(HoraAMinutos(hora, {}, {}, 1)));
                ++n;
            });
            if (!sigue) return;
        }
        const QString items = QString::number(n);
        const QString horas = QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60);
        if (!paso([&] { escribe(SSTab1.TabCaption(0), &items, &horas, kColorResumen); })) return;
    }

    if (SSTab1.TabVisible(1)) {
        // The grouping: key column and, for the group rows, where the
        // description comes from (a fixed list: nothing from the grid names
        // a table or a column).
        int columnaClave = ARTICULO;
        QString tabla, campoClave;
        if (AbiertoPorRubro) {
            columnaClave = AUX_RUBRO_ARTICULO;
            tabla = QStringLiteral("V_ta_Rubros");
            campoClave = QStringLiteral("IdRubro");
        } else if (AbiertoPorTipo) {
            columnaClave = AUX_TIPO_ARTICULO;
            tabla = QStringLiteral("V_ta_TipoArticulo");
            campoClave = QStringLiteral("Tipo");
        }
        // The reset leaves a single entry with an empty key, so entry 0 exists before any row is
        // read.
        gTotalesControl = {CampoValor{}};
        double total = 0;
        qint32 n = 0;
        for (int fila = 1; fila < MSFlexGrid2.Rows(); ++fila) {
            const bool sigue = paso([&] {
                // The key is read before the filled-row test, but unfilled rows still return
                // before anything is added.
                const QString clave = Celda(MSFlexGrid2, fila, columnaClave);
                if (!EsFilaLlena(MSFlexGrid2, fila)) return;
                const double q = gFunciones().TextoADoble(Valor(MSFlexGrid2.TextMatrix(fila, CANTIDAD)));
                // A negative index means the key is not yet in gTotalesControl, so the key gets a
                // new entry.
                const long i = BuscaIndiceClave(clave);
                if (i < 0) {
                    gTotalesControl.push_back(CampoValor{clave, TextoNumeroCpte(q)});
                } else {
                    CampoValor& e = gTotalesControl[i];
                    // Each group total is kept as text and re-read at every row. For example, 2
                    // followed by 3.5 leaves "5.5".
                    e.Valor = TextoNumeroCpte(q + gFunciones().TextoADoble(Valor(e.Valor)));
                }
                total += q;
                ++n;
            });
            if (!sigue) return;
        }
        const QString items = QString::number(n), cantidad = TextoNumeroCpte(total);
        if (!paso([&] { escribe(SSTab1.TabCaption(1), &items, &cantidad, kColorResumen); })) return;
        // Group rows are written only when at least one article row was counted. In that case
        // every entry gets a row, entry 0 included.
        if (n > 0) {
            for (int i = 0; i < gTotalesControl.size(); ++i) {
                const bool sigue = paso([&] {
                    const CampoValor e = gTotalesControl.at(i);
                    // The lookup code is cleaned and trimmed, while the row itself shows the key
                    // as stored.
                    const QString codigo =
                        RecortaBlancos(gFunciones().QuitaCaracteres(e.Campo, QChar(0xFF), QChar(0)));
                    // Grouped by code there is no table: no description, and no query.
                    const QString descripcion =
                        tabla.isEmpty() ? QString()
                                        : gDatos()
                                              .DescripcionCodigo(tabla, codigo, QStringLiteral("Descripcion"),
                                                                 campoClave, 8, QString(), true, false)
                                              .Texto();
                    // Group rows leave the item-count column blank.
                    escribe(e.Campo + QLatin1Char('-') + descripcion, nullptr, &e.Valor, kColorGrupo);
                });
                if (!sigue) return;
            }
        }
    }

    if (SSTab1.TabVisible(2)) {
        const bool sigue = paso([&] {
            // Only filled rows of the other-concepts grid are counted.
            const QString items = QString::number(CuentaFilasLlenas(MSFlexGrid3));
            escribe(SSTab1.TabCaption(2), &items, nullptr, kColorResumen);
        });
        if (!sigue) return;
    }

    paso([&] { PintarFila(g4.Rows() - 1, g4, kColorFinal); });
}

// ---- Row and column utilities ------------------------------------------------------

void PintarFila(qint32 Fila, Grilla& MsFlexGrid, qint32 Color) {
    // SetCellBackColor paints only the current cell, so each cell is visited with MueveA. The
    // current column is saved first so it can be restored.
    const int columna = MsFlexGrid.Col();
    for (int c = 0; c < MsFlexGrid.Cols(); ++c) {
        MsFlexGrid.MueveA(Fila, c);
        MsFlexGrid.SetCellBackColor(Color);
    }
    MsFlexGrid.MueveA(Fila, columna);
}

void PintarColuma(qint32 Columna, Grilla& MsFlexGrid, qint32 FilaDesde, qint32 FilaHasta, qint32 Color) {
    const int fila = MsFlexGrid.Row();
    // The -1 defaults cover rows 0 through Rows - 1, so the header cell is painted too.
    const int desde = FilaDesde == -1 ? 0 : FilaDesde;
    const int hasta = FilaHasta == -1 ? MsFlexGrid.Rows() - 1 : FilaHasta;
    for (int f = desde; f <= hasta; ++f) {
        // Each cell is its own step, so a failure on one row does not stop the remaining rows from
        // being painted.
        CorrePasosOmitiendo({[&] {
            MsFlexGrid.MueveA(f, Columna);
            MsFlexGrid.SetCellBackColor(Color);
        }});
    }
    // Only the current row is restored; the current column stays on `Columna`.
    CorrePasosOmitiendo({[&] { MsFlexGrid.SetRow(fila); }});
}

bool ExisteEnGrid(const Grilla& MsFlexGrid, const QString& idArt) {
    // The search starts at row 0, unlike the repeated-code search, so a header reading like the
    // code also counts as a match.
    for (int fila = 0; fila < MsFlexGrid.Rows(); ++fila)
        if (MismoCodigo(MsFlexGrid.TextMatrix(fila, 0), idArt)) return true;
    return false;
}

bool TareaRepetida(const Grilla& MSFlexGrid1, const QString& Tarea, qint32 FilaIgnorar, qint32& FilaEncontrada) {
    return BuscaRepetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ArticuloRepetido(const Grilla& MSFlexGrid2, const QString& Articulo, qint32 FilaIgnorar, qint32& FilaEncontrada) {
    return BuscaRepetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool OtrosConceptosRepetidos(const Grilla& MSFlexGrid3, const QString& OtroConcepto, qint32 FilaIgnorar,
                             qint32& FilaEncontrada) {
    return BuscaRepetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

bool NumeroEsFraccion(const Valor& Numero) {
    // Compared with its nearest whole number as a double: no size limit.
    const double x = gFunciones().TextoADoble(Valor(Numero.Texto()));
    // Any value with a fractional part differs from its nearest whole number. For example, 2.5
    // gives true and 3 gives false.
    return x != RedondeoPar(x);
}

/*
 * Runs the dialog where a line's lots, serials or sizes are either typed for incoming stock or
 * picked, with quantities, from what a deposit holds. CargaDatos reads the flags, article,
 * deposit, quantity and earlier lists already set on the form, builds the grid through
 * InicializaGrid, VerificaAnteriores, VerificaExistenciasEnGrilla and AjustaAnchoColumnas, and
 * then snapshots the proposed quantities and the restored input columns. The editor's callbacks
 * (PuedeEditar, CampoValida, MueveConEnter) check each cell as it is typed, using the per-row
 * stored lots in guardados_ and the line's own earlier picks in propias_. CmdAceptar_Click checks
 * the grid again and writes the result into Lotes and Series as pipe-delimited lists before
 * closing; cancelling only calls Descarga.
 */
#include "FrmCargaLotesySeries.h"
#include "CantidadesLotes.h"
#include "ListasPipe.h"
#include "LotesCpte.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Falla.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Teclas.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include <cmath>

namespace {
// Placeholder that RechazoCantidad puts in for the lot or series a layout lacks, and that
// CampoValida puts in for a blank deposit.
const QString kIgnorar = QStringLiteral("Ignorar");
const QString kCrLf = QStringLiteral("\r\n");
}

// The shared cell editor asks this form whether a cell may be edited, whether a typed value is
// refused and where Enter moves; Medidor gives the text widths used to size columns.
FrmCargaLotesySeries::FrmCargaLotesySeries() {
    Editor.PuedeEditar = [this](int f, int c) { return PuedeEditar(f, c); };
    Editor.Valida = [this] { return CampoValida(); };
    Editor.MueveConEnter = [this] { MueveConEnter(); };
    Medidor = CantidadesLotes::Medidor();
}

QString FrmCargaLotesySeries::NumeroATexto(double d) { return Valor(d).Texto(); }

double FrmCargaLotesySeries::TextoANumero(const QString& t) { return gFunciones().TextoADoble(Valor(t)); }

void FrmCargaLotesySeries::Form_Load() {
    if (cargado_) return;
    cargado_ = true;
    // Read once per form: true only when the setting is "SI" in any case; CmdAceptar_Click then
    // requires a '*' in every typed serial.
    formatoSerie_ = Cfg(QStringLiteral("ART_FormatoSerieAsterisco")).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

void FrmCargaLotesySeries::CargaDatos() {
    Form_Load();
    // Derived on each load from the two flags; the sizes branch below may clear it again.
    EsSerieYLote = EsSerie && EsLote;
    const QString dep = Deposito + QLatin1Char(')');
    // A size grid never uses the two-column lot-and-series layout, so both flags are dropped;
    // EsSerie is kept.
    if (EsTalle) {
        Caption = QStringLiteral("Talles, Colores, Sexo (Deposito: ") + dep;
        if (EsSerieYLote) {
            EsSerieYLote = false;
            EsLote = false;
        }
    } else if (EsSerieYLote) {
        Caption = QStringLiteral("Números de Lote y Serie (Deposito: ") + dep;
    } else if (EsSerie) {
        Caption = QStringLiteral("Números de Serie (Deposito: ") + dep;
    } else if (EsLote) {
        Caption = QStringLiteral("Números de Lote (Deposito: ") + dep;
    }
    lblArticulo = NombrePropio(ArticuloDescripcion);
    // Each step goes on when the one before failed; nothing is said.
    MSFlexGrid1.SetRedraw(false);
    CorrePasosOmitiendo({
        [this] { InicializaGrid(); },
        [this] { VerificaAnteriores(); },
        [this] { VerificaExistenciasEnGrilla(); },
        [this] { AjustaAnchoColumnas(); },
    });
    // The header row is fixed again once data rows are in (a grid of the
    // header alone keeps none).
    if (MSFlexGrid1.Rows() > 1) {
        MSFlexGrid1.SetFixedRows(1);
        const QVector<int> cols = ColumnasEntrada();
        // The cursor starts on the first data row, in the first column the operator types into.
        MSFlexGrid1.MueveA(1, cols.isEmpty() ? MSFlexGrid1.Cols() - 1 : cols.first());
    }
    MSFlexGrid1.SetRedraw(true);
    // Both snapshots are taken after every step has filled the grid: CmdAceptar_Click compares the
    // quantities against propuestas_ and skips the "-" check on cells still equal to restauradas_.
    propuestas_ = CantidadesLotes::Columna(MSFlexGrid1, COL_CANT);
    restauradas_.clear();
    if (!EsConsultaDeSerieLote)
        for (int c : ColumnasEntrada()) restauradas_.insert(c, CantidadesLotes::Columna(MSFlexGrid1, c));
}

// Consulting edits only the quantity column; typing lots and serials together edits columns 1 and
// 2; every other layout edits one column.
QVector<int> FrmCargaLotesySeries::ColumnasEntrada() const {
    if (EsConsultaDeSerieLote) return {COL_CANT};
    if (EsSerieYLote) return {1, 2};
    return {COL_ENTRADA};
}

void FrmCargaLotesySeries::InicializaGrid() {
    Grilla& g = MSFlexGrid1;
    g.Clear();
    Editor.Vinculos.clear();
    if (EsConsultaDeSerieLote) {
        // The grid is given a second row while its fixed columns and titles are set, then cut back
        // to the header row; VerificaAnteriores appends the stock rows.
        g.SetRows(2);
        g.SetCols(4);
        g.SetFixedCols(2);
        g.SetTextMatrix(0, 0, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        g.SetTextMatrix(0, 1, QStringLiteral("SERIE"));
        g.SetTextMatrix(0, 2, QStringLiteral("CANT. STOCK"));
        g.SetTextMatrix(0, 3, QStringLiteral("CANT. "));
        g.SetRows(1);
        for (int c = 0; c < 4; ++c) g.SetColWidth(c, Grilla::AnchoPorDefecto);
        // A zero width hides a column; ocultas_ records it below so AjustaAnchoColumnas keeps it
        // hidden.
        if (!EsSerie) g.SetColWidth(1, 0);
        if (!EsLote) g.SetColWidth(0, 0);
        g.SetColAlignment(1, Grilla::CentroArriba);
        g.SetColAlignment(0, Grilla::CentroArriba);
        // A lot, series or size code holds 25 characters; a quantity has no
        // limit.
        for (int c = 0; c < 4; ++c) Editor.Vinculos.insert(c, {QString(), QString(), 25});
        // Binding the stock and quantity columns to the field "Cantidad" is what sends their edits
        // to RechazoCantidad in CampoValida.
        Editor.Vinculos.insert(2, {QStringLiteral("Cantidad"), QString(), 0});
        Editor.Vinculos.insert(3, {QStringLiteral("Cantidad"), QString(), 0});
    } else {
        // One row per unit; a quantity below 1 leaves the header row only.
        const int filas = Cantidad < 1 ? 1 : int(std::nearbyint(Cantidad + 1));
        if (EsSerieYLote) {
            // An ITEM column with the unit numbers, then the lot and the
            // series of each unit.
            g.SetRows(std::max(filas, 2));
            g.SetCols(3);
            g.SetFixedCols(1);
            g.SetRows(filas);
            g.SetTextMatrix(0, 0, QStringLiteral("ITEM"));
            g.SetTextMatrix(0, 1, QStringLiteral("Número de Lote"));
            g.SetTextMatrix(0, 2, QStringLiteral("Número de Serie"));
            g.SetColAlignment(0, Grilla::CentroArriba);
            // Each data row is numbered 1, 2, 3, and so on in the fixed ITEM column.
            for (int r = 1; r < filas; ++r) g.SetTextMatrix(r, 0, QString::number(r));
            g.SetColWidth(0, Grilla::AnchoPorDefecto);
            // Each entry column is as wide as 25 characters, the limit the editor allows.
            g.SetColWidth(1, Medidor(QString(25, QLatin1Char('X'))));
            g.SetColWidth(2, Medidor(QString(25, QLatin1Char('X'))));
        } else {
            g.SetRows(filas);
            if (EsSerie) g.SetTextMatrix(0, 1, QStringLiteral("Número de Serie"));
            g.SetColWidth(0, 0);
        }
        for (int c = 0; c < g.Cols(); ++c) Editor.Vinculos.insert(c, {QString(), QString(), 25});
    }
    ocultas_.clear();
    for (int c = 0; c < g.Cols(); ++c) ocultas_ << (g.ColWidth(c) == 0);
    // One zero per row; VerificaAnteriores sizes it again after it appends rows.
    propias_ = QVector<double>(g.Rows(), 0);
}

// The key is built from the lot exactly as stored when VerificaAnteriores kept one for this row,
// otherwise from the cell, plus the serial; it matches the keys in the pick lists.
QString FrmCargaLotesySeries::Clave(int fila) const {
    return ClaveLoteSerieGuardada(guardados_.value(fila, MSFlexGrid1.TextMatrix(fila, COL_LOTE)),
                                  MSFlexGrid1.TextMatrix(fila, COL_SERIE));
}

namespace {
// The position (from 1) of a pick in a list of picks, in any case; past the
// end when it is not there.
qint32 PosicionDePick(const QStringList& picks, const QString& pick) {
    // For example, among the picks {"A","B"}, "b" is at 2 and "C" is at 3.
    for (int i = 0; i < picks.size(); ++i)
        if (picks.at(i).compare(pick, Qt::CaseInsensitive) == 0) return qint32(i + 1);
    return qint32(picks.size() + 1);
}
}  // namespace

// In input mode this restores the earlier typed lists into the entry columns; in consult mode it
// loads the deposit's stock and marks this line's earlier picks.
void FrmCargaLotesySeries::VerificaAnteriores() {
    Grilla& g = MSFlexGrid1;
    if (!EsConsultaDeSerieLote) {
        if (EsSerieYLote) {
            RestauraLista(LotesAnteriores, 1);
            RestauraLista(SeriesAnteriores, 2);
        } else {
            // The single entry column takes the series list followed by the lot list, row by row.
            RestauraLista(SeriesAnteriores + LotesAnteriores, COL_ENTRADA);
        }
        return;
    }
    KelvaraFunciones& f = gFunciones();
    // The article is padded to 25 characters and every quote is doubled; only rows of this deposit
    // that still hold a positive quantity come back, ordered by lot and then serial.
    const QString sql = QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                        LiteralSQL::Dobla(f.AnchoFijo(Articulo, 25)) +
                        QStringLiteral("' AND CANTIDAD > 0  AND IDDEPOSITO = '") + LiteralSQL::Dobla(Deposito) +
                        QStringLiteral("' ORDER BY NROLOTE, NROSERIE ");
    Recordset rs;
    gDatos().AbreRecordset(sql, rs, nullptr, 0, 1);
    // Counts the rows the stock gave; without any, the blank row for a quantity with no lot or
    // serial is not added.
    int stock = 0;
    // The lot column shows a lot trimmed; the pick hands it back as stored.
    // A series row keeps the lot (or size) its serial is stored under, though
    // the column is hidden: its pick takes out exactly that row.
    guardados_.clear();
    while (!rs.Eof()) {
        const int r = g.Rows();
        g.SetRows(r + 1);
        const QString serie = f.ValorNoNulo(rs.Fields(QStringLiteral("NroSerie"))).Texto().trimmed();
        const QString lote = f.ValorNoNulo(rs.Fields(QStringLiteral("NroLote"))).Texto();
        g.SetTextMatrix(r, COL_LOTE, lote.trimmed());
        guardados_.insert(r, lote);
        g.SetTextMatrix(r, COL_SERIE, serie);
        // A serial's row shows what it holds too: it leaves as that or not at all.
        g.SetTextMatrix(r, COL_STOCK, f.ValorNoNulo(rs.Fields(QStringLiteral("Cantidad"))).Texto());
        g.SetTextMatrix(r, COL_CANT, QString());
        ++stock;
        rs.MoveNext();
    }
    rs.Close();

    // Earlier picks that the stock no longer carries come back as rows of
    // their own, with nothing in stock.
    const QStringList picks = PicksDeLista(Lotes);
    QStringList claves;
    for (int r = 1; r < g.Rows(); ++r) claves << Clave(r);
    for (const QString& item : picks) {
        // An item that is only the separator, with no lot or serial, gets no row.
        if (item == QString(kSeparadorLoteSerie)) continue;
        if (claves.contains(item, Qt::CaseInsensitive)) continue;
        QString lote, serie;
        SeparaClaveLoteSerie(item, lote, serie);
        const int r = g.Rows();
        g.SetRows(r + 1);
        g.SetTextMatrix(r, COL_LOTE, lote.trimmed());
        guardados_.insert(r, lote);
        g.SetTextMatrix(r, COL_SERIE, serie);
        g.SetTextMatrix(r, COL_STOCK, QStringLiteral("0"));
        g.SetTextMatrix(r, COL_CANT, QStringLiteral("0"));
    }
    // The lot column is rewritten for every row from the stored lots (or the cell where none is
    // kept), so LotesALaVista sees the whole column at once.
    if (!guardados_.isEmpty()) {
        QStringList lotes;
        for (int r = 1; r < g.Rows(); ++r) lotes << guardados_.value(r, g.TextMatrix(r, COL_LOTE));
        const QStringList vista = LotesALaVista(lotes);
        for (int r = 1; r < g.Rows(); ++r) g.SetTextMatrix(r, COL_LOTE, vista.at(r - 1));
    }
    // With no stock rows this stays one entry longer than the grid; otherwise it is resized to the
    // grid once the blank row is added.
    propias_ = QVector<double>(g.Rows() + 1, 0);
    if (stock == 0) return;
    // The row for a quantity taken without lot and series.
    g.SetRows(g.Rows() + 1);
    propias_.resize(g.Rows());
    // With no earlier picks, the quantities stay as set here, and VerificaExistenciasEnGrilla
    // spreads Cantidad over the rows.
    if (Lotes.isEmpty()) return;
    // A bar-delimited list is searched by position among its picks; any other form goes through
    // Busca_Lotes_Series; a position of 0 leaves the row untouched.
    const bool conBarras = Lotes.contains(QLatin1Char('|'));
    for (int r = 1; r < g.Rows(); ++r) {
        const qint32 k = conBarras ? PosicionDePick(picks, Clave(r)) : Busca_Lotes_Series(Lotes, Clave(r));
        if (k == 0) continue;
        // The quantity sits at the same position in Series; keeping it in propias_ lets
        // RechazoCantidad add it back to the row's stock.
        const double q = TextoANumero(ExtraeSerieLote(Series, k));
        g.SetTextMatrix(r, COL_CANT, NumeroATexto(q));
        propias_[r] = q;
    }
}

// Writes a pipe list down column col from row 1, stopping at the end of the grid. For example,
// "|A|B|" loses its leading bar and gives A in row 1 and B in row 2; an empty item between two
// bars writes a blank cell.
void FrmCargaLotesySeries::RestauraLista(QString lista, int col) {
    Grilla& g = MSFlexGrid1;
    // A list of nothing but bars and spaces leaves the column as InicializaGrid left it.
    if (gFunciones().QuitaCaracteres(lista, QLatin1Char('|')).trimmed().isEmpty()) return;
    lista = lista.trimmed();
    // At most two leading bars are dropped.
    if (lista.startsWith(QLatin1Char('|'))) lista.remove(0, 1);
    if (lista.startsWith(QLatin1Char('|'))) lista.remove(0, 1);
    int r = 1;
    for (;;) {
        const int barra = lista.indexOf(QLatin1Char('|'));
        if (barra < 0) return;   // the last item lacks its closing bar
        if (r >= g.Rows()) return;
        g.SetTextMatrix(r, col, lista.left(barra));
        ++r;
        lista = lista.mid(barra + 1);
        if (lista.trimmed().isEmpty()) return;
    }
}

// Only the consult grid has a stock column. Quantities that other lines already picked
// (LotesExistentes keys with SeriesExistentes quantities) are taken off the matching row's stock,
// which may go below zero.
void FrmCargaLotesySeries::VerificaExistenciasEnGrilla() {
    if (!EsConsultaDeSerieLote) return;
    Grilla& g = MSFlexGrid1;
    if (!LotesExistentes.isEmpty()) {
        QStringList cantidades;
        const QStringList lotes = PicksDeLista(LotesExistentes);
        DescomponeSerieLote(SeriesExistentes, cantidades);
        QStringList claves;
        for (int r = 1; r < g.Rows(); ++r) claves << Clave(r);
        for (int j = 0; j < lotes.size(); ++j) {
            int fila = 0;
            // Each key is looked up case-insensitively and only its first matching row is reduced;
            // a key with no row is passed over.
            for (int k = 0; k < claves.size(); ++k)
                if (claves.at(k).compare(lotes.at(j), Qt::CaseInsensitive) == 0) {
                    fila = k + 1;
                    break;
                }
            if (fila == 0) continue;
            const double quitado = TextoANumero(cantidades.value(j));
            g.SetTextMatrix(fila, COL_STOCK, NumeroATexto(TextoANumero(g.TextMatrix(fila, COL_STOCK)) - quitado));
        }
    }
    if (!Lotes.isEmpty()) return;
    // Only when this line brought no earlier picks are the quantities reset and Cantidad spread
    // over the stock.
    for (int r = 1; r < g.Rows(); ++r) g.SetTextMatrix(r, COL_CANT, QStringLiteral("0"));
    DistribuyeCantidad();
}

// A stock that other lines took below zero offers nothing.
// A serial's row is taken whole or not at all.
void FrmCargaLotesySeries::DistribuyeCantidad() {
    const Grilla& g = MSFlexGrid1;
    CantidadesLotes::Distribuye(MSFlexGrid1, Cantidad, COL_STOCK, COL_CANT,
                                [&g](int r) { return !g.TextMatrix(r, COL_SERIE).trimmed().isEmpty(); });
}

double FrmCargaLotesySeries::SumaFilas(int MenosCual) const {
    return CantidadesLotes::SumaColumna(MSFlexGrid1, COL_CANT, MenosCual);
}

void FrmCargaLotesySeries::AjustaAnchoColumnas() {
    CantidadesLotes::AjustaAnchos(MSFlexGrid1, Medidor, [this](int c) {
        // The incoming lot and series columns keep room for 25 characters;
        // a hidden column stays hidden.
        return (!EsConsultaDeSerieLote && EsSerieYLote && c >= 1) || ocultas_.value(c, false);
    });
}

// Closes without touching the grid, Lotes or Series.
void FrmCargaLotesySeries::CmdCancelar_Click() { Descarga(); }

// ---- Editing -------------------------------------------------------------

bool FrmCargaLotesySeries::PuedeEditar(int fila, int col) const {
    // The header row is never editable.
    if (fila < 1) return false;
    return ColumnasEntrada().contains(col);
}

int FrmCargaLotesySeries::UltimaColumna() const {
    // Any grid with another name has no last column.
    if (MSFlexGrid1.Name.trimmed().compare(QStringLiteral("msflexgrid1"), Qt::CaseInsensitive) != 0) return 0;
    // Later assignments override earlier ones: a consult grid gives 3, a two-column grid 1, and
    // the incoming lot-and-series layout ends up at its last column, 2.
    int L = 2;
    if (EsSerieYLote) L = 3;
    if (EsConsultaDeSerieLote) L = 3;
    if (EsSerie && !EsSerieYLote) L = 2;
    if (MSFlexGrid1.Cols() == 2) L = 1;
    // The incoming lot-and-series layout ends with the series column.
    if (!EsConsultaDeSerieLote && EsSerieYLote) L = MSFlexGrid1.Cols() - 1;
    return L;
}

void FrmCargaLotesySeries::MueveConEnter() {
    Grilla& g = MSFlexGrid1;
    const int L = UltimaColumna();
    const bool entradaSyL = !EsConsultaDeSerieLote && EsSerieYLote;
    // On the last column Enter goes down one row, or back to column 1 on the final row; the
    // consult grid then always returns to the quantity column.
    if (g.Col() == L) {
        if (g.Row() < g.Rows() - 1) g.SetRow(g.Row() + 1);
        else g.SetCol(1);
        if (entradaSyL) g.SetCol(1);
        else if (EsSerieYLote) g.SetCol(2);
        if (EsConsultaDeSerieLote) g.SetCol(COL_CANT);
    } else {
        // Before the last column, only the lot-and-series layout steps right; the consult grid
        // stays in the quantity column.
        if (EsSerieYLote && g.Col() < g.Cols() - 1) g.SetCol(g.Col() + 1);
        if (EsConsultaDeSerieLote) g.SetCol(COL_CANT);
    }
}

// Gives the refusal for quantity texto in row fila, or an empty string when it is accepted. A
// number that does not parse is refused first.
QString FrmCargaLotesySeries::RechazoCantidad(int fila, const QString& texto) const {
    double q = 0;
    const QString numero = CantidadesLotes::RechazoNumero(texto, q);
    if (!numero.isEmpty()) return numero;
    QString lote = MSFlexGrid1.TextMatrix(fila, COL_LOTE);
    QString serie = MSFlexGrid1.TextMatrix(fila, COL_SERIE);
    // The stock column had the line's own earlier picks taken off with the
    // other lines' picks: they stay available to this line.
    const double stock = gFunciones().TextoAMoneda(Valor(MSFlexGrid1.TextMatrix(fila, COL_STOCK))) +
                         propias_.value(fila, 0);
    // A serial is one thing: its row takes what it holds (a weight with its
    // decimals too), or nothing.
    if (!serie.trimmed().isEmpty()) {
        // For example, a serial row whose stock shows 1.5, plus 1 picked before by this line,
        // takes 2.5 or 0; 2 is refused.
        if (q == 0 || std::abs(q - stock) < 0.00005) return {};
        return QStringLiteral("La serie %1 tiene %2: informe esa cantidad o ninguna").arg(serie.trimmed(), NumeroATexto(stock));
    }
    if (q != std::floor(q)) return QStringLiteral("No Puede Informase Cantidades que no Sean Enteras");
    // Outside the lot-and-series layout the missing part becomes the placeholder, so a lot row
    // gets "Ignorar" as its series and meets the check below.
    if (!EsSerieYLote) {
        if (EsLote) serie = kIgnorar;
        if (EsSerie) lote = kIgnorar;
    }
    // The over-stock refusal needs a non-empty lot and the placeholder series, so the blank row
    // and rows with a real series are never refused here. For example, stock 2 plus 1 own with 4
    // typed is refused.
    if (q > stock && !lote.isEmpty() && serie.compare(QStringLiteral("ignorar"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("La Cantidad supera a la cantidad disponible en Stock");
    return {};
}

// Returns the refusal for a lot, series or size typed as "-" in column col, or an empty string.
QString FrmCargaLotesySeries::RechazoEntrada(int col, const QString& texto) const {
    // The lists write a blank row as "-", and whoever reads them takes a
    // "-" for one: a lot or series typed as "-" would come in as none, with
    // no word.
    if (texto.trimmed() != QLatin1String("-")) return {};
    // In the lot-and-series layout column 1 holds the lot; otherwise the layout's flag decides.
    const bool lote = EsSerieYLote ? col == 1 : EsLote;
    const QString entrada = EsTalle ? QStringLiteral("El Talle")
                            : lote  ? QStringLiteral("El Número de Lote")
                                    : QStringLiteral("El Número de Serie");
    return entrada + QStringLiteral(" no puede ser \"-\", que indica una fila en blanco");
}

// Returns true when the typed value is refused. A quantity field is checked only in the consult
// grid; any other field is checked for "-".
bool FrmCargaLotesySeries::CampoValida() {
    const QString texto = TxtEdit.Text().trimmed();
    const QString campo = TxtEdit.DataField.trimmed();
    Grilla& g = MSFlexGrid1;
    if (campo.compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0) {
        if (!EsConsultaDeSerieLote) return false;
        // The deposit of the form overrides IdDeposito; a blank one becomes the placeholder.
        if (!Deposito.isEmpty()) IdDeposito = Deposito;
        else if (IdDeposito.trimmed().isEmpty()) IdDeposito = kIgnorar;
        return CantidadesLotes::Rechaza(RechazoCantidad(g.Row(), texto));
    }
    if (CantidadesLotes::Rechaza(RechazoEntrada(g.Col(), texto))) return true;
    // A value typed on the first row is written at once and copied down into every blank row below
    // it.
    if (g.Row() == 1) {
        g.SetText(texto);
        CompletaTodoIgual();
    }
    return false;
}

// Copies row 1's trimmed value into every blank cell of the entry columns; in the consult grid the
// column used is COL_ENTRADA. A blank row 1 leaves the blanks blank.
void FrmCargaLotesySeries::CompletaTodoIgual() {
    Grilla& g = MSFlexGrid1;
    if (g.Rows() < 2) return;
    const QVector<int> cols = EsConsultaDeSerieLote ? QVector<int>{COL_ENTRADA} : ColumnasEntrada();
    for (int c : cols) {
        if (c >= g.Cols()) continue;
        const QString v = g.TextMatrix(1, c).trimmed();
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, c).trimmed().isEmpty()) g.SetTextMatrix(r, c, v);
    }
}

// Fills quantities from the top: each row takes its stock up to what is left, and a row with no
// stock takes all that is left. For example, Cantidad 5 over stocks 3, 0, 4 gives 3, then 2, and
// stops.
void FrmCargaLotesySeries::CompletaCantidades() {
    Grilla& g = MSFlexGrid1;
    double resto = Cantidad;
    for (int r = 1; r < g.Rows(); ++r) {
        double v = TextoANumero(g.TextMatrix(r, COL_STOCK));
        if (v > resto) v = resto;
        if (v == 0 && resto > 0) v = resto;
        resto -= v;
        g.SetTextMatrix(r, COL_CANT, NumeroATexto(v));
        if (resto <= 0) break;
    }
    propuestas_ = CantidadesLotes::Columna(g, COL_CANT);
}

// Button 1 copies the current cell's trimmed text into every row below it and button 2 clears
// them; rows above are untouched.
void FrmCargaLotesySeries::Toolbar1_ButtonClick(int boton) {
    Grilla& g = MSFlexGrid1;
    if (boton != 1 && boton != 2) return;
    // Only the columns the operator edits are copied or cleared.
    if (!PuedeEditar(g.Row(), g.Col())) return;
    const QString v = boton == 1 ? g.Text().trimmed() : QString();
    for (int r = g.Row() + 1; r < g.Rows(); ++r) g.SetTextMatrix(r, g.Col(), v);
}

void FrmCargaLotesySeries::Form_KeyDown(int codigo) {
    if (codigo == Tecla::F2) CmdAceptar_Click();
}

bool FrmCargaLotesySeries::ValidaCantidadCantidadPedida() {
    return CantidadesLotes::SumaIgual([this] { return SumaFilas(-1); }, Cantidad);
}

void FrmCargaLotesySeries::CmdAceptar_Click() {
    Grilla& g = MSFlexGrid1;
    // An edit still open is committed first, so its text is in the grid before it is read.
    if (Editor.Abierto()) Editor.Asienta();
    if (EsConsultaDeSerieLote) {
        if (!CantidadesLotes::CantidadesAceptadas(g, COL_CANT, propuestas_,
                                                  [this](int r, const QString& t) { return RechazoCantidad(r, t); }))
            return;
        // A sum other than Cantidad stops the accept unless AjustaCantidadPedida lets it through.
        if (!ValidaCantidadCantidadPedida() &&
            !CantidadesLotes::AjustaCantidadPedida(Cantidad, [this] { return SumaFilas(-1); }, MostrarForm,
                                                   QStringLiteral("El Stock es Menor a la cantidad solicitada ")))
            return;
        QStringList picks, cantidades;
        // Every row goes into the lists, including those with quantity 0 and the blank row. For
        // example, keys K1 and K2 with 2 and 0 give Lotes "|K1|K2|" and a parallel Series.
        for (int r = 1; r < g.Rows(); ++r) {
            picks << Clave(r);
            cantidades << g.TextMatrix(r, COL_CANT);
        }
        // Written as they stand: trimming would give an automatic lot the
        // code of the typed lot of the same digits.
        Lotes = picks.isEmpty() ? QString() : QLatin1Char('|') + picks.join(QLatin1Char('|')) + QLatin1Char('|');
        Series = ArmaListaPipe(cantidades, true);
        Descarga();
        return;
    }

    // A "-" that reached a cell without its check (left with the mouse,
    // copied down) is refused as a typed one is, before the blank rows are
    // filled; one the earlier lists restored is a blank row already.
    for (int c : ColumnasEntrada()) {
        if (c >= g.Cols()) continue;
        const QStringList restaurada = restauradas_.value(c);
        for (int r = 1; r < g.Rows(); ++r) {
            const QString texto = g.TextMatrix(r, c);
            // A cell still equal to what was restored into that row is passed over.
            if (r < restaurada.size() && texto == restaurada.at(r)) continue;
            const QString mensaje = RechazoEntrada(c, texto);
            if (mensaje.isEmpty()) continue;
            MsgBox(mensaje + kCrLf + QStringLiteral("Fila %1").arg(r), Estilo::SoloAceptar | Estilo::Critico,
                   QStringLiteral("Aviso al Operador"));
            return;
        }
    }
    // Blanks are filled before the serial format check, so values copied down are checked too.
    CompletaTodoIgual();
    const int colSerie = EsSerieYLote ? 2 : COL_ENTRADA;
    if (EsSerie && formatoSerie_) {
        for (int r = 1; r < g.Rows(); ++r) {
            const QString t = g.TextMatrix(r, colSerie).trimmed();
            if (!t.isEmpty() && !t.contains(QLatin1Char('*'))) {
                MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD ") + kCrLf +
                           QStringLiteral("Verifique la configuracion del sistema - Stock / Otros"),
                       Estilo::SoloAceptar, QString());
                return;
            }
        }
    }
    const auto columna = [&g](int c) {
        QStringList celdas;
        for (int r = 1; r < g.Rows(); ++r) celdas << g.TextMatrix(r, c);
        return ArmaListaPipe(celdas, true);
    };
    // A size grid that was lot-and-series had EsLote cleared in CargaDatos, so its single column
    // goes to Series.
    if (EsSerieYLote) {
        Lotes = columna(1);
        Series = columna(2);
    } else if (EsLote) {
        Lotes = columna(COL_ENTRADA);
        Series = QString();
    } else {
        Series = columna(COL_ENTRADA);
        Lotes = QString();
    }
    Descarga();
}

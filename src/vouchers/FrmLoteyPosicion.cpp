/*
 * Lets the operator split one voucher line's quantity of an article over the stock positions of a
 * deposit, or over position/lot pairs in position-and-lot mode. CargaDatos builds the grid from
 * positive AC_SALDOSLAYOUT balances converted to the article's base unit and adds a row for the
 * deposit's unplaced balance. It then either proposes a distribution of the line's quantity or
 * puts the earlier picks back. The grid editor checks each typed quantity against its row's
 * balance. CmdAceptar_Click checks the whole column, may lower the line's quantity to the picked
 * total, and writes the non-zero rows into the pipe lists Posiciones and Lotes.
 */
#include "FrmLoteyPosicion.h"
#include "CantidadesLotes.h"
#include "ListasPipe.h"
#include "LotesCpte.h"
#include "numbering/ModStock.h"
#include "platform/Falla.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"

namespace {
const QString kAviso = QStringLiteral("Aviso al Operador");
}

FrmLoteyPosicion::FrmLoteyPosicion() {
    // Header row 0 and the columns before the quantity column are read-only; within a data row
    // only COL_CANT and later columns can be edited.
    Editor.PuedeEditar = [](int fila, int col) { return fila >= 1 && col >= COL_CANT; };
    Editor.Valida = [this] { return CampoValida(); };
    Editor.MueveConEnter = [this] { MueveConEnter(); };
    Medidor = CantidadesLotes::Medidor();
}

QString FrmLoteyPosicion::NumeroATexto(double d) { return Valor(d).Texto(); }

double FrmLoteyPosicion::TextoANumero(const QString& t) { return gFunciones().TextoADoble(Valor(t)); }

QString FrmLoteyPosicion::Celda(int fila, int col) const {
    // Cells past the last row or column read as empty, so callers may ask for COL_CANT on a grid
    // that never got its columns.
    return col < MSFlexGrid1.Cols() && fila < MSFlexGrid1.Rows() ? MSFlexGrid1.TextMatrix(fila, col) : QString();
}

void FrmLoteyPosicion::CargaDatos() {
    // Computed here, so the mode flags must be set before CargaDatos; with neither flag set the
    // caption is left as it was.
    EsPosicionYLote = EsPosicion && EsLote;
    const QString dep = QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
    if (EsPosicionYLote) Caption = QStringLiteral("Posiciones y Lotes") + dep;
    else if (EsPosicion) Caption = QStringLiteral("Posiciones") + dep;
    else if (EsLote) Caption = QStringLiteral("Números de Lote") + dep;
    lblArticulo = NombrePropio(ArticuloDescripcion);
    // Drawing is off while the grid is rebuilt and resized, and is turned on again after the
    // steps.
    MSFlexGrid1.SetRedraw(false);
    CorrePasosOmitiendo({
        [this] { InicializaGrid(); },
        [this] {
            try {
                VerificaAnteriores();
            } catch (const Falla& f) {
                // A unit equivalence with coefficient 0 stops the load; the
                // operator is told which one.
                if (f.Numero == 11) MsgBox(f.Descripcion, Estilo::SoloAceptar | Estilo::Critico, kAviso);
                // Error 11 is shown here and then passed on; other errors pass on without a
                // message from this step.
                throw;
            }
        },
        [this] {
            // Row 1 becomes fixed only when a data row exists; the cursor starts on the last row's
            // quantity cell.
            if (MSFlexGrid1.Rows() > 1) MSFlexGrid1.SetFixedRows(1);
            if (MSFlexGrid1.Cols() > COL_CANT && MSFlexGrid1.Rows() > 1) MSFlexGrid1.MueveA(MSFlexGrid1.Rows() - 1, COL_CANT);
        },
        [this] { AjustaAnchoColumnas(); },
    });
    MSFlexGrid1.SetRedraw(true);
    // The quantities as proposed after loading; CmdAceptar_Click hands them to CantidadesAceptadas
    // along with the edited column.
    propuestas_ = CantidadesLotes::Columna(MSFlexGrid1, COL_CANT);
}

void FrmLoteyPosicion::InicializaGrid() {
    Grilla& g = MSFlexGrid1;
    g.Clear();
    Editor.Vinculos.clear();
    // 0 means there is no unplaced-balance row, since row 0 is the header.
    filaSinPosicion_ = 0;
    guardados_.clear();
    // With lots only, or neither, the grid stays as it was made.
    if (!EsPosicion) return;
    g.SetCols(5);
    g.SetRows(std::max(g.Rows(), 2));
    g.SetFixedCols(1);
    g.SetTextMatrix(0, COL_POSICION, QStringLiteral("POSICION"));
    if (EsPosicionYLote) g.SetTextMatrix(0, COL_LOTE, QStringLiteral("LOTE"));
    g.SetTextMatrix(0, COL_UNIDAD, QStringLiteral("UNIDAD"));
    g.SetTextMatrix(0, COL_DISPONIBLE, QStringLiteral("DISPONIBLE"));
    g.SetTextMatrix(0, COL_CANT, QStringLiteral("CANT."));
    // SetRows(1) keeps only the header; VerificaAnteriores then appends one row per balance.
    g.SetRows(1);
    g.SetColAlignment(COL_POSICION, Grilla::CentroArriba);
    g.SetColAlignment(COL_LOTE, Grilla::CentroArriba);
    // The lot column exists in both position modes, but it has width 0 when lots are not asked
    // for.
    g.SetColWidth(COL_LOTE, EsPosicionYLote ? Grilla::AnchoPorDefecto : 0);
    // Every column first gets an unbound entry; inserting COL_CANT again replaces its entry with
    // the binding to Cantidad, which CampoValida later reads back from TxtEdit.DataField.
    for (int c = 0; c < 5; ++c) Editor.Vinculos.insert(c, {QString(), QString(), 25});
    Editor.Vinculos.insert(COL_CANT, {QStringLiteral("Cantidad"), QString(), 0});
}

void FrmLoteyPosicion::DescomponePosiciones(const QString& posiciones, const QString& lotes,
                                            QStringList& ArrPosiciones, QStringList& ArrCantidades,
                                            QStringList& ArrLotes) {
    DescomponePosicionCantidadLote(posiciones, lotes, ArrPosiciones, ArrCantidades, ArrLotes);
}

void FrmLoteyPosicion::VerificaAnteriores() {
    // Lot mode and no mode list nothing: the grid has no columns for it.
    if (!EsPosicion) return;
    Grilla& g = MSFlexGrid1;
    KelvaraFunciones& f = gFunciones();
    // The dialog lists and hands back in the article's base unit, the unit
    // its balances are kept in, the outgoing lot dialog hands back in and the
    // stock posting reads a pick in. The line's quantity is told in it; a line
    // in a unit without an equivalence cannot be told in it, and the dialog
    // then takes the line's quantity as it is (such a line is not posted by
    // lots anyway).
    unidadBase_ = UnidadBaseArticulo(Articulo).value_or(QString());
    // Without a base unit, the line's own unit (trimmed) labels the rows, and CantidadEnBase then
    // returns Cantidad1 unchanged.
    if (unidadBase_.isEmpty()) unidadBase_ = RecortaBlancos(IUNIDAD);
    QStringList posiciones, cantidades, lotes;
    // When revisiting a line, the earlier position, quantity and lot lists are split in step with
    // each other.
    if (EsConsultaDePosicionLote) {
        DescomponePosiciones(PosicionesAnteriores, LotesAnteriores, posiciones, cantidades, lotes);
        // The earlier lots as the list holds them: an automatic lot keeps its
        // stored form, apart from the typed lot of the same digits.
        QStringList guardados;
        for (qint32 i = 1, n = Cantidad_Series_Lotes(LotesAnteriores); i <= n; ++i)
            guardados << LoteEnLista(ExtraeSerieLote(LotesAnteriores, i));
        // The split lists end with one empty entry, hence size() - 1; the list-form lots replace
        // the split ones only when the counts match, and the trailing entry is appended again.
        if (guardados.size() == lotes.size() - 1) lotes = guardados << QString();
    }

    // Deposit and article are padded to fixed widths of 4 and 25, and their quotes are doubled
    // before they go into the SQL literals.
    const QString dep4 = LiteralSQL::Dobla(f.AnchoFijo(Deposito, 4));
    const QString art25 = LiteralSQL::Dobla(f.AnchoFijo(Articulo, 25));
    const QString desde =
        EsPosicionYLote
            ? QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.nrolote,AC_SALDOSLAYOUT.idunidadbase, "
                             "isnull(AC_SALDOSLAYOUT.saldo,0) as disponible FROM AC_SALDOSLAYOUT, ma_posiciones WHERE  ")
            : QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.idunidadbase, "
                             "isnull(AC_SALDOSLAYOUT.saldo,0) as disponible FROM AC_SALDOSLAYOUT, ma_posiciones WHERE  ");
    // Only positive balances are listed, ordered by lot, then by the position's entry order, then
    // by position id.
    const QString sql = desde +
                        QStringLiteral("ac_saldoslayout.iddeposito=ma_posiciones.iddeposito and "
                                       "ac_saldoslayout.idposicion=ma_posiciones.idposicion and  "
                                       "ac_saldoslayout.IDDEPOSITO='") +
                        dep4 + QStringLiteral("' and ac_saldoslayout.idarticulo='") + art25 +
                        QStringLiteral("' and ac_saldoslayout.saldo > 0 order by ac_saldoslayout.nrolote,"
                                       "ma_posiciones.ordeningreso,ac_saldoslayout.idposicion  ");
    Recordset rs;
    gDatos().AbreRecordset(sql, rs, nullptr, 0, 1);
    while (!rs.Eof()) {
        // Each record appends one row; the stored lot is kept in guardados_ under that row for
        // matching and for the Lotes list.
        const int r = g.Rows();
        g.SetRows(r + 1);
        g.SetTextMatrix(r, COL_POSICION, f.ValorNoNulo(rs.Fields(QStringLiteral("idposicion"))).Texto().trimmed());
        if (EsPosicionYLote) guardados_.insert(r, f.ValorNoNulo(rs.Fields(QStringLiteral("nrolote"))).Texto());
        g.SetTextMatrix(r, COL_UNIDAD, unidadBase_);
        const QString base = rs.Fields(QStringLiteral("idunidadbase")).Texto();
        const double saldo = f.TextoADoble(f.ValorNoNulo(rs.Fields(QStringLiteral("disponible"))));
        // a balance kept in a unit the article cannot convert is shown as kept
        g.SetTextMatrix(r, COL_DISPONIBLE, NumeroATexto(CantidadEnUnidad(Articulo, base, saldo, unidadBase_).value_or(saldo)));
        // In position-and-lot mode quantities start at 0; in position-only mode they stay blank
        // until DistribuyeCantidad or the restore below fills them.
        if (EsPosicionYLote) g.SetTextMatrix(r, COL_CANT, QStringLiteral("0"));
        rs.MoveNext();
    }
    rs.Close();
    if (EsPosicionYLote) {
        QStringList lotes;
        for (int r = 1; r < g.Rows(); ++r) lotes << guardados_.value(r);
        // The display form is worked out for the whole lot column in one call and written back in
        // row order, one entry per data row.
        const QStringList vista = LotesALaVista(lotes);
        for (int r = 1; r < g.Rows(); ++r) g.SetTextMatrix(r, COL_LOTE, vista.at(r - 1));
    }

    Recordset sin;
    gDatos().AbreRecordset(QStringLiteral("SELECT (ISNULL(SALDO,0)) AS SALDO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO='") +
                               dep4 + QStringLiteral("' AND IDARTICULO='") + art25 +
                               QStringLiteral("' and idposicion is null"),
                           sin, nullptr, 0, 1);
    // Only the first record is read; its row is labelled DEPOSITO plus the deposit code and has no
    // lot.
    if (!sin.Eof()) {
        const int r = g.Rows();
        g.SetRows(r + 1);
        g.SetTextMatrix(r, COL_POSICION, QStringLiteral("DEPOSITO ") + Deposito);
        g.SetTextMatrix(r, COL_DISPONIBLE, NumeroATexto(f.TextoADoble(f.ValorNoNulo(sin.Fields(QStringLiteral("SALDO"))))));
        g.SetTextMatrix(r, COL_CANT, QStringLiteral("0"));
        filaSinPosicion_ = r;
    }
    sin.Close();

    if (!EsConsultaDePosicionLote) {
        // A first visit proposes a distribution of the line's quantity over the rows.
        DistribuyeCantidad();
        return;
    }
    // Earlier picks back, matched by position (and lot); a pick without a
    // position belongs to the row without one, when there is such a row.
    const int picks = int(posiciones.size()) - 1;
    const int conLote = int(lotes.size()) - 1;
    for (int i = 0; i < picks; ++i) {
        // In position-and-lot mode the restore stops at the first pick that has no lot entry.
        if (EsPosicionYLote && i >= conLote) return;
        const QString pos = posiciones.at(i);
        const QString lote = EsPosicionYLote ? lotes.at(i) : QString();
        int fila = 0;
        if (pos.trimmed().isEmpty()) {
            // With no unplaced row, fila stays 0 and the pick is dropped, as is a pick whose
            // position, or position and lot, matches no row.
            fila = filaSinPosicion_;
        } else {
            for (int r = 1; r < g.Rows() && !fila; ++r) {
                if (r == filaSinPosicion_) continue;
                if (g.TextMatrix(r, COL_POSICION).compare(pos, Qt::CaseInsensitive) != 0) continue;
                // Lots are compared in list form, so an automatic lot and a typed lot of the same
                // digits stay apart.
                if (EsPosicionYLote && LoteEnLista(guardados_.value(r)).compare(LoteEnLista(lote), Qt::CaseInsensitive) != 0)
                    continue;
                fila = r;
            }
        }
        // The earlier quantity text is written as it was, without checking it against the row's
        // balance.
        if (fila) g.SetTextMatrix(fila, COL_CANT, cantidades.at(i));
    }
}

void FrmLoteyPosicion::DistribuyeCantidad() {
    Grilla& g = MSFlexGrid1;
    if (g.Cols() <= COL_CANT) return;
    // With a single data row the whole quantity goes to it, whatever its balance.
    if (g.Rows() == 2) {
        g.SetTextMatrix(1, COL_CANT, NumeroATexto(CantidadEnBase()));
        return;
    }
    // A balance below zero offers nothing.
    CantidadesLotes::Distribuye(g, CantidadEnBase(), COL_DISPONIBLE, COL_CANT);
}

double FrmLoteyPosicion::SumaFilas(int MenosCual) const {
    // Without a quantity column the sum is 0.
    if (MSFlexGrid1.Cols() <= COL_CANT) return 0;
    return CantidadesLotes::SumaColumna(MSFlexGrid1, COL_CANT, MenosCual);
}

void FrmLoteyPosicion::AjustaAnchoColumnas() {
    CantidadesLotes::AjustaAnchos(MSFlexGrid1, Medidor, [](int) { return false; });
}

// Cancel leaves Posiciones, Lotes and Cantidad1 untouched.
void FrmLoteyPosicion::CmdCancelar_Click() { Descarga(); }

// ---- Editing -------------------------------------------------------------

void FrmLoteyPosicion::MueveConEnter() {
    Grilla& g = MSFlexGrid1;
    // Enter in the quantity column moves down a row; on the last row it hands the focus on through
    // AlEnfocarAceptar, when one is set.
    if (g.Col() == COL_CANT) {
        if (g.Row() < g.Rows() - 1) g.SetRow(g.Row() + 1);
        else if (AlEnfocarAceptar) AlEnfocarAceptar();
        // In position-and-lot mode the cursor stays on the quantity column after the move.
        if (EsPosicionYLote) g.SetCol(COL_CANT);
    } else if (EsPosicionYLote && g.Col() < g.Cols() - 1) {
        g.SetCol(g.Col() + 1);
    }
}

QString FrmLoteyPosicion::RechazoCantidad(int fila, const QString& texto) const {
    double q = 0;
    // The number check comes first and leaves the value in q; for example, with a balance of 10, a
    // typed 12 passes the number check and is then refused for the balance.
    const QString numero = CantidadesLotes::RechazoNumero(texto, q);
    if (!numero.isEmpty()) return numero;
    if (q > TextoANumero(Celda(fila, COL_DISPONIBLE))) return QStringLiteral("No hay disponible para esa posicion");
    return {};
}

bool FrmLoteyPosicion::CampoValida() {
    const QString texto = TxtEdit.Text().trimmed();
    Grilla& g = MSFlexGrid1;
    if (TxtEdit.DataField.trimmed().compare(QStringLiteral("Cantidad"), Qt::CaseInsensitive) == 0) {
        // A quantity edit is accepted or refused according to the message from RechazoCantidad.
        return CantidadesLotes::Rechaza(RechazoCantidad(g.Row(), texto));
    }
    // Any other edit on the first data row is written into the cell, then the first row's unit is
    // copied to rows whose unit is blank; the result is false.
    if (g.Row() == 1) {
        g.SetText(texto);
        CompletaTodoIgual();
    }
    return false;
}

void FrmLoteyPosicion::CompletaTodoIgual() {
    Grilla& g = MSFlexGrid1;
    // Needs a data row and a unit column; rows that already have a unit keep it.
    if (g.Rows() < 2 || g.Cols() <= COL_UNIDAD) return;
    const QString v = g.TextMatrix(1, COL_UNIDAD).trimmed();
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, COL_UNIDAD).trimmed().isEmpty()) g.SetTextMatrix(r, COL_UNIDAD, v);
}

void FrmLoteyPosicion::Toolbar1_ButtonClick(int boton) {
    Grilla& g = MSFlexGrid1;
    if (g.Cols() <= COL_CANT) return;
    switch (boton) {
    case 1:
    case 2: {
        // Buttons 1 and 2 act only with the cursor in the quantity column: 1 copies its value to
        // every row below and 2 zeroes every row below; rows above are left as they are.
        if (g.Col() != COL_CANT) return;
        const QString v = boton == 1 ? g.Text().trimmed() : QStringLiteral("0");
        for (int r = g.Row() + 1; r < g.Rows(); ++r) g.SetTextMatrix(r, COL_CANT, v);
        break;
    }
    case 3:
        // Button 3 starts over: every quantity is set to zero, a fresh distribution is made, and
        // the new column is taken as the proposal.
        for (int r = 1; r < g.Rows(); ++r) g.SetTextMatrix(r, COL_CANT, QStringLiteral("0"));
        DistribuyeCantidad();
        propuestas_ = CantidadesLotes::Columna(g, COL_CANT);
        if (g.Rows() > 1) g.MueveA(g.Rows() - 1, COL_CANT);
        break;
    default:
        break;
    }
}

bool FrmLoteyPosicion::ValidaCantidadCantidadPedida() {
    // The sum over all rows, in the base unit, must equal the line's quantity converted to that
    // unit.
    return CantidadesLotes::SumaIgual([this] { return SumaFilas(-1); }, CantidadEnBase());
}

double FrmLoteyPosicion::CantidadEnBase() const {
    if (unidadBase_.isEmpty()) return Cantidad1;
    // A line unit the article cannot convert leaves Cantidad1 as it is.
    return CantidadEnUnidad(Articulo, IUNIDAD, Cantidad1, unidadBase_).value_or(Cantidad1);
}

QString FrmLoteyPosicion::ArmaLista(int col, bool conCantidad) const {
    // Worked list: rows A1 with 5, B2 with 0 and the unplaced row with 3 give |A1*5|*3| for
    // positions; rows with a blank or 0 quantity are left out, and the unplaced row adds an empty
    // entry.
    QString lista = QStringLiteral("|");
    for (int r = 1; r < MSFlexGrid1.Rows(); ++r) {
        const QString cant = Celda(r, COL_CANT).trimmed();
        if (cant.isEmpty() || cant == QLatin1String("0")) continue;
        // a lot as the stock stores it: trimming would give an automatic lot
        // the code of the typed lot of the same digits
        const QString celda = r == filaSinPosicion_ ? QString()
                              : col == COL_LOTE && EsPosicionYLote ? LoteEnLista(guardados_.value(r))
                                                                   : Celda(r, col).trimmed();
        lista += conCantidad ? celda + QLatin1Char('*') + cant + QLatin1Char('|') : celda + QLatin1Char('|');
    }
    return lista;
}

void FrmLoteyPosicion::CmdAceptar_Click() {
    // An open edit is committed first, so the last typed value is checked and counted.
    if (Editor.Abierto()) Editor.Asienta();
    // A refused quantity keeps the dialog open.
    if (MSFlexGrid1.Cols() > COL_CANT &&
        !CantidadesLotes::CantidadesAceptadas(MSFlexGrid1, COL_CANT, propuestas_,
                                              [this](int r, const QString& t) { return RechazoCantidad(r, t); }))
        return;
    if (!ValidaCantidadCantidadPedida()) {
        double enBase = CantidadEnBase();
        // enBase is passed by reference and may be lowered to the picked total; a false answer
        // keeps the dialog open.
        if (!CantidadesLotes::AjustaCantidadPedida(
                enBase, [this] { return SumaFilas(-1); }, MostrarForm,
                QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")))
            return;
        // the line's quantity lowered to what was picked, back in its unit
        if (enBase != CantidadEnBase())
            Cantidad1 = unidadBase_.isEmpty() ? enBase : CantidadEnUnidad(Articulo, unidadBase_, enBase, IUNIDAD).value_or(enBase);
    }
    // Lot-only mode and no mode leave Posiciones and Lotes as the caller set them; Lotes carries
    // no quantities but follows Posiciones entry by entry.
    if (EsPosicionYLote) {
        Posiciones = ArmaLista(COL_POSICION, true);
        Lotes = ArmaLista(COL_LOTE, false);
    } else if (EsPosicion) {
        Posiciones = ArmaLista(COL_POSICION, true);
    }
    Descarga();
}

/*
 * Runs a lookup list. MuestraConsulta builds or takes an SQL text, loads every row as strings
 * through Datos into Columnas and Filas, finds the code column and the return columns, sets column
 * widths, filters with Busca, and shows the modal view. VistaConsulta keeps no data of its own:
 * Llena rebuilds its table from Visibles, and its handlers send selection, checkmarks, widths,
 * accept and cancel back to the KelvaraConsulta object. Acepta fills ValorElegido and
 * ValoresRetorno from the current row or the checked rows; Cancela clears them. Widths are
 * remembered per upper-cased table name for later calls on the same object.
 */
#include "KelvaraConsulta.h"
#include "VentanaDialogo.h"
#include "Teclas.h"
#include "platform/Falla.h"
#include "platform/db/KelvaraDatos.h"
#include "platform/db/Recordset.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A text counts as SQL when, after blanks, it starts with SELECT or WITH in any case; anything
// else is treated as a table name.
bool EsSql(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\s*(select|with)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(t).hasMatch();
}

// The first table an SQL text reads from; the widths are kept under it.
QString TablaDeSql(const QString& sql) {
    // Example: "select a from dbo.Clientes c" gives "dbo.Clientes"; for a WITH query this is
    // simply the first FROM in the text.
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z0-9_@.\\[\\]]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString TextoNumero(double d) {
    // Example: 1234.5 becomes "1234.500" and is trimmed to "1234.5"; 960 becomes "960.000", then
    // "960", where trimming stops because the point is gone.
    QString t = QString::number(d, 'f', 3);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t;
}
}

void KelvaraConsulta::MuestraConsulta(const QString& fuente, const QStringList* camposRetorno, const QString& titulo,
                                      const QString& columnas, const QString& filtro, const QString& sql, int modo,
                                      const QString& textoInicial, QWidget* padre) {
    // The results are cleared first, so they stay empty when Carga throws.
    ValorElegido.clear();
    ValoresRetorno.reset();
    Titulo = titulo.trimmed();
    // Mode -1 turns on multiple selection for this call even when MultiSeleccion is off.
    Multiple = MultiSeleccion || modo == -1;

    QString texto;
    // An explicit sql wins; fuente then only names the table whose widths are kept, taken from its
    // FROM when fuente is itself SQL.
    if (!sql.trimmed().isEmpty()) {
        texto = sql;
        Tabla = EsSql(fuente) ? TablaDeSql(fuente) : fuente.trimmed();
    } else if (EsSql(fuente)) {
        texto = fuente;
        Tabla = TablaDeSql(fuente);
    } else {
        Tabla = fuente.trimmed();
        const QString cols = columnas.trimmed().isEmpty() ? QStringLiteral("*") : columnas.trimmed();
        // Example: fuente "Clientes" with blank columns and filter "activo=1" gives "SELECT * FROM
        // Clientes WHERE activo=1"; the filter is appended untrimmed.
        texto = QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM ") + Tabla;
        if (!filtro.trimmed().isEmpty()) texto += QStringLiteral(" WHERE ") + filtro;
    }
    if (Titulo.isEmpty()) Titulo = Tabla.isEmpty() ? QStringLiteral("Consulta") : Tabla;
    Carga(texto);

    // The code column is the first column unless CampoCodigo names another one.
    colCodigo_ = 0;
    for (int c = 0; c < Columnas.size(); ++c)
        if (!CampoCodigo.trimmed().isEmpty() && Columnas[c].compare(CampoCodigo.trimmed(), Qt::CaseInsensitive) == 0) {
            colCodigo_ = c;
            break;
        }
    conRetorno_ = camposRetorno != nullptr;
    colsRetorno_.clear();
    // There is one entry per requested name, in order, and -1 where no column matches; Acepta
    // turns -1 into an empty value, so ValoresRetorno lines up with camposRetorno.
    if (camposRetorno)
        for (const QString& nombre : *camposRetorno) {
            int encontrada = -1;
            for (int c = 0; c < Columnas.size(); ++c)
                if (Columnas[c].compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) { encontrada = c; break; }
            colsRetorno_ << encontrada;
        }

    // Widths: those kept for the table, else from the texts.
    Anchos.clear();
    const QVector<double> guardados = anchosPorTabla_.value(Tabla.toUpper());
    // Saved widths are reused only when their count matches the current columns.
    if (guardados.size() == Columnas.size()) {
        Anchos = guardados;
    } else {
        for (int c = 0; c < Columnas.size(); ++c) {
            qsizetype largo = Columnas[c].size();
            // The width comes from the header and at most the first 50 rows, plus 2 characters,
            // kept between 6 and 60 characters, at 105 twips each: a longest text of 10 gives 12 ×
            // 105 = 1260, and one of 3 gives 6 × 105 = 630.
            for (int f = 0; f < Filas.size() && f < 50; ++f) largo = std::max(largo, Filas[f][c].trimmed().size());
            Anchos << double(std::clamp<qsizetype>(largo + 2, 6, 60) * 105);
        }
    }

    Marcadas = QVector<bool>(Filas.size(), false);
    Actual = -1;
    // In multiple mode textoInicial is a comma-separated list of codes to check beforehand, and
    // the search starts empty; otherwise it is the first search text.
    if (Multiple) {
        QStringList codigos;
        for (const QString& c : textoInicial.split(QLatin1Char(','), Qt::SkipEmptyParts)) codigos << c.trimmed();
        for (int f = 0; f < Filas.size(); ++f)
            if (codigos.contains(CodigoDe(f).trimmed(), Qt::CaseInsensitive)) Marcadas[f] = true;
        Busca(QString());
    } else {
        Busca(textoInicial);
    }

    // The widths are stored after the modal returns, so column resizes made through CambiaAncho
    // are kept for the table.
    MuestraModal(*this, padre);
    if (!Tabla.isEmpty()) anchosPorTabla_.insert(Tabla.toUpper(), Anchos);
}

void KelvaraConsulta::Carga(const QString& textoSql) {
    // Without a connection it throws 3704 before the previous rows are cleared.
    if (!Datos) throw Falla(3704, QStringLiteral("La lista de consulta no tiene conexión"), QStringLiteral("KelvaraConsulta"));
    Columnas.clear();
    Filas.clear();
    Recordset rs;
    Datos->AbreRecordset(textoSql, rs);
    for (int c = 0; c < rs.FieldCount(); ++c) Columnas << rs.FieldName(c);
    while (!rs.Eof()) {
        QStringList fila;
        // Each row holds one string per column, so Filas[f][c] exists for every c below
        // Columnas.size().
        for (int c = 0; c < Columnas.size(); ++c) fila << rs.Fields(c).Texto();
        Filas << fila;
        rs.MoveNext();
    }
    Datos->CierraRecordset(rs);
}

QString KelvaraConsulta::CodigoDe(int fila) const {
    // An out-of-range or too-short row gives an empty code instead of raising.
    if (fila < 0 || fila >= Filas.size() || colCodigo_ >= Filas[fila].size()) return QString();
    return Filas[fila][colCodigo_];
}

void KelvaraConsulta::Busca(const QString& texto) {
    Busqueda = texto;
    Visibles.clear();
    const QString t = texto.trimmed();
    for (int f = 0; f < Filas.size(); ++f) {
        // A blank search matches every row; otherwise a row matches when any of its cells contains
        // the text, case ignored ("lo" matches "Lopez").
        bool coincide = t.isEmpty();
        for (int c = 0; !coincide && c < Filas[f].size(); ++c)
            coincide = Filas[f][c].contains(t, Qt::CaseInsensitive);
        if (coincide) Visibles << f;
    }
    // The current row is kept while it stays visible; otherwise the first visible row becomes
    // current, or -1 when none is visible.
    if (!Visibles.contains(Actual)) Actual = Visibles.isEmpty() ? -1 : Visibles.first();
}

void KelvaraConsulta::SeleccionaFila(int fila) {
    if (fila >= 0 && fila < Filas.size()) Actual = fila;
}

void KelvaraConsulta::MarcaFila(int fila, bool marcada) {
    if (fila >= 0 && fila < Marcadas.size()) Marcadas[fila] = marcada;
}

void KelvaraConsulta::Acepta() {
    ValorElegido.clear();
    ValoresRetorno.reset();
    if (Multiple) {
        QStringList codigos;
        for (int f = 0; f < Filas.size(); ++f)
            if (Marcadas.value(f)) codigos << CodigoDe(f);
        // With nothing checked, the current row is taken; ValorElegido is the first code, or empty
        // when there is none.
        if (codigos.isEmpty() && Actual >= 0) codigos << CodigoDe(Actual);
        ValorElegido = codigos.value(0);
        ValoresRetorno = codigos;
    } else if (Actual >= 0) {
        ValorElegido = CodigoDe(Actual);
        if (conRetorno_) {
            QStringList valores;
            // Return columns that were not found give empty strings, keeping the positions.
            for (int c : colsRetorno_) valores << (c >= 0 ? Filas[Actual][c] : QString());
            ValoresRetorno = valores;
        }
    }
    Descarga();
}

void KelvaraConsulta::Cancela() {
    ValorElegido.clear();
    ValoresRetorno.reset();
    Descarga();
}

void KelvaraConsulta::CambiaAncho(int col, double twips) {
    if (col >= 0 && col < Anchos.size()) Anchos[col] = twips;
}

QString KelvaraConsulta::TextoAnchos() const {
    QString t;
    // Example: widths 1260 and 630.5 give "1260|630.5|", with a trailing separator.
    for (double a : Anchos) t += TextoNumero(a) + QLatin1Char('|');
    return t;
}

QString KelvaraConsulta::AnchosDe(const QString& tabla) const {
    // The key is trimmed and upper-cased like the keys stored by MuestraConsulta.
    const auto it = anchosPorTabla_.constFind(tabla.trimmed().toUpper());
    if (it == anchosPorTabla_.constEnd()) return QString();
    QString t;
    for (double a : *it) t += TextoNumero(a) + QLatin1Char('|');
    return t;
}

// ---- Qt window -----------------------------------------------------------------

namespace {
class VistaConsulta : public VentanaDialogo {
public:
    VistaConsulta(KelvaraConsulta& c, QWidget* padre) : VentanaDialogo(c, padre), c_(c) {
        setObjectName(QStringLiteral("KelvaraConsulta"));
        setWindowTitle(c_.Titulo);
        resize(640, 420);
        auto* lay = new QVBoxLayout(this);
        auto* etiqueta = new QLabel(QStringLiteral("Buscar:"), this);
        lay->addWidget(etiqueta);
        busqueda_ = new QLineEdit(this);
        busqueda_->setObjectName(QStringLiteral("txtBusqueda"));
        busqueda_->setText(c_.Busqueda);
        busqueda_->installEventFilter(this);
        lay->addWidget(busqueda_);
        tabla_ = new QTableWidget(this);
        tabla_->setObjectName(QStringLiteral("Lista"));
        tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
        tabla_->setSelectionMode(QAbstractItemView::SingleSelection);
        tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tabla_->verticalHeader()->setVisible(false);
        tabla_->setColumnCount(int(c_.Columnas.size()));
        tabla_->setHorizontalHeaderLabels(c_.Columnas);
        // Twips become pixels at 15 per pixel, rounded: 1260 twips give 84 pixels.
        for (int col = 0; col < c_.Anchos.size(); ++col) tabla_->setColumnWidth(col, int(c_.Anchos[col] / 15.0 + 0.5));
        lay->addWidget(tabla_);
        auto* botones = new QDialogButtonBox(this);
        botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
        botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        lay->addWidget(botones);

        // Every change of the search text filters the rows again and rebuilds the table.
        connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) {
            c_.Busca(t);
            Llena();
        });
        connect(tabla_, &QTableWidget::currentCellChanged, this, [this](int fila, int, int, int) {
            // Table row i stands for Filas row Visibles[i]; llenando_ ignores the signals that
            // Llena's own setCurrentCell and setItem raise.
            if (!llenando_ && fila >= 0 && fila < c_.Visibles.size()) c_.SeleccionaFila(c_.Visibles[fila]);
        });
        connect(tabla_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
            // Only column 0 carries a checkbox, and only in multiple mode.
            if (llenando_ || it->column() != 0 || !c_.Multiple) return;
            const int fila = it->row();
            if (fila >= 0 && fila < c_.Visibles.size()) c_.MarcaFila(c_.Visibles[fila], it->checkState() == Qt::Checked);
        });
        connect(tabla_, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) {
            if (fila >= 0 && fila < c_.Visibles.size()) c_.SeleccionaFila(c_.Visibles[fila]);
            c_.Acepta();
        });
        connect(tabla_->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int col, int, int nuevo) { c_.CambiaAncho(col, nuevo * 15.0); });
        connect(botones, &QDialogButtonBox::accepted, this, [this] { c_.Acepta(); });
        connect(botones, &QDialogButtonBox::rejected, this, [this] { c_.Cancela(); });
        Llena();
        busqueda_->setFocus();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == busqueda_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Up and Down move the table's current row while the typing focus stays in the search
            // box; the row is clamped to the table, and the key is consumed.
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                const int fila = std::clamp(tabla_->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), 0,
                                            std::max(0, tabla_->rowCount() - 1));
                if (tabla_->rowCount() > 0) tabla_->setCurrentCell(fila, 0);
                return true;
            }
            // Enter in the search box accepts the current row without leaving the box.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                c_.Acepta();
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        // Enter with the table focused accepts directly instead of going through the dialog's
        // default handling.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && tabla_->hasFocus()) {
            c_.Acepta();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    void Llena() {
        llenando_ = true;
        // Updates are held while every item is replaced, so the table repaints once.
        tabla_->setUpdatesEnabled(false);
        tabla_->setRowCount(int(c_.Visibles.size()));
        int actual = -1;
        for (int i = 0; i < c_.Visibles.size(); ++i) {
            const int f = c_.Visibles[i];
            if (f == c_.Actual) actual = i;
            for (int col = 0; col < c_.Columnas.size(); ++col) {
                auto* it = new QTableWidgetItem(c_.Filas[f][col]);
                if (col == 0 && c_.Multiple) {
                    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                    it->setCheckState(c_.Marcadas.value(f) ? Qt::Checked : Qt::Unchecked);
                }
                tabla_->setItem(i, col, it);
            }
        }
        // The current row is restored only when it is still visible; the currentCellChanged this
        // raises is ignored because llenando_ is still set.
        if (actual >= 0) tabla_->setCurrentCell(actual, 0);
        tabla_->setUpdatesEnabled(true);
        llenando_ = false;
    }

    KelvaraConsulta& c_;
    QLineEdit* busqueda_;
    QTableWidget* tabla_;
    bool llenando_ = false;
};
}

// Each call builds a new view bound to this object, and the caller owns it.
std::unique_ptr<QDialog> KelvaraConsulta::CreaVista(QWidget* padre) { return std::make_unique<VistaConsulta>(*this, padre); }

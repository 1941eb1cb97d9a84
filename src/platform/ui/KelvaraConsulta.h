#pragma once
// The lookup list: the rows of an SQL text or a table in a grid with a search
// box. The caller sets CampoCodigo (the column whose value is returned), may
// name further return columns, and calls MuestraConsulta; afterwards
// ValorElegido holds the chosen code (empty: nothing chosen) and
// ValoresRetorno, when it exists, the return columns' values of the chosen
// row or, in multiple choice, the codes of every chosen row.
//
// The search box filters the rows already read (every column, letter case
// ignored): nothing typed there reaches SQL. Column widths the user sets are
// kept per table for the process's life, in twips, ready to be stored.
#include "AnfitrionDialogos.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class KelvaraDatos;

class KelvaraConsulta : public DialogoModal {
public:
    QString NombreDialogo() const override { return QStringLiteral("KelvaraConsulta"); }
    std::unique_ptr<QDialog> CreaVista(QWidget* padre) override;
    void CierraVentana() override { Cancela(); }

    // Set up at start-up.
    QString CadenaConexion;
    bool Inicializada = false;
    QString ArchivoConsultas;
    // The connection the lists read from.
    KelvaraDatos* Datos = nullptr;

    // Per use.
    QString CampoCodigo;
    QStringList CamposRetorno;
    bool MultiSeleccion = false;

    // Results.
    QString ValorElegido;
    std::optional<QStringList> ValoresRetorno;

    // Shows the list. `fuente` is an SQL text (it begins with SELECT) or a
    // table name; `sql`, when given, is the text whose rows are shown
    // (the table name then only names the list). For a table without `sql`
    // the rows are `columnas` (all when empty) of the table, under the
    // condition `filtro` when given. `modo` -1 (or MultiSeleccion) lets
    // several rows be chosen; `textoInicial` is the search text of a single
    // choice, or the codes already chosen ("A,B") of a multiple one. Raises
    // when the rows cannot be read.
    void MuestraConsulta(const QString& fuente, const QStringList* camposRetorno = nullptr,
                         const QString& titulo = {}, const QString& columnas = {}, const QString& filtro = {},
                         const QString& sql = {}, int modo = 0, const QString& textoInicial = {},
                         QWidget* padre = nullptr);

    // ---- The list while it is shown ----
    QString Titulo;
    QString Tabla;               // the table the widths belong to
    QStringList Columnas;
    QVector<QStringList> Filas;  // every row read
    bool Multiple = false;
    QString Busqueda;
    QVector<int> Visibles;       // rows (indexes into Filas) that match the search
    int Actual = -1;             // the row under the cursor (index into Filas)
    QVector<bool> Marcadas;      // multiple choice: rows ticked
    QVector<double> Anchos;      // twips, one per column

    void Busca(const QString& texto);
    void SeleccionaFila(int fila);
    void MarcaFila(int fila, bool marcada);
    // Accepts the current row (single choice) or the ticked rows (multiple
    // choice; the current row when none is ticked).
    void Acepta();
    void Cancela();
    int ColumnaCodigo() const { return colCodigo_; }

    void CambiaAncho(int col, double twips);
    // The widths of the list as "w|w|…|", a point as decimal sign.
    QString TextoAnchos() const;
    // The widths last kept for a table, in the same form; empty when none.
    QString AnchosDe(const QString& tabla) const;

private:
    void Carga(const QString& textoSql);
    QString CodigoDe(int fila) const;
    QVector<int> colsRetorno_;
    bool conRetorno_ = false;
    int colCodigo_ = 0;
    QHash<QString, QVector<double>> anchosPorTabla_;
};

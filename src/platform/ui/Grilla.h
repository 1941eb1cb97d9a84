#pragma once
// The flexible grid as the windows drive it: a rectangle of text cells with
// fixed (title) rows and columns, a current cell, per-cell colours and font,
// column widths and alignments in twips, and the scroll position. It needs no
// display; ModeloGrilla shows it in a Qt view.
//
// Bulk loads set Redraw false, fill the cells, and set it back to true: the
// views are then told once instead of once per cell. That takes
// bench-carga-ot's load with the window shown from 192 to 44 ms (medians of
// 7; `xvfb-run -a -s "-screen 0 1280x900x24" build/bin/bench-carga-ot 1000 5
// --ventana`) and from 2,625-2,943 M instructions to 502-579 M (1 round
// under `valgrind --tool=callgrind --toggle-collect='*CargaOrdenTrabajo*'`).
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class Grilla : public QObject {
    Q_OBJECT
public:
    // Twips per pixel at the usual 96 dots per inch.
    static constexpr int TwipsPorPixel = 15;
    static constexpr int AnchoPorDefecto = 960;
    static constexpr int AltoFilaPorDefecto = 300;

    // Column alignments (ColAlignment).
    enum Alineacion {
        IzquierdaArriba = 0, IzquierdaCentro = 1, IzquierdaAbajo = 2,
        CentroArriba = 3, CentroCentro = 4, CentroAbajo = 5,
        DerechaArriba = 6, DerechaCentro = 7, DerechaAbajo = 8,
        General = 9,   // text to the left, numbers to the right
    };

    explicit Grilla(const QString& nombre = {}, QObject* padre = nullptr);

    // The control's name; routines shared by several grids test it.
    QString Name;
    bool Enabled = true;

    int Rows() const { return filas_; }
    void SetRows(int n);
    int Cols() const { return cols_; }
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);

    // Cell text. A row or column outside the grid raises 381.
    QString TextMatrix(int fila, int col) const;
    // The same text, not copied: valid until the cell changes or the grid is
    // resized (for code that reads many cells of a row at once).
    const QString& TextoCelda(int fila, int col) const;
    // Every cell's text, row by row (Cols() to a row), title rows included;
    // a copy shares the grid's until either changes.
    const QVector<QString>& Textos() const { return textos_; }
    void SetTextMatrix(int fila, int col, const QString& texto);
    // The same, for a text made for the cell: the cell takes it over
    // instead of sharing a copy with the caller.
    void PonTextoCelda(int fila, int col, QString&& texto);
    // A value of the program's own kept with each row (what a line's cells
    // only show, say): it moves with its row when rows are inserted or
    // removed, and goes with it; Clear drops every row's. Invalid when none
    // was set. A row outside the grid raises 381.
    QVariant DatoFila(int fila) const;
    void SetDatoFila(int fila, const QVariant& dato);
    // Cells numbered row by row: index = row * Cols + column.
    QString TextArray(int indice) const;
    void SetTextArray(int indice, const QString& texto);
    // The current cell's text.
    QString Text() const { return TextMatrix(fila_, col_); }
    void SetText(const QString& texto) { SetTextMatrix(fila_, col_, texto); }

    // Current cell. Moving it raises LeaveCell, then EnterCell and
    // RowColChange, when the cell actually changes.
    int Row() const { return fila_; }
    void SetRow(int fila);
    int Col() const { return col_; }
    void SetCol(int col);
    void MueveA(int fila, int col);

    // Formatting of the current cell. Colours are 0x00BBGGRR; 0 is the
    // grid's own colour.
    long CellBackColor() const { return formato(fila_, col_).fondo; }
    void SetCellBackColor(long color);
    long CellForeColor() const { return formato(fila_, col_).letra; }
    void SetCellForeColor(long color);
    bool CellFontBold() const { return formato(fila_, col_).negrita; }
    void SetCellFontBold(bool negrita);
    // Point size; 0 is the grid's own size.
    double CellFontSize() const { return formato(fila_, col_).tamano; }
    void SetCellFontSize(double puntos);
    // The same, by position (for views and exports).
    long ColorFondo(int fila, int col) const { return formato(fila, col).fondo; }
    long ColorLetra(int fila, int col) const { return formato(fila, col).letra; }
    bool Negrita(int fila, int col) const { return formato(fila, col).negrita; }
    double TamanoLetra(int fila, int col) const { return formato(fila, col).tamano; }

    // Columns: width in twips (0 hides the column) and alignment.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alineacion);
    // Height of every row, in twips.
    int AltoFila() const { return altoFila_; }
    void SetAltoFila(int twips);

    // Scrolling: the first scrolling row and column shown.
    int TopRow() const { return topRow_; }
    void SetTopRow(int fila);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);
    // Position on the window and visible size, in twips; the view keeps them.
    int Left = 0, Top = 0;
    int Height() const { return alto_; }
    void SetHeight(int twips) { alto_ = twips; }
    int Width() const { return ancho_; }
    void SetWidth(int twips) { ancho_ = twips; }
    // The current cell's rectangle relative to the grid, in twips.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const { return ColWidth(col_); }
    int CellHeight() const { return altoFila_; }

    // Adds a row (cells separated by tabs) at `indice`, or at the end.
    void AddItem(const QString& texto, int indice = -1);
    // Removes a row; the last scrolling row cannot be removed (30015).
    void RemoveItem(int indice);
    // Empties every cell, titles included; size and widths stay.
    void Clear();

    bool Redraw() const { return redraw_; }
    void SetRedraw(bool redraw);

    // Asks the view for the keyboard focus.
    void SetFocus() { emit FocoPedido(); }

signals:
    // Rows, columns, fixed rows or every cell changed.
    void EstructuraCambiada();
    void CeldaCambiada(int fila, int col);
    void ColumnasCambiadas();
    void Desplazada();
    void PosicionCambiada();
    void LeaveCell();
    void EnterCell();
    void RowColChange();
    void FocoPedido();

private:
    struct Formato {
        long fondo = 0;
        long letra = 0;
        bool negrita = false;
        double tamano = 0;
    };
    void Verifica(int fila, int col) const;
    qsizetype Indice(int fila, int col) const { return qsizetype(fila) * cols_ + col; }
    // The cell's formatting (checked); the grid's own when no cell has any.
    const Formato& formato(int fila, int col) const;
    Formato& formatoMutable(int fila, int col);
    // `filas` rows of `viejas` cells laid out again as rows of `nuevas`:
    // each row keeps its first cells, the new ones come empty.
    template <class T>
    static QVector<T> Reparte(const QVector<T>& v, int filas, int viejas, int nuevas);
    void AvisaEstructura();
    void AvisaCelda(int fila, int col);
    void Ajusta();

    // Every cell's text row by row, one block however many rows a list
    // holds; formatting apart, made only when a cell is first formatted
    // (most grids never are).
    QVector<QString> textos_;
    QVector<Formato> formatos_;
    // Each row's value; made only when a row is first given one.
    QVector<QVariant> datosFila_;
    int filas_ = 2;
    int cols_ = 2;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int fila_ = 1, col_ = 1;
    QVector<int> anchos_;
    QVector<int> alineaciones_;
    int altoFila_ = AltoFilaPorDefecto;
    int topRow_ = 1, leftCol_ = 1;
    int alto_ = 3000, ancho_ = 6000;
    bool redraw_ = true;
    bool pendiente_ = false;
};

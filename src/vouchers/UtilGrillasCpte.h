#pragma once
// Routines a voucher-entry window runs over its voucher grids: whether the
// lines still fit on one printed sheet, item counts and article totals, the
// current row echoed in the status bar, the control totals by article group,
// painting rows and columns, repeated codes and the fraction test.
//
// A filled row is a data row (1 to Rows - 1; row 0 holds the headers) whose
// code in column 0, trimmed, is not empty; only filled rows are voucher
// lines. Codes are compared trimmed and without regard to letter case.
// Colours are 0x00BBGGRR.
#include "platform/Valor.h"
#include <QString>
#include <QVector>

class ClsCmnCptes;
class Grilla;

// ---- Display-free models of the window's status bar and tab control --------

// A status bar: panels numbered from 1, each with a key and a text.
class PanelesEstado {
public:
    struct Panel {
        QString Key;
        QString Text;
    };
    explicit PanelesEstado(QVector<Panel> paneles = {}) : paneles_(std::move(paneles)) {}
    int Count() const { return int(paneles_.size()); }
    // Panel n (from 1); a number outside 1..Count raises fault 35600.
    Panel& Item(int n);
    const Panel& Item(int n) const;
    void Agrega(const QString& key, const QString& texto = {}) { paneles_.push_back({key, texto}); }

private:
    QVector<Panel> paneles_;
};

// A tab control: pages by index from 0, each with a caption and visible or
// hidden. A page the control does not have counts as hidden and captionless.
class PestanasCpte {
public:
    struct Pagina {
        QString Caption;
        bool Visible = true;
    };
    explicit PestanasCpte(QVector<Pagina> paginas = {}) : paginas_(std::move(paginas)) {}
    int Tabs() const { return int(paginas_.size()); }
    bool TabVisible(int i) const { return i >= 0 && i < Tabs() && paginas_.at(i).Visible; }
    void SetTabVisible(int i, bool visible);
    QString TabCaption(int i) const { return i >= 0 && i < Tabs() ? paginas_.at(i).Caption : QString(); }
    void SetTabCaption(int i, const QString& caption);

private:
    Pagina& Pagina_(int i);
    QVector<Pagina> paginas_;
};

// ---- Filled rows and number texts -----------------------------------------------

bool EsFilaLlena(const Grilla& grilla, int fila);
qint32 CuentaFilasLlenas(const Grilla& grilla);
// A double as the program writes it into a cell or a panel: the shortest
// form with up to 15 significant digits, the regional decimal separator, no
// grouping, no exponent.
QString TextoNumeroCpte(double numero);

// ---- Printed-lines limit, item counts and row detail -----------------------------

// Whether the voucher's lines plus `Agragarle` fit on one printed sheet of
// type TC and letter `letra`. An electronic voucher has no limit (CantLineas
// becomes 0). Unless `LineasAnteriores`, the limit is read from
// TA_CONFIG_IMP_CPTE (the row with the lowest ID); a limit of 0 means none
// and leaves CantLineasUsadas untouched. Otherwise CantLineasUsadas gets
// the filled rows of the three grids (an absent grid counts none). A
// failure goes to the error dialog (4 retry, 5 go on, else leave: False).
bool ValidaCantidadLineasCpte(const ClsCmnCptes& cptes, const QString& TC, const QString& letra,
                              const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                              qint32& CantLineas, qint32& CantLineasUsadas, qint32 Agragarle, bool LineasAnteriores);

// Filled rows of the three grids (absent grids count none) and the total of
// the article quantities, added in four-decimal fixed point. Returns the
// number of rows, never a quantity. A failure goes to the error dialog; on
// leaving the result is 0 and the counts hold what they had reached.
qint32 CuentaItems(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                   qint32& CantTareas, qint32& CantArticulos, qint32& CantOtrosConceptos, double& TotUnidades);

// The current row in the status bar: "code - description" of a task into
// panel 4; of an article into panel `Columna`, with "Stock: " and the
// available stock into the first panel keyed "Stock" (failures are
// skipped); the detail of an other concept into panel 4.
void MuestraDetalleTareas(const Grilla& MSFlexGrid1, PanelesEstado& StatB);
void MuestraDetalleArticulos(const Grilla& MSFlexGrid2, PanelesEstado& StatB, qint32 Columna);
void MuestraDetalleOtrosConceptos(const Grilla& MSFlexGrid3, PanelesEstado& StatB);
void MuestraDetalle(const QString& Detalle, PanelesEstado& StatB, qint32 Columna);

// ---- Control totals ---------------------------------------------------------------

// Rewrites the item-count grid (3 columns): a summary row for each visible
// page (0 tasks: rows and hours:minutes; 1 articles: rows and quantity,
// followed by one row per article group; 2 other concepts: rows), then
// paints the last row blue. Articles are grouped by category
// (`AbiertoPorRubro`), else by type (`AbiertoPorTipo`), else by code; the
// group totals are left in gTotalesControl, whose entry 0 (empty key)
// gathers the rows with a blank key. A failure goes to the error dialog.
void TotalizadorControl(const Grilla& MSFlexGrid1, const Grilla& MSFlexGrid2, const Grilla& MSFlexGrid3,
                        Grilla& MSFlexGrid4, const PestanasCpte& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo);

// ---- Row and column utilities ------------------------------------------------------

// Paints every cell of the row; the current cell ends on that row, in the
// column it had. A row out of range raises.
void PintarFila(qint32 Fila, Grilla& MsFlexGrid, qint32 Color);
// Paints the column from FilaDesde to FilaHasta (-1: the first, the last
// row); failures are skipped. The current row comes back; the current
// column ends on `Columna`.
void PintarColuma(qint32 Columna, Grilla& MsFlexGrid, qint32 FilaDesde, qint32 FilaHasta, qint32 Color);
// Whether some row, the header row included, holds the code in column 0.
bool ExisteEnGrid(const Grilla& MsFlexGrid, const QString& idArt);
// Whether a data row other than `FilaIgnorar` holds the code in column 0;
// the first such row goes to FilaEncontrada (left as it was when none).
bool TareaRepetida(const Grilla& MSFlexGrid1, const QString& Tarea, qint32 FilaIgnorar, qint32& FilaEncontrada);
bool ArticuloRepetido(const Grilla& MSFlexGrid2, const QString& Articulo, qint32 FilaIgnorar, qint32& FilaEncontrada);
bool OtrosConceptosRepetidos(const Grilla& MSFlexGrid3, const QString& OtroConcepto, qint32 FilaIgnorar,
                             qint32& FilaEncontrada);
// Whether the number its text shows has a fractional part (any size).
bool NumeroEsFraccion(const Valor& Numero);

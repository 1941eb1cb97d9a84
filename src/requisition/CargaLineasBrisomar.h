#pragma once
// Bulk loading of the requisition lines: the inputs still to prepare of a
// work order ("Orden de Trabajo"), the components of a production order's
// composite inputs ("Orden de Produccion"), and the articles a filter
// selects ("Insertar Articulos").
//
// Work-order and article lines go through the cell editor and the field
// validation as if typed (a simulated Enter with OmitirMensaje set), so the
// validation fills them from the article master; the production-order lines
// are filled here from the article row. A progress banner with Cancel counts
// the lines; Cancel stops after the current line and keeps what is loaded.
//
// While a load runs the window's other commands are off and a second load
// is refused, so the banner's event pump cannot start a command inside
// another. Lines the validation refused are marked in the grid (red, bold
// article code) and listed in one message at the end.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class FrmBrisomar;
struct FiltroCarga;

class CargaLineasBrisomar : public QObject {
    Q_OBJECT
public:
    // The colour of a refused line's article code (0x00BBGGRR).
    static constexpr long kColorRechazo = 0x0000C0;

    explicit CargaLineasBrisomar(FrmBrisomar& ventana);
    FrmBrisomar& f;

    // The three commands.
    void cmdCargarTomaPedido_Click();
    void CmdDesdeOP_Click();
    void CmdInsertar_Click();

    // The loads themselves, for a chosen order or filter (the commands pick
    // them first).
    void CargaOrdenTrabajo(const QString& identificador);
    void CargaOrdenProduccion(const QString& identificador);
    void CargaArticulos(const FiltroCarga& filtro);

    bool Cargando() const { return cargando_; }
    // Lines loaded by the last load.
    qint64 LineasCargadas() const { return cuenta_; }
    // Articles of the last load's refused lines ("fila: código").
    QStringList Rechazadas() const { return rechazadas_; }

private:
    class Sesion;
    friend class Sesion;
    // The row of the next line: the last one when its article is empty, else
    // a new one at the end.
    int FilaParaLinea();
    // Feeds a line through the editor and the validation; false when the
    // banner asked to stop. `unidad` is the unit the quantity comes in (an
    // order's input, a bill of materials), which the line then keeps; empty
    // when the source names none: the article's base unit. Without one the
    // line keeps the unit the validation gave it.
    bool Alimenta(const QString& articulo, const QString& descripcion, const QString& cantidad, const QString& tc,
                  const QString& cpte, const std::optional<QString>& unidad = std::nullopt);
    // The count of lines the load will feed, which the banner shows.
    void Total(qint64 total);
    bool Avanza();
    void CeldaCambiada(int fila, int col);
    void AvisaRechazadas();

    bool cargando_ = false;
    qint64 cuenta_ = 0;
    QString deTotal_;  // " de " and the total, the end of the banner's count
    int barra_ = 0;
    QStringList rechazadas_;
};

// Plugs the loaders into the window's hooks (the window owns the module).
CargaLineasBrisomar& EnlazaCargaLineas(FrmBrisomar& ventana);
CargaLineasBrisomar* CargaLineasDe(FrmBrisomar& ventana);

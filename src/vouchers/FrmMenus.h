#pragma once
// The popup-menu holder: a window that is never shown and owns the suite's
// context menus. A window opens one of its popups at the mouse pointer and,
// once the popup has closed, reads the answer word of the item chosen in
// PRespuesta. Every popup, submenu, item and item array is reachable by its
// name, so that an opener can fill item arrays and show, hide or check
// entries before it opens the popup.
//
// The menus are a data table (FrmMenus.cpp); PresentadorMenus shows one
// popup and reports the choice, so that tests can script the user.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

enum class TipoEntradaMenu { Emergente, Comando, Separador, Submenu, Arreglo };

// One element of an item array.
struct ElementoMenu {
    QString Caption;
    QString Tag;
    bool Checked = false;
    bool Visible = true;
    bool Enabled = true;
};

// What choosing an item does, beyond storing its answer word.
namespace AccionMenu {
enum : unsigned {
    Ninguna = 0,
    SinPalabra = 1,   // nothing is stored (the item has no word of its own)
    Sale = 2,         // hides the holder after the store
    SeMarca = 4,      // checks itself before the store
    PorTitulo = 8,    // item array: the chosen element's caption, trimmed
    PorEtiqueta = 16, // item array: the chosen element's tag, unchanged
};
}

struct EntradaMenu {
    TipoEntradaMenu Tipo = TipoEntradaMenu::Comando;
    QString Name;
    QString Caption;
    bool Checked = false;
    bool Visible = true;
    bool Enabled = true;
    // Popups and submenus: their entries, in order.
    std::vector<EntradaMenu> Entradas;
    // Item arrays: element 0 exists from the start.
    std::vector<ElementoMenu> Elementos;
    // The answer word and what else the action does.
    QString Palabra;
    unsigned Accion = AccionMenu::Ninguna;

    // Item arrays: adds an element at the end and returns its index.
    int AgregaElemento(const QString& caption, const QString& tag = {});
};

// The choice made in a shown popup: the item's name (empty: the popup was
// dismissed) and, for an item array, the element's index.
struct EleccionMenu {
    QString Entrada;
    int Indice = 0;
};

// Shows a popup and reports the choice.
class PresentadorMenus {
public:
    virtual ~PresentadorMenus() = default;
    virtual EleccionMenu Presenta(const EntradaMenu& emergente, QWidget* ventana,
                                  std::optional<QPoint> posicion) = 0;
};

// The process-wide presenter; nullptr restores the default one, which pops a
// QMenu up (at the mouse pointer without a position) and, without a window
// system, counts every popup as dismissed.
void EstablecePresentadorMenus(PresentadorMenus* presentador);
PresentadorMenus& PresentadorMenusActual();

// The Qt menu of a popup (or submenu): the visible entries, separators,
// submenus and the elements of item arrays; each item's action carries the
// entry's name ("entrada") and the element's index ("indice").
QMenu* CreaMenuQt(const EntradaMenu& emergente, QWidget* padre);

// Test presenter: each popup shown takes the next choice queued for it.
// A popup nobody expected is recorded, reported through AlFallar, and
// dismissed.
class PresentadorMenusGuionado : public PresentadorMenus {
public:
    PresentadorMenusGuionado();            // installs itself
    ~PresentadorMenusGuionado() override;  // restores the presenter it replaced
    // Queues the choice of `entrada` (empty: dismiss) in popup `emergente`.
    void Espera(const QString& emergente, const QString& entrada, int indice = 0);
    EleccionMenu Presenta(const EntradaMenu& emergente, QWidget* ventana, std::optional<QPoint> posicion) override;

    QStringList Mostrados;
    QStringList Inesperados;
    int Pendientes() const { return int(cola_.size()); }
    std::function<void(const QString&)> AlFallar;

private:
    struct Paso { QString emergente; EleccionMenu eleccion; };
    std::vector<Paso> cola_;
    PresentadorMenus* anterior_ = nullptr;
};

class FrmMenus {
public:
    // Builds every popup in its start state and runs Form_Load.
    FrmMenus();

    // The answer of the last item chosen; it stays from one popup to the next.
    QString PRespuesta;
    // The holder is never shown; Salir hides it all the same.
    bool Visible = false;

    void Form_Load() { PRespuesta.clear(); }
    void Salir() { Visible = false; }

    // The popups in the holder's order.
    const std::vector<EntradaMenu>& Emergentes() const { return emergentes_; }
    // A popup, submenu, item or item array by name (letter case ignored);
    // nullptr when the holder has none of that name.
    EntradaMenu* Entrada(const QString& nombre);
    // The same, raising fault 5 for an unknown name.
    EntradaMenu& Item(const QString& nombre);

    // Runs the action of an item (the element `indice` of an item array),
    // as choosing it does.
    void Click(const QString& nombre, int indice = 0);

    // Opens a popup through the presenter from the opener's window; returns
    // once it has closed and the chosen item's action has run. True when an
    // item was chosen.
    bool PopupMenu(const QString& emergente, QWidget* ventana = nullptr, std::optional<QPoint> posicion = {});

private:
    std::vector<EntradaMenu> emergentes_;
};

// The holder every window uses: created (hidden) on first use.
FrmMenus& gFrmMenus();
// Drops it, so that the next use builds a fresh one (tests, shut-down).
void DescargaFrmMenus();

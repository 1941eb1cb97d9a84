#pragma once
// The link router of the page windows, as a pure function from the window
// kind and the address the browser is about to load to a decision, and the
// seam through which a decision opens the linked page windows.
#include "EnlaceComprobante.h"
#include <QString>
#include <functional>

// The windows that route links of their page.
enum class VentanaPaginas {
    Visor,      // the voucher detail viewer
    Stock,      // the linked pages' windows, by the page they show
    Comercial,
    Recibo,
    Asiento,
};

// What the browser does with the address.
enum class AccionEnlace {
    Cargar,    // the window's own page file: let the engine load it
    Cancelar,  // anything else: the engine stays on the page
};

// The page window a link opens.
enum class PaginaDestino {
    Ninguna,
    Stock,      // stock voucher page (receiving reports, IR)
    Comercial,  // commercial voucher page (sales and purchase vouchers, OT)
    Recibo,     // receipt and payment page
    Asiento,    // accounting entry page (the shared instance)
    Articulo,   // the article master program, for an article code
};

struct DecisionEnlace {
    AccionEnlace accion = AccionEnlace::Cancelar;
    PaginaDestino destino = PaginaDestino::Ninguna;
    // Decoded from the link, trailing blanks trimmed; not yet checked for
    // shape (the page writer of the target does that before any query).
    ClaveComprobante clave;
    bool esVenta = true;
    QString cuenta;
    // False for the accounting entry window, of which there is one at most.
    bool ventanaNueva = true;
    // The article code of an article link (decoded, not yet checked).
    QString articulo;
};

// The decision for `direccion` in a window of that kind whose page file is
// `paginaPropia`; both are addresses as the engine spells them
// ("file:///..."). Only the last segment of the address is read.
DecisionEnlace EnrutaEnlace(VentanaPaginas ventana, const QString& direccion, const QString& paginaPropia);

// An article code a link may hand to the article master: 1 to 25
// printable characters, none of ";", "=" and "@" (which would add
// parameters of their own to its command line).
bool ArticuloValido(const QString& codigo);

// Starts the article master program ("palviro.exe" of the program folder)
// for the code, through the suite's sibling-program launcher. The file
// tested is the one started; without it, or with a code of the wrong shape,
// a message says so.
void AbreArticulo(const QString& codigo);

// ---- Opening the linked page windows -------------------------------------

// The window that shows a destination. The program registers one per
// destination at start-up; a destination without one shows a message that
// its page is not available yet.
using AbreVentanaPagina = std::function<void(const DecisionEnlace&)>;
void RegistraVentanaPagina(PaginaDestino destino, AbreVentanaPagina abre);
// Every destination back to the message (tests).
void OlvidaVentanasPagina();

// Opens what the decision names; nothing for a decision without destination.
void AbrePaginaEnlazada(const DecisionEnlace& decision);

// The caption the target window will carry ("Detalle del Recibo CB ..."),
// used by the message of a destination not yet available.
QString TituloDestino(const DecisionEnlace& decision);

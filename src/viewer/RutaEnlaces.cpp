/*
 * Turns an address the browser is about to load into a DecisionEnlace and acts on it. EnrutaEnlace
 * recognises the window's own page, article links, voucher links whose type GrupoDe admits, and
 * entry links. AbrePaginaEnlazada hands a decision to the opener registered for its destination in
 * one process-wide table. AbreArticulo checks a code before launching the article master.
 */
#include "RutaEnlaces.h"
#include "platform/KelvaraFunciones.h"
#include "platform/KelvaraSistema.h"
#include "platform/Respondedor.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include <QHash>
#include <QStringList>

namespace {

struct Grupo {
    QStringList codigos;
    PaginaDestino destino;
    bool esVenta;
};

// In the order the router tries them: the first group holding the type wins.
const QVector<Grupo>& GruposVisor() {
    // Built once on first use; each type code shown appears in exactly one group.
    static const QVector<Grupo> grupos = {
        {{"IR"}, PaginaDestino::Stock, true},
        {{"FC", "NC", "DBC", "ND", "NCFP", "FP", "TK", "TKFC", "RM", "NP", "OT"}, PaginaDestino::Comercial, true},
        {{"FCC", "FPC", "NCC", "NDC", "NCCP", "OC", "RMC"}, PaginaDestino::Comercial, false},
        {{"CBFP", "CB", "CBCT"}, PaginaDestino::Recibo, true},
        {{"PG", "OPG", "PGFP"}, PaginaDestino::Recibo, true},
        {{"NCPE"}, PaginaDestino::Asiento, true},
    };
    return grupos;
}

QString SinBlancosFinales(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// The value after token up to siguiente, decoded, then stripped of trailing spaces only.
QString ValorEnlace(const QString& segmento, const QString& token, const QString& siguiente) {
    return SinBlancosFinales(DecodificaValorEnlace(ValorToken(segmento, token, siguiente)));
}

// The letter is read to the end of the segment, so anything after it stays in clave.letra unless a
// caller cuts it.
void LeeClave(const QString& segmento, const QString& tokenTipo, ClaveComprobante& clave) {
    clave.tc = ValorEnlace(segmento, tokenTipo, QStringLiteral("_SUCURSAL_"));
    clave.sucursal = ValorEnlace(segmento, QStringLiteral("_SUCURSAL_"), QStringLiteral("_NUMERO_"));
    clave.numero = ValorEnlace(segmento, QStringLiteral("_NUMERO_"), QStringLiteral("_LETRA_"));
    clave.letra = ValorEnlace(segmento, QStringLiteral("_LETRA_"), {});
}

QHash<int, AbreVentanaPagina>& Registro() {
    static QHash<int, AbreVentanaPagina> r;
    return r;
}


// The group of a type for a window: the viewer's table as it stands; the
// linked pages never open a work order, only the commercial page opens a
// receiving report, and only the stock and commercial pages an NCPE entry.
const Grupo* GrupoDe(VentanaPaginas ventana, const QString& tc) {
    // For example, IR from the commercial page gives the stock group and from a receipt page
    // nullptr; OT outside the viewer always gives nullptr.
    for (const Grupo& g : GruposVisor()) {
        if (!g.codigos.contains(tc, Qt::CaseInsensitive)) continue;
        if (ventana == VentanaPaginas::Visor) return &g;
        if (tc.compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0) return nullptr;
        switch (g.destino) {
        case PaginaDestino::Stock: return ventana == VentanaPaginas::Comercial ? &g : nullptr;
        case PaginaDestino::Asiento:
            return ventana == VentanaPaginas::Stock || ventana == VentanaPaginas::Comercial ? &g : nullptr;
        default: return &g;
        }
    }
    return nullptr;
}

}  // namespace

DecisionEnlace EnrutaEnlace(VentanaPaginas ventana, const QString& direccion, const QString& paginaPropia) {
    DecisionEnlace d;
    // An exact string match; an empty own address never matches, so a window without a page treats
    // every address as a possible link.
    if (!paginaPropia.isEmpty() && direccion == paginaPropia) {
        d.accion = AccionEnlace::Cargar;
        return d;
    }
    const QString segmento = UltimoSegmento(direccion);
    // Only receipt and entry windows read article links; elsewhere a segment with ARTICULO_ goes
    // on to the voucher checks.
    const bool conArticulo = ventana == VentanaPaginas::Recibo || ventana == VentanaPaginas::Asiento;
    const bool comercial = ventana == VentanaPaginas::Comercial;
    if (conArticulo && segmento.contains(QLatin1String("ARTICULO_"), Qt::CaseInsensitive)) {
        d.destino = PaginaDestino::Articulo;
        d.articulo = DecodificaValorEnlace(ValorToken(segmento, QStringLiteral("ARTICULO_")));
    } else if (segmento.contains(QLatin1String("_TC_"), Qt::CaseInsensitive)) {
        LeeClave(segmento, QStringLiteral("_TC_"), d.clave);
        // LeeClave read the letter to the end of the segment, which here runs on into the account,
        // so the letter is cut back to its first character.
        if (comercial) {
            // The commercial page's links carry the account after the letter.
            d.clave.letra = ValorEnlace(segmento, QStringLiteral("_LETRA_"), QStringLiteral("_CUENTA_")).left(1);
            d.cuenta = ValorEnlace(segmento, QStringLiteral("_CUENTA_"), {});
        }
        if (const Grupo* g = GrupoDe(ventana, d.clave.tc)) {
            d.destino = g->destino;
            d.esVenta = g->esVenta;
            d.ventanaNueva = g->destino != PaginaDestino::Asiento;
            // Only the commercial page hands its account on, and only to
            // commercial vouchers.
            if (d.destino != PaginaDestino::Comercial) d.cuenta.clear();
        } else {
            // A type the window may not open sets no destination and drops the account.
            d.cuenta.clear();
        }
    } else if (ventana != VentanaPaginas::Asiento &&
               segmento.contains(QLatin1String("_VER_ASIENTOTC_"), Qt::CaseInsensitive)) {
        LeeClave(segmento, QStringLiteral("_VER_ASIENTOTC_"), d.clave);
        if (comercial) {
            // Here the account follows _CABCUENTA_, and it is kept because the destination is
            // always the entry page.
            d.clave.letra = ValorEnlace(segmento, QStringLiteral("_LETRA_"), QStringLiteral("_CABCUENTA_")).left(1);
            d.cuenta = ValorEnlace(segmento, QStringLiteral("_CABCUENTA_"), {});
        }
        d.destino = PaginaDestino::Asiento;
        d.ventanaNueva = false;
    }
    // An address that is neither the page nor a link goes nowhere: a local
    // page must not lead the browser to other files or to the network.
    return d;
}

// Accepts 1 to 25 printable characters with no ; = or @ that are not all whitespace: "AB 12"
// passes, "A=1" and "   " do not. The code is written into a launch command that itself uses @ and
// =.
bool ArticuloValido(const QString& codigo) {
    if (codigo.isEmpty() || codigo.size() > 25) return false;
    for (QChar c : codigo) {
        if (!c.isPrint() || c == QLatin1Char(';') || c == QLatin1Char('=') || c == QLatin1Char('@')) return false;
    }
    return !codigo.trimmed().isEmpty();
}

void AbreArticulo(const QString& codigo) {
    const QString titulo = QStringLiteral("Aviso al operador");
    if (!ArticuloValido(codigo)) {
        MsgBox(QStringLiteral("El código de artículo del enlace no es válido: no se abre el maestro de artículos."),
               Estilo::Exclamacion, titulo);
        return;
    }
    // The launcher looks the program up in the program folder the same way.
    const QString carpeta = gFunciones().CarpetaConBarra(gSistema().CarpetaPrograma());
    const QString programa = QStringLiteral("palviro.exe");
    // An empty result means the program file was not found in the program folder.
    if (BuscaPrograma(carpeta + programa).isEmpty()) {
        MsgBox(QStringLiteral("No se encontró el maestro de artículos (") + programa + QStringLiteral(") en la carpeta ") +
                   carpeta + QStringLiteral("."),
               Estilo::Exclamacion, titulo);
        return;
    }
    QString parametro;
    qint32 pid = 0;
    // The code is padded to 25 characters by AnchoFijo after the @idarticulo= marker.
    MenuExes(QStringLiteral("shell:") + programa + QStringLiteral(" @idarticulo=") + gFunciones().AnchoFijo(codigo, 25),
             parametro, pid);
}

void RegistraVentanaPagina(PaginaDestino destino, AbreVentanaPagina abre) {
    // QHash::insert replaces any opener already registered for the destination.
    Registro().insert(int(destino), std::move(abre));
}

void OlvidaVentanasPagina() { Registro().clear(); }

QString TituloDestino(const DecisionEnlace& d) {
    // For example, a receipt link CB with 0001, 00000123 and A gives "Detalle de CB
    // 000100000123A"; article and empty destinations give an empty title.
    const QString clave = d.clave.tc + QLatin1Char(' ') + d.clave.sucursal + d.clave.numero + d.clave.letra;
    switch (d.destino) {
    case PaginaDestino::Recibo: return QStringLiteral("Detalle de ") + clave;
    case PaginaDestino::Asiento: return QStringLiteral("Detalle del Comprobante Contable ") + clave;
    case PaginaDestino::Stock:
    case PaginaDestino::Comercial: return QStringLiteral("Detalle del Comprobante ") + clave;
    case PaginaDestino::Articulo:
    case PaginaDestino::Ninguna: break;
    }
    return {};
}

void AbrePaginaEnlazada(const DecisionEnlace& d) {
    if (d.destino == PaginaDestino::Ninguna) return;
    const auto it = Registro().constFind(int(d.destino));
    // An opener that is registered but empty also ends in the not-available message.
    if (it != Registro().constEnd() && *it) {
        (*it)(d);
        return;
    }
    MsgBox(QStringLiteral("La página \"") + TituloDestino(d) +
               QStringLiteral("\" todavía no está disponible en este programa."),
           Estilo::Informacion, QStringLiteral("Aviso al operador"));
}

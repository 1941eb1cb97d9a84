#include "RutaEnlaces.h"
#include "platform/Respondedor.h"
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

QString Valor(const QString& segmento, const QString& token, const QString& siguiente) {
    return SinBlancosFinales(DecodificaValorEnlace(ValorToken(segmento, token, siguiente)));
}

void LeeClave(const QString& segmento, const QString& tokenTipo, ClaveComprobante& clave) {
    clave.tc = Valor(segmento, tokenTipo, QStringLiteral("_SUCURSAL_"));
    clave.sucursal = Valor(segmento, QStringLiteral("_SUCURSAL_"), QStringLiteral("_NUMERO_"));
    clave.numero = Valor(segmento, QStringLiteral("_NUMERO_"), QStringLiteral("_LETRA_"));
    clave.letra = Valor(segmento, QStringLiteral("_LETRA_"), {});
}

QHash<int, AbreVentanaPagina>& Registro() {
    static QHash<int, AbreVentanaPagina> r;
    return r;
}

}  // namespace

DecisionEnlace EnrutaEnlace(VentanaPaginas, const QString& direccion, const QString& paginaPropia) {
    DecisionEnlace d;
    if (!paginaPropia.isEmpty() && direccion == paginaPropia) {
        d.accion = AccionEnlace::Cargar;
        return d;
    }
    const QString segmento = UltimoSegmento(direccion);
    if (segmento.contains(QLatin1String("_TC_"), Qt::CaseInsensitive)) {
        LeeClave(segmento, QStringLiteral("_TC_"), d.clave);
        for (const Grupo& g : GruposVisor()) {
            if (g.codigos.contains(d.clave.tc, Qt::CaseInsensitive)) {
                d.destino = g.destino;
                d.esVenta = g.esVenta;
                d.ventanaNueva = g.destino != PaginaDestino::Asiento;
                break;
            }
        }
    } else if (segmento.contains(QLatin1String("_VER_ASIENTOTC_"), Qt::CaseInsensitive)) {
        LeeClave(segmento, QStringLiteral("_VER_ASIENTOTC_"), d.clave);
        d.destino = PaginaDestino::Asiento;
        d.ventanaNueva = false;
    }
    // An address that is neither the page nor a link goes nowhere: a local
    // page must not lead the browser to other files or to the network.
    return d;
}

void RegistraVentanaPagina(PaginaDestino destino, AbreVentanaPagina abre) {
    Registro().insert(int(destino), std::move(abre));
}

void OlvidaVentanasPagina() { Registro().clear(); }

QString TituloDestino(const DecisionEnlace& d) {
    const QString clave = d.clave.tc + QLatin1Char(' ') + d.clave.sucursal + d.clave.numero + d.clave.letra;
    switch (d.destino) {
    case PaginaDestino::Recibo: return QStringLiteral("Detalle de ") + clave;
    case PaginaDestino::Asiento: return QStringLiteral("Detalle del Comprobante Contable ") + clave;
    case PaginaDestino::Stock:
    case PaginaDestino::Comercial: return QStringLiteral("Detalle del Comprobante ") + clave;
    case PaginaDestino::Ninguna: break;
    }
    return {};
}

void AbrePaginaEnlazada(const DecisionEnlace& d) {
    if (d.destino == PaginaDestino::Ninguna) return;
    const auto it = Registro().constFind(int(d.destino));
    if (it != Registro().constEnd() && *it) {
        (*it)(d);
        return;
    }
    MsgBox(QStringLiteral("La página \"") + TituloDestino(d) +
               QStringLiteral("\" todavía no está disponible en este programa."),
           Estilo::Informacion, QStringLiteral("Aviso al operador"));
}

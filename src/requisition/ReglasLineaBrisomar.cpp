#include "ReglasLineaBrisomar.h"
#include "ValidaBrisomar.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Valor.h"
#include "startup/Configuracion.h"
#include "startup/Rutinas.h"

bool ControlaStockPanol() { return EsNombre<"SI">(Cfg(QStringLiteral("ValidaCantidadPañol"))); }

QString DepositoDelPanol() { return Cfg(QStringLiteral("DepositoDefault")); }

EstadoArticulo EstadoDeArticulo(const Valor& suspendido, const Valor& bloqueado) {
    // A bit column's "True" or "False" says what the bit says.
    if (!suspendido.EsNulo() && (suspendido.tipo() == Valor::Tipo::Booleano ? suspendido.ComoBooleano()
                                                                            : TextoABooleano(suspendido.Texto(), true)))
        return EstadoArticulo::Suspendido;
    if (!bloqueado.EsNulo() && bloqueado.ComoBooleano()) return EstadoArticulo::BloqueadoCompras;
    return EstadoArticulo::Habilitado;
}

bool TipoOrigenValido(QStringView tipo) { return tipo.isEmpty() || EsNombre<"OT">(tipo) || EsNombre<"OP">(tipo); }

JuicioStock JuzgaStock(double cantidad, const QString& unidad, const QString& base, double stock, double reserva,
                       double pedida, const std::function<std::optional<double>(double)>& aBase) {
    // Stock less reserve, as a whole number; no 16-bit bound.
    const double disponible = RedondeoPar(stock - reserva);
    double enBase = cantidad;
    if (!unidad.isEmpty() && !base.isEmpty() && unidad.compare(base, Qt::CaseInsensitive) != 0) {
        const std::optional<double> convertida = aBase(cantidad);
        if (!convertida) return cantidad <= pedida ? JuicioStock::Alcanza : JuicioStock::SinEquivalencia;
        enBase = *convertida;
    }
    return enBase > disponible ? JuicioStock::NoAlcanza : JuicioStock::Alcanza;
}

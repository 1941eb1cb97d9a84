#include "ReglasLineaBrisomar.h"
#include "InsumosBrisomar.h"
#include "ValidaBrisomar.h"
#include "platform/KelvaraFunciones.h"
#include "platform/Valor.h"
#include "platform/db/Recordset.h"
#include "startup/Globales.h"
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

void ComprobantesDeOrigen(const QString& tipo, const QStringList& numeros,
                          const std::function<void(const QString& tipo, const QString& numero)>& existe) {
    KelvaraDatos& d = gDatos();
    // By type and number, so that the unique key on type, number and
    // complement finds each: by number alone every voucher the company ever
    // made would be read. Numbers per statement: the IN list stays far below
    // any statement's limits.
    constexpr qsizetype kPorSentencia = 500;
    for (qsizetype i = 0; i < numeros.size(); i += kPorSentencia) {
        Recordset rs;
        d.AbreRecordset(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE with(nolock) WHERE TC = ") + tipo +
                            QStringLiteral(" AND IDCOMPROBANTE IN (") +
                            numeros.mid(i, kPorSentencia).join(QLatin1Char(',')) + QLatin1Char(')'),
                        rs, nullptr, 0, 1);
        for (; !rs.Eof(); rs.MoveNext()) existe(rs.Fields(0).Texto(), rs.Fields(1).Texto());
        d.CierraRecordset(rs);
    }
}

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

bool EsUnidadDeLinea(const QString& unidad, const QString& base, const QString& compra,
                     const std::function<bool()>& equivalente, const GrabacionBrisomar::InsumosArticulo* insumos) {
    if (unidad == base || unidad == compra || equivalente()) return true;
    // a work order's input comes in the order's unit
    if (insumos)
        for (const GrabacionBrisomar::Insumo& i : *insumos)
            if (GrabacionBrisomar::ClaveArticulo(i.unidad) == unidad) return true;
    return false;
}

/*
 * Builds and runs the read-only queries behind a sales voucher's relations: the summed balance of
 * an account's applied real charges, whether a voucher is another's origin, and the amount of
 * those made from it. It also opens the real-charges dialog. Each recordset is closed after its
 * read, either by the Lectura guard or by an explicit close.
 */
#include "RelacionesCpte.h"
#include "FrmCtrlCargosReales.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"

namespace {
// Opens a forward-only read and closes it on every path.
class Lectura {
public:
    // The guard owns rs from this open until it is destroyed, so an early return or a throw while
    // reading still closes it.
    explicit Lectura(const QString& sql) { gDatos().AbreRecordset(sql, rs, nullptr, 0, 1, true, true); }
    ~Lectura() { gDatos().CierraRecordset(rs); }
    Recordset rs;
};

// The text ends inside the open COMPROBANTEORIGEN literal, so each caller starts its own
// conditions with a closing quote. TC is trimmed and fixed to width 4.
QString OrigenSql(const QString& TC, const QString& SucNroLetra) {
    return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = '") +
           LiteralSQL::Dobla(gFunciones().AnchoFijo(RecortaBlancos(TC), 4)) + QStringLiteral("' AND COMPROBANTEORIGEN = '") +
           LiteralSQL::Dobla(RecortaBlancos(SucNroLetra));
}
}  // namespace

Moneda ImporteCargosReales(const QString& Cuenta) {
    KelvaraDatos& datos = gDatos();
    Recordset rs;
    Moneda importe;
    const QString sql = QStringLiteral("SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = '") +
                        LiteralSQL::Dobla(RecortaBlancos(Cuenta)) + QStringLiteral("'");
    // The open and the read are separate steps, so the error dialog's answer applies to the step
    // that failed. The recordset is closed afterwards, whatever was answered.
    CorrePasos({
                   [&] { datos.AbreRecordset(sql, rs, nullptr, 0, 1, true, true); },
                   [&] {
                       KelvaraFunciones& f = gFunciones();
                       importe = Moneda::DesdeDoble(f.TextoAMoneda(Valor(f.ValorNoNulo(rs.Fields(QStringLiteral("importe"))).Texto())));
                   },
               },
               [&](const Falla& e) { return datos.MuestraError(e, QStringLiteral("ImporteCargosReales@")); });
    datos.CierraRecordset(rs);
    return importe;
}

void ControlDeCargosReales(FormCargosReales& FrmCtrlCargosReales, const QString& Cliente, const QString& Matricula) {
    FrmCtrlCargosReales.AsignaCliente(Cliente);
    FrmCtrlCargosReales.AsignaMatricula(Matricula);
    FrmCtrlCargosReales.MuestraModal();
}

bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra, const QString& Complemento,
                                     bool TenerEnCuentaAnulados) {
    // Complemento is doubled but not trimmed, so trailing blanks take part in the match.
    QString sql = OrigenSql(TC, SucNroLetra) + QStringLiteral("' AND COMPLEMENTOORIGEN = '") + LiteralSQL::Dobla(Complemento) +
                  QStringLiteral("' ");
    if (!TenerEnCuentaAnulados) sql += QStringLiteral(" AND ANULADA = 0");
    Lectura l(sql);
    return !l.rs.Bof();
}

Moneda ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra) {
    Lectura l(OrigenSql(TC, SucNroLetra) + QStringLiteral("' AND ANULADA = 0"));
    KelvaraFunciones& f = gFunciones();
    Moneda total;
    // With no row, the total stays zero.
    if (l.rs.Bof()) return total;
    while (!l.rs.Eof()) {
        total += Moneda::DesdeDoble(f.TextoAMoneda(f.ValorNoNulo(l.rs.Fields(QStringLiteral("importe")))));
        l.rs.MoveNext();
    }
    return total;
}

void ControlDeCargosReales(FrmCtrlCargosReales& dialogo, const QString& Cliente, const QString& Matricula) {
    DialogoCargosReales<FrmCtrlCargosReales> d(dialogo, [](FrmCtrlCargosReales& f) { MuestraModal(f); });
    ControlDeCargosReales(d, Cliente, Matricula);
}

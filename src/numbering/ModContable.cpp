/*
 * Implements the accounting lookups behind vouchers, using direct SQL against the entry tables and
 * the configuration. ObtenerNroAsiento reads MV_ASIENTOS for one voucher. ObtieneTipoRegCont
 * resolves a voucher type to its sub-journal through MA_SUBDIARIOSCOMPROBANTES and checks that the
 * sub-journal exists in MA_SUBDIARIOS. ValidaTCRegistraciones proposes the next entry number from
 * the maximum in the entry table, and moves past the cost-centre maximum when the candidate is
 * already used there. The two level readers fill the shared gFinNivel and gDigitosNivel arrays
 * from six configuration keys each.
 */
#include "ModContable.h"
#include "Apoyo.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"

using LiteralSQL::Dobla;

bool ObtenerNroAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                       QString& NroAsiento, const QString& Cuenta, bool SinBloqueo) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    // Purchase orders return false at once, before any query, and NroAsiento keeps whatever the
    // caller passed.
    if (f.EstaEnLista(TC, {QStringLiteral("OC")})) return false;
    // An empty account adds no condition, so an entry of the voucher under any account counts.
    const QString condicionCuenta =
        Cuenta.isEmpty() ? QString() : QStringLiteral(" AND CUENTA = '") + Dobla(Cuenta) + QStringLiteral("'");
    // The nolock table hint lets SQL Server read without waiting on locks, and such a read can
    // return rows that are not yet committed.
    const QString inicio = SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '")
                                      : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '");
    Recordset rs;
    // Only TC is padded, to width 4; branch, number and letter are compared exactly as passed.
    d.AbreRecordset(inicio + Dobla(f.AnchoFijo(TC, 4)) + QStringLiteral("' AND SUCURSAL = '") + Dobla(Sucursal) +
                        QStringLiteral("' AND NUMERO = '") + Dobla(Numero) + QStringLiteral("' AND LETRA = '") +
                        Dobla(Letra) + QStringLiteral("'") + condicionCuenta,
                    rs, nullptr, 0, 1);
    // When there is no entry, NroAsiento is left untouched.
    if (rs.Bof()) return false;
    // The operating month is padded to 2 digits and the entry number to 6, so month 3 with entry
    // 42 gives "03 - 000042". A null field goes through ValorNoNulo first.
    NroAsiento = apoyo::FormatoCeros(apoyo::ValorNumerico(f.ValorNoNulo(rs.Fields(QStringLiteral("Mes_Operativo")))), 2) +
                 QStringLiteral(" - ") +
                 apoyo::FormatoCeros(apoyo::ValorNumerico(f.ValorNoNulo(rs.Fields(QStringLiteral("numero asiento")))), 6);
    d.CierraRecordset(rs);
    return true;
}

QString ObtieneTipoRegCont(const QString& TC) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    // Four blanks stand for "no type" in two cases: the voucher type has no row, or its
    // sub-journal code is missing from MA_SUBDIARIOS.
    const QString sinTipo = QStringLiteral("    ");
    QString resultado;
    Valor subdiario;
    bool fin = false;
    Recordset rs;
    CorrePasos({
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = '") +
                                Dobla(f.AnchoFijo(RecortaBlancos(TC))) + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            if (rs.Bof()) {
                resultado = sinTipo;
                fin = true;
            }
        },
        [&] {
            // fin skips the sub-journal lookup when the first query found no row for the type.
            if (fin) return;
            subdiario = rs.Fields(QStringLiteral("Subdiario"));
            // A null sub-journal cannot name a row: that is a fault, not "none".
            if (subdiario.EsNulo()) throw Falla(94, QStringLiteral("Uso no válido de Null: el comprobante ") + TC +
                                                        QStringLiteral(" tiene el subdiario vacío."));
            Recordset existe;
            d.AbreRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = '") +
                                Dobla(subdiario.Texto()) + QStringLiteral("'"),
                            existe, nullptr, 0, 1);
            // The second query only checks that the sub-journal exists; the returned text is the
            // code taken from the voucher type row.
            resultado = existe.Bof() ? sinTipo : f.ValorNoNulo(subdiario).Texto();
        },
        [&] { d.CierraRecordset(rs); },
    }, [](const Falla& e) { return gDatos().MuestraError(e, QStringLiteral("ObtieneTipoRegCont$")); });
    // If the reporter abandons the steps, the function returns whatever resultado held at that
    // point, which can be an empty string.
    return resultado;
}

qint32 ValidaTCRegistraciones(const Valor& MesOperativo, const Valor& Periodo, const Valor& TipoRegistro) {
    KelvaraDatos& d = gDatos();
    qint32 numero = 0;
    qint32 candidato = 0;
    bool libre = false;
    QString condicion;
    QString mes;
    Recordset rs, costo;
    CorrePasos({
        [&] {
            // Month and period stand unquoted: both go in as number literals.
            mes = LiteralSQL::Numero(apoyo::ValorNumerico(Valor(MesOperativo.Texto())));
            const QString periodo = LiteralSQL::Numero(apoyo::ValorNumerico(Periodo));
            const QString tipo = RecortaBlancos(TipoRegistro.Texto());
            // A blank type matches TIPO_REG equal either to the fixed marker built here or to the
            // empty string; any other type is matched exactly. The period applies in both cases.
            condicion = tipo.isEmpty()
                            ? QStringLiteral(" AND (TIPO_REG = '") + QChar(0xFF) + QStringLiteral("RS") +
                                  QStringLiteral("' OR TIPO_REG = '') AND PERIODO = ") + periodo
                            : QStringLiteral(" AND TIPO_REG = '") + Dobla(tipo) + QStringLiteral("' AND PERIODO = ") + periodo;
        },
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") +
                                QStringLiteral("@ADMIN_MV_ASIENTOS") + QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") +
                                mes + condicion,
                            rs, &d.Conexion(), 0, 1);
            const Valor maximo = rs.Bof() ? Valor::Nulo() : rs.Fields(QStringLiteral("NRO_ASIENTO"));
            // No entry yet gives candidate 1; otherwise the candidate is the maximum plus one, so
            // a maximum of 41 gives 42. EnteroPar32 narrows the result to 32 bits.
            candidato = maximo.EsNulo() ? 1 : EnteroPar32(apoyo::ValorNumerico(maximo) + 1);
            numero = candidato;
            d.CierraRecordset(rs);
        },
        [&] {
            d.AbreRecordset(QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM ") +
                                QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO") +
                                QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") + mes + condicion +
                                QStringLiteral(" AND [NUMERO ASIENTO] = ") + QString::number(candidato),
                            costo, &d.Conexion(), 0, 1);
            // The candidate is free when the cost-centre table has no row with that entry number
            // for the same month, type and period.
            libre = costo.Bof() || costo.Fields(QStringLiteral("NRO_ASIENTO")).EsNulo();
        },
        [&] {
            // A taken candidate becomes the cost-centre maximum plus one: candidate 42 with a
            // cost-centre maximum of 57 gives 58. The main table is not checked again for the new
            // number.
            if (libre) return;
            d.AbreRecordset(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") +
                                QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO") +
                                QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") + mes + condicion,
                            rs, &d.Conexion(), 0, 1);
            const Valor maximo = rs.Bof() ? Valor::Nulo() : rs.Fields(QStringLiteral("NRO_ASIENTO"));
            if (!maximo.EsNulo()) numero = EnteroPar32(apoyo::ValorNumerico(maximo) + 1);
        },
        [&] {
            d.CierraRecordset(rs);
            d.CierraRecordset(costo);
        },
    }, [](const Falla& e) { return gDatos().MuestraError(e, QStringLiteral("ValidaTCRegistraciones")); });
    // If the reporter abandons the steps, numero holds 0 or the last value assigned to it.
    return numero;
}

namespace {
// Two key lists for the same six levels, one in uppercase and one in mixed case.
// LeeLongitudesNiveles reads the first and LeeDigitosNiveles the second, so the two arrays are
// filled from separate settings.
const char* const kLongitudes[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                   "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};
const char* const kDigitos[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
}

void LeeLongitudesNiveles() {
    // The ends form a running sum: digits 1, 1, 2, 2, 3 and 4 give ends 1, 2, 4, 6, 9 and 13, and
    // gFinNivel[7] repeats 13.
    for (int n = 1; n <= 6; ++n) {
        const double digitos = NumeroInicial(Cfg(QString::fromLatin1(kLongitudes[n - 1])));
        gFinNivel[n] = EnteroPar16(n == 1 ? digitos : digitos + gFinNivel[n - 1]);
    }
    gFinNivel[7] = gFinNivel[6];
}

void LeeDigitosNiveles() {
    // The total is kept as a double and narrowed once, so the 16-bit check applies to the sum.
    // Digits 1, 1, 2, 2, 3 and 4 give gDigitosNivel[7] = 13.
    double suma = 0;
    for (int n = 1; n <= 6; ++n) {
        gDigitosNivel[n] = EnteroPar16(NumeroInicial(Cfg(QString::fromLatin1(kDigitos[n - 1]))));
        suma += gDigitosNivel[n];
    }
    gDigitosNivel[7] = EnteroPar16(suma);
}

/*
 * Proposes, validates and records voucher numbers against the numbering ranges in V_TA_CPTE. Each
 * range row (TALONARIO) holds, per letter, the first number, last number, last counter, default
 * branch and expiry. Obtener_Nro_Comprobante maps the type through ObtieneTcNumeracion and asks
 * Obtener_Nro_Comprobante_Contable for the first range with numbers left. When existence is to be
 * checked, it then moves the number past those already stored in trips, stock, entries or orders.
 * ValidaNumeracion checks a number against its range, and GrabaNumeroComprobante advances that
 * range's counter. The shared TalonarioActual carries the chosen range from proposal and
 * validation into recording.
 */
#include "ModNumeracion.h"
#include "Apoyo.h"
#include "ModContable.h"
#include "lookup/BuscaRegistro.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"

using apoyo::ColumnaDeLetra;
using apoyo::NumeroComprobante;
using apoyo::ValorNumerico;
using LiteralSQL::Dobla;

namespace {

// Each public routine passes its own name, so the error dialog shows which one failed.
Reporte ReportaA(const QString& rutina) {
    return [rutina](const Falla& f) { return gDatos().MuestraError(f, rutina); };
}

// The strings are compared trimmed and without regard to case.
bool Iguales(const QString& a, const QString& b) {
    return RecortaBlancos(a).compare(RecortaBlancos(b), Qt::CaseInsensitive) == 0;
}

// A range whose letter has first and last number 0 and that lets the user
// change the number sets no limits. Nulls never satisfy the test.
bool SinLimites(const Recordset& rs, const QString& letra) {
    const Valor desde = rs.Fields(ColumnaDeLetra(letra, QStringLiteral("_NRO_DESDE")));
    const Valor hasta = rs.Fields(ColumnaDeLetra(letra, QStringLiteral("_NRO_HASTA")));
    const Valor modifica = rs.Fields(QStringLiteral("Modificanumeracion"));
    // A desde of 0, a hasta of 0 and a true Modificanumeracion give true; a hasta of 500 gives
    // false.
    return !desde.EsNulo() && ValorNumerico(desde) == 0 && !hasta.EsNulo() && ValorNumerico(hasta) == 0 &&
           !modifica.EsNulo() && modifica.ComoBooleano();
}

bool EsExterno(const Valor& externo) { return !externo.EsNulo() && TextoABooleano(externo.Texto(), true); }

// A date value is used directly. Text is parsed with LeeFecha, and text that cannot be parsed
// raises a Falla quoting that text.
QDate ComoFecha(const Valor& v) {
    if (v.tipo() == Valor::Tipo::Fecha) return v.ComoFecha().date();
    QDateTime f;
    if (!LeeFecha(v.Texto(), &f)) throw Falla(13, QStringLiteral("No coinciden los tipos: '%1' no es una fecha.").arg(v.Texto()));
    return f.date();
}

}  // namespace

// Only a company whose IVA condition reads as 1 issues A or B. Company 1 with client 3 gives "B",
// company 1 with client 2 gives "A", and company 4 gives "C" whatever the client.
QString LetraComprobante(const QString& CondIvaEmpresa, const QString& CondIvaCliente) {
    if (NumeroInicial(CondIvaEmpresa) != 1) return QStringLiteral("C");
    if (NumeroInicial(CondIvaCliente) > 2) return QStringLiteral("B");
    return QStringLiteral("A");
}

QString ObtieneTcNumeracion(const QString& TC) {
    // A setting NUM_<type> makes the type use another type's numbering; for example, NUM_ND
    // holding "NC" makes ND number from NC's ranges. A blank setting keeps TC.
    const QString propio = RecortaBlancos(Cfg(QStringLiteral("NUM_") + RecortaBlancos(TC)));
    return propio.isEmpty() ? TC : propio;
}

void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& ModificaNumeracion, const QString& FechaComprobante,
                                      const QString& UNegocio, QString& NroHasta) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    const QString tc = RecortaBlancos(TC);
    const QString tipo = Dobla(f.AnchoFijo(tc, 4));
    Recordset rs;
    QString filtro;
    bool sinRangos = false;
    bool agotado = false;
    CorrePasos({
        // The user's own branch (and letter) for work orders and invoices.
        [&] {
            // Only OT, FC, NC and ND with a blank branch look up the user's own branch.
            if (!f.EstaEnLista(tc, {QStringLiteral("OT"), QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")}) ||
                !RecortaBlancos(Sucursal).isEmpty())
                return;
            // The user's TA_Usuarios row is read into rs; when there is no row, branch and letter
            // stay as given.
            if (!BuscaRegistro(QStringLiteral("TA_Usuarios"), gUsuario, QStringLiteral("Nombre"), &rs, TipoValor::Texto, {}, true))
                return;
            const QString sucot = f.ValorNoNulo(rs.Fields(QStringLiteral("sucot"))).Texto();
            // An empty sucot or "0000" leaves branch and letter as given.
            if (sucot.isEmpty() || sucot == QLatin1String("0000")) return;
            // The leading asterisk marks the branch as a range filter, which the step after next
            // handles.
            Sucursal = QStringLiteral("*") + sucot;
            const QString letot = f.ValorNoNulo(rs.Fields(QStringLiteral("letot"))).Texto();
            if (!RecortaBlancos(letot).isEmpty()) Letra = letot;
        },
        [&] {
            // X is the fallback letter whenever none is given, both here and in the validation.
            if (RecortaBlancos(Letra).isEmpty()) Letra = QStringLiteral("X");
        },
        [&] {
            const QString l = RecortaBlancos(Letra);
            // A letter such as "*B" becomes "B" and limits the search to ranges whose LETRAS
            // contain it; a lone "*" is left unchanged.
            if (l.size() > 1 && l.startsWith(QLatin1Char('*'))) {
                Letra = l.mid(1);
                filtro = QStringLiteral(" AND (LETRAs LIKE('%") + Dobla(Letra) + QStringLiteral("%')) ");
            }
        },
        [&] {
            const QString s = RecortaBlancos(Sucursal);
            // A branch such as "*0002" becomes "0002" and filters on A_SUC_DEFAULT. This
            // assignment replaces any letter filter set in the step before.
            if (!(s.size() > 1 && s.startsWith(QLatin1Char('*')))) return;
            Sucursal = s.mid(1);
            filtro = QStringLiteral(" AND A_SUC_DEFAULT = '") + Dobla(Sucursal) + QStringLiteral("'");
            d.AbreRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = '") + tipo + QStringLiteral("' ") + filtro,
                            rs, &d.Conexion(), 0, 1);
            // When no range of the type has that default branch, the filter is cleared, and every
            // range of the type is searched.
            if (rs.Bof()) filtro.clear();
        },
        [&] {
            // With a business unit, the search first covers ranges of that unit or of none. If
            // none match, it covers every range of the type, with no filter.
            const bool conUnidad = !RecortaBlancos(UNegocio).isEmpty();
            const QString sql =
                conUnidad ? QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = '") + tipo +
                                QStringLiteral("' AND (UNEGOCIO = '") + Dobla(f.AnchoFijo(UNegocio, 4)) +
                                QStringLiteral("' OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + filtro +
                                QStringLiteral("  ORDER BY TALONARIO")
                          : QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = '") + tipo + QStringLiteral("'") +
                                filtro + QStringLiteral(" ORDER BY TALONARIO");
            d.AbreRecordset(sql, rs, &d.Conexion(), 0, 1);
            if (rs.Bof() && conUnidad)
                d.AbreRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = '") + tipo +
                                    QStringLiteral("' ORDER BY TALONARIO"),
                                rs, &d.Conexion(), 0, 1);
        },
        [&] {
            if (!rs.Bof()) return;
            // No range at all gives number 1, branch 1 and letter X, unpadded. The walk, the final
            // trim and the used-up message are all skipped.
            Sucursal = QStringLiteral("1");
            Numero = QStringLiteral("1");
            Letra = QStringLiteral("X");
            sinRangos = true;
        },
        // Walk the ranges in order and take the first one that still has
        // numbers for the letter (and the branch, for some types).
        [&] {
            if (sinRangos) return;
            for (; !rs.Eof(); rs.MoveNext()) {
                // For any type except OT, a range whose LETRAS lack the current letter switches
                // Letra to its first letter, and the switch carries over to later rows. Letter A
                // with LETRAS "BC" becomes B.
                if (!Iguales(tc, QStringLiteral("OT"))) {
                    const Valor letras = rs.Fields(QStringLiteral("LETRAS"));
                    if (!letras.EsNulo() && !letras.Texto().contains(Letra, Qt::CaseInsensitive)) {
                        Letra = letras.Texto().left(1);
                        if (RecortaBlancos(Letra).isEmpty()) Letra = QStringLiteral("X");
                    }
                }
                const QString L = RecortaBlancos(Letra);
                const Valor ultimo = rs.Fields(ColumnaDeLetra(L, QStringLiteral("_ULTIMO_NRO")));
                const Valor hasta = rs.Fields(ColumnaDeLetra(L, QStringLiteral("_NRO_HASTA")));
                // A null counter or limit, or a counter that has reached the limit, marks the
                // range as used up: counter 500 with limit 500 is skipped.
                if (ultimo.EsNulo() || hasta.EsNulo() || !(ValorNumerico(ultimo) < ValorNumerico(hasta))) {
                    agotado = true;
                    continue;
                }
                if (!FechaComprobante.isEmpty()) {
                    const QString vence = RecortaBlancos(
                        f.ValorNoNulo(rs.Fields(ColumnaDeLetra(L, {}, QStringLiteral("Vence")))).Texto());
                    // The voucher date and the expiry are compared as strings, not as dates; a
                    // date that sorts after the expiry text skips the range.
                    if (!vence.isEmpty() && FechaComprobante.compare(vence, Qt::CaseInsensitive) > 0) continue;
                }
                // For FC, OT and PR with a branch given, a range whose default branch differs as a
                // number is skipped. A null default branch matches any branch.
                if (f.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("OT"), QStringLiteral("PR")}) &&
                    !RecortaBlancos(Sucursal).isEmpty()) {
                    const Valor suc = rs.Fields(ColumnaDeLetra(L, QStringLiteral("_SUC_DEFAULT")));
                    if (!suc.EsNulo() && ValorNumerico(suc) != NumeroInicial(Sucursal)) continue;
                }
                const double contador = ValorNumerico(f.ValorNoNulo(ultimo));
                // A counter of 0 proposes "00000001"; any other counter value is proposed as it
                // stands, formatted by NumeroComprobante.
                const QString numero = contador == 0 ? QStringLiteral("00000001") : NumeroComprobante(contador);
                const qint16 talonario = EnteroPar16(ValorNumerico(f.ValorNoNulo(rs.Fields(QStringLiteral("TALONARIO")))));
                // The branch is replaced by the range's default branch padded to 4, and NroHasta
                // is padded to 8.
                Sucursal = apoyo::FormatoCeros(ValorNumerico(f.ValorNoNulo(rs.Fields(ColumnaDeLetra(L, QStringLiteral("_SUC_DEFAULT"))))), 4);
                Numero = numero;
                NroHasta = apoyo::FormatoCeros(ValorNumerico(f.ValorNoNulo(hasta)), 8);
                // TalonarioActual records the chosen range for the validation and recording that
                // follow.
                TalonarioActual = talonario;
                ModificaNumeracion =
                    TextoABooleano(f.ValorNoNulo(rs.Fields(QStringLiteral("Modificanumeracion"))).Texto(), true);
                // Choosing a range clears the used-up flag. The message therefore appears only
                // when some range was used up and none was chosen; ranges skipped for date or
                // branch alone do not raise it.
                agotado = false;
                break;
            }
        },
        [&] {
            if (!sinRangos) Letra = RecortaBlancos(Letra);
        },
        [&] {
            if (!sinRangos && agotado)
                MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + TC +
                           QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ") + TC,
                       Estilo::SoloAceptar, {});
        },
        [&] { d.CierraRecordset(rs); },
    }, ReportaA(QStringLiteral("Obtener_Nro_Comprobante_Contable")));
}

void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& ModificaNumeracion, bool ControlaExistencia, const QString&,
                             const QString& UNegocio) {
    // An empty type returns at once, leaving every argument untouched.
    if (TC.isEmpty()) return;
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    Recordset rs;
    QString tcNumeracion = TC;
    bool fin = false;
    bool libre = false;
    bool tieneAsiento = false;
    QString nroAsiento;

    const QString tc = Dobla(TC);
    const bool esViaje = f.EstaEnLista(TC, {QStringLiteral("VJ")});
    const bool esStock = f.EstaEnLista(TC, {QStringLiteral("AJP"), QStringLiteral("AJN"), QStringLiteral("VS"), QStringLiteral("IR")});
    const QString tabla = esViaje ? QStringLiteral("MV_VIAJES") : QStringLiteral("V_MV_STOCK");
    // Types in this list rely only on the accounting-entry check and skip the last step.
    const QStringList soloAsiento = {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "SI", "TRP"};

    // The identifier is branch, number and letter joined, in that order.
    auto identificador = [&] { return Dobla(Sucursal + Numero + Letra); };
    auto importe = [&](const QString& texto) { return f.TextoAMoneda(Valor(texto)); };
    // Characters 5 to 12 of the highest identifier are its number.
    auto numeroDe = [&](const Valor& ultimo) { return importe(ultimo.Texto().mid(4, 8)); };
    // Finds the highest identifier of the same type whose first 4 characters are the branch and
    // whose 13th character is the letter.
    auto maximoIdentificador = [&](const QString& desde) {
        return QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + desde + QStringLiteral(" WHERE TC = '") + tc +
               QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,1,4)= '") + Dobla(Sucursal) +
               QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,13,1) = '") + Dobla(Letra) + QStringLiteral("'");
    };

    CorrePasos({
        [&] { tcNumeracion = ObtieneTcNumeracion(TC); },
        [&] {
            // The range end that this call fills in is discarded afterwards.
            QString hasta = QStringLiteral("99999999");
            // Branch, number, letter and ModificaNumeracion come back holding the proposal. No
            // date is passed, so expiry is not checked.
            Obtener_Nro_Comprobante_Contable(tcNumeracion, Sucursal, Numero, Letra, ModificaNumeracion, {}, UNegocio, hasta);
        },
        [&] {
            // Without ControlaExistencia, the proposal is returned without checking the stored
            // vouchers.
            if (!ControlaExistencia) fin = true;
        },
        // Trips and stock vouchers: the identifier itself.
        [&] {
            if (fin || !(esViaje || esStock)) return;
            d.AbreRecordset(QStringLiteral("SELECT * From ") + tabla + QStringLiteral("  with(nolock)  WHERE TC = '") + tc +
                                QStringLiteral("' AND IDCOMPROBANTE = '") + identificador() + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            libre = rs.Bof();
        },
        [&] {
            if (fin || !(esViaje || esStock) || libre) return;
            d.AbreRecordset(maximoIdentificador(tabla), rs, nullptr, 0, 1);
            if (rs.Bof()) return;
            const Valor ultimo = rs.Fields(QStringLiteral("Ultimo"));
            // A taken identifier moves to the highest stored number plus one, but only if the
            // proposal is not already above it. Proposal 40 with highest 57 gives 58; proposal 60
            // stays 60.
            if (!ultimo.EsNulo() && importe(Numero) <= numeroDe(ultimo)) Numero = NumeroComprobante(numeroDe(ultimo) + 1);
        },
        [&] {
            if (fin || !(esViaje || esStock)) return;
            d.CierraRecordset(rs);
            fin = true;
        },
        // Every other type: a voucher that already has an accounting entry
        // moves past the highest entry of its branch and letter.
        [&] {
            if (fin) return;
            // The read takes no locks. OC gets false here, so order vouchers go on to the last
            // step.
            tieneAsiento = ObtenerNroAsiento(TC, Sucursal, Numero, Letra, nroAsiento, {}, true);
        },
        [&] {
            if (fin || !tieneAsiento) return;
            d.AbreRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = '") + tc +
                                QStringLiteral("' AND SUCURSAL= '") + Dobla(Sucursal) + QStringLiteral("' AND LETRA = '") +
                                Dobla(Letra) + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            const Valor ultimo = rs.Bof() ? Valor::Nulo() : rs.Fields(QStringLiteral("Ultimo"));
            // The number becomes the highest entry number for the branch and letter plus one, or
            // "00000001" when there is none.
            Numero = ultimo.EsNulo() ? QStringLiteral("00000001") : NumeroComprobante(importe(ultimo.Texto()) + 1);
        },
        [&] {
            // For CBFP, the number also moves past the highest identifier in V_MV_CPTE. Here the
            // test is strict, so a proposal equal to that number is kept.
            if (fin || !tieneAsiento || !f.EstaEnLista(TC, {QStringLiteral("CBFP")})) return;
            d.AbreRecordset(maximoIdentificador(QStringLiteral("V_MV_CPTE")), rs, nullptr, 0, 1);
            if (rs.Bof()) return;
            const Valor ultimo = rs.Fields(QStringLiteral("Ultimo"));
            if (!ultimo.EsNulo() && importe(Numero) < numeroDe(ultimo)) Numero = NumeroComprobante(numeroDe(ultimo) + 1);
        },
        [&] {
            if (fin || !tieneAsiento) return;
            d.CierraRecordset(rs);
        },
        [&] {
            if (fin || f.EstaEnLista(TC, soloAsiento)) return;
            // An order voucher whose identifier already exists takes the highest number below
            // 99999999 plus one, parsed here with NumeroInicial.
            if (f.EstaEnLista(TC, {QStringLiteral("OC")})) {
                d.AbreRecordset(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = '") + tc +
                                    QStringLiteral("' AND IDCOMPROBANTE = '") + identificador() + QStringLiteral("'"),
                                rs, nullptr, 0, 1);
                if (!rs.Bof()) {
                    d.AbreRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = '") + tc +
                                        QStringLiteral("' AND SUCURSAL = '") + Dobla(Sucursal) +
                                        QStringLiteral("' AND NUMERO < '") + QStringLiteral("99999999") +
                                        QStringLiteral("' AND LETRA = '") + Dobla(Letra) + QStringLiteral("' "),
                                    rs, nullptr, 0, 1);
                    const Valor ultimo = rs.Bof() ? Valor::Nulo() : rs.Fields(QStringLiteral("Ultimo"));
                    Numero = ultimo.EsNulo() ? QStringLiteral("00000001") : NumeroComprobante(NumeroInicial(ultimo.Texto()) + 1);
                }
                d.CierraRecordset(rs);
                return;
            }
            // The proposal is taken: its control row goes.
            d.EjecutaSQL(QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = '") + tc + QStringLiteral("' AND SUCURSAL = '") +
                             Dobla(Sucursal) + QStringLiteral("' AND NUMERO = '") + Dobla(Numero) +
                             QStringLiteral("' AND LETRA = '") + Dobla(Letra) + QStringLiteral("'"),
                         0, &rs);
        },
    }, ReportaA(QStringLiteral("Obtener_Nro_Comprobante")));
}

bool ValidaNumeracion(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                      QString& Mensaje, const QString& Fecha) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    // This is the leading number of Numero. A value of 0 fails, unless the type, or the range
    // found, is external or has no limits.
    const double numero = NumeroInicial(Numero);
    bool resultado = numero > 0;

    // The letter names range columns: only a range letter passes.
    if (!RecortaBlancos(Letra).isEmpty() && !apoyo::EsLetraDeRango(Letra)) {
        Mensaje = apoyo::MensajeLetraInvalida();
        return false;
    }
    // A blank letter is written back to the caller as X.
    if (RecortaBlancos(Letra).isEmpty()) Letra = QStringLiteral("X");

    // A type whose EXTERNO reads as true passes with any number, 0 included, before any range is
    // read.
    const Valor externo = f.ValorNoNulo(d.DescripcionCodigo(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("EXTERNO"),
                                                            QStringLiteral("CODIGO"), 8, {}, true, false));
    if (!externo.Texto().isEmpty() && TextoABooleano(externo.Texto(), true)) {
        Mensaje.clear();
        return true;
    }

    const QString L = RecortaBlancos(Letra);
    const QString tipo = Dobla(f.AnchoFijo(RecortaBlancos(TC), 4));
    const QString colDesde = ColumnaDeLetra(L, QStringLiteral("_NRO_DESDE"));
    const QString colHasta = ColumnaDeLetra(L, QStringLiteral("_NRO_HASTA"));
    Recordset rs;
    // Selects ranges of the type whose default branch for the letter equals the given branch,
    // compared as numbers.
    d.AbreRecordset(QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = '") + tipo + QStringLiteral("' and ") +
                        ColumnaDeLetra(L, QStringLiteral("_SUC_DEFAULT")) + QStringLiteral(" = ") +
                        LiteralSQL::Numero(f.TextoAMoneda(Valor(Sucursal))),
                    rs, nullptr, 0, 1);
    bool ultimaExterna = false;
    // The walk stops at the first external or limitless range. Otherwise the last range containing
    // the number sets TalonarioActual; when none contains it, TalonarioActual keeps its earlier
    // value.
    for (; !rs.Eof(); rs.MoveNext()) {
        ultimaExterna = EsExterno(rs.Fields(QStringLiteral("Externo")));
        if (ultimaExterna || SinLimites(rs, L)) break;
        const Valor desde = rs.Fields(colDesde);
        const Valor hasta = rs.Fields(colHasta);
        if (!desde.EsNulo() && !hasta.EsNulo() && numero >= ValorNumerico(desde) && numero <= ValorNumerico(hasta))
            TalonarioActual = EnteroPar16(ValorNumerico(f.ValorNoNulo(rs.Fields(QStringLiteral("TALONARIO")))));
    }

    // The range is read again by TalonarioActual alone, with no branch condition.
    d.AbreRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + tipo +
                        QStringLiteral("' and Talonario = ") + QString::number(TalonarioActual),
                    rs, nullptr, 0, 1);
    if (rs.Bof()) {
        Mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return false;
    }
    if (SinLimites(rs, L) || ultimaExterna) {
        resultado = true;
    } else {
        const QString control = QString::number(TalonarioActual);
        if (!Fecha.isEmpty()) {
            const Valor vence = f.ValorNoNulo(rs.Fields(ColumnaDeLetra(L, {}, QStringLiteral("Vence"))));
            // Here the expiry is compared as a date, unlike the string comparison made during the
            // proposal.
            if (!vence.Texto().isEmpty() && ComoFecha(vence) < ComoFecha(Valor(Fecha))) {
                Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ") +
                          control +
                          QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") + TC;
                resultado = false;
            }
        }
        const Valor desde = rs.Fields(colDesde);
        const Valor hasta = rs.Fields(colHasta);
        const QString digitos = Valor(numero).Texto();
        // Only the first failing rule adds a message. An expired range skips both range checks,
        // and number 5 with a desde of 10 reports NRO DESDE only.
        if (resultado && !desde.EsNulo() && numero < ValorNumerico(desde)) {
            Mensaje += QStringLiteral("\r") + QStringLiteral("El Número de comprobante (") + digitos +
                       QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + f.ValorNoNulo(desde).Texto() +
                       QStringLiteral(") , Nro de Control: ") + control;
            resultado = false;
        }
        if (resultado && !hasta.EsNulo() && numero > ValorNumerico(hasta)) {
            Mensaje += QStringLiteral("\r") + QStringLiteral("El Número de comprobante (") + digitos +
                       QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + f.ValorNoNulo(hasta).Texto() +
                       QStringLiteral(") , Nro de Control: ") + control;
            resultado = false;
        }
        // The closing advice is added whenever the checks ran, and it is cleared below if the
        // number passed.
        Mensaje += QStringLiteral("\r\r") + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    }
    if (resultado) Mensaje.clear();
    return resultado;
}

void GrabaNumeroComprobante(const QString& TC, const QString& Sistema, const QString& Sucursal,
                            const QString& Numero, QString& Letra, bool ArmaSentencia,
                            QString& SentenciaNumeracion, bool ForzarControl, bool SinActualizar) {
    KelvaraDatos& d = gDatos();
    KelvaraFunciones& f = gFunciones();
    // The caller's type is never changed: the mapped one lives here only.
    QString tcNumeracion = TC;
    QString tipo;
    Recordset rs;
    // avanza turns false when the stored counter already reaches Numero, so the counter is left as
    // it is.
    bool avanza = true;
    bool fin = false;  // nothing more is recorded
    bool hayRango = false;
    bool hayTipo = false;

    auto talonario = [] { return QString::number(TalonarioActual); };
    auto contador = [&] { return ColumnaDeLetra(Letra, QStringLiteral("_ULTIMO_NRO")); };
    // Builds an UPDATE setting the letter's counter to Numero, written as an unsigned literal, on
    // the range TalonarioActual.
    auto sentenciaContador = [&](const QString& igualTalonario) {
        return QStringLiteral(" UPDATE V_TA_CPTE SET ") + contador() + QStringLiteral(" = ") +
               apoyo::LiteralEnteroSinSigno(Numero) + QStringLiteral(" WHERE CODIGO = '") + Dobla(f.AnchoFijo(tcNumeracion, 4)) +
               igualTalonario + talonario();
    };
    // The control row names the number actually used, one below the counter.
    auto agregaFilaControl = [&] {
        // Control rows are added only when the row's system is Contable, when ForzarControl is
        // set, or for OC. Numero 42 records number 41.
        const QString sistema = RecortaBlancos(f.ValorNoNulo(rs.Fields(QStringLiteral("Sistema"))).Texto());
        if (!(sistema.compare(QLatin1String("Contable"), Qt::CaseInsensitive) == 0 || ForzarControl ||
              Iguales(tcNumeracion, QStringLiteral("OC"))))
            return;
        SentenciaNumeracion += QStringLiteral("\r\n") +
                               QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('") +
                               Dobla(f.AnchoFijo(tcNumeracion, 4)) + QStringLiteral("','") +
                               apoyo::FormatoCeros(f.TextoAMoneda(Valor(Sucursal)), 4) + QStringLiteral("','") +
                               NumeroComprobante(f.TextoAMoneda(Valor(Numero)) - 1) + QStringLiteral("','") + Dobla(Letra) +
                               QStringLiteral("')") + QStringLiteral("\r\n");
    };
    auto otraSucursal = [&] {
        // Branches are compared as numbers, so "0001" and "1" match.
        return f.TextoADoble(Valor(Sucursal)) !=
               f.TextoADoble(f.ValorNoNulo(rs.Fields(ColumnaDeLetra(Letra, QStringLiteral("_SUC_DEFAULT")))));
    };
    auto marcaModificacion = [&] {
        // Sets the counter and the modification time in the open row; rs.Update then writes them.
        rs.SetField(contador(), Valor(Numero));
        rs.SetField(QStringLiteral("fechahora_modificacion"), Valor(FormateaFechaVB(Reloj::Ahora(), FormatoFechaHora())));
    };

    CorrePasos({
        [&] { tcNumeracion = ObtieneTcNumeracion(TC); },
        [&] { tipo = Dobla(f.AnchoFijo(RecortaBlancos(tcNumeracion), 4)); },
        [&] {
            QString mensaje;
            // Called for its effect on TalonarioActual and on the letter; its result and message
            // are not used.
            ValidaNumeracion(tcNumeracion, Sucursal, Numero, Letra, mensaje, {});
        },
        // A letter that is no range letter records nothing at all.
        [&] {
            // fin is set before throwing, so the steps that follow do nothing, whatever the
            // reporter chooses.
            if (!RecortaBlancos(Letra).isEmpty() && !apoyo::EsLetraDeRango(Letra)) {
                fin = true;
                throw Falla(5, apoyo::MensajeLetraInvalida());
            }
        },
        [&] {
            if (fin) return;
            d.AbreRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + tipo +
                                QStringLiteral("' AND TALONARIO =") + talonario(),
                            rs, &d.Conexion(), 2, 3);
            hayRango = !rs.Bof();
        },
        // The range row.
        [&] {
            if (fin || !hayRango) return;
            rs.MoveFirst();
            if (Letra.isEmpty()) Letra = QStringLiteral("X");
            // A range whose default branch is a different one records nothing.
            if (otraSucursal()) fin = true;
        },
        [&] {
            if (fin || !hayRango) return;
            const Valor ultimo = rs.Fields(contador());
            // The counter only moves forward. Counter 50 with Numero 42 gives 51, which is greater
            // than 42, so avanza is false.
            if (!ultimo.EsNulo() && f.TextoAMoneda(ultimo) + 1 > f.TextoAMoneda(Valor(Numero))) avanza = false;
        },
        [&] {
            if (fin || !hayRango) return;
            if (ArmaSentencia) {
                // With ArmaSentencia nothing is written here. SentenciaNumeracion is replaced by
                // the UPDATE, unless the counter does not advance or SinActualizar is set, and a
                // control row may then be appended.
                if (avanza && !SinActualizar) SentenciaNumeracion = sentenciaContador(QStringLiteral("' AND TALONARIO="));
                agregaFilaControl();
            } else {
                if (avanza) marcaModificacion();
                // Without ArmaSentencia the row is updated even when avanza kept the counter
                // unchanged.
                rs.Update();
            }
            fin = true;
        },
        // No range row: the voucher type row.
        [&] {
            if (fin || hayRango) return;
            // If there is no range row, the fallback is TA_Comprobantes, matched on the system as
            // well.
            d.AbreRecordset(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = '") + tipo +
                                QStringLiteral("' AND SISTEMA = '") + Dobla(RecortaBlancos(Sistema)) +
                                QStringLiteral("' AND TALONARIO = ") + talonario(),
                            rs, &d.Conexion(), 2, 3);
            hayTipo = !rs.Bof();
        },
        [&] {
            if (fin || hayRango || !hayTipo) return;
            rs.MoveFirst();
            if (Letra.isEmpty()) Letra = QStringLiteral("X");
            if (otraSucursal()) fin = true;
        },
        [&] {
            if (fin || hayRango || !hayTipo) return;
            if (ArmaSentencia) {
                // On this row the counter is set with no forward-only check, and SinActualizar is
                // ignored.
                SentenciaNumeracion = sentenciaContador(QStringLiteral("' AND TALONARIO ="));
                agregaFilaControl();
            } else {
                marcaModificacion();
                rs.Update();
            }
            fin = true;
        },
        // Neither row.
        [&] {
            if (fin || hayRango || hayTipo) return;
            d.AbreRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + tipo + QStringLiteral("'"),
                            rs, nullptr, 0, 1);
            if (rs.Bof()) {
                MsgBox(QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante configurado"),
                       Estilo::Critico | Estilo::SoloAceptar, QStringLiteral("ATENCION"));
                return;
            }
            const Valor externo = rs.Fields(QStringLiteral("Externo"));
            // For an external type, SentenciaNumeracion is emptied.
            if (!externo.EsNulo() && externo.ComoBooleano()) SentenciaNumeracion.clear();
        },
        [&] { d.CierraRecordset(rs); },
    }, ReportaA(QStringLiteral("GrabaNumeroComprobante")));
}

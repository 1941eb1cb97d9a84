/*
 * Reads rows of the configuration table by key, writes one row of the statistics database's table,
 * and loads a fixed set of keys into globals. Cfg, Cfg2 and CfgDN differ only in the data object
 * and the routine name they hand to LeeClave. LeeClave runs as a list of steps: it builds the
 * SELECT, opens a recordset, takes the row's first two columns and closes it. GrabaCfgDN opens the
 * matching row for change, or adds one, and sets its columns one step at a time. FechaOperativa's
 * fallback reads gUtilizarFechaDia, which only CargaConfiguracion sets, so the loader has to run
 * first for that fallback to apply.
 */
#include "Configuracion.h"
#include "Globales.h"
#include "ReportaError.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Reloj.h"
#include "platform/db/LiteralSQL.h"
#include <algorithm>

namespace {
// LeeClave uses this name when gTablaConfiguracion is blank at read time; CargaConfiguracion sets
// its own lowercase name before reading any key.
const QString kTablaPorDefecto = QStringLiteral("TA_CONFIGURACION");

// Three outcomes: VALOR of the row, one blank when there is no row, and the empty text when
// CorrePasos reports that the steps did not all complete; ReportaError is given the failure with
// `rutina`.
QString LeeClave(KelvaraDatos& datos, const QString& clave, QString* valorAux, const QString& rutina) {
    QString resultado;
    QString sql;
    Recordset rs;
    // The lookup uses the trimmed key, so " THEME " and "THEME" find the same row; the THEME
    // default further down compares the key as given.
    const QString claveRecortada = RecortaBlancos(clave);
    const bool completo = CorrePasos({
        [&] {
            if (RecortaBlancos(gTablaConfiguracion).isEmpty()) gTablaConfiguracion = kTablaPorDefecto;
        },
        [&] {
            // "SELECT VALOR, valoraux FROM <tabla> with(nolock)  WHERE CLAVE = '<clave>'", written
            // in one piece: a load reads a key for every line
            static constexpr QStringView kInicio = u"SELECT VALOR, valoraux FROM ";
            static constexpr QStringView kCondicion = u" with(nolock)  WHERE CLAVE = ";
            const QString& tabla = gTablaConfiguracion;
            // The buffer is sized for the longest literal the key could need, so the three copies
            // and EscribeTexto never run past it; truncate then cuts it to the characters actually
            // written.
            sql.resize(kInicio.size() + tabla.size() + kCondicion.size() + LiteralSQL::LargoMaximoTexto(claveRecortada, 0));
            char16_t* const base = reinterpret_cast<char16_t*>(sql.data());
            char16_t* d = std::copy_n(kInicio.utf16(), kInicio.size(), base);
            d = std::copy_n(reinterpret_cast<const char16_t*>(tabla.constData()), tabla.size(), d);
            d = std::copy_n(kCondicion.utf16(), kCondicion.size(), d);
            d = LiteralSQL::EscribeTexto(d, claveRecortada);
            sql.truncate(d - base);
        },
        [&] {
            static constexpr QLatin1StringView kHasta("[FECHA HASTA]"), kDesde("[FECHA DESDE]");
            // Both labels have 13 characters, so the size test rejects most keys before either
            // comparison; for these two keys the whole statement, quoted key included, is sent in
            // capitals.
            if (claveRecortada.size() == kHasta.size() &&
                (claveRecortada.compare(kHasta, Qt::CaseInsensitive) == 0 ||
                 claveRecortada.compare(kDesde, Qt::CaseInsensitive) == 0))
                sql = sql.toUpper();
        },
        [&] { datos.AbreRecordset(sql, rs, nullptr, 0, 1); },
        [&] {
            if (!rs.Abierto())
                throw Falla(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado."));
            // No row gives " " rather than "", so a caller can tell a missing key from a failed
            // read; the blank trims to empty for the THEME test below.
            if (rs.Eof()) {
                resultado = QStringLiteral(" ");
                if (valorAux) valorAux->clear();
            } else {
                // the statement's own two columns, VALOR and valoraux, by their places
                resultado = gFunciones().ValorNoNulo(rs.Fields(0)).Texto();
                if (valorAux) *valorAux = gFunciones().ValorNoNulo(rs.Fields(1)).Texto();
            }
        },
        [&] { datos.CierraRecordset(rs); },
        [&] {
            static constexpr QLatin1StringView kTema("THEME");
            // Example: THEME with no row gives " ", which trims to empty, so the result becomes
            // "1"; a row whose VALOR is only blanks also gives "1".
            if (clave.size() == kTema.size() && clave.compare(kTema, Qt::CaseInsensitive) == 0 &&
                RecortaBlancos(resultado).isEmpty())
                resultado = QStringLiteral("1");
        },
    }, [&](const Falla& f) { return ReportaError(f, {}, rutina); }, Pasos::Regla::SoloIgnorar);
    // A failed step may leave the recordset open; any error from closing it is swallowed so the
    // caller still gets the empty text.
    if (!completo) {
        try {
            if (rs.Abierto()) datos.CierraRecordset(rs);
        } catch (...) {
        }
        return {};
    }
    return resultado;
}
}

// Only this reader checks the connection: a closed one gives "" without a query or a report.
QString Cfg(const QString& clave, QString* valorAux) {
    if (!gDatos().Conectado()) return {};
    return LeeClave(gDatos(), clave, valorAux, QStringLiteral("Cfg"));
}

QString Cfg2(const QString& clave, QString* valorAux) {
    return LeeClave(gDatos(), clave, valorAux, QStringLiteral("Cfg2"));
}

QString CfgDN(const QString& clave, QString* valorAux) {
    return LeeClave(gDatosEstadisticas(), clave, valorAux, QStringLiteral("CfgDN"));
}

void GrabaCfgDN(const QString& clave, const Valor& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortaValor) {
    KelvaraDatos& datos = gDatosEstadisticas();
    KelvaraFunciones& f = gFunciones();
    Recordset rs;
    QString sql;
    CorrePasosOmitiendo({
        [&] {
            // The WHERE matches the key untrimmed, while the Clave column is written trimmed and
            // in capitals further down.
            sql = QStringLiteral("SELECT * FROM ") + gTablaConfiguracion + QStringLiteral(" with(nolock)  WHERE CLAVE = '") +
                  LiteralSQL::Dobla(clave) + QStringLiteral("'");
        },
        [&] { datos.AbreRecordset(sql, rs, &datos.Conexion(), 2, 3); },
        [&] {
            // With no row a new one is added; otherwise the first matching row is the one changed.
            if (rs.Eof()) rs.AddNew();
            else rs.MoveFirst();
        },
        [&] { rs.SetField(QStringLiteral("Grupo"), f.ValorNoNulo(Valor(grupo))); },
        [&] { rs.SetField(QStringLiteral("Clave"), f.ValorNoNulo(Valor(RecortaBlancos(clave).toUpper()))); },
        [&] {
            const Valor v = f.ValorNoNulo(valor);
            rs.SetField(QStringLiteral("Valor"), recortaValor ? Valor(RecortaBlancos(v.Texto())) : v);
        },
        [&] { rs.SetField(QStringLiteral("PoliticaNegocio"), f.ValorNoNulo(Valor(politicaNegocio))); },
        [&] {
            // An empty valorAux leaves ValorAux as the row already had it.
            if (!valorAux.isEmpty()) rs.SetField(QStringLiteral("ValorAux"), Valor(RecortaBlancos(valorAux)));
        },
        [&] { rs.Update(); },
        [&] { datos.CierraRecordset(rs); },
    });
}

namespace {
// Exact, case-insensitive "SI": " SI" counts as no unless it is trimmed first, as ComoSiRecortado
// does.
bool ComoSi(const QString& v) { return v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
bool ComoSiRecortado(const QString& v) { return ComoSi(RecortaBlancos(v)); }
// True for any non-blank text other than "NO"; a key with no row reads as " " and so gives false.
// The NO test is on the untrimmed text.
bool ComoPuesto(const QString& v) {
    return !(RecortaBlancos(v).isEmpty() || v.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0);
}
qint32 ComoColor(const QString& v) { return EnteroPar32(gFunciones().TextoAMoneda(Valor(v))); }
}

void CargaConfiguracion() {
    const auto clave = [](const char* c) { return Cfg(QString::fromLatin1(c)); };
    CorrePasosOmitiendo({
        [&] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
        [&] { gMostrarStockenConsultas = ComoSi(clave("MostrarStockenConsultas")); },
        [&] { gTituloClientes = RecortaBlancos(clave("TituloClientes")); },
        [&] { gTituloProveedores = RecortaBlancos(clave("TituloProveedores")); },
        [&] { gExigeClaveConsultaLikeArticulos = ComoSi(clave("EXIGECLAVECONSULTALIKEARTICULOS")); },
        [&] { gCantidadDecimales = clave("CantidadDecimales"); },
        [&] { gUsaStkStockUdKg = ComoSi(clave("USA_STK_STOCK_UDKG")); },
        [&] {
            Recordset rs;
            gDatos().AbreRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '") +
                                       LiteralSQL::Dobla(gUsuario) + QStringLiteral("'"),
                                   rs, nullptr, 0, 1);
            // gUNegocio is changed only when the user has a row.
            if (!rs.Eof()) gUNegocio = gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("UNegocio"))).Texto();
            rs.Close();
        },
        [&] {
            // Runs after the lookup, so the default covers both a missing user row and an empty
            // UNegocio.
            if (gUNegocio.isEmpty()) gUNegocio = QStringLiteral("   1");
        },
        [&] { gUnidadMedidaM3 = RecortaBlancos(clave("UNIDADDEMEDIDA_M3")); },
        [&] { gUnidadMedidaBL = RecortaBlancos(clave("UNIDADDEMEDIDA_BL")); },
        [&] { gUnidadMedidaKG = RecortaBlancos(clave("UNIDADDEMEDIDA_KG")); },
        [&] { gPeriodo = EnteroPar16(NumeroInicial(clave("PERIODO"))); },
        [&] { gRazonSocialPorUneg = ComoSiRecortado(clave("RazonSocialPorUneg")); },
        [&] {
            gCFondo = ComoColor(clave("CFondo"));
            // A colour that converts to 0 is replaced by this fixed value.
            if (gCFondo == 0) gCFondo = 16776960;
        },
        [&] { gCLetra = ComoColor(clave("CLetra")); },
        [&] { gMaderera = ComoPuesto(clave("MADERERA")); },
        [&] { gMadTiras = RecortaBlancos(clave("MAD_TIRAS")); },
        [&] { gUtilizarFechaDia = ComoSi(clave("UTILIZARFECHADIA")); },
        [&] { gAsignacionAutomaticaDeLoteING = ComoSi(clave("AsignacionAutomaticaDeLoteING")); },
        [&] { gAsignacionAutomaticaDeLoteINGOP = ComoSi(clave("AsignacionAutomaticaDeLoteINGOP")); },
    });
}

QDateTime FechaOperativa() {
    QDateTime resultado;
    bool hayFila = false;
    Recordset rs;
    CorrePasosOmitiendo({
        [&] { gDatos().AbreRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, 0, 1); },
        [&] {
            if (!rs.Abierto() || rs.Eof()) return;
            // to the whole second, as the text form "dd/mm/yyyy hh:mm:ss" keeps it
            const QDateTime f = rs.Fields(QStringLiteral("fecha")).ComoFecha();
            if (!f.isValid()) return;
            // Milliseconds are dropped: 14:05:33.870 becomes 14:05:33.
            resultado = QDateTime(f.date(), QTime(f.time().hour(), f.time().minute(), f.time().second()));
            hayFila = true;
        },
        [&] {
            // Example: with UTILIZARFECHADIA set to SI and a FECHAOPERHASTA that LeeFecha accepts,
            // that date is returned; otherwise the local clock.
            if (hayFila) return;
            QDateTime configurada;
            if (gUtilizarFechaDia && LeeFecha(Cfg(QStringLiteral("FECHAOPERHASTA")), &configurada))
                resultado = configurada;
            else
                resultado = Reloj::Ahora();
        },
        [&] { gDatos().CierraRecordset(rs); },
    });
    return resultado;
}

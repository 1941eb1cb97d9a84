/*
 * Builds and runs free-text searches over master tables. ArmaBusqueda turns a PedidoBusqueda into
 * a PlanBusqueda, choosing the table family and taking the select list and searched column from
 * the definitions file through CamposConsulta. SubConsultaLike drives one search as ordered steps:
 * it fills the request, merges the definition's filter, builds the plan, shows its message, shows
 * the shared lookup list and reads the choice back. The steps share the gConsulta() list, whose
 * CampoCodigo, CamposRetorno and ValorElegido pass between steps and persist across searches. A
 * table with no definition on the first pass has DefineConsultasTropa run for it, and the whole
 * sequence runs once more.
 */
#include "SubConsultaLike.h"
#include "DefinicionesConsulta.h"
#include "ListaConsulta.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");

// Compares a text to an ASCII literal with letter case ignored; every table name test in this file
// goes through it.
bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool EsSi(const QString& valor) { return Es(valor, "SI"); }

// Texts 1 to 4 say that no custom columns are chosen for customers, suppliers, articles and
// e-mail, in that order; numero picks one, counted from 1.
QString Mensaje(int numero) {
    static const char* const textos[] = {
        "No hay seleccionados campos personalizados para la consulta de Clientes",
        "No hay seleccionados campos personalizados para la consulta de Proveedores",
        "No hay seleccionados campos personalizados para la consulta de Articulos",
        "No hay seleccionados campos personalizados para la consulta de E-MAIL",
    };
    return QString::fromLatin1(textos[numero - 1]);
}

// Replaces every occurrence, letter case ignored, and trims.
QString ReemplazaSinCaso(const QString& texto, const QString& busca, const QString& nuevo) {
    // For example, "v_ma_articulos.precio,X" with "V_MA_ARTICULOS.PRECIO" replaced by
    // "V_MA_PRECIOS.PRECIO" gives "V_MA_PRECIOS.PRECIO,X".
    QString r = texto;
    r.replace(busca, nuevo, Qt::CaseInsensitive);
    return RecortaBlancos(r);
}

// The select list built from a definition's columns.
QString CamposDeRegistro(const QString& tabla, const DefinicionConsulta& d, QString& primerCampo) {
    // Definition columns are separated by "|". For the two article tables each separator becomes a
    // comma followed by the table prefix, so every column after the first is qualified. Other
    // tables get plain commas: "Codigo|Nombre|" becomes "Codigo,Nombre," and then "Codigo,Nombre".
    KelvaraFunciones& f = gFunciones();
    QString c = d.Campos;
    const QString t = RecortaBlancos(tabla);
    const auto calificados = [&](const QString& prefijo) {
        QString r = f.TextoLimpio(Valor(c));
        if (r.endsWith(QLatin1Char('|'))) r.chop(1);
        return RecortaBlancos(f.Reemplaza(r, QStringLiteral("|"), QStringLiteral(",") + prefijo + QLatin1Char('.')));
    };
    if (Es(t, "STK_MA_ARTICULOS")) c = calificados(QStringLiteral("STK_MA_ARTICULOS"));
    else if (Es(t, "V_MA_ARTICULOS")) c = calificados(QStringLiteral("V_MA_ARTICULOS"));
    else c = RecortaBlancos(f.Reemplaza(c, QStringLiteral("|"), QStringLiteral(",")));
    // Separators at either end would leave a stray comma in the select list, so one is removed
    // from each end.
    if (c.startsWith(QLatin1Char(','))) c.remove(0, 1);
    if (c.endsWith(QLatin1Char(','))) c.chop(1);
    // A single column is its own first column.
    const int coma = c.indexOf(QLatin1Char(','));
    // The first column is the one the typed text is matched against: "Codigo,Nombre" gives
    // "Codigo".
    primerCampo = coma < 0 ? c : c.left(coma);
    return c;
}

// Y and Donde give the joining word only when the filter has text, so an empty or blank filter
// adds nothing to the statement.
QString Y(const QString& filtro) { return RecortaBlancos(filtro).isEmpty() ? QString() : QStringLiteral(" AND "); }
QString Donde(const QString& filtro) {
    return RecortaBlancos(filtro).isEmpty() ? QString() : QStringLiteral(" WHERE ");
}

// The column list and the record it came from (`usada`, when one did).
void CamposConsulta(const QString& tabla, QString& campos, QString& primerCampo, DefinicionConsulta* usada) {
    // Reads the definitions, added ones included, on every call. The first record whose comparable
    // table name equals the one asked for wins. The stock table STK_MA_ARTICULOS also takes the
    // V_MA_ARTICULOS record and then appends its stock columns.
    primerCampo.clear();
    const QVector<DefinicionConsulta> registros = ArchivoDefiniciones::LeeConAgregadas(gConsulta().ArchivoConsultas);
    const QString buscada = RecortaBlancos(tabla);
    for (const DefinicionConsulta& d : registros) {
        const QString propia = ArchivoDefiniciones::TablaComparable(d.Tabla);
        const bool igual = propia.compare(buscada, Qt::CaseInsensitive) == 0;
        if (!igual && !(Es(propia, "V_MA_ARTICULOS") && Es(buscada, "STK_MA_ARTICULOS"))) continue;
        campos = CamposDeRegistro(tabla, d, primerCampo);
        // igual is false only for the stock-table match, so only that case adds Deposito, plus
        // Stock and PuntoPedido when gMostrarStockenConsultas is set.
        if (!igual)
            campos += gMostrarStockenConsultas ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                               : QStringLiteral(",Deposito");
        if (usada) *usada = d;
        break;
    }
    // "*" tells callers that no definition gave columns; ArmaBusqueda treats it as the signal to
    // warn or stop.
    if (RecortaBlancos(campos).isEmpty()) campos = QStringLiteral("*");
}

// The column a failed statement names as missing ("Invalid column name
// 'X'.", error 207, from either back end), without its table; empty for
// any other error.
QString ColumnaInexistente(const Falla& f) {
    // The column name is cut to its last dotted part and loses surrounding brackets: "Invalid
    // column name 'dbo.[Stock]'." yields "Stock".
    if (f.Numero != 207) return {};
    static const QRegularExpression nombre(QStringLiteral("Invalid column name '([^']+)'"));
    const QRegularExpressionMatch m = nombre.match(f.Descripcion);
    if (!m.hasMatch()) return {};
    QString c = m.captured(1).section(QLatin1Char('.'), -1);
    if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']'))) c = c.mid(1, c.size() - 2);
    return c;
}

// Whether the definition names the column: among its columns, or as a word
// of its condition.
bool NombraColumna(const DefinicionConsulta& d, const QString& columna) {
    // With no definition record (Tabla empty) or no column name the answer is false, so the caller
    // rethrows the original fault.
    if (d.Tabla.isEmpty() || columna.isEmpty()) return false;
    // Each definition column is compared by its last dotted part, so "STK_MA_ARTICULOS.Stock"
    // names "Stock".
    for (const QString& c : d.Campos.split(QLatin1Char('|')))
        if (RecortaBlancos(c).section(QLatin1Char('.'), -1).compare(columna, Qt::CaseInsensitive) == 0) return true;
    // The column must stand as a whole word in the condition: "Stock" matches "Stock > 0" but not
    // "StockMin > 0". The name is escaped so that its characters match literally.
    const QRegularExpression palabra(QStringLiteral("(^|[^A-Za-z0-9_])") + QRegularExpression::escape(columna) +
                                         QStringLiteral("($|[^A-Za-z0-9_])"),
                                     QRegularExpression::CaseInsensitiveOption);
    return palabra.match(d.Filtro).hasMatch();
}

}  // namespace

// modo is ignored; this is CamposConsulta without reporting the record used.
void ObtieneCamposConsulta(const QString& tabla, QString& campos, QString& primerCampo, int /*modo*/) {
    CamposConsulta(tabla, campos, primerCampo, nullptr);
}

QString DefinicionDanada(const DefinicionConsulta& d, const QString& tabla, const QString& columna) {
    // The placeholders take the definition's comparable table name, its file, the missing column
    // and the table searched.
    return QStringLiteral("La definición de consulta de %1 en el archivo \"%2\" nombra la columna %3, que %4 no tiene. "
                          "Corrija esa definición en el archivo, o quítela.")
        .arg(ArchivoDefiniciones::TablaComparable(d.Tabla), d.Archivo, columna, RecortaBlancos(tabla));
}

int LimiteFilasConsulta(const QString& topConsArt) {
    // Only the leading number of the text counts: "150 filas" gives 150, "2.5" rounds half to even
    // to 2, and a text with no leading number gives 0 and so the default of 1000.
    const double n = NumeroInicial(topConsArt);
    if (n == 0) return 1000;
    const double redondeado = RedondeoPar(n);
    // Values at or below the int maximum are clamped at the int minimum and returned.
    if (redondeado <= std::numeric_limits<int>::max()) return int(std::max<double>(redondeado, std::numeric_limits<int>::min()));
    // A limit past what the search takes would be written as a negative
    // number and fail every search: it is held to the largest, once noted.
    static QString anotado;
    // The note is written only when the configured text differs from the last one noted, so a
    // repeated search does not fill the error log.
    if (anotado != topConsArt) {
        anotado = topConsArt;
        AgregaLineaDnerr(QStringLiteral("LimiteFilasConsulta"),
                         QStringLiteral("TopConsArt = %1 pasa el máximo de filas de una consulta; se toma %2")
                             .arg(RecortaBlancos(topConsArt))
                             .arg(std::numeric_limits<int>::max()),
                         0);
    }
    return std::numeric_limits<int>::max();
}

QString FiltroConDefinicion(const QString& filtro, const QString& filtroDefinicion) {
    // The definition's filter comes first: filtro "A=1" with "B=2" gives "B=2 and A=1"; an empty
    // filtro returns the definition's filter unchanged, even when that is empty too.
    if (filtro.isEmpty()) return filtroDefinicion;
    if (!filtroDefinicion.isEmpty()) return filtroDefinicion + QStringLiteral(" and ") + filtro;
    return filtro;
}

PlanBusqueda ArmaBusqueda(const PedidoBusqueda& p) {
    PlanBusqueda plan;
    const QString O = p.tabla;
    // The stock table is searched through the article view's rules and definition, while O keeps
    // the name the caller gave for the FROM clause and the price join.
    const QString D = Es(O, "STK_MA_ARTICULOS") ? QStringLiteral("V_MA_ARTICULOS") : O;
    const QString n = QString::number(p.limite);
    // hayTexto tests the text untrimmed, so a search of blanks counts as typed and, with T trimmed
    // to nothing, becomes LIKE '%%'.
    const bool hayTexto = !p.texto.isEmpty();
    // The typed text only ever stands inside a quoted pattern.
    const QString T = LiteralSQL::Dobla(RecortaBlancos(p.texto));
    QString F = p.filtro;
    QString C, F1;

    // Marks that the list's code column must be set. Branches that never call this leave the
    // list's code column as the previous search set it.
    const auto codigo = [&](const QString& campo) {
        plan.fijaCodigo = true;
        plan.campoCodigo = campo;
    };
    const auto termina = [&](int mensaje) {
        plan.mensaje = Mensaje(mensaje);
        plan.estiloMensaje = Estilo::Critico;
        plan.fin = PlanBusqueda::Fin::Termina;
        return plan;
    };
    const auto elige = [&](const QString& sql) {
        plan.sql = sql;
        plan.fin = PlanBusqueda::Fin::Elige;
        return plan;
    };
    const QString top = QStringLiteral("SELECT top ") + n + QLatin1Char(' ');

    // Customers.
    if (Es(D, "VT_CLIENTES") || Es(D, "VT_CLIENTESvs")) {
        // The customer condition Dada_De_Baja = 0 is always appended to any caller filter;
        // suppliers get it only when the caller gave no filter.
        F = RecortaBlancos(F).isEmpty() ? QStringLiteral("Dada_De_Baja = 0") : F + QStringLiteral(" and Dada_De_Baja = 0");
        codigo(QStringLiteral("CODIGO"));
        CamposConsulta(QStringLiteral("VT_CLIENTES"), C, F1, &plan.definicion);
        // Without a customer definition the plan still shows every column of VT_CLIENTES, without
        // the filter, but as SoloMuestra, so no choice is read.
        if (C == QLatin1String("*")) {
            plan.mensaje = Mensaje(1);
            plan.estiloMensaje = Estilo::Critico;
            plan.sql = top + C + QStringLiteral(" FROM VT_CLIENTES  with(nolock) ");
            plan.fin = PlanBusqueda::Fin::SoloMuestra;
            return plan;
        }
        // The typed text is sought both in the definition's first column and in NUMERO_DOCUMENTO.
        if (hayTexto)
            return elige(top + C + QStringLiteral(" FROM ") + D + QStringLiteral(" with(nolock)  WHERE (") + F1 +
                         QStringLiteral(" LIKE '%") + T + QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + T +
                         QStringLiteral("%') ") + Y(F) + F);
        return elige(top + C + QStringLiteral(" FROM ") + D + QStringLiteral(" with(nolock)  ") + Donde(F) + F);
    }

    // Articles, also through the stock view.
    if (Es(D, "V_MA_ARTICULOS")) {
        // A blank article search, when the setting demands a key, stops with a question message;
        // the plan keeps its default Fin::Termina and empty SQL, so nothing is shown.
        if (RecortaBlancos(p.texto).isEmpty() && p.exigeClave) {
            plan.mensaje = QStringLiteral(
                "Atención, por la gran cantidad de Artículos existentes al consultar se debe ingresar al menos "
                "parte de la clave...");
            plan.estiloMensaje = Estilo::Pregunta;
            return plan;
        }
        codigo(QStringLiteral("IDARTICULO"));
        // The price join is added only when the filter mentions idlista; the price columns are
        // then redirected to V_MA_PRECIOS further down so that they read the joined table.
        const QString J = F.contains(QLatin1String("idlista"), Qt::CaseInsensitive)
                              ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + O +
                                    QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                              : QString();
        QString patron = T;
        // A typed code search replaces the whole caller filter (after the definition merge) with
        // SUSPENDIDO = 0.
        if (hayTexto && p.porCodigo) F = QStringLiteral("SUSPENDIDO = 0");
        CamposConsulta(O, C, F1, &plan.definicion);
        // The image path is qualified only when the select list is qualified with the stock table,
        // so that the column stays unambiguous next to the joined tables.
        if (p.conImagen)
            C += C.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive)
                     ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                     : QStringLiteral(",RutaImagen ");
        if (F.contains(QLatin1String("idlista"), Qt::CaseInsensitive)) {
            C = ReemplazaSinCaso(C, QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"));
            C = ReemplazaSinCaso(C, QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"));
        }
        // Article searches ask the list to fill its return columns along with the chosen code.
        plan.conCamposRetorno = true;
        if (!hayTexto)
            return elige(top + C + QStringLiteral(" FROM ") + O + QStringLiteral("  with(nolock) ") + J +
                         (RecortaBlancos(F).isEmpty() ? QString() : QStringLiteral(" where ")) + F);
        // A code search matches on IdArticulo. Otherwise, with UsaConsultaLIKE set, blanks in the
        // text become wildcards: "tornillo 10" becomes '%tornillo%10%'.
        if (p.porCodigo) F1 = QStringLiteral("IdArticulo");
        else if (p.usaLike) patron.replace(QLatin1Char(' '), QLatin1Char('%'));
        // Without a definition there is no column to seek the text in.
        if (RecortaBlancos(F1).isEmpty()) {
            const QString archivo = gConsulta().ArchivoConsultas;
            QString por = PorQueNoHayDefiniciones(archivo);
            if (por.isEmpty())
                por = QStringLiteral("el archivo de definiciones de consulta \"%1\" no define las columnas de "
                                     "V_MA_ARTICULOS. Agregue su definición o borre el archivo para que el programa lo "
                                     "escriba de nuevo al iniciar.")
                          .arg(archivo);
            plan.mensaje = Mensaje(3) + QStringLiteral(": ") + por;
            plan.estiloMensaje = Estilo::Critico;
            plan.fin = PlanBusqueda::Fin::Termina;
            return plan;
        }
        // With UsaConsultaLIKE the text may stand anywhere in the column ('%T%'); without it the
        // column must start with the text ('T%').
        if (p.usaLike)
            return elige(top + C + QStringLiteral(" FROM ") + O + QStringLiteral(" with(nolock)  ") + J +
                         QStringLiteral(" WHERE ") + F1 + QStringLiteral(" LIKE '%") + patron + QStringLiteral("%' ") +
                         Y(F) + F);
        return elige(top + C + QStringLiteral(" FROM ") + O + QStringLiteral("  with(nolock) ") + J +
                     QStringLiteral(" WHERE ") + F1 + QStringLiteral(" LIKE '") + patron + QStringLiteral("%' ") + Y(F) + F);
    }

    // Delivery recipients: fixed columns, no row limit.
    if (Es(D, "MA_DESTINATARIOS")) {
        // Id concatenates customer, code and branch into one value, which SubConsultaLike cuts
        // apart again by position after the choice.
        codigo(QStringLiteral("ID"));
        const QString columnas =
            QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ");
        plan.conCamposRetorno = true;
        plan.destinatarios = true;
        if (hayTexto)
            return elige(columnas + QStringLiteral("WHERE Nombre LIKE '%") + T + QStringLiteral("%'  ") + Y(F) + F);
        return elige(columnas + Donde(F) + F);
    }

    // The standard families: the typed text is sought in the first column.
    QString definicion = D;
    QString conTexto, sinTexto;
    // Message 2 is the default; some branches below change it. It is shown only when no column
    // list can be found.
    int mensaje = 2;
    const QString desdeD = QStringLiteral(" FROM ") + D;
    if (Es(D, "VT_PROVEEDORES")) {
        if (RecortaBlancos(F).isEmpty()) F = QStringLiteral("Dada_De_Baja = 0");
        codigo(QStringLiteral("CODIGO"));
        definicion = QStringLiteral("VT_PROVEEDORES");
        conTexto = QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) WHERE ");
        sinTexto = QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ");
    } else if (Es(D, "MA_CONTACTOS")) {
        codigo(QStringLiteral("idContacto"));
        definicion = QStringLiteral("MA_CONTACTOS");
        conTexto = QStringLiteral(" FROM MA_CONTACTOS  with(nolock) WHERE ");
        sinTexto = QStringLiteral(" FROM MA_CONTACTOS  with(nolock) ");
        mensaje = 3;
    } else if (Es(D, "MA_CUENTAS") || Es(D, "VT_MAPINFO_CALLES") || Es(D, "MAPINFO_LOCALIDADES")) {
        // The code column follows the table: CODIGO for accounts, STREET for streets, LOCALIDAD
        // for localities.
        codigo(Es(D, "MA_CUENTAS") ? QStringLiteral("CODIGO")
               : Es(D, "VT_MAPINFO_CALLES") ? QStringLiteral("STREET") : QStringLiteral("LOCALIDAD"));
        conTexto = desdeD + QStringLiteral("  with(nolock)   WHERE ");
        sinTexto = desdeD + QStringLiteral("  with(nolock) ");
    } else if (Es(D, "V_MA_EMAIL")) {
        codigo(QStringLiteral("EVENTO"));
        definicion = QStringLiteral("V_MA_EMAIL");
        conTexto = QStringLiteral(" FROM V_MA_EMAIL  with(nolock) WHERE ");
        sinTexto = QStringLiteral(" FROM V_MA_EMAIL  with(nolock) ");
    } else if (Es(D, "V_MV_TROPA")) {
        codigo(QStringLiteral("DTE"));
        definicion = QStringLiteral("V_MV_TROPA");
        conTexto = desdeD + QStringLiteral("  with(nolock) WHERE ");
        sinTexto = desdeD + QStringLiteral("  with(nolock) ");
        mensaje = 4;
    } else {
        // An unknown table still sets the code column, to an empty name.
        codigo(QString());
        conTexto = desdeD + QStringLiteral(" with(nolock)    WHERE ");
        sinTexto = desdeD + QStringLiteral(" with(nolock)  ");
    }

    // Streets and localities have fixed columns to fall back on when no definition exists, so they
    // never stop for lack of one; the tropa view always searches DTe, whatever its definition
    // says.
    CamposConsulta(definicion, C, F1, &plan.definicion);
    if (Es(D, "VT_MAPINFO_CALLES")) {
        if (F1.isEmpty()) F1 = QStringLiteral(" STREET ");
        if (C.isEmpty() || C == QLatin1String("*")) C = QStringLiteral(" STREET ");
    } else if (Es(D, "MAPINFO_LOCALIDADES")) {
        if (F1.isEmpty()) F1 = QStringLiteral(" LOCALIDAD ");
        if (C.isEmpty() || C == QLatin1String("*")) C = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
    } else if (Es(D, "V_MA_EMAIL")) {
        if (C == QLatin1String("*")) C = QStringLiteral("Evento");
        if (F1.isEmpty()) F1 = QStringLiteral("Evento");
    } else if (Es(D, "V_MV_TROPA")) {
        F1 = QStringLiteral("DTe");
    }
    // A table still without columns stops with its message and shows nothing.
    if (C == QLatin1String("*")) return termina(mensaje);

    if (hayTexto)
        return elige(top + C + conTexto + F1 + QStringLiteral(" LIKE '%") + T + QStringLiteral("%'") + Y(F) + F);
    return elige(top + C + sinTexto + Donde(F) + F);
}

void SubConsultaLike(const QString& tabla, const QString& texto, QString& resultado, int /*modo*/, bool porCodigo,
                     const QString& filtro, QString& sucursalElegida, QString& datoAuxiliar,
                     QString& clienteElegido) {
    KelvaraConsulta& lista = gConsulta();
    bool conImagen = false;
    PedidoBusqueda pedido;
    PlanBusqueda plan;
    bool repetir = false;
    bool termino = false;

    const Reporte reporta = [](const Falla& f) { return ReportaError(f, {}, QStringLiteral("SubConsultaLike")); };
    // The image setting is read once, before the passes; if reading it fails, the fault is
    // reported and the search ends with resultado unchanged.
    if (!CorrePasos({[&] { conImagen = EsSi(Cfg(QStringLiteral("ConsultaArticuloConImagen"))); }}, reporta)) return;

    // A second pass happens only when the first found no definition for the table and
    // DefineConsultasTropa was called for it. On the second pass a missing definition no longer
    // repeats, and the search runs without a definition filter.
    for (int pasada = 1; pasada <= 2; ++pasada) {
        repetir = false;
        const bool completo = CorrePasos({
            [&] {
                // The request is rebuilt from scratch on each pass, so nothing from the first pass
                // leaks into the second.
                pedido = PedidoBusqueda{};
                pedido.limite = LimiteFilasConsulta(Cfg(QStringLiteral("TopConsArt")));
                pedido.conImagen = conImagen;
            },
            [&] {
                pedido.filtro = filtro;
                pedido.tabla = tabla;
                pedido.texto = texto;
                pedido.porCodigo = porCodigo;
                pedido.exigeClave = gExigeClaveConsultaLikeArticulos;
            },
            [&] {
                // The lists' own titles in the search box mean "nothing typed".
                if (pedido.texto.compare(gTituloClientes, Qt::CaseInsensitive) == 0 ||
                    pedido.texto.compare(gTituloProveedores, Qt::CaseInsensitive) == 0)
                    pedido.texto.clear();
            },
            [&] {
                bool existe = false;
                // When the definitions file does not exist, no filter is merged and no repeat is
                // asked for; the search goes on with the caller's filter.
                const QVector<DefinicionConsulta> registros =
                    ArchivoDefiniciones::LeeConAgregadas(lista.ArchivoConsultas, &existe);
                if (!existe) return;
                const QString D = Es(tabla, "STK_MA_ARTICULOS") ? QStringLiteral("V_MA_ARTICULOS") : tabla;
                if (const DefinicionConsulta* d = ArchivoDefiniciones::Busca(registros, D)) {
                    // The definition's filter is trimmed, and passed through QuitaCaracteres,
                    // before it joins the caller's filter.
                    const QString fd = RecortaBlancos(gFunciones().QuitaCaracteres(d->Filtro, QChar(0), QChar(255)));
                    pedido.filtro = FiltroConDefinicion(pedido.filtro, fd);
                } else if (pasada == 1) {
                    DefineConsultasTropa(D);
                    repetir = true;
                }
            },
            [&] {
                // Every later step tests repetir, so a pass that asked for a repeat only finishes
                // its remaining steps and then starts over.
                if (repetir) return;
                pedido.usaLike = EsSi(Cfg(QStringLiteral("UsaConsultaLIKE")));
                plan = ArmaBusqueda(pedido);
            },
            [&] {
                if (repetir) return;
                // The code column is written into the shared list before it is shown, and the
                // plan's message is shown before the list, including the message of a plan that
                // then shows nothing.
                if (plan.fijaCodigo) lista.CampoCodigo = plan.campoCodigo;
                if (!plan.mensaje.isEmpty()) MsgBox(plan.mensaje, plan.estiloMensaje, kAviso);
            },
            [&] {
                if (repetir || plan.fin == PlanBusqueda::Fin::Termina) return;
                // The list's data source is set again before each display, to the main connection.
                lista.Datos = &gDatos();
                try {
                    lista.MuestraConsulta(plan.sql, plan.conCamposRetorno ? &lista.CamposRetorno : nullptr, {}, {}, {},
                                          {}, 0, {});
                } catch (const Falla& f) {
                    // A definition that names a column the table lacks is
                    // told as the damaged definition it is: no retry mends it.
                    const QString columna = ColumnaInexistente(f);
                    // Any fault other than a missing column that the plan's definition names is
                    // rethrown, so that CorrePasos reports it.
                    if (!NombraColumna(plan.definicion, columna)) throw;
                    const QString aviso = DefinicionDanada(plan.definicion, tabla, columna);
                    AgregaLineaDnerr(QStringLiteral("SubConsultaLike"), aviso, 0);
                    MsgBox(aviso, Estilo::Critico, kAviso);
                    // Marking the plan Termina makes the next step skip reading a choice, so
                    // resultado stays as it was.
                    plan.fin = PlanBusqueda::Fin::Termina;
                }
            },
            [&] {
                // Only an Elige plan reads a choice; SoloMuestra shows the list, but resultado is
                // left untouched.
                if (repetir || plan.fin != PlanBusqueda::Fin::Elige) return;
                resultado = RecortaBlancos(lista.ValorElegido);
                termino = true;
            },
            [&] {
                if (!termino || !plan.destinatarios) return;
                const QString elegido = lista.ValorElegido;
                if (RecortaBlancos(elegido).isEmpty()) return;
                // Recipients' Id is read by position: the first 4 characters are the customer, the
                // next 16 the code and the next 6 the branch, each trimmed. A blank choice leaves
                // all of them as they were.
                clienteElegido = RecortaBlancos(elegido.mid(0, 4));
                resultado = RecortaBlancos(elegido.mid(4, 16));
                sucursalElegida = RecortaBlancos(elegido.mid(20, 6));
                datoAuxiliar.clear();
            },
        }, reporta);
        // The loop ends after a pass that failed in a step or that did not ask for a repeat.
        if (!completo || !repetir) return;
    }
}

void SubConsultaLike(const QString& tabla, const QString& texto, QString& resultado, bool porCodigo,
                     const QString& filtro) {
    // The recipient outputs are gathered into locals and discarded.
    QString sucursal, auxiliar, cliente;
    SubConsultaLike(tabla, texto, resultado, 0, porCodigo, filtro, sucursal, auxiliar, cliente);
}

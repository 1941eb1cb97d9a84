/*
 * Runs the lookup for the window's active field. Consulta picks a branch by the field's Tag and
 * fills `resultado` (or `fecha`), then writes it into the box and replays an Enter, so the box's
 * own validation and focus move apply as if typed. cmdConsultar wraps Consulta so any
 * std::exception goes to the error dialog. EnlazaConsultas captures one shared ConsultasBrisomar
 * in the window's cmdConsultar hook. The voucher helper is built only on the first voucher lookup.
 */
#include "ConsultasBrisomar.h"
#include "FrmBrisomar.h"
#include "FrmBrisomarVista.h"
#include "lookup/DefineCamposConsulta.h"
#include "lookup/ListaConsulta.h"
#include "lookup/SubConsultaLike.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/PideFecha.h"
#include "platform/ui/Teclas.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"

namespace {
// Tags, types and names are compared without case, so "FECHA" and "Fecha" choose the same branch.
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The text of a cell of the lines grid's current row; empty outside the grid.
QString CeldaActual(const Grilla& g, int col) {
    const int r = g.Row();
    // A current row outside the grid, or a column past the last, gives the empty text, which the
    // callers treat as no type or no article.
    if (r < 0 || r >= g.Rows() || col >= g.Cols()) return {};
    return g.TextMatrix(r, col);
}
}  // namespace

ConsultasBrisomar::ConsultasBrisomar(FrmBrisomar& ventana) : f_(ventana) {}
ConsultasBrisomar::~ConsultasBrisomar() = default;

ClsCmnCptes& ConsultasBrisomar::Comprobantes() {
    // Created on first use, so a window that never looks up a voucher never builds one.
    if (!cptes_) cptes_ = std::make_unique<ClsCmnCptes>();
    return *cptes_;
}

void ConsultasBrisomar::cmdConsultar() {
    try {
        Consulta();
    } catch (const std::exception& e) {
        gFunciones().MensajeError(e, QStringLiteral("cmdConsultar"));
    }
}

void ConsultasBrisomar::Consulta() {
    // With no active field, or one without a Tag, there is nothing to look up.
    if (!f_.CampoActivo) return;
    CampoTexto& caja = *f_.CampoActivo;
    const QString tag = caja.Tag;
    if (tag.isEmpty()) return;
    QString resultado;
    QString fecha;
    KelvaraConsulta& lista = gConsulta();

    if (Igual(tag, "TcOrigen")) {
        MsgBox(QStringLiteral("Debe ingresar OT u OP"), Estilo::Informacion | Estilo::SoloAceptar,
               QStringLiteral("Aviso al operador!"));
    } else if (Igual(tag, "CPTEORIGEN")) {
        // Column 12 of the line holds its origin type; only OP or OT open a voucher lookup, and
        // any other type leaves `resultado` empty, so nothing changes.
        const QString tipo = CeldaActual(f_.MSFlexGrid2, 12);
        QString complemento = QStringLiteral("0"), proveedor;
        if (Igual(tipo, "OP"))
            Comprobantes().ConsultaComprobante(QStringLiteral("OP"), resultado, Valor(), complemento, proveedor);
        else if (Igual(tipo, "OT"))
            Comprobantes().ConsultaComprobante(QStringLiteral("OT"), resultado, Valor(), complemento, proveedor);
    } else if (Igual(tag, "ConsLotes")) {
        // nothing to look up
    } else if (Igual(tag, "FECHA")) {
        // The calendar opens on the box's date; closing it leaves no date.
        fecha = caja.Text().trimmed();
        PideFecha(fecha, Padre);
        resultado = fecha;
    } else if (Igual(tag, "V_MA_ARTICULOS")) {
        lista.CampoCodigo = QStringLiteral("IDARTICULO");
        SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), caja.Text(), resultado,
                        Igual(Cfg(QStringLiteral("ConsultaPorCodigo")), "SI"));
        // The search text is cleared whatever the outcome; when nothing was chosen, the return
        // below leaves the box empty.
        caja.SetText(QString());
    } else if (Igual(tag, "V_TA_Unidad")) {
        // A line with an article offers the units of its equivalences.
        const QString articulo = CeldaActual(f_.MSFlexGrid2, 0);
        QString fuente = QStringLiteral("v_ta_unidad");
        // With an article, only units related to it by an equivalence, on either side, are
        // offered. The code is padded to 25 characters and written as a literal. The GROUP BY
        // keeps one row per unit when several equivalences match it.
        if (!articulo.isEmpty())
            fuente = QStringLiteral(
                         "SELECT  V_TA_Unidad.Descripcion, V_TA_Unidad.IdUnidad  FROM V_TA_Unidad LEFT OUTER JOIN "
                         "S_TA_EQUIV ON  V_TA_Unidad.IdUnidad = S_TA_EQUIV.IDUNIDAD OR V_TA_Unidad.IdUnidad = "
                         "S_TA_EQUIV.IDUNIDAD_EQUIV  WHERE (S_TA_EQUIV.IDARTICULO = ") +
                     LiteralSQL::Texto(gFunciones().AnchoFijo(articulo.trimmed(), 25)) +
                     QStringLiteral(")  GROUP BY V_TA_Unidad.Descripcion, V_TA_Unidad.IdUnidad ");
        lista.CampoCodigo = QStringLiteral("idunidad");
        // Cleared so that the fields or choice of an earlier lookup cannot carry into this one.
        lista.CamposRetorno.clear();
        lista.ValorElegido.clear();
        lista.MuestraConsulta(fuente, nullptr, {}, {}, {}, {}, 0, {}, Padre);
        resultado = lista.ValorElegido;
    } else if (Igual(tag, "COMPROBANTES")) {
        // The template's voucher-number boxes get the (empty) result.
        for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA"}) {
            const int i = f_.Campos.IndiceCampo(QString::fromLatin1(campo), f_.TxtFields);
            if (i >= 0) f_.TxtFields[i]->SetText(QString());
        }
        // Returns before the common confirmation below.
        return;
    } else if (Igual(tag, "PR_COMPROBANTES")) {
        QString complemento = QStringLiteral("0"), proveedor;
        Comprobantes().ConsultaComprobante(QStringLiteral("PR"), resultado, Valor(), complemento, proveedor);
        const auto pone = [&](const char* campo, const QString& valor) {
            const int i = f_.Campos.IndiceCampo(QString::fromLatin1(campo), f_.TxtFields);
            if (i >= 0) f_.TxtFields[i]->SetText(valor);
            return i;
        };
        // The result is split by position. For example, "000100001234X" gives "0001", "00001234"
        // and "X"; an empty result blanks all three.
        pone("PR_SUCURSAL", resultado.left(4));
        pone("PR_NUMERO", resultado.mid(4, 8));
        const int letra = pone("PR_LETRA", resultado.mid(12, 1));
        // Only the letter box is validated, after all three are set, and only when the template
        // has it.
        if (letra >= 0) f_.CampoValida(*f_.TxtFields[letra]);
        return;
    } else if (Igual(tag, "V_MA_PRECIOS")) {
        lista.CampoCodigo = QStringLiteral("IDUNIDAD");
        lista.CamposRetorno.clear();
        lista.ValorElegido.clear();
        lista.MuestraConsulta(QStringLiteral("V_TA_UNIDAD"), nullptr, {}, {}, {}, {}, 0, {}, Padre);
        // The unit goes straight into the box with no Enter replay; a lookup closed without a
        // choice empties the box.
        caja.SetText(lista.ValorElegido);
        return;
    } else if (Igual(tag, "VT_PROVEEDORES")) {
        lista.CampoCodigo = QStringLiteral("CODIGO");
        lista.CamposRetorno = {QStringLiteral("razon_social"), QStringLiteral("calle")};
        lista.ValorElegido.clear();
        const QStringList retorno = lista.CamposRetorno;
        lista.MuestraConsulta(QStringLiteral("select codigo, razon_social, calle from vt_proveedores"), &retorno, {}, {},
                              {}, {}, 0, {}, Padre);
        resultado = lista.ValorElegido;
    } else {
        QString tabla = tag, descripcion, codigo, extra;
        DefineCamposConsulta(tabla, descripcion, codigo, extra, true, QString());
        resultado = codigo;
    }

    // A blank result leaves the box as the branch left it and skips the Enter.
    if (resultado.trimmed().isEmpty()) return;
    if (Igual(tag, "Fecha") || Igual(tag, "FechaComprometido")) caja.SetText(fecha);
    else caja.SetText(resultado.trimmed());

    // Confirmed as a typed Enter would: validated, and on when valid.
    int enter = Tecla::Enter;
    // Header boxes get the Enter by index, which validates them, selects a refused value, or moves
    // the focus on; the line editor is shown and focused before its Enter.
    if (Igual(caja.Name, "txtfields")) {
        const int i = int(f_.TxtFields.indexOf(&caja));
        if (i >= 0) f_.TxtFields_KeyDown(i, enter, 0);
    } else if (Igual(caja.Name, "txtedit2")) {
        caja.SetVisible(true);
        caja.SetFocus();
        // The lines module's editor validates, writes the cell and moves on;
        // without it the value is at least validated.
        if (f_.Enlaces.txtEdit2_KeyDown) f_.txtEdit2_KeyDown(enter, 0);
        else f_.CampoValida(caja);
    }
}

void EnlazaConsultas(FrmBrisomar& ventana, FrmBrisomarVista* vista) {
    auto consultas = std::make_shared<ConsultasBrisomar>(ventana);
    consultas->Padre = vista;
    // The lambda holds the shared pointer, which keeps the lookup object, with its Padre and
    // voucher helper, alive while the hook is set.
    ventana.Enlaces.cmdConsultar = [consultas](FrmBrisomar&) { consultas->cmdConsultar(); };
}

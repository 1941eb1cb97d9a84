/*
 * The load filter dialog: six text boxes, each given a data field and a lookup tag, are read into
 * the structured filter Filtro. Form_Load shows the family button, the special frame and the
 * articles box from the option flags. ArmaWhereFiltros turns the filled boxes into Filtro.Listas.
 * Accept, cancel and close each end in Descarga; cancel and close empty Filtro and set Cancelar.
 * F5 or the lookup button searches for the last focused box by its tag and writes the chosen codes
 * back, comma-joined.
 */
#include "FrmFiltrosCarga.h"
#include "lookup/ListaConsulta.h"
#include "platform/Falla.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"
#include <QRegularExpression>

// Built once, at static initialisation; the special filter's column name must match one of these,
// ignoring case, or ArmaWhereFiltros throws.
const QStringList FrmFiltrosCarga::ColumnasEspeciales = ColumnasEspecialesFiltro();

FrmFiltrosCarga::FrmFiltrosCarga() {
    struct Def { CampoTexto* caja; const char* campo; const char* tag; };
    // The order here is the order of TxtFields. Especial has an empty tag, so cmdConsultar_Click
    // returns at once for it.
    const Def defs[] = {
        {&Familias, "Familias", "FAMILIAS"},     {&Marcas, "Marcas", "MARCAS"},
        {&Proveedores, "Proveedores", "PROVEEDORES"}, {&Rubros, "Rubros", "RUBROS"},
        {&Especial, "Especial", ""},             {&Articulos, "Articulos", "ARTICULOS"},
    };
    for (const Def& d : defs) {
        d.caja->DataField = QString::fromLatin1(d.campo);
        d.caja->Tag = QString::fromLatin1(d.tag);
        TxtFields << d.caja;
    }
}

CampoTexto* FrmFiltrosCarga::Caja(const QString& campo) {
    const int i = Campos.IndiceCampo(campo, TxtFields);
    // IndiceCampo's result is range-checked, so a name it does not find (for example -1) gives
    // null and the caller skips the box.
    return i >= 0 && i < TxtFields.size() ? TxtFields[i] : nullptr;
}

void FrmFiltrosCarga::Form_Load() {
    if (FiltrosFamilias) {
        cmdFiltrosFliasVisible = true;
        Height = 3615;
    }
    if (FiltroEspecial) {
        FrmEspecialVisible = true;
        FrmEspecialHeight = 1635;
        PrimerCampo = Especial.Index;
    }
    Especial.SetVisible(FiltroEspecial);
    lblArtVisible = FiltroArticulos;
    Articulos.SetVisible(FiltroArticulos);
}

// Plain split, with no trimming or dropping: "1,,2" gives ["1","","2"].
QStringList FrmFiltrosCarga::ListaCodigos(const QString& lista) { return lista.split(QLatin1Char(',')); }

// Trims each item, strips one pair of surrounding quotes and drops unquoted empty items: " 'A' ,
// ,B" gives ["A","B"]. A quoted empty item "''" is kept as an empty value.
QStringList FrmFiltrosCarga::ListaValores(const QString& lista) {
    QStringList valores;
    for (const QString& bruto : lista.split(QLatin1Char(','))) {
        QString v = bruto.trimmed();
        if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) v = v.mid(1, v.size() - 2);
        else if (v.isEmpty()) continue;
        valores << v;
    }
    return valores;
}

void FrmFiltrosCarga::ArmaWhereFiltros(bool IncluirArticulos) {
    // Each build starts from an empty filter, so an earlier call's lists never carry over.
    Filtro.Limpia();
    Cancelar = false;

    if (FiltroEspecial) {
        CampoTexto* c = Caja(QStringLiteral("Especial"));
        if (c && !c->Text().trimmed().isEmpty()) {
            QString columna;
            for (const QString& permitida : ColumnasEspeciales)
                if (permitida.compare(EspecialName.trimmed(), Qt::CaseInsensitive) == 0) columna = permitida;
            // Only a listed column reaches the filter; anything else raises Falla 5, which
            // CmdAceptar_Click shows.
            if (columna.isEmpty())
                throw Falla(5, QStringLiteral("Columna de filtro no permitida: ") + EspecialName,
                            QStringLiteral("ArmaWhereFiltros"));
            const QStringList valores = ListaValores(c->Text());
            if (!valores.isEmpty()) Filtro.Listas << ListaFiltro{columna, valores, true};
        }
    }

    // A family list replaces the special one.
    if (CampoTexto* c = Caja(QStringLiteral("familias")); c && !c->Text().trimmed().isEmpty()) {
        QString sinBlancos = c->Text();
        sinBlancos.remove(QLatin1Char(' '));
        c->SetText(sinBlancos);
        // Assigning the whole list drops the special entry added above.
        Filtro.Listas = {ListaFiltro{QStringLiteral("Familias"), ListaCodigos(sinBlancos), false}};
    }

    struct Lista { const char* campo; bool incluida; };
    const Lista listas[] = {
        {"Marcas", true},
        {"Proveedores", true},
        {"Rubros", true},
        {"Articulos", IncluirArticulos && FiltroArticulos},
    };
    // Lists follow the family or special one in this order. Articles count only when the caller
    // asks and the articles box is offered; the articles lookup passes false so its own box does
    // not narrow it.
    for (const Lista& l : listas) {
        if (!l.incluida) continue;
        CampoTexto* c = Caja(QString::fromLatin1(l.campo));
        if (!c || c->Text().trimmed().isEmpty()) continue;
        Filtro.Listas << ListaFiltro{QString::fromLatin1(l.campo), ListaCodigos(c->Text()), false};
    }

    Filtro.SinComodato = SinComodato;
    // The family option survives only when it came from the family button.
    if (!PropusoFamilias) FiltrosFamilias = false;
}

void FrmFiltrosCarga::CmdAceptar_Click() {
    try {
        ArmaWhereFiltros(true);
    } catch (const std::exception& e) {
        // A filter that cannot be built loads nothing; the dialog stays open.
        Filtro.Limpia();
        gFunciones().MensajeError(e, QStringLiteral("CmdAceptar_Click"));
        return;
    }
    Descarga();
}

void FrmFiltrosCarga::CmdCancelar_Click() {
    Cancelar = true;
    Filtro.Limpia();
    FiltrosFamilias = false;
    FiltroEspecial = false;
    PropusoFamilias = false;
    Descarga();
}

void FrmFiltrosCarga::CierraVentana() {
    Filtro.Limpia();
    Cancelar = true;
    Descarga();
}

void FrmFiltrosCarga::cmdFiltrosFlias_Click() {
    // Both flags are set before accepting, so ArmaWhereFiltros keeps FiltrosFamilias true.
    FiltrosFamilias = true;
    PropusoFamilias = true;
    CmdAceptar_Click();
}

void FrmFiltrosCarga::Form_KeyDown(int& codigo, int) {
    if (codigo == Tecla::F5) cmdConsultar_Click();
}

void FrmFiltrosCarga::TxtFields_KeyDown(int, int& codigo, int) { Campos.AvanzaFoco(codigo); }

void FrmFiltrosCarga::TxtFields_GotFocus(int indice) {
    // Matches by the box's Index, not its position in TxtFields.
    for (CampoTexto* c : TxtFields)
        if (c->Index == indice) CampoActivo = c;
}

void FrmFiltrosCarga::cmdConsultar_Click() {
    CampoTexto* caja = CampoActivo;
    if (!caja) return;
    const QString tag = caja->Tag.trimmed().toUpper();
    if (tag.isEmpty()) return;

    struct Busqueda { const char* tag; const char* codigo; const char* fuente; int modo; };
    static const Busqueda busquedas[] = {
        {"FAMILIAS", "IDFAMILIA", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA ", -1},
        {"MARCAS", "IdTipo", "V_TA_TIPOARTICULO", 0},
        {"PROVEEDORES", "CODIGO", "VT_PROVEEDORES", 0},
        {"RUBROS", "IdRubro", "V_TA_RUBROS", 0},
        {"V_MV_FORMPEDIDOS", "IDFORMPEDIDO",
         "SELECT IdFormPedido, FechaCarga,DepositoLocal, DepositoCD, Observaciones,TituloPrimerFiltro as [Tipo Filtro],  "
         "PrimerFiltro as Filtro from v_mv_formPedidos group by idformPedido, fechacarga, depositolocal,depositoCD, "
         "observaciones,tituloprimerfiltro, PrimerFiltro order by idformPedido",
         0},
        {"ARTICULOS", "IdArticulo", "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS ", 0},
    };
    // With no matching tag, b stays null; the lookup is skipped, but the focus and Enter steps
    // below still run.
    const Busqueda* b = nullptr;
    for (const Busqueda& x : busquedas)
        if (tag == QLatin1String(x.tag)) b = &x;

    // The lookup under the error dialog: Retry runs it again, any other
    // answer ends the click there.
    const auto busca = [&] {
        QString fuente = QString::fromLatin1(b->fuente);
        if (tag == QLatin1String("ARTICULOS")) {
            // The articles the other boxes select.
            ArmaWhereFiltros(false);
            // ArmaWhereFiltros can throw here; CorrePaso reports it and offers Retry.
            fuente += WhereFiltroCarga(Filtro);
        }
        KelvaraConsulta& consulta = gConsulta();
        consulta.CamposRetorno.clear();
        consulta.MultiSeleccion = true;
        consulta.CampoCodigo = QString::fromLatin1(b->codigo);
        consulta.MuestraConsulta(fuente, nullptr, {}, {}, {}, {}, b->modo, caja->Text());
        // When no values come back, the box keeps its text. Otherwise the trimmed codes replace
        // it, for example " 3" and "7 " become "3,7".
        if (consulta.ValoresRetorno) {
            QStringList codigos;
            for (const QString& v : *consulta.ValoresRetorno) codigos << v.trimmed();
            caja->SetText(codigos.join(QLatin1Char(',')));
        }
    };
    // When the step does not finish, the click ends here and the focus stays where it is.
    if (b && !CorrePaso(busca, [](const Falla& f) {
            return gFunciones().MensajeError(f, QStringLiteral("cmdConsultar_Click"));
        }, Pasos::Regla::SoloReintentar))
        return;
    // The box takes the focus back and Enter moves it on.
    if (caja->Visible() && caja->Enabled()) caja->SetFocus();
    // Enter goes through the boxes' key handler, so AvanzaFoco moves the focus to the next box.
    int enter = Tecla::Enter;
    TxtFields_KeyDown(caja->Index, enter, 0);
}

#include "FrmFiltrosCarga.h"
#include "lookup/ListaConsulta.h"
#include "platform/Falla.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Teclas.h"
#include "startup/Globales.h"
#include <QRegularExpression>

const QStringList FrmFiltrosCarga::ColumnasEspeciales{
    QStringLiteral("IdFormPedido"), QStringLiteral("IdArticulo"),      QStringLiteral("IdFamilia"),
    QStringLiteral("IdTipo"),       QStringLiteral("IdRubro"),         QStringLiteral("CuentaProveedor"),
    QStringLiteral("IdUnidad"),     QStringLiteral("CodigoBarra"),
};

FrmFiltrosCarga::FrmFiltrosCarga() {
    struct Def { CampoTexto* caja; const char* campo; const char* tag; };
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

QString FrmFiltrosCarga::ListaLiterales(const QString& lista) {
    QStringList literales;
    for (const QString& codigo : lista.split(QLatin1Char(','))) literales << LiteralSQL::Texto(codigo);
    return literales.join(QLatin1Char(','));
}

QString FrmFiltrosCarga::ListaValores(const QString& lista) {
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QStringList literales;
    for (const QString& bruto : lista.split(QLatin1Char(','))) {
        QString v = bruto.trimmed();
        if (v.isEmpty()) continue;
        if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
            literales << LiteralSQL::Texto(v.mid(1, v.size() - 2));
        else if (numero.match(v).hasMatch())
            literales << v;   // digits, a sign and a point only
        else
            literales << LiteralSQL::Texto(v);
    }
    return literales.join(QLatin1Char(','));
}

void FrmFiltrosCarga::ArmaWhereFiltros(bool IncluirArticulos) {
    Where.clear();
    Cancelar = false;

    if (FiltroEspecial) {
        CampoTexto* c = Caja(QStringLiteral("Especial"));
        if (c && !c->Text().trimmed().isEmpty()) {
            QString columna;
            for (const QString& permitida : ColumnasEspeciales)
                if (permitida.compare(EspecialName.trimmed(), Qt::CaseInsensitive) == 0) columna = permitida;
            if (columna.isEmpty())
                throw Falla(5, QStringLiteral("Columna de filtro no permitida: ") + EspecialName,
                            QStringLiteral("ArmaWhereFiltros"));
            const QString valores = ListaValores(c->Text());
            if (!valores.isEmpty())
                Where = QStringLiteral(" where ") + columna + QStringLiteral(" in (") + valores + QStringLiteral(") ");
        }
    }

    if (CampoTexto* c = Caja(QStringLiteral("familias")); c && !c->Text().trimmed().isEmpty()) {
        QString sinBlancos = c->Text();
        sinBlancos.remove(QLatin1Char(' '));
        c->SetText(sinBlancos);
        Where = QStringLiteral(" where idfamilia in (") + ListaLiterales(sinBlancos) + QStringLiteral(") ");
    }

    struct Lista { const char* campo; const char* columna; bool incluida; };
    const Lista listas[] = {
        {"Marcas", "ltrim(IdTipo)", true},
        {"Proveedores", "CUENTAPROVEEDOR", true},
        {"Rubros", "ltrim(IdRubro)", true},
        {"Articulos", "ltrim(IdArticulo)", IncluirArticulos && FiltroArticulos},
    };
    for (const Lista& l : listas) {
        if (!l.incluida) continue;
        CampoTexto* c = Caja(QString::fromLatin1(l.campo));
        if (!c || c->Text().trimmed().isEmpty()) continue;
        Where += (Where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + QString::fromLatin1(l.columna) +
                 QStringLiteral(" in (") + ListaLiterales(c->Text()) + QStringLiteral(") ");
    }

    if (SinComodato) {
        if (Where.isEmpty()) Where = QStringLiteral(" where EnComodato = 0 or EnComodato is null ");
        else Where += QStringLiteral(" and (EnComodato = 0 or EnComodato is null) ");
    }
    if (!PropusoFamilias) FiltrosFamilias = false;
}

void FrmFiltrosCarga::CmdAceptar_Click() {
    try {
        ArmaWhereFiltros(true);
    } catch (const std::exception& e) {
        // A clause that cannot be built loads nothing; the dialog stays open.
        Where.clear();
        gFunciones().MensajeError(e, QStringLiteral("CmdAceptar_Click"));
        return;
    }
    Descarga();
}

void FrmFiltrosCarga::CmdCancelar_Click() {
    Cancelar = true;
    Where.clear();
    FiltrosFamilias = false;
    FiltroEspecial = false;
    PropusoFamilias = false;
    Descarga();
}

void FrmFiltrosCarga::CierraVentana() {
    Where.clear();
    Cancelar = true;
    Descarga();
}

void FrmFiltrosCarga::cmdFiltrosFlias_Click() {
    FiltrosFamilias = true;
    PropusoFamilias = true;
    CmdAceptar_Click();
}

void FrmFiltrosCarga::Form_KeyDown(int& codigo, int) {
    if (codigo == Tecla::F5) cmdConsultar_Click();
}

void FrmFiltrosCarga::TxtFields_KeyDown(int, int& codigo, int) { Campos.AvanzaFoco(codigo); }

void FrmFiltrosCarga::TxtFields_GotFocus(int indice) {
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
    const Busqueda* b = nullptr;
    for (const Busqueda& x : busquedas)
        if (tag == QLatin1String(x.tag)) b = &x;

    if (b) {
        for (;;) {
            try {
                QString fuente = QString::fromLatin1(b->fuente);
                if (tag == QLatin1String("ARTICULOS")) {
                    // The articles the other boxes select.
                    ArmaWhereFiltros(false);
                    fuente += Where;
                }
                KelvaraConsulta& consulta = gConsulta();
                consulta.CamposRetorno.clear();
                consulta.MultiSeleccion = true;
                consulta.CampoCodigo = QString::fromLatin1(b->codigo);
                consulta.MuestraConsulta(fuente, nullptr, {}, {}, {}, {}, b->modo, caja->Text());
                if (consulta.ValoresRetorno) {
                    QStringList codigos;
                    for (const QString& v : *consulta.ValoresRetorno) codigos << v.trimmed();
                    caja->SetText(codigos.join(QLatin1Char(',')));
                }
                break;
            } catch (const std::exception& e) {
                if (gFunciones().MensajeError(e, QStringLiteral("cmdConsultar_Click")) != Respuesta::Reintentar) return;
            }
        }
    }
    // The box takes the focus back and Enter moves it on.
    if (caja->Visible() && caja->Enabled()) caja->SetFocus();
    int enter = Tecla::Enter;
    TxtFields_KeyDown(caja->Index, enter, 0);
}

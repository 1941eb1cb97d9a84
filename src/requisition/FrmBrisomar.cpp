#include "FrmBrisomar.h"
#include "ParametrosBrisomar.h"
#include "numbering/ModNumeracion.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/AnfitrionDialogos.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/Teclas.h"
#include "startup/Frm_LoginV.h"
#include "startup/Globales.h"
#include "startup/Inicio.h"
#include "startup/Layout.h"
#include "startup/ReportaError.h"
#include "startup/Skin.h"
#include <algorithm>

namespace {
const QString kTituloAviso = QStringLiteral("Aviso al operador");

// Error rule of Inicializa and the toolbar: an invalid call (5) is passed
// over silently, anything else goes to the error dialog under the label.
Reporte ReglaOmiteCinco(const QString& rotulo) {
    return [rotulo](const Falla& f) {
        if (f.Numero == 5) return int(Respuesta::Ignorar);
        return ReportaError(f, {}, rotulo);
    };
}

BotonComando Boton(const QString& nombre, const QString& titulo, const QString& ayuda = {}) {
    BotonComando b;
    b.Name = nombre;
    b.Caption = titulo;
    b.ToolTipText = ayuda;
    return b;
}

// The leading digits of a text as a number (0 when none).
long long NumeroInicialDe(const QString& texto) {
    long long n = 0;
    for (const QChar c : texto.trimmed()) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
        if (n > 999999999999LL) break;
    }
    return n;
}
}

QString TextoNoDisponible(const QString& funcion) {
    return funcion + QStringLiteral(" todavía no está disponible.");
}

QString TituloAplicacion() { return QStringLiteral("Solicitudes al Pañol"); }

FrmBrisomar::FrmBrisomar() {
    struct Def {
        const char* campo;
        const char* tag;
        int largo;
        int left, top, width;
    };
    static const Def defs[6] = {
        {"SUCURSAL", "", 4, 1635, 180, 495},
        {"NUMERO", "", 8, 2070, 180, 855},
        {"LETRA", "", 1, 2910, 180, 255},
        {"FECHA", "Fecha", 10, 3990, 180, 975},
        {"FECHACOMPROMETIDO", "Fecha", 10, 7440, 180, 975},
        {"Comentario", "", 250, 1680, 480, 6720},
    };
    for (int i = 0; i < 6; ++i) {
        auto* c = new CampoTexto(QStringLiteral("TxtFields"), i, this);
        c->DataField = QString::fromLatin1(defs[i].campo);
        c->Tag = QString::fromLatin1(defs[i].tag);
        c->SetMaxLength(defs[i].largo);
        c->Move(defs[i].left, defs[i].top, defs[i].width, 285);
        TxtFields << c;
    }
    txtEdit2.SetVisible(false);
    CmdUsuario = Boton(QStringLiteral("CmdUsuario"), {}, QStringLiteral("Cambiar Usuario"));
    CmdConsultar2 = Boton(QStringLiteral("CmdConsultar2"), {}, QStringLiteral("Consultar Solicitudes"));
    CmdFinaliza = Boton(QStringLiteral("CmdFinaliza"), {}, QStringLiteral("Marca Solicitud Finalizada"));
    CmdVerFac = Boton(QStringLiteral("CmdVerFac"), {}, QStringLiteral("Ver Comprobante Origen"));
    CmdVerFac.Enabled = false;
    CmdVerPendientes = Boton(QStringLiteral("CmdVerPendientes"), QStringLiteral("Finalizadas"));
    CmdImprimir = Boton(QStringLiteral("CmdImprimir"), {}, QStringLiteral("Imprimir"));
    CmdInsertar = Boton(QStringLiteral("CmdInsertar"), QStringLiteral("&Insertar Articulos"));
    cmdCargarTomaPedido = Boton(QStringLiteral("cmdCargarTomaPedido"), QStringLiteral("&Orden de Trabajo"));
    CmdDesdeOP = Boton(QStringLiteral("CmdDesdeOP"), QStringLiteral("Orden de &Produccion"));
    CmdFicha = Boton(QStringLiteral("CmdFicha"), QStringLiteral("Ver &Stock"));
    ChkCrAuto = Boton(QStringLiteral("ChkCrAuto"), QStringLiteral("Retorno Automatico"));
    Caption = TituloAplicacion();
    for (int n = 1; n <= 8; ++n) Kelvara1.SetHabilitaBoton(n, true);
    connect(&Kelvara1, &Kelvara1::Click, this, [this](const QString& p) { Kelvara1_Click(p); });
}

FrmBrisomar::~FrmBrisomar() = default;

void FrmBrisomar::Avisa(const QString& funcion) {
    MsgBox(TextoNoDisponible(funcion), Estilo::Informacion | Estilo::SoloAceptar, kTituloAviso);
}

CampoTexto& FrmBrisomar::Campo(const QString& dataField) {
    const int i = Campos.IndiceCampo(dataField, TxtFields);
    if (i < 0) throw Falla(5, QStringLiteral("No hay un campo ") + dataField, QStringLiteral("FrmBrisomar"));
    return *TxtFields[i];
}

// ---- Load ------------------------------------------------------------------------

QString FrmBrisomar::TextoAyudaParametros() {
    const QString cr = QStringLiteral("\r");
    return QStringLiteral(" Estos son los parametros adicionales aceptados: ") + cr + cr +
           QStringLiteral(" ParametroAdicional =   -- para Todos los Movimientos de Stock, menos las Transferencias "
                          "(PERMITE MODIFICAR LOS MOVIMIENTOS)") + cr +
           QStringLiteral(" ParametroAdicional = 1  -- para las Transferencias") + cr +
           QStringLiteral(" ParametroAdicional = SOLO_MOVIMIENTOS  -- para Todos los Movimientos de Stock, menos "
                          "transferencias y ajustes NO MODIFICABLE") + cr +
           QStringLiteral(" ParametroAdicional = SOLO_AJUSTES  -- Solo los ajustes NO MODIFICABLE") + cr +
           QStringLiteral(" ParametroAdicional = ANULA_PARTE  -- Solo permite Anular Partes de Consumo") + cr;
}

void FrmBrisomar::Form_Load() {
    // An error that escapes a step of the load is shown and the load goes on,
    // so that the window opens whenever the connection was made.
    const auto reporta = [](const Falla& f) {
        ReportaError(f, Estilo::SoloAceptar | Estilo::Critico, QStringLiteral("Form_Load"));
        return int(Respuesta::Ignorar);
    };
    bool detenido = false;
    CorrePasos({
        [&] {
            CamposSolicitud = QStringLiteral(
                "BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,BRISOMAR.Usuario,"
                "BRISOMAR.comentario, BRISOMAR.FechaOrdenCpra,BRISOMAR.ProveedorSug,BRISOMAR.Unegocio");
        },
        [&] {
            QString linea = gSistema().LineaDeComandos().trimmed();
            linea.remove(QLatin1Char(' '));
            if (linea.trimmed().compare(QLatin1String("/?"), Qt::CaseInsensitive) == 0)
                MsgBox(TextoAyudaParametros(), Estilo::Critico | Estilo::SoloAceptar, kTituloAviso);
        },
        [&] {
            if (!OrdenExterna.isEmpty()) return;
            // A parameter string that cannot work is refused before anything
            // is written anywhere.
            QString mensaje;
            if (RevisaParametrosInicio(gSistema().LineaDeComandos(), gSistema().CarpetaPrograma(), mensaje)) {
                IniciaSistema();
                if (gDatos().Conectado()) return;
                mensaje = QStringLiteral("No se pudo conectar a la base de datos.");
            } else {
                AgregaLineaDnerr(QStringLiteral("Form_Load"), mensaje, 0);
                MsgBox(mensaje, Estilo::Critico | Estilo::SoloAceptar, kTituloAviso);
            }
            detenido = true;
            if (TerminaProceso) TerminaProceso(2);
        },
        [&] {
            if (!detenido && Ventana) CargaSkin(Ventana);
        },
        [&] {
            if (detenido) return;
            gParametroAdicional = gParametroAdicional.toUpper();
            if (gParametroAdicional.isEmpty()) gParametroAdicional = QStringLiteral("0");
            const auto es = [](const char* v) {
                return gParametroAdicional.compare(QLatin1String(v), Qt::CaseInsensitive) == 0;
            };
            pEsTransferencia = es("1");
            pSoloMovimientos = es("SOLO_MOVIMIENTOS");
            pSoloAjustes = es("SOLO_AJUSTES");
            pEsParteEgreso = es("ANULA_PARTE");
            gPermiteModificar = !pSoloAjustes && !pSoloMovimientos;
        },
        [&] {
            if (!detenido) PreparaFormulario(Ventana, 0);
        },
        [&] {
            if (!detenido) CalculaNivelesLayout();
        },
        [&] { TablaActiva = QStringLiteral("BRISOMAR"); },
        [&] {
            if (!detenido) Inicializa();
        },
    }, reporta);
    emit Cambiado();
}

void FrmBrisomar::Inicializa() {
    Recordset rs;
    CorrePasos({
        [&] {
            ModoAlta = false;
            ModoBaja = false;
            ModoModificacion = false;
            OmitirMensaje = false;
            // whatever the window showed is let go first
            NroCargado.clear();
            HuellaCargada = HuellaSolicitud();
        },
        [&] { AbrirRecordset(TablaActiva); },
        [&] { Campos.LimpiaCampos(TxtFields, QStringLiteral("txtfields")); },
        [&] { Campo(QStringLiteral("FECHA")).SetText(Reloj::Ahora().date().toString(Regional::FormatoFechaCorta())); },
        [&] { AsignaNroComprobante(); },
        [&] { DetalleOn(true); },
        [&] { MSFlexGrid1.Clear(); },
        [&] { InicializaGrids(); },
        [&] { CargaPendientes(); },
        [&] {
            HabilitaEncabezado(true);
            SolicitudCargada = false;
        },
        [&] {
            // A user without a row of his own has no exemption.
            gDatos().AbreRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                                       LiteralSQL::Texto(gUsuario),
                                   rs, nullptr, 0, 1);
            PermiteSinOT = !rs.Eof() && gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("ChkBrisomarSinOT"))).ComoBooleano();
            gDatos().CierraRecordset(rs);
        },
    }, ReglaOmiteCinco(QStringLiteral("Inicializa")));
    MarcaComoGuardado();
    emit Cambiado();
}

void FrmBrisomar::AbrirRecordset(const QString& lTablaActiva) {
    CorrePasos({
        [&] {
            // The table is always the window's own (TablaActiva), never typed.
            if (rsTabla.Abierto()) gDatos().CierraRecordset(rsTabla);
            gDatos().AbreRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva, rsTabla,
                                   &gDatos().Conexion(), 2, 3, true, true);
        },
    }, [](const Falla& f) { return ReportaError(f, {}, QStringLiteral("Abrir Recordser")); });
}

void FrmBrisomar::Form_Unload(int& /*Cancel*/) {
    const bool propio = OrdenExterna.isEmpty();
    CorrePasosOmitiendo({
        [&] {
            if (rsTabla.Abierto()) gDatos().CierraRecordset(rsTabla);
        },
        [&] {
            if (propio) FinalizaSistema();
        },
        [&] {
            Visible = false;
            emit Cambiado();
        },
        [&] {
            if (propio && TerminaProceso) TerminaProceso(0);
        },
    });
}

// ---- Toolbar ---------------------------------------------------------------------

int FrmBrisomar::TeclaDePropiedad(int propiedad) {
    // Keys of the toolbar in its own order: 1 NUEVO, 2 BORRAR, 3 GRABAR,
    // 4 PLANILLA, 5 CONSULTAR, 6 REPORTE, 7 CERRAR, 8 CANCELAR.
    static const int teclas[8] = {8, 3, 2, 1, 5, 6, 7, 4};
    if (propiedad < 1 || propiedad > 8) throw Falla(5, QStringLiteral("Propiedad inexistente"), QStringLiteral("Kelvara1"));
    return teclas[propiedad - 1];
}

void FrmBrisomar::HabilitaPropiedad(int propiedad, bool valor) { Kelvara1.SetHabilitaBoton(TeclaDePropiedad(propiedad), valor); }

bool FrmBrisomar::Propiedad(int propiedad) const { return Kelvara1.HabilitaBoton(TeclaDePropiedad(propiedad)); }

void FrmBrisomar::Kelvara1_Click(const QString& palabraClave) {
    const QString p = palabraClave.toUpper();
    const auto es = [&](const char* v) { return p.compare(QLatin1String(v), Qt::CaseInsensitive) == 0; };
    const Reporte regla = ReglaOmiteCinco(QStringLiteral("Kelvara1_click"));
    bool fin = false;
    if (es("NUEVO")) {
        if (!AbandonaTrabajo()) {
            emit Cambiado();
            return;
        }
        CorrePasos({
            [&] { Inicializa(); },
            [&] {
                ModoAlta = true;
                ModoBaja = false;
                ModoModificacion = false;
            },
            // A new requisition starts in the promised-date box, the first
            // box a clerk types in (the number and load-date boxes are
            // locked): the keyboard must not stay on a control of the
            // requisition just cleared.
            [&] { TxtFields[4]->SetFocus(); },
        }, regla);
    } else if (es("BORRAR")) {
        Borra();
    } else if (es("GRABAR")) {
        bool salta = false;
        CorrePasos({
            // The save stores what the window shows: a text left in the cell
            // editor is settled first, as Enter settles it (before the save
            // begins, so that it is checked as a typed one). Refused, the
            // save stops on it.
            [&] {
                ControlDelRechazo = nullptr;
                if (AsientaEdicion()) return;
                salta = true;
                ControlDelRechazo = &txtEdit2;
            },
            [&] { Grabando = true; },
            [&] {
                if (!salta) salta = !Datosvalidos();
            },
            [&] {
                if (!salta && CantidadSpl > 1) ImprimeUno = true;
            },
            [&] {
                if (!salta) ActualizarDatos();
            },
            [&] {
                if (!salta) AsignaNroComprobante();
            },
            [&] {
                if (!salta) salta = HayError();
            },
            [&] {
                if (salta) return;
                if (!OrdenExterna.isEmpty()) Form_Unload();
                Inicializa();
            },
            [&] { Grabando = false; },
            // The keyboard goes to what a refusal pointed at, only now that
            // the verdict is settled (the box it leaves validates itself on
            // the way out); after a save, or a refusal that points nowhere,
            // to the promised-date box.
            [&] {
                auto* caja = qobject_cast<CampoTexto*>(ControlDelRechazo);
                if (ControlDelRechazo == &MSFlexGrid2) MSFlexGrid2.SetFocus();
                else if (caja && caja->Visible() && caja->Enabled()) caja->SetFocus();
                else TxtFields[4]->SetFocus();
            },
        }, regla);
    } else if (es("PLANILLA")) {
        // nothing
    } else if (es("CONSULTAR")) {
        CorrePasos({[&] { cmdConsultar(); }}, regla);
    } else if (es("REPORTE")) {
        CorrePasos({[&] {
            if (Enlaces.ImprimeSolicitudActual) Enlaces.ImprimeSolicitudActual(*this);
            else Avisa(QStringLiteral("La impresión de la solicitud"));
        }}, regla);
    } else if (es("CERRAR")) {
        if (AbandonaTrabajo()) CorrePasos({[&] { Form_Unload(); }}, regla);
    } else if (es("CANCELAR")) {
        CorrePasos({
            [&] {
                fin = !ConfirmaAbandono();
            },
            [&] {
                if (!fin) Inicializa();
            },
            [&] {
                if (!fin) AbrirRecordset(TablaActiva);
            },
            [&] {
                if (!fin) TxtFields[4]->SetFocus();
            },
            [&] {
                if (!fin && !OrdenExterna.isEmpty()) Form_Unload();
            },
        }, regla);
    }
    emit Cambiado();
}

void FrmBrisomar::Borra() {
    if (Enlaces.RehusaBorrar && Enlaces.RehusaBorrar(*this)) return;
    const Reporte regla = ReglaOmiteCinco(QStringLiteral("Kelvara1_click"));
    bool fin = false, confirmada = false;
    CorrePasos({
        [&] {
            fin = MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                         Estilo::SiNo | Estilo::Exclamacion | Estilo::SegundoBoton,
                         QStringLiteral("Atención!")) != Respuesta::Si;
        },
        [&] {
            // The whole-form validation knows it is a deletion: the
            // checks of lines about to be stored do not apply.
            if (!fin) Grabando = confirmada = ModoBaja = true;
        },
        [&] {
            if (!fin) fin = !Datosvalidos();
        },
        [&] {
            if (fin) return;
            ModoAlta = false;
            ModoBaja = true;
            ModoModificacion = false;
        },
        [&] {
            if (!fin) ActualizarDatos();
        },
        [&] {
            if (!fin) fin = HayError();
        },
        [&] {
            if (!fin) Inicializa();
        },
        [&] {
            if (!fin) AbrirRecordset(TablaActiva);
        },
        // The window was cleared for a new requisition: the keyboard goes
        // where one starts, as after NUEVO, never to a control of the
        // requisition just deleted.
        [&] {
            if (!fin) TxtFields[4]->SetFocus();
        },
    }, regla);
    // A confirmed deletion ends here whatever its outcome: a later GRABAR
    // saves (never deletes) and typed articles are checked again.
    if (confirmada) {
        ModoBaja = false;
        Grabando = false;
    }
}

void FrmBrisomar::Form_KeyDown(int& codigo, int /*mayusculas*/) { Kelvara1.ProcesaTecla(codigo); }

void FrmBrisomar::DetalleOn(bool Off) {
    for (CampoTexto* c : TxtFields) c->SetEnabled(true);
    HabilitaPropiedad(1, true);
    HabilitaPropiedad(2, Off);
    HabilitaPropiedad(3, Off);
    HabilitaPropiedad(6, Off);
    HabilitaPropiedad(7, Off);
    HabilitaPropiedad(8, !Off);
    MSFlexGrid2.Enabled = true;
    for (const char* nombre : {"SUCURSAL", "NUMERO", "LETRA", "Fecha"}) Campo(QString::fromLatin1(nombre)).SetEnabled(false);
    if (Off && MSFlexGrid2.Rows() > 1 && MSFlexGrid2.Cols() > 0) MSFlexGrid2.MueveA(1, 0);
    emit Cambiado();
}

// ---- Buttons ---------------------------------------------------------------------

void FrmBrisomar::CmdConsultar2_Click() {
    if (Enlaces.MuestraConsultaSolicitudes) Enlaces.MuestraConsultaSolicitudes(*this);
    else Avisa(QStringLiteral("La consulta de solicitudes"));
}

void FrmBrisomar::CmdVerPendientes_Click() {
    if (Enlaces.MuestraFinalizadas) Enlaces.MuestraFinalizadas(*this);
    else Avisa(QStringLiteral("La ventana de solicitudes finalizadas"));
}

void FrmBrisomar::CortaClaveComprobante(const QString& clave, QString& tc, QString& sucursal, QString& numero,
                                        QString& letra) {
    const QString c = clave.trimmed();
    const QString id = c.right(13);
    tc = c.left(c.size() - id.size()).trimmed();
    sucursal = id.left(4);
    numero = id.mid(4, 8);
    letra = id.size() == 13 ? id.right(1) : QString();
}

void FrmBrisomar::CmdVerFac_Click() {
    if (MSFlexGrid1.Row() < 0 || MSFlexGrid1.Row() >= MSFlexGrid1.Rows() || MSFlexGrid1.Cols() < 5) return;
    QString tc, suc, num, letra;
    CortaClaveComprobante(MSFlexGrid1.TextMatrix(MSFlexGrid1.Row(), 4), tc, suc, num, letra);
    if (Enlaces.MuestraComprobante) Enlaces.MuestraComprobante(*this, tc, suc, num, letra);
    else Avisa(QStringLiteral("El detalle del comprobante"));
}

void FrmBrisomar::CmdUsuario_Click() {
    if (!AbandonaTrabajo()) return;
    {
        Frm_LoginV login;
        login.NoPideContra = true;
        MuestraModal(login, Ventana);
        // Given up: the user, the window and what it holds stay as they were.
        if (login.Cancelar || login.Usuario.isEmpty()) return;
        gUsuario = login.Usuario;
        Caption = QStringLiteral("Solicitud de Compra: ") + gUsuario;
    }
    Inicializa();
    // The window was cleared for a new requisition: the keyboard goes where
    // one starts, as after NUEVO. Left alone, the window would get back the
    // control it had before the dialog, a cell of the lines just cleared.
    try {
        TxtFields[4]->SetFocus();
    } catch (const Falla& e) {
        // a box that cannot take the focus leaves it where it was, as NUEVO does
        if (e.Numero != 5) throw;
    }
}

void FrmBrisomar::CmdFicha_Click() {
    QString codigo;
    if (MSFlexGrid2.Row() >= 0 && MSFlexGrid2.Row() < MSFlexGrid2.Rows() && MSFlexGrid2.Cols() > 0)
        codigo = MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), 0).trimmed();
    if (codigo.isEmpty()) {
        MsgBox(QStringLiteral("No hay ningun Articulo seleccionado"), Estilo::Informacion | Estilo::SoloAceptar,
               QStringLiteral("Seleccione Un Articulo"));
        return;
    }
    // These characters would change the parameter string of the sibling.
    if (codigo.contains(QLatin1Char(';')) || codigo.contains(QLatin1Char('=')) || codigo.contains(QLatin1Char('@'))) {
        MsgBox(QStringLiteral("El código de artículo \"") + codigo +
                   QStringLiteral("\" contiene caracteres no permitidos (; = @): no se puede mostrar su ficha de stock."),
               Estilo::Exclamacion | Estilo::SoloAceptar, QStringLiteral("Seleccione Un Articulo"));
        return;
    }
    QString parametro = QStringLiteral("@IDARTICULO=") + codigo;
    qint32 pid = 0;
    MenuExes(QStringLiteral("SHELL:TELMURA.EXE"), parametro, pid);
}

void FrmBrisomar::CmdFinaliza_Click() {
    if (Enlaces.CmdFinaliza) Enlaces.CmdFinaliza(*this);
    else Avisa(QStringLiteral("Marcar la solicitud como finalizada"));
}

void FrmBrisomar::CmdImprimir_Click() {
    if (Enlaces.CmdImprimir) Enlaces.CmdImprimir(*this);
    else Avisa(QStringLiteral("La impresión por número"));
}

void FrmBrisomar::CmdInsertar_Click() {
    if (!AsientaEdicion()) return;
    if (Enlaces.CmdInsertar) Enlaces.CmdInsertar(*this);
    else Avisa(QStringLiteral("Insertar artículos"));
}

void FrmBrisomar::cmdCargarTomaPedido_Click() {
    if (!AsientaEdicion()) return;
    if (Enlaces.cmdCargarTomaPedido) Enlaces.cmdCargarTomaPedido(*this);
    else Avisa(QStringLiteral("La carga desde una orden de trabajo"));
}

void FrmBrisomar::CmdDesdeOP_Click() {
    if (!AsientaEdicion()) return;
    if (Enlaces.CmdDesdeOP) Enlaces.CmdDesdeOP(*this);
    else Avisa(QStringLiteral("La carga desde una orden de producción"));
}

// ---- Header boxes ----------------------------------------------------------------

void FrmBrisomar::TxtFields_GotFocus(int i) {
    CampoTexto& c = *TxtFields.at(i);
    ValidaCampo[size_t(i)] = true;
    TextoAlEntrar[size_t(i)] = c.Text();
    HabilitaPropiedad(5, !c.Tag.isEmpty());
    CampoActivo = &c;
    c.SetBackColor(gCFondo);
    c.SetForeColor(gCLetra);
}

void FrmBrisomar::TxtFields_LostFocus(int i) {
    CampoTexto& c = *TxtFields.at(i);
    c.SetBackColor(0xFFFFFF);
    c.SetForeColor(0);
}

void FrmBrisomar::TxtFields_KeyDown(int i, int& codigo, int /*mayusculas*/) {
    if (!Campos.EsTeclaAvance(codigo)) return;
    CampoTexto& caja = *TxtFields.at(i);
    // Escape is a way out of a box, not a confirmation: a box left as it was
    // found has nothing to refuse (an empty promised date would otherwise
    // answer with "Debe informar la fecha!!!"; the save checks it).
    if (codigo == Tecla::Escape && caja.Text() == TextoAlEntrar[size_t(i)]) return;
    CampoValida(caja);
    ValidaCampo[size_t(i)] = false;
    // A refused value stays selected: what the clerk types next replaces it
    // (a full date box would otherwise take no key at all).
    if (HayError()) caja.SeleccionaTodo();
    // A locked box never holds the keyboard: an Enter put to it by code (the
    // load of a stored requisition confirms its letter box) validates it but
    // moves nobody's focus, which would go from the control the clerk is on
    // to the next one in the tab order.
    if (!HayError() && caja.Enabled()) Campos.AvanzaFoco(codigo);
}

void FrmBrisomar::TxtFields_KeyPress(int i, int& caracter) {
    const CampoTexto& c = *TxtFields.at(i);
    if (c.DataField.left(3).trimmed().compare(QLatin1String("OBS"), Qt::CaseInsensitive) != 0)
        Campos.FiltraTecla(c, caracter);
}

void FrmBrisomar::TxtFields_MouseDown(int i, int boton) {
    CampoActivo = TxtFields.at(i);
    if (boton == 2) cmdConsultar();
}

void FrmBrisomar::TxtFields_Validate(int i) {
    // Leaving a box nobody typed into refuses nothing: an empty promised
    // date would otherwise swallow the click that left it, and the save
    // refuses it all the same.
    CampoTexto& c = *TxtFields.at(i);
    if (ValidaCampo[size_t(i)] && c.Text() != TextoAlEntrar[size_t(i)]) CampoValida(c);
}

// ---- Hooks -----------------------------------------------------------------------

void FrmBrisomar::CampoValida(CampoTexto& caja) {
    if (Enlaces.CampoValida) Enlaces.CampoValida(*this, caja);
    else ConError = Valor(false);
}

void FrmBrisomar::cmdConsultar() {
    if (Enlaces.cmdConsultar) Enlaces.cmdConsultar(*this);
    else Avisa(QStringLiteral("La búsqueda del campo"));
}

bool FrmBrisomar::AsientaEdicion() { return !Enlaces.AsientaEdicion || Enlaces.AsientaEdicion(*this); }

bool FrmBrisomar::Datosvalidos() {
    if (Enlaces.Datosvalidos) return Enlaces.Datosvalidos(*this);
    Avisa(QStringLiteral("Grabar o borrar solicitudes"));
    return false;
}

void FrmBrisomar::ActualizarDatos() {
    if (Enlaces.ActualizarDatos) Enlaces.ActualizarDatos(*this);
    else {
        Avisa(QStringLiteral("Grabar o borrar solicitudes"));
        ConError = Valor(true);
    }
}

// ---- Numbering -------------------------------------------------------------------

void FrmBrisomar::NumeroVacio() {
    for (const char* n : {"SUCURSAL", "NUMERO", "LETRA"}) Campo(QString::fromLatin1(n)).SetText(QString());
}

namespace {
// Four characters of the point of sale, eight digits, one letter.
QString PatronNumeroSolicitud() {
    return QStringLiteral("____") + QStringLiteral("[0123456789]").repeated(8) +
           QStringLiteral("[ABCDEFGHIJKLMNOPQRSTUVWXYZ]");
}
}

QString FrmBrisomar::PuntoDeVentaSolicitud(QString* motivo) {
    QString sucursal, letra;
    for (const char* tc : {"FC", "RM", "CC"}) {
        if (!sucursal.isEmpty()) break;
        QString numero, hasta = QStringLiteral("99999999");
        bool modifica = false;
        Obtener_Nro_Comprobante_Contable(QString::fromLatin1(tc), sucursal, numero, letra, modifica, QString(),
                                         gUNegocio, hasta);
    }
    if (sucursal.isEmpty()) sucursal = QStringLiteral("0001");
    // The point of sale is the first four characters of every requisition
    // number: a short numeric one is filled to four digits, anything else
    // would give numbers the sequence never finds again.
    const QString pv = sucursal.trimmed();
    bool numerico = !pv.isEmpty();
    for (const QChar c : pv) numerico = numerico && c.isDigit();
    if (!numerico || pv.size() > 4) {
        if (motivo)
            *motivo = QStringLiteral("El punto de venta \"") + sucursal +
                      QStringLiteral("\" del talonario no es válido para numerar solicitudes: debe tener hasta 4 dígitos.");
        return QString();
    }
    return pv.rightJustified(4, QLatin1Char('0'));
}

bool FrmBrisomar::ProponeNumero(const QString& sucursal, QString* motivo) {
    Recordset rs;
    gDatos().AbreRecordset(
        QStringLiteral("select max(NroSolicitud) as NroSolicitud from BRISOMAR where substring(nrosolicitud,1,4) = ") +
            LiteralSQL::Texto(sucursal) +
            // Only numbers of the sequence's own shape: one typed by hand or
            // by another program ("0001ZZZZZZZZX") sorts above them all and
            // would hold the proposal at a number already taken.
            QStringLiteral(" and NroSolicitud like ") + LiteralSQL::Texto(PatronNumeroSolicitud()) +
            // Those numbers all lie between these two, so the highest is
            // sought in the number's index instead of being reached by
            // passing every number of the branches that sort above.
            QStringLiteral(" and NroSolicitud >= ") + LiteralSQL::Texto(sucursal + QStringLiteral("00000000")) +
            QStringLiteral(" and NroSolicitud <= ") + LiteralSQL::Texto(sucursal + QStringLiteral("99999999Z")),
        rs, nullptr, 0, 1);
    long long siguiente = 1;
    if (!rs.Eof()) {
        const Valor maximo = rs.Fields(QStringLiteral("nrosolicitud"));
        if (!maximo.EsNulo() && !maximo.EsVacio()) siguiente = NumeroInicialDe(maximo.Texto().mid(4, 8)) + 1;
    }
    gDatos().CierraRecordset(rs);
    if (siguiente > 99999999) {
        NumeroVacio();
        if (motivo)
            *motivo = QStringLiteral("Se agotó la numeración de solicitudes del punto de venta ") + sucursal +
                      QStringLiteral(": no hay números después de 99999999. No se puede grabar ninguna solicitud "
                                     "nueva hasta que se habilite otro punto de venta.");
        return false;
    }
    Campo(QStringLiteral("SUCURSAL")).SetText(sucursal);
    Campo(QStringLiteral("NUMERO")).SetText(QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0')));
    Campo(QStringLiteral("LETRA")).SetText(QStringLiteral("X"));
    return true;
}

bool FrmBrisomar::AsignaNroComprobante() {
    QString motivo;
    const QString sucursal = PuntoDeVentaSolicitud(&motivo);
    if (!sucursal.isEmpty() && ProponeNumero(sucursal, &motivo)) return true;
    NumeroVacio();
    MsgBox(motivo, Estilo::Critico | Estilo::SoloAceptar, kTituloAviso);
    return false;
}

// ---- Grids and the pending list --------------------------------------------------

void FrmBrisomar::InicializaGrids() {
    static const char* titulos2[16] = {"IdArtículo", "Descripción", "", "UD", "Cantidad", "Precio", "Cliente Ped.",
                                       "OT.", "Marca", "Presentacion", "Cod. Barra", "", "Origen", "Cpte", "Stock",
                                       "Reserva Stock"};
    // Column 2 holds nothing and has no title: hidden, its room goes to the
    // description and the other texts.
    static const int anchos2[16] = {1000, 5400, 0, 400, 1000, 1000, 1500, 1000, 1000, 1000, 1000, 0, 600, 1000, 800, 1200};
    static const char* titulos1[8] = {"Nro Solicitud", "Fecha", "Entrega", "Comentario", "Nro Comprobante Ligado",
                                      "Fecha Comprobante Ligado", "Modo", "Usuario"};
    static const int anchos1[8] = {1500, 1000, 1000, 3000, 3000, 2000, 2000, 2000};
    CorrePasos({
        [&] { MSFlexGrid2.Clear(); },
        [&] {
            MSFlexGrid2.SetCols(16);
            MSFlexGrid2.SetRows(2);
            MSFlexGrid2.SetFixedRows(1);
            MSFlexGrid2.SetFixedCols(0);
        },
        [&] {
            for (int c = 0; c < 16; ++c) MSFlexGrid2.SetTextMatrix(0, c, QString::fromUtf8(titulos2[c]));
        },
        [&] {
            for (int c = 0; c < 16; ++c)
                if (anchos2[c] >= 0) MSFlexGrid2.SetColWidth(c, anchos2[c]);
        },
        [&] { txtEdit2.SetVisible(false); },
        [&] {
            MSFlexGrid1.SetCols(8);
            if (MSFlexGrid1.Rows() < 2) MSFlexGrid1.SetRows(2);
            MSFlexGrid1.SetFixedRows(1);
            MSFlexGrid1.SetFixedCols(0);
        },
        [&] {
            for (int c = 0; c < 8; ++c) {
                MSFlexGrid1.SetTextMatrix(0, c, QString::fromUtf8(titulos1[c]));
                MSFlexGrid1.SetColWidth(c, anchos1[c]);
            }
        },
        [&] {
            if (Enlaces.AlInicializarGrids) Enlaces.AlInicializarGrids(*this);
        },
    }, ReglaOmiteCinco(QStringLiteral("Inicializa")));
}

void FrmBrisomar::CargaPendientes() {
    // The caption names the user whose requisitions are listed.
    LblSol = gDatos().EsAdministrador()
                 ? QStringLiteral("Solicitudes de Compras Pendientes (de Todos los Usuarios)")
                 : QStringLiteral("Solicitudes de Compras Pendientes (del usuario: ") + gUsuario + QStringLiteral(")");
    LlenaPendientes(LeePendientes(CamposSolicitud));
    emit Cambiado();
}

void FrmBrisomar::LlenaPendientes(const QVector<FilaPendiente>& filas) {
    MSFlexGrid1.SetRedraw(false);
    // The rows are made at once: the first row of an earlier fill stays (as
    // when the list grew one row at a time), the rest come new and empty.
    if (!filas.isEmpty()) {
        MSFlexGrid1.SetRows(2);
        MSFlexGrid1.SetRows(int(filas.size()) + 1);
    }
    int fila = 0;
    for (const FilaPendiente& l : filas) {
        ++fila;
        for (int c : {0, 1, 2, 3, 7, 6, 4, 5}) MSFlexGrid1.SetTextMatrix(fila, c, l[c]);
    }
    // Nothing pending: no rows of an earlier fill stay behind, only the
    // one empty row the grid keeps under its titles.
    if (fila == 0 && MSFlexGrid1.Rows() > 2) MSFlexGrid1.SetRows(2);
    MSFlexGrid1.SetRedraw(true);
}

void FrmBrisomar::MSFlexGrid1_Click() {
    const int r = MSFlexGrid1.Row();
    CmdVerFac.Enabled = r >= MSFlexGrid1.FixedRows() && r < MSFlexGrid1.Rows() && MSFlexGrid1.Cols() > 4 &&
                        !MSFlexGrid1.TextMatrix(r, 4).isEmpty();
    emit Cambiado();
}

void FrmBrisomar::MSFlexGrid1_DblClick() {
    if (Enlaces.CargaSolicitud) {
        // The loader asks before unsaved work is dropped, once it knows
        // there is a requisition to load: a row that cannot be loaded is
        // refused before anything is asked.
        Enlaces.CargaSolicitud(*this);
    } else {
        // A row that names no requisition loads nothing: nothing to ask.
        const int r = MSFlexGrid1.Row();
        const bool nombra = r >= MSFlexGrid1.FixedRows() && r < MSFlexGrid1.Rows() && MSFlexGrid1.Cols() > 0 &&
                            !MSFlexGrid1.TextMatrix(r, 0).trimmed().isEmpty();
        if (nombra && !AbandonaTrabajo()) return;
        Avisa(QStringLiteral("Cargar una solicitud pendiente"));
    }
    emit Cambiado();
}

void FrmBrisomar::HabilitaEncabezado(bool habilita) {
    Campo(QStringLiteral("FechaComprometido")).SetEnabled(habilita);
    Campo(QStringLiteral("Comentario")).SetEnabled(habilita);
    HabilitaPropiedad(2, habilita);
}

// ---- Work not yet stored ---------------------------------------------------------

void FrmBrisomar::MarcaComoGuardado() {
    comprometidaGuardada_ = Campo(QStringLiteral("FECHACOMPROMETIDO")).Text();
    comentarioGuardado_ = Campo(QStringLiteral("Comentario")).Text();
    // shared with the grid until either changes: no copy of a long list
    lineasGuardadas_ = MSFlexGrid2.Textos();
    colsGuardadas_ = MSFlexGrid2.Cols();
}

namespace {
// The last row below the titles that holds any text (0: none): blank rows
// at the end are no work.
int UltimaFilaEscrita(const QVector<QString>& textos, int cols, int desde) {
    if (cols <= 0) return 0;
    for (int r = int(textos.size() / cols) - 1; r >= desde; --r)
        for (int c = 0; c < cols; ++c)
            if (!textos.at(r * cols + c).isEmpty()) return r;
    return 0;
}
}  // namespace

bool FrmBrisomar::HayTrabajoSinGuardar() const {
    const auto campo = [this](const char* nombre) {
        const int i = Campos.IndiceCampo(QString::fromLatin1(nombre), TxtFields);
        return i < 0 ? QString() : TxtFields.at(i)->Text();
    };
    if (campo("FECHACOMPROMETIDO") != comprometidaGuardada_ || campo("Comentario") != comentarioGuardado_) return true;
    const Grilla& g = MSFlexGrid2;
    // The open editor holds what its cell will get.
    if (txtEdit2.Visible() && g.Row() >= g.FixedRows() && g.Row() < g.Rows() && g.Col() >= 0 && g.Col() < g.Cols() &&
        txtEdit2.Text() != g.TextoCelda(g.Row(), g.Col()))
        return true;
    const QVector<QString>& ahora = g.Textos();
    if (ahora.constData() == lineasGuardadas_.constData() && ahora.size() == lineasGuardadas_.size()) return false;
    const int desde = g.FixedRows();
    const int ultima = UltimaFilaEscrita(ahora, g.Cols(), desde);
    if (ultima != UltimaFilaEscrita(lineasGuardadas_, colsGuardadas_, desde)) return true;
    const int cols = std::max(g.Cols(), colsGuardadas_);
    const auto celda = [](const QVector<QString>& t, int n, int r, int c) {
        return c < n && qsizetype(r) * n + c < t.size() ? t.at(r * n + c) : QString();
    };
    for (int r = desde; r <= ultima; ++r)
        for (int c = 0; c < cols; ++c)
            if (celda(ahora, g.Cols(), r, c) != celda(lineasGuardadas_, colsGuardadas_, r, c)) return true;
    return false;
}

bool FrmBrisomar::ConfirmaAbandono() {
    return MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                  Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton,
                  QStringLiteral("Aviso al Operador")) == Respuesta::Si;
}

bool FrmBrisomar::AbandonaTrabajo() { return !HayTrabajoSinGuardar() || ConfirmaAbandono(); }

// ---- Lines ----------------------------------------------------------------------

void FrmBrisomar::MSFlexGrid2_DblClick() {
    if (Enlaces.MSFlexGrid2_DblClick) Enlaces.MSFlexGrid2_DblClick(*this);
}

void FrmBrisomar::txtEdit2_KeyDown(int& codigo, int mayusculas) {
    if (Enlaces.txtEdit2_KeyDown) Enlaces.txtEdit2_KeyDown(*this, codigo, mayusculas);
}

bool FrmBrisomar::IngresaEnLinea(int fila, int col, const QString& valor) {
    MSFlexGrid2.MueveA(fila, col);
    MSFlexGrid2_DblClick();
    txtEdit2.SetText(valor);
    int enter = Tecla::Enter;
    txtEdit2_KeyDown(enter, 0);
    return !HayError();
}

// ---- Template routines -----------------------------------------------------------

void FrmBrisomar::ActivaBotonConsulta() {
    const bool habilita = false;  // nothing sets it
    HabilitaPropiedad(5, habilita);
}

void FrmBrisomar::BloqueaTeclasNumero(int& codigo, int /*mayusculas*/) {
    if (codigo == Tecla::Enter) Campos.AvanzaFoco(codigo);
    else if (codigo < Tecla::Izquierda || codigo > Tecla::Abajo) codigo = 0;
    AsignaNroComprobante();
}

void FrmBrisomar::BloqueaRetroceso(int& caracter) {
    if (caracter == Tecla::Retroceso) caracter = 0;
}

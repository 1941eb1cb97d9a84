#include "FrmBrisomar.h"
#include "ParametrosBrisomar.h"
#include "numbering/ModNumeracion.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Respondedor.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/db/ConexionSQLite.h"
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
#include <QHash>
#include <algorithm>
#include <map>
#include <optional>
#include <sqlite3.h>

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
        CorrePasos({
            [&] { Inicializa(); },
            [&] {
                ModoAlta = true;
                ModoBaja = false;
                ModoModificacion = false;
            },
            [&] { TxtFields.first()->SetFocus(); },
        }, regla);
    } else if (es("BORRAR")) {
        bool confirmada = false;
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
        }, regla);
        // A confirmed deletion ends here whatever its outcome: a later GRABAR
        // saves (never deletes) and typed articles are checked again.
        if (confirmada) {
            ModoBaja = false;
            Grabando = false;
        }
    } else if (es("GRABAR")) {
        bool salta = false;
        CorrePasos({
            [&] { Grabando = true; },
            [&] { salta = !Datosvalidos(); },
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
            [&] { TxtFields[4]->SetFocus(); },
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
        CorrePasos({[&] { Form_Unload(); }}, regla);
    } else if (es("CANCELAR")) {
        CorrePasos({
            [&] {
                fin = MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                             Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton,
                             QStringLiteral("Aviso al Operador")) != Respuesta::Si;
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
    {
        Frm_LoginV login;
        login.NoPideContra = true;
        MuestraModal(login, Ventana);
        if (!login.Cancelar && !login.Usuario.isEmpty()) {
            gUsuario = login.Usuario;
            Caption = QStringLiteral("Solicitud de Compra: ") + gUsuario;
        }
    }
    Inicializa();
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
    if (Enlaces.CmdInsertar) Enlaces.CmdInsertar(*this);
    else Avisa(QStringLiteral("Insertar artículos"));
}

void FrmBrisomar::cmdCargarTomaPedido_Click() {
    if (Enlaces.cmdCargarTomaPedido) Enlaces.cmdCargarTomaPedido(*this);
    else Avisa(QStringLiteral("La carga desde una orden de trabajo"));
}

void FrmBrisomar::CmdDesdeOP_Click() {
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
    CampoValida(*TxtFields.at(i));
    ValidaCampo[size_t(i)] = false;
    if (!HayError()) Campos.AvanzaFoco(codigo);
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

namespace {
// A linked voucher as the list shows it: TC and IdComprobante, and fecha.
using Ligado = std::array<QString, 2>;

// Origins compared as the database compares them (case and trailing blanks
// ignored).
struct MenorTSQL {
    bool operator()(const QByteArray& a, const QByteArray& b) const {
        return ColacionTSQL::ComparaUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0;
    }
};

bool EsEmbebida() {
    return gDatos().ServidorSesion.trimmed().compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
}

// What tells whether the embedded file changed: the commits of other
// connections and the rows this one changed. None for another back end.
struct EstadoBase {
    qint64 version = 0, cambios = 0;
};
// A column's text as the list shows it (ValorNoNulo(..).Texto()); a date
// is written out once for a run of rows that show the same one (many
// requisitions and vouchers share their dates).
class TextoDeColumna {
public:
    QString operator()(const Valor& v) {
        if (v.tipo() != Valor::Tipo::Fecha) {
            // a text repeated from the row before (the user, the mode) is
            // kept once for all the rows that show it
            QString t = gFunciones().ValorNoNulo(v).Texto();
            if (t.isNull() == anterior_.isNull() && t == anterior_) return anterior_;
            anterior_ = t;
            return t;
        }
        const QDateTime t = v.ComoFecha();
        if (texto_.isNull() || dia_ != t.date() || hora_ != t.time()) {
            dia_ = t.date();
            hora_ = t.time();
            texto_ = v.Texto();
        }
        return texto_;
    }

private:
    QDate dia_;
    QTime hora_;
    QString texto_;
    QString anterior_;
};

// A field of a result found by its name once, not again at every row (a
// name the result lacks still fails as the read by name does).
class CampoDe {
public:
    CampoDe(const Recordset& rs, const char* nombre)
        : nombre_(QString::fromLatin1(nombre)), lugar_(rs.IndiceCampo(nombre_)) {}
    Valor operator()(const Recordset& rs) const { return lugar_ >= 0 ? rs.Fields(lugar_) : rs.Fields(nombre_); }

private:
    QString nombre_;
    int lugar_;
};

// The origins as a JSON array (what json_each reads), and in `lugares`
// each row's place in it. A blank origin links nothing and is left out
// (place -1), and a run of rows with one origin gives it once.
QString ListaJson(const QVector<QString>& origenes, QVector<int>* lugares) {
    // Written straight out: the origins are short codes, and a JSON array
    // of thousands of them built value by value costs more than the query.
    QString r;
    qsizetype largo = 2;
    for (const QString& t : origenes) largo += t.size() + 3;
    r.reserve(largo);
    r += QLatin1Char('[');
    lugares->clear();
    lugares->reserve(origenes.size());
    const QString* anterior = nullptr;
    int enLista = 0;
    for (const QString& t : origenes) {
        if (t.trimmed().isEmpty()) {
            lugares->append(-1);
            continue;
        }
        if (anterior && *anterior == t) {
            lugares->append(enLista - 1);
            continue;
        }
        lugares->append(enLista++);
        if (anterior) r += QLatin1Char(',');
        anterior = &t;
        r += QLatin1Char('"');
        const auto escapa = [](QChar c) { return c == u'"' || c == u'\\' || c.unicode() < 0x20; };
        if (std::none_of(t.cbegin(), t.cend(), escapa)) {
            r += t;
        } else {
            for (const QChar c : t) {
                const char16_t u = c.unicode();
                if (u == u'"' || u == u'\\') {
                    r += QLatin1Char('\\');
                    r += c;
                } else if (u < 0x20) {
                    r += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
                } else {
                    r += c;
                }
            }
        }
        r += QLatin1Char('"');
    }
    r += QLatin1Char(']');
    return r;
}

std::optional<EstadoBase> EstadoBaseEmbebida() {
    auto* c = dynamic_cast<ConexionSQLite*>(gDatos().ConexionActual());
    if (!c || !c->Manejador()) return std::nullopt;
    sqlite3* db = c->Manejador();
    sqlite3_stmt* st = nullptr;
    std::optional<EstadoBase> e;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        e = EstadoBase{sqlite3_column_int64(st, 0), sqlite3_total_changes64(db)};
    sqlite3_finalize(st);
    return e;
}
}  // namespace

QString FrmBrisomar::SentenciaPendientes(bool embebida) const {
    const bool todos = gDatos().EsAdministrador();
    // The embedded file reads only the requisition's columns the list
    // shows: SQLite copies every text column of every row it gives.
    QString sql = QStringLiteral("SELECT ") +
                  (embebida ? QStringLiteral("BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,"
                                             "BRISOMAR.Usuario,BRISOMAR.comentario")
                            : CamposSolicitud) +
                  QStringLiteral(",BRISOMARDET.CPTEORIGEN, MODO FROM BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = "
                                 "BRISOMARDET.NROSOLICITUD WHERE ");
    if (todos)
        sql += QStringLiteral("UNEGOCIO =") + LiteralSQL::Texto(gUNegocio) +
               QStringLiteral(" AND (BRISOMARDET.ESTADO = 1 and (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null))  ");
    else
        sql += QStringLiteral(" UNEGOCIO =") + LiteralSQL::Texto(gUNegocio) +
               QStringLiteral(" AND (BRISOMARDET.ESTADO = 1 and (BRISOMAR.Finalizada = 0 or BRISOMAR.Finalizada  is null)) "
                              "AND (BRISOMAR.USUARIO = ") +
               LiteralSQL::Texto(gUsuario) + QStringLiteral(") ");
    // The embedded file groups by the requisition and the origin alone. The
    // requisition's other columns are those of its one row (the number is
    // its key, compared as the join compares it), so the groups and what
    // they show are the same; and the rows, grouped in the number's and the
    // origin's order, are in the order the statement below leaves them
    // (sorting by the number keeps the grouping's order among the rows of
    // one requisition). SQLite then reads them in its indexes' order
    // without grouping by ten columns and sorting them again.
    if (embebida)
        sql += QStringLiteral("GROUP BY BRISOMAR.NROSOLICITUD, BRISOMARDET.CPTEORIGEN ORDER BY BRISOMAR.NROSOLICITUD, "
                              "BRISOMARDET.CPTEORIGEN");
    else if (todos)
        sql += QStringLiteral("GROUP BY BRISOMARDET.cpteorigen, BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA, "
                              "BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA,"
                              "BRISOMAR.PROVEEDORSUG,BRISOMAR.UNEGOCIO, MODO order by BRISOMAR.NROSOLICITUD ");
    else
        sql += QStringLiteral("GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA,BRISOMARDET.cpteorigen, "
                              "BRISOMAR.FECHACOMPROMETIDO, BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA,"
                              "BRISOMAR.PROVEEDORSUG,BRISOMAR.UNEGOCIO, MODO order by BRISOMAR.NROSOLICITUD");
    return sql;
}

void FrmBrisomar::CargaPendientes() {
    KelvaraDatos& d = gDatos();
    const bool todos = d.EsAdministrador();
    // The caption names the user whose requisitions are listed.
    LblSol = todos ? QStringLiteral("Solicitudes de Compras Pendientes (de Todos los Usuarios)")
                   : QStringLiteral("Solicitudes de Compras Pendientes (del usuario: ") + gUsuario + QStringLiteral(")");
    const bool embebida = EsEmbebida();
    const QString sql = SentenciaPendientes(embebida);
    // Nothing changed in the database since the last read of this same
    // list (a NUEVO, a cancellation): the rows are the ones read then.
    const std::optional<EstadoBase> estado = EstadoBaseEmbebida();
    const QString base = d.ServidorSesion + QLatin1Char('|') + d.BaseDatosSesion;
    PendientesLeidos& leidos = pendientesLeidos_;
    if (estado && leidos.valido && leidos.sql == sql && leidos.base == base && leidos.version == estado->version &&
        leidos.cambios == estado->cambios) {
        LlenaPendientes(leidos.filas);
        emit Cambiado();
        return;
    }
    leidos.valido = false;

    KelvaraFunciones& f = gFunciones();
    QVector<std::array<QString, 8>> filas;
    QVector<QString> origenes;
    Recordset rs, rsCpte;
    d.AbreRecordset(sql, rs, nullptr, 0, 1);
    try {
        filas.reserve(rs.RecordCount());
        origenes.reserve(rs.RecordCount());
        const CampoDe numero(rs, "NroSolicitud"), carga(rs, "FechaCarga"), entrega(rs, "FechaComprometido"),
            comentario(rs, "comentario"), usuario(rs, "Usuario"), modo(rs, "MODO"), origen(rs, "cpteorigen");
        TextoDeColumna texto, textoCarga, textoEntrega, textoUsuario, textoModo;
        for (; !rs.Eof(); rs.MoveNext()) {
            std::array<QString, 8> fila;
            fila[0] = texto(numero(rs));
            fila[1] = textoCarga(carga(rs));
            fila[2] = textoEntrega(entrega(rs));
            fila[3] = texto(comentario(rs));
            fila[7] = textoUsuario(usuario(rs));
            fila[6] = textoModo(modo(rs));
            filas.append(std::move(fila));
            origenes.append(texto(origen(rs)));
        }
    } catch (...) {
        if (rs.Abierto()) d.CierraRecordset(rs);
        throw;
    }
    d.CierraRecordset(rs);

    // The voucher linked to each origin: the first voucher of V_MV_CPTE
    // whose NROORDENDETRABAJO is the origin, read once however many rows
    // share it. An empty origin links none (it would match any voucher
    // that refers to no order).
    TextoDeColumna textoLigado;
    struct CamposLigado {
        explicit CamposLigado(const Recordset& r) : tc(r, "TC"), id(r, "IdComprobante"), fecha(r, "fecha") {}
        CampoDe tc, id, fecha;
    };
    const auto leeLigado = [&](const Recordset& r, const CamposLigado& c) -> Ligado {
        return {f.ValorNoNulo(c.tc(r)).Texto() + f.ValorNoNulo(c.id(r)).Texto(), textoLigado(c.fecha(r))};
    };
    const bool hayOrigen = std::any_of(origenes.cbegin(), origenes.cend(), [](const QString& o) { return !o.trimmed().isEmpty(); });
    const bool todosALaVez = hayOrigen && embebida;
    // The embedded file reads them all at once. The origins go as one list
    // (a JSON array, one literal) of those the rows show, and each voucher
    // comes back with the place in the list of the origin it refers to; of
    // an origin's vouchers the one stored first (lowest ID) is the one its
    // own query would give first. An empty origin links nothing and is not
    // asked for.
    QVector<int> lugares;       // per row: its origin's place in the list, or -1
    QVector<Ligado> porLugar;   // per place: its linked voucher
    QVector<qint64> idPorLugar; // per place: that voucher's ID, or -1 while none
    if (todosALaVez) {
        const QString lista = LiteralSQL::Texto(ListaJson(origenes, &lugares));
        QString sqlLigados;
        sqlLigados.reserve(lista.size() + 200);
        sqlLigados += QLatin1String("select lista.[key] AS Lugar, v_mv_cpte.ID, v_mv_cpte.IdComprobante, "
                                    "v_mv_cpte.fecha, v_mv_cpte.TC from json_each(");
        sqlLigados += lista;
        sqlLigados += QLatin1String(") lista inner join v_mv_cpte on v_mv_cpte.nroordendetrabajo = lista.value");
        const int enLista = lugares.isEmpty() ? 0 : *std::max_element(lugares.cbegin(), lugares.cend()) + 1;
        porLugar.resize(enLista);
        idPorLugar.fill(-1, enLista);
        d.AbreRecordset(sqlLigados, rsCpte, nullptr, 0, 1);
        try {
            const CamposLigado campos(rsCpte);
            for (; !rsCpte.Eof(); rsCpte.MoveNext()) {
                // the place and the ID are the first two columns
                const qint64 lugar = rsCpte.Fields(0).ComoEntero(), id = rsCpte.Fields(1).ComoEntero();
                if (lugar < 0 || lugar >= enLista) continue;
                if (idPorLugar[lugar] >= 0 && idPorLugar[lugar] < id) continue;
                idPorLugar[lugar] = id;
                porLugar[lugar] = leeLigado(rsCpte, campos);
            }
        } catch (...) {
            if (rsCpte.Abierto()) d.CierraRecordset(rsCpte);
            throw;
        }
        d.CierraRecordset(rsCpte);
    }
    std::map<QByteArray, Ligado, MenorTSQL> leidosUnoAUno;
    for (int i = 0; i < filas.size(); ++i) {
        const QString& origen = origenes[i];
        const Ligado* ligado = nullptr;
        if (todosALaVez) {
            const int lugar = lugares[i];
            if (lugar >= 0 && idPorLugar[lugar] >= 0) ligado = &porLugar[lugar];
        } else {
            if (origen.trimmed().isEmpty()) continue;
            const QByteArray clave = origen.toUtf8();
            auto e = leidosUnoAUno.find(clave);
            if (e == leidosUnoAUno.end()) {
                Ligado v;
                d.AbreRecordset(QStringLiteral("select * from v_mv_cpte where nroordendetrabajo=") + LiteralSQL::Texto(origen),
                                rsCpte, nullptr, 0, 1);
                if (!rsCpte.Eof()) v = leeLigado(rsCpte, CamposLigado(rsCpte));
                d.CierraRecordset(rsCpte);
                e = leidosUnoAUno.emplace(clave, v).first;
            }
            ligado = &e->second;
        }
        if (!ligado) continue;
        filas[i][4] = (*ligado)[0];
        filas[i][5] = (*ligado)[1];
    }
    LlenaPendientes(filas);
    if (estado) {
        leidos.filas = filas;
        leidos.sql = sql;
        leidos.base = base;
        leidos.version = estado->version;
        leidos.cambios = estado->cambios;
        leidos.valido = true;
    }
    emit Cambiado();
}

void FrmBrisomar::LlenaPendientes(const QVector<std::array<QString, 8>>& filas) {
    MSFlexGrid1.SetRedraw(false);
    // The rows are made at once: the first row of an earlier fill stays (as
    // when the list grew one row at a time), the rest come new and empty.
    if (!filas.isEmpty()) {
        MSFlexGrid1.SetRows(2);
        MSFlexGrid1.SetRows(int(filas.size()) + 1);
    }
    int fila = 0;
    for (const std::array<QString, 8>& l : filas) {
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
    if (Enlaces.CargaSolicitud) Enlaces.CargaSolicitud(*this);
    else Avisa(QStringLiteral("Cargar una solicitud pendiente"));
    emit Cambiado();
}

void FrmBrisomar::HabilitaEncabezado(bool habilita) {
    Campo(QStringLiteral("FechaComprometido")).SetEnabled(habilita);
    Campo(QStringLiteral("Comentario")).SetEnabled(habilita);
    HabilitaPropiedad(2, habilita);
}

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

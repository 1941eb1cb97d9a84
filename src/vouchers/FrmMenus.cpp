/*
 * Holds the application's popup menus. A static table is built into a tree of popups, entries,
 * submenus and item arrays; a presenter shows one popup, and the chosen entry sets the answer word
 * PRespuesta. PopupMenu finds a popup by name and hands it to the current presenter, which is the
 * Qt one unless another is installed. It then checks that the returned entry is eligible and runs
 * Click on it, which applies the entry's action flags: take the word, take an array element's
 * caption or tag, check the entry, and call Salir. The scripted presenter replaces the Qt one
 * while it lives and answers from a queue, so the flow runs without a display. A single FrmMenus
 * is built on the first gFrmMenus call and dropped by DescargaFrmMenus.
 */
#include "FrmMenus.h"
#include "platform/Falla.h"
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace {

// One row of the menu table. Level 0 opens a popup; level 1 rows are its
// entries; level 2 rows belong to the submenu above them.
struct FilaMenu {
    // 0, 1 or 2. FrmMenus nests each row under the last row of the level above it, so the order of
    // the table is its structure.
    int nivel;
    TipoEntradaMenu tipo;
    const char* nombre;
    const char* titulo;    // for an item array: the caption of element 0
    const char* palabra;   // the answer word
    // AccionMenu flags combined with |, which Click reads; for example SinPalabra | Sale leaves
    // the answer word alone and calls Salir.
    unsigned accion;
    bool marcada;          // starts checked
    bool oculta;           // starts hidden
};

using T = TipoEntradaMenu;
using namespace AccionMenu;

// Short forms for the table below.
constexpr FilaMenu E(const char* n, const char* t) { return {0, T::Emergente, n, t, "", Ninguna, false, false}; }
// A level-1 command. With the default Ninguna, Click sets the answer word and does not call Salir;
// an empty word clears the answer.
constexpr FilaMenu C(const char* n, const char* t, const char* p, unsigned a = Ninguna) {
    return {1, T::Comando, n, t, p, a, false, false};
}
// A command placed in the submenu entry that precedes it in the table.
constexpr FilaMenu C2(const char* n, const char* t, const char* p) { return {2, T::Comando, n, t, p, Ninguna, false, false}; }
// An item without an action: choosing it closes the popup like a dismissal.
constexpr FilaMenu N(const char* n, const char* t) { return {1, T::Comando, n, t, "", SinPalabra, false, false}; }
// A separator; its empty default name keeps every lookup from finding it.
constexpr FilaMenu S(const char* n = "") { return {1, T::Separador, n, "-", "", SinPalabra, false, false}; }
// A submenu entry, filled by the level-2 rows that follow it.
constexpr FilaMenu M(const char* n, const char* t) { return {1, T::Submenu, n, t, "", SinPalabra, false, false}; }
// An item array at the given level. Its title becomes the caption of element 0, and more elements
// can be added with AgregaElemento.
constexpr FilaMenu A(int nivel, const char* n, const char* t, unsigned a) {
    return {nivel, T::Arreglo, n, t, "", a, false, false};
}

// Each popup row is followed by its entries. A level-2 row joins the last level-1 row before it,
// and here that row is always a submenu.
const FilaMenu kTabla[] = {
    E("mnu_Emergente", "Emergente"),
    C("MNU_Emergente_Eliminar", "Eliminar", "Eliminar", Sale), S(),
    C("MNU_Emergente_Ejecutar", "Ejecutar", "Ejecutar", Sale), S(),
    C("MNU_Emergente_Cancelar", "Cancelar", "", Sale),

    E("MNU_EmergenteII", "EmergenteII"),
    C("MNU_EmergenteII_Consultar", "Consultar - Visualizar", "Consultar", Sale), S(),
    C("MNU_EmergenteII_Reimprimir", "Reimprimir", "Reimprimir", Sale), S(),
    C("MNU_EmergenteII_Cancelar", "Cancelar", "", SinPalabra | Sale),

    E("MNU_EmergenteIII", "EmergenteIII"),
    A(1, "MNU_EmergenteIII_Tecnicos", "(Tecnico)", PorTitulo | Sale), S(),
    C("MNU_EmergenteIII_Cancelar", "Cancelar", "", Sale),

    E("MNU_EmergenteIV", "EmergenteIV"),
    C("MNU_EmergenteIV_Editar", "&Editar Solicitud", "EditarSolicitud"), S(),
    N("MNU_EmergenteIV_Cancelar", "&Cancelar"),

    E("MNU_EmergenteV", "EmergenteV"),
    C("Mnu_EmergenteV_Citar", "&Citar", "Citar"), S(),
    C("Mnu_EmergenteV_SeleccionarTodo", "&Seleccionar Todo", "seleccionar_todas"),
    C("Mnu_EmergenteV_QuitarTodo", "&Quitar Todo", "deseleccionar_todas"), S(),
    C("Mnu_EmergenteV_EditarPostulante", "&Editar Ficha del Postulante", "Editar_Postulante"), S(),
    C("Mnu_EmergenteV_EliminarBusqueda", "Eliminar Resultado Busqueda", "EliminarResultadoBusqueda"), S(),
    C("Mnu_EmergenteV_Cancelar", "&Cancelar", ""),

    E("MNU_EmergenteVI", "EmergenteVI"),
    {1, T::Comando, "MNU_EmergenteVIAprobar", "Aprobar", "Aprobar", SeMarca, true, false},
    C("MNU_CitarEvaluar", "Citar para &Evaluación", "CitarEvaluar"), S(),
    C("MNU_EmergenteVIAnulBActual", "Anular para la Búsqueda Actual", "AnularActual"),
    C("MNU_EmergenteVIAnulTodaslasB", "Anular para Todas las Búsquedas", "AnularTodas"), S(),
    C("MNU_EmergenteVIEditaPostulante", "Editar la Ficha del Postulante", "EditaFichaPostulante"), S(),
    N("MNU_EmergenteVICAncelar", "Cancelar"),

    E("MNU_EmergenteVII", "EmergenteVII"),
    C("MNU_EmergenteVII_Presentar", "Presentar al Cliente", "PresentarAlCliente"),
    {1, T::Comando, "MNU_EmergenteVII_Contratar", "Contratar", "Contratar", SeMarca, true, false}, S(),
    C("MNU_EmergenteVIIDescartarEsta", "Descartar para esta Búsqueda", "AnularActual"),
    C("MNU_EmergenteVIIDescartarTodas", "Descartar para Todas las Búsquedas", "AnularTodas"), S(),
    C("MNU_EmergenteVIIVerEntrevistas", "Ver Entrevistas", "VerEntrevistas"),
    C("MNU_EmergenteVIIVerEvaluaciones", "Ver Evaluaciones", "VerEvaluaciones"),
    C("MNU_VerEntrevistasEvaluaciones", "Ver Entrevistas y Evaluaciones", "VerEntrevistasEvaluaciones"), S(),
    N("MNU_EmergenteVCancelar", "Cancelar"),

    E("MNU_EmergenteVIII", "EmergenteVIII"),
    C("MNU_EmergenteVIIIBuscar", "Buscar el Archivo", "Buscar"), S(),
    C("MNU_EmergenteVIIIAbrirArchivo", "Abrir el Archivo", "Abrir"), S(),
    C("MNU_EmergenteVIIICancelar", "Cancelar", ""),

    E("MNU_EmergenteIX", "EmergenteIX"),
    C("MNU_EmergenteIX_EliminarEntrevista", "Eliminar Entrevista", "EliminarEntrevista"),
    C("MNU_EmergenteIX_EliminarEvaluacion", "Eliminar Evaluación", "EliminarEvaluacion"), S(),
    C("MNU_EmergenteIX_Cancelar", "Cancelar", ""),

    E("mnu_EmergenteX", "EmergenteX"),
    C("MNU_EmergenteX_Eliminar", "Eliminar", "Eliminar"), S(),
    N("MNU_EmergenteX_Cancelar", "Cancelar"),

    E("MNU_EmergenteXI", "EmergenteXI"),
    M("MNU_EmergenteXIEliminarMenu", "Eliminar Menu"),
    A(2, "MNU_EmergenteXIMenu", "(Menu)", PorEtiqueta), S(),
    C("MNU_EmergenteXI_EliminarTodos", "Eliminar todos los menús", "EliminarTodos"), S(),
    C("MNU_EmergenteXICancelar", "Cancelar", ""),

    E("MNU_EmergenteXII", "EmergenteXII"),
    C("EmergenteXII_EditarOrden", "Editar Orden", "EditarOrden"),
    C("EmergenteXII_FinalizarOrden", "Finalizar Orden", "FinalizarOrden"), S(),
    C("EmergenteXII_NuevaOrden", "Nueva Orden", "NuevaOrden"),
    C("EmergenteXII_CargarTareaDiaria", "Cargar Tarea", "CargarTareasDiarias"), S(),
    C("EmergenteXII_CambiarFechas", "Cambiar Fechas  Cronograma", "CambiarFechas"),
    C("EmergenteXII_CambiarCronograma", "Cambiar Cronograma ", "CambiarCronograma"),
    C("EmergenteXII_CambiarOrigen", "Cambiar Comprobante Origen", "CambiarOrigen"), S(),
    C("EmergenteXII_CambiarEstado", "Cambiar Estado", "CambiarEstado"),
    C("EmergenteXII_HistorialEstados", "Ver Historial Estados", "HistorialEstados"), S(),
    C("EmergenteXII_Eliminar", "Eliminar Ordenes Seleccionadas ", "EliminarOrdenes"), S(),
    C("EmergenteXII_SeleccionarTodas", "Seleccionar Todas", "SeleccionarTodas"), S(),
    C("EmergenteXII_Cancelar", "Cancelar", ""),

    E("MNU_EmergenteXIII", "EmergenteXIII"),
    M("Mnu_Campos", "Campos"), A(2, "Mnu_Campo", "...", PorEtiqueta),
    M("MNU_Operadores", "Operadores"), A(2, "MNU_Operador", "...", PorEtiqueta),
    M("MNU_OperadoresLogicos", "Operadores Lógicos"), A(2, "MNU_OperadorLogico", "...", PorEtiqueta), S(),
    C("MNU_EmergenteXIII_Cancelar", "Cancelar", ""),

    E("MNU_EmergenteXIV", "EmergenteXIV"),
    C("MNU_EmergenteXIV_Agenda", "Abrir Agenda", "Agenda"),
    C("MNU_EmergenteXIV_Sistema", "Información del Sistema", "Sistema"),
    C("MNU_EmergenteXIV_Red", "Nuevo PDV", "Red"),
    C("MNU_EmergenteXIV_Apagar", "Apagar el Monitor", "Apagar"), S(),
    N("MNU_EmergenteXIV_Cancelar", "Cancelar"),

    E("MNU_EmergenteXV", "EmergenteXV"),
    M("Vistas", "Vistas"),
    C2("MNU_View_Icono", "Icono", "Iconos"),
    C2("MNU_View_Icono_Pequeno", "Iconos Pequeños", "IconosPequeños"),
    C2("MNU_View_Lista", "Lista", "Lista"),
    C2("MNU_View_Reporte", "Reporte", "Reporte"),

    E("MNU_Emergente_XVI", "Emergente_XVI"),
    C("MNU_InsertaVentanaPersonalizada", "Insertar Nueva Ventana Personalizada", "Insertar"), S(),
    M("MNU_EliminaVentanaPersonalizada", "Eliminar Ventana Personalizada"),
    A(2, "MNU_VentanaPersonalizada", "(Vacio...)", PorEtiqueta),
    C("MNU_EmergenteXVI_Cancelar", "Cancelar", ""),

    E("MNU_Emergente_XV", "Emergente_XV"),
    C("MNU_Emergente_XV_VerDetalle", "Ver Detalle", "VerDetalle"),
    {1, T::Separador, "MNU_Emergente_XV_acasad", "-", "", SinPalabra, false, true},
    {1, T::Comando, "MNU_Emergente_XV_VerAsiento", "Ver Asiento", "VerAsiento", Ninguna, false, true}, S(),
    C("MNU_Emergente_XV_Cancelar", "Cancelar", ""),

    E("MNU_EmergenteXViIIi", "EmergenteXVIII"),
    C("MNU_EmergenteXViII_LetraDefault", "Establecer como Predeterminada", "EstablecerDefault"), S(),
    N("EmergenteXVIiI_Cancelar", "Cancelar"),

    E("MNU_EmergenteXXV", "EmergenteXXV"),
    C("MNU_EmergenteXXV_Depositar", "Depositar Cheques", "Depositar"), S(),
    C("MNU_EmergenteXXV_Cancelar", "Cancelar", ""),

    E("MNU_EmergenteXXVI", "EmergenteXXVI"),
    C("MNU_EmergenteXXVI_Editar", "Editar", "Editar"), S(),
    C("MNU_EmergenteXXVI_Cancelar", "Cancelar", "Cancelar"),

    E("MNU_EmergenteXXVIII", "EmergenteXXVIII"),
    C("MNU_EmergenteXXVIICambiaImporte", "Aplicar", "CambiarImporte"), S(),
    C("MNU_EmergenteXXVIICancelar", "Cancelar", ""),

    E("MNU_EmergenteXXIX", "EmergenteXXIX"),
    C("MNU_EmergenteXXIXReimprimir", "Reimprimir", "Reimprimir"),
    C("MNU_EmergenteXXIXEditarParte", "Ver Parte de Consumo", "EditarParte"), S(),
    C("MNU_EmergenteXXIXCancelar", "Cancelar", ""),

    E("mnu_EmergenteXXXI", "EmergenteXXXI"),
    C("MNU_EmergenteXXXIAsiento", "&Ver Asiento", "VerAsiento"),
    C("MNU_EmergenteXXXIRechazar", "&Rechazar", "Rechazar"), S(),
    N("MNU_EmergenteXXXICancelar", "&Cancelar"),

    E("mnu_EmergenteXXX", "EmergenteXXX"),
    C("MNU_EmergenteXXX_NoInformado", "Cambiar Importe", "cambiar"), S(),
    N("MNU_EmergenteXXX_Cancelar", "Cancelar"),

    E("mnu_emergenteXXXII", "EmergenteXXXII"),
    C("mnu_emergenteXXXII_Finalizar", "&Finalizar Nota de Pedido", "NP_Finalizar"),
    C("mnu_emergenteXXXII_Nueva", "&Nueva Nota de Pedido", "NP_Nueva"), S(),
    C("mnu_emergenteXXXII_Cancelar", "&Cancelar", "NP_Cancelar"),

    E("mnu_emergenteXXXIII", "EmergenteXXXIII"),
    C("mnu_emergenteXXXIII_Finalizar", "&Finalizar Tarea (Completada)", "FinalizarTarea"),
    C("mnu_emergenteXXXIII_Insertar", "&Insertar Tarea", "Insertar"),
    C("mnu_emergenteXXXIII_Editar", "&Editar Tarea Original", "Editar"),
    C("mnu_emergenteXXXIII_Usuario", "Cambiar &Técnico", "CambiaTecnico"),
    C("mnu_emergenteXXXIII_Imprimir", "&Imprimir Tarea", "Imprimir"), S(),
    C("Mnu_emergenteXXXIII_Cargar", "Cargar &Tarea", "CargarTareasDiarias"), S(),
    C("mnu_emergenteXXXIII_CambiarEstado", " Cambiar Estado", "CambiarEstado"),
    C("mnu_emergenteXXXIII_VerHistorial", "Ver Historial", "HistorialEstados"), S(),
    N("mnu_emergenteXXXIII_Cancelar", "&Cancelar"),

    E("mnu_EmergenteXXXIV", "EmergenteXXXIV"),
    C("mnu_EmergenteXXXIV_ArtSustituto", "&Cargar Artículo Sustituto", "ArtSustituto"), S(),
    C("mnu_EmergenteXXXIV_Cancelar", "Cancelar", ""),

    E("mnu_EmergenteXXXIIV", "EmergenteXXXIIV"),
    C("mnu_EmergenteXXXIIV_Nuevo", "&Nueva Novedad", "Nuevo"),
    C("mnu_EmergenteXXXIIV_Edit", "&Editar Novedad", "Edit"), S(),
    C("mnu_EmergenteXXXIIV_ConvertirTarea", "&Convertir en Tarea", "ConvertirTarea"), S(),
    C("mnu_EmergenteXXXIIV_Cancelar", "&Cancelar", ""),

    E("mnu_EmergenteZ1", "EmergenteZ1"),
    C("mnu_EmergenteZ1_MarcarSel", "&Marcar los registros seleccionados", "MarCarSel"), S(),
    C("mnu_EmergenteZ1_QuitarSel", "&Quitar de la conciliacion los registros seleccionados", "QuitarSel"), S(),
    C("mnu_EmergenteZ1_VerAsiento", "&Ver detalle del Comprobante", "VerComprobante"), S(),
    C("mnu_EmergenteZ1_Cancelar", "&Cancelar", "Cancelar"),

    E("mnuEmergenteConcBancarias", "EmergenteConcBancarias"),
    C("mnuConcCargarAsiento", "&Cargar Asiento", "Cargar"),
    C("mnuConcVerAsiento", "&Ver Asiento", "VerAsiento"),
    C("mnuConcExportar", "&Exportar Grilla", "Exportar"),
    C("mnuConcEliminar", "Eliminar de Conciliación", "Eliminar"),
    C("mnu_ConcCancelar", "Cancelar", ""),

    E("mnu_Reparto", "EmergenteReparto"),
    C("mnu_RepartoModificarNP", "Modificar Pedido", "Modificar"),
    C("mnu_RepartoAnularNP", "Anular Comprobante", "Anular"),
    C("mnu_RepartoGenerarRM", "Generar Remito", "GenerarRM"),
    C("mnu_RepartoCancelar", "Cancelar", ""),

    E("MNU_CRM", "MNU_CRM"),
    C("MNU_CRM_Reimpresion", "Reimprimir Comprobante por Pantalla", "Reimpresion"),
    C("MNU_CRM_Cancelar_Click", "Cancelar", ""),

    E("MENU_EMERGENTE_CONSULTA_SALDOS", "EMERGENTE_CONSULTA_SALDOS"),
    C("MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "Detalle de Comprobantes Pendientes", "ACCESO_A_COMPROBANTES"),
    C("MENU_EMERGENTE_CONSULTA_CTACTE", "Reporte Cuenta Corriente", "MENU_EMERGENTE_CONSULTA_CTACTE"),
    C("MENU_EMERGENTE_CONSULTA_CTACTERES", "Reporte Cuenta Corriente Resumido", "MENU_EMERGENTE_CONSULTA_CTACTERES"),
    C("MENU_EMERGENTE_CONSULTA_CH_CARTERA", "Consulta Cheques en Cartera", "ACCESO_A_CHEQUES_EN_CARTERA"), S(),
    C("MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS", "Ingresar Cobranzas", "ACCESO_A_PAGOS_COBRANZAS"), S(),
    C("MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA", "Ingreso a Cuenta", "ACCESO_A_CUENTA"),
    C("MENU_EMERGENTE_CONSULTA_SALDOS_CRM", "Ingreso a CRM del Cliente", "ACCESO_A_CRM"), S(),
    C("MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "Enviar e-Mail", "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL"), S(),
    C("MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR", "Cancelar", ""),

    E("MNU_EMERGENTE_COBRANZAS_GLOBALES", "EMERGENTE_COBRANZAS_GLOBALES"),
    C("MNU_EMERGENTE_COBRANZAS_GLOBALES_AGREGAR_CUOTAS", "Incrementar Cuotas", "INCREMENTAR_CUOTAS"),
    C("MNU_EMERGENTE_COBRANZAS_GLOBALES_ANULAR", "Anular Comprobante", "CobGlobales_Anular"), S(),
    C("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES", "Aplicar Cobranzas Anteriores / Pagos Parciales (CB)",
      "CobGlobales_AplicaAnteriores"),
    C("MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES_CBFP",
      "Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)", "CobGlobales_AplicaAnterioresCBFP"), S(),
    C("MNU_EMERGENTE_COBRANZAS_GLOBALES_CONSULTA_CLIENTE", "Consulta Cliente", "CobGlobales_ConsultaCliente"), S(),
    C("MNU_ConsultaPlanDePagos", "Consulta Plan De Pagos", "CONSULTA_PLAN_DE_PAGOS"),
    C("MNU_CobranzasGlobalesConsultaCancelacionCuotas", "Consulta Cancelación ", "CONSULTA_CANCELACION"),
    N("MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", "Cancelar"),

    E("MNU_EMERGENTE_COMANDA_RESERVAS", "EMERGENTE_COMANDA_RESERVAS"),
    C("Mnu_Confirmada", "Confirmada", "Confirmada"),
    C("Mnu_Cancelada", "Cancelada", "Cancelada"),
    C("Mnu_AsignarMesa", "Asginar Mesa", "AsignarMesa"),
};

// For an item array the row's title is not the entry's caption: it becomes element 0 with an empty
// tag. A(1, x, "(Tecnico)", ...) yields an empty entry caption and one element captioned
// "(Tecnico)". Visible is the inverse of oculta, and Enabled keeps EntradaMenu's default.
EntradaMenu DeFila(const FilaMenu& f) {
    EntradaMenu e;
    e.Tipo = f.tipo;
    e.Name = QString::fromUtf8(f.nombre);
    e.Caption = f.tipo == T::Arreglo ? QString() : QString::fromUtf8(f.titulo);
    e.Palabra = QString::fromUtf8(f.palabra);
    e.Accion = f.accion;
    e.Checked = f.marcada;
    e.Visible = !f.oculta;
    if (f.tipo == T::Arreglo) e.Elementos.push_back({QString::fromUtf8(f.titulo), QString()});
    return e;
}

// Depth-first and case-insensitive, in table order, over the entries and everything nested in
// them; the popups themselves are included when it is called on the popup list. Entries with an
// empty name, such as separators made by S(), never match. When two entries share a name, the
// first in table order wins.
EntradaMenu* Busca(std::vector<EntradaMenu>& entradas, const QString& nombre) {
    for (EntradaMenu& e : entradas) {
        if (!e.Name.isEmpty() && e.Name.compare(nombre, Qt::CaseInsensitive) == 0) return &e;
        if (EntradaMenu* hallada = Busca(e.Entradas, nombre)) return hallada;
    }
    return nullptr;
}

// Whether the item can be chosen in that popup as it stands: it belongs to
// it, it and the submenu holding it are shown and enabled, and the element
// exists.
bool Elegible(const EntradaMenu& menu, const QString& nombre, int indice) {
    for (const EntradaMenu& e : menu.Entradas) {
        // A hidden or disabled entry stops the search for its whole branch, so nothing inside a
        // disabled submenu is eligible.
        if (!e.Visible || !e.Enabled) continue;
        if (e.Tipo == T::Submenu) {
            if (Elegible(e, nombre, indice)) return true;
            continue;
        }
        // A matching separator is neither a command nor an array, so the loop goes on and yields
        // false unless a later entry matches.
        if (e.Name.compare(nombre, Qt::CaseInsensitive) != 0) continue;
        if (e.Tipo == T::Comando) return true;
        // Only the element at that index counts. For an array with elements 0 and 1, index 2 or -1
        // is refused, and so is element 1 while it is hidden or disabled.
        if (e.Tipo == T::Arreglo)
            return indice >= 0 && indice < int(e.Elementos.size()) && e.Elementos[size_t(indice)].Visible &&
                   e.Elementos[size_t(indice)].Enabled;
    }
    return false;
}

// Mirrors the entry tree into Qt menus and skips hidden entries. Every action carries the
// properties entrada and indice, which Presenta reads back to tell what was chosen; a command's
// indice is always 0.
void LlenaMenuQt(QMenu* menu, const EntradaMenu& origen) {
    for (const EntradaMenu& e : origen.Entradas) {
        if (!e.Visible) continue;
        switch (e.Tipo) {
        case T::Separador: menu->addSeparator(); break;
        case T::Submenu: {
            QMenu* sub = menu->addMenu(e.Caption);
            sub->setObjectName(e.Name);
            sub->setEnabled(e.Enabled);
            LlenaMenuQt(sub, e);
            break;
        }
        case T::Comando: {
            QAction* a = menu->addAction(e.Caption);
            a->setObjectName(e.Name);
            // An action is checkable only while its entry is checked, so unchecked entries show no
            // check mark at all.
            a->setCheckable(e.Checked);
            a->setChecked(e.Checked);
            a->setEnabled(e.Enabled);
            a->setProperty("entrada", e.Name);
            a->setProperty("indice", 0);
            break;
        }
        case T::Arreglo:
            // Each visible element becomes its own action under the array's name. The stored index
            // is the element's position in Elementos, so hidden elements do not shift the rest:
            // elements 0, 1 (hidden) and 2 give actions with indices 0 and 2.
            for (size_t i = 0; i < e.Elementos.size(); ++i) {
                const ElementoMenu& el = e.Elementos[i];
                if (!el.Visible) continue;
                QAction* a = menu->addAction(el.Caption);
                a->setObjectName(e.Name);
                a->setCheckable(el.Checked);
                a->setChecked(el.Checked);
                // An element's action is enabled only when both the element and its array are.
                a->setEnabled(e.Enabled && el.Enabled);
                a->setProperty("entrada", e.Name);
                a->setProperty("indice", int(i));
            }
            break;
        // The tree never holds a popup as an entry of another one, so this case adds nothing.
        case T::Emergente: break;
        }
    }
}

class PresentadorQt : public PresentadorMenus {
public:
    EleccionMenu Presenta(const EntradaMenu& emergente, QWidget* ventana, std::optional<QPoint> posicion) override {
        // Without a QApplication, as under a bare QCoreApplication, no menu can be shown; the
        // empty choice is then read as a dismissal.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
        // The Qt menu lives only for this call; the unique_ptr deletes it once exec returns.
        std::unique_ptr<QMenu> menu(CreaMenuQt(emergente, ventana));
        QPoint donde = QCursor::pos();
        // A given position is in the window's coordinates and is mapped to the screen; without a
        // window it is taken as a screen position. Without a position the menu opens at the mouse
        // pointer.
        if (posicion) donde = ventana ? ventana->mapToGlobal(*posicion) : *posicion;
        QAction* elegida = menu->exec(donde);
        // Escape or a click outside the menu gives no action, which becomes an empty choice.
        if (!elegida) return {};
        return {elegida->property("entrada").toString(), elegida->property("indice").toInt()};
    }
};

// Used whenever gPresentador is null.
PresentadorQt gPresentadorPorDefecto;
PresentadorMenus* gPresentador = nullptr;
// Built lazily by gFrmMenus and dropped by DescargaFrmMenus.
std::unique_ptr<FrmMenus> gMenus;

}  // namespace

// Returns the new element's index. On an array that holds only the table's element 0, the first
// call returns 1.
int EntradaMenu::AgregaElemento(const QString& caption, const QString& tag) {
    Elementos.push_back({caption, tag});
    return int(Elementos.size()) - 1;
}

// The pointer is not owned. Passing nullptr brings back the Qt presenter.
void EstablecePresentadorMenus(PresentadorMenus* presentador) { gPresentador = presentador; }
PresentadorMenus& PresentadorMenusActual() { return gPresentador ? *gPresentador : gPresentadorPorDefecto; }

QMenu* CreaMenuQt(const EntradaMenu& emergente, QWidget* padre) {
    auto* menu = new QMenu(padre);
    menu->setObjectName(emergente.Name);
    menu->setTitle(emergente.Caption);
    LlenaMenuQt(menu, emergente);
    return menu;
}

// Installs itself for its lifetime and puts back the presenter it replaced, so nested scripted
// presenters must be destroyed in the reverse order of their creation.
PresentadorMenusGuionado::PresentadorMenusGuionado() : anterior_(gPresentador) { gPresentador = this; }
PresentadorMenusGuionado::~PresentadorMenusGuionado() { gPresentador = anterior_; }

// Queues one answer for the next showing of that popup; answers for different popups may be queued
// in any order.
void PresentadorMenusGuionado::Espera(const QString& emergente, const QString& entrada, int indice) {
    cola_.push_back({emergente, {entrada, indice}});
}

// Takes the first queued answer whose popup name matches case-insensitively, wherever it sits in
// the queue, and removes it, so two answers for the same popup are used in queueing order. Every
// popup shown goes into Mostrados. A popup with no queued answer goes into Inesperados, is
// reported through AlFallar when that is set, and is dismissed with an empty choice.
EleccionMenu PresentadorMenusGuionado::Presenta(const EntradaMenu& emergente, QWidget*, std::optional<QPoint>) {
    Mostrados << emergente.Name;
    for (auto it = cola_.begin(); it != cola_.end(); ++it) {
        if (it->emergente.compare(emergente.Name, Qt::CaseInsensitive) == 0) {
            EleccionMenu e = it->eleccion;
            cola_.erase(it);
            return e;
        }
    }
    Inesperados << emergente.Name;
    if (AlFallar) AlFallar(QStringLiteral("Menú inesperado: ") + emergente.Name);
    return {};
}

// A level-0 row starts a popup, a level-1 row is appended to the last popup, and a level-2 row to
// the last entry of that popup, so a level-2 row must follow a submenu row. Form_Load runs only
// once the tree is complete.
FrmMenus::FrmMenus() {
    for (const FilaMenu& f : kTabla) {
        if (f.nivel == 0) {
            emergentes_.push_back(DeFila(f));
        } else if (f.nivel == 1) {
            emergentes_.back().Entradas.push_back(DeFila(f));
        } else {
            emergentes_.back().Entradas.back().Entradas.push_back(DeFila(f));
        }
    }
    Form_Load();
}

EntradaMenu* FrmMenus::Entrada(const QString& nombre) {
    // An empty name finds nothing, rather than matching one of the unnamed separators.
    if (nombre.isEmpty()) return nullptr;
    return Busca(emergentes_, nombre);
}

EntradaMenu& FrmMenus::Item(const QString& nombre) {
    EntradaMenu* e = Entrada(nombre);
    // Throws Falla 5 for an unknown name instead of returning null.
    if (!e) throw Falla(5, QStringLiteral("El menú no tiene un elemento llamado ") + nombre);
    return *e;
}

void FrmMenus::Click(const QString& nombre, int indice) {
    EntradaMenu& e = Item(nombre);
    // A popup, submenu or separator takes neither of these branches and returns early, so Salir is
    // not called for it either.
    if (e.Tipo == T::Arreglo) {
        // An index outside Elementos throws Falla 340 before PRespuesta is touched.
        if (indice < 0 || indice >= int(e.Elementos.size()))
            throw Falla(340, QStringLiteral("El elemento de la matriz de controles no existe"));
        const ElementoMenu& el = e.Elementos[size_t(indice)];
        // With PorTitulo the answer is the element's caption without its outer spaces, so "
        // Caption " gives "Caption". Otherwise it is the element's tag, which is empty for the
        // table's element 0.
        PRespuesta = (e.Accion & PorTitulo) ? el.Caption.trimmed() : el.Tag;
    } else if (e.Tipo == T::Comando) {
        // SeMarca only sets the check. Nothing here clears it, so it stays until the tree is
        // rebuilt.
        if (e.Accion & SeMarca) e.Checked = true;
        // Without SinPalabra the word replaces PRespuesta even when it is empty, as with most
        // Cancelar rows. With SinPalabra, PRespuesta keeps its earlier value.
        if (!(e.Accion & SinPalabra)) PRespuesta = e.Palabra;
    } else {
        return;  // popups, submenus and separators have no action
    }
    // Salir runs last, after PRespuesta has been set.
    if (e.Accion & Sale) Salir();
}

bool FrmMenus::PopupMenu(const QString& emergente, QWidget* ventana, std::optional<QPoint> posicion) {
    EntradaMenu* menu = nullptr;
    // Only top-level popups are searched, case-insensitively. The loop does not stop at the first
    // match, so when two popups share a name the last one is used.
    for (EntradaMenu& e : emergentes_)
        if (e.Name.compare(emergente, Qt::CaseInsensitive) == 0) menu = &e;
    if (!menu) throw Falla(5, QStringLiteral("El menú no tiene un menú emergente llamado ") + emergente);
    const EleccionMenu eleccion = PresentadorMenusActual().Presenta(*menu, ventana, posicion);
    // The presenter's answer is checked against this popup as it stands now. A scripted answer
    // naming a hidden, disabled or foreign entry, or a missing element, counts as a dismissal and
    // returns false.
    if (eleccion.Entrada.isEmpty() || !Elegible(*menu, eleccion.Entrada, eleccion.Indice)) return false;
    Click(eleccion.Entrada, eleccion.Indice);
    return true;
}

FrmMenus& gFrmMenus() {
    // Builds the menus on the first call; later calls return the same object until
    // DescargaFrmMenus.
    if (!gMenus) gMenus = std::make_unique<FrmMenus>();
    return *gMenus;
}

// The next gFrmMenus call rebuilds the tree from the table, so checks, added elements and other
// changes are lost.
void DescargaFrmMenus() { gMenus.reset(); }

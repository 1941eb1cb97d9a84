#include "LineasBrisomar.h"
#include "FrmBrisomar.h"
#include "FrmBrisomarVista.h"
#include "ValidaBrisomar.h"
#include "numbering/ModStock.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/ui/CajaTexto.h"
#include "platform/ui/ModeloGrilla.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

LineasBrisomar::LineasBrisomar(FrmBrisomar& ventana)
    : QObject(&ventana), f(ventana), editor(ventana.MSFlexGrid2, ventana.txtEdit2) {
    setObjectName(QStringLiteral("LineasBrisomar"));
    for (int c = 0; c < 16; ++c) {
        const VinculoColumna v = VinculoDe(c);
        if (!v.campo.isEmpty()) editor.Vinculos.insert(c, v);
    }
    editor.PuedeEditar = [this](int fila, int col) { return PuedeEditar(fila, col); };
    editor.Valida = [this] {
        f.CampoValida(f.txtEdit2);
        if (f.HayError()) rehusado_ = f.txtEdit2.Text();
        else rehusado_.reset();
        return f.HayError();
    };
    editor.DespuesDeValidar = [this] { MuestraDatosLinea(); };
    editor.MueveConEnter = [this] { MueveConEnter(); };
    editor.AlTomarFocoGrilla = [this] { MSFlexGrid2_GotFocus(); };
    editor.AlVincular = [this] { ActivaConsulta(); };
    Grilla& g = f.MSFlexGrid2;
    connect(&g, &Grilla::LeaveCell, this, &LineasBrisomar::MSFlexGrid2_LeaveCell);
    connect(&g, &Grilla::EnterCell, this, &LineasBrisomar::MSFlexGrid2_EnterCell);
    connect(&g, &Grilla::RowColChange, this, &LineasBrisomar::MSFlexGrid2_RowColChange);
}

VinculoColumna LineasBrisomar::VinculoDe(int col) {
    switch (col) {
    case Articulo: return {QStringLiteral("idarticulo"), QStringLiteral("V_MA_ARTICULOS"), 25};
    case Descripcion: return {QStringLiteral("DESCRIPCION"), {}, 0};
    case Unidad: return {QStringLiteral("IDUNIDAD"), QStringLiteral("V_TA_UNIDAD"), 4};
    case Cantidad: return {QStringLiteral("CANTIDAD"), {}, 0};
    case Cliente: return {QStringLiteral("Cliente"), {}, 200};
    case Ot: return {QStringLiteral("Ot"), {}, 200};
    case TcOrigen: return {QStringLiteral("TcOrigen"), QStringLiteral("TCOrigen"), 4};
    case CpteOrigen: return {QStringLiteral("CPTEORIGEN"), QStringLiteral("CPTEORIGEN"), 13};
    default: return {};
    }
}

void LineasBrisomar::TextPropiedades(CampoTexto& texto, int columna) {
    const VinculoColumna v = VinculoDe(columna);
    texto.DataField = v.campo;
    texto.Tag = v.tabla;
    texto.SetMaxLength(v.largo);
}

bool LineasBrisomar::EsGrillaLineas() const {
    return EsNombre<"msflexgrid2">(f.MSFlexGrid2.Name);
}

bool LineasBrisomar::PuedeEditar(int fila, int col) const {
    if (f.SolicitudCargada) return false;
    if (!EsGrillaLineas()) return true;
    const QStringView articulo = SinBlancosExtremos(f.MSFlexGrid2.TextoCelda(fila, Articulo));
    switch (col) {
    case Descripcion: return articulo == u"*";
    case CodBarra: case Marca: case Presentacion: case Unidad: case UnidadBase: return false;
    // Figures the program reads, which the quantity check relies on.
    case Stock: case Reserva: return false;
    case Cantidad: case Cliente: case Ot: return !articulo.isEmpty();
    case Articulo: return !f.pEsParteEgreso;
    default: return true;
    }
}

void LineasBrisomar::ActivaConsulta() {
    f.HabilitaPropiedad(5, !f.txtEdit2.Tag.isEmpty() && !f.SolicitudCargada);
}

void LineasBrisomar::MsflexGridEdt(int KeyAscii) {
    editor.SoloLectura = f.SolicitudCargada;
    try {
        editor.Abre(KeyAscii);
    } catch (const std::exception&) {
        // a step that fails is passed over, as the editor's opening does
    }
}

void LineasBrisomar::EditKeyCode(int KeyCode) {
    editor.SoloLectura = f.SolicitudCargada;
    try {
        editor.TeclaConfirmada(KeyCode);
    } catch (const std::exception& e) {
        const Falla falla = ComoFalla(e);
        if (falla.Numero != 5) gFunciones().MensajeError(falla, QStringLiteral("EditKeyCode"));
    }
}

void LineasBrisomar::SiguienteLinea() {
    Grilla& g = f.MSFlexGrid2;
    if (g.Row() < g.Rows() - 1) {
        const int fila = g.Row() + 1;
        g.MueveA(fila, g.TextMatrix(fila, Articulo).isEmpty() ? Articulo : Cantidad);
    } else {
        g.SetRows(g.Rows() + 1);
        g.MueveA(g.Rows() - 1, Articulo);
    }
}

void LineasBrisomar::MueveConEnter() {
    Grilla& g = f.MSFlexGrid2;
    const int col = g.Col();
    const bool lineas = EsGrillaLineas();
    const int ultima = lineas ? CpteOrigen : 0;
    // The stock columns after the last editable one go to the next line too.
    if (col == ultima || (lineas && col > ultima)) {
        SiguienteLinea();
        return;
    }
    if (!lineas) {
        if (col + 1 < g.Cols()) g.SetCol(col + 1);
        else SiguienteLinea();
        return;
    }
    switch (col) {
    case Articulo:
        g.SetCol(SinBlancosExtremos(g.TextoCelda(g.Row(), Articulo)) == u"*" ? Descripcion : Cantidad);
        if (f.ChkCrAuto.Value) SiguienteLinea();
        break;
    case Descripcion: g.SetCol(Cantidad); break;
    case Cantidad: g.SetCol(Cliente); break;
    case Cliente: g.SetCol(Ot); break;
    case Ot:
        SiguienteLinea();
        g.SetCol(Cliente);
        break;
    default: g.SetCol(col + 1); break;
    }
}

void LineasBrisomar::MsflexKey(int KeyCode) {
    if (f.SolicitudCargada) return;
    Grilla& g = f.MSFlexGrid2;
    bool fin = false;
    while (!fin) {
        fin = true;
        try {
            switch (KeyCode) {
            case Tecla::Suprimir:
                if (g.Rows() < 2) break;
                if (g.Row() > 1) g.RemoveItem(g.Row());
                else LimpiaFilaGrilla(g, g.Row(), 0);
                break;
            case Tecla::Fin:
                if (EnviaTab) EnviaTab();
                break;
            case Tecla::Insertar:
                g.AddItem(QString(), g.Row());
                break;
            default: break;
            }
        } catch (const std::exception& e) {
            if (gFunciones().MensajeError(e, QStringLiteral("MSFlexGrid1_KeyDown")) == 4) fin = false;
        }
    }
    MuestraDatosLinea();
}

void LineasBrisomar::MuestraDatosLinea() {
    // While a load feeds the lines the window is not drawn: the status bar
    // would be written for every line and seen for none. The load shows the
    // line it ends on when it ends.
    if (EditorCelda::CargaMasiva::Activa()) return;
    Grilla& g = f.MSFlexGrid2;
    const int fila = g.Row();
    try {
        // read in place: writing the status bar changes no cell
        const auto celda = [&](int c) -> const QString& { return g.TextoCelda(fila, c); };
        f.StatusBar1[0] = celda(CodBarra);
        f.StatusBar1[1] = celda(Marca);
        f.StatusBar1[2] = celda(Presentacion);
        // A line whose quantity is not a number yet (an article just typed)
        // shows no equivalence; it is the common case in a load, so it is
        // not raised as a fault.
        double cantidad = 0;
        if (EsNumeroBrisomar(celda(Cantidad), &cantidad))
            f.StatusBar1[3] = TextoEquivalencia(celda(Articulo), celda(Unidad), cantidad, celda(UnidadBase));
        else if (f.StatusBar1.size() > 3)
            f.StatusBar1[3].clear();
    } catch (const std::exception&) {
        if (f.StatusBar1.size() > 3) f.StatusBar1[3].clear();
    }
    emit f.Cambiado();
}

// ---- Event handlers ------------------------------------------------------------

void LineasBrisomar::MSFlexGrid2_Click() {
    f.CampoActivo = &f.txtEdit2;
    editor.Vincula(f.MSFlexGrid2.Col());
}

void LineasBrisomar::MSFlexGrid2_EnterCell() {
    f.CampoActivo = &f.txtEdit2;
    if (!editor.Abierto()) f.txtEdit2.SetText(QString());
    editor.Vincula(f.MSFlexGrid2.Col());
}

void LineasBrisomar::MSFlexGrid2_LeaveCell() {
    if (!editor.Abierto()) return;
    // The cell is being left by code (the clerk's clicks and keys settle the
    // editor before they move anything): the text is judged as Enter judges
    // it, and one refused (told now, or already when it was confirmed) is
    // dropped, since the editor cannot stay over a cell that is no longer
    // current.
    if ((rehusado_ && *rehusado_ == f.txtEdit2.Text()) || !editor.Confirma()) editor.Cancela();
    rehusado_.reset();
    f.CampoActivo = &f.txtEdit2;
    editor.Vincula(f.MSFlexGrid2.Col());
}

void LineasBrisomar::MSFlexGrid2_RowColChange() { MuestraDatosLinea(); }

void LineasBrisomar::MSFlexGrid2_GotFocus() {
    f.CampoActivo = &f.txtEdit2;
    editor.Vincula(f.MSFlexGrid2.Col());
    // The grid takes the keyboard back (a mnemonic, a click, code): the text
    // is settled through its cell's check; refused, the keyboard goes back to
    // the editor with the text selected.
    if (editor.Abierto()) editor.Confirma();
}

void LineasBrisomar::MSFlexGrid2_KeyDown(int& KeyCode, int /*Shift*/) {
    MsflexKey(KeyCode);
    f.CampoActivo = &f.txtEdit2;
    editor.Vincula(f.MSFlexGrid2.Col());
}

void LineasBrisomar::MSFlexGrid2_KeyPress(int& KeyAscii) { MsflexGridEdt(KeyAscii); }

void LineasBrisomar::MSFlexGrid2_DblClick() { MsflexGridEdt(Tecla::Espacio); }

void LineasBrisomar::txtEdit2_GotFocus() {
    f.CampoActivo = &f.txtEdit2;
    editor.Vincula(f.MSFlexGrid2.Col());
    f.txtEdit2.SetBackColor(gCFondo);
    f.txtEdit2.SetForeColor(gCLetra);
}

void LineasBrisomar::txtEdit2_LostFocus() {
    f.txtEdit2.SetBackColor(0xFFFFFF);
    f.txtEdit2.SetForeColor(0);
}

void LineasBrisomar::txtEdit2_KeyDown(int& KeyCode, int /*Shift*/) {
    editor.SoloLectura = f.SolicitudCargada;
    try {
        // An advance key is the window's: it does not reach the box.
        if (editor.TeclaEnEditor(KeyCode)) KeyCode = 0;
    } catch (const std::exception& e) {
        KeyCode = 0;
        const Falla falla = ComoFalla(e);
        if (falla.Numero != 5) gFunciones().MensajeError(falla, QStringLiteral("EditKeyCode"));
    }
}

void LineasBrisomar::txtEdit2_KeyPress(int& KeyAscii) {
    if (f.MSFlexGrid2.Col() > 0) editor.FiltraDecimal(KeyAscii);
}

// ---- Plugging in ---------------------------------------------------------------

LineasBrisomar* LineasDe(FrmBrisomar& ventana) { return ventana.findChild<LineasBrisomar*>(QStringLiteral("LineasBrisomar")); }

LineasBrisomar& EnlazaLineas(FrmBrisomar& ventana) {
    if (LineasBrisomar* l = LineasDe(ventana)) return *l;
    auto* l = new LineasBrisomar(ventana);
    EnlacesSolicitud& e = ventana.Enlaces;
    e.CampoValida = [](FrmBrisomar& v, CampoTexto& caja) { CampoValidaBrisomar(v, caja); };
    e.MSFlexGrid2_DblClick = [l](FrmBrisomar&) { l->MSFlexGrid2_DblClick(); };
    e.txtEdit2_KeyDown = [l](FrmBrisomar&, int& codigo, int mayusculas) { l->txtEdit2_KeyDown(codigo, mayusculas); };
    e.AsientaEdicion = [l](FrmBrisomar&) { return l->editor.Confirma(); };
    const auto previo = e.AlInicializarGrids;
    e.AlInicializarGrids = [l, previo](FrmBrisomar& v) {
        if (previo) previo(v);
        // A fresh grid starts on the first line's article.
        v.MSFlexGrid2.MueveA(1, LineasBrisomar::Articulo);
        l->MuestraDatosLinea();
    };
    return *l;
}

LineasBrisomar& EnlazaLineas(FrmBrisomar& ventana, FrmBrisomarVista& vista) {
    LineasBrisomar& l = EnlazaLineas(ventana);
    VistaGrilla* g = vista.Lineas();
    CajaTexto* caja = g->Editor();
    if (!caja) caja = g->EnlazaEditor(ventana.txtEdit2);
    LineasBrisomar* p = &l;
    g->AlClic = [p] { p->MSFlexGrid2_Click(); };
    g->AlDobleClic = [p] { p->MSFlexGrid2_DblClick(); };
    g->AlTomarFoco = [p] { p->MSFlexGrid2_GotFocus(); };
    g->AlTeclaAbajo = [p](int& codigo, int mayusculas) { p->MSFlexGrid2_KeyDown(codigo, mayusculas); };
    g->AlTeclaPulsada = [p](int& caracter) {
        // Delete types no character on the grid.
        if (caracter == 127) return;
        p->MSFlexGrid2_KeyPress(caracter);
    };
    // The barcode and the origin voucher are read whole: their columns are
    // at least as wide as a 13-character identifier in the grid's font.
    // Every title, a three-letter unit and a ten-letter brand show whole too,
    // and the whole row fits the window: the description gives up what the
    // others took, down to a third of its design width, and takes the room
    // they leave on a wider screen.
    const auto anchos = [g](FrmBrisomar& v) {
        Grilla& grilla = v.MSFlexGrid2;
        const QFontMetrics fm(g->font());
        const auto ancho = [&fm](const QString& t) { return (fm.horizontalAdvance(t) + 14) * Grilla::TwipsPorPixel; };
        const auto alMenos = [&grilla](int c, int minimo) {
            if (c < grilla.Cols() && grilla.ColWidth(c) > 0 && grilla.ColWidth(c) < minimo) grilla.SetColWidth(c, minimo);
        };
        for (int c : {10, 13}) alMenos(c, ancho(QStringLiteral("0000000000000")));
        for (int c = 0; c < grilla.Cols(); ++c) alMenos(c, ancho(grilla.TextMatrix(0, c)));
        alMenos(LineasBrisomar::Unidad, ancho(QStringLiteral("PAR")));
        alMenos(LineasBrisomar::Marca, ancho(QStringLiteral("MMMMMMMMMM")));
        if (grilla.Cols() <= LineasBrisomar::Descripcion) return;
        // The grid's own width once it is on screen; before that, the screen's
        // (the window lives maximised).
        int disponible = g->isVisible() ? g->viewport()->width() : 0;
        if (disponible <= 0 && g->screen()) disponible = g->screen()->availableGeometry().width() - 12;
        disponible -= g->verticalScrollBar()->sizeHint().width();
        int total = 0;
        for (int c = 0; c < grilla.Cols(); ++c)
            if (grilla.ColWidth(c) > 0) total += (grilla.ColWidth(c) + Grilla::TwipsPorPixel / 2) / Grilla::TwipsPorPixel;
        const int sobra = total - disponible;
        const int descripcion = grilla.ColWidth(LineasBrisomar::Descripcion);
        if (descripcion > 0)
            grilla.SetColWidth(LineasBrisomar::Descripcion,
                               std::max(descripcion / 3, descripcion - sobra * Grilla::TwipsPorPixel));
    };
    const auto previo = ventana.Enlaces.AlInicializarGrids;
    ventana.Enlaces.AlInicializarGrids = [previo, anchos](FrmBrisomar& v) {
        if (previo) previo(v);
        anchos(v);
    };
    anchos(ventana);
    // The current line stays in sight whole, above the horizontal scroll bar
    // the grid's own height does not count; also when the grid is shown
    // anew (a bulk load ends so), which puts the view back at its top row.
    const auto enVista = [g] {
        if (g->currentIndex().isValid()) g->scrollTo(g->currentIndex(), QAbstractItemView::EnsureVisible);
    };
    QObject::connect(&ventana.MSFlexGrid2, &Grilla::PosicionCambiada, g, enVista);
    QObject::connect(&ventana.MSFlexGrid2, &Grilla::EstructuraCambiada, g, enVista);
    l.EnviaTab = [g] {
        auto* tab = new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::postEvent(g, tab);
    };
    caja->AlTomarFoco = [p] { p->txtEdit2_GotFocus(); };
    caja->AlPerderFoco = [p] { p->txtEdit2_LostFocus(); };
    caja->AlTeclaAbajo = [p](int& codigo, int mayusculas) { p->txtEdit2_KeyDown(codigo, mayusculas); };
    caja->AlTeclaPulsada = [p](int& caracter) { p->txtEdit2_KeyPress(caracter); };
    // The focus colours show under the skin's style sheet as well.
    CampoTexto& c = ventana.txtEdit2;
    // The rule is written anew only when the colours changed: the box
    // changes many times a line in a load, its colours only with the focus.
    auto colores = [caja, &c, fondo = -1L, letra = -1L]() mutable {
        if (c.BackColor() == fondo && c.ForeColor() == letra) return;
        fondo = c.BackColor();
        letra = c.ForeColor();
        const QString regla = QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                                  .arg(ModeloGrilla::ColorDe(c.BackColor()).name(), ModeloGrilla::ColorDe(c.ForeColor()).name());
        if (caja->styleSheet() != regla) caja->setStyleSheet(regla);
    };
    QObject::connect(&c, &CampoTexto::Cambiado, caja, colores);
    colores();
    return l;
}

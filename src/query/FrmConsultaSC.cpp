/*
 * Lists requisitions and shows the lines of the one the user picks. The constructor builds the
 * text boxes from kCajas. Form_Load sets the table and selected fields and calls Inicializa, which
 * opens rsTabla and clears both grids. CmdBuscar_Click turns the filter boxes into SQL and fills
 * MSFlexGrid1. Double-clicking a row fills the header boxes and MSFlexGrid2 from BRISOMARDET and
 * the article tables, and MuestraDatosLinea copies the current line's hidden columns to the status
 * bar. Text boxes are validated by CampoValida when an advance key is pressed, and most actions
 * end in Avisa so the shown window can refresh.
 */
#include "FrmConsultaSC.h"
#include "ModExportarExcel.h"
#include "lookup/BuscaArticulo.h"
#include "lookup/BuscaRegistro.h"
#include "lookup/DefineCamposConsulta.h"
#include "lookup/SubConsultaLike.h"
#include "numbering/ClsCmnCptes.h"
#include "numbering/ModStock.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/PideFecha.h"
#include "platform/ui/Teclas.h"
#include "startup/ArmaSql.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/ImpresorReportes.h"
#include "startup/Rutinas.h"
#include <QHash>
#include <QRegularExpression>

namespace {

const QString kAtencion = QStringLiteral("Atención");
const QString kAvisoValida = QStringLiteral("Aviso al operador...");
const QString kFechaInvalida = QStringLiteral("La Fecha Ingresada no es válida!!!");

// Compares ignoring case, so the tags "fecha", "Fecha" and "FECHA" all take the same branch.
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A filter date: day, month and year, and a real date (31/02 is none).
bool LeeFechaFiltro(const QString& texto, QDate& fecha) {
    // The shape check accepts /, . or - as separators and a two- or four-digit year, so "5-3-24"
    // passes while "2024/03/05" does not. LeeFecha then rejects a well-shaped but impossible date.
    static const QRegularExpression forma(QStringLiteral(R"(^\d{1,2}[/.-]\d{1,2}[/.-](\d{2}|\d{4})$)"));
    QDateTime f;
    if (!forma.match(texto).hasMatch() || !LeeFecha(texto, &f)) return false;
    fecha = f.date();
    return true;
}

// "0000" / "00000000": a number gets leading zeros, other text stays.
QString CerosIzquierda(const QString& valor, int ancho) {
    // Only an all-digit value is padded. Text such as "A12" is returned untouched.
    static const QRegularExpression digitos(QStringLiteral(R"(^\d+$)"));
    if (!digitos.match(valor).hasMatch()) return valor;
    QString v = valor;
    while (v.size() > ancho && v.startsWith(QLatin1Char('0'))) v.remove(0, 1);
    // Leading zeros beyond the width are dropped first: "000123" at width 4 becomes "0123", and
    // "12" becomes "0012". A longer number with no leading zero, such as "12345", stays as it is
    // because rightJustified is not asked to truncate.
    return v.rightJustified(ancho, QLatin1Char('0'));
}

// The text a field shows in a grid cell: null as empty.
QString Texto(const Recordset& rs, const QString& campo) { return gFunciones().ValorNoNulo(rs.Fields(campo)).Texto(); }

// One text box's settings: its slot in TxtFields, its DataField, and a Tag that cmdConsultar uses
// to choose the lookup. It also holds the maximum length, whether the box is locked, and its
// tooltip.
struct DefCaja {
    int indice;
    const char* campo;
    const char* tag;
    int largo;
    bool bloqueada;
    const char* ayuda;
};
// In index order; index 10 is not used.
const DefCaja kCajas[] = {
    {0, "FechaDesde", "fecha", 10, false, ""},
    {1, "FechaHasta", "fecha", 10, false, ""},
    {2, "Detalle", "", 50, false, "Ingrese parte de la descripcion del producto buscado..."},
    {3, "FECHA", "Fecha", 10, true, ""},
    {4, "FECHACOMPROMETIDO", "Fecha", 10, true, ""},
    {5, "Comentario", "", 250, true, ""},
    {6, "Proveedor", "VT_PROVEEDORES", 250, true, ""},
    {7, "LETRA", "", 1, true, ""},
    {8, "NUMERO", "", 8, true, ""},
    {9, "SUCURSAL", "", 4, true, ""},
    {11, "ProveedorSug", "VT_PROVEEDORES", 15, false, "[F5] Consulta - Ingrese el codigo del proveedor buscado"},
};

// The window MuestraConsultaSolicitudes is showing. It is null while none is shown.
FrmConsultaSC* gAbierta = nullptr;

}  // namespace

FrmConsultaSC::FrmConsultaSC() {
    // The array is indexed by the boxes' indexes; index 10 has no box.
    TxtFields.fill(nullptr, 12);
    // cajas_ owns each box, while TxtFields keeps a plain pointer at the box's index. Slot 10
    // stays null, which is why the focus and key handlers check for null.
    for (const DefCaja& d : kCajas) {
        auto c = std::make_unique<CampoTexto>(QStringLiteral("TxtFields"), d.indice);
        c->DataField = QString::fromUtf8(d.campo);
        c->Tag = QString::fromUtf8(d.tag);
        c->SetMaxLength(d.largo);
        c->SetLocked(d.bloqueada);
        c->SetToolTipText(QString::fromUtf8(d.ayuda));
        TxtFields[d.indice] = c.get();
        cajas_.push_back(std::move(c));
    }
    // Both grids start with no fixed columns and two rows. MSFlexGrid1 has the 10 columns
    // CargaSolicitudes fills, and MSFlexGrid2 has the 15 that the line view uses.
    MSFlexGrid1.SetFixedCols(0);
    MSFlexGrid1.SetCols(10);
    MSFlexGrid1.SetRows(2);
    MSFlexGrid2.SetFixedCols(0);
    MSFlexGrid2.SetCols(15);
    MSFlexGrid2.SetRows(2);
}

FrmConsultaSC::~FrmConsultaSC() = default;

CampoTexto* FrmConsultaSC::Caja(const QString& campo) const {
    // Gives null when IndiceCampo finds no box. Several callers dereference the result at once, so
    // the names they pass must resolve.
    const int i = Campos.IndiceCampo(campo, TxtFields);
    return i < 0 ? nullptr : TxtFields[i];
}

void FrmConsultaSC::Avisa() {
    // The handler is optional, so a window with nothing hooked still works.
    if (AlCambiar) AlCambiar();
}

// ---- Opening, search, print, export, closing ----------------------------------------

void FrmConsultaSC::Form_Load() {
    // Must run before a search: AbrirRecordset uses TablaActiva, and ArmaSqlSolicitudes puts
    // CamposSolicitud at the head of its SELECT.
    TablaActiva = QStringLiteral("BRISOMAR");
    CamposSolicitud = QStringLiteral(
        "BRISOMAR.NroSolicitud, BRISOMAR.FechaCarga,BRISOMAR.FechaComprometido,BRISOMAR.Usuario,BRISOMAR.comentario, "
        "BRISOMAR.FechaOrdenCpra,BRISOMAR.ProveedorSug, BRISOMAR.Finalizada");
    Inicializa();
}

void FrmConsultaSC::Inicializa() {
    // The steps run in order, and InicializaGrids comes last because the step before it also
    // blanks the title row. A failure numbered 5 is returned as 5 with no message. Any other
    // failure is reported, and MensajeError's answer is returned.
    CorrePasos(
        {
            [&] {
                ModoAlta = ModoBaja = ModoModificacion = false;
                AbrirRecordset(TablaActiva);
            },
            [&] { DetalleOn(true); },
            [&] {
                // Only the text is blanked, not the row count, so earlier results stay as empty
                // rows until CargaSolicitudes resizes the grid.
                for (int r = 0; r < MSFlexGrid1.Rows(); ++r)
                    for (int c = 0; c < MSFlexGrid1.Cols(); ++c) MSFlexGrid1.SetTextMatrix(r, c, QString());
            },
            [&] { InicializaGrids(); },
        },
        [](const Falla& f) { return f.Numero == 5 ? 5 : gFunciones().MensajeError(f, QStringLiteral("Inicializa")); });
}

void FrmConsultaSC::AbrirRecordset(const QString& lTablaActiva) {
    KelvaraDatos& datos = gDatos();
    CorrePasos({[&] {
                   // Only one row is fetched. rsTabla stays open until Form_Unload closes it.
                   datos.AbreRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva, rsTabla,
                                       &datos.Conexion(), 2, 3, true, true);
               }},
               [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Abrir Recordser")); });
}

void FrmConsultaSC::InicializaGrids() {
    struct Col {
        int col;
        const char* titulo;
        int ancho;
    };
    // Columns 7 to 10 have width 0, so they are hidden. They hold the article's bar code, type,
    // presentation and unit, which MuestraDatosLinea reads for the status bar.
    static const Col detalle[] = {{0, "IdArtículo", 1000},     {1, "Descripción", 4000},    {2, "UD", 400},
                                  {3, "Cantidad", 800},        {4, "Precio", 800},          {11, "Fh.Cotizacion", 1200},
                                  {12, "Nro.Cotizacion", 1500}, {13, "Fh.O.Compra", 1200},  {14, "Nro.O.Compra", 1500},
                                  {5, "Cliente", 1500},        {6, "OT", 1500},             {7, "", 0},
                                  {8, "", 0},                  {10, "", 0},                 {9, "", 0}};
    // Column 4 shows the supplier's name, looked up in CargaSolicitudes, next to the code in
    // column 5.
    static const Col lista[] = {{0, "Nro Solicitud", 1500}, {1, "Fecha", 1000},     {2, "Entrega", 1000},
                                {3, "Comentario", 3000},    {7, "Usuario", 2000},   {5, "Proveedor Sugerido", 1200},
                                {4, "Nombre", 2000},        {6, "Estado", 1600},    {8, "Modo", 1600},
                                {9, "OT", 1600}};
    CorrePasos(
        {
            [&] {
                MSFlexGrid2.SetRedraw(false);
                // Clear followed by two rows drops the previous requisition's lines before the
                // titles are written again.
                MSFlexGrid2.Clear();
                MSFlexGrid2.SetCols(15);
                MSFlexGrid2.SetRows(2);
                for (const Col& c : detalle) {
                    MSFlexGrid2.SetTextMatrix(0, c.col, QString::fromUtf8(c.titulo));
                    MSFlexGrid2.SetColWidth(c.col, c.ancho);
                }
                MSFlexGrid2.SetRedraw(true);
            },
            [&] {
                // MSFlexGrid1 gets only titles and widths here. Its rows are resized by
                // CargaSolicitudes.
                MSFlexGrid1.SetCols(10);
                for (const Col& c : lista) {
                    MSFlexGrid1.SetTextMatrix(0, c.col, QString::fromUtf8(c.titulo));
                    MSFlexGrid1.SetColWidth(c.col, c.ancho);
                }
            },
        },
        [](const Falla& f) { return f.Numero == 5 ? 5 : gFunciones().MensajeError(f, QStringLiteral("Inicializa")); });
}

// Returns false after telling the user why, and leaves sql untouched. Returns true with the full
// statement otherwise.
bool FrmConsultaSC::ArmaSqlSolicitudes(QString& sql) {
    const auto texto = [&](const char* campo) {
        CampoTexto* c = Caja(QString::fromLatin1(campo));
        return c ? RecortaBlancos(c->Text()) : QString();
    };
    // The load dates are read and compared as dates and reach SQL as date
    // literals.
    const QString desde = texto("fechadesde"), hasta = texto("fechahasta");
    QDate fd, fh;
    // An empty box means no bound on that side. Only a box that holds text must parse as a date.
    if ((!desde.isEmpty() && !LeeFechaFiltro(desde, fd)) || (!hasta.isEmpty() && !LeeFechaFiltro(hasta, fh))) {
        MsgBox(kFechaInvalida, Estilo::Informacion, kAtencion);
        return false;
    }
    // The order is checked only when both ends are given.
    if (fd.isValid() && fh.isValid() && fd > fh) {
        MsgBox(QStringLiteral("Desde Mayor que Hasta, Campo : BRISOMAR.FECHACARGA"), Estilo::Informacion, kAtencion);
        return false;
    }
    QStringList condiciones;
    QString fechas;
    // The range spans whole days: from 00:00:01 on the from-day to 23:59:59 on the to-day, each as
    // a date literal.
    if (fd.isValid())
        fechas = QStringLiteral("BRISOMAR.FECHACARGA >= ") + LiteralSQL::Fecha(QDateTime(fd, QTime(0, 0, 1)));
    if (fh.isValid())
        fechas += (fechas.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("BRISOMAR.FECHACARGA <= ") +
                  LiteralSQL::Fecha(QDateTime(fh, QTime(23, 59, 59)));
    if (!fechas.isEmpty()) condiciones << fechas + QLatin1Char(' ');

    const QString proveedor = texto("ProveedorSug");
    // The supplier filter is a single range whose from and to are the same code. It adds a
    // condition only when ArmaFiltroWhere returns a non-blank clause.
    QVector<FiltroRango> rangos(1);
    rangos[0].Campo = QStringLiteral("BRISOMAR.ProveedorSug");
    rangos[0].Desde = proveedor;
    rangos[0].Hasta = proveedor;
    rangos[0].Activo = true;
    QString donde, mensaje;
    ArmaFiltroWhere(rangos, donde, mensaje, false, false);
    if (!RecortaBlancos(donde).isEmpty()) condiciones << donde.mid(7);   // without " Where "

    // The filter starts with "and" because both statements below already have a WHERE, on the user
    // column.
    QString filtro = condiciones.isEmpty() ? QString() : QStringLiteral(" and  ") + condiciones.join(QStringLiteral(" AND "));
    const QString detalle = texto("Detalle");
    // The description is matched anywhere in the line's text. It goes through LiteralSQL::Dobla
    // before being put between the quotes.
    if (!detalle.isEmpty())
        filtro += QStringLiteral(" and BRISOMARDET.descripcion like '%") + LiteralSQL::Dobla(detalle) +
                  QStringLiteral("%'");

    // An administrator sees every requisition with a non-empty user, and anyone else sees only
    // their own. Because GROUP BY includes the line's ESTADO, MODO and CPTEORIGEN, a requisition
    // gives one row for each distinct set of those values.
    if (gDatos().EsAdministrador())
        sql = QStringLiteral("SELECT ") + CamposSolicitud +
              QStringLiteral(",BRISOMARDET.ESTADO, MODO,BRISOMARDET.CPTEORIGEN  FROM BRISOMAR INNER JOIN BRISOMARDET ON "
                             "BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE BRISOMAR.USUARIO <> ''   ") +
              filtro +
              QStringLiteral(" GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA, BRISOMAR.FECHACOMPROMETIDO, "
                             "BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA, BRISOMAR.PROVEEDORSUG, "
                             "BRISOMAR.UNEGOCIO, BRISOMAR.Finalizada, BRISOMARDET.ESTADO,MODO,BRISOMARDET.CPTEORIGEN "
                             "order by BRISOMAR.NROSOLICITUD");
    else
        sql = QStringLiteral("SELECT ") + CamposSolicitud +
              QStringLiteral(",BRISOMARDET.ESTADO, MODO,BRISOMARDET.CPTEORIGEN FROM BRISOMAR INNER JOIN BRISOMARDET ON "
                             "BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE (BRISOMAR.USUARIO = '") +
              LiteralSQL::Dobla(gUsuario) + QStringLiteral("') ") + filtro +
              QStringLiteral(" GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA, BRISOMAR.FECHACOMPROMETIDO, "
                             "BRISOMAR.USUARIO, BRISOMAR.COMENTARIO, BRISOMAR.FECHAORDENCPRA, BRISOMAR.PROVEEDORSUG, "
                             "BRISOMAR.UNEGOCIO, BRISOMAR.Finalizada, BRISOMARDET.ESTADO, MODO,BRISOMARDET.CPTEORIGEN "
                             "order by BRISOMAR.NROSOLICITUD");
    return true;
}

void FrmConsultaSC::CargaSolicitudes() {
    QString sql;
    // When the filters are refused, the grid keeps the blank rows Inicializa left.
    if (!ArmaSqlSolicitudes(sql)) return;
    KelvaraDatos& datos = gDatos();
    Recordset rs;
    try {
        datos.AbreRecordset(sql, rs, nullptr, 0, 1, true, true);
        // Rows are gathered in memory first, so the grid is touched only after the recordset is
        // closed.
        QVector<QVector<QString>> filas;
        QHash<QString, QString> nombres;   // one look-up per supplier, not per row
        for (; !rs.Eof(); rs.MoveNext()) {
            QVector<QString> f(10);
            f[0] = Texto(rs, QStringLiteral("nrosolicitud"));
            f[1] = Texto(rs, QStringLiteral("FechaCarga"));
            f[2] = Texto(rs, QStringLiteral("FechaComprometido"));
            f[3] = Texto(rs, QStringLiteral("Comentario"));
            f[7] = Texto(rs, QStringLiteral("Usuario"));
            f[5] = Texto(rs, QStringLiteral("ProveedorSug"));
            // A blank code gets no name, and each distinct code is looked up once in MA_CUENTAS.
            if (!RecortaBlancos(f[5]).isEmpty()) {
                auto it = nombres.find(f[5]);
                if (it == nombres.end())
                    it = nombres.insert(f[5], datos.DescripcionCodigo(QStringLiteral("MA_CUENTAS"), f[5],
                                                                      QStringLiteral("DESCRIPCION"),
                                                                      QStringLiteral("Codigo"), 8, QString(), false, false)
                                                  .Texto());
                f[4] = it.value();
            }
            f[8] = Texto(rs, QStringLiteral("Modo"));
            f[9] = Texto(rs, QStringLiteral("cpteorigen"));
            const Valor estado = rs.Fields(QStringLiteral("ESTADO"));
            // ESTADO 1 means "Pendiente", while null or any other value means "Procesada". A true
            // FINALIZADA then overrides both.
            f[6] = !estado.EsNulo() && estado.ComoDoble() == 1 ? QStringLiteral("Pendiente") : QStringLiteral("Procesada");
            const Valor finalizada = rs.Fields(QStringLiteral("FINALIZADA"));
            if (!finalizada.EsNulo() && finalizada.ComoBooleano()) f[6] = QStringLiteral("Finalizada Manualmente");
            filas << f;
        }
        datos.CierraRecordset(rs);
        // With no rows, the grid keeps what Inicializa left.
        if (filas.isEmpty()) return;
        MSFlexGrid1.SetRedraw(false);
        // One row more than the results, for the title row: 3 requisitions give 4 rows, filled at
        // rows 1 to 3.
        MSFlexGrid1.SetRows(int(filas.size()) + 1);
        for (int n = 1; n <= filas.size(); ++n)
            for (int c = 0; c < 10; ++c) MSFlexGrid1.SetTextMatrix(n, c, filas[n - 1][c]);
        MSFlexGrid1.SetRedraw(true);
    } catch (const std::exception& e) {
        // Redraw is turned back on so that a failure part way through does not leave the grid
        // frozen.
        MSFlexGrid1.SetRedraw(true);
        gFunciones().MensajeError(e, QStringLiteral("CargaSolicitudes"));
    }
}

void FrmConsultaSC::CmdBuscar_Click() {
    // Clears first, so a search always shows only the new results.
    Inicializa();
    CargaSolicitudes();
    Avisa();
}

void FrmConsultaSC::CmdImprimir_Click() {
    CampoTexto* s = Caja(QStringLiteral("sucursal"));
    CampoTexto* n = Caja(QStringLiteral("numero"));
    CampoTexto* l = Caja(QStringLiteral("letra"));
    // Printing needs all three number parts, which a double-click on a requisition fills.
    if (!s || !n || !l || s->Text().isEmpty() || n->Text().isEmpty() || l->Text().isEmpty()) return;
    ImprimeSolicitudActual();
}

void FrmConsultaSC::ImprimeSolicitudActual() {
    // The printer tells the user itself when the report cannot be printed.
    CorrePasosOmitiendo({[&] {
        // The number is rebuilt in the same layout the double-click cuts it from: "0001" +
        // "00001234" + "A" gives "000100001234A". The report is filtered on that value.
        const QString nro = Caja(QStringLiteral("sucursal"))->Text() + Caja(QStringLiteral("numero"))->Text() +
                            Caja(QStringLiteral("letra"))->Text();
        gImpresor().ImprimeReporte(QStringLiteral("BRISOMAR"), QStringList{QString()},
                                   QStringLiteral("{BRISOMAR.NroSolicitud}='") + nro + QStringLiteral("'"),
                                   gConexionReporte);
    }});
}

void FrmConsultaSC::CmdExcel_Click() {
    ExportarGrilla(MSFlexGrid1, true, QStringLiteral("Solicitudes de compras"), QString(), false, 0);
}

void FrmConsultaSC::Form_KeyDown(int& KeyCode, int) {
    // F5 opens the lookup for the box that last took focus.
    if (KeyCode == Tecla::F5) cmdConsultar();
}

void FrmConsultaSC::Form_Unload() {
    // A failure to close is skipped, so Descarga always runs.
    CorrePasosOmitiendo({[&] { gDatos().CierraRecordset(rsTabla); }});
    Descarga();
}

// ---- The chosen requisition ----------------------------------------------------------

void FrmConsultaSC::MSFlexGrid1_DblClick() {
    KelvaraDatos& datos = gDatos();
    KelvaraFunciones& fn = gFunciones();
    // The row is the grid's current one, and its column 0 holds the requisition number.
    const int fila = MSFlexGrid1.Row();
    const QString nro = MSFlexGrid1.TextMatrix(fila, 0);
    Recordset lineas, aux;
    try {
        datos.AbreRecordset(QStringLiteral("SELECT * FROM BRISOMARDET WHERE NROSOLICITUD = ") + LiteralSQL::Texto(nro) +
                                QStringLiteral(" "),
                            lineas, nullptr, 0, 1, true, true);
        // A requisition with no lines changes neither the boxes nor the grids.
        if (!lineas.Eof()) {
            // The number is cut as 4 characters of branch, 8 of number and 1 letter, the widths
            // CampoValida pads to.
            Caja(QStringLiteral("sucursal"))->SetText(nro.mid(0, 4));
            Caja(QStringLiteral("Numero"))->SetText(nro.mid(4, 8));
            Caja(QStringLiteral("Letra"))->SetText(nro.mid(12, 1));
            Caja(QStringLiteral("Fecha"))->SetText(MSFlexGrid1.TextMatrix(fila, 1));
            Caja(QStringLiteral("FEchacomprometido"))->SetText(MSFlexGrid1.TextMatrix(fila, 2));
            Caja(QStringLiteral("comentario"))->SetText(MSFlexGrid1.TextMatrix(fila, 3));
            Caja(QStringLiteral("Proveedor"))->SetText(MSFlexGrid1.TextMatrix(fila, 5));
            // A simulated Enter on the supplier box runs CampoValida, which looks up the supplier,
            // sets lblProv and moves focus on if there is no error.
            int enter = Tecla::Enter;
            TxtFields_KeyDown(Campos.IndiceCampo(QStringLiteral("proveedor"), TxtFields), enter, 0);

            InicializaGrids();
            MSFlexGrid2.SetRedraw(false);
            // i is raised before each resize, so the first line makes 2 rows and goes in row 1. n
            // lines leave n + 1 rows.
            int i = 1;
            for (; !lineas.Eof(); lineas.MoveNext()) {
                ++i;
                MSFlexGrid2.SetRows(i);
                const int r = i - 1;
                const auto pon = [&](int col, const QString& t) { MSFlexGrid2.SetTextMatrix(r, col, t); };
                QString articulo = fn.ValorNoNulo(lineas.Fields(QStringLiteral("IdArticulo"))).Texto();
                pon(0, articulo.trimmed());
                pon(1, Texto(lineas, QStringLiteral("Descripcion")));
                pon(2, Texto(lineas, QStringLiteral("UniMed")));
                pon(3, Texto(lineas, QStringLiteral("Cantidad")));
                pon(4, Texto(lineas, QStringLiteral("Precio")));
                pon(12, Texto(lineas, QStringLiteral("scot")));
                pon(5, Texto(lineas, QStringLiteral("Cliente")));
                pon(6, Texto(lineas, QStringLiteral("OT")));
                // The article's data goes to the hidden columns, and they are blanked when the
                // article is not found. aux is closed each time so the next query can reopen it.
                if (BuscaArticulo(articulo, aux, true)) {
                    pon(7, Texto(aux, QStringLiteral("CodigoBarra")));
                    pon(8, Texto(aux, QStringLiteral("IdTipo")));
                    pon(9, Texto(aux, QStringLiteral("Presentacion")));
                    pon(10, Texto(aux, QStringLiteral("IdUnidad")));
                } else {
                    for (int c = 7; c <= 10; ++c) pon(c, QString());
                }
                datos.CierraRecordset(aux);
                const QString scot = Texto(lineas, QStringLiteral("scot"));
                // A row of tc 'scot' with this id gives column 11's date. A row of tc 'oc' whose
                // origin is that 'scot' gives columns 14 and 13.
                if (!scot.isEmpty()) {
                    datos.AbreRecordset(QStringLiteral("Select * from c_mv_cpte where tc = 'scot' and idcomprobante = ") +
                                            LiteralSQL::Texto(scot),
                                        aux, nullptr, 0, 1, true, true);
                    if (!aux.Eof()) {
                        pon(11, Texto(aux, QStringLiteral("fecha")));
                        datos.CierraRecordset(aux);
                        datos.AbreRecordset(QStringLiteral("Select * from c_mv_cpte where tc = 'oc' and tcorigen = 'scot' "
                                                           "and comprobanteorigen = ") +
                                                LiteralSQL::Texto(scot),
                                            aux, nullptr, 0, 1, true, true);
                        if (!aux.Eof()) {
                            pon(14, Texto(aux, QStringLiteral("IdComprobante")));
                            pon(13, Texto(aux, QStringLiteral("fecha")));
                        }
                    }
                    datos.CierraRecordset(aux);
                }
            }
            MSFlexGrid2.SetRedraw(true);
            // The grid's current row now holds a line of this requisition,
            // though no cell change says so: the status bar follows it, never
            // the last requisition's line.
            MuestraDatosLinea();
        }
        datos.CierraRecordset(lineas);
    } catch (const std::exception& e) {
        // Both recordsets are closed here too, since the exception skips the closes above.
        MSFlexGrid2.SetRedraw(true);
        datos.CierraRecordset(aux);
        datos.CierraRecordset(lineas);
        fn.MensajeError(e, QStringLiteral("MSFlexGrid1_DblClick"));
    }
    // Set whatever the outcome above.
    SolicitudCargada = true;
    Avisa();
}

void FrmConsultaSC::MuestraDatosLinea() {
    const int r = MSFlexGrid2.Row();
    // A row outside the grid leaves the status bar as it was and does not call Avisa.
    if (r < 0 || r >= MSFlexGrid2.Rows()) return;
    // Panels 0 to 2 show the hidden bar code, type and presentation columns.
    StatusBar1[0] = MSFlexGrid2.TextMatrix(r, 7);
    StatusBar1[1] = MSFlexGrid2.TextMatrix(r, 8);
    StatusBar1[2] = MSFlexGrid2.TextMatrix(r, 9);
    try {
        double cantidad = 0;
        // A quantity that is not a number, such as "abc", ends in the catch below and blanks panel
        // 3.
        if (!LeeNumeroTexto(MSFlexGrid2.TextMatrix(r, 3), &cantidad))
            throw Falla(13, QStringLiteral("No coinciden los tipos"));
        // The line's quantity (column 3, in the line's unit, column 2) in the
        // article's unit (column 10), as the requisition window shows it.
        StatusBar1[3] = TextoEquivalencia(MSFlexGrid2.TextMatrix(r, 0), MSFlexGrid2.TextMatrix(r, 2), cantidad,
                                          MSFlexGrid2.TextMatrix(r, 10));
    } catch (const std::exception&) {
        StatusBar1[3] = QString();
    }
    Avisa();
}

// ---- Validation and lookups ----------------------------------------------------------------

void FrmConsultaSC::CampoValida(CampoTexto& Texto) {
    // A box whose field is in this list cannot be left empty. The list is searched ignoring case.
    static const QString obligatorios = QStringLiteral(
        "FECHA,FECHAESTINICIO,FECHAESTFIN,SUCURSAL,NUMERO,LETRA,NOMBRE,DOMICILIO,LOCALIDAD,CODIGOPOSTAL,MATRICULA,"
        "MODELO,SERIE,CUENTA,IDDEPOSITO");
    QString mensaje;
    // A check that could not finish refuses the value; Retry runs it again.
    const bool hecha = CorrePaso([&] {
        // The state is reset on each try, so a retry does not keep the last try's error.
        ConError = false;
        mensaje.clear();
        const QString valor = RecortaBlancos(Texto.Text());
        const QString campo = RecortaBlancos(Texto.DataField);
        if (valor.isEmpty() && !campo.isEmpty() && obligatorios.contains(campo, Qt::CaseInsensitive)) {
            mensaje = QStringLiteral("Se debe informar el Campo: ") + Texto.DataField;
        } else if (Igual(campo, "Proveedor")) {
            if (valor.isEmpty()) {
                lblProv = QStringLiteral("...");
            } else {
                QString codigo = valor;
                Recordset rs;
                bool opcional = false;
                // BuscaCuenta may change the code it is given. The box then shows the stored
                // Codigo, and lblProv shows its description.
                if (BuscaCuenta(codigo, &rs, true, opcional)) {
                    lblProv = gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("Descripcion"))).Texto();
                    Texto.SetText(gFunciones().ValorNoNulo(rs.Fields(QStringLiteral("Codigo"))).Texto());
                } else {
                    lblProv = QStringLiteral("...");
                    mensaje = QStringLiteral("El proveedor ingresado es inexistente.");
                }
                gDatos().CierraRecordset(rs);
            }
        } else if (Igual(campo, "FECHA")) {
            if (!LeeFecha(valor)) mensaje = kFechaInvalida;
        } else if (Igual(campo, "FECHACOMPROMETIDO")) {
            QDateTime entrega, carga;
            if (valor.isEmpty()) mensaje = QStringLiteral("Debe informar la fecha!!!");
            else if (!LeeFecha(valor, &entrega)) mensaje = kFechaInvalida;
            else {
                CampoTexto* fecha = Caja(QStringLiteral("fecha"));
                // A failure with this number goes to the handler below, which sets ConError, so
                // the entry date is refused.
                if (!fecha || !LeeFecha(fecha->Text(), &carga)) throw Falla(13, QStringLiteral("No coinciden los tipos"));
                // For example, an entry date of 10/03 with a delivery date of 05/03 is refused.
                if (carga > entrega) mensaje = QStringLiteral("La Fecha de entrega no puede ser inferior a la de carga!!!");
            }
        } else if (Igual(campo, "CUENTA")) {
            if (!gDatos().ExisteCodigo(QStringLiteral("MA_CUENTAS"), valor, QStringLiteral("CODIGO"), nullptr, 8,
                                       QString(), true))
                mensaje = QStringLiteral("La Cuenta Informada no Existe!!!");
        } else if (Igual(campo, "SUCURSAL")) {
            // The branch is padded to 4 digits and the number to 8, for example "12" becomes
            // "00000012", so the parts join into the printed requisition number.
            if (!valor.isEmpty()) Texto.SetText(CerosIzquierda(valor, 4));
        } else if (Igual(campo, "NUMERO")) {
            if (!valor.isEmpty()) Texto.SetText(CerosIzquierda(valor, 8));
        } else if (Igual(campo, "LETRA")) {
            // Nothing beyond the mandatory rule.
        } else if (Igual(campo, "IdMotivoStock")) {
            if (valor.isEmpty())
                mensaje = QStringLiteral("Debe Informar el Motivo de Stock");
            else if (!gDatos().ExisteCodigo(QStringLiteral("V_TA_MotivoStock"), valor, QStringLiteral("IdMotivoStock"),
                                            nullptr, 8, QString(), true))
                mensaje = QStringLiteral("El motivo de Stock Informado es Inexistente");
        } else if (Igual(campo, "IDARTICULO")) {
            mensaje = ValidaArticulo(valor);
        } else if (Igual(campo, "IDUNIDAD")) {
            mensaje = ValidaUnidad(valor);
        } else if (Igual(campo, "CANTIDAD")) {
            // A value that starts negative gets the first message. Any other value must read fully
            // as a number.
            if (NumeroInicial(valor) < 0)
                mensaje = QStringLiteral("La cantidad debe ser mayor a cero");
            else if (!LeeNumeroTexto(valor))
                mensaje = QStringLiteral("Debe ingresar un valor numérico!!!");
        }
    }, [&](const Falla& f) {
        ConError = true;
        const int respuesta = gFunciones().MensajeError(f, QStringLiteral("CAMPO_VALIDA"));
        Avisa();
        return respuesta;
    }, Pasos::Regla::SoloReintentar);
    // If the check could not finish, the handler has already reported and notified.
    if (!hecha) return;
    if (!mensaje.isEmpty()) {
        // ConError stops TxtFields_KeyDown from moving focus on.
        ConError = true;
        MsgBox(mensaje, Estilo::Critico, kAvisoValida);
    }
    Avisa();
}

int FrmConsultaSC::FilaActualDetalle() {
    const int r = MSFlexGrid2.Row();
    // The title row is no line: writing there would overwrite the headings.
    if (r < MSFlexGrid2.FixedRows() || r >= MSFlexGrid2.Rows())
        throw Falla(381, QStringLiteral("La grilla de detalle no tiene una línea elegida."));
    return r;
}

QString FrmConsultaSC::ValidaArticulo(const QString& valor) {
    KelvaraFunciones& fn = gFunciones();
    KelvaraDatos& datos = gDatos();
    const int r = FilaActualDetalle();
    // Clearing the code blanks the rest of its line from column 1 on.
    if (valor.isEmpty()) {
        LimpiaFilaGrilla(MSFlexGrid2, r, 1);
        return {};
    }
    if (valor == QLatin1String("*")) return {};   // a line described in free text
    QString codigo = valor;
    Recordset rs;
    // Closes rs on every return below.
    struct Cierra {
        Recordset& rs;
        ~Cierra() { gDatos().CierraRecordset(rs); }
    } cierra{rs};
    if (!BuscaArticulo(codigo, rs, true)) {
        // An unknown code also blanks the line, so no other article's data remains there.
        LimpiaFilaGrilla(MSFlexGrid2, r, 1);
        return QStringLiteral("El Código Informado no es Correcto");
    }
    // This window never saves, so an existing article is always checked
    // and its line always filled.
    if (TextoABooleano(fn.ValorNoNulo(rs.Fields(QStringLiteral("Suspendido"))).Texto(), true))
        return QStringLiteral("El Código Informado se encuentra suspendido, para utilizarlo debe habilitarlo desde "
                              "Maestro de Articulos");
    const Valor bloqueo = rs.Fields(QStringLiteral("SUSPENDIDOC"));
    if (!bloqueo.EsNulo() && bloqueo.ComoBooleano())
        return QStringLiteral("El Código Informado se encuentra bloqueado para compras.\r\n"
                              "Para utilizarlo debe habilitarlo desde Maestro de Articulos");
    const auto campo = [&](const char* nombre) {
        return RecortaBlancos(fn.ValorNoNulo(rs.Fields(QString::fromLatin1(nombre))).Texto());
    };
    MSFlexGrid2.SetTextMatrix(r, 1, campo("Descripcion"));
    const QString compra = fn.ValorNoNulo(rs.Fields(QStringLiteral("ud_cpra"))).Texto();
    // The line's unit is the article's purchase unit when set, and otherwise its base unit.
    MSFlexGrid2.SetTextMatrix(r, 2, compra.isEmpty() ? campo("IdUnidad") : RecortaBlancos(compra));
    // The quantity becomes 1 only when the cell is blank, so a typed quantity is kept.
    if (RecortaBlancos(MSFlexGrid2.TextMatrix(r, 3)).isEmpty()) MSFlexGrid2.SetTextMatrix(r, 3, QStringLiteral("1"));
    MSFlexGrid2.SetTextMatrix(r, 7, campo("CodigoBarra"));
    // Column 8 shows the article type's description, not its id.
    MSFlexGrid2.SetTextMatrix(
        r, 8,
        RecortaBlancos(fn.ValorNoNulo(datos.DescripcionCodigo(QStringLiteral("V_TA_TipoArticulo"),
                                                              fn.ValorNoNulo(rs.Fields(QStringLiteral("IdTipo"))).Texto(),
                                                              QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8,
                                                              QString(), true, false))
                           .Texto()));
    MSFlexGrid2.SetTextMatrix(r, 9, campo("Presentacion"));
    MSFlexGrid2.SetTextMatrix(r, 10, campo("IdUnidad"));
    return {};
}

QString FrmConsultaSC::ValidaUnidad(const QString& valor) {
    const int r = FilaActualDetalle();
    const QString articulo = MSFlexGrid2.TextMatrix(r, 0);
    // A free-text line ("*") has no article, so its unit is not checked.
    if (RecortaBlancos(articulo) == QLatin1String("*")) return {};
    if (!gDatos().ExisteCodigo(QStringLiteral("V_TA_UNIDAD"), valor, QStringLiteral("IDUNIDAD"), nullptr, 8, QString(),
                               true))
        return QStringLiteral("La Unidad informada no existe!!!");
    // The unit must exist, and the article must also have a base unit to convert from.
    if (RecortaBlancos(UnidadArticulo(articulo)).isEmpty())
        return QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base");
    return {};
}

void FrmConsultaSC::cmdConsultar() {
    // The lookup runs only on the box that last took focus or was clicked.
    if (!CampoActivo) return;
    CampoTexto& caja = *CampoActivo;
    const QString tag = caja.Tag;
    if (tag.isEmpty()) return;
    QString resultado;
    try {
        if (Igual(tag, "FECHA")) {
            resultado = caja.Text();
            // The picker starts from the box's current text.
            PideFecha(resultado);
        } else if (Igual(tag, "V_MA_ARTICULOS")) {
            // The configuration value "SI" makes the lookup search by code.
            SubConsultaLike(QStringLiteral("V_MA_ARTICULOS"), caja.Text(), resultado,
                            Igual(Cfg(QStringLiteral("ConsultaPorCodigo")), "SI"));
            caja.SetText(QString());
        } else {
            // Any other tag names the table to pick a code from.
            QString tabla = tag, descripcion, codigo, extra;
            DefineCamposConsulta(tabla, descripcion, codigo, extra, true, QString());
            resultado = codigo;
        }
    } catch (const std::exception& e) {
        gFunciones().MensajeError(e, QStringLiteral("cmdConsultar"));
        return;
    }
    // An empty result, for example a cancelled lookup, leaves the box as it was.
    if (RecortaBlancos(resultado).isEmpty()) return;
    // Date results go into the box untrimmed, and a "COMPROBANTES" result is dropped.
    if (Igual(tag, "Fecha") || Igual(tag, "FechaComprometido")) caja.SetText(resultado);
    else if (Igual(tag, "COMPROBANTES")) return;
    else caja.SetText(RecortaBlancos(resultado));
    // A simulated Enter then validates the new value and moves focus on, as typing would.
    if (Igual(caja.Name, "txtfields")) {
        int enter = Tecla::Enter;
        TxtFields_KeyDown(int(TxtFields.indexOf(&caja)), enter, 0);
    }
}

// ---- Text boxes --------------------------------------------------------------------------------

void FrmConsultaSC::TxtFields_GotFocus(int Index) {
    // Slot 10 and bad indexes are ignored.
    if (Index < 0 || Index >= TxtFields.size() || !TxtFields[Index]) return;
    CampoTexto& c = *TxtFields[Index];
    CampoActivo = &c;
    // Colours not configured (both black) would hide the text.
    if (gCFondo == 0 && gCLetra == 0) return;
    c.SetBackColor(gCFondo);
    c.SetForeColor(gCLetra);
}

void FrmConsultaSC::TxtFields_LostFocus(int Index) {
    // Leaving a box restores white text background and black text.
    TxtFields[Index]->SetBackColor(0xFFFFFF);
    TxtFields[Index]->SetForeColor(0);
}

void FrmConsultaSC::TxtFields_KeyDown(int Index, int& KeyCode, int) {
    if (Index < 0 || Index >= TxtFields.size() || !TxtFields[Index]) return;
    // Only the keys Campos counts as advance keys validate and move focus.
    if (!Campos.EsTeclaAvance(KeyCode)) return;
    CampoValida(*TxtFields[Index]);
    if (!ConError) Campos.AvanzaFoco(KeyCode);
}

void FrmConsultaSC::TxtFields_KeyPress(int Index, int& KeyAscii) {
    CampoTexto& c = *TxtFields[Index];
    // Fields whose name starts with "OBS" take any key unfiltered.
    if (Igual(RecortaBlancos(c.DataField.left(3)), "OBS")) return;
    Campos.FiltraTecla(c, KeyAscii);
}

void FrmConsultaSC::TxtFields_MouseDown(int Index, int Button) {
    CampoActivo = TxtFields[Index];
    // A Button value of 2 opens the lookup for the clicked box.
    if (Button == 2) cmdConsultar();
}

// ---- Entry point ----------------------------------------------------------------------------------

void MuestraConsultaSolicitudes(QWidget* padre) {
    // While one window is shown, further calls return at once.
    if (gAbierta) return;
    FrmConsultaSC ventana;
    gAbierta = &ventana;
    // Fin clears gAbierta however MuestraModal ends, an exception included, so the window can be
    // opened again.
    struct Fin {
        ~Fin() { gAbierta = nullptr; }
    } fin;
    MuestraModal(ventana, padre);
}

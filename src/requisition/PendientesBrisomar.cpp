#include "PendientesBrisomar.h"
#include "platform/AccionDelUsuario.h"
#include "ConsultasBrisomar.h"
#include "FrmBrisomar.h"
#include "FrmBrisomarVista.h"
#include "HuellaSolicitud.h"
#include "ImprimeBrisomar.h"
#include "lookup/BuscaArticulo.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Teclas.h"
#include "platform/ui/VistaGrilla.h"
#include "startup/Globales.h"
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <memory>

namespace {

// One pending line as the lines grid shows it, by grid column.
struct LineaCargada {
    QString celdas[16];
};

// The requisition's pending lines. Every line, whatever its state, is added
// to `huella` in the same read: what the lines grid shows and what the
// fingerprint covers are one read.
QVector<LineaCargada> LeeLineasPendientes(const QString& numero, HuellaSolicitud& huella) {
    KelvaraDatos& d = gDatos();
    // The columns' names.
    static const QString kArticulo = QStringLiteral("IdArticulo"), kDescripcion = QStringLiteral("Descripcion"),
                         kUniMed = QStringLiteral("UniMed"), kCantidad = QStringLiteral("Cantidad"),
                         kPrecio = QStringLiteral("Precio"), kCliente = QStringLiteral("Cliente"),
                         kOT = QStringLiteral("OT"), kTcOrigen = QStringLiteral("TcOrigen"),
                         kCpteOrigen = QStringLiteral("cpteorigen"), kCodigoBarra = QStringLiteral("CodigoBarra"),
                         kIdTipo = QStringLiteral("IdTipo"), kPresentacion = QStringLiteral("Presentacion"),
                         kIdUnidad = QStringLiteral("IdUnidad"), kEstado = QStringLiteral("Estado");
    QVector<LineaCargada> lineas;
    Recordset rs;
    // Every line: the pending ones are told apart here, as "ESTADO = 1"
    // tells them, and the others only go into the fingerprint.
    d.AbreRecordset(QStringLiteral("SELECT * FROM BRISOMARDET WHERE NROSOLICITUD = ") + LiteralSQL::Texto(numero), rs,
                    nullptr, 0, 1);
    try {
        lineas.reserve(rs.RecordCount());
        // Each column of the lines is found by name once for the whole
        // result, as the recordset finds a name (no case; of equal names the
        // first); a name it cannot place this way is asked for every line.
        struct Columna {
            const QString& nombre;
            int ordinal = -1;
        };
        Columna columnas[] = {{kArticulo}, {kDescripcion}, {kUniMed},   {kCantidad},   {kPrecio},
                              {kCliente},  {kOT},          {kTcOrigen}, {kCpteOrigen}, {kEstado}};
        for (Columna& c : columnas) {
            if (!rs.TieneCampo(c.nombre)) continue;
            const QString clave = c.nombre.toLower();
            for (int i = 0; i < rs.FieldCount() && c.ordinal < 0; ++i)
                if (rs.FieldName(i).toLower() == clave) c.ordinal = i;
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            // a null field shows as an empty text
            const auto valor = [&](int k) {
                const Columna& c = columnas[k];
                return c.ordinal >= 0 ? rs.Fields(c.ordinal) : rs.Fields(c.nombre);
            };
            const auto campo = [&](int k) { return valor(k).Texto(); };
            const Valor estado = valor(9);
            LineaCargada l;
            QString articulo = campo(0);
            l.celdas[0] = articulo.trimmed();
            l.celdas[3] = campo(2);
            l.celdas[4] = campo(3);
            l.celdas[12] = campo(7);
            l.celdas[13] = campo(8);
            huella.AgregaLinea(estado.Texto(), l.celdas[0], l.celdas[3], l.celdas[4], l.celdas[12], l.celdas[13]);
            if (!EsLineaPendiente(estado)) continue;
            l.celdas[1] = campo(1);
            l.celdas[5] = campo(4);
            l.celdas[6] = campo(5);
            l.celdas[7] = campo(6);
            // The article as stored; one that no longer exists leaves its
            // four cells empty.
            QString codigo = std::move(articulo);
            Recordset rsArt;
            if (BuscaArticulo(codigo, rsArt, true)) {
                const auto art = [&](const QString& nombre) { return rsArt.Fields(nombre).Texto(); };
                l.celdas[10] = art(kCodigoBarra);
                l.celdas[8] = art(kIdTipo);
                l.celdas[9] = art(kPresentacion);
                l.celdas[11] = art(kIdUnidad);
            }
            if (rsArt.Abierto()) d.CierraRecordset(rsArt);
            lineas.push_back(std::move(l));
        }
    } catch (...) {
        if (rs.Abierto()) d.CierraRecordset(rs);
        throw;
    }
    d.CierraRecordset(rs);
    return lineas;
}

// The pending list alone read again: the header boxes and the lines stay
// as they are.
void ReleeLista(FrmBrisomar& f) {
    Grilla& lista = f.MSFlexGrid1;
    lista.SetRedraw(false);
    // the grid keeps one row under its titles, empty when nothing is pending
    lista.SetRows(2);
    for (int c = 0; c < lista.Cols(); ++c) lista.SetTextMatrix(1, c, QString());
    lista.SetRedraw(true);
    f.CargaPendientes();
}

// True when a requisition was loaded; `huella` then holds how it was
// stored when it was read.
bool Carga(FrmBrisomar& f, HuellaSolicitud& huella) {
    Grilla& lista = f.MSFlexGrid1;
    const int fila = lista.Row();
    // The title row, or a row that holds no requisition (an empty list),
    // loads nothing.
    if (fila < 1 || fila >= lista.Rows() || lista.Cols() < 4) return false;
    const QString numero = lista.TextMatrix(fila, 0);
    if (numero.trimmed().isEmpty()) return false;

    // The header as stored is read first: a change that lands before the
    // lines are read makes the requisition look changed to a later delete or
    // finalize, never the other way round.
    HuellaSolicitud leida;
    QVector<LineaCargada> lineas;
    const bool existe = leida.LeeCabecera(numero);
    // The clerk chose the row by what it showed. A header stored since
    // under that number that the row does not show (the requisition deleted
    // and another saved under the freed number, or changed) is not loaded
    // over the row: the list is read again, to show what is stored now.
    if (existe) {
        for (int c : {1, 2, 3, 6, 7}) {
            if (leida.Cabecera()[c] == lista.TextMatrix(fila, c)) continue;
            MsgBox(QStringLiteral("La solicitud ") + numero.trimmed() +
                       QStringLiteral(" cambió desde que se leyó la lista: la lista de pendientes se leyó de nuevo. "
                                      "Si sigue en ella, vuelva a elegirla."),
                   Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
            ReleeLista(f);
            return false;
        }
        lineas = LeeLineasPendientes(numero, leida);
    }
    if (lineas.isEmpty()) {
        MsgBox(QStringLiteral("La solicitud ") + numero.trimmed() +
                   QStringLiteral(" ya no tiene líneas pendientes: fue finalizada, borrada o atendida desde que se leyó "
                                  "la lista. Pulse NUEVO para actualizar la lista."),
               Estilo::Informacion | Estilo::SoloAceptar, QStringLiteral("Aviso al operador"));
        return false;
    }
    // Only now, with a requisition to load, is unsaved work on screen given
    // up, and only when the clerk says so. What was read stays what is
    // shown: a change while he answers is the fingerprint's to find.
    if (!f.AbandonaTrabajo()) return false;

    // Header: the number cut into its boxes, and the dates and comment as
    // the list shows them, from the read the fingerprint covers.
    const FilaPendiente& cabecera = leida.Cabecera();
    f.Campo(QStringLiteral("SUCURSAL")).SetText(numero.left(4));
    f.Campo(QStringLiteral("NUMERO")).SetText(numero.mid(4, 8));
    f.Campo(QStringLiteral("LETRA")).SetText(numero.mid(12, 1));
    f.Campo(QStringLiteral("FECHA")).SetText(cabecera[1]);
    f.Campo(QStringLiteral("FECHACOMPROMETIDO")).SetText(cabecera[2]);
    f.Campo(QStringLiteral("Comentario")).SetText(cabecera[3]);
    int enter = Tecla::Enter;
    const int letra = f.Campos.IndiceCampo(QStringLiteral("LETRA"), f.TxtFields);
    if (letra >= 0) f.TxtFields_KeyDown(letra, enter, 0);

    // Lines, in the order read; stock and reserved stock stay empty.
    f.InicializaGrids();
    Grilla& g = f.MSFlexGrid2;
    g.SetRedraw(false);
    g.SetRows(int(lineas.size()) + 1);
    // each text goes into its cell, not shared with the line read
    for (int k = 1; k <= lineas.size(); ++k) {
        AccionDelUsuario::Cede();  // a long fill runs no statement
        LineaCargada& l = lineas[k - 1];
        for (int c = 0; c < 16 && c < g.Cols(); ++c) g.PonTextoCelda(k, c, std::move(l.celdas[c]));
    }
    g.SetRedraw(true);
    huella = std::move(leida);
    return true;
}

// Widens the pending list's columns that are too narrow for what they show
// in the view's font (the dates above all); the stored widths stay the
// minimum.
void AjustaAnchos(Grilla& g, const QFontMetrics& fm) {
    for (int c = 0; c < g.Cols(); ++c) {
        // The comment may be long: it keeps its width.
        if (c == 3) continue;
        int necesario = 0;
        // The widest of the first rows is enough: every row of a column has
        // the same form, and a long list must not slow the window down. A
        // text met again (a date, the user) is not measured again. With
        // 5,000 pending requisitions, measuring every row takes the start
        // from 408 M instructions to 601 M, measuring every text met again
        // to 423 M (`xvfb-run -a -s "-screen 0 1280x900x24" valgrind
        // --tool=callgrind --trace-children=yes build/bin/bench-inicio 5000
        // 50000 1`, the start on that list).
        QHash<QString, bool> medidos;
        for (int r = 0; r < g.Rows() && r < 200; ++r) {
            const QString texto = g.TextMatrix(r, c);
            if (medidos.contains(texto)) continue;
            medidos.insert(texto, true);
            necesario = std::max(necesario, fm.horizontalAdvance(texto));
        }
        const int twips = (necesario + 14) * Grilla::TwipsPorPixel;
        if (twips > g.ColWidth(c) && twips <= 5000) g.SetColWidth(c, twips);
    }
}

}  // namespace

void CargaSolicitudPendiente(FrmBrisomar& f) {
    bool cargada = false;
    HuellaSolicitud huella;
    try {
        cargada = Carga(f, huella);
    } catch (const std::exception& e) {
        gFunciones().MensajeError(e, QStringLiteral("MSFlexGrid1_DblClick"));
        return;
    }
    // A requisition on screen: its promised date and comment are not edited,
    // GRABAR is off and the lines take no edits until the window starts anew.
    // Nothing loaded leaves the window as it was, open for a new one.
    if (!cargada) return;
    f.HabilitaEncabezado(false);
    f.SolicitudCargada = true;
    f.NroCargado = NumeroDelEncabezado(f);
    f.HuellaCargada = std::move(huella);
    // A stored requisition, as it stands: nothing to lose until it changes.
    f.MarcaComoGuardado();
}

void EnlazaPendientes(FrmBrisomar& f, FrmBrisomarVista* vista) {
    f.Enlaces.CargaSolicitud = [](FrmBrisomar& v) { CargaSolicitudPendiente(v); };
    EnlazaConsultas(f, vista);
    if (!vista) return;
    QPointer<VistaGrilla> grilla = vista->Pendientes();
    // The columns are measured again only after the list's rows or texts
    // changed, not at every change of the window (a bulk load changes it
    // at every line): measuring at every change takes bench-carga-ot's load
    // with the window shown from 44 to 187 ms (medians of 7; `xvfb-run -a -s
    // "-screen 0 1280x900x24" build/bin/bench-carga-ot 1000 5 --ventana`) and
    // from 502-579 M instructions to 2,587 M (1 round under callgrind, as in
    // Grilla.h).
    auto cambiada = std::make_shared<bool>(true);
    const auto marca = [cambiada] { *cambiada = true; };
    QObject::connect(&f.MSFlexGrid1, &Grilla::EstructuraCambiada, vista, marca);
    QObject::connect(&f.MSFlexGrid1, &Grilla::CeldaCambiada, vista, marca);
    const auto ajusta = [&f, grilla, cambiada] {
        if (!grilla || !*cambiada) return;
        AjustaAnchos(f.MSFlexGrid1, QFontMetrics(grilla->font()));
        *cambiada = false;
    };
    QObject::connect(&f, &FrmBrisomar::Cambiado, vista, ajusta);
    ajusta();
}

/*
 * Lists the business unit's requisitions in a grid, coloured by line state. Form_Load writes
 * titles and widths from kColumnas, then CargaEstados runs SqlEstados and adds one grid row per
 * record. Muestra keeps one instance in gInstancia with its window in gVentana, and a second call
 * only brings that window forward. Abierta and Cierra work through the same pair.
 */
#include "FrmSolicitudesFinalizadas.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

namespace {
// Title, width in twips and record field of each grid column, in grid order.
struct Columna { const char* titulo; int ancho; const char* campo; };
const Columna kColumnas[] = {
    {"Nro Solicitud", 1600, "nrosolicitud"},
    {"Fecha", 2000, "FechaCarga"},
    {"Entrega", 1100, "FechaComprometido"},
    {"Comentario", 5000, "Comentario"},
    {"Observaciones", 5000, "observaciones"},
};
constexpr int kNumColumnas = int(std::size(kColumnas));

// A QPointer becomes null once its window is destroyed, which is how Muestra and Abierta tell a
// closed window from an open one.
std::unique_ptr<FrmSolicitudesFinalizadas> gInstancia;
QPointer<QDialog> gVentana;
}

FrmSolicitudesFinalizadas::FrmSolicitudesFinalizadas() {
    // Every column is a data column, so that the whole row shows its colour.
    MSFlexGrid1.SetFixedCols(0);
}

void FrmSolicitudesFinalizadas::Form_Load() {
    MSFlexGrid1.SetCols(kNumColumnas);
    for (int c = 0; c < kNumColumnas; ++c) {
        // Row 0 holds the titles, and data rows start at 1.
        MSFlexGrid1.SetTextMatrix(0, c, QString::fromUtf8(kColumnas[c].titulo));
        MSFlexGrid1.SetColWidth(c, kColumnas[c].ancho);
    }
    CargaEstados();
    Form_Resize();
}

QString FrmSolicitudesFinalizadas::SqlEstados() const {
    const QString inicio = QStringLiteral(
        "SELECT brisomar.nrosolicitud,brisomar.fechacarga,brisomar.comentario,brisomardet.fhhsautorizacion,"
        "brisomar.fechacomprometido,brisomardet.estado,brisomardet.observaciones,brisomar.finalizada FROM "
        "BRISOMAR INNER JOIN BRISOMARDET ON BRISOMAR.NROSOLICITUD = BRISOMARDET.NROSOLICITUD WHERE  UNEGOCIO =");
    const QString agrupa = QStringLiteral(
        "GROUP BY BRISOMAR.NROSOLICITUD, BRISOMAR.FECHACARGA,BRISOMARDET.observaciones,"
        "brisomardet.fhhsautorizacion,brisomardet.estado, BRISOMAR.FECHACOMPROMETIDO,brisomar.comentario,"
        "brisomar.finalizada order by BRISOMAR.NROSOLICITUD");
    // The unit and user go in as quoted literals. A non-administrator also sees only lines with no
    // confirmation time, and only their own requisitions.
    const QString unidad = LiteralSQL::Texto(gUNegocio);
    // The space before agrupa keeps the unit literal apart from GROUP BY.
    if (gDatos().EsAdministrador()) return inicio + unidad + QStringLiteral(" ") + agrupa;
    return inicio + unidad +
           QStringLiteral(" and (brisomardet.fhhsconfirmacion = '' or brisomardet.fhhsconfirmacion is null) "
                          "AND (BRISOMAR.USUARIO = ") +
           LiteralSQL::Texto(gUsuario) + QStringLiteral(") ") + agrupa;
}

void FrmSolicitudesFinalizadas::CargaEstados() {
    KelvaraDatos& datos = gDatos();
    if (datos.EsAdministrador())
        LblSol = QStringLiteral("Estado de Solicitudes Realizadas (de Todos los Usuarios)");
    else
        // The user whose requisitions are listed, also after a change of user.
        LblSol = QStringLiteral("Estado de Solicitudes Realizadas (del usuario: ") + gUsuario + QStringLiteral(")");

    Recordset rs;
    datos.AbreRecordset(SqlEstados(), rs);
    // An empty result leaves only the title row.
    if (rs.Eof()) {
        datos.CierraRecordset(rs);
        return;
    }
    const KelvaraFunciones& fn = gFunciones();
    // Redraw stays off while rows are added and is turned back on once the loop ends.
    MSFlexGrid1.SetRedraw(false);
    int fila = 0;
    while (!rs.Eof()) {
        ++fila;
        // The grid grows one row per record: the third record makes fila 3 and Rows 4.
        MSFlexGrid1.SetRows(fila + 1);
        for (int c = 0; c < kNumColumnas; ++c)
            MSFlexGrid1.SetTextMatrix(fila, c, fn.ValorNoNulo(rs.Fields(QString::fromLatin1(kColumnas[c].campo))).Texto());

        const Valor estado = fn.ValorNoNulo(rs.Fields(QStringLiteral("ESTADO")));
        const bool hayEstado = !estado.Texto().isEmpty();
        // An empty ESTADO becomes -1, which matches no colour rule, so that row stays uncoloured.
        const long nEstado = hayEstado ? long(estado.ComoEntero()) : -1;
        const bool autorizada = !fn.ValorNoNulo(rs.Fields(QStringLiteral("fhhsautorizacion"))).Texto().isEmpty();
        const bool finalizada = fn.ValorNoNulo(rs.Fields(QStringLiteral("finalizada"))).ComoBooleano();
        // ultima equals fila, since Rows was just set to fila + 1. It and color are variables
        // because PintarFila takes references.
        long ultima = MSFlexGrid1.Rows() - 1;
        long color = 0;
        // State 0 with an authorisation time is accepted, 1 not yet finished is pending, and 2 is
        // rejected. State 0 without authorisation, 1 already finished, or any other value leaves
        // the default colour.
        if (nEstado == 0 && autorizada) PintarFila(ultima, color = ColorAceptada);
        if (nEstado == 1 && !finalizada) PintarFila(ultima, color = ColorPendiente);
        if (nEstado == 2) PintarFila(ultima, color = ColorRechazada);
        rs.MoveNext();
    }
    MSFlexGrid1.SetRedraw(true);
    datos.CierraRecordset(rs);
}

void FrmSolicitudesFinalizadas::PintarFila(long& QueFila, long& QueColor) {
    for (int c = 0; c < MSFlexGrid1.Cols(); ++c) {
        // CellBackColor and SetCellBackColor act on the current cell, so each cell is made current
        // first.
        MSFlexGrid1.MueveA(int(QueFila), c);
        if (MSFlexGrid1.CellBackColor() == QueColor) break;
        MSFlexGrid1.SetCellBackColor(QueColor);
    }
}

void FrmSolicitudesFinalizadas::Form_Resize() {
    int suma = 0;
    // With the designed widths: 1600+2000+1100+5000+5000 = 14700 twips, grid 14900, window 14910.
    for (int c = 0; c < kNumColumnas; ++c) suma += MSFlexGrid1.ColWidth(c);
    MSFlexGrid1.SetWidth(suma + 200);
    Width = MSFlexGrid1.Width() + 10;
}

void FrmSolicitudesFinalizadas::Muestra(QWidget* padre) {
    // Both are checked because gInstancia can outlive its window until the queued reset runs.
    if (gInstancia && gVentana) {
        gVentana->show();
        gVentana->raise();
        gVentana->activateWindow();
        return;
    }
    auto nueva = std::make_unique<FrmSolicitudesFinalizadas>();
    QDialog* v = nullptr;
    // Retry reads the list again, into a new window; any other answer opens
    // nothing.
    const bool abierta = CorrePaso([&] { v = MuestraNoModal(*nueva, padre); }, [&](const Falla& f) {
        const int respuesta = gFunciones().MensajeError(f, QStringLiteral("CargaEstados"));
        // Retry replaces the instance whose load failed, so the retried step starts from an empty
        // grid.
        if (respuesta == Respuesta::Reintentar) nueva = std::make_unique<FrmSolicitudesFinalizadas>();
        return respuesta;
    }, Pasos::Regla::SoloReintentar);
    if (!abierta || !v) return;
    FrmSolicitudesFinalizadas* logica = nueva.get();
    gInstancia = std::move(nueva);
    gVentana = v;
    // The logic goes once its window is gone (after the window's own
    // handlers have let go of it).
    QObject::connect(v, &QObject::destroyed, [logica] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [logica] {
                if (gInstancia.get() == logica && !gVentana) gInstancia.reset();
            },
            Qt::QueuedConnection);
    });
}

FrmSolicitudesFinalizadas* FrmSolicitudesFinalizadas::Abierta() {
    return gInstancia && gVentana ? gInstancia.get() : nullptr;
}

void FrmSolicitudesFinalizadas::Cierra() {
    // This only asks the window to close. The instance is released through the destroyed
    // connection, not here.
    if (gVentana) gVentana->close();
}

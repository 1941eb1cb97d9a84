/*
 * Runs the voucher picker: it lists vouchers of type TC that match the name and number boxes, lets
 * the user sort by header, and returns the choice in NroComprobante and its companion fields.
 * ConsultaCptes resolves the type, builds columns through Encolumnar, builds the SQL, opens the
 * recordset and adds rows in batches through AgregaFila, handling events between batches. Each
 * listing takes a new generation number. Form_Unload or a newer search raises it, and every step
 * checks it, so an older listing stops. Errors go through CorrePasos to ReportaListado, whose
 * answer may cut the listing short.
 */
#include "FrmConsComprobantes.h"
#include "AgregaFila.h"
#include "ConsultaCptes.h"
#include "Encolumnar.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Regional.h"
#include "platform/Respondedor.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/Teclas.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include "startup/Skin.h"
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

namespace {
// Case-insensitive equality with a UTF-8 literal, so accented tags such as "Número" compare as
// written.
bool Es(const QString& a, const char* b) { return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0; }
bool EsUno(const QString& tc, std::initializer_list<const char*> lista) {
    for (const char* c : lista)
        if (Es(tc, c)) return true;
    return false;
}

// ---- The sort of tagged columns: numbers and dates sort as such ----

QChar SeparadorMiles() { return Regional::SeparadorDecimal() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','); }

// Turns a displayed amount back into a double by dropping thousands marks and making the local
// decimal sign a point. With ',' as decimal sign, "001.234,50" becomes "0001234.50", that is
// 1234.5; text that is not a number gives 0.
double NumeroDeCelda(QString t) {
    t = t.trimmed();
    t.remove(SeparadorMiles());
    t.replace(Regional::SeparadorDecimal(), QLatin1Char('.'));
    return t.toDouble();
}

// "###,###" (no decimals) and "###,###.00" (two): grouped thousands, and
// nothing in front of the decimal sign for an amount below one.
QString FormatoAgrupado(double d, int decimales) {
    const bool negativo = d < 0;
    const double escala = std::pow(10.0, decimales);
    // Rounds once at the scaled value so the whole and decimal parts agree: 1234.567 with 2
    // decimals gives total 123457, entero 1234 and decimals 57.
    const long long total = std::llround(std::fabs(d) * escala);
    const long long entero = total / (long long)escala;
    // A zero whole part stays empty, so 0.5 with two decimals becomes ",50".
    QString parteEntera = entero ? QString::number(entero) : QString();
    // Inserts a mark every three digits from the right and never before the first: "1234567"
    // becomes "1.234.567".
    for (int i = int(parteEntera.size()) - 3; i > 0; i -= 3) parteEntera.insert(i, SeparadorMiles());
    QString r = parteEntera;
    if (decimales > 0)
        r += Regional::SeparadorDecimal() +
             QStringLiteral("%1").arg(total % (long long)escala, decimales, 10, QLatin1Char('0'));
    // The minus sign is added only when the rounded value is not zero, so -0.001 with two decimals
    // shows ",00".
    return (negativo && total) ? QLatin1Char('-') + r : r;
}
}  // namespace

// Both search boxes start with ConsultaCptes' resting texts, and those reach the search condition
// like any typed text.
FrmConsComprobantes::FrmConsComprobantes() {
    TxtNombre.SetText(ConsultaCptes::ReposoNombre);
    TxtNombre.SetToolTipText(QStringLiteral("Ingrese parte del nombre buscado"));
    TxtNumero.SetText(ConsultaCptes::ReposoNumero);
    TxtNumero.SetToolTipText(QStringLiteral("Ingrese parte del numero buscado"));
}

FrmConsComprobantes::~FrmConsComprobantes() = default;

void FrmConsComprobantes::Form_Load() { ConsultaCptes(); }

void FrmConsComprobantes::CierraVentana() { Form_Unload(); }

void FrmConsComprobantes::Form_Unload() {
    ++generacion_;   // a listing still filling stops here
    ListView1.Limpia();
}

// ---- Buttons ----

void FrmConsComprobantes::CmdAceptar_Click() {
    // Acepta must read the selected row before Form_Unload clears the list; in the other order
    // nothing would be selected.
    Acepta();
    Form_Unload();
    Descarga();
}

void FrmConsComprobantes::CmdCancelar_Click() {
    Form_Unload();
    Descarga();
}

void FrmConsComprobantes::CmdBuscar_Click() { ConsultaCptes(); }

void FrmConsComprobantes::Acepta() {
    // With no selected row NroComprobante is left empty, while IdComplemento and Proveedor keep
    // what they held.
    const int sel = ListView1.SelectedItem();
    if (sel < 0) {
        NroComprobante.clear();
        return;
    }
    const QString s1 = ListView1.SubItem(sel, 1);
    const QString s2 = ListView1.SubItem(sel, 2);
    // These branches follow Encolumnar's layouts: column 1 is COMPROBANTE in each, and column 2 is
    // the complement ID here and the supplier in the next branch.
    if (EsUno(TC, {"OT", "NP", "FC", "RM", "ND", "NC", "NCFP", "OP", "FP", "GF"})) {
        NroComprobante = s1;
        IdComplemento = s2;
    } else if (EsUno(TC, {"FCC", "NCC", "LNCC", "NCPE", "NDPR", "NCCP", "NDC", "LNDC", "RMC"})) {
        NroComprobante = s1;
        Proveedor = s2;
    } else if (Es(TC, "PR")) {
        NroComprobante = s1;
        IdComplemento = QStringLiteral("0");
    } else if (Es(TC, "T3")) {
        // In the T3 layout the internal number is the first column, which is the item's own text.
        NroComprobante = ListView1.Item(sel).Text;
        IdComplemento = QStringLiteral("0");
    } else if (Es(TC, "OC")) {
        // For OC the COMPROBANTE (column 2 of that layout) of every checked row is joined with
        // commas; with no row checked, the selected row's is used.
        QStringList marcadas;
        for (int i = 0; i < ListView1.Count(); ++i)
            if (ListView1.Item(i).Checked) marcadas << ListView1.SubItem(i, 2);
        NroComprobante = marcadas.isEmpty() ? s2 : marcadas.join(QLatin1Char(','));
        IdComplemento = QStringLiteral("0");
    } else {
        NroComprobante = s1;
    }
}

// ---- The list ----

void FrmConsComprobantes::ListView1_DblClick() { CmdAceptar_Click(); }

void FrmConsComprobantes::ListView1_KeyDown(int& codigo, int) {
    // Enter is consumed by setting it to 0 and then accepts, as a double click does.
    if (codigo != Tecla::Enter) return;
    codigo = 0;
    CmdAceptar_Click();
}

// The list sorts by text, so cells are first rewritten into forms that sort correctly and then
// restored. Number and currency cells are left-padded with zeros to 20 characters ("1.234,50"
// becomes "0000000000001.234,50"), and dates become yyyy/mm/dd. After Ordena, numbers are
// regrouped, with 2 decimals for currency and 0 otherwise, and dates are shown as dd/MM/yyyy. Each
// click flips between ascending and descending.
void FrmConsComprobantes::ListView1_ColumnClick(int columna) {
    const auto& columnas = ListView1.ColumnHeaders();
    if (columna < 0 || columna >= columnas.size()) return;
    ListView1.SortOrder = ListView1.SortOrder == ListaComprobantes::Ascendente ? ListaComprobantes::Descendente
                                                                               : ListaComprobantes::Ascendente;
    ListView1.SortKey = columna;
    const QString tag = columnas[columna].Tag;
    const bool numero = Es(tag, "Número") || Es(tag, "Moneda");
    const bool fecha = Es(tag, "Fecha");
    const auto cambia = [&](const std::function<QString(const QString&)>& f) {
        for (int i = 0; i < ListView1.Count(); ++i) ListView1.PoneCelda(i, columna, f(ListView1.Celda(i, columna)));
    };
    if (numero) cambia([](const QString& t) { return (QString(20, QLatin1Char('0')) + t).right(20); });
    if (fecha) cambia([](const QString& t) { return AgregaFila::FormateaFecha(Valor(t), QStringLiteral("yyyy/mm/dd")); });
    ListView1.Sorted = true;
    ListView1.Ordena();
    if (numero) {
        const int dec = Es(tag, "Moneda") ? 2 : 0;
        cambia([dec](const QString& t) { return FormatoAgrupado(NumeroDeCelda(t), dec); });
    }
    if (fecha)
        cambia([](const QString& t) {
            const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("yyyy/MM/dd"));
            // A cell that does not parse as a date is left as it is.
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : t;
        });
}

// ---- Search boxes ----

void FrmConsComprobantes::TextoEnfocado(CampoTexto& caja) {
    // Selects the text up to its trimmed length, so typing replaces the search text.
    caja.SetSelStart(0);
    caja.SetSelLength(int(RecortaBlancos(caja.Text()).size()));
}

void FrmConsComprobantes::TxtNombre_GotFocus() { TextoEnfocado(TxtNombre); }
void FrmConsComprobantes::TxtNumero_GotFocus() { TextoEnfocado(TxtNumero); }

void FrmConsComprobantes::TxtNombre_KeyPress(int& caracter) {
    // Enter in the name box moves focus on to the number box instead of being typed.
    if (caracter != Tecla::Enter) return;
    caracter = 0;
    TxtNumero.SetFocus();
}

void FrmConsComprobantes::TxtNumero_KeyPress(int& caracter) {
    if (caracter != Tecla::Enter) return;
    caracter = 0;
    // Enter in the number box runs the FocoEnBuscar hook, only when one is set.
    if (FocoEnBuscar) FocoEnBuscar();
}

// ---- Images ----

qint16 FrmConsComprobantes::ObtieneIndiceImagen(const QString& tc) const {
    // Gives a 1-based index into ImageList1: the entry equal to the trimmed code in any case, else
    // the "Generico" entry, else -1.
    const QString buscado = RecortaBlancos(tc);
    for (int i = 0; i < ImageList1.size(); ++i)
        if (RecortaBlancos(ImageList1[i]).compare(buscado, Qt::CaseInsensitive) == 0) return qint16(i + 1);
    for (int i = 0; i < ImageList1.size(); ++i)
        if (RecortaBlancos(ImageList1[i]).compare(QLatin1String("Generico"), Qt::CaseInsensitive) == 0) return qint16(i + 1);
    return -1;
}

// ---- Columns ----

void FrmConsComprobantes::Encolumnar() {
    const auto reporta = [](const Falla& f) { return gDatos().MuestraError(f, QStringLiteral("Encolumnar")); };
    // Width of a column sample: the AnchoTexto hook when set, else the application font when a GUI
    // application runs, else 8 units per character, so columns can be built without a window or
    // GUI.
    const auto ancho = [this](const QString& muestra) -> double {
        if (AnchoTexto) return AnchoTexto(muestra);
        // Before the window exists its font is the application's.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QFontMetricsF(QGuiApplication::font()).horizontalAdvance(muestra);
        return 8.0 * muestra.size();
    };
    // Each step runs under CorrePasos and reports through MuestraError; the first failing step
    // ends the layout and keeps the columns added so far.
    if (!CorrePasos({[&] { ListView1.LimpiaColumnas(); }}, reporta)) return;
    for (const auto& c : ::Encolumnar::Columnas(::Encolumnar::DisposicionDe(TC)))
        if (!CorrePasos({[&] { ListView1.AgregaColumna({}, c.titulo, ancho(::Encolumnar::Muestra(c.muestra))); }}, reporta))
            return;
}

// ---- Listing ----

int FrmConsComprobantes::ReportaListado(const Falla& f) {
    // Error 380 is ignored without showing anything. For other errors the user's answer is
    // returned, and any answer other than retry or ignore sets listadoCortado_, which skips the
    // listing's remaining steps.
    if (f.Numero == 380) return Respuesta::Ignorar;
    const int r = gDatos().MuestraError(f, {});
    if (r != Respuesta::Reintentar && r != Respuesta::Ignorar) listadoCortado_ = true;
    return r;
}

void FrmConsComprobantes::PasaEventos() {
    // A ProcesaEventos hook replaces the event loop. With no application instance nothing runs,
    // and with no window user input events are excluded.
    if (ProcesaEventos) {
        ProcesaEventos();
        return;
    }
    if (!QCoreApplication::instance()) return;
    if (ventana_) QCoreApplication::processEvents();
    else QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmConsComprobantes::ConsultaCptes() {
    // This call's generation. Form_Unload, or a newer ConsultaCptes started by an event handled in
    // PasaEventos, raises generacion_, and every later step of this call then does nothing.
    const quint64 mia = ++generacion_;
    listadoCortado_ = false;
    // A step runs only while this listing is the newest and no answer ended it.
    const auto vigente = [this, mia] { return mia == generacion_ && !listadoCortado_; };
    const auto paso = [&](std::function<void()> f) -> Paso {
        return [vigente, f = std::move(f)] {
            if (vigente()) f();
        };
    };
    const Reporte reporta = [this](const Falla& f) { return ReportaListado(f); };
    QString busqueda;

    CorrePasos({
        paso([&] {
            ListView1.Limpia();
            ListView1.MultiSelect = false;
            ListView1.PoneCheckboxes(false);
        }),
        paso([&] { Pendientes = false; Transporte = false; }),
        paso([&] {
            // The resolved code may differ from the one the caller set. Encolumnar below builds
            // the columns from it before the transport case turns TC into "RM".
            const auto r = ::ConsultaCptes::ResuelvePseudoTipo(TC);
            TC = r.tc;
            Pendientes = r.pendientes;
            Transporte = r.transporte;
        }),
        paso([&] { if (Es(TC, "OC")) ListView1.PoneCheckboxes(true); }),
        paso([&] { Encolumnar(); }),
        paso([&] {
            PreparaFormulario(ventana_, 0);
            DecoraFormulario(ventana_);
        }),
        paso([&] { if (Transporte) TC = QStringLiteral("RM"); }),
        paso([&] { busqueda = ::ConsultaCptes::CondicionBusqueda(TxtNombre.Text(), TxtNumero.Text()); }),
        paso([&] {
            // Filtro is the caller's extra condition, and configuration values reach Arma through
            // Cfg; Familia is kept for the cells AgregaFila builds.
            const auto s = ::ConsultaCptes::Arma(TC, Pendientes, Transporte, Filtro, busqueda,
                                                 [](const QString& clave) { return Cfg(clave); });
            Familia = s.familia;
            SqlListado = s.sql;
        }),
        paso([&] { gDatos().AbreRecordset(SqlListado, rs_, nullptr, 0, 1, true, true); }),
        paso([&] {
            // A recordset that did not open, or is empty (Bof at open), adds no rows.
            if (!rs_.Abierto() || rs_.Bof()) return;
            int enTramo = 0;
            while (!rs_.Eof()) {
                AgregaFila();
                // Checked after each row, because an error answer reported inside AgregaFila can
                // cut the listing.
                if (!vigente()) return;
                rs_.MoveNext();
                // Every FilasPorTramo rows (at least 1, so zero or less means every row) events
                // are let through. The generation is then checked again, since a handled event may
                // have started another listing or closed the window.
                if (++enTramo >= std::max(1, FilasPorTramo)) {
                    enTramo = 0;
                    PasaEventos();
                    if (!vigente()) return;
                }
            }
        }),
        // A list sorted by a header click stays sorted for the new rows.
        paso([&] { if (ListView1.Sorted) ListView1.Ordena(); }),
        paso([&] { gDatos().CierraRecordset(rs_); }),
    }, reporta);
    // An answer that ended the listing leaves its rows; the statement's rows
    // are read already, so the recordset is let go as well.
    if (mia == generacion_ && listadoCortado_) rs_.Close();
}

void FrmConsComprobantes::AgregaFila() {
    using namespace ::AgregaFila;
    const Reporte reporta = [this](const Falla& f) { return ReportaListado(f); };
    const Grupo grupo = GrupoDe(TC, Transporte);
    // Transport and T3 rows carry no image and pass index 0.
    const bool sinImagen = grupo == Grupo::Transporte || grupo == Grupo::T3;
    bool omitir = false;
    int indice = 0;
    QVector<Valorizador> celdas;
    // Stays -1 until a row is added, so a skipped or failed row writes no cells.
    ItemActual = -1;
    const bool sigue = CorrePasos({
        [&] {
            // ClaveImagen may set omitir, which leaves this record out of the list.
            const QString clave = ClaveImagen(grupo, TC, Pendientes, rs_, omitir);
            indice = sinImagen ? 0 : ObtieneIndiceImagen(clave);
        },
        [&] {
            if (!omitir) ItemActual = ListView1.Agrega(sinImagen ? 0 : indice, indice);
        },
        [&] { celdas = Celdas(grupo, TC, rs_, gDatos(), Familia); },
    }, reporta);
    if (!sigue || omitir || ItemActual < 0) return;
    // Each cell is written under its own CorrePasos, so a failing cell is reported and stops the
    // rest of this row's cells.
    for (int i = 0; i < celdas.size(); ++i)
        if (!CorrePasos({[&] { ListView1.PoneCelda(ItemActual, i, celdas[i]()); }}, reporta)) return;
}

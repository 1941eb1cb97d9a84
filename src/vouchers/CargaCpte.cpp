/*
 * Loads a stored voucher into three grids: its task lines into G1, its article lines into G2 and
 * its other concepts into G3, converting amounts to the header's rate when asked.
 * AsignarDatosComprobante builds one Carga. Its constructor works out flags from the parameters,
 * and Ejecuta then reads configuration, builds the shared WHERE clause, opens the header, task,
 * article and observation recordsets, and fills the grids in that order. Every step goes through
 * P, which runs a step again, skips it or leaves the whole load, depending on the reporter's
 * answer. Each article line passes through AplicadaDeLaLinea, DatosDelArticulo, PreciosYMedidas
 * and CierreDeLinea, which share fila_, Aplicada and the article data kept between them.
 */
#include "CargaCpte.h"
#include "ColumnasCpte.h"
#include "Moneda.h"
#include "SignosStock.h"
#include "lookup/BuscaArticulo.h"
#include "lookup/BuscaRegistro.h"
#include "numbering/ModNumeracion.h"
#include "numbering/ModStock.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/ColacionTSQL.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "startup/Rutinas.h"
#include <QCoreApplication>
#include <QSet>
#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

using namespace ColCpte;

// Builds the integer literal for the IdComplemento condition. Blanks are trimmed, an empty value
// gives "0", and any other text must parse as a 64-bit integer or error 13 is raised. For example,
// " 0042 " gives "42", while "4a" raises.
QString LiteralComplemento(const QString& IdComplemento) {
    const QString t = RecortaBlancos(IdComplemento);
    if (t.isEmpty()) return QStringLiteral("0");
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // The statement receives QString::number of the parsed value, never the caller's text, so only
    // digits and an optional minus sign reach the SQL.
    if (!ok) throw Falla(13, QStringLiteral("No coinciden los tipos"), QStringLiteral("IdComplemento"));
    return QString::number(n);
}

namespace {

// The routine name handed to MensajeError through reporta_, so that every error of the load is
// reported under it.
const QString kRutina = QStringLiteral("AsignarDatosPresupuesto");
constexpr long kBlanco = 16777215;  // text colour of the measure cells an article does not use

// The answer "leave": unwinds the whole load, through the steps it is
// thrown from.
struct SalidaCarga : Pasos::Salida {};

// Ignores case but not blanks, so "NP " and "NP" differ; this is why the constructor keeps flags
// for both the raw and the trimmed TC.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Raised wherever a Null would otherwise enter arithmetic or a comparison that decides a branch.
[[noreturn]] void NuloInvalido() { throw Falla(94, QStringLiteral("Uso no válido de Null")); }

// A raw field value in arithmetic or in a comparison that decides: a Null
// is an error, an empty value 0, a text its number.
double Numero(const Valor& v) {
    if (v.EsNulo()) NuloInvalido();
    if (v.EsVacio()) return 0;
    // A Boolean counts as a number here and goes through ComoDoble, like any numeric value.
    if (v.EsNumero() || v.tipo() == Valor::Tipo::Booleano) return v.ComoDoble();
    double d = 0;
    // Text that does not parse raises error 13 instead of quietly giving 0.
    if (LeeNumeroTexto(v.Texto(), &d)) return d;
    throw Falla(13, QStringLiteral("No coinciden los tipos"));
}
// A computed amount as the grids show it: at most four decimals, the
// locale's decimal separator, no grouping.
QString TextoImporte(double d) { return Valor::Moneda(d).Texto(); }
// Goes through a double so that Moneda sums are formatted exactly like the amounts from
// TextoImporte.
QString TextoMoneda(Moneda m) { return Valor::Moneda(m.ADoble()).Texto(); }
// A statement written in one text, in one go: its SQL pieces as they stand,
// its values (Literal) as the data object's literal writer quotes them.
using LiteralSQL::Sentencia;
using Literal = LiteralSQL::Valorado;

// Raw Booleans: a Null is neither true nor false.
bool EsVerdadero(const Valor& v) { return !v.EsNulo() && !v.EsVacio() && v.ComoBooleano(); }
// Together with EsVerdadero this leaves Null and empty as neither, so a check written as
// !EsFalso(x) lets a Null through as "not false".
bool EsFalso(const Valor& v) { return !v.EsNulo() && !v.EsVacio() && !v.ComoBooleano(); }

// ---- the fields the load reads ----
// Every field name the load asks for. A name written in a read is found in
// this list when the program is compiled (a name missing from it does not
// build) and stands for its place here, so that a recordset looks each name
// up once per column list instead of at every read.
constexpr std::string_view kNombresCampo[] = {
    "AlicIVA", "Ancho", "Cant_BL", "CANT_KG", "CANT_M3", "Cantidad", "CANTIDADAFACTURAR", "CantidadAplicada",
    "Cantidadpreparada", "CantidadUd", "CantLineas", "CodigoArtProveedor", "CodigoBarra", "CondicionIva", "coniva",
    "ControladoPor", "Costo", "Cotizacion", "Cuenta", "CuentaContable", "Descripabrev", "Descripcion",
    "descripcionadicional", "EnComodato", "Equiv_UDBase", "Espesor", "exento", "FechaEstFin", "FechaEstInicio",
    "FechaREALFin", "FechaREALInicio", "FHEMISION", "FhEntrega", "FHPRESENTACION", "Horas", "ID", "IdArticulo",
    "IdComprobante", "IdDeposito", "IdLista", "IdOrigen", "IdReparto", "IDTAREA", "IdTecnico", "IdTipo", "IdUnidad",
    "IdUnidadBase", "importe", "Importe_S_IVA", "Importe_Ud", "Impuestos", "iTC", "NROEXP", "Nro_Lote", "Nro_Serie",
    "Observacion", "Perecedero", "pesable", "PIDEEQUIVALENCIA", "PorcDto", "Precio_Lista", "Presentacion", "Prioridad",
    "procedencia", "Recepcion", "Secuencia", "TasaIVA", "TC", "Titulo", "Total", "TotalFinal", "Ud_Pr", "UsaLote",
    "UsaSerie", "UsaTalle", "Usuario", "ValorHora", "valorHora_S_Iva",
};
// The number of names in the list; it sizes every per-field array of Fuente.
constexpr int kCampos = int(std::size(kNombresCampo));

// An ASCII-only case fold that runs at compile time, and lengths must match. For example,
// "IdArticulo" matches "IDARTICULO" but not "IdArticulo ".
constexpr bool MismoNombre(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto baja = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (baja(a[i]) != baja(b[i])) return false;
    return true;
}

// A field of the list above, named as a recordset names it (no case).
class Campo {
public:
    // consteval: a Campo can only be built from a constant name, and the linear search runs when
    // the program is compiled.
    consteval Campo(const char* nombre) : n_(Posicion(nombre)) {}
    int n() const { return n_; }
    // Gives the spelling kept in the list, not the spelling at the call:
    // Campo("idarticulo").Nombre() is "IdArticulo".
    QLatin1String Nombre() const { return QLatin1String(kNombresCampo[n_].data(), qsizetype(kNombresCampo[n_].size())); }

private:
    static consteval int Posicion(std::string_view nombre) {
        for (int i = 0; i < kCampos; ++i)
            if (MismoNombre(kNombresCampo[i], nombre)) return i;
        // A throw reached during constant evaluation stops the build, so a read of an unlisted
        // field cannot compile.
        throw "a field the load reads is missing from kNombresCampo";
    }
    int n_;
};

// A recordset that knows where each field of the list stands. The results
// of one statement share their column list, so that a recordset opened again
// for every line finds its names once for the whole load.
class Fuente : public Recordset {
public:
    // Every ordinal starts as not looked up, so the first read under a column list resolves each
    // name once.
    Fuente() { ordinal_.fill(kPorHallar); }
    // The field `c` of the current row, as Fields(name) gives it (and raises),
    // good until the next read of this recordset. A field already read from
    // the current row is handed back as it was kept.
    const Valor& Lee(Campo c) const {
        // A cached value is only handed back when its round stamp is the current round and the
        // recordset still points at the same result and row; any move or reopening goes through
        // LeeDeFila.
        if (vueltaDe_[c.n()] == vuelta_ && Datos() == datosFila_ && AbsolutePosition() == fila_) return valores_[c.n()];
        return LeeDeFila(c);
    }

private:
    const Valor& LeeDeFila(Campo c) const {
        const ResultadoBD* d = Datos();
        // With no result object, every read goes by name, and the value lives in ultimo_ until the
        // next such read.
        if (!d) return ultimo_ = Fields(c.Nombre());
        if (d != datosFila_ || AbsolutePosition() != fila_) {
            // Column lists are compared by their shared data pointer. Results of one statement
            // share the list and keep the resolved ordinals, while a list from a different
            // statement resets them all.
            if (d->columnas.constData() != columnas_.constData()) {
                // kept alive while its places are: another list cannot take its address
                columnas_ = d->columnas;
                ordinal_.fill(kPorHallar);
            }
            filaDe_ = *this;  // keeps the result alive: no other can take its address
            datosFila_ = d;
            fila_ = AbsolutePosition();
            // Advancing the round invalidates every kept value at once, without clearing the value
            // array.
            ++vuelta_;
        }
        int& i = ordinal_[c.n()];
        // A name is resolved once per column list. A negative index means the column is absent, so
        // the read falls back to Fields by name and raises as Fields does.
        if (i == kPorHallar) i = IndiceCampo(c.Nombre());
        if (i < 0) return ultimo_ = Fields(c.Nombre());
        valores_[c.n()] = Fields(i);  // a read that raises keeps nothing
        // The stamp is set only after Fields(i) returned, so a failed read leaves the field to be
        // read again.
        vueltaDe_[c.n()] = vuelta_;
        return valores_[c.n()];
    }

    // Marks a name not yet looked up in the current column list.
    static constexpr int kPorHallar = -2;
    mutable QStringList columnas_;
    mutable std::array<int, kCampos> ordinal_;
    // Each field of the current row is kept once read: the rows of the
    // lines and the header are read field by field many times over. A
    // 1,000-line load goes from 197.9 M to 188.9 M instructions (per load:
    // the total of `valgrind --tool=callgrind
    // --toggle-collect='*AsignarDatosComprobante*' build/bin/bench-voucher-load
    // 1000 6` less that of `... 1000 2`, over 4).
    mutable Recordset filaDe_;
    mutable const ResultadoBD* datosFila_ = nullptr;  // filaDe_'s result
    mutable long fila_ = 0;
    // Starts at 1 so that the zero-filled stamps in vueltaDe_ never match before a field has been
    // read.
    mutable quint32 vuelta_ = 1;
    mutable std::array<quint32, kCampos> vueltaDe_{};
    mutable std::array<Valor, kCampos> valores_;
    mutable Valor ultimo_;
};

// One load of one voucher. It holds the parameters, the flags derived from them, the per-line
// state and the recordsets, and it is used once through Ejecuta.
class Carga {
public:
    // LetraDestino is copied in and written back through letraDestinoSalida_ by restaura on both
    // exits, so the caller sees the letter the load settled on.
    Carga(ClsCmnCptes& cpte, const QString& tc, const QString& sucNroLetra, const QString& idComplemento, Grilla& g1,
          Grilla& g2, Grilla& g3, bool compras, const QString& proveedor, int* idRepartoRM, bool convertir,
          const QString& whrTareas, const QString& cpteDestino, QString* letraDestino)
        : cpte_(cpte), TC(tc), SucNroLetra(sucNroLetra), IdComplemento(idComplemento), G1(g1), G2(g2), G3(g3),
          Compras(compras), Proveedor(proveedor), IdRepartoRM(idRepartoRM), ConvertirMoneda(convertir),
          WhrTareas(whrTareas), CpteDestino(cpteDestino), LetraDestino(letraDestino ? *letraDestino : QString()),
          letraDestinoSalida_(letraDestino) {
        // The tcEs flags test TC as given, and the tcRecortado flags test it trimmed. A TC of "NP
        // " sets tcRecortadoEsNP_ but not tcEsNP_.
        const QString tipo = RecortaBlancos(TC);
        tcEsNP_ = Igual(TC, QStringLiteral("NP"));
        tcEsRM_ = Igual(TC, QStringLiteral("RM"));
        tcEsPR_ = Igual(TC, QStringLiteral("PR"));
        tcRecortadoEsNP_ = Igual(tipo, QStringLiteral("NP"));
        tcRecortadoEsRM_ = Igual(tipo, QStringLiteral("RM"));
        tcRecortadoEsFPoFC_ = Igual(tipo, QStringLiteral("FP")) || Igual(tipo, QStringLiteral("FC"));
        // The FC-to-NC test trims the destination, while the two destination flags below compare
        // CpteDestino untrimmed.
        deFacturaANotaDeCredito_ =
            Igual(RecortaBlancos(CpteDestino), QStringLiteral("NC")) && Igual(tipo, QStringLiteral("FC"));
        destinoEsNCoNCFP_ = Igual(CpteDestino, QStringLiteral("NC")) || Igual(CpteDestino, QStringLiteral("NCFP"));
        destinoEsProforma_ = Igual(CpteDestino, QStringLiteral("FP")) || Igual(CpteDestino, QStringLiteral("NCFP"));
        // The trimmed voucher number; it is written to CPTE_FUENTE on every article line and used
        // to look up applied quantities.
        cpteFuente_ = RecortaBlancos(SucNroLetra);
    }

    void Ejecuta(Recordset* LrcsCpte);

private:
    // ---- steps under the answer rule ----
    // 4 runs the step again, 5 goes on with the next one; any other answer
    // leaves the load. A step that ends well is only called; one that fails
    // goes through CorrePaso with its fault, which the first run there
    // raises again, so that the rule is the one of every routine.
    template <class F>
    void P(const F& paso) {
        // Holds the error caught from the first run, so that it can be replayed inside CorrePaso.
        std::exception_ptr falla;
        try {
            paso();
            return;
        } catch (const Pasos::Salida&) {
            // A leave answer given in a nested step passes through every enclosing P untouched,
            // which unwinds the whole load.
            throw;
        } catch (...) {
            falla = std::current_exception();
        }
        const auto otraVez = [&] {
            // std::exchange clears the kept error, so each retry (answer 4) runs the step afresh
            // instead of replaying the old error.
            if (falla) std::rethrow_exception(std::exchange(falla, nullptr));
            paso();
        };
        // A false result from CorrePaso means leave, and the SalidaCarga is caught only in
        // Ejecuta.
        if (!CorrePaso(std::cref(otraVez), reporta_)) throw SalidaCarga{};
    }
    // One cell of grid g in row `fila`, computed and written as one step.
    template <class Fila, class F>
    void Pon(Grilla& g, const Fila& fila, int col, const F& valor) {
        // The row is a callable evaluated inside the step, so a retry writes to whatever the row
        // is at that moment.
        P([&] { g.PonTextoCelda(fila(), col, valor()); });
    }
    template <class F>
    void PonA(int col, const F& valor) {
        // Writes G2 at fila_, which after a timber merge is the earlier row that absorbed the
        // line.
        P([&] { G2.PonTextoCelda(fila_, col, valor()); });
    }
    // The cell as the grid holds it, good until the grid changes.
    const QString& Celda(int col) const { return G2.TextoCelda(fila_, col); }

    // ---- field readers ----
    // Each gives the field as the recordset keeps it for its current row
    // (Fuente::Lee), good while the row stays current.
    static const Valor& R(const Fuente& rs, Campo campo) { return rs.Lee(campo); }
    // Null read as empty.
    static const Valor& V(const Fuente& rs, Campo campo) {
        // A single shared empty value, handed out by reference for every Null.
        static const Valor vacio;
        const Valor& v = rs.Lee(campo);
        return v.EsNulo() ? vacio : v;
    }
    // Null gives an empty string, and any other value gives its text trimmed.
    static QString T(const Fuente& rs, Campo campo) {
        const Valor& v = rs.Lee(campo);
        return v.EsNulo() ? QString() : RecortaBlancos(v.Texto());
    }
    // Null gives 0, an empty value gives 0 through Numero, and text that does not parse still
    // raises.
    static double N(const Fuente& rs, Campo campo) {
        const Valor& v = rs.Lee(campo);
        return v.EsNulo() ? 0.0 : Numero(v);
    }
    // The header's exchange rate. With a Null Cotizacion, every converted amount becomes 0.
    double Cot() const { return N(rsCpte, "Cotizacion"); }
    // A Null IdReparto never matches, and text such as "-1" is parsed by Numero before comparing.
    bool IdRepartoEs(double valor) const {
        const Valor& v = R(rsCpte, "IdReparto");
        return !v.EsNulo() && Numero(v) == valor;
    }

    // Opening through P means a failed statement follows the answer rule like any other step.
    void Abre(const QString& sql, Recordset& rs) {
        P([&] { datos_.AbreRecordset(sql, rs, nullptr, 0, 1, true, true); });
    }
    // The table names passed in carry trailing blanks, and the SQL pieces that follow are appended
    // straight after them.
    QString Origen(const char* tabla) const { return QStringLiteral("SELECT * FROM ") + Prefijo + QLatin1String(tabla); }
    // True only for "SI" in any case; the configuration text is not trimmed.
    static bool ConfigSi(const QString& clave) { return Igual(Cfg(clave), QStringLiteral("SI")); }

    void AjustaNotaPedido();
    void CargaTareas();
    void LlenaFilaTarea();
    void CargaArticulos();
    void LlenaFilaArticulo();
    void AplicadaDeLaLinea();
    void DatosDelArticulo();
    void PreciosYMedidas();
    bool UneFilaRepetida();
    void CierreDeLinea();
    void CargaOtrosConceptos();
    void LlenaFilaConcepto();
    void CierraTodo();

    ClsCmnCptes& cpte_;
    KelvaraFunciones& f_ = gFunciones();
    KelvaraDatos& datos_ = gDatos();
    // Reports each error through MensajeError under kRutina; its answer is what CorrePaso applies.
    const Reporte reporta_ = [this](const Falla& f) { return f_.MensajeError(f, kRutina); };

    // parameters
    const QString TC, SucNroLetra, IdComplemento;
    Grilla &G1, &G2, &G3;
    const bool Compras;
    const QString Proveedor;
    // Serves as both input and output: -98 on entry inverts quantities, and step 7 overwrites it
    // with the header's distribution mark.
    int* IdRepartoRM;
    const bool ConvertirMoneda;
    const QString WhrTareas, CpteDestino;
    // Defaults to "A" in step 6 when it is empty and the destination is FC, or FP from an order
    // note.
    QString LetraDestino;
    QString* letraDestinoSalida_;
    // what the parameters say of every line, worked out once
    bool tcEsNP_ = false, tcEsRM_ = false, tcEsPR_ = false;
    bool tcRecortadoEsNP_ = false, tcRecortadoEsRM_ = false, tcRecortadoEsFPoFC_ = false;
    bool deFacturaANotaDeCredito_ = false, destinoEsNCoNCFP_ = false, destinoEsProforma_ = false;
    QString cpteFuente_;  // the source's number as the lines show it

    // loading state
    bool PrecioFinal = false, DescargaRemitos = false, InvierteSigno = false, EntregaParcial = true;
    // 9999 is the value when no print configuration row exists; the sheet warning and the
    // per-sheet cut both treat it as unlimited.
    qint64 LineasPorHoja = 9999;
    QString Prefijo, CondicionCpte, OrdenCpte;
    bool EsSistemaCompras = false, PideDeposito = false;
    // Only set when an order note has to be split over sheets; it is shown in the operator
    // warning.
    qint64 LineasCargadas = 0, HojasNecesarias = 0;
    // Shared by the three grid loops; each loop sets it true before its first row.
    bool PrimeraFila = false;
    // The codes loaded so far (folded case); once one is there, an empty
    // code counts as loaded as well.
    QSet<QString> ArticulosCargados;
    // Aplicada is reset for each line in AplicadaDeLaLinea and negated in DatosDelArticulo when
    // quantities are inverted; Pendiente keeps the last pending quantity worked out.
    double Pendiente = 0, Aplicada = 0;

    // the article row the closing statements read, taken before it is closed
    bool articuloHallado_ = false;
    // Kept from the article master, because CierreDeLinea runs after rsArticulo has been closed.
    QString descripAbrev_, procedencia_;
    // the grid row of the line being loaded; after a timber merge the row
    // that absorbed it
    int fila_ = 0;
    // Set by UneFilaRepetida so that CierreDeLinea adds to the absorbing row's quantities instead
    // of replacing them.
    bool fusionada_ = false;

    // Each recordset is a Fuente, so every field read goes through the per-row cache.
    Fuente rsCpte, rsInsumos, rsTareas, rsObserv, rsLineasHoja, rsArticulo, rsAplicacion, rsCuenta, rsListaConIva;
};

// Closes all nine recordsets on both exits. After the header has been handed to the caller, rsCpte
// is already empty.
void Carga::CierraTodo() {
    for (Recordset* rs : {&rsCpte, &rsInsumos, &rsTareas, &rsObserv, &rsLineasHoja, &rsArticulo, &rsAplicacion,
                          &rsCuenta, &rsListaConIva})
        datos_.CierraRecordset(*rs);
}

void Carga::Ejecuta(Recordset* LrcsCpte) {
    // Redraw is switched off while the grids fill, and restaura puts back each grid's own earlier
    // state.
    const bool redibujo[3] = {G1.Redraw(), G2.Redraw(), G3.Redraw()};
    G1.SetRedraw(false);
    G2.SetRedraw(false);
    G3.SetRedraw(false);
    const auto restaura = [&] {
        G1.SetRedraw(redibujo[0]);
        G2.SetRedraw(redibujo[1]);
        G3.SetRedraw(redibujo[2]);
        // Writes LetraDestino back, including an "A" default chosen during the load.
        if (letraDestinoSalida_) *letraDestinoSalida_ = LetraDestino;
    };
    try {
        // 1. entry values
        P([&] { PrecioFinal = ConfigSi(QStringLiteral("PreciosFinales")); });
        P([&] { DescargaRemitos = ConfigSi(QStringLiteral("DescargaStockRemitos")); });
        // A caller passing -98 inverts every line's quantity; step 7 may then overwrite the same
        // integer.
        InvierteSigno = IdRepartoRM && *IdRepartoRM == -98;
        // Quotes in CpteDestino and LetraDestino are doubled by LiteralSQL::Dobla before they
        // enter the statement.
        Abre(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='") + LiteralSQL::Dobla(CpteDestino) +
                 QStringLiteral("' AND LETRA='") + LiteralSQL::Dobla(LetraDestino) + QStringLiteral("' ORDER BY ID"),
             rsLineasHoja);
        P([&] {
            // With several configuration rows, only the first by ID counts; a Null CantLineas is
            // read as empty through V.
            if (!rsLineasHoja.Abierto() || rsLineasHoja.Bof()) LineasPorHoja = 9999;
            else LineasPorHoja = qint64(RedondeoPar(f_.TextoAMoneda(V(rsLineasHoja, "CantLineas"))));
        });
        // Closed at once, because only the lines-per-sheet value is needed.
        datos_.CierraRecordset(rsLineasHoja);
        P([&] { EntregaParcial = TextoABooleano(Cfg(QStringLiteral("EntregaParcialRemito")), true); });
        Prefijo = Compras ? QStringLiteral("C_") : QStringLiteral("V_");
        P([&] {
            // TC is trimmed and padded to four characters. The clause ends inside an open quote
            // that either branch closes. With Compras false and IdComplemento "3", it ends "...
            // AND IDCOMPROBANTE = '<number>' AND IdComplemento = 3".
            CondicionCpte = QStringLiteral(" WHERE TC = '") + LiteralSQL::Dobla(f_.AnchoFijo(RecortaBlancos(TC), 4)) +
                            QStringLiteral("' AND IDCOMPROBANTE = '") + LiteralSQL::Dobla(RecortaBlancos(SucNroLetra));
            if (Compras)
                CondicionCpte += QStringLiteral("' AND CUENTA = '") + LiteralSQL::Dobla(Proveedor) + QStringLiteral("'");
            else
                CondicionCpte += QStringLiteral("' AND IdComplemento = ") + LiteralComplemento(IdComplemento);
        });
        // The same ordering serves the header, tasks and observations; the article lines may use
        // another.
        OrdenCpte = QStringLiteral(" ORDER BY ID ");

        // 2. order notes numbered 9999…
        if (SucNroLetra.left(4) == QLatin1String("9999") && tcEsNP_) AjustaNotaPedido();

        // 3. the source's system
        P([&] {
            // Only a system text of "COMPRAS" (any case) sets EsSistemaCompras. That flag decides
            // which cost and equivalence columns are read, whether discount, list and deposit are
            // written, and whether step 7 runs.
            EsSistemaCompras = Igual(datos_.DescripcionCodigo(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("SISTEMA"),
                                                              QStringLiteral("Codigo"), 8, {}, true, false)
                                         .Texto(),
                                     QStringLiteral("COMPRAS"));
        });

        // 4.-6. the sources
        Abre(Origen("MV_CPTE  ") + CondicionCpte + OrdenCpte, rsCpte);
        // WhrTareas is inserted verbatim between the voucher condition and the ORDER BY, so it
        // filters the task lines.
        Abre(Origen("MV_CPTETAREAS  ") + CondicionCpte + WhrTareas + OrdenCpte, rsTareas);
        // Uses the untrimmed NP flag, so "NP " does not take the NP orderings below.
        const bool esNP = tcEsNP_;
        {
            // Article lines are ordered by PALLETS for order notes under FacturaNPPreparadas, by
            // article code under OrdenaPorCodigo, and otherwise by ID.
            QString orden = OrdenCpte;
            P([&] {
                if (ConfigSi(QStringLiteral("FacturaNPPreparadas")))
                    orden = esNP ? QStringLiteral(" ORDER BY  PALLETS ") : OrdenCpte;
                else if (ConfigSi(QStringLiteral("OrdenaPorCodigo"))) orden = QStringLiteral(" ORDER BY IDARTICULO ");
                else orden = OrdenCpte;
            });
            Abre(Origen("MV_CPTEINSUMOS  ") + CondicionCpte + orden, rsInsumos);
        }
        // For an FC destination, or FP from an order note, rsInsumos is reopened with a new tail.
        // Under FacturaNPPreparadas, an NP source then keeps only lines with Cantidad >=
        // Cantidadpreparada and CANTIDADAFACTURAR > 0.
        if (Igual(CpteDestino, QStringLiteral("FC")) || (Igual(CpteDestino, QStringLiteral("FP")) && esNP)) {
            if (LetraDestino.isEmpty()) LetraDestino = QStringLiteral("A");
            QString resto = OrdenCpte;
            P([&] {
                if (ConfigSi(QStringLiteral("FacturaNPPreparadas")))
                    resto = esNP ? QStringLiteral(" AND ((Cantidad >= Cantidadpreparada AND CANTIDADAFACTURAR  > 0 )) "
                                                  "ORDER BY PALLETS ")
                                 : OrdenCpte;
                else if (ConfigSi(QStringLiteral("OrdenaPorCodigo"))) resto = QStringLiteral(" ORDER BY IDARTICULO");
                else resto = esNP ? QStringLiteral(" ORDER BY ID") : OrdenCpte;
            });
            // Reopening replaces the lines opened just above.
            Abre(Origen("MV_CPTEINSUMOS  ") + CondicionCpte + resto, rsInsumos);
        }
        // Only observations of type OC become other concepts.
        Abre(Origen("MV_CPTE_Observ  ") + CondicionCpte + QStringLiteral(" AND TIPO_OBS ='OC' ") + OrdenCpte, rsObserv);

        // 7. the header's distribution mark
        if (!EsSistemaCompras) {
            P([&] {
                // The leading number of IdReparto's text is converted by EnteroPar32; a Null is
                // read as empty.
                const int r = EnteroPar32(NumeroInicial(V(rsCpte, "IdReparto").Texto()));
                if (IdRepartoRM) *IdRepartoRM = r;
            });
        }

        // 8. the grids, in this order
        CargaTareas();
        // Tasks, then articles, then other concepts: each loop leaves one empty row at the end of
        // its grid.
        CargaArticulos();
        CargaOtrosConceptos();
    } catch (const SalidaCarga&) {
        // On a leave, LrcsCpte is left untouched, everything is closed and the grids' redraw state
        // is restored.
        CierraTodo();
        restaura();
        return;
    }
    // 9. the header goes to the caller, the rest is closed
    if (LrcsCpte) {
        *LrcsCpte = rsCpte;
        // The header's Recordset part is reset after handing it over, so CierraTodo closes an
        // empty recordset and not the one given to the caller.
        static_cast<Recordset&>(rsCpte) = Recordset();
    }
    CierraTodo();
    restaura();
}

// Runs only for order notes whose number starts with 9999, before the sources are opened, and
// rewrites their stored lines. It copies the article's Impuestos onto lines holding 0. With final
// prices on a letter-A voucher, it also rewrites IMPORTE and TOTAL of non-exempt lines whose price
// equals their price without VAT. The later opens then read the rewritten values.
void Carga::AjustaNotaPedido() {
    Abre(Origen("MV_CPTE  ") + CondicionCpte + OrdenCpte, rsCpte);
    P([&] {
        // rsCpte is opened here so that the letter can be worked out from the header's
        // CondicionIva.
        if (rsCpte.Bof()) (void)rsCpte.Fields(0);  // no header: the move to the first row fails
        rsCpte.MoveFirst();
    });
    Abre(Origen("MV_CPTEINSUMOS  ") + CondicionCpte, rsInsumos);
    // An unopened line recordset ends the adjustment without error.
    if (!rsInsumos.Abierto()) return;
    while (!rsInsumos.Eof()) {
        bool hallado = false;
        P([&] {
            const Valor& id = R(rsInsumos, "IdArticulo");
            if (id.EsNulo()) NuloInvalido();
            // The article code is trimmed and padded to 25 characters before the lookup; a Null
            // code raises error 94 instead.
            QString codigo = f_.AnchoFijo(RecortaBlancos(id.Texto()), 25);
            hallado = BuscaArticulo(codigo, rsArticulo, true);
        });
        // Shows only the first error of the connection, and only when there is one.
        const auto avisaError = [&] {
            ConexionBD& cn = datos_.Conexion();
            if (cn.Errors().Count() > 0) MsgBox(cn.Errors().Item(0).Description, Estilo::SoloAceptar);
        };
        P([&] {
            if (!hallado) return;
            const Valor& deArticulo = R(rsArticulo, "Impuestos");
            const Valor& deLinea = R(rsInsumos, "Impuestos");
            // Acts only when both values are present, the article's is positive and the line's is
            // exactly 0.
            if (!deArticulo.EsNulo() && !deLinea.EsNulo() && Numero(deArticulo) > 0 && Numero(deLinea) == 0) {
                datos_.EjecutaSQL(QStringLiteral("update v_mv_cpteinsumos set impuestos = ") +
                                  datos_.FormatoValorSQL(deArticulo, QStringLiteral("@")) + QStringLiteral(" where id = ") +
                                  LiteralSQL::Numero(R(rsInsumos, "ID")));
                avisaError();
            }
        });
        // Closed for every line, found or not, so the next line's lookup starts from a closed
        // recordset.
        datos_.CierraRecordset(rsArticulo);
        P([&] {
            if (!PrecioFinal) return;
            // A Null or true exento skips the rewrite; only an explicit false goes on.
            if (!EsFalso(R(rsInsumos, "exento"))) return;
            const QString letra = LetraComprobante(Cfg(QStringLiteral("CONDIVA")), V(rsCpte, "CondicionIva").Texto());
            if (!Igual(letra, QStringLiteral("A"))) return;
            const Valor &sinIva = R(rsInsumos, "Importe_S_IVA"), &importe = R(rsInsumos, "importe");
            if (sinIva.EsNulo() || importe.EsNulo() || Numero(sinIva) != Numero(importe)) return;
            // Worked example: Importe_S_IVA 100, AlicIVA 21 and Cantidad 3 give IMPORTE 121 and
            // TOTAL 363.
            const double p = Numero(sinIva) * (Numero(R(rsInsumos, "AlicIVA")) / 100.0 + 1.0);
            const double total = p * Numero(R(rsInsumos, "Cantidad"));
            // amounts of a MONEY column: four decimals, written with "."
            datos_.EjecutaSQL(QStringLiteral("update v_mv_cpteinsumos set IMPORTE = ") +
                              datos_.FormatoValorSQL(Valor::Moneda(p), QStringLiteral("@")) + QStringLiteral(", TOTAL = ") +
                              datos_.FormatoValorSQL(Valor::Moneda(total), QStringLiteral("@")) + QStringLiteral(" where id = ") +
                              LiteralSQL::Numero(R(rsInsumos, "ID")));
            avisaError();
        });
        // A failed move can be retried; continuing past it would reread the same row.
        P([&] { rsInsumos.MoveNext(); });
    }
}

// ---- task lines ----------------------------------------------------------------

void Carga::CargaTareas() {
    // Fills the first grid row as it stands and adds a row before each later one, then adds one
    // more after the loop. Three tasks on a grid of R rows fill rows R-1 to R+1 and leave R+3
    // rows.
    if (!rsTareas.Abierto() || rsTareas.Bof()) return;
    PrimeraFila = true;
    while (!rsTareas.Eof()) {
        if (PrimeraFila) PrimeraFila = false;
        else P([&] { G1.SetRows(G1.Rows() + 1); });
        LlenaFilaTarea();
        P([&] { rsTareas.MoveNext(); });
    }
    P([&] { G1.SetRows(G1.Rows() + 1); });
}

void Carga::LlenaFilaTarea() {
    // The row is always the grid's current last one, which the loop has just added.
    const auto fila = [this] { return G1.Rows() - 1; };
    const auto pon = [&](int col, const auto& valor) { Pon(G1, fila, col, valor); };
    // Converted amounts are the field times the header's rate; unconverted ones keep the stored
    // text. Both then go through FmtMoneda.
    const auto importe = [&](Campo campo) {
        if (ConvertirMoneda) return FmtMoneda(TextoImporte(N(rsTareas, campo) * Cot()), -1, 0);
        return FmtMoneda(T(rsTareas, campo), -1, 0);
    };
    pon(TAREA_CODIGO, [&] { return T(rsTareas, "IDTAREA"); });
    pon(TAREA_CODIGO_ORIGINAL, [&] { return T(rsTareas, "IDTAREA"); });
    pon(TAREA_DESCRIPCION, [&] { return T(rsTareas, "Descripcion"); });
    pon(TAREA_CANTIDAD, [&] {
        qint32 h = 0, m = 0;
        return MinutosAHora(f_.TextoADoble(Valor(T(rsTareas, "Horas"))), h, m, 0);
    });
    pon(TAREA_IMPORTE, [&] { return importe("ValorHora"); });
    pon(TAREA_IMPORTE_SIN_IVA, [&] { return importe("valorHora_S_Iva"); });
    pon(TAREA_TOTAL, [&] { return importe("Total"); });
    // Purchase vouchers stop at the total: the auxiliary task columns are written only for sales.
    if (Compras) return;
    pon(TAREA_AUX_OBSERV_ADIC, [&] { return T(rsTareas, "descripcionadicional"); });
    pon(TAREA_AUX_FECHA_INICIO, [&] { return T(rsTareas, "FechaEstInicio"); });
    pon(TAREA_AUX_FECHA_FIN, [&] { return T(rsTareas, "FechaEstFin"); });
    pon(TAREA_AUX_ID_TECNICO, [&] { return T(rsTareas, "IdTecnico"); });
    pon(TAREA_AUX_FECHA_REAL_INICIO, [&] { return T(rsTareas, "FechaREALInicio"); });
    pon(TAREA_AUX_FECHA_REAL_FIN, [&] { return T(rsTareas, "FechaREALFin"); });
    // Only the leading number of Prioridad is kept.
    pon(TAREA_PRIORIDAD, [&] { return Valor(NumeroInicial(V(rsTareas, "Prioridad").Texto())).Texto(); });
    // the task's user, by name
    pon(TAREA_USUARIO, [&] { return T(rsTareas, "Usuario"); });
    pon(TAREA_AUX_FH_PRESENTACION, [&] { return V(rsTareas, "FHPRESENTACION").Texto(); });
    pon(TAREA_AUX_FH_EMISION, [&] { return V(rsTareas, "FHEMISION").Texto(); });
    pon(TAREA_AUX_NRO_EXP, [&] { return V(rsTareas, "NROEXP").Texto(); });
    pon(TAREA_AUX_FH_ENTREGA, [&] { return V(rsTareas, "FhEntrega").Texto(); });
}

// ---- article lines ----------------------------------------------------------------

void Carga::CargaArticulos() {
    // Reset even when there are no lines, so a later reader never sees a count from an earlier
    // load.
    LineasCargadas = 0;
    if (!rsInsumos.Abierto() || rsInsumos.Bof()) return;
    PrimeraFila = true;
    P([&] {
        // The sheet warning needs an NP source, an FC or FP destination, more lines than the
        // per-sheet limit, and a configured limit (neither 9999 nor 0). For example, 25 lines at
        // 10 per sheet give 3 sheets.
        const qint64 n = rsInsumos.RecordCount();
        if (tcEsNP_ &&
            (Igual(CpteDestino, QStringLiteral("FC")) || Igual(CpteDestino, QStringLiteral("FP"))) && n > LineasPorHoja &&
            LineasPorHoja != 9999 && LineasPorHoja != 0) {
            const Valor &cuenta = R(rsCpte, "Cuenta"), &id = R(rsCpte, "IdComprobante");
            // A Null account or number raises error 94 before either NPP field is written.
            if (cuenta.EsNulo() || id.EsNulo()) NuloInvalido();
            cpte_.NPP_Cliente = cuenta.Texto();
            cpte_.NPP_IDCpte = id.Texto();
            HojasNecesarias = n / LineasPorHoja + (n % LineasPorHoja > 0 ? 1 : 0);
            MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita %1 Hojas (El sistema tiene "
                                  "configurado %2 por hoja)")
                       .arg(HojasNecesarias)
                       .arg(LineasPorHoja),
                   Estilo::Informacion, QStringLiteral("Aviso al operador"));
        } else {
            // Clearing the NPP fields also turns off the Recepcion skip below for this load.
            cpte_.NPP_Cliente.clear();
            cpte_.NPP_IDCpte.clear();
        }
    });
    while (!rsInsumos.Eof()) {
        bool saltea = false;
        P([&] {
            const Valor& recepcion = R(rsInsumos, "Recepcion");
            // Lines whose Recepcion is -999 are left out only while the order is being split over
            // sheets.
            saltea = !recepcion.EsNulo() && Numero(recepcion) == -999 && !cpte_.NPP_Cliente.isEmpty();
        });
        if (!saltea) {
            if (PrimeraFila) PrimeraFila = false;
            else P([&] { G2.SetRows(G2.Rows() + 1); });
            ++LineasCargadas;
            // The count rises before the check, so with 10 per sheet the 11th line stops the loop
            // unfilled; a limit of 0 never cuts.
            if (LineasCargadas > LineasPorHoja && LineasPorHoja > 0) break;
            LlenaFilaArticulo();
        }
        P([&] { rsInsumos.MoveNext(); });
    }
    // The closing empty row that LlenaFilaArticulo fills next time.
    P([&] { G2.SetRows(G2.Rows() + 1); });
}

void Carga::LlenaFilaArticulo() {
    // Reset for every line, so that a line whose article is not found does not inherit the
    // previous line's merge or article data.
    fusionada_ = false;
    articuloHallado_ = false;
    descripAbrev_.clear();
    procedencia_.clear();
    // Read again for every line.
    P([&] { PideDeposito = ConfigSi(QStringLiteral("PideDepositoEnCptes")); });

    // repeated articles of a voucher distributed as a whole
    bool repetido = false;
    P([&] {
        if (!IdRepartoEs(-1)) return;
        // Codes are trimmed and case-folded, so "ab1" and "AB1 " count as the same article.
        const QString codigo = T(rsInsumos, "IdArticulo").toCaseFolded();
        if (ArticulosCargados.contains(codigo)) {
            // A repeated article drops the row added for it, and none of its data is loaded or
            // merged.
            G2.SetRows(G2.Rows() - 1);
            repetido = true;
            return;
        }
        if (ArticulosCargados.isEmpty()) ArticulosCargados.insert(QString());
        ArticulosCargados.insert(codigo);
    });
    if (repetido) return;

    // the row written is always an empty last row
    P([&] {
        // Writes always go to an empty last row; a row already holding an article gets a new row
        // after it.
        if (!SinBlancosExtremos(G2.TextoCelda(G2.Rows() - 1, ARTICULO)).isEmpty()) G2.SetRows(G2.Rows() + 1);
    });
    fila_ = G2.Rows() - 1;

    // The order matters. Aplicada must be known before the quantity cell is written,
    // PreciosYMedidas may merge the row and move fila_, and CierreDeLinea then adds to the row
    // that absorbed the line.
    AplicadaDeLaLinea();
    DatosDelArticulo();
    PreciosYMedidas();
    CierreDeLinea();
}

// Works out how much of the line has already been applied, in three cases: a sale of a remito or
// order note with partial delivery and no stock discharge, an FP or FC sale, or any other sale.
// For purchases it stays 0.
void Carga::AplicadaDeLaLinea() {
    Aplicada = 0;
    // The pending quantity for this voucher and article; the variable passed as the last argument
    // is not read afterwards.
    const auto pendiente = [&] {
        double aplicado = 0;
        return CantRepartoPend(TC, SucNroLetra, V(rsInsumos, "IdArticulo").Texto(), aplicado);
    };
    const auto Q = [&] { return Numero(R(rsInsumos, "Cantidad")); };
    if ((tcRecortadoEsRM_ || tcRecortadoEsNP_) && EntregaParcial && !Compras &&
        !DescargaRemitos) {
        bool porVista = false;
        P([&] {
            if (IdRepartoEs(-1)) {
                Pendiente = pendiente();
                const double q = Q();
                // A negative remito line with nothing pending keeps Aplicada at 0, so the full
                // negative quantity is carried.
                if (tcEsRM_ && q < 0 && Pendiente == 0) return;
                // Pending is capped at the line's quantity. With Cantidad 10, pending 4 gives
                // Aplicada 6, while pending 12 is capped to 10 and gives Aplicada 0.
                if (Pendiente > q) Pendiente = q;
                Aplicada = q - Pendiente;
            } else {
                porVista = true;
            }
        });
        // Without whole-voucher distribution, the applied quantity comes from the application
        // view.
        if (!porVista) return;
        const QString articulo = T(rsInsumos, "IdArticulo");
        // The source number and the article code padded to 25 are written as quoted literals by
        // LiteralSQL.
        Abre(Sentencia(u"SELECT CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION WHERE (TCO_ORIGEN = 'RM' or "
                       u"TCO_ORIGEN = 'NP') AND IDCOMPROBANTEORIGEN = ",
                       Literal{cpteFuente_}, u" AND IDARTICULO = ", Literal{articulo, 25}),
             rsAplicacion);
        // nothing applied yet is 0 applied
        P([&] {
            if (rsAplicacion.Abierto() && !rsAplicacion.Bof())
                Aplicada = f_.TextoAMoneda(V(rsAplicacion, "CantidadAplicada"));
        });
        datos_.CierraRecordset(rsAplicacion);
        // Lets pending UI events run between lines; it is skipped when no application object
        // exists.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        return;
    }
    // The same capped computation as for remitos, but only under whole-voucher distribution;
    // otherwise Aplicada stays 0.
    if (tcRecortadoEsFPoFC_ && !Compras) {
        P([&] {
            if (!IdRepartoEs(-1)) return;
            Pendiente = pendiente();
            const double q = Q();
            if (Pendiente > q) Pendiente = q;
            Aplicada = q - Pendiente;
        });
        return;
    }
    if (Compras) return;
    P([&] {
        // With Cantidad 10 and pending 12, Aplicada is -2, so 12 is carried.
        if (IdRepartoEs(-1) && !DescargaRemitos) {
            // not capped at the line's quantity: more pending loads more
            Pendiente = pendiente();
            Aplicada = Q() - Pendiente;
        } else if (IdRepartoEs(-1) && tcEsPR_) {
            const Valor& r = R(rsInsumos, "Cantidadpreparada");
            Aplicada = r.EsNulo() ? 0 : Numero(r);
        } else if (IdRepartoEs(0)) {
            const Valor& r = R(rsInsumos, "Cantidadpreparada");
            if (r.EsNulo()) Aplicada = 0;
            else if (f_.TextoAMoneda(V(rsInsumos, "CANTIDADAFACTURAR")) > 0)
                Aplicada = Q() - Numero(R(rsInsumos, "CANTIDADAFACTURAR"));
            else Aplicada = Numero(r);
        }
    });
}

// Writes the line's identity, quantity and price to G2, then the article master's flags, the unit
// coefficient and the presentation. Each write is its own step under the answer rule.
void Carga::DatosDelArticulo() {
    // a line of an order note in kilograms: worked out by the first step
    // that asks (a read that raises leaves it to the next one)
    std::optional<bool> enKg;
    const auto kg = [&] {
        if (!enKg) {
            const auto esKg = [&] {
                // The test uses the line's own TC field, not the TC parameter.
                if (!Igual(T(rsInsumos, "TC"), QStringLiteral("NP"))) return false;
                const QString ud = RecortaBlancos(gUnidadMedidaKG);
                return Igual(T(rsInsumos, "IdUnidadBase"), ud) && !Igual(T(rsInsumos, "IdUnidad"), ud);
            };
            enKg = esKg();
        }
        return *enKg;
    };
    PonA(ARTICULO, [&] { return T(rsInsumos, "IdArticulo"); });
    PonA(DESCRIPCION, [&] { return T(rsInsumos, "Descripcion"); });
    // Kilogram lines show their base unit, while UD_GUARDADA keeps the unit actually stored.
    PonA(UD, [&] { return kg() ? T(rsInsumos, "IdUnidadBase") : T(rsInsumos, "IdUnidad"); });
    PonA(UD_GUARDADA, [&] { return T(rsInsumos, "IdUnidad"); });
    PonA(AUX_SECUENCIA_ORIGEN, [&] { return T(rsInsumos, "Secuencia"); });
    // Once set, InvierteSigno is never cleared during the load, so every later line is inverted as
    // well.
    if (tcEsRM_ && destinoEsNCoNCFP_) InvierteSigno = true;

    // quantity to carry
    if (InvierteSigno) {
        // Worked example: Cantidad 5 and Aplicada 2 make Aplicada -2, and the cell gets -5 - (-2)
        // = -3.
        Aplicada = -Aplicada;
        PonA(CANTIDAD, [&] {
            const Valor& q = R(rsInsumos, "Cantidad");
            return TextoImporte((q.EsNulo() ? 0.0 : -Numero(q)) - Aplicada);
        });
    } else {
        // Kilogram lines carry CANT_KG as stored, without subtracting Aplicada.
        PonA(CANTIDAD, [&] { return kg() ? T(rsInsumos, "CANT_KG") : TextoImporte(N(rsInsumos, "Cantidad") - Aplicada); });
        // a negative quantity carried becomes 0, except a remito's negative line with nothing applied
        P([&] {
            // The cell is read back, so a kilogram text is checked too, and a negative result is
            // replaced by "0".
            if (!(f_.TextoAMoneda(Valor(Celda(CANTIDAD))) < 0)) return;
            const Valor& q = R(rsInsumos, "Cantidad");
            if (tcEsRM_ && !q.EsNulo() && Numero(q) < 0 && Aplicada == 0) return;
            G2.PonTextoCelda(fila_, CANTIDAD, QStringLiteral("0"));
        });
    }
    PonA(UD_EQUIV, [&] { return T(rsInsumos, "IdUnidadBase"); });
    PonA(CANT_EQUIV, [&] { return T(rsInsumos, "CantidadUd"); });

    // unit price
    PonA(IMPORTE, [&] {
        if (ConvertirMoneda) return TextoImporte(N(rsInsumos, "importe") * Cot());
        const Valor &importe = R(rsInsumos, "importe"), &sinIva = R(rsInsumos, "Importe_S_IVA");
        // A header CondicionIva of "1" without final prices shows the price without VAT, but only
        // when the price with VAT is strictly higher.
        if (T(rsCpte, "CondicionIva") == QLatin1String("1") && !importe.EsNulo() && !sinIva.EsNulo() &&
            Numero(importe) > Numero(sinIva) && !PrecioFinal)
            return T(rsInsumos, "Importe_S_IVA");
        return T(rsInsumos, "importe");
    });

    // price with VAT of a "B" voucher
    P([&] {
        // Only lines explicitly marked as not exempt on a letter-B voucher get a price with VAT.
        if (!EsFalso(R(rsInsumos, "exento"))) return;
        const QString letra = LetraComprobante(Cfg(QStringLiteral("CONDIVA")), V(rsCpte, "CondicionIva").Texto());
        if (!Igual(letra, QStringLiteral("B"))) return;
        QString valor;
        if (ConvertirMoneda) {
            valor = TextoImporte(N(rsInsumos, "importe") * Numero(R(rsCpte, "Cotizacion")));
        } else if (PrecioFinal) {
            const Valor &i = R(rsInsumos, "importe"), &imp = R(rsInsumos, "Impuestos");
            // With final prices, the price with VAT is importe less Impuestos; a Null in either
            // leaves the cell empty.
            valor = (i.EsNulo() || imp.EsNulo()) ? QString() : TextoImporte(Numero(i) - Numero(imp));
        } else {
            valor = T(rsInsumos, "importe");
        }
        G2.PonTextoCelda(fila_, AUX_PRECIO_CON_IVA, std::move(valor));
    });

    if (!EsSistemaCompras) {
        PonA(PORC_DTO, [&] { return T(rsInsumos, "PorcDto"); });
        PonA(LISTA, [&] { return T(rsInsumos, "IdLista"); });
        PonA(EN_COMODATO, [&] {
            const QString e = V(rsCpte, "EnComodato").Texto();
            // Any header value other than "1", Null included, writes "0".
            return e == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        });
        if (PideDeposito) PonA(DEPOSITO, [&] { return T(rsInsumos, "IdDeposito"); });
    }

    // the article master
    P([&] {
        // The code is padded to 25 characters, as in AjustaNotaPedido.
        QString codigo = f_.AnchoFijo(T(rsInsumos, "IdArticulo"), 25);
        articuloHallado_ = BuscaArticulo(codigo, rsArticulo, true);
    });
    if (articuloHallado_) {
        // bandera treats Null, read as empty, as "0". banderaNula checks only Null, so an empty
        // value goes to ComoBooleano. True is written as "-1".
        const auto bandera = [&](Campo campo) {
            const Valor& v = V(rsArticulo, campo);
            if (v.EsVacio()) return QStringLiteral("0");
            return v.ComoBooleano() ? QStringLiteral("-1") : QStringLiteral("0");
        };
        const auto banderaNula = [&](Campo campo) {
            const Valor& v = R(rsArticulo, campo);
            if (v.EsNulo()) return QStringLiteral("0");
            return v.ComoBooleano() ? QStringLiteral("-1") : QStringLiteral("0");
        };
        QString tipo;
        // one lookup serves both writes of the type: they ask the same
        PonA(DESCRIPCION_TIPO_ARTICULO, [&] {
            tipo = datos_.DescripcionCodigo(QStringLiteral("V_TA_TipoArticulo"), V(rsArticulo, "IdTipo").Texto(),
                                            QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8, {}, false, false)
                       .Texto();
            return tipo;
        });
        PonA(PRESENTACION, [&] { return T(rsArticulo, "Presentacion"); });
        PonA(AUX_ES_EXENTO, [&] { return EsVerdadero(R(rsArticulo, "exento")) ? QStringLiteral("-1") : QStringLiteral("0"); });
        PonA(AUX_PIDE_SERIE, [&] { return bandera("UsaSerie"); });
        PonA(AUX_PIDE_LOTE, [&] {
            // Either global automatic lot assignment forces the lot flag on, whatever the article
            // says.
            if (gAsignacionAutomaticaDeLoteING || gAsignacionAutomaticaDeLoteINGOP) return QStringLiteral("-1");
            return bandera("UsaLote");
        });
        PonA(AUX_ES_PERECEDERO, [&] { return bandera("Perecedero"); });
        // Defaults to a multiplying coefficient of 1; the coefficient step below may overwrite it.
        PonA(AUX_COEFICIENTE, [&] { return QStringLiteral("1"); });
        PonA(AUX_TIPO_COEFICIENTE, [&] { return QStringLiteral("*"); });
        PonA(AUX_PIDE_TALLE, [&] { return banderaNula("UsaTalle"); });
        PonA(AUX_PIDE_EQUIVALENCIA, [&] { return banderaNula("PIDEEQUIVALENCIA"); });
        PonA(PESABLE, [&] { return EsVerdadero(R(rsArticulo, "pesable")) ? QStringLiteral("-1") : QStringLiteral("0"); });
        PonA(CODIGO_BARRAS, [&] { return T(rsArticulo, "CodigoBarra"); });
        // If the lookup above failed and the step was skipped, tipo is still empty and this write
        // empties the cell.
        PonA(DESCRIPCION_TIPO_ARTICULO, [&] { return tipo; });
        PonA(CUENTA_ARTICULO, [&] { return T(rsArticulo, "CuentaContable"); });
        PonA(COD_PROVEEDOR, [&] { return T(rsArticulo, "CodigoArtProveedor"); });
        PonA(IVA, [&] { return V(rsArticulo, "TasaIVA").Texto(); });
        // no rate of its own: the voucher's default rate
        P([&] {
            // A rate that reads as 0, including an empty one, is replaced by the voucher's default
            // rate.
            if (f_.TextoADoble(Valor(Celda(IVA))) == 0) G2.PonTextoCelda(fila_, IVA, Valor(cpte_.TasaIVAPorDefecto()).Texto());
        });
        PonA(PRECIO_SIN_IVA_GUARDADO, [&] { return T(rsInsumos, "Importe_S_IVA"); });
        // what the closing rules read of the article, kept before the row is closed
        P([&] { descripAbrev_ = T(rsArticulo, "Descripabrev"); });
        P([&] { procedencia_ = T(rsArticulo, "procedencia"); });
    }
    // Closed whether or not the article was found.
    datos_.CierraRecordset(rsArticulo);

    // unit coefficient
    P([&] {
        // Purchase-system vouchers take the equivalence from Equiv_UDBase, and others from
        // CantidadUd; a Null writes the coefficient 1.
        const Valor& equiv = EsSistemaCompras ? R(rsInsumos, "Equiv_UDBase") : R(rsInsumos, "CantidadUd");
        if (equiv.EsNulo()) {
            G2.PonTextoCelda(fila_, AUX_COEFICIENTE, QStringLiteral("1"));
            return;
        }
        const Valor &base = R(rsInsumos, "IdUnidadBase"), &ud = R(rsInsumos, "IdUnidad");
        // Compared as the database compares them ("un" is "UN", trailing
        // blanks aside): the same unit in other letters has no coefficient.
        if (base.EsNulo() || ud.EsNulo()) return;
        // When the two units are equal, the cell keeps whatever it held, the master's "1" or
        // nothing.
        if (ColacionTSQL::Compara(base.Texto(), ud.Texto()) != 0)
            G2.PonTextoCelda(fila_, AUX_COEFICIENTE, RecortaBlancos(equiv.Texto()));
    });
    PonA(UD_BASE, [&] {
        // Without a base unit, the unit already shown in the UD cell is used.
        return R(rsInsumos, "IdUnidadBase").EsNulo() ? Celda(UD) : T(rsInsumos, "IdUnidadBase");
    });
    P([&] {
        // A presentation stored on the line overrides the article master's.
        if (!R(rsInsumos, "Presentacion").EsNulo()) G2.PonTextoCelda(fila_, PRESENTACION, T(rsInsumos, "Presentacion"));
    });
}

// Writes amounts, final-price corrections, lots, VAT, visible total, remaining quantity and the
// timber measures, then tries to merge the line into an earlier row.
void Carga::PreciosYMedidas() {
    // amounts
    if (ConvertirMoneda) {
        // Converted amounts are the stored value times the header's rate; ITC goes through
        // TextoAMoneda first.
        PonA(COSTO, [&] { return TextoImporte(N(rsInsumos, "Costo") * Cot()); });
        PonA(AUX_PRECIO_SIN_IVA, [&] { return TextoImporte(N(rsInsumos, "Importe_S_IVA") * Cot()); });
        PonA(IMPUESTOS, [&] { return TextoImporte(N(rsInsumos, "Impuestos") * Cot()); });
        PonA(ITC, [&] { return TextoImporte(f_.TextoAMoneda(V(rsInsumos, "iTC")) * Cot()); });
        PonA(TOTAL, [&] { return TextoImporte(N(rsInsumos, "Total") * Cot()); });
    } else {
        PonA(COSTO, [&] {
            // For purchase-system vouchers the cost is the article master's current one, not the
            // line's.
            if (!EsSistemaCompras) return T(rsInsumos, "Costo");
            return datos_.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"), R(rsInsumos, "IdArticulo").Texto(),
                                            QStringLiteral("Costo"), QStringLiteral("IdArticulo"), 8, {}, true, false)
                .Texto();
        });
        PonA(AUX_PRECIO_SIN_IVA, [&] { return T(rsInsumos, "Importe_S_IVA"); });
        PonA(IMPUESTOS, [&] { return T(rsInsumos, "Impuestos"); });
        PonA(ITC, [&] { return T(rsInsumos, "iTC"); });
        PonA(TOTAL, [&] { return T(rsInsumos, "Total"); });
    }

    // price-list VAT and final prices (a unit price of a line without
    // quantity cannot be worked out: the cell keeps its value)
    const auto precioUnitario = [&](Campo campoTotal) -> std::optional<QString> {
        // A Null total or quantity writes a formatted empty value, and a zero quantity returns
        // nothing, so the cell keeps its price. Total 363 and quantity 3 give 121.
        const Valor &total = R(rsInsumos, campoTotal), &cantidad = R(rsInsumos, "Cantidad");
        if (total.EsNulo() || cantidad.EsNulo()) return FmtMoneda(QString(), -1, 0);
        const double q = Numero(cantidad);
        if (q == 0) return std::nullopt;
        return FmtMoneda(TextoImporte(Numero(total) / q), -1, 0);
    };
    const auto ponPrecio = [&](Campo campoTotal) {
        P([&] {
            if (auto p = precioUnitario(campoTotal)) G2.PonTextoCelda(fila_, IMPORTE, std::move(*p));
        });
    };
    if (!ConvertirMoneda && !EsSistemaCompras) {
        // The list's VAT mode and the final-price correction apply only to sales lines with a
        // price list.
        if (!R(rsInsumos, "IdLista").EsNulo()) {
            // Article and list are read raw (untrimmed); only the list literal gets a width of 4.
            const QString articulo = rsInsumos.Lee("IdArticulo").Texto(), lista = rsInsumos.Lee("IdLista").Texto();
            Abre(Sentencia(u"SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ",
                           Literal{articulo}, u" AND IDLISTA = ", Literal{lista, 4},
                           u" AND TIPOLISTA = 'V'"),
                 rsListaConIva);
            PonA(AUX_LISTA_CON_IVA, [&] {
                // No price row for this article and list writes "0".
                if (!rsListaConIva.Abierto() || rsListaConIva.Bof()) return QStringLiteral("0");
                return EsVerdadero(R(rsListaConIva, "coniva")) ? QStringLiteral("-1") : QStringLiteral("0");
            });
            datos_.CierraRecordset(rsListaConIva);
            bool finales = false;
            P([&] {
                // A sale invoice carried into a credit note keeps its stored total and price.
                if (deFacturaANotaDeCredito_) return;
                const Valor &tf = R(rsInsumos, "TotalFinal"), &t = R(rsInsumos, "Total"), &i = R(rsInsumos, "importe"),
                            &s = R(rsInsumos, "Importe_S_IVA");
                // Final prices replace total and unit price when every value is present,
                // |TotalFinal| > |Total| and the price equals the price without VAT. For example,
                // TotalFinal 121, Total 100 and quantity 2 give IMPORTE 60.5.
                finales = PrecioFinal && !tf.EsNulo() && !t.EsNulo() && !i.EsNulo() && !s.EsNulo() &&
                          std::fabs(Numero(tf)) > std::fabs(Numero(t)) && Numero(i) == Numero(s);
            });
            if (finales) {
                PonA(TOTAL, [&] { return T(rsInsumos, "TotalFinal"); });
                ponPrecio("TotalFinal");
            }
        } else if (PrecioFinal) {
            // Without a list, final prices always show TotalFinal. The unit price comes from a
            // positive Total when there is no discount, and from TotalFinal when Total is Null or
            // not positive.
            PonA(TOTAL, [&] { return T(rsInsumos, "TotalFinal"); });
            P([&] {
                const Valor& t = R(rsInsumos, "Total");
                if (!t.EsNulo() && Numero(t) > 0) {
                    if (!(N(rsInsumos, "PorcDto") > 0)) {
                        if (auto p = precioUnitario("Total")) G2.PonTextoCelda(fila_, IMPORTE, std::move(*p));
                    }
                } else if (auto p = precioUnitario("TotalFinal")) {
                    G2.PonTextoCelda(fila_, IMPORTE, std::move(*p));
                }
            });
        }
    }

    // lots, series and lot origin
    if (!tcRecortadoEsNP_) {
        // Order-note sources carry no lot, series or origin data.
        PonA(AUX_NRO_LOTE, [&] { return T(rsInsumos, "Nro_Lote"); });
        PonA(AUX_NRO_SERIE, [&] { return T(rsInsumos, "Nro_Serie"); });
        PonA(LOTE_ADUANA, [&] { return T(rsInsumos, "ControladoPor"); });
        PonA(LOTE_ORIGEN, [&] { return T(rsInsumos, "IdOrigen"); });
    }
    // The line's own exento replaces the flag written from the article master.
    PonA(AUX_ES_EXENTO, [&] { return EsVerdadero(R(rsInsumos, "exento")) ? QStringLiteral("-1") : QStringLiteral("0"); });

    // VAT rate and visible total
    const auto totalVisible = [&] {
        // Worked example: TOTAL 100, IMPUESTOS 2, ITC 1 and CANTIDAD 3 give 100 + 2*3 + 1*3 = 109.
        const double a = f_.TextoAMoneda(Valor(Celda(TOTAL))), b = f_.TextoAMoneda(Valor(Celda(IMPUESTOS))),
                     c = f_.TextoAMoneda(Valor(Celda(ITC)));
        const double q = f_.TextoADoble(Valor(Celda(CANTIDAD)));
        return TextoImporte(a + b * q + c * q);
    };
    if (!EsSistemaCompras) {
        P([&] {
            QString alicuota = T(rsInsumos, "AlicIVA");
            // The line's rate replaces the cell only when it is positive.
            if (f_.TextoAMoneda(Valor(alicuota)) > 0) G2.PonTextoCelda(fila_, IVA, std::move(alicuota));
        });
        // With final prices, the visible total is the total itself, reformatted.
        if (PrecioFinal) PonA(TOTAL_VISIBLE, [&] { return TextoImporte(f_.TextoAMoneda(Valor(Celda(TOTAL)))); });
        else PonA(TOTAL_VISIBLE, totalVisible);
    } else {
        P([&] {
            // A Null list price leaves the cell as it was.
            const Valor& pl = R(rsInsumos, "Precio_Lista");
            if (pl.EsNulo()) return;
            G2.PonTextoCelda(fila_, PRECIO_LISTA, ConvertirMoneda ? TextoImporte(Numero(pl) * Cot()) : pl.Texto());
        });
        PonA(TOTAL_VISIBLE, totalVisible);
        PonA(COD_ARTICULO_PROVEEDOR, [&] { return V(rsInsumos, "CodigoArtProveedor").Texto(); });
    }
    // Uses Aplicada as it stands after a possible inversion.
    PonA(AUX_RESTO_POR_APLICAR, [&] { return TextoImporte(N(rsInsumos, "Cantidad") - Aplicada); });
    PonA(CPTE_FUENTE, [&] { return cpteFuente_; });

    // timber
    if (EsSistemaCompras || !gMaderera) return;
    // Only sales lines in timber mode reach the measures and the merge.
    bool pide = false;
    P([&] {
        QString p = RecortaBlancos(datos_.DescripcionCodigo(QStringLiteral("V_MA_ARTICULOS"),
                                                            R(rsInsumos, "IdArticulo").Texto(), QStringLiteral("PIDEMEDIDAS"),
                                                            QStringLiteral("IDARTICULO"), 8, {}, true, false)
                                       .Texto());
        // An empty PIDEMEDIDAS is read as the text FALSO.
        if (p.isEmpty()) p = QStringLiteral("FALSO");
        pide = TextoABooleano(p, true);
    });
    PonA(PIDE_MEDIDAS, [&] { return pide ? QStringLiteral("1") : QStringLiteral("0"); });
    // Colours a cell through the grid's current column and row, which this sets first.
    const auto blanco = [&](int col) {
        P([&] {
            G2.SetCol(col);
            G2.SetRow(fila_);
            G2.SetCellForeColor(kBlanco);
        });
    };
    if (pide) {
        // The measures are written; the length comes from Equiv_UDBase only when the shown unit
        // equals gMadTiras, and otherwise it is coloured.
        PonA(ESPESOR, [&] { return T(rsInsumos, "Espesor"); });
        PonA(ANCHO, [&] { return T(rsInsumos, "Ancho"); });
        PonA(UD_GUARDADA, [&] { return T(rsInsumos, "IdUnidad"); });
        if (Igual(RecortaBlancos(Celda(UD)), RecortaBlancos(gMadTiras)))
            PonA(LARGO, [&] { return T(rsInsumos, "Equiv_UDBase"); });
        else blanco(LARGO);
    } else {
        blanco(ESPESOR);
        blanco(ANCHO);
        blanco(LARGO);
    }
    PonA(UD_PR, [&] { return T(rsInsumos, "Ud_Pr"); });
    PonA(IMPORTE_UD, [&] {
        return ConvertirMoneda ? TextoImporte(N(rsInsumos, "Importe_Ud") * Cot()) : T(rsInsumos, "Importe_Ud");
    });
    // The result is not needed here: a merge shows through fila_ and fusionada_.
    UneFilaRepetida();
}

// Folds the line just loaded (the last row) into the first earlier row of
// the same article, unit, section and price per measured unit.
bool Carga::UneFilaRepetida() {
    // n is the row just loaded. Rows 1 to n-1 are searched, so row 0 never absorbs a line, and
    // fewer than three rows means no merge.
    const int n = G2.Rows() - 1;
    int i = 0;
    P([&] {
        if (n < 2) return;
        // the last row's cells, trimmed once for all the rows above it
        const auto t = [&](int col) { return SinBlancosExtremos(G2.TextoCelda(n, col)).toString(); };
        const QString articulo = t(ARTICULO);
        // A line whose article is "*" is never merged.
        if (articulo == QLatin1String("*")) return;
        const QString ud = t(UD), espesor = t(ESPESOR), ancho = t(ANCHO), importeUd = t(IMPORTE_UD);
        const auto igual = [&](int k, int col, const QString& valor) {
            return SinBlancosExtremos(G2.TextoCelda(k, col)).compare(valor, Qt::CaseInsensitive) == 0;
        };
        for (int k = 1; k <= n - 1; ++k) {
            if (igual(k, ARTICULO, articulo) && igual(k, UD, ud) && igual(k, ESPESOR, espesor) && igual(k, ANCHO, ancho) &&
                igual(k, IMPORTE_UD, importeUd)) {
                i = k;
                return;
            }
        }
    });
    if (i == 0) return false;
    // D reads a cell as a double, M as a Moneda; both go through the grid's TextMatrix.
    const auto D = [&](int fila, int col) { return f_.TextoADoble(Valor(G2.TextMatrix(fila, col))); };
    const auto M = [&](int fila, int col) {
        return Moneda::DesdeDoble(f_.TextoAMoneda(Valor(G2.TextMatrix(fila, col))));
    };
    const auto por = [](Moneda a, Moneda b) { return Moneda::DesdeDoble(a.ADoble() * b.ADoble()); };
    // a merge whose quantities add up to zero keeps the averaged cells as they were
    P([&] {
        // The length is averaged by quantity. LARGO 2 with quantity 3 and LARGO 4 with quantity 1
        // give (6 + 4) / 4 = 2.5.
        const double suma = D(i, CANTIDAD) + D(n, CANTIDAD);
        if (suma == 0) return;
        const double largo = (D(i, LARGO) * D(i, CANTIDAD) + D(n, LARGO) * D(n, CANTIDAD)) / suma;
        G2.SetTextMatrix(i, LARGO, Valor(largo).Texto());
        // LARGO_ANT gets the averaged length reformatted as an amount.
        G2.SetTextMatrix(i, LARGO_ANT, TextoImporte(f_.TextoAMoneda(Valor(G2.TextMatrix(i, LARGO)))));
    });
    // CANT_EQUIV is summed, whatever the quantities.
    P([&] { G2.SetTextMatrix(i, CANT_EQUIV, TextoMoneda(M(n, CANT_EQUIV) + M(i, CANT_EQUIV))); });
    std::optional<Moneda> p;
    // The price is averaged by quantity. IMPORTE 10 for 3 and 14 for 1 give 44 / 4 = 11; a zero
    // total quantity leaves p empty and the price cells unchanged.
    P([&] {
        const Moneda q = M(i, CANTIDAD) + M(n, CANTIDAD);
        if (q == Moneda()) return;
        const Moneda s = por(M(i, IMPORTE), M(i, CANTIDAD)) + por(M(n, IMPORTE), M(n, CANTIDAD));
        p = Moneda::DesdeDoble(s.ADoble() / q.ADoble());
    });
    // Quantity, totals and visible total are summed into row i; IMPORTE and AUX_PRECIO_SIN_IVA get
    // the averaged price.
    P([&] {
        const Moneda tt = M(n, TOTAL) + M(i, TOTAL), q = M(n, CANTIDAD) + M(i, CANTIDAD);
        const Moneda visible = M(n, TOTAL_VISIBLE) + M(i, TOTAL_VISIBLE);
        G2.SetTextMatrix(i, CANTIDAD, TextoMoneda(q));
        if (p) G2.SetTextMatrix(i, IMPORTE, TextoMoneda(*p));
        G2.SetTextMatrix(i, TOTAL, TextoMoneda(tt));
        G2.SetTextMatrix(i, TOTAL_VISIBLE, TextoMoneda(visible));
        if (p) G2.SetTextMatrix(i, AUX_PRECIO_SIN_IVA, TextoMoneda(*p));
    });
    // The loaded row is dropped, so the grid again ends at the row after the last filled one.
    P([&] { G2.SetRows(G2.Rows() - 1); });
    // the rest of the line is applied to the row that absorbed it
    fila_ = i;
    // CierreDeLinea reads this to add its quantities to row i.
    fusionada_ = true;
    return true;
}

// Writes the package, kilogram and cubic-metre quantities, the proforma and exempt-by-law VAT
// rules, then has the row's units converted.
void Carga::CierreDeLinea() {
    // quantities in packages, kilograms and cubic metres; a merged line adds
    // its own to the row that absorbed it
    const auto pon = [&](int col, const auto& valor) {
        // On a merged line the value is added to the absorbing row's cell: CANT_KG 5 there and 3
        // here give 8.
        PonA(col, [&] {
            QString v = valor();
            if (!fusionada_) return v;
            return TextoImporte(f_.TextoAMoneda(Valor(Celda(col))) + f_.TextoAMoneda(Valor(v)));
        });
    };
    pon(CANT_BLPQ, [&] {
        // Order-note lines whose base unit is the kilogram unit carry Equiv_UDBase as packages;
        // other lines carry Cant_BL.
        const bool kg = Igual(T(rsInsumos, "TC"), QStringLiteral("NP")) &&
                        Igual(T(rsInsumos, "IdUnidadBase"), RecortaBlancos(gUnidadMedidaKG));
        return (kg ? V(rsInsumos, "Equiv_UDBase") : V(rsInsumos, "Cant_BL")).Texto();
    });
    pon(CANT_KG, [&] { return V(rsInsumos, "CANT_KG").Texto(); });
    pon(CANT_M3, [&] { return V(rsInsumos, "CANT_M3").Texto(); });

    // proforma vouchers: an article abbreviated "PROFORMA" is exempt,
    // "PROFORMAnn" carries the rate nn
    if (destinoEsProforma_) {
        const QString d = descripAbrev_;
        // "PROFORMA" marks the line exempt; "PROFORMA21" writes 21 as the VAT rate. The text comes
        // from the article master kept in DatosDelArticulo.
        if (Igual(d, QStringLiteral("PROFORMA"))) PonA(AUX_ES_EXENTO, [] { return QStringLiteral("1"); });
        else if (Igual(d.left(8), QStringLiteral("PROFORMA")) && d.size() > 8)
            PonA(IVA, [&] { return d.mid(8); });
    }
    // customers exempt by law
    P([&] {
        // Customers whose CondicionIva is "3" get articles of procedencia EXENTO LEY marked
        // exempt.
        if (T(rsCpte, "CondicionIva") == QLatin1String("3") && Igual(procedencia_, QStringLiteral("EXENTO LEY")))
            G2.PonTextoCelda(fila_, AUX_ES_EXENTO, QStringLiteral("1"));
    });
    P([&] {
        // ConvierteUnidadesFila works on G2's current row, so fila_ is made current first.
        G2.SetRow(fila_);
        ConvierteUnidadesFila(G2);
    });
}

// ---- other concepts -------------------------------------------------------------------

void Carga::CargaOtrosConceptos() {
    // The same row pattern as the task loop, on G3.
    if (!rsObserv.Abierto() || rsObserv.Bof()) return;
    PrimeraFila = true;
    while (!rsObserv.Eof()) {
        if (PrimeraFila) PrimeraFila = false;
        else P([&] { G3.SetRows(G3.Rows() + 1); });
        LlenaFilaConcepto();
        P([&] { rsObserv.MoveNext(); });
    }
    P([&] { G3.SetRows(G3.Rows() + 1); });
}

void Carga::LlenaFilaConcepto() {
    // The row is always G3's current last one.
    const auto fila = [this] { return G3.Rows() - 1; };
    Pon(G3, fila, OTROS_DETALLE, [&] { return T(rsObserv, "Observacion"); });
    const auto importe = [&](Campo campo) {
        if (ConvertirMoneda) return FmtMoneda(TextoImporte(N(rsObserv, campo) * Cot()), -1, 0);
        return FmtMoneda(T(rsObserv, campo), -1, 0);
    };
    Pon(G3, fila, OTROS_IMPORTE, [&] { return importe("importe"); });
    Pon(G3, fila, OTROS_IMPORTE_SIN_IVA, [&] { return importe("Importe_S_IVA"); });
    // a detail that starts with an account code and a blank names its account
    P([&] {
        // The text up to the first blank is taken as an account code. For "4110 Freight", the code
        // "4110 " goes to BuscaCuenta; a detail with no blank is left alone.
        const QString detalle = RecortaBlancos(G3.TextMatrix(fila(), OTROS_DETALLE));
        const int p = int(detalle.indexOf(QLatin1Char(' '))) + 1;
        if (p <= 1) return;
        QString codigo = detalle.left(p);
        bool opcional = false;
        const bool hallada = BuscaCuenta(codigo, &rsCuenta, true, opcional);
        // A missing account or a Titulo not explicitly false counts as a title, so no account is
        // written.
        const bool titulo = hallada ? !EsFalso(R(rsCuenta, "Titulo")) : true;
        datos_.CierraRecordset(rsCuenta);
        if (hallada && !titulo) G3.SetTextMatrix(fila(), OTROS_CUENTA, RecortaBlancos(codigo));
    });
}

}  // namespace

// The entry point: one Carga per call. LrcsCpte may be null; when it is given and the load is not
// left, it receives the header recordset.
void AsignarDatosComprobante(ClsCmnCptes& Cpte, const QString& TC, const QString& SucNroLetra,
                             const QString& IdComplemento, Grilla& MSFlexGrid1, Grilla& MSFlexGrid2,
                             Grilla& MSFlexGrid3, bool /*Inicializar: not read*/, Recordset* LrcsCpte, bool Compras,
                             const QString& Proveedor, int* IdRepartoRM, bool ConvertirMoneda, const QString& WhrTareas,
                             const QString& CpteDestino, QString* LetraDestino) {
    Carga carga(Cpte, TC, SucNroLetra, IdComplemento, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, Compras, Proveedor,
                IdRepartoRM, ConvertirMoneda, WhrTareas, CpteDestino, LetraDestino);
    carga.Ejecuta(LrcsCpte);
}

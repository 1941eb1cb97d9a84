#include "BuscaArticulo.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/db/LiteralSQL.h"
#include "startup/Globales.h"
#include "startup/ReportaError.h"
#include <algorithm>
#include <cmath>

namespace {

const QString kPorCodigo = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '");
const QString kPorBarraPrimero = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '");
const QString kPorBarra = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  '");

QString PorBarraConUnidad(const char* unidad, const char* columna) {
    return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(%1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE %2 = '")
        .arg(QLatin1String(unidad), QLatin1String(columna));
}
// The bar-code lookups, one per bar-code column.
const QString kPorBarraDun = PorBarraConUnidad("UD_TTE", "CODIGOBARRADUN");
const QString kPorBarra1 = PorBarraConUnidad("UMCB1", "CODIGOBARRA1");
const QString kPorBarra2 = PorBarraConUnidad("UMCB2", "CODIGOBARRA2");
const QString kPorBarra3 = PorBarraConUnidad("UMCB3", "CODIGOBARRA3");
const QString kPorBarra4 = PorBarraConUnidad("UMCB4", "CODIGOBARRA4");

// What a scale-label layout leaves in the outputs.
enum class Salida {
    Ninguna,
    CantidadSigno,               // quantity = sign
    PrecioPorSignoCantidadSigno, // price = value x sign, quantity = sign
    PrecioCantidadSigno,         // price = value, quantity = sign
    CantidadPorSigno,            // quantity = value x sign
};

struct Patron {
    const char* nombre;
    int codigoDesde, codigoHasta;  // positions from the pattern start
    int valorDesde, valorHasta;    // 0: no value
    bool enMiles;                  // grams given in kilograms: divided by 1000
    Salida salida;
    bool codigoNumerico;           // the code positions read as a number, without leading zeros
};

const Patron kPatrones[] = {
    {"0CCCCCTTTTT", 2, 6, 7, 11, false, Salida::PrecioPorSignoCantidadSigno, false},
    {"CCCCCTTTTTT", 1, 5, 7, 11, false, Salida::PrecioPorSignoCantidadSigno, false},
    {"CCCC0TTTTTT", 1, 4, 0, 0, false, Salida::CantidadSigno, false},
    {"CCCCCCTTTTT", 1, 6, 7, 11, false, Salida::PrecioCantidadSigno, false},
    {"CCCCC0PPPPP", 1, 4, 0, 0, false, Salida::Ninguna, false},
    {"CCCCC0QQQQQ", 1, 5, 0, 0, false, Salida::Ninguna, false},
    {"CCCCCCPPPPP", 1, 6, 7, 11, true, Salida::CantidadPorSigno, false},
    {"CCCCCTTTTT", 2, 6, 7, 11, false, Salida::PrecioCantidadSigno, false},
    {"CCCCTTTTT", 3, 6, 7, 11, false, Salida::PrecioCantidadSigno, false},
    {"CCCCCCQQQQQ", 1, 6, 7, 11, false, Salida::CantidadPorSigno, true},
    {"00CCCCPPPPP", 3, 6, 7, 11, true, Salida::CantidadPorSigno, false},
    {"00CCCCQQQQQ", 3, 6, 7, 11, false, Salida::CantidadPorSigno, false},
    {"0CCCCCPPPPP", 2, 6, 7, 11, true, Salida::CantidadPorSigno, false},
    {"0CCCCCQQQQQ", 2, 6, 7, 11, false, Salida::CantidadPorSigno, false},
    {"CCCCCPPPPPP", 2, 6, 7, 11, true, Salida::CantidadPorSigno, false},
};

// Characters `desde` to `hasta` (1-based) of the label, counted from the
// pattern start.
QString Posiciones(const QString& etiqueta, int inicio, int desde, int hasta) {
    const int i = inicio + desde - 2;
    if (i < 0 || i >= etiqueta.size()) return {};
    return etiqueta.mid(i, hasta - desde + 1);
}

double Divisor() {
    const int decimales = int(NumeroInicial(gDecimalesBalanza));
    // A count outside 0 to 4 divides by nothing.
    if (decimales < 0 || decimales > 4) return 1;
    return std::pow(10.0, decimales);
}

const Patron* PatronActual() {
    for (const Patron& p : kPatrones)
        if (gPatronEtiquetaBalanza.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// Cuts a scale label by the configured layout.
void CortaEtiqueta(QString& codigo, int inicio, double signo, double& cantidad, double& precio) {
    const Patron* p = PatronActual();
    if (!p) return;
    const QString etiqueta = codigo;
    KelvaraFunciones& f = gFunciones();
    double valor = 0;
    if (p->valorDesde) {
        int desde = p->valorDesde;
        // This layout's amount is one digit longer on a 12-character label.
        if (QLatin1String(p->nombre) == QLatin1String("CCCCCTTTTTT") && etiqueta.size() == 12) desde = 6;
        valor = f.TextoAMoneda(Valor(Posiciones(etiqueta, inicio, desde, p->valorHasta))) /
                (p->enMiles ? 1000.0 : Divisor());
    }
    codigo = Posiciones(etiqueta, inicio, p->codigoDesde, p->codigoHasta);
    if (p->codigoNumerico) codigo = NumeroCorto(f.TextoADoble(Valor(codigo)), QLatin1Char('.'));
    switch (p->salida) {
    case Salida::Ninguna: break;
    case Salida::CantidadSigno: cantidad = signo; break;
    case Salida::PrecioPorSignoCantidadSigno:
        precio = valor * signo;
        cantidad = signo;
        break;
    case Salida::PrecioCantidadSigno:
        precio = valor;
        cantidad = signo;
        break;
    case Salida::CantidadPorSigno: cantidad = valor * signo; break;
    }
}

}  // namespace

namespace {

// The text of a field, empty when null.
QString TextoDe(const Valor& v) { return v.EsNulo() ? QString() : v.Texto(); }

// `literal` (which ends with the opening quote) followed by the code at width
// 25, apostrophes doubled, and the closing quote, written in one piece.
QString ConCodigo(const QString& literal, const QString& codigo) {
    const qsizetype prefijo = literal.size() - 1;
    QString sql(prefijo + LiteralSQL::LargoMaximoTexto(codigo, 25), Qt::Uninitialized);
    char16_t* inicio = reinterpret_cast<char16_t*>(sql.data());
    std::copy_n(reinterpret_cast<const char16_t*>(literal.constData()), prefijo, inicio);
    const char16_t* fin = LiteralSQL::EscribeTexto(inicio + prefijo, codigo, 25);
    sql.truncate(fin - inicio);
    return sql;
}

// One lookup: its inputs and outputs and the steps that run it, in order.
// Each step runs under the error-answer rule on its own (Reintentar repeats
// it, Ignorar goes on with the next).
struct Busqueda {
    QString& codigo;
    Recordset& rs;
    bool& codigoBarraPrimero;
    QString& descripcion;
    const QString& cuentaProveedor;
    QString& udBase;
    const QString& idLista;
    double& cantidad;
    double& precio;
    QString& lote;

    KelvaraDatos& datos = gDatos();
    KelvaraFunciones& f = gFunciones();
    int cursor = 0;
    int bloqueo = 1;
    // False for a caller that takes back only the code and the row: the
    // outputs it would drop (the unit, the description, and the quantity a
    // scale label in units gets) are not read.
    bool salidas = true;
    bool encontrado = false;
    bool fin = false;
    double signo = 1;
    QString sql{};

    static constexpr int kPasos = 18;

    void Abre(const QString& texto) {
        datos.AbreRecordset(texto, rs, nullptr, cursor, bloqueo, true, true);
        if (salidas && !rs.Bof()) udBase = TextoDe(rs.Fields(QStringLiteral("UdBase")));
    }
    bool HayFila() const { return rs.Abierto() && !rs.Bof(); }
    void TomaFila() {
        encontrado = true;
        codigo = TextoDe(rs.Fields(QStringLiteral("IdArticulo")));
    }
    void Busca(const QString& literal) {
        if (encontrado) return;
        Abre(ConCodigo(literal, codigo));
        if (HayFila()) TomaFila();
    }

    void Corre(int paso) {
        switch (paso) {
        case 0: udBase.clear(); break;
        case 1:
            if (codigo.size() <= 3) codigoBarraPrimero = false;
            break;
        case 2: PrefijoCantidad(); break;
        case 3: PrefijoLote(); break;
        case 4: Etiqueta(); break;
        case 5:
            // Decided now: a short code has just cleared the flag.
            Abre(ConCodigo(codigoBarraPrimero ? kPorBarraPrimero : kPorCodigo, codigo));
            if (HayFila()) TomaFila();
            break;
        case 6: Busca(kPorBarra); break;
        case 7: Busca(kPorBarraDun); break;
        case 8: Busca(kPorBarra1); break;
        case 9: Busca(kPorBarra2); break;
        case 10: Busca(kPorBarra3); break;
        case 11: Busca(kPorBarra4); break;
        case 12: Busca(kPorCodigo); break;
        // The supplier's codes, after everything else found nothing.
        case 13:
            if (encontrado || RecortaBlancos(cuentaProveedor).isEmpty()) fin = true;
            break;
        case 14: ListaProveedor(); break;
        case 15: CodigoProveedor(); break;
        case 16:
            if (salidas && HayFila()) descripcion = TextoDe(rs.Fields(QStringLiteral("Descripcion")));
            break;
        case 17:
            if (!salidas) break;
            if (gPatronEtiquetaBalanza.compare(QLatin1String("0CCCCCQQQQQ"), Qt::CaseInsensitive) != 0) break;
            if (RecortaBlancos(udBase).compare(RecortaBlancos(gUnidadMedidaKG), Qt::CaseInsensitive) != 0)
                cantidad = signo;
            break;
        }
    }

    // Quantity prefix: "3*code".
    void PrefijoCantidad() {
        const int asterisco = codigo.indexOf(QLatin1Char('*'));
        if (asterisco < 0 || codigo.size() < 3) return;
        cantidad = f.TextoAMoneda(Valor(codigo.left(asterisco)));
        if (cantidad != 0) codigo = RecortaBlancos(codigo.mid(asterisco + 1));
    }

    // Lot prefix: "lot A code", only with automatic lots.
    void PrefijoLote() {
        if (!gAsignacionAutomaticaDeLoteING && !gAsignacionAutomaticaDeLoteINGOP) return;
        const int a = codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        if (codigo.size() < 3 || a < 0) return;
        const QString antes = codigo.left(a);
        const QString despues = codigo.mid(a + 1);
        if (!f.EsNumerico(Valor(despues))) return;
        if (f.EsNumerico(Valor(antes))) {
            lote = RecortaBlancos(antes);
            codigo = RecortaBlancos(despues);
        } else if (a == 0) {
            lote.clear();
            codigo = RecortaBlancos(despues);
        }
    }

    // Scale label: a negative one loses its minus sign.
    void Etiqueta() {
        // A label has 12 to 14 characters, and 12 or 13 once its blanks are
        // cut: a stored code comes padded to 25.
        if (codigo.size() < 12 || codigo.size() > 14) {
            const qsizetype n = SinBlancosExtremos(codigo).size();
            if (n != 12 && n != 13) return;
        }
        const QString r = RecortaBlancos(codigo);
        const bool etiqueta =
            ((codigo.size() == 13 && codigo.startsWith(QLatin1Char('2'))) ||
             (codigo.size() == 14 && codigo.startsWith(QLatin1String("-2"))) ||
             (r.size() == 12 && r.startsWith(QLatin1Char('0'))) ||
             (r.size() == 13 && (r.startsWith(QLatin1String("-0")) || r.startsWith(QLatin1Char('0'))))) &&
            f.EsNumerico(Valor(codigo));
        if (!etiqueta) return;
        int inicio = 2;
        signo = 1;
        if (r.size() == 13 && r.startsWith(QLatin1Char('-'))) {
            codigo = r.mid(1);
            inicio = 1;
            signo = -1;
        } else if (r.size() == 13 && r.startsWith(QLatin1Char('0'))) {
            inicio = 2;
        } else if (r.size() == 14 && r.startsWith(QLatin1Char('-'))) {
            codigo = r.mid(1);
            inicio = 2;
            signo = -1;
        } else if (r.size() == 12) {
            inicio = 1;
        }
        if (!RecortaBlancos(gPatronEtiquetaBalanza).isEmpty()) CortaEtiqueta(codigo, inicio, signo, cantidad, precio);
    }

    QString PorProveedor(const QString& codigoProveedor) const {
        return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = '") +
               LiteralSQL::Dobla(codigoProveedor) + QStringLiteral("' and CuentaProveedor = '") +
               LiteralSQL::Dobla(RecortaBlancos(cuentaProveedor)) + QStringLiteral("'");
    }

    void ListaProveedor() {
        if (fin) return;
        sql = PorProveedor(f.AnchoFijo(codigo, 25));
        if (RecortaBlancos(idLista).isEmpty()) return;
        Abre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                            "WHERE IDARTICULOPROVEEDOR = '") +
             LiteralSQL::Dobla(f.AnchoFijo(codigo, 25)) + QStringLiteral("' and IDLISTA = '") +
             LiteralSQL::Dobla(f.AnchoFijo(RecortaBlancos(idLista), 4)) + QStringLiteral("' AND TIPOLISTA = 'C'"));
        if (HayFila()) {
            codigo = TextoDe(rs.Fields(QStringLiteral("IdArticulo")));
            sql = ConCodigo(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = '"),
                            codigo);
        }
    }

    void CodigoProveedor() {
        if (fin) return;
        Abre(sql);
        if (HayFila()) {
            TomaFila();
            return;
        }
        if (!codigo.contains(QLatin1Char('.'))) return;
        Abre(PorProveedor(RecortaBlancos(codigo)));
        if (HayFila()) TomaFila();
    }
};

bool Corre(Busqueda& b, bool soloLectura) {
    b.cursor = soloLectura ? 0 : 2;
    b.bloqueo = soloLectura ? 1 : 3;
    // One callable runs every step, told which by `paso`.
    int paso = 0;
    const auto uno = [&b, &paso] { b.Corre(paso); };
    static const Reporte reporta = [](const Falla& falla) { return ReportaError(falla); };
    for (; paso < Busqueda::kPasos; ++paso)
        if (!CorrePaso(uno, reporta)) return false;
    return b.encontrado;
}
}  // namespace

bool BuscaArticulo(QString& codigo, Recordset& rs, bool soloLectura, bool& codigoBarraPrimero,
                   QString& descripcion, const QString& cuentaProveedor, QString& udBase, const QString& idLista,
                   double& cantidad, double& precio, QString& lote, const QString& /*tipoComprobante*/,
                   qint16& /*modo*/) {
    if (SinBlancosExtremos(codigo).size() == 0) return false;
    Busqueda b{codigo, rs, codigoBarraPrimero, descripcion, cuentaProveedor, udBase, idLista, cantidad, precio, lote};
    return Corre(b, soloLectura);
}

bool BuscaArticulo(QString& codigo, Recordset& rs, bool soloLectura) {
    if (SinBlancosExtremos(codigo).size() == 0) return false;
    bool barraPrimero = false;
    QString descripcion, udBase, lote;
    const QString sinProveedor, sinLista;
    double cantidad = 0, precio = 0;
    Busqueda b{codigo, rs, barraPrimero, descripcion, sinProveedor, udBase, sinLista, cantidad, precio, lote};
    b.salidas = false;
    return Corre(b, soloLectura);
}

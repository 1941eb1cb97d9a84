// Routines the requisition window keeps from its template, callable but
// wired to no control: lines from a text file, the stock-voucher loader,
// the line totals and the storage-position locator.
//
// The template's lines grid was wider than this window's. The routines
// write and read the column numbers they always did; a column this grid
// does not have is announced to the user (or raises to the caller, where
// the routine traps nothing) instead of landing in another column.
#include "FrmBrisomar.h"
#include "numbering/ClsCmnCptes.h"
#include "platform/KelvaraFunciones.h"
#include "platform/PasosConRespuesta.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/DialogoArchivos.h"
#include "platform/ui/Formularios.h"
#include "query/UbicacionesLctr.h"
#include "startup/Globales.h"
#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

namespace {

// ---- Text file -------------------------------------------------------------------

// The characters 0x80-0x9F of the Windows western code page; the rest of
// the 8-bit range is Latin-1.
const char16_t kCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DesdeCodigo8Bits(const QByteArray& bytes) {
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* d = s.data();
    for (unsigned char c : bytes) *d++ = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252[c - 0x80]) : QChar(c);
    return s;
}

bool EsBlanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// One line as comma-separated fields: a field in double quotes keeps what
// is between them (a doubled quote stands for one quote, commas are
// text), an unquoted one loses its surrounding blanks and keeps any quote
// inside as text. Nothing when a quote is left open or text follows a
// closing quote.
std::optional<QStringList> CamposDeLinea(const QString& linea) {
    QStringList campos;
    int i = 0;
    const int n = linea.size();
    while (true) {
        while (i < n && EsBlanco(linea[i])) ++i;
        QString campo;
        if (i < n && linea[i] == QLatin1Char('"')) {
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (linea[i] == QLatin1Char('"')) {
                    if (i + 1 < n && linea[i + 1] == QLatin1Char('"')) {
                        campo += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    cerrado = true;
                    break;
                }
                campo += linea[i++];
            }
            if (!cerrado) return std::nullopt;
            while (i < n && EsBlanco(linea[i])) ++i;
            if (i < n && linea[i] != QLatin1Char(',')) return std::nullopt;
        } else {
            const int inicio = i;
            while (i < n && linea[i] != QLatin1Char(',')) ++i;
            campo = linea.mid(inicio, i - inicio);
            int fin = campo.size();
            while (fin > 0 && EsBlanco(campo[fin - 1])) --fin;
            campo.truncate(fin);
        }
        campos << campo;
        if (i >= n) break;
        ++i;   // the comma
    }
    return campos;
}

// The quantity of a record: "." as decimal point whatever the locale, an
// empty field reads as 0. Nothing when it is no number a single-precision
// value can hold.
std::optional<float> CantidadDeCampo(const QString& campo) {
    const QString t = campo.trimmed();
    if (t.isEmpty()) return 0.0f;
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}

// A number as the loader writes a quantity: "." as decimal point, one
// blank before it when it is not negative, the minus sign otherwise.
QString TextoCantidad(float q) {
    const QString t = QString::number(double(q), 'g', 7);
    return q < 0 ? t : QStringLiteral(" ") + t;
}

struct Registro {
    int linea;
    QString codigo, descripcion;
    float cantidad;
};

// The file's records, and the numbers of the lines that are not one. Blank
// lines are passed over.
void LeeRegistros(const QByteArray& bytes, std::vector<Registro>& registros, QVector<int>& malos) {
    const QString texto = DesdeCodigo8Bits(bytes);
    int numero = 0;
    int inicio = 0;
    const int n = texto.size();
    while (inicio < n) {
        int fin = inicio;
        while (fin < n && texto[fin] != QLatin1Char('\n') && texto[fin] != QLatin1Char('\r')) ++fin;
        const QString linea = texto.mid(inicio, fin - inicio);
        ++numero;
        if (fin < n && texto[fin] == QLatin1Char('\r') && fin + 1 < n && texto[fin + 1] == QLatin1Char('\n')) ++fin;
        inicio = fin + 1;
        if (linea.trimmed().isEmpty()) continue;
        const auto campos = CamposDeLinea(linea);
        std::optional<float> cantidad;
        if (campos && campos->size() == 3) cantidad = CantidadDeCampo((*campos)[2]);
        if (!cantidad) {
            malos << numero;
            continue;
        }
        registros.push_back({numero, (*campos)[0], (*campos)[1], *cantidad});
    }
}

QString ListaLineas(const QVector<int>& lineas) {
    constexpr int kMostradas = 20;
    QStringList l;
    for (int i = 0; i < lineas.size() && i < kMostradas; ++i) l << QString::number(lineas[i]);
    QString t = l.join(QStringLiteral(", "));
    if (lineas.size() > kMostradas) t += QStringLiteral(" y %1 más").arg(lineas.size() - kMostradas);
    return t;
}

// ---- Stock voucher ---------------------------------------------------------------

// Abs of a field as the loader reads it: null stays null, a number or a
// numeric text gives its absolute value, any other text is a type mismatch.
Valor Absoluto(const Valor& v) {
    if (v.EsNulo()) return v;
    if (v.EsNumero()) return Valor(std::fabs(v.ComoDoble()));
    double d = 0;
    if (v.tipo() == Valor::Tipo::Texto && LeeNumeroTexto(v.Texto(), &d)) return Valor(std::fabs(d));
    throw Falla(13, QStringLiteral("No coinciden los tipos"), QStringLiteral("AsignarDatos"));
}

// A product written as a number is shown: fifteen significant digits, so
// that 3 x 0.35 reads 1.05.
Valor Producto(const Valor& a, const Valor& b) {
    if (a.EsNulo() || b.EsNulo()) return Valor::Nulo();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", a.ComoDoble() * b.ComoDoble());
    return Valor(std::strtod(buf, nullptr));
}

// Columns the loader writes beyond those of the requisition lines: lot
// list, series list, balance copy and the movement's identifier.
struct ColumnaExtra {
    int col;
    const char* que;
};
constexpr ColumnaExtra kColumnasExtra[] = {
    {21, "lote"}, {22, "serie"}, {23, "saldo"}, {35, "identificador del movimiento"}};

}  // namespace

// ---- Objects of the window ---------------------------------------------------------

ClsCmnCptes& FrmBrisomar::CmnCptes() {
    if (!cmnCptes_) cmnCptes_ = std::make_shared<ClsCmnCptes>();
    return *cmnCptes_;
}

DialogoArchivos& FrmBrisomar::DialogoArchivo() {
    if (!dialogoArchivos_) dialogoArchivos_ = std::make_shared<DialogoArchivos>();
    return *dialogoArchivos_;
}

// ---- Lines from a text file ---------------------------------------------------------

void FrmBrisomar::CargaDesdeArchivoTexto() {
    KelvaraFunciones& fn = gFunciones();
    if (MsgBox(QStringLiteral("Este proceso toma el contenido del archivo de texto seleccionado para ingresarlo a "
                              "la grilla\r\nCampos: Codigo, Descripcion, Cantidad (Separados por comas)"),
               Estilo::SiNo, QStringLiteral("Atención")) != Respuesta::Si)
        return;

    DialogoArchivos& dialogo = DialogoArchivo();
    dialogo.FiltroArchivos = QStringLiteral("Archivos de Texto|*.Txt;");
    dialogo.TituloDialogo = QStringLiteral("Buscar Archivos");
    dialogo.IndiceFiltro = 1;
    dialogo.ArchivoDebeExistir = true;
    dialogo.MuestraAbrir(Ventana);
    const QString archivo = dialogo.NombreArchivo;
    if (archivo.isEmpty()) return;

    // The busy indicator is off while the error dialog waits for an answer.
    bool ocupado = false;
    const auto espera = [&](bool on) {
        if (on == ocupado) return;
        ocupado = on;
        CursorEspera(on ? 1 : 0);
    };
    const Reporte reporta = [&](const Falla& f) {
        espera(false);
        const int r = fn.MensajeError(f, QStringLiteral("Especial"));
        if (r == Respuesta::Reintentar || r == Respuesta::Ignorar) espera(true);
        return r;
    };

    // The file is read before the grid is touched: a file that cannot be
    // read leaves the lines as they were.
    QByteArray bytes;
    bool leido = false;
    const bool sigue = CorrePasos({[&] {
                                      espera(true);
                                      QFile f(archivo);
                                      if (!f.open(QIODevice::ReadOnly))
                                          throw Falla(53, QStringLiteral("No se encontró el archivo: ") + archivo,
                                                      QStringLiteral("CargaDesdeArchivoTexto"));
                                      bytes = f.readAll();
                                      leido = true;
                                  }},
                                  reporta);
    if (!sigue || !leido) {
        espera(false);
        return;
    }
    std::vector<Registro> registros;
    QVector<int> malos;
    LeeRegistros(bytes, registros, malos);

    Grilla& g = MSFlexGrid2;
    const bool redibuja = g.Redraw();
    g.SetRedraw(false);
    bool completo = CorrePasos({[&] {
                                   if (g.Rows() > 3) g.SetRows(3);
                               }},
                               reporta);
    for (std::size_t i = 0; completo && i < registros.size(); ++i) {
        const Registro& r = registros[i];
        const QString codigo = RecortaBlancos(r.codigo);
        completo = CorrePasos(
            {[&] {
                 g.SetRow(g.Rows() - 1);
                 g.SetTextMatrix(g.Row(), 0, codigo);
                 g.SetTextMatrix(g.Row(), 1, r.descripcion);
                 g.SetTextMatrix(g.Row(), 7, TextoCantidad(r.cantidad));
             },
             [&] {
                 Recordset rs;
                 gDatos().AbreRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ") +
                                            LiteralSQL::Texto(fn.AnchoFijo(codigo, 25)),
                                        rs, nullptr, 0, 1);
                 const int fila = g.Row();
                 if (!rs.Eof()) {
                     const auto campo = [&](const char* c) {
                         return RecortaBlancos(fn.ValorNoNulo(rs.Fields(QString::fromLatin1(c))).Texto());
                     };
                     g.SetTextMatrix(fila, 1, campo("Descripcion"));
                     g.SetTextMatrix(fila, 5, campo("IdUnidad"));
                     g.SetTextMatrix(fila, 14, campo("Costo"));
                 } else {
                     g.SetTextMatrix(fila, 1, r.descripcion);
                     g.SetTextMatrix(fila, 5, QStringLiteral("Inexistente"));
                     g.SetCol(1);
                     g.SetCellBackColor(0xFFFF00);
                 }
                 gDatos().CierraRecordset(rs);
             },
             [&] {
                 g.SetRows(g.Rows() + 1);
                 if (QCoreApplication::instance()) QCoreApplication::processEvents();
             }},
            reporta);
    }
    g.SetRedraw(redibuja);
    if (!completo) {
        espera(false);
        return;
    }
    if (!malos.isEmpty())
        MsgBox(QStringLiteral("Estas líneas del archivo no tienen el formato Codigo, Descripcion, Cantidad y no se "
                              "cargaron: ") +
                   ListaLineas(malos),
               Estilo::Exclamacion, QStringLiteral("Atención"));
    MsgBox(QStringLiteral("Proceso Completado!"), Estilo::SoloAceptar);
    espera(false);
}

// ---- Stock-voucher loader ------------------------------------------------------------

void FrmBrisomar::AsignarDatos() {
    KelvaraFunciones& fn = gFunciones();
    const Reporte reporta = [&fn](const Falla& f) { return fn.MensajeError(f, QStringLiteral("Asignar Datos")); };
    Grilla& g = MSFlexGrid2;
    const auto campo = [&](const char* c) { return rsTabla.Fields(QString::fromLatin1(c)); };
    const auto texto = [&](const Valor& v) { return RecortaBlancos(fn.ValorNoNulo(v).Texto()); };
    const auto caja = [&](const char* dataField) -> CampoTexto& {
        const int i = Campos.IndiceCampo(QString::fromLatin1(dataField), TxtFields);
        if (i < 0 || i >= TxtFields.size() || !TxtFields[i])
            throw Falla(9, QStringLiteral("No hay un campo ") + QString::fromLatin1(dataField),
                        QStringLiteral("AsignarDatos"));
        return *TxtFields[i];
    };
    // Only columns the grid has are written; the others were announced.
    const auto pon = [&](int col, const QString& t) {
        if (col < g.Cols()) g.SetTextMatrix(g.Rows() - 1, col, t);
    };

    bool vacio = false;
    QString tipo, comprobante;
    if (!CorrePasos({[&] { InicializaGrids(); }, [&] { vacio = rsTabla.Bof() && rsTabla.Eof(); }}, reporta) || vacio)
        return;

    QStringList faltan;
    for (const ColumnaExtra& c : kColumnasExtra)
        if (c.col >= g.Cols()) faltan << QStringLiteral("%1 (%2)").arg(c.col).arg(QString::fromLatin1(c.que));
    if (!faltan.isEmpty())
        MsgBox(QStringLiteral("La grilla de artículos no tiene las columnas ") + faltan.join(QStringLiteral(", ")) +
                   QStringLiteral(": esos datos del comprobante no se cargan."),
               Estilo::Exclamacion, QStringLiteral("Aviso al operador"));

    if (!CorrePasos({[&] { rsTabla.MoveFirst(); },
                     [&] {
                         tipo = RecortaBlancos(campo("TC").Texto());
                         comprobante = RecortaBlancos(campo("IdComprobante").Texto());
                     },
                     [&] { caja("FECHA").SetText(fn.ValorNoNulo(campo("fecha")).Texto()); },
                     [&] { Campos.CargaCamposDesdeRegistro(TxtFields, rsTabla); },
                     [&] { caja("SUCURSAL").SetText(comprobante.mid(0, 4)); },
                     [&] { caja("NUMERO").SetText(comprobante.mid(4, 8)); },
                     [&] { caja("LETRA").SetText(comprobante.mid(12, 1)); }},
                    reporta))
        return;

    const bool esTransferencia = tipo.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0;
    const bool redibuja = g.Redraw();
    g.SetRedraw(false);
    bool primera = true;
    bool sigue = true;
    while (sigue) {
        bool fin = false;
        sigue = CorrePasos({[&] { fin = rsTabla.Eof(); }}, reporta);
        if (!sigue || fin) break;
        bool tomada = false, avanzo = false;
        Valor cantidad;
        sigue = CorrePasos(
            {[&] {
                 cantidad = campo("Cantidad");
                 // A transfer gives its outgoing lines only.
                 tomada = !esTransferencia || (!cantidad.EsNulo() && fn.TextoADoble(cantidad) < 0);
                 if (tomada && !primera) g.SetRows(g.Rows() + 1);
                 if (tomada) primera = false;
             },
             [&] { if (tomada) pon(0, texto(campo("IdArticulo"))); },
             [&] { if (tomada) pon(1, texto(campo("Descripcion"))); },
             [&] { if (tomada) pon(5, texto(campo("IdUnidad"))); },
             [&] { if (tomada) pon(7, fn.ValorNoNulo(Absoluto(cantidad)).Texto()); },
             [&] { if (tomada) pon(6, fn.ValorNoNulo(Absoluto(campo("IdDeposito"))).Texto()); },
             [&] { if (tomada) pon(14, texto(campo("PRECIOVENTA"))); },
             [&] {
                 if (tomada) pon(15, fn.ValorNoNulo(Producto(Absoluto(cantidad), campo("PRECIOVENTA"))).Texto());
             },
             [&] {
                 if (!tomada) return;
                 const Valor tc = campo("TC");
                 if (tc.EsNulo() || tc.Texto().compare(QLatin1String("PE"), Qt::CaseInsensitive) != 0) return;
                 // What later movements that point at this one left of it.
                 Recordset rs;
                 gDatos().AbreRecordset(QStringLiteral("SELECT SUM(V_MV_Stock.Cantidad) + SUM(V_MV_Stock1.Cantidad) "
                                                       "AS Saldo, V_MV_Stock.ID FROM V_MV_Stock INNER JOIN "
                                                       "V_MV_Stock V_MV_Stock1 ON V_MV_Stock.id = V_MV_Stock1.Id_Origen "
                                                       "WHERE V_MV_Stock.id = ") +
                                            LiteralSQL::Numero(campo("ID")) +
                                            QStringLiteral(" GROUP BY V_MV_Stock.ID"),
                                        rs, nullptr, 2, 3);
                 const Valor saldo = rs.Eof() ? Absoluto(cantidad) : Absoluto(rs.Fields(QStringLiteral("Saldo")));
                 gDatos().CierraRecordset(rs);
                 pon(7, fn.ValorNoNulo(saldo).Texto());
                 pon(23, fn.ValorNoNulo(saldo).Texto());
             },
             [&] {
                 if (!tomada) return;
                 pon(21, QStringLiteral("|") + texto(campo("NroLote")) + QStringLiteral("|"));
                 pon(22, QStringLiteral("|") + texto(campo("NroSerie")) + QStringLiteral("|"));
                 pon(35, campo("ID").Texto());
             },
             [&] {
                 rsTabla.MoveNext();
                 avanzo = true;
             }},
            reporta);
        // A row the recordset cannot move past would come round forever.
        if (!avanzo) break;
    }
    g.SetRedraw(redibuja);
}

// ---- Totals -----------------------------------------------------------------------------

namespace {

// Sums in ten-thousandths, so that many amounts add up exactly.
qint64 Diezmilesimos(double importe) {
    const double d = std::nearbyint(importe * 10000.0);
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw Falla(6, QStringLiteral("Desbordamiento"));
    return qint64(d);
}

qint64 Suma(qint64 a, qint64 b) {
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r)) throw Falla(6, QStringLiteral("Desbordamiento"));
    return r;
}

}  // namespace

double FrmBrisomar::ObtieneImporte() {
    KelvaraFunciones& fn = gFunciones();
    qint64 total = 0;
    for (int fila = 1; fila < MSFlexGrid2.Rows(); ++fila)
        total = Suma(total, Diezmilesimos(fn.TextoAMoneda(MSFlexGrid2.TextMatrix(fila, 15))));
    return double(total) / 10000.0;
}

void FrmBrisomar::ObtieneTotales(double& Items, double& TotCantidades) {
    KelvaraFunciones& fn = gFunciones();
    qint64 total = 0;
    qint64 lineas = 0;
    for (int fila = 1; fila < MSFlexGrid2.Rows(); ++fila) {
        const qint64 q = Diezmilesimos(fn.TextoAMoneda(MSFlexGrid2.TextMatrix(fila, 7)));
        total = Suma(total, q);
        if (q != 0) ++lineas;
    }
    Items = double(lineas);
    TotCantidades = double(total) / 10000.0;
}

// ---- Storage positions ---------------------------------------------------------------------

void FrmBrisomar::Lctr_DarUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad, QString& IdLote,
                                    float& CantidadPedida, float& CantidadAsignada, QString& UbicacionAsignada) {
    CantidadAsignada = 0;
    UbicacionAsignada.clear();
    ClsCmnCptes* cmn = nullptr;
    if (!CorrePasos({[&] { cmn = &CmnCptes(); }},
                    [](const Falla& f) { return gFunciones().MensajeError(f, QStringLiteral("Abrir Recordser")); }) ||
        !cmn)
        return;
    UbicacionesLctr::DarUbicacion(*cmn, IdArticulo, IdDeposito, IdUnidad, IdLote, CantidadPedida, CantidadAsignada,
                                  UbicacionAsignada);
}

void FrmBrisomar::Lctr_DevuelveUbicacion(QString& IdArticulo, QString& IdDeposito, QString& IdUnidad,
                                         QString& IdLote, float& CantidadPedida, float& CantidadAsignada,
                                         QString& UbicacionAsignada) {
    UbicacionesLctr::DevuelveUbicacion(IdArticulo, IdDeposito, IdUnidad, IdLote, CantidadPedida, CantidadAsignada,
                                       UbicacionAsignada);
}

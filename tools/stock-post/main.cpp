// stock-post [--text] [--transferencia DESTINO] [--deposito D] [--motivo M] [--fecha F] DBFILE GRID.csv TC ID
// Posts an article grid as stock movements on a SQLite database the way a
// voucher window does, and prints the rows written (the movements, the
// consumption voucher and the entry lines) or, with --text, the batch of
// statements text mode builds (one per line; nothing of it is run).
//
// GRID.csv: ";"-separated UTF-8 text. The first line names the grid columns by index
// (0 code, 1 description, 5 unit, 6 deposit, 7 quantity, 21 lots, 22 series
// or quantities ...); each further line is one grid row. Messages the
// posting shows go to standard error.
#include "platform/db/BaseEmbebida.h"
#include "../comun/SesionConsola.h"
#include "numbering/ClsCmnCptes.h"
#include "numbering/ModStock.h"
#include "platform/Respondedor.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Grilla.h"
#include "startup/Configuracion.h"
#include "startup/Globales.h"
#include "vouchers/ColumnasCpte.h"
#include "vouchers/StockCpte.h"
#include "platform/KelvaraFunciones.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringConverter>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

int Uso() {
    std::fprintf(stderr,
                 "uso: stock-post [--text] [--transferencia DESTINO] [--deposito D] [--motivo M] [--fecha F] ARCHIVO GRILLA.csv TC ID\n");
    return 2;
}

class RespondedorConsola : public Respondedor {
public:
    int Responde(const QString& texto, int estilo, const QString& titulo) override {
        std::fprintf(stderr, "[%s] %s\n", titulo.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
        const int botones = estilo & 7;
        return botones == Estilo::AbortarReintentarIgnorar ? Respuesta::Abortar
               : botones == Estilo::SiNo || botones == Estilo::SiNoCancelar ? Respuesta::Si
                                                                             : Respuesta::Aceptar;
    }
};

// The cells of a line that hold a quantity or a price (or an amount): the
// posting reads them as numbers, and one it cannot read counts as 0, which
// passes the line over or posts a nought without a word. Such a cell must
// be empty or a finite number as written: NaN, inf, 0x10 and 1e-400 (which
// reads as 0) are refused.
const int kCeldasNumericas[] = {ColCpte::CANTIDAD,       ColCpte::CANT_EQUIV, ColCpte::IMPORTE_UD,
                                ColCpte::IMPORTE,        ColCpte::AUX_PRECIO_SIN_IVA, ColCpte::COSTO,
                                ColCpte::IMPUESTOS,      ColCpte::IVA_RNI,    ColCpte::CANT_M3,
                                ColCpte::CANT_BLPQ,      ColCpte::CANT_KG,    ColCpte::CANTIDAD_UD_BASE};

bool NumeroFinito(const QString& celda) {
    const Valor v(celda);
    if (!gFunciones().EsNumerico(v)) return false;
    if (gFunciones().TextoADoble(v) != 0) return true;
    // a nought must be written as one: digits other than 0 before the exponent were lost
    const QString mantisa = celda.section(QRegularExpression(QStringLiteral("[eE]")), 0, 0);
    return !mantisa.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

// A value written into a message: a NUL shows as \0, since the terminal
// would drop it.
QByteArray Visible(QString v) { return v.replace(QChar(0), QStringLiteral("\\0")).toLocal8Bit(); }

// The lines of the file, as its bytes, every "\r" dropped (as a text
// stream drops it). The file is read as UTF-8 (a leading byte-order mark
// skipped); one with the mark of UTF-16 or UTF-32 is read in that encoding.
QList<QByteArray> Renglones(QFile& f) {
    QByteArray datos = f.readAll();
    const auto codificacion = QStringConverter::encodingForData(datos);
    if (codificacion == QStringConverter::Utf8) datos.remove(0, 3);
    else if (codificacion) datos = QString(QStringDecoder(*codificacion).decode(datos)).toUtf8();
    datos.removeIf([](char c) { return c == '\r'; });
    return datos.split('\n');
}

// A cell's or an argument's text; `utf8` false when its bytes are not
// UTF-8 (each wrong sequence then reads as U+FFFD). A leading U+FEFF is a
// character of the text.
QString Celda(const QByteArray& bytes, bool* utf8) {
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString texto = decodificador(bytes);
    *utf8 = !decodificador.hasError();
    return texto;
}

// Reads the grid file into `g`; false, after saying why, when the file
// cannot be read or a value of it is refused.
bool LeeGrilla(const QString& archivo, Grilla& g) {
    const auto ilegible = [&archivo] {
        std::fprintf(stderr, "stock-post: no se pudo leer la grilla %s\n", archivo.toLocal8Bit().constData());
        return false;
    };
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return ilegible();
    QList<int> columnas;
    bool primera = true;
    int fila = 0;
    g.SetCols(ColCpte::COLUMNAS_ARTICULOS);
    g.SetRows(1);
    for (const QByteArray& crudo : Renglones(f)) {
        if (QString::fromUtf8(crudo).trimmed().isEmpty()) continue;
        QStringList celdas;
        QList<bool> utf8;
        for (const QByteArray& bytes : crudo.split(';')) {
            bool valida = false;
            celdas << Celda(bytes, &valida);
            utf8 << valida;
        }
        if (primera) {
            for (const QString& c : celdas) {
                bool ok = false;
                const int n = c.trimmed().toInt(&ok);
                if (!ok || n < 0 || n >= ColCpte::COLUMNAS_ARTICULOS) {
                    std::fprintf(stderr, "stock-post: columna inválida \"%s\"\n", c.toLocal8Bit().constData());
                    return false;
                }
                columnas << n;
            }
            primera = false;
            continue;
        }
        g.SetRows(++fila + 1);
        // A text in another encoding (a spreadsheet saved as Latin-1) would be
        // stored with each of its letters beyond ASCII replaced.
        for (int i = 0; i < celdas.size() && i < columnas.size(); ++i) {
            const int c = columnas[i];
            if (!utf8[i]) {
                std::fprintf(stderr,
                             "stock-post: renglón %d, columna %d: \"%s\" no es un texto UTF-8 válido; no se registra "
                             "nada. Guarde el archivo en UTF-8.\n",
                             fila, c, Visible(celdas[i]).constData());
                return false;
            }
            if (std::find(std::begin(kCeldasNumericas), std::end(kCeldasNumericas), c) != std::end(kCeldasNumericas) &&
                !celdas[i].trimmed().isEmpty() && !NumeroFinito(celdas[i])) {
                std::fprintf(stderr, "stock-post: renglón %d, columna %d: \"%s\" no es un número finito (cantidad o precio)\n",
                             fila, c, celdas[i].toLocal8Bit().constData());
                return false;
            }
            g.SetTextMatrix(fila, c, celdas[i]);
        }
    }
    return !primera || ilegible();
}

// A code of a table as the posting stores it: trimmed, brought to its
// width (longer codes cut), and trimmed again.
QString ComoSeGuarda(const QString& valor, int ancho) { return RecortaBlancos(gFunciones().AnchoFijo(RecortaBlancos(valor), ancho)); }

const char* const kNulo = "lleva un carácter nulo";

// Why a code of `tabla` given for the posting cannot be stored, or null when
// it can: a NUL would be dropped as it is from a code, and another code
// would be stored; a code that is not in its table (`falta` says which) is
// one no window would let through. The table compares codes without regard
// to case: `enTabla` receives the code as the table spells it, which is the
// one stored (a movement of "rm" would name no voucher type a report of "RM"
// finds). `comoSeDa` looks the code up with its leading blanks, as given.
const char* CodigoRechazado(const QString& codigo, const char* tabla, const char* clave, const char* falta,
                            QString* enTabla = nullptr, bool comoSeDa = false) {
    if (codigo.contains(QChar(0))) return kNulo;
    Recordset rs;
    const QString buscado = comoSeDa ? gFunciones().AnchoFijo(codigo, 4) : ComoSeGuarda(codigo, 4);
    if (!gDatos().ExisteCodigo(QLatin1String(tabla), buscado, QLatin1String(clave), &rs)) return falta;
    if (enTabla) *enTabla = rs.Fields(QLatin1String(clave)).Texto();
    return nullptr;
}

// A deposit given: a line's, the voucher's or a transfer's destination.
const char* DepositoRechazado(const QString& deposito, QString* enTabla = nullptr) {
    return CodigoRechazado(deposito, "V_TA_DEPOSITO", "IDDEPOSITO", "no está en la tabla de depósitos", enTabla);
}

// A stock motive given (--motivo, or a line's under "ELDELGRID"), taken as
// the posting takes it: without its apostrophes. A blank one is stored as
// none (an empty --motivo as the configured default): both are accepted and
// `enTabla` is left alone. The motive is looked up as given, its leading
// blanks kept, and else without them; the movement stores it without
// leading blanks, so one the table spells with them would be stored as a
// code the table does not hold.
const char* MotivoRechazado(const QString& motivo, QString* enTabla = nullptr) {
    const QString m = QString(motivo).remove(QLatin1Char('\''));
    if (!m.contains(QChar(0)) && RecortaBlancos(m).isEmpty()) return nullptr;
    const char* const falta = "no está en la tabla de motivos de stock";
    QString codigo;
    const char* por = CodigoRechazado(m, "V_TA_MOTIVOSTOCK", "IDMOTIVOSTOCK", falta, &codigo, true);
    if (por == falta) por = CodigoRechazado(m, "V_TA_MOTIVOSTOCK", "IDMOTIVOSTOCK", falta, &codigo);
    if (por) return por;
    if (codigo.startsWith(QLatin1Char(' ')))
        return "está en la tabla de motivos de stock con blancos al comienzo, y el movimiento lo guardaría sin ellos, "
               "como un código que la tabla no tiene; quite esos blancos del código en la tabla";
    if (enTabla) *enTabla = RecortaBlancos(codigo);
    return nullptr;
}

// Why a voucher type cannot be posted, or null when it can (`enTabla` then
// receives the code as V_TA_CPTE spells it). The posting takes a type's
// direction (incoming or outgoing) from its row of V_TA_CPTE: its ES, or
// for some codes (IR, TR, AJP, RM ...) the code itself; a type without a row
// it posts as outgoing after a warning, whatever its code says, so such a
// type is refused. So is one given with leading blanks, which the movements
// keep.
const char* TipoRechazado(const QString& tc, QString* enTabla) {
    const QString codigo = ComoSeGuarda(tc, 4);
    if (codigo.isEmpty()) return "está en blanco";
    if (!tc.startsWith(codigo)) return "empieza con blancos";
    const char* por = CodigoRechazado(codigo, "V_TA_CPTE", "CODIGO",
                                      "no está en la tabla de comprobantes (V_TA_CPTE), de la que la registración toma si "
                                      "es una entrada o una salida; agréguelo a esa tabla con su sentido (ES: E entrada, "
                                      "S salida)",
                                      enTabla);
    if (!por && enTabla) *enTabla = RecortaBlancos(*enTabla);
    return por;
}

// Whether a character is a quote of the typographic kind or an accent
// typed for an apostrophe: a clerk cannot tell it from the apostrophe.
bool ComillaTipografica(QChar c) {
    const QChar::Category k = c.category();
    if (k == QChar::Punctuation_InitialQuote || k == QChar::Punctuation_FinalQuote) return true;
    switch (c.unicode()) {
    case 0x0060:  // grave accent
    case 0x00B4:  // acute accent
    case 0x02BC:  // modifier letter apostrophe
    case 0x201A:  // low-9 quotes, which Unicode files as opening punctuation
    case 0x201E:
        return true;
    default:
        return false;
    }
}

// Why a voucher's identifier cannot be stored, or empty: a blank, a tab or
// another control character, a character that shows nothing (zero-width,
// direction marks, soft hyphen: the Unicode format characters), an
// apostrophe or a typographic quote in it would store a voucher no window
// can name again. The character is named by its code and its place, since
// the value printed may not show it.
QByteArray IdentificadorRechazado(const QString& id) {
    if (id.size() != 13) return "debe tener 13 caracteres";
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id[i];
        const char* que = c.isSpace() || c.category() == QChar::Other_Control
                              ? "un blanco, una tabulación u otro carácter de control"
                          : c.category() == QChar::Other_Format ? "un carácter invisible o de formato"
                          : c == QLatin1Char('\'')              ? "un apóstrofo"
                          : ComillaTipografica(c)               ? "una comilla tipográfica o un acento suelto"
                                                                : nullptr;
        if (que)
            return QStringLiteral("lleva %1 (U+%2, carácter %3)")
                .arg(QString::fromUtf8(que), QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                .arg(i + 1)
                .toUtf8();
    }
    return {};
}

// A voucher file comes from outside: what a line names must exist, or the
// posting would store a movement of an article, into a deposit or in a
// unit that does not exist. A line whose article is in no article table, a
// code holding a NUL (the posting would drop the NUL and post another
// code) or made of blanks (a movement with a blank article), a deposit
// (column 6) or a unit (column 5) that is given and not in its table, and
// under a --motivo "ELDELGRID" a motive (column 86) that is not: the file
// is refused before anything is stored. A line of free text (code "*") is
// a movement of "*", and a line without a code is no article's line: both
// are posted as the voucher window posts them; so is a blank deposit (the
// voucher's), a blank unit and a blank motive (none).
bool LineasDeclaradas(Grilla& g, bool motivoDelGrid) {
    // The file is refused over one value of a line, named in the message.
    const auto rechaza = [](int fila, const char* que, const QString& valor, const char* por) {
        std::fprintf(stderr, "stock-post: renglón %d: %s \"%s\" %s; no se registra nada\n", fila, que, Visible(valor).constData(),
                     por);
        return false;
    };
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString crudo = g.TextMatrix(fila, ColCpte::ARTICULO);
        const QString codigo = RecortaBlancos(crudo);
        if (crudo.contains(QChar(0))) return rechaza(fila, "el código del artículo", crudo, kNulo);
        if (!crudo.isEmpty() && codigo.isEmpty()) return rechaza(fila, "el código del artículo", crudo, "está en blanco");
        if (codigo.isEmpty()) continue;
        if (codigo != QLatin1String("*") && !UnidadBaseArticulo(codigo))
            return rechaza(fila, "el artículo", codigo, "no está en la tabla de artículos");
        // each code found is written back as its table spells it
        QString enTabla;
        const QString deposito = RecortaBlancos(g.TextMatrix(fila, ColCpte::DEPOSITO));
        if (!deposito.isEmpty()) {
            if (const char* por = DepositoRechazado(deposito, &enTabla)) return rechaza(fila, "el depósito", deposito, por);
            g.SetTextMatrix(fila, ColCpte::DEPOSITO, RecortaBlancos(enTabla));
        }
        const QString unidad = RecortaBlancos(g.TextMatrix(fila, ColCpte::UD));
        if (!unidad.isEmpty()) {
            if (const char* por = CodigoRechazado(unidad, "V_TA_UNIDAD", "IDUNIDAD", "no está en la tabla de unidades", &enTabla))
                return rechaza(fila, "la unidad", unidad, por);
            g.SetTextMatrix(fila, ColCpte::UD, RecortaBlancos(enTabla));
        }
        const QString motivo = g.TextMatrix(fila, ColCpte::MOTIVO_STOCK);
        if (!motivoDelGrid) continue;
        enTabla.clear();
        if (const char* por = MotivoRechazado(motivo, &enTabla)) return rechaza(fila, "el motivo de stock", motivo, por);
        if (!enTabla.isEmpty()) g.SetTextMatrix(fila, ColCpte::MOTIVO_STOCK, enTabla);
    }
    return true;
}

void Imprime(QTextStream& out, const QString& titulo, const QString& sql) {
    Recordset rs;
    gDatos().AbreRecordset(sql, rs);
    out << "== " << titulo << "\n";
    if (rs.Bof()) return;
    QStringList nombres;
    for (int i = 0; i < rs.FieldCount(); ++i) nombres << rs.FieldName(i);
    out << nombres.join(QLatin1Char('|')) << "\n";
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList v;
        for (int i = 0; i < rs.FieldCount(); ++i) v << (rs.Fields(i).EsNulo() ? QStringLiteral("NULL") : rs.Fields(i).Texto());
        out << v.join(QLatin1Char('|')) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    BaseEmbebida::IniciaProceso();
    ParametrosStock p;
    p.IdTecnico = QStringLiteral("NULL");
    p.ArtMoneda = QStringLiteral("1");
    p.ArtCotizacion = 1;
    p.fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QStringList libres;
    QList<bool> libresUtf8;
    bool motivoUtf8 = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        auto siguiente = [&](QString& destino, bool* utf8 = nullptr) {
            if (i + 1 >= argc) return false;
            bool valido = false;
            destino = Celda(QByteArray(argv[++i]), &valido);
            if (utf8) *utf8 = valido;
            return true;
        };
        if (a == QLatin1String("--text")) p.GeneraSentenciaSQL = true;
        else if (a == QLatin1String("--transferencia")) {
            if (!siguiente(p.IdDepositoDestino)) return Uso();
            p.EsTransferencia = true;
        } else if (a == QLatin1String("--deposito")) {
            if (!siguiente(p.IdDeposito)) return Uso();
        } else if (a == QLatin1String("--motivo")) {
            if (!siguiente(p.IdMotivoStock, &motivoUtf8)) return Uso();
        } else if (a == QLatin1String("--fecha")) {
            if (!siguiente(p.fecha)) return Uso();
        } else if (!a.startsWith(QLatin1String("--"))) {
            bool valido = false;
            libres << Celda(QByteArray(argv[i]), &valido);
            libresUtf8 << valido;
        } else return Uso();
    }
    if (libres.size() != 4) return Uso();
    p.TC = libres[2];
    p.SucNroLetra = libres[3];
    // A motive, voucher type or identifier whose bytes are not UTF-8 would
    // be stored with each wrong sequence replaced, as a grid's cell would.
    const auto utf8 = [](const char* que, const QString& valor, bool valido) {
        if (!valido)
            std::fprintf(stderr, "stock-post: %s \"%s\" no es un texto UTF-8 válido; no se registra nada. Escríbalo en UTF-8.\n",
                         que, Visible(valor).constData());
        return valido;
    };
    if (!utf8("--motivo: el motivo de stock", p.IdMotivoStock, motivoUtf8) ||
        !utf8("el tipo de comprobante", p.TC, libresUtf8[2]) || !utf8("el identificador", p.SucNroLetra, libresUtf8[3]))
        return 2;
    if (const QByteArray por = IdentificadorRechazado(p.SucNroLetra); !por.isEmpty()) {
        std::fprintf(stderr, "stock-post: el identificador \"%s\" %s; no se registra nada\n", Visible(p.SucNroLetra).constData(),
                     por.constData());
        return 2;
    }

    const QString archivo = QFileInfo(libres[0]).absoluteFilePath();
    RespondedorConsola respondedor;
    EstableceRespondedor(&respondedor);
    if (!ConectaArchivo("stock-post", archivo)) return 2;
    CargaConfiguracion();
    if (RecortaBlancos(gUNegocio).isEmpty()) gUNegocio = QStringLiteral("   1");

    Grilla g(QStringLiteral("MSFlexGrid2"));
    if (!LeeGrilla(libres[1], g)) return 2;
    // The voucher's deposit and a transfer's destination: the posting takes
    // them without their apostrophes. A blank deposit is the default and a
    // blank destination none; the deposit "ELDELGRID" is each line's own.
    const auto depositoDeOpcion = [](const char* opcion, QString& valor, bool delGrid) {
        const QString deposito = RecortaBlancos(valor);
        if (deposito.isEmpty() || (delGrid && deposito.compare(QLatin1String("ELDELGRID"), Qt::CaseInsensitive) == 0))
            return true;
        QString enTabla;
        const char* por = DepositoRechazado(QString(deposito).remove(QLatin1Char('\'')), &enTabla);
        if (por)
            std::fprintf(stderr, "stock-post: %s: el depósito \"%s\" %s; no se registra nada\n", opcion,
                         Visible(deposito).constData(), por);
        else valor = RecortaBlancos(enTabla);
        return !por;
    };
    if (!depositoDeOpcion("--deposito", p.IdDeposito, true) ||
        (p.EsTransferencia && !depositoDeOpcion("--transferencia", p.IdDepositoDestino, false)))
        return 2;
    // "ELDELGRID" is each line's motive, checked with the line.
    const bool motivoDelGrid = RecortaBlancos(p.IdMotivoStock).compare(QLatin1String("ELDELGRID"), Qt::CaseInsensitive) == 0;
    if (const char* por = motivoDelGrid ? nullptr : MotivoRechazado(p.IdMotivoStock, &p.IdMotivoStock)) {
        std::fprintf(stderr, "stock-post: --motivo: el motivo de stock \"%s\" %s; no se registra nada\n",
                     Visible(p.IdMotivoStock).constData(), por);
        return 2;
    }
    if (const char* por = TipoRechazado(p.TC, &p.TC)) {
        std::fprintf(stderr, "stock-post: el tipo de comprobante \"%s\" %s; no se registra nada\n", Visible(p.TC).constData(), por);
        return 2;
    }
    if (!LineasDeclaradas(g, motivoDelGrid)) return 2;
    ClsCmnCptes cls;
    StockCpte stock(cls);
    stock.ActualizaStock(g, p);

    QTextStream out(stdout);
    if (p.GeneraSentenciaSQL) {
        QString texto = p.SqlTemp;
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        out << texto.trimmed() << "\n";
    } else if (!p.HayError) {
        const QString id = p.SucNroLetra;
        Imprime(out, QStringLiteral("V_MV_STOCK"),
                QStringLiteral("SELECT * FROM V_MV_STOCK WHERE (TC = '%1' AND IDCOMPROBANTE = '%2') OR "
                               "(TC = 'PE' AND TC_ORIGEN = '%1' AND IDCOMPROBANTE_ORIGEN = '%2') ORDER BY TC, IDCOMPROBANTE, SECUENCIA")
                    .arg(LiteralSQL::Dobla(p.TC), LiteralSQL::Dobla(id)));
        Imprime(out, QStringLiteral("MV_ASIENTOS"),
                QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '%1' AND SUCURSAL = '%2' AND NUMERO = '%3' AND LETRA = '%4' "
                               "ORDER BY SECUENCIA")
                    .arg(LiteralSQL::Dobla(p.TC), LiteralSQL::Dobla(id.left(4)), LiteralSQL::Dobla(id.mid(4, 8)),
                         LiteralSQL::Dobla(id.mid(12, 1))));
    }
    out.flush();
    EstableceRespondedor(nullptr);
    return p.HayError ? 1 : 0;
}

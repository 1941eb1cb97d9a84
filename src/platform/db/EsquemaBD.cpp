/*
 * Keeps a case-insensitive catalog of tables and their columns, each column classified once from
 * its declared type text as text, date, integer, bit or decimal, with a text width. Tables and
 * columns are keyed by lower-case name, while the first spelling seen and the order of columns are
 * kept for listing. Lookups fold the requested name through EnMinusculas, which avoids allocating
 * a QString for short ASCII names.
 */
#include "EsquemaBD.h"

namespace {

// Calls f with the lower-case form of a name, as QString::toLower gives it.
// A name in ASCII is folded into a buffer on the stack and handed over as a
// QString that does not own its characters; any other name is folded by Qt.
template <typename F>
auto EnMinusculas(QStringView nombre, F&& f) {
    constexpr qsizetype kLargo = 64;
    char16_t b[kLargo];
    // Names longer than the 64-unit buffer are folded by Qt instead.
    if (nombre.size() > kLargo) return f(nombre.toString().toLower());
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        const char16_t c = nombre.utf16()[i];
        // Any non-ASCII unit drops the buffer, since only A–Z are folded by hand.
        if (c >= 0x80) return f(nombre.toString().toLower());
        b[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    // The QString points into b and lives only during this call, so f must use it for the lookup
    // and not keep it.
    return f(QString::fromRawData(reinterpret_cast<const QChar*>(b), nombre.size()));
}

EsquemaBD::Columna Clasifica(const QString& tipo) {
    EsquemaBD::Columna c;
    c.tipo = tipo;
    c.texto = EsquemaBD::EsTipoTexto(tipo);
    c.fecha = EsquemaBD::EsTipoFecha(tipo);
    c.entero = EsquemaBD::EsTipoEntero(tipo);
    c.bit = EsquemaBD::EsTipoBit(tipo);
    // Decimal is set only when no other kind matched; bit columns also count as integer, so they
    // get category 'e', and decimals fall into 'o'.
    c.decimal = !c.texto && !c.fecha && !c.entero && EsquemaBD::EsTipoDecimal(tipo);
    c.ancho = c.texto ? EsquemaBD::AnchoTexto(tipo) : 0;
    c.categoria = c.texto ? 't' : c.fecha ? 'f' : c.entero ? 'e' : 'o';
    return c;
}

}  // namespace

void EsquemaBD::AgregaColumna(const QString& tabla, const QString& columna, const QString& tipo) {
    // Indexing creates the entry for a table not seen before, so the first spelling becomes its
    // name.
    Tabla& t = tablas_[tabla.toLower()];
    if (t.nombre.isEmpty()) t.nombre = tabla;
    const QString k = columna.toLower();
    // Adding a column again keeps its place and first spelling but replaces its classification
    // below.
    if (!t.tipos.contains(k)) t.columnas << columna;
    t.tipos.insert(k, Clasifica(tipo));
}

const EsquemaBD::Tabla* EsquemaBD::BuscaTabla(QStringView tabla) const {
    return EnMinusculas(tabla, [this](const QString& k) -> const Tabla* {
        auto it = tablas_.constFind(k);
        return it == tablas_.cend() ? nullptr : &*it;
    });
}

bool EsquemaBD::ExisteTabla(QStringView tabla) const { return BuscaTabla(tabla) != nullptr; }
bool EsquemaBD::ExisteTabla(const QString& tabla) const { return BuscaTabla(tabla) != nullptr; }

const EsquemaBD::Columna* EsquemaBD::BuscaColumna(const Tabla& t, QStringView columna) {
    return EnMinusculas(columna, [&t](const QString& k) -> const Columna* {
        auto it = t.tipos.constFind(k);
        return it == t.tipos.cend() ? nullptr : &*it;
    });
}

const EsquemaBD::Columna* EsquemaBD::BuscaColumna(QStringView tabla, QStringView columna) const {
    const Tabla* t = BuscaTabla(tabla);
    return t ? BuscaColumna(*t, columna) : nullptr;
}

std::optional<QString> EsquemaBD::TipoColumna(const QString& tabla, const QString& columna) const {
    const Columna* c = BuscaColumna(tabla, columna);
    if (!c) return std::nullopt;
    return c->tipo;
}

QStringList EsquemaBD::Columnas(QStringView tabla) const {
    const Tabla* t = BuscaTabla(tabla);
    return t ? t->columnas : QStringList{};
}
QStringList EsquemaBD::Columnas(const QString& tabla) const { return Columnas(QStringView(tabla)); }

QStringList EsquemaBD::Tablas() const {
    QStringList r;
    for (const auto& t : tablas_) r << t.nombre;
    return r;
}

bool EsquemaBD::EsTipoTexto(const QString& tipo) {
    const QString t = tipo.toUpper();
    return t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB");
}
bool EsquemaBD::EsTipoFecha(const QString& tipo) {
    const QString t = tipo.toUpper();
    // TIMESTAMP and DATETIME both count as dates here.
    return t.contains("DATE") || t.contains("TIME");
}
bool EsquemaBD::EsTipoBit(const QString& tipo) { return tipo.trimmed().toUpper().startsWith("BIT"); }
bool EsquemaBD::EsTipoEntero(const QString& tipo) {
    return tipo.toUpper().contains("INT") || EsTipoBit(tipo);
}
bool EsquemaBD::EsTipoDecimal(const QString& tipo) {
    const QString t = tipo.toUpper();
    // A NUMERIC with precision but no scale, e.g. "NUMERIC(10)", is not decimal; "NUMERIC(10,2)"
    // and bare "NUMERIC" are.
    if (t.contains("NUMERIC")) return t.contains(',') || !t.contains('(');
    return t.contains("MONEY") || t.contains("DEC") || t.contains("FLOA") || t.contains("REAL") || t.contains("DOUB");
}
int EsquemaBD::AnchoTexto(const QString& tipo) {
    const QString t = tipo.toUpper();
    if (!t.contains("CHAR")) return 0;
    // For "VARCHAR(50)", a is 7 and b is 10, so mid(8, 2) gives "50"; "VARCHAR(MAX)" fails toInt
    // and yields 0.
    const int a = t.indexOf('('), b = t.indexOf(')', a + 1);
    if (a < 0 || b < 0) return 0;
    bool ok = false;
    const int n = t.mid(a + 1, b - a - 1).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

#include "ConexionBD.h"
#include "../Falla.h"

void ConexionBD::Execute(const QString& sql) {
    EjecutaLote(sql);
    if (errores_.Count() > 0) {
        const ErrorBD& e = errores_.Item(0);
        throw Falla(e.NativeError, e.Description, e.Source);
    }
}

namespace {
// Lower case as QString::toLower gives it, without building a string when
// the name is plain ASCII (as column names are): the hash and the comparison
// fold each character on the fly.
bool Ascii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}
inline char16_t Minuscula(char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; }
size_t HashMinusculas(QStringView s) {
    size_t h = 1469598103934665603ULL;
    for (const QChar c : s) h = (h ^ Minuscula(c.unicode())) * 1099511628211ULL;
    return h;
}
bool IgualMinusculas(QStringView clave, QStringView s) {
    if (clave.size() != s.size()) return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (clave[i].unicode() != Minuscula(s[i].unicode())) return false;
    return true;
}
}  // namespace

IndiceColumnas::IndiceColumnas(const QStringList& columnas) {
    qsizetype tam = 8;
    while (tam < columnas.size() * 2) tam *= 2;
    ranuras_.fill(-1, tam);
    for (int i = 0; i < columnas.size(); ++i) {
        QString clave = columnas[i].toLower();
        const size_t h = HashMinusculas(clave);
        const int r = Ranura(clave, h);
        if (ranuras_[r] >= 0) continue;  // the first of equal names wins
        ranuras_[r] = int(entradas_.size());
        entradas_.push_back({std::move(clave), i});
    }
}

int IndiceColumnas::Ranura(QStringView clave, size_t hash) const {
    const qsizetype mascara = ranuras_.size() - 1;
    for (qsizetype r = qsizetype(hash) & mascara;; r = (r + 1) & mascara) {
        const int e = ranuras_[r];
        if (e < 0 || IgualMinusculas(entradas_[e].clave, clave)) return int(r);
    }
}

int IndiceColumnas::Busca(QStringView nombre) const {
    if (!Ascii(nombre)) {
        // beyond ASCII, lower case is QString's own (it may change lengths)
        const QString clave = nombre.toString().toLower();
        const int e = ranuras_[Ranura(clave, HashMinusculas(clave))];
        return e < 0 ? -1 : entradas_[e].ordinal;
    }
    const int e = ranuras_[Ranura(nombre, HashMinusculas(nombre))];
    return e < 0 ? -1 : entradas_[e].ordinal;
}

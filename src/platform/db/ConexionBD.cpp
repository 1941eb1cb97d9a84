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
// A name's print: its length and three of its characters (first, middle,
// last) in ASCII lower case. The comparison that follows reads the whole
// name; what the print has to do is spread the few names of one result.
inline unsigned Minuscula(unsigned u) { return u - 'A' < 26u ? u + 32 : u; }
template <typename C>
inline unsigned Unidad(C c) {
    if constexpr (sizeof(C) == 1) return static_cast<unsigned char>(c);
    else return static_cast<unsigned>(c);
}
template <typename C>
inline quint32 Huella(const C* p, qsizetype n) {
    if (n == 0) return 0;
    quint32 h = quint32(n) * 0x9E3779B1u;
    h = (h ^ Minuscula(Unidad(p[0]))) * 0x85EBCA77u;
    h = (h ^ Minuscula(Unidad(p[n / 2]))) * 0xC2B2AE3Du;
    h ^= Minuscula(Unidad(p[n - 1]));
    return h ^ (h >> 15);
}
}  // namespace

// A result's names by their print, for Fields by name: a linear search
// without regard to case instead takes bench-carga-ot's 1,000-input load
// (three loads collected) from 465 M instructions to 531 M (14 %),
// bench-requisicion's save and reload from 578 M to 615 M (6.3 %) and
// bench-voucher-load's load from 565 M to 585 M (3.6 %) (`valgrind
// --tool=callgrind --toggle-collect='CargaLineasBrisomar::CargaOrdenTrabajo(QString
// const&)' build/bin/bench-carga-ot 1000 2`; the save and reload toggle
// 'FrmBrisomar::Kelvara1_Click(QString const&)' and
// 'FrmBrisomar::MSFlexGrid1_DblClick()', the voucher load
// 'AsignarDatosComprobante*').
IndiceColumnas::IndiceColumnas(const QStringList& columnas) {
    qsizetype tam = 8;
    while (tam < columnas.size() * 2) tam *= 2;
    ranuras_.fill({0, -1}, tam);
    const qsizetype mascara = tam - 1;
    entradas_.reserve(columnas.size());
    for (int i = 0; i < columnas.size(); ++i) {
        QString clave = columnas[i].toLower();
        const quint32 h = Huella(clave.utf16(), clave.size());
        qsizetype r = qsizetype(h) & mascara;
        bool repetida = false;
        for (; ranuras_[r].entrada >= 0; r = (r + 1) & mascara)
            if (ranuras_[r].huella == h && entradas_[ranuras_[r].entrada].clave == clave) {
                repetida = true;  // the first of equal names wins
                break;
            }
        if (repetida) continue;
        ranuras_[r] = {h, int(entradas_.size())};
        entradas_.push_back({std::move(clave), i});
    }
}

// The ordinal of the name p[0, n) folded to ASCII lower case, or -1. With
// kSoloAscii, -2 when a name not found so holds a character beyond ASCII:
// lower case is then QString's own (it may change lengths), which the caller
// applies first.
template <bool kSoloAscii, typename C>
int IndiceColumnas::BuscaEn(const C* p, qsizetype n) const {
    const qsizetype mascara = ranuras_.size() - 1;
    const quint32 h = Huella(p, n);
    for (qsizetype r = qsizetype(h) & mascara;; r = (r + 1) & mascara) {
        const Ranura& s = ranuras_[r];
        if (s.entrada < 0) break;
        if (s.huella != h) continue;
        const Entrada& e = entradas_[s.entrada];
        if (e.clave.size() != n) continue;
        const char16_t* k = reinterpret_cast<const char16_t*>(e.clave.constData());
        // a character beyond ASCII that equals the key's is its own lower
        // case (the key is in lower case): only a name not found is read
        // again with QString's lower case
        qsizetype i = 0;
        while (i < n && Minuscula(Unidad(p[i])) == k[i]) ++i;
        if (i == n) return e.ordinal;
    }
    if (kSoloAscii)
        for (qsizetype i = 0; i < n; ++i)
            if (Unidad(p[i]) >= 0x80) return -2;
    return -1;
}

// The ordinal of `nombre` without regard to case, or -1.
int IndiceColumnas::Busca(QStringView nombre) const {
    const int e = BuscaEn<true>(nombre.utf16(), nombre.size());
    if (e != -2) return e;
    const QString clave = nombre.toString().toLower();
    return BuscaEn<false>(clave.utf16(), clave.size());
}

int IndiceColumnas::Busca(QLatin1StringView nombre) const {
    const int e = BuscaEn<true>(nombre.data(), nombre.size());
    if (e != -2) return e;
    const QString clave = QString(nombre).toLower();
    return BuscaEn<false>(clave.utf16(), clave.size());
}
